#pragma once

#include <QString>

// The choices of the last quick connection, from which the next one starts:
// the settings values whose names begin with "QC". Values of a connection
// type other than the one chosen keep what they were.
struct TQuickConnectSettings {
    int ConnectionType = 0; // "QCConnectionType"
    QString IPAddress;      // "QCIPAddress": TCP client and UDP
    int TCPPort = 0;        // "QCTCPPort": TCP client and UDP
    int TCPServerPort = 0;  // "QCTCPServerPort"
    int COMPort = 0;        // "QCCOMPort": serial port number
    int BaudRate = 0;       // "QCBaudRate": bit/s
    int Retries = 3;        // "QCRetries"
    int RetryTime = 3;      // "QCRetryTime": seconds
    bool SlowConnection = false; // "QCSlowConnection"

    // The values as the settings store holds them now.
    [[nodiscard]] static TQuickConnectSettings Read();
    // Writes the nine values ("QCTCPServerAddress" is not one of them).
    void Write() const;

    friend bool operator==(const TQuickConnectSettings&, const TQuickConnectSettings&) = default;
};
