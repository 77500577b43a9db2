#pragma once

#include <QTimeZone>

// Places stored wall-clock times (StoreTime) on a time axis: the instant the
// fields name in a zone, with the offset in force at that instant, as
// milliseconds since 1970-01-01 UTC. The offset is kept between the zone's
// transitions, so a year of samples costs a handful of zone look-ups rather
// than one per sample.
class TChartTime {
public:
    explicit TChartTime(QTimeZone zone);

    [[nodiscard]] qint64 ToEpochMs(qint64 storeTime);

private:
    QTimeZone FZone;
    qint64 FOffsetMs = 0;
    qint64 FValidFrom = 1; // empty until the first look-up
    qint64 FValidTo = 0;
};
