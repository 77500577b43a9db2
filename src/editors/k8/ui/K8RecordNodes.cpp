// The K8 editor's record nodes: adding, copying and deleting sensors,
// alarms, SDI-12 and Modbus devices through the tree, its keys and its
// pop-up menus, and what a delete tells before it switches sensors off.
#include "TfrCfgTamrixK8.h"
#include "K8ModbusPages.h"
#include "K8Sdi12Pages.h"
#include "K8SensorPages.h"
#include "ScrollingPages.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
#include "K8EditorLayout.h"
#include "K8EditorRules.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8RegisterMap.h"
#include "K8ModbusRemap.h"
#include "K8SensorSource.h"
#include "K8SensorIds.h"
#include "RirCatalogCodes.h"
#include "K8TextFields.h"
#include "Sdi12Remap.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TGuiPrompter.h"
#include "HeldValues.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSensorDlgK8.h"
#include "TfrmRIRCatalogCodes.h"
#include "TfrmScaleWizard.h"
#include "ScaleCalculator.h"
#include "ConfigImages.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "Windows1252.h"

#include <QAction>
#include <QScopeGuard>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace K8Kit;

void TfrCfgTamrixK8::ShowFirmwareNotice()
{
    Prompter().ShowInformation(K8Kit::FirmwareNotice(FFirmwareVersion));
}

bool TfrCfgTamrixK8::AddRecord(TK8Family family, bool copy)
{
    if (!FRecords)
        return false;
    const int selected = SelectedData();
    std::optional<int> source;
    if (copy) {
        if (FamilyOf(selected) != family)
            return false;
        source = selected - TK8Records::FirstNodeData(family);
    }
    QTreeWidgetItem* group = GroupOf(family);
    QTreeWidgetItem* parent = group;
    // A new sensor goes into a selected Wind Device node while it holds one.
    if (family == TK8Family::Sensor && !copy && selected == K8Node::WindDevice) {
        parent = tvConfig->currentItem();
        if (parent->childCount() >= 2)
            return false;
    }
    TK8RegisterWords words = K8RegisterWords(FSession->WorkingCopy());
    const std::optional<int> slot = FRecords->Add(family, source);
    if (!slot) {
        if (family == TK8Family::Sensor)
            TellSensorSlotsHeld();
        return false;
    }
    // A Modbus device's variables live beside its block: a copy takes its
    // own copy of them, a new device starts with none.
    if (family == TK8Family::ModbusDevice) {
        TK8RegisterLists& lists = FSession->RegisterLists();
        lists[size_t(*slot)] = source ? lists[size_t(*source)] : TK8RegisterList();
        // The map holds the copy's variables where its slot puts them, each
        // with the original's word, and those of the devices after it where
        // they then stand.
        words[size_t(*slot)] = source ? words[size_t(*source)] : QList<quint16>();
        FSession->KeepRegisterMap(words);
        // No device answers at slave address 0 and no register is numbered
        // 0: a new device starts at 1 for both, as its page offers.
        for (const int field : {kModbusSlaveAddressField, kModbusStartRegisterField}) {
            const int at = TK8Records::RecordOffset(family, *slot) + field;
            if (!source && K8ReadU16(FSession->WorkingCopy(), at) == 0)
                K8WriteU16(FSession->WorkingCopy(), at, 1);
        }
        // A copy's variables need their own measurements before a sensor can read them.
        RemapModbusDevice(*slot);
        FBinder->TakeAsLoaded(TK8Records::RecordOffset(family, *slot), TK8Records::RecordSize(family));
    }
    // An added or copied record is a change, so Send and Discard follow it.
    RecordChanged();
    // The node stands in slot order among its group's, as the tree of an
    // editor newly opened on the image shows it (a Wind Device node by its
    // first sensor, the add node first): the tree a Send leaves is the one
    // opening the logger again shows.
    const int data = TK8Records::FirstNodeData(family) + *slot;
    const auto orderOf = [this, family](const QTreeWidgetItem* node) {
        int at = node->data(0, kNodeDataRole).toInt();
        if (at == K8Node::WindDevice && node->childCount() > 0)
            at = node->child(0)->data(0, kNodeDataRole).toInt();
        return FamilyOf(at) == family ? at : -1;
    };
    int place = parent->childCount();
    for (int i = 0; i < parent->childCount(); ++i)
        if (orderOf(parent->child(i)) > data) {
            place = i;
            break;
        }
    auto* item = new QTreeWidgetItem(QStringList{FRecords->AddedCaption(family, *slot, copy)});
    item->setData(0, kNodeDataRole, data);
    // A copied wind sensor names the original's partner, which does not
    // name it back: the tree of an editor opened on the image gives it a
    // Wind Device node of its own, and so does this one.
    if (family == TK8Family::Sensor && parent == group && SensorShownInPair(data)) {
        auto* pair = new QTreeWidgetItem(QStringList{Tr(Cfgstr::WindDevice)});
        pair->setData(0, kNodeDataRole, K8Node::WindDevice);
        pair->addChild(item);
        parent->insertChild(place, pair);
        pair->setExpanded(true);
    } else {
        parent->insertChild(place, item);
    }
    if (family == TK8Family::Alarm || family == TK8Family::Sensor)
        FillAlarmSensorList();
    if (copy)
        return true;
    group->setExpanded(true);
    parent->setExpanded(true);
    Select(item);
    ShowPageOf(item->data(0, kNodeDataRole).toInt());
    return true;
}

bool TfrCfgTamrixK8::SensorShownInPair(int data) const
{
    for (const TK8TreeNode& node : FRecords->Nodes(TK8Family::Sensor))
        if (node.Data == K8Node::WindDevice &&
            std::any_of(node.Children.begin(), node.Children.end(),
                        [data](const TK8TreeNode& child) { return child.Data == data; }))
            return true;
    return false;
}

void TfrCfgTamrixK8::AddFromNode(TK8Family family)
{
    // The click hid the page on show for the record's page to come. With
    // no record added the tree is as it was, and so is the page area: the
    // node on show before (its page filled from the image again), else the
    // group's help, never an add node chosen over an empty area that the
    // next action would fill with another page.
    const int before = FShownNode;
    if (AddRecord(family, false))
        return;
    int data = before;
    const bool addNode = data == K8Node::AddSensor || data == K8Node::AddAlarm || data == K8Node::AddSdi12Device ||
                         data == K8Node::AddModbusDevice;
    if (addNode || data == K8Node::WindDevice || !NodeOf(data))
        data = GroupOf(family)->data(0, kNodeDataRole).toInt();
    Select(NodeOf(data));
    ShowPageOf(data);
}

bool TfrCfgTamrixK8::ShowsUnheldRecords() const
{
    if (!FRecords)
        return false;
    // The sensor nodes a rebuild shows (a wind pair's partner whatever its
    // source); the other records while their slot is in use.
    QSet<int> held;
    const std::function<void(const std::vector<TK8TreeNode>&)> collect = [&](const std::vector<TK8TreeNode>& nodes) {
        for (const TK8TreeNode& node : nodes) {
            held.insert(node.Data);
            collect(node.Children);
        }
    };
    collect(FRecords->Nodes(TK8Family::Sensor));
    for (QTreeWidgetItemIterator it(tvConfig); *it; ++it) {
        const int data = (*it)->data(0, kNodeDataRole).toInt();
        const std::optional<TK8Family> family = FamilyOf(data);
        if (!family)
            continue;
        const int slot = data - TK8Records::FirstNodeData(*family);
        if (*family == TK8Family::Sensor ? !held.contains(data) : !FRecords->InUse(*family, slot))
            return true;
    }
    return false;
}

QSet<int> TfrCfgTamrixK8::SensorNodesHeld() const
{
    // The sensors the records show: one with a source, a wind pair's partner.
    QSet<int> held;
    if (!FRecords)
        return held;
    const std::function<void(const std::vector<TK8TreeNode>&)> collect = [&](const std::vector<TK8TreeNode>& nodes) {
        for (const TK8TreeNode& node : nodes) {
            held.insert(node.Data);
            collect(node.Children);
        }
    };
    collect(FRecords->Nodes(TK8Family::Sensor));
    return held;
}

QList<int> TfrCfgTamrixK8::SensorsWithoutSource() const
{
    QList<int> sensors;
    if (!FRecords)
        return sensors;
    const QSet<int> held = SensorNodesHeld();
    for (QTreeWidgetItemIterator it(tvConfig); *it; ++it) {
        const int data = (*it)->data(0, kNodeDataRole).toInt();
        if (FamilyOf(data) == TK8Family::Sensor && !held.contains(data) && !FSensorNodesBuilt.contains(data))
            sensors << data - TK8Records::FirstNodeData(TK8Family::Sensor);
    }
    std::sort(sensors.begin(), sensors.end());
    return sensors;
}

QStringList TfrCfgTamrixK8::NoSourceLines(const QList<int>& sensors) const
{
    QStringList lines;
    for (const int sensor : sensors) {
        const QString name = FRecords ? FRecords->Name(TK8Family::Sensor, sensor) : QString();
        lines << (name.isEmpty() ? QStringLiteral("Sensor %1 has no source").arg(sensor + 1)
                                 : QStringLiteral("Sensor %1 \"%2\" has no source").arg(QString::number(sensor + 1), name));
    }
    return lines;
}

bool TfrCfgTamrixK8::SendsEverySensor()
{
    const QList<int> sensors = SensorsWithoutSource();
    if (sensors.isEmpty())
        return true;
    // The logger would get the rest and not these: nothing goes out until
    // each has a source or is gone.
    Prompter().ShowError(QStringLiteral("The configuration was not sent; nothing went to the logger.\r\n\r\n%1: "
                                        "choose one or delete the sensor before sending.")
                             .arg(NoSourceLines(sensors).join(QStringLiteral(": choose one or delete the sensor "
                                                                                "before sending.\r\n"))));
    return false;
}

bool TfrCfgTamrixK8::SavesEverySensor()
{
    const QList<int> sensors = SensorsWithoutSource();
    if (sensors.isEmpty())
        return true;
    // A file holds the sensors that have a source and no others: loaded
    // again, it would not show these.
    return Prompter().ShowMessageBox(
               QStringLiteral("%1. A configuration file holds only sensors that have a source: the file is "
                              "written without %2.\r\n\r\nSave anyway?")
                   .arg(NoSourceLines(sensors).join(QStringLiteral(".\r\n")),
                        sensors.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
               TDialogType::Warning, TButton::Yes | TButton::Cancel) == TModalResult::Yes;
}

void TfrCfgTamrixK8::TellSensorSlotsHeld()
{
    // A full table refuses the add as the tree shows it (no free slot); a
    // free slot an alarm still watches is kept for it, and the user is told
    // which alarm holds it.
    QStringList held;
    for (int slot = 0; slot < FRecords->Capacity(TK8Family::Sensor); ++slot) {
        if (!FRecords->IsFree(TK8Family::Sensor, slot))
            continue;
        QStringList by;
        for (const int alarm : FRecords->AlarmsWatching(slot))
            by << QStringLiteral("alarm %1").arg(alarm + 1);
        for (const int wind : FRecords->WindSensorsNaming(slot))
            by << QStringLiteral("wind sensor %1").arg(wind + 1);
        if (!by.isEmpty())
            held << QStringLiteral("sensor %1 (kept for %2)").arg(slot + 1).arg(by.join(QStringLiteral(", ")));
    }
    if (held.isEmpty())
        return;
    Prompter().ShowError(QStringLiteral("No sensor was added: the only free sensor slots are still watched: %1. "
                                        "Point those alarms or wind sensors at another sensor, or delete them, to "
                                        "free the slot.")
                             .arg(held.join(QStringLiteral("; "))));
}

QString TfrCfgTamrixK8::SensorList(const QList<int>& sensors) const
{
    QStringList names;
    for (const int sensor : sensors) {
        const QString name = FRecords->Name(TK8Family::Sensor, sensor);
        names << (name.isEmpty() ? QStringLiteral("sensor %1").arg(sensor + 1)
                                 : QStringLiteral("%1 (sensor %2)").arg(name, QString::number(sensor + 1)));
    }
    return names.join(QStringLiteral(", "));
}

void TfrCfgTamrixK8::ShowSensorsOff(const QList<int>& sensors)
{
    // A sensor taken off its measurement reads nothing: its node says so,
    // as the sensor page does.
    for (const int sensor : sensors)
        if (QTreeWidgetItem* node = NodeOf(K8Node::FirstSensor + sensor))
            node->setText(0, FRecords->SensorCaption(sensor));
}

void TfrCfgTamrixK8::DeleteRecord(TK8Family family, int slot)
{
    // An alarm that watches a deleted sensor keeps its number and shows it
    // held under the sensor's name.
    if (family == TK8Family::Sensor && !FRecords->AlarmsWatching(slot).isEmpty())
        FBinder->SetState(QStringLiteral("cboAlarmSensor"), kDeletedSensor + QString::number(slot + 1),
                          FRecords->Name(TK8Family::Sensor, slot));
    // A sensor added later in the slot is a new one.
    if (family == TK8Family::Sensor)
        FSensorNodesBuilt.remove(K8Node::FirstSensor + slot);
    // The words of the devices' variables as they stand before the device goes.
    TK8RegisterWords words = K8RegisterWords(FSession->WorkingCopy());
    QStringList lines;
    QList<int> off;
    for (const TSensorSourceChange& change : FRecords->Delete(family, slot)) {
        lines << QStringLiteral("Cleared Sensor %1 from %2: measurement released").arg(change.Sensor).arg(change.OldSource);
        off << change.Sensor - 1;
    }
    AppendRemapLog(lines);
    ShowSensorsOff(off);
    // The variables go with the device, so a device added in its slot later
    // does not show them; the devices after it read theirs from where the
    // map now puts them.
    if (family == TK8Family::ModbusDevice) {
        FSession->RegisterLists()[size_t(slot)].clear();
        words[size_t(slot)].clear();
        FSession->KeepRegisterMap(words);
    }
}

std::optional<TK8Family> TfrCfgTamrixK8::EditableFamily(int data)
{
    // A Wind Device node stands for its sensors; SDI-12 devices need the
    // firmware that supports their configuration.
    const std::optional<TK8Family> family = data == K8Node::WindDevice ? TK8Family::Sensor : FamilyOf(data);
    if (family && *family == TK8Family::Sdi12Device && !FSdi12Supported) {
        ShowFirmwareNotice();
        return std::nullopt;
    }
    return family;
}

void TfrCfgTamrixK8::AddSelectedKind(bool copy)
{
    const std::optional<TK8Family> family = EditableFamily(SelectedData());
    // The page on show keeps its edits: a copy takes them along.
    if (!family || !ReadPages())
        return;
    AddRecord(*family, copy);
}

void TfrCfgTamrixK8::DeleteSelected()
{
    QTreeWidgetItem* item = tvConfig->currentItem();
    if (!item || !FRecords)
        return;
    const int data = SelectedData();
    const std::optional<TK8Family> family = EditableFamily(data);
    // The page on show is written first, so nothing pending of it can land
    // on the deleted record afterwards.
    if (!family || !ReadPages())
        return;
    const TText& question = *family == TK8Family::Alarm                                   ? Cfgstr::ConfirmDeleteAlarm
                            : *family == TK8Family::Sensor && data != K8Node::WindDevice ? Cfgstr::ConfirmDelete
                                                                                          : Cfgstr::ConfirmDeleteDevice;
    // A device the sensors read switches them off: the question names them.
    QString text = Tr(question);
    if (*family == TK8Family::Sdi12Device || *family == TK8Family::ModbusDevice) {
        const QList<int> readers = FRecords->SensorsReading(*family, data - TK8Records::FirstNodeData(*family));
        if (!readers.isEmpty())
            text += QStringLiteral("\n\n") + SensorsSwitchedOffText(SensorList(readers));
    }
    // The sensors deleted: the node's, or a Wind Device's pair.
    QList<int> deleted;
    if (data == K8Node::WindDevice) {
        for (int i = 0; i < item->childCount(); ++i)
            deleted << item->child(i)->data(0, kNodeDataRole).toInt() - K8Node::FirstSensor;
    } else if (*family == TK8Family::Sensor) {
        deleted << data - K8Node::FirstSensor;
    }
    // A wind sensor left naming a deleted one as its partner would name a
    // free slot (and whatever is put there later): it loses its partner, and
    // the question says which.
    QList<int> partnersLost;
    for (const int sensor : std::as_const(deleted))
        for (const int wind : FRecords->WindSensorsNaming(sensor))
            if (!deleted.contains(wind) && !partnersLost.contains(wind))
                partnersLost << wind;
    std::sort(partnersLost.begin(), partnersLost.end());
    if (!partnersLost.isEmpty())
        text += QStringLiteral("\n\n") +
                QStringLiteral("These wind sensors name it as their partner and will have none: %1.")
                    .arg(SensorList(partnersLost));
    // An alarm keeps the number of the sensor it watches: the question names
    // each one, and the slot stays kept for it (no sensor added later is
    // watched by an alarm nobody pointed at it).
    QStringList watching;
    for (const int sensor : std::as_const(deleted))
        for (const int alarm : FRecords->AlarmsWatching(sensor)) {
            const QString name = FRecords->Name(TK8Family::Alarm, alarm);
            watching << (name.isEmpty() ? QStringLiteral("alarm %1").arg(alarm + 1)
                                        : QStringLiteral("%1 (alarm %2)").arg(name, QString::number(alarm + 1)));
        }
    if (!watching.isEmpty())
        text += QStringLiteral("\n\n") +
                QStringLiteral("These alarms watch it and keep its number until another sensor is chosen for them; "
                               "no sensor added later takes its slot meanwhile: %1.")
                    .arg(watching.join(QStringLiteral(", ")));
    if (Prompter().ShowMessageBox(text, TDialogType::Confirmation, TButton::Yes | TButton::Cancel) !=
        TModalResult::Yes)
        return;
    if (data == K8Node::WindDevice) {
        // Each member goes as a sensor deleted alone does: every sensor that
        // names it (the other member too) loses it as its related sensor.
        for (const int sensor : std::as_const(deleted))
            DeleteRecord(TK8Family::Sensor, sensor);
    } else {
        DeleteRecord(*family, data - TK8Records::FirstNodeData(*family));
    }
    // The pages no longer stand for any record, and the record pages show
    // what their records now hold, so no control differs from a deleted one.
    FSensors->ForgetSensor();
    FSdi12->ForgetDevice();
    FModbus->ForgetDevice();
    // The alarm list loses the sensors gone first, so that the alarm shown
    // holds a sensor it watched rather than show no choice.
    FillAlarmSensorList();
    // No sensor is on show while they are refilled: a deleted sensor's zero
    // multiplier stays zero.
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"), false);
    for (const char* record : {"Sensor", "Alarm", "Sdi12Device", "ModbusDevice"})
        (void)FBinder->SetRecordInstance(QLatin1String(record), FBinder->RecordInstance(QLatin1String(record)));
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    RecordChanged();
    QTreeWidgetItem* group = GroupOf(*family);
    delete item;
    FillAlarmSensorList();
    Select(group);
    HidePages();
    ShowPageOf(group->data(0, kNodeDataRole).toInt());
}

void TfrCfgTamrixK8::ShowContextMenu(const QPoint& position)
{
    const int data = SelectedData();
    std::optional<TK8Family> family = FamilyOf(data);
    if (data == K8Node::WindDevice)
        family = TK8Family::Sensor;
    if (!family)
        return;
    struct TMenuNames {
        const char* Menu;
        const char* AddCaption;
        const char* Kind; // of the items' names
    };
    static const QHash<int, TMenuNames> kMenus{
        {int(TK8Family::Sensor), {"pumSensor", "Add Sensor", "Sensor"}},
        {int(TK8Family::Alarm), {"pumAlarm", "Add Alarm", "Alarm"}},
        {int(TK8Family::Sdi12Device), {"pumSDI12", "Add SDI-12 Device", "SDI12Device"}},
        {int(TK8Family::ModbusDevice), {"pumSSI", "Add Modbus Device", "SSIDevice"}},
    };
    const TMenuNames names = kMenus.value(int(*family));
    QMenu menu(this);
    menu.setObjectName(QLatin1String(names.Menu));
    const QString kind = QLatin1String(names.Kind);
    menu.addAction(QString::fromLatin1(names.AddCaption), QKeySequence(QStringLiteral("Ctrl+A")), this,
                   [this] { AddSelectedKind(false); })
        ->setObjectName(QStringLiteral("mitAdd") + kind);
    QAction* copy = menu.addAction(QStringLiteral("Create Copy"), QKeySequence(QStringLiteral("Ctrl+C")), this,
                                   [this] { AddSelectedKind(true); });
    copy->setObjectName(QStringLiteral("mitCopy") + kind);
    copy->setEnabled(data != K8Node::WindDevice);
    menu.addAction(QStringLiteral("Delete"), QKeySequence(QKeySequence::Delete), this, [this] { DeleteSelected(); })
        ->setObjectName(QStringLiteral("mitDelete") + kind);
    if (*family == TK8Family::Sensor)
        menu.addAction(QStringLiteral("Dravelin IDs..."), this, [this] { FSensors->ShowSensorIds(); })
            ->setObjectName(QStringLiteral("mitDravelinIds"));
    menu.exec(tvConfig->viewport()->mapToGlobal(position));
}
