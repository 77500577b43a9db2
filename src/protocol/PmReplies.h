#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <optional>
#include <vector>

// One logged sample as the device keeps it (docs/protocol.md section 6).
struct TLoggedRecord {
    qint16 DataId = 0;
    quint32 Seconds = 0; // since 2000-01-01 00:00, device time
    float Value = 0;
    // The time with its fields as the device keeps them (a Qt::UTC date-time, no zone applied).
    [[nodiscard]] QDateTime Time() const;
    friend bool operator==(const TLoggedRecord&, const TLoggedRecord&) = default;
};

// One camera image held by the device.
struct TImageEntry {
    quint32 Seconds = 0; // as TLoggedRecord
    quint32 Size = 0;    // bytes of JPEG
    friend bool operator==(const TImageEntry&, const TImageEntry&) = default;
};

// Seconds since the record epoch for a time's own date and time fields.
[[nodiscard]] quint32 RecordSeconds(const QDateTime& time);

// Readers of the reply bodies the device sends. The bytes come off the wire,
// so each takes any body and gives nothing unless the body has exactly the
// form that the request asked for.

// count (1..240) register words, little-endian.
[[nodiscard]] std::optional<std::vector<quint16>> ParseRegisterReply(const QByteArray& body, int count);

// length bytes of device memory or of a register database: the body itself.
[[nodiscard]] bool IsMemoryReply(const QByteArray& body, int length);

// The reply to a record read of from..to (exclusive) that asked for at most
// maxRecords: the records and the pointer after the last of them, which
// must be from + their count (a reply that skips or overlaps would leave a
// gap or move the caller's pointer past its range).
struct TRecordReply {
    std::vector<TLoggedRecord> Records;
    quint32 Next = 0;
};
[[nodiscard]] std::optional<TRecordReply> ParseRecordReply(const QByteArray& body, quint32 from, quint32 to,
                                                           int maxRecords);

// A page of the camera image list: the device's total and the entries.
struct TImageListReply {
    int Total = 0;
    std::vector<TImageEntry> Entries;
};
[[nodiscard]] std::optional<TImageListReply> ParseImageListReply(const QByteArray& body);

// The bytes that block (from 0) of an image of size bytes carries.
[[nodiscard]] qint64 ImageBlockLength(quint32 size, qint64 block);

// The seven clock registers (year, month, day, hour, minute, second,
// hundredths) as a Qt::UTC date-time with those fields; invalid when the
// device clock holds no valid date or no valid time of day (hundredths
// above 99 read as 0).
[[nodiscard]] QDateTime ClockFromRegisters(const quint16 (&words)[7]);
