#pragma once

// The device package of the K9 X to K9 FX and K4 to K4 FX conversions, as
// Check for New Versions leaves it unpacked in the Programs folder.
#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include "TestSupport.h"

inline constexpr const char* kConversionCatalogue =
    R"(<Versions><OpenAT files="OpenAT_1_20.dwl"/>)"
    R"(<TamrixK9FX><Standard><CellSierra sw="210" swFiles="k9fx1.k9fx,k9fx2.k9fx,k9fx3.k9fx" fw="3.00" fwFiles="k9fx.bin"/>)"
    R"(</Standard></TamrixK9FX>)"
    R"(<TamrixK4FX><Standard><NoModem sw="150" swFiles="k4fx1.k4fx" fw="3.00" fwFiles="k4fx.bin"/></Standard></TamrixK4FX>)"
    R"(</Versions>)";

// Writes the package's files into the folder (ending in '/'), and the
// catalogue unless it is null.
inline void WriteConversionPackage(const QString& programs, const QString& catalogue)
{
    WriteAll(programs + QStringLiteral("TamrixK9FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(400, 'c'));
    WriteAll(programs + QStringLiteral("TamrixK4FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(300, 'k'));
    for (const char* name : {"k9fx.bin", "k4fx.bin"})
        WriteAll(programs + QLatin1String(name), QByteArray(600, 'F'));
    for (const char* name : {"k9fx1.k9fx", "k9fx2.k9fx", "k9fx3.k9fx", "k4fx1.k4fx"})
        WriteAll(programs + QLatin1String(name), QByteArray(300, 'S'));
    WriteAll(programs + QStringLiteral("OpenAT_1_20.dwl"), QByteArray(500, 'o'));
    if (!catalogue.isNull())
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"), catalogue.toUtf8());
}
