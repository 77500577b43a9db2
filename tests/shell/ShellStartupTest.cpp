#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Globals.h"
#include "LimitedChild.h"
#include "ShellStartup.h"
#include "TUnattendedLog.h"
#include "TestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell_startup_test {

// Only a working profile's name ("temp" and digits) leaves the list: a
// profile whose name merely begins with "temp" is one the user made, and a
// scheduled run of it must find it there.
TEST(ShellStartup, RecentProfilesDropEmptyAndWorkingProfiles)
{
    const QStringList cleaned = CleanRecentProfiles(SplitRecentProfiles(
        QStringLiteral("Weir 3\r\n\r\ntemp4711\r\nTemp1\r\ntemperature\r\ntempelhof\r\ntemp\r\ntemp12x\r\nDam\r\n")));
    EXPECT_EQ(cleaned, (QStringList{QStringLiteral("Weir 3"), QStringLiteral("Temp1"), QStringLiteral("temperature"),
                                    QStringLiteral("tempelhof"), QStringLiteral("temp"), QStringLiteral("temp12x"),
                                    QStringLiteral("Dam")}));
    EXPECT_EQ(JoinRecentProfiles(cleaned),
              QStringLiteral("Weir 3\r\nTemp1\r\ntemperature\r\ntempelhof\r\ntemp\r\ntemp12x\r\nDam\r\n"));
    EXPECT_TRUE(CleanRecentProfiles(SplitRecentProfiles(QString())).isEmpty());
}

TEST(ShellStartup, StartProfileDecision)
{
    using K = TStartProfile::TKind;
    struct TCase {
        const char* Name;
        bool AutoLoad;
        QStringList Recent;
        QStringList Args;
        TStartProfile Expected;
    };
    const QStringList two = {QStringLiteral("Top"), QStringLiteral("Second")};
    const QStringList noParam = {QStringLiteral("vantelo3")};
    const QStringList param = {QStringLiteral("vantelo3"), QStringLiteral("Weir 3")};
    const TCase cases[] = {
        {"auto load off ignores parameter", false, two, param, {}},
        {"no recent profile ignores parameter", true, {}, param, {}},
        {"auto load opens the top entry", true, two, noParam, {K::Recent, QStringLiteral("Top")}},
        {"parameter starts the unattended run", true, two, param, {K::CommandLine, QStringLiteral("Weir 3")}},
        {"auto load off, nothing", false, two, noParam, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecideStartProfile(c.AutoLoad, c.Recent, c.Args), c.Expected);
    }
}

TEST(ShellStartup, CommandLineLogLineAndPath)
{
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(CommandLineLogLine(at, QStringLiteral("Weir 3"), QStringLiteral("Unload successful")),
              QStringLiteral("07/03/2026 09:05:04, Weir 3: Unload successful"));
    // A message of several lines stays one line of the log.
    EXPECT_EQ(CommandLineLogLine(at, QStringLiteral("Weir 3"),
                                 QStringLiteral("Unload failed: No reply\r\nThe connection was closed.\n\nSure?\n")),
              QStringLiteral("07/03/2026 09:05:04, Weir 3: Unload failed: No reply | The connection was closed. | Sure?"));

    struct TCase {
        const char* Serial;
        const char* Expected;
    };
    const TCase cases[] = {
        {"K4-0042", "/data/K4-0042.log"},
        {"", "/data/Logs/CommandLine.log"},
        {"../etc/x", "/data/Logs/CommandLine.log"},
        {"..", "/data/Logs/CommandLine.log"},
        {"a\\b", "/data/Logs/CommandLine.log"},
        {" padded", "/data/Logs/CommandLine.log"},
        {"line\nbreak", "/data/Logs/CommandLine.log"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Serial);
        EXPECT_EQ(ConnectionLogPath(QStringLiteral("/data/"), QStringLiteral("/data/Logs/"), QString::fromUtf8(c.Serial)),
                  QString::fromUtf8(c.Expected));
        // Folders given without their closing separator are joined the same.
        EXPECT_EQ(ConnectionLogPath(QStringLiteral("/data"), QStringLiteral("/data/Logs"), QString::fromUtf8(c.Serial)),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(ShellStartup, AppendLogLineAppendsEightBitLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logs/CommandLine.log"));
    ASSERT_TRUE(AppendLogLine(path, QStringLiteral("first")));
    ASSERT_TRUE(AppendLogLine(path, QStringLiteral("Gr\u00FC\u00DFe")));
    EXPECT_EQ(ReadAll(path), QByteArray("first\nGr\xFC\xDF" "e\n"));
}

// A log the file-size limit (or a full disk) will not take a line in: Qt
// takes the line into its buffer, and the failure shows only as it is
// flushed and closed. The line is then not told written: it goes to the
// error output, where a scheduled job finds the run's reason, and the log
// keeps no half line. Run in a child process whose file-size limit is 4 KiB
// (SIGXFSZ ignored, so a write past it fails as on a full disk).
TEST(ShellStartup, ALineTheLogCannotTakeGoesToTheErrorOutput)
{
    constexpr rlim_t kLimit = 4096;
    const struct {
        const char* Name;
        int LogBytes; // the log's size before the line
    } cases[] = {
        {"the log already past the limit", 5000},
        {"the line crosses the limit", 4000},
        {"the log just at the limit", 4096},
    };
    const QString reason = QStringLiteral("Unable to establish connection: No logger answered at 127.0.0.1 on "
                                          "port 4001.") + QString(120, QLatin1Char('.'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CommandLine.log"));
        {
            QFile log(path);
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            ASSERT_EQ(log.write(QByteArray(c.LogBytes, 'x')), c.LogBytes);
        }
        const TLimitedChild run = RunUnderFileSizeLimit(kLimit, [&] {
            Globals().BaseFolder.clear();
            Globals().LogsFolder = dir.path() + QLatin1Char('/');
            const bool direct = AppendLogLine(path, reason);
            const TUnattendedLog log(QStringLiteral("Weir 3"));
            log.Write(reason);
            return direct ? 2 : 0;
        });
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.Exited) << "the child ended by signal " << run.Signal;
        EXPECT_NE(run.ExitCode, 2) << "a line past the limit was told written";
        ASSERT_EQ(run.ExitCode, 0);
        const QByteArray& told = run.ErrorOutput;
        EXPECT_TRUE(told.contains(("Weir 3: " + reason).toLatin1())) << told.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), c.LogBytes) << "no half line is left in the log";
    }
}

TEST(ShellStartup, OutOfBoundsExceptionsAreLoggedNotShown)
{
    struct TCase {
        const char* Message;
        TExceptionDisposition Expected;
    };
    const TCase cases[] = {
        {"List index OUT OF BOUNDS (5)", TExceptionDisposition::LogOnly},
        {"index out of bounds", TExceptionDisposition::LogOnly},
        {"Access violation", TExceptionDisposition::Show},
        {"", TExceptionDisposition::Show},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(ExceptionDisposition(QString::fromUtf8(c.Message)), c.Expected);
    }
}

} // namespace shell_startup_test
