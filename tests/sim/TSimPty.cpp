#include "TSimPty.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

TSimPty::TSimPty(TSimPeer& peer, QObject* parent)
    : QObject(parent)
    , FPeer(&peer)
{
    Open();
}

bool TSimPty::Reopen()
{
    if (FMaster >= 0)
        return true;
    if (FSlave >= 0)
        ::close(FSlave);
    FSlave = -1;
    FPending.clear();
    Open();
    return FMaster >= 0;
}

void TSimPty::Open()
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0) {
        FMaster = FSlave = -1;
        return;
    }
    FSlavePath = QString::fromLocal8Bit(name);
    ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    ::fcntl(FMaster, F_SETFD, FD_CLOEXEC);
    ::fcntl(FSlave, F_SETFD, FD_CLOEXEC);
    FReadNotifier = std::make_unique<QSocketNotifier>(FMaster, QSocketNotifier::Read);
    connect(FReadNotifier.get(), &QSocketNotifier::activated, this, &TSimPty::ReadMaster);
    FWriteNotifier = std::make_unique<QSocketNotifier>(FMaster, QSocketNotifier::Write);
    FWriteNotifier->setEnabled(false);
    connect(FWriteNotifier.get(), &QSocketNotifier::activated, this, &TSimPty::FlushPending);
}

TSimPty::~TSimPty()
{
    FReadNotifier.reset();
    FWriteNotifier.reset();
    if (FPeer)
        FPeer->Closed(*this);
    if (FMaster >= 0)
        ::close(FMaster);
    if (FSlave >= 0)
        ::close(FSlave);
}

void TSimPty::SetPeer(TSimPeer& peer)
{
    if (FPeer)
        FPeer->Closed(*this);
    FPeer = &peer;
}

void TSimPty::Send(const QByteArray& bytes)
{
    if (FMaster < 0)
        return;
    FPending += bytes;
    FlushPending();
}

int TSimPty::SlaveQueued() const
{
    int queued = 0;
    if (FSlave < 0 || ::ioctl(FSlave, FIONREAD, &queued) != 0)
        return -1;
    return queued;
}

void TSimPty::AwaitDelivery(int before, qint64 written)
{
    // The kernel hands bytes written to the master on to the program's side
    // later, on a worker of its own; on a loaded machine that can take long,
    // while the program waits on its own (quick) clock. So a write ends once
    // the bytes are there to be read: on that event, or at a generous bound
    // for a side whose buffer is full (nobody reading).
    if (before < 0)
        return;
    const qint64 wanted = std::min<qint64>(before + written, kDeliveredHighWater);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int queued = SlaveQueued();
        if (queued < 0 || queued >= wanted || waited.elapsed() > kDeliveryBoundMs)
            return;
        ::usleep(50);
    }
}

void TSimPty::FlushPending()
{
    while (!FPending.isEmpty()) {
        const int before = SlaveQueued();
        const ssize_t n = ::write(FMaster, FPending.constData(), static_cast<size_t>(FPending.size()));
        if (n > 0) {
            FPending.remove(0, n);
            AwaitDelivery(before, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (FWriteNotifier)
        FWriteNotifier->setEnabled(!FPending.isEmpty());
}

void TSimPty::Drop()
{
    if (FMaster < 0)
        return;
    FReadNotifier.reset();
    FWriteNotifier.reset();
    ::close(FMaster);
    FMaster = -1;
    if (FPeer)
        FPeer->Closed(*this);
}

int TSimPty::LineSpeed() const
{
    termios t{};
    if (FSlave < 0 || ::tcgetattr(FSlave, &t) != 0)
        return 0;
    switch (::cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

void TSimPty::ReadMaster()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
        if (n > 0) {
            FBytesIn += n;
            if (OnlySpeed != 0 && LineSpeed() != OnlySpeed)
                continue;
            if (FPeer)
                FPeer->Received(*this, QByteArray(buffer, n));
            if (FMaster < 0)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: drained. EIO: no slave open right now (ours stays open, so rare).
        return;
    }
}
