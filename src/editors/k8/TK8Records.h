#pragma once

#include "Sdi12Remap.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The four kinds of record the K8 editor's tree lists one node each.
enum class TK8Family { Sensor, Alarm, Sdi12Device, ModbusDevice };

// Node data of the K8 editor's tree (one integer per node).
namespace K8Node {
inline constexpr int System = 1;
inline constexpr int Power = 2;
inline constexpr int Comms = 3;
inline constexpr int IO = 4;
inline constexpr int Sdi12Devices = 5;
inline constexpr int Sensors = 6;
inline constexpr int Alarms = 7;
inline constexpr int SMSNumbers = 9;
inline constexpr int ModbusDevices = 14;
inline constexpr int CommsModule1 = 41;
inline constexpr int CommsModule2 = 42;
inline constexpr int WiFi = 43;
inline constexpr int Addressing = 44;
inline constexpr int SSI = 45;
inline constexpr int Analogue = 50;
inline constexpr int DigitalIO = 51;
inline constexpr int AddSensor = 60;
inline constexpr int WindDevice = 61;
inline constexpr int AddAlarm = 70;
inline constexpr int AddSdi12Device = 71;
inline constexpr int AddModbusDevice = 72;
inline constexpr int FirstSensor = 100;
inline constexpr int FirstAlarm = 200;
inline constexpr int FirstSdi12Device = 300;
inline constexpr int FirstModbusDevice = 400;
} // namespace K8Node

// One dynamic node: its data, caption and, for a Wind Device node, the
// sensors it holds.
struct TK8TreeNode {
    int Data = 0;
    QString Caption;
    std::vector<TK8TreeNode> Children;
};

// The records of a K8 image that the tree shows (sensors, alarms, SDI-12
// devices, Modbus devices): which slots are free, the nodes of each group,
// and adding, copying and deleting a record. Works on the editor's working
// copy, which must outlive it and stay kK8ImageSize bytes.
//
// A slot is taken when its record is in use in the image or when it was
// added since the last Reset, so a device added but not yet given an address
// keeps its slot until the tree is rebuilt. Every add, copy and delete
// changes the working copy or the slots and so counts as an edit.
// Why a scanned SDI-12 device was not added.
enum class TScannedSdi12Refusal { None, NoFreeDevice, NameNotInCodePage, NoFreeMeasurements };

class TK8Records final {
public:
    TK8Records(QByteArray& image, int sensorCapacity, int alarmCapacity);

    // Takes the free slots from the image again (every Initialise).
    void Reset();

    [[nodiscard]] int Capacity(TK8Family family) const;
    [[nodiscard]] bool InUse(TK8Family family, int slot) const;
    // The lowest free slot of the family; -1 when none is free. A sensor
    // slot that an alarm in use still watches (its sensor deleted, or never
    // given a source) is not offered: a new sensor there would be watched by
    // an alarm nobody gave it.
    [[nodiscard]] int LowestFree(TK8Family family) const;
    // The alarms in use (0-based, ascending) whose sensor number names sensor slot.
    [[nodiscard]] QList<int> AlarmsWatching(int sensor) const;
    // The vector-wind sensors in use (0-based, ascending) that name sensor
    // slot as their partner: like a watching alarm, they keep the slot.
    [[nodiscard]] QList<int> WindSensorsNaming(int sensor) const;
    // The sensors (0-based, ascending, within the sensor capacity) that read
    // the measurements of a device's block: deleting the device switches them off.
    [[nodiscard]] QList<int> SensorsReading(TK8Family family, int slot) const;
    // The tree caption of sensor slot: its name or "<no name>", followed by
    // " (Disabled)" when it reads nothing (source 0, or a measurement no
    // device owns, which its page shows "Disabled").
    [[nodiscard]] QString SensorCaption(int sensor) const;
    [[nodiscard]] bool IsFree(TK8Family family, int slot) const;
    // Marks a slot taken or free without touching its record (the wind wizard).
    void SetTaken(TK8Family family, int slot, bool taken);

    // The nodes of a group in record order. Device records in use whose name
    // is empty get "<Device n>" written into the image. A sensor in a
    // vector-wind process mode (4 or more) is shown under a Wind Device node
    // with the sensor its related number names; a related number outside
    // 1..capacity, or naming the sensor itself, counts as none.
    [[nodiscard]] std::vector<TK8TreeNode> Nodes(TK8Family family);

    // Adds a record in the lowest free slot, a copy of record copyFrom when
    // given: a new sensor is zeroed; a new alarm or Modbus device keeps its
    // slot's bytes; a new SDI-12 device gets its first-measurement time set
    // to the image's UTC offset as a time of day. Copied devices get their
    // name with "_copy" appended (cut to the field) and a copied SDI-12
    // device no address; a copied sensor whose original reads a measurement
    // no device owns has no source. Returns the slot, or nothing when none
    // is free.
    std::optional<int> Add(TK8Family family, std::optional<int> copyFrom = std::nullopt);

    // The wind-device wizard: the two lowest free sensor slots get zeroed
    // records named speedName and directionName in the vector-wind modes
    // (4 speed, 5 direction), each naming the other as its related sensor.
    // Nothing, and nothing stored, when fewer than two slots are free or a
    // name holds a letter the image's character set cannot carry.
    std::optional<std::pair<int, int>> AddWindPair(const QString& speedName, const QString& directionName);

    // Adds a device found by an SDI-12 bus scan in the lowest free slot:
    // its address character, model (as the name), number of variables and
    // measurement command ("M", "C" or "CC"), and gives it a measurement
    // block. Returns the slot, or nothing (nothing stored, and why in
    // refusal when given) when all ten are in use, the model holds a letter
    // the image cannot carry or the measurement map has no room for its
    // variables.
    std::optional<int> AddScannedSdi12Device(char address, const QString& model, int variables,
                                             const QString& command, TScannedSdi12Refusal* refusal = nullptr);

    // Frees a slot and zeroes its record. Deleting a sensor clears the
    // related number of every sensor that named it and leaves the alarms
    // that watch it on its number (as the logger would hold them); deleting
    // a device frees its measurement-map entry and takes the sensors that
    // read its measurements off them (source 0), so that they never read
    // what a device given those measurements later measures; a Wind Device
    // goes as its two sensors, each deleted so. Returns the sensors taken off.
    QList<TSensorSourceChange> Delete(TK8Family family, int slot);

    // The caption a new node gets: its name, or the family's default.
    [[nodiscard]] QString AddedCaption(TK8Family family, int slot, bool copy) const;
    // The name stored in a record (empty for a slot outside the family).
    [[nodiscard]] QString Name(TK8Family family, int slot) const;
    // The related sensor (0-based) of a sensor in a vector-wind mode, if any.
    [[nodiscard]] std::optional<int> RelatedSensor(int sensor) const;

    // Told of every record an add, copy or delete wrote whole (its offset
    // and size in the image), after the write: the editor measures that
    // record's page against it from then on.
    std::function<void(int offset, int size)> OnRecordWritten;

    [[nodiscard]] static int RecordOffset(TK8Family family, int slot);
    [[nodiscard]] static int RecordSize(TK8Family family);
    [[nodiscard]] static int FirstNodeData(TK8Family family);

private:
    [[nodiscard]] std::vector<bool>& Taken(TK8Family family);
    [[nodiscard]] const std::vector<bool>& Taken(TK8Family family) const;
    // Add without telling OnRecordWritten.
    std::optional<int> Place(TK8Family family, std::optional<int> copyFrom);
    void Written(TK8Family family, int slot) const;
    [[nodiscard]] std::vector<TK8TreeNode> SensorNodes() const;
    [[nodiscard]] std::vector<TK8TreeNode> DeviceNodes(TK8Family family);
    QList<TSensorSourceChange> FreeMapEntry(TK8Family family, int slot);
    // The map entry holding a device's block; -1 when it has none or shares
    // its SDI-12 address with another device.
    [[nodiscard]] int MapEntryOf(TK8Family family, int slot) const;

    QByteArray& FImage;
    int FSensorCapacity;
    int FAlarmCapacity;
    std::array<std::vector<bool>, 4> FTaken;
};
