/*
 * Maps device-type letters to logger type codes and back by searching one shared table, so the two
 * directions agree as long as no letter or code is listed twice.
 */
#include "DeviceTypeLetters.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<char, int>, 13> kLetters{{
    {'E', 5},  {'C', 8},  {'N', 9},  {'X', 10}, {'B', 11}, {'F', 12}, {'K', 13},
    {'R', 14}, {'Q', 15}, {'T', 16}, {'J', 17}, {'P', 18}, {'U', 19},
}};
} // namespace

int LoggerTypeForLetter(char letter)
{
    for (const auto& [l, type] : kLetters)
        if (l == letter)
            return type;
    return 0;
}

char LetterForLoggerType(int loggerType)
{
    for (const auto& [l, type] : kLetters)
        if (type == loggerType)
            return l;
    return '\0';
}
