// The configuration reports print a word the model's table keeps unsigned
// (a base port, 0 to 65535) as its page shows it: above 32767 too.
#include "BrellowFXImage.h"
#include "BrellowFXReport.h"
#include "BrellowFXTestImage.h"
#include "ImageCodec.h"
#include "ImageField.h"
#include "K4FXImage.h"
#include "K4FXReport.h"
#include "K4FXTestImage.h"
#include "K9FXImage.h"
#include "K9FXReport.h"
#include "K9FXTestImage.h"
#include "TReport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace report_words_test {

namespace {

QStringList Lines(const TReport& report)
{
    QStringList lines;
    for (const TReportBlock& block : report.Blocks())
        if (const auto* p = std::get_if<TReportParagraph>(&block))
            lines << p->Text;
    return lines;
}

struct TModelReport {
    const char* Name;
    const TImageLayout& Layout;
    QByteArray Fixture;
    std::function<QStringList(const QByteArray&)> Build;
};

} // namespace

// For every unsigned 16-bit field of each report's model, the report of the
// fixture holding 40000 or 65535 there reads as the report holding 32101
// with that number in its place: the same line, printed as the page shows
// it, and never the signed number of the same bits.
TEST(ReportWords, EveryUnsignedWordPrintsAsItsPageShowsIt)
{
    const TModelReport reports[] = {
        {"Brellow FX", kBrellowFXLayout, BrellowFXTest::FixtureImage(),
         [](const QByteArray& image) {
             TReport report;
             BuildBrellowFXReport(report, image, TBrellowFXReportControls{}, TReportSettings{});
             return Lines(report);
         }},
        {"K9 FX", kK9FXLayout, K9FXTest::FixtureImage(),
         [](const QByteArray& image) {
             TReport report;
             BuildK9FXReport(report, image, TK9FXReportControls{}, TReportSettings{});
             return Lines(report);
         }},
        {"K4 FX", kK4FXLayout, K4FXTest::FixtureImage(),
         [](const QByteArray& image) {
             K4FX::TReportInputs inputs;
             inputs.Image = image;
             return Lines(K4FX::BuildReport(inputs));
         }},
    };
    int words = 0;
    for (const TModelReport& r : reports) {
        for (const TFieldAt& at : FlattenFields(r.Layout)) {
            if (at.Field->Kind != TFieldKind::UInt16)
                continue;
            SCOPED_TRACE(std::string(r.Name) + " " + at.Path.toStdString());
            ++words;
            const auto with = [&](quint16 value) {
                QByteArray image = r.Fixture;
                image[at.Offset] = char(value & 0xFF);
                image[at.Offset + 1] = char(value >> 8);
                return r.Build(image);
            };
            const QStringList plain = with(32101);
            ASSERT_TRUE(plain.join('\n').contains(QStringLiteral("32101"))) << "the fixture's report prints the field";
            for (const quint16 value : {quint16(40000), quint16(65535)}) {
                QStringList expected = plain;
                expected.replaceInStrings(QStringLiteral("32101"), QString::number(value));
                EXPECT_EQ(with(value).join('\n').toStdString(), expected.join('\n').toStdString()) << value;
            }
        }
    }
    EXPECT_EQ(words, 4) << "the base ports of the Brellow FX and the K9 FX";
}

} // namespace report_words_test
