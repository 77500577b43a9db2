#pragma once

// Which tabs and rows the calibration frame shows for a logger type.
struct TCalibrationLayout {
    enum class TPage { Security, BrellowGT, TamrixK8 };
    bool Security = true;
    bool Standard = true;
    bool Inputs = true;
    bool Outputs = false;
    bool BrellowGT = false;
    bool TamrixK8 = false;
    bool BatteryRow = true;
    int InputCount = 4;       // AIN 1 only, or all four
    bool HighColumn = false;  // the "High (25°C)" column and its copy buttons
    bool ImeiImsi = false;
    bool ModuleValues = false; // "Cellular"/"None" in Module A and B
    TPage FirstPage = TPage::Security;
};

// The output pairs the "Analogue Outputs" tab shows, where a model has it:
// AO1 (V) and AO1 (mA). The pairs of AO2 to AO4 are calibrated nowhere.
inline constexpr int kShownOutputPairs = 2;

[[nodiscard]] TCalibrationLayout CalibrationLayoutFor(int loggerType);
