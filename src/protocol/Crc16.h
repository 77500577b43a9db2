#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// CRC-16/CCITT-FALSE (poly 0x1021, init 0xFFFF): the frame check of our framing.
[[nodiscard]] quint16 Crc16(QByteArrayView data);
