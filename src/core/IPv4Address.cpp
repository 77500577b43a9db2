/*
 * Converts between dotted IPv4 text and a 32-bit number, reading one part per pass and shifting it
 * in from the right.
 */
#include "IPv4Address.h"

std::optional<quint32> ParseIPv4(QStringView text)
{
    quint32 address = 0;
    int parts = 0;
    qsizetype i = 0;
    for (;;) {
        uint part = 0;
        int digits = 0;
        // Up to four digits are read, so that "1234" is seen as too long while part stays below
        // 10000 and cannot overflow.
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9') && digits < 4) {
            part = part * 10 + uint(text[i].unicode() - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || part > 255)
            return std::nullopt;
        // Earlier parts move up one byte: 192 then 168 gives 192 * 256 + 168 = 49320.
        address = (address << 8) | part;
        if (++parts == 4)
            break;
        if (i >= text.size() || text[i] != QLatin1Char('.'))
            return std::nullopt;
        ++i;
    }
    // Refuses text left after the fourth part, as in "1.2.3.4.5".
    if (i != text.size())
        return std::nullopt;
    return address;
}

QString FormatIPv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}
