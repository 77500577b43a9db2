#include "TimeAxisTicks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <array>

namespace time_axis_ticks {

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;
// 1970-01-05, the first Monday after the count's start: weeks run from it.
constexpr qint64 kFirstMonday = 4 * kDay;

constexpr std::array<TTimeStep, 45> kSteps{{
    {1, 0}, {2, 0}, {5, 0}, {10, 0}, {20, 0}, {50, 0}, {100, 0}, {200, 0}, {500, 0},
    {kSecond, 0}, {2 * kSecond, 0}, {5 * kSecond, 0}, {10 * kSecond, 0}, {15 * kSecond, 0}, {30 * kSecond, 0},
    {kMinute, 0}, {2 * kMinute, 0}, {5 * kMinute, 0}, {10 * kMinute, 0}, {15 * kMinute, 0}, {30 * kMinute, 0},
    {kHour, 0}, {2 * kHour, 0}, {3 * kHour, 0}, {6 * kHour, 0}, {12 * kHour, 0},
    {kDay, 0}, {2 * kDay, 0}, {kWeek, 0},
    {0, 1}, {0, 2}, {0, 3}, {0, 6},
    {0, 12}, {0, 24}, {0, 60}, {0, 120}, {0, 240}, {0, 600}, {0, 1200}, {0, 2400}, {0, 6000}, {0, 12000},
    {0, 24000}, {0, 60000},
}};

// Distinct shifts between instants and shown times within one axis range:
// more than a zone makes in any span would mean shown times of no clock.
constexpr size_t kMaxShifts = 8;
// Round times tried for one shift: far more than ever fit on an axis.
constexpr int kMaxRoundTimes = 20000;

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The shortest a step is, in ms: months are taken at February's length and
// years at 365 days, so that labels never come closer than counted.
double Shortest(const TTimeStep& step)
{
    if (step.Ms > 0)
        return double(step.Ms);
    if (step.Months % 12 == 0)
        return double(step.Months / 12) * 365 * double(kDay);
    return double(step.Months) * 28 * double(kDay);
}

// Months counted from year 0, January.
qint64 MonthStart(qint64 month)
{
    const QDate first(int(FloorDiv(month, 12)), int(month - FloorDiv(month, 12) * 12) + 1, 1);
    return QDateTime(first, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Calls each with every round time of the step from lo to hi (shown times).
template <typename Each>
void EachRoundTime(qint64 lo, qint64 hi, const TTimeStep& step, Each each)
{
    int count = 0;
    if (step.Ms > 0) {
        const qint64 anchor = step.Ms == kWeek ? kFirstMonday : 0;
        for (qint64 t = anchor + (FloorDiv(lo - anchor - 1, step.Ms) + 1) * step.Ms; t <= hi && count < kMaxRoundTimes;
             t += step.Ms, ++count)
            each(t);
        return;
    }
    const QDate day = QDateTime::fromMSecsSinceEpoch(lo, Qt::UTC).date();
    if (!day.isValid())
        return;
    qint64 month = (FloorDiv(qint64(day.year()) * 12 + day.month() - 1 - 1, step.Months) + 1) * step.Months;
    if (MonthStart(month) < lo)
        month += step.Months;
    for (; MonthStart(month) <= hi && count < kMaxRoundTimes; month += step.Months, ++count)
        each(MonthStart(month));
}

// The instants from `from` to `to` whose shown time is a round time of the
// step. Within a stretch where the clock keeps one shift from the instants,
// a round shown time w stands at the instant w - shift; the shifts are
// those at the range's ends and any met while trying the others' round
// times (an instant tried that finds another shift is in a stretch of it).
std::vector<qint64> TicksOfStep(qint64 from, qint64 to, const TTimeStep& step,
                                const std::function<qint64(qint64)>& shown)
{
    std::vector<qint64> shifts;
    const auto shiftAt = [&shown](qint64 instant) { return shown(instant) - instant; };
    const auto know = [&shifts](qint64 shift) {
        if (shifts.size() < kMaxShifts && std::find(shifts.begin(), shifts.end(), shift) == shifts.end())
            shifts.push_back(shift);
    };
    know(shiftAt(from));
    know(shiftAt(to));
    std::vector<qint64> at;
    for (size_t i = 0; i < shifts.size(); ++i) {
        const qint64 shift = shifts[i];
        EachRoundTime(from + shift, to + shift, step, [&](qint64 round) {
            const qint64 instant = round - shift;
            const qint64 found = shiftAt(instant);
            if (found == shift)
                at.push_back(instant);
            else
                know(found);
        });
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

TTimeTicks Round(qint64 from, qint64 to, int fit, const std::function<qint64(qint64)>& shown)
{
    if (to < from)
        std::swap(from, to);
    // Labels between the first and the last tick: as many gaps as fit.
    const double gaps = double(std::max(fit, 2) - 1);
    const double span = double(to - from);
    size_t chosen = kSteps.size() - 1;
    for (size_t i = 0; i < kSteps.size(); ++i)
        if (span / Shortest(kSteps[i]) <= gaps) {
            chosen = i;
            break;
        }
    // A step that leaves a single tick (a week on a narrow plot of eight
    // days) gives way to the next smaller one.
    for (size_t i = chosen + 1; i-- > 0;) {
        TTimeTicks ticks{TicksOfStep(from, to, kSteps[i], shown), kSteps[i]};
        if (ticks.At.size() >= 2 || i == 0)
            return ticks;
    }
    return {};
}

} // namespace

} // namespace time_axis_ticks

TTimeTicks RoundTimeTicks(qint64 from, qint64 to, int fit, const std::function<qint64(qint64 instant)>& shown)
{
    return time_axis_ticks::Round(from, to, fit, shown);
}
