#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

#include "ExportText.h"

class TLoggerProfile;
struct TExportDataset;

// What the legacy unload header says about the logger.
struct TLegacyHeaderInfo {
    int LoggerType = 0;
    QString SerialNo;
    QString Firmware;           // up to 8 characters
    quint16 SoftwareVersion = 0; // hundredths
    QString SiteName;
    qint32 EndOfData = 0;
    qint64 Created = 0; // PC time the file is made, StoreTime milliseconds
};

// The header facts of a profile: calibration block (firmware text at byte
// 38, software version at byte 210), site name and end-of-data pointer.
[[nodiscard]] TLegacyHeaderInfo LegacyHeaderInfo(const TLoggerProfile& profile, qint64 created);

// The legacy unload header lines, the empty closing line included. Its
// fields are separated by "," so dates, times and numbers are written in
// the fixed forms "dd/mm/yyyy,hh:nn:ss" and "0.00" with a full stop.
// The dataset must hold at least one row.
[[nodiscard]] QStringList LegacyUnloadHeader(const TLegacyHeaderInfo& info, const TExportDataset& dataset,
                                             const QString& layoutWord);

// The array file (with the header) and the dat file (header empty): one line
// "id,dd/mm/yyyy,hh:nn:ss,value" per present value, full stop as decimal
// point so the four fields stay four.
[[nodiscard]] TExportResult ExportLegacyArrayFile(const TExportDataset& dataset, const QString& path,
                                                  const std::optional<TLegacyHeaderInfo>& header,
                                                  const TExportStatus& status = {});
// The table file: the header, then "dd/mm/yyyy,hh:nn:ss" and one field per
// column (empty when missing) per row.
[[nodiscard]] TExportResult ExportLegacyTableFile(const TExportDataset& dataset, const QString& path,
                                                  const TLegacyHeaderInfo& header, const TExportStatus& status = {});
// The semicolon file: optional header, a caption line, then one line per row
// with the regional date, time and decimal separators.
[[nodiscard]] TExportResult ExportSemicolonFile(const TExportDataset& dataset, const QString& path,
                                                const std::optional<TLegacyHeaderInfo>& header, const QLocale& locale,
                                                const TExportStatus& status = {});
