/*
 * Renders a simulated logger's state as sectioned text and stores it on disk. SimDumpText walks
 * the device from its identity through registers, memory and logged writes, and appends each
 * section to one byte array. WriteSimDump puts that text in a file and hands back the file's error
 * string on failure.
 */
#include "TSimDump.h"

#include "TSimDevice.h"

#include <QSaveFile>

namespace {

QByteArray Hex4(int value)
{
    // Pads to at least four digits, so 26 gives 001a; a longer number is not cut.
    return QByteArray::number(value, 16).rightJustified(4, '0');
}

} // namespace

QByteArray SimDumpText(const TSimDevice& d)
{
    QByteArray out;
    out += "[device]\n";
    out += "model " + QByteArray::number(d.LoggerType) + "\n";
    out += "address " + QByteArray::number(d.Address) + "\n";
    out += "records " + QByteArray::number(qulonglong(d.Records.size())) + "\n";
    out += "clock " + d.DeviceTime().toString(Qt::ISODateWithMs).toLatin1() + "\n";

    out += "[registers]\n";
    // The counter is an int because a quint16 would wrap to 0 before reaching 0x10000 and the loop
    // would not end.
    for (int line = 0; line < 0x10000; line += 16) {
        QByteArray words;
        bool any = false;
        for (int r = line; r < line + 16; ++r) {
            const quint16 w = d.Register(quint16(r));
            any = any || w != 0;
            words += ' ' + Hex4(w);
        }
        if (any)
            out += QByteArray::number(line).rightJustified(5, '0') + ':' + words + '\n';
    }

    out += "[memory]\n";
    for (int line = 0; line < 0x10000; line += 16) {
        const QByteArray bytes = d.Memory(quint16(line), 16);
        if (bytes.count('\0') == bytes.size())
            continue;
        out += Hex4(line) + ": " + bytes.toHex(' ') + '\n';
    }

    out += "[writes]\n";
    int n = 0;
    for (const TSimWrite& w : d.Writes) {
        out += QByteArray::number(++n);
        // Register writes are counted in words, memory writes in bytes.
        if (w.Space == TSimWrite::TSpace::Registers)
            out += " registers " + QByteArray::number(w.Address) + ' ' + QByteArray::number(w.Words());
        else
            out += " memory 0x" + Hex4(w.Address) + ' ' + QByteArray::number(w.Bytes.size());
        out += w.Acknowledged ? " ack" : " noreply";
        if (!w.Bytes.isEmpty())
            out += ' ' + w.Bytes.toHex();
        out += '\n';
    }

    if (d.K8Family()) {
        out += "[k8]\n";
        for (const auto& [id, value] : d.K8Parameters)
            out += QByteArray::number(id) + ": " + value.toHex() + '\n';
    }
    return out;
}

bool WriteSimDump(const TSimDevice& device, const QString& path, QString* error)
{
    QSaveFile file(path);
    // QSaveFile leaves the old file in place until commit, so a failed open or write does not
    // damage it. The chain stops at the first step that fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(SimDumpText(device)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
