#pragma once
// A Brellow GT on its serial line, for the tests that drive it through the
// window: the simulated logger behind its cellular module (its configuration
// kept in the module, its clock the test's), the line's pty named as the COM
// port of the profile the test stores.
#include <QtEndian>

#include <memory>

#include "SerialPortList.h"
#include "TLoggerProfile.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimRig.h"

namespace gt_on_its_line {

// Starts the logger of the given type behind the module and returns the
// serial link a profile reaches it by.
template <typename TClock>
TConnectionSettings StartGTOnItsLine(TClock& clock, int type, TSimModem& modem, std::unique_ptr<TSimRig>& rig,
                                     std::unique_ptr<TSimGTLine>& line)
{
    const TSimGTConfig config = LoadSimGTModule(modem, type, "SIM0001", 1);
    const auto address = qFromLittleEndian<quint16>(config.Image.constData() + 242);
    modem.Answers.insert("at+cclk?", "+CCLK: \"" + clock.NowUtc().toString(QStringLiteral("yy/MM/dd,hh:mm:ss")).toLatin1()
                                         + "+00\"");
    rig = std::make_unique<TSimRig>(clock, type, address);
    LoadSimModel(rig->Device, 1, true);
    rig->Device.SetDeviceTime(clock.NowUtc());
    const TLinkDescription link = rig->Start(TSimTransport::Serial);
    line = std::make_unique<TSimGTLine>(rig->Logger, modem);
    rig->Pty()->SetPeer(*line);
    TConnectionSettings serial;
    serial.Type = 3;
    serial.COMPort = 240 + type;
    serial.BaudRate = 115200;
    serial.Retries = 1;
    serial.RetryTime = 1;
    SetComPortOverride(serial.COMPort, link.ComPath);
    return serial;
}

// Gives the pty back to the logger before the module's line goes.
inline void StopGTOnItsLine(std::unique_ptr<TSimRig>& rig, std::unique_ptr<TSimGTLine>& line)
{
    if (rig && rig->Pty())
        rig->Pty()->SetPeer(rig->Logger);
    line.reset();
    rig.reset();
}

} // namespace gt_on_its_line
