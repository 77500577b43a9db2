#include "TPmSerialInterfaceVantelo.h"

#include "SerialLineSettings.h"
#include "SerialPortList.h"
#include "texts/Miscellaneousstrings.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Bytes read from the port in one go, and in one wake-up at most (the
// notifier wakes us again for the rest).
constexpr size_t kReadChunk = 4096;
constexpr qsizetype kReadPerWake = 64 * 1024;

// The reason an open failed, from the error of the call that failed.
QString OpenFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Tr(Miscellaneousstrings::RS232BadID);
    case EBUSY:
    case EWOULDBLOCK:
        return Tr(Miscellaneousstrings::RS232PortOpen);
    case ENOMEM:
        return Tr(Miscellaneousstrings::RS232MemoryError);
    case EIO:
        return Tr(Miscellaneousstrings::RS232HardwareError);
    default:
        return Tr(Miscellaneousstrings::RS232OtherError);
    }
}

// A read or write that failed for any reason but a full or empty port
// (EAGAIN) finds the line gone: the device pulled, the far side of a
// pseudo-terminal closed, the port hung up.
bool LineGone(int error)
{
    return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}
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
    , FComPort(comPort)
    , FPath(path.isEmpty() ? ComPortDevicePath(comPort) : path)
    , FBaudCode(BaudCodeFor(bitsPerSecond))
{
}

TPmSerialInterfaceVantelo::~TPmSerialInterfaceVantelo()
{
    Release();
}

bool TPmSerialInterfaceVantelo::Open(QString& error)
{
    if (IsOpen())
        return true;
    if (FPath.isEmpty() || !QFileInfo::exists(FPath)) {
        error = Tr(Miscellaneousstrings::RS232BadID);
        return false;
    }
    const QByteArray path = QFile::encodeName(FPath);
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = OpenFailure(errno);
        return false;
    }
    const auto fail = [&](int code) {
        ::close(fd);
        error = OpenFailure(code);
        return false;
    };
    // The hold on the port lives with this open file: it ends when we close
    // it or when the process ends, however it ends.
    int locked = -1;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);

    QByteArray saved;
    if (const int failed = SetRawLine(fd, GetBaudRate(), saved))
        return fail(failed);

    FFd = fd;
    ++FOpening;
    FSavedSettings = std::move(saved);
    FPending.clear();
    FReadNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
    connect(FReadNotifier.get(), &QSocketNotifier::activated, this, &TPmSerialInterfaceVantelo::ReadArrived);
    FWriteNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Write);
    FWriteNotifier->setEnabled(false);
    connect(FWriteNotifier.get(), &QSocketNotifier::activated, this, &TPmSerialInterfaceVantelo::WriteReady);
    return true;
}

void TPmSerialInterfaceVantelo::Close()
{
    if (FFd < 0)
        return;
    // What the port could not take yet gets one more try; a port that still
    // takes nothing loses it, as a closed port would.
    (void)Flush(); // a line found gone here is closed below all the same
    Release();
}

void TPmSerialInterfaceVantelo::Release()
{
    FReadNotifier.reset();
    FWriteNotifier.reset();
    FPending.clear();
    if (FFd < 0)
        return;
    RestoreLineSettings(FFd, FSavedSettings);
    FSavedSettings.clear();
    ::close(FFd);
    FFd = -1;
}

void TPmSerialInterfaceVantelo::LineLost()
{
    if (FFd < 0)
        return;
    Release();
    Dropped();
}

bool TPmSerialInterfaceVantelo::IsOpen() const
{
    return FFd >= 0;
}

bool TPmSerialInterfaceVantelo::GetDTR() const
{
    int lines = 0;
    return FFd >= 0 && ::ioctl(FFd, TIOCMGET, &lines) == 0 && (lines & TIOCM_DTR) != 0;
}

void TPmSerialInterfaceVantelo::SetDTR(bool on)
{
    if (FFd < 0)
        return;
    const int line = TIOCM_DTR;
    // A port without modem lines (a pseudo-terminal) refuses; nothing to do.
    (void)::ioctl(FFd, on ? TIOCMBIS : TIOCMBIC, &line);
}

bool TPmSerialInterfaceVantelo::Flush()
{
    qsizetype sent = 0;
    bool gone = false;
    while (sent < FPending.size()) {
        const ssize_t n = ::write(FFd, FPending.constData() + sent, static_cast<size_t>(FPending.size() - sent));
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        gone = n < 0 && LineGone(errno);
        break;
    }
    FPending.remove(0, sent);
    if (FWriteNotifier)
        FWriteNotifier->setEnabled(!gone && !FPending.isEmpty());
    return !gone;
}

bool TPmSerialInterfaceVantelo::Transmit(const TPmData& data)
{
    if (FFd < 0)
        return false;
    // Bytes already waiting go first; the new ones queue behind them.
    const bool waiting = !FPending.isEmpty();
    FPending += data;
    if (waiting)
        return true;
    if (Flush())
        return true;
    // The line is gone: the write fails now and the loss is reported from
    // the event loop, as the reading side would find it, not from inside
    // the caller's write.
    FPending.clear();
    QMetaObject::invokeMethod(
        this,
        [this, opening = FOpening] {
            if (opening == FOpening)
                LineLost();
        },
        Qt::QueuedConnection);
    return false;
}

void TPmSerialInterfaceVantelo::WriteReady()
{
    if (!Flush())
        LineLost();
}

void TPmSerialInterfaceVantelo::ReadArrived()
{
    QByteArray block;
    bool gone = false;
    while (block.size() < kReadPerWake) {
        char chunk[kReadChunk];
        const ssize_t n = ::read(FFd, chunk, sizeof chunk);
        if (n > 0) {
            block.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing read with one byte asked for is a hang-up; EAGAIN is an
        // empty port; other errors are a line that went away.
        gone = n == 0 || LineGone(errno);
        break;
    }
    const quint64 opening = FOpening;
    // The handler may close the link; a loss is reported only for the open
    // this read belongs to.
    Received(block);
    if (gone && FFd >= 0 && opening == FOpening)
        LineLost();
}
