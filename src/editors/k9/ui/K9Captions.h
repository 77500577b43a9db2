#pragma once

#include <QString>

class QWidget;
struct TText;

// What the K9 editors' forms show beside their controls: the caption of a
// control's row (a check box's own text), its hint and the unit after it.
namespace K9Kit {

enum class TK9Model { FX, X };

// One control of a model's form. "#" in Name stands for the number of a
// control of a numbered family ("edtSP#"), and in Caption for that number.
struct TK9Caption {
    const char* Name;
    // The caption; null where the form gives the control a hint only.
    const char* Caption;
    const char* Hint = nullptr;
    // Shown after the field ("secs").
    const char* Unit = nullptr;
    // A named text that the language in use words (it stands for Caption).
    const TText* Named = nullptr;
};

// What the form shows for the control named name, as the user reads it.
struct TK9Shown {
    bool Listed = false;
    QString Caption; // empty: the form gives none
    QString Hint;
    QString Unit;
};

[[nodiscard]] TK9Shown ShownFor(TK9Model model, const QString& name);

// Gives every control under root that the model's form lists its hint.
void GiveHints(TK9Model model, QWidget& root);

} // namespace K9Kit
