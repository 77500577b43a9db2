#include "AudioMessages.h"

#include "FormatText.h"
#include "ToolsTexts.h"
#include "Windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The digits' names padded to five characters, then the two specials.
const char* const kReservedNames[] = {"Zero ", "One  ", "Two  ", "Three", "Four ", "Five ",
                                      "Six  ", "Seven", "Eight", "Nine ", "Point", "Minus"};

// A whole number as the scripts write it: optional sign and decimal digits.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QStringList MessageIndexNames(int partition)
{
    QStringList names;
    const auto bothLanguages = [&](int perLanguage, const auto& nameOf) {
        for (int language = 1; language <= 2; ++language)
            for (int n = 1; n <= perLanguage; ++n)
                names << nameOf(n) + QStringLiteral(" (Language %1)").arg(language);
    };
    switch (partition) {
    case 0:
        bothLanguages(20, [](int n) {
            return n <= 12 ? QString::fromLatin1(kReservedNames[n - 1]) : QStringLiteral("Res %1").arg(n);
        });
        break;
    case 1: bothLanguages(20, [](int n) { return QStringLiteral("Sensor %1 Units").arg(n); }); break;
    case 2: bothLanguages(20, [](int n) { return QStringLiteral("Sensor %1 Name").arg(n); }); break;
    case 3: bothLanguages(10, [](int n) { return QStringLiteral("Misc %1").arg(n); }); break;
    default: break;
    }
    return names;
}

int AudioScriptSlots(int partition)
{
    switch (partition) {
    case 0: return 48;
    case 1:
    case 2: return 40;
    case 3: return 20;
    default: return 0;
    }
}

QStringList SplitCommaText(QStringView line)
{
    QStringList fields;
    qsizetype p = 0;
    const qsizetype n = line.size();
    const auto skipBlanks = [&] {
        while (p < n && IsBlank(line[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString field;
        if (line[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (line[p] == QLatin1Char('"')) {
                    if (p + 1 < n && line[p + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !IsBlank(line[p]) && line[p] != QLatin1Char(','))
                ++p;
            field = line.mid(start, p - start).toString();
        }
        fields << field;
        skipBlanks();
        if (p < n && line[p] == QLatin1Char(',')) {
            if (p + 1 == n)
                fields << QString();
            ++p;
            skipBlanks();
        }
    }
    return fields;
}

std::optional<QStringList> ReadAudioScriptLines(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text;
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
        bom && (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        QStringDecoder decode(*bom);
        text = decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = FromWindows1252(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line rather than starting another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsSafeSoundName(const QString& name)
{
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    return true;
}

TAudioScriptLine ParseAudioScriptLine(const QString& line, int entryNumber)
{
    TAudioScriptLine result;
    const auto fail = [&](const QString& why) {
        result.Error = FormatText(Tr(Toolsstr::AudioScriptBadLine), {QString::number(entryNumber), why});
        return result;
    };
    const QStringList fields = SplitCommaText(line);
    if (fields.size() < 3)
        return fail(Tr(Toolsstr::AudioScriptTooFewFields));
    TAudioScriptEntry entry;
    entry.Entry = entryNumber;
    for (const auto& [text, value] : {std::pair{fields[0], &entry.Partition}, std::pair{fields[1], &entry.Index}}) {
        const std::optional<int> number = WholeNumber(text);
        if (!number)
            return fail(FormatText(Tr(Toolsstr::AudioScriptNotNumber), {text}));
        *value = *number;
    }
    entry.Name = fields[2];
    if (!IsSafeSoundName(entry.Name))
        return fail(FormatText(Tr(Toolsstr::AudioScriptBadName), {entry.Name}));
    result.Entry = entry;
    return result;
}
