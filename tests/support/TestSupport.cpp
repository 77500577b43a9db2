#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Registry.h"

TTempSettings::TTempSettings() : FDir(std::make_unique<QTemporaryDir>()), FPrevious(CurrentAppKeyFile())
{
    FPath = FDir->filePath(QStringLiteral("settings.ini"));
    SetAppKeyFile(FPath);
}

TTempSettings::~TTempSettings()
{
    SetAppKeyFile(FPrevious);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}
