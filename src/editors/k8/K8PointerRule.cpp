#include "K8PointerRule.h"

#include "K8Image.h"
#include "K8ModbusRemap.h"
#include "Sdi12Remap.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kSensorRelatedField = 14;
constexpr int kSensorProcessModeField = 104;
constexpr int kFirstWindMode = 4;
constexpr int kAlarmSensorField = 12;

int SensorAt(int i)
{
    return kK8SensorBase + kK8SensorSize * i;
}

int Source(const QByteArray& image, int i)
{
    return K8ReadU16(image, SensorAt(i) + kK8SensorSourceField);
}

bool SensorInUse(const QByteArray& image, int i, int capacity)
{
    return i >= 0 && i < capacity && Source(image, i) != 0;
}

// The partner a vector-wind sensor names (0-based), if any.
std::optional<int> Partner(const QByteArray& image, int i, int capacity)
{
    if (qint32(K8ReadU32(image, SensorAt(i) + kSensorProcessModeField)) < kFirstWindMode)
        return std::nullopt;
    const int related = K8ReadU16(image, SensorAt(i) + kSensorRelatedField);
    if (related < 1 || related > capacity || related - 1 == i)
        return std::nullopt;
    return related - 1;
}

// A partner is there when it is in use or names the sensor back (a pair
// the wind wizard made has no sources until its pages give them).
bool PartnerThere(const QByteArray& image, int i, int partner, int capacity)
{
    return SensorInUse(image, partner, capacity) || Partner(image, partner, capacity) == i;
}

bool Sdi12AddressInUse(const QByteArray& image, int code)
{
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d) {
        const quint8 address = quint8(image[kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12AddressField]);
        if (address != 0 && Sdi12CharToCode(address) == code)
            return true;
    }
    return false;
}

bool ModbusInUse(const QByteArray& image, int device)
{
    return device >= 0 && device < kK8ModbusDevices &&
           image[kK8ModbusDeviceBase + kK8ModbusDeviceSize * device + kK8ModbusChannelField] != 0;
}

struct TEntry {
    qint32 Code = 0;
    int First = 0;
    int Count = 0;
};

TEntry Entry(const QByteArray& image, int e)
{
    const int at = kK8MapBase + kK8MapEntrySize * e;
    return {qint32(K8ReadU32(image, at)), quint8(image[at + kK8MapFirstSlotField]),
            quint8(image[at + kK8MapSlotCountField])};
}

// Whether a map entry's code names a device the image holds.
bool EntryOwnerThere(const QByteArray& image, const TEntry& entry)
{
    if (entry.Code >= 2 && entry.Code <= 63)
        return Sdi12AddressInUse(image, entry.Code);
    return ModbusInUse(image, entry.Code - kK8ModbusKeyBase);
}

// Who owns measurement m: "SDI-12 device d" or "Modbus device m" (1-based,
// the record whose address or slot the block's code names), the code when
// no record answers to it, and empty when no block holds m. A device that
// changes its address keeps its measurements: the owner is its record.
QString OwnerOf(const QByteArray& image, int m)
{
    const qint32 code = MeasurementDeviceCode(image, m);
    if (code == 0)
        return {};
    if (code >= 2 && code <= 63) {
        for (int d = 0; d < kK8Sdi12DeviceCount; ++d) {
            const quint8 address = quint8(image[kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12AddressField]);
            if (address != 0 && Sdi12CharToCode(address) == code)
                return QStringLiteral("SDI-12 device %1").arg(d + 1);
        }
    } else if (ModbusInUse(image, code - kK8ModbusKeyBase)) {
        return QStringLiteral("Modbus device %1").arg(code - kK8ModbusKeyBase + 1);
    }
    return QStringLiteral("device code %1").arg(code);
}

// The measurements two blocks of the map both hold.
QList<int> SharedMeasurements(const QByteArray& image)
{
    std::array<int, kK8MeasurementSlots> holders{};
    QList<int> shared;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const TEntry entry = Entry(image, e);
        if (entry.Code == 0)
            continue;
        for (int m = entry.First; m < std::min(entry.First + entry.Count, kK8MeasurementSlots); ++m)
            if (++holders[size_t(m)] == 2)
                shared.append(m);
    }
    return shared;
}

} // namespace

QStringList K8PointerFaults(const QByteArray& before, const QByteArray& after, int sensorCapacity, int alarmCapacity)
{
    QStringList faults;
    if (before.size() != kK8ImageSize || after.size() != kK8ImageSize)
        return {QStringLiteral("the image is not %1 bytes").arg(kK8ImageSize)};
    const int sensors = std::clamp(sensorCapacity, 0, kK8SensorCount);
    const int alarms = std::clamp(alarmCapacity, 0, kK8AlarmCount);

    // A pointer at a slot nothing lives in is held when the image before the
    // step already held the same pointer at the same dead slot.
    const auto sourceHeld = [&](int source) {
        for (int k = 0; k < sensors; ++k)
            if (Source(before, k) == source && MeasurementDeviceCode(before, source - kK8MeasurementSource) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < sensors; ++i) {
        const int source = Source(after, i);
        const int m = source - kK8MeasurementSource;
        if (m < 0 || m >= kK8MeasurementSlots)
            continue;
        const QString owner = OwnerOf(after, m);
        const QString was = OwnerOf(before, m);
        const bool unchanged = Source(before, i) == source;
        if (owner.isEmpty() && !sourceHeld(source))
            faults << QStringLiteral("sensor %1 reads measurement %2, which no device owns").arg(i + 1).arg(m);
        else if (!owner.isEmpty() && unchanged && was != owner)
            faults << QStringLiteral("sensor %1 reads measurement %2, now owned by %3 instead of %4")
                          .arg(i + 1)
                          .arg(m)
                          .arg(owner, was.isEmpty() ? QStringLiteral("none") : was);
    }

    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const TEntry entry = Entry(after, e);
        if (entry.Code == 0 || EntryOwnerThere(after, entry))
            continue;
        const TEntry was = Entry(before, e);
        if (!(was.Code == entry.Code && was.First == entry.First && was.Count == entry.Count &&
              !EntryOwnerThere(before, was)))
            faults << QStringLiteral("map entry %1 (code %2) names a device not in use").arg(e).arg(entry.Code);
    }
    const QList<int> sharedBefore = SharedMeasurements(before);
    for (const int m : SharedMeasurements(after))
        if (!sharedBefore.contains(m))
            faults << QStringLiteral("measurement %1 is held by two blocks").arg(m);

    // Alarms at sensors. An alarm at a slot not in use is held only when
    // that alarm already watched it so: another alarm pointed there is a
    // new pointer at a freed slot, whichever alarm the logger holds on it.
    for (int j = 0; j < alarms; ++j) {
        const int number = quint8(after[kK8AlarmBase + kK8AlarmSize * j + kAlarmSensorField]);
        if (number == 0)
            continue;
        const int sensor = number - 1;
        const bool unchanged = quint8(before[kK8AlarmBase + kK8AlarmSize * j + kAlarmSensorField]) == number;
        if (!SensorInUse(after, sensor, sensors)) {
            if (!(unchanged && !SensorInUse(before, sensor, sensors)))
                faults << QStringLiteral("alarm %1 watches sensor %2, which is not in use").arg(j + 1).arg(number);
        } else if (unchanged && !SensorInUse(before, sensor, sensors)) {
            faults << QStringLiteral("alarm %1 watches sensor %2, a record put into the slot it watched")
                          .arg(j + 1)
                          .arg(number);
        }
    }

    // Vector-wind partners.
    for (int i = 0; i < sensors; ++i) {
        if (!SensorInUse(after, i, sensors))
            continue;
        const std::optional<int> partner = Partner(after, i, sensors);
        if (!partner)
            continue;
        const bool unchanged = Partner(before, i, sensors) == partner;
        const bool wasThere = PartnerThere(before, i, *partner, sensors);
        if (!PartnerThere(after, i, *partner, sensors)) {
            if (!(unchanged && !wasThere && SensorInUse(before, i, sensors)))
                faults << QStringLiteral("wind sensor %1 names sensor %2, which is not in use").arg(i + 1).arg(*partner + 1);
        } else if (unchanged && SensorInUse(before, i, sensors) && !wasThere) {
            faults << QStringLiteral("wind sensor %1 names sensor %2, a record put into the slot it named")
                          .arg(i + 1)
                          .arg(*partner + 1);
        }
    }
    return faults;
}
