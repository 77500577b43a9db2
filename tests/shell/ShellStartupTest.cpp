#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ShellStartup.h"
#include "TestSupport.h"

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
