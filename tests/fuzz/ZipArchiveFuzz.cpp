// fuzz-libs: core testzip
// Downloaded packages are outside input: whatever the archive holds,
// unpacking must not crash and must write nothing outside its target folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ShellUnzip.h"
#include "TestZip.h"

namespace {

QTemporaryDir& Work()
{
    static QTemporaryDir dir;
    return dir;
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
        TestZipBytes({{"Programs/CurrentVersions.xml", "<v/>"}, {"Sounds/a.wav", QByteArray(300, 'x')}}),
        TestZipBytes({{"ok.txt", "1"}, {"../escape.txt", "2"}}),
        TestZipBytes({{"ok.txt", "1"}, {"link", "/etc", true}}),
        TestZipBytes({{"a/b/c/d.txt", "deep"}}),
    };
}
