#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "ExportRun.h"
#include "TestSupport.h"

namespace {

TEST(ExportRunNamesTest, SilentFileNamesStayInTheFolder)
{
    const qint64 end = At(2024, 3, 5, 14, 7, 9);
    struct TCase {
        const char* Label;
        const char* Base;
        int Format;
        const char* Name;
    } const cases[] = {
        {"csv", "815", 3, "815 2024-03-05 14-07-09.csv"},
        {"workbook", "815", 1, "815 2024-03-05 14-07-09.xlsx"},
        {"semicolon", "815", 8, "815 2024-03-05 14-07-09.txt"},
        {"dat", "815", 6, "815 2024-03-05 14-07-09.dat"},
        {"out of range is the workbook", "815", 9, "815 2024-03-05 14-07-09.xlsx"},
        {"minus one is the workbook", "815", 0, "815 2024-03-05 14-07-09.xlsx"},
        {"site name with separators", "../../etc/Weir", 2, ".._.._etc_Weir 2024-03-05 14-07-09.xml"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(SilentExportFileName("/x/exports/", c.Base, end, c.Format), QString("/x/exports/") + c.Name);
    }
    EXPECT_TRUE(SilentExportFileName("", "815", end, 3).isEmpty());
}

TEST(ExportRunNamesTest, BaseNameBySetting)
{
    TLoggerProfile profile;
    profile.SerialNo = "815";
    profile.SetLoggerType(17);
    struct TCase {
        const char* Label;
        const char* Name;
        int Setting;
        const char* Base;
    } const cases[] = {
        {"serial number", "River", 0, "815"},
        {"site of a model without one", "River", 1, "815"},
        {"profile name", "Temperature site", 2, "Temperature site"},
        {"temporary profile", "temp123", 2, "815"},
        {"unknown setting", "River", 7, "815"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        profile.Name = c.Name;
        EXPECT_EQ(ExportBaseName(profile, c.Setting), QString(c.Base));
    }
}

TEST(ExportCameraImagesTest, SameSecondGetsASuffixAndBytesAreKept)
{
    QTemporaryDir dir;
    const QByteArray notJpeg("\x00\x01 not a picture", 16);
    const std::vector<TImageRecord> images{{At(2024, 3, 5, 6), "first"},
                                           {At(2024, 3, 5, 6, 0, 0, 500), "second"},
                                           {At(2024, 3, 5, 6, 0, 1), ""},
                                           {At(2024, 3, 5, 7), notJpeg}};
    const TPictureExport result = ExportCameraImages(images, dir.path(), "North/Weir");
    EXPECT_EQ(result.Written, 3);
    EXPECT_TRUE(result.Failed.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"2024-03-05 06-00-00 North_Weir (2).jpg", "2024-03-05 06-00-00 North_Weir.jpg",
                           "2024-03-05 07-00-00 North_Weir.jpg"}));
    EXPECT_EQ(ReadAll(dir.filePath("2024-03-05 07-00-00 North_Weir.jpg")), notJpeg);

    const TPictureExport missing = ExportCameraImages(images, dir.filePath("missing"), "Weir");
    EXPECT_EQ(missing.Written, 0);
    EXPECT_EQ(missing.Failed.size(), 3);
}

using SilentExportTest = TExportStoreFixture;

// Writes a channel record's in-use word, name and unit into the model image.
void PutChannel(TLoggerProfile& profile, int record, int nameAt, const QByteArray& name, int unitAt,
                const QByteArray& unit)
{
    QByteArray& image = *profile.ModelImage();
    image[record] = 1;
    image.replace(record + nameAt, name.size(), name);
    image.replace(record + unitAt, unit.size(), unit);
}

TEST_F(SilentExportTest, MessagesTellEachOutcome)
{
    FProfile.SetLoggerType(10);
    PutChannel(FProfile, 2000, 2, "Stage", 66, "m"); // K9 X channel 1
    Put(1, {{At(2024, 3, 5, 10), 1.5}});
    const TSampleStore store(FProfile);
    ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(202403, 127), {{At(2024, 3, 5, 9), "jpeg"}}, 0).Ok());
    QTemporaryDir out;
    QDir().mkpath(out.filePath("data"));
    QDir().mkpath(out.filePath("images"));

    struct TCase {
        const char* Label;
        TExportPeriod Period;
        QString DataFolder;
        QString ImageFolder;
        bool Ok;
        QStringList Messages;
    } const cases[] = {
        {"data and pictures", {At(2024, 3, 1), At(2024, 3, 31)}, out.filePath("data"), out.filePath("images"), true,
         {"Sample Export Complete", "Image Export Complete"}},
        {"nothing in the period", {At(2024, 4, 1), At(2024, 4, 30)}, out.filePath("data"), out.filePath("images"),
         false, {"There are no samples to export."}},
        {"pictures only, no picture folder", {At(2024, 3, 5, 9), At(2024, 3, 5, 9)}, out.filePath("data"), "", false,
         {"No Images Folder has been defined in your preferences. Auto export could not be completed."}},
        {"writer fails", {At(2024, 3, 1), At(2024, 3, 31)}, out.filePath("missing"), out.filePath("images"), false,
         {"Could not export to file. Make sure the destination folder exists and that the file is not already open.",
          "Image Export Complete"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TExportSettings settings;
        settings.ExportFolder = c.DataFolder;
        settings.ImageFolder = c.ImageFolder;
        settings.ExportType = 2;
        const TExportContext context{FProfile, QLocale::c(), {}, At(2024, 3, 6), {}};
        QStringList messages;
        const TSilentExportResult result =
            RunSilentExport(FProfile, ExportCheckList(FProfile), c.Period, {}, settings, context,
                            [&](const QString& text, TExportMessageKind) { messages << text; });
        EXPECT_EQ(result.Ok, c.Ok);
        EXPECT_EQ(messages, c.Messages);
    }
    EXPECT_EQ(QDir(out.filePath("data")).entryList(QDir::Files), QStringList{"4711 2024-03-31 00-00-00.csv"});
}

TEST_F(SilentExportTest, SilentChoiceIsTheViewsListThenOtherStoredSeries)
{
    // K8 channel 3 (record 4528 + 2 * 108): in-use word at +12, name at +16,
    // unit at +37, logging options at +100 with bit 0 (Min).
    FProfile.SetLoggerType(17);
    PutChannel(FProfile, 4528 + 216, 16, "Flow", 37, "l/s");
    (*FProfile.ModelImage())[4528 + 216] = 0; // the first word is no in-use word here
    (*FProfile.ModelImage())[4528 + 216 + 12] = 1;
    (*FProfile.ModelImage())[4528 + 216 + 100] = 1;
    Put(3, {{At(2024, 3, 5), 1}});
    Put(-376, {{At(2024, 3, 5), 1}});                          // pictures: never a column
    Put(7, {{At(2024, 3, 5), 1}, {At(2024, 4, 5), 1}});     // stored, channel not in use
    const auto series = ExportCheckList(FProfile);
    ASSERT_EQ(series.size(), 4u);
    const struct {
        const char* Text;
        int DataId;
        bool UnitFlag;
    } expected[] = {{"Logger Restarts", 0, false},
                    {"Flow (l/s)", 3, true},
                    {"Flow (Min)", 53, false},
                    {"Series 7", 7, false}};
    for (size_t i = 0; i < series.size(); ++i) {
        SCOPED_TRACE(expected[i].Text);
        EXPECT_EQ(series[i].Text, QString(expected[i].Text));
        EXPECT_EQ(series[i].DataId, expected[i].DataId);
        EXPECT_EQ(series[i].UnitFlag, expected[i].UnitFlag);
        EXPECT_TRUE(series[i].Ticked);
    }
}

} // namespace
