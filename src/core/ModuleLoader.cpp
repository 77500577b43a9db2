/*
 * Loads plug-in libraries on demand and looks up entries in them by name. FindModuleEntry checks
 * the module name, takes the library from its table of open handles or searches the ModuleFolders
 * in order, then resolves the entry. Failures come back as a null entry with a text for the user.
 */
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <dlfcn.h>

QStringList ModuleFolders()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef VANTELO_MODULE_DIR
    // A program or test run from the build tree finds the modules where the
    // build puts them.
    const QString built = QStringLiteral(VANTELO_MODULE_DIR);
    if (!folders.contains(built))
        folders << built;
#endif
    return folders;
}

TModuleEntry FindModuleEntry(const QString& module, const char* entry)
{
    // Names are ours and fixed; anything else is refused rather than
    // allowed to form a path.
    static const QRegularExpression kName(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+")));
    // The pattern is anchored, so the whole name must match; a "/" or "." anywhere in it is
    // refused before a file name is built.
    if (!kName.match(module).hasMatch())
        return {nullptr, QStringLiteral("\"%1\" is not a module of this program.").arg(module)};

    // Guards the table and is held until the function returns, so two threads asking for the same
    // module at once do not both load it.
    static QMutex lock;
    static QHash<QString, void*> opened;
    QMutexLocker locker(&lock);
    void* handle = opened.value(module);
    QString error;
    if (!handle) {
        const QString file = QStringLiteral("libvantelo_%1.so").arg(module);
        for (const QString& folder : ModuleFolders()) {
            const QString path = QDir(folder).filePath(file);
            if (!QFileInfo::exists(path))
                continue;
            // RTLD_NOW makes a library with unresolved symbols fail here, where the next folder
            // can still be tried, rather than at a later call into it.
            handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle)
                break;
            // Read at once, as dlerror reports the latest failure. If several folders fail, the
            // last reason is shown.
            error = QString::fromLocal8Bit(dlerror());
        }
        if (!handle) {
            if (error.isEmpty())
                error = QStringLiteral("%1 was not found beside the program.").arg(file);
            return {nullptr, QStringLiteral("The %1 module cannot be loaded: %2").arg(module, error)};
        }
        // Only successes are remembered, so a module that failed is searched for again at the next
        // call.
        opened.insert(module, handle);
    }
    void* found = dlsym(handle, entry);
    if (!found)
        return {nullptr, QStringLiteral("The %1 module has no entry %2.").arg(module, QString::fromLatin1(entry))};
    return {found, QString()};
}
