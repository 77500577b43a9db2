/*
 * Turns the raw bytes and register words of a logger's replies into text, identity fields and live
 * values, keeping no state between calls. For a K8, PutK8Identity() copies the table's identity
 * into the calibration block, so it has to run before IdentityFromCalibrationBlock() for that
 * number to be the one read. DecodeLiveValues() takes its entry size from LiveValueLayout() and
 * decodes nothing for a model without a layout.
 */
#include "DeviceReplies.h"

#include "DecimalFloat.h"
#include "SingleFloat.h"
#include "DeviceMap.h"
#include "PmFrame.h"
#include "TSerialNumber.h"
#include "Windows1252.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <cstring>

namespace {

float GetFloat(const QByteArray& b, int offset)
{
    const quint32 bits = GetU32(b, offset);
    float value = 0;
    // Copies the bits, since reading them through a cast pointer would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Early Tamrix K9 X software kept the IMEI and IMSI the other way round.
constexpr int kK9XSwappedBelowVersion = 151;

} // namespace

// Text ends at the first zero byte, and a field wholly of 0xFF reads as empty: 41 42 00 FF gives
// "AB", FF FF FF FF gives nothing. A field running past the block's end is cut short by mid(), so
// a short block gives shorter or empty text.
QString FieldText(const QByteArray& block, int offset, int size)
{
    QByteArray field = block.mid(offset, size);
    if (!field.isEmpty() && field.count('\xFF') == field.size())
        return QString();
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field.truncate(nul);
    return FromWindows1252(field);
}

QString K8SerialNumber(const QByteArray& table, const QString& blockSerial)
{
    const QString told = TSerialNumber::ToldText(FieldText(table, 0, DeviceMap::kK8TableSerialSize));
    // The table's number wins only when it parses as a K8 serial number; otherwise the block's
    // stays in use.
    return TSerialNumber::Parse(told, 17, QString()).Ok() ? told : blockSerial;
}

void PutK8Identity(QByteArray& block, const QByteArray& table)
{
    const QString told = TSerialNumber::ToldText(FieldText(table, 0, DeviceMap::kK8TableSerialSize));
    // Every check comes before the first replacement, so the block gets all three fields or stays
    // as it was. The block needs 22 + 16 = 38 bytes, which also covers the revision and date
    // before the number.
    if (!TSerialNumber::Parse(told, 17, QString()).Ok() || table.size() < DeviceMap::kK8CalibrationTableSize
        || block.size() < DeviceMap::kCalSerialText + DeviceMap::kCalSerialSize)
        return;
    QByteArray serial = ToWindows1252(told).left(DeviceMap::kCalSerialSize);
    // Zero padding to the full 16 bytes keeps the later offsets in place and leaves no tail of the
    // old number: 8 characters are followed by 8 zeros.
    serial.append(QByteArray(DeviceMap::kCalSerialSize - serial.size(), '\0'));
    block.replace(DeviceMap::kCalSerialText, DeviceMap::kCalSerialSize, serial);
    block.replace(DeviceMap::kCalPCBRev, DeviceMap::kCalPCBRevSize,
                  table.mid(DeviceMap::kK8TablePCBRev, DeviceMap::kCalPCBRevSize));
    block.replace(DeviceMap::kCalManufactureDate, 2, table.mid(DeviceMap::kK8TableManufactureDate, 2));
}

TDeviceIdentity IdentityFromCalibrationBlock(const QByteArray& block, int loggerType)
{
    TDeviceIdentity id;
    id.SerialNo = TSerialNumber::ToldText(FieldText(block, DeviceMap::kCalSerialText, DeviceMap::kCalSerialSize));
    id.CommsAddr = static_cast<qint16>(GetU16(block, DeviceMap::kCalCommsAddress));
    id.IMEI = FieldText(block, DeviceMap::kCalImei, DeviceMap::kCalTextSize);
    id.IMSI = FieldText(block, DeviceMap::kCalImsi, DeviceMap::kCalTextSize);
    // Version 150 is swapped, 151 is not.
    if (loggerType == 10 && GetU16(block, DeviceMap::kCalSoftwareVersion) < kK9XSwappedBelowVersion)
        std::swap(id.IMEI, id.IMSI);
    return id;
}

std::optional<TLiveValueLayout> LiveValueLayout(int loggerType)
{
    switch (loggerType) {
    case 10: return TLiveValueLayout{200, 20};
    case 12:
    case 14: return TLiveValueLayout{45, 10};
    case 13: return TLiveValueLayout{100, 10};
    case 15: return TLiveValueLayout{50, 10};
    case 17:
    case 18: return TLiveValueLayout{225, 9};
    default: return std::nullopt;
    }
}

namespace {

// A live value as the window keeps it, a single: a decimal number past the
// largest single (the six bytes reach 1e127) is an infinity of its sign,
// as a single-precision logger sends one, never converted (undefined).
float LiveSingle(double value)
{
    if (const std::optional<float> single = SingleFromDouble(value))
        return *single;
    return std::isnan(value) ? std::numeric_limits<float>::quiet_NaN()
                             : std::copysign(std::numeric_limits<float>::infinity(), float(value > 0 ? 1 : -1));
}

} // namespace

int DecodeLiveValues(int type, const std::vector<quint16>& words, int channelCount, std::span<TLiveValue> values)
{
    const std::optional<TLiveValueLayout> layout = LiveValueLayout(type);
    if (!layout)
        return 0;
    // The block as the device lays it out, zero beyond what it sent.
    QByteArray buffer = WordsToBytes(words).left(DeviceMap::kLiveValuesBufferSize);
    // The cut to 512 bytes above keeps this count from going negative. A reply of 20 words fills
    // 40 bytes and gets 472 zeros, so entries the device did not send decode from zeros and no
    // read leaves the buffer.
    buffer.append(QByteArray(DeviceMap::kLiveValuesBufferSize - buffer.size(), '\0'));

    const int entrySize = layout->EntrySize;
    const int limit = std::min<int>(int(values.size()), DeviceMap::kLiveValuesBufferSize / entrySize);
    // Types 12 and 14 carry three entries beyond the channels. With 4 channels and room for 10
    // values, type 12 decodes 7; a negative count gives 0. Values past the returned count are left
    // untouched.
    const int entries = std::clamp(channelCount + ((type == 12 || type == 14) ? 3 : 0), 0, limit);
    for (int i = 0; i < entries; ++i) {
        const int at = i * entrySize;
        TLiveValue& v = values[size_t(i)];
        if (type == 10) {
            // Two six-byte decimal numbers, then a flag word; the rest of the 20 bytes is not
            // read. Entry 2 starts at byte 40, with its second number at 46 and its flag at 52.
            TDecimalFloatBytes a{};
            TDecimalFloatBytes b{};
            std::memcpy(a.data(), buffer.constData() + at, a.size());
            std::memcpy(b.data(), buffer.constData() + at + 6, b.size());
            v.Value1 = LiveSingle(DecodeDecimalFloat(a));
            v.Value2 = LiveSingle(DecodeDecimalFloat(b));
            v.Flag = GetU16(buffer, at + 12) != 0 ? 1 : 0;
        } else if (type == 17 || type == 18) {
            // The flag is a single byte here, so entries are 9 bytes long and entry 1 starts at
            // byte 9, in the middle of a register. That is why decoding works on bytes, not words.
            v.Value1 = GetFloat(buffer, at);
            v.Value2 = GetFloat(buffer, at + 4);
            v.Flag = buffer[at + 8] != 0 ? 1 : 0;
        } else {
            v.Value1 = GetFloat(buffer, at);
            v.Value2 = GetFloat(buffer, at + 4);
            v.Flag = GetU16(buffer, at + 8) != 0 ? 1 : 0;
        }
    }
    return entries;
}

void PlaceSdi12Records(const std::vector<quint16>& words, QByteArray& buffer)
{
    const QByteArray bytes = WordsToBytes(words);
    // The buffer only ever grows, and bytes past the reply keep their content: 10 words change the
    // first 20 bytes of a 1,000-byte buffer.
    if (buffer.size() < bytes.size())
        buffer.resize(bytes.size());
    buffer.replace(0, bytes.size(), bytes);
}

// A type not listed has no span, so the result must be tested before use.
std::optional<TMemorySpan> VersionBlockSpan(int loggerType)
{
    switch (loggerType) {
    case 12:
    case 15: return TMemorySpan{0x0FD0, 48};
    case 13: return TMemorySpan{0x7FA0, 64};
    case 14: return TMemorySpan{0x1FA0, 64};
    case 17:
    case 18: return TMemorySpan{0x5000, 28};
    default: return std::nullopt;
    }
}
