#include "Clock.h"
#include "LinkFactory.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimLogger.h"
#include "TSimModels.h"
#include "TSimRig.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <utility>

#include <gtest/gtest.h>

namespace t_sim_logger_test {

namespace {

// Model behaviour of the simulated logger that device operations rely on,
// seen through the program's own protocol.
class SimulatedLogger : public ::testing::Test {
protected:
    void Start(int loggerType)
    {
        FProtocol.reset();
        FLink.reset();
        FRig = std::make_unique<TSimRig>(FClock, loggerType, 5);
        FLink = MakeLink(FRig->Start(TSimTransport::TcpClient), FClock);
        ASSERT_TRUE(FRig->Connect(*FLink));
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
        FProtocol->SetRetries(0);
        FProtocol->SetReplyTimeoutMs(500);
    }
    quint16 BankWord()
    {
        quint16 w = 0xFFFF;
        EXPECT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::Done);
        return w;
    }
    TManualClock FClock;
    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};

TEST_F(SimulatedLogger, BankStatusFollowsProgramsAndUploads)
{
    Start(5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank2.bin"));
    ASSERT_TRUE(WriteAll(path, QByteArray(300, 'b')));
    struct Step {
        const char* Name;
        std::function<TResultCode()> Do;
        quint16 Word; // bank n: bit 2(n-1) loaded, bit 2(n-1)+1 running
    };
    const Step steps[] = {
        {"as delivered", [] { return TResultCode::Done; }, 0x0003},
        {"stop", [&] { return FProtocol->StopProgram(5, false); }, 0x0001},
        {"bank 2 loaded", [&] { return FProtocol->SendSoftwareBank(2, 5, path); }, 0x0005},
        {"start", [&] { return FProtocol->StartProgram(5, false); }, 0x000F},
        {"bank 1 erased", [&] { return FProtocol->DeleteSoftwareBank(1, 5, false); }, 0x000C},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        ASSERT_EQ(s.Do(), TResultCode::Done);
        EXPECT_EQ(BankWord(), s.Word);
    }
}

TEST_F(SimulatedLogger, ActivationAcknowledgesThenDropsOffForAWhile)
{
    Start(13);
    const quint16 activate = 0xA55A;
    ASSERT_EQ(FProtocol->WriteRegisters(&activate, 0, false, 5, 1), TResultCode::Done);
    EXPECT_EQ(FRig->Device.Activations, 1);
    quint16 w = 0;
    EXPECT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::NoReply);
    FClock.Advance(FRig->Device.ActivationOfflineMs);
    EXPECT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::Done);
}

TEST_F(SimulatedLogger, ServiceLogRecordsAppendAndReadBackByOffset)
{
    Start(17);
    const QByteArray first = QByteArray::fromHex("01000000" "0200" "03") + "abc";
    const QByteArray second = QByteArray::fromHex("02000000" "0500" "01") + "z";
    for (const QByteArray& record : {first, second})
        ASSERT_EQ(FProtocol->WriteMemory(reinterpret_cast<const quint8*>(record.constData()), 0x8888, false, 5,
                                         int(record.size())),
                  TResultCode::Done);
    quint8 buffer[16] = {};
    ASSERT_EQ(FProtocol->ReadRegisterDatabase(buffer, 4, false, 16, 5, 0x8888), TResultCode::Done);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 16), ((first + second).mid(4) + QByteArray(16, '\0')).left(16));
    // The memory at 0x8888 itself is untouched.
    EXPECT_EQ(FRig->Device.Memory(0x8888, 4), QByteArray(4, '\0'));
}

TEST_F(SimulatedLogger, VersionBlocksSitWhereEachModelKeepsThem)
{
    struct Case {
        int Type;
        int Address;
        int Length;
    };
    const Case cases[] = {{12, 0x0FD0, 48}, {15, 0x0FD0, 48}, {13, 0x7FA0, 64}, {14, 0x1FA0, 64}, {17, 0x5000, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        Start(c.Type);
        QByteArray block(c.Length, '\0');
        for (int i = 0; i < c.Length; ++i)
            block[i] = static_cast<char>(i + c.Type);
        FRig->Device.SetVersionBlock(block);
        quint8 buffer[64] = {};
        ASSERT_EQ(FProtocol->ReadMemory(buffer, c.Address, false, 5, c.Length), TResultCode::Done);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), c.Length), block);
    }
}

// The fault "taken, reply lost" counts only the requests that change the
// logger: reads pass, the n-th change is applied and its reply never comes,
// and the host's retry of it is answered as usual.
TEST_F(SimulatedLogger, ALostReplyToAChangeFollowsTheChangeItWasTaken)
{
    Start(13);
    FProtocol->SetRetries(1);
    quint16 w = 0;
    FRig->Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, FRig->Logger.Counters.Requests, 2);
    ASSERT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::Done);
    const quint16 first = 11;
    ASSERT_EQ(FProtocol->WriteRegisters(&first, 3000, false, 5, 1), TResultCode::Done);
    ASSERT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::Done);
    const int before = FRig->Logger.Counters.Requests;
    const quint16 second = 22;
    // The second change: taken, its reply lost, the retry answered.
    EXPECT_EQ(FProtocol->WriteRegisters(&second, 3001, false, 5, 1), TResultCode::Done);
    EXPECT_EQ(FRig->Logger.Counters.Requests - before, 2) << "the first copy went unanswered";
    EXPECT_EQ(FRig->Logger.Counters.RepliesLost, 1);
    EXPECT_EQ(FRig->Device.Register(3001), 22);
    // Without retries, the lost reply is the host's failure while the logger holds the change.
    FProtocol->SetRetries(0);
    FRig->Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, FRig->Logger.Counters.Requests, 1);
    const quint16 third = 33;
    EXPECT_EQ(FProtocol->WriteRegisters(&third, 3002, false, 5, 1), TResultCode::NoReply);
    EXPECT_EQ(FRig->Device.Register(3002), 33);
    EXPECT_EQ(FRig->Logger.Counters.RepliesLost, 2);
    EXPECT_EQ(FProtocol->ReadRegisters(&w, 78, false, 5, 1), TResultCode::Done) << "the logger still answers";
}

// A K8 holds firmware sent to it pending; an activation it takes makes that
// firmware run and leaves nothing pending, one it refuses leaves both as
// they were and the logger on line.
TEST_F(SimulatedLogger, AK8RunsItsPendingFirmwareOnlyAfterAnActivationItTook)
{
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refused" : "taken");
        Start(17);
        FRig->Device.ActivationOfflineMs = 0;
        FRig->Device.RefusesActivation = refuses;
        QByteArray running(28, '\0');
        qToLittleEndian<quint32>(kSimK8FirmwareVersion, running.data() + 12);
        FRig->Device.SetVersionBlock(running);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k8.bin"));
        ASSERT_TRUE(WriteAll(path, QByteArray(400, 'K')));
        ASSERT_EQ(FProtocol->SendFirmware(5, path, 17), TResultCode::Done);
        const auto versions = [&] {
            quint8 block[28] = {};
            EXPECT_EQ(FProtocol->ReadMemory(block, 0x5000, false, 5, 28), TResultCode::Done);
            return std::pair(qFromLittleEndian<quint32>(block + 4), qFromLittleEndian<quint32>(block + 12));
        };
        EXPECT_EQ(versions(), std::pair(FRig->Device.K8SentFirmwareVersion, kSimK8FirmwareVersion))
            << "pending, running";
        const quint16 activate = 0xA55A;
        ASSERT_EQ(FProtocol->WriteRegistersNoReply(&activate, 0, false, 5, 1), TResultCode::Done);
        // A write without reply returns before it arrives.
        ASSERT_EQ(WaitUntil(FClock, 2000, 10, [&] { return FRig->Device.Activations == 1; }), TWaitResult::Done);
        EXPECT_EQ(versions(), refuses ? std::pair(FRig->Device.K8SentFirmwareVersion, kSimK8FirmwareVersion)
                                      : std::pair(0u, FRig->Device.K8SentFirmwareVersion));
    }
}

// An FX model holds firmware and software sent to it pending (the versions
// it records, in its version block at 0x0FD0: pending firmware at 4, bank 1
// at 18, running firmware at 24 and software at 32); an activation it takes
// makes them run and leaves nothing pending, one it refuses leaves both as
// they were. A logger whose own check fails a file refuses its end block
// and keeps what it held.
TEST_F(SimulatedLogger, AnFXRunsItsPendingProgramsOnlyAfterAnActivationItTook)
{
    struct TCase {
        const char* Name;
        bool Refuses;
        bool Discards;
    };
    const TCase cases[] = {{"taken", false, false}, {"refused", true, false}, {"file discarded", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(12);
        FRig->Device.ActivationOfflineMs = 0;
        FRig->Device.RefusesActivation = c.Refuses;
        FRig->Device.DiscardsUploads = c.Discards;
        FRig->Device.SentFirmwareVersion = 220;
        FRig->Device.SentSoftwareVersion = 210;
        QByteArray running(48, '\0');
        qToLittleEndian<quint16>(210, running.data() + 24);
        qToLittleEndian<quint16>(200, running.data() + 32);
        FRig->Device.SetVersionBlock(running);
        QTemporaryDir dir;
        const QString firmware = dir.filePath(QStringLiteral("fx.bin"));
        const QString bank = dir.filePath(QStringLiteral("bank1.bin"));
        ASSERT_TRUE(WriteAll(firmware, QByteArray(400, 'F')));
        ASSERT_TRUE(WriteAll(bank, QByteArray(300, 'S')));
        const TResultCode want = c.Discards ? TResultCode::NoReply : TResultCode::Done;
        EXPECT_EQ(FProtocol->SendFirmware(5, firmware, 12), want);
        EXPECT_EQ(FProtocol->SendSoftwareBank(1, 5, bank), want);
        // Pending firmware, pending bank 1, running firmware, running software.
        const auto versions = [&] {
            quint8 block[48] = {};
            EXPECT_EQ(FProtocol->ReadMemory(block, 0x0FD0, false, 5, 48), TResultCode::Done);
            return std::array<quint16, 4>{qFromLittleEndian<quint16>(block + 4), qFromLittleEndian<quint16>(block + 18),
                                          qFromLittleEndian<quint16>(block + 24), qFromLittleEndian<quint16>(block + 32)};
        };
        using TVersions = std::array<quint16, 4>;
        const TVersions held = c.Discards ? TVersions{0, 0, 210, 200} : TVersions{220, 210, 210, 200};
        EXPECT_EQ(versions(), held);
        const quint16 activate = 0xA55A;
        ASSERT_EQ(FProtocol->WriteRegistersNoReply(&activate, 0, false, 5, 1), TResultCode::Done);
        ASSERT_EQ(WaitUntil(FClock, 2000, 10, [&] { return FRig->Device.Activations == 1; }), TWaitResult::Done);
        const TVersions after = c.Discards ? TVersions{0, 0, 210, 200}
                              : c.Refuses  ? TVersions{220, 210, 210, 200}
                                           : TVersions{0, 0, 220, 210};
        EXPECT_EQ(versions(), after);
    }
}

} // namespace

} // namespace t_sim_logger_test
