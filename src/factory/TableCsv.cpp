/*
 * Builds the whole CSV text in memory from the model's display texts, then hands it to
 * WriteExportFile in a single call.
 */
#include "TableCsv.h"

#include <QAbstractItemModel>

TExportResult ExportTableCsv(const QAbstractItemModel& model, const QString& path)
{
    const QChar separator(QLatin1Char(','));
    const int columns = model.columnCount();
    QString text;
    // The field callback gives the text of column c, so the header and the rows share one quoting
    // rule and line ending.
    const auto addLine = [&](auto&& field) {
        QStringList fields;
        for (int c = 0; c < columns; ++c)
            fields << CsvField(field(c), separator);
        text += fields.join(separator) + QStringLiteral("\r\n");
    };
    addLine([&](int c) { return model.headerData(c, Qt::Horizontal).toString(); });
    for (int r = 0; r < model.rowCount(); ++r)
        addLine([&](int c) { return model.data(model.index(r, c)).toString(); });
    return WriteExportFile(path, text.toUtf8());
}
