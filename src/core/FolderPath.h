#pragma once

#include <QString>

// Folders are kept with a closing '/' so that names can be appended to them
// directly; an empty folder stays empty (meaning "not chosen").
[[nodiscard]] QString WithSeparator(const QString& folder);
