// ctest-label: regional
// The Quendal FX calibration tables: cell texts, the file, and the view
// against the simulated sensor.
#include "QuendalFXCalibrationTables.h"
#include "TfrQuendalFXCalib.h"

#include "DeviceRig.h"
#include "SmallFilesOnly.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace quendal_fx_calibration_tables_test {

namespace {

using namespace QuendalFXCalibration;

// Checks how table cells turn into 16-bit words and back, then presses the buttons of a view
// connected to a simulated sensor. Typed text is parsed to a word, the word goes to a register or
// into the file, and a fetch or an import brings it back as text in one fixed form. Every view
// test builds its own TQuendalView, so registers, cells and messages do not carry over from
// another test. Refusals and failures are read from the rig's prompter.
TEST(QuendalFXCells, PressureEntriesReadAsHexadecimal)
{
    struct TCase {
        const char* Text;
        std::optional<quint16> Word;
    };
    // Digits are read up to the first character that is not hexadecimal, and the low 16 bits are
    // kept: 12345 becomes 0x2345 and 1aZZ becomes 0x001A. A bare 0x counts as zero, while zz and
    // the empty text have no value at all.
    const TCase cases[] = {
        {"12345", 0x2345}, {"0x1a", 0x001A}, {"1a", 0x001A}, {"1aZZ", 0x001A}, {" 0X1A", 0x001A},
        {"-1", 0xFFFF},    {"FFFF", 0xFFFF}, {"0x", 0x0000}, {"zz", std::nullopt}, {"", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TCellValue v = ParseCell(TTable::Pressure, QString::fromLatin1(c.Text));
        EXPECT_EQ(v.Word, c.Word);
        if (!c.Word) {
            EXPECT_EQ(v.Error, QStringLiteral("Invalid Hex value ") + QString::fromLatin1(c.Text));
        }
    }
}

TEST(QuendalFXCells, TemperaturesAreSignedDecimals)
{
    struct TCase {
        const char* Text;
        std::optional<quint16> Word;
    };
    // Unlike a pressure, the whole text must be a number, so 1.5 is refused rather than read as 1.
    // Larger values wrap to 16 bits: 70000 - 65536 = 4464. Both -1 and 65535 end as 0xFFFF.
    const TCase cases[] = {{"-1", 0xFFFF}, {"65535", 0xFFFF}, {"25", 25}, {"70000", 4464}, {"", std::nullopt},
                           {"1.5", std::nullopt}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseCell(TTable::Temperature, QString::fromLatin1(c.Text)).Word, c.Word);
    }
    // One word shows differently by table: 0xFFFF is -1 as a signed temperature and FFFF as a
    // pressure, whose text is padded to four digits.
    EXPECT_EQ(CellText(TTable::Temperature, 0xFFFF), QStringLiteral("-1"));
    EXPECT_EQ(CellText(TTable::Pressure, 0xFFFF), QStringLiteral("FFFF"));
    EXPECT_EQ(CellText(TTable::Pressure, 0x1A), QStringLiteral("001A"));
}

// A view on a connected simulated sensor of a logger type.
struct TQuendalView {
    explicit TQuendalView(int type)
        : Rig(type, TSimTransport::TcpClient)
    {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(Rig.ConnectAs(type));
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.Initialise();
    }
    QPushButton* Button(const char* name) { return Frame.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QStandardItemModel* Grid(const char* name)
    {
        return Frame.findChild<QStandardItemModel*>(QString::fromLatin1(name));
    }
    // Ten values to a row, with column 0 kept for the row's heading: index 23 is row 2, column 4,
    // and index 49 is row 4, column 10.
    QString Cell(const char* grid, int index) { return Grid(grid)->item(index / 10, index % 10 + 1)->text(); }
    void SetCell(const char* grid, int index, const QString& text)
    {
        Grid(grid)->item(index / 10, index % 10 + 1)->setText(text);
    }
    // Rig is declared before Frame so that it is built first and destroyed last; the frame is
    // given pointers into it.
    TDeviceRig Rig;
    TfrQuendalFXCalib Frame{nullptr};
};

TEST(QuendalFXView, RetrievesFromTheRegistersOfTheType)
{
    struct TCase {
        const char* Name;
        int Type;
        quint16 Temperature; // first register read
        quint16 Pressure;
        bool Writable;
    };
    const TCase cases[] = {
        {"Quendal FX", 15, 1150, 1200, true},
        {"type 99", 99, 1050, 1100, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQuendalView v(c.Type);
        // Apart from the first, the registers all differ, so a shifted or swapped read shows:
        // temperature 49 is 100 + 49 = 149, and pressure 23 is 0x0A00 + 0x17 = 0x0A17.
        for (int i = 0; i < 50; ++i) {
            v.Rig.Sim.Device.SetRegister(quint16(c.Temperature + i), quint16(i == 0 ? 0xFFFF : 100 + i));
            v.Rig.Sim.Device.SetRegister(quint16(c.Pressure + i), quint16(i == 0 ? 0xFFFF : 0x0A00 + i));
        }
        v.Button("btnTempFetch")->click();
        v.Button("btnPressFetch")->click();
        EXPECT_EQ(v.Cell("sgdTemp", 0), QStringLiteral("-1"));
        EXPECT_EQ(v.Cell("sgdTemp", 49), QStringLiteral("149"));
        EXPECT_EQ(v.Cell("sgdPressure", 0), QStringLiteral("FFFF"));
        EXPECT_EQ(v.Cell("sgdPressure", 23), QStringLiteral("0A17"));
        EXPECT_EQ(v.Grid("sgdTemp")->item(4, 0)->text(), QStringLiteral("100"));
        // isVisibleTo asks whether the button would show if the frame did; the frame itself is
        // never shown here, so isVisible would be false for every button.
        EXPECT_EQ(v.Button("btnTempSend")->isVisibleTo(&v.Frame), c.Writable);
        EXPECT_EQ(v.Button("btnPressSend")->isVisibleTo(&v.Frame), c.Writable);
        EXPECT_EQ(v.Button("btnLoad")->isVisibleTo(&v.Frame), c.Writable);
        EXPECT_TRUE(v.Button("btnSave")->isVisibleTo(&v.Frame));
    }
}

TEST(QuendalFXView, WritesThenReadsBack)
{
    TQuendalView v(15);
    v.Button("btnTempFetch")->click();
    v.Button("btnPressFetch")->click();
    v.SetCell("sgdTemp", 0, QStringLiteral("65535"));
    v.SetCell("sgdTemp", 7, QStringLiteral("-300"));
    v.SetCell("sgdPressure", 1, QStringLiteral("12345"));
    v.SetCell("sgdPressure", 2, QStringLiteral("1aZZ"));
    v.Button("btnTempSend")->click();
    v.Button("btnPressSend")->click();
    // Registers 1150-1199 and 1200-1249.
    EXPECT_EQ(v.Rig.Sim.Device.Register(1150), 0xFFFF);
    EXPECT_EQ(v.Rig.Sim.Device.Register(1157), quint16(-300));
    EXPECT_EQ(v.Rig.Sim.Device.Register(1201), 0x2345);
    EXPECT_EQ(v.Rig.Sim.Device.Register(1202), 0x001A);
    EXPECT_EQ(v.Cell("sgdTemp", 0), QStringLiteral("-1")) << "read back";
    EXPECT_EQ(v.Cell("sgdPressure", 2), QStringLiteral("001A"));
    EXPECT_TRUE(v.Rig.Prompter.Messages().isEmpty());
}

TEST(QuendalFXView, ABadCellOrAFailedReadChangesNothing)
{
    TQuendalView v(15);
    v.Rig.Sim.Device.SetRegister(1200 + 5, 0x0BAD);
    v.Button("btnPressFetch")->click();
    v.SetCell("sgdPressure", 9, QStringLiteral("zz"));
    // Cells 0 to 8 hold valid values and come before the bad one. An unchanged write count shows
    // that the whole table is parsed before the first register goes out.
    const std::size_t writes = v.Rig.Sim.Device.Writes.size();
    v.Button("btnPressSend")->click();
    EXPECT_EQ(v.Rig.Prompter.Messages(),
              QStringList{QStringLiteral("Unable to Write Value - Invalid Hex value zz")});
    EXPECT_EQ(v.Rig.Sim.Device.Writes.size(), writes) << "no register written";

    v.Rig.Sim.Logger.Faults.Silent = true;
    v.Button("btnPressFetch")->click();
    EXPECT_EQ(v.Cell("sgdPressure", 5), QStringLiteral("0BAD")) << "a failed read shows no zeros";
    EXPECT_EQ(v.Cell("sgdPressure", 9), QStringLiteral("zz"));
}

TEST(QuendalFXView, SaveAndImportTheFile)
{
    TQuendalView v(15);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.quendalfxcalib"));

    // Cells without values: nothing is created.
    v.Rig.Prompter.QueueText(path);
    v.Button("btnSave")->click();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(v.Rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(v.Rig.Prompter.Messages()[0].startsWith(QStringLiteral("Unable to Write Value - ")));

    for (int i = 0; i < 50; ++i) {
        v.SetCell("sgdTemp", i, QString::number(i - 25));
        v.SetCell("sgdPressure", i, QStringLiteral("%1").arg(0xF000 + i, 0, 16));
    }
    v.Rig.Prompter.QueueText(path);
    v.Button("btnSave")->click();
    const QByteArray bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 200);
    // Temperature value 0 at offset 0 (-25), pressure value 0 at offset 100.
    EXPECT_EQ(quint8(bytes[0]), 0xE7);
    // Words are stored low byte first: -25 is 0xFFE7, giving E7 then FF, and pressure 0xF000 gives
    // 00 then F0.
    EXPECT_EQ(quint8(bytes[1]), 0xFF);
    EXPECT_EQ(quint8(bytes[100]), 0x00);
    EXPECT_EQ(quint8(bytes[101]), 0xF0);

    // A save the disk cuts short says so and keeps the file as it was.
    v.SetCell("sgdTemp", 0, QStringLiteral("-24"));
    v.Rig.Prompter.Clear();
    v.Rig.Prompter.QueueText(path);
    {
        const TSmallFilesOnly small;
        ASSERT_TRUE(small.Set());
        v.Button("btnSave")->click();
    }
    EXPECT_EQ(v.Rig.Prompter.Messages(), QStringList{QStringLiteral("Unable to save calibration file.")});
    EXPECT_TRUE(ReadAll(path) == bytes);

    // A second view starts with empty cells, so whatever it shows after the load came from the
    // file.
    TQuendalView w(15);
    w.Rig.Prompter.QueueText(path);
    w.Button("btnLoad")->click();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(w.Cell("sgdTemp", i), QString::number(i - 25));
        EXPECT_EQ(w.Cell("sgdPressure", i), QStringLiteral("%1").arg(0xF000 + i, 4, 16).toUpper());
    }
    EXPECT_EQ(w.Frame.SaveFileName(), path);

    // A short file and a missing file: the message, and the tables stay.
    const QString shortFile = dir.filePath(QStringLiteral("short.quendalfxcalib"));
    // 160 bytes hold all 50 temperatures but only 30 pressures (100 + 30 x 2). Pressure 49 lies
    // past the cut, so F031 (0xF000 + 49) still in its cell shows that the missing part was not
    // filled in.
    ASSERT_TRUE(WriteAll(shortFile, bytes.left(160)));
    for (const QString& bad : {shortFile, dir.filePath(QStringLiteral("none.quendalfxcalib"))}) {
        SCOPED_TRACE(bad.toStdString());
        w.Rig.Prompter.Clear();
        w.Rig.Prompter.QueueText(bad);
        w.Button("btnLoad")->click();
        EXPECT_EQ(w.Rig.Prompter.Messages(), QStringList{QStringLiteral("Could not open calibration file")});
        EXPECT_EQ(w.Cell("sgdTemp", 0), QStringLiteral("-25"));
        EXPECT_EQ(w.Cell("sgdPressure", 49), QStringLiteral("F031"));
    }
}

TEST(QuendalFXView, NoDeviceIsSaidClearly)
{
    TQuendalView v(15);
    // Cleared after Initialise, so the button's own handling must notice the null pointer when
    // pressed.
    v.Frame.LoggerComms = nullptr;
    v.Button("btnTempFetch")->click();
    EXPECT_EQ(v.Rig.Prompter.Messages(), QStringList{QStringLiteral("No device is connected.")});
}

} // namespace

} // namespace quendal_fx_calibration_tables_test
