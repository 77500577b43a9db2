// Sends of the fixed-model editors against a logger that drops the link or
// falls silent at each request of the send in turn: the editor says the
// configuration was partly sent (a request that went out unanswered may have
// been taken), keeps the edit, and the reconnection it offers sends it
// again; success is reported only when the logger holds the whole
// configuration the profile keeps. "Not sent" is said only when the logger
// refused.
// ctest-label: regional
#include "FixedEditorDevice.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "ConfigHelpers.h"
#include "RegionalText.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "BrellowFXImage.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "QuendalFXImage.h"
#include "TLookupTableGrid.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TfrContentFrame.h"
#include "PmWire.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTableWidget>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace editor_send_fault_test {

namespace {

const QString kNotSent = QStringLiteral("The configuration was not sent: the device did not confirm it.");
const QString kPartlySent =
    QStringLiteral("The configuration was partly sent: the logger may hold some of the changes.");
// The same once the logger acknowledged blocks of the send.
const QString kPartlyHeld = QStringLiteral("The configuration was partly sent: the logger holds ");
const QString kAskResend = QStringLiteral("Reconnect to the device and send the configuration again?");

// Where each model's configuration lies in the logger's registers.
struct TModelCase {
    const char* Name;
    int Type;
    quint16 FirstRegister;
    int Registers;                 // of the image that travel as registers
    std::set<int> StampRegisters;  // the time stamp, which some models never send
    std::function<void(TDeviceRig&)> Load;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
};

const std::vector<TModelCase>& Models()
{
    static const std::vector<TModelCase> models = {
        {"K4", 8, 768, K4Test::kImageSize / 2, {1148, 1149},
         [](TDeviceRig& rig) { rig.Sim.Device.LoadRegisterImage(768, K4Test::FixtureImage()); },
         [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TfrCfgTamrixK4>(rig)); }},
        {"Quendal FX", 15, 850, 300, {1148, 1149},
         [](TDeviceRig& rig) { rig.Sim.Device.LoadRegisterImage(850, QuendalFXTest::FixtureImage().left(600)); },
         [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TfrCfgQuendalFX>(rig)); }},
        {"Brellow FX", 14, 1960, 808, {2766, 2767},
         [](TDeviceRig& rig) { rig.Sim.Device.LoadRegisterImage(1960, BrellowFXTest::FixtureImage()); },
         [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TfrCfgBrellowFX>(rig)); }},
        {"K9 FX", 13, 3000, 3700, {3298, 3299},
         [](TDeviceRig& rig) {
             const QByteArray image = K9FXTest::FixtureImage();
             rig.Sim.Device.LoadRegisterImage(3000, image.left(7400));
             rig.Sim.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
             rig.Sim.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
         },
         [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TfrCfgTamrixK9FX>(rig)); }},
    };
    return models;
}

enum class TFault { DropLink, FallSilent };

// A logger of the model with its configuration retrieved and the editor open.
struct TRetrieved {
    explicit TRetrieved(const TModelCase& model) : Model(model), Rig(model.Type, TSimTransport::TcpClient)
    {
        model.Load(Rig);
        Connected = Rig.ConnectAs(model.Type) && Rig.Comms.GetConfig() == TResultCode::Done;
        Retrieved = Rig.Profile.ModelImage() ? *Rig.Profile.ModelImage() : QByteArray();
        Editor = model.Open(Rig);
    }
    // Registers of the configuration whose value in the logger differs from
    // the profile's image, the stamp aside where the model never sends it.
    [[nodiscard]] std::set<int> DifferFromProfile() const
    {
        std::set<int> differ;
        const QByteArray device = Rig.Sim.Device.RegisterImage(Model.FirstRegister, Model.Registers);
        const QByteArray profile = Rig.Profile.ModelImage()->left(2 * Model.Registers);
        for (int reg = 0; reg < Model.Registers; ++reg) {
            const int number = Model.FirstRegister + reg;
            if (device.mid(2 * reg, 2) != profile.mid(2 * reg, 2) && !Model.StampRegisters.count(number))
                differ.insert(number);
        }
        return differ;
    }

    const TModelCase& Model;
    TDeviceRig Rig;
    bool Connected = false;
    QByteArray Retrieved;
    std::unique_ptr<TfrFixedEditor> Editor;
};

} // namespace

TEST(EditorSendFault, AFaultAtAnyRequestIsReportedAndTheOfferedReconnectionDelivers)
{
    for (const TModelCase& model : Models()) {
        SCOPED_TRACE(model.Name);
        // How many requests a good send of the edit takes.
        int requests = 0;
        {
            TRetrieved logger(model);
            ASSERT_TRUE(logger.Connected);
            TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
            const int before = logger.Rig.Sim.Logger.Counters.Requests;
            ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
            requests = logger.Rig.Sim.Logger.Counters.Requests - before;
            EXPECT_FALSE(logger.Editor->Session()->Modified());
            EXPECT_TRUE(logger.DifferFromProfile().empty());
        }
        ASSERT_GT(requests, 0);

        for (const TFault fault : {TFault::DropLink, TFault::FallSilent}) {
            for (int at = 0; at < requests; ++at) {
                SCOPED_TRACE(testing::Message() << (fault == TFault::DropLink ? "link dropped" : "silent")
                                                << " at request " << at + 1 << " of " << requests);
                TRetrieved logger(model);
                ASSERT_TRUE(logger.Connected);
                TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
                TSimFaults& faults = logger.Rig.Sim.Logger.Faults;
                const int sent = logger.Rig.Sim.Logger.Counters.Requests;
                if (fault == TFault::DropLink)
                    faults.DropAfter = sent + at;
                else
                    faults.AnswerLimit = sent + at;

                // When the send fails the editor asks; the user reconnects.
                bool askedWhileFailed = false;
                logger.Editor->OnReconnect = [&] {
                    askedWhileFailed = true;
                    EXPECT_TRUE(logger.Editor->Session()->Modified());
                    // The profile holds what the logger holds: the blocks it
                    // acknowledged, and the rest as before.
                    EXPECT_TRUE(logger.DifferFromProfile().empty()) << "the profile follows the logger";
                    faults = TSimFaults{};
                    return logger.Rig.Connect(false);
                };
                logger.Rig.Prompter.QueueResult(TModalResult::Yes);
                ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));

                EXPECT_TRUE(askedWhileFailed);
                // A block the logger acknowledged before the fault stays
                // there, and the request the fault met had gone out: the
                // logger may hold it.
                const QStringList messages = logger.Rig.Prompter.Messages();
                EXPECT_TRUE(!messages.isEmpty() && messages.first().startsWith(at == 0 ? kPartlySent : kPartlyHeld))
                    << messages.join('|').toStdString();
                EXPECT_TRUE(logger.Rig.Comms.Connected());
                EXPECT_FALSE(logger.Rig.Comms.CommandActive());
                EXPECT_FALSE(logger.Editor->Session()->Modified());
                EXPECT_NE(*logger.Rig.Profile.ModelImage(), logger.Retrieved);
                const std::set<int> differ = logger.DifferFromProfile();
                EXPECT_TRUE(differ.empty()) << "first register that differs: " << (differ.empty() ? 0 : *differ.begin());
            }
        }
    }
}

TEST(EditorSendFault, DecliningTheReconnectionKeepsTheEditAndTheLeaveQuestion)
{
    TRetrieved logger(Models().front());
    ASSERT_TRUE(logger.Connected);
    TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
    logger.Rig.Sim.Logger.Faults.DropAfter = logger.Rig.Sim.Logger.Counters.Requests;
    logger.Editor->OnReconnect = [] {
        ADD_FAILURE() << "reconnected although the user declined";
        return false;
    };
    logger.Rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));

    EXPECT_FALSE(logger.Rig.Comms.Connected());
    EXPECT_TRUE(logger.Editor->Session()->Modified());
    EXPECT_EQ(*logger.Rig.Profile.ModelImage(), logger.Retrieved);
    EXPECT_EQ(logger.Editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text(), QStringLiteral("Weir 9"));
    const QStringList messages = logger.Rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(kPartlySent));
    EXPECT_TRUE(messages.first().endsWith(kAskResend));
}

TEST(EditorSendFault, TheSecurityStringIsWrittenOnlyWhenChangedAndAFailedWriteIsAFailedSend)
{
    constexpr quint16 kSecurityStringMemory = 1236;
    const auto securityWrites = [](const TDeviceRig& rig) {
        int n = 0;
        for (const TSimWrite& w : rig.Sim.Device.Writes)
            n += w.Space == TSimWrite::TSpace::Memory && w.Address == kSecurityStringMemory;
        return n;
    };
    for (const TModelCase& model : Models()) {
        SCOPED_TRACE(model.Name);
        {
            // Unchanged: a site-name edit sends no security string.
            TRetrieved logger(model);
            ASSERT_TRUE(logger.Connected);
            logger.Rig.Sim.Device.Writes.clear();
            TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
            ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
            EXPECT_FALSE(logger.Editor->Session()->Modified());
            EXPECT_EQ(securityWrites(logger.Rig), 0);
        }
        {
            // Changed, and the logger falls silent at its write: nothing else
            // is sent, the user is told the logger may hold the string, the
            // profile keeps the old one.
            TRetrieved logger(model);
            ASSERT_TRUE(logger.Connected);
            const QByteArray calibration = logger.Rig.Profile.CalibrationBlock;
            logger.Rig.Sim.Device.Writes.clear();
            TypeInto(*logger.Editor, "edtSecurityString", QStringLiteral("GATE7"));
            logger.Rig.Sim.Logger.Faults.AnswerLimit = logger.Rig.Sim.Logger.Counters.Requests;
            logger.Rig.Prompter.QueueResult(TModalResult::No);
            ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
            EXPECT_TRUE(logger.Editor->Session()->Modified());
            EXPECT_EQ(logger.Rig.Profile.CalibrationBlock, calibration);
            EXPECT_EQ(*logger.Rig.Profile.ModelImage(), logger.Retrieved);
            const QStringList messages = logger.Rig.Prompter.Messages();
            EXPECT_TRUE(!messages.isEmpty() && messages.last().startsWith(kPartlySent));
            for (const TSimWrite& w : logger.Rig.Sim.Device.Writes)
                EXPECT_FALSE(w.Space == TSimWrite::TSpace::Registers) << "register " << w.Address << " written";
        }
    }
}

TEST(EditorSendFault, AK9FXLoggerWithoutSDI12AddressesKeepsItsZerosUntilADeviceChangesThenAllGoOutDisabled)
{
    // Ten SDI-12 device records of 60 bytes from image byte 2000 (register
    // 4000), each with its address at byte 16 and its name at byte 40; 0 in
    // all ten means none set up.
    constexpr int kSDI12FirstRegister = 4000;
    constexpr int kSDI12Registers = 300;
    TDeviceRig rig(13, TSimTransport::TcpClient);
    QByteArray image = K9FXTest::FixtureImage();
    for (int d = 0; d < 10; ++d) {
        image[2000 + 60 * d + 16] = 0;
        image[2000 + 60 * d + 17] = 0;
    }
    rig.Sim.Device.LoadRegisterImage(3000, image.left(7400));
    rig.Sim.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
    rig.Sim.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
    ASSERT_TRUE(rig.ConnectAs(13) && rig.Comms.GetConfig() == TResultCode::Done);
    const auto editor = OpenFixedEditor<TfrCfgTamrixK9FX>(rig);

    EXPECT_FALSE(editor->Session()->Modified()) << "opening the editor is no change";
    EXPECT_FALSE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays disabled";
    EXPECT_EQ(*rig.Profile.ModelImage(), image) << "the profile's copy is the logger's";

    // Another edit sends the logger's zeros back as they are.
    TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 9"));
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_FALSE(editor->Session()->Modified());
    EXPECT_EQ(rig.Sim.Device.RegisterImage(kSDI12FirstRegister, kSDI12Registers), image.mid(2000, 600));

    // Device 3 named: it goes out disabled with its name, and the nine
    // nobody set up go out disabled too, as the editor showed them.
    ASSERT_TRUE(editor->Pages()->ShowPage(302));
    TypeInto(*editor, "edtSDI12SensorName", QStringLiteral("Well 7"));
    ASSERT_TRUE(editor->Pages()->ShowPage(1));
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_FALSE(editor->Session()->Modified());
    const QByteArray records = rig.Sim.Device.RegisterImage(kSDI12FirstRegister, kSDI12Registers);
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(records.mid(60 * d + 16, 2), QByteArray("\xFF\xFF", 2));
        EXPECT_EQ(records.mid(60 * d, 16), image.mid(2000 + 60 * d, 16));
        if (d != 2)
            EXPECT_EQ(records.mid(60 * d + 18, 42), image.mid(2000 + 60 * d + 18, 42));
    }
    EXPECT_EQ(records.mid(60 * 2 + 40, 7), QByteArray("Well 7\0", 7));
    EXPECT_EQ(rig.Profile.ModelImage()->mid(2000, 600), records);
}

// K9 FX: the site name travels in the block at register 3000 (image byte 0),
// sensor 1's name in the block at register 4300 (record at byte 2600, name
// at +8, so register 4304). The logger drops the link at the second block.
TEST(EditorSendFault, ASendCutAfterAnAcknowledgedBlockIsCalledPartlySentAndTheResendDeliversTheRest)
{
    constexpr quint16 kSiteNameRegister = 3000;
    constexpr quint16 kSensor1NameRegister = 4304;
    const QByteArray site("Weir 9\0", 7);
    const QByteArray sensor("Schacht\0", 8);
    TRetrieved logger(Models().back());
    ASSERT_TRUE(logger.Connected);
    const QByteArray sensorBefore = logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4);
    ASSERT_NE(sensorBefore, sensor.left(8));
    TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
    ASSERT_TRUE(logger.Editor->Pages()->ShowPage(100));
    TypeInto(*logger.Editor, "edtSensorName", QStringLiteral("Schacht"));

    logger.Rig.Sim.Logger.Faults.DropAfter = logger.Rig.Sim.Logger.Counters.Requests + 1;
    logger.Editor->OnReconnect = [] {
        ADD_FAILURE() << "reconnected although the user declined";
        return false;
    };
    logger.Rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));

    const QStringList messages = logger.Rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().startsWith(kPartlyHeld + QStringLiteral("1 of the "))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().endsWith(kAskResend));
    EXPECT_FALSE(logger.Rig.Comms.Connected());
    // The logger holds the first block, not the second; the profile follows
    // it, and the editor keeps the edit the logger did not take.
    EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kSiteNameRegister, 4).left(7), site);
    EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensorBefore);
    EXPECT_EQ(logger.Rig.Profile.ModelImage()->left(7), site);
    EXPECT_TRUE(logger.DifferFromProfile().empty());
    EXPECT_TRUE(logger.Editor->Session()->Modified());

    // Connected again, Send delivers every kept edit.
    logger.Rig.Sim.Logger.Faults = TSimFaults{};
    ASSERT_TRUE(logger.Rig.Connect(false));
    logger.Rig.Prompter.Clear();
    ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig)) << "Send is enabled once connected";
    EXPECT_FALSE(logger.Editor->Session()->Modified());
    EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kSiteNameRegister, 4).left(7), site);
    EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensor);
    EXPECT_TRUE(logger.DifferFromProfile().empty());
}

// K9 FX: the logger takes the write of sensor 1's name, its answer is lost
// and the link drops before it can be asked what it holds: nobody knows
// whether it holds the name. The profile keeps the name it had, and the
// block is still to be sent, whatever the editor shows of it by then: the
// user's name typed back, or the profile's brought back by Discard.
TEST(EditorSendFault, ABlockWhoseFateALinkCutLeftUnknownIsSentAgainAfterItsEditIsSetBack)
{
    constexpr quint16 kSensor1NameRegister = 4304;
    const QByteArray site("Weir 9\0", 7);
    const QByteArray sensor("Schacht\0", 8);
    enum class TBack { TypedBack, Discarded };
    const struct {
        const char* Name;
        TBack Back;
    } rows[] = {{"the edits discarded", TBack::Discarded}, {"the name typed back", TBack::TypedBack}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TRetrieved logger(Models().back());
        ASSERT_TRUE(logger.Connected);
        const QByteArray sensorBefore = logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4);
        TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
        ASSERT_TRUE(logger.Editor->Pages()->ShowPage(100));
        auto* name = logger.Editor->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
        ASSERT_NE(name, nullptr);
        const QString nameBefore = name->text();
        TypeInto(*logger.Editor, "edtSensorName", QStringLiteral("Schacht"));
        ASSERT_TRUE(logger.Editor->Pages()->ShowPage(1));

        // The second write is taken and its answer lost; the link drops at
        // the retry.
        TSimFaults& faults = logger.Rig.Sim.Logger.Faults;
        const int sent = logger.Rig.Sim.Logger.Counters.Requests;
        faults.FailRequest(TSimFaults::TFrom::ReplyLost, sent, 2);
        faults.LoseItsRetriesToo = true;
        faults.DropAfter = sent + 2;
        logger.Editor->OnReconnect = [] {
            ADD_FAILURE() << "reconnected although the user declined";
            return false;
        };
        logger.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
        faults = TSimFaults{};

        const QStringList messages = logger.Rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().startsWith(kPartlyHeld + QStringLiteral("1 of the "))) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String("may also hold"))) << messages.first().toStdString();
        EXPECT_FALSE(logger.Rig.Comms.Connected());
        ASSERT_EQ(logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensor) << "the logger took the name";
        EXPECT_EQ(logger.Rig.Profile.ModelImage()->left(7), site);
        EXPECT_EQ(logger.Rig.Profile.ModelImage()->mid(2 * (kSensor1NameRegister - 3000), 8), sensorBefore);

        logger.Rig.Prompter.Clear();
        if (row.Back == TBack::TypedBack) {
            ASSERT_TRUE(logger.Editor->Pages()->ShowPage(100));
            TypeInto(*logger.Editor, "edtSensorName", nameBefore);
            ASSERT_TRUE(logger.Editor->Pages()->ShowPage(1));
        } else {
            logger.Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionDiscardChanges));
        }
        ASSERT_TRUE(logger.Rig.Connect(false));
        EXPECT_TRUE(logger.Editor->Session()->Modified()) << "the logger may hold another name than the one shown";
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig)) << "Send is offered";
        EXPECT_FALSE(logger.Editor->Session()->Modified());
        EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensorBefore);
        EXPECT_TRUE(logger.DifferFromProfile().empty());
        ASSERT_TRUE(logger.Editor->Pages()->ShowPage(100));
        EXPECT_EQ(name->text(), nameBefore);
        EXPECT_TRUE(logger.Editor->CanLeave());
    }
}

namespace {

// The device as the profile's file store sees it when a profile is opened
// or connected.
class TStoreDevice final : public TConfigStoreDevice {
public:
    explicit TStoreDevice(TLoggerCommunication& comms) : FComms(comms) {}
    [[nodiscard]] bool Connected() const override { return FComms.Connected(); }
    int ReadSerialNumber() override { return int(FComms.ReadSerialNumber()); }
    int ReadDeviceInfo() override { return int(FComms.ReadDeviceInfo()); }
    int GetConfig() override { return int(FComms.GetConfig()); }
    int ReadConfigIdentifier(quint32& identifier) override { return int(FComms.ReadConfigIdentifier(identifier)); }

private:
    TLoggerCommunication& FComms;
};

} // namespace

// The same cut, and the user leaves the editor without sending again: the
// next connection reads the logger's configuration, since the profile's
// copy cannot say what the logger holds of the block, and the profile and
// its files then hold the name the logger took.
TEST(EditorSendFault, TheNextConnectionAfterACutThatLeftABlockUnknownReadsWhatTheLoggerHolds)
{
    constexpr quint16 kSensor1NameRegister = 4304;
    const QByteArray sensor("Schacht\0", 8);
    TRetrieved logger(Models().back());
    ASSERT_TRUE(logger.Connected);
    TConfigFileStore store({}, logger.Rig.Prompter, logger.Rig.Clock);
    ASSERT_TRUE(store.SaveConfigFiles(logger.Rig.Profile, false, false).Written);
    ASSERT_TRUE(logger.Editor->Pages()->ShowPage(100));
    TypeInto(*logger.Editor, "edtSensorName", QStringLiteral("Schacht"));
    ASSERT_TRUE(logger.Editor->Pages()->ShowPage(1));
    TSimFaults& faults = logger.Rig.Sim.Logger.Faults;
    const int sent = logger.Rig.Sim.Logger.Counters.Requests;
    faults.FailRequest(TSimFaults::TFrom::ReplyLost, sent, 1);
    faults.LoseItsRetriesToo = true;
    faults.DropAfter = sent + 1;
    logger.Editor->OnReconnect = [] { return false; };
    logger.Rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
    faults = TSimFaults{};
    ASSERT_EQ(logger.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensor) << "the logger took the name";
    logger.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(logger.Editor->CanLeave());
    logger.Editor.reset();
    // Noted with the profile's stored settings, for a later start too.
    const auto noted = [&logger] {
        TLoggerProfile stored(logger.Rig.Profile.BaseFolder());
        stored.Name = logger.Rig.Profile.Name;
        return stored.LoadProfile() && stored.ConfigUnconfirmed;
    };
    EXPECT_TRUE(noted());

    ASSERT_TRUE(logger.Rig.Connect(false));
    TStoreDevice device(logger.Rig.Comms);
    bool configLoaded = true;
    store.AfterProfileOpened(&logger.Rig.Profile, &device, configLoaded);
    EXPECT_TRUE(configLoaded);
    EXPECT_TRUE(logger.DifferFromProfile().empty());
    EXPECT_EQ(logger.Rig.Profile.ModelImage()->mid(2 * (kSensor1NameRegister - 3000), 8), sensor);
    QFile file(QDir(logger.Rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(13)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().mid(2 * (kSensor1NameRegister - 3000), 8), sensor);
    EXPECT_FALSE(noted()) << "read again, the stored copy is the logger's";
}

namespace {

// A model's first write of a send, as its writer's table gives it.
struct TFirstWrite {
    const char* Name;
    int Type;
    quint16 Base;           // the register of image byte 0
    int RegisterBytes;      // image bytes the logger holds in registers
    quint16 Register;       // where the first write goes
    int Byte;               // the image byte it starts with
    QByteArray Image;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
};

template <typename TFrame>
std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Opener()
{
    return [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TFrame>(rig)); };
}

QByteArray K9XImage()
{
    QByteArray image(10000, '\0');
    image.replace(0, 11, "Creek Mouth");
    return image;
}

const std::vector<TFirstWrite>& FirstWrites()
{
    static const std::vector<TFirstWrite> rows = {
        {"K9 FX", 13, 3000, 7400, 3000, 0, K9FXTest::FixtureImage(), Opener<TfrCfgTamrixK9FX>()},
        {"K9 X", 10, 3000, 10000, 3000, 0, K9XImage(), Opener<TfrCfgTamrixK9X>()},
        {"K4", 8, 768, 768, 772, 8, K4Test::FixtureImage(), Opener<TfrCfgTamrixK4>()},
        {"K4 FX", 12, 850, 812, 850, 0, K4FXTest::FixtureImage(), Opener<TfrCfgTamrixK4FX>()},
        {"K6", 5, 1920, 1280, 1921, 2, K6Test::FixtureImage(), Opener<TfrCfgTamrixK6>()},
        {"Quendal FX", 15, 850, 600, 850, 0, QuendalFXTest::FixtureImage(), Opener<TfrCfgQuendalFX>()},
        {"Brellow", 11, 1920, 1280, 1920, 0, BrellowTest::FixtureImage(), Opener<TfrCfgBrellow>()},
        {"Brellow FX", 14, 1960, 1616, 1960, 0, BrellowFXTest::FixtureImage(), Opener<TfrCfgBrellowFX>()},
    };
    return rows;
}

} // namespace

namespace {

// A block a model keeps beside its image, on the simulated logger: the K9 X
// lookup table (device memory 0x7400, in pieces of 200 bytes) and the K9 FX
// sampler block (70 registers at 9900, on a logger with the sampler).
struct TSideBlock {
    const char* Name;
    int Type;
    std::function<void(TDeviceRig&)> Load;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
    // An edit of the block through its page, stored by a page change.
    std::function<void(TfrFixedEditor&)> Edit;
    TSimWrite::TSpace Space;
    quint16 Address; // of the block's first write
    std::function<QByteArray(const TDeviceRig&)> LoggerBlock;
    std::function<QByteArray(const TDeviceRig&)> ProfileBlock;
};

QByteArray K9XLookup()
{
    // Rows (0, 0) and (100, 2500); the row count at 2558.
    QByteArray block(2560, '\0');
    block[8] = char(100);
    block[12] = char(2500 & 0xFF);
    block[13] = char(2500 >> 8);
    block[2558] = 2;
    return block;
}

const std::vector<TSideBlock>& SideBlocks()
{
    static const std::vector<TSideBlock> blocks = {
        {"K9 X lookup table", 10,
         [](TDeviceRig& rig) {
             rig.Sim.Device.LoadRegisterImage(3000, K9XImage());
             rig.Sim.Device.LoadMemory(0x7400, K9XLookup());
         },
         Opener<TfrCfgTamrixK9X>(),
         [](TfrFixedEditor& editor) {
             ASSERT_TRUE(editor.Pages()->ShowPage(17));
             static_cast<TfrCfgTamrixK9X&>(editor).LookupGrid()->Grid()->item(1, 1)->setText(QStringLiteral("2600"));
             ASSERT_TRUE(editor.Pages()->ShowPage(1));
         },
         TSimWrite::TSpace::Memory, 0x7400,
         [](const TDeviceRig& rig) { return rig.Sim.Device.Memory(0x7400, 2560); },
         [](const TDeviceRig& rig) { return rig.Profile.LookupTable ? *rig.Profile.LookupTable : QByteArray(); }},
        {"K9 FX sampler block", 13,
         [](TDeviceRig& rig) {
             const QByteArray image = K9FXTest::FixtureImage();
             rig.Sim.Device.LoadRegisterImage(3000, image.left(7400));
             rig.Sim.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
             rig.Sim.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
             rig.Sim.Device.SetRegister(110, 0x0009); // the log flags: a sampler
             rig.Sim.Device.LoadRegisterImage(9900, K9FXTest::FixtureSampler());
         },
         Opener<TfrCfgTamrixK9FX>(),
         [](TfrFixedEditor& editor) {
             ASSERT_TRUE(editor.Pages()->ShowPage(13));
             auto* bottles = editor.findChild<QSpinBox*>(QStringLiteral("edtMaxBottles"));
             ASSERT_NE(bottles, nullptr);
             bottles->setValue(bottles->value() + 1);
             ASSERT_TRUE(editor.Pages()->ShowPage(1));
         },
         TSimWrite::TSpace::Registers, 9900,
         [](const TDeviceRig& rig) { return rig.Sim.Device.RegisterImage(9900, 70); },
         [](const TDeviceRig& rig) { return rig.Profile.SamplerBlock ? *rig.Profile.SamplerBlock : QByteArray(); }},
    };
    return blocks;
}

// The logger of a side block's row, its configuration retrieved and the
// editor open on it.
struct TSideRig {
    explicit TSideRig(const TSideBlock& block) : Rig(block.Type, TSimTransport::TcpClient)
    {
        block.Load(Rig);
        Connected = Rig.ConnectAs(block.Type);
        // The profile of a logger with the sampler says so, as its
        // connection's identity read leaves it.
        if (block.Type == 13)
            Rig.Profile.LogFlags = 0x0009;
        Connected = Connected && Rig.Comms.GetConfig() == TResultCode::Done;
        Editor = block.Open(Rig);
    }
    TDeviceRig Rig;
    bool Connected = false;
    std::unique_ptr<TfrFixedEditor> Editor;
};

} // namespace

// The write of a side block goes out, the logger takes it, its answer is
// lost and the link is cut at the retry: nobody knows whether the logger
// holds the edit. The profile keeps the block it had, and the block goes
// again with the next Send, also once Discard has put the editor's copy
// back to the profile's, so that the logger ends with the block the editor
// shows.
TEST(EditorSendFault, ASideBlockWhoseFateALinkCutLeftUnknownIsSentAgainAfterItsEditIsDiscarded)
{
    for (const TSideBlock& block : SideBlocks()) {
        SCOPED_TRACE(block.Name);
        // Where the block's first write stands among the writes of a Send
        // of the edit the logger takes whole.
        int nth = 0;
        {
            TSideRig good(block);
            ASSERT_TRUE(good.Connected);
            ASSERT_NO_FATAL_FAILURE(block.Edit(*good.Editor));
            good.Rig.Sim.Device.Writes.clear();
            ASSERT_TRUE(RunEditorAction(*good.Editor, kActionSendConfig));
            const std::vector<TSimWrite>& writes = good.Rig.Sim.Device.Writes;
            for (size_t k = 0; k < writes.size() && nth == 0; ++k)
                if (writes[k].Space == block.Space && writes[k].Address == block.Address)
                    nth = int(k) + 1;
            ASSERT_GT(nth, 0) << "the Send wrote the block";
        }

        TSideRig logger(block);
        ASSERT_TRUE(logger.Connected);
        const QByteArray before = block.LoggerBlock(logger.Rig);
        ASSERT_EQ(block.ProfileBlock(logger.Rig).left(before.size()), before);
        ASSERT_NO_FATAL_FAILURE(block.Edit(*logger.Editor));
        TSimFaults& faults = logger.Rig.Sim.Logger.Faults;
        const int sent = logger.Rig.Sim.Logger.Counters.Requests;
        faults.FailRequest(TSimFaults::TFrom::ReplyLost, sent, nth);
        faults.LoseItsRetriesToo = true;
        faults.DropAfter = sent + nth;
        logger.Editor->OnReconnect = [] {
            ADD_FAILURE() << "reconnected although the user declined";
            return false;
        };
        logger.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
        faults = TSimFaults{};
        ASSERT_FALSE(logger.Rig.Comms.Connected()) << "the link was cut";
        ASSERT_NE(block.LoggerBlock(logger.Rig), before) << "the logger took the edit";
        EXPECT_EQ(block.ProfileBlock(logger.Rig).left(before.size()), before) << "the profile keeps its block";
        EXPECT_TRUE(logger.Rig.Profile.ConfigUnconfirmed) << "the next connection reads the configuration";

        logger.Rig.Prompter.Clear();
        logger.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionDiscardChanges));
        ASSERT_TRUE(logger.Rig.Connect(false));
        EXPECT_TRUE(logger.Editor->Session()->Modified()) << "the logger may hold another block than the one shown";
        const bool offered = RunEditorAction(*logger.Editor, kActionSendConfig);
        EXPECT_TRUE(offered) << "Send is offered";
        if (!offered)
            continue;
        EXPECT_FALSE(logger.Editor->Session()->Modified());
        EXPECT_EQ(block.LoggerBlock(logger.Rig), before);
        EXPECT_EQ(block.ProfileBlock(logger.Rig).left(before.size()), before);
        EXPECT_TRUE(logger.Editor->CanLeave());
    }
}

// The logger takes the first write of a send, but its answer is lost and it
// falls silent: the window must not say "not sent" while the logger holds
// that block. Declining the resend leaves the editor and the profile as they
// were.
TEST(EditorSendFault, AWriteWhoseAnswerWasLostIsPartlySentAndTheLoggerHoldsIt)
{
    for (const TFirstWrite& row : FirstWrites()) {
        SCOPED_TRACE(row.Name);
        TDeviceRig rig(row.Type, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
        ASSERT_TRUE(rig.ConnectAs(row.Type) && rig.Comms.GetConfig() == TResultCode::Done);
        const QByteArray retrieved = *rig.Profile.ModelImage();
        const std::unique_ptr<TfrFixedEditor> editor = row.Open(rig);
        TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 9"));

        TSimFaults& faults = rig.Sim.Logger.Faults;
        faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
        faults.LoseReplyTo = 1;
        faults.AnswerLimit = faults.LoseCountFrom + 1;
        rig.Sim.Device.Writes.clear();
        editor->OnReconnect = [] {
            ADD_FAILURE() << "reconnected although the user declined";
            return false;
        };
        rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

        const QStringList messages = rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().startsWith(kPartlySent)) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().endsWith(kAskResend));
        // The logger took the first write: it holds the block the editor sent.
        ASSERT_FALSE(rig.Sim.Device.Writes.empty());
        const TSimWrite& first = rig.Sim.Device.Writes.front();
        EXPECT_EQ(first.Space, TSimWrite::TSpace::Registers);
        EXPECT_EQ(first.Address, row.Register);
        EXPECT_EQ(first.Bytes, editor->Session()->WorkingCopy().mid(row.Byte, first.Bytes.size()));
        EXPECT_EQ(rig.Sim.Device.RegisterImage(row.Register, first.Words()), first.Bytes);
        EXPECT_TRUE(editor->Session()->Modified());
        EXPECT_EQ(*rig.Profile.ModelImage(), retrieved);
    }
}

namespace {

// How a send is cut after its first write: the logger refuses the second,
// or takes the first and every answer to it is lost while it still answers
// what it is asked.
// Or the first write goes out and the link is cut at its retry before the
// logger could be asked: it took the write (its answer lost) or never got
// it (the request lost), and nobody knows which.
enum class TCut { SecondRefused, FirstAnswerLost, FirstTakenThenCut, FirstLostThenCut };

struct TCutCase {
    const char* Name;
    TCut Cut;
    bool AsksToResend; // a refusal is an answer: no resend is offered
};

const TCutCase kCuts[] = {
    {"second write refused", TCut::SecondRefused, false},
    {"answer to the first write lost", TCut::FirstAnswerLost, true},
};

// An edit of a field the first write of a model's send carries: the site
// name, but on the K4 (whose first write is sensor 1) sensor 1's name and on
// the K6 (whose first write ends before the site name) the primary IP.
struct TFirstEdit {
    int Page;
    const char* Field;
    const char* Text;
};

TFirstEdit FirstEditOf(const TFirstWrite& row)
{
    if (row.Type == 8)
        return {100, "edtSensorName", "Weir 9"};
    if (row.Type == 5)
        return {3, "edtPrimaryIP", "10.9.8.7"};
    return {1, "edtSiteName", "Weir 9"};
}

QString ShownText(const TfrFixedEditor& editor, const TFirstEdit& edit)
{
    if (!editor.Pages()->ShowPage(edit.Page))
        return QStringLiteral("<page not shown>");
    const auto* line = editor.findChild<QLineEdit*>(QLatin1String(edit.Field));
    return line ? line->text() : QString();
}

// The logger of a row, retrieved, with a field of the first write edited
// and a Send cut after that write (the resend it may offer declined).
struct TCutSend {
    // stored: the profile's files hold the retrieved configuration before
    // the send, as after a connection that read it.
    TCutSend(const TFirstWrite& row, const TCutCase& cut, bool stored = false) : Rig(row.Type, TSimTransport::TcpClient)
    {
        Rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
        Connected = Rig.ConnectAs(row.Type) && Rig.Comms.GetConfig() == TResultCode::Done;
        if (!Connected)
            return;
        Retrieved = *Rig.Profile.ModelImage();
        if (stored) {
            TConfigFileStore store({}, Rig.Prompter, Rig.Clock);
            EXPECT_TRUE(store.SaveConfigFiles(Rig.Profile, false, TConfigFileStore::WithSamplerBlock(Rig.Profile)).Written);
        }
        Editor = row.Open(Rig);
        const TFirstEdit edit = FirstEditOf(row);
        EXPECT_TRUE(Editor->Pages()->ShowPage(edit.Page));
        TypeInto(*Editor, edit.Field, QLatin1String(edit.Text));
        EXPECT_TRUE(Editor->Pages()->ShowPage(1));
        TSimFaults& faults = Rig.Sim.Logger.Faults;
        const int requests = Rig.Sim.Logger.Counters.Requests;
        switch (cut.Cut) {
        case TCut::SecondRefused: faults.RefuseChange(PmWire::kFuncRegisters, requests, 2); break;
        case TCut::FirstAnswerLost:
        case TCut::FirstTakenThenCut:
            faults.LoseChangeFrom = requests;
            faults.LoseReplyToChange = 1;
            faults.LoseItsRetriesToo = true;
            break;
        case TCut::FirstLostThenCut:
            faults.LoseCountFrom = requests;
            faults.LoseRequest = 1;
            break;
        }
        if (cut.Cut == TCut::FirstTakenThenCut || cut.Cut == TCut::FirstLostThenCut)
            faults.DropAfter = requests + 1;
        Editor->OnReconnect = [] {
            ADD_FAILURE() << "reconnected although the user declined";
            return false;
        };
        if (cut.AsksToResend)
            Rig.Prompter.QueueResult(TModalResult::No);
        Sent = RunEditorAction(*Editor, kActionSendConfig);
        Messages = Rig.Prompter.Messages();
        Rig.Prompter.Clear();
        faults = TSimFaults{};
    }

    // The profile's current copy in its folder; empty when there is none.
    [[nodiscard]] QByteArray StoredCopy() const
    {
        QFile file(QDir(Rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(Rig.Profile.Type)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The logger's configuration registers as the profile's image holds
    // them: the simulated logger's own record judges.
    [[nodiscard]] bool LoggerAsProfile(const TFirstWrite& row) const
    {
        return Rig.Sim.Device.RegisterImage(row.Base, row.RegisterBytes / 2) ==
               Rig.Profile.ModelImage()->left(row.RegisterBytes);
    }

    TDeviceRig Rig;
    bool Connected = false;
    bool Sent = false;
    QByteArray Retrieved;
    std::unique_ptr<TfrFixedEditor> Editor;
    QStringList Messages;
};

} // namespace

// A Send cut after its first write: the logger holds that block and the
// rest as before. The profile and the editor follow it: the message says
// how much went, Discard shows what the logger holds, and nothing is
// called sent.
TEST(EditorSendFault, ASendCutAfterItsFirstWriteLeavesTheProfileAsTheLoggerHoldsIt)
{
    for (const TFirstWrite& row : FirstWrites()) {
        for (const TCutCase& cut : kCuts) {
            SCOPED_TRACE(testing::Message() << row.Name << ", " << cut.Name);
            TCutSend send(row, cut);
            ASSERT_TRUE(send.Connected);
            ASSERT_TRUE(send.Sent);
            ASSERT_EQ(send.Messages.size(), 1) << send.Messages.join('|').toStdString();
            const QString& told = send.Messages.first();
            EXPECT_TRUE(told.startsWith(QLatin1String("The configuration was partly sent: the logger holds 1 of the ")))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QLatin1String("successfully")));
            EXPECT_EQ(told.endsWith(kAskResend), cut.AsksToResend) << told.toStdString();
            EXPECT_NE(*send.Rig.Profile.ModelImage(), send.Retrieved);
            EXPECT_TRUE(send.LoggerAsProfile(row));
            EXPECT_TRUE(send.Editor->Session()->Modified());

            // Discard shows what the logger holds now: the edit it took.
            if (!send.Rig.Comms.Connected())
                ASSERT_TRUE(send.Rig.Connect(false));
            send.Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(RunEditorAction(*send.Editor, kActionDiscardChanges));
            const TFirstEdit edit = FirstEditOf(row);
            EXPECT_EQ(ShownText(*send.Editor, edit), QLatin1String(edit.Text));
            EXPECT_FALSE(send.Editor->Session()->Modified());
            EXPECT_TRUE(send.LoggerAsProfile(row));
        }
    }
}

// A Send cut after its first write stores what the logger now holds: the
// profile's current copy takes the block the logger holds and keeps the
// rest as it was, so that the profile opened again without the logger
// shows what the logger holds, while the editor still open keeps the edit.
TEST(EditorSendFault, ASendCutAfterItsFirstWriteStoresWhatTheLoggerHoldsInTheProfilesFiles)
{
    for (const TFirstWrite& row : FirstWrites()) {
        for (const TCutCase& cut : kCuts) {
            SCOPED_TRACE(testing::Message() << row.Name << ", " << cut.Name);
            TCutSend send(row, cut, true);
            ASSERT_TRUE(send.Connected);
            ASSERT_TRUE(send.Sent);
            const QByteArray stored = send.StoredCopy();
            ASSERT_EQ(stored.size(), send.Retrieved.size());
            EXPECT_NE(stored, send.Retrieved) << "the stored copy still holds what the logger held before";
            EXPECT_EQ(stored.left(row.RegisterBytes),
                      send.Rig.Sim.Device.RegisterImage(row.Base, row.RegisterBytes / 2));
            EXPECT_EQ(stored, *send.Rig.Profile.ModelImage());
            EXPECT_TRUE(send.Editor->Session()->Modified());

            // Opened again from its folder, with no logger connected.
            const TFirstEdit edit = FirstEditOf(row);
            send.Editor.reset();
            if (send.Rig.Comms.Connected())
                (void)send.Rig.Comms.Disconnect();
            *send.Rig.Profile.ModelImage() = send.Retrieved;
            TConfigFileStore store({}, send.Rig.Prompter, send.Rig.Clock);
            ASSERT_TRUE(store.LoadConfigFiles(&send.Rig.Profile, false));
            const std::unique_ptr<TfrFixedEditor> reopened = row.Open(send.Rig);
            EXPECT_EQ(ShownText(*reopened, edit), QLatin1String(edit.Text));
            EXPECT_FALSE(reopened->Session()->Modified());
        }
    }
}

// The first write of a Send goes out and the link is cut at its retry: the
// logger took it or never got it, and nobody knows which. When the window
// opens the link again, keeping the editor, the editor asks the logger: the
// profile, its files and the binder's loaded image become what the logger
// holds, the configuration is no longer unconfirmed, and what is left to
// send is only what the logger lacks, which the next Send delivers.
TEST(EditorSendFault, ALinkOpenedAgainAfterACutThatLeftABlockUnknownReadsWhatTheLoggerHolds)
{
    const struct {
        TCutCase Cut;
        bool Taken;
    } cuts[] = {
        {{"first write taken, its answer lost, the link cut", TCut::FirstTakenThenCut, true}, true},
        {{"first write lost, the link cut", TCut::FirstLostThenCut, true}, false},
    };
    for (const TFirstWrite& row : FirstWrites()) {
        for (const auto& cut : cuts) {
            SCOPED_TRACE(testing::Message() << row.Name << ", " << cut.Cut.Name);
            TCutSend send(row, cut.Cut, true);
            ASSERT_TRUE(send.Connected);
            ASSERT_TRUE(send.Sent);
            ASSERT_FALSE(send.Rig.Comms.Connected()) << "the link was cut";
            EXPECT_TRUE(send.Rig.Profile.ConfigUnconfirmed);
            EXPECT_EQ(send.LoggerAsProfile(row), !cut.Taken);
            const TFirstEdit edit = FirstEditOf(row);

            ASSERT_TRUE(send.Rig.Connect(false));
            static_cast<TfrContentFrame&>(*send.Editor).LinkReopened();
            EXPECT_TRUE(send.LoggerAsProfile(row)) << "the profile";
            EXPECT_EQ(send.Editor->Binder()->Loaded(), *send.Rig.Profile.ModelImage()) << "the binder's loaded image";
            EXPECT_EQ(send.StoredCopy(), *send.Rig.Profile.ModelImage()) << "the profile's current copy";
            EXPECT_FALSE(send.Rig.Profile.ConfigUnconfirmed);
            EXPECT_EQ(send.Editor->Session()->Modified(), !cut.Taken) << "left to send: only what the logger lacks";
            EXPECT_EQ(ShownText(*send.Editor, edit), QLatin1String(edit.Text));
            EXPECT_TRUE(send.Editor->Pages()->ShowPage(1));
            if (cut.Taken) {
                EXPECT_TRUE(send.Editor->CanLeave());
                EXPECT_TRUE(send.Rig.Prompter.Calls().empty()) << "leaving asks nothing";
                continue;
            }
            // (The K4 never sends its stamp: the profile keeps the new one.)
            EXPECT_TRUE(RunEditorAction(*send.Editor, kActionSendConfig));
            EXPECT_FALSE(send.Editor->Session()->Modified());
            const QByteArray sent = send.Editor->Session()->WorkingCopy().mid(row.Byte, 8);
            EXPECT_EQ(send.Rig.Sim.Device.RegisterImage(row.Register, 4), sent) << "the logger took the edit";
            EXPECT_EQ(send.Rig.Profile.ModelImage()->mid(row.Byte, 8), sent);
        }
    }
}

namespace {

// The file's bytes loaded into the editor over the logger it holds.
void LoadTheFile(TDeviceRig& rig, TfrFixedEditor& editor, const QByteArray& bytes, const char* name)
{
    const QString file = rig.Base.filePath(QString::fromLatin1(name));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    rig.Prompter.QueueText(file);
    ASSERT_TRUE(RunEditorAction(editor, kActionLoadConfig));
}

// A Send cut at its first write (the user does not connect again then),
// and the link opened again later, keeping the editor: it reads the logger.
void CutTheSendAtItsFirstWriteAndOpenTheLinkAgain(TDeviceRig& rig, TfrFixedEditor& editor)
{
    TSimFaults& faults = rig.Sim.Logger.Faults;
    const int requests = rig.Sim.Logger.Counters.Requests;
    faults.LoseCountFrom = requests;
    faults.LoseRequest = 1;
    faults.DropAfter = requests + 1;
    editor.OnReconnect = [] { return false; };
    rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(editor, kActionSendConfig));
    faults = TSimFaults{};
    ASSERT_TRUE(rig.Connect(false));
    static_cast<TfrContentFrame&>(editor).LinkReopened();
}

} // namespace

// A file loaded whose first sensor has a multiplier of 1.0 where the logger
// holds a 0, which the sensor's page shows as 1.0 too, both with the source
// off; a Send cut at its first write and the logger read again once the link
// is back. Showing the sensor's page and leaving it keeps the file's 1.0:
// the page shows it, the working copy holds it and the next Send delivers it.
TEST(EditorSendFault, ASensorPageShownAfterACutSendKeepsTheMultiplierAFileBrought)
{
    const struct {
        const char* Name;
        const TImageLayout& Layout;
    } models[] = {{"K4 FX", kK4FXLayout}, {"Quendal FX", kQuendalFXLayout}, {"Brellow FX", kBrellowFXLayout}};
    const QString multiplier = QStringLiteral("Sensor1/edtMultiplier");
    for (const auto& model : models) {
        const auto row = std::find_if(FirstWrites().begin(), FirstWrites().end(),
                                      [&](const TFirstWrite& w) { return QLatin1String(w.Name) == QLatin1String(model.Name); });
        ASSERT_NE(row, FirstWrites().end()) << model.Name;
        SCOPED_TRACE(model.Name);
        QByteArray held = row->Image;
        ASSERT_EQ(WriteField(held, model.Layout, QStringLiteral("Sensor1/cboSensorSource"), TFieldValue(qint64(0))),
                  TFieldResult::Ok);
        ASSERT_EQ(WriteField(held, model.Layout, multiplier, TFieldValue(0.0)), TFieldResult::Ok);
        QByteArray fromFile = held;
        ASSERT_EQ(WriteField(fromFile, model.Layout, multiplier, TFieldValue(1.0)), TFieldResult::Ok);
        const std::optional<TFieldAt> at = FindField(model.Layout, multiplier);
        ASSERT_TRUE(at.has_value());
        const auto bytesOf = [&at](const QByteArray& image) { return image.mid(int(at->Offset), 4); };

        TDeviceRig rig(row->Type, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(row->Base, held.left(row->RegisterBytes));
        ASSERT_TRUE(rig.ConnectAs(row->Type) && rig.Comms.GetConfig() == TResultCode::Done);
        const std::unique_ptr<TfrFixedEditor> editor = row->Open(rig);
        ASSERT_NO_FATAL_FAILURE(LoadTheFile(rig, *editor, fromFile, "multiplier-one"));
        ASSERT_EQ(bytesOf(editor->Session()->WorkingCopy()), bytesOf(fromFile));
        ASSERT_NO_FATAL_FAILURE(CutTheSendAtItsFirstWriteAndOpenTheLinkAgain(rig, *editor));
        ASSERT_EQ(bytesOf(editor->Binder()->Loaded()), bytesOf(held)) << "the editor holds the logger's 0 as loaded";

        ASSERT_TRUE(editor->Pages()->ShowPage(100));
        auto* edit = editor->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"));
        ASSERT_NE(edit, nullptr);
        // The file's 1.0 as the regional settings write it.
        EXPECT_EQ(NumberFromUserText(edit->text(), QLocale()), std::optional<double>(1.0)) << qPrintable(edit->text());
        ASSERT_TRUE(editor->Pages()->ShowPage(1));
        EXPECT_EQ(bytesOf(editor->Session()->WorkingCopy()), bytesOf(fromFile)) << "the file's 1.0 stays";
        rig.Prompter.Clear();
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_EQ(bytesOf(rig.Sim.Device.RegisterImage(row->Base, row->RegisterBytes / 2)), bytesOf(fromFile))
            << "the logger holds the file's 1.0";
    }
}

// A file whose only device set up is device 1 at address 0 (the others
// off), loaded over a logger on which SDI-12 was never set up (every address
// 0); a Send cut at its first write and the logger read again once the link
// is back. The logger's zeros say nothing of the file's device: it stays on
// at address 0, its page shows that address, leaving the page keeps it and
// the next Send delivers it. So do the devices of a file that has them all
// off: none of them turns into one at address 0.
TEST(EditorSendFault, AFilesDeviceAtAddressZeroStaysOnAfterACutSendOverALoggerNeverSetUp)
{
    const struct {
        const char* Name;
        int Type;
        quint16 Base;
        int RegisterBytes;
        QByteArray Image;
        int Records; // image byte of device 1's record
        int RecordSize;
        int Devices;
        std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
    } models[] = {
        {"K4 FX", 12, 850, 812, K4FXTest::FixtureImage(), 592, 48, 4, Opener<TfrCfgTamrixK4FX>()},
        {"K9 FX", 13, 3000, 7400, K9FXTest::FixtureImage(), 2000, 60, 10, Opener<TfrCfgTamrixK9FX>()},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.Name);
        const auto addressAt = [&](int d) { return model.Records + model.RecordSize * d + 16; };
        const auto addresses = [&](const QByteArray& image) {
            QList<int> codes;
            for (int d = 0; d < model.Devices; ++d)
                codes << qint16(quint8(image[addressAt(d)]) | quint8(image[addressAt(d) + 1]) << 8);
            return codes;
        };
        QByteArray held = model.Image;
        for (int d = 0; d < model.Devices; ++d)
            held[addressAt(d)] = held[addressAt(d) + 1] = 0;
        for (const int firstOff : {1, 0}) {
            SCOPED_TRACE(firstOff == 0 ? "every device off" : "device 1 at 0");
            QByteArray fromFile = held;
            for (int d = firstOff; d < model.Devices; ++d)
                fromFile[addressAt(d)] = fromFile[addressAt(d) + 1] = char(0xFF);

            TDeviceRig rig(model.Type, TSimTransport::TcpClient);
            rig.Sim.Device.LoadRegisterImage(model.Base, held.left(model.RegisterBytes));
            if (model.Type == 13) {
                rig.Sim.Device.LoadMemory(0x7000, held.mid(K9FXTest::kLookupTable1, 2000));
                rig.Sim.Device.LoadMemory(0x77D0, held.mid(K9FXTest::kLookupTable2, 2000));
            }
            ASSERT_TRUE(rig.ConnectAs(model.Type) && rig.Comms.GetConfig() == TResultCode::Done);
            const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig);
            const char* fileName = firstOff == 0 ? "every-device-off" : "one-device-at-zero";
            ASSERT_NO_FATAL_FAILURE(LoadTheFile(rig, *editor, fromFile, fileName));
            ASSERT_EQ(addresses(editor->Session()->WorkingCopy()), addresses(fromFile));
            ASSERT_NO_FATAL_FAILURE(CutTheSendAtItsFirstWriteAndOpenTheLinkAgain(rig, *editor));
            ASSERT_EQ(addresses(editor->Binder()->Loaded()), addresses(held))
                << "the editor holds the logger's zeros as loaded";

            ASSERT_TRUE(editor->Pages()->ShowPage(300));
            auto* list = editor->findChild<QComboBox*>(QStringLiteral("cboSDI12Address"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentData().toLongLong(), firstOff == 0 ? -1 : 0) << qPrintable(list->currentText());
            ASSERT_TRUE(editor->Pages()->ShowPage(1));
            EXPECT_EQ(addresses(editor->Session()->WorkingCopy()), addresses(fromFile)) << "the file's devices stay";
            rig.Prompter.Clear();
            ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
            EXPECT_FALSE(editor->Session()->Modified());
            EXPECT_EQ(addresses(rig.Sim.Device.RegisterImage(model.Base, model.RegisterBytes / 2)),
                      addresses(fromFile))
                << "the logger holds the file's devices";
        }
    }
}

// Without Discard, the edits the logger did not take stay changes and the
// next Send delivers them: the logger then holds the whole configuration
// the profile keeps.
TEST(EditorSendFault, TheSendAfterACutSendDeliversWhatStillDiffers)
{
    constexpr quint16 kSensor1NameRegister = 4304; // K9 FX: sensor 1's name, a later block than the site name
    const QByteArray sensor("Schacht\0", 8);
    const TFirstWrite& row = FirstWrites().front();
    for (const TCutCase& cut : kCuts) {
        SCOPED_TRACE(cut.Name);
        TCutSend send(row, cut);
        ASSERT_TRUE(send.Connected);
        ASSERT_TRUE(send.Editor->Pages()->ShowPage(100));
        TypeInto(*send.Editor, "edtSensorName", QStringLiteral("Schacht"));
        ASSERT_TRUE(send.Editor->Pages()->ShowPage(1));
        EXPECT_TRUE(send.Editor->Session()->Modified());
        EXPECT_NE(send.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensor);

        if (!send.Rig.Comms.Connected())
            ASSERT_TRUE(send.Rig.Connect(false));
        ASSERT_TRUE(RunEditorAction(*send.Editor, kActionSendConfig));
        EXPECT_FALSE(send.Editor->Session()->Modified());
        EXPECT_EQ(send.Rig.Sim.Device.RegisterImage(kSensor1NameRegister, 4), sensor);
        EXPECT_TRUE(send.LoggerAsProfile(row));
        EXPECT_EQ(send.Rig.Profile.ModelImage()->left(7), QByteArray("Weir 9\0", 7));
    }
}

// Only a refusal is an answer that the logger kept what it had.
TEST(EditorSendFault, AWriteTheLoggerRefusedIsNotSent)
{
    TRetrieved logger(Models().back());
    ASSERT_TRUE(logger.Connected);
    const QByteArray before = logger.Rig.Sim.Device.RegisterImage(logger.Model.FirstRegister, logger.Model.Registers);
    TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
    logger.Rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
    logger.Editor->OnReconnect = [] { return false; };
    logger.Rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));

    const QStringList messages = logger.Rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().startsWith(kNotSent)) << messages.first().toStdString();
    EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(logger.Model.FirstRegister, logger.Model.Registers), before);
    EXPECT_TRUE(logger.Editor->Session()->Modified());
}

// A file loaded is a change from what the logger holds until the logger takes
// it: a Send the logger refused at its first request leaves the file's bytes
// to send, Send and Discard offered, and Discard goes back to what the logger
// holds.
TEST(EditorSendFault, AFileLoadedAndRefusedByTheLoggerStaysAChange)
{
    const QString kOther = QStringLiteral("Other Weir");
    for (const TFirstWrite& row : FirstWrites()) {
        SCOPED_TRACE(row.Name);
        TDeviceRig rig(row.Type, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
        ASSERT_TRUE(rig.ConnectAs(row.Type) && rig.Comms.GetConfig() == TResultCode::Done);
        const QByteArray retrieved = *rig.Profile.ModelImage();
        const QByteArray held = rig.Sim.Device.RegisterImage(row.Base, row.RegisterBytes / 2);
        const std::unique_ptr<TfrFixedEditor> editor = row.Open(rig);
        auto* site = editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        const QString siteHeld = site->text();

        // A file of another configuration, saved from this editor and the
        // edit discarded, so that the editor shows what the logger holds.
        const QString file = rig.Base.filePath(QStringLiteral("other"));
        TypeInto(*editor, "edtSiteName", kOther);
        rig.Prompter.QueueText(file);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionDiscardChanges));
        ASSERT_EQ(site->text(), siteHeld);
        ASSERT_FALSE(editor->Session()->Modified());

        rig.Prompter.Clear();
        rig.Prompter.QueueText(file);
        ASSERT_TRUE(RunEditorAction(*editor, kActionLoadConfig));
        ASSERT_EQ(site->text(), kOther);
        ASSERT_TRUE(editor->Session()->Modified());

        rig.Prompter.Clear();
        TSimLogger& sim = rig.Sim.Logger;
        sim.Faults.FailRequest(TSimFaults::TFrom::Refused, sim.Counters.Requests, 1);
        editor->OnReconnect = [] {
            ADD_FAILURE() << "a resend offered after a refusal";
            return false;
        };
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        sim.Faults = TSimFaults{};
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().startsWith(kNotSent)) << messages.first().toStdString();
        EXPECT_EQ(rig.Sim.Device.RegisterImage(row.Base, row.RegisterBytes / 2), held);
        EXPECT_EQ(*rig.Profile.ModelImage(), retrieved);

        // The file is still to be sent.
        EXPECT_TRUE(editor->Session()->Modified());
        EXPECT_EQ(site->text(), kOther);
        if (!rig.Comms.Connected())
            ASSERT_TRUE(rig.Connect(false));
        EXPECT_TRUE(editor->Session()->ActionEnabled(kActionSendConfig));
        EXPECT_TRUE(editor->Session()->ActionEnabled(kActionDiscardChanges));

        // Discard asks, and brings back what the logger holds.
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionDiscardChanges));
        EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "Discard asks before the file's bytes go";
        EXPECT_EQ(site->text(), siteHeld);
        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_EQ(editor->Session()->WorkingCopy().left(row.RegisterBytes), retrieved.left(row.RegisterBytes));
    }
}

// A file that holds just what the logger holds changes nothing: a Send of it
// the logger refused leaves the editor as the logger holds it, unmodified
// and leaving without a question, its working copy the profile's byte for
// byte (the time stamp the refused Send put on it goes with it).
TEST(EditorSendFault, ARefusedSendOfAFileAsTheLoggerHoldsItLeavesNothingToAsk)
{
    for (const TFirstWrite& row : FirstWrites()) {
        SCOPED_TRACE(row.Name);
        TDeviceRig rig(row.Type, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
        ASSERT_TRUE(rig.ConnectAs(row.Type) && rig.Comms.GetConfig() == TResultCode::Done);
        const QByteArray retrieved = *rig.Profile.ModelImage();
        const std::unique_ptr<TfrFixedEditor> editor = row.Open(rig);
        const QString file = rig.Base.filePath(QStringLiteral("same"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(editor->Session()->WorkingCopy()), editor->Session()->WorkingCopy().size());
        }
        rig.Prompter.QueueText(file);
        ASSERT_TRUE(RunEditorAction(*editor, kActionLoadConfig));

        rig.Prompter.Clear();
        TSimLogger& sim = rig.Sim.Logger;
        sim.Faults.FailRequest(TSimFaults::TFrom::Refused, sim.Counters.Requests, 1);
        editor->OnReconnect = [] { return false; };
        (void)RunEditorAction(*editor, kActionSendConfig);
        sim.Faults = TSimFaults{};
        EXPECT_EQ(*rig.Profile.ModelImage(), retrieved);

        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_EQ(editor->Session()->WorkingCopy(), *rig.Profile.ModelImage());
        rig.Prompter.Clear();
        EXPECT_TRUE(editor->CanLeave());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}

// A site name sent, then a file of another site name and an older time
// stamp loaded, the site name typed as the logger holds it and the copy
// saved to disk (which stamps it as the Send did): nothing is left to send.
// A Send the logger then refused changed nothing in it, and the editor
// stands as one newly opened on the logger: its controls measure set-backs
// against the logger's image, not the file's.
TEST(EditorSendFault, ARefusedSendWithNothingLeftToSendMeasuresAgainstTheLogger)
{
    const QString kSent = QStringLiteral("Sent Weir");
    const QString kOther = QStringLiteral("Other Weir");
    QStringList judged;
    for (const TFirstWrite& row : FirstWrites()) {
        SCOPED_TRACE(row.Name);
        TDeviceRig rig(row.Type, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
        ASSERT_TRUE(rig.ConnectAs(row.Type) && rig.Comms.GetConfig() == TResultCode::Done);
        const std::unique_ptr<TfrFixedEditor> editor = row.Open(rig);
        auto* site = editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        // Without a time stamp a file as the logger holds it is no change,
        // and Send is not offered.
        const int stamp = editor->Session()->Model().StampOffset;
        if (stamp < 0)
            continue;

        // The file: the logger's image but for the site name and the stamp.
        const QString file = rig.Base.filePath(QStringLiteral("other"));
        TypeInto(*editor, "edtSiteName", kOther);
        ASSERT_TRUE(editor->ValidateGeneral());
        {
            QByteArray content = editor->Session()->WorkingCopy();
            content[stamp] = char(content[stamp] ^ 0x5A);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(content), content.size());
        }
        TypeInto(*editor, "edtSiteName", kSent);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        ASSERT_FALSE(editor->Session()->Modified());
        const QByteArray held = *rig.Profile.ModelImage();

        rig.Prompter.Clear();
        rig.Prompter.QueueText(file);
        ASSERT_TRUE(RunEditorAction(*editor, kActionLoadConfig));
        ASSERT_EQ(site->text(), kOther);
        TypeInto(*editor, "edtSiteName", kSent);
        rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("saved")));
        ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));

        rig.Prompter.Clear();
        TSimLogger& sim = rig.Sim.Logger;
        sim.Faults.FailRequest(TSimFaults::TFrom::Refused, sim.Counters.Requests, 1);
        editor->OnReconnect = [] { return false; };
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        sim.Faults = TSimFaults{};
        ASSERT_EQ(*rig.Profile.ModelImage(), held);
        // A model that still has something of the file to send (the K9 X)
        // keeps measuring against the file.
        if (editor->Session()->Modified())
            continue;
        judged.push_back(QString::fromLatin1(row.Name));
        EXPECT_EQ(editor->Binder()->Loaded(), held);
    }
    EXPECT_TRUE(judged.contains(QStringLiteral("K4")) && judged.contains(QStringLiteral("Brellow")))
        << judged.join(',').toStdString();
}

} // namespace editor_send_fault_test

namespace editor_send_fault_test {

namespace {

// The profile's archive copies in its folder.
QStringList ArchiveCopies(const TLoggerProfile& profile)
{
    return QDir(QDir(profile.ProfileFolder()).filePath(QStringLiteral("Archive"))).entryList(QDir::Files);
}

// How Reset Device ends: the logger takes the defaults whole, or the send
// is cut after its first write as in TCut.
struct TResetCase {
    const char* Name;
    bool Whole;
    TCut Cut;
};

const TResetCase kResets[] = {
    {"taken whole", true, TCut::SecondRefused},
    {"second write refused", false, TCut::SecondRefused},
    {"answer to the first write lost", false, TCut::FirstAnswerLost},
};

} // namespace

// Reset Device sends the defaults as a Send sends the working copy: the
// profile's files follow what the logger now holds, whole (the current copy
// and an archive copy) or in part (the current copy only), so that the
// profile opened again, also without the logger, shows the defaults the
// logger took, not the configuration from before.
TEST(EditorSendFault, AResetDeviceTheLoggerTookStoresWhatItHoldsInTheProfilesFiles)
{
    const QByteArray site("Weir 9\0", 7);
    for (const TFirstWrite& row : FirstWrites()) {
        for (const TResetCase& reset : kResets) {
            TDeviceRig rig(row.Type, TSimTransport::TcpClient);
            rig.Sim.Device.LoadRegisterImage(row.Base, row.Image.left(row.RegisterBytes));
            ASSERT_TRUE(rig.ConnectAs(row.Type) && rig.Comms.GetConfig() == TResultCode::Done);
            std::unique_ptr<TfrFixedEditor> editor = row.Open(rig);
            const char* defaultsFile = editor->Session()->Model().DefaultsFile;
            if (*defaultsFile == '\0')
                continue; // a model without Reset Device
            SCOPED_TRACE(testing::Message() << row.Name << ", " << reset.Name);
            const QByteArray retrieved = *rig.Profile.ModelImage();
            TConfigFileStore store({}, rig.Prompter, rig.Clock);
            ASSERT_TRUE(store.SaveConfigFiles(rig.Profile, false, TConfigFileStore::WithSamplerBlock(rig.Profile)).Written);
            // The defaults differ from the logger's in the site name, which
            // the first write of the send carries.
            QByteArray defaults = retrieved;
            defaults.replace(0, site.size(), site);
            ASSERT_NE(defaults, retrieved);
            ASSERT_TRUE(WriteDefaultsFile(rig, QString::fromUtf8(defaultsFile), defaults));

            TSimFaults& faults = rig.Sim.Logger.Faults;
            if (!reset.Whole && reset.Cut == TCut::SecondRefused) {
                faults.RefuseChange(PmWire::kFuncRegisters, rig.Sim.Logger.Counters.Requests, 2);
            } else if (!reset.Whole) {
                faults.LoseChangeFrom = rig.Sim.Logger.Counters.Requests;
                faults.LoseReplyToChange = 1;
                faults.LoseItsRetriesToo = true;
            }
            editor->OnReconnect = [] {
                ADD_FAILURE() << "Reset Device offered to reconnect";
                return false;
            };
            rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
            faults = TSimFaults{};
            ASSERT_EQ(rig.Sim.Device.RegisterImage(row.Base, 4).left(site.size()), site) << "the logger took the site name";

            QFile current(QDir(rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(row.Type)));
            ASSERT_TRUE(current.open(QIODevice::ReadOnly));
            const QByteArray stored = current.readAll();
            EXPECT_TRUE(stored == *rig.Profile.ModelImage()) << "the current copy is the profile's";
            EXPECT_TRUE(stored.left(row.RegisterBytes) == rig.Sim.Device.RegisterImage(row.Base, row.RegisterBytes / 2))
                << "the current copy is the logger's";
            EXPECT_EQ(stored.left(site.size()), site);
            // The archive keeps the configurations the logger took whole.
            EXPECT_EQ(ArchiveCopies(rig.Profile).size(), reset.Whole ? 1 : 0) << ArchiveCopies(rig.Profile).join('|').toStdString();

            // Opened again from its folder, with no logger connected.
            editor.reset();
            if (rig.Comms.Connected())
                (void)rig.Comms.Disconnect();
            *rig.Profile.ModelImage() = retrieved;
            ASSERT_TRUE(store.LoadConfigFiles(&rig.Profile, false));
            const std::unique_ptr<TfrFixedEditor> reopened = row.Open(rig);
            EXPECT_EQ(ShownText(*reopened, {1, "edtSiteName", ""}), QStringLiteral("Weir 9"));
            EXPECT_FALSE(reopened->Session()->Modified());
        }
    }
}

// The security string goes before the configuration and the logger takes
// it; the configuration is then refused or cut off. The string is kept in
// the profile's calibration block, and its file holds it too: the profile
// opened again does not offer to write it once more, nor show the old one.
TEST(EditorSendFault, ASecurityStringTheLoggerTookIsStoredWhenTheRestOfTheSendFails)
{
    const QString kGate = QStringLiteral("GATE7");
    enum class TEnd { Refused, Silent };
    const struct {
        const char* Name;
        TEnd End;
    } ends[] = {{"configuration refused", TEnd::Refused}, {"logger silent at the configuration", TEnd::Silent}};
    for (const TModelCase& model : Models()) {
        for (const auto& end : ends) {
            SCOPED_TRACE(testing::Message() << model.Name << ", " << end.Name);
            TRetrieved logger(model);
            ASSERT_TRUE(logger.Connected);
            TConfigFileStore store({}, logger.Rig.Prompter, logger.Rig.Clock);
            ASSERT_TRUE(store.SaveConfigFiles(logger.Rig.Profile, false, false).Written);
            const QString infoPath = QDir(logger.Rig.Profile.ProfileFolder()).filePath(QStringLiteral("Info.tamrixInfo"));
            const auto storedSecurity = [&infoPath] {
                QFile info(infoPath);
                return info.open(QIODevice::ReadOnly) ? SecurityStringOf(info.readAll()) : QStringLiteral("<no file>");
            };
            ASSERT_NE(storedSecurity(), kGate);
            const QByteArray storedCopy = [&] {
                QFile file(QDir(logger.Rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(model.Type)));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }();

            TypeInto(*logger.Editor, "edtSecurityString", kGate);
            TypeInto(*logger.Editor, "edtSiteName", QStringLiteral("Weir 9"));
            TSimFaults& faults = logger.Rig.Sim.Logger.Faults;
            if (end.End == TEnd::Refused)
                faults.NakFunction = PmWire::kFuncRegisters;
            else
                faults.AnswerLimit = logger.Rig.Sim.Logger.Counters.Requests + 1;
            logger.Editor->OnReconnect = [] { return false; };
            logger.Rig.Prompter.QueueResult(TModalResult::No);
            ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
            faults = TSimFaults{};
            ASSERT_EQ(SecurityStringOf(logger.Rig.Profile.CalibrationBlock), kGate) << "the logger took the string";

            EXPECT_EQ(storedSecurity(), kGate);
            QFile file(QDir(logger.Rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(model.Type)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == storedCopy) << "the configuration the logger did not take is not stored";
            EXPECT_TRUE(ArchiveCopies(logger.Rig.Profile).isEmpty());
            EXPECT_TRUE(logger.Editor->Session()->Modified());
        }
    }
}

} // namespace editor_send_fault_test
