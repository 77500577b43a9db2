#pragma once

#include <QTimeZone>

// Converts stored times to the times shown for a run of rows, as
// StoredToShown does one time at a time: for the models that store the
// logger's UTC clock the shift to the shown time is kept while the zone's
// offset stays (between two of its changes), so a year of rows costs a few
// zone look-ups rather than one per row. Other models are shown as stored.
class TShownTime {
public:
    // loggerUtc: the model stores the logger's UTC clock (StoresLoggerUtc);
    // timeOption and zone as in TTimeView.
    TShownTime(bool loggerUtc, int timeOption, QTimeZone zone);

    [[nodiscard]] qint64 Shown(qint64 storeTime);

private:
    bool FShifts = false;
    int FTimeOption = 0;
    QTimeZone FZone;
    qint64 FShiftMs = 0;
    qint64 FValidFrom = 1; // store times the shift holds for; empty until the first look-up
    qint64 FValidTo = 0;
};
