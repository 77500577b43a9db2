#pragma once

#include <QByteArray>

// Line settings of an open serial port. They live apart from the serial
// link's code because the system's terminal header names its speeds (B300,
// B9600, ...) as macros, which would replace the link's own speed codes of
// the same names wherever both are seen.

// Sets the open port fd to raw 8N1 without flow control at bitsPerSecond
// (one of 300, 1200, ..., 115200; any other speed is refused with EINVAL).
// A read asks for at least one byte, so on a non-blocking file an empty port
// answers EAGAIN and a read that gives nothing is a hang-up. saved receives
// the settings the port had, for RestoreLineSettings. Returns 0 or the error
// (errno) of the step that failed; ENOTTY for a file that is no serial port.
[[nodiscard]] int SetRawLine(int fd, int bitsPerSecond, QByteArray& saved);

// Puts back settings SetRawLine saved; a port that has gone has nothing to
// put back, so nothing is reported.
void RestoreLineSettings(int fd, const QByteArray& saved);
