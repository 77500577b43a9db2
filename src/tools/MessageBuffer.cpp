/*
 * Turns a raw message block into entries and gives the text the views show for them.
 * DecodeMessageBlock runs a small state machine over the bytes and passes each finished entry to a
 * callback, with its time already converted to local time. The text helpers take a decoded entry
 * or a level number and keep no state, so they can be called in any order once an entry exists.
 * MessageLine gets the fixed part of its text from the message table by way of MessageText.
 */
#include "MessageBuffer.h"

#include "ConfigHelpers.h"
#include "RegionalText.h"
#include "Windows1252.h"

namespace {

// What the walk expects at the current byte. After Seek, the states stand in the order in which an
// entry's fields follow each other, and Text leads back to Seek.
enum class TWalk { Seek, Time, LevelType, Number, Text };

constexpr char kStart = 0x02;
constexpr char kEnd = 0x03;

// Reads four bytes without a bounds check, so the caller must make sure that at + 3 lies inside
// the view. Each byte goes through quint8 first because char may be signed, and a byte such as
// 0xFF would otherwise spread its sign over the higher bits. Widening to quint32 before the shift
// keeps the top byte out of the sign bit of an int. The bytes 00 00 01 02 give 258.
quint32 BigEndian32(QByteArrayView b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

} // namespace

// Each case either returns or moves pos forward by at least one byte, so the loop ends for any
// input. For example, 02 65 00 00 00 71 00 01 4F 4B 03 gives time 0x65000000, level 7, type 1,
// number 1 and the text "OK". The fields before the text are taken by length, so a byte 0x02 or
// 0x03 inside them is plain data and not a mark.
void DecodeMessageBlock(QByteArrayView block, int timeOption, const QTimeZone& zone,
                        const std::function<void(const TMessageEntry&)>& onEntry)
{
    // Bytes beyond the block size are ignored. The template argument is spelled out because the
    // two operands have different integer types, which std::min cannot deduce from.
    const qsizetype size = std::min<qsizetype>(block.size(), kMessageBlockSize);
    TWalk state = TWalk::Seek;
    TMessageEntry entry;
    qsizetype textStart = 0;
    qsizetype pos = 0;
    while (pos < size) {
        switch (state) {
        case TWalk::Seek:
            if (block[pos] == kStart)
                state = TWalk::Time;
            ++pos;
            break;
        case TWalk::Time: {
            // BigEndian32 needs four whole bytes; in a full block, 476 is the last position that
            // passes. Too few bytes for a time means no further entry can be complete, so the walk
            // ends here.
            if (pos + 4 > size)
                return;
            const quint32 raw = BigEndian32(block, pos);
            // The walk stays in Time and tries again one byte later instead of going back to Seek.
            // In a zero-filled tail this repeats until fewer than four bytes are left, and then
            // the check above ends the walk.
            if (raw == 0) {
                ++pos;
                break;
            }
            // The time is signed, so raw values from 0x80000000 on fall before 1970: 0xFFFFFFFF
            // becomes -1, one second before the epoch.
            const auto seconds = static_cast<qint32>(raw);
            const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
            entry = TMessageEntry{};
            entry.Time = UtcToLocal(utc, timeOption, zone);
            state = TWalk::LevelType;
            pos += 4;
            break;
        }
        case TWalk::LevelType:
            // One byte carries both values: 0x71 gives level 7 and type 1. The level is kept as
            // the code; LevelText expects one more, so this entry is shown as level 8,
            // "Information".
            entry.Level = quint8(block[pos]) >> 4;
            entry.Type = quint8(block[pos]) & 0x0F;
            state = TWalk::Number;
            ++pos;
            break;
        case TWalk::Number:
            if (pos + 2 > size)
                return;
            // High byte first: 01 C8 gives 456. The number is not checked against the table here;
            // MessageText deals with numbers that have no text.
            entry.Number = (quint8(block[pos]) << 8) | quint8(block[pos + 1]);
            state = TWalk::Text;
            pos += 2;
            // Remembers where the text begins, since its length is known only once the end mark
            // turns up. If the block ends first, the loop stops without calling onEntry.
            textStart = pos;
            break;
        case TWalk::Text:
            if (block[pos] != kEnd) {
                ++pos;
                break;
            }
            {
                // The end mark itself is left out. When it follows the number directly, the length
                // is 0 and the entry has an empty text.
                QByteArrayView text = block.sliced(textStart, pos - textStart);
                // Bytes between the first zero and the end mark are dropped, so "AB", a zero byte
                // and "CD" give "AB". The walk still goes on from the end mark, not from the zero.
                if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
                    text = text.first(nul);
                entry.Text = FromWindows1252(text);
            }
            // The callback runs at once and gets a reference to the local entry, which the next
            // one overwrites. A receiver that keeps entries must copy them. onEntry must hold a
            // callable, as calling an empty std::function throws.
            onEntry(entry);
            state = TWalk::Seek;
            ++pos;
            break;
        }
    }
}

// Takes the shown number, not TMessageEntry::Level: level code 4 has to be passed as 5 to give
// "Trace". A number without a name, such as 6, comes back as its digits.
QString LevelText(int levelNumber)
{
    switch (levelNumber) {
    case 5: return QStringLiteral("Trace");
    case 7: return QStringLiteral("Warning/Error");
    case 8: return QStringLiteral("Information");
    default: return QString::number(levelNumber);
    }
}

// Only the clock time is shown, so entries from different days at the same time of day give the
// same text. DecodeMessageBlock has already applied the time option and zone, and a second
// conversion here would shift the time twice.
QString MessageTimeText(const TMessageEntry& entry, const QLocale& locale)
{
    return locale.toString(entry.Time.time(), LongTimeFormatWithoutZone(locale));
}

QString MessageLine(const TMessageEntry& entry)
{
    // The blank is added even when the table text ends in one or the entry's text is empty. Number
    // 1 with "OK" gives "Receive ", a blank and "OK", so two blanks in a row. A number outside the
    // table still shows the entry's own text, after "UNKNOWN".
    return MessageText(entry.Number) + QLatin1Char(' ') + entry.Text;
}
