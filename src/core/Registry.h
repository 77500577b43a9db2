#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// Values under the program's settings key. The store is QSettings with the
// organisation "Torvesk Solutions" and the application "Vantelo3"; sub-keys
// are groups ("Forms/Main"). Reads never fail towards the caller: a missing
// value, an empty text or a value of another kind gives the default.

// Opens the application key (or a sub-key of it, "Forms/Main").
[[nodiscard]] std::unique_ptr<QSettings> OpenAppKey(const QString& subKey = QString());

// Points the store at an ini file instead of the user's settings (tests, and
// the previous major version's key during migration). Empty restores it.
void SetAppKeyFile(const QString& iniPath);
[[nodiscard]] QString CurrentAppKeyFile();
// The file the settings store is kept in now (the one set above, else the
// system's place for the program's settings).
[[nodiscard]] QString SettingsFilePath();

[[nodiscard]] QString ReadKeyString(QSettings& key, const QString& name, const QString& def);
[[nodiscard]] int ReadKeyInt(QSettings& key, const QString& name, int def);
// A switch: "dword:<n>" as the program writes it, or the plain forms a
// person writes by hand (true/false, yes/no, on/off, 1/0, in any case).
[[nodiscard]] bool ReadKeyBool(QSettings& key, const QString& name, bool def);
// The switch, or nullopt when it is missing or none of those forms.
[[nodiscard]] std::optional<bool> TryReadKeyBool(QSettings& key, const QString& name);
// For a switch that is present but none of those forms, the line that says
// so, what it is taken as (def) and how to write it; empty otherwise.
[[nodiscard]] QString UnreadableSwitchText(QSettings& key, const QString& name, bool def);
// The integer value, or nullopt when it is missing or not an integer (for
// readers that must tell a missing value from a default).
[[nodiscard]] std::optional<int> TryReadKeyInt(QSettings& key, const QString& name);
void WriteKeyString(QSettings& key, const QString& name, const QString& value);
void WriteKeyInt(QSettings& key, const QString& name, int value);
void WriteKeyBool(QSettings& key, const QString& name, bool value);

[[nodiscard]] QString ReadRegString(const QString& name, const QString& def);
[[nodiscard]] int ReadRegInt(const QString& name, int def);
[[nodiscard]] bool ReadRegBool(const QString& name, bool def);
void WriteRegString(const QString& name, const QString& value);
void WriteRegInt(const QString& name, int value);
void WriteRegBool(const QString& name, bool value);
