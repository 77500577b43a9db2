/*
 * Runs the SCPI conversation with a bench multimeter and a power supply. Open connects the meter,
 * pauses, connects the supply and then sets up the meter's reads; the commands and the averaged
 * reading rely on those two sessions. Failed supply writes go through a resend loop that can
 * replace the session in place, while failed meter writes go unnoticed until a query gets no
 * usable answer. Waiting is done through the clock, so events are processed meanwhile.
 */
#include "TBenchSessions.h"

#include "BenchTexts.h"
#include "Clock.h"
#include "FormatText.h"
#include "Prompter.h"
#include "Registry.h"

#include <QSettings>

#include <cmath>

namespace {
const QByteArray kClearStatus = "*CLS\n";
const QByteArray kAverageOn = ":CALCulate:AVERage:STATe 1\n";
const QByteArray kAverageClear = ":CALCulate:AVERage:CLEar:IMMediate\n";
const QByteArray kInitiate = ":INITiate:IMMediate\n";
const QByteArray kOperationComplete = "*OPC\n";
const QByteArray kEventStatus = "*ESR?\n";
const QByteArray kAverage = ":CALCulate:AVERage:AVERage?\n";
// Bit 0 of the standard event status register, which *OPC sets once the pending operations have
// finished.
constexpr int kOperationCompleteBit = 0x01;

// A whole decimal integer answer ("%d"), blanks around it allowed.
std::optional<int> ParseInteger(const QByteArray& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A number answer ("%lf"), in the C locale as instruments send it.
std::optional<double> ParseReal(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The conversion also accepts texts such as "inf" and "nan", so a finite value is checked for
    // separately.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A message about a session that did not open, with the reason the session
// gave (a refused resource named), when it gave one.
QString WithProblem(const QString& message, const TInstrumentSession& session)
{
    const QString problem = session.Problem();
    return problem.isEmpty() ? message : message + QStringLiteral("\n\n") + problem;
}
} // namespace

TBenchSettings TBenchSettings::Load()
{
    // The fields start at their defaults and serve as the fallback for a missing value.
    TBenchSettings s;
    // The program's settings store, as every other setting.
    const std::unique_ptr<QSettings> key = OpenAppKey(QStringLiteral("Bench"));
    s.MeterResource = ReadKeyString(*key, QStringLiteral("MeterResource"), s.MeterResource);
    s.SupplyResource = ReadKeyString(*key, QStringLiteral("SupplyResource"), s.SupplyResource);
    // Read as an int so that the range can be checked before narrowing: 70000 is refused and keeps
    // the default, where a plain cast would give port 4464.
    const int port = ReadKeyInt(*key, QStringLiteral("LanPort"), s.LanPort);
    if (port > 0 && port <= 0xFFFF)
        s.LanPort = quint16(port);
    return s;
}

QByteArray FormatSetPoint(double value, int minDecimals, int maxDecimals)
{
    // Rounds to the most decimals first, then strips zeros down to the fewest: 5 with (1, 2) goes
    // from 5.00 to 5.0, while 0.05 stays.
    QByteArray text = QByteArray::number(value, 'f', maxDecimals);
    const qsizetype point = text.indexOf('.');
    // With maxDecimals 0 there is no point, and stripping zeros would turn 100 into 1.
    if (point < 0)
        return text;
    while (text.size() - point - 1 > minDecimals && text.endsWith('0'))
        text.chop(1);
    // A small negative value can round to zero and keep its sign: -0.004 with (1, 2) would leave
    // -0.0, which is sent as 0.0.
    if (text == "-0." + QByteArray(minDecimals, '0'))
        text.remove(0, 1);
    return text;
}

TBenchSessions::TBenchSessions(TClock& clock, TPrompter& prompter, TBenchSettings settings)
    : FClock(clock)
    , FPrompter(prompter)
    , FSettings(std::move(settings))
    , FMeter(clock)
    , FSupply(clock)
{
}

TBenchSessions::~TBenchSessions()
{
    Close();
}

bool TBenchSessions::Open()
{
    const qint32 meter = FMeter.Open(FSettings.MeterResource, FSettings.LanPort);
    if (meter != InstrumentStatus::Success) {
        FPrompter.ShowError(WithProblem(FormatText(Tr(Benchstr::CannotOpenMeter), {QString::number(meter)}), FMeter));
        return false;
    }
    Wait(kOpenPauseCycles, kOpenPauseCycleMs);
    const qint32 supply = FSupply.Open(FSettings.SupplyResource, FSettings.LanPort);
    if (supply != InstrumentStatus::Success) {
        FPrompter.ShowError(
            WithProblem(FormatText(Tr(Benchstr::CannotOpenSupply), {QString::number(supply)}), FSupply));
        // The meter is already open here; closing it keeps the promise that a failed Open leaves
        // no session open.
        FMeter.Close();
        return false;
    }
    // Reads end at the line feed that ends every SCPI answer, whatever the
    // resource: without it a read waits out the whole time-out.
    FMeter.TermCharEnabled = true;
    FMeter.TimeoutMs = kMeterTimeoutMs;
    return true;
}

void TBenchSessions::Close()
{
    FMeter.Close();
    FSupply.Close();
}

void TBenchSessions::SendMeter(const QByteArray& command)
{
    (void)FMeter.Write(command);
}

bool TBenchSessions::SendSupply(const QByteArray& command)
{
    return ResendInstrumentCommand(false, command);
}

bool TBenchSessions::ResendInstrumentCommand(bool meter, const QByteArray& command)
{
    // One round is a write and, if it fails, a question and a reopen; the next round sends the
    // same command again. There is no limit on rounds: the loop ends on a successful write, a
    // refusal or a failed reopen.
    for (;;) {
        TInstrumentSession& session = meter ? FMeter : FSupply;
        if (session.Write(command) == InstrumentStatus::Success)
            return true;
        if (!FPrompter.Confirm(FormatText(Tr(Benchstr::Resend), {QString::fromLatin1(command)})))
            return false;
        // Reached after the operator agreed; a refusal above leaves the session as it is.
        session.Close();
        const QString& resource = meter ? FSettings.MeterResource : FSettings.SupplyResource;
        if (session.Open(resource, FSettings.LanPort) != InstrumentStatus::Success) {
            FPrompter.ShowError(WithProblem(Tr(meter ? Benchstr::CannotReopenMeter : Benchstr::CannotReopenSupply), session));
            return false;
        }
        // A reopened meter needs the same read settings that Open gives it, or its answers would
        // no longer end at the line feed.
        if (meter) {
            FMeter.TermCharEnabled = true;
            FMeter.TimeoutMs = kMeterTimeoutMs;
        }
    }
}

std::optional<double> TBenchSessions::ReadMeterAverage(int samples, const std::function<void()>& hook,
                                                       TPollOrder order, int pauseBeforeFirstPollMs)
{
    // Clearing the status first keeps a completion bit left from an earlier measurement from
    // ending the polling at once.
    SendMeter(kClearStatus);
    SendMeter(":SAMPle:COUNt " + QByteArray::number(samples) + "\n");
    SendMeter(kAverageOn);
    SendMeter(kAverageClear);
    SendMeter(kInitiate);
    // Must follow the initiate command, so that the completion bit stands for this measurement.
    SendMeter(kOperationComplete);
    if (pauseBeforeFirstPollMs > 0)
        Wait(1, pauseBeforeFirstPollMs);

    int status = 0;
    bool answered = true;
    // Reading the event status register clears it, so the bit is tested on the answer just kept in
    // status, not by asking again. The pauses alone add up to 500 times 200 ms, or 100 s; queries
    // and hook time come on top.
    for (int poll = 0; poll < kMaxPolls && !(status & kOperationCompleteBit); ++poll) {
        if (order == TPollOrder::HookThenQuery && hook)
            hook();
        QByteArray answer;
        const std::optional<int> value = FMeter.Query(kEventStatus, answer) == InstrumentStatus::Success
            ? ParseInteger(answer)
            : std::nullopt;
        // A meter that does not answer cannot complete: waiting out the
        // remaining polls would only repeat the same silence.
        if (!value) {
            // Leaves before the pause, so with QueryThenHook the hook does not run for an
            // unanswered poll.
            answered = false;
            break;
        }
        status = *value;
        // The pause also follows the answer that reports completion, and with QueryThenHook the
        // hook still runs once more after it.
        Wait(1, kPollMs);
        if (order == TPollOrder::QueryThenHook && hook)
            hook();
    }
    // Silence and running out of polls end in the same message, and the average is not asked for.
    if (!answered || !(status & kOperationCompleteBit)) {
        FPrompter.ShowError(Tr(Benchstr::MeterTimeout));
        return std::nullopt;
    }
    QByteArray answer;
    const std::optional<double> average =
        FMeter.Query(kAverage, answer) == InstrumentStatus::Success ? ParseReal(answer) : std::nullopt;
    if (!average)
        FPrompter.ShowError(Tr(Benchstr::MeterNoAverage));
    return average;
}

void TBenchSessions::Wait(int cycles, int cycleMs)
{
    // Many short cycles instead of one long one let events be handled in between; zero cycles
    // return at once.
    for (int i = 0; i < cycles; ++i)
        FClock.Pump(cycleMs);
}
