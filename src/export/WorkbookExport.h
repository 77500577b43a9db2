#pragma once

#include <QString>

#include "ExportText.h"

struct TExportDataset;

// The workbook export file: a heading row of the preview captions, then one
// row per dataset row with a real date-time cell and real number cells;
// a missing value is an empty cell, a value that is not a finite number is
// the text "NAN", "INF" or "-INF". The file name's extension becomes
// ".xlsx", also where a save dialog put ".xlsx" after the extension of
// another export type ("data.csv.xlsx" is "data.xlsx"). The workbook is built beside the target and renamed over it
// only when complete.
[[nodiscard]] QString WorkbookFileName(const QString& path);
// The most data rows one worksheet takes below its heading row; a dataset
// with more is refused (TooManyRows) before anything is written.
[[nodiscard]] qsizetype WorkbookMaxDataRows();
[[nodiscard]] TExportResult ExportWorkbookFile(const TExportDataset& dataset, const QString& path);
