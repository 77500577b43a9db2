#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>

// The K8 family's message buffer: one 480-byte read of register database 208
// holds entries 0x02, time (signed 32-bit big-endian seconds since 1970 UTC),
// level<<4 | type, number (16-bit big-endian), text, 0x03.

inline constexpr int kMessageBlockSize = 480;
inline constexpr int kMessageCount = 457;

// Message types (low nibble); 5-15 have no tab of their own.
enum class TMessageType : int { General = 0, Sdi12 = 1, DBA = 2, DBB = 3, SSI = 4 };

struct TMessageEntry {
    QDateTime Time; // local wall-clock time as the time option shows it
    int Level = 0;  // level code 0-15 (the level number shown is one more)
    int Type = 0;   // message type 0-15
    int Number = 0; // index into the message table
    QString Text;   // the entry's own text, up to its first zero byte
};

// Walks a block and hands every complete entry to onEntry in block order. A
// start mark followed by zero bytes slides to the first four bytes that are
// not all zero for its time; an entry that runs past the block is dropped;
// a 0x02 inside a text is text. Blocks shorter than 480 bytes are walked
// as far as they go.
void DecodeMessageBlock(QByteArrayView block, int timeOption, const QTimeZone& zone,
                        const std::function<void(const TMessageEntry&)>& onEntry);

// The table text of a message number; "UNKNOWN" outside 0..456.
[[nodiscard]] QString MessageText(int number);
// The text of a level number (level code plus one): 5 "Trace",
// 7 "Warning/Error", 8 "Information", else the number.
[[nodiscard]] QString LevelText(int levelNumber);
// What the views show for an entry: table text, a blank, the entry's text.
[[nodiscard]] QString MessageLine(const TMessageEntry& entry);
// The time of an entry as the grids show it: the regional long time form
// without a zone name (separators, AM/PM).
[[nodiscard]] QString MessageTimeText(const TMessageEntry& entry, const QLocale& locale);
