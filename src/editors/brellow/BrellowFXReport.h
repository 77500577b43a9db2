#pragma once

#include "ReportKit.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>

#include <array>

class TReport;

// What the Brellow FX configuration report prints as the editor's pages show
// it, rather than from the image: list texts, the security string, the comms
// address and the states of a few check boxes.
struct TBrellowFXReportControls {
    QString DateFormat;
    QString YearTotalStart;
    QString SecurityString;
    QString Language;
    QString PowerMode;
    QString ConnectionMode;
    int ConnectionModeIndex = 0; // 0 IP, 1 SMS
    QString IPMode;
    int IPModeIndex = 0;         // 0 TCP, 1 UDP, 2 FTP
    QString ModemBand;
    int CommsAddress = 0;
    bool SaveUnsafeValues = false;
    QString RS232Speed;
    QString HostType;
    // Per FTP block (primary, secondary): the file type text and the six
    // boxes serial number, site name, date/time, header, UTC offset, passive.
    std::array<QString, 2> FTPFileType;
    std::array<std::array<bool, 6>, 2> FTPFlags = {};
};

// How the report writes what it reads; its numbers are fixed from 1E-5 on,
// whatever the settings say, and its times take a colon unless told otherwise.
using TBrellowFXReportFormat = TReportSettings;

inline const QString kBrellowFXReportTitle = QStringLiteral("Brellow FX Configuration");

// Builds the configuration report of a Brellow FX image (1,616 bytes) into
// report. Codes outside their lists print as their number; the passwords
// and the security string print as stars, never as their text.
void BuildBrellowFXReport(TReport& report, QByteArrayView image, const TBrellowFXReportControls& controls,
                          const TBrellowFXReportFormat& format);
