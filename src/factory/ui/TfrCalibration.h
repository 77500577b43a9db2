#pragma once

#include "CalibrationBlock.h"
#include "CalibrationFields.h"
#include "TCalibrationWriter.h"
#include "TManufacturingDb.h"
#include "TfrContentFrame.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDeviceKeepAlive;
class TK8BenchCalibration;

// The factory calibration view (content id 22): shows the connected
// device's calibration block for editing, gives it its serial number
// ("Make Next"), sends and records it. Keeps the link alive every 20 s.
class TfrCalibration final : public TfrContentFrame {
    Q_OBJECT
public:
    static constexpr int kContentId = 22;
    static constexpr int kSendCalibrationTag = 402;
    static constexpr int kRetrieveCalibrationTag = 403;
    static constexpr int kRestoreCalibrationTag = 404;
    static constexpr int kUnlockCalibrationTag = 405;
    static constexpr int kK8CalibTag = 406;
    static constexpr int kQcChecksTag = 411;
    static constexpr int kCheckSwvTag = 413;

    explicit TfrCalibration(QWidget* owner);
    ~TfrCalibration() override;
    Q_DISABLE_COPY_MOVE(TfrCalibration)

    void Initialise() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    // Refused while a bench calibration runs: the run needs the frame.
    [[nodiscard]] bool CanLeave() override;
    // The bench calibration's running flag.
    [[nodiscard]] bool OperationRunning() const override;

    // Applies the calibration edit lock to the controls.
    void SetEditLock();
    void SetLocked(bool locked);
    [[nodiscard]] bool Locked() const { return FLocked; }
    [[nodiscard]] bool CalibrationBusy() const { return FBusy; }
    void btnIncSerialNumberClick();
    void tmrKeepAliveTimer();
    // The K8 bench calibration with the steps chosen on the K8 page.
    void btnK8CalibClick();
    // Locks a Brellow GT module's file system.
    void btnBrellowGTLockClick();

    // The entries on screen.
    [[nodiscard]] TCalibrationEntries Entries() const;

private:
    void BuildControls();
    // The PCB date on screen; invalid while it shows that none is set.
    [[nodiscard]] QDate PcbDate() const;
    void ApplyLayout();
    void ShowEntries(const TCalibrationEntries& e);
    // The readings of the Standard tab, raw and adjusted.
    void ShowReadings(const TCalibrationBlock& block);
    // The K8 tab's slopes and offsets from the profile's K8 table.
    void ShowK8Table();
    [[nodiscard]] TManufacturingDb& Database();
    [[nodiscard]] bool CanWorkWithDevice() const;
    // The block and identity the controls show; nullopt (after the message)
    // when an entry cannot be read. outputDefaults: as sent (an output value
    // of 0 takes its default), or false as shown.
    [[nodiscard]] std::optional<TCalibrationScreen> ScreenFromControls(bool outputDefaults = true);
    // The block entries give, every refused entry named (nothing when one is
    // refused), over the block last opened.
    std::optional<TCalibrationBlock> BlockFromEntries(const TCalibrationEntries& entries,
                                                      const TCalibrationBlock& opened, bool outputDefaults);
    // Reads the device's calibration into the profile and shows it.
    void RetrieveCalibration();
    // Loads the block stored for the serial number on screen and sends it.
    void RestoreCalibrationFromDatabase();
    void UnlockCalibration();
    // Sets the lock from the QC state the database holds for serial; when
    // the database cannot answer, locks, says so and returns false.
    bool LookUpQcState(const QString& serial);
    // Runs the model's QC checklist; a pass is recorded and locks the frame.
    void PerformQcChecks();
    void CheckSwv();
    // Sends what the screen shows (quiet: no success message); false when
    // nothing was sent. agreed: how the user, asked before a bench run,
    // agreed to store a number on record for another device.
    bool SendFromScreen(bool quiet, std::optional<TManufacturingDb::TDetailsSave> agreed = std::nullopt);
    // After a bench run's good send: the frame shows the device again and
    // the database records the table it received under serial, stored as
    // the user agreed before the run.
    void RecordBenchRun(const TCalibrationScreen& screen, TManufacturingDb::TDetailsSave save);
    // Sends the given screen (the copy a run took at its press).
    bool SendScreen(const TCalibrationScreen& screen, bool quiet,
                    std::optional<TManufacturingDb::TDetailsSave> agreed = std::nullopt);
    [[nodiscard]] QLocale Locale() const;

    bool FFirstOpen = true;
    bool FBusy = false;
    bool FLocked = false;
    bool FQcStateUnknown = false; // the QC lookup at first open failed
    TCalibrationBlock FOpened; // the block Initialise last showed
    QString FShownSerial;      // the device Initialise last showed
    std::unique_ptr<TManufacturingDb> FDb;
    std::unique_ptr<TDeviceKeepAlive> FKeepAlive;
    TK8BenchCalibration* FBenchRun = nullptr; // the run in progress, owned by btnK8CalibClick

    QLabel* lblModel = nullptr;
    QLineEdit* edtSerialNo = nullptr;
    QPushButton* btnIncSerialNumber = nullptr;
    QDateEdit* dtpPCBManufacture = nullptr;
    QLabel* lblFirmware = nullptr;
    QLabel* lblMemory = nullptr;
    QLabel* lblStorage = nullptr;
    QLineEdit* edtPCBRev = nullptr;
    QLabel* lblIMEI = nullptr;
    QLineEdit* edtIMEI = nullptr;
    QLabel* lblIMSI = nullptr;
    QLineEdit* edtIMSI = nullptr;
    QLabel* lblModuleAVal = nullptr;
    QLabel* lblModuleBVal = nullptr;
    QTabWidget* pgcCalibration = nullptr;
    QWidget* tbsSecurity = nullptr;
    QWidget* tbsStandard = nullptr;
    QWidget* tbsAnalogueInputs = nullptr;
    QWidget* tbsAnalogueOutputs = nullptr;
    QWidget* tbsBrellowGT = nullptr;
    QWidget* tbsTamrixK8 = nullptr;
    QLineEdit* edtSecurity = nullptr;
    QLineEdit* edtBattCal = nullptr;
    QLineEdit* edtSupplyCal = nullptr;
    QLineEdit* edtChargeCal = nullptr;
    QLineEdit* edtTempCal = nullptr;
    QLineEdit* edtTamrixTempZero = nullptr;
    std::array<QWidget*, 5> FBatteryRow{};
    std::array<QWidget*, 7> FChargeRow{}; // with the RTC calibration caption and spin edit
    std::array<QLabel*, 4> FAinCaptions{};
    std::array<QLineEdit*, 4> edtAIRaw{}, edtAIZero{}, edtAISpan{}, edtAIZeroHigh{}, edtAISpanHigh{};
    std::array<QLabel*, 3> FHighHeadings{};
    std::array<QLineEdit*, 8> edtAOZero{}, edtAOSpan{};
    std::array<QWidget*, 8> FAORowCaptions{};
    QPushButton* z = nullptr;
    QPushButton* btnCopyToSpan = nullptr;
    QPushButton* btnCopyToZeroHigh = nullptr;
    QPushButton* btnCopyToSpanHigh = nullptr;
    QPushButton* btnBrellowGTLock = nullptr;
    std::array<QCheckBox*, 4> FK8Steps{};
};
