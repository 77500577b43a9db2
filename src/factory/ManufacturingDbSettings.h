#pragma once

#include "ManufacturingTypes.h"

#include <QString>

#include <optional>

// Where the manufacturing database lives and how to log in, from the
// settings group "ManufacturingDb". The embedded SQLite file under the data
// folder is the default; a shared factory server is PostgreSQL. The password
// is handed to the driver only: never logged, shown or written back.
struct TManufacturingDbSettings {
    TDbEngine Engine = TDbEngine::SQLite;
    QString SQLiteFile; // absolute path of the database file
    QString Host;       // host name, or the folder of the server's Unix socket
    int Port = 5432;
    QString DatabaseName;
    QString UserName;
    QString Password;
    QString ConnectOptions; // driver options ("sslmode=prefer;connect_timeout=15")
    // The longest any statement waits, for a lock another station holds too
    // (seconds, 1 to 600).
    int StatementTimeoutS = 30;
    // Why these settings name no database the program may use (an engine it
    // does not know); empty when they do. A connection made from refused
    // settings never opens: every statement fails with this text, so
    // nothing is stored anywhere else instead.
    QString Refusal;
};

// The engine an "Engine" value names: "SQLite" or "PostgreSQL", letter case
// ignored; anything else (a blank around it, another spelling) is none.
[[nodiscard]] std::optional<TDbEngine> ParseDbEngine(const QString& text);

// The settings group and its value names.
inline constexpr const char* kManufacturingDbGroup = "ManufacturingDb";

// Reads the settings; baseFolder (ending with a separator) places the
// default SQLite file at <baseFolder>Manufacturing/Manufacturing.sqlite.
// An "Engine" that is stored but names no known engine is not taken as the
// default: Refusal then names the setting and its value.
[[nodiscard]] TManufacturingDbSettings LoadManufacturingDbSettings(const QString& baseFolder);
// Stores every value except the password, which only an administrator sets
// in the settings store itself.
void SaveManufacturingDbSettings(const TManufacturingDbSettings& settings);
