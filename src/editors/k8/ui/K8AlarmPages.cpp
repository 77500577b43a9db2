#include "K8AlarmPages.h"
#include "TfrCfgTamrixK8.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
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
#include "HeldValues.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace K8Kit;

void TK8AlarmPages::Build(const TPageAdder& add)
{
    QFormLayout* form = nullptr;

    // Alarms
    add(Note("tbsAlarmHelp", RecordHelp("Alarm", "Add Alarm", {"Ctrl+A", "Ctrl+C", "Del"})), QStringLiteral("Alarms"));
    QWidget* alarm = Sheet(form, "tbsAlarmConfig");
    auto* alarmEnabled = Named(new QCheckBox(QStringLiteral("Enabled:")), "cbxEnabled");
    form->addRow(alarmEnabled);
    auto* alarmName = Edit("edtAlarmName", 19);
    form->addRow(QStringLiteral("&Name:"), alarmName);
    connect(alarmName, &QLineEdit::textEdited, this, [this] { UpdateCaption(true); });
    connect(alarmEnabled, &QCheckBox::clicked, this, [this] { UpdateCaption(); });
    cboAlarmSensor = Combo("cboAlarmSensor");
    form->addRow(QStringLiteral("Sensor:"), cboAlarmSensor);
    // An alarm on no sensor cannot be enabled.
    connect(cboAlarmSensor, &QComboBox::currentIndexChanged, this, [this] {
        if (!Binder())
            return;
        auto* enabled = Child<QCheckBox*>(QStringLiteral("cbxEnabled"));
        const bool none = Binder()->IntValue(QStringLiteral("cboAlarmSensor"), 0) == 0;
        enabled->setEnabled(!none);
        ShowUnits();
        // A fill shows the stored sensor while the box still shows the
        // alarm on show before: what the alarm holds is filled after it,
        // and a stored None switches nothing off.
        if (Binder()->Filling())
            return;
        // What the user's None switched off is noted with the alarm's
        // state: the sensor it held at load picked again switches it back
        // on, so a pick set back is no change.
        if (none && Binder()->IntValue(enabled->objectName(), 0) != 0)
            Binder()->SetState(enabled->objectName(), OffForNoneKey(), true);
        if (none)
            enabled->setChecked(false);
    });
    // The node says so when the user's pick of no sensor disables the alarm.
    connect(cboAlarmSensor, &QComboBox::activated, this, [this] {
        auto* enabled = Child<QCheckBox*>(QStringLiteral("cbxEnabled"));
        const qint64 sensor = Binder()->IntValue(QStringLiteral("cboAlarmSensor"), 0);
        const TFieldValue loaded = Binder()->StoredIn(Binder()->Loaded(), QStringLiteral("cboAlarmSensor"));
        const auto* was = std::get_if<qint64>(&loaded);
        if (sensor != 0 && was && *was == sensor && Binder()->State(enabled->objectName(), OffForNoneKey()).isValid()) {
            Binder()->DropState(enabled->objectName(), OffForNoneKey());
            enabled->setChecked(true);
        }
        UpdateCaption();
    });
    auto* settings = Named(new QGroupBox(QStringLiteral("Settings")), "gbxAlarmSettings");
    auto* settingsRows = new QFormLayout(settings);
    settingsRows->addRow(QStringLiteral("Trigger:"), WithUnits(Edit("edtTrigger"), "lblTriggerUnits"));
    settingsRows->addRow(QStringLiteral("Reset:"), WithUnits(Edit("edtReset"), "lblResetUnits"));
    settingsRows->addRow(QStringLiteral("Duration:"), WithUnits(Spin("spnAlarmDuration", 0, 65535),
                                                                "lblAlarmDurationMins", QStringLiteral("mins")));
    form->addRow(settings);
    auto* response = Named(new QGroupBox(QStringLiteral("Response")), "gbxAlarmResponse");
    auto* responseRows = new QFormLayout(response);
    auto* call = Named(new QCheckBox(QStringLiteral("Call")), "cbxCall");
    responseRows->addRow(call);
    auto* interval = Spin("spnComms", 0, 65535);
    responseRows->addRow(QStringLiteral("Communication Interval:"),
                         WithUnits(interval, "lblCommsMins", QStringLiteral("mins")));
    form->addRow(response);
    // The interval between calls matters only to an alarm that calls.
    interval->setEnabled(false);
    connect(call, &QCheckBox::toggled, interval, &QWidget::setEnabled);
    add(alarm, QStringLiteral("Alarm"));
}

void TK8AlarmPages::FillSensorList()
{
    // The list's names follow the sensors; the choice shown stays, also a
    // sensor number held because the list has no entry for it.
    const QSignalBlocker block(cboAlarmSensor);
    const QVariant chosen = cboAlarmSensor->currentData();
    const QString held = IsHeld(cboAlarmSensor) ? cboAlarmSensor->currentText() : QString();
    cboAlarmSensor->clear();
    cboAlarmSensor->addItem(QStringLiteral("None"), QVariant::fromValue(qint64(0)));
    // An alarm watches a sensor that measures something.
    const QByteArray& image = Session()->WorkingCopy();
    for (int i = 0; i < Records()->Capacity(TK8Family::Sensor); ++i) {
        const int base = TK8Records::RecordOffset(TK8Family::Sensor, i);
        if (K8ReadU16(image, base + kK8SensorSourceField) != 0)
            cboAlarmSensor->addItem(ReadK8Text(image, base + kK8SensorNameField, kK8SensorNameWidth),
                                    QVariant::fromValue(qint64(i + 1)));
    }
    // A sensor the list no longer offers (deleted, or its source taken
    // away) stays the alarm's choice, held, until the user picks another:
    // the list never shows no choice for a number the alarm holds.
    if (!held.isEmpty())
        ShowInList(cboAlarmSensor, chosen.toLongLong(), held);
    else if (chosen.isValid() && cboAlarmSensor->findData(chosen) < 0)
        ShowInList(cboAlarmSensor, chosen.toLongLong(), HeldSensorText(chosen.toLongLong()));
    else
        cboAlarmSensor->setCurrentIndex(chosen.isValid() ? cboAlarmSensor->findData(chosen) : -1);
}

QString TK8AlarmPages::HeldSensorText(qint64 sensor) const
{
    const QVariant deleted = Binder() ? Binder()->State(cboAlarmSensor->objectName(), kDeletedSensor + QString::number(sensor))
                                     : QVariant();
    if (!deleted.isValid())
        return HeldText(sensor);
    const QString name = deleted.toString().isEmpty() ? QStringLiteral("Sensor %1").arg(sensor) : deleted.toString();
    return QStringLiteral("%1 (deleted) %2").arg(name, HeldText(sensor));
}

void TK8AlarmPages::UpdateCaption(bool typed)
{
    const int data = FHost.SelectedData();
    if (Initialising() || data < K8Node::FirstAlarm || data >= K8Node::FirstAlarm + kK8AlarmCount)
        return;
    if (!Binder())
        return;
    const TFieldValue value = Binder()->Value(QStringLiteral("edtAlarmName"));
    const QString name = std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
    const bool enabled = Binder()->IntValue(QStringLiteral("cbxEnabled"), 0) != 0;
    const QString caption =
        (name.isEmpty() ? QStringLiteral("<no name>") : name) + (enabled ? QString() : QStringLiteral(" (Disabled)"));
    if (typed)
        FHost.ShowTypedCaption(data, caption);
    else
        FHost.SetSelectedCaption(data, caption);
}

QString TK8AlarmPages::OffForNoneKey() const
{
    return kOffForNone + QString::number(Binder()->RecordInstance(QStringLiteral("Alarm")));
}

void TK8AlarmPages::ShowUnits()
{
    // The trigger and reset levels are in the chosen sensor's units.
    const qint64 sensor = Binder() ? Binder()->IntValue(QStringLiteral("cboAlarmSensor"), 0) : 0;
    const QString units = Session() && sensor >= 1 && sensor <= kK8SensorCount
                              ? ReadK8Text(Session()->WorkingCopy(),
                                           TK8Records::RecordOffset(TK8Family::Sensor, int(sensor) - 1) + 37, 11)
                              : QString();
    for (const char* name : {"lblTriggerUnits", "lblResetUnits"})
        if (auto* label = Child<QLabel*>(QLatin1String(name)))
            label->setText(units);
}

void TK8AlarmPages::Load(int alarm)
{
    FillSensorList();
    (void)Binder()->SetRecordInstance(QStringLiteral("Alarm"), alarm);
    ShowUnits();
}
