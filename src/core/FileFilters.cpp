/*
 * Turns stored pipe filters into the form the file dialog reads, and works out which extension a
 * saved name should get. Functions that take a whole filter pass it through DialogFilter first, so
 * both forms are accepted; the result is split into entries and each entry into patterns, from
 * which a plain extension is read.
 */
#include "FileFilters.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The patterns between the last pair of parentheses of an entry.
QStringList EntryPatterns(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    // Without a usable pair of parentheses the whole entry is read as patterns, so a bare "*.txt"
    // works too.
    const QString inner = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    return inner.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
}

QString PatternExtension(const QString& pattern)
{
    if (!pattern.startsWith(QLatin1String("*.")))
        return QString();
    const QString extension = pattern.mid(2);
    // A wildcard left after "*." names no single extension: "*.*" gives none, while "*.tar.gz"
    // gives "tar.gz".
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return QString();
    return extension;
}

} // namespace

QString DialogFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken as label and pattern pairs; a last label without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        // Patterns already written in the label are cut off, or "Text (*.txt)|*.txt" would show
        // them twice.
        const qsizetype open = label.indexOf(QLatin1Char('('));
        if (open >= 0)
            label = label.left(open);
        entries.append(label.trimmed() + QStringLiteral(" (") + parts[i + 1].trimmed() + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

QStringList DialogFilterEntries(const QString& filter)
{
    return DialogFilter(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

QString FilterEntryExtension(const QString& entry)
{
    const QStringList patterns = EntryPatterns(entry);
    return patterns.isEmpty() ? QString() : PatternExtension(patterns.first());
}

QString FileNameForFilter(const QString& fileName, const QString& filter, const QString& chosenEntry)
{
    if (fileName.isEmpty())
        return fileName;
    const QString extension = FilterEntryExtension(chosenEntry);
    if (extension.isEmpty())
        return fileName;
    const QString name = QFileInfo(fileName).fileName();
    for (const QString& entry : DialogFilterEntries(filter))
        for (const QString& pattern : EntryPatterns(entry)) {
            const QString known = PatternExtension(pattern);
            // The dot is part of the comparison, so "mypdf" does not count as having the extension
            // "pdf", while "A.PDF" does.
            if (!known.isEmpty() && name.endsWith(QLatin1Char('.') + known, Qt::CaseInsensitive))
                return fileName;
        }
    // A closing dot is reused: "site." becomes "site.pdf", not "site..pdf".
    if (fileName.endsWith(QLatin1Char('.')))
        return fileName + extension;
    return fileName + QLatin1Char('.') + extension;
}
