#include "Crc16.h"

#include <array>

namespace {
constexpr std::array<quint16, 256> MakeTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 c = static_cast<quint16>(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? static_cast<quint16>((c << 1) ^ 0x1021) : static_cast<quint16>(c << 1);
        table[static_cast<size_t>(i)] = c;
    }
    return table;
}
constexpr std::array<quint16, 256> kTable = MakeTable();
} // namespace

quint16 Crc16(QByteArrayView data)
{
    quint16 crc = 0xFFFF;
    for (const char ch : data)
        crc = static_cast<quint16>((crc << 8) ^ kTable[((crc >> 8) ^ static_cast<quint8>(ch)) & 0xFF]);
    return crc;
}
