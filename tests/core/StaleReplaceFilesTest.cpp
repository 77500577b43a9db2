#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StaleReplaceFiles.h"
#include "TIniFile.h"
#include "TwoProcesses.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>
#include <utime.h>

namespace stale_replace_files_test {

namespace {

void Write(const QString& path, bool old)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_TRUE(file.write("x") == 1 && file.flush());
    if (old)
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
}

} // namespace

// A stopped save leaves "<name>.XXXXXX" beside the user's file. The sweep
// takes only such leftovers of that very file once they are old, whatever
// characters the user's file name holds.
TEST(StaleReplaceFiles, OnlyOldReplacementsOfTheFileAreSwept)
{
    for (const QString& name : {QStringLiteral("Weir 3.QuendalFXcfg"), QStringLiteral("Weir [3].K8cfg"),
                                QStringLiteral("Site*?.cfg"), QStringLiteral("a{b,c}.ini")}) {
        SCOPED_TRACE(qPrintable(name));
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        Write(folder + name, true);
        Write(folder + name + QStringLiteral(".Ab12Cd"), true);  // left by a stopped save
        Write(folder + name + QStringLiteral(".Zz99zz"), false); // a save under way
        Write(folder + QStringLiteral("other.cfg.Ab12Cd"), true); // beside another file
        Write(folder + name + QStringLiteral(".Ab12C"), true);  // no replacement's name
        if (::testing::Test::HasFatalFailure())
            return;

        EXPECT_EQ(RemoveStaleReplaceFilesOf(folder + name), QStringList{folder + name + QStringLiteral(".Ab12Cd")});
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected{name, name + QStringLiteral(".Ab12C"), name + QStringLiteral(".Zz99zz"),
                             QStringLiteral("other.cfg.Ab12Cd")};
        expected.sort();
        EXPECT_EQ(left, expected);
    }
}

// Another process stages the replacement of a profile file and holds it
// (its writer's lock) for as long as it writes, here long enough for the
// file to look ten minutes old. This process writes an ini file in the same
// folder meanwhile, which sweeps the folder: the held replacement stays,
// and the other process puts it in place. One whose writer is gone is swept.
TEST(StaleReplaceFiles, AReplacementAnotherProcessHoldsIsNeverSwept)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString target = folder + QStringLiteral("River.ini");
    const QString gone = target + QStringLiteral(".Ab12Cd"); // its writer is gone
    Write(target, false);
    Write(gone, true);
    if (::testing::Test::HasFatalFailure())
        return;
    const auto age = [](const QString& path) {
        const utimbuf old{::time(nullptr) - 600, ::time(nullptr) - 600};
        return ::utime(QFile::encodeName(path).constData(), &old) == 0;
    };

    int ready[2];
    int swept[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(swept), 0);
    QString staged;
    const auto other = [&] {
        ::close(ready[0]);
        ::close(swept[1]);
        QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
        const bool opened = file.open() && file.write("[Logger]\nSOD=30\n") > 0 && file.flush();
        if (opened)
            HoldReplaceFile(file.handle());
        const QString name = opened ? file.fileName() : QString();
        const bool aged = opened && age(name);
        const QByteArray told = aged ? QFileInfo(name).fileName().toUtf8() : QByteArray();
        char byte = 0;
        if (::write(ready[1], told.constData(), size_t(told.size())) != told.size() || !aged
            || ::read(swept[0], &byte, 1) != 1)
            return false;
        // Put in place, as a writer commits.
        file.close();
        if (std::rename(QFile::encodeName(name).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        file.setAutoRemove(false);
        return true;
    };
    bool stayed = false;
    const auto mine = [&] {
        ::close(ready[1]);
        ::close(swept[0]);
        char name[64] = {};
        const ssize_t n = ::read(ready[0], name, sizeof name - 1);
        if (n <= 0) {
            ADD_FAILURE() << "the other process staged nothing";
        } else {
            staged = QString::fromUtf8(name, n);
            TIniFile ini(target);
            EXPECT_TRUE(ini.WriteString(QStringLiteral("Logger"), QStringLiteral("Noted"), QStringLiteral("here")))
                << qPrintable(ini.LastError());
            stayed = QFile::exists(folder + staged);
        }
        (void)::write(swept[1], "x", 1);
    };
    int exitCode = -1;
    RunBesideAnotherProcess(other, mine, exitCode);
    ::close(ready[0]);
    ::close(swept[1]);

    EXPECT_TRUE(stayed) << "the other process's replacement " << qPrintable(staged) << " stays while it holds it";
    EXPECT_EQ(exitCode, 0) << "the other process put its replacement in place";
    EXPECT_FALSE(QFile::exists(gone)) << "a replacement nobody holds is swept";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("River.ini")});
}

} // namespace stale_replace_files_test
