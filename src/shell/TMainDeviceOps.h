#pragma once

#include "TConfigStoreDevice.h"
#include "TLoggerCommunication.h"
#include "TShellDeviceOps.h"

#include <functional>

// The main window's device-operations object as the shell's rules and the
// configuration store see it: flags, the K8 console's mode write, the
// disconnection and the identity and configuration reads. Busy is the
// device's gate held by a command the window shows.
class TMainDeviceOps final : public TShellDeviceOps, public TConfigStoreDevice {
public:
    explicit TMainDeviceOps(TLoggerCommunication& comms)
        : FComms(comms), FHold(TLoggerCommunication::CommandSwitch([&comms] { return &comms; }))
    {
    }

    [[nodiscard]] bool Connected() const override;
    [[nodiscard]] bool Busy() const override;
    void SetBusy(bool busy) override;
    int SetCommandMode(quint16 value, bool entering) override;
    bool Disconnect() override;

    int ReadSerialNumber() override;
    int ReadDeviceInfo() override;
    int GetConfig() override;
    int ReadConfigIdentifier(quint32& identifier) override;

private:
    TLoggerCommunication& FComms;
    // The window's own mark: the device's gate, held from SetBusy(true) to
    // SetBusy(false).
    std::function<void(bool held)> FHold;
};
