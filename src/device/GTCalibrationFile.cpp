/*
 * Turns a serial number into hexadecimal text and back with an XOR that depends on each byte's
 * index; the strict reader checks the whole text itself, then leaves the decoding to the lenient
 * one.
 */
#include "GTCalibrationFile.h"

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

QByteArray ScrambleGTCalibration(QByteArrayView serialNo)
{
    QByteArray bytes;
    // The key byte wraps modulo 256. For "K8", 4B ^ 5A = 11 and 38 ^ 5B = 63, so the text is
    // "1163".
    for (qsizetype i = 0; i < serialNo.size(); ++i)
        bytes += char(quint8(serialNo[i]) ^ quint8(0x5A + i));
    return bytes.toHex().toUpper();
}

QByteArray UnscrambleGTCalibration(QByteArrayView text)
{
    QByteArray digits;
    for (const char c : text) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        digits += c;
    }
    QByteArray out;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = HexDigit(digits[i]);
        const int lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        // out.size() equals the pair's index, because the loop ends at the first pair it does not
        // keep.
        const quint8 b = quint8((hi << 4 | lo) ^ quint8(0x5A + out.size()));
        if (b == 0)
            break;
        out += char(b);
    }
    return out;
}

std::optional<QByteArray> SerialOfGTCalibration(QByteArrayView text)
{
    qsizetype digits = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        if (HexDigit(c) < 0)
            return std::nullopt;
        ++digits;
    }
    const QByteArray serial = UnscrambleGTCalibration(text);
    // Unscrambling drops a lone last digit silently, so an odd count has to be caught here.
    if (digits % 2 != 0 || serial.isEmpty())
        return std::nullopt;
    return serial;
}
