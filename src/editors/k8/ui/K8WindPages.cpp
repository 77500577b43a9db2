#include "TfrCfgTamrixK8.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
#include "HeldValues.h"
#include "K8EditorLayout.h"
#include "K8EditorRules.h"
#include "K8Image.h"
#include "K8RegisterMap.h"
#include "K8ModbusRemap.h"
#include "K8SensorSource.h"
#include "K8SensorIds.h"
#include "RirCatalogCodes.h"
#include "K8TextFields.h"
#include "Sdi12Remap.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TGuiPrompter.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSensorDlgK8.h"
#include "TfrmRIRCatalogCodes.h"
#include "TfrmScaleWizard.h"
#include "ScaleCalculator.h"
#include "ConfigImages.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QTreeWidget>
#include <QComboBox>

using namespace K8Kit;

void TfrCfgTamrixK8::LoadSiblingSensors(const QByteArray& image, int sensor)
{
    const QSignalBlocker block(cboSiblingSensor);
    cboSiblingSensor->clear();
    for (int c = 0; c < FRecords->Capacity(TK8Family::Sensor); ++c) {
        const int base = TK8Records::RecordOffset(TK8Family::Sensor, c);
        if (c != sensor && (K8ReadU16(image, base + kK8SensorSourceField) != 0 || K8ReadU16(image, base + 14) != 0))
            cboSiblingSensor->addItem(FRecords->Name(TK8Family::Sensor, c), c + 1);
    }
    // A number the list does not offer (outside the table, a sensor not in
    // use, the sensor itself) names no partner: it is held in an entry of
    // its own, as every list holds a code it has no entry for, and stays as
    // stored; 0 is no partner and shows none.
    const int related = K8ReadU16(image, TK8Records::RecordOffset(TK8Family::Sensor, sensor) + 14);
    if (related == 0)
        cboSiblingSensor->setCurrentIndex(-1);
    else
        ShowInList(cboSiblingSensor, related);
}

void TfrCfgTamrixK8::UpdateSiblingControls()
{
    const qint64 item = FBinder ? FBinder->IntValue(QStringLiteral("cboSensorProcessMode"), -1) : -1;
    const bool wind = item >= 0 && item < qint64(std::size(kProcessModes)) && kProcessModes[item].Stored >= 4;
    // The averaging duration is typed only for a partial period average.
    for (const char* name : {"spnDuration", "lblDuration", "lblDurationMins"})
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->setVisible(item == kPartialPeriodAverage);
    cboSiblingSensor->setVisible(wind);
    if (auto* label = findChild<QWidget*>(QStringLiteral("lblSiblingSensor")))
        label->setVisible(wind);
}

void TfrCfgTamrixK8::MergeWindPair()
{
    if (FCurrentSensor < 0 || !FBinder)
        return;
    // The user's pick is the related sensor's value; the merge stands only
    // with a Yes, and is written with the page.
    const QString related = QStringLiteral("cboSiblingSensor");
    FBinder->SetUntouched(related, false);
    const qint64 other = FBinder->IntValue(related, 0);
    if (IsHeldEntry(cboSiblingSensor, cboSiblingSensor->currentIndex()) || other < 1 || other > FRecords->Capacity(TK8Family::Sensor) || other - 1 == FCurrentSensor) {
        FBinder->Refill(related);
        return;
    }
    const QString question =
        QStringLiteral("This will merge sensors %1 (%2) and %3 (%4) into a single Wind Device.\n\nAre you sure you want "
                       "to do this?")
            .arg(QString::number(FCurrentSensor + 1), FRecords->Name(TK8Family::Sensor, FCurrentSensor),
                 QString::number(other), FRecords->Name(TK8Family::Sensor, int(other) - 1));
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::YesNo) != TModalResult::Yes) {
        FBinder->Refill(related);
        return;
    }
    // The merge is a change like any other.
    Changed();
}

void TfrCfgTamrixK8::RunWindWizard()
{
    if (!FRecords || !ReadPages())
        return;
    const auto pair = FRecords->AddWindPair(Tr(Cfgstr::WindSpeed), Tr(Cfgstr::WindDirection));
    if (!pair) {
        TellSensorSlotsHeld();
        return;
    }
    // The new pair is a change like any other.
    Changed();
    QTreeWidgetItem* sensors = NodeOf(K8Node::Sensors);
    auto* windNode = new QTreeWidgetItem(sensors, QStringList{Tr(Cfgstr::WindDevice)});
    windNode->setData(0, kNodeDataRole, K8Node::WindDevice);
    QTreeWidgetItem* speed = nullptr;
    for (const int slot : {pair->first, pair->second}) {
        auto* item = new QTreeWidgetItem(
            windNode, QStringList{FRecords->Name(TK8Family::Sensor, slot) + QStringLiteral(" (Disabled)")});
        item->setData(0, kNodeDataRole, K8Node::FirstSensor + slot);
        if (!speed)
            speed = item;
    }
    FillAlarmSensorList();
    sensors->setExpanded(true);
    windNode->setExpanded(true);
    Select(speed);
    ShowPageOf(K8Node::FirstSensor + pair->first);
}
