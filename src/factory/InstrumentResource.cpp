/*
 * Splits a resource string at its double colons and accepts it only when board, class and number
 * of parts fit one of the known forms; anything else gives nullopt. Board and class are compared
 * in upper case, while the host and device path keep the case given.
 */
#include "InstrumentResource.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<TInstrumentResource> ParseInstrumentResource(const QString& resource, quint16 lanPort)
{
    const QStringList parts = resource.trimmed().split(QStringLiteral("::"));
    if (parts.size() < 3)
        return std::nullopt;
    const QString board = parts.first().toUpper();
    const QString resourceClass = parts.last().toUpper();
    static const QRegularExpression tcpip(QStringLiteral("^TCPIP\\d*$"));
    static const QRegularExpression usb(QStringLiteral("^USB\\d*$"));
    TInstrumentResource r;
    r.ResourceClass = resourceClass;
    if (tcpip.match(board).hasMatch()) {
        r.Host = parts[1];
        if (r.Host.isEmpty())
            return std::nullopt;
        if (resourceClass == QLatin1String("SOCKET")) {
            if (parts.size() != 4)
                return std::nullopt;
            bool ok = false;
            const uint port = parts[2].toUInt(&ok);
            // Port 0 and numbers above 65535 are refused here, so the narrowing to quint16 below
            // cannot change the value.
            if (!ok || port == 0 || port > 0xFFFF)
                return std::nullopt;
            r.Port = quint16(port);
            return r;
        }
        // With four parts the third is the instrument's name, which is accepted but not kept.
        if (resourceClass == QLatin1String("INSTR") && parts.size() <= 4) {
            r.Port = lanPort;
            return r;
        }
        return std::nullopt;
    }
    if (usb.match(board).hasMatch() && resourceClass == QLatin1String("INSTR") && parts.size() == 3
        && parts[1].startsWith(QLatin1Char('/'))) {
        r.Kind = TInstrumentResource::TKind::DeviceFile;
        r.DevicePath = parts[1];
        return r;
    }
    return std::nullopt;
}
