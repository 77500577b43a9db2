/*
 * Prepares a modem emulator with the contents of a logger's cellular module. The functions write
 * straight into the modem's maps and flags, and the logger type decides between scripts and files.
 * One function loads configuration and serial number; the other two set the module up with
 * programs or without.
 */
#include "TSimGTModule.h"

#include "TSimModem.h"

TSimGTConfig LoadSimGTModule(TSimModem& modem, int loggerType, const QByteArray& serialNo, int seed)
{
    const bool gt4g = loggerType == 19;
    TSimGTConfig config = SimGTConfigText(seed, !gt4g);
    QByteArray scrambled;
    // The key is cut to one byte, so it wraps to 0 at index 166. Serial "12" becomes 31 xor 5A and
    // 32 xor 5B, stored as 6B69.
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

TSimGTGenerations LoadSimGTGenerations(TSimModem& modem, int loggerType, int running, int stored, int runningSize,
                                       int storedSize)
{
    const bool script = loggerType == 16;
    const auto name = [&](int n) {
        // Number 7 gives BrellowGT_007.pyc for scripts.
        return QByteArray("BrellowGT_") + QByteArray::number(n).rightJustified(3, '0') + (script ? ".pyc" : ".bin");
    };
    TSimGTGenerations g;
    g.Running = name(running);
    if (stored != 0)
        g.Stored = name(stored);
    QMap<QByteArray, QByteArray>& held = script ? modem.Scripts : modem.Files;
    held.insert(g.Running, QByteArray(runningSize, 'r'));
    // The two numbers must differ: equal ones give the same name, and this insert would replace
    // the running entry.
    if (!g.Stored.isEmpty())
        held.insert(g.Stored, QByteArray(storedSize, 's'));
    if (script) {
        modem.KeepsScripts = true;
        modem.EnabledScript = g.Running;
    } else {
        modem.KeepsPrograms = true;
        modem.ProgramRuns.insert(g.Running, 2);
        if (!g.Stored.isEmpty())
            modem.ProgramRuns.insert(g.Stored, 0);
    }
    return g;
}

void LoadSimGTNothing(TSimModem& modem, int loggerType)
{
    modem.RefusesEmptyInventory = true;
    // Entries already in Scripts or Files stay as they are.
    if (loggerType == 16) {
        modem.KeepsScripts = true;
        modem.EnabledScript.clear();
    } else {
        modem.KeepsPrograms = true;
    }
}
