#include "TfrCfgTamrixK9FX.h"
#include "FormBuddies.h"

#include "ComboBoxIds.h"
#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "FixedEditorKit.h"
#include "FormatText.h"
#include "ImageCodec.h"
#include "K9FXImage.h"
#include "K9FXReport.h"
#include "K9FXRules.h"
#include "K9FXSendMask.h"
#include "K9PageKit.h"
#include "KeptFormRows.h"
#include "LookupTable.h"
#include "ModelPlans.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "Registry.h"
#include "HeldValues.h"
#include "TImageBinder.h"
#include "TK9FXAlarmGrid.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TLookupTableGrid.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"
#include "SaveFileCommit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

#include <utility>

using namespace FixedKit;

namespace {

using namespace K9Kit;

constexpr TK9Model kModel = TK9Model::FX;

// The K9FX's own pages besides those both models have.
enum TK9FXPage : int {
    kPageSDI12 = 5,
    kPageAlarms = 7,
    kPageLookupTables = 12,
    kPageSampler = 13,
    kPageFirstSDI12Device = 300,
};

constexpr int kSensorCount = kK9Sensors;
constexpr int kSensorFirst = 2600;
constexpr int kSensorRecordSize = 200;
constexpr int kSensorNameAt = 8;
constexpr int kSensorNameSize = 20;
constexpr int kSensorSourceAt = 0;
constexpr int kSensorDeviceAt = 2;
constexpr int kUserMessages = 20;
constexpr int kAlarmCount = 40;
constexpr int kAlarmFirst = 6600;
constexpr int kAlarmRecordSize = 20;
constexpr int kSDI12Devices = 10;
constexpr int kSDI12First = 2000;
constexpr int kSDI12RecordSize = 60;
constexpr int kSDI12AddressAt = 16;
constexpr int kSDI12NameAt = 40;
constexpr int kSDI12NameSize = 20;
constexpr int kSDI12Disabled = -1;
constexpr int kSourceAnalogueLast = 4;
constexpr int kSourcePulseFirst = 5;
constexpr int kSourcePulseLast = 12;
constexpr int kSourceFrequency1 = 13;
constexpr int kSourceFrequency2 = 14;
constexpr int kSourceSDI12 = 19;
constexpr int kSourceDerived = 26;
constexpr int kProcessModeEvent = 2;
constexpr int kLinearisationPolynomial = 1;
constexpr int kConnectionIP = 0;
constexpr int kIPModeTCP = 0;
constexpr int kIPModeUDP = 1;
constexpr int kIPModeFTP = 2;
constexpr int kModuleNoModem1 = 1;
constexpr int kModuleFTPFirst = 5;
constexpr int kModuleFTPLast = 6;
constexpr int kModuleNoModem7 = 7;
constexpr int kDIODisabled = 0;
constexpr int kDIOSchedule = 1;
constexpr int kDIOSchedulePlus = 2;
constexpr int kDIORemote = 4;
constexpr int kSamplerFlag = 0x0008;
constexpr int kLoggerTypeK9FXCode = 13;
constexpr int kKeepAliveMs = 20000;
const QString kSamplerOpenFilter = QStringLiteral("K9FX Sampler (*.tamrixK9FXsmp)");
const QString kSamplerSaveFilter = QStringLiteral("TamrixK9FX Sampler (*.tamrixK9FXsmp)");
// The destination an empty GDSP number stands for.
const QString kGDSPDefault = QStringLiteral("310000202");
const QString kNoAddress = QStringLiteral("0.0.0.0");
const QString kUndefinedDevice = QStringLiteral("[Undefined]");
const QString kDefaultMeasureCommand = QStringLiteral("M");
// The working copy's devices are those of an image with SDI-12 set up (a
// loaded file) while the logger holds none set up (a send of it cut).
const QString kSetUpElsewhere = QStringLiteral("setUpElsewhere");
const QString kFolderValue = QStringLiteral("ConfigManualDirectory");

qint16 SDI12Address(const QByteArray& image, int device)
{
    const int at = kSDI12First + kSDI12RecordSize * device + kSDI12AddressAt;
    return at + 2 <= image.size() ? qFromLittleEndian<qint16>(image.constData() + at) : qint16(kSDI12Disabled);
}

QString SDI12Name(const QByteArray& image, int device)
{
    return ReadText(image, quint32(kSDI12First + kSDI12RecordSize * device + kSDI12NameAt), kSDI12NameSize);
}

QString SensorName(const QByteArray& image, int sensor)
{
    return ReadText(image, quint32(kSensorFirst + kSensorRecordSize * sensor + kSensorNameAt), kSensorNameSize);
}

qint16 SensorSource(const QByteArray& image, int sensor)
{
    const int at = kSensorFirst + kSensorRecordSize * sensor + kSensorSourceAt;
    return at + 2 <= image.size() ? qFromLittleEndian<qint16>(image.constData() + at) : qint16(0);
}

// The SDI-12 device a sensor names (read while its source is SDI-12).
qint16 SensorDevice(const QByteArray& image, int sensor)
{
    const int at = kSensorFirst + kSensorRecordSize * sensor + kSensorDeviceAt;
    return at + 2 <= image.size() ? qFromLittleEndian<qint16>(image.constData() + at) : qint16(0);
}

// The signed 16-bit number at offset of image (0 outside it).
int Int16At(const QByteArray& image, int offset)
{
    return int(qint16(quint16(ReadUnsigned(image, quint32(offset), 2).value_or(0))));
}

// A base address as the modem page shows it: without blanks, "0.0.0.0" for none.
void ShowBaseAddress(QLineEdit* host)
{
    const QString text = StripSpaces(host->text());
    host->setText(text.isEmpty() ? kNoAddress : text);
}

// A derivation source's entry: the sensor's number from 1 and its name.
QString DerivationText(const QByteArray& image, int sensor)
{
    return QStringLiteral("%1: %2").arg(sensor + 1).arg(SensorName(image, sensor));
}

} // namespace

TfrCfgTamrixK9FX::TfrCfgTamrixK9FX(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kTamrixK9FXEditorModel, kK9FXLayout, kSensorCount, kActionSaveAsDefault, true, true})
{
    BuildPages();
    GiveHints(K9Kit::TK9Model::FX, *this);
    GiveFormLabelsBuddies(this);
    OpenFirstChildOnClick({{kPageIO, kPageDIO}, {kPageSDI12, kPageFirstSDI12Device}, {kPageSensors, kPageFirstSensor}});
    FKeepAlive = new QTimer(this);
    FKeepAlive->setInterval(kKeepAliveMs);
    connect(FKeepAlive, &QTimer::timeout, this, [this] { KeepAliveTick(); });
}

TfrCfgTamrixK9FX::~TfrCfgTamrixK9FX() = default;

void TfrCfgTamrixK9FX::BuildPages()
{
    using namespace K9Kit;
    const std::vector<TFieldAt> fields = FlattenFields(kK9FXLayout);
    QFormLayout* form = nullptr;

    QWidget* general = FieldPage(kModel, "tbsGeneral", fields,
                                 {"edtSiteName", "spnPINCode", "edtUTCOffset", "cboDateFormat", "spnUserTimeout",
                                  "cboLanguage", "spnDayTotalStartHour", "cboYearTotalStartMonth",
                                  "cbxLogServiceEvents", "cbxEnableLCDAutoScroll"},
                                 &form);
    form->addRow(ShownFor(kModel, QStringLiteral("edtSecurityString")).Caption, edtSecurityString);
    AddUnitLabel(general->findChild<QWidget*>(QStringLiteral("edtUTCOffset")),
                 Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours"));
    QWidget* power = FieldPage(kModel, "tbsPower", fields,
                               {"cbxPowerMode", "cbxPowerSource", "dtpPowerStart", "dtpPowerEnd", "spnPowerDuration",
                                "spnPowerOnInterval", "spnPowerOffInterval", "spnPowerAlarmInterval"});

    QWidget* addressing = FieldPage(kModel, "tbsCommsAddressing", fields,
                                    {"chkAddressFromSerNum", "spnAddressOffset", "spnBaseAddress", "spnGatewayOffset",
                                     "chkDualBaseMode", "cbxInterPortGateway", "spnGatewayRange",
                                     "cbxRS232OnlyGateway"},
                                    &form);
    form->insertRow(0, QStringLiteral("Comms Address:"), spnCommsAddress);
    QWidget* modem = FieldPage(kModel, "tbsCommsModem", fields,
                               QStringList{"cbxConnectionMode", "cbxIPMode", "edtAPN", "edtUsername", "edtPassword",
                                           "edtPrimaryHostName", "spnPrimaryPort", "chkPrimaryUseDNS",
                                           "edtSecondaryHostName", "spnSecondaryPort", "chkSecondaryUseDNS",
                                           "spnSIMPIN", "chkForceConnect", "chkInhibitAnnouncement",
                                           "spnTCPServerUpTime", "chkTCPServerModeOnly", "chkConnectOnStart",
                                           "cbxIridiumSyncRate", "edtGDSPSMSNo"}
                                   + Numbered("edtIPAccept%1", 1, 5),
                               &form);
    form->insertRow(0, UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN"}));
    // The two bases' rows stand under their headings, so that their alike
    // captions ("IP Address:") say which base they set.
    for (const auto& [field, heading, name] : {std::tuple{"edtPrimaryHostName", "Primary Base", "lblPrimaryBase"},
                                               std::tuple{"edtSecondaryHostName", "Secondary Base", "lblSecondaryBase"}}) {
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getWidgetPosition(modem->findChild<QWidget*>(QLatin1String(field)), &row, &role);
        if (row < 0)
            continue;
        auto* label = new QLabel(QLatin1String(heading));
        label->setObjectName(QLatin1String(name));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        form->insertRow(row, label);
    }
    (void)RowLabel(modem->findChild<QWidget*>(QStringLiteral("edtPrimaryHostName")), "lblPrimaryAddress");
    (void)RowLabel(modem->findChild<QWidget*>(QStringLiteral("edtSecondaryHostName")), "lblSecondaryAddress");
    (void)RowLabel(modem->findChild<QWidget*>(QStringLiteral("spnTCPServerUpTime")), "lblTCPServerUpTime");
    QWidget* schedule = FieldPage(kModel, "tbsCommsSchedule", fields,
                                  {"dtpCommsStart", "dtpCommsEnd", "spnCommsDuration", "spnCommsOnInterval",
                                   "spnCommsOffInterval", "spnCommsAlarmInterval"});
    QWidget* misc = FieldPage(kModel, "tbsCommsMisc", fields,
                              {"cbxRS232Speed", "spnRS232LeadInDelay", "cboCallInPort", "spnNumSamplesToReport",
                               "spnDataBlockFormat", "spnMaxVoiceCycles"});
    QWidget* modbus = FieldPage(kModel, "tbsModbus", fields,
                                {"cboModbusMode", "spnModbusAddress", "cboModbusParity", "spnModbusWriteTimeout",
                                 "spnModbusInvalidValue"});
    QWidget* ftp = FieldPage(kModel, "tbsCommsFTP", fields, NamesUnder(fields, QStringLiteral("FTP")));
    QTabWidget* comms = Tabs("pgcComms", {{addressing, Tr(Cfgstr::AddressingPre)},
                                          {modem, QStringLiteral("Modem")},
                                          {schedule, Tr(Cfgstr::SchedulePre)},
                                          {misc, QStringLiteral("Misc")},
                                          {modbus, QStringLiteral("Modbus")},
                                          {ftp, QStringLiteral("FTP")}});

    QTabWidget* dio = DigitalChannelTabs(kModel, fields, QStringLiteral("DIO"), QStringLiteral("DIO %1"));
    QWidget* aout =
        FieldPage(kModel, "tbsAOut", fields, {"cboAOutSource", "cboAOutMode", "edtAOutZero", "edtAOutSpan"});

    QFormLayout* sdi12Form = nullptr;
    QWidget* sdi12 = FieldPage(kModel, "tbsSDI12Config", fields,
                               {"edtSDI12SensorName", "cboSDI12Address", "edtMeasureCommand", "dtpMeasureStartTime",
                                "dtpMeasureInterval", "edtCustomCommand", "dtpCustomStartTime", "dtpCustomInterval"},
                               &sdi12Form);
    cboSDI12Address = sdi12->findChild<QComboBox*>(QStringLiteral("cboSDI12Address"));
    // A device's name or measure command the user types in is his, also
    // where it ends as the label the page filled for an empty field
    // ("[Undefined]", "M"): the label typed over an emptied field is
    // written, and gives the logger's bytes back where it holds that label.
    for (const char* name : {"edtSDI12SensorName", "edtMeasureCommand"}) {
        auto* edit = sdi12->findChild<QLineEdit*>(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, this, [this, name = QLatin1String(name)] {
            if (FBinder && !FLoading)
                FBinder->SetUntouched(name, false);
        });
    }
    // The sensors that read the device, and what switching it off leaves them.
    lblSDI12ReadBy = Named(new QLabel, "lblSDI12ReadBy");
    lblSDI12ReadBy->setWordWrap(true);
    sdi12Form->insertRow(2, lblSDI12ReadBy);

    QWidget* sensorGeneral =
        FieldPage(kModel, "tbsSensorGeneral", fields,
                  {"edtSensorName", "cboSensorSource", "cboSDI12Device", "cboSDI12Variable", "cboSensorProcessMode",
                   "edtUnits", "edtMultiplier", "edtOffset", "edtCalibOffset", "cboAnalogueInputRange",
                   "cboDisplayFormat", "rbtTable", "cboDerivationSourceSensor"},
                  &form);
    cboSDI12Device = sensorGeneral->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
    cboDerivationSourceSensor = sensorGeneral->findChild<QComboBox*>(QStringLiteral("cboDerivationSourceSensor"));
    auto* btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    // What uses the sensor (the base names it when the page is shown).
    auto* lblSensorUsedBy = Named(new QLabel, "lblSensorUsedBy");
    lblSensorUsedBy->setWordWrap(true);
    form->addRow(lblSensorUsedBy);
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({cboSDI12Device, sensorGeneral->findChild<QWidget*>(QStringLiteral("cboSDI12Variable")),
                 sensorGeneral->findChild<QWidget*>(QStringLiteral("cboAnalogueInputRange")),
                 sensorGeneral->findChild<QWidget*>(QStringLiteral("rbtTable")), cboDerivationSourceSensor,
                 btnScalingWizard});
    QWidget* sensorLogging =
        FieldPage(kModel, "tbsSensorLogging", fields,
                  {"spnNormalLogRate", "spnAlarmLogRate", "spnSampleRate", "spnWarmUpTime", "edtRejectLow",
                   "edtRejectHigh", "edtCounterLimit", "edtLogHysteresis", "cbxLogMin", "cbxLogMax", "cbxLogDev",
                   "cbxLogFlow", "cbxLogCheckCount", "cbxLogMinMaxTimes", "cbxVoiceEnable", "cbxSMSEnable",
                   "spnFirstDeltaLogHour", "spnDeltaLogRate"});
    KeepRowRoom({sensorLogging->findChild<QWidget*>(QStringLiteral("spnFirstDeltaLogHour")),
                 sensorLogging->findChild<QWidget*>(QStringLiteral("spnDeltaLogRate"))});
    QWidget* linearisation = FieldPage(kModel, "tbsSensorLinearisation", fields,
                                       QStringList{"cboLinearisation"} + Numbered("edtCoefficient%1", 0, 9));
    QTabWidget* sensor = Tabs("pgcSensor", {{sensorGeneral, Tr(Cfgstr::GeneralPre)},
                                            {sensorLogging, QStringLiteral("Logging")},
                                            {linearisation, QStringLiteral("Linearisation")}});

    FAlarms = new TK9FXAlarmGrid([this]() -> TPrompter& { return Prompter(); });
    FAlarms->OnEdited = [this] { Changed(); };
    FAlarms->Binder = [this] { return FBinder.get(); };
    auto* alarms = Named(new QWidget, "tbsAlarmConfig");
    (new QVBoxLayout(alarms))->addWidget(FAlarms);

    QWidget* camera = FieldPage(kModel, "tbsCamera", fields,
                                {"cbxCameraResolution", "dtpCameraStart", "dtpCameraEnd", "spnCameraDuration",
                                 "spnCameraOnInterval", "spnCameraOffInterval", "spnCameraAlarmInterval",
                                 "chkCameraAlarmsEnaSchedule", "chkCameraUseAlarms", "chkCameraDIO4Control"});
    QWidget* sms = FieldPage(kModel, "tbsSMSNumbers", fields, Numbered("edtSMS%1", 1, 10));
    QWidget* userConfig = FieldPage(kModel, "tbsUserConfig", fields, Numbered("spnUserCfg%1", 1, 20));
    // User messages 1-10 on the left half, 11-20 on the right.
    auto* userMessages = Named(new QWidget, "tbsUserMessages");
    auto* userMessageRows = new QVBoxLayout(userMessages);
    auto* userMessageHalves = new QHBoxLayout;
    userMessageRows->addLayout(userMessageHalves, 1);
    userMessageHalves->addWidget(FieldPage(kModel, "pnlUserMsgLeft", fields, Numbered("edtUserMsg%1", 1, 10)), 1);
    userMessageHalves->addWidget(FieldPage(kModel, "pnlUserMsgRight", fields, Numbered("edtUserMsg%1", 11, 20)), 1);
    // The alarms that send a message by SMS, and what an empty one leaves them.
    lblUserMsgUsedBy = Named(new QLabel, "lblUserMsgUsedBy");
    lblUserMsgUsedBy->setWordWrap(true);
    userMessageRows->addWidget(lblUserMsgUsedBy);
    for (const QString& name : Numbered("edtUserMsg%1", 1, kUserMessages))
        connect(userMessages->findChild<QLineEdit*>(name), &QLineEdit::textChanged, this, [this] { ShowMessageUsers(); });

    auto* lookup = Named(new QTabWidget, "pgcLookupTable");
    const TLookupTableGrid::TModel lookupModel{QStringLiteral("TamrixK9FX"), kK9FXLookupMaxRows, Locale(), true};
    FTable1 = new TLookupTableGrid({"sgdLookupTable1", "sgdLookupTable1TableView", "", QStringLiteral(" (1)")},
                                   lookupModel, [this]() -> TPrompter& { return Prompter(); });
    FTable2 = new TLookupTableGrid({"sgdLookupTable2", "sgdLookupTable2TableView", "2", QStringLiteral(" (2)")},
                                   lookupModel, [this]() -> TPrompter& { return Prompter(); });
    for (const auto& [grid, name, caption] : {std::tuple{FTable1, "tbsLookupTable1", "Table 1"},
                                              std::tuple{FTable2, "tbsLookupTable2", "Table 2"}}) {
        auto* sheet = Named(new QWidget, name);
        (new QVBoxLayout(sheet))->addWidget(grid);
        lookup->addTab(sheet, QLatin1String(caption));
    }
    for (TLookupTableGrid* grid : {FTable1, FTable2}) {
        grid->OnEdited = [this, grid] {
            // Set back to the rows shown for bytes the table held (as first
            // shown, as the logger holds it, as last written): those bytes
            // again.
            const int offset = grid == FTable1 ? kK9FXLookupTable1Offset : kK9FXLookupTable2Offset;
            if (FBinder && FSession) {
                const QByteArray& loaded = FBinder->Loaded();
                NoteLookupTableEdited(
                    FBinder.get(), *grid,
                    loaded.size() == FSession->WorkingCopy().size()
                        ? std::optional<QByteArray>(loaded.mid(offset, kK9FXLookupTableSize))
                        : std::nullopt,
                    LookupTableBytes(offset));
            }
            Changed();
        };
        grid->DefaultFolder = [this] { return FSession ? FSession->ProfileStartFolder() : QString(); };
    }
    auto* lookupPage = Named(new QWidget, "tbsLookupTables");
    (new QVBoxLayout(lookupPage))->addWidget(lookup);

    // The sampler block has its own table and binder.
    const std::vector<TFieldAt> samplerFields = FlattenFields(kK9FXSamplerLayout);
    QStringList samplerNames;
    QStringList setPoints;
    for (const TFieldAt& f : samplerFields)
        (f.Name.startsWith(QLatin1String("edtSP")) ? setPoints : samplerNames) << f.Name;
    FSamplerPage = FieldPage(kModel, "tbsSampler", samplerFields, samplerNames, &form);
    // The 24 set-points stand in four columns of six, each beside its label,
    // so that the page is no taller than the others and fits the window.
    auto* setPointPanel = Named(new QWidget, "pnlSetPoints");
    auto* setPointGrid = new QGridLayout(setPointPanel);
    setPointGrid->setContentsMargins(0, 0, 0, 0);
    constexpr int kSetPointRows = 6;
    for (int i = 0; i < setPoints.size(); ++i) {
        const auto field = std::find_if(samplerFields.begin(), samplerFields.end(),
                                        [&](const TFieldAt& f) { return f.Name == setPoints.at(i); });
        QWidget* control = FieldControl(*field->Field, setPoints.at(i));
        auto* label = new QLabel(ShownFor(kModel, setPoints.at(i)).Caption);
        label->setBuddy(control);
        setPointGrid->addWidget(label, i % kSetPointRows, 2 * (i / kSetPointRows));
        setPointGrid->addWidget(control, i % kSetPointRows, 2 * (i / kSetPointRows) + 1);
    }
    form->addRow(setPointPanel);
    auto* btnSampleNow = Named(new QPushButton(QStringLiteral("Sample Now")), "btnSampleNow");
    form->addRow(btnSampleNow);
    connect(btnSampleNow, &QPushButton::clicked, this, [this] { SampleNow(); });

    for (QWidget* p : {general, power, static_cast<QWidget*>(comms), static_cast<QWidget*>(dio), aout, sdi12,
                       static_cast<QWidget*>(sensor), alarms, camera, sms, userConfig, userMessages, lookupPage,
                       FSamplerPage})
        pgcConfig->addWidget(p);

    connect(findChild<QSpinBox*>(QStringLiteral("spnNormalLogRate")), &QSpinBox::valueChanged, this,
            [this] { UpdateVisibility(); });
    for (const char* name : {"cboSensorSource", "cboSensorProcessMode", "cboLinearisation", "cbxConnectionMode", "cbxIPMode",
                             "cboSDI12Address", "cbxDIO1Mode",
                             "cbxDIO2Mode", "cbxDIO3Mode", "cbxDIO4Mode"})
        connect(findChild<QComboBox*>(QLatin1String(name)), &QComboBox::currentIndexChanged, this,
                [this] { UpdateVisibility(); });
    auto* cboSensorSource = findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    // A source chosen, or a minimum or maximum logged or not, is stored at
    // once with the page, and with it what it sets (the dependent fields:
    // a multiplier of 0 becomes 1.0, a pulse source's offsets 0).
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        if (FSession && !FLoading)
            (void)ValidateGeneral();
    });
    for (const char* name : {"cbxLogMin", "cbxLogMax"})
        connect(findChild<QCheckBox*>(QLatin1String(name)), &QCheckBox::clicked, this, [this] {
            if (FSession && !FLoading)
                (void)ValidateGeneral();
        });
    // A sample rate that does not suit the log rates is worth a warning, never a refusal.
    for (const char* name : {"spnNormalLogRate", "spnAlarmLogRate", "spnSampleRate"})
        connect(findChild<QSpinBox*>(QLatin1String(name)), &QSpinBox::editingFinished, this, [this] {
            // The rates as the binder holds them: a held rate is the stored one.
            const auto value = [this](const char* spin) {
                return int(FieldInt(findChild<QSpinBox*>(QLatin1String(spin))));
            };
            switch (SampleRateWarning(value("spnNormalLogRate"), value("spnAlarmLogRate"), value("spnSampleRate"))) {
            case TSampleRateWarning::TooHigh:
                Prompter().ShowMessageBox(Tr(Cfgstr::SampleRateTooHigh), TDialogType::Warning, TButton::Ok);
                break;
            case TSampleRateWarning::NotFactor:
                Prompter().ShowMessageBox(Tr(Cfgstr::SampleRateNotFactor), TDialogType::Warning, TButton::Ok);
                break;
            case TSampleRateWarning::None:
                break;
            }
        });
    for (const char* name : {"cbxLogMin", "cbxLogMax", "chkAddressFromSerNum", "chkPrimaryUseDNS", "chkSecondaryUseDNS"})
        connect(findChild<QCheckBox*>(QLatin1String(name)), &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(findChild<QLineEdit*>(QStringLiteral("edtCustomCommand")), &QLineEdit::textChanged, this,
            [this] { UpdateVisibility(); });
    connect(btnScalingWizard, &QPushButton::clicked, this, [this] {
        RunScalingWizard(kLoggerTypeK9FXCode, findChild<QLineEdit*>(QStringLiteral("edtMultiplier")),
                         findChild<QLineEdit*>(QStringLiteral("edtOffset")));
    });
}

bool TfrCfgTamrixK9FX::SamplerProfile() const
{
    return LoggerProfile && LoggerProfile->Type == kLoggerTypeK9FXCode && (LoggerProfile->LogFlags & kSamplerFlag) != 0
           && LoggerProfile->SamplerBlock;
}

void TfrCfgTamrixK9FX::Initialise()
{
    if (!LoggerProfile)
        return;
    if (SamplerProfile() && FSampler.isEmpty())
        FSampler = ProfileSampler();
    // The tree is built afresh: the sensor and device captions follow the image.
    FPages->Clear();
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), pgcConfig->widget(0));
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), pgcConfig->widget(1));
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), pgcConfig->widget(2));
    FPages->AddPage(kPageIO, Tr(Cfgstr::IOPre), pgcConfig->widget(3));
    FPages->AddPage(kPageDIO, Tr(Cfgstr::DigitalIOPre), pgcConfig->widget(3), kPageIO);
    FPages->AddPage(kPageAOut, Tr(Cfgstr::AnaloguePre), pgcConfig->widget(4), kPageIO);
    FPages->AddPage(kPageSDI12, Tr(Cfgstr::SDI12Pre), pgcConfig->widget(5));
    for (int d = 0; d < kSDI12Devices; ++d)
        FPages->AddPage(kPageFirstSDI12Device + d, QString(), pgcConfig->widget(5), kPageSDI12);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), pgcConfig->widget(6));
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), pgcConfig->widget(6), kPageSensors);
    FPages->AddPage(kPageAlarms, Tr(Cfgstr::AlarmsPre), pgcConfig->widget(7));
    FPages->AddPage(kPageCamera, Tr(Cfgstr::CameraPre), pgcConfig->widget(8));
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), pgcConfig->widget(9));
    FPages->AddPage(kPageUserConfig, Tr(Cfgstr::UserConfigPre), pgcConfig->widget(10));
    FPages->AddPage(kPageUserMessages, Tr(Cfgstr::UserMsgPre), pgcConfig->widget(11));
    FPages->AddPage(kPageLookupTables, Tr(Cfgstr::LookupTablePre), pgcConfig->widget(12));
    if (SamplerProfile())
        FPages->AddPage(kPageSampler, Tr(Cfgstr::SamplerPre), FSamplerPage);

    TfrFixedEditor::Initialise();
    if (!FSession)
        return;
    FSession->SendMaskFor = [this](const QByteArray& profileImage, const QByteArray& working) {
        const bool sampler = SamplerProfile();
        const quint32 mask = K9FXSendMask({profileImage, working,
                                           sampler ? QByteArrayView(*LoggerProfile->SamplerBlock) : QByteArrayView(),
                                           sampler ? QByteArrayView(FSampler) : QByteArrayView(),
                                           LoggerProfile->Connection.Type, LoggerProfile->Connection.BaudRate});
        // A sampler block a cut send left unknown goes again, also when the
        // editor's copy is the profile's once more: the logger may hold
        // the values that went.
        if (sampler && FSession->SideBlockUnconfirmed(int(TPlanSource::SamplerBlock)))
            return mask | kK9FXSamplerSection;
        return mask;
    };
    // A name ending in RTF or PDF (any case) asks for the configuration report.
    FSession->SaveReport = [this](const QString& fileName) { return WriteConfigurationReport(fileName); };
    // A configuration file takes the sampler file with it; a report none.
    FSession->ConfigFileSaved = [this] {
        if (SamplerProfile())
            SaveSamplerFile();
    };
    // An address the user picks is the device's own, also a 0.
    const auto changed = FBinder->OnChanged;
    FBinder->OnChanged = [this, changed](const QString& name) {
        if (changed)
            changed(name);
        const int device = FBinder->RecordInstance(QStringLiteral("SDI12Device"));
        if (name == QLatin1String("cboSDI12Address") &&
            (ShownSDI12Address(device) < 0 || SwitchOffDeviceReaders(cboSDI12Address, device, kSourceSDI12))) {
            NoteSDI12AddressPick(*FBinder, *cboSDI12Address, device);
            // The list's change may be judged before the pick is noted.
            if (FSession && !FSession->Modified() && SDI12PickSetsUpDevices())
                FSession->SetModified();
        }
    };
    const auto shown = FPages->OnPageShown;
    FPages->OnPageShown = [this, shown](int id) {
        if (shown)
            shown(id);
        if (!FBinder)
            return;
        if (id == kPageSensors || (id >= kPageFirstSensor && id < kPageFirstSensor + kSensorCount)) {
            FillIdLists();
            UpdateVisibility();
        }
        if (id == kPageUserMessages)
            ShowMessageUsers();
        // The grid shows what the working copy holds now (a rule or a
        // page elsewhere may have written an alarm since it was filled).
        if (id == kPageAlarms && FSession)
            FAlarms->Fill(&FSession->WorkingCopy());
        if (id >= kPageFirstSDI12Device && id < kPageFirstSDI12Device + kSDI12Devices) {
            const bool loading = FLoading;
            FLoading = true;
            (void)FBinder->SetRecordInstance(QStringLiteral("SDI12Device"), id - kPageFirstSDI12Device);
            ShowDeviceDefaults();
            FLoading = loading;
            UpdateVisibility();
        }
    };
    FKeepAlive->start();
}

QStringList TfrCfgTamrixK9FX::SensorUsers(const QByteArray& image, int sensor) const
{
    // The alarms (sensor from 1 at 6600 + 20 j + 12), the derived sensors
    // (their source sensor from 0 at record offset 130) and the analogue
    // output (sensor from 1 at 432).
    QStringList users;
    for (int j = 0; j < kAlarmCount; ++j)
        if (Int16At(image, kAlarmFirst + kAlarmRecordSize * j + 12) == sensor + 1)
            users << QStringLiteral("alarm %1").arg(j + 1);
    for (int k = 0; k < kSensorCount; ++k)
        if (k != sensor && SensorSource(image, k) == kSourceDerived &&
            Int16At(image, kSensorFirst + kSensorRecordSize * k + 130) == sensor)
            users << QStringLiteral("sensor %1 (derived)").arg(SensorNameCaption(k, kSourceDerived, SensorName(image, k)));
    if (Int16At(image, 432) == sensor + 1)
        users << QStringLiteral("the analogue output");
    return users;
}

QList<int> TfrCfgTamrixK9FX::DerivedReaders(const QByteArray& image, int sensor) const
{
    QList<int> readers;
    for (int k = 0; k < kSensorCount; ++k)
        if (k != sensor && SensorSource(image, k) == kSourceDerived &&
            Int16At(image, kSensorFirst + kSensorRecordSize * k + 130) == sensor)
            readers << k;
    return readers;
}

void TfrCfgTamrixK9FX::ShowMessageUsers()
{
    // Alarm j sends message n (from 1; 0 none, at 6600 + 20 j + 18) by SMS
    // while bit 1 of its actions (at + 14) is set. The logger keeps the
    // number whatever the message holds: an empty one is told, not cleared.
    QStringList lines;
    for (int n = 1; FSession && n <= kUserMessages; ++n) {
        const QByteArray& image = FSession->WorkingCopy();
        QStringList alarms;
        for (int j = 0; j < kAlarmCount; ++j)
            if (Int16At(image, kAlarmFirst + kAlarmRecordSize * j + 18) == n &&
                (Int16At(image, kAlarmFirst + kAlarmRecordSize * j + 14) & 0x2) != 0)
                alarms << QStringLiteral("alarm %1").arg(j + 1);
        if (alarms.isEmpty())
            continue;
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("edtUserMsg%1").arg(n));
        lines << (edit && edit->text().isEmpty()
                      ? QStringLiteral("Message %1 is empty, yet sent by SMS by %2: they send no text until it has "
                                       "one.")
                            .arg(n)
                            .arg(alarms.join(QStringLiteral(", ")))
                      : QStringLiteral("Message %1 is sent by SMS by %2.").arg(n).arg(alarms.join(QStringLiteral(", "))));
    }
    lblUserMsgUsedBy->setText(lines.join(u'\n'));
}

void TfrCfgTamrixK9FX::Clear()
{
    FKeepAlive->stop();
    FSamplerBinder.reset();
    FAlarms->Fill(nullptr);
    ClearItemsAndObjects(cboSDI12Device);
    ClearItemsAndObjects(cboDerivationSourceSensor);
    FSampler.fill('\0');
    FSampler.clear();
    TfrFixedEditor::Clear();
}

QString TfrCfgTamrixK9FX::EmptyShownAs(const QString& name) const
{
    if (name == QLatin1String("edtPrimaryHostName") || name == QLatin1String("edtSecondaryHostName"))
        return kNoAddress;
    if (name == QLatin1String("edtGDSPSMSNo"))
        return kGDSPDefault;
    if (name == QLatin1String("edtSDI12SensorName"))
        return kUndefinedDevice;
    if (name == QLatin1String("edtMeasureCommand"))
        return kDefaultMeasureCommand;
    return {};
}

void TfrCfgTamrixK9FX::AfterFill()
{
    QByteArray& image = FSession->WorkingCopy();
    // A logger whose ten SDI-12 addresses are all 0 has no device set up:
    // each device reads as disabled, its list holds the stored 0 as
    // "Disabled", and only a device the user changes takes -1 (or the
    // address picked); the image keeps the logger's zeros until then.
    if (SDI12NeverSetUp())
        FBinder->Refill(QStringLiteral("cboSDI12Address"));
    // The device nodes name what the image held when it was opened.
    for (int d = 0; d < kSDI12Devices; ++d)
        FPages->SetCaption(kPageFirstSDI12Device + d,
                           DeviceListCaption(d, quint16(ShownSDI12Address(d)),
                                             QByteArrayView(image).sliced(kSDI12First + kSDI12RecordSize * d
                                                                              + kSDI12NameAt,
                                                                          kSDI12NameSize)));
    FillIdLists();
    ShowDeviceDefaults();
    ShowCommsDefaults();
    // What the comms module offers: no modem for modules 1 and 7, FTP only
    // on modules 5 and 6 (and on a logger not yet identified).
    const int module = LoggerProfile->CalibrationBlock.size() > TLoggerProfile::kCommsModuleOffset
                           ? quint8(LoggerProfile->CalibrationBlock[TLoggerProfile::kCommsModuleOffset])
                           : 0;
    const bool ftpModule = module == kModuleFTPFirst || module == kModuleFTPLast;
    auto* ipMode = findChild<QComboBox*>(QStringLiteral("cbxIPMode"));
    const int ftpItem = ipMode->findData(qint64(kIPModeFTP));
    // A stored FTP mode keeps its entry on any module.
    if (!ftpModule && ftpItem >= 0 && FieldInt(ipMode, -1) != kIPModeFTP) {
        ipMode->removeItem(ftpItem);
    } else if (ftpModule && ftpItem < 0) {
        const std::optional<TFieldAt> field = FindField(kK9FXLayout, QStringLiteral("cbxIPMode"));
        if (field)
            ipMode->addItem(ChoiceText(kK9FXLayout, *field->Field, ChoiceIndex(*field->Field, kIPModeFTP)),
                            QVariant::fromValue(qint64(kIPModeFTP)));
    }
    auto* comms = findChild<QTabWidget*>(QStringLiteral("pgcComms"));
    const bool modem = module != kModuleNoModem1 && module != kModuleNoModem7;
    for (const char* page : {"tbsCommsModem", "tbsCommsSchedule"})
        comms->setTabVisible(comms->indexOf(comms->findChild<QWidget*>(QLatin1String(page))), modem);
    comms->setTabVisible(comms->indexOf(comms->findChild<QWidget*>(QStringLiteral("tbsCommsFTP"))),
                         ftpModule || LoggerProfile->SerialNo.isEmpty());
    FAlarms->Locale = Locale();
    FAlarms->Fill(&image);
    for (const auto& [grid, offset] : {std::pair{FTable1, kK9FXLookupTable1Offset},
                                       std::pair{FTable2, kK9FXLookupTable2Offset}}) {
        // A value no number typed gives shows held, and stays as stored.
        grid->SetRows(K9FXTableRows(QByteArrayView(image).sliced(offset, kK9FXLookupTableSize), Locale()));
    }
    if (SamplerProfile()) {
        if (!FSamplerBinder) {
            FSamplerBinder = std::make_unique<TImageBinder>(kK9FXSamplerLayout, FSamplerPage, FSampler, Locale(),
                                                            &Prompter());
            // A sampler change is a change like any other: it enables Send.
            FSamplerBinder->OnChanged = [this](const QString&) { Changed(); };
        }
        FillSampler();
    }
}

void TfrCfgTamrixK9FX::PrepareBinder(TImageBinder& binder)
{
    // The announcement follows the "permanent" connection (declared in the
    // table): each user change of the connection gives the announcement the
    // same state, and the user may set the announcement again afterwards.
    binder.FlagFollows(QStringLiteral("chkInhibitAnnouncement"), QStringLiteral("chkForceConnect"));
    // The rules read the binder (what the user set, else what the sensor
    // holds) or the image they are given, never a control: a held marker or
    // a shown default never reaches them.
    const auto inImage = [this](const QByteArray& image, const char* name) {
        const TFieldValue value = FBinder->StoredIn(image, QLatin1String(name));
        const auto* n = std::get_if<qint64>(&value);
        return n ? *n : qint64(-1);
    };
    const auto isPulse = [](qint64 source) { return source >= kSourcePulseFirst && source <= kSourcePulseLast; };
    // Only an event-logged pulse sensor that logs no routine values may
    // leave out the alarm log too.
    binder.SetSpinRange(QStringLiteral("spnAlarmLogRate"), [this, isPulse] {
        const auto value = [this](const char* name) { return FBinder->IntValue(QLatin1String(name), -1); };
        const bool eventOnly = isPulse(value("cboSensorSource")) && value("cboSensorProcessMode") == kProcessModeEvent
                               && value("spnNormalLogRate") == 0;
        return std::pair{eventOnly ? 0 : 1, 1440};
    });
    // A sensor given the SDI-12 source reads the first device set up unless
    // the one it names is on, or the logger holds it for it and holds it off
    // too (none: CheckMore); a device the user switched off is never read.
    binder.SetDependentRule(QStringLiteral("cboSDI12Device"), [this, inImage](const QByteArray& image) {
        std::optional<TFieldValue> on;
        const qint64 named = inImage(image, "cboSDI12Device");
        const int k = FBinder->RecordInstance(QStringLiteral("Sensor"));
        const QByteArray& loaded = FBinder->Loaded();
        const bool held = k >= 0 && loaded.size() == image.size() && SensorSource(loaded, k) == kSourceSDI12 &&
                          SensorDevice(loaded, k) == named && !SDI12OnAsLoaded(int(named));
        const bool live = named >= 0 && named < kSDI12Devices && ShownSDI12Address(int(named)) >= 0;
        const std::optional<int> first = FirstSDI12DeviceOn();
        if (inImage(image, "cboSensorSource") == kSourceSDI12 && !held && !live && first)
            on = TFieldValue(qint64(*first));
        return on;
    });
    // A sensor made derived whose stored source sensor is off derives from
    // the first sensor in use, another before itself: its list offers no
    // sensor that is off. Another source sensor in use, or one the logger
    // held while the source was not changed, stays.
    binder.SetDependentRule(QStringLiteral("cboDerivationSourceSensor"), [this, inImage](const QByteArray& image) {
        std::optional<TFieldValue> from;
        if (inImage(image, "cboSensorSource") != kSourceDerived)
            return from;
        const qint64 named = inImage(image, "cboDerivationSourceSensor");
        const int self = FBinder ? FBinder->RecordInstance(QStringLiteral("Sensor")) : -1;
        if (named >= 0 && named < kSensorCount && named != self && SensorSource(image, int(named)) != 0)
            return from;
        for (int k = 0; k < kSensorCount && !from; ++k)
            if (k != self && SensorSource(image, k) != 0)
                from = TFieldValue(qint64(k));
        if (!from && self >= 0)
            from = TFieldValue(qint64(self));
        return from;
    });
    // A pulse count has no offsets, linearisation or warm-up.
    for (const char* name : {"edtOffset", "edtCalibOffset", "cboLinearisation", "spnWarmUpTime"}) {
        const bool floating = QLatin1String(name).startsWith(QLatin1String("edt"));
        binder.SetDependentRule(QLatin1String(name), [inImage, isPulse, floating](const QByteArray& image) {
            std::optional<TFieldValue> zero;
            if (isPulse(inImage(image, "cboSensorSource")))
                zero = floating ? TFieldValue(0.0) : TFieldValue(qint64(0));
            return zero;
        });
    }
    binder.SetDependentRule(QStringLiteral("cbxLogMinMaxTimes"), [inImage](const QByteArray& image) {
        std::optional<TFieldValue> cleared;
        if (inImage(image, "cbxLogMin") == 0 && inImage(image, "cbxLogMax") == 0)
            cleared = TFieldValue(qint64(0));
        return cleared;
    });
    // A never set up device's address 0 reads as disabled (held), and a
    // change of the device's page stores the -1 with it; a pick stores the
    // address picked.
    binder.ShownCode = [this](const QString& name, qint64 code) {
        std::optional<qint64> shown;
        if (name == QLatin1String("cboSDI12Address") && code == 0
            && ShownSDI12Address(FBinder ? FBinder->RecordInstance(QStringLiteral("SDI12Device")) : 0) < 0)
            shown = qint64(kSDI12Disabled);
        return shown;
    };
    binder.SetDependentRule(QStringLiteral("cboSDI12Address"), [this](const QByteArray& image) {
        std::optional<TFieldValue> disabled;
        const int device = FBinder ? FBinder->RecordInstance(QStringLiteral("SDI12Device")) : -1;
        if (device >= 0 && !SDI12Picked(device) && SDI12NeverSetUp() && SDI12Address(image, device) == 0)
            disabled = TFieldValue(qint64(kSDI12Disabled));
        return disabled;
    });
    // A device the list does not offer names itself as the tree does
    // ("4: Disabled"); a display format code the list lacks shows the entry
    // it reads as, marked held.
    binder.HeldListText = [this](const QString& name, qint64 code) {
        if (!FSession)
            return QString();
        const QByteArray& image = FSession->WorkingCopy();
        if (name == QLatin1String("cboSDI12Device") && code >= 0 && code < kSDI12Devices)
            return DeviceListCaption(int(code), quint16(ShownSDI12Address(int(code))),
                                     QByteArrayView(image).sliced(kSDI12First + kSDI12RecordSize * int(code) + kSDI12NameAt,
                                                                  kSDI12NameSize));
        // A derived sensor's source sensor that is off, as the tree names it.
        if (name == QLatin1String("cboDerivationSourceSensor") && code >= 0 && code < kSensorCount)
            return SensorNameCaption(int(code), quint16(SensorSource(image, int(code))), SensorName(image, int(code)));
        if (name == QLatin1String("cboDisplayFormat")) {
            const auto* format = findChild<QComboBox*>(name);
            const int index = UnpackChannelCode(qint16(code));
            if (format && index < format->count())
                return format->itemText(index) + u' ' + HeldText(code);
        }
        return QString();
    };
}

int TfrCfgTamrixK9FX::ShownSDI12Address(int device) const
{
    if (!FSession)
        return kSDI12Disabled;
    const int stored = SDI12Address(FSession->WorkingCopy(), device);
    return stored == 0 && SDI12NeverSetUp() && !SDI12Picked(device) ? kSDI12Disabled : stored;
}

void TfrCfgTamrixK9FX::FillSampler()
{
    // The block shown is the one loaded: the binder keeps nothing of the last.
    FSamplerBinder->Reset();
    // The sampler's levels and set points show the single widened to
    // double with 15 significant digits: a stored 0.1 reads 0.100000001490116,
    // written out in full (the number keys type no exponent).
    QLocale plain = Locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const TFieldAt& f : FlattenFields(kK9FXSamplerLayout)) {
        auto* edit = qobject_cast<QLineEdit*>(FSamplerBinder->Control(f.Name));
        if (!edit || f.Field->Kind != TFieldKind::Float32 || f.Offset + 4 > quint32(FSampler.size()))
            continue;
        const float value = qFromLittleEndian<float>(FSampler.constData() + f.Offset);
        edit->setText(WithoutExponent(plain.toString(double(value), 'g', 15), plain));
        FSamplerBinder->SetUntouched(f.Name);
    }
}

void TfrCfgTamrixK9FX::FillIdLists()
{
    const QByteArray& image = FSession->WorkingCopy();
    const bool loading = FLoading;
    FLoading = true;
    ClearItemsAndObjects(cboSDI12Device);
    for (int d = 0; d < kSDI12Devices; ++d)
        if (ShownSDI12Address(d) >= 0)
            AddItemWithID(cboSDI12Device, SDI12Name(image, d), d);
    ClearItemsAndObjects(cboDerivationSourceSensor);
    for (int k = 0; k < kSensorCount; ++k)
        if (SensorSource(image, k) != 0)
            AddItemWithID(cboDerivationSourceSensor, DerivationText(image, k), k);
    // A stored number with no entry (a disabled device or sensor) is held:
    // the record stays as it is until the user picks an entry.
    FBinder->Refill(QStringLiteral("cboSDI12Device"));
    FBinder->Refill(QStringLiteral("cboDerivationSourceSensor"));
    FLoading = loading;
}

void TfrCfgTamrixK9FX::ShowDeviceDefaults()
{
    const bool loading = FLoading;
    FLoading = true;
    const auto edit = [this](const char* name) { return findChild<QLineEdit*>(QLatin1String(name)); };
    for (const char* name : {"edtSDI12SensorName", "edtMeasureCommand", "edtCustomCommand"})
        edit(name)->setText(EmptyIfPlaceholder(edit(name)->text()));
    // A device without a name keeps its address: it may be one the logger reads.
    if (edit("edtSDI12SensorName")->text().isEmpty())
        edit("edtSDI12SensorName")->setText(kUndefinedDevice);
    if (edit("edtMeasureCommand")->text().isEmpty())
        edit("edtMeasureCommand")->setText(kDefaultMeasureCommand);
    for (const char* name : {"edtSDI12SensorName", "edtMeasureCommand", "edtCustomCommand", "cboSDI12Address"})
        FBinder->SetUntouched(QLatin1String(name));
    FLoading = loading;
}

void TfrCfgTamrixK9FX::ShowCommsDefaults()
{
    const bool loading = FLoading;
    FLoading = true;
    for (const char* name : {"edtPrimaryHostName", "edtSecondaryHostName"}) {
        ShowBaseAddress(findChild<QLineEdit*>(QLatin1String(name)));
        FBinder->SetUntouched(QLatin1String(name));
    }
    auto* gdsp = findChild<QLineEdit*>(QStringLiteral("edtGDSPSMSNo"));
    if (gdsp->text().isEmpty()) {
        gdsp->setText(kGDSPDefault);
        FBinder->SetUntouched(QStringLiteral("edtGDSPSMSNo"));
    }
    FLoading = loading;
}

void TfrCfgTamrixK9FX::UpdateVisibility()
{
    using K9Kit::ShowRow;
    const auto control = [this](const QString& name) { return PageControl(name); };
    const auto code = [this](const char* name) {
        auto* box = PageControl<QComboBox>(QLatin1String(name));
        return box ? int(FieldInt(box, -1)) : 0;
    };

    // The sensor page follows the source: pulse inputs have no offsets,
    // linearisation or warm-up but a counter limit, frequency inputs keep
    // their linearisation, the rest have no counter limit.
    const int source = code("cboSensorSource");
    const bool pulse = source >= kSourcePulseFirst && source <= kSourcePulseLast;
    const bool frequency = source == kSourceFrequency1 || source == kSourceFrequency2;
    for (const char* name : {"edtOffset", "edtCalibOffset", "spnWarmUpTime"})
        control(QLatin1String(name))->setEnabled(!pulse && !frequency);
    control(QStringLiteral("cboLinearisation"))->setEnabled(!pulse);
    // Choosing a pulse source sets the offsets, linearisation and warm-up
    // to 0 (the binder's rules of these dependent fields); a pulse sensor
    // that is only looked at keeps what its record holds.
    control(QStringLiteral("edtCounterLimit"))->setEnabled(pulse);
    for (const char* name : {"spnFirstDeltaLogHour", "spnDeltaLogRate"})
        ShowRow(control(QLatin1String(name)), !pulse && !frequency);
    for (const char* name : {"cboSDI12Device", "cboSDI12Variable"})
        ShowRow(control(QLatin1String(name)), source == kSourceSDI12);
    const bool analogue = source >= 1 && source <= kSourceAnalogueLast;
    ShowRow(control(QStringLiteral("btnScalingWizard")), analogue);
    ShowRow(control(QStringLiteral("cboAnalogueInputRange")), analogue);
    for (const char* name : {"rbtTable", "cboDerivationSourceSensor"})
        ShowRow(control(QLatin1String(name)), source == kSourceDerived);
    // The alarm log rate's minimum follows the source, the process mode and
    // the normal log rate: the binder sets it, before it fills the value.
    if (FBinder)
        FBinder->ApplyRanges();
    // The times of the minimum and maximum count only with one of them;
    // clearing both clears them (the binder's rule of the dependent field).
    const bool minOrMax = FieldOn(PageControl<QCheckBox>(QStringLiteral("cbxLogMin")))
                          || FieldOn(PageControl<QCheckBox>(QStringLiteral("cbxLogMax")));
    PageControl<QCheckBox>(QStringLiteral("cbxLogMinMaxTimes"))->setEnabled(minOrMax);
    // The custom command's times count only when there is a custom command.
    // (as the binder has it; a placeholder is no command, as the page shows it)
    const bool custom =
        !EmptyIfPlaceholder(FBinder ? FieldText(QStringLiteral("edtCustomCommand"))
                                    : PageControl<QLineEdit>(QStringLiteral("edtCustomCommand"))->text())
             .isEmpty();
    for (const char* name : {"dtpCustomStartTime", "dtpCustomInterval"})
        ShowRow(control(QLatin1String(name)), custom);
    if (auto* tabs = PageControl<QTabWidget>(QStringLiteral("pgcSensor")))
        tabs->setTabVisible(2, code("cboLinearisation") == kLinearisationPolynomial);

    // The analogue output names its sources by sensor, as the tree does,
    // and shows all of them at once.
    if (auto* aoutSource = PageControl<QComboBox>(QStringLiteral("cboAOutSource")); aoutSource && FSession) {
        const QByteArray& image = FSession->WorkingCopy();
        for (int k = 0; k < kSensorCount; ++k) {
            const int item = aoutSource->findData(qint64(k + 1));
            // A sensor that is off is named as the tree names it ("3: Disabled").
            if (item >= 0)
                aoutSource->setItemText(
                    item, SensorSource(image, k) == 0
                              ? SensorNameCaption(k, 0, QString())
                              : QStringLiteral("%1: %2").arg(k + 1).arg(ReadText(
                                    image, quint32(kSensorFirst + kSensorRecordSize * k + kSensorNameAt), kSensorNameSize)));
        }
        aoutSource->setMaxVisibleItems(kSensorCount + 1);
    }

    // A renamed sensor is listed under its new name; the device node
    // follows what the device's page stored.
    if (FSession) {
        const QByteArray& image = FSession->WorkingCopy();
        for (int i = 0; i < cboDerivationSourceSensor->count(); ++i) {
            const int sensor = GetItemID(cboDerivationSourceSensor, i);
            // A held source sensor (one that is off) keeps its tree caption.
            cboDerivationSourceSensor->setItemText(
                i, IsHeldEntry(cboDerivationSourceSensor, i) && sensor >= 0 && sensor < kSensorCount
                       ? SensorNameCaption(sensor, quint16(SensorSource(image, sensor)), SensorName(image, sensor))
                       : DerivationText(image, sensor));
        }
        const int device = FPages->CurrentPageId() - kPageFirstSDI12Device;
        // The device on show names the sensors that read it, as the working copy has them.
        QStringList readers;
        for (int k = 0; device >= 0 && device < kSDI12Devices && k < kSensorCount; ++k)
            if (SensorSource(image, k) == kSourceSDI12 && SensorDevice(image, k) == device)
                readers << SensorNameCaption(k, kSourceSDI12, SensorName(image, k));
        const bool off = device >= 0 && device < kSDI12Devices &&
                         (IsHeld(cboSDI12Address) ? ShownSDI12Address(device) < 0
                                                  : cboSDI12Address->currentData().toLongLong() < 0);
        lblSDI12ReadBy->setText(SensorsReadingDeviceText(readers, off));
        if (device >= 0 && device < kSDI12Devices)
            FPages->SetCaption(FPages->CurrentPageId(),
                               DeviceListCaption(device, quint16(ShownSDI12Address(device)),
                                                 QByteArrayView(image).sliced(kSDI12First + kSDI12RecordSize * device
                                                                                  + kSDI12NameAt,
                                                                              kSDI12NameSize)));
    }
    for (const auto& [box, label] : {std::pair{"chkPrimaryUseDNS", "lblPrimaryAddress"},
                                     std::pair{"chkSecondaryUseDNS", "lblSecondaryAddress"}})
        if (auto* caption = PageControl<QLabel>(QLatin1String(label)))
            caption->setText(FieldOn(PageControl<QCheckBox>(QLatin1String(box))) ? QStringLiteral("DNS Address:")
                                                                                   : QStringLiteral("IP Address:"));
    if (auto* upTime = PageControl<QLabel>(QStringLiteral("lblTCPServerUpTime")))
        upTime->setText(Tr(Cfgstr::CommsModemTCPServerUpTimePre));

    // The modem's controls follow the connection and IP modes. Dual base
    // mode comes back with IP after SMS was chosen.
    const bool ip = code("cbxConnectionMode") == kConnectionIP;
    const bool tcp = code("cbxIPMode") == kIPModeTCP;
    const bool udp = code("cbxIPMode") == kIPModeUDP;
    ShowRow(control(QStringLiteral("cbxIPMode")), ip);
    ShowRow(control(QStringLiteral("chkTCPServerModeOnly")), ip && tcp);
    ShowRow(control(QStringLiteral("spnTCPServerUpTime")), ip && tcp);
    ShowRow(control(QStringLiteral("chkForceConnect")), ip && udp);
    ShowRow(control(QStringLiteral("chkDualBaseMode")), ip);
    ShowRow(control(QStringLiteral("chkInhibitAnnouncement")), ip);

    // A digital channel's polarity and schedule count only in the modes that use them.
    for (int n = 1; n <= 4; ++n) {
        const QByteArray mode = QStringLiteral("cbxDIO%1Mode").arg(n).toLatin1();
        const int m = code(mode.constData());
        const bool scheduled = m == kDIOSchedule || m == kDIOSchedulePlus || m == kDIORemote;
        control(QStringLiteral("cbxDIO%1Polarity").arg(n))->setEnabled(m != kDIODisabled);
        for (const char* part : {"dtpDIO%1Start", "dtpDIO%1End", "spnDIO%1Duration", "spnDIO%1OnInterval",
                                 "spnDIO%1OffInterval", "spnDIO%1AlarmInterval"})
            control(QString::fromLatin1(part).arg(n))->setEnabled(scheduled);
    }
    spnCommsAddress->setReadOnly(FieldOn(PageControl<QCheckBox>(QStringLiteral("chkAddressFromSerNum"))));
}

bool TfrCfgTamrixK9FX::CheckAcross()
{
    // A schedule that ends before it starts is refused; its end shows what
    // is stored again, a start typed stays.
    if (!K9Kit::CheckEndTimes(*this, [this](QTimeEdit* start, QTimeEdit* end, const TText& message) {
            return CheckEndAfterStart(start, end, message);
        }))
        return false;
    // A host name (DNS ticked) typed with a blank is refused, named: it
    // would be sent whole and shown without its blanks.
    const auto edit = [this](const char* name) { return NamedControl<QLineEdit*>(QLatin1String(name)); };
    const auto box = [this](const char* name) { return NamedControl<QCheckBox*>(QLatin1String(name)); };
    if (!CheckHostNamesTyped({{box("chkPrimaryUseDNS"), edit("edtPrimaryHostName")},
                              {box("chkSecondaryUseDNS"), edit("edtSecondaryHostName")}}))
        return false;
    // A base address loses its blanks; an empty one is refused and the
    // stored one stays (a DNS name is kept as typed).
    const struct {
        const char* Dns;
        const char* Host;
        const TText& Message;
    } bases[] = {{"chkPrimaryUseDNS", "edtPrimaryHostName", Cfgstr::InvalidPrimaryIP},
                 {"chkSecondaryUseDNS", "edtSecondaryHostName", Cfgstr::InvalidSecondaryIP}};
    for (const auto& b : bases) {
        auto* host = NamedControl<QLineEdit*>(QLatin1String(b.Host));
        if (!CheckBaseAddress(NamedControl<QCheckBox*>(QLatin1String(b.Dns)), host, b.Message)) {
            const bool loading = FLoading;
            FLoading = true;
            FBinder->Refill(QLatin1String(b.Host));
            ShowBaseAddress(host);
            FBinder->SetUntouched(QLatin1String(b.Host));
            FLoading = loading;
        }
    }
    // One SDI-12 address per device: a taken one is refused, and the list
    // shows what the device stores again (never "Disabled" in its place,
    // which would switch a working device off). Only the user's pick is
    // checked: an address the page shows as the device stores it, or one
    // the logger holds on two devices, stays as it is.
    const int device = FPages->CurrentPageId() - kPageFirstSDI12Device;
    if (cboSDI12Address && device >= 0 && device < kSDI12Devices && !IsHeld(cboSDI12Address) &&
        FBinder->Edited(cboSDI12Address->objectName())) {
        const int code = int(FieldInt(cboSDI12Address, -1));
        const QByteArray& image = FSession->WorkingCopy();
        for (int other = 0; code != kSDI12Disabled && other < kSDI12Devices; ++other) {
            if (other == device || ShownSDI12Address(other) != code || SDI12SharedAsLoaded(device, other, code))
                continue;
            const QString name = ReadText(image, quint32(kSDI12First + kSDI12RecordSize * other + kSDI12NameAt),
                                          kSDI12NameSize);
            const bool loading = FLoading;
            FLoading = true;
            FBinder->Refill(cboSDI12Address->objectName());
            FLoading = loading;
            ShowErrorAt(cboSDI12Address, DuplicateSDI12AddressText(code, other, name));
            return false;
        }
    }
    return true;
}

QString TfrCfgTamrixK9FX::FieldMessage(const QString& name) const
{
    if (const QString shared = K9Kit::FieldMessage(name); !shared.isEmpty())
        return shared;
    return TfrFixedEditor::FieldMessage(name);
}

bool TfrCfgTamrixK9FX::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    return ComputeSerialCommsAddress(NamedControl<QCheckBox*>(QStringLiteral("chkAddressFromSerNum")),
                                     NamedControl<QSpinBox*>(QStringLiteral("spnAddressOffset")), image, apply);
}

bool TfrCfgTamrixK9FX::HoldsUnwrittenMore() const
{
    return LookupTableEdited(FBinder.get(), *FTable1) || LookupTableEdited(FBinder.get(), *FTable2);
}

bool TfrCfgTamrixK9FX::SDI12PickSetsUpDevices() const
{
    if (!FSession || !FBinder || !SDI12NeverSetUp())
        return false;
    bool picked = false;
    bool leftAtZero = false;
    for (int d = 0; d < kSDI12Devices; ++d) {
        if (SDI12Picked(d))
            picked = true;
        else if (SDI12Address(FSession->WorkingCopy(), d) == 0)
            leftAtZero = true;
    }
    return picked && leftAtZero;
}

void TfrCfgTamrixK9FX::StoreUnsetSDI12DevicesOff()
{
    // On a logger loaded with no SDI-12 device set up (ten addresses 0,
    // each shown as disabled) a change of a device stores the others off
    // too: what the pages showed as disabled is then what the logger and
    // the profile hold after a send, and no device reads as set up at
    // address 0 when the editor opens again. An address the user picked
    // (also a 0) stays. A change taken back (every device record as loaded,
    // an address shown as disabled read as the 0 it showed) leaves the
    // records as loaded: nothing of SDI-12 is a change then.
    if (!FSession || !FBinder || !SDI12NeverSetUp())
        return;
    QByteArray& image = FSession->WorkingCopy();
    const QByteArray& loaded = FBinder->Loaded();
    if (loaded.size() != image.size())
        return;
    const auto addressAt = [](int d) { return quint32(kSDI12First + kSDI12RecordSize * d + kSDI12AddressAt); };
    QByteArray asLoaded = image;
    bool setUp = false;
    for (int d = 0; d < kSDI12Devices; ++d) {
        const int address = SDI12Address(image, d);
        if (address < 0)
            (void)WriteUnsigned(asLoaded, addressAt(d), 2, 0);
        else if (address > 0 || SDI12Picked(d))
            setUp = true;
    }
    const qsizetype width = qsizetype(kSDI12Devices) * kSDI12RecordSize;
    if (!setUp && asLoaded.mid(kSDI12First, width) == loaded.mid(kSDI12First, width)) {
        TakeBackSDI12Devices(*FBinder, *cboSDI12Address, image, kSDI12First, width, kSDI12Devices);
        return;
    }
    // Zeros of another image than the logger's (a loaded file's) are no
    // take-back of the logger's devices, nor a change of the user's: they
    // stay until a device is set up.
    if (!setUp && !SDI12NeverSetUpAsLoaded())
        return;
    for (int d = 0; d < kSDI12Devices; ++d)
        if (SDI12Address(image, d) == 0 && !SDI12Picked(d))
            (void)WriteUnsigned(image, addressAt(d), 2, quint16(qint16(kSDI12Disabled)));
}

bool TfrCfgTamrixK9FX::TakenBackHolds(const QByteArray& image, const QByteArray& taken) const
{
    // A sensor's device taken back with its SDI-12 source is the logger's
    // only while the logger holds that device as it now stands: one the
    // user switched off is never read again.
    for (int k = 0; k < kSensorCount; ++k) {
        const int device = SensorDevice(taken, k);
        if (SensorSource(taken, k) == kSourceSDI12 && device != SensorDevice(image, k) &&
            device >= 0 && device < kSDI12Devices && ShownSDI12Address(device) < 0 && SDI12OnAsLoaded(device))
            return false;
    }
    return true;
}

bool TfrCfgTamrixK9FX::SDI12OnAsLoaded(int device) const
{
    if (!FBinder || device < 0 || device >= kSDI12Devices ||
        FBinder->Loaded().size() < kSDI12First + kSDI12Devices * kSDI12RecordSize)
        return false;
    const int address = SDI12Address(FBinder->Loaded(), device);
    return address > 0 || (address == 0 && !SDI12NeverSetUpAsLoaded());
}

bool TfrCfgTamrixK9FX::SDI12SharedAsLoaded(int device, int other, int code) const
{
    return SDI12OnAsLoaded(device) && SDI12OnAsLoaded(other) && SDI12Address(FBinder->Loaded(), device) == code &&
           SDI12Address(FBinder->Loaded(), other) == code;
}

bool TfrCfgTamrixK9FX::SDI12NeverSetUp() const
{
    // The logger's ten zeros say nothing of devices the working copy took
    // from another image that has one set up (a loaded file, the logger
    // read again after a cut send): that image's zeros are devices at
    // address 0.
    return (SDI12NeverSetUpAsLoaded() && !SDI12SetUpElsewhere()) || SDI12UnsetInWorkingCopy();
}

bool TfrCfgTamrixK9FX::SDI12SetUpElsewhere() const
{
    if (!FSession || FSession->WorkingCopy().size() < kSDI12First + kSDI12Devices * kSDI12RecordSize)
        return false;
    if (FBinder && FBinder->State(cboSDI12Address->objectName(), kSetUpElsewhere).toBool())
        return true;
    for (int d = 0; d < kSDI12Devices; ++d)
        if (!SDI12Picked(d) && SDI12Address(FSession->WorkingCopy(), d) > 0)
            return true;
    return false;
}

bool TfrCfgTamrixK9FX::SDI12NeverSetUpAsLoaded() const
{
    if (!FBinder || FBinder->Loaded().size() < kSDI12First + kSDI12Devices * kSDI12RecordSize)
        return false;
    for (int d = 0; d < kSDI12Devices; ++d)
        if (SDI12Address(FBinder->Loaded(), d) != 0)
            return false;
    return true;
}

bool TfrCfgTamrixK9FX::SDI12UnsetInWorkingCopy() const
{
    // The working copy's devices may stem from another image than the one
    // the logger now holds: a file of a never set up logger loaded, then a
    // send cut and the logger read again. Its zeros still read as disabled
    // (a send of them leaves every device off) until the user picks one.
    // Zeros the logger holds, set up, on each of those devices are its own
    // devices at address 0 (the others given an address by the user): what
    // the logger now holds decides, as on a Retrieve of it.
    if (!FSession || !FBinder || FSession->WorkingCopy().size() < kSDI12First + kSDI12Devices * kSDI12RecordSize)
        return false;
    bool unpicked = false;
    bool loggers = true;
    for (int d = 0; d < kSDI12Devices; ++d) {
        if (SDI12Picked(d))
            continue;
        if (SDI12Address(FSession->WorkingCopy(), d) != 0)
            return false;
        unpicked = true;
        loggers = loggers && SDI12OnAsLoaded(d) && SDI12Address(FBinder->Loaded(), d) == 0;
    }
    return !unpicked || !loggers;
}

bool TfrCfgTamrixK9FX::SDI12Picked(int device) const
{
    return FBinder && FBinder->State(cboSDI12Address->objectName(), QString::number(device)).toBool();
}

bool TfrCfgTamrixK9FX::CheckMore(const QByteArray& image)
{
    // A sensor newly given the SDI-12 source with no device set up would
    // read one that is off: refused, naming the source (one held stays).
    const int k = FBinder->RecordInstance(QStringLiteral("Sensor"));
    const auto holds = [&image, k](const QByteArray& in) { // the working copy's, or the logger's set back
        return SensorSource(in, k) == kSourceSDI12 && SensorDevice(in, k) == SensorDevice(image, k); };
    // The logger's is set back only onto a device it holds off too: one the
    // user switched off is no such one.
    if (k >= 0 && SensorSource(image, k) == kSourceSDI12 && !FirstSDI12DeviceOn() && !holds(FSession->WorkingCopy()) &&
        !(holds(FBinder->Loaded()) && !SDI12OnAsLoaded(SensorDevice(image, k)))) {
        ShowErrorAt(findChild<QWidget*>(QStringLiteral("cboSensorSource")), NoSDI12DeviceText());
        return false;
    }
    // The sampler values and the tables are checked on copies: nothing is
    // written before every step of the write-back accepted.
    if (!CheckSampler())
        return false;
    // The tables go in only when edited, so an untouched table keeps its bytes.
    const struct {
        TLookupTableGrid* Grid;
        int Offset;
    } tables[] = {{FTable1, kK9FXLookupTable1Offset}, {FTable2, kK9FXLookupTable2Offset}};
    QByteArray copy = image;
    for (const auto& t : tables) {
        if (!LookupTableEdited(FBinder.get(), *t.Grid))
            continue;
        const TLookupWriteResult result = WriteK9FXTable(copy, t.Offset, t.Grid->Rows(), Locale());
        if (!result.Ok()) {
            ShowErrorAt(t.Grid->Grid(), result.TooManyRows
                                            ? LookupTooBigText(QStringLiteral("TamrixK9FX"), kK9FXLookupMaxRows,
                                                               int(t.Grid->Rows().size()) - kK9FXLookupMaxRows)
                                            : RefusalWithRange(LookupRowErrorText(result.Row,
                                                                                  t.Grid == FTable1 ? QStringLiteral(" (1)")
                                                                                                    : QStringLiteral(" (2)")),
                                                               result.Range));
            return false;
        }
    }
    return true;
}

bool TfrCfgTamrixK9FX::CheckSampler()
{
    if (!FSamplerBinder)
        return true;
    QByteArray sampler;
    const QList<TBindError> errors = FSamplerBinder->Check(sampler);
    if (!errors.isEmpty()) {
        // A set-point names itself: "Invalid entry in Setpoint 3."
        const QString name = errors.first().Name;
        const QLatin1String setPoint("edtSP");
        const bool numbered = name.startsWith(setPoint) && name.mid(setPoint.size()).toInt() > 0;
        ShowErrorAt(FSamplerBinder->Control(name),
                    RefusalWithRange(numbered ? Tr(Cfgstr::SamplerInvalidSetPoint)
                                                    .replace(QLatin1String("%d"), name.mid(setPoint.size()))
                                                    .replace(QLatin1String("%s"), Tr(Cfgstr::SamplerInvalidVal))
                                              : Tr(Cfgstr::SamplerInvalidVal),
                                     errors.first().Range));
        return false;
    }
    return true;
}

bool TfrCfgTamrixK9FX::StoreSideBlocks()
{
    // As leaving the sampler page: checked, then stored (a change like one
    // typed on any page).
    if (!CheckSampler())
        return false;
    if (FSamplerBinder)
        (void)FSamplerBinder->Read();
    return true;
}

void TfrCfgTamrixK9FX::WriteBackMore()
{
    // CheckMore accepted the sampler values and the tables: they go in as
    // checked (the tables only when edited, so an untouched table keeps
    // its bytes).
    StoreUnsetSDI12DevicesOff();
    if (FSamplerBinder)
        (void)FSamplerBinder->Read();
    for (const auto& [grid, offset] : {std::pair{FTable1, kK9FXLookupTable1Offset},
                                       std::pair{FTable2, kK9FXLookupTable2Offset}})
        if (LookupTableEdited(FBinder.get(), *grid) &&
            WriteK9FXTable(FSession->WorkingCopy(), offset, grid->Rows(), Locale()).Ok()) {
            const QByteArray written = FSession->WorkingCopy().mid(offset, kK9FXLookupTableSize);
            NoteLookupTableWritten(FBinder.get(), *grid, written);
            // The cells show what the table now holds: a number the single
            // could not hold as typed shows the one it stores.
            grid->ShowStored(K9FXTableRows(written, Locale()));
        }
}

TLookupTableBytes TfrCfgTamrixK9FX::LookupTableBytes(int offset)
{
    return {[this, offset] { return FSession->WorkingCopy().mid(offset, kK9FXLookupTableSize); },
            [this, offset](const QByteArray& table) { FSession->WorkingCopy().replace(offset, table.size(), table); },
            [this](const QByteArray& table) { return K9FXTableRows(table, Locale()); },
            [this](QByteArray& table, const TLookupRows& rows) { return WriteK9FXTable(table, 0, rows, Locale()).Ok(); }};
}

void TfrCfgTamrixK9FX::AfterFollowBack()
{
    // A device's name or command taken back brings its "[Undefined]" and "M"
    // back only now: the devices are judged again as they stand.
    StoreUnsetSDI12DevicesOff();
}

TEditorDevice TfrCfgTamrixK9FX::EditorDevice()
{
    TEditorDevice device = TfrFixedEditor::EditorDevice();
    const auto send = device.SendConfig;
    // The sampler block travels with the image: the profile takes the
    // editor's copy for the send and keeps what of it the device took.
    device.SendConfig = [this, send](quint32 mask) {
        const bool sampler = SamplerProfile() && (mask & kK9FXSamplerSection) != 0 && mask != 0xFFFFFF;
        const QByteArray previous = sampler ? *LoggerProfile->SamplerBlock : QByteArray();
        if (sampler)
            *LoggerProfile->SamplerBlock = FSampler;
        const int result = send ? send(mask) : 1;
        if (result != 0 && sampler)
            *LoggerProfile->SamplerBlock = SideBlockHeld(*this, TPlanSource::SamplerBlock, previous, FSampler, result);
        return result;
    };
    return device;
}

void TfrCfgTamrixK9FX::LoggerTook(const QByteArray& held)
{
    // A file with a device set up at address 0 (the others off), sent over
    // a logger never set up and cut before its devices went: the logger's
    // zeros are no mark of the file's devices, which stay as the file set
    // them up until the user changes them (or a reset takes another image).
    const auto neverSetUp = [](const QByteArray& image) {
        if (image.size() < kSDI12First + kSDI12Devices * kSDI12RecordSize)
            return false;
        for (int d = 0; d < kSDI12Devices; ++d)
            if (SDI12Address(image, d) != 0)
                return false;
        return true;
    };
    // Once the logger holds the working copy's devices (a Send that carried
    // them) its zeros are the working copy's as well: they read as on an
    // editor newly opened on the logger, never set up.
    const bool setUpBefore = FBinder && !neverSetUp(FBinder->Loaded());
    const qsizetype width = qsizetype(kSDI12Devices) * kSDI12RecordSize;
    const bool tookDevices = FSession && held.size() >= kSDI12First + width &&
                             FSession->WorkingCopy().mid(kSDI12First, width) == held.mid(kSDI12First, width);
    TfrFixedEditor::LoggerTook(held);
    if (FBinder && tookDevices)
        FBinder->DropState(cboSDI12Address->objectName(), kSetUpElsewhere);
    else if (FBinder && setUpBefore && neverSetUp(held))
        FBinder->SetState(cboSDI12Address->objectName(), kSetUpElsewhere, true);
    // The tables are the logger's as sent: a set-back goes to them.
    for (const TLookupTableGrid* grid : {FTable1, FTable2})
        ForgetLookupTableBytes(FBinder.get(), *grid);
    // The source lists offer, beside the sensors, the number the logger
    // holds past them: once it holds another, the grid on show offers what
    // it holds now, as the page newly shown does (the pages are hidden
    // while the send runs, so no cell is being typed in).
    if (FSession && FAlarms)
        FAlarms->Fill(&FSession->WorkingCopy());
    // The sampler block travels with the image: the profile keeps what the
    // logger took of it.
    if (FSamplerBinder && LoggerProfile && LoggerProfile->SamplerBlock)
        FSamplerBinder->TakeLoggerImage(ProfileSampler());
}

QByteArray TfrCfgTamrixK9FX::ProfileSampler() const
{
    QByteArray block = LoggerProfile->SamplerBlock->left(int(kK9FXSamplerBlockSize));
    block.append(QByteArray(int(kK9FXSamplerBlockSize) - block.size(), '\0'));
    return block;
}

bool TfrCfgTamrixK9FX::StorePendingMore()
{
    StoreUnsetSDI12DevicesOff();
    // A sampler value typed but not stored counts as a change.
    if (FSamplerBinder && !FSamplerBinder->Read().isEmpty())
        return false;
    return !HoldsUnwrittenMore();
}

bool TfrCfgTamrixK9FX::SideBlocksChanged() const
{
    return SamplerProfile() && FSampler != ProfileSampler();
}

void TfrCfgTamrixK9FX::DiscardSideBlocks()
{
    if (SamplerProfile())
        FSampler = ProfileSampler();
}

void TfrCfgTamrixK9FX::AfterAction(int tag, bool done)
{
    // The data pointers are cleared only once the device holds the defaults.
    if (tag == kActionResetDevice && done)
        ClearDataPointers();
    if (!done || !SamplerProfile())
        return;
    if (tag == kActionLoadConfig)
        LoadSamplerFile();
}

void TfrCfgTamrixK9FX::LoadSamplerFile()
{
    const QString fileName =
        Prompter().OpenFileName(QString(), FSession ? FSession->StartFolder() : ReadRegString(kFolderValue, QString()),
                                kSamplerOpenFilter);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file leaves the sampler settings as they were.
        Prompter().ShowMessageBox(Tr(Cfgstr::OpenTemplateError), TDialogType::Error, TButton::Ok);
        return;
    }
    // The file is the sampler block and nothing else: one of another size
    // is cut short, damaged or another file, and none of it is taken.
    const QByteArray bytes = file.readAll();
    if (bytes.size() != qsizetype(kK9FXSamplerBlockSize)) {
        Prompter().ShowMessageBox(FormatText(Tr(Cfgstr::FileNotLoaded), {QDir::toNativeSeparators(fileName)}),
                                  TDialogType::Error, TButton::Ok);
        return;
    }
    FSampler = bytes;
    if (FSamplerBinder)
        FillSampler();
    Changed();
}

void TfrCfgTamrixK9FX::SaveSamplerFile()
{
    QString fileName = Prompter().SaveFileName(
        QString(), FSession ? FSession->StartFolder() : ReadRegString(kFolderValue, QString()), kSamplerSaveFilter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1String(".tamrixK9FXsmp");
    if (!WriteWholeFile(fileName, FSampler))
        Prompter().ShowMessageBox(Tr(Cfgstr::SaveError1).replace(QLatin1String("%s"), QStringLiteral("Tamrix K9FX")),
                                  TDialogType::Error, TButton::Ok);
}

void TfrCfgTamrixK9FX::SampleNow()
{
    if (!LoggerComms || !LoggerComms->Connected()) {
        Prompter().ShowMessageBox(Tr(Cfgstr::SamplerManualNotConnected), TDialogType::Information, TButton::Ok);
        return;
    }
    if (!Prompter().Confirm(Tr(Cfgstr::SamplerManualQuestion)))
        return;
    const TResultCode r = LoggerComms->TriggerManualSample();
    const bool done = r == TResultCode::Done;
    QString failed;
    if (!done) {
        failed = WithOutcomeCause(Tr(Cfgstr::SamplerManualFail),
                                  LoggerComms ? LoggerComms->CommandEnd() : TCommandEnd(), r);
        if (LoggerComms && LoggerComms->SendBlocksTaken > 0)
            failed += QStringLiteral("\r\n\r\n") + Tr(Cfgstr::SamplerManualTaken);
    }
    Prompter().ShowMessageBox(done ? Tr(Cfgstr::SamplerManualSuccess) : failed,
                              done ? TDialogType::Information : TDialogType::Error, TButton::Ok);
}

void TfrCfgTamrixK9FX::KeepAliveTick()
{
    // A send or another device operation owns the line while busy.
    // The frame is busy for the tick, so that the window does not close it
    // while the read waits for the logger.
    Busy = true;
    if (LoggerComms && LoggerComms->Connected()) {
        // A tick that meets another command skips quietly.
        const TLoggerCommunication::TCommand poll(LoggerComms, TLoggerCommunication::TWork::Poll);
        QDateTime clock;
        if (poll)
            (void)LoggerComms->ReadClock(clock);
    }
    Busy = false;
}
