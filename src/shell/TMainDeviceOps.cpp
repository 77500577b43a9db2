/*
 * Passes device requests on to one TLoggerCommunication, held by reference and so required to
 * outlive this object, and turns its results into plain ints.
 */
#include "TMainDeviceOps.h"

#include "TLoggerCommunication.h"

bool TMainDeviceOps::Connected() const
{
    return FComms.Connected();
}

bool TMainDeviceOps::Busy() const
{
    return FComms.CommandShown();
}

void TMainDeviceOps::SetBusy(bool busy)
{
    FHold(busy);
}

int TMainDeviceOps::SetCommandMode(quint16 value, bool entering)
{
    // On a nonzero result SendConsoleMode in TProfileSession disconnects, so success must stay 0.
    return ToInt(FComms.SetCommandMode(value, entering));
}

bool TMainDeviceOps::Disconnect()
{
    return FComms.Disconnect();
}

int TMainDeviceOps::ReadSerialNumber()
{
    return ToInt(FComms.ReadSerialNumber());
}

int TMainDeviceOps::ReadDeviceInfo()
{
    return ToInt(FComms.ReadDeviceInfo());
}

int TMainDeviceOps::GetConfig()
{
    return ToInt(FComms.GetConfig());
}

int TMainDeviceOps::ReadConfigIdentifier(quint32& identifier)
{
    return ToInt(FComms.ReadConfigIdentifier(identifier));
}
