#include "TInstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenLockFile(const QString& folder, const QString& fileName)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName));
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int Flock(int handle, int operation)
{
    int result = 0;
    do
        result = ::flock(handle, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

TInstanceLock::TInstanceLock(const QString& folder, const QString& name)
{
    // A lock on the open file, not the file's contents, tells the instances
    // apart: it holds for as long as the handle is open, and nothing of the
    // file has to reach the disk, so the start waits for no flush. Programs
    // the instance starts do not inherit it.
    //
    // Every running instance holds a shared lock for its whole run, so a
    // start is the first only while no instance at all runs, not merely
    // after the one that was first has ended. Starts take turns on a second
    // file for the few calls between finding the lock free and holding it
    // shared, so that two starts never both find it free.
    FHandle = OpenLockFile(folder, name + QStringLiteral(".lock"));
    if (FHandle < 0)
        return;
    const int turn = OpenLockFile(folder, name + QStringLiteral(".start.lock"));
    if (turn >= 0)
        Flock(turn, LOCK_EX);
    FFirst = Flock(FHandle, LOCK_EX | LOCK_NB) == 0;
    (void)Flock(FHandle, LOCK_SH | LOCK_NB);
    if (turn >= 0)
        ::close(turn);
}

TInstanceLock::~TInstanceLock()
{
    // The file stays: removing it could let a start that opened it just
    // before lock a file no later start sees.
    if (FHandle >= 0)
        ::close(FHandle);
}
