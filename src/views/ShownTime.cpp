#include "ShownTime.h"

#include "ConfigHelpers.h"
#include "StoreTime.h"

#include <limits>

namespace {

// 1970-01-01 00:00 in store time: 25,569 days after 1899-12-30.
constexpr qint64 kUnixEpochStoreTime = 25569 * StoreTime::kMsPerDay;

} // namespace

TShownTime::TShownTime(bool loggerUtc, int timeOption, QTimeZone zone)
    : FShifts(loggerUtc), FTimeOption(timeOption), FZone(std::move(zone))
{
}

qint64 TShownTime::Shown(qint64 storeTime)
{
    if (!FShifts)
        return storeTime;
    if (FValidFrom <= storeTime && storeTime < FValidTo)
        return storeTime + FShiftMs;

    const QDateTime stored = StoreTime::ToDateTime(storeTime);
    const qint64 shown = StoreTime::FromDateTime(UtcToLocal(stored, FTimeOption, FZone));
    FShiftMs = shown - storeTime;
    FValidFrom = 1;
    FValidTo = 0;
    if (!stored.isValid() || !FZone.isValid())
        return shown; // each such time is converted by itself
    // The stored time is the instant in UTC; the zone's offsets hold from its
    // last change before that instant to its next one.
    FValidFrom = std::numeric_limits<qint64>::min();
    FValidTo = std::numeric_limits<qint64>::max();
    if (FZone.hasTransitions()) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(storeTime - kUnixEpochStoreTime, Qt::UTC);
        const QTimeZone::OffsetData before = FZone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData after = FZone.nextTransition(at);
        if (before.atUtc.isValid())
            FValidFrom = before.atUtc.toMSecsSinceEpoch() + kUnixEpochStoreTime;
        if (after.atUtc.isValid())
            FValidTo = after.atUtc.toMSecsSinceEpoch() + kUnixEpochStoreTime;
    }
    return shown;
}
