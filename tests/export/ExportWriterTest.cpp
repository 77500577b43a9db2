// ctest-label: regional
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "CsvExport.h"
#include "DravelinXmlExport.h"
#include "LegacyUnloadFiles.h"
#include "SiteName.h"
#include "ZrxpExport.h"
#include "ExportFixture.h"
#include "ExportRun.h"
#include "Registry.h"
#include "TestSupport.h"
#include "WorkbookExport.h"

namespace export_writer_test {

namespace {

// Exercises the export writers end to end: small in-memory datasets are written to files in a
// temporary folder, and the bytes are compared with golden text or handed to outside readers
// (xmllint, Python's csv and openpyxl) that judge them as a consumer would. The fixture fills a
// sample store, merges three sensors into one dataset by timestamp and gives out paths in the
// folder; tests of plain text helpers need no fixture. Files come back through this helper in
// binary mode, so line ends stay as written, and a file that cannot be opened reads as empty. Some
// tests change process-wide state (message handler, number locale, umask), which has to be put
// back before later tests run.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three sensors, three rows: the second sensor has no sample at 10:15 and a
// NaN at 10:30; the last row is at midnight.
class ExportWriterTest : public TExportStoreFixture {
protected:
    // Builds the dataset that most fixture tests share. Sensor 2 has no sample at 10:15 and a NaN
    // at midnight of 6 March, so one dataset covers a missing value, a value that is not a number,
    // and a time whose clock part is zero. The golden texts depend on these exact samples.
    void SetUp() override
    {
        TExportStoreFixture::SetUp();
        FProfile.SetLoggerType(5);
        Put(1, {{At(2024, 3, 5, 10), 1.5}, {At(2024, 3, 5, 10, 15), 2.25}, {At(2024, 3, 6), -3}});
        Put(2, {{At(2024, 3, 5, 10), 12.5}, {At(2024, 3, 6), std::nan("")}});
        Put(3, {{At(2024, 3, 5, 10), 100}, {At(2024, 3, 5, 10, 15), 101}, {At(2024, 3, 6), 102}});
        // The last member is the number of decimals: 3 turns 1.5 into "1.500", 1 leaves 12.5 as
        // "12.5", and -1 asks for the shortest text, so 100 stays "100". The comma in the second
        // caption is deliberate: it forces quoting in comma-separated output and none in semicolon
        // output.
        const std::vector<TExportSeries> list{
            {"Stage (m)", 1, true, true, 3}, {"Rain, total", 2, true, false, 1}, {"Temp", 3, true, false, -1}};
        FData = BuildExportDataset(TSampleStore(FProfile), list, 63, {At(2024, 3, 1), At(2024, 3, 31)}, {});
        // Eight samples fall on three distinct times, so they merge into three rows. A fatal
        // failure in SetUp makes GoogleTest skip the test body, which keeps the tests from running
        // on a dataset of another shape.
        ASSERT_EQ(FData.Rows.size(), 3u);
    }
    QString Out(const QString& name) const { return FOut.filePath(name); }

    // GoogleTest builds a new fixture object per test, so files from one test cannot be seen by
    // the next, and the folder is removed with the object. Tests that list the whole folder rely
    // on it starting empty.
    QTemporaryDir FOut;
    TExportDataset FData;
};

// The workbook library is not a dependency of the program's libraries: it is
// mapped at the first workbook export. (First in this file, which runs before
// the export view's tests; they and the later tests here write workbooks.)
TEST_F(ExportWriterTest, WorkbookLibraryLoadsAtTheFirstWorkbook)
{
    // This holds only while nothing in the process has written a workbook yet. GoogleTest runs
    // tests in the order they are defined unless shuffling is asked for, so a workbook test placed
    // ahead of this one, or a shuffled run, would make the check fail.
    EXPECT_FALSE(LibraryMapped("libxlsxwriter.so")) << "libxlsxwriter was loaded before any workbook was written";
    const TExportResult result = ExportWorkbookFile(FData, Out("first.xlsx"));
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();
    EXPECT_TRUE(LibraryMapped("libxlsxwriter.so"));
    // An .xlsx file is a ZIP archive, and "PK" is how a ZIP archive begins. The check shows that
    // real content reached the disk, beyond the success flag.
    EXPECT_TRUE(Read(Out("first.xlsx")).startsWith("PK"));
}

TEST_F(ExportWriterTest, CsvWriteFailureLeavesNoFileAndReportsIt)
{
    // The parent folder does not exist and the writer is not expected to create it. The failure
    // must reach the caller as a result with a text to show, not as an exception or a silent
    // success.
    const QString path = Out("missing-folder/samples.csv");
    const TExportResult result = ExportCSVFile(FData, path, QLocale::c());
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Message.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ExportWriterTest, CsvProgressEveryThousandRowsAndBeforeTheLast)
{
    TExportDataset big;
    big.Columns = {{"A_1", 1}};
    // One row per minute, in milliseconds. The product is computed as an int before it is added:
    // the largest here is 2499 * 60000 = 149,940,000, which fits, but a loop past 35,791 would
    // overflow a 32-bit int.
    for (int i = 0; i < 2500; ++i)
        big.Rows.push_back({At(2024, 1, 1) + i * 60000, {double(i)}});
    QStringList shown;
    ASSERT_TRUE(ExportCSVFile(big, Out("big.csv"), QLocale::c(), [&](const QString& t) { shown << t; }).Ok);
    // The number shown is the zero-based row index: 1000 and 2000 are the multiples of a thousand,
    // and 2499 is the last index of 2500 rows. Index 0 reports nothing. The closing empty text is
    // part of the contract, so a caller that displays these texts ends with a blank one.
    EXPECT_EQ(shown, (QStringList{"Exporting Samples 1000 / 2500", "Exporting Samples 2000 / 2500",
                                  "Exporting Samples 2499 / 2500", ""}));
}

TEST_F(ExportWriterTest, WorkbookHasHeaderDatesNumbersAndEmptyNulls)
{
    // Typed with another extension: written as .xlsx, and an older file is replaced.
    ASSERT_TRUE(QFile(Out("samples.xlsx")).open(QIODevice::WriteOnly));
    const TExportResult result = ExportWorkbookFile(FData, Out("samples.csv"));
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();
    EXPECT_FALSE(QFile::exists(Out("samples.csv")));
    // Listing the folder proves two things at once: the .xlsx took the place of the empty file
    // made above, and no .csv or leftover working file lies beside it.
    EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files), QStringList{"samples.xlsx"});

    // With "-c", the arguments after the script become sys.argv[1] onwards. A failed Python assert
    // ends the process with a non-zero code and prints the row given after the comma, so exit code
    // 0 stands for the whole list of checks. The missing value must be an empty cell (None), while
    // the NaN is the text "NAN", because a worksheet cell has no number for it.
    const auto [code, output] = RunTool(Python(), {"-c",
                                                "import sys,datetime,openpyxl\n"
                                                "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                                "rows=list(ws.iter_rows(values_only=True))\n"
                                                "assert rows[0]==('Date/Time','Stage (m)','Rain, total','Temp'), rows[0]\n"
                                                "assert rows[1][0]==datetime.datetime(2024,3,5,10,0,0), rows[1]\n"
                                                "assert rows[3][0]==datetime.datetime(2024,3,6), rows[3]\n"
                                                "assert rows[1][1]==1.5 and isinstance(rows[1][1],float), rows[1]\n"
                                                "assert rows[2][2] is None, rows[2]\n"
                                                "assert rows[3][2]=='NAN', rows[3]\n"
                                                "assert len(rows)==4, rows\n",
                                                Out("samples.xlsx")});
    EXPECT_EQ(code, 0) << output.toStdString();
}

TEST_F(ExportWriterTest, WorkbookIntoMissingFolderFails)
{
    const TExportResult result = ExportWorkbookFile(FData, Out("nowhere/samples.xlsx"));
    EXPECT_FALSE(result.Ok);
}

// The header of a K6 with a site name, made at 10 December 2026 14:05.
TLegacyHeaderInfo Header(int type = 5)
{
    // How these values appear in the header: 305 is printed as "3.05", -1 goes out unchanged as
    // the end-of-data pointer, and the time becomes "10/12/2026,14:05:00" with the day first. The
    // type decides the model line: 5 gives one, 17 gives none.
    return {type, "4711", "V1.2", 305, "North Weir", -1, At(2026, 12, 10, 14, 5)};
}

// Thirteen lines, counting the blank one that closes the header; the machine-reader test skips
// exactly that many. The first and last record lines come from the rows of the dataset, not from
// the header info, so changing the fixture's samples changes this text too. The semicolon case
// reuses it unchanged, with "Array" as its format name.
constexpr const char* kHeaderArray = "Vantelo Unload File\r\n"
                                     "Vantelo Version,Vantelo 3\r\n"
                                     "Logger Type,Tamrix K6\r\n"
                                     "Logger Serial Number,4711\r\n"
                                     "Logger Firmware Version,V1.2\r\n"
                                     "Logger Software Version,3.05\r\n"
                                     "Unload File Format,Array\r\n"
                                     "Unload file created,10/12/2026,14:05:00\r\n"
                                     "Site Name,North Weir\r\n"
                                     "End Of Data Ptr,-1\r\n"
                                     "First Record,05/03/2024,10:00:00\r\n"
                                     "Last Record,06/03/2024,00:00:00\r\n"
                                     "\r\n";

// Pins each text format byte for byte. The formats treat the gap at 10:15 differently: CSV writes
// a quoted empty field, the table and semicolon files an empty one, while the array, ZRXP and XML
// files drop the entry. The NaN is "NAN" everywhere except in ZRXP, where it becomes the invalid
// value -777.
TEST_F(ExportWriterTest, TextFormatsGolden)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // One line per present value: the array file is these lines after its header.
    const std::string datLines = "1,05/03/2024,10:00:00,1.500\r\n"
                                 "2,05/03/2024,10:00:00,12.5\r\n"
                                 "3,05/03/2024,10:00:00,100\r\n"
                                 "1,05/03/2024,10:15:00,2.250\r\n"
                                 "3,05/03/2024,10:15:00,101\r\n"
                                 "1,06/03/2024,00:00:00,-3.000\r\n"
                                 "2,06/03/2024,00:00:00,NAN\r\n"
                                 "3,06/03/2024,00:00:00,102\r\n";
    // Each row pairs a writer call with the complete file it must produce. The lambdas capture by
    // reference, so the fixture data and the German locale have to outlive the loop below. In the
    // CSV rows a value at midnight shows the date alone, as in "3/6/2024", whereas the semicolon
    // file spells out 00:00:00.
    struct TCase {
        const char* Label;
        std::function<TExportResult(const QString&)> Write;
        std::string Expected;
    } const cases[] = {
        {"csv, point as decimal separator",
         [&](const QString& p) { return ExportCSVFile(FData, p, QLocale(QLocale::English, QLocale::UnitedStates)); },
         "Date/Time,Stage (m),\"Rain, total\",Temp\r\n"
         "3/5/2024 10:00:00 AM,1.500,12.5,100\r\n"
         "3/5/2024 10:15:00 AM,2.250,\"\",101\r\n"
         "3/6/2024,-3.000,NAN,102\r\n"},
        {"csv, comma as decimal separator is quoted", [&](const QString& p) { return ExportCSVFile(FData, p, german); },
         "Date/Time,Stage (m),\"Rain, total\",Temp\r\n"
         "05.03.2024 10:00:00,\"1,500\",\"12,5\",100\r\n"
         "05.03.2024 10:15:00,\"2,250\",\"\",101\r\n"
         "06.03.2024,\"-3,000\",NAN,102\r\n"},
        {"legacy array with header",
         [&](const QString& p) { return ExportLegacyArrayFile(FData, p, Header()); }, kHeaderArray + datLines},
        {"legacy dat without header",
         [&](const QString& p) { return ExportLegacyArrayFile(FData, p, std::nullopt); }, datLines},
        {"legacy table, K8 header without model line",
         [&](const QString& p) { return ExportLegacyTableFile(FData, p, Header(17)); },
         "Vantelo Unload File\r\nVantelo Version,Vantelo 3\r\nLogger Serial Number,4711\r\n"
         "Logger Firmware Version,V1.2\r\nLogger Software Version,3.05\r\nUnload File Format,Table\r\n"
         "Unload file created,10/12/2026,14:05:00\r\nSite Name,North Weir\r\nEnd Of Data Ptr,-1\r\n"
         "First Record,05/03/2024,10:00:00\r\nLast Record,06/03/2024,00:00:00\r\n\r\n"
         "05/03/2024,10:00:00,1.500,12.5,100\r\n"
         "05/03/2024,10:15:00,2.250,,101\r\n"
         "06/03/2024,00:00:00,-3.000,NAN,102\r\n"},
        {"semicolon, German separators",
         [&](const QString& p) { return ExportSemicolonFile(FData, p, Header(), german); },
         std::string(kHeaderArray) + "dd/mm/yyyy hh:nn:ss;Stage (m);Rain, total;Temp\r\n"
                                     "05.03.2024 10:00:00;1,500;12,5;100\r\n"
                                     "05.03.2024 10:15:00;2,250;;101\r\n"
                                     "06.03.2024 00:00:00;-3,000;NAN;102\r\n"},
        {"zrxp defaults",
         [&](const QString& p) { return ExportZRXPFile(FData, p, "4711", "North Weir", {}); },
         "## ZRXP exchange file\r\n## data of logger/meter >North Weir (4711)<\r\n"
         "#ZRXPVERSION3014.10|*|ZRXPCREATORVantelo3|*|\r\n#CDASANAME4711|*|\r\n#CCHANNELNO01|*|\r\n"
         "#REXCHANGE4711_01|*|\r\n#RINVAL-777|*|\r\n#LAYOUT(timestamp,value)|*|\r\n"
         "20240305100000 1.500\r\n20240305101500 2.250\r\n20240306000000 -3.000\r\n"
         "#ZRXPVERSION3014.10|*|ZRXPCREATORVantelo3|*|\r\n#CDASANAME4711|*|\r\n#CCHANNELNO02|*|\r\n"
         "#REXCHANGE4711_02|*|\r\n#RINVAL-777|*|\r\n#LAYOUT(timestamp,value)|*|\r\n"
         "20240305100000 12.5\r\n20240306000000 -777\r\n"
         "#ZRXPVERSION3014.10|*|ZRXPCREATORVantelo3|*|\r\n#CDASANAME4711|*|\r\n#CCHANNELNO03|*|\r\n"
         "#REXCHANGE4711_03|*|\r\n#RINVAL-777|*|\r\n#LAYOUT(timestamp,value)|*|\r\n"
         "20240305100000 100\r\n20240305101500 101\r\n20240306000000 102\r\n"},
        {"dravelin xml",
         [&](const QString& p) { return ExportDravelinXMLFile(FData, p, "S<&>1"); },
         "<?xml version=\"1.0\"?>\r\n<DravelinImport>\r\n"
         "<Data>\r\n<Identifier>S&lt;&amp;&gt;1_01</Identifier>\r\n<DateTimeFormat>dd/mm/yyyy hh:nn:ss</DateTimeFormat>\r\n"
         "<S> <DT>05/03/2024 10:00:00</DT> <V>1.500</V> </S>\r\n"
         "<S> <DT>05/03/2024 10:15:00</DT> <V>2.250</V> </S>\r\n"
         "<S> <DT>06/03/2024 00:00:00</DT> <V>-3.000</V> </S>\r\n</Data>\r\n"
         "<Data>\r\n<Identifier>S&lt;&amp;&gt;1_02</Identifier>\r\n<DateTimeFormat>dd/mm/yyyy hh:nn:ss</DateTimeFormat>\r\n"
         "<S> <DT>05/03/2024 10:00:00</DT> <V>12.5</V> </S>\r\n"
         "<S> <DT>06/03/2024 00:00:00</DT> <V>NAN</V> </S>\r\n</Data>\r\n"
         "<Data>\r\n<Identifier>S&lt;&amp;&gt;1_03</Identifier>\r\n<DateTimeFormat>dd/mm/yyyy hh:nn:ss</DateTimeFormat>\r\n"
         "<S> <DT>05/03/2024 10:00:00</DT> <V>100</V> </S>\r\n"
         "<S> <DT>05/03/2024 10:15:00</DT> <V>101</V> </S>\r\n"
         "<S> <DT>06/03/2024 00:00:00</DT> <V>102</V> </S>\r\n</Data>\r\n</DravelinImport>\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // The same path serves all cases, so from the second one on a writer meets an existing
        // file. As whole contents are compared, bytes left over from a longer earlier file would
        // show up as a difference.
        const QString path = Out("out.txt");
        const TExportResult result = c.Write(path);
        ASSERT_TRUE(result.Ok) << result.Message.toStdString();
        EXPECT_EQ(Read(path).toStdString(), c.Expected);
    }
}

// Covers the ZRXP options that the golden case leaves at their defaults, and how a caption turns
// into an exchange name.
TEST_F(ExportWriterTest, ZrxpSettingsAndUnitCut)
{
    TExportDataset data;
    // The third member tells whether the caption carries a unit to cut. With true,
    // "Water_Level_(m)_3" loses "(m)" and the sensor number and becomes "WaterLevel"; with false,
    // the brackets belong to the name and "Stage_(Min)_44" becomes "Stage(Min)". Underscores
    // vanish in both.
    data.Columns = {{"Water_Level_(m)_3", 3, true, 2}, {"Stage_(Min)_44", 44, false, 1}, {"Empty_9", 9}};
    // One row with the three possible states: a number, a NaN and no value. The NaN still counts
    // as a value, so its sensor gets a block with a sample line; the sensor that has nothing gets
    // no block at all.
    data.Rows = {{At(2024, 1, 31, 23, 59), {12.5, std::nan(""), std::nullopt}}};
    TZrxpSettings settings;
    settings.UseSiteName = true;
    settings.AppendSuffix = true;
    settings.InclQuality = true;
    settings.NaNVal = "";
    ASSERT_TRUE(ExportZRXPFile(data, Out("z.zrxp"), "4711", "Gauge Weir", settings).Ok);
    const QStringList lines = QString::fromLatin1(Read(Out("z.zrxp"))).split("\r\n");
    EXPECT_TRUE(lines.contains("#REXCHANGEGauge Weir_WaterLevel.O|*|"));
    EXPECT_TRUE(lines.contains("#REXCHANGEGauge Weir_Stage(Min).O|*|"));
    EXPECT_TRUE(lines.contains("#LAYOUT(timestamp,value,primary_status)|*|"));
    // Two decimals turn 12.5 into "12.50", and the trailing 200 is the default quality text, which
    // is added because InclQuality is on.
    EXPECT_TRUE(lines.contains("20240131235900 12.50 200"));
    // An empty invalid-value text would leave the sample line without its
    // value field: the default stands in its place, here and in "#RINVAL".
    EXPECT_TRUE(lines.contains("20240131235900 -777 200"));
    EXPECT_TRUE(lines.contains("#RINVAL-777|*|"));
    EXPECT_FALSE(lines.contains("#CCHANNELNO09|*|")); // no values: no block
}

// The invalid-value and quality texts as they are stored: one that would not
// stand as one blank-free field of a sample line (empty, with a blank or a
// control character; written by hand or by an older build) is read as the
// default, and the log names the setting. A reader that splits the sample
// lines at blanks then finds timestamp, value and status on every line,
// and the invalid value as "#RINVAL" names it.
TEST_F(ExportWriterTest, StoredZrxpTextsThatAreNotOneFieldAreTheDefaultAndLogged)
{
    // Qt takes the message handler as a plain function pointer, and a lambda converts to one only
    // if it captures nothing. The list is therefore static, which lets the handler reach it
    // without a capture.
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    // The handler is global to the process, and an ASSERT leaves the function at once. The guard
    // puts the earlier handler back on that path as well as at the normal end.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    struct TRow {
        const char* Name;
        QString StoredNaN;
        QString StoredQuality;
        const char* NaN;
        const char* Quality;
        QStringList Logged; // the settings the log names
    };
    const TRow rows[] = {
        {"one field each, kept", QStringLiteral("NaN"), QStringLiteral("-1"), "NaN", "-1", {}},
        {"words with blanks", QStringLiteral("not a number"), QStringLiteral("2 00"), "-777", "200",
         {QStringLiteral("ExportZRXPNaNVal"), QStringLiteral("ExportZRXPQuality")}},
        // The store reads an empty text as none: the default, as for a
        // setting never written, with nothing to tell.
        {"empty texts", QString(), QString(), "-777", "200", {}},
        {"a leading tab", QStringLiteral("\t-9"), QStringLiteral("150"), "-777", "150",
         {QStringLiteral("ExportZRXPNaNVal")}},
        {"a trailing blank", QStringLiteral("-9 "), QStringLiteral("150"), "-777", "150",
         {QStringLiteral("ExportZRXPNaNVal")}},
        {"a no-break space", QStringLiteral("-9\u00a09"), QStringLiteral("150"), "-777", "150",
         {QStringLiteral("ExportZRXPNaNVal")}},
        {"a control character", QStringLiteral("-9"), QStringLiteral("2\x01" "00"), "-9", "200",
         {QStringLiteral("ExportZRXPQuality")}},
    };
    // One ordinary value and one NaN, so both stored texts show up in the file: the quality text
    // on both sample lines, and the invalid-value text on the second.
    TExportDataset data;
    data.Columns = {{"Level_3", 3, false, 1}};
    data.Rows = {{At(2024, 1, 31, 23, 0), {12.5}}, {At(2024, 1, 31, 23, 59), {std::nan("")}}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Declared inside the loop and ahead of the writes, so its lifetime spans the storing,
        // reading and exporting of a single row.
        const TTempSettings stored;
        WriteRegString(QStringLiteral("ExportZRXPNaNVal"), row.StoredNaN);
        WriteRegString(QStringLiteral("ExportZRXPQuality"), row.StoredQuality);
        WriteRegBool(QStringLiteral("ExportZRXPInclQuality"), true);
        // Cleared after the settings are written and just before they are read, so the counts
        // below cover the messages of ReadExportSettings alone. They are also checked before the
        // export runs, which keeps anything the writer logs out of them.
        logged.clear();
        const TExportSettings s = ReadExportSettings();
        for (const QString& name : {QStringLiteral("ExportZRXPNaNVal"), QStringLiteral("ExportZRXPQuality")})
            EXPECT_EQ(logged.filter(name).size(), row.Logged.contains(name) ? 1 : 0)
                << name.toStdString() << ": " << logged.join(u'|').toStdString();

        ASSERT_TRUE(ExportZRXPFile(data, Out("z.zrxp"), "4711", "Weir", s.Zrxp).Ok);
        const QStringList lines = QString::fromLatin1(Read(Out("z.zrxp"))).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QStringLiteral("#RINVAL%1|*|").arg(QLatin1String(row.NaN))));
        // Both rows lie on 31 January 2024 and no keyword line carries that date, so the filter
        // picks out the sample lines. The size check has to be fatal, since the entries are then
        // read by index.
        const QStringList samples = lines.filter(QStringLiteral("20240131"));
        ASSERT_EQ(samples.size(), 2);
        for (const QString& sample : samples)
            EXPECT_EQ(sample.split(QLatin1Char(' ')).size(), 3) << sample.toStdString();
        EXPECT_EQ(samples[0], QStringLiteral("20240131230000 12.5 %1").arg(QLatin1String(row.Quality)));
        EXPECT_EQ(samples[1],
                  QStringLiteral("20240131235900 %1 %2").arg(QLatin1String(row.NaN), QLatin1String(row.Quality)));
    }
}

TEST_F(ExportWriterTest, MachineReadersAcceptTheFiles)
{
    ASSERT_TRUE(ExportDravelinXMLFile(FData, Out("d.xml"), "Weir <3> & \"co\"").Ok);
    // xmllint only parses here (--noout prints no document) and exits with a non-zero code when
    // the file is not well formed. The identifier holds angle brackets, an ampersand and quotes,
    // which would break the markup if they were written raw.
    const auto [xmlCode, xmlOut] = RunTool("xmllint", {"--noout", Out("d.xml")});
    EXPECT_EQ(xmlCode, 0) << xmlOut.toStdString();

    const QLocale german(QLocale::German, QLocale::Germany);
    // Passing no header info leaves a file of caption and sample lines alone. The script relies on
    // this: it expects four lines with the same number of fields.
    ASSERT_TRUE(ExportSemicolonFile(FData, Out("s.txt"), std::nullopt, german).Ok);
    ASSERT_TRUE(ExportLegacyTableFile(FData, Out("t.csv"), Header()).Ok);
    ASSERT_TRUE(ExportCSVFile(FData, Out("c.csv"), german).Ok);
    // The slice [13:] drops the legacy header, whose blank last line also counts as a row for
    // csv.reader. What remains must be three rows of five fields: date, time and three values.
    // newline='' hands the \r\n to the csv module untouched, and cp1252 is the encoding the text
    // files are read in.
    const auto [code, output] = RunTool(Python(), {"-c",
                                                   "import csv,sys\n"
                                                   "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252'),delimiter=';'))\n"
                                                   "assert len({len(r) for r in rows})==1 and len(rows)==4, rows\n"
                                                   "rows=list(csv.reader(open(sys.argv[2],newline='',encoding='cp1252')))[13:]\n"
                                                   "assert len(rows)==3 and len({len(r) for r in rows})==1 and len(rows[0])==5, rows\n"
                                                   "rows=list(csv.reader(open(sys.argv[3],newline='',encoding='cp1252')))\n"
                                                   "assert len(rows)==4 and all(len(r)==4 for r in rows), rows\n"
                                                   "assert rows[2][2]=='' and rows[1][1]=='1,500', rows\n",
                                                   Out("s.txt"), Out("t.csv"), Out("c.csv")});
    EXPECT_EQ(code, 0) << output.toStdString();
}

// Header texts the user types (site and sensor names, the ZRXP settings)
// holding line breaks, other control characters and the ZRXP field
// separator: every file keeps its lines, one per header entry and one per
// row, and its readers see the columns and fields they should.
TEST_F(ExportWriterTest, TypedHeaderTextsKeepEveryFilesLinesAndFields)
{
    TExportDataset data;
    data.Columns = {{QStringLiteral("Water\r\nLevel_(m)_3"), 3, true, 2},
                    {QStringLiteral("Flow|*|#RINVAL\x01x\x7f_4"), 4, false, 1}};
    data.Rows = {{At(2024, 1, 31, 23, 0), {12.5, std::nan("")}}, {At(2024, 1, 31, 23, 30), {13.0, 7.0}}};
    // The literal is split after \x0b because the "e" of "end" is a hex digit and would be drawn
    // into the escape. The text holds both separator forms, "|*|" and ";*;", and ends in half a
    // separator, which could become a whole one together with the characters written after it.
    const QString site = QStringLiteral("North\r\nWeir|*|#CDASANAMEfake;*;\x0b" "end|*");
    const QString serial = QStringLiteral("47\n11");

    // ZRXP: two comment lines, then six keyword lines and two sample lines
    // per sensor; every keyword line holds its fields and no more.
    const struct {
        const char* Name;
        bool UseSiteName;
    } zrxpRows[] = {{"exchange of the site name", true}, {"exchange of the serial number", false}};
    // Runs the same hostile texts through both sources of the exchange name, since the site name
    // and the serial number each contain line breaks. The invalid-value and quality texts are set
    // directly on the settings here, so the writer itself must cope with them, not just the code
    // that reads stored settings.
    for (const auto& row : zrxpRows) {
        SCOPED_TRACE(row.Name);
        TZrxpSettings settings;
        settings.UseSiteName = row.UseSiteName;
        settings.InclQuality = true;
        settings.NaNVal = QStringLiteral("-7\r\n77|*|");
        settings.Quality = QStringLiteral("2\n00");
        ASSERT_TRUE(ExportZRXPFile(data, Out("z.zrxp"), serial, site, settings).Ok);
        const QByteArray bytes = Read(Out("z.zrxp"));
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Removing the final \n first keeps split from adding an empty entry at the end. The lines
        // still carry their \r, which the loop below checks: exactly one per line, at its end. The
        // expected count is 2 + 2 * (6 + 2) = 18.
        const QList<QByteArray> lines = bytes.chopped(1).split('\n');
        ASSERT_EQ(lines.size(), 2 + 2 * (6 + 2)) << bytes.constData();
        for (const QByteArray& line : lines) {
            ASSERT_TRUE(line.endsWith('\r') && line.count('\r') == 1) << line.constData();
            const QByteArray text = line.chopped(1);
            // The cast matters: char may be signed, and a character of 0x80 or above would then be
            // negative and fail the comparison although it is no control character.
            for (const char c : text)
                EXPECT_GE(uchar(c), 0x20) << text.constData();
        }
        EXPECT_TRUE(lines[0].startsWith("## ZRXP exchange file"));
        // The two blanks between the words come from the \r and the \n, which are replaced one for
        // one and not merged.
        EXPECT_TRUE(lines[1].startsWith("## data of logger/meter >North  Weir")) << lines[1].constData();
        for (int block = 0; block < 2; ++block) {
            // A sensor block is six keyword lines and two sample lines, so the blocks start at
            // index 2 and 10.
            const qsizetype first = 2 + block * 8;
            const char* keys[] = {"ZRXPVERSION", "CDASANAME", "CCHANNELNO", "REXCHANGE", "RINVAL", "LAYOUT"};
            for (int k = 0; k < 6; ++k) {
                const QByteArray text = lines[first + k].chopped(1);
                ASSERT_TRUE(text.startsWith('#') && text.endsWith("|*|")) << text.constData();
                // The fields as a reader splits them, at either separator.
                const QList<QByteArray> keywordFields =
                    text.mid(1).chopped(3).replace(";*;", "\x01").replace("|*|", "\x01").split('\x01');
                // Either separator is first turned into \x01, which is free to serve as the split
                // mark because the loop above has ruled out control characters in the lines. The
                // version line holds two fields, version and creator; the other five hold one. A
                // separator that survived from a typed text would raise the count.
                EXPECT_EQ(keywordFields.size(), k == 0 ? 2 : 1) << text.constData();
                EXPECT_TRUE(keywordFields.first().startsWith(keys[k])) << text.constData();
            }
            // Sample lines follow the six keyword lines, so the second block has them at index 16
            // and 17, the end of the file. Three parts at blanks mean that neither the invalid
            // value nor the quality text brought in a blank or a line break of its own.
            for (int r = 0; r < 2; ++r) {
                const QByteArray text = lines[first + 6 + r].chopped(1);
                EXPECT_EQ(text.split(' ').size(), 3) << text.constData();
            }
        }
    }

    // The legacy header: one line per entry.
    TLegacyHeaderInfo header = Header();
    header.SiteName = site;
    header.SerialNo = serial;
    header.Firmware = QStringLiteral("V1\r\n2");
    ASSERT_TRUE(ExportLegacyTableFile(data, Out("t.csv"), header).Ok);
    ASSERT_TRUE(ExportSemicolonFile(data, Out("s.txt"), header, QLocale::c()).Ok);
    for (const char* name : {"t.csv", "s.txt"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Read(Out(QLatin1String(name)));
        const QList<QByteArray> lines = bytes.split('\n');
        // Fatal because fixed indexes follow. They hold for logger type 5, whose header has a
        // model line at index 2; a type without that line would move the later entries up by one.
        ASSERT_GE(lines.size(), 13);
        EXPECT_EQ(lines[3], "Logger Serial Number,47 11\r");
        EXPECT_EQ(lines[4], "Logger Firmware Version,V1  2\r");
        EXPECT_TRUE(lines[8].startsWith("Site Name,North  Weir")) << lines[8].constData();
        EXPECT_EQ(lines[9], "End Of Data Ptr,-1\r");
    }

    // CSV, semicolon text and workbook: the caption row is one line, and a
    // reader sees one row per sample with all its columns.
    ASSERT_TRUE(ExportCSVFile(data, Out("c.csv"), QLocale::c()).Ok);
    ASSERT_TRUE(ExportSemicolonFile(data, Out("plain.txt"), std::nullopt, QLocale::c()).Ok);
    ASSERT_TRUE(ExportWorkbookFile(data, Out("w.xlsx")).Ok);
    // Three line feeds: one for the captions and one for each of the two rows. A line break kept
    // inside a caption, even a quoted one, would raise the count.
    EXPECT_EQ(Read(Out("c.csv")).count('\n'), 3);
    EXPECT_EQ(Read(Out("plain.txt")).count('\n'), 3);
    // The same demands are made of three readers: three rows of three columns, and captions free
    // of characters below 32 and of 127, the \x7f placed in the second caption. The workbook is
    // opened with openpyxl because its captions are stored inside an archive.
    const auto [code, output] = RunTool(Python(), {"-c",
                                                   "import csv,sys,openpyxl\n"
                                                   "def plain(t):\n"
                                                   "    assert all(ord(c)>=32 and ord(c)!=127 for c in t), repr(t)\n"
                                                   "for path,sep in ((sys.argv[1],','),(sys.argv[2],';')):\n"
                                                   "    rows=list(csv.reader(open(path,newline='',encoding='cp1252'),delimiter=sep))\n"
                                                   "    assert len(rows)==3 and all(len(r)==3 for r in rows), rows\n"
                                                   "    for t in rows[0]: plain(t)\n"
                                                   "ws=openpyxl.load_workbook(sys.argv[3]).active\n"
                                                   "rows=list(ws.iter_rows(values_only=True))\n"
                                                   "assert len(rows)==3 and all(len(r)==3 for r in rows), rows\n"
                                                   "for t in rows[0]: plain(t)\n",
                                                   Out("c.csv"), Out("plain.txt"), Out("w.xlsx")});
    EXPECT_EQ(code, 0) << output.toStdString();

    // The Dravelin XML: well formed, one element per line.
    ASSERT_TRUE(ExportDravelinXMLFile(data, Out("d.xml"), QStringLiteral("S\x01\r\n12")).Ok);
    const auto [xmlCode, xmlOut] = RunTool("xmllint", {"--noout", Out("d.xml")});
    EXPECT_EQ(xmlCode, 0) << xmlOut.toStdString();
    const QByteArray xml = Read(Out("d.xml"));
    // Two opening lines (declaration and root), six per sensor (data start, identifier, date
    // format, two samples, data end) and one closing line make 15.
    EXPECT_EQ(xml.count('\n'), 2 + 2 * 6 + 1) << xml.constData();
    EXPECT_TRUE(xml.contains("<Identifier>S   12_03</Identifier>")) << xml.constData();
}

// GetSiteName picks the place of the name in the configuration bytes by logger type and falls back
// to the serial number when the field is empty or the type has none. For type 17, text at byte 0
// is ignored and "S99" returned. A field of blanks is not empty and comes back as it is.
TEST(SiteNameTest, ConfigurationTextOrSerialNumber)
{
    struct TCase {
        const char* Label;
        int Type;
        int Offset; // where the text is put, -1 none
        QByteArray Text;
        const char* Expected;
    } const cases[] = {
        {"K6 empty field", 5, -1, "", "S99"},
        {"K6 site at byte 1082", 5, 1082, "North Weir", "North Weir"},
        {"K4 site at byte 664", 8, 664, "Lake", "Lake"},
        {"K9 X at byte 0", 10, 0, "North Weir", "North Weir"},
        {"K8 never", 17, 0, "Ignored", "S99"},
        {"blanks kept", 13, 0, "   ", "   "},
        {"Windows-1252 text", 14, 0, "Caf\xe9", "Caf\u00e9"},
        // The field ends where the next begins: the K6's 20 bytes at 1082,
        // the K9 X's 22 bytes (PIN word at 22), the others' 20 at byte 0.
        {"K6 full field", 5, 1082, QByteArray(20, 'K') + "\x05\x07", "KKKKKKKKKKKKKKKKKKKK"},
        {"K4 full field", 8, 664, QByteArray(20, 'K') + "\x05", "KKKKKKKKKKKKKKKKKKKK"},
        {"K9 X full field", 10, 0, QByteArray(22, 'K') + "\x05", "KKKKKKKKKKKKKKKKKKKKKK"},
        {"Quendal FX full field", 15, 0, QByteArray(20, 'K') + "\x05", "KKKKKKKKKKKKKKKKKKKK"},
        {"K9 FX full field", 13, 0, QByteArray(20, 'K') + "\x05", "KKKKKKKKKKKKKKKKKKKK"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile profile;
        profile.SerialNo = "S99";
        // The type is set before the image is touched, and it also decides where GetSiteName
        // looks: the same text counts at byte 1082 for type 5 but at byte 664 for type 8.
        profile.SetLoggerType(c.Type);
        // As many bytes are overwritten as are put in, so nothing behind the text moves. An offset
        // of -1 leaves the image as SetLoggerType made it, which is the empty-field case.
        if (c.Offset >= 0)
            profile.ModelImage()->replace(c.Offset, c.Text.size(), c.Text);
        EXPECT_EQ(GetSiteName(profile), QString::fromUtf8(c.Expected));
    }
}

// With zero or more decimals the text is rounded and padded to that many digits; -1 asks for the
// shortest exact text. Rounding goes half away from zero, so 2.5 without decimals is "3", where
// printf-style rounding to even gives "2". NAN, INF and -INF ignore both the decimals and the
// separator.
TEST(ExportTextTest, ValueTexts)
{
    struct TCase {
        const char* Label;
        double Value;
        int Decimals;
        char16_t Point;
        const char* Text;
    } const cases[] = {
        {"pattern digits", 3.14159, 2, u'.', "3.14"},
        {"pattern pads", 1.5, 3, u'.', "1.500"},
        {"no digits rounds half away from zero", 2.5, 0, u'.', "3"},
        {"shortest exact", 0.1, -1, u'.', "0.1"},
        {"comma separator", 1.25, 2, u',', "1,25"},
        {"tiny value without exponent", 1e-7, -1, u'.', "0.0000001"},
        {"nan", std::nan(""), 2, u'.', "NAN"},
        {"inf", INFINITY, 2, u'.', "INF"},
        {"minus inf", -INFINITY, -1, u'.', "-INF"},
        {"negative", -3, 1, u',', "-3,0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ExportValueText(c.Value, c.Decimals, QChar(c.Point)), QString(c.Text));
    }
}

// Replacement is one underscore per unwanted character, so "a\tb:c*?" becomes "a_b_c__" at the
// same length. Dots survive inside a longer name, since without a separator they cannot climb:
// "..\..\etc" becomes ".._.._etc". A name that is just ".." or blank turns into a single "_".
TEST(ExportTextTest, FileNameComponentsCannotLeaveTheFolder)
{
    struct TCase {
        const char* Label;
        const char* Name;
        const char* Safe;
    } const cases[] = {
        {"plain", "River Site 3", "River Site 3"},
        {"slash", "a/b", "a_b"},
        {"backslash and dots", "..\\..\\etc", ".._.._etc"},
        {"parent only", "..", "_"},
        {"blank", "  ", "_"},
        {"control and forbidden", "a\tb:c*?", "a_b_c__"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(SafeFileNameComponent(c.Name), QString(c.Safe));
    }
}


// The digits an export file holds for a value without a pattern: the shortest
// text that reads back as the stored float (or double, where the value is no
// float), in plain digits, and nothing that reads back as another number.
TEST(ExportTextTest, ShortestTextReadsBackAsTheStoredNumber)
{
    struct TCase {
        const char* Label;
        double Value;
        bool IsFloat; // read back as a 32-bit float, else as a double
        std::string Text;
    } const cases[] = {
        {"12.3f", double(12.3f), true, "12.3"},
        {"7.62f", double(7.62f), true, "7.62"},
        {"-2.54f", double(-2.54f), true, "-2.54"},
        {"1e-7f", double(1e-7f), true, "0.0000001"},
        {"1.5e-7f", double(1.5e-7f), true, "0.00000015"},
        {"9.99e-21f", double(9.99e-21f), true, "0.00000000000000000000999"},
        {"FLT_MIN", double(FLT_MIN), true, "0.000000000000000000000000000000000000011754944"},
        {"largest denormal", double(std::nextafter(FLT_MIN, 0.0f)), true,
         "0.000000000000000000000000000000000000011754942"},
        {"smallest denormal", double(std::numeric_limits<float>::denorm_min()), true,
         "0.000000000000000000000000000000000000000000001"},
        {"FLT_MAX", double(FLT_MAX), true, "340282350000000000000000000000000000000"},
        {"-FLT_MAX", -double(FLT_MAX), true, "-340282350000000000000000000000000000000"},
        {"1e20f", double(1e20f), true, "100000000000000000000"},
        {"2^24", 16777216.0, true, "16777216"},
        {"zero", 0.0, true, "0"},
        {"a double that is no float", 0.1, false, "0.1"},
        {"a third as a double", 1.0 / 3, false, "0.3333333333333333"},
        {"2^24 + 1 is no float", 16777217.0, false, "16777217"},
        {"1e-300", 1e-300, false, "0." + std::string(299, '0') + "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString text = ExportValueText(c.Value, -1, u'.');
        EXPECT_EQ(text.toStdString(), c.Text);
        const std::string digits = text.toStdString();
        // std::from_chars ignores the locale and reports where it stopped, so comparing that end
        // with the end of the text proves that no character was left unread. Starting from -1,
        // which is none of the test values, keeps a failed parse from looking like a match.
        if (c.IsFloat) {
            float back = -1;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), back);
            EXPECT_TRUE(ec == std::errc() && end == digits.data() + digits.size());
            EXPECT_EQ(back, float(c.Value));
            // The cell of a workbook holds the double of that text.
            EXPECT_EQ(ExportCellValue(c.Value), std::stod(digits));
        } else {
            double back = -1;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), back);
            EXPECT_TRUE(ec == std::errc() && end == digits.data() + digits.size());
            EXPECT_EQ(back, c.Value);
            // A value that is no exact float goes into the cell untouched. The float branch
            // differs: there the cell holds the double nearest to the short text, 12.3 and not
            // 12.300000190734863.
            EXPECT_EQ(ExportCellValue(c.Value), c.Value);
        }
    }
    EXPECT_EQ(ExportValueText(double(12.3f), -1, u','), QStringLiteral("12,3"));
    EXPECT_EQ(ExportValueText(double(12.3f), 2, u','), QStringLiteral("12,30"));
    EXPECT_EQ(ExportValueText(std::nan(""), -1, u'.'), QStringLiteral("NAN"));
    EXPECT_TRUE(std::isnan(ExportCellValue(std::nan(""))));
}

// A workbook written while the C library's numbers use a decimal comma (a
// German desktop) still holds machine numbers: openpyxl reads exact dates
// and the logged values.
TEST_F(ExportWriterTest, WorkbookReadsBackExactlyUnderADecimalCommaLocale)
{
    // Ordinary values sit beside the extremes of the float range, the smallest denormal and the
    // maximum, where a writer with too few digits would read back as another float.
    const float values[] = {10.5f, 12.3f, 7.62f, 1e-7f, FLT_MIN, std::numeric_limits<float>::denorm_min(), FLT_MAX,
                            -2.25f};
    TExportDataset data;
    data.Columns = {{"Value_1", 1}};
    qint64 time = At(2026, 1, 1, 0, 15);
    for (const float v : values) {
        data.Rows.push_back({time, {double(v)}});
        // The odd step of 2,233,000 ms puts the times on uneven minutes and seconds, so the day
        // fractions stored in the sheet are not round and a loss of precision would shift a
        // timestamp.
        time += 37 * 60000 + 13000; // 37 minutes 13 seconds apart
    }
    // Built before the locale changes, so the reference texts come from a process with its usual
    // number format. Neither an ISO time nor a number contains "=", so the script can split the
    // pair at it.
    QStringList expected; // "<iso time>=<shortest text>" per row
    for (const TExportRow& row : data.Rows)
        expected << StoreTime::ToDateTime(row.Time).toString(Qt::ISODate) + QLatin1Char('=')
                        + ExportValueText(*row.Values[0], -1, u'.');

    const TProcessNumberLocale german("de_DE.UTF-8");
    // The test needs the German locale installed: without it, it stops here as a failure and does
    // not skip. The probe that follows then proves that C formatting really writes a comma, as the
    // workbook check would otherwise pass without testing anything.
    ASSERT_TRUE(german.Ok());
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 10.5);
    ASSERT_STREQ(probe, "10,5"); // the fault the writer must not inherit
    const TExportResult result = ExportWorkbookFile(data, Out("samples.xlsx"));
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();

    // The path is argv[1] and the expected pairs are argv[2:]. [1:] drops the caption row, and
    // rstrip('Z') removes the UTC mark because openpyxl returns times without a zone. Values are
    // compared twice: as doubles against the short text, and after packing both into 32 bits,
    // which shows that the logged float itself is recovered.
    QStringList args{"-c",
                     "import sys,struct,datetime,openpyxl\n"
                     "rows=list(openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True))[1:]\n"
                     "want=[a.split('=') for a in sys.argv[2:]]\n"
                     "assert len(rows)==len(want), rows\n"
                     "for (when,value),(t,text) in zip(rows,want):\n"
                     "  assert when==datetime.datetime.fromisoformat(t.rstrip('Z')), (when,t)\n"
                     "  assert isinstance(value,float) and value==float(text), (value,text)\n"
                     "  f=struct.unpack('<f',struct.pack('<f',value))[0]\n"
                     "  assert f==struct.unpack('<f',struct.pack('<f',float(text)))[0], (value,text)\n",
                     Out("samples.xlsx")};
    args += expected;
    const auto [code, output] = RunTool(Python(), args);
    EXPECT_EQ(code, 0) << output.toStdString();
}

// Files written for the user take the mode the user's umask gives, as any
// program's new files do, so others can read exports in a shared folder; a
// file replaced keeps its own mode.
TEST_F(ExportWriterTest, ExportFilesTakeTheModeOfTheUmask)
{
    // New files usually ask for 0666, and 0666 with the bits of 027 cleared is 0640. That differs
    // both from the usual 0644 and from the owner-only 0600 that temporary files get, so either
    // mistake would be visible. The umask belongs to the whole process, hence the saved value.
    const mode_t previous = ::umask(027);
    const TExportContext context{FProfile, QLocale(QLocale::German, QLocale::Germany), {}, At(2026, 12, 10), {}};
    // Goes through the format numbers 1 to 8 by way of the common dispatcher, so this covers the
    // writers as the program selects them. A format added beyond 8 needs the bound raised to be
    // checked here.
    for (int index = 1; index <= 8; ++index) {
        SCOPED_TRACE(index);
        const QString path = Out(QStringLiteral("export %1%2").arg(index).arg(ExportExtension(index)));
        const TExportResult result = WriteExportFormat(index, FData, path, context);
        ASSERT_TRUE(result.Ok) << result.Message.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // st_mode also holds the file type; the mask keeps just the permission and special bits.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
    const TPictureExport pictures = ExportCameraImages({{At(2026, 1, 1), QByteArray("\xff\xd8\xff\xd9")}},
                                                       FOut.path(), QStringLiteral("Weir"));
    ASSERT_EQ(pictures.Written, 1);
    // The picture's file name is chosen by the writer, so it is found by its extension.
    for (const QString& name : QDir(FOut.path()).entryList({"*.jpg"}, QDir::Files)) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(Out(name)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << name.toStdString();
    }

    // Replaced: the workbook keeps the mode the file had, as the CSV does.
    for (const char* name : {"shared.xlsx", "shared.csv"}) {
        SCOPED_TRACE(name);
        const QString path = Out(name);
        ASSERT_TRUE(WriteAll(path, "old"));
        // chmod is not filtered by the umask, so the file really gets 0664. A file newly made
        // under the current umask could not have the group write bit, which is why finding 0664
        // after the export shows that the old mode was carried over.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        const TExportResult result = QString(name).endsWith("xlsx") ? ExportWorkbookFile(FData, path)
                                                                    : ExportCSVFile(FData, path, QLocale::c());
        ASSERT_TRUE(result.Ok) << result.Message.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0664u);
        // Guards against a hollow pass: a writer that left the old file alone would keep its mode
        // too.
        EXPECT_NE(ReadAll(path), QByteArray("old"));
    }
    ::umask(previous);
    EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files).filter(".tmp"), QStringList()) << "no temporary file is left";
}

} // namespace

} // namespace export_writer_test
