/*
 * Pins down how the end of a file name selects its variant, and the filter texts for each config
 * type. GetConfigFileFilter yields pairs of description and pattern separated by bars, and
 * QtFileDialogFilter turns such a text into the form that Qt's file dialogs take. The tests feed
 * literal inputs and compare whole strings, so a change in a single space or letter is a failure.
 */
#include <gtest/gtest.h>

#include "ConfigFileVariants.h"

namespace config_file_variants_test {

TEST(ConfigFileVariantsTest, VariantIsTheLastCharacterOnly)
{
    // Only upper-case S and E select a variant, so the lower-case endings are Normal. The text
    // before the last character plays no part: "notes.txtS" counts as Shared without any cfg in
    // its name, and an empty name falls back to Normal.
    const struct {
        const char* Name;
        TConfigFileVariant Variant;
    } rows[] = {
        {"site.tamrixk8cfg", TConfigFileVariant::Normal},
        {"site.tamrixk8cfgS", TConfigFileVariant::Shared},
        {"site.tamrixk8cfgE", TConfigFileVariant::Encrypted},
        {"site.tamrixk8cfgs", TConfigFileVariant::Normal},
        {"site.tamrixk8cfge", TConfigFileVariant::Normal},
        {"notes.txtS", TConfigFileVariant::Shared},
        {"", TConfigFileVariant::Normal},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ConfigFileVariant(QString::fromLatin1(row.Name)), row.Variant);
    }
}

TEST(ConfigFileVariantsTest, FilterTextsAreExact)
{
    // Spacing and letter case are part of each expected value, so the rows must not be evened out
    // to one pattern.
    const struct {
        int Index;
        // The text with encryption enabled has three pairs, with Encrypted first. Off has two
        // pairs, and the name of the config type takes the place of Normal in the first.
        const char* On;
        const char* Off;
    } rows[] = {
        {0, "Encrypted (*.tamrixk8cfgE)|*.tamrixk8cfgE|Normal (*.tamrixk8cfg)|*.tamrixk8cfg|Shared (*.tamrixk8cfgS)|*.tamrixk8cfgS",
         "TamrixK8 Cfg (*.tamrixk8cfg)|*.tamrixk8cfg|Shared (*.tamrixk8cfgS)|*.tamrixk8cfgS"},
        {1, "Encrypted(*.tamrixpdcfgE)|*.tamrixpdcfgE|Normal (*.tamrixpdcfg)|*.tamrixpdcfg|Shared (*.tamrixpdcfgS)|*.tamrixpdcfgS",
         "Tamrix PD Cfg (*.tamrixpdcfg)|*.tamrixpdcfg|Shared (*.tamrixpdcfgS)|*.tamrixpdcfgS"},
        {2, "Encrypted (*.tamrixK9XcfgE)|*.tamrixK9XcfgE|Normal (*.tamrixK9Xcfg)|*.tamrixK9Xcfg|Shared (*.tamrixK9XcfgS)|*.tamrixK9XcfgS",
         "TamrixK9X Cfg (*.tamrixK9Xcfg)|*.tamrixK9Xcfg|Shared (*.tamrixK9XcfgS)|*.tamrixK9XcfgS"},
        {3, "Encrypted (*.tamrixK9FXcfgE)|*.tamrixK9FXcfgE|Normal (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared (*.tamrixK9FXcfgS)|*.tamrixK9FXcfgS",
         "TamrixK9FX Cfg (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared (*.tamrixk9fxcfgS)|*.tamrixk9fxcfgS"},
        {4, "Encrypted (*.tamrixk4cfgE)|*.tamrixk4cfgE|Normal (*.tamrixk4cfg)|*.tamrixk4cfg|Shared (*.tamrixk4cfgS)|*.tamrixk4cfgS",
         "TamrixK4 Cfg (*.tamrixk4cfg)|*.tamrixk4cfg|Shared (*.tamrixk4cfgS)|*.tamrixk4cfgS"},
        {5, "Encrypted (*.tamrixk4fxcfgE)|*.tamrixk4fxcfgE|Normal (*.tamrixk4fxcfg)|*.tamrixk4fxcfg|Shared (*.tamrixk4fxcfgS)|*.tamrixk4fxcfgS",
         "TamrixK4FX Cfg (*.tamrixk4fxcfg)|*.tamrixk4fxcfg|Shared (*.tamrixk4fxcfgS)|*.tamrixk4fxcfgS"},
        {6, "Encrypted (*.brellowcfgE)|*.brellowcfgE|Normal (*.brellowcfg)|*.brellowcfg|Shared (*.brellowcfgS)|*.brellowcfgS",
         "Brellow Cfg (*.brellowcfg)|*.brellowcfg|Shared (*.brellowcfgS)|*.brellowcfgS"},
        {7, "Encrypted (*.brellowFXcfgE)|*.brellowFXcfgE|Normal (*.brellowFXcfg)|*.brellowFXcfg|Shared (*.brellowFXcfgS)|*.brellowFXcfgS",
         "Brellow FX Cfg (*.brellowFXcfg)|*.brellowFXcfg|Shared (*.brellowFXcfgS)|*.brellowFXcfgS"},
        {8, "Encrypted (*.brellowgtcfgE)|*.brellowgtcfgE|Normal (*.brellowgtcfg)|*.brellowgtcfg|Shared (*.brellowGTcfgS)|*.brellowgtcfgS",
         "Brellow GT Cfg (*.brellowgtcfg)|*.brellowgtcfg|Shared (*.brellowgtcfgS)|*.brellowgtcfgS"},
        {9, "Encrypted (*.tamrixk6cfgE)|*.tamrixk6cfgE|Normal (*.tamrixk6cfg)|*.tamrixk6cfg|Shared (*.tamrixk6cfgS)|*.tamrixk6cfgS",
         "TamrixK6 Cfg (*.tamrixk6cfg)|*.tamrixk6cfg|Shared (*.tamrixk6cfgS)|*.tamrixk6cfgS"},
        {10, "Encrypted (*.quendalfxcfgE)|*.quendalfxcfgE|Normal (*.quendalfxcfg)|*.quendalfxcfg|Shared (*.quendalfxcfgS)|*.quendalfxcfgS",
         "Quendal FX Cfg (*.quendalfxcfg)|*.quendalfxcfg|Shared (*.quendalfxcfgS)|*.quendalfxcfgS"},
    };
    const QString reports = QStringLiteral("|PDF File (*.pdf)|*.pdf|RTF File (*.rtf)|*.rtf");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Index);
        // Three types also offer the report formats. For the others the third argument must change
        // nothing, so their expected text gets an empty addition.
        const bool hasReport = row.Index == 3 || row.Index == 5 || row.Index == 7;
        EXPECT_EQ(GetConfigFileFilter(true, row.Index, false), QString::fromLatin1(row.On));
        EXPECT_EQ(GetConfigFileFilter(false, row.Index, false), QString::fromLatin1(row.Off));
        EXPECT_EQ(GetConfigFileFilter(true, row.Index, true), QString::fromLatin1(row.On) + (hasReport ? reports : QString()));
        EXPECT_EQ(GetConfigFileFilter(false, row.Index, true), QString::fromLatin1(row.Off) + (hasReport ? reports : QString()));
    }
    // The valid indexes run from 0 to 10, so -1 and 11 lie just outside on either side. The result
    // must be empty with both flags on and with both off.
    for (const int outside : {-1, 11, 100}) {
        SCOPED_TRACE(outside);
        EXPECT_TRUE(GetConfigFileFilter(true, outside, true).isEmpty());
        EXPECT_TRUE(GetConfigFileFilter(false, outside, false).isEmpty());
    }
}

TEST(ConfigFileVariantsTest, QtFilterMatchesWhatEachEntryReallyTakes)
{
    // The description of index 8's Shared entry names another pattern than
    // the one it applies; the dialog must show and use the applied one.
    EXPECT_EQ(QtFileDialogFilter(GetConfigFileFilter(true, 8, false)),
              QStringLiteral("Encrypted (*.brellowgtcfgE);;Normal (*.brellowgtcfg);;Shared (*.brellowgtcfgS)"));
    // Each pair becomes one entry, and two semicolons join the entries. Here "Tamrix PD Cfg
    // (*.tamrixpdcfg)|*.tamrixpdcfg" shrinks to its name with the pattern in brackets, and the
    // Shared pair follows in the same way.
    EXPECT_EQ(QtFileDialogFilter(GetConfigFileFilter(false, 1, false)),
              QStringLiteral("Tamrix PD Cfg (*.tamrixpdcfg);;Shared (*.tamrixpdcfgS)"));
    // Index 5 is one of the types with reports, so four pairs give four entries and three
    // separators.
    EXPECT_EQ(QtFileDialogFilter(GetConfigFileFilter(false, 5, true)),
              QStringLiteral("TamrixK4FX Cfg (*.tamrixk4fxcfg);;Shared (*.tamrixk4fxcfgS);;PDF File (*.pdf);;RTF File (*.rtf)"));
    // An empty text stays empty, so the result for an index out of range passes through without
    // gaining an entry.
    EXPECT_TRUE(QtFileDialogFilter(QString()).isEmpty());
}

} // namespace config_file_variants_test
