#include "TfrCfgTamrixK9X.h"
#include "RegionalText.h"
#include "FormBuddies.h"

#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "FixedEditorKit.h"
#include "ImageCodec.h"
#include "K9PageKit.h"
#include "K9XImage.h"
#include "KeptFormRows.h"
#include "LookupTable.h"
#include "ModelPlans.h"
#include "Prompter.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TLookupTableGrid.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace FixedKit;

namespace {

using namespace K9Kit;

constexpr TK9Model kModel = TK9Model::X;

constexpr int kPageLookupTable = 17;
constexpr int kSensorCount = kK9Sensors;
constexpr int kLoggerTypeK9XCode = 10;
constexpr int kSourceSDI12 = 19;
constexpr int kIPModeTCP = 0;
constexpr int kConnectionIP = 0;
// A base address of fewer characters is neither checked nor stored.
constexpr int kBaseAddressShortest = 2;

// A base address as the comms page shows it: without blanks, "0.0.0.0"
// for none.
void ShowBaseAddress(QLineEdit* host)
{
    const QString text = StripSpaces(host->text());
    host->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
}

QWidget* Find(const QWidget& root, const char* name)
{
    return root.findChild<QWidget*>(QLatin1String(name));
}

// A sensor's six alarms as a table, alarms 1 to 3 on the left and 4 to 6 on
// the right: each row its switch ("Alarm 1"), then its trigger, reset and
// duration under their headings.
QWidget* AlarmsPage(const std::vector<TFieldAt>& fields)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsSensorAlarms"));
    auto* grid = new QGridLayout(page);
    constexpr int kHalfColumns = 5; // the switch, three values and a gap
    const char* const headings[] = {"Trigger", "Reset", "Duration"};
    const char* const parts[] = {"cbxEnable%1", "edtTrigger%1", "edtReset%1", "spnDuration%1"};
    for (int half = 0; half < 2; ++half) {
        for (int h = 0; h < 3; ++h)
            grid->addWidget(new QLabel(QLatin1String(headings[h])), 0, half * kHalfColumns + 1 + h);
        for (int row = 1; row <= 3; ++row) {
            for (int p = 0; p < 4; ++p) {
                const QString name = QString::fromLatin1(parts[p]).arg(half * 3 + row);
                const auto it =
                    std::find_if(fields.begin(), fields.end(), [&name](const TFieldAt& f) { return f.Name == name; });
                if (it == fields.end())
                    continue;
                QWidget* control = FieldControl(*it->Field, name);
                if (auto* box = qobject_cast<QCheckBox*>(control))
                    box->setText(ShownFor(kModel, name).Caption);
                grid->addWidget(control, row, half * kHalfColumns + p);
            }
        }
    }
    grid->setColumnMinimumWidth(kHalfColumns - 1, 24);
    grid->setRowStretch(4, 1);
    return page;
}

} // namespace

TfrCfgTamrixK9X::TfrCfgTamrixK9X(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kTamrixK9XEditorModel, kK9XLayout, kSensorCount, kActionRetrieveConfig, true})
{
    BuildPages();
    GiveHints(K9Kit::TK9Model::X, *this);
    GiveFormLabelsBuddies(this);
}

TfrCfgTamrixK9X::~TfrCfgTamrixK9X() = default;

void TfrCfgTamrixK9X::BuildPages()
{
    using namespace K9Kit;
    const std::vector<TFieldAt> fields = FlattenFields(kK9XLayout);
    QFormLayout* form = nullptr;

    QWidget* general =
        FieldPage(kModel, "tbsGeneral", fields, {"edtSiteName", "spnPINCode", "edtUTCOffset", "cboDateFormat"}, &form);
    form->addRow(ShownFor(kModel, QStringLiteral("edtSecurityString")).Caption, edtSecurityString);
    AddUnitLabel(general->findChild<QWidget*>(QStringLiteral("edtUTCOffset")),
                 Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours"));
    QWidget* power = FieldPage(kModel, "tbsPower", fields,
                               {"cboPowerMode", "cboPowerSource", "dtpPowerStart", "dtpPowerEnd", "spnPowerDuration",
                                "spnPowerInterval"});

    QWidget* addressing = FieldPage(kModel, "tbsCommsAddressing", fields,
                                    {"chkSerialNumAsAddress", "spnAddressOffset", "spnBaseAddress",
                                     "spnGatewayOffset"},
                                    &form);
    form->insertRow(0, QStringLiteral("Comms Address:"), spnCommsAddress);
    QWidget* modem = FieldPage(kModel, "tbsCommsModem", fields,
                               {"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN", "edtPrimaryIP", "spnPrimaryPort",
                                "edtSecondaryIP", "spnSecondaryPort", "chkDualBaseMode", "cboConnectionMode",
                                "cboIPMode", "spnTCPServerUpTime", "chkInhibitUDPAnnouncement",
                                "chkTCPServerModeOnly"},
                               &form);
    form->insertRow(0, UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN"}));
    (void)RowLabel(modem->findChild<QWidget*>(QStringLiteral("spnTCPServerUpTime")), "lblTCPServerUpTime");
    QWidget* schedule = FieldPage(kModel, "tbsCommsSchedule", fields,
                                  {"dtpCommsStart", "dtpCommsEnd", "spnCommsInterval", "spnCommsAlarmInterval",
                                   "spnCommsDuration"});
    QWidget* misc = FieldPage(kModel, "tbsCommsMisc", fields,
                              Numbered("edtIPAccept%1", 1, 5)
                                  + QStringList{"cboRS232Speed", "spnNumSamplesToReport", "spnDataBlockFormat",
                                                "spnMaxVoiceCycles", "chkLogCommsDiagnostics"});
    QTabWidget* comms = Tabs("pgcComms", {{addressing, Tr(Cfgstr::AddressingPre)},
                                          {modem, QStringLiteral("Modem")},
                                          {schedule, Tr(Cfgstr::SchedulePre)},
                                          {misc, QStringLiteral("Misc")}});

    QTabWidget* dio = DigitalChannelTabs(kModel, fields, QStringLiteral("DigOut"), QStringLiteral("DIO%1"));
    QWidget* aout =
        FieldPage(kModel, "tbsAOut", fields, {"cboAOutSource", "cboAOutMode", "edtAOutZero", "edtAOutSpan"});

    QWidget* sensorGeneral = FieldPage(kModel, "tbsSensorGeneral", fields,
                                       {"edtSensorName", "cboSensorSource", "edtUnits", "edtMultiplier", "edtOffset",
                                        "cboSDI12Address", "cboSDI12Variable", "cbxVoiceEnable"},
                                       &form);
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    // What uses the sensor (the base names it when the page is shown).
    auto* lblSensorUsedBy = Named(new QLabel, "lblSensorUsedBy");
    lblSensorUsedBy->setWordWrap(true);
    form->addRow(lblSensorUsedBy);
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field, across or down.
    KeepRowRoom({sensorGeneral->findChild<QWidget*>(QStringLiteral("cboSDI12Address")),
                 sensorGeneral->findChild<QWidget*>(QStringLiteral("cboSDI12Variable")), btnScalingWizard});
    QWidget* sensorLogging = FieldPage(kModel, "tbsSensorLogging", fields,
                                       {"cboSensorMode", "spnLogRate", "spnLogMult", "edtRejectLow", "edtRejectHigh",
                                        "edtLogHysteresis", "spnDailyEventLogHour", "cbxLogMin", "cbxLogMax",
                                        "cbxLogDev", "cbxLogFlow"});
    QWidget* sensorAlarms = AlarmsPage(fields);
    QTabWidget* sensor = Tabs("pgcSensor", {{sensorGeneral, Tr(Cfgstr::GeneralPre)},
                                            {sensorLogging, QStringLiteral("Logging")},
                                            {sensorAlarms, Tr(Cfgstr::AlarmsPre)}});

    QWidget* camera = FieldPage(kModel, "tbsCamera", fields,
                                {"cboCameraResolution", "dtpCameraStart", "dtpCameraEnd", "spnCameraDuration",
                                 "spnCameraInterval", "chkCameraUseAlarms", "chkCameraAlmsEnableSchedule",
                                 "chkCameraDIO4Control"});
    QWidget* userConfig = FieldPage(kModel, "tbsUserConfig", fields, Numbered("spnUserCfg%1", 1, 10));
    QWidget* sms = FieldPage(kModel, "tbsSMSNumbers", fields,
                             QStringList{"edtSMSPrimary", "edtSMSSecondary"} + Numbered("edtSMS%1", 1, 10));
    QWidget* userMessages = FieldPage(kModel, "tbsUserMessages", fields, Numbered("edtUserMsg%1", 1, 20));

    FTable = new TLookupTableGrid({"sgdLookupTable", "sgdLookupTableTableView", "", QString()},
                                  {QStringLiteral("TamrixK9X"), kK9XLookupMaxRows, Locale()},
                                  [this]() -> TPrompter& { return Prompter(); });
    FTable->OnEdited = [this] {
        // Set back to the rows shown for bytes the block held (as first
        // shown, as the logger holds it, the profile's, as last written):
        // those bytes again.
        if (LoggerProfile)
            NoteLookupTableEdited(
                FBinder.get(), *FTable, ProfileLookup(),
                {[this] { return FLookup; }, [this](const QByteArray& block) { FLookup = block; },
                 [this](const QByteArray& block) { return K9XBlockRows(block, Locale()); },
                 [this](QByteArray& block, const TLookupRows& rows) {
                     return WriteK9XBlock(block, rows, Locale()).Ok();
                 }});
        Changed();
    };
    FTable->DefaultFolder = [this] { return FSession ? FSession->ProfileStartFolder() : QString(); };
    auto* lookupPage = Named(new QWidget, "tbsLookupTable");
    (new QVBoxLayout(lookupPage))->addWidget(FTable);

    for (QWidget* p : {general, power, static_cast<QWidget*>(comms), static_cast<QWidget*>(dio), aout,
                       static_cast<QWidget*>(sensor), camera, userConfig, sms, userMessages, lookupPage})
        pgcConfig->addWidget(p);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), comms);
    FPages->AddPage(kPageIO, Tr(Cfgstr::IOPre), dio);
    FPages->AddPage(kPageDIO, Tr(Cfgstr::DigitalIOPre), dio, kPageIO);
    FPages->AddPage(kPageAOut, Tr(Cfgstr::AnaloguePre), aout, kPageIO);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), sensor);
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), sensor, kPageSensors);
    FPages->AddPage(kPageCamera, Tr(Cfgstr::CameraPre), camera);
    FPages->AddPage(kPageUserConfig, Tr(Cfgstr::UserConfigPre), userConfig);
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), sms);
    FPages->AddPage(kPageUserMessages, Tr(Cfgstr::UserMsgPre), userMessages);
    FPages->AddPage(kPageLookupTable, Tr(Cfgstr::LookupTableSingularPre), lookupPage);

    OpenFirstChildOnClick({{kPageIO, kPageDIO}, {kPageSensors, kPageFirstSensor}});
    chkSerialNumAsAddress = findChild<QCheckBox*>(QStringLiteral("chkSerialNumAsAddress"));
    cboConnectionMode = findChild<QComboBox*>(QStringLiteral("cboConnectionMode"));
    cboIPMode = findChild<QComboBox*>(QStringLiteral("cboIPMode"));
    cboSensorSource = findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    connect(chkSerialNumAsAddress, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    for (QComboBox* box : {cboConnectionMode, cboIPMode, cboSensorSource})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    // The control of the IP mode now chosen shows the word as it stands: the
    // other control may have written it since this one was filled.
    connect(cboIPMode, &QComboBox::currentIndexChanged, this, [this] {
        if (FSession && FBinder && !FLoading)
            ShowSharedWord(true);
    });
    // A source chosen is stored at once with the page, and with it what it
    // brings (a multiplier of 0 becomes 1.0: the binder's rule of the
    // dependent field, which the source taken back takes back too).
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        if (FSession && !FLoading)
            (void)ValidateGeneral();
    });
    connect(btnScalingWizard, &QPushButton::clicked, this, [this] {
        RunScalingWizard(kLoggerTypeK9XCode, findChild<QLineEdit*>(QStringLiteral("edtMultiplier")),
                         findChild<QLineEdit*>(QStringLiteral("edtOffset")));
    });
}

void TfrCfgTamrixK9X::Initialise()
{
    if (!LoggerProfile)
        return;
    // The block is taken from the profile with the image; a configuration
    // file loaded later leaves it as the editor holds it.
    if (FLookup.isEmpty())
        FLookup = ProfileLookup();
    TfrFixedEditor::Initialise();
}

void TfrCfgTamrixK9X::Clear()
{
    FLookup.fill('\0');
    FLookup.clear();
    TfrFixedEditor::Clear();
}

QByteArray TfrCfgTamrixK9X::ProfileLookup() const
{
    QByteArray block = LoggerProfile->LookupTable ? LoggerProfile->LookupTable->left(int(kK9XLookupBlockSize))
                                                  : QByteArray();
    block.append(QByteArray(int(kK9XLookupBlockSize) - block.size(), '\0'));
    return block;
}

bool TfrCfgTamrixK9X::SideBlocksChanged() const
{
    return LoggerProfile && FLookup != ProfileLookup();
}

void TfrCfgTamrixK9X::DiscardSideBlocks()
{
    FLookup = ProfileLookup();
}

QString TfrCfgTamrixK9X::EmptyShownAs(const QString& name) const
{
    return name == QLatin1String("edtPrimaryIP") || name == QLatin1String("edtSecondaryIP") ? QStringLiteral("0.0.0.0")
                                                                                             : QString();
}

void TfrCfgTamrixK9X::AfterFill()
{
    FTable->SetRows(K9XBlockRows(FLookup, Locale()));
    // Base addresses show without blanks, "0.0.0.0" for none; the image
    // keeps what it holds until the user types one.
    for (const char* name : {"edtPrimaryIP", "edtSecondaryIP"}) {
        ShowBaseAddress(findChild<QLineEdit*>(QLatin1String(name)));
        FBinder->SetUntouched(QLatin1String(name));
    }
}

QStringList TfrCfgTamrixK9X::SensorUsers(const QByteArray& image, int sensor) const
{
    // The analogue output's sensor, from 1, at 584 (0: fixed).
    QStringList users;
    if (ReadUnsigned(image, 584, 2).value_or(0) == quint64(sensor + 1))
        users << QStringLiteral("the analogue output");
    return users;
}

QWidget* TfrCfgTamrixK9X::RowControl(const char* name)
{
    QPointer<QWidget>& kept = FRowControls[QByteArray(name)];
    if (!kept)
        kept = Find(*this, name);
    return kept;
}

void TfrCfgTamrixK9X::UpdateVisibility()
{
    const bool fromSerial = FieldOn(chkSerialNumAsAddress);
    K9Kit::ShowRow(RowControl("spnAddressOffset"), fromSerial);
    spnCommsAddress->setReadOnly(fromSerial);

    // One word, two meanings: the control of the IP mode on show writes it.
    const bool ip = int(FieldInt(cboConnectionMode, -1)) == kConnectionIP;
    const bool tcp = int(FieldInt(cboIPMode, -1)) == kIPModeTCP;
    K9Kit::ShowRow(cboIPMode, ip);
    for (const char* name : {"spnTCPServerUpTime", "chkTCPServerModeOnly"}) {
        K9Kit::ShowRow(RowControl(name), ip && tcp);
        RowControl(name)->setEnabled(tcp);
    }
    K9Kit::ShowRow(RowControl("chkInhibitUDPAnnouncement"), ip && !tcp);
    RowControl("chkInhibitUDPAnnouncement")->setEnabled(!tcp);

    const int source = int(FieldInt(cboSensorSource, -1));
    for (const char* name : {"cboSDI12Address", "cboSDI12Variable"})
        K9Kit::ShowRow(RowControl(name), source == kSourceSDI12);
    K9Kit::ShowRow(btnScalingWizard, source >= 1 && source <= 4);
}

void TfrCfgTamrixK9X::AfterFollowBack()
{
    ShowSharedWord(false);
}

void TfrCfgTamrixK9X::ShowSharedWord(bool chosen)
{
    // One word, two controls: only the control of the IP mode chosen writes
    // it (the other is disabled). The other shows what the word now holds,
    // so that a switch of the mode finds it showing the word, which stays.
    const bool loading = FLoading;
    FLoading = true;
    for (const char* name : {"spnTCPServerUpTime", "chkInhibitUDPAnnouncement"}) {
        QWidget* control = RowControl(name);
        if (control && control->isEnabled() == chosen && !(chosen && FBinder->Edited(QLatin1String(name))))
            FBinder->Refill(QLatin1String(name));
    }
    FLoading = loading;
}

bool TfrCfgTamrixK9X::ShowsRefusedEntry() const
{
    for (const char* name : {"edtPrimaryIP", "edtSecondaryIP"}) {
        const auto* host = findChild<const QLineEdit*>(QLatin1String(name));
        if (host && host->text().size() >= kBaseAddressShortest && BaseAddressRefused(nullptr, host))
            return true;
    }
    return false;
}

bool TfrCfgTamrixK9X::CheckAcross()
{
    // A schedule that ends before it starts is refused; its end shows what
    // is stored again, a start typed stays.
    if (!K9Kit::CheckEndTimes(*this, [this](QTimeEdit* start, QTimeEdit* end, const TText& message) {
            return CheckEndAfterStart(start, end, message);
        }))
        return false;
    // A base address loses its blanks and may not be only blanks; one of
    // fewer than two characters is left out, without a word, and the field
    // shows again what the image holds (in its page form), which stays.
    const std::pair<const char*, const TText&> bases[] = {{"edtPrimaryIP", Cfgstr::InvalidPrimaryIP},
                                                           {"edtSecondaryIP", Cfgstr::InvalidSecondaryIP}};
    for (const auto& [name, message] : bases) {
        auto* host = findChild<QLineEdit*>(QLatin1String(name));
        if (host->text().size() < kBaseAddressShortest) {
            const bool loading = FLoading;
            FLoading = true;
            FBinder->Refill(QLatin1String(name));
            ShowBaseAddress(host);
            FBinder->SetUntouched(QLatin1String(name));
            FLoading = loading;
        } else if (!CheckBaseAddress(nullptr, host, message))
            return false;
    }
    return true;
}

QString TfrCfgTamrixK9X::FieldMessage(const QString& name) const
{
    if (const QString shared = K9Kit::FieldMessage(name); !shared.isEmpty())
        return shared;
    return TfrFixedEditor::FieldMessage(name);
}

bool TfrCfgTamrixK9X::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    return ComputeSerialCommsAddress(chkSerialNumAsAddress,
                                     NamedControl<QSpinBox*>(QStringLiteral("spnAddressOffset")), image, apply);
}

bool TfrCfgTamrixK9X::HoldsUnwrittenMore() const
{
    return LookupTableEdited(FBinder.get(), *FTable);
}

bool TfrCfgTamrixK9X::CheckMore(const QByteArray& /*image*/)
{
    // The table is checked on a copy of the block: nothing is written
    // before every step of the write-back accepted.
    if (!LookupTableEdited(FBinder.get(), *FTable))
        return true;
    QByteArray block = FLookup;
    const TLookupWriteResult result = WriteK9XBlock(block, FTable->Rows(), Locale());
    if (result.Ok())
        return true;
    ShowErrorAt(FTable->Grid(),
                result.TooManyRows
                    ? LookupTooBigText(QStringLiteral("TamrixK9X"), kK9XLookupMaxRows,
                                       int(FTable->Rows().size()) - kK9XLookupMaxRows)
                    : RefusalWithRange(LookupRowErrorText(result.Row, QString()), result.Range));
    return false;
}

void TfrCfgTamrixK9X::WriteBackMore()
{
    // CheckMore accepted the table: it goes in as checked.
    if (LookupTableEdited(FBinder.get(), *FTable) && WriteK9XBlock(FLookup, FTable->Rows(), Locale()).Ok())
        NoteLookupTableWritten(FBinder.get(), *FTable, FLookup);
}

void TfrCfgTamrixK9X::LoggerTook(const QByteArray& held)
{
    TfrFixedEditor::LoggerTook(held);
    // The block is the logger's as sent: a set-back goes to it.
    ForgetLookupTableBytes(FBinder.get(), *FTable);
}

TEditorDevice TfrCfgTamrixK9X::EditorDevice()
{
    TEditorDevice device = TfrFixedEditor::EditorDevice();
    const auto send = device.SendConfig;
    // The lookup block goes with the image: the profile keeps the editor's
    // block where the device took it.
    device.SendConfig = [this, send](quint32 mask) {
        if (!LoggerProfile->LookupTable)
            LoggerProfile->LookupTable = std::make_unique<QByteArray>(int(kK9XLookupBlockSize), '\0');
        const QByteArray previous = *LoggerProfile->LookupTable;
        *LoggerProfile->LookupTable = FLookup;
        const int result = send ? send(mask) : 1;
        if (result != 0)
            *LoggerProfile->LookupTable = SideBlockHeld(*this, TPlanSource::LookupBlock, previous, FLookup, result);
        return result;
    };
    return device;
}
