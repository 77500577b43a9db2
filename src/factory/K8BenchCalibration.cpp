/*
 * Calibrates a K8 logger's analogue inputs and outputs against a bench supply and meter, then
 * sweeps them and writes the readings to the logger's service log. Run takes the chosen steps in
 * order: a calibration fits straight lines through pairs of points, puts the slope and offset
 * words into the profile's table and has the table sent, and its validation follows only if that
 * succeeded. The steps share the configuration image and table in FProfile, the instruments in
 * FSessions, and FCause, which carries a failed logger command's cause to the error message. The
 * first failed step ends the run.
 */
#include "K8BenchCalibration.h"

#include "BenchTexts.h"
#include "Clock.h"
#include "FormatText.h"
#include "K8CalibrationFetch.h"
#include "K8CalibrationTable.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "ServiceLog.h"
#include "SingleFloat.h"
#include "TCommandOutcome.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"

#include <QLocale>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace {

// K8 configuration image fields and their parameter dictionary indexes.
constexpr int kImageOutputLevel = 4030;   // 2 bytes, dictionary 75
constexpr int kImageAin1Range = 4036;     // 4 bytes, dictionary 76
constexpr int kImageAin2Range = 4040;     // 4 bytes, dictionary 77
constexpr int kImageOutputMode = 4045;    // 1 byte, dictionary 80
constexpr int kImageCalibrationBits = 4046; // bit 7, dictionary 79
// Indexes of the same image fields. A setter writes the image at the offset above and names the
// index here to SendConfig, so a field's offset and index have to be changed together.
constexpr std::int32_t kDictOutputLevel = 75;
constexpr std::int32_t kDictAin1Range = 76;
constexpr std::int32_t kDictAin2Range = 77;
constexpr std::int32_t kDictCalibrationBits = 79;
constexpr std::int32_t kDictOutputMode = 80;
constexpr quint8 kOutputCalibrationBit = 0x80;

// Range codes of the inputs.
constexpr qint32 kRangeCurrent = 1; // "0 - 20 mA"

// Counts per unit of the bench quantity.
constexpr double kScaleSupply = 125.5049115914;
constexpr double kScaleBattery = 488.9552238806;
constexpr double kScaleCurrent = 2533342.6356607997;
constexpr double kOutputVoltageCounts = 20 * 40.95;
constexpr double kOutputCurrentCounts = 5 * 40950;

// One voltage range, calibrated on AIN1 and AIN2 together. Codes holds the service log codes of
// the two validations, AIN1's first. RangeIndex picks the table pair and LabelNumber the label on
// the screen; the two differ.
struct TVoltageRange {
    qint32 Code;
    double FullScale;
    int RangeIndex; // in the table
    int LabelNumber;
    double Scale;
    quint16 Codes[2];
    int ValidationSamples;
    double ToLoggerUnit; // meter volts to the validation's unit
};
// Scale times FullScale is the count aimed at for the top of the range: about 40566, 63385 and
// 47539, all within the 16-bit raw word the logger reports. The 0.1 V range is validated in
// millivolts, hence its factor of 1000.
constexpr TVoltageRange kVoltageRanges[] = {
    {3, 0.1, 0, 1, 405662.3915, {1000, 1001}, 10000, 1000},
    {4, 5.0, 3, 4, 12676.94973, {1006, 1007}, 2000, 1},
    {5, 30.0, 4, 5, 1584.618717, {1008, 1009}, 2000, 1},
};

// Waits: 2 s and 8 s as 50 ms cycles.
constexpr int kSettleCycleMs = 50;
constexpr int kSettle2s = 40;
constexpr int kSettle8s = 160;
constexpr int kOutputFirstPauseMs = 500;

const QByteArray kMeterVolts = ":CONFigure:VOLTage:DC AUTO,MAXimum \n";
const QByteArray kMeterAmps = ":CONFigure:CURRent:DC AUTO,MAXimum \n";

// The dedicated inputs as register 170 holds them, in that order.
constexpr const char* kDedicatedInputNames[] = {"AIN1", "AIN2", "VIn", "VExtBat", "VIntBat"};

// Goes through the integer bits so that the payload is little-endian on any host: 1.0 is appended
// as the bytes 00 00 80 3F.
void PutFloat(QByteArray& payload, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    char le[4];
    qToLittleEndian<quint32>(bits, le);
    payload.append(le, 4);
}

// A reading as a validation record keeps it, a single; false and nothing
// written for one past the largest single (converting it is undefined).
bool PutReading(QByteArray& payload, double reading)
{
    const std::optional<float> single = SingleFromDouble(reading);
    if (!single)
        return false;
    PutFloat(payload, *single);
    return true;
}

QString ReadingPastASingle(double reading)
{
    return QStringLiteral("The reading %1 is outside what a validation record holds, a single-precision number "
                          "from %2.\n\nThe calibration process will now end.")
        .arg(NumberTypedBackText(reading, QLocale()), SingleRangeText(QLocale()));
}

// Joins two registers, low word first: index 1 takes words 2 and 3, and 0x0000 followed by 0x3F80
// gives 1.0. The caller's array must hold at least 2 * index + 2 words.
float FloatOf(const quint16* words, int index)
{
    const quint32 bits = quint32(words[2 * index]) | (quint32(words[2 * index + 1]) << 16);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A fitted number as the step's label shows it: up to 15 significant
// digits, the region's decimal sign and no group separator, so that the text
// shown reads back as the number ("-1541,44764058326", never "-1.541,4...").
QString FloatText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Why a fit cannot go into the table, naming the number and the range the
// word holds; nullopt when both words can be stored. A word past its range
// would wrap, or be the word the table reads as "no value".
std::optional<QString> UnstorableFit(const TTwoPointFit& fit, const QString& slopeLabel, bool outputVoltage)
{
    QString name = slopeLabel;
    for (const TK8CodeRow& row : K8CodeRows())
        if (slopeLabel == QLatin1String(row.SlopeLabel) && *row.Caption)
            name = QString::fromLatin1(row.Caption);
    // Without a caption the name is cut from the label itself: the ten characters of the prefix
    // and the last letter go, so lblK8CalibVInm is reported as VIn.
    if (name == slopeLabel)
        name = slopeLabel.mid(int(qstrlen("lblK8Calib"))).chopped(1);
    const auto message = [&](const char* what, double value, const QString& range) {
        return FormatText(Tr(Benchstr::FitOutOfRange), {QString::fromLatin1(what), name, FloatText(value), range});
    };
    // The slope is checked first, so a fit with both numbers out of range is reported by its slope
    // alone. Output voltage offsets have an encoding and limit of their own, which is why the
    // caller must say which kind of pair this is.
    if (!K8CalibrationTable::EncodeSlope(fit.M))
        return message("slope", fit.M, QStringLiteral("0 to below %1").arg(FloatText(K8CalibrationTable::kSlopeLimit)));
    if (outputVoltage && !K8CalibrationTable::EncodeOutputVoltageOffset(fit.C))
        return message("offset", fit.C,
                       QStringLiteral("below %1").arg(FloatText(K8CalibrationTable::kOutputOffsetLimit)));
    if (!outputVoltage && !K8CalibrationTable::EncodeNegativeOffset(fit.C))
        return message("offset", fit.C,
                       QStringLiteral("above %1 to %2")
                           .arg(FloatText(K8CalibrationTable::kMostNegativeOffset),
                                FloatText(K8CalibrationTable::kMaxPositiveOffset)));
    return std::nullopt;
}

} // namespace

// Running means by input number, in the order of kDedicatedInputNames: 0 is AIN1, 4 is VIntBat.
// Only the inputs a measurement asks for are filled; the others keep a count of zero, so their
// means must not be used.
struct TK8BenchCalibration::TMeans {
    std::array<TRunningMean, 5> Inputs;
};

TK8BenchCalibration::TK8BenchCalibration(TLoggerCommunication& comms, TLoggerProfile& profile, TPrompter& prompter,
                                         TClock& clock, TBenchSettings settings)
    : FComms(comms)
    , FProfile(profile)
    , FPrompter(prompter)
    , FClock(clock)
    , FSessions(clock, prompter, std::move(settings))
{
}

TK8BenchCalibration::~TK8BenchCalibration() = default;

// The result is always false, so a step can show its message and end in one return statement.
bool TK8BenchCalibration::Fail(const QString& message, const std::optional<TCommandEnd>& cause)
{
    // A step the logger refused or left unanswered names that cause, its
    // own request's: not a failure met earlier in the run (a step the run
    // went on after). The bench's own failures say theirs alone.
    FPrompter.ShowError(cause ? WithOutcomeCause(message, *cause, TResultCode::NoReply) : message);
    return false;
}

// The caller reads the failure count into before ahead of its command. Only when the command
// failed and the count has moved is the latest failure this command's own; otherwise FCause stays
// empty and the message names no cause, rather than an older one.
bool TK8BenchCalibration::Noted(bool ok, quint64 before)
{
    FCause.reset();
    if (!ok && FComms.FailuresNoted() != before)
        FCause = FComms.LatestFailure();
    return ok;
}

// The listener is optional: without OnLabel the fit is still made and stored, only not shown.
void TK8BenchCalibration::Label(const QString& name, double value)
{
    if (OnLabel)
        OnLabel(name, FloatText(value));
}

void TK8BenchCalibration::Settle(int cycles)
{
    FSessions.Wait(cycles, kSettleCycleMs);
}

// Averages the meter and the logger over the same stretch of time: the hook reads the logger while
// the sessions sample the meter. With raw set it collects the 16-bit counts that calibrations are
// fitted to, otherwise the floats that validations record. On success reading is the meter's
// average in its own unit, volts or amperes, not yet scaled.
bool TK8BenchCalibration::Measure(int samples, bool raw, const std::vector<int>& inputs, double& reading,
                                  TMeans& means, TBenchSessions::TPollOrder order)
{
    means = TMeans();
    // The first dedicated input the logger reported as no number: its
    // reading is refused, never averaged, fitted or written to a payload.
    std::optional<int> notANumber;
    // The cause of the latest reading the logger refused or left unanswered.
    std::optional<TCommandEnd> unread;
    const auto hook = [&] {
        // A lost connection only skips this reading. If too few readings come in over the whole
        // measurement, the count check at the end refuses it.
        if (!FComms.Connected())
            return;
        const quint64 before = FComms.FailuresNoted();
        // A reading that fails does not end the measurement. Its cause is kept, a later one
        // replacing it, in case the count check has to explain why the logger was silent.
        const auto failed = [&] {
            if (FComms.FailuresNoted() != before)
                unread = FComms.LatestFailure();
        };
        if (raw) {
            quint16 words[5] = {0, 0, 0, 0, 0};
            if (FComms.ReadRawAnalogInputs(words) != TResultCode::Done)
                return failed();
            for (const int i : inputs)
                means.Inputs[size_t(i)].Add(words[i]);
        } else {
            quint16 words[10] = {};
            if (FComms.ReadRawDedicatedInputs(words) != TResultCode::Done)
                return failed();
            for (const int i : inputs) {
                const float value = FloatOf(words, i);
                if (!std::isfinite(value)) {
                    // The first such input is the one named in the message. The loop goes on to
                    // the other inputs, but a single value of this kind already fails the whole
                    // measurement below.
                    if (!notANumber)
                        notANumber = i;
                    continue;
                }
                means.Inputs[size_t(i)].Add(value);
            }
        }
    };
    const std::optional<double> average = FSessions.ReadMeterAverage(samples, hook, order);
    // Tested ahead of the average, so the input is named even when the meter gave no average.
    if (notANumber)
        return Fail(FormatText(Tr(Benchstr::InputNotANumber), {QString::fromLatin1(kDedicatedInputNames[*notANumber])}));
    if (!average)
        return false;
    reading = *average;
    // A logger that never answered has no mean: a zero would be fitted or
    // recorded as if it had been read.
    for (const int i : inputs) {
        // Each input asked for needs enough readings of its own. By now reading has been written,
        // so a caller must not use it after a false result.
        if (means.Inputs[size_t(i)].Count() < kMinLoggerReads)
            return Fail(Tr(Benchstr::LoggerSilent), unread);
    }
    return true;
}

// Measures an output with the meter alone; the hook is empty because the logger has nothing to
// report here. The factor turns the average into what the caller needs: 2.5 V times 819 gives
// 2047.5 counts for a fit, while a validation passes 1 for volts or 1000 for milliamperes.
bool TK8BenchCalibration::MeasureOutput(int samples, double countsPerUnit, double& counts, int pauseMs)
{
    const std::optional<double> average =
        FSessions.ReadMeterAverage(samples, {}, TBenchSessions::TPollOrder::HookThenQuery, pauseMs);
    if (!average)
        return false;
    counts = *average * countsPerUnit;
    return true;
}

bool TK8BenchCalibration::AppendValidation(quint16 code, const QByteArray& payload)
{
    // The entry's length is a single byte. The sweeps Run asks for stay below it: the longest is
    // the current input's, 17 points of two singles, 136 bytes. A step of 1 from 0 would make 101
    // points and 808 bytes, refused here only after the whole sweep has been measured.
    if (payload.size() > 255)
        return Fail(Tr(Benchstr::ServiceLogWrite));
    const quint32 time = ServiceLogTime(FClock.NowUtc().toLocalTime());
    const quint64 before = FComms.FailuresNoted();
    if (!Noted(FComms.WriteServiceLogEntry(time, code, quint8(payload.size()), payload) == TResultCode::Done, before))
        return Fail(Tr(Benchstr::ServiceLogWrite), FCause);
    return true;
}

// The caller changes the image first and then names the changed entries here. The list is taken by
// value because SendConfig is handed a pointer it could write through.
bool TK8BenchCalibration::SendConfigChanges(std::vector<std::int32_t> indexes)
{
    const quint64 before = FComms.FailuresNoted();
    return Noted(FComms.SendConfig(0, &indexes) == TResultCode::Done, before);
}

// Both analogue inputs get the same range, so that one supply setting can serve them together.
// FCause is cleared before the image is looked for; otherwise a missing image would be reported
// with the cause of an earlier command.
bool TK8BenchCalibration::SetK8InputRange(qint32 range)
{
    FCause.reset();
    if (!FProfile.K8Image)
        return false;
    qToLittleEndian<qint32>(range, FProfile.K8Image->data() + kImageAin1Range);
    qToLittleEndian<qint32>(range, FProfile.K8Image->data() + kImageAin2Range);
    return SendConfigChanges({kDictAin1Range, kDictAin2Range});
}

// The steps here use mode 0 for the voltage output and mode 2 for the current output.
bool TK8BenchCalibration::SetK8OutputMode(quint8 mode)
{
    FCause.reset();
    if (!FProfile.K8Image)
        return false;
    (*FProfile.K8Image)[kImageOutputMode] = char(mode);
    return SendConfigChanges({kDictOutputMode});
}

// The level is a percentage of the output's span: the validation sweeps it from 0 to 100, and the
// calibrations count 40.95 for each step of it.
bool TK8BenchCalibration::SetK8OutputValue(quint16 level)
{
    FCause.reset();
    if (!FProfile.K8Image)
        return false;
    qToLittleEndian<quint16>(level, FProfile.K8Image->data() + kImageOutputLevel);
    return SendConfigChanges({kDictOutputLevel});
}

// Only bit 7 changes; the other seven bits of the byte are read from the image and written back as
// they were. The output calibrations set the bit before their first measurement and clear it on
// the way out.
bool TK8BenchCalibration::SetK8OutputCalibrationBit(bool on)
{
    FCause.reset();
    if (!FProfile.K8Image)
        return false;
    quint8 bits = quint8((*FProfile.K8Image)[kImageCalibrationBits]);
    bits = on ? quint8(bits | kOutputCalibrationBit) : quint8(bits & ~kOutputCalibrationBit);
    (*FProfile.K8Image)[kImageCalibrationBits] = char(bits);
    return SendConfigChanges({kDictCalibrationBits});
}

// A WriteCalibrationTable callback, when set, takes over the sending altogether. Without one, a
// failed send is shown but does not fail the step, since Run sends the table once more after the
// last step and lets that send decide.
void TK8BenchCalibration::SendTableQuietly()
{
    if (WriteCalibrationTable) {
        WriteCalibrationTable();
        return;
    }
    if (K8CalibrationTable::Send(FComms, FProfile) != TResultCode::Done)
        FPrompter.ShowError(Tr(Benchstr::TableUpdateFailed));
}

// Both words are encoded before the table is touched, so a pair is never half written. It shows no
// message of its own: the caller checks the fit beforehand or reports the false result.
bool TK8BenchCalibration::StoreInputPair(int offset, const TTwoPointFit& fit)
{
    const std::optional<quint16> m = K8CalibrationTable::EncodeSlope(fit.M);
    const std::optional<quint16> c = K8CalibrationTable::EncodeNegativeOffset(fit.C);
    if (!m || !c || !FProfile.K8CalibrationTable)
        return false;
    K8CalibrationTable::PutPair(*FProfile.K8CalibrationTable, offset, *m, *c);
    return true;
}

// Stops at the first line that fails, so the output-on command at the end of a list is not sent
// when a voltage or current setting before it failed.
bool TK8BenchCalibration::SendSupplyLines(const std::vector<QByteArray>& lines)
{
    for (const QByteArray& line : lines) {
        if (!FSessions.SendSupply(line))
            return false;
    }
    return true;
}

// The two-point calibration shared by the input steps: set the low supply point, settle and
// measure, then do the same at the high point, and fit each input through both. One pair of meter
// averages serves all inputs of the step, so they must be wired to the same source.
bool TK8BenchCalibration::CalibrateInputs(const TInputCalibration& c)
{
    if (!SendSupplyLines(c.LowSupply))
        return false;
    FSessions.SendMeter(c.MeterConfig);
    Settle(kSettle2s);
    double low = 0;
    double high = 0;
    TMeans lowMeans;
    TMeans highMeans;
    if (!Measure(10000, true, c.Inputs, low, lowMeans))
        return false;
    if (!FSessions.SendSupply(c.HighSupply))
        return false;
    // The time allowed differs by step: the voltage ranges wait 8 s after the jump to full scale,
    // the other inputs 2 s.
    Settle(c.HighSettleCycles);
    if (!Measure(10000, true, c.Inputs, high, highMeans))
        return false;
    // Every input is fitted before any is stored, so a refused fit leaves
    // all pairs of the step as they were.
    std::vector<TTwoPointFit> fits;
    for (const TInputPair& p : c.Pairs) {
        // The meter's averages are scaled to the counts aimed at and fitted against the raw counts
        // the logger gave. In the 5 V range a high reading of exactly 5 V becomes 5 times
        // 12676.94973, about 63384.7. Because the metered value is used, the supply need not hit
        // its set point exactly.
        const std::optional<TTwoPointFit> fit = FitInput(c.Scale * low, c.Scale * high,
                                                         lowMeans.Inputs[size_t(p.Input)].Mean(),
                                                         highMeans.Inputs[size_t(p.Input)].Mean());
        // An offset the table cannot carry (above +0.5 its sign would be
        // lost) or a slope past its word is refused. Whole-number counts put
        // the fitted offset of a perfect input a few tenths either side of 0,
        // which the word's rounding takes as 0.
        if (!fit)
            return Fail(Tr(Benchstr::FitFailed));
        if (const std::optional<QString> why = UnstorableFit(*fit, p.SlopeLabel, false))
            return Fail(*why);
        fits.push_back(*fit);
    }
    for (size_t i = 0; i < fits.size(); ++i) {
        // Fits and pairs line up by index, as the loop above adds one fit for each pair or leaves.
        // UnstorableFit has already tried both words, so the store below can fail only without a
        // table, and Run makes one before the first step.
        const TInputPair& p = c.Pairs[i];
        Label(p.SlopeLabel, fits[i].M);
        Label(p.OffsetLabel, fits[i].C);
        (void)StoreInputPair(p.TableOffset, fits[i]);
    }
    return true;
}

// Fills one payload for each input, in the order of s.Inputs. Every set point adds two singles,
// the meter's reference and then the logger's mean, so a sweep from 40 to 100 by 5 gives 13 points
// and 104 bytes. The step must be above zero or the loop would not end; the validations check that
// before they call.
bool TK8BenchCalibration::SweepInputs(const TInputSweep& s, std::vector<QByteArray>& payloads)
{
    payloads.assign(s.Inputs.size(), QByteArray());
    for (int p = s.From; p <= 100; p += s.Step) {
        // The voltage goes out before the output is switched on, so an output that was off does
        // not come on at the setting of an earlier step.
        if (!SendSupplyLines({s.SetPoint(p), s.OutputOn}))
            return false;
        FSessions.SendMeter(s.MeterConfig);
        Settle(kSettle2s);
        double reading = 0;
        TMeans means;
        if (!Measure(s.Samples, false, s.Inputs, reading, means, s.Order))
            return false;
        size_t k = 0;
        for (const int input : s.Inputs) {
            // Brings the meter's value to the unit the logger reports in: 0.012 A times 1000 is
            // recorded as 12, beside a logged value in milliamperes.
            const double reference = reading * s.MeterScale;
            const double logged = means.Inputs[size_t(input)].Mean();
            if (!PutReading(payloads[k], reference))
                return Fail(ReadingPastASingle(reference));
            if (!PutReading(payloads[k], logged))
                return Fail(ReadingPastASingle(logged));
            ++k;
        }
    }
    return true;
}

bool TK8BenchCalibration::CalibrateK8InputRanges(bool run)
{
    if (!run)
        return false;
    for (const TVoltageRange& range : kVoltageRanges) {
        if (!SetK8InputRange(range.Code))
            return Fail(Tr(Benchstr::Reconfigure), FCause);
        // The label is numbered by LabelNumber, not by the table index: the 5 V range writes
        // lblK8CalibAIN14m and lblK8CalibAIN14c, while its pairs are found under index 3.
        const QString ain1 = QStringLiteral("lblK8CalibAIN1%1").arg(range.LabelNumber);
        const QString ain2 = QStringLiteral("lblK8CalibAIN2%1").arg(range.LabelNumber);
        const TInputCalibration c{
            {":SOURce1:VOLTage 0\n", ":SOURce1:CURRent 0.5\n", ":OUTPut CH1,ON \n"},
            kMeterVolts,
            ":SOURce1:VOLTage " + FormatSetPoint(range.FullScale, 1, 2) + "\n",
            kSettle8s,
            {0, 1},
            range.Scale,
            {{0, K8CalibrationTable::VoltageRangePair(range.RangeIndex, 0), ain1 + QLatin1Char('m'),
              ain1 + QLatin1Char('c')},
             {1, K8CalibrationTable::VoltageRangePair(range.RangeIndex, 1), ain2 + QLatin1Char('m'),
              ain2 + QLatin1Char('c')}}};
        if (!CalibrateInputs(c))
            return false;
    }
    // The table goes out once, after all ranges. If a later range fails, the pairs of the earlier
    // ones stay in the profile's table but are not sent by this step.
    SendTableQuietly();
    return true;
}

bool TK8BenchCalibration::ValidateK8InputRanges(int step, bool calibrated)
{
    // A failed calibration arrives here as calibrated being false and is passed on as a failure,
    // with no further message. A step of zero or less would keep the sweep from ending.
    if (!calibrated || step <= 0)
        return false;
    for (const TVoltageRange& range : kVoltageRanges) {
        if (!SetK8InputRange(range.Code))
            return Fail(Tr(Benchstr::Reconfigure), FCause);
        const TInputSweep s{0,
                            step,
                            [&](int p) {
                                // p is a percentage of full scale: at 30 the 5 V range is set to
                                // 1.5 V.
                                const float setPoint = float(range.FullScale * p * 0.01);
                                return ":SOURce1:VOLTage " + FormatSetPoint(setPoint, 1, 2) + "\n";
                            },
                            ":OUTPut CH1,ON \n",
                            kMeterVolts,
                            range.ValidationSamples,
                            {0, 1},
                            range.ToLoggerUnit,
                            TBenchSessions::TPollOrder::QueryThenHook};
        std::vector<QByteArray> payloads;
        // Nothing is logged until the whole range has been swept. AIN1's entry is written first,
        // and if that fails AIN2's is not tried.
        if (!SweepInputs(s, payloads) || !AppendValidation(range.Codes[0], payloads[0])
            || !AppendValidation(range.Codes[1], payloads[1]))
            return false;
    }
    return true;
}

bool TK8BenchCalibration::CalibrateK8VInVExtBat(bool run)
{
    if (!run)
        return false;
    // VIn and VExtBat share supply channel 2 and are fitted between 11 V and 30 V, about 1380.6
    // and 3765.1 counts. The low point is not zero, so the offset is extrapolated from the line.
    const TInputCalibration c{{":SOURce2:VOLTage 11\n", ":OUTPut CH2,ON \n"},
                              kMeterVolts,
                              ":SOURce2:VOLTage 30 \n",
                              kSettle2s,
                              {2, 3},
                              kScaleSupply,
                              {{2, K8CalibrationTable::kVInPair, QStringLiteral("lblK8CalibVInm"),
                                QStringLiteral("lblK8CalibVInc")},
                               {3, K8CalibrationTable::kVExtBatPair, QStringLiteral("lblK8CalibVExtBatm"),
                                QStringLiteral("lblK8CalibVExtBatc")}}};
    if (!CalibrateInputs(c))
        return false;
    SendTableQuietly();
    return true;
}

bool TK8BenchCalibration::ValidateK8VInVExtBat(int step, bool calibrated)
{
    if (!calibrated || step <= 0)
        return false;
    // The percentages are of 30 V: starting at 40 the sweep covers 12 V to 30 V, and Run's step of
    // 5 makes 1.5 V between points.
    const TInputSweep s{40,
                        step,
                        [](int p) { return ":SOURce2:VOLTage " + FormatSetPoint(float(p * 30 * 0.01), 1, 2) + "\n"; },
                        ":OUTPut CH2,ON \n",
                        kMeterVolts,
                        2000,
                        {2, 3},
                        1,
                        TBenchSessions::TPollOrder::HookThenQuery};
    std::vector<QByteArray> payloads;
    return SweepInputs(s, payloads) && AppendValidation(1012, payloads[0]) && AppendValidation(1013, payloads[1]);
}

bool TK8BenchCalibration::CalibrateK8VIntBat(bool run)
{
    if (!run)
        return false;
    // The internal battery input is fitted between 4 V and 8 V, which at this scale are about
    // 1955.8 and 3911.6 counts.
    const TInputCalibration c{{":SOURce2:VOLTage 4\n", ":OUTPut CH2,ON \n"},
                              kMeterVolts,
                              ":SOURce2:VOLTage 8 \n",
                              kSettle2s,
                              {4},
                              kScaleBattery,
                              {{4, K8CalibrationTable::kVIntBatPair, QStringLiteral("lblK8CalibVIntBatm"),
                                QStringLiteral("lblK8CalibVIntBatc")}}};
    if (!CalibrateInputs(c))
        return false;
    SendTableQuietly();
    return true;
}

bool TK8BenchCalibration::ValidateK8VIntBat(int step, bool calibrated)
{
    if (!calibrated || step <= 0)
        return false;
    // Percentages of 8 V, from 50: the sweep covers the same 4 V to 8 V as the calibration, in 0.4
    // V steps when step is 5.
    const TInputSweep s{50,
                        step,
                        [](int p) { return ":SOURce2:VOLTage " + FormatSetPoint(float(p * 8 * 0.01), 1, 2) + "\n"; },
                        ":OUTPut CH2,ON \n",
                        kMeterVolts,
                        3000,
                        {4},
                        1,
                        TBenchSessions::TPollOrder::HookThenQuery};
    std::vector<QByteArray> payloads;
    if (!SweepInputs(s, payloads) || !AppendValidation(1014, payloads[0]))
        return false;
    // Leaves the supply at fixed values for the steps that follow: 13.8 V on channel 2 and 0 V on
    // channel 1. If this fails the step fails, although its entry is already in the service log.
    return SendSupplyLines({":SOURce2:VOLTage 13.8 \n", ":SOURce1:VOLTage 0 \n"});
}

bool TK8BenchCalibration::CalibrateK8CurrentInput(bool run, int channel)
{
    // The channel is 0 for AI1 and 1 for AI2. It serves as input number, table pair and, plus one,
    // label number, so any other value is turned away before it is used.
    if (!run || channel < 0 || channel > 1)
        return false;
    if (!SetK8InputRange(kRangeCurrent))
        return Fail(Tr(Benchstr::Reconfigure), FCause);
    const TInputCalibration c{{":SOURce1:VOLTage 0.414\n", ":SOURce1:CURRent 0.5\n", ":OUTPut CH1,ON \n"},
                              kMeterAmps,
                              ":SOURce1:VOLTage 2.07 \n",
                              kSettle2s,
                              {channel},
                              kScaleCurrent,
                              {{channel, K8CalibrationTable::CurrentInputPair(channel),
                                QStringLiteral("lblK8Calib420mAm%1").arg(channel + 1),
                                QStringLiteral("lblK8Calib420mAc%1").arg(channel + 1)}}};
    if (!CalibrateInputs(c))
        return false;
    SendTableQuietly();
    return true;
}

bool TK8BenchCalibration::ValidateK8CurrentInput(int step, bool calibrated, int channel)
{
    if (!calibrated || step <= 0 || channel < 0 || channel > 1)
        return false;
    // The range is set again here, so the validation does not depend on the range the inputs were
    // left in.
    if (!SetK8InputRange(kRangeCurrent))
        return Fail(Tr(Benchstr::Reconfigure), FCause);
    if (!FSessions.SendSupply(":SOURce1:CURRent 0.5\n"))
        return false;
    const TInputSweep s{20,
                        step,
                        [](int p) {
                            // p is a percentage of 20 mA, at 0.1035 V for each milliampere: 20
                            // gives 0.414 V and 100 gives 2.07 V, the two points of the
                            // calibration. The current itself is taken from the meter.
                            return ":SOURce1:VOLTage " + FormatSetPoint(float(p * 20 * 0.001035), 2, 3) + "\n";
                        },
                        ":OUTPut CH1,ON \n",
                        kMeterAmps,
                        3000,
                        {channel},
                        1000,
                        TBenchSessions::TPollOrder::HookThenQuery};
    std::vector<QByteArray> payloads;
    return SweepInputs(s, payloads) && AppendValidation(quint16(1010 + channel), payloads[0]);
}

// The way out for a failed output step: it clears the calibration bit and passes the result
// through. In a call such as EndOutputStep(Fail(...)) the message is shown first, while FCause
// still holds the failed command's cause; clearing the bit then resets FCause.
bool TK8BenchCalibration::EndOutputStep(bool result)
{
    (void)SetK8OutputCalibrationBit(false);
    return result;
}

bool TK8BenchCalibration::StoreOutputVoltageSegment(int offset, const TTwoPointFit& fit, const QString& labelStem)
{
    // An offset within 20 counts either way is taken without asking. Beyond that the operator
    // decides: Yes gives up the step, any other answer goes on to the range checks.
    if (fit.C < -20 || fit.C > 20) {
        const QString question = FormatText(Tr(Benchstr::OutputOffset), {FloatText(fit.C)});
        if (FPrompter.ShowMessageBox(question, TDialogType::Warning, TButton::YesNo) == TModalResult::Yes)
            return false;
    }
    // The label shows a negative offset as 0, while the encoder below is given the offset as
    // fitted. Both labels are set before the check, so the numbers of a refused fit can still be
    // seen on the screen.
    const double stored = fit.C >= 0 ? fit.C : 0.0;
    Label(labelStem + QLatin1Char('m'), fit.M);
    Label(labelStem + QLatin1Char('c'), stored);
    if (const std::optional<QString> why = UnstorableFit(fit, labelStem + QLatin1Char('m'), true))
        return Fail(*why);
    const std::optional<quint16> m = K8CalibrationTable::EncodeSlope(fit.M);
    const std::optional<quint16> c = K8CalibrationTable::EncodeOutputVoltageOffset(fit.C);
    if (!m || !c || !FProfile.K8CalibrationTable)
        return Fail(Tr(Benchstr::FitFailed));
    K8CalibrationTable::PutPair(*FProfile.K8CalibrationTable, offset, *m, *c);
    return true;
}

// Fits the voltage output in three separate stretches, levels 0 to 5, 5 to 52 and 60 to 100, each
// with its own pair in the table. The reading at level 5 serves both as the end of the first
// stretch and as the start of the second.
bool TK8BenchCalibration::CalibrateK8OutputVoltage(bool run)
{
    if (!run)
        return false;
    (void)SetK8OutputCalibrationBit(true);
    if (!SetK8OutputMode(0) || !SetK8OutputValue(0))
        return EndOutputStep(Fail(Tr(Benchstr::Reconfigure), FCause));
    Settle(kSettle2s);
    FSessions.SendMeter(kMeterVolts);
    double r0 = 0;
    if (!MeasureOutput(2000, kOutputVoltageCounts, r0, kOutputFirstPauseMs))
        return EndOutputStep(false);
    // Sets a level, lets it settle and measures it in counts. A level that cannot be set is
    // reported in here, so the callers only have to leave through EndOutputStep.
    const auto levelReading = [&](quint16 level, double& counts) {
        if (!SetK8OutputValue(level))
            return Fail(Tr(Benchstr::Reconfigure), FCause);
        Settle(kSettle2s);
        return MeasureOutput(2000, kOutputVoltageCounts, counts);
    };
    double r5 = 0;
    if (!levelReading(5, r5))
        return EndOutputStep(false);
    // At 40.95 counts per level, the first number is the span between the two levels and the
    // second the count at the upper one. From 0 to 5 both are 204.75.
    std::optional<TTwoPointFit> fit = FitOutput(204.75, 204.75, r0, r5);
    if (!fit)
        return EndOutputStep(Fail(Tr(Benchstr::FitFailed)));
    // Unlike the inputs, each stretch goes into the profile's table as soon as it is fitted, so a
    // failure further on leaves the earlier ones there.
    if (!StoreOutputVoltageSegment(K8CalibrationTable::kOutputSegment1Pair, *fit, QStringLiteral("lblK8CalibAOUT1")))
        return EndOutputStep(false);
    double r52 = 0;
    if (!levelReading(52, r52))
        return EndOutputStep(false);
    // The span from 5 to 52 is 47 levels, 1924.65 counts, and level 52 itself is 2129.4.
    fit = FitOutput(1924.65, 2129.4, r5, r52);
    if (!fit)
        return EndOutputStep(Fail(Tr(Benchstr::FitFailed)));
    if (!StoreOutputVoltageSegment(K8CalibrationTable::kOutputSegment3Pair, *fit, QStringLiteral("lblK8CalibAOUT3")))
        return EndOutputStep(false);
    double r60 = 0;
    double r100 = 0;
    if (!levelReading(60, r60) || !levelReading(100, r100))
        return EndOutputStep(false);
    // From 60 to 100 the span is 40 levels, 1638 counts, ending at the full 4095.
    fit = FitOutput(1638, 4095, r60, r100);
    if (!fit)
        return EndOutputStep(Fail(Tr(Benchstr::FitFailed)));
    if (!StoreOutputVoltageSegment(K8CalibrationTable::kOutputSegment4Pair, *fit, QStringLiteral("lblK8CalibAOUT4")))
        return EndOutputStep(false);
    (void)SetK8OutputCalibrationBit(false);
    SendTableQuietly();
    return true;
}

bool TK8BenchCalibration::CalibrateK8OutputCurrent(bool run)
{
    if (!run)
        return false;
    (void)SetK8OutputCalibrationBit(true);
    // The low point is level 2, not 0, so the span handed to the fit below is 98 levels, 4013.1
    // counts.
    if (!SetK8OutputMode(2) || !SetK8OutputValue(2))
        return EndOutputStep(Fail(Tr(Benchstr::ReconfigureCurrent), FCause));
    FSessions.SendMeter(kMeterAmps);
    Settle(kSettle2s);
    double r2 = 0;
    if (!MeasureOutput(10000, kOutputCurrentCounts, r2))
        return EndOutputStep(false);
    if (!SetK8OutputValue(100))
        return EndOutputStep(Fail(Tr(Benchstr::ReconfigureCurrent), FCause));
    Settle(kSettle2s);
    double r100 = 0;
    if (!MeasureOutput(10000, kOutputCurrentCounts, r100))
        return EndOutputStep(false);
    const std::optional<TTwoPointFit> fit = FitOutput(4013.1, 4095, r2, r100);
    if (!fit)
        return EndOutputStep(Fail(Tr(Benchstr::FitFailed)));
    Label(QStringLiteral("lblK8CalibAOUT2m"), fit->M);
    Label(QStringLiteral("lblK8CalibAOUT2c"), fit->C);
    // The current output's pair is checked and stored with the offset encoding of the inputs, not
    // that of the voltage output; hence the false here and StoreInputPair below.
    if (const std::optional<QString> why = UnstorableFit(*fit, QStringLiteral("lblK8CalibAOUT2m"), false))
        return EndOutputStep(Fail(*why));
    if (!StoreInputPair(K8CalibrationTable::kOutputCurrentPair, *fit))
        return EndOutputStep(Fail(Tr(Benchstr::FitFailed)));
    (void)SetK8OutputCalibrationBit(false);
    SendTableQuietly();
    return true;
}

// Records what the meter reads at each level, one single apiece with no reference beside it: steps
// of 5 give 21 levels and 84 bytes. Mode 2 is measured in milliamperes and logged under 1018, any
// other mode in volts under 1015.
bool TK8BenchCalibration::ValidateK8Output(int step, bool calibrated, int mode)
{
    if (!calibrated || step <= 0)
        return false;
    if (!SetK8OutputMode(quint8(mode)))
        return Fail(Tr(Benchstr::Reconfigure), FCause);
    FSessions.SendMeter(mode == 2 ? kMeterAmps : kMeterVolts);
    QByteArray payload;
    for (int p = 0; p <= 100; p += step) {
        if (!SetK8OutputValue(quint16(p)))
            return Fail(Tr(Benchstr::Reconfigure), FCause);
        double reading = 0;
        if (!MeasureOutput(2000, mode == 2 ? 1000 : 1, reading))
            return false;
        if (!PutReading(payload, reading))
            return Fail(ReadingPastASingle(reading));
    }
    return AppendValidation(mode == 2 ? 1018 : 1015, payload);
}

bool TK8BenchCalibration::Run(const TK8BenchChoice& choice, const QString& serialNo)
{
    // A failure here returns before the running flag is set, so neither the closing steps below
    // nor the message for a failed run take place.
    if (FComms.Connected() && FComms.ReadDeviceInfo() != TResultCode::Done)
        return false;
    // A table of the right size is kept, so the pairs of steps not chosen this time hold their
    // values. A missing or wrongly sized one is replaced by zeros, as the serial and pair writes
    // need the full length.
    if (!FProfile.K8CalibrationTable || FProfile.K8CalibrationTable->size() != K8CalibrationTable::kSize)
        FProfile.K8CalibrationTable = std::make_unique<QByteArray>(K8CalibrationTable::kSize, '\0');
    FRunning = true;
    // Every way out, an exception included, closes the instruments and
    // clears the running flag.
    struct TEnd {
        TK8BenchCalibration& Run;
        ~TEnd()
        {
            Run.FSessions.Close();
            Run.FRunning = false;
            // The last step's text says nothing once the run has ended.
            if (Run.OnStatus)
                Run.OnStatus(QString(), true);
        }
    } end{*this};

    // Written ahead of the steps, so every table sent during the run already carries the serial
    // number.
    K8CalibrationTable::PutSerial(*FProfile.K8CalibrationTable, serialNo);
    if (!FSessions.Open())
        return false;

    const auto status = [&](const QString& text, bool refresh) {
        if (OnStatus)
            OnStatus(text, refresh);
    };
    const auto prompt = [&](const QString& text) {
        FPrompter.ShowMessageBox(text, TDialogType::Warning, TButton::Ok);
    };
    // One entry of the run. A null Prompt means nothing has to be switched over first; Validate is
    // handed the result of Calibrate.
    struct TStep {
        bool Chosen;
        const char* Prompt;
        const char* Calibrating;
        const char* Validating;
        std::function<bool()> Calibrate;
        std::function<bool(bool)> Validate;
    };
    // The order follows the numbered switch changes the operator is asked for. DedicatedIn, Ain2
    // and AOut each choose two entries, so their prompts come one after the other. The 10 and 5
    // handed to the validations are the sweep steps in percent.
    const TStep steps[] = {
        {choice.Ain1, nullptr, "Calibrating Analogue Inputs in voltage mode..",
         "Validating Analogue Inputs in voltage mode..", [&] { return CalibrateK8InputRanges(true); },
         [&](bool c) { return ValidateK8InputRanges(10, c); }},
        {choice.DedicatedIn, "(2)Change switch for VIn & VExtBat", "Calibrating VIN and VBATT Ext..",
         "Validating VIN and VBATT Ext..", [&] { return CalibrateK8VInVExtBat(true); },
         [&](bool c) { return ValidateK8VInVExtBat(5, c); }},
        {choice.DedicatedIn, "(3)Change switch for VIntBat", "Calibrating VBATT Int..", "Validating VBATT Int..",
         [&] { return CalibrateK8VIntBat(true); }, [&](bool c) { return ValidateK8VIntBat(5, c); }},
        {choice.Ain2, "(4)Change switch for AI1 4-20mA input", "Calibrating AI1 input in current mode..",
         "Validating AI1 input in current mode..", [&] { return CalibrateK8CurrentInput(true, 0); },
         [&](bool c) { return ValidateK8CurrentInput(5, c, 0); }},
        {choice.Ain2, "(5)Change switch for AI2 4-20mA input", "Calibrating AI2 input in current mode..",
         "Validating AI2 input in current mode..", [&] { return CalibrateK8CurrentInput(true, 1); },
         [&](bool c) { return ValidateK8CurrentInput(5, c, 1); }},
        {choice.AOut, "(6)Change switch for Analogue Output voltage ", "Calibrating Analogue output in voltage mode..",
         "Validating Analogue output in voltage mode..", [&] { return CalibrateK8OutputVoltage(true); },
         [&](bool c) { return ValidateK8Output(5, c, 0); }},
        {choice.AOut, "(7)Change switch for Analogue Output current", "Calibrating Analogue output in current mode..",
         "Validating Analogue output in current mode..", [&] { return CalibrateK8OutputCurrent(true); },
         [&](bool c) { return ValidateK8Output(5, c, 2); }},
    };
    bool goOn = true;
    // An entry not chosen is passed over and leaves goOn true. With nothing chosen the run still
    // sends the table, with its new serial number, and reports completion.
    for (size_t i = 0; i < std::size(steps) && goOn; ++i) {
        const TStep& s = steps[i];
        if (!s.Chosen)
            continue;
        if (s.Prompt)
            prompt(QString::fromLatin1(s.Prompt));
        const bool refresh = i == 0;
        status(QString::fromLatin1(s.Calibrating), refresh);
        const bool calibrated = s.Calibrate();
        status(QString::fromLatin1(s.Validating), refresh);
        // Called after a failed calibration too: the validation then returns false at once, and
        // that is what ends the loop.
        goOn = s.Validate(calibrated);
    }
    // Releases the instruments before the last send and the closing message, which may wait for
    // the operator. TEnd closes them again on return, so Close has to bear a second call.
    FSessions.Close();

    // After a failed step the table is not sent here. Otherwise this send settles the result,
    // whatever became of the sends made during the steps.
    if (!goOn || K8CalibrationTable::Send(FComms, FProfile) != TResultCode::Done) {
        FPrompter.ShowError(Tr(Benchstr::RunFailed));
        return false;
    }
    FPrompter.ShowInformation(Tr(Benchstr::RunComplete));
    // Runs while TEnd is still pending, so the listener finds FRunning still set.
    if (OnCompleted)
        OnCompleted();
    return true;
}
