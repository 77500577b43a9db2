/*
 * Picks the concrete editor class for a numeric model type and returns it through the common base,
 * owned by the caller. Unlike OpenFixedEditor, it sets neither LoggerComms nor LoggerProfile and
 * does not call Initialise, so a caller that needs a working editor does these first, in that
 * order.
 */
#pragma once
// The fixed-record editor frame of a model type, built on the services
// given; null for a type that has none.

#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <memory>

inline std::unique_ptr<TfrFixedEditor> MakeFixedFrame(int type, const TFixedEditorServices& services)
{
    switch (type) {
    case 11: return std::make_unique<TfrCfgBrellow>(nullptr, services);
    case 14: return std::make_unique<TfrCfgBrellowFX>(nullptr, services);
    case 16: return std::make_unique<TfrCfgBrellowGT>(nullptr, services);
    case 8: return std::make_unique<TfrCfgTamrixK4>(nullptr, services);
    case 12: return std::make_unique<TfrCfgTamrixK4FX>(nullptr, services);
    case 5: return std::make_unique<TfrCfgTamrixK6>(nullptr, services);
    case 13: return std::make_unique<TfrCfgTamrixK9FX>(nullptr, services);
    case 10: return std::make_unique<TfrCfgTamrixK9X>(nullptr, services);
    case 15: return std::make_unique<TfrCfgQuendalFX>(nullptr, services);
    // Type 19, used by the GT maintenance tests, also ends here, so check the result before using
    // it.
    default: return nullptr;
    }
}
