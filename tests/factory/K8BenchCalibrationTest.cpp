// ctest-label: regional
// The K8 bench calibration: table encodings and fits, the reconfiguration
// deltas, and whole runs against the simulated K8 wired to the simulated
// multimeter and supply.
#include "K8BenchCalibration.h"
#include "K8CalibrationTable.h"
#include "ServiceLog.h"

#include "BenchOperator.h"
#include "DeviceRig.h"
#include "TSimBench.h"
#include "TSimModels.h"
#include "RegionalText.h"
#include "TestSupport.h"

#include <QLocale>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace k8_bench_calibration_test {

namespace {

// The three encoders turn a fitted number into a 16-bit table word, or into no value when the word
// could not carry it. A slope is multiplied by 16384 and truncated, a negative offset is stored as
// its magnitude rounded by adding 0.5, and an output voltage offset is clamped at 0 and truncated.
TEST(K8CalibrationTableEncoding, WordsOfSlopesAndOffsets)
{
    using namespace K8CalibrationTable;
    // The encoder runs while the array is being built, so a row already holds the result and the
    // loop below only compares it with the expected word.
    struct TCase {
        const char* Name;
        std::optional<quint16> Word;
        std::optional<quint16> Expected;
    };
    // Worked through: 1.00003 x 16384 = 16384.49, stored as 16384, and 4 x 16384 = 65536 needs a
    // 17th bit. For an input offset, 123.5 + 0.5 = 124, while +0.5 gives -0.5 + 0.5 = 0 and is
    // still taken. Dividing by 16384, a power of two, is exact in a double, so the row with
    // 65535.0 / 16384 lands on 0xFFFF itself and not just beside it.
    const TCase cases[] = {
        {"slope 1.00003 truncates", EncodeSlope(1.00003), 16384},
        {"slope 0.99999", EncodeSlope(0.99999), 16383},
        {"slope just under 4", EncodeSlope(3.9999), 65534},
        {"slope 4 would wrap: refused", EncodeSlope(4.0), std::nullopt},
        {"a negative slope: refused", EncodeSlope(-0.5), std::nullopt},
        {"a slope that is not a number", EncodeSlope(std::nan("")), std::nullopt},
        {"input offset -123.5 rounds half up", EncodeNegativeOffset(-123.5), 124},
        {"input offset -123.4", EncodeNegativeOffset(-123.4), 123},
        {"input offset +0.4 rounds to 0", EncodeNegativeOffset(0.4), 0},
        {"input offset +0.5, the most the word takes as 0", EncodeNegativeOffset(0.5), 0},
        {"input offset +0.51 would lose its sign: refused", EncodeNegativeOffset(0.51), std::nullopt},
        {"input offset +10.6 would lose its sign: refused", EncodeNegativeOffset(10.6), std::nullopt},
        {"current offset -30.7", EncodeNegativeOffset(-30.7), 31},
        {"an offset past the word: refused", EncodeNegativeOffset(-70000), std::nullopt},
        {"output offset -3.2 becomes 0", EncodeOutputVoltageOffset(-3.2), 0},
        {"output offset 7.9 truncates", EncodeOutputVoltageOffset(7.9), 7},
        // 0xFFFF is the word the table reads as "no value": no fit is written as it.
        {"the largest slope a word holds", EncodeSlope(65534.99 / 16384), 65534},
        {"a slope just under 4 would be 0xFFFF: refused", EncodeSlope(65535.5 / 16384), std::nullopt},
        {"the slope whose word would be 0xFFFF exactly: refused", EncodeSlope(65535.0 / 16384), std::nullopt},
        {"input offset -65534.49, the largest word", EncodeNegativeOffset(-65534.49), 65534},
        {"input offset -65534.5 would be 0xFFFF: refused", EncodeNegativeOffset(-65534.5), std::nullopt},
        {"input offset -65535.49 would be 0xFFFF: refused", EncodeNegativeOffset(-65535.49), std::nullopt},
        {"output offset 65534.9, the largest word", EncodeOutputVoltageOffset(65534.9), 65534},
        {"output offset 65535.2 would be 0xFFFF: refused", EncodeOutputVoltageOffset(65535.2), std::nullopt},
        {"output offset +infinity: refused", EncodeOutputVoltageOffset(std::numeric_limits<double>::infinity()),
         std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Comparing the optionals keeps a refusal apart from a stored 0: an empty optional does
        // not equal one that holds 0.
        EXPECT_EQ(c.Word, c.Expected);
    }
}

// The serial field has a fixed width: a longer serial is cut at eight characters and a shorter one
// is filled with zero bytes.
TEST(K8CalibrationTableEncoding, SerialNumberInTheFirstEightBytes)
{
    struct TCase {
        const char* Serial;
        QByteArray Bytes;
    };
    // The padded row passes the length 8 explicitly, because a QByteArray built from a bare C
    // string would end at the first zero byte and hold just "K801".
    const TCase cases[] = {
        {"K8-01234", QByteArray("K8-01234")},
        {"K8-012345", QByteArray("K8-01234")},
        {"K801", QByteArray("K801\0\0\0\0", 8)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Serial);
        // The table starts as 0x55 throughout, so zero padding must really be written to be found,
        // and a write that runs past the field shows at byte 8.
        QByteArray table(100, '\x55');
        K8CalibrationTable::PutSerial(table, QString::fromLatin1(c.Serial));
        EXPECT_EQ(table.left(8), c.Bytes);
        EXPECT_EQ(quint8(table[8]), 0x55);
    }
}

TEST(K8CalibrationFit, TwoPointsAndTheirFailures)
{
    // Counts = 1.25 x quantity + 100: the fit inverts it.
    const std::optional<TTwoPointFit> fit = FitInput(1000, 9000, 1.25 * 1000 + 100, 1.25 * 9000 + 100);
    // The counts are 1350 and 11350, so the slope is 8000 / 10000 = 0.8 and the offset is 1000 -
    // 0.8 x 1350 = -80. The fit turns counts back into the quantity, which is why both numbers are
    // those of the inverse line.
    ASSERT_TRUE(fit.has_value());
    EXPECT_DOUBLE_EQ(fit->M, 0.8);
    EXPECT_DOUBLE_EQ(fit->C, -80);
    EXPECT_FALSE(FitInput(1000, 9000, 500, 500).has_value()) << "equal means: no fit, no division by zero";
    // Equal values in the last two arguments leave no span to divide by, so the output fit is
    // empty just as the input fit is.
    EXPECT_FALSE(FitOutput(204.75, 204.75, 3, 3).has_value());
    const std::optional<TTwoPointFit> out = FitOutput(204.75, 204.75, 0, 204.75);
    ASSERT_TRUE(out.has_value());
    EXPECT_DOUBLE_EQ(out->M, 1.0);
    EXPECT_DOUBLE_EQ(out->C, 0.0);
}

TEST(K8CalibrationFit, TheRunningMeanIsExact)
{
    // The integer form loses up to a count per update: 1, 2, 2 gives 1.
    TRunningMean mean;
    // An integer update of the form mean + (x - mean) / n stays at 1 here, since 1 + 1/2 and then
    // 1 + 1/3 both truncate to 1. The exact mean is 5/3, so this short series tells the two forms
    // apart.
    for (const int x : {1, 2, 2})
        mean.Add(x);
    EXPECT_EQ(mean.Count(), 3);
    EXPECT_DOUBLE_EQ(mean.Mean(), 5.0 / 3.0);
    // With nothing added the mean is 0 rather than a division by zero, so a caller has to look at
    // Count() to tell "no readings" from readings that average 0.
    EXPECT_DOUBLE_EQ(TRunningMean().Mean(), 0.0);
}

// GoogleTest builds a new fixture for each test, so faults, wiring, tables and messages set by one
// test do not reach the next. The calibration talks to the simulated logger through Rig and to the
// simulated meter and supply through Bench, while Operator plays the person who answers the
// prompts; tests then compare what each of these recorded.
class K8Bench : public ::testing::Test {
protected:
    // The order matters: the model is loaded before the connection is made, the bench is started
    // before its ports are asked for, and the settings are filled in before the calibration is
    // built from them.
    void SetUp() override
    {
        LoadSimModel(Rig.Sim.Device, 1);
        // The service log starts empty, so a test can take an empty log afterwards as proof that
        // no validation record was written.
        Rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray();
        ASSERT_TRUE(Rig.ConnectAs(17));
        // The configuration deltas are worked out from this image, so it has to exist before a
        // range, mode or calibration bit is changed. It starts as zeros; the reconfiguration test
        // puts its own byte at 4046.
        Rig.Profile.K8Image = std::make_unique<QByteArray>(15636, '\0');
        ASSERT_TRUE(Bench.Start());
        // Gain and offset in the order AIN1, AIN2, VIn, VExtBat, VIntBat; the tests index the
        // array by that order. The five pairs all differ, so a fit stored for the wrong input
        // shows up in the table.
        Bench.Inputs = {{{1.02, 40}, {0.98, 25}, {1.01, 12}, {0.99, 8}, {1.03, 30}}};
        Bench.Output = {1.015, 6};
        // The meter's port is part of its resource text, whereas the supply's resource names no
        // port and gets it through LanPort.
        Settings.MeterResource = QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(Bench.MeterPort());
        Settings.SupplyResource = QStringLiteral("TCPIP0::127.0.0.1::INSTR");
        Settings.LanPort = quint16(Bench.SupplyPort());
        Calibration = std::make_unique<TK8BenchCalibration>(Rig.Comms, Rig.Profile, Operator, Rig.Clock, Settings);
        // Statuses keeps each text in order, including an empty one that clears the display.
        // Labels keeps the latest text under each label name, so a test that repeats a step clears
        // it first.
        Calibration->OnStatus = [this](const QString& text, bool) { Statuses << text; };
        Calibration->OnLabel = [this](const QString& name, const QString& text) { Labels[name] = text; };
    }

    // The K8 parameters the device holds after the commits, by id.
    [[nodiscard]] qint64 Param(quint16 id) const
    {
        const auto& p = Rig.Sim.Device.K8Parameters;
        const auto it = p.find(id);
        // A parameter the device does not hold gives -1. Since -1 has bit 7 set, the waits below
        // for (Param(130) & 0x80) == 0 do not end early on a missing parameter.
        if (it == p.end())
            return -1;
        qint64 v = 0;
        // The value is stored low byte first, so it is built from the last byte down: 0x34, 0x12
        // gives 0x12 and then 0x1234. The cast to quint8 stops a byte such as 0x85 from being
        // sign-extended into the bits above it.
        for (qsizetype i = it->second.size() - 1; i >= 0; --i)
            v = (v << 8) | quint8(it->second[i]);
        return v;
    }

    // The declaration order is an ownership rule: Bench refers to Rig's device, Operator to Bench,
    // and Calibration is given parts of them. Members are destroyed in reverse, so Calibration
    // goes before the objects it was given.
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    TSimBench Bench{Rig.Sim.Device};
    TBenchOperator Operator{Bench};
    TBenchSettings Settings;
    std::unique_ptr<TK8BenchCalibration> Calibration;
    QStringList Statuses;
    std::map<QString, QString> Labels;
};

TEST_F(K8Bench, ReconfigurationSendsOnlyTheChangedParameters)
{
    // Lists the parameter ids in the blocks committed from index `from` onwards, so that a test
    // can look at one change alone and see that nothing else was sent with it.
    const auto idsSince = [&](size_t from) {
        std::vector<int> ids;
        const auto& blocks = Rig.Sim.Device.K8CommittedBlocks;
        for (size_t b = from; b < blocks.size(); ++b) {
            // A record is a length byte that counts itself, a two-byte id with the low byte first,
            // then the value: 04 7B 00 03 is id 123 with value 3, and the next record starts 4
            // bytes on. A length below 3 cannot hold an id and ends the walk; without that test a
            // 0 would loop for ever.
            for (qsizetype at = 0; at + 3 <= blocks[b].size() && quint8(blocks[b][at]) >= 3;
                 at += quint8(blocks[b][at]))
                ids.push_back(quint8(blocks[b][at + 1]) | (quint8(blocks[b][at + 2]) << 8));
        }
        return ids;
    };
    // The simulator's commit count is cumulative, so a caller passes the total expected so far and
    // not the number of new commits.
    const auto committed = [&](int commits) {
        return WaitUntil(Rig.Clock, 2000, 1, [&] { return Rig.Sim.Device.K8Commits >= commits; })
            == TWaitResult::Done;
    };
    // Parameter ids: 123 and 126 the input ranges, 131 the output mode, 122
    // the output level, 130 the byte with the output calibration bit.
    size_t from = Rig.Sim.Device.K8CommittedBlocks.size();
    // One call sets both inputs, which is why two parameter ids are expected from it.
    ASSERT_TRUE(Calibration->SetK8InputRange(3));
    ASSERT_TRUE(committed(1));
    std::vector<int> ids = idsSince(from);
    // Sorting leaves the order of the ids within the block open; what counts is that exactly these
    // two were sent.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{123, 126}));
    EXPECT_EQ(Param(123), 3);
    EXPECT_EQ(Param(126), 3);

    (*Rig.Profile.K8Image)[4046] = char(0x05);
    // The start index is moved on before the next change, otherwise the ids of the range change
    // would be listed again.
    from = Rig.Sim.Device.K8CommittedBlocks.size();
    // The bit is merged into the image's byte: 0x05 | 0x80 = 0x85. Turning it off must give 0x05
    // back, which shows that the other bits of that byte survive both ways.
    ASSERT_TRUE(Calibration->SetK8OutputCalibrationBit(true));
    ASSERT_TRUE(committed(2));
    EXPECT_EQ(idsSince(from), std::vector<int>{130});
    EXPECT_EQ(Param(130), 0x85);
    ASSERT_TRUE(Calibration->SetK8OutputCalibrationBit(false));
    ASSERT_TRUE(committed(3));
    EXPECT_EQ(Param(130), 0x05);

    ASSERT_TRUE(Calibration->SetK8OutputMode(2));
    ASSERT_TRUE(Calibration->SetK8OutputValue(52));
    // Two changes were sent since the last wait, the mode and the level, so the total goes from 3
    // to 5.
    ASSERT_TRUE(committed(5));
    EXPECT_EQ(Param(131), 2);
    EXPECT_EQ(Param(122), 52);
}

// The supply lines are compared byte for byte under German settings, where a number formatted by
// the default locale would come out as "4,4" instead of "4.4".
TEST_F(K8Bench, EachStepSendsTheseSupplyLinesWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which the last line of the test
    // puts back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Tests that call a step directly read the device information and open the instrument sessions
    // themselves; tests that call Run() leave both to it.
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    struct TCase {
        const char* Name;
        TSimBench::TWiring Wiring;
        std::function<bool()> Step;
        QByteArray Supply;
        QByteArray MeterSetUp;
    };
    // The number format is part of what is checked: calibration sends "4" while validation sends
    // "4.0", and some lines carry a space before the line end. The validation goes through 11
    // points 0.4 V apart. For the current input, 0.414 V and 2.07 V are in the ratio 1 to 5, like
    // 4 mA and 20 mA.
    const TCase cases[] = {
        {"VIntBat calibration", TSimBench::TWiring::InternalBattery,
         [&] { return Calibration->CalibrateK8VIntBat(true); },
         ":SOURce2:VOLTage 4\n:OUTPut CH2,ON \n:SOURce2:VOLTage 8 \n", ":CONFigure:VOLTage:DC AUTO,MAXimum \n"},
        {"VIntBat validation, step 5: 4.0 V to 8.0 V, then 13.8 V and channel 1 at 0 V",
         TSimBench::TWiring::InternalBattery, [&] { return Calibration->ValidateK8VIntBat(5, true); },
         ":SOURce2:VOLTage 4.0\n:OUTPut CH2,ON \n:SOURce2:VOLTage 4.4\n:OUTPut CH2,ON \n"
         ":SOURce2:VOLTage 4.8\n:OUTPut CH2,ON \n:SOURce2:VOLTage 5.2\n:OUTPut CH2,ON \n"
         ":SOURce2:VOLTage 5.6\n:OUTPut CH2,ON \n:SOURce2:VOLTage 6.0\n:OUTPut CH2,ON \n"
         ":SOURce2:VOLTage 6.4\n:OUTPut CH2,ON \n:SOURce2:VOLTage 6.8\n:OUTPut CH2,ON \n"
         ":SOURce2:VOLTage 7.2\n:OUTPut CH2,ON \n:SOURce2:VOLTage 7.6\n:OUTPut CH2,ON \n"
         ":SOURce2:VOLTage 8.0\n:OUTPut CH2,ON \n:SOURce2:VOLTage 13.8 \n:SOURce1:VOLTage 0 \n",
         ":CONFigure:VOLTage:DC AUTO,MAXimum \n"},
        {"AIN2 4-20 mA calibration", TSimBench::TWiring::CurrentInput2,
         [&] { return Calibration->CalibrateK8CurrentInput(true, 1); },
         ":SOURce1:VOLTage 0.414\n:SOURce1:CURRent 0.5\n:OUTPut CH1,ON \n:SOURce1:VOLTage 2.07 \n",
         ":CONFigure:CURRent:DC AUTO,MAXimum \n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bench.Wiring = c.Wiring;
        // Cleared per row, so that the comparison covers this step's lines alone and not those of
        // opening the sessions or of the row before.
        Bench.SupplyBytes.clear();
        Bench.MeterLines.clear();
        EXPECT_TRUE(c.Step()) << Operator.Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Bench.SupplyBytes, c.Supply);
        ASSERT_FALSE(Bench.MeterLines.isEmpty());
        // The meter must be put into the right function before it is read, so the first line it
        // receives is the one checked.
        EXPECT_EQ(Bench.MeterLines.first(), c.MeterSetUp);
    }
    QLocale::setDefault(previous);
}

TEST_F(K8Bench, OutputOffsetsBeyondTwentyAskTheOperator)
{
    // Output counts = 40.95 x level + b: every voltage segment fits with
    // slope 1 and offset c = -b.
    struct TCase {
        const char* Name;
        double B;
        std::deque<int> Answers;
        bool Result;
        int Questions;
        int StoredOffset; // the word at 78 (segment 1's offset), -1: unchanged
        const char* OffsetLabel;
    };
    // Traced: b = -19.9 gives c = 19.9, within the limit of 20 and truncated to 19. b = 20.1 gives
    // c = -20.1, so three segments ask one question each, and after No the negative offset is
    // stored as 0. b = 25 gives c = -25, and Yes to the first question ends the step before
    // segment 1 is stored.
    const TCase cases[] = {
        {"19.9 passes without a question", -19.9, {}, true, 0, 19, nullptr},
        {"-20.1 asks; No keeps the segment with 0", 20.1, {TModalResult::No, TModalResult::No, TModalResult::No},
         true, 3, 0, "0"},
        {"-25 asks; Yes ends the step", 25, {TModalResult::Yes}, false, 1, -1, nullptr},
    };
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    Bench.Wiring = TSimBench::TWiring::AnalogueOutput;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The four bytes at 76 are segment 1's slope word followed by its offset word. They are
        // copied per row because the rows share one table and an earlier row has already changed
        // it.
        const QByteArray before = Rig.Profile.K8CalibrationTable->mid(76, 4);
        Bench.Output = {1.0, c.B};
        Operator.Messages.clear();
        Operator.Answers = c.Answers;
        Labels.clear();
        EXPECT_EQ(Calibration->CalibrateK8OutputVoltage(true), c.Result);
        EXPECT_EQ(Operator.Messages.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_TRUE(Operator.Messages[0].startsWith(QStringLiteral("AOut c value calculated as ")));
            EXPECT_TRUE(Operator.Messages[0].endsWith(QStringLiteral("\n\nAbort calibration?.")));
        }
        const QByteArray pair = Rig.Profile.K8CalibrationTable->mid(76, 4);
        if (c.StoredOffset < 0) {
            EXPECT_EQ(pair, before) << "segment 1 untouched";
        } else {
            EXPECT_EQ(qFromLittleEndian<quint16>(pair.constData() + 2), c.StoredOffset);
            if (c.OffsetLabel) {
                EXPECT_EQ(Labels.at(QStringLiteral("lblK8CalibAOUT1c")), QString::fromLatin1(c.OffsetLabel));
            }
        }
        // This is checked after the aborted row too: a step that ends early still has to take the
        // output out of calibration mode. The wait gives the commit time to reach the device.
        ASSERT_TRUE(WaitUntil(Rig.Clock, 2000, 1, [&] { return (Param(130) & 0x80) == 0; }) == TWaitResult::Done)
            << "the output calibration bit (parameter 130, bit 7) ends clear";
    }
}

TEST_F(K8Bench, FitsTheTableCannotCarryAreRefused)
{
    // Each row spoils one input's response; the step fails with the fit
    // message and leaves the pairs of its inputs as the device gave them.
    struct TCase {
        const char* Name;
        int Input; // of the bench response
        TSimBench::TResponse Response;
        TSimBench::TWiring Wiring;
        std::function<bool()> Step;
        int Pair; // table offset that must stay
        double MeterOffset = 0;
        // The start of the message, which names the fitted number and the
        // range the table holds; nullptr: no fit at all.
        const char* OutOfRange = nullptr;
    };
    // With counts = g x quantity + o the fit is m = 1/g and c = -o/g. A gain of 0.2 gives m = 5,
    // past the slope limit of 4; an offset of -30 gives c = +30, whose sign the word cannot keep;
    // a gain of 0 makes both means equal, so there is no fit and no number to name in the message.
    const TCase cases[] = {
        {"a 100 mV offset above +0.5 (the meter reads 1 mV at 0 V)", 0, {1.0, 40}, TSimBench::TWiring::AnalogueInputs,
         [&] { return Calibration->CalibrateK8InputRanges(true); }, 28, 0.001, "The fitted offset of AIN 1 100mV, "},
        {"a slope of 4 or more", 2, {0.2, 12}, TSimBench::TWiring::SupplyInputs,
         [&] { return Calibration->CalibrateK8VInVExtBat(true); }, 8, 0, "The fitted slope of V In, "},
        {"an offset whose sign the word would lose", 4, {1.0, -30}, TSimBench::TWiring::InternalBattery,
         [&] { return Calibration->CalibrateK8VIntBat(true); }, 16, 0, "The fitted offset of V Int Bat, "},
        {"a logger that reads the same at both points", 3, {0.0, 500}, TSimBench::TWiring::SupplyInputs,
         [&] { return Calibration->CalibrateK8VInVExtBat(true); }, 12},
    };
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    const QByteArray deviceTable = *Rig.Profile.K8CalibrationTable;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The responses are saved and put back at the end of the row, so that one spoiled input
        // does not also spoil the next row's step.
        const auto good = Bench.Inputs;
        Bench.Inputs[size_t(c.Input)] = c.Response;
        Bench.Wiring = c.Wiring;
        Bench.MeterOffset = c.MeterOffset;
        Operator.Messages.clear();
        EXPECT_FALSE(c.Step());
        if (c.OutOfRange) {
            ASSERT_EQ(Operator.Messages.size(), 1);
            const QString& m = Operator.Messages[0];
            EXPECT_TRUE(m.startsWith(QString::fromLatin1(c.OutOfRange))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral(", is outside what the calibration table holds ("))) << m.toStdString();
            EXPECT_TRUE(m.endsWith(QStringLiteral(").\n\nThe calibration process will now end."))) << m.toStdString();
        } else {
            EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("Failure to calculate calibration points.\n\nThe "
                                                                    "calibration process will now end.")});
        }
        // The comparison is with the table as first read, not with the row before. The last row
        // therefore also shows that the refused slope of V In, two rows earlier, left V Ext Bat's
        // pair at 12 unwritten, although the same step covers both inputs.
        EXPECT_EQ(Rig.Profile.K8CalibrationTable->mid(c.Pair, 4), deviceTable.mid(c.Pair, 4));
        Bench.Inputs = good;
        Bench.MeterOffset = 0;
    }
}

// The output current's fit is stored like an input's: a slope just under 4
// or an offset just past -65534.5 would give the word 0xFFFF, which the
// table reads as no value. The step fails naming the number and the range,
// and the pair stays as the logger gave it.
TEST_F(K8Bench, AnOutputCurrentFitWhoseWordWouldMeanNoValueIsRefused)
{
    // Output counts = gain x 40.95 x level + offset: the fit's slope is
    // 1 / gain and its offset -offset.
    struct TCase {
        const char* Name;
        TSimBench::TResponse Output;
        const char* Message; // its start
    };
    // A slope of 3.99997 gives 3.99997 x 16384 = 65535.5, truncated to 65535, and an offset of
    // -65535 gives 65535 + 0.5, truncated to 65535 as well. Both still fit in 16 bits, so a check
    // for overflow alone would let them through.
    const TCase cases[] = {
        {"a slope just under 4", {1 / 3.99997, 0}, "The fitted slope of 4 - 20 mA, "},
        {"an offset of -65535", {1.0, 65535}, "The fitted offset of 4 - 20 mA, "},
    };
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    Bench.Wiring = TSimBench::TWiring::AnalogueOutput;
    const QByteArray before = Rig.Profile.K8CalibrationTable->mid(K8CalibrationTable::kOutputCurrentPair, 4);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bench.Output = c.Output;
        Operator.Messages.clear();
        EXPECT_FALSE(Calibration->CalibrateK8OutputCurrent(true));
        EXPECT_EQ(Operator.Messages.size(), 1);
        // value(0) gives an empty string when there is no message, so the checks below then fail
        // normally instead of reading past the end of the list.
        const QString m = Operator.Messages.value(0);
        EXPECT_TRUE(m.startsWith(QString::fromLatin1(c.Message))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral(", is outside what the calibration table holds ("))) << m.toStdString();
        EXPECT_EQ(Rig.Profile.K8CalibrationTable->mid(K8CalibrationTable::kOutputCurrentPair, 4), before);
        ASSERT_TRUE(WaitUntil(Rig.Clock, 2000, 1, [&] { return (Param(130) & 0x80) == 0; }) == TWaitResult::Done)
            << "the output calibration bit (parameter 130, bit 7) ends clear";
    }
}

// The slope and offset labels of a step show the fitted numbers with no
// group separator, under C, German and US settings: an offset of a thousand
// counts and more reads back, as shown, as the number that was stored.
TEST_F(K8Bench, StepLabelsReadBackAsShownInEveryRegion)
{
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    Bench.Wiring = TSimBench::TWiring::SupplyInputs;
    // VIn: counts = 0.8 x scale x volts + 1234, so m = 1.25 and c = -1542.5.
    Bench.Inputs[2] = {0.8, 1234};
    // The three regions differ in their separators: the same offset would be grouped as "-1.542,5"
    // in German and "-1,542.5" in US text.
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        Labels.clear();
        ASSERT_TRUE(Calibration->CalibrateK8VInVExtBat(true)) << Operator.Messages.join(QLatin1Char('|')).toStdString();
        const QString slope = Labels.at(QStringLiteral("lblK8CalibVInm"));
        const QString offset = Labels.at(QStringLiteral("lblK8CalibVInc"));
        EXPECT_FALSE(offset.contains(locale.groupSeparator())) << offset.toStdString();
        // The label is read back with the locale it was written under, as a user in that region
        // would read it.
        const std::optional<double> m = NumberFromUserText(slope, locale);
        const std::optional<double> c = NumberFromUserText(offset, locale);
        ASSERT_TRUE(m && c) << slope.toStdString() << " " << offset.toStdString();
        const QByteArray& table = *Rig.Profile.K8CalibrationTable;
        // The words are recomputed from the label text with the encoders' own rules. For the ideal
        // fit, 1.25 x 16384 = 20480 and 1542.5 + 0.5 = 1543; a label that dropped digits the word
        // depends on would give a different number.
        EXPECT_EQ(qFromLittleEndian<quint16>(table.constData() + 8), quint16(std::trunc(*m * 16384)));
        EXPECT_EQ(qFromLittleEndian<quint16>(table.constData() + 10), quint16(std::trunc(std::fabs(*c) + 0.5)));
        // Guards the test itself: below 1000 no group separator could appear, and the check for
        // one would prove nothing.
        EXPECT_GE(qFromLittleEndian<quint16>(table.constData() + 10), 1000);
    }
}

TEST_F(K8Bench, AValidationTheLoggerDidNotRecordFailsTheStep)
{
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    Bench.Wiring = TSimBench::TWiring::AnalogueOutput;
    // The logger refuses memory writes (function 1): the service-log append.
    Rig.Sim.Logger.Faults.NakFunction = 1;
    // The measurements go through and only their recording is refused, yet the step must report
    // failure: a validation counts only once it is in the logger's log. The message ends with the
    // logger's own reason.
    EXPECT_FALSE(Calibration->ValidateK8Output(5, true, 0));
    EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("The validation results could not be written to the "
                                                            "logger's service log.\n\nThe calibration process will "
                                                            "now end.\r\n\r\nThe logger refused the request (NAK 4).")});
    EXPECT_TRUE(Rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress].isEmpty());
}

TEST_F(K8Bench, AFullRunFitsTheSimulatedResponseAndRecordsTheValidations)
{
    // Taken from the simulator's model and not from the profile, because the run replaces words in
    // the profile's table.
    const QByteArray deviceTable = SimK8CalibrationTable(1);
    int completed = 0;
    Calibration->OnCompleted = [&] { ++completed; };

    // A default choice runs the whole sequence, as the six switch prompts below show. The first
    // stage has no prompt, since its wiring is the one the bench starts with.
    ASSERT_TRUE(Calibration->Run(TK8BenchChoice(), QStringLiteral("K8-77"))) << Operator.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Calibration->Running());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Operator.Messages,
              (QStringList{QStringLiteral("(2)Change switch for VIn & VExtBat"),
                           QStringLiteral("(3)Change switch for VIntBat"),
                           QStringLiteral("(4)Change switch for AI1 4-20mA input"),
                           QStringLiteral("(5)Change switch for AI2 4-20mA input"),
                           QStringLiteral("(6)Change switch for Analogue Output voltage "),
                           QStringLiteral("(7)Change switch for Analogue Output current"),
                           QStringLiteral("Calibration of TamrixK8 Complete")}));
    // Fifteen fits two texts, calibrating and validating, for each of seven stages (the first one
    // and the six that have a prompt), plus the empty text that clears the display at the end.
    ASSERT_EQ(Statuses.size(), 15);
    EXPECT_EQ(Statuses.back(), QString()) << "no step's text outlives the run";
    EXPECT_EQ(Bench.SupplyErrors, 0) << "every supply line was one the supply could read";

    const QByteArray& table = *Rig.Profile.K8CalibrationTable;
    EXPECT_EQ(table.left(8), QByteArray("K8-77\0\0\0", 8));
    // The fit of counts = g x K x Q + o is m = 1/g, c = -o/g: slope word
    // 16384/g, offset word o/g + 0.5 (truncated). The simulated counts are
    // whole numbers, so words may differ from the ideal by a little.
    struct TPair {
        const char* Name;
        int Offset;
        double Gain;
        double Counts; // o
        bool OutputVoltage;
    };
    // Gains and offsets repeat those given in SetUp. AIN1 and AIN2 appear four times each, because
    // one simulated response serves all the ranges of an input while every range has its own pair
    // in the table.
    const TPair pairs[] = {
        {"VIn", 8, 1.01, 12, false},         {"VExtBat", 12, 0.99, 8, false},
        {"VIntBat", 16, 1.03, 30, false},    {"AIN1 100 mV", 28, 1.02, 40, false},
        {"AIN2 100 mV", 32, 0.98, 25, false}, {"AIN1 5 V", 52, 1.02, 40, false},
        {"AIN2 5 V", 56, 0.98, 25, false},    {"AIN1 30 V", 60, 1.02, 40, false},
        {"AIN2 30 V", 64, 0.98, 25, false},   {"AIN1 4-20 mA", 68, 1.02, 40, false},
        {"AIN2 4-20 mA", 72, 0.98, 25, false}, {"output segment 1", 76, 1.015, 6, true},
        {"output segment 3", 80, 1.015, 6, true}, {"output segment 4", 84, 1.015, 6, true},
        {"output current", 88, 1.015, 6, false},
    };
    for (const TPair& p : pairs) {
        SCOPED_TRACE(p.Name);
        const double slope = 16384 / p.Gain;
        // For AIN1, 40 / 1.02 + 0.5 = 39.7, stored as 39. The output voltage fit has c = -6 /
        // 1.015 = -5.9, which is stored as 0 and is small enough not to raise the question about
        // offsets beyond 20.
        const double offset = p.OutputVoltage ? 0.0 : std::trunc(p.Counts / p.Gain + 0.5);
        const int slopeWord = qFromLittleEndian<quint16>(table.constData() + p.Offset);
        const int offsetWord = qFromLittleEndian<quint16>(table.constData() + p.Offset + 2);
        // The tolerance is 0.05 % of the word plus 1: for AIN1, 16384 / 1.02 is about 16063, so
        // the word may be off by 9.
        EXPECT_NEAR(slopeWord, slope, slope * 0.0005 + 1);
        EXPECT_NEAR(offsetWord, offset, 2);
    }
    // Pairs no step writes keep what the device delivered: supply and load
    // current (20-27), the 1.25 V and 2.5 V ranges (36-51).
    EXPECT_EQ(table.mid(20, 8), deviceTable.mid(20, 8));
    EXPECT_EQ(table.mid(36, 16), deviceTable.mid(36, 16));
    EXPECT_EQ(Labels.at(QStringLiteral("lblK8CalibAOUT1c")), QStringLiteral("0"));
    // Two labels, slope and offset, for each of the 15 pairs listed above.
    EXPECT_EQ(Labels.size(), 30u);

    // The table went to device memory 1024 and reads back from register 1025.
    EXPECT_EQ(Rig.Sim.Device.K8CalibrationTable(), table);
    // The output calibration bit (parameter 130, bit 7) ends clear; the
    // output stays in current mode at 100 %, both inputs at 0 - 20 mA.
    EXPECT_EQ(Param(130) & 0x80, 0);
    EXPECT_EQ(Param(131), 2);
    EXPECT_EQ(Param(122), 100);
    EXPECT_EQ(Param(123), 1);

    // The validations, in the logger's own service log.
    std::vector<std::pair<int, int>> entries;
    TServiceLogHandler handler;
    // Code and payload size are kept per entry, in the order the log delivers them, so the
    // comparison below also pins the order in which the run recorded its validations.
    handler.OnEntryComplete = [&](const TServiceLogEntry& e, const QString&) {
        entries.emplace_back(e.Code, int(e.Payload.size()));
    };
    ASSERT_EQ(ReadServiceLog(Rig.Comms, handler, QLatin1Char('.')), TResultCode::Done);
    const std::vector<std::pair<int, int>> expected = {
        {1000, 88}, {1001, 88}, {1006, 88}, {1007, 88}, {1008, 88},  {1009, 88}, {1012, 104},
        {1013, 104}, {1014, 88}, {1010, 136}, {1011, 136}, {1015, 84}, {1018, 84},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(K8Bench, AFailureAtStepTwoSkipsEveryLaterPrompt)
{
    TK8BenchChoice choice;
    // With AIN1 left out, the first text and the first prompt of the run are those of the VIn and
    // VExtBat stage.
    choice.Ain1 = false;
    // The supply is unplugged while the operator changes the switch, and
    // the operator declines to resend.
    Operator.OnMessage = [&](const QString& text) {
        // Dropping the connection from inside the prompt places the loss exactly between two
        // stages of work: the sessions opened well, and the next supply command is the first to
        // fail.
        if (text.startsWith(QLatin1String("(2)")))
            Bench.DropSupply();
    };
    // Answers are used up in order: Ok to the switch prompt, then No to the offer to resend.
    Operator.Answers = {TModalResult::Ok, TModalResult::No};
    EXPECT_FALSE(Calibration->Run(choice, QStringLiteral("K8-77")));
    EXPECT_FALSE(Calibration->Running());
    EXPECT_EQ(Operator.Messages,
              (QStringList{QStringLiteral("(2)Change switch for VIn & VExtBat"),
                           QStringLiteral("Connection to device potentially lost. Resend Command: "
                                          "':SOURce2:VOLTage 11\n' ?"),
                           QStringLiteral("Calibration of TamrixK8 did not complete successfully.")}));
    EXPECT_EQ(Statuses, (QStringList{QStringLiteral("Calibrating VIN and VBATT Ext.."),
                                     QStringLiteral("Validating VIN and VBATT Ext.."), QString()}));
    // The new serial would be in the first eight bytes if the table had been sent, so its absence
    // shows that a failed run leaves the device's table alone.
    EXPECT_NE(Rig.Sim.Device.K8CalibrationTable().left(8), QByteArray("K8-77\0\0\0", 8)) << "nothing sent";
}

TEST_F(K8Bench, ALoggerThatNeverAnswersFailsTheStep)
{
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    // The range change (the emptied hold, the identifier, delta block, its
    // end, the commit and the identifier again) still gets through; every
    // read after it goes unanswered.
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 6;
    // The limit is set against the running request count, so it holds however many requests
    // connecting took. Without any reading the mean would be 0, which must end in a failure and
    // not be used as a calibration point.
    EXPECT_FALSE(Calibration->CalibrateK8InputRanges(true));
    EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("The logger did not report its readings during the "
                                                            "measurement.\n\nThe calibration process will now end.\r\n\r\nNo reply from the device.")});
    EXPECT_EQ(Rig.Profile.K8CalibrationTable->mid(28, 8), SimK8CalibrationTable(1).mid(28, 8))
        << "no pair fitted from a mean of nothing";
}

// The run is one command, whose first failure is a refusal: each later
// failure names its own cause (a fit names none; a logger that then never
// answers names that), not the run's first.
TEST_F(K8Bench, EachFailureOfARunNamesItsOwnCause)
{
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    // Holding the command for the whole test makes the steps below part of one command, as they
    // are in a run. Done separately, each step would start with no earlier failure to confuse with
    // its own.
    const TLoggerCommunication::TCommand run(Rig.Comms);
    ASSERT_TRUE(run);
    Bench.Wiring = TSimBench::TWiring::AnalogueOutput;
    Rig.Sim.Logger.Faults.NakFunction = 1; // the service-log append
    EXPECT_FALSE(Calibration->ValidateK8Output(5, true, 0));
    ASSERT_EQ(Operator.Messages.size(), 1);
    EXPECT_TRUE(Operator.Messages.first().endsWith(QStringLiteral("The logger refused the request (NAK 4).")));
    // -1 turns the refusal off again, so the next two failures have causes of their own.
    Rig.Sim.Logger.Faults.NakFunction = -1;

    // The logger reads the same at both points: no fit.
    Operator.Messages.clear();
    const auto good = Bench.Inputs;
    Bench.Inputs[3] = {0.0, 500};
    Bench.Wiring = TSimBench::TWiring::SupplyInputs;
    // The expected text ends without a device reason. If the earlier refusal were still
    // remembered, "NAK 4" would be appended here.
    EXPECT_FALSE(Calibration->CalibrateK8VInVExtBat(true));
    EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("Failure to calculate calibration points.\n\nThe "
                                                            "calibration process will now end.")});
    Bench.Inputs = good;

    Operator.Messages.clear();
    Bench.Wiring = TSimBench::TWiring::AnalogueInputs;
    // The limit is worked out afresh from the current count: six more answers let the range change
    // through, and the silence after it must be the cause named.
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 6;
    EXPECT_FALSE(Calibration->CalibrateK8InputRanges(true));
    EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("The logger did not report its readings during the "
                                                            "measurement.\n\nThe calibration process will now "
                                                            "end.\r\n\r\nNo reply from the device.")});
}

// An input reading the logger reports as not a number is refused, naming
// the input: no validation record carries it to the service log.
TEST_F(K8Bench, ADedicatedInputThatIsNotANumberIsRefusedNamingIt)
{
    struct TCase {
        const char* Name;
        int Input;
        TSimBench::TWiring Wiring;
        std::function<bool(TK8BenchCalibration&)> Step;
        const char* Field;
    };
    // In the rows where a step reads two inputs, one of them still reports a good number. The step
    // is refused as a whole all the same, and the message names the bad one.
    const TCase cases[] = {
        {"VIn validation", 2, TSimBench::TWiring::SupplyInputs,
         [](TK8BenchCalibration& c) { return c.ValidateK8VInVExtBat(5, true); }, "VIn"},
        {"VExtBat validation", 3, TSimBench::TWiring::SupplyInputs,
         [](TK8BenchCalibration& c) { return c.ValidateK8VInVExtBat(5, true); }, "VExtBat"},
        {"AIN1 validation in current mode", 0, TSimBench::TWiring::CurrentInput1,
         [](TK8BenchCalibration& c) { return c.ValidateK8CurrentInput(5, true, 0); }, "AIN1"},
        {"VIntBat validation", 4, TSimBench::TWiring::InternalBattery,
         [](TK8BenchCalibration& c) { return c.ValidateK8VIntBat(5, true); }, "VIntBat"},
        {"AIN2 validation in voltage ranges", 1, TSimBench::TWiring::AnalogueInputs,
         [](TK8BenchCalibration& c) { return c.ValidateK8InputRanges(5, true); }, "AIN2"},
    };
    quint32 erased = 0xFFFFFFFFu;
    float erasedReading;
    // Copying the bytes gives a float with exactly this bit pattern, which a conversion from the
    // integer would not. With the exponent bits all set and a non-zero fraction it is one of the
    // NaN patterns.
    std::memcpy(&erasedReading, &erased, sizeof erasedReading);
    // Infinities are refused with the same text as NaN, so the check has to be for a finite
    // number; comparing the value with itself would let them pass.
    const std::pair<const char*, float> readings[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"minus infinite", -std::numeric_limits<float>::infinity()},
        {"erased (all bits set)", erasedReading},
    };
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    for (const auto& [readingName, reading] : readings) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", " + readingName);
            Operator.Messages.clear();
            Bench.Wiring = c.Wiring;
            // All flags are reset first, so that the input named in the message can only be the
            // one this row spoils.
            Bench.ReadingNotANumber = {};
            Bench.ReadingNotANumber[size_t(c.Input)] = true;
            Bench.NotANumberReading = reading;
            EXPECT_FALSE(c.Step(*Calibration));
            EXPECT_EQ(Operator.Messages,
                      QStringList{QStringLiteral("The logger reported its %1 reading as not a number."
                                                 "\n\nThe calibration process will now end.")
                                      .arg(QLatin1String(c.Field))});
            EXPECT_TRUE(Rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress].isEmpty()) << "no validation record";
        }
    }
}

// A meter reading no single holds is refused naming it and the range of a
// single: a validation record keeps singles, and converting it would be
// undefined; no record carries it to the service log.
TEST_F(K8Bench, AMeterReadingPastASingleIsRefusedWithTheRange)
{
    // The limits in the message follow the region, so US settings are fixed here to get a decimal
    // point in them.
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(Calibration->Sessions().Open());
    Bench.Wiring = TSimBench::TWiring::AnalogueOutput;
    // 1e300 is finite as a double, so a check for NaN or infinity does not catch the reading; it
    // is just far above 3.4028235E+38.
    Bench.Output.Gain = 1e300;
    EXPECT_FALSE(Calibration->ValidateK8Output(5, true, 0));
    ASSERT_EQ(Operator.Messages.size(), 1);
    EXPECT_TRUE(Operator.Messages.first().startsWith(QStringLiteral("The reading ")));
    EXPECT_TRUE(Operator.Messages.first().endsWith(
        QStringLiteral(" is outside what a validation record holds, a single-precision number from -3.4028235E+38 "
                       "to 3.4028235E+38.\n\nThe calibration process will now end.")))
        << Operator.Messages.first().toStdString();
    EXPECT_TRUE(Rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress].isEmpty()) << "no validation record";
}

TEST_F(K8Bench, AnInstrumentThatCannotBeOpenedEndsTheRunQuietly)
{
    // The changed resource is given to a second calibration object built after it, because the
    // fixture's own was built from the settings in SetUp.
    Settings.MeterResource = QStringLiteral("TCPIP0::127.0.0.1::1::SOCKET");
    TK8BenchCalibration run(Rig.Comms, Rig.Profile, Operator, Rig.Clock, Settings);
    EXPECT_FALSE(run.Run(TK8BenchChoice(), QStringLiteral("K8-77")));
    // A single message is expected: unlike a step that fails, an instrument that does not open
    // adds no closing text about the calibration not being completed.
    EXPECT_EQ(Operator.Messages, QStringList{QStringLiteral("Unable to connect to DMM. Error Code: -1073807343")});
    EXPECT_FALSE(run.Running());
    // The failure comes before the supply is touched, so no output was switched on.
    EXPECT_TRUE(Bench.SupplyBytes.isEmpty());
}

} // namespace

} // namespace k8_bench_calibration_test
