/*
 * Fills a caller's buffer with random bytes from the kernel: getrandom delivers them, and Qt's
 * system generator supplies what it leaves open.
 */
#include "TRandomStream.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/random.h>

TRandomStream& TRandomStream::Instance()
{
    static TRandomStream instance;
    return instance;
}

int TRandomStream::Read(void* buffer, int count)
{
    if (count <= 0 || buffer == nullptr)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    const std::size_t wanted = std::size_t(count);
    while (done < wanted) {
        // One call may return fewer bytes than asked for, so each round continues at out + done.
        const ssize_t got = getrandom(out + done, wanted - done, 0);
        if (got > 0) {
            done += std::size_t(got);
            continue;
        }
        // A signal that interrupts the wait is no failure; the call is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (done < wanted) {
        // getrandom is missing only on very old kernels; Qt's system
        // generator reads the same kernel source through another door.
        while (done < wanted) {
            const quint32 word = QRandomGenerator::system()->generate();
            // The last word is cut to fit: 10 open bytes take 4, 4 and 2.
            const std::size_t n = std::min<std::size_t>(sizeof(word), wanted - done);
            std::memcpy(out + done, &word, n);
            done += n;
        }
    }
    return count;
}
