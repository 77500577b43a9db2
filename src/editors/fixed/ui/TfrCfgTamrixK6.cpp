/*
 * Builds the Tamrix K6 configuration form and supplies the rules that the shared fixed editor asks
 * of it. The constructor creates the pages once; the six sensors share one set of tabs, and the
 * battery, supply and temperature channels are made by one loop. After a fill, AfterFill tidies
 * the phone numbers and base addresses on show. CheckAcross tests the addresses and time spans and
 * only then strips blanks from the address fields. Many controls are found again by object name,
 * so the names composed in BuildPages must agree with those quoted in the other methods.
 */
#include "TfrCfgTamrixK6.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "K6Image.h"
#include "KeptFormRows.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TGuiPrompter.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace FixedKit;

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPagePower = 2;
constexpr int kPageComms = 3;
constexpr int kPageDIO = 4;
constexpr int kPageCamera = 8;
constexpr int kPageSMS = 9;
constexpr int kPageBattery = 30;
constexpr int kPageSupply = 31;
constexpr int kPageTemperature = 32;
constexpr int kPageSensorMisc = 33;
// Goes both into the shape given to the base and into the loop that adds the sensor pages, which
// keeps the two in step.
constexpr int kSensorCount = 6;
constexpr int kSourceSDI12 = 15;

QString NoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// The messages of the fields only this editor has.
QString OwnBindErrorText(const QString& name)
{
    // The last character of the name is the number shown in the message, so "edtIPAccept3" reports
    // address 3. This holds for single digits only, which fits the five fields that BuildPages
    // creates.
    if (name.startsWith(QLatin1String("edtIPAccept")))
        return Tr(Cfgstr::InvalidIPAcceptance) + name.right(1) + Tr(Cfgstr::ValidAddress);
    if (name == QLatin1String("edtBattOffset"))
        return Tr(Cfgstr::InvalidBattOffset);
    if (name == QLatin1String("edtSupplyOffset"))
        return Tr(Cfgstr::InvalidSupplyOffset);
    if (name == QLatin1String("edtTempOffset"))
        return Tr(Cfgstr::InvalidTempOffset);
    // Names not matched above fall through to the shared messages, so a new field needs a case
    // here only when its text is particular to this editor.
    return FieldErrorText(name);
}

} // namespace

TfrCfgTamrixK6::TfrCfgTamrixK6(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kTamrixK6EditorModel, kK6Layout, kSensorCount, kActionSaveConfig, false})
{
    // BuildPages relies on members that the base constructor has already set up, and the buddy
    // pass relies on the rows that BuildPages adds.
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgTamrixK6::~TfrCfgTamrixK6() = default;

// `form` is re-aimed by each Sheet call, so rows must be added before the next sheet is started.
// Sheets that go into a tab widget reach pgcConfig through it and are not added there themselves.
void TfrCfgTamrixK6::BuildPages()
{
    QFormLayout* form = nullptr;

    QWidget* general = Sheet(form, "tbsGeneral");
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSiteName)), "lblSiteName"),
                 Edit("edtSiteName", QStringLiteral("The current site's name"), 19));
    form->addRow(QStringLiteral("&PIN Code:"), Spin("spnPINCode", 9999));
    auto* utc = new QHBoxLayout;
    utc->addWidget(Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"), 5));
    utc->addWidget(Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblUTCOffset)), "lblUTCOffset"), utc);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblDateFormat)), "lblDateFormat"), Named(new QComboBox, "cbxDateFormat"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSecurityString)), "lblSecurityString"), edtSecurityString);

    QWidget* power = Sheet(form, "tbsPower");
    form->addRow(QStringLiteral("Power &Mode:"), Named(new QComboBox, "cbxPowerMode"));
    form->addRow(QStringLiteral("Power Sour&ce:"), Named(new QComboBox, "cbxPowerSource"));

    QWidget* camera = Sheet(form, "tbsCamera");
    form->addRow(QStringLiteral("&Resolution:"), Named(new QComboBox, "cbxCameraResolution"));

    auto* sms = Named(new QWidget, "tbsSMSNumbers");
    auto* smsRow = new QHBoxLayout(sms);
    auto* smsLeft = new QFormLayout;
    auto* smsRight = new QFormLayout;
    smsRow->addLayout(smsLeft, 1);
    smsRow->addLayout(smsRight, 1);
    smsLeft->addRow(QStringLiteral("&Primary:"), Edit("edtSMSPrimary", QString(), 15));
    smsRight->addRow(QStringLiteral("&Secondary:"), Edit("edtSMSSecondary", QString(), 15));

    auto* pgcDIO = Named(new QTabWidget, "pgcDIO");
    for (int n = 1; n <= 2; ++n) {
        // The stem for the names of one output's controls: n = 1 gives "tbsDIO1", "chkDIO1Enable"
        // and "dtpDIO1Start". CheckAcross looks up the start and end times by these names. The
        // joined strings are temporaries, so a pointer from constData() is good only until the end
        // of its statement.
        const QByteArray dio = "DIO" + QByteArray::number(n);
        QWidget* sheet = Sheet(form, ("tbs" + dio).constData());
        form->addRow(Named(new QCheckBox(QStringLiteral("&Enable")), ("chk" + dio + "Enable").constData()));
        form->addRow(QStringLiteral("&Mode:"), Named(new QComboBox, ("cbx" + dio + "Mode").constData()));
        form->addRow(QStringLiteral("&Polarity:"), Named(new QComboBox, ("cbx" + dio + "Polarity").constData()));
        form->addRow(QStringLiteral("&Start Time:"), Time(("dtp" + dio + "Start").constData()));
        form->addRow(QStringLiteral("&End Time:"), Time(("dtp" + dio + "End").constData()));
        for (const auto& [label, field, unit] : {std::tuple{"&Duration:", "Duration", "seconds"},
                                                 std::tuple{"&Interval:", "Interval", "minutes"}}) {
            auto* row = new QHBoxLayout;
            row->addWidget(Spin(("spn" + dio + field).constData(), 1440));
            row->addWidget(new QLabel(QLatin1String(unit)));
            form->addRow(QLatin1String(label), row);
        }
        pgcDIO->addTab(sheet, QString::fromLatin1(dio));
    }

    auto* pgcComms = Named(new QTabWidget, "pgcComms");
    QWidget* addressing = Sheet(form, "tbsAddressing");
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));
    pgcComms->addTab(addressing, QStringLiteral("Addressing"));

    QWidget* modem = Sheet(form, "tbsModem");
    edtAPN = Edit("edtAPN", QString(), 29);
    edtUsername = Edit("edtUsername", QString(), 29);
    edtPassword = Edit("edtPassword", QString(), 29);
    // Masks the text on the screen only; text() still returns what was typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    edtUsername->setEnabled(false);
    edtPassword->setEnabled(false);
    spnSIMPIN = Spin("spnSIMPIN", 9999);
    form->addRow(QStringLiteral("*&APN:"), edtAPN);
    form->addRow(QStringLiteral("*&Username:"), edtUsername);
    form->addRow(QStringLiteral("*&Password:"), edtPassword);
    form->addRow(QStringLiteral("&Connection Mode:"), Named(new QComboBox, "cbxConnectionMode"));
    form->addRow(QStringLiteral("&IP Mode:"), Named(new QComboBox, "cbxIPMode"));
    form->addRow(QStringLiteral("*&SIM PIN:"), spnSIMPIN);
    // Each pass makes one base station's group, then stores the address box in the member chosen
    // by its name. Anything other than "edtPrimaryIP" goes to edtSecondaryIP, so a third entry
    // would overwrite the second one's pointer.
    for (const auto& [title, ip, port] : {std::tuple{" Primary Base ", "edtPrimaryIP", "spnPrimaryPort"},
                                          std::tuple{" Secondary Base ", "edtSecondaryIP", "spnSecondaryPort"}}) {
        auto* group = new QGroupBox(QLatin1String(title));
        auto* groupForm = new QFormLayout(group);
        auto* address = Edit(ip, QString(), 15);
        groupForm->addRow(QStringLiteral("&IP Address:"), address);
        // 65535 is the highest port number that TCP and UDP can carry.
        groupForm->addRow(QStringLiteral("&Port:"), Spin(port, 65535));
        form->addRow(group);
        (QLatin1String(ip) == QLatin1String("edtPrimaryIP") ? edtPrimaryIP : edtSecondaryIP) = address;
    }
    // The gate is given object names, which must match those used above. They are the four fields
    // whose captions carry an asterisk, so a field added to one group belongs in the other too.
    form->addRow(UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN"}));
    form->addRow(Named(new QCheckBox(QStringLiteral("&Force Connect")), "chkForceConnect"));
    // Wrapped, as the other editors' note: on one line it would make the
    // page wider than the window.
    auto* unsafe = Named(new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will "
                                                   "cause loss of comms if incorrectly set remotely.")),
                         "lblUnsafeValues");
    unsafe->setWordWrap(true);
    form->addRow(unsafe);
    pgcComms->addTab(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form, "tbsSchedule");
    dtpCommsStart = Time("dtpCommsStart");
    dtpCommsEnd = Time("dtpCommsEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpCommsStart);
    form->addRow(QStringLiteral("&End Time:"), dtpCommsEnd);
    form->addRow(QStringLiteral("&Duration:"), Spin("spnCommsDuration", 32767));
    form->addRow(QStringLiteral("&Interval:"), Spin("spnCommsInterval", 1440));
    form->addRow(QStringLiteral("&Alarm Interval:"), Spin("spnCommsAlarmInterval", 1440));
    pgcComms->addTab(schedule, QStringLiteral("Schedule"));

    QWidget* misc = Sheet(form, "tbsMisc");
    form->addRow(QStringLiteral("&Num Samples to Report:"), Spin("spnNumSamplesToReport", 32767));
    form->addRow(QStringLiteral("&Data Block Format:"), Spin("spnDataBlockFormat", 15));
    form->addRow(QStringLiteral("Max &Voice Cycles:"), Spin("spnMaxVoiceCycles", 10));
    form->addRow(QStringLiteral("&RS232 Port Speed:"), Named(new QComboBox, "cbxRS232Speed"));
    auto* accept = new QGroupBox(QStringLiteral("IP Acceptance"));
    auto* acceptForm = new QFormLayout(accept);
    // Counts from 1 because the digit is part of both the caption and the object name. CheckAcross
    // repeats the same range, and OwnBindErrorText reads the digit back from the name.
    for (int k = 1; k <= 5; ++k)
        acceptForm->addRow(QStringLiteral("IP Address %1:").arg(k),
                           Edit(("edtIPAccept" + QByteArray::number(k)).constData(), QString(), 15));
    form->addRow(accept);
    pgcComms->addTab(misc, QStringLiteral("Misc"));

    // One sensor's three sheets, shown for each sensor.
    auto* pgcSensor = Named(new QTabWidget, "pgcSensor");
    QWidget* sensorGeneral = Sheet(form, "tbsSensorGeneral");
    form->addRow(QStringLiteral("&Name:"), Edit("edtSensorName", QString(), 11));
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    auto* lblSDI12Address = Named(new QLabel(QStringLiteral("&Address:")), "lblSDI12Address");
    auto* cboSDI12Address = Named(new QComboBox, "cboSDI12Address");
    auto* lblSDI12Variable = Named(new QLabel(QStringLiteral("&Variable:")), "lblSDI12Variable");
    auto* cboSDI12Variable = Named(new QComboBox, "cboSDI12Variable");
    form->addRow(lblSDI12Address, cboSDI12Address);
    form->addRow(lblSDI12Variable, cboSDI12Variable);
    // Captions are listed with their combo boxes, so UpdateVisibility hides whole rows and leaves
    // no stray label.
    FSDI12Controls = {lblSDI12Address, cboSDI12Address, lblSDI12Variable, cboSDI12Variable};
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({cboSDI12Address, cboSDI12Variable});
    edtMultiplier = Edit("edtMultiplier");
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    form->addRow(QStringLiteral("Offset:"), Edit("edtOffset"));
    form->addRow(Named(new QCheckBox(QStringLiteral("Enable for Voice/SMS")), "cbxVoiceEnable"));
    pgcSensor->addTab(sensorGeneral, QStringLiteral("General"));

    AddLoggingAndAlarmTabs(*pgcSensor, "&Reject (Low):");

    // Battery volts, supply volts and temperature.
    QWidget* channels[3] = {};
    // These stems become parts of object names: "Batt" gives "edtBattOffset" and "spnBattLogRate".
    // OwnBindErrorText compares against the offset names, so a changed stem would lose its
    // message.
    const char* const names[3] = {"Batt", "Supply", "Temp"};
    for (int c = 0; c < 3; ++c) {
        const QByteArray name = names[c];
        channels[c] = Sheet(form, ("tbs" + name).constData());
        form->addRow(QStringLiteral("&Offset:"), Edit(("edt" + name + "Offset").constData()));
        form->addRow(QStringLiteral("&Log Rate (mins):"), Spin(("spn" + name + "LogRate").constData(), 1440));
        form->addRow(QStringLiteral("&Trigger:"), Spin(("spn" + name + "Trigger").constData(), 32767));
        form->addRow(QStringLiteral("&Reset:"), Spin(("spn" + name + "Reset").constData(), 32767));
        form->addRow(Named(new QCheckBox(QStringLiteral("&Enable for Voice/SMS")), ("chk" + name + "VoiceEnable").constData()));
        // The array id follows from the position in `names`: 7 for battery, 8 for supply and 9 for
        // temperature. Reordering the stems would change the ids shown and also the pages that
        // channels[0] to channels[2] are registered under.
        form->addRow(new QLabel(QStringLiteral("(Array Id is %1)").arg(7 + c)));
    }
    QWidget* sensorMisc = Sheet(form, "tbsSensorMisc");
    form->addRow(Named(new QCheckBox(QStringLiteral("WXT5x0 Connected")), "chkWXT5x0"));

    // The casts bring the tab widgets to QWidget pointers, because the braced list needs one
    // element type.
    for (QWidget* page : {general, power, camera, sms, static_cast<QWidget*>(pgcDIO), static_cast<QWidget*>(pgcComms),
                          static_cast<QWidget*>(pgcSensor), channels[0], channels[1], channels[2], sensorMisc})
        pgcConfig->addWidget(page);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), pgcComms);
    FPages->AddPage(kPageDIO, Tr(Cfgstr::DigitalOutPre), pgcDIO);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), pgcSensor);
    // One tab widget stands behind all six sensor ids, so selecting another sensor reloads the
    // same controls instead of showing a different page.
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), pgcSensor, kPageSensors);
    FPages->AddPage(kPageBattery, Tr(Cfgstr::IntBattery), channels[0], kPageSensors);
    FPages->AddPage(kPageSupply, Tr(Cfgstr::IntSupply), channels[1], kPageSensors);
    FPages->AddPage(kPageTemperature, Tr(Cfgstr::IntTemperature), channels[2], kPageSensors);
    FPages->AddPage(kPageSensorMisc, Tr(Cfgstr::SensorMisc), sensorMisc, kPageSensors);
    FPages->AddPage(kPageCamera, Tr(Cfgstr::CameraPre), camera);
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), sms);

    connect(cboSensorSource, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    // Only a choice made by the user sends `activated`, so filling the form by code does not start
    // validation from here. If ValidateGeneral fails, the captions are left alone.
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        if (FSession && ValidateGeneral())
            RefreshSensorCaptions();
    });
    // The name box has no member, so it is looked up. findChild searches only below this form, so
    // the call has to follow the loop that puts the pages into pgcConfig.
    connect(findChild<QLineEdit*>(QStringLiteral("edtSensorName")), &QLineEdit::editingFinished, this, [this] {
        if (FSession && FBinder && WriteBackQuietly())
            RefreshSensorCaptions();
    });
}

QString TfrCfgTamrixK6::EmptyShownAs(const QString& name) const
{
    // No base address shows as "0.0.0.0".
    return name == QLatin1String("edtPrimaryIP") || name == QLatin1String("edtSecondaryIP") ? QStringLiteral("0.0.0.0")
                                                                                             : QString();
}

// Changes only the text on show, and has to run after the values are in the controls, since it
// starts from what they hold.
void TfrCfgTamrixK6::AfterFill()
{
    for (const char* name : {"edtSMSPrimary", "edtSMSSecondary"}) {
        auto* edit = findChild<QLineEdit*>(QLatin1String(name));
        // The looked-up pointer is used directly, so both names must match the ones given in
        // BuildPages.
        edit->setText(EmptyIfPlaceholder(edit->text()));
    }
    for (QLineEdit* ip : {edtPrimaryIP, edtSecondaryIP}) {
        const QString text = NoBlanks(ip->text());
        ip->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }
}

void TfrCfgTamrixK6::UpdateVisibility()
{
    // The fallback -1 is not a source code, so the SDI-12 rows stay hidden while no source can be
    // read. Only source 15 reveals them.
    const bool sdi12 = int(FieldInt(cboSensorSource, -1)) == kSourceSDI12;
    for (QWidget* control : FSDI12Controls)
        control->setVisible(sdi12);
}

// Applies the same two address tests that open CheckAcross, but shows no message and changes no
// field. A change to what counts as refused must reach both methods.
bool TfrCfgTamrixK6::ShowsRefusedEntry() const
{
    return BaseAddressRefused(nullptr, edtPrimaryIP) || BaseAddressRefused(nullptr, edtSecondaryIP);
}

// Stops at the first failure, so the user sees one problem at a time: the primary address, the
// secondary address, then the time spans. True is returned only after those tests pass and the
// blanks are stripped.
bool TfrCfgTamrixK6::CheckAcross()
{
    // Checks across fields first, so that a refusal writes nothing.
    if (BaseAddressRefused(nullptr, edtPrimaryIP)) {
        // The message is shown here because the address test is also used by ShowsRefusedEntry,
        // which only needs the answer.
        ShowErrorAt(edtPrimaryIP, Tr(Cfgstr::InvalidPrimaryIP));
        return false;
    }
    if (BaseAddressRefused(nullptr, edtSecondaryIP)) {
        ShowErrorAt(edtSecondaryIP, Tr(Cfgstr::InvalidSecondaryIP));
        return false;
    }
    // Keeps the message by address, so the entries refer to the Cfgstr texts and copy none of
    // them.
    struct TSpan {
        const char* Start;
        const char* End;
        const TText* Message;
    };
    // The spans are tried in this order. Both digital outputs use the same message, so its text
    // alone does not tell them apart; the helper is also given the two time fields.
    for (const TSpan& span : {TSpan{"dtpCommsStart", "dtpCommsEnd", &Cfgstr::InvalidCommsEndTime},
                              TSpan{"dtpDIO1Start", "dtpDIO1End", &Cfgstr::InvalidDIOEndTime},
                              TSpan{"dtpDIO2Start", "dtpDIO2End", &Cfgstr::InvalidDIOEndTime}}) {
        auto* start = findChild<QTimeEdit*>(QLatin1String(span.Start));
        auto* end = findChild<QTimeEdit*>(QLatin1String(span.End));
        if (!CheckEndAfterStart(start, end, *span.Message))
            return false;
    }
    // From here on nothing can refuse, so the fields may be rewritten. The comparison skips
    // unchanged ones, because setText would move the cursor and clear the undo history even for
    // equal text.
    for (int k = 1; k <= 5; ++k) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("edtIPAccept%1").arg(k));
        if (NoBlanks(edit->text()) != edit->text())
            edit->setText(NoBlanks(edit->text()));
    }
    for (QLineEdit* ip : {edtPrimaryIP, edtSecondaryIP})
        if (NoBlanks(ip->text()) != ip->text())
            ip->setText(NoBlanks(ip->text()));

    return true;
}

// Sends the base class's request for a field's error text to OwnBindErrorText, which tries this
// editor's own fields first and then the shared ones.
QString TfrCfgTamrixK6::FieldMessage(const QString& name) const
{
    return OwnBindErrorText(name);
}
