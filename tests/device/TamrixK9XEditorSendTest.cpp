// The K9X editor end to end against the simulated logger over loopback
// TCP: a Send writes the image (but its program-only bytes), the lookup
// block, the comms address and the security string.
#include "FixedEditorDevice.h"

#include "TEditorSession.h"
#include "TLookupTableGrid.h"
#include "TPageTree.h"
#include "TfrCfgTamrixK9X.h"

#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tamrix_k9_x_editor_send_test {

namespace {

constexpr int kK9XType = 10;
// Image byte b is register 3000 + b/2; the lookup block is device memory
// 0x7400; bytes 20-21, 28-99 and bytes 80-159 of each 400-byte sensor
// record (from 2000) are never sent.
constexpr quint16 kFirstRegister = 3000;
constexpr int kRegisters = 5000;
constexpr quint16 kLookupMemory = 0x7400;
constexpr int kLookupSize = 2560;
constexpr quint16 kCommsAddressMemory = 1070;
constexpr quint16 kSecurityStringMemory = 1236;
constexpr int kStamp = 616;
constexpr int kSerialAsAddress = 304;

bool SentByte(int b)
{
    if ((b >= 20 && b <= 21) || (b >= 28 && b <= 99))
        return false;
    if (b >= 2000) {
        const int inRecord = (b - 2000) % 400;
        return inRecord < 80 || inRecord >= 160;
    }
    return true;
}

QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

} // namespace

TEST(TamrixK9XEditorSend, SendWritesTheImageButItsOmittedBytesAndTheLookupBlock)
{
    TDeviceRig rig(kK9XType, TSimTransport::TcpClient);
    // The device starts from other content, so every byte sent shows.
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, QByteArray(2 * kRegisters, '\0'));
    ASSERT_TRUE(rig.ConnectAs(kK9XType));
    QByteArray image = Pattern(10000, 3);
    image.replace(0, 12, QByteArray("River Gauge\0", 12));
    image.replace(kSerialAsAddress, 2, QByteArray(2, '\0')); // the address is the one typed
    *rig.Profile.ModelImage() = image;
    ASSERT_TRUE(rig.Profile.LookupTable);
    QByteArray lookup(kLookupSize, '\0');
    lookup[0] = 5;
    lookup[4] = 50;
    lookup[2558] = 1;
    *rig.Profile.LookupTable = lookup;

    const std::unique_ptr<TfrCfgTamrixK9X> editor = OpenFixedEditor<TfrCfgTamrixK9X>(rig);
    TfrCfgTamrixK9X& frame = *editor;
    ASSERT_TRUE(frame.Pages()->ShowPage(17));
    frame.LookupGrid()->AddRow();
    frame.LookupGrid()->Grid()->item(1, 0)->setText("9");
    frame.LookupGrid()->Grid()->item(1, 1)->setText("90");
    ASSERT_TRUE(frame.Pages()->ShowPage(3));
    frame.findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(9);
    TypeInto(frame, "edtSecurityString", QStringLiteral("open"));
    rig.Sim.Device.Writes.clear();
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));

    EXPECT_FALSE(frame.Session()->Modified());
    EXPECT_FALSE(rig.Comms.CommandActive());
    const QByteArray sent = *rig.Profile.ModelImage();
    const QByteArray device = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
    for (int b = 0; b < 10000; ++b) {
        if (b >= kStamp && b < kStamp + 4)
            continue;
        // The pattern holds impossible schedule times, which the editor
        // said it set to 00:00 and sends so: what was sent is the profile's.
        EXPECT_EQ(device[b], SentByte(b) ? sent[b] : '\0') << "byte " << b;
        if (sent[b] != image[b] && SentByte(b)) {
            EXPECT_EQ(sent[b], '\0') << "byte " << b;
        }
    }
    EXPECT_EQ(device.mid(kStamp, 4), sent.mid(kStamp, 4));
    QByteArray expectedLookup(kLookupSize, '\0');
    expectedLookup[0] = 5;
    expectedLookup[4] = 50;
    expectedLookup[8] = 9;
    expectedLookup[12] = 90;
    expectedLookup[2558] = 2;
    EXPECT_EQ(rig.Sim.Device.Memory(kLookupMemory, kLookupSize), expectedLookup);
    EXPECT_EQ(*rig.Profile.LookupTable, expectedLookup);

    QStringList memoryWrites;
    for (const TSimWrite& w : rig.Sim.Device.Writes)
        if (w.Space == TSimWrite::TSpace::Memory && w.Address < kLookupMemory)
            memoryWrites << QString::number(w.Address);
    EXPECT_EQ(memoryWrites, (QStringList{QString::number(kCommsAddressMemory), QString::number(kSecurityStringMemory)}));
    EXPECT_EQ(rig.Sim.Device.Memory(kSecurityStringMemory, 5), QByteArray("open\0", 5));
    EXPECT_EQ(rig.Profile.CommsAddr, 9);
}

// The profile follows what the logger took of a failed send (its first
// blocks), the lookup table it never got stays as it was, and the changes
// stay.
TEST(TamrixK9XEditorSend, AFailedSendKeepsWhatTheLoggerTookAndTheChanges)
{
    TDeviceRig rig(kK9XType, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(kK9XType));
    const QByteArray image = *rig.Profile.ModelImage();
    const QByteArray lookup = *rig.Profile.LookupTable;
    const std::unique_ptr<TfrCfgTamrixK9X> editor = OpenFixedEditor<TfrCfgTamrixK9X>(rig);
    TypeInto(*editor, "edtSiteName", QStringLiteral("Changed"));
    ASSERT_TRUE(editor->Pages()->ShowPage(17));
    editor->LookupGrid()->AddRow();
    editor->LookupGrid()->Grid()->item(0, 0)->setText("1");
    editor->LookupGrid()->Grid()->item(0, 1)->setText("2");
    rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + 3;
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_TRUE(editor->Session()->Modified());
    EXPECT_EQ(*rig.Profile.ModelImage(), rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters));
    EXPECT_NE(*rig.Profile.ModelImage(), image);
    EXPECT_EQ(*rig.Profile.LookupTable, lookup);
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(editor->CanLeave());
}

// A lookup table edited, then the changes discarded: the table's edit goes
// with them. A name typed over and typed back afterwards leaves nothing to
// send, and Send writes no lookup block.
TEST(TamrixK9XEditorSend, ALookupTableEditDiscardedGoesWithTheImage)
{
    TDeviceRig rig(kK9XType, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(kK9XType));
    QByteArray image(10000, '\0');
    image.replace(0, 12, QByteArray("River Gauge\0", 12));
    *rig.Profile.ModelImage() = image;
    ASSERT_TRUE(rig.Profile.LookupTable);
    QByteArray lookup(kLookupSize, '\0');
    lookup[0] = 5;
    lookup[4] = 50;
    lookup[2558] = 1;
    *rig.Profile.LookupTable = lookup;

    const std::unique_ptr<TfrCfgTamrixK9X> editor = OpenFixedEditor<TfrCfgTamrixK9X>(rig);
    TfrCfgTamrixK9X& frame = *editor;
    ASSERT_TRUE(frame.Pages()->ShowPage(17));
    frame.LookupGrid()->Grid()->item(0, 1)->setText("60");
    EXPECT_TRUE(frame.Session()->Modified());
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(frame, kActionDiscardChanges));
    EXPECT_EQ(frame.LookupGrid()->Grid()->item(0, 1)->text(), QStringLiteral("50"));

    ASSERT_TRUE(frame.Pages()->ShowPage(1));
    TypeInto(frame, "edtSiteName", QStringLiteral("Lake"));
    TypeInto(frame, "edtSiteName", QStringLiteral("River Gauge"));
    ASSERT_TRUE(frame.Pages()->ShowPage(3));
    EXPECT_FALSE(frame.Session()->Modified()) << "the discarded table edit still counts";
    EXPECT_TRUE(frame.CanLeave());
}

} // namespace tamrix_k9_x_editor_send_test
