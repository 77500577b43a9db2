// ctest-label: regional
// The K9 lookup tables: moving rows between grid cells, the two images and
// rating-table files, and the table check.
#include "LookupTable.h"

#include "ImageBytes.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace lookup_table_test {

namespace {

// A K9FX table: count at +0, six zero bytes, row r's input at 8 + 8r and
// output at 12 + 8r as single-precision floats.
QByteArray K9FXTable(int count, const QList<std::pair<float, float>>& rows)
{
    // Eight header bytes and 249 rows of eight bytes make exactly 2000. The rows are written
    // through a raw pointer with no bounds check, so a caller may pass 249 at most.
    QByteArray table(2000, '\0');
    // The count is stored as given and not taken from rows, so a test can build a table whose
    // count disagrees with its contents, such as 300 with no rows.
    Put16(table, 0, count);
    for (int r = 0; r < rows.size(); ++r) {
        qToLittleEndian<float>(rows[r].first, table.data() + 8 + 8 * r);
        qToLittleEndian<float>(rows[r].second, table.data() + 12 + 8 * r);
    }
    return table;
}

// The K9X block: row r at 8r as two 32-bit integers, the count at 2558.
QByteArray K9XBlock(int count, const QList<std::pair<qint32, qint32>>& rows)
{
    QByteArray block(2560, '\0');
    Put16(block, 2558, count);
    for (int r = 0; r < rows.size(); ++r) {
        Put32(block, 8 * r, rows[r].first);
        Put32(block, 8 * r + 4, rows[r].second);
    }
    return block;
}

TLookupRows Rows(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    TLookupRows rows;
    for (const auto& [input, output] : cells)
        rows.append({QString::fromUtf8(input), QString::fromUtf8(output)});
    return rows;
}

TLookupRows Counting(int count)
{
    TLookupRows rows;
    for (int r = 0; r < count; ++r)
        rows.append({QString::number(r), QString::number(10 * r)});
    return rows;
}

const QLocale kC = QLocale::c();
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

TEST(LookupTable, K9FXTableFillsTheGridAndComesBackByteForByte)
{
    // These values are exact in single precision, so turning them to text and back yields the same
    // bits and the images can be compared byte for byte.
    const QByteArray table = K9FXTable(3, {{0.f, 0.f}, {1.5f, 10.f}, {2.5f, 30.f}});
    QByteArray image(11400, '\x5A');
    image.replace(9400, 2000, table);

    const TLookupRows rows = K9FXTableRows(QByteArrayView(image).sliced(9400, 2000), kC);
    EXPECT_EQ(rows, Rows({{"0", "0"}, {"1.5", "10"}, {"2.5", "30"}}));

    const QByteArray before = image;
    ASSERT_TRUE(WriteK9FXTable(image, 9400, rows, kC).Ok());
    EXPECT_EQ(image, before);
    EXPECT_EQ(K9FXTableRows(QByteArrayView(image).sliced(9400, 2000), kGerman),
              Rows({{"0", "0"}, {"1,5", "10"}, {"2,5", "30"}}));
}

TEST(LookupTable, K9FXWriteZeroesEverythingBehindTheLastRow)
{
    QByteArray image(11400, '\x77');
    // 0.1 has no exact binary form: the text has to be rounded to the same float as the literal
    // 0.1f for the tables to match.
    ASSERT_TRUE(WriteK9FXTable(image, 7400, Rows({{"0.1", "-2"}}), kC).Ok());
    EXPECT_EQ(image.mid(7400, 2000), K9FXTable(1, {{0.1f, -2.f}}));
    EXPECT_EQ(image.left(7400), QByteArray(7400, '\x77'));
    EXPECT_EQ(image.mid(9400), QByteArray(2000, '\x77'));

    // An empty list is a valid write, not an error: the count becomes 0 and the row left by the
    // write above is cleared.
    ASSERT_TRUE(WriteK9FXTable(image, 7400, {}, kC).Ok());
    EXPECT_EQ(image.mid(7400, 2000), QByteArray(2000, '\0'));
}

// A stored count is held between 0 and the table's capacity: -5 gives no rows, and 300 gives 249
// in a K9FX table but 300 in a K9X block, which has room for 319. The length of the bytes limits
// it as well: 100 bytes hold (100 - 8) / 8 = 11 whole rows.
TEST(LookupTable, StoredCountsAreHeldToTheTable)
{
    const struct {
        const char* Name;
        int Stored;
        int Rows;
    } cases[] = {
        {"empty", 0, 0}, {"negative", -5, 0}, {"one", 1, 1}, {"full", 249, 249}, {"damaged", 300, 249},
        {"all bits", 0x7FFF, 249},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray table = K9FXTable(c.Stored, {});
        // Row 248, the last one, ends at the table's last byte.
        qToLittleEndian<float>(7.f, table.data() + 1996);
        const TLookupRows rows = K9FXTableRows(table, kC);
        ASSERT_EQ(rows.size(), c.Rows);
        if (c.Rows == 249)
            EXPECT_EQ(rows.last().Output, QStringLiteral("7"));
        // A table cut short never reads past its end.
        EXPECT_LE(K9FXTableRows(QByteArrayView(table).first(100), kC).size(), 11);

        QByteArray block = K9XBlock(c.Stored, {});
        Put32(block, 2548, 41); // row 318's output, just before the count
        const TLookupRows xRows = K9XBlockRows(block, kC);
        EXPECT_EQ(xRows.size(), qBound(0, c.Stored, 319));
        if (c.Stored >= 319)
            EXPECT_EQ(xRows.last().Output, QStringLiteral("41"));
    }
}

// The rows have to be checked before a byte is written: in the blank input case row 1 is good, yet
// the image must not show it. The result names the offending row counted from 1; with too many
// rows it is 0 and TooManyRows is set instead.
TEST(LookupTable, AWriteThatCannotGoInLeavesTheImageAlone)
{
    // 250 and 320 rows are one above each table's capacity, and 2147483648 is one above the
    // largest signed 32-bit integer. 1e39 is beyond the float maximum of about 3.4e38, and 2.5
    // would do for a float cell but not for an integer one.
    const struct {
        const char* Name;
        TLookupRows Rows;
        int BadRow;
        bool TooMany;
        bool K9X;
    } cases[] = {
        {"blank input", Rows({{"1", "2"}, {"", "3"}}), 2, false, false},
        {"text", Rows({{"Input", "Output"}}), 1, false, false},
        {"beyond a float", Rows({{"1e39", "1"}}), 1, false, false},
        {"250 rows", Counting(250), 0, true, false},
        {"fraction in a K9X", Rows({{"1", "2"}, {"2.5", "3"}}), 2, false, true},
        {"beyond 32 bits", Rows({{"2147483648", "1"}}), 1, false, true},
        {"320 rows", Counting(320), 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(c.K9X ? 2560 : 11400, '\x33');
        const QByteArray before = image;
        const TLookupWriteResult result =
            c.K9X ? WriteK9XBlock(image, c.Rows, kC) : WriteK9FXTable(image, 7400, c.Rows, kC);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Row, c.BadRow);
        EXPECT_EQ(result.TooManyRows, c.TooMany);
        EXPECT_EQ(image, before);
    }
}

TEST(LookupTable, K9XBlockRoundTripKeepsTheCountAtItsPlace)
{
    QByteArray block = K9XBlock(2, {{-5, 100}, {7, 250}});
    EXPECT_EQ(K9XBlockRows(block, kC), Rows({{"-5", "100"}, {"7", "250"}}));

    // The old contents are made nonzero so that the zero bytes checked below must come from
    // WriteK9XBlock.
    block.fill('\x11');
    ASSERT_TRUE(WriteK9XBlock(block, Counting(319), kC).Ok());
    EXPECT_EQ(Get16(block, 2558), 319);
    // Row 318 occupies bytes 2544-2551; the six bytes after it are zero.
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 2548), 3180);
    EXPECT_EQ(block.mid(2552, 6), QByteArray(6, '\0'));
    EXPECT_EQ(K9XBlockRows(block, kC), Counting(319));
}

// FirstBadLookupRow answers 0 for a good table, else the first bad row counted from 1. Both
// columns must rise strictly: an equal input fails just as a falling output does. An empty table
// and a single numeric row pass.
TEST(LookupTable, CheckFindsTheFirstRowThatIsBlankOrDoesNotRise)
{
    // 1.00000001 and 1.00000002 both round to 1 as single-precision floats, so that case passes
    // only if the cells are compared in a wider precision than the K9FX table stores. In the first
    // fault case row 2 falls from 1 to 0 and is reported before the text in row 3.
    const struct {
        const char* Name;
        TLookupRows Rows;
        int BadRow;
    } cases[] = {
        {"empty", {}, 0},
        {"one row", Rows({{"1", "10"}}), 0},
        {"rising", Rows({{"1", "10"}, {"2", "20"}, {"3", "30"}}), 0},
        {"output falls", Rows({{"1", "10"}, {"2", "20"}, {"3", "15"}}), 3},
        {"equal input", Rows({{"1", "10"}, {"1", "20"}}), 2},
        {"blank input", Rows({{"1", "10"}, {"", "20"}}), 2},
        {"header", Rows({{"Input", "Output"}, {"1", "2"}}), 1},
        {"first fault only", Rows({{"1", "1"}, {"0", "2"}, {"x", "3"}}), 2},
        {"beyond single precision", Rows({{"1.00000001", "1"}, {"1.00000002", "2"}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstBadLookupRow(c.Rows, kC), c.BadRow);
    }
    EXPECT_EQ(FirstBadLookupRow(Rows({{"1,5", "1"}, {"2,5", "2"}}), kGerman), 0);
    EXPECT_EQ(LookupRowErrorText(3, QStringLiteral(" (1)")),
              QStringLiteral("There is an error in row 3 of the Lookup Table (1). (The table must not contain any "
                             "blanks and each column must be sorted in ascending order.)"));
}

// OneValuePerLine takes two lines as one row, so an empty line has to stay as a blank cell or the
// later values would change columns; an unpaired last line is dropped. CommaSeparated takes lines
// with exactly one comma and skips the others. Neither loss counts as Omitted, which is for rows
// beyond the maximum.
TEST(LookupTable, RatingFilesAreReadByTheirForm)
{
    const auto lines = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += QByteArray::number(i) + "\r\n";
        return text;
    };
    const TRatingFileForm tbl = TRatingFileForm::OneValuePerLine;
    const TRatingFileForm csv = TRatingFileForm::CommaSeparated;
    const struct {
        const char* Name;
        QByteArray Content;
        TRatingFileForm Form;
        TLookupRows Rows;
        int Omitted;
    } cases[] = {
        {"tbl pairs", "0\r\n0\r\n1\r\n5\r\n", tbl, Rows({{"0", "0"}, {"1", "5"}}), 0},
        {"tbl unpaired last line", "0\r\n0\r\n1\r\n5\r\n9\r\n", tbl, Rows({{"0", "0"}, {"1", "5"}}), 0},
        {"tbl empty line", "0\r\n0\r\n\r\n5\r\n", tbl, Rows({{"0", "0"}, {"", "5"}}), 0},
        {"tbl without last line end", "0.25\r\n1e3", tbl, Rows({{"0.25", "1000"}}), 0},
        {"tbl bare line feeds", "1\n2\n", tbl, Rows({{"1", "2"}}), 0},
        {"csv rows", "0,0\r\n1.5,10\r\n", csv, Rows({{"0", "0"}, {"1.5", "10"}}), 0},
        {"csv header kept as text", "Input,Output\r\n1,2\r\n", csv, Rows({{"Input", "Output"}, {"1", "2"}}), 0},
        {"csv skipped lines", "1,2\r\n\r\n3,4,5\r\nno comma\r\n6,7\r\n", csv, Rows({{"1", "2"}, {"6", "7"}}), 0},
        {"csv empty file", "", csv, {}, 0},
        // Cells show numbers in the digits their keys type, never an exponent.
        {"csv numbers with an exponent", "1e8,2.5E-7\r\n-3e+9,100000000\r\n", csv,
         Rows({{"100000000", "0.00000025"}, {"-3000000000", "100000000"}}), 0},
        {"tbl 600 lines", lines(600), tbl, {}, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRatingFileLoad load = ParseRatingFile(c.Content, c.Form, 249, kC);
        EXPECT_EQ(load.Omitted, c.Omitted);
        if (c.Omitted == 0) {
            EXPECT_EQ(load.Rows, c.Rows);
        } else {
            ASSERT_EQ(load.Rows.size(), 249);
            EXPECT_EQ(load.Rows.last(), (TLookupRow{QStringLiteral("496"), QStringLiteral("497")}));
        }
    }
    EXPECT_EQ(ParseRatingFile(lines(700), tbl, 319, kC).Omitted, 31);
    EXPECT_EQ(LookupTooBigText(QStringLiteral("TamrixK9FX"), 249, 51),
              QStringLiteral("The maximum number of rows in an TamrixK9FX Lookup Table is 249.\r\n\r\n51 rows will be "
                             "omitted."));
}

// The file carries a decimal point whatever the locale, since a decimal comma would clash with the
// comma between CSV columns: 0,5 and 1,25 would give a line with three commas, which the parser
// skips. Blank and text cells pass through as they are.
TEST(LookupTable, FilesWrittenUnderADecimalCommaReadBackEqual)
{
    const TLookupRows rows = Rows({{"0,5", "1,25"}, {"2", "3,75"}, {"", "x"}});
    const struct {
        const char* Name;
        TRatingFileForm Form;
        QByteArray Text;
    } cases[] = {
        {"tbl", TRatingFileForm::OneValuePerLine, "0.5\r\n1.25\r\n2\r\n3.75\r\n\r\nx\r\n"},
        {"csv", TRatingFileForm::CommaSeparated, "0.5,1.25\r\n2,3.75\r\n,x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray text = RatingFileText(rows, c.Form, kGerman);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(ParseRatingFile(text, c.Form, 249, kGerman).Rows, rows);
        EXPECT_EQ(ParseRatingFile(text, c.Form, 249, kC).Rows.first(), (TLookupRow{"0.5", "1.25"}));
    }
    EXPECT_EQ(RatingFileFormOf(QStringLiteral("curve.CSV")), TRatingFileForm::CommaSeparated);
    EXPECT_EQ(RatingFileFormOf(QStringLiteral("curve.csv.tbl")), TRatingFileForm::OneValuePerLine);
}

// A K9FX table's file carries a held cell as the bits it stands for, beside
// numbers in the user's form; read back under either locale it is the same
// rows. The K9X's integer cells take no such text: it stays a text there.
TEST(LookupTable, K9FXFilesCarryAHeldCellsBitsAndOnlyThey)
{
    // The third and fourth members hold the bits of the input and output cell. 0xFFC00123 has the
    // sign set, an all-ones exponent and the low 23 bits 0x400123, which gives -nan(0x400123) in
    // the file; 0x7F800000 is positive infinity and is written as inf.
    const TLookupRows rows = {{"0,5", "nan", std::nullopt, 0xFFC00123u}, {"inf", "3,75", 0x7F800000u, std::nullopt}};
    const struct {
        const char* Name;
        TRatingFileForm Form;
        QByteArray Text;
    } cases[] = {
        {"tbl", TRatingFileForm::OneValuePerLine, "0.5\r\n-nan(0x400123)\r\ninf\r\n3.75\r\n"},
        {"csv", TRatingFileForm::CommaSeparated, "0.5,-nan(0x400123)\r\ninf,3.75\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray text = K9FXRatingFileText(rows, c.Form, kGerman);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(ParseK9FXRatingFile(text, c.Form, 249, kGerman).Rows, rows);
        const TRatingFileLoad plain = ParseRatingFile(text, c.Form, 319, kC);
        ASSERT_EQ(plain.Rows.size(), 2);
        EXPECT_EQ(plain.Rows[0], (TLookupRow{"0.5", "-nan(0x400123)"}));
    }
}

} // namespace lookup_table_test
