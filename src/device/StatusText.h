#pragma once

#include "FormatText.h"
#include "Texts.h"

#include <QString>
#include <QStringList>

namespace StatusTextArgs {
inline QString Text(int value) { return QString::number(value); }
inline QString Text(const char* value) { return QString::fromUtf8(value); }
} // namespace StatusTextArgs

// A progress text with printf-style placeholders filled in order, in the
// current language. A translation with more placeholders than arguments
// keeps the extra ones as they stand instead of reading past the arguments.
template <typename... TArgs>
[[nodiscard]] QString FormatText(const TText& text, TArgs... args)
{
    return FormatText(Tr(text), QStringList{StatusTextArgs::Text(args)...});
}
