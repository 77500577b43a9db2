#pragma once

#include "ManufacturingTypes.h"

#include <QStringList>

#include <span>

// The manufacturing database's tables, as one table of columns from which the
// DDL of each engine is generated. docs/manufacturing-db.md shows the same
// DDL; a test keeps the two equal.

enum class TColumnKind {
    Key,      // integer key the database assigns on insert
    Serial,   // serial-number text, compared and ordered byte by byte
    Text,     // text (Size > 0: declared length)
    Integer,  // 32-bit integer
    Boolean,  // bit
    DateTime, // an instant; stored as UTC
    Float,    // double precision
    Blob,     // raw bytes
};

struct TColumnDef {
    const char* Name;
    TColumnKind Kind;
    int Size; // Text and Serial: declared length; 0 otherwise
    bool NotNull;
};

struct TTableDef {
    const char* Name;
    std::span<const TColumnDef> Columns;
    // Table constraints after the columns ("UNIQUE (SerialNum)"), or null.
    const char* Constraints;
};

[[nodiscard]] std::span<const TTableDef> ManufacturingTables();

// CREATE TABLE IF NOT EXISTS statements, one per table of ManufacturingTables()
// and in its order.
[[nodiscard]] QStringList SchemaStatements(TDbEngine engine);
