#pragma once

#include "ProfileTypes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// Readers of what the device operations get back from a logger: the texts
// and numbers of its calibration block, its live values, its SDI-12 device
// records and where its program-version block lies. The bytes come from the
// device, so each reader takes any of them.

// The zero-terminated Windows-1252 text of a fixed field of block (up to
// size bytes from offset; what lies outside block is not there). A field
// whose bytes are all 0xFF was never written (erased device memory) and
// holds no text.
[[nodiscard]] QString FieldText(const QByteArray& block, int offset, int size);

// The serial number a K8-family logger goes by, from its 100-byte calibration
// table (or the table's first 8 bytes) and its identity block's number. The
// factory numbers a K8 through the table alone (a calibration send writes
// the table; the identity block keeps the number the board was built with),
// so the table's number is the one its records, its profile and its service
// log are filed under, and the one every factory action stores under: a
// block holding a longer number that begins with the table's 8 characters
// goes by those 8 as well (the table cannot hold more). The identity block's
// number stands only when the table holds no number a device can go by (a
// board never numbered, or bytes that are no text).
[[nodiscard]] QString K8SerialNumber(const QByteArray& table, const QString& blockSerial);
// A K8's identity as the factory gave it, in its 256-byte calibration block:
// once the table holds a number (the bench or a calibration send numbered
// the board), the block takes the table's number, PCB revision and
// manufacture date, which the factory writes together; the identity block's
// own stand for a board never numbered. The block is left whole otherwise.
void PutK8Identity(QByteArray& block, const QByteArray& table);

// Who the device says it is, from its 256-byte calibration block.
struct TDeviceIdentity {
    QString SerialNo;
    QString IMEI;
    QString IMSI;
    qint16 CommsAddr = 0;
};
[[nodiscard]] TDeviceIdentity IdentityFromCalibrationBlock(const QByteArray& block, int loggerType);

// The live-value block of a model: how many registers from 200 hold it and
// the bytes of one channel's entry; nothing for the models that keep none.
struct TLiveValueLayout {
    int Registers = 0;
    int EntrySize = 0;
};
[[nodiscard]] std::optional<TLiveValueLayout> LiveValueLayout(int loggerType);

// Fills values (from the first) with the two values and the 0/1 flag of each
// channel that words (the registers of the model's layout) hold: channelCount
// channels, three more for types 12 and 14, never more than values or the
// 512-byte block hold. Returns the number of entries filled; the others are
// left as they were.
int DecodeLiveValues(int loggerType, const std::vector<quint16>& words, int channelCount,
                     std::span<TLiveValue> values);

// Places the bytes of the SDI-12 device records' registers at the start of
// buffer, growing it to hold them; bytes after them keep their value.
void PlaceSdi12Records(const std::vector<quint16>& words, QByteArray& buffer);

// Where a model keeps its program-version block in device memory; nothing for
// the models that keep none. Length is at most kVersionBlockBufferSize.
struct TMemorySpan {
    int Address = 0;
    int Length = 0;
};
inline constexpr int kVersionBlockBufferSize = 64;
[[nodiscard]] std::optional<TMemorySpan> VersionBlockSpan(int loggerType);
