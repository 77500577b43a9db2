#pragma once

#include <QString>
#include <QStringList>

// Fills the printf-style conversions of a stored text ("%s", "%d", "%i") in
// order with ready-made argument texts; "%%" gives "%". Conversions beyond
// the arguments stay as they are, so a translation with a missing or extra
// placeholder never reads past its arguments.
[[nodiscard]] QString FormatText(const QString& text, const QStringList& args);
