#pragma once

#include <QString>

// Connection type codes as the logger profile stores them.
enum class TLinkType {
    None = 0,
    Serial = 3,
    TcpClient = 5,
    Udp = 6,
    TcpServer = 10,
    WiFi = 15, // the logger's own access point: a TCP client to the logger
};

// Everything a link needs to be built, copied from a profile's connection
// settings by whoever builds the link (the links never see a profile).
struct TLinkDescription {
    TLinkType Type = TLinkType::None;
    QString Host = QStringLiteral("0.0.0.0"); // TCP client, Wi-Fi and UDP peer
    int Port = 0;                              // peer port; the listening port for a TCP server
    int ServerPort = 0;                        // kept for the profile's TCPServerAddr; not used to build
    int ComPort = 1;                           // 1-based port number
    QString ComPath;                           // device path; empty = looked up from ComPort
    int BaudRate = 19200;
    int Retries = 3;
    int RetryTime = 3; // seconds; the reply time-out is RetryTime * 1000 ms
    bool Slow = false;
};
