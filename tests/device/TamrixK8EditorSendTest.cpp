// ctest-label: regional
// ctest-regional-skip: SentOnlyWhenTheLoggerHoldsTheEditWhateverFrameIsLost
// ctest-regional-skip: TheNextConnectionAsksWhereALinkLostAtTheConfirmationLeftTheLogger
// The K8 editor end to end: a configuration retrieved from the simulated
// logger over loopback TCP, edited on the pages and sent back as delta
// records, only the changed parameters travelling.
#include "DeviceRig.h"

#include "../config/models/ImageBytes.h"
#include "K8Dictionary.h"
#include "K8ConfigFiles.h"
#include "K8Image.h"
#include "PmWire.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "TfrCfgTamrixK8.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRandomGenerator>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>
#include <memory>

namespace tamrix_k8_editor_send_test {

namespace {

constexpr int kK8Type = 17;
constexpr quint32 kConfigId = 1'760'000'000u;
// Image offsets and parameter ids of the fields the tests look at.
constexpr int kSiteName = 14;          // id 8, 21 bytes
constexpr quint16 kSiteNameId = 8;
constexpr int kCommsAddress = 58;      // id 31, int16
constexpr quint16 kCommsAddressId = 31;
constexpr int kWiFiPassword = 618;     // id 53, 32 bytes
constexpr int kCalibrationCommsAddress = 46;
constexpr int kModuleWord1 = 15624;    // id 60000: 1 is a modem
constexpr quint16 kModule1ApnId = 44;  // text at 180, 32 bytes

// A small configuration: a site name, the logger's address and a Wi-Fi
// password long enough to be sent.
QByteArray FixtureImage()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(kSiteName, 9, "Upper Dam");
    image[kCommsAddress] = char(TDeviceRig::kAddress);
    image.replace(kWiFiPassword, 13, "river-gauge-7");
    K8WriteU32(image, kModuleWord1, 1);
    K8WriteU32(image, kK8StampOffset, kConfigId);
    return image;
}

// The simulated logger holds the fixture and the profile has retrieved it.
struct TK8Rig {
    explicit TK8Rig(const QByteArray& held = FixtureImage(), const QLocale& locale = QLocale())
    {
        std::vector<TSimDeltaField> fields;
        for (int i = 0; i < kK8ParameterCount; ++i) {
            const TK8Field f = *K8FieldAt(i);
            fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
        }
        InstallDeltaWindow(Rig.Sim.Device, EncodeSimDeltaBlocks(held, fields, kK8TransferBlockSize),
                           kConfigId);
        Connected = Rig.ConnectAs(kK8Type);
        Retrieved = Connected && Rig.Comms.GetConfig() == TResultCode::Done;
        Rig.Sim.Device.Writes.clear();
        TK8EditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Rig.Base.path();
        services.Locale = locale;
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerComms = &Rig.Comms;
        Frame->LoggerProfile = &Rig.Profile;
        Frame->Initialise();
    }

    void Type(const char* name, const QString& text)
    {
        auto* edit = Frame->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Runs an action when the editor enables it; false when it is disabled.
    bool Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame->ActionUpdate(action);
        if (!action.isEnabled())
            return false;
        Frame->ActionExecute(action);
        return true;
    }

    bool WaitForCommits(int commits)
    {
        return WaitUntil(Rig.Clock, 2000, 10, [&] { return Rig.Sim.Device.K8Commits == commits; }) ==
               TWaitResult::Done;
    }

    [[nodiscard]] QString ProfileFolder() const { return QDir(Rig.Base.path()).filePath(QStringLiteral("rig")); }

    TDeviceRig Rig{kK8Type, TSimTransport::TcpClient};
    bool Connected = false;
    bool Retrieved = false;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
};

// The ids of the records of one delta block, in block order.
std::vector<quint16> RecordIds(const QByteArray& block)
{
    std::vector<quint16> ids;
    for (int at = 0; at + 3 <= block.size() && quint8(block[at]) >= 3; at += quint8(block[at]))
        ids.push_back(quint16(quint8(block[at + 1]) | quint8(block[at + 2]) << 8));
    return ids;
}

// Puts a defaults file where Reset Device looks for it, in the rig's folder.
bool WriteDefaults(const TK8Rig& rig, const QByteArray& defaults)
{
    const QDir base(rig.Rig.Base.path());
    if (!base.mkpath(QStringLiteral("Defaults")))
        return false;
    QFile file(base.filePath(QStringLiteral("Defaults/default.tamrixk8cfg")));
    return file.open(QIODevice::WriteOnly) && file.write(defaults) == defaults.size();
}

// Defaults that take the comms address from the serial number (flag bit 0
// at 72, offset at 56): a logger "K8A-0040" goes to 40 + 2.
QByteArray SerialAddressingDefaults()
{
    QByteArray defaults = FixtureImage();
    defaults[72] = 1;
    K8WriteU16(defaults, 56, 2);
    return defaults;
}

} // namespace

TEST(TamrixK8EditorSend, AnEditedSiteNameTravelsAsItsOwnRecordAlone)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());

    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem")) << "the page stays on show, not the bare tree";

    const std::map<quint16, QByteArray> expected{{kSiteNameId, QByteArray("Lower Weir")}};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
    EXPECT_TRUE(rig.Rig.Comms.Connected());
    EXPECT_FALSE(rig.Rig.Comms.CommandActive());
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(kSiteName, 11), QByteArray("Lower Weir\0", 11));
    EXPECT_TRUE(rig.Frame->CanLeave());
    // The current copy and one archive copy of what the device now holds.
    const QByteArray stored = ReadAll(QDir(rig.ProfileFolder()).filePath(QStringLiteral("Config.TamrixK8cfg")));
    EXPECT_EQ(stored, *rig.Rig.Profile.K8Image);
    EXPECT_EQ(QDir(QDir(rig.ProfileFolder()).filePath(QStringLiteral("Archive"))).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")));
}

// A text typed shorter over a longer one leaves the old letters after its
// new end in the image; the record carries the text to its end and the
// logger fills the rest of the field with zeros. Once sent, the profile,
// its current file and the working copy hold what the logger holds, so
// that the page, shown again, compares with the logger's image and finds
// the text as stored.
TEST(TamrixK8EditorSend, AShorterTextSentLeavesWhatTheLoggerHoldsAfterItsEnd)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);

    rig.Type("edtSiteName", QStringLiteral("1357"));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    ASSERT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("1357"));

    QByteArray logger(32, '\0');
    logger.replace(0, 4, "1357");
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(kSiteName, 32).toHex().toStdString(), logger.toHex().toStdString());
    EXPECT_EQ(rig.Frame->Session()->WorkingCopy().mid(kSiteName, 32).toHex().toStdString(), logger.toHex().toStdString());
    const QByteArray stored = ReadAll(QDir(rig.ProfileFolder()).filePath(QStringLiteral("Config.TamrixK8cfg")));
    EXPECT_EQ(stored, *rig.Rig.Profile.K8Image);

    // Another page and back: the name shows as stored and nothing is to send.
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Power));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->text(), QStringLiteral("1357"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_EQ(rig.Frame->Session()->WorkingCopy().mid(kSiteName, 32).toHex().toStdString(), logger.toHex().toStdString());
}

// An SDI-12 device's new address and first measurement travel alone: the
// address (id 686), the hour byte of the time (687) and the re-keyed owner
// of its measurement block (5000); its held interval (00:75:00, ids
// 690-692) and a date byte the lists cannot show (0x41, id 4) stay as the
// logger holds them.
TEST(TamrixK8EditorSend, AnSdi12DevicesNewAddressTravelsWithItsBlockAndNothingHeld)
{
    QByteArray held = FixtureImage();
    held[10] = char(0x41);
    held[4048] = '3';
    held.replace(4048 + 1, 5, "Level");
    K8WriteU32(held, 4048 + 24, 3);
    held.replace(4048 + 31, 3, QByteArray("\x00\x4B\x00", 3));
    K8WriteU32(held, kK8MapBase, 5); // owner: the code of '3'
    held[kK8MapBase + 5] = 3;
    TK8Rig rig(held);
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSdi12Device));
    auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
    address->setCurrentIndex(address->findText(QStringLiteral("B")));
    rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpMeasureStartTime"))->setTime(QTime(1, 0));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    std::vector<quint16> sent;
    for (const auto& [id, value] : rig.Rig.Sim.Device.K8Parameters)
        sent.push_back(id);
    EXPECT_EQ(sent, (std::vector<quint16>{686, 687, 5000}));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters[686], QByteArray("B"));
    EXPECT_EQ(quint8(rig.Rig.Profile.K8Image->at(10)), 0x41);
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(4048 + 31, 3), QByteArray("\x00\x4B\x00", 3));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// A name typed while Send waits on the logger is not lost: the send read the
// pages before it waited, so it carries the name as it stood then; the name
// typed since is shown, still a change, and the next Send (enabled)
// delivers it.
TEST(TamrixK8EditorSend, ANameTypedWhileSendWaitsIsNotSentButStillAChange)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    int commitsWhenTyped = -1;
    QTimer::singleShot(0, rig.Frame.get(), [&] {
        commitsWhenTyped = rig.Rig.Sim.Device.K8Commits;
        rig.Type("edtSiteName", QStringLiteral("Typed Late"));
    });
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    // Typed inside the send's wait, before the logger took the send.
    ASSERT_EQ(commitsWhenTyped, 0) << "the name was not typed while Send waited";
    ASSERT_TRUE(rig.WaitForCommits(1));
    WaitFor(rig.Rig.Clock, 100, 10);
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    EXPECT_EQ(name->text(), "Typed Late");
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters[kSiteNameId], QByteArray("Lower Weir"));
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(kSiteName, 11), QByteArray("Lower Weir\0", 11))
        << "the profile holds what the logger took";
    EXPECT_TRUE(rig.Frame->Session()->Modified()) << "the typed name is still a change";
    rig.Rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Frame->CanLeave()) << "leaving asks about the typed name";

    ASSERT_TRUE(rig.Execute(kActionSendConfig)) << "Send stays enabled for the typed name";
    ASSERT_TRUE(rig.WaitForCommits(2));
    WaitFor(rig.Rig.Clock, 100, 10);
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters[kSiteNameId], QByteArray("Typed Late"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(kSiteName, 11), QByteArray("Typed Late\0", 11));
    EXPECT_TRUE(rig.Frame->CanLeave());
}

// The date format, a field the page composes from its lists (byte 10: the
// separator in bits 0-1, the format above), picked while Send waits on the
// logger: the logger ends up with it, sent with this Send or, still a
// change, with the next; the first pick travels with the first Send.
TEST(TamrixK8EditorSend, ADateFormatPickedWhileSendWaitsIsSentOrStillAChange)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    quint16 dateId = 0;
    for (int i = 0; i < kK8ParameterCount; ++i)
        if (const TK8Field f = *K8FieldAt(i); f.Offset == 10)
            dateId = f.Id;
    ASSERT_NE(dateId, 0);
    auto* format = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"));
    ASSERT_NE(format, nullptr);
    ASSERT_GE(format->count(), 3);
    const QByteArray stored = rig.Frame->Session()->WorkingCopy().mid(10, 1);
    const int first = format->currentIndex() == 1 ? 2 : 1;
    const int late = first == 1 ? 2 : 1;
    format->setCurrentIndex(first);
    bool picked = false;
    QTimer::singleShot(0, rig.Frame.get(), [&] {
        format->setCurrentIndex(late);
        picked = true;
    });
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    WaitFor(rig.Rig.Clock, 100, 10);
    ASSERT_TRUE(picked);
    const QByteArray firstSent = rig.Rig.Sim.Device.K8Parameters[dateId];
    EXPECT_NE(firstSent, stored) << "the first pick travels";
    if (rig.Frame->Session()->Modified()) {
        ASSERT_TRUE(rig.Execute(kActionSendConfig)) << "Send stays enabled for the late pick";
        ASSERT_TRUE(rig.WaitForCommits(2));
        WaitFor(rig.Rig.Clock, 100, 10);
    }
    EXPECT_EQ(format->currentIndex(), late);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    const QByteArray held = rig.Rig.Sim.Device.K8Parameters[dateId];
    EXPECT_NE(held, firstSent) << "the late pick reaches the logger";
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(10, 1), held);
    EXPECT_EQ(rig.Frame->Session()->WorkingCopy().mid(10, 1), held);
    EXPECT_TRUE(rig.Frame->CanLeave());
}

// While Send waits on the logger the user changes sensor 1's process mode
// and goes on to sensor 4 and renames it (records of 108 bytes at 4528:
// source u16 +12, name +16, process mode i32 +104). Each change reaches
// the logger on its own sensor, with this Send or the next; nothing of
// sensor 1 lands on sensor 4 or the other way round.
TEST(TamrixK8EditorSend, SensorChangesMadeWhileSendWaitsReachTheirOwnSensors)
{
    constexpr int kSensor = 4528;
    constexpr int kSensorSize = 108;
    QByteArray held = FixtureImage();
    for (const int s : {0, 3}) {
        K8WriteU16(held, kSensor + kSensorSize * s + 12, 1);
        K8WriteU32(held, kSensor + kSensorSize * s + 8, 0x3F800000u);
        held.replace(kSensor + kSensorSize * s + 16, 6, s == 0 ? "Level1" : "Level4");
    }
    TK8Rig rig(held);
    ASSERT_TRUE(rig.Retrieved);
    const auto idAt = [](int offset) {
        for (int i = 0; i < kK8ParameterCount; ++i)
            if (const TK8Field f = *K8FieldAt(i); f.Offset == offset)
                return f.Id;
        return quint16(0);
    };
    const quint16 source1 = idAt(kSensor + 12);
    const quint16 mode1 = idAt(kSensor + 104);
    const quint16 name1 = idAt(kSensor + 16);
    const quint16 source4 = idAt(kSensor + kSensorSize * 3 + 12);
    const quint16 mode4 = idAt(kSensor + kSensorSize * 3 + 104);
    const quint16 name4 = idAt(kSensor + kSensorSize * 3 + 16);
    for (const quint16 id : {source1, mode1, name1, source4, mode4, name4})
        ASSERT_NE(id, 0);
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"));

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    source->setCurrentIndex(source->findText(QStringLiteral("Battery Voltage (External)")));
    bool changed = false;
    QTimer::singleShot(0, rig.Frame.get(), [&] {
        mode->setCurrentIndex(mode->findText(QStringLiteral("Scalar Average")));
        if (rig.Frame->ClickNode(103))
            rig.Type("edtSensorName", QStringLiteral("Late4"));
        changed = true;
    });
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    WaitFor(rig.Rig.Clock, 100, 10);
    ASSERT_TRUE(changed);
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters[source1], QByteArray("\x02\x00", 2));
    int commits = 1;
    for (int round = 0; round < 2 && (rig.Frame->Session()->Modified() || !rig.Frame->CanLeave()); ++round) {
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        ASSERT_TRUE(rig.WaitForCommits(++commits));
        WaitFor(rig.Rig.Clock, 100, 10);
    }
    const std::map<quint16, QByteArray>& logger = rig.Rig.Sim.Device.K8Parameters;
    EXPECT_EQ(logger.at(source1), QByteArray("\x02\x00", 2));
    EXPECT_EQ(logger.at(mode1), QByteArray("\x03\x00\x00\x00", 4));
    EXPECT_EQ(logger.at(name4), QByteArray("Late4"));
    for (const quint16 id : {name1, source4, mode4})
        EXPECT_EQ(logger.count(id), 0u) << "id " << id << " never changed";
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_EQ(*rig.Rig.Profile.K8Image, rig.Frame->Session()->WorkingCopy());
}

TEST(TamrixK8EditorSend, AnUneditedSendTalksToNobodyAndOnlyStampsTheProfile)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    EXPECT_FALSE(rig.Execute(kActionSendConfig)) << "Send stays disabled while nothing changed";
    const int requests = rig.Rig.Sim.Logger.Counters.Requests;

    ASSERT_TRUE(rig.Frame->Session()->SendConfig());
    WaitFor(rig.Rig.Clock, 100, 10);

    EXPECT_EQ(rig.Rig.Sim.Logger.Counters.Requests, requests);
    EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);
    EXPECT_TRUE(rig.Rig.Sim.Device.Writes.empty());
    EXPECT_EQ(K8Stamp(*rig.Rig.Profile.K8Image), rig.Rig.Clock.NowUtc().toSecsSinceEpoch());
    EXPECT_EQ(rig.Rig.Profile.K8Image->mid(4), FixtureImage().mid(4));
}

TEST(TamrixK8EditorSend, AFailedSendKeepsTheChangeSoTheRetryDeliversIt)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    rig.Rig.Sim.Logger.Faults.AnswerLimit = 0;

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    EXPECT_FALSE(rig.Rig.Comms.Connected());
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage()) << "the profile keeps what the device was known to hold";
    EXPECT_FALSE(QFileInfo::exists(QDir(rig.ProfileFolder()).filePath(QStringLiteral("Config.TamrixK8cfg"))));
    rig.Rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Frame->CanLeave());

    rig.Rig.Sim.Logger.Faults.AnswerLimit = -1;
    ASSERT_TRUE(rig.Rig.Connect(false));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// The editor's own file of what the logger holds, loaded and its Send
// refused at the first request, leaves nothing to send: unmodified, and
// leaving asks nothing (the refused Send's time stamp goes with it).
TEST(TamrixK8EditorSend, ARefusedSendOfAFileAsTheLoggerHoldsItLeavesNothingToAsk)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    const QString file = QDir(rig.Rig.Base.path()).filePath(QStringLiteral("same.tamrixk8cfg"));
    rig.Rig.Prompter.QueueText(file);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    ASSERT_TRUE(QFileInfo::exists(file));
    rig.Rig.Prompter.Clear();
    rig.Rig.Prompter.QueueText(file);
    rig.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));

    TSimLogger& sim = rig.Rig.Sim.Logger;
    sim.Faults.FailRequest(TSimFaults::TFrom::Refused, sim.Counters.Requests, 1);
    rig.Rig.Prompter.Clear();
    if (rig.Execute(kActionSendConfig))
        (void)WaitUntil(rig.Rig.Clock, 2000, 10, [&] { return !rig.Rig.Comms.CommandActive(); });
    sim.Faults = TSimFaults{};
    // Nothing of the logger's parameters changed: the Send had nothing to
    // carry (and only stamped the profile).
    EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);

    EXPECT_FALSE(rig.Frame->Session()->Modified());
    rig.Rig.Prompter.Clear();
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Rig.Prompter.Messages().isEmpty()) << rig.Rig.Prompter.Messages().join('|').toStdString();
}

// A single frame of a Send lost, or the link gone, at each request of the
// send: "sent" only when the logger holds the edit; after a failure the
// retry from the same editor delivers; a value the user then drops never
// stays on the logger.
TEST(TamrixK8EditorSend, SentOnlyWhenTheLoggerHoldsTheEditWhateverFrameIsLost)
{
    enum class TFault { LoseRequest, LoseReply, DropAt };
    const QByteArray original("Upper Dam");
    const QString sentText = QStringLiteral("Configuration sent successfully");
    for (const TFault fault : {TFault::LoseRequest, TFault::LoseReply, TFault::DropAt}) {
        // Requests: empty the hold, identifier, block, empty write, commit,
        // identifier, and a second commit and read when one is lost.
        for (int request = 1; request <= 8; ++request) {
            SCOPED_TRACE(testing::Message() << "fault " << int(fault) << " at request " << request);
            TK8Rig rig;
            ASSERT_TRUE(rig.Retrieved);
            rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
            TSimFaults& faults = rig.Rig.Sim.Logger.Faults;
            faults.LoseCountFrom = rig.Rig.Sim.Logger.Counters.Requests;
            if (fault == TFault::LoseRequest)
                faults.LoseRequest = request;
            else if (fault == TFault::LoseReply)
                faults.LoseReplyTo = request;
            else
                faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + request - 1;

            ASSERT_TRUE(rig.Execute(kActionSendConfig));
            const auto& parameters = rig.Rig.Sim.Device.K8Parameters;
            const bool told = rig.Rig.Prompter.Messages().contains(sentText);
            if (told) {
                EXPECT_EQ(parameters.at(kSiteNameId), QByteArray("Lower Weir"));
                EXPECT_FALSE(rig.Frame->Session()->Modified());
                continue;
            }
            EXPECT_TRUE(rig.Frame->Session()->Modified());
            EXPECT_EQ(rig.Rig.Profile.K8Image->mid(kSiteName, 9), original);

            // The user drops the edit and changes the password instead.
            faults = TSimFaults{};
            if (!rig.Rig.Comms.Connected())
                ASSERT_TRUE(rig.Rig.Connect(false));
            rig.Type("edtSiteName", QString::fromLatin1(original));
            rig.Type("edtWiFiPassword", QStringLiteral("dam-keeper-9"));
            ASSERT_TRUE(rig.Execute(kActionSendConfig));
            ASSERT_TRUE(rig.Rig.Prompter.Messages().contains(sentText));
            EXPECT_EQ(parameters.at(53), QByteArray("dam-keeper-9"));
            if (parameters.count(kSiteNameId)) {
                EXPECT_EQ(parameters.at(kSiteNameId), original) << "the dropped name stayed on the logger";
            }
            EXPECT_FALSE(rig.Frame->Session()->Modified());
        }
    }
}

// A Send cut after its first write (the logger refuses the delta block, or
// the link goes with it): the records were never committed, so the logger
// holds what it held. The message says nothing was sent, Discard shows what
// the logger holds, and the next Send carries only what then differs: the
// simulated logger's own record of the parameters it applied judges.
TEST(TamrixK8EditorSend, ASendCutBeforeTheCommitLeavesTheLoggerAsItWasAndTheNextSendCarriesOnlyItsOwnChange)
{
    enum class TCut { Refused, LinkGone };
    const struct {
        const char* Name;
        TCut Cut;
    } cases[] = {{"the delta block refused", TCut::Refused}, {"the link gone at the delta block", TCut::LinkGone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        // Requests: empty the hold, identifier, block, ...
        TSimFaults& faults = rig.Rig.Sim.Logger.Faults;
        if (c.Cut == TCut::Refused)
            faults.RefuseChange(PmWire::kFuncRegisters, rig.Rig.Sim.Logger.Counters.Requests, 2);
        else
            faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + 2;
        // A refusal is an answer: only a link gone offers the resend, declined.
        if (c.Cut == TCut::LinkGone)
            rig.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        const QStringList messages = rig.Rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().startsWith(
            QLatin1String("The configuration was not sent: the device did not confirm it.")))
            << messages.first().toStdString();
        EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);
        EXPECT_TRUE(rig.Rig.Sim.Device.K8Parameters.empty());
        EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());

        faults = TSimFaults{};
        if (!rig.Rig.Comms.Connected())
            ASSERT_TRUE(rig.Rig.Connect(false));
        rig.Rig.Prompter.Clear();
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
        EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text(), QStringLiteral("Upper Dam"));
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        rig.Type("edtWiFiPassword", QStringLiteral("dam-keeper-9"));
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        ASSERT_TRUE(rig.WaitForCommits(1));
        const std::map<quint16, QByteArray> expected{{53, QByteArray("dam-keeper-9")}};
        EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
}

// A sensor added in the tree whose page gave it no source is no sensor in
// the image: a Send would carry the rest without it. It sends nothing and
// names the sensor; once the sensor is deleted the Send goes through.
TEST(TamrixK8EditorSend, ASensorWithoutASourceStopsTheSendBeforeAnythingGoes)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor), nullptr);
    rig.Type("edtSensorName", QStringLiteral("Pump"));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    const int requests = rig.Rig.Sim.Logger.Counters.Requests;
    rig.Rig.Prompter.Clear();

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    const QStringList messages = rig.Rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_EQ(messages.first(), QStringLiteral("The configuration was not sent; nothing went to the logger.\r\n\r\n"
                                               "Sensor 1 \"Pump\" has no source: choose one or delete the sensor "
                                               "before sending."));
    EXPECT_EQ(rig.Rig.Sim.Logger.Counters.Requests, requests) << "the logger was asked nothing";
    EXPECT_TRUE(rig.Rig.Sim.Device.Writes.empty());
    EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);
    EXPECT_TRUE(rig.Rig.Comms.Connected());
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());

    // The sensor deleted, the Send carries the rest.
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
    rig.Rig.Prompter.QueueResult(TModalResult::Yes);
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_Delete);
    ASSERT_EQ(rig.Frame->NodeOf(K8Node::FirstSensor), nullptr);
    rig.Rig.Prompter.Clear();
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

TEST(TamrixK8EditorSend, ANewCommsAddressTravelsLastAndStaysInTheProfile)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    auto* address = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    ASSERT_NE(address, nullptr);
    address->setValue(250);

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    const std::map<quint16, QByteArray> expected{{kSiteNameId, QByteArray("Lower Weir")},
                                                 {kCommsAddressId, QByteArray("\xFA\x00", 2)}};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
    ASSERT_FALSE(rig.Rig.Sim.Device.K8CommittedBlocks.empty());
    const std::vector<quint16> ids = RecordIds(rig.Rig.Sim.Device.K8CommittedBlocks.back());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), kCommsAddressId) << "the address changes only after every other record";

    EXPECT_EQ(rig.Rig.Profile.CommsAddr, 250);
    EXPECT_EQ(quint8(rig.Rig.Profile.CalibrationBlock[kCalibrationCommsAddress]), 250);
    TLoggerProfile reread;
    reread.SetBaseFolder(rig.Rig.Profile.BaseFolder());
    reread.Name = rig.Rig.Profile.Name;
    ASSERT_TRUE(reread.LoadProfile());
    EXPECT_EQ(reread.CommsAddr, 250);
}

// The logger "K8A-0040" answers at 7; the user ticks "Serial Number as
// Address" (40) and sends: the logger answers at 40 and the profile goes
// there. Cleared again after the Send, the box leaves the address the
// logger holds, as on an editor newly opened on it: the address the serial
// number's stood in for before the Send is no longer one to come back to.
TEST(TamrixK8EditorSend, ASentSerialNumberAddressStaysOnceTheBoxIsClearedAfterTheSend)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Rig.Profile.SerialNo = QStringLiteral("K8A-0040");
    auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"));
    auto* address = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    ASSERT_TRUE(box && address);
    ASSERT_TRUE(rig.Frame->ClickNode(44));
    box->click();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    ASSERT_EQ(K8ReadU16(rig.Frame->Session()->WorkingCopy(), kCommsAddress), 40);
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    ASSERT_EQ(rig.Rig.Profile.CommsAddr, 40);
    rig.Rig.Prompter.Clear();

    ASSERT_TRUE(rig.Frame->ClickNode(44));
    box->click();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Frame->Session()->WorkingCopy(), kCommsAddress), 40);
    ASSERT_TRUE(rig.Frame->ClickNode(44));
    EXPECT_EQ(address->value(), 40);
    EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
}

// A configuration that names no address (0), or another than the one the
// logger answers at (moved at its front panel, or the profile's address set
// by hand): a send that does not carry the address leaves the logger where
// it answers, so the profile keeps that address and the next Send and
// command still reach the logger.
TEST(TamrixK8EditorSend, AnAddressTheSendDidNotCarryLeavesTheProfileWhereTheLoggerAnswers)
{
    for (const int stored : {0, 123}) {
        SCOPED_TRACE(stored);
        QByteArray held = FixtureImage();
        K8WriteU16(held, kCommsAddress, quint16(stored));
        TK8Rig rig(held);
        ASSERT_TRUE(rig.Retrieved);

        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        ASSERT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")));
        EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
        EXPECT_EQ(rig.Rig.Sim.Device.Address, TDeviceRig::kAddress);

        rig.Type("edtSiteName", QStringLiteral("Upper Weir"));
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        ASSERT_TRUE(rig.WaitForCommits(2));
        EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Upper Weir"));
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        QDateTime time;
        EXPECT_EQ(rig.Rig.Comms.ReadClock(time), TResultCode::Done);
    }
}

// A logger whose address is set apart from its configuration takes a new
// address record and goes on answering where it did: the profile keeps the
// address the logger confirmed from, the message says the logger kept its
// address, and the next command and Send reach it.
TEST(TamrixK8EditorSend, AnAddressTheLoggerDidNotTakeLeavesTheProfileWhereItAnswers)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Rig.Sim.Device.K8MovesToConfiguredAddress = false;
    const QByteArray calibration = rig.Rig.Profile.CalibrationBlock;
    auto* address = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    ASSERT_NE(address, nullptr);
    address->setValue(250);

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kCommsAddressId), QByteArray("\xFA\x00", 2));
    const QString told = rig.Rig.Prompter.Messages().join(QLatin1Char('|'));
    EXPECT_TRUE(told.startsWith(QLatin1String("Configuration sent successfully"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("The logger still answers at comms address 7, not at 250.")))
        << told.toStdString();
    EXPECT_EQ(rig.Rig.Sim.Device.Address, TDeviceRig::kAddress);
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
    EXPECT_EQ(rig.Rig.Profile.CalibrationBlock, calibration);
    QDateTime time;
    EXPECT_EQ(rig.Rig.Comms.ReadClock(time), TResultCode::Done) << "the next command reaches the logger";

    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(2));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

TEST(TamrixK8EditorSend, AShortWiFiPasswordStopsTheSend)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtWiFiPassword", QStringLiteral("open"));

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    WaitFor(rig.Rig.Clock, 100, 10);

    EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);
    EXPECT_TRUE(rig.Rig.Sim.Device.Writes.empty());
    EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(
        QStringLiteral("Wi-Fi Password must be at least 8 characters in length.")));
    EXPECT_TRUE(rig.Frame->Session()->Modified());
}

TEST(TamrixK8EditorSend, TheModemApnChangesOnlyOnceUnsafeChangesAreAllowed)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsModem"));
    auto* apn = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAPN1"));
    auto* allow = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxSaveUnsafeValues1"));
    ASSERT_NE(apn, nullptr);
    ASSERT_NE(allow, nullptr);
    EXPECT_FALSE(apn->isEnabled());

    allow->setChecked(true);
    ASSERT_TRUE(apn->isEnabled());
    rig.Type("edtAPN1", QStringLiteral("telemetry.apn"));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    // Storing the slot's pages also sets the first word of its Ethernet
    // record (parameter 852) to 4, whatever module the slot holds.
    const std::map<quint16, QByteArray> expected{{kModule1ApnId, QByteArray("telemetry.apn")},
                                                 {852, QByteArray("\x04\0\0\0", 4)}};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
}

TEST(TamrixK8EditorSend, TheRegisterMapTravelsAsTheModbusListsSay)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // "+ Add Modbus Device": block 0
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSSIDevice"));
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
    for (const char* type : {"U_INT16", "FLOAT", "S_INT16"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    // Block 0: channel (id 335) 3 "SSI", slave address (id 341) and start
    // register (id 343) 1 as the page showed them, register count (id 342) 4; the map
    // entries 494 + k hold 0, 6, 1: the first is already 0 and does not travel.
    // Each added variable outgrew the block: slot 0, then 1-2, then 3-5 in
    // the freed measurement-map entry 0 (ids 5000 key 64, 5001 first, 5002 count).
    const std::map<quint16, QByteArray> expected{{335, QByteArray(1, '\x03')},
                                                 {341, QByteArray("\x01\x00", 2)},
                                                 {342, QByteArray("\x04\x00", 2)},
                                                 {343, QByteArray("\x01\x00", 2)},
                                                 {495, QByteArray("\x06\x00", 2)},
                                                 {496, QByteArray("\x01\x00", 2)},
                                                 {5000, QByteArray("\x40\0\0\0", 4)},
                                                 {5001, QByteArray(1, '\x03')},
                                                 {5002, QByteArray(1, '\x03')}};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
}

// A Modbus device with two variables and a sensor on its variable 1: the
// logger gets the device's measurement block and a sensor source that
// points into it.
TEST(TamrixK8EditorSend, ASensorOnAModbusVariableReachesTheLoggerWithItsBlock)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // "+ Add Modbus Device": block 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("DBA")));
    rig.Type("edtSSIName", QStringLiteral("Flow meter"));
    for (const char* type : {"U_INT16", "FLOAT"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }
    ASSERT_TRUE(rig.Frame->ClickNode(60)); // "+ Add Sensor": sensor 1
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIDevice"));
    auto* variable = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIVariable"));
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    device->setCurrentIndex(device->findText(QStringLiteral("Flow meter")));
    ASSERT_EQ(variable->count(), 2);
    variable->setCurrentIndex(variable->findText(QStringLiteral("1")));

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    // The first variable took map entry 0 (ids 5000 + f) at slot 0; the
    // second needed two slots, so the block moved to entry 1 (ids 5008 key
    // 64 + device 0, 5009 first slot, 5010 count) at slots 1-2 and entry 0
    // is free again, as the logger already had it.
    const auto& parameters = rig.Rig.Sim.Device.K8Parameters;
    EXPECT_EQ(parameters.count(5000), 0u);
    ASSERT_EQ(parameters.count(5008), 1u);
    EXPECT_EQ(parameters.at(5008), QByteArray("\x40\0\0\0", 4));
    EXPECT_EQ(parameters.at(5009), QByteArray(1, '\x01'));
    EXPECT_EQ(parameters.at(5010), QByteArray(1, '\x02'));
    // Sensor 1's source (id 1003) is 65 + slot 1: the block's first variable.
    ASSERT_EQ(parameters.count(1003), 1u);
    EXPECT_EQ(parameters.at(1003), QByteArray("\x42\x00", 2));
    // Block 0: channel (id 335) DBA, two variables in three registers (id 342).
    EXPECT_EQ(parameters.at(335), QByteArray(1, '\x01'));
    EXPECT_EQ(parameters.at(342), QByteArray("\x03\x00", 2));
    // The new block's slave address (id 341) goes as its page shows it, 1, not 0.
    EXPECT_EQ(parameters.at(341), QByteArray("\x01\x00", 2));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// A copy of a Modbus device gets a measurement block of its own, and a
// sensor on one of the copy's variables reaches the logger pointing into it.
TEST(TamrixK8EditorSend, ASensorOnACopiedModbusDeviceReachesTheLoggerWithTheCopysBlock)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // "+ Add Modbus Device": block 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("DBA")));
    rig.Type("edtSSIName", QStringLiteral("Pump"));
    for (const char* type : {"U_INT16", "FLOAT"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }
    // Block 0 now owns slots 1-2 through map entry 1; the copy (block 1)
    // takes the free entry 0 and the first free run of two, slots 3-4.
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(rig.Frame->ClickNode(60)); // "+ Add Sensor": sensor 1
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIDevice"));
    auto* variable = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIVariable"));
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    device->setCurrentIndex(device->findText(QStringLiteral("Pump_copy")));
    ASSERT_EQ(variable->count(), 2);
    variable->setCurrentIndex(variable->findText(QStringLiteral("2")));

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    // Map entry 0 (ids 5000 key, 5001 first slot, 5002 count): key 64 + 1.
    const auto& parameters = rig.Rig.Sim.Device.K8Parameters;
    ASSERT_EQ(parameters.count(5000), 1u);
    EXPECT_EQ(parameters.at(5000), QByteArray("\x41\0\0\0", 4));
    EXPECT_EQ(parameters.at(5001), QByteArray(1, '\x03'));
    EXPECT_EQ(parameters.at(5002), QByteArray(1, '\x02'));
    // Sensor 1's source (id 1003) is 65 + slot 4: the copy's variable 2.
    ASSERT_EQ(parameters.count(1003), 1u);
    EXPECT_EQ(parameters.at(1003), QByteArray("\x45\x00", 2));
    // Block 1 (ids 334 + 16 + f): channel DBA (id 351), three registers (id 358).
    EXPECT_EQ(parameters.at(351), QByteArray(1, '\x01'));
    EXPECT_EQ(parameters.at(358), QByteArray("\x03\x00", 2));
    EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

TEST(TamrixK8EditorSend, ResetDeviceSendsOnlyAWholeDefaultsImage)
{
    struct TCase {
        const char* Name;
        int DefaultsSize; // -1: no defaults file
        bool Sent;
        const char* Message;
    };
    const TCase cases[] = {
        {"no defaults file", -1, false, "No default configuration file found."},
        {"a short defaults file", kK8ImageSize - 1, false,
         "Error opening default configuration file - file missing/corrupt?"},
        {"a long defaults file", kK8ImageSize + 1, false,
         "Error opening default configuration file - file missing/corrupt?"},
        {"a whole defaults image", kK8ImageSize, true, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        // The defaults name another site and another address.
        QByteArray defaults = FixtureImage();
        defaults.replace(kSiteName, 9, "Reset Dam");
        defaults[kCommsAddress] = 99;
        if (c.DefaultsSize >= 0) {
            ASSERT_TRUE(WriteDefaults(rig, defaults.leftJustified(c.DefaultsSize, '\0', true)));
        }
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);

        ASSERT_TRUE(rig.Execute(kActionResetDevice));
        WaitFor(rig.Rig.Clock, 100, 10);

        if (c.Message) {
            EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(QString::fromLatin1(c.Message)));
        }
        if (!c.Sent) {
            EXPECT_TRUE(rig.Rig.Sim.Device.Writes.empty());
            EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());
            continue;
        }
        ASSERT_TRUE(rig.WaitForCommits(1));
        // Only the site name differs; the logger keeps its address.
        const std::map<quint16, QByteArray> expected{{kSiteNameId, QByteArray("Reset Dam")}};
        EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
        EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        // The profile's files hold the defaults the logger took, as after a
        // Send: opened again, the profile shows them.
        const QDir folder(rig.Rig.Profile.ProfileFolder());
        QFile current(folder.filePath(TConfigFileStore::ConfigFileName(rig.Rig.Profile.Type)));
        ASSERT_TRUE(current.open(QIODevice::ReadOnly));
        const QByteArray stored = current.readAll();
        EXPECT_TRUE(stored == *rig.Rig.Profile.K8Image) << "the current copy is the profile's";
        EXPECT_EQ(stored.mid(kSiteName, 9), QByteArray("Reset Dam"));
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::Files).size(), 1);
    }
}

namespace {

// Reset Device on the logger "K8A-0040" with defaults that take the comms
// address from the serial number: the logger takes the record of the
// address 42 (40 + 2).
void ResetToSerialAddressing(TK8Rig& rig)
{
    ASSERT_TRUE(rig.Retrieved);
    rig.Rig.Profile.SerialNo = QStringLiteral("K8A-0040");
    ASSERT_TRUE(WriteDefaults(rig, SerialAddressingDefaults()));
    rig.Rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionResetDevice));
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kCommsAddressId), QByteArray("\x2A\x00", 2));
}

} // namespace

// Defaults that take the comms address from the serial number (flag bit 0
// at 72, offset at 56): the reset moves the logger to that address, and the
// profile follows it so that the next connection reaches the logger.
TEST(TamrixK8EditorSend, ResetWithSerialAddressingMovesTheProfileAlong)
{
    TK8Rig rig;
    ASSERT_NO_FATAL_FAILURE(ResetToSerialAddressing(rig));
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, 42);
    EXPECT_EQ(quint8(rig.Rig.Profile.CalibrationBlock[kCalibrationCommsAddress]), 42);
    TLoggerProfile reread;
    reread.SetBaseFolder(rig.Rig.Profile.BaseFolder());
    reread.Name = rig.Rig.Profile.Name;
    ASSERT_TRUE(reread.LoadProfile());
    EXPECT_EQ(reread.CommsAddr, 42);

    rig.Rig.Comms.Disconnect();
    ASSERT_TRUE(rig.Rig.Connect(false)) << "the logger answers at its new address";
    EXPECT_EQ(rig.Rig.Comms.GetConfig(), TResultCode::Done);
}

// A logger that already holds the serial-number addressing of the defaults
// at another address (set so by a file loaded and sent, which keeps the
// logger's address) is moved all the same: the reset takes the defaults'
// addressing whole.
TEST(TamrixK8EditorSend, ResetWithSerialAddressingMovesALoggerHoldingTheBoxAtAnotherAddress)
{
    TK8Rig rig(SerialAddressingDefaults());
    ASSERT_NO_FATAL_FAILURE(ResetToSerialAddressing(rig));
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, 42);
}

// Defaults that take the address from the serial number, on a logger
// whose serial number with the offset gives no address (no number there and
// no offset, or a sum past the largest address): the logger keeps its
// address, the profile stays with it, and the editor left on the reset
// offers no change and refuses nothing when a page is left.
TEST(TamrixK8EditorSend, ResetWithSerialAddressingThatGivesNoAddressKeepsTheLoggersAddress)
{
    const struct {
        const char* Serial;
        quint16 Offset;
    } cases[] = {{"K8A-WXYZ", 0}, {"K8A-9999", 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Serial);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        rig.Rig.Profile.SerialNo = QLatin1String(c.Serial);
        QByteArray defaults = SerialAddressingDefaults();
        K8WriteU16(defaults, 56, c.Offset);
        ASSERT_TRUE(WriteDefaults(rig, defaults));
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Execute(kActionResetDevice));
        ASSERT_TRUE(rig.WaitForCommits(1));
        EXPECT_EQ(rig.Rig.Sim.Device.Address, TDeviceRig::kAddress);
        EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
        EXPECT_EQ(K8ReadU16(*rig.Rig.Profile.K8Image, 58), TDeviceRig::kAddress);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        const QStringList told = rig.Rig.Prompter.Messages();
        EXPECT_TRUE(rig.Frame->ClickNode(K8Node::Addressing));
        EXPECT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(rig.Rig.Prompter.Messages(), told);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        QDateTime time;
        EXPECT_EQ(rig.Rig.Comms.ReadClock(time), TResultCode::Done) << "the logger answers where it did";
    }
}

// The same reset on a logger whose address is set apart from its
// configuration: it takes the record and answers where it did, and the
// profile stays there.
TEST(TamrixK8EditorSend, ResetWithSerialAddressingOnALoggerThatKeepsItsAddressKeepsTheProfile)
{
    TK8Rig rig;
    rig.Rig.Sim.Device.K8MovesToConfiguredAddress = false;
    ASSERT_NO_FATAL_FAILURE(ResetToSerialAddressing(rig));
    EXPECT_EQ(rig.Rig.Sim.Device.Address, TDeviceRig::kAddress);
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
    QDateTime time;
    EXPECT_EQ(rig.Rig.Comms.ReadClock(time), TResultCode::Done) << "the next command reaches the logger";
}

// Blocks in the logger's hold change nothing until the commit; once the
// commit went out the logger may have applied them, and a send that fails
// from there is called partly sent.
TEST(TamrixK8EditorSend, AFailureAfterTheCommitWentOutIsCalledPartlySent)
{
    // Requests: empty the hold, identifier, block, empty write, commit,
    // identifier.
    const struct {
        const char* Name;
        int Request;
        const char* Told;
    } cases[] = {
        {"link gone at the block", 3, "The configuration was not sent: the device did not confirm it."},
        {"link gone after the commit", 6,
         "The configuration was partly sent: the logger may hold some of the changes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        rig.Rig.Sim.Logger.Faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + c.Request - 1;
        rig.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        const QStringList messages = rig.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(QLatin1String(c.Told))) << messages.first().toStdString();
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage()) << "the profile keeps what it had";
    }
}

// The link goes once the commit went out: the logger applied the site name
// (the simulated logger's record says so), which nobody could ask. The
// user types the name the profile holds back, or discards: the editor
// still has the name to send, and the next Send puts the logger back to
// what the editor shows.
TEST(TamrixK8EditorSend, ASiteNameTheCutCommitMayHaveAppliedIsSentAgainOnceItsEditIsSetBack)
{
    // Requests: empty the hold, identifier, block, empty write, commit,
    // identifier.
    constexpr int kIdentifierAfterCommit = 6;
    const struct {
        const char* Name;
        bool Discard;
    } rows[] = {{"the edit discarded", true}, {"the name typed back", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        rig.Rig.Sim.Logger.Faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + kIdentifierAfterCommit - 1;
        rig.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        rig.Rig.Sim.Logger.Faults = TSimFaults{};
        ASSERT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir")) << "the logger applied it";
        ASSERT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());

        rig.Rig.Prompter.Clear();
        if (row.Discard) {
            rig.Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
        } else {
            rig.Type("edtSiteName", QStringLiteral("Upper Dam"));
        }
        ASSERT_TRUE(rig.Rig.Connect(false));
        EXPECT_TRUE(rig.Frame->Session()->Modified()) << "the logger may hold another name than the one shown";
        ASSERT_TRUE(rig.Execute(kActionSendConfig)) << "Send is offered";
        ASSERT_TRUE(rig.WaitForCommits(2));
        EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Upper Dam"));
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
}

// The Abort button pressed while Send waits on the logger, before anything
// was committed and once the commit went out (the logger silent since):
// the message names the cancel,
// not a device that did not confirm, and says whether the logger may hold
// part of the send; the edit stays a change and nothing is called sent.
TEST(TamrixK8EditorSend, AnAbortedSendSaysItWasCancelled)
{
    const struct {
        const char* Name;
        bool AfterCommit;
        const char* Told;
    } cases[] = {
        {"aborted at the first request", false,
         "The configuration was not sent: the send was cancelled."},
        {"aborted once the commit went out", true,
         "The send was cancelled after part of the configuration went out: the logger may hold some of the changes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        TSimDevice& device = rig.Rig.Sim.Device;
        if (c.AfterCommit) {
            const auto window = device.OnRegistersWritten;
            device.OnRegistersWritten = [&, window](quint16 start, int count) {
                if (window)
                    window(start, count);
                // The user gives up on a logger that falls silent after it.
                if (start == 63 && count == 1 && device.Register(63) == 63) {
                    rig.Rig.Sim.Logger.Faults.Silent = true;
                    rig.Rig.AbortFlag = true;
                }
            };
        } else {
            QTimer::singleShot(0, rig.Frame.get(), [&] { rig.Rig.AbortFlag = true; });
        }
        rig.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        rig.Rig.AbortFlag = false;

        const QStringList messages = rig.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(QLatin1String(c.Told))) << messages.first().toStdString();
        EXPECT_FALSE(messages.join(QLatin1Char('|')).contains(QLatin1String("did not confirm")));
        EXPECT_FALSE(messages.contains(QStringLiteral("Configuration sent successfully")));
        EXPECT_EQ(device.K8Commits, c.AfterCommit ? 1 : 0);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage()) << "the profile keeps what it had";
    }
}

// Send pressed again, or Discard, Load or Reset Device, while Send waits on
// the logger: the editor offers none of them and starts no second command,
// so nothing is told but the one send's outcome.
TEST(TamrixK8EditorSend, NothingElseStartsWhileSendWaits)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    std::vector<int> enabled;
    bool pressed = false;
    QTimer::singleShot(0, rig.Frame.get(), [&] {
        rig.Type("edtSiteName", QStringLiteral("Typed Late"));
        for (const int tag : {kActionSendConfig, kActionDiscardChanges, kActionLoadConfig, kActionResetDevice,
                              kActionSaveAsDefault})
            if (rig.Execute(tag))
                enabled.push_back(tag);
        pressed = true;
    });
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(rig.WaitForCommits(1));
    EXPECT_TRUE(enabled.empty()) << "first action offered while Send waited: " << enabled.front();
    EXPECT_EQ(rig.Rig.Prompter.Messages(), QStringList{QStringLiteral("Configuration sent successfully")});
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir"));
    EXPECT_EQ(rig.Rig.Sim.Logger.Counters.Overlaps, 0);
    EXPECT_TRUE(rig.Frame->Session()->Modified()) << "the late name is still a change";
    ASSERT_TRUE(rig.Execute(kActionSendConfig)) << "Send is offered again once the first has ended";
    ASSERT_TRUE(rig.WaitForCommits(2));
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Typed Late"));
}

// A send carrying a new comms address that fails once the commit went out:
// the logger may have moved, so the message names the address it may now
// answer at as well as the partial send; a send that failed before the
// commit names none, since the logger still answers where it did.
TEST(TamrixK8EditorSend, AFailedSendThatCarriedTheAddressNamesWhereTheLoggerMayAnswer)
{
    // Requests: empty the hold, identifier, block, empty write, commit,
    // identifier.
    const struct {
        const char* Name;
        int Request;
        bool MayHaveMoved;
    } cases[] = {
        {"link gone at the block", 3, false},
        {"link gone after the commit", 6, true},
    };
    const QString named = QStringLiteral("The logger may now answer at comms address 250 instead of 7.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        auto* address = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
        ASSERT_NE(address, nullptr);
        address->setValue(250);
        rig.Rig.Sim.Logger.Faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + c.Request - 1;
        rig.Rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(rig.Execute(kActionSendConfig));

        const QStringList messages = rig.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first().contains(named), c.MayHaveMoved) << messages.first().toStdString();
        EXPECT_EQ(rig.Rig.Sim.Device.Address, c.MayHaveMoved ? 250 : TDeviceRig::kAddress) << "the simulated logger";
        EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress) << "nothing confirmed the move";
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// A send carrying a new comms address whose link goes as the read that
// confirms it reaches the logger at the new address: the logger moved, the
// profile could not learn it. The next connection finds nothing at the old
// address and asks where the logger may now answer: with the logger's own
// serial number there the profile follows it (the file too) and the next
// send reaches it; another number there moves nothing and says so; with no
// serial number to check, the user decides. A logger still at the old
// address clears what the profile noted.
TEST(TamrixK8EditorSend, TheNextConnectionAsksWhereALinkLostAtTheConfirmationLeftTheLogger)
{
    enum class TSerial { Own, Other, None };
    const struct {
        const char* Name;
        TSerial Serial;
        int Answer; // to the question asked without a serial number; 0: none asked; -1: none given
        bool Follows;
        const char* Told; // in the reason of a connection that failed
    } cases[] = {
        {"the logger's own serial number there", TSerial::Own, 0, true, ""},
        {"another serial number there", TSerial::Other, 0, false,
         "The logger that answers at comms address 250, where a send may have moved this one, has the serial "
         "number "},
        {"no serial number, the user takes the address", TSerial::None, TModalResult::Yes, true, ""},
        {"no serial number, the user does not", TSerial::None, TModalResult::No, false,
         "the profile keeps comms address 7. Set the address in the connection settings"},
        // Nobody there to answer (an unattended run): the question's default.
        {"no serial number, nobody answers", TSerial::None, -1, false,
         "the profile keeps comms address 7. Set the address in the connection settings"},
    };
    const auto savedAddress = [](const TLoggerProfile& profile, const char* key) {
        return QSettings(profile.ProfileFilePath(), QSettings::IniFormat)
            .value(QStringLiteral("Logger/") + QLatin1String(key), -1)
            .toInt();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK8Rig rig;
        ASSERT_TRUE(rig.Retrieved);
        ASSERT_EQ(rig.Rig.Comms.ReadSerialNumber(), TResultCode::Done);
        const QString own = rig.Rig.Profile.SerialNo;
        ASSERT_FALSE(own.isEmpty());
        rig.Rig.Profile.CommsAddr = TDeviceRig::kAddress;
        ASSERT_TRUE(rig.Rig.Profile.SaveProfile());
        rig.Rig.Profile.SerialNo = c.Serial == TSerial::Own ? own
            : c.Serial == TSerial::Other                    ? QStringLiteral("SIM0002")
                                                            : QString();
        rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(250);
        rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
        // Requests: empty the hold, identifier, block, empty write, commit,
        // identifier (at the new address: the link goes with it).
        rig.Rig.Sim.Logger.Faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + 5;
        rig.Rig.Prompter.QueueResult(TModalResult::No); // no reconnection from the editor
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        ASSERT_EQ(rig.Rig.Sim.Device.Address, 250) << "the logger took the address";
        ASSERT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
        EXPECT_EQ(savedAddress(rig.Rig.Profile, "CommsAddrUnconfirmed"), 250) << "noted for a later start too";

        rig.Rig.Sim.Logger.Faults.DropAfter = -1;
        rig.Rig.Comms.Disconnect();
        rig.Rig.Prompter.Clear();
        if (c.Answer > 0)
            rig.Rig.Prompter.QueueResult(c.Answer);
        QString reason;
        EXPECT_EQ(rig.Rig.Connect(true, &reason), c.Follows) << reason.toStdString();
        const QStringList asked = rig.Rig.Prompter.Messages();
        if (c.Answer) {
            ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
            EXPECT_TRUE(asked.first().startsWith(QStringLiteral(
                "No logger answered at comms address 7. A send may have moved this logger to comms address 250")))
                << asked.first().toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        }
        EXPECT_EQ(rig.Rig.Profile.CommsAddr, c.Follows ? 250 : TDeviceRig::kAddress);
        EXPECT_EQ(savedAddress(rig.Rig.Profile, "CommsAddr"), c.Follows ? 250 : TDeviceRig::kAddress);
        if (!c.Follows) {
            EXPECT_TRUE(reason.contains(QLatin1String(c.Told))) << reason.toStdString();
            EXPECT_TRUE(rig.Rig.Profile.CommsAddrUnconfirmed.has_value()) << "still asked there next time";
            continue;
        }
        EXPECT_FALSE(rig.Rig.Profile.CommsAddrUnconfirmed.has_value());
        EXPECT_EQ(savedAddress(rig.Rig.Profile, "CommsAddrUnconfirmed"), -1);
        // The change goes again, to where the logger answers.
        rig.Rig.Prompter.Clear();
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        EXPECT_EQ(rig.Rig.Prompter.Messages(), QStringList{QStringLiteral("Configuration sent successfully")});
        EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters.at(kSiteNameId), QByteArray("Lower Weir"));
    }

    // Noted, but the logger never left: it answers at the old address, and
    // the note goes.
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Rig.Profile.CommsAddr = TDeviceRig::kAddress;
    rig.Rig.Profile.CommsAddrUnconfirmed = 250;
    ASSERT_TRUE(rig.Rig.Profile.SaveProfile());
    ASSERT_TRUE(rig.Rig.Profile.SaveIdentity());
    rig.Rig.Comms.Disconnect();
    EXPECT_TRUE(rig.Rig.Connect(true));
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, TDeviceRig::kAddress);
    EXPECT_FALSE(rig.Rig.Profile.CommsAddrUnconfirmed.has_value());
    EXPECT_EQ(savedAddress(rig.Rig.Profile, "CommsAddrUnconfirmed"), -1);
    EXPECT_TRUE(rig.Rig.Prompter.Messages().isEmpty());
}

// The same cut send, and the link opened again without asking anything (as
// after the window's reconnection the editor reads the logger): Retrieve
// finds nothing at the old address and reads the logger where its serial
// number says it moved; the profile (and its file) follows it there, and
// what it read is what the logger applied.
TEST(TamrixK8EditorSend, ARetrieveAfterALinkLostAtTheConfirmationReadsWhereTheLoggerMoved)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_EQ(rig.Rig.Comms.ReadSerialNumber(), TResultCode::Done);
    rig.Rig.Profile.CommsAddr = TDeviceRig::kAddress;
    ASSERT_TRUE(rig.Rig.Profile.SaveProfile());
    rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->setValue(250);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    // Requests: empty the hold, identifier, block, empty write, commit,
    // identifier (at the new address: the link goes with it).
    rig.Rig.Sim.Logger.Faults.DropAfter = rig.Rig.Sim.Logger.Counters.Requests + 5;
    rig.Rig.Prompter.QueueResult(TModalResult::No); // no reconnection from the editor
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_EQ(rig.Rig.Sim.Device.Address, 250) << "the logger took the address";
    ASSERT_EQ(rig.Rig.Profile.CommsAddrUnconfirmed, std::optional<int>(250));

    rig.Rig.Sim.Logger.Faults.DropAfter = -1;
    rig.Rig.Comms.Disconnect();
    rig.Rig.Prompter.Clear();
    ASSERT_TRUE(rig.Rig.Connect(false));
    EXPECT_EQ(rig.Rig.Comms.GetConfig(), TResultCode::Done) << rig.Rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(rig.Rig.Profile.CommsAddr, 250);
    EXPECT_EQ(QSettings(rig.Rig.Profile.ProfileFilePath(), QSettings::IniFormat)
                  .value(QStringLiteral("Logger/CommsAddr"), -1)
                  .toInt(),
              250)
        << "a later start finds the logger too";
    EXPECT_FALSE(rig.Rig.Profile.CommsAddrUnconfirmed.has_value());
    ASSERT_TRUE(rig.Rig.Profile.K8Image);
    EXPECT_TRUE(rig.Rig.Profile.K8Image->contains("Lower Weir")) << "the configuration the logger applied was read";
    EXPECT_TRUE(rig.Rig.Prompter.Messages().isEmpty()) << rig.Rig.Prompter.Messages().join('|').toStdString();
}

// Send pressed while another command holds the device (the window's poll
// waiting on the logger): nothing goes out, the message says the device is
// busy rather than that it did not confirm, the link stays open, no
// reconnection is offered, and Send goes through once the other has ended.
TEST(TamrixK8EditorSend, ASendWhileAnotherCommandHoldsTheDeviceSaysItIsBusy)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    rig.Type("edtSiteName", QStringLiteral("Lower Weir"));
    bool pressed = false;
    {
        const TLoggerCommunication::TCommand other(rig.Rig.Comms);
        ASSERT_TRUE(other);
        QTimer::singleShot(0, rig.Frame.get(), [&] { pressed = rig.Execute(kActionSendConfig); });
        WaitFor(rig.Rig.Clock, 100, 10);
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(rig.Rig.Prompter.Messages(),
              QStringList{QStringLiteral("The device is busy with another command. Nothing was sent; try again when "
                                         "it has ended.")});
    EXPECT_TRUE(rig.Rig.Comms.Connected());
    EXPECT_EQ(rig.Rig.Sim.Device.Writes.size(), 0u);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_EQ(*rig.Rig.Profile.K8Image, FixtureImage());

    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    const std::map<quint16, QByteArray> expected{{kSiteNameId, QByteArray("Lower Weir")}};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Parameters, expected);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// The schedule times of the digital input/output and the digital output
// (start, end): hour, minute and second bytes in UTC.
struct TK8ScheduleBytes {
    int Hour;
    int Minute;
    int Second;
};
constexpr TK8ScheduleBytes kK8Schedules[] = {{3988, 3989, 4025}, {3990, 3991, 4026}, {3976, 3977, 4023}, {3978, 3979, 4024}};

// The bytes of the schedule times of image that are no time of day: the
// editor shows them as 00:00, says so, and stores 00:00:00 there.
QSet<int> DefaultedScheduleBytes(const QByteArray& image)
{
    QSet<int> bytes;
    for (const TK8ScheduleBytes& t : kK8Schedules)
        if (quint8(image[t.Hour]) > 23 || quint8(image[t.Minute]) > 59 || quint8(image[t.Second]) > 59)
            bytes << t.Hour << t.Minute << t.Second;
    return bytes;
}

// What a logger may hold: the fixture, the all-zero image of a new logger,
// all 0xFF and random bytes (texts at their full width, codes outside every
// list, values outside every range).
std::vector<std::pair<QString, QByteArray>> LoggerImages()
{
    std::vector<std::pair<QString, QByteArray>> images = {
        {QStringLiteral("fixture"), FixtureImage()},
        {QStringLiteral("all zero"), QByteArray(kK8ImageSize, '\0')},
        {QStringLiteral("all 0xFF"), QByteArray(kK8ImageSize, '\xFF')},
    };
    for (const quint32 seed : {1u, 2u, 3u}) {
        QRandomGenerator random(seed);
        QByteArray image(kK8ImageSize, '\0');
        for (char& byte : image)
            byte = char(random.bounded(256));
        images.emplace_back(QStringLiteral("random %1").arg(seed), image);
    }
    return images;
}

// Every time of day the K8 keeps as bytes: the schedules above, the comms
// slots' start and end (hour, minute at 76 + 262k + 258 and + 260, k = 0, 1)
// and each SDI-12 device's first measurement, interval, first command and
// command interval (hour, minute, second at 4048 + 48d + 28, 31, 42, 45).
std::vector<std::vector<int>> K8TimeFields()
{
    std::vector<std::vector<int>> fields;
    for (const TK8ScheduleBytes& t : kK8Schedules)
        fields.push_back({t.Hour, t.Minute, t.Second});
    for (const int slot : {0, 1})
        for (const int at : {258, 260})
            fields.push_back({76 + 262 * slot + at, 76 + 262 * slot + at + 1});
    for (int device = 0; device < 10; ++device)
        for (const int at : {28, 31, 42, 45}) {
            const int base = 4048 + 48 * device + at;
            fields.push_back({base, base + 1, base + 2});
        }
    return fields;
}

bool IsTimeOfDay(const QByteArray& image, const std::vector<int>& bytes)
{
    const int limits[] = {23, 59, 59};
    for (size_t k = 0; k < bytes.size(); ++k)
        if (quint8(image[bytes[k]]) > limits[k])
            return false;
    return true;
}

// Showing every page of whatever the logger holds changes nothing: a time
// that is no time of day is held, and told of; nothing else is said.
TEST(TamrixK8EditorSend, WalkingEveryPageChangesNothingAndTellsOfTimesThatAreNone)
{
    for (const auto& [name, image] : LoggerImages()) {
        SCOPED_TRACE(name.toStdString());
        TK8Rig rig(image);
        ASSERT_TRUE(rig.Retrieved);
        const QByteArray opened = rig.Frame->Session()->WorkingCopy();
        QSet<int> noTime;
        for (const std::vector<int>& field : K8TimeFields())
            if (!IsTimeOfDay(opened, field))
                noTime.unite(QSet<int>(field.begin(), field.end()));
        QList<int> nodes;
        for (QTreeWidgetItemIterator it(rig.Frame->Tree()); *it; ++it) {
            const int data = (*it)->data(0, Qt::UserRole).toInt();
            if (data != 60 && data != 70 && data != 71 && data != 72) // the "+ Add" nodes
                nodes << data;
        }
        for (const int data : nodes)
            EXPECT_TRUE(rig.Frame->ClickNode(data)) << data;
        ASSERT_TRUE(rig.Frame->ClickNode(nodes.first()));
        for (const QString& message : rig.Rig.Prompter.Messages())
            EXPECT_TRUE(message.contains(QLatin1String("The time the logger holds is kept until you set another"))) << message.toStdString();
        EXPECT_EQ(rig.Rig.Prompter.Messages().isEmpty(), noTime.isEmpty());
        const QByteArray walked = rig.Frame->Session()->WorkingCopy();
        EXPECT_EQ(ImageDifferences(opened, walked), QList<int>());
    }
}

// Whatever the logger holds (the fixture, the all-zero image of a new
// logger, all 0xFF, random bytes with texts at their full width and codes
// outside every list), in the C and the German regional settings: opening
// and leaving asks nothing, Save writes the image as it was opened (but for
// the time stamp), and a Send after a change taken back writes nothing to
// the logger, while the profile's copy keeps what the logger holds. A
// schedule time that is no time of day is held: the editor says so on
// opening, and keeps it.
TEST(TamrixK8EditorSend, OpenLeaveSaveAndSendChangeNothingUnasked)
{
    std::vector<std::pair<QString, QByteArray>> images = LoggerImages();
    // Modbus register map words (192 at 1456) past what the devices' register
    // counts read: left there by an earlier configuration.
    QByteArray staleMap = FixtureImage();
    for (int entry = 0; entry < 12; ++entry)
        K8WriteU16(staleMap, 1456 + 2 * entry, quint16(entry % 8));
    images.emplace_back(QStringLiteral("stale register map"), staleMap);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        for (const auto& [name, image] : images) {
            SCOPED_TRACE(name.toStdString());
            TK8Rig rig(image, locale);
            ASSERT_TRUE(rig.Retrieved);
            const QByteArray opened = *rig.Rig.Profile.K8Image;
            for (const QString& message : rig.Rig.Prompter.Messages())
                EXPECT_TRUE(message.contains(QLatin1String("The time the logger holds is kept until you set another"))) << message.toStdString();
            const bool warned = !rig.Rig.Prompter.Messages().isEmpty();
            const QSet<int> defaulted = DefaultedScheduleBytes(opened);
            EXPECT_EQ(warned, !defaulted.isEmpty());
            const QByteArray kept = opened;

            // Leaving asks nothing, warned or not.
            rig.Rig.Prompter.Clear();
            rig.Rig.Prompter.QueueResult(TModalResult::Cancel);
            EXPECT_TRUE(rig.Frame->CanLeave());
            EXPECT_TRUE(rig.Rig.Prompter.Calls().empty()) << rig.Rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(*rig.Rig.Profile.K8Image, opened) << "the profile's copy changes only with a send or read";

            // Save writes every parameter as it was opened, but for the time
            // stamp (the file holds the parameters as records over an
            // all-zero image).
            rig.Rig.Prompter.Clear();
            const QString path = rig.Rig.Base.filePath(QStringLiteral("saved.tamrixk8cfg"));
            QFile::remove(path);
            rig.Rig.Prompter.QueueText(path);
            ASSERT_TRUE(rig.Execute(kActionSaveConfig));
            QByteArray saved(kK8ImageSize, '\0');
            (void)ApplyDeltaFile(QFile::exists(path) ? ReadAll(path) : QByteArray(), saved);
            // The Modbus register map of an all-0xFF or random image holds
            // words whose high byte no data type shows: they stay too.
            for (int index = 0; index < kK8ParameterCount; ++index) {
                const TK8Field field = *K8FieldAt(index);
                if (field.Offset < kK8StampOffset + 4)
                    continue;
                EXPECT_EQ(saved.mid(field.Offset, field.Size), kept.mid(field.Offset, field.Size))
                    << "parameter " << field.Id;
            }
            EXPECT_EQ(*rig.Rig.Profile.K8Image, opened);

            // A change taken back and sent writes nothing to the logger.
            rig.Rig.Prompter.Clear();
            auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
            ASSERT_NE(site, nullptr);
            site->setFocus();
            QTest::keyClick(site, Qt::Key_End);
            if (site->text().size() < site->maxLength()) {
                QTest::keyClicks(site, QStringLiteral("x"));
                QTest::keyClick(site, Qt::Key_Backspace);
            } else {
                const QString last = site->text().right(1);
                QTest::keyClick(site, Qt::Key_Backspace);
                site->insert(last);
            }
            if (rig.Execute(kActionSendConfig))
                WaitFor(rig.Rig.Clock, 100, 10);
            // Nothing travels, held times included.
            EXPECT_TRUE(rig.Rig.Sim.Device.K8Parameters.empty());
            EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 0);
            EXPECT_TRUE(rig.Rig.Sim.Device.Writes.empty());
            EXPECT_FALSE(rig.Frame->Session()->Modified()) << rig.Rig.Prompter.Messages().join('|').toStdString();
            QByteArray profile = *rig.Rig.Profile.K8Image;
            profile.replace(kK8StampOffset, 4, opened.mid(kK8StampOffset, 4));
            EXPECT_EQ(ImageDifferences(profile, kept), QList<int>());
        }
    }
}

namespace {

// The id of the parameter at an image offset, 0 for none.
quint16 IdAt(int offset)
{
    for (int index = 0; index < kK8ParameterCount; ++index)
        if (const TK8Field field = *K8FieldAt(index); field.Offset == offset)
            return field.Id;
    return 0;
}

} // namespace

// Sensors as the logger holds them (108-byte records at 4528: related
// sensor u16 +14, source u16 +12, units +37, normal log rate u16 +90,
// duration u16 +94, process mode i32 +104; catalogue codes 5 bytes each at
// +50..+74): sensor 1 with a source code, a process mode and a related
// number the page's lists lack, sensor 2 a Period Average. Edits of other
// fields send those fields, the duration that follows a Period Average's
// rate and the catalogue codes an edited sensor gets, never the held values.
TEST(TamrixK8EditorSend, HeldSensorValuesStayOnTheLoggerAndAPeriodAveragesDurationTravelsWithItsRate)
{
    constexpr int kSensor = 4528;
    constexpr int kSensorSize = 108;
    QByteArray held = FixtureImage();
    const int second = kSensor + kSensorSize;
    K8WriteU16(held, kSensor + 12, 40);
    K8WriteU16(held, kSensor + 14, 99);
    K8WriteU32(held, kSensor + 104, 9);
    K8WriteU16(held, kSensor + 90, 15);
    K8WriteU16(held, kSensor + 94, 7);
    held.replace(kSensor + 16, 5, "Level");
    K8WriteU16(held, second + 12, 1);
    K8WriteU32(held, second + 8, 0x3F800000u);
    K8WriteU32(held, second + 104, 2);
    K8WriteU16(held, second + 90, 15);
    K8WriteU16(held, second + 94, 15);
    held.replace(second + 16, 4, "Rain");
    TK8Rig rig(held);
    ASSERT_TRUE(rig.Retrieved);

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    rig.Type("edtUnits", QStringLiteral("m"));
    auto* rate = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnNormalLogRate"));
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("30"));
    ASSERT_TRUE(rig.Frame->ClickNode(101));
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("60"));
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));

    std::map<quint16, QByteArray> sent = rig.Rig.Sim.Device.K8Parameters;
    // The catalogue codes of the two sensors edited: filled in where empty.
    for (const int record : {kSensor, second})
        for (int code = 50; code < 75; code += 5)
            sent.erase(IdAt(record + code));
    const std::map<quint16, QByteArray> expected{
        {IdAt(kSensor + 37), QByteArray("m")},
        {IdAt(kSensor + 90), QByteArray("\x1e\x00", 2)},
        {IdAt(second + 90), QByteArray("\x3c\x00", 2)},
        {IdAt(second + 94), QByteArray("\x3c\x00", 2)},
    };
    for (const auto& [id, bytes] : expected)
        ASSERT_NE(id, 0);
    EXPECT_EQ(sent, expected);
    const QByteArray& logger = *rig.Rig.Profile.K8Image;
    EXPECT_EQ(K8ReadU16(logger, kSensor + 12), 40);
    EXPECT_EQ(K8ReadU16(logger, kSensor + 14), 99);
    EXPECT_EQ(K8ReadU32(logger, kSensor + 104), 9u);
    EXPECT_EQ(K8ReadU16(logger, kSensor + 94), 7);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// A sensor added in the tree and given a source goes out with a Send: from
// then on it is a sensor the logger holds, like the fixture's own. Its
// source taken away afterwards switches it off as it does any sensor the
// logger holds, and the next Send carries that; it is not refused as a
// sensor added without a source.
TEST(TamrixK8EditorSend, ASensorAddedAndSentIsTheLoggersOnceItsSourceIsTakenAway)
{
    TK8Rig rig;
    ASSERT_TRUE(rig.Retrieved);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor), nullptr);
    rig.Type("edtSensorName", QStringLiteral("Pump"));
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    ASSERT_NE(source, nullptr);
    source->setCurrentIndex(source->findText(QStringLiteral("Battery Voltage (External)")));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    rig.Rig.Prompter.Clear();
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_TRUE(rig.WaitForCommits(1));
    ASSERT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")))
        << rig.Rig.Prompter.Messages().join('|').toStdString();
    ASSERT_FALSE(rig.Frame->Session()->Modified());

    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
    const int none = source->findData(0);
    ASSERT_GE(none, 0);
    source->setCurrentIndex(none);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    rig.Rig.Prompter.Clear();
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    const QStringList messages = rig.Rig.Prompter.Messages();
    EXPECT_FALSE(messages.join('|').contains(QLatin1String("has no source"))) << messages.join('|').toStdString();
    ASSERT_TRUE(rig.WaitForCommits(2));
    EXPECT_TRUE(rig.Rig.Prompter.Messages().contains(QStringLiteral("Configuration sent successfully")));
    constexpr int kSensor1Source = 4528 + 12; // sensor 1's record, its source word
    EXPECT_EQ(K8ReadU16(*rig.Rig.Profile.K8Image, kSensor1Source), 0) << "the logger holds sensor 1 off";
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

} // namespace tamrix_k8_editor_send_test
