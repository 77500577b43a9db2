#pragma once

#include <QtGlobal>

// What the configuration file store needs of the device-operations object
// when it ties the stored copy to the device. The device room adapts its
// object to this; tests give a scripted one. Results are the device
// operations' codes: 0 done, 1 no reply, 2 cancelled, 3 bad argument.
class TConfigStoreDevice {
public:
    virtual ~TConfigStoreDevice() = default;
    [[nodiscard]] virtual bool Connected() const = 0;
    // Fill the open profile's serial number, device information and
    // configuration image.
    virtual int ReadSerialNumber() = 0;
    virtual int ReadDeviceInfo() = 0;
    virtual int GetConfig() = 0;
    // The identifier of the device's current configuration (0 for models
    // that report none).
    virtual int ReadConfigIdentifier(quint32& identifier) = 0;
};
