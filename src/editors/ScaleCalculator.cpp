/*
 * Finds the straight line from raw reading to engineering value, and the ranges, units and texts
 * that go with it. ScaleCallerInputs and ScaleRangeFor choose these by type code; CalculateScaling
 * parses the typed texts, turns a current into a voltage, solves the line and checks that the
 * results can be stored. The functions keep no state. Texts should be formatted and parsed with
 * the same locale, or a number shown may not read back.
 */
#include "ScaleCalculator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QRegularExpression>

#include "ConfigHelpers.h"
#include "FormatText.h"
#include "RegionalText.h"
#include "SingleFloat.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

constexpr double kOffsetZero = 0.00001;

bool IsOneOf(int type, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), type) != set.end();
}

// Fixed notation in the locale's form, with no group separators, so that a
// shown number reads back as it stands.
QString Fixed(double value, int decimals, const QLocale& locale)
{
    return PlainNumbers(locale).toString(value, 'f', decimals);
}

} // namespace

TScaleRange ScaleRangeFor(int typeCode, double adcMin, double adcMax, const QString& inputUnit, const QLocale& locale)
{
    TScaleRange r;
    // This reads the range and unit out of r, so r must be assigned first; a later assignment to r
    // would wipe the labels again. With 0 to 5, "V" and two decimals it gives "0.00V" and "5.00V",
    // and the raw texts without the unit.
    const auto withUnit = [&r, &locale](int decimals, const QString& separator) {
        r.AdcMinLabel = Fixed(r.AdcMin, decimals, locale) + separator + r.InputUnit;
        r.AdcMaxLabel = Fixed(r.AdcMax, decimals, locale) + separator + r.InputUnit;
        r.RawMinText = Fixed(r.AdcMin, decimals, locale);
        r.RawMaxText = Fixed(r.AdcMax, decimals, locale);
    };
    if (IsOneOf(typeCode, {5, 8, 11})) {
        r = {true, 0, 5000, QStringLiteral("mV"), 250};
        withUnit(0, QString());
        r.CaptionSuffix = QStringLiteral("(mV) ");
        r.AxisSuffix = QStringLiteral("(mV)");
    } else if (IsOneOf(typeCode, {10, 12, 15})) {
        // With 250 ohms a 20 mA signal gives 5 V, the full range; with the 100 ohms of type 10 it
        // gives 2 V.
        r = {true, 0, 5, QStringLiteral("V"), typeCode == 10 ? 100 : 250};
        withUnit(2, QString());
        r.CaptionSuffix = QStringLiteral("(V) ");
        r.AxisSuffix = QStringLiteral("(V)");
    } else if (IsOneOf(typeCode, {13, 14, 17, 18})) {
        // Only types 17 and 18 take the caller's lower end, since their input may start above
        // zero, as 4 to 20 mA does. For 13 and 14 adcMin is ignored.
        r = {true, typeCode >= 17 ? adcMin : 0, adcMax, inputUnit, 100};
        withUnit(2, QStringLiteral(" "));
        r.CaptionSuffix = QLatin1Char('(') + inputUnit + QStringLiteral(") ");
        r.AxisSuffix = r.CaptionSuffix;
    }
    return r;
}

TScaleCallerInputs ScaleCallerInputs(int typeCode, int rangeCode, const QString& unitName)
{
    TScaleCallerInputs in;
    // Going through this helper is what sets AdcKnown, so a case that does not call it leaves the
    // range marked as unset.
    const auto range = [&in](double min, double max, const char* unit) {
        in.AdcKnown = true;
        in.AdcMin = min;
        in.AdcMax = max;
        in.InputUnit = QString::fromLatin1(unit);
    };
    switch (typeCode) {
    // Only the unit name is passed on; ScaleRangeFor has a fixed 0 to 5 V for this type.
    case 12:
        in.UnitName = unitName;
        break;
    case 15:
        range(0, 5, "V");
        in.UnitName = unitName;
        break;
    case 13:
    case 14:
        // Another range code leaves AdcKnown false, but the unit name is still handed over.
        if (rangeCode == 0)
            range(0, 5, "V");
        else if (rangeCode == 1)
            range(0, 2.5, "V");
        else if (rangeCode == 2)
            range(0, 1.25, "V");
        in.UnitName = unitName;
        break;
    case 17:
    case 18:
        switch (rangeCode) {
        case 0:
        case 4: range(0, 5, "V"); break;
        case 1: range(0, 20, "mA"); break;
        case 2: range(4, 20, "mA"); break;
        case 3: range(0, 100, "mV"); break;
        case 5: range(0, 30, "V"); break;
        default: break;
        }
        in.UnitName = unitName;
        break;
    default:
        break;
    }
    return in;
}

bool OffersCurrentInput(int typeCode, const QString& inputUnit)
{
    return !(inputUnit == QLatin1String("mA") && (typeCode == 17 || typeCode == 18));
}

QString ScaleOutputSuffix(int typeCode, const QString& unitName)
{
    // An empty unit name falls back to the general text instead of showing an empty pair of
    // brackets.
    if (IsOneOf(typeCode, {12, 13, 14, 17, 18}) && !unitName.isEmpty())
        return QLatin1Char('(') + unitName + QStringLiteral(") ");
    return QStringLiteral("(Eng. Units) ");
}

TScaleResult CalculateScaling(const TScaleInput& input, const QLocale& locale)
{
    TScaleResult r;
    // The first text that fails names the error. The later ones are still parsed, and a failed one
    // counts as 0 until the check below returns.
    const auto number = [&](const QString& text, double& into) {
        const std::optional<double> value = ParseNumber(text, locale);
        if (!value && r.Error.isEmpty())
            r.Error = FormatText(Tr(Cfgstr::ScaleNotANumber), {text});
        into = value.value_or(0);
    };
    number(input.RawMin, r.RawMin);
    number(input.RawMax, r.RawMax);
    number(input.EuMin, r.EuMin);
    number(input.EuMax, r.EuMax);
    int resistor = 0;
    // The resistor is parsed only for a current, so a bad text there does not stop a voltage
    // calculation.
    if (input.InputIsCurrent) {
        const std::optional<int> ohms = ParseInteger(input.Resistor, locale);
        if (!ohms && r.Error.isEmpty())
            r.Error = FormatText(Tr(Cfgstr::ScaleNotANumber), {input.Resistor});
        resistor = ohms.value_or(0);
    }
    if (!r.Ok())
        return r;

    if (input.InputIsCurrent) {
        // mA through the resistor gives mV, then the converter's unit.
        r.RawMin *= resistor;
        r.RawMax *= resistor;
        QString unit;
        int decimals = 3;
        // The ends must finish in the unit of AdcMin and AdcMax, which they are compared with
        // below. For example, 4 and 20 mA through 250 ohms give 1000 and 5000 mV; with "V" they
        // become 1 and 5, labelled " = 1.000 V" and " = 5.000 V".
        if (IsOneOf(input.TypeCode, {12, 13, 14, 15, 17, 18})) {
            if (input.InputUnit == QLatin1String("V")) {
                r.RawMin *= 0.001;
                r.RawMax *= 0.001;
            }
            unit = input.InputUnit;
        } else if (input.TypeCode == 10) {
            r.RawMin *= 0.001;
            r.RawMax *= 0.001;
            unit = QStringLiteral("V");
        } else {
            unit = QStringLiteral("mV");
            decimals = 0;
        }
        r.MinVoltsLabel = QStringLiteral(" = ") + FormatWithoutLeadingZero(r.RawMin, decimals, locale) + u' ' + unit;
        r.MaxVoltsLabel = QStringLiteral(" = ") + FormatWithoutLeadingZero(r.RawMax, decimals, locale) + u' ' + unit;
    }

    const double span = r.RawMax - r.RawMin;
    // The test comes after the conversion, so a resistor of 0 ohms, which makes both ends 0, is
    // caught here as well.
    if (span == 0) {
        r.Error = Tr(Cfgstr::ScaleEqualInputs);
        return r;
    }
    // For raw ends 1 and 5 V and engineering values 0 and 100, the multiplier is 100 / 4 = 25 and
    // the offset 100 - 5 x 25 = -25. Ends given in reverse work too, as both differences keep
    // their signs.
    r.Multiplier = (r.EuMax - r.EuMin) / span;
    r.Offset = r.EuMax - r.RawMax * r.Multiplier;
    // A tiny span or huge values can overflow to infinity although the span is not 0. Both results
    // are cleared, so no caller sees a half-valid pair.
    if (!std::isfinite(r.Multiplier) || !std::isfinite(r.Offset)) {
        r.Error = Tr(Cfgstr::ScaleEqualInputs);
        r.Multiplier = 0;
        r.Offset = 0;
        return r;
    }
    // Both are stored as singles: a result past the largest has none, and
    // converting it would be undefined.
    for (const auto& [value, what] : {std::pair{r.Multiplier, "multiplier"}, std::pair{r.Offset, "offset"}}) {
        // The multiplier is tested first, so it is the one named when both are out of range.
        if (SingleFromDouble(value))
            continue;
        r.Error = QStringLiteral("The %1 %2 is outside what the %1 holds, a single-precision number from %3.")
                      .arg(QLatin1String(what), NumberTypedBackText(value, locale), SingleRangeText(locale));
        r.Multiplier = 0;
        r.Offset = 0;
        return r;
    }
    // Rounding can leave a tiny remainder where the line really goes through zero. It is removed
    // before the outputs below are worked out, so they agree with the offset returned.
    if (std::fabs(r.Offset) < kOffsetZero)
        r.Offset = 0;
    // The line is extended to the converter's ends: multiplier 25 and offset -25 over 0 to 5 V
    // give -25 and 100.
    r.OutputAtAdcMin = r.Multiplier * input.AdcMin + r.Offset;
    r.OutputAtAdcMax = r.Multiplier * input.AdcMax + r.Offset;
    // This is a notice and not an error: 20 mA through 500 ohms gives 10 V, above a 5 V converter,
    // yet Ok() stays true and the results stand.
    r.OverRange = input.InputIsCurrent && r.RawMax > input.AdcMax;
    return r;
}

QString FormatScaleValue(double value, const QLocale& locale)
{
    return Fixed(value, 5, locale);
}

QString FormatWithoutLeadingZero(double value, int decimals, const QLocale& locale)
{
    // The sign is taken off first, so the leading zero is at the start of the text for negative
    // values too.
    QString text = Fixed(std::fabs(value), decimals, locale);
    const QString zero = locale.zeroDigit();
    if (text.startsWith(zero + locale.decimalPoint()))
        text.remove(0, zero.size());
    else if (text == zero)
        text.clear();
    // The sign returns only when a digit other than zero is left after rounding: -0.4 with three
    // decimals gives "-.400", but -0.0001 gives ".000".
    if (value < 0 && !text.isEmpty() && text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.prepend(locale.negativeSign());
    return text;
}
