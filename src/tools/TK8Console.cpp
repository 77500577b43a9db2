/*
 * Exchanges console messages and commands with a K8 logger for one mode, and finds, names and
 * re-addresses the SDI-12 devices in its configuration image. The slot helpers work on image bytes
 * alone. TK8Console tests its weak reference to the device object before using it directly,
 * because the object can go away between calls. ChangeSdi12Address uses the helpers to edit a copy
 * of the image and saves files only after the logger has taken the change.
 */
#include "TK8Console.h"

#include "DeltaRecords.h"
#include "DiagnosticsMonitor.h"
#include "K8Image.h"
#include "Sdi12Remap.h"
#include "TConfigFileStore.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "Windows1252.h"

namespace {

// Counted from the start of the slot.
constexpr int kSlotNameField = 1;
constexpr int kSlotNameWidth = 16;

int SlotOffset(int slot)
{
    return kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * slot;
}

} // namespace

QByteArray Sdi12Addresses()
{
    QByteArray all;
    for (char c = '0'; c <= '9'; ++c)
        all += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        all += c;
    for (char c = 'a'; c <= 'z'; ++c)
        all += c;
    return all;
}

QByteArray ConfiguredSdi12Addresses(const QByteArray& image)
{
    // Filled with zeros first, so slots that a short image does not reach read as unused.
    QByteArray addresses(kK8Sdi12DeviceCount, '\0');
    for (int slot = 0; slot < kK8Sdi12DeviceCount; ++slot)
        if (SlotOffset(slot) < image.size())
            addresses[slot] = image.at(SlotOffset(slot) + kK8Sdi12AddressField);
    return addresses;
}

int Sdi12SlotOfAddress(const QByteArray& image, quint8 address)
{
    const QByteArray configured = ConfiguredSdi12Addresses(image);
    // Address 0 marks an unused slot, so a search for 0 gives -1 and not the first free slot. If
    // two slots share an address, the lower one wins.
    for (int slot = 0; slot < kK8Sdi12DeviceCount; ++slot)
        if (quint8(configured[slot]) == address && address != 0)
            return slot;
    return -1;
}

QString Sdi12SlotName(const QByteArray& image, int slot)
{
    // Tested up to the end of the name field, since a slot can begin inside a short image and end
    // outside it.
    if (slot < 0 || slot >= kK8Sdi12DeviceCount || SlotOffset(slot) + kSlotNameField + kSlotNameWidth > image.size())
        return {};
    QByteArray name = image.mid(SlotOffset(slot) + kSlotNameField, kSlotNameWidth);
    const qsizetype end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    return FromWindows1252(name);
}

QString Sdi12ChangeCommand(QChar from, QChar to)
{
    return QString(from) + QLatin1Char('A') + to + QLatin1Char('!');
}

QString Sdi12ChangeEcho(QChar from, QChar to)
{
    // Built on the command itself, so the echo waited for cannot drift from what is sent.
    return Sdi12ChangeCommand(from, to) + to;
}

TK8Console::TK8Console(int mode, TLoggerCommunication* comms, QTimeZone zone, int timeOption)
    : FMode(mode), FComms(comms), FZone(std::move(zone)), FTimeOption(timeOption)
{
}

bool TK8Console::CheckDevice()
{
    if (!FComms || !FComms->Connected())
        return false;
    quint16 types = 0;
    quint16 levels = 0;
    // The two values are dropped; only whether the read succeeded counts.
    return FComms->ReadDiagnosticsMode(types, levels) == TResultCode::Done;
}

bool TK8Console::Poll(const std::function<void(const TMessageEntry&)>& onEntry)
{
    return PollMessageBuffer(FComms, FTimeOption, FZone, [&](const TMessageEntry& entry) {
        // The block can hold entries of other modes too; those are left out here.
        if (entry.Type == FMode)
            onEntry(entry);
    });
}

std::optional<TResultCode> TK8Console::SendCommand(const QString& text)
{
    if (!FComms || !FComms->Connected())
        return std::nullopt;
    // Carried by a poll: one that meets another command keeps the text for
    // the next.
    const TLoggerCommunication::TCommand poll(FComms, TLoggerCommunication::TWork::Poll);
    if (!poll)
        return std::nullopt;
    // Measured in encoded bytes, as the limit is one of the console block: 63 pass, 64 are
    // refused.
    if (ToWindows1252(text).size() > kConsoleCommandMax)
        return TResultCode::BadArgument;
    const TResultCode r = FComms->SendSdi12Command(quint16(FMode), text);
    // A command refused before anything went out (a letter the logger
    // cannot hold, told in the device object's own box) leaves the link as
    // it is, for the command to be mended; a failure of the logger or the
    // link closes it.
    if (r != TResultCode::Done && r != TResultCode::BadArgument)
        FComms->Disconnect();
    return r;
}

TSdi12AddressChange ChangeSdi12Address(TLoggerProfile& profile, TLoggerCommunication& comms,
                                       TConfigFileStore& store, quint8 oldAddress, quint8 newAddress,
                                       qint64 unixNow, const std::function<void(const QString&)>& log)
{
    QByteArray* image = profile.K8Image.get();
    // A full-size image is required up front, before any slot is looked up or changed.
    if (!image || image->size() < kK8ImageSize)
        return TSdi12AddressChange::NoSlot;
    const int slot = Sdi12SlotOfAddress(*image, oldAddress);
    if (slot < 0)
        return TSdi12AddressChange::NoSlot;
    // Serves twice: as the base of the diff and as the state to go back to when the send fails.
    const QByteArray original = *image;
    QByteArray changed = original;
    changed[SlotOffset(slot) + kK8Sdi12AddressField] = char(newAddress);
    // The old address is passed along because the slot in changed already holds the new one.
    if (newAddress != 0)
        (void)RemapSdi12Sensors(changed, slot, oldAddress, log);
    // Stamped before the diff, so that the new stamp is among the differences sent.
    SetK8Stamp(changed, unixNow);
    TK8ChangeList list;
    DiffConfigImages(list, changed, original, false);
    // The sender encodes from the profile's image, so the change stands in
    // it for the send and is taken back when the logger did not take it.
    *image = changed;
    const TResultCode sent = comms.SendConfig(0, &list);
    if (sent != TResultCode::Done) {
        *image = original;
        return TSdi12AddressChange::SendFailed;
    }
    (void)store.SaveConfigFiles(profile, true, false);
    (void)store.SaveConfigFiles(profile, false, false);
    return TSdi12AddressChange::Saved;
}
