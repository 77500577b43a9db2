#pragma once

#include "texts/Cfgstr.h"
#include "texts/Connectionwizardstrings.h"
#include "texts/Genstr.h"
#include "texts/Langs.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Loggerprofilestrings.h"
#include "texts/Mainstrings.h"
#include "texts/Miscellaneousstrings.h"
#include "texts/Preferencestrings.h"
#include "texts/Programstrings.h"
#include "texts/Samplesstrings.h"

#include <span>
#include <vector>

// Every text unit in one place, for checks that walk all texts (unique names,
// consistent placeholders, complete language files).
struct TTextUnit {
    const char* Name;
    std::span<const TText* const> Texts;
};

inline constexpr TTextUnit kAllTextUnits[] = {
    {"Mainstrings", Mainstrings::All},
    {"Cfgstr", Cfgstr::All},
    {"Loggercommunicationstrings", Loggercommunicationstrings::All},
    {"Programstrings", Programstrings::All},
    {"Connectionwizardstrings", Connectionwizardstrings::All},
    {"Loggerprofilestrings", Loggerprofilestrings::All},
    {"Miscellaneousstrings", Miscellaneousstrings::All},
    {"Preferencestrings", Preferencestrings::All},
    {"Samplesstrings", Samplesstrings::All},
    {"Genstr", Genstr::All},
    {"Langs", Langs::All},
};

// All texts of all units, unit by unit in the order above.
[[nodiscard]] inline std::vector<const TText*> AllTexts()
{
    std::vector<const TText*> all;
    for (const auto& unit : kAllTextUnits)
        all.insert(all.end(), unit.Texts.begin(), unit.Texts.end());
    return all;
}
