/*
 * Turns text into a TSerialNumber or into a refusal with its message. Parse and ParseAnyWidth
 * differ only in the width they hand to Check, which tries its rules in a fixed order and reports
 * the first one broken. Check builds the number only after the last rule, through a private
 * constructor. ToldText stands apart: it trims and judges nothing.
 */
#include "TSerialNumber.h"

#include "FormatText.h"
#include "ProfileNames.h"
#include "SerialNumberTexts.h"
#include "Windows1252.h"

#include <algorithm>

int TSerialNumber::FieldWidth(int loggerType)
{
    return loggerType == 17 || loggerType == 18 ? kK8TableWidth : kBlockWidth;
}

TSerialNumber::TParsed TSerialNumber::Parse(const QString& text, int loggerType, const QString& field)
{
    return Check(text, FieldWidth(loggerType), field);
}

QString TSerialNumber::ToldText(const QString& fieldText)
{
    qsizetype first = 0;
    qsizetype last = fieldText.size();
    // Only the space character is trimmed, no other white space. A field of blanks alone ends with
    // first == last and gives an empty text.
    while (first < last && fieldText[first] == QLatin1Char(' '))
        ++first;
    while (last > first && fieldText[last - 1] == QLatin1Char(' '))
        --last;
    return fieldText.mid(first, last - first);
}

TSerialNumber::TParsed TSerialNumber::ParseAnyWidth(const QString& text, const QString& field)
{
    // -1 fails the width > 0 test in Check, which skips the length rule.
    return Check(text, -1, field);
}

TSerialNumber::TParsed TSerialNumber::Check(const QString& text, int width, const QString& field)
{
    TParsed parsed;
    // Number stays unset on this path, so Ok() is false for a refusal.
    const auto refuse = [&](TRefusal why, const QString& message) {
        parsed.Refusal = why;
        parsed.Message = message;
        return parsed;
    };
    if (text.isEmpty())
        return refuse(TRefusal::Empty,
                      FormatText(Tr(Serialstr::Empty), {field}));
    const TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return refuse(TRefusal::NotInCodePage,
                      FormatText(Tr(Serialstr::NotInCodePage), {field, QuotedLetters(encoded.Missing)}));
    // The length is counted in encoded bytes, so this follows the code page check. Nine bytes are
    // refused at width 8 but pass at 16.
    if (width > 0 && encoded.Bytes.size() > width)
        return refuse(TRefusal::TooLong,
                      FormatText(Tr(Serialstr::TooLong), {field, QString::number(encoded.Bytes.size()), text,
                                                          QString::number(width)}));
    if (HasWorkingProfileForm(text))
        return refuse(TRefusal::WorkingProfileName,
                      FormatText(Tr(Serialstr::WorkingProfileName), {field, text}));
    if (const QString kept = KeptFolderName(text); !kept.isEmpty())
        return refuse(TRefusal::KeptFolder, FormatText(Tr(Serialstr::KeptFolder), {field, text, kept}));
    if (!IsValidProfileName(text) || !std::all_of(text.begin(), text.end(), IsValidNameChar))
        return refuse(TRefusal::NotAFolderName,
                      FormatText(Tr(Serialstr::NotAFolderName), {field, text}));
    if (const QString refused = ProfileListRefusal(text); !refused.isEmpty())
        return refuse(TRefusal::NotAListKey, FormatText(Tr(Serialstr::NotAListKey), {field, text, refused}));
    parsed.Number = TSerialNumber(text);
    return parsed;
}
