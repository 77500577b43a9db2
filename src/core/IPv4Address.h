#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Dotted IPv4 text, one rule for every address a user, a profile, a setting
// or a configuration image gives: exactly four parts separated by "." and
// each part one to three ASCII digits worth 0 to 255. Leading zeros count
// as decimal ("010" is ten, never octal). Anything else (blanks anywhere,
// signs, empty parts, host names, other digit scripts) is not an address,
// so what passes here is also what a link can connect to. The value is in
// host byte order, the first part in the top byte.
[[nodiscard]] std::optional<quint32> ParseIPv4(QStringView text);

// "a.b.c.d", decimal without leading zeros: the form every resolver reads
// the same way.
[[nodiscard]] QString FormatIPv4(quint32 address);
