#pragma once

#include "ManufacturingDbSettings.h"

#include <memory>
#include <optional>

class TManufacturingDb;

// The manufacturing database a factory view works on: the one the settings
// name, unless the view was pointed at another (tests, a second site).
class TFactoryDatabase {
public:
    TFactoryDatabase();
    ~TFactoryDatabase();
    TFactoryDatabase(const TFactoryDatabase&) = delete;
    TFactoryDatabase& operator=(const TFactoryDatabase&) = delete;

    // Uses these settings from the next connection on.
    void UseSettings(const TManufacturingDbSettings& settings);
    // The connection, made at first use (it opens at its first statement).
    [[nodiscard]] TManufacturingDb& Get();

private:
    std::optional<TManufacturingDbSettings> FSettings;
    std::unique_ptr<TManufacturingDb> FDb;
};
