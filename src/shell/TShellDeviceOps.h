#pragma once

#include <QString>
#include <QtGlobal>

// The part of the device-operations object that the shell itself drives:
// the connected and busy flags, the command-mode write of the K8 console and
// the disconnection. The device subsystem's object is adapted to it when the
// connection code hands it to the main window; until then the window has none
// and behaves as never connected.
class TShellDeviceOps {
public:
    virtual ~TShellDeviceOps() = default;
    [[nodiscard]] virtual bool Connected() const = 0;
    [[nodiscard]] virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // Result codes 0 done, 1 no reply, 2 cancelled.
    virtual int SetCommandMode(quint16 value, bool entering) = 0;
    virtual bool Disconnect() = 0;
};

// What the shell shows of the open profile.
struct TProfileSummary {
    QString Name;
    QString SerialNo;
    int LoggerType = 0;
    int ConnectionType = 0;
    QString IPAddress;
};
