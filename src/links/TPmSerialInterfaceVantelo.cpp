#include "TPmSerialInterfaceVantelo.h"

#include "SerialPortList.h"
#include "texts/Miscellaneousstrings.h"

#include <QFileInfo>
#include <QSerialPort>

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<TBaudCode, int>, 9> kSpeeds{{
    {TBaudCode::B300, 300},
    {TBaudCode::B1200, 1200},
    {TBaudCode::B2400, 2400},
    {TBaudCode::B4800, 4800},
    {TBaudCode::B9600, 9600},
    {TBaudCode::B19200, 19200},
    {TBaudCode::B38400, 38400},
    {TBaudCode::B57600, 57600},
    {TBaudCode::B115200, 115200},
}};
} // namespace

TBaudCode BaudCodeFor(int bitsPerSecond)
{
    for (const auto& [code, bps] : kSpeeds)
        if (bps == bitsPerSecond)
            return code;
    return TBaudCode::B9600;
}

int BitsPerSecond(TBaudCode code)
{
    for (const auto& [c, bps] : kSpeeds)
        if (c == code)
            return bps;
    return 9600;
}

TPmSerialInterfaceVantelo::TPmSerialInterfaceVantelo(TClock& clock, int comPort, int bitsPerSecond,
                                                     const QString& path)
    : TPmInterfaceVantelo(clock)
    , FPort(std::make_unique<QSerialPort>())
    , FComPort(comPort)
    , FPath(path.isEmpty() ? ComPortDevicePath(comPort) : path)
    , FBaudCode(BaudCodeFor(bitsPerSecond))
{
    connect(FPort.get(), &QSerialPort::readyRead, this, &TPmSerialInterfaceVantelo::ReadArrived);
    connect(FPort.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A port that vanishes (USB adapter pulled, pty closed) is a dropped link.
        if (e == QSerialPort::ResourceError && FPort->isOpen()) {
            FPort->close();
            Dropped();
        }
    });
}

TPmSerialInterfaceVantelo::~TPmSerialInterfaceVantelo()
{
    FPort->disconnect(this);
    FPort->close();
}

bool TPmSerialInterfaceVantelo::Open(QString& error)
{
    if (FPort->isOpen())
        return true;
    if (!QFileInfo::exists(FPath)) {
        error = Tr(Miscellaneousstrings::RS232BadID);
        return false;
    }
    FPort->setPortName(FPath);
    if (!FPort->open(QIODevice::ReadWrite)) {
        error = Tr(FPort->error() == QSerialPort::DeviceNotFoundError ? Miscellaneousstrings::RS232BadID
                                                                      : Miscellaneousstrings::RS232PortOpen);
        return false;
    }
    FPort->setBaudRate(GetBaudRate());
    FPort->setDataBits(QSerialPort::Data8);
    FPort->setParity(QSerialPort::NoParity);
    FPort->setStopBits(QSerialPort::OneStop);
    FPort->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void TPmSerialInterfaceVantelo::Close()
{
    FPort->close();
}

bool TPmSerialInterfaceVantelo::IsOpen() const
{
    return FPort->isOpen();
}

bool TPmSerialInterfaceVantelo::GetDTR() const
{
    return FPort->isOpen() && FPort->isDataTerminalReady();
}

void TPmSerialInterfaceVantelo::SetDTR(bool on)
{
    if (FPort->isOpen())
        FPort->setDataTerminalReady(on);
}

bool TPmSerialInterfaceVantelo::Transmit(const TPmData& data)
{
    if (!FPort->isOpen())
        return false;
    return FPort->write(data) == data.size();
}

void TPmSerialInterfaceVantelo::ReadArrived()
{
    Received(FPort->readAll());
}
