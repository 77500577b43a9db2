/*
 * Encodes text as Windows-1252 one code point at a time: codes shared with Latin-1 pass through,
 * the rest are looked up in a table.
 */
#include "NarrowString.h"

#include <QList>

namespace {
// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char NarrowChar(uint c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The position in the table gives the byte: U+2122 stands at index 25, so it becomes 0x80 + 25
    // = 0x99.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray ToNarrowString(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so an emoji of one code point gives one "?" and
    // not two.
    for (const uint c : text.toUcs4())
        out.append(NarrowChar(c));
    return out;
}
