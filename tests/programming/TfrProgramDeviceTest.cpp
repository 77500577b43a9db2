// ctest-label: regional
// The Programs screen as the main window uses it: activation by model, the
// status refresh against the simulated logger, the tick, the ribbon actions
// and the automatic upgrade from its page.
#include "DeviceRig.h"
#include "TSimLogger.h"

#include "DeviceImages.h"
#include "Globals.h"
#include "Registry.h"
#include "TLocalHttpServer.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TUpdateSource.h"
#include "TdmImages.h"
#include "TestSupport.h"
#include "TfrProgramDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tfr_program_device_test {

namespace {

struct TScreenRig {
    explicit TScreenRig(int type, TSimTransport transport = TSimTransport::TcpClient)
        : Rig(type, transport)
    {
        Globals().BaseFolder = Rig.Base.path() + QLatin1Char('/');
        Rig.Profile.SetLoggerType(type);
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
    }
    // Shown as far as the screen's layout goes (pages other than the
    // current one are hidden by the page control itself).
    bool Shown(const char* name) const
    {
        const auto* w = Frame.findChild<QWidget*>(QLatin1String(name));
        return w && !w->isHidden();
    }
    QString Text(const char* name) const { return Frame.findChild<QLabel*>(QLatin1String(name))->text(); }
    bool Enabled(int tag)
    {
        QAction a;
        a.setData(tag);
        a.setEnabled(true);
        Frame.ActionUpdate(a);
        return a.isEnabled();
    }
    void Execute(int tag)
    {
        QAction a;
        a.setData(tag);
        Frame.ActionExecute(a);
    }
    // A Tamrix K9 FX of serial number K9F-0042 whose version block (at
    // 0x7FA0) gives the modem type code at byte 60.
    void LoadK9FXModem(int modemCode)
    {
        QByteArray cal(256, '\0');
        cal.replace(22, 8, "K9F-0042");
        Rig.Profile.CalibrationBlock = cal;
        QByteArray block(64, '\0');
        block[60] = char(modemCode);
        Rig.Sim.Device.LoadMemory(0x7FA0, block);
    }

    TDeviceRig Rig;
    TfrProgramDevice Frame{nullptr};
};

TEST(ProgramsScreen, InitialiseLaysOutTheModel)
{
    struct TCase {
        const char* Name;
        int Type;
        std::vector<const char*> Shown;
        std::vector<const char*> Hidden;
    };
    const TCase cases[] = {
        {"Tamrix K4", 8, {"lblBank1Status"},
         {"lblBank2Status", "lblBank3Status", "gbxPendingSW", "gbxActiveFW", "btnActivatePendingSW",
          "lblUpgraderVersion", "cbxIncludeOpenAT", "lblBootLoader"}},
        {"Tamrix K9 FX", 13, {"lblBank2Status", "lblBank3Status", "gbxPendingSW", "gbxPendingFW",
                              "btnActivatePendingSW", "lblUpgraderVersion", "lblPendingSWVersionBank3"},
         {"lblBootLoader"}},
        {"Quendal FX", 15, {"gbxPendingSW", "gbxActiveFW"}, {"lblPendingSWVersionBank2", "cbxIncludeOpenAT"}},
        {"Brellow GT", 16, {"gbxPendingSW", "btnActivatePendingSW", "lblPendingSWVersionBank1"},
         {"lblBank1Status", "Label12", "gbxPendingFW", "lblUpgraderVersion", "lblPendingSWCheck1",
          "lblPendingSWMinFW", "lblActiveSWDT", "lblPendingSWVersionBank2"}},
        {"Tamrix K8", 17, {"gbxPendingFW", "lblPendingFWDT", "lblBootLoader", "lblSoftware"},
         {"lblBank1Status", "gbxPendingSW", "lblPendingFWCheck", "lblUpgraderVersion"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type);
        s.Frame.Initialise();
        EXPECT_EQ(s.Frame.FrameName, QStringLiteral("PROGRAMDEVICE"));
        EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsBlank);
        EXPECT_EQ(s.Frame.ProgramsFolder, s.Rig.Base.path() + QStringLiteral("/Programs/"));
        for (const char* name : c.Shown)
            EXPECT_TRUE(s.Shown(name)) << "shown: " << name;
        for (const char* name : c.Hidden)
            EXPECT_FALSE(s.Shown(name)) << "hidden: " << name;
    }
    TScreenRig k8(18);
    k8.Frame.Initialise();
    EXPECT_EQ(k8.Text("Label6"), QStringLiteral("Solar Reg FW:"));
    EXPECT_EQ(k8.Text("lblAutoUpgradeStartPrompt"), QStringLiteral("To load the latest firmware, click OK."));
}

// Without a data folder the screen has no Programs folder: its commands stay
// off, and no copy of a package is taken in the folder the program was
// started from.
TEST(ProgramsScreen, NoDataFolderLeavesTheProgramsCommandsOff)
{
    TScreenRig s(13);
    Globals().BaseFolder.clear();
    s.Frame.Initialise();
    EXPECT_EQ(s.Frame.ProgramsFolder, QString());
    EXPECT_FALSE(s.Enabled(221));
    EXPECT_FALSE(s.Enabled(222));
}

TEST(ProgramsScreen, SiteNameAndTheTimerStart)
{
    TScreenRig s(12);
    s.Rig.Profile.K4FXImage->replace(0, 9, "Pump Site");
    s.Rig.Profile.Connection.SlowConnection = true;
    s.Frame.Initialise();
    EXPECT_EQ(s.Text("lblDeviceName"), QStringLiteral("Pump Site"));
    EXPECT_FALSE(s.Frame.LiveRefresh);
    EXPECT_FALSE(s.Frame.tmrFiveSec->isActive());
    s.Rig.Profile.Connection.SlowConnection = false;
    s.Frame.Initialise();
    EXPECT_TRUE(s.Frame.LiveRefresh);
    EXPECT_TRUE(s.Frame.tmrFiveSec->isActive());
}

// The header shows the model's picture and its site name, read no further
// than the model's field even when the field holds no NUL.
TEST(ProgramsScreen, PictureAndSiteNameByModel)
{
    TdmImages images(nullptr);
    struct TCase {
        const char* Name;
        int Type;
        int Offset;  // of the site name in the model's image
        int Width;   // of its field
        int Picture; // index in the shared list
    };
    const TCase cases[] = {
        {"Tamrix K4", 8, 664, 20, 4},  {"Tamrix K9 X", 10, 0, 20, 5}, {"Tamrix K4 FX", 12, 0, 20, 4},
        {"Tamrix K9 FX", 13, 0, 20, 5}, {"Brellow FX", 14, 0, 20, 1}, {"Quendal FX", 15, 0, 20, 3},
        {"Brellow GT", 16, 0, 20, 2},  {"Tamrix K8", 17, 14, 21, 7},  {"Tamrix Pindrel", 18, 14, 21, 6},
        {"Brellow GT 4G", 19, 0, 20, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type);
        QByteArray* image = s.Rig.Profile.ModelImage();
        ASSERT_NE(image, nullptr);
        // A name that fills its field, then what the next field holds.
        const QByteArray name = QByteArray("Reservoir North Gate Pump").left(c.Width);
        image->replace(c.Offset, c.Width, name);
        image->replace(c.Offset + c.Width, 4, "XXXX");
        s.Frame.Initialise();
        EXPECT_EQ(s.Text("lblDeviceName"), QString::fromLatin1(name));
        EXPECT_EQ(s.Frame.imgDevice->pixmap().toImage(), images.Bitmap(c.Picture, false).toImage()) << "no device connected";
    }
    // A model without a picture keeps what was shown; K6 and Brellow show no name.
    TScreenRig k6(5);
    k6.Rig.Profile.K6Image->replace(1082, 5, "Weir1");
    k6.Frame.Initialise();
    EXPECT_EQ(k6.Text("lblDeviceName"), QString());
    EXPECT_EQ(k6.Frame.imgDevice->pixmap().toImage(), images.Bitmap(0, false).toImage());
    k6.Rig.Profile.Type = 7;
    k6.Frame.Initialise();
    EXPECT_EQ(k6.Frame.imgDevice->pixmap().toImage(), images.Bitmap(0, false).toImage());
}

// After Start and Stop the screen shows the state the device reports, and
// Start and Stop follow it at once.
TEST(ProgramsScreen, StartAndStopShowTheStateReadBack)
{
    TScreenRig s(5);
    ASSERT_TRUE(s.Rig.ConnectAs(5));
    s.Rig.Sim.Device.BankLoaded = {true, false, false};
    s.Rig.Sim.Device.ProgramsRunning = false;
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_TRUE(s.Enabled(225));
    ASSERT_FALSE(s.Enabled(226));
    s.Execute(225);
    EXPECT_TRUE(s.Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
    EXPECT_EQ(s.Text("lblBank1Status"), QStringLiteral("Running"));
    EXPECT_FALSE(s.Enabled(225));
    EXPECT_TRUE(s.Enabled(226));
    s.Execute(226);
    EXPECT_FALSE(s.Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
    EXPECT_EQ(s.Text("lblBank1Status"), QStringLiteral("Idle"));
    EXPECT_TRUE(s.Enabled(225));
    EXPECT_FALSE(s.Enabled(226));
}

// Start or Stop pressed on the screen, and Abort pressed while the logger
// holds its answer: the logger acted on it, so the screen claims no state
// of the programs (neither the figures read before nor Start or Stop that
// follow them) until Refresh reads them again.
TEST(ProgramsScreen, AnAbortWhileTheAnswerIsHeldShowsNoStateUntilRefreshReadsIt)
{
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "Start Programs" : "Stop Programs");
        TScreenRig s(5);
        ASSERT_TRUE(s.Rig.ConnectAs(5));
        s.Rig.Sim.Device.BankLoaded = {true, false, false};
        s.Rig.Sim.Device.ProgramsRunning = !start;
        s.Frame.Initialise();
        s.Execute(202);
        ASSERT_EQ(s.Text("lblBank1Status"), start ? QStringLiteral("Idle") : QStringLiteral("Running"));
        s.Rig.Prompter.Clear();
        s.Rig.Sim.Logger.Faults.HoldMs = 600000;
        s.Rig.Sim.Logger.OnUnanswered = [&s](const TPmFrame&) { s.Rig.AbortFlag = true; };
        s.Execute(start ? 225 : 226);
        s.Rig.Sim.Logger.OnUnanswered = nullptr;
        ASSERT_TRUE(s.Rig.AbortFlag) << "the logger held no answer";
        EXPECT_EQ(s.Rig.Sim.Device.ProgramsRunning, start) << "the logger acted on the request";
        EXPECT_EQ(s.Rig.Prompter.Messages().size(), 1) << "the user is told it was sent and not awaited";
        EXPECT_FALSE(s.Enabled(225));
        EXPECT_FALSE(s.Enabled(226));
        EXPECT_TRUE(s.Text("lblBank1Status").isEmpty()) << qPrintable(s.Text("lblBank1Status"));
        // The window lets the Abort go once the command has returned; the
        // logger answers again.
        s.Rig.AbortFlag = false;
        s.Rig.Sim.Logger.Faults.HoldMs = 0;
        s.Rig.Sim.Logger.ReleaseHeld(false);
        s.Execute(202);
        EXPECT_EQ(s.Text("lblBank1Status"), start ? QStringLiteral("Running") : QStringLiteral("Idle"));
        EXPECT_EQ(s.Enabled(225), !start);
        EXPECT_EQ(s.Enabled(226), start);
    }
}

// A manual upgrade stopped by Abort once some of its files went: the logger
// may hold them, so the screen claims no state of its programs until
// Refresh reads them again.
TEST(ProgramsScreen, AnUpgradeAbortedAfterPartOfItWentShowsNoStateUntilRefreshReadsIt)
{
    TScreenRig s(11);
    ASSERT_TRUE(s.Rig.ConnectAs(11));
    s.Rig.Sim.Device.BankLoaded = {true, false, false};
    s.Rig.Sim.Device.ProgramsRunning = true;
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_EQ(s.Text("lblBank1Status"), QStringLiteral("Running"));
    s.Execute(223);
    const QString bank = s.Rig.Base.path() + QStringLiteral("/bank.bin");
    ASSERT_TRUE(WriteAll(bank, QByteArray(3000, 'S')));
    s.Frame.cbxIncludeSoftware->setChecked(true);
    for (QLineEdit* edit : {s.Frame.edtBank1, s.Frame.edtBank2, s.Frame.edtBank3})
        edit->setText(bank);
    ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
    s.Rig.Prompter.Clear();
    s.Rig.Prompter.QueueResult(TModalResult::Ok);
    // The window holds the Abort until the command has returned.
    s.Rig.AbortOnText = QStringLiteral("Sending Software Bank 2");
    s.Frame.btnManualOK->click();
    ASSERT_TRUE(s.Rig.AbortFlag);
    const QStringList told = s.Rig.Prompter.Messages();
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join('|')); // the question, then what happened
    EXPECT_TRUE(told.back().startsWith(QStringLiteral("Manual Upgrade was stopped by Abort after part of it had gone")))
        << qPrintable(told.back());
    EXPECT_TRUE(s.Text("lblBank1Status").isEmpty()) << qPrintable(s.Text("lblBank1Status"));
    EXPECT_FALSE(s.Enabled(225));
    EXPECT_FALSE(s.Enabled(226));
    // Once the command has returned the Abort goes; Refresh reads again.
    s.Rig.AbortFlag = false;
    s.Rig.AbortOnText.clear();
    if (!s.Rig.Comms.Connected())
        ASSERT_TRUE(s.Rig.Connect(false));
    s.Execute(202);
    EXPECT_EQ(s.Text("lblBank1Status"), QStringLiteral("Running"));
}

// A Tamrix K9 FX whose software is to be loaded by hand is first told which
// comms type its own modem needs; without a known modem nothing is said.
TEST(ProgramsScreen, K9FXManualSoftwareWarnsOfItsModem)
{
    const QString maxon = QStringLiteral("WARNING. You are about to load files to a Maxon Device.\r\nMake sure the "
                                         "Cellular variant is correct!\r\n\r\nWe recommend you use \"CellMaxon\""
                                         "\r\n\r\nDo you want to continue?");
    QString sierra = maxon;
    sierra.replace(QStringLiteral("Maxon"), QStringLiteral("Sierra"));
    struct TCase {
        const char* Name;
        int ModemCode; // byte 60 of the version block
        QString Warning; // empty: none
    };
    const TCase cases[] = {
        {"Maxon modem", 2, maxon},
        {"Sierra modem", 4, sierra},
        {"HL85 modem: no warning", 6, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(13);
        ASSERT_TRUE(s.Rig.ConnectAs(13));
        s.LoadK9FXModem(c.ModemCode);
        s.Frame.Initialise();
        s.Execute(202);
        s.Execute(223);
        const QString bank = s.Rig.Base.path() + QStringLiteral("/bank.bin");
        ASSERT_TRUE(WriteAll(bank, QByteArray(300, 'S')));
        for (QLineEdit* edit : {s.Frame.edtBank1, s.Frame.edtBank2, s.Frame.edtBank3})
            edit->setText(bank);
        ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
        s.Rig.Sim.Logger.RequestLog.clear();
        s.Rig.Prompter.QueueResult(TModalResult::Cancel);
        s.Frame.btnManualOK->click();
        const QStringList messages = s.Rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1);
        if (c.Warning.isEmpty())
            EXPECT_TRUE(messages.front().startsWith(QStringLiteral("WARNING. You are about to make the following")));
        else
            EXPECT_EQ(messages.front().toStdString(), c.Warning.toStdString());
        EXPECT_TRUE(s.Rig.Sim.Logger.RequestLog.empty()) << "Cancel sends nothing";
        EXPECT_TRUE(s.Frame.btnManualOK->isEnabled());
    }
}

// A manual upgrade with a file it could not send is refused before anything
// is asked or sent, naming the file (a module file: the name the module
// expects): the logger is not stopped, the link stays, and no "cancelled
// or failed" follows.
TEST(ProgramsScreen, ManualUpgradeRefusesAFileItCannotSendBeforeTheLoggerChanges)
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("k6.bin"));
    const QString bank = dir.filePath(QStringLiteral("k6-bank.bin"));
    const QString gone = dir.filePath(QStringLiteral("gone.bin"));
    ASSERT_TRUE(WriteAll(firmware, QByteArray(600, 'F')));
    ASSERT_TRUE(WriteAll(bank, QByteArray(300, 'S')));
    for (const char* name : {"script.pyc", "BrellowGT_007.pyc", "BrellowGT_7.bin.txt"})
        ASSERT_TRUE(WriteAll(dir.filePath(QLatin1String(name)), QByteArray(100, 'p')));
    // Files a package cut short while it was unpacked leaves behind.
    const QString emptyBank = dir.filePath(QStringLiteral("k6-bank-empty.bin"));
    const QString emptyScript = dir.filePath(QStringLiteral("BrellowGT_009.pyc"));
    for (const QString& path : {emptyBank, emptyScript})
        ASSERT_TRUE(WriteAll(path, QByteArray()));
    const QString unreadable = QStringLiteral("This file cannot be read:\r\n\r\n%1\r\n\r\nThe device was not changed.");
    const QString empty = QStringLiteral("This file is empty:\r\n\r\n%1\r\n\r\nThe device was not changed.");
    const QString gtName = QStringLiteral(
        "The cellular module takes only a file named %1, where nnn is the program's number (for example %2). The "
        "file chosen is named:\r\n\r\n%3\r\n\r\nThe device was not changed.");
    struct TCase {
        const char* Name;
        int Type;
        QStringList Banks; // as typed, bank 1 first
        QString Firmware;  // empty: firmware not included
        QString Refusal;
    };
    const TCase cases[] = {
        {"K6 bank 2 missing", 5, {bank, gone, bank}, QString(), unreadable.arg(QDir::toNativeSeparators(gone))},
        {"K6 firmware missing", 5, {bank, bank, bank}, gone, unreadable.arg(QDir::toNativeSeparators(gone))},
        {"K6 bank 1 a blank", 5, {QStringLiteral(" "), bank, bank}, QString(), unreadable.arg(QStringLiteral(" "))},
        {"Brellow GT script named otherwise", 16, {dir.filePath(QStringLiteral("script.pyc"))}, QString(),
         gtName.arg(QStringLiteral("BrellowGT_nnn.pyc"), QStringLiteral("BrellowGT_007.pyc"),
                    QStringLiteral("script.pyc"))},
        {"Brellow GT 4G given a script", 19, {dir.filePath(QStringLiteral("BrellowGT_007.pyc"))}, QString(),
         gtName.arg(QStringLiteral("BrellowGT_nnn.bin"), QStringLiteral("BrellowGT_007.bin"),
                    QStringLiteral("BrellowGT_007.pyc"))},
        {"Brellow GT 4G name with more after it", 19, {dir.filePath(QStringLiteral("BrellowGT_7.bin.txt"))},
         QString(),
         gtName.arg(QStringLiteral("BrellowGT_nnn.bin"), QStringLiteral("BrellowGT_007.bin"),
                    QStringLiteral("BrellowGT_7.bin.txt"))},
        {"Brellow GT module file missing", 16, {dir.filePath(QStringLiteral("BrellowGT_008.pyc"))}, QString(),
         unreadable.arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("BrellowGT_008.pyc"))))},
        {"K6 bank 3 empty", 5, {bank, bank, emptyBank}, QString(), empty.arg(QDir::toNativeSeparators(emptyBank))},
        {"K6 firmware empty", 5, {bank, bank, bank}, emptyBank, empty.arg(QDir::toNativeSeparators(emptyBank))},
        {"Brellow GT module file empty", 16, {emptyScript}, QString(), empty.arg(QDir::toNativeSeparators(emptyScript))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool gt = c.Type == 16 || c.Type == 19;
        TScreenRig s(c.Type, gt ? TSimTransport::Serial : TSimTransport::TcpClient);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        s.Frame.Initialise();
        s.Execute(223);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
        QLineEdit* banks[] = {s.Frame.edtBank1, s.Frame.edtBank2, s.Frame.edtBank3};
        for (int i = 0; i < c.Banks.size(); ++i)
            banks[i]->setText(c.Banks[i]);
        if (!c.Firmware.isEmpty()) {
            s.Frame.cbxIncludeFirmware->click();
            s.Frame.edtFirmware->setText(c.Firmware);
        }
        ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
        s.Rig.Prompter.Clear();
        s.Rig.Sim.Logger.RequestLog.clear();
        s.Rig.Modem.Commands.clear();
        s.Frame.btnManualOK->click();

        EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{c.Refusal});
        EXPECT_TRUE(s.Rig.Sim.Logger.RequestLog.empty());
        EXPECT_TRUE(s.Rig.Modem.Commands.empty());
        EXPECT_TRUE(s.Rig.Sim.Device.Firmware.isEmpty());
        EXPECT_TRUE(s.Rig.Modem.Scripts.isEmpty() || !s.Rig.Modem.Scripts.contains("script.pyc"));
        EXPECT_TRUE(s.Rig.Comms.Connected()) << "a refusal closes nothing";
        EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
        EXPECT_TRUE(s.Frame.btnManualOK->isEnabled());
    }
}

TEST(ProgramsScreen, RefreshShowsTheStatusPageAndDrivesTheActions)
{
    TScreenRig s(13);
    ASSERT_TRUE(s.Rig.ConnectAs(13));
    QByteArray cal(256, '\0');
    cal.replace(0, 10, "Tamrix K9F");
    qToLittleEndian<quint16>(210, cal.data() + 210);
    s.Rig.Profile.CalibrationBlock = cal;
    // Pending bank 1 software 1.20 (offset 18 of the block at 0x7FA0), variant code 3 at 61.
    QByteArray block(64, '\0');
    qToLittleEndian<quint16>(120, block.data() + 18);
    block[61] = 3;
    s.Rig.Sim.Device.LoadMemory(0x7FA0, block);
    s.Rig.Sim.Device.BankLoaded = {true, true, false};
    s.Rig.Sim.Device.ProgramsRunning = false;
    s.Frame.Initialise();
    EXPECT_FALSE(s.Enabled(225));
    s.Execute(202);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
    EXPECT_EQ(s.Text("lblModel"), QStringLiteral("Tamrix K9F"));
    EXPECT_EQ(s.Text("lblBank3Status"), QStringLiteral("Blank"));
    // Versions are names: a point in every region, never the user's decimal comma.
    EXPECT_EQ(s.Text("lblSoftware"), QStringLiteral("0.00"));
    EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("1.20"));
    EXPECT_TRUE(s.Shown("lblVariant"));
    EXPECT_EQ(s.Text("lblVariant"), QStringLiteral("Voice"));
    EXPECT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
    EXPECT_TRUE(s.Enabled(225));
    EXPECT_FALSE(s.Enabled(226));
    EXPECT_FALSE(s.Enabled(227));
    EXPECT_TRUE(s.Enabled(222));

    s.Rig.Comms.Disconnect();
    EXPECT_FALSE(s.Enabled(223));
    EXPECT_TRUE(s.Enabled(222));
}

// The tick never lets go of the device for a command that holds it, on any
// page, and keeps ticking.
TEST(ProgramsScreen, TheTickLeavesTheDeviceToTheCommandThatHoldsIt)
{
    TScreenRig s(12);
    ASSERT_TRUE(s.Rig.ConnectAs(12));
    s.Frame.Initialise();
    const TLoggerCommunication::TCommand other(s.Rig.Comms);
    s.Frame.tmrFiveSecTimer(); // blank page
    EXPECT_TRUE(s.Rig.Comms.CommandActive());
    s.Frame.pgcProgram->setCurrentWidget(s.Frame.tbsStatus);
    s.Frame.UpgradeInProgress = true;
    s.Frame.tmrFiveSecTimer();
    EXPECT_TRUE(s.Rig.Comms.CommandActive());
    s.Frame.UpgradeInProgress = false;
    s.Frame.tmrFiveSecTimer();
    EXPECT_TRUE(s.Rig.Comms.CommandActive());
    EXPECT_TRUE(s.Frame.tmrFiveSec->isActive());
}

TEST(ProgramsScreen, AutoUpgradeFromThePage)
{
    TScreenRig s(12);
    ASSERT_TRUE(s.Rig.ConnectAs(12));
    s.Rig.Sim.Device.ActivationOfflineMs = 0;
    QByteArray cal(256, '\0');
    cal.replace(38, 7, "Vm/1.00");
    s.Rig.Profile.CalibrationBlock = cal;
    const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
    WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
             R"(<V><TamrixK4FX><Standard><NoModem sw="150" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/>)"
             R"(<Iridium sw="150" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX></V>)");
    WriteAll(programs + QStringLiteral("b1.k4fx"), QByteArray(300, 'S'));
    WriteAll(programs + QStringLiteral("fw.bin"), QByteArray(500, 'F'));
    // The automatic checks are off.
    TTempSettings settings;
    WriteRegInt(QStringLiteral("InstallerLoc"), 1);

    s.Frame.Initialise();
    s.Execute(221);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
    EXPECT_EQ(s.Frame.cboAutoVariant->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(s.Frame.cboAutoType->currentText(), QStringLiteral("NoModem"));
    EXPECT_EQ(s.Frame.cboAutoType->count(), 2);
    ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
    s.Rig.Prompter.QueueResult(TModalResult::Yes); // firmware
    s.Rig.Prompter.QueueResult(TModalResult::Yes); // software
    s.Frame.btnAutoOK->click();
    EXPECT_EQ(s.Rig.Sim.Device.Firmware, QByteArray(500, 'F'));
    EXPECT_EQ(s.Rig.Sim.Device.Banks[0], QByteArray(300, 'S'));
    EXPECT_EQ(s.Rig.Sim.Device.Activations, 1);
    EXPECT_FALSE(s.Frame.UpgradeInProgress);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
}

TEST(ProgramsScreen, ConversionWithoutAPackageLeavesTheDeviceAndClearsTheFlag)
{
    TScreenRig s(8);
    ASSERT_TRUE(s.Rig.ConnectAs(8));
    s.Frame.Initialise();
    bool runningDuringStatus = false;
    int statusCalls = 0;
    s.Frame.OnStatus = [&](QObject*, const QString&, bool, bool, bool refresh) {
        if (refresh) {
            ++statusCalls;
            runningDuringStatus = runningDuringStatus || s.Frame.UpgradeInProgress;
        }
    };
    s.Rig.Sim.Logger.RequestLog.clear();
    s.Execute(305);
    EXPECT_TRUE(s.Rig.Sim.Logger.RequestLog.empty());
    EXPECT_EQ(s.Rig.Profile.Type, 8);
    EXPECT_FALSE(s.Frame.UpgradeInProgress);
    EXPECT_TRUE(runningDuringStatus);
    EXPECT_EQ(statusCalls, 2);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsBlank);
    ASSERT_FALSE(s.Rig.Prompter.Messages().isEmpty());
    EXPECT_TRUE(s.Rig.Prompter.Messages().back().contains(QStringLiteral("has not been changed")));
}

// A manual K8 upgrade the logger did not take (silent, or its line dropped
// part-way through the firmware) is told, naming the cause, in one box
// after the confirmation; the link is closed and the page is free again.
TEST(ProgramsScreen, ManualUpgradeOfAK8ThatFailsSaysWhyClosesTheLinkAndFreesThePage)
{
    struct TCase {
        const char* Name;
        bool Silent;
        int DropAfterRequests; // -1: the line holds
    };
    const TCase cases[] = {{"silent logger", true, -1}, {"line dropped after block 3", false, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(17);
        ASSERT_TRUE(s.Rig.ConnectAs(17));
        s.Frame.Initialise();
        s.Execute(223);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsK8Manual);
        EXPECT_FALSE(s.Frame.btnK8ManualOK->isEnabled());
        const QString firmware = s.Rig.Base.path() + QStringLiteral("/k8.bin");
        WriteAll(firmware, QByteArray(4000, 'F'));
        s.Frame.edtK8Firmware->setText(firmware);
        ASSERT_TRUE(s.Frame.btnK8ManualOK->isEnabled());
        s.Rig.Sim.Logger.Faults.Silent = c.Silent;
        if (c.DropAfterRequests >= 0)
            s.Rig.Sim.Logger.Faults.DropAfter = s.Rig.Sim.Logger.Counters.Requests + c.DropAfterRequests;
        s.Rig.Prompter.QueueResult(TModalResult::Ok);
        s.Frame.btnK8ManualOK->click();
        EXPECT_FALSE(s.Rig.Comms.Connected());
        EXPECT_NE(s.Rig.Sim.Device.Firmware.size(), 4000) << "the logger did not take the firmware";
        EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsK8Manual);
        EXPECT_TRUE(s.Frame.btnK8ManualOK->isEnabled());
        EXPECT_TRUE(s.Frame.btnK8ManualCancel->isEnabled());
        EXPECT_FALSE(s.Frame.UpgradeInProgress);
        const QStringList messages = s.Rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
        // The cause is what the logger did: it left the request unanswered,
        // or its line dropped.
        const QString cause = c.Silent ? QStringLiteral("No reply from the device")
                                       : QStringLiteral("the connection to the device was lost");
        EXPECT_EQ(messages.back(), QStringLiteral("The upgrade did not complete: ") + cause
                                       + QStringLiteral(".\r\n\r\nThe connection was closed. Connect again to see "
                                                        "the logger's programs, and try again."));
    }
}

TEST(ProgramsScreen, RefusedActivationSendsNothingAndKeepsTheButtonOff)
{
    TScreenRig s(12);
    ASSERT_TRUE(s.Rig.ConnectAs(12));
    // One-bank block at 0x0FD0: pending firmware 2.00 (offset 4) below the active 2.10 (offset 24).
    QByteArray block(48, '\0');
    qToLittleEndian<quint16>(200, block.data() + 4);
    qToLittleEndian<quint16>(210, block.data() + 24);
    s.Rig.Sim.Device.LoadMemory(0x0FD0, block);
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
    s.Rig.Sim.Logger.RequestLog.clear();
    s.Frame.btnActivatePendingSW->click();
    EXPECT_TRUE(s.Rig.Sim.Logger.RequestLog.empty());
    EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());
    EXPECT_FALSE(s.Frame.Busy);
    EXPECT_EQ(s.Rig.Prompter.Messages(),
              QStringList{QStringLiteral("Programs cannot be activated. Firmware may not be downgraded.")});
}

// Activate on a K4 FX whose logger refuses, leaves unanswered or drops the
// line at each request of the activation in turn: one box at most, and a
// refusal is told as the logger's refusal naming the step, never as a
// device that does not respond.
TEST(ProgramsScreen, AnFXActivationThatFailsIsToldOnceAsItFailed)
{
    using TWay = TSimFaults::TFrom;
    const auto prepare = [](TScreenRig& s) {
        s.Rig.Sim.Device.ActivationOfflineMs = 0;
        // One-bank block at 0x0FD0: pending firmware 2.20 (offset 4) above the active 2.10 (offset 24).
        QByteArray block(48, '\0');
        qToLittleEndian<quint16>(220, block.data() + 4);
        qToLittleEndian<quint16>(210, block.data() + 24);
        s.Rig.Sim.Device.LoadMemory(0x0FD0, block);
        s.Frame.Initialise();
        s.Execute(202);
    };
    int requests = 0;
    {
        TScreenRig s(12);
        ASSERT_TRUE(s.Rig.ConnectAs(12));
        prepare(s);
        ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
        const int before = s.Rig.Sim.Logger.Counters.Requests;
        s.Frame.btnActivatePendingSW->click();
        ASSERT_EQ(s.Rig.Sim.Device.Activations, 1);
        ASSERT_EQ(s.Rig.Prompter.Messages(), QStringList{});
        requests = s.Rig.Sim.Logger.Counters.Requests - before;
    }
    for (int n = 1; n <= requests; ++n) {
        for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Cut}) {
            const char* wayName = way == TWay::Refused ? "refused" : way == TWay::Silent ? "silent" : "cut";
            SCOPED_TRACE(std::string(wayName) + " at request " + std::to_string(n) + " of " + std::to_string(requests));
            TScreenRig s(12);
            ASSERT_TRUE(s.Rig.ConnectAs(12));
            prepare(s);
            ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
            TSimFaults& faults = s.Rig.Sim.Logger.Faults;
            const int from = s.Rig.Sim.Logger.Counters.Requests;
            faults.FailRequest(way, from, n);
            s.Rig.Prompter.Clear();
            s.Frame.btnActivatePendingSW->click();
            const QStringList boxes = s.Rig.Prompter.Messages();
            EXPECT_LE(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
            if (way == TWay::Refused && n == 1) {
                EXPECT_EQ(boxes, QStringList{QStringLiteral("Activating the pending programs failed: the logger refused "
                                                            "the request (NAK 4).")});
            }
            if (way == TWay::Refused) {
                for (const QString& box : boxes)
                    EXPECT_FALSE(box.contains(QLatin1String("not responding"))) << qPrintable(box);
            }
            EXPECT_FALSE(s.Frame.Busy);
        }
    }
}

// Activate on a Brellow GT and a GT 4G whose module (running generation 10,
// generation 9 stored beside it) refuses, leaves unanswered, or carries out
// without its answer reaching the program each command of the switch in
// turn. The module is asked nothing that changes it after the command that
// failed; one box tells what the module holds afterwards, judged against
// the module itself: a switch it refused or never got leaves it running
// the old generation; one it took is told as taken, naming the old
// generation it still holds (or no longer holds); a refusal is never told
// as silence. The status read afterwards shows what the module runs.
TEST(ProgramsScreen, AGTModuleThatRefusesTheSwitchIsToldSo)
{
    enum class TWay { Refused, Silent, Lost };
    const QString refused = QStringLiteral("the logger refused the request (ERROR)");
    const QString silence = QStringLiteral("No reply from the device");
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        const QByteArray ext = script ? ".pyc" : ".bin";
        const QByteArray running = "BrellowGT_010" + ext;
        const QByteArray stored = "BrellowGT_009" + ext;
        const QByteArray commands[] = {
            "at", (script ? "at#escript=\"brellowgt_009" : "at#m2mrun=2,\"brellowgt_009") + ext + "\"",
            (script ? "at#dscript=\"brellowgt_010" : "at#m2mdel=\"/mod/brellowgt_010") + ext + "\""};
        for (int n = 0; n < 3; ++n) {
            for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Lost}) {
                if (way == TWay::Lost && n == 0)
                    continue; // the wake-up changes nothing: lost is silent
                SCOPED_TRACE(std::to_string(type) + " " + commands[n].toStdString()
                             + (way == TWay::Refused ? " refused" : way == TWay::Silent ? " unanswered" : " lost"));
                TScreenRig s(type, TSimTransport::Serial);
                ASSERT_TRUE(s.Rig.ConnectAs(type));
                TSimModem& module = s.Rig.Modem;
                (void)LoadSimGTGenerations(module, type, 10, 9);
                s.Frame.Initialise();
                s.Execute(202);
                ASSERT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.09"));
                ASSERT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.10"));
                ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                if (way == TWay::Silent) {
                    module.SilentTo.insert(commands[n]);
                } else if (way == TWay::Lost) {
                    module.LoseAnswerTo = {commands[n]};
                } else {
                    module.ErrorCountFrom = int(module.Commands.size());
                    module.ErrorToCommand = n + 1;
                }
                s.Rig.Prompter.Clear();
                const size_t before = module.Commands.size();
                s.Frame.btnActivatePendingSW->click();

                ASSERT_GE(module.Commands.size(), before + size_t(n) + 1);
                EXPECT_EQ(QByteArray(module.Commands[before + size_t(n)]).toLower(), commands[n]);
                for (size_t k = before + size_t(n) + 1; k < module.Commands.size(); ++k) {
                    const QByteArray c = module.Commands[k].toLower();
                    EXPECT_FALSE(c.startsWith("at#m2mrun=") || c.startsWith("at#m2mdel") || c.startsWith("at#escript=")
                                 || c.startsWith("at#dscript"))
                        << c.toStdString();
                }
                // What the module runs and holds now.
                const QByteArray runs = script ? module.EnabledScript : module.RunningProgram();
                const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
                const bool switched = n >= 1 && way == TWay::Lost ? true : n == 2;
                EXPECT_EQ(runs, switched ? stored : running);
                EXPECT_TRUE(held.contains(stored));
                const bool oldGone = n == 2 && way == TWay::Lost;
                EXPECT_EQ(held.contains(running), !oldGone);

                const QString cause = way == TWay::Refused ? refused : silence;
                QString told;
                if (n == 0 || (n == 1 && way == TWay::Refused)) {
                    told = way == TWay::Refused
                        ? QStringLiteral("Switching the module to its pending program failed: the logger refused the "
                                         "request (ERROR).")
                        : QStringLiteral("Switching the module to its pending program failed: the device is not "
                                         "responding. Please check the connection.");
                } else if (!switched) {
                    told = QStringLiteral("The cellular module runs %1, not %2: the switch was not confirmed (%3). Both "
                                          "generations stay as they were read back on the status page.")
                               .arg(QLatin1String(running), QLatin1String(stored), cause);
                } else if (oldGone) {
                    told = QStringLiteral("The cellular module now runs %1. %2, the generation it ran before, is no "
                                          "longer stored on it, although the module did not confirm its removal (%3).")
                               .arg(QLatin1String(stored), QLatin1String(running), cause);
                } else {
                    told = QStringLiteral("The cellular module now runs %1. Removing %2, the generation it ran before, "
                                          "was not confirmed (%3): it stays stored on the module beside it. Activate "
                                          "does not offer it (that would switch back to it); the next upgrade "
                                          "replaces it.")
                               .arg(QLatin1String(stored), QLatin1String(running), cause);
                }
                EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{told});
                // The status page follows the module.
                EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), switched ? QStringLiteral("0.09") : QStringLiteral("0.10"));
                EXPECT_EQ(s.Text("lblPendingSWVersionBank1"),
                          oldGone ? QStringLiteral("0.00") : switched ? QStringLiteral("0.10") : QStringLiteral("0.09"));
                EXPECT_FALSE(s.Frame.Busy);
            }
        }
    }
}

// Activate on a Brellow GT and a GT 4G (running generation 10, generation 9
// stored beside it) whose module takes the switch and then refuses, does
// not answer the removal of generation 10: the module runs 9 and keeps 10. The refreshed status shows 10 stored, but not
// as a generation waiting to run: Activate stays off (a second press would
// switch the module back) after the switch, after a later refresh and after
// closing the link and connecting again, and the status bar says why. A store of generation 10
// again (a deliberate way back) or of a new one is offered for activation
// as any stored generation.
TEST(ProgramsScreen, AGTSwitchWhoseOldGenerationStayedDoesNotOfferToSwitchBack)
{
    enum class TWay { Refused, Silent, RefusedThenConnectedAgain };
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        const QByteArray ext = script ? ".pyc" : ".bin";
        const QByteArray removal =
            (script ? "at#dscript=\"brellowgt_010" : "at#m2mdel=\"/mod/brellowgt_010") + ext + "\"";
        for (const TWay way : {TWay::Refused, TWay::Silent, TWay::RefusedThenConnectedAgain}) {
            for (const char* again : {"BrellowGT_010", "BrellowGT_011"}) {
                SCOPED_TRACE(std::to_string(type) + (way == TWay::Refused ? " refused" : way == TWay::Silent
                                                                                   ? " unanswered"
                                                                                   : " refused, connected again")
                             + ", then " + again);
                TScreenRig s(type, TSimTransport::Serial);
                ASSERT_TRUE(s.Rig.ConnectAs(type));
                TSimModem& module = s.Rig.Modem;
                const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
                const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
                QStringList shown;
                s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
                s.Frame.Initialise();
                s.Execute(202);
                ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                if (way == TWay::Silent)
                    module.SilentTo = {removal};
                else
                    module.ErrorToPrefixes = {removal};
                s.Rig.Prompter.Clear();
                s.Frame.btnActivatePendingSW->click();
                ASSERT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Stored);
                ASSERT_TRUE(held.contains(g.Running));
                module.ErrorToPrefixes.clear();
                module.SilentTo.clear();
                if (way == TWay::RefusedThenConnectedAgain) {
                    s.Rig.Comms.CloseLink();
                    ASSERT_FALSE(s.Rig.Comms.Connected());
                    ASSERT_TRUE(s.Rig.ConnectAs(type));
                    s.Frame.LoggerComms = &s.Rig.Comms;
                    s.Frame.Initialise();
                }

                const QString why = QStringLiteral("%1, which the cellular module ran before its last switch, stays "
                                                   "stored beside %2. Activate does not switch back to it; the next "
                                                   "upgrade replaces it.")
                                        .arg(QLatin1String(g.Running), QLatin1String(g.Stored));
                for (int refresh = 0; refresh < 2; ++refresh) {
                    if (refresh == 1 || way == TWay::RefusedThenConnectedAgain)
                        s.Execute(202);
                    EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.09"));
                    EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.10"));
                    EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled()) << "refresh " << refresh;
                    EXPECT_EQ(shown.isEmpty() ? QString() : shown.last(), why);
                }
                const std::size_t before = module.Commands.size();
                s.Frame.btnActivatePendingSW->click();
                EXPECT_EQ(module.Commands.size(), before) << "nothing sent";
                EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Stored);

                // A generation stored now is offered as any other.
                const QString file = dir.filePath(QLatin1String(again) + QLatin1String(ext));
                ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
                s.Execute(223);
                s.Frame.edtBank1->setText(file);
                ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
                s.Rig.Prompter.Clear();
                s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
                s.Frame.btnManualOK->click();
                EXPECT_EQ(s.Rig.Prompter.Messages().size(), 1) << qPrintable(s.Rig.Prompter.Messages().join('|'));
                EXPECT_EQ(held.value(QByteArray(again) + ext), QByteArray(300, 'p'));
                EXPECT_EQ(s.Text("lblPendingSWVersionBank1"),
                          QByteArray(again) == "BrellowGT_010" ? QStringLiteral("0.10") : QStringLiteral("0.11"));
                EXPECT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                s.Frame.btnActivatePendingSW->click();
                EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), QByteArray(again) + ext);
            }
        }
    }
}

// Activate on a Brellow GT 4G whose module removes the old program's file
// but leaves its entry in the settings file (set to 0), and loses the
// answer to the removal: the old program is gone, as the file list shows,
// and is told so; nothing is offered for activation.
TEST(ProgramsScreen, AGT4GSwitchJudgesTheOldProgramFromTheFilesTheModuleHolds)
{
    TScreenRig s(19, TSimTransport::Serial);
    ASSERT_TRUE(s.Rig.ConnectAs(19));
    TSimModem& module = s.Rig.Modem;
    const TSimGTGenerations g = LoadSimGTGenerations(module, 19, 10, 9);
    module.DeleteKeepsSetting = true;
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
    module.LoseAnswerTo = {QByteArray("at#m2mdel")};
    s.Rig.Prompter.Clear();
    s.Frame.btnActivatePendingSW->click();

    EXPECT_EQ(module.RunningProgram(), g.Stored);
    EXPECT_FALSE(module.Files.contains(g.Running));
    EXPECT_EQ(module.ProgramRuns.value(g.Running, -1), 0) << "its settings still name it";
    EXPECT_EQ(s.Rig.Prompter.Messages(),
              QStringList{QStringLiteral("The cellular module now runs %1. %2, the generation it ran before, is no "
                                         "longer stored on it, although the module did not confirm its removal (No "
                                         "reply from the device).")
                              .arg(QLatin1String(g.Stored), QLatin1String(g.Running))});
    EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.09"));
    EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.00"));
    EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());
}

// Manual Upgrade of a Brellow GT 4G whose module stores the program and then
// answers "ERROR" to its registration: one box after the confirmation, the
// upgrade's failure with the module's refusal as its cause, never its
// silence.
TEST(ProgramsScreen, AGTModuleThatRefusesTheRegistrationIsToldItRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BrellowGT_011.bin"));
    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
    TScreenRig s(19, TSimTransport::Serial);
    ASSERT_TRUE(s.Rig.ConnectAs(19));
    s.Frame.Initialise();
    s.Execute(223);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
    s.Frame.edtBank1->setText(file);
    ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
    const TSimGTGenerations g = LoadSimGTGenerations(s.Rig.Modem, 19, 10, 0);
    s.Rig.Modem.ErrorToPrefixes = {QByteArray("at#m2mrun=0")};
    s.Rig.Prompter.Clear();
    s.Rig.Prompter.QueueResult(TModalResult::Ok);
    s.Frame.btnManualOK->click();

    EXPECT_EQ(s.Rig.Modem.Files.value("BrellowGT_011.bin"), QByteArray(300, 'p')) << "the module stored it";
    EXPECT_EQ(s.Rig.Modem.RunningProgram(), g.Running) << "and runs what it ran";
    const QStringList boxes = s.Rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|'))); // the confirmation, the failure
    EXPECT_EQ(boxes[1], QStringLiteral("Upgrade process was cancelled or failed.\r\n\r\nPlease try again or logger "
                                       "may behave unexpectedly.\r\n\r\nThe logger refused the request (ERROR)."))
        << qPrintable(boxes[1]);
}

// As above, with the module answering "ERROR" to the store itself (a
// locked file system): told as its refusal, never as its silence, and the
// module holds no new program.
TEST(ProgramsScreen, AGTModuleThatRefusesTheStoreIsToldItRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BrellowGT_011.bin"));
    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
    TScreenRig s(19, TSimTransport::Serial);
    ASSERT_TRUE(s.Rig.ConnectAs(19));
    s.Frame.Initialise();
    s.Execute(223);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
    s.Frame.edtBank1->setText(file);
    ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
    const TSimGTGenerations g = LoadSimGTGenerations(s.Rig.Modem, 19, 10, 0);
    s.Rig.Modem.RefuseStores = true;
    s.Rig.Prompter.Clear();
    s.Rig.Prompter.QueueResult(TModalResult::Ok);
    s.Frame.btnManualOK->click();

    EXPECT_FALSE(s.Rig.Modem.Files.contains("BrellowGT_011.bin"));
    EXPECT_EQ(s.Rig.Modem.RunningProgram(), g.Running) << "the module runs what it ran";
    const QStringList boxes = s.Rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|'))); // the confirmation, the failure
    EXPECT_EQ(boxes[1], QStringLiteral("Upgrade process was cancelled or failed.\r\n\r\nPlease try again or logger "
                                       "may behave unexpectedly.\r\n\r\nThe logger refused the request (ERROR)."))
        << qPrintable(boxes[1]);
}

// The Manual page's "..." buttons: the chosen path lands in the row's own
// field with its end in view; a cancelled picker leaves the field alone; a
// K8's firmware goes to the K8 page's field.
TEST(ProgramsScreen, ManualPagePickersFillTheirOwnField)
{
    struct TCase {
        const char* Name;
        int Type;
        const char* Button;
        const char* Field;
        const char* Untouched; // a field that keeps its text
    };
    const TCase cases[] = {
        {"K9 FX bank 2", 13, "btnBank2", "edtBank2", "edtBank1"},
        {"K4 FX firmware", 12, "btnFirmware", "edtFirmware", "edtK8Firmware"},
        {"K8 firmware", 17, "btnK8Firmware", "edtK8Firmware", "edtFirmware"},
        {"OpenAT", 5, "btnOpenAT", "edtOpenAT", "edtFirmware"},
    };
    const QString chosen = QStringLiteral("/data/loggers/packages/a rather long folder name/program-file-2.bin");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        s.Frame.Initialise();
        s.Execute(223);
        auto* field = s.Frame.findChild<QLineEdit*>(QLatin1String(c.Field));
        auto* other = s.Frame.findChild<QLineEdit*>(QLatin1String(c.Untouched));
        auto* button = s.Frame.findChild<QPushButton*>(QLatin1String(c.Button));
        ASSERT_TRUE(field && other && button);
        other->setText(QStringLiteral("kept.bin"));

        s.Rig.Prompter.QueueText(chosen);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(field->text(), chosen);
        EXPECT_EQ(field->cursorPosition(), chosen.size());
        EXPECT_FALSE(field->hasSelectedText());
        EXPECT_EQ(other->text(), QStringLiteral("kept.bin"));

        s.Rig.Prompter.QueueText(QString()); // the user cancels
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(field->text(), chosen);
    }
}

// Auto Upgrade asks the update server while the blank page and the check's
// text are shown, then offers the package under the catalogue's model name.
TEST(ProgramsScreen, AutoUpgradeOffersANewerPackageForTheCatalogueModel)
{
    TScreenRig s(12);
    ASSERT_TRUE(s.Rig.ConnectAs(12));
    const auto catalogue = [](const char* sw) {
        return QByteArray(R"(<V><ZipFileSize filesize="2 MB"/><TamrixK4FX><Standard><NoModem sw=")") + sw
            + R"(" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX></V>)";
    };
    WriteAll(s.Rig.Base.path() + QStringLiteral("/Programs/CurrentVersions.xml"), catalogue("150"));
    TLocalHttpServer server;
    server.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
               {200, catalogue("151"), TLocalHttpServer::TBody::Length, {}});
    THttpSource source(QUrl(server.BaseUrl()), QStringLiteral("/repository/vantelo3/"), s.Rig.Clock);
    s.Frame.UpdateSource = &source;
    TTempSettings settings;
    WriteRegInt(QStringLiteral("InstallerLoc"), 0);
    QStringList shown; // status texts with the page on show
    s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) {
        shown << text + QStringLiteral(" @") + s.Frame.pgcProgram->currentWidget()->objectName();
    };
    s.Rig.Prompter.QueueResult(TModalResult::No);
    s.Frame.Initialise();
    s.Execute(221);
    EXPECT_TRUE(shown.contains(QStringLiteral("Checking online for new firmware and software versions. @tbsBlank")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.Rig.Prompter.Messages(),
              QStringList{QStringLiteral("There is newer software or firmware available for a TamrixK4FX from "
                                         "Torvesk Solutions. Would you like to download it now automatically (2 MB)?")});
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
    EXPECT_EQ(s.Frame.cboAutoType->currentText(), QStringLiteral("NoModem"));
}

// Check for New Versions on the screen: the connected model's entry only,
// and an explicit check asks the update server even when the automatic
// checks are off (InstallerLoc 1); a server that cannot be read shows its
// error alone, never an answer it did not give; the installer folder
// without a catalogue has nothing newer.
TEST(ProgramsScreen, CheckForNewVersionsAsksTheServerForTheModel)
{
    struct TCase {
        const char* Name;
        int InstallerLoc;
        int HttpStatus;
        const char* Online; // the server's TamrixK4FX software version
        int Answer;         // -1: no question
        QStringList Messages;
        int Requests;
        bool FolderMade = false; // the installer folder exists (empty)
    };
    const QString offer = QStringLiteral("There is newer software or firmware available for a Tamrix K4FX from Torvesk "
                                         "Solutions. Would you like to download it now automatically (2 MB)?");
    const QString nothing = QStringLiteral("There is no new software or firmware available online for a Tamrix K4FX.");
    const QString unreachable = QStringLiteral("The installer folder cannot be reached:\n\n<folder>\n\nIt does not "
                                               "exist or cannot be read, so no versions were compared. Check the "
                                               "installer folder in Preferences.");
    const QString withoutPackage = QStringLiteral("The installer folder does not hold the device package "
                                                  "(CurrentVersions.xml, TorveskHardwareFWSW.zip):\n\n<folder>\n\nNo "
                                                  "versions were compared.");
    const QString failed = QStringLiteral("There was an error checking for new versions of firmware and software. "
                                          "Please make sure you have an active Internet connection and try again.");
    const TCase cases[] = {
        {"newer", 1, 200, "151", TModalResult::No, {offer}, 1},
        {"newer, downloaded: nothing more is said", 0, 200, "151", TModalResult::Yes, {offer}, 3},
        {"the same", 1, 200, "150", -1, {nothing}, 1},
        {"server fails: the error alone", 0, 500, "151", -1, {failed}, 1},
        // A folder check that compared nothing says so, naming the folder:
        // never "nothing new", never the Internet.
        {"installer folder out of reach", 2, 200, "151", -1, {unreachable}, 0},
        {"installer folder without the package", 2, 200, "151", -1, {withoutPackage}, 0, true},
    };
    const auto catalogue = [](const char* sw) {
        return QByteArray(R"(<V><ZipFileSize filesize="2 MB"/><TamrixK4FX><Standard><NoModem sw=")") + sw
            + R"(" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX>)"
              R"(<TamrixK9X><Standard><Cellular sw="1"/></Standard></TamrixK9X></V>)";
    };
    QTemporaryDir scratch;
    const QByteArray zip = ZipBytes(scratch.filePath(QStringLiteral("package.zip")), {{"fw.bin", "firmware 2"}});
    ASSERT_FALSE(zip.isEmpty());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(12);
        ASSERT_TRUE(s.Rig.ConnectAs(12));
        QByteArray cal(256, '\0');
        cal.replace(0, 11, "Tamrix K4FX");
        s.Rig.Profile.CalibrationBlock = cal;
        // The local catalogue differs in another model only.
        WriteAll(s.Rig.Base.path() + QStringLiteral("/Programs/CurrentVersions.xml"),
                 catalogue("150").replace(R"(sw="1")", R"(sw="2")"));
        TLocalHttpServer server;
        server.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                   {c.HttpStatus, catalogue(c.Online), TLocalHttpServer::TBody::Length, {}});
        server.Set(QStringLiteral("/repository/vantelo3/TorveskHardwareFWSW.zip"),
                   {200, zip, TLocalHttpServer::TBody::Length, {}});
        THttpSource source(QUrl(server.BaseUrl()), QStringLiteral("/repository/vantelo3/"), s.Rig.Clock);
        s.Frame.UpdateSource = &source;
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), c.InstallerLoc);
        WriteRegString(QStringLiteral("InstallerLocPath"), s.Rig.Base.path() + QStringLiteral("/Installer/"));
        const QString installer = s.Rig.Base.path() + QStringLiteral("/Installer/");
        if (c.FolderMade)
            ASSERT_TRUE(QDir().mkpath(installer));
        if (c.Answer >= 0)
            s.Rig.Prompter.QueueResult(c.Answer);
        s.Frame.Initialise();
        s.Execute(222);
        QStringList expected = c.Messages;
        expected.replaceInStrings(QStringLiteral("<folder>"), QDir::toNativeSeparators(installer));
        EXPECT_EQ(s.Rig.Prompter.Messages(), expected);
        EXPECT_EQ(server.Requests().size(), c.Requests);
        EXPECT_EQ(QFileInfo::exists(s.Rig.Base.path() + QStringLiteral("/Programs/fw.bin")),
                  c.Answer == TModalResult::Yes);
    }
}

// Check for New Versions is the only way to replace the local catalogue: one
// that is cut short or empty counts as older than any offered (the log says
// why), so the package is offered and, taken, replaces it; the Internet
// connection is never blamed for it. From the update server and from the
// installer folder alike.
TEST(ProgramsScreen, ADamagedLocalCatalogueIsReplacedByCheckForNewVersions)
{
    struct TCase {
        const char* Name;
        int InstallerLoc;
        QByteArray Local;
        const char* Offer;
    };
    const auto catalogue = [](const char* sw) {
        return QByteArray(R"(<V><ZipFileSize filesize="2 MB"/><TamrixK4FX><Standard><NoModem sw=")") + sw
            + R"(" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX></V>)";
    };
    const char* online = "There is newer software or firmware available for a Tamrix K4FX from Torvesk Solutions. "
                         "Would you like to download it now automatically (2 MB)?";
    const char* folder = "There is newer software or firmware available for a Tamrix K4FX available. Would you like "
                         "to use this now?";
    const TCase cases[] = {
        {"cut short, update server", 0, catalogue("150").left(70), online},
        {"empty, update server", 0, QByteArray(), online},
        {"cut short, installer folder", 2, catalogue("150").left(70), folder},
        {"empty, installer folder", 2, QByteArray(), folder},
    };
    QTemporaryDir scratch;
    const QByteArray zip = ZipBytes(scratch.filePath(QStringLiteral("package.zip")), {{"fw.bin", "firmware 2"}});
    ASSERT_FALSE(zip.isEmpty());
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged << m;
    });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        logged.clear();
        TScreenRig s(12);
        ASSERT_TRUE(s.Rig.ConnectAs(12));
        QByteArray cal(256, '\0');
        cal.replace(0, 11, "Tamrix K4FX");
        s.Rig.Profile.CalibrationBlock = cal;
        const QString local = s.Rig.Base.path() + QStringLiteral("/Programs/CurrentVersions.xml");
        WriteAll(local, c.Local);
        const QString installer = s.Rig.Base.path() + QStringLiteral("/Installer/");
        WriteAll(installer + QStringLiteral("CurrentVersions.xml"), catalogue("150"));
        WriteAll(installer + QStringLiteral("TorveskHardwareFWSW.zip"), zip);
        TLocalHttpServer server;
        server.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                   {200, catalogue("150"), TLocalHttpServer::TBody::Length, {}});
        server.Set(QStringLiteral("/repository/vantelo3/TorveskHardwareFWSW.zip"),
                   {200, zip, TLocalHttpServer::TBody::Length, {}});
        THttpSource source(QUrl(server.BaseUrl()), QStringLiteral("/repository/vantelo3/"), s.Rig.Clock);
        s.Frame.UpdateSource = &source;
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), c.InstallerLoc);
        WriteRegString(QStringLiteral("InstallerLocPath"), installer);
        s.Rig.Prompter.QueueResult(TModalResult::Yes);
        s.Frame.Initialise();
        s.Execute(222);

        const QStringList messages = s.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.front(), QString::fromLatin1(c.Offer));
        for (const QString& m : messages)
            EXPECT_FALSE(m.contains(QStringLiteral("Internet"))) << m.toStdString();
        EXPECT_TRUE(QFileInfo::exists(s.Rig.Base.path() + QStringLiteral("/Programs/fw.bin")));
        EXPECT_EQ(ReadAll(local), catalogue("150")) << "the damaged catalogue was replaced";
        ASSERT_FALSE(logged.isEmpty());
        EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("CurrentVersions.xml")))
            << logged.join(QLatin1Char('\n')).toStdString();
    }
    qInstallMessageHandler(previous);
}

// On a fresh home (no local catalogue) and before the device has told its
// model text: the update server is asked before anything is offered, so the
// offer names the model and the package size, and a server that cannot be
// reached is said at once, with no question. A package that goes in fills
// the Auto Upgrade page's choices from its own catalogue.
TEST(ProgramsScreen, AFreshHomeAsksTheServerBeforeOffering)
{
    struct TCase {
        const char* Name;
        int Tag;
        int HttpStatus;
        int Answer; // -1: no question
        QStringList Messages;
        QStringList Variants; // the Auto page's choices afterwards
        QString Heading;      // the Auto page's heading; empty: the page is not shown
    };
    const QString offer = QStringLiteral("There is newer software or firmware available for a TamrixK4FX from Torvesk "
                                         "Solutions. Would you like to download it now automatically (2 MB)?");
    const QString failed = QStringLiteral("There was an error checking for new versions of firmware and software. "
                                          "Please make sure you have an active Internet connection and try again.");
    const QString detected = QStringLiteral("Vantelo 3 has detected the following program configuration:");
    const QString checkFailed = QStringLiteral(
        "The check for new versions failed, and no programs for this device are held on this computer, so nothing "
        "can be loaded. Use Check for New Versions once the update server can be reached.");
    const TCase cases[] = {
        {"check, server down: the error alone", 222, 404, -1, {failed}, {}, {}},
        {"check, declined", 222, 200, TModalResult::No, {offer}, {}, {}},
        {"auto upgrade, server down: the page says the check failed", 221, 404, -1, {failed}, {}, checkFailed},
        {"auto upgrade, downloaded", 221, 200, TModalResult::Yes, {offer}, {QStringLiteral("Standard")}, detected},
    };
    const QByteArray catalogue = R"(<V><ZipFileSize filesize="2 MB"/><TamrixK4FX><Standard><NoModem sw="150" )"
                                 R"(swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX></V>)";
    QTemporaryDir scratch;
    const QByteArray zip = ZipBytes(scratch.filePath(QStringLiteral("package.zip")), {{"fw.bin", "firmware 2"}});
    ASSERT_FALSE(zip.isEmpty());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(12);
        ASSERT_TRUE(s.Rig.ConnectAs(12));
        QByteArray cal(256, '\0'); // no model text yet
        cal.replace(38, 7, "Vm/1.00");
        s.Rig.Profile.CalibrationBlock = cal;
        TLocalHttpServer server;
        server.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                   {c.HttpStatus, catalogue, TLocalHttpServer::TBody::Length, {}});
        server.Set(QStringLiteral("/repository/vantelo3/TorveskHardwareFWSW.zip"),
                   {200, zip, TLocalHttpServer::TBody::Length, {}});
        THttpSource source(QUrl(server.BaseUrl()), QStringLiteral("/repository/vantelo3/"), s.Rig.Clock);
        s.Frame.UpdateSource = &source;
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), 0);
        if (c.Answer >= 0)
            s.Rig.Prompter.QueueResult(c.Answer);
        s.Frame.Initialise();
        s.Execute(c.Tag);
        EXPECT_EQ(s.Rig.Prompter.Messages(), c.Messages);
        QStringList variants;
        for (int i = 0; i < s.Frame.cboAutoVariant->count(); ++i)
            variants << s.Frame.cboAutoVariant->itemText(i);
        EXPECT_EQ(variants, c.Variants);
        if (!c.Heading.isEmpty()) {
            ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
            EXPECT_EQ(s.Text("lblAutoTypePrompt"), c.Heading);
            EXPECT_EQ(s.Shown("cboAutoVariant"), !c.Variants.isEmpty()) << "no empty lists under a failed check";
            EXPECT_EQ(s.Frame.btnAutoOK->isEnabled(), !c.Variants.isEmpty());
        }
        if (!c.Variants.isEmpty()) {
            EXPECT_EQ(s.Frame.cboAutoVariant->currentText(), QStringLiteral("Standard"));
            EXPECT_EQ(s.Frame.cboAutoType->currentText(), QStringLiteral("NoModem"));
            EXPECT_TRUE(s.Frame.btnAutoOK->isEnabled());
        }
    }
}

// The simulated logger as the program meets it: the header names the model
// from the calibration block, and a K8's Active Firmware is the version its
// block reports, the one the header's firmware text names.
TEST(ProgramsScreen, SimulatedLoggerShowsItsModelAndActiveFirmware)
{
    struct TCase {
        int Type;
        const char* Model;
        bool K8;
    };
    const TCase cases[] = {
        {17, "Tamrix K8", true},
        {18, "Tamrix Pindrel", true},
        {13, "Tamrix K9FX", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Model);
        TScreenRig s(c.Type);
        LoadSimModel(s.Rig.Sim.Device, 3);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        ASSERT_EQ(s.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        s.Frame.Initialise();
        s.Execute(202);
        EXPECT_EQ(s.Text("lblModel"), QLatin1String(c.Model));
        EXPECT_EQ(s.Text("lblFirmware"), QStringLiteral("1.6.5"));
        // Versions read the same in every region (the suite runs this in a
        // decimal-comma one too).
        if (c.K8) {
            EXPECT_EQ(s.Text("lblK8ActiveFWVersion"), QStringLiteral("1.6.5"));
            EXPECT_EQ(s.Text("lblK8PendingFWVersion"), QStringLiteral("0.0.0"));
            EXPECT_EQ(s.Text("lblSoftware"), QStringLiteral("0.00"));
        }
    }
}

// A manual K8 upgrade the logger takes ends on the status page with the
// result on show; the bytes are the logger's to judge (it took them here).
TEST(ProgramsScreen, ManualUpgradeOfAK8SaysItsResult)
{
    TScreenRig s(17);
    ASSERT_TRUE(s.Rig.ConnectAs(17));
    QStringList shown;
    s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
    s.Frame.Initialise();
    s.Execute(223);
    const QString firmware = s.Rig.Base.path() + QStringLiteral("/k8.bin");
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + 13) & 0xFF);
    WriteAll(firmware, bytes);
    QTest::keyClicks(s.Frame.edtK8Firmware, firmware);
    ASSERT_TRUE(s.Frame.btnK8ManualOK->isEnabled());
    s.Rig.Prompter.QueueResult(TModalResult::Ok);
    s.Frame.btnK8ManualOK->click();
    EXPECT_EQ(s.Rig.Sim.Device.Firmware, bytes);
    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsK8Status);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), QStringLiteral("Upgrade Completed Successfully"));
}

} // namespace

namespace {

// The Manual Upgrade page at the size of a 1366x768 screen: where each
// include box and the OK and Cancel buttons stand, in the frame's terms.
struct TManualPlaces {
    QPoint Software, Firmware, OpenAT;
    QRect OK, Cancel;
    bool operator==(const TManualPlaces&) const = default;
};
TManualPlaces ManualPlaces(const TfrProgramDevice& f)
{
    const auto at = [&](const QWidget* w) { return w->mapTo(&f, QPoint(0, 0)); };
    const auto box = [&](const QWidget* w) { return QRect(at(w), w->size()); };
    return {at(f.cbxIncludeSoftware), at(f.cbxIncludeFirmware), at(f.cbxIncludeOpenAT), box(f.btnManualOK),
            box(f.btnManualCancel)};
}

} // namespace

// Clicking an include box never moves another under the pointer, and OK and
// Cancel keep their place and width, whichever sections are switched on.
TEST(ProgramsScreen, ManualUpgradeBoxesAndButtonsKeepTheirPlace)
{
    TScreenRig s(13, TSimTransport::Serial);
    ASSERT_TRUE(s.Rig.ConnectAs(13));
    s.Frame.resize(1366, 620);
    s.Frame.show();
    s.Frame.Initialise();
    s.Execute(223);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
    ASSERT_TRUE(s.Frame.cbxIncludeOpenAT->isEnabled());
    QCoreApplication::processEvents();
    const TManualPlaces first = ManualPlaces(s.Frame);
    EXPECT_GE(first.OK.width(), s.Frame.btnManualOK->sizeHint().width());
    EXPECT_LT(first.OK.width(), 200) << "a button, not a column";
    // Each step clicks one box; together they pass through every mix.
    const struct {
        const char* Name;
        QCheckBox* TfrProgramDevice::*Box;
    } steps[] = {
        {"firmware on", &TfrProgramDevice::cbxIncludeFirmware}, {"OpenAT on", &TfrProgramDevice::cbxIncludeOpenAT},
        {"software off", &TfrProgramDevice::cbxIncludeSoftware}, {"firmware off", &TfrProgramDevice::cbxIncludeFirmware},
        {"OpenAT off", &TfrProgramDevice::cbxIncludeOpenAT},     {"firmware on again", &TfrProgramDevice::cbxIncludeFirmware},
        {"software on again", &TfrProgramDevice::cbxIncludeSoftware},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        QCheckBox* box = s.Frame.*step.Box;
        const bool was = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_NE(box->isChecked(), was);
        QCoreApplication::processEvents();
        const TManualPlaces now = ManualPlaces(s.Frame);
        EXPECT_EQ(now.Software, first.Software);
        EXPECT_EQ(now.Firmware, first.Firmware);
        EXPECT_EQ(now.OpenAT, first.OpenAT);
        EXPECT_EQ(now.OK, first.OK);
        EXPECT_EQ(now.Cancel, first.Cancel);
    }
}

// The OpenAT box is offered only where OpenAT can reach the module: over the
// serial line and not to a Maxon module; elsewhere the page says why.
TEST(ProgramsScreen, OpenATIsOfferedOnlyWhereItCanWork)
{
    struct TCase {
        const char* Name;
        int Type;
        TSimTransport Transport;
        int ModemCode; // K9 FX: byte 60 of the version block
        QString Note;  // empty: offered
    };
    const QString serialOnly =
        QStringLiteral("OpenAT can be loaded only over a serial (RS232) connection to the device.");
    const QString maxon = QStringLiteral("The cellular module of this device is a Maxon module, which takes no OpenAT.");
    const TCase cases[] = {
        {"K6 over TCP", 5, TSimTransport::TcpClient, 0, serialOnly},
        {"K6 over UDP", 5, TSimTransport::Udp, 0, serialOnly},
        {"K6 over the serial line", 5, TSimTransport::Serial, 0, QString()},
        {"K9 FX with a Sierra module over the serial line", 13, TSimTransport::Serial, 4, QString()},
        {"K9 FX with a Maxon module over the serial line", 13, TSimTransport::Serial, 2, maxon},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type, c.Transport);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        if (c.Type == 13)
            s.LoadK9FXModem(c.ModemCode);
        s.Frame.Initialise();
        s.Execute(202);
        s.Frame.cbxIncludeOpenAT->setChecked(true); // as a visit over another link left it
        s.Execute(223);
        EXPECT_EQ(s.Frame.cbxIncludeOpenAT->isEnabled(), c.Note.isEmpty());
        EXPECT_EQ(s.Shown("lblOpenATNote"), !c.Note.isEmpty());
        EXPECT_EQ(s.Text("lblOpenATNote"), c.Note);
        if (!c.Note.isEmpty()) {
            EXPECT_FALSE(s.Frame.cbxIncludeOpenAT->isChecked());
            EXPECT_FALSE(s.Shown("gbxManualOpenAT"));
        }
    }
}

// Over the serial line the OpenAT box is offered; when the module proves to
// be a Maxon one the firmware still goes in, the user is told why OpenAT was
// not, and the page never calls the upgrade a success.
TEST(ProgramsScreen, ManualUpgradeSaysWhenOpenATWasNotLoaded)
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("k6-firmware.bin"));
    const QString openAT = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    ASSERT_TRUE(WriteAll(firmware, QByteArray(600, 'F')));
    ASSERT_TRUE(WriteAll(openAT, QByteArray(400, 'o')));
    TModuleRig m(5);
    LoadSimModel(m.Rig.Sim.Device, 2);
    ASSERT_TRUE(m.Rig.ConnectAs(5));
    m.Rig.Modem.VersionAnswer = "MM-6280";
    TfrProgramDevice frame(nullptr);
    frame.LoggerComms = &m.Rig.Comms;
    frame.LoggerProfile = &m.Rig.Profile;
    frame.WindowPrompter = &m.Rig.Prompter;
    frame.WindowClock = &m.Rig.Clock;
    QStringList status;
    frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { status << text; };
    frame.resize(1366, 620);
    frame.show();
    frame.Initialise();
    QAction manual;
    manual.setData(223);
    frame.ActionExecute(manual);
    ASSERT_EQ(frame.pgcProgram->currentWidget(), frame.tbsManual);
    ASSERT_TRUE(frame.cbxIncludeOpenAT->isEnabled()) << "the serial line reaches the module";
    QTest::mouseClick(frame.cbxIncludeSoftware, Qt::LeftButton, {}, QPoint(6, frame.cbxIncludeSoftware->height() / 2));
    QTest::mouseClick(frame.cbxIncludeFirmware, Qt::LeftButton, {}, QPoint(6, frame.cbxIncludeFirmware->height() / 2));
    QTest::mouseClick(frame.cbxIncludeOpenAT, Qt::LeftButton, {}, QPoint(6, frame.cbxIncludeOpenAT->height() / 2));
    ASSERT_FALSE(frame.cbxIncludeSoftware->isChecked());
    ASSERT_TRUE(frame.cbxIncludeFirmware->isChecked() && frame.cbxIncludeOpenAT->isChecked());
    QTest::keyClicks(frame.edtFirmware, firmware);
    QTest::keyClicks(frame.edtOpenAT, openAT);
    ASSERT_TRUE(frame.btnManualOK->isEnabled());
    m.Rig.Prompter.Clear();
    m.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
    QTest::mouseClick(frame.btnManualOK, Qt::LeftButton);

    EXPECT_EQ(m.Rig.Sim.Device.Firmware, QByteArray(600, 'F'));
    EXPECT_FALSE(m.Receiver.Ended) << "nothing went to a Maxon module";
    const QStringList messages = m.Rig.Prompter.Messages();
    EXPECT_FALSE(messages.filter(QStringLiteral("Maxon module, which takes no OpenAT. OpenAT was not loaded.")).isEmpty())
        << qPrintable(messages.join(QLatin1Char('\n')));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.constLast(), QStringLiteral("Upgrade completed, but OpenAT was not loaded"));
    EXPECT_FALSE(status.contains(QStringLiteral("Upgrade Completed Successfully")));
}

// A K8's Activate restarts the logger and so drops the link: it is offered
// only with firmware pending, and then the wait names no FX model.
TEST(ProgramsScreen, K8ActivateOnlyWithFirmwarePending)
{
    for (const quint32 pending : {0u, 10605u}) {
        SCOPED_TRACE(pending);
        TScreenRig s(17);
        ASSERT_TRUE(s.Rig.ConnectAs(17));
        s.Rig.Sim.Device.ActivationOfflineMs = 0;
        // K8 block at 0x5000: pending firmware version at offset 4 (a*10000 + b*100 + c).
        QByteArray block(28, '\0');
        qToLittleEndian<quint32>(pending, block.data() + 4);
        s.Rig.Sim.Device.LoadMemory(0x5000, block);
        QStringList shown;
        s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
        s.Frame.Initialise();
        s.Execute(202);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsK8Status);
        EXPECT_EQ(s.Frame.btnK8ActivatePendingSW->isEnabled(), pending != 0);
        if (pending == 0)
            continue;
        s.Frame.btnK8ActivatePendingSW->click();
        EXPECT_EQ(s.Rig.Sim.Device.Activations, 1);
        EXPECT_FALSE(s.Rig.Comms.Connected()) << "the logger restarts";
        // The device's texts and the screen's own.
        const QStringList texts = s.Rig.Texts + shown;
        EXPECT_TRUE(texts.contains(QStringLiteral("Waiting for device (activating firmware) ...")))
            << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QLatin1String("FX"))) << text.toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("The firmware was activated and the logger is restarting. Connect "
                                               "again once it has restarted."));
        EXPECT_FALSE(s.Frame.btnK8ActivatePendingSW->isEnabled());
        EXPECT_EQ(s.Text("lblK8PendingFWVersion"), QString()) << "no figures of a logger that is gone";
        EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{});
    }
}

// Activate on a K8 whose logger does not activate (silent, or its line
// dropped at the activation's first request) is never told "restarting": the
// failure is told naming its cause, and the link is closed through the
// window's closer, as the user's Disconnect closes it.
TEST(ProgramsScreen, AK8ThatDidNotActivateIsToldSoAndClosedOnPurpose)
{
    const QString restarting =
        QStringLiteral("The firmware was activated and the logger is restarting. Connect again once it has restarted.");
    struct TCase {
        const char* Name;
        bool Silent;
        bool Drop;
    };
    const TCase cases[] = {{"silent logger", true, false}, {"line dropped mid-activation", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(17);
        ASSERT_TRUE(s.Rig.ConnectAs(17));
        s.Rig.Sim.Device.ActivationOfflineMs = 0;
        QByteArray block(28, '\0');
        qToLittleEndian<quint32>(10605u, block.data() + 4);
        s.Rig.Sim.Device.LoadMemory(0x5000, block);
        QStringList shown;
        s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
        int closes = 0;
        s.Frame.OnDisconnect = [&] {
            ++closes;
            s.Rig.Comms.CloseLink();
        };
        s.Frame.Initialise();
        s.Execute(202);
        ASSERT_TRUE(s.Frame.btnK8ActivatePendingSW->isEnabled());
        s.Rig.Sim.Logger.Faults.Silent = c.Silent;
        if (c.Drop)
            s.Rig.Sim.Logger.Faults.DropAfter = s.Rig.Sim.Logger.Counters.Requests;
        s.Frame.btnK8ActivatePendingSW->click();

        EXPECT_EQ(s.Rig.Sim.Device.Activations, 0) << "the logger activated nothing";
        const QStringList texts = s.Rig.Texts + shown;
        EXPECT_FALSE(texts.contains(restarting)) << texts.join(QLatin1Char('|')).toStdString();
        // One failure, one box: the one that names the cause.
        const QString cause = c.Drop ? QStringLiteral("the connection to the device was lost")
                                     : QStringLiteral("No reply from the device");
        EXPECT_EQ(s.Rig.Prompter.Messages(),
                  QStringList{QStringLiteral("The firmware was not activated: ") + cause
                              + QStringLiteral(".\r\n\r\nThe connection was closed. Connect again to see the "
                                               "logger's programs.")});
        EXPECT_EQ(closes, 1) << "closed once, through the window's closer";
        EXPECT_FALSE(s.Rig.Comms.Connected());
    }
}

// Auto Upgrade's OK says what happened on every model: a file the catalogue
// names that is not there is told (naming it) before anything is sent, and
// an upgrade whose line dropped part-way through the firmware is told it did
// not complete; a K8 is then closed on purpose, never said to be restarting.
TEST(ProgramsScreen, AutoUpgradeThatCouldNotSendSaysSo)
{
    const QString restarting =
        QStringLiteral("The firmware was activated and the logger is restarting. Connect again once it has restarted.");
    struct TCase {
        const char* Name;
        int Type;
        const char* Model;
        const char* Comms;
        bool FirmwareThere;
        int DropAfterRequests; // -1: the line holds
        const char* Told;      // the start of the last message
        bool ClosedOnPurpose;
    };
    const TCase cases[] = {
        {"K8, firmware file missing", 17, "TamrixK8", "Cellular", false, -1,
         "A program file named in the device package cannot be read:", false},
        {"K4 FX, firmware file missing", 12, "TamrixK4FX", "NoModem", false, -1,
         "A program file named in the device package cannot be read:", false},
        {"K9 FX, firmware file missing", 13, "TamrixK9FX", "CellSierra", false, -1,
         "A program file named in the device package cannot be read:", false},
        {"K8, line dropped after block 3", 17, "TamrixK8", "Cellular", true, 3,
         "The upgrade did not complete: the connection to the device was lost.", true},
        {"K4 FX, line dropped after block 3", 12, "TamrixK4FX", "NoModem", true, 3,
         "The upgrade did not complete: the connection to the device was lost.", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        s.Rig.Sim.Device.ActivationOfflineMs = 0;
        const bool k8 = c.Type == 17;
        // The firmware text: "Vm/" and a version, a K8's three parts alone.
        QByteArray cal(256, '\0');
        cal.replace(38, 7, k8 ? QByteArray("1.2.3\0\0") : QByteArray("Vm/1.00"));
        s.Rig.Profile.CalibrationBlock = cal;
        const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
        // The K8 family's firmware versions have three parts and no software.
        const QString entry =
            QStringLiteral("<%1><Standard><%2 sw=\"%3\" swFiles=\"%4\" fw=\"%5\" fwFiles=\"fw.bin\"/></Standard></%1>")
                .arg(QLatin1String(c.Model), QLatin1String(c.Comms), k8 ? QStringLiteral("0") : QStringLiteral("150"),
                     k8 ? QString() : QStringLiteral("b1.bin"), k8 ? QStringLiteral("99.0.0") : QStringLiteral("2.00"));
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"), (QStringLiteral("<V>") + entry + "</V>").toUtf8());
        if (!k8)
            WriteAll(programs + QStringLiteral("b1.bin"), QByteArray(300, 'S'));
        if (c.FirmwareThere)
            WriteAll(programs + QStringLiteral("fw.bin"), QByteArray(4000, 'F'));
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), 1);
        QStringList shown;
        s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
        int closes = 0;
        s.Frame.OnDisconnect = [&] {
            ++closes;
            s.Rig.Comms.CloseLink();
        };
        s.Frame.Initialise();
        s.Execute(221);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
        if (!k8) {
            s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QLatin1String(c.Comms)));
            ASSERT_GE(s.Frame.cboAutoType->currentIndex(), 0);
        }
        ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
        s.Rig.Prompter.Clear();
        for (int n = 0; n < 2; ++n)
            s.Rig.Prompter.QueueResult(TModalResult::Yes); // send the newer firmware, the software
        if (c.DropAfterRequests >= 0)
            s.Rig.Sim.Logger.Faults.DropAfter = s.Rig.Sim.Logger.Counters.Requests + c.DropAfterRequests;
        s.Frame.btnAutoOK->click();

        const QStringList messages = s.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.back().startsWith(QLatin1String(c.Told))) << messages.join('|').toStdString();
        if (!c.FirmwareThere) {
            EXPECT_TRUE(messages.back().contains(QStringLiteral("fw.bin"))) << "the missing file is named";
            EXPECT_TRUE(s.Rig.Sim.Device.Firmware.isEmpty()) << "nothing was sent";
            EXPECT_TRUE(s.Rig.Sim.Device.Banks[0].isEmpty()) << "nothing was sent";
            EXPECT_TRUE(s.Rig.Comms.Connected());
        }
        EXPECT_EQ(s.Rig.Sim.Device.Activations, 0);
        const QStringList texts = s.Rig.Texts + shown;
        EXPECT_FALSE(texts.contains(restarting)) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(closes, c.ClosedOnPurpose ? 1 : 0);
        EXPECT_FALSE(s.Frame.UpgradeInProgress);
    }
}

namespace {

// A K8 that runs firmware 1.6.5 and, for its Activate, holds 1.7.0 pending
// (its version block at 0x5000: pending version at 4, running at 12).
void LoadK8Versions(TDeviceRig& rig, quint32 pending)
{
    QByteArray block(28, '\0');
    qToLittleEndian<quint32>(pending, block.data() + 4);
    qToLittleEndian<quint32>(10605u, block.data() + 12);
    rig.Sim.Device.SetVersionBlock(block);
}

// What the logger runs and holds pending, from its own version block.
std::pair<quint32, quint32> K8RunningAndPending(const TDeviceRig& rig)
{
    const QByteArray block = rig.Sim.Device.Memory(0x5000, 28);
    return {qFromLittleEndian<quint32>(block.constData() + 12), qFromLittleEndian<quint32>(block.constData() + 4)};
}

const QString kK8Restarting =
    QStringLiteral("The firmware was activated and the logger is restarting. Connect again once it has restarted.");
const QString kK8Kept =
    QStringLiteral("The firmware was not activated: the logger still runs firmware 1.6.5, and firmware 1.7.0 stays "
                   "pending.");

} // namespace

// The activation word has no reply: a K8 that refuses it (its pending
// firmware fails its own check) says nothing. What the logger runs is read
// back: one that took it is said to restart, one that kept what it had is
// told so in a box naming both versions, keeps its link, and the screen
// shows the firmware still pending. Through the Activate button and through
// the Auto Upgrade page.
TEST(ProgramsScreen, AK8ActivationIsToldAsTheLoggerTookIt)
{
    for (const bool automatic : {false, true}) {
        for (const bool refuses : {false, true}) {
            SCOPED_TRACE(std::string(automatic ? "Auto Upgrade" : "Activate") + (refuses ? ", refused" : ", taken"));
            TScreenRig s(17);
            ASSERT_TRUE(s.Rig.ConnectAs(17));
            s.Rig.Sim.Device.ActivationOfflineMs = 0;
            s.Rig.Sim.Device.RefusesActivation = refuses;
            LoadK8Versions(s.Rig, automatic ? 0u : 10700u);
            s.Rig.Sim.Device.K8SentFirmwareVersion = 10700;
            QStringList shown;
            s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
            int closes = 0;
            s.Frame.OnDisconnect = [&] {
                ++closes;
                s.Rig.Comms.CloseLink();
            };
            TTempSettings settings;
            if (automatic) {
                QByteArray cal(256, '\0');
                cal.replace(38, 5, "1.6.5");
                s.Rig.Profile.CalibrationBlock = cal;
                const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
                WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                         R"(<V><TamrixK8><Standard><Cellular sw="0" swFiles="" fw="1.7.0" fwFiles="k8.bin"/>)"
                         R"(</Standard></TamrixK8></V>)");
                WriteAll(programs + QStringLiteral("k8.bin"), QByteArray(400, 'K'));
                WriteRegInt(QStringLiteral("InstallerLoc"), 1);
            }
            s.Frame.Initialise();
            if (automatic) {
                s.Execute(221);
                ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
                s.Rig.Prompter.Clear();
                s.Rig.Prompter.QueueResult(TModalResult::Yes); // the firmware
                s.Frame.btnAutoOK->click();
                EXPECT_EQ(s.Rig.Sim.Device.Firmware, QByteArray(400, 'K'));
            } else {
                s.Execute(202);
                ASSERT_TRUE(s.Frame.btnK8ActivatePendingSW->isEnabled());
                s.Rig.Prompter.Clear();
                s.Frame.btnK8ActivatePendingSW->click();
            }

            ASSERT_EQ(s.Rig.Sim.Device.Activations, 1);
            QStringList boxes = s.Rig.Prompter.Messages();
            if (automatic && !boxes.isEmpty() && boxes.first().startsWith(QStringLiteral("Upgrade firmware from")))
                boxes.removeFirst(); // the question before the firmware went
            const QStringList texts = s.Rig.Texts + shown;
            if (refuses) {
                ASSERT_EQ(K8RunningAndPending(s.Rig), std::pair(10605u, 10700u)) << "the logger kept what it had";
                EXPECT_EQ(boxes, QStringList{kK8Kept});
                EXPECT_FALSE(texts.contains(kK8Restarting)) << texts.join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(s.Rig.Comms.Connected()) << "a logger that answered keeps its link";
                EXPECT_EQ(closes, 0);
                EXPECT_EQ(s.Text("lblK8PendingFWVersion"), QStringLiteral("1.7.0"));
                EXPECT_EQ(s.Text("lblK8ActiveFWVersion"), QStringLiteral("1.6.5"));
            } else {
                ASSERT_EQ(K8RunningAndPending(s.Rig), std::pair(10700u, 0u)) << "the logger runs the new firmware";
                EXPECT_EQ(boxes, QStringList{});
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_EQ(shown.last(), kK8Restarting);
                EXPECT_EQ(closes, 1);
                EXPECT_FALSE(s.Rig.Comms.Connected());
            }
        }
    }
}

// A K8 given the firmware it runs again (1.7.0 running, 1.7.0 pending): a
// refused activation leaves it running the version that was pending, and
// only the version block, changed by the activation, tells that the logger
// took it. A refusal is told as one and keeps the link; a taken activation
// restarts the logger.
TEST(ProgramsScreen, AK8ActivationOfTheVersionItRunsIsToldAsTheLoggerTookIt)
{
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refused" : "taken");
        TScreenRig s(17);
        ASSERT_TRUE(s.Rig.ConnectAs(17));
        s.Rig.Sim.Device.ActivationOfflineMs = 0;
        s.Rig.Sim.Device.RefusesActivation = refuses;
        QByteArray block(28, '\0');
        qToLittleEndian<quint32>(1700000000u, block.data());     // when the pending firmware came
        qToLittleEndian<quint32>(10700u, block.data() + 4);      // pending
        qToLittleEndian<quint32>(1600000000u, block.data() + 8); // running since
        qToLittleEndian<quint32>(10700u, block.data() + 12);     // running
        s.Rig.Sim.Device.SetVersionBlock(block);
        QStringList shown;
        s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
        int closes = 0;
        s.Frame.OnDisconnect = [&] {
            ++closes;
            s.Rig.Comms.CloseLink();
        };
        s.Frame.Initialise();
        s.Execute(202);
        ASSERT_TRUE(s.Frame.btnK8ActivatePendingSW->isEnabled());
        s.Rig.Prompter.Clear();
        s.Frame.btnK8ActivatePendingSW->click();

        ASSERT_EQ(s.Rig.Sim.Device.Activations, 1);
        const QStringList texts = s.Rig.Texts + shown;
        if (refuses) {
            ASSERT_EQ(s.Rig.Sim.Device.Memory(0x5000, 28), block) << "the logger kept what it had";
            EXPECT_EQ(s.Rig.Prompter.Messages(),
                      QStringList{QStringLiteral("The firmware was not activated: the logger still runs firmware "
                                                 "1.7.0, and firmware 1.7.0 stays pending.")});
            EXPECT_FALSE(texts.contains(kK8Restarting)) << texts.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(s.Rig.Comms.Connected()) << "a logger that answered keeps its link";
            EXPECT_EQ(closes, 0);
        } else {
            ASSERT_EQ(K8RunningAndPending(s.Rig), std::pair(10700u, 0u)) << "nothing is pending now";
            EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{});
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.last(), kK8Restarting);
            EXPECT_EQ(closes, 1);
        }
    }
}

// The activation word has no reply, and an FX model that refuses it (its
// pending programs fail its own check) stays on line and says nothing. What
// it runs and holds pending is read back: one that took it is said to run
// the programs that were pending, one that kept what it ran is told so in a
// box naming every version, and the screen shows the programs still
// pending. Never "activated and restarting". Through the Activate button.
TEST(ProgramsScreen, AnFXActivationIsToldAsTheLoggerTookIt)
{
    for (const int type : {12, 13}) {
        for (const bool refuses : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (refuses ? ", refused" : ", taken"));
            TScreenRig s(type);
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimDevice& device = s.Rig.Sim.Device;
            device.ActivationOfflineMs = 0;
            device.RefusesActivation = refuses;
            // Running firmware 2.10 and software 2.00; pending firmware 2.20
            // and software 2.10 (in every bank of a three-bank model).
            const bool threeBanks = type == 13;
            QByteArray block(threeBanks ? 64 : 48, '\0');
            qToLittleEndian<quint32>(1700000000u, block.data());
            qToLittleEndian<quint16>(220, block.data() + 4);
            qToLittleEndian<quint32>(1700000000u, block.data() + 8);
            for (int n = 0; n < (threeBanks ? 3 : 1); ++n)
                qToLittleEndian<quint16>(210, block.data() + 18 + 6 * n);
            const int activeFirmware = threeBanks ? 32 : 20;
            const int activeSoftware = threeBanks ? 40 : 28;
            qToLittleEndian<quint32>(1600000000u, block.data() + activeFirmware);
            qToLittleEndian<quint16>(210, block.data() + activeFirmware + 4);
            qToLittleEndian<quint32>(1600000000u, block.data() + activeSoftware);
            qToLittleEndian<quint16>(200, block.data() + activeSoftware + 4);
            device.SetVersionBlock(block);
            const auto [place, length] = device.VersionBlockPlace();
            QStringList shown;
            s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
            s.Frame.Initialise();
            s.Execute(202);
            ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
            s.Rig.Prompter.Clear();
            s.Frame.btnActivatePendingSW->click();

            ASSERT_EQ(device.Activations, 1);
            const QStringList texts = s.Rig.Texts + shown;
            for (const QString& t : texts + s.Rig.Prompter.Messages())
                EXPECT_FALSE(t.contains(QLatin1String("restarting"))) << t.toStdString();
            const QByteArray now = device.Memory(place, length);
            if (refuses) {
                ASSERT_EQ(now, block) << "the logger kept what it had";
                EXPECT_EQ(s.Rig.Prompter.Messages(),
                          QStringList{QStringLiteral("The programs were not activated: the logger still runs firmware "
                                                     "2.10 and software 2.00, and firmware 2.20 and software 2.10 "
                                                     "stay pending.")});
                EXPECT_TRUE(s.Rig.Comms.Connected());
                EXPECT_EQ(s.Text("lblPendingFWVersion"), QStringLiteral("2.20"));
                EXPECT_EQ(s.Text("lblActiveFWVersion"), QStringLiteral("2.10"));
            } else {
                ASSERT_EQ(qFromLittleEndian<quint16>(now.constData() + activeFirmware + 4), 220)
                    << "the logger runs the new firmware";
                ASSERT_EQ(qFromLittleEndian<quint16>(now.constData() + 4), 0) << "nothing is pending";
                EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{});
                EXPECT_EQ(shown.isEmpty() ? QString() : shown.last(),
                          QStringLiteral("The programs were activated: the logger runs firmware 2.20 and software 2.10."));
                EXPECT_EQ(s.Text("lblActiveFWVersion"), QStringLiteral("2.20"));
            }
        }
    }
}

// Activate pressed, and Abort pressed while the program waits for the logger
// to come back from the activation: the word went out and the logger took
// it, so the user is told it was sent and its outcome not awaited.
TEST(ProgramsScreen, AnAbortAfterTheActivationWentOutIsToldAsSentAndUnawaited)
{
    TScreenRig s(12);
    ASSERT_TRUE(s.Rig.ConnectAs(12));
    TSimDevice& device = s.Rig.Sim.Device;
    device.ActivationOfflineMs = 0;
    // Pending firmware 2.20 and software 2.10 over running firmware 2.10.
    QByteArray block(48, '\0');
    qToLittleEndian<quint32>(1700000000u, block.data());
    qToLittleEndian<quint16>(220, block.data() + 4);
    qToLittleEndian<quint32>(1700000000u, block.data() + 8);
    qToLittleEndian<quint16>(210, block.data() + 18);
    qToLittleEndian<quint32>(1600000000u, block.data() + 20);
    qToLittleEndian<quint16>(210, block.data() + 24);
    device.SetVersionBlock(block);
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
    s.Rig.Prompter.Clear();
    s.Rig.AbortOnText = QStringLiteral("activating FX");
    s.Frame.btnActivatePendingSW->click();

    ASSERT_TRUE(s.Rig.AbortFlag);
    ASSERT_EQ(device.Activations, 1);
    const QStringList boxes = s.Rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join('|'));
    EXPECT_TRUE(boxes.front().startsWith(
        QStringLiteral("Activate was sent to the logger, but Abort ended the wait for its answer")))
        << qPrintable(boxes.front());
    EXPECT_TRUE(s.Rig.Comms.Connected());
}

// The same on a K8: the word went out and the logger took it, so it
// restarts. The user is told it was sent and its outcome not awaited, and
// the link is closed as the window's Disconnect closes it.
TEST(ProgramsScreen, AnAbortAfterAK8ActivationWentOutIsToldAndClosesTheLink)
{
    TScreenRig s(17);
    ASSERT_TRUE(s.Rig.ConnectAs(17));
    s.Rig.Sim.Device.ActivationOfflineMs = 0;
    LoadK8Versions(s.Rig, 10700u);
    s.Rig.Sim.Device.K8SentFirmwareVersion = 10700;
    int closes = 0;
    s.Frame.OnDisconnect = [&] {
        ++closes;
        s.Rig.Comms.CloseLink();
    };
    s.Frame.Initialise();
    s.Execute(202);
    ASSERT_TRUE(s.Frame.btnK8ActivatePendingSW->isEnabled());
    s.Rig.Prompter.Clear();
    s.Rig.AbortOnText = QStringLiteral("activating firmware");
    s.Frame.btnK8ActivatePendingSW->click();

    ASSERT_TRUE(s.Rig.AbortFlag);
    ASSERT_EQ(s.Rig.Sim.Device.Activations, 1);
    const QStringList boxes = s.Rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join('|'));
    EXPECT_TRUE(boxes.front().startsWith(
        QStringLiteral("Activate was sent to the logger, but Abort ended the wait for its answer")))
        << qPrintable(boxes.front());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(s.Rig.Comms.Connected());
}

// A logger whose firmware text is all zeros or erased (0xFF) has no version
// to compare with the catalogue's: the Auto page says that the logger's
// version could not be read, not that the local catalogue failed, and sends
// nothing.
TEST(ProgramsScreen, AnUnreadableFirmwareTextOfTheLoggerIsToldAsTheLoggers)
{
    const QString unreadable = QStringLiteral(
        "The version of the logger's firmware could not be read, so it cannot be compared with the versions held on "
        "this computer, and nothing was sent.\n\nConnect to the logger again to read its details, then try again.");
    struct TCase {
        const char* Name;
        int Type;
        char Fill;
    };
    const TCase cases[] = {{"K4 FX, zeros", 12, '\0'}, {"K4 FX, erased", 12, '\xFF'}, {"K8, zeros", 17, '\0'},
                           {"K8, erased", 17, '\xFF'}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreenRig s(c.Type);
        ASSERT_TRUE(s.Rig.ConnectAs(c.Type));
        QByteArray cal(256, '\0');
        cal.replace(38, 8, QByteArray(8, c.Fill));
        s.Rig.Profile.CalibrationBlock = cal;
        const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                 R"(<V><TamrixK4FX><Standard><NoModem sw="150" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/>)"
                 R"(</Standard></TamrixK4FX><TamrixK8><Standard><Cellular sw="0" swFiles="" fw="1.7.0" )"
                 R"(fwFiles="fw.bin"/></Standard></TamrixK8></V>)");
        WriteAll(programs + QStringLiteral("b1.k4fx"), QByteArray(300, 'S'));
        WriteAll(programs + QStringLiteral("fw.bin"), QByteArray(500, 'F'));
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), 1);
        s.Frame.Initialise();
        s.Execute(221);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
        if (c.Type != 17) {
            s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("NoModem")));
            ASSERT_GE(s.Frame.cboAutoType->currentIndex(), 0);
        }
        ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
        s.Rig.Prompter.Clear();
        s.Frame.btnAutoOK->click();

        EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{unreadable});
        EXPECT_TRUE(s.Rig.Sim.Device.Firmware.isEmpty()) << "nothing was sent";
        EXPECT_TRUE(s.Rig.Sim.Device.Banks[0].isEmpty()) << "nothing was sent";
        EXPECT_EQ(s.Rig.Sim.Device.Activations, 0);
        EXPECT_TRUE(s.Rig.Comms.Connected());
    }
}

// Manual Upgrade of a Brellow GT 4G with the file of the program its module
// runs: the re-install is refused before the module changes, naming the
// program, and the module still runs it with the generation stored beside
// it; a new generation is stored beside the running one.
TEST(ProgramsScreen, AGTReinstallOfTheRunningProgramLeavesTheModuleRunningIt)
{
    QTemporaryDir dir;
    const QByteArray running(900, 'r');
    for (const char* name : {"BrellowGT_010.bin", "BrellowGT_011.bin"}) {
        const bool again = QByteArray(name) == "BrellowGT_010.bin";
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
        TScreenRig s(19, TSimTransport::Serial);
        ASSERT_TRUE(s.Rig.ConnectAs(19));
        TSimModem& module = s.Rig.Modem;
        module.KeepsPrograms = true;
        module.Files.insert("BrellowGT_010.bin", running);
        module.Files.insert("BrellowGT_009.bin", QByteArray(700, 's'));
        module.ProgramRuns = {{"BrellowGT_010.bin", 2}, {"BrellowGT_009.bin", 0}};
        s.Frame.Initialise();
        s.Execute(223);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
        s.Frame.edtBank1->setText(file);
        ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
        s.Rig.Prompter.Clear();
        s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
        s.Frame.btnManualOK->click();

        EXPECT_EQ(module.RunningProgram(), QByteArray("BrellowGT_010.bin")) << "the module still runs its program";
        EXPECT_EQ(module.Files.value("BrellowGT_010.bin"), running);
        const QStringList boxes = s.Rig.Prompter.Messages();
        if (again) {
            EXPECT_EQ(module.ProgramRuns.value("BrellowGT_009.bin", -1), 0) << "the stored generation stays";
            ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|'))); // the confirmation, the refusal
            EXPECT_EQ(boxes[1], QStringLiteral("The cellular module already runs BrellowGT_010.bin. A program is not "
                                               "stored over the one that runs, which would leave the module without "
                                               "a program to run.\r\n\r\nThe device was not changed."));
        } else {
            EXPECT_EQ(module.ProgramRuns.value("BrellowGT_011.bin", -1), 0) << "stored beside it, not run";
            EXPECT_EQ(module.Files.value("BrellowGT_011.bin"), QByteArray(300, 'p'));
            EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|'))); // the confirmation
        }
        EXPECT_FALSE(s.Frame.UpgradeInProgress);
    }
}

// The Auto Upgrade of a Brellow GT and a GT 4G whose module runs generation
// 10 and keeps 9 beside it, with nothing planted in the profile (a GT keeps
// no firmware text and no software version there): the software question
// names the generation the module runs, as its inventory tells it, and the
// catalogue's generation is stored beside it, replacing the stored one. A
// module that refuses or does not answer the read of what it runs is told
// so, and nothing is sent; a line cut as the module stores it is told as a
// store the module may hold. Judged against the module afterwards.
TEST(ProgramsScreen, AGTAutoUpgradeAsksFromTheGenerationTheModuleRuns)
{
    enum class TFault { None, Refused, Silent, CutAtStore };
    for (const int type : {16, 19}) {
        for (const TFault fault : {TFault::None, TFault::Refused, TFault::Silent, TFault::CutAtStore}) {
            const bool script = type == 16;
            SCOPED_TRACE(std::to_string(type)
                         + (fault == TFault::None        ? ""
                                : fault == TFault::Refused ? " read refused"
                                : fault == TFault::Silent  ? " read silent"
                                                           : " line cut as the module stored it"));
            TScreenRig s(type, TSimTransport::Serial);
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
            const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
            const QByteArray running = held.value(g.Running);
            const QString model = script ? QStringLiteral("BrellowGT") : QStringLiteral("BrellowGT_4G");
            const QString name = script ? QStringLiteral("BrellowGT_011.pyc") : QStringLiteral("BrellowGT_011.bin");
            const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
            WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                     QStringLiteral("<V><%1><Standard><Cellular sw=\"011\" swFiles=\"%2\" fw=\"\" fwFiles=\"\"/>"
                                    "</Standard></%1></V>")
                         .arg(model, name)
                         .toUtf8());
            const QByteArray sent(300, 'n');
            WriteAll(programs + name, sent);
            TTempSettings settings;
            WriteRegInt(QStringLiteral("InstallerLoc"), 1);
            s.Frame.Initialise();
            s.Execute(221);
            ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
            s.Frame.cboAutoVariant->setCurrentIndex(s.Frame.cboAutoVariant->findText(QStringLiteral("Standard")));
            s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("Cellular")));
            ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
            const QByteArray question = script ? "at#escript?" : "at#m2mread=\"/mod/appcfg.ini\"";
            if (fault == TFault::Refused)
                module.ErrorToPrefixes = {question};
            else if (fault == TFault::Silent)
                module.SilentTo = {question};
            else if (fault == TFault::CutAtStore)
                module.CutAfter = {script ? QByteArray("at#wscript=") : QByteArray("at#m2mwrite=")};
            s.Rig.Prompter.Clear();
            s.Rig.Prompter.QueueResult(TModalResult::Yes); // the software
            s.Frame.btnAutoOK->click();

            const QStringList boxes = s.Rig.Prompter.Messages();
            EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
            EXPECT_EQ(held.value(g.Running), running);
            if (fault == TFault::None) {
                EXPECT_EQ(boxes, QStringList{QStringLiteral("Upgrade software from version 0.10 (%1) to 0.11?")
                                                 .arg(QLatin1String(g.Running))});
                EXPECT_EQ(held.value(name.toLatin1()), sent) << "stored beside the running one";
                EXPECT_FALSE(held.contains(g.Stored)) << "in place of the stored one";
                if (!script)
                    EXPECT_EQ(module.ProgramRuns.value(name.toLatin1(), -1), 0);
                EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
                EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.11"));
                EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.10"));
            } else if (fault == TFault::CutAtStore) {
                // The module holds it; only the next connection can tell.
                EXPECT_EQ(held.value(name.toLatin1()), sent);
                EXPECT_EQ(boxes,
                          (QStringList{QStringLiteral("Upgrade software from version 0.10 (%1) to 0.11?")
                                           .arg(QLatin1String(g.Running)),
                                       QStringLiteral("The connection to the device was lost while the cellular module "
                                                      "was storing %1, so whether it holds it is not known. The module "
                                                      "runs on the generation it ran.\r\n\r\nConnect again and choose "
                                                      "Program: the status page shows what the module holds. Where it "
                                                      "shows no new generation pending, send the file again.")
                                           .arg(name)}));
            } else {
                const QString cause = fault == TFault::Refused ? QStringLiteral("the logger refused the request (ERROR)")
                                                               : QStringLiteral("No reply from the device");
                EXPECT_EQ(boxes, QStringList{QStringLiteral("The programs the cellular module holds could not be read "
                                                            "(%1), so the generation it runs is not known.\r\n\r\n"
                                                            "Nothing was sent to the device.")
                                                 .arg(cause)});
                EXPECT_FALSE(held.contains(name.toLatin1()));
                EXPECT_TRUE(held.contains(g.Stored));
            }
            EXPECT_FALSE(s.Frame.UpgradeInProgress);
        }
    }
}

// Manual Upgrade of a Brellow GT and a GT 4G with the file of the generation
// the module runs: refused before anything changes, naming it; the link
// stays open and the module is not told to restart (no at#execscr, no
// at#reboot), and it runs on as it was. A new generation is stored beside
// it, the link open too.
TEST(ProgramsScreen, AGTUpgradeRefusedBeforeAnyChangeLeavesTheModuleAndItsLink)
{
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        for (const int number : {10, 11}) {
            const bool script = type == 16;
            const QString name = QStringLiteral("BrellowGT_%1%2")
                                     .arg(number, 3, 10, QLatin1Char('0'))
                                     .arg(script ? QLatin1String(".pyc") : QLatin1String(".bin"));
            SCOPED_TRACE(name.toStdString());
            const QString file = dir.filePath(name);
            ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
            TScreenRig s(type, TSimTransport::Serial);
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
            const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
            const QByteArray running = held.value(g.Running);
            s.Frame.Initialise();
            s.Execute(223);
            ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
            s.Frame.edtBank1->setText(file);
            ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
            s.Rig.Prompter.Clear();
            s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
            const std::size_t before = module.Commands.size();
            s.Frame.btnManualOK->click();

            EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
            EXPECT_EQ(held.value(g.Running), running);
            const QStringList boxes = s.Rig.Prompter.Messages();
            if (number == 10) {
                ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|')));
                EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("The cellular module already runs %1.").arg(name)))
                    << qPrintable(boxes[1]);
                EXPECT_TRUE(held.contains(g.Stored)) << "the stored generation stays";
            } else {
                EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
                EXPECT_EQ(held.value(name.toLatin1()), QByteArray(300, 'p'));
            }
            for (std::size_t k = before; k < module.Commands.size(); ++k) {
                const QByteArray c = module.Commands[k].toLower();
                EXPECT_FALSE(c == "at#reboot" || c == "at#execscr") << "told to restart";
            }
            EXPECT_EQ(module.Restarts, 0);
            EXPECT_TRUE(s.Rig.Comms.Connected());
            EXPECT_FALSE(s.Frame.UpgradeInProgress);
        }
    }
}

// Manual Upgrade of a Brellow GT and a GT 4G (running generation 10,
// generation 9 stored beside it) with one step of the store refused, left
// unanswered, carried out with its answer lost, or with the serial line cut
// before the step reaches the module or after the module carried it out.
// Judged against the module afterwards: it runs generation 10 whole;
// generation 9 is gone only when its removal was carried out; the new
// generation is held only when its store went in (and a GT 4G's is
// registered as stored, never run). The user reads the confirmation and,
// when the command did not end done, one box with the cause as it was (a
// refusal as a refusal, a cut as the lost connection; a cut once the file
// went out, as a store the module may hold, to be read at the next
// connection), never a success; a store that ended done shows the new
// generation pending on the status page.
TEST(ProgramsScreen, AGTStoreFaultAtEachStepLeavesTheRunningGenerationWhole)
{
    enum class TWay { Refused, Silent, Lost, CutBefore, CutAfter };
    const char* wayNames[] = {"refused", "unanswered", "answer lost", "cut before", "cut after"};
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        const QByteArray ext = script ? ".pyc" : ".bin";
        const QString file = dir.filePath(QLatin1String("BrellowGT_011" + ext));
        ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
        // The steps in the order the store takes them: the questions of
        // what the module holds, the removal of the stored generation, the
        // store and a GT 4G's registration.
        const std::vector<QByteArray> steps = script
            ? std::vector<QByteArray>{"at#escript?", "at#lscript", "at#dscript=\"brellowgt_009.pyc\"",
                                      "at#wscript=\"brellowgt_011.pyc\",300,0"}
            : std::vector<QByteArray>{"at#m2mread=\"/mod/appcfg.ini\"", "at#m2mlist",
                                      "at#m2mdel=\"/mod/brellowgt_009.bin\"", "at#m2mwrite=\"brellowgt_011.bin\",300,1",
                                      "at#m2mrun=0,\"brellowgt_011.bin\""};
        const int removal = 2;
        const int store = 3;
        for (int n = 0; n < int(steps.size()); ++n) {
            for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Lost, TWay::CutBefore, TWay::CutAfter}) {
                const QByteArray& step = steps[size_t(n)];
                SCOPED_TRACE(std::to_string(type) + " " + step.toStdString() + " " + wayNames[int(way)]);
                const bool cut = way == TWay::CutBefore || way == TWay::CutAfter;
                // Carried out: the module did what the step asks.
                const bool carried = way == TWay::Lost || way == TWay::CutAfter;
                TScreenRig s(type, TSimTransport::Serial);
                ASSERT_TRUE(s.Rig.ConnectAs(type));
                TSimModem& module = s.Rig.Modem;
                const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
                const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
                const QByteArray running = held.value(g.Running);
                s.Frame.Initialise();
                s.Execute(223);
                s.Frame.edtBank1->setText(file);
                ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
                switch (way) {
                case TWay::Refused: module.ErrorToPrefixes = {step}; break;
                case TWay::Silent: module.SilentTo = {step}; break;
                case TWay::Lost: module.LoseAnswerTo = {step}; break;
                case TWay::CutBefore: module.CutBefore = {step}; break;
                case TWay::CutAfter: module.CutAfter = {step}; break;
                }
                s.Rig.Prompter.Clear();
                s.Rig.Texts.clear();
                s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
                s.Frame.btnManualOK->click();

                // A question of what the module holds that fails short of a
                // cut leaves nothing to remove, and the store goes on; only a
                // GT 4G module that does not tell what it runs is changed in
                // nothing. A failed removal does not stop the store. A store
                // or registration whose answer was lost is asked after, and
                // the module shows it took it.
                const bool unknownRunning = !script && n == 0 && (way == TWay::Silent || way == TWay::Lost);
                const bool done = !cut && !unknownRunning && (n <= removal || way == TWay::Lost);
                const bool removed = n > removal || (n == removal && carried);
                const bool stored = done || n > store || (n == store && carried);
                EXPECT_EQ(module.LineCut, cut);
                EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
                EXPECT_EQ(held.value(g.Running), running);
                EXPECT_EQ(held.contains(g.Stored), !removed);
                EXPECT_EQ(held.value(QByteArray("BrellowGT_011") + ext) == QByteArray(300, 'p'), stored);
                if (!script) {
                    const bool registered = done || (n == store + 1 && carried);
                    EXPECT_EQ(module.ProgramRuns.value("BrellowGT_011.bin", -1), registered ? 0 : -1);
                }
                const QStringList boxes = s.Rig.Prompter.Messages();
                EXPECT_EQ(s.Rig.Texts.contains(QStringLiteral("Software sent successfully")), done);
                if (done) {
                    EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|'))); // the confirmation
                    EXPECT_TRUE(s.Rig.Comms.Connected());
                    EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
                    // (The status read asks the questions that failed again.)
                    if (n >= removal) {
                        EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.10"));
                        EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.11"));
                    }
                } else if (cut && n >= store) {
                    // The file went out and the line went: only the module
                    // can tell whether it holds it, at the next connection.
                    ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|')));
                    EXPECT_EQ(boxes[1],
                              QStringLiteral("The connection to the device was lost while the cellular module was "
                                             "storing BrellowGT_011%1, so whether it holds it is not known. The module "
                                             "runs on the generation it ran.\r\n\r\nConnect again and choose "
                                             "Program: the status page shows what the module holds. Where it shows no "
                                             "new generation pending, send the file again.")
                                  .arg(QLatin1String(ext)));
                    EXPECT_FALSE(s.Rig.Comms.Connected());
                } else {
                    ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|')));
                    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Upgrade process was cancelled or failed.")))
                        << qPrintable(boxes[1]);
                    EXPECT_EQ(boxes[1].contains(QStringLiteral("refused")), way == TWay::Refused)
                        << qPrintable(boxes[1]);
                    EXPECT_EQ(boxes[1].contains(QStringLiteral("the connection to the device was lost"),
                                                Qt::CaseInsensitive),
                              cut)
                        << qPrintable(boxes[1]);
                    EXPECT_FALSE(s.Rig.Comms.Connected());
                }
                EXPECT_FALSE(s.Frame.UpgradeInProgress);
                EXPECT_TRUE(s.Frame.btnManualCancel->isEnabled());
            }
        }
    }
}

// Activate on a Brellow GT and a GT 4G (running generation 10, generation 9
// stored beside it) with the serial line cut at each step of the switch,
// before the step reaches the module or after the module carried it out.
// Judged against the module: it runs generation 9 only when the switch was
// carried out, generation 10 is gone only when its removal was; the user
// reads one box that says the connection went, and, where the switch went
// out, that the module may run either generation, never that it refused.
TEST(ProgramsScreen, AGTSwitchCutAtEachStepIsToldAsTheModuleMayHoldIt)
{
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        const QByteArray ext = script ? ".pyc" : ".bin";
        const QByteArray steps[] = {
            "at", (script ? "at#escript=\"brellowgt_009" : "at#m2mrun=2,\"brellowgt_009") + ext + "\"",
            (script ? "at#dscript=\"brellowgt_010" : "at#m2mdel=\"/mod/brellowgt_010") + ext + "\""};
        for (int n = 0; n < 3; ++n) {
            for (const bool after : {false, true}) {
                SCOPED_TRACE(std::to_string(type) + " cut " + (after ? "after " : "before ") + steps[n].toStdString());
                TScreenRig s(type, TSimTransport::Serial);
                ASSERT_TRUE(s.Rig.ConnectAs(type));
                TSimModem& module = s.Rig.Modem;
                const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
                const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
                s.Frame.Initialise();
                s.Execute(202);
                ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                (after ? module.CutAfter : module.CutBefore) = {steps[n]};
                s.Rig.Prompter.Clear();
                s.Frame.btnActivatePendingSW->click();

                ASSERT_TRUE(module.LineCut);
                const bool switched = n > 1 || (n == 1 && after);
                EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), switched ? g.Stored : g.Running);
                EXPECT_EQ(held.contains(g.Running), !(n == 2 && after));
                EXPECT_TRUE(held.contains(g.Stored));
                const QStringList boxes = s.Rig.Prompter.Messages();
                ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
                EXPECT_TRUE(boxes[0].contains(QStringLiteral("the connection to the device was lost"), Qt::CaseInsensitive))
                    << qPrintable(boxes[0]);
                EXPECT_FALSE(boxes[0].contains(QStringLiteral("refused")));
                if (n >= 1) {
                    EXPECT_TRUE(boxes[0].contains(QLatin1String(g.Stored)) && boxes[0].contains(QLatin1String(g.Running)))
                        << "names what the module may run: " << qPrintable(boxes[0]);
                }
                EXPECT_FALSE(s.Rig.Comms.Connected());
                EXPECT_FALSE(s.Frame.Busy);
            }
        }
    }
}

// Activate on a module that runs generation 10, or no generation at all
// (none enabled, or none set to run), and holds generation 9: the module is
// told to run it and removes generation 10, or nothing where it ran none
// (there is no "BrellowGT_000" to remove). The switch is done with no box;
// the status bar says what the module runs as its status was read back, and
// the status page shows generation 9 running.
TEST(ProgramsScreen, AGTSwitchTheModuleTookIsToldAsItRuns)
{
    for (const int type : {16, 19}) {
        for (const bool ranNone : {false, true}) {
            const bool script = type == 16;
            SCOPED_TRACE(std::to_string(type) + (ranNone ? ", none ran" : ", 10 ran"));
            TScreenRig s(type, TSimTransport::Serial);
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            const TSimGTGenerations g = ranNone ? LoadSimGTGenerations(module, type, 9, 0)
                                                : LoadSimGTGenerations(module, type, 10, 9);
            const QByteArray next = ranNone ? g.Running : g.Stored;
            if (ranNone && script)
                module.EnabledScript.clear();
            else if (ranNone)
                module.ProgramRuns[g.Running] = 0;
            QStringList shown;
            s.Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { shown << text; };
            s.Frame.Initialise();
            s.Execute(202);
            ASSERT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.09"));
            ASSERT_EQ(s.Text("lblActiveSWVersionBank1"), ranNone ? QStringLiteral("0.00") : QStringLiteral("0.10"));
            ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
            s.Rig.Prompter.Clear();
            const std::size_t before = module.Commands.size();
            s.Frame.btnActivatePendingSW->click();

            EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), next);
            const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
            EXPECT_TRUE(held.contains(next));
            if (!ranNone)
                EXPECT_FALSE(held.contains(g.Running)) << "the generation it ran is removed";
            std::size_t removals = 0;
            for (std::size_t k = before; k < module.Commands.size(); ++k) {
                const QByteArray c = module.Commands[k].toLower();
                removals += c.startsWith("at#dscript") || c.startsWith("at#m2mdel") ? 1 : 0;
            }
            EXPECT_EQ(removals, ranNone ? 0u : 1u);
            EXPECT_EQ(s.Rig.Prompter.Messages(), QStringList{});
            EXPECT_EQ(shown.isEmpty() ? QString() : shown.last(),
                      QStringLiteral("The cellular module now runs %1.").arg(QLatin1String(next)));
            EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.09"));
            EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.00"));
        }
    }
}

// The Auto Upgrade of a Brellow GT and a GT 4G whose package names the
// generation the module runs: the store is refused before the module
// changes, naming it, once; the module runs it on with the generation
// stored beside it, and the link stays open.
TEST(ProgramsScreen, AGTAutoUpgradeToTheRunningGenerationIsRefusedAndChangesNothing)
{
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        SCOPED_TRACE(type);
        TScreenRig s(type, TSimTransport::Serial);
        ASSERT_TRUE(s.Rig.ConnectAs(type));
        TSimModem& module = s.Rig.Modem;
        const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
        const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
        const QByteArray running = held.value(g.Running);
        const QByteArray stored = held.value(g.Stored);
        const QString model = script ? QStringLiteral("BrellowGT") : QStringLiteral("BrellowGT_4G");
        const QString name = QString::fromLatin1(g.Running);
        const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                 QStringLiteral("<V><%1><Standard><Cellular sw=\"010\" swFiles=\"%2\" fw=\"\" fwFiles=\"\"/>"
                                "</Standard></%1></V>")
                     .arg(model, name)
                     .toUtf8());
        WriteAll(programs + name, QByteArray(300, 'n'));
        TTempSettings settings;
        WriteRegInt(QStringLiteral("InstallerLoc"), 1);
        s.Frame.Initialise();
        s.Execute(221);
        s.Frame.cboAutoVariant->setCurrentIndex(s.Frame.cboAutoVariant->findText(QStringLiteral("Standard")));
        s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("Cellular")));
        ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
        s.Rig.Prompter.Clear();
        s.Rig.Prompter.QueueResult(TModalResult::Yes); // the software
        const std::size_t before = module.Commands.size();
        s.Frame.btnAutoOK->click();

        EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
        EXPECT_EQ(held.value(g.Running), running);
        EXPECT_EQ(held.value(g.Stored), stored);
        const QStringList boxes = s.Rig.Prompter.Messages();
        ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('|'))); // the question, the refusal
        EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("The cellular module already runs %1.").arg(name)))
            << qPrintable(boxes[1]);
        for (std::size_t k = before; k < module.Commands.size(); ++k) {
            const QByteArray c = module.Commands[k].toLower();
            EXPECT_FALSE(c.startsWith("at#dscript") || c.startsWith("at#m2mdel") || c.startsWith("at#wscript")
                         || c.startsWith("at#m2mwrite") || c.startsWith("at#m2mrun") || c == "at#reboot"
                         || c == "at#execscr")
                << c.constData();
        }
        EXPECT_TRUE(s.Rig.Comms.Connected());
        EXPECT_FALSE(s.Frame.UpgradeInProgress);
    }
}

} // namespace tfr_program_device_test
