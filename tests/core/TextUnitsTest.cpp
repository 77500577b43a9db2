/*
 * Checks the rules that the English texts must keep so that name lookup, printf-style filling and
 * display work. The walks over kAllTextUnits and AllTexts take in a newly listed text without a
 * change here, while the tables pin single texts whose registration or outer blanks matter.
 * TextPlaceholders, which the placeholder rule relies on, has its own test at the end.
 */
#include "texts/AllTexts.h"

#include "TLocalizer.h"
#include "TextPlaceholders.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace text_units_test {

namespace {

TEST(TextUnitsTest, EveryTextBelongsToItsUnitUnderAUniqueName)
{
    for (const auto& unit : kAllTextUnits) {
        SCOPED_TRACE(unit.Name);
        EXPECT_FALSE(unit.Texts.empty());
        // Empty again for each unit, since two units may use the same name. Across units only
        // registered names must differ, which the next test checks.
        QSet<QString> names;
        for (const TText* text : unit.Texts) {
            SCOPED_TRACE(text->Name);
            EXPECT_STREQ(text->Unit, unit.Name);
            EXPECT_NE(text->Name[0], '_');
            EXPECT_GT(std::strlen(text->English), 0u);
            EXPECT_FALSE(names.contains(QString::fromLatin1(text->Name))) << "duplicate name";
            names.insert(QString::fromLatin1(text->Name));
        }
    }
}

// The language file matches names without regard to case, so two registered
// texts whose names differ only in case could not be told apart.
TEST(TextUnitsTest, RegisteredNamesAreUniqueWithoutRegardToCase)
{
    QSet<QString> names;
    for (const TText* text : AllTexts()) {
        // A text that is not registered gets no translation from the language file, so its name
        // may clash with another.
        if (!TLocalizer::IsRegistered(*text))
            continue;
        const QString key = QString::fromLatin1(text->Name).toLower();
        EXPECT_FALSE(names.contains(key)) << text->Unit << "::" << text->Name;
        names.insert(key);
    }
}

TEST(TextUnitsTest, OnlyThreeUnitsRegister)
{
    // Registration goes by text, not by whole unit: SaveRequired is registered, the other four
    // Cfgstr texts listed are not. Belonging to Cfgstr is thus not enough to be translated.
    const struct {
        const TText* Text;
        bool Registered;
    } rows[] = {
        {&Cfgstr::SaveRequired, true},   {&Cfgstr::WindDevice, false},   {&Cfgstr::WindSpeed, false},
        {&Cfgstr::WindDirection, false}, {&Cfgstr::ConfirmDeleteDevice, false}, {&Genstr::Hours, true},
        {&Langs::Main_actAbout, true},   {&Mainstrings::Connected, false}, {&Programstrings::Warning1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text->Name);
        EXPECT_EQ(TLocalizer::IsRegistered(*row.Text), row.Registered);
    }
}

// Callers fill texts printf style with strings and integers only; any other
// conversion (a typo such as "%S" or "% d") would take the wrong argument.
TEST(TextUnitsTest, PlaceholdersAreStringsAndIntegers)
{
    for (const TText* text : AllTexts()) {
        SCOPED_TRACE(std::string(text->Unit) + "::" + text->Name);
        // A length modifier is part of what TextPlaceholders returns, so "%ld" gives "ld" and
        // fails here, as it should for plain integer arguments.
        for (const QString& p : TextPlaceholders(QString::fromUtf8(text->English)))
            EXPECT_TRUE(p == QLatin1String("s") || p == QLatin1String("d")) << p.toStdString();
    }
}

// A line break in a text is CR LF; a lone LF would show differently in
// message boxes and the connection log.
TEST(TextUnitsTest, LineBreaksAreCarriageReturnAndLineFeed)
{
    for (const TText* text : AllTexts()) {
        SCOPED_TRACE(std::string(text->Unit) + "::" + text->Name);
        const std::string english(text->English);
        // In "a\r\nb" the line feed is at 2 and needs the carriage return at 1. Testing at > 0
        // first keeps a text that begins with a line feed from reading before its start.
        for (size_t at = english.find('\n'); at != std::string::npos; at = english.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && english[at - 1] == '\r') << "line feed at " << at;
    }
}

TEST(TextUnitsTest, FragmentsKeepTheirSpaces)
{
    // Such texts are joined to others, so trimming one would run two words together.
    const struct {
        const TText* Text;
        bool LeadingSpace;
        bool TrailingSpace;
    } rows[] = {
        {&Mainstrings::UnloadSuccess, false, true},
        {&Cfgstr::DuplicateSDI12Address, true, true},
        {&Cfgstr::InvalidAlarmTrigger, false, true},
        {&Samplesstrings::Min, true, false},
        {&Langs::Preferences_gbxExportDefaults, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text->Name);
        const QString english = QString::fromUtf8(row.Text->English);
        EXPECT_EQ(english.startsWith(QLatin1Char(' ')), row.LeadingSpace);
        EXPECT_EQ(english.endsWith(QLatin1Char(' ')), row.TrailingSpace);
    }
    // This one begins with a period, so the table's test for a leading blank could not cover the
    // blank after it.
    EXPECT_TRUE(QString::fromUtf8(Cfgstr::ValidNumber.English).startsWith(QLatin1String(". ")));
}

TEST(TextPlaceholdersTest, FindsConversionsInOrder)
{
    // Flags, width and precision are dropped ("%5.2f" gives "f"), but a star stays because it
    // takes an argument of its own. "%%" and a percent sign with no conversion after it count for
    // nothing. Qt's markers keep their percent sign, so "%1" cannot be mistaken for a printf
    // conversion.
    const struct {
        const char* Text;
        QStringList Expected;
    } rows[] = {
        {"Sending %s configuration", {"s"}},
        {"part %d of %d", {"d", "d"}},
        {"Downloading (%d%)", {"d"}},
        {"100%% done, %5.2f left", {"f"}},
        {"%-10s|%*d|%ld", {"s", "*d", "ld"}},
        {"Qt style %1 and %2", {"%1", "%2"}},
        {"no placeholders at 100%", {}},
        {"write %n here", {"n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(TextPlaceholders(QString::fromUtf8(row.Text)), row.Expected);
    }
}

} // namespace

} // namespace text_units_test
