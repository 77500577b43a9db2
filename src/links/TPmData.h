#pragma once

#include <QByteArray>

// A block of bytes moved by a link, the packet protocol and their events.
// Passed by value; QByteArray shares the storage implicitly.
using TPmData = QByteArray;
