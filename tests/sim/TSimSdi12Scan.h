#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class TSimDevice;

// The SDI-12 bus scan of a simulated K8: writing 0 to register 216 starts
// it; every read of the progress (registers 217 and 218: percent, devices
// found) moves it on by StepPercent until 100, when the result records stand
// in registers 220-419; writing 0 to register 222 asks it to stop, after
// which it still reports up to 100 as the logger does. Chains the device's
// register hooks and restores them when destroyed.
class TSimSdi12Scan {
public:
    static constexpr quint16 kStartRegister = 216;
    static constexpr quint16 kProgressRegister = 217;
    static constexpr quint16 kStopRegister = 222;
    static constexpr quint16 kResultRegister = 220;
    static constexpr int kResultBytes = 400;

    explicit TSimSdi12Scan(TSimDevice& device);
    ~TSimSdi12Scan();
    TSimSdi12Scan(const TSimSdi12Scan&) = delete;
    TSimSdi12Scan& operator=(const TSimSdi12Scan&) = delete;

    int StepPercent = 20;
    // The ten 40-byte result records the scan finds.
    QByteArray Results = QByteArray(kResultBytes, '\0');
    quint16 DevicesFound = 0;
    // Called with each progress value a read reports.
    std::function<void(int percent)> OnProgress;

    int Starts = 0;
    int Stops = 0;
    int StopPercent = -1; // the progress when the first stop arrived
    [[nodiscard]] int Progress() const { return FProgress; }

private:
    TSimDevice& FDevice;
    std::function<void(quint16, int)> FPreviousWritten;
    std::function<std::optional<QByteArray>(quint16, int)> FPreviousRead;
    int FProgress = 0;
    bool FRunning = false;
};
