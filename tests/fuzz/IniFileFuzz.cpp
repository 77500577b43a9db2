// fuzz-libs: core
// Profile files and the catalogue can be edited by hand or damaged: any bytes
// must read without a crash, and what was read must survive a write and a
// second read unchanged.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TIniFile first = TIniFile::FromText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const TIniFile second = TIniFile::FromText(first.ToText());
    const QStringList sections = first.ReadSections();
    if (sections != second.ReadSections())
        std::abort();
    for (const QString& section : sections) {
        if (first.ReadSectionValues(section) != second.ReadSectionValues(section))
            std::abort();
        for (const QString& key : first.ReadSection(section)) {
            (void)first.ReadInteger(section, key, 0);
            (void)first.ReadBool(section, key, false);
        }
    }
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    return {
        "[Logger]\r\nName=River\r\nSerialNo=1234\r\nCommsAddr=-3\r\nType=12\r\nLogFlags=-1\r\n"
        "[Connection]\r\nType=10\r\nTCPServerAddr=0\r\nIPAddress=10.0.0.1\r\nPort=7781\r\nRetries=3\r\n",
        "[Profiles]\r\n1234=\r\nRiver=\r\n[1234]\r\nName=River\r\nConnection=RS232\r\n[River]\r\nSerialNo=\r\n",
        "; comment\nkey=before\n[A]\n[B\n=x\nk==v\n[ C ]\nK = 0x10 \n\xEF\xBB\xBF[D]\r\nM\xFC=\xFC\r\n",
        "",
    };
}
