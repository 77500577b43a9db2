#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TestSupport.h"
#include "UnattendedRun.h"

// The unattended run stopped at each of its file steps. What is checked is
// where the profile's files lie and what the list holds, which no regional
// setting shapes: these run in the C locale only, while the other tests of
// the unattended run (UnattendedRunTest.cpp) run again under German and US
// settings. Every step costs two starts of the program.
namespace unattended_run_steps_test {

using unattended_run_test::UnattendedRunTest;

// A profile known by its name is connected for the first time, and the run is
// killed at each of its file steps in turn. The next start finishes or undoes
// whatever was under way: it opens the profile, and once its device has been
// reached the profile lives under the serial number, listed once, with one
// folder.
TEST_F(UnattendedRunTest, FirstConnectionKilledAtAnyFileStepIsRepairedByTheNextStart)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    const QString config = FRoot.filePath(QStringLiteral("config")) + QLatin1Char('/');
    bool finished = false;
    // Bounds the loop should a run never finish; the step count is the run's own.
    for (int step = 1; step <= 500 && !finished; ++step) {
        SCOPED_TRACE(step);
        FBase = FRoot.filePath(QStringLiteral("step%1").arg(step)) + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        PrepareRun(port, QString());
        WriteRunSettings([] { WriteRegBool(QStringLiteral("AutoUnload"), false); });

        FExtraEnvironment = QProcessEnvironment();
        FExtraEnvironment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILLSTEP_LIBRARY));
        FExtraEnvironment.insert(QStringLiteral("KILLSTEP_PREFIXES"), FBase + QLatin1Char(':') + config);
        FExtraEnvironment.insert(QStringLiteral("KILLSTEP_AT"), QString::number(step));
        QProcess killed;
        StartProgram(killed);
        ASSERT_TRUE(killed.waitForFinished(120000)) << "the run neither ended nor was stopped";
        const QByteArray killedOutput = killed.readAll();
        if (killed.exitStatus() == QProcess::NormalExit) {
            // Fewer steps than this: the run went through undisturbed.
            EXPECT_EQ(killed.exitCode(), 0) << killedOutput.constData();
            finished = true;
        }

        FExtraEnvironment = QProcessEnvironment();
        EXPECT_EQ(RunProgram(), 0) << killedOutput.constData() << FOutput.constData() << qPrintable(AllLogs());
        EXPECT_EQ(ProfileFolders(), QStringList{QStringLiteral("SIM0001")}) << killedOutput.constData();
        TProfileCatalogue catalogue(FBase);
        const std::vector<TProfileCatalogue::TEntry> entries = catalogue.Entries();
        ASSERT_EQ(entries.size(), 1u) << killedOutput.constData() << ReadAll(FBase + QStringLiteral("ProfileList.ini")).constData();
        EXPECT_EQ(entries.front().Key, QStringLiteral("SIM0001"));
        EXPECT_EQ(entries.front().Name, QStringLiteral("Weir 3"));
        TLoggerProfile stored(FBase);
        ASSERT_EQ(catalogue.OpenProfileByName(QStringLiteral("Weir 3"), stored), TProfileCatalogue::TOpenResult::Found);
        ASSERT_TRUE(stored.LoadProfile()) << qPrintable(stored.LastError());
        EXPECT_EQ(stored.ProfileKey(), QStringLiteral("SIM0001"));
        EXPECT_EQ(stored.Connection.Port, port);
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(finished);
}

} // namespace unattended_run_steps_test
