#include "ModuleAnswers.h"

#include <QRegularExpression>

std::optional<QString> SignalQualityText(const QString& answer)
{
    static const QRegularExpression form(QStringLiteral("\\+CSQ: ([0-9]+),([0-9]+)"));
    const QRegularExpressionMatch m = form.match(answer);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // A number too long for an int is no signal quality either.
    if (!ok)
        return std::nullopt;
    // Only 0..31 are readings (-113 to -51 dBm) and 99 says the module does
    // not know; any other code is no reading, and never shown as a strength.
    if (n == 99)
        return QStringLiteral("Unknown");
    if (n < 0 || n > 31)
        return QString();
    return QString::asprintf("%i", 2 * n - 113);
}

std::optional<QDateTime> ModuleClock(const QString& answer, bool applyZone)
{
    static const QRegularExpression form(
        QStringLiteral("\\+CCLK:\\s*\"(\\d\\d)/(\\d\\d)/(\\d\\d),(\\d\\d):(\\d\\d):(\\d\\d)([+-]\\d{1,2})?\""));
    const QRegularExpressionMatch m = form.match(answer);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime clock(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    QDateTime t(date, clock, Qt::UTC);
    if (applyZone && !m.captured(7).isEmpty())
        t = t.addSecs(-qint64(m.captured(7).toInt()) * 15 * 60);
    return t;
}
