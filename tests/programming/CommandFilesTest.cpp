// A command's copy of the program files it sends, and the sweep at the start
// of the copies that a killed program left behind: only a copy this program
// made whose owner has ended goes; a copy in use (by another process or by
// this one), one of another computer and anything this program did not make
// stay.
#include "CommandFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace command_files_test {

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A second process that makes a copy of file beside programs and tells its
// folder, then is killed (kill: at once, no destructor runs) or lives on
// until the object goes.
class TCopyElsewhere {
public:
    TCopyElsewhere(const QString& programs, const QString& file, bool killed)
    {
        int told[2];
        int go[2];
        if (pipe(told) != 0 || pipe(go) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            close(told[0]);
            close(go[1]);
            {
                TCommandFiles files(programs);
                const std::optional<QString> copy = files.TakeFile(file, QStringLiteral("a"));
                const QByteArray folder =
                    copy ? QFile::encodeName(QFileInfo(*copy).absolutePath().section(QLatin1Char('/'), 0, -2))
                         : QByteArray();
                (void)!write(told[1], folder.constData(), size_t(folder.size()));
                close(told[1]);
                if (killed)
                    ::kill(::getpid(), SIGKILL);
                char byte = 0;
                (void)!read(go[0], &byte, 1);
            } // a normal end removes the copy
            _exit(0);
        }
        close(told[1]);
        close(go[0]);
        FGo = go[1];
        char buffer[4096];
        QByteArray folder;
        for (ssize_t n; (n = read(told[0], buffer, sizeof buffer)) > 0;)
            folder.append(buffer, n);
        close(told[0]);
        Folder = QFile::decodeName(folder);
        if (killed)
            End();
    }
    ~TCopyElsewhere() { End(); }
    TCopyElsewhere(const TCopyElsewhere&) = delete;
    TCopyElsewhere& operator=(const TCopyElsewhere&) = delete;

    void End()
    {
        if (FGo >= 0) {
            close(FGo);
            FGo = -1;
        }
        if (FPid > 0) {
            int status = 0;
            (void)waitpid(FPid, &status, 0);
            FPid = -1;
        }
    }

    QString Folder; // the copy's folder, as the second process made it

private:
    pid_t FPid = -1;
    int FGo = -1;
};

} // namespace

TEST(CommandFilesTest, TheStartSweepsOnlyCopiesWhoseOwnerHasEnded)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Base"));
    const QString programs = base + QStringLiteral("/Programs/");
    const QString file = programs + QStringLiteral("K9FX.bin");
    ASSERT_NO_FATAL_FAILURE(Write(file, "firmware"));

    TCopyElsewhere killed(programs, file, true);
    ASSERT_TRUE(QFileInfo(killed.Folder).isDir()) << qPrintable(killed.Folder);
    ASSERT_TRUE(QFileInfo(killed.Folder).fileName().startsWith(QLatin1String(TCommandFiles::kCopyPrefix)));
    TCopyElsewhere running(programs, file, false);
    ASSERT_TRUE(QFileInfo(running.Folder).isDir());
    std::optional<TCommandFiles> mine;
    mine.emplace(programs);
    const std::optional<QString> myCopy = mine->TakeFile(file, QStringLiteral("a"));
    ASSERT_TRUE(myCopy.has_value());

    // Not this program's: no owner's lock in it (another program's folder,
    // or a copy made by an earlier version), a file, a link, another name.
    const QString foreign = base + QStringLiteral("/.command-files-Zz9Yy8");
    ASSERT_NO_FATAL_FAILURE(Write(foreign + QStringLiteral("/kept.bin"), "k"));
    ASSERT_NO_FATAL_FAILURE(Write(base + QStringLiteral("/.command-files-Qq1Ww2"), "a file"));
    const QString owned = QDir(killed.Folder).filePath(QLatin1String(TCommandFiles::kOwnerFile));
    ASSERT_TRUE(QFileInfo(owned).isFile());
    // A copy left on another computer (a data folder on a share): its
    // owner cannot be looked at from here.
    const QString otherComputer = base + QStringLiteral("/.command-files-Oo3Pp4");
    QFile record(owned);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = record.readAll().split('\n');
    record.close();
    ASSERT_GE(lines.size(), 3);
    // The lock file names the computer by its name and its machine and boot
    // ids after the process.
    lines[2] = "station-2.example";
    for (qsizetype i = 3; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i] = "0123456789abcdef0123456789abcdef";
    ASSERT_NO_FATAL_FAILURE(Write(otherComputer + QLatin1Char('/') + QLatin1String(TCommandFiles::kOwnerFile),
                                  lines.join('\n')));
    // A link named like a copy to a folder left by a killed program.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::copy(owned, outside + QLatin1Char('/') + QLatin1String(TCommandFiles::kOwnerFile)));
    ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("/.command-files-Ll5Kk6")));
    const QString shorter = base + QStringLiteral("/.command-files-x");
    ASSERT_TRUE(QDir().mkpath(shorter));
    ASSERT_TRUE(QFile::copy(owned, shorter + QLatin1Char('/') + QLatin1String(TCommandFiles::kOwnerFile)));

    const QStringList removed = TCommandFiles::SweepLeftCopies(programs);
    EXPECT_EQ(removed, QStringList{killed.Folder}) << qPrintable(removed.join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(killed.Folder));
    EXPECT_TRUE(QFileInfo(running.Folder).isDir()) << "a copy in use by another process";
    EXPECT_TRUE(QFileInfo::exists(*myCopy)) << "this process's own copy in use";
    EXPECT_TRUE(QFileInfo::exists(foreign + QStringLiteral("/kept.bin")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/.command-files-Qq1Ww2")).isFile());
    EXPECT_TRUE(QFileInfo(otherComputer).isDir());
    EXPECT_TRUE(QFileInfo(outside + QLatin1Char('/') + QLatin1String(TCommandFiles::kOwnerFile)).isFile());
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/.command-files-Ll5Kk6")).isSymLink());
    EXPECT_TRUE(QFileInfo(shorter).isDir());

    // Once the other process has ended (a normal end removes its copy
    // itself) and this one let go of its own, nothing is left of either.
    running.End();
    EXPECT_FALSE(QFileInfo::exists(running.Folder));
    const QString mineFolder = QFileInfo(*myCopy).absolutePath().section(QLatin1Char('/'), 0, -2);
    mine.reset();
    EXPECT_FALSE(QFileInfo::exists(mineFolder));
    EXPECT_TRUE(TCommandFiles::SweepLeftCopies(programs).isEmpty());
}

} // namespace command_files_test
