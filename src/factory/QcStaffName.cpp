/*
 * Builds the staff name of the current user from the password database entry, as display name
 * followed by host and login in parentheses; without an entry both parts stay empty and so does
 * the result.
 */
#include "QcStaffName.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

QString ComposeQcStaffName(const QString& displayName, const QString& accountName)
{
    if (accountName.isEmpty())
        return displayName;
    return displayName + QStringLiteral(" (") + accountName + QLatin1Char(')');
}

QString QcStaffName()
{
    QString display;
    QString account;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_gecos)
            display = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (pw->pw_name && *pw->pw_name)
            account = QSysInfo::machineHostName() + QLatin1Char('\\') + QString::fromLocal8Bit(pw->pw_name);
    }
    return ComposeQcStaffName(display, account);
}
