/*
 * Drives the connection dialog through its real widgets, found by object name, with a scripted
 * prompter and a fake pinger standing in for message boxes and the network. A dialog is handed a
 * profile and a mode, shown, filled in, and then finished or cancelled; the outcome is read back
 * from the profile, the registry values, the global settings and the dialog's result. Order
 * matters: the profile, the mode and the global quick-connect values must be in place before the
 * dialog is shown, because that is when they reach its fields. Simple tests use the fixture's one
 * dialog, while table-driven ones mostly build a new dialog and temporary settings for each row so
 * that rows cannot influence each other.
 */
#include "TfrmConnection.h"

#include "Globals.h"
#include "ProfileTypes.h"
#include "Prompter.h"
#include "Registry.h"
#include "SerialPortList.h"
#include "TLoggerProfile.h"
#include "TQuickConnectSettings.h"
#include "TestSupport.h"
#include "links/TPinger.h"
#include "texts/Connectionwizardstrings.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tfrm_connection_test {

namespace {

// Answers as the test says and remembers what it was asked.
class TFakePinger final : public TPinger {
public:
    // Starts as false, so a device counts as silent until a test says otherwise.
    bool Answer = false;
    int Calls = 0;
    quint32 Address = 0;
    bool Ping(quint32 hostOrderAddress, int) override
    {
        ++Calls;
        Address = hostOrderAddress;
        return Answer;
    }
};

// A port number that SetUp maps to /dev/null, so the dialog's port list has a known entry to find
// even on a machine without serial ports.
constexpr int kTestComPort = 77;

class TfrmConnectionTest : public ::testing::Test {
protected:
    // The fixture's members, the dialog included, are already constructed when this runs, so what
    // is set here can reach the dialog's fields only when a test shows it. The global settings are
    // copied whole because tests write straight into them.
    void SetUp() override
    {
        FSavedGlobals = Globals();
        Globals().WiFiIPAddress = "10.0.0.1";
        SetComPortOverride(kTestComPort, "/dev/null");
        FProfile.SetLoggerType(TLoggerType::K4);
    }
    // Runs after a failed ASSERT too, so changed global settings do not leak into the next test.
    void TearDown() override { Globals() = FSavedGlobals; }

    // Records a failure that names the control when it is missing or of another class, and then
    // still returns null: an ASSERT cannot be used in a function that returns a value.
    template <typename T>
    T* Find(const char* name)
    {
        T* w = FDialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Selects by the code stored with the item and not by its row, so the order of the list may
    // change freely. A code that is not in the list gives index -1, which clears the selection.
    void ChooseType(int code)
    {
        auto* box = Find<QComboBox>("cboConnectionType");
        box->setCurrentIndex(box->findData(code));
    }
    // Fill FProfile before calling this; edit mode shows what the profile holds at that moment.
    // False for edit means a quick connection, which starts from the QC values in the global
    // settings instead.
    void Open(bool edit)
    {
        FDialog.Profile = &FProfile;
        FDialog.EditProfile = edit;
        FDialog.show();
    }
    // Sends one key press per character, carrying only its text, so the dialog's key filters see
    // each one; setText would go past them. sendEvent delivers at once, so the field is up to date
    // when this returns.
    void Type(const char* control, const QString& text)
    {
        auto* edit = Find<QLineEdit>(control);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    bool FinishEnabled() { return Find<QPushButton>("btnFinish")->isEnabled(); }

    // Members are built in this order and destroyed in reverse. The dialog comes last because it
    // goes on using the prompter and the pinger after construction, so both must outlive it.
    TTempSettings FSettings;
    TGlobalSettings FSavedGlobals;
    TScriptedPrompter FPrompter;
    TFakePinger FPinger;
    TLoggerProfile FProfile;
    TfrmConnection FDialog{nullptr, FPrompter, FPinger};
};

// Each row fills in every address and port field whatever its type, so the expected values show
// that Finish picks only those belonging to the type. With 7700 and 7800 both typed, the TCP
// server row must store 7800 and no address, the UDP row 7700 and the address.
TEST_F(TfrmConnectionTest, FinishWritesProfileAndQuickConnectValuesPerType)
{
    // Connection.Port serves client and server alike, while the quick-connect values keep them
    // apart in QCTCPPort and QCTCPServerPort. The Wi-Fi row expects the address from the global
    // settings and port 7781 in the profile, but empty or zero quick-connect values, since neither
    // was the user's choice.
    struct TCase {
        const char* Label;
        int Type;
        QString IPAddress;
        int Port;
        int COMPort;
        int BaudRate;
        // Expected registry values.
        QString QCIPAddress;
        int QCTCPPort;
        int QCTCPServerPort;
        int QCCOMPort;
        int QCBaudRate;
    } cases[] = {
        {"TCP client", 5, "192.168.7.9", 7700, 0, 0, "192.168.7.9", 7700, 0, 0, 0},
        {"UDP", 6, "192.168.7.9", 7700, 0, 0, "192.168.7.9", 7700, 0, 0, 0},
        {"TCP server", 10, "", 7800, 0, 0, "", 0, 7800, 0, 0},
        {"RS232", 3, "", 0, kTestComPort, 38400, "", 0, 0, kTestComPort, 38400},
        {"Wi-Fi", 15, "10.0.0.1", 7781, 0, 0, "", 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // New settings for each row, so a value written by one row cannot satisfy the next.
        TTempSettings settings;
        TScriptedPrompter prompter;
        TFakePinger pinger;
        pinger.Answer = true;
        TLoggerProfile profile;
        // Begins with a known model, so that the expected Type of 0 below proves Finish reset it.
        profile.SetLoggerType(TLoggerType::K9X);
        TfrmConnection dialog(nullptr, prompter, pinger);
        dialog.Profile = &profile;
        dialog.EditProfile = false;
        // A quick connection prefills from these values and the previous row's Finish has changed
        // them, so they are cleared before the dialog is shown.
        Globals().QCConnectionType = 0;
        Globals().QCIPAddress.clear();
        Globals().QCTCPPort = Globals().QCTCPServerPort = Globals().QCCOMPort = Globals().QCBaudRate = 0;
        SetComPortOverride(kTestComPort, "/dev/null");
        dialog.show();
        auto* types = dialog.findChild<QComboBox*>("cboConnectionType");
        types->setCurrentIndex(types->findData(c.Type));
        EXPECT_EQ(dialog.ConnectionType, c.Type);
        dialog.findChild<QLineEdit*>("edtIPAddress")->setText("192.168.7.9");
        dialog.findChild<QLineEdit*>("edtTCPPort")->setText("7700");
        dialog.findChild<QLineEdit*>("edtTCPServerPort")->setText("7800");
        auto* com = dialog.findChild<QComboBox*>("cboRS232COMPort");
        com->setCurrentIndex(com->findData(kTestComPort));
        auto* baud = dialog.findChild<QComboBox*>("cboRS232Baud");
        baud->setCurrentIndex(baud->findData(38400));
        dialog.findChild<QLineEdit*>("edtProfileName")->setText("Site A");
        dialog.findChild<QSpinBox*>("spnRetries")->setValue(8);
        dialog.findChild<QSpinBox*>("spnRetryTime")->setValue(20);
        dialog.findChild<QCheckBox*>("cbxSlowConn")->setChecked(true);
        // Wi-Fi has to be answered by the pinger before it can be finished. The timer's handler is
        // called directly, which spares the test a wait for the timer.
        if (c.Type == TConnectionType::WiFi)
            dialog.tmrDevicePingTimer();
        dialog.btnFinishClick();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(profile.Name, "Site A");
        EXPECT_EQ(profile.Type, 0) << "a quick connection learns the model again";
        EXPECT_EQ(profile.Connection.Type, c.Type);
        EXPECT_EQ(profile.Connection.IPAddress, c.IPAddress);
        EXPECT_EQ(profile.Connection.Port, c.Port);
        EXPECT_EQ(profile.Connection.COMPort, c.COMPort);
        EXPECT_EQ(profile.Connection.BaudRate, c.BaudRate);
        EXPECT_EQ(profile.Connection.Retries, 8);
        EXPECT_EQ(profile.Connection.RetryTime, 20);
        EXPECT_TRUE(profile.Connection.SlowConnection);

        // The default of -1 differs from every expected value, so an expected 0 proves that the
        // key was written as 0 and not merely left out.
        EXPECT_EQ(ReadRegInt("QCConnectionType", -1), c.Type);
        EXPECT_EQ(ReadRegString("QCIPAddress", ""), c.QCIPAddress);
        EXPECT_EQ(ReadRegInt("QCTCPPort", -1), c.QCTCPPort);
        EXPECT_EQ(ReadRegInt("QCTCPServerPort", -1), c.QCTCPServerPort);
        EXPECT_EQ(ReadRegInt("QCCOMPort", -1), c.QCCOMPort);
        EXPECT_EQ(ReadRegInt("QCBaudRate", -1), c.QCBaudRate);
        EXPECT_EQ(ReadRegInt("QCRetries", -1), 8);
        EXPECT_EQ(ReadRegInt("QCRetryTime", -1), 20);
        EXPECT_TRUE(ReadRegBool("QCSlowConnection", false));
        EXPECT_EQ(Globals().QCConnectionType, c.Type);
        EXPECT_EQ(TQuickConnectSettings::Read().ConnectionType, c.Type);
    }
}

// Follows Finish through the Wi-Fi wait: disabled on choosing the type, still disabled after
// unanswered pings, enabled by the first answer, which also stops the timer. The handler is called
// by hand and no event loop runs in between, so the call counts are exact.
TEST_F(TfrmConnectionTest, WiFiIsOfferedOnlyWhileThePingerAnswers)
{
    Open(true);
    ChooseType(TConnectionType::WiFi);
    auto* status = Find<QLabel>("lblWiFiStatus");
    auto* timer = FDialog.findChild<QTimer*>("tmrDevicePing");
    EXPECT_FALSE(FinishEnabled());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(status->isVisible());

    FDialog.tmrDevicePingTimer();
    FDialog.tmrDevicePingTimer();
    EXPECT_EQ(FPinger.Calls, 2);
    EXPECT_EQ(FPinger.Address, 0x0A000001u);
    EXPECT_FALSE(FinishEnabled());
    EXPECT_TRUE(status->text().startsWith("Waiting for Wi-Fi.")) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains("answer at 10.0.0.1")) << status->text().toStdString();
    EXPECT_TRUE(Find<QLabel>("imgWiFiDisabled")->isVisible());
    EXPECT_FALSE(Find<QLabel>("imgWiFiEnabled")->isVisible());

    FPinger.Answer = true;
    FDialog.tmrDevicePingTimer();
    EXPECT_TRUE(FinishEnabled());
    EXPECT_EQ(status->text(), Tr(Connectionwizardstrings::WiFiActive));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(Find<QLabel>("imgWiFiEnabled")->isVisible());

    // Choosing Wi-Fi anew waits again; another type needs no ping.
    FPinger.Answer = false;
    // The type alone enables Finish here although no address was typed; the fields are checked
    // only when Finish is pressed.
    ChooseType(TConnectionType::TCPClient);
    EXPECT_TRUE(FinishEnabled());
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(status->isVisible());
    ChooseType(TConnectionType::WiFi);
    EXPECT_FALSE(FinishEnabled());

    // An address that does not parse is never pinged and never answers.
    Globals().WiFiIPAddress = "device.local";
    // Counted after Wi-Fi was chosen again, so the comparison covers just the one handler call
    // that follows.
    const int calls = FPinger.Calls;
    FDialog.tmrDevicePingTimer();
    EXPECT_EQ(FPinger.Calls, calls);
    EXPECT_FALSE(FinishEnabled());
}

// The profile starts as RS232 and the dialog is switched to TCP client with a new name, so a
// Finish that stored fields before checking the port would show up in the name or the type.
TEST_F(TfrmConnectionTest, BadPortChangesNothingAndKeepsTheDialogOpen)
{
    FProfile.Name = "River";
    FProfile.CommsAddr = 12;
    FProfile.Connection.Type = TConnectionType::RS232;
    FProfile.Connection.COMPort = kTestComPort;
    Open(true);
    ChooseType(TConnectionType::TCPClient);
    Find<QLineEdit>("edtIPAddress")->setText("192.168.1.2");
    // Set directly, because the key filter would drop the letters and leave the valid port 12.
    Find<QLineEdit>("edtTCPPort")->setText("12ab");
    Find<QLineEdit>("edtProfileName")->setText("Changed");
    FDialog.btnFinishClick();

    // A result of 0 is also what QDialog::Rejected means, so visibility is what tells an open
    // dialog from a cancelled one.
    EXPECT_TRUE(FDialog.isVisible());
    EXPECT_EQ(FDialog.result(), 0);
    EXPECT_EQ(FPrompter.Messages().back(), Tr(Connectionwizardstrings::InvalidPort));
    EXPECT_EQ(FProfile.Name, "River");
    EXPECT_EQ(FProfile.CommsAddr, 12);
    EXPECT_EQ(FProfile.Connection.Type, TConnectionType::RS232);
    EXPECT_EQ(ReadRegInt("QCConnectionType", -1), -1);
}

// The wire keeps two addresses for itself (docs/protocol.md): 65534 is this
// program's own, 65535 reaches any logger. Typed into the dialog, either is
// refused with a message that names the field, the dialog stays open and the
// profile keeps its address; the greatest logger address goes through.
TEST_F(TfrmConnectionTest, TheWiresOwnAddressesAreRefusedNamingTheField)
{
    struct TCase {
        const char* Typed;
        bool Taken;
    };
    // 65533 is the greatest address accepted. 65536 no longer fits in 16 bits and is refused with
    // the same message as the two reserved ones.
    const TCase cases[] = {{"65533", true}, {"65534", false}, {"65535", false}, {"65536", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        FProfile.Name = "River";
        FProfile.CommsAddr = 12;
        FProfile.Connection.Type = TConnectionType::RS232;
        FProfile.Connection.COMPort = kTestComPort;
        FPrompter.Clear();
        // The same dialog serves every row. The accepted row closes it and this shows it again;
        // after a refusal it is still open with the old text in it, which is why the address field
        // is cleared by hand.
        Open(true);
        auto* address = Find<QLineEdit>("edtCommsAddr");
        address->clear();
        Type("edtCommsAddr", QString::fromLatin1(c.Typed));
        // Makes sure the key filter let every digit through, so a refusal below comes from Finish
        // and not from a shortened number.
        ASSERT_EQ(address->text(), QString::fromLatin1(c.Typed));
        FDialog.btnFinishClick();
        if (c.Taken) {
            EXPECT_TRUE(FPrompter.Messages().isEmpty()) << FPrompter.Messages().join('\n').toStdString();
            EXPECT_EQ(FProfile.CommsAddr, 65533);
            continue;
        }
        EXPECT_TRUE(FDialog.isVisible());
        ASSERT_EQ(FPrompter.Messages().size(), 1);
        const QString told = FPrompter.Messages().front();
        EXPECT_TRUE(told.contains(QStringLiteral("Comms Address"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("65534 and 65535 are reserved"))) << told.toStdString();
        EXPECT_EQ(FProfile.CommsAddr, 12);
    }
}

// The name temp4242 marks a working profile, so the name field is shown empty while the other
// fields show their stored values. Only the RS232 controls are visible, because the stored type
// decides which ones appear.
TEST_F(TfrmConnectionTest, EditModeShowsTheProfile)
{
    FProfile.Name = "temp4242";
    FProfile.CommsAddr = 12;
    FProfile.Connection.Type = TConnectionType::RS232;
    FProfile.Connection.COMPort = kTestComPort;
    FProfile.Connection.BaudRate = 9600;
    FProfile.Connection.Retries = 4;
    FProfile.Connection.RetryTime = 9;
    Open(true);
    EXPECT_EQ(Find<QLineEdit>("edtProfileName")->text(), "");
    EXPECT_EQ(Find<QLineEdit>("edtCommsAddr")->text(), "12");
    EXPECT_EQ(Find<QComboBox>("cboRS232COMPort")->currentData().toInt(), kTestComPort);
    EXPECT_EQ(Find<QComboBox>("cboRS232Baud")->currentData().toInt(), 9600);
    EXPECT_EQ(Find<QSpinBox>("spnRetries")->value(), 4);
    EXPECT_EQ(Find<QSpinBox>("spnRetryTime")->value(), 9);
    EXPECT_FALSE(Find<QCheckBox>("cbxScanForDevice")->isVisible());
    EXPECT_TRUE(Find<QComboBox>("cboRS232COMPort")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>("edtIPAddress")->isVisible());

    // Clearing the comms address stores "none"; the working profile, shown
    // without a name, keeps its working name (a profile never goes nameless).
    Find<QLineEdit>("edtCommsAddr")->clear();
    FDialog.btnFinishClick();
    EXPECT_EQ(FDialog.result(), QDialog::Accepted);
    EXPECT_EQ(FProfile.CommsAddr, -3);
    EXPECT_EQ(FProfile.Name, "temp4242");
    EXPECT_EQ(FProfile.Type, TLoggerType::K4) << "edit mode keeps the model";
}

// The name a profile goes by is checked whichever way the dialog was opened:
// a profile that has a name (or must have one to be saved) cannot lose it,
// no working-profile name or folder-breaking name is taken, and only a new
// connection, or a working profile, may go without one. A refused Finish
// names the field, keeps the dialog open and changes nothing.
TEST_F(TfrmConnectionTest, ProfileNameIsCheckedByOneRuleInEveryMode)
{
    struct TCase {
        const char* Name;
        bool Edit;
        QString Before; // the profile's name when the dialog opens
        QString Typed;  // the name field when Finish is pressed
        // Null when the name is to be accepted. A pointer to the text, so that a row can also be
        // recognised by its address further down.
        const TText* Refusal;
        QString After = {}; // the profile's name after Finish, when not what was typed
    };
    // The rows mark out the limits of the rule. temp123, temp9 and TEMP5 are refused as working
    // names but tempelhof passes; a semicolon is refused at the start but not inside; blanks
    // around a name are refused and not trimmed away.
    const TCase cases[] = {
        {"edit, name cleared", true, "River", "", &Connectionwizardstrings::ProfileNameMissing},
        {"edit, blanks only", true, "River", "  ", &Connectionwizardstrings::InvalidProfileName},
        {"edit, working-profile name", true, "River", "temp123", &Connectionwizardstrings::InvalidProfileName},
        {"edit, separator", true, "River", "a/b", &Connectionwizardstrings::InvalidProfileName},
        {"edit, an offline profile left without a name", true, "", "", &Connectionwizardstrings::ProfileNameMissing},
        {"edit, renamed", true, "River", "River 2", nullptr},
        {"edit, a working profile stays unnamed", true, "temp4242", "", nullptr, "temp4242"},
        {"edit, a working profile named", true, "temp4242", "Site B", nullptr},
        {"edit, blanks around", true, "River", " River 2 ", &Connectionwizardstrings::InvalidProfileName},
        {"edit, a name that only begins with temp", true, "River", "tempelhof", nullptr},
        {"edit, letters of any script", true, "River", QString::fromUtf8("Zürich Ωμέγα 北"), nullptr},
        {"edit, dots only", true, "River", "..", &Connectionwizardstrings::InvalidProfileName},
        {"quick connect, no name", false, "", "", nullptr},
        {"quick connect, working-profile name", false, "", "temp9", &Connectionwizardstrings::InvalidProfileName},
        {"quick connect, named", false, "", "Site A", nullptr},
        // What the profile list cannot hold as a key and a section.
        {"edit, an equals sign", true, "River", "pH=7 Weir", &Connectionwizardstrings::InvalidProfileName},
        {"quick connect, brackets", false, "", "[North] Weir", &Connectionwizardstrings::InvalidProfileName},
        {"edit, a semicolon at the start", true, "River", ";Weir", &Connectionwizardstrings::InvalidProfileName},
        {"edit, the list's own section", true, "River", "profiles", &Connectionwizardstrings::InvalidProfileName},
        {"edit, a working profile's name in capitals", true, "River", "TEMP5",
         &Connectionwizardstrings::InvalidProfileName},
        {"edit, a hash and a semicolon inside", true, "River", "#3 Weir;B", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        TScriptedPrompter prompter;
        TLoggerProfile profile;
        profile.Name = c.Before;
        profile.CommsAddr = 12;
        profile.Connection.Type = TConnectionType::RS232;
        profile.Connection.COMPort = kTestComPort;
        TfrmConnection dialog(nullptr, prompter, FPinger);
        dialog.Profile = &profile;
        dialog.EditProfile = c.Edit;
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>("edtProfileName");
        ASSERT_NE(name, nullptr);
        // Typed as the user would: the field is emptied with the keyboard,
        // then the text is set (the key filter would drop a slash).
        name->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(name, &erase);
        EXPECT_EQ(name->text(), "");
        name->setText(c.Typed);
        // A second changed field as a witness: the address must still be 12 after a refusal and 34
        // after success, which shows that Finish takes either everything or nothing.
        dialog.findChild<QLineEdit*>("edtCommsAddr")->setText("34");
        dialog.btnFinishClick();

        if (c.Refusal) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), 0);
            ASSERT_EQ(prompter.Messages().size(), 1);
            // What of the name is refused, where that is one thing, comes
            // before the rule every name follows.
            EXPECT_TRUE(prompter.Messages().back().endsWith(Tr(*c.Refusal))) << qPrintable(prompter.Messages().back());
            if (c.Refusal == &Connectionwizardstrings::ProfileNameMissing)
                EXPECT_TRUE(prompter.Messages().back().contains("Device Name")) << "the message names the field";
            // Without an active window Qt reports no focus widget, which some platforms do in a
            // test run, so that case is let through.
            EXPECT_TRUE(name->hasFocus() || QApplication::focusWidget() == nullptr);
            EXPECT_EQ(profile.Name, c.Before);
            EXPECT_EQ(profile.CommsAddr, 12) << "nothing is taken";
            EXPECT_EQ(ReadRegInt("QCConnectionType", -1), -1) << "nothing is saved";
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << qPrintable(prompter.Messages().join("\n"));
            EXPECT_EQ(profile.Name, c.After.isEmpty() ? c.Typed : c.After);
            EXPECT_EQ(profile.CommsAddr, 34);
        }
    }
}

// File > Edit (or a quick connection) with a changed port and the name of
// another profile: the refusal names the name, the dialog stays open on the
// name field, and nothing is taken: the open profile, its file and the
// quick-connect values are as they were. Another name then goes through.
TEST_F(TfrmConnectionTest, AnotherProfilesNameStoresNothingAndKeepsTheDialogOnTheName)
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    Globals().BaseFolder = base;
    // Files a profile in a folder named after its serial number, or after its name when it has
    // none: Weir 3 goes to "Weir 3/", Quelle to "K9F-0007/". The folder is made before saving.
    const auto save = [&](const QString& name, const QString& serialNo, int port) {
        TLoggerProfile p(base);
        p.Name = name;
        p.SerialNo = serialNo;
        p.Connection.Type = TConnectionType::TCPClient;
        p.Connection.IPAddress = "127.0.0.1";
        p.Connection.Port = port;
        QDir().mkpath(base + (serialNo.isEmpty() ? name : serialNo));
        ASSERT_TRUE(p.SaveProfile()) << qPrintable(p.LastError());
    };
    save("Weir 3", "", 47772);
    save("Fluss K9", "", 47773);
    save("Quelle", "K9F-0007", 47774); // filed under its serial number
    const QString weirFile = base + "Weir 3/Weir 3.ini";
    const QByteArray weirBefore = ReadAll(weirFile);
    const QByteArray listBefore = ReadAll(base + "ProfileList.ini");
    // An ASSERT inside the lambda leaves only the lambda, so the test is stopped here if the file
    // was not written; otherwise two empty reads would compare as equal below.
    ASSERT_FALSE(weirBefore.isEmpty());

    struct TCase {
        const char* Label;
        bool Edit;
        QString Typed;
    };
    const TCase cases[] = {
        {"edit, another profile's name", true, "Fluss K9"},
        {"edit, another profile's name in other letter case", true, "fluss k9"},
        {"edit, the name of a profile filed under its serial number", true, "Quelle"},
        {"edit, another profile's serial number", true, "K9F-0007"},
        {"quick connect, an existing profile's name", false, "Weir 3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTempSettings settings;
        TScriptedPrompter prompter;
        TLoggerProfile profile(base);
        // The quick-connect row keeps an empty, nameless profile, so even the name Weir 3 belongs
        // to another profile there.
        if (c.Edit) {
            profile.Name = "Weir 3";
            ASSERT_TRUE(profile.LoadProfile()) << qPrintable(profile.LastError());
        }
        TfrmConnection dialog(nullptr, prompter, FPinger);
        dialog.Profile = &profile;
        dialog.EditProfile = c.Edit;
        dialog.show();
        dialog.activateWindow();
        auto* box = dialog.findChild<QComboBox*>("cboConnectionType");
        box->setCurrentIndex(box->findData(TConnectionType::TCPClient));
        dialog.findChild<QLineEdit*>("edtIPAddress")->setText("127.0.0.1");
        auto* port = dialog.findChild<QLineEdit*>("edtTCPPort");
        port->clear();
        QTest::keyClicks(port, "47999");
        auto* name = dialog.findChild<QLineEdit*>("edtProfileName");
        name->clear();
        QTest::keyClicks(name, c.Typed);
        // Moves the focus away from the name, so that finding it there afterwards is the work of
        // the refusal.
        port->setFocus();
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnFinish"), Qt::LeftButton);

        // Compares the whole list, so exactly one message is allowed, and it must repeat the name
        // as typed: "fluss k9", not the stored "Fluss K9".
        EXPECT_EQ(prompter.Messages(),
                  QStringList{QString("A logger profile named \"%1\" already exists. Please choose another name.")
                                  .arg(c.Typed)});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(name->hasFocus() || QApplication::focusWidget() == nullptr);
        EXPECT_EQ(name->text(), c.Typed) << "what was typed stays to be mended";
        EXPECT_EQ(profile.Name, c.Edit ? "Weir 3" : "");
        EXPECT_NE(profile.Connection.Port, 47999) << "nothing of the dialog is taken";
        EXPECT_EQ(ReadRegInt("QCConnectionType", -1), -1) << "no quick-connect value is written";
        EXPECT_EQ(ReadAll(weirFile), weirBefore);
        EXPECT_EQ(ReadAll(base + "ProfileList.ini"), listBefore);

        // Mended: another name goes through.
        prompter.Clear();
        // The same dialog must recover without being reopened. Finish changes only the profile in
        // memory: the list file has to match listBefore again in the next row, so Weir 4 is still
        // free there.
        name->clear();
        QTest::keyClicks(name, "Weir 4");
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnFinish"), Qt::LeftButton);
        EXPECT_TRUE(prompter.Messages().isEmpty()) << qPrintable(prompter.Messages().join("\n"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(profile.Name, "Weir 4");
        EXPECT_EQ(profile.Connection.Port, 47999);
    }
}

// The port list names each port's device, so a USB adapter is recognised.
TEST_F(TfrmConnectionTest, PortListNamesEachPortsDevice)
{
    Open(false);
    ChooseType(TConnectionType::RS232);
    auto* ports = Find<QComboBox>("cboRS232COMPort");
    const int at = ports->findData(kTestComPort);
    ASSERT_GE(at, 0);
    EXPECT_EQ(ports->itemText(at), QStringLiteral("COM77 (/dev/null)"));
    // Covers the machine's own ports too, not only the one the test added.
    for (int i = 0; i < ports->count(); ++i) {
        SCOPED_TRACE(ports->itemText(i).toStdString());
        EXPECT_TRUE(ports->itemText(i).contains(QStringLiteral(" (/dev/")));
    }
}

// A TCP profile keeps its comms address through an edit that does not touch it.
TEST_F(TfrmConnectionTest, EditOfATcpProfileKeepsItsCommsAddress)
{
    FProfile.Name = "River";
    FProfile.CommsAddr = 1;
    FProfile.Connection.Type = TConnectionType::TCPClient;
    FProfile.Connection.IPAddress = "192.168.1.2";
    FProfile.Connection.Port = 7700;
    Open(true);
    EXPECT_EQ(Find<QLineEdit>("edtCommsAddr")->text(), "1");
    FDialog.btnFinishClick();
    EXPECT_EQ(FDialog.result(), QDialog::Accepted);
    EXPECT_EQ(FProfile.CommsAddr, 1);
}

TEST_F(TfrmConnectionTest, QuickConnectModeStartsFromTheLastQuickConnection)
{
    struct TCase {
        const char* Label;
        int StoredBaud;
        int ShownBaud;
    } cases[] = {{"stored speed selected", 38400, 38400}, {"unknown speed keeps 115200", 12345, 115200}};
    // 38400 is in the list and gets selected; 12345 is not, so the speed box must stay at 115200
    // and not end up with no selection.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Globals().QCConnectionType = TConnectionType::RS232;
        Globals().QCCOMPort = kTestComPort;
        Globals().QCBaudRate = c.StoredBaud;
        Globals().QCRetries = 6;
        TFakePinger pinger;
        TfrmConnection dialog(nullptr, FPrompter, pinger);
        // EditProfile is left at its default, which has to mean a quick connection: the stored QC
        // values are shown and the scan box is visible.
        dialog.Profile = &FProfile;
        dialog.show();
        EXPECT_EQ(dialog.ConnectionType, TConnectionType::RS232);
        EXPECT_EQ(dialog.findChild<QComboBox*>("cboRS232COMPort")->currentData().toInt(), kTestComPort);
        EXPECT_EQ(dialog.findChild<QComboBox*>("cboRS232Baud")->currentData().toInt(), c.ShownBaud);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("spnRetries")->value(), 6);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbxScanForDevice")->isVisible());
    }
}

// The filters judge single characters, not the whole value: "10.a0-.1" loses the a and the hyphen
// and becomes "10.0.1", which is no complete address, and "7.7x8" becomes 778.
TEST_F(TfrmConnectionTest, KeyFiltersDropRefusedCharacters)
{
    Open(true);
    ChooseType(TConnectionType::TCPClient);
    Type("edtProfileName", "a/b:c");
    Type("edtIPAddress", "10.a0-.1");
    Type("edtTCPPort", "7.7x8");
    EXPECT_EQ(Find<QLineEdit>("edtProfileName")->text(), "abc");
    EXPECT_EQ(Find<QLineEdit>("edtIPAddress")->text(), "10.0.1");
    EXPECT_EQ(Find<QLineEdit>("edtTCPPort")->text(), "778");
    // The spin boxes hold only their ranges.
    auto* retries = Find<QSpinBox>("spnRetries");
    // QSpinBox clamps a value set from code, so 101 becomes the maximum of 100, and 0 below
    // becomes the minimum of 1.
    retries->setValue(101);
    EXPECT_EQ(retries->value(), 100);
    auto* retryTime = Find<QSpinBox>("spnRetryTime");
    retryTime->setValue(0);
    EXPECT_EQ(retryTime->value(), 1);
}

TEST_F(TfrmConnectionTest, CancelAsksAndLeavesTheProfile)
{
    FProfile.Name = "River";
    Open(true);
    Find<QLineEdit>("edtProfileName")->setText("Changed");
    // The answer must be queued before the click, because the click asks the prompter at once. No
    // leaves the dialog open, Yes closes it as rejected, and the typed name reaches the profile in
    // neither case.
    FPrompter.QueueResult(TModalResult::No);
    FDialog.btnCancelClick();
    EXPECT_TRUE(FDialog.isVisible());
    FPrompter.QueueResult(TModalResult::Yes);
    FDialog.btnCancelClick();
    EXPECT_EQ(FDialog.result(), QDialog::Rejected);
    EXPECT_EQ(FProfile.Name, "River");
    EXPECT_EQ(FPrompter.Messages().back(), Tr(Connectionwizardstrings::CancelConfirm));
}

} // namespace

namespace {

TEST_F(TfrmConnectionTest, EveryAltKeyLeadsToOneControl)
{
    Open(false);
    QHash<QChar, QString> owners;
    // Takes the character after the first ampersand as the Alt key, in lower case because Alt+N
    // and Alt+n are the same key. Text without an ampersand, or with one only at its end, claims
    // no key. A clash is reported with both owners and the search goes on, so one run shows every
    // clash.
    const auto take = [&owners](const QString& text, const QString& name) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= text.size())
            return;
        const QChar key = text.at(amp + 1).toLower();
        EXPECT_FALSE(owners.contains(key)) << "Alt+" << QString(key).toStdString() << " of "
                                           << name.toStdString() << " and " << owners.value(key).toStdString();
        owners.insert(key, name);
    };
    // findChildren also returns hidden children, so controls of connection types that are not
    // showing must have distinct keys too.
    for (const QLabel* label : FDialog.findChildren<QLabel*>())
        take(label->text(), label->objectName());
    for (const QAbstractButton* button : FDialog.findChildren<QAbstractButton*>())
        take(button->text(), button->objectName());
    // Keeps the test from passing merely because no key was found at all.
    EXPECT_TRUE(owners.contains(QLatin1Char('n'))); // Connection Type
}

} // namespace

} // namespace tfrm_connection_test
