#include "ExportText.h"

#include <QSaveFile>

#include <cmath>

#include "StoreTime.h"
#include "Windows1252.h"

namespace {

QChar FirstSeparator(const QString& format, const QString& letters, QChar fallback)
{
    for (const QChar c : format)
        if (!letters.contains(c) && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return fallback;
}

} // namespace

void ReportRowProgress(const TExportStatus& status, qsizetype k, qsizetype total, const QString& prefix)
{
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

QChar RegionalDateSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"), QLatin1Char('/'));
}

QChar RegionalTimeSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.timeFormat(QLocale::LongFormat), QStringLiteral("hHmsztAaPp"), QLatin1Char(':'));
}

QChar RegionalDecimalPoint(const QLocale& locale)
{
    return locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
}

QByteArray ExportLineBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return ToWindows1252(text);
}

QString ExportValueText(double value, int decimals, QChar decimalPoint)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = decimals < 0 ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                                : QString::number(value, 'f', decimals);
    if (decimals < 0 && text.contains(QLatin1Char('e'))) {
        // Keep plain digits: spreadsheets and the legacy readers take no exponent.
        text = QString::number(value, 'f', 17);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

QString ExportDateTimeText(qint64 time, const QLocale& locale)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() == QTime(0, 0))
        return date;
    // The long time form without its zone name: the times carry no zone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    return date + QLatin1Char(' ') + locale.toString(dt.time(), format);
}

QString CsvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

TExportResult WriteExportFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return {false, message};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}

QString SafeFileNameComponent(const QString& name)
{
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += (c.unicode() < 32 || c.unicode() == 127 || kForbidden.contains(c)) ? QLatin1Char('_') : c;
    safe = safe.trimmed();
    bool onlyDots = true;
    for (const QChar c : safe)
        onlyDots = onlyDots && c == QLatin1Char('.');
    return onlyDots ? QStringLiteral("_") : safe;
}
