// The K9X editor end to end against the simulated logger over loopback
// TCP: a Send writes the image (but its program-only bytes), the lookup
// block, the comms address and the security string.
#include "FixedEditorDevice.h"

#include "Clock.h"
#include "PmWire.h"
#include "TEditorSession.h"
#include "TLookupTableGrid.h"
#include "TPageTree.h"
#include "TfrCfgTamrixK9X.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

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
// The lookup block goes in pieces of 200 bytes, its row count (at 2558)
// in the last.
constexpr int kLookupPiece = 200;
constexpr int kLookupPieces = 13;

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

// A profile whose lookup table holds one row (5 -> 50), an editor opened on
// it, row 1 set to 5 -> 60 and a row 9 -> 90 added (the first piece of the
// block, and the row count in its last).
struct TLookupEdited {
    TDeviceRig Rig{kK9XType, TSimTransport::TcpClient};
    QByteArray Before;
    QByteArray Edited;
    std::unique_ptr<TfrCfgTamrixK9X> Editor;

    TLookupEdited()
    {
        if (!Rig.ConnectAs(kK9XType) || !Rig.Profile.LookupTable)
            return;
        Before = QByteArray(kLookupSize, '\0');
        Before[0] = 5;
        Before[4] = 50;
        Before[2558] = 1;
        *Rig.Profile.LookupTable = Before;
        Rig.Sim.Device.LoadMemory(kLookupMemory, Before);
        Editor = OpenFixedEditor<TfrCfgTamrixK9X>(Rig);
        if (!Editor->Pages()->ShowPage(17))
            return;
        Editor->LookupGrid()->Grid()->item(0, 1)->setText("60");
        Editor->LookupGrid()->AddRow();
        Editor->LookupGrid()->Grid()->item(1, 0)->setText("9");
        Editor->LookupGrid()->Grid()->item(1, 1)->setText("90");
        Edited = Before;
        Edited[4] = 60;
        Edited[8] = 9;
        Edited[12] = 90;
        Edited[2558] = 2;
    }
    [[nodiscard]] QByteArray LoggerLookup() { return Rig.Sim.Device.Memory(kLookupMemory, kLookupSize); }
};

// The logger refuses a write of a Send of a lookup table edit: the image
// writes come first, then the lookup block's pieces.
struct TRefusedWrite {
    const char* Name;
    int Function;    // the request kind refused
    int Nth;         // which of that kind in the Send
    int PiecesTaken; // of the lookup block, the pieces the logger holds as sent
    const char* ShownY; // row 1's y, as the logger holds it
};
constexpr TRefusedWrite kRefusedWrites[] = {
    {"the first write of the image", PmWire::kFuncRegisters, 1, 0, "50"},
    {"the lookup block's first piece", PmWire::kFuncMemoryWrite, 1, 0, "50"},
    {"the lookup block's last piece", PmWire::kFuncMemoryWrite, kLookupPieces, kLookupPieces - 1, "60"},
};

QByteArray HeldAfter(const TLookupEdited& k9, int piecesTaken)
{
    QByteArray held = k9.Before;
    held.replace(0, piecesTaken * kLookupPiece, k9.Edited.left(piecesTaken * kLookupPiece));
    return held;
}

// After a Send the logger refused part-way, the profile's lookup block is
// the logger's: the pieces it took as sent, the rest as before. The edit
// stays a change; Discard puts the editor on the logger's block, with
// nothing left to send.
TEST(TamrixK9XEditorSend, ALookupEditTheLoggerRefusedIsDiscardedToTheBlockItHolds)
{
    for (const TRefusedWrite& row : kRefusedWrites) {
        SCOPED_TRACE(row.Name);
        TLookupEdited k9;
        ASSERT_TRUE(k9.Editor);
        TSimLogger& sim = k9.Rig.Sim.Logger;
        sim.Faults.RefuseChange(row.Function, sim.Counters.Requests, row.Nth);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
        ASSERT_GT(sim.Counters.Refused, 0);
        sim.Faults = TSimFaults{};
        const QByteArray held = HeldAfter(k9, row.PiecesTaken);
        ASSERT_EQ(k9.LoggerLookup(), held);

        EXPECT_EQ(*k9.Rig.Profile.LookupTable, held);
        EXPECT_EQ(k9.Editor->LookupCopy(), k9.Edited);
        EXPECT_TRUE(k9.Editor->Session()->Modified());

        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionDiscardChanges));
        EXPECT_EQ(k9.Editor->LookupCopy(), held);
        EXPECT_EQ(*k9.Rig.Profile.LookupTable, held);
        QTableWidget* grid = k9.Editor->LookupGrid()->Grid();
        ASSERT_GE(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String(row.ShownY));
        EXPECT_FALSE(k9.Editor->Session()->Modified());
        EXPECT_TRUE(k9.Editor->CanLeave());
    }
}

// The refused edit stays to be sent: the next Send the logger takes whole
// brings the whole block, and then nothing is left to send.
TEST(TamrixK9XEditorSend, ALookupEditTheLoggerRefusedGoesWithTheNextSend)
{
    for (const TRefusedWrite& row : kRefusedWrites) {
        SCOPED_TRACE(row.Name);
        TLookupEdited k9;
        ASSERT_TRUE(k9.Editor);
        TSimLogger& sim = k9.Rig.Sim.Logger;
        sim.Faults.RefuseChange(row.Function, sim.Counters.Requests, row.Nth);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
        sim.Faults = TSimFaults{};
        ASSERT_EQ(k9.LoggerLookup(), HeldAfter(k9, row.PiecesTaken));
        ASSERT_TRUE(k9.Editor->Session()->Modified());

        if (!k9.Rig.Comms.Connected())
            ASSERT_TRUE(k9.Rig.ConnectAs(kK9XType));
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
        EXPECT_EQ(k9.LoggerLookup(), k9.Edited);
        EXPECT_EQ(*k9.Rig.Profile.LookupTable, k9.Edited);
        EXPECT_FALSE(k9.Editor->Session()->Modified());
    }
}

// A profile whose lookup block is stored shorter than the 2,560 bytes the
// editor keeps (a block of 400 bytes: the editor reads zeros past its end,
// its row count among them, and shows no rows). Sixty rows typed in reach
// past the stored end; the logger refuses the block's last piece. The
// profile holds every piece the logger took as sent, those past the stored
// end too, and Discard shows the rows the logger holds.
TEST(TamrixK9XEditorSend, ALookupBlockStoredShortHoldsThePiecesTheLoggerTookPastItsEnd)
{
    TDeviceRig rig(kK9XType, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(kK9XType));
    ASSERT_TRUE(rig.Profile.LookupTable);
    QByteArray logger(kLookupSize, '\0');
    logger[0] = 5;
    logger[4] = 50;
    logger[2558] = 1;
    rig.Sim.Device.LoadMemory(kLookupMemory, logger);
    *rig.Profile.LookupTable = logger.left(400);
    const std::unique_ptr<TfrCfgTamrixK9X> editor = OpenFixedEditor<TfrCfgTamrixK9X>(rig);
    ASSERT_TRUE(editor->Pages()->ShowPage(17));
    TLookupTableGrid& table = *editor->LookupGrid();
    ASSERT_EQ(table.Grid()->rowCount(), 0);
    constexpr int kRows = 60; // 480 bytes of rows
    for (int r = 0; r < kRows; ++r) {
        table.AddRow();
        table.Grid()->item(r, 0)->setText(QString::number(r + 1));
        table.Grid()->item(r, 1)->setText(QString::number(10 * (r + 1)));
    }
    ASSERT_TRUE(editor->Pages()->ShowPage(1));
    TSimLogger& sim = rig.Sim.Logger;
    sim.Faults.RefuseChange(PmWire::kFuncMemoryWrite, sim.Counters.Requests, kLookupPieces);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    sim.Faults = TSimFaults{};
    ASSERT_GT(sim.Counters.Refused, 0);
    const QByteArray held = rig.Sim.Device.Memory(kLookupMemory, kLookupSize);
    constexpr int kTaken = (kLookupPieces - 1) * kLookupPiece;
    ASSERT_EQ(held.mid(8 * (kRows - 1), 8), editor->LookupCopy().mid(8 * (kRows - 1), 8))
        << "the logger took the last row";

    EXPECT_EQ(rig.Profile.LookupTable->left(kTaken), held.left(kTaken));
    EXPECT_LE(rig.Profile.LookupTable->size(), kLookupSize);
    // Discard shows the profile's block, as the editor reads it: the rows
    // the logger holds, under the row count it stored (none).
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*editor, kActionDiscardChanges));
    EXPECT_EQ(editor->LookupCopy().left(kTaken), held.left(kTaken));
}

// A lookup edit sent whole, then another edit sent while another command
// holds the device: nothing goes out, and the profile keeps the block the
// logger took, not what the earlier Send's writes carried over this edit.
TEST(TamrixK9XEditorSend, ALookupEditSentWhileTheDeviceIsBusyStaysAChange)
{
    TLookupEdited k9;
    ASSERT_TRUE(k9.Editor);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    ASSERT_EQ(k9.LoggerLookup(), k9.Edited);
    ASSERT_FALSE(k9.Editor->Session()->Modified());

    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(17));
    k9.Editor->LookupGrid()->Grid()->item(1, 1)->setText("95");
    bool pressed = false;
    {
        const TLoggerCommunication::TCommand other(k9.Rig.Comms);
        ASSERT_TRUE(other);
        QTimer::singleShot(0, k9.Editor.get(), [&] { pressed = RunEditorAction(*k9.Editor, kActionSendConfig); });
        WaitFor(k9.Rig.Clock, 100, 10);
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(k9.LoggerLookup(), k9.Edited);
    EXPECT_EQ(*k9.Rig.Profile.LookupTable, k9.Edited);
    EXPECT_EQ(k9.Editor->LookupCopy()[12], char(95));
    EXPECT_TRUE(k9.Editor->Session()->Modified());

    k9.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionDiscardChanges));
    EXPECT_EQ(k9.Editor->LookupCopy(), k9.Edited);
    EXPECT_FALSE(k9.Editor->Session()->Modified());
}

} // namespace tamrix_k9_x_editor_send_test
