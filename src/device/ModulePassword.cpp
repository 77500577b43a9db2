/*
 * Supplies the stored module password or its default, and tests whether a password fits a module
 * command.
 */
#include "ModulePassword.h"

#include "ATCommands.h"
#include "Registry.h"

namespace {
const char* const kModulePasswordKey = "ModulePassword";
const char* const kDefaultModulePassword = "Tq5Lx2Vr8N";
} // namespace

QString ModuleFileSystemPassword()
{
    return ReadRegString(QString::fromLatin1(kModulePasswordKey), QString::fromLatin1(kDefaultModulePassword));
}

bool IsUsableModulePassword(const QString& password)
{
    // Characters outside Latin-1 are lost here; comparing the text converted back rejects them.
    const QByteArray bytes = password.toLatin1();
    return !password.isEmpty() && QString::fromLatin1(bytes) == password && IsSafeModuleName(bytes);
}
