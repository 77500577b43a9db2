#pragma once

#include <QString>

#include <cstdint>

// Codes and small records shared by the logger profile and its users.

// Logger type codes: the model number a profile keeps and a device reports.
// 0 while a profile has no model yet; 9 names a former model that is only
// reported as unsupported.
namespace TLoggerType {
inline constexpr int None = 0;
inline constexpr int K6 = 5;
inline constexpr int K4 = 8;
inline constexpr int Former = 9;
inline constexpr int K9X = 10;
inline constexpr int Brellow = 11;
inline constexpr int K4FX = 12;
inline constexpr int K9FX = 13;
inline constexpr int BrellowFX = 14;
inline constexpr int QuendalFX = 15;
inline constexpr int BrellowGT = 16;
inline constexpr int K8 = 17;
inline constexpr int Pindrel = 18;
inline constexpr int BrellowGT4G = 19;
} // namespace TLoggerType

// Connection type codes; 0 while none is chosen.
namespace TConnectionType {
inline constexpr int None = 0;
inline constexpr int RS232 = 3;
inline constexpr int TCPClient = 5;
inline constexpr int UDP = 6;
inline constexpr int TCPServer = 10;
inline constexpr int WiFi = 15;
} // namespace TConnectionType

// How the device of a profile is reached.
struct TConnectionSettings {
    int Type = 0;         // connection type code
    QString IPAddress;    // TCP client, UDP; for Wi-Fi the global Wi-Fi device address
    int Port = 0;         // remote port (TCP client, UDP, Wi-Fi); listening port of the TCP server
    int TCPServerAddr = 0; // kept with the TCP-server settings, stored and read back only
    int COMPort = 0;      // serial port number
    int BaudRate = 0;     // bit/s
    int Retries = 0;      // protocol retry count
    int RetryTime = 0;    // reply time-out in seconds
    bool SlowConnection = false; // "Minimise Traffic"
};

// Read from the profile file's Statistics section when it has one; date-times
// are days since 1899-12-30 with the time of day as the fraction.
struct TProfileStatistics {
    double LastCommsTime = 0;
    double LastDataTime = 0;
    int TotalPackets = 0;
    int TotalFails = 0;
    int BytesSent = 0;
    int BytesRecieved = 0;
    int Connections = 0;
    double LastResetTime = 0;
};

// One entry of the live-value table.
struct TLiveValue {
    float Value1 = 0;
    float Value2 = 0;
    int16_t Flag = 0; // 1: shown as an alarm row
};
