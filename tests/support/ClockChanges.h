#pragma once

// Clock changes a time axis shown in PC time has to cross: Berlin's each way
// (an hour), Lord Howe's each way (half an hour), and Kiritimati's skip of
// the whole of 31 December 1994.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <vector>

struct TClockChange {
    const char* Zone;
    QDateTime Change; // UTC
};

inline std::vector<TClockChange> ClockChangesOfThreeZones()
{
    return {
        {"Europe/Berlin", QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC)},
        {"Europe/Berlin", QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC)},
        {"Australia/Lord_Howe", QDateTime(QDate(2024, 4, 6), QTime(15, 0), Qt::UTC)},
        {"Australia/Lord_Howe", QDateTime(QDate(2024, 10, 5), QTime(15, 30), Qt::UTC)},
        {"Pacific/Kiritimati", QDateTime(QDate(1994, 12, 31), QTime(10, 0), Qt::UTC)},
    };
}
