#pragma once

#include "TSimChannel.h"

#include <QByteArray>

// The serial line of a Brellow GT: its cellular module answers AT commands
// and the logger script on it answers packet frames, on the same line.
// Frames (which start with the 0xAA marker no AT text holds) go to the
// logger, everything else to the module.
class TSimGTLine final : public TSimPeer {
public:
    TSimGTLine(TSimPeer& logger, TSimPeer& modem);

    void Received(TSimChannel& channel, const QByteArray& bytes) override;
    void Closed(TSimChannel& channel) override;

private:
    // Where the first whole frame that checks out starts at or after from;
    // -1 when none has come whole.
    [[nodiscard]] qsizetype GoodFrameFrom(qsizetype from) const;

    TSimPeer& FLogger;
    TSimPeer& FModem;
    QByteArray FPending;
};
