#include "Clock.h"
#include "LinkFactory.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimRig.h"
#include "TestSupport.h"

#include <QTemporaryDir>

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

} // namespace

} // namespace t_sim_logger_test
