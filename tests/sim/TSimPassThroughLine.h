#pragma once

#include "TSimChannel.h"

class TSimDevice;
class TSimModem;
class TSimXModemReceiver;

// The serial line of a logger with a cellular module behind it. The logger
// answers packet frames until 0xAA55 is written to its register 2; from then
// on the line reaches the module (pass-through). The module's download
// command ("at+wdwl") hands the line to the XMODEM receiver, which asks for
// the file at once; once the transfer ends the module answers again. A
// packet frame arriving while the module holds the line means the logger
// was woken: it leaves pass-through and answers it.
class TSimPassThroughLine final : public TSimPeer {
public:
    TSimPassThroughLine(TSimPeer& logger, TSimDevice& device, TSimModem& modem, TSimXModemReceiver& receiver);

    static constexpr int kPassThroughRegister = 2;
    static constexpr int kPassThroughWord = 0xAA55;
    int PassThroughs = 0;

    void Received(TSimChannel& channel, const QByteArray& bytes) override;
    void Closed(TSimChannel& channel) override;

private:
    enum class TTarget { Logger, Module, Download };
    TSimPeer& FLogger;
    TSimDevice& FDevice;
    TSimModem& FModem;
    TSimXModemReceiver& FReceiver;
    TTarget FTarget = TTarget::Logger;
    int FDownloadsSeen = 0;
};
