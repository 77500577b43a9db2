#pragma once

#include <QtGlobal>

class TLoggerCommunication;

// Whether this program can send a Brellow configuration to a logger yet.
[[nodiscard]] bool BrellowSendAvailable();

// Sends the profile's Brellow image to the connected logger with a section
// mask; the device's result code (0 done, non-zero also when sending is not
// available).
[[nodiscard]] int SendBrellowConfig(TLoggerCommunication& comms, quint32 mask);
