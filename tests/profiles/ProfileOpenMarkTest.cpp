#include "ProfileOpenMark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace profile_open_mark_test {

namespace {

// A process of this program that runs until it is ended, and is ended with
// the object.
class TChild {
public:
    TChild()
    {
        FPid = ::fork();
        if (FPid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~TChild()
    {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

void Write(const QString& path, const QByteArray& bytes, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

QByteArray Record(qint64 pid, const QString& program, const QString& host)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

QString ThisProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

// A mark that a window left behind holds the profile only while its window
// runs: what the mark file says of a window that is gone (a program killed
// as it wrote its mark, leaving it empty or damaged; a process number
// another program runs under now) neither blocks a rename or a Delete nor
// tells a window that opens the profile of a window that is not there, and
// the opening window takes the mark over. A mark being made (empty for a
// moment) is left to its maker. A mark of another computer, whose window
// cannot be looked at from here, is told with its computer and its file.
TEST(ProfileOpenMarkTest, AMarkHoldsTheProfileOnlyWhileItsWindowCanRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString mark = TProfileOpenMark::LockFilePath(folder, QStringLiteral("Weir 3"));
    TChild sameProgram;
    TChild otherProgramNumber; // its number, written as another program's
    const QString otherHost = QSysInfo::machineHostName() + QStringLiteral("-station-2");

    struct TCase {
        const char* What;
        QByteArray Bytes;
        int Age;
        bool Open; // open elsewhere; and the new mark is not taken
        QString Host;
    };
    const TCase cases[] = {
        {"empty, left by a killed window", QByteArray(), 60, false, {}},
        {"damaged", QByteArray("\x01garbage\n"), 60, false, {}},
        {"a window that ended", Record(999'999'999, ThisProgram(), QSysInfo::machineHostName()), 60, false, {}},
        {"a number another program runs under now",
         Record(otherProgramNumber.Pid(), QStringLiteral("vantelo3-not-this"), QSysInfo::machineHostName()), 60, false,
         {}},
        {"a window of this program that runs", Record(sameProgram.Pid(), ThisProgram(), QSysInfo::machineHostName()),
         60, true, {}},
        {"empty, being made", QByteArray(), 0, true, {}},
        {"another computer's, its number not running here", Record(999'999'999, ThisProgram(), otherHost), 60, true,
         otherHost},
        {"another computer's, its number running here", Record(otherProgramNumber.Pid(), ThisProgram(), otherHost), 60,
         true, otherHost},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QFile::remove(mark);
        ASSERT_NO_FATAL_FAILURE(Write(mark, c.Bytes, c.Age));
        const std::optional<TProfileOpenMark::TOther> other =
            TProfileOpenMark::OpenElsewhere(folder, QStringLiteral("Weir 3"));
        // A mark being made names nobody yet: nobody to name, but it is not taken.
        const bool named = c.Open && !c.Bytes.isEmpty();
        EXPECT_EQ(other.has_value(), named);
        if (other && !c.Host.isEmpty()) {
            EXPECT_EQ(other->Host, c.Host);
            const QString who = TProfileOpenMark::Who(*other);
            EXPECT_TRUE(who.contains(QStringLiteral("on the computer ") + c.Host)
                        && who.contains(QDir::toNativeSeparators(mark)))
                << qPrintable(who);
        }
        {
            TProfileOpenMark opened(folder, {QStringLiteral("Weir 3")});
            EXPECT_EQ(opened.Other().has_value(), c.Open);
            EXPECT_EQ(opened.Notice(QStringLiteral("Weir 3")).isEmpty(), !c.Open);
            if (!c.Open) {
                // Taken over: the file names this process now.
                QFile file(mark);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(file.readAll().startsWith(QByteArray::number(qint64(::getpid())) + '\n'));
            } else if (!c.Bytes.isEmpty()) {
                QFile file(mark);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), c.Bytes) << "another's mark is left as it is";
            }
        }
    }
}

// Two windows on one profile: the one that opened it second cannot take
// the mark the first holds, and marks it beside. Each then finds the other,
// in this process or another; after the first closes, a third that opens it
// is told of the second, and whoever checks before a rename or Delete finds
// it open. A window that ended leaves no mark that counts, and its mark
// beside is removed.
TEST(ProfileOpenMarkTest, EveryWindowThatHasTheProfileOpenIsFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString key = QStringLiteral("Weir 3");
    const auto marks = [&] {
        return QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files);
    };

    // Two windows of this process.
    auto first = std::make_unique<TProfileOpenMark>(folder, QStringList{key});
    EXPECT_FALSE(first->Other());
    auto second = std::make_unique<TProfileOpenMark>(folder, QStringList{key});
    EXPECT_TRUE(second->Other());
    EXPECT_TRUE(TProfileOpenMark::OpenElsewhere(folder, key, first.get())) << "the first finds the second";
    EXPECT_TRUE(TProfileOpenMark::OpenElsewhere(folder, key, second.get())) << "the second finds the first";
    first.reset();
    EXPECT_TRUE(TProfileOpenMark::OpenElsewhere(folder, key)) << "open in the second still";
    EXPECT_FALSE(TProfileOpenMark::OpenElsewhere(folder, key, second.get()));
    auto third = std::make_unique<TProfileOpenMark>(folder, QStringList{key});
    EXPECT_TRUE(third->Other()) << "the third is told of the second";
    second.reset();
    third.reset();
    EXPECT_FALSE(TProfileOpenMark::OpenElsewhere(folder, key));
    EXPECT_EQ(marks(), QStringList());

    // A window of another process that opened it second, and then ended.
    first = std::make_unique<TProfileOpenMark>(folder, QStringList{key});
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        {
            TProfileOpenMark other(folder, QStringList{key});
            const char told = other.Other() ? 'y' : 'n';
            (void)!::write(ready[1], &told, 1);
            ::pause();
        }
        ::_exit(0);
    }
    // Ended however the test goes on (a failed check leaves no process behind).
    bool ended = false;
    const auto endChild = [&] {
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ended = true;
        }
    };
    const std::unique_ptr<void, std::function<void(void*)>> guard(&ended, [&](void*) { endChild(); });
    char told = 0;
    ASSERT_EQ(::read(ready[0], &told, 1), 1);
    EXPECT_EQ(told, 'y');
    const std::optional<TProfileOpenMark::TOther> other = TProfileOpenMark::OpenElsewhere(folder, key, first.get());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Pid, qint64(child));
    endChild();
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(TProfileOpenMark::OpenElsewhere(folder, key, first.get())) << "a window that ended";
    first.reset();
    { const TProfileOpenMark again(folder, QStringList{key}); EXPECT_FALSE(again.Other()); }
    EXPECT_EQ(marks(), QStringList()) << "the ended window's mark beside is removed";
}

} // namespace profile_open_mark_test
