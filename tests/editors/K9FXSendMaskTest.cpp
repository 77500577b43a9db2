// The K9FX send mask: which sections a change of which byte sends.
#include "K9FXSendMask.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace k9_fx_send_mask_test {

// Each row changes at most one image byte, so a mask with one bit set names the section that holds
// it. The offsets sit on section edges: sensors take 200 bytes each from 2600, so sensor 20 ends
// at 2600 + 20 * 200 - 1 = 6599 and alarm 1 starts at 6600. Sending all sets bits 0 to 20,
// 0x1FFFFF; the sampler has bit 21 to itself, so both together give 0x3FFFFF.
TEST(K9FXSendMask, ChangedBytesPickTheirSections)
{
    constexpr int kNone = -1;
    const struct {
        const char* Name;
        int ChangedByte;    // image byte changed in the working copy, or kNone
        bool SamplerChanged;
        int ConnectionType; // 3 RS232, 5 TCP client, 10 TCP server
        int BaudRate;
        quint32 Mask;
    } cases[] = {
        {"nothing changed", kNone, false, 5, 0, 0},
        {"first general byte", 0, false, 5, 0, 0x1},
        {"time of last change", 596, false, 5, 0, 0x2},
        {"last general byte", 1999, false, 5, 0, 0x10},
        {"SDI-12 device 1", 2000, false, 5, 0, 0x20},
        {"SDI-12 device 10", 2599, false, 5, 0, 0x40},
        {"sensor 1", 2600, false, 5, 0, 0x80},
        {"sensor 4", 2600 + 3 * 200, false, 5, 0, 0x100},
        {"sensor 20", 6599, false, 5, 0, 0x10000},
        {"alarm 1", 6600, false, 5, 0, 0x20000},
        {"alarm 21", 7000, false, 5, 0, 0x40000},
        {"lookup table 1", 7400, false, 5, 0, 0x80000},
        {"lookup table 2 last byte", 11399, false, 5, 0, 0x100000},
        {"sampler only", kNone, true, 5, 0, 0x200000},
        {"RS232 below 9600 compares", 0, false, 3, 4800, 0x1},
        {"RS232 at 9599 compares", kNone, false, 3, 9599, 0},
        {"RS232 at 9600 sends all", kNone, false, 3, 9600, 0x1FFFFF},
        {"TCP server sends all", kNone, false, 10, 0, 0x1FFFFF},
        {"TCP server and sampler", 7400, true, 10, 0, 0x3FFFFF},
        {"UDP compares", 2000, false, 6, 115200, 0x20},
        {"Wi-Fi compares", kNone, false, 15, 0, 0},
    };
    // The size makes 11399 the last valid index, and the fill differs from the 0x11 written below,
    // so a row's change is a real one.
    const QByteArray profile(11400, '\x10');
    const QByteArray sampler(140, '\x20');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray working = profile;
        // Writing through the non-const index detaches the copy, so profile keeps its old bytes
        // for the comparison.
        if (c.ChangedByte != kNone)
            working[c.ChangedByte] = '\x11';
        QByteArray workingSampler = sampler;
        if (c.SamplerChanged)
            workingSampler[139] = '\x21';
        EXPECT_EQ(K9FXSendMask({profile, working, sampler, workingSampler, c.ConnectionType, c.BaudRate}), c.Mask);
    }
}

// Even a TCP server, type 10, which sends all sections unasked, must leave bit 21 clear when both
// sampler images are empty.
TEST(K9FXSendMask, AProfileWithoutSamplerNeverSendsIt)
{
    const QByteArray image(11400, '\0');
    EXPECT_EQ(K9FXSendMask({image, image, {}, {}, 10, 0}), 0x1FFFFFu);
    EXPECT_EQ(K9FXSendMask({image, image, {}, {}, 5, 0}), 0u);
}

} // namespace k9_fx_send_mask_test
