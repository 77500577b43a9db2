// Configuration sending against the simulated logger: where each model's
// bytes land, in which order, what a failure leaves, the K8 delta records
// and the Brellow GT text on the module.
#include "DeviceRig.h"

#include "DeltaRecords.h"
#include "K8Image.h"
#include "TConfigFileStore.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "WorkingConfigSend.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace send_config_test {

namespace {

using TSpace = TSimWrite::TSpace;

// A profile image unlike anything the simulator's seed pattern holds.
QByteArray Distinct(int size, int salt)
{
    // The result depends only on size and salt, so a test can build it again. Because 29 is odd,
    // the values repeat only after 256 bytes, and a block that lands a few bytes off does not
    // match. Size 1 with salt 5 gives 35 ^ 0xA5 = 0x86.
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(((i * 29 + salt * 7) ^ 0xA5) & 0xFF);
    return b;
}

// Image bytes first..last (inclusive) that the model writes to registers from base.
struct TRange {
    int First;
    int Last;
};
// A block of the profile written to device memory.
enum class TBlock { Image, Lookup };
// First and Length count bytes within the chosen block; Address is the device memory address where
// byte First lands.
struct TMemoryArea {
    TBlock Block;
    int First;
    int Length;
    int Address;
};

// Offsets in Written are image bytes, two to a register. For the K4, bytes 8 to 171 from Base 768
// are the 82 registers from 772, which is the first write that WritesGoInTheOrderOfEachModel
// expects.
struct TModelCase {
    const char* Name; // as the status text names the model
    int Type;
    int Base;          // first register of the image
    int MirroredBytes; // image bytes that mirror registers from Base
    quint32 Mask;
    std::vector<TRange> Written;
    std::vector<TMemoryArea> Memory;
    bool EndsWithRegister141;
};

// Twenty records of 400 bytes follow byte 2000, and bytes 80 to 159 of each are not written.
// Record 1 gives 2000-2079 and 2160-2399; record 20 starts at 9600 and ends at 9999, the last
// mirrored byte. Bytes 20-21 and 28-99 are gaps too.
std::vector<TRange> K9XRanges()
{
    std::vector<TRange> r = {{0, 19}, {22, 27}, {100, 1999}};
    for (int s = 1; s <= 20; ++s) {
        const int x = 2000 + 400 * (s - 1);
        r.push_back({x, x + 79});
        r.push_back({x + 160, x + 399});
    }
    return r;
}

// The ranges each model writes, as the model's writer lists them.
std::vector<TModelCase> ModelCases()
{
    // A gap between ranges is part of the expectation: those registers must keep their old
    // content. The two K9FX memory blocks adjoin, as 30672 is 0x7000 + 2000, and its mask sets
    // bits 0 to 21.
    return {
        {"Tamrix K6", 5, 1920, 1280, 0,
         {{2, 95}, {96, 423}, {424, 751}, {752, 1079}, {1080, 1121}, {1158, 1279}}, {}, true},
        {"Tamrix K4", 8, 768, 768, 0,
         {{8, 171}, {172, 335}, {336, 499}, {500, 663}, {2, 7}, {664, 683}, {722, 755}}, {}, true},
        {"Tamrix K9X", 10, 3000, 10000, 0, K9XRanges(), {{TBlock::Lookup, 0, 2560, 0x7400}}, false},
        {"Brellow", 11, 1920, 1280, 0,
         {{0, 19}, {22, 169}, {170, 259}, {260, 587}, {588, 915}, {934, 943}, {944, 1279}}, {}, true},
        {"Tamrix K4FX", 12, 850, 812, 0xFFF, {{0, 811}}, {}, false},
        {"Tamrix K9FX", 13, 3000, 7400, 0x3FFFFF, {{0, 7399}},
         {{TBlock::Image, 7400, 2000, 0x7000}, {TBlock::Image, 9400, 2000, 30672}}, false},
        {"Brellow FX", 14, 1960, 1616, 0xFF, {{0, 1615}}, {}, false},
        // Bytes 600-811 stay in the program; the registers after 1149 are not the image's.
        {"Quendal FX", 15, 850, 812, 0, {{0, 599}}, {}, false},
    };
}

// Both ends belong to the range; an empty list holds nothing.
bool InRanges(const std::vector<TRange>& ranges, int offset)
{
    for (const TRange& r : ranges) {
        if (offset >= r.First && offset <= r.Last)
            return true;
    }
    return false;
}

TEST(SendConfig, EveryModelLandsOnItsRangesAndNowhereElse)
{
    for (const TModelCase& c : ModelCases()) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        LoadSimModel(rig.Sim.Device, 3, c.Type == 13);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        // A reference into the profile, so the assignment below changes the very bytes that
        // SendConfig reads, and the comparisons afterwards use the same ones.
        QByteArray& image = *rig.Profile.ModelImage();
        image = Distinct(int(image.size()), c.Type);
        if (c.Type == 10)
            *rig.Profile.LookupTable = Distinct(2560, 99);
        // The sampler block goes out only with this log flag set and bit 21 in the mask. Its 140
        // bytes fill the 70 registers from 9900, which are compared separately below.
        if (c.Type == 13) {
            rig.Profile.LogFlags = 0x0008;
            rig.Profile.SamplerBlock = std::make_unique<QByteArray>(Distinct(140, 77));
        }
        // The registers around the image too: a write past its end shows there.
        constexpr int kMargin = 16;
        // Rounds up so that an odd byte count would still cover its last register.
        const int regs = (c.MirroredBytes + 1) / 2;
        const QByteArray before = rig.Sim.Device.RegisterImage(quint16(c.Base - kMargin), regs + 2 * kMargin);
        // Register 141 lies outside the compared window, so it is read on its own, before the send
        // can change it.
        const quint16 reg141Before = rig.Sim.Device.Register(141);

        ASSERT_EQ(rig.Comms.SendConfig(c.Mask), TResultCode::Done);
        EXPECT_EQ(rig.Notifies, 0);

        const QByteArray after = rig.Sim.Device.RegisterImage(quint16(c.Base - kMargin), regs + 2 * kMargin);
        int wrong = 0;
        for (int i = 0; i < after.size(); ++i) {
            // The window starts 16 registers, or 32 bytes, before the image: index 32 is image
            // byte 0, and smaller indexes give negative offsets that must stay unchanged.
            const int offset = i - 2 * kMargin; // image byte offset
            const bool written = offset >= 0 && offset < c.MirroredBytes && InRanges(c.Written, offset);
            const char want = written ? image[offset] : before[i];
            // The counter goes up only on a mismatch. It limits the messages to three a model,
            // while the total still reaches the check below.
            if (after[i] != want && ++wrong <= 3)
                ADD_FAILURE() << "image byte " << offset << (written ? " not sent" : " changed though never sent");
        }
        EXPECT_EQ(wrong, 0);
        for (const TMemoryArea& m : c.Memory) {
            const QByteArray& block = m.Block == TBlock::Lookup ? *rig.Profile.LookupTable : image;
            EXPECT_EQ(rig.Sim.Device.Memory(quint16(m.Address), m.Length), block.mid(m.First, m.Length))
                << "memory at " << m.Address;
        }
        if (c.Type == 13) {
            EXPECT_EQ(rig.Sim.Device.RegisterImage(9900, 70), *rig.Profile.SamplerBlock);
        }
        // Models that do not end with register 141 must leave it as it was, not merely different
        // from 1.
        EXPECT_EQ(rig.Sim.Device.Register(141), c.EndsWithRegister141 ? 1 : reg141Before);
        // Stops here when nothing was written, because back() on an empty list is undefined.
        ASSERT_FALSE(rig.Sim.Device.Writes.empty());
        if (c.EndsWithRegister141) {
            // The value 1 is stored low byte first. Being the last write matters: the register
            // follows all the configuration data.
            EXPECT_EQ(rig.Sim.Device.Writes.back(), (TSimWrite{TSpace::Registers, 141, QByteArray("\x01\x00", 2), true}));
        }
        EXPECT_EQ(rig.Texts.front(), QStringLiteral("Sending %1 configuration").arg(QLatin1String(c.Name)));
        EXPECT_EQ(rig.Texts.back(), QStringLiteral("Configuration sent successfully"));
    }
}

// One write as (space, first register or address, registers or bytes).
struct TWriteShape {
    TSpace Space;
    int Address;
    int Size;
    // Comparing two vectors of shapes needs equality for the element, and the default compares all
    // three members.
    friend bool operator==(const TWriteShape&, const TWriteShape&) = default;
};

// Drops the written bytes and the acknowledgement, so the order test looks at place and length
// only. Register writes are measured in registers, memory writes in bytes.
std::vector<TWriteShape> Shapes(const std::vector<TSimWrite>& writes)
{
    std::vector<TWriteShape> out;
    for (const TSimWrite& w : writes)
        out.push_back({w.Space, w.Address, w.Space == TSpace::Registers ? w.Words() : int(w.Bytes.size())});
    return out;
}

// The twelve sections follow each other without a gap: 16 + 12 + 6 * 36 + 4 + 48 + 96 + 14 = 406
// registers, which are the 812 image bytes from register 850.
std::vector<TWriteShape> K4FXAll()
{
    std::vector<TWriteShape> s = {{TSpace::Registers, 850, 16}, {TSpace::Registers, 866, 12}};
    for (int k = 0; k < 6; ++k)
        s.push_back({TSpace::Registers, 878 + 36 * k, 36});
    s.push_back({TSpace::Registers, 1094, 4});
    s.push_back({TSpace::Registers, 1098, 48});
    s.push_back({TSpace::Registers, 1146, 96});
    s.push_back({TSpace::Registers, 1242, 14});
    return s;
}

// Twelve pieces of 200 bytes make 2400, so the thirteenth, at offset 2400, carries the remaining
// 160.
std::vector<TWriteShape> K9XLookup()
{
    std::vector<TWriteShape> s;
    for (int off = 0; off < 2560; off += 200)
        s.push_back({TSpace::Memory, 0x7400 + off, off + 200 <= 2560 ? 200 : 160});
    return s;
}

TEST(SendConfig, WritesGoInTheOrderOfEachModel)
{
    struct TCase {
        const char* Name;
        int Type;
        quint32 Mask;
        bool Sampler;
        std::vector<TWriteShape> Writes; // for K9X: its last thirteen writes
    };
    // For masked models each bit selects a section, but the sending order need not follow the bit
    // numbers. On the K9FX, bit 19 is a 2000-byte table in ten memory writes, bit 21 the sampler
    // registers, and bit 1 comes after both. An empty list means that the send returns Done
    // without a write.
    const TCase cases[] = {
        {"K4: sensors, then bytes 2-7, then register 141", 8, 0, false,
         {{TSpace::Registers, 772, 82}, {TSpace::Registers, 854, 82}, {TSpace::Registers, 936, 82},
          {TSpace::Registers, 1018, 82}, {TSpace::Registers, 769, 3}, {TSpace::Registers, 1100, 10},
          {TSpace::Registers, 1129, 17}, {TSpace::Registers, 141, 1}}},
        {"K9FX mask 0 sends nothing", 13, 0, true, {}},
        {"K9FX mask 0x2: registers 3200-3399 only", 13, 0x2, true, {{TSpace::Registers, 3200, 200}}},
        {"K9FX bit 21 without a sampler", 13, 1u << 21, false, {}},
        {"K9FX bits 1, 19 and 21: tables, sampler, bit 1 last", 13, 0x2 | (1u << 19) | (1u << 21), true,
         {{TSpace::Memory, 0x7000, 200}, {TSpace::Memory, 0x70C8, 200}, {TSpace::Memory, 0x7190, 200},
          {TSpace::Memory, 0x7258, 200}, {TSpace::Memory, 0x7320, 200}, {TSpace::Memory, 0x73E8, 200},
          {TSpace::Memory, 0x74B0, 200}, {TSpace::Memory, 0x7578, 200}, {TSpace::Memory, 0x7640, 200},
          {TSpace::Memory, 0x7708, 200}, {TSpace::Registers, 9900, 70}, {TSpace::Registers, 3200, 200}}},
        {"Brellow FX mask 0x06: bit 1 before bit 2", 14, 0x06, false,
         {{TSpace::Registers, 2446, 100}, {TSpace::Registers, 2746, 22}}},
        {"K4 FX mask 0xfff: twelve sections", 12, 0xFFF, false, K4FXAll()},
        {"K4 ignores a mask", 8, 0x1, false,
         {{TSpace::Registers, 772, 82}, {TSpace::Registers, 854, 82}, {TSpace::Registers, 936, 82},
          {TSpace::Registers, 1018, 82}, {TSpace::Registers, 769, 3}, {TSpace::Registers, 1100, 10},
          {TSpace::Registers, 1129, 17}, {TSpace::Registers, 141, 1}}},
        {"K9X lookup block last, in thirteen pieces", 10, 0, false, K9XLookup()},
        {"type 9 has no sender", 9, 0xFFFFFF, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        // The block is present in both variants and only the flag differs, so the case without a
        // sampler shows that the flag decides, not the presence of the block.
        if (c.Type == 13) {
            rig.Profile.LogFlags = c.Sampler ? 0x0008 : 0;
            rig.Profile.SamplerBlock = std::make_unique<QByteArray>(140, '\x11');
        }
        ASSERT_EQ(rig.Comms.SendConfig(c.Mask), TResultCode::Done);
        std::vector<TWriteShape> got = Shapes(rig.Sim.Device.Writes);
        if (c.Type == 10) {
            // Guards the erase below, which would step before the first element if fewer writes
            // had been made than expected.
            ASSERT_GE(got.size(), c.Writes.size());
            // Keeps only the tail, since the K9X case describes just the lookup block. The
            // register writes before it are covered by the range test.
            got.erase(got.begin(), got.end() - qsizetype(c.Writes.size()));
        }
        EXPECT_EQ(got, c.Writes);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// The K9FX shows every sensor, alarm and lookup-table text whatever the mask.
TEST(SendConfig, K9FXProgressTextsDoNotDependOnTheMask)
{
    // Builds 34 texts: the opening one, ten for odd sensor numbers, two for alarms, ten for each
    // of two tables, and the closing one.
    QStringList expected{QStringLiteral("Sending Tamrix K9FX configuration")};
    for (int s = 1; s <= 19; s += 2)
        expected << QStringLiteral("Sending Sensor %1 config").arg(s);
    expected << QStringLiteral("Sending Alarm 1 config") << QStringLiteral("Sending Alarm 21 config");
    for (const int table : {1, 2}) {
        for (int off = 0; off < 2000; off += 200)
            expected << QStringLiteral("Sending Lookup Table %1 (%2/2000 bytes sent)").arg(table).arg(off);
    }
    expected << QStringLiteral("Configuration sent successfully");
    // No sections, a single section, and bits 0 to 20: the list must be the same although the
    // amount of data sent differs greatly.
    for (const quint32 mask : {0u, 0x2u, 0x1FFFFFu}) {
        SCOPED_TRACE(mask);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(13));
        ASSERT_EQ(rig.Comms.SendConfig(mask), TResultCode::Done);
        // Joined into one string, a mismatch in order, number or wording shows in a single
        // message.
        EXPECT_EQ(rig.Texts.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    }
}

// A logger that stops answering part-way: one notify, no "sent" text; the
// editor's send keeps the profile's image, says so and writes no files.
TEST(SendConfig, FailurePartWayKeepsTheProfileAndSaysSo)
{
    struct TCase {
        const char* Name;
        int Type;
        int AnswerLimit;
        bool Abort;
        TResultCode Result;
        int Notifies;
        int Writes; // writes the device took
    };
    // AnswerLimit is the number of requests still answered, with -1 for no limit. The K6 sends six
    // ranges before register 141, so a limit of 6 lets all the data through and fails on the last
    // write. Writes of -1 leaves the number unchecked for the cancelled case.
    const TCase cases[] = {
        {"K6 stops after three writes", 5, 3, false, TResultCode::NoReply, 1, 3},
        {"K6 register 141 unanswered", 5, 6, false, TResultCode::NoReply, 1, 6},
        {"Brellow FX silent at once", 14, 0, false, TResultCode::NoReply, 1, 0},
        {"K9FX cancelled", 13, -1, true, TResultCode::Cancelled, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        // The profile gets salt 1 and the working configuration salt 2, so the check afterwards
        // can tell the kept image from the one that was being sent.
        const QByteArray kept = Distinct(int(rig.Profile.ModelImage()->size()), 1);
        *rig.Profile.ModelImage() = kept;
        // Set after connecting, so that the fault meets the send and not the connection.
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit;
        if (c.Abort)
            rig.AbortOnText = QStringLiteral("Sending Sensor 5");
        TConfigFileStore store({}, rig.Prompter, rig.Clock);
        TWorkingConfig working{Distinct(int(kept.size()), 2), std::nullopt, std::nullopt};
        // Starts as true because a successful send clears it; staying true shows that the edits
        // still count as unsent.
        bool modified = true;

        const TWorkingSendOutcome outcome =
            SendWorkingConfig(rig.Comms, store, rig.Prompter, working, 0xFFFFFF, nullptr, modified);
        EXPECT_EQ(outcome.Result, c.Result);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        if (c.Writes >= 0) {
            EXPECT_EQ(int(rig.Sim.Device.Writes.size()), c.Writes);
        }
        EXPECT_FALSE(rig.Texts.contains(QStringLiteral("Configuration sent successfully")));
        EXPECT_EQ(*rig.Profile.ModelImage(), kept);
        EXPECT_TRUE(modified);
        // A failed send ends the connection, and so does a cancelled one, although cancelling
        // brings no notify.
        EXPECT_FALSE(rig.Comms.Connected());
        // Exactly one message must exist before front() may be read.
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_TRUE(rig.Prompter.Messages().front().startsWith(QStringLiteral("The configuration was not sent")));
        // Neither a current file nor any other may be left, since files on disk would claim a
        // configuration that the logger does not have. Only files directly in the folder are
        // listed.
        EXPECT_TRUE(QDir(rig.Base.filePath(QStringLiteral("rig"))).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST(SendConfig, SuccessStoresTheFilesAndClearsModified)
{
    TDeviceRig rig(5, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(5));
    TConfigFileStore store({}, rig.Prompter, rig.Clock);
    const TWorkingConfig working{Distinct(1280, 4), std::nullopt, std::nullopt};
    bool modified = true;

    const TWorkingSendOutcome outcome =
        SendWorkingConfig(rig.Comms, store, rig.Prompter, working, 0, nullptr, modified);
    ASSERT_EQ(outcome.Result, TResultCode::Done);
    EXPECT_TRUE(outcome.FailedFiles.isEmpty());
    EXPECT_FALSE(modified);
    // The profile takes the whole working image, including bytes that the K6 does not send, such
    // as 0-1 and 1122-1157.
    EXPECT_EQ(*rig.Profile.ModelImage(), working.Image);
    const QDir folder(rig.Base.filePath(QStringLiteral("rig")));
    const QStringList current = folder.entryList({QStringLiteral("Config.*")}, QDir::Files);
    // The extension is left open by the pattern, but exactly one current file may exist, which
    // also makes front() valid below.
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(ReadAll(folder.filePath(current.front())), working.Image);
    // A successful send leaves one file in the archive folder besides the current one.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
}

// --- K8 family ---------------------------------------------------------------

// K8 image offsets and parameter ids of the fields the tests change.
constexpr int kSensorRecords = 4528;
// The name of sensor n starts at 4528 + 108 * n + 16, so sensor 1 has it at byte 4652.
constexpr int kSensorRecordSize = 108;
constexpr int kSensorName = 16;
constexpr int kSensorNameSize = 21;
// Ids advance by 25 a sensor while image offsets advance by 108 bytes. Sensor 0 gives 1005
// (0x03ED) and sensor 49 gives 2230.
constexpr std::uint16_t SensorNameId(int n) { return std::uint16_t(1005 + 25 * n); }
constexpr int kMeasurementMap = 14680;
constexpr std::uint16_t kMapEntry0CountId = 5002;

TEST(SendK8Config, AFewChangedBytesSendExactlyTheirRecords)
{
    for (const int type : {17, 18}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(type));
        // A copy of the image before the edit; the difference is taken against it, so it must not
        // be a reference to the profile's image, which is replaced below.
        const QByteArray device = *rig.Profile.ModelImage();
        QByteArray edited = device;
        edited.replace(kSensorRecords + kSensorName, 3, "ABC");
        edited[kMeasurementMap + 5] = 4;
        TK8ChangeList changes;
        // Turns the differing bytes into change records. SendConfig gets this list as well as the
        // new image, and for the K8 the list decides what is sent.
        DiffConfigImages(changes, device, edited, false);
        *rig.Profile.ModelImage() = edited;

        ASSERT_EQ(rig.Comms.SendConfig(0, &changes), TResultCode::Done);
        // Records leave the list as they are sent, so an empty list means that nothing is waiting.
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(rig.Comms.K8ConfigSent, 1);
        // The commit is a write without acknowledgement, so SendConfig can return before the
        // simulator has counted it; hence the wait.
        ASSERT_EQ(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.K8Commits == 1; }), TWaitResult::Done);

        // The hold emptied first (0 to register 63, acknowledged). Records:
        // 6 ED 03 "ABC" (name of sensor 0, up to its zero) and 4 8A 13 04
        // (count of map entry 0): ten bytes, five registers.
        const std::vector<TSimWrite>& w = rig.Sim.Device.Writes;
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[0], (TSimWrite{TSpace::Registers, 63, QByteArray("\x00\x00", 2), true}));
        EXPECT_EQ(w[1].Address, 58);
        // The first byte of a record counts the whole record: 1 + 2 id bytes + 3 characters = 6,
        // and 1 + 2 + 1 = 4. The id stands low byte first, so 5002 is 8A 13.
        EXPECT_EQ(w[1].Words(), 5);
        EXPECT_TRUE(w[1].Acknowledged);
        // A write of no registers to the same address follows the block and closes it.
        EXPECT_EQ(w[2], (TSimWrite{TSpace::Registers, 58, QByteArray(), true}));
        // The value 63 in register 63 commits what is held, whereas 0 in the same register emptied
        // the hold at the start.
        EXPECT_EQ(w[3], (TSimWrite{TSpace::Registers, 63, QByteArray("\x3F\x00", 2), false}));
        const std::map<quint16, QByteArray> expected = {{SensorNameId(0), "ABC"},
                                                        {kMapEntry0CountId, QByteArray(1, '\x04')}};
        EXPECT_EQ(rig.Sim.Device.K8Parameters, expected);
        EXPECT_EQ(rig.Notifies, 0);
        EXPECT_TRUE(rig.Texts.isEmpty()) << "the K8 path shows no text";
    }
}

TEST(SendK8Config, ManyChangesGoInSeveralBlocksWithOneCommit)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    const QByteArray device = *rig.Profile.ModelImage();
    QByteArray edited = device;
    std::map<quint16, QByteArray> expected;
    for (int n = 0; n < 50; ++n) {
        // Each name has 20 characters. The letters repeat after 26 sensors, but the records stay
        // distinct by id.
        const QByteArray name = QByteArray("Sensor name number ") + char('A' + n % 26);
        edited.replace(kSensorRecords + kSensorRecordSize * n + kSensorName, name.size(), name);
        expected[SensorNameId(n)] = name;
    }
    TK8ChangeList changes;
    DiffConfigImages(changes, device, edited, false);
    *rig.Profile.ModelImage() = edited;

    ASSERT_EQ(rig.Comms.SendConfig(0, &changes), TResultCode::Done);
    ASSERT_EQ(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.K8Commits == 1; }), TWaitResult::Done);
    // 50 records of 3 + 20 bytes need three 400-byte blocks (each keeps a zero after its last record).
    const std::vector<TSimWrite>& w = rig.Sim.Device.Writes;
    // One write empties the hold, three blocks take two writes each, and one commits: 1 + 3 * 2 +
    // 1 = 8. At most seventeen records of 23 bytes fit in 400 bytes, so two blocks could not hold
    // fifty.
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[0].Address, 63);
    // Data writes stand at 1, 3 and 5 and their empty writes at 2, 4 and 6. The limit of 200
    // registers is the 400 bytes of a block.
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(w[1 + 2 * b].Address, 58);
        EXPECT_GT(w[1 + 2 * b].Words(), 0);
        EXPECT_LE(w[1 + 2 * b].Words(), 200);
        EXPECT_EQ(w[2 + 2 * b].Words(), 0);
    }
    EXPECT_EQ(w[7].Address, 63);
    EXPECT_EQ(rig.Sim.Device.K8Parameters, expected);
    EXPECT_EQ(rig.Sim.Device.K8Commits, 1);
}

TEST(SendK8Config, EmptyListOrFailedBlock)
{
    struct TCase {
        const char* Name;
        int Names; // sensor names changed
        int AnswerLimit;
        TResultCode Result;
        int Notifies;
        bool ListEmptyAfter;
    };
    // Requests of a send: 1 empty the hold, 2 read the identifier, 3 the
    // first block, 4 its empty write, ...
    const TCase cases[] = {
        {"nothing changed: no request at all", 0, -1, TResultCode::Done, 0, true},
        {"emptying the hold unanswered: no block goes", 1, 0, TResultCode::NoReply, 1, false},
        {"first block unanswered: no commit, later entries kept", 50, 2, TResultCode::NoReply, 1, false},
        {"empty write unanswered", 1, 3, TResultCode::NoReply, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        QByteArray edited = *rig.Profile.ModelImage();
        // The text has exactly 18 characters, so the replacement keeps the image size and moves no
        // later field. With Names 0 the images stay equal and the list empty.
        for (int n = 0; n < c.Names; ++n)
            edited.replace(kSensorRecords + kSensorRecordSize * n + kSensorName, 18, "A changed name 123");
        TK8ChangeList changes;
        DiffConfigImages(changes, *rig.Profile.ModelImage(), edited, false);
        *rig.Profile.ModelImage() = edited;
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit;

        EXPECT_EQ(rig.Comms.SendConfig(0, &changes), c.Result);
        // The count goes up for a failed send and for one with nothing to do, so it tells
        // attempts, not successes.
        EXPECT_EQ(rig.Comms.K8ConfigSent, 1);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        EXPECT_EQ(changes.empty(), c.ListEmptyAfter);
        // Gives a commit sent without acknowledgement time to arrive; without the wait the zero
        // below could be read too early.
        WaitFor(rig.Clock, 100, 10);
        EXPECT_EQ(rig.Sim.Device.K8Commits, 0);
        if (c.Names == 0) {
            EXPECT_EQ(rig.Sim.Logger.Counters.Requests, 0);
        }
    }
}

// One frame of a K8 send lost on the line or the link gone at a request:
// Done exactly when the logger applied every record.
TEST(SendK8Config, DoneOnlyWhenTheLoggerAppliedTheRecords)
{
    // LoseRequest means that the logger does not see the frame, LoseReply that it acts but its
    // answer is lost, and DropAt that the link is gone from that request on.
    enum class TFault { LoseRequest, LoseReply, DropAt };
    struct TCase {
        const char* Name;
        TFault Fault;
        int Request; // 1 empty the hold, 2 identifier, 3 block, 4 empty write, 5 commit, 6 identifier
        TResultCode Result;
        bool Applied;
    };
    // Request 5 has no acknowledgement, so the identifier read as request 6 is what confirms the
    // commit. When the link goes between the two, the records are applied and the send still
    // reports NoReply.
    const TCase cases[] = {
        {"emptying the hold lost: its retry", TFault::LoseRequest, 1, TResultCode::Done, true},
        {"the block lost: its retry", TFault::LoseRequest, 3, TResultCode::Done, true},
        {"the block's answer lost: held twice, applied once", TFault::LoseReply, 3, TResultCode::Done, true},
        {"the commit lost: committed again", TFault::LoseRequest, 5, TResultCode::Done, true},
        {"the identifier's answer lost: its retry", TFault::LoseReply, 6, TResultCode::Done, true},
        {"link gone at the block", TFault::DropAt, 3, TResultCode::NoReply, false},
        {"link gone at the commit", TFault::DropAt, 5, TResultCode::NoReply, false},
        {"link gone after the commit: applied, yet not confirmed", TFault::DropAt, 6, TResultCode::NoReply, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(17));
        // The identifier changes when records are applied, so comparing it later shows whether the
        // commit took effect.
        const quint32 idBefore = rig.Sim.Device.K8ConfigId();
        QByteArray edited = *rig.Profile.ModelImage();
        edited.replace(kSensorRecords + kSensorName, 3, "ABC");
        TK8ChangeList changes;
        DiffConfigImages(changes, *rig.Profile.ModelImage(), edited, false);
        *rig.Profile.ModelImage() = edited;
        TSimFaults& faults = rig.Sim.Logger.Faults;
        // Counts the lost frames from this point, so that request 1 is the first of the send.
        // DropAfter is instead a running total: for request 3 it is the present count plus 2,
        // which lets two requests through.
        faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
        if (c.Fault == TFault::LoseRequest)
            faults.LoseRequest = c.Request;
        else if (c.Fault == TFault::LoseReply)
            faults.LoseReplyTo = c.Request;
        else
            faults.DropAfter = rig.Sim.Logger.Counters.Requests + c.Request - 1;

        EXPECT_EQ(rig.Comms.SendConfig(0, &changes), c.Result);

        const std::map<quint16, QByteArray> applied{{SensorNameId(0), "ABC"}};
        const std::map<quint16, QByteArray> none;
        // A block held twice after a lost answer must still give the same parameters as one held
        // once.
        EXPECT_EQ(rig.Sim.Device.K8Parameters, c.Applied ? applied : none);
        EXPECT_EQ(rig.Sim.Device.K8ConfigId() != idBefore, c.Applied);
        // Every result other than Done must have been notified, including the case where the
        // records were applied but not confirmed.
        EXPECT_EQ(rig.Notifies > 0, c.Result != TResultCode::Done);
    }
}

// Blocks of a send that failed before its commit stay in the logger's hold;
// the next send empties it first, so only its own records are applied.
TEST(SendK8Config, ASendNeverCommitsTheBlocksOfAnEarlierFailedOne)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    const QByteArray device = *rig.Profile.ModelImage();
    QByteArray dropped = device;
    dropped.replace(kSensorRecords + kSensorName, 7, "Dropped");
    TK8ChangeList first;
    DiffConfigImages(first, device, dropped, false);
    *rig.Profile.ModelImage() = dropped;
    // The block is taken and held; the link goes at its empty write.
    rig.Sim.Logger.Faults.DropAfter = rig.Sim.Logger.Counters.Requests + 3;
    // Three requests pass: emptying the hold, the identifier and the block. The fourth, the empty
    // write, fails, so no commit follows.
    ASSERT_EQ(rig.Comms.SendConfig(0, &first), TResultCode::NoReply);
    // Makes sure that a block is really left behind; otherwise the second send would have nothing
    // to clear and the test would prove nothing.
    ASSERT_EQ(rig.Sim.Device.K8PendingBlocks.size(), 1u);

    // The value -1 lifts the fault; the failed send closed the link, so a new connection is needed
    // before the next one.
    rig.Sim.Logger.Faults.DropAfter = -1;
    ASSERT_TRUE(rig.Connect(false));
    // Starts from the original image and not from the dropped edit, so the second list holds only
    // the name of sensor 1.
    QByteArray kept = device;
    kept.replace(kSensorRecords + kSensorRecordSize + kSensorName, 4, "Kept");
    TK8ChangeList second;
    DiffConfigImages(second, device, kept, false);
    *rig.Profile.ModelImage() = kept;
    ASSERT_EQ(rig.Comms.SendConfig(0, &second), TResultCode::Done);

    const std::map<quint16, QByteArray> expected{{SensorNameId(1), "Kept"}};
    // Had the old block stayed in the hold, the commit would also have applied "Dropped" to sensor
    // 0.
    EXPECT_EQ(rig.Sim.Device.K8Parameters, expected);
    EXPECT_EQ(rig.Sim.Device.K8Commits, 1);
    // One emptying for each send, the failed one included.
    EXPECT_EQ(rig.Sim.Device.K8HoldsEmptied, 2);
}

// --- Brellow GT ----------------------------------------------------------------

TEST(SendBrellowGTConfig, TheTextGoesToTheModule)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(type));
        // Gives the image and the text that should come from it, so the expected text is not
        // derived from the sender under test.
        const TSimGTConfig config = SimGTConfigText(5, type == 16);
        *rig.Profile.ModelImage() = config.Image;

        ASSERT_EQ(rig.Comms.SendConfig(0), TResultCode::Done);
        // Every line, the last one too, ends with the model's separator.
        const QByteArray expected = config.Text + (type == 16 ? "\r\n" : "\r");
        // Type 16 keeps the configuration among the module's scripts, type 19 as a file.
        const QByteArray stored = type == 16 ? rig.Modem.Scripts.value("config") : rig.Modem.Files.value("/config");
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(rig.Texts.join(QLatin1Char('|')).toStdString(),
                  "Sending Brellow GT configuration|Configuration sent successfully");
        EXPECT_EQ(rig.Notifies, 0);
    }
}

TEST(SendBrellowGTConfig, LineBreaksInTextsNeverReachTheModule)
{
    struct TCase {
        const char* Name;
        int Type;
        int Offset;
        QByteArray Text;
    };
    // Each text holds a control character in a different field. A line break would end its
    // configuration line early and make a separate line of what follows; a tab is refused too.
    const TCase cases[] = {
        {"site name with CR LF", 16, 0, "Pump\r\nat#m2mdel"},
        {"APN with LF", 19, 20, "apn\nx"},
        {"password with CR", 19, 100, "pa\rss"},
        {"host with a tab", 16, 140, "host\tname"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        QByteArray image = SimGTConfigText(5, c.Type == 16).Image;
        // Replaces as many bytes as it puts in, the closing zero included, so the image keeps its
        // size and the remains of a longer old text are cut off.
        image.replace(c.Offset, c.Text.size() + 1, c.Text + '\0');
        *rig.Profile.ModelImage() = image;
        const std::size_t commandsBefore = rig.Modem.Commands.size();

        EXPECT_EQ(rig.Comms.SendConfig(0), TResultCode::BadArgument);
        // The text is refused before any command goes out, so the module is not left with part of
        // a configuration.
        EXPECT_EQ(rig.Modem.Commands.size(), commandsBefore);
        EXPECT_TRUE(rig.Modem.Scripts.isEmpty());
        EXPECT_TRUE(rig.Modem.Files.isEmpty());
    }
}

TEST(SendBrellowGTConfig, ModuleThatRefusesGivesNoReply)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(rig.ConnectAs(16));
    *rig.Profile.ModelImage() = SimGTConfigText(5, true).Image;
    // Switched after connecting, because the connection needs a module that answers normally.
    rig.Modem.Mode = TSimModem::TMode::Error;
    EXPECT_EQ(rig.Comms.SendConfig(0), TResultCode::NoReply);
    EXPECT_FALSE(rig.Texts.contains(QStringLiteral("Configuration sent successfully")));
    // Here NoReply comes without a notify, unlike the register models, where an unanswered write
    // brings one.
    EXPECT_EQ(rig.Notifies, 0);
}

} // namespace

} // namespace send_config_test
