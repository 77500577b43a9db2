// Every lock file of the program, from the program's own list of them, left
// stale, empty, damaged, another computer's, and held by a live process (a
// child process of the test): whether the program takes it over, and what it
// says of the holder when it does not.
#include "AutoExportDue.h"
#include "CommandFiles.h"
#include "DevicePackage.h"
#include "LockFiles.h"
#include "ProfileOpenMark.h"
#include "ProgramsFolderLock.h"
#include "TSettingsTurn.h"
#include "TProfileCatalogue.h"
#include "TProfileLock.h"
#include "TProfileWriteLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace lock_files_test {

namespace {

enum class TLeft { Stale, Empty, Damaged, OtherComputer, LiveProcess };
const char* LeftName(TLeft l)
{
    switch (l) {
    case TLeft::Stale: return "stale";
    case TLeft::Empty: return "empty";
    case TLeft::Damaged: return "damaged";
    case TLeft::OtherComputer: return "another computer's";
    case TLeft::LiveProcess: return "held by a live process";
    }
    return "";
}

// A child process that lives until the test ends it.
struct TChild {
    explicit TChild(const QString& program, const QStringList& arguments)
    {
        Process.start(program, arguments);
        (void)Process.waitForStarted(5000);
    }
    ~TChild()
    {
        Process.kill();
        (void)Process.waitForFinished(5000);
    }
    qint64 Pid() const { return Process.processId(); }
    QProcess Process;
};

// The id of a process that has ended.
qint64 EndedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    (void)p.waitForStarted(5000);
    const qint64 pid = p.processId();
    (void)p.waitForFinished(5000);
    return pid;
}

void Age(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        (void)f.setFileTime(old, QFileDevice::FileModificationTime);
    }
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    Age(path);
}

// A record as the system's lock writes it, with the holder's lines put in:
// process, program and computer.
QByteArray Record(const QString& path, qint64 pid, const QString& app, const QString& host)
{
    QByteArray lines;
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QLockFile own(path);
        own.setStaleLockTime(0);
        if (!own.tryLock(0))
            return {};
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            lines = f.readAll();
        own.unlock();
    }
    QList<QByteArray> parts = lines.split('\n');
    while (parts.size() < 3)
        parts << QByteArray();
    parts[0] = QByteArray::number(pid);
    if (!app.isEmpty())
        parts[1] = app.toUtf8();
    parts[2] = host.toUtf8();
    if (host != QSysInfo::machineHostName() && parts.size() > 3 && !parts[3].isEmpty())
        parts[3] = "0123456789abcdef0123456789abcdef"; // another computer's own id
    return parts.join('\n');
}

// What the program did with the lock: took it (or went on past it), and
// what it said of a holder it left alone.
struct TTaken {
    bool Taken = false;
    QString Said;
};

struct TLockPlace {
    // Leaves the lock in the state, in the base folder; a live holder is
    // started through child.
    std::function<void(const QString& base, TLeft left, std::unique_ptr<TChild>& child)> Leave;
    std::function<TTaken(const QString& base)> Take;
};

QString Sleep() { return QStandardPaths::findExecutable(QStringLiteral("sleep")); }

// A record lock file (QLockFile) at path in each state.
void LeaveRecord(const QString& path, TLeft left, std::unique_ptr<TChild>& child)
{
    switch (left) {
    case TLeft::Stale: Write(path, Record(path, EndedPid(), QString(), QSysInfo::machineHostName())); break;
    case TLeft::Empty: Write(path, QByteArray()); break;
    case TLeft::Damaged: Write(path, QByteArray("\x01\x02zz\xff", 5)); break;
    case TLeft::OtherComputer:
        Write(path, Record(path, 4711, QString(), QStringLiteral("station-2")));
        break;
    case TLeft::LiveProcess:
        child = std::make_unique<TChild>(Sleep(), QStringList{QStringLiteral("60")});
        Write(path, Record(path, child->Pid(), Sleep(), QSysInfo::machineHostName()));
        break;
    }
}

// A system lock's file at path in each state; a live holder is a child that
// holds the lock (flock) while it sleeps, its record naming it.
void LeaveSystem(const QString& path, const QString& locked, TLeft left, std::unique_ptr<TChild>& child)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    switch (left) {
    case TLeft::Stale: Write(path, QByteArray::number(EndedPid()) + " vantelo3 " + host + "\n"); break;
    case TLeft::Empty: Write(path, QByteArray()); break;
    case TLeft::Damaged: Write(path, QByteArray("\x01\x02zz\xff", 5)); break;
    case TLeft::OtherComputer: Write(path, "4711 vantelo3 station-2\n"); break;
    case TLeft::LiveProcess:
        child = std::make_unique<TChild>(QStringLiteral("flock"),
                                         QStringList{QStringLiteral("-x"), locked, Sleep(), QStringLiteral("60")});
        // flock holds the lock once it runs sleep beneath it.
        for (int i = 0; i < 100; ++i) {
            QProcess probe;
            probe.start(QStringLiteral("flock"), {QStringLiteral("-n"), locked, QStringLiteral("true")});
            (void)probe.waitForFinished(5000);
            if (probe.exitCode() != 0)
                break;
            QThread::msleep(20);
        }
        Write(path, QByteArray::number(child->Pid()) + " flock " + host + "\n");
        break;
    }
}

TLockPlace PlaceOf(const std::string& name)
{
    const QString key = QStringLiteral("Weir 3");
    if (name == "profile write lock")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    const QString folder = base + QStringLiteral("/Weir 3");
                    QDir().mkpath(folder);
                    LeaveSystem(TProfileWriteLock::LockFilePath(folder), TProfileWriteLock::LockFilePath(folder), left,
                                child);
                },
                [](const QString& base) {
                    const TProfileWriteLock lock(base + QStringLiteral("/Weir 3"));
                    return TTaken{lock.Held(), lock.Error()};
                }};
    if (name == "profile list lock")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    LeaveSystem(TProfileWriteLock::LockFilePath(base), base, left, child);
                },
                [](const QString& base) {
                    const TProfileListLock lock(base);
                    return TTaken{lock.Held(), lock.Error()};
                }};
    if (name == "open marks")
        return {[key](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    LeaveRecord(TProfileOpenMark::LockFilePath(base + QStringLiteral("/Locks"), key), left, child);
                },
                [key](const QString& base) {
                    const TProfileOpenMark mark(base + QStringLiteral("/Locks"), {key});
                    // Taken: the profile's own mark is this window's, and
                    // nobody else has it open.
                    const bool own = mark.Holds(key) && !mark.Other();
                    return TTaken{own, mark.Notice(key)};
                }};
    if (name == "unattended run lock")
        return {[key](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    LeaveRecord(TProfileLock::LockFilePath(base + QStringLiteral("/Locks"), key), left, child);
                },
                [key](const QString& base) {
                    TProfileLock lock(base + QStringLiteral("/Locks"));
                    const bool taken = lock.Lock({key});
                    return TTaken{taken, taken ? QString() : lock.Holder()};
                }};
    if (name == "Programs folder")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    LeaveRecord(TProgramsFolderLock::LockFilePath(base + QStringLiteral("/Programs/")), left, child);
                },
                [](const QString& base) {
                    const TProgramsFolderLock lock(base + QStringLiteral("/Programs/"), 200);
                    return TTaken{lock.Held(), lock.Problem()};
                }};
    if (name == "settings store")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    const QString folder = base + QStringLiteral("/Settings");
                    QDir().mkpath(folder);
                    LeaveSystem(TProfileWriteLock::LockFilePath(folder), TProfileWriteLock::LockFilePath(folder), left,
                                child);
                },
                [](const QString& base) {
                    const TSettingsTurn turn(base + QStringLiteral("/Settings/Vantelo3.ini"));
                    return TTaken{turn.Held(), turn.Error()};
                }};
    if (name == "export writer")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    const QString folder = base + QStringLiteral("/Weir 3");
                    QDir().mkpath(folder);
                    LeaveSystem(TExportWriter::LockFilePath(folder), TExportWriter::LockFilePath(folder), left, child);
                },
                [](const QString& base) {
                    // Each export holds a byte of its own: a live one never
                    // keeps another out.
                    const TExportWriter writer(base + QStringLiteral("/Weir 3"));
                    return TTaken{writer.Held(), writer.Error()};
                }};
    if (name == "command copies and package folders")
        return {[](const QString& base, TLeft left, std::unique_ptr<TChild>& child) {
                    for (const auto& [folder, owner] :
                         {std::pair{QStringLiteral(".command-files-abc123"), QString::fromLatin1(TCommandFiles::kOwnerFile)},
                          std::pair{QStringLiteral(".package-abc123"), QString::fromLatin1(kPackageWorkOwner)}}) {
                        const QString dir = base + QLatin1Char('/') + folder;
                        QDir().mkpath(dir);
                        Write(dir + QStringLiteral("/BrellowGT_011.bin"), "p");
                        const QString path = dir + QLatin1Char('/') + owner;
                        if (left != TLeft::LiveProcess) {
                            std::unique_ptr<TChild> none;
                            LeaveRecord(path, left, none);
                            continue;
                        }
                        // One live owner of both.
                        if (!child)
                            child = std::make_unique<TChild>(Sleep(), QStringList{QStringLiteral("60")});
                        Write(path, Record(path, child->Pid(), Sleep(), QSysInfo::machineHostName()));
                    }
                },
                [](const QString& base) {
                    const QStringList removed = TCommandFiles::SweepLeftCopies(base + QStringLiteral("/Programs/"));
                    // Both went, or both stayed.
                    const bool copy = !QFileInfo::exists(base + QStringLiteral("/.command-files-abc123"));
                    const bool package = !QFileInfo::exists(base + QStringLiteral("/.package-abc123"));
                    return TTaken{copy && package && removed.size() == 2,
                                  copy != package ? QStringLiteral("only one of the two went") : QString()};
                }};
    return {};
}

} // namespace

// The table: each lock file of the program's list, left in each state. A
// lock whose holder has ended, or that names nobody (empty or damaged), is
// taken over; one of another computer is left to it (a record lock), and the
// message names that computer; one a live process holds is not taken, and
// the message names the process. A system lock goes with its process, so
// what its file holds never keeps anyone out; a live holder keeps the write
// and list locks until the wait ends, and never an export (each holds a byte
// of its own).
TEST(LockFiles, EveryLockFileInEveryState)
{
    const auto waitBefore = TProfileWriteLock::Wait();
    TProfileWriteLock::SetWait(std::chrono::milliseconds(200));
    for (const TLockFileKind& kind : kLockFiles) {
        const TLockPlace place = PlaceOf(kind.Name);
        ASSERT_TRUE(place.Leave && place.Take) << "no row for the lock file " << kind.Name;
        for (const TLeft left : {TLeft::Stale, TLeft::Empty, TLeft::Damaged, TLeft::OtherComputer, TLeft::LiveProcess}) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + LeftName(left));
            QTemporaryDir dir;
            const QString base = dir.path();
            QDir().mkpath(base + QStringLiteral("/Programs"));
            std::unique_ptr<TChild> child;
            place.Leave(base, left, child);
            if (left == TLeft::LiveProcess)
                ASSERT_TRUE(child && child->Pid() > 0);
            const TTaken taken = place.Take(base);
            const bool record = kind.Kind == TLockKind::Record;
            const bool exportWriter = std::string(kind.Name) == "export writer";
            const bool kept = left == TLeft::LiveProcess ? !exportWriter : record && left == TLeft::OtherComputer;
            EXPECT_EQ(taken.Taken, !kept) << qPrintable(taken.Said);
            if (!kept)
                continue;
            if (std::string(kind.Name) == "command copies and package folders") {
                EXPECT_TRUE(taken.Said.isEmpty()) << qPrintable(taken.Said);
                continue;
            }
            if (left == TLeft::OtherComputer)
                EXPECT_TRUE(taken.Said.contains(QStringLiteral("station-2"))) << qPrintable(taken.Said);
            else
                EXPECT_TRUE(taken.Said.contains(QString::number(child->Pid()))) << qPrintable(taken.Said);
        }
    }
    TProfileWriteLock::SetWait(waitBefore);
}

// Two programs that find the same empty lock file at once: the one that
// removes it holds its removal lock ("<file>.rmlock", as the system's lock
// does for a stale one) until it has made its own lock there, and the other
// removes nothing meanwhile, so that it never removes the first one's new
// lock. Once that removal lock's holder has ended, the empty file is taken
// over.
TEST(LockFiles, AnEmptyLockFileIsNotRemovedWhileAnotherProgramRemovesIt)
{
    QTemporaryDir dir;
    const QString programs = dir.path() + QStringLiteral("/Programs/");
    QDir().mkpath(programs);
    const QString path = TProgramsFolderLock::LockFilePath(programs);
    Write(path, QByteArray());
    // The other program's removal lock, made just now.
    const auto remover = std::make_unique<TChild>(Sleep(), QStringList{QStringLiteral("60")});
    ASSERT_TRUE(remover->Pid() > 0);
    const QString removal = path + QStringLiteral(".rmlock");
    const QByteArray record = Record(removal, remover->Pid(), Sleep(), QSysInfo::machineHostName());
    QFile file(removal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(record) == record.size());
    file.close();
    {
        const TProgramsFolderLock lock(programs, 200);
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(QFileInfo::exists(path)) << "left to the program that removes it";
    }
    remover->Process.kill();
    (void)remover->Process.waitForFinished(5000);
    const TProgramsFolderLock lock(programs, 200);
    EXPECT_TRUE(lock.Held()) << qPrintable(lock.Problem());
}

namespace {
QStringList* gWarnings = nullptr;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (gWarnings && type != QtDebugMsg && type != QtInfoMsg)
        *gWarnings << text;
}
} // namespace

// The start's sweep removes the folder of a killed copy and of a killed
// package installation, the owner's lock file last, and logs no failure of
// its own: the lock it took is let go as the folder goes. The folder of an
// installation a live second instance runs, beside them, stays whole.
TEST(LockFiles, TheSweepRemovesAKilledOwnersFolderWithoutAFalseWarning)
{
    for (const TLeft left : {TLeft::Stale, TLeft::Empty}) {
        SCOPED_TRACE(LeftName(left));
        QTemporaryDir dir;
        const QString base = dir.path();
        QDir().mkpath(base + QStringLiteral("/Programs"));
        for (const auto& [folder, owner] :
             {std::pair{QStringLiteral(".command-files-abc123"), QString::fromLatin1(TCommandFiles::kOwnerFile)},
              std::pair{QStringLiteral(".package-abc123"), QString::fromLatin1(kPackageWorkOwner)}}) {
            const QString path = base + QLatin1Char('/') + folder;
            QDir().mkpath(path + QStringLiteral("/Programs"));
            Write(path + QStringLiteral("/Programs/BrellowGT_011.bin"), "p");
            std::unique_ptr<TChild> none;
            LeaveRecord(path + QLatin1Char('/') + owner, left, none);
        }
        // A second instance's installation, running.
        std::unique_ptr<TChild> live;
        const QString inUse = base + QStringLiteral("/.package-live01");
        Write(inUse + QStringLiteral("/TorveskHardwareFWSW.zip"), "zip");
        LeaveRecord(inUse + QLatin1Char('/') + QString::fromLatin1(kPackageWorkOwner), TLeft::LiveProcess, live);
        ASSERT_TRUE(live && live->Pid() > 0);
        QStringList warnings;
        gWarnings = &warnings;
        const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
        const QStringList removed = TCommandFiles::SweepLeftCopies(base + QStringLiteral("/Programs/"));
        qInstallMessageHandler(before);
        gWarnings = nullptr;
        EXPECT_EQ(removed.size(), 2) << qPrintable(removed.join('|'));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.command-files-abc123")));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.package-abc123")));
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('|'));
        EXPECT_TRUE(QFileInfo::exists(inUse + QStringLiteral("/TorveskHardwareFWSW.zip")));
        EXPECT_TRUE(QFileInfo::exists(inUse + QLatin1Char('/') + QString::fromLatin1(kPackageWorkOwner)));
    }
}

} // namespace lock_files_test
