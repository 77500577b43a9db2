#pragma once

#include "TPmInterfaceVantelo.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

// Serial speed codes as the link stores them. Speeds without a code of their
// own (9600 included) take the 9600 code.
enum class TBaudCode { B300 = 0, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200 };

[[nodiscard]] TBaudCode BaudCodeFor(int bitsPerSecond);
[[nodiscard]] int BitsPerSecond(TBaudCode code);

// Serial link over the port's device file, raw 8N1 without flow control.
// The port is held with an exclusive flock on the open file: a second opener
// (another link, window or program instance) is refused with "in use", and
// the hold ends with the file, so a process that dies leaves nothing behind
// (no lock file is written anywhere). Bytes are read as they arrive (a
// notifier on the user-interface thread) and handed on there; writes the
// port cannot take at once wait in a buffer and go out as it drains. A port
// that hangs up or vanishes is reported through OnDropped; a Close of ours
// is not.
class TPmSerialInterfaceVantelo final : public TPmInterfaceVantelo {
    Q_OBJECT
public:
    // path empty: the port the shared serial-port numbering gives comPort
    // (ComPortDevicePath); a number no port has opens as a missing port.
    TPmSerialInterfaceVantelo(TClock& clock, int comPort, int bitsPerSecond, const QString& path = QString());
    ~TPmSerialInterfaceVantelo() override;

    [[nodiscard]] bool Open(QString& error) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override;
    [[nodiscard]] bool GetDTR() const override;
    void SetDTR(bool on) override;
    [[nodiscard]] int LineSpeed() const override { return GetBaudRate(); }

    // Speed in bit/s from the stored code.
    [[nodiscard]] int GetBaudRate() const { return BitsPerSecond(FBaudCode); }
    // Stores the code for bitsPerSecond; takes effect at the next Open.
    void SetBaudRate(int bitsPerSecond) { FBaudCode = BaudCodeFor(bitsPerSecond); }
    [[nodiscard]] TBaudCode GetBaudCode() const { return FBaudCode; }
    [[nodiscard]] int GetComPort() const { return FComPort; }
    [[nodiscard]] QString DevicePath() const { return FPath; }

protected:
    [[nodiscard]] bool Transmit(const TPmData& data) override;

private:
    void ReadArrived();
    void WriteReady();
    // Writes what waits in FPending until the port takes no more; false when
    // the line is gone.
    [[nodiscard]] bool Flush();
    // Lets the port go: notifiers, saved settings back, the file closed.
    void Release();
    // The line went away under us: released and reported as dropped.
    void LineLost();
    int FFd = -1;
    // Counts opens, so that a loss noticed during a write and reported later
    // is not laid on a later open of the port.
    quint64 FOpening = 0;
    std::unique_ptr<QSocketNotifier> FReadNotifier;
    std::unique_ptr<QSocketNotifier> FWriteNotifier;
    // The port's settings before we opened it, put back when we let it go.
    QByteArray FSavedSettings;
    QByteArray FPending;
    int FComPort;
    QString FPath;
    TBaudCode FBaudCode;
};
