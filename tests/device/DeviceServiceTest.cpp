// Comms address, security string and the register service operations,
// against the simulated logger.
#include "DeviceRig.h"
#include "TSimLogger.h"

#include <QDir>

#include <gtest/gtest.h>

#include "PmWire.h"

#include <functional>
#include <vector>

namespace device_service_test {

namespace {

using TSpace = TSimWrite::TSpace;

QByteArray Words(std::initializer_list<quint16> words)
{
    QByteArray b;
    for (const quint16 w : words) {
        b += char(w & 0xFF);
        b += char(w >> 8);
    }
    return b;
}

// Waits until the simulated logger has taken count writes (a write without
// reply returns before it arrives).
bool WaitForWrites(TDeviceRig& rig, std::size_t count)
{
    return WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Writes.size() >= count; })
        == TWaitResult::Done;
}

TEST(UpdateCommsAddress, TheDeviceAndTheProfileMoveTogether)
{
    struct TCase {
        const char* Name;
        qint16 Address;
        bool Silent;
        TResultCode Result;
        bool ReplyLost = false; // the logger takes the address, its acknowledgement is lost
        const char* LoggerSerial = "SIM0001"; // the number the logger holds; the profile holds "SIM0001"
    };
    const TCase cases[] = {
        {"new address", 12, false, TResultCode::Done},
        {"the address it has: written all the same", TDeviceRig::kAddress, false, TResultCode::Done},
        {"no reply", 12, true, TResultCode::NoReply},
        {"taken, acknowledgement lost: found at the new address", 12, false, TResultCode::Done, true},
        {"taken, acknowledgement lost: found at the new address under its number in other letters' case", 12,
         false, TResultCode::Done, true, "sim0001"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(13));
        rig.Profile.SerialNo = QStringLiteral("SIM0001");
        ASSERT_TRUE(rig.Profile.SaveProfile());
        rig.Sim.Device.LoadMemory(1046, QByteArray(c.LoggerSerial)); // the serial number's field
        rig.Sim.Logger.Faults.Silent = c.Silent;
        if (c.ReplyLost)
            rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, rig.Sim.Logger.Counters.Requests, 1);

        EXPECT_EQ(rig.Comms.UpdateCommsAddress(c.Address), c.Result);
        EXPECT_EQ(rig.Sim.Logger.Counters.RepliesLost, c.ReplyLost ? 1 : 0);
        const bool done = c.Result == TResultCode::Done;
        const int expected = done ? c.Address : TDeviceRig::kAddress;
        EXPECT_EQ(rig.Notifies, done ? 0 : 1);
        // Memory 1070-1071 (calibration block bytes 46-47), low byte first.
        EXPECT_EQ(rig.Sim.Device.Memory(1070, 2), Words({quint16(expected)}));
        EXPECT_EQ(rig.Sim.Device.Address, expected);
        EXPECT_EQ(rig.Profile.CommsAddr, expected);
        EXPECT_EQ(rig.Profile.CalibrationBlock.mid(46, 2), done ? Words({quint16(expected)}) : QByteArray(2, '\0'));
        TLoggerProfile reloaded;
        reloaded.SetBaseFolder(rig.Profile.BaseFolder());
        reloaded.Name = rig.Profile.Name;
        ASSERT_TRUE(reloaded.LoadProfile());
        EXPECT_EQ(reloaded.CommsAddr, expected) << "the profile file follows the device";
        EXPECT_EQ(reloaded.SerialNo, QStringLiteral("SIM0001")) << "the profile keeps the spelling it holds";
        if (done) {
            QDateTime clock;
            EXPECT_EQ(rig.Comms.ReadClock(clock), TResultCode::Done) << "later requests reach the new address";
        }
    }
}

TEST(UpdateSecurityString, WritesTheTwelveByteFieldOrRefuses)
{
    struct TCase {
        const char* Name;
        QString Text;
        TResultCode Result;
        QByteArray Field; // memory 1236-1247 afterwards
    };
    const QByteArray untouched(12, '\x55');
    const TCase cases[] = {
        {"empty", QString(), TResultCode::Done, QByteArray(12, '\0')},
        {"ten characters", QStringLiteral("0123456789"), TResultCode::Done, QByteArray("0123456789\0\0", 12)},
        {"eleven characters", QStringLiteral("ABCDEFGHIJK"), TResultCode::Done, QByteArray("ABCDEFGHIJK\0", 12)},
        {"Windows-1252 letter", QStringLiteral("caf\u00E9"), TResultCode::Done, QByteArray("caf\xE9\0\0\0\0\0\0\0\0", 12)},
        {"twelve characters: refused, not cut", QStringLiteral("ABCDEFGHIJKL"), TResultCode::BadArgument, untouched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(12, TSimTransport::TcpClient);
        rig.Sim.Device.LoadMemory(1236, untouched);
        ASSERT_TRUE(rig.ConnectAs(12));
        const QByteArray calibrationBefore = rig.Profile.CalibrationBlock;

        EXPECT_EQ(rig.Comms.UpdateSecurityString(c.Text), c.Result);
        EXPECT_EQ(rig.Sim.Device.Memory(1236, 12), c.Field);
        if (c.Result == TResultCode::Done) {
            EXPECT_EQ(rig.Profile.CalibrationBlock.mid(212, 12), c.Field);
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        } else {
            EXPECT_TRUE(rig.Sim.Device.Writes.empty());
            EXPECT_EQ(rig.Profile.CalibrationBlock, calibrationBefore);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().front().contains(QStringLiteral("11")));
        }
        EXPECT_EQ(rig.Notifies, 0);
    }
}

TEST(UpdateSecurityString, AFailedWriteKeepsTheProfileCopy)
{
    TDeviceRig rig(12, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(12));
    rig.Profile.CalibrationBlock.replace(212, 4, "OLD!");
    const QByteArray before = rig.Profile.CalibrationBlock;
    rig.Sim.Logger.Faults.Silent = true;
    EXPECT_EQ(rig.Comms.UpdateSecurityString(QStringLiteral("NEW")), TResultCode::NoReply);
    EXPECT_EQ(rig.Profile.CalibrationBlock, before);
    EXPECT_EQ(rig.Notifies, 1);
}

// Each operation's writes as the device receives them: register (or memory
// address), words, acknowledged or not.
TEST(RegisterServices, WriteWhatAndWhereTheOperationsSay)
{
    QByteArray consoleBlock(128, '\0');
    consoleBlock[0] = 2;
    consoleBlock.replace(1, 3, "0M!");
    QByteArray emptyConsole(128, '\0');
    emptyConsole[0] = 1;
    const QString longest(127, QLatin1Char('x'));
    QByteArray longestBlock(1, '\x03');
    longestBlock += QByteArray(127, 'x');
    const QByteArray payload(255, '\x42');
    const QByteArray header = QByteArray::fromHex("78563412" "3412"); // time 0x12345678, code 0x1234

    struct TCase {
        const char* Name;
        std::function<TResultCode(TLoggerCommunication&)> Run;
        std::vector<TSimWrite> Writes;
    };
    const TCase cases[] = {
        {"manual sample: 9990 := 1 then 0", [](auto& c) { return c.TriggerManualSample(); },
         {{TSpace::Registers, 9990, Words({1}), true}, {TSpace::Registers, 9990, Words({0}), true}}},
        {"software check: 89 := 1 without reply", [](auto& c) { return c.SendCheckSWV(); },
         {{TSpace::Registers, 89, Words({1}), false}}},
        {"clear logs: 111 := 0", [](auto& c) { return c.ClearLogs(); }, {{TSpace::Registers, 111, Words({0}), true}}},
        {"SDI-12 scan start: 216 := 0", [](auto& c) { return c.StartSdi12Scan(); },
         {{TSpace::Registers, 216, Words({0}), true}}},
        {"SDI-12 scan stop: 222 := 0", [](auto& c) { return c.StopSdi12Scan(); },
         {{TSpace::Registers, 222, Words({0}), true}}},
        {"message type on: 209", [](auto& c) { return c.SetMessageTypeMask(5, true); },
         {{TSpace::Registers, 209, Words({5}), false}}},
        {"message type off: 210", [](auto& c) { return c.SetMessageTypeMask(5, false); },
         {{TSpace::Registers, 210, Words({5}), false}}},
        {"message level on: 211", [](auto& c) { return c.SetMessageLevelMask(2, true); },
         {{TSpace::Registers, 211, Words({2}), false}}},
        {"message level off: 212", [](auto& c) { return c.SetMessageLevelMask(2, false); },
         {{TSpace::Registers, 212, Words({2}), false}}},
        {"command mode enter: 214", [](auto& c) { return c.SetCommandMode(3, true); },
         {{TSpace::Registers, 214, Words({3}), false}}},
        {"command mode leave: 215", [](auto& c) { return c.SetCommandMode(7, false); },
         {{TSpace::Registers, 215, Words({7}), false}}},
        {"console command: 64 registers from 218", [](auto& c) { return c.SendSdi12Command(2, QStringLiteral("0M!")); },
         {{TSpace::Registers, 218, consoleBlock, true}}},
        {"console command, empty text", [](auto& c) { return c.SendSdi12Command(1, QString()); },
         {{TSpace::Registers, 218, emptyConsole, true}}},
        {"console command of 127 characters fills the block",
         [&](auto& c) { return c.SendSdi12Command(3, longest); }, {{TSpace::Registers, 218, longestBlock, true}}},
        {"service log, no payload: one 7-byte piece",
         [&](auto& c) { return c.WriteServiceLogEntry(0x12345678, 0x1234, 0, payload); },
         {{TSpace::Memory, 0x8888, header + QByteArray(1, '\0'), true}}},
        {"service log, 254 bytes: one piece",
         [&](auto& c) { return c.WriteServiceLogEntry(0x12345678, 0x1234, 254, payload); },
         {{TSpace::Memory, 0x8888, header + QByteArray(1, '\xFE') + payload.left(254), true}}},
        {"service log, 255 bytes: a full piece and one of 1",
         [&](auto& c) { return c.WriteServiceLogEntry(0x12345678, 0x1234, 255, payload); },
         {{TSpace::Memory, 0x8888, header + QByteArray(1, '\xFF') + payload.left(254), true},
          {TSpace::Memory, 0x8888, header + QByteArray(1, '\x01') + payload.left(1), true}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        EXPECT_EQ(c.Run(rig.Comms), TResultCode::Done);
        ASSERT_TRUE(WaitForWrites(rig, c.Writes.size()));
        EXPECT_EQ(rig.Sim.Device.Writes, c.Writes);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

TEST(RegisterServices, OverlongConsoleCommandIsRefusedUnsent)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    EXPECT_EQ(rig.Comms.SendSdi12Command(1, QString(128, QLatin1Char('x'))), TResultCode::BadArgument);
    WaitFor(rig.Clock, 50, 10);
    EXPECT_TRUE(rig.Sim.Device.Writes.empty());
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().front().contains(QStringLiteral("127")));
}

// The reads hand over the registers the operations name, and change nothing on failure.
TEST(RegisterServices, ReadsTakeTheirRegisters)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    TSimDevice& d = rig.Sim.Device;
    for (int r = 170; r <= 179; ++r)
        d.SetRegister(quint16(r), quint16(1000 + r));
    for (int r = 204; r <= 208; ++r)
        d.SetRegister(quint16(r), quint16(2000 + r));
    d.SetRegister(213, 31);
    d.SetRegister(214, 32);
    d.SetRegister(217, 41);
    d.SetRegister(218, 42);

    quint16 dedicated[10] = {};
    ASSERT_EQ(rig.Comms.ReadRawDedicatedInputs(dedicated), TResultCode::Done);
    EXPECT_EQ(dedicated[0], 1170);
    EXPECT_EQ(dedicated[9], 1179);
    quint16 analog[5] = {};
    ASSERT_EQ(rig.Comms.ReadRawAnalogInputs(analog), TResultCode::Done);
    EXPECT_EQ(analog[0], 2204);
    EXPECT_EQ(analog[4], 2208);
    quint16 a = 0;
    quint16 b = 0;
    ASSERT_EQ(rig.Comms.ReadDiagnosticsMode(a, b), TResultCode::Done);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(quint16(31), quint16(32)));
    ASSERT_EQ(rig.Comms.ReadSdi12ScanProgress(a, b), TResultCode::Done);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(quint16(41), quint16(42)));

    rig.Sim.Logger.Faults.Silent = true;
    a = 7;
    b = 8;
    EXPECT_EQ(rig.Comms.ReadSdi12ScanProgress(a, b), TResultCode::NoReply);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(quint16(7), quint16(8)));
    EXPECT_EQ(rig.Notifies, 1);
}

TEST(RegisterServices, ServiceLogEntriesReadBack)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    ASSERT_EQ(rig.Comms.WriteServiceLogEntry(1, 2, 3, "abc"), TResultCode::Done);
    ASSERT_EQ(rig.Comms.WriteServiceLogEntry(4, 5, 0, QByteArray()), TResultCode::Done);
    quint8 buffer[20] = {};
    ASSERT_EQ(rig.Comms.ReadServiceLogChunk(buffer, 0, 20), TResultCode::Done);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 20),
              QByteArray::fromHex("01000000" "0200" "03" "616263" "04000000" "0500" "00" "000000"));
}

TEST(RegisterServices, ManualSampleStopsAfterAFailedFirstWrite)
{
    struct TCase {
        const char* Name;
        bool Abort;
        TResultCode Result;
        int Notifies;
    };
    const TCase cases[] = {
        {"cancelled", true, TResultCode::Cancelled, 0},
        {"no reply", false, TResultCode::NoReply, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(13));
        rig.AbortFlag = c.Abort;
        rig.Sim.Logger.Faults.Silent = !c.Abort;
        EXPECT_EQ(rig.Comms.TriggerManualSample(), c.Result);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        WaitFor(rig.Clock, 50, 10);
        for (const TSimWrite& w : rig.Sim.Device.Writes) {
            EXPECT_NE(w.Bytes, Words({0})) << "register 9990 := 0 must not follow";
        }
    }
}

// A failed read of the service log's size on an open link is told as what
// it was (the logger's refusal, its silence, the user's Abort), never as a
// connection that could not be made.
TEST(RegisterServices, ServiceLogSizeFailureSaysWhatHappened)
{
    struct TCase {
        const char* Name;
        bool Silent;
        bool Refused;
        bool Abort;
        TResultCode Result;
        const char* Told; // empty: nothing told
    };
    const TCase cases[] = {
        {"answered", false, false, false, TResultCode::Done, ""},
        {"no reply", true, false, false, TResultCode::NoReply,
         "Reading the service log failed: the device is not responding. Please check the connection."},
        {"refused", false, true, false, TResultCode::NoReply,
         "Reading the service log failed: the logger refused the request (NAK 4)."},
        {"cancelled", false, false, true, TResultCode::Cancelled, "Reading the service log was cancelled."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        rig.Sim.Logger.Faults.Silent = c.Silent;
        if (c.Refused)
            rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
        rig.AbortFlag = c.Abort;
        quint16 size[2] = {};
        EXPECT_EQ(rig.Comms.ReadServiceLogSize(size), c.Result);
        const QString told = QString::fromLatin1(c.Told);
        ASSERT_EQ(rig.Prompter.Messages().size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            EXPECT_EQ(rig.Prompter.Messages().front().toStdString(), told.toStdString());
        }
    }
}

} // namespace

} // namespace device_service_test
