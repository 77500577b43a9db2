/*
 * Checks how an export names its files and what it leaves on disk: target names built from base
 * name, end time and format, stored choices read back with their defaults, numbered names and
 * writers' leftovers told apart by pattern, and camera pictures saved as files. The tests share no
 * fixture object and can run in any order. Those that write files use a temporary folder of their
 * own, while the test of the stored choices replaces Qt's message handler, which is global to the
 * process.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "ExportRun.h"
#include "Registry.h"
#include "TestSupport.h"

namespace export_run_test {

namespace {

// Format numbers start at 1 here, and 0 or 9 fall back to the workbook. Slashes in the base name
// become underscores, so "../../etc/Weir" turns into the plain file name ".._.._etc_Weir" and
// cannot lead out of the folder.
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
    // Without a folder there is no name at all, rather than one relative to the working directory.
    EXPECT_TRUE(SilentExportFileName("", "815", end, 3).isEmpty());
}

// The serial number is the fallback for an unknown setting, for a model without a site and for a
// temporary profile. Temporary means "temp" followed by digits, as in "temp123"; "tempelhof" and
// "Airtemp 2" are ordinary names.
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
        {"a name beginning with temp", "tempelhof", 2, "tempelhof"},
        {"a name holding temp", "Airtemp 2", 2, "Airtemp 2"},
        {"unknown setting", "River", 7, "815"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        profile.Name = c.Name;
        EXPECT_EQ(ExportBaseName(profile, c.Setting), QString(c.Base));
    }
}

// The format and base-name choices are read as the preferences offer them:
// another number is the default, and the log names the setting and value.
TEST(ExportRunNamesTest, ChoicesOutsideThoseOfferedAreTheDefaultAndLogged)
{
    // Static because the handler is a plain function pointer: its lambda can capture nothing, but
    // may use a static variable.
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    struct TCase {
        const char* Label;
        int StoredType;
        int StoredName;
        int Type;
        int Name;
        int Lines;
    } const cases[] = {
        {"the last of each", 7, 2, 7, 2, 0},
        {"a format past the list", 8, 0, 0, 0, 1},
        {"a base name past the list", 0, 3, 0, 0, 1},
        {"both negative", -1, -5, 0, 0, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const TTempSettings settings;
        // Cleared for each case, so that the count below covers only this case's writes and read.
        logged.clear();
        WriteRegInt(QStringLiteral("ExportType"), c.StoredType);
        WriteRegInt(QStringLiteral("ExportFileName"), c.StoredName);
        const TExportSettings s = ReadExportSettings();
        EXPECT_EQ(s.ExportType, c.Type);
        EXPECT_EQ(s.ExportFileName, c.Name);
        ASSERT_EQ(logged.size(), c.Lines) << qPrintable(logged.join(u'|'));
        // Only a replaced format is looked up in the log. With 8 stored and 0 read, exactly one
        // line must hold "ExportType = 8 is outside".
        if (c.StoredType != c.Type)
            EXPECT_EQ(logged.filter(QStringLiteral("ExportType = %1 is outside").arg(c.StoredType)).size(), 1);
    }
    qInstallMessageHandler(previous);
}

// A file another export had to number (its name was taken) is known by the
// name it was meant to have; names that only look alike are their own.
TEST(ExportRunNamesTest, ANumberedNameIsKnownByTheNameItWasMeantToHave)
{
    // The number must be 2 or more, without a leading zero, in brackets after a blank and directly
    // before the last extension or the end. So "Weir.v2 (3).jpg" loses " (3)" and keeps ".v2",
    // while "(1)", "(02)" and "(2) copy" stay.
    const struct {
        const char* Name;
        const char* Meant;
    } cases[] = {
        {"2026-01-01 10-00-00 Weir.jpg", "2026-01-01 10-00-00 Weir.jpg"},
        {"2026-01-01 10-00-00 Weir (2).jpg", "2026-01-01 10-00-00 Weir.jpg"},
        {"2026-01-01 10-00-00 Weir (17).jpg", "2026-01-01 10-00-00 Weir.jpg"},
        {"2026-01-01 10-00-00 Weir (Site 2).jpg", "2026-01-01 10-00-00 Weir (Site 2).jpg"},
        {"2026-01-01 10-00-00 Weir (1).jpg", "2026-01-01 10-00-00 Weir (1).jpg"},
        {"2026-01-01 10-00-00 Weir (02).jpg", "2026-01-01 10-00-00 Weir (02).jpg"},
        {"2026-01-01 10-00-00 Weir (2) copy.jpg", "2026-01-01 10-00-00 Weir (2) copy.jpg"},
        {"2026-01-01 10-00-00 Weir.v2 (3).jpg", "2026-01-01 10-00-00 Weir.v2.jpg"},
        {"Weir (4)", "Weir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NameBeforeNumber(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Meant));
    }
}

// What a writer leaves beside an unplaced file when its run is stopped is
// known by the forms the writers give it, and only by them: the save's
// ".<6 letters>" after the name, or, where the name holds a run of six or
// more "X", that whole run's letters changed in place; the workbook's
// ".<8 hex digits>.tmp".
TEST(ExportRunNamesTest, WhatAWriterLeftBesideAnUnplacedFileIsKnownByItsForms)
{
    const struct {
        const char* Label;
        const char* Unplaced;
        const char* Beside;
        bool Removed;
    } cases[] = {
        {"save, letters after", "P1 2026-01-01 00-00-00.csv.writing.0123abcd", "P1 2026-01-01 00-00-00.csv.writing.0123abcd.AbCdEf", true},
        {"workbook", "P1 2026-01-01 00-00-00.xlsx.writing.0123abcd.xlsx", "P1 2026-01-01 00-00-00.xlsx.writing.0123abcd.xlsx.89abcdef.tmp", true},
        {"six X changed in place", "WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "WeirQwErTy 2026-01-01 00-00-00.csv.writing.0123abcd", true},
        {"the whole run of eight", "WeirXXXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "WeirQwErTyUi 2026-01-01 00-00-00.csv.writing.0123abcd", true},
        {"the last run of two", "XXXXXXA WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "XXXXXXA WeirAbCdEf 2026-01-01 00-00-00.csv.writing.0123abcd", true},
        {"not the earlier run", "XXXXXXA WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "AbCdEfA WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", false},
        {"another letter beside the run", "WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "WairQwErTy 2026-01-01 00-00-00.csv.writing.0123abcd", false},
        {"digits where letters go", "WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "Weir123456 2026-01-01 00-00-00.csv.writing.0123abcd", false},
        {"letters after a name with a run", "WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "WeirXXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd.AbCdEf", false},
        {"five X is no run", "WeirXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd", "WeirXXXXX 2026-01-01 00-00-00.csv.writing.0123abcd.AbCdEf", true},
        {"another export's", "P1 2026-01-01 00-00-00.csv.writing.0123abcd", "P1 2026-01-01 00-00-00.csv.writing.0123abce.AbCdEf", false},
        {"another suffix", "P1 2026-01-01 00-00-00.csv.writing.0123abcd", "P1 2026-01-01 00-00-00.csv.writing.0123abcd.bak", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString unplaced = dir.filePath(QString::fromUtf8(c.Unplaced));
        const QString beside = dir.filePath(QString::fromUtf8(c.Beside));
        // Only the leftover is created, not the unplaced file itself, so a result of 1 can count
        // nothing else.
        ASSERT_TRUE(WriteAll(beside, "part"));
        EXPECT_EQ(RemoveWriterLeftovers(unplaced), c.Removed ? 1 : 0);
        EXPECT_EQ(QFile::exists(beside), !c.Removed);
    }
}

TEST(ExportCameraImagesTest, SameSecondGetsASuffixAndBytesAreKept)
{
    QTemporaryDir dir;
    // The length is given because the data begins with a zero byte, where a C string would end: 2
    // bytes and 14 characters make 16.
    const QByteArray notJpeg("\x00\x01 not a picture", 16);
    // The second picture is half a second after the first, so both get the same name and one needs
    // " (2)". The third has no bytes: it is skipped and counts neither as written nor as failed,
    // which leaves 3 of 4.
    const std::vector<TImageRecord> images{{At(2024, 3, 5, 6), "first"},
                                           {At(2024, 3, 5, 6, 0, 0, 500), "second"},
                                           {At(2024, 3, 5, 6, 0, 1), ""},
                                           {At(2024, 3, 5, 7), notJpeg}};
    const TPictureExport result = ExportCameraImages(images, dir.path(), "North/Weir");
    EXPECT_EQ(result.Written, 3);
    EXPECT_TRUE(result.Failed.isEmpty());
    // entryList sorts by name, and the blank before "(2)" sorts ahead of the dot, so the numbered
    // file comes first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"2024-03-05 06-00-00 North_Weir (2).jpg", "2024-03-05 06-00-00 North_Weir.jpg",
                           "2024-03-05 07-00-00 North_Weir.jpg"}));
    EXPECT_EQ(ReadAll(dir.filePath("2024-03-05 07-00-00 North_Weir.jpg")), notJpeg);

    // A missing folder is not created: the three pictures with bytes are reported as failed, and
    // the empty one is again left out.
    const TPictureExport missing = ExportCameraImages(images, dir.filePath("missing"), "Weir");
    EXPECT_EQ(missing.Written, 0);
    EXPECT_EQ(missing.Failed.size(), 3);
}

} // namespace

} // namespace export_run_test
