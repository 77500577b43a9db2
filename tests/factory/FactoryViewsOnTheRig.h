#pragma once

// The factory views set up as the window sets them up, on a rig's link:
// each gets the rig's link, profile and prompter (and what else it reads of
// the window: the clock, the UTC zone, the manufacturing database the
// settings name), then is initialised.
#include <QString>
#include <QTimeZone>

#include "DeviceRig.h"
#include "ManufacturingDbSettings.h"
#include "TfrCalibration.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"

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

inline void InitialiseOnTheRig(TfrCalibration& frame, TDeviceRig& rig)
{
    frame.LoggerProfile = &rig.Profile;
    frame.LoggerComms = &rig.Comms;
    frame.WindowPrompter = &rig.Prompter;
    frame.WindowClock = &rig.Clock;
    frame.Initialise();
}

inline void InitialiseOnTheRig(TfrmCustomerData& frame, TDeviceRig& rig)
{
    frame.WindowPrompter = &rig.Prompter;
    frame.WindowZone = QTimeZone::utc();
    frame.LoggerProfile = &rig.Profile;
    frame.LoggerComms = &rig.Comms;
    frame.Database.UseSettings(LoadManufacturingDbSettings(QString()));
    frame.Initialise();
}
