/*
 * Sorts each named file into one of three states and turns the first unusable one into a
 * translated refusal; an empty optional means no objection. UpgradeFilesRefusal branches on the
 * logger type: 16 and 19 have one module file checked by name and then by content, while other
 * types have firmware, software banks and OpenAT files checked in that order. Each file is opened
 * only for its check and closed again, so an answer describes the disk at that moment and should
 * be asked for shortly before the files are used.
 */
#include "UpgradeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "FormatText.h"
#include "texts/Loggercommunicationstrings.h"

namespace LCS = Loggercommunicationstrings;

namespace {

bool IsGT(int type) { return type == 16 || type == 19; }

// Backslashes become slashes first, so both path styles split alike: "C:\Programs\a.bin" gives
// "a.bin". A path without a separator comes back whole, and one ending in a separator gives an
// empty text, which neither module name pattern matches.
QString LastPart(const QString& path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

enum class TFileState { Usable, Unreadable, Empty };

// A file counts as readable only when it opens: existence alone says
// nothing of its permissions, and a folder is no file. An empty file (a
// package cut short while it was unpacked) holds no program: the device
// would refuse it half-way, after the files before it went.
TFileState StateOf(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return TFileState::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TFileState::Unreadable;
    // The size is looked at only after a successful open, so an empty file that cannot be opened
    // counts as Unreadable, not as Empty.
    return file.size() == 0 ? TFileState::Empty : TFileState::Usable;
}

} // namespace

std::optional<QString> UnreadableFileRefusal(const QString& path)
{
    switch (StateOf(path)) {
    case TFileState::Usable: return std::nullopt;
    case TFileState::Empty: return FormatText(Tr(LCS::UpgradeFileEmpty), {QDir::toNativeSeparators(path)});
    case TFileState::Unreadable: break;
    }
    return FormatText(Tr(LCS::UpgradeFileUnreadable), {QDir::toNativeSeparators(path)});
}

bool IsGTModuleFileName(int loggerType, const QString& path)
{
    // Both patterns are anchored and case-sensitive: "BrellowGT_7.pyc" and "BrellowGT_00007.pyc"
    // match, six digits or ".PYC" do not. Being static, they are built once, at the first call.
    static const QRegularExpression script(QStringLiteral("^BrellowGT_[0-9]{1,5}\\.pyc$"));
    static const QRegularExpression program(QStringLiteral("^BrellowGT_[0-9]{1,5}\\.bin$"));
    // Any type but 16 is held to the ".bin" pattern, so the caller has to make sure first that the
    // type is 16 or 19.
    return (loggerType == 16 ? script : program).match(LastPart(path)).hasMatch();
}

std::optional<QString> UpgradeFilesRefusal(int loggerType, const QString& firmwareFile, const QString& softwareList,
                                           const QString& openATList)
{
    // For these types the firmware and OpenAT arguments are ignored, even when they are filled.
    if (IsGT(loggerType)) {
        // The module keeps the file under its own name and finds its
        // generation by it: a file named otherwise is never stored.
        if (softwareList.isEmpty())
            return std::nullopt;
        // The name is judged before the disk is touched: a wrongly named file gets the naming
        // message even when it is also missing.
        if (!IsGTModuleFileName(loggerType, softwareList)) {
            const bool script = loggerType == 16;
            const QString pattern = script ? QStringLiteral("BrellowGT_nnn.pyc") : QStringLiteral("BrellowGT_nnn.bin");
            const QString example = script ? QStringLiteral("BrellowGT_007.pyc") : QStringLiteral("BrellowGT_007.bin");
            return FormatText(Tr(LCS::GTFileNameExpected), {pattern, example, LastPart(softwareList)});
        }
        return UnreadableFileRefusal(softwareList);
    }
    if (!firmwareFile.isEmpty()) {
        if (auto refusal = UnreadableFileRefusal(firmwareFile))
            return refusal;
    }
    if (!softwareList.isEmpty()) {
        // The split keeps empty parts, so the bank numbers stay true: "a.bin,,c.bin" gives three
        // entries and the second is refused as "software bank 2". A trailing comma is refused in
        // the same way.
        const QStringList banks = softwareList.split(QLatin1Char(','));
        for (int i = 0; i < banks.size(); ++i) {
            if (banks[i].isEmpty())
                return FormatText(Tr(LCS::UpgradeFileMissingName),
                                  {QStringLiteral("software bank %1").arg(i + 1)});
            if (auto refusal = UnreadableFileRefusal(banks[i]))
                return refusal;
        }
    }
    if (!openATList.isEmpty()) {
        // Only the first comma separates: "a,b,c" gives "a" and "b,c". "a," gives an empty second
        // name, which is refused below, while a list without a comma is one file, checked once.
        const qsizetype comma = openATList.indexOf(QLatin1Char(','));
        const QStringList files = comma >= 0 ? QStringList{openATList.left(comma), openATList.mid(comma + 1)}
                                             : QStringList{openATList};
        for (const QString& f : files) {
            if (f.isEmpty())
                return FormatText(Tr(LCS::UpgradeFileMissingName), {QStringLiteral("OpenAT")});
            if (auto refusal = UnreadableFileRefusal(f))
                return refusal;
        }
    }
    return std::nullopt;
}

QString ConversionFileName(bool toK9FX)
{
    // This is a bare name; the caller has to join it to a folder before UnreadableFileRefusal can
    // look for the file there.
    return toK9FX ? QStringLiteral("TamrixK9FX_Conversion.fls") : QStringLiteral("TamrixK4FX_Conversion.fls");
}
