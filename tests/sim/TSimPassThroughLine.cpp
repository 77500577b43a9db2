/*
 * Hands each chunk of bytes from one serial line to the peer that FTarget names, and moves FTarget
 * on what that peer did with it. A chunk is never split: one that causes a switch goes whole to a
 * single peer, and the next one follows the new target.
 */
#include "TSimPassThroughLine.h"

#include "TSimDevice.h"
#include "TSimModem.h"
#include "TSimXModemReceiver.h"

TSimPassThroughLine::TSimPassThroughLine(TSimPeer& logger, TSimDevice& device, TSimModem& modem,
                                         TSimXModemReceiver& receiver)
    : FLogger(logger), FDevice(device), FModem(modem), FReceiver(receiver)
{
}

void TSimPassThroughLine::Received(TSimChannel& channel, const QByteArray& bytes)
{
    switch (FTarget) {
    case TTarget::Logger:
        FLogger.Received(channel, bytes);
        if (FDevice.Register(kPassThroughRegister) == kPassThroughWord) {
            // Cleared so that the logger's next chunk after a return from pass-through does not
            // switch the line straight back.
            FDevice.SetRegister(kPassThroughRegister, 0);
            FTarget = TTarget::Module;
            ++PassThroughs;
        }
        return;
    case TTarget::Module:
        // A frame's start marker is no AT text: the logger is back.
        if (!bytes.isEmpty() && quint8(bytes[0]) == 0xAA) {
            FTarget = TTarget::Logger;
            FLogger.Received(channel, bytes);
            return;
        }
        FModem.Received(channel, bytes);
        // DownloadModes only counts up, so comparing it with the last count seen starts one
        // transfer per new command.
        if (FModem.DownloadModes > FDownloadsSeen) {
            FDownloadsSeen = FModem.DownloadModes;
            FTarget = TTarget::Download;
            FReceiver.Begin(channel);
        }
        return;
    case TTarget::Download:
        FReceiver.Received(channel, bytes);
        if (FReceiver.Ended || FReceiver.SenderCancelled || FReceiver.ReceiverCancelled)
            FTarget = TTarget::Module;
        return;
    }
}

void TSimPassThroughLine::Closed(TSimChannel& channel)
{
    FLogger.Closed(channel);
    FModem.Closed(channel);
    FTarget = TTarget::Logger;
}
