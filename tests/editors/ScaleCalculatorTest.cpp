// ctest-label: regional
#include "ScaleCalculator.h"

#include <gtest/gtest.h>

namespace scale_calculator_test {

namespace {
// A fixed C locale for input and output, so the expected texts with a point as decimal mark do not
// depend on the regional settings of the machine running the tests.
const QLocale kC = QLocale::c();
}

// Each input goes through the calculation and the result is compared as shown text, which allows
// for slopes such as 100 / 4800 that have no exact decimal form.
TEST(ScaleCalculator, WorkedExamples)
{
    // The rows fill this struct by position, so reordering its fields, or those of TScaleInput,
    // shifts values without necessarily failing to compile.
    struct TCase {
        const char* Name;
        TScaleInput Input;
        QString Multiplier;
        QString Offset;
        QString MinLabel;
        QString MaxLabel;
        bool OverRange;
    };
    // A current is first turned into a voltage through the resistor: 4 and 20 mA over 250 ohm give
    // 1000 and 5000 mV, so the multiplier is 100 / 4000 = 0.025 and the offset 0 - 0.025 * 1000 =
    // -25. With 300 ohm the top end is 6000 mV, above the 5000 mV limit, which sets OverRange but
    // still yields values. Where the unit is V the product is divided by 1000: 20 mA over 100 ohm
    // is 2.000 V, too much for a 1.25 V range but not for a 5 V one.
    const TCase cases[] = {
        {"K4 voltage", {8, false, "0", "5000", "0", "100", "250", 0, 5000, "mV"}, "0.02000", "0.00000", "", "", false},
        {"K4 current through 250 ohm",
         {8, true, "4", "20", "0", "100", "250", 0, 5000, "mV"},
         "0.02500",
         "-25.00000",
         " = 1000 mV",
         " = 5000 mV",
         false},
        {"K4 current through 300 ohm over-ranges",
         {8, true, "4", "20", "0", "100", "300", 0, 5000, "mV"},
         "0.02083",
         "-25.00000",
         " = 1200 mV",
         " = 6000 mV",
         true},
        {"K9 FX current on the 1.25 V range",
         {13, true, "4", "20", "0", "100", "100", 0, 1.25, "V"},
         "62.50000",
         "-25.00000",
         " = .400 V",
         " = 2.000 V",
         true},
        {"K9 X current in volts", {10, true, "4", "20", "0", "100", "100", 0, 5, "V"}, "62.50000", "-25.00000",
         " = .400 V", " = 2.000 V", false},
        {"tiny offset becomes zero", {8, false, "0", "1", "0.000004", "1.000004", "", 0, 5000, "mV"}, "1.00000",
         "0.00000", "", "", false},
        {"falling line", {12, false, "0", "5", "100", "0", "", 0, 5, "V"}, "-20.00000", "100.00000", "", "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScaleResult r = CalculateScaling(c.Input, kC);
        // Fatal on purpose of the later checks, which mean nothing without a result; a failure
        // here also ends the loop, so the remaining cases do not run.
        ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
        EXPECT_EQ(FormatScaleValue(r.Multiplier, kC), c.Multiplier);
        EXPECT_EQ(FormatScaleValue(r.Offset, kC), c.Offset);
        EXPECT_EQ(r.MinVoltsLabel, c.MinLabel);
        EXPECT_EQ(r.MaxVoltsLabel, c.MaxLabel);
        EXPECT_EQ(r.OverRange, c.OverRange);
        // These are outputs at the ends of the ADC range, not at the raw ends typed in: the 250
        // ohm case gives -25 at 0 mV, although its scale starts at 0 for 4 mA.
        EXPECT_DOUBLE_EQ(r.OutputAtAdcMin, r.Multiplier * c.Input.AdcMin + r.Offset);
        EXPECT_DOUBLE_EQ(r.OutputAtAdcMax, r.Multiplier * c.Input.AdcMax + r.Offset);
    }
}

TEST(ScaleCalculator, BadInputGivesAMessageAndNoValues)
{
    struct TCase {
        const char* Name;
        TScaleInput Input;
        // Only the start of the message is compared, so a row may give a prefix or the whole text.
        const char* MessageStart;
    };
    // A zero resistor turns both currents into 0 mV, so it ends in the same message as equal ends.
    // In the overflow row the ends differ, but 1e308 / 1e-320 exceeds even a double. The offset
    // row has equal outputs, hence a slope of 0, so that the offset of -1e39 alone is out of
    // range.
    const TCase cases[] = {
        {"equal raw ends", {8, false, "100", "100", "0", "100", "", 0, 5000, "mV"}, "The minimum and maximum inputs"},
        {"equal currents", {8, true, "12", "12", "0", "100", "250", 0, 5000, "mV"}, "The minimum and maximum inputs"},
        {"zero resistor", {8, true, "4", "20", "0", "100", "0", 0, 5000, "mV"}, "The minimum and maximum inputs"},
        {"letters as raw end", {8, false, "abc", "100", "0", "100", "", 0, 5000, "mV"}, "\"abc\" is not"},
        {"empty output end", {8, false, "0", "100", "0", "", "", 0, 5000, "mV"}, "\"\" is not"},
        {"resistor with a fraction", {8, true, "4", "20", "0", "100", "250.5", 0, 5000, "mV"}, "\"250.5\" is not"},
        {"huge ends overflow", {8, false, "0", "1e-320", "0", "1e308", "", 0, 5000, "mV"}, "The minimum and maximum"},
        // Both are stored as singles: a result past the largest has none.
        {"multiplier past a single", {8, false, "0", "1", "0", "1e39", "", 0, 5000, "mV"},
         "The multiplier 1e+39 is outside what the multiplier holds, a single-precision number from "
         "-3.4028235e+38 to 3.4028235e+38."},
        {"offset past a single", {8, false, "0", "1", "-1e39", "-1e39", "", 0, 5000, "mV"},
         "The offset -1e+39 is outside what the offset holds, a single-precision number from "
         "-3.4028235e+38 to 3.4028235e+38."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScaleResult r = CalculateScaling(c.Input, kC);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.Error.startsWith(c.MessageStart)) << r.Error.toStdString();
        // A refused input must leave both numbers at zero, so no half-computed value comes with
        // the message.
        EXPECT_EQ(r.Multiplier, 0);
        EXPECT_EQ(r.Offset, 0);
    }
}

TEST(ScaleCalculator, ResistorIsIgnoredForVoltageInputs)
{
    // The resistor text "x" is no number, yet it passes because the current flag is false and the
    // text is not needed.
    EXPECT_TRUE(CalculateScaling({8, false, "0", "5000", "0", "100", "x", 0, 5000, "mV"}, kC).Ok());
}

TEST(ScaleCalculator, NumbersReadInTheProgramsFormat)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // With the comma read as decimal point the span is 4.5 - 0.5 = 4, so the multiplier is 100 / 4
    // = 25.
    const TScaleResult r = CalculateScaling({12, false, "0,5", "4,5", "0", "100", "", 0, 5, "V"}, german);
    ASSERT_TRUE(r.Ok());
    EXPECT_DOUBLE_EQ(r.Multiplier, 25);
}

TEST(ScaleCalculator, ShownNumbersTakeTheRegionalPointAndNoThousandsSeparator)
{
    // German: "," is the decimal point and "." would group thousands.
    const QLocale german(QLocale::German, QLocale::Germany);
    // Type 8 gets its 0 to 5000 mV range although zeros and an empty unit are passed; type 13
    // below takes the maximum and unit it is given.
    const TScaleRange k4 = ScaleRangeFor(8, 0, 0, "", german);
    EXPECT_EQ(k4.AdcMaxLabel, "5000mV");
    EXPECT_EQ(k4.RawMaxText, "5000");
    const TScaleRange k9fx = ScaleRangeFor(13, 0, 1.25, "V", german);
    EXPECT_EQ(k9fx.AdcMaxLabel, "1,25 V");
    EXPECT_EQ(k9fx.RawMaxText, "1,25");
    EXPECT_EQ(FormatScaleValue(1234.5, german), "1234,50000");
    EXPECT_EQ(FormatWithoutLeadingZero(-0.25, 3, german), "-,250");

    // The shown raw range reads back as the range it shows.
    const TScaleResult r = CalculateScaling({13, false, k9fx.RawMinText, k9fx.RawMaxText, "0", "100", "", 0, 1.25, "V"},
                                            german);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    // The text "1,25" must be read as 1.25 in the same locale that wrote it: 100 / 1.25 = 80.
    EXPECT_DOUBLE_EQ(r.Multiplier, 80);
    const TScaleResult current =
        CalculateScaling({13, true, "4", "20", "0", "100", "100", 0, 1.25, "V"}, german);
    EXPECT_EQ(current.MinVoltsLabel, " = ,400 V");
    EXPECT_EQ(current.MaxVoltsLabel, " = 2,000 V");
}

TEST(ScaleCalculator, RangesPerModel)
{
    struct TCase {
        const char* Name;
        int Type;
        double AdcMin;
        double AdcMax;
        QString Unit;
        TScaleRange Range;
    };
    // The 9, 9 and "x" arguments are deliberately wrong values that must not show up in the
    // result: types 8, 10 and 15 ignore all three. Type 14 ignores only the minimum, giving 0
    // instead of 9, and type 17 uses both limits and the unit. Spaces in the labels and suffixes
    // differ between models and are compared exactly.
    const TCase cases[] = {
        {"K4", 8, 9, 9, "x", {true, 0, 5000, "mV", 250, "0mV", "5000mV", "0", "5000", "(mV) ", "(mV)"}},
        {"K9 X", 10, 9, 9, "x", {true, 0, 5, "V", 100, "0.00V", "5.00V", "0.00", "5.00", "(V) ", "(V)"}},
        {"Quendal FX", 15, 9, 9, "x", {true, 0, 5, "V", 250, "0.00V", "5.00V", "0.00", "5.00", "(V) ", "(V)"}},
        {"Brellow FX", 14, 9, 2.5, "V", {true, 0, 2.5, "V", 100, "0.00 V", "2.50 V", "0.00", "2.50", "(V) ", "(V) "}},
        {"K8 current", 17, 4, 20, "mA", {true, 4, 20, "mA", 100, "4.00 mA", "20.00 mA", "4.00", "20.00", "(mA) ",
                                          "(mA) "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScaleRange r = ScaleRangeFor(c.Type, c.AdcMin, c.AdcMax, c.Unit, kC);
        EXPECT_TRUE(r.Known);
        EXPECT_EQ(r.AdcMin, c.Range.AdcMin);
        EXPECT_EQ(r.AdcMax, c.Range.AdcMax);
        EXPECT_EQ(r.InputUnit, c.Range.InputUnit);
        EXPECT_EQ(r.Resistor, c.Range.Resistor);
        EXPECT_EQ(r.AdcMinLabel, c.Range.AdcMinLabel);
        EXPECT_EQ(r.AdcMaxLabel, c.Range.AdcMaxLabel);
        EXPECT_EQ(r.RawMinText, c.Range.RawMinText);
        EXPECT_EQ(r.RawMaxText, c.Range.RawMaxText);
        EXPECT_EQ(r.CaptionSuffix, c.Range.CaptionSuffix);
        EXPECT_EQ(r.AxisSuffix, c.Range.AxisSuffix);
    }
    // An unlisted type is reported through Known, even when a plausible range is passed with it.
    EXPECT_FALSE(ScaleRangeFor(99, 0, 5, "V", kC).Known);
}

TEST(ScaleCalculator, CaptionsAndTheCurrentOption)
{
    // For type 17 the answer depends on the unit, since an input already in mA needs no conversion
    // from current; type 8 offers the option even with "mA".
    EXPECT_FALSE(OffersCurrentInput(17, "mA"));
    EXPECT_FALSE(OffersCurrentInput(18, "mA"));
    EXPECT_TRUE(OffersCurrentInput(17, "V"));
    EXPECT_TRUE(OffersCurrentInput(8, "mA"));
    // Type 14 shows the unit it is given and falls back to the general wording when that is empty,
    // while type 8 shows the general wording despite "m/s".
    EXPECT_EQ(ScaleOutputSuffix(14, "m/s"), "(m/s) ");
    EXPECT_EQ(ScaleOutputSuffix(14, ""), "(Eng. Units) ");
    EXPECT_EQ(ScaleOutputSuffix(8, "m/s"), "(Eng. Units) ");
}

TEST(ScaleCalculator, NumbersWithoutALeadingZero)
{
    struct TCase {
        double Value;
        int Decimals;
        const char* Text;
    };
    // Only a lone zero before the point is dropped, so 1000 and 2.000 keep their digits and -0.25
    // keeps its sign. Zero with no decimals therefore becomes an empty text, whereas with three
    // decimals it is ".000".
    const TCase cases[] = {{0.4, 3, ".400"}, {2.0, 3, "2.000"}, {1000, 0, "1000"}, {0, 0, ""},
                           {0, 3, ".000"},   {-0.25, 3, "-.250"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FormatWithoutLeadingZero(c.Value, c.Decimals, kC), c.Text);
    }
}

} // namespace scale_calculator_test
