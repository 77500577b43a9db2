#pragma once

#include <QString>

#include "ExportText.h"

struct TExportDataset;

// The five ZRXP settings with their defaults.
struct TZrxpSettings {
    bool UseSiteName = false;     // exchange name from site and parameter name
    bool AppendSuffix = false;    // ".O" after the exchange name
    QString NaNVal = QStringLiteral("-777");
    bool InclQuality = false;     // a status column after every value
    QString Quality = QStringLiteral("200");
};

// The ZRXP exchange file: two comment lines, then one block per column that
// has a value in the period. Values with a full stop (the exchange format
// is read by machines), timestamps yyyymmddhhnnss.
[[nodiscard]] TExportResult ExportZRXPFile(const TExportDataset& dataset, const QString& path,
                                           const QString& serialNo, const QString& siteName,
                                           const TZrxpSettings& settings, const TExportStatus& status = {});
