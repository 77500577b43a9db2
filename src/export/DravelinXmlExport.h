#pragma once

#include <QString>

#include "ExportText.h"

struct TExportDataset;

// The Dravelin import file: one Data block per column with its identifier
// (serial number, "_", two-digit data id) and one S element per present
// value. Dates are written exactly as the declared dd/mm/yyyy hh:nn:ss,
// values with a full stop; every text is escaped. UTF-8, CR LF line ends.
[[nodiscard]] TExportResult ExportDravelinXMLFile(const TExportDataset& dataset, const QString& path,
                                                  const QString& serialNo, const TExportStatus& status = {});
