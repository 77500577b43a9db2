/*
 * Writes a dataset as one of three line-based text files: one line per value, one comma-separated
 * line per row, or one semicolon-separated line per row in regional forms. LegacyHeaderInfo
 * gathers the header's facts from a profile, and LegacyUnloadHeader turns them into the opening
 * lines, which the table file always has and the other two only when given. Each writer then
 * builds all its lines in memory, reporting progress by row, and passes them to Save, so the disk
 * is not touched until the whole text exists.
 */
#include "LegacyUnloadFiles.h"

#include <QtEndian>

#include "ExportDataset.h"
#include "ExportText.h"
#include "SiteName.h"
#include "TLoggerProfile.h"
#include "Windows1252.h"

namespace {

// The header and the two comma-separated formats keep this point in every region; a decimal comma
// would split a value into two fields.
constexpr QChar kPoint(u'.');

// Gives an empty text for a type not listed, which makes the header leave the model line out. The
// number of header lines therefore varies.
QString ModelLine(int loggerType)
{
    switch (loggerType) {
    case 5:
        return QStringLiteral("Logger Type,Tamrix K6");
    case 8:
        return QStringLiteral("Logger Type,Tamrix K4");
    case 10:
        return QStringLiteral("Logger Type,Tamrix K9X");
    case 11:
        return QStringLiteral("Logger Type,Brellow");
    case 12:
        return QStringLiteral("Logger Type,Tamrix K4FX");
    case 13:
        return QStringLiteral("Logger Type,Tamrix K9FX");
    case 14:
        return QStringLiteral("Logger Type,Brellow FX");
    case 15:
        return QStringLiteral("Logger Type,Quendal FX");
    default:
        return {};
    }
}

// "dd/mm/yyyy,hh:nn:ss": two fields of the machine formats.
QString LegacyDateTime(qint64 time)
{
    return ExportDateText(time, u'/') + QLatin1Char(',') + ExportTimeText(time, u':');
}

// The final empty status text is sent whether or not the write succeeded, so the last row count
// does not remain as the current progress text. The caller learns of a failure from the result.
TExportResult Save(const QString& path, const QStringList& lines, const TExportStatus& status)
{
    const TExportResult result = WriteExportFile(path, ExportLineBytes(lines));
    if (status)
        status(QString());
    return result;
}

} // namespace

TLegacyHeaderInfo LegacyHeaderInfo(const TLoggerProfile& profile, qint64 created)
{
    TLegacyHeaderInfo info;
    info.LoggerType = profile.Type;
    info.SerialNo = profile.SerialNo;
    const QByteArray& block = profile.CalibrationBlock;
    // The firmware text takes bytes 38 to 45, so the block needs at least 46. It ends at the first
    // NUL, or uses all eight bytes when there is none. A shorter block leaves the field at its
    // default.
    if (block.size() >= 46) {
        const QByteArrayView firmware = QByteArrayView(block).sliced(38, 8);
        const qsizetype end = firmware.indexOf('\0');
        info.Firmware = FromWindows1252(end < 0 ? firmware : firmware.first(end));
    }
    // The version is a little-endian 16-bit number at bytes 210 and 211, counted in hundredths: a
    // stored 123 appears in the header as 1.23.
    if (block.size() >= 212)
        info.SoftwareVersion = qFromLittleEndian<quint16>(block.constData() + 210);
    info.SiteName = GetSiteName(profile);
    info.EndOfData = qint32(profile.EOD);
    info.Created = created;
    return info;
}

// The layout word tells a reader of the file how the data lines are arranged. The header's numbers
// and times use fixed separators, even above the regional rows of the semicolon file.
QStringList LegacyUnloadHeader(const TLegacyHeaderInfo& info, const TExportDataset& dataset,
                               const QString& layoutWord)
{
    QStringList lines{QStringLiteral("Vantelo Unload File"), QStringLiteral("Vantelo Version,Vantelo 3")};
    const QString model = ModelLine(info.LoggerType);
    if (!model.isEmpty())
        lines << model;
    // Typed or read from the logger: one line each, whatever they hold.
    lines << QStringLiteral("Logger Serial Number,") + OneLineText(info.SerialNo)
          << QStringLiteral("Logger Firmware Version,") + OneLineText(info.Firmware)
          << QStringLiteral("Logger Software Version,") + ExportValueText(info.SoftwareVersion / 100.0, 2, kPoint)
          << QStringLiteral("Unload File Format,") + layoutWord
          << QStringLiteral("Unload file created,") + LegacyDateTime(info.Created)
          << QStringLiteral("Site Name,") + OneLineText(info.SiteName)
          << QStringLiteral("End Of Data Ptr,") + QString::number(info.EndOfData);
    // The first and last record are simply the ends of the row list, so the rows must already be
    // in time order. Without rows both lines are left out, as front and back need at least one.
    if (!dataset.Rows.empty()) {
        lines << QStringLiteral("First Record,") + LegacyDateTime(dataset.Rows.front().Time)
              << QStringLiteral("Last Record,") + LegacyDateTime(dataset.Rows.back().Time);
    }
    // A blank line closes the header and parts it from the data or the caption.
    lines << QString();
    return lines;
}

TExportResult ExportLegacyArrayFile(const TExportDataset& dataset, const QString& path,
                                    const std::optional<TLegacyHeaderInfo>& header, const TExportStatus& status)
{
    QStringList lines;
    if (header)
        lines = LegacyUnloadHeader(*header, dataset, QStringLiteral("Array"));
    const qsizetype total = qsizetype(dataset.Rows.size());
    for (qsizetype k = 1; k <= total; ++k) {
        ReportRowProgress(status, k, total);
        const TExportRow& row = dataset.Rows[size_t(k - 1)];
        const QString when = LegacyDateTime(row.Time);
        for (size_t c = 0; c < row.Values.size(); ++c) {
            // A column without a value gives no line, and a row with none at all leaves no trace.
            // The data id at the start of each line tells the channels apart, so gaps need no
            // placeholder.
            if (!row.Values[c])
                continue;
            // Values and Columns run in parallel: a row must not hold more values than the dataset
            // has columns. The same holds in the other two writers.
            const TExportColumn& column = dataset.Columns[c];
            lines << QString::number(column.DataId) + QLatin1Char(',') + when + QLatin1Char(',')
                         + ExportValueText(*row.Values[c], column.Decimals, kPoint);
        }
    }
    return Save(path, lines, status);
}

TExportResult ExportLegacyTableFile(const TExportDataset& dataset, const QString& path,
                                    const TLegacyHeaderInfo& header, const TExportStatus& status)
{
    QStringList lines = LegacyUnloadHeader(header, dataset, QStringLiteral("Table"));
    const qsizetype total = qsizetype(dataset.Rows.size());
    for (qsizetype k = 1; k <= total; ++k) {
        ReportRowProgress(status, k, total);
        const TExportRow& row = dataset.Rows[size_t(k - 1)];
        QString line = LegacyDateTime(row.Time);
        // The comma is written even for a missing value, so later values keep their column: 12.5,
        // nothing and 3 end the line as ",12.5,,3".
        for (size_t c = 0; c < row.Values.size(); ++c) {
            line += QLatin1Char(',');
            if (row.Values[c])
                line += ExportValueText(*row.Values[c], dataset.Columns[c].Decimals, kPoint);
        }
        lines << line;
    }
    return Save(path, lines, status);
}

TExportResult ExportSemicolonFile(const TExportDataset& dataset, const QString& path,
                                  const std::optional<TLegacyHeaderInfo>& header, const QLocale& locale,
                                  const TExportStatus& status)
{
    QStringList lines;
    if (header)
        lines = LegacyUnloadHeader(*header, dataset, QStringLiteral("Array"));
    // Date and time share one field here, joined by a blank, so the first caption covers both and
    // each later caption stands above its own values. Captions pass through CsvField because a
    // semicolon or quote in one would shift the columns.
    QString caption = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    for (const TExportColumn& column : dataset.Columns)
        caption += QLatin1Char(';') + CsvField(ExportColumnCaption(column), u';');
    lines << caption;

    // The separators are looked up once for all rows. A decimal comma needs no quoting, since
    // fields are parted by semicolons.
    const QChar dateSeparator = RegionalDateSeparator(locale);
    const QChar timeSeparator = RegionalTimeSeparator(locale);
    const QChar decimalPoint = RegionalDecimalPoint(locale);
    const qsizetype total = qsizetype(dataset.Rows.size());
    for (qsizetype k = 1; k <= total; ++k) {
        ReportRowProgress(status, k, total);
        const TExportRow& row = dataset.Rows[size_t(k - 1)];
        QString line = ExportDateText(row.Time, dateSeparator) + QLatin1Char(' ') + ExportTimeText(row.Time, timeSeparator);
        for (size_t c = 0; c < row.Values.size(); ++c) {
            line += QLatin1Char(';');
            if (row.Values[c])
                line += ExportValueText(*row.Values[c], dataset.Columns[c].Decimals, decimalPoint);
        }
        lines << line;
    }
    return Save(path, lines, status);
}
