#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "Clock.h"

// The clock of a download from the loopback test server. On a machine
// loaded with other work the bytes can take any while to go from the server
// to the download, so no time passes on this clock while they come: a pump
// handles the events as they arrive (sleeping until one does, at most a
// step) and the download ends on its own events (the reply finished or broke
// off, Abort), never on the stall time-out.
//
// Time passes only where a test says so, with timeMoves: while the server
// holds back on purpose, a pump handles what is pending and moves the clock
// by its whole step, so the stall time-out comes at once. And when a download
// has not ended a minute of real time after the clock was made or restarted,
// every pump moves the clock a second, so that a hang ends in the stall
// time-out and fails its test instead of blocking the run.
class TLoopbackClock final : public TClock {
public:
    static constexpr qint64 kHangGuardMs = 60000;

    explicit TLoopbackClock(std::function<bool()> timeMoves = {}) : FTimeMoves(std::move(timeMoves)) { FReal.start(); }

    [[nodiscard]] qint64 ElapsedMs() const override { return FElapsedMs; }
    [[nodiscard]] QDateTime NowUtc() const override
    {
        return QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC).addMSecs(FElapsedMs);
    }
    // A new download starts: the hang guard counts from here.
    void Restart() { FReal.start(); }

protected:
    void PumpStep(int stepMs) override
    {
        if (FTimeMoves && FTimeMoves()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            FElapsedMs += std::max(stepMs, 1);
            return;
        }
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(std::max(stepMs, 1));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (FReal.hasExpired(kHangGuardMs))
            FElapsedMs += 1000;
    }

private:
    std::function<bool()> FTimeMoves;
    QElapsedTimer FReal;
    qint64 FElapsedMs = 0;
};
