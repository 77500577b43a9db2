#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

// Reads the clipboard's text for a paste; nullopt when it cannot be read.
using TClipboardReader = std::function<std::optional<QString>()>;

// Whether a key typed into a numeric field is accepted. Digits always are.
// When the field is not a numeric text edit every key is. Otherwise Ctrl+C,
// Backspace and Ctrl+X are accepted, the point only when pointAllowed, and
// Ctrl+V only when every character of the clipboard's text passes this same
// filter (with the same pointAllowed, so "12.5" cannot be pasted into a
// digits-only field); an unreadable clipboard refuses the paste. Everything
// else (minus, comma, letters, blanks, Enter, Escape, Tab, ...) is refused.
[[nodiscard]] bool FilterNumericKey(QChar key, bool pointAllowed, bool isNumericTextEdit,
                                    const TClipboardReader& clipboard = {});
