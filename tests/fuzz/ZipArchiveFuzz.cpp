// fuzz-libs: core
// Downloaded packages are outside input: whatever the archive holds,
// unpacking must not crash and must write nothing outside its target folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

#include "ShellUnzip.h"

namespace {

QTemporaryDir& Work()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray MakeArchive(const std::vector<std::pair<const char*, QByteArray>>& entries, bool linkLast)
{
    const QString path = Work().filePath(QStringLiteral("seed.zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    zip_int64_t index = -1;
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
    }
    if (linkLast && index >= 0)
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFLNK | 0777) << 16);
    zip_close(archive);
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDir work(Work().path());
    const QString archive = work.filePath(QStringLiteral("input.zip"));
    const QString target = work.filePath(QStringLiteral("target"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    (void)ShellUnzip(archive, target);
    // Only the archive and the target folder may exist beside each other.
    for (const QString& name : work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (name != QLatin1String("input.zip") && name != QLatin1String("target"))
            std::abort();
    QDir(target).removeRecursively();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    return {
        MakeArchive({{"Programs/CurrentVersions.xml", "<v/>"}, {"Sounds/a.wav", QByteArray(300, 'x')}}, false),
        MakeArchive({{"ok.txt", "1"}, {"../escape.txt", "2"}}, false),
        MakeArchive({{"ok.txt", "1"}, {"link", "/etc"}}, true),
        MakeArchive({{"a/b/c/d.txt", "deep"}}, false),
    };
}
