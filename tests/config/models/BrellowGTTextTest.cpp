/*
 * Checks the conversion between the 260-byte Brellow GT image and its line-based configuration
 * text, in both directions. SampleImage() fills an image through the field table, and
 * kExpectedLines holds the same settings as text, so the two must be changed together. Join()
 * turns those lines into whole or shortened texts for the builder's expected output and for the
 * parser's input. The parser tests cover mixed line ends, missing lines, bad numbers and overlong
 * text.
 */
#include <QByteArray>

#include <gtest/gtest.h>

#include "BrellowGTImage.h"
#include "BrellowGTText.h"
#include "ImageCodec.h"

namespace brellow_gt_text_test {

namespace {

// An image filled through the field table, as the editor would.
QByteArray SampleImage()
{
    // Zero-filled so that bytes no field covers match those of a parsed image in the round trip.
    QByteArray image(260, '\0');
    // The values press on the limits: a 19-character site name, a port above 32767, a negative UTC
    // offset and a version above the signed 32-bit range.
    const struct {
        const char* Path;
        TFieldValue Value;
    } values[] = {
        {"edtSiteName", QString("abcdefghijklmnopqrs")},
        {"edtAPN", QString("internet")},
        {"edtUsername", QString("")},
        {"edtPassword", QString("secret")},
        {"edtPrimaryHostName", QString("10.1.2.3")},
        {"spnPrimaryPort", qint64{40000}},
        {"chkPrimaryUseDNS", qint64{0}},
        {"edtSecondaryHostName", QString("host.example")},
        {"spnSecondaryPort", qint64{502}},
        {"chkSecondaryUseDNS", qint64{1}},
        {"chkConnectOnStart", qint64{1}},
        {"edtUTCOffset", qint64{-330}},
        {"dtpCommsStart", QTime(9, 30)},
        {"dtpCommsEnd", QTime(17, 5)},
        {"spnCommsDuration", qint64{120}},
        {"spnCommsOnInterval", qint64{60}},
        {"spnCommsOffInterval", qint64{0}},
        {"spnCommsAddress", qint64{1244}},
        {"chkAddressFromSerNum", qint64{1}},
        {"spnAddressOffset", qint64{10}},
        {"edtSIMPIN", QString("1234")},
        {"cbxRS232Speed", qint64{9600}},
        {"lblConfigurationVersion", qint64{3000000000LL}},
    };
    for (const auto& v : values)
        EXPECT_EQ(WriteField(image, kBrellowGTLayout, v.Path, v.Value), TFieldResult::Ok) << v.Path;
    return image;
}

// Indexes here are the line numbers the parser reports, counted from 0. The port is written as a
// signed 16-bit number, 40000 - 65536 = -25536, and times as hours * 100 + minutes, so 9:30 is
// 930. The last two lines are connect-on-start and the UTC offset.
const QByteArray kExpectedLines[] = {
    "CfgStart", "abcdefghijklmnopqrs", "internet", "", "secret", "10.1.2.3", "-25536", "0", "host.example",
    "502",      "1",                   "930",      "1705", "120", "60", "0", "1244", "1", "10", "1234", "9600",
    "3000000000", "1", "-330",
};

// The last line gets its line end too. The size of Join(n) is therefore also the position where
// line n starts, which the tests use to splice texts; count must not exceed 24.
QByteArray Join(int count, const QByteArray& end)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += kExpectedLines[i] + end;
    return text;
}

} // namespace

TEST(BrellowGTTextTest, BuildsTheLinesInTextOrderWithTheTypesLineEnd)
{
    const QByteArray image = SampleImage();
    EXPECT_EQ(BuildGTConfigText(image, TGTLineEnd::CrLf), Join(24, "\r\n"));
    EXPECT_EQ(BuildGTConfigText(image, TGTLineEnd::Cr), Join(24, "\r"));
    // An image one byte short gives no text at all rather than a partial one.
    EXPECT_TRUE(BuildGTConfigText(image.left(259), TGTLineEnd::Cr).isEmpty());
}

TEST(BrellowGTTextTest, ParsesWhatItBuilds)
{
    const QByteArray image = SampleImage();
    for (const TGTLineEnd end : {TGTLineEnd::CrLf, TGTLineEnd::Cr}) {
        const TGTParseResult r = ParseGTConfigText(BuildGTConfigText(image, end));
        ASSERT_EQ(r.Status, TGTParseStatus::Parsed);
        EXPECT_EQ(r.Image, image);
    }
}

// 22 lines are enough and 21 are not. BadLine is -1 unless a number fails to parse.
TEST(BrellowGTTextTest, ReadsModuleAnswersSafely)
{
    struct Row {
        const char* Name;
        QByteArray Answer;
        TGTParseStatus Status;
        int BadLine;
    };
    QByteArray badNumber = Join(24, "\n");
    // The line ends in the pattern limit the replacement to the whole comms address line, number
    // 16. 12x4 begins with digits, so a parser that stops at the first letter would wrongly accept
    // it.
    badNumber.replace("\n1244\n", "\n12x4\n");
    const Row rows[] = {
        {"module not awake", "ERROR", TGTParseStatus::ModuleError, -1},
        {"empty answer", "", TGTParseStatus::TooFewLines, -1},
        {"21 lines", Join(21, "\r\n"), TGTParseStatus::TooFewLines, -1},
        {"22 lines", Join(22, "\r\n"), TGTParseStatus::Parsed, -1},
        {"mixed line ends", Join(12, "\r") + Join(24, "\n").mid(Join(12, "\n").size()), TGTParseStatus::Parsed, -1},
        {"comms address not a number", badNumber, TGTParseStatus::BadNumber, 16},
        {"blank number line", Join(6, "\r") + "\r" + Join(24, "\r").mid(Join(7, "\r").size()), TGTParseStatus::BadNumber,
         6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TGTParseResult r = ParseGTConfigText(row.Answer);
        EXPECT_EQ(r.Status, row.Status);
        EXPECT_EQ(r.BadLine, row.BadLine);
        // A failed parse must hand back an empty image, not one filled up to the bad line.
        EXPECT_EQ(r.Image.size(), row.Status == TGTParseStatus::Parsed ? 260 : 0);
    }
}

TEST(BrellowGTTextTest, ShortTextsAndOverlongLinesStayInsideTheirFields)
{
    // A 22-line text leaves connect-on-start-up and the UTC offset at 0.
    const TGTParseResult old = ParseGTConfigText(Join(22, "\r\n"));
    ASSERT_EQ(old.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(ReadField(old.Image, kBrellowGTLayout, "chkConnectOnStart"), TFieldValue{qint64{0}});
    EXPECT_EQ(ReadField(old.Image, kBrellowGTLayout, "edtUTCOffset"), TFieldValue{qint64{0}});

    // Overlong text lines are cut to 19, 39 or 4 characters; the SIM PIN never reaches the speed.
    QList<QByteArray> lines(std::begin(kExpectedLines), std::end(kExpectedLines));
    lines[1] = QByteArray(50, 's');
    lines[2] = QByteArray(50, 'a');
    lines[19] = "123456789";
    // The unsigned form of the port must be accepted as well as the signed one the builder writes.
    lines[6] = "40000";
    const TGTParseResult r = ParseGTConfigText(lines.join("\r\n") + "\r\n");
    ASSERT_EQ(r.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(ReadField(r.Image, kBrellowGTLayout, "edtSiteName"), TFieldValue{QString(19, 's')});
    // The site name's terminator survives: 19 characters fill bytes 0 to 18 and byte 19 stays NUL.
    EXPECT_EQ(quint8(r.Image[19]), 0);
    EXPECT_EQ(ReadField(r.Image, kBrellowGTLayout, "edtAPN"), TFieldValue{QString(39, 'a')});
    EXPECT_EQ(ReadField(r.Image, kBrellowGTLayout, "edtSIMPIN"), TFieldValue{QString("1234")});
    EXPECT_EQ(ReadField(r.Image, kBrellowGTLayout, "cbxRS232Speed"), TFieldValue{qint64{9600}});
    // 40000 and -25536 are the same 16 bits.
    EXPECT_EQ(ReadField(r.Image, kBrellowGTLayout, "spnPrimaryPort"), TFieldValue{qint64{40000}});
}

} // namespace brellow_gt_text_test
