/*
 * Edits the logger image in place so that the measurement map and the sensors' source words stay
 * in step when a Modbus device gains, loses or regains variables. A device's map entries are found
 * by scanning for its key, and a usage table computed from the image links slots to the sensors
 * reading them. Remapping, releasing and restoring take that table once, before their first write,
 * and work from it while the image changes. Two smaller checks, on block ownership and on the
 * Slave role, only read the image.
 */
#include "K8ModbusRemap.h"

#include "K8Image.h"

#include <algorithm>

namespace {

// Byte offset of the 32-bit role word within a device's block.
constexpr int kRoleField = 20;
constexpr int kSlaveRole = 1;

int MapEntry(int e)
{
    return kK8MapBase + kK8MapEntrySize * e;
}

// Takes a zero-based index, while the usage table and the change list number sensors from 1, so
// callers subtract 1.
int SensorSourceAt(int sensor0)
{
    return kK8SensorBase + kK8SensorSize * sensor0 + kK8SensorSourceField;
}

} // namespace

// Once the count differs there are three courses: shrink in place, claim a first block, or move to
// a larger one. The first entry found under the key is taken as the device's block.
QList<TSensorSourceChange> RemapModbusSensors(QByteArray& image, int device, int wanted, const TChangeLog& log)
{
    QList<TSensorSourceChange> changes;
    if (image.size() < kK8ImageSize || device < 0 || device >= kK8ModbusDevices || wanted < 0 ||
        wanted > kK8MeasurementSlots)
        return changes;
    const qint32 key = kK8ModbusKeyBase + device;
    int old = -1;
    for (int e = 0; e < kK8MapEntryCount && old < 0; ++e)
        if (qint32(K8ReadU32(image, MapEntry(e))) == key)
            old = e;
    const int oldFirst = old >= 0 ? quint8(image[MapEntry(old) + kK8MapFirstSlotField]) : 0;
    const int oldCount = old >= 0 ? quint8(image[MapEntry(old) + kK8MapSlotCountField]) : 0;
    if ((old >= 0 && oldCount == wanted) || (old < 0 && wanted == 0))
        return changes;

    // Taken before any source is rewritten, because an enlarged block can overlap the old one.
    // With the old block at slot 10 and the new one at 11, a sensor moved from source 75 to 76
    // would otherwise be found again on slot 11 and moved on to 77.
    const TMeasurementUsage usage = MeasurementUsage(image);
    const auto setSource = [&](int sensor1, int source, const QString& line) {
        const int at = SensorSourceAt(sensor1 - 1);
        // The old source has to be recorded before the write below replaces it.
        changes.append({sensor1, K8ReadU16(image, at), source});
        K8WriteU16(image, at, quint16(source));
        if (log)
            log(line);
    };
    if (old >= 0 && wanted < oldCount) {
        // The key stays even when wanted is 0, leaving an entry that holds no slots. Shrinking a
        // block of 4 at slot 10 to 2 clears the sensors on slots 12 and 13, sources 77 and 78.
        image[MapEntry(old) + kK8MapSlotCountField] = char(wanted);
        for (int i = oldFirst + wanted; i < std::min(oldFirst + oldCount, kK8MeasurementSlots); ++i)
            for (const int sensor : usage[size_t(i)].Sensors)
                setSource(sensor, 0,
                          QStringLiteral("Cleared Sensor %1 from %2: measurement released")
                              .arg(sensor)
                              .arg(kK8MeasurementSource + i));
        return changes;
    }
    int entry = FindFreeMeasurementBlock(image, quint8(key), wanted, usage);
    if (entry < 0 && old >= 0) {
        // No run beside the old block: the block may take its own slots
        // again, its sensors going along to their places in it.
        entry = FindFreeMeasurementBlock(image, quint8(key), wanted, UsageWithoutBlock(usage, oldFirst, oldCount));
    }
    // A device that had no block is finished here: the search has already filled in its entry, and
    // no sensor needs moving.
    if (entry < 0 || old < 0)
        return changes;
    const int newFirst = quint8(image[MapEntry(entry) + kK8MapFirstSlotField]);
    // Here wanted exceeds oldCount, so each old slot has a place at the same offset in the new
    // block.
    for (int k = 0; k < oldCount && oldFirst + k < kK8MeasurementSlots; ++k) {
        const int source = kK8MeasurementSource + newFirst + k;
        for (const int sensor : usage[size_t(oldFirst + k)].Sensors)
            setSource(sensor, source,
                      QStringLiteral("Updated Sensor %1 from %2 to %3")
                          .arg(sensor)
                          .arg(kK8MeasurementSource + oldFirst + k)
                          .arg(source));
    }
    // Freed only after the search and the moves; a zero key marks the entry as free.
    K8WriteU32(image, MapEntry(old), 0);
    image[MapEntry(old) + kK8MapFirstSlotField] = 0;
    image[MapEntry(old) + kK8MapSlotCountField] = 0;
    return changes;
}

QList<TSensorSourceChange> ReleaseModbusBlock(QByteArray& image, int device, const TChangeLog& log)
{
    QList<TSensorSourceChange> changes;
    if (image.size() < kK8ImageSize || device < 0 || device >= kK8ModbusDevices)
        return changes;
    const qint32 key = kK8ModbusKeyBase + device;
    const TMeasurementUsage usage = MeasurementUsage(image);
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        if (qint32(K8ReadU32(image, MapEntry(e))) != key)
            continue;
        const int first = quint8(image[MapEntry(e) + kK8MapFirstSlotField]);
        const int count = quint8(image[MapEntry(e) + kK8MapSlotCountField]);
        for (int i = first; i < std::min(first + count, kK8MeasurementSlots); ++i)
            for (const int sensor : usage[size_t(i)].Sensors) {
                const int at = SensorSourceAt(sensor - 1);
                // Entries under one key may overlap, and the table still lists a sensor cleared
                // through an earlier one. Skipping it keeps it to one change and one log line.
                if (K8ReadU16(image, at) == 0)
                    continue;
                changes.append({sensor, K8ReadU16(image, at), 0});
                K8WriteU16(image, at, 0);
                if (log)
                    log(QStringLiteral("Cleared Sensor %1 from %2: measurement released")
                            .arg(sensor)
                            .arg(kK8MeasurementSource + i));
            }
        K8WriteU32(image, MapEntry(e), 0);
        image[MapEntry(e) + kK8MapFirstSlotField] = 0;
        image[MapEntry(e) + kK8MapSlotCountField] = 0;
    }
    return changes;
}

bool ModbusDeviceOwnsItsMeasurements(const QByteArray& image, int device, int wanted)
{
    // Answered before the size and device checks, so a count of 0 gives true even for a short
    // image or while a block is still held.
    if (wanted == 0)
        return true;
    if (image.size() < kK8ImageSize || device < 0 || device >= kK8ModbusDevices)
        return false;
    for (int e = 0; e < kK8MapEntryCount; ++e)
        if (qint32(K8ReadU32(image, MapEntry(e))) == kK8ModbusKeyBase + device)
            return quint8(image[MapEntry(e) + kK8MapSlotCountField]) == wanted;
    return false;
}

// Works in two passes: the first tests each entry and collects those to restore, the second
// writes, so a refusal halfway through leaves nothing partly restored.
bool RestoreLoadedModbusBlocks(QByteArray& image, const QByteArray& loaded, int device)
{
    if (image.size() < kK8ImageSize || loaded.size() != image.size() || device < 0 || device >= kK8ModbusDevices)
        return false;
    const qint32 key = kK8ModbusKeyBase + device;
    const TMeasurementUsage usage = MeasurementUsage(image);
    QList<int> entries;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        if (qint32(K8ReadU32(image, MapEntry(e))) == key)
            return false;
        if (qint32(K8ReadU32(loaded, MapEntry(e))) != key)
            continue;
        if (K8ReadU32(image, MapEntry(e)) != 0)
            return false;
        const int first = quint8(loaded[MapEntry(e) + kK8MapFirstSlotField]);
        const int count = quint8(loaded[MapEntry(e) + kK8MapSlotCountField]);
        for (int i = first; i < std::min(first + count, kK8MeasurementSlots); ++i)
            if (MeasurementTaken(usage[size_t(i)]))
                return false;
        entries << e;
    }
    // Whole entries are replaced by the same number of bytes, so later offsets in the image stay
    // put.
    for (const int e : std::as_const(entries))
        image.replace(MapEntry(e), kK8MapEntrySize, loaded.mid(MapEntry(e), kK8MapEntrySize));
    return true;
}

bool OtherSlaveOnChannel(const QByteArray& image, int device, int channel)
{
    if (image.size() < kK8ModbusDeviceBase + kK8ModbusDeviceSize * kK8ModbusDevices || device < 0 ||
        device >= kK8ModbusDevices)
        return false;
    // The result is never 0, while the other devices' channels are compared as stored, so a Slave
    // stored with channel 0 does not match.
    const int mine = channel == 0 ? 1 : channel;
    for (int d = 0; d < kK8ModbusDevices; ++d) {
        const int base = kK8ModbusDeviceBase + kK8ModbusDeviceSize * d;
        if (d != device && qint32(K8ReadU32(image, base + kRoleField)) == kSlaveRole &&
            quint8(image[base + kK8ModbusChannelField]) == mine)
            return true;
    }
    return false;
}

QString ModbusWriteValueHex(const QString& text)
{
    bool ok = false;
    // Reads decimal only, so "0x10" gives an empty result. The unsigned cast below yields the
    // two's complement: 10 becomes 0x0A, 256 becomes 0x100 and -1 becomes 0xFFFFFFFF.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return QStringLiteral("0x") + QStringLiteral("%1").arg(quint32(value), 2, 16, QLatin1Char('0')).toUpper();
}
