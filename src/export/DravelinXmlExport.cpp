/*
 * Writes the dataset column by column: the outer loop opens a Data block for each column, and the
 * inner loop walks the rows and picks that column's value by index. The XML writer appends to the
 * string that already holds the declaration, and the finished text is encoded and written in one
 * call. A column without any value still gets its Data block.
 */
#include "DravelinXmlExport.h"

#include <QXmlStreamWriter>

#include "ExportDataset.h"
#include "ExportText.h"

TExportResult ExportDravelinXMLFile(const TExportDataset& dataset, const QString& path, const QString& serialNo,
                                    const TExportStatus& status)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const QString space = QStringLiteral(" ");
    // The declaration names no encoding, so the file is UTF-8 as XML then requires.
    QString text = QStringLiteral("<?xml version=\"1.0\"?>") + lineEnd;
    QXmlStreamWriter xml(&text);
    // Line ends and blanks are written by hand as character data below, so the writer must not add
    // breaks and indents of its own.
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("DravelinImport"));
    xml.writeCharacters(lineEnd);
    const qsizetype total = qsizetype(dataset.Rows.size());
    qsizetype visit = 0;
    for (size_t c = 0; c < dataset.Columns.size(); ++c) {
        const TExportColumn& column = dataset.Columns[c];
        const QString id = TwoDigitDataId(column.DataId);
        xml.writeStartElement(QStringLiteral("Data"));
        xml.writeCharacters(lineEnd);
        // One line, and only characters XML allows.
        xml.writeTextElement(QStringLiteral("Identifier"), OneLineText(serialNo) + QLatin1Char('_') + id);
        xml.writeCharacters(lineEnd);
        xml.writeTextElement(QStringLiteral("DateTimeFormat"), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
        xml.writeCharacters(lineEnd);
        for (const TExportRow& row : dataset.Rows) {
            ReportRowProgress(status, ++visit, total, QStringLiteral("Exporting Sample "));
            // A missing value gives no S element at all, while a stored 0 does get one.
            if (!row.Values[c])
                continue;
            xml.writeStartElement(QStringLiteral("S"));
            xml.writeCharacters(space);
            xml.writeTextElement(QStringLiteral("DT"),
                                 ExportDateText(row.Time, u'/') + QLatin1Char(' ') + ExportTimeText(row.Time, u':'));
            xml.writeCharacters(space);
            xml.writeTextElement(QStringLiteral("V"), ExportValueText(*row.Values[c], column.Decimals, u'.'));
            xml.writeCharacters(space);
            xml.writeEndElement();
            xml.writeCharacters(lineEnd);
        }
        xml.writeEndElement();
        xml.writeCharacters(lineEnd);
    }
    xml.writeEndElement();
    // The root element is closed by now, so the last line end goes straight to the string.
    text += lineEnd;
    const TExportResult result = WriteExportFile(path, text.toUtf8());
    if (status)
        status(QString());
    return result;
}
