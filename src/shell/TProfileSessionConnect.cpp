// The session's connection: the device object, the link and the steps that
// identify and read the logger.
#include "TProfileSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <utility>

#include "Clock.h"
#include "ConnectionEntry.h"
#include "FormatText.h"
#include "ForwardingPrompter.h"
#include "Globals.h"
#include "RecentProfileCheck.h"
#include "Registry.h"
#include "ShellStartup.h"
#include "RegionalText.h"
#include "StoreTime.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "NameKey.h"
#include "ProfileNames.h"
#include "TProfileCatalogue.h"
#include "TempProfileName.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainDeviceOps.h"
#include "TPmPelmoraProtocol.h"
#include "TShellDeviceOps.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

namespace {

// The reason in "Unable to establish connection" when the link opened but no
// logger answered on it: where it was looked for.
QString NoAnswerText(const TConnectionSettings& c)
{
    switch (c.Type) {
    case TConnectionType::TCPClient:
    case TConnectionType::UDP:
    case TConnectionType::WiFi:
        return QStringLiteral("No logger answered at %1 on port %2.").arg(c.IPAddress, QString::number(c.Port));
    case TConnectionType::RS232:
        return QStringLiteral("No logger answered on COM%1 at %2 bit/s.").arg(c.COMPort).arg(c.BaudRate);
    case TConnectionType::TCPServer:
        return QStringLiteral("No logger answered on port %1.").arg(c.Port);
    default:
        return QStringLiteral("No logger answered.");
    }
}

// Serial speeds tried by a scan, in order, with the reply time each needs;
// every row is tried with two retries.
struct TScanRow {
    int BaudRate;
    int RetryTime; // seconds
};

constexpr TScanRow kScanRows[] = {{115200, 1}, {38400, 2}, {9600, 3}, {19200, 2}, {4800, 3}, {2400, 3}, {1200, 4}};

constexpr int kScanRetries = 2;

} // namespace

TLoggerCommunication& TProfileSession::MakeComms(TClock& clock, TPrompter& prompter, const QTimeZone& zone,
                                                 const QString& commandLineParameter)
{
    Comms = std::make_shared<TLoggerCommunication>(clock, prompter);
    const TGlobalSettings& g = Globals();
    Comms->BaseFolder = g.BaseFolder;
    Comms->Zone = zone;
    Comms->CommandLineParameter = commandLineParameter;
    Comms->UnloadOptions.WriteCSV = g.WriteCSV;
    Comms->UnloadOptions.CSVFolder = ReadRegString(QStringLiteral("CSVFolder"), QString());
    // The CSV copy's dates in the user's regional form, as the unload's
    // message gives them.
    Comms->UnloadOptions.Locale = QLocale();
    Comms->UnloadOptions.LoggerSOD = g.LoggerSOD;
    Comms->AbortCheck = [] { return Globals().AbortOperation; };
    WireComms();
    if (CommsShow.Made)
        CommsShow.Made();
    return *Comms;
}

void TProfileSession::WireComms()
{
    if (!Comms)
        return;
    Comms->OnStatus = [this](TLoggerCommunication&, const QString& text, bool tx, bool rx, bool refresh) {
        if (CommsShow.Status)
            CommsShow.Status(text, tx, rx, refresh);
    };
    Comms->OnNotify = [this](TLoggerCommunication&) {
        LinkDropped();
        if (CommsShow.LinkLost)
            CommsShow.LinkLost();
    };
    Comms->OnModuleSilent = [this](TLoggerCommunication&) {
        if (CommsShow.ModuleSilent)
            CommsShow.ModuleSilent();
    };
    Comms->OnModuleRefused = [this](TLoggerCommunication&) {
        if (CommsShow.ModuleRefused)
            CommsShow.ModuleRefused();
    };
    Comms->OnGate = [this](TLoggerCommunication& comms, bool held) {
        if (CommsShow.Gate)
            CommsShow.Gate(comms, held);
    };
    // A link closed on purpose is let go of (whoever shows the session lets
    // go of it in its own closer).
    Comms->OnClosed = [this](TLoggerCommunication& comms) {
        if (CommsShow.Closed)
            CommsShow.Closed(comms);
        else
            (void)LinkClosedOnPurpose(comms);
    };
    Comms->OnCommandEnd = [this](TLoggerCommunication&, const TCommandEnd& end) { DeviceCommandEnded(end); };
}

bool TProfileSession::ReopenLink(QString& msg)
{
    return Comms && Comms->Connect(true, msg) && Comms->Connected() && msg != QLatin1String("TERMINAL");
}

bool TProfileSession::ReopenEnded(bool connected, bool aborted, const QString& msg)
{
    if (!connected) {
        if (Comms && Comms->Connected())
            Comms->Disconnect();
        if (!aborted)
            Tell(LinkFailureMessage(msg), TDialogType::Error);
        return false;
    }
    LinkLossTold = false;
    ClosedAndTold = false;
    LostPromptPending = false;
    return true;
}

TLoggerCommunication& TProfileSession::MakeComms()
{
    return MakeComms(DeviceClock(), Prompter(), Zone, CommandLineParameter);
}

TProfileSession::TConnectEnd TProfileSession::ConnectSteps(bool scan, const TLinkSteps& steps)
{
    QString msg;
    const bool linked = OpenLink(scan, msg, steps);
    const bool aborted = Globals().AbortOperation;
    if (!linked) {
        // A link that could not be opened (a wrong address or port) brings
        // the connection dialog back; a logger that refused was reached.
        LinkNotOpened = !aborted && LinkFailureOutcome(msg) == TCommandOutcome::Cut && msg != QLatin1String("TERMINAL");
        if (!aborted)
            Tell(LinkFailureMessage(msg), TDialogType::Error);
        return TConnectEnd::NotLinked;
    }
    LinkNotOpened = false;
    LinkLossTold = false;
    ClosedAndTold = false;
    if (Profile->Connection.Type == TConnectionType::TCPServer && msg == QLatin1String("TERMINAL"))
        return TConnectEnd::Terminal;

    LinkUp();
    if (StateChanged)
        StateChanged();
    const QString known = Profile->SerialNo;
    if (!ReadDeviceDetails() || !IdentifyLogger())
        return TConnectEnd::NotGoingOn;
    // Who the logger is was settled before the save waits for its locks:
    // another window or run may file another profile under the logger's
    // number meanwhile. Asked again once the save holds them; then nothing
    // of this connection goes into that profile's file or folder, now or at
    // a later save of this window, and the profile stays as it was stored.
    const QString savedUnder = Profile->ProfileKey();
    bool filedMeanwhile = false;
    const auto filedElsewhere = [this, savedUnder, &filedMeanwhile]() -> QString {
        const QString serial = Profile->SerialNo;
        if (serial.isEmpty() || savedUnder.isEmpty() || SameNameKey(serial, savedUnder)
            || !ProfileFolderExists(BaseFolder(), serial))
            return QString();
        QString other = serial;
        for (const TProfileCatalogue::TEntry& e : TProfileCatalogue(BaseFolder()).Entries())
            if (SameNameKey(e.Key, serial) && !e.Name.isEmpty())
                other = e.Name;
        filedMeanwhile = true;
        return QStringLiteral("Another window or run filed the profile \"%1\" under the logger's serial number "
                              "\"%2\" while this connection waited; \"%3\" stays as it was. Open \"%1\" to work with "
                              "this logger.")
            .arg(other, serial, savedUnder);
    };
    if (!Profile->SaveProfile(filedElsewhere)) {
        // What this object took of the logger names no profile of its own.
        if (filedMeanwhile) {
            Profile->SerialNo = known;
            if (!known.isEmpty())
                (void)Profile->LoadProfile();
        }
        // What the logger told could not be stored (the wait for another
        // process's save was stopped or ran out, or the write failed): the
        // connection goes no further, so that nothing else of the logger
        // (its configuration and information files) is written into the
        // folder the message says nothing was written to.
        Tell(FormatText(Tr(Mainstrings::ProfileNotSaved), {Profile->LastError()})
                 + QStringLiteral("\r\nThe connection was closed before the configuration was read: no configuration or "
                                  "information file of the logger was written."),
             TDialogType::Error);
        TellChangedElsewhere();
        Comms->CloseLink();
        return TConnectEnd::NotGoingOn;
    }
    TellChangedElsewhere();
    LoadProfileList();
    ProfileOpened(false);
    {
        // The identity read, the configuration read it may bring and the
        // files stored from them.
        const int ended = DeviceEnded();
        TMainDeviceOps device(*Comms);
        AfterProfileOpened(Prompter(), DeviceClock(), &device);
        ConfigReadEnd = DeviceEnded() > ended ? LastDeviceEnd() : TCommandEnd{};
    }
    if (StateChanged)
        StateChanged();
    ReportProfileProblems({SaveWorkingProfile()});
    // The logger's number is another profile's: the link is closed and the
    // connection goes no further (told).
    if (FNumberLetGo)
        return TConnectEnd::NotGoingOn;
    NoteRecentProfile(false);
    (void)Profile->LoadUnloadPointers();
    ReportProfileProblems({SaveWorkingProfile()});
    if (FNumberLetGo)
        return TConnectEnd::NotGoingOn;
    // The profile is open under what names it now (its serial number once
    // filed so): marked anew, as every open profile.
    MarkProfileOpen();
    return TConnectEnd::Connected;
}

TProfileSession::TConnectEnd TProfileSession::Connect(bool scan)
{
    if (!Profile)
        return TConnectEnd::NotLinked;
    BeginConnecting();
    // Also when an exception passes: a session left connecting would keep
    // every action but Abort greyed.
    const auto endConnecting = qScopeGuard([this] { EndConnecting(); });
    // A Wi-Fi profile is reached where the connection dialog would send it.
    if (AddressWiFiConnection(Profile->Connection, Globals().WiFiIPAddress) && Comms && Comms->Profile() == Profile.get()
        && !Comms->Connected())
        Comms->InitialiseInterface(*Profile);
    if (!Comms)
        MakeComms();
    if (Comms->Profile() != Profile.get())
        Comms->InitialiseInterface(*Profile);
    TLinkSteps steps;
    steps.Status = [this](const QString& text) {
        if (Status)
            Status(text);
    };
    steps.Renew = [this] {
        ReleaseComms(false);
        MakeComms().InitialiseInterface(*Profile);
    };
    steps.Reinitialise = [this] {
        if (!Comms)
            return;
        // Re-aimed quietly: the steps tell what is going on.
        Comms->OnStatus = nullptr;
        Comms->InitialiseInterface(*Profile);
        WireComms();
    };
    return ConnectSteps(scan, steps);
}

bool TProfileSession::OpenLink(bool scan, QString& msg, const TLinkSteps& steps)
{
    steps.Status(Tr(Mainstrings::Connecting));
    // Whether the link is up is read from the device object below (a scan
    // may bring it up on another speed); msg keeps the reason of a failure.
    (void)Comms->Connect(true, msg);
    steps.Status(QString());

    TConnectionSettings& c = Profile->Connection;
    if (scan && Comms && !Comms->Connected() && c.Type == TConnectionType::RS232) {
        const TConnectionSettings own = c;
        const QString port = QString::number(c.COMPort);
        c.Retries = kScanRetries;
        for (const TScanRow& row : kScanRows) {
            if (!Comms || Comms->Connected())
                break;
            c.BaudRate = row.BaudRate;
            c.RetryTime = row.RetryTime;
            steps.Renew();
            steps.Status(FormatText(Tr(Mainstrings::ScanProgress), {port, QString::number(row.BaudRate)}));
            (void)Comms->Connect(true, msg);
        }
        steps.Status(QString());
        if (Comms && Comms->Connected()) {
            Globals().QCCOMPort = c.COMPort;
            Globals().QCBaudRate = c.BaudRate;
            WriteRegInt(QStringLiteral("QCCOMPort"), c.COMPort);
            WriteRegInt(QStringLiteral("QCBaudRate"), c.BaudRate);
        } else {
            // No speed answered: the profile keeps the settings it came with,
            // and the next attempt starts from them.
            c = own;
            steps.Reinitialise();
        }
    }
    return Comms && Comms->Connected();
}

TCommandOutcome TProfileSession::LinkFailureOutcome(const QString& msg) const
{
    // A logger that answered with a refusal was reached: the link and its
    // settings are not at fault.
    if (Comms && Comms->Protocol() && Comms->Protocol()->Status() == commsstatus::Refused)
        return TCommandOutcome::Refused;
    return msg.isEmpty() ? TCommandOutcome::Silent : TCommandOutcome::Cut;
}

QString TProfileSession::LinkFailureMessage(const QString& msg) const
{
    if (LinkFailureOutcome(msg) == TCommandOutcome::Refused)
        return FormatText(Tr(Mainstrings::ConnectRefused), {Comms->Protocol()->LastError()});
    return FormatText(Tr(Mainstrings::CannotConnect), {msg.isEmpty() ? NoAnswerText(Profile->Connection) : msg});
}

QString TProfileSession::ConfigNotReadText() const
{
    QString text = WithOutcomeCause(Tr(Mainstrings::ConfigNotRead), ConfigReadEnd, TResultCode::NoReply);
    if (!ConfigReadEnd.Request.isEmpty() && ConfigReadEnd.Outcome != TCommandOutcome::Done
        && ConfigReadEnd.Outcome != TCommandOutcome::Cancelled)
        text += QStringLiteral("\r\n") + FormatText(Tr(Mainstrings::FailedRequest), {ConfigReadEnd.Request});
    return text;
}

bool TProfileSession::ReadDeviceDetails()
{
    const TResultCode identified = Comms->ReadDeviceDetails();
    if (identified == TResultCode::Done)
        return true;
    const TCommandEnd end = CommandEndOf(identified, Comms.get(), Tr(Loggercommunicationstrings::ReadingDeviceError));
    // The session ends the connection itself (a model it does not support,
    // a former K9 the user will not convert, a logger that does not say what
    // it is): through the link's own closer, so that it is told as what it
    // is and never as a lost connection.
    Comms->CloseLink();
    // A device that is not supported, or declined, has had its message; a
    // refusal is told as one.
    if (identified == TResultCode::NoReply)
        Tell(end.Outcome == TCommandOutcome::Refused
                   ? OutcomeMessage(end)
                   : Tr(Loggercommunicationstrings::ReadingDeviceError) + QStringLiteral(": ") + ResultText(identified),
               TDialogType::Error);
    return false;
}
