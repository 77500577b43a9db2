#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <vector>

class TClock;
class TLoggerProfile;
class TPmInterfaceVantelo;
class TPmPelmoraProtocol;
class TPrompter;
struct TCameraImage;
struct TImagePlan;
struct TLoggedRecord;

// What an unload does besides storing samples; the shell fills it from its
// settings before each unload.
struct TUnloadOptions {
    bool WriteCSV = false;
    QString CSVFolder;
    QLocale Locale = QLocale::c();
    // Automatic unloads of a Tamrix K4 FX start at the device's own start
    // pointer and repeat while records keep coming.
    bool LoggerSOD = false;
};

// The one object through which every view works with a device: it owns the
// link and the packet protocol of the open profile and performs every device
// operation on the user-interface thread, pumping events on the injected
// clock while it waits.
//
// Failure rule of every operation: a request that fails calls OnNotify with
// this object unless the result is Cancelled, and the operation returns the
// request's result. Operations that talk to a cellular module through AT
// commands report failure only through their result.
class TLoggerCommunication {
public:
    // sender, text, transmit pulse, receive pulse, refresh all actions.
    using TStatusCallback = std::function<void(TLoggerCommunication& sender, const QString& text, bool transmit,
                                               bool receive, bool refresh)>;
    using TNotifyCallback = std::function<void(TLoggerCommunication& sender)>;

    // Not connected, not busy, no profile, no link, callbacks unset.
    TLoggerCommunication(TClock& clock, TPrompter& prompter);
    // Closes an open link.
    ~TLoggerCommunication();
    TLoggerCommunication(const TLoggerCommunication&) = delete;
    TLoggerCommunication& operator=(const TLoggerCommunication&) = delete;

    // Set by whoever runs a device operation, for the whole of it; timers and
    // views start none while it is set. The operations never touch it.
    bool Busy = false;
    // Set to 1 by the K8 configuration send; the shell reads and clears it.
    quint8 K8ConfigSent = 0;
    TStatusCallback OnStatus;
    TNotifyCallback OnNotify;
    // The operation abort flag (the shell's Abort button); polled at every wait step.
    std::function<bool()> AbortCheck;
    // The data storage root, ending with a separator: the connection log lives here.
    QString BaseFolder;
    // The first command-line parameter, written into every connection-log line.
    QString CommandLineParameter;
    TUnloadOptions UnloadOptions;
    // The zone of the PC's local clock that SyncClock starts from; invalid:
    // the system's zone.
    QTimeZone Zone;

    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] TLoggerProfile* Profile() const { return FProfile; }
    // Null until InitialiseInterface built them.
    [[nodiscard]] TPmInterfaceVantelo* Link() const { return FLink.get(); }
    [[nodiscard]] TPmPelmoraProtocol* Protocol() const { return FProtocol.get(); }
    [[nodiscard]] TClock& Clock() const { return FClock; }

    // Remembers the profile (not owned) and builds the link of its connection
    // type with the protocol on it (retries, RetryTime * 1000 ms). Returns 1.
    int InitialiseInterface(TLoggerProfile& profile);
    // Opens the link (a TCP server first waits for the logger to call in) and,
    // with checkType, reads the device type. reason receives why the link did
    // not open, or "TERMINAL" when the user chose the terminal for a TCP-server
    // logger that does not answer. Returns the connected flag.
    bool Connect(bool checkType, QString& reason);
    // Identifies the device and sets the profile's logger type. Non-zero when
    // the type could not be read or is not supported; the link stays open.
    [[nodiscard]] TResultCode ReadDeviceDetails();
    // Brellow GT modules get their restart command first. Returns the
    // connected flag afterwards. Never notifies.
    bool Disconnect();

    // Identity.
    [[nodiscard]] TResultCode ReadSerialNumber();
    [[nodiscard]] TResultCode ReadDeviceInfo();
    // Types 11-15, 17, 18: the device's 32-bit configuration identifier; other
    // types leave id untouched and give Done.
    [[nodiscard]] TResultCode ReadConfigIdentifier(quint32& id);

    // Reads the whole configuration of the profile's model. The profile's
    // image (and lookup and sampler blocks) change only when the whole read
    // succeeded.
    [[nodiscard]] TResultCode GetConfig();

    // Live values and other reads.
    [[nodiscard]] TResultCode ReadCurrentValues();
    // The device clock as the device keeps it (a Qt::UTC date-time with its fields).
    [[nodiscard]] TResultCode ReadClock(QDateTime& time);
    // count 1..240; the words land in the buffer only on Done.
    [[nodiscard]] TResultCode ReadRegisters(quint16* words, int firstRegister, int count);
    // Type 13: the 1,000 bytes of SDI-12 device records; other types read nothing.
    [[nodiscard]] TResultCode ReadSdi12Devices(QByteArray& buffer);
    // The model's program-version block in one memory read: 48 bytes at
    // 0x0FD0 (types 12, 15), 64 at 0x7FA0 (13), 64 at 0x1FA0 (14), 28 at
    // 0x5000 (17, 18). Those bytes of buffer (at least 64) are zero-filled
    // first and get the reply only on Done; other types read nothing.
    [[nodiscard]] TResultCode ReadVersionBlock(quint8* buffer);
    // Done when the module reported its signal quality, NoReply otherwise.
    [[nodiscard]] TResultCode ReadSignalQuality();
    // Appends one line to <BaseFolder><serial number>.log.
    void WriteConnectionLog(const QString& text);

    // Unloads the records between the profile's pointers into its sample
    // store (and the camera images), then moves and saves the pointers.
    // count is the number of samples stored; first and last the device times
    // of the first and last sample (invalid when none came).
    [[nodiscard]] TResultCode UnloadData(int& count, QDateTime& first, QDateTime& last, bool manual);
    // Forgets the pointers (-1) and lets the device report its own: afterwards
    // SOD and EOD are the device's end-of-data pointer.
    [[nodiscard]] TResultCode FetchPointers();

    // Device settings.
    // Sets the device clock to the PC's local time plus minutes (the fields
    // as they read; the device keeps no zone). A Brellow GT module gets the
    // AT clock command and reports a module that did not answer OK only
    // through the result.
    [[nodiscard]] TResultCode SyncClock(int minutes);
    // Erases the device's logged records; says so to the user on success.
    [[nodiscard]] TResultCode ClearLogs();
    // The K8 command console: entering writes value to the enter register,
    // leaving to the resume register, without waiting for a reply, so Done
    // says only that the write went out.
    [[nodiscard]] TResultCode SetCommandMode(quint16 value, bool entering);

    // The device address requests go to: the profile's comms address, or the
    // broadcast address while it has none.
    [[nodiscard]] int DeviceAddress() const;

protected:
    // Applies the failure rule and returns result.
    TResultCode Fail(TResultCode result);
    void ShowStatus(const QString& text, bool refresh = false);
    [[nodiscard]] bool Aborted() const { return AbortCheck && AbortCheck(); }
    [[nodiscard]] bool IsGT() const;

private:
    void DropLink();
    void LinkDropped();
    [[nodiscard]] bool WaitForCallIn();
    [[nodiscard]] TResultCode ReadPlanConfig(const TImagePlan& plan);
    [[nodiscard]] TResultCode ReadK8Config();
    [[nodiscard]] TResultCode ReadGTConfig();
    [[nodiscard]] TResultCode ReadGTSerialNumber();
    [[nodiscard]] TResultCode ReadGTClock(QDateTime& time);
    [[nodiscard]] TResultCode UnloadRecords(quint32 from, quint32 to, std::vector<TLoggedRecord>& records,
                                            quint32& reached);
    // The camera images the device lists that the store does not hold yet.
    [[nodiscard]] TResultCode FetchNewImages(std::vector<TCameraImage>& images);

    TClock& FClock;
    TPrompter& FPrompter;
    TLoggerProfile* FProfile = nullptr;
    bool FConnected = false;
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};
