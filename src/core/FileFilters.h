#pragma once

#include <QString>
#include <QStringList>

// File chooser filters. Callers may give either the dialog's own form
// ("Text (*.txt);;All (*.*)") or the stored pipe form
// ("Text (*.txt)|*.txt|All|*.*") that the configuration files use.

// The dialog form of a filter: pipe pairs become one "Label (patterns)" entry
// each, a filter without a pipe is kept as it is.
[[nodiscard]] QString DialogFilter(const QString& filter);

// The entries of a dialog-form filter, one per file type.
[[nodiscard]] QStringList DialogFilterEntries(const QString& filter);

// The extension a file saved under the entry gets ("pdf" of "PDF File (*.pdf)");
// empty when its first pattern names no single extension ("*.*", "*").
[[nodiscard]] QString FilterEntryExtension(const QString& entry);

// The name a save chooser returns: a name whose extension is none of the
// filter's types gets the chosen entry's extension ("site" -> "site.pdf");
// a name that already ends in one of them is kept.
[[nodiscard]] QString FileNameForFilter(const QString& fileName, const QString& filter, const QString& chosenEntry);
