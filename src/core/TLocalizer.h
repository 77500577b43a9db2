#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

struct TText;

// One language of the language file: a section named by its Windows locale
// identifier (1031 German, 1033 English (United States), ...).
// English (United States), the language of the texts as stored.
inline constexpr int kEnglishLocale = 1033;

struct TLanguage {
    int Locale = 0;
    QString Name; // display name for the preferences' language box
};

// Translates the registered texts (units Cfgstr, Genstr and Langs, except the
// wind-channel texts and Cfgstr::ConfirmDeleteDevice) from the language file
// "Vantelo3_Languages.ini" beside the program. The file is read once, when the
// localizer is first activated; choosing a locale rebuilds the translation
// table of (English wording, translation) pairs. A wording shared by several
// texts takes the first translation the rebuild appends. Texts of the other
// units, and texts without a usable translation, stay English.
// User-interface thread only.
class TLocalizer {
public:
    // The language file beside the program, and the help file for a locale.
    [[nodiscard]] static QString LanguageFilePath(const QString& programFolder);
    [[nodiscard]] static QString HelpFilePath(const QString& programFolder, int locale);

    // A different file name deactivates the localizer and drops its languages.
    void SetFileName(const QString& path);
    [[nodiscard]] QString FileName() const { return FFileName; }

    // Reads the file when the localizer is not yet active and the file exists.
    // Returns whether the localizer is active; a missing file leaves it as it
    // was. An unreadable file leaves it inactive and reports false.
    bool Activate();
    [[nodiscard]] bool Active() const { return FActive; }
    // Activates from the bytes of a language file instead of the file.
    void ActivateFromData(const QByteArray& data);

    // Selects the language of locale; a locale without a section leaves no
    // language active (every text English). While inactive the locale is
    // kept for the activation.
    void SetLocale(int locale);
    [[nodiscard]] int Locale() const { return FLocale; }
    [[nodiscard]] QList<TLanguage> Languages() const;

    // The steps of a language switch: file name, then activation and locale
    // only when the file is there.
    void ApplyLanguage(const QString& programFolder, int locale);

    // The translation of an English wording, or the wording itself.
    [[nodiscard]] QString Translate(const QString& wording) const;
    // The text in the active language when it is registered, else English.
    [[nodiscard]] QString Lookup(const TText& text) const;

    // Makes Tr() use this localizer; the localizer must outlive the lookup
    // (RemoveLookup, or SetTextLookup({}), before it is destroyed).
    void InstallLookup() const;
    static void RemoveLookup();

    // Whether the text registers with the localizer.
    [[nodiscard]] static bool IsRegistered(const TText& text);

private:
    struct TSection {
        int Locale = 0;
        QHash<QString, QString> Entries; // name lower-cased -> value as stored
    };

    void Rebuild();

    QString FFileName;
    bool FActive = false;
    int FLocale = 0;
    int FActiveSection = -1;
    std::vector<TSection> FSections;
    std::vector<std::pair<QString, QString>> FTable;
};
