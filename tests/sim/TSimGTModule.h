#pragma once

#include "TSimModels.h"

class TSimModem;

// Fills a module emulator as a Brellow GT (type 16: scripts "config" and
// "calib") or Brellow GT 4G (type 19: files "/config" and "/calib") holds
// it: the configuration text of SimGTConfigText and the serial number,
// each byte xor (0x5A + its index), as hexadecimal digits. Returns the
// configuration the program must read back.
TSimGTConfig LoadSimGTModule(TSimModem& modem, int loggerType, const QByteArray& serialNo, int seed);

// Fills a module emulator with the generations a Brellow GT (type 16:
// scripts, the running one enabled) or GT 4G (type 19: programs in "/mod/",
// the running one with run setting 2, the stored one 0) holds, and has it
// keep them: BrellowGT_<running>.pyc|bin of runningSize bytes of 'r' and,
// when stored is not 0, BrellowGT_<stored> of storedSize bytes of 's'.
// Returns the module file names (running, stored or empty).
struct TSimGTGenerations {
    QByteArray Running;
    QByteArray Stored;
};
TSimGTGenerations LoadSimGTGenerations(TSimModem& modem, int loggerType, int running, int stored,
                                       int runningSize = 900, int storedSize = 700);

// A module that holds no program yet (RefusesEmptyInventory): it keeps
// what is stored from now on.
void LoadSimGTNothing(TSimModem& modem, int loggerType);
