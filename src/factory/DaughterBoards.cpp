/*
 * Decodes both boards from one flags word: 0x040E enables only A, whose code 14 gives type 2.
 */
#include "DaughterBoards.h"

int DaughterBoardType(int moduleCode)
{
    return moduleCode >= 12 && moduleCode <= 15 ? 16 - moduleCode : 0;
}

TDaughterBoardTypes DaughterBoardTypes(quint16 logFlags)
{
    TDaughterBoardTypes t;
    if (logFlags & 0x0400)
        t.A = DaughterBoardType(logFlags & 0x0F);
    if (logFlags & 0x0800)
        t.B = DaughterBoardType((logFlags >> 4) & 0x0F);
    return t;
}
