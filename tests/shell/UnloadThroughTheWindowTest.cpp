// ctest-label: regional
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ExportFolderReading.h"
#include "NoPermissionOverride.h"
#include "Globals.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TSampleStore.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrExportData.h"
#include "TfrmMain.h"
#include "../config/models/K9FXTestImage.h"

namespace unload_through_the_window_test {

namespace {

class UnloadThroughTheWindowTest : public ShellWindowTest {};
} // namespace

// Unloads through the window with the export view on show and Export All
// ticked, the automatic export on, across the clock changes of Berlin and
// Lord Howe with both ways of showing a logger's UTC times in PC time (the
// zones play no part in the third): the logger logs on between unloads, a
// second channel starts logging later, files the store never wrote lie in
// its Data folder, and a damaged month file fails one export until the user
// moves it away. Every sample the logger served is in exactly one automatic
// export file, and each Export All the user presses after an unload holds
// every stored sample of every series once.
TEST_F(UnloadThroughTheWindowTest, EverySampleInOneAutomaticFileAndExportAllFollowsTheStore)
{
    struct TCase {
        const char* Zone;
        int TimeOption;
        QDateTime Change; // the zone's clock change the samples cross (UTC)
    };
    const TCase cases[] = {
        {"Europe/Berlin", 1, QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)},
        {"Europe/Berlin", 2, QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)},
        {"Australia/Lord_Howe", 1, QDateTime(QDate(2026, 4, 4), QTime(15, 0), Qt::UTC)},
        {"Australia/Lord_Howe", 2, QDateTime(QDate(2026, 10, 3), QTime(15, 30), Qt::UTC)},
        {"Europe/Berlin", 0, QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)},
    };
    constexpr int kBatches = 4;
    constexpr int kSetsPerBatch = 6;
    const qint64 kDeviceEpoch = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const QString root = FBase;
    int unloads = 0;
    int exportAlls = 0;
    int served = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + ", TimeOption " + std::to_string(c.TimeOption));
        FWindow.reset();
        FBase = root + QStringLiteral("%1-%2/").arg(QString::fromLatin1(c.Zone).replace(QLatin1Char('/'), QLatin1Char('-')))
                           .arg(c.TimeOption)
                + QString::number(c.Change.date().month()) + QLatin1Char('/');
        QDir().mkpath(FBase);
        Globals() = TGlobalSettings{};
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
        Globals().AutoExport = true;
        Globals().TimeOption = c.TimeOption;
        TSimRig rig(FClock, 13, 1);
        const QByteArray image = K9FXTest::FixtureImage();
        rig.Device.LoadRegisterImage(3000, image.left(7400));
        rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
        rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
        // The logger logs a set every ten minutes from two hours before the
        // change: channel 1 alone in the first batch, then channels 1 and 2.
        std::vector<double> logged;
        const qint64 start = c.Change.toSecsSinceEpoch() - 2 * 3600 - kDeviceEpoch;
        const auto logBatch = [&](int batch) {
            for (int set = 0; set < kSetsPerBatch; ++set) {
                const quint32 seconds = quint32(start + (batch * kSetsPerBatch + set) * 600);
                for (const qint16 id : batch == 0 ? std::vector<qint16>{1} : std::vector<qint16>{1, 2}) {
                    TLoggedRecord record;
                    record.DataId = id;
                    record.Seconds = seconds;
                    record.Value = static_cast<float>(100 + int(logged.size()));
                    logged.push_back(record.Value);
                    rig.Device.Records.push_back(record);
                }
            }
        };
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const QString exports = FBase + QStringLiteral("Exports/");
        QDir().mkpath(exports);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
        FPrompter.Clear();
        TMainServices services = Services();
        services.Zone = QTimeZone(c.Zone);
        ASSERT_TRUE(services.Zone.isValid());
        FWindow = std::make_unique<TfrmMain>(services);
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        // The export view on show, Export All ticked while nothing is stored.
        ASSERT_TRUE(FWindow->ShowContent(3));
        auto* view = qobject_cast<TfrExportData*>(FWindow->ContentFrame);
        ASSERT_NE(view, nullptr);
        auto* all = view->findChild<QCheckBox*>(QStringLiteral("CheckBox_ExportAll"));
        auto* fileType = view->findChild<QComboBox*>(QStringLiteral("cbxFileType"));
        auto* exportButton = view->findChild<QPushButton*>(QStringLiteral("btnExport"));
        ASSERT_TRUE(all && fileType && exportButton);
        all->click();
        ASSERT_TRUE(all->isChecked());

        QString data;
        for (int batch = 0; batch < kBatches; ++batch) {
            SCOPED_TRACE("unload " + std::to_string(batch + 1));
            logBatch(batch);
            const bool damaged = batch == 2;
            if (batch == 1) {
                // Files the store never wrote, in its folder.
                data = FBase + QStringLiteral("SIM0001/Data/");
                for (const char* stray : {".directory", "desktop.ini", "Thumbs.db"})
                    ASSERT_TRUE(WriteAll(data + QString::fromLatin1(stray), QByteArray("[stray]\r\n")));
            }
            const QString damagedFile = data + QStringLiteral("%1_9.dat").arg(
                                                   c.Change.date().year() * 100 + c.Change.date().month());
            if (damaged)
                ASSERT_TRUE(WriteAll(damagedFile, DisorderedMonthFile({310, 370, 430, 460, 400})));
            if (batch == 3)
                ASSERT_TRUE(QFile::remove(damagedFile)); // the user moves it away
            FPrompter.Clear();
            ASSERT_TRUE(FWindow->ExecuteAction(131));
            ++unloads;
            const QString messages = FPrompter.Messages().join(QLatin1Char('\n'));
            ASSERT_EQ(FWindow->ContentFrame, view) << "the export view stays on show";
            // Every served sample once across the automatic export's files;
            // while the damaged file lies there, those of its unload wait.
            std::vector<double> expected = logged;
            if (damaged)
                expected.resize(size_t(kSetsPerBatch + 2 * kSetsPerBatch));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(ReadExports(exports), expected) << qPrintable(messages);
            if (damaged) {
                EXPECT_TRUE(messages.contains(QStringLiteral("_9.dat"))) << qPrintable(messages);
                EXPECT_FALSE(messages.contains(QStringLiteral("Sample Export Complete"))) << qPrintable(messages);
                continue;
            }

            // Export All, pressed by the user: every stored sample.
            const QString allFolder = FBase + QStringLiteral("ExportAll%1/").arg(batch + 1);
            QDir().mkpath(allFolder);
            fileType->setCurrentIndex(2); // "Comma Separated Values (*.csv)"
            FPrompter.Clear();
            FPrompter.QueueText(allFolder + QStringLiteral("all.csv"));
            exportButton->click();
            const QString allMessages = FPrompter.Messages().join(QLatin1Char('\n'));
            EXPECT_TRUE(allMessages.contains(QStringLiteral("Sample Export Complete"))) << qPrintable(allMessages);
            std::vector<double> stored = logged;
            std::sort(stored.begin(), stored.end());
            EXPECT_EQ(ReadExports(allFolder), stored) << qPrintable(allMessages);
            ++exportAlls;
        }
        served += int(logged.size());
        FWindow.reset();
    }
    std::printf("[ property ] %zu zone and time-option cases, %d unloads through the window, %d samples served, each "
                "in one automatic export file; %d presses of Export All, each writing every stored sample\n",
                std::size(cases), unloads, served, exportAlls);
}

// An unload without the automatic export whose new pointers the profile
// file cannot take (the profile's folder read-only, its Data folder
// writable), pressed in the window: the user is told once, with the file's
// reason, and not again as a logger that kept quiet or a lost connection;
// the link stays up and the profile keeps the pointers it had.
TEST_F(UnloadThroughTheWindowTest, PointersTheProfileFileCannotTakeAreToldOnce)
{
    constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01
    Globals().AutoExport = false;
    TSimRig rig(FClock, 13, 1);
    const QByteArray image = K9FXTest::FixtureImage();
    rig.Device.LoadRegisterImage(3000, image.left(7400));
    rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
    rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
    for (int i = 0; i < 20; ++i) {
        TLoggedRecord record;
        record.DataId = 1;
        record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
        record.Value = static_cast<float>(100 + i);
        rig.Device.Records.push_back(record);
    }
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    FWindow = std::make_unique<TfrmMain>(Services());
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(FWindow->LoggerProfile);
    const int sod = FWindow->LoggerProfile->SOD;
    const int eod = FWindow->LoggerProfile->EOD;
    const QString folder = QFileInfo(FWindow->LoggerProfile->ProfileFilePath()).path();
    ASSERT_TRUE(QDir().mkpath(TSampleStore(*FWindow->LoggerProfile).DataFolder()));
    const QFileDevice::Permissions was = QFile(folder).permissions();
    ASSERT_TRUE(QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    FPrompter.Clear();
    {
        const TNoPermissionOverride asAnyUser;
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        if (!asAnyUser.Active() || probe.open(QIODevice::WriteOnly)) {
            probe.close();
            (void)probe.remove();
            ASSERT_TRUE(QFile(folder).setPermissions(was));
            GTEST_SKIP() << "the folder stays writable";
        }
        (void)FWindow->ExecuteAction(131);
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            FClock.Advance(100);
        }
    }
    ASSERT_TRUE(QFile(folder).setPermissions(was));
    const QString messages = FPrompter.Messages().join(QLatin1Char('|'));
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(messages);
    EXPECT_TRUE(messages.contains(QLatin1String("unload pointers"))) << qPrintable(messages);
    EXPECT_FALSE(messages.contains(QLatin1String("successful"))) << qPrintable(messages);
    EXPECT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    EXPECT_EQ(FWindow->LoggerProfile->SOD, sod);
    EXPECT_EQ(FWindow->LoggerProfile->EOD, eod);
}

} // namespace unload_through_the_window_test
