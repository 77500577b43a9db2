#include "IntegerRegisters.h"
#include "RegionalText.h"

#include <QRegularExpression>

#include "SingleFloat.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Numbers in the user's form without group separators, so a range told
// reads back as typed.
QLocale Plain(const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain;
}

quint16 WordAt(const std::array<quint16, kIntegerBlockWords>& block, int count, int i)
{
    return i >= 0 && i < count && i < kIntegerBlockWords ? block[size_t(i)] : 0;
}

QString AsciiCell(quint8 byte, const QLocale& locale)
{
    if (byte < 33 || byte >= 127)
        return locale.decimalPoint();
    return QString(QLatin1Char(char(byte)));
}

} // namespace

int StartLocationOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return 0;
    return value / 10 * 10;
}

int FetchCountOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return kIntegerBlockWords;
    return qBound(0, value, kIntegerBlockWords);
}

QString FormatRegisterValue(const std::array<quint16, kIntegerBlockWords>& block, int count, int i,
                            int startLocation, TRegisterDisplay mode, const QLocale& locale)
{
    const quint16 word = WordAt(block, count, i);
    const bool even = (startLocation + i) % 2 == 0;
    switch (mode) {
    case TRegisterDisplay::FloatEven:
    case TRegisterDisplay::FloatOdd: {
        if (even != (mode == TRegisterDisplay::FloatEven))
            return {};
        const quint32 bits = quint32(word) | (quint32(WordAt(block, count, i + 1)) << 16);
        const float value = std::bit_cast<float>(bits);
        // The single widened to a double, in the general form with 15
        // significant digits (0.1 shows 0.100000001490116) and the regional
        // decimal sign, without group separators: what is shown, typed
        // back, writes the same bits (15 digits hold every single).
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(double(value), 'g', 15);
    }
    case TRegisterDisplay::Hex:
        return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
    case TRegisterDisplay::Ascii:
        return AsciiCell(quint8(word & 0xFF), locale) + AsciiCell(quint8(word >> 8), locale);
    case TRegisterDisplay::Decimal:
    default:
        return QString::number(qint16(word));
    }
}

QString ValueLabel(TRegisterDisplay mode)
{
    switch (mode) {
    case TRegisterDisplay::FloatEven:
    case TRegisterDisplay::FloatOdd: return QStringLiteral("Value (FP):");
    case TRegisterDisplay::Hex: return QStringLiteral("Value (Hex):");
    case TRegisterDisplay::Ascii: return QStringLiteral("Value (ASCII):");
    case TRegisterDisplay::Decimal:
    default: return QStringLiteral("Value (Dec):");
    }
}

TRegisterWrite ParseRegisterWrite(TRegisterDisplay mode, const QString& value, const QLocale& locale)
{
    TRegisterWrite w;
    const auto bad = [&](const QString& why) {
        w.Error = QStringLiteral("Unable to Write Value - ") + why;
        return w;
    };
    const QString text = value.trimmed();
    switch (mode) {
    case TRegisterDisplay::Decimal: {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            return bad(QStringLiteral("'%1' is not a valid integer value").arg(value));
        // One register read either way, signed or not: a number past both
        // would reach the logger as another one.
        if (n < -32768 || n > 65535)
            return bad(QStringLiteral("'%1' is outside what %2 holds, a 16-bit register from -32768 to 65535")
                           .arg(value, ValueLabel(mode).chopped(1)));
        w.Words = {quint16(n & 0xFFFF)};
        return w;
    }
    case TRegisterDisplay::FloatEven:
    case TRegisterDisplay::FloatOdd: {
        const std::optional<double> number = NumberFromUserText(text, locale);
        if (!number)
            return bad(QStringLiteral("'%1' is not a valid floating point value").arg(value));
        // A double beyond what a single holds has no single: converting it
        // is undefined, and in practice gives an infinity the logger would
        // take as a reading. A number just past the largest single that
        // rounds to it (below the half step to the next power) is that single.
        constexpr double kLargest = std::numeric_limits<float>::max();
        const std::optional<float> single = SingleFromDouble(*number);
        if (!single)
            return bad(QStringLiteral("'%1' is outside what %2 holds, a single-precision number from %3 to %4")
                           .arg(value, ValueLabel(mode).chopped(1), Plain(locale).toString(-kLargest, 'g', 9),
                                Plain(locale).toString(kLargest, 'g', 9)));
        const quint32 bits = std::bit_cast<quint32>(*single);
        w.Words = {quint16(bits & 0xFFFF), quint16(bits >> 16)};
        w.AskTwoLocations = true;
        return w;
    }
    case TRegisterDisplay::Hex: {
        // The hexadecimal digits at the start of the text, after a "0x"
        // written before them; none is an error, never an undefined value.
        static const QRegularExpression digits(QStringLiteral("^(?:0[xX](?=[0-9A-Fa-f]))?([0-9A-Fa-f]+)"));
        const QRegularExpressionMatch m = digits.match(text);
        if (!m.hasMatch())
            return bad(QStringLiteral("'%1' is not a valid hexadecimal value").arg(value));
        QString hex = m.captured(1);
        while (hex.size() > 1 && hex.startsWith(QLatin1Char('0')))
            hex.remove(0, 1);
        if (hex.size() > 4)
            return bad(QStringLiteral("'%1' is outside what %2 holds, a 16-bit register from 0 to FFFF")
                           .arg(value, ValueLabel(mode).chopped(1)));
        w.Words = {quint16(hex.toUInt(nullptr, 16))};
        return w;
    }
    case TRegisterDisplay::Ascii:
        w.Information = QStringLiteral("Writing ASCII values is not yet supported");
        return w;
    }
    return w;
}

QString TwoLocationQuestion(int location)
{
    return QStringLiteral("This floating point number will consume 2 locations (%1 and %2). Are you sure you want "
                          "to do this?")
        .arg(location)
        .arg(location + 1);
}
