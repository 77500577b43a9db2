// ctest-label: regional
// ctest-regional-skip: ASensorNodeDraggedOntoAnotherGoesInFrontOfIt
// The K8 editor frame offscreen: which page each tree node opens, the
// dynamic nodes following adds and deletes, a walk over every page, and
// configurations saved and loaded through every file variant.
#include "HeldValues.h"
#include "ImageBytes.h"
#include "Clock.h"
#include "FieldPlaces.h"
#include "GridCellEditing.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8PageKit.h"
#include "K8PointerRule.h"
#include "Sdi12Remap.h"
#include "ConfigFileAccess.h"
#include "DeltaRecords.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TypedLetters.h"
#include "TfrCfgTamrixK8.h"
#include "TImageBinder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tfr_cfg_tamrix_k8_test {

namespace {

// Image offsets: a sensor record (108 bytes at 4528: source +12, name +16),
// an alarm record (36 bytes at 9928: sensor +12, name +15), the site name
// (14), the Wi-Fi password (618) and the module words (15624, 15628).
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kAlarmSize = 36;
constexpr int kSiteName = 14;
constexpr int kWiFiPassword = 618;
constexpr int kFirmwareVersion = 38; // in the calibration block

QByteArray Fixture()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(kSiteName, 9, "Upper Dam");
    image.replace(kWiFiPassword, 13, "river-gauge-7");
    K8WriteU16(image, 58, 7);
    for (int i : {0, 3}) {
        K8WriteU16(image, kSensor + kSensorSize * i + 12, 1);
        K8WriteU32(image, kSensor + kSensorSize * i + 8, 0x3F800000u); // multiplier 1.0f
        image.replace(kSensor + kSensorSize * i + 16, 6, i == 0 ? "Level1" : "Level4");
    }
    image[kAlarm + 12] = 1;
    image.replace(kAlarm + 15, 4, "High");
    K8WriteU32(image, kK8StampOffset, 1'700'000'000u);
    return image;
}

struct TRig {
    explicit TRig(int type = 17, qint16 logFlags = 0x040C, const QString& key = QString())
    {
        Profile.SetBaseFolder(Base.path() + QLatin1Char('/'));
        Profile.Name = QStringLiteral("rig");
        Profile.SetLoggerType(type);
        Profile.CommsAddr = 7;
        Profile.LogFlags = logFlags;
        Profile.K8Image = std::make_unique<QByteArray>(Fixture());
        Profile.CalibrationBlock.replace(kFirmwareVersion, 5, "1.6.5");
        TK8EditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.LogsFolder = Base.filePath(QStringLiteral("Logs"));
        services.EncryptionEnabled = !key.isEmpty();
        services.EncryptionKey = key;
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
    }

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

    // The node data of the children of a group, in tree order.
    QList<int> Children(int group) const
    {
        QList<int> data;
        const QTreeWidgetItem* node = Frame->NodeOf(group);
        for (int i = 0; node && i < node->childCount(); ++i)
            data << node->child(i)->data(0, Qt::UserRole).toInt();
        return data;
    }

    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }

    QTemporaryDir Base;
    TManualClock Clock;
    TScriptedPrompter Prompter;
    TLoggerProfile Profile;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
};

// The ways a new image comes into the editor, with the ones a held value
// or a page's own list must go with: the editor opened again, the logger's
// own file loaded, the changes discarded.
enum class TNewImage { Initialise, Load, Discard };
const std::pair<const char*, TNewImage> kNewImages[] = {
    {"opened again", TNewImage::Initialise},
    {"its own file loaded", TNewImage::Load},
    {"changes discarded", TNewImage::Discard},
};

// Opens the editor again on the logger's image as prepare leaves it, and
// for a Load saves it as the logger's own file first; returns that file.
QString OpenForNewImage(TRig& rig, TNewImage way, const std::function<void(QByteArray&)>& prepare)
{
    prepare(*rig.Profile.K8Image);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QString own = rig.Base.filePath(QStringLiteral("own.tamrixk8cfg"));
    if (way == TNewImage::Load) {
        rig.Prompter.QueueText(own);
        EXPECT_TRUE(rig.Execute(kActionSaveConfig));
    }
    return own;
}

// Brings the new image in the given way, saying Yes where the editor asks
// whether to give up a change (the caller made one before a Discard).
void BringNewImage(TRig& rig, TNewImage way, const QString& own)
{
    switch (way) {
    case TNewImage::Initialise:
        rig.Frame->Initialise();
        break;
    case TNewImage::Load:
        rig.Prompter.QueueText(own);
        rig.Prompter.QueueResult(TModalResult::Yes);
        EXPECT_TRUE(rig.Execute(kActionLoadConfig));
        break;
    case TNewImage::Discard:
        rig.Prompter.QueueResult(TModalResult::Yes);
        EXPECT_TRUE(rig.Execute(kActionDiscardChanges));
        break;
    }
}


// SDI-12 entry 1 (4048) at address '3' (code 5) with the given count of
// variables (i32 +24), and map entry 0 (14680) giving it that many slots
// from slot 0 (key 5, first slot +4, count +5).
void PutSdi12Device(QByteArray& image, int variables)
{
    image[4048] = '3';
    K8WriteU32(image, 4048 + 24, quint32(variables));
    K8WriteU32(image, 14680, 5);
    image[14680 + 4] = 0;
    image[14680 + 5] = char(variables);
}

// A device called "Probe" at address '3' (code 5) in the SDI-12 entry that
// starts at `entry`, given slots 10 to 13 by map entry 0 (14680), and
// sensor 1's source stored as `stored`.
void PutProbeOnSlotsFromTen(QByteArray& image, int entry, quint16 stored)
{
    image[entry] = '3';
    image.replace(entry + 1, 5, "Probe");
    K8WriteU32(image, 14680, 5);
    image[14680 + 4] = 10;
    image[14680 + 5] = 4;
    K8WriteU16(image, kSensor + 12, stored);
}

} // namespace

TEST(TfrCfgTamrixK8, EachNodeOpensItsPages)
{
    struct TCase {
        const char* Name;
        int Data;
        const char* Active; // empty: the page area stays hidden
        QStringList Tabs;
    };
    const TCase cases[] = {
        {"System", 1, "tbsSystem", {}},
        {"I/O opens Analogue", 4, "tbsAnalog", {}},
        {"Digital ins/outs", 51, "tbsDIO", {"tbsDIO", "tbsDO", "tbsDI"}},
        {"Comms opens Wi-Fi", 3, "tbsWiFi", {}},
        {"Addressing", 44, "tbsCommsAddressing", {}},
        {"SSI", 45, "tbsSSIGeneral", {}},
        {"serial comms module (log flags nibble 12)", 41, "tbsCommsSerial", {"tbsCommsSerial", "tbsCommsSchedule"}},
        {"Sensors group", 6, "tbsSensorHelp", {}},
        {"sensor 4", 103, "tbsSensorGen", {"tbsSensorGen", "tbsSensorLog"}},
        {"alarm 1", 200, "tbsAlarmConfig", {}},
        {"SMS numbers", 9, "tbsSMSNumbers", {}},
    };
    TRig rig;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(rig.Frame->ClickNode(c.Data));
        EXPECT_EQ(rig.Frame->ActivePage(), QString::fromLatin1(c.Active));
        EXPECT_EQ(rig.Frame->VisibleTabs(), c.Tabs);
    }
    EXPECT_FALSE(rig.Frame->Session()->Modified()) << "opening pages is no edit";
    EXPECT_EQ(rig.Frame->NodeOf(42), nullptr) << "no second module in the log flags";
}

TEST(TfrCfgTamrixK8, TheSensorPageShowsTheChosenSensor)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(103));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    EXPECT_EQ(name->text(), QStringLiteral("Level4"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Flow"));
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(name->text(), QStringLiteral("Level1"));
    EXPECT_EQ(rig.Working().mid(kSensor + kSensorSize * 3 + 16, 5), QByteArray("Flow\0", 5));
    EXPECT_TRUE(rig.Frame->Session()->Modified());
}

TEST(TfrCfgTamrixK8, TheTreeFollowsAddedCopiedAndDeletedRecords)
{
    struct TStep {
        const char* Name;
        std::function<void(TRig&)> Act;
        int Group;
        QList<int> Children;
    };
    const TStep steps[] = {
        {"as loaded", [](TRig&) {}, 6, {60, 100, 103}},
        {"+ Add Sensor takes slot 2", [](TRig& r) { r.Frame->ClickNode(60); }, 6, {60, 100, 101, 103}},
        {"Ctrl+C on sensor 4 copies into slot 3",
         [](TRig& r) {
             r.Frame->ClickNode(103);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
         },
         6, {60, 100, 101, 102, 103}},
        {"Delete on sensor 2 (Yes)",
         [](TRig& r) {
             r.Frame->ClickNode(101);
             r.Prompter.QueueResult(TModalResult::Yes);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_Delete);
         },
         6, {60, 100, 102, 103}},
        {"Delete cancelled",
         [](TRig& r) {
             r.Frame->ClickNode(102);
             r.Prompter.QueueResult(TModalResult::Cancel);
             r.Frame->DeleteSelected();
         },
         6, {60, 100, 102, 103}},
        {"Ctrl+A on an alarm adds alarm 2", [](TRig& r) {
             r.Frame->ClickNode(200);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_A, Qt::ControlModifier);
         },
         7, {70, 200, 201}},
        {"+ Add Modbus Device", [](TRig& r) { r.Frame->ClickNode(72); }, 14, {72, 400}},
        {"Delete the Modbus device",
         [](TRig& r) {
             r.Frame->ClickNode(400);
             r.Prompter.QueueResult(TModalResult::Yes);
             r.Frame->DeleteSelected();
         },
         14, {72}},
        {"+ Add SDI-12 Device with firmware 1.6.5", [](TRig& r) { r.Frame->ClickNode(71); }, 5, {71, 300}},
    };
    TRig rig;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Act(rig);
        EXPECT_EQ(rig.Children(step.Group), step.Children);
    }
    // Every add, copy and delete was an edit.
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_EQ(rig.Working().mid(kSensor + kSensorSize * 2 + 16, 7), QByteArray("Level4\0", 7));
    EXPECT_EQ(rig.Working().mid(kSensor + kSensorSize * 1, kSensorSize), QByteArray(kSensorSize, '\0'));
}

// A copy takes the lowest free slot, and its node stands in slot order
// among the group's nodes, as on an editor newly opened on the image: the
// tree a Send leaves is the one opening the logger again shows, and the
// same node is found at the same place in both.
TEST(TfrCfgTamrixK8, ACopiedSensorsNodeStandsWhereAnEditorNewlyOpenedShowsIt)
{
    const struct {
        const char* Name;
        int Copied;
    } cases[] = {
        {"the first sensor", 100},
        {"the last sensor", 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(c.Copied));
        QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(rig.Children(6).size(), 4) << "copied into a free slot";

        TRig fresh;
        *fresh.Profile.K8Image = rig.Working();
        fresh.Frame->Clear();
        fresh.Frame->Initialise();
        EXPECT_EQ(rig.Children(6), fresh.Children(6));
    }
}

float Float(const QByteArray& image, int offset)
{
    return std::bit_cast<float>(K8ReadU32(image, offset));
}

// The pop-up menu of the selected node, as a right click opens it: the item
// with the caption is chosen.
void ChooseFromMenu(TRig& rig, const QString& caption)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == caption && action->isEnabled()) {
                chosen = true;
                action->trigger();
            }
        }
        menu->close();
    });
    QTreeWidget* tree = rig.Frame->Tree();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_TRUE(chosen) << caption.toStdString();
}

// A source chosen or a multiplier typed on the sensor page on show, then a
// tree key or menu item: the page is written back before the tree acts, so
// the edit is kept, taken along by a copy, and a deleted sensor stays
// deleted when the next page is chosen.
TEST(TfrCfgTamrixK8, TreeKeysAndMenusKeepThePageOnShow)
{
    enum class TWay { Keys, Menu };
    enum class TAct { Add, Copy, Delete };
    struct TCase {
        const char* Name;
        TWay Way;
        TAct Act;
    };
    const TCase cases[] = {
        {"Ctrl+A", TWay::Keys, TAct::Add},      {"Ctrl+C", TWay::Keys, TAct::Copy},
        {"Del", TWay::Keys, TAct::Delete},      {"menu Add Sensor", TWay::Menu, TAct::Add},
        {"menu Create Copy", TWay::Menu, TAct::Copy}, {"menu Delete", TWay::Menu, TAct::Delete},
    };
    const int sensor4 = kSensor + kSensorSize * 3;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(103));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        auto* multiplier = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"));
        ASSERT_TRUE(source && multiplier);
        source->setCurrentIndex(source->findData(8)); // Temperature
        multiplier->selectAll();
        QTest::keyClicks(multiplier, QStringLiteral("3"));

        if (c.Way == TWay::Keys) {
            const Qt::Key key = c.Act == TAct::Add ? Qt::Key_A : c.Act == TAct::Copy ? Qt::Key_C : Qt::Key_Delete;
            if (c.Act == TAct::Delete)
                rig.Prompter.QueueResult(TModalResult::Yes);
            QTest::keyClick(rig.Frame->Tree(), key, c.Act == TAct::Delete ? Qt::NoModifier : Qt::ControlModifier);
        } else {
            if (c.Act == TAct::Delete)
                rig.Prompter.QueueResult(TModalResult::Yes);
            ChooseFromMenu(rig, c.Act == TAct::Add ? QStringLiteral("Add Sensor")
                                : c.Act == TAct::Copy ? QStringLiteral("Create Copy")
                                                      : QStringLiteral("Delete"));
        }
        // The user goes on to the first sensor.
        ASSERT_TRUE(rig.Frame->ClickNode(100));

        const QByteArray& image = rig.Working();
        if (c.Act == TAct::Delete) {
            EXPECT_EQ(image.mid(sensor4, kSensorSize), QByteArray(kSensorSize, '\0')) << "a ghost of the deleted sensor";
            EXPECT_EQ(rig.Frame->NodeOf(103), nullptr);
            continue;
        }
        EXPECT_EQ(K8ReadU16(image, sensor4 + 12), 8);
        EXPECT_EQ(Float(image, sensor4 + 8), 3.0f);
        // Add takes slot 2 (a new, zeroed sensor); a copy takes the edits along.
        const int added = kSensor + kSensorSize;
        EXPECT_EQ(K8ReadU16(image, added + 12), c.Act == TAct::Copy ? 8 : 0);
        if (c.Act == TAct::Copy) {
            EXPECT_EQ(Float(image, added + 8), 3.0f);
        }
    }
}

// The items of the pop-up menu a right click on the selected node opens,
// each as "caption\tshortcut".
QStringList MenuItems(TRig& rig)
{
    QStringList items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            items << action->text() + QLatin1Char('\t') + action->shortcut().toString(QKeySequence::PortableText);
        menu->close();
    });
    QTreeWidget* tree = rig.Frame->Tree();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tree->viewport(), &event);
    return items;
}

// Each record group's help page tells how to add, copy and delete its
// records, naming the very keys and menu items the records' pop-up menu
// shows; the sensors' help also leads to the Dravelin identifiers.
TEST(TfrCfgTamrixK8, RecordHelpPagesNameTheTreesKeysAndMenuItems)
{
    struct TCase {
        const char* Name;
        int Group;
        const char* Page;
        int Record; // a record node whose menu the help describes
        const char* AddCaption;
        QStringList Keys; // add, copy, delete as the help writes them
        bool SensorIds;
    };
    const TCase cases[] = {
        {"Sensors", 6, "tbsSensorHelp", 100, "Add Sensor", {"Ctrl+A", "Ctrl+C", "Del"}, true},
        {"Alarms", 7, "tbsAlarmHelp", 200, "Add Alarm", {"Ctrl+A", "Ctrl+C", "Del"}, false},
        {"Modbus Devices", 14, "tbsSSIHelp", 400, "Add Modbus Device", {"CTRL+A", "CTRL+C", "DEL"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        if (c.Record == 400) {
            ASSERT_TRUE(rig.Frame->ClickNode(72)); // the first Modbus device
        }
        ASSERT_TRUE(rig.Frame->ClickNode(c.Group));
        ASSERT_EQ(rig.Frame->ActivePage(), QLatin1String(c.Page));
        QString help;
        for (const QLabel* label : rig.Frame->findChild<QWidget*>(QLatin1String(c.Page))->findChildren<QLabel*>())
            help += label->text();
        const QString add = QLatin1String(c.AddCaption);
        for (const QString& part :
             {QStringLiteral("HOW TO"), QStringLiteral("\"+ ") + add + QLatin1Char('"'), QLatin1Char('"') + add + QLatin1Char('"'),
              QStringLiteral("\"Create Copy\""), QStringLiteral("\"Delete\"")})
            EXPECT_TRUE(help.contains(part)) << part.toStdString() << " in " << help.toStdString();
        for (const QString& key : c.Keys)
            EXPECT_TRUE(help.contains(QStringLiteral("press ") + key + QLatin1Char('.')))
                << key.toStdString() << " in " << help.toStdString();
        EXPECT_EQ(help.contains(QStringLiteral("\"Dravelin IDs...\"")), c.SensorIds);

        // The menu of a record carries what the help names.
        ASSERT_TRUE(rig.Frame->ClickNode(c.Record));
        const QStringList items = MenuItems(rig);
        const QStringList captions{add, QStringLiteral("Create Copy"), QStringLiteral("Delete")};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(items.contains(captions[i] + QLatin1Char('\t') + c.Keys[i], Qt::CaseInsensitive))
                << captions[i].toStdString() << " with " << c.Keys[i].toStdString() << " in "
                << items.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(items.contains(QStringLiteral("Dravelin IDs...\t")), c.SensorIds);
    }
}

// The Modbus device's register list is a one-column report headed
// "Register List" in the group "Registers"; Alt+R on "Number of Registers"
// takes the user to that list.
TEST(TfrCfgTamrixK8, TheRegisterListIsGroupedHeadedAndReachedByItsMnemonic)
{
    TRig rig;
    rig.Frame->show();
    QApplication::setActiveWindow(rig.Frame.get());
    ASSERT_TRUE(rig.Frame->ClickNode(72));
    ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSSIDevice"));
    auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    ASSERT_NE(list, nullptr);
    auto* group = qobject_cast<QGroupBox*>(list->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Registers"));
    const QList<QHeaderView*> headers = group->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_TRUE(headers[0]->isVisible());
    EXPECT_EQ(headers[0]->count(), 1);
    EXPECT_EQ(headers[0]->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Register List"));
    QApplication::sendPostedEvents(); // the page's pending layout
    EXPECT_LT(headers[0]->geometry().bottom(), list->geometry().top()) << "the header stands above the list";

    QLabel* caption = nullptr;
    for (QLabel* label : rig.Frame->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Number of &Registers:"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIName"))->setFocus();
    QTest::keyClick(rig.Frame.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), list);
}

// Ctrl counts only when the tree saw it go down and until it comes up or
// the tree loses the keys; one press adds one record. Steps: ^ Ctrl down on
// the tree, v Ctrl up on the tree, e Ctrl down on the site name, f the tree
// loses the keys, a / c the letter with Ctrl in the modifiers, A the letter
// alone.
TEST(TfrCfgTamrixK8, CtrlAddsOnlyWhileTheTreeHoldsIt)
{
    struct TCase {
        const char* Name;
        const char* Steps;
        int Added;
    };
    const TCase cases[] = {
        {"Ctrl+A", "^av", 1},
        {"Ctrl+C", "^cv", 1},
        {"A twice while Ctrl stays down", "^aav", 1},
        {"Ctrl+A twice", "^av^av", 2},
        {"Ctrl let go before A", "^va", 0},
        {"Ctrl pressed on another control", "ea", 0},
        {"the tree lost the keys while Ctrl was down", "^fA", 0},
        {"A alone", "A", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(200));
        QTreeWidget* tree = rig.Frame->Tree();
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        const auto send = [](QWidget* to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                             const QString& text = QString()) {
            QKeyEvent event(type, key, modifiers, text);
            QApplication::sendEvent(to, &event);
        };
        for (const char step : std::string_view(c.Steps)) {
            switch (step) {
            case '^': send(tree, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); break;
            case 'v': send(tree, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); break;
            case 'e': send(site, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); break;
            case 'f': {
                QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                QApplication::sendEvent(tree, &out);
                break;
            }
            case 'a':
            case 'c': {
                const Qt::Key key = step == 'a' ? Qt::Key_A : Qt::Key_C;
                send(tree, QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(step - 'a' + 1)));
                send(tree, QEvent::KeyRelease, key, Qt::ControlModifier, QString(QChar(step - 'a' + 1)));
                break;
            }
            case 'A':
                send(tree, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                send(tree, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                break;
            default: FAIL() << "unknown step " << step;
            }
        }
        // The Alarms group holds "+ Add Alarm" and alarm 1 to begin with.
        EXPECT_EQ(rig.Children(7).size() - 2, c.Added);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Added > 0);
    }
}

TEST(TfrCfgTamrixK8, ArrowKeysNeverAdd)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    rig.Frame->Tree()->setCurrentItem(rig.Frame->NodeOf(60));
    EXPECT_EQ(rig.Children(6), (QList<int>{60, 100, 103}));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

TEST(TfrCfgTamrixK8, OldFirmwareRefusesSdi12DevicesWithItsNotice)
{
    TRig rig;
    rig.Profile.CalibrationBlock.replace(kFirmwareVersion, 5, "1.6.4");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(71));
    EXPECT_EQ(rig.Children(5), QList<int>{71});
    ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
    EXPECT_TRUE(rig.Prompter.Messages().back().contains(QStringLiteral("Current version is 1.6.4")));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
}

// Firmware too old for manual SDI-12 settings: every SDI-12 add, copy and
// delete is refused with the notice, and the device page shows it. Each
// names the version the logger's calibration block gives, or says that it
// is not known when the block gives none.
TEST(TfrCfgTamrixK8, TheFirmwareNoticeNamesTheVersionOrSaysItIsNotKnown)
{
    const struct {
        const char* Name;
        QByteArray Version; // the 10 bytes of the calibration block's field
        const char* Shown;
    } versions[] = {
        {"1.6.4", QByteArray("1.6.4").leftJustified(10, '\0'), "1.6.4"},
        {"none", QByteArray(10, '\0'), "not known"},
        {"blanks", QByteArray("   ").leftJustified(10, '\0'), "not known"},
        {"erased", QByteArray(10, '\xFF'), "not known"},
        {"erased after the version", QByteArray("1.6.4").leftJustified(10, '\xFF'), "1.6.4"},
    };
    // Each gives the notice it shows: told once, or on the page.
    const struct {
        const char* Name;
        std::function<QString(TRig&)> Do;
    } paths[] = {
        {"+ Add SDI-12 Device", [](TRig& r) {
             r.Frame->ClickNode(71);
             return r.Prompter.Messages().join('|');
         }},
        {"a device copied", [](TRig& r) {
             r.Frame->ClickNode(300);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
             return r.Prompter.Messages().join('|');
         }},
        {"a device deleted", [](TRig& r) {
             r.Frame->ClickNode(300);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_Delete);
             return r.Prompter.Messages().join('|');
         }},
        {"the device page", [](TRig& r) {
             r.Frame->ClickNode(300);
             auto* notice = r.Frame->findChild<QLabel*>(QStringLiteral("lblSDI12UpgradeNotification"));
             return notice->isVisibleTo(r.Frame.get()) && r.Prompter.Messages().isEmpty() ? notice->text() : QString();
         }},
    };
    for (const auto& version : versions)
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(version.Name) + ", " + path.Name);
            TRig rig;
            rig.Profile.CalibrationBlock.replace(kFirmwareVersion, 10, version.Version);
            rig.Profile.K8Image->data()[4048] = '3';
            rig.Frame->Clear();
            rig.Frame->Initialise();
            const QByteArray before = rig.Frame->Session()->WorkingCopy();
            rig.Prompter.Clear();
            const QString told = path.Do(rig);
            EXPECT_TRUE(told.startsWith(QStringLiteral("Upgrade device to latest firmware")) &&
                        told.endsWith(QStringLiteral("\nCurrent version is ") + QLatin1String(version.Shown)))
                << told.toStdString();
            EXPECT_EQ(rig.Frame->Session()->WorkingCopy(), before) << "refused, nothing changes";
            EXPECT_EQ(rig.Children(5), (QList<int>{71, 300}));
        }
}

TEST(TfrCfgTamrixK8, WalkingEveryPageRaisesNoWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    for (const int type : {17, 18}) {
        SCOPED_TRACE(type);
        TRig rig(type, qint16(0x0CEF));
        QList<int> nodes;
        QTreeWidgetItemIterator it(rig.Frame->Tree());
        for (; *it; ++it) {
            const int data = (*it)->data(0, Qt::UserRole).toInt();
            if (data != 60 && data != 70 && data != 71 && data != 72)
                nodes << data;
        }
        EXPECT_EQ(nodes.size(), 19);
        for (const int data : nodes)
            EXPECT_TRUE(rig.Frame->ClickNode(data)) << data;
        EXPECT_TRUE(rig.Frame->CanLeave());
        rig.Frame->Clear();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(TfrCfgTamrixK8, SaveThenLoadKeepsEveryParameterInEachFileVariant)
{
    struct TCase {
        const char* Name;
        const char* File;
        QString TypedKey; // a Shared file's key, typed on save and on load
    };
    const TCase cases[] = {
        {"Normal", "site.tamrixk8cfg", QString()},
        {"Shared", "site.tamrixk8cfgS", QStringLiteral("shared secret")},
        {"Encrypted", "site.tamrixk8cfgE", QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, 0x040C, QStringLiteral("program-wide key"));
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        site->selectAll();
        QTest::keyClicks(site, QStringLiteral("Lower Weir"));
        const QString path = rig.Base.filePath(QLatin1String(c.File));
        rig.Prompter.QueueText(path);
        if (!c.TypedKey.isNull())
            rig.Prompter.QueueText(c.TypedKey);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        const QByteArray saved = rig.Working();

        // A fresh editor on the untouched profile loads it back.
        TRig other(17, 0x040C, QStringLiteral("program-wide key"));
        other.Prompter.QueueText(path);
        if (!c.TypedKey.isNull())
            other.Prompter.QueueText(c.TypedKey);
        ASSERT_TRUE(other.Execute(kActionLoadConfig));
        for (int index = 0; index < kK8ParameterCount; ++index) {
            const TK8Field field = *K8FieldAt(index);
            ASSERT_EQ(other.Working().mid(field.Offset, field.Size), saved.mid(field.Offset, field.Size))
                << "parameter " << field.Id;
        }
        EXPECT_EQ(other.Working().mid(kSiteName, 11), QByteArray("Lower Weir\0", 11));
        EXPECT_TRUE(other.Frame->Session()->Modified());
        EXPECT_EQ(other.Children(6), (QList<int>{60, 100, 103}));
    }
}

// Load from Disk while a page shows typed text: every page then shows the
// file, the one on show at once and the sensor page when it is chosen.
TEST(TfrCfgTamrixK8, LoadFromDiskShowsTheFileOnEveryPage)
{
    TRig source;
    auto* sourceSite = source.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    sourceSite->selectAll();
    QTest::keyClicks(sourceSite, QStringLiteral("From File"));
    ASSERT_TRUE(source.Frame->ClickNode(103));
    auto* sourceName = source.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    sourceName->selectAll();
    QTest::keyClicks(sourceName, QStringLiteral("FileFlow"));
    const QString path = source.Base.filePath(QStringLiteral("file.tamrixk8cfg"));
    source.Prompter.QueueText(path);
    ASSERT_TRUE(source.Execute(kActionSaveConfig));

    for (const int shown : {1, 103}) {
        SCOPED_TRACE(shown);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(shown));
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
        QLineEdit* typing = shown == 1 ? site : name;
        typing->selectAll();
        QTest::keyClicks(typing, QStringLiteral("Typed"));
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionLoadConfig));

        EXPECT_FALSE(rig.Frame->ActivePage().isEmpty()) << "a page is on show";
        if (rig.Frame->ActivePage() == QLatin1String("tbsSystem")) {
            EXPECT_EQ(site->text(), QStringLiteral("From File"));
        }
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(site->text(), QStringLiteral("From File"));
        ASSERT_TRUE(rig.Frame->ClickNode(103));
        EXPECT_EQ(name->text(), QStringLiteral("FileFlow"));
        EXPECT_EQ(rig.Working().mid(kSiteName, 10), QByteArray("From File\0", 10));
    }
}

// The Modbus register types travel in the map, which the lists make: a
// file saved after the types changed loads them back.
TEST(TfrCfgTamrixK8, SavedFilesKeepTheModbusRegisterTypes)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // "+ Add Modbus Device": device 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
    for (const char* type : {"FLOAT", "S_INT16"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }
    const QString path = rig.Base.filePath(QStringLiteral("modbus.tamrixk8cfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));

    TRig other;
    other.Prompter.QueueText(path);
    ASSERT_TRUE(other.Execute(kActionLoadConfig));
    ASSERT_TRUE(other.Frame->ClickNode(400));
    auto* list = other.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("FLOAT"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("S_INT16"));
}

// The Wi-Fi password the logger holds (empty on a new one) stops no Save;
// one the user shortens does, with the Wi-Fi page on show. After any action
// a page is on show, never the bare tree.
TEST(TfrCfgTamrixK8, TheWiFiPasswordStopsOnlyWhenTypedShortAndAPageStaysOnShow)
{
    struct TCase {
        const char* Name;
        const char* Held; // the logger's password
        const char* Typed; // nullptr: not touched
        bool Saved;
        const char* Page; // on show afterwards
    };
    const TCase cases[] = {
        {"empty, untouched", "", nullptr, true, "tbsSensorGen"},
        {"short, untouched", "abc", nullptr, true, "tbsSensorGen"},
        {"typed short", "river-gauge-7", "abc", false, "tbsWiFi"},
        {"typed long enough", "", "river-gauge-8", true, "tbsWiFi"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray held = Fixture();
        held.replace(kWiFiPassword, 32, QByteArray(c.Held).leftJustified(32, '\0'));
        *rig.Profile.K8Image = held;
        rig.Frame->Clear();
        rig.Frame->Initialise();
        if (c.Typed) {
            ASSERT_TRUE(rig.Frame->ClickNode(43));
            auto* password = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtWiFiPassword"));
            password->selectAll();
            QTest::keyClick(password, Qt::Key_Delete);
            QTest::keyClicks(password, QLatin1String(c.Typed));
        } else {
            ASSERT_TRUE(rig.Frame->ClickNode(103));
        }
        const QString path = rig.Base.filePath(QStringLiteral("wifi.tamrixk8cfg"));
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));

        EXPECT_EQ(QFileInfo::exists(path), c.Saved);
        EXPECT_EQ(rig.Prompter.Messages().contains(
                      QStringLiteral("Wi-Fi Password must be at least 8 characters in length.")),
                  !c.Saved && c.Typed);
        EXPECT_EQ(rig.Frame->ActivePage(), QLatin1String(c.Page));
    }
}

// A file whose blocks run on past what any configuration takes (each ends
// after a record, none ends the file) is refused as unreadable, not loaded
// in part; a file that ends within them loads.
TEST(TfrCfgTamrixK8, AFileThatRunsPastEveryConfigurationIsRefused)
{
    for (const int blocks : {kK8MaxDeltaBlocks + 1, kK8MaxDeltaBlocks}) {
        SCOPED_TRACE(blocks);
        TRig rig;
        const QByteArray before = rig.Working();
        QByteArray block(480, '\0');
        block.replace(0, 7, QByteArray("\x07\x08\x00Weir", 7));
        QByteArray content;
        for (int b = 0; b < blocks; ++b)
            content += block;
        const QString path = rig.Base.filePath(QStringLiteral("long.tamrixk8cfg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        file.close();
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionLoadConfig));

        const bool refused = blocks > kK8MaxDeltaBlocks;
        EXPECT_EQ(rig.Prompter.Messages().size() == 1 &&
                      rig.Prompter.Messages().front().contains(QDir::toNativeSeparators(path)),
                  refused);
        if (refused) {
            EXPECT_EQ(rig.Working(), before);
        } else {
            EXPECT_EQ(rig.Working().mid(kSiteName, 5), QByteArray("Weir\0", 5));
        }
    }
}

// A K8 file is taken whole or not at all. Each damaged or foreign file
// (empty, records that are none, the saved file cut after each of its
// records or inside one, its second length byte damaged, the raw image, other
// models' files, the saved file under another model's name, a damaged one
// in the Encrypted form) is refused naming it, and the editor keeps what it
// showed: the site name typed, the working copy, its modified state. The
// saved file itself loads.
TEST(TfrCfgTamrixK8, ADamagedOrForeignFileIsRefusedAndTheEditorKeepsWhatItShowed)
{
    const QString key = QStringLiteral("program-wide key");
    TRig source(17, 0x040C, key);
    const QString savedPath = source.Base.filePath(QStringLiteral("saved.tamrixk8cfg"));
    source.Prompter.QueueText(savedPath);
    ASSERT_TRUE(source.Execute(kActionSaveConfig));
    const QByteArray saved = ReadAll(savedPath);
    ASSERT_EQ(saved.size(), 480);
    // Where each record of the block starts, and where the records end.
    QList<int> starts;
    for (int at = 0; saved[at] != 0; at += quint8(saved[at]))
        starts << at;
    const int end = starts.back() + quint8(saved[starts.back()]);
    ASSERT_GE(starts.size(), 8) << "the fixture's records";

    struct TCase {
        QString Name;
        QByteArray Content;
        QString File = QStringLiteral("damaged.tamrixk8cfg");
    };
    QList<TCase> cases = {
        {"empty", {}},
        {"480 zero bytes", QByteArray(480, '\0')},
        {"480 bytes of text", QByteArray(480, 'x')},
        {"the raw image", Fixture()},
        {"a K4 FX file", QByteArray(812, '\x11')},
        {"a Brellow file", QByteArray(1280, '\x02')},
        {"a K9 FX file", QByteArray(11400, '\0')},
        {"the saved file under a Brellow FX name", saved, QStringLiteral("saved.brellowFXcfg")},
    };
    for (int r = 1; r < starts.size(); ++r)
        cases.append({QStringLiteral("cut after record %1").arg(r), saved.left(starts[r])});
    cases.append({QStringLiteral("cut after the last record"), saved.left(end)});
    for (int r = 0; r < starts.size(); ++r)
        cases.append({QStringLiteral("cut inside record %1").arg(r + 1), saved.left(starts[r] + 2)});
    const int second = quint8(saved[starts[1]]);
    for (const int damaged : {0, 1, 2, second - 1, second + 1, 0xFF}) {
        QByteArray content = saved;
        content[starts[1]] = char(damaged);
        cases.append({QStringLiteral("second length byte %1").arg(damaged), content});
    }
    {
        const QString encrypted = source.Base.filePath(QStringLiteral("cut.tamrixk8cfgE"));
        ASSERT_EQ(SaveConfigFile(source.Prompter, saved.left(starts[3]), encrypted, key), TConfigFileResult::Done);
        cases.append({QStringLiteral("cut, Encrypted"), ReadAll(encrypted), QStringLiteral("cut.tamrixk8cfgE")});
    }

    TRig rig(17, 0x040C, key);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    site->selectAll();
    QTest::keyClicks(site, QStringLiteral("Typed Weir"));
    const QByteArray before = rig.Working();
    const bool modified = rig.Frame->Session()->Modified();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString path = rig.Base.filePath(c.File);
        QFile::remove(path);
        ASSERT_TRUE(WriteAll(path, c.Content));
        rig.Prompter.Clear();
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionLoadConfig));
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral("The file \"%1\" holds no whole configuration of this model: it is "
                                             "empty, cut short, damaged or another model's file. Nothing was loaded; "
                                             "the editor keeps what it showed.")
                                  .arg(QDir::toNativeSeparators(path))});
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(rig.Frame->Session()->Modified(), modified);
        EXPECT_EQ(site->text(), QStringLiteral("Typed Weir"));
    }

    // The whole file loads once the user agrees that it replaces the typed
    // site name.
    rig.Prompter.Clear();
    rig.Prompter.QueueText(savedPath);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("Loading a file will delete any changes")));
    EXPECT_EQ(rig.Working().mid(kSiteName, 10), QByteArray("Upper Dam\0", 10));
    EXPECT_EQ(rig.Working().mid(kWiFiPassword, 14), QByteArray("river-gauge-7\0", 14));
}

// A Save the short Wi-Fi password stops stores nothing of the page: the
// activity timeout typed with it (byte 600) stays out of the working copy
// too, until the password is mended and both go in.
TEST(TfrCfgTamrixK8, AShortWiFiPasswordStopsTheWholeWriteBack)
{
    constexpr int kWiFiTimeout = 600;
    TRig rig;
    const QByteArray before = rig.Working();
    ASSERT_EQ(K8ReadU16(before, kWiFiTimeout), 0);
    ASSERT_EQ(before.mid(kWiFiPassword, 14), QByteArray("river-gauge-7\0", 14));
    ASSERT_TRUE(rig.Frame->ClickNode(43));
    auto* timeout = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnWiFiTimeout"));
    ASSERT_NE(timeout, nullptr);
    timeout->setValue(900);
    auto* password = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtWiFiPassword"));
    const auto type = [password](const char* text) {
        password->selectAll();
        QTest::keyClick(password, Qt::Key_Delete);
        QTest::keyClicks(password, QLatin1String(text));
    };
    type("abc");
    const QString path = rig.Base.filePath(QStringLiteral("wifi.tamrixk8cfg"));
    rig.Prompter.Clear();
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{QStringLiteral("Wi-Fi Password must be at least 8 characters in length.")});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(rig.Working(), before);
    EXPECT_TRUE(rig.Frame->Session()->Modified());

    type("river-gauge-9");
    rig.Prompter.Clear();
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(K8ReadU16(rig.Working(), kWiFiTimeout), 900);
    EXPECT_EQ(rig.Working().mid(kWiFiPassword, 14), QByteArray("river-gauge-9\0", 14));
}

TEST(TfrCfgTamrixK8, ACancelledLoadChangesNothing)
{
    TRig rig;
    const QByteArray before = rig.Working();
    rig.Prompter.QueueText(QString());
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_EQ(rig.Working(), before);
}

// Save proposes the file last chosen in Load or Save, also one that could
// not be read; a cancelled Save leaves the proposal as it was.
TEST(TfrCfgTamrixK8, SaveProposesTheFileLastLoadedOrSaved)
{
    TRig rig;
    const QString loaded = rig.Base.filePath(QStringLiteral("loaded.tamrixk8cfg"));
    rig.Prompter.QueueText(loaded);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    const QString saved = rig.Base.filePath(QStringLiteral("saved.tamrixk8cfg"));
    const QString missing = rig.Base.filePath(QStringLiteral("missing.tamrixk8cfg"));

    struct TStep {
        const char* Name;
        int Action;
        QString Chosen; // null: the dialog is cancelled
        QString Proposed; // by the Save that follows
    };
    const TStep steps[] = {
        {"a file loaded", kActionLoadConfig, loaded, loaded},
        {"a save cancelled", kActionSaveConfig, QString(), loaded},
        {"a file saved", kActionSaveConfig, saved, saved},
        {"a file that cannot be read", kActionLoadConfig, missing, missing},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        rig.Prompter.QueueText(step.Chosen);
        ASSERT_TRUE(rig.Execute(step.Action));
        rig.Prompter.Clear();
        rig.Prompter.QueueText(QString());
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Kind, QStringLiteral("save"));
        EXPECT_EQ(rig.Prompter.Calls()[0].Directory, step.Proposed);
    }
    EXPECT_TRUE(QFileInfo::exists(saved));
}

TEST(TfrCfgTamrixK8, TheModbusDevicesHoldAtMost192VariablesTogether)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    ASSERT_TRUE(add && list);
    for (int i = 0; i < 192; ++i)
        add->click();
    EXPECT_EQ(list->count(), 192);
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());

    add->click();
    EXPECT_EQ(list->count(), 192) << "the 193rd variable is refused";
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    // Block 0's register count at 776 + 26 holds the 192 one-register variables.
    EXPECT_EQ(K8ReadU16(rig.Working(), 776 + 26), 192);

    // Another device cannot take more either.
    rig.Prompter.Clear();
    ASSERT_TRUE(rig.Frame->ClickNode(72));
    add->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
}

TEST(TfrCfgTamrixK8, SensorSourcesShowTheirDeviceAndUnknownCodesStay)
{
    // SDI-12 device 2 (entry 1 at 4048 + 48) has address '3', code 5; map
    // entry 0 gives it slots 10 to 13. Sensor 1's source sits at 4528 + 12.
    struct TCase {
        const char* Name;
        int Stored;
        const char* Shown;  // text of cboSensorSource
        const char* Device; // text of cboSDI12Device when SDI-12
        const char* Variable;
        std::function<void(TfrCfgTamrixK8&)> Edit;
        int After; // the stored code after leaving the page
    };
    const auto choose = [](const char* box, const char* text) {
        return [box, text](TfrCfgTamrixK8& frame) {
            auto* combo = frame.findChild<QComboBox*>(QLatin1String(box));
            combo->setCurrentIndex(combo->findText(QLatin1String(text)));
        };
    };
    const auto rename = [](TfrCfgTamrixK8& frame) {
        auto* name = frame.findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Renamed"));
    };
    const TCase cases[] = {
        {"a plain source", 8, "Temperature", "", "", choose("cboSensorSource", "Analog In 1"), 6},
        {"an SDI-12 variable", 65 + 12, "SDI-12", "Probe", "3", choose("cboSDI12Variable", "4"), 65 + 13},
        {"a code the list lacks is held", 40, "(stored: 40)", "", "", rename, 40},
        {"the code below the slots is held", 64, "(stored: 64)", "", "", rename, 64},
        {"a slot no block owns stays", 65 + 100, "SDI-12", "Device not found", "", rename, 65 + 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        PutProbeOnSlotsFromTen(image, 4048 + 48, quint16(c.Stored));
        rig.Frame->Clear();
        rig.Frame->Initialise();

        ASSERT_TRUE(rig.Frame->ClickNode(100));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"))->currentText(),
                  QString::fromLatin1(c.Shown));
        if (*c.Device) {
            EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"))->currentText(),
                      QString::fromLatin1(c.Device));
            EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Variable"))->currentText(),
                      QString::fromLatin1(c.Variable));
        }
        c.Edit(*rig.Frame);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), c.After);
    }
}

TEST(TfrCfgTamrixK8, TheWindWizardAddsAPairUnderAWindDeviceNode)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(6));
    auto* wizard = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnWindWizard"));
    ASSERT_NE(wizard, nullptr);
    wizard->click();

    // Sensors 1 and 4 are in use: the pair takes slots 2 and 3 (numbers 2 and 3).
    EXPECT_EQ(rig.Children(6), (QList<int>{60, 100, 103, 61}));
    EXPECT_EQ(rig.Children(61), (QList<int>{101, 102}));
    EXPECT_EQ(rig.Frame->NodeOf(101)->text(0), QStringLiteral("Wind Speed (Disabled)"));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorGen"));
    EXPECT_TRUE(rig.Frame->Session()->Modified()) << "the new pair enables Send";
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 1 + 14), 3);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 2 + 14), 2);
}

TEST(TfrCfgTamrixK8, LogSdi12InfoAppendsTheDumpToTheDatedLog)
{
    TRig rig;
    ASSERT_TRUE(rig.Execute(220));
    const QString day = rig.Clock.NowUtc().toString(QStringLiteral("yyyyMMdd"));
    const QByteArray log = ReadAll(rig.Base.filePath(QStringLiteral("Logs/TempLogging_%1.log").arg(day)));
    const QList<QByteArray> lines = log.split('\n');
    ASSERT_EQ(lines.size(), 38 + 2 + 1) << "38 lines, two sensor lines and the end";
    EXPECT_TRUE(lines[0].endsWith(QByteArray(68, '-') + "\r"));
    EXPECT_TRUE(lines[39].endsWith("Sensor: Level4 - Source: 1\r"));
}

TEST(TfrCfgTamrixK8, TheSdi12PageKeepsSensorsOnTheirMeasurements)
{
    // SDI-12 entry 1 (4048) has address '3' (code 5) and 3 variables; map
    // entry 0 (14680) gives it slots 0-2, entry 1 gives Modbus device 0
    // (key 64) slots 3-4. Sensor 1 (source at 4528 + 12) logs slot 1.
    struct TCase {
        const char* Name;
        std::function<void(TfrCfgTamrixK8&)> Edit;
        QByteArray Entry0; // key (4), first, count
        int Source;
        bool Logged;
    };
    const auto address = [](TfrCfgTamrixK8& frame) {
        auto* box = frame.findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
        box->setCurrentIndex(box->findText(QStringLiteral("A")));
    };
    const auto variables = [](int count) {
        return [count](TfrCfgTamrixK8& frame) { frame.findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(count); };
    };
    const TCase cases[] = {
        {"a new address re-keys the block", address, QByteArray("\x0C\0\0\0\0\x03", 6), 66, false},
        {"fewer variables keep the block's start", variables(2), QByteArray("\x05\0\0\0\0\x02", 6), 66, false},
        {"more variables move the block and its sensor", variables(5), QByteArray("\0\0\0\0\0\0", 6), 65 + 5 + 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[4048] = '3';
        K8WriteU32(image, 4048 + 24, 3);
        K8WriteU32(image, 14680, 5);
        image[14680 + 5] = 3;
        K8WriteU32(image, 14680 + 8, 64);
        image[14680 + 8 + 4] = 3;
        image[14680 + 8 + 5] = 2;
        K8WriteU16(image, kSensor + 12, 66);
        rig.Frame->Clear();
        rig.Frame->Initialise();

        ASSERT_TRUE(rig.Frame->ClickNode(300));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"))->currentText(), QStringLiteral("3"));
        EXPECT_EQ(rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->value(), 3);
        c.Edit(*rig.Frame);
        ASSERT_TRUE(rig.Frame->ClickNode(1));

        EXPECT_EQ(rig.Working().mid(14680, 6), c.Entry0);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), c.Source);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        const QString day = rig.Clock.NowUtc().toString(QStringLiteral("yyyyMMdd"));
        const QByteArray log = ReadAll(rig.Base.filePath(QStringLiteral("Logs/TempLogging_%1.log").arg(day)));
        EXPECT_EQ(log.contains("Updated Sensor 1 from 66 to 71"), c.Logged);
    }
}

// With every one of the 192 measurement slots taken (SDI-12 device "Probe",
// entry 1 at 4048: address '3', 3 variables on slots 0-2 from map entry 0
// at 14680; Modbus device 0 on slots 3-191 from map entry 1), more variables
// for the device, alone or with a new address, find no room: the page's
// write-back is refused naming the device and both fields, nothing of it is
// stored (count, address, map, the sensor on slot 1), the page shows what
// the device keeps, and Send would carry nothing of it.
TEST(TfrCfgTamrixK8, MoreSdi12VariablesThanFreeSlotsAreRefusedAndNothingIsStored)
{
    const struct {
        const char* Name;
        const char* Address; // picked with the count; nullptr: left
    } cases[] = {{"3 to 5 variables", nullptr}, {"3 to 5 variables at a new address", "A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[4048] = '3';
        image.replace(4048 + 1, 5, "Probe");
        K8WriteU32(image, 4048 + 24, 3);
        K8WriteU32(image, 14680, 5);
        image[14680 + 5] = 3;
        K8WriteU32(image, 14680 + 8, 64);
        image[14680 + 8 + 4] = 3;
        image[14680 + 8 + 5] = char(189);
        image[776 + 4] = 1; // Modbus device 0 in use
        K8WriteU16(image, kSensor + 12, 66);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();
        // What Send would list: the parameters that differ from the profile's image.
        const auto sendList = [&rig] {
            TK8ChangeList list;
            DiffConfigImages(list, rig.Working(), *rig.Profile.K8Image, false);
            return list;
        };
        const TK8ChangeList sentBefore = sendList();

        ASSERT_TRUE(rig.Frame->ClickNode(300));
        auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
        auto* variables = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"));
        ASSERT_EQ(variables->value(), 3);
        if (c.Address)
            address->setCurrentIndex(address->findText(QLatin1String(c.Address)));
        variables->setValue(5);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral("The logger has no room left for the 5 measurements of SDI-12 device "
                                             "\"Probe\": nothing was changed; the device keeps its SDI-12 Address "
                                             "and Variables as stored.")});
        EXPECT_EQ(rig.Working(), before) << "nothing of the page is stored";
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSDI12Config")) << "the page stays";
        EXPECT_EQ(variables->value(), 3);
        EXPECT_EQ(address->currentText(), QStringLiteral("3"));
        EXPECT_EQ(sendList(), sentBefore) << "Send would carry nothing of it";

        // Showing what the device keeps, the page lets the user go on.
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        EXPECT_EQ(rig.Working(), before);
    }
}

// An SDI-12 device with more variables than the page offers (80 > 75) is
// held: an edit of the page's other fields leaves its count, its block of
// slots and the sensor on its last variable as they are; a count the user
// sets is stored and the block follows it.
TEST(TfrCfgTamrixK8, AnSdi12DeviceWithMoreVariablesThanThePageOffersKeepsThemThroughAnEdit)
{
    // SDI-12 entry 1 (4048): address '3' (code 5), 80 variables (i32 +24);
    // map entry 0 (14680): key 5, first slot 0, count 80. Sensor 1 (source
    // at 4528 + 12) logs slot 79, its 80th variable: 65 + 79.
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    PutSdi12Device(image, 80);
    K8WriteU16(image, kSensor + 12, 65 + 79);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();

    ASSERT_TRUE(rig.Frame->ClickNode(300));
    auto* variables = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"));
    EXPECT_EQ(variables->text(), QStringLiteral("(stored: 80)"));
    EXPECT_TRUE(IsHeld(variables));
    // Only the measurement interval (+31: hours, minutes, seconds).
    rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpMeasureInterval"))->setTime(QTime(0, 15));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 4048 + 24), 80u);
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x05\0\0\0\0\x50", 6));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65 + 79);
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{4048 + 32}));

    // The user's count: stored, and the block gives up the slots above it.
    ASSERT_TRUE(rig.Frame->ClickNode(300));
    EXPECT_EQ(variables->text(), QStringLiteral("(stored: 80)"));
    variables->stepBy(1);
    EXPECT_EQ(variables->value(), 0);
    variables->setValue(75);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 4048 + 24), 75u);
    EXPECT_EQ(rig.Working()[14680 + 5], char(75));
    EXPECT_NE(K8ReadU16(rig.Working(), kSensor + 12), 65 + 79) << "no sensor reads a slot the block gave up";
}

// The same device's 80 variables set to a count of the page's and put back
// one step below 0: within one showing of the page nothing is stored; after
// the count was stored, the count and the block of 80 slots are stored again.
TEST(TfrCfgTamrixK8, AnSdi12CountThePageCannotShowIsPutBackOneStepBelowZero)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "after the count was stored" : "within one showing");
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        PutSdi12Device(image, 80);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();

        ASSERT_TRUE(rig.Frame->ClickNode(300));
        auto* variables = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"));
        ASSERT_TRUE(IsHeld(variables));
        variables->setFocus();
        QTest::keyClick(variables, Qt::Key_Up);
        ASSERT_FALSE(IsHeld(variables));
        variables->setValue(4);
        if (stored) {
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            ASSERT_EQ(K8ReadU32(rig.Working(), 4048 + 24), 4u);
            ASSERT_EQ(rig.Working()[14680 + 5], char(4));
            ASSERT_TRUE(rig.Frame->ClickNode(300));
        }
        variables->setValue(0);
        variables->setFocus();
        QTest::keyClick(variables, Qt::Key_Down);
        EXPECT_TRUE(IsHeld(variables));
        EXPECT_EQ(variables->text(), QStringLiteral("(stored: 80)"));
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        EXPECT_EQ(K8ReadU32(rig.Working(), 4048 + 24), 80u);
        EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x05\0\0\0\0\x50", 6));
        if (!stored)
            EXPECT_TRUE(rig.Working() == before);
    }
}

TEST(TfrCfgTamrixK8, Sdi12TimesShowInStandardTimeAndStoreInUtc)
{
    TRig rig;
    // A zone 10 hours ahead; the first measurement is stored as 22:30:00 UTC.
    QByteArray& image = *rig.Profile.K8Image;
    image[4048] = '3';
    image[4048 + 28] = 22;
    image[4048 + 29] = 30;
    image[4048 + 31] = 1; // interval 01:00:00
    TK8EditorServices services;
    services.Prompter = &rig.Prompter;
    services.Clock = &rig.Clock;
    services.Zone = QTimeZone(10 * 3600);
    services.BaseFolder = rig.Base.path();
    TfrCfgTamrixK8 frame(nullptr, services);
    frame.LoggerProfile = &rig.Profile;
    frame.Initialise();

    ASSERT_TRUE(frame.ClickNode(300));
    auto* start = frame.findChild<QTimeEdit*>(QStringLiteral("dtpMeasureStartTime"));
    EXPECT_EQ(start->time(), QTime(8, 30));
    EXPECT_EQ(frame.findChild<QTimeEdit*>(QStringLiteral("dtpMeasureInterval"))->time(), QTime(1, 0));
    start->setTime(QTime(6, 15, 5));
    ASSERT_TRUE(frame.ClickNode(1));
    EXPECT_EQ(frame.Session()->WorkingCopy().mid(4048 + 28, 6), QByteArray("\x14\x0F\x05\x01\x00\x00", 6));
}

TEST(TfrCfgTamrixK8, MergingTwoSensorsIntoAWindDeviceAsksFirst)
{
    struct TCase {
        const char* Name;
        int Answer;
        int Related1; // related numbers of sensors 1 and 4 afterwards
        int Related4;
    };
    const TCase cases[] = {{"Yes", TModalResult::Yes, 4, 1}, {"No", TModalResult::No, 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        K8WriteU32(*rig.Profile.K8Image, kSensor + 104, 4); // sensor 1 in Vector Wind Speed Average
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* sibling = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSiblingSensor"));
        ASSERT_FALSE(sibling->isHidden());
        ASSERT_EQ(sibling->count(), 1);
        rig.Prompter.QueueResult(c.Answer);
        sibling->setCurrentIndex(0);
        emit sibling->activated(0);

        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_EQ(rig.Prompter.Messages().back(),
                  QStringLiteral("This will merge sensors 1 (Level1) and 4 (Level4) into a single Wind Device.\n\nAre "
                                 "you sure you want to do this?"));
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Answer == TModalResult::Yes);
        // The merge is written with the page.
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 14), c.Related1);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 3 + 14), c.Related4);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Answer == TModalResult::Yes);
    }
}

TEST(TfrCfgTamrixK8, FtpPathsAreStoredNormalised)
{
    TRig rig(17, qint16(0x040F)); // a modem in slot 1
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxPrimaryFTPEnable"))->click(); // a disabled server's path is locked
    auto* path = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtFTPPrimaryPath"));
    ASSERT_NE(path, nullptr);
    path->setFocus();
    QTest::keyClicks(path, QStringLiteral("data\\logs//x"));
    emit path->editingFinished();
    EXPECT_EQ(path->text(), QStringLiteral("/data/logs/x"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    // Slot 1's primary FTP record at 1840; the path at +156.
    EXPECT_EQ(rig.Working().mid(1840 + 156, 13), QByteArray("/data/logs/x\0", 13));
}

// A path the logger holds in another form (a backslash, no leading slash)
// is no edit of the user's: going into the field and out again keeps it,
// and leaving asks nothing.
TEST(TfrCfgTamrixK8, AStoredFtpPathIsKeptWhenTheFieldIsOnlyVisited)
{
    TRig rig(17, qint16(0x040F)); // a modem in slot 1
    QByteArray held = rig.Working();
    held[1840 + 200] = 1; // slot 1's primary FTP server enabled, its path at +156
    held.replace(1840 + 156, 8, QByteArray("data\\in\0", 8));
    *rig.Profile.K8Image = held;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* path = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtFTPPrimaryPath"));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->text(), QStringLiteral("data\\in"));
    path->setFocus();
    emit path->editingFinished();
    EXPECT_EQ(path->text(), QStringLiteral("data\\in"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working(), held);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
}

TEST(TfrCfgTamrixK8, AllowingUnlistedSmsNeedsAYes)
{
    // The byte at 15632 is 1 while SMS from unlisted numbers are allowed.
    struct TCase {
        const char* Name;
        int Answer;
        char Stored;
    };
    const TCase cases[] = {{"Yes", TModalResult::Yes, 1}, {"No", TModalResult::No, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(9));
        auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxDisableUnlistedSMS"));
        ASSERT_TRUE(box->isChecked());
        rig.Prompter.QueueResult(c.Answer);
        box->click();
        EXPECT_EQ(box->isChecked(), c.Answer != TModalResult::Yes);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working()[15632], c.Stored);
    }
}

// The whole byte at 15632 says whether SMS from unlisted numbers are
// ignored: only 0 ignores them, so "Ignore" is ticked only for 0; any other
// byte (the logger allows such messages) shows unticked and stays as it is
// while nobody touches the box; a tick stores 0.
TEST(TfrCfgTamrixK8, IgnoringUnlistedSmsIsTickedOnlyForAZeroByte)
{
    struct TCase {
        char Stored;
        bool Ticked;
    };
    const TCase cases[] = {{0, true}, {1, false}, {2, false}, {char(0xFE), false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(quint8(c.Stored)));
        TRig rig;
        (*rig.Profile.K8Image)[15632] = c.Stored;
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray opened = rig.Working();
        ASSERT_EQ(opened[15632], c.Stored);
        ASSERT_TRUE(rig.Frame->ClickNode(9));
        auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxDisableUnlistedSMS"));
        EXPECT_EQ(box->checkState(), c.Ticked ? Qt::Checked : Qt::Unchecked);
        // Looked at and left: nothing changes.
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working(), opened);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        if (c.Ticked)
            continue;
        ASSERT_TRUE(rig.Frame->ClickNode(9));
        box->click();
        EXPECT_TRUE(box->isChecked());
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working()[15632], 0);
    }
}

// A byte other than 0 and 1 (unticked, as allowed) ticked, stored by a page
// change, and unticked again (answered Yes) is set back: the byte the
// editor opened with comes back, not the 1 an untick writes otherwise, and
// leaving asks nothing. Set back on its own page, with the tick stored by
// the page check the other edits of the page take, it is the same.
TEST(TfrCfgTamrixK8, IgnoringUnlistedSmsTickedAndSetBackKeepsTheByteTheEditorOpenedWith)
{
    const char stored[] = {1, 2, char(0x80), char(0xFF)};
    for (const bool samePage : {false, true})
        for (const char byte : stored) {
            SCOPED_TRACE(std::to_string(int(quint8(byte))) + (samePage ? ", on its own page" : ", after a page change"));
            TRig rig;
            (*rig.Profile.K8Image)[15632] = byte;
            rig.Frame->Clear();
            rig.Frame->Initialise();
            const QByteArray opened = rig.Working();
            ASSERT_TRUE(rig.Frame->ClickNode(9));
            auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxDisableUnlistedSMS"));
            ASSERT_FALSE(box->isChecked());
            box->click();
            if (samePage)
                ASSERT_TRUE(rig.Frame->ValidateGeneral());
            else
                ASSERT_TRUE(rig.Frame->ClickNode(1) && rig.Frame->ClickNode(9));
            ASSERT_EQ(rig.Working()[15632], 0);
            rig.Prompter.QueueResult(TModalResult::Yes);
            box->click();
            ASSERT_FALSE(box->isChecked());
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(quint8(rig.Working()[15632]), quint8(byte));
            EXPECT_TRUE(rig.Working() == opened);
            EXPECT_TRUE(rig.Frame->CanLeave());
        }
}

// The UTC offset (int16 minutes at 6) shows in hours and stores the typed
// hours times 60, truncated; an offset beyond -12..+14 is refused with its
// message and the stored minutes stay.
TEST(TfrCfgTamrixK8, TheUtcOffsetShowsHoursAndStoresMinutes)
{
    struct TCase {
        const char* Typed;
        qint16 Stored;
        bool Refused;
    };
    const TCase cases[] = {
        {"5.75", 345, false}, {"14", 840, false},  {"-12", -720, false}, {"0.01", 0, false},
        {"14.5", -210, true}, {"-12.5", -210, true}, {"", -210, true},   {"-", -210, true},
        // Hours whose nearest binary number times 60 falls a hair short of
        // the minutes they stand for.
        {"8.45", 507, false}, {"-8.45", -507, false}, {"2.05", 123, false}, {"-4.1", -246, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TRig rig;
        K8WriteU16(*rig.Profile.K8Image, 6, quint16(qint16(-210)));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        auto* offset = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtUTCOffset"));
        // Numbers show, and are typed, in the user's regional form.
        const auto regional = [](QString text) { return text.replace(QLatin1Char('.'), QLocale().decimalPoint()); };
        EXPECT_EQ(offset->text(), regional(QStringLiteral("-3.5")));
        // Typed over the whole text, as a user replaces it.
        offset->selectAll();
        QTest::keyClicks(offset, QLatin1String(c.Typed));
        if (!*c.Typed)
            QTest::keyClick(offset, Qt::Key_Delete);
        ASSERT_EQ(offset->text(), regional(QLatin1String(c.Typed)));
        rig.Frame->ClickNode(2);

        EXPECT_EQ(qint16(K8ReadU16(rig.Working(), 6)), c.Stored);
        EXPECT_EQ(rig.Prompter.Messages().contains(QStringLiteral("Invalid offset. Must be between -12 and +14 hours.")),
                  c.Refused);
    }
}

// The date byte at 10: separator id in bits 0-1, the order in bits 2-3,
// two-digit day and month in bit 7, bit 6 always set once written.
TEST(TfrCfgTamrixK8, TheDateControlsReadAndWriteTheDateByte)
{
    TRig rig;
    rig.Profile.K8Image->data()[10] = char(0x4D);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    auto* separator = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateSep"));
    auto* format = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"));
    EXPECT_EQ(separator->currentText(), QStringLiteral(" -"));
    EXPECT_EQ(format->currentText(), QStringLiteral("d-m-yyyy"));

    // Another separator keeps the format's place and changes every item.
    separator->setCurrentIndex(separator->findText(QStringLiteral(" /")));
    EXPECT_EQ(format->currentText(), QStringLiteral("d/m/yyyy"));
    QStringList items;
    for (int i = 0; i < format->count(); ++i)
        items << format->itemText(i);
    EXPECT_EQ(items, (QStringList{"dd/mm/yyyy", "d/m/yyyy", "mm/dd/yyyy", "m/d/yyyy", "yyyy/mm/dd", "yyyy/m/d"}));

    format->setCurrentIndex(format->findText(QStringLiteral("mm/dd/yyyy")));
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(quint8(rig.Working()[10]), 0xCB);
}

// A new date separator alone rewrites the whole date byte at 10: the
// separator id, the order bits and bit 7 of the format on show, and bit 6;
// a write-back with the date untouched leaves the byte as stored.
TEST(TfrCfgTamrixK8, ANewDateSeparatorWritesTheWholeDateByte)
{
    struct TCase {
        const char* Name;
        quint8 Stored;
        const char* Separator; // picked; nullptr: the day-total hour is changed instead
        quint8 Written;
    };
    const TCase cases[] = {
        {"d-m-yyyy without bit 6, slash picked", 0x0D, " /", 0x4F},
        {"dd-mm-yyyy without bit 6, dot picked", 0x8D, " .", 0xCE},
        {"yyyy.m.d with bit 6, dash picked", 0x46, " -", 0x45},
        {"date untouched", 0x0D, nullptr, 0x0D},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.K8Image->data()[10] = char(c.Stored);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        if (c.Separator) {
            auto* separator = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateSep"));
            const int index = separator->findText(QLatin1String(c.Separator));
            ASSERT_GE(index, 0);
            separator->setCurrentIndex(index);
            emit separator->activated(index);
        } else {
            auto* hour = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnDayTotalStartHour"));
            hour->selectAll();
            QTest::keyClicks(hour, QStringLiteral("6"));
        }
        ASSERT_TRUE(rig.Frame->ClickNode(2));
        EXPECT_EQ(quint8(rig.Working()[10]), c.Written);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// The analogue output mode (byte at 4045): any code but 0 drives current
// and shows "4 - 20mA"; a code other than 0 and 2 stays as stored through
// other edits of the page until the user picks an entry, which stores 0 or 2.
TEST(TfrCfgTamrixK8, TheOutputModeShowsAnyCodeButZeroAsCurrentAndKeepsItUntilPicked)
{
    struct TCase {
        const char* Name;
        quint8 Stored;
        const char* Shown;
        const char* Picked; // nullptr: the first analogue input is changed instead
        quint8 Written;
        const char* PickedThen = nullptr; // a second pick after the first
    };
    // The entry shown for the code loaded, picked again (at once or after
    // another), is no change: the code loaded stays.
    const TCase cases[] = {
        {"0", 0, "0 - 5V", nullptr, 0},
        {"2", 2, "4 - 20mA", nullptr, 2},
        {"1 stays", 1, "4 - 20mA", nullptr, 1},
        {"255 stays", 255, "4 - 20mA", nullptr, 255},
        {"1, current picked again", 1, "4 - 20mA", "4 - 20mA", 1},
        {"1, voltage picked", 1, "4 - 20mA", "0 - 5V", 0},
        {"0, current picked", 0, "0 - 5V", "4 - 20mA", 2},
        {"255, voltage then current picked", 255, "4 - 20mA", "0 - 5V", 255, "4 - 20mA"},
        {"0, current then voltage picked", 0, "0 - 5V", "4 - 20mA", 0, "0 - 5V"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.K8Image->data()[4045] = char(c.Stored);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(4));
        ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsAnalog"));
        auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAOutMode"));
        EXPECT_EQ(mode->currentText(), QLatin1String(c.Shown));
        for (const char* picked : {c.Picked, c.PickedThen}) {
            if (!picked)
                continue;
            const int index = mode->findText(QLatin1String(picked));
            ASSERT_GE(index, 0);
            mode->setCurrentIndex(index);
            emit mode->activated(index);
        }
        if (!c.Picked) {
            auto* input = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAIN1"));
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Down);
        }
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        if (!c.Picked || c.Written != c.Stored)
            EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(quint8(rig.Working()[4045]), c.Written);
        // Shown again, the page still tells current from voltage by 0.
        ASSERT_TRUE(rig.Frame->ClickNode(4));
        EXPECT_EQ(mode->currentText(), QLatin1String(c.Written == 0 ? "0 - 5V" : "4 - 20mA"));
    }
}

// The digital input/output: its schedule and polarity serve an output, its
// debounce time an input; the year total starts on the chosen month.
TEST(TfrCfgTamrixK8, DigitalModeAndYearStartFollowTheirControls)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(51));
    auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxDIOMode"));
    const QStringList schedule{"cbxDIOPolarity",  "dtpDIOStart",       "dtpDIOEnd",          "spnDIODuration",
                               "spnDIOOnInterval", "spnDIOOffInterval", "spnDIOAlarmInterval"};
    for (const char* shown : {"Schedule", "Disabled (Input)", "Off"}) {
        SCOPED_TRACE(shown);
        mode->setCurrentIndex(mode->findText(QLatin1String(shown)));
        const bool output = QLatin1String(shown) != QLatin1String("Disabled (Input)");
        for (const QString& name : schedule)
            EXPECT_EQ(rig.Frame->findChild<QWidget*>(name)->isEnabled(), output) << name.toStdString();
        EXPECT_EQ(rig.Frame->findChild<QWidget*>(QStringLiteral("spnDIODebounce"))->isEnabled(), !output);
    }
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 3996), 8u) << "Off";

    // A stored month 0 is held and stays 0; "1 March" stores 3.
    auto* month = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboYearTotalStartMonth"));
    EXPECT_EQ(month->currentText(), "(stored: 0)");
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(rig.Working()[13], 0);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    month->setCurrentIndex(month->findText(QStringLiteral("1 March")));
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(rig.Working()[13], 3);
}

// The site name (21 bytes at 14) and the SMS numbers (21 bytes each from
// 13628) show a stored "<empty>" placeholder as nothing; the image keeps
// the placeholder the logger holds until the user changes the text.
TEST(TfrCfgTamrixK8, APlaceholderTextShowsAndStoresAsNothing)
{
    struct TCase {
        const char* Control;
        int Node;
        int Offset;
    };
    const TCase cases[] = {{"edtSiteName", 1, 14}, {"edtSMS1", 9, 13628}, {"edtSMS10", 9, 13628 + 9 * 21}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Control);
        TRig rig;
        rig.Profile.K8Image->replace(c.Offset, 8, QByteArray("<empty>\0", 8));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Control))->text(), QString());
        ASSERT_TRUE(rig.Frame->ClickNode(2));
        EXPECT_EQ(rig.Working().mid(c.Offset, 8), QByteArray("<empty>\0", 8)) << "kept as the logger holds it";
    }
}

// The display format (byte +48 of the sensor record: integer digits in the
// high nibble, decimals in the low one). A byte naming no format shows
// "0.000", held, and is stored only when the user picks a format.
TEST(TfrCfgTamrixK8, ADisplayFormatNeverSetShowsThreeDecimals)
{
    struct TCase {
        const char* Name;
        const char* Chosen; // nullptr: the units are typed instead
        bool Edited;
        quint8 Stored;
    };
    const TCase cases[] = {
        {"only looked at", nullptr, false, 0x00},
        {"another field edited", nullptr, true, 0x00},
        {"000.000 chosen", "000.000", true, 0x33},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* format = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDisplayFormat"));
        EXPECT_EQ(format->currentText(), QStringLiteral("0.000 (stored: 0)"));
        if (c.Chosen) {
            format->setCurrentIndex(format->findText(QLatin1String(c.Chosen)));
        } else if (c.Edited) {
            auto* units = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtUnits"));
            QTest::keyClicks(units, QStringLiteral("m"));
        }
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(quint8(rig.Working()[kSensor + 48]), c.Stored);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Edited);
    }
}

TEST(TfrCfgTamrixK8, ScheduleTimesFollowTheTimeOption)
{
    struct TCase {
        const char* Name;
        int TimeOption;
        QTime Shown; // of the DIO start stored as 23:10:20 UTC
        QByteArray StoredForSixAm; // hour, minute (3988, 3989) after typing 06:00:00
    };
    const TCase cases[] = {
        {"UTC", 0, QTime(23, 10, 20), QByteArray("\x06\x00", 2)},
        {"local standard time, 3 hours ahead", 1, QTime(2, 10, 20), QByteArray("\x03\x00", 2)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[3988] = 23;
        image[3989] = 10;
        image[4025] = 20;
        TK8EditorServices services;
        services.Prompter = &rig.Prompter;
        services.Clock = &rig.Clock;
        services.Zone = QTimeZone(3 * 3600);
        services.TimeOption = c.TimeOption;
        TfrCfgTamrixK8 frame(nullptr, services);
        frame.LoggerProfile = &rig.Profile;
        frame.Initialise();

        auto* start = frame.findChild<QTimeEdit*>(QStringLiteral("dtpDIOStart"));
        EXPECT_EQ(start->time(), c.Shown);
        EXPECT_FALSE(frame.Session()->Modified());
        start->setTime(QTime(6, 0));
        ASSERT_TRUE(frame.ClickNode(1));
        EXPECT_EQ(frame.Session()->WorkingCopy().mid(3988, 2), c.StoredForSixAm);
        EXPECT_EQ(frame.Session()->WorkingCopy()[4025], '\0');
        EXPECT_TRUE(frame.Session()->Modified());
    }
}

TEST(TfrCfgTamrixK8, TwoEthernetServersCannotShareAPort)
{
    TRig rig(17, qint16(0x040D)); // Ethernet in slot 1
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsEthernet"));
    const auto combo = [&rig](const char* name) { return rig.Frame->findChild<QComboBox*>(QLatin1String(name)); };
    const auto spin = [&rig](const char* name) { return rig.Frame->findChild<QSpinBox*>(QLatin1String(name)); };
    for (const char* mode : {"cboEthCh1Mode", "cboEthCh2Mode"})
        combo(mode)->setCurrentIndex(combo(mode)->findText(QStringLiteral("TCP")));
    for (const char* role : {"cboEthCh1Role", "cboEthCh2Role"})
        combo(role)->setCurrentIndex(combo(role)->findText(QStringLiteral("Server")));
    spin("spnEthCh1Port")->setValue(502);
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());

    spin("spnEthCh2Port")->setValue(502);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Prompter.Messages().front(),
              QStringLiteral("Both Ethernet channels' Server ports cannot be identical when set to the same mode."));
    EXPECT_EQ(spin("spnEthCh2Port")->value(), 0) << "the port just typed is undone";

    spin("spnEthCh2Port")->setValue(503);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    // Slot 1's Ethernet record at 3248: channel ports at +176 and +292.
    EXPECT_EQ(K8ReadU16(rig.Working(), 3248 + 176), 502);
    EXPECT_EQ(K8ReadU16(rig.Working(), 3248 + 292), 503);
}

TEST(TfrCfgTamrixK8, AnAlarmOnNoSensorCannotBeEnabled)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
    auto* sensor = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
    enabled->setChecked(true);
    EXPECT_TRUE(enabled->isEnabled());
    sensor->setCurrentIndex(sensor->findData(QVariant::fromValue(qint64(0))));
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_FALSE(enabled->isEnabled());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    // Alarm 1 at 9928: sensor number +12, flags +14 (bit 0 enabled).
    EXPECT_EQ(rig.Working()[kAlarm + 12], '\0');
    EXPECT_EQ(rig.Working()[kAlarm + 14] & 1, 0);
}

// The write value is a field of the device block (+0): written by the
// write-back when the page is left, refused there naming it, and nothing of
// it written; a refused text stays to be mended.
TEST(TfrCfgTamrixK8, TheModbusWriteValueNeedsARegisterAndANumber)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72));
    auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    const auto type = [value](const QString& text) {
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, text);
        emit value->editingFinished();
    };
    const QByteArray before = rig.Working();
    type(QStringLiteral("7"));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << "typing alone stores and refuses nothing";
    EXPECT_FALSE(rig.Frame->ClickNode(1) && rig.Frame->ActivePage() != QLatin1String("tbsSSIDevice"));
    ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
    EXPECT_EQ(rig.Prompter.Messages().back(), QStringLiteral("Please define the register before trying to set a Write Value"));
    EXPECT_EQ(value->text(), QStringLiteral("0"));
    EXPECT_EQ(rig.Working(), before) << "a refused write-back writes nothing";

    types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
    add->click();
    type(QStringLiteral("12.5"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    // Block 0 at 776: the write value at +0.
    EXPECT_EQ(rig.Working().mid(776, 4), QByteArray("\x00\x00\x48\x41", 4));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
    EXPECT_EQ(value->text(), QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("5"))
        << "shown in the regional form";
    const int shown = int(rig.Prompter.Messages().size());
    type(QStringLiteral("twelve"));
    rig.Frame->ClickNode(1);
    ASSERT_GT(rig.Prompter.Messages().size(), shown);
    // Named with the range of a single, in the regional form.
    const double largest = std::numeric_limits<float>::max();
    EXPECT_EQ(rig.Prompter.Messages().back(),
              QStringLiteral("Write Value must be numeric. It takes a number from %1 to %2.")
                  .arg(QLocale().toString(-largest, 'g', 8), QLocale().toString(largest, 'g', 8)));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSSIDevice")) << "the page stays to be mended";
    EXPECT_EQ(value->text(), QStringLiteral("twelve"));
    EXPECT_EQ(rig.Working().mid(776, 4), QByteArray("\x00\x00\x48\x41", 4)) << "a refused text stores nothing";
}

// The write value takes what the device's first variable holds, typed in
// the user's form: a 16-bit variable a 16-bit value, signed or not as it
// is, a U_INT32 one every unsigned 32-bit value, a FLOAT one a single. One
// past is refused naming the field and the range, in the user's form, and
// nothing of it is written.
TEST(TfrCfgTamrixK8, TheModbusWriteValueTakesTheRangeOfItsFirstVariable)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct TCase {
        const char* Type;
        const QLocale& Locale;
        const char* Typed;
        std::optional<QByteArray> Stored; // nullopt: refused
        const char* Range = "";           // as the refusal tells it
    };
    const TCase cases[] = {
        {"U_INT16", us, "65535", QByteArray("\xFF\xFF\x00\x00", 4)},
        {"U_INT16", us, "65536", std::nullopt, "-32768 to 65535"},
        {"U_INT16", german, "-5", QByteArray("\xFB\xFF\xFF\xFF", 4)},
        {"U_INT16", german, "-32769", std::nullopt, "-32768 to 65535"},
        {"U_INT16", us, "0x10000", std::nullopt, "-32768 to 65535"},
        {"U_INT16", us, "abc", std::nullopt, "-32768 to 65535"},
        {"S_INT16", german, "-32768", QByteArray("\x00\x80\xFF\xFF", 4)},
        {"S_INT16", us, "32768", std::nullopt, "-32768 to 32767"},
        {"U_INT32", us, "4294967295", QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"U_INT32", german, "2147483648", QByteArray("\x00\x00\x00\x80", 4)},
        {"U_INT32", us, "0xFFFFFFFF", QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"U_INT32", us, "4294967296", std::nullopt, "-2147483648 to 4294967295"},
        {"U_INT32", german, "-1", QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"S_INT32", us, "-2147483648", QByteArray("\x00\x00\x00\x80", 4)},
        {"S_INT32", german, "2147483648", std::nullopt, "-2147483648 to 2147483647"},
        {"FLOAT", german, "1e39", std::nullopt, "-3,4028235E+38 to 3,4028235E+38"},
        {"FLOAT", us, "-1e39", std::nullopt, "-3.4028235E+38 to 3.4028235E+38"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " <- " + c.Typed + " (" + c.Locale.name().toStdString() + ")");
        const TDefaultLocale regional(c.Locale);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(72));
        auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
        auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
        types->setCurrentIndex(types->findText(QLatin1String(c.Type)));
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        rig.Prompter.Clear();
        const QByteArray before = rig.Working();
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QLatin1String(c.Typed));
        ASSERT_EQ(value->text(), QLatin1String(c.Typed));
        emit value->editingFinished();
        rig.Frame->ClickNode(1);
        if (c.Stored) {
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(rig.Working().mid(776, 4).toHex().toStdString(), c.Stored->toHex().toStdString());
            continue;
        }
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSSIDevice")) << "the page stays to be mended";
        EXPECT_EQ(rig.Working().mid(776, 4), before.mid(776, 4)) << "a refused value writes nothing";
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(rig.Prompter.Messages().first(),
                  QStringLiteral("Write Value must be numeric. It takes a number from %1.").arg(QLatin1String(c.Range)));
    }
}

// A sensor's multiplier past what a single holds is refused naming the
// field and the range a single holds, written out as the field's keys take
// it, and the range reads back: typed as told, it is stored as the largest
// single.
TEST(TfrCfgTamrixK8, AMultiplierPastASingleIsRefusedWithTheRangeItTakes)
{
    struct TCase {
        QLocale Locale;
        const char* Typed;
    };
    const TCase cases[] = {
        {QLocale::c(), "340282357000000000000000000000000000000"},
        {QLocale(QLocale::German, QLocale::Germany), "-1000000000000000000000000000000000000000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "350000000000000000000000000000000000000.5"},
    };
    const QString largest = QStringLiteral("340282350000000000000000000000000000000");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString() + " " + c.Typed);
        const TDefaultLocale regional(c.Locale);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* multiplier = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"));
        const auto type = [multiplier](const QString& text) {
            multiplier->setFocus();
            multiplier->selectAll();
            QTest::keyClick(multiplier, Qt::Key_Delete);
            QTest::keyClicks(multiplier, text);
        };
        const QByteArray before = rig.Working();
        type(QLatin1String(c.Typed));
        ASSERT_EQ(multiplier->text(), QLatin1String(c.Typed));
        rig.Frame->ClickNode(1);
        EXPECT_EQ(rig.Working(), before) << "a refused multiplier writes nothing";
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(rig.Prompter.Messages().first(),
                  QStringLiteral("Invalid multiplier. Please enter a valid number. It takes a number from -%1 to %1.")
                      .arg(largest));
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        type(largest);
        ASSERT_TRUE(rig.Frame->ClickNode(1)) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 8), std::bit_cast<quint32>(std::numeric_limits<float>::max()));
    }
}

TEST(TfrCfgTamrixK8, CommsSchedulesShowInTheLoggersOwnTime)
{
    // UTC option, a logger UTC offset of +600 minutes (int16 at 6); slot 1's
    // schedule start at 76 + 258 holds 14:30 UTC.
    TRig rig(17, qint16(0x040F));
    QByteArray& image = *rig.Profile.K8Image;
    K8WriteU16(image, 6, 600);
    image[76 + 258] = 14;
    image[76 + 259] = 30;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* start = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"));
    EXPECT_EQ(start->time(), QTime(4, 30));
    EXPECT_FALSE(rig.Frame->Session()->Modified());

    start->setTime(QTime(20, 0));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(76 + 258, 2), QByteArray("\x06\x00", 2));
    EXPECT_TRUE(rig.Frame->Session()->Modified());
}

// A schedule time whose bytes are no time of day is held, told of naming
// the field, and kept until the user sets a time: the digital output's
// start (hour 3976, minute 3977, second 4023, UTC) when the editor opens,
// comms slot 1's start (76 + 258 hour, + 259 minute, UTC, shown in the
// logger's own time, here UTC+10:00) when its page shows.
TEST(TfrCfgTamrixK8, AScheduleTimeThatIsNoTimeIsHeldToldOfAndKept)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, char>> Stored;
        int Node; // the page that shows the time; 0: the editor's opening
        const char* Control;
        const char* Title;
        std::vector<std::pair<int, char>> Written;
    };
    const TCase cases[] = {
        {"digital output start, hour 24", {{3976, 24}, {3977, 0}, {4023, 0}}, 0, "dtpDOStart",
         "DO - Start Time", {{3976, 0}, {3977, 0}, {4023, 0}}},
        {"digital output start, second 60", {{3976, 1}, {3977, 2}, {4023, 60}}, 0, "dtpDOStart",
         "DO - Start Time", {{3976, 0}, {3977, 0}, {4023, 0}}},
        // (with any write of the slot, the first word of its Ethernet record takes 4)
        {"comms start, minute 75", {{76 + 258, 14}, {76 + 259, 75}}, 41, "dtpCommsStart",
         "Comms Module 1 - Schedule - Start Time", {{76 + 258, 10}, {76 + 259, 0}, {3248, 4}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU16(image, 6, 600);
        for (const auto& [at, value] : c.Stored)
            image[at] = value;
        rig.Frame->Clear();
        rig.Prompter.Clear();
        rig.Frame->Initialise();
        const QByteArray opened = rig.Working();
        if (c.Node != 0) {
            EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        }
        const QStringList told = rig.Prompter.Messages();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_EQ(told.first(), QStringLiteral("Detected invalid value for %1.\r\nThe time the logger holds is kept until you set another.\r\n\r\n"
                                               "Please review all schedule selections before saving.")
                                    .arg(QLatin1String(c.Title)));
        auto* time = rig.Frame->findChild<QTimeEdit*>(QLatin1String(c.Control));
        EXPECT_TRUE(IsHeld(time));

        // Left as it is, the image keeps the logger's bytes.
        const int elsewhere = c.Node == 0 ? 41 : 1;
        const int page = c.Node == 0 ? 51 : c.Node;
        ASSERT_TRUE(rig.Frame->ClickNode(elsewhere));
        EXPECT_EQ(ImageDifferences(rig.Working(), opened), QList<int>());
        EXPECT_EQ(told, rig.Prompter.Messages()) << "said once";

        // The 00:00 the user types (in the page's own time), the very time
        // the held edit sits on, is stored.
        ASSERT_TRUE(rig.Frame->ClickNode(page));
        time->setFocus();
        QTest::keyClicks(time, "0000");
        EXPECT_FALSE(IsHeld(time));
        EXPECT_EQ(time->time(), QTime(0, 0));
        ASSERT_TRUE(rig.Frame->ClickNode(elsewhere));
        QByteArray expected = opened;
        for (const auto& [at, value] : c.Written)
            expected[at] = value;
        EXPECT_EQ(ImageDifferences(rig.Working(), expected), QList<int>());
    }
}

// A held time is told of once per image: a page shown again says nothing,
// but each new image in the editor (opened again, the logger's own file
// loaded, changes discarded) tells of it once more. Comms slot 1's start
// (76 + 258 hour, + 259 minute 75) is no time of day.
TEST(TfrCfgTamrixK8, AHeldTimeIsToldOfOncePerImageLoaded)
{
    for (const auto& [name, way] : kNewImages) {
        SCOPED_TRACE(name);
        TRig rig;
        const QString own = OpenForNewImage(rig, way, [](QByteArray& image) {
            K8WriteU16(image, 6, 600);
            image[76 + 258] = 14;
            image[76 + 259] = 75;
        });
        rig.Prompter.Clear();
        const auto told = [&rig] {
            return int(std::ranges::count_if(rig.Prompter.Messages(), [](const QString& message) {
                return message.startsWith(QStringLiteral("Detected invalid value for Comms Module 1 - Schedule - Start Time."));
            }));
        };
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_EQ(told(), 1) << "a page shown again says nothing";

        if (way == TNewImage::Discard) {
            auto* start = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"));
            start->setFocus();
            QTest::keyClicks(start, "0000");
            ASSERT_TRUE(rig.Frame->ClickNode(1));
        }
        BringNewImage(rig, way, own);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        EXPECT_EQ(told(), 2) << rig.Prompter.Messages().join('|').toStdString();
    }
}

// A comms time that is no time of day is held and kept, and so is its
// partner (local standard or daylight time, Berlin, at 14:00 on the day
// the clocks went forward: 23:30 UTC shows as 01:30, the summer time at
// which the logger next acts on it). Slot 1's start at 76 + 258, end at
// 76 + 260 (hour, minute, UTC).
TEST(TfrCfgTamrixK8, ACommsTimeThatIsNoTimeIsHeldAndItsPartnerKept)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[76 + 258] = char(0xFF);
    image[76 + 259] = char(0xFF);
    image[76 + 260] = 23;
    image[76 + 261] = 30;
    TManualClock clock(QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone::utc()));
    TK8EditorServices services;
    services.Prompter = &rig.Prompter;
    services.Clock = &clock;
    services.Zone = QTimeZone("Europe/Berlin");
    services.TimeOption = 2;
    services.BaseFolder = rig.Base.path();
    services.LogsFolder = rig.Base.filePath(QStringLiteral("Logs"));
    TfrCfgTamrixK8 frame(nullptr, services);
    frame.LoggerProfile = &rig.Profile;
    rig.Prompter.Clear();
    frame.Initialise();
    ASSERT_TRUE(frame.ClickNode(41));
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().front().contains(QLatin1String("Comms Module 1 - Schedule - Start Time")));
    EXPECT_EQ(frame.findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"))->text(), "(stored: 255:255)");
    EXPECT_EQ(frame.findChild<QTimeEdit*>(QStringLiteral("dtpCommsEnd"))->time(), QTime(1, 30));

    ASSERT_TRUE(frame.ClickNode(1));
    const QByteArray& written = frame.Session()->WorkingCopy();
    EXPECT_EQ(written.mid(76 + 258, 2), QByteArray("\xFF\xFF", 2)) << "the start as the logger holds it";
    EXPECT_EQ(written.mid(76 + 260, 2), QByteArray("\x17\x1E", 2)) << "the end as the logger holds it";

    // The start the user sets is stored: 00:00 in Berlin, next tonight in
    // summer time, 22:00 UTC (not 23:00, which from tonight acts at 01:00).
    ASSERT_TRUE(frame.ClickNode(41));
    frame.findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"))->setTime(QTime(0, 1));
    frame.findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"))->setTime(QTime(0, 0));
    ASSERT_TRUE(frame.ClickNode(1));
    EXPECT_EQ(written.mid(76 + 258, 2), QByteArray("\x16\x00", 2));
    EXPECT_EQ(written.mid(76 + 260, 2), QByteArray("\x17\x1E", 2));
}

TEST(TfrCfgTamrixK8, ProcessModesAndTheirDuration)
{
    // Sensor 1's record at 4528: normal log rate +90, duration +94, process mode +104.
    struct TCase {
        const char* Name;
        int Stored;
        int Duration; // the normal log rate is 15
        const char* Shown;
        const char* Chosen;
        int StoredAfter;
        int DurationAfter;
    };
    const TCase cases[] = {
        {"period average", 2, 15, "Period Average", "Scalar Average", 3, 15},
        {"a shorter duration is a partial average", 2, 5, "Partial Period Average", "Period Average", 2, 15},
        {"vector wind direction", 5, 0, "Vector Wind Direction Average", "Partial Period Average", 2, 0},
        {"an unknown mode is held", 9, 0, "(stored: 9)", "Instant (latest sample only)", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU16(image, kSensor + 90, 15);
        K8WriteU16(image, kSensor + 94, quint16(c.Duration));
        K8WriteU32(image, kSensor + 104, quint32(c.Stored));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"));
        EXPECT_EQ(mode->currentText(), QString::fromLatin1(c.Shown));
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), quint32(c.Stored)) << "opening the page stores nothing";

        ASSERT_TRUE(rig.Frame->ClickNode(100));
        mode->setCurrentIndex(mode->findText(QString::fromLatin1(c.Chosen)));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), quint32(c.StoredAfter));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 94), c.DurationAfter);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// A Period Average's duration is the normal log rate: it follows the rate
// whenever the user changes the rate, not only when the mode is chosen; a
// Partial Period Average keeps its own duration.
TEST(TfrCfgTamrixK8, APeriodAveragesDurationFollowsTheNormalLogRate)
{
    // Sensor 1's record at 4528: normal log rate +90, duration +94, process mode +104.
    struct TCase {
        const char* Name;
        int Duration; // stored, with the normal log rate 15
        int DurationAfter;
        const char* ShownAfter;
    };
    const TCase cases[] = {
        {"period average", 15, 60, "Period Average"},
        {"partial period average", 5, 5, "Partial Period Average"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU16(image, kSensor + 90, 15);
        K8WriteU16(image, kSensor + 94, quint16(c.Duration));
        K8WriteU32(image, kSensor + 104, 2);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* rate = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnNormalLogRate"));
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("60"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 90), 60);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 94), c.DurationAfter);
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), 2u);
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"))->currentText(),
                  QString::fromLatin1(c.ShownAfter));
    }
}

// A new sensor's multiplier is 0, which its page shows as 1.0: choosing its
// source stores the 1.0, so the logger is sent what the page showed; a
// sensor whose source is only looked at keeps its zero.
TEST(TfrCfgTamrixK8, ANewSensorsChosenSourceBringsTheMultiplierItShows)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(60)); // + Add Sensor: slot 2
    ASSERT_TRUE(rig.Frame->ClickNode(101));
    const int record = kSensor + kSensorSize;
    EXPECT_EQ(K8ReadU32(rig.Working(), record + 8), 0u);
    auto* multiplier = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"));
    EXPECT_EQ(multiplier->text(), QLocale().toString(1.0, 'f', 1)); // in the regional form
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    source->setCurrentIndex(source->findData(1));
    emit source->activated(source->currentIndex());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), record + 12), 1);
    EXPECT_EQ(K8ReadU32(rig.Working(), record + 8), 0x3F800000u) << "the multiplier 1.0 the page showed";
    ASSERT_TRUE(rig.Frame->ClickNode(101));
    EXPECT_EQ(multiplier->text(), QLocale().toString(1.0, 'f', 1)); // in the regional form
    EXPECT_FALSE(IsHeld(multiplier));
}

// A sensor holding a multiplier of 0 (shown as 1.0): another source chosen
// brings the 1.0, and the source set back, on the page or after leaving it,
// takes it back; nothing is a change then.
TEST(TfrCfgTamrixK8, ASourceSetBackLeavesAZeroMultiplierAsStored)
{
    for (const bool leaving : {false, true})
    for (const bool off : {false, true}) {
        SCOPED_TRACE(leaving ? "set back after leaving the page" : "set back on the page");
        SCOPED_TRACE(off ? "switched off first" : "another source first");
        TRig rig(17, 0); // no module words from the log flags: nothing differs on opening
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU32(image, kSensor + 8, 0u);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray stored = image;
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        const int was = source->currentIndex();
        const int other = off ? source->findData(0) : was == 1 ? 2 : 1;
        ASSERT_GE(other, 0);
        source->setCurrentIndex(other);
        emit source->activated(other);
        if (leaving) {
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 8), off ? 0u : 0x3F800000u) << "the chosen source's 1.0";
            ASSERT_TRUE(rig.Frame->ClickNode(100));
        }
        source->setCurrentIndex(was);
        emit source->activated(was);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 8), 0u);
        EXPECT_EQ(ImageDifferences(rig.Working(), stored), QList<int>{});
        rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}

TEST(TfrCfgTamrixK8, DiscardAsksOnlyAboutRealChangesAndRestoresTheProfilesImage)
{
    TRig rig(17, 0); // no module words from the log flags: nothing differs on opening
    EXPECT_FALSE(rig.Execute(kActionDiscardChanges)) << "Discard stays disabled while nothing was edited";
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());

    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    site->selectAll();
    QTest::keyClicks(site, QStringLiteral("Lower Weir"));
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    ASSERT_EQ(rig.Prompter.Messages().size(), 1) << "the typed name is a change to confirm";
    EXPECT_EQ(rig.Working().mid(kSiteName, 10), QByteArray("Upper Dam\0", 10));
    EXPECT_EQ(site->text(), QStringLiteral("Upper Dam"));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());

    QTest::keyClicks(site, QStringLiteral("X"));
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Frame->CanLeave());
}

// A change is a difference from the logger's image, not a count of edits:
// a list entry picked and picked back, a text typed and typed back, leave
// nothing to send or discard, and leaving asks nothing. A record added in
// the tree is something to discard although the image does not hold it.
TEST(TfrCfgTamrixK8, WhatIsSetBackIsNoChangeForDiscardSendOrLeaving)
{
    const auto pick = [](TRig& rig, const char* name, int index) {
        auto* list = rig.Frame->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    const auto type = [](TRig& rig, const char* name, const char* text) {
        auto* edit = rig.Frame->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(text));
    };
    const auto shown = [](TRig& rig, const char* name) {
        return rig.Frame->findChild<QComboBox*>(QLatin1String(name))->currentIndex();
    };
    struct TCase {
        const char* Name;
        std::function<void(TRig&)> Do; // ends on another page than the last edit's
        bool Image;                    // the working image differs from the logger's
        bool Discard;                  // something to discard
    };
    const std::vector<TCase> cases{
        {"output mode picked and picked back", [&](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Analogue));
             const int was = shown(rig, "cboAOutMode");
             pick(rig, "cboAOutMode", was == 0 ? 1 : 0);
             pick(rig, "cboAOutMode", was);
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         }, false, false},
        {"output mode picked, a page change, picked back", [&](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Analogue));
             const int was = shown(rig, "cboAOutMode");
             pick(rig, "cboAOutMode", was == 0 ? 1 : 0);
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Analogue));
             pick(rig, "cboAOutMode", was);
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         }, false, false},
        {"site name typed, a page change, typed back", [&](TRig& rig) {
             type(rig, "edtSiteName", "Lower Weir");
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Power));
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
             type(rig, "edtSiteName", "Upper Dam");
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Power));
         }, false, false},
        {"output mode picked and kept", [&](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Analogue));
             pick(rig, "cboAOutMode", shown(rig, "cboAOutMode") == 0 ? 1 : 0);
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         }, true, true},
        {"a sensor added in the tree", [&](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         }, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, 0); // no module words from the log flags: nothing differs on opening
        c.Do(rig);
        QAction discard;
        discard.setData(kActionDiscardChanges);
        rig.Frame->ActionUpdate(discard);
        EXPECT_EQ(discard.isEnabled(), c.Discard);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Image) << "what Send reads";
        EXPECT_EQ(rig.Frame->Session()->Changed(), c.Image);
        rig.Prompter.Clear();
        if (c.Image)
            rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_EQ(rig.Frame->CanLeave(), !c.Image);
        EXPECT_EQ(rig.Prompter.Messages().size(), c.Image ? 1 : 0) << "the leave question";
    }
}

// The user who stays in the editor (the leave question answered Cancel, or
// nothing to ask) finds the page and tab that were on show, with what is
// typed on them, not a tree without a page.
TEST(TfrCfgTamrixK8, TheEditorStayedInShowsThePageItShowed)
{
    struct TCase {
        const char* Name;
        int Node;
        int Tab; // clicked on the bar of tabs; -1: a node of one page
        const char* Active;
        QStringList Tabs;
        bool Typed; // the site name typed first: the question is asked
    };
    const std::vector<TCase> cases{
        {"System, the site name typed, Cancel", 1, -1, "tbsSystem", {}, true},
        {"System, nothing typed", 1, -1, "tbsSystem", {}, false},
        {"Digital I/O on its DO tab, Cancel", 51, 1, "tbsDO", {"tbsDIO", "tbsDO", "tbsDI"}, true},
        {"sensor 4 on its Logging tab, nothing typed", 103, 1, "tbsSensorLog", {"tbsSensorGen", "tbsSensorLog"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, 0);
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        if (c.Typed) {
            site->selectAll();
            QTest::keyClicks(site, QStringLiteral("Lower Weir"));
        }
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        if (c.Tab >= 0) {
            auto* bar = rig.Frame->findChild<QTabBar*>(QStringLiteral("tabPages"));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.Tab).center());
        }
        rig.Prompter.Clear();
        if (c.Typed)
            rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_EQ(rig.Frame->CanLeave(), !c.Typed);
        EXPECT_EQ(rig.Prompter.Messages().size(), c.Typed ? 1 : 0);
        EXPECT_EQ(rig.Frame->ActivePage(), QString::fromLatin1(c.Active));
        EXPECT_EQ(rig.Frame->VisibleTabs(), c.Tabs);
        if (c.Tab >= 0)
            EXPECT_EQ(rig.Frame->findChild<QTabBar*>(QStringLiteral("tabPages"))->currentIndex(), c.Tab);
        EXPECT_EQ(site->text(), c.Typed ? QStringLiteral("Lower Weir") : QStringLiteral("Upper Dam"));
    }
}

// An action that hides the pages while it runs (a save, a save cancelled,
// Save as Default, the SDI-12 information logged) shows them again on the tab the user was on, not on the
// node's first tab.
TEST(TfrCfgTamrixK8, AnActionLeavesTheUserOnTheTabHeWasOn)
{
    struct TCase {
        const char* Name;
        int Action;
        bool Chosen; // the file dialog answered with a file
    };
    const std::vector<TCase> cases{
        {"Save to Disk", kActionSaveConfig, true},
        {"Save to Disk cancelled", kActionSaveConfig, false},
        {"Save as Default", kActionSaveAsDefault, false},
        {"the SDI-12 information logged", K8Kit::kActionLogSdi12Info, false},
    };
    struct TPlace {
        int Node;
        int Tab;
        const char* Active;
    };
    const std::vector<TPlace> places{{51, 2, "tbsDI"}, {51, 1, "tbsDO"}, {103, 1, "tbsSensorLog"}};
    for (const TCase& c : cases)
        for (const TPlace& place : places) {
            SCOPED_TRACE(std::string(c.Name) + " on " + place.Active);
            TRig rig(17, 0);
            ASSERT_TRUE(rig.Frame->ClickNode(place.Node));
            auto* bar = rig.Frame->findChild<QTabBar*>(QStringLiteral("tabPages"));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(place.Tab).center());
            ASSERT_EQ(rig.Frame->ActivePage().toStdString(), place.Active);
            rig.Prompter.Clear();
            rig.Prompter.QueueText(c.Chosen ? rig.Base.filePath(QStringLiteral("kept.tamrixk8cfg")) : QString());
            rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(rig.Execute(c.Action));
            EXPECT_EQ(rig.Frame->ActivePage().toStdString(), place.Active);
            EXPECT_EQ(bar->currentIndex(), place.Tab);
        }
}

// What the tree shows: each node's parent, data and caption, in tree order.
QStringList TreeShown(TRig& rig)
{
    QStringList shown;
    auto* tree = rig.Frame->findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem* parent = (*it)->parent();
        shown << QStringLiteral("%1/%2 %3")
                     .arg(parent ? parent->data(0, Qt::UserRole).toInt() : 0)
                     .arg((*it)->data(0, Qt::UserRole).toInt())
                     .arg((*it)->text(0));
    }
    return shown;
}

// A record of each kind added with its "+ Add ..." node, its page as it came
// or typed on: the group it stands in and the field typed on it.
struct TAddedRecord {
    const char* Name;
    int AddNode;
    int Added; // the node of the record added
    int Group; // the node the record stands under
    const char* Field; // typed on its page
    const char* Typed; // empty: emptied
    bool Variable; // a Modbus variable added too
};

const TAddedRecord kAddedRecords[] = {
    {"a sensor", 60, 101, 6, "edtMultiplier", "", false},
    {"an alarm", 70, 201, 7, "edtAlarmName", "Low", false},
    {"an SDI-12 device", 71, 300, 5, "edtSDI12DeviceName", "Probe", false},
    {"a Modbus device", 72, 400, 14, "edtSSIName", "Meter", true},
};

// A record added with "+ Add ..." is shown before the image holds it:
// Discard (load false) asks about it as about a change; Cancel keeps the
// node, the group's nodes and what its page shows typed, Yes takes it away;
// a Load of the logger's own file (load true) takes it away too. Then the
// tree, the working copy and the next add are those of a newly opened editor.
void ExpectTheAddedRecordGoes(const TAddedRecord& c, bool load, bool typed)
{
    SCOPED_TRACE(c.Name);
    SCOPED_TRACE(typed ? "typed on its page" : "its page as it came");
    const auto variables = [](TRig& rig) {
        auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
        return list ? list->count() : -1;
    };
    // The logger's own file carries the module words the log flags give,
    // so a rig with them opens as it loads.
    const qint16 logFlags = load ? 0x040C : 0;
    TRig fresh(17, logFlags);
    TRig rig(17, logFlags);
    const QString own = rig.Base.filePath(QStringLiteral("own.tamrixk8cfg"));
    if (load) {
        rig.Prompter.QueueText(own);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        ASSERT_TRUE(QFileInfo::exists(own));
    }
    ASSERT_EQ(TreeShown(rig), TreeShown(fresh));
    const QList<int> before = rig.Children(c.Group);
    ASSERT_TRUE(rig.Frame->ClickNode(c.AddNode));
    const QList<int> added = rig.Children(c.Group);
    ASSERT_GT(added.size(), before.size()) << "group " << c.Group;
    const auto shows = [&](int data) {
        return std::ranges::any_of(TreeShown(rig), [data](const QString& node) {
            return node.section(u' ', 0, 0).section(u'/', 1) == QString::number(data);
        });
    };
    ASSERT_TRUE(shows(c.Added));
    auto* field = rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Field));
    ASSERT_NE(field, nullptr);
    if (typed) {
        ASSERT_TRUE(rig.Frame->ClickNode(c.Added));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QLatin1String(c.Typed));
        ASSERT_EQ(field->text(), QLatin1String(c.Typed));
        if (c.Variable) {
            auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
            auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
            channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
            types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
            rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
            ASSERT_EQ(variables(rig), 1);
        }
    }
    rig.Prompter.Clear();
    if (load) {
        rig.Prompter.QueueText(own);
        rig.Prompter.QueueResult(TModalResult::Yes); // should it ask about what is typed
        ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    } else {
        rig.Prompter.QueueResult(TModalResult::Cancel);
        (void)rig.Execute(kActionDiscardChanges);
        EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "the added record is a change to confirm";
        EXPECT_TRUE(shows(c.Added)) << "Cancel keeps the added record";
        EXPECT_EQ(rig.Children(c.Group), added) << "Cancel keeps the group as it stood";
        if (typed)
            EXPECT_EQ(field->text(), QLatin1String(c.Typed)) << "Cancel keeps what is typed";
        if (typed && c.Variable)
            EXPECT_EQ(variables(rig), 1) << "Cancel keeps the variable";

        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
        EXPECT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_FALSE(rig.Execute(kActionDiscardChanges)) << "nothing is left to discard";
    }
    // The file carries the moment it was saved as its version.
    const auto unlike = [&] {
        QList<int> bytes = ImageDifferences(rig.Working(), fresh.Working());
        if (load)
            bytes.removeIf([](int at) { return at >= kK8StampOffset && at < kK8StampOffset + 4; });
        // Emptied, it is given back as a list that never held anything: Qt
        // 6.4 compares two empty lists of ints by memcmp, handing it the
        // null data of the one that never held anything beside the emptied
        // one's, which the undefined-behaviour check stops.
        return bytes.isEmpty() ? QList<int>() : bytes;
    };
    EXPECT_FALSE(shows(c.Added)) << "the added record is gone";
    EXPECT_EQ(rig.Children(c.Group), before) << "Yes takes it away";
    EXPECT_EQ(TreeShown(rig), TreeShown(fresh));
    EXPECT_EQ(unlike(), QList<int>{});
    // The slot is free again: the next add takes it, as in a newly opened editor.
    ASSERT_TRUE(rig.Frame->ClickNode(c.AddNode));
    ASSERT_TRUE(fresh.Frame->ClickNode(c.AddNode));
    EXPECT_TRUE(shows(c.Added));
    EXPECT_EQ(TreeShown(rig), TreeShown(fresh));
    EXPECT_EQ(unlike(), QList<int>{});
    // Its page shows nothing of what was typed on the record taken away.
    EXPECT_EQ(field->text(), fresh.Frame->findChild<QLineEdit*>(QLatin1String(c.Field))->text());
    EXPECT_EQ(variables(rig), variables(fresh));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    ASSERT_TRUE(fresh.Frame->ClickNode(1));
    EXPECT_EQ(unlike(), QList<int>{}) << "the new record's page stored alike";
}

TEST(TfrCfgTamrixK8, AnAddedRecordOfEveryKindGoesWithDiscardOnlyWhenTheUserSaysYes)
{
    for (const TAddedRecord& c : kAddedRecords)
        for (const bool typed : {false, true})
            ExpectTheAddedRecordGoes(c, false, typed);
}

TEST(TfrCfgTamrixK8, AnAddedRecordOfEveryKindGoesWithALoadOfTheLoggersOwnFile)
{
    for (const TAddedRecord& c : kAddedRecords)
        for (const bool typed : {false, true})
            ExpectTheAddedRecordGoes(c, true, typed);
}

// Load from Disk over a sensor added with "+ Add Sensor" whose page holds a
// name typed and not yet stored: Load asks, Cancel keeps the node and the
// text; Yes loads the file, and the tree is the file's, without the node.
TEST(TfrCfgTamrixK8, LoadOverAnAddedSensorWithTypedTextAsksAndCancelKeepsIt)
{
    TRig rig(17, 0);
    const QString path = rig.Base.filePath(QStringLiteral("own.tamrixk8cfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    const QList<int> before = rig.Children(6);
    ASSERT_TRUE(rig.Frame->ClickNode(60)); // + Add Sensor
    const QList<int> added = rig.Children(6);
    ASSERT_GT(added.size(), before.size());
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Flow"));

    rig.Prompter.Clear();
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Cancel);
    (void)rig.Execute(kActionLoadConfig);
    EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "the added sensor and its name are changes to confirm";
    EXPECT_EQ(rig.Children(6), added) << "Cancel keeps the added sensor";
    EXPECT_EQ(name->text(), QStringLiteral("Flow")) << "and what its page shows typed";

    rig.Prompter.Clear();
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    EXPECT_EQ(rig.Children(6), before);
}

// Discard stores the page on show first, as leaving does: a list choice is
// a change to confirm and goes back, and a number that cannot be stored is
// thrown away without an error message.
TEST(TfrCfgTamrixK8, DiscardCountsWhatThePageOnShowHolds)
{
    struct TCase {
        const char* Name;
        int Node;
        std::function<void(TRig&)> Edit;
    };
    const TCase cases[] = {
        {"another date format", 1,
         [](TRig& rig) {
             auto* list = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"));
             list->setCurrentIndex(list->currentIndex() == 2 ? 3 : 2);
         }},
        {"a multiplier that is no number", 100,
         [](TRig& rig) {
             auto* multiplier = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"));
             multiplier->setFocus();
             multiplier->selectAll();
             QTest::keyClick(multiplier, Qt::Key_Delete);
             QTest::keyClicks(multiplier, QStringLiteral("-"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, 0); // no module words from the log flags: nothing differs on opening
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        const QString dateFormat = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"))->currentText();
        c.Edit(rig);
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_TRUE(rig.Prompter.Messages().first().startsWith("Any configuration changes"));
        EXPECT_EQ(rig.Working(), *rig.Profile.K8Image);
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"))->currentText(), dateFormat);
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        // The stored multiplier, in the user's number format.
        EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtMultiplier"))->text(),
                  QLocale().toString(1.0, 'f', 1));
        rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// Each box of the sensor's logging flags (u16 at record +100) sets its own
// bit and keeps the others; a series switched on gets its catalogue code
// (value +50, minimum +55, maximum +60, deviation +65, flow +70).
TEST(TfrCfgTamrixK8, EachLoggingBoxSwitchesItsOwnFlagBit)
{
    struct TCase {
        const char* Box;
        int Bit;
        int CodeField; // -1: no series code of its own
        const char* Code;
    };
    const TCase cases[] = {
        {"cbxLogMin", 0, 55, "MN01"},         {"cbxLogMax", 1, 60, "MX01"}, {"cbxLogFlow", 2, 70, "FL01"},
        {"cbxLogDev", 3, 65, "DV01"},         {"cbxSMSEnable", 5, -1, nullptr},
        {"cbxLogMinMaxTimes", 6, -1, nullptr},
    };
    constexpr quint16 kOtherBits = 0x0090; // bits 4 and 7 belong to no box
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Box);
        TRig rig;
        K8WriteU16(*rig.Profile.K8Image, kSensor + 100, kOtherBits);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* box = rig.Frame->findChild<QCheckBox*>(QLatin1String(c.Box));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());

        box->click();
        ASSERT_TRUE(rig.Frame->ClickNode(1)); // leaving the page writes it back
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 100), kOtherBits | 1 << c.Bit);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(rig.Working().mid(kSensor + 50, 5), QByteArray("0001\0", 5)) << "the value's code is always given";
        for (const int field : {55, 60, 65, 70})
            EXPECT_EQ(rig.Working().mid(kSensor + field, 5),
                      field == c.CodeField ? QByteArray(c.Code, 5) : QByteArray(5, '\0'))
                << field;

        // Another sensor shows its own flags; coming back shows the tick.
        ASSERT_TRUE(rig.Frame->ClickNode(103));
        EXPECT_FALSE(box->isChecked());
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        EXPECT_TRUE(box->isChecked());
        box->click();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 100), kOtherBits);
    }
}

// A Modbus device owns a block of the measurement map (entries of 8 bytes
// at 14680: key 64 + device as i32, first slot +4, count +5) as long as its
// register list; a sensor on variable i has the source 65 + first slot + i.
TEST(TfrCfgTamrixK8, ModbusVariablesOwnAMeasurementBlockThatTakesItsSensorsAlong)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // block 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
    QTest::keyClicks(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIName")), QStringLiteral("Meter"));
    types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
    add->click();
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x40\0\0\0\0\x01", 6));

    // Sensor 1 reads the device's variable 1.
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIDevice"));
    auto* variable = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIVariable"));
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    ASSERT_EQ(device->count(), 1);
    EXPECT_EQ(device->currentText(), QStringLiteral("Meter"));
    ASSERT_EQ(variable->count(), 1);
    variable->setCurrentIndex(0);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65);

    // A second variable needs two slots: the block moves past its old slot
    // and the sensor moves with it.
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    add->click();
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray(6, '\0')) << "the old entry is freed";
    EXPECT_EQ(rig.Working().mid(14688, 6), QByteArray("\x40\0\0\0\x01\x02", 6));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 66);
    const QString day = rig.Clock.NowUtc().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(ReadAll(rig.Base.filePath(QStringLiteral("Logs/TempLogging_%1.log").arg(day)))
                    .contains("Updated Sensor 1 from 65 to 66"));

    // Giving up the variable a sensor reads takes the sensor off it.
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(source->currentText(), QStringLiteral("Modbus Device"));
    EXPECT_EQ(variable->count(), 2);
    EXPECT_EQ(variable->currentText(), QStringLiteral("1"));
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    list->item(1)->setCheckState(Qt::Checked);
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_EQ(rig.Working().mid(14688, 6), QByteArray("\x40\0\0\0\x01\x01", 6)) << "the block keeps its start";
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 66) << "its variable is still there";
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    EXPECT_EQ(rig.Working().mid(14688, 6), QByteArray("\x40\0\0\0\x01\x00", 6));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 0);
}

// Blocks at 776 + 68 d: channel +4 (0 Disabled, 1 DBA, 2 DBB), role +20
// (0 Master, 1 Slave). Device 0 is the Slave on DBA.
TEST(TfrCfgTamrixK8, OneSlavePerChannelAndASlaveHasNoPolling)
{
    struct TCase {
        const char* Name;
        int Device;
        const char* Channel; // chosen on the page
        bool RoleEnabled;
        bool PollingEnabled;
    };
    const TCase cases[] = {
        {"a master beside the slave", 1, "DBA", false, true},
        {"a master on no channel counts as on DBA", 1, "Disabled", false, true},
        {"a master on another channel", 1, "DBB", true, true},
        {"the slave itself", 0, "DBA", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[776 + 4] = 1;
        K8WriteU32(image, 776 + 20, 1);
        image[776 + 68 + 4] = 2;
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(400 + c.Device));
        auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
        channel->setCurrentIndex(channel->findText(QLatin1String(c.Channel)));

        EXPECT_EQ(rig.Frame->findChild<QWidget*>(QStringLiteral("cboAuthorityRole"))->isEnabled(), c.RoleEnabled);
        for (const char* name : {"spnSSIPollInt", "spnSSIStartOffset", "cboSSIFunctionCode", "spnSSIStartRegister"})
            EXPECT_EQ(rig.Frame->findChild<QWidget*>(QLatin1String(name))->isEnabled(), c.PollingEnabled) << name;
    }
}

TEST(TfrCfgTamrixK8, TheWriteValueShowsInHexadecimalAsItIsTyped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"31", "0x1F"}, {"5", "0x05"}, {"-5", "0xFFFFFFFB"}, {"12.5", ""}, {"abc", ""},
    };
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72));
    auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
    auto* hex = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIHexDisp"));
    ASSERT_TRUE(value && hex);
    EXPECT_FALSE(hex->isEnabled());
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        value->selectAll();
        QTest::keyClick(value, Qt::Key_Delete);
        QTest::keyClicks(value, QLatin1String(typed));
        EXPECT_EQ(hex->text(), QLatin1String(shown));
    }
}

// The alarm page: the sensor list holds "None" and the sensors with a
// source (sensors 1 and 4 of the fixture), the levels show the chosen
// sensor's units (+37 of its record), the call interval is open only while
// Call is ticked, and the tree caption follows the name and Enabled.
TEST(TfrCfgTamrixK8, TheAlarmPageOffersSensorsInUseAndFollowsItsControls)
{
    TRig rig;
    rig.Profile.K8Image->replace(kSensor + kSensorSize * 3 + 37, 1, "m");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    auto* sensor = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
    QStringList items;
    for (int i = 0; i < sensor->count(); ++i)
        items << QStringLiteral("%1=%2").arg(sensor->itemText(i)).arg(sensor->itemData(i).toInt());
    EXPECT_EQ(items, QStringList({QStringLiteral("None=0"), QStringLiteral("Level1=1"), QStringLiteral("Level4=4")}));
    EXPECT_EQ(sensor->currentText(), QStringLiteral("Level1"));

    auto* trigger = rig.Frame->findChild<QLabel*>(QStringLiteral("lblTriggerUnits"));
    auto* reset = rig.Frame->findChild<QLabel*>(QStringLiteral("lblResetUnits"));
    ASSERT_TRUE(trigger && reset);
    EXPECT_EQ(trigger->text(), QString());
    sensor->setCurrentIndex(sensor->findText(QStringLiteral("Level4")));
    EXPECT_EQ(trigger->text(), QStringLiteral("m"));
    EXPECT_EQ(reset->text(), QStringLiteral("m"));

    auto* call = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxCall"));
    auto* interval = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnComms"));
    EXPECT_FALSE(interval->isEnabled());
    call->click();
    EXPECT_TRUE(interval->isEnabled());
    call->click();
    EXPECT_FALSE(interval->isEnabled());

    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAlarmName"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(rig.Frame->NodeOf(200)->text(0), QStringLiteral("<no name> (Disabled)"));
    QTest::keyClicks(name, QStringLiteral("Flood"));
    EXPECT_EQ(rig.Frame->NodeOf(200)->text(0), QStringLiteral("Flood (Disabled)"));
    rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"))->click();
    EXPECT_EQ(rig.Frame->NodeOf(200)->text(0), QStringLiteral("Flood"));
}

// The sensor page: the thresholds carry the units as typed, and the tree
// caption follows the name and whether the source is "Disabled".
TEST(TfrCfgTamrixK8, TheSensorPageShowsUnitsAndCaptionsAsTyped)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* units = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtUnits"));
    units->selectAll();
    QTest::keyClicks(units, QStringLiteral("mm"));
    for (const char* label : {"lblRejectLowUnits", "lblRejectHighUnits", "lblDeltaUnits"})
        EXPECT_EQ(rig.Frame->findChild<QLabel*>(QLatin1String(label))->text(), QStringLiteral("mm")) << label;
    EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("lblSampleRateSecs"))->text(), QStringLiteral("secs"));

    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(rig.Frame->NodeOf(100)->text(0), QStringLiteral("<no name>"));
    QTest::keyClicks(name, QStringLiteral("River"));
    EXPECT_EQ(rig.Frame->NodeOf(100)->text(0), QStringLiteral("River"));
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    source->setCurrentIndex(source->findText(QStringLiteral("Disabled")));
    EXPECT_EQ(rig.Frame->NodeOf(100)->text(0), QStringLiteral("River (Disabled)"));
    source->setCurrentIndex(source->findText(QStringLiteral("Supply Voltage")));
    EXPECT_EQ(rig.Frame->NodeOf(100)->text(0), QStringLiteral("River"));
}

TEST(TfrCfgTamrixK8, PasswordsShowOnlyWhileRevealed)
{
    TRig rig;
    // The modem password is one of the values changed only once allowed.
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxSaveUnsafeValues1"))->click();
    for (const char* name : {"edtWiFiPassword", "edtPassword1"}) {
        SCOPED_TRACE(name);
        auto* edit = rig.Frame->findChild<QLineEdit*>(QLatin1String(name));
        auto* reveal = rig.Frame->findChild<QAbstractButton*>(QLatin1String(name) + QStringLiteral("Reveal"));
        ASSERT_TRUE(edit && reveal);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        reveal->click();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        reveal->click();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
}

// The button that shows a password sits in its field whole: a caption it
// draws is never cut (only "hov" of "Show" was to be seen), and it says
// what it does to a screen reader and in its tip.
TEST(TfrCfgTamrixK8, ThePasswordRevealButtonShowsWhole)
{
    TRig rig(17, 0x040F); // a modem in the first comms slot
    rig.Frame->resize(900, 500);
    rig.Frame->show();
    for (const auto& [node, name] : {std::pair{43, "edtWiFiPassword"}, std::pair{41, "edtPassword1"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rig.Frame->ClickNode(node));
        QCoreApplication::processEvents();
        auto* edit = rig.Frame->findChild<QLineEdit*>(QLatin1String(name));
        auto* reveal = rig.Frame->findChild<QToolButton*>(QLatin1String(name) + QStringLiteral("Reveal"));
        ASSERT_TRUE(edit && reveal);
        if (!reveal->isVisible())
            continue; // on a tab not on show
        const bool drawsText = reveal->toolButtonStyle() != Qt::ToolButtonIconOnly || reveal->icon().isNull();
        if (drawsText)
            EXPECT_GE(reveal->width(), reveal->fontMetrics().horizontalAdvance(reveal->text()))
                << "the caption \"" << reveal->text().toStdString() << "\" is cut to " << reveal->width() << " px";
        else
            EXPECT_FALSE(reveal->icon().isNull());
        EXPECT_TRUE(edit->rect().contains(reveal->geometry()));
        EXPECT_EQ(reveal->toolTip(), QStringLiteral("Show the password"));
        EXPECT_FALSE(reveal->accessibleName().isEmpty());
    }
}

// A defaults file that cannot be created (a folder stands in its place)
// says so, and nothing else is claimed.
TEST(TfrCfgTamrixK8, SaveAsDefaultThatCannotCreateTheFileSaysSo)
{
    TRig rig;
    ASSERT_TRUE(QDir(rig.Base.path()).mkpath(QStringLiteral("Defaults/default.tamrixk8cfg")));
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionSaveAsDefault));
    EXPECT_EQ(rig.Prompter.Messages().back(), QStringLiteral("Unable to create configuration file."));
    EXPECT_TRUE(QFileInfo(rig.Base.filePath(QStringLiteral("Defaults/default.tamrixk8cfg"))).isDir());
}

// SDI-12 entry 0 at 4048 (address +0, custom command +34): old firmware
// shows its notice and leaves only the timing to the user; the custom
// command's timing is open only while there is a command.
TEST(TfrCfgTamrixK8, TheSdi12PageFollowsFirmwareAndCustomCommand)
{
    struct TCase {
        const char* Firmware;
        const char* Custom;
        bool Settings;
        bool Timing;
    };
    const TCase cases[] = {
        {"1.6.5", "", true, false},
        {"1.6.5", "XM", true, true},
        {"1.6.4", "XM", false, true},
        {"1.6.5", "<empty>", true, false}, // a placeholder for no command
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Firmware) + " '" + c.Custom + "'");
        TRig rig;
        rig.Profile.CalibrationBlock.replace(kFirmwareVersion, 5, c.Firmware);
        rig.Profile.K8Image->data()[4048] = '3';
        rig.Profile.K8Image->replace(4048 + 34, int(qstrlen(c.Custom)), c.Custom);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(300));

        auto* notice = rig.Frame->findChild<QLabel*>(QStringLiteral("lblSDI12UpgradeNotification"));
        EXPECT_EQ(notice->isVisibleTo(rig.Frame.get()), !c.Settings);
        if (!c.Settings) {
            EXPECT_TRUE(notice->text().contains(QStringLiteral("Current version is 1.6.4")));
        }
        for (const char* name : {"edtSDI12DeviceName", "cbxSDI12Address", "spnSDI12NumVariables", "cbxSDI12MeasureCmd"})
            EXPECT_EQ(rig.Frame->findChild<QWidget*>(QLatin1String(name))->isEnabled(), c.Settings) << name;
        for (const char* name : {"dtpCustomStartTime", "dtpCustomInterval"})
            EXPECT_EQ(rig.Frame->findChild<QWidget*>(QLatin1String(name))->isEnabled(), c.Timing) << name;
        auto* custom = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtCustomCommand"));
        EXPECT_EQ(custom->text(), c.Timing ? QLatin1String(c.Custom) : QLatin1String(""));
        EXPECT_TRUE(custom->isEnabled());
        custom->selectAll();
        QTest::keyClick(custom, Qt::Key_Delete);
        EXPECT_FALSE(rig.Frame->findChild<QWidget*>(QStringLiteral("dtpCustomStartTime"))->isEnabled());
        QTest::keyClicks(custom, QStringLiteral("R0"));
        EXPECT_TRUE(rig.Frame->findChild<QWidget*>(QStringLiteral("dtpCustomStartTime"))->isEnabled());
    }
}

TEST(TfrCfgTamrixK8, TheSecondaryBaseNeedsAPrimaryBase)
{
    struct TCase {
        const char* Host;
        int Port;
        bool Secondary;
    };
    const TCase cases[] = {
        {"", 5000, false}, {"0.0.0.0", 5000, false}, {"base.example", 0, false}, {"base.example", 5000, true},
    };
    TRig rig;
    auto* host = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtPrimaryHostName"));
    auto* port = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Host);
        host->selectAll();
        QTest::keyClick(host, Qt::Key_Delete);
        QTest::keyClicks(host, QLatin1String(c.Host));
        port->setValue(c.Port);
        for (const char* name : {"edtSecondaryHostName", "spnSecondaryPort"})
            EXPECT_EQ(rig.Frame->findChild<QWidget*>(QLatin1String(name))->isEnabled(), c.Secondary) << name;
    }
}

namespace {

// Log flags for a K8 with one comms module in slot 1: modem, Ethernet, serial.
constexpr qint16 kModem = 0x040F;
constexpr qint16 kEthernet = 0x040D;
constexpr qint16 kSerial = 0x040C;

void Choose(TfrCfgTamrixK8& frame, const char* name, const char* text)
{
    auto* box = frame.findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    const int index = box->findText(QLatin1String(text));
    ASSERT_GE(index, 0) << name << " has no " << text;
    box->setCurrentIndex(index);
}

void TypeInto(TfrCfgTamrixK8& frame, const char* name, const QString& text)
{
    auto* edit = frame.findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

void Click(TfrCfgTamrixK8& frame, const char* name)
{
    auto* check = frame.findChild<QCheckBox*>(QLatin1String(name));
    ASSERT_NE(check, nullptr) << name;
    check->click();
}

// What a control shows: a list's text, a spin's value, an edit's text.
QString Shown(const TfrCfgTamrixK8& frame, const char* name)
{
    if (auto* box = frame.findChild<QComboBox*>(QLatin1String(name)))
        return box->currentText();
    if (auto* spin = frame.findChild<QSpinBox*>(QLatin1String(name)))
        return QString::number(spin->value());
    if (auto* edit = frame.findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return QStringLiteral("<no control>");
}

} // namespace

TEST(TfrCfgTamrixK8, CommsModuleControlsFollowEachOther)
{
    struct TCase {
        const char* Name;
        qint16 LogFlags;
        std::function<void(TfrCfgTamrixK8&)> Act;
        std::vector<std::pair<const char*, bool>> Enabled;
        std::vector<std::pair<const char*, bool>> Visible;
        std::vector<std::pair<const char*, const char*>> Shows;
    };
    const std::vector<TCase> cases{
        {"a disabled FTP server greys its settings", kModem, [](TfrCfgTamrixK8&) {},
         {{"cbxPrimaryFTPEnable", true}, {"cboFTPPrimaryFileType", false}, {"edtFTPPrimaryHostName", false},
          {"cbxFTPPrimaryIncludeHeader", false}, {"rgpFTP1Mode", false}, {"edtFTPSecondaryPath", false}},
         {{"btnMISCatalogCodes1", false}},
         {}},
        {"enabling the primary server ungreys only its own group", kModem,
         [](TfrCfgTamrixK8& f) { Click(f, "cbxPrimaryFTPEnable"); },
         {{"cboFTPPrimaryFileType", true}, {"edtFTPPrimaryHostName", true}, {"cbxFTPPrimaryIncludeHeader", true},
          {"edtFTPPrimaryPassword", true}, {"edtFTPSecondaryHostName", false}},
         {},
         {}},
        {"MIS files carry no header and show the catalogue codes", kModem,
         [](TfrCfgTamrixK8& f) {
             Click(f, "cbxSecondaryFTPEnable");
             Choose(f, "cboFTPSecondaryFileType", "MIS");
         },
         {{"cbxFTPSecondaryIncludeHeader", false}, {"cbxFTPSecondaryUseSerialNumber", true},
          {"cbxFTPSecondaryIncludeDateTime", true}},
         {{"btnMISCatalogCodes2", true}, {"btnMISCatalogCodes1", false}},
         {}},
        {"TCP off greys both bases", kModem,
         [](TfrCfgTamrixK8& f) {
             TypeInto(f, "edtPrimaryHostName", QStringLiteral("10.0.0.1"));
             f.findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"))->setValue(4000);
             Click(f, "cbxTCPEnable");
         },
         {{"edtPrimaryHostName", false}, {"spnPrimaryPort", false}, {"edtSecondaryHostName", false}},
         {},
         {}},
        {"no primary base: the secondary is empty and locked", kModem, [](TfrCfgTamrixK8&) {},
         {{"edtPrimaryHostName", true}, {"edtSecondaryHostName", false}, {"spnSecondaryPort", false}},
         {},
         {{"edtPrimaryHostName", "0.0.0.0"}, {"edtSecondaryHostName", "0.0.0.0"}, {"spnSecondaryPort", "0"}}},
        {"a primary host and port open the secondary", kModem,
         [](TfrCfgTamrixK8& f) {
             TypeInto(f, "edtPrimaryHostName", QStringLiteral("10.0.0.1"));
             f.findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"))->setValue(4000);
         },
         {{"edtSecondaryHostName", true}, {"spnSecondaryPort", true}},
         {},
         {}},
        {"UDP channels have no role and no remote IP", kEthernet,
         [](TfrCfgTamrixK8& f) {
             Choose(f, "cboEthCh1Role", "Client");
             Choose(f, "cboEthCh1Mode", "UDP");
         },
         {},
         {{"cboEthCh1Role", false}, {"edtEthCh1IP", false}, {"cboEthCh2Role", true}, {"edtEthCh2IP", false}},
         {}},
        {"a TCP client names its remote IP", kEthernet,
         [](TfrCfgTamrixK8& f) {
             Choose(f, "cboEthCh2Mode", "TCP");
             Choose(f, "cboEthCh2Role", "Client");
         },
         {},
         {{"cboEthCh2Role", true}, {"edtEthCh2IP", true}, {"edtEthCh1IP", false}},
         {}},
        {"DHCP hides the static address", kEthernet, [](TfrCfgTamrixK8& f) { Choose(f, "cboEthIPConfig", "DHCP"); },
         {},
         {{"edtEthStaticIP", false}, {"edtEthStaticNetmask", false}, {"edtEthStaticGateway", false}},
         {}},
        {"one channel at most speaks Modbus TCP", kEthernet,
         [](TfrCfgTamrixK8& f) { Choose(f, "cboEthCh1Protocol", "Modbus TCP"); },
         {{"cboEthCh2Protocol", false}, {"cboEthCh1Protocol", true}},
         {},
         {}},
        {"a serial port never set shows the usual line", kSerial, [](TfrCfgTamrixK8&) {},
         {{"spnLeadingChars", true}, {"spnTrailingChars", true}, {"spnGOESAlarmTimeout", false},
          {"spnGOESAlarmBufSize", false}},
         {},
         {{"cboSerialMode", "RS-232"}, {"cboSerialBaudRate", "9600"}, {"cboSerialDataBits", "8"},
          {"cboSerialParity", "None"}, {"cboSerialStopBits", "1"}, {"cboSerialFlowControl", "None"},
          {"cboSerialProtocol", "Torvesk"}}},
        {"GOES sets its own line and alarm values", kSerial,
         [](TfrCfgTamrixK8& f) {
             Choose(f, "cboSerialMode", "RS-485");
             Choose(f, "cboSerialParity", "Even");
             Choose(f, "cboSerialProtocol", "GOES");
         },
         {{"spnLeadingChars", false}, {"spnTrailingChars", false}, {"spnGOESAlarmTimeout", true},
          {"spnGOESAlarmBufSize", true}},
         {},
         {{"cboSerialMode", "RS-232"}, {"cboSerialBaudRate", "115200"}, {"cboSerialDataBits", "8"},
          {"cboSerialParity", "None"}, {"cboSerialStopBits", "1"}, {"cboSerialFlowControl", "None"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, c.LogFlags);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        c.Act(*rig.Frame);
        for (const auto& [name, enabled] : c.Enabled) {
            auto* control = rig.Frame->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->isEnabled(), enabled) << name;
        }
        for (const auto& [name, visible] : c.Visible) {
            auto* control = rig.Frame->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(!control->isHidden(), visible) << name;
        }
        for (const auto& [name, text] : c.Shows)
            EXPECT_EQ(Shown(*rig.Frame, name), QLatin1String(text)) << name;
    }
}

namespace {

// Runs the catalogue-code dialog the button opens: act gets it while it is
// modal, and the dialog is closed (Cancel) if act left it open.
bool RunCatalogDialog(QPushButton& button, const std::function<void(QDialog&, QTableWidget&)>& act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdSensorsMISCodes"))) {
            act(*dialog, *grid);
            ran = true;
        }
        if (dialog->isVisible())
            dialog->reject();
    });
    button.click();
    return ran;
}

} // namespace

// The catalogue codes as the user reaches them: the "Catalog Codes" button
// of an MIS server's FTP page. Every code cell opened and left, then Save:
// the working copy keeps every byte (a code stored short and in small
// letters, one with a fifth byte, two codes alike, a default shown for an
// empty code, the bytes of a series the sensor has not) and the editor
// counts no change. A code typed and cancelled writes nothing; a code typed
// and saved changes that code's bytes only.
TEST(TfrCfgTamrixK8, CatalogCodesOpenedAndLeftWriteNothingAndATypedCodeOnlyItself)
{
    constexpr int kFtp1 = 1840; // file type (32-bit), enable bit at +200
    const auto at = [](int sensor, int offset) { return kSensor + kSensorSize * sensor + offset; };
    TRig rig(17, kModem);
    QByteArray& held = *rig.Profile.K8Image;
    K8WriteU32(held, kFtp1, 2); // MIS
    held[kFtp1 + 200] = 1;
    // Sensor 1 (minimum and flow series): its code short and in small
    // letters, the minimum's field with a fifth byte, the maximum's (no such
    // series) with bytes of its own, the flow's alike sensor 4's.
    K8WriteU16(held, at(0, 100), 0b0101);
    held.replace(at(0, 50), 5, QByteArray("r1\0\0\0", 5));
    held.replace(at(0, 55), 5, QByteArray("MINX\x07", 5));
    held.replace(at(0, 60), 5, QByteArray("JUNK\x01", 5));
    held.replace(at(0, 70), 5, QByteArray("DUPL\0", 5));
    // Sensor 4 (flow series): no code of its own (shown as its default).
    K8WriteU16(held, at(3, 100), 0b0100);
    held.replace(at(3, 70), 5, QByteArray("DUPL\0", 5));
    rig.Frame->Clear();
    rig.Frame->Initialise();
    rig.Frame->show();
    const QByteArray opened = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* tabs = rig.Frame->findChild<QTabBar*>(QStringLiteral("tabPages"));
    ASSERT_NE(tabs, nullptr);
    const int ftp = int(rig.Frame->VisibleTabs().indexOf(QStringLiteral("tbsCommsFTP1")));
    ASSERT_GE(ftp, 0) << rig.Frame->VisibleTabs().join(u',').toStdString();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(ftp).center());
    auto* button = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnMISCatalogCodes1"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const QByteArray before = rig.Working();
    ASSERT_EQ(ImageDifferences(before, opened), QList<int>()) << "showing the pages wrote nothing";
    ASSERT_FALSE(rig.Frame->Session()->Modified());

    {
        SCOPED_TRACE("every cell opened and left, then Save");
        QStringList shown;
        int opened = 0;
        int result = -1;
        ASSERT_TRUE(RunCatalogDialog(*button, [&](QDialog& dialog, QTableWidget& grid) {
            for (int row = 0; row < grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column) {
                    shown << grid.item(row, column)->text();
                    if (!grid.item(row, column)->flags().testFlag(Qt::ItemIsEditable))
                        continue;
                    if (QLineEdit* editor = OpenCellEditor<QLineEdit>(grid, row, column)) {
                        ++opened;
                        QTest::keyClick(editor, Qt::Key_Return);
                        QCoreApplication::processEvents();
                    }
                }
            dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            result = dialog.result();
        }));
        // A code the cell cannot show byte for byte, and the default shown
        // for an empty one, are marked as held.
        EXPECT_EQ(shown, (QStringList{"1", "Level1", "r1", "MINX (stored: 4D 49 4E 58 07)", "", "DUPL", "", //
                                      "4", "Level4", "0004 (stored: <empty>)", "", "", "DUPL", ""}));
        EXPECT_EQ(opened, 5);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
    {
        SCOPED_TRACE("a code typed, then Cancel");
        ASSERT_TRUE(RunCatalogDialog(*button, [&](QDialog& dialog, QTableWidget& grid) {
            TypeAndEnter(OpenCellEditor<QLineEdit>(grid, 0, 2), QStringLiteral("zz"));
            EXPECT_EQ(grid.item(0, 2)->text(), "00ZZ");
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        }));
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
    {
        SCOPED_TRACE("a code typed, then Save");
        ASSERT_TRUE(RunCatalogDialog(*button, [&](QDialog& dialog, QTableWidget& grid) {
            TypeAndEnter(OpenCellEditor<QLineEdit>(grid, 1, 2), QStringLiteral("ab"));
            EXPECT_EQ(grid.item(1, 2)->text(), "00AB");
            dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        }));
        EXPECT_EQ(rig.Working().mid(at(3, 50), 5), QByteArray("00AB\0", 5));
        EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{at(3, 50), at(3, 51), at(3, 52), at(3, 53)}));
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    }
}

TEST(TfrCfgTamrixK8, CommsModulePagesStoreWhatTheyShow)
{
    // Slot 1's serial record at 664 (baud index +4, data bits +8, protocol
    // +24, leading characters +28); Ethernet record at 3248 (first word +0).
    {
        SCOPED_TRACE("an unedited visit writes nothing");
        TRig rig(17, kSerial);
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working(), before);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
    {
        SCOPED_TRACE("a change on a port never set writes the whole usual line");
        TRig rig(17, kSerial);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnLeadingChars"))->setValue(3);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 0), 0u);  // RS-232
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 4), 3u);  // 9600
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 8), 8u);  // 8 data bits
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 16), 1u); // 1 stop bit
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 24), 1u); // Torvesk
        EXPECT_EQ(quint8(rig.Working()[664 + 28]), 3);
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248), 4u);
    }
    {
        SCOPED_TRACE("GOES");
        TRig rig(17, kSerial);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        Choose(*rig.Frame, "cboSerialProtocol", "GOES");
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 4), 7u); // 115200
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 24), 23u);
    }
    {
        SCOPED_TRACE("an Ethernet change marks the record with its write-back");
        TRig rig(17, kEthernet);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248), 0u);
        const QByteArray before = rig.Working();
        Choose(*rig.Frame, "cboEthIPConfig", "DHCP");
        EXPECT_EQ(rig.Working(), before) << "a change alone writes nothing";
        // Channel 1's address (text at +136) with a letter the logger
        // cannot hold: the write-back is refused and writes nothing.
        TypeInto(*rig.Frame, "edtEthCh1IP", QStringLiteral("10.0.0."));
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0142"));
        QApplication::sendEvent(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtEthCh1IP")), &letter);
        EXPECT_FALSE(rig.Frame->ClickNode(1) && rig.Frame->ActivePage() != QLatin1String("tbsCommsEthernet"));
        EXPECT_EQ(rig.Working(), before);
        TypeInto(*rig.Frame, "edtEthCh1IP", QStringLiteral("10.0.0.9"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248), 4u);
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248 + 4), 1u);
    }
}

// A serial module in both slots; the port of a slot (0 or 1) set up as the
// logger holds it, at 19200 baud, 8 data bits and 1 stop bit, on protocol
// code protocol, and the editor opened on it. The port's first byte.
int HoldSerialLine(TRig& rig, int slot, quint32 protocol)
{
    const int port = 664 + 32 * slot;
    QByteArray& image = *rig.Profile.K8Image;
    K8WriteU32(image, port + 4, 4);  // 19200
    K8WriteU32(image, port + 8, 8);  // 8 data bits
    K8WriteU32(image, port + 16, 1); // 1 stop bit
    K8WriteU32(image, port + 24, protocol);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    return port;
}

// The line GOES brings with it goes back with GOES: the protocol set back to
// the one the logger holds shows the line as it was, on both slots' serial
// ports (32 bytes at 664 + 32 x slot: baud index +4, data bits +8, protocol
// +24), for a port never set (data bits 0) and for one set up; a line the
// user edited after GOES stays his.
TEST(TfrCfgTamrixK8, TheLineGoesBroughtGoesBackWithTheProtocolSetBack)
{
    struct TCase {
        const char* Name;
        bool SetUp;              // the port as the logger holds it: 19200 baud, Modbus RTU
        const char* Back;        // the protocol picked back; nullptr: its held entry
        const char* Edited;      // a baud rate the user picks after GOES, or nullptr
        const char* Baud;        // shown at the end
        int AsLoaded;            // the port's bytes after the write-back: 1 as loaded, 0 not, -1 not judged here
    };
    const TCase cases[] = {
        {"never set, back to the usual protocol", false, "Torvesk", nullptr, "9600", 1},
        {"never set, back to the held entry", false, nullptr, nullptr, "9600", 1},
        {"never set, the line edited", false, "Torvesk", "57600", "57600", 0},
        {"set up, back to its protocol", true, "Modbus RTU", nullptr, "19200", 1},
        {"set up, through another protocol", true, "Modbus TCP", nullptr, "115200", 0},
        {"set up, the line edited", true, "Modbus RTU", "57600", "57600", 0},
    };
    for (const int slot : {0, 1}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (slot == 0 ? ", slot 1" : ", slot 2"));
            TRig rig(17, 0x0CCC); // a serial module in both slots
            const int port = c.SetUp ? HoldSerialLine(rig, slot, 64) : 664 + 32 * slot;
            const QByteArray loaded = rig.Working();
            ASSERT_TRUE(rig.Frame->ClickNode(41 + slot));
            Choose(*rig.Frame, "cboSerialProtocol", "GOES");
            ASSERT_EQ(Shown(*rig.Frame, "cboSerialBaudRate"), QLatin1String("115200"));
            if (c.Edited)
                Choose(*rig.Frame, "cboSerialBaudRate", c.Edited);
            if (c.Back) {
                Choose(*rig.Frame, "cboSerialProtocol", c.Back);
            } else {
                auto* protocol = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialProtocol"));
                int held = -1;
                for (int i = 0; i < protocol->count(); ++i)
                    if (IsHeldEntry(protocol, i))
                        held = i;
                ASSERT_GE(held, 0);
                protocol->setCurrentIndex(held);
            }
            EXPECT_EQ(Shown(*rig.Frame, "cboSerialBaudRate"), QLatin1String(c.Baud));
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            if (c.AsLoaded < 0)
                continue;
            EXPECT_EQ(rig.Working().mid(port, 32) == loaded.mid(port, 32), c.AsLoaded == 1);
            EXPECT_EQ(rig.Working() == loaded, c.AsLoaded == 1);
        }
    }
}

// A port the logger holds on GOES with a line of its own (19200 baud): the
// protocol taken away and picked back is no change, on both slots; a baud
// rate the user picked meanwhile stays his.
TEST(TfrCfgTamrixK8, GoesPickedBackOnAPortHeldOnGoesLeavesItsLine)
{
    const struct {
        const char* Other;
        const char* Edited; // a baud rate picked before GOES is picked back, or nullptr
    } cases[] = {{"Modbus RTU", nullptr}, {"Torvesk", nullptr}, {"Modbus RTU", "57600"}};
    for (const int slot : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Other) + (c.Edited ? ", edited" : "") + (slot == 0 ? ", slot 1" : ", slot 2"));
            TRig rig(17, 0x0CCC); // a serial module in both slots
            const int port = HoldSerialLine(rig, slot, 23);
            const QByteArray loaded = rig.Working();
            ASSERT_TRUE(rig.Frame->ClickNode(41 + slot));
            ASSERT_EQ(Shown(*rig.Frame, "cboSerialProtocol"), QLatin1String("GOES"));
            ASSERT_EQ(Shown(*rig.Frame, "cboSerialBaudRate"), QLatin1String("19200"));
            Choose(*rig.Frame, "cboSerialProtocol", c.Other);
            if (c.Edited)
                Choose(*rig.Frame, "cboSerialBaudRate", c.Edited);
            Choose(*rig.Frame, "cboSerialProtocol", "GOES");
            EXPECT_EQ(Shown(*rig.Frame, "cboSerialBaudRate"), QLatin1String(c.Edited ? c.Edited : "19200"));
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(rig.Working().mid(port, 32) == loaded.mid(port, 32), !c.Edited);
            EXPECT_EQ(rig.Working() == loaded, !c.Edited);
        }
    }
}

TEST(TfrCfgTamrixK8, BaseHostsShowWithoutBlanksAndTheSecondaryFollowsThePrimary)
{
    // Slot 1's comms-module record at 76: primary port +4, secondary port
    // +6, primary host +8, secondary host +40 (32-byte texts).
    TRig rig(17, kModem);
    QByteArray& image = *rig.Profile.K8Image;
    image.replace(76 + 8, 11, " 10.0.0.1 \0", 11);
    K8WriteU16(image, 76 + 4, 4000);
    image.replace(76 + 40, 9, "10.0.0.2\0", 9);
    K8WriteU16(image, 76 + 6, 5000);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(Shown(*rig.Frame, "edtPrimaryHostName"), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Shown(*rig.Frame, "edtSecondaryHostName"), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Shown(*rig.Frame, "spnSecondaryPort"), QStringLiteral("5000"));

    // The user takes the primary away: the secondary goes with it.
    TypeInto(*rig.Frame, "edtPrimaryHostName", QString());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working()[76 + 8], '\0');
    EXPECT_EQ(rig.Working().mid(76 + 40, 8), QByteArray("0.0.0.0\0", 8));
    EXPECT_EQ(K8ReadU16(rig.Working(), 76 + 6), 0);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(Shown(*rig.Frame, "edtSecondaryHostName"), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Shown(*rig.Frame, "spnSecondaryPort"), QStringLiteral("0"));
}

// A logger whose primary base has no port keeps its secondary: the page
// shows it greyed, as held, and once the user gives the primary a port the
// page shows what the logger keeps and a send sends.
TEST(TfrCfgTamrixK8, TheSecondaryBaseBehindNoPrimaryIsShownAsTheLoggerHoldsIt)
{
    TRig rig(17, kModem);
    QByteArray& image = *rig.Profile.K8Image;
    image.replace(76 + 8, 9, "10.0.0.1\0", 9);
    K8WriteU16(image, 76 + 4, 0);
    image.replace(76 + 40, 9, "10.0.0.2\0", 9);
    K8WriteU16(image, 76 + 6, 5000);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* secondary = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSecondaryHostName"));
    EXPECT_EQ(secondary->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Shown(*rig.Frame, "spnSecondaryPort"), QStringLiteral("5000"));
    EXPECT_FALSE(secondary->isEnabled());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working(), before);

    ASSERT_TRUE(rig.Frame->ClickNode(41));
    rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"))->setValue(4000);
    EXPECT_TRUE(secondary->isEnabled());
    EXPECT_EQ(secondary->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Shown(*rig.Frame, "spnSecondaryPort"), QStringLiteral("5000"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), 76 + 4), 4000);
    EXPECT_EQ(rig.Working().mid(76 + 40, 9), QByteArray("10.0.0.2\0", 9));
    EXPECT_EQ(K8ReadU16(rig.Working(), 76 + 6), 5000);
    // The port, and the first word of the slot's Ethernet record (4 with any
    // write of the slot).
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{76 + 4, 76 + 5, 3248}));
}

TEST(TfrCfgTamrixK8, EnablingSmsAsksAboutPowerUse)
{
    // Slot 1's comms-module flags at 76 + 249: bit 2 SMS enabled.
    for (const int answer : {TModalResult::Yes, TModalResult::No}) {
        SCOPED_TRACE(answer);
        TRig rig(17, kModem);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << "loading asks nothing";
        rig.Prompter.QueueResult(answer);
        Click(*rig.Frame, "chkModemEnableSMS");
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(rig.Prompter.Messages().front(),
                  QStringLiteral("Enabling SMS feature will increase power consumption. Are you sure you wish to do this?"));
        const bool yes = answer == TModalResult::Yes;
        EXPECT_EQ(rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkModemEnableSMS"))->isChecked(), yes);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ((quint8(rig.Working()[76 + 249]) >> 2) & 1, yes ? 1 : 0);
    }
}

TEST(TfrCfgTamrixK8, TheModemsUnsafeValuesAreStoredOnlyWhileAllowed)
{
    // Slot 1's APN: 32 bytes at 76 + 104.
    const auto apnBytes = [](const QByteArray& image) { return image.mid(180, 32); };
    TRig rig(17, kModem);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    const QByteArray stored = apnBytes(rig.Working());
    auto* apn = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAPN1"));
    ASSERT_NE(apn, nullptr);
    EXPECT_FALSE(apn->isEnabled());

    // Something other than a user's typing changes the text while the box is clear.
    apn->setText(QStringLiteral("not.allowed"));
    emit apn->textEdited(apn->text());
    Click(*rig.Frame, "chkConnectOnStart1");
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(apnBytes(rig.Working()), stored);

    // Typed while allowed, it is kept when the box is cleared again.
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    ASSERT_TRUE(apn->isEnabled());
    TypeInto(*rig.Frame, "edtAPN1", QStringLiteral("telemetry.apn"));
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    EXPECT_FALSE(apn->isEnabled());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(apnBytes(rig.Working()).left(14), QByteArray("telemetry.apn\0", 14));
}

// Clearing the box stores what was typed while it was ticked: a value the
// logger cannot hold is told, naming its field, and the box stays ticked
// with nothing stored; mended, it is stored when the box is cleared.
TEST(TfrCfgTamrixK8, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    // Slot 1's APN: 32 bytes at 76 + 104.
    const auto apnBytes = [](const QByteArray& image) { return image.mid(180, 32); };
    TRig rig(17, kModem);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxSaveUnsafeValues1"));
    auto* apn = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAPN1"));
    ASSERT_TRUE(box && apn);
    const QByteArray before = rig.Working();
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    apn->setFocus();
    TypeLetters(*apn, QString::fromUtf8("internet.\u0142"));
    emit apn->editingFinished();
    rig.Prompter.Clear();
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('\n').toStdString();
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("APN")))
        << rig.Prompter.Messages().first().toStdString();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(apn->isEnabled());
    EXPECT_EQ(apn->text(), QString::fromUtf8("internet.\u0142"));
    EXPECT_EQ(rig.Working(), before);

    TypeInto(*rig.Frame, "edtAPN1", QStringLiteral("internet.l"));
    rig.Prompter.Clear();
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(apn->isEnabled());
    EXPECT_EQ(apnBytes(rig.Working()).left(11), QByteArray("internet.l\0", 11));
}

// A value the unsafe-values box guards, typed with a letter the logger
// cannot hold: the refusal names the field as its label reads, without the
// asterisk that marks it ("APN*:" names "APN"), on the page it is on.
TEST(TfrCfgTamrixK8, ARefusedUnsafeValueIsNamedWithoutItsAsterisk)
{
    const struct {
        const char* Field;
        const char* Label;
    } cases[] = {
        {"edtAPN1", "APN"},
        {"edtUsername1", "User Name"},
        {"edtPassword1", "Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        TRig rig(17, kModem);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        Click(*rig.Frame, "cbxSaveUnsafeValues1");
        auto* field = rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Field));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        TypeLetters(*field, QString::fromUtf8("gate\u0142"));
        const QByteArray before = rig.Working();
        rig.Prompter.Clear();
        EXPECT_FALSE(rig.Frame->ClickNode(1) && rig.Frame->ActivePage() != QLatin1String("tbsCommsModem"));
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('\n').toStdString();
        const QString told = rig.Prompter.Messages().first();
        EXPECT_TRUE(told.contains(QStringLiteral(" - %1.").arg(QLatin1String(c.Label)))) << told.toStdString();
        EXPECT_FALSE(told.contains(u'*')) << told.toStdString();
        EXPECT_EQ(rig.Working(), before);
    }
}

// A record's name the logger cannot hold, typed on its page: the node may
// follow the typing, but the refusal names the record as the working copy
// holds it (its node's caption before the typing), never by the refused
// name. The devices are added and named first, the name stored.
TEST(TfrCfgTamrixK8, ARefusedRecordNameIsToldUnderTheRecordAsStored)
{
    const struct {
        const char* Name;
        int AddNode; // 0: the record is in the fixture
        int Node;
        const char* Field;
        const char* Stored; // typed and stored first, for an added record
    } cases[] = {
        {"a sensor", 0, 100, "edtSensorName", ""},
        {"an alarm", 0, 200, "edtAlarmName", ""},
        {"an SDI-12 device", 71, 300, "edtSDI12DeviceName", "Probe"},
        {"a Modbus device", 72, 400, "edtSSIName", "Meter"},
    };
    const QString refused = QString::fromUtf8("\u0141\u00f3d\u017a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        if (c.AddNode) {
            ASSERT_TRUE(rig.Frame->ClickNode(c.AddNode));
            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
            TypeInto(*rig.Frame, c.Field, QLatin1String(c.Stored));
            ASSERT_TRUE(rig.Frame->ClickNode(1));
        }
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        const QString caption = rig.Frame->NodeOf(c.Node)->text(0);
        auto* name = rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Field));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        TypeLetters(*name, refused);
        ASSERT_EQ(name->text(), refused);
        const QByteArray before = rig.Working();
        rig.Prompter.Clear();
        rig.Frame->ClickNode(1);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('\n').toStdString();
        const QString told = rig.Prompter.Messages().first();
        EXPECT_TRUE(told.contains(caption + QStringLiteral(" - "))) << told.toStdString() << " / " << caption.toStdString();
        EXPECT_FALSE(told.contains(refused)) << told.toStdString();
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(c.Node));
    }
}

TEST(TfrCfgTamrixK8, ACollapsedGroupShowsItsPageWithoutOpening)
{
    TRig rig;
    QTreeWidget* tree = rig.Frame->Tree();
    // A record group (Sensors, 6): one click while collapsed leaves it shut;
    // the next click selects "+ Add Sensor" (60) as usual, adding nothing.
    tree->expandItem(rig.Frame->NodeOf(6));
    tree->collapseItem(rig.Frame->NodeOf(6));
    ASSERT_TRUE(rig.Frame->ClickNode(6));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorHelp"));
    EXPECT_EQ(tree->currentItem(), rig.Frame->NodeOf(6));
    ASSERT_TRUE(rig.Frame->ClickNode(6));
    EXPECT_EQ(tree->currentItem(), rig.Frame->NodeOf(60));
    EXPECT_EQ(rig.Children(6), (QList<int>{60, 100, 103}));

    // I/O (4) stays shut, page area empty, until expanded; then it opens Analogue (50).
    tree->expandItem(rig.Frame->NodeOf(4));
    tree->collapseItem(rig.Frame->NodeOf(4));
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(rig.Frame->ClickNode(4));
        EXPECT_EQ(tree->currentItem(), rig.Frame->NodeOf(4));
        EXPECT_TRUE(rig.Frame->VisibleTabs().isEmpty());
    }
    tree->expandItem(rig.Frame->NodeOf(4));
    ASSERT_TRUE(rig.Frame->ClickNode(4));
    EXPECT_EQ(tree->currentItem(), rig.Frame->NodeOf(50));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsAnalog"));
}

TEST(TfrCfgTamrixK8, ASensorNodeDraggedOntoAnotherGoesInFrontOfIt)
{
    // Sensors 1 and 4 (nodes 100 and 103) under Sensors (6); alarm 1 is node
    // 200. With the wind wizard run, sensors 2 and 3 (101, 102) form a pair
    // under a Wind Device node (61): a node never changes its parent.
    struct TCase {
        const char* Name;
        int From;
        int To;
        bool Move;
        QList<int> Order;
        bool Wind = false;
        QList<int> Pair = {};
    };
    const TCase cases[] = {
        {"onto another sensor", 103, 100, true, {60, 103, 100}},
        {"onto an alarm", 103, 200, true, {60, 100, 103}},
        {"onto the group", 100, 6, true, {60, 100, 103}},
        {"pressed and released without moving", 103, 103, false, {60, 100, 103}},
        {"onto a sensor of a pair: in front of the pair", 100, 102, true, {60, 103, 100, 61}, true, {101, 102}},
        {"a pair's sensor onto a plain sensor stays in its pair", 102, 100, true, {60, 100, 103, 61}, true, {101, 102}},
        {"within the pair", 102, 101, true, {60, 100, 103, 61}, true, {102, 101}},
        {"the pair's node onto a sensor", 61, 100, true, {60, 61, 100, 103}, true, {101, 102}},
        {"the pair's node onto its own sensor", 61, 102, true, {60, 100, 103, 61}, true, {101, 102}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        if (c.Wind) {
            ASSERT_TRUE(rig.Frame->ClickNode(6));
            rig.Frame->findChild<QPushButton*>(QStringLiteral("btnWindWizard"))->click();
            // A new sensor's multiplier of 0 takes 1 once the sensor is shown.
            for (const int shown : {101, 102})
                ASSERT_TRUE(rig.Frame->ClickNode(shown));
        }
        const QByteArray before = rig.Working();
        QTreeWidget* tree = rig.Frame->Tree();
        rig.Frame->resize(900, 900);
        rig.Frame->show();
        tree->expandAll();
        QApplication::processEvents();
        const QPoint from = tree->visualItemRect(rig.Frame->NodeOf(c.From)).center();
        const QPoint to = tree->visualItemRect(rig.Frame->NodeOf(c.To)).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
        if (c.Move) {
            QTest::mouseMove(tree->viewport(), from + QPoint(0, to.y() > from.y() ? 2 : -2));
            QTest::mouseMove(tree->viewport(), to);
        }
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
        EXPECT_EQ(rig.Children(6), c.Order);
        if (c.Wind) {
            EXPECT_EQ(rig.Children(61), c.Pair);
        }
        EXPECT_EQ(tree->currentItem(), rig.Frame->NodeOf(c.From));
        EXPECT_EQ(rig.Working(), before) << "the records keep their places";

        if (!c.Wind)
            continue;
        // Deleting the pair deletes its two sensors and nothing dropped near it.
        tree->setCurrentItem(rig.Frame->NodeOf(61));
        rig.Prompter.QueueResult(TModalResult::Yes);
        ChooseFromMenu(rig, QStringLiteral("Delete"));
        QList<int> left = rig.Children(6);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (QList<int>{60, 100, 103}));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 1) << "sensor 1 keeps its source";
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 3 + 12), 1) << "sensor 4 keeps its source";
    }
}

TEST(TfrCfgTamrixK8, AnUnsetModbusPortShowsTheUsualLineAndWritesItOnlyWhenChanged)
{
    // The SSI port at 728: mode +0, baud index +4, data bits +8, parity
    // index +12, stop bits +16, protocol code +24; data bits 0 = never set.
    TRig rig;
    const QByteArray before = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(45));
    for (const auto& [name, text] : {std::pair{"cboSSIMode", "RS-232"}, {"cboSSIBaudRate", "115200"},
                                     {"cboSSIDataBits", "8"}, {"cboSSIParity", "None"}, {"cboSSIStopBits", "1"},
                                     {"cboSSIProtocol", "Modbus RTU"}})
        EXPECT_EQ(Shown(*rig.Frame, name), QLatin1String(text)) << name;
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working(), before);

    ASSERT_TRUE(rig.Frame->ClickNode(45));
    Choose(*rig.Frame, "cboSSIParity", "Odd");
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 728), 0u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 732), 7u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 736), 8u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 740), 1u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 744), 1u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 752), 64u);
}

// The comms address (int16 at 58) comes from characters 5 to 8 of the
// serial number plus the offset (int16 at 56) while the box (bit 0 at 72)
// is checked, else it is the one typed.
TEST(TfrCfgTamrixK8, TheCommsAddressFollowsTheSerialNumberOrWhatIsTyped)
{
    struct TCase {
        const char* Name;
        bool FromSerial;
        const char* Typed; // into the offset when from the serial number, else the address
        int Address;
    };
    const TCase cases[] = {
        {"serial 0983 and offset 1000", true, "1000", 1983},
        {"typed", false, "250", 250},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.SerialNo = QStringLiteral("TK8-0983-A");
        ASSERT_TRUE(rig.Frame->ClickNode(44));
        auto* fromSerial = rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"));
        auto* spin = rig.Frame->findChild<QSpinBox*>(
            c.FromSerial ? QStringLiteral("spnAddressOffset") : QStringLiteral("spnCommsAddress"));
        if (c.FromSerial)
            fromSerial->click();
        spin->selectAll();
        QTest::keyClicks(spin, QLatin1String(c.Typed));
        ASSERT_TRUE(rig.Frame->ClickNode(1));

        EXPECT_EQ(K8ReadU16(rig.Working(), 58), c.Address);
        EXPECT_EQ(rig.Working()[72] & 1, c.FromSerial ? 1 : 0);
        ASSERT_TRUE(rig.Frame->ClickNode(44));
        EXPECT_EQ(rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->value(), c.Address);
    }
}

// With the box (bit 0 at 72) checked, the address is characters 5 to 8 of
// the serial number plus the offset (int16 at 56): a sum of 0 or above
// 32767 is no address. As the logger holds it, nothing is refused and the
// address at 58 stays; typed, it is refused on the Addressing page, which
// every click still reaches and Discard leaves.
TEST(TfrCfgTamrixK8, ASerialAddressThatIsNoAddressNeverLocksTheUserIn)
{
    const auto show = [](TRig& rig) {
        rig.Frame->resize(900, 900);
        rig.Frame->show();
        rig.Frame->Tree()->expandAll();
        QApplication::processEvents();
    };
    const auto click = [](TRig& rig, int data) {
        QTreeWidget* tree = rig.Frame->Tree();
        QTreeWidgetItem* node = rig.Frame->NodeOf(data);
        ASSERT_NE(node, nullptr) << data;
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    };
    const auto typeOffset = [](TRig& rig, const char* text) {
        auto* offset = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnAddressOffset"));
        offset->setFocus();
        offset->selectAll();
        QTest::keyClicks(offset, QLatin1String(text));
    };
    struct THeld {
        const char* Name;
        const char* Serial;
        int Offset;
    };
    const THeld held[] = {
        {"no digits at 5-8, offset 0", "TK8-ABCD-A", 0},
        {"no serial, offset 0", "", 0},
        {"9999 + 32767", "TK8-9999-A", 32767},
    };
    for (const THeld& c : held) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, 0);
        rig.Profile.SerialNo = QString::fromLatin1(c.Serial);
        (*rig.Profile.K8Image)[72] = 1;
        K8WriteU16(*rig.Profile.K8Image, 56, quint16(c.Offset));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        show(rig);
        const QByteArray before = rig.Working();
        for (const int data : {1, 44, 43, 1}) {
            click(rig, data);
            EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(data));
        }
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(K8ReadU16(rig.Working(), 58), 7);
    }

    SCOPED_TRACE("typed: 9999 + 30000");
    TRig rig(17, 0);
    rig.Profile.SerialNo = QStringLiteral("TK8-9999-A");
    show(rig);
    const QByteArray before = rig.Working();
    click(rig, 44);
    rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"))->click();
    typeOffset(rig, "30000");
    click(rig, 1);
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsAddressing")) << "refused where it is mended";
    EXPECT_EQ(rig.Working(), before) << "the refused write-back wrote neither the box nor the offset";
    EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(44)) << "the page shown keeps its node";
    // One click, one message.
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("between 1 and 32767")))
        << rig.Prompter.Messages().first().toStdString();
    // A second click on the node the user wanted is refused once more.
    rig.Prompter.Clear();
    click(rig, 1);
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsAddressing"));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);

    typeOffset(rig, "10");
    click(rig, 1);
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
    EXPECT_EQ(K8ReadU16(rig.Working(), 58), 10009);

    // Sending or leaving with the sum refused brings the Addressing page
    // back with the message; Discard returns to the logger's addressing.
    click(rig, 44);
    typeOffset(rig, "30000");
    click(rig, 1);
    rig.Prompter.Clear();
    EXPECT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsAddressing"));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
    rig.Prompter.Clear();
    EXPECT_FALSE(rig.Frame->CanLeave());
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsAddressing"));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), *rig.Profile.K8Image);
    EXPECT_TRUE(rig.Frame->CanLeave());
}

// "Serial Number as Address" ticked gives the address the serial number
// gives (983 plus the offset); taken back to the addressing the editor
// loaded (the logger's, or a file's after a Load, which keeps the logger's
// address), the address is the one loaded again, and Discard brings the
// logger's back. A file saved with the box ticked and loaded keeps the
// logger's address until the user changes the addressing.
TEST(TfrCfgTamrixK8, TheSerialAddressBoxTakenBackLeavesTheAddressAsLoaded)
{
    enum class TDo { Flip, OffsetUp, OffsetDown, OtherPage, SaveAndLoad, Discard };
    enum class TEnd { AsLogger, AsLoaded, Serial };
    struct TCase {
        const char* Name;
        std::vector<TDo> Steps;
        TEnd End;
    };
    const TCase cases[] = {
        {"ticked", {TDo::Flip}, TEnd::Serial},
        {"ticked and cleared", {TDo::Flip, TDo::Flip}, TEnd::AsLogger},
        {"ticked, Discard", {TDo::Flip, TDo::Discard}, TEnd::AsLogger},
        {"ticked, Discard, ticked", {TDo::Flip, TDo::Discard, TDo::Flip}, TEnd::Serial},
        {"ticked, saved and loaded", {TDo::Flip, TDo::SaveAndLoad}, TEnd::AsLoaded},
        {"ticked, saved and loaded, another page", {TDo::Flip, TDo::SaveAndLoad, TDo::OtherPage}, TEnd::AsLoaded},
        {"ticked, saved and loaded, cleared and ticked",
         {TDo::Flip, TDo::SaveAndLoad, TDo::Flip, TDo::Flip},
         TEnd::AsLoaded},
        {"ticked, saved and loaded, offset up and down",
         {TDo::Flip, TDo::SaveAndLoad, TDo::OffsetUp, TDo::OffsetDown},
         TEnd::AsLoaded},
        {"ticked, saved and loaded, cleared and ticked, Discard",
         {TDo::Flip, TDo::SaveAndLoad, TDo::Flip, TDo::Flip, TDo::Discard},
         TEnd::AsLogger},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.SerialNo = QStringLiteral("TK8-0983-A");
        const QByteArray logger = rig.Working();
        ASSERT_EQ(logger[72] & 1, 0);
        const int serial = 983 + K8ReadU16(logger, 56);
        ASSERT_NE(K8ReadU16(logger, 58), serial);
        QByteArray loaded = logger;
        const QString file = rig.Base.filePath(QStringLiteral("ticked.tamrixk8cfg"));
        for (const TDo step : c.Steps) {
            switch (step) {
            case TDo::Flip:
                ASSERT_TRUE(rig.Frame->ClickNode(44));
                rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"))->click();
                ASSERT_TRUE(rig.Frame->ClickNode(1));
                break;
            case TDo::OffsetUp:
            case TDo::OffsetDown: {
                ASSERT_TRUE(rig.Frame->ClickNode(44));
                auto* offset = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnAddressOffset"));
                offset->setValue(offset->value() + (step == TDo::OffsetUp ? 1 : -1));
                ASSERT_TRUE(rig.Frame->ClickNode(1));
                break;
            }
            case TDo::OtherPage:
                ASSERT_TRUE(rig.Frame->ClickNode(43));
                ASSERT_TRUE(rig.Frame->ClickNode(1));
                break;
            case TDo::SaveAndLoad:
                rig.Prompter.QueueText(file);
                ASSERT_TRUE(rig.Execute(kActionSaveConfig));
                rig.Prompter.QueueText(file);
                rig.Prompter.QueueResult(TModalResult::Yes);
                ASSERT_TRUE(rig.Execute(kActionLoadConfig));
                loaded = rig.Working();
                ASSERT_EQ(loaded[72] & 1, 1) << "the file holds the box ticked";
                ASSERT_EQ(K8ReadU16(loaded, 58), 7) << "the logger's address, not the file's";
                break;
            case TDo::Discard:
                rig.Prompter.QueueResult(TModalResult::Yes);
                ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
                loaded = logger;
                break;
            }
        }
        switch (c.End) {
        case TEnd::AsLogger:
            EXPECT_EQ(rig.Working(), logger);
            break;
        case TEnd::AsLoaded:
            EXPECT_EQ(rig.Working(), loaded);
            break;
        case TEnd::Serial:
            EXPECT_EQ(rig.Working()[72] & 1, 1);
            EXPECT_EQ(K8ReadU16(rig.Working(), 58), serial);
            break;
        }
        // The page shows what is stored.
        ASSERT_TRUE(rig.Frame->ClickNode(44));
        EXPECT_EQ(rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"))->value(),
                  K8ReadU16(rig.Working(), 58));
        EXPECT_EQ(rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"))->isChecked(),
                  (rig.Working()[72] & 1) != 0);
    }
}

// The SSI port keeps a protocol code it does not know (int32 at 752) until
// one is chosen; data bits (int32 at 736) are stored as the number shown.
TEST(TfrCfgTamrixK8, TheSsiPortKeepsAnUnknownProtocolAndStoresDataBitsAsShown)
{
    TRig rig;
    K8WriteU32(*rig.Profile.K8Image, 736, 7);
    K8WriteU32(*rig.Profile.K8Image, 752, 99);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(45));
    EXPECT_EQ(Shown(*rig.Frame, "cboSSIDataBits"), QStringLiteral("7"));
    EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIProtocol"))->currentText(), "(stored: 99)");
    Choose(*rig.Frame, "cboSSIDataBits", "9");
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 736), 9u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 752), 99u);

    ASSERT_TRUE(rig.Frame->ClickNode(45));
    Choose(*rig.Frame, "cboSSIProtocol", "Modbus TCP");
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), 752), 128u);
}

// Modbus device blocks of 68 bytes from 776: serial channel +4 (1 "DBA"),
// slave address int16 +24, start register u16 +28. Neither can be 0 by the
// page (1 to 247, 1 to 9999): a stored 0 is shown held and kept through
// showing and leaving the page; a value the user sets is stored.
TEST(TfrCfgTamrixK8, AModbusBlockAtSlaveAddressOrStartRegisterZeroIsHeldUntilSet)
{
    struct TCase {
        const char* Control;
        int Offset;
    };
    const TCase cases[] = {{"spnSSIAddress", 776 + 24}, {"spnSSIStartRegister", 776 + 28}};
    for (const TCase& c : cases) {
        for (const quint16 stored : {quint16(0), quint16(17)}) {
            SCOPED_TRACE(std::string(c.Control) + " " + std::to_string(stored));
            TRig rig;
            rig.Profile.K8Image->data()[776 + 4] = 1;
            K8WriteU16(*rig.Profile.K8Image, 776 + 24, 17);
            K8WriteU16(*rig.Profile.K8Image, 776 + 28, 17);
            K8WriteU16(*rig.Profile.K8Image, c.Offset, stored);
            rig.Frame->Clear();
            rig.Frame->Initialise();
            const QByteArray opened = rig.Working();
            ASSERT_TRUE(rig.Frame->ClickNode(400));
            auto* spin = rig.Frame->findChild<QSpinBox*>(QLatin1String(c.Control));
            EXPECT_EQ(spin->text(), stored == 0 ? QStringLiteral("(stored: 0)") : QStringLiteral("17"));
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(rig.Working(), opened);
            EXPECT_TRUE(rig.Frame->CanLeave());
            // Set by the user, a value is stored.
            ASSERT_TRUE(rig.Frame->ClickNode(400));
            spin->setValue(5);
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(K8ReadU16(rig.Working(), c.Offset), 5);
        }
    }
}

// An image of all 0x00 or all 0xFF bytes: each node shown, left for the
// System node and shown again (the Modbus Devices group among them, whose
// help page stands where the device page's spin boxes were never filled)
// writes nothing, and leaving asks nothing.
TEST(TfrCfgTamrixK8, EveryPageOfAnImageOfOneByteShownLeftAndShownAgainWritesNothing)
{
    for (const char fill : {'\x00', '\xFF'}) {
        SCOPED_TRACE(fill == 0 ? "all 0x00" : "all 0xFF");
        TRig rig;
        *rig.Profile.K8Image = QByteArray(rig.Profile.K8Image->size(), fill);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray opened = rig.Working();
        QList<int> nodes;
        for (QTreeWidgetItemIterator it(rig.Frame->Tree()); *it; ++it) {
            const int data = (*it)->data(0, Qt::UserRole).toInt();
            // The add nodes add a record: a change of their own.
            if (data != K8Node::AddSensor && data != K8Node::AddAlarm && data != K8Node::AddSdi12Device &&
                data != K8Node::AddModbusDevice)
                nodes << data;
        }
        for (const int data : nodes) {
            SCOPED_TRACE("node " + std::to_string(data));
            ASSERT_TRUE(rig.Frame->ClickNode(data));
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            ASSERT_TRUE(rig.Frame->ClickNode(data));
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            QList<int> written;
            for (int b = 0; b < opened.size(); ++b)
                if (rig.Working()[b] != opened[b])
                    written << b;
            EXPECT_EQ(written, QList<int>());
            EXPECT_TRUE(rig.Frame->CanLeave());
        }
    }
}

// Sensor records at 4528 + 108 n: source +12 (6 "Analog In 1", 7 "Analog In
// 2"), offset f32 +4, multiplier f32 +8, units +37; the input modes are
// i32 at 4036 (input 1) and 4040 (input 2): 2 is "4 - 20 mA", 5 "0 - 30 V".
TEST(TfrCfgTamrixK8, TheScalingCalculatorTakesTheInputsRangeAndStoresItsResultExactly)
{
    struct TCase {
        const char* Name;
        int Source;
        int ModeOffset;
        int Mode;
        bool Offered;
        QString MinAdc;
        QString MaxAdc;
    };
    const TCase cases[] = {
        {"Supply Voltage", 1, 4036, 2, false, {}, {}},
        {"Analog In 1, 0 - 30 V", 6, 4036, 5, true, "0.00 V", "30.00 V"},
        {"Analog In 2, 4 - 20 mA", 7, 4040, 2, true, "4.00 mA", "20.00 mA"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        K8WriteU16(*rig.Profile.K8Image, kSensor + 12, quint16(c.Source));
        rig.Profile.K8Image->replace(kSensor + 37, 2, "m3");
        // The other input's mode differs, so taking the wrong one shows.
        K8WriteU32(*rig.Profile.K8Image, 4036, 3);
        K8WriteU32(*rig.Profile.K8Image, 4040, 3);
        K8WriteU32(*rig.Profile.K8Image, c.ModeOffset, quint32(c.Mode));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* button = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        ASSERT_TRUE(button);
        EXPECT_EQ(!button->isHidden(), c.Offered);
        if (!c.Offered)
            continue;

        QString minAdc;
        QString maxAdc;
        QString output;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            minAdc = dialog->findChild<QLabel*>(QStringLiteral("lblMinADC"))->text();
            maxAdc = dialog->findChild<QLabel*>(QStringLiteral("lblMaxADC"))->text();
            output = dialog->findChild<QGroupBox*>(QStringLiteral("gbxOutputRange"))->title();
            // 0 to 0.1 over the raw range: a multiplier with more decimals
            // than the page's edit shows.
            for (const auto& [name, text] : {std::pair{"edtMinRaw", "1"}, std::pair{"edtMaxRaw", "17"},
                                             std::pair{"edtMinEU", "0"}, std::pair{"edtMaxEU", "0.1"}}) {
                auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
                edit->selectAll();
                QTest::keyClicks(edit, QLocale().toString(QString::fromLatin1(text).toDouble()));
            }
            dialog->findChild<QPushButton*>(QStringLiteral("butCalc"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        button->click();
        // The K8 editor works in the user's regional settings: the ranges
        // show that decimal point.
        const QString point = QLocale().decimalPoint();
        EXPECT_EQ(minAdc, QString(c.MinAdc).replace(u'.', point));
        EXPECT_EQ(maxAdc, QString(c.MaxAdc).replace(u'.', point));
        EXPECT_TRUE(output.contains(QStringLiteral("(m3)"))) << output.toStdString();

        // Kept as calculated through the next write-back of the page.
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        const float multiplier = float(0.1 / 16);
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 8), std::bit_cast<quint32>(multiplier));
        EXPECT_FLOAT_EQ(Float(rig.Working(), kSensor + 4), -multiplier);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// SDI-12 entry 0 at 4048 (address +0, name +1).
TEST(TfrCfgTamrixK8, TheSdi12DeviceNodeFollowsItsNameAsTyped)
{
    TRig rig;
    rig.Profile.K8Image->data()[4048] = '3';
    rig.Profile.K8Image->replace(4049, 5, "Level");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(300));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSDI12DeviceName"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(rig.Frame->NodeOf(300)->text(0), QStringLiteral("<no name>"));
    QTest::keyClicks(name, QStringLiteral("Weir"));
    EXPECT_EQ(rig.Frame->NodeOf(300)->text(0), QStringLiteral("Weir"));
}

// A device's address the list cannot select keeps working when the user
// edits the device: the logger's own address stays, whether another entry
// holds the same character (the device on show always finds its own in the
// list) or the character is none the list offers. SDI-12 entries at
// 4048 + 48d: address +0, name +1.
TEST(TfrCfgTamrixK8, AnSdi12AddressTheListCannotSelectStaysWhenTheDeviceIsEdited)
{
    struct TCase {
        const char* Name;
        char Address;
        char OtherAddress; // entry 1's address; 0: none
        const char* Shown;
    };
    const TCase cases[] = {
        {"another device holds the same address", '4', '4', "4"},
        {"an address outside the list", '#', 0, "(stored: #)"},
        {"an address byte 0xFF", char(0xFF), 0, "(stored: 255)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[4048] = c.Address;
        image.replace(4049, 4, "Weir");
        image[4048 + 48] = c.OtherAddress;
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(300));
        auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
        EXPECT_EQ(address->currentText(), QLatin1String(c.Shown));
        auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSDI12DeviceName"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("2"));
        // The measurement interval (+31: hours, minutes, seconds).
        rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpMeasureInterval"))->setTime(QTime(0, 15));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working()[4048], c.Address);
        EXPECT_EQ(rig.Working().mid(4049, 6), QByteArray("Weir2\0", 6));
        EXPECT_EQ(rig.Working().mid(4048 + 31, 3), QByteArray("\x00\x0F\x00", 3));
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_NE(rig.Frame->NodeOf(300), nullptr) << "still a device";
    }
}

// A copied Modbus device reads the same variables as its original, on its
// own; a deleted one's variables do not reappear on a device added in its
// place.
TEST(TfrCfgTamrixK8, ModbusVariablesFollowACopyAndLeaveWithADelete)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // block 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    auto* rows = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    auto* registers = rig.Frame->findChild<QLabel*>(QStringLiteral("lblSSIRegisters"));
    ASSERT_TRUE(channel && types && add && rows && registers);
    channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
    QTest::keyClicks(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIName")), QStringLiteral("Pump"));
    for (const char* type : {"FLOAT", "U_INT16"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }

    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(rig.Frame->NodeOf(401), nullptr);
    EXPECT_EQ(rig.Frame->NodeOf(401)->text(0), QStringLiteral("Pump_copy"));
    ASSERT_TRUE(rig.Frame->ClickNode(401));
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("FLOAT"));
    EXPECT_EQ(rows->item(1)->text(), QStringLiteral("U_INT16"));
    EXPECT_EQ(registers->text(), QStringLiteral("3"));
    // Clearing the copy's list leaves the original's.
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    EXPECT_EQ(rows->count(), 2);

    rig.Prompter.QueueResult(TModalResult::Yes);
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_Delete);
    ASSERT_EQ(rig.Frame->NodeOf(400), nullptr);
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // takes block 0 again
    ASSERT_NE(rig.Frame->NodeOf(400), nullptr);
    EXPECT_EQ(rows->count(), 0);
    EXPECT_EQ(registers->text(), QStringLiteral("0"));
}

// A copied Modbus device gets a block of its own in the measurement map
// (8-byte entries at 14680: key 64 + device as i32, first slot +4, count
// +5) and a sensor that picks one of its variables stores it (source 65 +
// slot, u16 at +12 of the sensor record). A device that has variables and
// no block gets one with the next write-back of its page.
TEST(TfrCfgTamrixK8, ACopiedModbusDeviceGetsMeasurementsItsSensorsCanRead)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(72)); // block 0
    auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(channel && types && add);
    channel->setCurrentIndex(channel->findText(QStringLiteral("SSI")));
    QTest::keyClicks(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIName")), QStringLiteral("Pump"));
    for (const char* type : {"FLOAT", "U_INT16"}) {
        types->setCurrentIndex(types->findText(QLatin1String(type)));
        add->click();
    }
    // The second variable moved the block to entry 1, slots 1-2.
    ASSERT_EQ(rig.Working().mid(14688, 6), QByteArray("\x40\0\0\0\x01\x02", 6));

    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(rig.Frame->NodeOf(401), nullptr);
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x41\0\0\0\x03\x02", 6))
        << "the free entry 0 and the first free run of two, slots 3-4";

    // Sensor 1 reads the copy's variable 2: slot 4.
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIDevice"));
    auto* variable = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIVariable"));
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    device->setCurrentIndex(device->findText(QStringLiteral("Pump_copy")));
    ASSERT_EQ(variable->count(), 2);
    variable->setCurrentIndex(1);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65 + 4);
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(device->currentText(), QStringLiteral("Pump_copy"));
    EXPECT_EQ(variable->currentText(), QStringLiteral("2"));

    // A device with two U_INT16 variables (types 0 at 1456 and 1458,
    // register count u16 +26 of block 0 at 776, channel +4) and no block, as
    // a configuration of an earlier copy holds it.
    TRig loaded;
    QByteArray& held = *loaded.Profile.K8Image;
    held[776 + 4] = 1;
    K8WriteU16(held, 776 + 26, 2);
    K8WriteU16(held, 776 + 24, 5);
    held.replace(776 + 51, 4, "Pump");
    loaded.Frame->Clear();
    loaded.Frame->Initialise();
    ASSERT_TRUE(loaded.Frame->ClickNode(400));
    EXPECT_EQ(loaded.Working().mid(14680, 8), QByteArray(8, '\0')) << "showing the page changes nothing";
    auto* slave = loaded.Frame->findChild<QSpinBox*>(QStringLiteral("spnSSIAddress"));
    slave->selectAll();
    QTest::keyClicks(slave, QStringLiteral("9"));
    EXPECT_EQ(loaded.Working().mid(14680, 8), QByteArray(8, '\0')) << "a change is no write-back";
    ASSERT_TRUE(loaded.Frame->ClickNode(1));
    EXPECT_EQ(loaded.Working().mid(14680, 6), QByteArray("\x40\0\0\0\0\x02", 6));
    EXPECT_EQ(K8ReadU16(loaded.Working(), 776 + 24), 9);
}

namespace {

// Modbus device 0 (block of 68 bytes at 776: channel +4, slave address
// int16 +24, register count u16 +26, start register u16 +28, name +51):
// "Pump" on channel DBA at slave address 5 from register 1, with
// `registers` variables.
void PutPump(QByteArray& image, int registers)
{
    image[776 + 4] = 1;
    K8WriteU16(image, 776 + 26, quint16(registers));
    K8WriteU16(image, 776 + 24, 5);
    K8WriteU16(image, 776 + 28, 1);
    image.replace(776 + 51, 4, "Pump");
}

} // namespace

// A Modbus device (block 0 of 68 bytes at 776: write value +0, channel +4,
// poll interval i32 +8, register count u16 +26, name +51) with three
// U_INT16 variables (map words 0 at 1456) owns map entry 0 (8 bytes at
// 14680: key 64 + device as i32, first slot +4, count +5) at slots 0-2;
// sensor 1 (record at 4528, source u16 +12) reads slot 1 (source 66). What
// the page holds reaches the working copy only with an accepted
// write-back: a change alone, or a write-back the page refuses, leaves it
// and the log as they were. Two more variables then take a new block of
// five slots (the old one still counts as taken while it is sought:
// entry 1, slots 3-7), the sensor moves to the same place in it (slot 4,
// source 69) with one logged line, and the old entry is freed. Discard
// puts it all back.
TEST(TfrCfgTamrixK8, AModbusPageReachesTheWorkingCopyOnlyWithAnAcceptedWriteBack)
{
    TRig rig;
    QByteArray& held = *rig.Profile.K8Image;
    PutPump(held, 3);
    K8WriteU32(held, 14680, 64);
    held[14680 + 5] = 3;
    K8WriteU16(held, kSensor + 12, 66);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    const QByteArray before = rig.Working();
    const QString log = rig.Base.filePath(
        QStringLiteral("Logs/TempLogging_%1.log").arg(rig.Clock.NowUtc().toString(QStringLiteral("yyyyMMdd"))));

    auto* poll = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSSIPollInt"));
    poll->selectAll();
    QTest::keyClicks(poll, QStringLiteral("60"));
    EXPECT_EQ(rig.Working(), before) << "a change is no write-back";

    // A write value that is no number: the write-backs of the two adds are refused.
    auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("abc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    types->setCurrentIndex(types->findText(QStringLiteral("U_INT16")));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    add->click();
    add->click();
    ASSERT_EQ(rig.Prompter.Messages().size(), 2);
    EXPECT_EQ(rig.Prompter.Messages().back(),
              QStringLiteral("Write Value must be numeric. It takes a number from -32768 to 65535."));
    EXPECT_EQ(rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"))->count(), 5) << "the page holds them";
    EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("lblSSIRegisters"))->text(), QStringLiteral("5"));
    EXPECT_EQ(rig.Working(), before) << "a refused write-back writes nothing";
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(3, '\0'));
    EXPECT_FALSE(QFile::exists(log)) << "and logs nothing";

    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("7"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(14680, 8), QByteArray(8, '\0')) << "the old entry is freed";
    EXPECT_EQ(rig.Working().mid(14688, 6), QByteArray("\x40\0\0\0\x03\x05", 6));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 69);
    EXPECT_EQ(K8ReadU16(rig.Working(), 776 + 26), 5);
    EXPECT_EQ(K8ReadU32(rig.Working(), 776 + 8), 60u);
    EXPECT_EQ(K8ReadU32(rig.Working(), 776), 7u);
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(5, '\0'));
    EXPECT_EQ(ReadAll(log).count("Updated Sensor"), 1);
    EXPECT_TRUE(ReadAll(log).contains("Updated Sensor 1 from 66 to 69"));

    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(3, '\0'));
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    EXPECT_EQ(rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"))->count(), 3);
}

// The register list a Modbus device's page holds while its write-back is
// refused (a fourth U_INT16 variable, a write value that is no number)
// goes with the image: opened again, its own file loaded or the change
// discarded, the page shows the device's three variables, and a change of
// its poll interval (+8) writes that alone, the sensor staying on slot 1
// (source 66) of map entry 0.
TEST(TfrCfgTamrixK8, TheRegisterListAPageHoldsGoesWithTheImage)
{
    for (const auto& [name, way] : kNewImages) {
        SCOPED_TRACE(name);
        TRig rig;
        const QString own = OpenForNewImage(rig, way, [](QByteArray& held) {
            PutPump(held, 3);
            K8WriteU32(held, 14680, 64);
            held[14680 + 5] = 3;
            K8WriteU16(held, kSensor + 12, 66);
        });
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(400));
        auto* registers = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
        auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("abc"));
        auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
        types->setCurrentIndex(types->findText(QStringLiteral("U_INT16")));
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        ASSERT_EQ(registers->count(), 4) << "the page holds it";
        ASSERT_EQ(rig.Working(), before);

        rig.Prompter.Clear();
        BringNewImage(rig, way, own);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->ClickNode(400));
        EXPECT_EQ(registers->count(), 3);
        EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("lblSSIRegisters"))->text(), QStringLiteral("3"));
        auto* poll = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSSIPollInt"));
        poll->selectAll();
        QTest::keyClicks(poll, QStringLiteral("60"));
        ASSERT_TRUE(rig.Frame->ClickNode(1)) << rig.Prompter.Messages().join('|').toStdString();
        QByteArray expected = before;
        K8WriteU32(expected, 776 + 8, 60);
        QList<int> unlike = ImageDifferences(rig.Working(), expected);
        if (way == TNewImage::Load) // the file carries the moment it was saved
            unlike.removeIf([](int at) { return at >= kK8StampOffset && at < kK8StampOffset + 4; });
        // Told as empty, not compared with an empty list (Qt 6.4's memcmp
        // of two empty lists; see the added-record test).
        EXPECT_TRUE(unlike.isEmpty()) << ::testing::PrintToString(unlike);
        EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(3, '\0'));
    }
}

// A Modbus device (block 0 at 776 with three U_INT16 variables, map
// entry 0 at 14680 owning slots 0-2) copied: the copy (block 1 at 844)
// gets its own three variables and an entry of its own. A variable added
// on the copy's page while its write value is no number is refused, and
// so is leaving the page: the working copy and the register lists stay as
// the copy left them; Discard puts back the single device.
TEST(TfrCfgTamrixK8, ACopiedModbusDeviceWhosePageIsRefusedKeepsTheCopyAsMadeAndDiscardPutsBackOne)
{
    TRig rig;
    QByteArray& held = *rig.Profile.K8Image;
    held[776 + 4] = 1;
    K8WriteU16(held, 776 + 26, 3);
    K8WriteU16(held, 776 + 24, 5);
    K8WriteU16(held, 776 + 28, 1);
    held.replace(776 + 51, 4, "Pump");
    K8WriteU32(held, 14680, 64);
    held[14680 + 5] = 3;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(rig.Frame->NodeOf(401), nullptr);
    ASSERT_TRUE(rig.Frame->ClickNode(401));
    const QByteArray copied = rig.Working();
    EXPECT_EQ(K8ReadU16(copied, 844 + 26), 3);
    EXPECT_EQ(copied.mid(844 + 51, 4), QByteArray("Pump"));
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[1], QByteArray(3, '\0'));
    auto* registers = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    EXPECT_EQ(registers->count(), 3);

    auto* value = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSSIWriteRegVal"));
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("abc"));
    auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
    types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
    rig.Prompter.Clear();
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Prompter.Messages().back(),
              QStringLiteral("Write Value must be numeric. It takes a number from -32768 to 65535."))
        << "the first variable is a U_INT16 one";
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Prompter.Messages().size(), 2) << rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(401)) << "the page keeps the user on it";
    EXPECT_EQ(rig.Working(), copied);
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[1], QByteArray(3, '\0'));
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(3, '\0'));

    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
    EXPECT_EQ(rig.Frame->NodeOf(401), nullptr);
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], QByteArray(3, '\0'));
    EXPECT_EQ(rig.Frame->Session()->RegisterLists()[1], QByteArray());
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    EXPECT_EQ(registers->count(), 3);
    EXPECT_EQ(value->text(), QStringLiteral("0"));
}

// Picking a Modbus device's variable for a sensor shows at once what its
// rules give, but the block the device's variables still need (block 0 at
// 776 with two U_INT16 variables and no entry in the map at 14680) is made
// only by the write-back: while the page only shows it, the working copy
// stays as it was.
TEST(TfrCfgTamrixK8, ASensorsModbusSourceTakesABlockOnlyWithTheWriteBack)
{
    TRig rig;
    PutPump(*rig.Profile.K8Image, 2);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(100)); // sensor 1 (record at 4528)
    const QByteArray before = rig.Working();
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIDevice"));
    auto* variable = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSSIVariable"));
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    device->setCurrentIndex(device->findText(QStringLiteral("Pump")));
    ASSERT_EQ(variable->count(), 2);
    variable->setCurrentIndex(1);
    // Picked again with its variable chosen: the rules' results show from
    // a write-back composed with the new block.
    source->setCurrentIndex(0);
    source->setCurrentIndex(source->findText(QStringLiteral("Modbus Device")));
    EXPECT_EQ(rig.Working(), before);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x40\0\0\0\0\x02", 6));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65 + 1);
}

namespace {
// Sensors 2 and 3 of held made a wind pair "Speed" and "Dirn".
void HoldAWindPair(QByteArray& held)
{
    for (const int i : {1, 2}) {
        const int base = kSensor + kSensorSize * i;
        K8WriteU16(held, base + 12, 1);
        K8WriteU32(held, base + 8, 0x3F800000u);
        K8WriteU32(held, base + 104, i == 1 ? 4 : 5);
        K8WriteU16(held, base + 14, i == 1 ? 3 : 2);
        const QByteArray name = i == 1 ? "Speed" : "Dirn";
        held.replace(base + 16, name.size(), name);
    }
}
} // namespace

// Sensors 2 and 3 (records 1 and 2 of 108 bytes at 4528) are a wind pair:
// process modes 4 and 5 (i32 +104), each naming the other (u16 +14). A
// copy of one keeps its record, so it names a partner that does not name
// it back; saved and loaded, or opened again, it keeps a node of its own.
TEST(TfrCfgTamrixK8, ACopiedWindSensorStaysInTheTree)
{
    TRig rig;
    HoldAWindPair(*rig.Profile.K8Image);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_EQ(rig.Children(6), (QList<int>{60, 100, 61, 103}));
    ASSERT_EQ(rig.Children(61), (QList<int>{101, 102}));

    ASSERT_TRUE(rig.Frame->ClickNode(102));
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(rig.Frame->NodeOf(104), nullptr);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 4 + 14), 2) << "the copy names sensor 2";

    const QString path = rig.Base.filePath(QStringLiteral("wind.tamrixk8cfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    const QByteArray saved = rig.Working();

    const auto expectCopyShown = [](TRig& r) {
        const QTreeWidgetItem* copy = r.Frame->NodeOf(104);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent()->data(0, Qt::UserRole).toInt(), 61) << "a Wind Device node of its own";
        EXPECT_EQ(r.Children(61), (QList<int>{101, 102})) << "the pair as it was";
        ASSERT_TRUE(r.Frame->ClickNode(104));
        EXPECT_EQ(r.Frame->ActivePage(), QStringLiteral("tbsSensorGen"));
        EXPECT_EQ(r.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"))->text(), QStringLiteral("Dirn"));
    };
    {
        SCOPED_TRACE("loaded");
        TRig other;
        other.Prompter.QueueText(path);
        ASSERT_TRUE(other.Execute(kActionLoadConfig));
        expectCopyShown(other);
    }
    SCOPED_TRACE("opened again after a send");
    *rig.Profile.K8Image = saved;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    expectCopyShown(rig);
    // Deleted by its own node: its record is cleared, the pair is untouched.
    ASSERT_TRUE(rig.Frame->ClickNode(104));
    rig.Prompter.QueueResult(TModalResult::Yes);
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_Delete);
    EXPECT_EQ(rig.Frame->NodeOf(104), nullptr);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 4 + 12), 0);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 2 + 14), 2);
    EXPECT_EQ(rig.Children(61), (QList<int>{101, 102}));
}

// The sensors group as a tree of node data, each node with its children.
QString SensorTree(const QTreeWidgetItem* node)
{
    QString shown = QString::number(node->data(0, Qt::UserRole).toInt());
    if (node->childCount() == 0)
        return shown;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << SensorTree(node->child(i));
    return shown + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// A copy of either sensor of a wind pair stands in the tree, from the copy
// on, where an editor newly opened on the image puts it: the page a node
// shows after a Send is the one opening the logger again shows.
TEST(TfrCfgTamrixK8, ACopiedWindSensorStandsWhereAnEditorNewlyOpenedPutsIt)
{
    for (const int original : {101, 102}) {
        SCOPED_TRACE(original);
        TRig rig;
        HoldAWindPair(*rig.Profile.K8Image);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(original));
        QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_NE(rig.Frame->NodeOf(104), nullptr);
        EXPECT_EQ(SensorTree(rig.Frame->NodeOf(6)).toStdString(), "6(60 100 61(101 102) 103 61(104))");

        // As sent: the image the copy leaves, opened again.
        TRig opened;
        *opened.Profile.K8Image = rig.Working();
        opened.Frame->Clear();
        opened.Frame->Initialise();
        EXPECT_EQ(SensorTree(rig.Frame->NodeOf(6)).toStdString(), SensorTree(opened.Frame->NodeOf(6)).toStdString());
        for (TRig* r : {&rig, &opened}) {
            ASSERT_TRUE(r->Frame->ClickNode(104));
            EXPECT_EQ(r->Frame->ActivePage(), QStringLiteral("tbsSensorGen"));
        }
    }
}

// Allowing unsafe values holds while the module's pages stand: a Save to
// Disk or a report shows them again with the box as it was, and only
// another module, or a new image (Discard), locks them again.
TEST(TfrCfgTamrixK8, ASaveKeepsTheUnsafeValuesAllowed)
{
    TRig rig(17, kModem);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxSaveUnsafeValues1"));
    auto* apn = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAPN1"));
    ASSERT_TRUE(box && apn);
    Click(*rig.Frame, "cbxSaveUnsafeValues1");
    ASSERT_TRUE(box->isChecked());
    TypeInto(*rig.Frame, "edtAPN1", QStringLiteral("telemetry.apn"));

    rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("kept.tamrixk8cfg")));
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsModem"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(apn->isEnabled());
    EXPECT_EQ(apn->text(), QStringLiteral("telemetry.apn"));

    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(apn->isEnabled());
}

// The pop-up menu of each kind of node, by its items' names.
TEST(TfrCfgTamrixK8, EachKindOfNodeHasItsNamedMenu)
{
    struct TCase {
        int Node;
        QStringList Names;
    };
    const TCase cases[] = {
        {100, {"pumSensor", "mitAddSensor", "mitCopySensor", "mitDeleteSensor", "mitDravelinIds"}},
        {200, {"pumAlarm", "mitAddAlarm", "mitCopyAlarm", "mitDeleteAlarm"}},
        {300, {"pumSDI12", "mitAddSDI12Device", "mitCopySDI12Device", "mitDeleteSDI12Device"}},
        {400, {"pumSSI", "mitAddSSIDevice", "mitCopySSIDevice", "mitDeleteSSIDevice"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Node);
        TRig rig;
        rig.Profile.K8Image->data()[4048] = '3';  // SDI-12 entry 0 has an address
        rig.Profile.K8Image->data()[776 + 4] = 1; // Modbus block 0 has a channel
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        QStringList names;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            names << menu->objectName();
            for (QAction* action : menu->actions())
                names << action->objectName();
            menu->close();
        });
        QTreeWidget* tree = rig.Frame->Tree();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tree->viewport(), &event);
        EXPECT_EQ(names, c.Names);
    }
}

// Alarm record 0 at 9928: trigger f32 +0, sensor number +12. A refused number
// shows the stored value again, except the sensor's delta threshold, which
// keeps the text to be corrected.
TEST(TfrCfgTamrixK8, ARefusedNumberShowsTheStoredValueAgain)
{
    struct TCase {
        int Node;
        const char* Edit;
        bool ShownAgain;
    };
    const TCase cases[] = {
        {100, "edtMultiplier", true},
        {100, "edtOffset", true},
        {100, "edtRejectHigh", true},
        {100, "edtLogHysteresis", false},
        {200, "edtTrigger", true},
        {200, "edtReset", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Edit);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        auto* edit = rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Edit));
        ASSERT_TRUE(edit);
        const QString stored = edit->text();
        const QByteArray before = rig.Working();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-"));
        rig.Frame->ClickNode(1);
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Prompter.Messages().back().startsWith(QStringLiteral("Invalid")))
            << rig.Prompter.Messages().back().toStdString();
        EXPECT_EQ(edit->text(), c.ShownAgain ? stored : QStringLiteral("-"));
        EXPECT_EQ(rig.Working(), before);
    }
}

// Alarm 0 names sensor 2, which has no source: the list holds sensor 2
// (no entry of its own), and an edit of the alarm's name changes the name
// only: the alarm keeps its sensor and stays enabled.
TEST(TfrCfgTamrixK8, AnAlarmOnASensorWithoutASourceKeepsItsSensorThroughAnEdit)
{
    TRig rig;
    rig.Profile.K8Image->data()[kAlarm + 12] = 2;
    rig.Profile.K8Image->data()[kAlarm + 14] = 1; // enabled
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    auto* sensor = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
    EXPECT_EQ(sensor->currentText(), QStringLiteral("(stored: 2)"));
    EXPECT_TRUE(IsHeld(sensor));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtAlarmName"));
    QTest::keyClicks(name, QStringLiteral("2"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(int(rig.Working()[kAlarm + 12]), 2);
    EXPECT_EQ(int(rig.Working()[kAlarm + 14]) & 1, 1);
    EXPECT_EQ(rig.Working().mid(kAlarm + 15, 6), QByteArray("High2\0", 6));
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{kAlarm + 19}));

    // "None" picked: the alarm is stored on no sensor and is not enabled.
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    sensor->setCurrentIndex(sensor->findText(QStringLiteral("None")));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(int(rig.Working()[kAlarm + 12]), 0);
    EXPECT_EQ(int(rig.Working()[kAlarm + 14]) & 1, 0) << "an alarm on no sensor is not enabled";
}

// SDI-12 device entries are 48 bytes at 4048 (address +0, name +1, variables
// i32 +24); the measurement map has 8-byte entries at 14680 (key i32 +0,
// first slot +4, count +5), keyed by the address code ('3' is 5, '7' is 9).
// Changing the address and lowering the variables in one visit keeps the
// block where it is, under the new address, so the sensor on it keeps its device.
TEST(TfrCfgTamrixK8, TheSdi12BlockFollowsANewAddressAndFewerVariablesChangedTogether)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[4048] = '3';
    image.replace(4048 + 1, 5, "Level");
    K8WriteU32(image, 4048 + 24, 3);
    K8WriteU32(image, 14680, 5);
    image[14680 + 4] = 0;
    image[14680 + 5] = 3;
    K8WriteU16(image, kSensor + 12, 65); // sensor 1 on slot 0, the device's first variable
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(300));
    auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
    address->setCurrentIndex(address->findText(QStringLiteral("7")));
    rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(2);
    ASSERT_TRUE(rig.Frame->ClickNode(1));

    EXPECT_EQ(rig.Working()[4048], '7');
    EXPECT_EQ(K8ReadU32(rig.Working(), 14680), 9u);
    EXPECT_EQ(rig.Working()[14680 + 4], 0);
    EXPECT_EQ(rig.Working()[14680 + 5], 2);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65);
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"))->currentText(), QStringLiteral("Level"));
    EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Variable"))->currentText(), QStringLiteral("1"));
}

// Times of an SDI-12 entry (first measurement +28, interval +31, first
// command +42, command interval +45: hour, minute, second) that are no time
// of day show as midnight, say so once, and are stored as midnight at the
// next write-back, nothing else of the entry with them; a custom command
// (+34, 8 bytes) stored as the placeholder "<empty>" is no command.
TEST(TfrCfgTamrixK8, TheSdi12PageHoldsUnreadableTimesAndShowsThePlaceholderAsNoCommand)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[4048] = '3';
    image.replace(4048 + 1, 5, "Level");
    image.replace(4048 + 28, 3, QByteArray("\x19\x0A\x00", 3)); // 25:10:00
    image.replace(4048 + 31, 3, QByteArray("\x00\x4B\x00", 3)); // 00:75:00
    image.replace(4048 + 42, 3, QByteArray("\x01\x02\x3C", 3)); // 01:02:60
    image.replace(4048 + 45, 3, QByteArray("\x02\x03\x04", 3)); // 02:03:04, a time
    image.replace(4048 + 34, 7, "<empty>");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    rig.Prompter.Clear();
    ASSERT_TRUE(rig.Frame->ClickNode(300));
    const struct {
        const char* Name;
        const char* Shown;
    } held[] = {{"dtpMeasureStartTime", "(stored: 25:10:00)"},
                {"dtpMeasureInterval", "(stored: 00:75:00)"},
                {"dtpCustomStartTime", "(stored: 01:02:60)"}};
    for (const auto& h : held) {
        EXPECT_EQ(rig.Frame->findChild<QTimeEdit*>(QLatin1String(h.Name))->text(), QLatin1String(h.Shown)) << h.Name;
        EXPECT_TRUE(IsHeld(rig.Frame->findChild<QTimeEdit*>(QLatin1String(h.Name)))) << h.Name;
    }
    EXPECT_EQ(rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCustomInterval"))->time(), QTime(2, 3, 4));
    const QStringList told = rig.Prompter.Messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_EQ(told.first(), QStringLiteral("Detected invalid value for Level - SDI-12 Device - First Measurement at, "
                                           "Level - SDI-12 Device - Measurement Interval, "
                                           "Level - SDI-12 Device - First Command at.\r\n"
                                           "The time the logger holds is kept until you set another.\r\n\r\n"
                                           "Please review all schedule selections before saving."));
    EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtCustomCommand"))->text(), QString());
    for (const char* name : {"dtpCustomStartTime", "dtpCustomInterval", "lblFirstCommand", "lblCommandInterval",
                             "lblFirstCommandPrompt", "lblCommandIntervalPrompt"})
        EXPECT_FALSE(rig.Frame->findChild<QWidget*>(QLatin1String(name))->isEnabled()) << name;

    // Looked at and left, the device keeps what the logger holds.
    rig.Prompter.Clear();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());

    // Shown again, nothing more is said; the time the user sets is stored,
    // and only it (the first measurement, 00:10 standard time in UTC: the
    // hour; the minute and second bytes already hold 10 and 0).
    ASSERT_TRUE(rig.Frame->ClickNode(300));
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpMeasureStartTime"))->setTime(QTime(0, 10));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{4048 + 28}));
}

// A sensor record (108 bytes at 4528) whose display format (+48) or source
// (+12) has no entry in its list: the format shows "0.000", held, and stays
// until the user picks one; a measurement whose map entry (key at 14680)
// names no device shows "Disabled", which the sensor's next edit stores.
// A visit leaves both.
TEST(TfrCfgTamrixK8, SensorValuesOutsideTheirListsShowTheDefaultThatTheNextEditStores)
{
    struct TCase {
        const char* Name;
        quint8 Format;
        quint16 Source;
        const char* ShownFormat;
        const char* ShownSource;
        quint8 StoredFormat;
        quint16 StoredSource;
    };
    const TCase cases[] = {
        {"format byte 0", 0x00, 1, "0.000 (stored: 0)", "Supply Voltage", 0x00, 1},
        {"format byte 0x60", 0x60, 1, "0.000 (stored: 96)", "Supply Voltage", 0x60, 1},
        {"measurement of key 80", 0x21, 65 + 5, "00.0", "Disabled", 0x21, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[kSensor + 48] = char(c.Format);
        K8WriteU16(image, kSensor + 12, c.Source);
        K8WriteU32(image, 14680, 80); // no device has this key
        image[14680 + 4] = 5;
        image[14680 + 5] = 1;
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();

        ASSERT_TRUE(rig.Frame->ClickNode(100));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDisplayFormat"))->currentText(),
                  QLatin1String(c.ShownFormat));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"))->currentText(),
                  QLatin1String(c.ShownSource));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working(), before) << "a visit stores nothing";

        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* units = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtUnits"));
        units->setFocus();
        QTest::keyClicks(units, QStringLiteral("m"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(quint8(rig.Working()[kSensor + 48]), c.StoredFormat);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), c.StoredSource);
        EXPECT_EQ(rig.Working().mid(kSensor + 37, 2), QByteArray("m\0", 2));
    }
}

// A Modbus device block (68 bytes at 776: channel +4, slave address i16 +24,
// name +51) whose slave address is 0 shows it held and keeps the 0 through
// its page: leaving asks nothing.
TEST(TfrCfgTamrixK8, AModbusSlaveAddressOfZeroIsHeldThroughItsPage)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[776 + 4] = 1; // DBA
    image.replace(776 + 51, 4, "Pump");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    EXPECT_EQ(K8ReadU16(rig.Working(), 776 + 24), 0);
    ASSERT_TRUE(rig.Frame->ClickNode(400));
    EXPECT_EQ(rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSSIAddress"))->text(), "(stored: 0)");
    EXPECT_EQ(K8ReadU16(rig.Working(), 776 + 24), 0);
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), 776 + 24), 0);
    EXPECT_TRUE(rig.Frame->CanLeave());
}

// A Modbus device's variable dragged onto another row goes in front of it;
// the device keeps the new order (data-type codes 0 U_INT16, 1 S_INT16, 6 FLOAT).
TEST(TfrCfgTamrixK8, AModbusVariableDraggedOntoAnotherGoesInFrontOfIt)
{
    struct TCase {
        const char* Name;
        int From;
        int To; // -1: below the last row
        bool Move;
        QByteArray Codes;
    };
    const TCase cases[] = {
        {"the last onto the first", 2, 0, true, QByteArray("\x01\x00\x06", 3)},
        {"the first onto the last", 0, 2, true, QByteArray("\x06\x00\x01", 3)},
        {"onto no row", 0, -1, true, QByteArray("\x00\x06\x01", 3)},
        {"pressed and released without moving", 2, 2, false, QByteArray("\x00\x06\x01", 3)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Frame->resize(900, 1200);
        rig.Frame->show();
        ASSERT_TRUE(rig.Frame->ClickNode(72)); // "+ Add Modbus Device": block 0
        auto* types = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEnums"));
        auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
        auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
        for (const char* type : {"U_INT16", "FLOAT", "S_INT16"}) {
            types->setCurrentIndex(types->findText(QLatin1String(type)));
            add->click();
        }
        QApplication::processEvents();
        ASSERT_EQ(list->count(), 3);
        const QPoint from = list->visualItemRect(list->item(c.From)).center();
        const QPoint to = c.To < 0 ? QPoint(from.x(), list->viewport()->height() - 2)
                                   : list->visualItemRect(list->item(c.To)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        if (c.Move) {
            QTest::mouseMove(list->viewport(), from + QPoint(0, to.y() > from.y() ? 2 : -2));
            QTest::mouseMove(list->viewport(), to);
        }
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);

        EXPECT_EQ(rig.Frame->Session()->RegisterLists()[0], c.Codes);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->ClickNode(400));
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        const char* names[] = {"U_INT16", "S_INT16", "", "", "", "", "FLOAT"};
        QStringList expected;
        for (const char code : c.Codes)
            expected << QLatin1String(names[int(code)]);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("lblSSIRegisters"))->text(), QStringLiteral("4"));
    }
}

// The Ethernet record of slot 1 (360 bytes at 3248) keeps the channel modes
// as i32 at +128 and +244: 0 shows "Disabled", 1 and 4 "Disabled" held, 2
// "TCP", 3 "UDP".
// Showing a mode stores nothing; a mode the user picks is stored as its code.
TEST(TfrCfgTamrixK8, EthernetChannelModesShowAsTheirCodesSay)
{
    struct TCase {
        quint32 Code;
        const char* Shown;
    };
    const TCase cases[] = {
        {0, "Disabled"}, {1, "Disabled (stored: 1)"}, {2, "TCP"}, {3, "UDP"}, {4, "Disabled (stored: 4)"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        TRig rig(17, qint16(0x040D)); // Ethernet in slot 1
        K8WriteU32(*rig.Profile.K8Image, 3248 + 128, c.Code);
        K8WriteU32(*rig.Profile.K8Image, 3248 + 244, c.Code);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        auto* mode1 = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEthCh1Mode"));
        EXPECT_EQ(mode1->currentText(), QLatin1String(c.Shown));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEthCh2Mode"))->currentText(),
                  QLatin1String(c.Shown));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working(), before);

        ASSERT_TRUE(rig.Frame->ClickNode(41));
        mode1->setCurrentIndex(mode1->findText(QStringLiteral("UDP")));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248 + 128), 3u);
        EXPECT_EQ(K8ReadU32(rig.Working(), 3248 + 244), c.Code);
    }
}

// The K8 (17) and the Pindrel (18) differ in their capacities and in the
// PIN code and user time-out, which only the K8 shows (with its units).
TEST(TfrCfgTamrixK8, EachModelShowsItsOwnCapacitiesAndSystemFields)
{
    struct TCase {
        int Type;
        int Sensors;
        int Alarms;
        bool PinAndTimeout;
    };
    for (const TCase& c : {TCase{17, 50, 100, true}, TCase{18, 20, 40, false}}) {
        SCOPED_TRACE(c.Type);
        TRig rig(c.Type);
        rig.Frame->resize(900, 900);
        rig.Frame->show();
        QTreeWidget* tree = rig.Frame->Tree();
        tree->expandAll();
        QApplication::processEvents();
        const auto click = [&](int data) {
            QTreeWidgetItem* node = rig.Frame->NodeOf(data);
            ASSERT_NE(node, nullptr) << data;
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        };
        // The fixture uses sensors 1 and 4 and alarm 1; a few clicks more
        // than the capacity leave it full.
        for (int i = 0; i < c.Sensors + 3; ++i)
            click(60);
        for (int i = 0; i < c.Alarms + 3; ++i)
            click(70);
        EXPECT_EQ(rig.Children(6).size() - 1, c.Sensors);
        EXPECT_EQ(rig.Children(7).size() - 1, c.Alarms);

        click(1);
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        for (const char* name : {"Label7", "spnPINCode", "Label3", "spnUserTimeout", "Label165"}) {
            auto* widget = rig.Frame->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_EQ(widget->isVisible(), c.PinAndTimeout) << name;
        }
        EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("Label165"))->text(), QStringLiteral("seconds"));
        EXPECT_EQ(rig.Frame->findChild<QLabel*>(QStringLiteral("lblUTCOffsetHours"))->text(), QStringLiteral("hours"));
        // Both models keep SDI-12 and Modbus devices, the SSI page and the DIO tab.
        for (const int data : {5, 14})
            EXPECT_NE(rig.Frame->NodeOf(data), nullptr) << data;
        click(3);
        click(45);
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSSIGeneral"));
        click(51);
        EXPECT_EQ(rig.Frame->VisibleTabs(), (QStringList{"tbsDIO", "tbsDO", "tbsDI"}));
    }
}

// Choosing a source moves no field: the SDI-12 and Modbus device rows share
// one room under Source, the Scaling Calculator keeps its own.
TEST(TfrCfgTamrixK8, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}


// Two SDI-12 devices with their blocks and sensors: device 1 (4048) at '3'
// (code 5) with 3 variables on slots 0-2 (map entry 0 at 14680), sensor 1 on
// slot 1; device 2 (4096) at '4' (code 6) with 2 variables on slots 3-4 (map
// entry 1), sensor 4 on slot 3. Device 1 also holds a count the page cannot
// show (80 would overlap, so the count is tested on device 2's page) and a
// measurement interval that is no time (00:75:00).
TEST(TfrCfgTamrixK8, AnSdi12AddressChangeMovesOnlyThatDevicesBlockAndTheBinderKnowsItsFields)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[4048] = '3';
    image.replace(4048 + 1, 5, "First");
    K8WriteU32(image, 4048 + 24, 3);
    image.replace(4048 + 31, 3, QByteArray("\x00\x4B\x00", 3));
    image[4096] = '4';
    image.replace(4096 + 1, 6, "Second");
    K8WriteU32(image, 4096 + 24, 2);
    image.replace(4096 + 28, 3, QByteArray("\x05\x06\x07", 3)); // 05:06:07 UTC
    K8WriteU32(image, 14680, 5);
    image[14680 + 4] = 0;
    image[14680 + 5] = 3;
    K8WriteU32(image, 14688, 6);
    image[14688 + 4] = 3;
    image[14688 + 5] = 2;
    K8WriteU16(image, kSensor + 12, 66);
    K8WriteU16(image, kSensor + kSensorSize * 3 + 12, 68);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    TImageBinder& binder = *rig.Frame->Binder();

    // The second device's page: the binder gives its stored fields, and the
    // user's pick before any write-back.
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSdi12Device + 1));
    EXPECT_EQ(binder.Value(QStringLiteral("cbxSDI12Address")), TFieldValue(qint64('4')));
    EXPECT_EQ(binder.Value(QStringLiteral("spnSDI12NumVariables")), TFieldValue(qint64(2)));
    EXPECT_EQ(binder.Value(QStringLiteral("dtpMeasureStartTime")), TFieldValue(qint64(5 * 3600 + 6 * 60 + 7)));
    EXPECT_EQ(binder.ShownAs(QStringLiteral("cbxSDI12Address")), TImageBinder::TShown::Exact);
    auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
    EXPECT_EQ(address->findText(QStringLiteral("3")), -1) << "the first device's address is not offered";
    address->setCurrentIndex(address->findText(QStringLiteral("B")));
    EXPECT_EQ(binder.Value(QStringLiteral("cbxSDI12Address")), TFieldValue(qint64('B')));
    EXPECT_TRUE(binder.Edited(QStringLiteral("cbxSDI12Address")));
    EXPECT_EQ(rig.Working(), before) << "nothing is written before the write-back";
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    // Only the device's address and its map entry's key (code of 'B': 13).
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{4096, 14688}));
    EXPECT_EQ(K8ReadU32(rig.Working(), 14688), 13u);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 66);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 3 + 12), 68);

    // The first device: its held interval stays byte for byte through an
    // edit of its name, and the binder reads the stored bytes for it.
    const QByteArray edited = rig.Working();
    rig.Prompter.Clear();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSdi12Device));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "the held interval is told of";
    EXPECT_EQ(binder.ShownAs(QStringLiteral("dtpMeasureInterval")), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.Value(QStringLiteral("dtpMeasureInterval")), TFieldValue(qint64(75 * 60)));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSDI12DeviceName"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Upper"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), edited), (QList<int>{4049, 4050, 4051, 4052, 4053})) << "the name only";
    EXPECT_EQ(rig.Working().mid(4048 + 24, 4), before.mid(4048 + 24, 4));
    EXPECT_EQ(rig.Working().mid(4048 + 31, 3), QByteArray("\x00\x4B\x00", 3));

    // Discard puts everything back.
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
}


namespace {

// Picks the entry of a list as the user does with the keyboard: the list
// takes the keys, Home goes to its first entry and Down on to the one.
void Pick(TfrCfgTamrixK8& frame, const char* name, const QString& text)
{
    auto* box = frame.findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    ASSERT_GE(box->findText(text), 0) << name << " has no " << text.toStdString();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    while (box->currentText() != text && box->currentIndex() + 1 < box->count())
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text) << name;
}

// The caption of the tree's node of data.
QString Caption(const TRig& rig, int data)
{
    const QTreeWidgetItem* node = rig.Frame->NodeOf(data);
    return node ? node->text(0) : QString();
}

} // namespace

// A Modbus device (block 0 of 68 bytes at 776: channel +4, slave address
// +24, register count +26, name +51) with two variables and no block in the
// measurement map (64 entries of 8 bytes at 14680), whose entries are all
// taken: no sensor can read it. Choosing it for sensor 1 refuses the page's
// write-back, naming the device; nothing of the page is written, not even
// the name typed with it, and the page stays. Another source then goes in
// with the name.
TEST(TfrCfgTamrixK8, ASourceTheLoggerHasNoRoomForRefusesThePageWhole)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[776 + 4] = 1;
    K8WriteU16(image, 776 + 24, 5);
    K8WriteU16(image, 776 + 26, 2);
    image.replace(776 + 51, 4, "Pump");
    for (int e = 0; e < 64; ++e)
        K8WriteU32(image, 14680 + 8 * e, quint32(100 + e));
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    TypeInto(*rig.Frame, "edtSensorName", QStringLiteral("Pump flow"));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Modbus Device"));
    Pick(*rig.Frame, "cboSSIDevice", QStringLiteral("Pump"));
    Pick(*rig.Frame, "cboSSIVariable", QStringLiteral("2"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Prompter.Messages().back(),
              QStringLiteral("The logger has no room left for the measurements of Modbus device \"Pump\": the sensor "
                             "keeps its source."));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorGen")) << "the page stays to be mended";
    EXPECT_EQ(rig.Working(), before) << "nothing of the page is written";
    EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"))->text(), QStringLiteral("Pump flow"));

    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Battery Voltage (External)"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 2);
    EXPECT_EQ(rig.Working().mid(kSensor + 16, 10), QByteArray("Pump flow\0", 10));
    EXPECT_EQ(rig.Working().mid(14680, 64 * 8), before.mid(14680, 64 * 8)) << "the map is as it was";
}

// A sensor's source is one field of the page: what the sensor holds stays
// byte for byte (also a code the list lacks, and a device's variable) until
// the user picks another source; a picked source goes in with the 1.0 a
// new sensor's zero multiplier shows; the tree names the sensor with its
// source as the user picks it. Sensor 2 (record 1 of 108 bytes at 4528:
// multiplier +8, source +12, name +16) holds the stored values; SDI-12
// device 2 (entry 1 at 4048 + 48, address '3') owns slots 10-13 (map entry 0
// at 14680).
TEST(TfrCfgTamrixK8, TheSourceStaysAsHeldUntilTheUserPicksOne)
{
    struct TCase {
        const char* Name;
        quint16 Stored;
        quint32 Multiplier;
        std::function<void(TfrCfgTamrixK8&)> Edit;
        quint16 SourceAfter;
        quint32 MultiplierAfter;
        const char* CaptionAfter;
    };
    const auto rename = [](TfrCfgTamrixK8& frame) { TypeInto(frame, "edtSensorName", QStringLiteral("Renamed")); };
    const auto pick = [](const char* text) {
        return [text](TfrCfgTamrixK8& frame) { Pick(frame, "cboSensorSource", QLatin1String(text)); };
    };
    const quint32 one = 0x3F800000u;
    const TCase cases[] = {
        {"a code the list lacks, renamed", 40, 0, rename, 40, 0, "Renamed"},
        {"an SDI-12 variable, renamed", 65 + 12, 0, rename, 65 + 12, 0, "Renamed"},
        {"a source picked for a zero multiplier", 40, 0, pick("Temperature"), 8, one, "Probe2"},
        {"a source picked keeps a multiplier", 1, 0x40000000u, pick("Analog In 2"), 7, 0x40000000u, "Probe2"},
        {"Disabled picked", 40, one, pick("Disabled"), 0, one, "Probe2 (Disabled)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[4048 + 48] = '3';
        image.replace(4048 + 48 + 1, 5, "Probe");
        K8WriteU32(image, 14680, 5);
        image[14680 + 4] = 10;
        image[14680 + 5] = 4;
        const int record = kSensor + kSensorSize;
        K8WriteU16(image, record + 12, c.Stored);
        K8WriteU32(image, record + 8, c.Multiplier);
        image.replace(record + 16, 6, "Probe2");
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();

        // Shown and left: nothing is written, nothing asked.
        ASSERT_TRUE(rig.Frame->ClickNode(101));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Working(), before);
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        ASSERT_TRUE(rig.Frame->ClickNode(101));
        c.Edit(*rig.Frame);
        EXPECT_EQ(Caption(rig, 101), QLatin1String(c.CaptionAfter));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), record + 12), c.SourceAfter);
        EXPECT_EQ(K8ReadU32(rig.Working(), record + 8), c.MultiplierAfter);
        EXPECT_EQ(rig.Working().mid(record + 50, 5), QByteArray("0002\0", 5))
            << "an edited sensor's value gets its catalogue code (5 bytes at +50)";
        EXPECT_EQ(rig.Working().mid(14680, 8), before.mid(14680, 8));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());

        // Discard puts everything back.
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
        EXPECT_EQ(rig.Working(), before);
    }
}

// A device picked away from and back to the one the sensor reads shows the
// variable the sensor reads again, not the list's first: set back, the
// sensor's record is as the logger holds it (its source, and the catalogue
// codes a write-back gives it go back with it), also after the other
// device was stored; so does the sensor's source picked back after another
// source was stored. SDI-12 devices (48 bytes at 4048: address +0, name +1,
// variables i32 +24) "Soil" ('1', code 3: slots 0-2) and "Stage" ('2', code
// 4: slots 3-4); Modbus devices (68 bytes at 776: channel +4, slave +24,
// register count +26, name +51; zero words at 1456: U_INT16s) "Meter1"
// (slots 5-6) and "Meter2" (slots 7-8); map entries of 8 bytes at 14680
// (key i32, first slot +4, count +5). Sensor 2 reads Soil's variable 2
// (source u16 +12 of the 108-byte record at 4528 + 108: 65 + 1), sensor 3
// Meter1's variable 2 (65 + 6).
TEST(TfrCfgTamrixK8, ADevicePickedBackShowsAndStoresTheVariableTheSensorReads)
{
    struct TCase {
        const char* Name;
        int Sensor; // 0-based
        const char* Device;
        const char* Variable;
        const char* Own; // the device the sensor reads
        const char* Other;
        quint16 OtherStored; // the other device's first variable
        const char* Source;      // the sensor's source
        const char* OtherSource; // another source it is given
    };
    const TCase cases[] = {
        {"SDI-12", 1, "cboSDI12Device", "cboSDI12Variable", "Soil", "Stage", 65 + 3, "SDI-12", "Modbus Device"},
        {"Modbus", 2, "cboSSIDevice", "cboSSIVariable", "Meter1", "Meter2", 65 + 7, "Modbus Device", "Disabled"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        const auto entry = [&image](int e, quint32 key, int first, int count) {
            K8WriteU32(image, 14680 + 8 * e, key);
            image[14680 + 8 * e + 4] = char(first);
            image[14680 + 8 * e + 5] = char(count);
        };
        const char* sdi12[] = {"Soil", "Stage"};
        for (int d = 0; d < 2; ++d) {
            image[4048 + 48 * d] = char('1' + d);
            image.replace(4048 + 48 * d + 1, int(qstrlen(sdi12[d])) + 1, QByteArray(sdi12[d]).append('\0'));
            K8WriteU32(image, 4048 + 48 * d + 24, quint32(3 - d));
            const int at = 776 + 68 * d;
            image[at + 4] = 1;
            K8WriteU16(image, at + 24, quint16(10 + d));
            K8WriteU16(image, at + 26, 2);
            image.replace(at + 51, 7, QByteArray(d == 0 ? "Meter1" : "Meter2").append('\0'));
        }
        entry(0, 3, 0, 3);
        entry(1, 4, 3, 2);
        entry(2, 64, 5, 2);
        entry(3, 65, 7, 2);
        for (int s : {1, 2}) {
            const int record = kSensor + kSensorSize * s;
            K8WriteU16(image, record + 12, quint16(s == 1 ? 65 + 1 : 65 + 6));
            K8WriteU32(image, record + 8, 0x3F800000u);
            image.replace(record + 16, 6, QByteArray(s == 1 ? "Moist" : "Flow", 5).append('\0'));
        }
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();
        const int record = kSensor + kSensorSize * c.Sensor;
        auto* variable = rig.Frame->findChild<QComboBox*>(QLatin1String(c.Variable));
        ASSERT_NE(variable, nullptr);
        const QString own = QLatin1String(c.Own);

        // Away and back in one visit.
        ASSERT_TRUE(rig.Frame->ClickNode(100 + c.Sensor));
        ASSERT_EQ(variable->currentText(), QStringLiteral("2"));
        Pick(*rig.Frame, c.Device, QLatin1String(c.Other));
        EXPECT_EQ(variable->currentText(), QStringLiteral("1"));
        Pick(*rig.Frame, c.Device, own);
        EXPECT_EQ(variable->currentText(), QStringLiteral("2"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());

        // The other device stored, then picked back.
        ASSERT_TRUE(rig.Frame->ClickNode(100 + c.Sensor));
        Pick(*rig.Frame, c.Device, QLatin1String(c.Other));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_EQ(K8ReadU16(rig.Working(), record + 12), c.OtherStored);
        ASSERT_NE(rig.Working().mid(record + 50, 5), before.mid(record + 50, 5)) << "the catalogue code written";
        ASSERT_TRUE(rig.Frame->ClickNode(100 + c.Sensor));
        Pick(*rig.Frame, c.Device, own);
        EXPECT_EQ(variable->currentText(), QStringLiteral("2"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());

        // Another source stored, then the sensor's own picked back: its
        // device list shows what it showed at load, not the list's first.
        ASSERT_TRUE(rig.Frame->ClickNode(100 + c.Sensor));
        Pick(*rig.Frame, "cboSensorSource", QLatin1String(c.OtherSource));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_NE(K8ReadU16(rig.Working(), record + 12), K8ReadU16(before, record + 12));
        ASSERT_TRUE(rig.Frame->ClickNode(100 + c.Sensor));
        Pick(*rig.Frame, "cboSensorSource", QLatin1String(c.Source));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QLatin1String(c.Device))->currentText(), own);
        EXPECT_EQ(variable->currentText(), QStringLiteral("2"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// The process mode is one field of the page with its duration: a Period
// Average's duration is the normal log rate, also when the rate changes in
// the same visit as the mode; a Partial Period Average keeps the duration
// typed; a mode the list lacks stays as stored, its duration too. Sensor 1
// (108 bytes at 4528): normal log rate u16 +90 (15), duration u16 +94,
// process mode i32 +104.
TEST(TfrCfgTamrixK8, TheProcessModeAndItsDurationFollowThePageAsOneField)
{
    struct TCase {
        const char* Name;
        quint32 Mode;
        quint16 Duration;
        const char* Picked; // nothing: the mode is left
        const char* Rate;   // typed normal log rate, nothing: left
        const char* Typed;  // typed duration, nothing: left
        quint32 ModeAfter;
        quint16 DurationAfter;
        bool DurationShown; // after the edit
    };
    const TCase cases[] = {
        {"Period Average picked with a new rate", 3, 0, "Period Average", "60", nullptr, 2, 60, false},
        {"Period Average, the rate changed", 2, 15, nullptr, "60", nullptr, 2, 60, false},
        {"Partial picked keeps the duration typed", 2, 15, "Partial Period Average", "60", "5", 2, 5, true},
        {"a Partial Period Average, the rate changed", 2, 5, nullptr, "60", nullptr, 2, 5, true},
        {"a mode the list lacks, the rate changed", 9, 15, nullptr, "60", nullptr, 9, 15, false},
        {"Scalar picked from a mode the list lacks", 9, 15, "Scalar Average", nullptr, nullptr, 3, 15, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU16(image, kSensor + 90, 15);
        K8WriteU16(image, kSensor + 94, c.Duration);
        K8WriteU32(image, kSensor + 104, c.Mode);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* duration = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnDuration"));
        if (c.Picked)
            Pick(*rig.Frame, "cboSensorProcessMode", QLatin1String(c.Picked));
        if (c.Rate) {
            auto* rate = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnNormalLogRate"));
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, QLatin1String(c.Rate));
        }
        if (c.Typed) {
            duration->setFocus();
            duration->selectAll();
            QTest::keyClicks(duration, QLatin1String(c.Typed));
        }
        EXPECT_EQ(!duration->isHidden(), c.DurationShown);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), c.ModeAfter);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 94), c.DurationAfter);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 90), c.Rate ? QString::fromLatin1(c.Rate).toInt() : 15);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// A related sensor the list does not offer (past the table's 50, the sensor
// itself, a sensor not in use) shows "(stored: N)" as every list shows a
// code it lacks, and stays as stored through an edit of the sensor.
TEST(TfrCfgTamrixK8, ARelatedSensorTheListLacksShowsItsStoredNumber)
{
    for (const int related : {51, 1, 7}) {
        SCOPED_TRACE(related);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        K8WriteU32(image, kSensor + 104, 5); // Vector Wind Direction Average
        K8WriteU16(image, kSensor + 14, quint16(related));
        rig.Frame->Clear();
        rig.Frame->Initialise();

        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* sibling = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSiblingSensor"));
        ASSERT_FALSE(sibling->isHidden());
        EXPECT_EQ(sibling->currentText(), QStringLiteral("(stored: %1)").arg(related));
        EXPECT_TRUE(IsHeld(sibling));
        TypeInto(*rig.Frame, "edtUnits", QStringLiteral("deg"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 14), related);
        EXPECT_EQ(rig.Working().mid(kSensor + 37, 4), QByteArray("deg\0", 4));
    }
}

// The related sensor of a wind sensor (u16 +14 of its record, process mode
// i32 +104): a number the list lacks stays as stored through visits and
// edits; a merge the user says Yes to names each sensor in the other, as a
// change that Discard takes back.
TEST(TfrCfgTamrixK8, TheRelatedSensorStaysAsHeldAndAMergeIsAChangeLikeAnyOther)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    K8WriteU32(image, kSensor + 104, 4); // Vector Wind Speed Average
    K8WriteU16(image, kSensor + 14, 99); // no sensor of the table
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* sibling = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSiblingSensor"));
    ASSERT_FALSE(sibling->isHidden());
    EXPECT_EQ(sibling->currentText(), QStringLiteral("(stored: 99)"));
    EXPECT_TRUE(IsHeld(sibling));
    EXPECT_EQ(rig.Frame->Binder()->IntValue(QStringLiteral("cboSiblingSensor")), 99);
    TypeInto(*rig.Frame, "edtUnits", QStringLiteral("m/s"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 14), 99) << "held through an edit of the sensor";
    EXPECT_EQ(rig.Working().mid(kSensor + 37, 4), QByteArray("m/s\0", 4));

    // Sensor 4 is the only other sensor with a source; the held number
    // keeps its own entry beside it.
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    ASSERT_EQ(sibling->count(), 2);
    const int level4 = sibling->findText(QStringLiteral("Level4"));
    ASSERT_GE(level4, 0);
    rig.Prompter.QueueResult(TModalResult::Yes);
    QTest::mouseClick(sibling, Qt::LeftButton); // the list opens
    sibling->setCurrentIndex(level4);
    emit sibling->activated(level4);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    ASSERT_TRUE(rig.Frame->ClickNode(103));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 14), 4);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + kSensorSize * 3 + 14), 1);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
}

// The date byte at 10: a byte whose format bits no entry writes (order
// bits 00: 0x41 is "-" with bit 6) is held, untouched by an edit of the
// site name, and a new separator then changes the separator's bits only; a
// format the user picks writes the format's bits.
TEST(TfrCfgTamrixK8, ADateByteTheListsCannotShowIsHeldAndKeepsItsFormatBits)
{
    TRig rig;
    rig.Profile.K8Image->data()[10] = char(0x41);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    TImageBinder& binder = *rig.Frame->Binder();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    auto* separator = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateSep"));
    auto* format = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboDateFormat"));
    EXPECT_TRUE(IsHeld(format));
    EXPECT_EQ(binder.ShownAs(QStringLiteral("cboDateFormat")), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.Value(QStringLiteral("cboDateFormat")), TFieldValue(qint64(0x41 >> 2)));

    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    site->selectAll();
    QTest::keyClicks(site, QStringLiteral("Weir"));
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(quint8(rig.Working()[10]), 0x41) << "the site name leaves the date byte";

    ASSERT_TRUE(rig.Frame->ClickNode(1));
    separator->setCurrentIndex(separator->findText(QStringLiteral(" /")));
    emit separator->activated(separator->currentIndex());
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(quint8(rig.Working()[10]), 0x43) << "the separator's bits only";

    ASSERT_TRUE(rig.Frame->ClickNode(1));
    format->setCurrentIndex(format->findText(QStringLiteral("yyyy/mm/dd")));
    EXPECT_EQ(binder.Value(QStringLiteral("cboDateFormat")), TFieldValue(qint64(0xC4 >> 2)));
    ASSERT_TRUE(rig.Frame->ClickNode(2));
    EXPECT_EQ(quint8(rig.Working()[10]), 0xC7);
}

// The schedule times are the binder's fields: what the user set counts
// before the write-back, in UTC, and a held one reads as its stored bytes
// and stays through an edit of another time.
TEST(TfrCfgTamrixK8, TheScheduleTimesReadFromTheBinder)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    // DO start at 3976/3977/4023: 26:00:00, no time; DO end 3978/3979/4024: 07:08:09.
    image[3976] = 26;
    image[3978] = 7;
    image[3979] = 8;
    image[4024] = 9;
    rig.Frame->Clear();
    rig.Prompter.Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();
    TImageBinder& binder = *rig.Frame->Binder();
    EXPECT_EQ(binder.Value(QStringLiteral("dtpDOStart")), TFieldValue(qint64(26 * 3600)));
    EXPECT_EQ(binder.ShownAs(QStringLiteral("dtpDOStart")), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.Value(QStringLiteral("dtpDOEnd")), TFieldValue(qint64(7 * 3600 + 8 * 60 + 9)));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
    auto* end = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpDOEnd"));
    end->setTime(QTime(10, 0));
    EXPECT_TRUE(binder.Edited(QStringLiteral("dtpDOEnd")));
    EXPECT_EQ(binder.Value(QStringLiteral("dtpDOEnd")), TFieldValue(qint64(10 * 3600)));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), before), (QList<int>{3978, 3979, 4024}));
    EXPECT_EQ(rig.Working()[3978], char(10));
}

// Captions and the scaling calculator take the fields' values as the
// logger holds them or the user set them, never a control's stand-in: a
// stored sensor name longer than its edit takes (20 of 21 bytes at +16; the
// edit shows 19 characters) names the node in full; a held analogue input
// mode (i32 at 4036) gives the calculator no range of its own.
TEST(TfrCfgTamrixK8, CaptionsAndTheCalculatorTakeTheStoredValuesNotTheirStandIns)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image.replace(kSensor + 16, 20, "Upstream level gauge");
    K8WriteU16(image, kSensor + 12, 6); // Analog In 1
    K8WriteU32(image, 4036, 9);         // a mode the list lacks
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    ASSERT_TRUE(IsHeld(name));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Analog In 1"));
    EXPECT_EQ(Caption(rig, 100), QStringLiteral("Upstream level gauge"));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Disabled"));
    EXPECT_EQ(Caption(rig, 100), QStringLiteral("Upstream level gauge (Disabled)"));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Analog In 1"));

    QString minAdc = QStringLiteral("<not shown>");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        minAdc = dialog->findChild<QLabel*>(QStringLiteral("lblMinADC"))->text();
        dialog->reject();
    });
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnScalingWizard"))->click();
    EXPECT_FALSE(minAdc.contains(u'V') || minAdc.contains(QStringLiteral("mA")))
        << "no converter range for an input mode the logger holds unknown: " << minAdc.toStdString();
    EXPECT_EQ(K8ReadU32(rig.Working(), 4036), 9u);
    EXPECT_EQ(rig.Working().mid(kSensor + 16, 21), image.mid(kSensor + 16, 21)) << "the name stays";
}

// The alarm page: its caption and its "no sensor" rule take the binder's
// values; an alarm on a sensor the list holds (sensor 4 without a source,
// number at +12 of the 36-byte record at 9928) can be enabled and keeps
// its sensor through edits of its name and flags.
TEST(TfrCfgTamrixK8, TheAlarmPageTakesItsSensorAndCaptionFromTheBinder)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    K8WriteU16(image, kSensor + kSensorSize * 3 + 12, 0); // sensor 4 has no source
    image[kAlarm + 12] = 4;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
    EXPECT_TRUE(enabled->isEnabled()) << "a sensor the list holds is a sensor";
    enabled->click();
    EXPECT_EQ(Caption(rig, 200), QStringLiteral("High"));
    TypeInto(*rig.Frame, "edtAlarmName", QStringLiteral("Flood"));
    EXPECT_EQ(Caption(rig, 200), QStringLiteral("Flood"));
    enabled->click();
    EXPECT_EQ(Caption(rig, 200), QStringLiteral("Flood (Disabled)"));
    enabled->click();
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working()[kAlarm + 12], '\x04');
    EXPECT_EQ(rig.Working()[kAlarm + 14] & 1, 1);

    ASSERT_TRUE(rig.Frame->ClickNode(200));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_EQ(Caption(rig, 200), QStringLiteral("Flood (Disabled)"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working()[kAlarm + 12], '\0');
    EXPECT_EQ(rig.Working()[kAlarm + 14] & 1, 0);
}

// An alarm whose sensor is set to None and picked back to the sensor it
// held at load is the alarm as loaded: its enable bit (+14, bit 0) as the
// logger holds it, whichever alarm was on show before and whether its page
// was left and shown again meanwhile (its enable box then still shows the
// alarm before while the stored None arrives). Alarm 1 (slot 0) watches
// Level1; alarm 2 (slot 1) watches Level4 or a deleted sensor (9), as a
// logger in the field may hold it.
TEST(TfrCfgTamrixK8, AnAlarmSetToNoneAndBackKeepsItsEnableBitAsLoaded)
{
    struct TRow {
        const char* Name;
        bool Enabled;      // the alarm's own enable bit at load
        bool BeforeOn;     // the enable bit of the alarm on show before it
        quint8 BeforeWatches;
        bool LeftBetween;  // its page left and shown again while it holds None
    };
    const TRow rows[] = {
        {"off, after an enabled alarm, page left", false, true, 4, true},
        {"off, after an enabled alarm on a deleted sensor, page left", false, true, 9, true},
        {"off, after an enabled alarm", false, true, 4, false},
        {"on, after an enabled alarm, page left", true, true, 4, true},
        {"on, after a disabled alarm, page left", true, false, 4, true},
        {"on, after a disabled alarm", true, false, 9, false},
        {"off, after a disabled alarm, page left", false, false, 4, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[kAlarm + 14] = row.Enabled ? 1 : 0;
        image[kAlarm + kAlarmSize + 12] = char(row.BeforeWatches);
        image[kAlarm + kAlarmSize + 14] = row.BeforeOn ? 1 : 0;
        image.replace(kAlarm + kAlarmSize + 15, 3, "Low");
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray loaded = rig.Working();
        auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
        ASSERT_TRUE(rig.Frame->ClickNode(201));
        ASSERT_TRUE(rig.Frame->ClickNode(200));
        ASSERT_EQ(enabled->isChecked(), row.Enabled);

        Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
        EXPECT_FALSE(enabled->isChecked());
        EXPECT_FALSE(enabled->isEnabled());
        if (row.LeftBetween) {
            ASSERT_TRUE(rig.Frame->ClickNode(201));
            ASSERT_TRUE(rig.Frame->ClickNode(200));
            EXPECT_FALSE(enabled->isChecked()) << "the alarm holds None, switched off";
        }
        Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("Level1"));
        EXPECT_EQ(enabled->isChecked(), row.Enabled);
        EXPECT_TRUE(enabled->isEnabled());
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), loaded), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
}

// Alarm 1's sensor set to None on its page and back to Level1: the alarm
// stays off, and once the page is left its record is `expected`.
void ExpectNoneAndBackLeavesAlarm1(TRig& rig, const QByteArray& expected)
{
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("Level1"));
    EXPECT_FALSE(rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"))->isChecked());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(kAlarm, kAlarmSize), expected);
}

// An enabled alarm set to None goes out switched off: the logger holds it
// so, and its sensor picked again later, taken by the logger, and None and
// the sensor picked once more leave the alarm as the logger holds it, off;
// what None switched off before the Send brings nothing back.
TEST(TfrCfgTamrixK8, AnAlarmNoneSwitchedOffStaysOffOnceTheLoggerHoldsIt)
{
    TRig rig;
    rig.Profile.K8Image->data()[kAlarm + 14] = 1;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
    const auto pickAndTake = [&rig](const QString& sensor) {
        ASSERT_TRUE(rig.Frame->ClickNode(200));
        Pick(*rig.Frame, "cboAlarmSensor", sensor);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->Session()->LoggerHolds);
        rig.Frame->Session()->LoggerHolds(rig.Working());
    };
    pickAndTake(QStringLiteral("None"));
    pickAndTake(QStringLiteral("Level1"));
    const QByteArray held = rig.Working();
    ASSERT_EQ(int(held[kAlarm + 12]), 1);
    ASSERT_EQ(held[kAlarm + 14] & 1, 0);

    ASSERT_TRUE(rig.Frame->ClickNode(200));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("Level1"));
    EXPECT_FALSE(enabled->isChecked());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), held), QList<int>());
}

// The same when each Send's logger holds all but an edit the user made
// while the Send waited (the site name, byte 14): what None switched off is
// the alarm's own, and goes once the logger holds the alarm as the editor
// does, whatever else the user changed meanwhile.
TEST(TfrCfgTamrixK8, AnAlarmNoneSwitchedOffStaysOffOnceTheLoggerHoldsItBesideAnEditMadeMeanwhile)
{
    TRig rig;
    rig.Profile.K8Image->data()[kAlarm + 14] = 1;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    QByteArray held;
    const auto pickAndTake = [&rig, &held](const QString& sensor) {
        ASSERT_TRUE(rig.Frame->ClickNode(200));
        Pick(*rig.Frame, "cboAlarmSensor", sensor);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_TRUE(rig.Frame->Session()->LoggerHolds);
        held = rig.Working();
        held[kSiteName] = char(held[kSiteName] ^ 0x01);
        rig.Frame->Session()->LoggerHolds(held);
    };
    pickAndTake(QStringLiteral("None"));
    pickAndTake(QStringLiteral("Level1"));
    ASSERT_EQ(int(held[kAlarm + 12]), 1);
    ASSERT_EQ(held[kAlarm + 14] & 1, 0);

    ExpectNoneAndBackLeavesAlarm1(rig, held.mid(kAlarm, kAlarmSize));
}

// An alarm None switched off, then a file loaded that holds it on the same
// sensor disabled: None and the sensor picked again leave it as the file
// has it. What None switched off was the alarm the editor showed before the
// Load, not the file's.
TEST(TfrCfgTamrixK8, AnAlarmNoneSwitchedOffThenAFileLoadedIsAsTheFileHasIt)
{
    TRig rig(17, 0x040C, QStringLiteral("program-wide key"));
    rig.Profile.K8Image->data()[kAlarm + 14] = 1;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
    // The file: alarm 1 on Level1, disabled.
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    ASSERT_TRUE(enabled->isChecked());
    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(4, enabled->height() / 2));
    ASSERT_FALSE(enabled->isChecked());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    const QString path = rig.Base.filePath(QStringLiteral("off.tamrixk8cfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    const QByteArray file = rig.Working();
    ASSERT_EQ(file[kAlarm + 14] & 1, 0);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));

    ASSERT_TRUE(rig.Frame->ClickNode(200));
    ASSERT_TRUE(enabled->isChecked());
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    ASSERT_EQ(rig.Working().mid(kAlarm, kAlarmSize), file.mid(kAlarm, kAlarmSize));

    ExpectNoneAndBackLeavesAlarm1(rig, file.mid(kAlarm, kAlarmSize));
}

// What None switched off is the alarm's own: alarm 1 (enabled, on Level1)
// set to None and deleted, and disabled alarm 2 (on Level1 too) copied into
// its slot, the copy set to None and back to Level1 stays disabled, as
// the copy was made.
TEST(TfrCfgTamrixK8, AnAlarmCopiedIntoTheSlotOfOneNoneSwitchedOffStaysAsCopied)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[kAlarm + 14] = 1;
    image[kAlarm + kAlarmSize + 12] = 1;
    image.replace(kAlarm + kAlarmSize + 15, 3, "Low");
    rig.Frame->Clear();
    rig.Frame->Initialise();
    auto* enabled = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    rig.Prompter.QueueResult(TModalResult::Yes);
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_Delete);
    ASSERT_EQ(rig.Frame->NodeOf(200), nullptr);
    ASSERT_TRUE(rig.Frame->ClickNode(201));
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(rig.Frame->ClickNode(200));
    const QByteArray copy = rig.Working().mid(kAlarm, kAlarmSize);
    ASSERT_EQ(int(copy[12]), 1);
    ASSERT_EQ(copy[14] & 1, 0);

    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("None"));
    Pick(*rig.Frame, "cboAlarmSensor", QStringLiteral("Level1"));
    EXPECT_FALSE(enabled->isChecked());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(kAlarm, kAlarmSize), copy);
}

// A Period Average's duration is the normal log rate, also one the page
// cannot show: sensor 1 (record at 4528: normal log rate +90, duration +94,
// process mode +104) holds the rate 0xFFFF, as a record never set does.
// Picking Period Average goes in with the duration copied from the rate as
// stored, and no complaint; the rate stays as held; Discard puts it back.
// The Modbus device picked with it (block 0 at 776: channel +4, slave +24,
// register count +26, name +51; no block yet in the map of 8-byte entries
// at 14680) gets its block in the same write-back.
TEST(TfrCfgTamrixK8, APeriodAverageOnAHeldRateTakesTheRateAsStored)
{
    TRig rig;
    QByteArray& image = *rig.Profile.K8Image;
    image[776 + 4] = 1;
    K8WriteU16(image, 776 + 24, 5);
    K8WriteU16(image, 776 + 26, 2);
    image.replace(776 + 51, 4, "Pump");
    K8WriteU16(image, kSensor + 90, 0xFFFF);
    K8WriteU16(image, kSensor + 94, 10);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    const QByteArray before = rig.Working();

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    Pick(*rig.Frame, "cboSensorProcessMode", QStringLiteral("Period Average"));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Modbus Device"));
    Pick(*rig.Frame, "cboSSIDevice", QStringLiteral("Pump"));
    Pick(*rig.Frame, "cboSSIVariable", QStringLiteral("2"));
    EXPECT_EQ(rig.Working(), before) << "picking writes nothing";
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
    EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), 2u);
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 90), 0xFFFF) << "the rate stays as held";
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 94), 0xFFFF) << "the duration is the rate";
    EXPECT_EQ(rig.Working().mid(14680, 6), QByteArray("\x40\0\0\0\0\x02", 6)) << "the device's block";
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 65 + 1);
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"))->currentText(),
              QStringLiteral("Period Average"));

    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
}

// The SDI-12 device's first measurement (3 bytes at 4048 + 28) shows in
// the zone's standard time, the DIO start (hour 3988, minute 3989, second
// 4025) by the time option (1: standard time, 2: with daylight saving); both
// are kept in UTC. Opening and walking the pages in any zone writes nothing;
// a time typed is stored in UTC.
TEST(TfrCfgTamrixK8, TimesShowInTheZoneAndStoreInUtcWithoutAShiftWhenOnlyShown)
{
    struct TCase {
        const char* Zone;
        QDate Today;
        int TimeOption;
        QTime Sdi12Shown;    // of 22:30:15 UTC
        QTime DioShown;      // of 23:10:20 UTC
        QByteArray Sdi12Six; // stored for 06:15:05 typed
        QByteArray DioSix;
    };
    const TCase cases[] = {
        {"Europe/Berlin", QDate(2026, 1, 15), 1, QTime(23, 30, 15), QTime(0, 10, 20), QByteArray("\x05\x0F\x05", 3),
         QByteArray("\x05\x0F\x05", 3)},
        {"Europe/Berlin", QDate(2026, 7, 15), 2, QTime(23, 30, 15), QTime(1, 10, 20), QByteArray("\x05\x0F\x05", 3),
         QByteArray("\x04\x0F\x05", 3)},
        // On the days the clocks change the DIO start shows as the wall-clock
        // time at which the logger next acts on it, tonight's 23:10:20 UTC,
        // after the change; 06:15:05 typed is tomorrow's, after it too.
        {"Europe/Berlin", QDate(2026, 3, 29), 2, QTime(23, 30, 15), QTime(1, 10, 20), QByteArray("\x05\x0F\x05", 3),
         QByteArray("\x04\x0F\x05", 3)},
        {"Europe/Berlin", QDate(2026, 10, 25), 2, QTime(23, 30, 15), QTime(0, 10, 20),
         QByteArray("\x05\x0F\x05", 3), QByteArray("\x05\x0F\x05", 3)},
        // Lord Howe at 23:00 daylight time on 4 April, before the change at
        // 02:00 (to 01:30 standard time), and at 22:30 standard time on
        // 3 October, before the change at 02:00 (to 02:30 daylight time).
        {"Australia/Lord_Howe", QDate(2026, 4, 4), 2, QTime(9, 0, 15), QTime(9, 40, 20),
         QByteArray("\x13\x2D\x05", 3), QByteArray("\x13\x2D\x05", 3)},
        {"Australia/Lord_Howe", QDate(2026, 10, 3), 2, QTime(9, 0, 15), QTime(10, 10, 20),
         QByteArray("\x13\x2D\x05", 3), QByteArray("\x13\x0F\x05", 3)},
        {"Australia/Lord_Howe", QDate(2026, 1, 15), 1, QTime(9, 0, 15), QTime(9, 40, 20), QByteArray("\x13\x2D\x05", 3),
         QByteArray("\x13\x2D\x05", 3)},
        {"Australia/Lord_Howe", QDate(2026, 1, 15), 2, QTime(9, 0, 15), QTime(10, 10, 20),
         QByteArray("\x13\x2D\x05", 3), QByteArray("\x13\x0F\x05", 3)},
        {"Pacific/Kiritimati", QDate(2026, 1, 15), 1, QTime(12, 30, 15), QTime(13, 10, 20),
         QByteArray("\x10\x0F\x05", 3), QByteArray("\x10\x0F\x05", 3)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + " " + c.Today.toString(Qt::ISODate).toStdString() + " option " +
                     std::to_string(c.TimeOption));
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        image[4048] = '3';
        image.replace(4048 + 28, 6, QByteArray("\x16\x1E\x0F\x01\x00\x00", 6));
        image[3988] = 23;
        image[3989] = 10;
        image[4025] = 20;
        TManualClock clock(QDateTime(c.Today, QTime(12, 0), QTimeZone::utc()));
        TK8EditorServices services;
        services.Prompter = &rig.Prompter;
        services.Clock = &clock;
        services.Zone = QTimeZone(QByteArray(c.Zone));
        ASSERT_TRUE(services.Zone.isValid());
        services.TimeOption = c.TimeOption;
        services.BaseFolder = rig.Base.path();
        TfrCfgTamrixK8 frame(nullptr, services);
        frame.LoggerProfile = &rig.Profile;
        frame.Initialise();
        const QByteArray before = frame.Session()->WorkingCopy();

        auto* sdi12 = frame.findChild<QTimeEdit*>(QStringLiteral("dtpMeasureStartTime"));
        auto* dio = frame.findChild<QTimeEdit*>(QStringLiteral("dtpDIOStart"));
        ASSERT_TRUE(frame.ClickNode(K8Node::FirstSdi12Device));
        EXPECT_EQ(sdi12->time(), c.Sdi12Shown);
        ASSERT_TRUE(frame.ClickNode(K8Node::DigitalIO));
        EXPECT_EQ(dio->time(), c.DioShown);
        ASSERT_TRUE(frame.ClickNode(K8Node::System));
        EXPECT_EQ(frame.Session()->WorkingCopy(), before) << "showing moves no time";
        EXPECT_FALSE(frame.Session()->Modified());

        ASSERT_TRUE(frame.ClickNode(K8Node::FirstSdi12Device));
        sdi12->setTime(QTime(6, 15, 5));
        ASSERT_TRUE(frame.ClickNode(K8Node::DigitalIO));
        dio->setTime(QTime(6, 15, 5));
        ASSERT_TRUE(frame.ClickNode(K8Node::System));
        const QByteArray& after = frame.Session()->WorkingCopy();
        EXPECT_EQ(after.mid(4048 + 28, 3), c.Sdi12Six);
        EXPECT_EQ(after.mid(4048 + 31, 3), QByteArray("\x01\x00\x00", 3)) << "the interval stays";
        EXPECT_EQ(QByteArray() + after[3988] + after[3989] + after[4025], c.DioSix);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// The sensor page's own fields belong to the sensor on show: sensor 1's
// source and process mode (u16 +12 and i32 +104 of the record at 4528)
// picked, then sensor 4 chosen, go to sensor 1 alone, and sensor 4 shows
// its own; Discard puts both back. Picked again and a file of another
// logger loaded over them, the file stands on every page and in the
// working copy, and leaving the page writes nothing of the picks.
TEST(TfrCfgTamrixK8, TheSensorFieldsGoToTheSensorTheyWerePickedFor)
{
    TRig rig;
    const QByteArray before = rig.Working();
    auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"));
    const int fourth = kSensor + kSensorSize * 3;

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Battery Voltage (External)"));
    Pick(*rig.Frame, "cboSensorProcessMode", QStringLiteral("Scalar Average"));
    ASSERT_TRUE(rig.Frame->ClickNode(103));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 2);
    EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), 3u);
    EXPECT_EQ(rig.Working().mid(fourth, kSensorSize), before.mid(fourth, kSensorSize));
    EXPECT_EQ(source->currentData().toInt(), 1);
    EXPECT_EQ(mode->currentIndex(), 0);
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(source->currentData().toInt(), 2);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Scalar Average"));
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), before);
    EXPECT_EQ(source->currentData().toInt(), 1);

    // A file of another logger: sensor 1 on analogue input 1 (source 3 in
    // the file), a Period Average.
    TRig other;
    QByteArray& image = *other.Profile.K8Image;
    K8WriteU16(image, kSensor + 12, 3);
    K8WriteU32(image, kSensor + 104, 2);
    K8WriteU16(image, kSensor + 90, 15);
    K8WriteU16(image, kSensor + 94, 15);
    image.replace(kSiteName, 9, "Other Dam");
    other.Frame->Clear();
    other.Frame->Initialise();
    const QString path = rig.Base.filePath(QStringLiteral("other.tamrixk8cfg"));
    other.Prompter.QueueText(path);
    ASSERT_TRUE(other.Execute(kActionSaveConfig));
    const QByteArray file = other.Working();

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    Pick(*rig.Frame, "cboSensorSource", QStringLiteral("Battery Voltage (External)"));
    Pick(*rig.Frame, "cboSensorProcessMode", QStringLiteral("Event (pulse sources only)"));
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionLoadConfig));
    EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 3);
    EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 104), 2u);
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(source->currentData().toInt(), 3);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Period Average"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(kSensor, kSensorSize), file.mid(kSensor, kSensorSize));
    EXPECT_EQ(rig.Working().mid(kSiteName, 9), QByteArray("Other Dam"));
}

// The comms slot's start as the binder gives it to rules and reports is
// what the logger holds (minutes of the day, UTC) and, once typed, what
// the write-back stores: slot 1's start at 76 + 258 holds 14:30 UTC, the
// logger's offset (i16 at 6) is +600 minutes, shown as 04:30.
TEST(TfrCfgTamrixK8, TheCommsStartTheBinderGivesIsWhatIsStored)
{
    TRig rig(17, qint16(0x040F));
    QByteArray& image = *rig.Profile.K8Image;
    K8WriteU16(image, 6, 600);
    image[76 + 258] = 14;
    image[76 + 259] = 30;
    rig.Frame->Clear();
    rig.Frame->Initialise();
    TImageBinder& binder = *rig.Frame->Binder();
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(binder.Value(QStringLiteral("dtpCommsStart")), TFieldValue(qint64(14 * 60 + 30)));
    EXPECT_EQ(binder.ShownAs(QStringLiteral("dtpCommsStart")), TImageBinder::TShown::Exact);
    rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"))->setTime(QTime(20, 0));
    EXPECT_EQ(binder.Value(QStringLiteral("dtpCommsStart")), TFieldValue(qint64(6 * 60)));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working().mid(76 + 258, 2), QByteArray("\x06\x00", 2));
}

// Discard stays on the node and tab the user was on, which then show what
// the logger holds; a record added since is gone, and its group is on show.
TEST(TfrCfgTamrixK8, DiscardStaysOnThePageTheUserWasOn)
{
    TRig rig(17, 0); // no module words from the log flags: nothing differs on opening
    auto* tabs = rig.Frame->findChild<QTabBar*>(QStringLiteral("tabPages"));
    ASSERT_NE(tabs, nullptr);
    const auto discard = [&rig] {
        rig.Prompter.QueueResult(TModalResult::Yes);
        return rig.Execute(kActionDiscardChanges);
    };

    ASSERT_TRUE(rig.Frame->ClickNode(103));
    TypeInto(*rig.Frame, "edtSensorName", QStringLiteral("Pump"));
    ASSERT_TRUE(discard());
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorGen"));
    EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(103));
    EXPECT_EQ(rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"))->text(), QStringLiteral("Level4"));
    EXPECT_EQ(rig.Working(), *rig.Profile.K8Image);

    // The logging tab of the same sensor stays too, its box as stored.
    tabs->setCurrentIndex(1);
    ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorLog"));
    auto* box = rig.Frame->findChild<QCheckBox*>(QStringLiteral("cbxLogMax"));
    ASSERT_FALSE(box->isChecked());
    box->click();
    ASSERT_TRUE(discard());
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorLog"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(103));
    EXPECT_FALSE(box->isChecked());
    // What the page shows is the stored record: leaving writes nothing.
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(rig.Working(), *rig.Profile.K8Image);
    EXPECT_FALSE(rig.Frame->Session()->Modified());


    // A sensor added since the last reload goes with Discard: its group shows.
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    const int added = rig.Frame->Tree()->currentItem()->data(0, Qt::UserRole).toInt();
    ASSERT_EQ(added, K8Node::FirstSensor + 1);
    ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorGen"));
    TypeInto(*rig.Frame, "edtSensorName", QStringLiteral("Pump"));
    rig.Prompter.Clear();
    ASSERT_TRUE(discard());
    ASSERT_EQ(rig.Prompter.Messages().size(), 1) << "the new sensor is a change to confirm";
    EXPECT_EQ(rig.Frame->NodeOf(added), nullptr);
    EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSensorHelp"));
    EXPECT_EQ(rig.Working(), *rig.Profile.K8Image);
}

// The UTC offset (minutes at byte 6, shown in hours in an edit of five
// characters): shown exactly, or held with the stored value in its tool
// tip; typed back as shown it stays.
TEST(TfrCfgTamrixK8, TheUtcOffsetIsShownExactlyOrHeld)
{
    struct TCase {
        qint16 Minutes;
        const char* Shown;
        bool Held;
        const char* Stored; // named in a held edit's tool tip
    };
    const TCase cases[] = {
        {570, "9.5", false, ""},
        {5, "0.08", true, "(stored: 0.08333"},
        {779, "12.98", true, "(stored: 12.98333"},
        {-615, nullptr, true, "(stored: -10.25)"},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)})
    for (const TCase& c : cases) {
        SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(c.Minutes));
        const TDefaultLocale regional(locale);
        // In the regional form.
        const auto regionalText = [&locale](const char* text) {
            return QString::fromLatin1(text).replace(u'.', locale.decimalPoint());
        };
        TRig rig;
        K8WriteU16(*rig.Profile.K8Image, 6, quint16(c.Minutes));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        auto* edit = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtUTCOffset"));
        ASSERT_NE(edit, nullptr);
        if (c.Shown)
            EXPECT_EQ(edit->text(), regionalText(c.Shown));
        EXPECT_LE(edit->text().size(), edit->maxLength());
        EXPECT_EQ(IsHeld(edit), c.Held);
        EXPECT_TRUE(edit->toolTip().contains(regionalText(c.Stored))) << edit->toolTip().toStdString();
        const QString shown = edit->text();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, shown);
        ASSERT_TRUE(rig.Frame->ClickNode(2));
        EXPECT_EQ(qint16(K8ReadU16(rig.Working(), 6)), c.Minutes) << "typed back as " << shown.toStdString();
    }
}

// A process mode the list has no entry for shows "(stored: N)" as every
// list does, and stays as stored until the user picks a mode.
TEST(TfrCfgTamrixK8, AProcessModeTheListLacksIsHeld)
{
    constexpr int kMode = kSensor + 104;
    TRig rig;
    K8WriteU32(*rig.Profile.K8Image, kMode, 9);
    rig.Frame->Clear();
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(100));
    auto* mode = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorProcessMode"));
    EXPECT_EQ(mode->currentText(), QStringLiteral("(stored: 9)"));
    EXPECT_TRUE(IsHeld(mode));
    EXPECT_EQ(rig.Frame->Binder()->ShownAs(QStringLiteral("cboSensorProcessMode")), TImageBinder::TShown::Held);
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSensorName"));
    QTest::keyClicks(name, QStringLiteral("X"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), kMode), 9u) << "an edit of another field leaves the mode";

    ASSERT_TRUE(rig.Frame->ClickNode(100));
    EXPECT_EQ(mode->currentText(), QStringLiteral("(stored: 9)"));
    mode->setCurrentIndex(mode->findText(QStringLiteral("Scalar Average")));
    EXPECT_EQ(mode->findText(QStringLiteral("(stored: 9)")), mode->count() - 1) << "the held entry can be picked again";
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    EXPECT_EQ(K8ReadU32(rig.Working(), kMode), 3u);
}

// An SDI-12 or Modbus source picked where no such device is defined has no
// measurement to read: leaving the page refuses it, saying why, and the
// sensor keeps its source until another is chosen.
TEST(TfrCfgTamrixK8, ADeviceSourceWithoutADeviceIsRefusedNotDropped)
{
    for (const char* source : {"SDI-12", "Modbus Device"}) {
        SCOPED_TRACE(source);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* sources = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        const int entry = sources->findText(QLatin1String(source));
        ASSERT_GE(entry, 0);
        sources->setCurrentIndex(entry);
        rig.Frame->ClickNode(1);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << "the choice is not dropped without a word";
        EXPECT_TRUE(rig.Prompter.Messages().first().contains(QString::fromLatin1(source).section(u' ', 0, 0)))
            << rig.Prompter.Messages().first().toStdString();
        EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(100)) << "the page of the source stays on show";
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 1) << "nothing of the page is written";

        // Another source mends it.
        sources->setCurrentIndex(sources->findText(QStringLiteral("Analog In 1")));
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(1));
    }
}

// A text the logger cannot hold, refused when the user goes to another
// node, is named as the page it is on shows it, not as the node gone to.
TEST(TfrCfgTamrixK8, ARefusedSiteNameIsNamedByItsOwnPage)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    const QString own = rig.Frame->NodeOf(1)->text(0);
    const QString other = rig.Frame->NodeOf(2)->text(0);
    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    site->selectAll();
    // Typed as the keyboard gives it: letters beyond the ASCII keys come
    // as the key's text.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ł"));
    QApplication::sendEvent(site, &letter);
    ASSERT_EQ(site->text(), QStringLiteral("Ł"));
    rig.Frame->ClickNode(2);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    const QString message = rig.Prompter.Messages().first();
    EXPECT_TRUE(message.contains(own)) << message.toStdString();
    EXPECT_FALSE(message.contains(other)) << message.toStdString();
    EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(1));
}

// The log flags name a serial module in slot 1 (or modules in both slots)
// that the logger's image does not hold: the editor sets the module words
// when it opens, which is no change of the user's. Leaving asks nothing,
// Discard finds nothing to discard, and Send is not offered for it.
TEST(TfrCfgTamrixK8, ModuleWordsSetOnOpeningAreNoChange)
{
    for (const qint16 flags : {qint16(0x040C), qint16(0x0C0C), qint16(0)}) {
        SCOPED_TRACE(flags);
        TRig rig(17, flags);
        EXPECT_FALSE(rig.Frame->Session()->Changed());
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_FALSE(rig.Execute(kActionDiscardChanges) && !rig.Prompter.Calls().empty());
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
        // A real edit still is one, and set back it is none again.
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        const QString was = site->text();
        site->setFocus();
        site->selectAll();
        QTest::keyClicks(site, QStringLiteral("Elsewhere"));
        ASSERT_TRUE(rig.Frame->ClickNode(2));
        EXPECT_TRUE(rig.Frame->Session()->Changed());
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        site->setFocus();
        site->selectAll();
        QTest::keyClicks(site, was);
        ASSERT_TRUE(rig.Frame->ClickNode(2));
        EXPECT_FALSE(rig.Frame->Session()->Changed());
    }
}

// A file holds the sensors that have a source: one added in the tree
// without a source cannot go into it. Save to Disk names it and asks;
// cancelled, nothing is written; agreed, the file is written without it,
// as loading it back shows.
TEST(TfrCfgTamrixK8, SaveToDiskNamesASensorWithoutASourceThatTheFileCannotHold)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + 1), nullptr);
    TypeInto(*rig.Frame, "edtSensorName", QStringLiteral("Pump"));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    const QString path = rig.Base.filePath(QStringLiteral("site.tamrixk8cfg"));
    const QString asked = QStringLiteral("Sensor 2 \"Pump\" has no source. A configuration file holds only sensors "
                                         "that have a source: the file is written without it.\r\n\r\nSave anyway?");

    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Cancel);
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{asked});
    EXPECT_FALSE(QFileInfo::exists(path));

    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{asked});
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + 1), nullptr) << "the editor keeps showing it";

    TRig other;
    other.Prompter.QueueText(path);
    ASSERT_TRUE(other.Execute(kActionLoadConfig));
    EXPECT_EQ(other.Children(K8Node::Sensors), (QList<int>{60, 100, 103}));
}

// A copy is a new record: what it points at must be in use, even where the
// record it copies keeps pointing at a freed slot (a value the logger holds
// or a sensor deleted under an alarm, which the original keeps held). Alarm
// 1 (node 200) watches sensor 1, deleted first; a wind sensor (process mode
// 4 at +104) names as its partner (+14, 1-based) sensor 6, which is free.
TEST(TfrCfgTamrixK8, ACopyPointsAtNoRecordThatIsNotInUse)
{
    const struct {
        const char* Name;
        int Copied;         // node copied
        int DeletedFirst;   // node deleted before, or 0
        bool WindPartner;   // the image's sensor 4 is a wind sensor naming sensor 6
    } cases[] = {
        {"an alarm watching a deleted sensor", 200, 100, false},
        {"a wind sensor naming a free slot as its partner", 103, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        if (c.WindPartner) {
            QByteArray held = Fixture();
            K8WriteU32(held, kSensor + kSensorSize * 3 + 104, 4);
            K8WriteU16(held, kSensor + kSensorSize * 3 + 14, 6);
            *rig.Profile.K8Image = held;
            rig.Frame->Clear();
            rig.Frame->Initialise();
        }
        if (c.DeletedFirst) {
            ASSERT_TRUE(rig.Frame->ClickNode(c.DeletedFirst));
            rig.Prompter.QueueResult(TModalResult::Yes);
            QTest::keyClick(rig.Frame->Tree(), Qt::Key_Delete);
            ASSERT_EQ(rig.Frame->NodeOf(c.DeletedFirst), nullptr);
        }
        ASSERT_TRUE(rig.Frame->ClickNode(c.Copied));
        const QByteArray before = rig.Working();
        QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_NE(rig.Working(), before) << "the copy was made";
        EXPECT_EQ(K8PointerFaults(before, rig.Working(), 50, 100).join(u'|').toStdString(), "");
    }
}

// A sensor source the list holds as stored (a code past the last
// measurement, which reads as a measurement no device owns) offers no device
// or variable to pick: a pick there would be stored nowhere, and the page
// would show it until it is filled again (after a Save, say). A slot no
// block owns is an SDI-12 source whose device is not found, and picking
// "SDI-12" for a held code offers the devices.
TEST(TfrCfgTamrixK8, AHeldSourceOffersNoDeviceToPick)
{
    struct TCase {
        const char* Name;
        int Stored;
        const char* Shown; // text of cboSensorSource
        bool Devices;      // the SDI-12 device and variable lists are offered
    };
    const TCase cases[] = {
        {"the highest code", 0xFFFF, "(stored: 65535)", false},
        {"the first code past the slots", 65 + kK8MeasurementSlots, "(stored: 257)", false},
        {"a slot no block owns", 65 + 100, "SDI-12", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        PutProbeOnSlotsFromTen(image, 4048, quint16(c.Stored));
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(100));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        auto* device = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSDI12Device"));
        const auto offered = [&rig](const char* name) {
            return !rig.Frame->findChild<QWidget*>(QLatin1String(name))->isHidden();
        };
        EXPECT_EQ(source->currentText(), QLatin1String(c.Shown));
        for (const char* name : {"cboSDI12Device", "cboSDI12Variable"})
            EXPECT_EQ(offered(name), c.Devices) << name;
        for (const char* name : {"cboSSIDevice", "cboSSIVariable"})
            EXPECT_FALSE(offered(name)) << name;

        // A Save to Disk leaves the page as it showed it.
        const QString shown = device->currentText();
        rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("saved.tamrixk8cfg")));
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        EXPECT_EQ(source->currentText(), QLatin1String(c.Shown));
        EXPECT_EQ(offered("cboSDI12Device"), c.Devices);
        EXPECT_EQ(device->currentText(), shown);
        EXPECT_EQ(K8ReadU16(rig.Working(), kSensor + 12), c.Stored);

        // "SDI-12" picked offers the devices, the one the block names among them.
        source->setCurrentIndex(source->findText(QStringLiteral("SDI-12")));
        EXPECT_TRUE(offered("cboSDI12Device"));
        EXPECT_TRUE(offered("cboSDI12Variable"));
        EXPECT_GE(device->findText(QStringLiteral("Probe")), 0);
    }
}

// Modbus devices (68-byte records at 776: channel +4, register total +26)
// with their words in the register map (16-bit entries at 1456, the
// devices' variables one after the other) and their blocks in the
// measurement map. A device deleted or copied in the tree leaves the map
// holding every device's variables where the devices now put them, each
// variable with its own word (the high byte the list does not show too):
// a Save to Disk that follows changes nothing of the working copy, and
// the file holds that map.
TEST(TfrCfgTamrixK8, DeletingOrCopyingAModbusDeviceKeepsTheRegisterMapInStep)
{
    constexpr int kDevice = 776;
    constexpr int kDeviceSize = 68;
    constexpr int kRegisterMap = 1456;
    using TWords = QList<quint16>;
    // Devices 0 and 2 (slot 1 free): a FLOAT, an S_INT16 whose word's high
    // byte is 1, a U_INT32; then two U_INT16, the second with high byte 2.
    const TWords first{6, 0x0101, 4};
    const TWords second{0, 0x0200};
    const auto put = [](QByteArray& image, int device, const TWords& words, int position, int entry, int slot) {
        const int at = kDevice + kDeviceSize * device;
        image[at + 4] = 1;
        int registers = 0;
        for (const quint16 word : words) {
            K8WriteU16(image, kRegisterMap + 2 * position++, word);
            registers += RegistersOfType(word & 0xFF);
        }
        K8WriteU16(image, at + 26, quint16(registers));
        K8WriteU32(image, kK8MapBase + kK8MapEntrySize * entry, quint32(64 + device));
        image[kK8MapBase + kK8MapEntrySize * entry + kK8MapFirstSlotField] = char(slot);
        image[kK8MapBase + kK8MapEntrySize * entry + kK8MapSlotCountField] = char(words.size());
        return position;
    };
    struct TCase {
        const char* Name;
        std::function<void(TRig&)> Act;
        TWords Map; // the map's first words afterwards, zeros after them
    };
    const auto select = [](TRig& rig, int node) { ASSERT_TRUE(rig.Frame->ClickNode(node)); };
    const TCase cases[] = {
        {"the first device deleted",
         [&](TRig& r) {
             select(r, 400);
             r.Prompter.QueueResult(TModalResult::Yes);
             r.Frame->DeleteSelected();
         },
         second},
        // No device reads the words it leaves behind: the map stays as it is.
        {"the last device deleted",
         [&](TRig& r) {
             select(r, 402);
             r.Prompter.QueueResult(TModalResult::Yes);
             r.Frame->DeleteSelected();
         },
         first + second},
        {"the first device copied into the slot between them",
         [&](TRig& r) {
             select(r, 400);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
         },
         first + first + second},
        {"the last device copied into the slot between them",
         [&](TRig& r) {
             select(r, 402);
             QTest::keyClick(r.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
         },
         first + second + second},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        const int position = put(image, 0, first, 0, 0, 0);
        (void)put(image, 2, second, position, 1, 3);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        c.Act(rig);

        TWords map;
        for (int entry = 0; entry < c.Map.size() + 2; ++entry)
            map << K8ReadU16(rig.Working(), kRegisterMap + 2 * entry);
        EXPECT_EQ(map, (c.Map + TWords{0, 0}));
        const QByteArray before = rig.Working();
        const QString path = rig.Base.filePath(QStringLiteral("devices.tamrixk8cfg"));
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        EXPECT_EQ(rig.Working().left(kK8StampOffset), before.left(kK8StampOffset));
        EXPECT_EQ(rig.Working().mid(kK8StampOffset + 4), before.mid(kK8StampOffset + 4));

        TRig other;
        other.Prompter.QueueText(path);
        ASSERT_TRUE(other.Execute(kActionLoadConfig));
        EXPECT_EQ(other.Working().mid(kRegisterMap, 2 * (c.Map.size() + 2)),
                  before.mid(kRegisterMap, 2 * (c.Map.size() + 2)));
    }
}

// The register list of a Modbus device edited on its page: the register map
// (16-bit entries at 1456) follows in the same write-back, every variable
// with its own word (the high byte the list does not show too), the next
// device's words moved along; a Save to Disk that follows changes nothing of
// the working copy. Devices 0 and 2 hold two U_INT16 each, the first word of
// each with a high byte (1 and 2).
TEST(TfrCfgTamrixK8, EditingAModbusRegisterListKeepsTheRegisterMapInStep)
{
    using TWords = QList<quint16>;
    struct TCase {
        const char* Name;
        std::function<void(TfrCfgTamrixK8&)> Edit;
        TWords Map; // the map's first words afterwards, zeros after them
    };
    const auto addFloat = [](TfrCfgTamrixK8& frame) {
        auto* types = frame.findChild<QComboBox*>(QStringLiteral("cboEnums"));
        types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
        frame.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    };
    const auto deleteRow = [](TfrCfgTamrixK8& frame, int row) {
        frame.findChild<QListWidget*>(QStringLiteral("lvRegisters"))->item(row)->setCheckState(Qt::Checked);
        frame.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    };
    const TCase cases[] = {
        {"a FLOAT added", addFloat, {0x0100, 0, 6, 0x0200, 0}},
        {"the first variable deleted", [&](TfrCfgTamrixK8& f) { deleteRow(f, 0); }, {0, 0x0200, 0}},
        {"a FLOAT added and deleted again",
         [&](TfrCfgTamrixK8& f) {
             addFloat(f);
             deleteRow(f, 2);
         },
         {0x0100, 0, 0x0200, 0}},
        {"the second variable changed to FLOAT",
         [](TfrCfgTamrixK8& f) {
             auto* types = f.findChild<QComboBox*>(QStringLiteral("cboEnums"));
             types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
             f.findChild<QListWidget*>(QStringLiteral("lvRegisters"))->item(1)->setCheckState(Qt::Checked);
             f.findChild<QPushButton*>(QStringLiteral("btnChange"))->click();
         },
         {0x0100, 6, 0x0200, 0}},
        {"the list cleared", [](TfrCfgTamrixK8& f) { f.findChild<QPushButton*>(QStringLiteral("btnClear"))->click(); },
         {0x0200, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        for (const int device : {0, 2}) {
            const int at = 776 + 68 * device;
            image[at + 4] = 1;
            K8WriteU16(image, at + 26, 2);
            K8WriteU16(image, 1456 + 4 * (device / 2), quint16(0x0100 * (1 + device / 2)));
            const int entry = kK8MapBase + kK8MapEntrySize * device;
            K8WriteU32(image, entry, quint32(64 + device));
            image[entry + kK8MapFirstSlotField] = char(5 * device);
            image[entry + kK8MapSlotCountField] = 2;
        }
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->ClickNode(400));
        c.Edit(*rig.Frame);
        ASSERT_TRUE(rig.Frame->ClickNode(1));

        TWords map;
        for (int entry = 0; entry < c.Map.size() + 2; ++entry)
            map << K8ReadU16(rig.Working(), 1456 + 2 * entry);
        EXPECT_EQ(map, (c.Map + TWords{0, 0}));
        const QByteArray before = rig.Working();
        rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("list.tamrixk8cfg")));
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        EXPECT_EQ(rig.Working().left(kK8StampOffset), before.left(kK8StampOffset));
        EXPECT_EQ(rig.Working().mid(kK8StampOffset + 4), before.mid(kK8StampOffset + 4));
    }
}

} // namespace tfr_cfg_tamrix_k8_test

namespace tfr_cfg_tamrix_k8_test {

// Two SDI-12 devices the logger holds at one address '3': the first moved
// to 'A', a page change, and '3' picked back. The address is offered again
// and the pick leaves the image as loaded, the map's one block for '3'
// included, also when the move gave the first device more variables (a
// block of its own, the block's sensors taken along) and the pick back
// sets them back too.
TEST(TfrCfgTamrixK8, AnAddressTheLoggerHoldsOnTwoDevicesCanBePickedBack)
{
    struct TCase {
        const char* Name;
        int Variables; // of each device; with some, the two share one block
        int MovedWith; // the first device's variables while at 'A'
    };
    const TCase cases[] = {
        {"no variables, no block", 0, 0},
        {"one block, the address alone moved", 2, 2},
        {"one block, the first device given more variables at its new address", 2, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray& image = *rig.Profile.K8Image;
        for (const auto& [device, name] : {std::pair{0, "Probe"}, std::pair{1, "Gauge"}}) {
            const int record = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * device;
            image[record] = '3';
            image.replace(record + 1, 5, name);
            K8WriteU32(image, record + kK8Sdi12VariablesField, quint32(c.Variables));
        }
        if (c.Variables > 0) {
            K8WriteU32(image, kK8MapBase, quint32(Sdi12CharToCode('3')));
            image[kK8MapBase + kK8MapFirstSlotField] = 0;
            image[kK8MapBase + kK8MapSlotCountField] = char(c.Variables);
            for (int sensor = 0; sensor < c.Variables; ++sensor)
                K8WriteU16(image, kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField,
                           quint16(kK8MeasurementSource + sensor));
        }
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(300));
        auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
        auto* variables = rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"));
        ASSERT_EQ(address->currentText(), QStringLiteral("3"));
        address->setCurrentIndex(address->findText(QStringLiteral("A")));
        variables->setValue(c.MovedWith);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_NE(ImageDifferences(rig.Working(), before), QList<int>()) << "the move is stored";
        ASSERT_TRUE(rig.Frame->ClickNode(300));
        const int shared = address->findText(QStringLiteral("3"));
        ASSERT_GE(shared, 0) << "the logger's address is offered again";
        address->setCurrentIndex(shared);
        variables->setValue(c.Variables);
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>());
    }
}

// A base host is shown without blanks: one typed with a blank is refused
// when the page is left, named, and nothing is written, since the logger
// would hold the blanks the page no longer shows. A host without blanks is
// written as typed; one with a letter the logger cannot hold is refused for
// the letter.
TEST(TfrCfgTamrixK8, ABaseHostTypedWithABlankIsRefusedNamedAndNothingIsWritten)
{
    // Slot 1's comms-module record at 76: primary host +8, secondary +40.
    struct TCase {
        const char* Host;
        int Offset;
        const char* Typed;
        const char* Refusal; // null: taken as typed
    };
    const TCase cases[] = {
        {"edtPrimaryHostName", 76 + 8, "a a a",
         "holds a blank, which a host name cannot hold. Please remove it."},
        {"edtPrimaryHostName", 76 + 8, "logs.example.net", nullptr},
        {"edtPrimaryHostName", 76 + 8, "\u0141\u00F3d\u017A base", "\u0141"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TRig rig(17, kModem);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        const QByteArray before = rig.Working();
        const QString typed = QString::fromUtf8(c.Typed);
        auto* host = rig.Frame->findChild<QLineEdit*>(QLatin1String(c.Host));
        ASSERT_NE(host, nullptr);
        TypeLetters(*host, typed);
        emit host->editingFinished();
        if (c.Refusal) {
            const QString page = rig.Frame->ActivePage();
            (void)rig.Frame->ClickNode(1);
            EXPECT_EQ(rig.Frame->ActivePage(), page);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().contains(QString::fromUtf8(c.Refusal)))
                << rig.Prompter.Messages().first().toStdString();
            EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("Primary Base Host")))
                << rig.Prompter.Messages().first().toStdString();
            EXPECT_EQ(host->text(), typed);
            EXPECT_EQ(rig.Working(), before);
            continue;
        }
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        const QByteArray written = typed.toLatin1();
        EXPECT_EQ(rig.Working().mid(c.Offset, written.size() + 1), written + '\0');
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        EXPECT_EQ(host->text(), typed);
    }
}

// Base hosts the logger holds with blanks are its own: the page shows them
// without, and neither leaving the page nor a change of another of its
// fields refuses them or writes them again. A blank typed into a host the
// user then greys (TCP switched off) is still refused, named: greyed, the
// host is still written.
TEST(TfrCfgTamrixK8, BaseHostsWithBlanksTheLoggerHoldsStayAndATypedOneGreyedIsRefused)
{
    struct TCase {
        const char* Name;
        std::function<void(TfrCfgTamrixK8&)> Act;
        bool Refused;
    };
    const std::vector<TCase> cases{
        {"the page visited", [](TfrCfgTamrixK8&) {}, false},
        {"the primary port changed",
         [](TfrCfgTamrixK8& f) { f.findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"))->setValue(4001); }, false},
        {"a blank typed, then TCP switched off",
         [](TfrCfgTamrixK8& f) {
             TypeInto(f, "edtPrimaryHostName", QStringLiteral("x y"));
             Click(f, "cbxTCPEnable");
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, kModem);
        QByteArray& image = *rig.Profile.K8Image;
        image.replace(76 + 8, 4, "a b\0", 4);
        K8WriteU16(image, 76 + 4, 4000);
        image.replace(76 + 40, 4, "c d\0", 4);
        K8WriteU16(image, 76 + 6, 5000);
        rig.Frame->Clear();
        rig.Frame->Initialise();
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        const QString page = rig.Frame->ActivePage();
        c.Act(*rig.Frame);
        const bool left = rig.Frame->ClickNode(1) && rig.Frame->ActivePage() != page;
        if (c.Refused) {
            EXPECT_FALSE(left);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().contains(QLatin1String("Primary Base Host")))
                << rig.Prompter.Messages().first().toStdString();
            EXPECT_EQ(rig.Working(), before);
            continue;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        EXPECT_EQ(rig.Working().mid(76 + 8, 4), QByteArray("a b\0", 4));
        EXPECT_EQ(rig.Working().mid(76 + 40, 4), QByteArray("c d\0", 4));
    }
}

// A Modbus port never set (no data bits) keeps no data bits when the held
// entry is picked and the mode changed: once the logger takes that, the
// port is still one never set, and the page shows what an editor newly
// opened on the logger shows, the usual line, with the held data bits on
// offer; picked again they write the line the page shows, as there.
TEST(TfrCfgTamrixK8, AnSsiPortSentWithoutDataBitsShowsWhatAnEditorNewlyOpenedShows)
{
    static const char* const kLine[] = {"cboSSIMode",   "cboSSIBaudRate",  "cboSSIDataBits",
                                        "cboSSIParity", "cboSSIStopBits", "cboSSIProtocol"};
    TRig rig;
    ASSERT_TRUE(rig.Frame->ClickNode(45));
    Pick(*rig.Frame, "cboSSIDataBits", QStringLiteral("(stored: 0)"));
    Pick(*rig.Frame, "cboSSIMode", QStringLiteral("RS-485"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    const QByteArray held = rig.Working();
    ASSERT_EQ(K8ReadU32(held, 728), 1u);
    ASSERT_EQ(K8ReadU32(held, 736), 0u);
    ASSERT_TRUE(rig.Frame->Session()->LoggerHolds);
    rig.Frame->Session()->LoggerHolds(held);

    TRig opened;
    *opened.Profile.K8Image = held;
    opened.Frame->Clear();
    opened.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->ClickNode(45));
    ASSERT_TRUE(opened.Frame->ClickNode(45));
    for (const char* name : kLine)
        EXPECT_EQ(Shown(*rig.Frame, name).toStdString(), Shown(*opened.Frame, name).toStdString()) << name;
    for (TRig* r : {&rig, &opened}) {
        Pick(*r->Frame, "cboSSIDataBits", QStringLiteral("(stored: 0)"));
        ASSERT_TRUE(r->Frame->ClickNode(1));
    }
    EXPECT_EQ(ImageDifferences(rig.Working(), opened.Working()), QList<int>());
    EXPECT_EQ(K8ReadU32(rig.Working(), 728), 0u) << "the mode the page shows";
}

// The twin on a comms module's serial port never set (no data bits at
// 664 + 8): its line written with the data bits held as none and the mode
// RS-485 shows what was written when the page is shown again, and a Save
// to Disk keeps it; the logger taking it leaves the port never set, shown
// as on an editor newly opened.
TEST(TfrCfgTamrixK8, ASerialLineWrittenWithoutDataBitsShowsWhatWasWrittenUntilSent)
{
    TRig rig(17, kSerial);
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    ASSERT_EQ(K8ReadU32(rig.Working(), 664 + 8), 0u);
    Pick(*rig.Frame, "cboSerialDataBits", QStringLiteral("(stored: 0)"));
    Pick(*rig.Frame, "cboSerialMode", QStringLiteral("RS-485"));
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(K8ReadU32(rig.Working(), 664), 1u);
    EXPECT_EQ(Shown(*rig.Frame, "cboSerialMode").toStdString(), "RS-485");
    rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("kept.tamrixk8cfg")));
    ASSERT_TRUE(rig.Execute(kActionSaveConfig));
    EXPECT_EQ(K8ReadU32(rig.Working(), 664), 1u) << "the Save keeps the mode written";
    EXPECT_EQ(Shown(*rig.Frame, "cboSerialMode").toStdString(), "RS-485");

    rig.Frame->Session()->LoggerHolds(rig.Working());
    ASSERT_TRUE(rig.Frame->ClickNode(1));
    ASSERT_TRUE(rig.Frame->ClickNode(41));
    EXPECT_EQ(Shown(*rig.Frame, "cboSerialMode").toStdString(), "RS-232") << "a port never set, as newly opened";
    EXPECT_EQ(K8ReadU32(rig.Working(), 664), 1u);
}

// A port never set whose line went out with the data bits held as none,
// while a change elsewhere stayed behind (its block refused, or made while
// the Send waited): the logger holds the line, so later page changes keep
// the mode it took and the page shows what an editor newly opened on the
// logger shows; the change elsewhere is still one to send.
TEST(TfrCfgTamrixK8, APortLineTheLoggerTookBesideAChangeLeftBehindStaysAsTheLoggerHoldsIt)
{
    struct TCase {
        const char* Name;
        int Node;
        const char* DataBits;
        const char* Mode;
        int ModeAt;
    };
    static const TCase kCases[] = {
        {"the SSI port", 45, "cboSSIDataBits", "cboSSIMode", 728},
        {"a comms module's serial port", 41, "cboSerialDataBits", "cboSerialMode", 664},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        ASSERT_EQ(qint32(K8ReadU32(rig.Working(), c.ModeAt + 8)), 0);
        Pick(*rig.Frame, c.DataBits, QStringLiteral("(stored: 0)"));
        Pick(*rig.Frame, c.Mode, QStringLiteral("RS-485"));
        ASSERT_TRUE(rig.Frame->ClickNode(1));
        ASSERT_EQ(K8ReadU32(rig.Working(), c.ModeAt), 1u);
        const QByteArray held = rig.Working();
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        site->setText(site->text() + QStringLiteral("x"));
        ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
        const QByteArray edited = rig.Working();
        ASSERT_NE(edited, held) << "the change elsewhere is in the working copy";
        rig.Frame->Session()->LoggerHolds(held);

        TRig opened;
        *opened.Profile.K8Image = held;
        opened.Frame->Clear();
        opened.Frame->Initialise();
        for (const int node : {1, c.Node, 1, c.Node}) {
            ASSERT_TRUE(rig.Frame->ClickNode(node));
            EXPECT_EQ(K8ReadU32(rig.Working(), c.ModeAt), 1u) << "the mode the logger took, after node " << node;
        }
        ASSERT_TRUE(opened.Frame->ClickNode(c.Node));
        EXPECT_EQ(Shown(*rig.Frame, c.Mode).toStdString(), Shown(*opened.Frame, c.Mode).toStdString());
        EXPECT_EQ(ImageDifferences(rig.Working(), edited), QList<int>()) << "only the change left behind differs";
    }
}

// A serial line of 0xFF bytes (no baud rate, no protocol the lists name)
// that the editor holds as a change, as defaults read in or a file loaded
// leave it and a send the logger refused keeps it: once the logger takes it, the refill that follows marks the
// stored values anew and is no pick of the user's, so the protocol's rule
// sets no line of its own, on show or not, and the page check keeps the
// line the logger holds.
TEST(TfrCfgTamrixK8, ASerialLineOfFFBytesTheLoggerTookStaysAsSentAfterThePageCheck)
{
    struct TCase {
        const char* Name;
        int StandAt;
    };
    static const TCase kCases[] = {
        {"the general page on show", 1},
        {"the serial page on show", 41},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        const QByteArray before = rig.Working();
        rig.Working().replace(664, 32, QByteArray(32, '\xFF'));
        rig.Frame->Initialise();
        // A first send the logger refused: it holds what it held.
        rig.Frame->Session()->LoggerHolds(before);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_TRUE(rig.Frame->ClickNode(c.StandAt));
        const QByteArray sent = rig.Working();
        ASSERT_EQ(sent.mid(664, 32), QByteArray(32, '\xFF'));
        rig.Frame->Session()->LoggerHolds(sent);
        ASSERT_TRUE(rig.Frame->Session()->ValidateGeneral());
        EXPECT_EQ(ImageDifferences(rig.Working(), sent), QList<int>());
        ASSERT_TRUE(rig.Frame->ClickNode(c.StandAt == 1 ? 41 : 1));
        EXPECT_EQ(ImageDifferences(rig.Working(), sent), QList<int>());
    }
}

// A port never set (no data bits) shows the usual line; its protocol
// list offers the code the logger holds (0) as a held entry. Picked, from
// the open list or with the keys over the other protocols (GOES sets its
// own line on the way), and the page left, that is no change: the port's
// bytes stay as loaded, and the page shown again shows the usual line
// still, which a change of the user's then writes. On both slots' serial
// ports (data bits at 664 + 32 x slot + 8) and the SSI port (at 736).
TEST(TfrCfgTamrixK8, TheHeldProtocolPickedOnAPortNeverSetLeavesThePortNeverSet)
{
    struct TCase {
        const char* Name;
        int Node;
        int DataBitsAt;
        const char* Protocol;
        const char* Baud;
        const char* UsualBaud;
    };
    static const TCase kCases[] = {
        {"slot 1's serial port", 41, 664 + 8, "cboSerialProtocol", "cboSerialBaudRate", "9600"},
        {"slot 2's serial port", 42, 664 + 32 + 8, "cboSerialProtocol", "cboSerialBaudRate", "9600"},
        {"the SSI port", 45, 736, "cboSSIProtocol", "cboSSIBaudRate", "115200"},
    };
    for (const bool keys : {false, true}) {
        for (const TCase& c : kCases) {
            SCOPED_TRACE(std::string(c.Name) + (keys ? ", with the keys" : ", from the open list"));
            TRig rig(17, 0x0CCC); // a serial module in both slots
            const QByteArray loaded = rig.Working();
            ASSERT_EQ(qint32(K8ReadU32(loaded, c.DataBitsAt)), 0);
            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
            ASSERT_EQ(Shown(*rig.Frame, c.Baud).toStdString(), c.UsualBaud);
            auto* protocol = rig.Frame->findChild<QComboBox*>(QLatin1String(c.Protocol));
            ASSERT_NE(protocol, nullptr);
            const int held = protocol->findText(QStringLiteral("(stored: 0)"));
            ASSERT_GE(held, 0);
            ASSERT_TRUE(IsHeldEntry(protocol, held));
            if (keys)
                Pick(*rig.Frame, c.Protocol, QStringLiteral("(stored: 0)"));
            else
                protocol->setCurrentIndex(held);
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(ImageDifferences(rig.Working(), loaded), QList<int>());

            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
            EXPECT_EQ(Shown(*rig.Frame, c.Baud).toStdString(), c.UsualBaud);
            Choose(*rig.Frame, c.Baud, "57600");
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            EXPECT_EQ(K8ReadU32(rig.Working(), c.DataBitsAt), 8u) << "a change of the line writes the whole line";
        }
    }
}

// Both Ethernet channels Server on port 502 with a mode the list holds
// (code 1 on each, "Disabled" held), as a file loaded leaves them and a
// send the logger refused keeps them: once the logger takes them, the
// refill that follows marks the stored values anew and is no pick of the
// user's, so nothing tells of a conflict and no role, mode or port is set
// back, on show or not. A pick of the user's that makes the conflict is
// still refused.
TEST(TfrCfgTamrixK8, EthernetServersOnOnePortTheLoggerTookStayAsSent)
{
    struct TCase {
        const char* Name;
        int StandAt;
    };
    static const TCase kCases[] = {
        {"the general page on show", 1},
        {"the Ethernet page on show", 41},
    };
    // Slot 1's Ethernet record at 3248: channel modes (i32) at +128 and
    // +244, roles (i32, 0 Server) at +132 and +248, ports at +176 and +292.
    constexpr int kEthernet = 3248;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TRig rig(17, qint16(0x040D)); // Ethernet in slot 1
        const QByteArray before = rig.Working();
        for (const int channel : {0, 116}) {
            K8WriteU32(rig.Working(), kEthernet + 128 + channel, 1);
            K8WriteU32(rig.Working(), kEthernet + 132 + channel, 0);
            K8WriteU16(rig.Working(), kEthernet + 176 + channel, 502);
        }
        rig.Frame->Initialise();
        // A first send the logger refused: it holds what it held.
        rig.Frame->Session()->LoggerHolds(before);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsCommsEthernet"));
        ASSERT_TRUE(rig.Frame->ClickNode(c.StandAt));
        const QByteArray sent = rig.Working();
        ASSERT_EQ(K8ReadU32(sent, kEthernet + 244), 1u);
        ASSERT_EQ(K8ReadU16(sent, kEthernet + 292), 502);
        rig.Frame->Session()->LoggerHolds(sent);
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'), QString());
        ASSERT_TRUE(rig.Frame->Session()->ValidateGeneral());
        EXPECT_EQ(ImageDifferences(rig.Working(), sent), QList<int>());
        ASSERT_TRUE(rig.Frame->ClickNode(c.StandAt == 1 ? 41 : 1));
        EXPECT_EQ(ImageDifferences(rig.Working(), sent), QList<int>());
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'), QString());

        // The user's own pick that puts both channels in one mode on one port.
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        auto* mode1 = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEthCh1Mode"));
        auto* mode2 = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboEthCh2Mode"));
        mode2->setCurrentIndex(mode2->findText(QStringLiteral("TCP")));
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'), QString());
        mode1->setCurrentIndex(mode1->findText(QStringLiteral("TCP")));
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'),
                  QStringLiteral("Both Ethernet channels' Server ports cannot be identical when set to the same mode."));
        EXPECT_EQ(mode1->currentText(), QStringLiteral("Disabled"));
    }
}

// SMS enabled in the modem's flags (76 + 249, bit 2) as a file loaded
// leaves it and a send the logger refused keeps it: once the logger takes
// it, the refill that follows shows what the logger holds and asks nothing
// (a No would take the SMS away again), on show or not. The user's own
// tick still asks.
TEST(TfrCfgTamrixK8, SmsTheLoggerTookIsNotAskedAboutAgain)
{
    for (const int standAt : {1, 41}) {
        SCOPED_TRACE(standAt);
        TRig rig(17, kModem);
        const QByteArray before = rig.Working();
        rig.Working()[76 + 249] = char(quint8(rig.Working()[76 + 249]) | 0x04);
        rig.Frame->Initialise();
        rig.Frame->Session()->LoggerHolds(before);
        ASSERT_TRUE(rig.Frame->ClickNode(41));
        ASSERT_TRUE(rig.Frame->ClickNode(standAt));
        const QByteArray sent = rig.Working();
        rig.Prompter.QueueResult(TModalResult::No);
        rig.Frame->Session()->LoggerHolds(sent);
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'), QString());
        ASSERT_TRUE(rig.Frame->Session()->ValidateGeneral());
        EXPECT_EQ(ImageDifferences(rig.Working(), sent), QList<int>());

        ASSERT_TRUE(rig.Frame->ClickNode(41));
        Click(*rig.Frame, "chkModemEnableSMS");
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'), QString()) << "unticking asks nothing";
        Click(*rig.Frame, "chkModemEnableSMS");
        EXPECT_EQ(rig.Prompter.Messages().join(u'|'),
                  QStringLiteral("Enabling SMS feature will increase power consumption. Are you sure you wish to do this?"));
        EXPECT_FALSE(rig.Frame->findChild<QCheckBox*>(QStringLiteral("chkModemEnableSMS"))->isChecked());
    }
}

// The held protocol picked on a port never set is no change; once the
// logger says what it holds (a Send whose reply went missing asks it), the
// page shows the port as an editor newly opened on the logger shows it, and
// a change of the line then writes what that editor writes.
TEST(TfrCfgTamrixK8, TheHeldProtocolPickedOnAPortNeverSetGoesOnAsNewlyOpenedOnceTheLoggerSaysWhatItHolds)
{
    struct TCase {
        const char* Name;
        int Node;
        const char* Protocol;
        const char* Mode;
        int ModeAt;
    };
    static const TCase kCases[] = {
        {"the SSI port", 45, "cboSSIProtocol", "cboSSIMode", 728},
        {"a comms module's serial port", 41, "cboSerialProtocol", "cboSerialMode", 664},
    };
    for (const bool keys : {false, true}) {
        for (const TCase& c : kCases) {
            SCOPED_TRACE(std::string(c.Name) + (keys ? ", with the keys" : ", from the open list"));
            TRig rig(17, 0x0CCC);
            const QByteArray loaded = rig.Working();
            ASSERT_EQ(qint32(K8ReadU32(loaded, c.ModeAt + 8)), 0);
            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));
            auto* protocol = rig.Frame->findChild<QComboBox*>(QLatin1String(c.Protocol));
            ASSERT_NE(protocol, nullptr);
            if (keys)
                Pick(*rig.Frame, c.Protocol, QStringLiteral("(stored: 0)"));
            else
                protocol->setCurrentIndex(protocol->findText(QStringLiteral("(stored: 0)")));
            ASSERT_TRUE(rig.Frame->ClickNode(1));
            ASSERT_EQ(ImageDifferences(rig.Working(), loaded), QList<int>());
            rig.Frame->Session()->LoggerHolds(loaded);
            ASSERT_TRUE(rig.Frame->ClickNode(c.Node));

            TRig opened(17, 0x0CCC);
            ASSERT_EQ(opened.Working(), loaded);
            ASSERT_TRUE(opened.Frame->ClickNode(c.Node));
            EXPECT_EQ(Shown(*rig.Frame, c.Protocol).toStdString(), Shown(*opened.Frame, c.Protocol).toStdString());
            for (TRig* r : {&rig, &opened}) {
                Pick(*r->Frame, c.Mode, QStringLiteral("RS-485"));
                ASSERT_TRUE(r->Frame->ClickNode(1));
            }
            EXPECT_EQ(ImageDifferences(rig.Working(), opened.Working()), QList<int>());
        }
    }
}

} // namespace tfr_cfg_tamrix_k8_test
