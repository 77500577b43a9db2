#include "TfrCfgBrellow.h"
#include "FormBuddies.h"

#include "BrellowImage.h"
#include "BrellowRules.h"
#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "ImageCodec.h"
#include "KeptFormRows.h"
#include "HeldValues.h"
#include "TImageBinder.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>

using namespace FixedKit;

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPagePower = 2;
constexpr int kPageComms = 3;
constexpr int kPageSensorMisc = 33;
constexpr int kPageSMS = 9;
constexpr int kPageUserConfig = 10;
constexpr int kSensors = 4;
constexpr int kLoggerTypeBrellow = 11;
constexpr int kIPModeUDP = 1;
constexpr int kConnectionModeSMS = 1;
// The binder's state key of the up time a switch to UDP kept.
const QString kUpTimeKept = QStringLiteral("upTimeKept");

const QString kGDSPDefault = QStringLiteral("310000202");

// Two equal columns side by side.
QWidget* TwoColumns(QFormLayout*& left, QFormLayout*& right)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    left = new QFormLayout;
    right = new QFormLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    return page;
}

} // namespace

TfrCfgBrellow::TfrCfgBrellow(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kBrellowEditorModel, kBrellowLayout, kSensors, kActionSaveAsDefault, true})
{
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgBrellow::~TfrCfgBrellow() = default;

void TfrCfgBrellow::BuildPages()
{
    QFormLayout* form = nullptr;

    // General
    QWidget* general = Sheet(form, "tshGeneral");
    form->addRow(Tr(Cfgstr::lblSiteName), Edit("edtSiteName", QStringLiteral("The current site's name")));
    auto* utc = new QHBoxLayout;
    auto* edtUTCOffset = Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"));
    edtUTCOffset->setMaxLength(5);
    utc->addWidget(edtUTCOffset);
    utc->addWidget(new QLabel(QStringLiteral("hours")));
    form->addRow(Tr(Cfgstr::lblUTCOffset), utc);
    form->addRow(Tr(Cfgstr::lblDateFormat), Named(new QComboBox, "cboDateFormat"));
    form->addRow(Tr(Cfgstr::lblSecurityString), edtSecurityString);

    // Power
    QWidget* power = Sheet(form, "tshPower");
    auto* cbxPowerMode = Named(new QComboBox, "cbxPowerMode");
    cbxPowerMode->setToolTip(QStringLiteral("Which power saving mode to put the device into"));
    form->addRow(QStringLiteral("Power &Mode:"), cbxPowerMode);
    dtpPowerStart = Time("dtpPowerStart");
    dtpPowerEnd = Time("dtpPowerEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpPowerStart);
    form->addRow(QStringLiteral("&End Time:"), dtpPowerEnd);
    form->addRow(QStringLiteral("&Duration (seconds):"), Spin("spnPowerDuration", 1440));
    form->addRow(QStringLiteral("&On Interval (minutes):"), Spin("spnPowerOnInterval", 1440));
    form->addRow(QStringLiteral("Off &Interval (minutes):"), Spin("spnPowerOffInterval", 1440));
    auto* help = Named(
        new QLabel(QStringLiteral(
            "NOTE: How the scheduler controls the 'actual' power mode if it is enabled.\n\nThe actual power mode is "
            "'Full' when the schedule output is inactive.\n\nWhen the schedule generates a timed event, the Power "
            "Mode (defined above) is then used which applies for the configured duration. After this time, 'Full' "
            "mode resumes.\n\nEnabling the scheduler and setting the mode to 'Full' is meaningless, as the actual "
            "power mode will always be 'Full'.")),
        "lblPowerScheduleHelp");
    help->setWordWrap(true);
    form->addRow(help);

    // Comms: Addressing, Modem, Schedule, Misc
    pgcComms = Named(new QTabWidget, "pgcComms");
    QWidget* addressing = Sheet(form, "tshAddressing");
    chkSerialNumAsAddress = Named(new QCheckBox(QStringLiteral("&Serial Number as Address")), "chkSerialNumAsAddress");
    form->addRow(chkSerialNumAsAddress);
    spnAddressOffset = Spin("spnAddressOffset", 32767);
    lblAddressOffset = Named(new QLabel(QStringLiteral("Address &Offset:")), "lblAddressOffset");
    form->addRow(lblAddressOffset, spnAddressOffset);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));
    pgcComms->addTab(addressing, QStringLiteral("Addressing"));

    QWidget* modem = Sheet(form, "tshModem");
    edtAPN = Edit("edtAPN");
    edtUsername = Edit("edtUsername");
    edtPassword = Edit("edtPassword");
    spnSIMPIN = Spin("spnSIMPIN", 9999);
    form->addRow(QStringLiteral("*&APN:"), edtAPN);
    form->addRow(QStringLiteral("*&Username:"), edtUsername);
    form->addRow(QStringLiteral("*&Password:"), edtPassword);
    form->addRow(QStringLiteral("*&SIM PIN:"), spnSIMPIN);
    cbxConnectionMode = Named(new QComboBox, "cbxConnectionMode");
    form->addRow(QStringLiteral("&Connection Mode:"), cbxConnectionMode);
    cbxIPMode = Named(new QComboBox, "cbxIPMode");
    lblIPMode = Named(new QLabel(QStringLiteral("&IP Mode:")), "lblIPMode");
    form->addRow(lblIPMode, cbxIPMode);
    spnTCPServerUpTime = Spin("spnTCPServerUpTime", 1440);
    lblTCPServerUpTime = Named(new QLabel(Tr(Cfgstr::CommsModemTCPServerUpTimePre)), "lblTCPServerUpTime");
    form->addRow(lblTCPServerUpTime, spnTCPServerUpTime);
    chkInhibitUDPAnnouncement =
        Named(new QCheckBox(QStringLiteral("&Inhibit Announcement")), "chkInhibitUDPAnnouncement");
    form->addRow(chkInhibitUDPAnnouncement);
    form->addRow(Named(new QCheckBox(QStringLiteral("&Dual Base Mode")), "chkDualBaseMode"));
    form->addRow(Named(new QCheckBox(QStringLiteral("Co&nnect on Startup")), "chkConnectOnStart"));
    for (const auto& [title, ip, port] : {std::tuple{" Primary Base ", "edtPrimaryIP", "spnPrimaryPort"},
                                          std::tuple{" Secondary Base ", "edtSecondaryIP", "spnSecondaryPort"}}) {
        auto* group = new QGroupBox(QLatin1String(title));
        auto* groupForm = new QFormLayout(group);
        auto* address = Edit(ip);
        address->setMaxLength(15);
        groupForm->addRow(QStringLiteral("&IP Address:"), address);
        groupForm->addRow(QStringLiteral("&Port:"), Spin(port, 65535));
        form->addRow(group);
        (QLatin1String(ip) == QLatin1String("edtPrimaryIP") ? edtPrimaryIP : edtSecondaryIP) = address;
    }
    form->addRow(UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN"}));
    // Wrapped, as the other editors' note: on one line it would make the
    // page wider than the window.
    auto* unsafe = Named(new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will "
                                                   "cause loss of comms if incorrectly set remotely.")),
                         "lblUnsafeValues");
    unsafe->setWordWrap(true);
    form->addRow(unsafe);
    pgcComms->addTab(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form, "tshSchedule");
    dtpCommsStart = Time("dtpCommsStart");
    dtpCommsEnd = Time("dtpCommsEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpCommsStart);
    form->addRow(QStringLiteral("&End Time:"), dtpCommsEnd);
    form->addRow(QStringLiteral("&Duration (seconds):"), Spin("spnCommsDuration", 32767));
    form->addRow(QStringLiteral("&On Interval (minutes):"), Spin("spnCommsOnInterval", 1440));
    form->addRow(QStringLiteral("Alarm &Interval (minutes):"), Spin("spnCommsOffInterval", 1440));
    pgcComms->addTab(schedule, QStringLiteral("Schedule"));

    QWidget* misc = Sheet(form, "tshMisc");
    auto* accept = new QGroupBox(QStringLiteral("IP Acceptance"));
    auto* acceptForm = new QFormLayout(accept);
    for (int k = 1; k <= 5; ++k) {
        const QByteArray name = "edtIPAccept" + QByteArray::number(k);
        auto* edit = Edit(name.constData());
        edit->setMaxLength(15);
        acceptForm->addRow(QStringLiteral("IP Address %1:").arg(k), edit);
    }
    form->addRow(accept);
    form->addRow(QStringLiteral("&Host Type:"), Named(new QComboBox, "cbxHostType"));
    form->addRow(QStringLiteral("&RS232 Port Speed:"), Named(new QComboBox, "cbxRS232Speed"));
    form->addRow(Named(new QCheckBox(QStringLiteral("Connect on &DIN Request")), "chkDINConnectReq"));
    pgcComms->addTab(misc, QStringLiteral("Misc"));

    // One sensor's General, Logging and Alarms sheets, shown for each sensor.
    pgcSensor = Named(new QTabWidget, "pgcSensor");
    QWidget* sensorGeneral = Sheet(form, "tshSensorGeneral");
    auto* edtSensorName = Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger. Maximum length 10 chars."));
    form->addRow(QStringLiteral("&Name:"), edtSensorName);
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    form->addRow(QStringLiteral("Offset:"),
                 Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units")));
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({btnScalingWizard});
    auto* voice = Named(new QCheckBox(QStringLiteral("Enable for SMS")), "cbxVoiceEnable");
    voice->setToolTip(QStringLiteral("Determine whether to include this sensor in SMS"));
    form->addRow(voice);
    pgcSensor->addTab(sensorGeneral, QStringLiteral("General"));

    QWidget* logging = Sheet(form, "tshLogging");
    form->addRow(QStringLiteral("&Mode:"), Named(new QComboBox, "cboSensorMode"));
    form->addRow(QStringLiteral("Log Rate (mins):"), Spin("spnLogRate", 1440));
    form->addRow(QStringLiteral("Log Multiplier:"), Spin("spnLogMult", 32767, 1));
    form->addRow(QStringLiteral("&Reject:"), Edit("edtReject"));
    auto* flags = new QGroupBox(QStringLiteral("Logging Flags"));
    auto* flagRow = new QHBoxLayout(flags);
    for (const auto& [name, caption] : {std::pair{"cbxLogMin", "Log Min"}, std::pair{"cbxLogMax", "Log Max"},
                                        std::pair{"cbxLogDev", "Log Deviation"}, std::pair{"cbxLogFlow", "Log Flow/Total"}})
        flagRow->addWidget(Named(new QCheckBox(QLatin1String(caption)), name));
    form->addRow(flags);
    pgcSensor->addTab(logging, QStringLiteral("Logging"));

    auto* alarms = new QWidget;
    auto* grid = new QGridLayout(alarms);
    grid->addWidget(new QLabel(QStringLiteral("Trigger")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reset")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Duration")), 0, 3);
    for (int n = 1; n <= 2; ++n) {
        const QByteArray number = QByteArray::number(n);
        grid->addWidget(Named(new QCheckBox(QStringLiteral("Alarm %1").arg(n)), ("cbxEnable" + number).constData()), n, 0);
        grid->addWidget(Edit(("edtTrigger" + number).constData()), n, 1);
        grid->addWidget(Edit(("edtReset" + number).constData()), n, 2);
        grid->addWidget(Spin(("spnDuration" + number).constData(), 1440), n, 3);
    }
    grid->setRowStretch(3, 1);
    pgcSensor->addTab(alarms, QStringLiteral("Alarms"));

    QWidget* sensorMisc = Sheet(form, "tshSensorMisc");
    form->addRow(QStringLiteral("&Supply Log Rate (Array Id is 7):"), Spin("spnSupplyLogRate", 1440));
    form->addRow(QStringLiteral("&RSSI Log Rate (Array Id is 8):"), Spin("spnRSSILogRate", 1440));
    form->addRow(QStringLiteral("&Temp Log Rate (Array Id is 9):"), Spin("spnTempLogRate", 1440));
    form->addRow(Named(new QCheckBox(QStringLiteral("&Diagnostic Log Enable")), "chkDiagLogEnable"));

    QFormLayout* right = nullptr;
    QWidget* sms = TwoColumns(form, right);
    auto* edtSMSPrimary = Edit("edtSMSPrimary");
    auto* edtSMSSecondary = Edit("edtSMSSecondary");
    edtGDSPSMSNo = Edit("edtGDSPSMSNo", QStringLiteral("GDSP Destination SMS Number (default 310000202)"));
    for (QLineEdit* edit : {edtSMSPrimary, edtSMSSecondary, edtGDSPSMSNo})
        edit->setMaxLength(15);
    form->addRow(QStringLiteral("&Primary:"), edtSMSPrimary);
    form->addRow(QStringLiteral("GDSP:"), edtGDSPSMSNo);
    right->addRow(QStringLiteral("&Secondary:"), edtSMSSecondary);

    QWidget* user = TwoColumns(form, right);
    for (int k = 1; k <= 10; ++k)
        (k <= 5 ? form : right)
            ->addRow(QStringLiteral("%1:").arg(k), Spin(("spnUserCfg" + QByteArray::number(k)).constData(), 32767));

    for (QWidget* page : {general, power, static_cast<QWidget*>(pgcComms), static_cast<QWidget*>(pgcSensor),
                          sensorMisc, sms, user})
        pgcConfig->addWidget(page);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), pgcComms);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), pgcSensor);
    for (int k = 0; k < kSensors; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), pgcSensor, kPageSensors);
    FPages->AddPage(kPageSensorMisc, QStringLiteral("Sensor Misc"), sensorMisc, kPageSensors);
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), sms);
    FPages->AddPage(kPageUserConfig, Tr(Cfgstr::UserConfigPre), user);

    // The model's own rules on top of the binder.
    connect(cbxConnectionMode, &QComboBox::activated, this, [this] { UpdateModemControls(); });
    connect(cbxIPMode, &QComboBox::activated, this, [this] { IPModeChanged(); });
    connect(chkSerialNumAsAddress, &QCheckBox::clicked, this, [this] { UpdateAddressControls(); });
    // The page check that follows (CheckWhenLeft) stores the source with
    // what it brings: a multiplier of 0 becomes 1.0 (the binder's rule).
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        Changed();
        UpdateSensorControls();
    });
    connect(btnScalingWizard, &QPushButton::clicked, this, [this] {
        RunScalingWizard(kLoggerTypeBrellow, edtMultiplier, findChild<QLineEdit*>(QStringLiteral("edtOffset")));
    });
    // Leaving a field (or a new choice or click) stores every page and
    // shows the message of a value that cannot be stored.
    CheckWhenLeft(*this);
}

QString TfrCfgBrellow::EmptyShownAs(const QString& name) const
{
    // No base address shows as "0.0.0.0", no GDSP number as its default.
    if (name == QLatin1String("edtPrimaryIP") || name == QLatin1String("edtSecondaryIP"))
        return QStringLiteral("0.0.0.0");
    return name == QLatin1String("edtGDSPSMSNo") ? kGDSPDefault : QString();
}

void TfrCfgBrellow::AfterFill()
{
    // Shown forms of what the image holds: placeholders as empty texts,
    // addresses without blanks, and the GDSP number's default.
    for (const char* name : {"edtAPN", "edtUsername", "edtPassword", "edtSMSPrimary", "edtSMSSecondary",
                             "edtGDSPSMSNo"}) {
        if (auto* edit = findChild<QLineEdit*>(QLatin1String(name)))
            edit->setText(EmptyIfPlaceholder(edit->text()));
    }
    for (QLineEdit* ip : {edtPrimaryIP, edtSecondaryIP}) {
        const QString text = StripSpaces(ip->text());
        ip->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }
    if (edtGDSPSMSNo->text().isEmpty())
        edtGDSPSMSNo->setText(kGDSPDefault);
    if (FBinder)
        FSharedWordMode = StoredIPMode();
}

void TfrCfgBrellow::UpdateVisibility()
{
    UpdateAddressControls();
    UpdateModemControls();
    UpdateSensorControls();
}

void TfrCfgBrellow::UpdateModemControls()
{
    const bool ip = int(FieldInt(cbxConnectionMode, -1)) != kConnectionModeSMS;
    const bool udp = int(FieldInt(cbxIPMode, -1)) == kIPModeUDP;
    lblIPMode->setVisible(ip);
    cbxIPMode->setVisible(ip);
    lblTCPServerUpTime->setText(Tr(udp ? Cfgstr::CommsModemInhibitUDPPre : Cfgstr::CommsModemTCPServerUpTimePre));
    lblTCPServerUpTime->setVisible(ip && !udp);
    spnTCPServerUpTime->setVisible(ip && !udp);
    // The word behind both controls has the meaning the IP mode gives it;
    // only the control of that meaning writes it.
    spnTCPServerUpTime->setEnabled(!udp);
    chkInhibitUDPAnnouncement->setEnabled(udp);
}

void TfrCfgBrellow::IPModeChanged()
{
    UpdateModemControls();
    if (FLoading || !FSession)
        return;
    // The up time shown when UDP is chosen is kept for TCP chosen again:
    // the hidden spin box then shows the flag the word holds.
    if (FBinder) {
        if (int(FieldInt(cbxIPMode, -1)) == kIPModeUDP && !IsHeld(spnTCPServerUpTime))
            FBinder->SetState(spnTCPServerUpTime->objectName(), kUpTimeKept, spnTCPServerUpTime->value());
        else if (int(FieldInt(cbxIPMode, -1)) == kIPModeUDP)
            FBinder->DropState(spnTCPServerUpTime->objectName(), kUpTimeKept);
    }
    Changed();
}

void TfrCfgBrellow::LoggerTook(const QByteArray& held)
{
    TfrFixedEditor::LoggerTook(held);
    // The logger holds the flag: an editor newly opened on it would keep
    // the word as it stands for TCP chosen again, not an up time from
    // before the switch to UDP that went out with it.
    if (FBinder && FSession && FBinder->StoredIn(held, cbxIPMode->objectName()) == TFieldValue(qint64(kIPModeUDP)) &&
        int(FieldInt(cbxIPMode, -1)) == kIPModeUDP) {
        FBinder->DropState(spnTCPServerUpTime->objectName(), kUpTimeKept);
        ShowSharedWord(false);
    }
}

qint64 TfrCfgBrellow::StoredIPMode() const
{
    const TFieldValue mode = FBinder->StoredIn(FBinder->Working(), cbxIPMode->objectName());
    const auto* n = std::get_if<qint64>(&mode);
    return n ? *n : -1;
}

void TfrCfgBrellow::AfterFollowBack()
{
    // The control of the mode the working copy now holds shows the word as
    // the mode's rule left it (a flag of 0 or 1 for an up time, the up time
    // kept), unless the user has changed it since.
    if (const qint64 mode = StoredIPMode(); mode != FSharedWordMode) {
        FSharedWordMode = mode;
        ShowSharedWord(true);
    }
    // Back on TCP the up time kept is in the word and its spin box: none
    // is kept until UDP is chosen again.
    if (FSharedWordMode != kIPModeUDP)
        FBinder->DropState(spnTCPServerUpTime->objectName(), kUpTimeKept);
    ShowSharedWord(false);
}

void TfrCfgBrellow::ShowSharedWord(bool chosen)
{
    // One word, two controls: only the control of the IP mode chosen writes
    // it (the other is disabled). The other shows what the word now holds,
    // so that a switch of the mode finds it showing the word.
    // The up time the spin box showed before it first shows the flag is
    // kept for TCP chosen again (an editor opened on UDP keeps the word as
    // loaded, as its spin box showed it).
    const QString upTime = spnTCPServerUpTime->objectName();
    if (!chosen && !spnTCPServerUpTime->isEnabled() && !IsHeld(spnTCPServerUpTime) &&
        !FBinder->State(upTime, kUpTimeKept).isValid())
        FBinder->SetState(upTime, kUpTimeKept, spnTCPServerUpTime->value());
    const bool loading = FLoading;
    FLoading = true;
    for (QWidget* control : {static_cast<QWidget*>(spnTCPServerUpTime), static_cast<QWidget*>(chkInhibitUDPAnnouncement)}) {
        const QString name = control->objectName();
        if (control->isEnabled() == chosen && !(chosen && FBinder->Edited(name)))
            FBinder->Refill(name);
    }
    FLoading = loading;
}

void TfrCfgBrellow::PrepareBinder(TImageBinder& binder)
{
    // The shared word takes the meaning of the new mode at once, as the
    // control of that mode shows it: a flag set for any word the box cannot
    // show (partly checked), an up time kept when the spin box holds it.
    // Read from the image the rules are given (the user's changes in), never
    // from the controls: a word the box cannot show is a flag set.
    const auto number = [this](const QByteArray& image, const char* name) {
        const TFieldValue value = FBinder->StoredIn(image, QLatin1String(name));
        const auto* n = std::get_if<qint64>(&value);
        return n ? *n : 0;
    };
    binder.SetDependentRule(QStringLiteral("chkInhibitUDPAnnouncement"), [number](const QByteArray& image) {
        std::optional<TFieldValue> flag;
        if (number(image, "cbxIPMode") == kIPModeUDP)
            flag = TFieldValue(qint64(number(image, "chkInhibitUDPAnnouncement") != 0 ? 1 : 0));
        return flag;
    });
    // Back on TCP the word is the up time the page showed for it when UDP
    // was chosen (kept, as the hidden spin box shows the flag meanwhile),
    // else the one it shows; a held up time keeps the word.
    binder.SetDependentRule(QStringLiteral("spnTCPServerUpTime"), [this, number](const QByteArray& image) {
        std::optional<TFieldValue> upTime;
        const QVariant kept = FBinder->State(spnTCPServerUpTime->objectName(), kUpTimeKept);
        if (number(image, "cbxIPMode") != kIPModeUDP && kept.isValid())
            upTime = TFieldValue(qint64(kept.toInt()));
        else if (number(image, "cbxIPMode") != kIPModeUDP && !IsHeld(spnTCPServerUpTime))
            upTime = TFieldValue(qint64(spnTCPServerUpTime->value()));
        return upTime;
    });
}

void TfrCfgBrellow::UpdateAddressControls()
{
    const bool serial = FieldOn(chkSerialNumAsAddress);
    lblAddressOffset->setVisible(serial);
    spnAddressOffset->setVisible(serial);
    spnCommsAddress->setReadOnly(serial);
}

void TfrCfgBrellow::UpdateSensorControls()
{
    btnScalingWizard->setVisible(int(FieldInt(cboSensorSource, -1)) == 1);
}

bool TfrCfgBrellow::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    return ComputeSerialCommsAddress(chkSerialNumAsAddress, spnAddressOffset, image, apply);
}

bool TfrCfgBrellow::ShowsRefusedEntry() const
{
    return BaseAddressRefused(nullptr, edtPrimaryIP) || BaseAddressRefused(nullptr, edtSecondaryIP);
}

bool TfrCfgBrellow::CheckAcross()
{
    // Checks across fields come first, so that a refusal writes nothing.
    if (!CheckEndAfterStart(dtpPowerStart, dtpPowerEnd, Cfgstr::InvalidPowerEndTime) ||
        !CheckEndAfterStart(dtpCommsStart, dtpCommsEnd, Cfgstr::InvalidCommsEndTime) ||
        !CheckBaseAddress(nullptr, edtPrimaryIP, Cfgstr::InvalidPrimaryIP) ||
        !CheckBaseAddress(nullptr, edtSecondaryIP, Cfgstr::InvalidSecondaryIP))
        return false;
    for (int k = 1; k <= 5; ++k) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("edtIPAccept%1").arg(k));
        if (edit && StripSpaces(edit->text()) != edit->text())
            edit->setText(StripSpaces(edit->text()));
    }
    return true;
}
