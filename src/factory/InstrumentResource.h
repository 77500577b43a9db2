#pragma once

#include <QString>

#include <optional>

// Where a bench instrument is reached, parsed from its resource string:
//   TCPIP<board>::<host>::<port>::SOCKET   SCPI text over a raw TCP socket
//   TCPIP<board>::<host>[::<name>]::INSTR  a LAN instrument, reached by its
//                                          raw SCPI port (lanPort)
//   USB<board>::<device file>::INSTR       a USBTMC device file (/dev/usbtmc0)
struct TInstrumentResource {
    enum class TKind { Socket, DeviceFile };
    TKind Kind = TKind::Socket;
    QString Host;
    quint16 Port = 0;
    QString DevicePath;
    // "SOCKET" or "INSTR", as the session's resource class reads.
    QString ResourceClass;
};

// The usual raw SCPI port of LAN instruments.
inline constexpr quint16 kScpiRawPort = 5025;

[[nodiscard]] std::optional<TInstrumentResource> ParseInstrumentResource(const QString& resource,
                                                                         quint16 lanPort = kScpiRawPort);
