#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TLoggerCommunication;

// The service log of the K8 family: an append-only run of entries in device
// memory (time, code, payload length, payload), read in chunks of at most
// 480 bytes through database 0x8888 and appended through memory 0x8888.

// One complete entry as the readers hand it over. Time is the stored count
// of seconds shown as it stands (Qt::UTC fields, no zone conversion): the
// writers store the PC's local wall-clock time counted as if it were UTC.
struct TServiceLogEntry {
    QDateTime Time;
    quint16 Code = 0;
    QByteArray Payload;
};

// The name a view shows in its Code column.
[[nodiscard]] QString ServiceLogCodeName(quint16 code);
// The one-line data text of an entry; separator joins the parts of a
// firmware version.
[[nodiscard]] QString ServiceLogEntryText(quint16 code, const QByteArray& payload, QChar separator);

// Input validation codes hold (reference, logger) pairs, output codes
// reference readings only.
[[nodiscard]] bool IsInputValidationCode(quint16 code);
[[nodiscard]] bool IsOutputValidationCode(quint16 code);

// The range a validation code's steps are evenly spread over, and its
// tolerance factor; none for codes without a range (1019, 1020, others).
struct TValidationRange {
    double Bottom = 0;
    int Top = 0;
    double Factor = 0;
};
[[nodiscard]] std::optional<TValidationRange> ValidationRange(quint16 code);

// One payload item of a validation entry with the nominal the evaluation
// gave it and whether it lies outside its tolerance.
struct TValidationItem {
    float Reading = 0;
    double Nominal = 0;
    bool Flagged = false;
};
struct TValidationResult {
    std::vector<TValidationItem> Items;
    bool Flagged = false;
};
// Evaluates a validation entry of codes 1000 to 1018 (other codes give no
// items). A payload length that is not a multiple of 4 gives two extra
// items with zero reading and nominal. An entry with one step has that
// step's nominal at the bottom and no step width.
[[nodiscard]] TValidationResult EvaluateValidationEntry(quint16 code, const QByteArray& payload);

// What a reading view does with the entries as they come.
struct TServiceLogHandler {
    // A header was taken: time, code and the header's payload length.
    std::function<void(const QDateTime& time, quint16 code, int length)> OnEntryBegun;
    // A whole entry and its data text.
    std::function<void(const TServiceLogEntry& entry, const QString& text)> OnEntryComplete;
};

// The chunk parser of the reading: keeps the entry being collected across
// chunks. A record whose length byte is 0xFF is the first piece of an
// appended entry split by the writer (254 payload bytes); it is joined with
// the records that follow it with the same time and code. A record of
// length 0 completes at its header.
class TServiceLogParser {
public:
    static constexpr int kChunkBytes = 480;
    // Restarting at an entry that ends here or later keeps every header
    // inside one chunk.
    static constexpr int kRestartPosition = 472;

    TServiceLogParser(TServiceLogHandler handler, QChar separator);

    // Parses one 480-byte chunk buffer; returns -1 when the whole chunk was
    // used, else the position the next read must start from.
    [[nodiscard]] int ParseChunk(const quint8* chunk);
    // Hands over an entry still waiting for its continuation (the log
    // ended after a 0xFF record).
    void Finish();

private:
    void Complete();

    TServiceLogHandler FHandler;
    QChar FSeparator;
    bool FExpectingHeader = true;
    bool FContinued = false; // the entry so far ended on a 0xFF record
    qint32 FSeconds = 0;
    quint16 FCode = 0;
    int FRecordLength = 0;
    int FCollected = 0;
    QByteArray FPayload;
};

// Reads the whole log once (size from registers 101-102, then chunks).
// Returns the size read's result when it failed, 1 at once when a chunk
// got no reply, else the latest chunk's result.
[[nodiscard]] TResultCode ReadServiceLog(TLoggerCommunication& comms, const TServiceLogHandler& handler,
                                         QChar separator);

// The seconds a writer stores: the wall-clock fields of local counted as UTC.
[[nodiscard]] quint32 ServiceLogTime(const QDateTime& local);
