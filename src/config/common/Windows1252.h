#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The single-byte character set of the texts in devices and configuration
// images. Characters it cannot hold become '?'.
[[nodiscard]] QByteArray ToWindows1252(const QString& text);
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);
