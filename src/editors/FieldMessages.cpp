/*
 * Chooses or builds the texts that tell a user why a field's value was refused. FieldErrorText
 * goes from the specific to the general: exact control names, then names ending in a number, then
 * one general message, so an unknown name still gets a text. The other two functions work on texts
 * their caller supplies, and none of the three depends on an earlier call.
 */
#include "FieldMessages.h"

#include "RegionalText.h"

#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"

#include <QRegularExpression>

QString FieldErrorText(const QString& name)
{
    struct TPlain {
        const char* Name;
        const TText* Text;
    };
    // The table holds addresses of texts, and Tr runs at each lookup, so no translation is fixed
    // when the table is set up.
    static const TPlain kPlain[] = {
        {"edtUTCOffset", &Cfgstr::InvalidUTCOffset},
        {"edtMultiplier", &Cfgstr::InvalidMultiplier},
        {"edtOffset", &Cfgstr::InvalidOffset},
        {"edtReject", &Cfgstr::InvalidReject},
        {"edtCalibOffset", &Cfgstr::InvalidCalibOffset},
        {"edtRejectLow", &Cfgstr::InvalidRejectLow},
        {"edtRejectHigh", &Cfgstr::InvalidRejectHigh},
        {"edtLogHysteresis", &Cfgstr::InvalidLogHysteresis},
        {"edtBattOffset", &Cfgstr::InvalidBattOffset},
        {"edtSupplyOffset", &Cfgstr::InvalidSupplyOffset},
        {"edtTempOffset", &Cfgstr::InvalidTempOffset},
        {"edtUserFactor", &Cfgstr::InvalidUserFactor},
        {"edtUserOffset", &Cfgstr::InvalidUserOffset},
        {"edtAirTempOffset", &Cfgstr::InvalidAirTempOffset},
        {"edtAOutZero", &Cfgstr::InvalidAOutZero},
        {"edtAOutSpan", &Cfgstr::InvalidAOutSpan},
        // One alarm on its page: its trigger and reset.
        {"edtTrigger", &Cfgstr::InvalidTrigger},
        {"edtReset", &Cfgstr::InvalidReset},
    };
    // The whole name must match, case included: "edtTrigger" is found here, while "edtTrigger2"
    // falls through to the numbered pattern.
    for (const TPlain& plain : kPlain)
        if (name == QLatin1String(plain.Name))
            return Tr(*plain.Text);
    if (name == QLatin1String("edtCounterLimit"))
        return QStringLiteral("Invalid counter limit. Please enter a valid number.");
    // Masked PINs: typed like any number, but shown as stars.
    if (name == QLatin1String("spnPINCode"))
        return QStringLiteral("Invalid PIN code. Please enter a valid number.");
    if (name == QLatin1String("spnSIMPIN"))
        return QStringLiteral("Invalid SIM PIN. Please enter a valid number.");

    // Numbered fields: the number is the alarm's, the entry's or the coefficient's.
    static const QRegularExpression kNumbered(QStringLiteral("^edt(Trigger|Reset|IPAccept|Coefficient)(\\d+)$"));
    // For "edtTrigger2" the captures are "Trigger" and "2", and the message is the alarm text, "2"
    // and the closing text. The number stays a text, so its length cannot overflow anything and
    // leading zeros are shown as they stand.
    const QRegularExpressionMatch match = kNumbered.match(name);
    if (match.hasMatch()) {
        const QString what = match.captured(1);
        const QString number = match.captured(2);
        if (what == QLatin1String("Trigger"))
            return Tr(Cfgstr::InvalidAlarmTrigger) + number + Tr(Cfgstr::ValidNumber);
        if (what == QLatin1String("Reset"))
            return Tr(Cfgstr::InvalidAlarmReset) + number + Tr(Cfgstr::ValidNumber);
        // This one closes with ValidAddress, since the field takes an address and not a number.
        if (what == QLatin1String("IPAccept"))
            return Tr(Cfgstr::InvalidIPAcceptance) + number + Tr(Cfgstr::ValidAddress);
        // Coefficient is the one word left. A word added to the pattern needs its own branch
        // above, or it would get this message.
        return Tr(Cfgstr::InvalidCoefficient) + number + Tr(Cfgstr::ValidNumber);
    }
    // A numbered name without its digits, such as "edtCoefficient", ends here too, because the
    // pattern asks for at least one.
    return QStringLiteral("Invalid value. Please enter a valid number.");
}

QString NotInCodePageText(const QString& fieldTitle, const QString& missing)
{
    // The two-argument arg fills both places in one pass, so a percent sign with a digit inside
    // the letters or the title is not taken for a placeholder.
    return QStringLiteral("The logger cannot hold %1 in %2. It keeps its texts in the Windows-1252 "
                          "character set; please use other letters.")
        .arg(QuotedLetters(missing), fieldTitle);
}

QString FieldRefusalText(const QString& name, const QString& message, const QString& range)
{
    // The range is left out for this name, whatever the caller passes.
    if (name == QLatin1String("edtUTCOffset"))
        return message;
    return RefusalWithRange(message, range);
}
