/*
 * Switches a serial port to raw mode through termios and later puts its former settings back.
 * Those settings travel between the two calls as the bytes of one termios in a QByteArray, so
 * callers need no terminal header.
 */
#include "SerialLineSettings.h"

#include <cerrno>
#include <cstring>

#include <termios.h>

namespace {
struct TLineSpeed {
    int BitsPerSecond;
    speed_t Code;
};
constexpr TLineSpeed kLineSpeeds[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};
} // namespace

int SetRawLine(int fd, int bitsPerSecond, QByteArray& saved)
{
    const TLineSpeed* speed = nullptr;
    for (const TLineSpeed& s : kLineSpeeds)
        if (s.BitsPerSecond == bitsPerSecond)
            speed = &s;
    if (!speed)
        return EINVAL;
    termios before{};
    if (::tcgetattr(fd, &before) != 0)
        return errno;
    termios line = before;
    ::cfmakeraw(&line);
    // cfmakeraw does not touch the stop bits or hardware flow control, so a port left with either
    // would keep it without this.
    line.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (::cfsetispeed(&line, speed->Code) != 0 || ::cfsetospeed(&line, speed->Code) != 0)
        return errno;
    if (::tcsetattr(fd, TCSANOW, &line) != 0)
        return errno;
    // Filled only once the port has accepted the new settings; after a failure the caller's block
    // is unchanged.
    saved = QByteArray(reinterpret_cast<const char*>(&before), sizeof before);
    return 0;
}

void RestoreLineSettings(int fd, const QByteArray& saved)
{
    termios before{};
    if (saved.size() != static_cast<qsizetype>(sizeof before))
        return;
    std::memcpy(&before, saved.constData(), sizeof before);
    (void)::tcsetattr(fd, TCSANOW, &before); // a port gone has nothing to put back
}
