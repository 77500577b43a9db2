// A connection whose logger refuses, falls silent or drops the link at any
// one of the connection's requests, through the window against the
// simulated logger: whatever the step, the window ends in a state with a way
// out (Disconnect while the link is up, Connect when it is not), the user
// reads at most one box, a refusal is told as a refusal, a link that is up
// is never called one that could not be made, and a close is never a lost
// connection unless the link dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TCommandOutcome.h"
#include "TSimRig.h"
#include "TfrmMain.h"
#include "TLoggerProfile.h"
#include "TSimLogger.h"

#include <QDir>
#include <algorithm>

namespace connection_step_faults_test {

namespace {

class ConnectionStepFaults : public ShellWindowTest {};

enum class TFault { Refuses, FallsSilent, Drops };

const char* FaultName(TFault f)
{
    switch (f) {
    case TFault::Refuses: return "refuses";
    case TFault::FallsSilent: return "falls silent";
    case TFault::Drops: return "drops the link";
    }
    return "?";
}

TEST_F(ConnectionStepFaults, AtEveryRequestOfTheConnectionTheWindowKeepsAWayOut)
{
    for (const int type : {5, 12, 13, 17}) {
        // The requests a whole connection takes.
        int requests = 0;
        {
            TSimRig rig(FClock, type, 1);
            OpenWindow(rig);
            ASSERT_TRUE(FWindow->ExecuteAction(111));
            QCoreApplication::processEvents();
            ASSERT_TRUE(Connected()) << type << ": " << qPrintable(Told());
            requests = rig.Logger.Counters.Requests;
            FWindow.reset();
        }
        for (const TFault fault : {TFault::Refuses, TFault::FallsSilent, TFault::Drops}) {
            for (int n = 1; n <= requests; ++n) {
                SCOPED_TRACE(QStringLiteral("type %1, the logger %2 at request %3 of %4")
                                 .arg(type)
                                 .arg(QLatin1String(FaultName(fault)))
                                 .arg(n)
                                 .arg(requests)
                                 .toStdString());
                QDir(FBase).removeRecursively();
                QDir().mkpath(FBase);
                FPrompter.Clear();
                TSimRig rig(FClock, type, 1);
                switch (fault) {
                case TFault::Refuses: rig.Logger.Faults.NakRequest = n; break;
                case TFault::FallsSilent: rig.Logger.Faults.AnswerLimit = n - 1; break;
                case TFault::Drops: rig.Logger.Faults.DropAfter = n - 1; break;
                }
                TfrmMain& window = OpenWindow(rig);
                (void)window.ExecuteAction(111);
                QCoreApplication::processEvents();
                QString told = Told();
                QString trail;
                for (const TPmFrame& f : rig.Logger.RequestLog)
                    trail += QStringLiteral(" %1/%2/%3").arg(f.Function).arg(f.Class).arg(f.DestIntDB);
                SCOPED_TRACE(trail.toStdString());
                // (The overview's note of a logger clock far from the PC's is no failure.)
                QStringList boxes = FPrompter.Messages();
                boxes.removeIf([](const QString& box) { return box.startsWith(QLatin1String("The clock on your device")); });
                // A K8's lost link is told by the offer to reconnect, which the
                // scripted user takes: what the reconnection says is its own.
                for (qsizetype i = 0; i < boxes.size(); ++i)
                    if (boxes.at(i).startsWith(QLatin1String("The connection to the Tamrix K8"))) {
                        boxes = boxes.mid(0, i + 1);
                        break;
                    }
                EXPECT_LE(boxes.size(), 1) << "one failure, one box: " << qPrintable(told);
                EXPECT_FALSE(window.CommandRunning());
                if (Connected()) {
                    EXPECT_TRUE(Pressable(112)) << "Disconnect is at hand";
                    EXPECT_FALSE(told.contains(QLatin1String("Unable to establish connection"))) << qPrintable(told);
                    EXPECT_FALSE(told.contains(QLatin1String("lost"))) << qPrintable(told);
                } else {
                    EXPECT_TRUE(Pressable(111) || Pressable(113)) << "Connect is at hand";
                }
                if (fault == TFault::Refuses && rig.Logger.Counters.Refused > 0) {
                    EXPECT_FALSE(told.contains(QLatin1String("not responding"))) << qPrintable(told);
                    EXPECT_FALSE(told.contains(QLatin1String("lost"))) << qPrintable(told);
                    if (!window.ConfigLoaded) {
                        EXPECT_FALSE(told.isEmpty()) << "a refusal is no silence";
                    }
                }
                if (fault == TFault::FallsSilent) {
                    EXPECT_FALSE(told.contains(QLatin1String("refused"))) << qPrintable(told);
                }
                FWindow.reset();
            }
        }
    }
}

} // namespace

} // namespace connection_step_faults_test

namespace connection_step_faults_test {

namespace {

// The window's device commands, with the logger refusing, falling silent or
// dropping the link at each one of the command's requests: the command's
// outcome is what the logger did, one box tells it (built for that
// outcome), a refusal keeps the link and Disconnect at hand, and a command
// that did not end done changed nothing the profile keeps.
TEST_F(ConnectionStepFaults, AtEveryRequestOfAWindowCommandItsOutcomeIsWhatTheLoggerDid)
{
    struct TCommand {
        const char* Name;
        int Tag;
    };
    const TCommand commands[] = {{"automatic unload", 131}, {"manual unload", 132}, {"fetch pointers", 133},
                                 {"unload all", 134},       {"clear logs", 135},    {"sync clock", 141}};
    for (const int type : {13, 17}) {
        for (const TCommand& command : commands) {
            if (command.Tag == 135 && type != 17)
                continue; // Clear Logs is the K8 family's
            // The requests the command takes when the logger takes them all.
            int requests = 0;
            for (int n = 0; n <= requests; ++n) {
                for (const TFault fault : {TFault::Refuses, TFault::FallsSilent, TFault::Drops}) {
                    if (n == 0 && fault != TFault::Refuses)
                        continue;
                    // An unload's first request reads the logger's clock, whose
                    // refusal the unload goes on without (checked on its own).
                    const bool unload = command.Tag >= 131 && command.Tag <= 134;
                    if (unload && n == 1 && fault == TFault::Refuses)
                        continue;
                    SCOPED_TRACE(QStringLiteral("type %1, %2, the logger %3 at request %4 of %5")
                                     .arg(type)
                                     .arg(QLatin1String(command.Name), QLatin1String(FaultName(fault)))
                                     .arg(n)
                                     .arg(requests)
                                     .toStdString());
                    QDir(FBase).removeRecursively();
                    QDir().mkpath(FBase);
                    FPrompter.Clear();
                    TSimRig rig(FClock, type, 1);
                    HoldSamples(rig.Device, 120);
                    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
                    StoreProfile(Tcp(link.Port), 5, 5);
                    FWindow = std::make_unique<TfrmMain>(Services());
                    TfrmMain& window = *FWindow;
                    ASSERT_TRUE(window.ExecuteAction(102));
                    ASSERT_TRUE(window.ExecuteAction(111));
                    QCoreApplication::processEvents();
                    ASSERT_TRUE(Connected());
                    window.ShowContent(1);
                    QCoreApplication::processEvents();
                    const int sod = window.LoggerProfile->SOD;
                    const int eod = window.LoggerProfile->EOD;
                    const int before = rig.Logger.Counters.Requests;
                    if (n > 0) {
                        rig.Logger.Faults.LoseCountFrom = before;
                        switch (fault) {
                        case TFault::Refuses: rig.Logger.Faults.NakRequest = n; break;
                        case TFault::FallsSilent: rig.Logger.Faults.AnswerLimit = before + n - 1; break;
                        case TFault::Drops: rig.Logger.Faults.DropAfter = before + n - 1; break;
                        }
                    }
                    FPrompter.Clear();
                    if (command.Tag == 135)
                        FPrompter.QueueResult(TModalResult::Yes);
                    if (command.Tag == 132)
                        {
                        FPrompter.QueueText(QStringLiteral("10"));
                        FPrompter.QueueText(QStringLiteral("100"));
                    }
                    const int ended = window.Session().Ended();
                    ASSERT_TRUE(window.ExecuteAction(command.Tag));
                    for (int i = 0; i < 20; ++i)
                        QCoreApplication::processEvents();
                    rig.Logger.Faults = TSimFaults{};
                    if (n == 0) {
                        requests = rig.Logger.Counters.Requests - before;
                        // Sync Clock sets the clock in one request; the read
                        // back that follows is a command of its own.
                        if (command.Tag == 141)
                            requests = 1;
                    }
                    QStringList boxes = FPrompter.Messages();
                    if (command.Tag == 135 && !boxes.isEmpty())
                        boxes.removeFirst();
                    const QString told = boxes.join(QLatin1Char('|'));
                    ASSERT_GT(window.Session().Ended(), ended);
                    const TCommandEnd end = window.Session().LastEnd();
                    if (n == 0) {
                        EXPECT_EQ(end.Outcome, TCommandOutcome::Done) << OutcomeName(end.Outcome) << qPrintable(told);
                        continue;
                    }
                    const bool refused = rig.Logger.Counters.Refused > 0;
                    EXPECT_LE(boxes.size(), 1) << qPrintable(told);
                    switch (fault) {
                    case TFault::Refuses:
                        EXPECT_TRUE(refused);
                        EXPECT_EQ(end.Outcome, TCommandOutcome::Refused) << OutcomeName(end.Outcome) << qPrintable(told);
                        EXPECT_TRUE(told.contains(QLatin1String("refused"))) << qPrintable(told);
                        EXPECT_TRUE(Connected());
                        EXPECT_TRUE(Pressable(112));
                        break;
                    case TFault::FallsSilent:
                        EXPECT_EQ(end.Outcome, TCommandOutcome::Silent) << OutcomeName(end.Outcome) << qPrintable(told);
                        EXPECT_TRUE(told.startsWith(OutcomeMessageClosing(end))) << qPrintable(told);
                        break;
                    case TFault::Drops:
                        EXPECT_TRUE(end.Outcome == TCommandOutcome::Cut || end.Outcome == TCommandOutcome::Silent)
                            << OutcomeName(end.Outcome) << qPrintable(told);
                        EXPECT_FALSE(told.isEmpty());
                        break;
                    }
                    EXPECT_FALSE(told.contains(QLatin1String("successful"))) << qPrintable(told);
                    // (A manual unload and Unload All name their range in the
                    // profile's pointers before they ask the logger.)
                    if (command.Tag != 132 && command.Tag != 134) {
                        EXPECT_EQ(window.LoggerProfile->SOD, sod);
                        EXPECT_EQ(window.LoggerProfile->EOD, eod);
                    }
                    if (command.Tag == 135) {
                        EXPECT_EQ(rig.Device.LogClears, 0);
                    }
                    if (!Connected()) {
                        EXPECT_TRUE(Pressable(111) || Pressable(113));
                    }
                    FWindow.reset();
                }
            }
        }
    }
}

} // namespace

} // namespace connection_step_faults_test
