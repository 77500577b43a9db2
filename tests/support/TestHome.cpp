#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {
// The variables a fresh home sets, and the folder of root each names.
struct TFolderVariable {
    const char* Name;
    const char* Folder;
};
constexpr TFolderVariable kFolders[] = {
    {"HOME", "home"},           {"XDG_DOCUMENTS_DIR", "home/Documents"}, {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},  {"XDG_CACHE_HOME", "cache"},             {"XDG_STATE_HOME", "state"},
    {"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "tmp"},
};
} // namespace

QProcessEnvironment IsolatedEnvironment(const QString& root, QProcessEnvironment base)
{
    const QDir dir(root);
    for (const TFolderVariable& v : kFolders) {
        const QString folder = dir.absoluteFilePath(QString::fromLatin1(v.Folder));
        dir.mkpath(folder);
        base.insert(QString::fromLatin1(v.Name), folder);
    }
    QFile::setPermissions(dir.absoluteFilePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return base;
}

TTestHome::TTestHome()
    : FRoot(QDir::tempPath() + QStringLiteral("/vantelo-test-XXXXXX"))
    , FPrevious(QProcessEnvironment::systemEnvironment())
{
    if (!FRoot.isValid()) {
        // Running on in the real home is exactly what this prevents.
        std::fprintf(stderr, "cannot create a temporary home: %s\n", qPrintable(FRoot.errorString()));
        std::exit(2);
    }
    const QProcessEnvironment env = IsolatedEnvironment(FRoot.path(), QProcessEnvironment());
    for (const QString& name : env.keys())
        qputenv(name.toLatin1().constData(), QFile::encodeName(env.value(name)));
}

TTestHome::~TTestHome()
{
    // The folder is removed by FRoot; the variables go back to what they
    // were, so that nothing run at exit names a folder that is gone.
    for (const TFolderVariable& v : kFolders) {
        const QString name = QString::fromLatin1(v.Name);
        if (FPrevious.contains(name))
            qputenv(v.Name, QFile::encodeName(FPrevious.value(name)));
        else
            qunsetenv(v.Name);
    }
}
