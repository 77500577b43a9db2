/*
 * Translates between the source code a sensor stores and the choice of list entry, device and
 * variable its page shows. Both directions go through the measurement map: reading finds the entry
 * whose slots cover the code and then the device with that entry's key, while writing turns the
 * device into a key, finds its entry and adds the variable to its first slot. Device keys and map
 * entries are read afresh from the image on each call, so the results follow its current contents.
 */
#include "K8SensorSource.h"

#include "K8Image.h"
#include "K8SensorIds.h"
#include "Sdi12Remap.h"

#include <array>

namespace {

// Modbus device d has key 64 + d, so the ten devices take keys 64 to 73, the same range
// SourceListId tests.
constexpr int kModbusKeyBase = 64;
constexpr int kModbusDevices = 10;
constexpr int kModbusDeviceBase = 776;
constexpr int kModbusDeviceSize = 68;
constexpr int kRegisterCountField = 26;

constexpr std::array<const char*, 32> kTexts = {
    "Disabled",          "Supply Voltage",   "Battery Voltage (External)", "Battery Voltage (Internal)",
    "Supply Current",    "Battery Current (External)", "Analog In 1",     "Analog In 2",
    "Temperature",       "Change of State 1", "Change of State 2",         "Change of State 3",
    "Pulse In 1",        "Pulse In 2",       "Pulse In 3",                 "Auto Pulse 1",
    "Auto Pulse 2",      "Auto Pulse 3",     "Frequency 1",                "Frequency 2",
    "Frequency 3",       "Day To Now 1",     "Day To Now 2",               "Day To Now 3",
    "Year To Date 1",    "Year To Date 2",   "Year To Date 3",             "Running Total 1",
    "Running Total 2",   "Running Total 3",  "RSSI (DBA)",                 "RSSI (DBB)",
};

// One block of the map: it covers slots First to First + Count - 1, so a Count of 0 covers none.
struct TMapEntry {
    int Key = 0;
    int First = 0;
    int Count = 0;
};

TMapEntry Entry(const QByteArray& image, int e)
{
    const int at = kK8MapBase + kK8MapEntrySize * e;
    // The casts to quint8 keep slot numbers and counts above 127 from turning negative.
    return {qint32(K8ReadU32(image, at)), at + kK8MapSlotCountField < image.size() ? quint8(image[at + kK8MapFirstSlotField]) : 0,
            at + kK8MapSlotCountField < image.size() ? quint8(image[at + kK8MapSlotCountField]) : 0};
}

// The first entry whose key is key; -1 when none is.
int EntryOfKey(const QByteArray& image, int key)
{
    for (int e = 0; e < kK8MapEntryCount; ++e)
        if (Entry(image, e).Key == key)
            return e;
    return -1;
}

// Gives 0 for a device out of range or beyond the image's end; callers take 0 as no key and skip
// the map lookup.
int Sdi12Key(const QByteArray& image, int device)
{
    if (device < 0 || device >= kK8Sdi12DeviceCount)
        return 0;
    const int at = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * device + kK8Sdi12AddressField;
    return at < image.size() ? Sdi12CharToCode(quint8(image[at])) : 0;
}

} // namespace

const std::vector<int>& K8SourceIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> list;
        for (int id = 0; id < int(kTexts.size()); ++id)
            list.push_back(id);
        list.push_back(kK8SourceSdi12);
        list.push_back(kK8SourceModbus);
        return list;
    }();
    return ids;
}

QString K8SourceText(int id)
{
    if (id >= 0 && id < int(kTexts.size()))
        return QString::fromLatin1(kTexts[size_t(id)]);
    if (id == kK8SourceSdi12)
        return QStringLiteral("SDI-12");
    if (id == kK8SourceModbus)
        return QStringLiteral("Modbus Device");
    return {};
}

TK8SourceSelection K8SourceSelection(const QByteArray& image, int code)
{
    TK8SourceSelection selection;
    selection.ListId = SourceListId(image, code);
    // A measurement source owned by neither kind of device leaves here with ListId 0 and with
    // Device and Variable still -1.
    if (code < kK8MeasurementSource || (selection.ListId != kK8SourceSdi12 && selection.ListId != kK8SourceModbus))
        return selection;
    const int slot = code - kK8MeasurementSource;
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const TMapEntry entry = Entry(image, e);
        // With First 8 and Count 4 the block holds slots 8 to 11, so code 75 is slot 10 and gives
        // Variable 2.
        if (slot < entry.First || slot >= entry.First + entry.Count)
            continue;
        selection.Variable = slot - entry.First;
        if (selection.ListId == kK8SourceModbus) {
            selection.Device = entry.Key - kModbusKeyBase;
        } else {
            // Key 0 is left out so that a device without a usable address cannot match an entry
            // whose key is 0. When no device matches, Variable is set but Device stays -1.
            for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
                if (Sdi12Key(image, d) != 0 && Sdi12Key(image, d) == entry.Key) {
                    selection.Device = d;
                    break;
                }
        }
        break;
    }
    return selection;
}

int K8SourceCode(const QByteArray& image, const TK8SourceSelection& selection)
{
    // A plain id is its own code; ids 32 to 64 have no text in the table and give -1, as negative
    // ones do.
    if (selection.ListId != kK8SourceSdi12 && selection.ListId != kK8SourceModbus)
        return selection.ListId >= 0 && selection.ListId < int(kTexts.size()) ? selection.ListId : -1;
    int key = 0;
    if (selection.ListId == kK8SourceSdi12)
        key = Sdi12Key(image, selection.Device);
    else if (selection.Device >= 0 && selection.Device < kModbusDevices)
        key = kModbusKeyBase + selection.Device;
    const int e = key != 0 ? EntryOfKey(image, key) : -1;
    if (e < 0)
        return -1;
    const TMapEntry entry = Entry(image, e);
    if (selection.Variable < 0 || selection.Variable >= entry.Count)
        return -1;
    // The reverse of K8SourceSelection: First 8 and Variable 2 give slot 10, stored as 75.
    const int slot = entry.First + selection.Variable;
    return slot < kK8MeasurementSlots ? kK8MeasurementSource + slot : -1;
}

int K8Sdi12Variables(const QByteArray& image, int device)
{
    const int key = Sdi12Key(image, device);
    const int e = key != 0 ? EntryOfKey(image, key) : -1;
    return e < 0 ? 0 : Entry(image, e).Count;
}

int K8ModbusVariables(const QByteArray& image, const TK8RegisterList& list, int device)
{
    const int count = K8ReadU16(image, kModbusDeviceBase + kModbusDeviceSize * device + kRegisterCountField);
    int registers = 0;
    int variables = 0;
    for (const char type : list) {
        // The register total is tested before a type is added, so the last variable may reach past
        // the count: with a count of 3 and types of two registers each, the totals run 2, 4 and
        // the result is 2. The second test keeps the result within the count even if types add no
        // registers.
        if (registers >= count || variables >= count)
            break;
        registers += RegistersOfType(quint8(type));
        ++variables;
    }
    return variables;
}
