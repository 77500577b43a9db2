#include "StagedUnloadPointers.h"

#include "StaleReplaceFiles.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {
const QString kLogger = QStringLiteral("Logger");
} // namespace

struct TStagedUnloadPointers::TState {
    QString Target;
    int SOD = 0;
    int EOD = 0;
    QTemporaryFile File;
    QByteArray Staged; // what File holds
    QString Error;
    bool Flushed = false;
    std::thread Flush;

    void Join()
    {
        if (Flush.joinable())
            Flush.join();
    }

    // The whole profile file as it is now, with the two pointers changed
    // (and what also writes).
    QByteArray Text(const std::function<void(TIniFile&)>& also) const
    {
        TIniFile ini(Target);
        ini.BeginUpdate();
        ini.WriteInteger(kLogger, QStringLiteral("SOD"), SOD);
        ini.WriteInteger(kLogger, QStringLiteral("EOD"), EOD);
        if (also)
            also(ini);
        return ini.ToText();
    }
};

TStagedUnloadPointers::TStagedUnloadPointers(const TLoggerProfile& profile, int sod, int eod)
    : F(std::make_unique<TState>())
{
    F->Target = profile.ProfileFilePath();
    if (F->Target.isEmpty()) {
        F->Error = QStringLiteral("No data folder is set for the profile");
        return;
    }
    RemoveStaleReplaceFiles(QFileInfo(F->Target).path());
    F->SOD = sod;
    F->EOD = eod;
    F->Staged = F->Text({});
    const QByteArray& text = F->Staged;
    // The staged file's name is one the stale-file sweep knows, so one left
    // by a crash is removed later.
    F->File.setFileTemplate(F->Target + QStringLiteral(".XXXXXX"));
    const bool opened = F->File.open();
    if (opened)
        HoldReplaceFile(F->File.handle());
    if (!opened || F->File.write(text) != text.size() || !F->File.flush()) {
        F->Error = QStringLiteral("Cannot write the unload pointers to %1: %2").arg(F->Target, F->File.errorString());
        return;
    }
    // The file keeps the access rights it had.
    if (QFileInfo::exists(F->Target))
        F->File.setPermissions(QFileInfo(F->Target).permissions());
    const int handle = F->File.handle();
    F->Flush = std::thread([state = F.get(), handle] { state->Flushed = ::fdatasync(handle) == 0; });
}

TStagedUnloadPointers::~TStagedUnloadPointers()
{
    F->Join();
}

bool TStagedUnloadPointers::Commit(QString& error, const std::function<void(TIniFile&)>& also)
{
    F->Join();
    // From reading the profile file as it is now to putting the new one in
    // its place, no other writer (another run on the same profile) may
    // replace it: its change would be lost. The lock is held to the end.
    std::optional<TProfileWriteLock> lock;
    if (F->Error.isEmpty()) {
        lock.emplace(QFileInfo(F->Target).path());
        if (!lock->Held())
            F->Error = QStringLiteral("Cannot write the unload pointers to %1: %2").arg(F->Target, lock->Error());
    }
    if (F->Error.isEmpty() && F->Flushed) {
        // The staged file anew, with the pointers and the rest together,
        // when anything else is written or the file changed since it was
        // staged.
        const QByteArray text = F->Text(also);
        if (also || text != F->Staged) {
            F->Flushed = F->File.seek(0) && F->File.resize(0) && F->File.write(text) == text.size()
                         && F->File.flush() && ::fdatasync(F->File.handle()) == 0;
            if (!F->Flushed)
                F->Error =
                    QStringLiteral("Cannot write the unload pointers to %1: %2").arg(F->Target, F->File.errorString());
        }
    }
    if (F->Error.isEmpty() && !F->Flushed)
        F->Error = QStringLiteral("Cannot write the unload pointers to %1: the disk did not take them").arg(F->Target);
    if (F->Error.isEmpty()) {
        // Renamed while still open, so still held: closed first, an old
        // staged file (a long unload) would be a sweep's to remove before
        // it is in its place.
        if (std::rename(QFile::encodeName(F->File.fileName()).constData(), QFile::encodeName(F->Target).constData())
            == 0)
            F->File.setAutoRemove(false);
        else
            F->Error = QStringLiteral("Cannot replace %1 with the new unload pointers").arg(F->Target);
        F->File.close();
    }
    error = F->Error;
    return error.isEmpty();
}
