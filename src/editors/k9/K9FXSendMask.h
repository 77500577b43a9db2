#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Which sections of a K9FX configuration a Send writes.

// Bits 0-20 name the image's sections, bit 21 the sampler block.
inline constexpr quint32 kK9FXAllImageSections = 0x1FFFFF;
inline constexpr quint32 kK9FXSamplerSection = 0x200000;

// A TCP-server connection, or RS232 at 9600 baud or more, takes every
// section at each Send: comparing costs more than sending there.
[[nodiscard]] bool IsK9FXFastLink(int connectionType, int baudRate);

struct TK9FXSendState {
    QByteArrayView ProfileImage;   // what the device was last sent
    QByteArrayView WorkingImage;   // what the editor holds, stamp renewed
    QByteArrayView ProfileSampler; // both empty for a profile without a sampler
    QByteArrayView WorkingSampler;
    int ConnectionType = 0;
    int BaudRate = 0;
};

// The mask of a Send: every image section on a fast link, else those that
// differ; the sampler bit whenever the sampler block differs.
[[nodiscard]] quint32 K9FXSendMask(const TK9FXSendState& state);
