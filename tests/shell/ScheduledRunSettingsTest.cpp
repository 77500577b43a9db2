#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QStringList>

#include "Registry.h"
#include "UnattendedRun.h"

namespace scheduled_run_settings_test {

using unattended_run_test::UnattendedRunTest;

// A scheduled run set up as a newcomer does from the README: the settings
// file written by hand in a text editor, switches in the forms a person
// writes, the recent list holding the profile's key.
class ScheduledRunSettingsTest : public UnattendedRunTest {
protected:
    QString StorePath() const { return FRoot.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf")); }

    // Replaces the settings file with these lines (after the data folder).
    void WriteSettingsByHand(const QStringList& lines)
    {
        QByteArray text = "[General]\nBaseFolder=" + FBase.toUtf8() + "\n";
        for (const QString& line : lines)
            text += line.toUtf8() + '\n';
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    // Runs the program until a log holds the line (or the bound passes),
    // then ends it: a start that is no unattended run opens a window that
    // waits for somebody.
    QString RunUntilLogged(const QString& line)
    {
        QProcess program;
        StartProgram(program);
        QDeadlineTimer bound(60000);
        while (!AllLogs().contains(line) && !bound.hasExpired() && program.state() != QProcess::NotRunning)
            QThread::msleep(100);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        FOutput = program.readAll();
        return AllLogs();
    }
};

TEST_F(ScheduledRunSettingsTest, SwitchesWrittenByHandStartTheRun)
{
    struct TCase {
        const char* LoadProfile;
        const char* Connect;
        const char* Unload;
    };
    const TCase cases[] = {{"true", "yes", "1"}, {"On", "TRUE", " Yes "}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.LoadProfile);
        FBase = FRoot.filePath(QString::fromLatin1(c.LoadProfile)) + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        const int port = StartSimulator();
        ASSERT_GT(port, 0);
        PrepareRun(port);
        WriteSettingsByHand({QStringLiteral("AutoLoadProfile=%1").arg(QLatin1String(c.LoadProfile)),
                             QStringLiteral("AutoConnect=%1").arg(QLatin1String(c.Connect)),
                             QStringLiteral("AutoUnload=%1").arg(QLatin1String(c.Unload)),
                             QStringLiteral("ShowWebsite=false"), QStringLiteral("RecentProfiles=SIM0001")});

        EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
        EXPECT_TRUE(AllLogs().contains(QStringLiteral("Weir 3: Unload successful (40 samples unloaded)")))
            << qPrintable(AllLogs());
        FSim.kill();
        FSim.waitForFinished();
    }
}

// A switch that reads as none of the forms, or a setting a run lacks, is
// told in the log with what to write; the AutoConnect that is off is told
// too. Nothing is connected.
TEST_F(ScheduledRunSettingsTest, WhatKeepsARunFromConnectingIsLogged)
{
    struct TCase {
        const char* Name;
        QStringList Settings;
        QString Line;
    };
    const TCase cases[] = {
        {"unreadable AutoLoadProfile",
         {QStringLiteral("AutoLoadProfile=ja"), QStringLiteral("AutoConnect=true"), QStringLiteral("RecentProfiles=SIM0001")},
         QStringLiteral("Weir 3: The setting AutoLoadProfile=ja is neither on nor off: it is taken as off. Write "
                        "AutoLoadProfile=true (or 1, yes, on) or AutoLoadProfile=false (or 0, no, off). The profile "
                        "name on the command line is ignored and the program ends without opening its window")},
        {"AutoLoadProfile off",
         {QStringLiteral("AutoLoadProfile=no"), QStringLiteral("AutoConnect=true"), QStringLiteral("RecentProfiles=SIM0001")},
         QStringLiteral("Weir 3: The profile name on the command line is ignored and the program ends without opening its "
                        "window: an unattended run needs AutoLoadProfile on (Preferences, \"Automatically open most recent "
                        "profile\").")},
        {"no recent profile",
         {QStringLiteral("AutoLoadProfile=true"), QStringLiteral("AutoConnect=true")},
         QStringLiteral("Weir 3: The profile name on the command line is ignored and the program ends without opening its "
                        "window: an unattended run needs at least one entry in the recent-profiles list "
                        "(RecentProfiles).")},
        {"unreadable AutoConnect",
         {QStringLiteral("AutoLoadProfile=1"), QStringLiteral("AutoConnect=sometimes"), QStringLiteral("RecentProfiles=SIM0001")},
         QStringLiteral("Weir 3: The setting AutoConnect=sometimes is neither on nor off: it is taken as off.")},
        {"AutoConnect off",
         {QStringLiteral("AutoLoadProfile=1"), QStringLiteral("AutoConnect=0"), QStringLiteral("RecentProfiles=SIM0001")},
         QStringLiteral("Weir 3: AutoConnect is off: the profile was opened and the run ends without connecting.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = FRoot.filePath(QString::fromLatin1(c.Name)) + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        PrepareRun(7);
        WriteSettingsByHand(c.Settings + QStringList{QStringLiteral("ShowWebsite=false")});
        const QString logs = RunUntilLogged(c.Line);
        EXPECT_TRUE(logs.contains(c.Line)) << qPrintable(logs) << FOutput.constData();
    }
}

// The CSV copy's switch written by hand as none of its forms is taken as its
// default (on): the run writes the copy and its log says what it read.
TEST_F(ScheduledRunSettingsTest, AnUnreadableWriteCsvIsTakenAsOnAndLogged)
{
    const int port = StartSimulator();
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString csv = FRoot.filePath(QStringLiteral("csv"));
    QDir().mkpath(csv);
    WriteSettingsByHand({QStringLiteral("AutoLoadProfile=true"), QStringLiteral("AutoConnect=true"),
                         QStringLiteral("AutoUnload=true"), QStringLiteral("WriteCSV=maybe"),
                         QStringLiteral("CSVFolder=") + csv, QStringLiteral("ShowWebsite=false"),
                         QStringLiteral("RecentProfiles=SIM0001")});

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral("Weir 3: The setting WriteCSV=maybe is neither on nor off: it is "
                                                  "taken as on. Write WriteCSV=true (or 1, yes, on) or "
                                                  "WriteCSV=false (or 0, no, off).")))
        << qPrintable(AllLogs());
    EXPECT_EQ(QDir(csv).entryList({QStringLiteral("*.csv")}, QDir::Files).size(), 1);
}

// The ZRXP texts written by hand as no single field of a sample line (a
// text with blanks, one with a tab) are taken as their defaults: the run's
// log names each setting, and every sample line of the exported file holds
// timestamp, value and status.
TEST_F(ScheduledRunSettingsTest, ZrxpTextsWrittenByHandWithBlanksAreTheDefaultsAndLogged)
{
    // The export writes the channels the configuration has in use.
    const int port = StartSimulator(QStringLiteral("SIM0001"),
                                    {QStringLiteral("--k9fx-channel"), QStringLiteral("1:Level:m"),
                                     QStringLiteral("--k9fx-channel"), QStringLiteral("2:Flow:l/s")});
    ASSERT_GT(port, 0);
    PrepareRun(port);
    const QString out = FRoot.filePath(QStringLiteral("zrxp"));
    QDir().mkpath(out);
    WriteSettingsByHand({QStringLiteral("AutoLoadProfile=true"), QStringLiteral("AutoConnect=true"),
                         QStringLiteral("AutoUnload=true"), QStringLiteral("AutoExport=true"),
                         QStringLiteral("ExportType=dword:6"), QStringLiteral("ExportFolder=") + out,
                         QStringLiteral("ExportZRXPNaNVal=not a number"), QStringLiteral("ExportZRXPInclQuality=true"),
                         QStringLiteral("ExportZRXPQuality=\"2\\t00\""), QStringLiteral("ShowWebsite=false"),
                         QStringLiteral("RecentProfiles=SIM0001")});

    EXPECT_EQ(RunProgram(), 0) << FOutput.constData() << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral("The setting ExportZRXPNaNVal=\"not a number\" is not one word "
                                                  "without blanks or control characters: it is taken as -777.")))
        << qPrintable(AllLogs());
    EXPECT_TRUE(AllLogs().contains(QStringLiteral("The setting ExportZRXPQuality=\"2\\u000900\" is not one word "
                                                  "without blanks or control characters: it is taken as 200.")))
        << qPrintable(AllLogs());
    const QStringList files = QDir(out).entryList({QStringLiteral("*.zrxp")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(AllLogs());
    QFile file(QDir(out).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int samples = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        ++samples;
        const QList<QByteArray> fields = text.split(' ');
        ASSERT_EQ(fields.size(), 3) << text.constData();
        EXPECT_EQ(fields[2], "200") << text.constData();
    }
    EXPECT_GT(samples, 0);
}

// A start with a profile name that the settings make no unattended run of
// ends by itself, with exit code 1 and its cause in the log: a scheduled job
// is not left with a window that waits for somebody.
TEST_F(ScheduledRunSettingsTest, AStartWhoseNameOpensNoRunEndsWithItsCause)
{
    struct TCase {
        const char* Name;
        QStringList Settings;
        const char* Cause;
    };
    const TCase cases[] = {
        {"AutoLoadProfile off", {QStringLiteral("AutoLoadProfile=no"), QStringLiteral("RecentProfiles=SIM0001")},
         "an unattended run needs AutoLoadProfile on"},
        {"unreadable AutoLoadProfile", {QStringLiteral("AutoLoadProfile=ja"), QStringLiteral("RecentProfiles=SIM0001")},
         "The setting AutoLoadProfile=ja is neither on nor off"},
        {"no recent profile", {QStringLiteral("AutoLoadProfile=true")},
         "an unattended run needs at least one entry in the recent-profiles list"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = FRoot.filePath(QString::fromLatin1(c.Name)) + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        PrepareRun(7);
        WriteSettingsByHand(c.Settings
                            + QStringList{QStringLiteral("AutoConnect=true"), QStringLiteral("ShowWebsite=false")});
        QProcess program;
        StartProgram(program);
        const bool ended = program.waitForFinished(30000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program waits with its window open";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString logs = AllLogs();
        EXPECT_TRUE(logs.contains(QString::fromLatin1(c.Cause))) << qPrintable(logs);
        EXPECT_TRUE(logs.contains(QStringLiteral("ignored and the program ends without opening its window")))
            << qPrintable(logs);
    }
}

} // namespace scheduled_run_settings_test
