#include "K8WindPages.h"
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

#include <optional>

using namespace K8Kit;

namespace {

// The offset of the related sensor's number in a sensor record.
constexpr int kRelatedField = 14;

int SensorBase(int sensor)
{
    return TK8Records::RecordOffset(TK8Family::Sensor, sensor);
}

std::optional<int> ListChoice(const QComboBox* box)
{
    if (box->currentIndex() < 0 || !box->currentData().isValid())
        return std::nullopt;
    return box->currentData().toInt();
}

} // namespace

void TK8WindPages::BindFields(QComboBox* related, QComboBox* mode)
{
    cboSiblingSensor = related;
    const QString sibling = related->objectName();
    // The related sensor of a wind pair: chosen only through the merge's
    // question (MergePair marks it changed on a Yes), it writes both
    // sensors' numbers.
    TCompositeField siblingField;
    siblingField.Record = QStringLiteral("Sensor");
    siblingField.Show = [this](const QByteArray& image, int sensor) { LoadSiblings(image, sensor); };
    siblingField.Stored = [](const QByteArray& image, int sensor) {
        return TFieldValue(qint64(K8ReadU16(image, SensorBase(sensor) + kRelatedField)));
    };
    siblingField.Shown = [this]() -> std::optional<TFieldValue> {
        const std::optional<int> other = ListChoice(cboSiblingSensor);
        if (!other || IsHeldEntry(cboSiblingSensor, cboSiblingSensor->currentIndex()))
            return std::nullopt;
        return TFieldValue(qint64(*other));
    };
    siblingField.Write = [this](QByteArray& image, int sensor) {
        // The held number, picked again: it stays as stored.
        if (IsHeldEntry(cboSiblingSensor, cboSiblingSensor->currentIndex()))
            return TFieldResult::Ok;
        const int other = ListChoice(cboSiblingSensor).value_or(0);
        if (other < 1 || other > Records()->Capacity(TK8Family::Sensor) || other - 1 == sensor)
            return TFieldResult::OutOfRange;
        K8WriteU16(image, SensorBase(sensor) + kRelatedField, quint16(other));
        K8WriteU16(image, SensorBase(other - 1) + kRelatedField, quint16(sensor + 1));
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(sibling, std::move(siblingField));

    connect(cboSiblingSensor, &QComboBox::activated, this, [this] { MergePair(); });
    connect(mode, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
}

void TK8WindPages::LoadSiblings(const QByteArray& image, int sensor)
{
    const QSignalBlocker block(cboSiblingSensor);
    cboSiblingSensor->clear();
    for (int c = 0; c < Records()->Capacity(TK8Family::Sensor); ++c) {
        const int base = TK8Records::RecordOffset(TK8Family::Sensor, c);
        if (c != sensor && (K8ReadU16(image, base + kK8SensorSourceField) != 0 || K8ReadU16(image, base + 14) != 0))
            cboSiblingSensor->addItem(Records()->Name(TK8Family::Sensor, c), c + 1);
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

void TK8WindPages::UpdateControls()
{
    const qint64 item = Binder() ? Binder()->IntValue(QStringLiteral("cboSensorProcessMode"), -1) : -1;
    const bool wind = item >= 0 && item < qint64(std::size(kProcessModes)) && kProcessModes[item].Stored >= 4;
    // The averaging duration is typed only for a partial period average.
    for (const char* name : {"spnDuration", "lblDuration", "lblDurationMins"})
        if (auto* control = Child<QWidget*>(QLatin1String(name)))
            control->setVisible(item == kPartialPeriodAverage);
    cboSiblingSensor->setVisible(wind);
    if (auto* label = Child<QWidget*>(QStringLiteral("lblSiblingSensor")))
        label->setVisible(wind);
}

void TK8WindPages::MergePair()
{
    if (FHost.CurrentSensor() < 0 || !Binder())
        return;
    // The user's pick is the related sensor's value; the merge stands only
    // with a Yes, and is written with the page.
    const QString related = QStringLiteral("cboSiblingSensor");
    Binder()->SetUntouched(related, false);
    const qint64 other = Binder()->IntValue(related, 0);
    if (IsHeldEntry(cboSiblingSensor, cboSiblingSensor->currentIndex()) || other < 1 || other > Records()->Capacity(TK8Family::Sensor) || other - 1 == FHost.CurrentSensor()) {
        Binder()->Refill(related);
        return;
    }
    const QString question =
        QStringLiteral("This will merge sensors %1 (%2) and %3 (%4) into a single Wind Device.\n\nAre you sure you want "
                       "to do this?")
            .arg(QString::number(FHost.CurrentSensor() + 1), Records()->Name(TK8Family::Sensor, FHost.CurrentSensor()),
                 QString::number(other), Records()->Name(TK8Family::Sensor, int(other) - 1));
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::YesNo) != TModalResult::Yes) {
        Binder()->Refill(related);
        return;
    }
    // The merge is a change like any other.
    Changed();
}

void TK8WindPages::RunWizard()
{
    if (!Records() || !ReadPages())
        return;
    const auto pair = Records()->AddWindPair(Tr(Cfgstr::WindSpeed), Tr(Cfgstr::WindDirection));
    if (!pair) {
        FHost.TellSensorSlotsHeld();
        return;
    }
    // The new pair is a change like any other.
    Changed();
    QTreeWidgetItem* sensors = FHost.NodeOf(K8Node::Sensors);
    auto* windNode = new QTreeWidgetItem(sensors, QStringList{Tr(Cfgstr::WindDevice)});
    windNode->setData(0, kNodeDataRole, K8Node::WindDevice);
    QTreeWidgetItem* speed = nullptr;
    for (const int slot : {pair->first, pair->second}) {
        auto* item = new QTreeWidgetItem(
            windNode, QStringList{Records()->Name(TK8Family::Sensor, slot) + QStringLiteral(" (Disabled)")});
        item->setData(0, kNodeDataRole, K8Node::FirstSensor + slot);
        if (!speed)
            speed = item;
    }
    FHost.FillAlarmSensorList();
    sensors->setExpanded(true);
    windNode->setExpanded(true);
    FHost.Select(speed);
    FHost.ShowPageOf(K8Node::FirstSensor + pair->first);
}
