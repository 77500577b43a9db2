/*
 * Keeps the list in memory and writes it whole to one settings value when it changes. Load has to
 * come before the first change, or the stored list is replaced by one that started empty. The two
 * comma-text functions are a pair: what one quotes, the other must read back unchanged.
 */
#include "TRecentProfiles.h"

#include "ProfileNames.h"
#include "Registry.h"

namespace {
const QString kValueName = QStringLiteral("RecentProfiles");
}

QString TRecentProfiles::ToCommaText(const QStringList& entries)
{
    QStringList parts;
    for (const QString& e : entries) {
        // An empty entry needs quotes because a bare one at the end would be lost: "a," reads back
        // as one entry.
        bool quote = e.isEmpty();
        for (const QChar c : e)
            if (c.unicode() <= 0x20 || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString inner = e;
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            parts << e;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList TRecentProfiles::FromCommaText(const QString& text)
{
    // Entries are separated by commas or blanks unless quoted.
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto isSeparator = [](QChar c) { return c == QLatin1Char(',') || c.unicode() <= 0x20; };
    while (i < n) {
        while (i < n && text[i].unicode() <= 0x20)
            ++i;
        if (i >= n)
            break;
        QString entry;
        // Inside quotes a doubled quote stands for one and a single quote ends the part; without a
        // closing quote the rest of the text belongs to the entry.
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
            // Text directly after the closing quote still joins the entry: "a b"c gives a bc.
            while (i < n && !isSeparator(text[i]))
                entry += text[i++];
        } else {
            while (i < n && !isSeparator(text[i]))
                entry += text[i++];
        }
        entries << entry;
        // Blanks and at most one comma form one separator: a , b c gives three entries, while a,,b
        // gives an empty one in the middle.
        while (i < n && text[i].unicode() <= 0x20)
            ++i;
        if (i < n && text[i] == QLatin1Char(','))
            ++i;
    }
    return entries;
}

void TRecentProfiles::Store() const
{
    WriteRegString(kValueName, ToCommaText(FEntries));
}

void TRecentProfiles::Load()
{
    FEntries.clear();
    // Rejected entries take up no place, so later ones can still fill the list.
    for (const QString& e : FromCommaText(ReadRegString(kValueName, QString())))
        if (!e.isEmpty() && !IsWorkingProfileName(e) && FEntries.size() < kMaxEntries)
            FEntries << e;
    Store();
}

void TRecentProfiles::Update(const QString& text)
{
    if (text.isEmpty())
        return;
    // Removing before prepending keeps a repeated entry from pushing out another: a b c d e
    // updated with c becomes c a b d e, with f it becomes f a b c d.
    FEntries.removeOne(text);
    FEntries.prepend(text);
    while (FEntries.size() > kMaxEntries)
        FEntries.removeLast();
    Store();
}

void TRecentProfiles::RemoveFirst()
{
    if (!FEntries.isEmpty())
        FEntries.removeFirst();
    Store();
}

void TRecentProfiles::Remove(const QString& text)
{
    FEntries.removeAll(text);
    Store();
}
