#include "TfrCfgTamrixK8.h"
#include "ScrollingPages.h"
#include "K8PageKit.h"
#include "K8AlarmPages.h"
#include "K8CommsPages.h"
#include "K8ModbusPages.h"
#include "K8SensorPages.h"
#include "K8WindPages.h"
#include "K8Sdi12Pages.h"
#include "K8SystemPages.h"
#include "FieldMessages.h"
#include "FieldNames.h"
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
#include <QDir>
#include <QScopeGuard>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTimeEdit>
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

namespace {

TK8EditorDevice DeviceOf(TfrContentFrame& frame)
{
    TfrContentFrame* f = &frame;
    TK8EditorDevice device;
    device.Connected = [f] { return f->LoggerComms && f->LoggerComms->Connected(); };
    device.Disconnect = [f] {
        if (f->LoggerComms)
            (void)f->LoggerComms->Disconnect();
    };
    // The editor's send holds the device's gate across its requests and
    // their retries.
    device.SetBusy = TLoggerCommunication::CommandSwitch([f] { return f->LoggerComms.get(); });
    device.SendChanges = [f](std::vector<std::int32_t>& changes) {
        return f->LoggerComms ? int(f->LoggerComms->SendConfig(0, &changes)) : 1;
    };
    device.Reconnect = [f] { return f->OnReconnect && f->OnReconnect(); };
    device.BlocksTaken = [f] { return f->LoggerComms ? f->LoggerComms->SendBlocksTaken : 0; };
    device.CommandEnd = [f] { return f->LoggerComms ? f->LoggerComms->CommandEnd() : TCommandEnd(); };
    device.ConfirmedAddress = [f] {
        return f->LoggerComms ? f->LoggerComms->K8ConfirmedAddress : std::optional<int>();
    };
    return device;
}

} // namespace

TfrCfgTamrixK8::TfrCfgTamrixK8(QWidget* owner, TK8EditorServices services)
    : TfrContentFrame(owner), FServices(std::move(services))
{
    FrameName = QStringLiteral("CONFIG_TAMRIXK8");
    BuildPages();
    GiveFormLabelsBuddies(this);
    tmrKeepAlive = new QTimer(this);
    tmrKeepAlive->setInterval(kKeepAliveMs);
    connect(tmrKeepAlive, &QTimer::timeout, this, [this] { KeepAlive(); });
    tmrKeepAlive->start();
}

TfrCfgTamrixK8::~TfrCfgTamrixK8() = default;

TPrompter& TfrCfgTamrixK8::Prompter()
{
    if (FServices.Prompter)
        return *FServices.Prompter;
    if (WindowPrompter)
        return *WindowPrompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(this);
    return *FOwnPrompter;
}

QTimeZone TfrCfgTamrixK8::Zone() const
{
    return FServices.Zone.isValid() ? FServices.Zone : WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
}

const TClock& TfrCfgTamrixK8::Clock() const
{
    return FServices.Clock ? *FServices.Clock : WindowClock ? *WindowClock : SystemClock();
}

void TfrCfgTamrixK8::BuildPages()
{
    auto* outer = new QVBoxLayout(this);
    lblConfigurationVersion = Named(new QLabel(QStringLiteral("Configuration Version: N/A")), "lblConfigurationVersion");
    lblConfigurationVersion->setAlignment(Qt::AlignRight);
    outer->addWidget(lblConfigurationVersion);
    auto* splitter = new QSplitter(this);
    tvConfig = Named(new QTreeWidget, "tvConfig");
    tvConfig->setHeaderHidden(true);
    tvConfig->setContextMenuPolicy(Qt::CustomContextMenu);
    tvConfig->installEventFilter(this);
    tvConfig->viewport()->installEventFilter(this);
    pnlConfig = Named(new QWidget, "pnlConfig");
    auto* configLayout = new QVBoxLayout(pnlConfig);
    tabPages = Named(new QTabBar, "tabPages");
    pgcConfig = Named(new QStackedWidget, "pgcConfig");
    configLayout->addWidget(tabPages);
    // A page taller than the window's room scrolls under the tabs.
    configLayout->addWidget(ScrollingPages(pgcConfig), 1);
    splitter->addWidget(tvConfig);
    splitter->addWidget(pnlConfig);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);
    connect(tabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < FShownTabs.size())
            pgcConfig->setCurrentWidget(FShownTabs[index]);
    });
    // A press on another node has already run the click through the
    // selection: the click that follows it runs nothing more, so a refusal
    // is shown once.
    connect(tvConfig, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item != std::exchange(FClickedBySelection, nullptr))
            Click();
    });
    connect(tvConfig, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SelectionChanged(current); });
    // A group the user collapsed shows its page without selecting a child,
    // which would open it again.
    connect(tvConfig, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const int data = item->data(0, kNodeDataRole).toInt();
        if (std::ranges::find(kCollapsibleGroups, data) != std::end(kCollapsibleGroups))
            FCollapsed.insert(data);
    });
    connect(tvConfig, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { FCollapsed.remove(item->data(0, kNodeDataRole).toInt()); });
    connect(tvConfig, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowContextMenu(position); });

    const auto add = [this](QWidget* page, const QString& caption) {
        page->setProperty("caption", caption);
        pgcConfig->addWidget(page);
        FPageByName.insert(page->objectName(), page);
    };
    FSystem = std::make_unique<TK8SystemPages>(Host());
    FSystem->Build(add);
    FSensors = std::make_unique<TK8SensorPages>(Host());
    FWind = std::make_unique<TK8WindPages>(Host());
    FSensors->Build(add, [this] { FWind->RunWizard(); });
    FAlarms = std::make_unique<TK8AlarmPages>(Host());
    FAlarms->Build(add);
    FSdi12 = std::make_unique<TK8Sdi12Pages>(Host());
    FSdi12->Build(add, [this] { btnSDI12ScanClick(); });
    FModbus = std::make_unique<TK8ModbusPages>(Host());
    FModbus->Build(add);
    FComms = std::make_unique<TK8CommsPages>(Host());
    FComms->Build(add);
    // The hints of the record pages' controls.
    static const std::pair<const char*, const char*> kHints[] = {
        {"edtSensorName", "Sensor name as displayed on the logger. Maximum length 10 chars."},
        {"edtCalibOffset", "Calibration (user) offset to shift the scaled value's datum."},
        {"edtRejectLow", "Measurement value to reject below (if either high or low and non-zero)."},
        {"edtRejectHigh", "Measurement value to reject above (if either high or low and non-zero)."},
        {"edtLogHysteresis", "Difference (delta) value which if exceeded since last log will log the latest value."},
        {"spnSampleRate", "The rate (in secs) at which the source is sampled."},
        {"spnNormalLogRate", "Logging rate (in mins) when sensor is not in alarm."},
        {"spnAlarmLogRate", "Logging rate (in mins) when sensor is in alarm."},
        {"spnFirstDeltaLogHour", "Hour in the day (0-23) when the first routine log will occur."},
        {"spnDeltaLogRate", "Routine logging rate (after the first hour) in delta mode. Set to zero for once only."},
        {"cboSensorProcessMode", "Averaging or other processing to apply to measurements"},
        {"edtAlarmName", "Sensor name as displayed on the logger. Maximum length 10 chars."},
        {"edtCustomCommand", "Custom (non-measurement) command.  Note: The address and ! are not required.  Leave "
                             "empty to disable."},
    };
    for (const auto& [name, hint] : kHints)
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->setToolTip(QString::fromLatin1(hint));
    pnlConfig->setVisible(false);
}

void TfrCfgTamrixK8::Initialise()
{
    if (!LoggerProfile)
        return;
    FInitialising = true;
    HidePages();
    if (!FSession) {
        FStore = std::make_unique<TConfigFileStore>(
            TConfigFileStore::TSettings{FServices.EncryptionEnabled, FServices.EncryptionKey}, Prompter(), Clock());
        const QTimeZone zone = Zone();
        FSession = std::make_unique<TK8EditorSession>(
            TK8EditorSession::TServices{*LoggerProfile, Prompter(), *FStore, Clock(), zone, FServices.BaseFolder,
                                        FServices.EncryptionEnabled, FServices.EncryptionKey},
            DeviceOf(*this));
        FSession->ValidateGeneral = [this] { return ValidateGeneral(true); };
        FSession->OnReload = [this] { LoadControls(); };
        FSession->LoggerHolds = [this](const QByteArray& held) {
            if (!FBinder)
                return;
            FBinder->TakeLoggerImage(held);
            // The addressing is measured against what the logger now holds.
            FSystem->TakeAddressingIn(held);
            // So is the Modbus port: one it holds as never set shows as such.
            FSystem->TakeSsiLineIn(held);
            ForgetUsualLinesTaken(held);
            // What a write-back wrote beyond the user's fields went out with
            // the rest: set back from here on, a field is a change from what
            // the logger holds, and brings nothing of before back. An edit
            // made while the send waited keeps what it wrote.
            // An alarm None switched off that the logger now holds as the
            // editor does went out so: the sensor picked again no longer
            // brings back what the logger had before. An edit elsewhere
            // made while the send waited leaves it so.
            const QByteArray& now = FSession->WorkingCopy();
            for (int j = 0; j < kK8AlarmCount; ++j) {
                const qsizetype at = kK8AlarmBase + qsizetype(kK8AlarmSize) * j;
                if (now.size() == held.size() && held.size() >= at + kK8AlarmSize &&
                    QByteArrayView(now).sliced(at, kK8AlarmSize) == QByteArrayView(held).sliced(at, kK8AlarmSize))
                    FBinder->DropState(QStringLiteral("cbxEnabled"), kOffForNone + QString::number(j));
            }
            if (FSession->WorkingCopy() == held) {
                FBinder->DropStates([](const QString& key) {
                    return key == kDerivedWrite || key.startsWith(kUnsetLine);
                });
                // A sensor added in the tree went out with the rest: it is
                // one the logger holds now, and its source taken away later
                // switches it off as any of the logger's sensors, rather
                // than stopping the next Send as a sensor added without one.
                FSensorNodesBuilt.unite(SensorNodesHeld());
            }
            // The addressing went out: the address the serial number's
            // stood in for is no longer one to come back to, and the box
            // cleared leaves the address the logger holds, as on an editor
            // newly opened on it. One edited while the send waited keeps
            // its own.
            const QByteArray& working = FSession->WorkingCopy();
            if (working.size() == held.size() && working.size() >= kK8CommsAddressOffset + 2 &&
                K8ReadU16(working, kK8CommsAddressOffset) == K8ReadU16(held, kK8CommsAddressOffset)) {
                FBinder->DropState(QStringLiteral("spnCommsAddress"), kBeforeSerial);
                FBinder->DropState(QStringLiteral("spnCommsAddress"), kSerialGiven);
            }
        };
        FSession->ShowsUnheldRecords = [this] { return ShowsUnheldRecords(); };
        FSession->CheckSendable = [this] { return SendsEverySensor(); };
        FSession->ConfirmSave = [this] { return SavesEverySensor(); };
        FSession->SetShowStatus([this](const QString& text) { Status(text); });
        FSession->StorePending = [this](bool quiet) {
            if (!FBinder)
                return true;
            FQuietStore = quiet;
            const bool stored = ReadPages();
            FQuietStore = false;
            return stored;
        };
    }
    FSession->Initialise();
    const TK8Capacities capacities = K8Capacities(LoggerProfile->Type);
    FRecords = std::make_unique<TK8Records>(FSession->WorkingCopy(), capacities.Sensors, capacities.Alarms);
    // A record added, copied or deleted is, for its page, as the tree made it.
    FRecords->OnRecordWritten = [this](int offset, int size) {
        if (!FBinder)
            return;
        FBinder->TakeAsLoaded(offset, size);
        // An alarm written whole is a new one: what None switched off of
        // the alarm before it in the slot is nothing of its own.
        if (offset >= kK8AlarmBase && offset < kK8AlarmBase + kK8AlarmSize * kK8AlarmCount)
            FBinder->DropState(QStringLiteral("cbxEnabled"), kOffForNone + QString::number((offset - kK8AlarmBase) / kK8AlarmSize));
    };
    // One binder for the frame's life: its controls keep their connections to it.
    if (!FBinder) {
        FBinder = std::make_unique<TImageBinder>(kK8EditorLayout, this, FSession->WorkingCopy(), FServices.Locale, &Prompter());
        // A sensor's format byte the list lacks reads as three decimals.
        FBinder->HeldListText = [this](const QString& name, qint64 code) {
            if (name == QLatin1String("cboAlarmSensor"))
                return FAlarms->HeldSensorText(code);
            return name == QLatin1String("cboDisplayFormat") ? QStringLiteral("0.000 ") + HeldText(code) : QString();
        };
        FSensors->BindFields();
        FWind->BindFields(FSensors->RelatedSensorBox(), FSensors->ProcessModeBox());
        FBinder->OnChanged = [this](const QString& name) {
            if (FComms->Loading())
                return; // what a comms-module load shows is no change
            Changed();
            auto* control = findChild<QWidget*>(name);
            if (FSensors->Holds(control))
                FSensors->Edited();
            if (control)
                FComms->ControlEdited(control);
            // Every write-back of the Modbus page but a name's keeps the
            // device's measurements in step with its variables: the next
            // write-back writes them too.
            if (control && FModbus->Device() >= 0 && name != QLatin1String("edtSSIName") &&
                FPageByName.value(QStringLiteral("tbsSSIDevice"))->isAncestorOf(control)) {
                FBinder->SetUntouched(QStringLiteral("lvRegisters"), false);
            }
            // An alarm whose sensor has no source holds that sensor in the
            // list until the user picks another; an edit of the alarm's
            // other fields leaves it.
        };
        FSdi12->RegisterFields();
        FSystem->RegisterFields();
        FModbus->RegisterFields();
        FComms->RegisterFields();
    }

    // The Pindrel has no PIN code and no user time-out; their fields are kept.
    const bool pindrel = LoggerProfile->Type == kPindrelLoggerType;
    for (const char* name : {"Label7", "spnPINCode", "Label3", "spnUserTimeout", "Label165"})
        if (auto* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setVisible(!pindrel);
    FFirmwareVersion = K8FirmwareVersion(LoggerProfile->CalibrationBlock);
    FSdi12Supported = IsSdi12ConfigSupported(FFirmwareVersion);
    FSdi12->SetFirmware(FFirmwareVersion, FSdi12Supported);
    LoadControls();
    FInitialising = false;
    UpdateScanButton();
}

void TfrCfgTamrixK8::Clear()
{
    FRecords.reset();
    if (FSession)
        FSession->Clear();
    const QSignalBlocker block(tvConfig);
    tvConfig->clear();
}

void TfrCfgTamrixK8::LoadControls()
{
    if (!FSession || !FBinder)
        return;
    // Times shown as 00:00 are told once the pages are complete.
    ++FTimeReportHolds;
    const auto report = qScopeGuard([this] {
        --FTimeReportHolds;
        ReportTimes();
    });
    const bool initialising = FInitialising;
    // Filled again (Discard, Load, Reset Device), the editor stays on the
    // node and tab the user was on (the action has hidden them meanwhile);
    // a record gone with the reload leaves its group on show. An add node
    // stands for its group: showing it again would add a record.
    int keptNode = initialising || SelectedData() == K8Node::WindDevice ? -1 : FShownNode;
    switch (keptNode) {
    case K8Node::AddSensor: keptNode = K8Node::Sensors; break;
    case K8Node::AddAlarm: keptNode = K8Node::Alarms; break;
    case K8Node::AddSdi12Device: keptNode = K8Node::Sdi12Devices; break;
    case K8Node::AddModbusDevice: keptNode = K8Node::ModbusDevices; break;
    default: break;
    }
    const QString keptTab = pgcConfig->currentWidget() ? pgcConfig->currentWidget()->objectName() : QString();
    FInitialising = true;
    FRecords->Reset();
    FSensors->ForgetSensor();
    FSdi12->ForgetDevice();
    FComms->ForgetSlot();
    BuildTree();
    FillAlarmSensorList();
    // Filling first drops whatever the controls held, so nothing typed for
    // the image before reaches this one.
    FComms->SetLoading(true);
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"), false);
    FBinder->Reset();
    for (const char* record : {"Sensor", "Alarm", "Sdi12Device", "ModbusDevice", "CommsModule", "SerialPort",
                               "GoesAlarm", "FtpServers", "Ethernet"})
        (void)FBinder->SetRecordInstance(QLatin1String(record), 0);
    // A sensor's multiplier of 0 would log 0 for every reading: it counts as
    // 1 once the sensor is shown.
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    FComms->SetLoading(false);
    FSystem->LoadShown();
    // The forms the pages gave stored values (an empty text for a
    // placeholder, the usual Modbus line) are what the image holds until
    // the user changes them.
    FBinder->TakeShownAsStored();
    UpdateVersionLabel();
    FInitialising = initialising;
    QTreeWidgetItem* node = keptNode >= 0 ? NodeOf(keptNode) : nullptr;
    if (!node && keptNode >= 0)
        if (const std::optional<TK8Family> family = FamilyOf(keptNode))
            node = GroupOf(*family);
    if (!node)
        node = NodeOf(K8Node::System);
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    Select(node);
    const int shown = node->data(0, kNodeDataRole).toInt();
    ShowPageAgain(shown, shown == keptNode ? FPageByName.value(keptTab) : nullptr);
}

void TfrCfgTamrixK8::ShowPageAgain(int data, QWidget* keptTab)
{
    ShowPageOf(data);
    if (keptTab && FShownTabs.contains(keptTab))
        tabPages->setCurrentIndex(int(FShownTabs.indexOf(keptTab)));
}

void TfrCfgTamrixK8::UpdateVersionLabel()
{
    if (FSession)
        lblConfigurationVersion->setText(FSession->VersionText(FServices.Locale));
}

void TfrCfgTamrixK8::BuildTree()
{
    const QSignalBlocker block(tvConfig);
    tvConfig->clear();
    FCollapsed.clear();
    FDragNode = nullptr;
    const auto root = [this](int data, const QString& caption) {
        auto* item = new QTreeWidgetItem(tvConfig, QStringList{caption});
        item->setData(0, kNodeDataRole, data);
        return item;
    };
    const auto child = [](QTreeWidgetItem* parent, int data, const QString& caption) {
        auto* item = new QTreeWidgetItem(parent, QStringList{caption});
        item->setData(0, kNodeDataRole, data);
        return item;
    };
    root(K8Node::System, Tr(Cfgstr::SystemPre));
    root(K8Node::Power, Tr(Cfgstr::PowerPre));
    QTreeWidgetItem* io = root(K8Node::IO, Tr(Cfgstr::IOPre));
    child(io, K8Node::Analogue, Tr(Cfgstr::IOAPre));
    child(io, K8Node::DigitalIO, Tr(Cfgstr::DigitalIOPre));
    QTreeWidgetItem* comms = root(K8Node::Comms, Tr(Cfgstr::CommsPre));
    child(comms, K8Node::WiFi, Tr(Cfgstr::WiFiPre));
    child(comms, K8Node::Addressing, Tr(Cfgstr::AddressingPre));
    child(comms, K8Node::SSI, Tr(Cfgstr::SSIPre));
    const QByteArray& image = FSession->WorkingCopy();
    if (K8ReadU32(image, kK8ModuleWord1Offset) != 0)
        child(comms, K8Node::CommsModule1, Tr(Cfgstr::Comms1Pre));
    if (K8ReadU32(image, kK8ModuleWord2Offset) != 0)
        child(comms, K8Node::CommsModule2, Tr(Cfgstr::Comms2Pre));
    root(K8Node::Sdi12Devices, Tr(Cfgstr::SDI12Pre));
    root(K8Node::ModbusDevices, Tr(Cfgstr::DigDevPre));
    root(K8Node::Sensors, Tr(Cfgstr::SensorsPre));
    root(K8Node::Alarms, Tr(Cfgstr::AlarmsPre));
    root(K8Node::SMSNumbers, Tr(Cfgstr::SMSPre));
    RebuildDynamicNodes();
    tvConfig->setCurrentItem(tvConfig->topLevelItem(0));
}

void TfrCfgTamrixK8::RebuildDynamicNodes()
{
    const struct {
        TK8Family Family;
        int AddData;
        const char* AddCaption;
    } kGroups[] = {
        {TK8Family::ModbusDevice, K8Node::AddModbusDevice, "+ Add Modbus Device"},
        {TK8Family::Sdi12Device, K8Node::AddSdi12Device, "+ Add SDI-12 Device"},
        {TK8Family::Sensor, K8Node::AddSensor, "+ Add Sensor"},
        {TK8Family::Alarm, K8Node::AddAlarm, "+ Add Alarm"},
    };
    for (const auto& group : kGroups) {
        QTreeWidgetItem* parent = GroupOf(group.Family);
        qDeleteAll(parent->takeChildren());
        auto* add = new QTreeWidgetItem(parent, QStringList{QString::fromLatin1(group.AddCaption)});
        add->setData(0, kNodeDataRole, group.AddData);
        AddNodes(parent, FRecords->Nodes(group.Family));
    }
    FSensorNodesBuilt = SensorNodesHeld();
}

void TfrCfgTamrixK8::AddNodes(QTreeWidgetItem* parent, const std::vector<TK8TreeNode>& nodes)
{
    for (const TK8TreeNode& node : nodes) {
        const QString caption = node.Data == K8Node::WindDevice ? Tr(Cfgstr::WindDevice) : node.Caption;
        auto* item = new QTreeWidgetItem(parent, QStringList{caption});
        item->setData(0, kNodeDataRole, node.Data);
        AddNodes(item, node.Children);
    }
}

QTreeWidgetItem* TfrCfgTamrixK8::NodeOf(int data) const
{
    QTreeWidgetItemIterator it(tvConfig);
    for (; *it; ++it)
        if ((*it)->data(0, kNodeDataRole).toInt() == data)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TfrCfgTamrixK8::GroupOf(TK8Family family) const
{
    switch (family) {
    case TK8Family::Sensor: return NodeOf(K8Node::Sensors);
    case TK8Family::Alarm: return NodeOf(K8Node::Alarms);
    case TK8Family::Sdi12Device: return NodeOf(K8Node::Sdi12Devices);
    case TK8Family::ModbusDevice: return NodeOf(K8Node::ModbusDevices);
    }
    return nullptr;
}

std::optional<TK8Family> TfrCfgTamrixK8::FamilyOf(int data) const
{
    if (!FRecords)
        return std::nullopt;
    for (const TK8Family family :
         {TK8Family::Sensor, TK8Family::Alarm, TK8Family::Sdi12Device, TK8Family::ModbusDevice}) {
        const int slot = data - TK8Records::FirstNodeData(family);
        if (slot >= 0 && slot < FRecords->Capacity(family))
            return family;
    }
    return std::nullopt;
}

int TfrCfgTamrixK8::SelectedData() const
{
    const QTreeWidgetItem* item = tvConfig->currentItem();
    return item ? item->data(0, kNodeDataRole).toInt() : -1;
}

void TfrCfgTamrixK8::Select(QTreeWidgetItem* item)
{
    const QSignalBlocker block(tvConfig);
    tvConfig->setCurrentItem(item);
}

bool TfrCfgTamrixK8::ClickNode(int data)
{
    QTreeWidgetItem* item = NodeOf(data);
    if (!item)
        return false;
    Select(item);
    Click();
    return true;
}

void TfrCfgTamrixK8::SelectionChanged(QTreeWidgetItem* current)
{
    if (FInitialising || !current)
        return;
    // Arrow keys open pages but never add and never open a group's help.
    switch (current->data(0, kNodeDataRole).toInt()) {
    case K8Node::Sdi12Devices:
    case K8Node::Sensors:
    case K8Node::Alarms:
    case K8Node::ModbusDevices:
    case K8Node::AddSensor:
    case K8Node::AddAlarm:
    case K8Node::AddSdi12Device:
    case K8Node::AddModbusDevice:
        return;
    default:
        FClickedBySelection = current;
        Click();
    }
}

void TfrCfgTamrixK8::HidePages()
{
    pnlConfig->setVisible(false);
    FShownTabs.clear();
    const QSignalBlocker block(tabPages);
    while (tabPages->count() > 0)
        tabPages->removeTab(0);
    tabPages->setVisible(false);
}

void TfrCfgTamrixK8::ShowPages(const QList<QWidget*>& tabs, QWidget* active)
{
    FShownTabs = tabs;
    FShownNode = SelectedData();
    {
        const QSignalBlocker block(tabPages);
        for (QWidget* page : tabs)
            tabPages->addTab(page->property("caption").toString());
        tabPages->setCurrentIndex(int(tabs.indexOf(active)));
    }
    tabPages->setVisible(!tabs.isEmpty());
    pgcConfig->setCurrentWidget(active);
    pnlConfig->setVisible(true);
}

void TfrCfgTamrixK8::ShowSingle(QWidget* page)
{
    ShowPages({}, page);
}

QStringList TfrCfgTamrixK8::VisibleTabs() const
{
    QStringList names;
    for (const QWidget* page : FShownTabs)
        names << page->objectName();
    return names;
}

QString TfrCfgTamrixK8::ActivePage() const
{
    return !pnlConfig->isHidden() && pgcConfig->currentWidget() ? pgcConfig->currentWidget()->objectName() : QString();
}

void TfrCfgTamrixK8::Click()
{
    if (!FSession || !FBinder)
        return;
    // Times shown as 00:00 are told once the page is on show.
    ++FTimeReportHolds;
    const auto report = qScopeGuard([this] {
        --FTimeReportHolds;
        ReportTimes();
    });
    // The page on show keeps its values only when they are valid; refused,
    // it stays with its own node selected.
    if (!ReadPages()) {
        if (!pnlConfig->isHidden() && NodeOf(FShownNode))
            Select(NodeOf(FShownNode));
        return;
    }
    ShowPageOf(SelectedData());
    // A collapsed record group lets one click show its help; the next
    // selects its "+ Add" node again. I/O and Comms stay until expanded.
    for (const int group : {K8Node::Sensors, K8Node::Sdi12Devices, K8Node::ModbusDevices, K8Node::Alarms})
        FCollapsed.remove(group);
}

// Sensor nodes (and wind devices) can be dragged in front of another
// sensor node. Only the tree's order changes: the records, their numbers
// and the node data stay, and the next rebuild shows record order again.
bool TfrCfgTamrixK8::TreeMouseEvent(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        FClickedBySelection = nullptr;
        FDragNode = nullptr;
        FDragging = false;
        QTreeWidgetItem* item = tvConfig->itemAt(at);
        const int data = item ? item->data(0, kNodeDataRole).toInt() : -1;
        const bool sensor = data == K8Node::WindDevice ||
                            (data >= K8Node::FirstSensor && data < K8Node::FirstSensor + FRecords->Capacity(TK8Family::Sensor));
        if (mouse->button() == Qt::LeftButton && sensor) {
            FDragNode = item;
            FDragStart = at;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (FDragNode && !FDragging && (at - FDragStart).manhattanLength() >= QApplication::startDragDistance())
            FDragging = true;
        return FDragging; // the selection stays on the dragged node
    case QEvent::MouseButtonRelease: {
        QTreeWidgetItem* moved = FDragNode;
        const bool dropped = FDragging;
        FDragNode = nullptr;
        FDragging = false;
        if (!dropped)
            return false;
        QTreeWidgetItem* target = tvConfig->itemAt(at);
        const int data = target ? target->data(0, kNodeDataRole).toInt() : -1;
        if (data < K8Node::FirstSensor || data >= K8Node::FirstAlarm)
            return true;
        // A node keeps its parent: a Wind Device node stands for the pair
        // its records name, and deleting it deletes every sensor under it,
        // so no sensor may be dropped into or out of a pair. A node dropped
        // onto a sensor of a pair it is not part of goes in front of the
        // pair's node.
        QTreeWidgetItem* before = target;
        while (before && before->parent() != moved->parent())
            before = before->parent();
        if (!before || before == moved)
            return true;
        const QSignalBlocker block(tvConfig);
        const bool expanded = moved->isExpanded();
        QTreeWidgetItem* parent = moved->parent();
        parent->takeChild(parent->indexOfChild(moved));
        parent->insertChild(parent->indexOfChild(before), moved);
        moved->setExpanded(expanded);
        tvConfig->setCurrentItem(moved);
        return true;
    }
    default: return false;
    }
}

void TfrCfgTamrixK8::ShowPageOf(int data)
{
    const auto page = [this](const char* name) { return FPageByName.value(QLatin1String(name)); };
    QWidget* keptSensorPage = pgcConfig->currentWidget() == FSensors->LoggingPage() ? FSensors->LoggingPage()
                                                                                     : FSensors->GeneralPage();
    HidePages();
    switch (data) {
    case K8Node::System: ShowSingle(page("tbsSystem")); return;
    case K8Node::Power: ShowSingle(page("tbsPower")); return;
    case K8Node::Addressing: ShowSingle(page("tbsCommsAddressing")); return;
    case K8Node::Analogue: ShowSingle(page("tbsAnalog")); return;
    case K8Node::WiFi: ShowSingle(page("tbsWiFi")); return;
    case K8Node::SSI: ShowSingle(page("tbsSSIGeneral")); return;
    case K8Node::SMSNumbers: ShowSingle(page("tbsSMSNumbers")); return;
    case K8Node::DigitalIO:
        FSystem->ShowScheduleTimes();
        ShowPages({page("tbsDIO"), page("tbsDO"), page("tbsDI")}, page("tbsDIO"));
        return;
    case K8Node::IO:
        if (!FCollapsed.contains(K8Node::IO)) {
            Select(NodeOf(K8Node::Analogue));
            ShowPageOf(K8Node::Analogue);
        }
        return;
    case K8Node::Comms:
        if (!FCollapsed.contains(K8Node::Comms)) {
            Select(NodeOf(K8Node::WiFi));
            ShowPageOf(K8Node::WiFi);
        }
        return;
    case K8Node::Sdi12Devices:
    case K8Node::Sensors:
    case K8Node::Alarms:
    case K8Node::ModbusDevices: {
        static const QHash<int, std::pair<const char*, int>> kHelp{
            {K8Node::Sdi12Devices, {"tbsSDI12Help", K8Node::AddSdi12Device}},
            {K8Node::Sensors, {"tbsSensorHelp", K8Node::AddSensor}},
            {K8Node::Alarms, {"tbsAlarmHelp", K8Node::AddAlarm}},
            {K8Node::ModbusDevices, {"tbsSSIHelp", K8Node::AddModbusDevice}},
        };
        const auto help = kHelp.value(data);
        ShowSingle(page(help.first));
        // Selecting the add node adds nothing (only a click or Enter does).
        if (!FCollapsed.contains(data))
            Select(NodeOf(help.second));
        return;
    }
    case K8Node::CommsModule1:
    case K8Node::CommsModule2: {
        const int slot = data == K8Node::CommsModule1 ? 0 : 1;
        const int offset = slot == 0 ? kK8ModuleWord1Offset : kK8ModuleWord2Offset;
        FComms->ShowSlot(slot, FShowingAgain);
        switch (K8ReadU32(FSession->WorkingCopy(), offset)) {
        case 1:
            ShowPages({page("tbsCommsModem"), page("tbsCommsSchedule"), page("tbsCommsFTP1"), page("tbsCommsFTP2"),
                       page("tbsCommsTCP")},
                      page("tbsCommsModem"));
            break;
        case 2: ShowPages({page("tbsCommsIridium"), page("tbsCommsSchedule")}, page("tbsCommsIridium")); break;
        case 3: ShowPages({page("tbsCommsEthernet"), page("tbsCommsSchedule")}, page("tbsCommsEthernet")); break;
        case 4: ShowPages({page("tbsCommsSerial"), page("tbsCommsSchedule")}, page("tbsCommsSerial")); break;
        default: break;
        }
        return;
    }
    case K8Node::AddSensor: AddFromNode(TK8Family::Sensor); return;
    case K8Node::AddAlarm: AddFromNode(TK8Family::Alarm); return;
    case K8Node::AddModbusDevice: AddFromNode(TK8Family::ModbusDevice); return;
    case K8Node::AddSdi12Device:
        if (FSdi12Supported) {
            AddFromNode(TK8Family::Sdi12Device);
        } else {
            ShowFirmwareNotice();
            // The System page goes on show with its own node chosen: an
            // action that shows the chosen node's page again afterwards (a
            // Save to Disk) keeps the user on the page he sees.
            Select(NodeOf(K8Node::System));
            ShowSingle(page("tbsSystem"));
        }
        return;
    default: break;
    }
    const std::optional<TK8Family> family = FamilyOf(data);
    if (!family)
        return; // a Wind Device node or a number beyond the capacity: no page
    const int slot = data - TK8Records::FirstNodeData(*family);
    switch (*family) {
    case TK8Family::Sensor:
        (void)FBinder->SetRecordInstance(QStringLiteral("Sensor"), slot);
        FSensors->Load(slot);
        FWind->UpdateControls();
        FSensors->GeneralPage()->setProperty("caption", QStringLiteral("General (ID %1)").arg(slot + 1));
        ShowPages({FSensors->GeneralPage(), FSensors->LoggingPage()}, keptSensorPage);
        break;
    case TK8Family::Alarm:
        FAlarms->Load(slot);
        ShowSingle(page("tbsAlarmConfig"));
        break;
    case TK8Family::Sdi12Device:
        (void)FBinder->SetRecordInstance(QStringLiteral("Sdi12Device"), slot);
        FSdi12->LoadDevice(slot);
        ShowPages({page("tbsSDI12Config")}, page("tbsSDI12Config"));
        break;
    case TK8Family::ModbusDevice:
        (void)FBinder->SetRecordInstance(QStringLiteral("ModbusDevice"), slot);
        FModbus->Load(slot);
        ShowPages({page("tbsSSIDevice")}, page("tbsSSIDevice"));
        break;
    }
}

void TfrCfgTamrixK8::SetSelectedCaption(int data, const QString& caption)
{
    QTreeWidgetItem* item = tvConfig->currentItem();
    if (item && item->data(0, Qt::UserRole).toInt() == data)
        item->setText(0, caption);
}

void TfrCfgTamrixK8::ShowTypedCaption(int data, const QString& caption)
{
    QTreeWidgetItem* item = tvConfig->currentItem();
    if (!item || item->data(0, kNodeDataRole).toInt() != data)
        return;
    if (!item->data(0, kStoredCaptionRole).isValid())
        item->setData(0, kStoredCaptionRole, item->text(0));
    item->setText(0, caption);
}

void TfrCfgTamrixK8::ForgetStoredCaptions()
{
    for (QTreeWidgetItemIterator it(tvConfig); *it; ++it)
        (*it)->setData(0, kStoredCaptionRole, QVariant());
}

bool TfrCfgTamrixK8::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvConfig->viewport() && FRecords &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease))
        return TreeMouseEvent(event) || TfrContentFrame::eventFilter(watched, event);
    // A Ctrl let go while another control had the keys is let go all the same.
    if (watched == tvConfig && (event->type() == QEvent::FocusOut ||
                                (event->type() == QEvent::KeyRelease &&
                                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)))
        FCtrlHeld = false;
    if (watched == tvConfig && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl counts only when the tree itself saw it go down, and one
        // press adds one record: Ctrl held down from another control, or a
        // second A while it stays down, adds nothing.
        if (key->key() == Qt::Key_Control) {
            FCtrlHeld = true;
            return false;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Click();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            if (SelectedData() != K8Node::WindDevice)
                DeleteSelected();
            return true;
        }
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if ((ctrl || FCtrlHeld) && (key->key() == Qt::Key_A || key->key() == Qt::Key_C)) {
            if (FCtrlHeld) {
                FCtrlHeld = false;
                AddSelectedKind(key->key() == Qt::Key_C);
            }
            return true;
        }
    }
    return TfrContentFrame::eventFilter(watched, event);
}

void TfrCfgTamrixK8::Changed()
{
    if (!FSession || FInitialising)
        return;
    FSession->SetModified();
    // Discard and Send follow the difference: the pages composed into a
    // copy, nothing written. A value not yet storable stays a change, and
    // so does a control that took what was typed while the pages were
    // composed (a spin box's text becoming its value).
    if (FJudgingChange) {
        FChangedWhileJudging = true;
        return;
    }
    // A held control's first change stays a change: composed now, it would
    // still read as the bytes it holds.
    if (!FBinder || HeldNotYetLetGo(sender(), this))
        return;
    FJudgingChange = true;
    FChangedWhileJudging = false;
    QByteArray composed;
    const bool composes = FBinder->Check(composed).isEmpty();
    FJudgingChange = false;
    if (composes && !FChangedWhileJudging)
        FSession->SettleModifiedTo(composed);
}

void TfrCfgTamrixK8::RecordChanged()
{
    if (FSession && !FInitialising)
        FSession->SetModified();
}

void TfrCfgTamrixK8::ShowErrorAt(QWidget* control, const QString& text)
{
    if (FQuietStore)
        return;
    if (control)
        control->setFocus();
    Prompter().ShowError(text);
}

bool TfrCfgTamrixK8::ReadPages(const std::function<bool(const QByteArray& composed)>& accepts)
{
    // A write-back is all or nothing: a comms address it would make that is
    // no address stops it before anything is written, and so does the
    // caller's check of what it would write.
    if (FSystem->CommsAddressRefused() || FComms->HostNameRefused())
        return false;
    const QByteArray before = FSession->WorkingCopy();
    if (accepts) {
        QByteArray composed;
        if (!AcceptBindErrors(FBinder->Check(composed)) || !accepts(composed))
            return false;
    }
    if (!AcceptBindErrors(FBinder->Read()))
        return false;
    // What was typed is stored: the nodes name their records as they show them.
    ForgetStoredCaptions();
    const bool codes = FSensors->WriteCatalogueCodes();
    // The address the serial number gave goes back only with a change of
    // the box or the offset that takes it back.
    const QByteArray& written = FSession->WorkingCopy();
    FSystem->UpdateEditorCommsAddress(before.size() == written.size() &&
                             (before.mid(56, 2) != written.mid(56, 2) || before.mid(72, 2) != written.mid(72, 2)));
    TakeBackDerivedWrites(before);
    if (codes)
        FSession->SettleModified();
    return codes;
}

bool TfrCfgTamrixK8::AcceptBindErrors(const QList<TBindError>& errors)
{
    if (!errors.isEmpty()) {
        const QString name = errors.first().Name;
        QString text = errors.first().Text.isEmpty() ? FieldRefusalText(name, FieldErrorText(name), errors.first().Range)
                                                     : errors.first().Text;
        // A text with a letter the logger cannot hold names its field and
        // keeps what was typed, to be mended; nothing of it is written.
        if (errors.first().Result == TFieldResult::NotInCodePage) {
            const auto* edit = qobject_cast<const QLineEdit*>(FBinder->Control(name));
            text = NotInCodePageText(FieldTitle(FBinder->Control(name)),
                                     EncodeWindows1252(edit ? edit->text() : QString()).Missing);
        }
        if (name == QLatin1String("edtSSIWriteRegVal"))
            text = FModbus->WriteValueRefusal(errors.first().Result);
        ShowErrorAt(FBinder->Control(name), text);
        // A refused number shows the stored value again; the delta threshold
        // keeps the text as typed so it can be corrected.
        static const QSet<QString> kShownAgain{
            QStringLiteral("edtMultiplier"), QStringLiteral("edtOffset"),  QStringLiteral("edtCalibOffset"),
            QStringLiteral("edtRejectLow"),  QStringLiteral("edtRejectHigh"), QStringLiteral("edtTrigger"),
            QStringLiteral("edtReset")};
        if (kShownAgain.contains(name) && !FQuietStore)
            FBinder->Refill(name);
        // Modbus variables the logger has no room for: the list shows the
        // variables the device keeps.
        if (name == QLatin1String("lvRegisters") && !FQuietStore)
            FBinder->Refill(name);
        // An SDI-12 address or count the logger has no room for: both show
        // what the device keeps, and the page's other fields go in once
        // the user moves on.
        if ((name == QLatin1String("cbxSDI12Address") || name == QLatin1String("spnSDI12NumVariables")) &&
            !FQuietStore) {
            FBinder->Refill(QStringLiteral("cbxSDI12Address"));
            FBinder->Refill(QStringLiteral("spnSDI12NumVariables"));
        }
        return false;
    }
    return true;
}

void TfrCfgTamrixK8::KeepAlive()
{
    if (!LoggerComms || !LoggerComms->Connected())
        return;
    // A tick that meets another command skips quietly.
    const TLoggerCommunication::TCommand poll(LoggerComms, TLoggerCommunication::TWork::Poll);
    if (!poll)
        return;
    Busy = true;
    QDateTime time;
    (void)LoggerComms->ReadClock(time);
    Busy = false;
}

void TfrCfgTamrixK8::ActionUpdate(QAction& action)
{
    UpdateScanButton();
    const int tag = action.data().toInt();
    if (!FSession || tag < kActionSendConfig || tag > kActionSaveAsDefault)
        return;
    action.setEnabled(FSession->ActionEnabled(tag));
}

void TfrCfgTamrixK8::ActionExecute(QAction& action)
{
    const int tag = action.data().toInt();
    static const QList<int> kTags{kActionSendConfig, kActionDiscardChanges, kActionLoadConfig,  kActionSaveConfig,
                                  kActionResetDevice, kActionSaveAsDefault,   kActionLogSdi12Info};
    if (!FSession || !kTags.contains(tag))
        return;
    // While Send or Reset Device waits on the logger only a Save may start.
    if (FSession->Running() && tag != kActionSaveConfig)
        return;
    HidePages();
    if (tag == kActionLogSdi12Info) {
        const QDateTime now = Clock().NowUtc().toTimeZone(FSession ? Zone() : QTimeZone::systemTimeZone());
        const QDateTime local(now.date(), now.time());
        for (const QString& line : K8Sdi12DumpLines(FSession->WorkingCopy())) {
            if (!AppendDatedLog(line, QStringLiteral("TempLogging"), FServices.LogsFolder, local)) {
                Prompter().ShowError(
                    QStringLiteral("The SDI-12 information could not be written to \"%1\": the Logs folder does "
                                   "not take the file.")
                        .arg(QDir::toNativeSeparators(
                            DatedLogPath(FServices.LogsFolder, QStringLiteral("TempLogging"), local))));
                break;
            }
        }
        ShowSelectedPage();
        return;
    }
    // (Records added in the tree that the image does not hold count for
    // Discard as a change: they go with it, and the editor is as one newly
    // opened; a Discard the user cancels keeps them and what is typed.)
    (void)FSession->ActionExecute(tag);
    UpdateVersionLabel();
    ShowSelectedPage();
}

void TfrCfgTamrixK8::ShowSelectedPage()
{
    // After an action the editor shows a page again rather than a tree
    // across the whole frame: that of the node chosen, never adding a record.
    if (!pnlConfig->isHidden() || !FSession || !FRecords)
        return;
    // The pages were hidden, not changed: the tab the user was on is the
    // page still current, and he finds it again.
    QWidget* const keptTab = pgcConfig->currentWidget();
    int data = SelectedData();
    switch (data) {
    case K8Node::AddSensor: data = K8Node::Sensors; break;
    case K8Node::AddAlarm: data = K8Node::Alarms; break;
    case K8Node::AddSdi12Device: data = K8Node::Sdi12Devices; break;
    case K8Node::AddModbusDevice: data = K8Node::ModbusDevices; break;
    default: break;
    }
    if (data == K8Node::WindDevice || !NodeOf(data) ||
        (data >= K8Node::FirstSensor && !FamilyOf(data)))
        data = K8Node::System;
    Select(NodeOf(data));
    FShowingAgain = true;
    ShowPageAgain(data, keptTab);
    FShowingAgain = false;
}

void TfrCfgTamrixK8::LinkReopened()
{
    // A send cut once its commit went out leaves the logger holding its
    // records or those of before, and nobody knows which: with the link
    // back the logger is asked, and the editor measures against what it
    // holds rather than against a guess. A read that fails leaves it
    // unconfirmed, asked again at the next connection.
    if (!FSession || FSession->Running() || !FSession->Unconfirmed() || !LoggerComms || !LoggerComms->Connected())
        return;
    if (LoggerComms->GetConfig() != TResultCode::Done)
        return;
    FSession->ConfigurationRead();
    Status(QString(), true);
}

bool TfrCfgTamrixK8::CanLeave()
{
    if (!FSession)
        return true;
    // The field being typed in loses the focus before the question; the
    // editor the user stays in (a Cancel, a value refused) shows the page it
    // showed, with what is typed on it.
    const QList<QWidget*> tabs = FShownTabs;
    QWidget* shown = ShownPage();
    HidePages();
    const bool leave = FSession->CanLeave();
    if (shown)
        ShowPages(tabs, shown);
    return leave;
}

QWidget* TfrCfgTamrixK8::ShownPage() const
{
    return pnlConfig->isHidden() ? nullptr : pgcConfig->currentWidget();
}

bool TfrCfgTamrixK8::ValidateGeneral(bool forTransfer)
{
    if (!FSession || !FBinder)
        return false;
    if (!forTransfer)
        return ReadPages();
    // Checked on what the write-back would store, before it stores anything.
    return ReadPages([this](const QByteArray& composed) { return FSystem->WiFiPasswordAccepted(composed); });
}

bool TfrCfgTamrixK8::FirstReport(int offset, const QString& stored)
{
    // The binder keeps what was told with the image, so its reset takes it.
    return !FBinder || FBinder->FirstTimeReport(offset, stored);
}

QString TfrCfgTamrixK8::FieldTitle(const QWidget* control) const
{
    QWidget* page = nullptr;
    for (int i = 0; i < pgcConfig->count() && !page; ++i)
        if (pgcConfig->widget(i)->isAncestorOf(control))
            page = pgcConfig->widget(i);
    if (!page)
        return ::FieldTitle(control, nullptr, QString());
    QString caption = page->property("caption").toString();
    // A page that shows a record (a comms slot, an SDI-12 device) names the
    // record by the node it is shown for: while the page check of a move to
    // another node runs, the tree already has that other node selected. The
    // record goes by its caption as stored: a name being typed may be the
    // very text refused.
    const QTreeWidgetItem* node = FShownNode >= 0 ? NodeOf(FShownNode) : nullptr;
    if (!node)
        node = tvConfig->currentItem();
    const QVariant stored = node ? node->data(0, kStoredCaptionRole) : QVariant();
    const QString record = stored.isValid() ? stored.toString() : node ? node->text(0) : QString();
    if (node && (FShownTabs.contains(page) || pgcConfig->currentWidget() == page) && record != caption)
        caption = record + QStringLiteral(" - ") + caption;
    return ::FieldTitle(control, page, caption);
}

void TfrCfgTamrixK8::WarnTimesSetToDefault(const QList<const QWidget*>& fields)
{
    for (const QWidget* field : fields)
        if (!FPendingTimeFields.contains(field))
            FPendingTimeFields << field;
    ReportTimes();
}

void TfrCfgTamrixK8::ReportTimes()
{
    if (FTimeReportHolds > 0 || FPendingTimeFields.isEmpty())
        return;
    QStringList titles;
    for (const QWidget* field : std::as_const(FPendingTimeFields))
        titles << FieldTitle(field);
    FPendingTimeFields.clear();
    Prompter().ShowMessageBox(FormatText(Tr(Cfgstr::InvalidTimeFormat), {titles.join(QStringLiteral(", "))}),
                              TDialogType::Warning, TButton::Ok);
}

void TfrCfgTamrixK8::UpdateScanButton()
{
    // Not while Send or Reset Device waits on the logger: the scan is a
    // command of its own and works on the working copy being sent.
    FSdi12->ScanButton()->setEnabled(!FScanning && FSession && !FSession->Running() && FSdi12Supported &&
                             K8Sdi12ScanRunner() && LoggerComms && LoggerComms->Connected());
}

void TfrCfgTamrixK8::btnSDI12ScanClick()
{
    UpdateScanButton();
    if (!FSdi12->ScanButton()->isEnabled() || !FRecords || (FBinder && !ReadPages()))
        return;
    FScanning = true;
    FSdi12->ScanButton()->setEnabled(false);
    TClock* clock = WindowClock;
    const TSdi12ScanOutcome outcome =
        K8Sdi12ScanRunner()(this, LoggerComms, FSession->WorkingCopy(), &Prompter(), clock);
    FScanning = false;
    if (outcome.Finished) {
        bool added = false;
        for (const TScannedSdi12Device& device : outcome.Picked) {
            TScannedSdi12Refusal refusal = TScannedSdi12Refusal::None;
            if (FRecords->AddScannedSdi12Device(device.Address, device.Model, device.Variables, device.Command,
                                                &refusal)) {
                added = true;
                continue;
            }
            // A device that could not be added is named, with why; the
            // others picked still go in while a device entry is free.
            const QString head = QStringLiteral("SDI-12 device \"%1\" at address %2 was not added: ")
                                     .arg(device.Model, QString(QLatin1Char(device.Address)));
            switch (refusal) {
            case TScannedSdi12Refusal::NoFreeMeasurements:
                Prompter().ShowError(head + QStringLiteral("the logger has no room left for its measurements (%1 variables).")
                                                .arg(device.Variables));
                continue;
            case TScannedSdi12Refusal::NameNotInCodePage:
                Prompter().ShowError(head + QStringLiteral("its name holds a letter the logger cannot store."));
                continue;
            default:
                Prompter().ShowError(head + QStringLiteral("all ten SDI-12 device entries are in use."));
                break;
            }
            break;
        }
        if (added) {
            Changed();
            BuildTree();
        }
    } else if (outcome.CommsLost && LoggerComms) {
        // The button stays off until the logger answers again.
        LoggerComms->Disconnect();
        FSdi12->ScanButton()->setEnabled(false);
        return;
    }
    UpdateScanButton();
}

void TfrCfgTamrixK8::FillAlarmSensorList()
{
    FAlarms->FillSensorList();
}

int TfrCfgTamrixK8::CurrentSensor() const
{
    return FSensors->Current();
}

QByteArray TfrCfgTamrixK8::ModbusVariables(int device) const
{
    return FModbus->Variables(device);
}

void TfrCfgTamrixK8::RemapModbusDevice(int device)
{
    FModbus->RemapDevice(device);
}

void TfrCfgTamrixK8::AppendRemapLog(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const QDateTime now = Clock().NowUtc().toTimeZone(Zone());
    const QDateTime local(now.date(), now.time());
    for (const QString& line : lines) {
        if (!AppendDatedLog(line, QStringLiteral("TempLogging"), FServices.LogsFolder, local)) {
            Prompter().ShowError(QStringLiteral("The sensors' changes could not be written to the change log \"%1\". "
                                                "The changes themselves are kept.")
                                     .arg(QDir::toNativeSeparators(
                                         DatedLogPath(FServices.LogsFolder, QStringLiteral("TempLogging"), local))));
            return;
        }
    }
}
