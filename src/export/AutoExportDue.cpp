#include "AutoExportDue.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

#include "StoreTime.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"

namespace {

const QString kLogger = QStringLiteral("Logger");
const QString kSamplesFrom = QStringLiteral("ExportDueFrom");
const QString kSamplesTo = QStringLiteral("ExportDueTo");
const QString kPicturesFrom = QStringLiteral("ExportPicturesDueFrom");
const QString kPicturesTo = QStringLiteral("ExportPicturesDueTo");

// The profile file, when the profile has one.
QString ProfileFile(const TLoggerProfile& profile)
{
    if (profile.ProfileKey().isEmpty())
        return {};
    const QString path = profile.ProfileFilePath();
    return QFileInfo(path).isFile() ? path : QString();
}

std::optional<qint64> StoredInstant(const TIniFile& ini, const QString& key)
{
    bool number = false;
    const qint64 time = ini.ReadString(kLogger, key, QString()).toLongLong(&number);
    if (!number || time < StoreTime::MonthStart(StoreTime::kFirstMonthKey)
        || time >= StoreTime::MonthEnd(StoreTime::kLastMonthKey))
        return std::nullopt;
    return time;
}

std::optional<TExportPeriod> ReadPeriod(const TIniFile& ini, const QString& fromKey, const QString& toKey,
                                        bool openEndAllowed)
{
    const std::optional<qint64> from = StoredInstant(ini, fromKey);
    if (!from)
        return std::nullopt;
    std::optional<qint64> to = StoredInstant(ini, toKey);
    if (!to && openEndAllowed && ini.ReadString(kLogger, toKey, QString()).isEmpty())
        to = kDueOpenEnd;
    if (!to || *to < *from)
        return std::nullopt;
    return TExportPeriod{*from, *to};
}

void PutPeriod(TIniFile& ini, const QString& fromKey, const QString& toKey, const std::optional<TExportPeriod>& p)
{
    if (!p) {
        if (ini.ValueExists(kLogger, fromKey))
            ini.DeleteKey(kLogger, fromKey);
        if (ini.ValueExists(kLogger, toKey))
            ini.DeleteKey(kLogger, toKey);
        return;
    }
    ini.WriteString(kLogger, fromKey, QString::number(p->Start));
    if (p->End == kDueOpenEnd) {
        if (ini.ValueExists(kLogger, toKey))
            ini.DeleteKey(kLogger, toKey);
    } else {
        ini.WriteString(kLogger, toKey, QString::number(p->End));
    }
}

} // namespace

TExportDue ReadExportDue(const TLoggerProfile& profile)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return {};
    const TIniFile ini(path);
    // Only the samples were ever owed by a file that kept a start alone.
    TExportDue due{ReadPeriod(ini, kSamplesFrom, kSamplesTo, true), ReadPeriod(ini, kPicturesFrom, kPicturesTo, false)};
    const auto noted = [&ini](const QString& from, const QString& to) {
        return !ini.ReadString(kLogger, from, QString()).isEmpty() || !ini.ReadString(kLogger, to, QString()).isEmpty();
    };
    due.Damaged = (!due.Samples && noted(kSamplesFrom, kSamplesTo))
                  || (!due.Pictures && noted(kPicturesFrom, kPicturesTo));
    return due;
}

bool WriteExportDue(const TLoggerProfile& profile, const TExportDue& due)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return false;
    TIniFile ini(path);
    // One replace of the file: the record is never left half written.
    ini.BeginUpdate();
    PutPeriod(ini, kSamplesFrom, kSamplesTo, due.Samples);
    PutPeriod(ini, kPicturesFrom, kPicturesTo, due.Pictures);
    return ini.EndUpdate();
}

std::optional<TExportPeriod> SpanOf(const std::optional<TExportPeriod>& a, const std::optional<TExportPeriod>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return TExportPeriod{std::min(a->Start, b->Start), std::max(a->End, b->End)};
}
