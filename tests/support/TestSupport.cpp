/*
 * Gives the tests scoped changes of process-wide state, small file and tool helpers, and checks
 * with readable failures. The scoped objects note the old settings store, number locale or time
 * zone when made and put it back when destroyed, so those of one kind have to end in the reverse
 * order of their making. Several helpers fail the running test themselves when the machine lacks
 * something.
 */
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "Registry.h"
#include "TestZip.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <vector>

TTempSettings::TTempSettings() : FDir(std::make_unique<QTemporaryDir>()), FPrevious(CurrentAppKeyFile())
{
    FPath = FDir->filePath(QStringLiteral("settings.ini"));
    SetAppKeyFile(FPath);
}

TTempSettings::~TTempSettings()
{
    SetAppKeyFile(FPrevious);
}

// An empty result stands for a file that cannot be opened as well as for an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

// Looks for the name anywhere in the text of the mappings, so libx.so is also found in libx.so.1.
bool LibraryMapped(const QByteArray& fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "/proc/self/maps cannot be read";
        return false;
    }
    return maps.readAll().contains(fileName);
}

TToolRun RunInstalledTool(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup.sh installs it)";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

// With nullptr setlocale only tells the name in use, which has to be kept before the next call
// replaces it.
TProcessNumberLocale::TProcessNumberLocale(const char* name)
    : FPrevious(std::setlocale(LC_NUMERIC, nullptr))
{
    FOk = std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!FOk)
        ADD_FAILURE() << "the locale " << name << " is not installed (scripts/setup.sh generates it)";
}

TProcessNumberLocale::~TProcessNumberLocale()
{
    std::setlocale(LC_NUMERIC, FPrevious.constData());
}

QByteArray ZipBytes(const QString& path, const QList<QPair<QByteArray, QByteArray>>& files)
{
    std::vector<TTestZipEntry> entries;
    for (const auto& [name, content] : files)
        entries.push_back({name, content});
    if (!WriteTestZip(path, entries))
        return {};
    return ReadAll(path);
}

// shown turns an instant into the clock time on its label, both in milliseconds. The ticks must be
// exactly the instants of the range, ends included, whose labels are multiples of the step found.
// Returns that step, or 0 for fewer than two ticks or no common step.
qint64 ExpectRoundTimeTicks(const std::vector<double>& ticks, qint64 from, qint64 to,
                            const std::function<qint64(qint64 instant)>& shown)
{
    constexpr qint64 kSecond = 1000;
    constexpr qint64 kMinute = 60 * kSecond;
    constexpr qint64 kHour = 60 * kMinute;
    constexpr qint64 kRoundSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500,
                                      kSecond, 2 * kSecond, 5 * kSecond, 10 * kSecond, 15 * kSecond, 30 * kSecond,
                                      kMinute, 2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                                      kHour, 2 * kHour, 3 * kHour, 6 * kHour, 12 * kHour};
    std::vector<qint64> at;
    std::string read;
    for (const double t : ticks) {
        at.push_back(qint64(std::llround(t)));
        read += QDateTime::fromMSecsSinceEpoch(shown(at.back()), Qt::UTC)
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz|"))
                    .toStdString();
    }
    if (at.size() < 2) {
        ADD_FAILURE() << "fewer than two ticks: " << read;
        return 0;
    }
    // The largest round step every label is a whole multiple of.
    qint64 step = 0;
    // The steps ascend, so the last match is the largest: labels 00:00, 06:00 and 12:00 give 6
    // hours.
    for (const qint64 candidate : kRoundSteps)
        if (std::all_of(at.begin(), at.end(), [&](qint64 t) { return shown(t) % candidate == 0; }))
            step = candidate;
    if (step == 0) {
        ADD_FAILURE() << "the labels are not at round times of one step: " << read;
        return step;
    }
    // Instants are tried one grain at a time, as a clock change makes round labels unevenly
    // spaced: every 200 ms for a step of 200 ms, every second for 5 s, every minute for 6 hours.
    const qint64 grain = step < kMinute ? std::min(step, kSecond) : kMinute;
    std::vector<qint64> round;
    for (qint64 x = (from + grain - 1) / grain * grain; x <= to; x += grain)
        if (shown(x) % step == 0)
            round.push_back(x);
    EXPECT_EQ(at, round) << "labels " << read;
    return step;
}

TScopedTimeZone::TScopedTimeZone(const char* ianaId)
{
    // An empty TZ differs from an unset one, so whether it was set is kept apart from its value.
    FHadPrevious = qEnvironmentVariableIsSet("TZ");
    FPrevious = qgetenv("TZ");
    FOk = QTimeZone(QByteArray(ianaId)).isValid();
    EXPECT_TRUE(FOk) << "the zone " << ianaId << " is not installed (tzdata)";
    if (!FOk)
        return;
    qputenv("TZ", QByteArray(ianaId));
    tzset();
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), QByteArray(ianaId)) << "the system zone does not follow TZ";
}

TScopedTimeZone::~TScopedTimeZone()
{
    if (FHadPrevious)
        qputenv("TZ", FPrevious);
    else
        qunsetenv("TZ");
    tzset();
}

// The socket is bound but never listens, so connections to its port are refused while the open
// socket keeps the port taken. Port 0 in the zeroed address lets the kernel choose a free one,
// which getsockname then tells.
TRefusingPort::TRefusingPort()
{
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("TRefusingPort: no local port could be bound");
    FPort = ntohs(address.sin_port);
}

TRefusingPort::~TRefusingPort()
{
    if (FSocket >= 0)
        ::close(FSocket);
}

// Compares by content alone: a, b against b, c gives "- a" and "+ c", while a row that only moved
// gives no line.
std::string RowChanges(const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (const QString& r : before)
        if (!after.contains(r))
            lines << QStringLiteral("- ") + r;
    for (const QString& r : after)
        if (!before.contains(r))
            lines << QStringLiteral("+ ") + r;
    return lines.join(u'\n').toStdString();
}
