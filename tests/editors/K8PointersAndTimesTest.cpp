// ctest-label: regional
// ctest-regional-skip: K8Deletes.
// The K8 editor through its widgets: records that others point at deleted
// (a sensor an alarm watches, a device sensors read), variables the
// measurement map has no room for, and schedule times typed on the day the
// clocks change.
#include "HeldValues.h"
#include "Clock.h"
#include "K8Image.h"
#include "K8ModbusRemap.h"
#include "K8PointerRule.h"
#include "K8SensorSource.h"
#include "Sdi12Remap.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TK8Records.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrCfgTamrixK8.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k8_pointers_and_times_test {

namespace {

// Records: sensor 108 bytes at 4528 (source u16 +12, related u16 +14, name
// +16, process mode i32 +104); alarm 36 bytes at 9928 (sensor +12, flags
// +14, name +15); SDI-12 device 48 bytes at 4048 (address +0, name +1,
// variables i32 +24); Modbus device 68 bytes at 776 (channel +4, register
// count u16 +26, name +51); the register map's u16 types at 1456; the
// measurement map's 8-byte entries at 14680 (key i32, first slot +4, count +5).
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kSdi12 = 4048;
constexpr int kModbus = 776;
constexpr int kMap = 14680;
constexpr int kFirmwareVersion = 38; // in the calibration block

int kMeasurementSourceOf(int slot)
{
    return 65 + slot;
}

int SensorAt(int slot)
{
    return kSensor + kSensorSize * slot;
}

void PutSensor(QByteArray& image, int slot, const char* name, int source, int mode = 0, int related = 0)
{
    K8WriteU16(image, SensorAt(slot) + 12, quint16(source));
    K8WriteU16(image, SensorAt(slot) + 14, quint16(related));
    K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u); // multiplier 1.0f
    image.replace(SensorAt(slot) + 16, int(qstrlen(name)), name);
    K8WriteU32(image, SensorAt(slot) + 104, quint32(mode));
}

void PutMapEntry(QByteArray& image, int entry, int key, int first, int count)
{
    K8WriteU32(image, kMap + 8 * entry, quint32(key));
    image[kMap + 8 * entry + 4] = char(first);
    image[kMap + 8 * entry + 5] = char(count);
}

QByteArray BaseImage()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    image.replace(618, 13, "river-gauge-7");
    K8WriteU16(image, 58, 7);
    K8WriteU32(image, kK8StampOffset, 1'700'000'000u);
    return image;
}

struct TRig {
    explicit TRig(const QByteArray& image, const QTimeZone& zone = QTimeZone::utc(), int timeOption = 0,
                  const QDateTime& now = QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()))
        : Clock(now)
    {
        Profile.SetBaseFolder(Base.path() + QLatin1Char('/'));
        Profile.Name = QStringLiteral("rig");
        Profile.SetLoggerType(17);
        Profile.CommsAddr = 7;
        Profile.LogFlags = 0x040C;
        Profile.K8Image = std::make_unique<QByteArray>(image);
        Profile.CalibrationBlock.replace(kFirmwareVersion, 5, "1.6.5");
        TK8EditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = zone;
        services.TimeOption = timeOption;
        services.BaseFolder = Base.path();
        services.LogsFolder = Base.filePath(QStringLiteral("Logs"));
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

    // Deletes the record of node data, answering Yes.
    void Delete(int data)
    {
        ASSERT_TRUE(Frame->ClickNode(data));
        Prompter.QueueResult(TModalResult::Yes);
        Frame->DeleteSelected();
    }

    // Opens every node of the tree but the "+ Add" ones; the messages shown meanwhile.
    QStringList WalkEveryNode()
    {
        Prompter.Clear();
        QList<int> nodes;
        for (QTreeWidgetItemIterator it(Frame->Tree()); *it; ++it)
            nodes << (*it)->data(0, Qt::UserRole).toInt();
        for (const int data : std::as_const(nodes))
            if (data != K8Node::AddSensor && data != K8Node::AddAlarm && data != K8Node::AddSdi12Device &&
                data != K8Node::AddModbusDevice)
                EXPECT_TRUE(Frame->ClickNode(data)) << data;
        return Prompter.Messages();
    }

    // Saves to disk; true when the file was written and nothing was said.
    bool SaveToDisk()
    {
        Prompter.Clear();
        const QString path = Base.filePath(QStringLiteral("saved.tamrixk8cfg"));
        Prompter.QueueText(path);
        return Execute(kActionSaveConfig) && QFileInfo::exists(path) && Prompter.Messages().isEmpty();
    }

    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }
    int Source(int slot) { return K8ReadU16(Working(), SensorAt(slot) + 12); }

    QTemporaryDir Base;
    TManualClock Clock;
    TScriptedPrompter Prompter;
    TLoggerProfile Profile;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
};

} // namespace

// Alarm 1 "High Stage" watches sensor 2 "Stage". Deleting the sensor (or
// the Wind Device holding it) leaves the alarm on sensor 2, as the logger
// would hold it, shown held under the deleted sensor's name; every node,
// the write-back Send runs first and Save to Disk stay usable; the next
// sensor added takes a slot no alarm watches.
TEST(K8Deletes, AnAlarmKeepsADeletedSensorHeldAndEveryPageAndSaveStayUsable)
{
    struct TCase {
        const char* Name;
        bool Wind;
        int Deleted; // node data
        int NextAdded;
    };
    const TCase cases[] = {
        {"the sensor", false, 101, 102},
        {"its Wind Device", true, K8Node::WindDevice, 102},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        PutSensor(image, 0, "Level", 1);
        if (c.Wind) {
            PutSensor(image, 1, "Stage", 1, 4, 3);
            PutSensor(image, 2, "Heading", 1, 5, 2);
        } else {
            PutSensor(image, 1, "Stage", 1);
        }
        image[kAlarm + 12] = 2;
        image[kAlarm + 14] = 1; // enabled
        image.replace(kAlarm + 15, 10, "High Stage");
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstAlarm)); // the alarm's page was seen
        rig.Delete(c.Deleted);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << "only the question";
        // The question names the alarm that keeps watching the slot.
        EXPECT_TRUE(rig.Prompter.Messages().first().endsWith(
            QStringLiteral("These alarms watch it and keep its number until another sensor is chosen for them; no "
                           "sensor added later takes its slot meanwhile: High Stage (alarm 1).")))
            << rig.Prompter.Messages().first().toStdString();

        EXPECT_EQ(rig.WalkEveryNode(), QStringList()) << "every node opens without a word";
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstAlarm));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsAlarmConfig"));
        auto* sensor = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
        EXPECT_EQ(sensor->currentText(), QStringLiteral("Stage (deleted) (stored: 2)"));
        EXPECT_TRUE(IsHeld(sensor));
        EXPECT_TRUE(rig.Frame->ValidateGeneral(true)) << "the write-back Send runs first goes through";
        EXPECT_TRUE(rig.SaveToDisk());
        EXPECT_EQ(int(rig.Working()[kAlarm + 12]), 2) << "the alarm keeps what the logger would hold";
        EXPECT_EQ(int(rig.Working()[kAlarm + 14]) & 1, 1);
        EXPECT_EQ(rig.Working().mid(SensorAt(1), kSensorSize), QByteArray(kSensorSize, '\0'));

        // A new sensor is not given the alarm nobody gave it.
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
        EXPECT_NE(rig.Frame->NodeOf(c.NextAdded), nullptr);
        EXPECT_EQ(rig.Frame->NodeOf(101), nullptr);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstAlarm));
        EXPECT_EQ(sensor->currentText(), QStringLiteral("Stage (deleted) (stored: 2)"));

        // Picked anew, the alarm watches the sensor picked.
        sensor->setCurrentIndex(sensor->findText(QStringLiteral("Level")));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(int(rig.Working()[kAlarm + 12]), 1);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// The wind wizard makes a pair in sensor slots 2 and 3, neither with a
// source; the user gives some of them a source and copies one of the pair
// before its partner has one. Every wind sensor in use then names a partner
// in use or one that names it back, also once the copy gets a source.
TEST(K8Deletes, ACopyOfAWizardPairsSensorMadeBeforeItsPartnerHasASourceNamesNoSensorOutOfUse)
{
    constexpr int kSpeed = 1;
    constexpr int kDirection = 2;
    constexpr int kCopy = 3;
    const struct {
        const char* Name;
        std::vector<int> Sourced; // given a source before the copy
        int Copied;
        int CopyNames; // the copy's related number (1-based; 0 none)
    } rows[] = {
        {"the speed sourced, the speed copied", {kSpeed}, kSpeed, 0},
        {"neither sourced, the speed copied", {}, kSpeed, 0},
        {"the speed sourced, the direction copied", {kSpeed}, kDirection, kSpeed + 1},
        {"the direction sourced, the speed copied", {kDirection}, kSpeed, kDirection + 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image = BaseImage();
        PutSensor(image, 0, "Level", 1);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Sensors));
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnWindWizard"))->click();
        ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + kDirection), nullptr) << "the pair";
        const auto giveSource = [&rig](int slot) {
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + slot));
            auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
            ASSERT_NE(source, nullptr);
            const int index = source->findData(1);
            ASSERT_GE(index, 0);
            source->setCurrentIndex(index);
            emit source->activated(index);
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            ASSERT_EQ(rig.Source(slot), 1);
        };
        for (const int slot : row.Sourced)
            giveSource(slot);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        const QByteArray before = rig.Working();

        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + row.Copied));
        QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + kCopy), nullptr) << "the copy";
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(K8PointerFaults(before, rig.Working(), 50, 100), QStringList());
        EXPECT_EQ(K8ReadU16(rig.Working(), SensorAt(kCopy) + 14), row.CopyNames);
        EXPECT_EQ(K8ReadU16(rig.Working(), SensorAt(kSpeed) + 14), kDirection + 1) << "the pair stays one";
        EXPECT_EQ(K8ReadU16(rig.Working(), SensorAt(kDirection) + 14), kSpeed + 1);

        // The copy given a source is a wind sensor in use.
        const QByteArray copied = rig.Working();
        giveSource(kCopy);
        EXPECT_EQ(K8PointerFaults(copied, rig.Working(), 50, 100), QStringList());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}

// "Speed" (sensor 2, vector wind speed) and "Heading" (sensor 3, its
// direction) are a wind pair under a Wind Device node. The user copies
// "Speed": the copy (sensor 4) names "Heading" as its partner. Deleting the
// Wind Device then frees both slots: the question names the copy, which
// loses its partner, and no sensor names a slot no longer in use, so the
// sensor added next in slot 3 is nobody's partner.
TEST(K8Deletes, DeletingAWindDeviceTakesItsSensorsFromTheWindSensorsThatNameThem)
{
    QByteArray image = BaseImage();
    PutSensor(image, 0, "Level", 1);
    PutSensor(image, 1, "Speed", 1, 4, 3);
    PutSensor(image, 2, "Heading", 1, 5, 2);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + 1));
    QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + 3), nullptr) << "the copy";
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    ASSERT_EQ(K8ReadU16(rig.Working(), SensorAt(3) + 14), 3) << "the copy names Heading";
    const QByteArray before = rig.Working();

    rig.Delete(K8Node::WindDevice);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    const QString question = rig.Prompter.Messages().first();
    EXPECT_TRUE(question.contains(QStringLiteral("Speed (sensor 4)"))) << question.toStdString();
    EXPECT_EQ(K8PointerFaults(before, rig.Working(), 50, 100), QStringList());
    EXPECT_EQ(rig.Working().mid(SensorAt(1), 2 * kSensorSize), QByteArray(2 * kSensorSize, '\0'));
    EXPECT_EQ(K8ReadU16(rig.Working(), SensorAt(3) + 14), 0);
    EXPECT_EQ(rig.Working().mid(SensorAt(3) + 16, 5), QByteArray("Speed")) << "the copy itself stays";

    // A sensor added later in a freed slot is nobody's partner.
    const QByteArray freed = rig.Working();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_EQ(K8PointerFaults(freed, rig.Working(), 50, 100), QStringList());

    // Cancelled, the delete changes nothing.
    TRig kept(image);
    ASSERT_TRUE(kept.Frame->ClickNode(K8Node::FirstSensor + 1));
    QTest::keyClick(kept.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(kept.Frame->ClickNode(K8Node::WindDevice));
    const QByteArray copied = kept.Working();
    kept.Prompter.QueueResult(TModalResult::Cancel);
    kept.Frame->DeleteSelected();
    EXPECT_EQ(kept.Working(), copied);
}

// "Speed" (sensor 2) and "Heading" (sensor 3) are a wind pair. One of them
// is switched off (source Disabled) and then the other is copied or
// deleted, the Wind Device deleted or a sensor added. The one switched off
// is still the other half of the pair: its record stays whole, no sensor
// added takes its slot, a copy names no partner out of use, a delete takes
// it from the sensor that named it, and an editor opened again shows it
// under its Wind Device node, where the user can give it a source again.
TEST(K8Deletes, AWindSensorSwitchedOffStaysItsPartnersPartnerThroughCopiesDeletesAndAdds)
{
    constexpr int kSpeed = 1;
    constexpr int kHeading = 2;
    enum class TDo { Copy, Delete, DeleteWindDevice, Add };
    const struct {
        const char* Name;
        int Off;
        TDo Do;
        int Other; // the node copied or deleted
        int NewSlot; // the copy's or new sensor's slot, -1 none
        int OffNames; // the related number left on the one switched off; -1 its record is gone
    } rows[] = {
        {"the speed off, the heading copied", kSpeed, TDo::Copy, kHeading, 3, kHeading + 1},
        {"the heading off, the speed copied", kHeading, TDo::Copy, kSpeed, 3, kSpeed + 1},
        {"the speed off, the heading deleted", kSpeed, TDo::Delete, kHeading, -1, 0},
        {"the heading off, the speed deleted", kHeading, TDo::Delete, kSpeed, -1, 0},
        {"the speed off, the Wind Device deleted", kSpeed, TDo::DeleteWindDevice, -1, -1, -1},
        {"the heading off, the Wind Device deleted", kHeading, TDo::DeleteWindDevice, -1, -1, -1},
        {"the speed off, a sensor added", kSpeed, TDo::Add, -1, 3, kHeading + 1},
        {"the heading off, a sensor added", kHeading, TDo::Add, -1, 3, kSpeed + 1},
    };
    // Every wind sensor in use names a partner in use or one that names it back.
    const auto partnersWhole = [](const QByteArray& image) {
        QStringList faults;
        for (int n = 0; n < 50; ++n) {
            const int related = K8ReadU16(image, SensorAt(n) + 14);
            if (K8ReadU16(image, SensorAt(n) + 12) == 0 || K8ReadU32(image, SensorAt(n) + 104) < 4 || related < 1)
                continue;
            const int p = related - 1;
            if (K8ReadU16(image, SensorAt(p) + 12) == 0 &&
                !(K8ReadU32(image, SensorAt(p) + 104) >= 4 && K8ReadU16(image, SensorAt(p) + 14) == n + 1))
                faults << QStringLiteral("sensor %1 names sensor %2").arg(n + 1).arg(related);
        }
        return faults;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image = BaseImage();
        PutSensor(image, 0, "Level", 1);
        PutSensor(image, kSpeed, "Speed", 1, 4, kHeading + 1);
        PutSensor(image, kHeading, "Heading", 1, 5, kSpeed + 1);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + row.Off));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        ASSERT_NE(source, nullptr);
        const int disabled = source->findData(0);
        ASSERT_GE(disabled, 0);
        source->setCurrentIndex(disabled);
        emit source->activated(disabled);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        ASSERT_EQ(rig.Source(row.Off), 0);
        const QByteArray off = rig.Working();
        EXPECT_EQ(partnersWhole(off), QStringList());
        rig.Prompter.Clear();

        switch (row.Do) {
        case TDo::Copy:
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + row.Other));
            QTest::keyClick(rig.Frame->Tree(), Qt::Key_C, Qt::ControlModifier);
            break;
        case TDo::Delete: rig.Delete(K8Node::FirstSensor + row.Other); break;
        case TDo::DeleteWindDevice: rig.Delete(K8Node::WindDevice); break;
        case TDo::Add: ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor)); break;
        }
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        const QByteArray after = rig.Working();
        EXPECT_EQ(K8PointerFaults(off, after, 50, 100), QStringList());
        EXPECT_EQ(partnersWhole(after), QStringList());
        if (row.NewSlot >= 0) {
            EXPECT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + row.NewSlot), nullptr) << "the new sensor's slot";
            // A copy names no partner that is switched off.
            if (row.Do == TDo::Copy)
                EXPECT_EQ(K8ReadU16(after, SensorAt(row.NewSlot) + 14), 0);
        }
        if (row.OffNames < 0) {
            EXPECT_EQ(after.mid(SensorAt(kSpeed), 2 * kSensorSize), QByteArray(2 * kSensorSize, '\0'));
            continue;
        }
        EXPECT_EQ(K8ReadU16(after, SensorAt(row.Off) + 14), row.OffNames);
        EXPECT_EQ(after.mid(SensorAt(row.Off) + 16, 5), off.mid(SensorAt(row.Off) + 16, 5)) << "its record stays";
        if (row.Do == TDo::Delete)
            continue;

        // Opened again, the editor shows the pair with the one switched off,
        // whose source can be given back.
        TRig again(after);
        QTreeWidgetItem* shown = again.Frame->NodeOf(K8Node::FirstSensor + row.Off);
        ASSERT_NE(shown, nullptr) << "the sensor switched off is in the tree";
        ASSERT_NE(shown->parent(), nullptr);
        EXPECT_EQ(shown->parent()->data(0, Qt::UserRole).toInt(), K8Node::WindDevice);
        EXPECT_EQ(shown->parent()->childCount(), 2);
        ASSERT_TRUE(again.Frame->ClickNode(K8Node::FirstSensor + row.Off));
        auto* list = again.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        const int supply = list->findData(1);
        list->setCurrentIndex(supply);
        emit list->activated(supply);
        ASSERT_TRUE(again.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(again.Source(row.Off), 1);
        EXPECT_EQ(partnersWhole(again.Working()), QStringList());
        EXPECT_TRUE(again.Prompter.Messages().isEmpty()) << again.Prompter.Messages().join('|').toStdString();
    }
}

// "Stage" and "Temp" read the two measurements of a device (slots 0 and 1).
// Deleting the device takes them off those measurements, so the device
// added next, whose block takes some of them, is read by no sensor nobody
// chose.
TEST(K8Deletes, TheSensorsOfADeletedDeviceReadNothingTheNextDeviceMeasures)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Put;
        int Deleted;
        std::function<void(TRig&)> AddNext;
        int NextKey;
    };
    const TCase cases[] = {
        {"SDI-12",
         [](QByteArray& image) {
             image[kSdi12] = '3';
             image.replace(kSdi12 + 1, 6, "ProbeA");
             K8WriteU32(image, kSdi12 + 24, 2);
             PutMapEntry(image, 0, 5, 0, 2);
         },
         K8Node::FirstSdi12Device,
         [](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSdi12Device));
             auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
             address->setCurrentIndex(address->findText(QStringLiteral("5")));
             rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(2);
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         },
         7},
        {"Modbus",
         [](QByteArray& image) {
             image[kModbus + 4] = 1;
             K8WriteU16(image, kModbus + 24, 1);
             K8WriteU16(image, kModbus + 26, 2);
             K8WriteU16(image, kModbus + 28, 1);
             image.replace(kModbus + 51, 6, "ProbeM");
             PutMapEntry(image, 0, 64, 0, 2);
         },
         K8Node::FirstModbusDevice,
         [](TRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddModbusDevice));
             // A device on "Disabled" owns no measurements: the new one is put on a channel.
             auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
             channel->setCurrentIndex(channel->findText(QStringLiteral("DBA")));
             auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
             add->click();
             add->click();
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
         },
         64},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        c.Put(image);
        PutSensor(image, 0, "Stage", 65);
        PutSensor(image, 1, "Temp", 66);
        PutSensor(image, 2, "Level", 1);
        TRig rig(image);
        rig.Delete(c.Deleted);
        EXPECT_EQ(rig.Source(0), 0);
        EXPECT_EQ(rig.Source(1), 0);
        EXPECT_EQ(rig.Source(2), 1) << "a sensor on another source stays";
        EXPECT_EQ(rig.Working().mid(kMap, 6), QByteArray(6, '\0'));

        c.AddNext(rig);
        // The new device's block takes measurements the deleted one had.
        int first = -1;
        int count = 0;
        for (int e = 0; e < 64; ++e)
            if (qint32(K8ReadU32(rig.Working(), kMap + 8 * e)) == c.NextKey) {
                first = quint8(rig.Working()[kMap + 8 * e + 4]);
                count = quint8(rig.Working()[kMap + 8 * e + 5]);
            }
        EXPECT_EQ(count, 2);
        EXPECT_TRUE(first == 0 || first == 1) << first;
        EXPECT_EQ(rig.Source(0), 0) << "no sensor reads the new device unasked";
        EXPECT_EQ(rig.Source(1), 0);
        EXPECT_EQ(rig.WalkEveryNode(), QStringList());
        EXPECT_TRUE(rig.SaveToDisk());
    }
}

// Every measurement slot but those of Modbus device 1 (3 variables at
// 189-191) is held by an SDI-12 block: a fourth variable for it, or a first
// for device 2, finds no room. The page refuses it, naming the Registers,
// and shows and keeps what the device holds.
TEST(K8Deletes, ModbusVariablesWithoutFreeMeasurementsAreRefusedNamingTheRegisters)
{
    QByteArray image = BaseImage();
    image[kSdi12] = '3';
    K8WriteU32(image, kSdi12 + 24, 75);
    PutMapEntry(image, 0, 5, 0, 189);
    for (const int device : {0, 1}) {
        image[kModbus + 68 * device + 4] = 1;
        K8WriteU16(image, kModbus + 68 * device + 24, 1);
        K8WriteU16(image, kModbus + 68 * device + 28, 1);
    }
    K8WriteU16(image, kModbus + 26, 3);
    PutMapEntry(image, 1, 64, 189, 3);
    struct TCase {
        const char* Name;
        int Device;
        int Rows;
    };
    for (const TCase& c : {TCase{"three to four", 400, 3}, TCase{"none to one", 401, 0}}) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(c.Device));
        auto* rows = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
        ASSERT_EQ(rows->count(), c.Rows);
        rig.Prompter.Clear();
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("no room")));
        EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("Registers")));
        EXPECT_EQ(rows->count(), c.Rows) << "the list shows what the device keeps";
        EXPECT_EQ(rig.Working(), before);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << "moving on needs nothing more";
        EXPECT_EQ(rig.Working(), before);
    }
}

// The edge of the rule: a free sensor slot an alarm watches is not offered
// to an add (nor to the wind wizard), and with every free slot watched no
// sensor is added; once the alarm picks another sensor the slot is free.
TEST(K8Deletes, ANewSensorTakesNoSlotAnAlarmWatchesAndNoneWhenEveryFreeOneIsWatched)
{
    QByteArray image = BaseImage();
    for (int i = 0; i < 20; ++i)
        if (i != 4 && i != 9)
            PutSensor(image, i, "S", 1);
    image[kAlarm + 12] = 5; // alarm 1 watches sensor 5, which has no source
    TK8Records records(image, 20, 40);
    EXPECT_EQ(records.AlarmsWatching(4), QList<int>{0});
    EXPECT_EQ(records.LowestFree(TK8Family::Sensor), 9);
    EXPECT_EQ(records.Add(TK8Family::Sensor), 9);
    EXPECT_EQ(records.LowestFree(TK8Family::Sensor), -1);
    EXPECT_FALSE(records.Add(TK8Family::Sensor));
    EXPECT_FALSE(records.AddWindPair(QStringLiteral("Speed"), QStringLiteral("Heading")));
    image[kAlarm + 12] = 1;
    EXPECT_EQ(records.LowestFree(TK8Family::Sensor), 4);
}

// Sensors follow their Modbus variable when it is dragged to another row:
// "A" reads variable 1 (U_INT16) and "C" variable 3 (FLOAT) of device 1
// (slots 0-2; the register map's types at 1456); the FLOAT dragged onto the
// first row makes C read slot 0 and A slot 1.
TEST(K8Deletes, SensorsFollowADraggedModbusVariable)
{
    QByteArray image = BaseImage();
    image[kModbus + 4] = 1;
    K8WriteU16(image, kModbus + 24, 1);
    K8WriteU16(image, kModbus + 26, 4);
    K8WriteU16(image, kModbus + 28, 1);
    image.replace(kModbus + 51, 5, "Meter");
    K8WriteU16(image, 1456 + 2, 1); // U_INT16, S_INT16, FLOAT
    K8WriteU16(image, 1456 + 4, 6);
    PutMapEntry(image, 0, 64, 0, 3);
    PutSensor(image, 0, "A", 65);
    PutSensor(image, 1, "C", 67);
    TRig rig(image);
    rig.Frame->resize(900, 1200);
    rig.Frame->show();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
    auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    QApplication::processEvents();
    ASSERT_EQ(list->count(), 3);
    const QPoint from = list->visualItemRect(list->item(2)).center();
    const QPoint to = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list->viewport(), from + QPoint(0, -2));
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_EQ(rig.Source(1), 65) << "C goes with its variable to the first row";
    EXPECT_EQ(rig.Source(0), 66) << "A goes with its variable to the second row";
    EXPECT_EQ(rig.Working().mid(kMap, 6), QByteArray("\x40\0\0\0\0\x03", 6)) << "the block stays";
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
}

// A block that grows finds no run beside its old slots: it takes its own
// slots again, with the rest it needs, and its sensors keep their places
// in it; with no room even so nothing changes.
TEST(K8Deletes, AGrowingBlockTakesItsOwnSlotsAgainWhenNoOtherRunIsFree)
{
    struct TCase {
        const char* Name;
        bool Sdi12;
        int Wanted;
        bool Grows;
    };
    const TCase cases[] = {
        {"Modbus", false, 60, true},
        {"Modbus, no room even so", false, 93, false},
        {"SDI-12", true, 75, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        // The device grown holds slots 100-149 (entry 1); another holds 0-99,
        // so 150-191 (42 slots) are free.
        image[kSdi12] = '3';
        K8WriteU32(image, kSdi12 + 24, 50);
        PutMapEntry(image, 0, c.Sdi12 ? 64 : 5, 0, 100);
        PutMapEntry(image, 1, c.Sdi12 ? 5 : 64, 100, 50);
        PutSensor(image, 0, "Mid", kMeasurementSourceOf(110));
        QList<TSensorSourceChange> moved;
        if (c.Sdi12) {
            K8WriteU32(image, kSdi12 + 24, quint32(c.Wanted));
            moved = RemapSdi12Sensors(image, 0, '3');
        } else {
            moved = RemapModbusSensors(image, 0, c.Wanted);
        }
        const QByteArray entry = image.mid(kMap + 8 * 1, 6);
        if (c.Grows) {
            EXPECT_EQ(K8ReadU32(image, kMap + 8), 0u) << "the old entry is freed";
            EXPECT_EQ(image.mid(kMap + 16, 6),
                      QByteArray(c.Sdi12 ? "\x05\0\0\0" : "\x40\0\0\0", 4) + char(100) + char(c.Wanted));
            EXPECT_EQ(K8ReadU16(image, SensorAt(0) + 12), kMeasurementSourceOf(110)) << "the sensor keeps its place";
        } else {
            EXPECT_EQ(entry, QByteArray(c.Sdi12 ? "\x05\0\0\0" : "\x40\0\0\0", 4) + char(100) + char(50));
            EXPECT_TRUE(moved.isEmpty());
        }
    }
}

// Schedule times typed on the day the clocks change are stored as their
// next occurrence from now, and a stored time shows as the wall-clock time
// at which the logger next acts on it: the DO start (hour 3976, minute
// 3977, second 4023) and the comms module's schedule start (hour 334,
// minute 335). Berlin at 14:00 summer time on 29 March: 00:00 is tonight's,
// 22:00 UTC (23:00 UTC would act at 01:00 from tonight on); Lord Howe just
// after the clocks went back on 5 April: 00:30 is next at +10:30.
TEST(K8Times, AScheduleTimeTypedOnTheDayOfAClockChangeIsStoredAsItsNextOccurrence)
{
    struct TCase {
        const char* Zone;
        QDateTime Now;
        QTime StoredBefore; // UTC
        QTime ShownBefore;
        QTime Typed;
        QTime Stored; // UTC
    };
    const TCase cases[] = {
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 0), QTimeZone::utc()), QTime(15, 15),
         QTime(1, 45), QTime(1, 50), QTime(15, 20)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 5), QTimeZone::utc()), QTime(13, 30),
         QTime(0, 0), QTime(0, 30), QTime(14, 0)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(16, 0), QTimeZone::utc()), QTime(15, 15),
         QTime(2, 15), QTime(2, 50), QTime(15, 50)},
        {"Pacific/Auckland", QDateTime(QDate(2026, 4, 4), QTime(14, 30), QTimeZone::utc()), QTime(14, 0),
         QTime(2, 0), QTime(2, 35), QTime(14, 35)},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc()), QTime(1, 0),
         QTime(2, 0), QTime(2, 30), QTime(1, 30)},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone::utc()), QTime(23, 0),
         QTime(1, 0), QTime(0, 0), QTime(22, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + " " + c.Now.toString(Qt::ISODate).toStdString());
        QByteArray image = BaseImage();
        image[3976] = char(c.StoredBefore.hour());
        image[3977] = char(c.StoredBefore.minute());
        image[76 + 258] = char(c.StoredBefore.hour());
        image[76 + 259] = char(c.StoredBefore.minute());
        TRig rig(image, QTimeZone(QByteArray(c.Zone)), 2, c.Now);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
        auto* start = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpDOStart"));
        EXPECT_EQ(start->time(), c.ShownBefore);
        start->setTime(c.Typed);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::CommsModule1));
        auto* comms = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"));
        EXPECT_EQ(comms->time(), c.ShownBefore);
        comms->setTime(c.Typed);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(QTime(rig.Working()[3976], rig.Working()[3977], rig.Working()[4023]), c.Stored);
        EXPECT_EQ(QTime(rig.Working()[76 + 258], rig.Working()[76 + 259]), c.Stored);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// The logger holds the DO and DIO starts and comms module 1's start at one
// UTC time; the user opens the editor before the clocks change and visits
// each page, the clock moves past the change while the editor stays open,
// and each page visited again shows the wall-clock time at which the logger
// now next acts (time option 2: daylight saving). Kiritimati, a whole-hour
// zone that keeps no daylight saving, shows the same time throughout.
TEST(K8Times, AScheduleTimeIsShownAgainFromTheClockOnEveryVisitOfItsPage)
{
    struct TCase {
        const char* Zone;
        QDateTime Opened;
        QDateTime Later;
        QTime Stored; // UTC
        QTime ShownBefore;
        QTime ShownAfter;
    };
    const TCase cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 28), QTime(22, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 3, 29), QTime(4, 0), QTimeZone::utc()), QTime(23, 30), QTime(0, 30), QTime(1, 30)},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 24), QTime(23, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 10, 25), QTime(3, 0), QTimeZone::utc()), QTime(23, 30), QTime(1, 30), QTime(0, 30)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(14, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 4, 4), QTime(16, 0), QTimeZone::utc()), QTime(14, 30), QTime(1, 30), QTime(1, 0)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(15, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 10, 3), QTime(16, 0), QTimeZone::utc()), QTime(15, 15), QTime(1, 45), QTime(2, 15)},
        {"Pacific/Kiritimati", QDateTime(QDate(2026, 3, 28), QTime(22, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 3, 29), QTime(4, 0), QTimeZone::utc()), QTime(23, 30), QTime(13, 30), QTime(13, 30)},
    };
    const struct {
        const char* Name;
        int Node;
        int Hour; // offset of the hour byte, the minute byte next
    } times[] = {
        {"dtpDOStart", K8Node::DigitalIO, 3976},
        {"dtpDIOStart", K8Node::DigitalIO, 3988},
        {"dtpCommsStart", K8Node::CommsModule1, 76 + 258},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + " " + c.Opened.toString(Qt::ISODate).toStdString());
        QByteArray image = BaseImage();
        for (const auto& t : times) {
            image[t.Hour] = char(c.Stored.hour());
            image[t.Hour + 1] = char(c.Stored.minute());
        }
        K8WriteU32(image, 3248, 4); // the Ethernet type word every store of the module writes
        TRig rig(image, QTimeZone(QByteArray(c.Zone)), 2, c.Opened);
        const QByteArray opened = rig.Working();
        for (const auto& t : times) {
            SCOPED_TRACE(t.Name);
            ASSERT_TRUE(rig.Frame->ClickNode(t.Node));
            EXPECT_EQ(rig.Frame->findChild<QTimeEdit*>(QLatin1String(t.Name))->time(), c.ShownBefore);
        }
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        rig.Clock.Advance(c.Opened.msecsTo(c.Later));
        for (const auto& t : times) {
            SCOPED_TRACE(t.Name);
            ASSERT_TRUE(rig.Frame->ClickNode(t.Node));
            EXPECT_EQ(rig.Frame->findChild<QTimeEdit*>(QLatin1String(t.Name))->time(), c.ShownAfter);
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        }
        // Only looked at: the logger's times stay, and nothing is to send.
        for (const auto& t : times)
            EXPECT_EQ(QTime(rig.Working()[t.Hour], rig.Working()[t.Hour + 1]), c.Stored) << t.Name;
        EXPECT_TRUE(rig.Working() == opened) << "the rest of the image as it was";
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
}

// Every node of the tree looked at (the Alarms group among them), the clock
// moved across the zone's next change, and every node looked at again: the
// schedule times are worked out from the clock as they are shown, so the
// logger's image stays as opened and there is nothing to discard or send.
TEST(K8Times, EveryPageLookedAtAgainAfterTheClocksChangeLeavesNothingToDiscardOrSend)
{
    const struct {
        const char* Zone;
        QDateTime Opened;
        QDateTime Later;
    } cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 28), QTime(22, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 3, 29), QTime(4, 0), QTimeZone::utc())},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 24), QTime(23, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 10, 25), QTime(3, 0), QTimeZone::utc())},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(14, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 4, 4), QTime(16, 0), QTimeZone::utc())},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(15, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 10, 3), QTime(16, 0), QTimeZone::utc())},
        {"Pacific/Kiritimati", QDateTime(QDate(2026, 3, 28), QTime(22, 0), QTimeZone::utc()),
         QDateTime(QDate(2026, 3, 29), QTime(4, 0), QTimeZone::utc())},
    };
    for (const auto& c : cases)
        for (const int option : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.Zone) + " " + c.Opened.toString(Qt::ISODate).toStdString() + ", time option " +
                         std::to_string(option));
            QByteArray image = BaseImage();
            for (const int hour : {3976, 3988, 76 + 258}) {
                image[hour] = 23;
                image[hour + 1] = 30;
            }
            K8WriteU32(image, 3248, 4); // the Ethernet type word every store of the module writes
            TRig rig(image, QTimeZone(QByteArray(c.Zone)), option, c.Opened);
            const QByteArray opened = rig.Working();
            rig.WalkEveryNode();
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Alarms));
            rig.Clock.Advance(c.Opened.msecsTo(c.Later));
            rig.WalkEveryNode();
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Alarms));
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
            EXPECT_TRUE(rig.Working() == opened) << "the image as opened";
            EXPECT_FALSE(rig.Frame->Session()->Modified());
            for (const int tag : {int(kActionDiscardChanges), int(kActionSendConfig)}) {
                QAction action;
                action.setData(tag);
                rig.Frame->ActionUpdate(action);
                EXPECT_FALSE(action.isEnabled()) << "action " << tag;
            }
        }
}

// Sensor 1 reads a measurement the lists can name no device of: one no
// block holds and one of a block whose SDI-12 device is gone ("SDI-12",
// "Device not found"), one of a Modbus device with no registers the page
// offers ("Modbus Device", no device). The user picks Analog In 1 (stored
// by a page change or not), then the source the page showed: the logger's
// code is stored again, nothing is refused and nothing counts as a change.
TEST(K8Held, AHeldMeasurementSourcePickedBackIsStoredAsLoaded)
{
    struct TCase {
        const char* Name;
        int Key;  // of map entry 0, which holds slots 0 and 1
        int Slot; // the sensor's measurement
        int Shown; // the source list's entry: 65 SDI-12, 66 Modbus Device
    };
    const TCase cases[] = {
        {"SDI-12, a slot no block holds", 5, 2, 65},
        {"SDI-12, the block of a device that is gone", 7, 1, 65},
        {"Modbus, a device with no registers", 64, 0, 66},
    };
    for (const TCase& c : cases)
        for (const bool pageChange : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (pageChange ? ", a page change between" : ""));
            QByteArray image = BaseImage();
            image[kSdi12] = '3'; // code 5
            image.replace(kSdi12 + 1, 5, "Probe");
            K8WriteU32(image, kSdi12 + 24, 2);
            image[kModbus + 4] = 1; // channel: in use, register count 0
            PutMapEntry(image, 0, c.Key, 0, 2);
            PutSensor(image, 0, "Stray", kMeasurementSourceOf(c.Slot));
            TRig rig(image);
            const QByteArray before = rig.Working();
            const bool changedAtOpen = rig.Frame->Session()->Changed();
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
            auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
            ASSERT_NE(source, nullptr);
            const int held = source->currentIndex();
            ASSERT_EQ(source->currentData().toInt(), c.Shown);
            const auto pick = [source](int index) {
                source->setCurrentIndex(index);
                emit source->activated(index);
            };
            pick(source->findData(6));
            if (pageChange) {
                ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
                ASSERT_EQ(rig.Source(0), 6);
                ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
            }
            pick(held);
            rig.Prompter.Clear();
            EXPECT_TRUE(rig.Frame->ClickNode(K8Node::System));
            EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem")) << "the page check passes";
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(rig.Source(0), kMeasurementSourceOf(c.Slot));
            EXPECT_TRUE(rig.Working() == before);
            EXPECT_EQ(rig.Frame->Session()->Changed(), changedAtOpen);
        }
}

} // namespace k8_pointers_and_times_test

namespace k8_pointers_and_times_test {

// A stored time whose wall-clock time, typed, names another instant
// (Berlin 25 October at 02:30 summer time: 01:45 UTC acts next at 02:45
// winter time, and 02:45 typed is the summer time's, 00:45 UTC; Lord Howe
// 4 April at 01:40 daylight time: 15:10 UTC acts at 01:40 standard time,
// and 01:40 typed is now, 14:40 UTC), or whose next occurrence passes
// while the page is on show (Berlin 28 March 22:50 UTC: 22:55 UTC shows
// 23:55, which typed at 23:10 UTC is the next night's 21:55 UTC), and
// times on the change days in Berlin and on Lord Howe. The user changes
// the DO start and the comms start and sets them back to what they
// showed: the logger keeps the stored times, byte for byte.
TEST(K8Times, AStoredTimeChangedAndSetBackOnAClockChangeDayStaysAsStored)
{
    struct TCase {
        const char* Zone;
        QDateTime Now;
        QTime Stored; // UTC
        QTime Shown;
        qint64 LaterMs = 0; // the clock moves on while the page is on show
    };
    const TCase cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()), QTime(1, 45), QTime(2, 45)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(14, 40), QTimeZone::utc()), QTime(15, 10),
         QTime(1, 40)},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 28), QTime(22, 50), QTimeZone::utc()), QTime(22, 55),
         QTime(23, 55), 20 * 60 * 1000},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone::utc()), QTime(22, 30), QTime(0, 30)},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(12, 0), QTimeZone::utc()), QTime(0, 30), QTime(1, 30)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(16, 0), QTimeZone::utc()), QTime(13, 15),
         QTime(0, 15)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 0), QTimeZone::utc()), QTime(14, 40),
         QTime(1, 10)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + " " + c.Now.toString(Qt::ISODate).toStdString());
        QByteArray image = BaseImage();
        image[3976] = char(c.Stored.hour());
        image[3977] = char(c.Stored.minute());
        image[76 + 258] = char(c.Stored.hour());
        image[76 + 259] = char(c.Stored.minute());
        K8WriteU32(image, 3248, 4); // the Ethernet type word every store of the module writes
        TRig rig(image, QTimeZone(QByteArray(c.Zone)), 2, c.Now);
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
        auto* start = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpDOStart"));
        EXPECT_EQ(start->time(), c.Shown);
        rig.Clock.Advance(c.LaterMs);
        start->setTime(c.Shown.addSecs(60));
        start->setTime(c.Shown);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::CommsModule1));
        auto* comms = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpCommsStart"));
        rig.Clock.Advance(-c.LaterMs);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::CommsModule1));
        EXPECT_EQ(comms->time(), c.Shown);
        rig.Clock.Advance(c.LaterMs);
        comms->setTime(c.Shown.addSecs(60));
        comms->setTime(c.Shown);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(QTime(rig.Working()[3976], rig.Working()[3977], rig.Working()[4023]), c.Stored);
        EXPECT_EQ(QTime(rig.Working()[76 + 258], rig.Working()[76 + 259]), c.Stored);
        EXPECT_TRUE(rig.Working() == before) << "the rest of the image as it was";
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        // Shown again as it was, and a time typed is still taken.
        rig.Clock.Advance(-c.LaterMs);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
        EXPECT_EQ(start->time(), c.Shown);
        start->setTime(QTime(12, 0));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_NE(QTime(rig.Working()[3976], rig.Working()[3977]), c.Stored);
    }
}

} // namespace k8_pointers_and_times_test

namespace k8_pointers_and_times_test {

// The logger holds the DO start at 06:00 UTC, the DIO end at 20:00 UTC and
// comms module 1's start at 06:00 UTC. The user types another time, changes
// page, comes back and types the time the page first showed: the logger
// keeps what it holds (in Berlin, where they show 08:00 and 22:00, too),
// and nothing counts as a change.
TEST(K8Times, ATimeTypedBackAfterAPageChangeStoresWhatIsTyped)
{
    struct TTime {
        const char* Name;
        int Node;
        int Hour; // its hour and minute bytes
        int Minute;
    };
    const TTime times[] = {{"dtpDOStart", K8Node::DigitalIO, 3976, 3977},
                           {"dtpDIOEnd", K8Node::DigitalIO, 3990, 3991},
                           {"dtpCommsStart", K8Node::CommsModule1, 76 + 258, 76 + 259}};
    for (const char* zone : {"UTC", "Europe/Berlin"})
        for (const TTime& t : times) {
            SCOPED_TRACE(std::string(zone) + " " + t.Name);
            QByteArray image = BaseImage();
            image[3976] = 6;  // DO 06:00-20:00
            image[3978] = 20;
            image[3988] = 5;  // DIO 05:00-20:00
            image[3990] = 20;
            image[76 + 258] = 6;
            K8WriteU32(image, 3248, 4); // the Ethernet type word every store of the module writes
            TRig rig(image, QTimeZone(QByteArray(zone)), 2, QDateTime(QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc()));
            const QByteArray before = rig.Working();
            // (The rig's profile holds no image of its own to compare with.)
            const bool changedAtOpen = rig.Frame->Session()->Changed();
            const QTime stored{quint8(before[t.Hour]), quint8(before[t.Minute])};
            ASSERT_TRUE(rig.Frame->ClickNode(t.Node));
            auto* edit = rig.Frame->findChild<QTimeEdit*>(QLatin1String(t.Name));
            const QTime shown = edit->time();
            edit->setTime(shown.addSecs(t.Hour == 3990 ? -3600 : 7200));
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            ASSERT_NE(QTime(rig.Working()[t.Hour], rig.Working()[t.Minute]), stored);
            ASSERT_TRUE(rig.Frame->ClickNode(t.Node));
            edit->setTime(shown);
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            EXPECT_EQ(QTime(rig.Working()[t.Hour], rig.Working()[t.Minute]), stored);
            EXPECT_TRUE(rig.Working() == before) << "the rest of the image as it was";
            EXPECT_EQ(rig.Frame->Session()->Changed(), changedAtOpen);
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        }
}

// The logger holds power mode 9 and a date byte of 0x73, which the lists
// hold as "(stored: ...)". The user picks the first entry of each and
// changes page (their codes are stored), comes back and picks the held
// entries again: the logger's values are stored again, and nothing counts
// as a change.
TEST(K8Held, AHeldEntryPickedAgainAfterAPageChangeStoresTheHeldValue)
{
    QByteArray image = BaseImage();
    K8WriteU32(image, 48, 9);
    image[10] = char(0x73);
    TRig rig(image);
    const QByteArray before = rig.Working();
    const bool changedAtOpen = rig.Frame->Session()->Changed();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    QList<QComboBox*> lists;
    QList<int> held;
    for (const char* name : {"cbxPowerMode", "cboDateFormat"}) {
        auto* list = rig.Frame->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        ASSERT_TRUE(IsHeld(list)) << name;
        lists << list;
        held << list->currentIndex();
        list->setCurrentIndex(0);
        emit list->activated(0);
    }
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
    ASSERT_NE(K8ReadU32(rig.Working(), 48), 9u);
    ASSERT_NE(quint8(rig.Working()[10]), 0x73);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    for (int k = 0; k < lists.size(); ++k) {
        ASSERT_TRUE(IsHeldEntry(lists[k], held[k])) << "the list still offers the logger's value";
        lists[k]->setCurrentIndex(held[k]);
        emit lists[k]->activated(held[k]);
    }
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
    EXPECT_EQ(K8ReadU32(rig.Working(), 48), 9u);
    EXPECT_EQ(quint8(rig.Working()[10]), 0x73);
    EXPECT_TRUE(rig.Working() == before);
    EXPECT_EQ(rig.Frame->Session()->Changed(), changedAtOpen);
}

// The logger holds a site name of 0xFF bytes (the edit cannot show its last
// byte) and a DO start of hour 255: both are held, the name's bytes in its
// tool tip. Each is changed and stored by a page change, then set back as
// it showed (the name typed as shown, the time one step down from 00:00):
// the logger's bytes are stored again and nothing counts as a change.
TEST(K8Held, ATextAndATimeTheEditsCannotShowArePutBackAsStored)
{
    constexpr int kSiteName = 14;
    constexpr int kSiteNameWidth = 21;
    constexpr int kDOStartHour = 3976;
    QByteArray image = BaseImage();
    image.replace(kSiteName, kSiteNameWidth, QByteArray(kSiteNameWidth, '\xFF'));
    image[kDOStartHour] = char(0xFF);
    TRig rig(image);
    const QByteArray before = rig.Working();
    const bool changedAtOpen = rig.Frame->Session()->Changed();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    auto* name = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(IsHeld(name));
    EXPECT_TRUE(name->toolTip().contains(HeldText(QString::fromLatin1(QByteArray(kSiteNameWidth, '\xFF').toHex(' ').toUpper()))))
        << name->toolTip().toStdString();
    const QString shown = name->text();
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, QStringLiteral("Weir"));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
    ASSERT_EQ(rig.Working().mid(kSiteName, 5), QByteArray("Weir\0", 5));
    auto* start = rig.Frame->findChild<QTimeEdit*>(QStringLiteral("dtpDOStart"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(IsHeld(start));
    const QString held = start->text();
    start->setTime(QTime(1, 0));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    ASSERT_EQ(quint8(rig.Working()[kDOStartHour]), 1);
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, shown);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
    ASSERT_FALSE(IsHeld(start));
    start->setTime(QTime(0, 0));
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Down);
    ASSERT_TRUE(IsHeld(start));
    EXPECT_EQ(start->text(), held);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_TRUE(rig.Working() == before);
    EXPECT_EQ(rig.Frame->Session()->Changed(), changedAtOpen);
    EXPECT_TRUE(IsHeld(name));
}

// The logger holds a PIN code of 0xFFFF ("(stored: -1)") and a user
// timeout of 30 seconds, below the 60 the spin box starts at: both are held.
// Each is set to its minimum and stored by a page change, then put back one
// step down from the minimum: the logger's bytes are stored again and
// nothing counts as a change.
TEST(K8Held, AHeldPinCodeAndTimeoutArePutBackOneStepBelowTheMinimum)
{
    struct TCase {
        const char* Field;
        int Offset;
        quint16 Stored;
    };
    const TCase cases[] = {{"spnPINCode", 4, 0xFFFF}, {"spnUserTimeout", 8, 30}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        QByteArray image = BaseImage();
        K8WriteU16(image, c.Offset, c.Stored);
        TRig rig(image);
        const QByteArray before = rig.Working();
        const bool changedAtOpen = rig.Frame->Session()->Changed();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        auto* spin = rig.Frame->findChild<QSpinBox*>(QLatin1String(c.Field));
        ASSERT_NE(spin, nullptr);
        ASSERT_TRUE(IsHeld(spin));
        const QString shown = spin->text();
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        ASSERT_FALSE(IsHeld(spin));
        const int minimum = spin->value();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
        ASSERT_EQ(K8ReadU16(rig.Working(), c.Offset), quint16(minimum));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        ASSERT_FALSE(IsHeld(spin));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Down);
        EXPECT_TRUE(IsHeld(spin));
        EXPECT_EQ(spin->text(), shown);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::DigitalIO));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsDIO")) << "the page check passes";
        EXPECT_TRUE(rig.Working() == before);
        EXPECT_EQ(rig.Frame->Session()->Changed(), changedAtOpen);
    }
}

} // namespace k8_pointers_and_times_test

namespace k8_pointers_and_times_test {

// SDI-12 device 1 "ProbeA" (address '3', measurements 0-1) and Modbus
// device 1 "Meter" (DBA, two variables, measurements 2-3); "Stage" reads the
// probe's first variable, "Temp" the meter's second, "Level" an analogue
// input. A device stopped being in use (its serial channel set to
// "Disabled", or deleted) asks first, naming the sensors on it: Yes takes
// them off it and gives its measurements up, so no sensor nor map entry
// names a device that is not in use, and a sensor given its source
// afterwards cannot read it; No keeps the device, its channel and its
// sensors.
TEST(K8Deletes, ADeviceNoLongerInUseAsksAndLeavesNoSensorOnIt)
{
    enum class TWay { ChannelDisabled, Deleted };
    struct TCase {
        const char* Name;
        bool Modbus;
        TWay Way;
        bool Yes;
    };
    const TCase cases[] = {
        {"Modbus channel Disabled, Yes", true, TWay::ChannelDisabled, true},
        {"Modbus channel Disabled, No", true, TWay::ChannelDisabled, false},
        {"Modbus deleted, Yes", true, TWay::Deleted, true},
        {"Modbus deleted, No", true, TWay::Deleted, false},
        {"SDI-12 deleted, Yes", false, TWay::Deleted, true},
        {"SDI-12 deleted, No", false, TWay::Deleted, false},
    };
    QByteArray image = BaseImage();
    image[kSdi12] = '3';
    image.replace(kSdi12 + 1, 6, "ProbeA");
    K8WriteU32(image, kSdi12 + 24, 2);
    PutMapEntry(image, 0, 5, 0, 2);
    image[kModbus + 4] = 1;
    K8WriteU16(image, kModbus + 24, 1);
    K8WriteU16(image, kModbus + 26, 2);
    K8WriteU16(image, kModbus + 28, 1);
    image.replace(kModbus + 51, 5, "Meter");
    PutMapEntry(image, 1, 64, 2, 2);
    PutSensor(image, 0, "Stage", kMeasurementSourceOf(0));
    PutSensor(image, 1, "Temp", kMeasurementSourceOf(3));
    PutSensor(image, 2, "Level", 1);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        const int node = c.Modbus ? K8Node::FirstModbusDevice : K8Node::FirstSdi12Device;
        const int reader = c.Modbus ? 1 : 0;
        const int other = c.Modbus ? 0 : 1;
        const int key = c.Modbus ? 64 : 5;
        const QString named = c.Modbus ? QStringLiteral("Temp (sensor 2)") : QStringLiteral("Stage (sensor 1)");
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(c.Yes ? TModalResult::Yes : TModalResult::No);
        ASSERT_TRUE(rig.Frame->ClickNode(node));
        if (c.Way == TWay::ChannelDisabled) {
            auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));
            channel->setCurrentIndex(channel->findText(QStringLiteral("Disabled")));
        } else {
            rig.Frame->DeleteSelected();
        }
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        const QStringList said = rig.Prompter.Messages();
        if (said.isEmpty()) {
            ADD_FAILURE() << "the user is not asked";
            continue;
        }
        EXPECT_TRUE(said.first().contains(
            QStringLiteral("These sensors read it and will be switched off (source \"Disabled\"): ") + named))
            << said.first().toStdString();
        EXPECT_EQ(rig.Source(other), c.Modbus ? kMeasurementSourceOf(0) : kMeasurementSourceOf(3))
            << "the other device's sensor stays";
        EXPECT_EQ(rig.Source(2), 1);
        EXPECT_EQ(K8PointerFaults(image, rig.Working(), 50, 100), QStringList());
        bool blockKept = false;
        for (int e = 0; e < 64; ++e)
            blockKept = blockKept || qint32(K8ReadU32(rig.Working(), kMap + 8 * e)) == key;
        if (!c.Yes) {
            EXPECT_EQ(rig.Source(reader), c.Modbus ? kMeasurementSourceOf(3) : kMeasurementSourceOf(0));
            EXPECT_TRUE(blockKept);
            EXPECT_NE(rig.Frame->NodeOf(node), nullptr);
            if (c.Modbus) {
                EXPECT_EQ(rig.Working()[kModbus + 4], 1) << "the device keeps its channel";
                ASSERT_TRUE(rig.Frame->ClickNode(node));
                EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"))->currentText(),
                          QStringLiteral("DBA"));
            }
            continue;
        }
        EXPECT_EQ(rig.Source(reader), 0) << "the sensor on it is switched off";
        EXPECT_FALSE(blockKept) << "the device's measurements are given up";

        // The sensor given the device's source again is not offered the
        // device: with no other device the source is refused.
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor + reader));
        auto* source = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
        source->setCurrentIndex(source->findData(c.Modbus ? kK8SourceModbus : kK8SourceSdi12));
        auto* devices =
            rig.Frame->findChild<QComboBox*>(c.Modbus ? QStringLiteral("cboSSIDevice") : QStringLiteral("cboSDI12Device"));
        EXPECT_LT(devices->findData(0), 0) << "the device is not on offer";
        rig.Prompter.Clear();
        (void)rig.Frame->ClickNode(K8Node::System);
        EXPECT_EQ(rig.Source(reader), 0) << "the sensor reads no device that is not in use";
        EXPECT_EQ(K8PointerFaults(image, rig.Working(), 50, 100), QStringList());
    }
}

} // namespace k8_pointers_and_times_test

namespace k8_pointers_and_times_test {

// Modbus device 1 "Meter" (DBA, three U_INT16 variables) set to "Disabled",
// stored by a page change, and set back to DBA: the device is as the
// logger holds it again, so the page is stored as it passed at open and the
// working copy is the loaded image, its block of the measurement map in
// the entry and on the measurements the logger holds. Only where another
// device took those measurements meanwhile is the device switched on anew,
// and refused when no room is left for its variables.
TEST(K8Deletes, AModbusDeviceSetBackOnItsChannelTakesBackTheMeasurementsTheLoggerHolds)
{
    enum class TMeanwhile { Nothing, PumpTakesTheSlots };
    struct TCase {
        const char* Name;
        int MeterEntry; // -1: the logger holds no block for the meter
        int MeterFirst;
        int ProbeEntry; // SDI-12 device 1's block, on the measurements the meter leaves
        int ProbeFirst;
        int ProbeCount;
        TMeanwhile Meanwhile;
        bool Refused;
    };
    const TCase cases[] = {
        // Free entries and measurements before the meter's: a new block would go there.
        {"block in entry 3 on measurements 10-12", 3, 10, 5, 13, 50, TMeanwhile::Nothing, false},
        // The logger holds the variables without measurements, and no room is left for them.
        {"no block and no room", -1, 0, 0, 0, 192, TMeanwhile::Nothing, false},
        {"measurements taken meanwhile, no room left", 1, 0, 0, 3, 189, TMeanwhile::PumpTakesTheSlots, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        image[kSdi12] = '3';
        image.replace(kSdi12 + 1, 6, "ProbeA");
        K8WriteU32(image, kSdi12 + 24, quint32(c.ProbeCount));
        PutMapEntry(image, c.ProbeEntry, 5, c.ProbeFirst, c.ProbeCount);
        for (const int device : {0, 1}) {
            image[kModbus + 68 * device + 4] = 1;
            K8WriteU16(image, kModbus + 68 * device + 24, 1);
            K8WriteU16(image, kModbus + 68 * device + 28, 1);
        }
        image.replace(kModbus + 51, 5, "Meter");
        image.replace(kModbus + 68 + 51, 4, "Pump");
        K8WriteU16(image, kModbus + 26, 3);
        if (c.MeterEntry >= 0)
            PutMapEntry(image, c.MeterEntry, 64, c.MeterFirst, 3);
        TRig rig(image);
        const QByteArray loaded = rig.Working();
        auto* channel = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSerialChanSrc"));

        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
        channel->setCurrentIndex(channel->findText(QStringLiteral("Disabled")));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        ASSERT_EQ(rig.Working()[kModbus + 4], 0) << "the channel is stored";
        if (c.Meanwhile == TMeanwhile::PumpTakesTheSlots) {
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice + 1));
            auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
            for (int i = 0; i < 3; ++i)
                add->click();
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            ASSERT_EQ(MeasurementDeviceCode(rig.Working(), 0), 65) << "the pump holds the meter's measurements";
        }
        const QByteArray before = rig.Working();

        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
        channel->setCurrentIndex(channel->findText(QStringLiteral("DBA")));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        const bool left = rig.Frame->ActivePage() == QStringLiteral("tbsSystem");
        const QStringList said = rig.Prompter.Messages();
        if (c.Refused) {
            EXPECT_FALSE(left);
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.first().contains(QStringLiteral("no room left for the 3 variables of Modbus device "
                                                             "\"Meter\"")))
                << said.first().toStdString();
            EXPECT_EQ(rig.Working(), before) << "nothing of the refused page is stored";
            continue;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(said.join(u'|').toStdString(), "");
        QStringList unlike;
        for (int at = 0; at < loaded.size(); ++at)
            if (rig.Working()[at] != loaded[at])
                unlike << QString::number(at);
        EXPECT_EQ(unlike.join(u' ').toStdString(), "") << "the working copy is the loaded image";
    }
}

} // namespace k8_pointers_and_times_test

namespace k8_pointers_and_times_test {

// The logger holds Modbus device 1's block in entry 2 on measurements 5-7;
// the working copy has it given up. The block goes back only into its own
// entry and measurements while they are free: no other block there, no
// sensor on them, and no block of the device's own elsewhere.
TEST(K8Deletes, AModbusBlockTheLoggerHoldsGoesBackOnlyWhereItsEntryAndMeasurementsAreFree)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray& image, QByteArray& loaded)> Meanwhile;
        bool Back;
    };
    const TCase cases[] = {
        {"free", [](QByteArray&, QByteArray&) {}, true},
        {"its entry another device's", [](QByteArray& image, QByteArray&) { PutMapEntry(image, 2, 65, 20, 2); }, false},
        {"a measurement another block's", [](QByteArray& image, QByteArray&) { PutMapEntry(image, 0, 5, 7, 3); },
         false},
        {"a measurement a sensor reads", [](QByteArray& image, QByteArray&) {
             PutSensor(image, 0, "Stray", kMeasurementSourceOf(5));
         }, false},
        {"a block of its own elsewhere", [](QByteArray& image, QByteArray&) { PutMapEntry(image, 4, 64, 30, 3); },
         false},
        {"no block the logger holds", [](QByteArray&, QByteArray& loaded) { PutMapEntry(loaded, 2, 0, 0, 0); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray loaded = BaseImage();
        PutMapEntry(loaded, 2, 64, 5, 3);
        QByteArray image = BaseImage();
        c.Meanwhile(image, loaded);
        const QByteArray before = image;
        EXPECT_EQ(RestoreLoadedModbusBlocks(image, loaded, 0), c.Back);
        if (!c.Back) {
            EXPECT_EQ(image, before) << "nothing changes";
            continue;
        }
        EXPECT_EQ(image.mid(kMap, 64 * 8), loaded.mid(kMap, 64 * 8)) << "the map is the logger's";
    }
}

} // namespace k8_pointers_and_times_test
