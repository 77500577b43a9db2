#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

#include "RegionalText.h"

// What every export writer returns: Ok, or the reason nothing was written.
struct TExportResult {
    bool Ok = true;
    QString Message;
    bool TooManyRows = false; // the format cannot hold that many rows; nothing was written
};

// Progress texts of a writer; unset means none.
using TExportStatus = std::function<void(const QString&)>;

// Shows "<prefix> k / total" at every 1000th row and at the row before the
// last, the cadence of every writer.
void ReportRowProgress(const TExportStatus& status, qsizetype k, qsizetype total,
                       const QString& prefix = QStringLiteral("Exporting Samples "));

// "dd/mm/yyyy" and "hh:nn:ss" (24 hours) of a stored time, with the given
// separators.
[[nodiscard]] QString ExportDateText(qint64 time, QChar dateSeparator);
[[nodiscard]] QString ExportTimeText(qint64 time, QChar timeSeparator);

// The lines joined with CR LF after every line, in Windows-1252.
[[nodiscard]] QByteArray ExportLineBytes(const QStringList& lines);

// A data id as the Dravelin and ZRXP files name channels: "0" before 0 to 9.
[[nodiscard]] QString TwoDigitDataId(int dataId);

// A value as the export files show it: "NAN", "INF" and "-INF" for the
// special values; otherwise with the given digits after the point, or, for
// -1, the shortest text that reads back as the stored number: as a 32-bit
// float where the value is one (12.3, not 12.300000190734863), else as a
// double. That text is written in plain digits without an exponent
// (1e-07 as 0.0000001). The decimal separator is the given one.
[[nodiscard]] QString ExportValueText(double value, int decimals, QChar decimalPoint);

// The number a workbook cell holds for a finite stored value: the double
// that the shortest text of ExportValueText reads back as, so that a
// spreadsheet shows 12.3 for the logged 12.3 and not 12.3000001907349.
[[nodiscard]] double ExportCellValue(double value);

// A sample time in the regional short date form with a four-digit year and
// the long time form without its zone name; the date alone at exactly
// midnight.
[[nodiscard]] QString ExportDateTimeText(qint64 time, const QLocale& locale);

// A text typed for a file's header (a site, logger or sensor name) made one
// line: every control character, line breaks included, becomes a blank, so
// that the file keeps one line per entry whatever was typed.
[[nodiscard]] QString OneLineText(const QString& text);
// The same text without its control characters at all (for a value that
// must also stay one blank-separated field).
[[nodiscard]] QString WithoutControlCharacters(const QString& text);

// One CSV field per RFC 4180: quoted, inner quotes doubled, when it holds
// the separator, a quote or a line break.
[[nodiscard]] QString CsvField(const QString& text, QChar separator);

// Replaces the file at path with bytes in one step: a reader sees the old
// file or the whole new one, never part of it.
[[nodiscard]] TExportResult WriteExportFile(const QString& path, const QByteArray& bytes);

// A name made safe as one file-name component: path separators, control
// characters and the characters Windows forbids become "_", and a name of
// only dots or blanks becomes "_".
[[nodiscard]] QString SafeFileNameComponent(const QString& name);
