/*
 * Writes small language files byte by byte into a temporary folder, loads them through TLocalizer
 * and checks what Tr then returns. The order is fixed: write the file, apply a locale, install the
 * lookup, call Tr. The installed lookup outlives a single call and is not tied to the fixture, so
 * it is removed after each fixture test. Encodings, escapes, equal wordings, registration,
 * placeholders and the fallback to English are covered in turn; the last test checks path building
 * and needs no file.
 */
#include "TLocalizer.h"

#include "TestSupport.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"
#include "texts/Langs.h"
#include "texts/Mainstrings.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace t_localizer_test {

namespace {

// A program folder holding a language file written in code.
class TLocalizerTest : public ::testing::Test {
protected:
    // Tr takes no localizer and reaches one through the installed lookup. TearDown runs before the
    // fixture's members are destroyed, so the lookup is gone before FLocalizer is.
    void TearDown() override { TLocalizer::RemoveLookup(); }

    // ASSERT_TRUE returns from this helper only. After a failed write the calling test still runs
    // on, with the failure recorded.
    void WriteLanguageFile(const QByteArray& bytes)
    {
        ASSERT_TRUE(WriteAll(TLocalizer::LanguageFilePath(FDir.path()), bytes));
    }
    // The lookup is installed again after every change of language, so a test may call this
    // repeatedly and query Tr straight after.
    void Apply(int locale)
    {
        FLocalizer.ApplyLanguage(FDir.path(), locale);
        FLocalizer.InstallLookup();
    }

    QTemporaryDir FDir;
    TLocalizer FLocalizer;
};

// QStringEncoder writes no byte-order mark unless asked to, so FF FE is put in front by hand.
QByteArray Utf16Le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

// High byte first: '[' becomes 00 5B here and 5B 00 in the little-endian form. The zero bytes
// survive because the encoded result carries its own length.
QByteArray Utf16Be(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16BE);
    return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(text));
}

TEST_F(TLocalizerTest, ReadsEachEncoding)
{
    const QString german = QString::fromUtf8("[Custom Resource Strings]\r\n"
                                             "Main_ribPgHome=\"Home\"\r\n"
                                             "[1031]\r\n"
                                             "Main_ribPgHome=\"Start\"\r\n"
                                             "Main_actAbout=\"Über\"\r\n");
    // The last literal is split after \xDC because a hex escape takes in all hex digits that
    // follow; unsplit, the "be" of "ber" would become part of it.
    const struct {
        const char* Name;
        QByteArray File;
    } rows[] = {
        {"UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + german.toUtf8()},
        {"UTF-16LE with byte-order mark", Utf16Le(german)},
        {"UTF-16BE with byte-order mark", Utf16Be(german)},
        {"Windows-1252 section", QByteArray("[1031]\r\nMain_ribPgHome=\"Start\"\r\nMain_actAbout=\"\xDC" "ber\"\r\n")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Start over for each row: a localizer keeps its texts when a file cannot be read, so an
        // earlier row could otherwise make this one pass.
        FLocalizer = TLocalizer();
        WriteLanguageFile(row.File);
        Apply(1031);
        EXPECT_TRUE(FLocalizer.Active());
        EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Start"));
        EXPECT_EQ(Tr(Langs::Main_actAbout), QString::fromUtf8("Über"));
    }
}

// Without a byte-order mark each section is read in its own locale's code page.
TEST_F(TLocalizerTest, EachSectionUsesTheCodePageOfItsLocale)
{
    // The byte CE is a Cyrillic О in Windows-1251 but Î in Windows-1252, so one code page for the
    // whole file would garble one of the two sections.
    WriteLanguageFile(QByteArray("[1031]\nMain_actAbout=\"\xDC" "ber \x80\"\n"
                                 "[1049]\nMain_actAbout=\"\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5\"\n"));
    Apply(1049);
    EXPECT_EQ(Tr(Langs::Main_actAbout), QString::fromUtf8("О программе"));
    Apply(1031);
    // 0x80 is the euro sign in Windows-1252, a control character in Latin-1.
    EXPECT_EQ(Tr(Langs::Main_actAbout), QString::fromUtf8("Über €"));
    // An assertion that stops the test, because index 1 below needs a second entry. The file holds
    // only the number 1049, so the name "Russian" is derived from the locale.
    ASSERT_EQ(FLocalizer.Languages().size(), 2);
    EXPECT_EQ(FLocalizer.Languages()[1].Locale, 1049);
    EXPECT_EQ(FLocalizer.Languages()[1].Name, QStringLiteral("Russian"));
}

TEST_F(TLocalizerTest, UnescapesValues)
{
    // The first value holds a backslash and an n, which become CR LF. The second holds two
    // backslashes before "nicht": they must collapse to one, and the n after them must not be
    // taken for a line break. Blanks outside the quotes are dropped.
    WriteLanguageFile("[1031]\r\n"
                      "Main_ribPgHome=\"Zeile eins \\nZeile zwei\"\r\n"
                      "Main_ribPgConfigure=\"C:\\\\nicht\"\r\n"
                      "Main_ribPgAdvanced=  \"Erweitert\"  \r\n"
                      "Main_ribPgManufacture=x\r\n");
    Apply(1031);
    EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Zeile eins\r\nZeile zwei"));
    EXPECT_EQ(Tr(Langs::Main_ribPgConfigure), QStringLiteral("C:\\nicht"));
    EXPECT_EQ(Tr(Langs::Main_ribPgAdvanced), QStringLiteral("Erweitert"));
    // Too short to hold the quotes: nothing is left.
    EXPECT_EQ(Tr(Langs::Main_ribPgManufacture), QString());
}

// The file gives the page's translation first and spells the names in lower and upper case, so the
// result must depend neither on file order nor on case.
TEST_F(TLocalizerTest, SharedWordingTakesTheFirstTranslationByName)
{
    // Both texts read "Advanced"; Main_ribGrpAdvanced sorts first.
    WriteLanguageFile("[1031]\nmain_ribpgadvanced=\"Seite\"\nMAIN_RIBGRPADVANCED=\"Gruppe\"\n");
    Apply(1031);
    EXPECT_EQ(Tr(Langs::Main_ribPgAdvanced), QStringLiteral("Gruppe"));
    EXPECT_EQ(Tr(Langs::Main_ribGrpAdvanced), QStringLiteral("Gruppe"));
}

TEST_F(TLocalizerTest, OnlyRegisteredTextsTranslate)
{
    // The file offers a translation for all four texts, so an English result comes from the
    // registration, not from a gap in the file. Cfgstr stands on both sides: WindSpeed stays
    // English, SaveRequired is translated.
    WriteLanguageFile("[1031]\n"
                      "Connected=\"Verbunden\"\n"
                      "WindSpeed=\"Windgeschwindigkeit\"\n"
                      "Hours=\"Stunden\"\n"
                      "SaveRequired=\"Nicht gespeichert\"\n");
    Apply(1031);
    const struct {
        const TText* Text;
        const char* Expected;
    } rows[] = {
        {&Mainstrings::Connected, "Connected"},
        {&Cfgstr::WindSpeed, "Wind Speed"},
        {&Genstr::Hours, "Stunden"},
        {&Cfgstr::SaveRequired, "Nicht gespeichert"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text->Name);
        EXPECT_EQ(Tr(*row.Text), QString::fromUtf8(row.Expected));
    }
}

// A translation is formatted with the English wording's arguments: one with
// other placeholders would read the wrong argument, so English is shown.
TEST_F(TLocalizerTest, TranslationWithOtherPlaceholdersIsIgnored)
{
    WriteLanguageFile("[1031]\n"
                      "FWOutdated_K8=\"Firmware zu alt: %d\"\n"
                      "InvalidTimeFormat=\"Wert von %s ist falsch\"\n"
                      "LookupTableError=\"Fehler in %s Zeile %d\"\n"
                      "GTDurationTooLong=\"%d %s %d %s %s\"\n");
    Apply(1031);
    EXPECT_EQ(Tr(Cfgstr::FWOutdated_K8), QString::fromUtf8(Cfgstr::FWOutdated_K8.English));
    // The control case: its placeholders fit the English wording, so it is used. Refusal therefore
    // works text by text and does not discard the section.
    EXPECT_EQ(Tr(Cfgstr::InvalidTimeFormat), QStringLiteral("Wert von %s ist falsch"));
    EXPECT_EQ(Tr(Cfgstr::LookupTableError), QString::fromUtf8(Cfgstr::LookupTableError.English));
    EXPECT_EQ(Tr(Cfgstr::GTDurationTooLong), QString::fromUtf8(Cfgstr::GTDurationTooLong.English));
}

TEST_F(TLocalizerTest, UnknownLocaleOrMissingFileGivesEnglish)
{
    Apply(1031);
    EXPECT_FALSE(FLocalizer.Active());
    EXPECT_TRUE(FLocalizer.Languages().isEmpty());
    EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Home"));

    WriteLanguageFile("[1031]\nMain_ribPgHome=\"Start\"\n");
    Apply(1031);
    EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Start"));
    // The file has no section for 1033. The German text is dropped, yet Active stays true, so
    // Active does not tell whether texts are translated.
    Apply(1033);
    EXPECT_TRUE(FLocalizer.Active());
    EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Home"));
}

TEST_F(TLocalizerTest, RemovedFileKeepsTheLanguageInForce)
{
    WriteLanguageFile("[1031]\nMain_ribPgHome=\"Start\"\n[1036]\nMain_ribPgHome=\"Accueil\"\n");
    Apply(1031);
    ASSERT_TRUE(QFile::remove(TLocalizer::LanguageFilePath(FDir.path())));
    // "Accueil" here would mean the texts came from a kept copy of the file, "Home" that the
    // failed read had dropped the language.
    Apply(1036);
    EXPECT_EQ(Tr(Langs::Main_ribPgHome), QStringLiteral("Start"));
}

TEST(TLocalizerPathsTest, HelpFileFollowsTheLocale)
{
    // The locale is part of the help file's name, while one language file serves all locales. A
    // folder given with a closing slash must not end up with two.
    EXPECT_EQ(TLocalizer::HelpFilePath(QStringLiteral("/opt/vantelo"), 1033),
              QStringLiteral("/opt/vantelo/Vantelo3-1033.chm"));
    EXPECT_EQ(TLocalizer::LanguageFilePath(QStringLiteral("/opt/vantelo/")),
              QStringLiteral("/opt/vantelo/Vantelo3_Languages.ini"));
}

} // namespace

} // namespace t_localizer_test
