/*
 * Keeps one simulated logger as two full 16-bit address spaces, registers and memory, plus the
 * state behind them. Host writes enter through ApplyRegisterWrite and ApplyMemoryWrite; LogWrite
 * records them and, for the K8 family, runs the hold-and-commit of configuration blocks.
 * BankStored and FirmwareStored note a finished upload, for the FX and K8 models as pending
 * entries in the version block, which the activation word later turns into active ones. Clock,
 * pointers, bank status and log size are derived from other state, so RefreshLiveRegisters has to
 * run before registers are read. Snapshot and Differences then tell what a command changed.
 */
#include "TSimDevice.h"

#include "Clock.h"
#include "DeviceTypeLetters.h"
#include "PmWire.h"

#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

using namespace PmWire;

namespace {
// The log memory of each simulated model, in records.
quint32 ModelRecordCapacity(int loggerType)
{
    switch (loggerType) {
    case 5: return 0x40000;   // Tamrix K6
    case 8: return 0x8000;    // Tamrix K4
    case 10: return 0x20000;  // Tamrix K9 X
    case 11: return 0x4000;   // Brellow
    case 12: return 0x10000;  // Tamrix K4 FX
    case 13: return 0x80000;  // Tamrix K9 FX
    case 14: return 0x40000;  // Brellow FX
    case 15: return 0x20000;  // Quendal FX
    case 17: return 0x100000; // Tamrix K8
    case 18: return 0x80000;  // Tamrix Pindrel
    default: return 0;        // the Brellow GT keeps its log on the module
    }
}
} // namespace

// Both spaces get 0x10000 entries, so a quint16 address is a valid index without a check; later
// writes have to keep these sizes.
TSimDevice::TSimDevice(TClock& clock, int loggerType, quint16 address, const QByteArray& serialNo)
    : LoggerType(loggerType)
    , Address(address)
    , FClock(clock)
    , FRegisters(0x10000, 0)
    , FMemory(0x10000, '\0')
{
    RecordCapacity = ModelRecordCapacity(loggerType);
    FMemory[kTypeLetterAddress] = LetterForLoggerType(loggerType);
    QByteArray calibration(kCalibrationSize, '\0');
    // The text is cut to 16 bytes because offset 22 + 16 = 38 is where the firmware text starts.
    // The replaced and inserted lengths are equal, so the block keeps its size: "SIM0001" fills
    // offsets 22-28 and zeros follow.
    calibration.replace(22, qMin<qsizetype>(serialNo.size(), 16), serialNo.left(16));
    calibration.replace(38, 5, QByteArray("1.6.5"));
    // Low byte first, as ApplyMemoryWrite reads these two bytes back when the host rewrites them.
    calibration[46] = static_cast<char>(address & 0xFF);
    calibration[47] = static_cast<char>(address >> 8);
    LoadMemory(kCalibrationAddress, calibration);
    // Without a first setting, DeviceTime() would add to an invalid QDateTime.
    SetDeviceTime(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC));
}

void TSimDevice::LoadRegisterImage(quint16 base, const QByteArray& image)
{
    // An odd last byte becomes the low half of a register whose high half is 0: bytes 01 02 03
    // give 0x0201 and 0x0003. Whatever would pass register 0xFFFF is dropped rather than wrapped
    // to 0.
    for (qsizetype k = 0; 2 * k < image.size() && base + k <= 0xFFFF; ++k) {
        const quint8 lo = static_cast<quint8>(image[2 * k]);
        const quint8 hi = 2 * k + 1 < image.size() ? static_cast<quint8>(image[2 * k + 1]) : 0;
        FRegisters[static_cast<size_t>(base + k)] = static_cast<quint16>(lo | (hi << 8));
    }
}

QByteArray TSimDevice::RegisterImage(quint16 base, int registers) const
{
    // A request past the last register comes back shorter, not padded: base 0xFFFE with 5
    // registers yields 2 registers, 4 bytes. A negative count yields an empty array.
    const int n = std::clamp(registers, 0, 0x10000 - base);
    QByteArray out(qsizetype(n) * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(FRegisters.data() + base, n, out.data());
    return out;
}

void TSimDevice::LoadMemory(quint16 address, const QByteArray& bytes)
{
    // The cut keeps FMemory at 0x10000 bytes; a longer replacement would make the array grow, and
    // bytes past 0xFFFF are dropped.
    const qsizetype n = qMin<qsizetype>(bytes.size(), 0x10000 - address);
    FMemory.replace(address, n, bytes.left(n));
}

QByteArray TSimDevice::Memory(quint16 address, int length) const
{
    // Near the top of memory the result is shorter than asked: 32 bytes from 0xFFF0 give 16.
    return FMemory.mid(address, qMin(length, 0x10000 - address));
}

QDateTime TSimDevice::DeviceTime() const
{
    // The clock is computed, not ticked: set to 12:00:00 when 5000 ms had elapsed, it reads
    // 12:00:03 at 8000 ms.
    return FTimeSet.addMSecs(FClock.ElapsedMs() - FTimeSetAtMs);
}

void TSimDevice::SetDeviceTime(const QDateTime& time)
{
    // The date and time fields are kept as they are and only relabelled UTC, without conversion,
    // so no daylight-saving change can shift the device's reading later.
    FTimeSet = QDateTime(time.date(), time.time(), Qt::UTC);
    FTimeSetAtMs = FClock.ElapsedMs();
}

// Two bits per bank, lowest bank first: bit 2n for loaded, bit 2n+1 for running. Banks 0 and 2
// loaded give 0x33 while programs run and 0x11 while stopped; a bank that is not loaded shows
// neither bit.
quint16 TSimDevice::BankStatusWord() const
{
    quint16 w = 0;
    for (int n = 0; n < 3; ++n) {
        if (!BankLoaded[static_cast<size_t>(n)])
            continue;
        w |= static_cast<quint16>(1u << (2 * n));
        if (ProgramsRunning)
            w |= static_cast<quint16>(1u << (2 * n + 1));
    }
    return w;
}

// Overwrites the derived registers from the state behind them. A value put into one of them
// directly lasts only until the next call, so tests change Records, StartPointer or the clock
// instead.
void TSimDevice::RefreshLiveRegisters()
{
    const QDateTime t = DeviceTime();
    // The last word counts hundredths of a second, 0 to 99.
    const int clockWords[kClockRegisters] = {t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                             t.time().minute(), t.time().second(), t.time().msec() / 10};
    for (int i = 0; i < kClockRegisters; ++i)
        FRegisters[kClockRegister + static_cast<size_t>(i)] =
            BrokenClockWords ? (*BrokenClockWords)[size_t(i)] : static_cast<quint16>(clockWords[i]);
    const quint32 end = static_cast<quint32>(Records.size());
    // 100 or 106 depending on the model, which keeps the K8 pointers clear of its service-log size
    // in registers 101-102.
    const quint16 pointers = PointerRegister();
    FRegisters[pointers] = static_cast<quint16>(StartPointer & 0xFFFF);
    FRegisters[pointers + 1] = static_cast<quint16>(StartPointer >> 16);
    FRegisters[pointers + 2] = static_cast<quint16>(end & 0xFFFF);
    FRegisters[pointers + 3] = static_cast<quint16>(end >> 16);
    // Applied after the real pointers so that it wins. StartPointer and Records stay as they are,
    // and show again once PointerWords is reset.
    if (PointerWords)
        for (int i = 0; i < 4; ++i)
            FRegisters[pointers + i] = (*PointerWords)[size_t(i)];
    FRegisters[kRecordCapacityRegister] = static_cast<quint16>(RecordCapacity & 0xFFFF);
    FRegisters[kRecordCapacityRegister + 1] = static_cast<quint16>(RecordCapacity >> 16);
    if (LoggerType < 16)
        FRegisters[kBankStatusRegister] = BankStatusWord();
    // A K8 reports the size of its service log in bytes in registers
    // 101-102 (low word first), growing with every append; 0 without one.
    if (K8Family()) {
        // find() is used because operator[] would create an empty service log merely by looking.
        const auto log = Databases.find(kServiceLogAddress);
        const auto size = log == Databases.end() ? quint32(0) : static_cast<quint32>(log->second.size());
        FRegisters[kServiceLogSizeRegister] = static_cast<quint16>(size & 0xFFFF);
        FRegisters[kServiceLogSizeRegister + 1] = static_cast<quint16>(size >> 16);
    }
}

// The length has to cover the offsets used in FxPlaces and the K8 methods, as those write through
// raw pointers into a copy of this many bytes. Length 0 tells callers that the model has no block.
std::pair<quint16, int> TSimDevice::VersionBlockPlace() const
{
    switch (LoggerType) {
    case 12:
    case 15:
        return {0x0FD0, 48};
    case 13:
        return {0x7FA0, 64};
    case 14:
        return {0x1FA0, 64};
    case 17:
    case 18:
        return {0x5000, 28};
    default:
        return {0, 0};
    }
}

bool TSimDevice::ReadsWhatChanged(const TPmFrame& change, const TPmFrame& request) const
{
    // Half-open ranges, and an empty one overlaps nothing. Registers 60-62 (a = 60, n = 3) meet a
    // read at 62, since 62 < 63, but not one at 63.
    const auto overlaps = [](int a, int n, int b, int m) { return n > 0 && m > 0 && a < b + m && b < a + n; };
    const bool registerRead = request.Function == kFuncRegisters && request.Class == kClassRead;
    const auto readsRegisters = [&](int first, int count) {
        return registerRead && overlaps(request.DestIntDB, GetU16(request.Body, 0), first, count);
    };
    const auto readsMemory = [&](int first, int count) {
        // A memory read carries its address and then its length in the body, whereas a register
        // read has its first register in DestIntDB and its count in the body.
        return request.Function == kFuncMemoryRead
               && overlaps(GetU16(request.Body, 0), GetU16(request.Body, 2), first, count);
    };
    switch (change.Function) {
    case kFuncRegisters:
        return readsRegisters(change.DestIntDB, int(change.Body.size() / 2));
    case kFuncMemoryWrite:
        // The body's first four bytes precede the data, so they do not count towards the range
        // written.
        return readsMemory(GetU16(change.Body, 0), int(change.Body.size()) - 4);
    case kFuncSetClock:
        return readsRegisters(kClockRegister, kClockRegisters);
    case kFuncClearDevice:
        return readsRegisters(PointerRegister(), 4);
    case kFuncStartProgram:
    case kFuncStopProgram:
        return readsRegisters(kBankStatusRegister, 1);
    // An upload can show in the bank status or in the version block, so a read of either one
    // counts. For a model without a block the length 0 makes the memory test false.
    case kFuncSoftwareBank:
    case kFuncFirmware: {
        const auto [address, length] = VersionBlockPlace();
        return readsRegisters(kBankStatusRegister, 1) || readsMemory(address, length);
    }
    default:
        return false;
    }
}

void TSimDevice::SetVersionBlock(const QByteArray& block)
{
    const auto [address, length] = VersionBlockPlace();
    // Padding to the full length clears what a longer earlier block left behind.
    if (length > 0)
        LoadMemory(address, block.left(length).leftJustified(length, '\0'));
}

bool TSimDevice::IsOffline() const
{
    // Negative means that no activation was taken yet. One taken at 3000 ms with the default 10000
    // ms keeps the logger silent up to 12999; at 13000 it answers again.
    return FOfflineUntilMs >= 0 && FClock.ElapsedMs() < FOfflineUntilMs;
}

void TSimDevice::ApplyRegisterWrite(quint16 start, const std::vector<quint16>& words)
{
    // Register 58 of a K8 is a window onto the delta records, not storage:
    // a block written there must not land on the pointers or the clear-logs
    // register that follow it.
    if (K8Family() && start == kK8DeltaRegister) {
        // The hook is called through a copy, so it may replace or clear OnRegistersWritten without
        // destroying the function being run. The same holds for the other hook calls.
        if (const auto hook = OnRegistersWritten)
            hook(start, static_cast<int>(words.size()));
        // The words are not stored in the register map; LogWrite is what holds the block for a
        // commit.
        return;
    }
    const bool activates = (LoggerType >= 12 && LoggerType <= 15) || K8Family();
    if (activates && start == 0 && !words.empty() && words[0] == 0xA55A) {
        // Counted before the refusal is looked at, so a refused activation shows up here too.
        ++Activations;
        if (!RefusesActivation) {
            FOfflineUntilMs = FClock.ElapsedMs() + ActivationOfflineMs;
            // Each of the two returns at once for a model that is not its own, so the order
            // between them does not matter.
            K8RunPending();
            FxRunPending();
        }
    }
    // Stored before the checks below, which read their values back from the registers.
    for (size_t i = 0; i < words.size() && start + i <= 0xFFFF; ++i)
        FRegisters[start + i] = words[i];
    // The host moves the start pointer by writing its two registers.
    const int end = start + static_cast<int>(words.size());
    // A write touching only one of the two registers takes the other half from the map as last
    // refreshed. Low word 2 and high word 1 give 0x10002, record 65538.
    const quint16 pointers = PointerRegister();
    if (start <= pointers + 1 && end > pointers)
        StartPointer = FRegisters[pointers] | (quint32(FRegisters[pointers + 1]) << 16);
    // Writing 0 to the clear-logs register erases the logged records; the
    // end pointer (the record count) falls back to the start.
    if (start <= kClearLogsRegister && end > kClearLogsRegister && FRegisters[kClearLogsRegister] == 0) {
        // Runs after the pointer update, so a block that writes both the pointers and this
        // register still ends with a start pointer of 0. The end pointer registers follow at the
        // next refresh.
        Records.clear();
        StartPointer = 0;
        ++LogClears;
    }
    // Last, so that the hook sees the registers, pointers and records as the write left them.
    if (const auto hook = OnRegistersWritten)
        hook(start, static_cast<int>(words.size()));
}

namespace {
bool IsFxType(int type)
{
    return type >= 12 && type <= 15;
}
bool IsClassicType(int type)
{
    return type == 5 || type == 8 || type == 9 || type == 10 || type == 11;
}
// The FX version block's places: pending firmware (time 0, version 4,
// checksum 6), pending software (time 8), bank n's pending entry
// (checksum, size, version), the active firmware (time, version, checksum)
// and software (time, version), and bank n's active entry (checksum, size).
struct TFxPlaces {
    int PendingBank[3];
    int ActiveFirmware;
    int ActiveSoftware;
    int ActiveBank[3];
};
TFxPlaces FxPlaces(int type)
{
    // The entries lie back to back: three pending banks of 6 bytes from 14 reach 32, active
    // firmware takes 8 bytes to 40, active software 6 to 46, then 4 bytes per bank. The one-bank
    // layout follows the same sizes from 14, and -1 marks a bank it has no place for. Call it for
    // FX types only; other types would get the one-bank layout.
    if (type == 13 || type == 14)
        return {{14, 20, 26}, 32, 40, {46, 50, 54}};
    return {{14, -1, -1}, 20, 28, {34, -1, -1}};
}
// The calibration block's firmware field (8 bytes, offsets 38-45: the comms
// address follows it) for a version times 100: "Vm/2.20".
QByteArray FirmwareText(quint16 version)
{
    // 220 becomes "Vm/2.20" and one zero byte. A longer text is cut at 8, as a ninth byte would
    // overwrite the comms address.
    QByteArray text = QStringLiteral("Vm/%1").arg(version / 100.0, 0, 'f', 2).toLatin1().left(8);
    text.append(QByteArray(8 - text.size(), '\0'));
    return text;
}
quint16 Sum16(const QByteArray& bytes)
{
    quint16 sum = 0;
    // The sum wraps at 65536. The cast to quint8 makes byte 0xFF count as 255 where char is
    // signed: FF FF 02 gives 512.
    for (const char c : bytes)
        sum = quint16(sum + quint8(c));
    return sum;
}
} // namespace

void TSimDevice::BankStored(int bank, const QByteArray& file)
{
    if (SentSoftwareVersion == 0)
        return;
    // Classic models have no pending stage: the version goes straight into the calibration block,
    // or nowhere.
    if (IsClassicType(LoggerType)) {
        if (!ClassicRunsSentVersions)
            return;
        QByteArray version(2, '\0');
        qToLittleEndian<quint16>(SentSoftwareVersion, version.data());
        LoadMemory(kCalibrationAddress + 210, version);
        return;
    }
    const auto [address, length] = VersionBlockPlace();
    // The type and bank tests come first, so the table is indexed only with 0 to 2. K8 models end
    // up with -1 and leave below.
    const int at = IsFxType(LoggerType) && bank >= 1 && bank <= 3 ? FxPlaces(LoggerType).PendingBank[bank - 1] : -1;
    if (length == 0 || at < 0)
        return;
    // Works on a copy of the whole block, so pending firmware and the other banks' entries
    // survive; nothing counts until LoadMemory puts it back.
    QByteArray block = Memory(address, length);
    // One time at offset 8 serves all the banks, so the latest upload sets it.
    qToLittleEndian<quint32>(static_cast<quint32>(DeviceTime().toSecsSinceEpoch()), block.data() + 8);
    qToLittleEndian<quint16>(Sum16(file), block.data() + at);
    // Bank 2 of a type 13 has its entry at 20: checksum at 20, size at 22, version at 24. The size
    // is kept modulo 65536, so 70000 bytes are recorded as 4464.
    qToLittleEndian<quint16>(quint16(file.size()), block.data() + at + 2);
    qToLittleEndian<quint16>(SentSoftwareVersion, block.data() + at + 4);
    LoadMemory(address, block);
}

// Moves pending entries to the active places, stamped with the moment of activation rather than of
// upload. A version of 0 means nothing is pending.
void TSimDevice::FxRunPending()
{
    if (!IsFxType(LoggerType))
        return;
    const auto [address, length] = VersionBlockPlace();
    QByteArray block = Memory(address, length);
    const TFxPlaces p = FxPlaces(LoggerType);
    const auto now = static_cast<quint32>(DeviceTime().toSecsSinceEpoch());
    const quint16 firmware = qFromLittleEndian<quint16>(block.constData() + 4);
    if (firmware != 0) {
        qToLittleEndian<quint32>(now, block.data() + p.ActiveFirmware);
        qToLittleEndian<quint16>(firmware, block.data() + p.ActiveFirmware + 4);
        // The checksum has to be copied before the next line zeroes the first 8 bytes, which hold
        // the pending firmware entry.
        block.replace(p.ActiveFirmware + 6, 2, block.mid(6, 2));
        block.replace(0, 8, QByteArray(8, '\0'));
    }
    // Bank 1's pending version stands for the software as a whole.
    const quint16 software = qFromLittleEndian<quint16>(block.constData() + p.PendingBank[0] + 4);
    if (software != 0) {
        qToLittleEndian<quint32>(now, block.data() + p.ActiveSoftware);
        qToLittleEndian<quint16>(software, block.data() + p.ActiveSoftware + 4);
        for (int n = 0; n < 3; ++n) {
            if (p.PendingBank[n] < 0)
                continue;
            // Only checksum and size move per bank; the version has one shared active place,
            // written above. Copying comes before clearing, as the pending entry is the source.
            block.replace(p.ActiveBank[n], 4, block.mid(p.PendingBank[n], 4));
            block.replace(p.PendingBank[n], 6, QByteArray(6, '\0'));
        }
        // Clears offsets 8-13, the pending time and the two bytes up to bank 1's entry at 14.
        block.replace(8, 6, QByteArray(6, '\0'));
    }
    LoadMemory(address, block);
    // What it runs is what its calibration block names.
    if (firmware != 0)
        LoadMemory(kCalibrationAddress + 38, FirmwareText(firmware));
    if (software != 0) {
        QByteArray version(2, '\0');
        qToLittleEndian<quint16>(software, version.data());
        LoadMemory(kCalibrationAddress + 210, version);
    }
}

void TSimDevice::FirmwareStored()
{
    // Goes first because it may change LoggerType, which the branches below test: a type 10 that
    // receives a conversion file becomes 13 and gets a pending FX entry.
    ApplyConversion();
    if (SentFirmwareVersion != 0 && ClassicRunsSentVersions && IsClassicType(LoggerType))
        LoadMemory(kCalibrationAddress + 38, FirmwareText(SentFirmwareVersion));
    if (SentFirmwareVersion != 0 && IsFxType(LoggerType)) {
        const auto [address, length] = VersionBlockPlace();
        QByteArray block = Memory(address, length);
        qToLittleEndian<quint32>(static_cast<quint32>(DeviceTime().toSecsSinceEpoch()), block.data());
        qToLittleEndian<quint16>(SentFirmwareVersion, block.data() + 4);
        // Summed over Firmware, so the complete file has to be in that member before this method
        // is called.
        qToLittleEndian<quint16>(Sum16(Firmware), block.data() + 6);
        LoadMemory(address, block);
    }
    if (!K8Family())
        return;
    const auto [address, length] = VersionBlockPlace();
    QByteArray block = Memory(address, length);
    const auto seconds = static_cast<quint32>(DeviceTime().toSecsSinceEpoch());
    // The K8 block starts with the pending time at 0 and version at 4, both 32 bits; K8RunPending
    // moves them to 8 and 12.
    qToLittleEndian<quint32>(seconds, block.data());
    qToLittleEndian<quint32>(K8SentFirmwareVersion, block.data() + 4);
    LoadMemory(address, block);
}

void TSimDevice::K8RunPending()
{
    if (!K8Family())
        return;
    const auto [address, length] = VersionBlockPlace();
    QByteArray block = Memory(address, length);
    const quint32 pending = qFromLittleEndian<quint32>(block.constData() + 4);
    // A second activation without new firmware stops here and leaves the running version and its
    // time alone.
    if (pending == 0)
        return;
    qToLittleEndian<quint32>(0u, block.data());
    qToLittleEndian<quint32>(0u, block.data() + 4);
    // The active entry gets the activation time; the time the firmware came is dropped. A pending
    // 10700 leaves 0 at offset 4 and 10700 at 12.
    qToLittleEndian<quint32>(static_cast<quint32>(DeviceTime().toSecsSinceEpoch()), block.data() + 8);
    qToLittleEndian<quint32>(pending, block.data() + 12);
    LoadMemory(address, block);
}

void TSimDevice::ApplyMemoryWrite(quint16 address, const QByteArray& bytes)
{
    if (address == kServiceLogAddress) {
        // The first record creates the database, and later ones extend it. Memory at this address
        // is left untouched.
        Databases[kServiceLogAddress] += bytes;
        if (const auto hook = OnMemoryWritten)
            hook(address, bytes);
        return;
    }
    // A K8 takes its 100-byte calibration table at memory 1024 and keeps it
    // apart from its identity block there: the table reads back as registers
    // 1025-1074 only and carries no comms address.
    if (K8Family() && address == kCalibrationAddress && bytes.size() == kK8CalibrationTableBytes) {
        LoadRegisterImage(kK8CalibrationTableRegister, bytes);
        if (const auto hook = OnMemoryWritten)
            hook(address, bytes);
        return;
    }
    // Stored first because Address is rebuilt from memory below: a write covering only one of its
    // two bytes combines with the byte already there.
    LoadMemory(address, bytes);
    // A new comms address in the calibration block takes effect for later
    // frames; the K8 family keeps its calibration table there instead.
    if (!K8Family() && address <= kCalibrationAddress + 47 && address + bytes.size() > kCalibrationAddress + 46)
        Address = static_cast<quint16>(MemoryByte(kCalibrationAddress + 46) | (MemoryByte(kCalibrationAddress + 47) << 8));
    if (const auto hook = OnMemoryWritten)
        hook(address, bytes);
}

void TSimDevice::LogWrite(TSimWrite write)
{
    if (K8Family() && write.Space == TSimWrite::TSpace::Registers) {
        // A block is only held here; its records are not looked at until the commit, so malformed
        // ones go unnoticed until then.
        if (write.Address == kK8DeltaRegister && !write.Bytes.isEmpty())
            K8PendingBlocks.push_back(write.Bytes);
        // The word count is tested before the bytes are indexed, so an empty write cannot read out
        // of range.
        const bool oneWord = write.Address == kK8CommitRegister && write.Words() == 1 && write.Bytes[1] == 0;
        if (oneWord && write.Bytes[0] == 0) {
            K8PendingBlocks.clear();
            ++K8HoldsEmptied;
        }
        // The committing value is the register's own number, 63.
        if (oneWord && quint8(write.Bytes[0]) == kK8CommitRegister) {
            int applied = 0;
            std::optional<quint16> address;
            for (const QByteArray& block : K8PendingBlocks) {
                for (qsizetype at = 0; at < block.size();) {
                    // The length counts its own byte and the two id bytes. Bytes 05 1F 00 07 00
                    // are one record: id 31 with the value 7.
                    const int length = quint8(block[at]);
                    // Ends this block only; the next one is still read. Stopping on a length of 0
                    // also keeps the loop from standing still.
                    if (length < 3 || at + length > block.size())
                        break;
                    const quint16 id = quint16(quint8(block[at + 1]) | (quint8(block[at + 2]) << 8));
                    K8Parameters[id] = block.mid(at + 3, length - 3);
                    ++applied;
                    if (id == 31 && length == 5) {
                        // Read as signed, so 0xFFFF is -1. The last address record decides: one
                        // below 1 cancels a valid one before it in the same commit.
                        const auto value = qint16(quint8(block[at + 3]) | (quint8(block[at + 4]) << 8));
                        address = value >= 1 ? std::optional<quint16>(quint16(value)) : std::nullopt;
                    }
                    at += length;
                }
                K8CommittedBlocks.push_back(block);
            }
            K8PendingBlocks.clear();
            ++K8Commits;
            // A commit that applied no record is counted but leaves the configuration id alone.
            if (applied > 0) {
                const qint64 now = QDateTime(DeviceTime().date(), DeviceTime().time(), QTimeZone::utc()).toSecsSinceEpoch();
                // Keeps the id rising even when the device clock was set back: old id 1000 and
                // clock 990 give 1001.
                const quint32 id = quint32(std::max<qint64>(now, qint64(K8ConfigId()) + 1));
                FRegisters[kK8ConfigIdRegister] = quint16(id & 0xFFFF);
                FRegisters[kK8ConfigIdRegister + 1] = quint16(id >> 16);
            }
            if (address && K8MovesToConfiguredAddress)
                Address = *address;
        }
    }
    // Has to stay last: the write is moved from here, and the rules above read its bytes. Writes
    // of all models are recorded, whether or not a K8 rule applied.
    Writes.push_back(std::move(write));
}

quint32 TSimDevice::K8ConfigId() const
{
    return FRegisters[kK8ConfigIdRegister] | (quint32(FRegisters[kK8ConfigIdRegister + 1]) << 16);
}

void TSimDevice::ApplyConversion()
{
    // Calling it again with the same file changes nothing, since types 12 and 13 match neither
    // branch below.
    if (!Firmware.startsWith("FXCONV"))
        return;
    // A Tamrix K9 X, or a former Tamrix K9 (type 9), becomes a K9 FX.
    if (LoggerType == 10 || LoggerType == 9) {
        LoggerType = 13;
        FMemory[kTypeLetterAddress] = 'K';
    } else if (LoggerType == 8) {
        LoggerType = 12;
        FMemory[kTypeLetterAddress] = 'F';
    }
}

TSimDeviceSnapshot TSimDevice::Snapshot()
{
    // Brings the derived registers in line first, so that two snapshots differ only where the
    // state does.
    RefreshLiveRegisters();
    TSimDeviceSnapshot s;
    s.Registers = FRegisters;
    // The clock runs on: its offset from the PC's clock is what was set.
    for (int i = 0; i < kClockRegisters; ++i)
        s.Registers[kClockRegister + size_t(i)] = 0;
    s.Memory = FMemory;
    s.Databases = Databases;
    s.K8Parameters = K8Parameters;
    s.K8CommittedBlocks = K8CommittedBlocks;
    s.Banks = Banks;
    s.BankLoaded = BankLoaded;
    s.Firmware = Firmware;
    s.ProgramsRunning = ProgramsRunning;
    s.AudioFiles = AudioFiles;
    // Only the number of records is kept, and likewise of images, so a changed record at an
    // unchanged count does not show.
    s.Records = Records.size();
    s.StartPointer = StartPointer;
    s.Images = Images.size();
    // Positive when the device is ahead: PC 10:00:00 and device 10:00:30 give 30.
    s.ClockOffsetSeconds = FClock.NowUtc().secsTo(DeviceTime());
    s.LoggerType = LoggerType;
    s.Address = Address;
    return s;
}

namespace {
// The ranges of indexes at which two sequences of equal length differ, as
// "first-last" texts.
template <class TSeq>
QStringList DifferingRanges(const TSeq& a, const TSeq& b)
{
    QStringList out;
    // Indexes beyond the shorter sequence are not compared.
    const qsizetype n = std::min<qsizetype>(qsizetype(a.size()), qsizetype(b.size()));
    for (qsizetype i = 0; i < n;) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        // Extends a run while neighbours differ too: differences at 5, 6, 7 and 9 give "5-7" and
        // "9".
        qsizetype j = i;
        while (j + 1 < n && a[j + 1] != b[j + 1])
            ++j;
        out << (i == j ? QString::number(i) : QStringLiteral("%1-%2").arg(i).arg(j));
        i = j + 1;
    }
    return out;
}
} // namespace

// Registers and memory are listed with decimal addresses, as in "registers 100-101,104"; the rest
// is only named. One change can appear twice, as a moved start pointer shows both in its registers
// and as logged records.
QStringList TSimDevice::Differences(const TSimDeviceSnapshot& before, const TSimDeviceSnapshot& after)
{
    QStringList out;
    if (const QStringList r = DifferingRanges(before.Registers, after.Registers); !r.isEmpty())
        out << QStringLiteral("registers ") + r.join(QLatin1Char(','));
    if (const QStringList r = DifferingRanges(before.Memory, after.Memory); !r.isEmpty())
        out << QStringLiteral("memory ") + r.join(QLatin1Char(','));
    const auto named = [&](bool differs, const char* name) {
        if (differs)
            out << QString::fromLatin1(name);
    };
    named(before.Databases != after.Databases, "register databases");
    named(before.K8Parameters != after.K8Parameters || before.K8CommittedBlocks != after.K8CommittedBlocks,
          "the K8 configuration store");
    named(before.Banks != after.Banks || before.BankLoaded != after.BankLoaded, "software banks");
    named(before.Firmware != after.Firmware, "firmware");
    named(before.ProgramsRunning != after.ProgramsRunning, "programs running");
    named(before.AudioFiles != after.AudioFiles, "audio files");
    named(before.Records != after.Records || before.StartPointer != after.StartPointer, "logged records");
    named(before.Images != after.Images, "images");
    // One second of tolerance, because the offsets are whole seconds taken at different moments:
    // 30 against 31 passes, 30 against 32 is reported.
    named(std::abs(before.ClockOffsetSeconds - after.ClockOffsetSeconds) > 1, "clock");
    named(before.LoggerType != after.LoggerType, "logger type");
    named(before.Address != after.Address, "comms address");
    return out;
}
