#include "K8SensorPages.h"
#include "TfrCfgTamrixK8.h"
#include "K8PageKit.h"
#include "SingleFloat.h"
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
#include "KeptFormRows.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QSpinBox>

#include <bit>
#include <memory>
#include <utility>

using namespace K8Kit;

void TK8SensorPages::Build(const TPageAdder& add, const std::function<void()>& windWizard)
{
    QFormLayout* form = nullptr;

    // Sensors
    QWidget* sensorHelp = Note(
        "tbsSensorHelp",
        RecordHelp("Sensor", "Add Sensor", {"Ctrl+A", "Ctrl+C", "Del"},
                   QStringLiteral("View the Dravelin Identifiers\nRight-click any Sensor and choose \"Dravelin IDs...\" "
                                  "to list every sensor's Dravelin identifier with its name and source.")));
    auto* wind = Named(new QPushButton(QStringLiteral("Add Wind device...")), "btnWindWizard");
    static_cast<QVBoxLayout*>(sensorHelp->layout())->insertWidget(1, wind);
    connect(wind, &QPushButton::clicked, this, [windWizard] { windWizard(); });
    add(sensorHelp, QStringLiteral("Sensors"));
    tbsSensorGen = Sheet(form, "tbsSensorGen");
    auto* sensorName = Edit("edtSensorName", 19);
    form->addRow(QStringLiteral("Name:"), sensorName);
    connect(sensorName, &QLineEdit::textEdited, this, [this] { UpdateCaption(true); });
    cboSensorSource = Combo("cboSensorSource");
    for (const int id : K8SourceIds())
        cboSensorSource->addItem(K8SourceText(id), id);
    cboSDI12Device = Combo("cboSDI12Device");
    cboSDI12Variable = Combo("cboSDI12Variable");
    cboSSIDevice = Combo("cboSSIDevice");
    cboSSIVariable = Combo("cboSSIVariable");
    form->addRow(QStringLiteral("Source:"), cboSensorSource);
    // Each label leads to its own list, also once the SDI-12 and Modbus rows
    // share their room.
    const auto labelled = [](const char* name, const QString& text, QWidget* field) {
        auto* label = Named(new QLabel(text), name);
        label->setBuddy(field);
        return label;
    };
    form->addRow(labelled("lblSDI12Device", QStringLiteral("SDI-12 Device:"), cboSDI12Device), cboSDI12Device);
    form->addRow(labelled("lblSDI12Variable", QStringLiteral("Variable:"), cboSDI12Variable), cboSDI12Variable);
    form->addRow(labelled("lblSSIDevice", QStringLiteral("Modbus Device:"), cboSSIDevice), cboSSIDevice);
    form->addRow(labelled("lblSSIVariable", QStringLiteral("Variable:"), cboSSIVariable), cboSSIVariable);
    auto* units = Edit("edtUnits", 7);
    form->addRow(QStringLiteral("Units:"), units);
    // The thresholds are in the sensor's units.
    connect(units, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (const char* name : {"lblRejectLowUnits", "lblRejectHighUnits", "lblDeltaUnits"})
            if (auto* label = Child<QLabel*>(QLatin1String(name)))
                label->setText(text);
    });
    form->addRow(QStringLiteral("Display Format:"), Combo("cboDisplayFormat"));
    form->addRow(QStringLiteral("Multiplier:"), Edit("edtMultiplier"));
    form->addRow(QStringLiteral("Offset:"), Edit("edtOffset"));
    auto* scaling = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    scaling->setIcon(ScalingButtonIcon());
    scaling->setVisible(false);
    form->addRow(scaling);
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them; the SDI-12 and the Modbus
    // device are never shown together and share theirs.
    KeepRowRoom({cboSDI12Device, cboSDI12Variable, scaling});
    ShareRowRoom(cboSDI12Device, cboSSIDevice);
    ShareRowRoom(cboSDI12Variable, cboSSIVariable);
    connect(scaling, &QPushButton::clicked, this, [this] { RunScalingWizard(); });
    form->addRow(QStringLiteral("Calibration Offset:"), Edit("edtCalibOffset"));
    form->addRow(QStringLiteral("Reject Below:"), WithUnits(Edit("edtRejectLow"), "lblRejectLowUnits"));
    form->addRow(QStringLiteral("Reject Above:"), WithUnits(Edit("edtRejectHigh"), "lblRejectHighUnits"));
    const auto check = [](const char* name, const char* caption, const char* hint) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(caption)), name);
        box->setToolTip(QString::fromLatin1(hint));
        return box;
    };
    form->addRow(check("cbxSMSEnable", "Include in SMS responses", "Check to include this sensor in SMS responses"));
    add(tbsSensorGen, QStringLiteral("General"));
    tbsSensorLog = Sheet(form, "tbsSensorLog");
    cboSensorProcessMode = Combo("cboSensorProcessMode");
    for (int item = 0; item < int(std::size(kProcessModes)); ++item)
        cboSensorProcessMode->addItem(QString::fromLatin1(kProcessModes[item].Text), item);
    form->addRow(QStringLiteral("Process Mode:"), cboSensorProcessMode);
    cboSiblingSensor = Combo("cboSiblingSensor");
    form->addRow(Named(new QLabel(QStringLiteral("Related Sensor:")), "lblSiblingSensor"), cboSiblingSensor);
    form->addRow(QStringLiteral("Sample Rate:"), WithUnits(Spin("spnSampleRate", 0, 3600), "lblSampleRateSecs",
                                                           QStringLiteral("secs")));
    form->addRow(QStringLiteral("Normal Log Rate:"), WithUnits(Spin("spnNormalLogRate", 0, 1440), "lblNormalLogRateMins",
                                                               QStringLiteral("mins")));
    form->addRow(QStringLiteral("Alarm Log Rate:"), WithUnits(Spin("spnAlarmLogRate", 0, 1440), "lblAlarmLogRateMins",
                                                              QStringLiteral("mins")));
    form->addRow(Named(new QLabel(QStringLiteral("Duration:")), "lblDuration"),
                 WithUnits(Spin("spnDuration", 0, 1440), "lblDurationMins", QStringLiteral("mins")));
    form->addRow(QStringLiteral("Delta Threshold:"), WithUnits(Edit("edtLogHysteresis"), "lblDeltaUnits"));
    form->addRow(QStringLiteral("First Delta Log (hour):"), Spin("spnFirstDeltaLogHour", 0, 23));
    form->addRow(QStringLiteral("Delta Log Rate (minutes):"), Spin("spnDeltaLogRate", 0, 1440));
    {
        auto* group = Named(new QGroupBox(QStringLiteral("Auxiliary Logging Control")), "gbxAuxLogging");
        auto* column = new QVBoxLayout(group);
        column->addWidget(check("cbxLogMin", " Log Minimum",
                                "Enable/disable logging of min value measured in period as separate array.  (+50 to "
                                "sensor id)"));
        column->addWidget(check("cbxLogMax", " Log Maximum",
                                "Enable/disable logging of max value measured in period appended to array.  (+100 "
                                "to sensor id)"));
        column->addWidget(check("cbxLogFlow", " Log Calculated Flow/Total",
                                "Enable/disable logging of calculated flow or volume in period appended to array.  "
                                "(+150 to sensor id)"));
        column->addWidget(check("cbxLogDev", " Log Standard Deviation",
                                "Enable/disable logging of std dev appended to array.  (+200 to sensor id)"));
        column->addWidget(check("cbxLogMinMaxTimes", "Log Min/Max at actual times",
                                "If checked, min and max are logged with the time min or max occurred. Otherwise, "
                                "the same time as the average is used."));
        form->addRow(group);
    }
    add(tbsSensorLog, QStringLiteral("Logging"));
}

namespace {

// The longest duration (minutes) a sensor's page offers, as the normal log rate.
constexpr qint64 kMostDuration = 1440;

int SensorRecordBase(int sensor)
{
    return TK8Records::RecordOffset(TK8Family::Sensor, sensor);
}

int StoredSensorSource(const QByteArray& image, int sensor)
{
    return K8ReadU16(image, SensorRecordBase(sensor) + kK8SensorSourceField);
}

// The process mode's entry of the list for what the sensor holds: a
// stored Period Average whose duration is not the normal log rate is a
// Partial Period Average; -1 for a mode the list does not know.
int StoredProcessItem(const QByteArray& image, int sensor)
{
    return ProcessItemAt(image, SensorRecordBase(sensor));
}

std::optional<int> SensorListChoice(const QComboBox* box)
{
    if (box->currentIndex() < 0 || !box->currentData().isValid())
        return std::nullopt;
    return box->currentData().toInt();
}

// The device entry an SDI-12 source whose measurement no device owns shows.
constexpr int kDeviceNotFound = 99;

// Whether the lists show the measurement code as the page shows it for
// image: its source entry, its device ("Device not found" for an SDI-12
// measurement no device owns, none for a device the list does not offer)
// and its variable (none for no device).
bool ListsShowMeasurement(const QByteArray& image, int code, const QComboBox* source, const QComboBox* device,
                          const QComboBox* variable)
{
    if (code < kK8MeasurementSource || code >= kK8MeasurementSource + kK8MeasurementSlots)
        return false;
    const TK8SourceSelection held = K8SourceSelection(image, code);
    if ((held.ListId != kK8SourceSdi12 && held.ListId != kK8SourceModbus) || SensorListChoice(source) != held.ListId)
        return false;
    const int named = held.ListId == kK8SourceSdi12 && held.Device < 0 ? kDeviceNotFound : held.Device;
    const int shownDevice = named >= 0 && device->findData(named) >= 0 ? named : -1;
    const int shownVariable = shownDevice >= 0 && variable->findData(held.Variable) >= 0 ? held.Variable : -1;
    return SensorListChoice(device).value_or(-1) == shownDevice &&
           SensorListChoice(variable).value_or(-1) == shownVariable;
}

} // namespace

void TK8SensorPages::BindFields()
{
    const QString source = QStringLiteral("cboSensorSource");
    const QString mode = QStringLiteral("cboSensorProcessMode");

    // The source: the list's id as the list shows it (a code it does not
    // know stands as stored, held), a device's variable chosen with the
    // device and variable lists.
    TCompositeField sourceField;
    sourceField.Controls = {cboSensorSource, cboSDI12Device, cboSDI12Variable, cboSSIDevice, cboSSIVariable};
    sourceField.Record = QStringLiteral("Sensor");
    sourceField.Show = [this](const QByteArray& image, int sensor) { ShowSource(image, sensor); };
    sourceField.Stored = [](const QByteArray& image, int sensor) {
        const int code = StoredSensorSource(image, sensor);
        return TFieldValue(qint64(code < kK8MeasurementSource ? code : K8SourceSelection(image, code).ListId));
    };
    sourceField.Shown = [this]() -> std::optional<TFieldValue> {
        const std::optional<int> id = SensorListChoice(cboSensorSource);
        if (!id || IsHeldEntry(cboSensorSource, cboSensorSource->currentIndex()))
            return std::nullopt;
        return TFieldValue(qint64(*id));
    };
    // Why the last write was refused.
    auto refusal = std::make_shared<QString>();
    sourceField.Refusal = [refusal] { return *refusal; };
    // The lines of the sensors a new block moved, logged once the write-back is accepted.
    auto moves = std::make_shared<QStringList>();
    sourceField.Accepted = [this, moves](int) { FHost.AppendRemapLog(std::exchange(*moves, {})); };
    sourceField.Write = [this, refusal, moves](QByteArray& image, int sensor) {
        // The held code, picked again: it stays as stored.
        if (IsHeldEntry(cboSensorSource, cboSensorSource->currentIndex()))
            return TFieldResult::Ok;
        TK8SourceSelection selection;
        selection.ListId = SensorListChoice(cboSensorSource).value_or(-1);
        const bool modbus = selection.ListId == kK8SourceModbus;
        selection.Device = SensorListChoice(modbus ? cboSSIDevice : cboSDI12Device).value_or(-1);
        selection.Variable = SensorListChoice(modbus ? cboSSIVariable : cboSDI12Variable).value_or(-1);
        int code = K8SourceCode(image, selection);
        // A measurement the lists cannot name a device and variable of (one
        // no device owns, or one of a device they do not offer), picked
        // again as they show it: the source the sensor holds stays, and the
        // one the logger held for it goes back as loaded while the same
        // device (or none, as loaded) still owns it: a device deleted or
        // set to "Disabled" since is never read again.
        if (code < 0) {
            const QComboBox* device = modbus ? cboSSIDevice : cboSDI12Device;
            const QComboBox* variable = modbus ? cboSSIVariable : cboSDI12Variable;
            const int at = SensorRecordBase(sensor) + kK8SensorSourceField;
            if (ListsShowMeasurement(image, K8ReadU16(image, at), cboSensorSource, device, variable))
                return TFieldResult::Ok;
            const QByteArray& loaded = Binder()->Loaded();
            const int measurement = loaded.size() == image.size() ? K8ReadU16(loaded, at) - kK8MeasurementSource : -1;
            if (measurement >= 0 && measurement < kK8MeasurementSlots &&
                MeasurementDeviceCode(image, measurement) == MeasurementDeviceCode(loaded, measurement) &&
                ListsShowMeasurement(image, K8ReadU16(loaded, at), cboSensorSource, device, variable)) {
                K8WriteU16(image, at, K8ReadU16(loaded, at));
                return TFieldResult::Ok;
            }
        }
        // A device whose variables have no measurements yet (a copy, or one
        // loaded so) gets them now; with no room left the user is told and
        // nothing is written.
        moves->clear();
        if (code < 0 && modbus && selection.Device >= 0 && selection.Device < kK8ModbusDeviceCount &&
            selection.Variable >= 0) {
            (void)RemapModbusSensors(image, selection.Device, int(FHost.ModbusVariables(selection.Device).size()),
                                     [moves](const QString& line) { moves->append(line); });
            code = K8SourceCode(image, selection);
            if (code < 0) {
                *refusal = QStringLiteral("The logger has no room left for the measurements of Modbus device \"%1\": "
                                          "the sensor keeps its source.")
                               .arg(Records()->Name(TK8Family::ModbusDevice, selection.Device));
                return TFieldResult::OutOfRange;
            }
        }
        // An SDI-12 or Modbus source needs a device and one of its
        // variables: without them (none defined yet, or none chosen) the
        // sensor would keep its old source with nothing said, so the
        // choice is refused, naming what is missing.
        if (code < 0 && (selection.ListId == kK8SourceSdi12 || modbus)) {
            *refusal = modbus ? QStringLiteral("A Modbus source needs a Modbus device and one of its variables: "
                                               "define the device on its page first, or choose another source.")
                              : QStringLiteral("An SDI-12 source needs an SDI-12 device and one of its variables: "
                                               "define the device on its page first, or choose another source.");
            return TFieldResult::OutOfRange;
        }
        // Any other entry the list does not know keeps the stored code.
        if (code >= 0)
            K8WriteU16(image, SensorRecordBase(sensor) + kK8SensorSourceField, quint16(code));
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(source, std::move(sourceField));
    // A source chosen for a sensor whose multiplier is 0 (a new one) brings
    // the multiplier 1.0 the page shows: a zero would log only the offset.
    Binder()->OneWhenSourceChosen(QStringLiteral("edtMultiplier"), source);

    // The process mode: the list's entry (Period Average and Partial Period
    // Average store the same mode); -1, held, for a mode the list lacks.
    TCompositeField modeField;
    modeField.Controls = {cboSensorProcessMode};
    modeField.Record = QStringLiteral("Sensor");
    modeField.Show = [this](const QByteArray& image, int sensor) {
        // A mode the list lacks is held in an entry of its own, as every
        // list holds a code it has no entry for.
        const int item = StoredProcessItem(image, sensor);
        if (item >= 0) {
            DropHeldEntry(cboSensorProcessMode);
            cboSensorProcessMode->setCurrentIndex(item);
        } else {
            const qint64 stored = qint32(K8ReadU32(image, SensorRecordBase(sensor) + kProcessModeField));
            HoldInList(cboSensorProcessMode, stored, HeldText(stored));
        }
    };
    modeField.Stored = [](const QByteArray& image, int sensor) {
        return TFieldValue(qint64(StoredProcessItem(image, sensor)));
    };
    modeField.Shown = [this]() -> std::optional<TFieldValue> {
        const int item = cboSensorProcessMode->currentIndex();
        if (item < 0 || item >= int(std::size(kProcessModes)))
            return std::nullopt;
        return TFieldValue(qint64(item));
    };
    modeField.Write = [this](QByteArray& image, int sensor) {
        const int item = cboSensorProcessMode->currentIndex();
        if (item < 0 || item >= int(std::size(kProcessModes)))
            return TFieldResult::Ok; // the held mode, picked again: stays as stored
        const int base = SensorRecordBase(sensor);
        K8WriteU32(image, base + kProcessModeField, quint32(kProcessModes[item].Stored));
        // A Period Average's duration is the normal log rate as the sensor
        // holds it, also a rate held beyond what the page offers.
        if (item == kPeriodAverage)
            K8WriteU16(image, base + kDurationField, K8ReadU16(image, base + kNormalLogRateField));
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(mode, std::move(modeField));
    // A Period Average's duration is the normal log rate: it follows the
    // rate whenever the rate changes and when the mode is chosen; a Partial
    // Period Average keeps its own. Whether the sensor is a Period Average
    // is the mode chosen, else what the sensor held before this write-back
    // (the image here already holds the new rate).
    // A rate held beyond the duration's range is no value for it: the mode's
    // own write copied it as it stands.
    Binder()->SetDependentRule(QStringLiteral("spnDuration"), [this, mode](const QByteArray& image) {
        std::optional<TFieldValue> rate;
        if (Binder()->IntValue(mode, -1) == kPeriodAverage)
            rate = Binder()->StoredIn(image, QStringLiteral("spnNormalLogRate"));
        if (const auto* minutes = rate ? std::get_if<qint64>(&*rate) : nullptr; minutes && *minutes > kMostDuration)
            rate.reset();
        return rate;
    });

    // What the page shows follows the user's choices, read from the binder
    // once it took them (these run after its own connections).
    for (QComboBox* box : {cboSensorSource, cboSDI12Device, cboSDI12Variable, cboSSIDevice, cboSSIVariable})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            if (FCurrent < 0 || Initialising())
                return;
            if (box == cboSDI12Device || box == cboSSIDevice) {
                FDevicePicked = true;
                FillSourceVariables();
                ShowHeldVariable(box);
            }
            UpdateSourceControls();
            if (box == cboSensorSource) {
                ShowLoadedDevice();
                // What the rules that follow the source give (a zero
                // multiplier's 1.0) shows at once.
                Binder()->ShowRuleResults();
                UpdateCaption();
            }
        });
}

void TK8SensorPages::Load(int sensor)
{
    FCurrent = sensor;
    UpdateSourceControls();
}

void TK8SensorPages::ShowSource(const QByteArray& image, int sensor)
{
    const QSignalBlocker blockSource(cboSensorSource);
    const QSignalBlocker blockSdi12Device(cboSDI12Device);
    const QSignalBlocker blockSdi12Variable(cboSDI12Variable);
    const QSignalBlocker blockModbusDevice(cboSSIDevice);
    const QSignalBlocker blockModbusVariable(cboSSIVariable);
    const int code = StoredSensorSource(image, sensor);
    const TK8SourceSelection selection = K8SourceSelection(image, code);
    FDevicePicked = false;
    // A code the list does not know is held in an entry of its own, as every
    // list holds a code it has no entry for, and kept as stored; a
    // measurement whose map entry names no device shows "Disabled"; a
    // code past the last measurement slot names none, and is held.
    const bool slot = code >= kK8MeasurementSource && code < kK8MeasurementSource + kK8MeasurementSlots;
    const int listed = code < kK8MeasurementSource ? code : slot ? selection.ListId : -1;
    if (cboSensorSource->findData(listed) >= 0) {
        DropHeldEntry(cboSensorSource);
        cboSensorSource->setCurrentIndex(cboSensorSource->findData(listed));
    } else {
        ShowInList(cboSensorSource, code);
    }
    cboSDI12Device->clear();
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
        if (Records()->InUse(TK8Family::Sdi12Device, d))
            cboSDI12Device->addItem(Records()->AddedCaption(TK8Family::Sdi12Device, d, false), d);
    FillModbusDeviceCombo();
    if (selection.ListId == kK8SourceSdi12 && selection.Device < 0)
        cboSDI12Device->addItem(QStringLiteral("Device not found"), kDeviceNotFound);
    QComboBox* device = selection.ListId == kK8SourceModbus ? cboSSIDevice : cboSDI12Device;
    device->setCurrentIndex(device->findData(selection.Device < 0 ? kDeviceNotFound : selection.Device));
    FillSourceVariables();
    QComboBox* variable = selection.ListId == kK8SourceModbus ? cboSSIVariable : cboSDI12Variable;
    variable->setCurrentIndex(variable->findData(selection.Variable));
}

void TK8SensorPages::ShowLoadedDevice()
{
    const QByteArray& loaded = Binder()->Loaded();
    const QByteArray& image = Session()->WorkingCopy();
    if (loaded.size() != image.size() || StoredSensorSource(image, FCurrent) == StoredSensorSource(loaded, FCurrent))
        return;
    const TK8SourceSelection was = K8SourceSelection(loaded, StoredSensorSource(loaded, FCurrent));
    const bool modbus = was.ListId == kK8SourceModbus;
    if ((was.ListId != kK8SourceSdi12 && !modbus) || SensorListChoice(cboSensorSource) != was.ListId)
        return;
    QComboBox* device = modbus ? cboSSIDevice : cboSDI12Device;
    QComboBox* variable = modbus ? cboSSIVariable : cboSDI12Variable;
    // A device the user picked stands; one the list showed by itself for a
    // sensor of another source is no choice.
    if (device->currentIndex() >= 0 && FDevicePicked)
        return;
    {
        const QSignalBlocker blockDevice(device);
        if (!modbus && was.Device < 0 && device->findData(kDeviceNotFound) < 0)
            device->addItem(QStringLiteral("Device not found"), kDeviceNotFound);
        device->setCurrentIndex(device->findData(was.Device < 0 ? kDeviceNotFound : was.Device));
    }
    FillSourceVariables();
    const QSignalBlocker blockVariable(variable);
    variable->setCurrentIndex(variable->findData(was.Variable));
}

void TK8SensorPages::ShowHeldVariable(const QComboBox* device)
{
    const std::optional<int> picked = SensorListChoice(device);
    if (!picked || FCurrent < 0)
        return;
    const bool modbus = device == cboSSIDevice;
    QComboBox* variable = modbus ? cboSSIVariable : cboSDI12Variable;
    const QByteArray& image = Session()->WorkingCopy();
    const QByteArray& loaded = Binder()->Loaded();
    // What the sensor reads as it stands first, then what the logger holds
    // for it; each read through the devices' blocks as they stand now.
    QList<int> codes{StoredSensorSource(image, FCurrent)};
    if (loaded.size() == image.size())
        codes.append(StoredSensorSource(loaded, FCurrent));
    for (const int code : std::as_const(codes)) {
        if (code < kK8MeasurementSource)
            continue;
        const TK8SourceSelection held = K8SourceSelection(image, code);
        if (held.ListId != (modbus ? kK8SourceModbus : kK8SourceSdi12) || held.Device != *picked)
            continue;
        // Only a variable that stores that very code again.
        const int item = variable->findData(held.Variable);
        if (item < 0 || K8SourceCode(image, held) != code)
            continue;
        const QSignalBlocker block(variable);
        variable->setCurrentIndex(item);
        return;
    }
}

void TK8SensorPages::FillSourceVariables()
{
    const QByteArray& image = Session()->WorkingCopy();
    const auto fill = [](QComboBox* box, int count) {
        const QSignalBlocker block(box);
        box->clear();
        for (int v = 0; v < count; ++v)
            box->addItem(QString::number(v + 1), v);
    };
    const int sdi12 = cboSDI12Device->currentData().isValid() ? cboSDI12Device->currentData().toInt() : -1;
    fill(cboSDI12Variable, sdi12 >= 0 && sdi12 < kK8Sdi12DeviceCount ? K8Sdi12Variables(image, sdi12) : 0);
    const int modbus = cboSSIDevice->currentData().isValid() ? cboSSIDevice->currentData().toInt() : -1;
    fill(cboSSIVariable, modbus >= 0 ? K8ModbusVariables(image, Session()->RegisterLists()[size_t(modbus)], modbus) : 0);
}

void TK8SensorPages::UpdateSourceControls()
{
    // A code the list holds as stored (one past the last measurement reads
    // as a measurement of no device) names no device: no device or variable
    // is offered for it, as a pick there would store nothing.
    const bool held = IsHeldEntry(cboSensorSource, cboSensorSource->currentIndex());
    const qint64 id = Binder() && !held ? Binder()->IntValue(QStringLiteral("cboSensorSource"), -1) : -1;
    for (const char* name : {"lblSDI12Device", "cboSDI12Device", "lblSDI12Variable", "cboSDI12Variable"})
        Child<QWidget*>(QLatin1String(name))->setVisible(id == kK8SourceSdi12);
    for (const char* name : {"lblSSIDevice", "cboSSIDevice", "lblSSIVariable", "cboSSIVariable"})
        Child<QWidget*>(QLatin1String(name))->setVisible(id == kK8SourceModbus);
    // The calculator is for the two analogue inputs.
    Child<QWidget*>(QStringLiteral("btnScalingWizard"))
        ->setVisible(id == kK8SourceAnalogIn1 || id == kK8SourceAnalogIn2);
}

void TK8SensorPages::UpdateCaption(bool typed)
{
    if (Initialising() || FCurrent < 0 || !Binder())
        return;
    const TFieldValue value = Binder()->Value(QStringLiteral("edtSensorName"));
    const QString name = std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
    const bool disabled = Binder()->IntValue(QStringLiteral("cboSensorSource"), -1) == 0;
    const QString caption =
        (name.isEmpty() ? QStringLiteral("<no name>") : name) + (disabled ? QStringLiteral(" (Disabled)") : QString());
    if (typed)
        FHost.ShowTypedCaption(K8Node::FirstSensor + FCurrent, caption);
    else
        FHost.SetSelectedCaption(K8Node::FirstSensor + FCurrent, caption);
}

void TK8SensorPages::Edited()
{
    if (!Session() || Initialising() || FCurrent < 0)
        return;
    // A measurement whose map entry names no device shows "Disabled": the
    // sensor's next edit stores it so.
    const QString source = QStringLiteral("cboSensorSource");
    const int code = StoredSensorSource(Session()->WorkingCopy(), FCurrent);
    if (code >= kK8MeasurementSource && Binder()->IntValue(source, -1) == 0 && !Binder()->Edited(source))
        Binder()->SetUntouched(source, false);
}

bool TK8SensorPages::WriteCatalogueCodes()
{
    // Every series the sensor logs needs a catalogue code for MIS uploads.
    for (const int sensor : Binder()->WrittenInstances(QStringLiteral("Sensor"))) {
        ApplyDefaultCatalogueCodes(Session()->WorkingCopy(), sensor);
        Records()->SetTaken(TK8Family::Sensor, sensor, true);
    }
    // An SDI-12 device the write-back wrote into is in use.
    for (const int device : Binder()->WrittenInstances(QStringLiteral("Sdi12Device")))
        Records()->SetTaken(TK8Family::Sdi12Device, device, true);
    return true;
}

void TK8SensorPages::RunScalingWizard()
{
    // The page's edits go in first, so the calculator starts from what the
    // user sees and a refused value stops it.
    if (!Session() || FCurrent < 0 || !ReadPages())
        return;
    QByteArray& image = Session()->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sensor, FCurrent);
    const auto single = [&image](int offset) { return double(std::bit_cast<float>(K8ReadU32(image, offset))); };
    TfrmScaleWizard wizard(Prompter(), &Frame());
    wizard.LoggerType = kK8ScaleLoggerType;
    wizard.Multiplier = single(base + kMultiplierField);
    wizard.Offset = single(base + kOffsetField);
    // The converter range follows the mode of the analogue input the sensor reads.
    const bool first = Binder()->IntValue(QStringLiteral("cboSensorSource"), -1) == kK8SourceAnalogIn1;
    const qint64 mode = Binder()->IntValue(first ? QStringLiteral("cboAIN1") : QStringLiteral("cboAIN2"), -1);
    const TFieldValue units = Binder()->Value(QStringLiteral("edtUnits"));
    const TScaleCallerInputs inputs =
        ScaleCallerInputs(kK8ScaleLoggerType, int(mode),
                          std::holds_alternative<QString>(units) ? std::get<QString>(units) : QString());
    wizard.TakeCallerInputs(inputs);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // Stored as the calculator gave them (to single precision), not as the
    // edits' rounded text would read back.
    // The calculator gives none past a single; were one to come, it is
    // left as stored rather than converted (undefined).
    const std::optional<float> multiplier = SingleFromDouble(wizard.Multiplier);
    const std::optional<float> offset = SingleFromDouble(wizard.Offset);
    if (!multiplier || !offset)
        return;
    K8WriteU32(image, base + kMultiplierField, std::bit_cast<quint32>(*multiplier));
    K8WriteU32(image, base + kOffsetField, std::bit_cast<quint32>(*offset));
    Binder()->Refill(QStringLiteral("edtMultiplier"));
    Binder()->Refill(QStringLiteral("edtOffset"));
    Changed();
}

void TK8SensorPages::ShowSensorIds()
{
    if (!Session() || !ReadPages())
        return;
    TSensorDlgK8 dialog(&Frame());
    dialog.SetRows(K8SensorIdRows(Session()->WorkingCopy(), Records()->Capacity(TK8Family::Sensor), &K8SourceText));
    dialog.exec();
}

void TK8SensorPages::FillModbusDeviceCombo()
{
    // The sensor page offers the devices in use (on a serial channel, not
    // "Disabled") that have variables.
    const QSignalBlocker block(cboSSIDevice);
    cboSSIDevice->clear();
    const QByteArray& image = Session()->WorkingCopy();
    for (int m = 0; m < kK8ModbusDeviceCount; ++m)
        if (Records()->InUse(TK8Family::ModbusDevice, m) &&
            K8ReadU16(image, TK8Records::RecordOffset(TK8Family::ModbusDevice, m) + 26) != 0)
            cboSSIDevice->addItem(Records()->AddedCaption(TK8Family::ModbusDevice, m, false), m);
}

bool TK8SensorPages::Holds(const QWidget* control) const
{
    return control && (tbsSensorGen->isAncestorOf(control) || tbsSensorLog->isAncestorOf(control));
}
