/*
 * Maps configuration file names to their variant and model, and supplies the file dialog filters
 * for each model. One constant table drives the model functions, and a row's position is the model
 * index they exchange. ConfigFileModelIndex gives -1 for an unknown name, which the lookups by
 * index answer with an empty string. Filters are kept as label and pattern pairs separated by
 * bars, and QtFileDialogFilter turns them into the form Qt dialogs expect.
 */
#include "ConfigFileVariants.h"

#include <QStringList>

namespace {

// Reordering rows changes the meaning of every model index. Too many rows do not compile, but too
// few do, leaving null pointers in the last entries. Extension includes its leading dot because
// ConfigFileModelIndex compares from the last dot onwards.
struct TModelFilter {
    const char* Extension;
    const char* Encrypted; // with the switch on
    const char* Plain;     // with the switch off
    bool HasReport;
};

// Verbatim: a missing blank (index 1), an upper-case "GT" (index 8) and a
// lower-case Shared pattern (index 3) are part of what users have seen.
constexpr TModelFilter kFilters[kConfigModelCount] = {
    {".tamrixk8cfg",
     "Encrypted (*.tamrixk8cfgE)|*.tamrixk8cfgE|Normal (*.tamrixk8cfg)|*.tamrixk8cfg|Shared (*.tamrixk8cfgS)|*.tamrixk8cfgS",
     "TamrixK8 Cfg (*.tamrixk8cfg)|*.tamrixk8cfg|Shared (*.tamrixk8cfgS)|*.tamrixk8cfgS", false},
    {".tamrixpdcfg",
     "Encrypted(*.tamrixpdcfgE)|*.tamrixpdcfgE|Normal (*.tamrixpdcfg)|*.tamrixpdcfg|Shared (*.tamrixpdcfgS)|*.tamrixpdcfgS",
     "Tamrix PD Cfg (*.tamrixpdcfg)|*.tamrixpdcfg|Shared (*.tamrixpdcfgS)|*.tamrixpdcfgS", false},
    {".tamrixK9Xcfg",
     "Encrypted (*.tamrixK9XcfgE)|*.tamrixK9XcfgE|Normal (*.tamrixK9Xcfg)|*.tamrixK9Xcfg|Shared (*.tamrixK9XcfgS)|*.tamrixK9XcfgS",
     "TamrixK9X Cfg (*.tamrixK9Xcfg)|*.tamrixK9Xcfg|Shared (*.tamrixK9XcfgS)|*.tamrixK9XcfgS", false},
    {".tamrixK9FXcfg",
     "Encrypted (*.tamrixK9FXcfgE)|*.tamrixK9FXcfgE|Normal (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared (*.tamrixK9FXcfgS)|*.tamrixK9FXcfgS",
     "TamrixK9FX Cfg (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared (*.tamrixk9fxcfgS)|*.tamrixk9fxcfgS", true},
    {".tamrixk4cfg",
     "Encrypted (*.tamrixk4cfgE)|*.tamrixk4cfgE|Normal (*.tamrixk4cfg)|*.tamrixk4cfg|Shared (*.tamrixk4cfgS)|*.tamrixk4cfgS",
     "TamrixK4 Cfg (*.tamrixk4cfg)|*.tamrixk4cfg|Shared (*.tamrixk4cfgS)|*.tamrixk4cfgS", false},
    {".tamrixk4fxcfg",
     "Encrypted (*.tamrixk4fxcfgE)|*.tamrixk4fxcfgE|Normal (*.tamrixk4fxcfg)|*.tamrixk4fxcfg|Shared (*.tamrixk4fxcfgS)|*.tamrixk4fxcfgS",
     "TamrixK4FX Cfg (*.tamrixk4fxcfg)|*.tamrixk4fxcfg|Shared (*.tamrixk4fxcfgS)|*.tamrixk4fxcfgS", true},
    {".brellowcfg",
     "Encrypted (*.brellowcfgE)|*.brellowcfgE|Normal (*.brellowcfg)|*.brellowcfg|Shared (*.brellowcfgS)|*.brellowcfgS",
     "Brellow Cfg (*.brellowcfg)|*.brellowcfg|Shared (*.brellowcfgS)|*.brellowcfgS", false},
    {".brellowFXcfg",
     "Encrypted (*.brellowFXcfgE)|*.brellowFXcfgE|Normal (*.brellowFXcfg)|*.brellowFXcfg|Shared (*.brellowFXcfgS)|*.brellowFXcfgS",
     "Brellow FX Cfg (*.brellowFXcfg)|*.brellowFXcfg|Shared (*.brellowFXcfgS)|*.brellowFXcfgS", true},
    {".brellowgtcfg",
     "Encrypted (*.brellowgtcfgE)|*.brellowgtcfgE|Normal (*.brellowgtcfg)|*.brellowgtcfg|Shared (*.brellowGTcfgS)|*.brellowgtcfgS",
     "Brellow GT Cfg (*.brellowgtcfg)|*.brellowgtcfg|Shared (*.brellowgtcfgS)|*.brellowgtcfgS", false},
    {".tamrixk6cfg",
     "Encrypted (*.tamrixk6cfgE)|*.tamrixk6cfgE|Normal (*.tamrixk6cfg)|*.tamrixk6cfg|Shared (*.tamrixk6cfgS)|*.tamrixk6cfgS",
     "TamrixK6 Cfg (*.tamrixk6cfg)|*.tamrixk6cfg|Shared (*.tamrixk6cfgS)|*.tamrixk6cfgS", false},
    {".quendalfxcfg",
     "Encrypted (*.quendalfxcfgE)|*.quendalfxcfgE|Normal (*.quendalfxcfg)|*.quendalfxcfg|Shared (*.quendalfxcfgS)|*.quendalfxcfgS",
     "Quendal FX Cfg (*.quendalfxcfg)|*.quendalfxcfg|Shared (*.quendalfxcfgS)|*.quendalfxcfgS", false},
};

// Starts with a bar because it is appended to a filter that ends without one; this keeps labels
// and patterns paired.
constexpr const char* kReportEntries = "|PDF File (*.pdf)|*.pdf|RTF File (*.rtf)|*.rtf";

} // namespace

// Looks at the last character alone and is case-sensitive: "a.tamrixk8cfgS" is Shared, while
// "a.tamrixk8cfgs" is Normal. The extension is not checked, so even a name such as "NOTES" counts
// as Shared.
TConfigFileVariant ConfigFileVariant(const QString& fileName)
{
    if (fileName.endsWith(QLatin1Char('S')))
        return TConfigFileVariant::Shared;
    if (fileName.endsWith(QLatin1Char('E')))
        return TConfigFileVariant::Encrypted;
    return TConfigFileVariant::Normal;
}

QString GetConfigFileFilter(bool encryptionEnabled, int modelIndex, bool withReports)
{
    if (modelIndex < 0 || modelIndex >= kConfigModelCount)
        return QString();
    const TModelFilter& model = kFilters[modelIndex];
    QString filter = QString::fromLatin1(encryptionEnabled ? model.Encrypted : model.Plain);
    if (withReports && model.HasReport)
        filter += QString::fromLatin1(kReportEntries);
    return filter;
}

QString QtFileDialogFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Steps through label and pattern pairs; a last part without a partner is dropped. Empty input
    // splits into one empty part, so the loop does not run and the result is empty.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const qsizetype open = label.indexOf(QLatin1Char('('));
        if (open >= 0)
            label = label.left(open);
        // The pattern shown comes from the part after the bar, not from the label's own
        // parentheses. "Encrypted(*.tamrixpdcfgE)|*.tamrixpdcfgE" becomes "Encrypted
        // (*.tamrixpdcfgE)", which also evens out the missing blank.
        entries.append(label.trimmed() + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

int ConfigFileModelIndex(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    const QString suffix = fileName.mid(dot);
    for (int index = 0; index < kConfigModelCount; ++index) {
        const QLatin1String extension(kFilters[index].Extension);
        // The base extension matches in any letter case, but the one extra character allowed must
        // be an upper-case S or E, in line with ConfigFileVariant. So ".TAMRIXK8CFG" and
        // ".tamrixk8cfgE" both give 0, and ".tamrixk8cfge" gives -1.
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0 ||
            (suffix.size() == extension.size() + 1 && suffix.startsWith(extension, Qt::CaseInsensitive) &&
             (suffix.back() == QLatin1Char('S') || suffix.back() == QLatin1Char('E'))))
            return index;
    }
    return -1;
}

// Gives the extension of the Normal variant, dot included and without a trailing S or E.
QString ConfigFileExtension(int modelIndex)
{
    if (modelIndex < 0 || modelIndex >= kConfigModelCount)
        return QString();
    return QString::fromLatin1(kFilters[modelIndex].Extension);
}
