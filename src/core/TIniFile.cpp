/*
 * Reads and writes an ini file through a parsed copy in memory, which the read and write methods
 * refresh before they use it. A write calls Reload, changes FContent and ends in Save, which
 * replaces the file at once or, inside a group, just sets FPending for EndUpdate. Reload leaves
 * the copy alone within a group and for an object without a file name, so the same methods also
 * work on plain text. Const readers replace the mutable FContent, so threads must not share one
 * object without a lock, and pointers from FindSection or FindKey go stale at the next Reload.
 */
#include "TIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <utility>

#include "NameKey.h"
#include "StaleReplaceFiles.h"
#include "Windows1252.h"
#include "SaveFileCommit.h"

namespace {

// Files written by earlier versions are in the Windows ANSI code page; ours
// are UTF-8. Text that is not valid UTF-8 is taken as Windows-1252.
QString DecodeText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a multi-byte sequence cut off at the end of the bytes count as an error; a
    // stateful decoder would hold it back for the next call and report nothing.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is turned into a QString, so hasError can be asked only
    // after this line.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(bytes);
}

// Either character alone is enough to refuse a text: Parse would split the line at "\n" and chop a
// "\r" from its end, so it would not read back as written.
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The one rule by which the lookups, WriteString and the erasing methods match names, so they
// agree on which line a key means.
bool SameName(const QString& a, const QString& b)
{
    return SameNameKey(a, b);
}

// One hook shared by all TIniFile objects, created on first use so that it exists however early a
// file is written.
std::function<void(const QString&, const QByteArray&)>& BeforeReplace()
{
    static std::function<void(const QString&, const QByteArray&)> hook;
    return hook;
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

TIniFile TIniFile::FromText(const QByteArray& text)
{
    TIniFile ini;
    ini.FContent = Parse(text);
    return ini;
}

// Sorts the lines into headers, key lines and raw lines, the last kept unchanged for ToText.
// Before the first header even "a=1" stays raw, since a key line needs a section to belong to.
TIniFile::TContent TIniFile::Parse(const QByteArray& bytes)
{
    TContent content;
    const QString text = DecodeText(bytes);
    TSection* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The split leaves one empty piece after the final line end.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close > 0) {
                content.Sections.push_back(TSection{trimmed.mid(1, close - 1).trimmed(), {}});
                // Taken anew after each push_back, which may move the sections and leave the
                // earlier pointer dangling.
                current = &content.Sections.back();
                continue;
            }
        }
        TLine parsed;
        // Only the first "=" separates: "a = b=c" gives key "a" and value "b=c", while "=5" has no
        // key and stays a raw line.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current && eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !line.left(eq).trimmed().isEmpty()) {
            parsed.Key = line.left(eq).trimmed();
            parsed.Value = line.mid(eq + 1).trimmed();
        } else {
            parsed.Raw = line;
        }
        (current ? current->Lines : content.Preamble).push_back(std::move(parsed));
    }
    return content;
}

void TIniFile::SetBeforeReplace(std::function<void(const QString& fileName, const QByteArray& text)> hook)
{
    BeforeReplace() = std::move(hook);
}

// A failed open leaves the content empty, so readers fall back to their defaults. FUnreadable
// tells writers the two cases apart: a missing file may be created, an existing one that did not
// open must be left alone.
void TIniFile::Reload() const
{
    // Within a group of writes the memory copy is the file's next content.
    if (FFileName.isEmpty() || FUpdating)
        return;
    QFile file(FFileName);
    FUnreadable = false;
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be read must not be replaced by one
        // that holds only the next written key.
        FUnreadable = file.exists();
        FContent = TContent{};
        return;
    }
    FContent = Parse(file.readAll());
}

// An empty Key marks a raw line. Key lines are put together again from their parts, so "Key = 5"
// in the file is written back as "Key=5".
QByteArray TIniFile::ToText() const
{
    QString out;
    const auto put = [&out](const TLine& line) {
        out += line.Key.isEmpty() ? line.Raw : line.Key + QLatin1Char('=') + line.Value;
        out += QLatin1String("\r\n");
    };
    for (const TLine& line : FContent.Preamble)
        put(line);
    for (const TSection& section : FContent.Sections) {
        out += QLatin1Char('[') + section.Name + QLatin1String("]\r\n");
        for (const TLine& line : section.Lines)
            put(line);
    }
    return out.toUtf8();
}

// Keeps the first message, as later failures often follow from it, and returns false so that
// callers can return its result directly.
bool TIniFile::Fail(const QString& text)
{
    if (FLastError.isEmpty())
        FLastError = text;
    return false;
}

// The name in what serves only the error message. Within a group, true means just that the memory
// copy holds the change; a disk error shows up in EndUpdate.
bool TIniFile::Save(const QString& what)
{
    if (FFileName.isEmpty())
        return true;
    if (FUpdating) {
        FPending = true;
        return true;
    }
    return Replace(what);
}

// QSaveFile writes to a temporary file, so the target keeps its old text until the commit. Each
// early return destroys the uncommitted object, which discards that temporary file.
bool TIniFile::Replace(const QString& what)
{
    // Done before the QSaveFile is opened, while this call has no temporary file of its own in the
    // folder.
    RemoveStaleReplaceFiles(QFileInfo(FFileName).path());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("Cannot write %1 to %2: %3").arg(what, FFileName, file.errorString()));
    HoldReplaceFile(file.handle());
    const QByteArray text = ToText();
    if (file.write(text) != text.size())
        return Fail(QStringLiteral("Cannot write %1 to %2: %3").arg(what, FFileName, file.errorString()));
    // The new text has been handed to the temporary file but not committed, so a hook that reads
    // the target here still finds the old content.
    if (const auto& hook = BeforeReplace())
        hook(FFileName, text);
    if (QString reason; !CommitSaveFile(file, &reason))
        return Fail(QStringLiteral("Cannot write %1 to %2: %3").arg(what, FFileName, reason));
    return true;
}

// Groups do not nest: a second call changes nothing, and the first EndUpdate ends the group for
// both.
void TIniFile::BeginUpdate()
{
    if (FUpdating)
        return;
    Reload();
    FUpdating = true;
    FPending = false;
}

// The result comes from FLastError, which BeginUpdate does not clear. A failure kept from before
// the group therefore also gives false unless ClearError was called.
bool TIniFile::EndUpdate()
{
    if (!FUpdating)
        return !Failed();
    FUpdating = false;
    const bool pending = std::exchange(FPending, false);
    if (pending && !FFileName.isEmpty() && !FUnreadable)
        Replace(QFileInfo(FFileName).fileName());
    return !Failed();
}

// When a name occurs twice the first section wins, so keys in a later section of that name are not
// seen by the readers.
const TIniFile::TSection* TIniFile::FindSection(const QString& name) const
{
    for (const TSection& section : FContent.Sections)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(const QString& name)
{
    for (TSection& section : FContent.Sections)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

// Raw lines are skipped by their empty Key, so a search for an empty name finds nothing.
const TIniFile::TLine* TIniFile::FindKey(const TSection& section, const QString& key)
{
    for (const TLine& line : section.Lines)
        if (!line.Key.isEmpty() && SameName(line.Key, key))
            return &line;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const
{
    Reload();
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    Reload();
    const TSection* s = FindSection(section);
    return s && FindKey(*s, key);
}

// Sections that differ only in case are listed once, in the spelling met first: [Main] and [MAIN]
// give "Main".
QStringList TIniFile::ReadSections() const
{
    Reload();
    QStringList names;
    for (const TSection& section : FContent.Sections)
        if (!names.contains(section.Name, Qt::CaseInsensitive))
            names << section.Name;
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const auto& [key, value] : ReadSectionValues(section))
        keys << key;
    return keys;
}

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const
{
    Reload();
    std::vector<std::pair<QString, QString>> values;
    const TSection* s = FindSection(section);
    if (!s)
        return values;
    for (const TLine& line : s->Lines) {
        if (line.Key.isEmpty())
            continue;
        // A key that appears twice is read through its first line only.
        if (FindKey(*s, line.Key) == &line)
            values.emplace_back(line.Key, line.Value);
    }
    return values;
}

// def stands in only for a missing section or key. A key with nothing after "=" reads as an empty
// string.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    Reload();
    const TSection* s = FindSection(section);
    const TLine* line = s ? FindKey(*s, key) : nullptr;
    return line ? line->Value : def;
}

// A missing key arrives as empty text, which fails to convert and so gives def. "0x1F" is read as
// 31, while "0xFFFFFFFF" does not fit an int and gives def.
int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

// Converts as decimal only, so "2" is true, but "true" and "0x1" both give def.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value != 0 : def;
}

// The names are checked before anything is read or changed. Each refused character would make
// Parse see another line: a "]" ends the section name early, an "=" ends the key early, and a
// leading ";" turns the line into a comment.
bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString k = key.trimmed();
    if (section.trimmed().isEmpty() || HasLineBreak(section) || section.contains(QLatin1Char(']')))
        return Fail(QStringLiteral("Invalid section name \"%1\"").arg(section));
    if (k.isEmpty() || HasLineBreak(k) || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('['))
        || k.startsWith(QLatin1Char(';')))
        return Fail(QStringLiteral("Invalid key \"%1\"").arg(key));
    if (HasLineBreak(value))
        return Fail(QStringLiteral("A value of %1 holds a line break").arg(key));
    Reload();
    if (FUnreadable)
        return Fail(QStringLiteral("Cannot read %1").arg(FFileName));
    TSection* s = FindSection(section);
    if (!s) {
        FContent.Sections.push_back(TSection{section.trimmed(), {}});
        s = &FContent.Sections.back();
    }
    // Blanks around a value are not kept by the format; the stored value
    // reads back as value.trimmed().
    const QString stored = value.trimmed();
    bool found = false;
    for (TLine& line : s->Lines) {
        if (!line.Key.isEmpty() && SameName(line.Key, k)) {
            line.Value = stored;
            found = true;
            break;
        }
    }
    if (!found) {
        // New keys go after the last key line, before trailing blank lines.
        auto at = s->Lines.end();
        // The test against begin must come first, as std::prev is not valid there. Only blank
        // lines are stepped over: after "a=1", "; note" and an empty line, a new key lands between
        // the note and the empty line.
        while (at != s->Lines.begin() && std::prev(at)->Key.isEmpty() && std::prev(at)->Raw.trimmed().isEmpty())
            --at;
        s->Lines.insert(at, TLine{k, stored, QString()});
    }
    return Save(k);
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes every section of that name, not just the first, or a later duplicate would come into
// view on the next read. When nothing matches, the file is not written.
bool TIniFile::EraseSection(const QString& section)
{
    Reload();
    if (FUnreadable)
        return Fail(QStringLiteral("Cannot read %1").arg(FFileName));
    const auto before = FContent.Sections.size();
    std::erase_if(FContent.Sections, [&](const TSection& s) { return SameName(s.Name, section); });
    if (FContent.Sections.size() == before)
        return true;
    return Save(QLatin1Char('[') + section + QLatin1Char(']'));
}

// Erases all lines with the key, so that no second "a=2" takes the place of a deleted "a=1". It
// looks only in the first section of that name, the one the readers use.
bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Reload();
    if (FUnreadable)
        return Fail(QStringLiteral("Cannot read %1").arg(FFileName));
    TSection* s = FindSection(section);
    if (!s)
        return true;
    const auto before = s->Lines.size();
    std::erase_if(s->Lines, [&](const TLine& line) { return !line.Key.isEmpty() && SameName(line.Key, key); });
    if (s->Lines.size() == before)
        return true;
    return Save(key);
}
