#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// Where a time axis puts its ticks: at round steps a technician reads at a
// glance (1, 2 or 5 ms and their tens and hundreds; 1, 2, 5, 10, 15 or
// 30 s or min; 1, 2, 3, 6 or 12 h; 1 or 2 days or a week from Monday;
// 1, 2, 3 or 6 months; 1, 2, 5, 10... years), at round times of the clock
// the labels read. The axis counts instants; the labels read another clock
// (the PC's, a logger's zone) that a change of the clock moves against the
// instants, so each tick is an instant whose shown time is round: a round
// time the change skips has no tick, one it repeats has two.
struct TTimeStep {
    qint64 Ms = 0;  // a fixed step, from midnight (a week from Monday)
    int Months = 0; // or whole months from the first of a month (years from January)
};

struct TTimeTicks {
    std::vector<qint64> At; // ascending instants
    TTimeStep Step;
};

// Ticks from `from` to `to` (instants, ms), at most about `fit` of them
// (how many labels fit side by side): the smallest round step that keeps
// to that, or a smaller one where that would leave fewer than two ticks.
// shown gives the time an instant is labelled with, as ms since 1970 of its
// date and time fields read as UTC.
[[nodiscard]] TTimeTicks RoundTimeTicks(qint64 from, qint64 to, int fit,
                                        const std::function<qint64(qint64 instant)>& shown);
