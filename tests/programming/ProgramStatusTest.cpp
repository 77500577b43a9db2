// ctest-label: regional
// The program status of every model read from the simulated logger: the bank
// word (register 78), the program-version blocks in device memory and the
// Brellow GT module inventories, rendered as the Programs screen's labels.
#include "DeviceRig.h"

#include "ProgramDetection.h"
#include "ProgramStatus.h"
#include "TSimGTModule.h"
#include "TSimModem.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace program_status_test {

namespace {

// Where the models keep their program-version blocks in device memory.
constexpr quint16 kOneBankBlock = 0x0FD0;    // types 12, 15
// Types 13 and 14 share one block layout at different addresses, so the version test loads the
// same bytes at both.
constexpr quint16 kK9FXBlock = 0x7FA0;       // type 13
constexpr quint16 kBrellowFXBlock = 0x1FA0;  // type 14
constexpr quint16 kK8Block = 0x5000;         // types 17, 18

// A little-endian record built field by field at the stated offsets.
struct TBlock {
    // Zero-filled, so a field that no call sets reads as 0.
    QByteArray Bytes;
    explicit TBlock(int size) : Bytes(size, '\0') {}
    // Returns the record itself so that writes chain. The value's type sets the width: two bytes
    // here, low byte first, so 0x1A2B at offset 6 is stored as 2B 1A. The offset is not checked,
    // so offset plus width must stay within the size given to the constructor.
    TBlock& U16(int offset, quint16 v) { qToLittleEndian(v, Bytes.data() + offset); return *this; }
    TBlock& U32(int offset, quint32 v) { qToLittleEndian(v, Bytes.data() + offset); return *this; }
    TBlock& U8(int offset, quint8 v) { Bytes[offset] = char(v); return *this; }
};

// Builds the 256-byte block behind the header labels: model at 0, serial number at 22, firmware
// text at 38, signed address at 46 and software version times 100 at 210, so 215 shows as "2.15".
// Each text replaces as many bytes as it has, which keeps the block's size and the later offsets.
// The firmware text has 8 bytes before the address begins; an empty one leaves them zero.
QByteArray Calibration(const char* model, const char* firmware, qint16 address, quint16 software)
{
    QByteArray c(256, '\0');
    c.replace(0, int(qstrlen(model)), model);
    c.replace(22, 7, "TK-0042");
    c.replace(38, int(qstrlen(firmware)), firmware);
    qToLittleEndian(address, c.data() + 46);
    qToLittleEndian(software, c.data() + 210);
    return c;
}

// 2026-03-04 05:06:07 UTC.
constexpr quint32 kSomeTime = 1772600767;

// Three-bank block: pending bank 1 and 2 at 1.20, bank 3 a failed transfer.
QByteArray ThreeBankBlock()
{
    TBlock b(64);
    // Pending half, firmware first: time, version times 100 and check word, then the software's
    // time and the minimum firmware it needs (215 for "2.15"). The zero time at offset 0 is what
    // shows as "N/A".
    b.U32(0, 0).U16(4, 230).U16(6, 0x1A2B).U32(8, kSomeTime).U16(12, 215);
    // Each pending bank takes six bytes from offset 14: check word, size, version. Bank 3 carries
    // 0xFFFF as its check word, and its row then expects "Error" and an empty size although 3000
    // and 120 are written beside it.
    b.U16(14, 0x0101).U16(16, 1000).U16(18, 120);
    b.U16(20, 0x0202).U16(22, 2000).U16(24, 120);
    b.U16(26, 0xFFFF).U16(28, 3000).U16(30, 120);
    // Active half, in the same order, but with one software version at 44 for all the banks. That
    // is why banks 1 and 3 both expect "2.15", and why the entries from offset 46 hold just a
    // check word and a size.
    b.U32(32, kSomeTime).U16(36, 220).U16(38, 0xABCD).U32(40, 0).U16(44, 215);
    b.U16(46, 0x0A0B).U16(48, 11).U16(50, 0x0C0D).U16(52, 22).U16(54, 0x0E0F).U16(56, 33);
    // Upgrader version times 100, then the two bytes that type 13 shows as variant and
    // communications type; type 14 leaves both labels empty for the same bytes.
    b.U16(58, 105).U8(60, 4).U8(61, 2);
    return b.Bytes;
}

QByteArray OneBankBlock()
{
    // With a single bank the pending half ends at offset 20, so the active half and the upgrader
    // version sit lower than in the three-bank block.
    TBlock b(48);
    b.U32(0, 0).U16(4, 0).U16(6, 0x0000).U32(8, 0).U16(12, 150);
    b.U16(14, 0x1234).U16(16, 512).U16(18, 160);
    // Values at the edges of the formatting: 0x00FF must keep its leading zeros, and the size
    // 65535 must be read as unsigned.
    b.U32(20, 0).U16(24, 210).U16(26, 0x00FF).U32(28, 0).U16(32, 150).U16(34, 0x4321).U16(36, 65535);
    b.U16(38, 7);
    return b.Bytes;
}

struct TStatusRig {
    explicit TStatusRig(int type)
        : Rig(type, TDeviceRig::IsGT(type) ? TSimTransport::Serial : TSimTransport::TcpClient)
    {
        // A failed connection is recorded here but does not stop the constructor, so the test body
        // still runs and may report further failures that follow from it.
        EXPECT_TRUE(TDeviceRig::IsGT(type) ? Rig.Connect(false) : Rig.ConnectAs(type));
        Rig.Profile.SetLoggerType(type);
        Rig.Profile.CalibrationBlock = Calibration("Tamrix", "Vm/2.10", -1, 215);
    }
    // Reads the device and keeps the result in Status before rendering it, so a test must call
    // this before it checks the flags in Status.
    std::map<QString, QString> Texts()
    {
        Status = ReadProgramStatus(Rig.Comms, Rig.Profile);
        TStatusFormat f;
        // A fixed region keeps the expected texts independent of the machine's own settings.
        f.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return ProgramStatusTexts(Status, f);
    }
    TDeviceRig Rig;
    TProgramStatus Status;
};

// Checks just the labels listed, so a row may name the few that matter to it. A missing label ends
// this helper at once, leaving its remaining pairs unchecked, while the calling test goes on.
void ExpectTexts(const std::map<QString, QString>& texts, const std::vector<std::pair<const char*, const char*>>& want)
{
    for (const auto& [label, text] : want) {
        SCOPED_TRACE(label);
        const auto it = texts.find(QLatin1String(label));
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->second, QString::fromUtf8(text));
    }
}

TEST(ProgramStatus, VersionBlocksRenderAsTheStatusPage)
{
    struct TCase {
        const char* Name;
        int Type;
        quint16 Address;
        QByteArray Block;
        std::vector<std::pair<const char*, const char*>> Want;
        bool Activate;
    };
    // The rows also cover activation: type 12 with 1.60 pending allows it, type 15 with nothing
    // pending does not, and neither does the block whose bank 3 failed, although its banks 1 and 2
    // hold 1.20.
    const TCase cases[] = {
        {"K9 FX three banks, bank 3 failed", 13, kK9FXBlock, ThreeBankBlock(),
         {{"lblPendingSWVersionBank1", "1.20"}, {"lblPendingSWVersionBank3", "Error"},
          {"lblPendingSWSizeBank2", "2000"}, {"lblPendingSWSizeBank3", ""}, {"lblPendingSWCheck3", "0xFFFF"},
          {"lblPendingSWMinFW", "2.15"}, {"lblPendingFWVersion", "2.30"}, {"lblPendingFWCheck", "0x1A2B"},
          {"lblPendingFWDT", "N/A"}, {"lblActiveSWDT", "N/A"}, {"lblActiveFWVersion", "2.20"},
          {"lblActiveFWCheck", "0xABCD"}, {"lblActiveSWVersionBank1", "2.15"}, {"lblActiveSWVersionBank3", "2.15"},
          {"lblActiveSWSizeBank2", "22"}, {"lblActiveSWCheck3", "0x0E0F"}, {"lblUpgraderVersion", "1.05"},
          {"lblVariant", "Camera"}, {"lblCommsType", "CellSierra"}},
         false},
        {"Brellow FX: same layout at its own address, no variant", 14, kBrellowFXBlock, ThreeBankBlock(),
         {{"lblPendingSWVersionBank2", "1.20"}, {"lblActiveSWSizeBank3", "33"}, {"lblVariant", ""},
          {"lblCommsType", ""}},
         false},
        {"K4 FX one bank", 12, kOneBankBlock, OneBankBlock(),
         {{"lblPendingSWVersionBank1", "1.60"}, {"lblPendingSWSizeBank1", "512"}, {"lblPendingSWMinFW", "1.50"},
          {"lblPendingFWVersion", "0.00"}, {"lblActiveSWSizeBank1", "65535"}, {"lblActiveFWCheck", "0x00FF"},
          {"lblPendingSWCheck1", "0x1234"}, {"lblActiveSWCheck1", "0x4321"}, {"lblUpgraderVersion", "0.07"}},
         true},
        {"Quendal FX nothing pending", 15, kOneBankBlock, TBlock(48).U16(32, 100).Bytes,
         {{"lblPendingSWVersionBank1", "0.00"}, {"lblActiveSWVersionBank1", "1.00"}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStatusRig rig(c.Type);
        // The block must be in the simulated memory before Texts reads it.
        rig.Rig.Sim.Device.LoadMemory(c.Address, c.Block);
        const auto texts = rig.Texts();
        ExpectTexts(texts, c.Want);
        // These come from the profile's calibration block and so are the same for every model. The
        // address is stored as 0xFFFF and must be read as signed to show "-1".
        ExpectTexts(texts, {{"lblModel", "Tamrix"}, {"lblSerialNumber", "TK-0042"}, {"lblAddress", "-1"},
                            {"lblFirmware", "Vm/2.10"}});
        EXPECT_EQ(rig.Status.ActivateEnabled(), c.Activate);
    }
}

TEST(ProgramStatus, BankWordGivesTheRowsAndFlags)
{
    struct TCase {
        const char* Name;
        int Type;
        // Always three entries, whatever the model has. The type 8 and type 11 rows mark bank 3 as
        // loaded too, and it must not show up.
        std::array<bool, 3> Loaded;
        bool Running;
        std::vector<std::pair<const char*, const char*>> Want;
        bool Idle;
        bool Run;
    };
    // A loaded bank shows "Running" or "Idle" by the one running flag, an unloaded one "Blank".
    // Blank banks set neither status flag, and with all banks blank the software version shows
    // 0.00 instead of the calibration block's 2.15.
    const TCase cases[] = {
        {"K4 FX running", 12, {true, false, false}, true, {{"lblBank1Status", "Running"}, {"lblSoftware", "2.15"}},
         false, true},
        {"K9 FX all idle", 13, {true, true, true}, false,
         {{"lblBank1Status", "Idle"}, {"lblBank2Status", "Idle"}, {"lblBank3Status", "Idle"}}, true, false},
        {"K9 FX all blank: software 0.00", 13, {false, false, false}, false,
         {{"lblBank3Status", "Blank"}, {"lblSoftware", "0.00"}}, false, false},
        {"Brellow two rows", 11, {true, false, true}, true, {{"lblBank1Status", "Running"}, {"lblBank2Status", "Blank"}},
         false, true},
        {"K4 one row", 8, {true, true, true}, false, {{"lblBank1Status", "Idle"}}, true, false},
        {"K6 three rows", 5, {false, true, false}, true,
         {{"lblBank1Status", "Blank"}, {"lblBank2Status", "Running"}, {"lblBank3Status", "Blank"}}, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStatusRig rig(c.Type);
        rig.Rig.Sim.Device.BankLoaded = c.Loaded;
        rig.Rig.Sim.Device.ProgramsRunning = c.Running;
        const auto texts = rig.Texts();
        ExpectTexts(texts, c.Want);
        EXPECT_EQ(rig.Status.AnyBankIdle, c.Idle);
        EXPECT_EQ(rig.Status.AnyBankRunning, c.Run);
        // The label one past the model's last bank must be absent, not just empty: for type 8,
        // with one bank, that is lblBank2Status.
        EXPECT_EQ(texts.count(QStringLiteral("lblBank%1Status").arg(ModelBankCount(c.Type) + 1)), 0u);
    }
}

TEST(ProgramStatus, UnansweredReadsAreNotShownAsDeviceData)
{
    TStatusRig rig(13);
    // Set after the rig has connected, so the connection stands and it is the status reads that go
    // unanswered. The software version still shows 2.15, because it comes from the calibration
    // block and no bank word arrived to say the banks are blank.
    rig.Rig.Sim.Logger.Faults.Silent = true;
    const auto texts = rig.Texts();
    ExpectTexts(texts, {{"lblBank1Status", ""}, {"lblSoftware", "2.15"}, {"lblPendingSWVersionBank1", ""},
                        {"lblActiveFWVersion", ""}});
    EXPECT_FALSE(rig.Status.AnyBankIdle || rig.Status.AnyBankRunning);
    EXPECT_FALSE(rig.Status.ActivateEnabled());
    EXPECT_FALSE(rig.Status.Variant.has_value());
}

TEST(ProgramStatus, ADisconnectedDeviceIsNotAsked)
{
    TStatusRig rig(17);
    rig.Rig.Comms.Disconnect();
    // Counted after the disconnect, so whatever that sends cannot be mistaken for a status read.
    const int before = rig.Rig.Sim.Logger.Counters.Requests;
    const auto texts = rig.Texts();
    EXPECT_EQ(rig.Rig.Sim.Logger.Counters.Requests, before);
    EXPECT_FALSE(rig.Status.ActivateEnabled());
    ExpectTexts(texts, {{"lblK8ActiveFWVersion", ""}, {"lblModel", "Tamrix"}});
    EXPECT_EQ(rig.Rig.Notifies, 0);
}

TEST(ProgramStatus, K8BlockVersionsAndBootLoader)
{
    struct TCase {
        const char* Name;
        QLocale Locale;
        // Versions of this block pack three parts in decimal, two digits each for the last two:
        // 10203 is 1.2.3 and 20010 is 2.0.10.
        quint32 Pending;
        quint32 Active;
        quint16 Boot;
        std::vector<std::pair<const char*, const char*>> Want;
    };
    // The software version is 307 in the block, shown as 3.07, and wins over the 215 in the
    // calibration block. A boot loader of 0 reads 0.0.0 while the active firmware is 0 too, but
    // 0.0.1 once there is active firmware such as 10000.
    const TCase cases[] = {
        {"three parts", QLocale::c(), 10203, 20010, 10101,
         {{"lblK8PendingFWVersion", "1.2.3"}, {"lblK8ActiveFWVersion", "2.0.10"}, {"lblBootLoader", "1.1.1"},
          {"lblK8PendingFWDT", "N/A"}, {"lblSoftware", "3.07"}}},
        // A version is a name: a decimal-comma region reads it with points.
        {"decimal-comma region", QLocale(QLocale::German, QLocale::Germany), 10203, 0, 0,
         {{"lblK8PendingFWVersion", "1.2.3"}, {"lblBootLoader", "0.0.0"}, {"lblSoftware", "3.07"}}},
        {"boot loader 0 with firmware reads 0.0.1", QLocale::c(), 0, 10000, 0, {{"lblBootLoader", "0.0.1"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStatusRig rig(17);
        rig.Rig.Sim.Device.LoadMemory(kK8Block, TBlock(28).U32(4, c.Pending).U32(12, c.Active).U16(16, 307)
                                                    .U16(18, c.Boot).Bytes);
        // Read and rendered separately because Texts would impose its own region; storing the
        // result in the rig's Status keeps the activation check below valid.
        rig.Status = ReadProgramStatus(rig.Rig.Comms, rig.Rig.Profile);
        TStatusFormat f;
        f.Locale = c.Locale;
        ExpectTexts(ProgramStatusTexts(rig.Status, f), c.Want);
        // Holds in each row, even the one whose pending version is 0, unlike the one-bank models,
        // where nothing pending means no activation.
        EXPECT_TRUE(rig.Status.ActivateEnabled());
    }
}

TEST(ProgramStatus, DeviceTimesAreShownUnlessZero)
{
    TStatusFormat f;
    f.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    // A fixed offset of 36000 seconds, ten hours ahead of UTC and without daylight saving, so
    // 05:06:07 becomes 15:06:07 on any machine.
    f.Zone = QTimeZone(600 * 60);
    f.TimeOption = 1;
    EXPECT_EQ(DeviceTimeText(0, f), QStringLiteral("N/A"));
    // Midnight UTC of 1 January 1970 plus ten hours is not "no time".
    // The device's time carries no zone name.
    EXPECT_EQ(DeviceTimeText(1, f), QStringLiteral("01/01/1970 10:00:01"));
    EXPECT_EQ(DeviceTimeText(kSomeTime, f), QStringLiteral("04/03/2026 15:06:07"));
}

// A Brellow GT and a GT 4G as they are: the module holds the generations
// (the running one and one stored beside it) and the profile holds no
// firmware text for them, only the software version an earlier read left
// (generation 10 here). The refresh shows the module's inventory, puts the
// running generation in the header's software version and plants no
// firmware text; a module that refuses or leaves a question unanswered
// leaves what was known.
TEST(ProgramStatus, GTInventoryFillsBankOneAndTheCalibrationCopy)
{
    enum class TFault { None, Refused, Silent };
    struct TCase {
        const char* Name;
        int Type;
        // 0 stands for a module that runs nothing; in Stored, 0 means no second generation beside
        // the running one.
        int Running;
        int Stored;
        QSet<QByteArray> Faulty; // the questions the module refuses or leaves unanswered
        TFault Fault;
        std::vector<std::pair<const char*, const char*>> Want;
        bool Activate;
        // The software version expected at offset 210 afterwards: the running generation when the
        // module answered, else the 10 put there beforehand.
        quint16 CalibrationSoftware;
        bool ForeignScript = false; // the module also holds "other.pyc"
    };
    // The running generation has size 4000 and the stored one 4100, so a mix-up of the two shows
    // in the size labels as well as in the versions.
    const TCase cases[] = {
        {"GT: running 215, stored 220", 16, 215, 220, {}, TFault::None,
         {{"lblPendingSWVersionBank1", "2.20"}, {"lblPendingSWSizeBank1", "4100"}, {"lblActiveSWVersionBank1", "2.15"},
          {"lblActiveSWSizeBank1", "4000"}, {"lblSoftware", "2.15"}, {"lblFirmware", "N/A"}},
         true, 215},
        {"GT: a foreign script is skipped", 16, 215, 0, {}, TFault::None,
         {{"lblPendingSWVersionBank1", "0.00"}, {"lblPendingSWSizeBank1", "0"}, {"lblActiveSWVersionBank1", "2.15"}},
         false, 215, true},
        {"GT: a module that runs no script", 16, 0, 220, {}, TFault::None,
         {{"lblPendingSWVersionBank1", "2.20"}, {"lblActiveSWVersionBank1", "0.00"}, {"lblActiveSWSizeBank1", "0"},
          {"lblSoftware", "0.00"}},
         true, 0},
        {"GT 4G: programs and the module's identification", 19, 10, 12, {}, TFault::None,
         {{"lblPendingSWVersionBank1", "0.12"}, {"lblPendingSWSizeBank1", "4100"}, {"lblActiveSWVersionBank1", "0.10"},
          {"lblActiveSWSizeBank1", "4000"}, {"lblCommsType", "ME910C1-E2\r\nrev 1"}, {"lblSoftware", "0.10"},
          {"lblFirmware", "N/A"}},
         true, 10},
        {"GT: ERROR keeps the calibration copy", 16, 215, 220, {"at#escript?", "at#lscript"}, TFault::Refused,
         {{"lblPendingSWVersionBank1", ""}, {"lblSoftware", "0.10"}}, false, 10},
        {"GT: a module silent to both questions keeps the calibration copy", 16, 215, 220,
         {"at#escript?", "at#lscript"}, TFault::Silent, {{"lblPendingSWVersionBank1", ""}, {"lblSoftware", "0.10"}},
         false, 10},
        {"GT 4G: a module silent to the listing keeps the calibration copy", 19, 215, 220, {"at#m2mlist"},
         TFault::Silent, {{"lblActiveSWVersionBank1", ""}, {"lblSoftware", "0.10"}}, false, 10},
        {"GT 4G: a module refusing its settings keeps the calibration copy", 19, 215, 220,
         {"at#m2mread=\"/mod/appcfg.ini\""}, TFault::Refused,
         {{"lblActiveSWVersionBank1", ""}, {"lblSoftware", "0.10"}}, false, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStatusRig rig(c.Type);
        // What a GT profile holds: model, serial number and address from
        // the module's configuration, the generation an earlier read found,
        // no firmware text.
        rig.Rig.Profile.CalibrationBlock = Calibration("BrellowGT", "", 1, 10);
        TSimModem& module = rig.Rig.Modem;
        // The loader takes a running generation first. For a module that runs nothing, the stored
        // one is loaded in that place with size 4100, and clearing the enabled script then leaves
        // it stored but not running.
        if (c.Running != 0) {
            (void)LoadSimGTGenerations(module, c.Type, c.Running, c.Stored, 4000, 4100);
        } else {
            (void)LoadSimGTGenerations(module, c.Type, c.Stored, 0, 4100);
            module.EnabledScript.clear();
        }
        if (c.ForeignScript)
            module.Scripts.insert("other.pyc", QByteArray(9, 'x'));
        // Given to each module, though only the GT 4G row expects it, as its communications type
        // with the line break kept.
        module.Answers.insert("ati4", "ME910C1-E2\r\nrev 1");
        // Faults are set after the generations are loaded, so the module does hold them and the
        // empty labels come from its refusal or silence alone.
        if (c.Fault == TFault::Refused)
            module.ErrorToPrefixes = QList<QByteArray>(c.Faulty.cbegin(), c.Faulty.cend());
        else if (c.Fault == TFault::Silent)
            module.SilentTo = c.Faulty;
        ExpectTexts(rig.Texts(), c.Want);
        EXPECT_EQ(rig.Status.ActivateEnabled(), c.Activate);
        const QByteArray& cal = rig.Rig.Profile.CalibrationBlock;
        // Read after Texts has run, because the refresh itself writes the running generation into
        // the profile's block.
        EXPECT_EQ(qFromLittleEndian<quint16>(cal.constData() + 210), c.CalibrationSoftware);
        // Bytes 38 to 45 are the whole firmware text field, up to the address at 46.
        EXPECT_EQ(cal.mid(38, 8), QByteArray(8, '\0')) << "no firmware text a GT never gave";
        EXPECT_EQ(cal.left(9), QByteArray("BrellowGT")) << "the rest of the block as it was";
    }
}

} // namespace

} // namespace program_status_test
