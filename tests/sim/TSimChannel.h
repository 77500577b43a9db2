#pragma once

#include <QByteArray>

// One connection of the simulator to the program (an accepted or dialled
// socket, a UDP peer, the pty master). Peers answer through it.
class TSimChannel {
public:
    virtual ~TSimChannel() = default;
    virtual void Send(const QByteArray& bytes) = 0;
    // Ends the connection as a pulled cable would (no-op where that has no meaning).
    virtual void Drop() = 0;
};

// What sits behind a channel: the logger engine or the cellular module.
class TSimPeer {
public:
    virtual ~TSimPeer() = default;
    virtual void Received(TSimChannel& channel, const QByteArray& bytes) = 0;
    // The channel goes away; forget any state kept for it.
    virtual void Closed(TSimChannel& /*channel*/) {}
};
