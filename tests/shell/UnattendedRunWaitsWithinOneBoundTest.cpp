#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "Globals.h"
#include "HeldElsewhere.h"
#include "Prompter.h"
#include "Registry.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "TUnattendedRun.h"
#include "TestSupport.h"
#include "TfrmMain.h"

// A scheduled run whose profile list another process holds: the run, from
// the window's start (the working folders cleaned, the list read) to its
// end, waits within one bound, and its log says so as the wait begins, at
// its start. Driven as the program drives it: the window created and
// shown, then the run on the window's session.
namespace unattended_run_waits_within_one_bound_test {

namespace {

struct TWaitScope {
    explicit TWaitScope(std::chrono::milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

class UnattendedRunWaitsWithinOneBoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegInt(QStringLiteral("NewInstall"), 0);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    // The lines of the run's logs, the program's own first.
    [[nodiscard]] QStringList LogLines() const
    {
        QStringList lines;
        for (const QString& path : {FBase + QStringLiteral("Logs/CommandLine.log"), FBase + QStringLiteral("SIM0001.log")})
            lines << QString::fromLatin1(ReadAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    TScriptedPrompter FPrompter;
};

} // namespace

// The list is held throughout. With a working folder left by an earlier
// run, the window's start waits for the list (to drop the folder's entry)
// and the run's own read of the list comes after: the one wait is logged
// as it begins, as the first line, and the run's later turn on the list is
// refused at once, as the bound is spent, instead of waiting again. Without
// a working folder the run's own read is the first wait, logged first.
TEST_F(UnattendedRunWaitsWithinOneBoundTest, TheWaitIsLoggedFirstAndTheRunWaitsOnce)
{
    const TWaitScope bound(std::chrono::milliseconds(1500));
    for (const bool workingFolder : {true, false}) {
        SCOPED_TRACE(workingFolder ? "a working folder to clean at the start" : "nothing to clean at the start");
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TLoggerProfile stored(FBase);
        stored.Name = QStringLiteral("Weir 3");
        stored.SerialNo = QStringLiteral("SIM0001");
        stored.Connection.Retries = 1;
        stored.Connection.RetryTime = 1;
        QDir().mkpath(FBase + QStringLiteral("SIM0001"));
        ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
        if (workingFolder)
            QDir().mkpath(FBase + QStringLiteral("temp4711/Data"));
        const QString base = FBase;
        THeldElsewhere holder([base] {
            static std::unique_ptr<TProfileListLock> lock;
            lock = std::make_unique<TProfileListLock>(base);
            return lock->Held();
        });
        ASSERT_TRUE(holder.Taken);

        TMainServices services;
        services.Prompter = &FPrompter;
        services.RuntimeFolder = FDir.path() + QStringLiteral("/run");
        services.Arguments = {QStringLiteral("vantelo3"), QStringLiteral("Weir 3")};
        int code = -1;
        {
            TfrmMain window(std::move(services));
            ASSERT_TRUE(window.FormCreate());
            window.show();
            window.FormShow();
            ASSERT_TRUE(window.UnattendedProfile());
            TUnattendedRun run(window.Session(), *window.UnattendedProfile());
            window.ShowUnattendedRun(&run);
            code = run.Open() ? run.Run() : run.ExitCode();
        }
        holder.Release();
        const QStringList lines = LogLines();
        const QString log = lines.join(QLatin1Char('\n'));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.front().contains(QStringLiteral("Waiting for another save into")))
            << "the wait is told as it begins, first:\n" << qPrintable(log);
        EXPECT_EQ(log.count(QStringLiteral("Waiting for another save into")), 1) << qPrintable(log);
        if (workingFolder)
            EXPECT_TRUE(log.contains(QStringLiteral("waited its 1.5 seconds for the folder already")))
                << "the run's own turn on the list comes after its bound:\n" << qPrintable(log);
        EXPECT_TRUE(FPrompter.Calls().empty()) << "no dialog in the unattended run";
        EXPECT_GE(code, 0);
    }
}

} // namespace unattended_run_waits_within_one_bound_test
