/*
 * Drives the AT command functions through a real serial link against a simulated modem, checking
 * both what they return and what the modem recorded. A command travels over the pty pair to
 * FModem, whose Mode, SleepyLines and slow-line setting decide the reply, and the reply comes back
 * through the link's OnRx event. The functions borrow OnRx from its owner, so tests that talk to
 * the modem check afterwards that the owner's handler works again. Polling limits are checked as
 * time elapsed on FClock. Modem settings outlive a case, so they are set anew where a case depends
 * on them.
 */
#include "ATCommands.h"
#include "Clock.h"
#include "TPmSerialInterfaceVantelo.h"
#include "TSimModem.h"
#include "TSimPty.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace at_commands_test {

namespace {

// The program's serial link on one end of a pty pair, the module emulator on
// the other, on a manual clock so no wait is slept through.
class ATChannel : public ::testing::Test {
protected:
    // The assignment destroys a former link before the new one is opened, so a test may call this
    // again for another baud rate without the old link still holding the pty.
    void Open(int baud)
    {
        FLink = std::make_unique<TPmSerialInterfaceVantelo>(FClock, 1, baud, FPty.SlavePath());
        QString error;
        ASSERT_TRUE(FLink->Open(error)) << error.toStdString();
        // Whoever held OnRx before must have it back after every command.
        FLink->OnRx = [this](TPmInterfaceVantelo& l) { FOwnerBytes += l.Read(); };
    }
    void SetUp() override
    {
        ASSERT_TRUE(FPty.IsOpen());
        Open(9600);
    }
    int Count(const QByteArray& command) const
    {
        // Commands are compared whole and stand in the modem's record without their trailing
        // carriage return, so "at" does not count "at+csq".
        return static_cast<int>(std::count(FModem.Commands.begin(), FModem.Commands.end(), command));
    }
    void ExpectOnRxGivenBack()
    {
        ASSERT_TRUE(FLink->OnRx);
        // Old bytes go first, as an earlier OK would satisfy the wait below. The modem is then set
        // to answer at once, since the case before may have left it silent. The "at" sent here
        // lands in the modem's record too, so a test that counts commands must clear the record
        // for each case.
        FOwnerBytes.clear();
        FModem.Mode = TSimModem::TMode::Normal;
        FModem.SleepyLines = 0;
        ASSERT_TRUE(FLink->Write("at\r"));
        EXPECT_EQ(WaitUntil(FClock, 5000, 10, [&] { return FOwnerBytes.contains("OK"); }), TWaitResult::Done);
    }

    // Order matters: the pty uses the modem and the link uses the clock, so destruction in reverse
    // removes the link first, while the others still exist.
    TManualClock FClock{QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC), 10};
    TSimModem FModem;
    TSimPty FPty{FModem};
    std::unique_ptr<TPmSerialInterfaceVantelo> FLink;
    QByteArray FOwnerBytes;
};

TEST_F(ATChannel, SendATCommandGivesTheCleanedFirstAnswer)
{
    struct Case {
        const char* Name;
        TSimModem::TMode Mode;
        int Sleepy;
        int Baud;
        QByteArray Command;
        bool Wake;
        QString Answer;
        int WakeLines; // "at" lines typed before the command
    };
    // Three sleepy lines cost four "at" lines: three go unanswered and the fourth wakes the
    // module. At 115200 baud no wake line is sent even when asked for. A module that never wakes
    // gets 49 of them and the result is ERROR, whereas without a wake the same silence gives an
    // empty answer.
    const Case cases[] = {
        {"answer without OK", TSimModem::TMode::Normal, 0, 9600, "at+csq\r", true, "+CSQ: 17,99", 1},
        {"woken after three tries", TSimModem::TMode::Normal, 3, 9600, "ati4\r", true, "Q2698 GSM/GPRS module", 4},
        {"fast line needs no wake", TSimModem::TMode::Normal, 0, 115200, "ati4\r", true, "Q2698 GSM/GPRS module", 0},
        {"no wake asked", TSimModem::TMode::Normal, 0, 9600, "ati4\r", false, "Q2698 GSM/GPRS module", 0},
        {"module says ERROR", TSimModem::TMode::Error, 0, 9600, "at#escript?\r", true, "ERROR", 1},
        {"module never wakes", TSimModem::TMode::Silent, 0, 9600, "ati4\r", true, "ERROR", 49},
        {"silent without wake", TSimModem::TMode::Silent, 0, 9600, "ati4\r", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Baud);
        FModem.Commands.clear();
        FModem.Mode = c.Mode;
        FModem.SleepyLines = c.Sleepy;
        const qint64 start = FClock.ElapsedMs();
        EXPECT_EQ(SendATCommand(*FLink, c.Command, c.Wake), c.Answer);
        EXPECT_EQ(Count("at"), c.WakeLines);
        // A module that never woke must not have been sent the command; its "ERROR" comes from the
        // function itself. In Error mode the same text is the modem's answer to a command that was
        // sent, so the mode has to be part of this condition.
        const bool commandSent = !(c.Wake && c.Answer == "ERROR" && c.Mode == TSimModem::TMode::Silent);
        EXPECT_EQ(Count(c.Command.trimmed()), commandSent ? 1 : 0);
        // Without an answer the function keeps reading for at least 51 * 300 = 15300 ms of clock
        // time before it returns the empty string.
        if (c.Mode == TSimModem::TMode::Silent && !c.Wake) {
            EXPECT_GE(FClock.ElapsedMs() - start, 51 * 300); // it polled to the end
        }
        ExpectOnRxGivenBack();
    }
}

TEST(ATAnswer, CleaningRemovesPromptsAndOkLines)
{
    struct Case {
        QByteArray Raw;
        QString Clean;
    };
    // Only a final line reading exactly OK is dropped: OKAY, OKLAHOMA PUMP and "site OK" survive,
    // and the OK line before "last" stays as part of the answer. The <<< marks go wherever they
    // stand, while a lone carriage return inside the answer is kept.
    const Case cases[] = {
        {"\r\n+CSQ: 9,0\r\n\r\nOK\r\n", "+CSQ: 9,0"},
        {"<<<\r\nhello<<< world\r\nOK", "hello world"},
        {"\r\nOK\r\n", ""},
        {"  OKAY  ", "OKAY"},
        {"\r\nERROR\r\n", "ERROR"},
        {"\r\nOKLAHOMA PUMP\r\nOK.example.net\r\n\r\nOK\r\n", "OKLAHOMA PUMP\r\nOK.example.net"},
        {"\r\nfirst\r\nOK\r\nlast\r\n\r\nOK\r\n", "first\r\nOK\r\nlast"},
        {"\rCfgStart\rOK PUMP\r\r\nOK\r\n", "CfgStart\rOK PUMP"},
        {"\r\nsite OK\r\n", "site OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Raw.toStdString());
        EXPECT_EQ(CleanATAnswer(c.Raw), c.Clean);
    }
}

// A module on a slow line delivers one answer over several reads; the
// answer is whole only at its final result line.
TEST_F(ATChannel, SlowAnswersAreReadToTheirResultLine)
{
    struct Case {
        const char* Name;
        int PieceSize;
        TSimModem::TMode Mode;
        QByteArray Answer; // what the module answers to ati4 before its OK
        QString Expected;
    };
    // Pieces of 4 or 5 bytes split the lines, so a read can end in the middle of one. The CfgStart
    // answer is 18 bytes and fits into a single piece of 64; there the inner OK line, not the
    // splitting, is what could end the answer too early.
    const Case cases[] = {
        {"three lines in pieces of 4 bytes", 4, TSimModem::TMode::Normal,
         "Q2698 GSM/GPRS module\r\nRevision R7.53\r\nIMEI 356938035643809",
         "Q2698 GSM/GPRS module\r\nRevision R7.53\r\nIMEI 356938035643809"},
        {"lines that begin with OK", 5, TSimModem::TMode::Normal, "OKLAHOMA PUMP\r\nOK.example.net",
         "OKLAHOMA PUMP\r\nOK.example.net"},
        {"a line reading OK inside the answer", 64, TSimModem::TMode::Normal, "CfgStart\r\nOK\r\nlast",
         "CfgStart\r\nOK\r\nlast"},
        {"error in pieces of 3 bytes", 3, TSimModem::TMode::Error, "", "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FModem.Mode = c.Mode;
        FModem.Answers.insert("ati4", c.Answer);
        // One piece per poll of the program: each read sees only part of it.
        FModem.SetSlowLine(FClock, c.PieceSize, 300);
        EXPECT_EQ(SendATCommand(*FLink, "ati4\r", false), c.Expected);
        // Slow delivery is switched off before the OnRx check, which is about the handler and not
        // about pieces.
        FModem.SetSlowLine(FClock, 0, 0);
        ExpectOnRxGivenBack();
    }
}

TEST_F(ATChannel, WaitsForOkOrError)
{
    struct Case {
        TSimModem::TMode Mode;
        bool WaitOK;
        bool WaitResult;
    };
    const Case cases[] = {
        {TSimModem::TMode::Normal, true, true},
        {TSimModem::TMode::Error, false, false},
        {TSimModem::TMode::Silent, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        FModem.Mode = c.Mode;
        EXPECT_EQ(SendATCommandWaitOK(*FLink, "at#filepwd=1,\"pw\"\r"), c.WaitOK);
        // Timing starts after the first command, so the bound of 51 * 100 = 5100 ms covers the
        // second function alone. Both functions return false for an error and for silence; the
        // elapsed time is what shows that silence was waited out.
        const qint64 start = FClock.ElapsedMs();
        EXPECT_EQ(SendATCommandWaitResult(*FLink, "at#filepwd=2,\"\",\"pw\"\r"), c.WaitResult);
        if (c.Mode == TSimModem::TMode::Silent) {
            EXPECT_GE(FClock.ElapsedMs() - start, 51 * 100);
        }
        ExpectOnRxGivenBack();
    }
}

TEST_F(ATChannel, StoresScriptsAndFilesThroughThePrompt)
{
    QByteArray script;
    // Ten lines of 29 bytes and fourteen of 30 make 710 bytes, the length the write command must
    // announce.
    for (int i = 0; i < 24; ++i)
        script += "line " + QByteArray::number(i) + " of the module script\r\n";
    ASSERT_GT(script.size(), 300);
    EXPECT_TRUE(WriteScriptText(*FLink, "config", script));
    EXPECT_EQ(FModem.Scripts.value("config"), script);
    // The text is full of line ends, yet the last recorded command is still the write itself: the
    // body was taken as data and not as further commands.
    EXPECT_EQ(FModem.Commands.back(), "at#wscript=\"config\"," + QByteArray::number(script.size()) + ",0");

    // The length 10 is given because the data starts with a zero byte, where a plain C string
    // would end. The line end, >>> and OK inside it must reach the file unchanged.
    const QByteArray binary("\x00\x01\r\n\xFF>>>OK", 10);
    EXPECT_TRUE(WriteModuleFileData(*FLink, "/mod/BrellowGT_007.bin", binary, true));
    EXPECT_EQ(FModem.Files.value("/mod/BrellowGT_007.bin"), binary);
    EXPECT_EQ(FModem.Commands.back(), "at#m2mwrite=\"/mod/BrellowGT_007.bin\",10,1");
    EXPECT_TRUE(WriteModuleFileText(*FLink, "/mod/appcfg.ini", "name=x\r\n"));
    EXPECT_EQ(FModem.Commands.back(), "at#m2mwrite=\"/mod/appcfg.ini\",8");

    FModem.Mode = TSimModem::TMode::Error;
    const qint64 start = FClock.ElapsedMs();
    EXPECT_FALSE(WriteScriptData(*FLink, "other", "abc"));
    EXPECT_FALSE(FModem.Scripts.contains("other"));
    EXPECT_LT(FClock.ElapsedMs() - start, 51 * 100); // the refusal ends the wait
    FModem.Mode = TSimModem::TMode::Silent;
    EXPECT_FALSE(WriteModuleFileText(*FLink, "/mod/appcfg.ini", "name=y\r\n"));
    ExpectOnRxGivenBack();
}

TEST_F(ATChannel, RefusesNamesThatWouldInjectCommands)
{
    // The first name would close the quoted parameter, and its line end would start a second
    // command. An empty name and names with a carriage return or tab are refused as well.
    const QByteArray names[] = {"a\"\r\nat#m2mdel=\"/mod/x", "x\ry", "", "tab\tname"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        // An unchanged byte count shows that the name is checked before anything is sent, so not
        // even a wake line goes out.
        const qint64 sent = FLink->BytesSent();
        EXPECT_FALSE(WriteScriptText(*FLink, name, "text"));
        EXPECT_FALSE(WriteModuleFileData(*FLink, name, "text", false));
        EXPECT_EQ(FLink->BytesSent(), sent);
    }
}

TEST_F(ATChannel, IdentifiesTheModuleFamily)
{
    struct Case {
        QByteArray Version;
        TSimModem::TMode Mode;
        QString Family;
    };
    // Q2698 with 7.53 and Q2406 have families of their own, while Q2687 falls under the wider Q26.
    // A version that matches nothing gives Unknown, which is kept apart from NoResponse for a
    // module that said nothing.
    const Case cases[] = {
        {"R7.53.0.A1 Q2698 201512", TSimModem::TMode::Normal, "7.53_Q2698"},
        {"R71a Q2406B", TSimModem::TMode::Normal, "Q2406"},
        {"Q24PL 6.57", TSimModem::TMode::Normal, "Q24+"},
        {"MM-6280 1.0", TSimModem::TMode::Normal, "Maxon"},
        {"R7.46 Q2687", TSimModem::TMode::Normal, "Q26"},
        {"Something else", TSimModem::TMode::Normal, "Unknown"},
        {"", TSimModem::TMode::Silent, "NoResponse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version.toStdString());
        FModem.Mode = c.Mode;
        FModem.VersionAnswer = c.Version;
        FModem.SleepyLines = 2;
        EXPECT_EQ(IdentifyModem(*FLink), c.Family);
        ExpectOnRxGivenBack();
    }
}

TEST_F(ATChannel, DrivesDownloadRestartOpenATAndVersion)
{
    EnterModemDownloadMode(*FLink);
    RestartModem(*FLink);
    (void)WaitUntil(FClock, 1000, 10, [&] { return FModem.Restarts == 1; });
    // The wait above gives the modem up to 1000 ms to take in the restart. Its result is dropped
    // because the counts here fail if the time ran out.
    EXPECT_EQ(FModem.DownloadModes, 1);
    EXPECT_EQ(FModem.Restarts, 1);
    EXPECT_EQ(StartOpenATApplication(*FLink), QString());
    EXPECT_EQ(FModem.OpenATStarts, 1);
    EXPECT_EQ(ReadModemVersion(*FLink), QStringLiteral("\"Open AT OS\",\"6.63\""));

    FModem.Mode = TSimModem::TMode::Silent;
    // For StartOpenATApplication an empty string means success and silence has its own word, but
    // ReadModemVersion reports silence by the empty string. The two results must not be read
    // alike.
    EXPECT_EQ(StartOpenATApplication(*FLink), QStringLiteral("NoResponse"));
    EXPECT_EQ(ReadModemVersion(*FLink), QString());
    EXPECT_EQ(FModem.OpenATStarts, 1);
    ExpectOnRxGivenBack();
}

} // namespace

} // namespace at_commands_test
