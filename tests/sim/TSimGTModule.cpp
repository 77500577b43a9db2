#include "TSimGTModule.h"

#include "TSimModem.h"

TSimGTConfig LoadSimGTModule(TSimModem& modem, int loggerType, const QByteArray& serialNo, int seed)
{
    const bool gt4g = loggerType == 19;
    TSimGTConfig config = SimGTConfigText(seed, !gt4g);
    QByteArray scrambled;
    for (qsizetype i = 0; i < serialNo.size(); ++i)
        scrambled += char(quint8(serialNo[i]) ^ quint8(0x5A + i));
    if (gt4g) {
        modem.Files.insert("/config", config.Text);
        modem.Files.insert("/calib", scrambled.toHex().toUpper());
    } else {
        modem.Scripts.insert("config", config.Text);
        modem.Scripts.insert("calib", scrambled.toHex().toUpper());
    }
    return config;
}
