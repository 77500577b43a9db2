/*
 * Works out the installed version, the folders and the server address that updates use; no
 * function here keeps anything between calls.
 */
#include "UpdatePaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "Registry.h"
#include "VanteloVersion.h"

QString GetInstalledVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(VANTELO_VERSION_MAJOR)
        .arg(VANTELO_VERSION_MINOR)
        .arg(VANTELO_VERSION_PATCH)
        .arg(VANTELO_VERSION_BUILD);
}

QString GetPublicDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Strips every trailing separator, of either kind, but stops at one character so that a root
    // folder "/" survives.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString InstallerDownloadFolder()
{
    return GetPublicDocumentsFolder() + QStringLiteral("/Torvesk Solutions/Vantelo3/Temp/");
}

QString JoinPath(const QString& folder, const QString& name)
{
    // With no folder the name stays relative; a leading separator would turn it into a path from
    // the root.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QUrl UpdateServerUrl()
{
    // Surrounding blanks are trimmed first because strict parsing rejects a malformed address
    // instead of repairing it.
    const QUrl configured(ReadRegString(QStringLiteral("UpdateServer"), QString()).trimmed(), QUrl::StrictMode);
    const bool usable = configured.isValid() && !configured.host().isEmpty()
                        && (configured.scheme() == QLatin1String("http") || configured.scheme() == QLatin1String("https"));
    return usable ? configured : QUrl(QString::fromLatin1(kDefaultUpdateServer));
}
