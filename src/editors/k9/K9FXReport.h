#pragma once

#include "ReportKit.h"
#include "ReportOutput.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>

#include <array>
#include <functional>

class TReport;

// What the K9FX configuration report prints as the editor's pages show it
// rather than from the image: list texts, the security string, the comms
// address and a few check boxes.
struct TK9FXReportControls {
    QString DateFormat;
    QString YearTotalStart;
    QString SecurityString;
    QString Language;
    QString PowerMode;
    QString PowerSource;
    int CommsAddress = 0;
    QString ConnectionMode;
    int ConnectionModeIndex = 0; // 0 IP, 1 SMS, -1 none chosen
    QString IPMode;
    int IPModeIndex = 0;         // 0 TCP, other UDP/FTP, -1 none chosen
    // The editor's "Allow changes to unsafe values" box.
    bool SaveUnsafeValues = false;
    QString RS232Speed;
    int IridiumSyncIndex = -1;   // 0 Never, 1 Daily, 2 Weekly
    QString ModbusMode;
    QString ModbusParity;
    // Per FTP block (primary, secondary): the file type text and the six
    // boxes serial number, site name, date/time, header, UTC offset, passive.
    std::array<QString, 2> FTPFileType;
    std::array<std::array<bool, 6>, 2> FTPFlags = {};
    std::array<QString, 4> DIOMode;
    std::array<QString, 4> DIOPolarity;
    QString AOutSource;
    QString AOutMode;
    QString CameraResolution;
    // Shows the dotted address of IP acceptance entry n (1 to 5) in the
    // editor's box and returns the text the box then holds; without it the
    // report prints the dotted address.
    std::function<QString(int n, const QString& dotted)> ShowIPAcceptance;
};

// How the report writes numbers, dates and times, and its test hook.
using TK9FXReportFormat = TReportSettings;

inline const QString kK9FXReportTitle = QStringLiteral("Tamrix K9FX Configuration");

// Builds the configuration report of a K9FX image (11,400 bytes) into
// report. Codes outside their lists print as their number; passwords, PINs
// and the security string print as stars. A failure while building leaves
// as an exception, except on the four SDI-12 time lines of a device, which
// print a midnight fallback instead.
void BuildK9FXReport(TReport& report, QByteArrayView image, const TK9FXReportControls& controls,
                     const TK9FXReportFormat& format);

// Builds the report and writes it as PDF when the name ends in "pdf" (any
// case), else as RTF. A failure while building writes nothing and returns
// CannotWrite with the failure's message.
[[nodiscard]] TReportWriteResult WriteK9FXReport(const QString& path, QByteArrayView image,
                                                 const TK9FXReportControls& controls, const TK9FXReportFormat& format);
