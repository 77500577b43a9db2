// ctest-label: regional
#include "TfrExportData.h"

#include "Clock.h"
#include "FileFilters.h"
#include "Globals.h"
#include "GridRowClick.h"
#include "ExportFixture.h"
#include "Prompter.h"
#include "Registry.h"
#include "TLoggerCommunication.h"
#include "TPmInterfaceVantelo.h"
#include "TestSupport.h"
#include "UnshowablePictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace tfr_export_data_test {

namespace {

QByteArray Jpeg(Qt::GlobalColor colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

// A Tamrix K9 X: channel 1 "Stage" in m, channel 2 "Flow" without a unit, a
// camera; now is 15 Mar 2024 12:00 and the PC runs on UTC.
class TfrExportDataTest : public TExportStoreFixture {
protected:
    void SetUp() override
    {
        TExportStoreFixture::SetUp();
        FProfile.SetLoggerType(10);
        QByteArray& image = *FProfile.ModelImage();
        // Channel records start at 2000, 400 bytes each: in-use word at +0,
        // name at +2, unit at +66.
        image[2000] = 1;
        image.replace(2002, 5, "Stage");
        image.replace(2066, 1, "m");
        image[2400] = 1;
        image.replace(2402, 4, "Flow");
        WriteRegString(QStringLiteral("ExportPath"), QString());
    }
    std::unique_ptr<TfrExportData> MakeView()
    {
        auto view = std::make_unique<TfrExportData>(nullptr);
        view->LoggerProfile = &FProfile;
        view->Prompter = &FPrompter;
        view->Clock = &FClock;
        view->TimeOption = 0;
        view->Zone = QTimeZone(QByteArrayLiteral("UTC"));
        view->resize(900, 500);
        view->Initialise();
        return view;
    }
    template <typename T>
    static T* Child(const TfrExportData& view, const char* name)
    {
        T* child = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void SetEditTime(const TfrExportData& view, const char* name, qint64 time)
    {
        Child<QDateTimeEdit>(view, name)->setDateTime(StoreTime::ToDateTime(time));
    }
    // Stage every 15 minutes from 10:00 to 10:30 on 14 March; Flow at 10:15
    // and 10:45; one picture at 11:00.
    void SeedStore()
    {
        Put(1, {{At(2024, 3, 14, 10), 1.5}, {At(2024, 3, 14, 10, 15), 2.5}, {At(2024, 3, 14, 10, 30), 3.5}});
        Put(2, {{At(2024, 3, 14, 10, 15), 7}, {At(2024, 3, 14, 10, 45), 8}});
        const TSampleStore store(FProfile);
        ASSERT_TRUE(
            TStoreFile::WriteImages(store.MonthFilePath(202403, 127), {{At(2024, 3, 14, 11), Jpeg(Qt::red)}}, 0).Ok());
    }

    TScriptedPrompter FPrompter;
    TManualClock FClock{QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC)};
};

TEST_F(TfrExportDataTest, ListsTheCatalogueTickedWithAWeekUpToNow)
{
    const auto view = MakeView();
    auto* list = Child<QListWidget>(*view, "clbSensors");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    }
    EXPECT_EQ(texts, (QStringList{"Logger Restarts", "Stage (m)", "Flow"}));
    const std::vector<TExportSeries> series = view->CheckList();
    ASSERT_EQ(series.size(), 3u);
    EXPECT_TRUE(series[1].UnitFlag);
    EXPECT_FALSE(series[2].UnitFlag);
    EXPECT_EQ(Child<QDateTimeEdit>(*view, "dtpEnd")->dateTime(), QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(Child<QDateTimeEdit>(*view, "dtpStart")->dateTime(), QDateTime(QDate(2024, 3, 8), QTime(12, 0), Qt::UTC));
    EXPECT_FALSE(view->SelectionChanged());
    view->btnClearAllClick();
    EXPECT_TRUE(view->SelectionChanged());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;
}

TEST_F(TfrExportDataTest, PreviewShowsTheMergedRowsAndThePicture)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    SeedStore();
    const auto view = MakeView();
    view->btnPreviewClick();
    const QAbstractItemModel* grid = Child<QTableView>(*view, "dbgData")->model();
    ASSERT_EQ(grid->rowCount(), 4); // 10:00, 10:15, 10:30, 10:45
    ASSERT_EQ(grid->columnCount(), 4);
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c)
        captions << grid->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Date/Time", "Logger Restarts", "Stage (m)", "Flow"}));
    const auto cell = [&](int r, int c) { return grid->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, 2), "1.5");
    EXPECT_EQ(cell(0, 3), ""); // Flow has no sample at 10:00
    EXPECT_EQ(cell(1, 3), "7");
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(cell(3, 3), "8");

    auto* pages = Child<QTabWidget>(*view, "pgcData");
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Child<QWidget>(*view, "tbsImages"))));
    EXPECT_FALSE(Child<QLabel>(*view, "imgCamImage")->pixmap().isNull());

    view->btnPreviewClick(); // again: one set of columns, not two
    EXPECT_EQ(Child<QTableView>(*view, "dbgData")->model()->columnCount(), 4);
}

// The colour in the middle of the picture on show.
QColor Middle(const QLabel& picture)
{
    const QImage image = picture.pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Clicking from row to row on the Image tab, the picture area shows the
// picture of the row clicked, or, for a row whose picture cannot be shown,
// no picture and the reason in plain words: never the picture of the row
// clicked before under the time of this one.
TEST_F(TfrExportDataTest, EachImageRowShowsItsOwnPictureOrSaysWhyNot)
{
    QByteArray png;
    {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    for (const TUnshowablePicture& c : UnshowablePictures(png)) {
        SCOPED_TRACE(c.Name);
        const TSampleStore store(FProfile);
        ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
        ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(202403, 127),
                                            {{At(2024, 3, 14, 11), Jpeg(Qt::red)},
                                             {At(2024, 3, 14, 11, 5), c.Bytes},
                                             {At(2024, 3, 14, 11, 10), Jpeg(Qt::blue)}},
                                            0)
                        .Ok());
        const auto view = MakeView();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::mouseClick(Child<QPushButton>(*view, "btnPreview"), Qt::LeftButton);
        auto* pages = Child<QTabWidget>(*view, "pgcData");
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(pages->indexOf(Child<QWidget>(*view, "tbsImages"))).center());
        auto* grid = Child<QTableView>(*view, "dbgImages");
        auto* picture = Child<QLabel>(*view, "imgCamImage");
        ASSERT_EQ(grid->model()->rowCount(), 3);
        const auto click = [grid](int row) { ClickRow(*grid, row); };
        const auto showsPicture = [&](Qt::GlobalColor colour) {
            ASSERT_FALSE(picture->pixmap().isNull());
            const QColor middle = Middle(*picture);
            const QColor wanted(colour);
            EXPECT_LT(std::abs(middle.red() - wanted.red()) + std::abs(middle.blue() - wanted.blue()), 40)
                << middle.name().toStdString();
            EXPECT_EQ(picture->text(), "");
        };
        const auto saysWhy = [&] {
            EXPECT_TRUE(picture->pixmap().isNull());
            EXPECT_EQ(picture->text(), c.Said);
        };
        click(0);
        showsPicture(Qt::red);
        click(1);
        saysWhy();
        click(2);
        showsPicture(Qt::blue);
        click(1);
        saysWhy();
        click(0);
        showsPicture(Qt::red);
        QTest::keyClick(grid, Qt::Key_Down);
        saysWhy();
    }
}

TEST_F(TfrExportDataTest, ExportWritesTheChosenFormatAndThePictures)
{
    SeedStore();
    QTemporaryDir out;
    struct TCase {
        const char* Label;
        int TypeIndex; // position in the file type box
        const char* Typed; // the name typed in the save dialog
        const char* Written;
        QByteArray Start; // the first bytes of the file
    } const cases[] = {
        {"CSV", 2, "plain", "plain.csv", "Date/Time,Logger Restarts,Stage (m),Flow\r\n"},
        {"semicolon keeps a typed extension", 7, "semi.txt", "semi.txt", ""},
        {"workbook", 0, "book", "book.xlsx", "PK"},
        {"Dravelin XML", 1, "dravelin", "dravelin.xml", "<?xml"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString pictures = out.filePath(QString("pictures-") + c.Label);
        ASSERT_TRUE(QDir().mkpath(pictures));
        const auto view = MakeView();
        SetEditTime(*view, "dtpStart", At(2024, 3, 14));
        auto* types = Child<QComboBox>(*view, "cbxFileType");
        types->setCurrentIndex(c.TypeIndex);
        FPrompter.Clear();
        FPrompter.QueueText(out.filePath(c.Typed));
        FPrompter.QueueText(pictures);
        view->btnExportClick();
        const QString written = out.filePath(c.Written);
        ASSERT_TRUE(QFileInfo::exists(written)) << written.toStdString();
        EXPECT_TRUE(ReadAll(written).startsWith(c.Start));
        // The message names the file written.
        EXPECT_EQ(FPrompter.Messages(),
                  (QStringList{"Sample Export Complete: " + written, "Image Export Complete"}));
        EXPECT_EQ(QDir(pictures).entryList(QDir::Files), QStringList{"2024-03-14 11-00-00 4711.jpg"});
        EXPECT_EQ(ReadRegString(QStringLiteral("ExportPath"), QString()), out.path());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the hourglass is gone
    }
}

namespace {

// The save dialog as the window shows it: the name typed, with the chosen
// type's extension put after a name that ends in none of the filter's
// types; everything else as the scripted prompter answers.
class TSaveDialogPrompter final : public TPrompter {
public:
    TSaveDialogPrompter(TScriptedPrompter& inner, QString typed) : FInner(inner), FTyped(std::move(typed)) {}
    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override
    {
        return FInner.ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override
    {
        return FInner.InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FInner.OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        (void)FInner.SaveFileName(caption, directory, filter);
        const QStringList entries = DialogFilterEntries(filter);
        // directory is the proposed file: the name is typed in its folder.
        return FileNameForFilter(QDir(QFileInfo(directory).absolutePath()).filePath(FTyped), filter, entries.value(0));
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        return FInner.ExistingDirectory(caption, directory);
    }

private:
    TScriptedPrompter& FInner;
    QString FTyped;
};

} // namespace

// A name typed in the save dialog with another export type's extension is
// the name the workbook gets, with its own extension ("data.csv" gives
// "data.xlsx", not "data.csv.xlsx"); a name without one gets it added.
TEST_F(TfrExportDataTest, AWorkbookTypedWithAnotherExtensionIsNamedAsAsked)
{
    SeedStore();
    struct TCase {
        const char* Typed;
        const char* Written;
    } const cases[] = {{"data.csv", "data.xlsx"}, {"data", "data.xlsx"}, {"data.xlsx", "data.xlsx"},
                       {"data.TXT", "data.xlsx"}, {"data.v2", "data.v2.xlsx"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        QTemporaryDir out;
        WriteRegString(QStringLiteral("ExportPath"), out.path());
        TSaveDialogPrompter dialog(FPrompter, QString::fromLatin1(c.Typed));
        const auto view = MakeView();
        view->Prompter = &dialog;
        SetEditTime(*view, "dtpStart", At(2024, 3, 14));
        Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(0); // Excel Workbook
        FPrompter.Clear();
        FPrompter.QueueText(QString()); // no folder for the pictures
        view->btnExportClick();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.Written)});
        EXPECT_TRUE(ReadAll(out.filePath(c.Written)).startsWith("PK"));
        EXPECT_EQ(FPrompter.Messages().value(0), "Sample Export Complete: " + out.filePath(c.Written));
    }
}

TEST_F(TfrExportDataTest, ExportAfterAChangeOfPeriodWritesTheNewPeriod)
{
    SeedStore();
    QTemporaryDir out;
    const auto view = MakeView();
    SetEditTime(*view, "dtpStart", At(2024, 3, 14));
    view->btnPreviewClick();
    ASSERT_EQ(view->Dataset()->Rows.size(), 4u);
    SetEditTime(*view, "dtpStart", At(2024, 3, 14, 10, 30));
    Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2);
    FPrompter.QueueText(out.filePath("late.csv"));
    view->btnExportClick();
    const QList<QByteArray> lines = ReadAll(out.filePath("late.csv")).split('\n');
    EXPECT_EQ(lines.size(), 4); // heading, 10:30, 10:45 and the empty rest after the last line end
}

TEST_F(TfrExportDataTest, ExportAcrossTheAutumnClockChangeWritesEveryStoredSample)
{
    // A K9 FX keeps UTC; the PC runs on Berlin time, where 00:00-00:59 and
    // 01:00-01:59 UTC on 25 October 2026 both read 02:00-02:59.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    FProfile.SetLoggerType(13);
    QByteArray& image = *FProfile.ModelImage();
    image[2600] = 1; // channel 1 in use, named at +8
    image.replace(2608, 5, "Level");
    std::vector<TSampleRecord> level;
    for (int i = 0; i < 10; ++i) // 23:30 to 01:45 UTC
        level.push_back({At(2026, 10, 24, 23, 30) + qint64(i) * 15 * 60 * 1000, double(i)});
    Put(1, level);
    QTemporaryDir out;
    const auto view = MakeView();
    view->TimeOption = 2;
    view->Zone = berlin;
    SetEditTime(*view, "dtpStart", At(2026, 10, 25, 1));
    SetEditTime(*view, "dtpEnd", At(2026, 10, 25, 4));
    Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2); // CSV
    FPrompter.QueueText(out.filePath("autumn.csv"));
    Child<QPushButton>(*view, "btnExport")->click();
    const QStringList lines =
        QString::fromLatin1(ReadAll(out.filePath("autumn.csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << lines.join('|').toStdString(); // the heading and every sample
    EXPECT_EQ(lines.first(), "Date/Time,Logger Restarts,Level,Voice Call");
    QStringList values;
    int repeated = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        values << lines[i].section(QLatin1Char(','), 2, 2);
        repeated += lines[i].contains(QStringLiteral("2:15:00")) ? 1 : 0;
    }
    EXPECT_EQ(values, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(repeated, 2); // 00:15 and 01:15 UTC, in the order of the instants
}

TEST_F(TfrExportDataTest, CancelledSaveWritesNothingAndPicturesStillGo)
{
    SeedStore();
    QTemporaryDir out;
    const auto view = MakeView();
    SetEditTime(*view, "dtpStart", At(2024, 3, 14));
    FPrompter.QueueText(QString()); // save dialog cancelled
    FPrompter.QueueText(out.path());
    view->btnExportClick();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"2024-03-14 11-00-00 4711.jpg"});
    EXPECT_EQ(FPrompter.Messages(), QStringList{"Image Export Complete"});
}

TEST_F(TfrExportDataTest, PreviewReportsTheMergeInTheStatusBar)
{
    SeedStore();
    const auto view = MakeView();
    QStringList texts;
    view->OnStatus = [&texts](QObject*, const QString& text, bool, bool, bool) { texts << text; };
    Child<QPushButton>(*view, "btnPreview")->click();
    // Stage and Flow files of March (restarts has none: two files for three
    // columns); the Data folder also holds the pictures.
    EXPECT_EQ(texts, (QStringList{"Processing File 1 / 3 Processing Sample 3 / 3",
                                  "Processing File 2 / 3 Processing Sample 2 / 2", "Appending Data 0%",
                                  "Appending Data 50%", "Appending Data 100%", "Appending Data 100%",
                                  "Merging Data 4 / 4", "Merging Data 4 / 4", "", "Populating Table...", ""}));
    EXPECT_FALSE(view->Busy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the hourglass is gone
}

TEST_F(TfrExportDataTest, ExportAllTakesTheStoredSpanAndLocksThePickers)
{
    Put(1, {{At(2024, 1, 3, 10), 1}});
    Put(2, {{At(2024, 1, 2, 8), 1}});
    Put(1, {{At(2024, 3, 21, 6), 1}});
    const auto view = MakeView();
    auto* exportAll = Child<QCheckBox>(*view, "CheckBox_ExportAll");
    exportAll->click();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    EXPECT_EQ(start->dateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(end->dateTime(), QDateTime(QDate(2024, 3, 21), QTime(6, 0), Qt::UTC));
    EXPECT_FALSE(start->isEnabled());
    exportAll->click();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(end->dateTime(), QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC));
}

// Export All covers the store as it is: after an unload stored later
// samples and a channel logged for the first time (and a file the store
// never wrote lies beside them), the view told of the change shows the new
// span at once with the new channel listed and ticked, and a view that was
// not told still writes every stored sample when Export is pressed.
TEST_F(TfrExportDataTest, ExportAllFollowsTheStoreItCovers)
{
    QTemporaryDir out;
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "the view is told" : "the store changed behind the view");
        const TSampleStore store(FProfile);
        QDir(store.DataFolder()).removeRecursively();
        Put(1, {{At(2024, 1, 3, 10), 1}, {At(2024, 1, 3, 11), 2}});
        const auto view = MakeView();
        auto* exportAll = Child<QCheckBox>(*view, "CheckBox_ExportAll");
        exportAll->click();
        auto* list = Child<QListWidget>(*view, "clbSensors");
        const int listed = list->count();

        const TSampleStore::TSaveResult saved =
            store.SaveSamples({{1, At(2024, 2, 5, 6), 3}, {3, At(2024, 2, 5, 7), 4}}, {}, FPrompter);
        ASSERT_TRUE(saved.Ok());
        ASSERT_TRUE(WriteAll(QDir(store.DataFolder()).filePath("Thumbs.db"), "not the store's"));
        if (told) {
            view->StoreChanged();
            EXPECT_EQ(Child<QDateTimeEdit>(*view, "dtpEnd")->dateTime(),
                      QDateTime(QDate(2024, 2, 5), QTime(7, 0), Qt::UTC));
            EXPECT_FALSE(Child<QDateTimeEdit>(*view, "dtpEnd")->isEnabled());
            EXPECT_EQ(list->count(), listed + 1);
            bool ticked = false;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().contains(QStringLiteral("3")))
                    ticked = list->item(i)->checkState() == Qt::Checked;
            EXPECT_TRUE(ticked) << "the channel stored first is listed, ticked";
        }
        Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2); // CSV
        const QString file = out.filePath(told ? "told.csv" : "behind.csv");
        FPrompter.Clear();
        FPrompter.QueueText(file);
        view->btnExportClick();
        EXPECT_EQ(FPrompter.Messages(), QStringList{"Sample Export Complete: " + file});
        const QStringList lines = QString::fromLatin1(ReadAll(file)).split("\r\n", Qt::SkipEmptyParts);
        // A row per stored time: the header, two in January, two in February.
        ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.last().contains(QStringLiteral(",4"))) << lines.last().toStdString();
    }
}

// Notes the cursor the user sees when each message comes up.
class TCursorNotingPrompter final : public TPrompter {
public:
    int ShowMessageBox(const QString& text, TDialogType, int, int) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        Shown.push_back({text, cursor ? cursor->shape() : Qt::ArrowCursor});
        return 1;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString ExistingDirectory(const QString&, const QString&) override { return {}; }

    std::vector<std::pair<QString, Qt::CursorShape>> Shown;
};

TEST_F(TfrExportDataTest, PreviewOverAnUnreadableFileSaysSoWithTheNormalCursor)
{
    SeedStore();
    const TSampleStore store(FProfile);
    QFile damaged(store.MonthFilePath(202403, 2));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a store file");
    damaged.close();
    TCursorNotingPrompter prompter;
    const auto view = MakeView();
    view->Prompter = &prompter;
    SetEditTime(*view, "dtpStart", At(2024, 3, 1));
    Child<QPushButton>(*view, "btnPreview")->click();
    ASSERT_EQ(prompter.Shown.size(), 1u);
    EXPECT_TRUE(prompter.Shown[0].first.contains("202403_2.dat")) << prompter.Shown[0].first.toStdString();
    EXPECT_EQ(prompter.Shown[0].second, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Child<QTableView>(*view, "dbgData")->model()->rowCount(), 0);
}

TEST_F(TfrExportDataTest, ExportAllOverAnUnreadableFileKeepsThePickersFree)
{
    Put(1, {{At(2024, 1, 3, 10), 1}});
    const TSampleStore store(FProfile);
    QFile damaged(store.MonthFilePath(202401, 2));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a store file");
    damaged.close();
    const auto view = MakeView();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    const QDateTime before = start->dateTime();
    auto* exportAll = Child<QCheckBox>(*view, "CheckBox_ExportAll");
    exportAll->click();
    ASSERT_EQ(FPrompter.Calls().size(), 1u);
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202401_2.dat")) << FPrompter.Calls()[0].Text.toStdString();
    EXPECT_EQ(start->dateTime(), before);
    EXPECT_TRUE(exportAll->isChecked());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(end->isEnabled());
}

// Stored order 1, 5, 9, 25, 7, 28 October: the export of 4 to 12 October
// refuses the damaged month file instead of writing the 5th and the 9th
// without the 7th and calling the export complete.
TEST_F(TfrExportDataTest, ExportOverAMonthFileOutOfTimeOrderIsRefused)
{
    const TSampleStore store(FProfile);
    ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
    ASSERT_TRUE(WriteAll(store.MonthFilePath(202410, 1),
                         TStoreFile::FormatSamples({{At(2024, 10, 1), 1},
                                                    {At(2024, 10, 5), 5},
                                                    {At(2024, 10, 9), 9},
                                                    {At(2024, 10, 25), 25},
                                                    {At(2024, 10, 7), 7},
                                                    {At(2024, 10, 28), 28}},
                                                   0)));
    QTemporaryDir out;
    WriteRegString(QStringLiteral("ExportFolder"), out.path());
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    const auto view = MakeView();
    FPrompter.Clear();
    EXPECT_FALSE(view->RunSilentExport(At(2024, 10, 4), At(2024, 10, 12)));
    ASSERT_EQ(FPrompter.Calls().size(), 1u) << FPrompter.Messages().join('|').toStdString();
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202410_1.dat")) << FPrompter.Calls()[0].Text.toStdString();
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("out of order")) << FPrompter.Calls()[0].Text.toStdString();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    // By hand, over the same period: no save dialog, no file.
    FPrompter.Clear();
    SetEditTime(*view, "dtpStart", At(2024, 10, 4));
    SetEditTime(*view, "dtpEnd", At(2024, 10, 12));
    Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2);
    Child<QPushButton>(*view, "btnExport")->click();
    ASSERT_EQ(FPrompter.Calls().size(), 1u) << FPrompter.Messages().join('|').toStdString();
    EXPECT_EQ(FPrompter.Calls()[0].Kind, "message");
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202410_1.dat"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// A write killed before its rename leaves its replacement beside the month
// file, cut short: the view still opens on the stored data, and Export All
// spans it, as if the replacement were not there.
TEST_F(TfrExportDataTest, ExportAllPassesOverAReplacementLeftByAnUnfinishedWrite)
{
    Put(1, {{At(2023, 11, 3, 6), 1}, {At(2023, 12, 2), 2}, {At(2023, 12, 20, 18), 3}});
    const TSampleStore store(FProfile);
    ASSERT_TRUE(WriteAll(store.MonthFilePath(202312, 1) + ".Ab12Cd",
                         TStoreFile::FormatSamples({{At(2023, 12, 2), 2}, {At(2023, 12, 30), 4}}, 0).left(40)));
    const auto view = MakeView();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    // Nothing in the week up to now: the week up to the newest sample.
    EXPECT_EQ(end->dateTime(), QDateTime(QDate(2023, 12, 20), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(start->dateTime(), QDateTime(QDate(2023, 12, 13), QTime(18, 0), Qt::UTC));
    Child<QCheckBox>(*view, "CheckBox_ExportAll")->click();
    EXPECT_TRUE(FPrompter.Calls().empty()) << FPrompter.Messages().join('|').toStdString();
    EXPECT_EQ(start->dateTime(), QDateTime(QDate(2023, 11, 3), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(end->dateTime(), QDateTime(QDate(2023, 12, 20), QTime(18, 0), Qt::UTC));
    EXPECT_FALSE(start->isEnabled());
    QStringList shown;
    view->OnStatus = [&shown](QObject*, const QString& text, bool, bool, bool) { shown << text; };
    Child<QPushButton>(*view, "btnPreview")->click();
    EXPECT_EQ(view->Dataset()->Rows.size(), 3u);
    EXPECT_TRUE(shown.contains("Processing File 2 / 2 Processing Sample 2 / 2")) << shown.join('|').toStdString();
}

TEST_F(TfrExportDataTest, FileTypeSetsTheDefaultExtension)
{
    const auto view = MakeView();
    auto* types = Child<QComboBox>(*view, "cbxFileType");
    const struct {
        int Index;
        const char* Extension;
    } cases[] = {{7, ".txt"}, {2, ".csv"}, {5, ".dat"}, {6, ".zrxp"}, {0, ".xlsx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        types->setCurrentIndex(c.Index);
        EXPECT_EQ(view->DefaultExtension(), QString(c.Extension));
    }
}

TEST_F(TfrExportDataTest, SilentExportWritesToTheConfiguredFoldersWithoutDialogs)
{
    SeedStore();
    QTemporaryDir out;
    ASSERT_TRUE(QDir().mkpath(out.filePath("data")));
    ASSERT_TRUE(QDir().mkpath(out.filePath("pictures")));
    WriteRegString(QStringLiteral("ExportFolder"), out.filePath("data"));
    WriteRegString(QStringLiteral("ImageFolder"), out.filePath("pictures"));
    WriteRegInt(QStringLiteral("ExportType"), 7); // semicolon file
    const auto view = MakeView();
    view->btnPreviewClick(); // loaded for the default week, which holds every sample
    view->RunSilentExport(At(2024, 3, 14, 10, 30), At(2024, 3, 14, 11));
    EXPECT_EQ(QDir(out.filePath("data")).entryList(QDir::Files), QStringList{"4711 2024-03-14 11-00-00.txt"});
    EXPECT_EQ(QDir(out.filePath("pictures")).entryList(QDir::Files), QStringList{"2024-03-14 11-00-00 4711.jpg"});
    for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
        EXPECT_EQ(call.Kind, "message") << call.Kind.toStdString();
    EXPECT_EQ(FPrompter.Messages(), (QStringList{"Sample Export Complete: " + out.filePath("data/4711 2024-03-14 11-00-00.txt"),
                                                 "Image Export Complete"}));
    EXPECT_EQ(view->Dataset()->Rows.size(), 2u); // 10:30 and 10:45: the period given, not the one loaded before
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

TEST_F(TfrExportDataTest, SilentExportTellsEachOutcome)
{
    SeedStore();
    QTemporaryDir out;
    ASSERT_TRUE(QDir().mkpath(out.filePath("data")));
    ASSERT_TRUE(QDir().mkpath(out.filePath("images")));
    struct TCase {
        const char* Label;
        qint64 Start;
        qint64 End;
        QString DataFolder;
        QString ImageFolder;
        bool Ok;
        QStringList Messages;
    } const cases[] = {
        {"data and pictures", At(2024, 3, 1), At(2024, 3, 31), out.filePath("data"), out.filePath("images"), true,
         {"Sample Export Complete: " + out.filePath("data/4711 2024-03-31 00-00-00.csv"), "Image Export Complete"}},
        {"nothing in the period: nothing was due", At(2024, 4, 1), At(2024, 4, 30), out.filePath("data"),
         out.filePath("images"), true, {"There are no samples to export."}},
        {"pictures only, no picture folder", At(2024, 3, 14, 11), At(2024, 3, 14, 11), out.filePath("data"), "",
         false, {"No Images Folder has been defined in your preferences. Auto export could not be completed."}},
        {"writer fails", At(2024, 3, 1), At(2024, 3, 31), out.filePath("missing"), out.filePath("images"), false,
         {"Could not export to file. Make sure the destination folder exists and that the file is not already open.",
          "Image Export Complete"}},
    };
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    const auto view = MakeView();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FPrompter.Clear();
        WriteRegString(QStringLiteral("ExportFolder"), c.DataFolder);
        WriteRegString(QStringLiteral("ImageFolder"), c.ImageFolder);
        EXPECT_EQ(view->RunSilentExport(c.Start, c.End), c.Ok);
        EXPECT_EQ(FPrompter.Messages(), c.Messages);
    }
    EXPECT_EQ(QDir(out.filePath("data")).entryList(QDir::Files), QStringList{"4711 2024-03-31 00-00-00.csv"});
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

TEST_F(TfrExportDataTest, SilentExportWritesTheSeriesTickedInTheList)
{
    SeedStore();
    // Channel 5 is unused and unnamed now, but holds stored samples: the
    // samples view offers it by its id, and so does the export list.
    Put(5, {{At(2024, 3, 14, 10), 99}});
    QTemporaryDir out;
    QTemporaryDir pictures;
    WriteRegString(QStringLiteral("ExportFolder"), out.path());
    WriteRegString(QStringLiteral("ImageFolder"), pictures.path());
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    const auto view = MakeView();
    auto* list = Child<QListWidget>(*view, "clbSensors");
    ASSERT_EQ(list->item(1)->text(), "Stage (m)");
    list->item(1)->setCheckState(Qt::Unchecked); // the user takes Stage out
    ASSERT_TRUE(view->RunSilentExport(At(2024, 3, 14), At(2024, 3, 14, 23)));
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = QString::fromLatin1(ReadAll(out.filePath(files.first()))).split("\r\n");
    EXPECT_EQ(lines.first(), "Date/Time,Logger Restarts,Flow,ID 5");
    EXPECT_EQ(lines.size(), 5); // 10:00, 10:15 and 10:45 and the empty text after the last line end
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

TEST_F(TfrExportDataTest, CommandLineMessagesGoToTheConnectionLog)
{
    QTemporaryDir logs;
    TLoggerCommunication comms(FClock, FPrompter);
    comms.BaseFolder = logs.path() + "/";
    comms.CommandLineParameter = "Weir";
    (void)comms.InitialiseInterface(FProfile, nullptr);
    const auto view = MakeView();
    view->LoggerComms = &comms;
    Globals().CommandLineMode = true;
    view->CheckBox_ExportAllClick(); // not ticked: back to the last week
    view->findChild<QCheckBox*>("CheckBox_ExportAll")->setChecked(true);
    view->CheckBox_ExportAllClick(); // nothing stored
    Globals().CommandLineMode = false;
    EXPECT_TRUE(FPrompter.Calls().empty());
    const QByteArray log = ReadAll(logs.filePath("4711.log"));
    EXPECT_TRUE(log.endsWith(", Weir: There are no samples to export.\n")) << log.constData();
    EXPECT_EQ(log.count('\n'), 1);
}

// The save dialog opens in the folder last chosen; before any, in the
// export folder of the preferences; the documents folder only without both.
TEST_F(TfrExportDataTest, SaveDialogOpensInTheLastOrTheExportFolder)
{
    SeedStore();
    struct TCase {
        const char* Label;
        const char* ExportPath;
        const char* ExportFolder;
        const char* Opens; // nullptr: the documents folder
    } const cases[] = {
        {"last chosen folder wins", "/data/last", "/data/exports/", "/data/last"},
        {"export folder of the preferences", "", "/data/exports/", "/data/exports"},
        {"neither: documents", "", "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteRegString(QStringLiteral("ExportPath"), QString::fromLatin1(c.ExportPath));
        WriteRegString(QStringLiteral("ExportFolder"), QString::fromLatin1(c.ExportFolder));
        const auto view = MakeView();
        SetEditTime(*view, "dtpStart", At(2024, 3, 14));
        FPrompter.Clear();
        FPrompter.QueueText(QString()); // the save dialog is cancelled
        FPrompter.QueueText(QString()); // and the picture folder too
        view->btnExportClick();
        const auto save = std::find_if(FPrompter.Calls().begin(), FPrompter.Calls().end(),
                                       [](const auto& call) { return call.Kind == "save"; });
        ASSERT_NE(save, FPrompter.Calls().end());
        const QString opens = c.Opens ? QString::fromLatin1(c.Opens)
                                      : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(QFileInfo(save->Directory).absolutePath(), QDir::cleanPath(opens)) << save->Directory.toStdString();
    }
    WriteRegString(QStringLiteral("ExportFolder"), QString());
}

// The sensor list grows with the names it holds, so that a long channel name
// and its unit show whole; short names keep the usual narrow panel.
TEST_F(TfrExportDataTest, SensorListShowsLongNamesWhole)
{
    struct TCase {
        const char* Label;
        QByteArray Name;
        bool Wider;
    } const cases[] = {
        {"short names", "Stage", false},
        {"a name as long as the logger keeps", "Groundwater Level 01", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QByteArray& image = *FProfile.ModelImage();
        image.replace(2002, 20, c.Name.leftJustified(20, '\0'));
        image.replace(2066, 4, QByteArray("mAHD"));
        const auto view = MakeView();
        view->resize(1366, 700);
        view->show();
        QCoreApplication::processEvents();
        auto* list = Child<QListWidget>(*view, "clbSensors");
        ASSERT_EQ(list->item(1)->text(), QString::fromLatin1(c.Name) + " (mAHD)");
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
        EXPECT_EQ(Child<QWidget>(*view, "pnlControls")->width() > 240, c.Wider);
        view->hide();
    }
}

} // namespace

// A German desktop: the preview and the CSV show German dates with their
// full year and decimal commas, and the workbook written from the view still
// holds machine numbers that read back as the logged values.
TEST_F(TfrExportDataTest, GermanSettingsPreviewAndExportReadRight)
{
    const TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    const TProcessNumberLocale process("de_DE.UTF-8");
    ASSERT_TRUE(process.Ok());
    SeedStore();
    const auto view = MakeView();
    SetEditTime(*view, "dtpStart", At(2024, 3, 14));
    view->btnPreviewClick();
    const QAbstractItemModel* grid = Child<QTableView>(*view, "dbgData")->model();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->index(0, 0).data().toString(), "14.03.2024 10:00:00");
    EXPECT_EQ(grid->index(0, 2).data().toString(), "1,5");

    QTemporaryDir out;
    auto* types = Child<QComboBox>(*view, "cbxFileType");
    types->setCurrentIndex(2); // CSV
    FPrompter.Clear();
    FPrompter.QueueText(out.filePath("plain"));
    FPrompter.QueueText(out.path());
    view->btnExportClick();
    const QStringList lines = QString::fromUtf8(ReadAll(out.filePath("plain.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], "14.03.2024 10:00:00,\"\",\"1,5\",\"\"");

    types->setCurrentIndex(0); // workbook
    FPrompter.Clear();
    FPrompter.QueueText(out.filePath("book"));
    FPrompter.QueueText(out.path());
    view->btnExportClick();
    EXPECT_EQ(FPrompter.Messages().value(0), "Sample Export Complete: " + out.filePath("book.xlsx"));
    const auto [code, output] =
        RunTool(Python(), {"-c",
                           "import sys,datetime,openpyxl\n"
                           "rows=list(openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True))\n"
                           "assert rows[1][0]==datetime.datetime(2024,3,14,10,0), rows[1]\n"
                           "assert rows[1][2]==1.5 and rows[2][3]==7, rows[1:3]\n",
                           out.filePath("book.xlsx")});
    EXPECT_EQ(code, 0) << output.toStdString();
}

namespace {

// The instants (store times, UTC) at which a zone's clocks go back and go
// forward in 2024; a zone without changes that year gives 27 October 01:00
// UTC for both.
struct TClockChanges {
    qint64 Back = At(2024, 10, 27, 1);
    qint64 Forward = At(2024, 10, 27, 1);
};

TClockChanges ClockChanges(const QTimeZone& zone)
{
    TClockChanges changes;
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        const qint64 at = StoreTime::FromDateTime(t.atUtc.toUTC());
        if (t.offsetFromUtc < zone.offsetFromUtc(t.atUtc.addSecs(-1)))
            changes.Back = at;
        else
            changes.Forward = at;
    }
    return changes;
}

// A store time as the PC shows it under a TimeOption, worked out from the
// zone's offsets alone.
QString ShownName(qint64 stored, int option, const QTimeZone& zone)
{
    const QDateTime utc = StoreTime::ToDateTime(stored);
    const int offset = option == 1 ? zone.standardTimeOffset(utc) : zone.offsetFromUtc(utc);
    return utc.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

constexpr qint64 kMinute = 60 * 1000;

} // namespace

// The unattended export of an unloaded period, and Export All, over every
// zone and both PC-time options, around both clock changes: every sample of
// the period is written once in the order of its instants, every picture
// gets a file of its own, and only the file name shows PC time.
TEST_F(TfrExportDataTest, UnloadedPeriodAndExportAllWriteEverySampleInEveryZone)
{
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        const TClockChanges changes = ClockChanges(pc);
        for (const int option : {1, 2}) {
            for (const auto& [label, change] : {std::pair("clocks go back", changes.Back),
                                               std::pair("clocks go forward", changes.Forward)}) {
                SCOPED_TRACE(std::string(zoneId) + ", TimeOption " + std::to_string(option) + ", " + label);
                QTemporaryDir base;
                FProfile.SetBaseFolder(base.path() + "/");
                FProfile.SetLoggerType(13);
                QByteArray& image = *FProfile.ModelImage();
                image[2600] = 1; // channel 1 in use, named at +8
                image.replace(2608, 5, "Level");
                // A sample every 10 minutes from 20 minutes before the
                // change (inside the hour that repeats when the clocks go
                // back) to 110 after; pictures 20 and 10 minutes before it
                // and 40 after (in Berlin 02:40, 02:50 and 02:40 again).
                std::vector<TSampleRecord> level;
                for (int i = 0; i < 14; ++i)
                    level.push_back({change + (i - 2) * 10 * kMinute, double(i)});
                Put(1, level);
                const TSampleStore store(FProfile);
                ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(StoreTime::MonthKey(change), 127),
                                                    {{change - 20 * kMinute, Jpeg(Qt::red)},
                                                     {change - 10 * kMinute, Jpeg(Qt::green)},
                                                     {change + 40 * kMinute, Jpeg(Qt::blue)}},
                                                    0)
                                .Ok());
                QTemporaryDir out;
                ASSERT_TRUE(QDir().mkpath(out.filePath("data")) && QDir().mkpath(out.filePath("pictures")));
                WriteRegString(QStringLiteral("ExportFolder"), out.filePath("data"));
                WriteRegString(QStringLiteral("ImageFolder"), out.filePath("pictures"));

                const auto view = MakeView();
                view->TimeOption = option;
                view->Zone = pc;
                // The unload brought the samples from 20 minutes before the
                // change to 50 after: 8 samples, all three pictures.
                const qint64 first = change - 20 * kMinute;
                const qint64 last = change + 50 * kMinute;
                FPrompter.Clear();
                ASSERT_TRUE(view->RunSilentExport(first, last)) << FPrompter.Messages().join('|').toStdString();
                const QString name = "4711 " + ShownName(last, option, pc) + ".csv";
                ASSERT_EQ(QDir(out.filePath("data")).entryList(QDir::Files), QStringList{name});
                const auto values = [](const QString& path) {
                    QStringList lines = QString::fromUtf8(ReadAll(path)).split("\r\n", Qt::SkipEmptyParts);
                    EXPECT_EQ(lines.value(0), "Date/Time,Logger Restarts,Level,Voice Call");
                    QStringList column;
                    for (qsizetype i = 1; i < lines.size(); ++i)
                        column << lines[i].section(QLatin1Char(','), 2, 2);
                    return column;
                };
                EXPECT_EQ(values(out.filePath("data/" + name)),
                          (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
                EXPECT_EQ(QDir(out.filePath("pictures")).entryList(QDir::Files).size(), 3)
                    << QDir(out.filePath("pictures")).entryList(QDir::Files).join('|').toStdString();

                // Export All: the stored span, begun and ended where the
                // store's first and last samples are.
                Child<QCheckBox>(*view, "CheckBox_ExportAll")->click();
                Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2);
                FPrompter.Clear();
                FPrompter.QueueText(out.filePath("all.csv"));
                FPrompter.QueueText(out.filePath("all-pictures"));
                ASSERT_TRUE(QDir().mkpath(out.filePath("all-pictures")));
                view->btnExportClick();
                EXPECT_EQ(values(out.filePath("all.csv")),
                          (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
                EXPECT_EQ(QDir(out.filePath("all-pictures")).entryList(QDir::Files).size(), 3);
            }
        }
    }
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// Hourly unattended runs around each clock change, in every zone and both
// PC-time options: each run exports the hour it unloaded, as a program run
// of its own (a new export view). Where two runs' last samples, or two
// pictures, show the same PC time (the hour repeated as daylight-saving time
// ends), the later file takes " (2)": no run replaces a file an earlier one
// wrote, and every sample is found once across the files.
TEST_F(TfrExportDataTest, HourlyRunsNeverReplaceAnEarlierRunsFiles)
{
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        const TClockChanges changes = ClockChanges(pc);
        for (const int option : {1, 2}) {
            for (const auto& [label, change] : {std::pair("clocks go back", changes.Back),
                                               std::pair("clocks go forward", changes.Forward)}) {
                SCOPED_TRACE(std::string(zoneId) + ", TimeOption " + std::to_string(option) + ", " + label);
                QTemporaryDir base;
                FProfile.SetBaseFolder(base.path() + "/");
                FProfile.SetLoggerType(13);
                QByteArray& image = *FProfile.ModelImage();
                image[2600] = 1; // channel 1 in use, named at +8
                image.replace(2608, 5, "Level");
                // A sample every 10 minutes from two hours before the
                // change to two hours after it, a picture 20 minutes into
                // each hour.
                const qint64 begin = change - 120 * kMinute;
                std::vector<TSampleRecord> level;
                for (int i = 0; i < 24; ++i)
                    level.push_back({begin + i * 10 * kMinute, double(i)});
                Put(1, level);
                const TSampleStore store(FProfile);
                std::map<int, std::vector<TImageRecord>> pictures;
                for (int h = 0; h < 4; ++h) {
                    const qint64 at = begin + (h * 60 + 20) * kMinute;
                    pictures[StoreTime::MonthKey(at)].push_back({at, Jpeg(Qt::red)});
                }
                for (const auto& [month, records] : pictures)
                    ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(month, 127), records, 0).Ok());
                QTemporaryDir out;
                ASSERT_TRUE(QDir().mkpath(out.filePath("data")) && QDir().mkpath(out.filePath("pictures")));
                WriteRegString(QStringLiteral("ExportFolder"), out.filePath("data"));
                WriteRegString(QStringLiteral("ImageFolder"), out.filePath("pictures"));

                // The names each run should write, worked out from the
                // zone's offsets: a name already written gets " (2)".
                QStringList dataNames;
                QStringList pictureNames;
                const auto add = [](QStringList& names, const QString& stem, const QString& extension) {
                    QString name = stem + extension;
                    for (int n = 2; names.contains(name); ++n)
                        name = stem + QStringLiteral(" (%1)").arg(n) + extension;
                    names << name;
                };
                for (int h = 0; h < 4; ++h) {
                    const qint64 first = begin + h * 60 * kMinute;
                    const qint64 last = first + 50 * kMinute;
                    const auto view = MakeView();
                    view->TimeOption = option;
                    view->Zone = pc;
                    FPrompter.Clear();
                    ASSERT_TRUE(view->RunSilentExport(first, last)) << FPrompter.Messages().join('|').toStdString();
                    add(dataNames, "4711 " + ShownName(last, option, pc), ".csv");
                    add(pictureNames, ShownName(first + 20 * kMinute, option, pc) + " 4711", ".jpg");
                    ASSERT_EQ(FPrompter.Messages().value(0).toStdString(),
                              ("Sample Export Complete: " + out.filePath("data/" + dataNames.back())).toStdString());
                }
                dataNames.sort();
                pictureNames.sort();
                EXPECT_EQ(QDir(out.filePath("data")).entryList(QDir::Files).join('|').toStdString(),
                          dataNames.join('|').toStdString());
                EXPECT_EQ(QDir(out.filePath("pictures")).entryList(QDir::Files).join('|').toStdString(),
                          pictureNames.join('|').toStdString());
                // Every sample once across the files.
                QList<int> values;
                for (const QString& name : QDir(out.filePath("data")).entryList(QDir::Files)) {
                    const QStringList lines =
                        QString::fromUtf8(ReadAll(out.filePath("data/" + name))).split("\r\n", Qt::SkipEmptyParts);
                    for (qsizetype i = 1; i < lines.size(); ++i)
                        values << lines[i].section(QLatin1Char(','), 2, 2).toInt();
                }
                std::sort(values.begin(), values.end());
                QList<int> all;
                for (int i = 0; i < 24; ++i)
                    all << i;
                EXPECT_EQ(values, all);
            }
        }
    }
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// A workbook holds at most 1,048,575 rows below its heading: a period with
// more says so and what to do, instead of blaming the folder.
TEST_F(TfrExportDataTest, AWorkbookTooLargeForOneSheetSaysWhatToDo)
{
    std::vector<TSampleRecord> many;
    many.reserve(1048576);
    for (qint64 i = 0; i < 1048576; ++i)
        many.push_back({At(2024, 3, 1) + i * 1000, 1.0});
    Put(1, many);
    QTemporaryDir out;
    const auto view = MakeView();
    SetEditTime(*view, "dtpStart", At(2024, 3, 1));
    SetEditTime(*view, "dtpEnd", At(2024, 3, 31));
    Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(0); // workbook
    FPrompter.QueueText(out.filePath("big"));
    view->btnExportClick();
    EXPECT_EQ(FPrompter.Messages(),
              QStringList{"The period holds 1048576 rows of samples, more than one Excel worksheet can take "
                          "(1048575). Nothing was written. Export a shorter period, or choose Comma Separated "
                          "Values (*.csv)."});
    EXPECT_FALSE(QFileInfo::exists(out.filePath("big.xlsx")));
}

// A K8 whose sensors are not configured yet, and the Data view's opening
// period: the list offers every stored channel by its id, as the samples
// view does, and the view opens on the stored data, not on an empty week.
TEST_F(TfrExportDataTest, StoredChannelsWithoutANameAreOfferedByTheirIdOverTheStoredData)
{
    FProfile.SetLoggerType(17);
    Put(1, {{At(2024, 1, 10, 6), 1}, {At(2024, 1, 10, 7), 2}});
    Put(2, {{At(2024, 1, 10, 6), 3}});
    const auto view = MakeView(); // now is 15 March 2024: nothing stored in the last week
    auto* list = Child<QListWidget>(*view, "clbSensors");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"Logger Restarts", "ID 1", "ID 2"}));
    EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpEnd")->dateTime()), At(2024, 1, 10, 7));
    EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpStart")->dateTime()), At(2024, 1, 10, 6));
    QTemporaryDir out;
    Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2); // CSV
    FPrompter.QueueText(out.filePath("k8.csv"));
    Child<QPushButton>(*view, "btnExport")->click();
    const QStringList lines = QString::fromLatin1(ReadAll(out.filePath("k8.csv"))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
    EXPECT_EQ(lines.first(), "Date/Time,Logger Restarts,ID 1,ID 2");
}

// The Export view's opening period over every zone and both PC-time
// options: a K9 FX (logger UTC clock) and a K8 whose samples were all stored
// months before now, the oldest in the first pass of the hour repeated as
// the clocks go back, the newest in its second pass. The view opens on the
// stored data as the Data view does, and Export as opened writes every
// sample once.
TEST_F(TfrExportDataTest, TheViewOpensOnTheStoredDataInEveryZone)
{
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        // The instant the zone's clocks go back in 2023 (29 October 01:00
        // UTC where they do not).
        qint64 back = At(2023, 10, 29, 1);
        for (const QTimeZone::OffsetData& t : pc.transitions(QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC),
                                                              QDateTime(QDate(2023, 12, 31), QTime(0, 0), Qt::UTC)))
            if (t.offsetFromUtc < pc.offsetFromUtc(t.atUtc.addSecs(-1)))
                back = StoreTime::FromDateTime(t.atUtc.toUTC());
        for (const int type : {13, 17}) {
            for (const int option : {1, 2}) {
                SCOPED_TRACE(std::string(zoneId) + ", type " + std::to_string(type) + ", TimeOption "
                             + std::to_string(option));
                QTemporaryDir base;
                FProfile.SetBaseFolder(base.path() + "/");
                FProfile.SetLoggerType(type);
                if (type == 13) {
                    QByteArray& image = *FProfile.ModelImage();
                    image[2600] = 1; // channel 1 in use, named at +8
                    image.replace(2608, 5, "Level");
                }
                // Every 10 minutes from 20 minutes before the change to 50
                // after; now (15 March 2024) is months later.
                std::vector<TSampleRecord> level;
                for (int i = 0; i < 8; ++i)
                    level.push_back({back + (i - 2) * 10 * 60 * 1000, double(i)});
                Put(1, level);

                auto view = std::make_unique<TfrExportData>(nullptr);
                view->LoggerProfile = &FProfile;
                view->Prompter = &FPrompter;
                view->Clock = &FClock;
                view->TimeOption = option;
                view->Zone = pc;
                view->resize(900, 500);
                view->Initialise();
                // The pickers show the newest sample's time and the oldest's,
                // in PC time as the export writes them.
                const auto shown = [&](qint64 stored) {
                    const QDateTime utc = StoreTime::ToDateTime(stored);
                    const int offset = option == 1 ? pc.standardTimeOffset(utc) : pc.offsetFromUtc(utc);
                    return utc.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
                };
                const auto picker = [&](const char* name) {
                    return Child<QDateTimeEdit>(*view, name)->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
                };
                EXPECT_EQ(picker("dtpStart"), shown(level.front().Time));
                EXPECT_EQ(picker("dtpEnd"), shown(level.back().Time));

                QTemporaryDir out;
                Child<QComboBox>(*view, "cbxFileType")->setCurrentIndex(2); // CSV
                FPrompter.Clear();
                FPrompter.QueueText(out.filePath("opened.csv"));
                Child<QPushButton>(*view, "btnExport")->click();
                EXPECT_EQ(FPrompter.Messages().value(0), "Sample Export Complete: " + out.filePath("opened.csv"));
                const QStringList lines =
                    QString::fromLatin1(ReadAll(out.filePath("opened.csv"))).split("\r\n", Qt::SkipEmptyParts);
                QStringList values;
                for (qsizetype i = 1; i < lines.size(); ++i)
                    values << lines[i].section(QLatin1Char(','), 2, 2);
                EXPECT_EQ(lines.value(0), type == 13 ? "Date/Time,Logger Restarts,Level,Voice Call"
                                                     : "Date/Time,Logger Restarts,ID 1");
                EXPECT_EQ(values, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
            }
        }
    }
}

} // namespace tfr_export_data_test
