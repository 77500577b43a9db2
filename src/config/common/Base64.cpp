/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time, by way of a
 * 24-bit value. kDecode is worked out at compile time from kAlphabet itself, so the two directions
 * agree.
 */
#include "Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<quint8, 256> MakeDecodeTable()
{
    std::array<quint8, 256> table{};
    // The table starts as zeros, so a character outside the alphabet decodes like "A"; stopping at
    // 64 leaves out the string's closing nul.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = quint8(i);
    return table;
}

constexpr std::array<quint8, 256> kDecode = MakeDecodeTable();

} // namespace

QByteArray Base64Encode(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    QByteArray text;
    text.reserve((n + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 v = (quint32(in[i]) << 16) | (quint32(in[i + 1]) << 8) | in[i + 2];
        text.append(kAlphabet[(v >> 18) & 63]);
        text.append(kAlphabet[(v >> 12) & 63]);
        text.append(kAlphabet[(v >> 6) & 63]);
        text.append(kAlphabet[v & 63]);
    }
    const qsizetype rest = n - i;
    // One byte fills the first character and 2 bits of the second, whose other 4 bits are zero:
    // "M" gives "TQ==".
    if (rest == 1) {
        const quint32 v = quint32(in[i]) << 16;
        text.append(kAlphabet[(v >> 18) & 63]);
        text.append(kAlphabet[(v >> 12) & 63]);
        text.append("==");
    } else if (rest == 2) {
        const quint32 v = (quint32(in[i]) << 16) | (quint32(in[i + 1]) << 8);
        text.append(kAlphabet[(v >> 18) & 63]);
        text.append(kAlphabet[(v >> 12) & 63]);
        text.append(kAlphabet[(v >> 6) & 63]);
        text.append('=');
    }
    return text;
}

QByteArray Base64Decode(const QByteArray& text)
{
    const qsizetype groups = text.size() / 4;
    QByteArray bytes;
    bytes.reserve(groups * 3);
    for (qsizetype g = 0; g < groups; ++g) {
        const char* group = text.constData() + 4 * g;
        int count = 0;
        while (count < 4 && group[count] != '=')
            ++count;
        // Absent characters shift in as zeros, which keeps the real bits at the top of the 24:
        // "TQ==" has count 2 and gives the one byte 77. A count of 0 or 1 gives no byte.
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 6) | (k < count ? kDecode[static_cast<unsigned char>(group[k])] : 0u);
        // Two characters carry one byte, three carry two, four carry three.
        for (int b = 0; b < count - 1; ++b)
            bytes.append(char((v >> (16 - 8 * b)) & 0xFF));
    }
    return bytes;
}
