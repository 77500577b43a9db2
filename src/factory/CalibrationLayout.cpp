/*
 * Starts from the struct's defaults and lets each type override only what differs, so a type
 * without a case gets those defaults.
 */
#include "CalibrationLayout.h"

TCalibrationLayout CalibrationLayoutFor(int type)
{
    TCalibrationLayout l;
    switch (type) {
    case 9:
    case 10:
    case 13:
        l.Outputs = true;
        break;
    case 11:
    case 14:
        l.BatteryRow = false;
        l.InputCount = 1;
        l.HighColumn = type == 14;
        break;
    case 16:
    case 19:
        l.Security = l.Standard = l.Inputs = false;
        l.BrellowGT = true;
        l.FirstPage = TCalibrationLayout::TPage::BrellowGT;
        break;
    case 17:
    case 18:
        l.Security = l.Standard = l.Inputs = false;
        l.TamrixK8 = true;
        l.ModuleValues = true;
        l.FirstPage = TCalibrationLayout::TPage::TamrixK8;
        break;
    default:
        break;
    }
    // Set apart from the switch because it cuts across its cases: type 9 shares a case with 10 and
    // 13 but stays false.
    l.ImeiImsi = type == 10 || type == 11 || type == 13 || type == 14 || type == 17 || type == 18;
    return l;
}
