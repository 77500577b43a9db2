#include "TfrCfgTamrixK4FX.h"
#include "SingleFloat.h"
#include "FormBuddies.h"

#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "FixedEditorKit.h"
#include "GridLayouts.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4FXReport.h"
#include "K4FXRules.h"
#include "RegionalText.h"
#include "KeptFormRows.h"
#include "Prompter.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TReport.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// The binder's keys for what the pages keep of their fields: the shown
// sensor's rates changed since it was shown (the sample-rate rule is
// checked then), and an address pick refused (no change of the user's).
const QString kRatesEdited = QStringLiteral("ratesEdited");
const QString kAddressRefused = QStringLiteral("refused");
// The working copy's devices are those of an image with SDI-12 set up (a
// loaded file) while the logger holds none set up (a send of it cut).
const QString kSetUpElsewhere = QStringLiteral("setUpElsewhere");
// A device's name or measure command the user typed in since its page was
// filled (a property of the edit): its label shown again is then typed, not
// the fill's label for an empty field.
const char* const kTypedSinceFill = "typedSinceFill";
} // namespace

using namespace FixedKit;

namespace {

constexpr int kLoggerTypeK4FX = 12;
constexpr int kScanTimed = 2;
constexpr int kScanTelemetered = 3;
constexpr int kSecurityStringChars = 11;

bool IsPulse(int source) { return source >= 3 && source <= 6; }
bool IsFrequency(int source) { return source == 7 || source == 8; }

QLabel* Caption(const char* text, const char* name = nullptr)
{
    auto* label = new QLabel(QLatin1String(text));
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// A control with a unit caption after it.
QHBoxLayout* WithUnit(QWidget* control, QLabel* unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(control);
    row->addWidget(unit);
    row->addStretch(1);
    return row;
}

QTimeEdit* SecondsTime(const char* name)
{
    QTimeEdit* time = Time(name);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return time;
}

} // namespace

TfrCfgTamrixK4FX::TfrCfgTamrixK4FX(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kTamrixK4FXEditorModel, kK4FXLayout, K4FX::kSensorCount, kActionSaveAsDefault, true, true})
{
    setMinimumWidth(774);
    // The device keeps 12 bytes, ended by a NUL.
    edtSecurityString->setMaxLength(kSecurityStringChars);

    const auto [general, power, comms, dio, sensorMisc] = BuildGeneralPages();
    QWidget* sensors = BuildSensorPages();
    QWidget* sdi12 = BuildSDI12Page();
    QWidget* alarms = BuildAlarmPage();
    for (QWidget* page : {general, power, comms, dio, sdi12, sensors, sensorMisc, alarms})
        pgcConfig->addWidget(page);

    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), comms);
    FPages->AddPage(kPageDIO, Tr(Cfgstr::DigitalOutPre), dio);
    FPages->AddPage(kPageSDI12, Tr(Cfgstr::SDI12Pre), sdi12);
    for (int k = 0; k < K4FX::kSDI12DeviceCount; ++k)
        FPages->AddPage(kPageFirstDevice + k, QString(), sdi12, kPageSDI12);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), sensors);
    for (int k = 0; k < K4FX::kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), sensors, kPageSensors);
    FPages->AddPage(kPageSensorMisc, QStringLiteral("Sensor Misc"), sensorMisc, kPageSensors);
    FPages->AddPage(kPageAlarms, Tr(Cfgstr::AlarmsPre), alarms);
    GiveFormLabelsBuddies(this);
    Connect();
}

TfrCfgTamrixK4FX::~TfrCfgTamrixK4FX() = default;

std::array<QWidget*, 5> TfrCfgTamrixK4FX::BuildGeneralPages()
{
    QFormLayout* form = nullptr;
    QWidget* general = Sheet(form, "tbsGeneral");
    auto* edtSiteName = Edit("edtSiteName", QStringLiteral("The current site's name"), 19);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSiteName)), "lblSiteName"), edtSiteName);
    auto* pin = Spin("spnPINCode", 9999);
    pin->setToolTip(QStringLiteral("The device PIN code"));
    form->addRow(QStringLiteral("&PIN Code:"), pin);
    auto* edtUTCOffset = Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblUTCOffset)), "lblUTCOffset"),
                 WithUnit(edtUTCOffset, Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours")));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblDateFormat)), "lblDateFormat"), Named(new QComboBox, "cboDateFormat"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSecurityString)), "lblSecurityString"), edtSecurityString);
    auto* timeout = Spin("spnUserTimeout", 32767, 60);
    timeout->setToolTip(QStringLiteral("Time before timing out the LCD or RS232 Telemetry if no user activity"));
    form->addRow(QStringLiteral("User Timeout:"), WithUnit(timeout, Caption("seconds")));
    auto* dayStart = Spin("spnDayTotalStartHour", 23);
    dayStart->setToolTip(QStringLiteral("The hour in the day that daily totals reset."));
    form->addRow(QStringLiteral("&Day Totals Start:"), WithUnit(dayStart, Caption("hour in day")));
    auto* yearStart = Named(new QComboBox, "cboYearTotalStartMonth");
    yearStart->setToolTip(QStringLiteral("Defines the start month of the year for Year to Date totalisers."));
    form->addRow(QStringLiteral("YTD Totals Start:"), yearStart);
    form->addRow(QStringLiteral("LCD Title Mode:"), Named(new QComboBox, "cboLCDMode"));
    form->addRow(QStringLiteral("Language:"), Named(new QComboBox, "cboLanguage"));

    QWidget* power = Sheet(form, "tbsPower");
    cbxScanMode = Named(new QComboBox, "cbxScanMode");
    cbxScanMode->setToolTip(QStringLiteral("Which scan mode to put the device into"));
    form->addRow(QStringLiteral("Scan &Mode:"), cbxScanMode);
    auto* lblScanRate = Caption("Scan Rate:", "lblScanRate");
    auto* spnScanRate = Spin("spnScanRate", 3600);
    auto* lblScanRateSecs = Caption("seconds", "lblScanRateSecs");
    form->addRow(lblScanRate, WithUnit(spnScanRate, lblScanRateSecs));
    FScanRateControls = {lblScanRate, spnScanRate, lblScanRateSecs};
    auto* lblRS232Speed = Caption("&RS232 Port Speed (bps):", "lblRS232Speed");
    auto* cbxRS232Speed = Named(new QComboBox, "cbxRS232Speed");
    form->addRow(lblRS232Speed, cbxRS232Speed);
    FSpeedControls = {lblRS232Speed, cbxRS232Speed};

    QWidget* comms = Sheet(form, "tbsCommsAddressing");
    chkAddressFromSerNum = Named(new QCheckBox(QStringLiteral("&Serial Number as Address")), "chkAddressFromSerNum");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", 32767);
    form->addRow(QStringLiteral("Address &Offset:"), spnAddressOffset);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));

    QWidget* dio = Sheet(form, "tbsDIO");
    cbxDIOMode = Named(new QComboBox, "cbxDIOMode");
    form->addRow(QStringLiteral("Output &Mode:"), cbxDIOMode);
    cbxDIOPolarity = Named(new QComboBox, "cbxDIOPolarity");
    form->addRow(QStringLiteral("&Polarity:"), cbxDIOPolarity);
    gbxDIOSchedule = Named(new QGroupBox(QStringLiteral(" Schedule ")), "gbxDIOSchedule");
    auto* schedule = new QFormLayout(gbxDIOSchedule);
    dtpDIOStart = Time("dtpDIOStart");
    dtpDIOEnd = Time("dtpDIOEnd");
    schedule->addRow(QStringLiteral("&Start Time:"), dtpDIOStart);
    schedule->addRow(QStringLiteral("&End Time:"), dtpDIOEnd);
    for (const auto& [label, spin, unit] :
         {std::tuple{"&Duration:", "spnDIODuration", "seconds"}, std::tuple{"&On Interval:", "spnDIOOnInterval", "minutes"},
          std::tuple{"&Off Interval:", "spnDIOOffInterval", "minutes"},
          std::tuple{"&Alarm Interval:", "spnDIOAlarmInterval", "minutes"}})
        schedule->addRow(QLatin1String(label), WithUnit(Spin(spin, 1440), Caption(unit)));
    form->addRow(gbxDIOSchedule);

    QWidget* sensorMisc = Sheet(form, "tbsSensorMisc");
    for (const auto& [label, spin, note] : {std::tuple{"&Battery Log Rate:", "spnBatteryLogRate", "(Array Id is 7)"},
                                            std::tuple{"&Supply Log Rate:", "spnSupplyLogRate", "(Array Id is 8)"},
                                            std::tuple{"&Temp Log Rate:", "spnTempLogRate", "(Array Id is 9)"}})
        form->addRow(QLatin1String(label), WithUnit(Spin(spin, 1440), Caption(note)));
    return {general, power, comms, dio, sensorMisc};
}

QWidget* TfrCfgTamrixK4FX::BuildSensorPages()
{
    auto* pgcSensor = Named(new QTabWidget, "pgcSensor");
    FSensorPages = pgcSensor;
    QFormLayout* form = nullptr;
    QWidget* sensorGeneral = Sheet(form, "tbsSensorGeneral");
    form->addRow(QStringLiteral("&Name:"),
                 Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger.")));
    form->addRow(QStringLiteral("&Units:"), Edit("edtUnits", QStringLiteral("Engineering units")));
    form->addRow(QStringLiteral("&Format:"), Named(new QComboBox, "cboDisplayFormat"));
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    auto* lblSDI12Device = Caption("SDI-12 &Device:", "lblSDI12Device");
    // The devices that are on, each under its name, its code the device
    // number (FillDeviceList); a device that is off is held, named as the
    // tree names it, when a sensor reads it.
    cboSDI12Device = Named(new QComboBox, "cboSDI12Device");
    auto* lblSDI12Variable = Caption("SDI-12 &Variable:", "lblSDI12Variable");
    auto* cboSDI12Variable = Named(new QComboBox, "cboSDI12Variable");
    form->addRow(lblSDI12Device, cboSDI12Device);
    form->addRow(lblSDI12Variable, cboSDI12Variable);
    FSDI12SensorControls = {lblSDI12Device, cboSDI12Device, lblSDI12Variable, cboSDI12Variable};
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({cboSDI12Device, cboSDI12Variable});
    edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    lblOffset = Caption("Offset:", "lblOffset");
    edtOffset = Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units"));
    form->addRow(lblOffset, edtOffset);
    lblCalibOffset = Caption("Calibration (User) Offset:", "lblCalibOffset");
    edtCalibOffset = Edit("edtCalibOffset", QStringLiteral("Calibration offset that shifts the scaled value's datum"));
    form->addRow(lblCalibOffset, edtCalibOffset);
    lblCounterLimit = Caption("Counter Limit:", "lblCounterLimit");
    edtCounterLimit = Edit("edtCounterLimit", QStringLiteral("Value at which a counter rolls over to zero"));
    form->addRow(lblCounterLimit, edtCounterLimit);
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    // What uses the sensor (the base names it when the page is shown).
    auto* lblSensorUsedBy = Named(new QLabel, "lblSensorUsedBy");
    lblSensorUsedBy->setWordWrap(true);
    form->addRow(lblSensorUsedBy);
    pgcSensor->addTab(sensorGeneral, QStringLiteral("General"));

    QWidget* logging = Sheet(form, "tbsSensorLogging");
    spnSampleRate = Spin("spnSampleRate", 1440);
    form->addRow(QStringLiteral("Sample Rate:"), WithUnit(spnSampleRate, Caption("secs")));
    cboSensorProcessMode = Named(new QComboBox, "cboSensorProcessMode");
    form->addRow(QStringLiteral("Process &Mode:"), cboSensorProcessMode);
    spnNormalLogRate = Spin("spnNormalLogRate", 1440);
    form->addRow(QStringLiteral("Normal Log Rate:"), WithUnit(spnNormalLogRate, Caption("mins")));
    spnAlarmLogRate = Spin("spnAlarmLogRate", 32767);
    form->addRow(QStringLiteral("Alarm Log Rate:"), WithUnit(spnAlarmLogRate, Caption("mins")));
    for (const auto& [label, edit, unitName] :
         {std::tuple{"Reject Below:", "edtRejectLow", "lblUnits1"}, std::tuple{"Reject Above:", "edtRejectHigh", "lblUnits2"}}) {
        auto* unit = Caption("", unitName);
        FUnitsLabels << unit;
        form->addRow(QLatin1String(label), WithUnit(Edit(edit), unit));
    }
    gbxDeltaLogging = Named(new QGroupBox(QStringLiteral("Delta logging (Non Pulse Source)")), "gbxDeltaLogging");
    auto* delta = new QFormLayout(gbxDeltaLogging);
    auto* unit = Caption("", "lblUnits3");
    FUnitsLabels << unit;
    delta->addRow(QStringLiteral("Log if delta exceeds +/-:"), WithUnit(Edit("edtLogHysteresis"), unit));
    delta->addRow(QStringLiteral("First Routine Log (hour):"), Spin("spnFirstDeltaLogHour", 23));
    delta->addRow(QStringLiteral("Routine Log Rate:"), WithUnit(Spin("spnDeltaLogRate", 1440), Caption("mins")));
    form->addRow(gbxDeltaLogging);
    KeepRowRoom({gbxDeltaLogging});
    auto* aux = new QGroupBox(QStringLiteral("Auxiliary Logging Control"));
    auto* auxRow = new QHBoxLayout(aux);
    for (const auto& [name, caption] :
         {std::pair{"cbxLogMin", "Log Min"}, std::pair{"cbxLogMax", "Log Max"},
          std::pair{"cbxLogFlow", "Log Flow/Total"}, std::pair{"cbxLogCheckCount", "Log Check Count"}})
        auxRow->addWidget(Named(new QCheckBox(QLatin1String(caption)), name));
    form->addRow(aux);
    pgcSensor->addTab(logging, QStringLiteral("Logging"));
    return pgcSensor;
}

QWidget* TfrCfgTamrixK4FX::BuildSDI12Page()
{
    QFormLayout* form = nullptr;
    QWidget* page = Sheet(form, "tbsSDI12Config");
    form->addRow(QStringLiteral("&Device Name:"),
                 Edit("edtSDI12SensorName", QStringLiteral("The sensor (instrument) name or type.")));
    cboSDI12Address = Named(new QComboBox, "cboSDI12Address");
    cboSDI12Address->setToolTip(QStringLiteral("Sets the SDI-12 address for the device if enabled."));
    form->addRow(QStringLiteral("&SDI-12 Enable/ Address:"), cboSDI12Address);
    // The sensors that read the device, and what switching it off leaves them.
    lblSDI12ReadBy = Named(new QLabel, "lblSDI12ReadBy");
    lblSDI12ReadBy->setWordWrap(true);
    form->addRow(lblSDI12ReadBy);
    auto* measure = Edit("edtMeasureCommand",
                         QStringLiteral("Measure command. E.g M  Note: the address and ! are not required. "));
    measure->setPlaceholderText(QStringLiteral("M"));
    form->addRow(QStringLiteral("Measure Command:"), measure);
    for (const char* name : {"edtSDI12SensorName", "edtMeasureCommand"}) {
        auto* edit = page->findChild<QLineEdit*>(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty(kTypedSinceFill, true); });
    }
    form->addRow(QStringLiteral("First Measurement at:"), SecondsTime("dtpMeasureStartTime"));
    form->addRow(QStringLiteral("Measurement Interval:"), SecondsTime("dtpMeasureInterval"));
    edtCustomCommand = Edit("edtCustomCommand", QStringLiteral("Custom command.  Note: the address and ! are not "
                                                               "required.  Leave empty to disable."));
    form->addRow(QStringLiteral("Custom Command:"), WithUnit(edtCustomCommand, Caption("(empty to disable)")));
    auto* lblFirstCommand = Caption("First Command at:", "lblFirstCommand");
    auto* dtpCustomStartTime = SecondsTime("dtpCustomStartTime");
    auto* lblFirstCommandPrompt = Caption("HH:mm:ss", "lblFirstCommandPrompt");
    form->addRow(lblFirstCommand, WithUnit(dtpCustomStartTime, lblFirstCommandPrompt));
    auto* lblCommandInterval = Caption("Command Interval:", "lblCommandInterval");
    auto* dtpCustomInterval = SecondsTime("dtpCustomInterval");
    auto* lblCommandIntervalPrompt = Caption("HH:mm:ss (00:00:00 for once only)", "lblCommandIntervalPrompt");
    form->addRow(lblCommandInterval, WithUnit(dtpCustomInterval, lblCommandIntervalPrompt));
    FCustomTimingControls = {lblFirstCommand,    dtpCustomStartTime, lblFirstCommandPrompt,
                             lblCommandInterval, dtpCustomInterval,  lblCommandIntervalPrompt};
    // A change on the page stores the shown defaults with it (the name and
    // measure command are declared dependents of the device's fields; see
    // PrepareBinder). Its address stays as stored unless the user picks another.
    return page;
}

QWidget* TfrCfgTamrixK4FX::BuildAlarmPage()
{
    auto* page = Named(new QWidget, "tbsAlarmConfig");
    auto* outer = new QVBoxLayout(page);
    auto* sgdAlarmConfig = Named(new QWidget, "sgdAlarmConfig");
    auto* gridLayout = new QVBoxLayout(sgdAlarmConfig);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Exactly six rows, row n showing alarm record n: none can be added or removed.
    sgdAlarmConfigTableView = ControlGrid(QStringLiteral("sgdAlarmConfigTableView"),
                                          {QStringLiteral("Alarm"), QStringLiteral("Enable"),
                                           QStringLiteral("Source Sensor"), QStringLiteral("Trigger"),
                                           QStringLiteral("Reset"), QStringLiteral("Dur (mins)"), QStringLiteral("Call"),
                                           QStringLiteral("Log")},
                                          K4FX::kAlarmCount);
    for (int n = 1; n <= K4FX::kAlarmCount; ++n) {
        FAlarmSensors << PlaceAlarmRow(sgdAlarmConfigTableView, n, K4FX::kSensorCount);
        const QByteArray number = QByteArray::number(n);
        PlaceInControlGrid(sgdAlarmConfigTableView, n - 1, 6, Named(new QCheckBox, ("AlarmCall" + number).constData()));
        PlaceInControlGrid(sgdAlarmConfigTableView, n - 1, 7, Named(new QCheckBox, ("AlarmLog" + number).constData()));
    }
    gridLayout->addWidget(sgdAlarmConfigTableView);
    outer->addWidget(sgdAlarmConfig);
    outer->addStretch(1);
    return page;
}

void TfrCfgTamrixK4FX::Connect()
{
    connect(cbxScanMode, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(cbxDIOMode, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(chkAddressFromSerNum, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(cboSensorSource, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(cboSensorSource, &QComboBox::activated, this, [this] { SourceChosen(); });
    connect(cboSDI12Address, &QComboBox::activated, this, [this] { SDI12AddressChosen(); });
    connect(cboSDI12Address, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(edtCustomCommand, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });
    auto* edtUnits = findChild<QLineEdit*>(QStringLiteral("edtUnits"));
    connect(edtUnits, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QLabel* label : FUnitsLabels)
            label->setText(text);
    });
    connect(btnScalingWizard, &QPushButton::clicked, this,
            [this] { RunScalingWizard(kLoggerTypeK4FX, edtMultiplier, edtOffset); });
}

void TfrCfgTamrixK4FX::Initialise()
{
    TfrFixedEditor::Initialise();
    if (!FSession || !FBinder)
        return;
    // The SDI-12 Devices node shows the first device's page.
    FPages->SetGroup(kPageSDI12, kPageFirstDevice);
    const auto shown = FPages->OnPageShown;
    FPages->OnPageShown = [this, shown](int id) {
        if (shown)
            shown(id);
        PageShown(id);
    };
    const auto changed = FBinder->OnChanged;
    FBinder->OnChanged = [this, changed](const QString& name) {
        if (changed)
            changed(name);
        if (name == QLatin1String("spnSampleRate") || name == QLatin1String("spnNormalLogRate") ||
            name == QLatin1String("spnAlarmLogRate") || name == QLatin1String("cboSensorProcessMode"))
            SetRatesEdited(true);
        if (name == QLatin1String("cboSDI12Address") && FBinder->State(name, kAddressRefused).toBool()) {
            FBinder->DropState(name, kAddressRefused);
            FBinder->SetUntouched(name);
        }
    };
    FSession->SaveReport = [this](const QString& fileName) {
        return SaveReport(fileName, fileName.right(3).toUpper() == QLatin1String("PDF"));
    };
    FSession->SendMaskFor = [this](const QByteArray& profileImage, const QByteArray& working) {
        return K4FX::SendSections(LoggerProfile->Connection.Type, LoggerProfile->Connection.BaudRate, profileImage,
                                  working);
    };
    // Only restored: the layout kept is the last one another editor's alarm grid of this name stored.
    StoreRestoreGridLayout(sgdAlarmConfigTableView, false);
}

void TfrCfgTamrixK4FX::PageShown(int id)
{
    if (!FBinder)
        return;
    const bool loading = FLoading;
    FLoading = true;
    if (id == kPageSDI12 || (id >= kPageFirstDevice && id < kPageFirstDevice + K4FX::kSDI12DeviceCount)) {
        const int device = id == kPageSDI12 ? 0 : id - kPageFirstDevice;
        (void)FBinder->SetRecordInstance(QStringLiteral("SDI12Device"), device);
        ShowSDI12Defaults();
    }
    // (A multiplier of 0 on the sensor shown reads 1.0, held.)
    if (id == kPageSensors || (id >= kPageFirstSensor && id < kPageFirstSensor + K4FX::kSensorCount)) {
        SetRatesEdited(false);
        FillDeviceList();
    }
    if (id == kPageAlarms)
        ReformatAlarmLevels();
    FLoading = loading;
    UpdateVisibility();
}

void TfrCfgTamrixK4FX::PrepareBinder(TImageBinder& binder)
{
    // A device keeps a measure command: a change of the device stores the
    // "M" its page shows for an empty one. Its "[Undefined]" is a label for
    // no name, never stored: the name is only what the user typed. A
    // write-back that leaves the rest of the device's record as it stands
    // (an empty name typed over the "[Undefined]" shown for it, or that
    // label typed back over an empty name) is no change of the device, and
    // stores no "M" either.
    const auto sameName = [](const TFieldAt& at, const QByteArray& image, const QByteArray& working) {
        if (at.Name != QLatin1String("edtSDI12SensorName"))
            return false;
        const TFieldValue now = ReadField(image, *at.Field, at.Offset);
        const TFieldValue was = ReadField(working, *at.Field, at.Offset);
        const auto* nowText = std::get_if<QString>(&now);
        const auto* wasText = std::get_if<QString>(&was);
        return nowText && wasText && EmptyIfPlaceholder(*wasText).isEmpty() &&
               (nowText->isEmpty() || *nowText == QLatin1String("[Undefined]"));
    };
    const auto shownDefault = [this, sameName](const char* name, const QString& shown) {
        return [this, name, shown, sameName](const QByteArray& image) -> std::optional<TFieldValue> {
            const int device = FBinder ? FBinder->RecordInstance(QStringLiteral("SDI12Device")) : 0;
            const QString path = QStringLiteral("SDI12Device%1/%2").arg(device + 1).arg(QLatin1String(name));
            const TFieldValue stored = ReadField(image, kK4FXLayout, path);
            const auto* text = std::get_if<QString>(&stored);
            if (!text || !EmptyIfPlaceholder(*text).isEmpty() || !FBinder)
                return std::nullopt;
            const QString record = QStringLiteral("SDI12Device%1/").arg(device + 1);
            const QByteArray& working = FBinder->Working();
            const bool changed =
                working.size() != image.size() ||
                std::ranges::any_of(FlattenFields(kK4FXLayout), [&](const TFieldAt& at) {
                    const qsizetype width = qsizetype(FieldWidth(*at.Field));
                    return at.Path.startsWith(record) && at.Path != path &&
                           QByteArrayView(image).sliced(qsizetype(at.Offset), width) !=
                               QByteArrayView(working).sliced(qsizetype(at.Offset), width) &&
                           !sameName(at, image, working);
                });
            if (!changed)
                return std::nullopt;
            return TFieldValue(shown);
        };
    };
    binder.SetDependentRule(QStringLiteral("edtMeasureCommand"), shownDefault("edtMeasureCommand", QStringLiteral("M")));
    // A pulse input has no calibration offset: choosing one stores 0; a
    // pulse sensor that is only looked at keeps what its record holds.
    binder.SetDependentRule(QStringLiteral("edtCalibOffset"), [this](const QByteArray& image) {
        std::optional<TFieldValue> zero;
        const TFieldValue source = FBinder ? FBinder->StoredIn(image, QStringLiteral("cboSensorSource")) : TFieldValue();
        if (const auto* code = std::get_if<qint64>(&source); code && IsPulse(int(*code)))
            zero = TFieldValue(0.0);
        return zero;
    });
    // A never set up device's address 0 reads as disabled (held); a change
    // of the device's page stores the -1 with it, a pick the address picked.
    const auto device = [this] { return FBinder ? FBinder->RecordInstance(QStringLiteral("SDI12Device")) : -1; };
    binder.ShownCode = [this, device](const QString& name, qint64 code) {
        std::optional<qint64> shown;
        if (name == QLatin1String("cboSDI12Address") && code == 0 && ShownSDI12Address(device()) < 0)
            shown = qint64(-1);
        return shown;
    };
    // A sensor that reads a device the list does not offer (one that is
    // off) holds it, named as the tree names it ("2: Disabled").
    binder.HeldListText = [this](const QString& name, qint64 code) {
        if (name != QLatin1String("cboSDI12Device") || !FSession || code < 0 || code >= K4FX::kSDI12DeviceCount)
            return QString();
        return DeviceListCaption(int(code), quint16(ShownSDI12Address(int(code))),
                                 K4FX::SDI12DeviceName(FSession->WorkingCopy(), int(code)));
    };
    // A sensor given the SDI-12 source reads the first device set up, not a
    // device that is off; a device that is on, or the one the logger holds
    // for this sensor while the logger holds it off too, stays. A device the
    // user switched off is never read again: with no device set up the page
    // check refuses the source (CheckMore).
    binder.SetDependentRule(QStringLiteral("cboSDI12Device"), [this](const QByteArray& image) {
        std::optional<TFieldValue> on;
        const int k = FBinder ? FBinder->RecordInstance(QStringLiteral("Sensor")) : -1;
        if (k < 0 || K4FX::SensorSource(image, k) != K4FX::kSourceSDI12)
            return on;
        const int named = K4FX::SensorDevice(image, k);
        if (named >= 0 && named < K4FX::kSDI12DeviceCount && ShownSDI12Address(named) >= 0)
            return on;
        const QByteArray& loaded = FBinder->Loaded();
        if (loaded.size() == image.size() && K4FX::SensorSource(loaded, k) == K4FX::kSourceSDI12 &&
            K4FX::SensorDevice(loaded, k) == named && !SDI12OnAsLoaded(named))
            return on;
        if (const std::optional<int> first = FirstSDI12DeviceOn())
            on = TFieldValue(qint64(*first));
        return on;
    });
    binder.SetDependentRule(QStringLiteral("cboSDI12Address"), [this, device](const QByteArray& image) {
        std::optional<TFieldValue> disabled;
        const int d = device();
        if (SDI12NeverSetUp() && !SDI12Picked(d) && K4FX::SDI12Address(image, d) == 0)
            disabled = TFieldValue(qint64(-1));
        return disabled;
    });
}

int TfrCfgTamrixK4FX::ShownSDI12Address(int device) const
{
    if (!FSession)
        return -1;
    const int stored = K4FX::SDI12Address(FSession->WorkingCopy(), device).value_or(-1);
    return stored == 0 && SDI12NeverSetUp() && !SDI12Picked(device) ? -1 : stored;
}

void TfrCfgTamrixK4FX::TakeBackShownSDI12Defaults()
{
    // A device's page shows an empty name as "[Undefined]" and an empty
    // measure command as "M". A record that differs from the logger's only
    // there shows as the logger's, and is no change of the device: it keeps
    // the logger's bytes. That is a label typed over a field the logger
    // holds empty, or a field the logger holds as its label emptied and set
    // back to it (its control shows the label again, though the empty text
    // typed before left nothing to write); an emptied field still shown
    // empty is the user's change.
    if (!FSession || !FBinder)
        return;
    QByteArray& image = FSession->WorkingCopy();
    const QByteArray& loaded = FBinder->Loaded();
    if (loaded.size() != image.size())
        return;
    const int onShow = FBinder->RecordInstance(QStringLiteral("SDI12Device"));
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d) {
        const qsizetype from = K4FX::kSDI12DeviceRecords + qsizetype(d) * K4FX::kSDI12DeviceRecordSize;
        const qsizetype width = K4FX::kSDI12DeviceRecordSize;
        if (image.mid(from, width) == loaded.mid(from, width))
            continue;
        QByteArray asLoaded = image;
        LoadedShownSDI12Defaults(kK4FXLayout, asLoaded, loaded, from, width,
                                 [this, deviceOnShow = d == onShow](const QString& name, const QString& held,
                                                                    const QString& now, QLatin1String shown) {
                                     const QString a = EmptyIfPlaceholder(held);
                                     const QString b = EmptyIfPlaceholder(now);
                                     if (a.isEmpty())
                                         return b.isEmpty() || b == shown;
                                     // The label the page filled for the emptied field is
                                     // no take-back: only the label typed again is.
                                     const auto* edit = findChild<QLineEdit*>(name);
                                     return a == shown && b.isEmpty() && deviceOnShow && edit && edit->text() == shown &&
                                            edit->property(kTypedSinceFill).toBool();
                                 });
        if (asLoaded.mid(from, width) == loaded.mid(from, width))
            image.replace(from, width, loaded.mid(from, width));
    }
}

void TfrCfgTamrixK4FX::StoreUnsetSDI12DevicesOff()
{
    TakeBackShownSDI12Defaults();
    // On a logger loaded with no SDI-12 device set up (four addresses 0,
    // each shown as disabled) a change of a device stores the others off
    // too: what the pages showed as disabled is then what the logger and
    // the profile hold after a send, and no device reads as set up at
    // address 0 when the editor opens again. An address the user picked
    // (also a 0) stays. A change taken back (every device record as loaded,
    // an address shown as disabled read as the 0 it showed, a name or a
    // measure command the page shows for an empty one, "[Undefined]" or
    // "M", as that empty one) leaves the records as loaded: nothing of
    // SDI-12 is a change then.
    if (!FSession || !FBinder || !SDI12NeverSetUp())
        return;
    QByteArray& image = FSession->WorkingCopy();
    const QByteArray& loaded = FBinder->Loaded();
    if (loaded.size() != image.size())
        return;
    QByteArray asLoaded = image;
    bool setUp = false;
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d) {
        const int address = K4FX::SDI12Address(image, d).value_or(-1);
        if (address < 0)
            (void)K4FX::SetSDI12Address(asLoaded, d, 0);
        else if (address > 0 || SDI12Picked(d))
            setUp = true;
    }
    const qsizetype from = K4FX::kSDI12DeviceRecords;
    const qsizetype width = qsizetype(K4FX::kSDI12DeviceCount) * K4FX::kSDI12DeviceRecordSize;
    LoadedShownSDI12Defaults(Layout(), asLoaded, loaded, from, width);
    if (!setUp && asLoaded.mid(from, width) == loaded.mid(from, width)) {
        TakeBackSDI12Devices(*FBinder, *cboSDI12Address, image, from, width, K4FX::kSDI12DeviceCount);
        return;
    }
    // Zeros of another image than the logger's (a loaded file's) are no
    // take-back of the logger's devices, nor a change of the user's: they
    // stay until a device is set up.
    if (!setUp && !SDI12NeverSetUpAsLoaded())
        return;
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d)
        if (K4FX::SDI12Address(image, d) == 0 && !SDI12Picked(d))
            (void)K4FX::SetSDI12Address(image, d, -1);
}

void TfrCfgTamrixK4FX::SetRatesEdited(bool edited)
{
    if (FBinder)
        FBinder->SetState(spnSampleRate->objectName(), kRatesEdited, edited);
}

bool TfrCfgTamrixK4FX::SDI12NeverSetUp() const
{
    // The logger's four zeros say nothing of devices the working copy took
    // from another image that has one set up (a loaded file, the logger
    // read again after a cut send): that image's zeros are devices at
    // address 0.
    return (SDI12NeverSetUpAsLoaded() && !SDI12SetUpElsewhere()) || SDI12UnsetInWorkingCopy();
}

bool TfrCfgTamrixK4FX::SDI12SetUpElsewhere() const
{
    if (!FSession)
        return false;
    if (FBinder && FBinder->State(cboSDI12Address->objectName(), kSetUpElsewhere).toBool())
        return true;
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d)
        if (!SDI12Picked(d) && K4FX::SDI12Address(FSession->WorkingCopy(), d).value_or(-1) > 0)
            return true;
    return false;
}

bool TfrCfgTamrixK4FX::SDI12NeverSetUpAsLoaded() const
{
    return FBinder && K4FX::SDI12NeverSetUp(FBinder->Loaded());
}

bool TfrCfgTamrixK4FX::SDI12UnsetInWorkingCopy() const
{
    // The working copy's devices may stem from another image than the one
    // the logger now holds: a file of a never set up logger loaded, then a
    // send cut and the logger read again. Its zeros still read as disabled
    // (a send of them leaves every device off) until the user picks one.
    // Zeros the logger holds, set up, on each of those devices are its own
    // devices at address 0 (the others given an address by the user): what
    // the logger now holds decides, as on a Retrieve of it.
    if (!FSession || !FBinder)
        return false;
    const QByteArray& working = FSession->WorkingCopy();
    bool unpicked = false;
    bool loggers = true;
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d) {
        if (SDI12Picked(d))
            continue;
        if (K4FX::SDI12Address(working, d).value_or(-1) != 0)
            return false;
        unpicked = true;
        loggers = loggers && SDI12OnAsLoaded(d) && K4FX::SDI12Address(FBinder->Loaded(), d) == 0;
    }
    return !unpicked || !loggers;
}

bool TfrCfgTamrixK4FX::TakenBackHolds(const QByteArray& image, const QByteArray& taken) const
{
    // A sensor's device taken back with its SDI-12 source is the logger's
    // only while the logger holds that device as it now stands: one the
    // user switched off is never read again.
    for (int k = 0; k < K4FX::kSensorCount; ++k) {
        const int device = K4FX::SensorDevice(taken, k);
        if (K4FX::SensorSource(taken, k) == K4FX::kSourceSDI12 && device != K4FX::SensorDevice(image, k) &&
            device >= 0 && device < K4FX::kSDI12DeviceCount && ShownSDI12Address(device) < 0 && SDI12OnAsLoaded(device))
            return false;
    }
    return true;
}

bool TfrCfgTamrixK4FX::SDI12OnAsLoaded(int device) const
{
    if (!FBinder || device < 0 || device >= K4FX::kSDI12DeviceCount)
        return false;
    const int address = K4FX::SDI12Address(FBinder->Loaded(), device).value_or(-1);
    return address > 0 || (address == 0 && !SDI12NeverSetUpAsLoaded());
}

bool TfrCfgTamrixK4FX::SDI12SharedAsLoaded(int device, int other, int code) const
{
    return SDI12OnAsLoaded(device) && SDI12OnAsLoaded(other) &&
           K4FX::SDI12Address(FBinder->Loaded(), device).value_or(-1) == code &&
           K4FX::SDI12Address(FBinder->Loaded(), other).value_or(-1) == code;
}

std::optional<int> TfrCfgTamrixK4FX::FirstSDI12DeviceOn() const
{
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d)
        if (ShownSDI12Address(d) >= 0)
            return d;
    return std::nullopt;
}

bool TfrCfgTamrixK4FX::CheckMore(const QByteArray& image)
{
    // A sensor newly given the SDI-12 source while no device is set up
    // would read a device that is off: refused, naming the source, until a
    // device is set up or another source is chosen. A sensor the working
    // copy already has on that device keeps it (its list shows it held),
    // and one the logger holds so, on a device it holds off, is set back,
    // not refused; a device the user switched off is no such one.
    const int k = FBinder->RecordInstance(QStringLiteral("Sensor"));
    if (k < 0 || K4FX::SensorSource(image, k) != K4FX::kSourceSDI12 || FirstSDI12DeviceOn())
        return true;
    const QByteArray& working = FSession->WorkingCopy();
    const int named = K4FX::SensorDevice(image, k);
    for (const QByteArray* in : {&working, &FBinder->Loaded()})
        if (in->size() == image.size() && K4FX::SensorSource(*in, k) == K4FX::kSourceSDI12 &&
            K4FX::SensorDevice(*in, k) == named && (in == &working || !SDI12OnAsLoaded(named)))
            return true;
    ShowErrorAt(cboSensorSource, K4FX::NoSDI12DeviceText());
    return false;
}

bool TfrCfgTamrixK4FX::ShowsChangeMore()
{
    if (!FSession || !FBinder || !SDI12NeverSetUp())
        return false;
    const QByteArray& working = FSession->WorkingCopy();
    bool picked = false;
    bool leftAtZero = false;
    for (int d = 0; d < K4FX::kSDI12DeviceCount; ++d) {
        if (SDI12Picked(d))
            picked = true;
        else if (K4FX::SDI12Address(working, d) == 0)
            leftAtZero = true;
    }
    return picked && leftAtZero;
}

bool TfrCfgTamrixK4FX::SDI12Picked(int device) const
{
    return FBinder && FBinder->State(cboSDI12Address->objectName(), QString::number(device)).toBool();
}

void TfrCfgTamrixK4FX::WriteBackMore()
{
    StoreUnsetSDI12DevicesOff();
}

void TfrCfgTamrixK4FX::AfterFollowBack()
{
    // A device's name or command taken back brings its "[Undefined]" and "M"
    // back only now: the devices are judged again as they stand.
    StoreUnsetSDI12DevicesOff();
}

bool TfrCfgTamrixK4FX::StorePendingMore()
{
    StoreUnsetSDI12DevicesOff();
    return TfrFixedEditor::StorePendingMore();
}

void TfrCfgTamrixK4FX::ReformatAlarmLevels()
{
    const QByteArray& working = FSession->WorkingCopy();
    for (int n = 0; n < K4FX::kAlarmCount; ++n) {
        if (K4FX::AlarmSource(working, n).value_or(0) <= 0)
            continue; // rows without a source keep their texts
        for (const char* field : {"AlarmTrigger", "AlarmReset"}) {
            const QString name = QLatin1String(field) + QString::number(n + 1);
            auto* edit = findChild<QLineEdit*>(name);
            // The regional or the C decimal sign, never a group separator
            // ("1.500" under German settings is 1.5, not 1500).
            const std::optional<double> value = edit ? NumberFromUserText(edit->text(), Locale()) : std::nullopt;
            // A text that is no number, or a number no single holds, stays
            // for the next write-back to refuse.
            const std::optional<float> single = value ? SingleFromDouble(*value) : std::nullopt;
            if (!single)
                continue;
            edit->setText(ExactFloatText(*single, Locale()));
            FBinder->SetUntouched(name);
        }
    }
}

void TfrCfgTamrixK4FX::AfterFill()
{
    // A logger whose four SDI-12 addresses are all 0 has no device set up:
    // each device reads as disabled, its list holds the stored 0 as
    // "Disabled", and only a device the user changes takes -1 (or the
    // address picked); the image keeps the logger's zeros until then.
    if (SDI12NeverSetUp())
        FBinder->Refill(QStringLiteral("cboSDI12Address"));
    ShowSDI12Defaults();
    FillDeviceList();
}

void TfrCfgTamrixK4FX::FillDeviceList()
{
    const QByteArray& working = FSession->WorkingCopy();
    const bool loading = FLoading;
    FLoading = true;
    cboSDI12Device->clear();
    for (int k = 0; k < K4FX::kSDI12DeviceCount; ++k)
        if (ShownSDI12Address(k) >= 0)
            cboSDI12Device->addItem(FromWindows1252(K4FX::SDI12DeviceName(working, k)), QVariant::fromValue(qint64(k)));
    // A sensor on a device that is off keeps it, held, until the user picks one.
    FBinder->Refill(cboSDI12Device->objectName());
    FLoading = loading;
}

void TfrCfgTamrixK4FX::ShowSDI12Defaults()
{
    // A device without a name shows as an undefined, disabled one, and an
    // empty measure command as the standard "M". These are shown only: the
    // record takes them when the user changes them.
    auto* name = findChild<QLineEdit*>(QStringLiteral("edtSDI12SensorName"));
    auto* measure = findChild<QLineEdit*>(QStringLiteral("edtMeasureCommand"));
    auto* custom = findChild<QLineEdit*>(QStringLiteral("edtCustomCommand"));
    if (!name || !measure || !custom)
        return;
    const bool loading = FLoading;
    FLoading = true;
    for (QLineEdit* edit : {name, measure, custom})
        edit->setText(EmptyIfPlaceholder(edit->text()));
    // A device without a name keeps its address: it may be one the logger reads.
    if (name->text().isEmpty())
        name->setText(QStringLiteral("[Undefined]"));
    if (measure->text().isEmpty())
        measure->setText(QStringLiteral("M"));
    for (const char* field : {"edtSDI12SensorName", "edtMeasureCommand", "edtCustomCommand", "cboSDI12Address"})
        FBinder->SetUntouched(QLatin1String(field));
    for (QLineEdit* edit : {name, measure})
        edit->setProperty(kTypedSinceFill, false);
    FLoading = loading;
}

void TfrCfgTamrixK4FX::RefreshListTexts()
{
    const QByteArray& working = FSession->WorkingCopy();
    for (int k = 0; k < K4FX::kSDI12DeviceCount; ++k) {
        const int address = ShownSDI12Address(k);
        const QByteArray name = K4FX::SDI12DeviceName(working, k);
        FPages->SetCaption(kPageFirstDevice + k, DeviceListCaption(k, quint16(address), name));
        const int item = cboSDI12Device->findData(QVariant::fromValue(qint64(k)));
        if (item >= 0)
            cboSDI12Device->setItemText(item, IsHeldEntry(cboSDI12Device, item)
                                                  ? DeviceListCaption(k, quint16(address), name)
                                                  : FromWindows1252(name));
    }
    // The device on show names the sensors that read it, as the working copy has them.
    const int device = FBinder ? FBinder->RecordInstance(QStringLiteral("SDI12Device")) : -1;
    QStringList readers;
    for (int k = 0; device >= 0 && k < K4FX::kSensorCount; ++k)
        if (K4FX::SensorSource(working, k) == K4FX::kSourceSDI12 && K4FX::SensorDevice(working, k) == device)
            readers << SensorNameCaption(k, K4FX::kSourceSDI12, FromWindows1252(K4FX::SensorName(working, k)));
    const bool off = IsHeld(cboSDI12Address) ? ShownSDI12Address(device) < 0
                                             : cboSDI12Address->currentData().toLongLong() < 0;
    lblSDI12ReadBy->setText(SensorsReadingDeviceText(readers, off));
    for (QComboBox* box : FAlarmSensors) {
        box->setItemText(0, QStringLiteral("None"));
        // A sensor that is off is named as the tree names it ("3: Disabled").
        for (int k = 0; k < K4FX::kSensorCount; ++k)
            box->setItemText(k + 1, K4FX::SensorSource(working, k) == 0
                                        ? SensorNameCaption(k, 0, QString())
                                        : QStringLiteral("%1: %2").arg(k + 1).arg(
                                              FromWindows1252(K4FX::SensorName(working, k))));
    }
}

void TfrCfgTamrixK4FX::UpdateVisibility()
{
    const int scan = int(FieldInt(cbxScanMode, -1));
    for (QWidget* control : FScanRateControls)
        control->setVisible(scan == kScanTimed);
    for (QWidget* control : FSpeedControls)
        control->setVisible(scan == kScanTelemetered);
    const int dioMode = int(FieldInt(cbxDIOMode, -1));
    gbxDIOSchedule->setEnabled(dioMode == 1 || dioMode == 2);
    cbxDIOPolarity->setEnabled(dioMode > 0);
    spnCommsAddress->setReadOnly(FieldOn(chkAddressFromSerNum));

    const int source = int(FieldInt(cboSensorSource, -1));
    const bool pulse = IsPulse(source);
    const bool frequency = IsFrequency(source);
    for (QWidget* control : {static_cast<QWidget*>(lblOffset), static_cast<QWidget*>(edtOffset),
                             static_cast<QWidget*>(lblCalibOffset), static_cast<QWidget*>(edtCalibOffset)})
        control->setEnabled(!pulse && !frequency);
    lblCounterLimit->setEnabled(pulse);
    edtCounterLimit->setEnabled(pulse);
    gbxDeltaLogging->setVisible(!pulse && !frequency);
    for (QWidget* control : FSDI12SensorControls)
        control->setVisible(source == K4FX::kSourceSDI12);
    btnScalingWizard->setVisible(source == 1 || source == 2);

    // The device's custom command as the binder has it; a placeholder is
    // no command, as the page shows it.
    const bool custom = !EmptyIfPlaceholder(FBinder ? FieldText(edtCustomCommand->objectName())
                                                    : edtCustomCommand->text()).isEmpty();
    for (QWidget* control : FCustomTimingControls)
        control->setVisible(custom);
    if (FSession)
        RefreshListTexts();
}

QStringList TfrCfgTamrixK4FX::SensorUsers(const QByteArray& image, int sensor) const
{
    QStringList users;
    for (int j = 0; j < K4FX::kAlarmCount; ++j)
        if (K4FX::AlarmSource(image, j).value_or(0) == sensor + 1)
            users << QStringLiteral("alarm %1").arg(j + 1);
    return users;
}

void TfrCfgTamrixK4FX::SourceChosen()
{
    // A multiplier of 0 becomes 1.0, and a pulse input, which has no
    // calibration offset, stores 0 in it: the binder's rules of the
    // dependent fields, at the page check below; the source taken back
    // takes both back.
    UpdateVisibility();
    if (FSession)
        (void)ValidateGeneral();
}

void TfrCfgTamrixK4FX::SDI12AddressChosen()
{
    if (!FSession || !FBinder)
        return;
    const int code = int(FieldInt(cboSDI12Address, -1));
    const int device = FBinder->RecordInstance(QStringLiteral("SDI12Device"));
    const QByteArray& working = FSession->WorkingCopy();
    // A never set up logger's other devices hold 0 as disabled: no holder.
    // Two devices the logger holds at one address are no pick of the
    // user's: the address picked back is taken.
    std::optional<int> holder;
    for (int k = 0; code >= 0 && !holder && k < K4FX::kSDI12DeviceCount; ++k)
        if (k != device && ShownSDI12Address(k) == code && !SDI12SharedAsLoaded(device, k, code))
            holder = k;
    if (holder) {
        // Refused: the list shows what the device stores again (never a
        // fallback such as "Disabled", which the next page change would
        // store), and the pick is no change.
        const QString text = K4FX::DuplicateAddressText(working, code, *holder);
        const bool loading = FLoading;
        FLoading = true;
        FBinder->Refill(cboSDI12Address->objectName());
        FLoading = loading;
        FBinder->SetState(cboSDI12Address->objectName(), kAddressRefused, true);
        ShowErrorAt(cboSDI12Address, text);
    } else if (code >= 0 || ShownSDI12Address(device) < 0 ||
               SwitchOffDeviceReaders(cboSDI12Address, device, K4FX::kSourceSDI12)) {
        NoteSDI12AddressPick(*FBinder, *cboSDI12Address, device);
        // The list's change was judged before the pick was noted.
        if (!FSession->Modified() && ShowsChangeMore())
            FSession->SetModified();
    }
}

bool TfrCfgTamrixK4FX::CheckAcross()
{
    if (!CheckEndAfterStart(dtpDIOStart, dtpDIOEnd, Cfgstr::InvalidDIOEndTime))
        return false;
    switch (EditedRatesCheck()) {
    case K4FX::TSampleRateCheck::TooHigh:
        ShowErrorAt(spnSampleRate, Tr(Cfgstr::SampleRateTooHigh));
        return false;
    case K4FX::TSampleRateCheck::NotFactor:
        ShowErrorAt(spnSampleRate, Tr(Cfgstr::SampleRateNotFactor));
        return false;
    case K4FX::TSampleRateCheck::Ok:
        break;
    }
    return true;
}

K4FX::TSampleRateCheck TfrCfgTamrixK4FX::EditedRatesCheck() const
{
    if (!FBinder || !FBinder->State(spnSampleRate->objectName(), kRatesEdited).toBool())
        return K4FX::TSampleRateCheck::Ok;
    // The rates as the binder holds them: a held rate is the stored one,
    // never its marker.
    return K4FX::CheckSampleRate(int(FieldInt(spnSampleRate)), int(FieldInt(spnNormalLogRate)),
                                 int(FieldInt(spnAlarmLogRate)), int(FieldInt(cboSensorProcessMode, -1)));
}

bool TfrCfgTamrixK4FX::ShowsRefusedEntry() const
{
    // Rates set back to ones the logger holds that the rule refuses.
    return EditedRatesCheck() != K4FX::TSampleRateCheck::Ok;
}

QString TfrCfgTamrixK4FX::FieldMessage(const QString& name) const
{
    const auto alarm = [&](const char* prefix, const TText& text) -> QString {
        if (!name.startsWith(QLatin1String(prefix)))
            return QString();
        return Tr(text) + name.mid(int(qstrlen(prefix))) + Tr(Cfgstr::ValidNumber);
    };
    if (QString text = alarm("AlarmTrigger", Cfgstr::InvalidAlarmTrigger); !text.isEmpty())
        return text;
    if (QString text = alarm("AlarmReset", Cfgstr::InvalidAlarmReset); !text.isEmpty())
        return text;
    return TfrFixedEditor::FieldMessage(name);
}

bool TfrCfgTamrixK4FX::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    return ComputeSerialCommsAddress(chkAddressFromSerNum, spnAddressOffset, image, apply);
}

TReportSave TfrCfgTamrixK4FX::SaveReport(const QString& fileName, bool pdf)
{
    K4FX::TReportInputs inputs;
    inputs.Image = FSession->WorkingCopy();
    inputs.SecurityString = SecurityStringValue();
    inputs.CommsAddress = int(FieldInt(spnCommsAddress, -1));
    // A list's text is that of the value the binder holds (what the user
    // set, else what the image holds), never what a list happens to show.
    inputs.ListText = [this](const QString& list) { return FBinder ? FBinder->ListText(list) : QString(); };
    inputs.Settings = ReportSettingsOf(Locale(), nullptr);
    // The devices as the pages show them (a logger without a device set up
    // reads every one as disabled until the user sets one up).
    inputs.DeviceDisabled = [this](int device) { return ShownSDI12Address(device) < 0; };
    const TReport report = K4FX::BuildReport(inputs);
    const TReportWriteResult result =
        K4FX::WriteReport(report, fileName, pdf ? K4FX::TReportFormat::Pdf : K4FX::TReportFormat::Rtf,
                          &Prompter());
    if (result.Failed())
        Prompter().ShowError(QStringLiteral("Unable to write the configuration report %1.\n%2")
                                 .arg(QDir::toNativeSeparators(fileName), result.Detail));
    return ReportSaveOf(result);
}

void TfrCfgTamrixK4FX::LoggerTook(const QByteArray& held)
{
    // A file with a device set up at address 0 (the others off), sent over
    // a logger never set up and cut before its devices went: the logger's
    // zeros are no mark of the file's devices, which stay as the file set
    // them up until the user changes them (or a reset takes another image).
    // Once the logger holds the working copy's devices (a Send that carried
    // them) its zeros are the working copy's as well: they read as on an
    // editor newly opened on the logger, never set up.
    const bool setUpBefore = FBinder && !K4FX::SDI12NeverSetUp(FBinder->Loaded());
    const qsizetype from = K4FX::kSDI12DeviceRecords;
    const qsizetype width = qsizetype(K4FX::kSDI12DeviceCount) * K4FX::kSDI12DeviceRecordSize;
    const bool tookDevices =
        FSession && held.size() >= from + width && FSession->WorkingCopy().mid(from, width) == held.mid(from, width);
    TfrFixedEditor::LoggerTook(held);
    if (!FBinder)
        return;
    if (tookDevices)
        FBinder->DropState(cboSDI12Address->objectName(), kSetUpElsewhere);
    else if (setUpBefore && K4FX::SDI12NeverSetUp(held))
        FBinder->SetState(cboSDI12Address->objectName(), kSetUpElsewhere, true);
}

void TfrCfgTamrixK4FX::AfterAction(int tag, bool done)
{
    if (done && tag == kActionResetDevice)
        ClearDataPointers();
}
