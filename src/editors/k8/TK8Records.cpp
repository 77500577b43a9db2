#include "TK8Records.h"

#include "K8Image.h"
#include "K8TextFields.h"
#include "Sdi12Remap.h"
#include "Windows1252.h"

#include <QTime>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSdi12Devices = kK8Sdi12DeviceCount;
constexpr int kModbusDeviceBase = 776;
constexpr int kModbusDeviceSize = 68;
constexpr int kModbusDevices = 10;
constexpr int kModbusChannelField = 4;
constexpr int kModbusNameField = 51;
constexpr int kModbusNameWidth = 14;
constexpr int kModbusMapKeyBase = 64;
constexpr int kSdi12NameField = 1;
constexpr int kSdi12NameWidth = 16;
constexpr int kSdi12FirstMeasureHour = 28;
constexpr int kSdi12CommandField = 20;
constexpr int kSensorRelatedField = 14;
constexpr int kSensorProcessModeField = 104;
constexpr int kFirstWindMode = 4;
constexpr int kAlarmSensorField = 12;
constexpr int kAlarmNameField = 15;
constexpr int kAlarmNameWidth = 21;
constexpr int kUtcOffsetOffset = 6;
const char kCopySuffix[] = "_copy";

int Index(TK8Family family)
{
    return int(family);
}

// A name written byte for byte, filling the field without a NUL when it is
// as long as the field (the device's own names may do the same).
void WriteFullName(QByteArray& image, int offset, int width, const QString& name)
{
    if (offset < 0 || offset > image.size() - width)
        return;
    const QByteArray bytes = ToWindows1252(name).left(width);
    std::memset(image.data() + offset, 0, size_t(width));
    std::memcpy(image.data() + offset, bytes.constData(), size_t(bytes.size()));
}

} // namespace

TK8Records::TK8Records(QByteArray& image, int sensorCapacity, int alarmCapacity)
    : FImage(image), FSensorCapacity(qBound(0, sensorCapacity, kK8SensorCount)),
      FAlarmCapacity(qBound(0, alarmCapacity, kK8AlarmCount))
{
    Reset();
}

int TK8Records::RecordOffset(TK8Family family, int slot)
{
    switch (family) {
    case TK8Family::Sensor: return kK8SensorBase + kK8SensorSize * slot;
    case TK8Family::Alarm: return kK8AlarmBase + kK8AlarmSize * slot;
    case TK8Family::Sdi12Device: return kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * slot;
    case TK8Family::ModbusDevice: return kModbusDeviceBase + kModbusDeviceSize * slot;
    }
    return 0;
}

int TK8Records::RecordSize(TK8Family family)
{
    switch (family) {
    case TK8Family::Sensor: return kK8SensorSize;
    case TK8Family::Alarm: return kK8AlarmSize;
    case TK8Family::Sdi12Device: return kK8Sdi12DeviceSize;
    case TK8Family::ModbusDevice: return kModbusDeviceSize;
    }
    return 0;
}

int TK8Records::FirstNodeData(TK8Family family)
{
    switch (family) {
    case TK8Family::Sensor: return K8Node::FirstSensor;
    case TK8Family::Alarm: return K8Node::FirstAlarm;
    case TK8Family::Sdi12Device: return K8Node::FirstSdi12Device;
    case TK8Family::ModbusDevice: return K8Node::FirstModbusDevice;
    }
    return 0;
}

int TK8Records::Capacity(TK8Family family) const
{
    switch (family) {
    case TK8Family::Sensor: return FSensorCapacity;
    case TK8Family::Alarm: return FAlarmCapacity;
    case TK8Family::Sdi12Device: return kSdi12Devices;
    case TK8Family::ModbusDevice: return kModbusDevices;
    }
    return 0;
}

bool TK8Records::InUse(TK8Family family, int slot) const
{
    if (slot < 0 || slot >= Capacity(family))
        return false;
    const int base = RecordOffset(family, slot);
    switch (family) {
    case TK8Family::Sensor: return K8ReadU16(FImage, base + kK8SensorSourceField) != 0;
    case TK8Family::Alarm: return FImage.size() > base + kAlarmSensorField && FImage[base + kAlarmSensorField] != 0;
    case TK8Family::Sdi12Device:
        return FImage.size() > base + kK8Sdi12AddressField && FImage[base + kK8Sdi12AddressField] != 0;
    case TK8Family::ModbusDevice:
        return FImage.size() > base + kModbusChannelField && FImage[base + kModbusChannelField] != 0;
    }
    return false;
}

std::vector<bool>& TK8Records::Taken(TK8Family family)
{
    return FTaken[size_t(Index(family))];
}

const std::vector<bool>& TK8Records::Taken(TK8Family family) const
{
    return FTaken[size_t(Index(family))];
}

void TK8Records::Reset()
{
    for (const TK8Family family :
         {TK8Family::Sensor, TK8Family::Alarm, TK8Family::Sdi12Device, TK8Family::ModbusDevice}) {
        std::vector<bool>& taken = Taken(family);
        taken.assign(size_t(Capacity(family)), false);
        for (int slot = 0; slot < Capacity(family); ++slot)
            taken[size_t(slot)] = InUse(family, slot);
    }
}

bool TK8Records::IsFree(TK8Family family, int slot) const
{
    const std::vector<bool>& taken = Taken(family);
    return slot >= 0 && slot < int(taken.size()) && !taken[size_t(slot)];
}

int TK8Records::LowestFree(TK8Family family) const
{
    const std::vector<bool>& taken = Taken(family);
    for (size_t slot = 0; slot < taken.size(); ++slot)
        if (!taken[slot] && (family != TK8Family::Sensor || (AlarmsWatching(int(slot)).isEmpty() &&
                                                             WindSensorsNaming(int(slot)).isEmpty())))
            return int(slot);
    return -1;
}

QList<int> TK8Records::WindSensorsNaming(int sensor) const
{
    QList<int> sensors;
    if (sensor < 0 || sensor >= FSensorCapacity || FImage.size() != kK8ImageSize)
        return sensors;
    for (int i = 0; i < FSensorCapacity; ++i) {
        const int base = RecordOffset(TK8Family::Sensor, i);
        if (InUse(TK8Family::Sensor, i) && qint32(K8ReadU32(FImage, base + kSensorProcessModeField)) >= kFirstWindMode &&
            RelatedSensor(i) == sensor)
            sensors.append(i);
    }
    return sensors;
}

QList<int> TK8Records::AlarmsWatching(int sensor) const
{
    QList<int> alarms;
    if (sensor < 0 || sensor >= FSensorCapacity || FImage.size() != kK8ImageSize)
        return alarms;
    for (int j = 0; j < FAlarmCapacity; ++j)
        if (quint8(FImage[RecordOffset(TK8Family::Alarm, j) + kAlarmSensorField]) == sensor + 1)
            alarms.append(j);
    return alarms;
}

int TK8Records::MapEntryOf(TK8Family family, int slot) const
{
    if (FImage.size() != kK8ImageSize || slot < 0 || slot >= Capacity(family) ||
        (family != TK8Family::Sdi12Device && family != TK8Family::ModbusDevice))
        return -1;
    const quint8 address = quint8(FImage[RecordOffset(family, slot) + kK8Sdi12AddressField]);
    if (family == TK8Family::Sdi12Device && address == 0)
        return -1;
    // Two devices at one address (as a logger may hold them) share the block
    // the address names: it stays with the one that remains.
    if (family == TK8Family::Sdi12Device)
        for (int other = 0; other < Capacity(family); ++other)
            if (other != slot && quint8(FImage[RecordOffset(family, other) + kK8Sdi12AddressField]) == address)
                return -1;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const qint32 key = qint32(K8ReadU32(FImage, kK8MapBase + kK8MapEntrySize * e));
        if (family == TK8Family::Sdi12Device ? Sdi12CodeToChar(key) == address : key == kModbusMapKeyBase + slot)
            return e;
    }
    return -1;
}

QList<int> TK8Records::SensorsReading(TK8Family family, int slot) const
{
    QList<int> sensors;
    const int e = MapEntryOf(family, slot);
    if (e < 0)
        return sensors;
    const int entry = kK8MapBase + kK8MapEntrySize * e;
    const int first = quint8(FImage[entry + kK8MapFirstSlotField]);
    const int end = std::min(first + quint8(FImage[entry + kK8MapSlotCountField]), kK8MeasurementSlots);
    // Records beyond the model's sensors are never written: they read nothing.
    for (int n = 0; n < FSensorCapacity; ++n) {
        const int measurement = K8ReadU16(FImage, RecordOffset(TK8Family::Sensor, n) + kK8SensorSourceField) -
                                kK8MeasurementSource;
        if (measurement >= first && measurement < end)
            sensors.append(n);
    }
    return sensors;
}

QString TK8Records::SensorCaption(int sensor) const
{
    const QString name = Name(TK8Family::Sensor, sensor);
    const int source = K8ReadU16(FImage, RecordOffset(TK8Family::Sensor, sensor) + kK8SensorSourceField);
    const int measurement = source - kK8MeasurementSource;
    const bool off = source == 0 || (measurement >= 0 && measurement < kK8MeasurementSlots &&
                                     MeasurementDeviceCode(FImage, measurement) == 0);
    return (name.isEmpty() ? QStringLiteral("<no name>") : name) + (off ? QStringLiteral(" (Disabled)") : QString());
}

void TK8Records::SetTaken(TK8Family family, int slot, bool taken)
{
    std::vector<bool>& list = Taken(family);
    if (slot >= 0 && slot < int(list.size()))
        list[size_t(slot)] = taken;
}

QString TK8Records::Name(TK8Family family, int slot) const
{
    if (slot < 0 || slot >= Capacity(family))
        return {};
    const int base = RecordOffset(family, slot);
    switch (family) {
    case TK8Family::Sensor: return ReadK8Text(FImage, base + kK8SensorNameField, kK8SensorNameWidth);
    case TK8Family::Alarm: return ReadK8Text(FImage, base + kAlarmNameField, kAlarmNameWidth);
    case TK8Family::Sdi12Device: return ReadK8Text(FImage, base + kSdi12NameField, kSdi12NameWidth);
    case TK8Family::ModbusDevice: return ReadK8Text(FImage, base + kModbusNameField, kModbusNameWidth);
    }
    return {};
}

std::optional<int> TK8Records::RelatedSensor(int sensor) const
{
    if (sensor < 0 || sensor >= FSensorCapacity)
        return std::nullopt;
    const int base = RecordOffset(TK8Family::Sensor, sensor);
    const int related = K8ReadU16(FImage, base + kSensorRelatedField);
    // A number outside the table, or the sensor itself, names no partner.
    if (related < 1 || related > FSensorCapacity || related - 1 == sensor)
        return std::nullopt;
    return related - 1;
}

std::vector<TK8TreeNode> TK8Records::SensorNodes() const
{
    std::vector<TK8TreeNode> nodes;
    // A sensor in use that reads nothing is captioned so; a wind partner not
    // in use is shown by its name, as the pair's other member names it.
    const auto caption = [this](int i) {
        if (InUse(TK8Family::Sensor, i))
            return SensorCaption(i);
        const QString name = Name(TK8Family::Sensor, i);
        return name.isEmpty() ? QStringLiteral("<no name>") : name;
    };
    const auto wind = [this](int i) {
        return qint32(K8ReadU32(FImage, RecordOffset(TK8Family::Sensor, i) + kSensorProcessModeField)) >=
               kFirstWindMode;
    };
    // Sensor i is shown under the Wind Device node of partner p, which
    // comes first, when p is a wind sensor in use that names i back. A
    // sensor that names a partner not naming it back (a copy of one of a
    // pair) gets a Wind Device node of its own, so every sensor in use is
    // in the tree once.
    //
    // A pair whose first member is switched off (no source) is shown where
    // that member stands, with both: the member switched off keeps its
    // record and the other still names it, so the user can give it a source
    // again, as when the second member is the one switched off.
    const auto offPairPartner = [&](int p) -> std::optional<int> {
        const std::optional<int> q = RelatedSensor(p);
        if (InUse(TK8Family::Sensor, p) || !wind(p) || !q || *q < p || !InUse(TK8Family::Sensor, *q) || !wind(*q) ||
            RelatedSensor(*q) != p)
            return std::nullopt;
        return q;
    };
    const auto shownUnder = [&](int i, int p) {
        return p < i && wind(p) && RelatedSensor(p) == i && (InUse(TK8Family::Sensor, p) || offPairPartner(p) == i);
    };
    for (int i = 0; i < FSensorCapacity; ++i) {
        if (!InUse(TK8Family::Sensor, i)) {
            if (const std::optional<int> q = offPairPartner(i)) {
                TK8TreeNode pair{K8Node::WindDevice, QString(), {}};
                pair.Children.push_back({K8Node::FirstSensor + i, caption(i), {}});
                pair.Children.push_back({K8Node::FirstSensor + *q, caption(*q), {}});
                nodes.push_back(pair);
            }
            continue;
        }
        TK8TreeNode node{K8Node::FirstSensor + i, caption(i), {}};
        if (!wind(i)) {
            nodes.push_back(node);
            continue;
        }
        const std::optional<int> related = RelatedSensor(i);
        if (related && shownUnder(i, *related))
            continue; // shown with its partner
        TK8TreeNode pair{K8Node::WindDevice, QString(), {node}};
        // A partner not in use is shown here only; one in use only when it is a wind sensor naming i back.
        if (related && *related > i &&
            (!InUse(TK8Family::Sensor, *related) || (wind(*related) && RelatedSensor(*related) == i)))
            pair.Children.push_back({K8Node::FirstSensor + *related, caption(*related), {}});
        nodes.push_back(pair);
    }
    return nodes;
}

std::vector<TK8TreeNode> TK8Records::DeviceNodes(TK8Family family)
{
    std::vector<TK8TreeNode> nodes;
    for (int slot = 0; slot < Capacity(family); ++slot) {
        if (!InUse(family, slot))
            continue;
        // A device without a name is captioned by its number; its name
        // field stays empty until the user names it.
        nodes.push_back({FirstNodeData(family) + slot, AddedCaption(family, slot, false), {}});
    }
    return nodes;
}

std::vector<TK8TreeNode> TK8Records::Nodes(TK8Family family)
{
    switch (family) {
    case TK8Family::Sensor: return SensorNodes();
    case TK8Family::Alarm: {
        std::vector<TK8TreeNode> nodes;
        for (int j = 0; j < FAlarmCapacity; ++j)
            if (InUse(family, j))
                nodes.push_back({K8Node::FirstAlarm + j, Name(family, j), {}});
        return nodes;
    }
    case TK8Family::Sdi12Device:
    case TK8Family::ModbusDevice: return DeviceNodes(family);
    }
    return {};
}

QString TK8Records::AddedCaption(TK8Family family, int slot, bool copy) const
{
    const QString name = Name(family, slot);
    if (!name.isEmpty())
        return name;
    switch (family) {
    case TK8Family::Sensor: return QStringLiteral("Disabled");
    case TK8Family::Alarm: return copy ? QStringLiteral("Disabled") : QStringLiteral("<Alarm %1>").arg(slot + 1);
    case TK8Family::Sdi12Device:
    case TK8Family::ModbusDevice: return QStringLiteral("<Device %1>").arg(slot + 1);
    }
    return name;
}

std::optional<int> TK8Records::Add(TK8Family family, std::optional<int> copyFrom)
{
    const std::optional<int> slot = Place(family, copyFrom);
    if (slot)
        Written(family, *slot);
    return slot;
}

void TK8Records::Written(TK8Family family, int slot) const
{
    if (OnRecordWritten)
        OnRecordWritten(RecordOffset(family, slot), RecordSize(family));
}

std::optional<int> TK8Records::Place(TK8Family family, std::optional<int> copyFrom)
{
    const int slot = LowestFree(family);
    if (slot < 0 || FImage.size() != kK8ImageSize)
        return std::nullopt;
    if (copyFrom && (*copyFrom < 0 || *copyFrom >= Capacity(family)))
        copyFrom.reset();
    const int base = RecordOffset(family, slot);
    const int size = RecordSize(family);
    if (copyFrom) {
        const QByteArray source = FImage.mid(RecordOffset(family, *copyFrom), size);
        FImage.replace(base, size, source);
        if (family == TK8Family::Sdi12Device) {
            FImage[base + kK8Sdi12AddressField] = 0;
            WriteFullName(FImage, base + kSdi12NameField, kSdi12NameWidth,
                          Name(family, *copyFrom) + QLatin1String(kCopySuffix));
        } else if (family == TK8Family::ModbusDevice) {
            WriteFullName(FImage, base + kModbusNameField, kModbusNameWidth,
                          Name(family, *copyFrom) + QLatin1String(kCopySuffix));
        } else if (family == TK8Family::Sensor) {
            // A copy reads no measurement that no device owns: the original
            // shows it held ("Device not found"), but a second sensor on it
            // would read whatever a device added later is given there. The
            // copy starts without a source, as a copied SDI-12 device
            // starts without an address, until the user picks one.
            const int measurement = K8ReadU16(FImage, base + kK8SensorSourceField) - kK8MeasurementSource;
            if (measurement >= 0 && measurement < kK8MeasurementSlots && !MeasurementUsage(FImage)[size_t(measurement)].Used)
                K8WriteU16(FImage, base + kK8SensorSourceField, 0);
            // Nor does it name as its wind partner a sensor that is not in
            // use (one the logger holds so): the original keeps it held,
            // the copy starts without a partner.
            const int related = K8ReadU16(FImage, base + kSensorRelatedField);
            if (qint32(K8ReadU32(FImage, base + kSensorProcessModeField)) >= kFirstWindMode && related > 0 &&
                !InUse(TK8Family::Sensor, related - 1))
                K8WriteU16(FImage, base + kSensorRelatedField, 0);
        } else if (family == TK8Family::Alarm) {
            // An alarm kept on a deleted sensor's slot shows it held; its
            // copy is a new alarm and watches no sensor that is not in use:
            // it starts without one, as an alarm added does.
            const int watched = quint8(FImage[base + kAlarmSensorField]);
            if (watched > 0 && !InUse(TK8Family::Sensor, watched - 1))
                FImage[base + kAlarmSensorField] = 0;
        }
    } else if (family == TK8Family::Sensor) {
        FImage.replace(base, size, QByteArray(size, '\0'));
    } else if (family == TK8Family::Sdi12Device) {
        // The first measurement is kept in UTC: a new device starts at local midnight.
        const int hour = quint8(FImage[base + kSdi12FirstMeasureHour]);
        const int minute = quint8(FImage[base + kSdi12FirstMeasureHour + 1]);
        const int offset = qint16(K8ReadU16(FImage, kUtcOffsetOffset));
        const QTime time = QTime(0, 0).addSecs((qint64(hour) * 60 + minute + offset) * 60);
        FImage[base + kSdi12FirstMeasureHour] = char(time.hour());
        FImage[base + kSdi12FirstMeasureHour + 1] = char(time.minute());
        FImage[base + kSdi12FirstMeasureHour + 2] = char(time.second());
    }
    SetTaken(family, slot, true);
    return slot;
}

QList<TSensorSourceChange> TK8Records::FreeMapEntry(TK8Family family, int slot)
{
    QList<TSensorSourceChange> cleared;
    const int e = MapEntryOf(family, slot);
    if (e < 0)
        return cleared;
    // The sensors on the released measurements are taken off them, as when
    // a device's block shrinks.
    for (const int sensor : SensorsReading(family, slot)) {
        const int at = RecordOffset(TK8Family::Sensor, sensor) + kK8SensorSourceField;
        cleared.append({sensor + 1, K8ReadU16(FImage, at), 0});
        K8WriteU16(FImage, at, 0);
    }
    const int entry = kK8MapBase + kK8MapEntrySize * e;
    K8WriteU32(FImage, entry, 0);
    FImage[entry + kK8MapFirstSlotField] = 0;
    FImage[entry + kK8MapSlotCountField] = 0;
    return cleared;
}

QList<TSensorSourceChange> TK8Records::Delete(TK8Family family, int slot)
{
    QList<TSensorSourceChange> cleared;
    if (slot < 0 || slot >= Capacity(family) || FImage.size() != kK8ImageSize)
        return cleared;
    if (family == TK8Family::Sensor) {
        for (int k = 0; k < FSensorCapacity; ++k) {
            const int field = RecordOffset(family, k) + kSensorRelatedField;
            if (K8ReadU16(FImage, field) == slot + 1)
                K8WriteU16(FImage, field, 0);
        }
    }
    if (family == TK8Family::Sdi12Device || family == TK8Family::ModbusDevice)
        cleared = FreeMapEntry(family, slot);
    FImage.replace(RecordOffset(family, slot), RecordSize(family), QByteArray(RecordSize(family), '\0'));
    SetTaken(family, slot, false);
    Written(family, slot);
    return cleared;
}

std::optional<std::pair<int, int>> TK8Records::AddWindPair(const QString& speedName, const QString& directionName)
{
    const int speed = LowestFree(TK8Family::Sensor);
    // A name the logger cannot hold is never stored altered or blank.
    if (speed < 0 || FImage.size() != kK8ImageSize || !EncodeWindows1252(speedName).Whole()
        || !EncodeWindows1252(directionName).Whole())
        return std::nullopt;
    SetTaken(TK8Family::Sensor, speed, true);
    const int direction = LowestFree(TK8Family::Sensor);
    if (direction < 0) {
        SetTaken(TK8Family::Sensor, speed, false);
        return std::nullopt;
    }
    SetTaken(TK8Family::Sensor, direction, true);
    const struct {
        int Slot;
        const QString& Name;
        int Mode;
        int Partner;
    } members[] = {{speed, speedName, kFirstWindMode, direction}, {direction, directionName, kFirstWindMode + 1, speed}};
    for (const auto& m : members) {
        const int base = RecordOffset(TK8Family::Sensor, m.Slot);
        FImage.replace(base, kK8SensorSize, QByteArray(kK8SensorSize, '\0'));
        WriteK8Text(FImage, base + kK8SensorNameField, kK8SensorNameWidth, m.Name);
        K8WriteU32(FImage, base + kSensorProcessModeField, quint32(m.Mode));
        K8WriteU16(FImage, base + kSensorRelatedField, quint16(m.Partner + 1));
    }
    Written(TK8Family::Sensor, speed);
    Written(TK8Family::Sensor, direction);
    return std::pair{speed, direction};
}

std::optional<int> TK8Records::AddScannedSdi12Device(char address, const QString& model, int variables,
                                                     const QString& command, TScannedSdi12Refusal* refusal)
{
    const auto refuse = [refusal](TScannedSdi12Refusal why) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    if (!EncodeWindows1252(model).Whole())
        return refuse(TScannedSdi12Refusal::NameNotInCodePage);
    // What the image held, put back whole when the device finds no room.
    const QByteArray before = FImage;
    const std::optional<int> slot = Place(TK8Family::Sdi12Device, std::nullopt);
    if (!slot)
        return refuse(TScannedSdi12Refusal::NoFreeDevice);
    const int base = RecordOffset(TK8Family::Sdi12Device, *slot);
    FImage[base + kK8Sdi12AddressField] = address;
    WriteK8Text(FImage, base + kSdi12NameField, kSdi12NameWidth, model);
    K8WriteU32(FImage, base + kK8Sdi12VariablesField, quint32(qBound(0, variables, 75)));
    const int commandIndex = command == QLatin1String("CC") ? 2 : command == QLatin1String("C") ? 1 : 0;
    K8WriteU32(FImage, base + kSdi12CommandField, quint32(commandIndex));
    (void)RemapSdi12Sensors(FImage, *slot, 0);
    if (!Sdi12DeviceOwnsItsMeasurements(FImage, *slot)) {
        FImage = before;
        SetTaken(TK8Family::Sdi12Device, *slot, false);
        return refuse(TScannedSdi12Refusal::NoFreeMeasurements);
    }
    if (refusal)
        *refusal = TScannedSdi12Refusal::None;
    Written(TK8Family::Sdi12Device, *slot);
    return slot;
}
