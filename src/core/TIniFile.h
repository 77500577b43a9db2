#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <utility>
#include <vector>

// An ini file as the profile files, the profile catalogue and the language
// file need it: "[Section]" lines, "key=value" lines, lookup of sections and
// keys without regard to case, keys kept in the order they were written, CRLF
// line ends. Every write goes to the file before the call returns (the whole
// file is replaced atomically, so a crash never leaves half a file); the file
// is read afresh before each read and write, so two objects on one file, or
// two instances of the program, see each other's changes.
//
// A save that changes several keys belongs between BeginUpdate and
// EndUpdate: the file is then read once and replaced once, so no reader (and
// no kill in between) ever sees it with only part of the save applied.
// Replacement files left by an interrupted earlier replace in the same folder
// are removed when the folder is next written.
//
// A missing file, section or key reads as the caller's default. Lines the
// class does not understand (comments, text before the first section) are
// kept as they are.
class TIniFile {
public:
    // Opens (does not create) the file; the file is made by the first write.
    explicit TIniFile(QString fileName);
    // An object that only holds parsed text and never touches a file.
    [[nodiscard]] static TIniFile FromText(const QByteArray& text);

    [[nodiscard]] const QString& FileName() const { return FFileName; }

    [[nodiscard]] bool SectionExists(const QString& section) const;
    [[nodiscard]] bool ValueExists(const QString& section, const QString& key) const;
    [[nodiscard]] QStringList ReadSections() const;
    // The keys of a section in file order.
    [[nodiscard]] QStringList ReadSection(const QString& section) const;
    // Keys and values of a section in file order.
    [[nodiscard]] std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a whole decimal number (or "0x" hexadecimal) reads as def.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int def) const;
    // "0" is false, any other number true; anything else reads as def.
    [[nodiscard]] bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Writers return false when the file could not be written (folder
    // missing, disk full) or the key or value cannot be held by the format
    // (a line break anywhere, "=" or a leading "[" or ";" in a key, an empty
    // key). A failed write leaves the file as it was. The first failure is
    // also kept in LastError until ClearError.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // Starts a group of writes: the file is read now and the writes that
    // follow change only the memory copy until EndUpdate.
    void BeginUpdate();
    // Replaces the file once with every write since BeginUpdate (nothing when
    // none changed anything). False when the file could not be written or
    // any write of the group failed (see LastError); a write that failed its
    // own checks does not stop the others from being stored.
    [[nodiscard]] bool EndUpdate();
    [[nodiscard]] bool Updating() const { return FUpdating; }

    // Called with the file name and the complete new text just before every
    // replace of a file; empty by default. Lets tests see each state a file
    // passes through.
    static void SetBeforeReplace(std::function<void(const QString& fileName, const QByteArray& text)> hook);
    // Sets the hook for the watch's lifetime.
    class TReplaceWatch {
    public:
        explicit TReplaceWatch(std::function<void(const QString& fileName, const QByteArray& text)> hook)
        {
            SetBeforeReplace(std::move(hook));
        }
        ~TReplaceWatch() { SetBeforeReplace({}); }
        TReplaceWatch(const TReplaceWatch&) = delete;
        TReplaceWatch& operator=(const TReplaceWatch&) = delete;
    };

    [[nodiscard]] bool Failed() const { return !FLastError.isEmpty(); }
    [[nodiscard]] const QString& LastError() const { return FLastError; }
    void ClearError() { FLastError.clear(); }

    // The file text as it would be written (CRLF, UTF-8).
    [[nodiscard]] QByteArray ToText() const;

private:
    struct TLine {
        QString Key;   // empty for a line that is not key=value
        QString Value; // value of a key line
        QString Raw;   // the whole line for anything else
    };
    struct TSection {
        QString Name;
        std::vector<TLine> Lines;
    };

    struct TContent {
        std::vector<TLine> Preamble; // lines before the first section
        std::vector<TSection> Sections;
    };

    TIniFile() = default;
    [[nodiscard]] static TContent Parse(const QByteArray& bytes);
    void Reload() const;
    bool Save(const QString& what);
    bool Replace(const QString& what);
    bool Fail(const QString& text);
    [[nodiscard]] const TSection* FindSection(const QString& name) const;
    [[nodiscard]] TSection* FindSection(const QString& name);
    [[nodiscard]] static const TLine* FindKey(const TSection& section, const QString& key);

    QString FFileName; // empty: text only
    // The parsed content; refreshed from the file before each operation.
    mutable TContent FContent;
    mutable bool FUnreadable = false;
    bool FUpdating = false;
    bool FPending = false; // a write of the group changed the memory copy
    QString FLastError;
};
