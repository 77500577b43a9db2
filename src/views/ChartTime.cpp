#include "ChartTime.h"

#include "StoreTime.h"

#include <limits>

namespace {

// 1970-01-01 00:00 in store time: 25,569 days after 1899-12-30.
constexpr qint64 kUnixEpochStoreTime = 25569 * StoreTime::kMsPerDay;
// Within a day of a change of offset the zone places each time itself, so
// repeated and skipped hours are placed exactly as the zone places them.
constexpr qint64 kNearTransitionMs = StoreTime::kMsPerDay;

} // namespace

TChartTime::TChartTime(QTimeZone zone) : FZone(std::move(zone)) {}

qint64 TChartTime::ToEpochMs(qint64 storeTime)
{
    const qint64 wall = storeTime - kUnixEpochStoreTime;
    const qint64 candidate = wall - FOffsetMs;
    if (FValidFrom <= candidate && candidate < FValidTo)
        return candidate;

    const QDateTime fields = StoreTime::ToDateTime(storeTime);
    const QDateTime at(fields.date(), fields.time(), FZone);
    const qint64 epoch = at.toMSecsSinceEpoch();
    FOffsetMs = wall - epoch;
    if (!at.isValid()) {
        // A time in a skipped hour is placed by the zone itself each time.
        FValidFrom = 1;
        FValidTo = 0;
        return epoch;
    }
    FValidFrom = std::numeric_limits<qint64>::min();
    FValidTo = std::numeric_limits<qint64>::max();
    if (FZone.hasTransitions()) {
        const QTimeZone::OffsetData before = FZone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData after = FZone.nextTransition(at);
        if (before.atUtc.isValid())
            FValidFrom = before.atUtc.toMSecsSinceEpoch() + kNearTransitionMs;
        if (after.atUtc.isValid())
            FValidTo = after.atUtc.toMSecsSinceEpoch() - kNearTransitionMs;
    }
    return epoch;
}
