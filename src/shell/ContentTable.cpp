/*
 * Maps content ids to the frames that show them, and logger types to the ids of their
 * configuration editors. An id returned by EditorForLoggerType can be passed to ContentInfo to get
 * its frame row. The K8 helpers interpret ids 33 to 35, which share one frame class.
 */
#include "ContentTable.h"

namespace {

constexpr TContentInfo kContent[] = {
    {0, "TfrDefaultFrame", false, 0, 100},
    {1, "TfrLoggerOverview", true, 121, 3610},
    {2, "TfrSamplesView", true, 122, 3620},
    {3, "TfrExportData", true, 123, 3630},
    {10, "TfrProgramDevice", true, 202, 4250},
    {11, "TfrCfgTamrixK9X", true, 201, 4212},
    {12, "TfrCfgTamrixK4", true, 201, 4215},
    {13, "TfrCfgTamrixK4FX", true, 201, 4211},
    {14, "TfrCfgBrellow", true, 201, 4219},
    {15, "TfrCfgTamrixK6", true, 201, -1},
    {16, "TfrCfgTamrixK9FX", true, 201, 4217},
    {17, "TfrCfgBrellowFX", true, 201, 4221},
    {18, "TfrCfgQuendalFX", true, 201, -1},
    {19, "TfrModemTerminal", true, 0, 4260},
    {20, "TfrSDI12Config", true, 0, 4265},
    {21, "TfrAudioConfig", true, 0, 4290},
    {22, "TfrCalibration", true, 0, -1},
    {23, "TfrQCLog", true, 0, -1},
    {24, "TfrIntegerDatabase", true, 0, -1},
    {25, "TfrQuendalFXCalib", true, 0, -1},
    {26, "TfrCfgBrellowGT", true, 201, -1},
    {27, "TfrCfgTamrixK8", true, 201, 0},
    {28, "TfrServiceLog", true, 0, -1},
    {29, "TfrCalibrationGraph", true, 0, -1},
    {30, "TfrCalibrationDBK8", true, 0, -1},
    {31, "TfrmCustomerData", true, 0, -1},
    {32, "TfrDiagnostics", true, 0, -1},
    {33, "TfrK8Commands", true, 0, -1},
    {34, "TfrK8Commands", true, 0, -1},
    {35, "TfrK8Commands", true, 0, -1},
};

} // namespace

// Matches on Id, not on position, since the ids have a gap: 3 is found, 4 gives nullopt. Id 0 is a
// real row, so it must not be taken for "not found".
std::optional<TContentInfo> ContentInfo(int contentId)
{
    for (const auto& row : kContent)
        if (row.Id == contentId)
            return row;
    return std::nullopt;
}

// Id 34 gives 34 - 32 = 2. Zero marks an id outside the console, so the three ids must stay
// consecutive and in mode order.
int K8ConsoleMode(int contentId)
{
    return contentId >= 33 && contentId <= 35 ? contentId - 32 : 0;
}

// Any id but 33 gets the comms text, even one that is no console, so the id has to be a console id
// already.
QString K8FeatureText(int contentId)
{
    return contentId == 33 ? QStringLiteral("SDI-12 device polling and logging")
                           : QStringLiteral("comms module functionality");
}

// Logger types and content ids are separate numberings: type 11 opens content 14, while content 11
// belongs to type 10. Types 16 and 19 share an editor, as do 17 and 18.
std::optional<TEditorChoice> EditorForLoggerType(int loggerType)
{
    switch (loggerType) {
    case 5: return TEditorChoice{15, QStringLiteral("CONFIG_TAMRIXK6")};
    case 8: return TEditorChoice{12, QStringLiteral("CONFIG_TAMRIXK4")};
    case 10: return TEditorChoice{11, QStringLiteral("CONFIG_TAMRIXK9X")};
    case 11: return TEditorChoice{14, QStringLiteral("CONFIG_BRELLOW")};
    case 12: return TEditorChoice{13, QStringLiteral("CONFIG_TAMRIXK4FX")};
    case 13: return TEditorChoice{16, QStringLiteral("CONFIG_TAMRIXK9FX")};
    case 14: return TEditorChoice{17, QStringLiteral("CONFIG_BRELLOWFX")};
    case 15: return TEditorChoice{18, QStringLiteral("CONFIG_QUENDALFX")};
    case 16:
    case 19: return TEditorChoice{26, QStringLiteral("CONFIG_BRELLOWGT")};
    case 17:
    case 18: return TEditorChoice{27, QStringLiteral("CONFIG_TAMRIXK8")};
    default: return std::nullopt;
    }
}
