#pragma once

#include <QString>

#include <functional>

// One user-interface text: the unit it belongs to ("Mainstrings", "Cfgstr",
// ...), its name ("Main_actAbout", "DefaultConfirm1") and its English wording.
// Text units declare their texts as inline constexpr TText constants; code
// reads the wording through Tr() at the moment of use so that a language
// switch applies to the next text shown.
struct TText {
    const char* Unit;
    const char* Name;
    const char* English;
};

// The wording of a text in the current language (English when the language
// has none, or when its translation would not format like the English).
[[nodiscard]] QString Tr(const TText& text);

// Installs the lookup that Tr uses; an empty function restores English.
// The localizer sets this when a language is chosen.
void SetTextLookup(std::function<QString(const TText&)> lookup);
