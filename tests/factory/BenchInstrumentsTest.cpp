// ctest-label: regional
// The bench instruments against the simulated multimeter and power supply
// over loopback TCP (and a device file standing in for USBTMC).
#include "InstrumentResource.h"
#include "TBenchSessions.h"
#include "TInstrumentSession.h"

#include "Clock.h"
#include "Prompter.h"
#include "TSimBench.h"
#include "TSimDevice.h"
#include "TSimPty.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace bench_instruments_test {

namespace {

// Fixture for one test case. The tests that loop over cases build a fresh one per row, so recorded
// bytes, poll counts, messages and clock time start anew for each row.
struct TBench {
    TBench()
    {
        // The simulated bench has to start before its ports are read into the settings below.
        // EXPECT is used because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(Bench.Start());
        Settings.MeterResource = QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(Bench.MeterPort());
        Settings.SupplyResource = QStringLiteral("TCPIP0::127.0.0.1::INSTR");
        // The supply's resource string carries no port, unlike the meter's SOCKET form, so the
        // simulated supply's port has to reach the sessions through LanPort.
        Settings.LanPort = quint16(Bench.SupplyPort());
    }
    // Bench sessions on the simulated instruments, opened, with the
    // messages so far forgotten.
    TBenchSessions& OpenSessions()
    {
        // The sessions are built here from the current Settings, so a test that wants another
        // resource must change Settings before this call. A second call replaces the earlier
        // sessions.
        Sessions = std::make_unique<TBenchSessions>(Clock, Prompter, Settings);
        EXPECT_TRUE(Sessions->Open());
        // With the list emptied, a test can compare the whole message list against what its own
        // steps caused.
        Prompter.Clear();
        return *Sessions;
    }
    // Declaration order matters: Logger is built from Clock and Bench from Logger. Sessions comes
    // last so that it is destroyed first, while the clock, prompter and bench it was working with
    // still exist.
    TManualClock Clock;
    TScriptedPrompter Prompter;
    TSimDevice Logger{Clock, 17, 7};
    TSimBench Bench{Logger};
    TBenchSettings Settings;
    std::unique_ptr<TBenchSessions> Sessions;
};

TEST(InstrumentResource, ParsesTheResourceForms)
{
    struct TCase {
        const char* Name;
        const char* Resource;
        bool Valid;
        TInstrumentResource::TKind Kind;
        const char* Host;
        quint16 Port;
        const char* Class;
    };
    using K = TInstrumentResource::TKind;
    // The parser is given 6000 as its default port. The raw socket row keeps its own 5025, while
    // the two INSTR rows over TCPIP end up with 6000. 70000 is refused because a port has to fit
    // in 16 bits, at most 65535. For rows with Valid false the remaining columns are placeholders
    // and are not compared.
    const TCase cases[] = {
        {"raw socket", "TCPIP0::10.0.0.5::5025::SOCKET", true, K::Socket, "10.0.0.5", 5025, "SOCKET"},
        {"LAN instrument on its raw port", "TCPIP0::10.0.0.6::INSTR", true, K::Socket, "10.0.0.6", 6000, "INSTR"},
        {"LAN instrument with a device name", "TCPIP::psu.lab::inst0::INSTR", true, K::Socket, "psu.lab", 6000,
         "INSTR"},
        {"USBTMC device file", "USB0::/dev/usbtmc1::INSTR", true, K::DeviceFile, "", 0, "INSTR"},
        {"socket without a port", "TCPIP0::10.0.0.5::SOCKET", false, K::Socket, "", 0, ""},
        {"port out of range", "TCPIP0::10.0.0.5::70000::SOCKET", false, K::Socket, "", 0, ""},
        {"unknown board", "GPIB0::12::INSTR", false, K::Socket, "", 0, ""},
        {"USB without a file", "USB0::0x1AB1::0x0E11::INSTR", false, K::Socket, "", 0, ""},
        {"empty", "", false, K::Socket, "", 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto r = ParseInstrumentResource(QString::fromLatin1(c.Resource), 6000);
        // This must be the fatal form: a row expected to be valid goes on to dereference r, which
        // would be undefined on an empty optional.
        ASSERT_EQ(r.has_value(), c.Valid);
        if (!c.Valid)
            continue;
        EXPECT_EQ(r->Kind, c.Kind);
        EXPECT_EQ(r->ResourceClass, QString::fromLatin1(c.Class));
        if (c.Kind == K::Socket) {
            EXPECT_EQ(r->Host, QString::fromLatin1(c.Host));
            EXPECT_EQ(r->Port, c.Port);
        } else {
            // The path is a literal, not a table column, so another device file row with a
            // different path would need a column of its own. Host and Port are not compared for
            // this kind.
            EXPECT_EQ(r->DevicePath, QStringLiteral("/dev/usbtmc1"));
        }
    }
}

TEST(BenchSessions, OpensBothAndSetsTheMeterUp)
{
    TBench b;
    // The sessions are built directly instead of through OpenSessions, which would clear the
    // prompter and so hide a message shown during a successful open.
    TBenchSessions s(b.Clock, b.Prompter, b.Settings);
    const qint64 start = b.Clock.ElapsedMs();
    ASSERT_TRUE(s.Open());
    EXPECT_GE(b.Clock.ElapsedMs() - start, 3000) << "3 s between the two opens";
    EXPECT_TRUE(s.Meter().TermCharEnabled) << "a SOCKET meter ends reads at the line feed";
    EXPECT_EQ(s.Meter().TimeoutMs, 100000);
    EXPECT_EQ(s.Supply().TimeoutMs, TInstrumentSession::kDefaultTimeoutMs);
    EXPECT_TRUE(b.Prompter.Calls().empty());
}

TEST(BenchSessions, AFailedOpenSaysWhichInstrumentAndLeavesNothingOpen)
{
    // The meter is opened first and the supply after the 3 s pause, so Waited tells how far the
    // open got: false when the meter fails, true when the supply does.
    struct TCase {
        const char* Name;
        bool MeterDown;
        const char* Message;
        bool Waited;
    };
    // A refused connection reads as "resource not found", 0xBFFF0011.
    const TCase cases[] = {
        {"meter", true, "Unable to connect to DMM. Error Code: -1073807343", false},
        {"supply", false, "Unable to connect to Power Supply. Error Code: -1073807343", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBench b;
        if (c.MeterDown)
            b.Settings.MeterResource = QStringLiteral("TCPIP0::127.0.0.1::1::SOCKET");
        else
            b.Bench.StopSupply();
        // The settings still hold the port the supply had before it was stopped, so the connection
        // attempt goes to a port where the simulated supply no longer listens.
        TBenchSessions s(b.Clock, b.Prompter, b.Settings);
        const qint64 start = b.Clock.ElapsedMs();
        EXPECT_FALSE(s.Open());
        EXPECT_EQ(b.Prompter.Messages(), QStringList{QString::fromLatin1(c.Message)});
        EXPECT_EQ(b.Clock.ElapsedMs() - start >= 3000, c.Waited);
        // In the supply row the meter had already been opened, so this also checks that the failed
        // open closes it again.
        EXPECT_FALSE(s.Meter().IsOpen());
        EXPECT_FALSE(s.Supply().IsOpen());
    }
}

// A "USB...::INSTR" resource names an instrument's device file: an
// ordinary file (or a folder) it names is refused with the resource named,
// and left exactly as it was: no "*CLS" or anything else lands in it.
TEST(BenchSessions, AUsbResourceOpensOnlyADeviceFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notes = dir.filePath(QStringLiteral("meter-notes.txt"));
    const QByteArray content("bench notes\n");
    {
        // The inner scope closes the file, which flushes the content to disk before a session is
        // pointed at it.
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    const struct {
        const char* Name;
        QString Path;
        QString Reason; // empty: the system's own text follows the path
    } cases[] = {
        {"an ordinary file", notes,
         notes + QStringLiteral(" is not an instrument's device file (a character device); it was not used.")},
        {"a folder", dir.path(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBench b;
        const QString resource = QStringLiteral("USB0::%1::INSTR").arg(c.Path);
        // A single session is tried first: its Problem() text is checked here and then serves as
        // the expected tail of the message from the full bench open below.
        TInstrumentSession session(b.Clock);
        EXPECT_EQ(session.Open(resource, kScpiRawPort), InstrumentStatus::ResourceNotFound);
        EXPECT_FALSE(session.IsOpen());
        const QString refused = QStringLiteral("The resource \"%1\" was refused: ").arg(resource);
        // The folder row compares just the start of the text, since the rest comes from the
        // operating system and can differ between machines.
        if (c.Reason.isEmpty())
            EXPECT_TRUE(session.Problem().startsWith(refused + c.Path + QStringLiteral(" cannot be opened: ")))
                << session.Problem().toStdString();
        else
            EXPECT_EQ(session.Problem(), refused + c.Reason);

        b.Settings.MeterResource = resource;
        TBenchSessions s(b.Clock, b.Prompter, b.Settings);
        EXPECT_FALSE(s.Open());
        ASSERT_EQ(b.Prompter.Messages().size(), 1);
        // The operator sees the usual connection error, a blank line, then the session's own
        // explanation. Both opens use the same resource, so their explanations must match word for
        // word.
        EXPECT_EQ(b.Prompter.Messages().first(),
                  QStringLiteral("Unable to connect to DMM. Error Code: -1073807343\n\n") + session.Problem());
        EXPECT_FALSE(s.Meter().IsOpen());
        EXPECT_FALSE(s.Supply().IsOpen());
    }
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content) << "the file is as it was";
}

TEST(BenchSessions, AnAveragedReadingSendsTheseBytes)
{
    TBench b;
    TBenchSessions& s = b.OpenSessions();
    // Channel 1 is index 0. With this wiring its 2.5 V, output on, is what the meter is expected
    // to average.
    b.Bench.Wiring = TSimBench::TWiring::AnalogueInputs;
    b.Bench.Volts[0] = 2.5;
    b.Bench.OutputOn[0] = true;
    // The simulated meter reports completion at the third poll, which accounts for both the three
    // hook calls and the three "*ESR?" lines below.
    b.Bench.CompleteAtPoll = 3;
    int hooks = 0;
    const std::optional<double> v = s.ReadMeterAverage(10000, [&] { ++hooks; });
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(*v, 2.5);
    EXPECT_EQ(hooks, 3) << "one hook per poll";
    // The exact sequence is checked: the sample count of 10000 is the argument passed above,
    // averaging is switched on and cleared before the measurement starts, and the average is
    // requested after the last poll. A reordered or additional command fails the test.
    EXPECT_EQ(b.Bench.MeterBytes, QByteArray("*CLS\n"
                                             ":SAMPle:COUNt 10000\n"
                                             ":CALCulate:AVERage:STATe 1\n"
                                             ":CALCulate:AVERage:CLEar:IMMediate\n"
                                             ":INITiate:IMMediate\n"
                                             "*OPC\n"
                                             "*ESR?\n*ESR?\n*ESR?\n"
                                             ":CALCulate:AVERage:AVERage?\n"));
}

TEST(BenchSessions, OperationCompleteWithinFiveHundredPolls)
{
    struct TCase {
        const char* Name;
        int CompleteAt;
        bool MeterSilent;
        bool Ok;
        int Polls;
    };
    // The limit is tested from both sides: completion at poll 500 still counts, at 501 it comes
    // too late and polling has stopped at 500. The silent meter leaves the count at 0, so a
    // missing answer ends the reading instead of using up the remaining polls.
    const TCase cases[] = {
        {"complete in the 500th poll", 500, false, true, 500},
        {"complete only in a 501st poll", 501, false, false, 500},
        {"never complete", -1, false, false, 500},
        {"a meter that does not answer fails at once", 1, true, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBench b;
        TBenchSessions& s = b.OpenSessions();
        b.Bench.CompleteAtPoll = c.CompleteAt;
        b.Bench.MeterSilent = c.MeterSilent;
        // An empty hook is accepted; the polls then run without calling anything.
        const std::optional<double> v = s.ReadMeterAverage(2000, {});
        EXPECT_EQ(v.has_value(), c.Ok);
        EXPECT_EQ(b.Bench.Polls, c.Polls);
        // Running out of polls and getting no answer lead to the same single message, while a
        // successful reading shows none.
        EXPECT_EQ(b.Prompter.Messages(),
                  c.Ok ? QStringList()
                       : QStringList{QStringLiteral("Timeout error waiting for DMM\n\nThe calibration process will now end.")});
    }
}

TEST(BenchSessions, SetPointsUseAPointWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, kept here so that the German one
    // does not carry over into later tests in the same process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase {
        float Value;
        int Min;
        int Max;
        const char* Text;
    };
    // Min and Max bound the digits after the point: 5.0f with 1 to 2 gives "5.0", not "5", and
    // 2.07f with 2 to 3 stays "2.07". The upper bound also rounds away float error, as in 5.0f *
    // 0.7f giving "3.5" and 20 * 30 * 0.001035f giving "0.621". A German format would write a
    // comma instead.
    const TCase cases[] = {
        {0.1f, 1, 2, "0.1"},   {5.0f, 1, 2, "5.0"},     {13.5f, 1, 2, "13.5"}, {0.05f, 1, 2, "0.05"},
        {30.0f, 1, 2, "30.0"}, {0.414f, 2, 3, "0.414"}, {2.07f, 2, 3, "2.07"}, {0.0f, 1, 2, "0.0"},
        {5.0f * 0.7f, 1, 2, "3.5"}, {20 * 30 * 0.001035f, 2, 3, "0.621"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FormatSetPoint(c.Value, c.Min, c.Max), QByteArray(c.Text));
    }
    TBench b;
    TBenchSessions& s = b.OpenSessions();
    ASSERT_TRUE(s.SendSupply(":SOURce1:VOLTage " + FormatSetPoint(0.1f, 1, 2) + "\n"));
    ASSERT_TRUE(s.SendSupply(":OUTPut CH1,ON \n"));
    // These commands bring back no answer, so a successful send does not show that the bench has
    // read them yet. The test waits for both lines before comparing the bytes.
    EXPECT_TRUE(WaitUntil(b.Clock, 1000, 1, [&] { return b.Bench.SupplyLines.size() == 2; }) == TWaitResult::Done);
    EXPECT_EQ(b.Bench.SupplyBytes, QByteArray(":SOURce1:VOLTage 0.1\n:OUTPut CH1,ON \n"));
    // The simulated supply understood the text as 0.1 V on channel 1, and its error count stays at
    // 0.
    EXPECT_DOUBLE_EQ(b.Bench.Volts[0], 0.1);
    EXPECT_EQ(b.Bench.SupplyErrors, 0);
    QLocale::setDefault(previous);
}

TEST(BenchSessions, ALostSupplyIsResentOnANewSessionWhenTheOperatorSaysYes)
{
    struct TCase {
        const char* Name;
        int Answer;
        bool Sent;
    };
    const TCase cases[] = {
        {"yes: reopened and resent", TModalResult::Yes, true},
        {"no: the step fails with no further message", TModalResult::No, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBench b;
        TBenchSessions& s = b.OpenSessions();
        b.Bench.DropSupply();
        // The answer has to be queued before the send, because the question is asked while
        // SendSupply is still running.
        b.Prompter.QueueResult(c.Answer);
        EXPECT_EQ(s.SendSupply(":SOURce2:VOLTage 11\n"), c.Sent);
        // The command is quoted with its line feed, so the closing quote falls on the next line.
        // The list is the same for both answers, which shows that No adds no second message.
        EXPECT_EQ(b.Prompter.Messages(),
                  QStringList{QStringLiteral("Connection to device potentially lost. Resend Command: "
                                             "':SOURce2:VOLTage 11\n' ?")});
        if (!c.Sent)
            continue;
        ASSERT_TRUE(s.SendSupply(":OUTPut CH2,ON \n")) << "later commands use the new session";
        EXPECT_TRUE(WaitUntil(b.Clock, 1000, 1, [&] { return b.Bench.SupplyLines.size() == 2; }) == TWaitResult::Done);
        // The voltage command appears exactly once, so the resend did not duplicate it.
        EXPECT_EQ(b.Bench.SupplyBytes, QByteArray(":SOURce2:VOLTage 11\n:OUTPut CH2,ON \n"));
        EXPECT_EQ(b.Prompter.Messages().size(), 1);
    }
}

// Answers "*IDN?" on the far side of a terminal that stands in for a
// USBTMC device file.
class TIdentifyPeer final : public TSimPeer {
public:
    void Received(TSimChannel& channel, const QByteArray& bytes) override
    {
        // Bytes can arrive in pieces, so they are collected and the end of the whole record is
        // tested; a command split over two calls is still answered once it is complete.
        Bytes += bytes;
        if (Bytes.endsWith("*IDN?\n"))
            channel.Send("SIM,DMM,1,1.0\n");
    }
    // Everything received so far, left for the tests to compare or clear.
    QByteArray Bytes;
};

TEST(InstrumentSession, ADeviceFileCarriesCommandsAndAnswers)
{
    TManualClock clock;
    TIdentifyPeer peer;
    TSimPty pty(peer);
    ASSERT_TRUE(pty.IsOpen());
    TInstrumentSession session(clock);
    // The terminal's slave path is a character device, so it passes the check that turns ordinary
    // files away.
    ASSERT_EQ(session.Open(QStringLiteral("USB0::%1::INSTR").arg(pty.SlavePath()), kScpiRawPort),
              InstrumentStatus::Success);
    EXPECT_EQ(session.ResourceClass(), QStringLiteral("INSTR"));
    QByteArray answer;
    EXPECT_EQ(session.Query("*IDN?\n", answer), InstrumentStatus::Success);
    // The peer ends its answer with a line feed, which is not part of what the query returns.
    EXPECT_EQ(answer, QByteArray("SIM,DMM,1,1.0"));
    EXPECT_EQ(peer.Bytes, QByteArray("*IDN?\n"));

    // Without the question mark the peer stays silent, so the query has to end through its
    // time-out, which passes on the manual clock.
    EXPECT_EQ(session.Query("*IDN \n", answer), InstrumentStatus::Timeout) << "no answer: the time-out";
    EXPECT_EQ(TInstrumentSession(clock).Open(QStringLiteral("USB0::/nonexistent/usbtmc9::INSTR"), kScpiRawPort),
              InstrumentStatus::ResourceNotFound);
}

TEST(BenchSessions, AUsbMeterAnswersWithoutWaitingOutItsTimeOut)
{
    TBench b;
    TIdentifyPeer peer;
    TSimPty pty(peer);
    ASSERT_TRUE(pty.IsOpen());
    // This has to be set before OpenSessions, which builds the sessions from Settings. The supply
    // stays on the simulated TCP bench.
    b.Settings.MeterResource = QStringLiteral("USB0::%1::INSTR").arg(pty.SlavePath());
    TBenchSessions& s = b.OpenSessions();
    EXPECT_TRUE(s.Meter().TermCharEnabled);
    // Repeating the query would show anything left unread from one answer turning up at the front
    // of the next.
    for (int i = 0; i < 3; ++i) {
        const qint64 start = b.Clock.ElapsedMs();
        QByteArray answer;
        ASSERT_EQ(s.Meter().Query("*IDN?\n", answer), InstrumentStatus::Success);
        EXPECT_EQ(answer, QByteArray("SIM,DMM,1,1.0"));
        // The manual clock moves only while the session waits.
        EXPECT_LT(b.Clock.ElapsedMs() - start, s.Meter().TimeoutMs) << "the answer ended the read";
        peer.Bytes.clear();
    }

    // Without the termination character the first answer still ends the read.
    s.Meter().TermCharEnabled = false;
    const qint64 start = b.Clock.ElapsedMs();
    QByteArray answer;
    ASSERT_EQ(s.Meter().Query("*IDN?\n", answer), InstrumentStatus::Success);
    // With the termination character off, the line feed stays in the answer, unlike in the loop
    // above.
    EXPECT_EQ(answer, QByteArray("SIM,DMM,1,1.0\n"));
    EXPECT_LT(b.Clock.ElapsedMs() - start, s.Meter().TimeoutMs);
}

} // namespace

} // namespace bench_instruments_test
