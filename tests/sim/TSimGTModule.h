#pragma once

#include "TSimModels.h"

class TSimModem;

// Fills a module emulator as a Brellow GT (type 16: scripts "config" and
// "calib") or Brellow GT 4G (type 19: files "/config" and "/calib") holds
// it: the configuration text of SimGTConfigText and the serial number,
// each byte xor (0x5A + its index), as hexadecimal digits. Returns the
// configuration the program must read back.
TSimGTConfig LoadSimGTModule(TSimModem& modem, int loggerType, const QByteArray& serialNo, int seed);
