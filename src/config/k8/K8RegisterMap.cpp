/*
 * Converts between the packed register map of an image and separate lists per Modbus device. The
 * map stores no boundaries, so reader and writer both walk the devices in order with one running
 * position and end each device by the register count in its block. Those counts must therefore be
 * in the image before either walk. A change to one device's count or list shifts the entries of
 * the devices after it.
 */
#include "K8RegisterMap.h"

#include "K8Image.h"

namespace {

constexpr int kModbusDeviceBase = 776;
constexpr int kModbusDeviceSize = 68;
constexpr int kRegisterCountField = 26;

int RegisterCount(const QByteArray& image, int device)
{
    // An image too short for the field gives 0, and the device then takes no entries.
    return K8ReadU16(image, kModbusDeviceBase + kModbusDeviceSize * device + kRegisterCountField);
}

} // namespace

int RegistersOfType(int dataType)
{
    return dataType < 4 ? 1 : 2;
}

TK8RegisterWords K8RegisterWords(const QByteArray& image)
{
    TK8RegisterWords words;
    int position = 0;
    for (int device = 0; device < kK8ModbusDeviceCount; ++device) {
        const int count = RegisterCount(image, device);
        int registers = 0;
        // The register sum stops the loop only on an exact hit. With count 3 and types 4, 1 the
        // sum goes 2, 3 and two entries are taken; with types 4, 4, 4 it goes 2, 4, 6 and the
        // limit of three entries ends it. WriteK8RegisterMap has to keep the same rule, or lists
        // would not read back as written.
        for (int taken = 0; taken < count && registers != count && position < kK8RegisterMapEntries; ++taken) {
            const quint16 word = K8ReadU16(image, kK8RegisterMapOffset + 2 * position);
            words[size_t(device)].append(word);
            registers += RegistersOfType(word & 0xFF);
            ++position;
        }
    }
    return words;
}

TK8RegisterLists K8RegisterLists(const QByteArray& image)
{
    TK8RegisterLists lists;
    const TK8RegisterWords words = K8RegisterWords(image);
    for (int device = 0; device < kK8ModbusDeviceCount; ++device)
        for (const quint16 word : words[size_t(device)])
            lists[size_t(device)].append(char(word & 0xFF));
    return lists;
}

namespace {

// Writes the map from the lists, each entry's word from wordOf(device,
// variable, position, type).
template <typename TWordOf>
int WriteK8RegisterMap(QByteArray& image, const TK8RegisterLists& lists, const TWordOf& wordOf)
{
    // Clearing first leaves no old words behind the last entry when the lists have become shorter.
    for (int entry = 0; entry < kK8RegisterMapEntries; ++entry)
        K8WriteU16(image, kK8RegisterMapOffset + 2 * entry, 0);
    int position = 0;
    int dropped = 0;
    for (int device = 0; device < kK8ModbusDeviceCount; ++device) {
        const int count = RegisterCount(image, device);
        const TK8RegisterList& list = lists[size_t(device)];
        int registers = 0;
        for (int i = 0; i < list.size() && i < count && registers != count; ++i) {
            if (position >= kK8RegisterMapEntries) {
                ++dropped;
                // Going on instead of leaving the loop lets the result count the variables of
                // later devices too.
                continue;
            }
            const int type = quint8(list[i]);
            K8WriteU16(image, kK8RegisterMapOffset + 2 * position, wordOf(device, i, position, type));
            registers += RegistersOfType(type);
            ++position;
        }
    }
    return dropped;
}

} // namespace

int RebuildK8RegisterMap(QByteArray& image, const TK8RegisterLists& lists)
{
    // The words as stored: an entry that keeps its data type keeps its word,
    // whatever its high byte holds.
    const QByteArray before = image.mid(kK8RegisterMapOffset, 2 * kK8RegisterMapEntries);
    // The copy above is needed because the map is zeroed before this function is asked for words.
    // Words are matched by map position: a stored 0x0305 stays for type 5 and becomes 0x0004 for
    // type 4.
    return WriteK8RegisterMap(image, lists, [&before](int, int, int position, int type) {
        const quint16 stored = K8ReadU16(before, 2 * position);
        return (stored & 0xFF) == type ? stored : quint16(type);
    });
}

int RebuildK8RegisterMap(QByteArray& image, const TK8RegisterLists& lists, const TK8RegisterWords& words)
{
    // Matching by device and place in its list, not by map position, lets a device keep its high
    // bytes when an earlier device's list grows or shrinks.
    return WriteK8RegisterMap(image, lists, [&words](int device, int i, int, int type) {
        const QList<quint16>& own = words[size_t(device)];
        return i < own.size() && (own[i] & 0xFF) == type ? own[i] : quint16(type);
    });
}

bool K8RegisterMapHolds(const QByteArray& image, const TK8RegisterLists& lists)
{
    // A list with more entries than its device's register count never compares equal, as reading
    // takes at most that many.
    return K8RegisterLists(image) == lists;
}
