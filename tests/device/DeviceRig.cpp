/*
 * Ties a communication object to a simulated logger over the chosen transport and takes the tie
 * apart again at destruction. The constructor sets the profile and callbacks, starts the
 * simulator, then copies the link it reports into the connection settings, which Connect and
 * ConnectAs use afterwards. Status texts steer a run: a matching one raises the abort flag, closes
 * the link or makes the simulated logger dial in.
 */
#include "DeviceRig.h"

#include "SerialPortList.h"
#include "TPmTcpServerInterfaceVantelo.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"

#include <QDir>
#include <QTimer>

namespace {
int NextComPort()
{
    // The first call gives 201, the next 202, so rigs in one process don't share a port override.
    static int port = 200;
    return ++port;
}
} // namespace

TDeviceRig::TDeviceRig(int loggerType, TSimTransport transport)
    : Sim(Clock, loggerType, kAddress)
    , FTransport(transport)
{
    Profile.SetBaseFolder(Base.path() + QLatin1Char('/'));
    Profile.Name = QStringLiteral("rig");
    QDir(Base.path()).mkpath(Profile.Name);
    Profile.CommsAddr = kAddress;
    Comms.BaseFolder = Profile.BaseFolder();
    Comms.AbortCheck = [this] { return AbortFlag; };
    Comms.OnNotify = [this](TLoggerCommunication&) { ++Notifies; };
    Comms.OnStatus = [this](TLoggerCommunication& sender, const QString& text, bool, bool, bool) {
        if (text.isEmpty())
            return;
        Texts << text;
        if (!AbortOnText.isEmpty() && text.contains(AbortOnText))
            AbortFlag = true;
        if (!CloseOnText.isEmpty() && text.contains(CloseOnText)) {
            // Cleared first, so one match closes once; the close runs from the event loop, not
            // inside this callback.
            CloseOnText.clear();
            QTimer::singleShot(0, [this] { Comms.CloseLink(); });
        }
        if (FTransport == TSimTransport::TcpServer && text.startsWith(QStringLiteral("Waiting for Logger"))
            && Sim.Dialer() && !Sim.Dialer()->IsConnected()) {
            auto* server = dynamic_cast<TPmTcpServerInterfaceVantelo*>(sender.Link());
            Sim.Dialer()->Dial(QStringLiteral("127.0.0.1"), server->ListeningPort());
        }
    };

    const TLinkDescription d = Sim.Start(transport);
    TConnectionSettings& c = Profile.Connection;
    c.Type = int(d.Type);
    c.IPAddress = d.Host;
    c.Port = d.Port;
    c.Retries = 1;
    c.RetryTime = 2;
    if (transport == TSimTransport::Serial) {
        c.COMPort = NextComPort();
        c.BaudRate = 115200;
        SetComPortOverride(c.COMPort, d.ComPath);
        if (IsGT(loggerType))
            Sim.Pty()->SetPeer(GTLine);
    }
}

TDeviceRig::~TDeviceRig()
{
    // Handlers go first, so nothing Disconnect reports reaches them during teardown.
    Comms.OnStatus = nullptr;
    Comms.OnNotify = nullptr;
    Comms.Disconnect();
    // The line outlives the GT router declared after it.
    if (Sim.Pty())
        Sim.Pty()->SetPeer(Sim.Logger);
}

bool TDeviceRig::Connect(bool checkType, QString* reason)
{
    Comms.InitialiseInterface(Profile);
    QString why;
    const bool connected = Comms.Connect(checkType, why);
    if (reason)
        *reason = why;
    return connected;
}

bool TDeviceRig::RestoreLine()
{
    TSimPty* pty = Sim.Pty();
    if (!pty || pty->IsOpen())
        return true;
    if (!pty->Reopen())
        return false;
    // The slave path may differ after reopening, so the same port number is mapped anew.
    SetComPortOverride(Profile.Connection.COMPort, pty->SlavePath());
    return true;
}

bool TDeviceRig::ConnectAs(int loggerType, QString* reason)
{
    if (!Connect(false, reason))
        return false;
    // Drops the texts of connecting; after a failed connect they stay readable.
    Texts.clear();
    Profile.SetLoggerType(loggerType);
    return true;
}

TModuleRig::TModuleRig(int type)
    : Rig(type, TSimTransport::Serial)
{
    Receiver.RepeatStartMs = 20;
    Rig.Sim.Pty()->SetPeer(Line);
}

TModuleRig::~TModuleRig()
{
    // Runs before the members are destroyed, so the pty never keeps a peer that is gone.
    Rig.Sim.Pty()->SetPeer(Rig.Sim.Logger);
}
