#pragma once

#include <QByteArray>
#include <QString>

class TSimDevice;

// A text picture of what a simulated logger holds and what the host wrote
// to it, for people trying the program by hand (vantelo-sim --dump):
//   [device]     model, address, records held, clock
//   [registers]  "RRRRR: wwww wwww ..." 16 registers a line, in hex,
//                lines whose registers are all 0 left out
//   [memory]     "AAAA: bb bb ..." 16 bytes a line, in hex, zero lines left out
//   [writes]     one line per host write in arrival order:
//                "<n> registers <first> <count> ack|noreply <hex bytes>" or
//                "<n> memory 0x<address> <length> ack|noreply <hex bytes>"
//   [k8]         (K8 family) committed parameters "<id>: <hex value>"
[[nodiscard]] QByteArray SimDumpText(const TSimDevice& device);

// Replaces path with SimDumpText (written whole, then renamed). False with
// the reason in error when it cannot be written.
[[nodiscard]] bool WriteSimDump(const TSimDevice& device, const QString& path, QString* error = nullptr);
