#pragma once

#include "ResultCode.h"
#include "K8CalibrationTable.h"
#include "TCommandOutcome.h"
#include "TBenchSessions.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TClock;
class TLoggerCommunication;
class TLoggerProfile;
class TPrompter;

// Which groups of steps a run performs (the four check boxes of the K8 page).
struct TK8BenchChoice {
    bool Ain1 = true;       // step 1: AIN1 and AIN2 in voltage mode
    bool DedicatedIn = true; // steps 2, 3: VIn with VExtBat, then VIntBat
    bool Ain2 = true;       // steps 4, 5: AIN1, then AIN2, as 4-20 mA inputs
    bool AOut = true;       // steps 6, 7: the output in voltage, then current mode
};

// The bench calibration of a K8-family logger: each step drives the inputs
// from the supply (or the output through the logger's configuration),
// measures with the multimeter, fits slope and offset into the profile's K8
// calibration table and sends it; each validation sweeps the range and
// appends the readings to the logger's service log. Runs on the
// user-interface thread; waits pump events on the clock. Messages go to the
// prompter; the frame that owns the run supplies the callbacks.
class TK8BenchCalibration {
public:
    TK8BenchCalibration(TLoggerCommunication& comms, TLoggerProfile& profile, TPrompter& prompter, TClock& clock,
                        TBenchSettings settings);
    ~TK8BenchCalibration();
    TK8BenchCalibration(const TK8BenchCalibration&) = delete;
    TK8BenchCalibration& operator=(const TK8BenchCalibration&) = delete;

    // A status text; refresh asks the window to update its actions at once.
    std::function<void(const QString& text, bool refresh)> OnStatus;
    // A result label of the K8 page, found by its name, and its new text.
    std::function<void(const QString& labelName, const QString& text)> OnLabel;
    // Sends the table after a successful calibration step (quiet); its
    // outcome does not change the step's. Unset: the table is sent as it
    // stands, and a failure says "Calibration Table update failed".
    std::function<void()> WriteCalibrationTable;
    // After a complete run and a good send: the frame shows the device
    // again and records the calibration in the manufacturing database.
    std::function<void()> OnCompleted;

    // The whole run: device information, serial number into the table,
    // instruments, the chosen steps, the final send and its message. True
    // when the calibration completed and the table was sent.
    bool Run(const TK8BenchChoice& choice, const QString& serialNo);
    // While a run lasts (the window keeps other actions off, the frame
    // refuses to be left).
    [[nodiscard]] bool Running() const { return FRunning; }

    // The steps, on open bench sessions; each shows its own message before
    // it returns false.
    bool CalibrateK8InputRanges(bool run);
    bool ValidateK8InputRanges(int step, bool calibrated);
    bool CalibrateK8VInVExtBat(bool run);
    bool ValidateK8VInVExtBat(int step, bool calibrated);
    bool CalibrateK8VIntBat(bool run);
    bool ValidateK8VIntBat(int step, bool calibrated);
    bool CalibrateK8CurrentInput(bool run, int channel);
    bool ValidateK8CurrentInput(int step, bool calibrated, int channel);
    bool CalibrateK8OutputVoltage(bool run);
    bool CalibrateK8OutputCurrent(bool run);
    bool ValidateK8Output(int step, bool calibrated, int mode);

    // Reconfiguration: one parameter of the profile's K8 image, sent as its
    // delta record(s). True when the send succeeded.
    bool SetK8InputRange(qint32 range);
    bool SetK8OutputMode(quint8 mode);
    bool SetK8OutputValue(quint16 level);
    bool SetK8OutputCalibrationBit(bool on);

    [[nodiscard]] TBenchSessions& Sessions() { return FSessions; }

    // Fewer logger readings than this during a measurement give no mean.
    static constexpr int kMinLoggerReads = 1;

private:
    struct TMeans;
    // The message alone (the bench's own failures: the meters, the fit), or
    // with the cause of the step's own request the logger refused or left
    // unanswered.
    bool Fail(const QString& message, const std::optional<TCommandEnd>& cause = std::nullopt);
    // Keeps, of a request just made, what the logger or the link did to it
    // when it failed (before: FailuresNoted() as it was made).
    bool Noted(bool ok, quint64 before);
    void Label(const QString& name, double value);
    void Settle(int cycles);
    // An averaged meter reading with the logger's raw counts (raw) or its
    // own readings (calibrated) of the given inputs averaged meanwhile.
    bool Measure(int samples, bool raw, const std::vector<int>& inputs, double& reading, TMeans& means,
                 TBenchSessions::TPollOrder order = TBenchSessions::TPollOrder::HookThenQuery);
    bool MeasureOutput(int samples, double countsPerUnit, double& counts, int pauseMs = 0);
    bool AppendValidation(quint16 code, const QByteArray& payload);
    bool SendConfigChanges(std::vector<std::int32_t> indexes);
    void SendTableQuietly();
    bool StoreInputPair(int offset, const TTwoPointFit& fit);
    bool SendSupplyLines(const std::vector<QByteArray>& lines);
    // An input the two-point calibration fits, where it goes and its labels.
    struct TInputPair {
        int Input; // 0 AIN1, 1 AIN2, 2 VIn, 3 VExtBat, 4 VIntBat
        int TableOffset;
        QString SlopeLabel;
        QString OffsetLabel;
    };
    // Low point (supply lines, meter set-up, 2 s), high point (one supply
    // line and its settling), then a fit of every pair from the same meter
    // readings. A fit that cannot be stored changes no pair.
    struct TInputCalibration {
        std::vector<QByteArray> LowSupply;
        QByteArray MeterConfig;
        QByteArray HighSupply;
        int HighSettleCycles;
        std::vector<int> Inputs;
        double Scale;
        std::vector<TInputPair> Pairs;
    };
    bool CalibrateInputs(const TInputCalibration& calibration);
    // A validation sweep from From % to 100 % in Step: one point per level
    // and input, the meter reading (times MeterScale) and the logger's mean.
    struct TInputSweep {
        int From;
        int Step;
        std::function<QByteArray(int percent)> SetPoint;
        QByteArray OutputOn;
        QByteArray MeterConfig;
        int Samples;
        std::vector<int> Inputs;
        double MeterScale;
        TBenchSessions::TPollOrder Order;
    };
    bool SweepInputs(const TInputSweep& sweep, std::vector<QByteArray>& payloads);
    // Output voltage segment: offset question, then the pair. False when
    // the operator chose to abort.
    bool StoreOutputVoltageSegment(int offset, const TTwoPointFit& fit, const QString& labelStem);
    bool EndOutputStep(bool result);

    // The cause of the latest device request that failed, until the next
    // request: what a step that ends on it names.
    std::optional<TCommandEnd> FCause;
    TLoggerCommunication& FComms;
    TLoggerProfile& FProfile;
    TPrompter& FPrompter;
    TClock& FClock;
    TBenchSessions FSessions;
    bool FRunning = false;
};
