// ctest-label: regional
// A file the disk cuts short (disk full, a file size limit) while a writer
// replaces it: every writer a user reaches refuses it, keeps the old file as
// it was, leaves no partial file beside it, and reports the failure. The
// same write with room again succeeds, so the refusal is the short write's.
#include "ConfigFileAccess.h"
#include "CsvExport.h"
#include "ExportDataset.h"
#include "ExportText.h"
#include "K8ConfigFiles.h"
#include "K8Image.h"
#include "ReportOutput.h"
#include "ShellUnzip.h"
#include "SmallFilesOnly.h"
#include "SoundFile.h"
#include "TIniFile.h"
#include "TLookupTableGrid.h"
#include "TStoreFile.h"
#include "TfrDiagnostics.h"
#include "TUpdateSource.h"
#include "TestSupport.h"
#include "TestZip.h"
#include "WorkbookExport.h"
#include "WavFixture.h"

#include "Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace short_write_test {

namespace {

// Bytes well past the limit, and past nothing Qt buffers on its own.
QByteArray BytesOfShortWrite(char fill)
{
    return QByteArray(4096, fill);
}

void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList FolderListing(const QDir& dir)
{
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Saves the diagnostics grid on show as the user does: right click, then
// "Save Grid" in the menu that opens.
void SaveDiagnosticsGrid(TfrDiagnostics& frame)
{
    auto* view = frame.findChild<QTableView*>(QStringLiteral("strgDiagnosticsView"));
    ASSERT_NE(view, nullptr);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menu->setActiveAction(menu->findChild<QAction*>(QStringLiteral("popSave")));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit view->customContextMenuRequested(QPoint(5, 5));
}

// A few hours of one sensor, as the export frame hands them to a writer.
TExportDataset SmallDataset()
{
    TExportDataset data;
    data.Columns.push_back({QStringLiteral("Level_01"), 1, false, 2});
    for (int i = 0; i < 50; ++i)
        data.Rows.push_back({qint64(1'700'000'000) + i * 600, {1.25 * i}});
    return data;
}

struct TWriterCase {
    const char* Name;
    // Inputs the writer reads, made before any limit is set.
    std::function<void(const QDir&)> Prepare;
    // The user's action; gives the failure the user is told of, empty when
    // the writer reports success.
    std::function<QString(const QDir&)> Write;
    // The file the action replaces, relative to the folder.
    const char* Target;
    // The writer stamps the file with the time of writing (a workbook's
    // properties), so two good writes in different seconds differ.
    bool Stamped = false;
};

TEST(ShortWrite, EveryWriterKeepsTheOldFileAndReportsTheFailure)
{
    const TTempSettings settings;
    TScriptedPrompter prompter;
    TLookupTableGrid grid{{"sgdLookupTable1", "sgdLookupTable1TableView", "", QStringLiteral(" (1)")},
                          {QStringLiteral("TamrixK9FX"), 249},
                          [&prompter]() -> TPrompter& { return prompter; }};
    TLookupRows rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({QString::number(i), QString::number(i * 10)});
    grid.SetRows(rows);

    TfrDiagnostics diagnostics(nullptr);
    diagnostics.Initialise();
    diagnostics.WindowPrompter = &prompter;
    {
        auto* view = diagnostics.findChild<QTableView*>(QStringLiteral("strgDiagnosticsView"));
        ASSERT_NE(view, nullptr);
        auto* model = qobject_cast<QStandardItemModel*>(view->model());
        ASSERT_NE(model, nullptr);
        for (int i = 0; i < 10; ++i)
            model->appendRow({new QStandardItem(QStringLiteral("12:00:%1").arg(i, 2, 10, QLatin1Char('0'))),
                              new QStandardItem(QStringLiteral("Debug 1")),
                              new QStandardItem(QStringLiteral("SDI-12 retry %1").arg(i))});
    }

    const TWriterCase cases[] = {
        {"settings ini", nullptr,
         [](const QDir& dir) {
             TIniFile ini(dir.filePath(QStringLiteral("Vantelo3.ini")));
             ini.WriteString(QStringLiteral("Main"), QStringLiteral("Folder"), QString(400, QLatin1Char('f')));
             return ini.LastError();
         },
         "Vantelo3.ini"},
        {"store write-back", nullptr,
         [](const QDir& dir) {
             return TStoreFile::WriteBytes(dir.filePath(QStringLiteral("samples.dat")), BytesOfShortWrite('s'), {})
                 .Message;
         },
         "samples.dat"},
        {"export", nullptr,
         [](const QDir& dir) {
             return WriteExportFile(dir.filePath(QStringLiteral("export.txt")), BytesOfShortWrite('e')).Message;
         },
         "export.txt"},
        {"CSV export", nullptr,
         [](const QDir& dir) {
             return ExportCSVFile(SmallDataset(), dir.filePath(QStringLiteral("export.csv")), QLocale::c()).Message;
         },
         "export.csv"},
        {"workbook export", nullptr,
         [](const QDir& dir) {
             return ExportWorkbookFile(SmallDataset(), dir.filePath(QStringLiteral("export.xlsx"))).Message;
         },
         "export.xlsx", true},
        {"report save", nullptr,
         [](const QDir& dir) {
             const TReportWriteResult result =
                 WriteReportFile(dir.filePath(QStringLiteral("report.txt")), [](QIODevice& out) {
                     const QByteArray bytes = BytesOfShortWrite('r');
                     return out.write(bytes) == bytes.size();
                 });
             return result.Code == TReportWriteCode::Done ? QString() : QStringLiteral("report: ") + result.Detail;
         },
         "report.txt"},
        {"configuration file", nullptr,
         [&](const QDir& dir) {
             const TConfigFileResult result = SaveConfigFile(prompter, BytesOfShortWrite('c'),
                                                             dir.filePath(QStringLiteral("Weir.tamrixk8cfg")), QString());
             return result == TConfigFileResult::Done ? QString() : QStringLiteral("configuration file not saved");
         },
         "Weir.tamrixk8cfg"},
        {"K8 image file", nullptr,
         [](const QDir& dir) {
             return SaveRawImageFile(dir.filePath(QStringLiteral("Weir.img")), QByteArray(kK8ImageSize, 'i')).Message;
         },
         "Weir.img"},
        {"lookup table", nullptr,
         [&](const QDir& dir) {
             prompter.Clear();
             prompter.QueueText(dir.filePath(QStringLiteral("curve.csv")));
             grid.SaveToFile();
             return prompter.Messages().join(QLatin1Char('|'));
         },
         "curve.csv"},
        {"diagnostics grid", nullptr,
         [&](const QDir& dir) {
             prompter.Clear();
             prompter.QueueText(dir.filePath(QStringLiteral("monitor.csv")));
             SaveDiagnosticsGrid(diagnostics);
             return prompter.Messages().join(QLatin1Char('|'));
         },
         "monitor.csv"},
        {"sound file",
         [](const QDir& dir) {
             TWav wav;
             PutFile(dir.filePath(QStringLiteral("tone.wav")), MakeWav(wav));
         },
         [](const QDir& dir) {
             const TSoundFileResult result = WaveToSoundFile(dir.filePath(QStringLiteral("tone.wav")), 0);
             return result.Written ? QString() : QStringLiteral("sound: ") + result.Error;
         },
         "tone.lsf"},
        {"unzip",
         [](const QDir& dir) {
             ASSERT_TRUE(dir.mkpath(QStringLiteral("unpacked")));
             ASSERT_TRUE(WriteTestZip(dir.filePath(QStringLiteral("package.zip")),
                                      {{"firmware.bin", BytesOfShortWrite('z')}}));
         },
         [](const QDir& dir) {
             const TUnzipResult result =
                 ShellUnzip(dir.filePath(QStringLiteral("package.zip")), dir.filePath(QStringLiteral("unpacked")));
             return result == TUnzipResult::Done ? QString() : UnzipResultText(result);
         },
         "unpacked/firmware.bin"},
        {"update download",
         [](const QDir& dir) {
             ASSERT_TRUE(dir.mkpath(QStringLiteral("installer")));
             PutFile(dir.filePath(QStringLiteral("installer/update.bin")), BytesOfShortWrite('u'));
         },
         [](const QDir& dir) {
             TFolderSource source(dir.filePath(QStringLiteral("installer")));
             const TFetchResult result =
                 source.Fetch(QStringLiteral("update.bin"), dir.filePath(QStringLiteral("update.bin")), 1 << 20, {});
             return result.Ok() ? QString() : QStringLiteral("fetch: ") + result.Message;
         },
         "update.bin"},
    };
    for (const TWriterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QDir dir(work.path());
        if (c.Prepare)
            c.Prepare(dir);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString target = dir.filePath(QLatin1String(c.Target));
        const QDir targetFolder = QFileInfo(target).dir();

        // With room, the writer puts its file in place.
        ASSERT_EQ(c.Write(dir).toStdString(), "");
        const QByteArray before = ReadAll(target);
        ASSERT_GT(before.size(), qsizetype(TSmallFilesOnly::kBytes));
        const QStringList listing = FolderListing(targetFolder);

        // Cut short, it refuses and says so; the old file stays whole.
        QString failure;
        {
            const TSmallFilesOnly small;
            ASSERT_TRUE(small.Set());
            failure = c.Write(dir);
        }
        EXPECT_FALSE(failure.isEmpty());
        const QByteArray kept = ReadAll(target);
        EXPECT_EQ(kept.size(), before.size());
        EXPECT_TRUE(kept == before);
        EXPECT_EQ(FolderListing(targetFolder), listing);

        // With room again the same write succeeds.
        EXPECT_EQ(c.Write(dir).toStdString(), "");
        if (c.Stamped)
            EXPECT_GT(ReadAll(target).size(), qsizetype(TSmallFilesOnly::kBytes));
        else
            EXPECT_TRUE(ReadAll(target) == before);
    }
}

} // namespace

} // namespace short_write_test
