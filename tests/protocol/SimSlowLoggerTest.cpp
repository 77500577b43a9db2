// The slow simulated logger: it holds every reply for a while on the clock
// the host waits on, and its log shows a request that came on the same
// connection while a reply was still held, that is a second exchange started
// under the first. The cellular module on a slow line logs a command that
// came while its answer to the one before still went out.
#include "Clock.h"
#include "LinkFactory.h"
#include "PmWire.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimModem.h"
#include "TSimRig.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sim_slow_logger_test {

namespace {

constexpr int kAddress = 4;

class SimSlowLogger : public ::testing::Test {
protected:
    void SetUp() override
    {
        FLink = MakeLink(FRig.Start(TSimTransport::TcpClient), FClock);
        ASSERT_TRUE(FRig.Connect(*FLink));
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
        FProtocol->SetRetries(1);
        FProtocol->SetReplyTimeoutMs(2000);
        FRig.Logger.Faults.HoldMs = 500;
    }

    // A register read of one register as the host frames it.
    static QByteArray ReadRequest(quint8 sequence, quint16 reg)
    {
        TPmFrame f;
        f.Dest = kAddress;
        f.Src = PmWire::kHostAddress;
        f.Sequence = sequence;
        f.Function = PmWire::kFuncRegisters;
        f.Class = PmWire::kClassRead;
        f.DestIntDB = reg;
        f.Body = QByteArray::fromHex("0100");
        return EncodeFrame(f);
    }

    TManualClock FClock;
    TSimRig FRig{FClock, 13, kAddress};
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};

TEST_F(SimSlowLogger, AnswersOnceTheHoldHasPassedOnTheHostsClock)
{
    quint16 word = 0;
    int unanswered = 0;
    FRig.Logger.OnUnanswered = [&](const TPmFrame&) { ++unanswered; };
    const qint64 start = FClock.ElapsedMs();
    ASSERT_EQ(FProtocol->ReadRegisters(&word, 0, false, kAddress, 1), TResultCode::Done);
    EXPECT_GE(FClock.ElapsedMs() - start, 500);
    EXPECT_LT(FClock.ElapsedMs() - start, 2000) << "no retry was needed";
    EXPECT_EQ(FRig.Logger.Counters.Held, 1);
    EXPECT_EQ(FRig.Logger.Counters.Retries, 0);
    EXPECT_EQ(unanswered, 1);
    EXPECT_EQ(FRig.Logger.Counters.Overlaps, 0);
    EXPECT_FALSE(FRig.Logger.HoldingReplies());
}

TEST_F(SimSlowLogger, ARequestWhileAReplyIsHeldIsLoggedAndARetryIsNot)
{
    const struct {
        const char* Name;
        bool SameRequest; // a retry of the held request, else another request
        int Overlaps;
    } cases[] = {
        {"another request", false, 1},
        {"a retry of the held one", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FRig.Logger.Counters = TSimCounters{};
        FRig.Logger.OverlapLog.clear();
        bool sent = false;
        // The second frame goes out from the host's event loop while the
        // first reply is held, as a command started by a press would.
        FRig.Logger.OnUnanswered = [&](const TPmFrame& held) {
            if (sent)
                return;
            sent = true;
            const QByteArray again = ReadRequest(held.Sequence, held.DestIntDB);
            const QByteArray other = ReadRequest(quint8(held.Sequence + 1), 5);
            QTimer::singleShot(0, [this, bytes = c.SameRequest ? again : other] { FLink->Write(bytes); });
        };
        quint16 word = 0;
        EXPECT_EQ(FProtocol->ReadRegisters(&word, 0, false, kAddress, 1), TResultCode::Done);
        FRig.Logger.OnUnanswered = nullptr;
        ASSERT_TRUE(sent);
        EXPECT_EQ(FRig.Logger.Counters.Overlaps, c.Overlaps);
        ASSERT_EQ(FRig.Logger.OverlapLog.size(), size_t(c.Overlaps));
        if (c.Overlaps > 0) {
            EXPECT_EQ(FRig.Logger.OverlapLog[0].Waiting.DestIntDB, 0);
            EXPECT_EQ(FRig.Logger.OverlapLog[0].Came.DestIntDB, 5);
        }
        FRig.Logger.ReleaseHeld(false);
    }
}

TEST_F(SimSlowLogger, AClosedConnectionTakesItsHeldRepliesAlong)
{
    bool closed = false;
    FRig.Logger.OnUnanswered = [&](const TPmFrame&) {
        QTimer::singleShot(0, [&] {
            FLink->Close();
            closed = true;
        });
    };
    quint16 word = 0;
    EXPECT_NE(FProtocol->ReadRegisters(&word, 0, false, kAddress, 1), TResultCode::Done);
    ASSERT_TRUE(closed);
    // The logger sees the connection go once the host's events have run.
    ASSERT_EQ(WaitUntil(FClock, 2000, 10, [&] { return !FRig.Logger.HoldingReplies(); }), TWaitResult::Done);
}

// The module's side of a line, kept in memory.
class TLineEnd final : public TSimChannel {
public:
    QByteArray Sent;
    void Send(const QByteArray& bytes) override { Sent += bytes; }
    void Drop() override {}
};

TEST(SimSlowModule, ACommandWhileTheAnswerBeforeStillGoesOutIsLogged)
{
    TManualClock clock;
    TSimModem module;
    module.SetSlowLine(clock, 4, 50);
    TLineEnd line;
    module.Received(line, "at+cgmr\r");
    ASSERT_LT(line.Sent.size(), 8) << "the answer goes out in pieces";
    module.Received(line, "at\r");
    EXPECT_EQ(module.Overlaps, 1);
    ASSERT_EQ(module.OverlapLog.size(), 1u);
    EXPECT_EQ(module.OverlapLog[0].first, QByteArray("at+cgmr"));
    EXPECT_EQ(module.OverlapLog[0].second, QByteArray("at"));

    // Once everything went out, the next command waited as it should.
    ASSERT_EQ(WaitUntil(clock, 60000, 10, [&] { return line.Sent.endsWith("OK\r\n\r\nOK\r\n"); }), TWaitResult::Done);
    module.Received(line, "at\r");
    EXPECT_EQ(module.Overlaps, 1);
}

} // namespace

} // namespace sim_slow_logger_test
