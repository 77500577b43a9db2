#include "LookupTable.h"
#include "RegionalText.h"
#include "SingleFloat.h"

#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QRegularExpression>
#include <QtEndian>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kK9FXFirstRow = 8;
constexpr int kRowBytes = 8;

QLocale Plain(const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain;
}

QString NumberText(double value, const QLocale& locale)
{
    return Plain(locale).toString(value, 'g', QLocale::FloatingPointShortest);
}

// A number in a cell: its shortest digits written out without an exponent
// (100000000, never 1e+08), as the cell's number keys type it back.
QString CellNumberText(double value, const QLocale& locale)
{
    return Plain(locale).toString(value, 'f', QLocale::FloatingPointShortest);
}

// The shortest digits that read back as the same single-precision value,
// as a cell shows them: a stored 1e8 (what "99999999" gives) shows
// "100000000", which typed back gives the same bytes.
QString FloatText(float value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return NumberText(double(value), locale);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    bool ok = false;
    const double widened = QByteArray(buffer, int(end - buffer)).toDouble(&ok);
    return CellNumberText(ok ? widened : double(value), locale);
}

std::optional<double> CellNumber(const QString& text, const QLocale& locale)
{
    return NumberFromUserText(text, locale);
}

std::optional<float> CellFloat(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = CellNumber(text, locale);
    return value ? SingleFromDouble(*value) : std::nullopt;
}

std::optional<qint32> CellInteger(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = CellNumber(text, locale);
    if (!value || std::trunc(*value) != *value || *value < double(std::numeric_limits<qint32>::min())
        || *value > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(*value);
}

int ClampedCount(qint16 stored, int maxRows, int bytes, int firstRow)
{
    const int fitting = bytes < firstRow ? 0 : (bytes - firstRow) / kRowBytes;
    return qBound(0, int(stored), qMin(maxRows, fitting));
}

// Fills "%d" and "%s" in order.
QString Filled(QString text, const QStringList& values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype d = text.indexOf(QLatin1String("%d"), from);
        const qsizetype s = text.indexOf(QLatin1String("%s"), from);
        const qsizetype at = d < 0 ? s : s < 0 ? d : qMin(d, s);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

QStringList Lines(const QByteArray& content)
{
    QStringList lines = QString::fromLatin1(content).split(QLatin1Char('\n'));
    // A final line end ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// A value read from a file, as a cell of the user's locale; a text that is
// no number stays as it is. A comma or a point is a decimal sign, never a
// group separator: "0,125" from a German user's file is 0.125.
QString CellFromFile(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = NumberFromUserText(text, locale);
    return value ? CellNumberText(*value, locale) : text;
}

QString CellToFile(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = CellNumber(text, locale);
    return value ? NumberText(*value, QLocale::c()) : text;
}

// The text of a file that stands for the bits of a single float no number
// gives: sign, "nan" or "inf", and a NaN's fraction bits where they are not
// those of the plain quiet NaN.
constexpr quint32 kFloatSign = 0x80000000u;
constexpr quint32 kFloatExponent = 0x7F800000u;
constexpr quint32 kFloatFraction = 0x007FFFFFu;
constexpr quint32 kQuietNaNFraction = 0x00400000u;

QString HeldFileText(quint32 bits)
{
    QString text = (bits & kFloatSign) ? QStringLiteral("-") : QString();
    const quint32 fraction = bits & kFloatFraction;
    if (fraction == 0)
        return text + QStringLiteral("inf");
    text += QStringLiteral("nan");
    if (fraction != kQuietNaNFraction)
        text += QStringLiteral("(0x%1)").arg(fraction, 0, 16);
    return text;
}

std::optional<quint32> HeldFromFileText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)(inf|infinity|nan)(?:\\(0x([0-9a-f]{1,6})\\))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const quint32 sign = m.captured(1) == QLatin1String("-") ? kFloatSign : 0u;
    const bool nan = m.captured(2).compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0;
    if (!nan)
        return m.hasCaptured(3) ? std::nullopt : std::optional<quint32>(sign | kFloatExponent);
    const quint32 fraction = m.hasCaptured(3) ? m.captured(3).toUInt(nullptr, 16) : kQuietNaNFraction;
    // No fraction bits is an infinity, not a NaN.
    if (fraction == 0 || fraction > kFloatFraction)
        return std::nullopt;
    return sign | kFloatExponent | fraction;
}

} // namespace

TLookupRows K9FXTableRows(QByteArrayView table, const QLocale& locale)
{
    TLookupRows rows;
    if (table.size() < 2)
        return rows;
    const int count = ClampedCount(qFromLittleEndian<qint16>(table.data()), kK9FXLookupMaxRows,
                                   int(qMin<qsizetype>(table.size(), kK9FXLookupTableSize)), kK9FXFirstRow);
    // A value no number typed gives is held as the bits the logger stores.
    const auto held = [](const char* at) {
        return std::isfinite(qFromLittleEndian<float>(at)) ? std::nullopt
                                                           : std::optional<quint32>(qFromLittleEndian<quint32>(at));
    };
    for (int r = 0; r < count; ++r) {
        const char* at = table.data() + kK9FXFirstRow + kRowBytes * r;
        rows.append({FloatText(qFromLittleEndian<float>(at), locale), FloatText(qFromLittleEndian<float>(at + 4), locale),
                     held(at), held(at + 4)});
    }
    return rows;
}

TLookupWriteResult WriteK9FXTable(QByteArray& image, int offset, const TLookupRows& rows, const QLocale& locale)
{
    TLookupWriteResult result;
    if (offset < 0 || image.size() < offset + kK9FXLookupTableSize || rows.size() > kK9FXLookupMaxRows) {
        result.TooManyRows = true;
        return result;
    }
    QByteArray table(kK9FXLookupTableSize, '\0');
    qToLittleEndian<qint16>(qint16(rows.size()), table.data());
    for (int r = 0; r < rows.size(); ++r) {
        // A held cell goes back as the bits it stands for, a NaN's payload too.
        const auto bits = [&locale](const QString& text, const std::optional<quint32>& held) {
            if (held)
                return held;
            const std::optional<float> value = CellFloat(text, locale);
            return value ? std::optional<quint32>(std::bit_cast<quint32>(*value)) : std::nullopt;
        };
        const std::optional<quint32> input = bits(rows[r].Input, rows[r].HeldInput);
        const std::optional<quint32> output = bits(rows[r].Output, rows[r].HeldOutput);
        if (!input || !output) {
            result.Row = r + 1;
            result.Range = SingleRangeText(locale);
            return result;
        }
        qToLittleEndian<quint32>(*input, table.data() + kK9FXFirstRow + kRowBytes * r);
        qToLittleEndian<quint32>(*output, table.data() + kK9FXFirstRow + kRowBytes * r + 4);
    }
    image.replace(offset, kK9FXLookupTableSize, table);
    return result;
}

TLookupRows K9XBlockRows(QByteArrayView block, const QLocale& locale)
{
    TLookupRows rows;
    if (block.size() < kK9XLookupBlockBytes)
        return rows;
    const int count = ClampedCount(qFromLittleEndian<qint16>(block.data() + kK9XLookupCountOffset),
                                   kK9XLookupMaxRows, kK9XLookupCountOffset, 0);
    for (int r = 0; r < count; ++r) {
        const char* at = block.data() + kRowBytes * r;
        rows.append({CellNumberText(qFromLittleEndian<qint32>(at), locale),
                     CellNumberText(qFromLittleEndian<qint32>(at + 4), locale)});
    }
    return rows;
}

TLookupWriteResult WriteK9XBlock(QByteArray& block, const TLookupRows& rows, const QLocale& locale)
{
    TLookupWriteResult result;
    if (block.size() < kK9XLookupBlockBytes || rows.size() > kK9XLookupMaxRows) {
        result.TooManyRows = true;
        return result;
    }
    // Every byte before the count is rows or zero.
    QByteArray rowBytes(kK9XLookupCountOffset, '\0');
    for (int r = 0; r < rows.size(); ++r) {
        const std::optional<qint32> input = CellInteger(rows[r].Input, locale);
        const std::optional<qint32> output = CellInteger(rows[r].Output, locale);
        if (!input || !output) {
            result.Row = r + 1;
            result.Range = NumberRangeText(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), locale);
            return result;
        }
        qToLittleEndian<qint32>(*input, rowBytes.data() + kRowBytes * r);
        qToLittleEndian<qint32>(*output, rowBytes.data() + kRowBytes * r + 4);
    }
    block.replace(0, kK9XLookupCountOffset, rowBytes);
    qToLittleEndian<qint16>(qint16(rows.size()), block.data() + kK9XLookupCountOffset);
    return result;
}

int FirstBadLookupRow(const TLookupRows& rows, const QLocale& locale)
{
    // A held cell is judged by the value the logger stores, not by the text
    // it shows: a NaN is not a number, so its row is at fault; an infinity
    // is ordered like any number (plus infinity rises above all, so only
    // the last row may hold it; minus infinity only the first).
    std::optional<double> previousInput;
    std::optional<double> previousOutput;
    const auto rises = [&locale](const QString& text, const std::optional<quint32>& held,
                                 std::optional<double>& previous) {
        std::optional<double> value;
        if (held) {
            const float stored = std::bit_cast<float>(*held);
            if (!std::isnan(stored))
                value = double(stored);
        } else {
            value = CellNumber(text, locale);
        }
        if (!value || (previous && *value <= *previous))
            return false;
        previous = value;
        return true;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const bool input = rises(rows[r].Input, rows[r].HeldInput, previousInput);
        const bool output = rises(rows[r].Output, rows[r].HeldOutput, previousOutput);
        if (!input || !output)
            return r + 1;
    }
    return 0;
}

TRatingFileForm RatingFileFormOf(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? TRatingFileForm::CommaSeparated
                                                                          : TRatingFileForm::OneValuePerLine;
}

TRatingFileLoad ParseRatingFile(const QByteArray& content, TRatingFileForm form, int maxRows, const QLocale& locale)
{
    TRatingFileLoad load;
    // Text of values holds no control character but line ends and tabs.
    for (const char c : content) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t') {
            load.NoTable = true;
            return load;
        }
    }
    const QStringList lines = Lines(content);
    if (form == TRatingFileForm::OneValuePerLine) {
        for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
            load.Rows.append({CellFromFile(lines[i], locale), CellFromFile(lines[i + 1], locale)});
    } else {
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const QStringList parts = line.split(QLatin1Char(','));
            if (parts.size() == 2)
                load.Rows.append({CellFromFile(parts[0], locale), CellFromFile(parts[1], locale)});
        }
    }
    load.NoTable = load.Rows.isEmpty();
    if (maxRows >= 0 && load.Rows.size() > maxRows) {
        load.Omitted = int(load.Rows.size()) - maxRows;
        load.Rows.resize(maxRows);
    }
    return load;
}

QByteArray RatingFileText(const TLookupRows& rows, TRatingFileForm form, const QLocale& locale)
{
    QString text;
    const QLatin1String end("\r\n");
    for (const TLookupRow& row : rows) {
        const QString input = CellToFile(row.Input, locale);
        const QString output = CellToFile(row.Output, locale);
        if (form == TRatingFileForm::OneValuePerLine)
            text += input + end + output + end;
        else
            text += input + QLatin1Char(',') + output + end;
    }
    return text.toLatin1();
}

TRatingFileLoad ParseK9FXRatingFile(const QByteArray& content, TRatingFileForm form, int maxRows,
                                    const QLocale& locale)
{
    TRatingFileLoad load = ParseRatingFile(content, form, maxRows, locale);
    for (TLookupRow& row : load.Rows)
        for (auto [text, held] : {std::pair{&row.Input, &row.HeldInput}, std::pair{&row.Output, &row.HeldOutput}})
            if (const std::optional<quint32> bits = HeldFromFileText(*text)) {
                *held = bits;
                *text = FloatText(std::bit_cast<float>(*bits), locale);
            }
    return load;
}

QByteArray K9FXRatingFileText(const TLookupRows& rows, TRatingFileForm form, const QLocale& locale)
{
    TLookupRows written = rows;
    for (TLookupRow& row : written)
        for (auto [text, held] : {std::pair{&row.Input, &row.HeldInput}, std::pair{&row.Output, &row.HeldOutput}})
            if (*held && (**held & kFloatExponent) == kFloatExponent) {
                *text = HeldFileText(**held);
                held->reset();
            }
    return RatingFileText(written, form, locale);
}

QString LookupTooBigText(const QString& model, int maxRows, int omitted)
{
    return Filled(Tr(Cfgstr::LookupTableTooBig), {model, QString::number(maxRows), QString::number(omitted)});
}

QString LookupRowErrorText(int row, const QString& suffix)
{
    return Filled(Tr(Cfgstr::LookupTableError), {QString::number(row), suffix});
}
