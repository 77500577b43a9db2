/*
 * Prepares a logger profile and its data folder on disk for a test. The free functions make time
 * stamps and patch the profile's model image in place, while TStoreFolder points that same profile
 * at a temporary directory. Paths are worked out from the profile on each call, so it must outlive
 * the folder object.
 */
#pragma once

#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TStoreFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

// Small builders shared by the views tests: images written byte by byte and
// stores written by the store's own writer in a temporary folder.

inline qint64 At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    // UTC keeps the result independent of the machine's time zone.
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
}

inline void PutWord(TLoggerProfile& profile, int at, int16_t value)
{
    // Stores the low byte first on any host: 0x0102 becomes 02 01. Both bytes must lie inside the
    // image.
    qToLittleEndian<int16_t>(value, reinterpret_cast<uchar*>(profile.ModelImage()->data()) + at);
}

inline void PutText(TLoggerProfile& profile, int at, const QByteArray& text)
{
    // No terminator is added; bytes after the text keep their old values.
    std::memcpy(profile.ModelImage()->data() + at, text.constData(), size_t(text.size()));
}

class TStoreFolder {
public:
    explicit TStoreFolder(TLoggerProfile& profile, int type)
    {
        profile.SetBaseFolder(FDir.path() + "/");
        profile.SerialNo = "5150";
        profile.SetLoggerType(type);
        FProfile = &profile;
    }
    QString DataFolder() const { return TSampleStore(*FProfile).DataFolder(); }
    void Samples(int month, int id, const std::vector<TSampleRecord>& records) const
    {
        QDir().mkpath(DataFolder());
        const TStoreStatus s = TStoreFile::WriteSamples(TSampleStore(*FProfile).MonthFilePath(month, id), records, 0);
        // A failed assertion leaves only this method; the calling test carries on.
        ASSERT_TRUE(s.Ok()) << s.Message.toStdString();
    }
    void Images(int month, int id, const std::vector<TImageRecord>& records) const
    {
        QDir().mkpath(DataFolder());
        const TStoreStatus s = TStoreFile::WriteImages(TSampleStore(*FProfile).MonthFilePath(month, id), records, 0);
        ASSERT_TRUE(s.Ok()) << s.Message.toStdString();
    }
    void Raw(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(DataFolder());
        QFile f(QDir(DataFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    // Deletes the directory and its files on destruction.
    QTemporaryDir FDir;
    TLoggerProfile* FProfile = nullptr;
};
