#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include "CsvExport.h"
#include "ExportFixture.h"
#include "WorkbookExport.h"

namespace {

// Runs a program; its exit code and merged output.
std::pair<int, QString> RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {-1, "did not finish"};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The distribution's Python, which has the packages the setup script installs.
QString Python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three sensors, three rows: the second sensor has no sample at 10:15 and a
// NaN at 10:30; the last row is at midnight.
class ExportWriterTest : public TExportStoreFixture {
protected:
    void SetUp() override
    {
        TExportStoreFixture::SetUp();
        FProfile.SetLoggerType(5);
        Put(1, {{At(2024, 3, 5, 10), 1.5}, {At(2024, 3, 5, 10, 15), 2.25}, {At(2024, 3, 6), -3}});
        Put(2, {{At(2024, 3, 5, 10), 12.5}, {At(2024, 3, 6), std::nan("")}});
        Put(3, {{At(2024, 3, 5, 10), 100}, {At(2024, 3, 5, 10, 15), 101}, {At(2024, 3, 6), 102}});
        const std::vector<TExportSeries> list{
            {"Stage (m)", 1, true, true, 3}, {"Rain, total", 2, true, false, 1}, {"Temp", 3, true, false, -1}};
        FData = BuildExportDataset(TSampleStore(FProfile), list, 63, {At(2024, 3, 1), At(2024, 3, 31)}, {});
        ASSERT_EQ(FData.Rows.size(), 3u);
    }
    QString Out(const QString& name) const { return FOut.filePath(name); }

    QTemporaryDir FOut;
    TExportDataset FData;
};

TEST_F(ExportWriterTest, CsvLinesPerLocale)
{
    struct TCase {
        const char* Label;
        QLocale Locale;
        const char* Expected;
    } const cases[] = {
        {"point as decimal separator", QLocale(QLocale::English, QLocale::UnitedStates),
         "Date/Time,Stage (m),\"Rain, total\",Temp\r\n"
         "3/5/24 10:00:00 AM,1.500,12.5,100\r\n"
         "3/5/24 10:15:00 AM,2.250,\"\",101\r\n"
         "3/6/24,-3.000,NAN,102\r\n"},
        {"comma as decimal separator is quoted", QLocale(QLocale::German, QLocale::Germany),
         "Date/Time,Stage (m),\"Rain, total\",Temp\r\n"
         "05.03.24 10:00:00,\"1,500\",\"12,5\",100\r\n"
         "05.03.24 10:15:00,\"2,250\",\"\",101\r\n"
         "06.03.24,\"-3,000\",NAN,102\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = Out("samples.csv");
        ASSERT_TRUE(ExportCSVFile(FData, path, c.Locale).Ok);
        EXPECT_EQ(Read(path).toStdString(), std::string(c.Expected));

        // Every line has as many fields as the caption line.
        const auto [code, output] = RunTool(Python(), {"-c",
                                                    "import csv,sys\n"
                                                    "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1252')))\n"
                                                    "assert len(rows)==4, rows\n"
                                                    "assert all(len(r)==4 for r in rows), rows\n"
                                                    "assert rows[2][2]=='', rows\n",
                                                    path});
        EXPECT_EQ(code, 0) << output.toStdString();
    }
}

TEST_F(ExportWriterTest, CsvWriteFailureLeavesNoFileAndReportsIt)
{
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
    for (int i = 0; i < 2500; ++i)
        big.Rows.push_back({At(2024, 1, 1) + i * 60000, {double(i)}});
    QStringList shown;
    ASSERT_TRUE(ExportCSVFile(big, Out("big.csv"), QLocale::c(), [&](const QString& t) { shown << t; }).Ok);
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
    EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files), QStringList{"samples.xlsx"});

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

} // namespace
