#pragma once

#include "MessageBuffer.h"
#include "ResultCode.h"
#include "WeakRef.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class TConfigFileStore;
class TLoggerCommunication;
class TLoggerProfile;

// The K8 command console without its widgets: polls the message buffer for
// the entries of its mode, sends command lines in the console block, and
// changes a configured SDI-12 device's bus address in the profile and on
// the logger once the logger has echoed the change.
//
// Modes: 1 the SDI-12 bus, 2 comms module 1, 3 comms module 2.

// The longest command text the console block carries (bytes 1-63).
inline constexpr int kConsoleCommandMax = 63;

// The 62 SDI-12 addresses in list order: "0"-"9", "A"-"Z", "a"-"z".
[[nodiscard]] QByteArray Sdi12Addresses();
// The address characters of the ten device slots of a K8 image, in slot
// order (0 for an unused slot).
[[nodiscard]] QByteArray ConfiguredSdi12Addresses(const QByteArray& image);
// The first slot whose address is address, or -1.
[[nodiscard]] int Sdi12SlotOfAddress(const QByteArray& image, quint8 address);
// The name of a slot (16-byte zero-ended text).
[[nodiscard]] QString Sdi12SlotName(const QByteArray& image, int slot);
// The change-address command ("0A5!") and the echo that confirms it ("0A5!5").
[[nodiscard]] QString Sdi12ChangeCommand(QChar from, QChar to);
[[nodiscard]] QString Sdi12ChangeEcho(QChar from, QChar to);

class TK8Console {
public:
    TK8Console(int mode, TLoggerCommunication* comms, QTimeZone zone, int timeOption);

    [[nodiscard]] int Mode() const { return FMode; }

    // Reads the diagnostics mode registers as a check that the logger
    // answers; false without a connection or when the read failed.
    [[nodiscard]] bool CheckDevice();

    // One poll: reads the message block and hands the entries of the
    // console's mode to onEntry in block order. False when the read failed
    // or the link is gone; the link is then dropped.
    bool Poll(const std::function<void(const TMessageEntry&)>& onEntry);

    // Sends one command line when the device is connected and not busy
    // (otherwise the line is dropped: nullopt). A line over 63 characters is
    // refused unsent (BadArgument). A failed write drops the link.
    std::optional<TResultCode> SendCommand(const QString& text);

private:
    int FMode;
    // Reads null once the window has let go of the device object.
    TWeakRef<TLoggerCommunication> FComms;
    QTimeZone FZone;
    int FTimeOption;
};

// Outcome of an address change.
enum class TSdi12AddressChange {
    NoSlot,     // no slot has the old address: nothing changed
    SendFailed, // the logger did not take the change: the profile is as it was
    Saved,      // sent, and the profile's image changed and its files saved
};

// Gives the first slot with oldAddress the address newAddress in the
// profile's K8 image: re-points its measurements (when newAddress is not
// 0), stamps the image with unixNow, sends the changed parameters and, only
// when the logger took them, keeps the change in the profile and saves its
// configuration files (archive copy, then current copy). A failed send
// leaves the profile's image exactly as it was, so profile and logger agree.
// log receives the measurement map's change lines.
[[nodiscard]] TSdi12AddressChange ChangeSdi12Address(TLoggerProfile& profile, TLoggerCommunication& comms,
                                                     TConfigFileStore& store, quint8 oldAddress,
                                                     quint8 newAddress, qint64 unixNow,
                                                     const std::function<void(const QString&)>& log = {});
