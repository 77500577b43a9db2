#pragma once

#include "ExportText.h"

class QAbstractItemModel;

// Writes what a list view shows as a CSV file: the header captions, then one
// line per row of the model (in its current order and filter), every field
// quoted when it needs it. UTF-8, CR LF after every line; the file is
// replaced in one step.
[[nodiscard]] TExportResult ExportTableCsv(const QAbstractItemModel& model, const QString& path);
