// The simulated logger's record of host writes and its K8 commit rule.
#include "Clock.h"
#include "LinkFactory.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim_write_log_test {

namespace {

class SimWriteLog : public ::testing::Test {
protected:
    void Start(int loggerType)
    {
        FRig = std::make_unique<TSimRig>(FClock, loggerType, 4);
        FLink = MakeLink(FRig->Start(TSimTransport::TcpClient), FClock);
        ASSERT_TRUE(FRig->Connect(*FLink));
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
        FProtocol->SetRetries(0);
        FProtocol->SetReplyTimeoutMs(500);
    }
    TManualClock FClock;
    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};

TEST_F(SimWriteLog, KeepsEveryWriteInOrderWithItsKind)
{
    Start(13);
    const quint16 words[] = {0x0201, 0x0403};
    const quint8 bytes[] = {9, 8, 7};
    const quint16 one = 1;
    ASSERT_EQ(FProtocol->WriteRegisters(words, 3200, false, 4, 2), TResultCode::Done);
    ASSERT_EQ(FProtocol->WriteMemory(bytes, 0x7000, false, 4, 3), TResultCode::Done);
    ASSERT_EQ(FProtocol->WriteRegistersNoReply(&one, 141, false, 4, 1), TResultCode::Done);
    ASSERT_EQ(FProtocol->WriteRegisters(nullptr, 58, false, 4, 0), TResultCode::Done);

    using S = TSimWrite::TSpace;
    const std::vector<TSimWrite> expected = {
        {S::Registers, 3200, QByteArray::fromHex("01020304"), true},
        {S::Memory, 0x7000, QByteArray::fromHex("090807"), true},
        {S::Registers, 141, QByteArray::fromHex("0100"), false},
        {S::Registers, 58, QByteArray(), true},
    };
    EXPECT_EQ(FRig->Device.Writes, expected);
    // The device state follows the writes.
    EXPECT_EQ(FRig->Device.Register(3201), 0x0403);
    EXPECT_EQ(FRig->Device.Memory(0x7000, 3), QByteArray::fromHex("090807"));
}

// A K8 takes delta blocks at 58 and applies them only when 63 := 63 arrives;
// the blocks never land on the pointers or the clear-logs register after 58.
TEST_F(SimWriteLog, K8AppliesDeltaBlocksAtTheCommit)
{
    Start(17);
    FRig->Device.Records.resize(40);
    FRig->Device.StartPointer = 5;
    // Two records: id 1005 = "AB", id 31 = 0x0009; then a zero length byte.
    QByteArray block = QByteArray::fromHex("05ed034142" "051f000900" "00");
    block.append(QByteArray(400 - block.size(), '\0'));
    std::vector<quint16> words;
    for (int i = 0; i < block.size(); i += 2)
        words.push_back(quint16(quint8(block[i]) | (quint8(block[i + 1]) << 8)));
    ASSERT_EQ(FProtocol->WriteRegisters(words.data(), 58, false, 4, 200), TResultCode::Done);
    ASSERT_EQ(FProtocol->WriteRegisters(nullptr, 58, false, 4, 0), TResultCode::Done);
    EXPECT_TRUE(FRig->Device.K8Parameters.empty()) << "nothing applies before the commit";

    const quint16 commit = 63;
    ASSERT_EQ(FProtocol->WriteRegistersNoReply(&commit, 63, false, 4, 1), TResultCode::Done);
    // A write without reply has no answer to wait for: wait for its arrival.
    ASSERT_EQ(WaitUntil(FClock, 2000, 10, [&] { return FRig->Device.K8Commits > 0; }), TWaitResult::Done);
    const std::map<quint16, QByteArray> expected = {{1005, "AB"}, {31, QByteArray::fromHex("0900")}};
    EXPECT_EQ(FRig->Device.K8Parameters, expected);
    EXPECT_EQ(FRig->Device.K8Commits, 1);
    EXPECT_EQ(FRig->Device.Records.size(), 40u);
    EXPECT_EQ(FRig->Device.StartPointer, 5u);
}

} // namespace

} // namespace sim_write_log_test
