/*
 * Runs the logger protocol against a simulated logger on a manual clock, and checks both what the
 * caller gets back and what the device then holds. A table of requests, with a good call, a device
 * check and a bad call per row, feeds five tests that are repeated over four transports. Faults,
 * reply matching, progress and bulk transfers are tested over a TCP client alone. Within one test
 * the rows share the rig, so device contents and counters carry over from row to row; that is why
 * the tests compare counters with a value taken before the call. A last test builds its own chain,
 * with a peer that sends misleading replies ahead of the real one.
 */
#include "Clock.h"
#include "LinkFactory.h"
#include "PmWire.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimRig.h"
#include "TSimTcpServer.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace t_pm_pelmora_protocol_test {

namespace {
// Must differ from 1: a K8 answers a clear from address 1, and
// ClearOfAK8IsAcknowledgedFromAddressOne has to tell that answer from one sent by this address.
constexpr int kAddress = 7;

// Makes contents that can be rebuilt from size and seed, so a check needs no stored copy. Seed 1
// gives 1, 32, 63 and so on. As 31 is odd, the values pass through all 256 bytes before they
// repeat, and another seed gives another value at every position as long as the seeds differ
// within a byte.
QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return b;
}

// One simulated logger reached over one transport, with the link and the
// protocol of the program on top, all on a manual clock.
class ProtocolOverTransport : public ::testing::TestWithParam<TSimTransport> {
protected:
    // The rig starts first because its result tells MakeLink how to reach it, and the protocol
    // comes last because it is built on the connected link.
    void SetUp() override
    {
        FLink = MakeLink(FRig.Start(GetParam()), FClock);
        ASSERT_TRUE(FLink);
        QString error;
        ASSERT_TRUE(FRig.Connect(*FLink, &error)) << error.toStdString();
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
        // Two retries mean three sends of an unanswered frame. The expected counts of 3 in the
        // tests below rest on this number.
        FProtocol->SetRetries(2);
        // This is time on the manual clock. Tests that sit out the time-out set a shorter one
        // themselves.
        FProtocol->SetReplyTimeoutMs(3000);
        // FAbort is looked up at the moment of the check, so a test can set or clear it between
        // requests without touching the protocol. While it is empty, nothing is aborted.
        FProtocol->AbortCheck = [this] { return FAbort && FAbort(); };
        ASSERT_TRUE(FDir.isValid());
    }
    // Runs even when SetUp stopped at a failed assertion, so FLink may still be null here. The
    // protocol goes first because it was built on the link.
    void TearDown() override
    {
        FProtocol.reset();
        if (FLink)
            FLink->Close();
    }
    // Puts content into the test's temporary directory and returns the full path. The bare name
    // matters as well: it comes back in the progress texts, such as "Sending Firmware f.bin (Block
    // 1 of 3)".
    QString File(const char* name, const QByteArray& content)
    {
        const QString path = FDir.filePath(QString::fromLatin1(name));
        WriteAll(path, content);
        return path;
    }

    // Declared before the rig and the link, which are both given this clock. Members are destroyed
    // in reverse order, so the clock outlives them.
    TManualClock FClock;
    // The 13 is the logger type that the ReadDeviceType row expects to read back.
    TSimRig FRig{FClock, 13, kAddress};
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
    // Returns true to abort the request that is waiting. OwnCancelStopsTheWaitingRequestOnce uses
    // it as a hook instead: it acts inside the wait and returns false.
    std::function<bool()> FAbort;
    // Set once OwnCancelStopsTheWaitingRequestOnce has cancelled, so that its next request is left
    // alone.
    bool FCancelled = false;
    QTemporaryDir FDir;
};

// One request of the protocol as a table row: the call with good arguments
// (busyHeld is the caller's flag), what it must have done to the device, and
// a call with out-of-range arguments (none where the request has no limit).
struct RequestCase {
    // Goes into the failure trace, which is how a failing row is found.
    const char* Name;
    // Null in rows that test a refusal and nothing else; the tests that make good calls skip
    // those. It has to work several times on the same device, since one test runs it with the
    // protocol free and again with it held.
    std::function<TResultCode(ProtocolOverTransport&, TPmPelmoraProtocol&, bool busyHeld)> Call;
    // Runs after a successful call, with the counters as they stood before it. Read requests leave
    // it empty and compare inside Call, where their buffers still exist.
    std::function<void(TSimRig&, const TSimCounters& before)> Check;
    // Must return BadArgument before a single byte goes out.
    std::function<TResultCode(ProtocolOverTransport&, TPmPelmoraProtocol&)> Bad;
    // False for a request that returns without an answer. It can't end in NoReply or Cancelled on
    // a silent logger, so those two tests skip it, and the device check has to wait for its frame
    // to arrive.
    bool WaitsForReply = true;
};

// The rows get a reference to the base fixture and cast it down to this class to reach the rig and
// the file helper. The cast holds because the tests that run the rows are instances of this class.
class Requests : public ProtocolOverTransport {
public:
    static std::vector<RequestCase> Cases();
    // Friend access for the rows.
    QString FileFor(const char* name, const QByteArray& content) { return File(name, content); }
    TSimRig& Rig() { return FRig; }
};

// Builds a new table on each call. A row gives its name, the good call, the device check, the bad
// call and the reply flag, with nullptr or {} for a part it lacks. Device state needed by a row is
// set inside its Call, so that a repeat starts from the same state: StartProgram, for instance,
// first marks the programs as stopped.
std::vector<RequestCase> Requests::Cases()
{
    using P = TPmPelmoraProtocol;
    using T = ProtocolOverTransport;
    return {
        {"ReadRegisters 240 words",
         [](T& t, P& p, bool h) {
             auto& r = static_cast<Requests&>(t).Rig();
             // 480 bytes fill 240 registers of two bytes, 3000 to 3239, so the last word read must
             // equal register 3239.
             r.Device.LoadRegisterImage(3000, Pattern(480, 1));
             quint16 w[240] = {};
             const TResultCode res = p.ReadRegisters(w, 3000, h, kAddress, 240);
             // The same call is also used on a silent or busy protocol, where the buffer stays
             // unfilled, so contents are compared on Done alone. The other read rows do likewise.
             if (res == TResultCode::Done) {
                 // Little-endian: register 3000 = bytes 0 (low) and 1 (high).
                 EXPECT_EQ(w[0], quint16(quint8(Pattern(2, 1)[0]) | (quint8(Pattern(2, 1)[1]) << 8)));
                 EXPECT_EQ(w[239], r.Device.Register(3239));
             }
             return res;
         },
         {},
         [](T&, P& p) {
             // One word more than the 240 that the row above reads with success.
             quint16 w[241];
             return p.ReadRegisters(w, 3000, false, kAddress, 241);
         }},
        {"ReadRegisters count 0 refused", nullptr, {},
         [](T&, P& p) {
             // A read of no registers is refused, whereas WriteRegisters with count 0 is a valid
             // request.
             quint16 w[1];
             return p.ReadRegisters(w, 3000, false, kAddress, 0);
         }},
        {"WriteRegisters 3 words",
         [](T&, P& p, bool h) {
             const quint16 w[] = {0x1234, 0xABCD, 7};
             return p.WriteRegisters(w, 58, h, kAddress, 3);
         },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_EQ(r.Device.Register(58), 0x1234);
             EXPECT_EQ(r.Device.Register(59), 0xABCD);
             // The register image is low byte first: 0x1234 is stored as 34 12, 0xABCD as CD AB
             // and 7 as 07 00.
             EXPECT_EQ(r.Device.RegisterImage(58, 3), QByteArray::fromHex("3412CDAB0700"));
         },
         [](T&, P& p) {
             quint16 w[241] = {};
             return p.WriteRegisters(w, 58, false, kAddress, 241);
         }},
        {"WriteRegisters count 0 sends the header alone",
         [](T&, P& p, bool h) { return p.WriteRegisters(nullptr, 58, h, kAddress, 0); },
         [](TSimRig& r, const TSimCounters&) {
             // Stops here on an empty log, because back() on an empty container is undefined. The
             // newest entry is the request just made, and an empty body shows that no data words
             // went with it.
             ASSERT_FALSE(r.Logger.RequestLog.empty());
             EXPECT_TRUE(r.Logger.RequestLog.back().Body.isEmpty());
             EXPECT_EQ(r.Logger.RequestLog.back().DestIntDB, 58);
         },
         [](T&, P& p) { return p.WriteRegisters(nullptr, 58, false, kAddress, -1); }},
        {"WriteRegistersNoReply",
         [](T&, P& p, bool h) {
             const quint16 w[] = {63};
             return p.WriteRegistersNoReply(w, 63, h, kAddress, 1);
         },
         [](TSimRig& r, const TSimCounters& before) {
             // Not answered, so the write may land after the call returned.
             ASSERT_FALSE(r.Logger.RequestLog.empty());
             // The test has already waited for the frame to arrive, so the newest log entry is
             // this write.
             EXPECT_EQ(r.Logger.RequestLog.back().Class, PmWire::kClassNoReplyWrite);
             EXPECT_EQ(r.Device.Register(63), 63);
             // The counter must stand where it stood before the call: the logger took the write
             // and sent nothing back.
             EXPECT_EQ(r.Logger.Counters.Replies, before.Replies);
         },
         [](T&, P& p) {
             const quint16 w[] = {1};
             // Count 0 is refused here, although WriteRegisters accepts it and sends the header
             // alone.
             return p.WriteRegistersNoReply(w, 63, false, kAddress, 0);
         },
         false},
        {"WriteMemory",
         [](T&, P& p, bool h) {
             // 503 bytes is the longest body accepted; the next row but this one shows 504 being
             // refused.
             const QByteArray b = Pattern(503, 4);
             return p.WriteMemory(reinterpret_cast<const quint8*>(b.constData()), 0x7000, h, kAddress, 503);
         },
         [](TSimRig& r, const TSimCounters&) { EXPECT_EQ(r.Device.Memory(0x7000, 503), Pattern(503, 4)); },
         [](T&, P& p) {
             const quint8 b[1] = {0};
             return p.WriteMemory(b, 0x7000, false, kAddress, 0);
         }},
        {"WriteMemory over the body limit refused", nullptr, {},
         [](T&, P& p) {
             const QByteArray b(504, 'x');
             return p.WriteMemory(reinterpret_cast<const quint8*>(b.constData()), 0x7000, false, kAddress, 504);
         }},
        {"ReadMemory",
         [](T& t, P& p, bool h) {
             static_cast<Requests&>(t).Rig().Device.LoadMemory(0x7FA0, Pattern(64, 9));
             quint8 b[64] = {};
             const TResultCode res = p.ReadMemory(b, 0x7FA0, h, kAddress, 64);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), 64), Pattern(64, 9));
             }
             return res;
         },
         {},
         [](T&, P& p) {
             quint8 b[481];
             return p.ReadMemory(b, 0, false, kAddress, 481);
         }},
        {"ReadRegisterDatabase",
         [](T& t, P& p, bool h) {
             // Offset and size count bytes, not registers: from a database of 1000 bytes the call
             // takes 480 starting at byte 500, which ends at byte 979.
             static_cast<Requests&>(t).Rig().Device.Databases[0x8888] = Pattern(1000, 3);
             quint8 b[480] = {};
             const TResultCode res = p.ReadRegisterDatabase(b, 500, h, 480, kAddress, 0x8888);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), 480), Pattern(1000, 3).mid(500, 480));
             }
             return res;
         },
         {},
         [](T&, P& p) {
             // 479 is below the 480 that the good call reads, but odd, and a register has two
             // bytes.
             quint8 b[480];
             return p.ReadRegisterDatabase(b, 0, false, 479, kAddress, 0x8888);
         }},
        {"ReadRegisterDatabase over 480 refused", nullptr, {},
         [](T&, P& p) {
             // Even, but above the limit, so this row tests the upper bound apart from the odd
             // size in the row above.
             quint8 b[482];
             return p.ReadRegisterDatabase(b, 0, false, 482, kAddress, 208);
         }},
        {"ReadCalibrationBlock",
         [](T&, P& p, bool h) {
             quint8 b[256] = {};
             const TResultCode res = p.ReadCalibrationBlock(kAddress, b, h);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b) + 22, 7), QByteArray("SIM0001"));
                 EXPECT_EQ(b[46], kAddress);
             }
             return res;
         },
         {}, {}},
        {"SetClock",
         [](T&, P& p, bool h) {
             // The time lies two seconds before midnight, so a shift by an hour in either
             // direction would show in the hour, and a shift forward in the date as well.
             return p.SetClock(kAddress, h, QDateTime(QDate(2027, 2, 28), QTime(23, 59, 58), Qt::UTC));
         },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_EQ(r.Device.DeviceTime().date(), QDate(2027, 2, 28));
             EXPECT_EQ(r.Device.DeviceTime().time().hour(), 23);
         },
         [](T&, P& p) { return p.SetClock(kAddress, false, QDateTime()); }},
        {"ReadClock",
         [](T& t, P& p, bool h) {
             static_cast<Requests&>(t).Rig().Device.SetDeviceTime(
                 QDateTime(QDate(2025, 12, 31), QTime(8, 30, 15), Qt::UTC));
             QDateTime time;
             const TResultCode res = p.ReadClock(kAddress, h, time);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(time.date(), QDate(2025, 12, 31));
                 EXPECT_EQ(time.time().hour(), 8);
                 // Seconds are not compared. Starting from 8:30:15, a few seconds passing on the
                 // device would leave the minute unchanged.
                 EXPECT_EQ(time.time().minute(), 30);
             }
             return res;
         },
         {}, {}},
        {"ReadDeviceType",
         [](T&, P& p, bool h) {
             // Starts at a value other than 13, so a call that reports Done without filling it in
             // is noticed.
             int type = -1;
             const TResultCode res = p.ReadDeviceType(type, kAddress, h);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(type, 13);
             }
             return res;
         },
         {}, {}},
        {"StopProgram",
         [](T&, P& p, bool h) { return p.StopProgram(kAddress, h); },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_FALSE(r.Device.ProgramsRunning);
             EXPECT_EQ(r.Device.BankStatusWord(), 0x0001); // loaded, idle
         },
         {}},
        {"StartProgram",
         [](T& t, P& p, bool h) {
             // The StopProgram row or an earlier round may have left either state, so the flag is
             // cleared to make the start visible.
             static_cast<Requests&>(t).Rig().Device.ProgramsRunning = false;
             return p.StartProgram(kAddress, h);
         },
         [](TSimRig& r, const TSimCounters&) { EXPECT_TRUE(r.Device.ProgramsRunning); },
         {}},
        {"ClearDevice",
         [](T& t, P& p, bool h) {
             // Gives the clear something to remove; with an empty store the check would pass even
             // if nothing happened.
             static_cast<Requests&>(t).Rig().Device.Records.resize(5);
             return p.ClearDevice(kAddress, h, false);
         },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_TRUE(r.Device.Records.empty());
             // At least one rather than exactly one, because the row runs twice on the same device
             // and the count is not reset in between.
             EXPECT_GE(r.Device.ClearCount, 1);
         },
         {}},
        {"DeleteSoftwareBank",
         [](T& t, P& p, bool h) {
             // Banks are numbered from 1 and the array from 0: deleting bank 2 must clear element
             // 1 and leave element 2 loaded. Bank 4 is out of range.
             static_cast<Requests&>(t).Rig().Device.BankLoaded = {true, true, true};
             return p.DeleteSoftwareBank(2, kAddress, h);
         },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_FALSE(r.Device.BankLoaded[1]);
             EXPECT_TRUE(r.Device.BankLoaded[2]);
         },
         [](T&, P& p) { return p.DeleteSoftwareBank(4, kAddress, false); }},
        {"SendFirmware",
         [](T& t, P& p, bool h) {
             auto& r = static_cast<Requests&>(t);
             // SendFirmware has no busy flag and takes the protocol for itself. With the caller's
             // hold still in place it would wait for a release that can't come and end in NoReply.
             if (h)
                 p.Release(); // takes the protocol itself
             const TResultCode res = p.SendFirmware(kAddress, r.FileFor("fw.bin", Pattern(700, 5)), 13);
             // Takes the hold back, because the test expects the protocol to be busy after the
             // call and then releases it.
             if (h)
                 (void)p.Hold();
             return res;
         },
         [](TSimRig& r, const TSimCounters&) {
             EXPECT_EQ(r.Device.Firmware, Pattern(700, 5));
             EXPECT_EQ(r.Device.FirmwareLoggerType, 13);
         },
         [](T& t, P& p) {
             // A path where no file exists counts as a bad argument, not as a failed transfer.
             return p.SendFirmware(kAddress, static_cast<Requests&>(t).FileFor("none", {}) + ".missing", 13);
         }},
        {"SendSoftwareBank",
         [](T& t, P& p, bool h) {
             auto& r = static_cast<Requests&>(t);
             // Same exchange of the hold as in the SendFirmware row, for the same reason.
             if (h)
                 p.Release();
             const TResultCode res = p.SendSoftwareBank(3, kAddress, r.FileFor("bank.bin", Pattern(512, 6)));
             if (h)
                 (void)p.Hold();
             return res;
         },
         [](TSimRig& r, const TSimCounters&) {
             // Bank 3 lands in element 2, as banks count from 1. Bank 0 in the bad call is
             // therefore below the range.
             EXPECT_EQ(r.Device.Banks[2], Pattern(512, 6));
             EXPECT_TRUE(r.Device.BankLoaded[2]);
         },
         [](T& t, P& p) {
             return p.SendSoftwareBank(0, kAddress, static_cast<Requests&>(t).FileFor("b0.bin", "x"));
         }},
        {"SendAudioFile",
         [](T& t, P& p, bool h) {
             auto& r = static_cast<Requests&>(t);
             return p.SendAudioFile(2, 5, h, r.FileFor("a.wav", Pattern(600, 7)), kAddress);
         },
         [](TSimRig& r, const TSimCounters&) { EXPECT_EQ((r.Device.AudioFiles[{2, 5}]), Pattern(600, 7)); },
         [](T& t, P& p) {
             // The partition travels in a single byte, as the audio block test shows, so 256 does
             // not fit.
             return p.SendAudioFile(256, 0, false, static_cast<Requests&>(t).FileFor("a2.wav", "x"), kAddress);
         }},
        {"ReadDataPointers",
         [](T& t, P& p, bool h) {
             auto& d = static_cast<Requests&>(t).Rig().Device;
             // Both pointers lie above 65535 so that a value cut to 16 bits would show: 70000
             // would come back as 4464 and 65537 as 1.
             d.Records.resize(70000);
             d.StartPointer = 65537;
             quint32 sod = 0, eod = 0;
             const TResultCode res = p.ReadDataPointers(kAddress, h, sod, eod);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(sod, 65537u);
                 EXPECT_EQ(eod, 70000u);
             }
             return res;
         },
         {}, {}},
        {"ReadRecords",
         [](T& t, P& p, bool h) {
             auto& d = static_cast<Requests&>(t).Rig().Device;
             d.Records.clear();
             // Gives the records differing times and values, so a result shifted by one record
             // would not compare equal.
             for (int i = 0; i < 60; ++i)
                 d.Records.push_back({static_cast<qint16>(i % 3 - 1), quint32(1000 + i), i * 0.5f});
             std::vector<TLoggedRecord> got;
             quint32 next = 0;
             const TResultCode res = p.ReadRecords(kAddress, h, 5, 60, 50, got, next);
             if (res == TResultCode::Done) {
                 // The range 5 to 60 holds 55 records but the call allows 50, so it returns
                 // records 5 to 54, and 55 is where the next read has to start.
                 EXPECT_EQ(next, 55u);
                 EXPECT_EQ(got, std::vector<TLoggedRecord>(d.Records.begin() + 5, d.Records.begin() + 55));
             }
             return res;
         },
         {},
         [](T&, P& p) {
             std::vector<TLoggedRecord> got;
             quint32 next = 0;
             // The start, 10, lies behind the end, 5. An equal start and end is another case:
             // UnloadRecords treats that as an empty range and succeeds.
             return p.ReadRecords(kAddress, false, 10, 5, 50, got, next);
         }},
        {"ReadImageList and ReadImage",
         [](T& t, P& p, bool h) {
             auto& d = static_cast<Requests&>(t).Rig().Device;
             d.Images = {{100, Pattern(1000, 8)}, {200, Pattern(480, 9)}};
             int total = 0;
             std::vector<TImageEntry> entries;
             TResultCode res = p.ReadImageList(kAddress, h, 0, total, entries);
             // Leaves at once when the list fails. Going on to ReadImage would send more frames,
             // and the silent and abort tests count exactly those of one request.
             if (res != TResultCode::Done)
                 return res;
             EXPECT_EQ(total, 2);
             EXPECT_EQ(entries, (std::vector<TImageEntry>{{100, 1000}, {200, 480}}));
             QByteArray jpeg;
             res = p.ReadImage(kAddress, h, 0, 1000, jpeg);
             if (res == TResultCode::Done) {
                 EXPECT_EQ(jpeg, Pattern(1000, 8));
             }
             return res;
         },
         {}, {}},
    };
}

// Makes the good call of each row twice, first with the request taking and releasing the protocol
// itself, then with the caller holding it. A request must leave the hold as it found it, which
// IsBusy shows after the call.
TEST_P(Requests, EveryRequestReachesTheDevice)
{
    for (const RequestCase& c : Cases()) {
        if (!c.Call)
            continue;
        SCOPED_TRACE(c.Name);
        for (const bool held : {false, true}) {
            SCOPED_TRACE(held ? "busy held by caller" : "request holds");
            if (held) {
                ASSERT_EQ(FProtocol->Hold(), TResultCode::Done);
            }
            const TSimCounters before = FRig.Logger.Counters;
            EXPECT_EQ(c.Call(*this, *FProtocol, held), TResultCode::Done) << FProtocol->LastError().toStdString();
            if (held) {
                EXPECT_TRUE(FProtocol->IsBusy()); // the caller still holds it
                FProtocol->Release();
            } else {
                EXPECT_FALSE(FProtocol->IsBusy());
            }
            // The call returned without an answer, so its frame may still be on the way. The
            // result of the wait is dropped because a frame that did not come makes the row's
            // Check fail.
            if (!c.WaitsForReply) {
                (void)WaitUntil(FClock, 1000, 10, [&] { return FRig.Logger.Counters.Requests > before.Requests; });
            }
            if (c.Check)
                c.Check(FRig, before);
        }
    }
}

// Compares the bytes counted by the link rather than the logger's request counter, since a frame
// sent by mistake might not have reached the logger yet. A refused call must also leave the
// protocol free.
TEST_P(Requests, OutOfRangeArgumentsGiveBadArgumentWithNothingSent)
{
    for (const RequestCase& c : Cases()) {
        if (!c.Bad)
            continue;
        SCOPED_TRACE(c.Name);
        const qint64 sent = FLink->BytesSent();
        EXPECT_EQ(c.Bad(*this, *FProtocol), TResultCode::BadArgument);
        EXPECT_EQ(FLink->BytesSent(), sent);
        EXPECT_FALSE(FProtocol->IsBusy());
    }
}

// Expects the first send and two retries, each waited out for 500 ms, so at least 1500 ms on the
// clock. A transfer of several blocks must give up at its first frame, or the count would exceed
// 3.
TEST_P(Requests, SilentDeviceGivesNoReplyAfterTheRetries)
{
    FRig.Logger.Faults.Silent = true;
    FProtocol->SetReplyTimeoutMs(500);
    for (const RequestCase& c : Cases()) {
        if (!c.Call || !c.WaitsForReply)
            continue;
        SCOPED_TRACE(c.Name);
        const int before = FRig.Logger.Counters.Requests;
        const qint64 start = FClock.ElapsedMs();
        EXPECT_EQ(c.Call(*this, *FProtocol, false), TResultCode::NoReply);
        EXPECT_GE(FClock.ElapsedMs() - start, 3 * 500);
        // One first try and two retries of the first frame, then it gives up.
        EXPECT_EQ(FRig.Logger.Counters.Requests - before, 3);
        EXPECT_FALSE(FProtocol->IsBusy());
    }
}

// Holds the protocol throughout and makes the calls as if nobody held it. Each one waits for
// kBusyWaitMs, then gives NoReply without sending and without touching the hold that isn't its
// own. The write without reply takes part too, since it also needs the protocol.
TEST_P(Requests, BusyProtocolGivesNoReplyAfterTwoSeconds)
{
    ASSERT_EQ(FProtocol->Hold(), TResultCode::Done);
    for (const RequestCase& c : Cases()) {
        if (!c.Call)
            continue;
        SCOPED_TRACE(c.Name);
        const qint64 start = FClock.ElapsedMs();
        const qint64 sent = FLink->BytesSent();
        EXPECT_EQ(c.Call(*this, *FProtocol, false), TResultCode::NoReply);
        EXPECT_GE(FClock.ElapsedMs() - start, TPmProtocol::kBusyWaitMs);
        EXPECT_EQ(FLink->BytesSent(), sent);
        EXPECT_TRUE(FProtocol->IsBusy());
    }
    FProtocol->Release();
}

// The logger stays silent so that the request is still waiting when the abort comes. Exactly one
// frame may have arrived: a retry after the abort would make it two.
TEST_P(Requests, AbortFlagCancelsAtTheNextWaitStep)
{
    FRig.Logger.Faults.Silent = true;
    for (const RequestCase& c : Cases()) {
        if (!c.Call || !c.WaitsForReply)
            continue;
        SCOPED_TRACE(c.Name);
        const int before = FRig.Logger.Counters.Requests;
        // The user presses Abort once the first frame has reached the logger.
        FAbort = [&] { return FRig.Logger.Counters.Requests > before; };
        EXPECT_EQ(c.Call(*this, *FProtocol, false), TResultCode::Cancelled);
        EXPECT_EQ(FRig.Logger.Counters.Requests - before, 1);
        EXPECT_FALSE(FProtocol->IsBusy());
        // The function refers to this round's "before", so it is removed before that variable goes
        // out of scope.
        FAbort = nullptr;
    }
}

// The transport's name becomes the suffix of the test name, so a failure tells which transport it
// happened on.
INSTANTIATE_TEST_SUITE_P(Transports, Requests,
                         ::testing::Values(TSimTransport::TcpClient, TSimTransport::TcpServer, TSimTransport::Udp,
                                           TSimTransport::Serial),
                         [](const auto& info) { return std::string(TransportName(info.param)); });


// The same stack over TCP, for the behaviour that does not depend on the
// transport: faults of the logger, reply matching, progress and cancel.
class ProtocolFaults : public ProtocolOverTransport {
protected:
    // The smallest exchange these tests need: one request for seven registers and one reply of 14
    // bytes. The values are dropped; callers look at the result code and the counters.
    TResultCode ReadClockRegister(int address = kAddress)
    {
        quint16 w[7] = {};
        return FProtocol->ReadRegisters(w, 61, false, address, 7);
    }
};

// Sets one fault at a time, makes one read, and then proves with a second read without faults that
// nothing left on the line disturbs the next request.
TEST_P(ProtocolFaults, RecoversFromLoggerFaults)
{
    struct Case {
        const char* Name;
        std::function<void(TSimFaults&)> Set;
        TResultCode Expected;
        int Requests; // frames that reached the logger
        commsstatus Status;
    };
    // A count of 3 is the first send and two retries. A refusal counts 1 because it is an answer
    // and ends the request; it returns NoReply just like a time-out, and Status is what tells the
    // two apart.
    const Case cases[] = {
        {"answers only the retry", [](TSimFaults& f) { f.AnswerOnlyRetry = true; }, TResultCode::Done, 2,
         commsstatus::Replied},
        {"first reply garbled", [](TSimFaults& f) { f.GarbleReplies = 1; }, TResultCode::Done, 2, commsstatus::Replied},
        {"every reply garbled", [](TSimFaults& f) { f.GarbleReplies = 100; }, TResultCode::NoReply, 3,
         commsstatus::TimedOut},
        {"replies sent twice", [](TSimFaults& f) { f.DuplicateReplies = true; }, TResultCode::Done, 1,
         commsstatus::Replied},
        {"replies in 3-byte pieces", [](TSimFaults& f) { f.ReplySplit = 3; }, TResultCode::Done, 1,
         commsstatus::Replied},
        {"replies late", [](TSimFaults& f) { f.DelayMs = 20; }, TResultCode::Done, 1, commsstatus::Replied},
        {"refuses the function", [](TSimFaults& f) { f.NakFunction = 2; }, TResultCode::NoReply, 1,
         commsstatus::Refused},
        {"refuses this request", [](TSimFaults& f) { f.NakRequest = 1; }, TResultCode::NoReply, 1,
         commsstatus::Refused},
        {"stops answering after one", [](TSimFaults& f) { f.AnswerLimit = 1; }, TResultCode::NoReply, 3,
         commsstatus::TimedOut},
        // A false marker in the noise does not hide the reply behind it: no retry.
        {"noise like a long frame before the reply", [](TSimFaults& f) { f.NoiseBeforeReplies = 1; },
         TResultCode::Done, 1, commsstatus::Replied},
        {"noise before every reply", [](TSimFaults& f) { f.NoiseBeforeReplies = 100; }, TResultCode::Done, 1,
         commsstatus::Replied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FRig.Logger.Faults = {};
        // The limit allows one answer, so it is used up here, counted from fresh counters. The
        // read under test then comes after it and goes unanswered. The row is picked by its name,
        // so renaming it means changing this line too.
        if (std::string(c.Name) == "stops answering after one") {
            FRig.Logger.Counters = {};
            ASSERT_EQ(ReadClockRegister(), TResultCode::Done);
        }
        c.Set(FRig.Logger.Faults);
        // A request named by number is counted from here on.
        FRig.Logger.Faults.LoseCountFrom = FRig.Logger.Counters.Requests;
        // Late replies must not race the time-out; the others wait it out.
        FProtocol->SetReplyTimeoutMs(FRig.Logger.Faults.DelayMs > 0 ? 60000 : 500);
        const int before = FRig.Logger.Counters.Requests;
        EXPECT_EQ(ReadClockRegister(), c.Expected) << FProtocol->LastError().toStdString();
        EXPECT_EQ(FRig.Logger.Counters.Requests - before, c.Requests);
        EXPECT_EQ(FProtocol->Status(), c.Status);
        if (c.Status == commsstatus::Replied) {
            EXPECT_EQ(FProtocol->LastReceived().Source, kAddress);
            // Seven registers of two bytes each.
            EXPECT_EQ(FProtocol->LastReceived().Length, 14);
        }
        // Whatever was left on the line must not confuse the next request.
        FRig.Logger.Faults = {};
        // Long enough that the closing read can't fail merely because the manual clock moved on.
        FProtocol->SetReplyTimeoutMs(60000);
        EXPECT_EQ(ReadClockRegister(), TResultCode::Done);
    }
}

// The logger's side of the line: garbage holding a false marker, sent
// before the host's requests, must not hide them. Each is answered at its
// first try, judged by the logger's counters and the protocol's retries.
TEST_P(ProtocolFaults, AFalseMarkerBeforeTheRequestsHidesNoneOfThem)
{
    // One sample starts with the false marker, the other has two bytes ahead of it, so the decoder
    // has to find it both at the start and inside the noise.
    const QByteArray garbage[] = {
        QByteArray::fromHex("AA55FFFF"),
        QByteArray::fromHex("0102AA55") + QByteArray(11, '\x3C') + QByteArray::fromHex("FB01"),
    };
    for (const QByteArray& g : garbage) {
        SCOPED_TRACE(g.toHex(' ').toStdString());
        FRig.Logger.Faults = {};
        const TSimCounters before = FRig.Logger.Counters;
        const qint64 retriesBefore = FProtocol->RetriesSent();
        // Written straight to the link, so the protocol neither counts it nor waits for an answer
        // to it.
        ASSERT_TRUE(FLink->Write(g));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ReadClockRegister(), TResultCode::Done) << FProtocol->LastError().toStdString();
        }
        // The marker is known false once the bytes it claims have come; no
        // request that came out ahead of it is taken twice.
        int reads = 3;
        // Further reads supply the bytes that the false marker claims. The bound allows for a
        // frame of the greatest size filled by at least eight bytes per read; if the marker is
        // still not rejected by then, the loop ends and the BadFrames check below fails.
        while (FRig.Logger.Counters.BadFrames == before.BadFrames && reads < 3 + PmWire::kMaxFrame / 8) {
            ASSERT_EQ(ReadClockRegister(), TResultCode::Done) << FProtocol->LastError().toStdString();
            ++reads;
        }
        EXPECT_EQ(FProtocol->RetriesSent() - retriesBefore, 0);
        // Reads and requests must match exactly: fewer would mean a request was lost in the noise,
        // more that one was taken twice.
        EXPECT_EQ(FRig.Logger.Counters.Requests - before.Requests, reads);
        EXPECT_EQ(FRig.Logger.Counters.Retries - before.Retries, 0);
        EXPECT_GE(FRig.Logger.Counters.BadFrames - before.BadFrames, 1);
    }
}

TEST_P(ProtocolFaults, RepliesAreMatchedByAddress)
{
    FProtocol->SetReplyTimeoutMs(500);
    // Another address: the logger ignores it and nobody answers.
    EXPECT_EQ(ReadClockRegister(kAddress + 1), TResultCode::NoReply);
    // The first send and both retries reached the logger and were recognised as meant for another
    // address.
    EXPECT_EQ(FRig.Logger.Counters.OtherAddress, 3);
    // No comms address: the frame is broadcast and the logger answers.
    EXPECT_EQ(ReadClockRegister(-3), TResultCode::Done);
    // A new comms address written to the calibration block applies to later frames.
    const quint8 address[2] = {0x2A, 0x00};
    // The address goes low byte first. The acknowledgement of this write is still awaited from the
    // old address, and the new one holds from the next frame on.
    ASSERT_EQ(FProtocol->WriteMemory(address, 1070, false, kAddress, 2), TResultCode::Done);
    EXPECT_EQ(ReadClockRegister(0x2A), TResultCode::Done);
    EXPECT_EQ(ReadClockRegister(kAddress), TResultCode::NoReply);
}

// Shows what the last argument of ClearDevice does: with it, an acknowledgement from address 1 is
// accepted; without it, a reply must come from the address asked.
TEST_P(ProtocolFaults, ClearOfAK8IsAcknowledgedFromAddressOne)
{
    FRig.Device.LoggerType = 17;
    FProtocol->SetReplyTimeoutMs(500);
    EXPECT_EQ(FProtocol->ClearDevice(kAddress, false, true), TResultCode::Done);
    // The clear changed the device's own address, so the test puts it back before the later calls,
    // which would otherwise not be heard.
    EXPECT_EQ(FRig.Device.Address, 1);
    // Without the flag the acknowledgement from 1 is not the one awaited.
    FRig.Device.Address = kAddress;
    EXPECT_EQ(FProtocol->ClearDevice(kAddress, false, false), TResultCode::NoReply);
    // A K8 that refuses the clear has not cleared: its refusal comes from
    // the address asked, and is the reply, once.
    FRig.Device.Address = kAddress;
    FRig.Logger.Faults.NakFunction = PmWire::kFuncClearDevice;
    const int requests = FRig.Logger.Counters.Requests;
    EXPECT_EQ(FProtocol->ClearDevice(kAddress, false, true), TResultCode::NoReply);
    EXPECT_EQ(FProtocol->Status(), commsstatus::Refused);
    EXPECT_EQ(FRig.Logger.Counters.Requests, requests + 1) << "not sent again";
    // A refused clear must leave the address alone; a change to 1 would mean the device had
    // cleared after all.
    EXPECT_EQ(FRig.Device.Address, kAddress);
}

TEST_P(ProtocolFaults, DroppedConnectionEndsATransferWithNoReply)
{
    bool dropped = false;
    FLink->OnDropped = [&](TPmInterfaceVantelo&) { dropped = true; };
    // A file of 2000 bytes takes eight blocks of up to 256, so a drop after two falls in the
    // middle of the transfer.
    FRig.Logger.Faults.DropAfter = 2;
    const QString path = File("fw.bin", Pattern(2000, 1));
    EXPECT_EQ(FProtocol->SendFirmware(kAddress, path, 13), TResultCode::NoReply);
    // The blocks that did arrive must not be left on the device as if they were a firmware.
    EXPECT_TRUE(FRig.Device.Firmware.isEmpty());
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(FProtocol->IsBusy());
    // Once the link is gone nothing is sent and nothing is waited for.
    const qint64 start = FClock.ElapsedMs();
    EXPECT_EQ(ReadClockRegister(), TResultCode::NoReply);
    // Less than a single reply time-out has passed, so the request failed at once instead of
    // waiting on a dead link.
    EXPECT_LT(FClock.ElapsedMs() - start, FProtocol->ReplyTimeoutMs());
}

TEST_P(ProtocolFaults, UploadsReportProgressAndStopWhenCancelled)
{
    struct Case {
        const char* Name;
        int Size;
        int CancelAfterBlocks; // -1 = never
        TResultCode Expected;
        QStringList Texts;
        // Bytes done so far, as reported after each block.
        std::vector<qint64> Progress;
    };
    // 700 bytes make blocks of 256, 256 and 188, so progress runs 256, 512, 700. Cancelled after
    // the first block, the upload doesn't announce the second one either, since the question comes
    // before the next text.
    const Case cases[] = {
        {"firmware of three blocks", 700, -1, TResultCode::Done,
         {"Sending Firmware f.bin (Block 1 of 3)", "Sending Firmware f.bin (Block 2 of 3)",
          "Sending Firmware f.bin (Block 3 of 3)"},
         {256, 512, 700}},
        {"firmware cancelled after one block", 700, 1, TResultCode::Cancelled,
         {"Sending Firmware f.bin (Block 1 of 3)"}, {256}},
        {"empty firmware refused unsent", 0, -1, TResultCode::BadArgument, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList texts;
        std::vector<qint64> progress;
        FProtocol->OnProgressText = [&](const QString& t) { texts << t; };
        TTransferCallbacks callbacks;
        callbacks.Progress = [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, c.Size);
            progress.push_back(done);
        };
        // Depends on what Progress has recorded: it turns true once the wanted number of blocks
        // has been reported. With -1 it stays false.
        callbacks.Cancelled = [&] { return c.CancelAfterBlocks >= 0 && int(progress.size()) >= c.CancelAfterBlocks; };
        FRig.Device.Firmware.clear();
        const qint64 sent = FLink->BytesSent();
        EXPECT_EQ(FProtocol->SendFirmware(kAddress, File("f.bin", Pattern(c.Size, 2)), 13, callbacks), c.Expected);
        EXPECT_EQ(texts, c.Texts);
        EXPECT_EQ(progress, c.Progress);
        // The device holds the complete file or nothing; a cancelled upload leaves no part behind.
        EXPECT_EQ(FRig.Device.Firmware, c.Expected == TResultCode::Done ? Pattern(c.Size, 2) : QByteArray());
        if (c.Expected == TResultCode::BadArgument) {
            EXPECT_EQ(FLink->BytesSent(), sent);
        }
    }
}

// 600 bytes are two full blocks of 256 and a rest of 88. Three requests go out, but the texts
// count the full blocks alone and so end at "2 of 2".
TEST_P(ProtocolFaults, AudioBlocksCarryTheirHeaderAndAnnounceFullBlocksOnly)
{
    QStringList texts;
    FProtocol->OnProgressText = [&](const QString& t) { texts << t; };
    const int before = FRig.Logger.Counters.Requests;
    ASSERT_EQ(FProtocol->SendAudioFile(3, 9, false, File("hello.wav", Pattern(600, 3)), kAddress), TResultCode::Done);
    EXPECT_EQ(texts, QStringList({"Sending Audio File hello.wav (Block 1 of 2)",
                                  "Sending Audio File hello.wav (Block 2 of 2)"}));
    ASSERT_EQ(FRig.Logger.Counters.Requests - before, 3);
    const TPmFrame& last = FRig.Logger.RequestLog.back();
    EXPECT_EQ(last.Function, 28);
    EXPECT_EQ(last.DestIntDB, 0x0903); // partition low byte, index high byte
    // Header of the third block: partition 3 and index 9, then block number 2 counted from 0, then
    // the length 0x0058 = 88, both low byte first. 600 - 2 * 256 = 88.
    EXPECT_EQ(last.Body.left(6), QByteArray::fromHex("0309" "0200" "5800"));
    // An empty file sends nothing.
    EXPECT_EQ(FProtocol->SendAudioFile(3, 9, false, File("empty.wav", {}), kAddress), TResultCode::Done);
    // Still 3: the empty file succeeds without a frame, whereas SendFirmware refuses an empty
    // file.
    EXPECT_EQ(FRig.Logger.Counters.Requests - before, 3);
}

TEST_P(ProtocolFaults, OwnCancelStopsTheWaitingRequestOnce)
{
    FRig.Logger.Faults.Silent = true;
    // The abort check runs while the request waits, which makes it the place to call Cancel from
    // within the wait. It returns false, so the cancellation comes from Cancel and not from the
    // check.
    FAbort = [&] {
        // The request counter stays above 0 from here on, so without FCancelled the second read
        // would be cancelled too.
        if (FRig.Logger.Counters.Requests > 0 && !FCancelled) {
            FCancelled = true;
            FProtocol->Cancel();
        }
        return false;
    };
    EXPECT_EQ(ReadClockRegister(), TResultCode::Cancelled);
    FRig.Logger.Faults.Silent = false;
    // A cancel ends the request that was waiting and must not carry over to the next one.
    EXPECT_EQ(ReadClockRegister(), TResultCode::Done);
}

TEST_P(ProtocolFaults, UnloadEngineFetchesInBlocksAndStopsWhereTheDataEnds)
{
    struct Case {
        const char* Name;
        // Number of records on the device, which may be fewer than the range asks for.
        int Held;
        quint32 From;
        quint32 To;
        int CancelAfterBlocks; // -1 = never
        TResultCode Expected;
        // First record not yet fetched, where a later unload would go on.
        quint32 Next;
        int Requests;
    };
    // A reply carries up to 50 records, so 123 come as 50, 50 and 23. With 40 held and 10 to 100
    // asked, the first reply brings records 10 to 39 and the second request finds nothing more, so
    // the unload ends well at 40. After a cancel, the 50 records already received are still handed
    // over.
    const Case cases[] = {
        {"three replies", 123, 0, 123, -1, TResultCode::Done, 123, 3},
        {"device holds fewer than asked", 40, 10, 100, -1, TResultCode::Done, 40, 2},
        {"empty range sends nothing", 40, 5, 5, -1, TResultCode::Done, 5, 0},
        {"cancelled after one reply", 123, 0, 123, 1, TResultCode::Cancelled, 50, 1},
        {"start after end", 40, 9, 8, -1, TResultCode::BadArgument, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FRig.Device.Records.clear();
        for (int i = 0; i < c.Held; ++i)
            FRig.Device.Records.push_back({static_cast<qint16>(i % 5), quint32(86400 + 600 * i), float(i) / 4});
        int blocks = 0;
        TTransferCallbacks callbacks;
        callbacks.Progress = [&](qint64 done, qint64 total) {
            ++blocks;
            // The total is the range asked for, even when the device holds less: 90 for the range
            // 10 to 100, of which 30 arrive.
            EXPECT_EQ(total, qint64(c.To - c.From));
            EXPECT_LE(done, total);
        };
        callbacks.Cancelled = [&] { return c.CancelAfterBlocks >= 0 && blocks >= c.CancelAfterBlocks; };
        std::vector<TLoggedRecord> records;
        quint32 next = 0;
        const int before = FRig.Logger.Counters.Requests;
        EXPECT_EQ(FProtocol->UnloadRecords(kAddress, false, c.From, c.To, records, next, callbacks), c.Expected);
        EXPECT_EQ(FRig.Logger.Counters.Requests - before, c.Requests);
        // With refused arguments there is no range to compare: To - From would be negative and the
        // outputs mean nothing.
        if (c.Expected == TResultCode::BadArgument)
            continue;
        EXPECT_EQ(next, c.Next);
        ASSERT_EQ(records.size(), size_t(c.Next - c.From));
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i], FRig.Device.Records[c.From + i]);
        if (!records.empty()) {
            // Record times count seconds from the start of 2000, so the first record's 86400 is 2
            // January at 0:00. Starting from record 10 adds 10 * 600 s, which gives 1:40.
            EXPECT_EQ(records.front().Time(), QDateTime(QDate(2000, 1, 2), QTime(0, 0), Qt::UTC).addSecs(600 * c.From));
        }
    }
}

// Images are fetched in blocks of 480 bytes, and progress runs on across them: 480, 960, 1000 for
// the first, then 1480 and 1481 for the third. The empty image adds no step but must still appear
// in the result, so that results and device images match by position.
TEST_P(ProtocolFaults, FetchesEveryCameraImage)
{
    FRig.Device.Images = {{100, Pattern(1000, 1)}, {200, QByteArray()}, {300, Pattern(481, 2)}};
    std::vector<qint64> progress;
    TTransferCallbacks callbacks;
    callbacks.Progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 1481);
        progress.push_back(done);
    };
    std::vector<TFetchedImage> images;
    ASSERT_EQ(FProtocol->FetchImages(kAddress, false, images, callbacks), TResultCode::Done);
    ASSERT_EQ(images.size(), 3u);
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].Seconds, FRig.Device.Images[i].Seconds);
        EXPECT_EQ(images[i].Jpeg, FRig.Device.Images[i].Jpeg);
    }
    EXPECT_EQ(progress, (std::vector<qint64>{480, 960, 1000, 1480, 1481}));
}

INSTANTIATE_TEST_SUITE_P(Tcp, ProtocolFaults, ::testing::Values(TSimTransport::TcpClient),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// A logger that sends a stale reply (the previous sequence number), a reply
// for another function and a reply from another address before the real one.
class TStaleReplies final : public TSimPeer {
public:
    // Keeps a reference, so the logger has to outlive this peer.
    explicit TStaleReplies(TSimLogger& logger) : FLogger(logger) {}
    // Lets the real logger answer each decoded request, then sends three decoys ahead of that
    // answer. Each decoy is wrong in one respect for the matching: the sequence, the function or
    // the sender. One that is accepted by mistake therefore points to the comparison that failed.
    void Received(TSimChannel& channel, const QByteArray& bytes) override
    {
        for (const TPmFrame& q : FDecoder.Feed(bytes)) {
            // No value means the logger gives no reply to this frame, and then no decoys are sent
            // either.
            std::optional<TPmFrame> r = FLogger.Handle(q);
            if (!r)
                continue;
            TPmFrame stale = *r;
            // The cast makes sequence 0 wrap to 255, the number before it.
            stale.Sequence = static_cast<quint8>(q.Sequence - 1);
            // Same length as the real body, so a decoy can't be turned down for its size, and a
            // value of 0xEEEE in the result would give it away.
            stale.Body = QByteArray(r->Body.size(), '\xEE');
            TPmFrame otherFunction = stale;
            otherFunction.Sequence = q.Sequence;
            otherFunction.Function = static_cast<quint8>(q.Function + 1);
            TPmFrame otherAddress = otherFunction;
            otherAddress.Function = q.Function;
            otherAddress.Src = static_cast<quint16>(r->Src + 1);
            // Sent in one piece with the real answer last, so the host has to pass over three
            // complete frames to reach it within the same wait.
            channel.Send(EncodeFrame(stale) + EncodeFrame(otherFunction) + EncodeFrame(otherAddress)
                         + EncodeFrame(*r));
        }
    }

private:
    TSimLogger& FLogger;
    // Kept between calls, because a request may arrive split over several of them.
    TFrameDecoder FDecoder;
};

// Builds the chain by hand instead of using the rig, since the peer has to sit between the server
// and the logger. The objects are declared in the order they depend on each other, so they are
// destroyed with the protocol first and the clock last.
TEST(ProtocolMatching, IgnoresRepliesThatAreNotTheAnswer)
{
    TManualClock clock;
    TSimDevice device(clock, 13, kAddress);
    TSimLogger logger(device);
    TStaleReplies peer(logger);
    TSimTcpServer server(peer);
    TLinkDescription d;
    d.Type = TLinkType::TcpClient;
    d.Host = QStringLiteral("127.0.0.1");
    d.Port = server.Port();
    const auto link = MakeLink(d, clock);
    QString error;
    ASSERT_TRUE(link->Open(error));
    TPmPelmoraProtocol protocol(*link);
    device.LoadRegisterImage(500, QByteArray::fromHex("0100020003000400"));
    // Repeated so that, from the second round on, the stale sequence number is one the host has
    // really used just before.
    for (int i = 0; i < 3; ++i) {
        quint16 w[4] = {};
        ASSERT_EQ(protocol.ReadRegisters(w, 500, false, kAddress, 4), TResultCode::Done);
        EXPECT_EQ(w[0], 1);
        EXPECT_EQ(w[3], 4);
    }
    // Without this check, a wrong reply followed by a retry that succeeds would go unnoticed.
    EXPECT_EQ(protocol.RetriesSent(), 0);
}

} // namespace

} // namespace t_pm_pelmora_protocol_test
