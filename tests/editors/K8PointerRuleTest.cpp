// ctest-label: regional
// ctest-regional-skip: DeletingADeviceNamesTheSensorsItSwitchesOffAndShowsThemOff
// The K8 editor's records that point at records, through its widgets:
// measurement blocks never handed a measurement a sensor still reads, the
// sensors a delete switches off named before it and shown off after it, an
// add refused because its only slot is still pointed at, and logs a folder
// does not take; every step is judged by the one pointer rule.
#include "Clock.h"
#include "K8Image.h"
#include "K8ModbusRemap.h"
#include "K8PageKit.h"
#include "K8PointerRule.h"
#include "Prompter.h"
#include "Sdi12Remap.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TK8Records.h"
#include "TLoggerProfile.h"
#include "TfrCfgTamrixK8.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace k8_pointer_rule_test {

namespace {

// Records: sensor 108 bytes at 4528 (source u16 +12, related u16 +14, name
// +16, process mode i32 +104); alarm 36 bytes at 9928 (sensor +12, name
// +15); SDI-12 device 48 bytes at 4048 (address +0, name +1, variables i32
// +24); Modbus device 68 bytes at 776 (channel +4, register count u16 +26,
// name +51); the measurement map's 8-byte entries at 14680 (key i32, first
// slot +4, count +5). Measurement i is read with the source 65 + i.
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kSdi12 = 4048;
constexpr int kModbus = 776;
constexpr int kMap = 14680;
constexpr int kFirmwareVersion = 38; // in the calibration block

int SensorAt(int slot)
{
    return kSensor + kSensorSize * slot;
}

void PutSensor(QByteArray& image, int slot, const char* name, int source)
{
    K8WriteU16(image, SensorAt(slot) + 12, quint16(source));
    K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u); // multiplier 1.0f
    image.replace(SensorAt(slot) + 16, int(qstrlen(name)), name);
}

void PutMapEntry(QByteArray& image, int entry, int key, int first, int count)
{
    K8WriteU32(image, kMap + 8 * entry, quint32(key));
    image[kMap + 8 * entry + 4] = char(first);
    image[kMap + 8 * entry + 5] = char(count);
}

void PutSdi12Device(QByteArray& image, int slot, char address, const char* name, int variables)
{
    image[kSdi12 + 48 * slot] = address;
    image.replace(kSdi12 + 48 * slot + 1, int(qstrlen(name)), name);
    K8WriteU32(image, kSdi12 + 48 * slot + 24, quint32(variables));
}

void PutModbusDevice(QByteArray& image, int slot, const char* name, int variables)
{
    const int base = kModbus + 68 * slot;
    image[base + 4] = 1;
    K8WriteU16(image, base + 24, 1);
    K8WriteU16(image, base + 26, quint16(variables));
    K8WriteU16(image, base + 28, 1);
    image.replace(base + 51, int(qstrlen(name)), name);
}

// The block (first, count) of the map entry under key; (-1, 0) when none.
std::pair<int, int> BlockOf(const QByteArray& image, int key)
{
    for (int e = 0; e < 64; ++e)
        if (qint32(K8ReadU32(image, kMap + 8 * e)) == key)
            return {quint8(image[kMap + 8 * e + 4]), quint8(image[kMap + 8 * e + 5])};
    return {-1, 0};
}

QByteArray BaseImage()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    K8WriteU16(image, 58, 7);
    K8WriteU32(image, kK8StampOffset, 1'700'000'000u);
    return image;
}

struct TRig {
    explicit TRig(const QByteArray& image, int loggerType = 17, const QString& logsFolder = {})
        : Clock(QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()))
    {
        Profile.SetBaseFolder(Base.path() + QLatin1Char('/'));
        Profile.Name = QStringLiteral("rig");
        Profile.SetLoggerType(loggerType);
        Profile.CommsAddr = 7;
        Profile.LogFlags = 0x040C;
        Profile.K8Image = std::make_unique<QByteArray>(image);
        Profile.CalibrationBlock.replace(kFirmwareVersion, 5, "1.6.5");
        TK8EditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.LogsFolder = logsFolder.isEmpty() ? Base.filePath(QStringLiteral("Logs")) : logsFolder;
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Before = Working();
    }

    void Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame->ActionUpdate(action);
        ASSERT_TRUE(action.isEnabled());
        Frame->ActionExecute(action);
    }

    // Selects a record's node and presses Delete, answering the question.
    void Delete(int data, int answer = TModalResult::Yes)
    {
        ASSERT_TRUE(Frame->ClickNode(data));
        Prompter.Clear();
        Prompter.QueueResult(answer);
        Frame->DeleteSelected();
    }

    // The pointer rule over the steps since the last call.
    QStringList Faults()
    {
        const int sensors = Profile.Type == 18 ? 20 : 50;
        const QStringList faults = K8PointerFaults(Before, Working(), sensors, sensors == 20 ? 40 : 100);
        Before = Working();
        return faults;
    }

    QString Caption(int data)
    {
        QTreeWidgetItem* node = Frame->NodeOf(data);
        return node ? node->text(0) : QStringLiteral("<no node>");
    }

    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }
    int Source(int slot) { return K8ReadU16(Working(), SensorAt(slot) + 12); }

    QTemporaryDir Base;
    TManualClock Clock;
    TScriptedPrompter Prompter;
    TLoggerProfile Profile;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
    QByteArray Before;
};

void AddSdi12Device(TRig& rig, const char* address, int variables)
{
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSdi12Device));
    auto* box = rig.Frame->findChild<QComboBox*>(QStringLiteral("cbxSDI12Address"));
    box->setCurrentIndex(box->findText(QLatin1String(address)));
    rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(variables);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
}

void AddModbusVariables(TRig& rig, int device, int variables)
{
    ASSERT_TRUE(rig.Frame->ClickNode(device));
    auto* add = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnAdd"));
    for (int v = 0; v < variables; ++v)
        add->click();
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
}

} // namespace

// Sensor 1 "Orphan" reads measurement 0, which no device owns (as loggers
// in the field hold them). A device added (by its page, or a Modbus
// device's variables) takes the lowest run no block holds and no sensor
// reads; the orphan keeps reading nothing, shown "(Disabled)".
TEST(K8PointerRule, ANewBlockTakesNoMeasurementASensorStillReads)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Put;
        std::function<void(TRig&)> Add;
        int Key;
    };
    const TCase cases[] = {
        {"SDI-12 device at address 5", [](QByteArray&) {}, [](TRig& rig) { AddSdi12Device(rig, "5", 2); }, 7},
        {"Modbus device's first variables", [](QByteArray& image) { PutModbusDevice(image, 0, "Meter", 0); },
         [](TRig& rig) { AddModbusVariables(rig, K8Node::FirstModbusDevice, 2); }, 64},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        c.Put(image);
        PutSensor(image, 0, "Orphan", 65);
        PutSensor(image, 1, "Level", 1);
        TRig rig(image);
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Orphan (Disabled)")) << "it reads nothing";
        c.Add(rig);
        // One variable at a time, a Modbus block grows beside its old place.
        const auto [first, count] = BlockOf(rig.Working(), c.Key);
        EXPECT_EQ(count, 2);
        EXPECT_GE(first, 1) << "measurement 0 is still read";
        EXPECT_EQ(rig.Source(0), 65);
        EXPECT_EQ(MeasurementDeviceCode(rig.Working(), 0), 0) << "the orphan reads no device it was not given";
        EXPECT_EQ(rig.Faults(), QStringList());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
    }
}

// A block growing over its own slots (no other run is long enough) stops
// short of a measurement an orphan sensor reads: with no room beside it,
// nothing changes, and the scan's device finds no room either.
TEST(K8PointerRule, AGrowingBlockStopsShortOfAMeasurementASensorStillReads)
{
    for (const bool sdi12 : {true, false}) {
        SCOPED_TRACE(sdi12 ? "SDI-12" : "Modbus");
        QByteArray image = BaseImage();
        // The device grown holds 100-149 (entry 1); another holds 0-99; the
        // orphan "Seven" reads measurement 155 of the 42 free ones.
        PutSdi12Device(image, 0, '3', "Probe", 50);
        PutMapEntry(image, 0, sdi12 ? 64 : 5, 0, 100);
        PutMapEntry(image, 1, sdi12 ? 5 : 64, 100, 50);
        PutSensor(image, 6, "Seven", 65 + 155);
        const QByteArray before = image;
        if (sdi12) {
            K8WriteU32(image, kSdi12 + 24, 60);
            EXPECT_TRUE(RemapSdi12Sensors(image, 0, '3').isEmpty());
            K8WriteU32(image, kSdi12 + 24, 50);
        } else {
            EXPECT_TRUE(RemapModbusSensors(image, 0, 60).isEmpty());
        }
        EXPECT_EQ(image, before) << "no block over sensor 7's measurement";
        EXPECT_EQ(K8PointerFaults(before, image, 50, 100), QStringList());
    }
    // The scan's device: the only free run of 3 holds the orphan's measurement.
    QByteArray image = BaseImage();
    PutMapEntry(image, 0, 5, 0, 189);
    PutSensor(image, 0, "Orphan", 65 + 190);
    const QByteArray before = image;
    TK8Records records(image, 50, 100);
    TScannedSdi12Refusal why = TScannedSdi12Refusal::None;
    EXPECT_FALSE(records.AddScannedSdi12Device('7', QStringLiteral("Probe"), 3, QStringLiteral("M"), &why));
    EXPECT_EQ(why, TScannedSdi12Refusal::NoFreeMeasurements);
    EXPECT_EQ(image, before);
}

// "Stage" and "Temp" read device 1's two measurements; "Level" reads the
// supply voltage. The question names the sensors the delete switches off
// (Cancel keeps everything), and after it their nodes say "(Disabled)"; a
// device nobody reads asks the plain question.
TEST(K8PointerRule, DeletingADeviceNamesTheSensorsItSwitchesOffAndShowsThemOff)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Put;
        int Deleted;
        int Unread;
    };
    const TCase cases[] = {
        {"SDI-12",
         [](QByteArray& image) {
             PutSdi12Device(image, 0, '3', "ProbeA", 2);
             PutSdi12Device(image, 1, '4', "ProbeB", 1);
             PutMapEntry(image, 0, 5, 0, 2);
             PutMapEntry(image, 1, 6, 2, 1);
         },
         K8Node::FirstSdi12Device, K8Node::FirstSdi12Device + 1},
        {"Modbus",
         [](QByteArray& image) {
             PutModbusDevice(image, 0, "MeterA", 2);
             PutModbusDevice(image, 1, "MeterB", 1);
             PutMapEntry(image, 0, 64, 0, 2);
             PutMapEntry(image, 1, 65, 2, 1);
         },
         K8Node::FirstModbusDevice, K8Node::FirstModbusDevice + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        c.Put(image);
        PutSensor(image, 0, "Stage", 65);
        PutSensor(image, 1, "Temp", 66);
        PutSensor(image, 2, "Level", 1);
        TRig rig(image);
        const QByteArray loaded = rig.Working();

        rig.Delete(c.Deleted, TModalResult::Cancel);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        const QString question = rig.Prompter.Messages().first();
        EXPECT_TRUE(question.startsWith(QStringLiteral("Are you sure you want to delete the selected device?")));
        EXPECT_TRUE(question.contains(QStringLiteral("switched off"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Stage (sensor 1), Temp (sensor 2)"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Level")));
        EXPECT_EQ(rig.Working(), loaded) << "Cancel keeps everything";

        rig.Delete(c.Deleted);
        EXPECT_EQ(rig.Source(0), 0);
        EXPECT_EQ(rig.Source(1), 0);
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Stage (Disabled)"));
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 1), QStringLiteral("Temp (Disabled)"));
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 2), QStringLiteral("Level"));
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSensor));
        EXPECT_EQ(rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"))->currentText(),
                  QStringLiteral("Disabled"));
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Stage (Disabled)")) << "the page agrees";
        EXPECT_EQ(rig.Faults(), QStringList());

        rig.Delete(c.Unread);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(rig.Prompter.Messages().first(), QStringLiteral("Are you sure you want to delete the selected device?"));
        EXPECT_EQ(rig.Faults(), QStringList());
    }
}

// Variables 1 and 2 of "Meter" are read by "A" and "B". Deleting the
// checked second row names "B" first (Cancel keeps the rows), then switches
// it off and shows it so; "A" keeps its variable.
TEST(K8PointerRule, DeletingAModbusVariableASensorReadsNamesTheSensorFirst)
{
    QByteArray image = BaseImage();
    PutModbusDevice(image, 0, "Meter", 2);
    PutMapEntry(image, 0, 64, 0, 2);
    PutSensor(image, 0, "A", 65);
    PutSensor(image, 1, "B", 66);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
    auto* rows = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    ASSERT_EQ(rows->count(), 2);
    rows->item(1)->setCheckState(Qt::Checked);
    auto* remove = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnDelete"));

    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Cancel);
    remove->click();
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("B (sensor 2)")))
        << rig.Prompter.Messages().first().toStdString();
    EXPECT_FALSE(rig.Prompter.Messages().first().contains(QStringLiteral("A (sensor 1)")));
    EXPECT_EQ(rows->count(), 2) << "Cancel keeps the rows";
    EXPECT_EQ(rig.Source(1), 66);

    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    remove->click();
    EXPECT_EQ(rows->count(), 1);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_EQ(rig.Source(0), 65);
    EXPECT_EQ(rig.Source(1), 0);
    EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 1), QStringLiteral("B (Disabled)"));
    EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("A"));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "only the question";
    EXPECT_EQ(rig.Faults(), QStringList());
}

// A Pindrel (20 sensors) with 19 in use: alarm 1 still watches the deleted
// sensor 20, so "+ Add Sensor" adds nothing and says which record keeps the
// slot; with the alarm gone the add goes through; a full table refuses
// without a word, as it always has.
TEST(K8PointerRule, AddSensorSaysWhyWhenTheOnlyFreeSlotIsKeptForAnAlarm)
{
    QByteArray image = BaseImage();
    for (int i = 0; i < 19; ++i)
        PutSensor(image, i, "S", 1);
    image[kAlarm + 12] = 20;
    image.replace(kAlarm + 15, 4, "High");
    {
        TRig rig(image, 18);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
        EXPECT_EQ(rig.Frame->NodeOf(K8Node::FirstSensor + 19), nullptr);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        const QString message = rig.Prompter.Messages().first();
        EXPECT_TRUE(message.contains(QStringLiteral("No sensor was added"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("sensor 20 (kept for alarm 1)"))) << message.toStdString();
        EXPECT_EQ(rig.Faults(), QStringList());

        rig.Delete(K8Node::FirstAlarm);
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
        EXPECT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + 19), nullptr);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
    }
    // The wind wizard, needing two slots of which one is kept, says the same.
    {
        QByteArray eighteen = image;
        K8WriteU16(eighteen, SensorAt(18) + 12, 0);
        TRig rig(eighteen, 18);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::Sensors));
        rig.Prompter.Clear();
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnWindWizard"))->click();
        EXPECT_EQ(rig.Frame->NodeOf(K8Node::FirstSensor + 18), nullptr);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("sensor 20 (kept for alarm 1)")));
    }
    PutSensor(image, 19, "Twenty", 1);
    TRig full(image, 18);
    full.Prompter.Clear();
    ASSERT_TRUE(full.Frame->ClickNode(K8Node::AddSensor));
    EXPECT_TRUE(full.Prompter.Messages().isEmpty());
}

// A Pindrel whose table of one kind is full: its "+ Add" node clicked from
// the System page adds nothing, and the editor stays as it was, the System
// node chosen and its page on show with what the image holds; a Save to
// Disk the user cancels afterwards leaves it there too.
TEST(K8PointerRule, AnAddRefusedForAFullTableLeavesTheTreeAndThePageAsTheyWere)
{
    const struct {
        const char* Name;
        int AddNode;
        std::function<void(QByteArray&)> Fill;
    } rows[] = {
        {"sensors", K8Node::AddSensor,
         [](QByteArray& image) {
             for (int i = 0; i < 20; ++i)
                 PutSensor(image, i, "S", 1);
         }},
        {"alarms", K8Node::AddAlarm,
         [](QByteArray& image) {
             for (int j = 0; j < 40; ++j) {
                 image[kAlarm + 36 * j + 12] = 1;
                 image.replace(kAlarm + 36 * j + 15, 4, "High");
             }
         }},
        {"SDI-12 devices", K8Node::AddSdi12Device,
         [](QByteArray& image) {
             for (int d = 0; d < 10; ++d)
                 PutSdi12Device(image, d, char('0' + d), "Probe", 0);
         }},
        {"Modbus devices", K8Node::AddModbusDevice,
         [](QByteArray& image) {
             for (int d = 0; d < 10; ++d)
                 PutModbusDevice(image, d, "Meter", 0);
         }},
    };
    const auto nodes = [](const TRig& rig) {
        QList<int> data;
        for (QTreeWidgetItemIterator it(rig.Frame->Tree()); *it; ++it)
            data << (*it)->data(0, K8Kit::kNodeDataRole).toInt();
        return data;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image = BaseImage();
        PutSensor(image, 0, "Level", 1);
        row.Fill(image);
        TRig rig(image, 18);
        auto* site = rig.Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
        ASSERT_NE(site, nullptr);
        ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
        ASSERT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        const QList<int> before = nodes(rig);

        ASSERT_TRUE(rig.Frame->ClickNode(row.AddNode));
        EXPECT_EQ(nodes(rig), before) << "no node added";
        EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(K8Node::System));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
        EXPECT_EQ(site->text(), QStringLiteral("Upper Dam"));
        EXPECT_EQ(rig.Working(), rig.Before);
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        rig.Execute(kActionSaveConfig);
        EXPECT_EQ(rig.Frame->Tree()->currentItem(), rig.Frame->NodeOf(K8Node::System));
        EXPECT_EQ(rig.Frame->ActivePage(), QStringLiteral("tbsSystem"));
    }
}

// "Log SDI12 info" and the sensors' change log, into a Logs folder that is
// a file: each says the file could not be written, naming it; into a
// folder that takes it, the dump is written and nothing is said.
TEST(K8PointerRule, LogsTheLogsFolderCannotTakeAreToldNotDropped)
{
    QByteArray image = BaseImage();
    PutSdi12Device(image, 0, '3', "ProbeA", 1);
    PutMapEntry(image, 0, 5, 0, 1);
    PutSensor(image, 0, "Stage", 65);
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("Logs"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TRig rig(image, 17, blocked);
    rig.Prompter.Clear();
    rig.Execute(K8Kit::kActionLogSdi12Info);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("could not be written")));
    EXPECT_TRUE(rig.Prompter.Messages().first().contains(QStringLiteral("TempLogging_20260115.log")));

    rig.Delete(K8Node::FirstSdi12Device);
    ASSERT_EQ(rig.Prompter.Messages().size(), 2) << "the question, then the log that failed";
    EXPECT_TRUE(rig.Prompter.Messages().last().contains(QStringLiteral("change log")));

    TRig fine(image);
    fine.Prompter.Clear();
    fine.Execute(K8Kit::kActionLogSdi12Info);
    EXPECT_TRUE(fine.Prompter.Messages().isEmpty());
    EXPECT_TRUE(QFile::exists(fine.Base.filePath(QStringLiteral("Logs/TempLogging_20260115.log"))));
}

// The rule itself, over one step each: what it lets pass and what it names.
TEST(K8PointerRule, TheRuleNamesPointersAtFreedOrForeignSlots)
{
    QByteArray base = BaseImage();
    PutSdi12Device(base, 0, '3', "ProbeA", 2);
    PutMapEntry(base, 0, 5, 0, 2);
    PutSensor(base, 0, "Stage", 65);
    PutSensor(base, 1, "Orphan", 65 + 10);
    PutSensor(base, 2, "Level", 1);
    base[kAlarm + 12] = 3;
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Step;
        const char* Fault; // nullptr: none
    };
    const TCase cases[] = {
        {"nothing done", [](QByteArray&) {}, nullptr},
        {"an orphan kept as the logger holds it", [](QByteArray& image) { image[SensorAt(2) + 16] = 'l'; }, nullptr},
        {"a device deleted, its sensor left on its measurement",
         [](QByteArray& image) {
             image[kSdi12] = 0;
             PutMapEntry(image, 0, 0, 0, 0);
         },
         "sensor 1 reads measurement 0, which no device owns"},
        {"a device's address changed, its block going along",
         [](QByteArray& image) {
             image[kSdi12] = '4';
             PutMapEntry(image, 0, 6, 0, 2);
         },
         nullptr},
        {"a block put over the orphan's measurement",
         [](QByteArray& image) {
             PutSdi12Device(image, 1, '4', "ProbeB", 1);
             PutMapEntry(image, 1, 6, 10, 1);
         },
         "sensor 2 reads measurement 10, now owned by SDI-12 device 2 instead of none"},
        {"the block handed to another device",
         [](QByteArray& image) {
             PutSdi12Device(image, 1, '4', "ProbeB", 2);
             PutMapEntry(image, 0, 6, 0, 2);
         },
         "sensor 1 reads measurement 0, now owned by SDI-12 device 2 instead of SDI-12 device 1"},
        {"two blocks over one measurement", [](QByteArray& image) { PutMapEntry(image, 1, 5, 1, 2); },
         "measurement 1 is held by two blocks"},
        {"a Modbus entry without its device", [](QByteArray& image) { PutMapEntry(image, 1, 66, 20, 1); },
         "map entry 1 (code 66) names a device not in use"},
        {"the watched sensor deleted", [](QByteArray& image) { K8WriteU16(image, SensorAt(2) + 12, 0); },
         "alarm 1 watches sensor 3, which is not in use"},
        {"an alarm put on a free slot", [](QByteArray& image) { image[kAlarm + 36 + 12] = 9; },
         "alarm 2 watches sensor 9, which is not in use"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray after = base;
        c.Step(after);
        const QStringList faults = K8PointerFaults(base, after, 50, 100);
        EXPECT_EQ(faults, c.Fault ? QStringList{QLatin1String(c.Fault)} : QStringList());
    }
    // An alarm held on a deleted sensor stays held; a sensor put in its slot is named.
    QByteArray held = base;
    K8WriteU16(held, SensorAt(2) + 12, 0);
    EXPECT_EQ(K8PointerFaults(held, held, 50, 100), QStringList());
    QByteArray filled = held;
    PutSensor(filled, 2, "New", 1);
    EXPECT_EQ(K8PointerFaults(held, filled, 50, 100),
              QStringList{QStringLiteral("alarm 1 watches sensor 3, a record put into the slot it watched")});
    // Held is the one alarm's own: a second alarm pointed at the freed slot
    // is a new pointer at it.
    QByteArray second = held;
    second[kAlarm + 36 + 12] = 3;
    EXPECT_EQ(K8PointerFaults(held, second, 50, 100),
              QStringList{QStringLiteral("alarm 2 watches sensor 3, which is not in use")});
}

// A Pindrel keeps 20 sensors; sensor record 31, beyond them, holds a source
// on the deleted device's block as the bytes of a 50-sensor image left it.
// The question names the sensor "Flow %1" as it is named and not the record
// the user cannot see, and the delete leaves that record's bytes alone.
TEST(K8PointerRule, TheDeleteQuestionNamesTheModelsSensorsAsNamedAndNoRecordBeyondThem)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Put;
        int Deleted;
    };
    const TCase cases[] = {
        {"SDI-12",
         [](QByteArray& image) {
             PutSdi12Device(image, 0, '3', "ProbeA", 2);
             PutMapEntry(image, 0, 5, 0, 2);
         },
         K8Node::FirstSdi12Device},
        {"Modbus",
         [](QByteArray& image) {
             PutModbusDevice(image, 0, "MeterA", 2);
             PutMapEntry(image, 0, 64, 0, 2);
         },
         K8Node::FirstModbusDevice},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BaseImage();
        c.Put(image);
        PutSensor(image, 0, "Flow %1", 65);
        K8WriteU16(image, SensorAt(30) + 12, 66);
        TRig rig(image, 18);
        rig.Delete(c.Deleted);
        ASSERT_GE(rig.Prompter.Messages().size(), 1);
        const QString question = rig.Prompter.Messages().first();
        EXPECT_TRUE(question.endsWith(QStringLiteral(": Flow %1 (sensor 1)."))) << question.toStdString();
        EXPECT_EQ(rig.Source(0), 0);
        EXPECT_EQ(rig.Source(30), 66) << "a record beyond the model's sensors is never written";
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Flow %1 (Disabled)"));
        EXPECT_EQ(rig.Faults(), QStringList());
    }
}

// Devices 1 and 2 both at address 3, as a logger may hold them, share the
// block under code 5 that sensor "Stage" reads. Deleting device 2 leaves
// the block and the sensor to device 1; deleting device 1 then frees it and
// names the sensor it switches off.
TEST(K8PointerRule, DeletingOneOfTwoDevicesAtOneAddressLeavesTheBlockToTheOther)
{
    QByteArray image = BaseImage();
    PutSdi12Device(image, 0, '3', "ProbeA", 2);
    PutSdi12Device(image, 1, '3', "ProbeB", 2);
    PutMapEntry(image, 0, 5, 0, 2);
    PutSensor(image, 0, "Stage", 65);
    TRig rig(image);
    rig.Delete(K8Node::FirstSdi12Device + 1);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Prompter.Messages().first(), QStringLiteral("Are you sure you want to delete the selected device?"));
    EXPECT_EQ(BlockOf(rig.Working(), 5), std::make_pair(0, 2));
    EXPECT_EQ(rig.Source(0), 65);
    EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Stage"));
    EXPECT_EQ(rig.Faults(), QStringList());

    rig.Delete(K8Node::FirstSdi12Device);
    ASSERT_GE(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().endsWith(QStringLiteral(": Stage (sensor 1).")));
    EXPECT_EQ(BlockOf(rig.Working(), 5).second, 0);
    EXPECT_EQ(rig.Source(0), 0);
    EXPECT_EQ(rig.Faults(), QStringList());
}

// Variable 1 of "Meter" is read by "Rate %1" and by record 31, beyond a
// Pindrel's sensors: the question names the one the user has.
TEST(K8PointerRule, TheVariableQuestionNamesOnlyTheModelsSensors)
{
    QByteArray image = BaseImage();
    PutModbusDevice(image, 0, "Meter", 1);
    PutMapEntry(image, 0, 64, 0, 1);
    PutSensor(image, 0, "Rate %1", 65);
    K8WriteU16(image, SensorAt(30) + 12, 65);
    TRig rig(image, 18);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstModbusDevice));
    auto* list = rig.Frame->findChild<QListWidget*>(QStringLiteral("lvRegisters"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    list->item(0)->setCheckState(Qt::Checked);
    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Cancel);
    rig.Frame->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().endsWith(QStringLiteral(": Rate %1 (sensor 1).")))
        << rig.Prompter.Messages().first().toStdString();
}

// "ProbeA" at address 3 measures 2 values, read by "Stage" and "Temp".
// Its Variables set to 1 on its page releases the second measurement: "Temp"
// reads nothing from then on, and its node says so as its page does.
TEST(K8PointerRule, AShrunkDeviceShowsTheSensorItTookOffAsOff)
{
    QByteArray image = BaseImage();
    PutSdi12Device(image, 0, '3', "ProbeA", 2);
    PutMapEntry(image, 0, 5, 0, 2);
    PutSensor(image, 0, "Stage", 65);
    PutSensor(image, 1, "Temp", 66);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::FirstSdi12Device));
    rig.Frame->findChild<QSpinBox*>(QStringLiteral("spnSDI12NumVariables"))->setValue(1);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_EQ(BlockOf(rig.Working(), 5), std::make_pair(0, 1));
    EXPECT_EQ(rig.Source(0), 65);
    EXPECT_EQ(rig.Source(1), 0);
    EXPECT_EQ(rig.Caption(K8Node::FirstSensor), QStringLiteral("Stage"));
    EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 1), QStringLiteral("Temp (Disabled)"));
    EXPECT_EQ(rig.Faults(), QStringList());
}

// "Speed" (a vector wind speed) still names sensor 2 as its partner, a slot
// the logger holds free (its partner deleted in the field). "+ Add Sensor"
// leaves that slot to it and takes sensor 3, so that the new sensor, once
// given a source, is no one's partner. On a Pindrel whose only free slot is
// that one, the add says which wind sensor keeps it.
TEST(K8PointerRule, ANewSensorTakesNoSlotAWindSensorStillNames)
{
    QByteArray image = BaseImage();
    PutSensor(image, 0, "Speed", 1);
    K8WriteU32(image, SensorAt(0) + 104, 4);
    K8WriteU16(image, SensorAt(0) + 14, 2);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_NE(rig.Frame->NodeOf(K8Node::FirstSensor + 2), nullptr);
    rig.Frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"))->setCurrentIndex(2);
    ASSERT_TRUE(rig.Frame->ClickNode(K8Node::System));
    EXPECT_EQ(rig.Source(1), 0);
    EXPECT_NE(rig.Source(2), 0);
    EXPECT_EQ(rig.Faults(), QStringList());

    for (int slot = 2; slot < 20; ++slot)
        PutSensor(image, slot, "Level", 1);
    TRig pindrel(image, 18);
    pindrel.Prompter.Clear();
    ASSERT_TRUE(pindrel.Frame->ClickNode(K8Node::AddSensor));
    ASSERT_EQ(pindrel.Prompter.Messages().size(), 1);
    EXPECT_TRUE(pindrel.Prompter.Messages().first().contains(QStringLiteral("sensor 2 (kept for wind sensor 1)")))
        << pindrel.Prompter.Messages().first().toStdString();
    EXPECT_EQ(pindrel.Source(1), 0);
    EXPECT_EQ(pindrel.Faults(), QStringList());
}

} // namespace k8_pointer_rule_test
