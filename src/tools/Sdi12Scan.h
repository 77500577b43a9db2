#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class TClock;
class TLoggerCommunication;

// The SDI-12 bus scan of a K8-family logger: the logger scans its bus when
// asked, reports its progress, and leaves ten result records that are read
// into the scan-result area of the K8 configuration image.

// The scan-result area of the K8 image: ten 40-byte records from 15192,
// read from 200 registers from 220. Outside the parameters, so never sent
// or saved.
inline constexpr int kSdi12ScanAreaOffset = 15192;
inline constexpr int kSdi12ScanRecordSize = 40;
inline constexpr int kSdi12ScanRecords = 10;

// One record: flags (bit 7 clear "M"; set with bit 8 "CC"; set alone "C"),
// the address character (0: no device), the number of parameters, the
// manufacturer (8 characters) and the model (25 characters).
struct TSdi12ScanRecord {
    quint16 Flags = 0;
    quint8 Address = 0;
    quint8 Parameters = 0;
    QString Manufacturer;
    QString Model;
};

// "M", "C" or "CC" for a record's flags.
[[nodiscard]] QString Sdi12CommandText(quint16 flags);
// The records of the scan-result area of image, those with address 0 left
// out; an image too short for the area gives none.
[[nodiscard]] std::vector<TSdi12ScanRecord> Sdi12ScanRecords(const QByteArray& image);
// Reads the 200 result registers into the scan-result area of image; the
// image changes only when the read succeeded.
[[nodiscard]] TResultCode ReadSdi12ScanResults(TLoggerCommunication& comms, QByteArray& image);

// How the wait for a running scan ended.
enum class TSdi12ScanEnd { Finished, Cancelled, CommsLost, TimedOut };

// Waits for a started scan: polls the progress every 100 ms on the clock,
// sends the stop command once for each stop request and goes on until the
// logger reports 100, and on a cancel sends the stop command and ends. A
// scan whose progress does not move for kSdi12ScanStallMs is given up (its
// stop command sent), so a logger that never finishes cannot hold the
// program.
inline constexpr int kSdi12ScanPollMs = 100;
inline constexpr int kSdi12ScanStallMs = 120000;
struct TSdi12ScanWait {
    std::function<bool()> CancelRequested;
    // True once per Stop click; the wait sends the stop command then.
    std::function<bool()> TakeStopRequest;
    std::function<void(int percent, int devices)> Progress;
    // Told of the result of each stop command sent (the logger took it, or
    // the scan may still run on the logger).
    std::function<void(TResultCode result)> Stopped;
};
[[nodiscard]] TSdi12ScanEnd WaitForSdi12Scan(TLoggerCommunication& comms, TClock& clock, const TSdi12ScanWait& wait);
