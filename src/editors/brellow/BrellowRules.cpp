/*
 * Derives a logger's comms address from its serial number, adding in 64 bits so that no offset
 * overflows.
 */
#include "BrellowRules.h"

std::optional<int> SerialCommsAddress(const QString& serialNo, int offset)
{
    bool ok = false;
    const int fromSerial = serialNo.mid(4, 4).toInt(&ok);
    const qint64 address = qint64(ok ? fromSerial : 0) + offset;
    if (address < 0 || address > kBrellowMaxCommsAddress)
        return std::nullopt;
    return int(address);
}
