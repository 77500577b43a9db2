#include "DeviceRig.h"

#include "DecimalFloat.h"
#include "DeltaRecords.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "PmFrame.h"
#include "TPmPelmoraProtocol.h"
#include "TSimModels.h"

#include <QFile>

#include <cstring>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

namespace t_logger_communication_test {

namespace {

constexpr int kSeed = 3;

QByteArray Bytes(const std::unique_ptr<QByteArray>& block)
{
    return block ? *block : QByteArray();
}

// The K8 image the simulated logger holds: every parameter filled (texts
// short and zero-filled), bytes outside the parameters zero, the time stamp
// equal to the configuration identifier.
struct TK8Fixture {
    QByteArray Image;
    std::vector<TSimDeltaField> Fields;
    quint32 ConfigId = 1'760'000'123u;
};

TK8Fixture MakeK8Fixture(int seed)
{
    TK8Fixture f;
    f.Image = QByteArray(kK8ImageSize, '\0');
    for (int i = 0; i < kK8ParameterCount; ++i) {
        const std::optional<TK8Field> field = K8FieldAt(i);
        if (!field)
            continue;
        const bool text = field->Kind == TK8Kind::Text;
        QByteArray value(field->Size, '\0');
        if (text) {
            const QByteArray t = "P" + QByteArray::number(i % 997);
            value.replace(0, qMin(t.size(), qsizetype(field->Size - 1)), t.left(field->Size - 1));
        } else {
            for (int k = 0; k < field->Size; ++k)
                value[k] = char((i * 5 + k * 3 + seed) & 0xFF);
        }
        f.Image.replace(field->Offset, field->Size, value);
        f.Fields.push_back({field->Id, field->Offset, field->Size, text});
    }
    K8WriteU32(f.Image, kK8StampOffset, f.ConfigId);
    return f;
}

// The configuration identifier a register model keeps in its image.
quint32 ImageConfigId(int type, const QByteArray& image)
{
    int offset = -1;
    switch (type) {
    case 11: offset = 1276; break;
    case 12: offset = 808; break;
    case 13: offset = 596; break;
    case 14: offset = 1612; break;
    case 15: offset = 596; break;
    default: return 0;
    }
    return K8ReadU32(image, offset);
}

struct TModelCase {
    int Type;
    const char* Name;
};

class DeviceOverModel : public ::testing::TestWithParam<TModelCase> {};

// Every model, end to end: connect with the type check, identify, read the
// device information, the configuration and the live values.
TEST_P(DeviceOverModel, ConnectsIdentifiesAndReadsEverything)
{
    const int type = GetParam().Type;
    const bool gt = TDeviceRig::IsGT(type);
    TDeviceRig rig(type, gt ? TSimTransport::Serial : TSimTransport::TcpClient);
    const TSimModelConfig expected = LoadSimModel(rig.Sim.Device, kSeed, type == 13);
    TK8Fixture k8;
    TSimGTConfig gtConfig;
    if (type == 17 || type == 18) {
        k8 = MakeK8Fixture(kSeed);
        InstallDeltaWindow(rig.Sim.Device, EncodeSimDeltaBlocks(k8.Image, k8.Fields, kK8TransferBlockSize),
                           k8.ConfigId);
    }
    if (gt) {
        gtConfig = SimGTConfigText(kSeed, type == 16);
        const QByteArray configCommand = type == 16 ? "at#rscript=\"config\"" : "at#m2mread=\"/config\"";
        rig.Modem.Answers.insert(configCommand, gtConfig.Text);
        // The module's calibration file: "GT1234" scrambled byte by byte.
        QByteArray scrambled;
        const QByteArray serial = "GT1234";
        for (int i = 0; i < serial.size(); ++i)
            scrambled += char(quint8(serial[i]) ^ quint8(0x5A + i));
        rig.Modem.Answers.insert(type == 16 ? "at#rscript=\"calib\"" : "at#m2mread=\"/calib\"",
                                 scrambled.toHex().toUpper());
        rig.Modem.Answers.insert("at+cclk?", "+CCLK: \"26/01/15,13:30:00+04\"");
    }

    ASSERT_TRUE(rig.Connect(true));
    ASSERT_TRUE(rig.Comms.Connected());
    ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.Type, type);

    ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.SerialNo, gt ? QStringLiteral("GT1234") : QStringLiteral("SIM0001"));

    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    if (!gt) {
        EXPECT_EQ(rig.Profile.CalibrationBlock, rig.Sim.Device.Memory(1024, 256));
        EXPECT_EQ(rig.Profile.IMEI, QString::fromLatin1(kSimImei));
        EXPECT_EQ(rig.Profile.IMSI, QString::fromLatin1(kSimImsi));
        EXPECT_EQ(quint16(rig.Profile.LogFlags), rig.Sim.Device.Register(110));
    }
    if (type == 17 || type == 18) {
        EXPECT_EQ(Bytes(rig.Profile.K8CalibrationTable), SimK8CalibrationTable(kSeed));
    }

    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_NE(rig.Profile.ModelImage(), nullptr);
    const QByteArray& image = *rig.Profile.ModelImage();
    const QByteArray wanted = (type == 17 || type == 18) ? k8.Image : gt ? gtConfig.Image : expected.Image;
    EXPECT_EQ(image, wanted);
    EXPECT_EQ(Bytes(rig.Profile.LookupTable), expected.LookupBlock);
    if (type == 13) {
        EXPECT_EQ(Bytes(rig.Profile.SamplerBlock), expected.SamplerBlock);
    }
    if (gt) {
        EXPECT_EQ(rig.Profile.CommsAddr, 7);
        EXPECT_EQ(rig.Profile.CalibrationBlock.left(9), QByteArray("BrellowGT"));
    }

    quint32 id = 0;
    ASSERT_EQ(rig.Comms.ReadConfigIdentifier(id), TResultCode::Done);
    const quint32 wantedId = (type == 17 || type == 18) ? k8.ConfigId : ImageConfigId(type, expected.Image);
    EXPECT_EQ(id, wantedId);

    rig.Profile.ChannelCount = 5;
    ASSERT_EQ(rig.Comms.ReadCurrentValues(), TResultCode::Done);
    const bool live = type == 10 || (type >= 12 && type <= 15) || type == 17 || type == 18;
    const int entries = 5 + ((type == 12 || type == 14) ? 3 : 0);
    for (int e = 0; e < entries; ++e) {
        SCOPED_TRACE(e);
        const TLiveValue& v = rig.Profile.LiveValues[size_t(e)];
        EXPECT_FLOAT_EQ(v.Value1, live ? SimLiveValue1(e, kSeed) : 0.0f);
        EXPECT_FLOAT_EQ(v.Value2, live ? SimLiveValue2(e) : 0.0f);
        EXPECT_EQ(v.Flag, live && SimLiveFlag(e) ? 1 : 0);
    }
    EXPECT_EQ(rig.Profile.LiveValues[size_t(entries)].Value1, 0.0f);

    QDateTime clock;
    ASSERT_EQ(rig.Comms.ReadClock(clock), TResultCode::Done);
    if (gt) {
        // The 4G module's zone (+04 quarter hours) is taken off.
        const QTime wantedTime = type == 19 ? QTime(12, 30) : QTime(13, 30);
        EXPECT_EQ(clock, QDateTime(QDate(2026, 1, 15), wantedTime, Qt::UTC));
    } else {
        EXPECT_EQ(clock.date(), QDate(2026, 1, 15));
    }
    EXPECT_EQ(rig.Notifies, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModels, DeviceOverModel,
                         ::testing::Values(TModelCase{5, "K6"}, TModelCase{8, "K4"}, TModelCase{10, "K9X"},
                                           TModelCase{11, "Brellow"}, TModelCase{12, "K4FX"},
                                           TModelCase{13, "K9FX"}, TModelCase{14, "BrellowFX"},
                                           TModelCase{15, "QuendalFX"}, TModelCase{16, "BrellowGT"},
                                           TModelCase{17, "K8"}, TModelCase{18, "Pindrel"},
                                           TModelCase{19, "BrellowGT4G"}),
                         [](const ::testing::TestParamInfo<TModelCase>& info) { return info.param.Name; });

// Each model is read in the parts its registers and memory ask for: register
// reads of at most 200 words, memory reads of at most 200 bytes, each part
// announced before it goes out.
TEST(GetConfig, ReadsEachModelInAnnouncedPartsOfAtMost200Words)
{
    struct TCase {
        int Type;
        bool Sampler;
        int Parts;
        const char* LastText;
    };
    const TCase cases[] = {
        {5, false, 4, "Getting Device Configuration (part 4 of 4)"},
        {8, false, 2, "Getting Device Configuration (part 2 of 2)"},
        {10, false, 38, "Getting Device Configuration (part 38 of 38)"},
        {11, false, 4, "Getting Device Configuration (part 4 of 4)"},
        {12, false, 3, "Getting Device Configuration (part 3 of 3) including Sensor Configuration"},
        {13, false, 39, "Getting Device Configuration (part 39 of 39)"},
        {13, true, 40, "Getting Device Configuration (part 40 of 40)"},
        {14, false, 5, "Getting Device Configuration (part 5 of 5) including Sensor Configuration"},
        {15, false, 2, "Getting Device Configuration (part 2 of 2)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << (c.Sampler ? " with sampler" : ""));
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed, c.Sampler);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        rig.Texts.clear();
        const size_t first = rig.Sim.Logger.RequestLog.size();
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const auto& log = rig.Sim.Logger.RequestLog;
        ASSERT_EQ(int(log.size() - first), c.Parts);
        for (size_t i = first; i < log.size(); ++i) {
            const int count = GetU16(log[i].Body, log[i].Function == 3 ? 2 : 0);
            EXPECT_LE(count, 200);
            EXPECT_GE(count, 1);
        }
        ASSERT_EQ(rig.Texts.size(), c.Parts);
        EXPECT_EQ(rig.Texts.back(), QString::fromLatin1(c.LastText));
    }
}

// A logger of type 10 sends its live values as six-byte decimal numbers, which
// reach 1e126 and more: one past the largest single is an infinity of its sign in
// the window's singles, never a converted (undefined) value; the largest
// single's own digits stay that single.
TEST(ReadCurrentValues, DecimalValuesPastASingleAreInfinitiesOfTheirSign)
{
    const struct {
        double Sent;
        float Kept;
    } cases[] = {
        {1e39, std::numeric_limits<float>::infinity()},
        {-1e126, -std::numeric_limits<float>::infinity()},
        {3.4028235e38, std::numeric_limits<float>::max()},
        {-12.5, -12.5f},
    };
    TDeviceRig rig(10, TSimTransport::TcpClient);
    (void)LoadSimModel(rig.Sim.Device, kSeed);
    QByteArray block(512, '\0');
    for (size_t e = 0; e < std::size(cases); ++e) {
        const auto bytes = EncodeDecimalFloat(cases[e].Sent);
        ASSERT_TRUE(bytes.has_value());
        std::memcpy(block.data() + 20 * e, bytes->data(), 6);
        std::memcpy(block.data() + 20 * e + 6, bytes->data(), 6);
    }
    rig.Sim.Device.LoadRegisterImage(200, block);
    ASSERT_TRUE(rig.Connect(true));
    ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
    ASSERT_EQ(rig.Profile.Type, 10);
    rig.Profile.ChannelCount = int(std::size(cases));
    ASSERT_EQ(rig.Comms.ReadCurrentValues(), TResultCode::Done);
    for (size_t e = 0; e < std::size(cases); ++e) {
        SCOPED_TRACE(cases[e].Sent);
        EXPECT_EQ(rig.Profile.LiveValues[e].Value1, cases[e].Kept);
        EXPECT_EQ(rig.Profile.LiveValues[e].Value2, cases[e].Kept);
    }
}

// A read that fails or is cancelled part way leaves the profile's
// configuration exactly as it was.
TEST(GetConfig, FailureOrCancelLeavesTheProfileImage)
{
    struct TCase {
        const char* Name;
        int Type;
        int AnswerLimit;    // requests answered from the start of the read
        const char* Abort;  // abort at the status text holding this
        TResultCode Result;
        int Notifies;
    };
    const TCase cases[] = {
        {"BrellowFX fourth part unanswered", 14, 3, "", TResultCode::NoReply, 1},
        {"K9X lookup table unanswered", 10, 26, "", TResultCode::NoReply, 1},
        {"K9FX aborted in part 2", 13, -1, "(part 2 of", TResultCode::Cancelled, 0},
        {"K8 aborted at block 3", 17, -1, "(block 3)", TResultCode::Cancelled, 0},
        {"K8 second block unanswered", 18, 3, "", TResultCode::NoReply, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed);
        if (c.Type == 17 || c.Type == 18) {
            const TK8Fixture k8 = MakeK8Fixture(kSeed);
            InstallDeltaWindow(rig.Sim.Device, EncodeSimDeltaBlocks(k8.Image, k8.Fields, kK8TransferBlockSize),
                               k8.ConfigId);
        }
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(c.Type);
        QByteArray& image = *rig.Profile.ModelImage();
        image.fill('\x5A');
        const QByteArray before = image;
        const QByteArray lookupBefore = Bytes(rig.Profile.LookupTable);
        if (c.AnswerLimit >= 0)
            rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + c.AnswerLimit;
        rig.AbortOnText = QString::fromLatin1(c.Abort);

        EXPECT_EQ(rig.Comms.GetConfig(), c.Result);
        EXPECT_EQ(*rig.Profile.ModelImage(), before);
        EXPECT_EQ(Bytes(rig.Profile.LookupTable), lookupBefore);
        EXPECT_EQ(rig.Notifies, c.Notifies);
    }
}

// The module's answer holds a whole configuration or the image stays. Its
// "ERROR" is its refusal; an answer that is no configuration is neither
// silence nor refusal: the read refuses it, saying so in its own box.
TEST(GetConfig, BrellowGTAnswerThatIsNoConfigurationKeepsTheImage)
{
    struct TCase {
        const char* Name;
        QByteArray Answer;
        TResultCode Result;
        bool Told; // the read's own box says what it found
    };
    const QByteArray whole = SimGTConfigText(kSeed, true).Text;
    const TCase cases[] = {
        {"module error", "ERROR", TResultCode::NoReply, false},
        {"too few lines", whole.left(whole.indexOf("base2.example")), TResultCode::BadArgument, true},
        {"a number that is no number", QByteArray(whole).replace("115200", "fast"), TResultCode::BadArgument, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(16, TSimTransport::Serial);
        rig.Modem.Answers.insert("at#rscript=\"config\"", c.Answer);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(16);
        rig.Profile.ModelImage()->fill('\x11');
        const QByteArray before = *rig.Profile.ModelImage();
        const int commsAddr = rig.Profile.CommsAddr;
        rig.Prompter.Clear();
        EXPECT_EQ(rig.Comms.GetConfig(), c.Result);
        EXPECT_EQ(*rig.Profile.ModelImage(), before);
        EXPECT_EQ(rig.Profile.CommsAddr, commsAddr);
        EXPECT_EQ(rig.Notifies, 0);
        const TCommandEnd& end = rig.Comms.CommandEnd();
        EXPECT_EQ(end.Outcome, TCommandOutcome::Refused) << OutcomeName(end.Outcome);
        EXPECT_EQ(end.Told, c.Told);
        EXPECT_EQ(rig.Prompter.Messages().size(), c.Told ? 1 : 0);
        if (c.Told)
            EXPECT_TRUE(rig.Prompter.Messages().value(0).contains(QStringLiteral("not a whole configuration")));
    }
}

// A configuration text whose lines begin with "OK", read from a module on a
// slow line that delivers it in pieces, lands line by line where it belongs.
TEST(GetConfig, BrellowGTTextWithOKLinesOverASlowModule)
{
    struct TCase {
        int Type;
        bool Crlf;
        const char* Command;
    };
    const TCase cases[] = {
        {16, true, "at#rscript=\"config\""},
        {19, false, "at#m2mread=\"/config\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        const TSimGTConfig config = SimGTConfigText(kSeed, c.Crlf);
        const QByteArray site = "OKLAHOMA PUMP";
        const QByteArray host = "OK.example.net";
        QByteArray text = config.Text;
        text.replace("Site" + QByteArray::number(kSeed), site).replace("base1.example", host);
        rig.Modem.Answers.insert(c.Command, text);
        // The site name (line 1) at byte 0 and the primary host (line 5) at 140.
        QByteArray expected = config.Image;
        expected.replace(0, site.size(), site);
        expected.replace(140, host.size(), host);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(c.Type);
        rig.Modem.SetSlowLine(rig.Clock, 16, 300);

        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        EXPECT_EQ(*rig.Profile.ModelImage(), expected);
        EXPECT_EQ(rig.Profile.CommsAddr, 7);
    }
}

// Identification takes the record capacity the device reports (registers
// 104-105, low word first).
TEST(ReadDeviceInfo, TakesTheRecordCapacity)
{
    struct TCase {
        const char* Name;
        quint32 Capacity;
    };
    const TCase cases[] = {
        {"both words", 0x00030001u},
        {"not reported", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed);
        rig.Sim.Device.RecordCapacity = c.Capacity;
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        rig.Profile.RecordCapacity = 77;
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        EXPECT_EQ(rig.Profile.RecordCapacity, c.Capacity);
        EXPECT_EQ(quint16(rig.Profile.LogFlags), rig.Sim.Device.Register(110));
    }
}

// The device sends parameters only: what the profile's image holds outside
// them (the SDI-12 devices' numbers of variables, the scan results) survives
// a Retrieve, and every parameter comes from the device.
TEST(GetConfig, K8KeepsWhatTheDeviceNeverSends)
{
    // Ten SDI-12 device entries of 48 bytes from 4048, the number of
    // variables a 32-bit value at +24; the scan results 400 bytes at 15192.
    constexpr int kSdi12Entries = 4048;
    constexpr int kSdi12EntrySize = 48;
    constexpr int kVariables = 24;
    constexpr int kScanResults = 15192;
    constexpr int kScanResultsSize = 400;
    for (const int type : {17, 18}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed);
        const TK8Fixture k8 = MakeK8Fixture(kSeed);
        InstallDeltaWindow(rig.Sim.Device, EncodeSimDeltaBlocks(k8.Image, k8.Fields, kK8TransferBlockSize),
                           k8.ConfigId);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(type);
        QByteArray& held = *rig.Profile.ModelImage();
        held.fill('\x5A');
        for (int k = 0; k < 10; ++k)
            K8WriteU32(held, kSdi12Entries + kSdi12EntrySize * k + kVariables, quint32(k + 3));
        QByteArray scan(kScanResultsSize, '\0');
        for (int i = 0; i < kScanResultsSize; ++i)
            scan[i] = char(i * 11 + 1);
        held.replace(kScanResults, kScanResultsSize, scan);
        QByteArray expected = held;
        for (const TSimDeltaField& f : k8.Fields)
            expected.replace(f.Offset, f.Size, k8.Image.mid(f.Offset, f.Size));
        // The time of last change at offset 0 is the configuration identifier.
        K8WriteU32(expected, 0, k8.ConfigId);

        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const QByteArray& image = *rig.Profile.ModelImage();
        EXPECT_EQ(image, expected);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(K8ReadU32(image, kSdi12Entries + kSdi12EntrySize * k + kVariables), quint32(k + 3)) << k;
        }
        EXPECT_EQ(image.mid(kScanResults, kScanResultsSize), scan);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// A logger whose configuration runs on past the blocks any configuration
// needs (every block ending after a record, none empty): the read stops
// there, the profile keeps its image, the link stays, and the message says
// so rather than that the connection was lost.
TEST(GetConfig, K8BlocksThatNeverEndAreNamedAndNoLostConnection)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    (void)LoadSimModel(rig.Sim.Device, kSeed);
    // The site name (id 8) in every block.
    QByteArray block(kK8TransferBlockSize, '\0');
    block.replace(0, 7, QByteArray("\x07\x08\x00Weir", 7));
    InstallDeltaWindow(rig.Sim.Device, std::vector<QByteArray>(std::size_t(kK8MaxDeltaBlocks + 2), block),
                       1'760'000'000u);
    ASSERT_TRUE(rig.Connect(false));
    rig.Profile.SetLoggerType(17);
    QByteArray& held = *rig.Profile.ModelImage();
    held.replace(14, 5, "Dam\0\0");
    const QByteArray before = held;

    EXPECT_EQ(rig.Comms.GetConfig(), TResultCode::BadArgument);
    EXPECT_EQ(*rig.Profile.ModelImage(), before);
    EXPECT_EQ(rig.Notifies, 0) << "no lost connection is told";
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{QStringLiteral("The device's configuration did not end within 128 blocks, more than any "
                                         "configuration holds. It was not read; the profile keeps the configuration "
                                         "it had.")});
}

TEST(ReadSignalQuality, TakesOnlyTheCsqForm)
{
    struct TCase {
        QByteArray Answer;
        TResultCode Result;
        const char* Quality;
    };
    const TCase cases[] = {
        {"+CSQ: 17,99", TResultCode::Done, "-79"},
        {"+CSQ: 0,0", TResultCode::Done, "-113"},
        {"+CSQ: 99,99", TResultCode::Done, "Unknown"},
        {"ERROR", TResultCode::NoReply, "before"},
        {"+CSQ: n/a", TResultCode::NoReply, "before"},
        {"RING", TResultCode::NoReply, "before"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer.toStdString());
        TDeviceRig rig(16, TSimTransport::Serial);
        rig.Modem.Answers.insert("at+csq", c.Answer);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SignalQuality = QStringLiteral("before");
        EXPECT_EQ(rig.Comms.ReadSignalQuality(), c.Result);
        EXPECT_EQ(rig.Profile.SignalQuality, QString::fromLatin1(c.Quality));
    }
}

// On a slow line a module is woken with "at" before most questions; the
// signal quality is asked as it stands.
TEST(ReadSignalQuality, AsksWithoutWakingTheModule)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    rig.Profile.Connection.BaudRate = 9600;
    rig.Modem.Answers.insert("at+csq", "+CSQ: 17,99");
    ASSERT_TRUE(rig.Connect(false));
    rig.Modem.Commands.clear();
    EXPECT_EQ(rig.Comms.ReadSignalQuality(), TResultCode::Done);
    ASSERT_EQ(rig.Modem.Commands.size(), 1u);
    EXPECT_TRUE(rig.Modem.Commands.front().toLower().startsWith("at+csq"))
        << rig.Modem.Commands.front().toStdString();
}

TEST(ReadSdi12Devices, ReadsTheThreeBlocksOfAK9FXOnly)
{
    for (const int type : {13, 12}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        QByteArray buffer(1000, '\x77');
        const int before = rig.Sim.Logger.Counters.Requests;
        EXPECT_EQ(rig.Comms.ReadSdi12Devices(buffer), TResultCode::Done);
        EXPECT_EQ(buffer, type == 13 ? SimSdi12Records(kSeed) : QByteArray(1000, '\x77'));
        EXPECT_EQ(rig.Sim.Logger.Counters.Requests - before, type == 13 ? 3 : 0);
    }
}

// The program-version block comes from where each model keeps it; the
// bytes past the model's length and the buffer of other models stay.
TEST(ReadVersionBlock, ReadsTheBlockOfEachModelInOneRequest)
{
    struct TCase {
        int Type;
        int Length; // 0 = the model keeps none
    };
    const TCase cases[] = {{12, 48}, {15, 48}, {13, 64}, {14, 64}, {17, 28}, {18, 28}, {5, 0}, {11, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        QByteArray block(64, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(0x80 + i + c.Type);
        rig.Sim.Device.SetVersionBlock(block);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        quint8 buffer[64];
        std::memset(buffer, 0x77, sizeof buffer);
        const int before = rig.Sim.Logger.Counters.Requests;
        EXPECT_EQ(rig.Comms.ReadVersionBlock(buffer), TResultCode::Done);
        EXPECT_EQ(rig.Sim.Logger.Counters.Requests - before, c.Length > 0 ? 1 : 0);
        const QByteArray got(reinterpret_cast<const char*>(buffer), sizeof buffer);
        EXPECT_EQ(got.left(c.Length), block.left(c.Length));
        EXPECT_EQ(got.mid(c.Length), QByteArray(64 - c.Length, '\x77'));
        EXPECT_EQ(rig.Notifies, 0);
    }
}

TEST(ReadDeviceDetails, AnswersForFormerAndUnknownModels)
{
    struct TCase {
        const char* Name;
        int SimType;
        int Answer; // the prompter's answer, 0 = none asked
        TResultCode Result;
        int ProfileType;
    };
    const TCase cases[] = {
        {"K9 kept on yes", 9, TModalResult::Yes, TResultCode::Done, 9},
        {"K9 refused on no", 9, TModalResult::No, TResultCode::BadArgument, 0},
        {"no model", 0, 0, TResultCode::BadArgument, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.SimType, TSimTransport::TcpClient);
        if (c.Answer)
            rig.Prompter.QueueResult(c.Answer);
        ASSERT_TRUE(rig.Connect(true));
        EXPECT_EQ(rig.Comms.ReadDeviceDetails(), c.Result);
        EXPECT_EQ(rig.Profile.Type, c.ProfileType);
        EXPECT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// Text fields of the calibration block end at their first zero byte; a
// field of erased memory (all 0xFF) was never written and holds no text; a
// serial number loses the blanks that pad it.
TEST(ReadDeviceInfo, TextFieldsEndAtZeroAndErasedOnesAreEmpty)
{
    struct TCase {
        const char* Name;
        QByteArray Serial; // the 16 bytes at offset 22
        QByteArray Imei;   // the 16 bytes at offset 224
        const char* SerialNo;
        const char* IMEI;
    };
    const TCase cases[] = {
        {"written", QByteArray("K9-4711").leftJustified(16, '\0'), QByteArray("356938035643809").leftJustified(16, '\0'),
         "K9-4711", "356938035643809"},
        {"erased", QByteArray(16, '\xFF'), QByteArray(16, '\xFF'), "", ""},
        {"full width, no zero", QByteArray("ABCDEFGHIJKLMNOP"), QByteArray("1234567890123456"), "ABCDEFGHIJKLMNOP",
         "1234567890123456"},
        {"text then erased bytes", QByteArray("SN1").leftJustified(4, '\0').leftJustified(16, '\xFF'),
         QByteArray(16, '\0'), "SN1", ""},
        // Blanks pad a serial number; they are no part of the logger's name.
        {"serial number with a trailing blank", QByteArray("SIM0001 ").leftJustified(16, '\0'), QByteArray(16, '\0'),
         "SIM0001", ""},
        {"serial number padded with blanks", QByteArray("  K9-4711").leftJustified(16, ' '), QByteArray(16, '\0'),
         "K9-4711", ""},
        {"serial number of blanks only", QByteArray(16, ' '), QByteArray(16, '\0'), "", ""},
        {"blank inside is kept", QByteArray("K9 4711").leftJustified(16, '\0'), QByteArray(16, '\0'), "K9 4711", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, kSeed);
        rig.Sim.Device.LoadMemory(1024 + 22, c.Serial);
        rig.Sim.Device.LoadMemory(1024 + 224, c.Imei);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        rig.Profile.SerialNo = QStringLiteral("before");
        ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
        EXPECT_EQ(rig.Profile.SerialNo, QString::fromLatin1(c.SerialNo));
        rig.Profile.SerialNo = QStringLiteral("before");
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        EXPECT_EQ(rig.Profile.SerialNo, QString::fromLatin1(c.SerialNo));
        EXPECT_EQ(rig.Profile.IMEI, QString::fromLatin1(c.IMEI));
    }
}

TEST(ReadDeviceInfo, FailureLeavesTheIdentityAndTellsTheUser)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    (void)LoadSimModel(rig.Sim.Device, kSeed);
    ASSERT_TRUE(rig.Connect(false));
    rig.Profile.SetLoggerType(17);
    rig.Profile.SerialNo = QStringLiteral("KEEP");
    // Calibration block and log flags answered, the K8 calibration table not.
    rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + 2;
    EXPECT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::NoReply);
    EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("KEEP"));
    EXPECT_EQ(rig.Profile.CalibrationBlock, QByteArray(256, '\0'));
    EXPECT_FALSE(rig.Profile.K8CalibrationTable);
    EXPECT_EQ(rig.Notifies, 1);
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Error);
}

} // namespace

} // namespace t_logger_communication_test
