// Small device services: the comms address and security string, and the
// register operations of the service tools, calibration and consoles.
#include "TLoggerCommunication.h"

#include "RequestFailureText.h"

#include "DeviceMap.h"
#include "DeviceReplies.h"
#include "NameKey.h"
#include "PmFrame.h"
#include "Prompter.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "TSerialNumber.h"
#include "Windows1252.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

#include <array>

namespace LCS = Loggercommunicationstrings;

namespace {

// Offsets in the calibration block become logger memory addresses by adding 1024. The security
// string below follows the same rule, as offset 212 lies at 1236, so an offset and its memory
// address must change together.
constexpr int kCommsAddressMemory = 1024 + DeviceMap::kCalCommsAddress;
constexpr int kSecurityStringMemory = 1236;
constexpr int kSecurityStringOffset = 212; // in the calibration block
constexpr int kSecurityStringField = 12;
// One byte of the field stays zero even for the longest text, so a stored string always ends
// inside its 12 bytes.
constexpr int kSecurityStringMax = kSecurityStringField - 1;

constexpr int kManualSampleRegister = 9990;
constexpr int kCheckSoftwareRegister = 89;
constexpr int kRawAnalogRegister = 204;
constexpr int kRawDedicatedRegister = 170;
constexpr int kServiceLogSizeRegister = 101;
constexpr int kSdi12ScanStartRegister = 216;
constexpr int kSdi12ScanProgressRegister = 217;
constexpr int kSdi12ScanStopRegister = 222;
constexpr int kConsoleBlockRegister = 218;
constexpr int kConsoleBlockSize = 128;
// Byte 0 of the 128-byte block carries the mode, which leaves 127 bytes for text.
constexpr int kConsoleTextMax = kConsoleBlockSize - 1;
constexpr int kDiagnosticsModeRegister = 213;
// This register and the level one below switch a mask on; the register after each, 210 and 212,
// switches it off.
constexpr int kMessageTypeOnRegister = 209;
constexpr int kMessageLevelOnRegister = 211;
constexpr quint16 kServiceLogDatabase = 0x8888;
constexpr quint16 kMessageBufferDatabase = 208;
constexpr int kMessageBufferSize = 480;
constexpr int kServiceLogMemory = 0x8888;
// A length byte of 255 is taken as the mark for more pieces, so a piece stops at 254 and its own
// length can never be mistaken for the mark.
constexpr int kServiceLogPiece = 254;
constexpr quint8 kServiceLogMorePieces = 0xFF;

} // namespace

// Writes the address to the logger first and changes the profile only once the logger is known to
// have it, either by its acknowledgement or by its serial number read back at the new address. If
// neither comes, the profile keeps the old address and the new one is noted as unconfirmed. A
// plain refusal notes nothing, because the logger kept what it had.
TResultCode TLoggerCommunication::UpdateCommsAddress(qint16 address)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    SendBlocksTaken = 0;
    ShowStatus(Tr(LCS::UpdatingCommsAddress2));
    // Low byte first: address 300 is 0x012C and goes out as 0x2C, 0x01. The same two bytes are
    // copied into the calibration block below, so both copies agree.
    const quint8 bytes[2] = {quint8(quint16(address) & 0xFF), quint8(quint16(address) >> 8)};
    // Must be taken before the write, because WentOutUnanswered judges by how many frames were
    // sent since this count.
    const qint64 framesBefore = FProtocol->FramesSent();
    // The command's end as it stood: a write found taken after all was no failure.
    const TCommandEnd endBefore = FCommandEnd;
    const bool failedBefore = FCommandFailed;
    const TResultCode r = FProtocol->WriteMemory(bytes, kCommsAddressMemory, false, DeviceAddress(), 2);
    if (r != TResultCode::Done) {
        SendBlocksTaken = WentOutUnanswered(framesBefore) ? 1 : 0;
        // A logger that took the address and whose acknowledgement was lost
        // answers only at the new one, the retries at the old one included:
        // it is asked there before anything is decided.
        if (SendBlocksTaken == 0)
            return Fail(r);
        if (!AnswersAtWithItsSerial(r, quint16(address))) {
            NoteUnconfirmedAddress(quint16(address));
            return Fail(r);
        }
        FCommandEnd = endBefore;
        FCommandFailed = failedBefore;
        // Back to the zero that a straight success leaves, so both ways into the lines below end
        // alike.
        SendBlocksTaken = 0;
    }

    FProfile->CommsAddr = address;
    FProfile->CommsAddrUnconfirmed.reset();
    QByteArray& cal = FProfile->CalibrationBlock;
    // The two bytes are set by index, which needs them to exist. A short or empty block is
    // therefore filled up with zeros first, and the bytes it already has stay as they are.
    if (cal.size() < TLoggerProfile::kCalibrationBlockSize)
        cal.append(QByteArray(TLoggerProfile::kCalibrationBlockSize - cal.size(), '\0'));
    cal[DeviceMap::kCalCommsAddress] = char(bytes[0]);
    cal[DeviceMap::kCalCommsAddress + 1] = char(bytes[1]);
    // The device answers only on the new address now: a profile file that
    // kept the old one would fail every later connection, so say so.
    if (!FProfile->SaveIdentity())
        FPrompter.ShowError(FProfile->LastError());
    ShowStatus(QString());
    return TResultCode::Done;
}

// Tells whether a write that got no reply was taken after all. It asks only when the answer can
// mean something: the result was silence and not a refusal or a cancel, the link is still up, and
// the address differs from the present one. True needs both a completed read and a matching serial
// number; anything else counts as not proven.
bool TLoggerCommunication::AnswersAtWithItsSerial(TResultCode result, int address)
{
    if (!FProfile || !FProtocol || result != TResultCode::NoReply || FClosedOnPurpose || address == DeviceAddress()
        || FProtocol->Status() == commsstatus::Refused || !FConnected || !FLink || !FLink->IsConnected())
        return false;
    // Without a serial number to hold the answer against, another logger on
    // the same line could be taken for this one.
    const QString serial = FProfile->SerialNo;
    if (serial.isEmpty())
        return false;
    QString told;
    // The logger's own number in whatever letter case it spells it.
    return ReadSerialNumberAt(address, told) == TResultCode::Done && SameNameKey(told, serial);
}

// Checks the text completely before anything is sent, then writes the whole field in one request.
// The calibration block in the profile follows only after the logger acknowledged, so a failed
// write leaves the profile's copy as it was.
TResultCode TLoggerCommunication::UpdateSecurityString(const QString& text)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    SendBlocksTaken = 0;
    // A letter the logger cannot hold is refused, never written as "?".
    TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole()) {
        FPrompter.ShowError(QStringLiteral("The logger cannot hold %1 in the security string. It keeps its texts "
                                           "in the Windows-1252 character set; please use other letters.")
                                .arg(QuotedLetters(encoded.Missing)));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    QByteArray field = std::move(encoded.Bytes);
    // The length is checked on the encoded bytes, since those are what must fit the field: 11
    // pass, 12 are refused.
    if (field.size() > kSecurityStringMax) {
        FPrompter.ShowError(FormatText(LCS::SecurityStringTooLong, kSecurityStringMax));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    ShowStatus(Tr(LCS::UpdatingSecurityString));
    // The field is always sent at its full 12 bytes. A three-letter text gets nine zeros, which
    // also wipe the tail of a longer string stored before.
    field.append(QByteArray(kSecurityStringField - field.size(), '\0'));
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->WriteMemory(reinterpret_cast<const quint8*>(field.constData()),
                                                 kSecurityStringMemory, false, DeviceAddress(), kSecurityStringField);
    if (r != TResultCode::Done) {
        // 1 means the logger may hold the new string although the command failed; 0 means it
        // surely kept the old one.
        SendBlocksTaken = WentOutUnanswered(framesBefore) ? 1 : 0;
        return Fail(r);
    }
    QByteArray& cal = FProfile->CalibrationBlock;
    if (cal.size() < TLoggerProfile::kCalibrationBlockSize)
        cal.append(QByteArray(TLoggerProfile::kCalibrationBlockSize - cal.size(), '\0'));
    // Replaces 12 bytes by 12, so the block keeps its size and later offsets do not shift.
    cal.replace(kSecurityStringOffset, kSecurityStringField, field);
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::WriteRegisters(const quint16* words, int firstRegister, int count)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProtocol)
        return TResultCode::BadArgument;
    // Every result passes through Fail, success included. TriggerManualSample compares what comes
    // back with Done, so Fail has to hand a Done through unchanged.
    return Fail(FProtocol->WriteRegisters(words, firstRegister, false, DeviceAddress(), count));
}

// Pulses the trigger register: 1, then 0. The second write goes out only if the first was
// acknowledged, and its failure is returned although the trigger itself was taken.
TResultCode TLoggerCommunication::TriggerManualSample()
{
    // WriteRegisters takes the gate again inside this one, so gates must nest. Holding the outer
    // one keeps both writes within a single command.
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    SendBlocksTaken = 0;
    const quint16 on = 1;
    const TResultCode r = WriteRegisters(&on, kManualSampleRegister, 1);
    if (r != TResultCode::Done)
        return r;
    // The logger took the trigger: a failure from here leaves it set.
    SendBlocksTaken = 1;
    const quint16 off = 0;
    return WriteRegisters(&off, kManualSampleRegister, 1);
}

TResultCode TLoggerCommunication::SendCheckSWV()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // Sent without waiting for an answer, so Done does not show that the logger acted on it.
    return WriteRegisterNoReply(kCheckSoftwareRegister, 1);
}

TResultCode TLoggerCommunication::ReadRawAnalogInputs(quint16* words5)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // The caller's array must have room for five words.
    return ReadRegisters(words5, kRawAnalogRegister, 5);
}

TResultCode TLoggerCommunication::ReadRawDedicatedInputs(quint16* words10)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // The caller's array must have room for ten words.
    return ReadRegisters(words10, kRawDedicatedRegister, 10);
}

TResultCode TLoggerCommunication::ReadServiceLogSize(quint16* words2)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const TResultCode r = ReadRegisters(words2, kServiceLogSizeRegister, 2);
    // A link closed on purpose under the read is no failure to report.
    if (r != TResultCode::Done && !FClosedOnPurpose)
        FPrompter.ShowError(RequestFailureText(FProtocol.get(), FConnected, QStringLiteral("Reading the service log")));
    // The caller still gets the failure when the link was closed on purpose; only the message is
    // held back.
    return r;
}

TResultCode TLoggerCommunication::ReadServiceLogChunk(quint8* buffer, int offset, int count)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // The offset travels as 16 bits, so 65536 would wrap to 0 and read the wrong place; it is
    // refused instead.
    if (!FProtocol || !buffer || offset < 0 || offset > 0xFFFF)
        return TResultCode::BadArgument;
    return Fail(FProtocol->ReadRegisterDatabase(buffer, quint16(offset), false, count, DeviceAddress(),
                                                kServiceLogDatabase));
}

TResultCode TLoggerCommunication::ReadMessageBuffer(quint8* buffer480)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProtocol || !buffer480)
        return TResultCode::BadArgument;
    // Always asks for the full 480 bytes from offset 0, so the caller's buffer must be at least
    // that large.
    return Fail(FProtocol->ReadRegisterDatabase(buffer480, 0, false, kMessageBufferSize, DeviceAddress(),
                                                kMessageBufferDatabase));
}

// Splits an entry into pieces written one after another to the same memory address, each repeating
// the time and code before its length byte. A length of 255 goes out as 254 bytes marked 0xFF,
// then 1 byte with length 1. A failure stops the loop, and pieces already written stay written.
TResultCode TLoggerCommunication::WriteServiceLogEntry(quint32 time, quint16 code, quint8 length,
                                                       const QByteArray& payload)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // A payload longer than length is accepted and its excess ignored; a shorter one would leave
    // the length byte promising more than is sent.
    if (!FProtocol || payload.size() < length)
        return TResultCode::BadArgument;
    int sent = 0;
    // The test stands at the end so that an entry of length 0 still sends one piece, made of the
    // header alone.
    do {
        const int left = length - sent;
        // Exactly 254 bytes left is the last piece, with 254 as its length byte; only 255 needs a
        // second one.
        const bool more = left > kServiceLogPiece;
        const int take = more ? kServiceLogPiece : left;
        QByteArray piece;
        PutU32(piece, time);
        PutU16(piece, code);
        piece += char(more ? kServiceLogMorePieces : quint8(take));
        piece += payload.mid(sent, take);
        const TResultCode r = FProtocol->WriteMemory(reinterpret_cast<const quint8*>(piece.constData()),
                                                     kServiceLogMemory, false, DeviceAddress(), int(piece.size()));
        if (r != TResultCode::Done)
            return Fail(r);
        sent += take;
    } while (sent < length);
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::StartSdi12Scan()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const quint16 zero = 0;
    // Starting and stopping write the same zero; the register alone decides which it is.
    return WriteRegisters(&zero, kSdi12ScanStartRegister, 1);
}

TResultCode TLoggerCommunication::StopSdi12Scan()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const quint16 zero = 0;
    return WriteRegisters(&zero, kSdi12ScanStopRegister, 1);
}

TResultCode TLoggerCommunication::ReadSdi12ScanProgress(quint16& first, quint16& second)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    return ReadRegisterPair(kSdi12ScanProgressRegister, first, second);
}

// Builds one fixed block of a mode byte, the text and zero fill, and writes it as 64 registers.
// Text that cannot be encoded or is too long is refused before any request.
TResultCode TLoggerCommunication::SendSdi12Command(quint16 mode, const QString& text)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole()) {
        FPrompter.ShowError(QStringLiteral("The logger cannot hold %1 in an SDI-12 command. It keeps its texts "
                                           "in the Windows-1252 character set; please use other letters.")
                                .arg(QuotedLetters(encoded.Missing)));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    const QByteArray command = encoded.Bytes;
    if (command.size() > kConsoleTextMax) {
        FPrompter.ShowError(FormatText(LCS::Sdi12CommandTooLong, kConsoleTextMax));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    QByteArray block(kConsoleBlockSize, '\0');
    // Only the low byte of the mode is sent: 0x0102 goes out as 2.
    block[0] = char(mode & 0xFF);
    // Overwrites as many bytes as it inserts, so the block stays at 128 and the rest remains zero.
    block.replace(1, command.size(), command);
    std::array<quint16, kConsoleBlockSize / 2> words{};
    // The earlier byte goes into the low half of each word: mode 2 followed by the character 0
    // (0x30) gives 0x3002. The casts to quint8 keep a letter above 0x7F from being sign-extended
    // over the other half.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = quint16(quint8(block[2 * i]) | (quint8(block[2 * i + 1]) << 8));
    return WriteRegisters(words.data(), kConsoleBlockRegister, int(words.size()));
}

TResultCode TLoggerCommunication::ReadDiagnosticsMode(quint16& first, quint16& second)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    return ReadRegisterPair(kDiagnosticsModeRegister, first, second);
}

TResultCode TLoggerCommunication::SetMessageTypeMask(quint16 messageType, bool on)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // Switching on writes the type to register 209, switching off writes the same value to 210.
    return WriteRegisterNoReply(kMessageTypeOnRegister + (on ? 0 : 1), messageType);
}

TResultCode TLoggerCommunication::SetMessageLevelMask(quint16 level, bool on)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    return WriteRegisterNoReply(kMessageLevelOnRegister + (on ? 0 : 1), level);
}

// Reads into a local pair first, so the caller's two values stay untouched when the read fails.
TResultCode TLoggerCommunication::ReadRegisterPair(int firstRegister, quint16& first, quint16& second)
{
    quint16 words[2] = {0, 0};
    const TResultCode r = ReadRegisters(words, firstRegister, 2);
    if (r == TResultCode::Done) {
        first = words[0];
        second = words[1];
    }
    return r;
}

// Takes no gate of its own; the methods here that call it already hold one.
TResultCode TLoggerCommunication::WriteRegisterNoReply(int reg, quint16 value)
{
    if (!FProtocol)
        return TResultCode::BadArgument;
    return Fail(FProtocol->WriteRegistersNoReply(&value, reg, false, DeviceAddress(), 1));
}

TResultCode TLoggerCommunication::SendAudioFile(const QString& path, int partition, int index)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    // Checked before the status changes or a frame goes out, so a bad partition or index never
    // reaches the logger.
    if (!FProtocol || partition < 0 || partition > 3 || index < 0 || index > 255)
        return TResultCode::BadArgument;
    ShowStatus(Tr(LCS::SendingAudio));
    SendBlocksTaken = 0;
    // The transfer may send many frames in one call. Comparing with this count afterwards shows
    // only whether something may have arrived, so the 1 set below is a flag and not a number of
    // blocks.
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->SendAudioFile(partition, index, false, path, DeviceAddress());
    if (r != TResultCode::Done) {
        // A block the logger acknowledged, or one left unanswered, may be in
        // its message already: only a refusal of the first says nothing went in.
        SendBlocksTaken = WentOutUnanswered(framesBefore) ? 1 : 0;
        return Fail(r);
    }
    ShowStatus(Tr(LCS::AudioSuccess));
    return TResultCode::Done;
}
