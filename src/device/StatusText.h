#pragma once

#include "Texts.h"

#include <QString>

// A progress text with printf-style placeholders filled in order, in the
// current language.
template <typename... TArgs>
[[nodiscard]] QString FormatText(const TText& text, TArgs... args)
{
    return QString::asprintf(Tr(text).toUtf8().constData(), args...);
}
