#pragma once

#include <QString>

// The global settings record: the settings that matter while the program
// runs, copied from TVanteloConfig at start, plus run-time switches that are
// not settings. The shell owns the one instance (Globals()); logic below the
// shell is handed the values it needs rather than reading this record.
struct TGlobalSettings {
    QString BaseFolder; // ends with a separator
    QString LogsFolder; // BaseFolder + "Logs/"
    QString TempFolder; // BaseFolder + "Temp/"
    // The data folder the shared settings named when this process last read
    // or wrote them; StoredBaseFolderKnown once it has.
    QString StoredBaseFolder;
    bool StoredBaseFolderKnown = false;
    bool AutoLoadProfile = false;
    bool AutoConnect = false;
    bool AutoUnload = false;
    bool AutoExport = false;
    bool ShowWebsite = false;
    bool WriteCSV = false;
    bool LoggerSOD = false;
    int TimeOption = 0; // 0 UTC, 1 local standard time, 2 local standard or daylight time
    bool AbortOperation = false;
    int QCConnectionType = 0;
    QString QCIPAddress;
    int QCTCPPort = 0;
    int QCTCPServerPort = 0;
    int QCCOMPort = 0;
    int QCBaudRate = 0;
    int QCRetries = 0;
    int QCRetryTime = 0;
    bool QCSlowConnection = false;
    bool ExportZRXPUseSiteName = false;
    bool ExportZRXPAppendSuffix = false;
    QString ExportZRXPNaNVal;
    bool ExportZRXPInclQuality = false;
    QString ExportZRXPQuality;
    bool CommandLineMode = false;
    int Locale = 0;
    bool EncryptionEnabled = false;
    QString EncryptionKey; // plain text in memory only; never logged
    QString WiFiIPAddress;
    bool WiFiIndicator = false;
};

// The one instance, used by the shell and its dialogs.
TGlobalSettings& Globals();
