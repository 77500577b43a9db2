/*
 * Turns stored times, numbers and typed names into the text and bytes that export files hold, and
 * saves the finished bytes. Without fixed decimals, ExportValueText and ExportCellValue both start
 * from the same shortest text, so a text file and a workbook show the same number. A text writer
 * gathers its lines, encodes them with ExportLineBytes and hands the bytes to WriteExportFile. The
 * functions keep no changing state and need no order of calls beyond that.
 */
#include "ExportText.h"

#include <QSaveFile>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "StoreTime.h"
#include "Windows1252.h"
#include "SaveFileCommit.h"

void ReportRowProgress(const TExportStatus& status, qsizetype k, qsizetype total, const QString& prefix)
{
    // For a loop counting rows from 1 to 2500 the texts come at 1000, 2000 and 2499. The status is
    // tested first because calling an unset std::function throws.
    if (status && (k % 1000 == 0 || k == total - 1))
        status(prefix + QString::number(k) + QStringLiteral(" / ") + QString::number(total));
}

namespace {

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString ExportDateText(qint64 time, QChar dateSeparator)
{
    const QDate d = StoreTime::DateOf(time);
    return TwoDigits(d.day()) + dateSeparator + TwoDigits(d.month()) + dateSeparator
           + QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

QString ExportTimeText(qint64 time, QChar timeSeparator)
{
    const QTime t = StoreTime::ToDateTime(time).time();
    return TwoDigits(t.hour()) + timeSeparator + TwoDigits(t.minute()) + timeSeparator + TwoDigits(t.second());
}

QString TwoDigitDataId(int dataId)
{
    return dataId >= 0 && dataId <= 9 ? QLatin1Char('0') + QString::number(dataId) : QString::number(dataId);
}

// The last line gets its CR LF too, an empty entry gives a blank line, and an empty list gives no
// bytes.
QByteArray ExportLineBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return ToWindows1252(text);
}

namespace {

// The shortest scientific text ("d.ddde+XX") that reads back as value: as a
// float where the value is one, else as a double. Locale-free.
std::string ShortestScientific(double value)
{
    std::array<char, 64> buffer{};
    std::to_chars_result end{};
    // The range is tested before the cast, since converting a double beyond the float range is
    // undefined. 12.300000190734863 equals its float and gives 1.23e+01 instead of all its digits.
    const bool isFloat = std::fabs(value) <= double(std::numeric_limits<float>::max())
                         && double(float(value)) == value;
    if (isFloat)
        end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), float(value), std::chars_format::scientific);
    else
        end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return std::string(buffer.data(), end.ptr);
}

// The same number in plain digits: "1.5e-07" as "0.00000015", "3.4e+38" as
// "340000000000000000000000000000000000000".
QString PlainDigits(const std::string& scientific)
{
    const size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::stoi(scientific.substr(e + 1));
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (const char c : mantissa)
        if (c != '.')
            digits += c;
    // 1.5e-07 gives -6, so six zeros go between "0." and "15". 1.23e+01 gives 2 and splits "123"
    // into "12.3"; 3e+02 gives 3 and pads "3" to "300".
    const int before = exponent + 1; // digits before the point
    std::string text;
    if (before <= 0)
        text = "0." + std::string(size_t(-before), '0') + digits;
    else if (size_t(before) >= digits.size())
        text = digits + std::string(size_t(before) - digits.size(), '0');
    else
        text = digits.substr(0, size_t(before)) + '.' + digits.substr(size_t(before));
    return QString::fromLatin1(sign + text);
}

} // namespace

QString ExportValueText(double value, int decimals, QChar decimalPoint)
{
    // NaN and infinity must leave here: their text has no exponent, and PlainDigits would throw on
    // parsing one.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Spreadsheets and the legacy readers take no exponent: plain digits.
    QString text = decimals < 0 ? PlainDigits(ShortestScientific(value)) : QString::number(value, 'f', decimals);
    // Both forms above use a point and no digit grouping whatever the locale, so this replacement
    // touches the decimal separator alone.
    if (decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

double ExportCellValue(double value)
{
    if (!std::isfinite(value))
        return value;
    // 12.300000190734863 becomes 1.23e+01 and reads back as the double 12.3. A value that is no
    // exact float comes back unchanged.
    const std::string text = ShortestScientific(value);
    double cell = value;
    std::from_chars(text.data(), text.data() + text.size(), cell);
    return cell;
}

QString ExportDateTimeText(qint64 time, const QLocale& locale)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    const QString date = locale.toString(dt.date(), ShortDateFormatFullYear(locale));
    if (dt.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(dt.time(), LongTimeFormatWithoutZone(locale));
}

namespace {

bool IsControlCharacter(QChar c)
{
    // C0, DEL and C1, and the characters that break a line for Unicode readers.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

} // namespace

QString OneLineText(const QString& text)
{
    // Each control character is replaced singly, so the length stays the same and a CR LF leaves
    // two blanks.
    QString line = text;
    for (QChar& c : line)
        if (IsControlCharacter(c))
            c = QLatin1Char(' ');
    return line;
}

QString WithoutControlCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!IsControlCharacter(c))
            kept += c;
    return kept;
}

QString CsvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    // The text a"b becomes "a""b". The copy is needed because replace changes the string it is
    // called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

TExportResult WriteExportFile(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!WriteWholeFile(path, bytes, &reason))
        return {false, reason};
    return {};
}

QString SafeFileNameComponent(const QString& name)
{
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += (c.unicode() < 32 || c.unicode() == 127 || kForbidden.contains(c)) ? QLatin1Char('_') : c;
    // Trimming comes after the replacement, so a tab at either end is already "_" and stays.
    safe = safe.trimmed();
    // Starting from true makes an empty name count as only dots, so it becomes "_" as well. The
    // name ".." does too and cannot stand for the parent folder.
    bool onlyDots = true;
    for (const QChar c : safe)
        onlyDots = onlyDots && c == QLatin1Char('.');
    return onlyDots ? QStringLiteral("_") : safe;
}
