#include "TInstanceLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::TInstanceLock(const QString& folder, const QString& name)
{
    // A lock on the open file, not the file's contents, tells the instances
    // apart: it holds for as long as the handle is open, and nothing of the
    // file has to reach the disk, so the start waits for no flush. Programs
    // the instance starts do not inherit it.
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
    FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    FFirst = FHandle >= 0 && ::flock(FHandle, LOCK_EX | LOCK_NB) == 0;
}

TInstanceLock::~TInstanceLock()
{
    // The file stays: removing it could let a start that opened it just
    // before lock a file no later start sees.
    if (FHandle >= 0)
        ::close(FHandle);
}
