#pragma once

#include "TPmInterfaceVantelo.h"

#include <memory>

class QSerialPort;

// Serial speed codes as the link stores them. Speeds without a code of their
// own (9600 included) take the 9600 code.
enum class TBaudCode { B300 = 0, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200 };

[[nodiscard]] TBaudCode BaudCodeFor(int bitsPerSecond);
[[nodiscard]] int BitsPerSecond(TBaudCode code);

// Serial link over QSerialPort, 8N1 without flow control. Bytes are read as
// they arrive (readyRead on the user-interface thread) and handed on there.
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
    std::unique_ptr<QSerialPort> FPort;
    int FComPort;
    QString FPath;
    TBaudCode FBaudCode;
};
