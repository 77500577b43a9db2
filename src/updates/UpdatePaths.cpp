#include "UpdatePaths.h"

#include <QUrl>

#include "Registry.h"

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QUrl UpdateServerUrl()
{
    const QUrl configured(ReadRegString(QStringLiteral("UpdateServer"), QString()).trimmed(), QUrl::StrictMode);
    const bool usable = configured.isValid() && !configured.host().isEmpty()
                        && (configured.scheme() == QLatin1String("http") || configured.scheme() == QLatin1String("https"));
    return usable ? configured : QUrl(QString::fromLatin1(kDefaultUpdateServer));
}
