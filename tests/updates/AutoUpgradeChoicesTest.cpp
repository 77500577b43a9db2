/*
 * Parses one small catalogue and asks AutoUpgradeChoices which variants and comms types to offer
 * for a model, and which of them to preselect for a detected device. The result holds two name
 * lists with an index into each, where -1 means that nothing is selected.
 */
#include "AutoUpgradeChoices.h"

#include <gtest/gtest.h>

#include "TUpdateCatalogue.h"

namespace auto_upgrade_choices_test {

namespace {

TEST(AutoUpgradeChoices, OffersTheCataloguesNamesWithTheDetectedOnesSelected)
{
    TUpdateCatalogue catalogue;
    ASSERT_EQ(catalogue
                  .Parse("<v><TamrixK9FX>"
                         "<Standard><Cellular/><CellSierra/><Ethernet/></Standard>"
                         "<Camera><Cellular/></Camera>"
                         "<CAMERA><Iridium/></CAMERA>"
                         "<Custom2><GPRS/></Custom2>"
                         "</TamrixK9FX></v>")
                  .Error,
              TCatalogueError::None);
    const QStringList variants{"Standard", "Camera", "CAMERA", "Custom2"};
    // The variant index ignores case and takes the last match, so both "camera" and "Camera"
    // select CAMERA at 2. The comms types come from the element whose name matches exactly:
    // "Camera" yields Cellular, while "camera" yields an empty list. A comms type is matched in
    // any case, and an unknown model leaves both lists empty.
    const struct {
        const char* name;
        const char* model;
        const char* variant;
        const char* type;
        QStringList variants;
        int variantIndex;
        QStringList types;
        int typeIndex;
    } cases[] = {
        {"detected pair", "TamrixK9FX", "Standard", "CellSierra", variants, 0, {"Cellular", "CellSierra", "Ethernet"}, 1},
        {"the last of two case-insensitive matches", "TamrixK9FX", "camera", "cellular", variants, 2, {}, -1},
        {"exact variant, type in other case", "TamrixK9FX", "Camera", "CELLULAR", variants, 2, {"Cellular"}, 0},
        {"variant not offered", "TamrixK9FX", "Voice", "Cellular", variants, -1, {}, -1},
        {"comms type not known", "TamrixK9FX", "Standard", "", variants, 0, {"Cellular", "CellSierra", "Ethernet"}, -1},
        {"model missing", "TamrixK4", "Standard", "NoModem", {}, -1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TAutoUpgradeChoices choices = AutoUpgradeChoices(catalogue, c.model, c.variant, c.type);
        EXPECT_EQ(choices.Variants, c.variants);
        EXPECT_EQ(choices.VariantIndex, c.variantIndex);
        EXPECT_EQ(choices.CommsTypes, c.types);
        EXPECT_EQ(choices.CommsTypeIndex, c.typeIndex);
    }
}

} // namespace

} // namespace auto_upgrade_choices_test
