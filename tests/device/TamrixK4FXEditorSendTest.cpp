// ctest-label: regional
// The K4 FX editor end to end against the simulated logger: a configuration
// retrieved over a real link, one control edited, the configuration sent
// back, and the registers compared. Registers follow the logger's map: byte
// b of the image lies in register 850 + b / 2; sections go out whole.
#include "FixedEditorDevice.h"

#include "../config/models/K4FXTestImage.h"
#include "TEditorSession.h"
#include "TPageTree.h"
#include "TfrCfgTamrixK4FX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tamrix_k4_fx_editor_send_test {

using namespace K4FXTest;

namespace {

constexpr int kK4FXType = 12;
constexpr quint16 kFirstRegister = 850;
constexpr int kRegisters = 406;
// LastChanged, which every send renews.
const std::set<int> kStampRegisters = {1254, 1255};

struct TRange {
    int First;
    int Count;
};

std::set<int> Registers(std::initializer_list<TRange> ranges)
{
    std::set<int> registers;
    for (const TRange& r : ranges)
        for (int i = 0; i < r.Count; ++i)
            registers.insert(r.First + i);
    return registers;
}

// The registers whose value differs between two reads of the image.
std::set<int> ChangedRegisters(const QByteArray& before, const QByteArray& after)
{
    std::set<int> changed;
    for (int reg = 0; reg < kRegisters; ++reg)
        if (before.mid(2 * reg, 2) != after.mid(2 * reg, 2))
            changed.insert(kFirstRegister + reg);
    return changed;
}

// The configuration registers the program wrote.
std::set<int> WrittenRegisters(const TSimDevice& device)
{
    std::set<int> written;
    for (const TSimWrite& w : device.Writes)
        if (w.Space == TSimWrite::TSpace::Registers && w.Address >= kFirstRegister)
            for (int i = 0; i < w.Words(); ++i)
                written.insert(w.Address + i);
    return written;
}

QStringList ProfileConfigFiles(const QString& base)
{
    QStringList files;
    QDirIterator it(base, {QStringLiteral("*Config.tamrixK4FXcfg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The logger holding the fixture, its configuration retrieved into the profile.
struct TRetrieved {
    explicit TRetrieved(TSimTransport transport = TSimTransport::TcpClient, const QByteArray& image = FixtureImage())
        : Rig(kK4FXType, transport)
    {
        Rig.Sim.Device.LoadRegisterImage(kFirstRegister, image);
        Connected = Rig.ConnectAs(kK4FXType) && Rig.Comms.GetConfig() == TResultCode::Done;
        Before = Rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
        Rig.Sim.Device.Writes.clear();
    }
    [[nodiscard]] QByteArray Now() const { return Rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters); }

    TDeviceRig Rig;
    bool Connected = false;
    QByteArray Before;
};

} // namespace

TEST(TamrixK4FXEditorSend, RetrieveFillsThePages)
{
    TRetrieved logger;
    ASSERT_TRUE(logger.Connected);
    ASSERT_EQ(*logger.Rig.Profile.ModelImage(), FixtureImage());
    const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSiteName")->text(), "Weir Pool");
    EXPECT_EQ(editor->findChild<QSpinBox*>("spnBaseAddress")->value(), 200);
    ASSERT_TRUE(editor->Pages()->ShowPage(301));
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSDI12SensorName")->text(), "Probe B");
    ASSERT_TRUE(editor->Pages()->ShowPage(101));
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSensorName")->text(), "Rain");
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtCounterLimit")->text(), "9999.0");
    EXPECT_FALSE(editor->Session()->Modified());
    EXPECT_TRUE(editor->CanLeave());
    EXPECT_TRUE(logger.Rig.Prompter.Calls().empty());
}

TEST(TamrixK4FXEditorSend, AnEditChangesExactlyItsRegistersAndSendsOnlyItsSection)
{
    using TEdit = std::function<void(TfrCfgTamrixK4FX&)>;
    struct TCase {
        const char* Name;
        int Page;
        TEdit Edit;
        std::set<int> Changed;  // besides the stamp
        std::set<int> Written;  // the sections sent
    };
    const auto spin = [](const char* name, int value) {
        return [=](TfrCfgTamrixK4FX& f) { f.findChild<QSpinBox*>(QLatin1String(name))->setValue(value); };
    };
    const TRange stampSection{1242, 14};
    const TCase cases[] = {
        {"site name", 1, [](TfrCfgTamrixK4FX& f) { TypeInto(f, "edtSiteName", "Weir Pond"); }, {853, 854},
         Registers({{850, 16}, stampSection})},
        {"gateway offset", 3, spin("spnGatewayOffset", 9), {876}, Registers({{866, 12}, stampSection})},
        {"sensor 3 name", 102, [](TfrCfgTamrixK4FX& f) { TypeInto(f, "edtSensorName", "Tamp"); }, {954},
         Registers({{950, 36}, stampSection})},
        {"sensor 6 normal log rate", 105, spin("spnNormalLogRate", 30), {1088}, Registers({{1058, 36}, stampSection})},
        {"temperature log rate", 33, spin("spnTempLogRate", 30), {1096}, Registers({{1094, 4}, stampSection})},
        {"alarm 4 duration", 7, spin("AlarmDuration4", 20), {1123}, Registers({{1098, 48}, stampSection})},
        {"SDI-12 device 2 name", 301, [](TfrCfgTamrixK4FX& f) { TypeInto(f, "edtSDI12SensorName", "Probe C"); },
         {1188}, Registers({{1146, 96}, stampSection})},
        {"output mode", 4,
         [](TfrCfgTamrixK4FX& f) {
             auto* list = f.findChild<QComboBox*>("cbxDIOMode");
             list->setCurrentIndex(4);
             emit list->activated(4);
         },
         {1243}, Registers({stampSection})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRetrieved logger;
        ASSERT_TRUE(logger.Connected);
        const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
        ASSERT_TRUE(editor->Pages()->ShowPage(c.Page));
        c.Edit(*editor);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

        EXPECT_TRUE(logger.Rig.Prompter.Calls().empty()) << logger.Rig.Prompter.Messages().join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_FALSE(logger.Rig.Comms.CommandActive());
        std::set<int> expected = c.Changed;
        expected.insert(kStampRegisters.begin(), kStampRegisters.end());
        EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), expected);
        EXPECT_EQ(WrittenRegisters(logger.Rig.Sim.Device), c.Written);
        EXPECT_EQ(*logger.Rig.Profile.ModelImage(), logger.Now());
        EXPECT_EQ(ProfileConfigFiles(logger.Rig.Base.path()).size(), 2); // the current copy and its archive
        EXPECT_TRUE(editor->CanLeave());
    }
}

TEST(TamrixK4FXEditorSend, AnUneditedSendChangesOnlyTheStamp)
{
    struct TCase {
        const char* Name;
        TSimTransport Transport;
        std::set<int> Written;
    };
    const TCase cases[] = {
        {"TCP client: the stamp's section", TSimTransport::TcpClient, Registers({{1242, 14}})},
        {"TCP server: every section", TSimTransport::TcpServer, Registers({{850, 406}})},
        {"fast serial line: every section", TSimTransport::Serial, Registers({{850, 406}})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRetrieved logger(c.Transport);
        ASSERT_TRUE(logger.Connected);
        const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
        // Typed, but the same text as before: nothing differs, so Send is
        // not offered. The session's Send of such an editor, run all the
        // same, has only the stamp to write.
        TypeInto(*editor, "edtSiteName", "Weir Pool");
        EXPECT_FALSE(RunEditorAction(*editor, kActionSendConfig));
        ASSERT_TRUE(editor->Session()->SendConfig());
        EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), kStampRegisters);
        EXPECT_EQ(WrittenRegisters(logger.Rig.Sim.Device), c.Written);
    }
}

// The logger holds rates for sensor 2 that the rate check refuses. A reject
// limit stored, the sample rate changed and everything set back: the check
// refuses the rates and stores nothing, so the stored limit is still in the
// working copy while its box shows the logger's. Send refuses with the
// rate message and writes nothing; with rates the check takes, the send
// carries the new rate and the logger's own limit.
TEST(TamrixK4FXEditorSend, ALimitSetBesideRefusedRatesTheLoggerHoldsNeverReachesIt)
{
    QByteArray image = FixtureImage();
    Put16(image, Sensor(1) + kProcessMode, 1);
    Put16(image, Sensor(1) + kSampleRate, 120);
    Put16(image, Sensor(1) + kNormalLogRate, 1);
    Put16(image, Sensor(1) + kAlarmLogRate, 2);
    TRetrieved logger(TSimTransport::TcpClient, image);
    ASSERT_TRUE(logger.Connected);
    const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
    ASSERT_TRUE(editor->Pages()->ShowPage(101));
    auto* sample = editor->findChild<QSpinBox*>("spnSampleRate");
    const QString low = editor->findChild<QLineEdit*>("edtRejectLow")->text();
    TypeInto(*editor, "edtRejectLow", "1.5");
    ASSERT_TRUE(editor->ValidateGeneral());
    sample->setValue(0);
    sample->setValue(120);
    TypeInto(*editor, "edtRejectLow", low);
    logger.Rig.Prompter.Clear();

    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send is offered";
    EXPECT_TRUE(logger.Rig.Sim.Device.Writes.empty());
    EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), std::set<int>()) << "the logger holds what it held";
    EXPECT_EQ(ChangedRegisters(image, *logger.Rig.Profile.ModelImage()), std::set<int>());
    const QStringList told = logger.Rig.Prompter.Messages();
    EXPECT_TRUE(told.size() == 1 &&
                told.first().startsWith("Sample Rate cannot be greater than the normal and alarm log rates."))
        << told.join('|').toStdString();

    logger.Rig.Prompter.Clear();
    sample->setValue(60);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_TRUE(logger.Rig.Prompter.Calls().empty()) << logger.Rig.Prompter.Messages().join('|').toStdString();
    std::set<int> expected = kStampRegisters;
    expected.insert(kFirstRegister + (Sensor(1) + kSampleRate) / 2);
    EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), expected);
    EXPECT_FALSE(editor->Session()->Modified());
}

// The profile follows what the logger took of a failed send; the next send
// carries the sections that still differ.
TEST(TamrixK4FXEditorSend, AFailedSendKeepsWhatTheLoggerTookAndTheChangesForTheNextSend)
{
    TRetrieved logger;
    ASSERT_TRUE(logger.Connected);
    const QByteArray retrieved = *logger.Rig.Profile.ModelImage();
    const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
    TypeInto(*editor, "edtSiteName", "Weir Pond");
    ASSERT_TRUE(editor->Pages()->ShowPage(102));
    TypeInto(*editor, "edtSensorName", "Tamp");
    // The first section gets through (the unchanged security string is not
    // written), then the logger falls silent.
    logger.Rig.Sim.Logger.Faults.AnswerLimit = logger.Rig.Sim.Logger.Counters.Requests + 1;
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

    EXPECT_FALSE(logger.Rig.Comms.Connected());
    EXPECT_FALSE(logger.Rig.Comms.CommandActive());
    EXPECT_TRUE(editor->Session()->Modified());
    EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), (std::set<int>{853, 854}));
    EXPECT_EQ(*logger.Rig.Profile.ModelImage(), logger.Now()) << "the profile holds the section the logger took";
    EXPECT_NE(*logger.Rig.Profile.ModelImage(), retrieved);
    // Its current copy too, and no archive copy: that is for a send taken whole.
    const QStringList stored = ProfileConfigFiles(logger.Rig.Base.path());
    ASSERT_EQ(stored.size(), 1) << stored.join(u'|').toStdString();
    EXPECT_FALSE(stored.first().contains(QLatin1String("Archive")));
    QFile current(stored.first());
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), logger.Now());

    // Connected again, the next send takes every section the failed one did
    // not finish, and not the one the logger holds.
    logger.Rig.Sim.Logger.Faults.AnswerLimit = -1;
    ASSERT_TRUE(logger.Rig.Connect(false));
    logger.Rig.Sim.Device.Writes.clear();
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_FALSE(editor->Session()->Modified());
    std::set<int> expected = {853, 854, 954};
    expected.insert(kStampRegisters.begin(), kStampRegisters.end());
    EXPECT_EQ(ChangedRegisters(logger.Before, logger.Now()), expected);
    EXPECT_EQ(WrittenRegisters(logger.Rig.Sim.Device), Registers({{950, 36}, {1242, 14}}));
}

TEST(TamrixK4FXEditorSend, ResetDeviceSendsTheDefaultsWholeAndThenClearsTheDataPointers)
{
    constexpr quint16 kDataPointers = 100; // registers 100-103
    struct TCase {
        const char* Name;
        int DefaultsBytes; // -1: no defaults file
        const char* Message; // nullptr: sent
    };
    const TCase cases[] = {
        {"defaults sent", kImageSize, nullptr},
        {"no defaults file", -1, "No default configuration file found."},
        // A file that is not wholly an image is refused naming it.
        {"short defaults file", kImageSize - 1, "default.tamrixK4FXcfg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRetrieved logger;
        ASSERT_TRUE(logger.Connected);
        const QByteArray pointers("\x11\x22\x33\x44\x55\x66\x77\x08", 8);
        logger.Rig.Sim.Device.LoadRegisterImage(kDataPointers, pointers);
        QByteArray defaults = FixtureImage();
        PutText(defaults, kSiteName, "Default");
        defaults[kSiteName + 7] = '\0';
        if (c.DefaultsBytes >= 0) {
            ASSERT_TRUE(QDir(logger.Rig.Base.path()).mkpath(QStringLiteral("Defaults")));
            QFile file(logger.Rig.Base.filePath(QStringLiteral("Defaults/default.tamrixK4FXcfg")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(defaults.left(c.DefaultsBytes));
        }
        const auto editor = OpenFixedEditor<TfrCfgTamrixK4FX>(logger.Rig);
        logger.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));

        const QStringList messages = logger.Rig.Prompter.Messages();
        if (c.Message) {
            if (c.DefaultsBytes >= 0)
                EXPECT_TRUE(messages.last().contains(QString::fromLatin1(c.Message))) << qPrintable(messages.last());
            else
                EXPECT_EQ(messages.last(), QString::fromLatin1(c.Message));
            EXPECT_TRUE(logger.Rig.Sim.Device.Writes.empty());
            EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kDataPointers, 4), pointers);
            continue;
        }
        EXPECT_EQ(messages.size(), 1); // the question
        EXPECT_EQ(WrittenRegisters(logger.Rig.Sim.Device), Registers({{850, 406}}));
        EXPECT_EQ(logger.Now().left(8), QByteArray("Default\0", 8));
        EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kDataPointers, 4), QByteArray(8, '\0'));
        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_EQ(*logger.Rig.Profile.ModelImage(), logger.Now());
    }
}

} // namespace tamrix_k4_fx_editor_send_test
