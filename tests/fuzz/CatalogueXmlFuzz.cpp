// fuzz-libs: updates core
// The update catalogue arrives from the network or an installer folder: any
// bytes must read without a crash, a read either fails with a reason or
// gives a catalogue whose entries can be looked up and compared.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CatalogueRules.h"
#include "TUpdateCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    TUpdateCatalogue catalogue;
    const TUpdateCatalogue::TReadResult result = catalogue.Parse(xml);
    if ((result.Error == TCatalogueError::None) != catalogue.IsLoaded())
        std::abort();
    if (result.Error != TCatalogueError::None && result.Message.isEmpty())
        std::abort();
    const TCatalogueElement& root = catalogue.Root();
    for (const TCatalogueElement& model : root.Children) {
        if (ModelIsNewer(&catalogue, catalogue, model.Name))
            std::abort(); // a catalogue never differs from itself
        for (const TCatalogueElement& variant : model.Children) {
            for (const TCatalogueElement& type : variant.Children) {
                for (const auto& [name, value] : type.Attributes)
                    (void)ProgramsFilePaths(QStringLiteral("/p/"), value);
            }
        }
    }
    if (const auto files = root.Child(QStringLiteral("OpenAT")).Attribute(QStringLiteral("files")))
        (void)SplitCommaList(*files);
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    return {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Versions>\n <Vantelo3 sw=\"3.1.0\" filesize=\"40 MB\"/>\n"
        " <ZipFileSize filesize=\"12 MB\"/>\n <OpenAT files='\"a b.dwl\",c.dwl,'/>\n"
        " <TamrixK6><Standard><Cellular sw=\"123\" swFiles=\"a.bnk, b.bnk\" fw=\"105\" fwFiles=\"x.bin,y.bin\"/>"
        "</Standard></TamrixK6>\n <TamrixK8><Standard><Cellular sw=\"1\" swFiles=\"\" fw=\"1.2.3\" "
        "fwFiles=\"..\\k8.bin\"/></Standard></TamrixK8>\n</Versions>\n",
        "<a><b>text<![CDATA[<c>]]></b><!-- note --><?pi x?></a>",
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",
        "<a x='1' x='2'/>",
        "",
    };
}
