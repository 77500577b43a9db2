#include "Crc16.h"

#include <array>

namespace {
// kTables[0] is the classic byte table; kTables[k][b] is the CRC register
// contribution of byte b followed by k zero bytes, so eight bytes fold into
// the register with eight independent look-ups instead of a chain of eight.
using TTables = std::array<std::array<quint16, 256>, 8>;

constexpr TTables MakeTables()
{
    TTables t{};
    for (int i = 0; i < 256; ++i) {
        quint16 c = static_cast<quint16>(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? static_cast<quint16>((c << 1) ^ 0x1021) : static_cast<quint16>(c << 1);
        t[0][static_cast<size_t>(i)] = c;
    }
    for (size_t k = 1; k < t.size(); ++k) {
        for (size_t i = 0; i < 256; ++i) {
            const quint16 prev = t[k - 1][i];
            t[k][i] = static_cast<quint16>((prev << 8) ^ t[0][prev >> 8]);
        }
    }
    return t;
}
constexpr TTables kTables = MakeTables();
} // namespace

quint16 Crc16(QByteArrayView data)
{
    quint32 crc = 0xFFFF;
    const auto* p = reinterpret_cast<const quint8*>(data.data());
    qsizetype n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        crc = kTables[7][((crc >> 8) ^ p[0]) & 0xFF] ^ kTables[6][(crc ^ p[1]) & 0xFF] ^ kTables[5][p[2]]
            ^ kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        crc = ((crc << 8) ^ kTables[0][((crc >> 8) ^ *p) & 0xFF]) & 0xFFFF;
    return static_cast<quint16>(crc);
}
