// ctest-label: regional
#include "TK8Console.h"
#include "TfrK8Commands.h"

#include "DeltaRecords.h"
#include "K8Image.h"
#include "DeviceRig.h"
#include "FormatText.h"
#include "Globals.h"
#include "Texts.h"
#include "ToolsTexts.h"
#include "MessageBlockFixture.h"
#include "TConfigFileStore.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <QTest>

#include <gtest/gtest.h>

namespace k8_console_test {

namespace {

// Where the console's data lie on a K8: the command block is 64 registers
// from 218 (byte 0 the mode, bytes 1-63 the text, zeros after); the message
// buffer is register database 208; entering SDI-12 command mode writes 1 to
// register 214. In the configuration image slot n's address character is at
// 4048 + 48n and its 16-byte name at 4049 + 48n; the stamp is the 32-bit
// Unix time at offset 0.
constexpr quint16 kCommandBlockRegister = 218;
constexpr int kCommandBlockRegisters = 64;
constexpr quint16 kEnterCommandRegister = 214;
constexpr int kSlotBase = 4048;
constexpr int kSlotSize = 48;

class K8ConsoleTest : public ::testing::Test {
protected:
    TTempSettings Settings;
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    QString FPreviousBase = Globals().BaseFolder;

    void SetUp() override
    {
        Globals().BaseFolder = Rig.Base.path() + QLatin1Char('/');
        ASSERT_TRUE(Rig.ConnectAs(17));
        Rig.Sim.Device.Databases[208] = MessageBlockBytes({});
    }
    void TearDown() override { Globals().BaseFolder = FPreviousBase; }

    void Attach(TfrK8Commands& frame)
    {
        frame.LoggerComms = &Rig.Comms;
        frame.LoggerProfile = &Rig.Profile;
        frame.WindowPrompter = &Rig.Prompter;
        frame.WindowClock = &Rig.Clock;
        frame.WindowZone = QTimeZone::utc();
    }
    void SetSlot(int slot, char address, const QByteArray& name)
    {
        QByteArray& image = *Rig.Profile.K8Image;
        image[kSlotBase + kSlotSize * slot] = address;
        image.replace(kSlotBase + kSlotSize * slot + 1, name.size(), name);
    }
    void LoadMessages(const QByteArray& entries) { Rig.Sim.Device.Databases[208] = MessageBlockBytes(entries); }
    // The command blocks written since the last clear, as their bytes.
    [[nodiscard]] std::vector<QByteArray> CommandBlocks() const
    {
        std::vector<QByteArray> blocks;
        for (const TSimWrite& w : Rig.Sim.Device.Writes)
            if (w.Space == TSimWrite::TSpace::Registers && w.Address == kCommandBlockRegister)
                blocks.push_back(w.Bytes);
        return blocks;
    }
    [[nodiscard]] int EnterCommandWrites(quint16 value) const
    {
        int n = 0;
        for (const TSimWrite& w : Rig.Sim.Device.Writes)
            if (w.Space == TSimWrite::TSpace::Registers && w.Address == kEnterCommandRegister && w.Words() == 1
                && quint8(w.Bytes[0]) == value && w.Bytes[1] == 0)
                ++n;
        return n;
    }
    static void Select(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
    }
    // Opens a console, its poll running, and presses Send with command in
    // its line; the command goes out at the next tick.
    void PressSend(TfrK8Commands& frame, const QString& command)
    {
        Attach(frame);
        frame.Initialise();
        ASSERT_TRUE(frame.Polling());
        Rig.Sim.Device.Writes.clear();
        frame.edtCommand->setText(command);
        frame.btnSend2Click();
    }
    // Opens an SDI-12 console and sends the command that moves the device at
    // from to the address to; the command goes out at the tick after Change.
    void SendChange(TfrK8Commands& frame, const QString& from, const QString& to)
    {
        Attach(frame);
        frame.Initialise();
        Select(frame.cboAddressFrom, from);
        Select(frame.cboAddressTo, to);
        Rig.Sim.Device.Writes.clear();
        frame.btnChangeClick();
        EXPECT_EQ(frame.PendingAction(), 2);
        frame.tmrMainTimer();
    }
};

TEST_F(K8ConsoleTest, CommandBlockCarriesTheModeAndTheText)
{
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        TfrK8Commands frame(nullptr, mode);
        ASSERT_NO_FATAL_FAILURE(PressSend(frame, QStringLiteral("0M!")));
        EXPECT_FALSE(frame.btnSend->isEnabled());
        EXPECT_TRUE(CommandBlocks().empty()); // the request waits for the tick
        frame.tmrMainTimer();
        const std::vector<QByteArray> blocks = CommandBlocks();
        ASSERT_EQ(blocks.size(), 1u);
        QByteArray expected(2 * kCommandBlockRegisters, '\0');
        expected[0] = char(mode);
        expected.replace(1, 3, "0M!");
        EXPECT_EQ(blocks[0], expected);
        EXPECT_TRUE(frame.btnSend->isEnabled());
        EXPECT_TRUE(frame.Polling());
        EXPECT_EQ(frame.edtCommand->text(), "0M!");
        frame.Clear();
    }
}

// A command goes out at the tick after Send (or Change): what the user
// types or picks between the press and that tick is the next command's, and
// the logger gets the line, or the addresses, on show at the press.
TEST_F(K8ConsoleTest, WhatIsEnteredBeforeTheTickIsNotSentInPlaceOfWhatWasPressed)
{
    TfrK8Commands frame(nullptr, 1);
    ASSERT_NO_FATAL_FAILURE(PressSend(frame, QStringLiteral("0M!")));
    // The next command begun at once (Enter leaves the keyboard in the box).
    QTest::keyClicks(frame.edtCommand, QStringLiteral("0D0!"));
    frame.tmrMainTimer();
    std::vector<QByteArray> blocks = CommandBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].left(5), QByteArray("\x01" "0M!\0", 5)) << blocks[0].left(12).toStdString();

    SetSlot(0, '0', "WindSensor");
    frame.FillAddressLists();
    Select(frame.cboAddressFrom, "0");
    Select(frame.cboAddressTo, "5");
    Rig.Sim.Device.Writes.clear();
    frame.btnChangeClick();
    ASSERT_EQ(frame.PendingAction(), 2);
    Select(frame.cboAddressTo, "7");
    frame.tmrMainTimer();
    blocks = CommandBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].left(6), QByteArray("\x01" "0A5!\0", 6)) << blocks[0].left(12).toStdString();
    frame.Clear();
}

// A second Enter (or Send) while a command waits for its tick does not
// replace the waiting one: it is refused, the console says so, and the
// first command is the one the logger gets; once it has gone, the next
// Enter sends the next command.
TEST_F(K8ConsoleTest, ASecondEnterWhileACommandWaitsIsRefusedAndSaidNeverReplacesIt)
{
    TfrK8Commands frame(nullptr, 1);
    QStringList said;
    frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { said << text; };
    Attach(frame);
    frame.Initialise();
    ASSERT_TRUE(frame.Polling());
    Rig.Sim.Device.Writes.clear();
    QTest::keyClicks(frame.edtCommand, QStringLiteral("0M!"));
    QTest::keyClick(frame.edtCommand, Qt::Key_Return);
    ASSERT_EQ(frame.PendingAction(), 1);
    frame.edtCommand->clear();
    QTest::keyClicks(frame.edtCommand, QStringLiteral("0D0!"));
    QTest::keyClick(frame.edtCommand, Qt::Key_Return);
    EXPECT_TRUE(said.contains(FormatText(Tr(Toolsstr::ConsoleCommandWaits), {QStringLiteral("0M!")})))
        << "shown: " << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame.edtCommand->text(), QStringLiteral("0D0!")) << "the refused line is kept for the next Enter";
    frame.tmrMainTimer();
    std::vector<QByteArray> blocks = CommandBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].left(5), QByteArray("\x01" "0M!\0", 5)) << blocks[0].left(12).toStdString();

    // The first has gone: Enter sends the line now.
    QTest::keyClick(frame.edtCommand, Qt::Key_Return);
    frame.tmrMainTimer();
    blocks = CommandBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].left(6), QByteArray("\x01" "0D0!\0", 6)) << blocks[1].left(12).toStdString();

    // Enter while an address change waits is refused the same way, naming
    // the change, which stays the one that waits.
    SetSlot(0, '0', "WindSensor");
    frame.FillAddressLists();
    Select(frame.cboAddressFrom, "0");
    Select(frame.cboAddressTo, "5");
    frame.btnChangeClick();
    ASSERT_EQ(frame.PendingAction(), 2);
    said.clear();
    QTest::keyClick(frame.edtCommand, Qt::Key_Return);
    EXPECT_TRUE(said.contains(FormatText(Tr(Toolsstr::ConsoleCommandWaits), {Sdi12ChangeCommand(u'0', u'5')})))
        << "shown: " << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame.PendingAction(), 2);
    frame.Clear();
}

TEST_F(K8ConsoleTest, CommandsLongerThanTheBlockAreNeverSent)
{
    TfrK8Commands frame(nullptr, 1);
    Attach(frame);
    frame.Initialise();
    Rig.Sim.Device.Writes.clear();
    // The edit keeps at most 63 characters, which fill bytes 1-63.
    frame.edtCommand->setText(QString(70, QLatin1Char('x')));
    EXPECT_EQ(frame.edtCommand->text().size(), 63);
    frame.btnSend2Click();
    frame.tmrMainTimer();
    ASSERT_EQ(CommandBlocks().size(), 1u);
    EXPECT_EQ(CommandBlocks()[0].mid(1, 63), QByteArray(63, 'x'));
    EXPECT_EQ(CommandBlocks()[0].mid(64), QByteArray(64, '\0'));

    // The console itself refuses a longer line.
    TK8Console console(1, &Rig.Comms, QTimeZone::utc(), 0);
    Rig.Sim.Device.Writes.clear();
    EXPECT_EQ(console.SendCommand(QString(64, QLatin1Char('y'))), TResultCode::BadArgument);
    EXPECT_EQ(console.SendCommand(QString(63, QLatin1Char('y'))), TResultCode::Done);
    EXPECT_EQ(CommandBlocks().size(), 1u);
    EXPECT_TRUE(Rig.Comms.Connected());
}

// A command with a letter the logger cannot hold is refused before
// anything goes out, in one box that names the letter; the link stays, so
// the command can be mended and sent.
TEST_F(K8ConsoleTest, ACommandWithALetterTheLoggerCannotHoldIsRefusedAndTheLinkStays)
{
    TfrK8Commands frame(nullptr, 1);
    Attach(frame);
    frame.Initialise();
    Rig.Sim.Device.Writes.clear();
    Rig.Prompter.Clear();
    frame.edtCommand->setText(QStringLiteral("0R0") + QChar(0x2713));
    frame.btnSend2Click();
    frame.tmrMainTimer();
    EXPECT_TRUE(CommandBlocks().empty());
    EXPECT_TRUE(Rig.Comms.Connected()) << "the program's own refusal keeps the link";
    const QStringList told = Rig.Prompter.Messages();
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(QLatin1Char('|')));
    EXPECT_TRUE(told.front().contains(QChar(0x2713))) << qPrintable(told.front());

    // Mended, it goes out on the same link.
    frame.edtCommand->setText(QStringLiteral("0R0!"));
    frame.btnSend2Click();
    frame.tmrMainTimer();
    ASSERT_EQ(CommandBlocks().size(), 1u);
    EXPECT_EQ(CommandBlocks()[0].mid(1, 4), QByteArray("0R0!"));
}

TEST_F(K8ConsoleTest, ListsOnlyTheEntriesOfItsMode)
{
    LoadMessages(MessageEntryBytes(100, 4, 1, 7, "sdi one") + MessageEntryBytes(101, 6, 2, 7, "module one")
                 + MessageEntryBytes(102, 5, 1, 457, "odd") + MessageEntryBytes(103, 7, 3, 1, "module two"));
    struct TCase {
        int Mode;
        QStringList Levels;
        QStringList DataEnds;
    };
    const TCase cases[] = {
        {1, {"Trace", "6"}, {" sdi one", "UNKNOWN odd"}},
        {2, {"Warning/Error"}, {" module one"}},
        {3, {"Information"}, {" module two"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        TfrK8Commands frame(nullptr, c.Mode);
        Attach(frame);
        frame.Initialise();
        QStandardItemModel* grid = frame.GridModel();
        ASSERT_EQ(grid->rowCount(), c.Levels.size());
        for (int r = 0; r < grid->rowCount(); ++r) {
            EXPECT_EQ(grid->item(r, 1)->text(), c.Levels[r]);
            EXPECT_TRUE(grid->item(r, 2)->text().endsWith(c.DataEnds[r])) << grid->item(r, 2)->text().toStdString();
        }
        EXPECT_EQ(frame.cboAddressFrom->isHidden(), c.Mode != 1);
        EXPECT_EQ(frame.btnChange->isHidden(), c.Mode != 1);
        frame.Clear();
    }
}

TEST_F(K8ConsoleTest, AddressListsSplitTheSixtyTwoAddresses)
{
    TfrK8Commands empty(nullptr, 1);
    Attach(empty);
    empty.Initialise();
    EXPECT_EQ(empty.cboAddressFrom->count(), 0);
    ASSERT_EQ(empty.cboAddressTo->count(), 62);
    EXPECT_EQ(empty.cboAddressTo->itemText(0), "0");
    EXPECT_EQ(empty.cboAddressTo->itemData(0).toInt(), 48);
    EXPECT_EQ(empty.cboAddressTo->itemText(10), "A");
    EXPECT_EQ(empty.cboAddressTo->itemText(36), "a");
    EXPECT_EQ(empty.cboAddressTo->itemText(61), "z");
    EXPECT_EQ(empty.cboAddressTo->currentIndex(), -1);
    empty.Clear();

    SetSlot(0, 'b', "Rain gauge");
    SetSlot(4, '3', "Wind");
    TfrK8Commands frame(nullptr, 1);
    Attach(frame);
    frame.Initialise();
    ASSERT_EQ(frame.cboAddressFrom->count(), 2);
    EXPECT_EQ(frame.cboAddressFrom->itemText(0), "3");
    EXPECT_EQ(frame.cboAddressFrom->itemText(1), "b");
    EXPECT_EQ(frame.cboAddressTo->count(), 60);
    EXPECT_EQ(frame.cboAddressTo->findText("3"), -1);
    Select(frame.cboAddressFrom, "b");
    EXPECT_EQ(frame.lblSelectedSensor->text(), "Rain gauge");

    // Change with one list empty names the fault and sends nothing.
    Rig.Prompter.Clear();
    Rig.Sim.Device.Writes.clear();
    frame.btnChangeClick();
    frame.tmrMainTimer();
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"Empty field detected. Please select two addresses."});
    EXPECT_TRUE(CommandBlocks().empty());
    frame.Clear();
}

TEST_F(K8ConsoleTest, TheEchoedAddressChangeIsSentSavedAndAppliedOnce)
{
    SetSlot(0, '0', "WindSensor");
    const QByteArray before = *Rig.Profile.K8Image;
    TfrK8Commands frame(nullptr, 1);
    SendChange(frame, "0", "5");
    ASSERT_EQ(CommandBlocks().size(), 1u);
    EXPECT_EQ(CommandBlocks()[0].left(6), QByteArray("\x01" "0A5!\0", 6));
    EXPECT_TRUE(frame.ChangeAwaitingEcho());

    // Another text changes nothing; the echo applies the change.
    LoadMessages(MessageEntryBytes(200, 4, 1, 3, "0A5!4"));
    frame.tmrMainTimer();
    EXPECT_EQ(*Rig.Profile.K8Image, before);
    Rig.Prompter.Clear();
    LoadMessages(MessageEntryBytes(200, 4, 1, 3, "0A5!4") + MessageEntryBytes(201, 4, 1, 3, "0A5!5"));
    frame.tmrMainTimer();
    const QByteArray after = *Rig.Profile.K8Image;
    EXPECT_EQ(after.at(kSlotBase), '5');
    EXPECT_EQ(after.mid(kSlotBase + 1, 10), QByteArray("WindSensor"));
    const qint64 now = Rig.Clock.NowUtc().toSecsSinceEpoch();
    EXPECT_EQ(quint8(after[0]) | quint8(after[1]) << 8 | quint8(after[2]) << 16 | quint32(quint8(after[3])) << 24,
              quint32(now));
    EXPECT_FALSE(frame.ChangeAwaitingEcho());
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"Configuration updated successfully"});

    // The logger received exactly the changed parameters; the commit and the
    // return to command mode are writes without reply.
    (void)WaitUntil(Rig.Clock, 1000, 10, [&] { return Rig.Sim.Device.K8Commits == 1 && EnterCommandWrites(1) == 1; });
    ASSERT_EQ(Rig.Sim.Device.K8Commits, 1);
    QByteArray onDevice = before;
    for (const QByteArray& block : Rig.Sim.Device.K8CommittedBlocks)
        (void)ApplyDeltaRecords(block, onDevice, int(block.size()));
    EXPECT_EQ(onDevice.mid(4), after.mid(4));
    EXPECT_EQ(EnterCommandWrites(1), 1);

    // Archive copy and current copy saved.
    const QDir folder(Rig.Profile.ProfileFolder());
    EXPECT_TRUE(folder.exists(TConfigFileStore::ConfigFileName(17)));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::Files).size(), 1);

    // The lists follow the new address.
    EXPECT_NE(frame.cboAddressFrom->findText("5"), -1);
    EXPECT_EQ(frame.cboAddressFrom->findText("0"), -1);

    // The same echo again applies nothing more.
    Select(frame.cboAddressFrom, "5");
    Select(frame.cboAddressTo, "0");
    LoadMessages(MessageEntryBytes(202, 4, 1, 3, "5A0!0"));
    frame.tmrMainTimer();
    EXPECT_EQ(Rig.Sim.Device.K8Commits, 1);
    EXPECT_EQ(Rig.Profile.K8Image->at(kSlotBase), '5');
    frame.Clear();
}

// The user may pick other addresses between Change and the logger's echo:
// the echo is that of the command sent, and the change it applies is the
// one sent, whatever the lists show by then.
TEST_F(K8ConsoleTest, TheEchoIsMatchedAgainstTheAddressesSent)
{
    struct TCase {
        const char* Name;
        const char* Echo;
        char Address; // of slot 0 afterwards
    };
    const TCase cases[] = {
        {"the echo of the command sent", "0A5!5", '5'},
        {"an echo of what the lists show now", "0A7!7", '0'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetSlot(0, '0', "WindSensor");
        TfrK8Commands frame(nullptr, 1);
        SendChange(frame, "0", "5");
        ASSERT_EQ(CommandBlocks().size(), 1u);
        EXPECT_EQ(CommandBlocks()[0].left(6), QByteArray("\x01" "0A5!\0", 6));
        Select(frame.cboAddressTo, "7");
        Rig.Prompter.Clear();
        LoadMessages(MessageEntryBytes(200, 4, 1, 3, c.Echo));
        frame.tmrMainTimer();
        EXPECT_EQ(Rig.Profile.K8Image->at(kSlotBase), c.Address);
        const bool applied = c.Address != '0';
        EXPECT_EQ(Rig.Prompter.Messages(),
                  applied ? QStringList{"Configuration updated successfully"} : QStringList());
        EXPECT_GE(frame.cboAddressFrom->findText(QString(QLatin1Char(c.Address))), 0) << "the lists follow the profile";
        EXPECT_EQ(frame.ChangeAwaitingEcho(), !applied);
        frame.Clear();
        LoadMessages(QByteArray());
    }
}

TEST_F(K8ConsoleTest, ALoggerThatRefusesTheChangeLeavesTheProfileAsItWas)
{
    SetSlot(2, 'C', "Level");
    const QByteArray before = *Rig.Profile.K8Image;
    TfrK8Commands frame(nullptr, 1);
    SendChange(frame, "C", "d");
    LoadMessages(MessageEntryBytes(300, 4, 1, 3, "CAd!d"));
    // The poll's read is answered, the configuration send is not.
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 1;
    Rig.Prompter.Clear();
    Rig.Sim.Device.Writes.clear();
    frame.tmrMainTimer();
    EXPECT_EQ(Rig.Prompter.Messages(),
              QStringList{"Configuration update failed, please manually check SDI-12 config matches device addresses."});
    EXPECT_EQ(*Rig.Profile.K8Image, before);
    EXPECT_EQ(Rig.Sim.Device.K8Commits, 0);
    EXPECT_FALSE(QDir(Rig.Profile.ProfileFolder()).exists(TConfigFileStore::ConfigFileName(17)));
    EXPECT_EQ(EnterCommandWrites(1), 0);
    frame.Clear();
}

// Slot 0 at address 0 holds 3 measurements while its block holds 2, with
// sensor 1 on its first: the change from 0 to 5 gives it a block of 3 and
// moves sensor 1 from 65 to 67. The move goes to the change log only once
// the logger took the change; a log the Logs folder (here a file) does not
// take is told after the success.
TEST_F(K8ConsoleTest, TheMovedSensorsAreLoggedOnceTheLoggerTookTheChangeAndAFailedLogIsTold)
{
    const QString previousLogs = Globals().LogsFolder;
    const auto restore = qScopeGuard([&] { Globals().LogsFolder = previousLogs; });
    const struct {
        const char* Name;
        bool LogsFolderIsAFile;
        bool LoggerAnswers;
        QStringList Messages;
        bool Logged;
    } cases[] = {
        {"taken and logged", false, true, {"Configuration updated successfully"}, true},
        {"taken, the log refused", true, true,
         {"Configuration updated successfully", "The sensors the change moved could not be written to the change log"},
         false},
        {"refused by the logger", false, false,
         {"Configuration update failed, please manually check SDI-12 config matches device addresses."}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString logs = dir.filePath(QStringLiteral("Logs"));
        if (c.LogsFolderIsAFile) {
            QFile file(logs);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Globals().LogsFolder = logs;
        QByteArray& image = *Rig.Profile.K8Image;
        SetSlot(0, '0', "Probe");
        K8WriteU32(image, kSlotBase + 24, 3);
        image.replace(kK8MapBase, 64 * 8, QByteArray(64 * 8, '\0'));
        K8WriteU32(image, kK8MapBase, 2);
        image[kK8MapBase + 4] = 0;
        image[kK8MapBase + 5] = 2;
        K8WriteU16(image, kK8SensorBase + kK8SensorSourceField, 65);
        TfrK8Commands frame(nullptr, 1);
        SendChange(frame, "0", "5");
        LoadMessages(MessageEntryBytes(400, 4, 1, 3, "0A5!5"));
        if (!c.LoggerAnswers)
            Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 1;
        Rig.Prompter.Clear();
        frame.tmrMainTimer();
        const QStringList messages = Rig.Prompter.Messages();
        EXPECT_EQ(messages.size(), c.Messages.size()) << messages.join(QLatin1Char('|')).toStdString();
        for (qsizetype m = 0; m < std::min(messages.size(), c.Messages.size()); ++m)
            EXPECT_TRUE(messages[m].startsWith(c.Messages[m])) << messages[m].toStdString();
        QByteArray logged;
        for (const QString& name : QDir(logs).entryList(QDir::Files)) {
            QFile file(QDir(logs).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            logged += file.readAll();
        }
        EXPECT_EQ(logged.contains("Updated Sensor 1 from 65 to 67"), c.Logged) << logged.toStdString();
        frame.Clear();
        Rig.Sim.Logger.Faults.AnswerLimit = -1;
        if (!c.LoggerAnswers)
            break; // the link is gone with the refused send
    }
}

TEST_F(K8ConsoleTest, WithoutAConnectionNothingPollsAndTheButtonsStayUsable)
{
    Rig.Comms.Disconnect();
    TfrK8Commands frame(nullptr, 1);
    Attach(frame);
    frame.Initialise();
    EXPECT_FALSE(frame.Polling());
    frame.btnSend2Click();
    EXPECT_TRUE(frame.btnSend->isEnabled());
    EXPECT_TRUE(frame.btnChange->isEnabled());
    EXPECT_EQ(frame.PendingAction(), 0);
}

// A command typed and sent is shown in the grid; the logger's answer of the
// console's mode follows it, and a command that none follows within ten
// polls (five seconds) is noted as unanswered, once.
TEST_F(K8ConsoleTest, ASentCommandIsEchoedAndAMissingAnswerNoted)
{
    struct TCase {
        const char* Name;
        QByteArray Answer; // the message block after the send
        QStringList Data;  // how the grid's Data column ends, row by row, after twelve polls
    };
    const TCase cases[] = {
        {"answered", MessageEntryBytes(200, 4, 1, 7, "0+0012"), {"Sent: 0M!", " 0+0012"}},
        {"an answer of another mode does not count", MessageEntryBytes(200, 4, 2, 7, "modem"),
         {"Sent: 0M!", "No answer to 0M!"}},
        {"no answer", QByteArray(), {"Sent: 0M!", "No answer to 0M!"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadMessages(QByteArray());
        TfrK8Commands frame(nullptr, 1);
        Attach(frame);
        frame.Initialise();
        ASSERT_TRUE(frame.Polling());
        QTest::keyClicks(frame.edtCommand, QStringLiteral("0M!"));
        QTest::keyClick(frame.edtCommand, Qt::Key_Return);
        frame.tmrMainTimer(); // the tick sends it
        ASSERT_EQ(CommandBlocks().size(), 1u);
        LoadMessages(c.Answer);
        for (int tick = 0; tick < 12; ++tick) {
            frame.tmrMainTimer();
            LoadMessages(QByteArray()); // the logger hands each entry out once
        }
        ASSERT_EQ(frame.GridModel()->rowCount(), c.Data.size());
        for (int r = 0; r < c.Data.size(); ++r) {
            const QString text = frame.GridModel()->item(r, 2)->text();
            EXPECT_TRUE(text.endsWith(c.Data[r])) << r << ": " << text.toStdString();
        }
        frame.Clear();
        Rig.Sim.Device.Writes.clear();
    }
}

TEST_F(K8ConsoleTest, AFailedReadStopsPollingForGood)
{
    TfrK8Commands frame(nullptr, 2);
    Attach(frame);
    frame.Initialise();
    ASSERT_TRUE(frame.Polling());
    Rig.Sim.Logger.Faults.Silent = true;
    frame.tmrMainTimer();
    EXPECT_FALSE(frame.Polling());
    EXPECT_FALSE(Rig.Comms.Connected());
    EXPECT_TRUE(frame.btnSend->isEnabled());
}

// A read of the messages the logger refuses is its answer: polling stops,
// the link stays, and the status line names the refusal.
TEST_F(K8ConsoleTest, ARefusedReadStopsPollingAndKeepsTheLink)
{
    TfrK8Commands frame(nullptr, 2);
    Attach(frame);
    QStringList shown;
    frame.OnStatus = [&shown](QObject*, const QString& text, bool, bool, bool) { shown << text; };
    frame.Initialise();
    ASSERT_TRUE(frame.Polling());
    Rig.Sim.Logger.Faults.LoseCountFrom = Rig.Sim.Logger.Counters.Requests;
    Rig.Sim.Logger.Faults.NakRequest = 1;
    frame.tmrMainTimer();
    EXPECT_EQ(Rig.Sim.Logger.Counters.Refused, 1);
    EXPECT_FALSE(frame.Polling());
    EXPECT_TRUE(Rig.Comms.Connected());
    EXPECT_TRUE(frame.btnSend->isEnabled());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QLatin1String("refused the request (NAK 4)"))) << qPrintable(shown.last());
}

} // namespace

// The grid's times follow the regional time form, like every shown time.
TEST_F(K8ConsoleTest, GridTimesFollowTheRegionalSettings)
{
    LoadMessages(MessageEntryBytes(1767225600 + 13 * 3600 + 61, 4, 1, 7, "sdi one")); // 1 Jan 2026 13:01:01 UTC
    const struct {
        const char* Name;
        QLocale Locale;
        const char* Time;
    } cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "13:01:01"},
        {"US", QLocale(QLocale::English, QLocale::UnitedStates), "1:01:01"},
        {"Finnish", QLocale(QLocale::Finnish, QLocale::Finland), "13.01.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDefaultLocale regional(c.Locale);
        TfrK8Commands frame(nullptr, 1);
        Attach(frame);
        frame.Initialise();
        QStandardItemModel* grid = frame.GridModel();
        ASSERT_EQ(grid->rowCount(), 1);
        const QString shown = grid->item(0, 0)->text();
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.Time))) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("PM")), QByteArray(c.Name) == "US") << shown.toStdString();
        frame.Clear();
    }
}

// The console grid shows each entry's logger (UTC) time as PC time under the
// TimeOption, over every zone around the night the clocks go back in Berlin.
TEST_F(K8ConsoleTest, GridTimesArePcTimesInEveryZone)
{
    QByteArray entries;
    for (const qint32 t : kRepeatedHourEntryTimes)
        entries += MessageEntryBytes(t, 4, 1, 7, "sdi");
    LoadMessages(entries);
    ForEachZoneOptionAndForm([&](int option, bool german) {
        TfrK8Commands frame(nullptr, 1);
        Attach(frame);
        frame.WindowZone = QTimeZone(); // the PC's own zone
        frame.Initialise();
        ExpectRepeatedHourGridTimes(frame.GridModel(), option, german);
        frame.Clear();
    });
}

} // namespace k8_console_test
