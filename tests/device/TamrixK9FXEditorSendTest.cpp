// ctest-label: regional
// ctest-regional-skip: SampleNowPulsesItsRegisterWhenConfirmed
// The K9FX editor end to end against the simulated logger over loopback
// TCP: what a Send writes, in which order, after a failure, and the reset,
// manual sample and keep-alive.
#include "FixedEditorDevice.h"

#include "../config/models/K9FXTestImage.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "HeldValues.h"
#include "PmWire.h"
#include "TK9FXAlarmGrid.h"
#include "TLookupTableGrid.h"
#include "TPageTree.h"
#include "TfrCfgTamrixK9FX.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tamrix_k9_fx_editor_send_test {

using namespace K9FXTest;

namespace {

constexpr int kK9FXType = 13;
// Image bytes 0-7399 are registers 3000-6699; the lookup tables live in
// device memory at 0x7000 and 0x77D0; the sampler block is registers 9900-9969.
constexpr quint16 kFirstRegister = 3000;
constexpr int kRegisters = 3700;
constexpr quint16 kTable1Memory = 0x7000;
constexpr quint16 kTable2Memory = 0x77D0;
constexpr quint16 kSamplerRegister = 9900;
constexpr quint16 kLogFlagsRegister = 110;
// Section 1 (image bytes 400-799, registers 3200-3399) holds the time of
// last change at registers 3298-3299.
constexpr quint16 kSection1First = 3200;
constexpr quint16 kSection1Last = 3399;
constexpr quint16 kStampRegisters[] = {3298, 3299};
constexpr quint16 kSiteNameFirst = 3000;
constexpr quint16 kDataPointers = 100; // registers 100-103
constexpr quint16 kManualSampleRegister = 9990;

// The model's test image with every sensor's multiplier 1 (a multiplier of
// 0 counts as 1 and the editor makes it 1 as soon as it shows the sensor).
QByteArray DeviceImage()
{
    QByteArray image = FixtureImage();
    for (int k = 0; k < 20; ++k)
        PutFloat(image, kSensor1 + 200 * k + 40, 1.0f);
    return image;
}

struct TK9FXRig {
    explicit TK9FXRig(bool sampler = false, const QByteArray& image = DeviceImage())
        : Rig(kK9FXType, TSimTransport::TcpClient)
    {
        Rig.Sim.Device.LoadRegisterImage(kFirstRegister, image.left(2 * kRegisters));
        Rig.Sim.Device.LoadMemory(kTable1Memory, image.mid(kLookupTable1, 2000));
        Rig.Sim.Device.LoadMemory(kTable2Memory, image.mid(kLookupTable2, 2000));
        if (sampler) {
            Rig.Sim.Device.SetRegister(kLogFlagsRegister, 0x0009);
            Rig.Sim.Device.LoadRegisterImage(kSamplerRegister, FixtureSampler());
        }
        EXPECT_TRUE(Rig.ConnectAs(kK9FXType));
        if (sampler)
            Rig.Profile.LogFlags = 0x0009;
        EXPECT_EQ(Rig.Comms.GetConfig(), TResultCode::Done);
        EXPECT_EQ(*Rig.Profile.ModelImage(), image);
        Editor = OpenFixedEditor<TfrCfgTamrixK9FX>(Rig);
        Rig.Sim.Device.Writes.clear();
    }
    [[nodiscard]] QByteArray Registers() const { return Rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters); }

    TDeviceRig Rig;
    std::unique_ptr<TfrCfgTamrixK9FX> Editor;
};

// The defaults file Reset Device reads, holding image.
void PlaceDefaults(TK9FXRig& k9, const QByteArray& image)
{
    ASSERT_TRUE(QDir(k9.Rig.Base.path()).mkpath(QStringLiteral("Defaults")));
    QFile file(k9.Rig.Base.filePath(QStringLiteral("Defaults/default.tamrixK9FXcfg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
}

// The register writes as "register:=value", word by word.
QStringList RegisterWrites(const std::vector<TSimWrite>& writes, quint16 first, quint16 last)
{
    QStringList list;
    for (const TSimWrite& w : writes) {
        if (w.Space != TSimWrite::TSpace::Registers)
            continue;
        for (int k = 0; k < w.Words(); ++k) {
            const int reg = w.Address + k;
            if (reg >= first && reg <= last)
                list << QStringLiteral("%1:=%2").arg(reg).arg(quint8(w.Bytes[2 * k]) | quint8(w.Bytes[2 * k + 1]) << 8);
        }
    }
    return list;
}

} // namespace

TEST(TamrixK9FXEditorSend, AnUneditedSendWritesOnlyTheSectionOfTheStamp)
{
    TK9FXRig k9;
    const QByteArray before = k9.Registers();
    k9.Editor->Session()->SetModified();
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));

    EXPECT_FALSE(k9.Editor->Session()->Modified());
    EXPECT_FALSE(k9.Rig.Comms.CommandActive());
    ASSERT_FALSE(k9.Rig.Sim.Device.Writes.empty());
    for (const TSimWrite& w : k9.Rig.Sim.Device.Writes) {
        if (w.Space != TSimWrite::TSpace::Registers || w.Address < kFirstRegister)
            continue; // the security string and the like
        EXPECT_GE(w.Address, kSection1First);
        EXPECT_LE(w.Address + w.Words() - 1, kSection1Last);
    }
    const QByteArray after = k9.Registers();
    for (int reg = 0; reg < kRegisters; ++reg) {
        const quint16 number = quint16(kFirstRegister + reg);
        if (number == kStampRegisters[0] || number == kStampRegisters[1])
            continue;
        EXPECT_EQ(after.mid(2 * reg, 2), before.mid(2 * reg, 2)) << "register " << number;
    }
    EXPECT_NE(after.mid(2 * (kStampRegisters[0] - kFirstRegister), 4),
              before.mid(2 * (kStampRegisters[0] - kFirstRegister), 4));
}

TEST(TamrixK9FXEditorSend, ChangedSectionsGoInOrderWithTheStampSectionLast)
{
    TK9FXRig k9;
    TypeInto(*k9.Editor, "edtSiteName", QStringLiteral("Gauge Hall"));
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(12));
    TLookupTableGrid& table = *k9.Editor->LookupGrid(2);
    table.AddRow();
    table.Grid()->item(0, 0)->setText("1");
    table.Grid()->item(0, 1)->setText("2.5");
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));

    // Registers 3000-3199 (section 0), table 2's memory, then 3200-3399 last.
    QStringList order;
    for (const TSimWrite& w : k9.Rig.Sim.Device.Writes) {
        if (w.Space == TSimWrite::TSpace::Memory && w.Address >= kTable1Memory)
            order << QStringLiteral("memory %1").arg(w.Address, 0, 16);
        else if (w.Space == TSimWrite::TSpace::Registers && w.Address >= kFirstRegister)
            order << QStringLiteral("registers %1").arg(w.Address);
    }
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.first(), "registers 3000");
    EXPECT_EQ(order.last(), "registers 3200");
    EXPECT_TRUE(order.contains("memory 77d0"));
    EXPECT_FALSE(order.contains("memory 7000"));
    EXPECT_EQ(k9.Registers().mid(2 * (kSiteNameFirst - kFirstRegister), 11), QByteArray("Gauge Hall\0", 11));
    QByteArray expected(2000, '\0');
    Put16(expected, 0, 1);
    PutFloat(expected, 8, 1.f);
    PutFloat(expected, 12, 2.5f);
    EXPECT_EQ(k9.Rig.Sim.Device.Memory(kTable2Memory, 2000), expected);
}

TEST(TamrixK9FXEditorSend, AFailedSendKeepsTheChangesForTheNextOne)
{
    TK9FXRig k9;
    TypeInto(*k9.Editor, "edtSiteName", QStringLiteral("Gauge Hall"));
    k9.Rig.Sim.Logger.Faults.AnswerLimit = k9.Rig.Sim.Logger.Counters.Requests + 1;
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    EXPECT_FALSE(k9.Rig.Comms.Connected());
    EXPECT_TRUE(k9.Editor->Session()->Modified());
    // The logger took the first block, which carries the site name: the
    // profile holds it as the logger does.
    EXPECT_EQ(k9.Rig.Profile.ModelImage()->left(2 * kRegisters), k9.Registers());
    EXPECT_EQ(k9.Rig.Profile.ModelImage()->mid(kSiteName, 11), QByteArray("Gauge Hall\0", 11));

    k9.Rig.Sim.Logger.Faults.AnswerLimit = -1;
    ASSERT_TRUE(k9.Rig.ConnectAs(kK9FXType));
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    EXPECT_FALSE(k9.Editor->Session()->Modified());
    EXPECT_EQ(k9.Registers().mid(2 * (kSiteNameFirst - kFirstRegister), 11), QByteArray("Gauge Hall\0", 11));
}

TEST(TamrixK9FXEditorSend, ResetDeviceClearsTheDataPointersOnlyAfterTheDefaultsWereSent)
{
    const struct {
        const char* Name;
        bool LoggerFallsSilent;
    } cases[] = {{"the send succeeds", false}, {"the logger stops answering", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK9FXRig k9;
        const QByteArray pointers("\x11\x22\x33\x44\x55\x66\x77\x08", 8);
        k9.Rig.Sim.Device.LoadRegisterImage(kDataPointers, pointers);
        QByteArray defaults = DeviceImage();
        defaults.replace(kSiteName, 20, QByteArray(20, '\0'));
        PutText(defaults, kSiteName, "Default");
        ASSERT_NO_FATAL_FAILURE(PlaceDefaults(k9, defaults));

        // The logger's own keys renamed sensor 20 after the editor read it:
        // the defaults go whole, also where they are what the profile holds.
        const int farName = kSensor1 + 200 * 19 + kSensorName;
        k9.Rig.Sim.Device.SetRegister(quint16(kFirstRegister + farName / 2), 0x5A5A);

        if (c.LoggerFallsSilent)
            k9.Rig.Sim.Logger.Faults.AnswerLimit = k9.Rig.Sim.Logger.Counters.Requests + 1;
        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionResetDevice));

        EXPECT_EQ(k9.Rig.Sim.Device.RegisterImage(kDataPointers, 4), c.LoggerFallsSilent ? pointers : QByteArray(8, '\0'));
        // A logger that fell silent part way may hold the first blocks; one
        // that answered holds the defaults.
        if (!c.LoggerFallsSilent) {
            EXPECT_EQ(k9.Registers().left(8), QByteArray("Default\0", 8));
            EXPECT_EQ(k9.Registers().mid(farName, 2), defaults.mid(farName, 2));
        }
        EXPECT_FALSE(k9.Rig.Comms.CommandActive());
    }
}

// The trigger refused leaves the logger as it was; the clearing write
// refused after the logger took the trigger leaves it set, and the message
// says so.
TEST(TamrixK9FXEditorSend, SampleNowPulsesItsRegisterWhenConfirmed)
{
    const struct {
        const char* Name;
        int Answer;
        bool Connected;
        int Refused; // the register write the logger refuses (1 = the trigger); 0: none
        QStringList Writes;
        const char* Told; // the start of the last message
        bool MayHold;     // it says the logger may hold the trigger
    } cases[] = {
        {"confirmed", TModalResult::Yes, true, 0, {"9990:=1", "9990:=0"}, "Manual sample request sent", false},
        {"declined", TModalResult::No, true, 0, {}, "Send manual sampler trigger?", false},
        {"not connected", TModalResult::Yes, false, 0, {}, "Please connect", false},
        {"the trigger refused", TModalResult::Yes, true, 1, {}, "Error sending manual sample request.", false},
        {"the clearing write refused", TModalResult::Yes, true, 2, {"9990:=1"}, "Error sending manual sample request.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK9FXRig k9(true);
        if (!c.Connected)
            (void)k9.Rig.Comms.Disconnect();
        if (c.Refused)
            k9.Rig.Sim.Logger.Faults.RefuseChange(PmWire::kFuncRegisters, k9.Rig.Sim.Logger.Counters.Requests,
                                                  c.Refused);
        k9.Rig.Prompter.QueueResult(c.Answer);
        k9.Editor->SampleNow();
        EXPECT_EQ(RegisterWrites(k9.Rig.Sim.Device.Writes, kManualSampleRegister, kManualSampleRegister), c.Writes);
        const QString told = k9.Rig.Prompter.Messages().last();
        EXPECT_TRUE(told.startsWith(QLatin1String(c.Told))) << told.toStdString();
        EXPECT_EQ(told.contains(QLatin1String("may hold it set")), c.MayHold) << told.toStdString();
    }
}

TEST(TamrixK9FXEditorSend, ASamplerOnlyChangeIsSentAndKept)
{
    TK9FXRig k9(true);
    ASSERT_TRUE(k9.Rig.Profile.SamplerBlock);
    ASSERT_EQ(*k9.Rig.Profile.SamplerBlock, FixtureSampler());
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
    ASSERT_NE(bottles, nullptr);
    bottles->setValue(12);
    // Offset 8 of the block is register 9904.
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    EXPECT_EQ(k9.Rig.Sim.Device.Register(kSamplerRegister + 4), 12);
    EXPECT_EQ(Get16(*k9.Rig.Profile.SamplerBlock, 8), 12);
    EXPECT_TRUE(k9.Editor->CanLeave());

    // The profile's folder holds the block the logger now has, and an editor
    // opened afresh on the stored files shows it.
    QFile stored(QDir(k9.Rig.Base.path()).filePath(QStringLiteral("rig/SamplerConfig.dat")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray onDisk = stored.readAll();
    ASSERT_EQ(onDisk.size(), 140);
    EXPECT_EQ(Get16(onDisk, 8), 12);
    EXPECT_EQ(onDisk, k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70));

    k9.Editor.reset();
    *k9.Rig.Profile.SamplerBlock = FixtureSampler();
    TConfigFileStore store({}, k9.Rig.Prompter, k9.Rig.Clock);
    ASSERT_TRUE(store.LoadConfigFiles(&k9.Rig.Profile, true));
    EXPECT_EQ(*k9.Rig.Profile.SamplerBlock, onDisk);
    k9.Editor = OpenFixedEditor<TfrCfgTamrixK9FX>(k9.Rig);
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
    ASSERT_NE(bottles, nullptr);
    EXPECT_EQ(bottles->value(), 12);
}

// A profile whose sampler block is stored shorter than the 140 bytes the
// editor keeps (the editor reads zeros past its end). A sampler edit whose
// Send the logger refuses after it took the block: the profile holds the
// block the logger holds, also past the stored end, and Discard shows it.
TEST(TamrixK9FXEditorSend, ASamplerBlockStoredShortHoldsWhatTheLoggerTookOfIt)
{
    for (const int stored : {100, 8, 0}) {
        SCOPED_TRACE(stored);
        TK9FXRig k9(true);
        k9.Editor.reset();
        ASSERT_TRUE(k9.Rig.Profile.SamplerBlock);
        *k9.Rig.Profile.SamplerBlock = FixtureSampler().left(stored);
        k9.Editor = OpenFixedEditor<TfrCfgTamrixK9FX>(k9.Rig);
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
        auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
        ASSERT_NE(bottles, nullptr);
        bottles->setValue(12);
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(1));
        // The sampler block goes first, the section of the stamp after it:
        // the logger refuses that.
        TSimLogger& sim = k9.Rig.Sim.Logger;
        sim.Faults.RefuseChange(PmWire::kFuncRegisters, sim.Counters.Requests, 2);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
        sim.Faults = TSimFaults{};
        ASSERT_GT(sim.Counters.Refused, 0);
        const QByteArray held = k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70);
        ASSERT_EQ(Get16(held, 8), 12) << "the logger took the sampler block";

        EXPECT_EQ(*k9.Rig.Profile.SamplerBlock, held);
        // Discard (where a change is left) goes to what the logger holds.
        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        (void)RunEditorAction(*k9.Editor, kActionDiscardChanges);
        EXPECT_EQ(k9.Editor->SamplerCopy(), held);
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
        EXPECT_EQ(bottles->value(), 12);
    }
}

TEST(TamrixK9FXEditorSend, TheKeepAliveReadsTheClockOnlyWhileTheDeviceIsIdle)
{
    TK9FXRig k9;
    const int before = k9.Rig.Sim.Logger.Counters.Requests;
    {
        // A tick while another command waits on the device reads nothing.
        const TLoggerCommunication::TCommand other(k9.Rig.Comms);
        QTimer::singleShot(0, [&k9] { k9.Editor->KeepAliveTick(); });
        (void)WaitFor(k9.Rig.Clock, 20, 10);
    }
    EXPECT_EQ(k9.Rig.Sim.Logger.Counters.Requests, before);
    // The frame is busy while the logger is asked, so that the window waits
    // for the read before it lets the frame go.
    bool frameBusyWhileRead = false;
    const auto previous = k9.Rig.Sim.Device.OnRegistersRead;
    k9.Rig.Sim.Device.OnRegistersRead = [&](quint16 start, int count) -> std::optional<QByteArray> {
        frameBusyWhileRead = k9.Editor->Busy;
        return previous ? previous(start, count) : std::nullopt;
    };
    k9.Editor->KeepAliveTick();
    k9.Rig.Sim.Device.OnRegistersRead = previous;
    EXPECT_GT(k9.Rig.Sim.Logger.Counters.Requests, before);
    EXPECT_TRUE(frameBusyWhileRead);
    EXPECT_FALSE(k9.Editor->Busy);
    EXPECT_FALSE(k9.Rig.Comms.CommandActive());
}

// An SDI-12 sensor whose device the list cannot name (device 12, beyond
// the ten; device 4, disabled) shows it held and keeps reading it: looking
// at its page and a Send of another change leave the logger's device.
// Sensor k's record is at image 2600 + 200k (device word +2): register
// 3000 + (2600 + 200k + 2) / 2; SDI-12 device d's address word at
// 2000 + 60d + 16.
TEST(TamrixK9FXEditorSend, AnSDI12SensorKeepsADeviceItsListCannotNameThroughLookingAndSend)
{
    QByteArray image = DeviceImage();
    Put16(image, kSensor1 + 200 * 1, 19);
    Put16(image, kSensor1 + 200 * 1 + 2, 12);
    Put16(image, kSensor1 + 200 * 2, 19);
    Put16(image, kSensor1 + 200 * 2 + 2, 4);
    Put16(image, 2000 + 60 * 4 + 16, -1); // device 4 disabled
    TK9FXRig k9(false, image);
    const struct {
        int Page;
        const char* Shown;
        quint16 Register;
        int Device;
    } sensors[] = {{101, "(stored: 12)", 4401, 12}, {102, "5: Disabled", 4501, 4}};
    for (const auto& s : sensors) {
        SCOPED_TRACE(s.Page);
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(s.Page));
        auto* device = k9.Editor->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
        EXPECT_EQ(device->currentText(), QLatin1String(s.Shown));
        EXPECT_TRUE(IsHeld(device));
    }
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(1));
    EXPECT_EQ(k9.Editor->Session()->WorkingCopy(), image);
    EXPECT_TRUE(k9.Editor->CanLeave());
    EXPECT_TRUE(k9.Rig.Prompter.Calls().empty());

    TypeInto(*k9.Editor, "edtSiteName", QStringLiteral("Gauge Hall"));
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    EXPECT_FALSE(k9.Editor->Session()->Modified());
    for (const auto& s : sensors)
        EXPECT_EQ(k9.Rig.Sim.Device.Register(s.Register), s.Device) << s.Register;
}

// Discard puts the sampler block back as the profile holds it: the sampler
// page shows it again, leaving asks nothing, and a later Send of another
// change leaves the logger's sampler block as it was (offset 8, the
// bottles, is register 9904).
TEST(TamrixK9FXEditorSend, DiscardPutsBackTheSamplerBlock)
{
    TK9FXRig k9(true);
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
    ASSERT_NE(bottles, nullptr);
    const int stored = bottles->value();
    bottles->setValue(stored + 1);
    // Only the sampler changed: leaving asks.
    k9.Rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(k9.Editor->CanLeave());
    ASSERT_EQ(k9.Rig.Prompter.Calls().size(), 1u);

    k9.Rig.Prompter.Clear();
    k9.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionDiscardChanges));
    ASSERT_EQ(k9.Rig.Prompter.Calls().size(), 1u) << "Discard asks";
    EXPECT_EQ(k9.Editor->SamplerCopy(), FixtureSampler());
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    EXPECT_EQ(bottles->value(), stored);
    k9.Rig.Prompter.Clear();
    EXPECT_TRUE(k9.Editor->CanLeave());
    EXPECT_TRUE(k9.Rig.Prompter.Calls().empty());

    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(1));
    TypeInto(*k9.Editor, "edtSiteName", QStringLiteral("Gauge Hall"));
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    EXPECT_EQ(k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70), FixtureSampler());
    EXPECT_EQ(*k9.Rig.Profile.SamplerBlock, FixtureSampler());
}

// Reset Device sends the defaults image and no sampler block: a sampler
// edit stored before it is not in the logger afterwards, so it stays a change
// the pages show, which Send then carries or Discard takes back. Without
// such an edit the reset leaves nothing to send.
TEST(TamrixK9FXEditorSend, ASamplerEditBeforeAResetDeviceStaysAChangeUntilSentOrDiscarded)
{
    const struct {
        const char* Name;
        bool EditSampler;
        int Then; // the action after the reset, 0: none
    } cases[] = {
        {"no sampler edit", false, 0},
        {"a sampler edit, then Send", true, kActionSendConfig},
        {"a sampler edit, then Discard", true, kActionDiscardChanges},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK9FXRig k9(true);
        const int stored = Get16(FixtureSampler(), 8);
        ASSERT_NO_FATAL_FAILURE(PlaceDefaults(k9, DeviceImage()));
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
        auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
        ASSERT_NE(bottles, nullptr);
        if (c.EditSampler)
            bottles->setValue(stored + 3);
        // Leaving the page stores what it shows.
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(1));

        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionResetDevice));
        ASSERT_EQ(k9.Rig.Sim.Device.RegisterImage(kDataPointers, 4), QByteArray(8, '\0')) << "the reset went through";
        EXPECT_EQ(k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70), FixtureSampler());
        EXPECT_EQ(*k9.Rig.Profile.SamplerBlock, FixtureSampler());
        TEditorSession& session = *k9.Editor->Session();
        EXPECT_EQ(session.Modified(), c.EditSampler);
        EXPECT_EQ(session.ActionEnabled(kActionSendConfig), c.EditSampler);
        EXPECT_EQ(session.ActionEnabled(kActionDiscardChanges), c.EditSampler);
        k9.Rig.Prompter.Clear();
        k9.Rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_EQ(k9.Editor->CanLeave(), !c.EditSampler);
        EXPECT_EQ(k9.Rig.Prompter.Calls().size(), c.EditSampler ? 1u : 0u) << "leaving asks";
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
        EXPECT_EQ(bottles->value(), c.EditSampler ? stored + 3 : stored);
        if (!c.Then)
            continue;

        k9.Rig.Prompter.Clear();
        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, c.Then));
        const int held = c.Then == kActionSendConfig ? stored + 3 : stored;
        EXPECT_EQ(k9.Rig.Sim.Device.Register(kSamplerRegister + 4), held);
        EXPECT_EQ(Get16(*k9.Rig.Profile.SamplerBlock, 8), held);
        EXPECT_EQ(Get16(k9.Editor->SamplerCopy(), 8), held);
        EXPECT_FALSE(session.Modified());
        ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
        EXPECT_EQ(bottles->value(), held);
    }
}

// A sampler edit sent whole, then another sent while another command holds
// the device: nothing goes out, and the profile keeps the block the logger
// took, not what the earlier Send's writes carried over this edit.
TEST(TamrixK9FXEditorSend, ASamplerEditSentWhileTheDeviceIsBusyStaysAChange)
{
    TK9FXRig k9(true);
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
    ASSERT_NE(bottles, nullptr);
    bottles->setValue(12);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    const QByteArray taken = k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70);
    ASSERT_EQ(Get16(taken, 8), 12);
    ASSERT_FALSE(k9.Editor->Session()->Modified());

    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    bottles->setValue(14);
    bool pressed = false;
    {
        const TLoggerCommunication::TCommand other(k9.Rig.Comms);
        ASSERT_TRUE(other);
        QTimer::singleShot(0, k9.Editor.get(), [&] { pressed = RunEditorAction(*k9.Editor, kActionSendConfig); });
        WaitFor(k9.Rig.Clock, 100, 10);
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(k9.Rig.Sim.Device.RegisterImage(kSamplerRegister, 70), taken);
    EXPECT_EQ(*k9.Rig.Profile.SamplerBlock, taken);
    EXPECT_EQ(Get16(k9.Editor->SamplerCopy(), 8), 14);
    EXPECT_TRUE(k9.Editor->Session()->Modified());

    k9.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionDiscardChanges));
    EXPECT_EQ(k9.Editor->SamplerCopy(), taken);
    EXPECT_FALSE(k9.Editor->Session()->Modified());
}

// A lookup cell the logger holds as no number typed gives (a NaN with its
// payload, an infinity), beside a cell the user types: typed over and
// discarded it shows held again; Save to Disk and Send carry its bits
// unchanged with the typed number; and the configuration read back from
// the logger shows it held, the typed number beside it.
TEST(TamrixK9FXEditorSend, AHeldLookupCellGoesOutAsStoredBesideATypedOne)
{
    const struct {
        const char* Name;
        int Table;
        int HeldRow;
        int HeldColumn;
        quint32 Bits;
        int TypedRow;
        int TypedColumn;
        const char* Typed;
        float Number;
    } cases[] = {
        {"table 1, a NaN with a payload as output", 1, 1, 1, 0x7FC00123u, 2, 0, "2.75", 2.75f},
        {"table 2, minus infinity as the first input", 2, 0, 0, 0xFF800000u, 1, 1, "7.5", 7.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = DeviceImage();
        // Table 2: two rows, (0, 1) and (2, 3).
        Put16(image, kLookupTable2, 2);
        for (int r = 0; r < 2; ++r) {
            PutFloat(image, kLookupTable2 + 8 + 8 * r, float(2 * r));
            PutFloat(image, kLookupTable2 + 12 + 8 * r, float(2 * r + 1));
        }
        const int table = c.Table == 1 ? kLookupTable1 : kLookupTable2;
        qToLittleEndian<quint32>(c.Bits, image.data() + table + 8 + 8 * c.HeldRow + 4 * c.HeldColumn);
        QByteArray expected = image.mid(table, 2000);
        PutFloat(expected, 8 + 8 * c.TypedRow + 4 * c.TypedColumn, c.Number);

        TK9FXRig k9(false, image);
        const auto grid = [&](TfrCfgTamrixK9FX& editor) {
            EXPECT_TRUE(editor.Pages()->ShowPage(12));
            return editor.LookupGrid(c.Table)->Grid();
        };
        const auto held = [&](QTableWidget* cells) {
            return IsHeldCell(cells->model()->index(c.HeldRow, c.HeldColumn));
        };
        ASSERT_TRUE(held(grid(*k9.Editor)));
        grid(*k9.Editor)->item(c.HeldRow, c.HeldColumn)->setText(QStringLiteral("7"));
        EXPECT_FALSE(held(grid(*k9.Editor)));
        k9.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionDiscardChanges));
        EXPECT_TRUE(held(grid(*k9.Editor)));
        EXPECT_FALSE(k9.Editor->Session()->Modified());

        grid(*k9.Editor)->item(c.TypedRow, c.TypedColumn)->setText(QLatin1String(c.Typed));
        const QString path = k9.Rig.Base.filePath(QStringLiteral("held.tamrixK9FXcfg"));
        k9.Rig.Prompter.Clear();
        k9.Rig.Prompter.QueueText(path);
        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSaveConfig));
        EXPECT_EQ(k9.Rig.Prompter.Messages(), QStringList());
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().mid(table, 2000), expected);

        ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
        EXPECT_EQ(k9.Rig.Prompter.Messages(), QStringList());
        EXPECT_FALSE(k9.Editor->Session()->Modified());
        EXPECT_EQ(k9.Rig.Sim.Device.Memory(c.Table == 1 ? kTable1Memory : kTable2Memory, 2000), expected);
        EXPECT_TRUE(held(grid(*k9.Editor)));

        // Read back from the logger and opened again, as Retrieve does.
        ASSERT_EQ(k9.Rig.Comms.GetConfig(), TResultCode::Done);
        EXPECT_EQ(k9.Rig.Profile.ModelImage()->mid(table, 2000), expected);
        const std::unique_ptr<TfrCfgTamrixK9FX> again = OpenFixedEditor<TfrCfgTamrixK9FX>(k9.Rig);
        QTableWidget* cells = grid(*again);
        EXPECT_TRUE(held(cells));
        EXPECT_EQ(cells->item(c.TypedRow, c.TypedColumn)->text(), QLatin1String(c.Typed));
        ASSERT_TRUE(again->ValidateGeneral());
        EXPECT_EQ(again->Session()->WorkingCopy().mid(table, 2000), expected);
    }
}

// Alarm 3 is 20 bytes at image byte 6640, its source sensor at +12: the
// logger holds 77, past the 20 sensors, which the cell's list offers beside
// them. Once the logger has taken another sensor, 77 is nothing it holds,
// and the list on show offers no more than an editor newly opened would,
// page shown again or not.
TEST(TamrixK9FXEditorSend, AnAlarmSourceTheLoggerHeldIsNoLongerOfferedOnceASendReplacedIt)
{
    constexpr int kAlarm3Source = 6640 + 12;
    QByteArray image = DeviceImage();
    Put16(image, kAlarm3Source, 77);
    TK9FXRig k9(false, image);
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(7));
    const auto source = [&k9] {
        return qobject_cast<QComboBox*>(k9.Editor->AlarmGrid()->Grid()->cellWidget(2, TK9FXAlarmGrid::SourceSensor));
    };
    ASSERT_GE(source()->findText(QStringLiteral("77")), 0);
    const int third = source()->findText(QStringLiteral("3: "), Qt::MatchStartsWith);
    ASSERT_GE(third, 0);
    source()->setCurrentIndex(third);
    emit source()->activated(third);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionSendConfig));
    ASSERT_EQ(Get16(*k9.Rig.Profile.ModelImage(), kAlarm3Source), 3);
    EXPECT_EQ(quint8(k9.Registers()[kAlarm3Source]), 3);

    // Still on the alarm page: nothing offers the 77 the logger gave up.
    EXPECT_LT(source()->findText(QStringLiteral("77")), 0);
    const int offered = source()->findText(QStringLiteral("77"));
    if (offered >= 0) {
        source()->setCurrentIndex(offered);
        emit source()->activated(offered);
    }
    EXPECT_EQ(Get16(k9.Editor->Session()->WorkingCopy(), kAlarm3Source), 3);
    EXPECT_FALSE(k9.Editor->Session()->Modified());
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(1));
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(7));
    EXPECT_LT(source()->findText(QStringLiteral("77")), 0);
}

// A sampler value typed on its page and not yet
// stored when Reset Device runs: the defaults carry no sampler block, so
// the value is no more the defaults' than one stored before the reset; it
// stays on the page as a change, as a stored one does.
TEST(TamrixK9FXEditorSend, ASamplerValueTypedOnItsPageWhenResetDeviceRunsStaysAChange)
{
    TK9FXRig k9(true);
    const int stored = Get16(FixtureSampler(), 8);
    ASSERT_NO_FATAL_FAILURE(PlaceDefaults(k9, DeviceImage()));
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    auto* bottles = k9.Editor->findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
    ASSERT_NE(bottles, nullptr);
    bottles->setValue(stored + 3);
    k9.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionResetDevice));
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    EXPECT_EQ(bottles->value(), stored + 3);
    EXPECT_TRUE(k9.Editor->Session()->Modified());
}

// A sampler value the page refuses, still typed when Reset Device runs:
// the reset stops with the page's message before anything is asked or
// sent, and the typed text stays to be mended.
TEST(TamrixK9FXEditorSend, ASamplerValueThePageRefusesStopsResetDevice)
{
    TK9FXRig k9(true);
    const QByteArray pointers("\x11\x22\x33\x44\x55\x66\x77\x08", 8);
    k9.Rig.Sim.Device.LoadRegisterImage(kDataPointers, pointers);
    QByteArray defaults = DeviceImage();
    defaults.replace(kSiteName, 20, QByteArray(20, '\0'));
    ASSERT_NO_FATAL_FAILURE(PlaceDefaults(k9, defaults));
    const QByteArray before = k9.Editor->Session()->WorkingCopy();
    ASSERT_TRUE(k9.Editor->Pages()->ShowPage(13));
    auto* sp3 = k9.Editor->findChild<QLineEdit*>(QStringLiteral("edtSP3"));
    ASSERT_NE(sp3, nullptr);
    sp3->setText(QString());
    k9.Rig.Prompter.Clear();
    k9.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*k9.Editor, kActionResetDevice));
    ASSERT_EQ(k9.Rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(k9.Rig.Prompter.Messages().first().startsWith(QStringLiteral("Invalid entry in Setpoint 3.")));
    EXPECT_EQ(k9.Rig.Sim.Device.RegisterImage(kDataPointers, 4), pointers) << "nothing was sent";
    EXPECT_EQ(k9.Editor->Session()->WorkingCopy(), before);
    EXPECT_EQ(Get16(k9.Editor->SamplerCopy(), 8), Get16(FixtureSampler(), 8));
    EXPECT_EQ(sp3->text(), QString());
}

} // namespace tamrix_k9_fx_editor_send_test
