#pragma once

// Readers of what the automatic export and the store leave, for the tests
// that judge an unload by its export files.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TestSupport.h"

// A month file of the store's layout whose records are out of time order
// (a damaged file): at the given minutes of 1 January 2026.
inline QByteArray DisorderedMonthFile(const std::vector<int>& minutes)
{
    QByteArray file("VTLS");
    const auto put = [&file](quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.append(char((v >> (8 * i)) & 0xFF));
    };
    put(1, 2); // version
    put(1, 2); // samples
    put(0, 4); // flags
    put(0, 4); // reserved
    put(minutes.size(), 8);
    constexpr qint64 kJan1 = qint64(46023) * 86400000; // 2026-01-01 in days since 1899-12-30
    for (const int minute : minutes) {
        put(quint64(kJan1 + qint64(minute) * 60000), 8);
        const double value = 900 + minute;
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits, 8);
    }
    return file;
}


// Every value cell of the CSV files in folder (the first column is the
// time), read by the test's own reader: RFC 4180 fields, a decimal comma
// read as a point. An empty file or one without its header line fails the
// test.
inline std::vector<double> ReadExports(const QString& folder)
{
    std::vector<double> values;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        const QString text = QString::fromLatin1(ReadAll(QDir(folder).filePath(name)));
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_FALSE(lines.isEmpty()) << "an empty export file: " << qPrintable(name);
        if (lines.isEmpty())
            continue;
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Date/Time,"))) << qPrintable(name);
        for (qsizetype l = 1; l < lines.size(); ++l) {
            QStringList cells;
            QString cell;
            bool quoted = false;
            const QString& line = lines[l];
            for (qsizetype i = 0; i < line.size(); ++i) {
                const QChar c = line[i];
                if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else if (c == QLatin1Char('"')) {
                    quoted = !quoted;
                } else if (c == QLatin1Char(',') && !quoted) {
                    cells << cell;
                    cell.clear();
                } else {
                    cell += c;
                }
            }
            cells << cell;
            for (qsizetype k = 1; k < cells.size(); ++k) {
                if (cells[k].trimmed().isEmpty())
                    continue;
                bool ok = false;
                const double v = QString(cells[k]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                EXPECT_TRUE(ok) << qPrintable(name) << ": " << qPrintable(cells[k]);
                values.push_back(v);
            }
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

