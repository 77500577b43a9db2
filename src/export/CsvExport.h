#pragma once

#include <QLocale>
#include <QString>

#include "ExportText.h"

struct TExportDataset;

// The CSV export file: a caption line, then one line per row with the
// regional date-time text and each value (regional decimal separator), an
// empty quoted field for a missing value. Fields are quoted per RFC 4180
// whenever they hold a comma or a quote, so a comma decimal separator cannot
// shift the columns. Windows-1252, CR LF after every line.
[[nodiscard]] TExportResult ExportCSVFile(const TExportDataset& dataset, const QString& path, const QLocale& locale,
                                          const TExportStatus& status = {});
