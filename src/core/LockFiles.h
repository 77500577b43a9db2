#pragma once

#include <QString>

#include <array>

// The lock files of the program, in one list, and the one judgement of a
// lock file that names no holder.
//
// Two kinds of lock are kept. A record lock (the system's QLockFile) is a
// file whose content names its holder (process, computer, program); it is
// free once that process has ended on this computer, and held for as long as
// a process of another computer holds it. A program killed while it wrote the
// record leaves the file empty or damaged: it names nobody, and to the lock
// itself it is never stale, so it is judged here. A system lock is an
// exclusive lock the system holds on an open file; it goes with its process
// however that ends, so what the file holds never keeps anyone out.
//
// Beside a record lock, "<file>.rmlock" is held for the moment its file is
// removed as stale (by the system's lock) or as naming nobody (here); it is
// itself a record lock, stale once its process has ended or after the
// system's default time.
enum class TLockKind { Record, System };

struct TLockFileKind {
    const char* Name;    // what it guards, as the code calls it
    const char* Pattern; // its file name ("*" for the key or the six random characters)
    const char* Where;   // the folder it lies in
    TLockKind Kind;
};

// Every lock file the program makes.
inline constexpr std::array<TLockFileKind, 8> kLockFiles{{
    {"profile write lock", "Writes.lock", "the profile's folder", TLockKind::System},
    {"profile list lock", "(the base folder itself)", "the base data folder", TLockKind::System},
    {"open marks", "*.window.lock", "the folder of the runs' locks", TLockKind::Record},
    {"unattended run lock", "*.profile.lock", "the folder of the runs' locks", TLockKind::Record},
    {"Programs folder", "Programs.lock", "the base data folder", TLockKind::Record},
    {"export writer", "Exports.lock", "the profile's folder", TLockKind::System},
    {"command copies and package folders", ".command-files.owner, .package.owner",
     "each .command-files-XXXXXX and .package-XXXXXX folder", TLockKind::Record},
    {"settings store", "Writes.lock", "the settings file's folder", TLockKind::System},
}};

// A record lock file that names nobody (empty or damaged: its program was
// killed while it wrote it) and was not just made (no program writes its
// record over seconds, so one younger than that may be being written now).
[[nodiscard]] bool LockFileNamesNobody(const QString& path);

// Removes such a file, so that the lock can be taken; true when it was one
// and is gone. Not while another program removes it (it holds the file's
// removal lock, "<file>.rmlock", as the system's lock does for a stale one),
// nor while a live process holds the file open with the system's lock.
[[nodiscard]] bool RemoveLockNamingNobody(const QString& path);
