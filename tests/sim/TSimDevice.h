#pragma once

#include "PmFrame.h"
#include "TPmPelmoraProtocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class TClock;

// A camera image the simulated logger holds.
struct TSimImage {
    quint32 Seconds = 0; // since 2000-01-01, device time
    QByteArray Jpeg;
};

// What a logger holds at one moment, for a test to compare with what it
// held before a command: registers (the clock's excepted, which runs on),
// memory, the register databases, the K8 configuration store, programs,
// banks and firmware, audio files, logged records and pointers, images, the
// clock's offset from the PC's, its type and address.
struct TSimDeviceSnapshot {
    std::vector<quint16> Registers;
    QByteArray Memory;
    std::map<quint16, QByteArray> Databases;
    std::map<quint16, QByteArray> K8Parameters;
    std::vector<QByteArray> K8CommittedBlocks;
    std::array<QByteArray, 3> Banks;
    std::array<bool, 3> BankLoaded{};
    QByteArray Firmware;
    bool ProgramsRunning = true;
    std::map<std::pair<int, int>, QByteArray> AudioFiles;
    size_t Records = 0;
    quint32 StartPointer = 0;
    size_t Images = 0;
    qint64 ClockOffsetSeconds = 0;
    int LoggerType = 0;
    quint16 Address = 0;
};

// One write the host made, as the device received it.
struct TSimWrite {
    enum class TSpace : quint8 { Registers, Memory };
    TSpace Space = TSpace::Registers;
    quint16 Address = 0;       // first register, or first memory byte
    QByteArray Bytes;          // register words low byte first, or the memory bytes
    bool Acknowledged = true;  // false for a write without reply
    [[nodiscard]] int Words() const { return int(Bytes.size() / 2); }
    friend bool operator==(const TSimWrite&, const TSimWrite&) = default;
};

// The state of one simulated logger: what a model holds and what the host
// did to it. Registers and memory are full 16-bit address spaces keyed by
// address, so a model's data load with LoadRegisterImage/LoadMemory; the
// hooks let model code react to writes (commit registers, service log, ...).
class TSimDevice {
public:
    // A logger of the given model and comms address: its type letter at
    // memory 0x0010, a calibration block with the serial number text at
    // offset 22, the comms address at offsets 46-47 and a firmware text at 38.
    TSimDevice(TClock& clock, int loggerType, quint16 address, const QByteArray& serialNo = "SIM0001");

    [[nodiscard]] TClock& Clock() const { return FClock; }
    int LoggerType = 0;
    quint16 Address = 1;
    // K8 family: a clear makes the device answer from address 1.
    [[nodiscard]] bool K8Family() const { return LoggerType == 17 || LoggerType == 18; }

    // Registers (16-bit words) and memory (bytes).
    [[nodiscard]] quint16 Register(quint16 reg) const { return FRegisters[reg]; }
    void SetRegister(quint16 reg, quint16 value) { FRegisters[reg] = value; }
    // A little-endian register image: bytes 2k, 2k+1 = register base+k.
    void LoadRegisterImage(quint16 base, const QByteArray& image);
    [[nodiscard]] QByteArray RegisterImage(quint16 base, int registers) const;
    [[nodiscard]] quint8 MemoryByte(quint16 address) const { return static_cast<quint8>(FMemory[address]); }
    void LoadMemory(quint16 address, const QByteArray& bytes);
    [[nodiscard]] QByteArray Memory(quint16 address, int length) const;
    // Register databases for class 0x80 reads, by SrcIntDB; the read's
    // DestIntDB is the byte offset, bytes past the end read as 0.
    std::map<quint16, QByteArray> Databases;

    // The device clock (fields as the device keeps them) running on Clock().
    [[nodiscard]] QDateTime DeviceTime() const;
    void SetDeviceTime(const QDateTime& time);
    // A clock that lost its reading: when set, registers 61-67 hold these
    // words instead of DeviceTime()'s fields.
    std::optional<std::array<quint16, 7>> BrokenClockWords;

    // Logged records; a record's pointer is its index. The start pointer is
    // registers 100-101, the end pointer (the record count) 102-103; a K8,
    // whose registers 101-102 hold the service-log size, keeps them at
    // 106-107 and 108-109.
    std::vector<TLoggedRecord> Records;
    quint32 StartPointer = 0;
    // Pointer registers that read as these four words (start low, start
    // high, end low, end high) whatever the records are: a logger whose
    // pointers were erased (all 0xFFFF) or lost (all 0).
    std::optional<std::array<quint16, 4>> PointerWords;
    static constexpr quint16 kK8PointerRegister = 106;
    [[nodiscard]] quint16 PointerRegister() const { return K8Family() ? kK8PointerRegister : quint16(100); }
    // Records the log memory holds, reported in registers 104-105 (low word
    // first); each model has its own, 0 for a device that does not report it.
    quint32 RecordCapacity = 0;
    static constexpr quint16 kRecordCapacityRegister = 104;
    std::vector<TSimImage> Images;

    // Programs, banks and uploads.
    bool ProgramsRunning = true;
    std::array<bool, 3> BankLoaded{{true, false, false}};
    [[nodiscard]] quint16 BankStatusWord() const;
    std::array<QByteArray, 3> Banks;
    QByteArray Firmware;
    int FirmwareLoggerType = -1;
    std::map<std::pair<int, int>, QByteArray> AudioFiles; // (partition, index) -> bytes
    int ClearCount = 0;
    // Writes of 0 to register 111, which erase the records but not the images.
    static constexpr quint16 kClearLogsRegister = 111;
    int LogClears = 0;

    // The model's program-version block (one memory read of the programming
    // screen): its address and length, 0 length for models without one.
    [[nodiscard]] std::pair<quint16, int> VersionBlockPlace() const;
    void SetVersionBlock(const QByteArray& block);

    // Whether request, once answered, tells the host what change did to
    // this logger: a read of the registers or memory change wrote, of the
    // clock it set, of the pointers a clear resets, of the program state a
    // start or stop sets, or of the programs an upload stores. (A retry of
    // change asks it too; the caller knows its retries.)
    [[nodiscard]] bool ReadsWhatChanged(const TPmFrame& change, const TPmFrame& request) const;

    // FX and K8 models activate loaded programs when 0xA55A is written to
    // register 0: they acknowledge, then answer nothing for this long.
    // Activations counts the activation words that reached the logger.
    int ActivationOfflineMs = 10000;
    int Activations = 0;
    // A logger whose pending programs fail its own check before it runs
    // them: it takes the activation word, stays on line and keeps what it
    // held pending, running what it ran.
    bool RefusesActivation = false;
    // K8 family, in its version block: firmware sent to it is held pending
    // (with this version and the time it came) until an activation it takes
    // makes the pending firmware the one it runs (live from then on) and
    // leaves nothing pending; the simulation reads no version from the file.
    quint32 K8SentFirmwareVersion = 10700;
    // The FX and classic models, likewise, read no version from a file
    // sent to them: these are the versions (times 100) they record for a
    // whole firmware file and a whole bank that came; 0 records nothing.
    // An FX model holds them pending in its version block (with the time
    // they came, the file's size and checksum) until an activation it takes
    // makes them the ones it runs. A classic model runs them at once (its
    // calibration block's firmware text "Vm/x.yy", its software version)
    // when ClassicRunsSentVersions is set; otherwise its calibration block
    // stays as it was.
    quint16 SentFirmwareVersion = 220;
    quint16 SentSoftwareVersion = 200;
    bool ClassicRunsSentVersions = false;
    // A logger whose own check fails every whole file that comes (firmware
    // or a bank): it empties its buffer, keeps what it ran and held, and
    // refuses the end block.
    bool DiscardsUploads = false;
    // A whole firmware file came (the end block of the upload).
    void FirmwareStored();
    // A whole software file came for bank 1..3.
    void BankStored(int bank, const QByteArray& file);
    [[nodiscard]] bool IsOffline() const;

    // Service-log records written to memory 0x8888 are appended to the
    // register database 0x8888 (read back by byte offset). A K8 shows its
    // size in registers 101-102 (0 while it has none).
    static constexpr quint16 kServiceLogAddress = 0x8888;
    static constexpr quint16 kServiceLogSizeRegister = 101;
    // K8 family: a 100-byte write to memory 1024 is the calibration table,
    // kept apart from the identity block that memory 1024 reads back (model,
    // serial number, versions): the table reads back as registers 1025-1074
    // only.
    static constexpr int kK8CalibrationTableBytes = 100;
    static constexpr quint16 kK8CalibrationTableRegister = 1025;
    [[nodiscard]] QByteArray K8CalibrationTable() const
    {
        return RegisterImage(kK8CalibrationTableRegister, kK8CalibrationTableBytes / 2);
    }

    // Every register and memory write the host made, in arrival order
    // (a retry that the device answered again counts once per copy).
    std::vector<TSimWrite> Writes;
    // K8 family: the configuration arrives as delta-record blocks written to
    // register 58; writing 63 to register 63 commits them. Pending holds the
    // blocks since the last commit or emptying; a commit applies their
    // records (length byte 3 + n, id low byte first, n value bytes, a zero
    // length ends a block) to K8Parameters, by id, the latest value winning.
    // A commit that applied records gives the configuration a new id in
    // registers 59-60 (the device clock read as UTC seconds since 1970, or
    // one more than the old id when that is not larger) and, when it applied
    // a comms address (id 31) of 1 to 32767, moves the logger to it.
    // Writing 0 to register 63 empties the hold without applying anything.
    static constexpr quint16 kK8DeltaRegister = 58;
    static constexpr quint16 kK8ConfigIdRegister = 59;
    static constexpr quint16 kK8CommitRegister = 63;
    // False: a logger whose comms address is set apart from its
    // configuration (a front panel): it takes an address record like any
    // other but goes on answering where it did.
    bool K8MovesToConfiguredAddress = true;
    std::vector<QByteArray> K8PendingBlocks;
    std::vector<QByteArray> K8CommittedBlocks;
    std::map<quint16, QByteArray> K8Parameters;
    int K8Commits = 0;
    int K8HoldsEmptied = 0;
    [[nodiscard]] quint32 K8ConfigId() const;
    // A conversion file is firmware that begins with "FXCONV": loaded into a
    // Tamrix K9 X (type 10) or K4 (type 8) it makes the device a K9 FX (13,
    // letter K) or K4 FX (12, letter F). Called when a firmware file is complete.
    void ApplyConversion();
    // Records one host write in Writes and applies the K8 delta rules.
    void LogWrite(TSimWrite write);

    // Called after registers were written by the host (start, count).
    std::function<void(quint16 start, int count)> OnRegistersWritten;
    // Called after memory was written by the host (address, bytes).
    std::function<void(quint16 address, const QByteArray& bytes)> OnMemoryWritten;
    // Answers a register read in place of the register map (a window such
    // as the K8 delta blocks); nullopt reads the map.
    std::function<std::optional<QByteArray>(quint16 start, int count)> OnRegistersRead;

    // What the logger holds now, and what differs between two such
    // moments, named for a test's message (registers and memory by range);
    // empty when nothing does.
    [[nodiscard]] TSimDeviceSnapshot Snapshot();
    [[nodiscard]] static QStringList Differences(const TSimDeviceSnapshot& before, const TSimDeviceSnapshot& after);

    // Bring the live registers (clock, pointers, bank word) up to date; the
    // engine calls this before every read.
    void RefreshLiveRegisters();
    // Apply a host write to the live registers; false when it touched none.
    void ApplyRegisterWrite(quint16 start, const std::vector<quint16>& words);
    void ApplyMemoryWrite(quint16 address, const QByteArray& bytes);

private:
    // K8 family: the activation taken makes the pending firmware run.
    void K8RunPending();
    // FX models: the activation taken makes the pending programs run.
    void FxRunPending();

    TClock& FClock;
    std::vector<quint16> FRegisters;
    QByteArray FMemory;
    QDateTime FTimeSet;
    qint64 FOfflineUntilMs = -1;
    qint64 FTimeSetAtMs = 0;
};
