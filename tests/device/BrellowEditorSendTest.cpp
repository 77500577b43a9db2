// ctest-label: regional
// The Brellow editor end to end: a configuration retrieved from the
// simulated logger over loopback TCP, edited in the editor's controls and
// sent back.
#include "DeviceRig.h"

#include "../config/models/BrellowTestImage.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TfrCfgBrellow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace brellow_editor_send_test {

using namespace BrellowTest;

namespace {

constexpr int kBrellowType = 11;
constexpr quint16 kFirstRegister = 1920; // the image's byte 0
constexpr int kRegisters = kImageSize / 2;
constexpr quint16 kUTCOffsetRegister = 2039;
constexpr quint16 kStampRegisters[] = {2558, 2559};

// The editor on the rig's profile and device, as the window sets it up.
std::unique_ptr<TfrCfgBrellow> OpenEditor(TDeviceRig& rig)
{
    TBrellowEditorServices services;
    services.Prompter = &rig.Prompter;
    services.Clock = &rig.Clock;
    services.Zone = QTimeZone::utc();
    services.BaseFolder = rig.Base.path();
    auto frame = std::make_unique<TfrCfgBrellow>(nullptr, services);
    frame->LoggerComms = &rig.Comms;
    frame->LoggerProfile = &rig.Profile;
    frame->Initialise();
    return frame;
}

void TypeUtcOffset(TfrCfgBrellow& frame, const QString& text)
{
    auto* utc = frame.findChild<QLineEdit*>(QStringLiteral("edtUTCOffset"));
    ASSERT_NE(utc, nullptr);
    utc->selectAll();
    QTest::keyClick(utc, Qt::Key_Delete);
    QTest::keyClicks(utc, text);
}

bool RunAction(TfrCfgBrellow& frame, int tag)
{
    QAction action;
    action.setData(tag);
    frame.ActionUpdate(action);
    if (!action.isEnabled())
        return false;
    frame.ActionExecute(action);
    return true;
}

// Leaves the field the focus is in as the user does, by focusing the tree.
void LeaveField(TfrCfgBrellow& frame)
{
    if (auto* tree = frame.findChild<QTreeWidget*>())
        tree->setFocus();
    QApplication::processEvents();
}

} // namespace

TEST(BrellowEditorSend, AnEditedUtcOffsetReachesItsRegisterAndNothingElseChanges)
{
    TDeviceRig rig(kBrellowType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage());
    ASSERT_TRUE(rig.ConnectAs(kBrellowType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_EQ(*rig.Profile.ModelImage(), FixtureImage());
    const QByteArray before = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);

    const std::unique_ptr<TfrCfgBrellow> editor = OpenEditor(rig);
    TfrCfgBrellow& frame = *editor;
    TypeUtcOffset(frame, QStringLiteral("-3.5"));
    ASSERT_TRUE(RunAction(frame, kActionSendConfig));

    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(frame.Session()->Modified());
    EXPECT_EQ(qint16(rig.Sim.Device.Register(kUTCOffsetRegister)), -210);
    const QByteArray after = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
    ASSERT_EQ(after.size(), before.size());
    for (int reg = 0; reg < kRegisters; ++reg) {
        const quint16 number = quint16(kFirstRegister + reg);
        if (number == kUTCOffsetRegister || number == kStampRegisters[0] || number == kStampRegisters[1])
            continue;
        EXPECT_EQ(after.mid(2 * reg, 2), before.mid(2 * reg, 2)) << "register " << number;
    }
    // What the logger holds now is what the profile holds, and nothing is left to ask.
    EXPECT_EQ(after, *rig.Profile.ModelImage());
    EXPECT_TRUE(frame.CanLeave());
}

TEST(BrellowEditorSend, ASendTheLoggerStopsAnsweringKeepsTheProfileAndTheEdit)
{
    TDeviceRig rig(kBrellowType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage());
    ASSERT_TRUE(rig.ConnectAs(kBrellowType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TfrCfgBrellow> editor = OpenEditor(rig);
    TypeUtcOffset(*editor, QStringLiteral("-3.5"));
    // The logger takes two more requests, then falls silent part way.
    rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + 2;

    ASSERT_TRUE(RunAction(*editor, kActionSendConfig));
    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_EQ(*rig.Profile.ModelImage(), FixtureImage());
    EXPECT_TRUE(editor->Session()->Modified());
    EXPECT_EQ(Get16(editor->Session()->WorkingCopy(), kUTCOffset), -210);
    // The profile's current copy holds what the logger holds (the blocks it
    // took are as they were); no archive copy is made of a send not taken whole.
    const QDir folder(rig.Base.filePath(rig.Profile.Name));
    QFile current(folder.filePath(TConfigFileStore::ConfigFileName(kBrellowType)));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), FixtureImage());
    EXPECT_FALSE(folder.exists(QStringLiteral("Archive")));
    // The unsent edit still counts: leaving asks.
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(editor->CanLeave());
}

// After a Send the editor goes on as one newly opened on what the logger
// holds: a value beyond what the field takes is refused and the field shows
// the stored value again, whatever was changed and set back before the Send
// (a list set back from its open list among them).
TEST(BrellowEditorSend, AValueRefusedAfterASendShowsTheStoredValueAgain)
{
    TDeviceRig rig(kBrellowType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage());
    ASSERT_TRUE(rig.ConnectAs(kBrellowType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TfrCfgBrellow> editor = OpenEditor(rig);
    TfrCfgBrellow& frame = *editor;
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* format = frame.findChild<QComboBox*>(QStringLiteral("cboDateFormat"));
    auto* site = frame.findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    auto* utc = frame.findChild<QLineEdit*>(QStringLiteral("edtUTCOffset"));
    ASSERT_TRUE(format && site && utc);
    const int formatLoaded = format->currentIndex();
    ASSERT_GE(formatLoaded, 0);
    ASSERT_LT(formatLoaded + 1, format->count());

    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down);
    site->setFocus();
    site->selectAll();
    QTest::keyClick(site, Qt::Key_Delete);
    QTest::keyClicks(site, QStringLiteral("1357"));
    LeaveField(frame);
    // Set back from the open list, as with the mouse; the window's event
    // loop runs between the presses, so the list's window has come and gone
    // before the Send.
    format->setFocus();
    format->showPopup();
    QApplication::processEvents();
    format->view()->setCurrentIndex(format->model()->index(formatLoaded, format->modelColumn()));
    QTest::keyClick(format->view(), Qt::Key_Return);
    QApplication::processEvents();
    LeaveField(frame);
    ASSERT_EQ(format->currentIndex(), formatLoaded);
    ASSERT_TRUE(RunAction(frame, kActionSendConfig));
    ASSERT_FALSE(frame.Session()->Modified());
    ASSERT_TRUE(rig.Profile.ModelImage()->startsWith("1357"));

    rig.Prompter.Clear();
    utc->setFocus();
    TypeUtcOffset(frame, QStringLiteral("14.02"));
    LeaveField(frame);
    // Shown in the regional form, as every number of the page.
    EXPECT_EQ(utc->text(), QStringLiteral("10") + QLocale().decimalPoint() + QStringLiteral("0"))
        << "the refused offset gives way to the stored one";
    EXPECT_FALSE(rig.Prompter.Calls().empty()) << "the refusal is told";
    EXPECT_EQ(Get16(frame.Session()->WorkingCopy(), kUTCOffset), 600);
}

} // namespace brellow_editor_send_test
