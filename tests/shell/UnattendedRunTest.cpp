// ctest-label: regional
// ctest-regional-skip: StartProblemsAreLoggedAndTheRunEnds
// ctest-regional-skip: ProfileOutOfReachAtAStartByHand
// ctest-regional-skip: ARunFollowsANotedCommsAddress
// ctest-regional-skip: ASecondRunOfAProfileInUse
// ctest-regional-skip: SilentDeviceIsLoggedAndEndsWithFailure
// ctest-regional-skip: ProfileKnownByItsNameLivesInOneFolder
// ctest-regional-skip: IdentificationThatFailsIsLogged
// ctest-regional-skip: AutoExportThatCannotWriteEndsAsAFailure
// ctest-regional-skip: SerialNumberTheStoreRefusesSaysSo
// ctest-regional-skip: AnotherLoggerThanTheProfilesIsLoggedAsRefused
// ctest-regional-skip: MissingProfileFileIsReportedAsMissing
// ctest-regional-skip: ProfileThatCannotBeConnectedUnattendedSaysSo
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "Registry.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileLock.h"
#include "TestHome.h"
#include "TestSupport.h"
#include "UnattendedRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

namespace unattended_run_test {

// The program started by a scheduler with a profile name: it opens the
// profile, connects, unloads into the store, logs instead of showing
// dialogs and ends by itself. Both programs run as real processes.

namespace {

// A K9 FX configuration with channels 1 and 2 in use.
const QStringList kTwoChannels{QStringLiteral("--k9fx-channel"), QStringLiteral("1:Level:m"),
                               QStringLiteral("--k9fx-channel"), QStringLiteral("2:Flow:l/s")};


} // namespace

TEST_F(UnattendedRunTest, ConnectsUnloadsLogsAndEnds)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());

    const QStringList lines = LogLines();
    ASSERT_FALSE(lines.isEmpty()) << FOutput.constData();
    const QRegularExpression unloaded(
        QStringLiteral("^\\d\\d\\D\\d\\d\\D\\d{4} \\d\\d\\D\\d\\d\\D\\d\\d, Weir 3: Unload successful \\((\\d+) samples unloaded\\)"));
    QRegularExpressionMatch match;
    for (const QString& line : lines)
        if (const QRegularExpressionMatch m = unloaded.match(line); m.hasMatch())
            match = m;
    ASSERT_TRUE(match.hasMatch()) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(match.captured(1).toInt(), 40);
    // 40 samples of two channels, one pair every 15 minutes from midnight.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Samples range from \\S.*(00|12):00(:00)?( [AP]M)? to \\S.*4:45(:00)?( [AP]M)?\\.$"))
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

namespace {

// Passes the program's first request and the simulator's reply, then drops
// both connections: a link that breaks right after the first exchange.
class TOneExchangeProxy {
public:
    explicit TOneExchangeProxy(int simPort) : FSimPort(simPort)
    {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(FListen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(FListen, 1) != 0
            || getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~TOneExchangeProxy()
    {
        shutdown(FListen, SHUT_RDWR);
        close(FListen);
        if (FThread.joinable())
            FThread.join();
    }
    TOneExchangeProxy(const TOneExchangeProxy&) = delete;
    TOneExchangeProxy& operator=(const TOneExchangeProxy&) = delete;

    [[nodiscard]] int Port() const { return FPort; }

private:
    // Copies what arrives on from to to until from has been quiet a while.
    static void Pass(int from, int to)
    {
        char buffer[4096];
        pollfd p{from, POLLIN, 0};
        bool any = false;
        while (poll(&p, 1, any ? 300 : 10000) > 0) {
            const ssize_t n = read(from, buffer, sizeof(buffer));
            if (n <= 0 || write(to, buffer, size_t(n)) != n)
                return;
            any = true;
        }
    }
    void Run()
    {
        const int client = accept(FListen, nullptr, nullptr);
        if (client < 0)
            return;
        const int sim = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(FSimPort));
        if (connect(sim, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            Pass(client, sim);
            Pass(sim, client);
        }
        close(sim);
        close(client);
    }

    int FSimPort;
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
};

} // namespace

TEST_F(UnattendedRunTest, IdentificationThatFailsIsLogged)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    TOneExchangeProxy proxy(port);
    ASSERT_GT(proxy.Port(), 0);
    PrepareRun(proxy.Port());

    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    EXPECT_TRUE(log.contains(QStringLiteral("Weir 3: Error: Could not read device type"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Unload successful")));
}

TEST_F(UnattendedRunTest, ProfileKnownByItsNameLivesInOneFolderAfterItsFirstUnload)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port, QString());
    ASSERT_EQ(ProfileFolders(), QStringList{QStringLiteral("Weir 3")});

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
        // The profile, its configuration and its samples share the folder of
        // the serial number; nothing is left under the name.
        EXPECT_EQ(ProfileFolders(), QStringList{QStringLiteral("SIM0001")});
        EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("SIM0001/SIM0001.ini")));
        EXPECT_FALSE(QDir(FBase + QStringLiteral("SIM0001/Data")).entryList({QStringLiteral("*.dat")}).isEmpty());
        TLoggerProfile stored(FBase);
        stored.Name = QStringLiteral("Weir 3");
        stored.SerialNo = QStringLiteral("SIM0001");
        ASSERT_TRUE(stored.LoadProfile()) << qPrintable(stored.LastError());
        EXPECT_EQ(stored.Connection.Type, 5);
        EXPECT_EQ(stored.Connection.Port, port);
        EXPECT_GT(stored.EOD, 0) << "the pointers of the unload are in the profile's one file";
    }
    // The second run finds nothing new since the first.
    EXPECT_EQ(AllLogs().count(QStringLiteral("Unload successful")), 1) << qPrintable(AllLogs());
    EXPECT_EQ(AllLogs().count(QStringLiteral("No new samples since the last unload.")), 1) << qPrintable(AllLogs());
}

TEST_F(UnattendedRunTest, ASecondRunOfAProfileInUseEndsWithAMessage)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString locks = FBase + QStringLiteral("Temp/");

    // Another run holds the profile.
    {
        TProfileLock running(locks);
        ASSERT_TRUE(running.Lock({QStringLiteral("Weir 3")}));
        EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
        const QString log = AllLogs();
        EXPECT_TRUE(log.contains(QStringLiteral("is in use by another run"))) << qPrintable(log);
        EXPECT_FALSE(log.contains(QStringLiteral("Unload successful")));
    }

    // A run that was killed left its lock: the next run takes it over.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TProfileLock killed(locks);
        _exit(killed.Lock({QStringLiteral("Weir 3")}) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFileInfo::exists(TProfileLock::LockFilePath(locks, QStringLiteral("Weir 3"))));
    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_EQ(AllLogs().count(QStringLiteral("Unload successful")), 1);
    EXPECT_FALSE(QFileInfo::exists(TProfileLock::LockFilePath(locks, QStringLiteral("Weir 3"))))
        << "the run releases its lock";
}

TEST_F(UnattendedRunTest, TwoRunsOfOneProfileAtOnceCopyEverySampleOnce)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString csv = FRoot.filePath(QStringLiteral("csv")) + QLatin1Char('/');
    QDir().mkpath(csv);
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("WriteCSV"), true);
        WriteRegString(QStringLiteral("CSVFolder"), csv);
        WriteRegBool(QStringLiteral("AutoExport"), false);
    });

    QProcess first;
    QProcess second;
    StartProgram(first);
    StartProgram(second);
    const int codes[] = {FinishProgram(first), FinishProgram(second)};
    const QString log = AllLogs();
    for (const int code : codes)
        EXPECT_TRUE(code == 0 || (code == 1 && log.contains(QStringLiteral("is in use by another run"))))
            << code << "\n" << qPrintable(log);
    EXPECT_TRUE(codes[0] == 0 || codes[1] == 0) << qPrintable(log);

    // 40 samples in the device: each reaches the CSV copies exactly once.
    QStringList rows;
    for (const QString& name : QDir(csv).entryList(QDir::Files))
        for (const QString& line : QString::fromLatin1(ReadAll(csv + name)).split(QStringLiteral("\r\n")))
            if (QRegularExpression(QStringLiteral("^\\d+,")).match(line).hasMatch())
                rows << line;
    EXPECT_EQ(rows.size(), 40) << qPrintable(rows.join(QLatin1Char('\n')));
    rows.removeDuplicates();
    EXPECT_EQ(rows.size(), 40);
}

// The disk fills while the CSV copy is appended: the append is taken back
// (no torn last line for the next unload to write after), the failure is
// logged and the pointers stay, so the next run copies every sample once.
TEST_F(UnattendedRunTest, CsvCopyCutShortByAFullDiskKeepsNoTornLine)
{
    // 1000 samples: month files of 8 KB, a CSV copy of about 30 KB.
    const int port = StartSimulator(QStringLiteral("SIM0001"), {QStringLiteral("--samples"), QStringLiteral("1000")});
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString csv = FRoot.filePath(QStringLiteral("csv")) + QLatin1Char('/');
    QDir().mkpath(csv);
    // An earlier unload's copy: its lines stay as they are.
    const QByteArray earlier = "2,01/12/2025 00:00:00,7\r\n";
    ASSERT_TRUE(WriteAll(csv + QStringLiteral("2025-12-01 00-00-00 SIM0001.csv"), earlier));
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("WriteCSV"), true);
        WriteRegString(QStringLiteral("CSVFolder"), csv);
        WriteRegBool(QStringLiteral("AutoExport"), false);
    });
    const auto sod = [this] {
        TLoggerProfile profile(FBase);
        profile.Name = QStringLiteral("Weir 3");
        profile.SerialNo = QStringLiteral("SIM0001");
        return profile.LoadUnloadPointers() ? profile.SOD : -1;
    };
    // Every line of every copy, each checked whole.
    const auto rows = [&csv] {
        QStringList all;
        const QRegularExpression line(QStringLiteral("^\\d+,[^,]+ \\d\\d:\\d\\d:\\d\\d,[^,]+$"));
        for (const QString& name : QDir(csv).entryList(QDir::Files)) {
            const QString text = QString::fromLatin1(ReadAll(csv + name));
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << qPrintable(name) << " ends inside a line";
            for (const QString& row : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                EXPECT_TRUE(line.match(row).hasMatch()) << qPrintable(name) << ": " << qPrintable(row);
                all << row;
            }
        }
        return all;
    };

    FFileSizeLimit = 16 * 1024;
    EXPECT_EQ(RunProgram(), 1) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral(" SIM0001.csv: "))) << qPrintable(AllLogs());
    EXPECT_EQ(sod(), 0) << "the pointers stay";
    EXPECT_EQ(rows().join(QLatin1Char('\n')).toStdString(), QString::fromLatin1(earlier).trimmed().toStdString());

    FFileSizeLimit = 0;
    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    QStringList copied = rows();
    EXPECT_EQ(copied.size(), 1001);
    copied.removeDuplicates();
    EXPECT_EQ(copied.size(), 1001);
}

// A scheduled run whose CSV copy could not be written stored its samples
// and left them owed to the automatic export, and kept its pointers; the
// next run gets the same records from the logger again, finds them stored
// and exports them: they are its own, and its log says of them only that
// they were stored already, nothing of samples it did not bring.
TEST_F(UnattendedRunTest, ARunAfterAFailedCsvCopyTellsTheSamplesAsItsOwn)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString csv = FRoot.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(WriteAll(csv, "a file where the copies' folder belongs"));
    const QString exports = FRoot.filePath(QStringLiteral("exports")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("WriteCSV"), true);
        WriteRegString(QStringLiteral("CSVFolder"), csv + QLatin1Char('/'));
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    });
    EXPECT_EQ(RunProgram(), 1) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(QDir(exports).entryList(QDir::Files).isEmpty()) << qPrintable(AllLogs());

    ASSERT_TRUE(QFile::remove(csv));
    ASSERT_TRUE(QDir().mkpath(csv));
    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    const QString log = AllLogs();
    EXPECT_TRUE(log.contains(QStringLiteral("The logger gave 40 samples, from "))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("The export also wrote"))) << qPrintable(log);
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(log);
    EXPECT_EQ(QString::fromLatin1(ReadAll(exports + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(),
              21)
        << "the heading and the 40 samples, of two channels at 20 instants";
}

TEST_F(UnattendedRunTest, ProfileThatCannotBeConnectedUnattendedSaysSo)
{
    PrepareRun(7);
    TLoggerProfile profile(FBase);
    profile.Name = QStringLiteral("Weir 3");
    profile.SerialNo = QStringLiteral("SIM0001");
    ASSERT_TRUE(profile.LoadProfile()) << qPrintable(profile.LastError());
    profile.Connection.Type = 10; // waits for the logger to call in: not for an unattended run
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());

    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    EXPECT_TRUE(log.contains(QStringLiteral("Weir 3: Connect is not available"))) << qPrintable(log);
}

// A logger that is not the profile's own is refused: the run logs why it
// ended and that it failed, never that the connection was lost (the program
// closed it on purpose), and stores nothing of that logger.
TEST_F(UnattendedRunTest, AnotherLoggerThanTheProfilesIsLoggedAsRefusedNeverAsALostConnection)
{
    const int port = StartSimulator(QStringLiteral("SIM0002"));
    ASSERT_GT(port, 0);
    PrepareRun(port);
    TLoggerProfile profile(FBase);
    profile.Name = QStringLiteral("Weir 3");
    ASSERT_TRUE(profile.LoadProfile()) << qPrintable(profile.LastError());
    profile.SetLoggerType(13);
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());

    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    EXPECT_TRUE(log.contains(QStringLiteral("reports the serial number \"SIM0002\""))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("connection to the device was lost"), Qt::CaseInsensitive))
        << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Unload successful")));
    EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("SIM0002"))) << "nothing of the other logger is kept";
}

TEST_F(UnattendedRunTest, MissingProfileFileIsReportedAsMissing)
{
    PrepareRun(7);
    ASSERT_TRUE(QFile::remove(FBase + QStringLiteral("Weir 3/Weir 3.ini")));
    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    // (The repair pass at start has filed the profile under its serial number.)
    EXPECT_TRUE(log.contains(QStringLiteral("SIM0001.ini is missing"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("holds no profile name")));
}

TEST_F(UnattendedRunTest, SerialNumberTheStoreRefusesSaysSo)
{
    const int port = StartSimulator(QStringLiteral("SIM/0001"));
    ASSERT_GT(port, 0);
    PrepareRun(port, QString());

    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    // Refused at the connection, before the number is stored anywhere.
    EXPECT_TRUE(log.contains(QStringLiteral("holds \"SIM/0001\", which cannot name the device's folder"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Nothing was stored."))) << qPrintable(log);
    EXPECT_FALSE(ReadAll(FRoot.filePath(QStringLiteral("Base/Weir 3/Weir 3.ini"))).contains("SIM/0001"));
    EXPECT_FALSE(log.contains(QStringLiteral("No reply from the device"))) << qPrintable(log);
    EXPECT_EQ(ProfileFolders(), QStringList{QStringLiteral("Weir 3")}) << "nothing is stored outside the base folder";
    EXPECT_FALSE(QFileInfo::exists(FRoot.filePath(QStringLiteral("Base/SIM"))));
}

TEST_F(UnattendedRunTest, AutoExportWritesTheUnloadedPeriodIntoTheExportFolder)
{
    // The export writes what the export list names: the profile's
    // configuration has channels 1 and 2 in use.
    const int port = StartSimulator(QStringLiteral("SIM0001"), kTwoChannels);
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString exports = FRoot.filePath(QStringLiteral("exports")) + QLatin1Char('/');
    QDir().mkpath(exports);
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    });

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral("Sample Export Complete"))) << qPrintable(AllLogs());

    // One CSV file named by the serial number and the last sample time;
    // 40 samples of two channels, one pair every 15 minutes, give 20 rows.
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(files.join(QLatin1Char(' ')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SIM0001 \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.csv$"))
                    .match(files.first())
                    .hasMatch())
        << qPrintable(files.first());
    const QStringList lines =
        QString::fromLatin1(ReadAll(exports + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 21) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Date/Time,")));
    // A decimal comma comes quoted: count the separators outside quotes.
    const auto separators = [](QString line) {
        return line.remove(QRegularExpression(QStringLiteral("\"[^\"]*\""))).count(QLatin1Char(','));
    };
    for (const QString& line : lines)
        EXPECT_EQ(separators(line), separators(lines.first())) << qPrintable(line);
}

TEST_F(UnattendedRunTest, AutoExportWritesTheExportListsSeriesAndNeverSmsReceived)
{
    // A K9 FX with channels 1 and 2 in use; its log holds channel 1,
    // channel 2, SMS received (121) and channel 5, unused now (5), one set
    // every 15 minutes.
    const int port = StartSimulator(QStringLiteral("SIM0001"),
                                    {QStringLiteral("--k9fx-channel"), QStringLiteral("1:Stage:m"),
                                     QStringLiteral("--k9fx-channel"), QStringLiteral("2:Flow:l/s"),
                                     QStringLiteral("--sample-ids"), QStringLiteral("1,2,121,5")});
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString exports = FRoot.filePath(QStringLiteral("exports")) + QLatin1Char('/');
    QDir().mkpath(exports);
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    });

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(AllLogs());
    const QStringList lines =
        QString::fromLatin1(ReadAll(exports + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The export list of a fresh export view, every entry ticked: restarts,
    // the two channels with their units, channel 5 (the samples view offers
    // it, as it holds stored samples) and the voice calls; SMS received
    // stays out.
    const QStringList header = lines.first().split(QLatin1Char(','));
    ASSERT_EQ(header.size(), 6) << qPrintable(lines.first());
    EXPECT_EQ(header.mid(0, 4), (QStringList{"Date/Time", "Logger Restarts", "Stage (m)", "Flow (l/s)"}));
    EXPECT_FALSE(header[4].isEmpty());
    EXPECT_EQ(header[5], QStringLiteral("Voice Call"));
    EXPECT_FALSE(lines.first().contains(QStringLiteral("SMS")));
    EXPECT_EQ(lines.size(), 11) << qPrintable(lines.join(QLatin1Char('\n'))); // 40 samples, 10 sets
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Fields split at the commas outside quotes (a decimal comma comes quoted).
        QStringList fields;
        for (const QRegularExpressionMatch& m :
             QRegularExpression(QStringLiteral("(\"[^\"]*\"|[^,]*)(,|$)")).globalMatch(lines[i])) {
            if (m.capturedLength() == 0)
                break;
            fields << m.captured(1);
        }
        ASSERT_EQ(fields.size(), 6) << qPrintable(lines[i]);
        EXPECT_EQ(fields[1], QStringLiteral("\"\"")) << qPrintable(lines[i]);
        EXPECT_NE(fields[2], QStringLiteral("\"\"")) << qPrintable(lines[i]);
        EXPECT_NE(fields[3], QStringLiteral("\"\"")) << qPrintable(lines[i]);
        EXPECT_NE(fields[4], QStringLiteral("\"\"")) << qPrintable(lines[i]);
        EXPECT_EQ(fields[5], QStringLiteral("\"\"")) << qPrintable(lines[i]);
    }
}

// Counts the samples an export file holds, read by an outside reader: the
// Python csv module, openpyxl, or plain lines for the fixed formats. Prints
// the count.
constexpr const char* kCountSamples = R"(import csv, re, sys
fmt, path = int(sys.argv[1]), sys.argv[2]
def cells(rows, first):
    return sum(1 for row in rows for cell in row[first:] if cell not in (None, ''))
if fmt == 1:
    import openpyxl
    rows = list(openpyxl.load_workbook(path).active.iter_rows(values_only=True))
    assert rows[0][0] == 'Date/Time', rows[0]
    print(cells(rows[1:], 1))
elif fmt == 3:
    rows = list(csv.reader(open(path, newline='', encoding='utf-8')))
    assert rows[0][0] == 'Date/Time', rows[0]
    print(cells(rows[1:], 1))
elif fmt in (4, 6):
    lines = open(path, encoding='latin-1').read().splitlines()
    print(sum(1 for l in lines if re.match(r'^\d+,\d\d/\d\d/\d{4},\d\d:\d\d:\d\d,.+', l)))
elif fmt == 5:
    lines = open(path, encoding='latin-1').read().splitlines()
    data = lines[lines.index('') + 1:]
    print(cells(csv.reader([l for l in data if l]), 2))
elif fmt == 7:
    lines = open(path, encoding='latin-1').read().splitlines()
    print(sum(1 for l in lines if re.match(r'^\d{14} \S', l)))
elif fmt == 8:
    lines = open(path, encoding='latin-1').read().splitlines()
    at = next(i for i, l in enumerate(lines) if l.startswith('dd/mm/yyyy hh:nn:ss;'))
    print(cells(csv.reader([l for l in lines[at + 1:] if l], delimiter=';'), 1))
)";

// The simulated logger with its default configuration (its logged channels
// marked unused) and automatic export on: every format holds every stored
// sample of the unloaded period, read back by an outside reader.
TEST_F(UnattendedRunTest, AutoExportWritesEveryStoredSeriesInEveryFormat)
{
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    for (int format = 1; format <= 8; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        const int port = StartSimulator(); // 40 samples of channels 1 and 2
        ASSERT_GT(port, 0);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        PrepareRun(port);
        const QString exports = FRoot.filePath(QStringLiteral("exports-%1").arg(format)) + QLatin1Char('/');
        QDir().mkpath(exports);
        WriteRunSettings([&] {
            WriteRegBool(QStringLiteral("AutoExport"), true);
            WriteRegString(QStringLiteral("ExportFolder"), exports);
            WriteRegInt(QStringLiteral("ExportType"), format - 1);
        });
        EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
        FSim.kill();
        FSim.waitForFinished();
        const QStringList files = QDir(exports).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << qPrintable(AllLogs());
        const QString file = exports + files.first();
        EXPECT_TRUE(AllLogs().contains(QStringLiteral("Sample Export Complete: ") + file)) << qPrintable(AllLogs());
        if (format == 2) {
            const TToolRun lint = RunInstalledTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                                   QStringLiteral("count(/DravelinImport/Data/S/V)"), file});
            EXPECT_EQ(lint.ExitCode, 0);
            EXPECT_EQ(lint.Output.trimmed(), "40");
            continue;
        }
        const TToolRun count = RunInstalledTool(python, {QStringLiteral("-c"), QString::fromLatin1(kCountSamples),
                                                         QString::number(format), file});
        EXPECT_EQ(count.ExitCode, 0);
        EXPECT_EQ(count.Output.trimmed(), "40") << qPrintable(QString::fromLatin1(ReadAll(file)).left(2000));
    }
}

TEST_F(UnattendedRunTest, AutoExportThatCannotWriteEndsAsAFailure)
{
    // The export writes what the export list names: the profile's
    // configuration has channels 1 and 2 in use.
    const int port = StartSimulator(QStringLiteral("SIM0001"), kTwoChannels);
    ASSERT_GT(port, 0);
    PrepareRun(port);
    // The export folder is a file: nothing can be written below it.
    const QString blocker = FRoot.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(WriteAll(blocker, "x"));
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegString(QStringLiteral("ExportFolder"), blocker + QLatin1Char('/'));
    });

    EXPECT_EQ(RunProgram(), 1) << FOutput.constData();
    const QString log = AllLogs();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not export to file"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Sample Export Complete")));
}

// Whatever goes wrong around the start, the unattended run never waits for
// somebody to close a dialog: it writes a line and ends with its code. The
// profile is opened without connecting, so a run that did not stop on a
// dialog ends right after the start.
TEST_F(UnattendedRunTest, StartProblemsAreLoggedAndTheRunEnds)
{
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
        int Code;
        QString Line;
    };
    const TCase cases[] = {
        {"damaged archive on the first start after an installation",
         [this] {
             const QString program = CopyProgram();
             ASSERT_FALSE(program.isEmpty());
             FProgram = program + QStringLiteral("vantelo3");
             ASSERT_TRUE(WriteAll(program + QStringLiteral("Programs/TorveskHardwareFWSW.zip"), "PK\x03\x04 broken"));
             ASSERT_TRUE(WriteAll(program + QStringLiteral("Programs/CurrentVersions.xml"), "<catalogue/>"));
             WriteRunSettings([] { WriteRegInt(QStringLiteral("NewInstall"), 1); });
         },
         0, QStringLiteral("TorveskHardwareFWSW.zip: The archive could not be opened.")},
        {"profile list that is no ini file",
         [this] {
             static constexpr char kNotIni[] = "\x89PNG\r\n\x1a\n\x00\x00[[[=\n\xff\xfe\n";
             ASSERT_TRUE(WriteAll(FBase + QStringLiteral("ProfileList.ini"),
                                  QByteArray(kNotIni, sizeof kNotIni - 1)));
         },
         1, QStringLiteral("ProfileList.ini is damaged: it is no text file. The profile \"Weir 3\" cannot be found in it.")},
        {"profile list without its list of profiles",
         [this] { ASSERT_TRUE(WriteAll(FBase + QStringLiteral("ProfileList.ini"), "[Profile]\r\nWeir 3=\r\n")); },
         1, QStringLiteral("ProfileList.ini is damaged: it holds no [Profiles] section. The profile \"Weir 3\" cannot be found in it.")},
        {"profile list naming a folder outside the data folder",
         [this] {
             QByteArray list = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
             list.replace("[Profiles]\r\n", "[Profiles]\r\n../decoy=\r\n");
             list += "\r\n[../decoy]\r\nSerialNo=1234\r\n";
             ASSERT_TRUE(WriteAll(FBase + QStringLiteral("ProfileList.ini"), list));
         },
         0, QStringLiteral("Weir 3: \"../decoy\" is no valid profile folder name")},
        {"no data folder can be set",
         [this] {
             // The shared data folder the settings would take is a file.
             const QString blocked = FRoot.filePath(QStringLiteral("blocked"));
             ASSERT_TRUE(WriteAll(blocked, "x"));
             FExtraEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), blocked);
             WriteRunSettings([] { WriteRegString(QStringLiteral("BaseFolder"), QString()); });
         },
         1, QStringLiteral("Weir 3: The settings could not be loaded: no data folder could be set.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = FRoot.filePath(QString::fromLatin1(c.Name)) + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        FProgram = QStringLiteral(VANTELO3_PROGRAM);
        FExtraEnvironment = QProcessEnvironment();
        PrepareRun(7);
        WriteRunSettings([] {
            WriteRegBool(QStringLiteral("AutoConnect"), false);
            WriteRegInt(QStringLiteral("NewInstall"), 0);
        });
        c.Arrange();
        if (HasFatalFailure())
            return;

        const int code = RunProgram();
        EXPECT_EQ(code, c.Code) << FOutput.constData() << qPrintable(AllLogs());
        const QString written = AllLogs() + QString::fromLocal8Bit(FOutput);
        EXPECT_TRUE(written.contains(c.Line)) << qPrintable(written);
        EXPECT_FALSE(written.contains(QStringLiteral(": \n"))) << "no line without its text\n" << qPrintable(written);
        EXPECT_FALSE(QFileInfo::exists(FRoot.filePath(QString::fromLatin1(c.Name)) + QStringLiteral("/decoy")));
        // The next scheduled run is still one: the recent list keeps the profile.
        QString recent;
        WriteRunSettings([&recent] { recent = ReadRegString(QStringLiteral("RecentProfiles"), {}); });
        EXPECT_TRUE(recent.contains(QStringLiteral("Weir 3"))) << qPrintable(recent);
    }
}

// The data folder (a share, or a folder being restored) cannot be reached
// while somebody starts the program by hand: the recent list keeps the
// profile, so the next scheduled run is still one. A scheduled run that
// cannot find its profile says so in its log and fails; once the folder is
// back, the next one unloads as before.
TEST_F(UnattendedRunTest, ProfileOutOfReachAtAStartByHandKeepsTheScheduledRuns)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    WriteRunSettings([] { WriteRegBool(QStringLiteral("AutoExport"), false); });
    const auto unloads = [this] {
        // A run that found nothing new since the last one says so.
        return AllLogs().count(QStringLiteral("Weir 3: Unload successful"))
               + AllLogs().count(QStringLiteral("Weir 3: No new samples since the last unload."));
    };
    const auto recent = [this] {
        QString text;
        WriteRunSettings([&text] { text = ReadRegString(QStringLiteral("RecentProfiles"), {}); });
        return text;
    };
    ASSERT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    ASSERT_EQ(unloads(), 1) << qPrintable(AllLogs());
    const QString stored = recent();
    ASSERT_FALSE(stored.isEmpty());

    const QString folder = FBase + QStringLiteral("SIM0001");
    const QString away = FRoot.filePath(QStringLiteral("away"));
    ASSERT_TRUE(QDir().rename(folder, away));

    // A start by hand: the window is shown and painted, and the program ends
    // (no encryption offer waits for an answer).
    WriteRunSettings([] { WriteRegBool(QStringLiteral("EncryptionEnabled"), false); });
    FExtraEnvironment.insert(QStringLiteral("VANTELO_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    EXPECT_EQ(RunProgram({}), 0) << FOutput.constData();
    EXPECT_TRUE(FOutput.contains("shown")) << FOutput.constData();
    FExtraEnvironment = QProcessEnvironment();
    EXPECT_EQ(recent(), stored);

    // A scheduled run meanwhile: logged, failed, nothing waits.
    EXPECT_EQ(RunProgram(), 1) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Weir 3: The profile file \\S.* is missing")).match(AllLogs()).hasMatch())
        << qPrintable(AllLogs());
    EXPECT_EQ(recent(), stored);

    ASSERT_TRUE(QDir().rename(away, folder));
    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_EQ(unloads(), 2) << qPrintable(AllLogs());
}

// The CSV copy of an unload writes its dates in the user's regional form,
// the form the run's own message uses.
TEST_F(UnattendedRunTest, CsvCopyWritesDatesInTheRegionalForm)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString csv = FRoot.filePath(QStringLiteral("csv")) + QLatin1Char('/');
    QDir().mkpath(csv);
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("WriteCSV"), true);
        WriteRegString(QStringLiteral("CSVFolder"), csv);
        WriteRegBool(QStringLiteral("AutoExport"), false);
    });
    FLocale = QStringLiteral("de_DE.UTF-8");

    ASSERT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("Samples range from (\\S+) ")).match(AllLogs());
    ASSERT_TRUE(told.hasMatch()) << qPrintable(AllLogs());
    // German dates: day, month and the whole year, with points.
    const QRegularExpression germanDate(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"));
    EXPECT_TRUE(germanDate.match(told.captured(1)).hasMatch()) << qPrintable(told.captured(1));

    const QStringList files = QDir(csv).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QStringList lines =
        QString::fromLatin1(ReadAll(csv + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 40);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 3) << qPrintable(line);
        EXPECT_TRUE(germanDate.match(fields[1].section(QLatin1Char(' '), 0, 0)).hasMatch()) << qPrintable(line);
    }
    EXPECT_EQ(lines.first().section(QLatin1Char(','), 1, 1).section(QLatin1Char(' '), 0, 0), told.captured(1));
}

// The automatic export's default type under German settings, where the C
// library writes numbers with a decimal comma: the workbook still reads back
// with its times and values.
TEST_F(UnattendedRunTest, AutoExportWorkbookReadsBackUnderGermanSettings)
{
    const int port = StartSimulator(QStringLiteral("SIM0001"), kTwoChannels);
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString exports = FRoot.filePath(QStringLiteral("exports")) + QLatin1Char('/');
    QDir().mkpath(exports);
    WriteRunSettings([&] {
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 0); // XLSX
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    });
    FLocale = QStringLiteral("de_DE.UTF-8");

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral("Sample Export Complete"))) << qPrintable(AllLogs());
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(files.join(QLatin1Char(' ')));
    ASSERT_TRUE(files.first().endsWith(QStringLiteral(".xlsx"))) << qPrintable(files.first());

    // 20 rows, one every 15 minutes, with the simulator's two channels.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,datetime,openpyxl\n"
                                 "rows=list(openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True))\n"
                                 "assert rows[0][0]=='Date/Time' and len(rows)==21, rows\n"
                                 "times=[r[0] for r in rows[1:]]\n"
                                 "assert all(isinstance(t,datetime.datetime) for t in times), times\n"
                                 "assert all(b-a==datetime.timedelta(minutes=15) for a,b in zip(times,times[1:])), times\n"
                                 "col=lambda n:[i for i,h in enumerate(rows[0]) if str(h).startswith(n)][0]\n"
                                 "assert [r[col('Level')] for r in rows[1:]]==[10+0.5*i for i in range(20)], rows\n"
                                 "assert [r[col('Flow')] for r in rows[1:]]==[10.25+0.5*i for i in range(20)], rows\n"),
                  exports + files.first()});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAll().constData();
}

// A send may have moved the logger from comms address 7 to 55 without
// confirming it, and the profile notes it; the logger answers only at 55.
// A scheduled run, with nobody to answer a question, follows it there only
// when the logger's serial number says it is this one; a profile known only
// by its name keeps its address, the run fails saying why, and nothing is
// unloaded from a logger nobody checked.
TEST_F(UnattendedRunTest, ARunFollowsANotedCommsAddressOnlyWhenTheSerialNumberChecksIt)
{
    for (const bool numbered : {true, false}) {
        SCOPED_TRACE(numbered ? "the profile holds the serial number" : "the profile is known by its name only");
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        const int port = StartSimulator(QStringLiteral("SIM0001"), {QStringLiteral("--address"), QStringLiteral("55")});
        ASSERT_GT(port, 0);
        PrepareRun(port, numbered ? QStringLiteral("SIM0001") : QString());
        {
            TLoggerProfile profile(FBase);
            profile.Name = QStringLiteral("Weir 3");
            profile.SerialNo = numbered ? QStringLiteral("SIM0001") : QString();
            ASSERT_TRUE(profile.LoadProfile()) << qPrintable(profile.LastError());
            profile.CommsAddr = 7;
            profile.CommsAddrUnconfirmed = 55;
            ASSERT_TRUE(profile.SaveIdentity()) << qPrintable(profile.LastError());
        }
        const int code = RunProgram();
        const QString logs = AllLogs();
        TLoggerProfile after(FBase);
        after.Name = QStringLiteral("Weir 3");
        after.SerialNo = numbered ? QStringLiteral("SIM0001") : QString();
        ASSERT_TRUE(after.LoadProfile()) << qPrintable(after.LastError());
        if (numbered) {
            EXPECT_EQ(code, 0) << FOutput.constData() << qPrintable(logs);
            EXPECT_TRUE(logs.contains(QStringLiteral("Unload successful (40 samples unloaded)"))) << qPrintable(logs);
            EXPECT_EQ(after.CommsAddr, 55);
            EXPECT_FALSE(after.CommsAddrUnconfirmed.has_value());
        } else {
            EXPECT_EQ(code, 1) << FOutput.constData() << qPrintable(logs);
            EXPECT_TRUE(logs.contains(QStringLiteral("the profile keeps comms address 7"))) << qPrintable(logs);
            EXPECT_FALSE(logs.contains(QStringLiteral("Unload successful"))) << qPrintable(logs);
            EXPECT_EQ(after.CommsAddr, 7);
            EXPECT_EQ(after.CommsAddrUnconfirmed, std::optional<int>(55)) << "still to be settled by the user";
        }
        FSim.kill();
        FSim.waitForFinished();
    }
}

} // namespace unattended_run_test
