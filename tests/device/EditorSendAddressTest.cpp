// A Send (or Reset Device) that carries a new comms address moves the
// profile to the address it carried and the logger confirmed, whatever a
// page check run while it waited on the logger set meanwhile: that is the
// next send's. Against the simulated logger over loopback TCP, for every
// fixed-layout editor with a comms address.
#include "FixedEditorDevice.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "BrellowFXImage.h"
#include "EditorReferenceImages.h"
#include "ImageCodec.h"
#include "PmWire.h"
#include "TEditorSession.h"
#include "K4FXImage.h"
#include "K9FXImage.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"
#include "TSimLogger.h"

#include <QCheckBox>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace editor_send_address_test {

namespace {

constexpr quint16 kCarried = 55; // the address the send carries
constexpr quint16 kLater = 66;   // the box as a page check finds it while the send waits

// The box that makes the serial number the address, when the model has one.
QCheckBox* FromSerialBox(QWidget& editor)
{
    for (const char* name : {"chkSerialNumAsAddress", "chkAddressFromSerNum"})
        if (auto* box = editor.findChild<QCheckBox*>(QLatin1String(name)))
            return box;
    return nullptr;
}

// While the send waits (its first wait lets the event loop run), the box
// goes to kLater and the page check runs, as when the pages are reached.
template <typename TFrame>
struct TMeanwhile {
    TFrame& Editor;
    bool Ran = false;
    bool Accepted = false;
    quint16 Carried = 0; // the address the session had as the wait began

    void Arm()
    {
        QTimer::singleShot(0, &Editor, [this] {
            Ran = true;
            Carried = Editor.Session()->TargetCommsAddress;
            if (QCheckBox* box = FromSerialBox(Editor); box && box->isChecked())
                box->click();
            Editor.template findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(kLater);
            Accepted = Editor.ValidateGeneral();
        });
    }
};

template <typename TFrame>
void ExpectSendCarries(int loggerType, quint16 firstRegister, const QByteArray& image)
{
    TDeviceRig rig(loggerType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(firstRegister, image);
    ASSERT_TRUE(rig.ConnectAs(loggerType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TFrame> editor = OpenFixedEditor<TFrame>(rig);
    if (QCheckBox* box = FromSerialBox(*editor); box && box->isChecked())
        box->click();
    editor->template findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(kCarried);

    TMeanwhile<TFrame> meanwhile{*editor};
    meanwhile.Arm();
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    ASSERT_TRUE(meanwhile.Ran) << "the send returned without waiting";
    ASSERT_TRUE(meanwhile.Accepted) << rig.Prompter.Messages().join('\n').toStdString();
    EXPECT_EQ(rig.Sim.Device.Address, kCarried) << "the logger took the address the send carried";
    EXPECT_EQ(rig.Profile.CommsAddr, kCarried) << "the profile follows the logger";
    // The image went where the logger answers: a send to an address where
    // nothing answers fails, disconnects and says so.
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();

    // What the check set meanwhile is still a change, and the next Send
    // takes the logger and the profile there.
    EXPECT_TRUE(editor->Session()->Modified());
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays enabled for the later address";
    EXPECT_EQ(rig.Sim.Device.Address, kLater);
    EXPECT_EQ(rig.Profile.CommsAddr, kLater);
    EXPECT_FALSE(editor->Session()->Modified());
}

// Reset Device with defaults that make the serial number the address: the
// reset carries that address; the box set to kLater meanwhile is not it.
template <typename TFrame>
void ExpectResetCarries(int loggerType, quint16 firstRegister, int registerBytes, const QByteArray& image,
                        const TImageLayout& layout, const char* defaultsFile)
{
    TDeviceRig rig(loggerType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(firstRegister, image.left(registerBytes));
    ASSERT_TRUE(rig.ConnectAs(loggerType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    QByteArray defaults = image;
    const QString box = FindField(layout, QStringLiteral("chkSerialNumAsAddress")) ? QStringLiteral("chkSerialNumAsAddress")
                                                                                  : QStringLiteral("chkAddressFromSerNum");
    ASSERT_EQ(WriteField(defaults, layout, box, TFieldValue(qint64(1))), TFieldResult::Ok);
    ASSERT_EQ(WriteField(defaults, layout, QStringLiteral("spnAddressOffset"), TFieldValue(qint64(40))),
              TFieldResult::Ok);
    ASSERT_TRUE(WriteDefaultsFile(rig, QString::fromLatin1(defaultsFile), defaults));
    const std::unique_ptr<TFrame> editor = OpenFixedEditor<TFrame>(rig);

    TMeanwhile<TFrame> meanwhile{*editor};
    meanwhile.Arm();
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
    ASSERT_TRUE(meanwhile.Ran) << "the reset returned without waiting: "
                               << rig.Prompter.Messages().join('\n').toStdString();
    ASSERT_NE(meanwhile.Carried, TDeviceRig::kAddress) << "the defaults give the logger another address";
    ASSERT_NE(meanwhile.Carried, kLater);
    EXPECT_EQ(rig.Sim.Device.Address, meanwhile.Carried) << "the logger took the address the reset carried";
    EXPECT_EQ(rig.Profile.CommsAddr, meanwhile.Carried) << "the profile follows the logger";
    EXPECT_TRUE(rig.Comms.Connected()) << rig.Prompter.Messages().join('\n').toStdString();
}

} // namespace

// The user sets the address to 55 and sends; while the update waits on the
// logger, a page check finds the box at 66. The logger takes 55, the profile
// goes to 55 (where the logger answers) and the image follows it there; 66
// is sent next.
TEST(EditorSendAddress, TheProfileFollowsTheAddressTheSendCarried)
{
    {
        SCOPED_TRACE("Brellow");
        ExpectSendCarries<TfrCfgBrellow>(11, 1920, BrellowTest::FixtureImage());
    }
    {
        SCOPED_TRACE("Brellow FX");
        ExpectSendCarries<TfrCfgBrellowFX>(14, BrellowFXTest::kFirstRegister, BrellowFXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("K4");
        ExpectSendCarries<TfrCfgTamrixK4>(8, 768, K4Test::FixtureImage());
    }
    {
        SCOPED_TRACE("K4 FX");
        ExpectSendCarries<TfrCfgTamrixK4FX>(12, 850, K4FXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("K6");
        ExpectSendCarries<TfrCfgTamrixK6>(5, 1920, K6Test::FixtureImage());
    }
    {
        SCOPED_TRACE("K9 FX");
        // The configuration is 3700 registers; the lookup tables travel apart.
        ExpectSendCarries<TfrCfgTamrixK9FX>(13, 3000, K9FXTest::FixtureImage().left(7400));
    }
    {
        SCOPED_TRACE("K9 X");
        ExpectSendCarries<TfrCfgTamrixK9X>(10, 3000, EditorReference::K9X().left(10000));
    }
    {
        SCOPED_TRACE("Quendal FX");
        ExpectSendCarries<TfrCfgQuendalFX>(15, 850, QuendalFXTest::FixtureImage().left(600));
    }
}

TEST(EditorSendAddress, TheProfileFollowsTheAddressTheResetCarried)
{
    {
        SCOPED_TRACE("Brellow FX");
        ExpectResetCarries<TfrCfgBrellowFX>(14, BrellowFXTest::kFirstRegister, 1616, BrellowFXTest::FixtureImage(),
                                            kBrellowFXLayout, kBrellowFXEditorModel.DefaultsFile);
    }
    {
        SCOPED_TRACE("K4 FX");
        ExpectResetCarries<TfrCfgTamrixK4FX>(12, 850, 812, K4FXTest::FixtureImage(), kK4FXLayout,
                                             kTamrixK4FXEditorModel.DefaultsFile);
    }
    {
        SCOPED_TRACE("K9 FX");
        // The configuration is 3700 registers; the defaults file holds the whole image.
        ExpectResetCarries<TfrCfgTamrixK9FX>(13, 3000, 7400, K9FXTest::FixtureImage(), kK9FXLayout,
                                             kTamrixK9FXEditorModel.DefaultsFile);
    }
}


// The logger refuses the address update, or the user presses Disconnect while
// the update waits: nothing else is sent, the profile keeps the address the
// logger answers on, the failure is said, and the change stays to send again.
TEST(EditorSendAddress, ARefusedOrClosedUpdateLeavesTheProfileWhereTheLoggerIs)
{
    for (const bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect ? "Disconnect while the update waits" : "the logger refuses the update");
        TDeviceRig rig(12, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(850, K4FXTest::FixtureImage());
        ASSERT_TRUE(rig.ConnectAs(12));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const std::unique_ptr<TfrCfgTamrixK4FX> editor = OpenFixedEditor<TfrCfgTamrixK4FX>(rig);
        if (QCheckBox* box = FromSerialBox(*editor); box && box->isChecked())
            box->click();
        editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(kCarried);
        const int registersBefore = rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters];
        bool closed = false;
        if (disconnect)
            QTimer::singleShot(0, editor.get(), [&] {
                rig.Comms.CloseLink(); // the user's Disconnect
                closed = true;
            });
        else
            rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncMemoryWrite;
        (void)RunEditorAction(*editor, kActionSendConfig);
        if (disconnect)
            ASSERT_TRUE(closed) << "the send returned without waiting";
        const quint16 logger = rig.Sim.Device.Address;
        EXPECT_EQ(rig.Profile.CommsAddr, logger) << "the profile names where the logger answers";
        EXPECT_FALSE(rig.Comms.Connected());
        if (!disconnect) {
            EXPECT_EQ(logger, TDeviceRig::kAddress) << "the logger refused the new address";
            EXPECT_FALSE(rig.Prompter.Messages().isEmpty()) << "a refusal is no silence";
        }
        EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters], registersBefore)
            << "nothing of the image went out after the address failed";
        EXPECT_TRUE(editor->Session()->Modified()) << "the change stays to send again";
        EXPECT_EQ(editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->value(), kCarried);
    }
}

namespace {

// A fixed editor of a model, opened on a logger whose configuration was
// retrieved, with the comms address box set to kCarried.
struct TAddressCase {
    const char* Name;
    int Type;
    quint16 FirstRegister;
    QByteArray Image;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
};

template <typename TFrame>
std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> AddressEditor()
{
    return [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TFrame>(rig)); };
}

const std::vector<TAddressCase>& AddressCases()
{
    static const std::vector<TAddressCase> cases = {
        {"K4 FX", 12, 850, K4FXTest::FixtureImage(), AddressEditor<TfrCfgTamrixK4FX>()},
        {"K6", 5, 1920, K6Test::FixtureImage(), AddressEditor<TfrCfgTamrixK6>()},
        {"Brellow FX", 14, BrellowFXTest::kFirstRegister, BrellowFXTest::FixtureImage(),
         AddressEditor<TfrCfgBrellowFX>()},
        {"Brellow", 11, 1920, BrellowTest::FixtureImage(), AddressEditor<TfrCfgBrellow>()},
        {"K4", 8, 768, K4Test::FixtureImage(), AddressEditor<TfrCfgTamrixK4>()},
        // The configuration is 3700 registers; the lookup tables travel apart.
        {"K9 FX", 13, 3000, K9FXTest::FixtureImage().left(7400), AddressEditor<TfrCfgTamrixK9FX>()},
        {"K9 X", 10, 3000, EditorReference::K9X().left(10000), AddressEditor<TfrCfgTamrixK9X>()},
        {"Quendal FX", 15, 850, QuendalFXTest::FixtureImage().left(600), AddressEditor<TfrCfgQuendalFX>()},
    };
    return cases;
}

// The comms address the profile file holds, read as a plain ini file.
int SavedCommsAddress(const TLoggerProfile& profile)
{
    return QSettings(profile.ProfileFilePath(), QSettings::IniFormat).value(QStringLiteral("Logger/CommsAddr"), -1).toInt();
}

// The case's editor on its logger with the configuration retrieved and the
// profile naming serialNo (none when empty), the comms address box set to
// kCarried and, with a site, the site name typed; the logger will take the
// send's first change, the address, and its reply will be lost. Null, with
// the failure reported, when the logger can't be reached.
std::unique_ptr<TfrFixedEditor> OpenWithTheAddressReplyLost(TDeviceRig& rig, const TAddressCase& c,
                                                            const QString& serialNo, bool typeSite)
{
    rig.Sim.Device.LoadRegisterImage(c.FirstRegister, c.Image);
    if (!rig.ConnectAs(c.Type) || rig.Comms.GetConfig() != TResultCode::Done) {
        ADD_FAILURE() << "the logger's configuration was not retrieved";
        return nullptr;
    }
    rig.Profile.SerialNo = serialNo;
    std::unique_ptr<TfrFixedEditor> editor = c.Open(rig);
    if (QCheckBox* box = FromSerialBox(*editor); box && box->isChecked())
        box->click();
    editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(kCarried);
    if (typeSite)
        TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 9"));
    rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, rig.Sim.Logger.Counters.Requests, 1);
    return editor;
}

} // namespace

// The logger takes the new address, but its acknowledgement is lost on the
// line; the retries go to the address it has left and are not answered.
// The editor asks the logger where it may now answer, its serial number
// checked: the profile follows it there, the rest of the configuration goes
// there, the user is told the send as it went, and the next connection
// reaches the logger. A logger that answers there with another serial number
// is not this one: the profile stays, and the message names both addresses.
TEST(EditorSendAddress, AnAddressTakenWhoseAcknowledgementWasLostIsAskedAboutWhereTheLoggerMayAnswer)
{
    for (const TAddressCase& c : AddressCases()) {
        for (const bool sameLogger : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (sameLogger ? "" : ", another serial number at the new address"));
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            // The logger's serial number is SIM0001; the profile names it, or another.
            const std::unique_ptr<TfrFixedEditor> editor = OpenWithTheAddressReplyLost(
                rig, c, sameLogger ? QStringLiteral("SIM0001") : QStringLiteral("SIM0002"), true);
            ASSERT_TRUE(editor);
            editor->OnReconnect = [] { return false; };
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

            ASSERT_EQ(rig.Sim.Logger.Counters.RepliesLost, 1) << "the logger took the address, its reply was lost";
            ASSERT_EQ(rig.Sim.Device.Address, kCarried);
            const QStringList messages = rig.Prompter.Messages();
            if (sameLogger) {
                EXPECT_EQ(rig.Profile.CommsAddr, kCarried) << "the profile follows the logger";
                EXPECT_EQ(SavedCommsAddress(rig.Profile), kCarried) << "and so does its file";
                EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
                EXPECT_FALSE(editor->Session()->Modified()) << "everything was sent";
                EXPECT_TRUE(rig.Sim.Device.RegisterImage(c.FirstRegister, int(c.Image.size() / 2)).contains("Weir 9"))
                    << "the configuration went where the logger answers";
                EXPECT_EQ(*rig.Profile.ModelImage(), editor->Session()->WorkingCopy());
                rig.Comms.Disconnect();
                EXPECT_TRUE(rig.Connect(false)) << "the next connection reaches the logger";
            } else {
                EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress) << "an answer from another logger moves nothing";
                ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
                EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was partly sent")))
                    << messages.first().toStdString();
                EXPECT_TRUE(messages.first().contains(
                    QStringLiteral("The logger may now answer at comms address 55 instead of 7.")))
                    << messages.first().toStdString();
                EXPECT_TRUE(editor->Session()->Modified()) << "the change stays to send again";
            }
        }
    }
}

// The address update reaches the logger, which takes it, and the user
// presses Disconnect (the window stops the command as Abort does and closes
// the link once it returned; or the link is closed under it) before its
// answer is in. Nobody knows which address the logger took: the profile
// keeps the old one and notes the new one as where the logger may answer
// (in its file too), the message says so, nothing of the image goes out,
// and the next Connect finds the logger at the new one.
TEST(EditorSendAddress, ADisconnectAfterTheUpdateReachedTheLoggerLeavesTheProfileAbleToFindIt)
{
    for (const TAddressCase& c : AddressCases()) {
        for (const bool abort : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (abort ? ", stopped as Abort stops it" : ", the link closed under it"));
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            const std::unique_ptr<TfrFixedEditor> editor =
                OpenWithTheAddressReplyLost(rig, c, QStringLiteral("SIM0001"), false);
            ASSERT_TRUE(editor);
            bool closed = false;
            rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
                if (closed || !TSimLogger::IsAnsweredChange(request)) // the address update comes first
                    return;
                closed = true;
                QTimer::singleShot(0, editor.get(), [&] {
                    if (abort)
                        rig.AbortFlag = true;
                    else
                        rig.Comms.CloseLink();
                });
            };
            const int registersBefore = rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters];
            editor->OnReconnect = [] { return false; };
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            (void)RunEditorAction(*editor, kActionSendConfig);
            rig.Sim.Logger.OnRequest = nullptr;

            ASSERT_TRUE(closed);
            ASSERT_EQ(rig.Sim.Device.Address, kCarried) << "the logger took the address";
            if (abort) {
                rig.Comms.Disconnect(); // once the command has returned
                rig.AbortFlag = false;
            }
            EXPECT_FALSE(rig.Comms.Connected());
            EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress) << "no answer moves nothing";
            EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(kCarried));
            EXPECT_EQ(QSettings(rig.Profile.ProfileFilePath(), QSettings::IniFormat)
                          .value(QStringLiteral("Logger/CommsAddrUnconfirmed"), -1)
                          .toInt(),
                      kCarried)
                << "a later start asks there too";
            EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters], registersBefore)
                << "nothing of the image went out";
            EXPECT_TRUE(editor->Session()->Modified()) << "the change stays to send again";
            const QStringList messages = rig.Prompter.Messages();
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(messages.first().contains(
                QStringLiteral("The logger may now answer at comms address 55 instead of 7.")))
                << messages.first().toStdString();
            // The next connection asks the logger (its type), finds nothing
            // at the old address and its serial number at the new one.
            QString why;
            EXPECT_TRUE(rig.Connect(true, &why)) << "the next connection finds the logger: " << why.toStdString();
            EXPECT_EQ(rig.Profile.CommsAddr, kCarried);
            EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed);
        }
    }
}

// The logger takes the new address and its acknowledgement is lost; the
// question asked at the new address is then refused, or the user presses
// Disconnect while it waits. Nobody knows where the logger is: the profile
// stays, nothing of the image goes out, the change stays to send again, and
// the message names both addresses.
TEST(EditorSendAddress, AQuestionAtTheNewAddressRefusedOrClosedMovesNothing)
{
    for (const TAddressCase& c : AddressCases()) {
        for (const bool disconnect : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (disconnect ? ", Disconnect while the question waits"
                                                           : ", the question refused"));
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            const std::unique_ptr<TfrFixedEditor> editor =
                OpenWithTheAddressReplyLost(rig, c, QStringLiteral("SIM0001"), false);
            ASSERT_TRUE(editor);
            // The first request that reaches the logger at its new address
            // is the question about its serial number.
            bool asked = false;
            rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
                if (asked || rig.Sim.Device.Address != kCarried || request.Function != PmWire::kFuncMemoryRead)
                    return;
                asked = true;
                if (disconnect)
                    QTimer::singleShot(0, editor.get(), [&] { rig.Comms.CloseLink(); }); // the user's Disconnect
                else
                    rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncMemoryRead;
            };
            const int registersBefore = rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters];
            editor->OnReconnect = [] { return false; };
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            (void)RunEditorAction(*editor, kActionSendConfig);
            rig.Sim.Logger.OnRequest = nullptr;

            ASSERT_EQ(rig.Sim.Logger.Counters.RepliesLost, 1) << "the logger took the address, its reply was lost";
            ASSERT_TRUE(asked) << "the logger was asked at its new address";
            EXPECT_EQ(rig.Sim.Device.Address, kCarried);
            EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress) << "no answer moves nothing";
            EXPECT_NE(SavedCommsAddress(rig.Profile), kCarried);
            EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncRegisters], registersBefore)
                << "nothing of the image went out";
            EXPECT_TRUE(editor->Session()->Modified()) << "the change stays to send again";
            // Either way the logger may have taken the address: the one box
            // says where it may answer now; a Disconnect is told as the
            // user's cancel, not as a failure of the logger.
            const QStringList messages = rig.Prompter.Messages();
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_EQ(messages.first().startsWith(QStringLiteral("The send was cancelled")), disconnect)
                << messages.first().toStdString();
            EXPECT_TRUE(messages.first().contains(
                QStringLiteral("The logger may now answer at comms address 55 instead of 7.")))
                << messages.first().toStdString();
        }
    }
}

// The logger takes the new address and its acknowledgement is lost, and the
// profile holds no serial number to check an answer at the new address
// against. "Reconnect ... and send again?" then finds nothing at the old
// address and asks the user about the logger that answers at the new one:
// taken, the profile follows it there and the configuration goes there;
// declined, the profile stays, the reason names both addresses and nothing
// more is sent.
TEST(EditorSendAddress, AReconnectionWithoutASerialNumberAsksAboutTheNewAddress)
{
    for (const TAddressCase& c : AddressCases()) {
        for (const bool take : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (take ? ", the new address taken" : ", the new address declined"));
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            const std::unique_ptr<TfrFixedEditor> editor = OpenWithTheAddressReplyLost(rig, c, QString(), true);
            ASSERT_TRUE(editor);
            QString reason;
            editor->OnReconnect = [&] {
                rig.Comms.Disconnect();
                return rig.Connect(true, &reason);
            };
            rig.Prompter.QueueResult(TModalResult::Yes); // reconnect and send again
            rig.Prompter.QueueResult(take ? TModalResult::Yes : TModalResult::No); // the logger at the new address
            (void)RunEditorAction(*editor, kActionSendConfig);

            ASSERT_EQ(rig.Sim.Logger.Counters.RepliesLost, 1) << "the logger took the address, its reply was lost";
            ASSERT_EQ(rig.Sim.Device.Address, kCarried);
            const QStringList messages = rig.Prompter.Messages();
            ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
            EXPECT_TRUE(messages[0].contains(
                QStringLiteral("The logger may now answer at comms address 55 instead of 7.")))
                << messages[0].toStdString();
            EXPECT_TRUE(messages[1].startsWith(QStringLiteral(
                "No logger answered at comms address 7. A send may have moved this logger to comms address 55")))
                << messages[1].toStdString();
            EXPECT_TRUE(messages[1].contains(QStringLiteral("Use comms address 55 for this profile?")));
            const bool sent =
                rig.Sim.Device.RegisterImage(c.FirstRegister, int(c.Image.size() / 2)).contains("Weir 9");
            if (take) {
                EXPECT_EQ(rig.Profile.CommsAddr, kCarried) << "the profile follows the logger";
                EXPECT_EQ(SavedCommsAddress(rig.Profile), kCarried) << "and so does its file";
                EXPECT_TRUE(sent) << "the configuration went where the logger answers";
                EXPECT_FALSE(editor->Session()->Modified());
            } else {
                EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress);
                EXPECT_TRUE(reason.contains(QStringLiteral("the profile keeps comms address 7")))
                    << reason.toStdString();
                EXPECT_FALSE(sent);
                EXPECT_TRUE(editor->Session()->Modified()) << "the change stays to send again";
            }
        }
    }
}

// The address update reaches the logger and the link is closed before its
// answer is in; the link is opened again without asking anything (as after
// the window's reconnection the editor reads the logger) and the user
// retrieves the configuration. The read asks where the logger answers: at
// the new address, where its serial number says it is this logger, the
// profile (and its file) follows it there; one that did not move after all
// answers at the old address, where the profile stays. Either way the
// note is settled and the read is the logger's. A logger at the new address
// whose serial number is not the profile's is not this one: the read fails,
// says why, and the profile stays where it was, still noting the address.
TEST(EditorSendAddress, ARetrieveAfterACutAddressUpdateReadsWhereTheLoggerAnswers)
{
    enum class TEnd { Moved, Kept, AnotherThere };
    const struct {
        const char* Name;
        TEnd End;
    } ends[] = {{"the logger moved", TEnd::Moved},
                {"the logger kept its address", TEnd::Kept},
                {"another serial number at the new address", TEnd::AnotherThere}};
    for (const TAddressCase& c : AddressCases()) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(c.Name) + ", " + end.Name);
            const bool moved = end.End != TEnd::Kept;
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            const std::unique_ptr<TfrFixedEditor> editor = OpenWithTheAddressReplyLost(
                rig, c, end.End == TEnd::AnotherThere ? QStringLiteral("SIM0002") : QStringLiteral("SIM0001"), false);
            ASSERT_TRUE(editor);
            bool closed = false;
            rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
                if (closed || !TSimLogger::IsAnsweredChange(request))
                    return;
                closed = true;
                QTimer::singleShot(0, editor.get(), [&] { rig.Comms.CloseLink(); });
            };
            editor->OnReconnect = [] { return false; };
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            (void)RunEditorAction(*editor, kActionSendConfig);
            rig.Sim.Logger.OnRequest = nullptr;
            ASSERT_TRUE(closed);
            ASSERT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(kCarried));
            if (!moved)
                rig.Sim.Device.Address = TDeviceRig::kAddress;
            // The logger's configuration changed meanwhile: the read must
            // be its own, not the profile's copy.
            QByteArray held = c.Image;
            held.replace(40, 4, "Mill");
            rig.Sim.Device.LoadRegisterImage(c.FirstRegister, held);

            ASSERT_TRUE(rig.Connect(false));
            rig.Prompter.Clear();
            if (end.End == TEnd::AnotherThere) {
                EXPECT_NE(rig.Comms.GetConfig(), TResultCode::Done);
                const QStringList told = rig.Prompter.Messages();
                ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
                EXPECT_TRUE(told.first().contains(QStringLiteral("the profile keeps comms address 7")))
                    << told.first().toStdString();
                EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress);
                EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(kCarried));
                EXPECT_FALSE(rig.Profile.ModelImage()->contains("Mill"));
                continue;
            }
            EXPECT_EQ(rig.Comms.GetConfig(), TResultCode::Done) << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
            const quint16 answers = moved ? kCarried : TDeviceRig::kAddress;
            EXPECT_EQ(rig.Profile.CommsAddr, answers) << "the profile names where the logger answers";
            EXPECT_EQ(SavedCommsAddress(rig.Profile), answers) << "and so does its file";
            EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed);
            EXPECT_TRUE(rig.Profile.ModelImage()->contains("Mill")) << "the logger's configuration was read";
        }
    }
}

// A Send gives the logger another comms address (typed, or the serial
// number's that a file of the user's brought), and goes through whole, or
// the link is cut once the logger took the address (its answer in, or lost
// with the link). Once the editor knows where the logger answers (the link
// back, as the window opens it again), that address is what it holds:
// Discard leaves the editor on it, a change set back leaves nothing to send,
// and nothing sends the logger back to the address it had.
TEST(EditorSendAddress, AfterASendMovedTheLoggerTheEditorMeasuresFromWhereItAnswers)
{
    enum class TWay { Whole, CutAfterTheAddress, AddressUnanswered };
    const struct {
        const char* Name;
        TWay Way;
    } ways[] = {{"sent whole", TWay::Whole},
                {"the link cut after the address was taken", TWay::CutAfterTheAddress},
                {"the address taken, its answer lost with the link", TWay::AddressUnanswered}};
    for (const TAddressCase& c : AddressCases()) {
        for (const bool fromFile : {false, true}) {
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(c.Name) + (fromFile ? ", the serial number's address from a file, " : ", ") +
                             way.Name);
                TDeviceRig rig(c.Type, TSimTransport::TcpClient);
                rig.Sim.Device.LoadRegisterImage(c.FirstRegister, c.Image);
                ASSERT_TRUE(rig.ConnectAs(c.Type) && rig.Comms.GetConfig() == TResultCode::Done);
                rig.Profile.SerialNo = QStringLiteral("SIM0001");
                const std::unique_ptr<TfrFixedEditor> editor = c.Open(rig);
                QCheckBox* fromSerial = FromSerialBox(*editor);
                auto* offset = editor->findChild<QSpinBox*>(QStringLiteral("spnAddressOffset"));
                if (fromFile && (!fromSerial || !offset))
                    continue; // the model's files carry no address
                auto* address = editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
                auto* site = editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
                ASSERT_TRUE(address && site);
                if (fromFile) {
                    // The file is saved from this editor and the edit
                    // discarded: the editor shows the logger's again.
                    if (!fromSerial->isChecked())
                        fromSerial->click();
                    offset->setValue(offset->value() + 1);
                    TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 9"));
                    const QString file = rig.Base.filePath(QStringLiteral("other"));
                    rig.Prompter.QueueText(file);
                    ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));
                    rig.Prompter.QueueResult(TModalResult::Yes);
                    ASSERT_TRUE(RunEditorAction(*editor, kActionDiscardChanges));
                    ASSERT_EQ(editor->Session()->TargetCommsAddress, TDeviceRig::kAddress);
                    rig.Prompter.QueueText(file);
                    ASSERT_TRUE(RunEditorAction(*editor, kActionLoadConfig));
                } else {
                    if (fromSerial && fromSerial->isChecked())
                        fromSerial->click();
                    address->setValue(kCarried);
                    TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 9"));
                }
                ASSERT_TRUE(editor->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
                const quint16 carried = editor->Session()->TargetCommsAddress;
                ASSERT_NE(carried, TDeviceRig::kAddress) << "the Send gives the logger another address";

                bool closed = false;
                int changes = 0;
                if (way.Way != TWay::Whole) {
                    if (way.Way == TWay::AddressUnanswered)
                        rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost,
                                                          rig.Sim.Logger.Counters.Requests, 1);
                    // The address update is the first change; the second
                    // is the first block of the image.
                    const int cutAt = way.Way == TWay::CutAfterTheAddress ? 2 : 1;
                    rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
                        if (closed || !TSimLogger::IsAnsweredChange(request) || ++changes < cutAt)
                            return;
                        closed = true;
                        QTimer::singleShot(0, editor.get(), [&] { rig.Comms.CloseLink(); });
                    };
                    editor->OnReconnect = [] { return false; };
                    rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
                }
                rig.Prompter.Clear();
                (void)RunEditorAction(*editor, kActionSendConfig);
                rig.Sim.Logger.OnRequest = nullptr;
                ASSERT_EQ(rig.Sim.Device.Address, carried) << "the logger took the address";
                if (way.Way != TWay::Whole) {
                    ASSERT_TRUE(closed);
                    ASSERT_TRUE(editor->Session()->Modified()) << "the cut Send leaves changes to send";
                    // The window opens the link again, which finds the
                    // logger where it answers, and tells the editor.
                    rig.Comms.Disconnect();
                    QString why;
                    ASSERT_TRUE(rig.Connect(true, &why)) << why.toStdString();
                    editor->LinkReopened();
                }
                ASSERT_EQ(rig.Profile.CommsAddr, carried) << "the profile follows the logger";

                // What the logger did not take goes; the address it took stays.
                rig.Prompter.Clear();
                rig.Prompter.QueueResult(TModalResult::Yes);
                (void)RunEditorAction(*editor, kActionDiscardChanges);
                EXPECT_EQ(editor->Session()->TargetCommsAddress, carried);
                EXPECT_EQ(address->value(), carried);
                EXPECT_FALSE(editor->Session()->Modified());

                // A change set back is no change: nothing is offered to
                // send, and the logger stays where it answers.
                const QString shown = site->text();
                TypeInto(*editor, "edtSiteName", QStringLiteral("Weir 10"));
                ASSERT_TRUE(editor->ValidateGeneral());
                EXPECT_TRUE(editor->Session()->Modified());
                TypeInto(*editor, "edtSiteName", shown);
                ASSERT_TRUE(editor->ValidateGeneral());
                EXPECT_FALSE(editor->Session()->Modified());
                EXPECT_TRUE(editor->CanLeave()) << rig.Prompter.Messages().join('|').toStdString();
                EXPECT_FALSE(RunEditorAction(*editor, kActionSendConfig)) << "a Send offered with nothing to send";
                EXPECT_EQ(rig.Sim.Device.Address, carried);
                EXPECT_EQ(rig.Profile.CommsAddr, carried);
            }
        }
    }
}

// A Send's address update reaches the logger, which takes it, and the link
// is cut before its answer is in, with changes of the image left unsent or
// none. The editor is closed and opened again while the link is down: it
// shows the address the profile names, the old one. The link comes back at
// the logger's new address, the profile follows it there, and the editor is
// told: it takes that address as the logger's, and nothing (Send, leaving)
// counts the old one as a change to send the logger back to.
TEST(EditorSendAddress, AnEditorOpenedWhileTheAddressWasUnknownTakesTheAddressTheLinkFound)
{
    for (const TAddressCase& c : AddressCases()) {
        for (const bool blocksUnknown : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (blocksUnknown ? ", a block of the image unknown too" : ""));
            TDeviceRig rig(c.Type, TSimTransport::TcpClient);
            std::unique_ptr<TfrFixedEditor> editor = OpenWithTheAddressReplyLost(rig, c, QStringLiteral("SIM0001"), true);
            ASSERT_TRUE(editor);
            if (!blocksUnknown)
                rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, rig.Sim.Logger.Counters.Requests, 1);
            // The address update is the first change; the second is the
            // first block of the image, which the logger answers at its new
            // address once the editor found it there.
            const int cutAt = blocksUnknown ? 2 : 1;
            int changes = 0;
            bool closed = false;
            rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
                if (closed || !TSimLogger::IsAnsweredChange(request) || ++changes < cutAt)
                    return;
                closed = true;
                QTimer::singleShot(0, editor.get(), [&] { rig.Comms.CloseLink(); });
            };
            editor->OnReconnect = [] { return false; };
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            (void)RunEditorAction(*editor, kActionSendConfig);
            rig.Sim.Logger.OnRequest = nullptr;
            ASSERT_TRUE(closed);
            ASSERT_EQ(rig.Sim.Device.Address, kCarried) << "the logger took the address";
            rig.Comms.Disconnect();
            const int profileAt = rig.Profile.CommsAddr;

            // Left (its changes given up) and opened again on the profile.
            rig.Prompter.Clear();
            rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(editor->CanLeave());
            editor.reset();
            editor = c.Open(rig);
            auto* address = editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
            ASSERT_EQ(address->value(), profileAt);

            QString why;
            ASSERT_TRUE(rig.Connect(true, &why)) << why.toStdString();
            ASSERT_EQ(rig.Profile.CommsAddr, kCarried) << "the profile follows the logger";
            editor->LinkReopened();
            EXPECT_EQ(editor->Session()->TargetCommsAddress, kCarried);
            EXPECT_EQ(address->value(), kCarried);
            ASSERT_TRUE(editor->ValidateGeneral());
            // Where a block was unknown too, the link's return reads the
            // logger's image into the profile, and the working copy opened
            // before that is measured against it: only the address is
            // judged there.
            if (!blocksUnknown) {
                EXPECT_FALSE(editor->Session()->Changed());
                rig.Prompter.Clear();
                EXPECT_TRUE(editor->CanLeave());
                EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
            }
            rig.Prompter.Clear();
            rig.Prompter.QueueResult(TModalResult::No); // no reconnection, should one be offered
            if (RunEditorAction(*editor, kActionSendConfig))
                EXPECT_EQ(rig.Sim.Device.Address, kCarried) << "a Send moved the logger back";
            EXPECT_EQ(rig.Profile.CommsAddr, kCarried);
        }
    }
}

} // namespace editor_send_address_test
