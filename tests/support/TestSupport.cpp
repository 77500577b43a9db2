#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "Registry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <zip.h>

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

TToolRun RunInstalledTool(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup.sh installs it)";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

TProcessNumberLocale::TProcessNumberLocale(const char* name)
    : FPrevious(std::setlocale(LC_NUMERIC, nullptr))
{
    FOk = std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!FOk)
        ADD_FAILURE() << "the locale " << name << " is not installed (scripts/setup.sh generates it)";
}

TProcessNumberLocale::~TProcessNumberLocale()
{
    std::setlocale(LC_NUMERIC, FPrevious.constData());
}

QByteArray ZipBytes(const QString& path, const QList<QPair<QByteArray, QByteArray>>& files)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const auto& [name, content] : files) {
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return {};
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    return ReadAll(path);
}
