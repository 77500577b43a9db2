/*
 * Keeps the measurement map and the sensor sources in step when an SDI-12 device changes address
 * or measurement count. RemapSdi12Sensors finds the device's entry by its previous address, then
 * re-codes it, shrinks it in place or moves it to a larger block, rewriting the sources of the
 * sensors concerned. It expects the device record to hold the new values already.
 * Sdi12DeviceOwnsItsMeasurements can be asked afterwards whether the change found room. The log
 * functions at the end append a line to a file per day.
 */
#include "Sdi12Remap.h"

#include "K8Image.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

int MapEntry(int e)
{
    return kK8MapBase + kK8MapEntrySize * e;
}

// Code 0 marks a free entry; the searches below rely on it, whatever the slot bytes still hold.
qint32 EntryCode(const QByteArray& image, int e)
{
    return qint32(K8ReadU32(image, MapEntry(e)));
}

int EntryFirst(const QByteArray& image, int e)
{
    // Unlike K8ReadU32, at() has no fallback outside the buffer, so callers first check for a
    // full-size image. The cast to quint8 keeps slots from 128 up from turning negative where char
    // is signed.
    return quint8(image.at(MapEntry(e) + kK8MapFirstSlotField));
}

int EntryCount(const QByteArray& image, int e)
{
    return quint8(image.at(MapEntry(e) + kK8MapSlotCountField));
}

void SetEntry(QByteArray& image, int e, qint32 code, int first, int count)
{
    K8WriteU32(image, MapEntry(e), quint32(code));
    image[MapEntry(e) + kK8MapFirstSlotField] = char(first);
    image[MapEntry(e) + kK8MapSlotCountField] = char(count);
}

int SensorRecord(int sensor0)
{
    return kK8SensorBase + kK8SensorSize * sensor0;
}

int SensorSource(const QByteArray& image, int sensor0)
{
    return K8ReadU16(image, SensorRecord(sensor0) + kK8SensorSourceField);
}

int FirstFreeEntry(const QByteArray& image)
{
    for (int e = 0; e < kK8MapEntryCount; ++e)
        if (EntryCode(image, e) == 0)
            return e;
    return -1;
}

int LowestFreeRun(const TMeasurementUsage& usage, int count)
{
    // A count of 0 must fail here, because an empty run would match at slot 0.
    if (count < 1 || count > kK8MeasurementSlots)
        return -1;
    // The first fit from the bottom wins: with slots 0-4 and 8 taken, a run of 4 fails at 5, as it
    // would include 8, and is found at 9.
    for (int j = 0; j + count <= kK8MeasurementSlots; ++j) {
        const auto begin = usage.begin() + j;
        if (std::none_of(begin, begin + count, MeasurementTaken))
            return j;
    }
    return -1;
}

void SetSource(QByteArray& image, int sensor1, int source, QList<TSensorSourceChange>& changes,
               const TChangeLog& log, const QString& line)
{
    const int old = SensorSource(image, sensor1 - 1);
    K8WriteU16(image, SensorRecord(sensor1 - 1) + kK8SensorSourceField, quint16(source));
    changes.append({sensor1, old, source});
    if (log)
        log(line);
}

} // namespace

// Each range has its own shift to ASCII: code 11 gives 57 ('9'), 12 gives 65 ('A') and 63 gives
// 122 ('z'). Sdi12CharToCode must stay the exact inverse.
quint8 Sdi12CodeToChar(int code)
{
    if (code >= 2 && code <= 11)
        return quint8(code + 46);
    if (code >= 12 && code <= 37)
        return quint8(code + 53);
    if (code >= 38 && code <= 63)
        return quint8(code + 59);
    return 0xFF;
}

int Sdi12CharToCode(quint8 character)
{
    if (character >= '0' && character <= '9')
        return character - 46;
    if (character >= 'A' && character <= 'Z')
        return character - 53;
    if (character >= 'a' && character <= 'z')
        return character - 59;
    return 0;
}

qint32 MeasurementDeviceCode(const QByteArray& image, int measurement)
{
    if (image.size() < kK8ImageSize)
        return 0;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const qint32 code = EntryCode(image, e);
        const int first = EntryFirst(image, e);
        if (code != 0 && measurement >= first && measurement < first + EntryCount(image, e))
            return code;
    }
    return 0;
}

TMeasurementUsage MeasurementUsage(const QByteArray& image)
{
    TMeasurementUsage usage;
    if (image.size() < kK8ImageSize)
        return usage;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        if (EntryCode(image, e) == 0)
            continue;
        // A damaged entry may run past the last measurement: mark what exists.
        const int first = EntryFirst(image, e);
        const int end = std::min(first + EntryCount(image, e), kK8MeasurementSlots);
        for (int i = first; i < end; ++i)
            usage[i].Used = true;
    }
    for (int n = 0; n < kK8SensorCount; ++n) {
        // Sources below 65 come out negative and are skipped, among them 0 for an unused sensor;
        // source 256 is the last measurement, 191.
        const int measurement = SensorSource(image, n) - kK8MeasurementSource;
        if (measurement >= 0 && measurement < kK8MeasurementSlots)
            usage[measurement].Sensors.append(n + 1);
    }
    return usage;
}

bool MeasurementTaken(const TMeasurementUse& use)
{
    return use.Used || !use.Sensors.isEmpty();
}

TMeasurementUsage UsageWithoutBlock(TMeasurementUsage usage, int first, int count)
{
    // Both ends are clamped, since first and count may come from an entry that runs past the last
    // slot.
    for (int i = std::max(first, 0); i < std::min(first + count, kK8MeasurementSlots); ++i)
        usage[size_t(i)] = TMeasurementUse();
    return usage;
}

int FindFreeMeasurementBlock(QByteArray& image, quint8 deviceCode, int count, const TMeasurementUsage& usage)
{
    if (image.size() < kK8ImageSize)
        return -1;
    // Both searches finish before the first write, so a failure leaves the image as it was. Slots
    // are judged by the caller's usage alone, which lets RemapSdi12Sensors offer the device its
    // own old slots.
    const int entry = FirstFreeEntry(image);
    const int start = LowestFreeRun(usage, count);
    if (entry < 0 || start < 0)
        return -1;
    SetEntry(image, entry, deviceCode, start, count);
    return entry;
}

QList<TSensorSourceChange> RemapSdi12Sensors(QByteArray& image, int device, quint8 previousAddress,
                                             const TChangeLog& log)
{
    QList<TSensorSourceChange> changes;
    if (image.size() < kK8ImageSize || device < 0 || device >= kK8Sdi12DeviceCount)
        return changes;
    const int record = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * device;
    const quint8 address = quint8(image.at(record + kK8Sdi12AddressField));
    const qint32 newCount = qint32(K8ReadU32(image, record + kK8Sdi12VariablesField));
    if (newCount < 0 || newCount > kK8MeasurementSlots)
        return changes;

    // Only an address character can name a device's entry (0xFF is no
    // address, and would match the Modbus entries).
    int old = -1;
    // The first matching entry wins. A previous address that is no address character leaves old at
    // -1, and the device is treated as one without a block.
    for (int e = 0; e < kK8MapEntryCount && old < 0 && Sdi12CharToCode(previousAddress) != 0; ++e)
        if (Sdi12CodeToChar(EntryCode(image, e)) == previousAddress)
            old = e;
    const int oldCount = old >= 0 ? EntryCount(image, old) : 0;
    const int oldFirst = old >= 0 ? EntryFirst(image, old) : 0;

    // With the count unchanged the slots stay, so no sensor source needs touching. An address of 0
    // writes code 0 and thereby frees the entry.
    if (old >= 0 && newCount == oldCount) {
        K8WriteU32(image, MapEntry(old), quint32(Sdi12CharToCode(address)));
        return changes;
    }
    if (old < 0 && newCount == 0)
        return changes;

    // Taken before any edit, because the loops below walk these sensor lists while SetSource
    // rewrites the sources they were made from.
    const TMeasurementUsage usage = MeasurementUsage(image);
    if (old >= 0 && newCount < oldCount) {
        // The block stays where it is, under the address the device has now
        // (the page may change address and count in one write-back).
        if (Sdi12CharToCode(address) != 0)
            K8WriteU32(image, MapEntry(old), quint32(Sdi12CharToCode(address)));
        image[MapEntry(old) + kK8MapSlotCountField] = char(newCount);
        // A block at 10 shrinking from 5 to 3 releases slots 13 and 14, so sensors with sources 78
        // and 79 are set to 0. The end is clamped for an entry that runs past the map.
        for (int i = oldFirst + newCount; i < std::min(oldFirst + oldCount, kK8MeasurementSlots); ++i)
            for (int sensor : usage[i].Sensors)
                SetSource(image, sensor, 0, changes, log,
                          QStringLiteral("Cleared Sensor %1 from %2: measurement released")
                              .arg(sensor)
                              .arg(kK8MeasurementSource + i));
        return changes;
    }

    // The old entry is still in place here, so growing needs a second free entry even when the new
    // block reuses the old slots.
    int entry = FindFreeMeasurementBlock(image, quint8(Sdi12CharToCode(address)), newCount, usage);
    if (entry < 0 && old >= 0) {
        // No run beside the old block: the block may take its own slots
        // again, its sensors going along to their places in it.
        entry = FindFreeMeasurementBlock(image, quint8(Sdi12CharToCode(address)), newCount,
                                         UsageWithoutBlock(usage, oldFirst, oldCount));
    }
    // A device that had no block is finished once its entry is written, as there are no sensors to
    // move.
    if (entry < 0 || old < 0)
        return changes;
    const int newFirst = EntryFirst(image, entry);
    // Only a larger count gets this far, so each old place also exists in the new block. With the
    // old block at 10 and the new one at 20, a sensor on slot 11 goes from source 76 to 86.
    for (int k = 0; k < oldCount && oldFirst + k < kK8MeasurementSlots; ++k) {
        const int source = kK8MeasurementSource + newFirst + k;
        // The log text is built before SetSource runs, so SensorSource still returns the old
        // source in it.
        for (int sensor : usage[oldFirst + k].Sensors)
            SetSource(image, sensor, source, changes, log,
                      QStringLiteral("Updated Sensor %1 from %2 to %3")
                          .arg(sensor)
                          .arg(SensorSource(image, sensor - 1))
                          .arg(source));
    }
    // Freed only after the move; it cannot be the new entry, whose code was 0 when it was chosen.
    SetEntry(image, old, 0, 0, 0);
    return changes;
}

bool Sdi12DeviceOwnsItsMeasurements(const QByteArray& image, int device)
{
    if (image.size() < kK8ImageSize || device < 0 || device >= kK8Sdi12DeviceCount)
        return false;
    const int record = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * device;
    const int code = Sdi12CharToCode(quint8(image.at(record + kK8Sdi12AddressField)));
    // The count is read as signed and compared at full width with the entry's single byte, so a
    // negative or oversized count gives false instead of matching by its low byte.
    const qint64 count = qint32(K8ReadU32(image, record + kK8Sdi12VariablesField));
    if (code == 0 || count == 0)
        return true;
    for (int e = 0; e < kK8MapEntryCount; ++e)
        if (EntryCode(image, e) == code)
            return EntryCount(image, e) == count;
    return false;
}

QString DatedLogPath(const QString& logsFolder, const QString& logName, const QDateTime& now)
{
    return QDir(logsFolder).filePath(logName + now.toString(QStringLiteral("_yyyyMMdd")) + QStringLiteral(".log"));
}

bool AppendDatedLog(const QString& text, const QString& logName, const QString& logsFolder, const QDateTime& now)
{
    if (!QDir().mkpath(logsFolder))
        return false;
    // The same now names the file and stamps the line, so an entry made around midnight lands in
    // the log of its own day.
    QFile file(DatedLogPath(logsFolder, logName, now));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line =
        ToWindows1252(now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss ")) + text) + QByteArrayLiteral("\r\n");
    // A short write or a failed flush, as on a full disk, is reported as false, though part of the
    // line may already be in the file.
    return file.write(line) == line.size() && file.flush();
}
