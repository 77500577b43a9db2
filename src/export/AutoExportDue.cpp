#include "AutoExportDue.h"

#include <QFileInfo>
#include <QString>

#include "StoreTime.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"

namespace {

const QString kLogger = QStringLiteral("Logger");
const QString kDueFrom = QStringLiteral("ExportDueFrom");

// The profile file, when the profile has one.
QString ProfileFile(const TLoggerProfile& profile)
{
    if (profile.ProfileKey().isEmpty())
        return {};
    const QString path = profile.ProfileFilePath();
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

std::optional<qint64> AutoExportDueFrom(const TLoggerProfile& profile)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return std::nullopt;
    bool number = false;
    const qint64 from = TIniFile(path).ReadString(kLogger, kDueFrom, QString()).toLongLong(&number);
    if (!number || from < StoreTime::MonthStart(StoreTime::kFirstMonthKey)
        || from >= StoreTime::MonthEnd(StoreTime::kLastMonthKey))
        return std::nullopt;
    return from;
}

bool SetAutoExportDueFrom(const TLoggerProfile& profile, std::optional<qint64> from)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return false;
    TIniFile ini(path);
    if (!from) // the file is only written when something was owed
        return ini.ReadString(kLogger, kDueFrom, QString()).isEmpty() || ini.DeleteKey(kLogger, kDueFrom);
    return ini.WriteString(kLogger, kDueFrom, QString::number(*from));
}
