#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The integer-register editor's rules: up to 200 registers from a start
// location rounded down to a multiple of ten, shown in five modes, and one
// value written back.

inline constexpr int kIntegerBlockWords = 200;

enum class TRegisterDisplay : int { Decimal = 0, FloatEven = 1, FloatOdd = 2, Hex = 3, Ascii = 4 };

// Settings the editor keeps between visits, with their defaults.
inline constexpr int kDefaultStartLocation = 100;
inline constexpr int kDefaultFetchCount = 200;

// The start location from the edit's text: 0 for no number, rounded down to
// a multiple of ten.
[[nodiscard]] int StartLocationOf(const QString& text);
// The number of registers to read: 200 for no number, kept to 0..200.
[[nodiscard]] int FetchCountOf(const QString& text);

// The cell text of word i of the block in a display mode; empty where the
// mode does not show the location (the odd or even ones of the float modes).
// Words past count read as 0.
[[nodiscard]] QString FormatRegisterValue(const std::array<quint16, kIntegerBlockWords>& block, int count, int i,
                                          int startLocation, TRegisterDisplay mode, const QLocale& locale);
// The caption of the value field of a mode.
[[nodiscard]] QString ValueLabel(TRegisterDisplay mode);

// A value to write: the words from the location on, or the reason it cannot
// be written. The float modes give two words (low word first) and ask first.
struct TRegisterWrite {
    std::vector<quint16> Words;
    QString Error;          // "Unable to Write Value - ..." for a bad text
    QString Information;    // the mode writes nothing (ASCII)
    bool AskTwoLocations = false;
};
[[nodiscard]] TRegisterWrite ParseRegisterWrite(TRegisterDisplay mode, const QString& value, const QLocale& locale);
// The question asked before a float takes two locations.
[[nodiscard]] QString TwoLocationQuestion(int location);
