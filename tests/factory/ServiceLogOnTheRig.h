#pragma once

// The service-log view set up as the window sets it up, on a rig's link.
#include <QString>
#include <QTimeZone>

#include "DeviceRig.h"
#include "ManufacturingDbSettings.h"
#include "TfrServiceLog.h"

// Gives the view the rig's link, profile, prompter and clock, the UTC zone
// and the manufacturing database the settings name, then initialises it.
inline void InitialiseOnTheRig(TfrServiceLog& frame, TDeviceRig& rig)
{
    frame.LoggerComms = &rig.Comms;
    frame.LoggerProfile = &rig.Profile;
    frame.WindowPrompter = &rig.Prompter;
    frame.WindowClock = &rig.Clock;
    frame.WindowZone = QTimeZone::utc();
    frame.Database.UseSettings(LoadManufacturingDbSettings(QString()));
    frame.Initialise();
}
