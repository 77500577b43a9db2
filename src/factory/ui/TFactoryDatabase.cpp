/*
 * Makes the database object at the first Get and keeps it until UseSettings drops it, so a
 * reference from Get must not be used after UseSettings.
 */
#include "TFactoryDatabase.h"

#include "Globals.h"
#include "TManufacturingDb.h"

TFactoryDatabase::TFactoryDatabase() = default;
TFactoryDatabase::~TFactoryDatabase() = default;

void TFactoryDatabase::UseSettings(const TManufacturingDbSettings& settings)
{
    FSettings = settings;
    FDb.reset();
}

TManufacturingDb& TFactoryDatabase::Get()
{
    if (!FDb)
        FDb = std::make_unique<TManufacturingDb>(FSettings ? *FSettings
                                                           : LoadManufacturingDbSettings(Globals().BaseFolder));
    return *FDb;
}
