#include "ZrxpExport.h"

#include <cmath>

#include "ExportDataset.h"
#include "ExportText.h"
#include "SettingRange.h"
#include "StoreTime.h"

namespace {

// The column's name with the unit in parentheses and the "_" after it cut
// out when the entry carries its unit.
QString WorkingName(const TExportColumn& column)
{
    QString name = column.Name;
    if (!column.UnitFlag)
        return name;
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return name;
    const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
    return name.left(open) + name.mid(close + 2);
}

// A value of a keyword line: one line, and no "|*|" or ";*;" (the two
// separators readers split these lines at) inside it, nor one that it would
// form with the "|*|" after it: a "*" beside "|" or ";" goes.
QString KeywordValue(const QString& text)
{
    QString value = OneLineText(text);
    for (bool changed = true; changed;) {
        const qsizetype before = value.size();
        value.replace(QLatin1String("|*"), QLatin1String("|"))
            .replace(QLatin1String("*|"), QLatin1String("|"))
            .replace(QLatin1String(";*"), QLatin1String(";"))
            .replace(QLatin1String("*;"), QLatin1String(";"));
        changed = value.size() != before;
    }
    return value;
}

QString Timestamp(qint64 time)
{
    return StoreTime::ToDateTime(time).toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

TExportResult ExportZRXPFile(const TExportDataset& dataset, const QString& path, const QString& typedSerialNo,
                             const QString& typedSiteName, const TZrxpSettings& settings, const TExportStatus& status)
{
    // What the user typed goes into the header as one line per entry, and
    // into the keyword lines without their separators. The invalid-value
    // and quality texts stand in the sample lines, which readers split at
    // blanks: each must be one field (else its default stands in its
    // place), and the invalid value reads as the "#RINVAL" line says.
    const TZrxpSettings defaults;
    const QString serialNo = KeywordValue(typedSerialNo);
    const QString siteName = KeywordValue(typedSiteName);
    const QString nanText =
        KeywordValue(CheckedFieldText(QStringLiteral("ExportZRXPNaNVal"), settings.NaNVal, defaults.NaNVal));
    const QString quality = CheckedFieldText(QStringLiteral("ExportZRXPQuality"), settings.Quality, defaults.Quality);
    QStringList lines{QStringLiteral("## ZRXP exchange file"),
                      QStringLiteral("## data of logger/meter >") + OneLineText(typedSiteName) + QStringLiteral(" (")
                          + OneLineText(typedSerialNo) + QStringLiteral(")<")};
    const qsizetype total = qsizetype(dataset.Rows.size());
    for (size_t c = 0; c < dataset.Columns.size(); ++c) {
        const TExportColumn& column = dataset.Columns[c];
        QStringList parts = WorkingName(column).split(QLatin1Char('_'));
        parts.removeLast();
        const QString parameter =
            parts.isEmpty() ? QString::number(column.DataId) : KeywordValue(parts.join(QString()));
        const QString channel = TwoDigitDataId(column.DataId);
        QString exchange = settings.UseSiteName ? siteName + QLatin1Char('_') + parameter
                                                : serialNo + QLatin1Char('_') + channel;
        if (settings.AppendSuffix)
            exchange += QStringLiteral(".O");
        exchange = KeywordValue(exchange);

        QStringList block{
            QStringLiteral("#ZRXPVERSION3014.10|*|ZRXPCREATORVantelo3|*|"),
            QStringLiteral("#CDASANAME") + serialNo + QStringLiteral("|*|"),
            QStringLiteral("#CCHANNELNO") + channel + QStringLiteral("|*|"),
            QStringLiteral("#REXCHANGE") + exchange + QStringLiteral("|*|"),
            QStringLiteral("#RINVAL") + nanText + QStringLiteral("|*|"),
            settings.InclQuality ? QStringLiteral("#LAYOUT(timestamp,value,primary_status)|*|")
                                 : QStringLiteral("#LAYOUT(timestamp,value)|*|"),
        };
        bool any = false;
        for (qsizetype k = 1; k <= total; ++k) {
            if (c == 0)
                ReportRowProgress(status, k, total);
            const TExportRow& row = dataset.Rows[size_t(k - 1)];
            if (!row.Values[c])
                continue;
            const double value = *row.Values[c];
            QString line = Timestamp(row.Time) + QLatin1Char(' ')
                           + (std::isnan(value) ? nanText : ExportValueText(value, column.Decimals, u'.'));
            if (settings.InclQuality)
                line += QLatin1Char(' ') + quality;
            block << line;
            any = true;
        }
        if (any)
            lines << block;
    }
    const TExportResult result = WriteExportFile(path, ExportLineBytes(lines));
    if (status)
        status(QString());
    return result;
}
