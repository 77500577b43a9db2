// ctest-label: regional
// ctest-regional-skip: EveryDeleteOfARecordPointedAt
// ctest-regional-skip: ARecordChangedThenASendTheLoggerDidNotTake
// (records added, copied and deleted through the tree, combo boxes and a
// spin box set by value; it checks image bytes and the logger's memory, and
// clears the prompts before its only message check: no regional text)
// ctest-regional-skip: EveryTimeOfDayTypedOnAClockChangeDayIsStoredAsTheInstantTyped
// (its times are set as values into the editor's fixed "HH:mm" and
// "HH:mm:ss" edits, in zones it gives the editor itself: what it types and
// checks is the same under every regional setting; the regional reruns of
// the K8 editor's times and pages are K8Times and the Send tests' walks)
// The K8 editor's sequences beyond one control at a time, as users meet
// them: every delete of a record that another record points at, followed by
// every page, Save and Send against the simulated logger and by an add of
// each kind; and every time of day typed, in Berlin and on Lord Howe on both
// days the clocks change, at hours across the day, under each time option.
#include "DeviceRig.h"

#include "Clock.h"
#include "HeldValues.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TSimLogger.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "TfrCfgTamrixK8.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimeZone>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace k8_editor_sequences_test {

namespace {

constexpr int kK8Type = 17;
constexpr quint32 kConfigId = 1'760'000'000u;
// Records: sensor 108 bytes at 4528 (source u16 +12, related u16 +14, name
// +16, multiplier +8, process mode i32 +104); alarm 36 bytes at 9928
// (sensor +12, flags +14, name +15); SDI-12 device 48 bytes at 4048
// (address +0, name +1, variables i32 +24); Modbus device 68 bytes at 776
// (channel +4, slave address +24, register count +26, start register +28,
// name +51); the register map's types (u16) at 1456; the measurement map's
// 8-byte entries at 14680 (key i32, first slot +4, count +5).
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kAlarmSize = 36;
constexpr int kSdi12 = 4048;
constexpr int kModbus = 776;
constexpr int kMap = 14680;
constexpr int kSensors = 50;
constexpr int kAlarms = 100;
constexpr int kMeasurementSource = 65;

int SensorAt(int slot)
{
    return kSensor + kSensorSize * slot;
}

void PutSensor(QByteArray& image, int slot, const char* name, int source, int mode = 0, int related = 0)
{
    K8WriteU16(image, SensorAt(slot) + 12, quint16(source));
    K8WriteU16(image, SensorAt(slot) + 14, quint16(related));
    K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u);
    image.replace(SensorAt(slot) + 16, int(qstrlen(name)), name);
    K8WriteU32(image, SensorAt(slot) + 104, quint32(mode));
}

void PutAlarm(QByteArray& image, int slot, const char* name, int sensor)
{
    image[kAlarm + kAlarmSize * slot + 12] = char(sensor);
    image[kAlarm + kAlarmSize * slot + 14] = 1;
    image.replace(kAlarm + kAlarmSize * slot + 15, int(qstrlen(name)), name);
}

void PutMapEntry(QByteArray& image, int entry, int key, int first, int count)
{
    K8WriteU32(image, kMap + 8 * entry, quint32(key));
    image[kMap + 8 * entry + 4] = char(first);
    image[kMap + 8 * entry + 5] = char(count);
}

// A logger whose records point at one another every way the editor lets
// them: sensors on an SDI-12 device's and a Modbus device's measurements, a
// wind pair, alarms on a plain sensor, on a device's sensor and on a pair's.
QByteArray PointingImage()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    image[58] = char(TDeviceRig::kAddress);
    image.replace(618, 13, "river-gauge-7");
    K8WriteU32(image, kK8StampOffset, kConfigId);
    image[kSdi12] = '3';
    image.replace(kSdi12 + 1, 6, "ProbeA");
    K8WriteU32(image, kSdi12 + 24, 2);
    PutMapEntry(image, 0, 5, 0, 2);
    image[kModbus + 4] = 1;
    K8WriteU16(image, kModbus + 24, 1);
    K8WriteU16(image, kModbus + 26, 3);
    K8WriteU16(image, kModbus + 28, 1);
    image.replace(kModbus + 51, 5, "Meter");
    PutMapEntry(image, 1, 64, 2, 3);
    PutSensor(image, 0, "Level", 1);
    PutSensor(image, 1, "Stage", kMeasurementSource + 0);
    PutSensor(image, 2, "Temp", kMeasurementSource + 1);
    PutSensor(image, 3, "Flow", kMeasurementSource + 2);
    PutSensor(image, 4, "Head", kMeasurementSource + 4);
    PutSensor(image, 5, "Speed", 1, 4, 7);
    PutSensor(image, 6, "Heading", 1, 5, 6);
    PutAlarm(image, 0, "High Stage", 2);
    PutAlarm(image, 1, "Gale", 7);
    PutAlarm(image, 2, "Low Level", 1);
    PutAlarm(image, 3, "Flow", 4);
    return image;
}

struct TSequenceRig {
    explicit TSequenceRig(const QByteArray& held)
    {
        std::vector<TSimDeltaField> fields;
        for (int i = 0; i < kK8ParameterCount; ++i) {
            const TK8Field f = *K8FieldAt(i);
            fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
        }
        InstallDeltaWindow(Rig.Sim.Device, EncodeSimDeltaBlocks(held, fields, kK8TransferBlockSize), kConfigId);
        Retrieved = Rig.ConnectAs(kK8Type) && Rig.Comms.GetConfig() == TResultCode::Done;
        Rig.Sim.Device.Writes.clear();
        Rig.Profile.CalibrationBlock.replace(38, 5, "1.6.5");
        TK8EditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Rig.Base.path();
        services.LogsFolder = Rig.Base.filePath(QStringLiteral("Logs"));
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerComms = &Rig.Comms;
        Frame->LoggerProfile = &Rig.Profile;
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

    QList<int> Nodes() const
    {
        QList<int> nodes;
        for (QTreeWidgetItemIterator it(Frame->Tree()); *it; ++it)
            nodes << (*it)->data(0, Qt::UserRole).toInt();
        return nodes;
    }

    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }

    TDeviceRig Rig{kK8Type, TSimTransport::TcpClient};
    bool Retrieved = false;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
};

// The measurement slots (0-191) a map entry holds.
std::set<int> HeldSlots(const QByteArray& image)
{
    std::set<int> held;
    for (int e = 0; e < 64; ++e) {
        if (K8ReadU32(image, kMap + 8 * e) == 0)
            continue;
        const int first = quint8(image[kMap + 8 * e + 4]);
        for (int i = first; i < first + quint8(image[kMap + 8 * e + 5]) && i < 192; ++i)
            held.insert(i);
    }
    return held;
}

// Who points at what: each sensor's source, each sensor's related sensor,
// each alarm's sensor ("s3 source 66", "s6 related 7", "a1 sensor 2").
std::set<std::string> Pointers(const QByteArray& image)
{
    std::set<std::string> pointers;
    for (int n = 0; n < kSensors; ++n) {
        if (const int source = K8ReadU16(image, SensorAt(n) + 12))
            pointers.insert("s" + std::to_string(n + 1) + " source " + std::to_string(source));
        if (const int related = K8ReadU16(image, SensorAt(n) + 14))
            pointers.insert("s" + std::to_string(n + 1) + " related " + std::to_string(related));
    }
    for (int j = 0; j < kAlarms; ++j)
        if (const int sensor = quint8(image[kAlarm + kAlarmSize * j + 12]))
            pointers.insert("a" + std::to_string(j + 1) + " sensor " + std::to_string(sensor));
    return pointers;
}

// The pointers that break the rule: a sensor on a measurement no block
// holds, a sensor naming a partner that is gone or does not name it back.
QStringList BrokenPointers(const QByteArray& image)
{
    QStringList broken;
    const std::set<int> held = HeldSlots(image);
    for (int n = 0; n < kSensors; ++n) {
        const int source = K8ReadU16(image, SensorAt(n) + 12);
        if (source >= kMeasurementSource && source < kMeasurementSource + 192 &&
            !held.contains(source - kMeasurementSource))
            broken << QStringLiteral("sensor %1 reads freed measurement %2").arg(n + 1).arg(source);
        const int related = K8ReadU16(image, SensorAt(n) + 14);
        if (related >= 1 && related <= kSensors && source != 0 &&
            (K8ReadU16(image, SensorAt(related - 1) + 12) == 0 ||
             K8ReadU16(image, SensorAt(related - 1) + 14) != n + 1))
            broken << QStringLiteral("sensor %1 names partner %2, which is gone").arg(n + 1).arg(related);
    }
    return broken;
}

} // namespace

// (c) Every delete of a record another record points at, and every delete
// of a Modbus variable sensors read: the pointers follow one rule (a sensor
// of a deleted device or variable reads nothing, a partner of a deleted wind
// sensor names none, an alarm of a deleted sensor keeps it and shows it
// held), every page opens without a word, Save and Send go through and the
// logger holds what the editor holds, and an add of each kind afterwards
// takes nothing it was not given.
TEST(K8EditorSequences, EveryDeleteOfARecordPointedAtLeavesSoundPointersAndAWayOn)
{
    struct TDelete {
        std::string Name;
        int Node;    // the tree node deleted
        int Row = -1; // a Modbus variable of node 400 deleted instead (its row)
    };
    std::vector<TDelete> deletes;
    {
        TSequenceRig probe(PointingImage());
        ASSERT_TRUE(probe.Retrieved);
        for (const int node : probe.Nodes())
            if ((node >= K8Node::FirstSensor && node < K8Node::FirstSensor + kSensors) ||
                (node >= K8Node::FirstAlarm && node < K8Node::FirstAlarm + kAlarms) ||
                (node >= K8Node::FirstSdi12Device && node < K8Node::FirstSdi12Device + 10) ||
                (node >= K8Node::FirstModbusDevice && node < K8Node::FirstModbusDevice + 10) ||
                node == K8Node::WindDevice)
                deletes.push_back({"node " + std::to_string(node), node});
        for (int row = 0; row < 3; ++row)
            deletes.push_back({"Modbus variable " + std::to_string(row + 1), K8Node::FirstModbusDevice, row});
    }
    ASSERT_EQ(deletes.size(), size_t(7 + 1 + 4 + 1 + 1 + 3));
    int sequences = 0;
    // Each delete with each alarm the last one seen before it (its page's
    // controls then still stand for it).
    std::vector<std::pair<TDelete, int>> runs;
    for (const TDelete& d : deletes)
        for (int alarm = 0; alarm < 4; ++alarm)
            runs.push_back({d, K8Node::FirstAlarm + alarm});
    for (const auto& [d, seen] : runs) {
        SCOPED_TRACE(d.Name + ", alarm node " + std::to_string(seen) + " seen last");
        TSequenceRig rig(PointingImage());
        ASSERT_TRUE(rig.Retrieved);
        const QByteArray before = rig.Working();
        ASSERT_TRUE(rig.Frame->ClickNode(seen));
        ASSERT_TRUE(rig.Frame->ClickNode(d.Node));
        if (d.Row >= 0) {
            auto* rows = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
            ASSERT_EQ(rows->count(), 3);
            rows->item(d.Row)->setCheckState(Qt::Checked);
            rig.Frame->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        } else {
            rig.Rig.Prompter.QueueResult(TModalResult::Yes);
            rig.Frame->DeleteSelected();
        }
        rig.Rig.Prompter.Clear();

        EXPECT_EQ(BrokenPointers(rig.Working()).join(u'|').toStdString(), "");
        // A variable deleted: the sensors on later variables follow them.
        if (d.Row >= 0) {
            const int source4 = K8ReadU16(rig.Working(), SensorAt(3) + 12);
            const int source5 = K8ReadU16(rig.Working(), SensorAt(4) + 12);
            const int first = quint8(rig.Working()[kMap + 8 + 4]);
            EXPECT_EQ(source4, d.Row == 0 ? 0 : kMeasurementSource + first) << "Flow read variable 1";
            EXPECT_EQ(source5, d.Row == 2 ? 0 : kMeasurementSource + first + 1) << "Head read variable 3";
        }
        // Alarms keep their sensors; one whose sensor is gone shows it held.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(rig.Working()[kAlarm + kAlarmSize * j + 12],
                      d.Node == K8Node::FirstAlarm + j ? char(0) : before[kAlarm + kAlarmSize * j + 12])
                << "alarm " << j + 1;
        for (const int node : rig.Nodes()) {
            if (node == K8Node::AddSensor || node == K8Node::AddAlarm || node == K8Node::AddSdi12Device ||
                node == K8Node::AddModbusDevice)
                continue;
            EXPECT_TRUE(rig.Frame->ClickNode(node)) << node;
            if (node >= K8Node::FirstAlarm && node < K8Node::FirstAlarm + kAlarms) {
                const int sensor = quint8(rig.Working()[kAlarm + kAlarmSize * (node - K8Node::FirstAlarm) + 12]);
                const bool gone = K8ReadU16(rig.Working(), SensorAt(sensor - 1) + 12) == 0;
                auto* list = rig.Frame->findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
                EXPECT_EQ(IsHeld(list), gone) << "alarm node " << node << " shows " << list->currentText().toStdString();
                EXPECT_FALSE(list->currentText().isEmpty()) << "alarm node " << node;
            }
        }
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "") << "every page opens without a word";
        EXPECT_TRUE(rig.Frame->ValidateGeneral(true));
        const QString path = rig.Rig.Base.filePath(QStringLiteral("after-delete.tamrixk8cfg"));
        rig.Rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        EXPECT_TRUE(QFileInfo::exists(path));
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        EXPECT_EQ(WaitUntil(rig.Rig.Clock, 2000, 10, [&] { return rig.Rig.Sim.Device.K8Commits == 1; }),
                  TWaitResult::Done);
        EXPECT_EQ(*rig.Rig.Profile.K8Image, rig.Working()) << "the logger holds what the editor holds";
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "Configuration sent successfully");
        rig.Rig.Prompter.Clear();

        // An add of each kind takes nothing it was not given: no sensor
        // reads a new device, no alarm watches a new sensor.
        const std::set<std::string> pointers = Pointers(rig.Working());
        const std::set<int> slotsBefore = HeldSlots(rig.Working());
        EXPECT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
        const int added = rig.Frame->Tree()->currentItem()->data(0, Qt::UserRole).toInt() - K8Node::FirstSensor;
        if (added < 0 || added >= kSensors) {
            ADD_FAILURE() << "no sensor added: the editor stays on node " << added + K8Node::FirstSensor;
            continue;
        }
        for (int j = 0; j < kAlarms; ++j)
            EXPECT_NE(quint8(rig.Working()[kAlarm + kAlarmSize * j + 12]), added + 1)
                << "alarm " << j + 1 << " watches the new sensor " << added + 1;
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSdi12Device));
        auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
        address->setCurrentIndex(address->findText(QStringLiteral("5")));
        rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(3);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddModbusDevice));
        auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
        add->click();
        add->click();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "");
        EXPECT_EQ(Pointers(rig.Working()), pointers);
        EXPECT_EQ(BrokenPointers(rig.Working()).join(u'|').toStdString(), "");
        const std::set<int> slotsAfter = HeldSlots(rig.Working());
        EXPECT_GT(slotsAfter.size(), slotsBefore.size()) << "the new devices have measurements";
        for (int n = 0; n < kSensors; ++n) {
            const int slot = K8ReadU16(rig.Working(), SensorAt(n) + 12) - kMeasurementSource;
            EXPECT_FALSE(slotsAfter.contains(slot) && !slotsBefore.contains(slot))
                << "sensor " << n + 1 << " reads a new device's measurement " << slot;
        }
        ++sequences;
    }
    std::printf("K8 delete sequences: %d (%d deletes, each with each of 4 alarms seen last; every page, Save, "
                "Send and an add of each kind after each)\n",
                sequences, int(deletes.size()));
}

namespace {

// What the logger holds: the image it gave at the rig's Retrieve with every
// record a commit applied since (a record fills its parameter from the
// start, and the logger clears the rest of it).
QByteArray LoggerMemory(const TSequenceRig& rig, const QByteArray& read)
{
    QByteArray image = read;
    for (const auto& [id, bytes] : rig.Rig.Sim.Device.K8Parameters)
        if (const std::optional<TK8Field> field = K8FieldOf(id))
            image.replace(field->Offset, field->Size, bytes.left(field->Size).leftJustified(field->Size, '\0'));
    return image;
}

// The parameters two images hold differently ("id 47 @14"): the logger
// holds its parameters, the rest of an image is the program's own.
std::string ParametersUnlike(const QByteArray& a, const QByteArray& b)
{
    std::string unlike;
    for (int i = 0; i < kK8ParameterCount; ++i) {
        const TK8Field f = *K8FieldAt(i);
        if (a.mid(f.Offset, f.Size) != b.mid(f.Offset, f.Size))
            unlike += (unlike.empty() ? "" : ", ") + ("id " + std::to_string(f.Id) + " @" + std::to_string(f.Offset));
    }
    return unlike;
}

void PressInTree(TSequenceRig& rig, int node, Qt::Key key)
{
    ASSERT_TRUE(rig.Frame->ClickNode(node)) << node;
    QTreeWidget* tree = rig.Frame->Tree();
    tree->setFocus();
    if (key == Qt::Key_Delete) {
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        QTest::keyClick(tree, Qt::Key_Delete);
        return;
    }
    QTest::keyPress(tree, Qt::Key_Control);
    QTest::keyClick(tree, key, Qt::ControlModifier);
    QTest::keyRelease(tree, Qt::Key_Control);
}

void PickEntry(TSequenceRig& rig, const char* list, int entry)
{
    auto* box = rig.Frame->findChild<QComboBox*>(QLatin1String(list));
    ASSERT_NE(box, nullptr) << list;
    box->setCurrentIndex(entry);
}

} // namespace

// A record deleted, copied or added in the tree (each kind: sensors, alarms,
// SDI-12 devices, Modbus devices and their registers), then a Send the
// logger refuses, whose link is cut, or whose block's reply is lost, before
// the logger applies anything: the profile and the image the editor takes
// as the logger's (its binder's loaded image, what set-backs and Discard
// measure against) are what the logger holds, byte for byte; the record
// stays a change in the working copy; and the next Send delivers it.
TEST(K8EditorSequences, ARecordChangedThenASendTheLoggerDidNotTakeLeavesTheEditorOnWhatTheLoggerHolds)
{
    struct TChange {
        std::string Name;
        std::function<void(TSequenceRig&)> Make;
    };
    const auto press = [](int node, Qt::Key key) { return [=](TSequenceRig& rig) { PressInTree(rig, node, key); }; };
    const auto addRegister = [](TSequenceRig& rig) {
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    };
    const std::vector<TChange> changes = {
        {"a sensor deleted", press(K8Node::FirstSensor, Qt::Key_Delete)},
        {"a sensor copied", press(K8Node::FirstSensor, Qt::Key_C)},
        {"a sensor added with a source",
         [](TSequenceRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
             PickEntry(rig, "cboSensorSource", 1);
         }},
        {"an alarm deleted", press(K8Node::FirstAlarm, Qt::Key_Delete)},
        {"an alarm copied", press(K8Node::FirstAlarm, Qt::Key_C)},
        {"an alarm added on a sensor",
         [](TSequenceRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddAlarm));
             PickEntry(rig, "cboAlarmSensor", 1);
         }},
        {"an SDI-12 device deleted", press(K8Node::FirstSdi12Device, Qt::Key_Delete)},
        {"an SDI-12 device copied", press(K8Node::FirstSdi12Device, Qt::Key_C)},
        {"an SDI-12 device added",
         [](TSequenceRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSdi12Device));
             auto* address = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
             address->setCurrentIndex(address->findText(QStringLiteral("5")));
             rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(3);
         }},
        {"a Modbus device deleted", press(K8Node::FirstModbusDevice, Qt::Key_Delete)},
        {"a Modbus device copied", press(K8Node::FirstModbusDevice, Qt::Key_C)},
        {"a Modbus device added",
         [](TSequenceRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddModbusDevice));
             rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
         }},
        {"a Modbus register added", addRegister},
        {"a Modbus register deleted",
         [](TSequenceRig& rig) {
             ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
             auto* rows = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
             ASSERT_EQ(rows->count(), 3);
             rows->item(0)->setCheckState(Qt::Checked);
             rig.Frame->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
         }},
    };
    struct TFault {
        std::string Name;
        TSimFaults::TFrom Way;
        int N; // the request (a reply lost: the change) of the Send it meets
    };
    // A Send empties the logger's hold, reads the configuration's
    // identifier, then writes its first block and ends it (requests 1-4).
    const TFault faults[] = {
        {"refused at its first request", TSimFaults::TFrom::Refused, 1},
        {"refused at its first block", TSimFaults::TFrom::Refused, 3},
        {"the reply to its first block lost", TSimFaults::TFrom::ReplyLost, 2},
        {"cut at its first block", TSimFaults::TFrom::Cut, 3},
    };
    for (const TChange& change : changes)
        for (const TFault& fault : faults) {
            SCOPED_TRACE(change.Name + ", then a Send " + fault.Name);
            TSequenceRig rig(PointingImage());
            ASSERT_TRUE(rig.Retrieved);
            rig.Frame->show();
            const QByteArray read = *rig.Rig.Profile.K8Image;
            ASSERT_NO_FATAL_FAILURE(change.Make(rig));
            ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
            ASSERT_NE(ParametersUnlike(rig.Working(), read), "") << "the change is one";
            rig.Rig.Prompter.Clear();

            TSimLogger& sim = rig.Rig.Sim.Logger;
            sim.Faults = TSimFaults{};
            sim.Faults.FailRequest(fault.Way, sim.Counters.Requests, fault.N);
            sim.Faults.LoseItsRetriesToo = fault.Way == TSimFaults::TFrom::ReplyLost;
            const QByteArray working = rig.Working();
            ASSERT_TRUE(rig.Execute(kActionSendConfig));
            EXPECT_EQ(WaitUntil(rig.Rig.Clock, 5000, 10, [&] { return !rig.Rig.Comms.CommandActive(); }),
                      TWaitResult::Done);
            EXPECT_TRUE(sim.Counters.Refused > 0 || sim.Counters.RepliesLost > 0 || !rig.Rig.Comms.Connected())
                << "the fault met the Send";
            sim.Faults = TSimFaults{};

            const QByteArray held = LoggerMemory(rig, read);
            EXPECT_EQ(ParametersUnlike(held, read), "") << "the logger applied nothing";
            EXPECT_EQ(ParametersUnlike(*rig.Rig.Profile.K8Image, held), "") << "the profile";
            EXPECT_EQ(ParametersUnlike(rig.Frame->Binder()->Loaded(), held), "") << "the binder's loaded image";
            EXPECT_EQ(ParametersUnlike(rig.Working(), working), "") << "the working copy keeps the change";
            EXPECT_TRUE(rig.Frame->Session()->Modified());

            // The user connects again and sends: the logger takes the change.
            if (!rig.Rig.Comms.Connected())
                ASSERT_TRUE(rig.Rig.ConnectAs(kK8Type));
            const int commits = rig.Rig.Sim.Device.K8Commits;
            rig.Rig.Prompter.Clear();
            ASSERT_TRUE(rig.Execute(kActionSendConfig));
            EXPECT_EQ(WaitUntil(rig.Rig.Clock, 5000, 10, [&] { return rig.Rig.Sim.Device.K8Commits > commits; }),
                      TWaitResult::Done);
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "Configuration sent successfully");
            const QByteArray taken = LoggerMemory(rig, read);
            EXPECT_EQ(ParametersUnlike(rig.Working(), taken), "") << "the second Send delivers the change";
            EXPECT_EQ(ParametersUnlike(rig.Frame->Binder()->Loaded(), taken), "");
            EXPECT_FALSE(rig.Frame->Session()->Modified());
        }
}

// The site name typed and sent: the logger applies the records at the
// commit, then refuses the read of its configuration's identifier that
// follows, once. It answered, so the editor asks it again and learns that
// it took the Send: the user is told so, and the profile, the binder's
// loaded image and the working copy are what the logger holds.
TEST(K8EditorSequences, AReadRefusedAfterTheCommitIsAskedAgainAndTheSendIsConfirmed)
{
    TSequenceRig rig(PointingImage());
    ASSERT_TRUE(rig.Retrieved);
    rig.Frame->show();
    const QByteArray read = *rig.Rig.Profile.K8Image;
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(site, nullptr);
    site->setFocus();
    site->selectAll();
    QTest::keyClicks(site, QStringLiteral("1357"));
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
    rig.Rig.Prompter.Clear();

    // Emptying the hold, the identifier, the block and its end, the
    // commit: the identifier read after the commit is request 6.
    TSimLogger& sim = rig.Rig.Sim.Logger;
    sim.Faults = TSimFaults{};
    sim.Faults.FailRequest(TSimFaults::TFrom::Refused, sim.Counters.Requests, 6);
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    EXPECT_EQ(WaitUntil(rig.Rig.Clock, 5000, 10, [&] { return !rig.Rig.Comms.CommandActive(); }),
              TWaitResult::Done);
    EXPECT_EQ(sim.Counters.Refused, 1) << "the read after the commit was refused";
    sim.Faults = TSimFaults{};
    EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, 1);

    const QByteArray held = LoggerMemory(rig, read);
    EXPECT_EQ(held.mid(14, 5), QByteArray("1357\0", 5)) << "the logger took the site name";
    EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "Configuration sent successfully");
    EXPECT_EQ(ParametersUnlike(*rig.Rig.Profile.K8Image, held), "") << "the profile";
    EXPECT_EQ(ParametersUnlike(rig.Frame->Binder()->Loaded(), held), "") << "the binder's loaded image";
    EXPECT_EQ(ParametersUnlike(rig.Working(), held), "") << "the working copy";
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

// A change made (the site name typed, a sensor copied) and sent; the link
// is cut at the commit (the logger applies nothing) or at the read of the
// identifier that confirms it (the logger applied the records): nobody
// knows which, and the editor says the logger may hold some of the
// changes, keeps them to send and marks the profile's configuration
// unconfirmed. Once the window opens the link again the logger is asked:
// the profile, its files, the binder's loaded image and the changes left
// to send are what the logger holds, byte for byte, and a Send the logger
// took leaves nothing to send.
TEST(K8EditorSequences, ASendCutAfterItsBlocksIsAskedAtTheNextConnectionWhatTheLoggerHolds)
{
    struct TCase {
        std::string Name;
        std::function<void(TSequenceRig&)> Make;
        int CutAt; // the request of the Send the link is cut at
        bool Applied;
    };
    const auto typeSiteName = [](TSequenceRig& rig) {
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        site->setFocus();
        site->selectAll();
        QTest::keyClicks(site, QStringLiteral("1357"));
    };
    const auto copySensor = [](TSequenceRig& rig) { PressInTree(rig, K8Node::FirstSensor, Qt::Key_C); };
    // Emptying the hold, the identifier, the block and its end, the commit
    // (request 5), the identifier read that confirms it (request 6).
    const TCase cases[] = {
        {"the site name typed, the link cut at the read after the commit", typeSiteName, 6, true},
        {"a sensor copied, the link cut at the read after the commit", copySensor, 6, true},
        {"the site name typed, the link cut at the commit", typeSiteName, 5, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSequenceRig rig(PointingImage());
        ASSERT_TRUE(rig.Retrieved);
        rig.Frame->show();
        const QByteArray read = *rig.Rig.Profile.K8Image;
        ASSERT_NO_FATAL_FAILURE(c.Make(rig));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        rig.Rig.Prompter.Clear();

        TSimLogger& sim = rig.Rig.Sim.Logger;
        sim.Faults = TSimFaults{};
        sim.Faults.FailRequest(TSimFaults::TFrom::Cut, sim.Counters.Requests, c.CutAt);
        const QByteArray working = rig.Working();
        ASSERT_TRUE(rig.Execute(kActionSendConfig));
        EXPECT_EQ(WaitUntil(rig.Rig.Clock, 5000, 10, [&] { return !rig.Rig.Comms.CommandActive(); }),
                  TWaitResult::Done);
        sim.Faults = TSimFaults{};
        ASSERT_FALSE(rig.Rig.Comms.Connected()) << "the link was cut";
        EXPECT_EQ(rig.Rig.Sim.Device.K8Commits, c.Applied ? 1 : 0);
        const QByteArray held = LoggerMemory(rig, read);
        EXPECT_EQ(ParametersUnlike(held, read).empty(), !c.Applied) << "the logger applied the records or none";
        EXPECT_NE(rig.Rig.Prompter.Messages().join(u'|').toStdString().find("may hold"), std::string::npos)
            << rig.Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_TRUE(rig.Frame->Session()->Modified()) << "the changes go again";
        EXPECT_TRUE(rig.Rig.Profile.ConfigUnconfirmed);

        // The window opens the link again, keeping the editor.
        ASSERT_TRUE(rig.Rig.ConnectAs(kK8Type));
        static_cast<TfrContentFrame&>(*rig.Frame).LinkReopened();
        EXPECT_EQ(ParametersUnlike(*rig.Rig.Profile.K8Image, held), "") << "the profile";
        EXPECT_EQ(ParametersUnlike(rig.Frame->Binder()->Loaded(), held), "") << "the binder's loaded image";
        // What the user made, with what the logger holds after a text's end
        // where it took the text.
        EXPECT_EQ(ParametersUnlike(rig.Working(), c.Applied ? held : working), "") << "the working copy";
        EXPECT_FALSE(rig.Rig.Profile.ConfigUnconfirmed);
        EXPECT_EQ(rig.Frame->Session()->Modified(), !c.Applied) << "left to send: only what the logger lacks";
        if (!c.Applied) {
            // The change still goes, and the logger takes it.
            const int commits = rig.Rig.Sim.Device.K8Commits;
            rig.Rig.Prompter.Clear();
            ASSERT_TRUE(rig.Execute(kActionSendConfig));
            EXPECT_EQ(WaitUntil(rig.Rig.Clock, 5000, 10, [&] { return rig.Rig.Sim.Device.K8Commits > commits; }),
                      TWaitResult::Done);
            EXPECT_EQ(rig.Rig.Prompter.Messages().join(u'|').toStdString(), "Configuration sent successfully");
            EXPECT_EQ(ParametersUnlike(LoggerMemory(rig, read), rig.Working()), "");
            EXPECT_EQ(LoggerMemory(rig, read).mid(14, 5), QByteArray("1357\0", 5));
            EXPECT_FALSE(rig.Frame->Session()->Modified());
        }
    }
}

namespace {

// What a typed wall-clock time stands for: its next occurrence from now,
// the first instant at or after now with that wall time under the option.
QTime ExpectedUtc(const QTime& typed, int option, const QTimeZone& zone, const QDateTime& now)
{
    if (option != 1 && option != 2)
        return typed;
    // The stretches of one offset from now on, from the zone's transitions:
    // the first instant at or after now with the wall-clock time typed.
    QDateTime from = now.toUTC();
    int offset = option == 1 ? zone.standardTimeOffset(from) : zone.offsetFromUtc(from);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, from.addDays(4));
    for (qsizetype k = 0; k <= changes.size(); ++k) {
        const QDateTime until = k < changes.size() ? changes[k].atUtc : from.addDays(400);
        QDateTime instant = QDateTime(from.addSecs(offset).date(), typed, QTimeZone::utc()).addSecs(-offset);
        if (instant < from)
            instant = instant.addDays(1);
        if (instant < until)
            return instant.time();
        if (k < changes.size()) {
            from = std::max(from, changes[k].atUtc);
            offset = option == 1 ? changes[k].standardTimeOffset : changes[k].offsetFromUtc;
        }
    }
    return {};
}

struct TTimeControl {
    const char* Name;
    int Node;
    int Hour, Minute, Second; // second -1: none
    bool Standard;            // shown in standard time whatever the option
};

// Every time of day the K8 editor lets the user type: the DIO and DO
// schedules, the comms module's schedule, the SDI-12 device's first
// measurement and first command.
const TTimeControl kTimeControls[] = {
    {"dtpDIOStart", K8Node::DigitalIO, 3988, 3989, 4025, false},
    {"dtpDIOEnd", K8Node::DigitalIO, 3990, 3991, 4026, false},
    {"dtpDOStart", K8Node::DigitalIO, 3976, 3977, 4023, false},
    {"dtpDOEnd", K8Node::DigitalIO, 3978, 3979, 4024, false},
    {"dtpCommsStart", K8Node::CommsModule1, 76 + 258, 76 + 259, -1, false},
    {"dtpCommsEnd", K8Node::CommsModule1, 76 + 260, 76 + 261, -1, false},
    {"dtpMeasureStartTime", K8Node::FirstSdi12Device, kSdi12 + 28, kSdi12 + 29, kSdi12 + 30, true},
    {"dtpCustomStartTime", K8Node::FirstSdi12Device, kSdi12 + 42, kSdi12 + 43, kSdi12 + 44, true},
};

} // namespace

// (d) Every time-of-day control typed in Berlin and on Lord Howe on both
// days the clocks change, at hours across the day, under each time option:
// stored as its next occurrence from now (see ExpectedUtc); the SDI-12
// times in standard time under every option.
TEST(K8EditorSequences, EveryTimeOfDayTypedOnAClockChangeDayIsStoredAsTheInstantTyped)
{
    struct TDay {
        const char* Zone;
        QDate Day; // the UTC date of the change
    };
    const TDay days[] = {
        {"Europe/Berlin", QDate(2026, 3, 29)},
        {"Europe/Berlin", QDate(2026, 10, 25)},
        {"Australia/Lord_Howe", QDate(2026, 4, 4)},
        {"Australia/Lord_Howe", QDate(2026, 10, 3)},
    };
    const QTime typed[] = {QTime(0, 20, 5), QTime(1, 50), QTime(2, 10, 30), QTime(2, 35), QTime(2, 50),
                           QTime(3, 10), QTime(12, 0), QTime(23, 40)};
    QByteArray image = PointingImage();
    image.replace(kSdi12 + 34, 1, "R"); // a custom command, so its times are open
    int checked = 0;
    for (const TDay& day : days) {
        const QTimeZone zone{QByteArray(day.Zone)};
        ASSERT_TRUE(zone.isValid());
        for (int option = 0; option <= 2; ++option) {
            for (const int hour : {-1, 1, 7, 13, 15, 16, 19, 23}) {
                const QDateTime now = QDateTime(day.Day, QTime(0, 20), QTimeZone::utc()).addSecs(hour * 3600);
                SCOPED_TRACE(std::string(day.Zone) + " option " + std::to_string(option) + " now " +
                             now.toString(Qt::ISODate).toStdString());
                QTemporaryDir base;
                TManualClock clock(now);
                TScriptedPrompter prompter;
                TLoggerProfile profile;
                profile.SetBaseFolder(base.path() + QLatin1Char('/'));
                profile.Name = QStringLiteral("times");
                profile.SetLoggerType(kK8Type);
                profile.LogFlags = 0x040C;
                profile.K8Image = std::make_unique<QByteArray>(image);
                profile.CalibrationBlock.replace(38, 5, "1.6.5");
                TK8EditorServices services;
                services.Prompter = &prompter;
                services.Clock = &clock;
                services.Zone = zone;
                services.TimeOption = option;
                services.BaseFolder = base.path();
                TfrCfgTamrixK8 frame(nullptr, services);
                frame.LoggerProfile = &profile;
                frame.Initialise();
                for (const QTime& time : typed) {
                    for (const TTimeControl& control : kTimeControls) {
                        ASSERT_TRUE(frame.ClickNode(control.Node)) << control.Name;
                        auto* edit = frame.findChild<QTimeEdit*>(QLatin1String(control.Name));
                        ASSERT_NE(edit, nullptr) << control.Name;
                        edit->setTime(time);
                    }
                    ASSERT_TRUE(frame.ClickNode(K8Node::System));
                    const QByteArray& working = frame.Session()->WorkingCopy();
                    for (const TTimeControl& control : kTimeControls) {
                        const QTime shown = control.Second < 0 ? QTime(time.hour(), time.minute()) : time;
                        const QTime expected =
                            control.Standard ? shown.addSecs(-zone.standardTimeOffset(now))
                                             : ExpectedUtc(shown, option, zone, now);
                        const QTime stored(working[control.Hour], working[control.Minute],
                                           control.Second < 0 ? 0 : int(working[control.Second]));
                        EXPECT_EQ(stored, expected) << control.Name << " typed " << time.toString().toStdString();
                        ++checked;
                    }
                }
                EXPECT_EQ(prompter.Messages(), QStringList());
            }
        }
    }
    std::printf("K8 times typed on clock-change days: %d (4 days, 3 options, 8 hours, %d times, %d controls)\n",
                checked, int(std::size(typed)), int(std::size(kTimeControls)));
}

} // namespace k8_editor_sequences_test
