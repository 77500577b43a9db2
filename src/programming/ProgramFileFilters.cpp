/*
 * Builds the filter text of a file chooser from the logger type and the kind of file, then
 * converts such a text to the form Qt dialogs take. The extension comes from one of two tables by
 * type number, and a type missing there leaves an empty extension in the text.
 */
#include "ProgramFileFilters.h"

#include "Texts.h"
#include "texts/Programstrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString SoftwareExtension(int type)
{
    switch (type) {
    case 5: case 8: return QStringLiteral("zqs");
    case 10: return QStringLiteral("zqx");
    case 11: return QStringLiteral("bz3");
    case 12: return QStringLiteral("k4fx");
    case 13: return QStringLiteral("k9fx");
    case 14: return QStringLiteral("brellowfx");
    case 15: return QStringLiteral("quendalfx");
    default: return {};
    }
}

QString FirmwareExtension(int type)
{
    if ((type >= 12 && type <= 15) || type == 17 || type == 18)
        return QStringLiteral("bin");
    if (type == 5 || type == 8 || type == 10 || type == 11)
        return QStringLiteral("fls");
    return {};
}

} // namespace

QString ProgramFileFilter(TProgramFileKind kind, int bank, int loggerType)
{
    switch (kind) {
    case TProgramFileKind::Software: {
        if (loggerType == 16)
            return QStringLiteral("GT Python Script (*.pyc)|*.pyc|All Files (*.*)|*.*");
        if (loggerType == 19)
            return QStringLiteral("GT Bin File (*.bin)|*.bin|All Files (*.*)|*.*");
        const QString e = SoftwareExtension(loggerType);
        const QString b = QString::number(bank);
        QString text = Tr(Programstrings::SoftwareFilter);
        // Each pass fills the first placeholder still left, so the text must hold five in this
        // order. Bank 2 of type 10 fills in 2, 2, zqx, 2, zqx.
        for (const QString& arg : {b, b, e, b, e})
            text.replace(text.indexOf(QRegularExpression(QStringLiteral("%[ds]"))), 2, arg);
        return text;
    }
    case TProgramFileKind::Firmware:
        return Tr(Programstrings::FirmwareFilter).replace(QLatin1String("%s"), FirmwareExtension(loggerType));
    case TProgramFileKind::OpenAT:
        return Tr(Programstrings::OpenATFilter);
    }
    return {};
}

QString QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    // Even parts are descriptions, odd ones patterns. The patterns can be dropped because Qt reads
    // them from the parentheses in the description.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}
