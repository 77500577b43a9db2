// The manual pages' file-chooser filters by model.
#include "ProgramFileFilters.h"

#include <gtest/gtest.h>

namespace program_file_filters_test {

namespace {

TEST(ProgramFileFilters, ByKindAndModel)
{
    struct TCase {
        const char* Name;
        TProgramFileKind Kind;
        // The bank digit goes into both the description and the pattern of a Software filter: bank
        // 2 of type 10 gives "*2.zqx", so the chooser lists that bank's files. The Firmware and
        // OpenAT rows pass 0 and expect no digit, and the rows for types 16 and 19 expect none
        // either, although they pass 1.
        int Bank;
        int Type;
        const char* Want;
    };
    // The type 9 rows fix what a model without an extension gets: the pattern keeps its dot and
    // ends there, "*1." for software and "*." for firmware.
    const TCase cases[] = {
        {"K6 bank 1", TProgramFileKind::Software, 1, 5, "Tamrix Bank 1 Software File (*1.zqs)|*1.zqs|All Files (*.*)|*.*"},
        {"K4 bank 1", TProgramFileKind::Software, 1, 8, "Tamrix Bank 1 Software File (*1.zqs)|*1.zqs|All Files (*.*)|*.*"},
        {"K9 X bank 2", TProgramFileKind::Software, 2, 10, "Tamrix Bank 2 Software File (*2.zqx)|*2.zqx|All Files (*.*)|*.*"},
        {"Brellow bank 2", TProgramFileKind::Software, 2, 11, "Tamrix Bank 2 Software File (*2.bz3)|*2.bz3|All Files (*.*)|*.*"},
        {"Brellow FX bank 3", TProgramFileKind::Software, 3, 14,
         "Tamrix Bank 3 Software File (*3.brellowfx)|*3.brellowfx|All Files (*.*)|*.*"},
        {"GT script", TProgramFileKind::Software, 1, 16, "GT Python Script (*.pyc)|*.pyc|All Files (*.*)|*.*"},
        {"GT 4G program", TProgramFileKind::Software, 1, 19, "GT Bin File (*.bin)|*.bin|All Files (*.*)|*.*"},
        {"type 9 has no extension", TProgramFileKind::Software, 1, 9, "Tamrix Bank 1 Software File (*1.)|*1.|All Files (*.*)|*.*"},
        {"Brellow firmware", TProgramFileKind::Firmware, 0, 11, "Tamrix Firmware File (*.fls)|*.fls|All Files (*.*)|*.*"},
        {"K9 FX firmware", TProgramFileKind::Firmware, 0, 13, "Tamrix Firmware File (*.bin)|*.bin|All Files (*.*)|*.*"},
        {"K8 firmware", TProgramFileKind::Firmware, 0, 17, "Tamrix Firmware File (*.bin)|*.bin|All Files (*.*)|*.*"},
        {"type 9 firmware", TProgramFileKind::Firmware, 0, 9, "Tamrix Firmware File (*.)|*.|All Files (*.*)|*.*"},
        {"OpenAT", TProgramFileKind::OpenAT, 0, 13, "Tamrix OpenAT File (*.dwl)|*.dwl|All Files (*.*)|*.*"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ProgramFileFilter(c.Kind, c.Bank, c.Type), QLatin1String(c.Want));
    }
    // Qt's file dialogs take filters parted by ";;" and read the patterns from the parentheses.
    // The two description|pattern pairs therefore shrink to their descriptions: "A (*.a)" and "All
    // Files (*.*)" stay, the bare "*.a" and "*.*" go.
    EXPECT_EQ(QtNameFilters(QStringLiteral("A (*.a)|*.a|All Files (*.*)|*.*")),
              QStringLiteral("A (*.a);;All Files (*.*)"));
}

} // namespace

} // namespace program_file_filters_test
