#pragma once

#include <QtGlobal>

// The modem daughter boards a device reports in its log flags (register
// 110): board A's module code in bits 0-3, enabled by bit 10; board B's in
// bits 4-7, enabled by bit 11. Type numbers 1-4 stand for codes 15-12; any
// other code, or a board not enabled, is type 0 (no board).
struct TDaughterBoardTypes {
    int A = 0;
    int B = 0;
};

[[nodiscard]] int DaughterBoardType(int moduleCode);
[[nodiscard]] TDaughterBoardTypes DaughterBoardTypes(quint16 logFlags);
