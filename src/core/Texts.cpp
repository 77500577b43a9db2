/*
 * Keeps one replaceable lookup function for the whole program and falls back to the built-in
 * English while none is set.
 */
#include "Texts.h"

namespace {
std::function<QString(const TText&)>& Lookup()
{
    static std::function<QString(const TText&)> lookup;
    return lookup;
}
} // namespace

QString Tr(const TText& text)
{
    if (const auto& lookup = Lookup())
        return lookup(text);
    return QString::fromUtf8(text.English);
}

void SetTextLookup(std::function<QString(const TText&)> lookup)
{
    Lookup() = std::move(lookup);
}
