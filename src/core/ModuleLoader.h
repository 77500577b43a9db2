#pragma once

#include <QString>

// Opens one of the program's own plug-in libraries (libvantelo_<name>.so) and
// finds an entry in it. The libraries carry the Qt modules and libraries that
// only a few sessions use (sound output, printing, charts, zip reading,
// workbooks), so the program does not load them at its start but at the
// first use. They are looked for beside the program
// and in the build's own module folder, never on a path from outside input.
// A library once opened stays loaded for the process's life.
struct TModuleEntry {
    void* Entry = nullptr; // null when the library or its entry is missing
    QString Error;         // why, for the user, when Entry is null
};

[[nodiscard]] TModuleEntry FindModuleEntry(const QString& module, const char* entry);

// The folders FindModuleEntry looks in, in order.
[[nodiscard]] QStringList ModuleFolders();
