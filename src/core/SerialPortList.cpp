/*
 * Gives serial ports stable COM numbers and turns those numbers back into device paths. The ports
 * Qt reports go through NumberSerialPorts, then the overrides from the settings are laid over them
 * by number. The list functions format the resulting map for display, while ComPortDevicePath
 * applies the same precedence to find one path. Nothing is cached: each lookup reads the settings
 * and the system's ports again.
 */
#include "SerialPortList.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <map>

#include "Registry.h"

namespace {

const QString kOverrideKey = QStringLiteral("SerialPorts");
const QString kDevicePrefix = QStringLiteral("\\Device");
const QString kComPrefix = QStringLiteral("COM");
constexpr int kHighestListedPort = 100;
constexpr int kFirstOtherPort = 97;

// Cuts the fixed prefixes off by length without testing for them, so entries must carry both.
// "\Device\ttyS2" with "COM3" gives "\ttyS2", its backslash kept, and "3". An unknown mode falls
// back to the plain port name.
QString LineOf(const TSerialPortEntry& entry, int mode)
{
    const QString shortName = entry.Name.mid(kDevicePrefix.size());
    const QString number = entry.Data.mid(kComPrefix.size());
    switch (mode) {
    case TComListMode::ShortNameEqualsData:
        return shortName + QLatin1Char('=') + entry.Data;
    case TComListMode::NumberEqualsShortName:
        return number + QStringLiteral(" = ") + shortName;
    case TComListMode::ShortName:
        return shortName;
    case TComListMode::DataEqualsNumber:
        return entry.Data + QLatin1Char('=') + number;
    default:
        return entry.Data;
    }
}

// "COM7" = path entries of the settings, by number.
std::map<int, QString> Overrides()
{
    std::map<int, QString> overrides;
    auto key = OpenAppKey(kOverrideKey);
    for (const QString& name : key->childKeys()) {
        if (!name.startsWith(kComPrefix))
            continue;
        bool ok = false;
        const int number = name.mid(kComPrefix.size()).toInt(&ok);
        const QString path = ReadKeyString(*key, name, QString());
        // Names without a whole positive number after "COM" and entries with an empty path are
        // skipped. "COM7" and "COM07" both mean 7, and the one read later wins.
        if (ok && number > 0 && !path.isEmpty())
            overrides[number] = path;
    }
    return overrides;
}

} // namespace

quint16 FillComDevicesList(const std::optional<std::vector<TSerialPortEntry>>& deviceMap, QStringList& list,
                           int mode, bool sorted)
{
    quint16 firstPort = 0;
    // Without a map, list stays as the caller passed it, even in the unsorted form that otherwise
    // replaces it.
    if (!deviceMap)
        return firstPort;
    QStringList lines;
    QStringList numbers;
    for (const auto& entry : *deviceMap) {
        lines << LineOf(entry, mode);
        numbers << entry.Data.mid(kComPrefix.size());
    }
    for (int n = 0; n <= kHighestListedPort; ++n) {
        // Numbers are compared as text, so an entry "COM07" is not found for 7. indexOf returns
        // the first match, which is why a repeated number yields one line.
        const auto index = numbers.indexOf(QString::number(n));
        if (index < 0)
            continue;
        // Zero doubles as "none found yet": a port 0 can be listed, but with ports 0 and 3 the
        // result is 3.
        if (firstPort == 0)
            firstPort = quint16(n);
        if (sorted)
            list << lines.at(index);
    }
    if (!sorted)
        list = lines;
    return firstPort;
}

void GetComDevicesList(QStringList& list, quint16& firstPort, int mode, bool sorted)
{
    firstPort = FillComDevicesList(SerialDeviceMap(), list, mode, sorted);
}

QString GetCommNumberByKey(const QString& key)
{
    // key brings its own leading backslash: "\ttyS2" becomes "\Device\ttyS2", the form
    // SerialDeviceMap builds.
    const QString name = kDevicePrefix + key;
    for (const auto& entry : SerialDeviceMap())
        if (entry.Name == name)
            return entry.Data.mid(kComPrefix.size());
    return QString();
}

std::vector<TNumberedPort> NumberSerialPorts(const std::vector<std::pair<QString, QString>>& ports)
{
    static const QRegularExpression kKnown(QStringLiteral("^tty(S|USB|ACM)([0-9]+)$"));
    std::vector<std::pair<QString, QString>> byName = ports;
    // Sorting first makes the numbers independent of the order in which the system lists the
    // ports. The order is by text, so "ttyXR10" comes before "ttyXR2".
    std::sort(byName.begin(), byName.end());
    std::map<int, TNumberedPort> numbered;
    std::vector<std::pair<QString, QString>> others;
    for (const auto& [name, location] : byName) {
        const auto m = kKnown.match(name);
        const int index = m.hasMatch() ? m.captured(2).toInt() : -1;
        const int base = m.captured(1) == QLatin1String("S") ? 1 : m.captured(1) == QLatin1String("USB") ? 33 : 65;
        // Each known family owns a block of 32 numbers: 1 to 32, 33 to 64 and 65 to 96. ttyUSB0
        // gets 33, while ttyS32 would run into that block and joins the others instead. So does a
        // second name for a taken number, such as ttyS00 after ttyS0. Without a match, index is -1
        // and base is not used.
        if (index >= 0 && index < 32 && !numbered.count(base + index))
            numbered[base + index] = {base + index, name, location};
        else
            others.emplace_back(name, location);
    }
    int next = kFirstOtherPort;
    for (const auto& [name, location] : others) {
        // The search starts just past the last block, so two other ports get 97 and 98.
        while (numbered.count(next))
            ++next;
        numbered[next] = {next, name, location};
    }
    std::vector<TNumberedPort> result;
    for (auto& [number, port] : numbered)
        result.push_back(std::move(port));
    return result;
}

std::vector<TSerialPortEntry> SerialDeviceMap()
{
    std::vector<std::pair<QString, QString>> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.emplace_back(info.portName(), info.systemLocation());
    std::map<int, TSerialPortEntry> entries;
    for (const auto& port : NumberSerialPorts(ports))
        entries[port.Number] = {kDevicePrefix + QLatin1Char('\\') + port.PortName,
                                kComPrefix + QString::number(port.Number)};
    // Written after the automatic ports so that an override replaces the entry of its number.
    // "COM7" set to "/dev/pts/4" appears as "\Device\4", whether or not such a device exists.
    for (const auto& [number, path] : Overrides())
        entries[number] = {kDevicePrefix + QLatin1Char('\\') + QFileInfo(path).fileName(),
                           kComPrefix + QString::number(number)};
    std::vector<TSerialPortEntry> result;
    for (auto& [number, entry] : entries)
        result.push_back(std::move(entry));
    return result;
}

QString ComPortDevicePath(int number)
{
    // Overrides are asked first, as in SerialDeviceMap, so the path belongs to the port that the
    // list shows under this number.
    const auto overrides = Overrides();
    if (const auto it = overrides.find(number); it != overrides.end())
        return it->second;
    std::vector<std::pair<QString, QString>> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.emplace_back(info.portName(), info.systemLocation());
    for (const auto& port : NumberSerialPorts(ports))
        if (port.Number == number)
            return port.Location;
    return QString();
}

void SetComPortOverride(int number, const QString& path)
{
    auto key = OpenAppKey(kOverrideKey);
    const QString name = kComPrefix + QString::number(number);
    if (path.isEmpty())
        key->remove(name);
    else
        WriteKeyString(*key, name, path);
}
