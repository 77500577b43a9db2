/*
 * Turns a merged dataset into one comma-separated text, built whole in memory, then encodes it and
 * hands it to WriteExportFile in a single call. Captions and values are matched by index alone, so
 * each row must keep its values in the order of dataset.Columns.
 */
#include "CsvExport.h"

#include "ExportDataset.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Samplesstrings.h"

TExportResult ExportCSVFile(const TExportDataset& dataset, const QString& path, const QLocale& locale,
                            const TExportStatus& status)
{
    constexpr QChar kSeparator(u',');
    const QString lineEnd = QStringLiteral("\r\n");
    const QChar decimalPoint = RegionalDecimalPoint(locale);

    QString text = CsvField(Tr(Samplesstrings::DateTimeHeader), kSeparator);
    for (const TExportColumn& column : dataset.Columns)
        text += kSeparator + CsvField(ExportColumnCaption(column), kSeparator);
    text += lineEnd;

    const qsizetype total = qsizetype(dataset.Rows.size());
    for (qsizetype k = 1; k <= total; ++k) {
        ReportRowProgress(status, k, total);
        const TExportRow& row = dataset.Rows[size_t(k - 1)];
        text += CsvField(ExportDateTimeText(row.Time, locale), kSeparator);
        for (size_t c = 0; c < row.Values.size(); ++c) {
            text += kSeparator;
            // Tests presence, not the number: a stored 0 is written as a value. The field is kept
            // when empty so that later values stay under their captions.
            if (row.Values[c])
                text += CsvField(ExportValueText(*row.Values[c], dataset.Columns[c].Decimals, decimalPoint), kSeparator);
            else
                text += QLatin1String("\"\"");
        }
        text += lineEnd;
    }
    const TExportResult result = WriteExportFile(path, ToWindows1252(text));
    if (status)
        status(QString());
    return result;
}
