/*
 * Holds the ribbon's layout as constant nested tables and answers lookups on the action list.
 * Button arrays are gathered into groups and groups into tabs through spans, so each array must be
 * defined before the table that points at it. A button names its action only by tag; that tag
 * leads through FindAction to the row whose caption ActionCaption gives. Nothing here changes at
 * run time.
 */
#include "ActionTable.h"

namespace {

// Tag 113 brings its own object name and text, which replace the Quick Connect caption; 112 leaves
// both null and so shows its action's caption.
constexpr TRibbonButtonInfo kConnections[] = {
    {113, "dxBarLargeButton5", &Langs::Main_dxBarLargeButton5}, {112}};
// Clear Local Data sits with the views of the stored data, Clear Logs with
// the unloads: both are reached from the ribbon, not only from code.
constexpr TRibbonButtonInfo kViews[] = {{121}, {122}, {123}, {124}};
constexpr TRibbonButtonInfo kUnload[] = {{131, "dxBarLargeButton1", &Langs::Main_dxBarLargeButton1},
                                         {132, "btnMenuManualUnload", &Langs::Main_btnMenuManualUnload},
                                         {133},
                                         {134, "btnMenuUnloadAllData", &Langs::Main_btnMenuUnloadAllData},
                                         {135}};
constexpr TRibbonButtonInfo kClock[] = {{141}};
// Tags 201, 202 and 203 each appear again in a group of another tab, so one action can have
// several buttons and a tag does not identify a single button.
constexpr TRibbonButtonInfo kConfigViews[] = {{201}, {202}, {203}};
constexpr TRibbonButtonInfo kConfigLogger[] = {{201}, {215}, {211}, {212}, {213}, {214}, {217}, {218}, {219}};
constexpr TRibbonButtonInfo kProgramLogger[] = {{202}, {221}, {222}, {223}, {224}, {225}, {226}, {227}};
constexpr TRibbonButtonInfo kDiagnostics[] = {{203}, {204}};
constexpr TRibbonButtonInfo kK8Diagnostics[] = {{136}, {137}, {138}, {139}};
constexpr TRibbonButtonInfo kDBPublic[] = {{421}};
constexpr TRibbonButtonInfo kViewAdv[] = {{306}};
// Position in the array sets the button order, not the tag: 403 stands before 402.
constexpr TRibbonButtonInfo kCalibration[] = {{401}, {403}, {402}, {406}, {404}, {405}, {408}};
constexpr TRibbonButtonInfo kQualityControl[] = {{412}, {411}, {413}};
constexpr TRibbonButtonInfo kDatabases[] = {{422}, {423}};
constexpr TRibbonButtonInfo kLogs[] = {{407}, {409}};

constexpr TRibbonGroupInfo kHomeGroups[] = {
    {"ribGrpConnections", &Langs::Main_ribGrpConnections, false, kConnections},
    {"ribGrpViews", &Langs::Main_ribGrpViews, false, kViews},
    {"ribGrpUnload", &Langs::Main_ribGrpUnload, false, kUnload},
    {"ribGrpClock", &Langs::Main_ribGrpClock, false, kClock},
    {"ribGrpConfigViews", &Langs::Main_ribGrpConfigViews, true, kConfigViews},
};
constexpr TRibbonGroupInfo kConfigureGroups[] = {
    {"ribGrpConfigLogger", &Langs::Main_ribGrpConfigLogger, false, kConfigLogger},
    {"ribGrpProgramLogger", &Langs::Main_ribGrpProgramLogger, false, kProgramLogger},
};
// The Advanced group starts empty: the connection puts the buttons that suit
// the device into it.
constexpr TRibbonGroupInfo kAdvancedGroups[] = {
    {"ribGrpDiagnostics", &Langs::Main_ribGrpDiagnostics, false, kDiagnostics},
    {"ribGrpK8Diagnostics", &Langs::Main_ribGrpK8Diagnostics, false, kK8Diagnostics},
    {"ribGrpAdvanced", &Langs::Main_ribGrpAdvanced, false, {}},
    {"ribGrpDBPublic", &Langs::Main_ribGrpDBPublic, false, kDBPublic},
    {"ribGrpViewAdv", &Langs::Main_ribGrpViewAdv, false, kViewAdv},
};
constexpr TRibbonGroupInfo kManufactureGroups[] = {
    {"ribGrpCalibration", &Langs::Main_ribGrpCalibration, false, kCalibration},
    {"ribGrpQualityControl", &Langs::Main_ribGrpQualityControl, false, kQualityControl},
    {"ribGrpDatabases", &Langs::Main_ribGrpDatabases, false, kDatabases},
    {"ribGrpLogs", &Langs::Main_ribGrpLogs, false, kLogs},
};

constexpr TRibbonTabInfo kTabs[] = {
    {"ribPgHome", &Langs::Main_ribPgHome, kHomeGroups},
    {"ribPgConfigure", &Langs::Main_ribPgConfigure, kConfigureGroups},
    {"ribPgAdvanced", &Langs::Main_ribPgAdvanced, kAdvancedGroups},
    {"ribPgManufacture", &Langs::Main_ribPgManufacture, kManufactureGroups},
};

} // namespace

// Searches linearly, so the order of the rows does not matter. The pointer refers to a row of the
// constant table and stays valid for the whole run; a gap in the numbering, such as 216, gives
// nullptr.
const TActionInfo* FindAction(int tag)
{
    for (const auto& action : kActions)
        if (action.Tag == tag)
            return &action;
    return nullptr;
}

// Tags 211 and 402 have a null Text, so it is tested before being dereferenced. A button's own
// text is not considered here: for 131 this gives the action's caption.
QString ActionCaption(const TActionInfo& action)
{
    return action.Text ? Tr(*action.Text) : QString::fromUtf8(action.English);
}

// The span can be returned because the tables have static storage.
std::span<const TRibbonTabInfo> RibbonTabs()
{
    return kTabs;
}

