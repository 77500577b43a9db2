#pragma once

// The counts of a sweep that gives the window input while a command waits:
// for each command and each of its waits (what it waited on when the input
// came), how many inputs were tried and how many of them changed nothing
// (refused by a greyed frame or a modal wait, or taken by nobody). The
// commands of the sweep's table are listed; one that no input reached while
// it waited is named, so that the sweep fails for it rather than counting it
// as held.
//
// At the end of its suite the sweep prints its table and appends it to the
// file VANTELO_SWEEP_COUNTS names (when set), one row a line, tab-separated:
// sweep, command, wait, inputs tried, inputs that changed nothing. Several
// processes (the parts of a sharded sweep) may append to one file: each
// writes its rows in one piece.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace sweep_counts {

struct TCount {
    qint64 Tried = 0;
    qint64 Unchanged = 0;
};

class TSweepCounts {
public:
    // A command of the sweep's table: it must be reached by input.
    void List(const QString& command) { FListed.insert(command); }

    // Inputs given while command waited on wait; unchanged of them changed
    // nothing.
    void Add(const QString& command, const QString& wait, qint64 tried, qint64 unchanged)
    {
        TCount& count = FCounts[{command, wait}];
        count.Tried += tried;
        count.Unchanged += unchanged;
    }

    [[nodiscard]] const std::map<std::pair<QString, QString>, TCount>& Counts() const { return FCounts; }

    // The inputs tried while command waited, over all its waits.
    [[nodiscard]] qint64 TriedFor(const QString& command) const
    {
        qint64 tried = 0;
        for (auto it = FCounts.lower_bound({command, QString()}); it != FCounts.end() && it->first.first == command;
             ++it)
            tried += it->second.Tried;
        return tried;
    }

    // The listed commands that no input reached while they waited: none of
    // their waits came, or none took an input to try.
    [[nodiscard]] QStringList Unreached() const
    {
        QStringList unreached;
        for (const QString& command : FListed)
            if (TriedFor(command) == 0)
                unreached << command;
        return unreached;
    }

    // The rows, tab-separated, each ending in a line break.
    [[nodiscard]] QByteArray Rows(const QString& sweep) const
    {
        QByteArray rows;
        for (const auto& [key, count] : FCounts)
            rows += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                        .arg(sweep, key.first, key.second)
                        .arg(count.Tried)
                        .arg(count.Unchanged)
                        .toUtf8();
        return rows;
    }

    // Prints the table and appends its rows to VANTELO_SWEEP_COUNTS's file;
    // then starts afresh (the next suite of the process counts its own).
    void Tell(const QString& sweep)
    {
        qint64 tried = 0;
        qint64 unchanged = 0;
        std::set<QString> commands;
        std::printf("[ sweep counts ] %s: inputs by command and wait (tried / changed nothing)\n", qPrintable(sweep));
        for (const auto& [key, count] : FCounts) {
            std::printf("[ sweep counts ]   %s | %s | %lld / %lld\n", qPrintable(key.first), qPrintable(key.second),
                        static_cast<long long>(count.Tried), static_cast<long long>(count.Unchanged));
            tried += count.Tried;
            unchanged += count.Unchanged;
            commands.insert(key.first);
        }
        std::printf("[ sweep counts ] %s: %zu commands, %zu waits, %lld inputs tried, %lld changed nothing\n",
                    qPrintable(sweep), commands.size(), FCounts.size(), static_cast<long long>(tried),
                    static_cast<long long>(unchanged));
        std::fflush(stdout);
        const QString path = qEnvironmentVariable("VANTELO_SWEEP_COUNTS");
        if (!path.isEmpty() && !FCounts.empty()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || file.write(Rows(sweep)) < 0)
                std::printf("[ sweep counts ] not written to %s: %s\n", qPrintable(path),
                            qPrintable(file.errorString()));
        }
        FCounts.clear();
        FListed.clear();
    }

private:
    std::set<QString> FListed;
    std::map<std::pair<QString, QString>, TCount> FCounts;
};

} // namespace sweep_counts
