#pragma once

#include "ImageCodec.h"
#include "K8PageHost.h"
#include "TK8Records.h"
#include "TfrContentFrame.h"

#include <QHash>
#include <QLocale>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTimeEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
struct TBindError;
class TClock;
class TConfigFileStore;
class TImageBinder;
class TK8EditorSession;
class TPrompter;
class TK8SystemPages;
class TK8CommsPages;
class TK8Sdi12Pages;
class TK8SensorPages;
class TK8WindPages;
class TK8AlarmPages;
class TK8ModbusPages;

// What the K8 editor uses from the program around it.
struct TK8EditorServices {
    TPrompter* Prompter = nullptr; // not owned; nullptr: the window's, else message boxes over the frame
    const TClock* Clock = nullptr; // nullptr: the window's clock, else the system clock
    QTimeZone Zone;                // of the version label and the schedules; invalid: the window's
    QString BaseFolder;
    QString LogsFolder; // of the dated diagnostics logs
    int TimeOption = 0; // how the schedule times are shown: 0 UTC, 1 local standard, 2 local time
    bool EncryptionEnabled = false;
    QString EncryptionKey;
    QLocale Locale; // the user's regional settings: numbers and dates typed and shown
};

// The configuration editor of the Tamrix K8 (logger type 17) and the Tamrix
// Pindrel (18): a tree of pages over the working copy of the K8 image, with
// one node per sensor, alarm, SDI-12 device and Modbus device in use. The
// tree's node data (K8Node) chooses the page; the "+ Add" nodes add a
// record when clicked or entered, never when reached with the arrow keys.
// Edits go through the field table's binder; the actions are the session's.
class TfrCfgTamrixK8 final : public TfrContentFrame, private TK8PageHost {
    Q_OBJECT
public:
    TfrCfgTamrixK8(QWidget* owner, TK8EditorServices services);
    ~TfrCfgTamrixK8() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK8)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;
    // After a send cut once the logger may have applied it, the logger's
    // configuration is read again and the editor takes it.
    void LinkReopened() override;

    // For tests and the shell.
    [[nodiscard]] TK8EditorSession* Session() const override { return FSession.get(); }
    [[nodiscard]] TImageBinder* Binder() const override { return FBinder.get(); }
    [[nodiscard]] TK8Records* Records() const override { return FRecords.get(); }
    [[nodiscard]] QTreeWidget* Tree() const override { return tvConfig; }
    // The node of a node data value, or null.
    [[nodiscard]] QTreeWidgetItem* NodeOf(int data) const override;
    // Selects the node of data as a click would (adds on a "+ Add" node);
    // false when there is no such node.
    bool ClickNode(int data);
    // The pages whose tabs are shown and the active one (objectNames).
    [[nodiscard]] QStringList VisibleTabs() const;
    [[nodiscard]] QString ActivePage() const;
    // The checks of the page on show and the general pages; they write them
    // into the working copy. forTransfer adds the checks that only stop a
    // Send or Save (the Wi-Fi password's length).
    bool ValidateGeneral(bool forTransfer = false) override;

    // Tree operations on the selected node, as the keys and menus run them.
    // The record family a tree node stands for, when it may be added or
    // deleted; nothing (after saying why) otherwise.
    [[nodiscard]] std::optional<TK8Family> EditableFamily(int data);
    void AddSelectedKind(bool copy);
    void DeleteSelected();

    // Scans the logger's SDI-12 bus through the installed scan dialog and
    // adds the picked devices; enabled while connected to a logger whose
    // firmware takes SDI-12 devices.
    void btnSDI12ScanClick();
    void UpdateScanButton();

private:
    // What the page families use of the frame (TK8PageHost).
    [[nodiscard]] TK8PageHost& Host() { return *this; }
    [[nodiscard]] QWidget& Frame() override { return *this; }
    [[nodiscard]] const TLoggerProfile* Profile() const override { return LoggerProfile; }
    [[nodiscard]] const TK8EditorServices& Services() const override { return FServices; }
    [[nodiscard]] bool Initialising() const override { return FInitialising; }
    [[nodiscard]] bool QuietStore() const override { return FQuietStore; }
    [[nodiscard]] QWidget* Page(const QString& name) const override { return FPageByName.value(name); }
    [[nodiscard]] QWidget* ShownPage() const override;
    [[nodiscard]] int CurrentSensor() const override;

    using TPageAdder = TK8PageFamily::TPageAdder;
    void BuildPages();
    void BuildTree() override;
    void RebuildDynamicNodes();
    void AddNodes(QTreeWidgetItem* parent, const std::vector<TK8TreeNode>& nodes);
    void LoadControls();
    void FillAlarmSensorList() override;
    void Click();
    void SelectionChanged(QTreeWidgetItem* current);
    void HidePages() override;
    void ShowPages(const QList<QWidget*>& tabs, QWidget* active);
    void ShowSingle(QWidget* page);
    void ShowPageOf(int data) override;
    void ShowSelectedPage();
    // Shows a node's pages again, on the tab the user was on where the
    // node still shows it.
    void ShowPageAgain(int data, QWidget* keptTab);
    // Adds a record of family (a copy of the selected one); false when
    // nothing was added (no free slot, a full wind pair).
    bool AddRecord(TK8Family family, bool copy);
    // A "+ Add" node clicked or entered: adds a record of family; refused,
    // the editor shows again the node and page it showed before.
    void AddFromNode(TK8Family family);
    // Whether the tree shows a record node the working copy does not hold:
    // an added sensor, alarm or device whose slot its page has not yet given
    // a value, shown until the tree is rebuilt from the image.
    [[nodiscard]] bool ShowsUnheldRecords() const;
    // The sensors added in the tree that have no source: the image holds no
    // sensor there, so neither a Send nor a file carries them. (A sensor the
    // image held that was switched off since, its device deleted, goes as
    // the delete's question said.)
    [[nodiscard]] QList<int> SensorsWithoutSource() const;
    // The sensor nodes the records show (node data).
    [[nodiscard]] QSet<int> SensorNodesHeld() const;
    // Whether the sensor node of this data stands under a Wind Device node in a rebuilt tree.
    [[nodiscard]] bool SensorShownInPair(int data) const;
    // One line per such sensor: "Sensor 3 "Pump" has no source".
    [[nodiscard]] QStringList NoSourceLines(const QList<int>& sensors) const;
    // Send refuses before anything goes out while a sensor has no source,
    // naming each; Save asks whether to write the file without them.
    [[nodiscard]] bool SendsEverySensor();
    [[nodiscard]] bool SavesEverySensor();
    void DeleteRecord(TK8Family family, int slot);
    // Tells why "+ Add Sensor" added nothing when free slots are kept for
    // records that still point at them; says nothing for a full table.
    void TellSensorSlotsHeld() override;
    // "Name (sensor n)" for each sensor (0-based), for the questions.
    [[nodiscard]] QString SensorList(const QList<int>& sensors) const override;
    // Captions the nodes of sensors (0-based) switched off as such.
    void ShowSensorsOff(const QList<int>& sensors) override;
    [[nodiscard]] std::optional<TK8Family> FamilyOf(int data) const;
    [[nodiscard]] QTreeWidgetItem* GroupOf(TK8Family family) const;
    [[nodiscard]] int SelectedData() const override;
    void Select(QTreeWidgetItem* item) override;
    void Changed() override;
    // A record added, copied or deleted: a change until the pages are
    // stored, whatever the pages compose to (the tree holds it, not yet
    // the image).
    void RecordChanged();
    void ShowErrorAt(QWidget* control, const QString& text) override;
    // Writes the pages' changes into the working copy, all or nothing; with
    // accepts, the further check of the caller on the working copy as the
    // write-back would leave it (false: refused, told), made before
    // anything is written.
    [[nodiscard]] bool ReadPages(const std::function<bool(const QByteArray& composed)>& accepts = {}) override;
    // Tells the first of the binder's errors, naming its field; true when
    // there are none.
    [[nodiscard]] bool AcceptBindErrors(const QList<TBindError>& errors);
    // What a write-back wrote beyond the user's fields (a sensor's catalogue
    // codes, the multiplier of 1.0 a chosen source brought for a stored 0,
    // a comms slot's Ethernet type word, the usual Modbus line) goes
    // back to what it was once the fields it followed are back as they were:
    // a change taken back leaves nothing of it. before: the working copy as
    // it was before the write-back.
    void TakeBackDerivedWrites(const QByteArray& before);
    // The measurement blocks (and the sensors on them) that an SDI-12
    // device's address or count, or a sensor's source, moved go back as
    // they were once that record is back as it was, unless something else
    // changed them since or putting them back would hand a measurement to
    // another block or another owner.
    void TakeBackBlockWrites(const QByteArray& before);
    // The usual line a port never set showed (usual: its controls and
    // texts), written by a write-back once the user changed any of it, goes
    // back to the bytes the port held before (line: its spans) once every
    // control of it shows the usual line again and the rest of the port
    // (rest: the spans of its other fields) is as it was. slot: the comms
    // slot of a serial port, empty for the SSI port; neverSet: whether an
    // image holds the port never set.
    void TakeBackUsualLine(const QByteArray& before, std::span<const std::pair<const char*, const char*>> usual,
                           const QString& slot, const QList<QPair<int, int>>& line, const QList<QPair<int, int>>& rest,
                           const std::function<bool(const QByteArray&)>& neverSet);
    // The logger took held: a line written over a port never set that it
    // holds as written no longer goes back to the bytes it replaced.
    void ForgetUsualLinesTaken(const QByteArray& held);
    void ShowFirmwareNotice();
    [[nodiscard]] QTimeZone Zone() const override;
    void SetSelectedCaption(int data, const QString& caption) override;
    void ShowTypedCaption(int data, const QString& caption) override;
    // Every node names its record as it shows it once the pages are written back.
    void ForgetStoredCaptions();
    // Writes the lines of sensors a remap moved to the "TempLogging" log.
    // Says so when the Logs folder does not take the lines.
    void AppendRemapLog(const QStringList& lines) override;
    // A stored time that is no time of day is held, never written until the
    // user sets a time; one warning names the fields of a load.
    void WarnTimesSetToDefault(const QList<const QWidget*>& fields) override;
    // Shows the warning of the fields gathered since the last, unless held
    // (while pages are filled and shown, so that it names them as shown).
    void ReportTimes();
    // The field of control as messages name it: the node on show (a
    // record's), its page's caption and the field's label.
    [[nodiscard]] QString FieldTitle(const QWidget* control) const override;
    // Whether a held time (its place and stored text) is told of for the
    // first time since the image came in: a page shown again says nothing.
    [[nodiscard]] bool FirstReport(int offset, const QString& stored) override;
    // Modbus device d's variables as its page holds them.
    [[nodiscard]] QByteArray ModbusVariables(int device) const override;
    void RemapModbusDevice(int device) override;
    void KeepAlive();
    void ShowContextMenu(const QPoint& position);
    void UpdateVersionLabel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] bool TreeMouseEvent(QEvent* event);
    [[nodiscard]] TPrompter& Prompter() override;
    [[nodiscard]] const TClock& Clock() const override;

    TK8EditorServices FServices;
    std::unique_ptr<TPrompter> FOwnPrompter;
    std::unique_ptr<TConfigFileStore> FStore;
    std::unique_ptr<TK8EditorSession> FSession;
    std::unique_ptr<TK8Records> FRecords;
    std::unique_ptr<TImageBinder> FBinder;
    // The page families, over the binder.
    std::unique_ptr<TK8SystemPages> FSystem;
    std::unique_ptr<TK8CommsPages> FComms;
    std::unique_ptr<TK8Sdi12Pages> FSdi12;
    std::unique_ptr<TK8SensorPages> FSensors;
    std::unique_ptr<TK8WindPages> FWind;
    std::unique_ptr<TK8AlarmPages> FAlarms;
    std::unique_ptr<TK8ModbusPages> FModbus;
    bool FInitialising = false;
    bool FJudgingChange = false;       // Changed is composing the pages
    bool FChangedWhileJudging = false; // a control changed meanwhile
    bool FQuietStore = false; // the pages are stored for Discard: no messages
    bool FSdi12Supported = false;
    bool FCtrlHeld = false;
    QString FFirmwareVersion;
    QHash<QString, QWidget*> FPageByName;
    QSet<int> FCollapsed; // groups the user collapsed (I/O and Comms until expanded again)
    // The sensor nodes the image held when the tree was last built and that
    // are not deleted since: a sensor switched off since (its device deleted)
    // was one, a sensor added in the tree was not.
    QSet<int> FSensorNodesBuilt;
    QTreeWidgetItem* FDragNode = nullptr;
    QList<const QWidget*> FPendingTimeFields;
    int FTimeReportHolds = 0;
    QPoint FDragStart;
    bool FDragging = false;
    QTreeWidgetItem* FClickedBySelection = nullptr; // the node the last selection change opened

    QLabel* lblConfigurationVersion = nullptr;
    QTreeWidget* tvConfig = nullptr;
    QWidget* pnlConfig = nullptr;
    QTabBar* tabPages = nullptr;
    QStackedWidget* pgcConfig = nullptr;
    QList<QWidget*> FShownTabs;
    int FShownNode = -1; // the node selected when the page on show was shown
    bool FShowingAgain = false; // the page of the chosen node goes on show again after an action
    QTimer* tmrKeepAlive = nullptr;
    bool FScanning = false;
};
