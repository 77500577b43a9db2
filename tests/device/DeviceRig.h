#pragma once

#include "Clock.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimGTLine.h"
#include "TSimModem.h"
#include "TSimPassThroughLine.h"
#include "TSimXModemReceiver.h"
#include "TSimRig.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One simulated logger of a model and the program's device object reaching
// it: over loopback TCP, or for the Brellow GT types over a pty to the
// module emulator with the logger script behind it. The profile lives in a
// temporary base folder; notifications and status texts are counted.
class TDeviceRig {
public:
    static constexpr quint16 kAddress = 7;

    TDeviceRig(int loggerType, TSimTransport transport);
    ~TDeviceRig();
    TDeviceRig(const TDeviceRig&) = delete;
    TDeviceRig& operator=(const TDeviceRig&) = delete;

    [[nodiscard]] static bool IsGT(int loggerType) { return loggerType == 16 || loggerType == 19; }
    // InitialiseInterface and Connect; the TCP server dials in when the
    // device object says it waits.
    // The reason of a failure goes to `reason` when given.
    bool Connect(bool checkType = true, QString* reason = nullptr);
    // A serial line a fault dropped (the module's line cut) comes back under
    // the profile's port; false when it cannot.
    bool RestoreLine();
    // Connect without the type check, forget the texts shown so far and give
    // the profile the model: the start of every test of one operation.
    bool ConnectAs(int loggerType, QString* reason = nullptr);

    TManualClock Clock;
    QTemporaryDir Base;
    TScriptedPrompter Prompter;
    TSimRig Sim;
    TSimModem Modem;
    TSimGTLine GTLine{Sim.Logger, Modem};
    TLoggerProfile Profile;
    TLoggerCommunication Comms{Clock, Prompter};
    int Notifies = 0;
    QStringList Texts;
    // Set to abort at the first status text that contains it.
    QString AbortOnText;
    // Set to close the link with its own closer (as Disconnect does), from
    // the event loop, at the first status text that contains it.
    QString CloseOnText;
    bool AbortFlag = false;

private:
    TSimTransport FTransport;
};

// A logger on the serial line with its cellular module behind the
// pass-through, and the module's XMODEM receiver.
struct TModuleRig {
    explicit TModuleRig(int type);
    ~TModuleRig();
    TModuleRig(const TModuleRig&) = delete;
    TModuleRig& operator=(const TModuleRig&) = delete;

    TDeviceRig Rig;
    TSimXModemReceiver Receiver;
    TSimPassThroughLine Line{Rig.Sim.Logger, Rig.Sim.Device, Rig.Modem, Receiver};
};
