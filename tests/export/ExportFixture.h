#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

#include "ExportDataset.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"

// Milliseconds of a calendar time, as the store keeps it.
inline qint64 At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
}

// A profile with its own store folder; month files are written with the
// store's own writer.
class TExportStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FProfile.SetBaseFolder(FDir.path() + "/");
        FProfile.SerialNo = "4711";
    }
    void Put(int id, const std::vector<TSampleRecord>& records)
    {
        const TSampleStore store(FProfile);
        ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
        std::map<int, std::vector<TSampleRecord>> months;
        for (const TSampleRecord& r : records)
            months[StoreTime::MonthKey(r.Time)].push_back(r);
        for (auto& [month, part] : months) {
            TStoreFile::SortUnique(part);
            const TStoreStatus status = TStoreFile::WriteSamples(store.MonthFilePath(month, id), part, 0);
            ASSERT_TRUE(status.Ok()) << status.Message.toStdString();
        }
    }

    QTemporaryDir FDir;
    TLoggerProfile FProfile;
};

// Runs a program; its exit code and merged output.
inline std::pair<int, QString> RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {-1, "did not finish"};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The distribution's Python, which has the packages the setup script installs.
inline QString Python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}
