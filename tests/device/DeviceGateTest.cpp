// One command at a time on the device: an operation's own calls pass, a call
// that comes from an event handled while another waits is refused and sends
// nothing; the link's own closer ends a waiting call at once; and the device
// object stays until the outermost call in it has returned.
#include "DeviceRig.h"

#include "WeakRef.h"
#include "texts/Loggercommunicationstrings.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

namespace device_gate_test {

namespace {

using TWork = TLoggerCommunication::TWork;

const QString kBusyText = Tr(Loggercommunicationstrings::DeviceBusy);

// The second call, made from an event handled while the first waits.
struct TSecondCall {
    const char* Name;
    std::function<bool(TLoggerCommunication&)> Refused; // true when refused as it should be
};

const TSecondCall kSecondCalls[] = {
    {"a read",
     [](TLoggerCommunication& c) {
         QDateTime t;
         return c.ReadClock(t) == TResultCode::Busy;
     }},
    {"a write",
     [](TLoggerCommunication& c) {
         const quint16 w = 1;
         return c.WriteRegisters(&w, 9990, 1) == TResultCode::Busy;
     }},
    {"an unload", [](TLoggerCommunication& c) { return c.FetchPointers() == TResultCode::Busy; }},
    {"Disconnect", [](TLoggerCommunication& c) { return c.Disconnect() && c.Connected(); }},
    {"a new link",
     [](TLoggerCommunication& c) {
         TLoggerProfile* profile = c.Profile();
         TPmInterfaceVantelo* link = c.Link();
         return c.InitialiseInterface(*profile) == 0 && c.Link() == link && c.Connected();
     }},
    {"a command held", [](TLoggerCommunication& c) { return !TLoggerCommunication::TCommand(c).Entered(); }},
};

// What holds the device while the second call comes.
struct TFirstCall {
    const char* Name;
    std::function<void(TDeviceRig&)> Run;
};

const TFirstCall kFirstCalls[] = {
    {"an operation waiting for its reply",
     [](TDeviceRig& r) {
         quint16 w[4];
         (void)r.Comms.ReadRegisters(w, 100, 4);
     }},
    {"a command between its calls",
     [](TDeviceRig& r) {
         const TLoggerCommunication::TCommand command(r.Comms);
         ASSERT_TRUE(command);
         (void)WaitFor(r.Clock, 100, 10);
     }},
    {"a poll waiting for its reply",
     [](TDeviceRig& r) {
         const TLoggerCommunication::TCommand poll(r.Comms, TWork::Poll);
         QDateTime t;
         (void)r.Comms.ReadClock(t);
     }},
    {"a command inside a dialog it shows",
     [](TDeviceRig& r) {
         const TLoggerCommunication::TCommand command(r.Comms);
         QEventLoop dialog;
         QTimer::singleShot(50, &dialog, &QEventLoop::quit);
         dialog.exec();
     }},
};

TEST(DeviceGate, ACallFromAnEventHandledWhileAnotherHoldsTheDeviceIsRefusedAndSendsNothing)
{
    for (const TFirstCall& first : kFirstCalls) {
        for (const TSecondCall& second : kSecondCalls) {
            SCOPED_TRACE(std::string(first.Name) + " / " + second.Name);
            TDeviceRig rig(13, TSimTransport::TcpClient);
            ASSERT_TRUE(rig.ConnectAs(13));
            rig.Sim.Logger.Faults.Silent = true;
            bool came = false;
            bool refused = false;
            int sentBefore = 0;
            int sentAfter = 0;
            QTimer::singleShot(0, [&] {
                came = true;
                sentBefore = rig.Sim.Logger.Counters.Requests;
                refused = second.Refused(rig.Comms);
                sentAfter = rig.Sim.Logger.Counters.Requests;
            });
            first.Run(rig);
            ASSERT_TRUE(came) << "the second call came while the first held the device";
            EXPECT_TRUE(refused);
            // Nothing of the second call reached the logger (its count is
            // taken once the line has carried what was sent).
            (void)WaitFor(rig.Clock, 20, 10);
            EXPECT_EQ(sentAfter, sentBefore);
            EXPECT_FALSE(rig.Comms.CommandActive()) << "the gate is free once the first has returned";
            EXPECT_TRUE(rig.Texts.contains(kBusyText)) << rig.Texts.join(QLatin1Char('|')).toStdString();
        }
    }
}

// A poll that meets another command skips quietly: no text, nothing sent.
TEST(DeviceGate, APollThatMeetsACommandSaysNothing)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    rig.Sim.Logger.Faults.Silent = true;
    bool entered = true;
    QTimer::singleShot(0, [&] { entered = TLoggerCommunication::TCommand(rig.Comms, TWork::Poll).Entered(); });
    QDateTime t;
    (void)rig.Comms.ReadClock(t);
    EXPECT_FALSE(entered);
    EXPECT_FALSE(rig.Texts.contains(kBusyText));
}

// An operation's own calls, and what runs at its level between them, pass;
// so does a call once the other has returned, from any level.
TEST(DeviceGate, TheHoldersOwnCallsPass)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    int held = 0;
    int released = 0;
    rig.Comms.OnGate = [&](TLoggerCommunication&, bool h) { ++(h ? held : released); };
    {
        const TLoggerCommunication::TCommand command(rig.Comms);
        ASSERT_TRUE(command);
        QDateTime t;
        EXPECT_EQ(rig.Comms.ReadClock(t), TResultCode::Done);
        (void)WaitFor(rig.Clock, 30, 10);
        quint16 w[2];
        EXPECT_EQ(rig.Comms.ReadRegisters(w, 100, 2), TResultCode::Done);
        const TLoggerCommunication::TCommand nested(rig.Comms);
        EXPECT_TRUE(nested);
        EXPECT_TRUE(rig.Comms.CommandActive());
    }
    EXPECT_EQ(held, 1) << "the window is told once, by the outermost holder";
    EXPECT_EQ(released, 1);
    TResultCode later = TResultCode::Busy;
    QTimer::singleShot(0, [&] {
        QDateTime t;
        later = rig.Comms.ReadClock(t);
    });
    (void)WaitFor(rig.Clock, 30, 10);
    EXPECT_EQ(later, TResultCode::Done) << "with the gate free a call from any level passes";
    EXPECT_FALSE(rig.Texts.contains(kBusyText));
}

// The link's own closer under a call that waits: the call ends at once as
// cancelled and reports no lost link; the owner is told the link was closed
// on purpose. Disconnect is no deliberate close: it tells nobody.
TEST(DeviceGate, TheLinksOwnCloserEndsAWaitingCallAtOnce)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    rig.Sim.Logger.Faults.Silent = true;
    int closed = 0;
    rig.Comms.OnClosed = [&](TLoggerCommunication&) { ++closed; };
    QTimer::singleShot(0, [&] { rig.Comms.CloseLink(); });
    const qint64 start = rig.Clock.ElapsedMs();
    quint16 w[4];
    EXPECT_EQ(rig.Comms.ReadRegisters(w, 100, 4), TResultCode::Cancelled);
    EXPECT_LT(rig.Clock.ElapsedMs() - start, 2000) << "the call did not wait out its reply time";
    EXPECT_EQ(rig.Notifies, 0) << "no lost link";
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_TRUE(rig.Comms.ClosedOnPurpose());
    const int sent = rig.Sim.Logger.Counters.Requests;
    QDateTime t;
    EXPECT_EQ(rig.Comms.ReadClock(t), TResultCode::Cancelled) << "a later call finds the link closed on purpose";
    EXPECT_EQ(rig.Sim.Logger.Counters.Requests, sent);
    EXPECT_EQ(rig.Notifies, 0);

    // Opened again, the link works and a failure is a failure again.
    ASSERT_TRUE(rig.ConnectAs(13));
    EXPECT_FALSE(rig.Comms.ClosedOnPurpose());
    rig.Sim.Logger.Faults = TSimFaults{};
    EXPECT_EQ(rig.Comms.ReadClock(t), TResultCode::Done);
    EXPECT_TRUE(rig.Comms.Disconnect() == false);
    EXPECT_EQ(closed, 1) << "Disconnect is no deliberate close";
}

// The link's own closer under the calls that wait in their own way: the
// service-log size read (which reports a failure in a dialog), the type read
// that starts an activation (which says the device is not responding) and
// the 15 s wait for the activation. Each ends soon as cancelled, with no
// dialog and no lost link, and sends nothing more.
TEST(DeviceGate, TheLinksOwnCloserEndsTheLongWaitsQuietly)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Silent;
        // The link is closed once a status text holds this (empty: at once).
        QString CloseOnText;
        std::function<TResultCode(TLoggerCommunication&)> Call;
    };
    const auto activate = [](TLoggerCommunication& c) { return c.WaitForFXActivation(); };
    const TCase cases[] = {
        {"service-log size, logger silent", 17, true, QString(),
         [](TLoggerCommunication& c) {
             quint16 size[2] = {};
             return c.ReadServiceLogSize(size);
         }},
        {"activation's type read, logger silent", 13, true, QString(), activate},
        {"FX activation wait", 13, false, QStringLiteral("Waiting for device"), activate},
        {"K8 activation wait", 17, false, QStringLiteral("Waiting for device"), activate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Logger.Faults.Silent = c.Silent;
        int sentAtClose = -1;
        rig.Comms.OnClosed = [&](TLoggerCommunication&) { sentAtClose = rig.Sim.Logger.Counters.Requests; };
        if (c.CloseOnText.isEmpty())
            QTimer::singleShot(0, [&] { rig.Comms.CloseLink(); });
        else
            rig.CloseOnText = c.CloseOnText;
        const qint64 start = rig.Clock.ElapsedMs();
        EXPECT_EQ(c.Call(rig.Comms), TResultCode::Cancelled);
        EXPECT_LT(rig.Clock.ElapsedMs() - start, 5000) << "the wait ended with the link";
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(rig.Notifies, 0) << "no lost link";
        (void)WaitFor(rig.Clock, 100, 10);
        EXPECT_EQ(rig.Sim.Logger.Counters.Requests, sentAtClose) << "nothing sent after the close";
    }
}

// The editors' send holds the gate through a switch across its requests. A
// second "on" from an event handled while the first send waits is refused as
// any second command is, sends nothing, and its "off" leaves the first hold:
// the gate stays held until the first send lets go.
TEST(DeviceGate, ASecondHoldOfTheSwitchIsRefusedAndLeavesTheFirst)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    QDateTime t;
    const int before = rig.Sim.Logger.Counters.Requests;
    ASSERT_EQ(rig.Comms.ReadClock(t), TResultCode::Done);
    const int perRead = rig.Sim.Logger.Counters.Requests - before;
    int held = 0;
    int released = 0;
    rig.Comms.OnGate = [&](TLoggerCommunication&, bool h) { ++(h ? held : released); };
    const auto hold = TLoggerCommunication::CommandSwitch([&] { return &rig.Comms; });

    hold(true);
    const int start = rig.Sim.Logger.Counters.Requests;
    TResultCode nested = TResultCode::Done;
    bool heldAfterNested = false;
    QTimer::singleShot(0, [&] {
        hold(true);
        QDateTime other;
        nested = rig.Comms.ReadClock(other);
        hold(false);
        heldAfterNested = rig.Comms.CommandActive();
    });
    EXPECT_EQ(rig.Comms.ReadClock(t), TResultCode::Done);
    EXPECT_EQ(nested, TResultCode::Busy);
    EXPECT_TRUE(heldAfterNested);
    EXPECT_TRUE(rig.Comms.CommandActive()) << "the first hold is kept after its read";
    EXPECT_EQ(rig.Sim.Logger.Counters.Requests - start, perRead) << "only the first send's read went out";
    hold(false);
    EXPECT_FALSE(rig.Comms.CommandActive());
    hold(false);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(released, 1);
}

// The object is held by shared ownership: its owner may let go of it while
// a call waits inside it; the call returns (cancelled, its link closed) and
// the object goes only then. A reference kept elsewhere reads null afterwards.
TEST(DeviceGate, TheObjectStaysUntilItsOutermostCallHasReturned)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    auto owned = std::make_shared<TLoggerCommunication>(rig.Clock, rig.Prompter);
    owned->InitialiseInterface(rig.Profile);
    QString reason;
    ASSERT_TRUE(owned->Connect(false, reason)) << reason.toStdString();
    rig.Profile.SetLoggerType(13);
    std::weak_ptr<TLoggerCommunication> watch = owned;
    TWeakRef<TLoggerCommunication> view(owned.get());
    rig.Sim.Logger.Faults.Silent = true;
    bool aliveAfterLetGo = false;
    QTimer::singleShot(0, [&] {
        owned->CloseLink();
        owned.reset();
        aliveAfterLetGo = !watch.expired() && view;
    });
    TLoggerCommunication* comms = view;
    QDateTime t;
    // Run from a holder that itself has no share: only the call keeps it.
    const TResultCode r = comms->ReadClock(t);
    EXPECT_EQ(r, TResultCode::Cancelled);
    EXPECT_TRUE(aliveAfterLetGo) << "the call keeps the object while it runs";
    EXPECT_TRUE(watch.expired()) << "the object went as the call returned";
    EXPECT_FALSE(view);
}

} // namespace

} // namespace device_gate_test
