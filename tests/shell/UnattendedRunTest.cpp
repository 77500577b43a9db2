#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "Registry.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"

// The program started by a scheduler with a profile name: it opens the
// profile, connects, unloads into the store, logs instead of showing
// dialogs and ends by itself. Both programs run as real processes.

namespace {

class UnattendedRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        FBase = FRoot.filePath(QStringLiteral("Base")) + QLatin1Char('/');
        QDir().mkpath(FBase);
    }
    void TearDown() override
    {
        if (FSim.state() != QProcess::NotRunning) {
            FSim.kill();
            FSim.waitForFinished();
        }
    }

    // Starts vantelo-sim on a free loopback port and returns the port.
    int StartSimulator()
    {
        FSim.setProgram(QStringLiteral(VANTELO_SIM_PROGRAM));
        FSim.setArguments({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--serial-no"),
                           QStringLiteral("SIM0001"), QStringLiteral("--samples"), QStringLiteral("40")});
        FSim.start();
        if (!FSim.waitForStarted())
            return 0;
        QByteArray out;
        while (!out.contains('\n') && FSim.waitForReadyRead())
            out += FSim.readAllStandardOutput();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("TCP 127\\.0\\.0\\.1:(\\d+)"))
                                              .match(QString::fromLatin1(out));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // The program's settings (as its own store file) and a TCP profile.
    void PrepareRun(int port)
    {
        const QString store = FRoot.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf"));
        QDir().mkpath(QFileInfo(store).path());
        const QString previous = CurrentAppKeyFile();
        SetAppKeyFile(store);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
        WriteRegBool(QStringLiteral("AutoConnect"), true);
        WriteRegBool(QStringLiteral("AutoUnload"), true);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
        SetAppKeyFile(previous);

        TLoggerProfile profile(FBase);
        profile.Name = QStringLiteral("Weir 3");
        profile.SerialNo = QStringLiteral("SIM0001");
        profile.Connection.Type = 5;
        profile.Connection.IPAddress = QStringLiteral("127.0.0.1");
        profile.Connection.Port = port;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 1;
        QDir().mkpath(FBase + QStringLiteral("Weir 3"));
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    }

    // Runs vantelo3 with the profile name; the exit code, or -1 when it did
    // not end by itself.
    int RunProgram()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), FRoot.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FRoot.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), FRoot.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        QDir().mkpath(FRoot.filePath(QStringLiteral("run")));
        QFile::setPermissions(FRoot.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.setProcessEnvironment(env);
        program.setProgram(QStringLiteral(VANTELO3_PROGRAM));
        program.setArguments({QStringLiteral("Weir 3")});
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start();
        // A generous bound only so that a hanging run fails the test instead
        // of the whole suite; nothing is measured.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        FOutput = program.readAll();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QStringList LogLines() const
    {
        return QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir FRoot;
    QString FBase;
    QProcess FSim;
    QByteArray FOutput;
};

} // namespace

TEST_F(UnattendedRunTest, ConnectsUnloadsLogsAndEnds)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData();

    const QStringList lines = LogLines();
    ASSERT_FALSE(lines.isEmpty()) << FOutput.constData();
    const QRegularExpression unloaded(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d, Weir 3: Unload successful \\((\\d+) samples unloaded\\)"));
    QRegularExpressionMatch match;
    for (const QString& line : lines)
        if (const QRegularExpressionMatch m = unloaded.match(line); m.hasMatch())
            match = m;
    ASSERT_TRUE(match.hasMatch()) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(match.captured(1).toInt(), 40);
    // 40 samples of two channels, one pair every 15 minutes from midnight.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Samples range from \\S.*00:00(:00)? to \\S.*4:45(:00)?\\.$"))
                    .match(lines.filter(QStringLiteral("Unload successful")).constLast())
                    .hasMatch())
        << qPrintable(lines.join(QLatin1Char('\n')));

    // The samples are in the profile's store.
    const QStringList stored = QDir(FBase + QStringLiteral("SIM0001/Data"))
                                   .entryList({QStringLiteral("*.dat")}, QDir::Files);
    const QStringList storedByName = QDir(FBase + QStringLiteral("Weir 3/Data"))
                                         .entryList({QStringLiteral("*.dat")}, QDir::Files);
    EXPECT_FALSE(stored.isEmpty() && storedByName.isEmpty());
}

TEST_F(UnattendedRunTest, SilentDeviceIsLoggedAndEndsWithFailure)
{
    // A peer that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    PrepareRun(silent.serverPort());

    const int code = RunProgram();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "the run must end by itself";

    const QString log = LogLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Weir 3: Unable to establish connection."))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Unload successful")));
}
