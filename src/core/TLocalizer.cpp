/*
 * Turns a language file into a table of (English wording, translation) pairs and answers text
 * lookups from it. SplitFile decodes the bytes into sections of lines, ActivateFromData keeps the
 * sections named by a locale number, and SetLocale picks one and has Rebuild match its entries by
 * name against the registered texts. Lookups then go by wording, not by name, so the order in
 * which Rebuild appends pairs decides between texts that share a wording. FActiveSection is an
 * index into FSections, so whoever replaces the sections must reset it and FTable as well.
 */
#include "TLocalizer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#include "TextPlaceholders.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"
#include "texts/Langs.h"

namespace {

// Windows locale identifiers the language file may name, with the ANSI code
// page their sections are written in and the name shown for them.
struct TLocaleInfo {
    int Locale;
    // Passed to QStringDecoder by name, except "windows-1252", which SplitPerCodePage compares
    // exactly and decodes with FromWindows1252. Spell it the same way in new rows.
    const char* CodePage;
    const char* Name;
};

constexpr TLocaleInfo kLocales[] = {
    {1025, "windows-1256", "Arabic (Saudi Arabia)"},
    {1026, "windows-1251", "Bulgarian"},
    {1028, "Big5", "Chinese (Traditional)"},
    {1029, "windows-1250", "Czech"},
    {1030, "windows-1252", "Danish"},
    {1031, "windows-1252", "German (Germany)"},
    {1032, "windows-1253", "Greek"},
    {1033, "windows-1252", "English (United States)"},
    {1034, "windows-1252", "Spanish (Traditional Sort)"},
    {1035, "windows-1252", "Finnish"},
    {1036, "windows-1252", "French (France)"},
    {1037, "windows-1255", "Hebrew"},
    {1038, "windows-1250", "Hungarian"},
    {1040, "windows-1252", "Italian (Italy)"},
    {1041, "Shift_JIS", "Japanese"},
    {1042, "windows-949", "Korean"},
    {1043, "windows-1252", "Dutch (Netherlands)"},
    {1044, "windows-1252", "Norwegian (Bokmal)"},
    {1045, "windows-1250", "Polish"},
    {1046, "windows-1252", "Portuguese (Brazil)"},
    {1048, "windows-1250", "Romanian"},
    {1049, "windows-1251", "Russian"},
    {1050, "windows-1250", "Croatian"},
    {1051, "windows-1250", "Slovak"},
    {1053, "windows-1252", "Swedish"},
    {1054, "windows-874", "Thai"},
    {1055, "windows-1254", "Turkish"},
    {1057, "windows-1252", "Indonesian"},
    {1058, "windows-1251", "Ukrainian"},
    {1060, "windows-1250", "Slovenian"},
    {1061, "windows-1257", "Estonian"},
    {1062, "windows-1257", "Latvian"},
    {1063, "windows-1257", "Lithuanian"},
    {1066, "windows-1258", "Vietnamese"},
    {2052, "GBK", "Chinese (Simplified)"},
    {2055, "windows-1252", "German (Switzerland)"},
    {2057, "windows-1252", "English (United Kingdom)"},
    {2058, "windows-1252", "Spanish (Mexico)"},
    {2060, "windows-1252", "French (Belgium)"},
    {2067, "windows-1252", "Dutch (Belgium)"},
    {2070, "windows-1252", "Portuguese (Portugal)"},
    {3079, "windows-1252", "German (Austria)"},
    {3081, "windows-1252", "English (Australia)"},
    {3082, "windows-1252", "Spanish (Spain)"},
    {3084, "windows-1252", "French (Canada)"},
    {4105, "windows-1252", "English (Canada)"},
    {5129, "windows-1252", "English (New Zealand)"},
    {7177, "windows-1252", "English (South Africa)"},
};

// The system's ANSI code page, for a locale the table does not name.
constexpr const char* kDefaultCodePage = "windows-1252";
constexpr const char* kGroupSection = "Custom Resource Strings";

// Returns null for a locale the table does not name; callers then use the default code page or a
// made-up display name.
const TLocaleInfo* FindLocale(int locale)
{
    for (const auto& info : kLocales)
        if (info.Locale == locale)
            return &info;
    return nullptr;
}

// Entry values: " \n" is a line break, "\\n" a literal backslash and n; then
// the enclosing quotes (first and last character) go.
QString UnescapeValue(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Near the end mid returns fewer than three characters, which match neither pattern, so no
        // bounds check is needed. Adding 2 here and 1 in the loop steps over the whole pattern.
        if (stored.mid(i, 3) == QLatin1String(" \\n")) {
            out += QLatin1String("\r\n");
            i += 2;
        } else if (stored.mid(i, 3) == QLatin1String("\\\\n")) {
            out += QLatin1String("\\n");
            i += 2;
        } else {
            out += stored.at(i);
        }
    }
    // The two outer characters are dropped without a check that they are quotes, so "abc" stored
    // bare becomes "b". Fewer than two characters give an empty string.
    return out.size() >= 2 ? out.mid(1, out.size() - 2) : QString();
}

struct TRawSection {
    QString Name;
    std::vector<QString> Lines;
};

// Sets name only when it returns true. Text after the first "]" is ignored, so "[1031] German"
// yields "1031".
bool IsSectionHeader(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const auto close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Returns 0 for a name that is not a positive decimal number, which ActivateFromData takes as "not
// a language".
int SectionLocale(const QString& name)
{
    bool ok = false;
    const int locale = name.toInt(&ok, 10);
    return ok && locale > 0 ? locale : 0;
}

// Splits a decoded text into sections of lines.
std::vector<TRawSection> SplitDecoded(const QString& text)
{
    // Lines before the first header belong to no section and are dropped.
    std::vector<TRawSection> sections;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString name;
        if (IsSectionHeader(line, &name))
            sections.push_back({name, {}});
        else if (!sections.empty())
            sections.back().Lines.push_back(line);
    }
    return sections;
}

// A file without a byte-order mark: each language section in the code page
// of its locale. Section headers are plain ASCII in every code page.
std::vector<TRawSection> SplitPerCodePage(const QByteArray& data)
{
    std::vector<TRawSection> sections;
    // Carried from line to line: a header sets the code page for the lines below it, up to the
    // next header.
    const char* codePage = kDefaultCodePage;
    // Splitting the raw bytes is sound because the double-byte code pages in the table never use
    // the line feed value as the second byte of a character.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QString name;
        // Latin-1 maps each byte to one character, so a header can be recognised before its code
        // page is known.
        if (IsSectionHeader(QString::fromLatin1(line), &name)) {
            const auto* info = FindLocale(SectionLocale(name));
            codePage = info ? info->CodePage : kDefaultCodePage;
            sections.push_back({name, {}});
        } else if (!sections.empty() && qstrcmp(codePage, "windows-1252") == 0) {
            sections.back().Lines.push_back(FromWindows1252(line));
        } else if (!sections.empty()) {
            // Each line gets a fresh decoder, so a broken character at the end of one line cannot
            // spoil the next. Decoding must precede the search for escapes, since in Shift_JIS the
            // second byte of a character can equal a backslash.
            QStringDecoder decoder(codePage);
            // Without the code page in this Qt build the bytes are at least
            // read as Latin-1 rather than lost.
            sections.back().Lines.push_back(decoder.isValid() ? QString(decoder.decode(line))
                                                              : QString::fromLatin1(line));
        }
    }
    return sections;
}

// Only a byte-order mark selects Unicode. UTF-8 text without one is read by the code pages of its
// sections.
std::vector<TRawSection> SplitFile(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return SplitDecoded(QString::fromUtf8(data.mid(3)));
    if (data.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return SplitDecoded(decoder.decode(data.mid(2)));
    }
    if (data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return SplitDecoded(decoder.decode(data.mid(2)));
    }
    return SplitPerCodePage(data);
}

// Compares unit and name rather than addresses, so a copy of a text is recognised too, and a text
// of the same name in another unit is not excluded.
bool IsExcluded(const TText& text)
{
    const TText* excluded[] = {&Cfgstr::WindDevice, &Cfgstr::WindSpeed, &Cfgstr::WindDirection,
                               &Cfgstr::ConfirmDeleteDevice};
    for (const TText* e : excluded)
        if (std::strcmp(e->Unit, text.Unit) == 0 && std::strcmp(e->Name, text.Name) == 0)
            return true;
    return false;
}

// The registered texts in the order the translation table is built: by name,
// without regard to case.
const std::vector<const TText*>& RegisteredTexts()
{
    // Built once, on first use, and shared by all localizers.
    static const std::vector<const TText*> texts = [] {
        std::vector<const TText*> all;
        for (const TText* t : Cfgstr::All)
            if (!IsExcluded(*t))
                all.push_back(t);
        for (const TText* t : Genstr::All)
            all.push_back(t);
        for (const TText* t : Langs::All)
            all.push_back(t);
        // The sort is stable, so texts whose names differ only in case keep the order Cfgstr,
        // Genstr, Langs. Rebuild relies on a fixed order, because the first pair for a wording
        // wins.
        std::stable_sort(all.begin(), all.end(), [](const TText* a, const TText* b) {
            return QLatin1String(a->Name).compare(QLatin1String(b->Name), Qt::CaseInsensitive) < 0;
        });
        return all;
    }();
    return texts;
}

} // namespace

QString TLocalizer::LanguageFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Vantelo3_Languages.ini"));
}

// Only builds the path, for 1031 one ending in "-1031.chm"; whether the file exists is left to the
// caller.
QString TLocalizer::HelpFilePath(const QString& programFolder, int locale)
{
    return QDir(programFolder).filePath(QStringLiteral("Vantelo3-%1.chm").arg(locale));
}

// The same path changes nothing, so a file edited in the meantime is not read again. FLocale
// survives a change of path and is selected again by the next activation.
void TLocalizer::SetFileName(const QString& path)
{
    if (path == FFileName)
        return;
    FFileName = path;
    FActive = false;
    FSections.clear();
    FActiveSection = -1;
    FTable.clear();
}

// True may come from an earlier activation and does not prove that the file still exists.
bool TLocalizer::Activate()
{
    if (FActive)
        return true;
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ActivateFromData(file.readAll());
    return true;
}

// Replaces all sections, also when already active, and then selects the locale in FLocale again.
void TLocalizer::ActivateFromData(const QByteArray& data)
{
    FSections.clear();
    for (const auto& raw : SplitFile(data)) {
        const int locale = SectionLocale(raw.Name);
        if (locale == 0 || raw.Name == QLatin1String(kGroupSection))
            continue;
        TSection section;
        section.Locale = locale;
        for (const QString& line : raw.Lines) {
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
                continue;
            // Trimming before UnescapeValue puts the quotes at the two ends, where they are cut
            // off; blanks inside them survive. The line Foo = " a " gives the entry "foo" with
            // value " a ".
            const auto eq = t.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString name = t.left(eq).trimmed().toLower();
            // The first of several entries with one name is kept. Names are lower-cased here and
            // again in Rebuild, and the two must agree for a text to be found.
            if (!section.Entries.contains(name))
                section.Entries.insert(name, UnescapeValue(t.mid(eq + 1).trimmed()));
        }
        FSections.push_back(std::move(section));
    }
    // Must be set before SetLocale, which would otherwise just store the number and select
    // nothing.
    FActive = true;
    // An index left from the old sections could equal the new one, and SetLocale would then return
    // without a rebuild.
    FActiveSection = -1;
    FTable.clear();
    const int locale = FLocale;
    FLocale = 0;
    SetLocale(locale);
}

// The first section with the locale is used. FLocale takes the number even when no section
// matches, so Locale() reports what was asked for, not what is shown.
void TLocalizer::SetLocale(int locale)
{
    if (!FActive) {
        FLocale = locale;
        return;
    }
    int found = -1;
    for (int i = 0; i < int(FSections.size()); ++i) {
        if (FSections[size_t(i)].Locale == locale) {
            found = i;
            break;
        }
    }
    FLocale = locale;
    if (found == FActiveSection)
        return;
    FActiveSection = found;
    Rebuild();
}

// One entry for each section in file order, so the list is empty until a file has been activated.
// A locale unknown to the table, such as 9999, shows as "Locale 9999".
QList<TLanguage> TLocalizer::Languages() const
{
    QList<TLanguage> languages;
    for (const auto& section : FSections) {
        const auto* info = FindLocale(section.Locale);
        languages.push_back({section.Locale, info ? QString::fromLatin1(info->Name)
                                                  : QStringLiteral("Locale %1").arg(section.Locale)});
    }
    return languages;
}

void TLocalizer::ApplyLanguage(const QString& programFolder, int locale)
{
    // With an unchanged folder this does nothing and Activate returns true without looking at the
    // disk, hence the separate test for the file below. If the file is missing, the new locale is
    // not stored either.
    SetFileName(LanguageFilePath(programFolder));
    // A file removed while the program runs leaves the language in force.
    if (QFile::exists(FFileName) && Activate())
        SetLocale(locale);
}

// Walks the registered texts rather than the entries, because the hash has no useful order. If
// "Apple" and "berry" share one English wording, the translation of "Apple" comes first and is
// used; without a usable one, that of "berry" serves both.
void TLocalizer::Rebuild()
{
    FTable.clear();
    if (FActiveSection < 0)
        return;
    const auto& entries = FSections[size_t(FActiveSection)].Entries;
    for (const TText* text : RegisteredTexts()) {
        const auto it = entries.constFind(QString::fromLatin1(text->Name).toLower());
        if (it == entries.constEnd())
            continue;
        const QString english = QString::fromUtf8(text->English);
        // A translation that would not format with the English wording's
        // arguments is left out, so the English wording shows instead.
        if (!SamePlaceholders(english, *it))
            continue;
        FTable.emplace_back(english, *it);
    }
}

// A linear search for the exact wording, case included; stopping at the first match is what gives
// earlier pairs precedence.
QString TLocalizer::Translate(const QString& wording) const
{
    for (const auto& [english, translation] : FTable)
        if (english == wording)
            return translation;
    return wording;
}

// The test for registration comes first because an excluded text may have the same English wording
// as a registered one and would otherwise pick up its translation.
QString TLocalizer::Lookup(const TText& text) const
{
    const QString english = QString::fromUtf8(text.English);
    return IsRegistered(text) ? Translate(english) : english;
}

// The lambda holds a pointer to this object, so later calls of SetLocale take effect without
// installing again, but moving or copying the localizer does not move the lookup with it.
void TLocalizer::InstallLookup() const
{
    SetTextLookup([this](const TText& text) { return Lookup(text); });
}

// Passes an empty function without checking which localizer installed the present one.
void TLocalizer::RemoveLookup()
{
    SetTextLookup({});
}

// Must name the same units as RegisteredTexts: a unit added only there would fill the table, yet
// Lookup would still return its texts in English.
bool TLocalizer::IsRegistered(const TText& text)
{
    const bool unit = std::strcmp(text.Unit, "Cfgstr") == 0 || std::strcmp(text.Unit, "Genstr") == 0
                      || std::strcmp(text.Unit, "Langs") == 0;
    return unit && !IsExcluded(text);
}
