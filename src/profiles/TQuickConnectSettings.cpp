/*
 * Carries the quick-connect choices between the struct and the settings store, one named value per
 * field, so a value name must be the same in Read and Write.
 */
#include "TQuickConnectSettings.h"

#include "ConnectionEntry.h"
#include "Registry.h"
#include "SettingRange.h"

TQuickConnectSettings TQuickConnectSettings::Read()
{
    TQuickConnectSettings s;
    s.ConnectionType = ReadRegInt(QStringLiteral("QCConnectionType"), 0);
    s.IPAddress = ReadRegString(QStringLiteral("QCIPAddress"), QString());
    s.TCPPort = ReadRegInt(QStringLiteral("QCTCPPort"), 0);
    s.TCPServerPort = ReadRegInt(QStringLiteral("QCTCPServerPort"), 0);
    s.COMPort = ReadRegInt(QStringLiteral("QCCOMPort"), 0);
    s.BaudRate = ReadRegInt(QStringLiteral("QCBaudRate"), 0);
    // Only the two retry values pass a range check, with 3 as their default; ports and baud rate
    // are taken as stored.
    s.Retries = CheckedSetting(QStringLiteral("QCRetries"), ReadRegInt(QStringLiteral("QCRetries"), 3), kMinRetries,
                               kMaxRetries, 3);
    s.RetryTime = CheckedSetting(QStringLiteral("QCRetryTime"), ReadRegInt(QStringLiteral("QCRetryTime"), 3),
                                 kMinRetryTime, kMaxRetryTime, 3);
    s.SlowConnection = ReadRegBool(QStringLiteral("QCSlowConnection"), false);
    return s;
}

// Writes every field whatever the connection type, so a caller should start from Read to keep the
// other types' values. No range is checked here.
void TQuickConnectSettings::Write() const
{
    WriteRegInt(QStringLiteral("QCConnectionType"), ConnectionType);
    WriteRegString(QStringLiteral("QCIPAddress"), IPAddress);
    WriteRegInt(QStringLiteral("QCTCPPort"), TCPPort);
    WriteRegInt(QStringLiteral("QCTCPServerPort"), TCPServerPort);
    WriteRegInt(QStringLiteral("QCCOMPort"), COMPort);
    WriteRegInt(QStringLiteral("QCBaudRate"), BaudRate);
    WriteRegInt(QStringLiteral("QCRetries"), Retries);
    WriteRegInt(QStringLiteral("QCRetryTime"), RetryTime);
    WriteRegBool(QStringLiteral("QCSlowConnection"), SlowConnection);
}
