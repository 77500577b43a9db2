#pragma once

#include <QByteArray>
#include <QString>

// The text in the Windows-1252 code page that the devices and their files
// use. A character the code page cannot hold becomes "?".
[[nodiscard]] QByteArray ToNarrowString(const QString& text);
