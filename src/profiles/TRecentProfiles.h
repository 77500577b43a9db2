#pragma once

#include <QString>
#include <QStringList>

// The recent-profiles pane: at most five profile names or serial-number keys,
// most recent first, kept in the settings value "RecentProfiles" as comma
// text (an entry holding a blank, a comma or a quote is quoted, inner quotes
// doubled).
class TRecentProfiles {
public:
    static constexpr int kMaxEntries = 5;

    [[nodiscard]] const QStringList& Entries() const { return FEntries; }

    // Reads the stored list, drops empty entries and working profiles, and
    // writes the cleaned list back.
    void Load();
    // Puts text first (once); the oldest entries beyond five are dropped; the
    // list is stored. An empty text changes nothing.
    void Update(const QString& text);
    // Drops the first entry (the connection dialog replaces it) and stores.
    void RemoveFirst();
    // Drops every entry equal to text (a deleted profile) and stores.
    void Remove(const QString& text);

    [[nodiscard]] static QString ToCommaText(const QStringList& entries);
    [[nodiscard]] static QStringList FromCommaText(const QString& text);

private:
    void Store() const;

    QStringList FEntries;
};
