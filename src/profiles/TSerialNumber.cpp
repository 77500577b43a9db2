#include "TSerialNumber.h"

#include "ProfileNames.h"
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

TSerialNumber::TParsed TSerialNumber::ParseAnyWidth(const QString& text, const QString& field)
{
    return Check(text, -1, field);
}

TSerialNumber::TParsed TSerialNumber::Check(const QString& text, int width, const QString& field)
{
    TParsed parsed;
    const auto refuse = [&](TRefusal why, const QString& message) {
        parsed.Refusal = why;
        parsed.Message = message;
        return parsed;
    };
    if (text.isEmpty())
        return refuse(TRefusal::Empty,
                      QStringLiteral("\"%1\" is empty: a device's records need its serial number.")
                          .arg(field));
    const TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return refuse(TRefusal::NotInCodePage,
                      QStringLiteral("\"%1\" holds %2, which the logger cannot keep in its serial number.")
                          .arg(field, QuotedLetters(encoded.Missing)));
    if (width > 0 && encoded.Bytes.size() > width)
        return refuse(TRefusal::TooLong,
                      QStringLiteral("\"%1\" holds %2 characters (\"%3\"), but this logger keeps at most %4 in its "
                                     "serial number.")
                          .arg(field, QString::number(encoded.Bytes.size()), text, QString::number(width)));
    if (HasWorkingProfileForm(text))
        return refuse(TRefusal::WorkingProfileName,
                      QStringLiteral("\"%1\" holds \"%2\", the form of a working profile's name (\"temp\" followed by "
                                     "digits, in any letter case), whose folder is removed at the next start. A device "
                                     "cannot go by this number.")
                          .arg(field, text));
    if (!IsValidProfileName(text) || !std::all_of(text.begin(), text.end(), IsValidNameChar))
        return refuse(TRefusal::NotAFolderName,
                      QStringLiteral("\"%1\" holds \"%2\", which cannot name the device's folder (no \" * / : < > ? "
                                     "\\ |, no control character and no blank at either end).")
                          .arg(field, text));
    parsed.Number = TSerialNumber(text);
    return parsed;
}
