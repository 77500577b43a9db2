#pragma once

#include "CalibrationBlock.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

class TClock;
class TLoggerCommunication;
class TLoggerProfile;
class TManufacturingDb;
class TPrompter;

// The dialog forms of the QC checklists and which answers go on.
enum class TQcForm { Stop, Overridable, ValueToAccept, Question, SkippableQuestion };

// What a checklist works with. Comms may be null or disconnected (the clock
// test is then skipped); ScreenBlock builds the block the frame's fields show
// (nullopt when an entry cannot be read, after its message).
struct TQcContext {
    TLoggerCommunication* Comms = nullptr;
    TLoggerProfile* Profile = nullptr;
    TManufacturingDb* Db = nullptr;
    TPrompter* Prompter = nullptr;
    TClock* Clock = nullptr;
    QString SerialOnScreen;
    std::function<std::optional<TCalibrationBlock>()> ScreenBlock;
    QLocale Locale; // number and date formats of the messages
};

// The quality-control checklist of the profile's model: automatic checks
// of the device, the screen and the database, then the operator's
// questions. The first step that fails ends the run with its own dialog.
// A run records nothing (see RecordQcPass).
class TQcChecklist {
public:
    explicit TQcChecklist(TQcContext context);

    // The checklist of the profile's logger type; false with "QC Checks are
    // not yet supported for this device." for a type without one.
    bool Run();

    bool ChecklistK9FX();
    bool ChecklistBrellowFX();
    bool CheckBrellowGT();
    bool ChecklistK8();

    // One dialog of a form: true when the answer lets the checklist go on.
    bool Ask(TQcForm form, const QString& text);
    // Skipped (true) without a connected device.
    bool ClockTest();
    bool ConsistencyTest();

private:
    bool Questions(const char* const* texts, int count, int skippable);
    // The last call-in of the IMEI: accepted, or overridden when there is none.
    bool OnlineCheck(const QString& imei);
    bool VersionChecks(const TCalibrationBlock& device);
    [[nodiscard]] TCalibrationBlock ProfileBlock() const;
    // The profile's block as the calibration frame shows it.
    [[nodiscard]] TCalibrationBlock ShownBlock() const;

    TQcContext FContext;
};

inline constexpr const char* kQcNotSupported = "QC Checks are not yet supported for this device.";
inline constexpr const char* kQcNoCalibrationRecord =
    "Can not find record of calibration in the database. Send calibration first.";
