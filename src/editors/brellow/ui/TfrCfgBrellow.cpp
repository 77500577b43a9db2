#include "TfrCfgBrellow.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "BrellowImage.h"
#include "BrellowRules.h"
#include "Clock.h"
#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TGuiPrompter.h"
#include "TImageBinder.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "SensorPageCaptions.h"
#include "TPageTree.h"
#include "TfrmScaleWizard.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QAction>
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
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPagePower = 2;
constexpr int kPageComms = 3;
constexpr int kPageSensors = 6;
constexpr int kPageFirstSensor = 100;
constexpr int kSensorCount = 4;
constexpr int kPageSensorMisc = 33;
constexpr int kPageSMS = 9;
constexpr int kPageUserConfig = 10;
constexpr int kLoggerTypeBrellow = 11;
constexpr int kIPModeUDP = 1;
constexpr int kConnectionModeSMS = 1;

const QString kGDSPDefault = QStringLiteral("310000202");

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* Edit(const char* name, const QString& tip = QString())
{
    auto* edit = Named(new QLineEdit, name);
    edit->setToolTip(tip);
    return edit;
}

QSpinBox* Spin(const char* name, int max, int min = 0)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(min, max);
    return spin;
}

QTimeEdit* Time(const char* name)
{
    auto* time = Named(new QTimeEdit, name);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    return time;
}

QWidget* Sheet(QFormLayout*& form)
{
    auto* page = new QWidget;
    form = new QFormLayout(page);
    return page;
}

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

QString NoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

TfrCfgBrellow::TfrCfgBrellow(QWidget* owner, TBrellowEditorServices services)
    : TfrContentFrame(owner), FServices(std::move(services))
{
    FrameName = QString::fromLatin1(kBrellowEditorModel.FrameName);
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgBrellow::~TfrCfgBrellow() = default;

TPrompter& TfrCfgBrellow::Prompter()
{
    if (FServices.Prompter)
        return *FServices.Prompter;
    if (WindowPrompter)
        return *WindowPrompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(this);
    return *FOwnPrompter;
}

void TfrCfgBrellow::BuildPages()
{
    auto* outer = new QVBoxLayout(this);
    lblConfigurationVersion = Named(new QLabel(QStringLiteral("Configuration Version: N/A")), "lblConfigurationVersion");
    lblConfigurationVersion->setAlignment(Qt::AlignRight);
    outer->addWidget(lblConfigurationVersion);
    auto* splitter = new QSplitter(this);
    tvConfig = Named(new QTreeWidget, "tvConfig");
    tvConfig->setHeaderHidden(true);
    pgcPages = Named(new QStackedWidget, "pgcPages");
    splitter->addWidget(tvConfig);
    splitter->addWidget(pgcPages);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);
    FPages = new TPageTree(tvConfig, pgcPages, this);

    QFormLayout* form = nullptr;

    // General
    QWidget* general = Sheet(form);
    general->setObjectName(QStringLiteral("tshGeneral"));
    form->addRow(Tr(Cfgstr::lblSiteName), Edit("edtSiteName", QStringLiteral("The current site's name")));
    auto* utc = new QHBoxLayout;
    auto* edtUTCOffset = Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"));
    edtUTCOffset->setMaxLength(5);
    utc->addWidget(edtUTCOffset);
    utc->addWidget(new QLabel(QStringLiteral("hours")));
    form->addRow(Tr(Cfgstr::lblUTCOffset), utc);
    form->addRow(Tr(Cfgstr::lblDateFormat), Named(new QComboBox, "cboDateFormat"));
    edtSecurityString = Edit("edtSecurityString",
                             QStringLiteral("The terminal security string.  Leave blank for now password required."));
    edtSecurityString->setMaxLength(10);
    form->addRow(Tr(Cfgstr::lblSecurityString), edtSecurityString);

    // Power
    QWidget* power = Sheet(form);
    power->setObjectName(QStringLiteral("tshPower"));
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
    QWidget* addressing = Sheet(form);
    chkSerialNumAsAddress = Named(new QCheckBox(QStringLiteral("&Serial Number as Address")), "chkSerialNumAsAddress");
    form->addRow(chkSerialNumAsAddress);
    spnAddressOffset = Spin("spnAddressOffset", 32767);
    lblAddressOffset = Named(new QLabel(QStringLiteral("Address &Offset:")), "lblAddressOffset");
    form->addRow(lblAddressOffset, spnAddressOffset);
    spnCommsAddress = Spin("spnCommsAddress", 32767);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));
    pgcComms->addTab(addressing, QStringLiteral("Addressing"));

    QWidget* modem = Sheet(form);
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
    cbxSaveUnsafeValues = Named(new QCheckBox(QStringLiteral("Allow changes to unsafe values")), "cbxSaveUnsafeValues");
    form->addRow(cbxSaveUnsafeValues);
    form->addRow(new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will cause loss "
                                           "of comms if incorrectly set remotely.")));
    pgcComms->addTab(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form);
    dtpCommsStart = Time("dtpCommsStart");
    dtpCommsEnd = Time("dtpCommsEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpCommsStart);
    form->addRow(QStringLiteral("&End Time:"), dtpCommsEnd);
    form->addRow(QStringLiteral("&Duration (seconds):"), Spin("spnCommsDuration", 32767));
    form->addRow(QStringLiteral("&On Interval (minutes):"), Spin("spnCommsOnInterval", 1440));
    form->addRow(QStringLiteral("Alarm &Interval (minutes):"), Spin("spnCommsOffInterval", 1440));
    pgcComms->addTab(schedule, QStringLiteral("Schedule"));

    QWidget* misc = Sheet(form);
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
    QWidget* sensorGeneral = Sheet(form);
    auto* edtSensorName = Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger. Maximum length 10 chars."));
    form->addRow(QStringLiteral("&Name:"), edtSensorName);
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    form->addRow(QStringLiteral("Offset:"),
                 Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units")));
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    form->addRow(btnScalingWizard);
    auto* voice = Named(new QCheckBox(QStringLiteral("Enable for SMS")), "cbxVoiceEnable");
    voice->setToolTip(QStringLiteral("Determine whether to include this sensor in SMS"));
    form->addRow(voice);
    pgcSensor->addTab(sensorGeneral, QStringLiteral("General"));

    QWidget* logging = Sheet(form);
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

    QWidget* sensorMisc = Sheet(form);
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
        pgcPages->addWidget(page);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), pgcComms);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), pgcSensor);
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), pgcSensor, kPageSensors);
    FPages->AddPage(kPageSensorMisc, QStringLiteral("Sensor Misc"), sensorMisc, kPageSensors);
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), sms);
    FPages->AddPage(kPageUserConfig, Tr(Cfgstr::UserConfigPre), user);

    // The model's own rules on top of the binder.
    connect(cbxConnectionMode, &QComboBox::activated, this, [this] { UpdateModemControls(); });
    connect(cbxIPMode, &QComboBox::activated, this, [this] { IPModeChanged(); });
    connect(chkSerialNumAsAddress, &QCheckBox::clicked, this, [this] {
        UpdateAddressControls();
        if (FSession)
            FSession->SetModified();
    });
    connect(spnCommsAddress, &QSpinBox::valueChanged, this, [this] {
        if (FSession && !FLoading)
            FSession->SetModified();
    });
    connect(edtSecurityString, &QLineEdit::textEdited, this, [this] {
        if (FSession)
            FSession->SetModified();
    });
    connect(cbxSaveUnsafeValues, &QCheckBox::clicked, this, [this](bool ticked) {
        // What was typed while the switch was on is kept when it goes off.
        if (!ticked && FSession)
            (void)ValidateGeneral();
        UpdateModemControls();
    });
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        OneForZeroMultiplier(edtMultiplier, cboSensorSource->currentData().toInt(), FServices.Locale);
        if (FSession) {
            FSession->SetModified();
            if (ValidateGeneral())
                RefreshSensorCaptions();
        }
        UpdateSensorControls();
    });
    connect(edtSensorName, &QLineEdit::editingFinished, this, [this] {
        if (FSession && FBinder && FBinder->Read().isEmpty())
            RefreshSensorCaptions();
    });
    connect(btnScalingWizard, &QPushButton::clicked, this, [this] { RunScalingWizard(); });
}

void TfrCfgBrellow::Initialise()
{
    if (!LoggerProfile)
        return;
    FLoading = true;
    const TClock& clock = FServices.Clock ? *FServices.Clock : SystemClock();
    FStore = std::make_unique<TConfigFileStore>(
        TConfigFileStore::TSettings{FServices.EncryptionEnabled, FServices.EncryptionKey}, Prompter(), clock);
    TEditorDevice device;
    device.Connected = [this] { return LoggerComms && LoggerComms->Connected(); };
    device.Disconnect = [this] {
        if (LoggerComms)
            (void)LoggerComms->Disconnect();
    };
    device.SetBusy = [this](bool busy) {
        if (LoggerComms)
            LoggerComms->Busy = busy;
    };
    device.Reconnect = [this] { return OnReconnect && OnReconnect(); };
    device.SendConfig = [this](quint32 mask) {
        return LoggerComms ? int(LoggerComms->SendConfig(mask)) : 1;
    };
    device.UpdateCommsAddress = [this](quint16 address) {
        return LoggerComms ? int(LoggerComms->UpdateCommsAddress(qint16(address))) : 1;
    };
    device.UpdateSecurityString = [this](const QString& text) {
        return LoggerComms ? int(LoggerComms->UpdateSecurityString(text)) : 1;
    };
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
    FSession = std::make_unique<TEditorSession>(
        kBrellowEditorModel,
        TEditorSession::TServices{*LoggerProfile, Prompter(), *FStore, clock, zone, FServices.BaseFolder,
                                  FServices.EncryptionEnabled, FServices.EncryptionKey},
        device);
    FSession->Initialise();
    FSession->TargetCommsAddress = quint16(qMax(0, LoggerProfile->CommsAddr));
    FSession->ValidateGeneral = [this] { return ValidateGeneral(); };
    // An edit in progress is stored before CanLeave and Discard compare.
    FSession->StorePending = [this](bool quiet) {
        if (!quiet)
            return ValidateGeneral();
        return FBinder && FBinder->Read().isEmpty();
    };
    FSession->OnReload = [this] { LoadControls(); };

    FBinder = std::make_unique<TImageBinder>(kBrellowLayout, this, FSession->WorkingCopy(), FServices.Locale, &Prompter());
    FBinder->FieldTitle = [](const QString& name) { return ScheduleFieldTitle(name, true); };
    FBinder->OnChanged = [this](const QString&) {
        if (FSession && !FLoading)
            FSession->SetModified();
    };
    FPages->CanLeavePage = [this] { return !FSession || ValidateGeneral(); };
    FPages->OnPageShown = [this](int id) {
        if (!FBinder)
            return;
        const int sensor = id == kPageSensors ? 0 : id - kPageFirstSensor;
        if (sensor >= 0 && sensor < kSensorCount) {
            (void)FBinder->SetRecordInstance(QStringLiteral("Sensor"), sensor);
            UpdateSensorControls();
        }
    };

    edtSecurityString->setText(SecurityStringOf(LoggerProfile->CalibrationBlock));
    cbxSaveUnsafeValues->setChecked(false);
    LoadControls();
    FPages->ShowPage(kPageGeneral);
    FLoading = false;
}

void TfrCfgBrellow::Clear()
{
    FPages->CanLeavePage = nullptr;
    FPages->OnPageShown = nullptr;
    FBinder.reset();
    if (FSession)
        FSession->Clear();
    FSession.reset();
    FStore.reset();
}

void TfrCfgBrellow::LoadControls()
{
    if (!FSession || !FBinder)
        return;
    const bool loading = FLoading;
    FLoading = true;
    // Filling drops what the controls held: after Discard and Load nothing
    // typed before may reach the new working copy.
    FBinder->Fill();
    lblConfigurationVersion->setText(FSession->VersionText(FServices.Locale.dateTimeFormat(QLocale::ShortFormat)));

    // Shown forms of what the image holds: placeholders as empty texts,
    // addresses without blanks, and the GDSP number's default.
    for (const char* name : {"edtSiteName", "edtAPN", "edtUsername", "edtPassword", "edtSMSPrimary",
                             "edtSMSSecondary", "edtGDSPSMSNo"}) {
        if (auto* edit = findChild<QLineEdit*>(QLatin1String(name)))
            edit->setText(EmptyIfPlaceholder(edit->text()));
    }
    for (QLineEdit* ip : {edtPrimaryIP, edtSecondaryIP}) {
        const QString text = NoBlanks(ip->text());
        ip->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }
    if (edtGDSPSMSNo->text().isEmpty())
        edtGDSPSMSNo->setText(kGDSPDefault);

    spnCommsAddress->setValue(FSession->TargetCommsAddress);
    edtSecurityString->setText(FSession->SecurityString);
    UpdateAddressControls();
    UpdateModemControls();
    RefreshSensorCaptions();
    UpdateSensorControls();
    FLoading = loading;
}

void TfrCfgBrellow::UpdateModemControls()
{
    const bool unsafe = cbxSaveUnsafeValues->isChecked();
    for (QLineEdit* edit : {edtAPN, edtUsername, edtPassword})
        edit->setReadOnly(!unsafe);
    spnSIMPIN->setEnabled(unsafe);

    const bool ip = cbxConnectionMode->currentData().toInt() != kConnectionModeSMS;
    const bool udp = cbxIPMode->currentData().toInt() == kIPModeUDP;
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
    FSession->SetModified();
    // The shared word takes the meaning of the new mode at once.
    QByteArray& image = FSession->WorkingCopy();
    const bool udp = cbxIPMode->currentData().toInt() == kIPModeUDP;
    (void)(udp ? WriteField(image, kBrellowLayout, QStringLiteral("chkInhibitUDPAnnouncement"),
                            qint64(chkInhibitUDPAnnouncement->isChecked() ? 1 : 0))
               : WriteField(image, kBrellowLayout, QStringLiteral("spnTCPServerUpTime"),
                            qint64(spnTCPServerUpTime->value())));
}

void TfrCfgBrellow::UpdateAddressControls()
{
    const bool serial = chkSerialNumAsAddress->isChecked();
    lblAddressOffset->setVisible(serial);
    spnAddressOffset->setVisible(serial);
    spnCommsAddress->setReadOnly(serial);
}

void TfrCfgBrellow::UpdateSensorControls()
{
    btnScalingWizard->setVisible(cboSensorSource->currentData().toInt() == 1);
}

void TfrCfgBrellow::RefreshSensorCaptions()
{
    if (FSession)
        ::RefreshSensorCaptions(*FPages, kBrellowLayout, FSession->WorkingCopy(), kSensorCount, kPageFirstSensor);
}

void TfrCfgBrellow::ShowErrorAt(QWidget* control, const QString& text)
{
    if (control)
        control->setFocus();
    Prompter().ShowError(text);
}

bool TfrCfgBrellow::ComputeCommsAddress()
{
    if (!chkSerialNumAsAddress->isChecked()) {
        FSession->TargetCommsAddress = quint16(spnCommsAddress->value());
        return true;
    }
    const std::optional<int> address = SerialCommsAddress(LoggerProfile->SerialNo, spnAddressOffset->value());
    if (!address) {
        ShowErrorAt(spnAddressOffset, QStringLiteral("Invalid address offset. The serial number and the offset "
                                                     "must give a comms address from 0 to %1.")
                                          .arg(kBrellowMaxCommsAddress));
        return false;
    }
    FSession->TargetCommsAddress = quint16(*address);
    spnCommsAddress->setValue(*address);
    return true;
}

bool TfrCfgBrellow::ValidateGeneral()
{
    if (!FSession || !FBinder)
        return false;
    // Checks across fields first, so that a refusal writes nothing.
    for (const auto& [start, end, message] : {std::tuple{dtpPowerStart, dtpPowerEnd, &Cfgstr::InvalidPowerEndTime},
                                              std::tuple{dtpCommsStart, dtpCommsEnd, &Cfgstr::InvalidCommsEndTime}}) {
        if (end->time() < start->time()) {
            end->setTime(start->time());
            ShowErrorAt(end, Tr(*message));
            return false;
        }
    }
    if (NoBlanks(edtPrimaryIP->text()).isEmpty()) {
        ShowErrorAt(edtPrimaryIP, Tr(Cfgstr::InvalidPrimaryIP));
        return false;
    }
    if (NoBlanks(edtSecondaryIP->text()).isEmpty()) {
        ShowErrorAt(edtSecondaryIP, Tr(Cfgstr::InvalidSecondaryIP));
        return false;
    }
    for (int k = 1; k <= 5; ++k) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("edtIPAccept%1").arg(k));
        if (edit && NoBlanks(edit->text()) != edit->text())
            edit->setText(NoBlanks(edit->text()));
    }

    const QList<TBindError> errors = FBinder->Read();
    if (!errors.isEmpty()) {
        const TBindError& first = errors.first();
        const QString name = first.Name;
        const QString number = name.right(1);
        QString text;
        if (name == QLatin1String("edtUTCOffset"))
            text = Tr(Cfgstr::InvalidUTCOffset);
        else if (name.startsWith(QLatin1String("edtIPAccept")))
            text = Tr(Cfgstr::InvalidIPAcceptance) + number + Tr(Cfgstr::ValidAddress);
        else if (name == QLatin1String("edtMultiplier"))
            text = Tr(Cfgstr::InvalidMultiplier);
        else if (name == QLatin1String("edtOffset"))
            text = Tr(Cfgstr::InvalidOffset);
        else if (name == QLatin1String("edtReject"))
            text = Tr(Cfgstr::InvalidReject);
        else if (name.startsWith(QLatin1String("edtTrigger")))
            text = Tr(Cfgstr::InvalidAlarmTrigger) + number + Tr(Cfgstr::ValidNumber);
        else if (name.startsWith(QLatin1String("edtReset")))
            text = Tr(Cfgstr::InvalidAlarmReset) + number + Tr(Cfgstr::ValidNumber);
        else
            text = FieldErrorText(name);
        ShowErrorAt(FBinder->Control(name), text);
        return false;
    }
    if (!ComputeCommsAddress())
        return false;
    FSession->SecurityString = edtSecurityString->text();
    RefreshSensorCaptions();
    return true;
}

void TfrCfgBrellow::RunScalingWizard()
{
    if (!FSession || !FBinder || !ValidateGeneral())
        return;
    TfrmScaleWizard wizard(Prompter(), this);
    wizard.LoggerType = kLoggerTypeBrellow;
    bool ok = false;
    wizard.Multiplier = FServices.Locale.toDouble(edtMultiplier->text(), &ok);
    auto* edtOffset = findChild<QLineEdit*>(QStringLiteral("edtOffset"));
    wizard.Offset = FServices.Locale.toDouble(edtOffset->text(), &ok);
    if (wizard.exec() != QDialog::Accepted)
        return;
    edtMultiplier->setText(FServices.Locale.toString(wizard.Multiplier, 'g', QLocale::FloatingPointShortest));
    edtOffset->setText(FServices.Locale.toString(wizard.Offset, 'g', QLocale::FloatingPointShortest));
    // The calculator's result is a change like any other.
    FSession->SetModified();
    (void)ValidateGeneral();
}

void TfrCfgBrellow::ActionUpdate(QAction& action)
{
    const int tag = action.data().toInt();
    if (tag < kActionSendConfig || tag > kActionSaveAsDefault || !FSession)
        return;
    action.setEnabled(FSession->ActionEnabled(tag));
}

void TfrCfgBrellow::ActionExecute(QAction& action)
{
    if (!FSession)
        return;
    const int tag = action.data().toInt();
    if (FSession->ActionExecute(tag))
        lblConfigurationVersion->setText(FSession->VersionText(FServices.Locale.dateTimeFormat(QLocale::ShortFormat)));
}

bool TfrCfgBrellow::CanLeave()
{
    return !FSession || FSession->CanLeave();
}
