// fuzz-libs: core
// The language file beside the program is outside input: any bytes must give
// a usable localizer whose translations format like their English wordings.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TLocalizer.h"
#include "TextPlaceholders.h"
#include "texts/Cfgstr.h"
#include "texts/Langs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLocalizer localizer;
    localizer.ActivateFromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const TLanguage& language : localizer.Languages()) {
        localizer.SetLocale(language.Locale);
        for (const TText* text : Cfgstr::All)
            if (!SamePlaceholders(QString::fromUtf8(text->English), localizer.Lookup(*text)))
                std::abort();
        (void)localizer.Lookup(Langs::Main_ribPgHome);
    }
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    // A UTF-16 section header with its byte-order mark; the literal's own
    // terminating zero is not part of it.
    static constexpr char kUtf16Section[] = "\xFF\xFE[\x00" "1\x00" "0\x00" "4\x00" "9\x00]\x00\n\x00";
    return {
        QByteArray("[1031]\r\nMain_ribPgHome=\"Start\"\r\nFWOutdated_K8=\"Alt %s\"\r\nSaveError1=\"%d\"\r\n"),
        QByteArray("\xEF\xBB\xBF[1036]\nMain_ribPgHome=\"Accueil \\nx\"\n[Custom Resource Strings]\nA=\"b\"\n"),
        QByteArray(kUtf16Section, sizeof kUtf16Section - 1),
        QByteArray("[1049]\nMain_actAbout=\"\xCE \xEF\xF0\xEE\"\n[1041]\nMain_actAbout=\"\x82\xa0\"\n"),
    };
}
