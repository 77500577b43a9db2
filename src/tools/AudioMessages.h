#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The message slots of the logger's four audio partitions and the script
// files that fill many of them in one run.

// The names the audio view lists for a partition's slots (40, 40, 40, 20);
// the message index of an entry is its position plus 1. Empty outside 0-3.
[[nodiscard]] QStringList MessageIndexNames(int partition);

// The highest message index a script may name in a partition: 48, 40, 40,
// 20; 0 outside 0-3.
[[nodiscard]] int AudioScriptSlots(int partition);

// Splits a line into fields the way the scripts were always written: fields
// end at commas; blanks and other characters up to code 32 around a field
// are skipped; an unquoted field also ends at such a character, so text
// after a blank is a field of its own; a field in double quotes may hold
// blanks and commas, and "" inside it stands for one quote.
[[nodiscard]] QStringList SplitCommaText(QStringView line);

// The lines of a script file, or nullopt when it cannot be read. A byte
// order mark selects UTF-8 or UTF-16, otherwise the bytes are Windows-1252;
// lines end at CR, LF or CR LF.
[[nodiscard]] std::optional<QStringList> ReadAudioScriptLines(const QString& path);

// One message of a script: its entry number (the line number from 1), the
// partition, the message index and the WAV file's name without folder or
// extension.
struct TAudioScriptEntry {
    int Entry = 0;
    int Partition = 0;
    int Index = 0;
    QString Name;
};

// A line read as an entry, unchecked against the slot counts; Error says why
// a line is not one (too few fields, a number that is not a whole number, a
// name that would leave the Sounds folder).
struct TAudioScriptLine {
    std::optional<TAudioScriptEntry> Entry;
    QString Error;
};
[[nodiscard]] TAudioScriptLine ParseAudioScriptLine(const QString& line, int entryNumber);

// True for a name that stays inside the Sounds folder as a file: not empty,
// no path separators or drive colons, no "..", no control characters.
[[nodiscard]] bool IsSafeSoundName(const QString& name);
