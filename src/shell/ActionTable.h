#pragma once

#include "Texts.h"
#include "texts/Langs.h"

#include <array>
#include <span>

// The commands of the main window: one QAction per row, its tag in data().
// Text is the window text that relabels the action on a language switch;
// two actions have none and keep their English caption in every language.
struct TActionInfo {
    int Tag;
    const char* Name;    // objectName of the QAction
    const char* English; // caption as stored in the window
    const TText* Text;   // Langs::Main_<Name>, or nullptr
};

inline constexpr std::array<TActionInfo, 66> kActions{{
    {101, "actNewProfile", "&New...", &Langs::Main_actNewProfile},
    {102, "actOpenProfile", "&Open...", &Langs::Main_actOpenProfile},
    {105, "actEditProfile", "&Edit...", &Langs::Main_actEditProfile},
    {106, "actClose", "Close", &Langs::Main_actClose},
    {107, "actPreferences", "Preferences", &Langs::Main_actPreferences},
    {108, "actAbout", "About", &Langs::Main_actAbout},
    {109, "actExit", "E&xit", &Langs::Main_actExit},
    {110, "actAbort", "Abort", &Langs::Main_actAbort},
    {111, "actConnect", "Connect", &Langs::Main_actConnect},
    {112, "actDisconnect", "Disconnect", &Langs::Main_actDisconnect},
    {113, "actQuickConnect", "Quick Connect", &Langs::Main_actQuickConnect},
    {121, "actOverview", "Overview", &Langs::Main_actOverview},
    {122, "actViewSensor", "Data", &Langs::Main_actViewSensor},
    {123, "actExport", "Export", &Langs::Main_actExport},
    {124, "actClearLocalData", "Clear Local Data", &Langs::Main_actClearLocalData},
    {131, "actUnloadAuto", "Automatic", &Langs::Main_actUnloadAuto},
    {132, "actUnloadManual", "Manual", &Langs::Main_actUnloadManual},
    {133, "actFetchPointers", "Fetch Pointers", &Langs::Main_actFetchPointers},
    {134, "actUnloadAll", "Unload A&ll Data", &Langs::Main_actUnloadAll},
    {135, "actClearLogs", "Clear Logs", &Langs::Main_actClearLogs},
    {136, "actK8Diagnostics", "Diagnostics", &Langs::Main_actK8Diagnostics},
    {137, "actK8SDI12Commands", "SDI-12 Command", &Langs::Main_actK8SDI12Commands},
    {138, "actComms1Commands", "Comms 1 Cmd", &Langs::Main_actComms1Commands},
    {139, "actComms2Commands", "Comms 2 Cmd", &Langs::Main_actComms2Commands},
    {141, "actSyncClock", "Sync", &Langs::Main_actSyncClock},
    {142, "actReadClock", "Read", &Langs::Main_actReadClock},
    {201, "actConfigGeneral", "General", &Langs::Main_actConfigGeneral},
    {202, "actLoggerProgram", "Program", &Langs::Main_actLoggerProgram},
    {203, "actTerminal", "Terminal", &Langs::Main_actTerminal},
    {204, "actSDI12Cfg", "SDI-12", &Langs::Main_actSDI12Cfg},
    {205, "actAudio", "Audio Config", &Langs::Main_actAudio},
    {206, "actToggleCapture", "Start Capture", &Langs::Main_actToggleCapture},
    {211, "actSendConfig", "Send Config", nullptr},
    {212, "actDiscard", "Discard Changes", &Langs::Main_actDiscard},
    {213, "actLoadConfig", "Load from Disk", &Langs::Main_actLoadConfig},
    {214, "actSaveConfig", "Save to Disk", &Langs::Main_actSaveConfig},
    {215, "actRetrieveConfig", "Retrieve Config", &Langs::Main_actRetrieveConfig},
    {217, "actConfigReset", "Reset Device", &Langs::Main_actConfigReset},
    {218, "actSetDefaultConfig", "Save as Default", &Langs::Main_actSetDefaultConfig},
    {219, "actOfflineConfig", "Offline Configuration", &Langs::Main_actOfflineConfig},
    {220, "actLogSDI12Info", "Log SDI12 info", &Langs::Main_actLogSDI12Info},
    {221, "actAutoUpgrade", "Auto Upgrade", &Langs::Main_actAutoUpgrade},
    {222, "actCheckWeb", "Check for New Versions", &Langs::Main_actCheckWeb},
    {223, "actManualUpgrade", "Manual Upgrade", &Langs::Main_actManualUpgrade},
    {224, "actClearDevice", "Clear Device", &Langs::Main_actClearDevice},
    {225, "actStartPrograms", "Start Programs", &Langs::Main_actStartPrograms},
    {226, "actStopPrograms", "Stop Programs", &Langs::Main_actStopPrograms},
    {227, "actDeleteProgram", "Delete Programs", &Langs::Main_actDeleteProgram},
    {301, "actUpgradeToK9FX", "Upgrade to K9FX", &Langs::Main_actUpgradeToK9FX},
    {305, "actUpgradeToK4FX", "Upgrade to K4FX", &Langs::Main_actUpgradeToK4FX},
    {306, "actCalibGraph", "Calibration Values", &Langs::Main_actCalibGraph},
    {401, "actCalibration", "Calibration", &Langs::Main_actCalibration},
    {402, "actSendCalibration", "Send Calibration", nullptr},
    {403, "actRetrieveCalibration", "Retrieve Calibration", &Langs::Main_actRetrieveCalibration},
    {404, "actRestoreCalibration", "Restore From DB", &Langs::Main_actRestoreCalibration},
    {405, "actUnlockCalibration", "Unlock Calibration", &Langs::Main_actUnlockCalibration},
    {406, "actK8Calib", "Perform TamrixK8 Calibration", &Langs::Main_actK8Calib},
    {407, "actServiceLog", "View Service Log", &Langs::Main_actServiceLog},
    {408, "actRestoreK8DB", "Restore K8 DB", &Langs::Main_actRestoreK8DB},
    {409, "actCustData", "Customer Data", &Langs::Main_actCustData},
    {411, "actQCChecks", "Perform QC Checks", &Langs::Main_actQCChecks},
    {412, "actQCLog", "View QC Log", &Langs::Main_actQCLog},
    {413, "actCheckSWV", "Check SWV", &Langs::Main_actCheckSWV},
    {421, "actIntegerDatabasePublic", "Integer Database", &Langs::Main_actIntegerDatabasePublic},
    {422, "actIntegerDatabasePrivate", "Integer Database", &Langs::Main_actIntegerDatabasePrivate},
    {423, "actQuendalFXCalib", "QuendalFX Calib.", &Langs::Main_actQuendalFXCalib},
}};

// The row of a tag, or nullptr for a tag that is not an action of the window.
[[nodiscard]] const TActionInfo* FindAction(int tag);

// The caption in the current language (English for the two untranslated ones).
[[nodiscard]] QString ActionCaption(const TActionInfo& action);

// One button of the ribbon. A button with its own text shows that text in
// place of its action's caption (the "Automatic Unload" button of tag 131).
struct TRibbonButtonInfo {
    int Tag;
    const char* ObjectName = nullptr; // only buttons that carry their own text have one
    const TText* Text = nullptr;
};

struct TRibbonGroupInfo {
    const char* Name;
    const TText* Text;
    bool SmallButtons;
    std::span<const TRibbonButtonInfo> Buttons;
};

struct TRibbonTabInfo {
    const char* Name;
    const TText* Text;
    std::span<const TRibbonGroupInfo> Groups;
};

// The four tabs with their sixteen groups, in ribbon order.
[[nodiscard]] std::span<const TRibbonTabInfo> RibbonTabs();

