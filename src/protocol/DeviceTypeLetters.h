#pragma once

#include <QtGlobal>

// The device-type letter a logger keeps in memory, and the logger type code
// it stands for (docs/protocol.md section 8). 0 for a letter not listed.
[[nodiscard]] int LoggerTypeForLetter(char letter);
// The letter of a logger type code; '\0' when the code has none.
[[nodiscard]] char LetterForLoggerType(int loggerType);
