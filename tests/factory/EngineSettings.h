#pragma once

#include "ManufacturingDbSettings.h"
#include "Registry.h"
#include "TPgCluster.h"

#include <QString>

// Points the program's manufacturing-database settings at a fresh database
// of the engine: the SQLite file given, or a new database on the throw-away
// PostgreSQL server. Returns why not (the server is not available), or
// nothing.
inline QString UseManufacturingDb(TDbEngine engine, const QString& sqliteFile)
{
    if (engine == TDbEngine::PostgreSQL) {
        TPgCluster& cluster = TPgCluster::Shared();
        if (!cluster.Running())
            return QStringLiteral("PostgreSQL not available: ") + cluster.Problem();
        SaveManufacturingDbSettings(cluster.NewDatabase());
        return {};
    }
    const auto key = OpenAppKey(QString::fromLatin1(kManufacturingDbGroup));
    WriteKeyString(*key, QStringLiteral("Engine"), QStringLiteral("SQLite"));
    WriteKeyString(*key, QStringLiteral("SQLiteFile"), sqliteFile);
    return {};
}
