/*
 * Plays a bus scan on a device's registers by hooking its write and read callbacks. Progress
 * advances with the program's polling, not with time. Earlier callbacks are still called after
 * this one's work and are put back on destruction, so the device must outlive the scan and stacked
 * hooks must be removed in reverse order.
 */
#include "TSimSdi12Scan.h"

#include "TSimDevice.h"

#include <algorithm>

TSimSdi12Scan::TSimSdi12Scan(TSimDevice& device)
    : FDevice(device), FPreviousWritten(device.OnRegistersWritten), FPreviousRead(device.OnRegistersRead)
{
    device.OnRegistersWritten = [this](quint16 start, int count) {
        const auto wrote = [&](quint16 reg) { return start <= reg && start + count > reg && FDevice.Register(reg) == 0; };
        if (wrote(kStartRegister)) {
            ++Starts;
            FRunning = true;
            FProgress = 0;
            FDevice.SetRegister(kProgressRegister, 0);
            FDevice.SetRegister(kProgressRegister + 1, 0);
        }
        if (wrote(kStopRegister)) {
            // Later stops are counted but keep the first one's percentage.
            if (Stops++ == 0)
                StopPercent = FProgress;
        }
        if (FPreviousWritten)
            FPreviousWritten(start, count);
    };
    device.OnRegistersRead = [this](quint16 start, int count) -> std::optional<QByteArray> {
        if (FRunning && start <= kProgressRegister && start + count > kProgressRegister) {
            // With StepPercent 30 and DevicesFound 5, polls give 30, 60, 90 and 100 percent, and
            // 1, 3, 4 and 5 devices.
            FProgress = std::min(100, FProgress + StepPercent);
            FDevice.SetRegister(kProgressRegister, quint16(FProgress));
            FDevice.SetRegister(kProgressRegister + 1, quint16(FProgress * DevicesFound / 100));
            if (FProgress >= 100) {
                FRunning = false;
                // Padding or cutting to kResultBytes overwrites whatever a longer earlier result
                // left.
                FDevice.LoadRegisterImage(kResultRegister, Results.leftJustified(kResultBytes, '\0', true));
            }
            if (OnProgress)
                OnProgress(FProgress);
        }
        return FPreviousRead ? FPreviousRead(start, count) : std::nullopt;
    };
}

TSimSdi12Scan::~TSimSdi12Scan()
{
    FDevice.OnRegistersWritten = FPreviousWritten;
    FDevice.OnRegistersRead = FPreviousRead;
}
