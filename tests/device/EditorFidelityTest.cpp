// ctest-label: regional
// ctest-regional-skip: EditorFidelity.
// ctest-regional-skip: EditorProperty.
// These enumerations switch the regional settings and zones themselves (the
// property test draws C, German and US ones): the suite's German and US
// reruns would only repeat them.
// Every configuration editor keeps what the logger holds, driven through its
// widgets: the tree (every node, so every sensor, device and alarm record
// it lists, and every tab of each page) and every control the field table
// binds. The images: each model's reference, all zeros, all 0xFF, three
// random images, and for every row of the field table the reference with
// that field just outside its range (its minimum - 1 and maximum + 1), on a
// list code the list does not hold, and, for a flag, on a word that is
// neither 0 nor 1. The settings: UTC and Europe/Berlin, the C and the German
// regional settings, switched for the editor and for the process.
//
// For each image:
//   (a) showing every page and then leaving writes nothing and asks nothing;
//   (b) every bound control shows the stored value (what it shows, read back
//       through the binder, gives the field's stored bytes), or says the
//       value is held; what it shows, and the K8's fields its frame shows
//       itself, are judged by the second reading too (lists, numbers, reals,
//       addresses, times), and so is each report line, a held control's
//       included;
//   (c) a bound control changed alone to another valid value and saved: the
//       file differs from what the editor held only in that field's bytes and
//       in what the field table declares to follow it;
//   (d) after such a change Discard gives back the image and every block the
//       editor keeps beside it, byte for byte, and stays where the user was:
//       the node and tab on show before, with the changed control (unless a
//       rule refused the change and led to the field that mends it);
//   (e) that change sent to the simulated logger (the Brellow GT through the
//       cellular module's emulator, the K8 as delta records) leaves the
//       logger holding the saved image and blocks; once per model a text on
//       the page typed while the send waits stays shown and is either what
//       the logger then holds or still a change;
//   (g) every grid's cells of a row opened and left without a change write
//       nothing, and a cell typed into each grid and saved changes only its
//       own field.
// A control the user cannot change again after Discard (the unsafe values
// are locked again until the box is ticked) misses (c) and (e); the output
// counts such controls.
// No image is excused from a check because the editor warned about it.
//
// The whole product is too slow for every run: each run takes a sample
// chosen by a seed (printed; VANTELO_FIDELITY_SEED repeats a run, and
// VANTELO_FIDELITY_FULL=1 drives every image under every setting and every
// control). The sample: every editor; the reference under all four
// settings; the other fixed images and a share of the field images each
// under one setting; changes (c)-(e) on every changeable control of the
// reference in one setting and on a few controls of every other image.
#include "FixedEditorDevice.h"

#include "EditorReferenceImages.h"
#include "FieldOnShow.h"
#include "FixedFrames.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/ImageBytes.h"
#include "../editors/GridCellEditing.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K8TestImages.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowGTText.h"
#include "BrellowImage.h"
#include "ConfigHelpers.h"
#include "ConfigTree.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "ModelPlans.h"
#include "Clock.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8EditorLayout.h"
#include "K8Image.h"
#include "K8PointerRule.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "LookupTable.h"
#include "QuendalFXImage.h"
#include "SecondReadingLookup.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TNumericEditFilter.h"
#include "TPageTree.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "Property.h"
#include "TestSupport.h"
#include "Windows1252.h"
#include "TfrContentFrame.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK8.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"
#include "K4FXReport.h"
#include "K9FXReport.h"
#include "TReport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace editor_fidelity_test {

namespace {

// ---------------------------------------------------------------------------
// The run's seed and sample.

// The seed of the run: VANTELO_FIDELITY_SEED, or one from the clock, so
// each run of the suite drives another sample.
quint32 RunSeed()
{
    static const quint32 seed = [] {
        bool ok = false;
        const quint32 given = qEnvironmentVariable("VANTELO_FIDELITY_SEED").toUInt(&ok);
        return ok ? given : quint32(QDateTime::currentMSecsSinceEpoch() % 1000000007);
    }();
    return seed;
}

bool Trace()
{
    return qEnvironmentVariable("VANTELO_FIDELITY_TRACE") == QLatin1String("1");
}

bool FullProduct()
{
    return qEnvironmentVariable("VANTELO_FIDELITY_FULL") == QLatin1String("1");
}

// ---------------------------------------------------------------------------
// A prompter that records every call and answers as a user would: Yes to
// the questions of Discard and Send, the file name of a Save.

class TRecordingPrompter final : public TPrompter {
public:
    struct TCall {
        QString Text;
        TDialogType Type;
        int Buttons;
    };

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int = 0) override
    {
        Calls.push_back({text, type, buttons});
        if (buttons & TButton::Yes)
            return AnswerYes ? TModalResult::Yes : (buttons & TButton::Cancel) ? TModalResult::Cancel : TModalResult::No;
        return DefaultModalResult(buttons);
    }
    std::optional<QString> InputBox(const QString& caption, const QString&, const QString&, bool) override
    {
        Calls.push_back({QStringLiteral("input: ") + caption, TDialogType::Custom, 0});
        return std::nullopt;
    }
    QString OpenFileName(const QString& caption, const QString&, const QString&) override
    {
        if (OpenPath.isEmpty())
            Calls.push_back({QStringLiteral("open: ") + caption, TDialogType::Custom, 0});
        return std::exchange(OpenPath, QString());
    }
    QString SaveFileName(const QString& caption, const QString&, const QString&) override
    {
        if (SavePath.isEmpty())
            Calls.push_back({QStringLiteral("save: ") + caption, TDialogType::Custom, 0});
        return std::exchange(SavePath, QString());
    }
    QString ExistingDirectory(const QString& caption, const QString&) override
    {
        Calls.push_back({QStringLiteral("folder: ") + caption, TDialogType::Custom, 0});
        return QString();
    }

    [[nodiscard]] QStringList Texts() const
    {
        QStringList texts;
        for (const TCall& call : Calls)
            texts << call.Text;
        return texts;
    }
    [[nodiscard]] bool Asked() const
    {
        return std::any_of(Calls.begin(), Calls.end(), [](const TCall& c) {
            return (c.Buttons & (TButton::Yes | TButton::No | TButton::Cancel | TButton::Retry)) != 0 ||
                   c.Type == TDialogType::Custom;
        });
    }

    std::vector<TCall> Calls;
    bool AnswerYes = true;
    QString SavePath; // the answer of the next Save; then cancelled
    QString OpenPath; // the answer of the next Load; then cancelled
};

// ---------------------------------------------------------------------------
// The regional settings and zones, for the editor and for the process.

struct TSetting {
    const char* Name;
    const char* Zone;
    QLocale Locale;
};

const std::vector<TSetting>& Settings()
{
    static const std::vector<TSetting> settings = {
        {"UTC, C", "UTC", QLocale::c()},
        {"Europe/Berlin, C", "Europe/Berlin", QLocale::c()},
        {"UTC, German", "UTC", QLocale(QLocale::German, QLocale::Germany)},
        {"Europe/Berlin, German", "Europe/Berlin", QLocale(QLocale::German, QLocale::Germany)},
    };
    return settings;
}

class TSettingScope {
public:
    explicit TSettingScope(const TSetting& setting)
        : FZone(setting.Zone), FLocale(setting.Locale),
          FNumbers(setting.Locale.language() == QLocale::German ? "de_DE.UTF-8" : "C")
    {
    }
    [[nodiscard]] bool Ok() const { return FZone.Ok() && FNumbers.Ok(); }

private:
    TScopedTimeZone FZone;
    TDefaultLocale FLocale;
    TProcessNumberLocale FNumbers;
};

// ---------------------------------------------------------------------------
// One fault the enumeration found: reported once per kind and field, with
// how often it was seen and the first place.

struct TFault {
    char Check;      // 'a' to 'e', 'g' a grid cell, 'r' a refusal
    QString Field;   // the field's path, its offset, or a page
    QString What;    // what went wrong
    QString Where;   // the first image, setting and node
};

class TFaults {
public:
    void Add(char check, const QString& field, const QString& what, const QString& where)
    {
        // One entry per row of the table and kind of fault: the instances of
        // a repeated row and the values seen count into it.
        static const QRegularExpression kNumbers(QStringLiteral("[0-9a-f]{4,}|[0-9]+"));
        static const QRegularExpression kShown(QStringLiteral("shows \\S+ for the stored \\S+"));
        const QString key = QString(QChar::fromLatin1(check)) + u'|' + QString(field).replace(kNumbers, QStringLiteral("#")) +
                            u'|' + QString(what).replace(kShown, QStringLiteral("#")).replace(kNumbers, QStringLiteral("#")).left(50);
        auto it = FSeen.find(key);
        if (it != FSeen.end()) {
            ++FList[it->second].second;
            return;
        }
        FSeen.emplace(key, FList.size());
        FList.push_back({{check, field, what, where}, 1});
    }
    [[nodiscard]] bool Empty() const { return FList.empty(); }
    // Leaves out the faults pred names (no fault is added afterwards).
    template <typename TPred>
    void Drop(TPred pred)
    {
        std::erase_if(FList, [&](const auto& entry) { return pred(entry.first); });
        FSeen.clear();
    }
    [[nodiscard]] std::string Report(const char* editor) const
    {
        std::string out;
        for (const auto& [fault, count] : FList)
            out += QStringLiteral("  %1 (%2) %3: %4 [x%5; first: %6]\n")
                       .arg(QString::fromLatin1(editor), QString(QChar::fromLatin1(fault.Check)), fault.Field,
                            fault.What)
                       .arg(count)
                       .arg(fault.Where)
                       .toStdString();
        return out;
    }

private:
    std::map<QString, std::size_t> FSeen;
    std::vector<std::pair<TFault, int>> FList;
};

// Milliseconds spent per step, for the trace.
std::map<std::string, qint64>& PhaseTimes()
{
    static std::map<std::string, qint64> times;
    return times;
}

// How often each was timed.
std::map<std::string, qint64>& PhaseCounts()
{
    static std::map<std::string, qint64> counts;
    return counts;
}

class TPhase {
public:
    explicit TPhase(const char* name) : FName(name) { FTimer.start(); }
    ~TPhase()
    {
        PhaseTimes()[FName] += FTimer.elapsed();
        ++PhaseCounts()[FName];
    }
    TPhase(const TPhase&) = delete;
    TPhase& operator=(const TPhase&) = delete;

private:
    const char* FName;
    QElapsedTimer FTimer;
};

// What the run drove, for its output.
struct TFigures {
    int Images = 0;
    int Opened = 0;      // editors opened (image x setting)
    int Pages = 0;       // nodes and tabs shown
    int Widgets = 0;     // bound controls read back (b)
    int Held = 0;        // of those, shown as held
    int Unreadable = 0;  // bound controls the binder never writes (labels, shown-only fields)
    int Changed = 0;     // controls changed, saved, discarded and sent (c)-(e)
    int OwnChanged = 0;  // controls of the pages' own changed and discarded (d)
    int Refused = 0;     // changes a model rule refused (the message names why)
    int Unchangeable = 0;// bound controls the user cannot change there (hidden, disabled)
    int CutTexts = 0;    // texts sent that fill their field without a zero byte (the module's text)
    int GridCells = 0;   // grid cells opened and left without a change
    int GridCellsSaved = 0; // grid cells typed and saved
    int NotOnShowAfterDiscard = 0; // controls Discard took off the page (another node or tab shown)
    int NotAgainAfterDiscard = 0;  // controls on show but not changeable again after Discard: (c) and (e) left out
    int TypedAndSent = 0;         // texts typed while Send waited that the send carried
    int TypedAndStillChanged = 0; // such texts the send did not carry, still a change
    int ReadingRows = 0;          // controls judged by the second reading's range, list and format
    int ShowsDiffer = 0;          // of those, shown otherwise than the reading says (settled or not)
    int ReportLines = 0;          // report lines compared with what their page shows
    int HeldReportLines = 0;      // of those, lines of held controls compared with the stored value
    int Composites = 0;           // K8 fields the frame shows itself judged by the second reading
    std::set<QString> SettledSeen; // the settled differences met, as "Model@Offset/BitShift what"
};

// ---------------------------------------------------------------------------
// A report's lines of fields, with the headings they stand under.

struct TReportLine {
    QString Path;  // heading, section, subsection and label above it, joined by "/"
    QString Label; // "UTC Offset:"
    QString Value; // what follows the label's column
};

std::vector<TReportLine> ReportLines(const TReport& report)
{
    std::vector<TReportLine> lines;
    QString levels[4];
    for (const TReportBlock& block : report.Blocks()) {
        const auto* p = std::get_if<TReportParagraph>(&block);
        if (!p || p->Text.isEmpty())
            continue;
        const int level = p->Style == TReportStyle::Heading      ? 0
                          : p->Style == TReportStyle::Section    ? 1
                          : p->Style == TReportStyle::Subsection ? 2
                          : p->Style == TReportStyle::Label      ? 3
                                                                 : -1;
        if (level >= 0 && !(p->Style == TReportStyle::Subsection && p->Text.contains(u':'))) {
            levels[level] = p->Text;
            for (int below = level + 1; below < 4; ++below)
                levels[below].clear();
            continue;
        }
        if (p->Style != TReportStyle::Body)
            continue;
        // A body line: the label padded to 40 characters, then the value.
        const qsizetype colon = p->Text.indexOf(u':');
        if (colon < 0)
            continue;
        QStringList path;
        for (const QString& l : levels)
            if (!l.isEmpty())
                path << l;
        lines.push_back({path.join(u'/'), p->Text.left(colon + 1).trimmed(),
                         p->Text.mid(std::max<qsizetype>(40, colon + 1)).trimmed()});
    }
    return lines;
}

// A report line and the control of the page that shows the same field:
// the line under Path ('#' stands for the sensor on show, "2: Level" for
// the second) with Label, its value without Suffix.
struct TReportRow {
    const char* Model;
    const char* Path;
    const char* Label;
    const char* Control;
    const char* Suffix;
};

// clang-format off
const TReportRow kReportRows[] = {
    {"BrellowFX", "General", "Site Name:", "edtSiteName", ""},
    {"BrellowFX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"BrellowFX", "General", "Date Format:", "cboDateFormat", ""},
    {"BrellowFX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"BrellowFX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"BrellowFX", "General", "Language:", "cboLanguage", ""},
    {"BrellowFX", "General", "Sync clock from network:", "chkNetworkClockSync", ""},
    {"BrellowFX", "Power", "Power Mode:", "cbxPowerMode", ""},
    {"BrellowFX", "Power", "Start Time:", "dtpPowerStart", ""},
    {"BrellowFX", "Power", "End Time:", "dtpPowerEnd", ""},
    {"BrellowFX", "Power", "Duration:", "spnPowerDuration", " secs"},
    {"BrellowFX", "Power", "On Interval:", "spnPowerOnInterval", " mins"},
    {"BrellowFX", "Power", "Off Interval:", "spnPowerOffInterval", " mins"},
    {"BrellowFX", "Power", "Alarm Interval:", "spnPowerAlarmInterval", " mins"},
    {"BrellowFX", "Comms/Addressing", "Serial No. as Address:", "chkAddressFromSerNum", ""},
    {"BrellowFX", "Comms/Addressing", "Address Offset:", "spnAddressOffset", ""},
    {"BrellowFX", "Comms/Addressing", "Base Address:", "spnBaseAddress", ""},
    {"BrellowFX", "Comms/Addressing", "Gateway Offset:", "spnGatewayOffset", ""},
    {"BrellowFX", "Comms/Modem", "APN:", "edtAPN", ""},
    {"BrellowFX", "Comms/Modem/Primary Base", "Use DNS for IP address:", "chkPrimaryUseDNS", ""},
    {"BrellowFX", "Comms/Modem/Primary Base", "Port:", "spnPrimaryPort", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Use DNS for IP address:", "chkSecondaryUseDNS", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Port:", "spnSecondaryPort", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Connection Mode:", "cbxConnectionMode", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Dual Base Mode:", "chkDualBaseMode", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Connect on Startup:", "chkConnectOnStart", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Log Modem Comms Diagnostics:", "chkLogCommsDiags", ""},
    {"BrellowFX", "Comms/Schedule", "Start Time:", "dtpCommsStart", ""},
    {"BrellowFX", "Comms/Schedule", "End Time:", "dtpCommsEnd", ""},
    {"BrellowFX", "Comms/Schedule", "Duration:", "spnCommsDuration", " seconds"},
    {"BrellowFX", "Comms/Schedule", "On Interval:", "spnCommsOnInterval", " minutes"},
    {"BrellowFX", "Comms/Schedule", "Off Interval:", "spnCommsOffInterval", " minutes"},
    {"BrellowFX", "Comms/Schedule", "Alarm Level:", "spnCommsAlarmInterval", " minutes"},
    {"BrellowFX", "Comms/Miscellaneous/IP Acceptance", "Modem Band:", "cbxModemBand", ""},
    {"BrellowFX", "Comms/Miscellaneous/IP Acceptance", "Connect on DIN Request:", "chkDINConnectReq", ""},
    {"BrellowFX", "RS232", "RS232 Port Speed (bps):", "cbxRS232Speed", ""},
    {"BrellowFX", "RS232", "Host Type:", "cbxHostType", ""},
    {"BrellowFX", "RS232", "Data Forward Character:", "spnDataForwardChar", ""},
    {"BrellowFX", "RS232", "Data Forward Time:", "spnDataForwardTime", ""},
    {"BrellowFX", "RS232", "Terminal Echo:", "chkTerminalEcho", ""},
    {"BrellowFX", "RS232", "Inhibit User Prompts:", "chkInhibitUserPrompts", ""},
    {"BrellowFX", "RS232", "Forward SMS Message:", "chkForwardSMS", ""},
    {"BrellowFX", "RS232", "Slave Log Data Chack Rate:", "spnSlaveLogDataCheckRate", ""},
    {"BrellowFX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"BrellowFX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"BrellowFX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"BrellowFX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"BrellowFX", "Sensors/#/Logging", "Sample Rate:", "spnSampleRate", " secs"},
    {"BrellowFX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"BrellowFX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"BrellowFX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"BrellowFX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Minimum:", "cbxLogMin", ""},
    {"BrellowFX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Maximum:", "cbxLogMax", ""},
    {"BrellowFX", "GPS", "GPS Log Rate (mins):", "spnGPSLogRate", ""},
    {"BrellowFX", "GPS", "Start Time:", "dtpGPSStart", ""},
    {"BrellowFX", "GPS", "End Time:", "dtpGPSEnd", ""},
    {"BrellowFX", "GPS", "Duration:", "spnGPSDuration", " secs"},
    {"BrellowFX", "GPS", "On Interval:", "spnGPSOnInterval", " mins"},
    {"BrellowFX", "GPS", "Alarm Interval:", "spnGPSAlarmInterval", " mins"},
    {"K4FX", "General", "Site Name:", "edtSiteName", ""},
    {"K4FX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"K4FX", "General", "Date Format:", "cboDateFormat", ""},
    {"K4FX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"K4FX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"K4FX", "General", "LCD Title Mode:", "cboLCDMode", ""},
    {"K4FX", "General", "Language:", "cboLanguage", ""},
    {"K4FX", "General", "User Timeout:", "spnUserTimeout", " seconds"},
    {"K4FX", "Power", "Scan Mode:", "cbxScanMode", ""},
    {"K4FX", "Power", "Scan Rate:", "spnScanRate", " seconds"},
    {"K4FX", "Comms/Addressing/Schedule", "Serial Number as Address:", "chkAddressFromSerNum", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Address Offset:", "spnAddressOffset", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Base Address:", "spnBaseAddress", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Gateway Offset:", "spnGatewayOffset", ""},
    {"K4FX", "Digital Output/DIO", "Output Mode:", "cbxDIOMode", ""},
    {"K4FX", "Digital Output/DIO", "Polarity:", "cbxDIOPolarity", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "Start Time:", "dtpDIOStart", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "End Time:", "dtpDIOEnd", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "Duration:", "spnDIODuration", " seconds"},
    {"K4FX", "Digital Output/DIO/Schedule", "On Interval:", "spnDIOOnInterval", " minutes"},
    {"K4FX", "Digital Output/DIO/Schedule", "Off Interval:", "spnDIOOffInterval", " minutes"},
    {"K4FX", "Digital Output/DIO/Schedule", "Alarm Interval:", "spnDIOAlarmInterval", " minutes"},
    {"K4FX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"K4FX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"K4FX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"K4FX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"K4FX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"K4FX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"K4FX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"K9FX", "General", "Site Name:", "edtSiteName", ""},
    {"K9FX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"K9FX", "General", "Date Format:", "cboDateFormat", ""},
    {"K9FX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"K9FX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"K9FX", "General", "User Timeout:", "spnUserTimeout", " seconds"},
    {"K9FX", "General", "Language:", "cboLanguage", ""},
    {"K9FX", "General", "Log Service Events:", "cbxLogServiceEvents", ""},
    {"K9FX", "General", "LCD Auto-Scroll:", "cbxEnableLCDAutoScroll", ""},
    {"K9FX", "Power", "Power Mode:", "cbxPowerMode", ""},
    {"K9FX", "Power", "Power Source:", "cbxPowerSource", ""},
    {"K9FX", "Power", "Start Time:", "dtpPowerStart", ""},
    {"K9FX", "Power", "End Time:", "dtpPowerEnd", ""},
    {"K9FX", "Power", "Duration:", "spnPowerDuration", " secs"},
    {"K9FX", "Power", "On Interval:", "spnPowerOnInterval", " mins"},
    {"K9FX", "Power", "Off Interval:", "spnPowerOffInterval", " mins"},
    {"K9FX", "Power", "Alarm Interval:", "spnPowerAlarmInterval", " mins"},
    {"K9FX", "Comms/Addressing", "Serial No. as Address:", "chkAddressFromSerNum", ""},
    {"K9FX", "Comms/Addressing", "Address Offset:", "spnAddressOffset", ""},
    {"K9FX", "Comms/Addressing", "Base Address:", "spnBaseAddress", ""},
    {"K9FX", "Comms/Addressing", "Gateway Offset:", "spnGatewayOffset", ""},
    {"K9FX", "Comms/Addressing", "Gateway Range:", "spnGatewayRange", ""},
    {"K9FX", "Comms/Addressing", "Inter Port Gateway:", "cbxInterPortGateway", ""},
    {"K9FX", "Comms/Addressing", "RS232 Only Gateway:", "cbxRS232OnlyGateway", ""},
    {"K9FX", "Comms/Addressing", "Dual comms mode call in via:", "cboCallInPort", ""},
    {"K9FX", "Comms/Modem", "APN:", "edtAPN", ""},
    {"K9FX", "Comms/Modem", "Username:", "edtUsername", ""},
    {"K9FX", "Comms/Modem/Primary Base", "Use DNS for IP address:", "chkPrimaryUseDNS", ""},
    {"K9FX", "Comms/Modem/Primary Base", "IP Address:", "edtPrimaryHostName", ""},
    {"K9FX", "Comms/Modem/Primary Base", "Port:", "spnPrimaryPort", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Use DNS for IP address:", "chkSecondaryUseDNS", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "IP Address:", "edtSecondaryHostName", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Port:", "spnSecondaryPort", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Connection Mode:", "cbxConnectionMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "IP Mode:", "cbxIPMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Inhibit UDP Announce:", "chkInhibitAnnouncement", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "UDP 'Permanent' Connection:", "chkForceConnect", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "TCP Server Up Time:", "spnTCPServerUpTime", " minutes"},
    {"K9FX", "Comms/Modem/Secondary Base", "TCP Server Mode Only:", "chkTCPServerModeOnly", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Dual Base Mode:", "chkDualBaseMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Connect on Startup:", "chkConnectOnStart", ""},
    {"K9FX", "Comms/Schedule", "Start Time:", "dtpCommsStart", ""},
    {"K9FX", "Comms/Schedule", "End Time:", "dtpCommsEnd", ""},
    {"K9FX", "Comms/Schedule", "Duration:", "spnCommsDuration", " seconds"},
    {"K9FX", "Comms/Schedule", "On Interval:", "spnCommsOnInterval", " minutes"},
    {"K9FX", "Comms/Schedule", "Off Interval:", "spnCommsOffInterval", " minutes"},
    {"K9FX", "Comms/Schedule", "Alarm Level:", "spnCommsAlarmInterval", " minutes"},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "RS232 Port Speed (bps):", "cbxRS232Speed", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "RS232 Lead-In:", "spnRS232LeadInDelay", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Clock Sync Rate (Iridium only):", "cbxIridiumSyncRate", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Num Samples to Report:", "spnNumSamplesToReport", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Data Block Format:", "spnDataBlockFormat", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Max Voice Cycles:", "spnMaxVoiceCycles", ""},
    {"K9FX", "Comms/Modbus", "Mode:", "cboModbusMode", ""},
    {"K9FX", "Comms/Modbus", "Address:", "spnModbusAddress", ""},
    {"K9FX", "Comms/Modbus", "Parity:", "cboModbusParity", ""},
    {"K9FX", "Comms/Modbus", "Write Timeout:", "spnModbusWriteTimeout", ""},
    {"K9FX", "Comms/Modbus", "Invalid Value (2 Byte):", "spnModbusInvalidValue", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1", "Output Mode:", "cbxDIO1Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1", "Polarity:", "cbxDIO1Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Start Time:", "dtpDIO1Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "End Time:", "dtpDIO1End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Duration:", "spnDIO1Duration", " seconds"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "On Interval:", "spnDIO1OnInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Off Interval:", "spnDIO1OffInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Alarm Interval:", "spnDIO1AlarmInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2", "Output Mode:", "cbxDIO2Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2", "Polarity:", "cbxDIO2Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Start Time:", "dtpDIO2Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "End Time:", "dtpDIO2End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Duration:", "spnDIO2Duration", " seconds"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "On Interval:", "spnDIO2OnInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Off Interval:", "spnDIO2OffInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Alarm Interval:", "spnDIO2AlarmInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3", "Output Mode:", "cbxDIO3Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3", "Polarity:", "cbxDIO3Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Start Time:", "dtpDIO3Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "End Time:", "dtpDIO3End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Duration:", "spnDIO3Duration", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "On Interval:", "spnDIO3OnInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Off Interval:", "spnDIO3OffInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Alarm Interval:", "spnDIO3AlarmInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4", "Output Mode:", "cbxDIO4Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4", "Polarity:", "cbxDIO4Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Start Time:", "dtpDIO4Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "End Time:", "dtpDIO4End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Duration:", "spnDIO4Duration", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "On Interval:", "spnDIO4OnInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Off Interval:", "spnDIO4OffInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Alarm Interval:", "spnDIO4AlarmInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Source:", "cboAOutSource", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Mode:", "cboAOutMode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Zero:", "edtAOutZero", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Span:", "edtAOutSpan", ""},
    {"K9FX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"K9FX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"K9FX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"K9FX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"K9FX", "Sensors/#/General", "Range:", "cboAnalogueInputRange", ""},
    {"K9FX", "Sensors/#/General", "SDI-12 Device:", "cboSDI12Device", ""},
    {"K9FX", "Sensors/#/General", "Variable:", "cboSDI12Variable", ""},
    {"K9FX", "Sensors/#/General", "Multiplier:", "edtMultiplier", ""},
    {"K9FX", "Sensors/#/General", "Offset:", "edtOffset", ""},
    {"K9FX", "Sensors/#/General", "Calibration (User) Offset:", "edtCalibOffset", ""},
    {"K9FX", "Sensors/#/General", "Linearisation:", "cboLinearisation", ""},
    {"K9FX", "Sensors/#/General", "Counter Limit:", "edtCounterLimit", ""},
    {"K9FX", "Sensors/#/General", "Include in SMS responses:", "cbxSMSEnable", ""},
    {"K9FX", "Sensors/#/General", "Include in Voice Reports (V9ADA):", "cbxVoiceEnable", ""},
    {"K9FX", "Sensors/#/General", "Warm Up Time:", "spnWarmUpTime", " secs"},
    {"K9FX", "Sensors/#/Logging", "Sample Rate:", "spnSampleRate", " secs"},
    {"K9FX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"K9FX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging/Delta logging (Non Pulse Source)", "First Routine Log (hour):", "spnFirstDeltaLogHour", ""},
    {"K9FX", "Sensors/#/Logging/Delta logging (Non Pulse Source)", "Routine Log Rate:", "spnDeltaLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Minimum:", "cbxLogMin", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Maximum:", "cbxLogMax", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Standard Deviation:", "cbxLogDev", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Calculated Flow/Total:", "cbxLogFlow", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Check Count:", "cbxLogCheckCount", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Min/Max at actual times:", "cbxLogMinMaxTimes", ""},
    {"K9FX", "Tamrix-CAM", "Resolution:", "cbxCameraResolution", ""},
    {"K9FX", "Tamrix-CAM", "Take Picture on Alarm:", "chkCameraUseAlarms", ""},
    {"K9FX", "Tamrix-CAM", "Alarms Enabled Schedule:", "chkCameraAlarmsEnaSchedule", ""},
    {"K9FX", "Tamrix-CAM", "DIO4 Control:", "chkCameraDIO4Control", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "Start Time:", "dtpCameraStart", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "End Time:", "dtpCameraEnd", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "Duration:", "spnCameraDuration", " secs"},
    {"K9FX", "Tamrix-CAM/Schedule", "On Interval:", "spnCameraOnInterval", " mins"},
    {"K9FX", "Tamrix-CAM/Schedule", "Off Interval:", "spnCameraOffInterval", " mins"},
    {"K9FX", "Tamrix-CAM/Schedule", "Alarm Interval:", "spnCameraAlarmInterval", " mins"},
};
// clang-format on

// What a control shows, as a report line would print it: a check box as
// YES or NO; nothing for a box partly checked or a password.
std::optional<QString> PageValue(const QWidget* control)
{
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        if (check->checkState() == Qt::PartiallyChecked)
            return std::nullopt;
        return check->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO");
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->echoMode() == QLineEdit::Normal ? std::optional(edit->text()) : std::nullopt;
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return IsHeld(spin) ? spin->specialValueText() : QString::number(spin->value());
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return IsHeld(time) ? time->specialValueText() : time->time().toString(QStringLiteral("HH:mm"));
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The models.

enum class TLoggerKind { Registers, Module, Delta };

struct TModelRow {
    const char* Name;
    int Type;
    const TImageLayout& Layout;
    int Stamp;                 // image offset of the 4-byte time stamp; -1: none
    TLoggerKind Logger;
    quint16 FirstRegister;     // the register of image byte 0
    int RegisterBytes;         // image bytes held in registers
    // Image bytes held in device memory: (image offset, memory address, bytes).
    std::vector<std::tuple<int, quint16, int>> Memory;
    std::function<QByteArray()> Reference;
};

// The Brellow GT reference with a port speed chosen (0, none, is the
// all-zero image's) and an address of its own.
QByteArray GTReference()
{
    QByteArray image = EditorReference::BrellowGT(12);
    Put32(image, 252, 9600);
    return image;
}

// A K8 as one is set up: a site, the logger's address, a Wi-Fi password,
// a modem in slot 1, two sensors and an alarm on the first.
QByteArray K8Reference()
{
    constexpr int kSensor = 4528; // 108 bytes each: source +8 multiplier, +12 source, +16 name
    constexpr int kAlarm = 9928;  // 36 bytes each: +12 sensor, +15 name
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    image.replace(618, 13, "river-gauge-7");
    K8WriteU16(image, kK8CommsAddressOffset, TDeviceRig::kAddress);
    for (const int i : {0, 3}) {
        K8WriteU16(image, kSensor + 108 * i + 12, 1);
        K8WriteU32(image, kSensor + 108 * i + 8, 0x3F800000u);
        image.replace(kSensor + 108 * i + 16, 6, i == 0 ? "Level1" : "Level4");
    }
    image[kAlarm + 12] = 1;
    image.replace(kAlarm + 15, 4, "High");
    K8WriteU32(image, kK8ModuleWord1Offset, 1);
    K8WriteU32(image, kK8StampOffset, 1'700'000'000u);
    return image;
}

const std::vector<TModelRow>& Models()
{
    static const std::vector<TModelRow> models = {
        {"Brellow", 11, kBrellowLayout, 1276, TLoggerKind::Registers, 1920, 1280, {}, &BrellowTest::FixtureImage},
        {"Brellow FX", 14, kBrellowFXLayout, 1612, TLoggerKind::Registers, 1960, 1616, {},
         &BrellowFXTest::FixtureImage},
        {"Brellow GT", 16, kBrellowGTLayout, 256, TLoggerKind::Module, 0, 0, {}, &GTReference},
        {"Tamrix K4", 8, kK4Layout, 760, TLoggerKind::Registers, 768, 768, {}, &K4Test::FixtureImage},
        {"Tamrix K4 FX", 12, kK4FXLayout, 808, TLoggerKind::Registers, 850, 812, {}, &K4FXTest::FixtureImage},
        {"Tamrix K6", 5, kK6Layout, -1, TLoggerKind::Registers, 1920, 1280, {}, &K6Test::FixtureImage},
        {"Tamrix K8", 17, kK8EditorLayout, 0, TLoggerKind::Delta, 0, 0, {}, &K8Reference},
        {"Tamrix K9 FX", 13, kK9FXLayout, 596, TLoggerKind::Registers, 3000, 7400,
         {{7400, 0x7000, 2000}, {9400, 0x77D0, 2000}}, &K9FXTest::FixtureImage},
        {"Tamrix K9 X", 10, kK9XLayout, 616, TLoggerKind::Registers, 3000, 10000, {}, &EditorReference::K9X},
        {"Quendal FX", 15, kQuendalFXLayout, 596, TLoggerKind::Registers, 850, 600, {}, &EditorReference::QuendalFX},
    };
    return models;
}

// ---------------------------------------------------------------------------
// The images.

struct TImageRow {
    QString Name;
    QByteArray Image;
    bool Fixed; // one of the six images every editor gets (not a field image)
};

bool IsSignedKind(TFieldKind kind)
{
    return kind == TFieldKind::Int8 || kind == TFieldKind::Int16 || kind == TFieldKind::Int32 ||
           kind == TFieldKind::Flag || kind == TFieldKind::FlagPositive || kind == TFieldKind::Hhmm;
}

bool IsIntegerKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::UInt8:
    case TFieldKind::Int16:
    case TFieldKind::UInt16:
    case TFieldKind::Int32:
    case TFieldKind::UInt32:
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
    case TFieldKind::Bits:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// What a field should hold comes from the second reading (SecondReading.h),
// written from the model descriptions, not from the table under test.

const char* ReadingModel(const TImageLayout& layout)
{
    static const std::map<const TImageLayout*, const char*> names = {
        {&kBrellowLayout, "Brellow"}, {&kBrellowFXLayout, "BrellowFX"}, {&kBrellowGTLayout, "BrellowGT"},
        {&kK4Layout, "K4"},           {&kK4FXLayout, "K4FX"},           {&kK6Layout, "K6"},
        {&kK8EditorLayout, "K8"},     {&kK9FXLayout, "K9FX"},           {&kK9XLayout, "K9X"},
        {&kQuendalFXLayout, "QuendalFX"},
    };
    const auto it = names.find(&layout);
    return it == names.end() ? nullptr : it->second;
}

// The list a reading row gives, kept for the run.
std::span<const TImageChoice> ReadingChoices(const SecondReading::TReadField& r)
{
    struct TList {
        std::vector<QByteArray> Texts;
        std::vector<TImageChoice> Choices;
    };
    static std::map<const SecondReading::TReadField*, TList> lists;
    auto [it, fresh] = lists.try_emplace(&r);
    if (fresh) {
        const QStringList pairs = QString::fromUtf8(r.Codes).split(QLatin1Char(';'));
        it->second.Texts.reserve(std::size_t(pairs.size()));
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            it->second.Texts.push_back(pair.mid(eq + 1).toUtf8());
            it->second.Choices.push_back({pair.left(eq).toInt(), it->second.Texts.back().constData()});
        }
    }
    return it->second.Choices;
}

// The row with the range and list the second reading gives for its bytes,
// where the reading has a row there and its difference from the table is not
// one of the settled ones; otherwise the table's row. Flags keep their two
// states.
TImageField Expected(const TImageLayout& layout, const TFieldAt& at)
{
    using SecondReading::kNoMax;
    using SecondReading::kNoMin;
    TImageField f = *at.Field;
    static std::map<const TImageLayout*, std::set<const TImageField*>> ownRows;
    auto [own, fresh] = ownRows.try_emplace(&layout);
    if (fresh)
        for (const TFieldAt& row : FlattenFields(layout))
            own->second.insert(row.Field);
    const char* model = ReadingModel(layout);
    if (!model || !own->second.count(at.Field) || !(IsIntegerKind(f.Kind) || f.Kind == TFieldKind::Text))
        return f;
    const bool bitRow = f.Kind == TFieldKind::Bits && !(f.BitCount == 8 && f.BitShift % 8 == 0);
    const auto* r = SecondReadingLookup::RowAtBit(model, qint64(at.Offset) * 8 + (bitRow ? f.BitShift : 0),
                                                  bitRow ? f.BitCount : 0);
    if (!r || std::string(r->Kind) == "flag" || f.Kind == TFieldKind::Flag || f.Kind == TFieldKind::FlagPositive
        || (f.Kind == TFieldKind::Bits && f.Choices.empty() && r->Max <= 1))
        return f;
    if (*r->Codes && !f.Choices.empty() && !SecondReadingLookup::IsSettled(*r, "codes"))
        f.Choices = ReadingChoices(*r);
    if (SecondReadingLookup::IsSettled(*r, "range"))
        return f;
    TImageField kind = f;
    kind.Min = kind.Max = 0;
    qint64 lo = r->Min == kNoMin ? FieldMin(kind) : r->Min;
    qint64 hi = r->Max == kNoMax ? FieldMax(kind) : r->Max;
    if (r->Min == kNoMin && r->Max == kNoMax && !f.Choices.empty()) {
        // A list the reading gives no limit for is limited by its codes.
        lo = hi = f.Choices.front().Value;
        for (const TImageChoice& c : f.Choices) {
            lo = std::min<qint64>(lo, c.Value);
            hi = std::max<qint64>(hi, c.Value);
        }
    }
    if (lo != 0 || hi != 0) {
        f.Min = lo;
        f.Max = hi;
    }
    return f;
}

// The stored words that lie outside a row: its minimum - 1 and maximum + 1
// where the word can hold them, every code between a list's first and last
// that the list does not hold, a flag's words other than 0 and 1, a time of
// day's first impossible values, and a text one character longer than the
// editor writes.
std::vector<std::pair<QString, QByteArray>> OutsideValues(const TImageField& f, quint32 offset,
                                                          const QByteArray& reference)
{
    std::vector<std::pair<QString, QByteArray>> images;
    const quint32 width = FieldWidth(f);
    const auto put = [&](const QString& what, qint64 value) {
        QByteArray image = reference;
        if (f.Kind == TFieldKind::Bits) {
            const quint64 word = ReadUnsigned(image, offset, width).value_or(0);
            const quint64 mask = ((quint64{1} << f.BitCount) - 1) << f.BitShift;
            (void)WriteUnsigned(image, offset, width, (word & ~mask) | ((quint64(value) << f.BitShift) & mask));
        } else {
            (void)WriteUnsigned(image, offset, width, quint64(value));
        }
        images.emplace_back(what, image);
    };
    // What the field's word can hold. A text is no number: its width is wider
    // than any word, and the range is not used for it.
    const quint32 bits = std::clamp<quint32>(width, 1, 8) * 8;
    const bool signedKind = IsSignedKind(f.Kind);
    const qint64 kindLo = !signedKind ? 0
        : bits == 64                  ? std::numeric_limits<qint64>::min()
                                      : -(qint64{1} << (bits - 1));
    const qint64 kindHi = bits == 64 ? std::numeric_limits<qint64>::max()
        : signedKind                 ? (qint64{1} << (bits - 1)) - 1
                                     : (qint64{1} << bits) - 1;
    switch (f.Kind) {
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
        for (const qint64 v : {qint64(2), qint64(-1), qint64(0x100), qint64(-32768)})
            put(QStringLiteral("flag word %1").arg(v), v);
        return images;
    case TFieldKind::Hhmm:
        for (const qint64 v : {qint64(-1), qint64(2360), qint64(2400), qint64(1260)})
            put(QStringLiteral("time %1").arg(v), v);
        return images;
    case TFieldKind::Seconds:
        for (const qint64 v : {qint64(0xFFFFFFFF), qint64(86400)})
            put(QStringLiteral("seconds %1").arg(v), v);
        return images;
    case TFieldKind::Text:
        if (FieldMax(f) + 1 <= qint64(width)) {
            QByteArray image = reference;
            image.replace(int(offset), int(FieldMax(f) + 1), QByteArray(int(FieldMax(f) + 1), 'W'));
            images.emplace_back(QStringLiteral("text of %1 characters").arg(FieldMax(f) + 1), image);
        }
        return images;
    default:
        break;
    }
    if (!IsIntegerKind(f.Kind))
        return images;
    const qint64 lo = FieldMin(f);
    const qint64 hi = FieldMax(f);
    const qint64 fieldLo = f.Kind == TFieldKind::Bits ? 0 : kindLo;
    const qint64 fieldHi = f.Kind == TFieldKind::Bits ? (qint64{1} << f.BitCount) - 1 : kindHi;
    if (lo - 1 >= fieldLo)
        put(QStringLiteral("minimum - 1 (%1)").arg(lo - 1), lo - 1);
    if (hi + 1 <= fieldHi)
        put(QStringLiteral("maximum + 1 (%1)").arg(hi + 1), hi + 1);
    if (!f.Choices.empty()) {
        // Every code the list skips, up to a handful spread over the gaps.
        std::vector<qint64> gaps;
        for (qint64 code = lo + 1; code < hi && gaps.size() < 4096; ++code)
            if (ChoiceIndex(f, code) < 0)
                gaps.push_back(code);
        const std::size_t step = std::max<std::size_t>(1, gaps.size() / 3);
        for (std::size_t i = 0; i < gaps.size(); i += step)
            put(QStringLiteral("code %1 outside the list").arg(gaps[i]), gaps[i]);
    }
    return images;
}

// One image per outside value of every row of the field table, at one
// instance of the row (chosen by the seed) in the reference image.
std::vector<TImageRow> FieldImages(const TModelRow& model, quint32 seed)
{
    std::vector<TImageRow> rows;
    const QByteArray reference = model.Reference();
    std::map<const TImageField*, std::vector<TFieldAt>> instances;
    std::vector<const TImageField*> order;
    for (const TFieldAt& at : FlattenFields(model.Layout)) {
        if (at.Field->Has(kFieldStamp))
            continue;
        if (!instances.count(at.Field))
            order.push_back(at.Field);
        instances[at.Field].push_back(at);
    }
    QRandomGenerator random(seed);
    for (const TImageField* field : order) {
        const std::vector<TFieldAt>& all = instances[field];
        const TFieldAt& at = all[random.bounded(int(all.size()))];
        for (auto& [what, image] : OutsideValues(Expected(model.Layout, at), at.Offset, reference))
            rows.push_back({QStringLiteral("%1 at %2: %3").arg(at.Path).arg(at.Offset).arg(what), image, false});
    }
    return rows;
}

std::vector<TImageRow> FixedImages(const TModelRow& model, quint32 seed)
{
    const int size = int(model.Layout.Size);
    std::vector<TImageRow> rows = {
        {QStringLiteral("reference"), model.Reference(), true},
        {QStringLiteral("all zero"), QByteArray(size, '\0'), true},
        {QStringLiteral("all 0xFF"), QByteArray(size, '\xFF'), true},
    };
    for (int k = 1; k <= 3; ++k) {
        const quint32 imageSeed = seed * 3 + quint32(k);
        QRandomGenerator random(imageSeed);
        QByteArray image(size, '\0');
        for (char& byte : image)
            byte = char(random.bounded(256));
        rows.push_back({QStringLiteral("random (seed %1)").arg(imageSeed), image, true});
    }
    return rows;
}

// ---------------------------------------------------------------------------
// The logger of a model, and an editor opened on its profile.

// One binder of an editor: the layout it binds and the block it writes.
struct TBound {
    TImageBinder* Binder;
    const TImageLayout* Layout;
    QByteArray* Block;
    QString BlockName; // "" for the image
};

class TDriven {
public:
    virtual ~TDriven() = default;
    [[nodiscard]] virtual QWidget& Frame() = 0;
    [[nodiscard]] virtual QTreeWidget& Tree() = 0;
    [[nodiscard]] virtual QByteArray& Working() = 0;
    [[nodiscard]] virtual std::vector<TBound> Bound() = 0;
    // The blocks the editor keeps beside the image (sampler, lookup table).
    [[nodiscard]] virtual QByteArray SideCopies() = 0;
    // The pages on show (a page of tabs: the one on show; the K8: each tab).
    [[nodiscard]] virtual QList<QWidget*> PagesOnShow() = 0;
    // The page check every page change runs; false after its message.
    virtual bool CheckPages() = 0;
    virtual bool Run(int tag) = 0;
    virtual bool CanLeave() = 0;
    virtual bool Modified() = 0;
    // The K8's bar of the pages a node shows, one tab each; null for a
    // stack of pages.
    [[nodiscard]] virtual QTabBar* PageTabs() { return nullptr; }
    // The configuration report the editor writes of its working copy, for
    // the models that have one.
    [[nodiscard]] virtual std::optional<TReport> Report(const QLocale&) { return std::nullopt; }
};

// What the window's event loop does between two presses: the widgets given
// up with deleteLater (a grid's replaced cell widgets) go.
void AsTheEventLoopDoes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the editor offers the action of tag now.
bool Offered(TDriven& editor, int tag)
{
    auto* frame = qobject_cast<TfrContentFrame*>(&editor.Frame());
    if (!frame)
        return false;
    QAction action;
    action.setData(tag);
    frame->ActionUpdate(action);
    return action.isEnabled();
}

// Discard's and Send's enabling, as "DS", "D-", "-S" or "--".
std::string OfferedNow(TDriven& editor)
{
    return std::string(Offered(editor, kActionDiscardChanges) ? "D" : "-") +
           (Offered(editor, kActionSendConfig) ? "S" : "-");
}

template <typename TFrame>
bool RunAction(TFrame& frame, int tag)
{
    if (!RunEditorAction(frame, tag))
        return false;
    AsTheEventLoopDoes();
    return true;
}

class TFixedDriven final : public TDriven {
public:
    explicit TFixedDriven(std::unique_ptr<TfrFixedEditor> frame) : F(std::move(frame)) {}
    ~TFixedDriven() override { F->Clear(); }
    QWidget& Frame() override { return *F; }
    QTreeWidget& Tree() override { return *F->findChild<QTreeWidget*>(QStringLiteral("tvConfig")); }
    QByteArray& Working() override { return F->Session()->WorkingCopy(); }
    std::vector<TBound> Bound() override
    {
        std::vector<TBound> bound = {{F->Binder(), &LayoutOf(), &F->Session()->WorkingCopy(), QString()}};
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get()); k9 && k9->SamplerBinder())
            bound.push_back({k9->SamplerBinder(), &kK9FXSamplerLayout, const_cast<QByteArray*>(&k9->SamplerCopy()),
                             QStringLiteral("sampler")});
        return bound;
    }
    QByteArray SideCopies() override
    {
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get()))
            return k9->SamplerCopy();
        if (auto* k9x = qobject_cast<TfrCfgTamrixK9X*>(F.get()))
            return k9x->LookupCopy();
        return QByteArray();
    }
    QList<QWidget*> PagesOnShow() override
    {
        auto* stack = F->findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
        return {stack->currentWidget()};
    }
    bool CheckPages() override { return F->ValidateGeneral(); }
    bool Run(int tag) override { return RunAction(*F, tag); }
    bool CanLeave() override { return F->CanLeave(); }
    bool Modified() override { return F->Session()->Modified(); }
    std::optional<TReport> Report(const QLocale& locale) override
    {
        TReport report;
        if (auto* fx = qobject_cast<TfrCfgBrellowFX*>(F.get())) {
            fx->BuildConfigurationReport(report);
            return report;
        }
        if (qobject_cast<TfrCfgTamrixK4FX*>(F.get())) {
            // As the editor's Save As of a report builds it (the security
            // string and the comms address, which live beside the image,
            // are not compared).
            K4FX::TReportInputs inputs;
            inputs.Image = F->Session()->WorkingCopy();
            TImageBinder* binder = F->Binder();
            inputs.ListText = [binder](const QString& list) { return binder ? binder->ListText(list) : QString(); };
            inputs.Settings = ReportSettingsOf(locale, nullptr);
            return K4FX::BuildReport(inputs);
        }
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get())) {
            // As the editor's Save As of a report builds it, except that the
            // IP acceptance boxes are not refilled (they are not compared).
            TK9FXReportControls controls = k9->ReportControls();
            controls.ShowIPAcceptance = nullptr;
            BuildK9FXReport(report, F->Session()->WorkingCopy(), controls, ReportSettingsOf(locale, nullptr));
            return report;
        }
        return std::nullopt;
    }
    const TImageLayout* Layout = nullptr;

private:
    const TImageLayout& LayoutOf() const { return *Layout; }
    std::unique_ptr<TfrFixedEditor> F;
};

class TK8Driven final : public TDriven {
public:
    explicit TK8Driven(std::unique_ptr<TfrCfgTamrixK8> frame) : F(std::move(frame)) {}
    ~TK8Driven() override { F->Clear(); }
    QWidget& Frame() override { return *F; }
    QTreeWidget& Tree() override { return *F->Tree(); }
    QByteArray& Working() override { return F->Session()->WorkingCopy(); }
    std::vector<TBound> Bound() override
    {
        return {{F->Binder(), &kK8EditorLayout, &F->Session()->WorkingCopy(), QString()}};
    }
    QByteArray SideCopies() override { return QByteArray(); }
    QList<QWidget*> PagesOnShow() override
    {
        QList<QWidget*> pages;
        for (const QString& name : F->VisibleTabs())
            if (auto* page = F->findChild<QWidget*>(name))
                pages << page;
        // A node of one page shows it without the bar of tabs.
        if (pages.isEmpty() && !F->ActivePage().isEmpty())
            if (auto* page = F->findChild<QWidget*>(F->ActivePage()))
                pages << page;
        return pages;
    }
    bool CheckPages() override { return F->ValidateGeneral(); }
    bool Run(int tag) override { return RunAction(*F, tag); }
    bool CanLeave() override { return F->CanLeave(); }
    bool Modified() override { return F->Session()->Modified(); }
    QTabBar* PageTabs() override { return F->findChild<QTabBar*>(QStringLiteral("tabPages")); }

private:
    std::unique_ptr<TfrCfgTamrixK8> F;
};

// The simulated logger of one model with the profile that reaches it.
class TLogger {
public:
    TLogger(const TModelRow& model)
        : M(model), Rig(model.Type, model.Logger == TLoggerKind::Module ? TSimTransport::Serial : TSimTransport::TcpClient)
    {
    }

    // Puts image (and, for the K9 FX, the sampler block; for the K9 X, the
    // lookup block) into the logger and the profile, as a read from the
    // logger leaves them.
    bool Hold(const QByteArray& image, const QByteArray& side, int profileAddress)
    {
        Image = image;
        // A send may have given the logger another address: it answers on
        // the rig's again.
        Rig.Sim.Device.Address = TDeviceRig::kAddress;
        switch (M.Logger) {
        case TLoggerKind::Registers:
            Rig.Sim.Device.LoadRegisterImage(M.FirstRegister, image.left(M.RegisterBytes));
            for (const auto& [at, address, bytes] : M.Memory)
                Rig.Sim.Device.LoadMemory(address, image.mid(at, bytes));
            if (M.Type == 13)
                Rig.Sim.Device.LoadRegisterImage(kSamplerRegister, side);
            if (M.Type == 10)
                Rig.Sim.Device.LoadMemory(kK9XLookupMemory, side);
            break;
        case TLoggerKind::Module:
            Rig.Modem.Scripts.insert("config", BuildGTConfigText(image, TGTLineEnd::CrLf));
            break;
        case TLoggerKind::Delta: {
            std::vector<TSimDeltaField> fields;
            for (int i = 0; i < kK8ParameterCount; ++i) {
                const TK8Field f = *K8FieldAt(i);
                fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
            }
            InstallDeltaWindow(Rig.Sim.Device, EncodeSimDeltaBlocks(image, fields, kK8TransferBlockSize),
                               quint32(K8Stamp(image)));
            Rig.Sim.Device.K8Parameters.clear();
            break;
        }
        }
        // A failed send closes the link: the next image opens it again.
        if (!Rig.Comms.Connected() && !Rig.ConnectAs(M.Type))
            return false;
        Rig.Profile.SetLoggerType(M.Type);
        Rig.Profile.CommsAddr = profileAddress;
        Rig.Profile.SerialNo = QStringLiteral("TX123456");
        if (M.Type == 17) {
            if (Rig.Comms.GetConfig() != TResultCode::Done)
                return false;
            Image = *Rig.Profile.K8Image;
        } else {
            *Rig.Profile.ModelImage() = image;
        }
        if (M.Type == 13) {
            Rig.Profile.LogFlags = qint16(Rig.Profile.LogFlags | kSamplerFlag);
            Rig.Profile.SamplerBlock = std::make_unique<QByteArray>(side);
        }
        if (M.Type == 10)
            Rig.Profile.LookupTable = std::make_unique<QByteArray>(side);
        Rig.Sim.Device.Writes.clear();
        return true;
    }

    // What the logger holds now, as an image; and the blocks beside it.
    [[nodiscard]] QByteArray Held()
    {
        switch (M.Logger) {
        case TLoggerKind::Registers: {
            QByteArray image = Rig.Sim.Device.RegisterImage(M.FirstRegister, M.RegisterBytes / 2);
            image.append(Image.mid(image.size()));
            for (const auto& [at, address, bytes] : M.Memory)
                image.replace(at, bytes, Rig.Sim.Device.Memory(address, bytes));
            return image;
        }
        case TLoggerKind::Module: {
            const TGTParseResult parsed = ParseGTConfigText(Rig.Modem.Scripts.value("config"));
            return parsed.Status == TGTParseStatus::Parsed ? parsed.Image : QByteArray();
        }
        case TLoggerKind::Delta: {
            QByteArray image = Image;
            // A record's value fills its parameter from the start and the
            // logger clears the rest (a text travels without its NUL).
            for (const auto& [id, bytes] : Rig.Sim.Device.K8Parameters)
                if (const std::optional<TK8Field> field = K8FieldOf(id))
                    image.replace(field->Offset, field->Size,
                                  bytes.left(field->Size).leftJustified(field->Size, '\0'));
            return image;
        }
        }
        return QByteArray();
    }
    // Whether the logger holds image byte offset (the rest of an image is the
    // program's own).
    [[nodiscard]] bool Carried(int offset) const
    {
        if (M.Logger != TLoggerKind::Registers || offset < M.RegisterBytes)
            return true;
        return std::any_of(M.Memory.begin(), M.Memory.end(), [&](const auto& block) {
            return offset >= std::get<0>(block) && offset < std::get<0>(block) + std::get<2>(block);
        });
    }
    [[nodiscard]] QByteArray HeldSide()
    {
        if (M.Type == 13)
            return Rig.Sim.Device.RegisterImage(kSamplerRegister, int(kK9FXSamplerBlockSize) / 2);
        if (M.Type == 10)
            return Rig.Sim.Device.Memory(kK9XLookupMemory, int(kK9XLookupBlockSize));
        return QByteArray();
    }
    [[nodiscard]] QByteArray ProfileImage() const
    {
        return M.Type == 17 ? *Rig.Profile.K8Image : *Rig.Profile.ModelImage();
    }
    [[nodiscard]] QByteArray ProfileSide() const
    {
        if (M.Type == 13 && Rig.Profile.SamplerBlock)
            return *Rig.Profile.SamplerBlock;
        if (M.Type == 10 && Rig.Profile.LookupTable)
            return *Rig.Profile.LookupTable;
        return QByteArray();
    }

    std::unique_ptr<TDriven> Open(TRecordingPrompter& prompter, const TSetting& setting)
    {
        if (M.Type == 17) {
            TK8EditorServices services;
            services.Prompter = &prompter;
            services.Clock = &Rig.Clock;
            services.Zone = QTimeZone(QByteArray(setting.Zone));
            services.BaseFolder = Rig.Base.path();
            services.Locale = setting.Locale;
            services.TimeOption = TimeOption;
            std::unique_ptr<TfrCfgTamrixK8> frame;
            {
                TPhase made("open: frame made");
                frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
            }
            frame->LoggerComms = &Rig.Comms;
            frame->LoggerProfile = &Rig.Profile;
            frame->resize(1280, 900);
            {
                TPhase shown("open: frame shown");
                frame->show();
            }
            TPhase initialised("open: initialised");
            frame->Initialise();
            return std::make_unique<TK8Driven>(std::move(frame));
        }
        TFixedEditorServices services;
        services.Prompter = &prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone(QByteArray(setting.Zone));
        services.BaseFolder = Rig.Base.path();
        services.Locale = setting.Locale;
        std::unique_ptr<TfrFixedEditor> frame;
        {
            TPhase made("open: frame made");
            frame = MakeFixedFrame(M.Type, services);
        }
        if (!frame)
            return nullptr;
        frame->LoggerComms = &Rig.Comms;
        frame->LoggerProfile = &Rig.Profile;
        frame->resize(1280, 900);
        {
            TPhase shown("open: frame shown");
            frame->show();
        }
        TPhase initialised("open: initialised");
        frame->Initialise();
        auto driven = std::make_unique<TFixedDriven>(std::move(frame));
        driven->Layout = &M.Layout;
        return driven;
    }

    static constexpr quint16 kSamplerRegister = 9900;
    static constexpr quint16 kK9XLookupMemory = 0x7400;
    static constexpr int kSamplerFlag = 0x0008;

    const TModelRow& M;
    TDeviceRig Rig;
    QByteArray Image; // what the logger was given
    int TimeOption = 0; // the K8's: how its pages show the times of day
};

// ---------------------------------------------------------------------------
// Driving the widgets.

void Click(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks a node of the tree as the user does.
void ClickNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    TPhase phase("click node");
    // The tree lays its rows out when events are next handled: after a
    // rebuild the scroll range is that of the old rows until then.
    if (!tree.viewport()->rect().contains(tree.visualItemRect(node))) {
        QCoreApplication::processEvents();
        tree.scrollToItem(node, QAbstractItemView::PositionAtCenter);
    }
    const QRect rect = tree.visualItemRect(node);
    if (Trace() && (!tree.viewport()->rect().contains(rect) || tree.itemAt(rect.center()) != node))
        std::printf("trace: node %d at %d,%d %dx%d of a viewport %dx%d, item there: %d\n", NodeData(node), rect.x(),
                    rect.y(), rect.width(), rect.height(), tree.viewport()->width(), tree.viewport()->height(),
                    tree.itemAt(rect.center()) ? NodeData(tree.itemAt(rect.center())) : -1);
    Click(tree.viewport(), rect.center());
}

// The node of the tree that carries data; null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget& tree, int data)
{
    tree.expandAll();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (NodeData(*it) == data)
            return *it;
    return nullptr;
}

// The tab bars of the pages on show and the tabs they hold, visible only.
QList<QPair<QTabBar*, int>> TabsOf(const QList<QWidget*>& pages)
{
    QList<QPair<QTabBar*, int>> tabs;
    for (QWidget* page : pages)
        for (QTabWidget* widget : page->findChildren<QTabWidget*>())
            if (widget->isVisible())
                for (int i = 0; i < widget->count(); ++i)
                    if (widget->isTabVisible(i) && widget->isTabEnabled(i))
                        tabs.append({widget->tabBar(), i});
    return tabs;
}

// Brings control on show: the K8's page tab and the tabs of every page of
// tabs around it.
void BringOnShow(TDriven& editor, QWidget* control)
{
    if (QTabBar* bar = editor.PageTabs(); bar && bar->isVisible()) {
        const QList<QWidget*> pages = editor.PagesOnShow();
        for (int i = 0; i < pages.size() && i < bar->count(); ++i)
            if (pages[i]->isAncestorOf(control) && bar->currentIndex() != i)
                Click(bar, bar->tabRect(i).center());
    }
    QList<QPair<QTabWidget*, QWidget*>> path;
    for (QWidget* child = control; child && child->parentWidget(); child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (stack && stack->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                path.prepend({tabs, child});
    }
    for (const auto& [tabs, page] : path) {
        const int index = tabs->indexOf(page);
        if (index >= 0 && tabs->currentIndex() != index && tabs->isTabVisible(index))
            Click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    }
}

bool NeverWritten(const TImageField& f)
{
    return f.Has(kFieldDisplayOnly) || f.Has(kFieldStamp) || f.Has(kFieldDerived) || f.Has(kFieldWrittenZero);
}

// The bytes a field covers (a Bits row: its word).
QSet<int> FieldBytes(const TFieldAt& at)
{
    QSet<int> bytes;
    for (quint32 k = 0; k < FieldWidth(*at.Field); ++k)
        bytes.insert(int(at.Offset + k));
    return bytes;
}

// The record instance a field lies in ("Sensor3" of "Sensor3/Alarm1/x"),
// empty for a plain field.
QString RecordOf(const TFieldAt& at)
{
    return at.Path.contains(u'/') ? at.Path.section(u'/', 0, 0) : QString();
}

// Whether a write of record (an instance: "CommsModule1") writes the rows
// the table marks kFieldWithRecord in other. The K8's comms slot is one
// record to the editor: its module, serial port, GOES alarm, FTP servers and
// Ethernet records of one number are written by the slot's pages together.
bool WritesWith(const QString& record, const QString& other)
{
    if (record == other)
        return true;
    static const QRegularExpression slot(
        QStringLiteral("^(CommsModule|SerialPort|GoesAlarm|FtpServers|Ethernet)(\\d+)$"));
    const QRegularExpressionMatch a = slot.match(record);
    const QRegularExpressionMatch b = slot.match(other);
    return a.hasMatch() && b.hasMatch() && a.captured(2) == b.captured(2);
}

// The bytes the field table says follow a change of field at: the fields it
// declares dependent on it (in the same record, or plain fields), the
// written-zero fields of its record, and what the editor writes with its
// record (kFieldWithRecord).
template <typename TLayout>
QSet<int> FollowingBytes(const TLayout& layout, const TFieldAt& at)
{
    QSet<int> bytes;
    QSet<QString> dependents;
    if constexpr (requires { DependentsOf(layout, at.Name); })
        for (const auto& name : DependentsOf(layout, at.Name))
            dependents.insert(QString(name));
    // The K8's addressing page: ticking "Serial Number as Address" (or a
    // new offset while it is ticked) puts the address from the serial
    // number into the comms address. Its SSI page: a port never set up
    // (data bits 0 or less) shows the page's defaults, and the first change
    // of one of its lists stores them all.
    if constexpr (std::is_same_v<TLayout, TImageLayout>)
        if (&layout == &kK8EditorLayout) {
            if (at.Name == QLatin1String("chkAddressFromSerNum") || at.Name == QLatin1String("spnAddressOffset"))
                bytes.unite({58, 59});
            if (at.Offset >= 728 && at.Offset < 756)
                for (int k = 728; k < 756; ++k)
                    bytes.insert(k);
        }
    // On a logger with no SDI-12 device set up (every address 0) the first
    // change of a device stores every other device off too.
    const bool sdi12Device = RecordOf(at).startsWith(QLatin1String("SDI12Device"));
    for (const TFieldAt& other : FlattenFields(layout)) {
        const bool sameRecord = RecordOf(other) == RecordOf(at) || RecordOf(other).isEmpty();
        if (sdi12Device && other.Name == QLatin1String("cboSDI12Address")
            && RecordOf(other).startsWith(QLatin1String("SDI12Device")))
            bytes.unite(FieldBytes(other));
        if (other.Field->Has(kFieldWrittenZero) && RecordOf(other) == RecordOf(at))
            bytes.unite(FieldBytes(other));
        if (other.Field->Has(kFieldWithRecord) && !RecordOf(at).isEmpty() && WritesWith(RecordOf(at), RecordOf(other)))
            bytes.unite(FieldBytes(other));
        if (sameRecord && dependents.contains(other.Name))
            bytes.unite(FieldBytes(other));
    }
    return bytes;
}

// The K8 sensor record a field of the enumeration belongs to ("Sensor36":
// 35), or -1. A sensor whose source is a measurement slot (65 and up) whose
// measurement-map entry names no device (an owner key other than 2-73)
// shows "Disabled", and the next write-back of that sensor stores 0 there:
// saving a change of any of the sensor's fields may clear those two bytes.
constexpr int kK8SensorRecords = 4528;
constexpr int kK8SensorRecordSize = 108;
constexpr int kK8SourceInRecord = 12;
constexpr int kK8MeasurementMap = 14680;

QSet<int> K8DisabledSourceBytes(const QString& record, const QByteArray& before, const QByteArray& saved)
{
    static const QRegularExpression sensorRecord(QStringLiteral("^Sensor(\\d+)$"));
    const QRegularExpressionMatch match = sensorRecord.match(record);
    if (!match.hasMatch())
        return {};
    const int sensor = match.captured(1).toInt() - 1;
    const int at = kK8SensorRecords + kK8SensorRecordSize * sensor + kK8SourceInRecord;
    if (sensor < 0 || sensor >= 50 || at + 2 > before.size() || at + 2 > saved.size())
        return {};
    const auto u16 = [](const QByteArray& image, int offset) {
        return int(quint8(image[offset])) | int(quint8(image[offset + 1])) << 8;
    };
    const int slot = u16(before, at) - 65;
    if (slot < 0 || u16(saved, at) != 0)
        return {};
    for (int entry = 0; entry < 64; ++entry) {
        const int base = kK8MeasurementMap + 8 * entry;
        const qint32 key = qint32(quint32(u16(before, base)) | quint32(u16(before, base + 2)) << 16);
        const int first = quint8(before[base + 4]);
        const int count = quint8(before[base + 5]);
        if (key == 0 || slot < first || slot >= first + count)
            continue;
        if (key >= 2 && key <= 73)
            return {};
        return {at, at + 1};
    }
    return {};
}

// A field's own bytes in image; of a Bits row only its bits (the written-zero
// bits of its word follow any write of the record).
QByteArray OwnBytes(const QByteArray& image, const TFieldAt& at)
{
    QByteArray bytes = image.mid(int(at.Offset), int(FieldWidth(*at.Field)));
    if (at.Field->Kind == TFieldKind::Bits) {
        const quint64 mask = ((quint64{1} << at.Field->BitCount) - 1) << at.Field->BitShift;
        for (int k = 0; k < bytes.size(); ++k)
            bytes[k] = char(quint8(bytes[k]) & quint8(mask >> (8 * k)));
    }
    return bytes;
}

// Whether the binder writes the control of a field at all (labels, fields
// only shown, a union's disabled meaning are never written).
bool Written(const TBound& bound, const QString& name, const TFieldAt& at)
{
    const QWidget* control = bound.Binder->Control(name);
    return !NeverWritten(*at.Field) && !qobject_cast<const QLabel*>(control) &&
           !(at.Field->Has(kFieldUnion) && !control->isEnabled());
}

// ---------------------------------------------------------------------------
// What a control must show for a stored value, from the second reading: its
// range, its list, its number format and its check box. A value the reading
// says the control can show is shown exactly, unmarked; one it says the
// control cannot show is marked held (HeldValues.h), whatever the binder
// thinks of it.

struct TReadingShows {
    enum class TVerdict { NoRow, Shows, Marked };
    TVerdict Verdict = TVerdict::NoRow;
    const SecondReading::TReadField* Row = nullptr;
    QString Stored; // the stored value, as a fault names it
    QString Text;   // what the control shows when it can
    bool Compare = false; // whether Text is compared
    // The control shows a form the reading gives the stored value (an empty
    // address as "0.0.0.0"), not the value itself: it writes nothing until
    // the user changes it, so it is not read back.
    bool Form = false;
    // A stored text whole, as a report prints it (a held text's page shows
    // only what its edit takes).
    QString Whole;
    // A decimal real: the control shows a text that reads back as exactly
    // this single, or marks it held.
    std::optional<float> Real;
};

// The row of the primary base a secondary base's row refers to ("as the
// primary address"), or the row itself.
const SecondReading::TReadField& PrimaryOf(const SecondReading::TReadField& r)
{
    const QString primary = QString::fromUtf8(r.Control).replace(QLatin1String("Secondary"), QLatin1String("Primary"));
    for (const SecondReading::TReadField& other : SecondReading::kFields)
        if (std::string(other.Model) == r.Model && QString::fromUtf8(other.Control) == primary)
            return other;
    return r;
}

// The reading's "Shows" of a row; a secondary base's box is shown "as the
// primary address".
QString ShowsOf(const SecondReading::TReadField& r)
{
    const QString shows = QString::fromUtf8(r.Shows);
    return shows.startsWith(QLatin1String("as the primary")) ? QString::fromUtf8(PrimaryOf(r).Shows) : shows;
}

// The reading's "Rule" of a row; a secondary base's is "as the primary
// address".
QString RuleOf(const SecondReading::TReadField& r)
{
    const QString rule = QString::fromUtf8(r.Rule);
    return rule.startsWith(QLatin1String("as the primary")) ? QString::fromUtf8(PrimaryOf(r).Rule) : rule;
}

// The form the reading says an empty text shows ("empty shows \"0.0.0.0\""),
// if it names one.
std::optional<QString> EmptyShows(const SecondReading::TReadField& r)
{
    static const QRegularExpression form(QStringLiteral("empty (?:text |field )?shows \"([^\"]*)\""));
    const QRegularExpressionMatch m = form.match(ShowsOf(r));
    return m.hasMatch() ? std::optional(m.captured(1)) : std::nullopt;
}

// The text a control shows now, as a user reads it.
QString ShownText(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return QString::number(spin->value());
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time().toString(time->displayFormat());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->checkState() == Qt::Checked     ? QStringLiteral("on")
               : check->checkState() == Qt::Unchecked ? QStringLiteral("off")
                                                      : QStringLiteral("partly");
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QString();
}

// Hours of a UTC offset held in minutes as the pages write them ("0.0#":
// one or two decimals), or nothing when that text, typed back (hours x 60
// cut toward zero), would not give the stored minutes (779 shows 12.98,
// which gives 778).
std::optional<QString> OffsetHours(qint64 minutes, int scale, const QLocale& locale)
{
    // Hundredths of an hour, rounded half away from zero as the text is.
    const qint64 scaled = minutes * 100;
    const qint64 hundredths = (scaled >= 0 ? scaled + scale / 2 : scaled - scale / 2) / scale;
    if (hundredths * scale / 100 != minutes)
        return std::nullopt;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(double(hundredths) / 100.0, 'f', 2);
    if (hundredths % 10 == 0)
        text.chop(1);
    return text;
}

TReadingShows ReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                           const QWidget* control, const QLocale& locale)
{
    using SecondReading::kNoMax;
    using SecondReading::kNoMin;
    using TVerdict = TReadingShows::TVerdict;
    TReadingShows out;
    const TImageField& f = *at.Field;
    const char* model = ReadingModel(layout);
    if (!model || qobject_cast<const QLabel*>(control) || NeverWritten(f))
        return out;
    const bool wholeByte = f.Kind == TFieldKind::Bits && f.BitCount == 8 && f.BitShift % 8 == 0;
    const bool bitRow = f.Kind == TFieldKind::Bits && !wholeByte;
    const qint64 startBit = qint64(at.Offset) * 8 + (f.Kind == TFieldKind::Bits ? f.BitShift : 0);
    const SecondReading::TReadField* r = SecondReadingLookup::RowAtBit(model, startBit, bitRow ? f.BitCount : 0);
    if (!r || !*r->Control)
        return out;
    const std::string kind = r->Kind;
    const bool k8 = kind == "k8param";
    const bool readBits = SecondReadingLookup::IsBitRow(*r);
    out.Row = r;
    // The stored value, read by the reading's row.
    // A K8 parameter is a text or a number as the dictionary has it.
    const bool textRow = kind == "text" || (k8 && (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull));
    // A single (a K8 real is one too): what is shown must read back as it;
    // an infinity or a NaN is not judged here.
    if ((kind == "float32" || (k8 && f.Kind == TFieldKind::Float32)) && r->Width == 4
        && qobject_cast<const QLineEdit*>(control)) {
        const quint32 offset = quint32(startBit / 8);
        const quint32 bits = k8 ? K8ReadU32(QByteArray(image), int(offset))
                                : quint32(ReadUnsigned(image, offset, 4).value_or(0));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            return TReadingShows{};
        out.Verdict = TVerdict::Shows;
        out.Real = value;
        out.Stored = QString::number(double(value), 'g', 9);
        return out;
    }
    // An address of four bytes shows as four octets, the most significant
    // (the last byte) first.
    if (kind == "ipv4" && qobject_cast<const QLineEdit*>(control)) {
        const quint32 offset = quint32(startBit / 8);
        const QByteArray b = image.mid(int(offset), 4);
        if (b.size() != 4)
            return TReadingShows{};
        out.Verdict = TVerdict::Shows;
        out.Compare = true;
        out.Text = QStringLiteral("%1.%2.%3.%4").arg(quint8(b[3])).arg(quint8(b[2])).arg(quint8(b[1])).arg(quint8(b[0]));
        out.Stored = out.Text;
        return out;
    }
    if (k8 && !textRow && !IsIntegerKind(f.Kind))
        return TReadingShows{};
    if (textRow) {
        // A text that fills its field without a zero byte is the whole field.
        const QByteArray bytes = image.mid(int(startBit / 8), r->Width);
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
        out.Stored = QStringLiteral("text of %1 characters").arg(text.size());
        out.Whole = FromWindows1252(text); // the devices' code page
        // A byte no key types: a control byte, the five bytes the code page
        // leaves undefined, the soft hyphen, which shows as nothing.
        const auto untypeable = [](char c) {
            const auto b = quint8(c);
            return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0xAD;
        };
        if (text.size() > r->Max || std::any_of(text.begin(), text.end(), untypeable)) {
            out.Verdict = TVerdict::Marked;
            return out;
        }
        out.Verdict = TVerdict::Shows;
        out.Compare = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        out.Text = QString::fromLatin1(text);
        if (const std::optional<QString> form = EmptyShows(*r); form && text.isEmpty()) {
            out.Text = *form;
            out.Form = true;
        } else if (const QString control = QString::fromUtf8(r->Control);
                   (control.contains(QLatin1String("HostName")) || control.endsWith(QLatin1String("IP")))
                   && (ShowsOf(*r) + RuleOf(*r)).contains(QLatin1String("blanks removed"))
                   && text.contains(' ')) {
            // A base address is shown without its blanks, written only once
            // the user changes it.
            out.Text.remove(u' ');
            out.Form = true;
        }
        return out;
    }
    static const std::set<std::string> integers = {"int8",  "uint8",  "int16", "uint16", "int32",
                                                   "uint32", "flag", "bits",  "hhmm",   "seconds"};
    if (!integers.count(kind) && !k8)
        return TReadingShows{};
    qint64 value = 0;
    if (readBits) {
        const quint64 word = ReadUnsigned(image, at.Offset, FieldWidth(f)).value_or(0);
        value = qint64((word >> f.BitShift) & ((quint64{1} << r->BitCount) - 1));
    } else {
        const quint32 width = quint32(r->Width);
        const quint64 raw = ReadUnsigned(image, quint32(startBit / 8), width).value_or(0);
        // The settled differences of kind are ports kept unsigned; a K8
        // parameter is signed as its dictionary entry.
        const bool signedKind = SecondReadingLookup::IsSettled(*r, "kind")
                                    ? false
                                    : k8 ? IsSignedKind(f.Kind)
                                         : kind == "int8" || kind == "int16" || kind == "int32" || kind == "flag"
                                               || kind == "hhmm";
        value = qint64(raw);
        if (signedKind && width < 8 && (raw >> (width * 8 - 1)) & 1)
            value -= qint64{1} << (width * 8);
    }
    out.Stored = QString::number(value);
    const auto verdict = [&out](bool shows, const QString& text) {
        out.Verdict = shows ? TVerdict::Shows : TVerdict::Marked;
        out.Compare = shows;
        out.Text = text;
        return out;
    };
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        (void)check;
        // A bit shows as it is; the reading's row may say the box follows
        // the whole byte.
        if (readBits) {
            if (QString::fromUtf8(r->Shows).contains(QStringLiteral("checked when the byte is not 0")))
                return verdict(true, image.at(int(startBit / 8)) != 0 ? QStringLiteral("on") : QStringLiteral("off"));
            const bool inverted = QString::fromUtf8(r->Shows).contains(QStringLiteral("checked when the bit is clear"));
            return verdict(true, (value != 0) != inverted ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return verdict(value == 0 || value == 1, value ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
        (void)time;
        if (kind == "seconds")
            return verdict(value >= 0 && value < 86400,
                           QTime(0, 0).addSecs(int(value)).toString(QStringLiteral("HH:mm:ss")));
        const bool valid = value >= 0 && value / 100 < 24 && value % 100 < 60;
        return verdict(valid, valid ? QTime(int(value / 100), int(value % 100)).toString(QStringLiteral("HH:mm"))
                                    : QString());
    }
    if (qobject_cast<const QComboBox*>(control)) {
        if (!*r->Codes || SecondReadingLookup::IsSettled(*r, "codes"))
            return TReadingShows{};
        for (const TImageChoice& c : ReadingChoices(*r))
            if (c.Value == value)
                return verdict(true, QString::fromUtf8(c.English));
        return verdict(false, QString());
    }
    // A number: the reading's range, unless its difference is settled.
    qint64 lo = r->Min;
    qint64 hi = r->Max;
    if (SecondReadingLookup::IsSettled(*r, "range") || lo == kNoMin || hi == kNoMax) {
        const TImageField expected = Expected(layout, at);
        lo = lo == kNoMin || SecondReadingLookup::IsSettled(*r, "range") ? FieldMin(expected) : lo;
        hi = hi == kNoMax || SecondReadingLookup::IsSettled(*r, "range") ? FieldMax(expected) : hi;
    }
    const bool inRange = value >= lo && value <= hi;
    const int scale = std::max(1, r->Scale);
    if (qobject_cast<const QSpinBox*>(control))
        return verdict(inRange && value % scale == 0, QString::number(value / scale));
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        // A text longer than the edit takes cannot be shown whole (-718
        // minutes are "-11.97" hours, six letters in a five-letter edit).
        const auto fits = [edit](const QString& text) { return text.size() <= edit->maxLength(); };
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        if (scale == 1) {
            const QString text = plain.toString(value);
            return verdict(inRange && fits(text), text);
        }
        const std::optional<QString> hours = OffsetHours(value, scale, locale);
        return verdict(inRange && hours && fits(*hours), hours.value_or(QString()));
    }
    return TReadingShows{};
}

// The result of reading one control back through its binder.
enum class TReadBack { Same, Differs, Refused, NotWritten };

// A read back writes what follows the fields read (their declared
// dependents) and shows the rule's result in those controls; with the
// block put back, they show the stored values again.
void ShowAgain(const TBound& bound, const QStringList& read)
{
    QSet<QString> following;
    for (const QString& name : read)
        for (const QString& dependent : DependentsOf(*bound.Layout, name))
            following.insert(dependent);
    for (const QString& dependent : following)
        bound.Binder->Refill(dependent);
}

TReadBack ReadBack(const TBound& bound, const QString& name, const TFieldAt& at, QByteArray* shown)
{
    if (!Written(bound, name, at))
        return TReadBack::NotWritten;
    QByteArray& block = *bound.Block;
    const QByteArray before = block;
    bound.Binder->SetUntouched(name, false);
    const QList<TBindError> errors = bound.Binder->Read();
    const QByteArray after = block;
    block = before;
    bound.Binder->SetUntouched(name, true);
    ShowAgain(bound, {name});
    // The binder checks every control before any rule of a field that
    // follows them runs: a refusal under another field's path is that rule's
    // result (a GT address from the serial number and an offset beyond the
    // address's range), which says nothing of what this control shows.
    if (!errors.isEmpty())
        return std::any_of(errors.begin(), errors.end(), [&at](const TBindError& e) { return e.Path == at.Path; })
                   ? TReadBack::Refused
                   : TReadBack::NotWritten;
    if (shown)
        *shown = OwnBytes(after, at);
    return OwnBytes(after, at) == OwnBytes(before, at) ? TReadBack::Same : TReadBack::Differs;
}

// Whether a text field of image holds a control character (a line break
// among them), which the module's text of one line per field cannot carry.
bool HoldsControlCharacter(const TImageLayout& layout, const QByteArray& image)
{
    for (const TFieldAt& f : FlattenFields(layout)) {
        const TFieldValue value = ReadField(image, *f.Field, f.Offset);
        if (const auto* text = std::get_if<QString>(&value))
            for (const QChar c : *text)
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    return true;
    }
    return false;
}

// A number in the form the binder shows for the field.
QString NumberText(const TImageField& f, double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (IsIntegerKind(f.Kind) && f.Scale == 1)
        return plain.toString(qint64(value));
    return plain.toString(value, 'f', f.Scale > 1 && f.Scale <= 10 ? 1 : 2);
}

// Changes control, as the user does, to another value its field can take.
// False when it cannot be changed there (hidden, disabled, read-only, a list
// of one entry).
bool ChangeControl(QWidget* control, const TImageLayout& layout, const TFieldAt& at, const QLocale& locale,
                   QTreeWidget& away)
{
    const TImageField f = Expected(layout, at);
    if (!control->isVisible() || !control->isEnabled())
        return false;
    TPhase phase("change");
    control->setFocus();
    bool changed = false;
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const qint64 lo = std::max<qint64>(FieldMin(f) / f.Scale, spin->minimum());
        const qint64 hi = std::min<qint64>(FieldMax(f) / f.Scale, spin->maximum());
        const qint64 now = spin->value();
        const qint64 target = now + 1 >= lo && now + 1 <= hi ? now + 1 : now - 1 >= lo && now - 1 <= hi ? now - 1 : lo;
        if (target == now || lo > hi || spin->isReadOnly())
            return false;
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(target).remove(spin->locale().groupSeparator()));
        changed = spin->value() == target;
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        if (spin->isReadOnly())
            return false;
        const double now = spin->value();
        const double target = now + 1 <= spin->maximum() ? now + 1 : now - 1;
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(target, 'f', spin->decimals()));
        changed = spin->value() != now;
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // The next entry that carries a code of the field's list.
        const int now = box->currentIndex();
        int target = -1;
        for (int step = 1; step < box->count() && target < 0; ++step)
            for (const int candidate : {now + step, now - step})
                if (target < 0 && candidate >= 0 && candidate < box->count() && candidate != now &&
                    (f.Choices.empty() || ChoiceIndex(f, box->itemData(candidate).toLongLong()) >= 0) &&
                    (box->itemData(candidate).isValid() || !*f.ObjectName))
                    target = candidate;
        if (target < 0)
            return false;
        const Qt::Key key = target > std::max(now, 0) || now < 0 ? Qt::Key_Down : Qt::Key_Up;
        for (int guard = 0; box->currentIndex() != target && guard < box->count() + 1; ++guard)
            QTest::keyClick(box, key);
        changed = box->currentIndex() == target;
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        const Qt::CheckState now = check->checkState();
        Click(check, QPoint(8, check->height() / 2));
        changed = check->checkState() != now;
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        if (time->isReadOnly())
            return false;
        const QTime now = time->time();
        QTest::keyClick(time, now.hour() < 23 ? Qt::Key_Up : Qt::Key_Down);
        changed = time->time() != now;
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->isReadOnly())
            return false;
        const QString now = edit->text();
        QString target;
        if (f.Kind == TFieldKind::IPv4) {
            target = now == QLatin1String("10.20.30.40") ? QStringLiteral("10.20.30.41") : QStringLiteral("10.20.30.40");
        } else if (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull) {
            target = QStringLiteral("1357").left(std::max(1, edit->maxLength()));
            if (target == now)
                target = QStringLiteral("2468").left(std::max(1, edit->maxLength()));
        } else if (IsIntegerKind(f.Kind)) {
            const qint64 lo = FieldMin(f);
            const qint64 hi = FieldMax(f);
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            bool ok = false;
            const double shown = plain.toDouble(now, &ok);
            const qint64 stored = ok ? qint64(std::llround(shown * f.Scale)) : lo;
            qint64 next = stored + f.Scale <= hi && stored + f.Scale >= lo ? stored + f.Scale
                          : stored - f.Scale >= lo && stored - f.Scale <= hi ? stored - f.Scale
                                                                              : lo;
            if (next == stored && ok)
                return false;
            target = NumberText(f, double(next) / f.Scale, locale);
        } else {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            bool ok = false;
            const double shown = plain.toDouble(now, &ok);
            target = plain.toString(ok && shown == 1.5 ? 2.5 : 1.5, 'f', 1);
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, target);
        changed = edit->text() != now;
    } else {
        return false;
    }
    // Leaving the control ends the edit, as the user moves on.
    away.setFocus();
    return changed;
}

// A control the user changes a value with (not the parts of another, as a
// spin box's edit).
bool IsInput(const QWidget* control)
{
    if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up))
            return false;
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QComboBox*>(control) || qobject_cast<const QCheckBox*>(control);
}

// A grid of values (a lookup table, an alarm grid) whose cells the user edits.
bool IsGrid(const QWidget* control)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(control);
    if (!view || qobject_cast<const QTreeWidget*>(control) || !view->model() || view->model()->rowCount() == 0)
        return false;
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up))
            return false;
    return view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Edits one cell of a grid as the user does (F2, keys, Enter): the first
// editable cell from one chosen by random. False when none opens an editor.
bool ChangeGridCell(QAbstractItemView* view, const QLocale& locale, QRandomGenerator& random)
{
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (!view->isVisible() || rows == 0 || columns == 0)
        return false;
    const int start = random.bounded(rows * columns);
    for (int k = 0; k < rows * columns; ++k) {
        const int cell = (start + k) % (rows * columns);
        const QModelIndex index = model->index(cell / columns, cell % columns);
        if (!(model->flags(index) & Qt::ItemIsEditable))
            continue;
        const QVariant before = model->data(index);
        QWidget* editor = OpenCellEditor<QWidget>(*view, index.row(), index.column());
        if (!editor)
            continue;
        QString text;
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            text = QString::number(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
        else if (bool whole = false; (void)locale.toLongLong(before.toString(), &whole), whole)
            // A whole number one up: a table of whole numbers takes it, and
            // its rows still rise.
            text = QString::number(locale.toLongLong(before.toString()) + 1);
        else
            text = locale.toString(before.toString() == locale.toString(1.5, 'f', 1) ? 2.5 : 1.5, 'f', 1);
        TypeAndEnter(editor, text);
        if (model->data(index) != before)
            return true;
    }
    return false;
}

// Opens every editable cell of one row of a grid (F2) and leaves it (Enter)
// without a change, as a user looking at the cells does. The row: one chosen
// by random. Returns the number of cells opened.
int OpenAndLeaveGridRow(QAbstractItemView* view, QRandomGenerator& random)
{
    const QAbstractItemModel* model = view->model();
    if (!view->isVisible() || model->rowCount() == 0)
        return 0;
    const int row = random.bounded(model->rowCount());
    int opened = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!(model->flags(model->index(row, column)) & Qt::ItemIsEditable))
            continue;
        QWidget* editor = OpenCellEditor<QWidget>(*view, row, column);
        if (!editor)
            continue;
        ++opened;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    return opened;
}

// The stand-in row of a control no field is bound to: its own limits.
TImageField RowOfOwnControl(const QWidget* control)
{
    TImageField f;
    f.ObjectName = "";
    if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
        f.Kind = TFieldKind::Int32;
        f.Min = spin->minimum();
        f.Max = spin->maximum();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control);
               edit && edit->findChild<TNumericEditFilter*>()) {
        f.Kind = TFieldKind::Float32;
    } else if (qobject_cast<const QLineEdit*>(control)) {
        f.Kind = TFieldKind::Text;
        f.Width = 64;
        f.Max = 63;
    } else if (qobject_cast<const QTimeEdit*>(control)) {
        f.Kind = TFieldKind::Seconds;
    } else {
        f.Kind = TFieldKind::Int32;
    }
    return f;
}

// ---------------------------------------------------------------------------
// One editor over the corpus.

class TEnumeration {
public:
    TEnumeration(const TModelRow& model) : M(model), Logger(model), Random(RunSeed()) {}

    void Run();

    TFigures Figures;
    TFaults Faults;
    // The random sequences judge what a page shows as the enumeration does.
    friend class TSequences;
    std::vector<QString> Seen; // how the sample was chosen

private:
    // One image under one setting, with changes on as many bound controls
    // chosen by random (every one for -1).
    void Drive(const TImageRow& image, const TSetting& setting, int changes, QRandomGenerator& random);
    // The nodes of the tree in order (the "+ Add" nodes of the K8 excluded).
    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree);
    void CheckShown(TDriven& editor, const QString& where);
    // Every report line of a field on the pages on show against what its
    // control shows, for the same image.
    void CheckReport(TDriven& editor, const QString& where);
    // The K8's fields its frame shows itself (the source, the related
    // sensor, the process mode, the date format, the schedule and SDI-12
    // times, the SDI-12 address, the write value) against the second
    // reading.
    void CheckComposites(TDriven& editor, const QString& where);
    // The held verdict and the shown text of one control against the
    // second reading.
    // True when the control shows a form of the value that the reading
    // gives or a settled difference names: it is not read back.
    bool CheckReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                           const QWidget* control, bool marked, const QString& field, const QString& where);
    void ChangeOne(TDriven& editor, const TBound& bound, const QString& name, const QString& where);
    // (d) for a control of the page's own: changed, then Discard.
    void DiscardOne(TDriven& editor, QWidget* control, const QString& where);
    // (c) for a grid: the cell just typed, saved: the file differs from what
    // the logger holds only in the cell's field and what follows it.
    void SaveTypedCell(TDriven& editor, const QAbstractItemView& grid, const QString& here);
    // (e) once per model: the control changed again and sent, and a text on
    // the page typed while the send waits: what the page then shows is what
    // the logger holds, or still a change.
    void TypeWhileSending(TDriven& editor, QWidget* control, const TFieldAt& at, const QString& field,
                          const QString& here);
    bool FTypedWhileSending = false;

    [[nodiscard]] QSet<int> StampBytes() const
    {
        QSet<int> bytes;
        if (M.Stamp >= 0)
            for (int k = 0; k < 4; ++k)
                bytes.insert(M.Stamp + k);
        return bytes;
    }
    // The byte offsets where two images differ, a K8's counted by parameter.
    [[nodiscard]] QList<int> Differences(const QByteArray& a, const QByteArray& b) const;

    const TModelRow& M;
    TLogger Logger;
    TRecordingPrompter Prompter;
    QRandomGenerator Random; // the cells of grids
    const TSetting* Setting = nullptr;
    int SaveCount = 0;
};

QList<int> TEnumeration::Differences(const QByteArray& a, const QByteArray& b) const
{
    if (M.Type != 17) {
        QList<int> offsets = ImageDifferences(a, b);
        if (a.size() != b.size())
            offsets << -1;
        return offsets;
    }
    QList<int> offsets;
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const TK8Field field = *K8FieldAt(index);
        if (field.Kind == TK8Kind::Text) {
            // A K8 text is compared by its value, up to its NUL: a shorter
            // text written over a longer one keeps the old tail after the
            // NUL in the image ("1357\0" over "Level1" leaves "1"), as the
            // text fields do, but the delta file and the logger carry a text
            // only up to its NUL, so that tail is no part of what was saved
            // or sent.
            const auto text = [&field](const QByteArray& image) {
                const QByteArray bytes = image.mid(field.Offset, field.Size);
                const qsizetype nul = bytes.indexOf('\0');
                return nul < 0 ? bytes : bytes.left(nul);
            };
            const QByteArray ta = text(a);
            const QByteArray tb = text(b);
            if (ta == tb)
                continue;
            const int end = field.Offset + std::min<int>(field.Size, int(std::max(ta.size(), tb.size())) + 1);
            for (int at = field.Offset; at < end; ++at)
                if (at < a.size() && at < b.size() && a[at] != b[at])
                    offsets << at;
            continue;
        }
        for (int at = field.Offset; at < field.Offset + field.Size; ++at)
            if (at < a.size() && at < b.size() && a[at] != b[at])
                offsets << at;
    }
    return offsets;
}

QList<QTreeWidgetItem*> TEnumeration::Nodes(QTreeWidget& tree)
{
    tree.expandAll();
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const int data = NodeData(*it);
        if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                             data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
            continue;
        nodes << *it;
    }
    return nodes;
}

// (b) on the pages on show: every bound control shows the stored value or
// says it is held.
void TEnumeration::CheckShown(TDriven& editor, const QString& where)
{
    const QList<QWidget*> pages = editor.PagesOnShow();
    for (const TBound& bound : editor.Bound()) {
        // What the controls hold that the next page check would write (a
        // value a page put into a control after the binder filled it) goes
        // in first, as that check does: it is a write of showing the page.
        const QByteArray held = *bound.Block;
        const QList<TBindError> pending = bound.Binder->Read();
        if (const QList<int> written = ImageDifferences(held, *bound.Block); !written.isEmpty()) {
            QStringList fields;
            for (const TFieldAt& f : FlattenFields(*bound.Layout))
                if (FieldBytes(f).contains(written.front()))
                    fields << f.Path;
            Faults.Add('a', bound.BlockName + fields.value(0, QStringLiteral("@%1").arg(written.front())),
                       QStringLiteral("showing the page put a value into a control that the next page check writes "
                                      "(%1 byte(s), first @%2)")
                           .arg(written.size())
                           .arg(written.front()),
                       where);
        }
        QSet<QString> refused;
        for (const TBindError& error : pending)
            refused.insert(error.Name);
        std::vector<std::pair<QString, TFieldAt>> probes;
        for (const QString& name : bound.Binder->BoundNames()) {
            QWidget* control = bound.Binder->Control(name);
            if (!control || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                continue;
            const std::optional<TFieldAt> at = FieldOnShow(*bound.Layout, *bound.Binder, name);
            if (!at)
                continue;
            ++Figures.Widgets;
            // Held is what the user sees marked, never the binder's word for
            // it; whether the stored value must be held is the reading's.
            const bool marked = IsHeld(control);
            const bool form = CheckReadingShows(*bound.Layout, *at, *bound.Block, control, marked,
                              bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at->Path
                                  + QStringLiteral(" @%1").arg(at->Offset),
                              where);
            // A control the binder refuses keeps every other from being read
            // back on its own: only the refused ones count then.
            if (!pending.isEmpty() && !refused.contains(name) && !marked) {
                ++Figures.Unreadable;
                continue;
            }
            if (marked || form) {
                ++Figures.Held;
                continue;
            }
            if (!Written(bound, name, *at)) {
                ++Figures.Unreadable;
                continue;
            }
            probes.push_back({name, *at});
        }
        // One read of all of them; a control whose bytes then differ (or
        // every one, after a refusal) is read again on its own, so neither a
        // rule run for another control nor another's refusal stands for it.
        QSet<QString> again;
        {
            QByteArray& block = *bound.Block;
            const QByteArray before = block;
            for (const auto& [name, at] : probes)
                bound.Binder->SetUntouched(name, false);
            const bool read = bound.Binder->Read().isEmpty();
            const QByteArray after = block;
            block = before;
            QStringList names;
            for (const auto& [name, at] : probes) {
                bound.Binder->SetUntouched(name, true);
                names << name;
                if (!read || OwnBytes(after, at) != OwnBytes(before, at))
                    again.insert(name);
            }
            ShowAgain(bound, names);
        }
        for (const auto& [name, at] : probes) {
            if (!again.contains(name))
                continue;
            QByteArray shown;
            const TReadBack result = ReadBack(bound, name, at, &shown);
            const QString field = bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at.Path +
                                  QStringLiteral(" @%1").arg(at.Offset);
            switch (result) {
            case TReadBack::Same:
                break;
            case TReadBack::NotWritten:
                ++Figures.Unreadable;
                break;
            case TReadBack::Refused:
                Faults.Add('b', field, QStringLiteral("shows a value the binder refuses to read back, not marked held"),
                           where);
                break;
            case TReadBack::Differs:
                Faults.Add('b', field,
                           QStringLiteral("shows %1 for the stored %2, not marked held")
                               .arg(QString::fromLatin1(shown.toHex()),
                                    QString::fromLatin1(OwnBytes(*bound.Block, at).toHex())),
                           where);
                break;
            }
        }
    }
}

// The image byte of a K8 reading row's first instance and the distance
// between instances, from its source ("byte 4540 (+108 per instance)").
std::pair<int, int> K8RowBytes(const SecondReading::TReadField& r)
{
    static const QRegularExpression bytes(QStringLiteral("^byte (\\d+)(?: \\(\\+(\\d+) per instance\\))?"));
    const QRegularExpressionMatch m = bytes.match(QString::fromUtf8(r.Source));
    return m.hasMatch() ? std::pair(m.captured(1).toInt(), m.captured(2).toInt()) : std::pair(-1, 0);
}

// The record a K8 field the frame shows itself belongs to.
QString K8CompositeRecord(const QString& name)
{
    if (name == QLatin1String("cboSensorSource") || name == QLatin1String("cboSiblingSensor")
        || name == QLatin1String("cboSensorProcessMode"))
        return QStringLiteral("Sensor");
    if (name == QLatin1String("cbxSDI12Address") || name.startsWith(QLatin1String("dtpMeasure"))
        || name.startsWith(QLatin1String("dtpCustom")))
        return QStringLiteral("Sdi12Device");
    if (name.startsWith(QLatin1String("dtpComms")))
        return QStringLiteral("CommsModule");
    if (name == QLatin1String("edtSSIWriteRegVal"))
        return QStringLiteral("ModbusDevice");
    return QString();
}

// Whether a list's shown text is what the reading's entry says: the date
// format's "s" is the separator the byte names, and a process mode of 2 is
// either of the two period averages its entry names.
bool ListTextMatches(const QString& name, const QString& entry, const QString& shown, quint8 dateByte)
{
    if (name == QLatin1String("cboDateFormat")) {
        const int sep = dateByte & 3;
        const QString s = sep == 2 ? QStringLiteral(".") : sep == 1 ? QStringLiteral("-") : QStringLiteral("/");
        QString expected = entry;
        expected.replace(QLatin1String(" s "), s);
        return shown == expected;
    }
    if (entry.contains(QLatin1String(" / ")))
        return entry.split(QLatin1String(" / ")).contains(shown);
    return shown == entry;
}

void TEnumeration::CheckComposites(TDriven& editor, const QString& where)
{
    if (M.Type != 17)
        return;
    const TImageBinder& binder = *editor.Bound().front().Binder;
    const QByteArray image = editor.Working();
    const QList<QWidget*> pages = editor.PagesOnShow();
    for (const QString& name : binder.CompositeNames()) {
        QWidget* control = editor.Frame().findChild<QWidget*>(name);
        // On a page on show, on its tab or not, shown or hidden by a rule
        // (the related sensor for a wind average only): what it holds is
        // what Save would write.
        if (!control
            || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
            continue;
        std::vector<const SecondReading::TReadField*> rows;
        for (const SecondReading::TReadField& r : SecondReading::kFields)
            if (std::string(r.Model) == "K8" && QLatin1String(r.Control) == name)
                rows.push_back(&r);
        if (rows.empty())
            continue;
        const QString record = K8CompositeRecord(name);
        const int instance = record.isEmpty() ? 0 : binder.RecordInstance(record);
        // A row per slot (no instances), or rows of one record's instances.
        const SecondReading::TReadField* first = rows.front();
        auto [at, stride] = K8RowBytes(*first);
        if (stride == 0 && instance > 0) {
            if (std::size_t(instance) >= rows.size())
                continue;
            first = rows[std::size_t(instance)];
            rows = {first};
            at = K8RowBytes(*first).first;
        }
        if (at < 0)
            continue;
        at += stride * instance;
        if (at + first->Width > image.size())
            continue;
        ++Figures.ReadingRows;
        ++Figures.Composites;
        const bool marked = IsHeld(control);
        const QString shown = ShownText(control);
        const QString field = QStringLiteral("%1 @%2").arg(name).arg(at);
        if (Trace())
            std::printf("trace: %s: %s of instance %d shows \"%s\"%s\n", qPrintable(where), qPrintable(field), instance,
                        qPrintable(ShownText(control)), marked ? " held" : "");
        const QString rowText = QStringLiteral(" [reading row {\"K8\", %1, \"%2\"}]").arg(first->Offset).arg(first->Label);
        const auto fault = [&](char kind, const QString& what) { Faults.Add(kind, field, what + rowText, where); };
        if (qobject_cast<const QComboBox*>(control)) {
            qint64 code = 0;
            if (name == QLatin1String("cboDateFormat"))
                code = (quint8(image[at]) >> 2) | 0x10; // bit 6 is written always, read never
            else if (first->Width == 4)
                code = qint32(K8ReadU32(image, at));
            else if (first->Width == 2)
                code = K8ReadU16(image, at);
            else
                code = quint8(image[at]);
            const std::span<const TImageChoice> choices = ReadingChoices(*first);
            const auto listed = std::find_if(choices.begin(), choices.end(),
                                             [code](const TImageChoice& c) { return c.Value == code; });
            // A measurement slot (source 65 + k) and a related sensor show
            // what the frame finds there, never nothing.
            const bool found = (name == QLatin1String("cboSensorSource") && code >= 65 && code < 65 + 192)
                               || (name == QLatin1String("cboSiblingSensor") && code >= 1
                                   && code <= kK8SensorCount && code != instance + 1);
            if (listed != choices.end() && !found) {
                const QString entry = QString::fromUtf8(listed->English);
                // A code that names none ("0=none") may show no entry.
                if (code == 0 && shown.isEmpty() && !marked)
                    continue;
                if (marked || !ListTextMatches(name, entry, shown, quint8(image[at])))
                    fault('s', QStringLiteral("shows \"%1\"%2 for the stored %3; the reading shows \"%4\"")
                                   .arg(shown, marked ? QStringLiteral(" held") : QString())
                                   .arg(code)
                                   .arg(entry));
            } else if (shown.trimmed().isEmpty()) {
                fault('b', QStringLiteral("shows nothing for the stored %1").arg(code));
            } else if (!found && !marked) {
                fault('b', QStringLiteral("shows \"%1\" for the stored %2 without a held marker; the reading's list "
                                          "cannot show it")
                               .arg(shown)
                               .arg(code));
            }
            continue;
        }
        if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
            const int h = quint8(image[at]);
            const int m = quint8(image[at + 1]);
            // The seconds: the row after the minute's, or a row of their own
            // ("DO Schedule Start (hour, minute)" has "DO Start second").
            int secondAt = rows.size() >= 3 ? at + 2 : -1;
            if (const QString label = QString::fromUtf8(first->Label);
                secondAt < 0 && label.contains(QLatin1String(" Schedule ")))
                for (const SecondReading::TReadField& r : SecondReading::kFields)
                    if (std::string(r.Model) == "K8"
                        && QString::fromUtf8(r.Label)
                               == QString(label).remove(QLatin1String(" Schedule")).replace(QLatin1String(" (hour, minute)"),
                                                                                           QLatin1String(" second")))
                        secondAt = K8RowBytes(r).first;
            const bool seconds = secondAt >= 0 && secondAt < image.size();
            const int s = seconds ? quint8(image[secondAt]) : 0;
            const bool valid = h < 24 && m < 60 && s < 60;
            if (valid == marked) {
                fault('b', QStringLiteral("shows \"%1\"%2 for the stored %3:%4:%5")
                               .arg(shown, marked ? QStringLiteral(" held") : QStringLiteral(" unmarked"))
                               .arg(h)
                               .arg(m)
                               .arg(s));
                continue;
            }
            if (!valid)
                continue;
            // An interval is shown as it is; a time of day shifted by whole
            // minutes to local time keeps its seconds.
            const QTime stored(h, m, s);
            const bool interval = name.contains(QLatin1String("Interval"));
            if ((interval && time->time() != stored) || (!interval && time->time().second() != s))
                fault('s', QStringLiteral("shows \"%1\" for the stored %2").arg(shown, stored.toString(QStringLiteral("HH:mm:ss"))));
            continue;
        }
        if (qobject_cast<const QLineEdit*>(control)) {
            // The write value: the single or the integer of its four bytes;
            // "0" while the device has no registers.
            if (marked || shown == QLatin1String("0"))
                continue;
            const quint32 bits = K8ReadU32(image, at);
            float single = 0;
            std::memcpy(&single, &bits, sizeof single);
            bool ok = false;
            double read = Setting->Locale.toDouble(shown, &ok);
            if (!ok)
                read = QLocale::c().toDouble(shown, &ok);
            const bool same = ok && (float(read) == single || read == double(bits) || read == double(qint32(bits))
                                     || read == double(bits & 0xFFFF) || read == double(qint16(bits & 0xFFFF)));
            if (!same)
                fault('s', QStringLiteral("shows \"%1\" for the stored bytes %2 (a single %3, an integer %4)")
                               .arg(shown, QString::number(bits, 16), QString::number(double(single), 'g', 9))
                               .arg(bits));
        }
    }
}

// Whether a control shows a single-precision field of the layout.
bool IsFloatControl(const TImageBinder& binder, const TImageLayout* layout, const char* control)
{
    if (!layout)
        return false;
    const std::optional<TFieldAt> at = FieldOnShow(*layout, binder, QLatin1String(control));
    return at && at->Field->Kind == TFieldKind::Float32;
}

// Whether two texts read as the same single, each in the setting's locale
// or in C's.
bool SameSingle(const QString& a, const QString& b, const QLocale& locale)
{
    const auto read = [&locale](const QString& text) -> std::optional<float> {
        bool ok = false;
        double value = locale.toDouble(text, &ok);
        if (!ok)
            value = QLocale::c().toDouble(text, &ok);
        return ok ? std::optional(float(value)) : std::nullopt;
    };
    const std::optional<float> x = read(a);
    const std::optional<float> y = read(b);
    return x && y && *x == *y;
}

void TEnumeration::CheckReport(TDriven& editor, const QString& where)
{
    const char* model = ReadingModel(M.Layout);
    const std::optional<TReport> report = model ? editor.Report(Setting->Locale) : std::nullopt;
    if (!report)
        return;
    static const bool dump = qEnvironmentVariable("VANTELO_FIDELITY_REPORT_DUMP") == QLatin1String("1");
    const std::vector<TReportLine> lines = ReportLines(*report);
    if (dump)
        for (const TReportLine& l : lines)
            std::printf("report %s | %s | %s | %s\n", model, qPrintable(l.Path), qPrintable(l.Label), qPrintable(l.Value));
    const QList<QWidget*> pages = editor.PagesOnShow();
    const TImageBinder& binder = *editor.Bound().front().Binder;
    // The sensor on show is the report's section "n: name".
    const QString sensor = QString::number(binder.RecordInstance(QStringLiteral("Sensor")) + 1) + u':';
    static const QRegularExpression stored(QStringLiteral("\\(stored: ([^)]*)\\)"));
    for (const TReportRow& row : kReportRows) {
        if (std::string(row.Model) != model)
            continue;
        QWidget* control = binder.Control(QLatin1String(row.Control));
        if (!control || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
            continue;
        // A box partly checked holds a value that is neither 0 nor 1.
        const auto* check = qobject_cast<const QCheckBox*>(control);
        const bool partly = check && check->checkState() == Qt::PartiallyChecked;
        const std::optional<QString> shown = partly ? std::optional(QString()) : PageValue(control);
        if (!shown)
            continue;
        const QString path = QString::fromLatin1(row.Path);
        for (const TReportLine& line : lines) {
            QStringList parts = line.Path.split(u'/');
            if (path.contains(u'#') && parts.size() > 1) {
                if (!parts[1].startsWith(sensor))
                    continue;
                parts[1] = QStringLiteral("#");
            }
            if (parts.join(u'/') != path || line.Label != QLatin1String(row.Label))
                continue;
            ++Figures.ReportLines;
            QString printed = line.Value;
            const QString suffix = QString::fromLatin1(row.Suffix).trimmed();
            if (!suffix.isEmpty() && printed.endsWith(suffix))
                printed = printed.chopped(suffix.size()).trimmed();
            // A held value shows "(stored: n)": the report prints n, or the
            // same words. A held text or number without them (a text cut to
            // its edit, a box partly checked) says itself that it is not the
            // stored value: the report prints the stored value, as the
            // second reading reads it.
            const QRegularExpressionMatch held = stored.match(*shown);
            if ((IsHeld(control) || partly) && !held.hasMatch()) {
                const TImageLayout* layout = editor.Bound().front().Layout;
                const std::optional<TFieldAt> at = FieldOnShow(*layout, binder, QLatin1String(row.Control));
                if (!at)
                    break;
                const TReadingShows reading =
                    ReadingShows(*layout, *at, *editor.Bound().front().Block, control, Setting->Locale);
                if (reading.Verdict == TReadingShows::TVerdict::NoRow)
                    break;
                const bool text = !reading.Whole.isNull();
                if (!text && (reading.Real || std::max(1, reading.Row->Scale) != 1))
                    break;
                const QString whole = text ? reading.Whole.trimmed() : reading.Stored;
                ++Figures.HeldReportLines;
                if (printed == whole)
                    break;
                if (SecondReadingLookup::IsSettledReport(model, row.Control)) {
                    Figures.SettledSeen.insert(QStringLiteral("%1 %2 report").arg(QLatin1String(model), QLatin1String(row.Control)));
                    break;
                }
                Faults.Add('p', QString::fromLatin1(row.Control),
                           QStringLiteral("the report prints \"%1\" under %2 \"%3\" for a held control; the stored "
                                          "value is \"%4\" (the page shows \"%5\")")
                               .arg(line.Value, line.Path, line.Label, whole, ShownText(control)),
                           where);
                break;
            }
            if (printed == shown->trimmed() || (held.hasMatch() && printed == held.captured(1)))
                break;
            // A single the report prints with 15 significant digits and the
            // page in its shortest form ("2.67424750328064", "2.6742475")
            // is the same value when both read back as that single.
            if (IsFloatControl(binder, editor.Bound().front().Layout, row.Control)
                && SameSingle(printed, shown->trimmed(), Setting->Locale))
                break;
            if (SecondReadingLookup::IsSettledReport(model, row.Control)) {
                Figures.SettledSeen.insert(QStringLiteral("%1 %2 report").arg(QLatin1String(model), QLatin1String(row.Control)));
                break;
            }
            Faults.Add('p', QString::fromLatin1(row.Control),
                       QStringLiteral("the report prints \"%1\" under %2 \"%3\"; the page shows \"%4\"")
                           .arg(line.Value, line.Path, line.Label, *shown),
                       where);
            break;
        }
    }
}

bool TEnumeration::CheckReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                                     const QWidget* control, bool marked, const QString& field, const QString& where)
{
    using TVerdict = TReadingShows::TVerdict;
    const TReadingShows reading = ReadingShows(layout, at, image, control, Setting->Locale);
    if (reading.Verdict == TVerdict::NoRow)
        return false;
    ++Figures.ReadingRows;
    const SecondReading::TReadField& r = *reading.Row;
    const QString shown = ShownText(control);
    const QString row = QStringLiteral(" [reading row {\"%1\", %2, %3}]").arg(r.Model).arg(r.Offset).arg(r.BitShift);
    const auto settled = [this, &r](const char* what) {
        if (!SecondReadingLookup::IsSettledShows(r, what))
            return false;
        Figures.SettledSeen.insert(QStringLiteral("%1@%2/%3 %4").arg(r.Model).arg(r.Offset).arg(r.BitShift).arg(what));
        return true;
    };
    if (reading.Verdict == TVerdict::Marked && !marked) {
        if (settled("held"))
            return true;
        Faults.Add('b', field,
                   QStringLiteral("shows \"%1\" for the stored %2 without a held marker; the reading's range and "
                                  "list cannot show it%3")
                       .arg(shown, reading.Stored, row),
                   where);
        return false;
    }
    if (reading.Real) {
        // A real is shown by digits that read back as the stored single,
        // in the setting's form or C's; it is held only where the edit is
        // too short for them, or a zero stands for one.
        const auto* edit = qobject_cast<const QLineEdit*>(control);
        char digits[64];
        const auto chars = std::to_chars(digits, digits + sizeof digits, *reading.Real);
        const bool fits = chars.ec == std::errc() && edit && chars.ptr - digits <= edit->maxLength();
        if (marked) {
            if (*reading.Real != 0 && fits && !settled("held"))
                Faults.Add('b', field,
                           QStringLiteral("holds the stored real %1 (\"%2\"), which its edit can show%3")
                               .arg(reading.Stored, shown, row),
                           where);
            return false;
        }
        bool ok = false;
        double read = Setting->Locale.toDouble(shown, &ok);
        if (!ok)
            read = QLocale::c().toDouble(shown, &ok);
        if (!ok || float(read) != *reading.Real) {
            ++Figures.ShowsDiffer;
            if (!settled("shows"))
                Faults.Add('s', field,
                           QStringLiteral("shows \"%1\" for the stored real %2, unmarked; it reads back as %3%4")
                               .arg(shown, reading.Stored, ok ? QString::number(read, 'g', 9) : QStringLiteral("no number"), row),
                           where);
        }
        return false;
    }
    if (reading.Verdict == TVerdict::Shows && marked) {
        if (!settled("held"))
            Faults.Add('b', field,
                       QStringLiteral("holds the stored %1 (\"%2\"), which the reading's range and list can "
                                      "show%3")
                           .arg(reading.Stored, shown, row),
                       where);
        return false;
    }
    if (reading.Verdict == TVerdict::Shows && reading.Compare && shown != reading.Text) {
        ++Figures.ShowsDiffer;
        if (settled("shows"))
            return true;
        Faults.Add('s', field,
                   QStringLiteral("shows \"%1\" for the stored %2; the reading shows \"%3\"%4")
                       .arg(shown, reading.Stored, reading.Text, row),
                   where);
        return false;
    }
    return reading.Form;
}

void TEnumeration::ChangeOne(TDriven& editor, const TBound& bound, const QString& name, const QString& where)
{
    QWidget* control = bound.Binder->Control(name);
    const std::optional<TFieldAt> at = FieldOnShow(*bound.Layout, *bound.Binder, name);
    if (!control || !at || NeverWritten(*at->Field) || qobject_cast<QLabel*>(control))
        return;
    BringOnShow(editor, control);
    // The unsafe values open only once the user allows changes to them;
    // Discard closes them again, so the user ticks the box again before the
    // next change.
    const auto allowUnsafe = [&editor, control] {
        if (!control->isEnabled() ||
            (qobject_cast<QLineEdit*>(control) && qobject_cast<QLineEdit*>(control)->isReadOnly()))
            for (QCheckBox* gate : editor.Frame().findChildren<QCheckBox*>())
                if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isVisible() &&
                    !gate->isChecked())
                    Click(gate, QPoint(8, gate->height() / 2));
    };
    allowUnsafe();
    const QString field = bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at->Path +
                          QStringLiteral(" @%1").arg(at->Offset);
    const QString here = where + QStringLiteral(", control ") + name;
    const int node = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;

    // What the editor holds before: every page written back.
    Prompter.Calls.clear();
    bool checked = false;
    {
        TPhase phase("CheckPages");
        checked = editor.CheckPages();
    }
    if (!checked) {
        Faults.Add('c', field, QStringLiteral("the page check refused before any change: ") +
                                   Prompter.Texts().join(u'|').left(160), here);
        return;
    }
    const QByteArray profileImage = Logger.ProfileImage();
    const QByteArray profileSide = Logger.ProfileSide();
    QByteArray before = editor.Working();
    const QByteArray sideBefore = editor.SideCopies();

    // (d) A change, then Discard: everything as the profile holds it.
    Prompter.Calls.clear();
    if (!ChangeControl(control, M.Layout, *at, Setting->Locale, editor.Tree())) {
        ++Figures.Unchangeable;
        // What the keys reached on the way is taken back.
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        if (const QList<int> left = Differences(editor.Working(), profileImage); !left.isEmpty())
            Faults.Add('d', field,
                       QStringLiteral("Discard after a change the control did not take left %1 byte(s) (first @%2)")
                           .arg(left.size())
                           .arg(left.front()),
                       here);
        return;
    }
    // A change a rule of the page refused is taken back by Discard too.
    const bool refused = !Prompter.Calls.empty();
    if (refused) {
        ++Figures.Refused;
        // A rule may refuse only for a value the user set: one that leads to
        // a control holding what the logger has (held) blamed the logger's
        // value, or its marker, for the user's change.
        for (const QWidget* named = editor.Frame().focusWidget(); named; named = named->parentWidget())
            if (named != control && IsHeld(named)) {
                Faults.Add('r', field,
                           QStringLiteral("a rule refused the change naming the held control %1: ")
                                   .arg(named->objectName()) +
                               Prompter.Texts().join(u'|').left(160),
                           here);
                break;
            }
    } else {
        ++Figures.Changed;
    }
    Prompter.Calls.clear();
    { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
    if (Differences(editor.Working(), profileImage) != QList<int>() || editor.SideCopies() != profileSide) {
        const QList<int> left = Differences(editor.Working(), profileImage);
        Faults.Add('d', field,
                   QStringLiteral("Discard left %1 byte(s) of the image (first @%2)%3%4")
                       .arg(left.size())
                       .arg(left.value(0, -1))
                       .arg(editor.SideCopies() != profileSide ? QStringLiteral(" and a changed side block") : QString(),
                            refused ? QStringLiteral(" after a refused change") : QString()),
                   here);
        return;
    }
    if (refused)
        return;
    // Discard stays on the node and tab the user was on: the control changed
    // is still on show, without a click.
    if (const int nodeAfter = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
        nodeAfter != node || !control->isVisible()) {
        ++Figures.NotOnShowAfterDiscard;
        Faults.Add('d', field,
                   QStringLiteral("Discard took the control off the page (node %1 shown, the user was on %2)")
                       .arg(nodeAfter)
                       .arg(node),
                   here);
    }
    // (c) The same change, saved: only the field and what follows it.
    BringOnShow(editor, control);
    allowUnsafe();
    if (!ChangeControl(control, M.Layout, *at, Setting->Locale, editor.Tree())) {
        // The control cannot be changed again after Discard: (c) and (e) are
        // left out for it, and the output counts it. A text typed while Send
        // waits is driven once all the same, from the control's node.
        ++Figures.NotAgainAfterDiscard;
        --Figures.Changed;
        if (Trace())
            std::printf("trace: not changeable again after Discard: %s (node %d before, %d now; visible %d "
                        "enabled %d)\n",
                        qPrintable(here), node,
                        editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1,
                        int(control->isVisible()), int(control->isEnabled()));
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        if (!FTypedWhileSending) {
            if (QTreeWidgetItem* again = FindNode(editor.Tree(), node); again && editor.Tree().currentItem() != again)
                ClickNode(editor.Tree(), again);
            TPhase phase("TypeWhileSending");
            TypeWhileSending(editor, control, *at, field, here);
        }
        return;
    }
    Prompter.Calls.clear();
    const int nodeBefore = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
    const QString path = Logger.Rig.Base.filePath(QStringLiteral("fidelity%1").arg(++SaveCount));
    Prompter.SavePath = path;
    { TPhase phase("SaveConfig"); (void)editor.Run(kActionSaveConfig); }
    QByteArray saved = ReadAll(path);
    if (M.Type == 17 && !saved.isEmpty()) {
        QByteArray image = before;
        for (int index = 0; index < kK8ParameterCount; ++index) {
            const TK8Field p = *K8FieldAt(index);
            image.replace(p.Offset, p.Size, QByteArray(p.Size, '\0'));
        }
        saved = ApplyDeltaFile(saved, image) >= 0 ? image : QByteArray();
    }
    if (saved.isEmpty()) {
        // A rule of the page that refuses the new value (a log rate that is
        // no multiple of the sample rate) shows its message on that page: the
        // value chosen was not one the model takes. A refusal that leads
        // elsewhere is for a field the user did not touch.
        const int nodeAfter = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
        if (!Prompter.Calls.empty() && nodeAfter == nodeBefore) {
            ++Figures.Refused;
            --Figures.Changed;
        } else {
            Faults.Add('c', field, QStringLiteral("Save wrote nothing: ") + Prompter.Texts().join(u'|').left(160),
                       here);
        }
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    QSet<int> allowed = FieldBytes(*at);
    if (!bound.BlockName.isEmpty())
        allowed.clear(); // a sampler field: the image stays as it was
    allowed.unite(StampBytes());
    if (bound.BlockName.isEmpty())
        allowed.unite(FollowingBytes(*bound.Layout, *at));
    if (M.Type == 17)
        allowed.unite(K8DisabledSourceBytes(RecordOf(*at), before, saved));
    QList<int> stray;
    for (const int offset : Differences(saved.left(before.size()), before))
        if (!allowed.contains(offset))
            stray << offset;
    // The change itself reaches the file: a control changed to another
    // value that saves the field's bytes as they were, with nothing said
    // (a page check may refuse it, told: an SDI-12 address another device
    // has), lost the user's edit.
    if (Prompter.Calls.empty()) {
        const QByteArray& block = bound.BlockName.isEmpty() ? saved : editor.SideCopies();
        const QByteArray& was = bound.BlockName.isEmpty() ? before : sideBefore;
        if (OwnBytes(block, *at) == OwnBytes(was, *at))
            Faults.Add('c', field, QStringLiteral("the change did not reach the saved file (still %1)")
                                       .arg(QString::fromLatin1(OwnBytes(was, *at).toHex())),
                       here);
    }
    if (!stray.isEmpty())
        Faults.Add('c', field,
                   QStringLiteral("saving a change of this field alone changed %1 other byte(s): @%2")
                       .arg(stray.size())
                       .arg(QString::number(stray.front())),
                   here);
    if (!bound.BlockName.isEmpty()) {
        QSet<int> sideAllowed = FieldBytes(*at);
        for (const int offset : ImageDifferences(editor.SideCopies(), sideBefore))
            if (!sideAllowed.contains(offset))
                Faults.Add('c', field, QStringLiteral("the %1 block changed at @%2").arg(bound.BlockName).arg(offset),
                           here);
    }

    // (e) Sent: the logger holds what was saved.
    Prompter.Calls.clear();
    const QByteArray heldBefore = Logger.Held();
    { TPhase phase("SendConfig"); (void)editor.Run(kActionSendConfig); }
    if (Trace())
        std::printf("trace: %s: change %s, sent: %s\n", qPrintable(here), qPrintable(field),
                    qPrintable(Prompter.Texts().join(u'|').left(80)));
    if (M.Type == 17)
        WaitFor(Logger.Rig.Clock, 100, 10);
    if (editor.Modified()) {
        // The module's text has one line per field: a text holding a control
        // character (a line break) cannot travel, and is refused before
        // anything is sent, with the field named.
        if (M.Logger == TLoggerKind::Module && HoldsControlCharacter(M.Layout, saved) &&
            Logger.Held() == heldBefore && Prompter.Texts().size() == 1 &&
            Prompter.Texts().front().contains(QLatin1String(" holds a line break or another control character"))) {
            ++Figures.Refused;
            --Figures.Changed;
        } else {
            Faults.Add('e', field, QStringLiteral("Send did not go through: ") + Prompter.Texts().join(u'|').left(200),
                       here);
        }
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    QList<int> unlike;
    const QByteArray held = Logger.Held();
    if (M.Logger == TLoggerKind::Module) {
        // The module keeps a text of one line per field; a text line is read
        // back cut to what its field holds with a zero byte (19 of the site
        // name's 20 bytes, 39 of 40; the SIM PIN's 4 whole). So a text that
        // fills its field without a zero byte, which only a file can bring
        // (the editor takes no longer text), comes back one character short.
        for (const TFieldAt& f : FlattenFields(M.Layout)) {
            if (f.Field->Has(kFieldStamp))
                continue;
            TFieldValue expected = ReadField(saved, *f.Field, f.Offset);
            if (auto* text = std::get_if<QString>(&expected); text && f.Field->Kind == TFieldKind::Text &&
                                                              text->size() >= f.Field->Width) {
                text->truncate(f.Field->Width - 1);
                ++Figures.CutTexts;
            }
            if (ReadField(held, *f.Field, f.Offset) != expected)
                unlike << int(f.Offset);
        }
    } else {
        for (const int offset : Differences(held, saved.left(held.size())))
            if (!StampBytes().contains(offset) && Logger.Carried(offset))
                unlike << offset;
    }
    if (!unlike.isEmpty())
        Faults.Add('e', field,
                   QStringLiteral("after Send the logger differs from the saved image in %1 byte(s), first @%2")
                       .arg(unlike.size())
                       .arg(unlike.front()),
                   here);
    if (Logger.HeldSide() != editor.SideCopies() && !editor.SideCopies().isEmpty())
        Faults.Add('e', field, QStringLiteral("after Send the logger's side block differs from the editor's"), here);
    if (!FTypedWhileSending && unlike.isEmpty()) {
        TPhase phase("TypeWhileSending");
        TypeWhileSending(editor, control, *at, field, here);
    }
}

void TEnumeration::TypeWhileSending(TDriven& editor, QWidget* control, const TFieldAt& at, const QString& field,
                                    const QString& here)
{
    BringOnShow(editor, control);
    // What Send and Discard said before is no refusal of this change.
    Prompter.Calls.clear();
    if (!ChangeControl(control, M.Layout, at, Setting->Locale, editor.Tree()) || !Prompter.Calls.empty()) {
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    // A text of the image on the page on show, other than the control, that
    // the user can type into after the change.
    QPointer<QLineEdit> text;
    QString textName;
    TFieldAt textAt;
    for (const TBound& bound : editor.Bound()) {
        if (!bound.BlockName.isEmpty() || text)
            continue;
        for (const QString& name : bound.Binder->BoundNames()) {
            auto* edit = qobject_cast<QLineEdit*>(bound.Binder->Control(name));
            const std::optional<TFieldAt> f = FieldOnShow(*bound.Layout, *bound.Binder, name);
            if (!edit || edit == control || !f || f->Field->Kind != TFieldKind::Text || f->Field->Has(kFieldSecret) ||
                NeverWritten(*f->Field) || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
                FieldWidth(*f->Field) < 5)
                continue;
            text = edit;
            textName = name;
            textAt = *f;
            break;
        }
    }
    if (!text) {
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    FTypedWhileSending = true;
    const QString typed = text->text() == QLatin1String("Late") ? QStringLiteral("Soon") : QStringLiteral("Late");
    const QByteArray heldBefore = Logger.Held();
    // Typed from the event loop the send waits in: the send has begun, and
    // what it has put into the logger by then is noted.
    bool typedDuringSend = false;
    bool loggerChangedBeforeTyping = false;
    QTimer::singleShot(0, text.data(), [&] {
        loggerChangedBeforeTyping = Logger.Held() != heldBefore;
        text->setFocus();
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, typed);
        typedDuringSend = true;
    });
    { TPhase phase("SendConfig"); (void)editor.Run(kActionSendConfig); }
    const bool typedBeforeSendReturned = typedDuringSend;
    const QStringList said = Prompter.Texts();
    // The K8's logger takes its delta records after the reply.
    if (M.Type == 17)
        WaitFor(Logger.Rig.Clock, 100, 10);
    QCoreApplication::processEvents();
    const TFieldValue held = ReadField(Logger.Held(), *textAt.Field, textAt.Offset);
    const auto* heldText = std::get_if<QString>(&held);
    const bool sent = heldText && *heldText == typed;
    // What the page shows now: the typed text (the same control, or the one
    // a page built again binds).
    QString shown;
    for (const TBound& bound : editor.Bound())
        if (bound.BlockName.isEmpty())
            if (auto* edit = qobject_cast<QLineEdit*>(bound.Binder->Control(textName)))
                shown = edit->text();
    if (!typedBeforeSendReturned) {
        // A send that went to the logger without waiting for it cannot have
        // been typed into; one refused (said so) is no send.
        if (said.isEmpty() && Logger.Held() != heldBefore)
            Faults.Add('e', field,
                       QStringLiteral("Send returned without waiting, so nothing could be typed while it waited"), here);
    } else if (shown != typed && !sent) {
        Faults.Add('e', field,
                   QStringLiteral("a text typed while Send waited (%1) is no longer shown and was not sent (shows "
                                  "\"%2\")")
                       .arg(textAt.Path, shown),
                   here);
    } else if (!sent && !editor.Modified()) {
        Faults.Add('e', field,
                   QStringLiteral("a text typed while Send waited (%1) is neither sent nor still a change").arg(textAt.Path),
                   here);
    } else {
        ++(sent ? Figures.TypedAndSent : Figures.TypedAndStillChanged);
        if (Trace())
            std::printf("trace: %s: typed %s while Send waited (the logger %s changed by then): %s\n",
                        qPrintable(here), qPrintable(textAt.Path), loggerChangedBeforeTyping ? "had" : "had not",
                        sent ? "sent" : "still a change");
    }
    { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
}

void TEnumeration::SaveTypedCell(TDriven& editor, const QAbstractItemView& grid, const QString& here)
{
    const QByteArray before = Logger.ProfileImage();
    const QByteArray sideBefore = Logger.ProfileSide();
    const QString path = Logger.Rig.Base.filePath(QStringLiteral("fidelity%1").arg(++SaveCount));
    Prompter.SavePath = path;
    { TPhase phase("SaveConfig"); (void)editor.Run(kActionSaveConfig); }
    const QByteArray saved = ReadAll(path);
    const QString where = QStringLiteral("(grid %1)").arg(grid.objectName());
    if (saved.isEmpty()) {
        // A table check that refuses the typed value (a lookup table's rows
        // must rise) says so: the value was not one the model takes.
        if (!Prompter.Calls.empty()) {
            ++Figures.Refused;
            --Figures.OwnChanged;
        } else {
            Faults.Add('g', where, QStringLiteral("Save after a typed cell wrote nothing and said nothing"), here);
        }
        return;
    }
    ++Figures.GridCellsSaved;
    QList<int> written;
    for (const int offset : Differences(saved.left(before.size()), before))
        if (!StampBytes().contains(offset))
            written << offset;
    if (written.isEmpty()) {
        if (editor.SideCopies() == sideBefore)
            Faults.Add('g', where, QStringLiteral("a typed cell did not reach the saved file"), here);
        return;
    }
    // The cell's field: the one that holds the first byte written.
    for (const TFieldAt& f : FlattenFields(M.Layout)) {
        QSet<int> allowed = FieldBytes(f);
        if (!allowed.contains(written.front()))
            continue;
        allowed.unite(FollowingBytes(M.Layout, f));
        QList<int> stray;
        for (const int offset : written)
            if (!allowed.contains(offset))
                stray << offset;
        if (!stray.isEmpty())
            Faults.Add('g', where,
                       QStringLiteral("a typed cell saved (%1) changed %2 byte(s) outside its field, first @%3")
                           .arg(f.Path)
                           .arg(stray.size())
                           .arg(stray.front()),
                       here);
        return;
    }
    Faults.Add('g', where, QStringLiteral("a typed cell saved changed @%1, which no field holds").arg(written.front()),
               here);
}

void TEnumeration::DiscardOne(TDriven& editor, QWidget* control, const QString& where)
{
    BringOnShow(editor, control);
    const TImageField row = RowOfOwnControl(control);
    TFieldAt at;
    at.Field = &row;
    const QString here = where + QStringLiteral(", control ") + control->objectName();
    Prompter.Calls.clear();
    auto* grid = qobject_cast<QAbstractItemView*>(control);
    const bool changed = grid ? ChangeGridCell(grid, Setting->Locale, Random)
                              : ChangeControl(control, M.Layout, at, Setting->Locale, editor.Tree());
    if (grid)
        editor.Tree().setFocus();
    // A control that did not take the change may still have stored what the
    // keys reached on the way: Discard takes that back too.
    const bool refused = !Prompter.Calls.empty();
    ++(!changed ? Figures.Unchangeable : refused ? Figures.Refused : Figures.OwnChanged);
    if (grid && changed && !refused && M.Type != 17)
        SaveTypedCell(editor, *grid, here);
    {
        TPhase phase("DiscardChanges");
        (void)editor.Run(kActionDiscardChanges);
    }
    const QList<int> left = Differences(editor.Working(), Logger.ProfileImage());
    if (!left.isEmpty() || editor.SideCopies() != Logger.ProfileSide()) {
        QStringList fields;
        for (const TFieldAt& f : FlattenFields(M.Layout))
            if (!left.isEmpty() && FieldBytes(f).contains(left.front()))
                fields << f.Path;
        Faults.Add('d', QStringLiteral("(page control %1)").arg(control->objectName()),
                   QStringLiteral("Discard after a change of it left %1 byte(s) of the image (first @%2 %3)%4")
                       .arg(left.size())
                       .arg(left.value(0, -1))
                       .arg(fields.value(0))
                       .arg(editor.SideCopies() != Logger.ProfileSide() ? QStringLiteral(" and a changed side block")
                                                                       : QString()),
                   here);
    }
}

// The sample of a run: every editor; the reference under the four settings,
// with changes on kReferenceChanges bound controls under one of them and on
// a few under the others; each other fixed image under one setting with a
// few changes; kFieldImages field images, each under one setting with two
// changes. VANTELO_FIDELITY_FULL=1 drives the whole product.
constexpr int kReferenceChanges = 90;
constexpr int kFewChanges = 3;
constexpr int kFieldImages = 12;

void TEnumeration::Drive(const TImageRow& row, const TSetting& setting, int changes, QRandomGenerator& random)
{
    Setting = &setting;
    const QString where = row.Name + QStringLiteral(", ") + QString::fromLatin1(setting.Name);
    QByteArray side;
    if (M.Type == 13)
        side = row.Fixed && row.Name != QLatin1String("reference") ? row.Image.left(int(kK9FXSamplerBlockSize))
                                                                  : K9FXTest::FixtureSampler();
    if (M.Type == 10) {
        // Two rows of the lookup table (2 -> 10, 5 -> 20): its grid has
        // cells to open.
        side = QByteArray(int(kK9XLookupBlockSize), '\0');
        side[0] = 2;
        side[4] = 10;
        side[8] = 5;
        side[12] = 20;
        side[kK9XLookupCountOffset] = 2;
    }
    // The Brellow GT's profile: with the address its image holds, or none.
    const int address = M.Type == 16 ? (Figures.Opened % 2 == 0 ? -3 : Get16(row.Image, 242)) : TDeviceRig::kAddress;
    if (!Logger.Hold(row.Image, side, address)) {
        Faults.Add('e', QStringLiteral("(logger)"), QStringLiteral("the simulated logger did not take the image"), where);
        return;
    }
    const QByteArray opened = Logger.ProfileImage();
    const QByteArray openedSide = Logger.ProfileSide();
    Prompter.Calls.clear();
    Prompter.AnswerYes = false;
    std::unique_ptr<TDriven> editor;
    {
        TPhase phase("open");
        editor = Logger.Open(Prompter, setting);
    }
    ++Figures.Opened;

    if (Trace() && Figures.Opened == 1) {
        QElapsedTimer timer;
        timer.start();
        const bool checked = editor->CheckPages();
        std::printf("trace: %s: %lld objects in the frame; a page check takes %lld ms (%d)\n", M.Name,
                    qint64(editor->Frame().findChildren<QObject*>().size()), qint64(timer.elapsed()), int(checked));
    }
    // (a) and (b): every node, every tab.
    QTreeWidget& tree = editor->Tree();
    const QList<QTreeWidgetItem*> nodes = Nodes(tree);
    // The controls to change later: each with the node that shows it.
    struct TCandidate {
        int Node; // its data: a send or Discard may build the tree again
        QString Where;
        TBound Bound; // no binder: a control of the page's own (only Discard is checked)
        QString Name;
        QPointer<QWidget> Control = nullptr;
    };
    std::vector<TCandidate> candidates;
    for (QTreeWidgetItem* node : nodes) {
        const QString caption = node->text(0);
        const QString here = where + QStringLiteral(", node \"%1\" (%2)").arg(caption, QString::number(NodeData(node)));
        const int from = tree.currentItem() ? NodeData(tree.currentItem()) : -1;
        const qsizetype said = Prompter.Calls.size();
        ClickNode(tree, node);
        // A group node may open its first child, or (without a page of its
        // own, as the K8's Wind Device) leave the page on show as it is.
        const bool group = node->childCount() > 0 && Prompter.Calls.size() == std::size_t(said);
        if (tree.currentItem() != node && NodeData(tree.currentItem()) != NodeData(node) && !group) {
            Faults.Add('a', QStringLiteral("node %1").arg(NodeData(node)),
                       QStringLiteral("the page could not be shown, the page check of node %1 refused "
                                      "(node %3 selected): %2")
                           .arg(from)
                           .arg(Prompter.Texts().mid(said).join(u'|').left(200))
                           .arg(tree.currentItem() ? NodeData(tree.currentItem()) : -1),
                       here);
            continue;
        }
        ++Figures.Pages;
        TPhase phase("walk and read back");
        // Each of the node's pages (the K8 shows them as tabs of a bar), and
        // every tab of the pages of tabs on them.
        QTabBar* pageTabs = editor->PageTabs();
        const int pageCount = pageTabs && pageTabs->isVisible() ? pageTabs->count() : 1;
        for (int page = 0; page < pageCount; ++page) {
            if (page > 0) {
                Click(pageTabs, pageTabs->tabRect(page).center());
                ++Figures.Pages;
            }
            for (const auto& [bar, index] : TabsOf(editor->PagesOnShow())) {
                if (!bar->isVisible())
                    continue;
                Click(bar, bar->tabRect(index).center());
                ++Figures.Pages;
            }
        }
        // Every grid on the page: a row's cells opened and left without a
        // change write nothing, say nothing and count as no change.
        for (QWidget* page : editor->PagesOnShow())
            for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
                if (!IsGrid(view) || !view->isVisible())
                    continue;
                const QByteArray image = editor->Working();
                const QByteArray sideCopies = editor->SideCopies();
                const bool modified = editor->Modified();
                const qsizetype asked = Prompter.Calls.size();
                const int cells = OpenAndLeaveGridRow(view, random);
                if (cells == 0)
                    continue;
                Figures.GridCells += cells;
                if (const QList<int> written = Differences(editor->Working(), image);
                    !written.isEmpty() || editor->SideCopies() != sideCopies || Prompter.Calls.size() != std::size_t(asked)
                    || editor->Modified() != modified)
                    Faults.Add('g', view->objectName(),
                               QStringLiteral("cells opened and left without a change wrote %1 byte(s) (first @%2)%3%4")
                                   .arg(written.size())
                                   .arg(written.value(0, -1))
                                   .arg(editor->SideCopies() != sideCopies ? QStringLiteral(", a side block") : QString(),
                                        Prompter.Calls.size() != std::size_t(asked)
                                            ? QStringLiteral(", said: ") + Prompter.Texts().mid(asked).join(u'|').left(120)
                                            : QString()),
                               here);
            }
        CheckShown(*editor, here);
        CheckComposites(*editor, here);
        CheckReport(*editor, here);
        if (tree.currentItem() != node)
            continue;
        const QList<QWidget*> pages = editor->PagesOnShow();
        QSet<QWidget*> bound;
        for (const TBound& b : editor->Bound())
            for (const QString& name : b.Binder->BoundNames()) {
                QWidget* control = b.Binder->Control(name);
                bound.insert(control);
                if (control && std::any_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                    candidates.push_back({NodeData(node), here, b, name});
            }
        // The page's other controls: any change on any page is taken back by Discard.
        for (QWidget* page : pages)
            for (QWidget* control : page->findChildren<QWidget*>())
                if ((IsInput(control) || IsGrid(control)) && !bound.contains(control))
                    candidates.push_back({NodeData(node), here, TBound{nullptr, nullptr, nullptr, QString()},
                                          control->objectName(), control});
    }
    // Back to the first page, then leave: nothing written, nothing asked.
    if (!nodes.isEmpty())
        ClickNode(tree, nodes.first());
    // What opening and the pages said (a warning is no fault by itself;
    // a page that could not be shown, a write or a question is).
    const QString said = Prompter.Texts().join(u'|').left(200);
    Prompter.Calls.clear();
    const bool left = editor->CanLeave();
    if (!left || !Prompter.Calls.empty())
        Faults.Add('a', QStringLiteral("(leaving)"),
                   QStringLiteral("leaving after showing every page %1: %2")
                       .arg(left ? QStringLiteral("asked") : QStringLiteral("was refused"),
                            Prompter.Texts().join(u'|').left(200)),
                   where);
    const QList<int> written = Differences(editor->Working(), opened);
    if (!written.isEmpty()) {
        QStringList fields;
        for (const TFieldAt& at : FlattenFields(M.Layout))
            if (FieldBytes(at).contains(written.front()))
                fields << at.Path;
        Faults.Add('a', fields.value(0, QStringLiteral("@%1").arg(written.front())),
                   QStringLiteral("showing every page wrote %1 byte(s) of the image, first @%2 (said: %3)")
                       .arg(written.size())
                       .arg(written.front())
                       .arg(said),
                   where);
    }
    if (editor->SideCopies() != openedSide)
        Faults.Add('a', QStringLiteral("(side block)"), QStringLiteral("showing every page changed a side block"), where);
    if (Logger.ProfileImage() != opened)
        Faults.Add('a', QStringLiteral("(profile)"), QStringLiteral("the profile's copy changed without a send"), where);

    // (c), (d), (e): changes through the controls, node by node.
    Prompter.AnswerYes = true;
    if (changes >= 0) {
        std::vector<TCandidate> chosen;
        // The image with many changes types into every grid too.
        if (changes > kFewChanges)
            for (auto c = candidates.begin(); c != candidates.end();)
                if (!c->Bound.Binder && c->Control && IsGrid(c->Control)) {
                    chosen.push_back(*c);
                    c = candidates.erase(c);
                } else {
                    ++c;
                }
        for (int k = 0; k < changes && !candidates.empty(); ++k) {
            const int pick = random.bounded(int(candidates.size()));
            chosen.push_back(candidates[std::size_t(pick)]);
            candidates.erase(candidates.begin() + pick);
        }
        candidates = std::move(chosen);
    }
    for (const TCandidate& c : candidates) {
        QTreeWidgetItem* node = FindNode(tree, c.Node);
        if (!node)
            continue;
        ClickNode(tree, node);
        if (tree.currentItem() != node)
            continue;
        if (!c.Bound.Binder) {
            if (c.Control)
                DiscardOne(*editor, c.Control, c.Where);
            continue;
        }
        // The binder of the sampler page is made when the page is filled.
        const std::vector<TBound> bound = editor->Bound();
        for (const TBound& b : bound)
            if (b.BlockName == c.Bound.BlockName)
                ChangeOne(*editor, b, c.Name, c.Where);
    }
    Prompter.AnswerYes = false;
    editor.reset();
}


// The suite runs the regional tests again with the process in German and
// US settings; this test switches settings itself, so those runs take a
// smaller sample of their own seed: the fixed images, fewer changes, no
// field images.
bool RegionalRerun()
{
    const QByteArray locale = qgetenv("LC_ALL");
    return !locale.isEmpty() && locale != "C" && locale != "POSIX";
}

void TEnumeration::Run()
{
    const quint32 seed = RunSeed() ^ quint32(M.Type * 7919);
    QRandomGenerator random(seed);
    const bool full = FullProduct();
    const std::vector<TImageRow> fixed = FixedImages(M, RunSeed());
    std::vector<TImageRow> fields = FieldImages(M, seed);
    const int total = int(fields.size());
    std::vector<TImageRow> sample;
    if (full) {
        sample = fields;
    } else {
        for (int k = 0; k < (RegionalRerun() ? 0 : kFieldImages) && !fields.empty(); ++k) {
            const int pick = random.bounded(int(fields.size()));
            sample.push_back(fields[std::size_t(pick)]);
            fields.erase(fields.begin() + pick);
        }
    }
    Figures.Images = int(fixed.size() + sample.size());
    Seen.push_back(QStringLiteral("%1 of %2 field images").arg(sample.size()).arg(total));
    const QString only = qEnvironmentVariable("VANTELO_FIDELITY_ONLY");
    for (const TImageRow& row : fixed) {
        if (!only.isEmpty() && !row.Name.startsWith(only))
            continue;
        const bool reference = row.Name == QLatin1String("reference");
        const std::size_t one = random.bounded(int(Settings().size()));
        for (std::size_t s = 0; s < Settings().size(); ++s) {
            if (!full && !reference && s != one)
                continue;
            const TSetting& setting = Settings()[s];
            TSettingScope scope(setting);
            if (!scope.Ok())
                ADD_FAILURE() << "setting " << setting.Name;
            const int referenceChanges = RegionalRerun() ? kReferenceChanges / 4 : kReferenceChanges;
            Drive(row, setting, full ? -1 : reference && s == one ? referenceChanges : kFewChanges, random);
        }
    }
    for (const TImageRow& row : sample) {
        if (!only.isEmpty() && !row.Name.startsWith(only))
            continue;
        const TSetting& setting = Settings()[std::size_t(random.bounded(int(Settings().size())))];
        TSettingScope scope(setting);
        Drive(row, setting, full ? -1 : 2, random);
    }
}

class EditorFidelity : public testing::TestWithParam<int> {};

TEST_P(EditorFidelity, EveryPageAndEveryWidgetKeepWhatTheLoggerHolds)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TEnumeration run(model);
    QElapsedTimer timer;
    timer.start();
    run.Run();
    const TFigures& f = run.Figures;
    std::printf("EditorFidelity %s: seed %u%s; %d images, %d editors opened, %d pages and tabs shown, %d widgets "
                "read back (%d held, %d never written), %d changed and saved, discarded and sent, %d other controls "
                "changed and discarded, %d refused by a rule, %d not changeable there; %s; %lld ms\n",
                model.Name, RunSeed(), FullProduct() ? " (full product)" : " (sample)", f.Images, f.Opened, f.Pages,
                f.Widgets, f.Held, f.Unreadable, f.Changed, f.OwnChanged, f.Refused, f.Unchangeable,
                run.Seen.empty() ? "" : run.Seen.front().toLocal8Bit().constData(), qint64(timer.elapsed()));
    std::printf("EditorFidelity %s: %d K8 fields of the frame's own and %d report lines of held controls judged\n",
                model.Name, f.Composites, f.HeldReportLines);
    std::printf("EditorFidelity %s: %d controls judged by the second reading's range, list and format; %d shown "
                "otherwise than the reading says (settled or faults)\n",
                model.Name, f.ReadingRows, f.ShowsDiffer);
    if (f.ReportLines > 0)
        std::printf("EditorFidelity %s: %d report lines compared with what their page shows\n", model.Name,
                    f.ReportLines);
    for (const QString& seen : f.SettledSeen)
        std::printf("EditorFidelity %s: settled difference met: %s\n", model.Name, qPrintable(seen));
    if (f.GridCells > 0)
        std::printf("EditorFidelity %s: %d grid cells opened and left without a change, %d typed and saved\n",
                    model.Name, f.GridCells, f.GridCellsSaved);
    if (f.NotOnShowAfterDiscard > 0)
        std::printf("EditorFidelity %s: %d changed controls were not on show after Discard (another page shown)\n",
                    model.Name, f.NotOnShowAfterDiscard);
    if (f.NotAgainAfterDiscard > 0)
        std::printf("EditorFidelity %s: %d changed controls could not be changed again after Discard: not saved "
                    "and sent\n",
                    model.Name, f.NotAgainAfterDiscard);
    if (f.TypedAndSent + f.TypedAndStillChanged > 0)
        std::printf("EditorFidelity %s: a text typed while Send waited: %s\n", model.Name,
                    f.TypedAndSent > 0 ? "sent" : "not sent, still a change");
    if (f.CutTexts > 0)
        std::printf("EditorFidelity %s: %d sent texts filled their field without a zero byte and came back one "
                    "character short, as the module's text carries them\n",
                    model.Name, f.CutTexts);
    if (Trace())
        for (const auto& [phase, ms] : PhaseTimes())
            std::printf("trace: %s: %lld ms\n", phase.c_str(), ms);
    EXPECT_TRUE(run.Faults.Empty()) << "seed " << RunSeed() << "\n" << run.Faults.Report(model.Name);
}

// ---------------------------------------------------------------------------
// What the user takes back and what a page refuses, on every model: (f)
// every control changed, the change checked as a page change checks it,
// and set back, and every source of a derived value (the box and offset
// that give the comms address from the serial number) toggled and set
// back, counts as no change: the working copy and the comms address are the
// logger's again, leaving asks nothing, and Send leaves the logger holding
// what it held at the address it answered at. (g) every value a page's
// check refuses, then a page change: the control shows what is stored
// again (or, kept to be mended, the refused entry with the page still
// refusing), and nothing of it, nor a value in its place, is stored.

// What a control shows, as the user sets it back.
QVariant ShownState(const QWidget* control)
{
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return spin->value();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentIndex();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return int(check->checkState());
    // A held time shows its held text, which the user puts back as such.
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return IsHeld(time) ? QVariant(time->specialValueText()) : QVariant(time->time());
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

// Sets control to what it showed (state), as the user does; whether it
// shows that again.
bool SetShown(QWidget* control, const QVariant& state, QTreeWidget& away)
{
    control->setFocus();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // A held value below the minimum: one step down from the minimum.
        const bool below = state.toInt() < spin->minimum();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(below ? spin->minimum() : state.toInt())
                                   .remove(spin->locale().groupSeparator()));
        if (below)
            QTest::keyClick(spin, Qt::Key_Down);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(state.toDouble(), 'f', spin->decimals()));
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int target = state.toInt();
        for (int guard = 0; box->currentIndex() != target && target >= 0 && guard < box->count() + 1; ++guard)
            QTest::keyClick(box, target > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        for (int guard = 0; int(check->checkState()) != state.toInt() && guard < 2; ++guard)
            Click(check, QPoint(8, check->height() / 2));
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        if (state.typeId() == QMetaType::QString) {
            // The held value: one step down from 00:00.
            time->setTime(time->minimumTime());
            QTest::keyClick(time, Qt::Key_Down);
        } else {
            time->setTime(state.toTime());
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, state.toString());
    }
    away.setFocus();
    return ShownState(control) == state;
}

class TTakeBack {
public:
    explicit TTakeBack(const TModelRow& model) : M(model), Logger(model) {}

    // The reference image, and (for a model whose comms address may come
    // from its serial number) the reference with that box flipped, so that
    // the offset is changed and set back with the box on too.
    void Run()
    {
        const TSetting& setting = Settings().front();
        TSettingScope scope(setting);
        Setting = &setting;
        std::vector<std::pair<QString, QByteArray>> images = {{QStringLiteral("reference"), M.Reference()}};
        for (const TFieldAt& at : FlattenFields(M.Layout))
            if (at.Name == QLatin1String("chkAddressFromSerNum") || at.Name == QLatin1String("chkSerialNumAsAddress")) {
                QByteArray flipped = images.front().second;
                // The K8's box is bit 0 of a little-endian word.
                const bool on = M.Type == 17 ? (K8ReadU16(flipped, int(at.Offset)) & 1) != 0
                                             : Get16(flipped, int(at.Offset)) != 0;
                if (M.Type == 17)
                    K8WriteU16(flipped, int(at.Offset), quint16((K8ReadU16(flipped, int(at.Offset)) & ~1) | (on ? 0 : 1)));
                else
                    Put16(flipped, int(at.Offset), on ? 0 : 1);
                images.emplace_back(QStringLiteral("reference, serial number as address %1").arg(on ? "off" : "on"),
                                    flipped);
            }
        for (const auto& [name, image] : images) {
            TakeBack(name, image);
            Refuse(name, image);
        }
    }

    std::set<QString> SettledSeen; // settled values met in (f)
    int TakenBack = 0;   // (f) controls changed and set back
    int Derived = 0;     // of those, sources of a derived value
    int Candidates = 0;  // (g) values fed to a control
    int Refusals = 0;    // of those, refused by a page's check
    TFaults Faults;

private:
    struct TControl {
        int Node;
        QString Name;
        QPointer<QWidget> Control;
        TFieldAt At;
    };

    std::unique_ptr<TDriven> Open(const QByteArray& image, const QString& where)
    {
        // The Brellow GT's profile has the address its image holds.
        const int address = M.Type == 16 ? Get16(image, 242) : TDeviceRig::kAddress;
        if (!Logger.Hold(image, Side(image), address)) {
            Faults.Add('f', QStringLiteral("(logger)"), QStringLiteral("the simulated logger did not take the image"),
                       where);
            return nullptr;
        }
        Prompter.Calls.clear();
        Prompter.AnswerYes = true;
        return Logger.Open(Prompter, *Setting);
    }
    QByteArray Side(const QByteArray& image) const
    {
        if (M.Type == 13)
            return K9FXTest::FixtureSampler();
        if (M.Type == 10)
            return QByteArray(int(kK9XLookupBlockSize), '\0');
        (void)image;
        return QByteArray();
    }
    // The bound controls the user can set on the node's pages.
    std::vector<TControl> ControlsOf(TDriven& editor, int node)
    {
        std::vector<TControl> controls;
        const QList<QWidget*> pages = editor.PagesOnShow();
        for (const TBound& b : editor.Bound()) {
            if (!b.BlockName.isEmpty())
                continue;
            for (const QString& name : b.Binder->BoundNames()) {
                QWidget* control = b.Binder->Control(name);
                const std::optional<TFieldAt> at = FieldOnShow(*b.Layout, *b.Binder, name);
                if (!control || !at || NeverWritten(*at->Field) || qobject_cast<QLabel*>(control) || IsHeld(control))
                    continue;
                if (std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                    continue;
                controls.push_back({node, name, control, *at});
            }
        }
        return controls;
    }
    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree) const
    {
        tree.expandAll();
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const int data = NodeData(*it);
            if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                                 data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
                continue;
            nodes << *it;
        }
        return nodes;
    }
    // Brings the control's node and tabs on show; false when it is not there.
    bool Reach(TDriven& editor, const TControl& c)
    {
        QTreeWidgetItem* node = FindNode(editor.Tree(), c.Node);
        if (!node || !c.Control)
            return false;
        if (editor.Tree().currentItem() != node)
            ClickNode(editor.Tree(), node);
        if (editor.Tree().currentItem() != node)
            return false;
        BringOnShow(editor, c.Control);
        return c.Control->isVisible() && c.Control->isEnabled();
    }
    // The comms address the editor would send, when it keeps one apart
    // from the image.
    std::optional<int> Target(TDriven& editor) const
    {
        if (auto* fixed = qobject_cast<TfrFixedEditor*>(&editor.Frame()); fixed && fixed->Session())
            return int(fixed->Session()->TargetCommsAddress);
        return std::nullopt;
    }
    // The working copy, side blocks and address as the logger's: what differs.
    QString Unlike(TDriven& editor, QStringList* fields = nullptr)
    {
        QStringList unlike;
        if (const QList<int> left = Differences(editor.Working(), Logger.ProfileImage()); !left.isEmpty()) {
            QString field;
            for (const TFieldAt& at : FlattenFields(M.Layout)) {
                if (FieldBytes(at).contains(left.front()))
                    field = at.Path;
                if (fields)
                    for (const int offset : left)
                        if (FieldBytes(at).contains(offset) && !fields->contains(at.Path))
                            *fields << at.Path;
            }
            unlike << QStringLiteral("%1 byte(s) of the image (first @%2 %3)").arg(left.size()).arg(left.front()).arg(field);
        }
        if (editor.SideCopies() != Logger.ProfileSide()) {
            unlike << QStringLiteral("a side block");
            if (fields)
                *fields << QStringLiteral("(side block)");
        }
        if (const std::optional<int> target = Target(editor);
            target && Logger.Rig.Profile.CommsAddr >= 0 && *target != Logger.Rig.Profile.CommsAddr) {
            unlike << QStringLiteral("the comms address (%1, the logger's %2)").arg(*target).arg(Logger.Rig.Profile.CommsAddr);
            if (fields)
                *fields << QStringLiteral("(comms address)");
        }
        return unlike.join(QStringLiteral(", "));
    }
    QList<int> Differences(const QByteArray& a, const QByteArray& b) const
    {
        QList<int> offsets = ImageDifferences(a, b);
        if (M.Type == 17) {
            // A K8 text is compared up to its NUL (the tail is no part of it).
            offsets.clear();
            for (int index = 0; index < kK8ParameterCount; ++index) {
                const TK8Field field = *K8FieldAt(index);
                const auto value = [&field](const QByteArray& image) {
                    QByteArray bytes = image.mid(field.Offset, field.Size);
                    if (field.Kind == TK8Kind::Text && bytes.indexOf('\0') >= 0)
                        bytes.truncate(bytes.indexOf('\0'));
                    return bytes;
                };
                if (value(a) != value(b))
                    offsets << field.Offset;
            }
        }
        return offsets;
    }
    // Values a change of another control brings that do not go back when
    // that control is set back (as "cause control -> field row"), with why
    // they stand; a fault naming one is counted, not failed. None now:
    // what a chosen source brings (a multiplier of 1 for a stored 0, a
    // pulse source's offsets of 0) goes back with the source on every
    // model.
    static const std::vector<std::pair<QRegularExpression, const char*>>& Settled()
    {
        static const std::vector<std::pair<QRegularExpression, const char*>> settled = {};
        return settled;
    }
    const char* SettledWhy(const QString& cause, const QString& field) const
    {
        const QString key = QString::fromLatin1(M.Type == 13 ? "K9FX" : "Other") + QStringLiteral(": ") + cause +
                            QStringLiteral(" -> ") + field;
        for (const auto& [pattern, why] : Settled())
            if (pattern.match(key).hasMatch())
                return why;
        return nullptr;
    }

    static bool IsSource(const QString& name)
    {
        return name == QLatin1String("chkAddressFromSerNum") || name == QLatin1String("chkSerialNumAsAddress") ||
               name == QLatin1String("spnAddressOffset");
    }

    // (f)
    void TakeBack(const QString& image, const QByteArray& bytes)
    {
        const QString where = image + QStringLiteral(", ") + QString::fromLatin1(Setting->Name);
        std::unique_ptr<TDriven> editor = Open(bytes, where);
        if (!editor)
            return;
        const QByteArray held = Logger.Held();
        const int address = Logger.Rig.Profile.CommsAddr;
        // By their data: a change may build the tree again.
        QList<int> nodes;
        for (QTreeWidgetItem* node : Nodes(editor->Tree()))
            nodes << NodeData(node);
        for (const int data : nodes) {
            QTreeWidgetItem* node = FindNode(editor->Tree(), data);
            if (!node)
                continue;
            ClickNode(editor->Tree(), node);
            if (!editor->Tree().currentItem() || NodeData(editor->Tree().currentItem()) != data)
                continue;
            for (const TControl& c : ControlsOf(*editor, data)) {
                if (!Reach(*editor, c))
                    continue;
                const QString here = where + QStringLiteral(", node %1, control %2").arg(data).arg(c.Name);
                const QVariant state = ShownState(c.Control);
                Prompter.Calls.clear();
                if (!ChangeControl(c.Control, M.Layout, c.At, Setting->Locale, editor->Tree()))
                    continue;
                ++TakenBack;
                if (IsSource(c.Name))
                    ++Derived;
                // The change as a page change checks and stores it (or a rule refuses it).
                (void)editor->CheckPages();
                if (!Reach(*editor, c) || !SetShown(c.Control, state, editor->Tree())) {
                    // A control the change took off the page, or that cannot show its value again: Discard.
                    (void)editor->Run(kActionDiscardChanges);
                    continue;
                }
                Prompter.Calls.clear();
                const bool checked = editor->CheckPages();
                QStringList fields;
                const QString unlike = Unlike(*editor, &fields);
                // Only settled values of another field stay: counted.
                const bool settled = checked && !fields.isEmpty() &&
                                     std::all_of(fields.begin(), fields.end(), [&](const QString& field) {
                                         return SettledWhy(c.Name, field) != nullptr;
                                     });
                if (settled) {
                    for (const QString& field : fields)
                        SettledSeen.insert(c.Name + QStringLiteral(" -> ") +
                                           (field.contains(u'/') ? field.section(u'/', 1) : field) +
                                           QStringLiteral(": ") + QString::fromLatin1(SettledWhy(c.Name, field)));
                    (void)editor->Run(kActionDiscardChanges);
                } else if (!checked || !unlike.isEmpty()) {
                    Faults.Add('f', c.At.Path,
                               !checked ? QStringLiteral("set back, the page check refused: ") +
                                              Prompter.Texts().join(u'|').left(160)
                                        : QStringLiteral("changed and set back, still differs: ") + unlike,
                               here);
                    (void)editor->Run(kActionDiscardChanges);
                }
            }
        }
        // Nothing is a change: leaving asks nothing, and Send leaves the
        // logger holding what it held, at its address.
        if (const QList<QTreeWidgetItem*> all = Nodes(editor->Tree()); !all.isEmpty())
            ClickNode(editor->Tree(), all.first());
        Prompter.Calls.clear();
        Prompter.AnswerYes = false;
        const bool left = editor->CanLeave();
        if (!left || !Prompter.Calls.empty())
            Faults.Add('f', QStringLiteral("(leaving)"),
                       QStringLiteral("every change set back, leaving asked: ") + Prompter.Texts().join(u'|').left(160),
                       where);
        Prompter.AnswerYes = true;
        Prompter.Calls.clear();
        if (editor->Modified())
            (void)editor->Run(kActionSendConfig);
        if (M.Type == 17)
            WaitFor(Logger.Rig.Clock, 100, 10);
        QList<int> moved;
        const QByteArray now = Logger.Held();
        for (const int offset : Differences(now, held))
            if ((M.Stamp < 0 || offset < M.Stamp || offset >= M.Stamp + 4) && Logger.Carried(offset))
                moved << offset;
        if (!moved.isEmpty())
            Faults.Add('f', QStringLiteral("(send)"),
                       QStringLiteral("every change set back, Send changed %1 byte(s) of the logger (first @%2)")
                           .arg(moved.size())
                           .arg(moved.front()),
                       where);
        if (Logger.Rig.Profile.CommsAddr != address || Logger.Rig.Sim.Device.Address != TDeviceRig::kAddress)
            Faults.Add('f', QStringLiteral("(send)"),
                       QStringLiteral("every change set back, Send moved the logger (it answers at %1, the profile "
                                      "holds %2; it was at %3)")
                           .arg(Logger.Rig.Sim.Device.Address)
                           .arg(Logger.Rig.Profile.CommsAddr)
                           .arg(address),
                       where);
        editor.reset();
    }
    // What is fed to a control in (g): every other entry of a list, a spin
    // box's least and greatest values, the first and last minute of the
    // day, the other state of a check box. Texts are kept as typed when
    // refused (to be mended) and are not fed.
    static std::vector<QVariant> Fed(const QWidget* control)
    {
        std::vector<QVariant> values;
        constexpr int kMostEntries = 64;
        if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
            if (!spin->isReadOnly())
                for (const int v : {spin->minimum(), spin->maximum()})
                    if (v != spin->value())
                        values.emplace_back(v);
        } else if (const auto* box = qobject_cast<const QComboBox*>(control)) {
            for (int i = 0; i < std::min(box->count(), kMostEntries); ++i)
                if (i != box->currentIndex())
                    values.emplace_back(i);
        } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
            values.emplace_back(check->checkState() == Qt::Checked ? int(Qt::Unchecked) : int(Qt::Checked));
        } else if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
            if (!time->isReadOnly())
                for (const QTime v : {QTime(0, 0), QTime(23, 59)})
                    if (v != time->time())
                        values.emplace_back(v);
        }
        return values;
    }

    // (g)
    void Refuse(const QString& image, const QByteArray& bytes)
    {
        const QString where = image + QStringLiteral(", ") + QString::fromLatin1(Setting->Name);
        std::unique_ptr<TDriven> editor = Open(bytes, where);
        if (!editor)
            return;
        // By their data: a change may build the tree again.
        QList<int> nodes;
        for (QTreeWidgetItem* node : Nodes(editor->Tree()))
            nodes << NodeData(node);
        for (const int data : nodes) {
            QTreeWidgetItem* node = FindNode(editor->Tree(), data);
            if (!node)
                continue;
            ClickNode(editor->Tree(), node);
            if (!editor->Tree().currentItem() || NodeData(editor->Tree().currentItem()) != data)
                continue;
            for (const TControl& c : ControlsOf(*editor, data)) {
                if (!Reach(*editor, c) || qobject_cast<QLineEdit*>(c.Control.data()))
                    continue;
                const QString here = where + QStringLiteral(", node %1, control %2").arg(data).arg(c.Name);
                const QVariant first = ShownState(c.Control);
                for (const QVariant& value : Fed(c.Control)) {
                    if (!Reach(*editor, c))
                        break;
                    ++Candidates;
                    const QByteArray stored = editor->Working();
                    const QByteArray side = editor->SideCopies();
                    const std::optional<int> target = Target(*editor);
                    const QVariant shown = ShownState(c.Control);
                    Prompter.Calls.clear();
                    (void)SetShown(c.Control, value, editor->Tree());
                    const QVariant typed = ShownState(c.Control);
                    // The page change: its check stores the page or refuses.
                    const bool checked = editor->CheckPages();
                    if (checked && Prompter.Calls.empty())
                        continue;
                    // Told, but with nothing refused: a warning, or a
                    // question the user answered Yes (the K8's "Enabling
                    // SMS ... Are you sure?"), after which the page took it.
                    if (checked && Prompter.Calls.size() == 1 && Prompter.Calls.front().Type == TDialogType::Warning)
                        continue;
                    if (checked && Prompter.AnswerYes &&
                        std::all_of(Prompter.Calls.begin(), Prompter.Calls.end(),
                                    [](const auto& call) { return (call.Buttons & TButton::Yes) != 0; }))
                        continue;
                    ++Refusals;
                    const QString told = Prompter.Texts().join(u'|').left(120);
                    const QVariant after = c.Control ? ShownState(c.Control) : QVariant();
                    const bool storedNothing = editor->Working() == stored && editor->SideCopies() == side &&
                                               Target(*editor) == target;
                    // Shown again as stored, a page change stores nothing;
                    // the refused entry kept for mending keeps the page
                    // refusing; anything else is a value nobody chose.
                    Prompter.Calls.clear();
                    const bool again = editor->CheckPages();
                    const bool storedStill = editor->Working() == stored && editor->SideCopies() == side &&
                                             Target(*editor) == target;
                    QString fault;
                    if (!storedNothing || !storedStill)
                        fault = QStringLiteral("a refused value (\"%1\"), then a page change: the stored value changed")
                                    .arg(told);
                    else if (after == shown && !again)
                        fault = QStringLiteral("the stored value shown again, a page change is still refused: %1")
                                    .arg(Prompter.Texts().join(u'|').left(120));
                    else if (after != shown && after != typed)
                        fault = QStringLiteral("a refused value (\"%1\") shows neither the stored value nor the entry")
                                    .arg(told);
                    else if (after == typed && after != shown && again)
                        fault = QStringLiteral("a refused value (\"%1\") is shown and the next page change stores it")
                                    .arg(told);
                    if (!fault.isEmpty()) {
                        Faults.Add('g', c.At.Path, fault, here);
                        (void)editor->Run(kActionDiscardChanges);
                        break;
                    }
                    if (after != shown && Reach(*editor, c))
                        (void)SetShown(c.Control, shown, editor->Tree());
                }
                // Back to what it showed, for the next control.
                if (Reach(*editor, c) && ShownState(c.Control) != first) {
                    (void)SetShown(c.Control, first, editor->Tree());
                    Prompter.Calls.clear();
                    if (!editor->CheckPages())
                        (void)editor->Run(kActionDiscardChanges);
                }
            }
        }
        Prompter.AnswerYes = false;
        editor.reset();
    }

    const TModelRow& M;
    TLogger Logger;
    TRecordingPrompter Prompter;
    const TSetting* Setting = nullptr;
};

TEST_P(EditorFidelity, TakenBackAndRefusedLeaveTheLoggerAsItWas)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TTakeBack run(model);
    run.Run();
    std::printf("EditorFidelity %s: (f) %d controls changed and set back (%d sources of a derived address); (g) %d "
                "values fed, %d refused by a page's check\n",
                model.Name, run.TakenBack, run.Derived, run.Candidates, run.Refusals);
    for (const QString& seen : run.SettledSeen)
        std::printf("EditorFidelity %s: settled, set back and kept: %s\n", model.Name, qPrintable(seen));
    EXPECT_TRUE(run.Faults.Empty()) << run.Faults.Report(model.Name);
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorFidelity, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});


// ---------------------------------------------------------------------------
// Random sequences of what users do in an editor, drawn by RapidCheck over
// every model, from the reference image and from odd ones (all zeros, all
// 0xFF, values the pages must hold, pointers at freed records), under the C,
// German and US settings, in Berlin and on Lord Howe on the days their
// clocks change. A sequence shows pages, sets controls to values of their
// kind (a held entry and a refused value among them), sets them back to what
// they showed at load, discards, loads the logger's own file, saves as
// default, deletes, adds and copies records, sends to the simulated logger
// (and edits and sends again) and, on the K8, opens the editor again under
// another time option. It is judged by invariants that need no second answer:
//   (i)   once every control is set back to what it showed at load, the
//         working copy is the loaded image byte for byte (its stamp aside),
//         leaving asks nothing and Send leaves the logger as it was;
//   (ii)  after Discard, or a Load of the logger's own file, the editor is
//         one newly opened: the steps that follow give the image they give
//         on an editor newly opened;
//   (iii) after a page change every control of the page shows what the
//         working copy holds, or is marked held (as the enumeration reads
//         it back);
//   (iv)  after a delete, add or copy no pointer names a freed record
//         unless it named it before (held, and shown so by (iii)), and no
//         new block takes a measurement a sensor reads;
//   (v)   after a Send the logger took, the logger and the profile hold the
//         working copy byte for byte, and from then on set-backs ((i)) and
//         Discard ((ii)) judge against what the logger holds: the steps that
//         follow give the image they give on an editor newly opened on it;
//   (vi)  after every command (K8) every pointer of the image names a
//         record in use, unless it named it before the command or the
//         logger holds it so (the one pointer rule, K8PointerFaults).
// A failure names its seed and the shrunk sequence, with what each of its
// steps did; each stands as a row of its own below.

// A step of a sequence. Its numbers choose among what the editor offers
// when the step runs (the nodes of the tree, the controls on show, the
// entries of a list), so a shrunk sequence replays as printed.
enum class TStep : int {
    Show,        // A: the node, B: the tab
    Set,         // A: the control on show, B: the value
    SetHeld,     // A: the list on show that has a held entry: picked
    SetRefused,  // A: the control on show, B: which side of its range
    SetBack,     // A: a control set before, back to what it showed at load
    SetAllBack,  // every control set, back; then (i)
    Discard,
    LoadOwn,     // the logger's own file
    SaveDefault,
    Delete,      // A: the record
    Add,         // A: the kind (K8) or record, B: the entry
    Copy,        // A: the record (K8)
    TimeOption,  // B: the K8's time option; the editor opened again
    Send,        // the working copy to the logger; then (v)
};

const char* StepName(TStep step)
{
    static const char* const names[] = {"Show",   "Set",     "SetHeld",     "SetRefused", "SetBack",
                                        "SetAllBack", "Discard", "LoadOwn", "SaveDefault", "Delete",
                                        "Add",    "Copy",    "TimeOption", "Send"};
    return names[int(step)];
}

struct TCommand {
    TCommand() = default;
    TCommand(TStep step, int a, int b) : Step(step), A(a), B(b) {}
    TStep Step = TStep::Show;
    int A = 0;
    int B = 0;
};

// As a row of its own is written.
void showValue(const TCommand& c, std::ostream& os)
{
    os << "{TStep::" << StepName(c.Step) << ", " << c.A << ", " << c.B << "}";
}

// The paths held off until they are mended, each with the fault it meets:
// while one is listed, (i) or (ii) is not judged where the sequence took
// that path (the output counts them). The rows below keep each fault
// failing until its mend lands; then its entry goes. None is held off now.
// A held entry set back is also not judged by (iii) until the next reset.
struct THeldOff {
    int Type; // -1: every model
    const char* Path;
    const char* Why;
};
const std::vector<THeldOff>& HeldOffUntilMended()
{
    static const std::vector<THeldOff> held = {};
    return held;
}

// The settings a sequence runs under, and the instant the logger's clock
// (and the editor's) shows: the day the clocks change.
struct TSequenceSetting {
    TSetting Setting;
    QDateTime Now;
};

const std::vector<TSequenceSetting>& SequenceSettings()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto utc = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); };
    static const std::vector<TSequenceSetting> settings = {
        {{"UTC, C", "UTC", QLocale::c()}, utc(2026, 1, 15, 12, 0)},
        {{"Europe/Berlin, German, the spring change", "Europe/Berlin", german}, utc(2026, 3, 29, 0, 30)},
        {{"Europe/Berlin, US, the autumn change", "Europe/Berlin", us}, utc(2026, 10, 25, 0, 30)},
        {{"Australia/Lord_Howe, US, the April change", "Australia/Lord_Howe", us}, utc(2026, 4, 4, 14, 45)},
        {{"Australia/Lord_Howe, German, the October change", "Australia/Lord_Howe", german}, utc(2026, 10, 3, 15, 15)},
    };
    return settings;
}

// The images a sequence starts from.
enum TImageKind : int { kReferenceImage, kZeroImage, kFFImage, kHeldImage, kPointerImage, kWindPairImage, kImageKinds };
const char* ImageKindName(int kind)
{
    static const char* const names[] = {"reference",   "all 0x00",    "all 0xFF", "values held",
                                        "pointers at freed records", "a wind pair"};
    return names[kind];
}

// Who points at what on a fixed model, where the second reading places it.
struct TReadAt {
    int Offset = 0;
    int Width = 0;
    int Count = 0;
    int Stride = 0;
    [[nodiscard]] int At(int n) const { return Offset + Stride * n; }
};

TReadAt ReadAt(const char* model, const char* control, const char* label = nullptr)
{
    for (const SecondReading::TReadField& f : SecondReading::kFields)
        if (std::strcmp(f.Model, model) == 0 && std::strcmp(f.Control, control) == 0 &&
            (!label || std::strcmp(f.Label, label) == 0))
            return {int(f.Offset), f.Width, f.Count, f.Stride};
    return {};
}

qint64 ReadWord(const QByteArray& image, const TReadAt& at, int n)
{
    const int offset = at.At(n);
    if (at.Width == 1)
        return quint8(image[offset]);
    return qint16(quint16(quint8(image[offset]) | quint8(image[offset + 1]) << 8));
}

void WriteWord(QByteArray& image, const TReadAt& at, int n, qint64 value)
{
    image[at.At(n)] = char(value & 0xFF);
    if (at.Width > 1)
        image[at.At(n) + 1] = char((value >> 8) & 0xFF);
}

struct TPointerRows {
    TReadAt Source;         // a sensor's source, 0 off
    int Sdi12Source = -1;   // the source that reads an SDI-12 device
    TReadAt Device;         // an SDI-12 sensor's device (0-based)
    TReadAt Address;        // a device's address code, -1 off
    int DerivedSource = -1; // the source that derives from a sensor
    TReadAt Derived;        // a derived sensor's sensor (0-based)
    TReadAt Alarm;          // an alarm's sensor (1-based, 0 none)
    TReadAt Output;         // the analogue output's sensor (1-based, 0 none)
};

std::optional<TPointerRows> PointerRows(int type)
{
    TPointerRows p;
    switch (type) {
    case 12:
        p.Source = ReadAt("K4FX", "cboSensorSource");
        p.Sdi12Source = 12;
        p.Device = ReadAt("K4FX", "cboSDI12Device");
        p.Address = ReadAt("K4FX", "cboSDI12Address");
        p.Alarm = ReadAt("K4FX", "", "Alarm Source Sensor");
        return p;
    case 13:
        p.Source = ReadAt("K9FX", "cboSensorSource");
        p.Sdi12Source = 19;
        p.Device = ReadAt("K9FX", "cboSDI12Device");
        p.Address = ReadAt("K9FX", "cboSDI12Address");
        p.DerivedSource = 26;
        p.Derived = ReadAt("K9FX", "cboDerivationSourceSensor");
        p.Alarm = ReadAt("K9FX", "", "Alarm Source Sensor");
        p.Output = ReadAt("K9FX", "cboAOutSource");
        return p;
    case 10:
        p.Source = ReadAt("K9X", "cboSensorSource");
        p.Output = ReadAt("K9X", "cboAOutSource");
        return p;
    case 15:
        p.Source = ReadAt("QuendalFX", "cboSensorSource");
        p.Alarm = ReadAt("QuendalFX", "", "Alarm Sensor");
        return p;
    case 14:
        p.Source = ReadAt("BrellowFX", "cboSensorSource");
        p.Alarm = ReadAt("BrellowFX", "", "Alarm Sensor");
        return p;
    default:
        return std::nullopt;
    }
}

// A pointer an image holds: what points, the record it names, and whether
// that record is in use.
struct TPointer {
    std::string What;
    qint64 Named;
    bool Live;
};

// An SDI-12 device is on at an address of 0 to 9 and off at -1; but a
// logger whose every device address is 0 never had SDI-12 set up, and every
// device of it is off (the editor shows each "Disabled").
bool DeviceOn(const TPointerRows& p, const QByteArray& image, int device)
{
    bool setUp = false;
    for (int d = 0; d < p.Address.Count; ++d)
        setUp = setUp || ReadWord(image, p.Address, d) != 0;
    return setUp && ReadWord(image, p.Address, device) >= 0;
}

std::vector<TPointer> FixedPointers(const TPointerRows& p, const QByteArray& image)
{
    std::vector<TPointer> pointers;
    const auto sensorLive = [&](qint64 sensor) {
        return sensor >= 1 && sensor <= p.Source.Count && ReadWord(image, p.Source, int(sensor - 1)) != 0;
    };
    for (int k = 0; k < p.Source.Count; ++k) {
        const qint64 source = ReadWord(image, p.Source, k);
        if (p.Sdi12Source >= 0 && source == p.Sdi12Source && p.Device.Count > 0) {
            const qint64 device = ReadWord(image, p.Device, k);
            const bool live = device >= 0 && device < p.Address.Count && DeviceOn(p, image, int(device));
            pointers.push_back({"sensor " + std::to_string(k + 1) + " device", device + 1, live});
        }
        if (p.DerivedSource >= 0 && source == p.DerivedSource && p.Derived.Count > 0) {
            const qint64 from = ReadWord(image, p.Derived, k) + 1;
            pointers.push_back({"sensor " + std::to_string(k + 1) + " derived from sensor", from, sensorLive(from)});
        }
    }
    for (int j = 0; j < p.Alarm.Count; ++j)
        if (const qint64 sensor = ReadWord(image, p.Alarm, j); sensor > 0)
            pointers.push_back({"alarm " + std::to_string(j + 1) + " sensor", sensor, sensorLive(sensor)});
    // The analogue output's list offers every sensor, on or off, each named
    // as it is ("3: Disabled"): only a sensor outside the table is lost.
    if (p.Output.Count > 0)
        if (const qint64 sensor = ReadWord(image, p.Output, 0); sensor > 0)
            pointers.push_back({"analogue output sensor", sensor, sensor <= p.Source.Count});
    return pointers;
}

// The K8's records: sensor 108 bytes at 4528 (multiplier +8, source u16
// +12, related u16 +14, name +16), alarm 36 bytes at 9928 (sensor +12,
// flags +14, name +15), SDI-12 device 48 bytes at 4048 (address +0, name +1,
// variables i32 +24), the measurement map's 8-byte entries at 14680 (key
// i32, first slot +4, count +5); a source from 65 reads measurement
// source - 65.
namespace k8 {
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kAlarmSize = 36;
constexpr int kSdi12 = 4048;
constexpr int kMap = 14680;
constexpr int kSensors = 50;
constexpr int kAlarms = 100;
constexpr int kMeasurementSource = 65;

int SensorAt(int slot)
{
    return kSensor + kSensorSize * slot;
}

std::set<int> HeldSlots(const QByteArray& image)
{
    std::set<int> held;
    for (int e = 0; e < 64; ++e) {
        if (K8ReadU32(image, kMap + 8 * e) == 0)
            continue;
        const int first = quint8(image[kMap + 8 * e + 4]);
        for (int i = first; i < first + quint8(image[kMap + 8 * e + 5]) && i < 192; ++i)
            held.insert(i);
    }
    return held;
}

// The pointers that break the rule: a sensor on a measurement no block
// holds, a sensor naming a partner that is gone or does not name it back.
std::set<std::string> Broken(const QByteArray& image)
{
    std::set<std::string> broken;
    const std::set<int> held = HeldSlots(image);
    for (int n = 0; n < kSensors; ++n) {
        const int source = K8ReadU16(image, SensorAt(n) + 12);
        if (source >= kMeasurementSource && source < kMeasurementSource + 192 &&
            !held.contains(source - kMeasurementSource))
            broken.insert("sensor " + std::to_string(n + 1) + " reads freed measurement " +
                          std::to_string(source - kMeasurementSource));
        // A partner that is gone; one that names another (the partner of a
        // copied wind sensor names the sensor copied) is no fault, and one
        // put into a slot a sensor still names is judged by (vi).
        const int related = K8ReadU16(image, SensorAt(n) + 14);
        if (related >= 1 && related <= kSensors && source != 0 && K8ReadU16(image, SensorAt(related - 1) + 12) == 0)
            broken.insert("sensor " + std::to_string(n + 1) + " names partner " + std::to_string(related) +
                          ", which is gone");
    }
    return broken;
}

// The reference with what loggers in the field hold: a sensor on a
// measurement no device owns, an SDI-12 device whose block another sensor
// reads, an alarm watching a deleted sensor.
QByteArray PointerImage()
{
    QByteArray image = K8Reference();
    image[kSdi12] = '3';
    image.replace(kSdi12 + 1, 6, "ProbeA");
    K8WriteU32(image, kSdi12 + 24, 2);
    K8WriteU32(image, kMap, 5);
    image[kMap + 4] = 0;
    image[kMap + 5] = 2;
    const auto sensor = [&](int slot, const char* name, int source) {
        K8WriteU16(image, SensorAt(slot) + 12, quint16(source));
        K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u);
        image.replace(SensorAt(slot) + 16, int(qstrlen(name)), name);
    };
    sensor(1, "Stage", kMeasurementSource + 0);
    sensor(4, "Stray", kMeasurementSource + 2);
    image[kAlarm + kAlarmSize * 1 + 12] = 9;
    image[kAlarm + kAlarmSize * 1 + 14] = 1;
    image.replace(kAlarm + kAlarmSize * 1 + 15, 4, "Gone");
    return image;
}

// The pointers at freed records and a wind pair under its Wind Device node
// (vector wind speed and direction, each naming the other, as the wind
// wizard makes them), with an alarm watching the speed.
QByteArray WindPairImage()
{
    QByteArray image = PointerImage();
    const struct {
        int Slot;
        const char* Name;
        int Mode;
        int Partner; // 1-based
    } pair[] = {{6, "Speed", 4, 8}, {7, "Heading", 5, 7}};
    for (const auto& p : pair) {
        K8WriteU16(image, SensorAt(p.Slot) + 12, 1);
        K8WriteU32(image, SensorAt(p.Slot) + 8, 0x3F800000u);
        image.replace(SensorAt(p.Slot) + 16, int(qstrlen(p.Name)), p.Name);
        K8WriteU32(image, SensorAt(p.Slot) + 104, quint32(p.Mode));
        K8WriteU16(image, SensorAt(p.Slot) + 14, quint16(p.Partner));
    }
    image[kAlarm + kAlarmSize * 2 + 12] = 7;
    image[kAlarm + kAlarmSize * 2 + 14] = 1;
    image.replace(kAlarm + kAlarmSize * 2 + 15, 4, "Gust");
    return image;
}
} // namespace k8

// The fixed models' reference with pointers at freed records: an alarm and
// the analogue output on a sensor that is off, a sensor on an SDI-12
// device that is off, a derived sensor on a sensor that is off.
QByteArray FixedPointerImage(const TModelRow& model)
{
    QByteArray image = model.Reference();
    const std::optional<TPointerRows> rows = PointerRows(model.Type);
    if (!rows)
        return image;
    const TPointerRows& p = *rows;
    std::vector<int> off;
    for (int k = 0; k < p.Source.Count; ++k)
        if (ReadWord(image, p.Source, k) == 0)
            off.push_back(k);
    if (off.size() < 3)
        return image;
    if (p.Alarm.Count > 0)
        WriteWord(image, p.Alarm, 0, off[0] + 1);
    if (p.Output.Count > 0)
        WriteWord(image, p.Output, 0, off[0] + 1);
    if (p.Sdi12Source >= 0 && p.Address.Count > 0)
        for (int d = 0; d < p.Address.Count; ++d)
            if (ReadWord(image, p.Address, d) < 0) {
                WriteWord(image, p.Source, off[1], p.Sdi12Source);
                WriteWord(image, p.Device, off[1], d);
                break;
            }
    if (p.DerivedSource >= 0 && p.Derived.Count > 0) {
        WriteWord(image, p.Source, off[2], p.DerivedSource);
        WriteWord(image, p.Derived, off[2], off[0]);
    }
    return image;
}

class TSequences {
public:
    explicit TSequences(const TModelRow& model) : M(model), Logger(model), Judge(model)
    {
        // A dialog a step opens is closed, and said: no step waits on one.
        FDialogs.setInterval(50);
        QObject::connect(&FDialogs, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                FLog.push_back("    a dialog opened: " + modal->windowTitle().toStdString());
                modal->close();
            }
        });
    }

    // Runs one sequence; "" or the invariant it broke, with what each step did.
    std::string Run(int image, int rows, int setting, int timeOption, const std::vector<TCommand>& commands)
    {
        const TSequenceSetting& s = SequenceSettings()[std::size_t(setting)];
        TSettingScope scope(s.Setting);
        Judge.Setting = &s.Setting;
        FSetting = &s.Setting;
        Logger.Rig.Clock.Advance(Logger.Rig.Clock.NowUtc().msecsTo(s.Now));
        FImage = ImageOf(image, rows);
        FSentSide.reset();
        FNoModule = false;
        FSavedDefault = nullptr;
        Logger.TimeOption = timeOption;
        FLog.clear();
        FLog.push_back("  " + std::string(M.Name) + ", " + ImageKindName(image) + " image (rows " +
                       std::to_string(rows) + "), " + s.Setting.Name +
                       (M.Type == 17 ? ", time option " + std::to_string(timeOption) : std::string()));
        QElapsedTimer spent;
        spent.start();
        FDialogs.start();
        const int notSetBack = NotSetBack;
        std::string fault = Drive(commands);
        FDialogs.stop();
        // Traced, a round with a set-back that could not be made tells its steps.
        if (Trace() && NotSetBack != notSetBack)
            for (const std::string& line : FLog)
                std::printf("not set back:%s\n", line.c_str());
        ++Sequences;
        // The sequences RapidCheck draws until one breaks an invariant, and
        // then the shorter forms of that one it tries.
        TCount& count = Shrinking ? Shrunk : Drawn;
        ++count.Sequences;
        count.Commands += qint64(commands.size());
        count.Ms += spent.elapsed();
        if (!fault.empty())
            Shrinking = true;
        if (!fault.empty()) {
            std::string out = fault + "\n  the steps:\n";
            for (const std::string& line : FLog)
                out += line + "\n";
            return out;
        }
        return {};
    }

    // The number edits held at load on the pages of an image (a value
    // outside their range, or one they cannot show exactly) that show a
    // number the keys type: the node and the input that reach each, as Show
    // and Set pick them (under the C settings).
    struct THeldNumber {
        int Node;
        int Input;
        QString Name;
    };
    std::vector<THeldNumber> HeldNumbers(int image)
    {
        return HeldControls(
            image, [](const TInput& input) { return qobject_cast<QLineEdit*>(input.Control) != nullptr; },
            [](const TInput& input) {
                const auto* edit = qobject_cast<QLineEdit*>(input.Control);
                // A number the keys type (not a float's "nan", say).
                static const QRegularExpression typed(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
                const TFieldKind kind = input.At->Field->Kind;
                if (kind != TFieldKind::Text && kind != TFieldKind::TextFull && kind != TFieldKind::IPv4 &&
                    typed.match(edit->text()).hasMatch())
                    return input.Control->objectName() + QStringLiteral(" showing ") + edit->text();
                return QString();
            });
    }

    // The check boxes held at load on the pages of an image (partly checked
    // for a value neither on nor off): the node and the input that reach
    // each, as Show and Set pick them (under the C settings).
    std::vector<THeldNumber> HeldChecks(int image)
    {
        return HeldControls(
            image,
            [](const TInput& input) {
                const auto* check = qobject_cast<QCheckBox*>(input.Control);
                return check && check->checkState() == Qt::PartiallyChecked;
            },
            [](const TInput& input) { return input.Control->objectName(); });
    }

    // The sensors with a source list and an offset edit, with the last
    // other entry of the list after which the offset is offered (a pulse or
    // counter source at load greys it out on some models; the keys that
    // reach the last entry pass the sources below it, pulse ones among
    // them): the node, the source's input, the entry and the offset's
    // inputs then.
    struct TSourceOffset {
        int Node = 0;
        int Source = 0;
        int Entry = 0;
        int Offset = 0;
        QString Name;
    };
    std::vector<TSourceOffset> SourceOffsets(int image)
    {
        const TSequenceSetting& s = SequenceSettings()[0];
        TSettingScope scope(s.Setting);
        Judge.Setting = &s.Setting;
        FSetting = &s.Setting;
        FImage = ImageOf(image, 0);
        std::vector<TSourceOffset> found;
        std::string fault;
        const std::unique_ptr<TDriven> editor = Open(&fault);
        if (!editor)
            return found;
        QTreeWidget& tree = editor->Tree();
        const auto isOffset = [](const QWidget* control) {
            return qobject_cast<const QLineEdit*>(control) &&
                   (control->objectName() == QLatin1String("edtCalibOffset") ||
                    control->objectName() == QLatin1String("edtOffset"));
        };
        const QList<QTreeWidgetItem*> nodes = Nodes(tree);
        for (int n = 0; n < int(nodes.size()); ++n) {
            ClickNode(tree, nodes[n]);
            const std::vector<TInput> inputs = Inputs(*editor);
            int source = -1;
            for (int i = 0; i < int(inputs.size()); ++i) {
                const QWidget* control = inputs[std::size_t(i)].Control;
                if (qobject_cast<const QComboBox*>(control) && control->objectName().endsWith(QLatin1String("SensorSource")))
                    source = i;
            }
            if (source < 0)
                continue;
            const auto* box = qobject_cast<const QComboBox*>(inputs[std::size_t(source)].Control);
            const int count = box->count();
            const int loaded = box->currentIndex();
            for (int b = count - 1; b >= 0; --b) {
                if (b == loaded)
                    continue;
                ClickNode(tree, nodes[n]);
                const std::vector<TInput> before = Inputs(*editor);
                if (source >= int(before.size()))
                    break;
                (void)SetTo(*editor, before[std::size_t(source)], b);
                const std::vector<TInput> after = Inputs(*editor);
                const std::size_t had = found.size();
                for (int j = 0; j < int(after.size()); ++j)
                    if (isOffset(after[std::size_t(j)].Control))
                        found.push_back({n, source, b, j,
                                         after[std::size_t(j)].Control->objectName() + QStringLiteral(" after entry ") +
                                             QString::number(b)});
                if (found.size() != had)
                    break;
            }
            // Back to the loaded source for the next sensor's look.
            ClickNode(tree, nodes[n]);
            const std::vector<TInput> now = Inputs(*editor);
            if (source < int(now.size()))
                (void)SetTo(*editor, now[std::size_t(source)], loaded);
        }
        return found;
    }

    bool HoldOff = true; // the property leaves the paths held off; a row does not
    int Unjudged = 0;    // judgements left out on a path held off
    int NotSetBack = 0;  // (i) left out: a control the harness could not set back
    std::map<std::string, int> NotSetBackWhy; // which control, of what kind, and why
    std::map<std::string, int> Missed;        // of those, set-backs the user has a way to make
    int Sequences = 0;
    int Commands = 0;    // steps run, the replays of (ii) among them
    struct TCount {
        qint64 Sequences = 0;
        qint64 Commands = 0; // as drawn, without the replays
        qint64 Ms = 0;
    };
    TCount Drawn;           // the sequences drawn, up to the first that breaks an invariant
    TCount Shrunk;          // then the shorter forms of it RapidCheck tries
    bool Shrinking = false; // one broke an invariant: RapidCheck shrinks it
    std::map<std::string, int> Done; // steps that did something, by kind
    int JudgedSetBack = 0;           // (i) judged
    int SendsJudged = 0;             // (v) judged: Sends the logger took
    int Replayed = 0;                // (ii) judged by a replay
    int PagesJudged = 0;             // (iii) judged
    int PointersJudged = 0;          // (iv) judged
    int EveryPointerJudged = 0;      // (vi) judged

private:
    struct TTouched {
        int Node;
        QPointer<QWidget> Control;
        QString Name;
        QVariant State;      // what it showed at load
        bool Held = false;   // marked held at load
        bool EmptyShown = false; // an empty stored text shown as a default
        QString Text;            // a list's entry at load, as it reads
    };
    // Why a path is held off for this model; null when it is not.
    const char* HeldOffWhy(const char* path) const
    {
        if (!HoldOff)
            return nullptr;
        for (const THeldOff& h : HeldOffUntilMended())
            if ((h.Type < 0 || h.Type == M.Type) && std::strcmp(h.Path, path) == 0)
                return h.Why;
        return nullptr;
    }
    struct TInput {
        QWidget* Control;
        const TImageLayout* Layout; // null: a control the page fills itself
        std::optional<TFieldAt> At;
    };

    // The controls held at load on the pages of an image that `kind` takes,
    // each met once: the node and the input that reach it, named as `name`
    // names it (an empty name passes it by), under the C settings.
    std::vector<THeldNumber> HeldControls(int image, const std::function<bool(const TInput&)>& kind,
                                          const std::function<QString(const TInput&)>& name)
    {
        const TSequenceSetting& s = SequenceSettings()[0];
        TSettingScope scope(s.Setting);
        Judge.Setting = &s.Setting;
        FSetting = &s.Setting;
        FImage = ImageOf(image, 0);
        std::vector<THeldNumber> held;
        std::string fault;
        const std::unique_ptr<TDriven> editor = Open(&fault);
        if (!editor)
            return held;
        QTreeWidget& tree = editor->Tree();
        std::set<QWidget*> seen;
        const QList<QTreeWidgetItem*> nodes = Nodes(tree);
        for (int n = 0; n < int(nodes.size()); ++n) {
            ClickNode(tree, nodes[n]);
            const std::vector<TInput> inputs = Inputs(*editor);
            for (int i = 0; i < int(inputs.size()); ++i) {
                const TInput& input = inputs[std::size_t(i)];
                if (!input.At || !kind(input) || !IsHeld(input.Control) || !seen.insert(input.Control).second)
                    continue;
                if (const QString named = name(input); !named.isEmpty())
                    held.push_back({n, i, named});
            }
        }
        return held;
    }

    QByteArray ImageOf(int kind, int rows)
    {
        const int size = int(M.Layout.Size);
        switch (kind) {
        case kZeroImage:
            return QByteArray(size, '\0');
        case kFFImage:
            return QByteArray(size, '\xFF');
        case kHeldImage: {
            // Three of the field table's rows just outside what they hold,
            // together in the reference.
            if (FFieldImages.empty())
                FFieldImages = FieldImages(M, 1);
            const QByteArray reference = M.Reference();
            QByteArray image = reference;
            if (FFieldImages.empty())
                return image;
            for (int k = 0; k < 3; ++k) {
                const QByteArray& held = FFieldImages[std::size_t((rows * 7 + k * 131) % int(FFieldImages.size()))].Image;
                for (int i = 0; i < size && i < held.size() && i < reference.size(); ++i)
                    if (held[i] != reference[i])
                        image[i] = held[i];
            }
            return image;
        }
        case kPointerImage:
            return M.Type == 17 ? k8::PointerImage() : FixedPointerImage(M);
        case kWindPairImage:
            // The fixed models keep no wind pairs: their pointers at freed records.
            return M.Type == 17 ? k8::WindPairImage() : FixedPointerImage(M);
        default:
            return M.Reference();
        }
    }
    QByteArray Side() const
    {
        if (M.Type == 13)
            return K9FXTest::FixtureSampler();
        if (M.Type == 10)
            return QByteArray(int(kK9XLookupBlockSize), '\0');
        return QByteArray();
    }
    std::optional<int> Target(TDriven& editor) const
    {
        if (auto* fixed = qobject_cast<TfrFixedEditor*>(&editor.Frame()); fixed && fixed->Session())
            return int(fixed->Session()->TargetCommsAddress);
        return std::nullopt;
    }
    std::unique_ptr<TDriven> Open(std::string* fault)
    {
        TPhase phase("open");
        const int address = M.Type == 16 ? Get16(FImage, 242) : TDeviceRig::kAddress;
        {
            TPhase held("open: the logger takes the image");
            if (!Logger.Hold(FImage, FSentSide ? *FSentSide : Side(), address)) {
                *fault = "the simulated logger did not take the image";
                return nullptr;
            }
        }
        Prompter.Calls.clear();
        Prompter.AnswerYes = true;
        std::unique_ptr<TDriven> editor = Logger.Open(Prompter, *FSetting);
        if (!editor) {
            *fault = "no editor opened";
            return nullptr;
        }
        TPhase active("open: made the active window");
        // Every editor a sequence opens is the active window, as the one a
        // user works in is: a control given the focus loses it when the
        // next is set, and the page check that runs then runs on each (an
        // editor opened again, behind none, is not made active by itself).
        // The offscreen platform makes a window active as its events are
        // handled: handled here until it is (a wait of QTest's sleeps 10 ms
        // between its looks), then QTest's wait if it never is.
        QWidget* window = editor->Frame().window();
        window->activateWindow();
        for (int look = 0; look < 100 && !window->isActiveWindow(); ++look)
            QCoreApplication::processEvents();
        if (!window->isActiveWindow())
            (void)QTest::qWaitForWindowActive(window);
        FLoaded = editor->Working();
        FLoadedSide = editor->SideCopies();
        FLoadedTarget = Target(*editor);
        FHeld = Logger.Held();
        FAddress = Logger.Rig.Profile.CommsAddr;
        return editor;
    }
    void Reset(int step)
    {
        FTouched.clear();
        FFirstShown.clear();
        FStructural = false;
        FPending = false;
        FReset = step;
        FHeldBack.clear();
        FResetGates.clear();
    }
    // The "Allow changes to unsafe values" boxes ticked in the editor: the
    // user's own leave in this editor, kept beside the image, not in it.
    static QStringList GatesTicked(TDriven& editor)
    {
        QStringList ticked;
        for (QCheckBox* gate : editor.Frame().findChildren<QCheckBox*>())
            if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isChecked())
                ticked << gate->objectName();
        return ticked;
    }
    // Where the editor stands: its node and the tabs on show.
    struct TStand {
        int Node = -1;
        std::vector<std::pair<QString, int>> Tabs;
    };
    TStand Stand(TDriven& editor) const
    {
        TStand stand{Current(editor), {}};
        for (QWidget* page : editor.PagesOnShow())
            for (QTabWidget* tabs : page->findChildren<QTabWidget*>())
                if (tabs->isVisible())
                    stand.Tabs.push_back({tabs->objectName(), tabs->currentIndex()});
        return stand;
    }
    void StandAt(TDriven& editor, const TStand& stand)
    {
        if (QTreeWidgetItem* node = FindNode(editor.Tree(), stand.Node); node && Current(editor) != stand.Node)
            ClickNode(editor.Tree(), node);
        for (const auto& [name, index] : stand.Tabs)
            for (QWidget* page : editor.PagesOnShow())
                for (QTabWidget* tabs : page->findChildren<QTabWidget*>())
                    if (tabs->objectName() == name && tabs->isVisible() && tabs->currentIndex() != index &&
                        index >= 0 && index < tabs->count())
                        Click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    }
    QSet<int> StampBytes() const { return Judge.StampBytes(); }
    // The bytes (a K8's by parameter) where two images differ, the stamp aside.
    QList<int> Unlike(const QByteArray& a, const QByteArray& b) const
    {
        QList<int> offsets;
        const QSet<int> stamp = StampBytes();
        for (const int offset : Judge.Differences(a, b))
            if (!stamp.contains(offset) && !(FNoModule && offset >= kK8ModuleWord1Offset && offset < kK8ModuleWord1Offset + 8))
                offsets << offset;
        return offsets;
    }
    QString FieldsAt(const QList<int>& offsets) const
    {
        QStringList names;
        for (const int offset : offsets.mid(0, 4)) {
            QString name = QStringLiteral("@%1").arg(offset);
            for (const TFieldAt& f : FlattenFields(M.Layout))
                if (FieldBytes(f).contains(offset)) {
                    name = f.Path + name;
                    break;
                }
            names << name;
        }
        return QStringLiteral("%1 byte(s) differ: %2").arg(offsets.size()).arg(names.join(QStringLiteral(", ")));
    }

    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree) const
    {
        tree.expandAll();
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const int data = NodeData(*it);
            if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                                 data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
                continue;
            nodes << *it;
        }
        return nodes;
    }
    int Current(TDriven& editor) const
    {
        return editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
    }
    // The controls on show a user changes a value with, bound or the page's own.
    std::vector<TInput> Inputs(TDriven& editor)
    {
        std::map<QWidget*, std::pair<const TImageLayout*, std::optional<TFieldAt>>> bound;
        for (const TBound& b : editor.Bound())
            for (const QString& name : b.Binder->BoundNames())
                if (QWidget* control = b.Binder->Control(name))
                    bound[control] = {b.Layout, FieldOnShow(*b.Layout, *b.Binder, name)};
        std::vector<TInput> inputs;
        for (QWidget* page : editor.PagesOnShow())
            for (QWidget* control : page->findChildren<QWidget*>()) {
                if (!IsInput(control) || !control->isVisible() || !control->isEnabled())
                    continue;
                bool inGrid = false;
                for (const QWidget* up = control->parentWidget(); up && !inGrid; up = up->parentWidget())
                    inGrid = qobject_cast<const QAbstractItemView*>(up) != nullptr;
                if (inGrid)
                    continue;
                if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control); spin && spin->isReadOnly())
                    continue;
                if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && edit->isReadOnly())
                    continue;
                const auto it = bound.find(control);
                if (it != bound.end() && it->second.second && NeverWritten(*it->second.second->Field))
                    continue;
                if (it != bound.end())
                    inputs.push_back({control, it->second.first, it->second.second});
                else
                    inputs.push_back({control, nullptr, std::nullopt});
            }
        return inputs;
    }
    void Touch(TDriven& editor, const TInput& input)
    {
        // One widget serves every record of a kind (the SDI-12 device
        // pages): a control is touched once per node.
        QWidget* control = input.Control;
        for (const TTouched& t : FTouched)
            if (t.Control == control && t.Node == Current(editor))
                return;
        bool emptyShown = false;
        if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && input.At && !edit->text().isEmpty()) {
            const TFieldKind kind = input.At->Field->Kind;
            const QByteArray stored = editor.Working().mid(int(input.At->Offset), 4);
            if (kind == TFieldKind::Text || kind == TFieldKind::TextFull)
                emptyShown = !stored.isEmpty() && stored[0] == '\0';
            else if (kind == TFieldKind::IPv4)
                emptyShown = stored == QByteArray(4, '\0');
        }
        // What it showed when its page was first on show: a rule may have
        // changed it since (a source picked on the same page).
        QVariant state = ShownState(control);
        bool held = IsHeld(control);
        QString text = ListText(control);
        if (const auto first = FFirstShown.find({Current(editor), control}); first != FFirstShown.end())
            std::tie(state, held, text) = first->second;
        FTouched.push_back({Current(editor), control, control->objectName(), state, held, emptyShown, text});
    }
    // Notes what each control on show shows, once a node since the last
    // reset: what it showed at load, before any change of this page.
    void NoteFirstShown(TDriven& editor)
    {
        const int node = Current(editor);
        for (const TInput& input : Inputs(editor))
            if (input.Control)
                FFirstShown.try_emplace({node, input.Control}, ShownState(input.Control), IsHeld(input.Control),
                                        ListText(input.Control));
    }
    // A control a box of its page hides or greys, the box back as loaded:
    // the user ticks (or clears) the box, which brings the control, and the
    // box goes back once the control is set back. Whether the control is
    // on show: the box flipped, or null.
    const TTouched* ReachThroughBox(TDriven& editor, const TTouched& t)
    {
        for (const TTouched& box : FTouched) {
            auto* check = qobject_cast<QCheckBox*>(box.Control.data());
            if (!check || box.Held || box.Node != t.Node || !Reach(editor, box) || !ShowsAsLoaded(box))
                continue;
            Click(check, QPoint(8, check->height() / 2));
            if (Reach(editor, t))
                return &box;
            if (Reach(editor, box) && !ShowsAsLoaded(box))
                (void)PutBack(box, editor.Tree());
        }
        return nullptr;
    }
    static QString ListText(const QWidget* control)
    {
        const auto* box = qobject_cast<const QComboBox*>(control);
        return box ? box->currentText() : QString();
    }
    // Whether the touched control shows again what it showed at load: a
    // list, the entry that reads as its entry at load did.
    static bool ShowsAsLoaded(const TTouched& t)
    {
        if (const auto* box = qobject_cast<const QComboBox*>(t.Control.data()); box && !t.Text.isEmpty())
            return box->currentText() == t.Text;
        return ShownState(t.Control) == t.State;
    }
    // Sets the touched control back as the user does; whether it shows what
    // it showed at load. A list's entry at load is picked again where it
    // stands now. A held entry goes once the list is filled from a value
    // the user picked; an entry the list offers that reads the same (the
    // "Disabled" of a device never set up, whose stored 0 the list held) is
    // then the user's way back. A held code no entry reads as ("(stored:
    // 9)") has none: the set-back is not made, and (i) not judged.
    static bool PutBack(const TTouched& t, QTreeWidget& tree)
    {
        // An unsafe value's edit reads only while changes to unsafe values
        // are not allowed: the user allows them, sets it back and clears
        // the box again (which stores the page).
        if (auto* edit = qobject_cast<QLineEdit*>(t.Control.data()); edit && edit->isReadOnly())
            for (QCheckBox* gate : edit->window()->findChildren<QCheckBox*>())
                if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isVisible() &&
                    gate->isEnabled() && !gate->isChecked()) {
                    (void)SetShown(gate, int(Qt::Checked), tree);
                    const bool back = SetShown(edit, t.State, tree);
                    (void)SetShown(gate, int(Qt::Unchecked), tree);
                    return back && ShowsAsLoaded(t);
                }
        auto* box = qobject_cast<QComboBox*>(t.Control.data());
        if (!box || t.Text.isEmpty())
            return SetShown(t.Control, t.State, tree);
        int target = t.State.toInt();
        if (box->itemText(target) != t.Text) {
            target = -1;
            for (int i = 0; i < box->count() && target < 0; ++i)
                if (IsHeldEntry(box, i) && box->itemText(i) == t.Text)
                    target = i;
            if (target < 0)
                target = box->findText(t.Text, Qt::MatchExactly);
        }
        if (target < 0)
            return false;
        // Picked from the open list, as with the mouse: the keys would walk
        // through the entries between, each a pick of its own (an address
        // picked on the way drops the held entry).
        if (box->currentIndex() != target) {
            box->setFocus();
            box->showPopup();
            QAbstractItemView* view = box->view();
            view->setCurrentIndex(box->model()->index(target, box->modelColumn()));
            QTest::keyClick(view, Qt::Key_Return);
            if (box->view()->isVisible())
                box->hidePopup();
            tree.setFocus();
        }
        return ShowsAsLoaded(t);
    }
    bool Reach(TDriven& editor, const TTouched& t)
    {
        if (!t.Control)
            return false;
        QTreeWidgetItem* node = FindNode(editor.Tree(), t.Node);
        if (!node)
            return false;
        if (Current(editor) != t.Node) {
            ClickNode(editor.Tree(), node);
            FPending = false;
        }
        if (Current(editor) != t.Node || !t.Control)
            return false;
        BringOnShow(editor, t.Control);
        return t.Control->isVisible() && t.Control->isEnabled();
    }
    // Why a touched control could not be set back: its kind, name and
    // what stood in the way (gathered by kind of reason, not by value).
    // Where the user has no way back to what a control showed at load, so
    // that (i) cannot be judged: a line edit held at load (it showed the
    // nearest text it could, and typed back that text is a value of the
    // user's); a list's held entry once a fill from the user's pick dropped
    // it, where no entry the list offers reads the same. A check box partly
    // checked at load has one: the click after off (PutBack's second).
    static bool NoWayBack(const TTouched& t)
    {
        if (!t.Control)
            return false;
        if (t.Held && qobject_cast<const QLineEdit*>(t.Control.data()))
            return true;
        const auto* box = qobject_cast<const QComboBox*>(t.Control.data());
        return box && !t.Text.isEmpty() && box->findText(t.Text, Qt::MatchExactly) < 0;
    }
    std::pair<std::string, bool> WhyNotBack(const TTouched& t, bool reached) const
    {
        const bool noWay = NoWayBack(t);
        return {Why(t, reached) + (noWay ? " (no way back for the user)" : ""), !noWay};
    }
    std::string Why(const TTouched& t, bool reached) const
    {
        QWidget* control = t.Control;
        if (!control)
            return t.Name.toStdString() + ": deleted";
        const std::string what = std::string(control->metaObject()->className()) + " " + t.Name.toStdString();
        if (!reached)
            return what + (control->isVisible() ? ": not enabled" : ": not on show");
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            const int want = t.State.toInt();
            if (box->findText(t.Text, Qt::MatchExactly) < 0)
                return what + (t.Held ? ": its held entry at load" : ": its entry at load") + " is gone from the list";
            return what + (t.Held ? ": held entry at load" : "") + (IsHeldEntry(box, want) ? ", entry held" : "") +
                   ", stops on " + (IsHeldEntry(box, box->currentIndex()) ? "a held entry" : "another entry");
        }
        return what + (t.Held ? ": held at load" : "") + ", shows another value";
    }
    static QString Shown(const QWidget* control)
    {
        const std::optional<QString> value = PageValue(control);
        return value ? *value : ShownState(control).toString();
    }
    // Sets control to a value of its kind chosen by b; what it did, or "".
    std::string SetTo(TDriven& editor, const TInput& input, int b)
    {
        QWidget* control = input.Control;
        QVariant target;
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            if (box->count() < 2)
                return {};
            int index = b % box->count();
            if (index == box->currentIndex())
                index = (index + 1) % box->count();
            target = index;
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            const qint64 lo = spin->minimum(), hi = spin->maximum(), now = spin->value();
            const qint64 picks[] = {lo, hi, now + 1, now - 1, lo + qint64(b) % (hi - lo + 1)};
            qint64 value = std::clamp(picks[b % 5], lo, hi);
            if (value == now)
                value = now < hi ? now + 1 : now - 1;
            if (value < lo || value > hi)
                return {};
            target = int(value);
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
            const double picks[] = {spin->minimum(), spin->maximum(), spin->value() + 1, spin->value() - 1};
            double value = std::clamp(picks[b % 4], spin->minimum(), spin->maximum());
            if (value == spin->value())
                value = spin->value() + 1 <= spin->maximum() ? spin->value() + 1 : spin->value() - 1;
            target = value;
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            target = int(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
            QTime value(b % 24, (b / 24 * 15) % 60);
            if (value == time->time())
                value = value.addSecs(3600);
            target = value;
        } else if (qobject_cast<QLineEdit*>(control)) {
            if (!input.At || !input.Layout)
                return {};
            const QString before = Shown(control);
            if (!ChangeControl(control, *input.Layout, *input.At, FSetting->Locale, editor.Tree()))
                return {};
            return "typed " + Shown(control).toStdString() + " (was " + before.toStdString() + ")";
        }
        if (!target.isValid())
            return {};
        const QString before = Shown(control);
        (void)SetShown(control, target, editor.Tree());
        return "set to " + Shown(control).toStdString() + " (was " + before.toStdString() + ")";
    }

    std::string Step(std::unique_ptr<TDriven>& editor, const TCommand& c, int index)
    {
        TDriven& e = *editor;
        QTreeWidget& tree = e.Tree();
        const std::string at = "step " + std::to_string(index + 1) + " " + StepName(c.Step);
        const auto log = [&](const std::string& what) {
            FLog.push_back("    " + std::to_string(index + 1) + ". " + StepName(c.Step) + " (" + std::to_string(c.A) +
                           ", " + std::to_string(c.B) + "): " + what);
            if (what.rfind("nothing", 0) != 0)
                ++Done[StepName(c.Step)];
        };
        ++Commands;
        TPhase phase(StepName(c.Step));
        Prompter.AnswerYes = true;
        if (c.Step == TStep::SaveDefault && HeldOffWhy("SaveDefault"))
            FSavedDefault = HeldOffWhy("SaveDefault");
        NoteFirstShown(e);
        switch (c.Step) {
        case TStep::Show: {
            const QList<QTreeWidgetItem*> nodes = Nodes(tree);
            if (nodes.isEmpty()) {
                log("nothing: no node");
                return {};
            }
            QTreeWidgetItem* node = nodes[c.A % nodes.size()];
            const int data = NodeData(node);
            const int before = Current(e);
            Prompter.Calls.clear();
            ClickNode(tree, node);
            const bool moved = Current(e) == data && before != data;
            if (Current(e) == data) {
                const QList<QPair<QTabBar*, int>> tabs = TabsOf(e.PagesOnShow());
                if (!tabs.isEmpty() && c.B % (tabs.size() + 1) > 0) {
                    const auto& [bar, i] = tabs[(c.B % (tabs.size() + 1)) - 1];
                    Click(bar, bar->tabRect(i).center());
                }
            }
            log("node " + std::to_string(data) + " (" + node->text(0).toStdString() + ")" +
                (Current(e) == data ? std::string() : ", refused: " + Prompter.Texts().join(u'|').left(120).toStdString()));
            if (!moved)
                return {};
            FPending = false;
            // (iii)
            ++PagesJudged;
            TPhase judged("(iii)");
            Judge.Faults = TFaults();
            Judge.CheckShown(e, QString::fromStdString(at));
            // The form of a number the user typed is the user's (it reads
            // back as the stored value all the same).
            Judge.Faults.Drop([&](const TFault& f) {
                return (f.Check == 's' && std::any_of(FTouched.begin(), FTouched.end(), [&](const TTouched& t) {
                            return f.Field.contains(t.Name);
                        })) ||
                       std::any_of(FHeldBack.begin(), FHeldBack.end(), [&](const QString& name) {
                           return f.Field.contains(name);
                       });
            });
            if (!Judge.Faults.Empty())
                return "(iii) after a page change: " + Judge.Faults.Report(M.Name);
            return {};
        }
        case TStep::Set:
        case TStep::SetRefused: {
            std::vector<TInput> inputs = Inputs(e);
            if (c.Step == TStep::SetRefused)
                std::erase_if(inputs, [](const TInput& in) {
                    if (qobject_cast<const QSpinBox*>(in.Control))
                        return false;
                    if (!qobject_cast<const QLineEdit*>(in.Control) || !in.At)
                        return true;
                    const TFieldKind kind = in.At->Field->Kind;
                    return !(IsIntegerKind(kind) || kind == TFieldKind::IPv4);
                });
            if (inputs.empty()) {
                log("nothing: no control on show");
                return {};
            }
            const TInput& input = inputs[std::size_t(c.A) % inputs.size()];
            Touch(e, input);
            std::string did;
            if (c.Step == TStep::Set) {
                const std::size_t asked = Prompter.Calls.size();
                did = SetTo(e, input, c.B);
                // An SDI-12 device set to "Disabled" under its sensors
                // switches them off (answered Yes): a record step, which
                // setting the list back does not undo.
                for (std::size_t i = asked; i < Prompter.Calls.size(); ++i)
                    if (Prompter.Calls[i].Text.contains(QLatin1String("will be switched off"))) {
                        FStructural = true;
                        did += "; the sensors reading it switched off";
                        break;
                    }
            } else {
                // A value beyond what the control's field takes, typed.
                QString text;
                if (auto* spin = qobject_cast<QSpinBox*>(input.Control)) {
                    text = spin->locale().toString(c.B % 2 ? qint64(spin->maximum()) + 1 : qint64(spin->minimum()) - 1);
                } else if (input.At->Field->Kind == TFieldKind::IPv4) {
                    text = QStringLiteral("300.1.2.3");
                } else {
                    const TImageField& f = *input.At->Field;
                    text = NumberText(f, double(c.B % 2 ? FieldMax(f) + 1 : FieldMin(f) - 1) / f.Scale, FSetting->Locale);
                }
                input.Control->setFocus();
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(input.Control))
                    spin->selectAll();
                else
                    qobject_cast<QLineEdit*>(input.Control)->selectAll();
                QTest::keyClick(input.Control, Qt::Key_Delete);
                QTest::keyClicks(input.Control, text);
                tree.setFocus();
                did = "typed " + text.toStdString() + ", shows " + Shown(input.Control).toStdString();
            }
            FPending = true;
            log(did.empty() ? "nothing: " + input.Control->objectName().toStdString() + " takes no other value"
                            : input.Control->objectName().toStdString() + " " + did);
            return {};
        }
        case TStep::SetHeld: {
            std::vector<std::pair<QComboBox*, int>> held;
            for (const TInput& input : Inputs(e))
                if (auto* box = qobject_cast<QComboBox*>(input.Control))
                    for (int i = 0; i < box->count(); ++i)
                        if (i != box->currentIndex() && IsHeldEntry(box, i))
                            held.push_back({box, i});
            if (held.empty()) {
                log("nothing: no held entry on show");
                return {};
            }
            auto [box, i] = held[std::size_t(c.A) % held.size()];
            Touch(e, {box, nullptr, std::nullopt});
            (void)SetShown(box, i, tree);
            FPending = true;
            log(box->objectName().toStdString() + " set to its held entry " + box->currentText().toStdString());
            return {};
        }
        case TStep::SetBack: {
            if (FTouched.empty()) {
                log("nothing: no control set");
                return {};
            }
            const TTouched& t = FTouched[std::size_t(c.A) % FTouched.size()];
            const bool reached = Reach(e, t);
            const bool back = reached && PutBack(t, tree);
            if (t.Held && HeldOffWhy("HeldSetBack"))
                FHeldBack.insert(t.Name);
            FPending = FPending || reached;
            log(t.Name.toStdString() + (back ? " back to " + t.State.toString().toStdString()
                                             : reached ? " cannot show what it showed at load"
                                                       : " not reached"));
            return {};
        }
        case TStep::SetAllBack: {
            if (FTouched.empty()) {
                log("nothing: no control set");
                return {};
            }
            bool all = true;
            QString heldTimeStuck; // a held time the user has no way back to
            std::vector<const TTouched*> setBack;
            std::vector<std::pair<std::string, bool>> stuck; // why, and whether the user has a way
            std::vector<const TTouched*> retry;
            for (auto it = FTouched.rbegin(); it != FTouched.rend(); ++it) {
                const bool reached = Reach(e, *it);
                if (!reached || !PutBack(*it, tree))
                    retry.push_back(&*it);
                else
                    setBack.push_back(&*it);
                if (reached && !FStructural && it->Held && qobject_cast<QTimeEdit*>(it->Control.data()) &&
                    ShownState(it->Control) != it->State)
                    heldTimeStuck = it->Name;
                if (it->Held && HeldOffWhy("HeldSetBack"))
                    FHeldBack.insert(it->Name);
            }
            // A control out of reach (its page not offered, or greyed, until
            // another is set back) is reached once the others are back: the
            // user comes back to it.
            for (const TTouched* t : retry) {
                bool reached = Reach(e, *t);
                const TTouched* flipped = reached ? nullptr : ReachThroughBox(e, *t);
                bool back = (reached || flipped) && PutBack(*t, tree);
                if (flipped) {
                    reached = true;
                    if (!Reach(e, *flipped) || !PutBack(*flipped, tree))
                        t = flipped, back = false;
                }
                if (back) {
                    setBack.push_back(t);
                } else {
                    all = false;
                    stuck.push_back(WhyNotBack(*t, reached));
                }
            }
            // One set back can move another that was set back before it (a
            // source set back through the list brings back a value its rule
            // wrote over): the user sets that one again, until every control
            // shows what it showed at load.
            for (int pass = 0; all && pass < 2; ++pass) {
                bool again = false;
                for (const TTouched* t : setBack)
                    if (Reach(e, *t) && !ShowsAsLoaded(*t)) {
                        again = true;
                        if (!PutBack(*t, tree)) {
                            all = false;
                            auto [why, way] = WhyNotBack(*t, true);
                            stuck.emplace_back(why + ", moved again by another set back", way);
                        }
                    }
                if (!again)
                    break;
            }
            Prompter.Calls.clear();
            const bool checked = e.CheckPages();
            FPending = false;
            const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
            std::string notBack;
            if (!all && !FStructural) {
                ++NotSetBack;
                // A control out of reach behind one the user cannot set back
                // (its page refuses to be left, or keeps the control's page
                // away) has no way back either.
                const bool blocked = std::any_of(stuck.begin(), stuck.end(), [](const auto& s) { return !s.second; });
                for (auto [why, way] : stuck) {
                    if (blocked && way && (why.ends_with(": not on show") || why.ends_with(": not enabled"))) {
                        why += " (behind a control with no way back)";
                        way = false;
                    }
                    ++NotSetBackWhy[why];
                    if (way)
                        ++Missed[why];
                    notBack += "; " + why;
                }
            }
            log(std::to_string(FTouched.size()) + " control(s) set back" +
                (all ? std::string() : ", not all of them could be") + (FStructural ? ", after a record step" : "") +
                notBack);
            if (!heldTimeStuck.isEmpty())
                return "(i) " + heldTimeStuck.toStdString() + " held a value at load that the user cannot put back";
            if (!all || FStructural)
                return {};
            const char* unjudged = FSavedDefault;
            // Settled: a K8 file cannot say that the logger has no module, so
            // its Load brings a modem in slot 1, a change the leave question
            // rightly counts.
            if (!unjudged && FNoModule)
                unjudged = "a K8 file without a module loads with a modem in slot 1 (settled)";
            for (const TTouched& t : FTouched) {
                if (!unjudged && t.Held)
                    unjudged = HeldOffWhy("HeldSetBack");
                if (!unjudged && t.EmptyShown)
                    unjudged = HeldOffWhy("EmptyShown");
                if (!unjudged && M.Type == 12 && t.Node >= 300 && t.Node < 304)
                    unjudged = HeldOffWhy("NeverSetUp");
            }
            if (unjudged) {
                ++Unjudged;
                log(std::string("  (i) not judged, held off: ") + unjudged);
                FTouched.clear();
                FFirstShown.clear();
                return {};
            }
            // (i)
            ++JudgedSetBack;
            if (!checked)
                return "(i) every control set back to what it showed at load, the page check refused: " + told;
            if (const QList<int> unlike = Unlike(e.Working(), FLoaded); !unlike.isEmpty())
                return "(i) every control set back to what it showed at load, the working copy is not the "
                       "loaded image: " + FieldsAt(unlike).toStdString();
            if (e.SideCopies() != FLoadedSide)
                return "(i) every control set back, the blocks beside the image are not the loaded ones";
            if (Target(e) != FLoadedTarget)
                return "(i) every control set back, the editor would send the logger to address " +
                       std::to_string(Target(e).value_or(-1)) + " (it is at " +
                       std::to_string(FLoadedTarget.value_or(-1)) + ")";
            Prompter.Calls.clear();
            Prompter.AnswerYes = false;
            const bool left = e.CanLeave();
            Prompter.AnswerYes = true;
            if (!left || !Prompter.Calls.empty()) {
                std::string why;
                if (auto* fixed = qobject_cast<TfrFixedEditor*>(&e.Frame()); fixed && fixed->Session()) {
                    TEditorSession& session = *fixed->Session();
                    why = "; the editor would send address " + std::to_string(session.TargetCommsAddress) +
                          " (the profile holds " + std::to_string(Logger.Rig.Profile.CommsAddr) + "), the security string \"" +
                          session.SecurityString.toStdString() + "\" (the profile's \"" +
                          SecurityStringOf(Logger.Rig.Profile.CalibrationBlock).toStdString() + "\"), the image " +
                          (e.Working() == Logger.ProfileImage() ? "is" : "is not") + " the profile's byte for byte";
                }
                return "(i) every control set back, leaving asked: " +
                       Prompter.Texts().join(u'|').left(160).toStdString() + why;
            }
            Prompter.Calls.clear();
            if (e.Modified()) {
                (void)e.Run(kActionSendConfig);
                if (M.Type == 17)
                    WaitFor(Logger.Rig.Clock, 100, 10);
                QList<int> moved;
                for (const int offset : Unlike(Logger.Held(), FHeld))
                    if (Logger.Carried(offset))
                        moved << offset;
                if (!moved.isEmpty())
                    return "(i) every control set back, Send changed the logger: " + FieldsAt(moved).toStdString();
                if (Logger.Rig.Profile.CommsAddr != FAddress || Logger.Rig.Sim.Device.Address != TDeviceRig::kAddress)
                    return "(i) every control set back, Send moved the logger to " +
                           std::to_string(Logger.Rig.Sim.Device.Address);
                // The logger now holds the stamp of the Send: its own file
                // is the image with that stamp.
                if (M.Type != 17 && !FOwnFile.isEmpty()) {
                    FLoaded = Logger.ProfileImage();
                    QFile file(FOwnFile);
                    if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
                        FOwnFile.clear();
                }
            }
            FTouched.clear();
            FFirstShown.clear();
            return {};
        }
        case TStep::Discard: {
            Prompter.Calls.clear();
            // With nothing changed the editor does not offer Discard: the
            // user pressed nothing, and what they did since the last reset
            // (the unsafe values allowed) stands, as it would on screen.
            const bool offered = e.Run(kActionDiscardChanges);
            log(!offered ? std::string("nothing: Discard not offered")
                         : "discarded" + (Prompter.Calls.empty() ? std::string(" (nothing to discard)") : std::string()));
            if (offered) {
                Reset(index);
                FResetBy = TStep::Discard;
                FResetStand = Stand(e);
            } else if (!e.CheckPages()) {
                // Not offered, the pages as they stand are the logger's
                // image: what an edit stored before it was set back (a save
                // meanwhile) is still in the working copy until the pages
                // are written back, and then it must be the logger's again.
                return "(ii) Discard not offered, yet the pages as they stand are refused: " +
                       Prompter.Texts().join(u'|').left(160).toStdString();
            }
            if (const QList<int> unlike = Unlike(e.Working(), Logger.ProfileImage()); !unlike.isEmpty())
                return "(ii) after Discard the working copy is not the logger's image: " + FieldsAt(unlike).toStdString();
            if (!offered && e.Modified())
                return "(ii) Discard not offered, yet the pages written back are a change";
            if (e.SideCopies() != FLoadedSide)
                return "(ii) after Discard the blocks beside the image are not the logger's";
            return {};
        }
        case TStep::Send: {
            Prompter.Calls.clear();
            const bool offered = e.Run(kActionSendConfig);
            if (offered && M.Type == 17)
                WaitFor(Logger.Rig.Clock, 100, 10);
            const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
            if (!offered) {
                log("nothing: Send not offered");
                return {};
            }
            // A page the check refuses sends nothing and leaves the change.
            if (e.Modified()) {
                log("not sent; told: " + told);
                if (const QList<int> unlike = Unlike(Logger.ProfileImage(), FLoaded); !unlike.isEmpty())
                    return "(v) a Send that did not go through changed the profile's image: " +
                           FieldsAt(unlike).toStdString();
                return {};
            }
            log("sent; told: " + told);
            ++SendsJudged;
            // (v): the logger holds the working copy byte for byte, and so
            // does the profile. A GT module holds what its configuration
            // text carries: a text as long as its field goes without the
            // byte after it (0xFF in an image of 0xFF bytes), which the
            // module's text has no place for.
            QList<int> unlike;
            const QByteArray held = Logger.Held();
            QByteArray carried = e.Working();
            if (M.Logger == TLoggerKind::Module) {
                const TGTParseResult text = ParseGTConfigText(BuildGTConfigText(carried, TGTLineEnd::CrLf));
                if (text.Status == TGTParseStatus::Parsed)
                    carried = text.Image;
            }
            for (const int offset : Unlike(held, carried))
                if (Logger.Carried(offset))
                    unlike << offset;
            if (!unlike.isEmpty())
                return "(v) after a Send the logger does not hold the working copy: " + FieldsAt(unlike).toStdString();
            if (const QList<int> profile = Unlike(Logger.ProfileImage(), e.Working()); !profile.isEmpty())
                return "(v) after a Send the profile does not hold the working copy: " + FieldsAt(profile).toStdString();
            // What the logger now holds is what set-backs and Discard judge
            // against: the controls' values as they show now are the loaded
            // ones, its own file is this image, and an editor newly opened
            // on it must go on as this one does ((ii) from here).
            FImage = Logger.ProfileImage();
            if (!Logger.ProfileSide().isEmpty())
                FSentSide = Logger.ProfileSide();
            Reset(index);
            FResetBy = TStep::Send;
            FResetStand = Stand(e);
            // A Send leaves the controls as they stand, the unsafe values
            // allowed among them (only opening, Discard and Load clear the
            // box): an editor newly opened goes on as this one once the user
            // has allowed them there too.
            FResetGates = GatesTicked(e);
            // A record added in the tree that the image cannot hold yet (a
            // K8 sensor without a source) stays on show after the Send, and
            // Discard is offered for it: no editor newly opened on the sent
            // image shows it, nor leaves its slot taken, so (ii) is judged
            // again only from the next Discard or Load.
            if (auto* k8 = qobject_cast<TfrCfgTamrixK8*>(&e.Frame());
                k8 && k8->Session()->ActionEnabled(kActionDiscardChanges)) {
                log("  (ii) not judged from here: a record added stays on show beyond the sent image");
                FReset = -1;
            }
            FLoaded = Logger.ProfileImage();
            FLoadedSide = e.SideCopies();
            FLoadedTarget = Target(e);
            FHeld = held;
            FAddress = Logger.Rig.Profile.CommsAddr;
            if (M.Type != 17 && !FOwnFile.isEmpty()) {
                QFile file(FOwnFile);
                if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
                    FOwnFile.clear();
            } else if (!FOwnFile.isEmpty()) {
                // The K8's own file is saved by the editor, whose working
                // copy is now what the logger holds.
                Prompter.SavePath = FOwnFile;
                (void)e.Run(kActionSaveConfig);
                Prompter.SavePath.clear();
                if (!QFileInfo::exists(FOwnFile))
                    FOwnFile.clear();
            }
            return {};
        }
        case TStep::LoadOwn: {
            if (FOwnFile.isEmpty()) {
                log("nothing: the logger's image could not be saved to a file");
                return {};
            }
            Prompter.Calls.clear();
            Prompter.OpenPath = FOwnFile;
            (void)e.Run(kActionLoadConfig);
            Prompter.OpenPath.clear();
            log("loaded the logger's own file");
            // A settled difference: a K8 file always carries both module
            // words, and a file in which both are 0 loads with a modem in
            // slot 1. Such a file cannot be told from one of a configuration
            // whose module words were never set (0 too), which that rule
            // gives the modem, so the logger's own file of a K8 without a
            // module loads with one. The rest of the image is judged as
            // ever; the module words are judged to be what that rule gives.
            if (M.Type == 17 && K8ReadU32(FLoaded, kK8ModuleWord1Offset) == 0 &&
                K8ReadU32(FLoaded, kK8ModuleWord2Offset) == 0) {
                if (K8ReadU32(e.Working(), kK8ModuleWord1Offset) != 1 || K8ReadU32(e.Working(), kK8ModuleWord2Offset) != 0)
                    return "(ii) the logger's own file of a K8 without a module loads with module words " +
                           std::to_string(K8ReadU32(e.Working(), kK8ModuleWord1Offset)) + " and " +
                           std::to_string(K8ReadU32(e.Working(), kK8ModuleWord2Offset)) + ", not a modem in slot 1";
                FNoModule = true;
            }
            Reset(index);
            FResetBy = TStep::LoadOwn;
            FResetStand = Stand(e);
            if (const QList<int> unlike = Unlike(e.Working(), FLoaded); !unlike.isEmpty())
                return "(ii) after a Load of the logger's own file the working copy is not its image: " +
                       FieldsAt(unlike).toStdString() + "; told: " + Prompter.Texts().join(u'|').left(160).toStdString();
            return {};
        }
        case TStep::SaveDefault: {
            Prompter.Calls.clear();
            (void)e.Run(kActionSaveAsDefault);
            log("saved as default; told: " + Prompter.Texts().join(u'|').left(120).toStdString());
            return {};
        }
        case TStep::Delete:
        case TStep::Add:
        case TStep::Copy:
            return RecordStep(e, c, log);
        case TStep::TimeOption: {
            if (M.Type != 17) {
                log("nothing: no time option");
                return {};
            }
            editor.reset();
            Logger.TimeOption = c.B % 3;
            std::string fault;
            editor = Open(&fault);
            log("the editor opened again under time option " + std::to_string(Logger.TimeOption));
            Reset(index);
            FResetBy = TStep::TimeOption;
            return fault;
        }
        }
        return {};
    }

    template <typename TLog>
    std::string RecordStep(TDriven& e, const TCommand& c, const TLog& log)
    {
        QTreeWidget& tree = e.Tree();
        const QByteArray before = e.Working();
        if (M.Type == 17) {
            QList<int> records;
            for (QTreeWidgetItem* node : Nodes(tree)) {
                const int data = NodeData(node);
                if (data >= K8Node::FirstSensor && data < K8Node::FirstModbusDevice + 100)
                    records << data;
            }
            // A Wind Device node is deleted whole (its pair); it has no copy.
            if (c.Step == TStep::Delete && FindNode(tree, K8Node::WindDevice))
                records << K8Node::WindDevice;
            if (c.Step == TStep::Add) {
                static const int adds[] = {K8Node::AddSensor, K8Node::AddAlarm, K8Node::AddSdi12Device,
                                           K8Node::AddModbusDevice};
                const int add = adds[c.A % 4];
                QTreeWidgetItem* node = FindNode(tree, add);
                if (!node) {
                    log("nothing: no node " + std::to_string(add));
                    return {};
                }
                Prompter.Calls.clear();
                ClickNode(tree, node);
                log("add node " + std::to_string(add) + ": now on node " + std::to_string(Current(e)) +
                    (Prompter.Calls.empty() ? std::string() : "; told: " + Prompter.Texts().join(u'|').left(120).toStdString()));
            } else {
                if (records.isEmpty()) {
                    log("nothing: no record");
                    return {};
                }
                const int data = records[c.A % records.size()];
                ClickNode(tree, FindNode(tree, data));
                if (Current(e) != data) {
                    log("nothing: node " + std::to_string(data) + " not reached");
                    return {};
                }
                Prompter.Calls.clear();
                tree.setFocus();
                if (c.Step == TStep::Delete && data == K8Node::WindDevice) {
                    // The Delete key leaves a Wind Device node alone: the
                    // user deletes it from the node's menu.
                    QTimer::singleShot(0, [] {
                        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                            for (QAction* action : menu->actions())
                                if (action->text() == QLatin1String("Delete") && action->isEnabled())
                                    action->trigger();
                            menu->close();
                        }
                    });
                    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                           tree.viewport()->mapToGlobal(QPoint(5, 5)));
                    QApplication::sendEvent(tree.viewport(), &menu);
                } else if (c.Step == TStep::Delete) {
                    QTest::keyClick(&tree, Qt::Key_Delete);
                } else {
                    QTest::keyPress(&tree, Qt::Key_Control);
                    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
                    QTest::keyRelease(&tree, Qt::Key_Control);
                }
                AsTheEventLoopDoes();
                log(std::string(c.Step == TStep::Delete ? "deleted" : "copied") + " node " + std::to_string(data) +
                    ": now on node " + std::to_string(Current(e)) +
                    (Prompter.Calls.empty() ? std::string() : "; told: " + Prompter.Texts().join(u'|').left(120).toStdString()));
            }
            FStructural = true;
            FPending = false;
            // (iv)
            ++PointersJudged;
            const QByteArray& after = e.Working();
            const std::set<std::string> was = k8::Broken(before);
            for (const std::string& broken : k8::Broken(after))
                if (!was.contains(broken)) {
                    return "(iv) " + broken;
                }
            const std::set<int> heldBefore = k8::HeldSlots(before);
            const std::set<int> heldAfter = k8::HeldSlots(after);
            for (int n = 0; n < k8::kSensors; ++n) {
                const int source = K8ReadU16(before, k8::SensorAt(n) + 12);
                const int slot = source - k8::kMeasurementSource;
                if (slot >= 0 && slot < 192 && !heldBefore.contains(slot) && heldAfter.contains(slot) &&
                    K8ReadU16(after, k8::SensorAt(n) + 12) == source)
                    return "(iv) a new block takes measurement " + std::to_string(slot) + ", which sensor " +
                           std::to_string(n + 1) + " reads";
            }
            return {};
        }
        const std::optional<TPointerRows> rows = PointerRows(M.Type);
        if (!rows || c.Step == TStep::Copy) {
            log("nothing: no records to " + std::string(c.Step == TStep::Copy ? "copy" : "switch"));
            return {};
        }
        // A sensor (page 100 + k) or SDI-12 device (page 300 + d) switched
        // off through its list (Delete) or on (Add).
        struct TRecord {
            int Page;
            const char* List;
            qint64 Off;
        };
        std::vector<TRecord> records;
        const bool on = c.Step == TStep::Add;
        for (int k = 0; k < rows->Source.Count; ++k)
            if ((ReadWord(before, rows->Source, k) != 0) != on)
                records.push_back({100 + k, "cboSensorSource", 0});
        // A delete picks "Disabled" on a device with an address, one of a
        // never set up logger too (where it is the entry on show); an add
        // picks an address for a device that is off.
        for (int d = 0; d < rows->Address.Count; ++d)
            if (on ? !DeviceOn(*rows, before, d) : ReadWord(before, rows->Address, d) >= 0)
                records.push_back({300 + d, "cboSDI12Address", -1});
        if (records.empty()) {
            log("nothing: no record to switch");
            return {};
        }
        const TRecord& r = records[std::size_t(c.A) % records.size()];
        QTreeWidgetItem* node = FindNode(tree, r.Page);
        if (!node) {
            log("nothing: no node " + std::to_string(r.Page));
            return {};
        }
        Prompter.Calls.clear();
        ClickNode(tree, node);
        auto* list = e.Frame().findChild<QComboBox*>(QString::fromLatin1(r.List));
        if (Current(e) != r.Page || !list || !list->isVisible() || !list->isEnabled()) {
            log("nothing: node " + std::to_string(r.Page) + " not reached");
            return {};
        }
        int index = list->findData(r.Off);
        if (on) {
            std::vector<int> entries;
            for (int i = 0; i < list->count(); ++i)
                if (list->itemData(i).toLongLong() != r.Off && !IsHeldEntry(list, i))
                    entries.push_back(i);
            index = entries.empty() ? -1 : entries[std::size_t(c.B) % entries.size()];
        }
        if (index < 0) {
            log("nothing: " + std::string(r.List) + " offers no entry to switch it");
            return {};
        }
        FPending = false;
        (void)SetShown(list, index, tree);
        const bool stored = e.CheckPages();
        log(std::string(r.List) + " of node " + std::to_string(r.Page) + " set to " + list->currentText().toStdString() +
            (stored ? std::string() : "; refused: " + Prompter.Texts().join(u'|').left(120).toStdString()));
        FStructural = true;
        // (iv)
        ++PointersJudged;
        const std::vector<TPointer> was = FixedPointers(*rows, before);
        for (const TPointer& p : FixedPointers(*rows, e.Working())) {
            if (p.Live)
                continue;
            const bool named = std::any_of(was.begin(), was.end(), [&](const TPointer& w) {
                return w.What == p.What && w.Named == p.Named;
            });
            if (!named)
                return "(iv) " + p.What + " names " + std::to_string(p.Named) + ", which is off";
        }
        return {};
    }

    // (vi): no pointer names a record not in use that it did not name
    // before the command, nor the logger held so (a Discard or Load brings
    // those back).
    std::string EveryPointerInUse(const QByteArray& before, const QByteArray& after)
    {
        if (M.Type != 17 || after.size() != kK8ImageSize || before.size() != kK8ImageSize)
            return {};
        ++EveryPointerJudged;
        // The one exception the editor makes by design: an alarm keeps the
        // number of the sensor deleted under it, as the logger would hold
        // it, shown held under the deleted sensor's name.
        static const QRegularExpression alarmOnDeleted(
            QStringLiteral("^alarm (\\d+) watches sensor (\\d+), which is not in use$"));
        const auto keptByDesign = [&](const QString& fault) {
            const QRegularExpressionMatch m = alarmOnDeleted.match(fault);
            const int alarm = m.captured(1).toInt() - 1;
            return m.hasMatch() && quint8(before[k8::kAlarm + k8::kAlarmSize * alarm + 12]) == m.captured(2).toInt();
        };
        const QStringList fromLoaded = K8PointerFaults(FLoaded, after, k8::kSensors, k8::kAlarms);
        for (const QString& fault : K8PointerFaults(before, after, k8::kSensors, k8::kAlarms))
            if (fromLoaded.contains(fault) && !keptByDesign(fault))
                return "(vi) " + fault.toStdString();
        return {};
    }

    std::string Drive(const std::vector<TCommand>& commands)
    {
        std::string fault;
        std::unique_ptr<TDriven> editor = Open(&fault);
        if (!editor)
            return fault;
        // The logger's own file, for Load: a fixed model's is its image; the
        // K8's is saved by the editor (its records, without the stamp).
        {
        TPhase ownFile("own file");
        FOwnFile = Logger.Rig.Base.filePath(QStringLiteral("own-%1%2").arg(Sequences).arg(M.Type == 17 ? ".tamrixk8cfg" : ""));
        if (M.Type == 17) {
            Prompter.SavePath = FOwnFile;
            (void)editor->Run(kActionSaveConfig);
            Prompter.SavePath.clear();
        } else {
            QFile file(FOwnFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
                FOwnFile.clear();
        }
        if (!FOwnFile.isEmpty() && !QFileInfo::exists(FOwnFile))
            FOwnFile.clear();
        if (editor->Working() != FLoaded)
            (void)editor->Run(kActionDiscardChanges);
        if (const QList<int> unlike = Unlike(editor->Working(), FLoaded); !unlike.isEmpty())
            return "Discard after the Save of the logger's own file did not give the loaded image back: " +
                   FieldsAt(unlike).toStdString();
        }
        Prompter.Calls.clear();
        Reset(-1);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const QByteArray before = editor->Working();
            if (fault = Step(editor, commands[i], int(i)); !fault.empty())
                return fault;
            if (fault = EveryPointerInUse(before, editor->Working()); !fault.empty())
                return fault;
        }
        // (ii): the steps after the last Discard or Load give, on an editor
        // newly opened, the image they gave.
        if (FReset < 0 || FResetBy == TStep::TimeOption)
            return {};
        // A K8 without a module loaded from its own file gains one, and the
        // tree its nodes: the steps that follow reach other pages.
        if (FNoModule && FResetBy == TStep::LoadOwn)
            return {};
        // Each image as the next page change, Save or Send takes it.
        const int from = FReset;
        const TStep by = FResetBy;
        // A K8 left on an "+ Add" node: a click there adds a record, so no
        // editor newly opened can be brought there as the user was.
        const int stand = FResetStand.Node;
        if (M.Type == 17 && (stand == K8Node::AddSensor || stand == K8Node::AddAlarm ||
                             stand == K8Node::AddSdi12Device || stand == K8Node::AddModbusDevice))
            return {};
        Prompter.Calls.clear();
        const bool endChecked = editor->CheckPages();
        const QByteArray end = editor->Working();
        const QStringList gates = FResetGates;
        editor.reset();
        editor = Open(&fault);
        if (!editor)
            return fault;
        Reset(-1);
        // Where the first stood after the reset (Discard and Load keep the
        // page on show).
        TPhase replay("replay (ii)");
        StandAt(*editor, FResetStand);
        for (QCheckBox* gate : editor->Frame().findChildren<QCheckBox*>())
            if (gates.contains(gate->objectName()) && !gate->isChecked())
                gate->setChecked(true);
        FLog.push_back("  replayed on an editor newly opened, on node " + std::to_string(FResetStand.Node) +
                       (gates.isEmpty() ? std::string() : ", " + gates.join(u',').toStdString() + " ticked") + ":");
        for (std::size_t i = std::size_t(from) + 1; i < commands.size(); ++i)
            if (fault = Step(editor, commands[i], int(i)); !fault.empty())
                return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
                       ", an editor newly opened breaks what the first kept: " + fault;
        ++Replayed;
        Prompter.Calls.clear();
        if (editor->CheckPages() != endChecked)
            return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
                   ", the page check " + (endChecked ? "refuses" : "takes") +
                   " on an editor newly opened what it " + (endChecked ? "took" : "refused") + ": " +
                   Prompter.Texts().join(u'|').left(160).toStdString();
        if (const QList<int> unlike = Unlike(editor->Working(), end); !unlike.isEmpty())
            return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
                   ", the steps that follow give another image than on an editor newly opened: " +
                   FieldsAt(unlike).toStdString();
        return {};
    }

    const TModelRow& M;
    TLogger Logger;
    TEnumeration Judge; // reads a page back as the enumeration does
    TRecordingPrompter Prompter;
    const TSetting* FSetting = nullptr;
    QByteArray FImage;
    std::optional<QByteArray> FSentSide; // the block beside the image a Send left in the logger
    QByteArray FLoaded;
    QByteArray FLoadedSide;
    std::optional<int> FLoadedTarget;
    QByteArray FHeld;
    int FAddress = 0;
    QString FOwnFile;
    std::vector<TImageRow> FFieldImages;
    std::vector<TTouched> FTouched;
    std::map<std::pair<int, const QWidget*>, std::tuple<QVariant, bool, QString>> FFirstShown;
    bool FStructural = false; // a record deleted, added or copied since the last reset
    bool FPending = false;    // a control changed since the last page change
    int FReset = -1;          // the step of the last Discard, Load, Send or new editor
    TStep FResetBy = TStep::Discard;
    TStand FResetStand;
    QStringList FResetGates; // the unsafe values' boxes ticked when the last Send reset
    // "SaveDefault" met in this sequence: its stamp outlives a Discard that
    // finds nothing to discard.
    const char* FSavedDefault = nullptr;
    bool FNoModule = false; // a K8 without a module loaded from its own file in this sequence
    std::set<QString> FHeldBack; // controls set back to a held entry ("HeldSetBack")
    std::vector<std::string> FLog;
    QTimer FDialogs;
};

// The steps a model draws, weighted.
std::vector<TStep> StepsOf(const TModelRow& model)
{
    const std::pair<TStep, int> weights[] = {
        {TStep::Show, 6},    {TStep::Set, 8},        {TStep::SetHeld, 2},     {TStep::SetRefused, 2},
        {TStep::SetBack, 3}, {TStep::SetAllBack, 3}, {TStep::Discard, 1},     {TStep::LoadOwn, 1},
        {TStep::SaveDefault, 1}, {TStep::Delete, 1}, {TStep::Add, 1},         {TStep::Copy, 1},
        {TStep::TimeOption, 1},
        {TStep::Send, 1},
    };
    std::vector<TStep> steps;
    for (const auto& [step, weight] : weights) {
        if (step == TStep::TimeOption && model.Type != 17)
            continue;
        if ((step == TStep::Delete || step == TStep::Add) && model.Type != 17 && !PointerRows(model.Type))
            continue;
        if (step == TStep::Copy && model.Type != 17)
            continue;
        steps.insert(steps.end(), std::size_t(weight), step);
    }
    return steps;
}

int ModelIndex(int type)
{
    for (std::size_t i = 0; i < Models().size(); ++i)
        if (Models()[i].Type == type)
            return int(i);
    return -1;
}

// A sequence as a row below is written.
struct TSequenceRow {
    int Type;
    int Image;
    int Rows;
    int Setting;
    int Option;
    std::vector<TCommand> Steps;
};

std::string RowText(const TSequenceRow& row)
{
    std::ostringstream text;
    text << "RunRow({" << row.Type << ", " << row.Image << ", " << row.Rows << ", " << row.Setting << ", "
         << row.Option << ", {";
    for (std::size_t i = 0; i < row.Steps.size(); ++i) {
        text << (i > 0 ? ", " : "");
        showValue(row.Steps[i], text);
    }
    text << "}});";
    return text.str();
}

// The kind of a failure: its first line, the numbers in it left out (the
// sensor, the byte), so that one fault met on many records counts once.
std::string FaultKind(const std::string& fault)
{
    std::string kind;
    for (const char c : fault.substr(0, fault.find('\n')))
        if (!std::isdigit(static_cast<unsigned char>(c)))
            kind += c;
        else if (kind.empty() || kind.back() != '#')
            kind += '#';
    return kind;
}

class EditorProperty : public testing::TestWithParam<int> {};

TEST_P(EditorProperty, RandomSequencesKeepTheInvariants)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TSequences run(model);
    vantelo_property::PropertyRun config;
    // About ten seconds a model in the test command (the K9 FX's pages are
    // the slowest to fill).
    config.Cases = model.Type == 13 ? 24 : model.Type == 17 ? 30 : model.Type == 10 ? 40 : 50;
    // The deep run draws 100,000 commands a model (VANTELO_PROPERTY_STEPS
    // sets another figure, so that scripts/deep.sh can split a model over
    // several processes), in sequences of up to a hundred: about 28 a
    // sequence.
    config.DeepSteps = 100000;
    config.MaxSize = DeepRun() ? 100 : 30;
    config.Seed = 97 + std::uint64_t(GetParam());
    // The test command runs one setting a model (each model another); the
    // deep run draws every one.
    const int settings = int(SequenceSettings().size());
    const int fixedSetting = GetParam() % settings;
    const std::vector<TStep> steps = StepsOf(model);
    const auto command = rc::gen::construct<TCommand>(rc::gen::elementOf(steps), rc::gen::inRange(0, 1000),
                                                      rc::gen::inRange(0, 1000));
    PhaseTimes().clear();
    PhaseCounts().clear();
    QElapsedTimer timer;
    timer.start();
    int broken = 0;                   // sequences that broke an invariant
    std::map<std::string, int> told; // those told as drawn, by the kind of failure
    const vantelo_property::TRounds rounds{[&] { return run.Drawn.Commands; }, [&] { run.Shrinking = false; }};
    vantelo_property::CheckProperty(config, rounds, [&] {
        const int image = *rc::gen::inRange(0, int(kImageKinds));
        const int rows = *rc::gen::inRange(0, 1000);
        const int setting = DeepRun() ? *rc::gen::inRange(0, settings) : fixedSetting;
        const int option = model.Type == 17 ? *rc::gen::inRange(0, 3) : 0;
        const std::vector<TCommand> commands = *rc::gen::container<std::vector<TCommand>>(command);
        const bool drawn = !run.Shrinking;
        const std::string fault = run.Run(image, rows, setting, option, commands);
        if (fault.empty())
            return;
        // Past the rounds shrunk, a deep run that goes on tells a failure as
        // drawn and goes on within the round, so that every length is drawn.
        if (drawn && vantelo_property::PropertyGoOn() && ++broken > vantelo_property::kShrunkRounds) {
            run.Shrinking = false;
            const std::string row = RowText({model.Type, image, rows, setting, option, commands});
            const std::string kind = FaultKind(fault);
            auto [it, first] = told.try_emplace(kind, 0);
            if (++it->second == 1)
                ADD_FAILURE() << "a sequence as drawn (not shrunk) breaks an invariant:\n" << fault
                              << "  as a row: " << row;
            else
                std::printf("EditorProperty %s: again (%d): %s\n  as a row: %s\n", model.Name, it->second,
                            kind.c_str(), row.c_str());
            return;
        }
        RC_FAIL(fault);
    });
    const qint64 ms = std::max<qint64>(1, timer.elapsed());
    std::string done;
    for (const auto& [step, count] : run.Done)
        done += " " + step + " " + std::to_string(count);
    // The figures of what was drawn (up to the first failure of each
    // round), and of the shrinking apart.
    const auto& drawn = run.Drawn;
    std::printf("EditorProperty %s: %lld sequences, %lld commands drawn (%.0f a second, %lld ms)", model.Name,
                drawn.Sequences, drawn.Commands, double(drawn.Commands) * 1000.0 / double(std::max<qint64>(1, drawn.Ms)),
                drawn.Ms);
    if (run.Shrunk.Sequences > 0)
        std::printf("; shrinking: %lld sequences, %lld commands, %lld ms", run.Shrunk.Sequences,
                    run.Shrunk.Commands, run.Shrunk.Ms);
    std::printf("; %d steps run with the replays, %lld ms in all; done:%s; judged: (i) %d, (ii) %d, (iii) %d, "
                "(iv) %d, (v) %d, (vi) %d; left unjudged on a path held off: %d; not set back: %d\n",
                run.Commands, ms, done.c_str(), run.JudgedSetBack, run.Replayed, run.PagesJudged, run.PointersJudged,
                run.SendsJudged, run.EveryPointerJudged, run.Unjudged, run.NotSetBack);
    for (const auto& [why, count] : run.NotSetBackWhy)
        std::printf("EditorProperty %s: could not set back (%d): %s\n", model.Name, count, why.c_str());
    for (const auto& [kind, count] : told)
        std::printf("EditorProperty %s: %d sequence(s) as drawn broke: %s\n", model.Name, count, kind.c_str());
    if (Trace())
        for (const auto& [phase, spent] : PhaseTimes())
            std::printf("trace: %s: %lld ms in %lld\n", phase.c_str(), spent, PhaseCounts()[phase]);
}

void RunRow(const TSequenceRow& row)
{
    const int index = ModelIndex(row.Type);
    ASSERT_GE(index, 0);
    TSequences run(Models()[std::size_t(index)]);
    run.HoldOff = false;
    EXPECT_EQ(run.Run(row.Image, row.Rows, row.Setting, row.Option, row.Steps), "");
    // A row's set-backs are judged wherever the user can make them: one the
    // harness could not make would leave the row passing on what it never
    // looked at.
    for (const auto& [why, count] : run.Missed)
        ADD_FAILURE() << "the harness could not make a set-back the user makes (" << count << "): " << why;
    if (Trace())
        std::printf("row: %d set-back(s) judged, %d held off\n", run.JudgedSetBack, run.Unjudged);
}

// A row of the table below: the test's name and the sequences it runs (one,
// or a few twins on other models or images).
struct TPropertyRow {
    std::string Name;
    std::vector<TSequenceRow> Runs;
};

// As GoogleTest names the row's parameter (the ctest listing shows it).
void PrintTo(const TPropertyRow& row, std::ostream* out)
{
    *out << row.Name;
}

TPropertyRow Row(std::string name, TSequenceRow run)
{
    return {std::move(name), {std::move(run)}};
}

TPropertyRow Rows(std::string name, std::vector<TSequenceRow> runs)
{
    return {std::move(name), std::move(runs)};
}

// The shrunk sequences the property found, each a row of the table: its
// name, then the model, the image and setting it drew, and its steps
// (TSequenceRow). A failure told "as a row: RunRow({...});" goes in as
// Row("Name", {...}), under a comment with its seed, model, image and what
// broke; a name starting DISABLED_ holds the row off until mended.
const std::vector<TPropertyRow>& PropertyRows()
{
    static const std::vector<TPropertyRow> rows = {
        // Seed 3335513 (deep, 101 cases), K4 FX, reference image: both devices
        // switched off with the sensors that read them, then a sensor given
        // SDI-12 again read device 2, which is off ((iv)); with no device on
        // the source is refused.
        Row("AK4FXSensorGivenSDI12AfterItsDevicesWentOffReadsNoDeviceThatIsOff",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Delete, 798, 0}, {TStep::Delete, 251, 0},
             {TStep::Add, 0, 737}}}),
        // Seed 5560817 (deep, 400 cases), Brellow GT, reference image: the box
        // ticked, cleared, an address typed, the box ticked again, a page
        // change and the box cleared: the typed address was no change, and
        // Discard was not offered ((ii) on spnCommsAddress@242).
        // Seed 3335513 (deep, 101 cases, with Send), K4 FX, all-0x00 image: a
        // month picked over a held 0 and sent; the list still offered the
        // held 0, which the logger no longer holds ((ii) after Send).
        Row("AK4FXHeldEntryTheLoggerNoLongerHoldsIsNotOfferedAfterASend",
            {12, kZeroImage, 0, 0, 0, {{TStep::Set, 307, 0}, {TStep::Send, 0, 0}, {TStep::SetHeld, 0, 0}}}),
        // Seed 3335513 (deep, 101 cases, with Send), Brellow GT, reference
        // image: "Serial Number as Address" ticked and sent; the module holds
        // 3456, yet the editor kept the address it opened with (12) and went
        // there only once a Load renewed it ((i) on the comms address).
        Row("ABrellowGTSerialAddressSentIsTheAddressTheEditorGoesToFromThenOn",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 253, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AGTAddressTypedBeforeTheBoxWasTickedAgainIsAChangeOnceTheBoxIsClearedAfterAPageChange",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0},
             {TStep::Set, 323, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0}, {TStep::Show, 181, 0},
             {TStep::Set, 0, 0}, {TStep::Discard, 0, 0}}}),
        // Save as Default, a change, and the change set back: leaving asks nothing,
        // as the stamp of the defaults file is not the working copy's.
        Row("SaveAsDefaultThenEverythingSetBackLeavesWithoutAQuestion",
            {15, kReferenceImage, 0, 4, 0, {{TStep::SaveDefault, 0, 0}, {TStep::Set, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("SaveAsDefaultThenEverythingSetBackAfterARefusedEntryLeavesWithoutAQuestion",
            {13, kReferenceImage, 0, 2, 0, {{TStep::SetRefused, 2, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // An empty GDSP number the Brellow shows as its default "310000202",
        // changed, a page change, and set back to "310000202": the working copy
        // keeps the number empty, as the logger holds it.
        Row("AnEmptyTextShownAsItsDefaultAndSetBackStoresNothing",
            {11, kZeroImage, 0, 0, 0, {{TStep::Show, 97, 0}, {TStep::Set, 22, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // The Quendal FX's year-total start month held ("(stored: 0)"), another
        // month picked, a page change, and the held entry picked again: the
        // working copy holds what the list shows, not January.
        Row("AHeldListEntryPickedAgainAfterAPageChangeIsStored",
            {15, kZeroImage, 0, 4, 0, {{TStep::Set, 6, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8 holding no module in either slot, saved to its own file and loaded
        // from it: the loaded configuration has a modem in slot 1 and is otherwise
        // the logger's image. The file cannot tell such a logger from a
        // configuration whose module words were never set: settled so.
        Row("AK8WithoutAModuleLoadsItsOwnFileWithAModemInSlot1AndNothingElse",
            {17, kZeroImage, 0, 1, 0, {{TStep::LoadOwn, 0, 0}}}),

        // The Brellow's power mode changed and set back, a Load of the logger's own
        // file, and the power end time set before its start: the page refuses it
        // as the focus leaves it, on the editor the user worked in and on one newly
        // opened alike (each the active window).
        Row("ThePowerScheduleAfterALoadIsAsOnAnEditorNewlyOpened",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 12, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 308, 0}}}),

        // A K8 sensor that reads a measurement no device owns, copied: the copy
        // starts without a source, reading no freed measurement.
        Row("ACopyOfASensorOnAFreedMeasurementReadsNoFreedSlot", {17, kPointerImage, 0, 0, 0, {{TStep::Copy, 431, 0}}}),

        // A K4 FX whose four SDI-12 addresses are 0 ("Disabled"): device 1's name
        // typed, a page change, and the name taken back: no device record is
        // rewritten (none is stored switched off).
        Row("AK4FXDevicePageEditTakenBackLeavesTheDevicesAsTheyWere",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 185, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A Brellow GT whose RS-232 speed is held ("(stored: 4294967295)"): 1200
        // picked, a page change, the held entry picked again: the page shows the
        // held entry and the working copy holds it again, not 1200.
        Row("AHeldEntryPickedAgainIsWhatThePageShowsAndStores",
            {16, kFFImage, 0, 0, 0, {{TStep::Set, 188, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Show, 1, 0}, {TStep::Show, 0, 0}}}),

        // A K6 sensor's source switched off and set back to "1. Analog In 1": the
        // multiplier of 0 the logger holds stays 0 (the source the logger holds,
        // picked again, is no new choice and brings no 1.0).
        Row("AK6SensorSourceSetBackLeavesItsMultiplier",
            {5, kReferenceImage, 0, 0, 0, {{TStep::Show, 38, 0}, {TStep::Set, 56, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Its twins: a K4 sensor's source switched off and set back leaves the
        // multiplier the logger holds, a K4 FX pulse sensor's source switched off
        // and set back its calibration offset (the pulse source set back brings no
        // 0, as a pulse source chosen anew does).
        Row("AK4SensorSourceSetBackLeavesItsMultiplier",
            {8, kReferenceImage, 0, 3, 0, {{TStep::Show, 4, 0}, {TStep::Set, 45, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXPulseSensorSourceSetBackLeavesItsOffset",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 29, 0}, {TStep::Set, 15, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1797491558, K4 FX, reference image: sensor 2's pulse source switched
        // to the encoder, its calibration offset typed 1.5, a page change, both set
        // back: the offset wrote 0.0 in place of the loaded bytes it shows.
        Row("AK4FXPulseSourceAndOffsetSetBackAfterAPageChangeLeaveTheOffset",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 389, 0}, {TStep::Set, 15, 9}, {TStep::Set, 90, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8 whose SSI port was never set (no data bits) shows the usual line;
        // the held "(stored: 0)" data bits picked write the rest of the line, and
        // the data bits set back to the "8" shown leave the port never set, as
        // loaded.
        Row("AK8SsiLineWrittenByAHeldPickAndSetBackIsAsLoaded",
            {17, kReferenceImage, 0, 1, 0, {{TStep::Show, 170, 0}, {TStep::Set, 140, 55}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A K8 sensor added with "+ Add Sensor" (a node its page has given
        // nothing yet, as the image holds no such sensor) and Discard pressed with
        // nothing in the image to discard: the node goes, and the editor is as one
        // newly opened, so a refused entry or an edit that follows lands where it
        // would there (seeds 4101 and 4103).
        Rows("AK8SensorAddedThenDiscardedLeavesTheEditorAsNewlyOpened",
             {{17, kReferenceImage, 0, 1, 0, {{TStep::Add, 0, 0}, {TStep::Discard, 0, 0}, {TStep::SetRefused, 0, 0}}},
             {17, kReferenceImage, 0, 1, 0, {{TStep::Add, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}}),

        // A K4 FX device that is off (its name and measure command empty, shown
        // empty): a name typed (which stores the "M" the page shows for an empty
        // measure command), a measure command typed, a page change, and both set
        // back: the record is as loaded, not "[Undefined]" and "M", each rule
        // written because the other is empty (seed 7203).
        Row("AK4FXDeviceNameAndMeasureCommandSetBackAfterAPageChangeAreAsLoaded",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 43, 0}, {TStep::Set, 0, 0}, {TStep::Set, 2, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Found by the deep run; each off until mended.
        // A sensor's source and multiplier changed and both set back: the
        // multiplier the working copy holds is not the one loaded (Brellow, Quendal
        // FX, K4, K9 X).
        Row("ABrellowPulseSourceAndMultiplierSetBackLeaveTheMultiplier",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 156, 1}, {TStep::Set, 17, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("AQuendalFXMultiplierSetBackAfterAPageChangeIsAsLoaded",
            {15, kZeroImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 342, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("AK4SourceMultiplierAndNameSetBackLeaveTheMultiplier",
            {8, kReferenceImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 381, 1}, {TStep::Set, 378, 0},
             {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK9XSourceAndMultiplierSetBackAfterAPageChangeLeaveTheMultiplier",
            {10, kReferenceImage, 0, 0, 0, {{TStep::Show, 6, 0}, {TStep::Set, 7, 1}, {TStep::Set, 177, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A site name of 0xFF bytes (which the edit holds: it cannot show its last
        // byte) typed over and set back to what it showed: the name's bytes are the
        // ones loaded (Brellow FX, K6 after a page change, K8 after Save as Default).
        Row("ABrellowFXSiteNameOfFFBytesSetBackIsAsLoaded",
            {14, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK6SiteNameOfFFBytesSetBackIsAsLoaded",
            {5, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK8SiteNameOfFFBytesSetBackAfterSaveAsDefaultIsAsLoaded",
            {17, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A held time ("(stored: -1)") set to 01:00 and put back to its held value
        // (one step down from 00:00): the working copy holds -1 again (Brellow GT's
        // comms start, K4 FX device 1's measure start; the Brellow GT's also after a
        // page change stored 01:00).
        Row("ABrellowGTHeldCommsStartSetBackIsAsLoaded",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 119, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXHeldMeasureStartSetBackIsAsLoaded",
            {12, kFFImage, 0, 0, 0, {{TStep::Show, 22, 0}, {TStep::Set, 3, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("ABrellowGTHeldCommsStartPutBackAfterAPageChangeIsAsLoaded",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 119, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A K9 FX whose SDI-12 addresses are 0 ("Disabled"): device 1's address
        // picked as "Disabled" (the list shows the stored 0 so) and set back to the
        // entry it showed leaves every device record as loaded; the pick taken
        // back is no device set up. Its twin on the K4 FX.
        Row("AK9FXAddressPickedAsItWasLeavesTheOtherDevices",
            {13, kZeroImage, 0, 0, 0, {{TStep::Show, 231, 0}, {TStep::Set, 235, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXAddressPickedAsItWasLeavesTheOtherDevices",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 185, 0}, {TStep::Set, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K4 FX device that is off: its measure start time and its name changed
        // together (the name's change stores the "M" for its empty measure
        // command), a page change, and both set back (seed 7203): the name set back
        // to empty takes "[Undefined]" while the measure command holds its "M", and
        // neither goes back. The name's rule wrote it after the start time was
        // changed; with every field of the record as loaded, both go back to the
        // loaded empties.
        Row("AK4FXDeviceStartAndNameSetBackAfterAPageChangeAreAsLoaded",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 43, 0}, {TStep::Set, 3, 0}, {TStep::Set, 0, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Its K4 FX twin (seed 5101): on an all-zero image, device 1's "Disabled"
        // picked over the "Disabled" the page shows for its stored 0, and set back,
        // stores devices 2 and 3 switched off.
        Row("AK4FXDisabledPickedOverTheDisabledShownLeavesTheOtherDevices",
            {12, kZeroImage, 0, 4, 0, {{TStep::Show, 40, 0}, {TStep::Set, 7, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K9 FX on an all-zero image: a sensor added as "Derived" named sensor 1,
        // which is off (seed 7203); it now derives from a sensor in use (itself,
        // the only one). The analogue output set to sensor 1, which is off, and a
        // sensor added (seed 5101): the output's list offers every sensor, on or
        // off, so the output may name one that is off.
        Row("AK9FXDerivedSensorAddedNamesNoSensorThatIsOff", {13, kZeroImage, 0, 2, 0, {{TStep::Add, 1, 201}}}),
        Row("AK9FXAnalogueOutputOnASensorThatIsOffAfterAnAdd",
            {13, kZeroImage, 0, 2, 0, {{TStep::Show, 50, 0}, {TStep::Set, 0, 0}, {TStep::Add, 1, 0}}}),

        // Seed 8102 (the K4 FX twin of the K9 FX rows above): on an all-zero image,
        // device 1 deleted (its address picked "Disabled") and a sensor added with
        // the SDI-12 source: the new sensor reads device 1, which is off.
        Row("AK4FXSensorAddedAfterADeviceDeleteReadsNoDeviceThatIsOff",
            {12, kZeroImage, 0, 4, 0, {{TStep::Delete, 0, 0}, {TStep::Add, 0, 231}}}),

        // Seed 8105, the same by another path: device 1's name typed on the SDI-12
        // page (every device of the never set up logger stored off with it) and a
        // sensor added with the SDI-12 source reads device 1, which is off.
        Row("AK4FXSensorAddedAfterADeviceNameTypedReadsNoDeviceThatIsOff",
            {12, kZeroImage, 0, 4, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Add, 0, 165}}}),

        // A logger whose every SDI-12 address is 0 never had SDI-12 set up: each
        // device of it is off, shown "Disabled". A sensor added there with the
        // SDI-12 source would read device 1, which is off (K4 FX, K9 FX).
        Rows("ASensorAddedWithTheSDI12SourceOnANeverSetUpLoggerReadsNoDeviceThatIsOff",
             {{12, kZeroImage, 0, 4, 0, {{TStep::Add, 0, 11}}},
             {13, kZeroImage, 0, 4, 0, {{TStep::Add, 0, 18}}}}),

        // On a K9 FX and a K4 FX that never had SDI-12 set up, device 1's
        // address picked, a page change (the list, filled from the pick, drops
        // its held "Disabled") and every control set back: the user picks the
        // "Disabled" the list offers, so (i) is judged. The harness once
        // looked for the held entry only and left the round unjudged.
        Rows("AnSDI12AddressPickSetBackToDisabledAfterAPageChangeIsJudged",
             {{13, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::Show, 0, 0},
               {TStep::SetAllBack, 0, 0}}},
              {12, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::Show, 0, 0},
               {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 4242), Brellow GT: "Allow changes to unsafe values"
        // ticked, the SIM PIN and APN typed, the box cleared (storing them) and
        // every control set back: the edits read only with the box clear, so
        // the user ticks it, types them back and clears it again; the harness
        // once typed into the read-only edits and left (i) unjudged.
        Row("ABrellowGTUnsafeValueSetBackThroughItsBoxIsJudged",
            {16, kHeldImage, 794, 1, 0,
             {{TStep::Show, 294, 0}, {TStep::Set, 431, 71}, {TStep::Set, 135, 46}, {TStep::Set, 708, 501},
              {TStep::Set, 455, 500}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 4242), Brellow: "Serial Number as Address" ticked, the
        // address offset set, the box cleared (hiding the offset) and every
        // control set back: the user ticks the box again to reach the offset,
        // sets it back and clears the box; the harness once found the offset
        // out of reach and left (i) unjudged.
        Row("ABrellowAddressOffsetSetBackThroughItsBoxIsJudged",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 519, 430}, {TStep::Set, 132, 201}, {TStep::Set, 529, 581}, {TStep::Set, 288, 26},
              {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9742: on a K9 FX that never had SDI-12 set up, device 1's
        // "Disabled" picked over the "Disabled" its page shows (no change, so
        // Discard has nothing to discard), then address 0 picked, a page change and
        // the address set back: the list had stayed on the "Disabled" picked, not
        // on the held one an editor newly opened shows, so the device records
        // differed from those of an editor newly opened given the same last three
        // steps ((ii)). Its K4 FX twin, the same steps.
        Rows("AK9FXDisabledPickedAsShownThenDiscardLeavesTheEditorAsNewlyOpened",
             {{13, kZeroImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 67, 1},
              {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {12, kZeroImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 1, 1},
              {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep-run seed 9803: on a K4 FX that never had SDI-12 set up, device 1's
        // name typed over its "[Undefined]" and the page stored (by Save as
        // Default, or a page change: the measure command takes "M", every device
        // -1), then address 0 picked, and both set back: the list, on "Disabled"
        // since the page stored, set back there counted as a pick of the device's
        // own address, so the loaded 0 that came back with the name read as set up
        // and devices 2-4 stayed stored off ((i)). The K9 FX twin, its measure
        // command typed over "M", keeps the devices too.
        Rows("AK4FXDeviceNameSetBackAfterAnAddressPickLeavesTheDevicesAsLoaded",
             {{12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0},
              {TStep::Set, 571, 0}, {TStep::SetAllBack, 0, 0}}},
             {12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
              {TStep::Show, 94, 0}, {TStep::Set, 571, 0}, {TStep::SetAllBack, 0, 0}}},
             {13, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 2, 0}, {TStep::Show, 0, 0},
              {TStep::Show, 7, 0}, {TStep::Set, 67, 1}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep-run seed 9713: a K8 Modbus device of an all-0xFF image, its write
        // value left as shown and set back: the page check refuses "Write Value
        // must be numeric", so every control set back cannot be stored.
        Row("AK8ModbusWriteValueOfFFBytesSetBackPassesThePageCheck",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 767, 0}, {TStep::Set, 681, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9712: a K8 site name of 0xFF bytes typed over and set back
        // to what it showed: after a page change it shows the bytes without the
        // held marker ((iii)).
        Row("AK8SiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange",
            {17, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0},
             {TStep::Show, 0, 0}}}),

        // Its K4 FX twin: on an all-zero image device 1's "Disabled" picked as it
        // was and set back leaves the addresses of devices 2 and 3 as loaded (seed
        // 4502).
        Row("AK4FXAddressPickedAsItWasOnAnotherPageLeavesTheOtherDevices",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 307, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8's SSI data bits picked as the held entry "(stored: 0)", a page
        // change, and set back to 8: the SSI baud rate, stop bits and protocol the
        // working copy holds are the loaded ones again (seed 6501).
        Row("AK8SsiHeldDataBitsSetBackLeavesTheLine",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Show, 692, 0}, {TStep::Set, 248, 183}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9722: a K8 alarm whose sensor is held ("(stored: 9)", a
        // sensor freed) set to None and put back to its held entry: the alarm's
        // enabled byte keeps what None wrote ((i)).
        Row("AK8AlarmSensorHeldSetToNoneAndBackLeavesTheAlarmAsLoaded",
            {17, kPointerImage, 0, 0, 0, {{TStep::Show, 614, 0}, {TStep::Set, 751, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9724: a K8 analogue output mode of 0xFF, which the page
        // shows as "4 - 20mA"; its held entry picked and the list set back to
        // "4 - 20mA" stores 2 over the 255 loaded ((i)).
        Row("AK8OutputModeShownAs4To20mAHeldPickSetBackIsAsLoaded",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 560, 0}, {TStep::SetHeld, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 1797445159311066473 (the K4 FX twin of the K8 row of seed
        // 9712): a site name of 0xFF bytes typed over and set back stays shown held
        // after a page change ((iii)).
        Row("AK4FXSiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange",
            {12, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0},
             {TStep::Show, 0, 0}}}),

        // Deep-run seed 1797445204427376932: the K9 FX sampler enabled, the
        // logger's own file loaded, a set point refused and every control set back:
        // the sampler block is not the loaded one ((i)).
        Row("AK9FXSamplerSetBackAfterALoadAndARefusalIsAsLoaded",
            {13, kReferenceImage, 0, 0, 0, {{TStep::Show, 89, 0}, {TStep::Set, 0, 0}, {TStep::LoadOwn, 0, 0},
             {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K9 X on an all-0xFF image: the PIN code, stored 0xFFFF and shown -1,
        // typed 0, left for another page and typed back to -1 passes the page check
        // and stores the bytes loaded, as a text typed back does ((i)).
        Row("AK9XPinCodeOfFFBytesSetBackAfterAPageChangePassesThePageCheck",
            {10, kFFImage, 0, 0, 0, {{TStep::Set, 156, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9761: a K8 user timeout refused (it shows "(stored: 0)"),
        // set back, then Discard with nothing to discard: the next steps give
        // another site name than on an editor newly opened ((ii)). The leave
        // question, asked once every control was set back, left the editor the
        // user stayed in with no page on show.
        Row("AK8RefusedTimeoutSetBackThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kReferenceImage, 0, 0, 0, {{TStep::SetRefused, 47, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}),

        // Seed 4242 (deep run): on an all-0xFF Quendal FX, sensor 1's name typed
        // and set back: the three flag bits of sensor 1's byte 39 that no control
        // shows, which a write-back of the record clears, stayed cleared once every
        // field of the record was back as loaded ((i)).
        Row("AQuendalFXSensorNameOfFFBytesSetBackLeavesTheLoggingFlags",
            {15, kFFImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 77032: on an all-0x00 Quendal FX, sensor 1's name typed,
        // its multiplier (stored 0, shown held as "1.0") typed 1.5, another page,
        // and both set back as they showed: the multiplier stores 1.0 over the 0
        // loaded ((i)).
        Row("AQuendalFXHeldMultiplierSetBackWithTheNameIsAsLoaded",
            {15, kZeroImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 0, 0}, {TStep::Set, 174, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 4242 (deep run): on an all-0xFF K4, sensor 1's multiplier (six 0xFF
        // bytes, a decimal float shown written out in full, 130 characters) typed
        // over and typed back as shown: the page refuses "Invalid multiplier"
        // ((i)).
        Rows("AK4MultiplierOfFFBytesTypedBackAsShownIsTaken",
             {{8, kFFImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 2, 0}, {TStep::Set, 0, 0},
              {TStep::SetAllBack, 0, 0}}},
             // Its K6 twin (seed 5151), set back after a page change.
             {5, kFFImage, 0, 0, 0, {{TStep::Show, 310, 0}, {TStep::Set, 52, 0}, {TStep::Show, 0, 0},
              {TStep::SetAllBack, 0, 0}}}}),

        // Seed 5151 (deep run): an all-0xFF K9 X, its PIN code (shown -1) set to 0,
        // a page change, and set back to the -1 it showed: the page check refuses
        // "Invalid PIN code. Please enter a valid number." ((i)).
        Row("AK9XPinCodeOfFFBytesSetBackIsTaken",
            {10, kFFImage, 0, 0, 0, {{TStep::Set, 6, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 5151 (deep run): an all-0xFF Brellow GT, its held address offset
        // set to 0, Save as Default, a Load of the logger's own file, "Serial
        // Number as Address" ticked and every control set back: the editor would
        // send the logger to address 3456 ((i)).
        Row("ABrellowGTSerialAddressSetBackAfterALoadMovesTheLoggerNowhere",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 45, 0}, {TStep::Set, 3, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 4242 (deep run; the code before this round's calculator mend
        // fails it too): a Brellow sensor's multiplier stored as six 0 bytes
        // (shown 0.0), its source switched to a pulse input (which brings 1.0),
        // the multiplier typed 1.5, the source set back on its own, and every
        // control set back (twice: the first pass cannot set every one back): the
        // multiplier's bytes at 278 and 283 are not the loaded ones ((i)).
        Row("ABrellowSourceSetBackBeforeItsMultiplierLeavesTheMultiplier",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 296, 1}, {TStep::Set, 452, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (first seed 1797463904): K4 FX device 3's measure command,
        // empty in the logger and shown as its default "M", typed over and set
        // back, then a page change: the working copy stores "M" where the logger
        // held nothing ((i)).
        Row("AK4FXEmptyMeasureCommandShownAsMSetBackIsAsLoaded",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 763, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // The same run: "Serial Number as Address" ticked, another page, taken back,
        // and then another control set: every control set back, Send would move the
        // logger to the address its serial number gives ((i)).
        Row("AK4FXSerialAddressTakenBackAfterAPageChangeMovesTheLoggerNowhere",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 974, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetBack, 0, 0}, {TStep::Set, 272, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow, reference image): the source picked, the
        // multiplier its rule wrote typed over, the source and the multiplier set
        // back: the multiplier is as loaded ((i); the test set the multiplier back
        // to what the rule had shown, not to what the page showed at load).
        Row("ABrellowMultiplierARuleWroteTypedOverAndSetBackIsAsLoaded",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 25, 0}, {TStep::Set, 216, 1}, {TStep::Set, 617, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetBack, 3, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow FX, reference image): a calibration offset
        // typed, then a source whose rule writes 0 over it, and both set back
        // through the list: the offset is as loaded ((i); the source walked back
        // brings the typed offset back, which the user then sets back too).
        Row("ABrellowFXCalibOffsetARuleWroteOverAndSetBackIsAsLoaded",
            {14, kReferenceImage, 0, 0, 0, {{TStep::Show, 155, 0}, {TStep::Set, 9, 0}, {TStep::SetBack, 0, 0},
             {TStep::Set, 118, 0}, {TStep::Set, 89, 5}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow FX, all 0x00 image): a stored multiplier of 0,
        // shown 1.0, typed over and typed back to 1.0 while the sensor name's own
        // write-back runs: the 0 is stored again ((i)).
        Row("ABrellowFXMultiplierShownAsOneTypedBackWithTheNameIsAsLoaded",
            {14, kZeroImage, 0, 0, 0, {{TStep::Show, 33, 0}, {TStep::Set, 0, 0}, {TStep::Set, 493, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4, all 0xFF image): a multiplier of 0xFF bytes, held,
        // typed over and typed back as it showed: the page takes it and stores the
        // loaded bytes ((i): it refused "Invalid multiplier").
        Row("AK4MultiplierOfFFBytesTypedBackAsShownIsAsLoaded",
            {8, kFFImage, 0, 0, 0, {{TStep::Show, 44, 0}, {TStep::Set, 0, 0}, {TStep::Set, 2, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4, all 0x00 image): a source picked, the 1.0 its rule
        // shows typed over and back, the source set back: the multiplier is as
        // loaded ((i); the test set it back to the rule's 1.0, not to the 0.0 the
        // page showed at load).
        Row("AK4MultiplierARuleShowedTypedOverAndSetBackIsAsLoaded",
            {8, kZeroImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 5, 0}, {TStep::Set, 174, 0},
             {TStep::SetBack, 3, 0}, {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4 FX, all 0x00 image): a stored multiplier of 0, shown
        // 1.0, typed over, typed back to 1.0, and the source set back through
        // another: the 0 is stored again ((i)).
        Row("AK4FXMultiplierShownAsOneTypedBackBeforeTheSourceIsAsLoaded",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 189, 0}, {TStep::Set, 445, 0}, {TStep::Set, 360, 2},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K6, all 0xFF image): a multiplier of 0xFF bytes typed
        // over and typed back as it showed, with the name written: the page takes
        // it and stores the loaded bytes ((i): it refused "Invalid multiplier").
        Row("AK6MultiplierOfFFBytesTypedBackAsShownIsAsLoaded",
            {5, kFFImage, 0, 0, 0, {{TStep::Show, 72, 0}, {TStep::Set, 52, 0}, {TStep::Set, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Its twin from deep-run seed 9751 (the round's seed 9752): on an all-0xFF
        // K8 a Modbus device's variable type picked and set back, then Discard with
        // nothing to discard: the next steps found no page on show and gave another
        // device name than on an editor newly opened ((ii)).
        Row("AK8ModbusTypeSetBackThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 23, 0}, {TStep::Set, 339, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}),

        // Deep run, Brellow: a held UTC offset (the image holds more
        // minutes than the edit shows) typed over and set back to what it showed
        // leaves a byte of the offset changed ((i)).
        Row("ABrellowHeldUtcOffsetSetBackIsAsLoaded",
            {11, kHeldImage, 37, 0, 0, {{TStep::Set, 213, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, Brellow GT: the same held UTC offset, set back after
        // a page change ((i)).
        Row("ABrellowGTHeldUtcOffsetSetBackAfterAPageChangeIsAsLoaded",
            {16, kHeldImage, 72, 0, 0, {{TStep::Set, 16, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, Brellow GT on an all-0xFF image: a comms address
        // typed, the logger's own file loaded and every control set back: the editor
        // would move the logger to the address the serial number gives ((i)).
        Row("ABrellowGTCommsAddressTypedThenLoadOwnAndSetBackLeavesTheAddress",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 173, 0}, {TStep::Set, 3, 0}, {TStep::Show, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, its twin through Discard: the Brellow GT address
        // worked out from the serial number, every control set back, Discard, a
        // refused entry and every control set back again: the editor would still
        // move the logger to the serial number's address ((i)).
        Row("ABrellowGTSerialAddressGoesWithDiscard",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 3, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 8821: on a Brellow GT whose image holds a comms address
        // beyond 32767, the address offset changed, Save as Default, and every
        // control set back: the page refuses the offset as loaded ((i)).
        Row("ABrellowGTOffsetSetBackAfterSaveAsDefaultIsNotRefused",
            {16, kHeldImage, 382, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 3, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9941: a Brellow GT holding no comms address (0xFFFF, shown
        // held), the address set to 0, a refused offset, another page, and the
        // address and the offset set back: the address is not the one loaded ((i)).
        Row("ABrellowGTHeldAddressSetBackAfterARefusedOffsetIsAsLoaded",
            {16, kHeldImage, 495, 0, 0, {{TStep::Show, 13, 0}, {TStep::Set, 143, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::SetRefused, 0, 0}, {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9931: on a Brellow GT, the comms address typed, the serial
        // number ticked, Save as Default, everything set back, the serial number
        // ticked again, another page, and set back: the address is not the one
        // loaded ((i)).
        Row("ABrellowGTAddressAndSerialSetBackAfterSaveAsDefaultIsAsLoaded",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 23, 0}, {TStep::Set, 0, 0},
             {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep run (first seed 1797458931), Brellow FX on an all-0x00 image: a
        // sensor added in the tree (which gives its multiplier 1.0 over the 0
        // loaded, shown "1.0" at load) and another page: the edit shows what the
        // working copy holds ((iii)).
        Row("ABrellowFXSensorAddedOverAZeroMultiplierShowsItsOne",
            {14, kZeroImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Show, 0, 0}, {TStep::Show, 184, 0}}}),

        // Deep-run seed 9812 (K4 FX) and 9822 (Brellow FX): on an all-0x00 image a
        // sensor's source is chosen (the rule brings its multiplier of 0 to 1.0),
        // then another page and the sensor's page again: the multiplier shows 0
        // for the stored 1.0, not marked held ((iii)).
        Rows("AK4FXMultiplierASourceBroughtTo1ShowsItAfterAPageChange",
             {{12, kZeroImage, 0, 0, 0, {{TStep::Add, 125, 0}, {TStep::Show, 0, 0}, {TStep::Show, 213, 0}}},
             {14, kZeroImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Add, 0, 0}, {TStep::SetBack, 0, 0},
              {TStep::Show, 859, 0}}}}),

        // Deep run (seed 1797469580), Brellow GT: on the Comms page the unsafe
        // values are allowed, nothing else changed, so Discard is not offered: the
        // box stays ticked and the next step may type the APN. No Discard took
        // place, so nothing is judged against an editor newly opened ((ii)), where
        // the box would be clear.
        Row("ABrellowGTUnsafeValuesAllowedWithNothingChangedOffersNoDiscard",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 170, 0}, {TStep::Set, 375, 0}, {TStep::Discard, 0, 0},
             {TStep::Set, 0, 0}}}),

        // Deep run (seed 1797471575), K4 on an image holding held values: a
        // control of a page set and every control set back: the DIO enabled word
        // is not the loaded one ((i)).
        Row("AK4HeldDioSetBackIsAsLoaded",
            {8, kHeldImage, 86, 0, 0, {{TStep::Show, 273, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797478576), K4 FX on an all-0x00 image: an
        // SDI-12 device page's control set, a sensor page's control set, and every
        // control set back: device 1's address, name and command are not the
        // loaded ones ((i)).
        Row("AK4FXDevicePageAndSensorSetBackLeaveTheDevicesAsLoaded",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 384, 0}, {TStep::Set, 0, 0}, {TStep::Show, 184, 0},
             {TStep::Set, 43, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797481563), K4 FX on an all-0x00 image: a device's
        // address picked, Save as Default (the pages written while the device is
        // on show) and the address set back to the held "Disabled": device 1's
        // address, name and measure command are not the loaded ones ((i)). The
        // "[Undefined]" and "M" its pick stored, what the page shows for the
        // logger's empty ones, kept the change from being taken back. The K9 FX
        // row (device 1's address picked, the same steps after) guards its twin.
        Rows("AK4FXDeleteDiscardSetSaveDefaultSetBackLeavesTheDevicesAsLoaded",
             {{12, kZeroImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 43, 0}, {TStep::SaveDefault, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {13, kZeroImage, 0, 0, 0,
               {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 1797485563), K4 FX on an all-0x00 image: device 1's
        // name typed, device 2's address picked, then every control set back
        // twice: the addresses of devices 1 and 2 are not the loaded ones ((i)).
        // Device 2's pick left it the "[Undefined]" and "M" its page shows for
        // empty ones, so the records never read as taken back, and the
        // addresses kept the "Disabled" (-1) written with the change.
        Row("AK4FXTwoPagesSetBackTwiceLeavesTheDeviceAddressesAsLoaded",
            {12, kZeroImage, 0, 0, 0,
             {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Show, 222, 0}, {TStep::Set, 67, 0},
              {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797492576), K8 on an image holding pointers at freed
        // slots: two sensors copied, then the page of a sensor whose source is a
        // freed slot: showing the page put a multiplier into its edit that the
        // next page check writes ((iii)). The copy over sensor 3 (its multiplier
        // 1.0, where the logger's record held 0, shown "1.0" too) read as the
        // loaded record typed back, and the page check wrote the 0 back.
        Row("AK8CopiedSensorsPageShowsWhatTheImageHolds",
            {17, kPointerImage, 0, 0, 0, {{TStep::Copy, 18, 0}, {TStep::Copy, 1, 0}, {TStep::Show, 714, 0}}}),

        // Deep run (seed 1797492578), K8 on an all-0xFF image: an alarm deleted,
        // another copied, Discard (nothing to discard) and a delete again: alarm
        // 1's trigger differs from an editor newly opened ((ii)): storing the
        // pages settled the change before Discard looked at it, so the tree kept
        // the copy's node after the other alarms and the delete took another one.
        Row("AK8DeleteCopyThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kFFImage, 0, 0, 0, {{TStep::Delete, 70, 0}, {TStep::Copy, 70, 0}, {TStep::Discard, 0, 0},
             {TStep::Delete, 70, 0}}}),

        // Deep run (seeds 1797498563 and 1797493563), K8 on an image holding
        // pointers at freed slots: a sensor on an SDI-12 measurement no device
        // owns ("Device not found") given another source and every control set
        // back: the page check refused the SDI-12 source it showed, so the
        // set-back was not made ((i)).
        Rows("AK8HeldSdi12SourceSetBackIsAsLoaded",
             {{17, kPointerImage, 0, 0, 0, {{TStep::Show, 39, 0}, {TStep::Set, 85, 0}, {TStep::SetAllBack, 0, 0}}},
              {17, kPointerImage, 0, 0, 0, {{TStep::Show, 171, 0}, {TStep::Set, 421, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 1797504554 and on), K8 on an all-0xFF image: the date
        // separator set and set back, two page changes, the held user timeout
        // set to 60, Discard: not offered, so the 60 stayed ((ii)). The value
        // was set with no focus on the box, whose handler lets go of its held
        // value after the editor's own: composed then, the page still read the
        // bytes held, and the change counted as none.
        Row("AK8HeldTimeoutSetWithoutTheFocusOffersDiscard",
            {17, kFFImage, 0, 0, 0,
             {{TStep::Set, 12, 0}, {TStep::SetAllBack, 0, 0}, {TStep::Show, 58, 0}, {TStep::Show, 0, 0},
              {TStep::Set, 53, 0}, {TStep::Discard, 0, 0}}}),

        // Deep run (seed 1797509835 and on), K9 FX reference image: sensor 1
        // switched off, sensor 2 made Derived (it takes the first sensor in
        // use), then the derivation list's held entry picked: the logger's
        // code 1, kept beside a source that was not Derived, was offered as a
        // way back and named sensor 1, which is off ((iv)).
        // Its twin (seed 1797512835 and on), on the SDI-12 device list of an
        // all-0x00 image: sensor 1 given the SDI-12 source takes the device set
        // up; the logger's device code, kept beside another source, was offered
        // and named device 1, which is off.
        Rows("AK9FXDerivationSourceOfAnotherSourceIsNoWayBack",
             {{13, kReferenceImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Add, 1, 465}, {TStep::SetHeld, 0, 0}, {TStep::Add, 1, 0}}},
              {13, kZeroImage, 0, 0, 0,
               {{TStep::Delete, 1, 0}, {TStep::Add, 0, 194}, {TStep::SetHeld, 0, 0}, {TStep::Delete, 15, 0}}},
              {13, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 19, 0}, {TStep::Set, 41, 0}, {TStep::Delete, 218, 0}, {TStep::SetAllBack, 0, 0},
                {TStep::Set, 105, 424}, {TStep::Set, 452, 0}, {TStep::Delete, 0, 0}}}}),

        // Deep run (seed 1797480577), K4 FX reference image: sensor 3 given
        // another SDI-12 device, then that device set to "Disabled": sensor 3
        // reads a device that is off ((iv)).
        Row("AK4FXDeleteLeavesNoSensorOnADeviceThatIsOff",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 174, 0}, {TStep::Set, 661, 0}, {TStep::Delete, 58, 0}}}),

        // Deep runs (seed 8182, K9 FX; seed 8181, K4 FX and Brellow FX), reference
        // image: the site name typed, saved as default (stored), typed back:
        // Discard is not offered, and the pages written back are the logger's
        // image again, with no change left to offer ((ii)).
        Rows("AStoredEditTypedBackOffersNoDiscardAndWritesBackAsLoaded",
             {{13, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}},
              {12, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}},
              {14, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}}}),

        // A K8 holding a wind pair: the pair's speed copied (the copy names
        // the direction as its partner), then the pair's Wind Device node
        // deleted: the copy named a sensor no longer in use ((vi)).
        Row("AK8WindDeviceDeletedLeavesNoCopyNamingItsSensors",
            {17, kWindPairImage, 0, 0, 0, {{TStep::Copy, 5, 0}, {TStep::Delete, 11, 0}}}),

        // Deep run (seed 3335513), Brellow GT on an all-0xFF image: "Allow
        // changes to unsafe values" ticked, sent, and the same command again:
        // a Send leaves the box as the user ticked it (only opening, Discard
        // and Load clear it), so the editor newly opened on the sent image
        // goes on with the box ticked too; left clear, the command typed into
        // the APN here ticked another box there ((ii)).
        Row("ABrellowGTUnsafeValuesAllowedStayAllowedAfterASend",
            {16, kFFImage, 0, 0, 0,
             {{TStep::Show, 346, 0}, {TStep::Set, 111, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::Set, 0, 0}}}),

        // Deep run (seed 3335513), Brellow: an address typed (refused, 1 kept),
        // "Serial Number as Address" ticked, sent (the logger now answers at
        // the serial number's address), the box cleared and ticked again: the
        // typed address the serial number's stood in for outlived the Send,
        // and the editor would have sent the logger to it ((i)).
        Row("ABrellowSerialAddressSentThenClearedAndTickedLeavesTheLoggerWhereItIs",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 200, 0}, {TStep::SetRefused, 0, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 5560817), K8: the site name typed, sent, and the
        // logger's own file loaded: the file is what the logger holds after
        // the Send, so the working copy is the sent image ((ii)); the harness
        // once kept the file of before the Send.
        Row("AK8OwnFileLoadedAfterASendIsTheSentImage",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadOwn, 0, 0}}}),

        // Deep run (seed 9172), Brellow GT on an all-0xFF image: the address
        // offset and "Serial Number as Address" changed (the box shows the
        // serial number's address) and both set back: the address is the
        // one the logger holds again, which the box cannot show, so it shows
        // it held, not the serial number's ((iii) after a page change).
        Row("ABrellowGTSerialAddressTakenBackToAHeldAddressShowsItHeld",
            {16, kFFImage, 0, 0, 0,
             {{TStep::Show, 61, 0}, {TStep::Set, 3, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0},
              {TStep::Show, 0, 0}, {TStep::Show, 13, 0}}}),

        // Deep runs (seeds 9172, 3335513), K8: a sensor added (no source yet,
        // so the image does not hold it), sent, and an edit or a copy where
        // the editor stands: the node stays on show and takes its slot, which
        // no editor newly opened on the sent image can do, so (ii) waits for
        // the next Discard or Load; the harness once compared the two.
        Rows("AK8SensorAddedWithoutASourceStaysOnShowAfterASend",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Send, 0, 0}, {TStep::SetRefused, 0, 0}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Send, 0, 0}, {TStep::Copy, 0, 0}}}}),
    };
    return rows;
}

class ShrunkRow : public testing::TestWithParam<TPropertyRow> {};

TEST_P(ShrunkRow, KeepsTheInvariants)
{
    for (const TSequenceRow& run : GetParam().Runs) {
        SCOPED_TRACE(RowText(run));
        RunRow(run);
    }
}

INSTANTIATE_TEST_SUITE_P(EditorPropertyRows, ShrunkRow, testing::ValuesIn(PropertyRows()),
                         [](const testing::TestParamInfo<TPropertyRow>& info) { return info.param.Name; });

// The rows that run a sequence on every model, or judge more than it.

// The twins of AK8SiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange: on
// every model's all-0xFF image, the first control on show (a site name,
// where the model's first page starts with it) typed over and typed back as
// it showed is held again after a page change.
TEST(EditorPropertyRows, AFirstControlOfFFBytesSetBackStaysShownHeldAfterAPageChangeOnEveryModel)
{
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        RunRow({model.Type, kFFImage, 0, 0, 0,
                {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0}, {TStep::Show, 0, 0}}});
    }
}

// The twins of AQuendalFXSensorNameOfFFBytesSetBackLeavesTheLoggingFlags: on
// every model's all-0xFF image, the first control of each of the first
// pages set and set back leaves the image as loaded, the bits of its record
// that no control shows among them.
TEST(EditorPropertyRows, APageOfFFBytesSetBackLeavesTheBitsNoControlShowsOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (int node = 0; node < 12; ++node) {
            SCOPED_TRACE(std::string(model.Name) + ", node " + std::to_string(node));
            RunRow({model.Type, kFFImage, 0, 0, 0,
                    {{TStep::Show, node, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}});
        }
}

// Each control `held` finds held at load on every model's all-0xFF image:
// shown, typed over, left for the next page and set back as it showed at
// load; the page check passes, the set back is judged (`judgedAs` says how),
// and at least one control is found.
void SetBackEachHeldControlAfterAPageChange(std::vector<TSequences::THeldNumber> (TSequences::*held)(int),
                                            const char* judgedAs)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        TSequences finder(model);
        for (const TSequences::THeldNumber& h : (finder.*held)(kFFImage)) {
            SCOPED_TRACE(h.Name.toStdString());
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(kFFImage, 0, 0, 0,
                              {{TStep::Show, h.Node, 0}, {TStep::Set, h.Input, 0}, {TStep::Show, h.Node + 1, 0},
                               {TStep::SetAllBack, 0, 0}}),
                      "");
            EXPECT_EQ(run.JudgedSetBack, 1) << judgedAs;
            ++judged;
            std::printf("%s: %s set back\n", model.Name, h.Name.toUtf8().constData());
        }
    }
    ASSERT_GT(judged, 0);
}

// The twins of the K9 X PIN code (the row
// AK9XPinCodeOfFFBytesSetBackAfterAPageChangePassesThePageCheck): every
// number edit of every model held on an all-0xFF image (a PIN of 0xFFFF
// shown -1 where the field takes 0..9999, and any other value outside its
// range or not shown exactly), typed over, left for another page and set
// back to what it showed at load: the page check passes and the working
// copy is the loaded image ((i)).
TEST(EditorPropertyRows, ANumberEditHeldAtLoadSetBackAfterAPageChangeIsAsLoadedOnEveryModel)
{
    ASSERT_NO_FATAL_FAILURE(SetBackEachHeldControlAfterAPageChange(&TSequences::HeldNumbers,
                                                                   "set back as it showed and judged"));
}

// Every check box of every model held at load on an all-0xFF image (partly
// checked for its 0xFF bytes), ticked, left for another page and set back
// to what it showed at load (clicked on past off, to partly checked): the
// page check passes and the working copy is the loaded image ((i)).
TEST(EditorPropertyRows, ACheckBoxHeldAtLoadTickedAndSetBackAfterAPageChangeIsAsLoadedOnEveryModel)
{
    ASSERT_NO_FATAL_FAILURE(SetBackEachHeldControlAfterAPageChange(&TSequences::HeldChecks,
                                                                   "set back partly checked and judged"));
}

// The twins of AK4FXPulseSourceAndOffsetSetBackAfterAPageChangeLeaveTheOffset
// on every model: each sensor given the last other source, an offset typed, a
// page change, and both set back: the working copy is the loaded image
// ((i)), a pulse or counter source's offset among them.
TEST(EditorPropertyRows, ASensorSourceAndOffsetSetBackAfterAPageChangeAreAsLoadedOnEveryModel)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        TSequences finder(model);
        for (const TSequences::TSourceOffset& g : finder.SourceOffsets(kReferenceImage)) {
            SCOPED_TRACE("node " + std::to_string(g.Node) + ", " + g.Name.toStdString());
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(kReferenceImage, 0, 0, 0,
                              {{TStep::Show, g.Node, 0}, {TStep::Set, g.Source, g.Entry}, {TStep::Set, g.Offset, 0},
                               {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}),
                      "");
            ++judged;
        }
        std::printf("%s: %d source and offset pair(s) set back\n", model.Name, judged);
    }
    EXPECT_GT(judged, 0);
}

// The twins of AK8ModbusTypeSetBackThenDiscardLeavesTheEditorAsNewlyOpened
// on every model, from its first page and from another: a value refused,
// every control set back, Discard with nothing to discard, then a control
// set, as on an editor newly opened.
TEST(EditorPropertyRows, ARefusedEntrySetBackThenDiscardLeavesTheEditorAsNewlyOpenedOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (const int node : {0, 3}) {
            SCOPED_TRACE(std::string(model.Name) + " from node " + std::to_string(node));
            RunRow({model.Type, kReferenceImage, 0, 0, 0,
                    {{TStep::Show, node, 0}, {TStep::SetRefused, 1, 0}, {TStep::SetAllBack, 0, 0},
                     {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}});
        }
}

// The twin of ABrellowGTUnsafeValuesAllowedWithNothingChangedOffersNoDiscard
// found by hand: the unsafe values allowed, the APN typed and set back, then
// Discard (offered, nothing to ask): the box stayed ticked, so the next step
// typed the APN where an editor newly opened set another control ((ii)).
TEST(EditorPropertyRows, AChangeSetBackThenDiscardLeavesTheEditorAsNewlyOpened)
{
    for (const int type : {16, 13, 10})
        RunRow({type, kReferenceImage, 0, 0, 0,
                {{TStep::Show, 170, 0}, {TStep::Set, 375, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 1, 0},
                 {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}});
}

// Seed 97732137 of a deep run, K8, the image of pointers at freed records:
// a sensor reading an SDI-12 measurement no device owns set to "Disabled",
// stored by a page change, then set back to SDI-12: the page check refused
// what the logger holds ((i)).
TEST(EditorPropertyRows, AK8SensorOnAFreedSdi12MeasurementSetOffAndBackIsAsLoaded)
{
    RunRow({17, 4, 0, 0, 0,
            {{TStep::Show, 609, 0}, {TStep::Set, 157, 0}, {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}});
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorProperty, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});

// ---------------------------------------------------------------------------
// Discard and Send follow the difference as the user edits, on the page and
// before anything is written: a list entry picked offers both at once, the
// entry the list showed at load picked back takes both away at once, and a
// text typed and typed back does the same. On every model, the first list
// and the first text (in tree order) whose edit the editor counts.

class EditorEnabling : public testing::TestWithParam<int> {};

template <typename TControl>
QList<TControl*> InputsOnShow(TDriven& editor)
{
    QList<TControl*> inputs;
    for (QWidget* page : editor.PagesOnShow())
        for (TControl* control : page->findChildren<TControl*>())
            if (control->isVisible() && control->isEnabled())
                inputs << control;
    return inputs;
}

TEST_P(EditorEnabling, DiscardAndSendFollowAnEditAndItsSetBackOnThePage)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TLogger logger(model);
    const QByteArray image = model.Reference();
    const QByteArray side = model.Type == 13   ? K9FXTest::FixtureSampler()
                            : model.Type == 10 ? QByteArray(int(kK9XLookupBlockSize), '\0')
                                               : QByteArray();
    ASSERT_TRUE(logger.Hold(image, side, model.Type == 16 ? Get16(image, 242) : TDeviceRig::kAddress));
    TRecordingPrompter prompter;
    prompter.AnswerYes = true;
    std::unique_ptr<TDriven> editor = logger.Open(prompter, Settings().front());
    ASSERT_TRUE(editor);
    QWidget* window = editor->Frame().window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    ASSERT_EQ(OfferedNow(*editor), "--");

    bool listTried = false;
    bool textTried = false;
    QTreeWidget& tree = editor->Tree();
    tree.expandAll();
    std::vector<int> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back(NodeData(*it));
    for (const int data : nodes) {
        if (listTried && textTried)
            break;
        QTreeWidgetItem* node = FindNode(tree, data);
        if (!node)
            continue;
        ClickNode(tree, node);
        for (QComboBox* box : listTried ? QList<QComboBox*>() : InputsOnShow<QComboBox>(*editor)) {
            if (box->count() < 2 || box->isEditable())
                continue;
            const int shown = box->currentIndex();
            const Qt::Key away = shown + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up;
            const Qt::Key back = away == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
            box->setFocus();
            QTest::keyClick(box, away);
            if (box->currentIndex() == shown)
                continue;
            if (!Offered(*editor, kActionDiscardChanges)) {
                QTest::keyClick(box, back); // a list the editor does not count
                continue;
            }
            const std::string where = model.Name + std::string(": ") + box->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " picked";
            QTest::keyClick(box, back);
            ASSERT_EQ(box->currentIndex(), shown) << where;
            EXPECT_EQ(OfferedNow(*editor), "--") << where << " picked back";
            listTried = true;
            break;
        }
        for (QLineEdit* edit : textTried ? QList<QLineEdit*>() : InputsOnShow<QLineEdit>(*editor)) {
            if (edit->isReadOnly() || edit->echoMode() != QLineEdit::Normal ||
                qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                continue;
            const QString shown = edit->text();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("7"));
            if (edit->text() == shown)
                continue;
            if (!Offered(*editor, kActionDiscardChanges)) {
                QTest::keyClick(edit, Qt::Key_Backspace);
                continue;
            }
            const std::string where = model.Name + std::string(": ") + edit->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " typed";
            QTest::keyClick(edit, Qt::Key_Backspace);
            ASSERT_EQ(edit->text(), shown) << where;
            EXPECT_EQ(OfferedNow(*editor), "--") << where << " typed back";
            textTried = true;
            break;
        }
    }
    EXPECT_TRUE(listTried) << model.Name << ": no list the editor counts";
    EXPECT_TRUE(textTried) << model.Name << ": no text the editor counts";
    // Nothing was written that the user did not change.
    EXPECT_TRUE(editor->CheckPages());
    EXPECT_EQ(OfferedNow(*editor), "--");
}

// A number box holding what the image stores out of its range: the user's
// first value typed into it is a change at once (the box lets go of the held
// value only after the editor has heard of the edit), and the page stores it.
// On an all-0xFF image, the first such box in tree order.
TEST_P(EditorEnabling, AValueTypedIntoAHeldNumberIsAChangeAtOnce)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TLogger logger(model);
    const QByteArray image(model.Reference().size(), '\xFF');
    const QByteArray side = model.Type == 13   ? K9FXTest::FixtureSampler()
                            : model.Type == 10 ? QByteArray(int(kK9XLookupBlockSize), '\0')
                                               : QByteArray();
    ASSERT_TRUE(logger.Hold(image, side, TDeviceRig::kAddress));
    TRecordingPrompter prompter;
    prompter.AnswerYes = true;
    std::unique_ptr<TDriven> editor = logger.Open(prompter, Settings().front());
    ASSERT_TRUE(editor);
    QWidget* window = editor->Frame().window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    ASSERT_EQ(OfferedNow(*editor), "--");

    QTreeWidget& tree = editor->Tree();
    tree.expandAll();
    std::vector<int> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back(NodeData(*it));
    for (const int data : nodes) {
        QTreeWidgetItem* node = FindNode(tree, data);
        if (!node)
            continue;
        ClickNode(tree, node);
        for (QSpinBox* spin : InputsOnShow<QSpinBox>(*editor)) {
            if (spin->isReadOnly() || !IsHeld(spin) || spin->minimum() + 1 > spin->maximum())
                continue;
            // The marker sits one below the field's own lowest value.
            const int typed = spin->minimum() + 1;
            const QByteArray loaded = editor->Working();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClick(spin, Qt::Key_Delete);
            QTest::keyClicks(spin, spin->locale().toString(typed).remove(spin->locale().groupSeparator()));
            if (spin->value() != typed || IsHeld(spin))
                continue;
            const std::string where = model.Name + std::string(": ") + spin->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " typed " << typed;
            ASSERT_TRUE(editor->CheckPages()) << where;
            EXPECT_NE(editor->Working(), loaded) << where << ": the page stored nothing";
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " stored";
            return;
        }
    }
    GTEST_SKIP() << model.Name << ": no number box holds a value of the all-0xFF image";
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorEnabling, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});

} // namespace

} // namespace editor_fidelity_test
