#include "TfrCfgTamrixK8.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
#include "K8EditorLayout.h"
#include "K8EditorRules.h"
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

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr int kNodeDataRole = Qt::UserRole;
constexpr int kKeepAliveMs = 20000;
constexpr int kActionLogSdi12Info = 220;
constexpr int kWiFiPasswordMin = 8;
constexpr int kWiFiPasswordOffset = 618;
constexpr int kWiFiPasswordSize = 32;
// Schedule times of the digital output and input/output: hour, minute and
// second bytes in UTC.
struct TScheduleTime {
    const char* Name;
    int Hour;
    int Minute;
    int Second;
};
constexpr TScheduleTime kScheduleTimes[] = {
    {"dtpDIOStart", 3988, 3989, 4025},
    {"dtpDIOEnd", 3990, 3991, 4026},
    {"dtpDOStart", 3976, 3977, 4023},
    {"dtpDOEnd", 3978, 3979, 4024},
};

// Process modes as the list offers them and the value each stores; the
// period average stores its duration equal to the normal log rate.
struct TProcessMode {
    const char* Text;
    int Stored;
};
constexpr TProcessMode kProcessModes[] = {
    {"Instant (latest sample only)", 0},  {"Event (pulse sources only)", 1},     {"Period Average", 2},
    {"Partial Period Average", 2},        {"Scalar Average", 3},                 {"Vector Wind Speed Average", 4},
    {"Vector Wind Direction Average", 5},
};
constexpr int kPeriodAverage = 2;
constexpr int kPartialPeriodAverage = 3;
// Offsets in a sensor record of the normal log rate, the averaging duration
// and the process mode.
constexpr int kNormalLogRateField = 90;
constexpr int kDurationField = 94;
constexpr int kProcessModeField = 104;
constexpr int kOffsetField = 4;
// Offsets in a Modbus device block of the slave address and the start register.
constexpr int kModbusSlaveAddressField = 24;
constexpr int kModbusStartRegisterField = 28;
constexpr int kMultiplierField = 8;
// The scaling calculator takes both models as the K8.
constexpr int kK8ScaleLoggerType = 17;
constexpr int kK8SourceAnalogIn1 = 6;
constexpr int kK8SourceAnalogIn2 = 7;

// Modbus data types by code: 0-3 take one register, 4-7 two.
constexpr const char* kDataTypeNames[] = {"U_INT16", "S_INT16", "ASCII_2CHAR", "ON_OFF",
                                          "U_INT32", "S_INT32", "FLOAT",       "ASCII_4CHAR"};

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* Edit(const char* name, int maxLength = -1)
{
    auto* edit = Named(new QLineEdit, name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox* Spin(const char* name, int min, int max)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(min, max);
    return spin;
}

QComboBox* Combo(const char* name)
{
    return Named(new QComboBox, name);
}

QWidget* Sheet(QFormLayout*& form, const char* name)
{
    auto* page = Named(new QWidget, name);
    form = new QFormLayout(page);
    return page;
}

// A password edit with a button that shows the text while it is held down
// in its checked state; the text is hidden again when unchecked.
void AddRevealButton(QLineEdit* edit)
{
    auto* reveal = new QToolButton(edit);
    reveal->setObjectName(edit->objectName() + QStringLiteral("Reveal"));
    reveal->setText(QStringLiteral("Show"));
    reveal->setToolTip(QStringLiteral("Show the password"));
    reveal->setCheckable(true);
    reveal->setCursor(Qt::ArrowCursor);
    auto* action = new QWidgetAction(edit);
    action->setDefaultWidget(reveal);
    edit->addAction(action, QLineEdit::TrailingPosition);
    QObject::connect(reveal, &QToolButton::toggled, edit, [edit](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
}

// A control with its units label beside it.
QWidget* WithUnits(QWidget* control, const char* labelName, const QString& units = QString())
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(control, 1);
    line->addWidget(Named(new QLabel(units), labelName));
    row->setFocusProxy(control);
    return row;
}

QWidget* Note(const char* name, const QString& text)
{
    auto* page = Named(new QWidget, name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

// The how-to of a record group's help page: adding, copying and deleting
// records in the tree, by key and by the right-click menu; keys holds the
// add, copy and delete keys as the page names them.
QString RecordHelp(const char* kind, const char* addCaption, const std::array<const char*, 3>& keys,
                   const QString& more = QString())
{
    const QString noun = QString::fromLatin1(kind);
    QString text = QStringLiteral("HOW TO\n\nAdd %1s\nClick \"+ %2\", or select any %1 in the tree and press %3.\n\n"
                                  "Copy %1s\nSelect the %1 to copy in the tree and press %4.\n\n"
                                  "Delete %1s\nSelect the %1 to delete in the tree and press %5.\n\n"
                                  "The same commands (\"%2\", \"Create Copy\", \"Delete\") are on the menu that "
                                  "opens with a right click on the %1.")
                       .arg(noun, QLatin1String(addCaption), QLatin1String(keys[0]), QLatin1String(keys[1]),
                            QLatin1String(keys[2]));
    if (!more.isEmpty())
        text += QStringLiteral("\n\n") + more;
    return text;
}

void SelectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

// A form row's field and its label, together.
QLabel* RowLabel(QWidget* field)
{
    auto* form = field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
    return form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
}

void SetRowEnabled(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    if (QLabel* label = RowLabel(field))
        label->setEnabled(enabled);
}

void SetRowVisible(QWidget* field, bool visible)
{
    field->setVisible(visible);
    if (QLabel* label = RowLabel(field))
        label->setVisible(visible);
}

constexpr std::pair<const char*, const char*> kGoesSerialLine[] = {
    {"cboSerialMode", "RS-232"}, {"cboSerialBaudRate", "115200"}, {"cboSerialDataBits", "8"},
    {"cboSerialParity", "None"}, {"cboSerialStopBits", "1"},      {"cboSerialFlowControl", "None"}};
constexpr std::pair<const char*, const char*> kUnsetSerialLine[] = {
    {"cboSerialMode", "RS-232"},        {"cboSerialBaudRate", "9600"}, {"cboSerialDataBits", "8"},
    {"cboSerialParity", "None"},        {"cboSerialStopBits", "1"},    {"cboSerialFlowControl", "None"},
    {"cboSerialProtocol", "Torvesk"}};
constexpr int kCollapsibleGroups[] = {K8Node::IO,           K8Node::Sensors, K8Node::Sdi12Devices,
                                      K8Node::ModbusDevices, K8Node::Comms,   K8Node::Alarms};
constexpr const char* kCommsModulePages[] = {"tbsCommsModem", "tbsCommsSchedule", "tbsCommsFTP1", "tbsCommsFTP2",
                                             "tbsCommsTCP",   "tbsCommsEthernet", "tbsCommsSerial"};
// The Modbus devices' serial port as the SSI page shows it until set.
constexpr std::pair<const char*, const char*> kUnsetSsiLine[] = {
    {"cboSSIMode", "RS-232"}, {"cboSSIBaudRate", "115200"}, {"cboSSIDataBits", "8"},
    {"cboSSIParity", "None"}, {"cboSSIStopBits", "1"},      {"cboSSIProtocol", "Modbus RTU"}};
// The comms-module controls a load may set beyond the stored values.
constexpr const char* kCommsShownNames[] = {
    "edtPrimaryHostName", "edtSecondaryHostName", "spnSecondaryPort", "cboSerialMode", "cboSerialBaudRate",
    "cboSerialDataBits",  "cboSerialParity",      "cboSerialStopBits", "cboSerialFlowControl", "cboSerialProtocol"};

TK8EditorDevice DeviceOf(TfrContentFrame& frame)
{
    TfrContentFrame* f = &frame;
    TK8EditorDevice device;
    device.Connected = [f] { return f->LoggerComms && f->LoggerComms->Connected(); };
    device.Disconnect = [f] {
        if (f->LoggerComms)
            (void)f->LoggerComms->Disconnect();
    };
    device.SetBusy = [f](bool busy) {
        if (f->LoggerComms)
            f->LoggerComms->Busy = busy;
    };
    device.SendChanges = [f](std::vector<std::int32_t>& changes) {
        return f->LoggerComms ? int(f->LoggerComms->SendConfig(0, &changes)) : 1;
    };
    device.Reconnect = [f] { return f->OnReconnect && f->OnReconnect(); };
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
    configLayout->addWidget(pgcConfig, 1);
    splitter->addWidget(tvConfig);
    splitter->addWidget(pnlConfig);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);
    connect(tabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < FShownTabs.size())
            pgcConfig->setCurrentWidget(FShownTabs[index]);
    });
    connect(tvConfig, &QTreeWidget::itemClicked, this, [this] { Click(); });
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
    QFormLayout* form = nullptr;

    // System
    QWidget* system = Sheet(form, "tbsSystem");
    form->addRow(Tr(Cfgstr::lblSiteName), Edit("edtSiteName", 20));
    auto* pin = Spin("spnPINCode", 0, 9999);
    form->addRow(Named(new QLabel(QStringLiteral("&PIN Code:")), "Label7"), pin);
    auto* utc = Edit("edtUTCOffset", 5);
    form->addRow(Tr(Cfgstr::lblUTCOffset), WithUnits(utc, "lblUTCOffsetHours", QStringLiteral("hours")));
    auto* separator = Combo("cboDateSep");
    cboDateFormat = Combo("cboDateFormat");
    form->addRow(QStringLiteral("Date Separator:"), separator);
    form->addRow(Tr(Cfgstr::lblDateFormat), cboDateFormat);
    form->addRow(QStringLiteral("Decimal Separator:"), Combo("cboDecimalSep"));
    form->addRow(QStringLiteral("Day Total Start (hour in day):"), Spin("spnDayTotalStartHour", 0, 23));
    form->addRow(QStringLiteral("Year Total Start:"), Combo("cboYearTotalStartMonth"));
    form->addRow(Named(new QLabel(QStringLiteral("User Timeout:")), "Label3"),
                 WithUnits(Spin("spnUserTimeout", 60, 32767), "Label165", QStringLiteral("seconds")));
    add(system, QStringLiteral("System"));
    connect(separator, &QComboBox::currentIndexChanged, this, [this, separator] {
        const int id = separator->currentData().toInt();
        const int index = cboDateFormat->currentIndex();
        const QSignalBlocker block(cboDateFormat);
        cboDateFormat->clear();
        for (int format = 1; format <= 6; ++format)
            cboDateFormat->addItem(K8DateFormatText(format, id), format);
        cboDateFormat->setCurrentIndex(index);
        // A new separator rewrites the whole date byte, as a new format does.
        if (!FInitialising)
            cboDateFormat->setProperty("edited", true);
    });
    connect(cboDateFormat, &QComboBox::currentIndexChanged, this, [this] {
        cboDateFormat->setProperty("edited", !FInitialising);
        Changed();
    });

    // Power
    QWidget* power = Sheet(form, "tbsPower");
    form->addRow(QStringLiteral("Backlight && LEDs:"), Combo("cbxPowerMode"));
    form->addRow(QStringLiteral("Charge Source:"), Combo("cbxChargeSource"));
    form->addRow(QStringLiteral("Battery Type:"), Combo("cbxBatteryType"));
    add(power, QStringLiteral("Power"));

    // Analogue
    QWidget* analog = Sheet(form, "tbsAnalog");
    form->addRow(QStringLiteral("Analogue Input 1:"), Combo("cboAIN1"));
    form->addRow(QStringLiteral("Analogue Input 2:"), Combo("cboAIN2"));
    form->addRow(QStringLiteral("Output Mode:"), Combo("cboAOutMode"));
    form->addRow(QStringLiteral("Output Span:"), Edit("edtAOutSpan", 5));
    auto* analogNote = new QLabel(QStringLiteral(
        "The analogue output only supports a constant output voltage or current.  To transfer current or last logged "
        "sensor values available to external equipment, the Modbus interface is recommended."));
    analogNote->setWordWrap(true);
    form->addRow(analogNote);
    add(analog, QStringLiteral("Analog IO"));

    // Digital ins/outs: the input/output and the output share their schedule rows.
    const auto schedule = [this](const QString& kind, QFormLayout* rows) {
        const auto named = [&kind](QWidget* control, const char* pattern) {
            control->setObjectName(QString::fromLatin1(pattern).arg(kind));
            return control;
        };
        rows->addRow(QStringLiteral("Mode:"), named(new QComboBox, "cbx%1Mode"));
        rows->addRow(QStringLiteral("Polarity:"), named(new QComboBox, "cbx%1Polarity"));
        rows->addRow(QStringLiteral("Start Time:"), ScheduleTime(QStringLiteral("dtp%1Start").arg(kind)));
        rows->addRow(QStringLiteral("End Time:"), ScheduleTime(QStringLiteral("dtp%1End").arg(kind)));
        for (const auto& [pattern, caption] :
             {std::pair{"spn%1Duration", "Duration (seconds):"}, std::pair{"spn%1OnInterval", "On Interval (minutes):"},
              std::pair{"spn%1OffInterval", "Off Interval (minutes):"},
              std::pair{"spn%1AlarmInterval", "Alarm Interval (minutes):"}}) {
            auto* spin = new QSpinBox;
            spin->setRange(0, 1440);
            rows->addRow(QString::fromLatin1(caption), named(spin, pattern));
        }
    };
    QWidget* dio = Sheet(form, "tbsDIO");
    schedule(QStringLiteral("DIO"), form);
    form->addRow(QStringLiteral("Debounce (seconds):"), Spin("spnDIODebounce", 0, 31));
    add(dio, QStringLiteral("DIO"));
    // The schedule controls serve an output; the debounce time an input.
    connect(findChild<QComboBox*>(QStringLiteral("cbxDIOMode")), &QComboBox::currentIndexChanged, this,
            [this](int mode) {
                for (const char* name : {"cbxDIOPolarity", "dtpDIOStart", "dtpDIOEnd", "spnDIODuration",
                                         "spnDIOOnInterval", "spnDIOOffInterval", "spnDIOAlarmInterval"})
                    findChild<QWidget*>(QLatin1String(name))->setEnabled(mode > 0);
                findChild<QWidget*>(QStringLiteral("spnDIODebounce"))->setEnabled(mode <= 0);
            });
    QWidget* doPage = Sheet(form, "tbsDO");
    schedule(QStringLiteral("DO"), form);
    add(doPage, QStringLiteral("DO"));
    QWidget* di = Sheet(form, "tbsDI");
    form->addRow(QStringLiteral("DI1 Debounce (seconds):"), Spin("spnDI1Debounce", 0, 31));
    form->addRow(QStringLiteral("DI2 Debounce (seconds):"), Spin("spnDI2Debounce", 0, 31));
    add(di, QStringLiteral("DI"));

    // Wi-Fi, addressing, SSI
    QWidget* wifi = Sheet(form, "tbsWiFi");
    edtWiFiPassword = Edit("edtWiFiPassword", 31);
    edtWiFiPassword->setEchoMode(QLineEdit::Password);
    AddRevealButton(edtWiFiPassword);
    form->addRow(QStringLiteral("Wi-Fi Password:"), edtWiFiPassword);
    connect(edtWiFiPassword, &QLineEdit::editingFinished, this, [this] {
        if (!FInitialising && edtWiFiPassword->isModified() && edtWiFiPassword->text().size() < kWiFiPasswordMin) {
            edtWiFiPassword->setModified(false);
            ShowErrorAt(edtWiFiPassword, Tr(Cfgstr::WiFiPasswordTooShort));
        }
    });
    form->addRow(QStringLiteral("Wi-Fi Activity Timeout (seconds):"), Spin("spnWiFiTimeout", 60, 32767));
    add(wifi, QStringLiteral("Wi-Fi"));
    QWidget* addressing = Sheet(form, "tbsCommsAddressing");
    chkAddressFromSerNum = Named(new QCheckBox(QStringLiteral("Serial Number as Address")), "chkAddressFromSerNum");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", 0, kK8MaxCommsAddress);
    form->addRow(QStringLiteral("Address Offset:"), spnAddressOffset);
    spnCommsAddress = Spin("spnCommsAddress", 1, kK8MaxCommsAddress);
    form->addRow(QStringLiteral("Comms Address:"), spnCommsAddress);
    add(addressing, QStringLiteral("Addressing"));
    QWidget* ssi = Sheet(form, "tbsSSIGeneral");
    form->addRow(QStringLiteral("Mode:"), Combo("cboSSIMode"));
    form->addRow(QStringLiteral("Baud Rate:"), Combo("cboSSIBaudRate"));
    form->addRow(QStringLiteral("Data Bits:"), Combo("cboSSIDataBits"));
    form->addRow(QStringLiteral("Parity:"), Combo("cboSSIParity"));
    form->addRow(QStringLiteral("Stop Bits:"), Combo("cboSSIStopBits"));
    form->addRow(QStringLiteral("Protocol:"), Combo("cboSSIProtocol"));
    add(ssi, QStringLiteral("General"));

    // SMS numbers
    QWidget* sms = Sheet(form, "tbsSMSNumbers");
    for (int n = 1; n <= 10; ++n) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edtSMS%1").arg(n));
        edit->setMaxLength(15);
        form->addRow(QStringLiteral("SMS Number %1:").arg(n), edit);
    }
    auto* unlisted = Named(new QCheckBox(QStringLiteral("   Ignore SMS from unlisted numbers")), "cbxDisableUnlistedSMS");
    form->addRow(unlisted);
    connect(unlisted, &QCheckBox::clicked, this, [this, unlisted](bool checked) {
        if (checked || FInitialising)
            return;
        if (Prompter().ShowMessageBox(Tr(Cfgstr::SMSSecurityWarning), TDialogType::Warning, TButton::YesNo) !=
            TModalResult::Yes)
            unlisted->setChecked(true);
    });
    add(sms, QStringLiteral("SMS Numbers"));

    // Sensors
    QWidget* sensorHelp = Note(
        "tbsSensorHelp",
        RecordHelp("Sensor", "Add Sensor", {"Ctrl+A", "Ctrl+C", "Del"},
                   QStringLiteral("View the Dravelin Identifiers\nRight-click any Sensor and choose \"Dravelin IDs...\" "
                                  "to list every sensor's Dravelin identifier with its name and source.")));
    auto* wind = Named(new QPushButton(QStringLiteral("Add Wind device...")), "btnWindWizard");
    static_cast<QVBoxLayout*>(sensorHelp->layout())->insertWidget(1, wind);
    connect(wind, &QPushButton::clicked, this, [this] { RunWindWizard(); });
    add(sensorHelp, QStringLiteral("Sensors"));
    tbsSensorGen = Sheet(form, "tbsSensorGen");
    auto* sensorName = Edit("edtSensorName", 19);
    form->addRow(QStringLiteral("Name:"), sensorName);
    connect(sensorName, &QLineEdit::textEdited, this, [this] { UpdateSensorCaption(); });
    cboSensorSource = Combo("cboSensorSource");
    for (const int id : K8SourceIds())
        cboSensorSource->addItem(K8SourceText(id), id);
    cboSDI12Device = Combo("cboSDI12Device");
    cboSDI12Variable = Combo("cboSDI12Variable");
    cboSSIDevice = Combo("cboSSIDevice");
    cboSSIVariable = Combo("cboSSIVariable");
    form->addRow(QStringLiteral("Source:"), cboSensorSource);
    form->addRow(Named(new QLabel(QStringLiteral("SDI-12 Device:")), "lblSDI12Device"), cboSDI12Device);
    form->addRow(Named(new QLabel(QStringLiteral("Variable:")), "lblSDI12Variable"), cboSDI12Variable);
    form->addRow(Named(new QLabel(QStringLiteral("Modbus Device:")), "lblSSIDevice"), cboSSIDevice);
    form->addRow(Named(new QLabel(QStringLiteral("Variable:")), "lblSSIVariable"), cboSSIVariable);
    for (QComboBox* box : {cboSensorSource, cboSDI12Device, cboSDI12Variable, cboSSIDevice, cboSSIVariable})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { SourceControlChanged(box); });
    auto* units = Edit("edtUnits", 7);
    form->addRow(QStringLiteral("Units:"), units);
    // The thresholds are in the sensor's units.
    connect(units, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (const char* name : {"lblRejectLowUnits", "lblRejectHighUnits", "lblDeltaUnits"})
            if (auto* label = findChild<QLabel*>(QLatin1String(name)))
                label->setText(text);
    });
    form->addRow(QStringLiteral("Display Format:"), Combo("cboDisplayFormat"));
    form->addRow(QStringLiteral("Multiplier:"), Edit("edtMultiplier"));
    form->addRow(QStringLiteral("Offset:"), Edit("edtOffset"));
    auto* scaling = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    scaling->setIcon(ScalingButtonIcon());
    scaling->setVisible(false);
    form->addRow(scaling);
    connect(scaling, &QPushButton::clicked, this, [this] { RunScalingWizard(); });
    form->addRow(QStringLiteral("Calibration Offset:"), Edit("edtCalibOffset"));
    form->addRow(QStringLiteral("Reject Below:"), WithUnits(Edit("edtRejectLow"), "lblRejectLowUnits"));
    form->addRow(QStringLiteral("Reject Above:"), WithUnits(Edit("edtRejectHigh"), "lblRejectHighUnits"));
    const auto check = [](const char* name, const char* caption, const char* hint) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(caption)), name);
        box->setToolTip(QString::fromLatin1(hint));
        return box;
    };
    form->addRow(check("cbxSMSEnable", "Include in SMS responses", "Check to include this sensor in SMS responses"));
    add(tbsSensorGen, QStringLiteral("General"));
    tbsSensorLog = Sheet(form, "tbsSensorLog");
    cboSensorProcessMode = Combo("cboSensorProcessMode");
    for (int item = 0; item < int(std::size(kProcessModes)); ++item)
        cboSensorProcessMode->addItem(QString::fromLatin1(kProcessModes[item].Text), item);
    form->addRow(QStringLiteral("Process Mode:"), cboSensorProcessMode);
    cboSiblingSensor = Combo("cboSiblingSensor");
    form->addRow(Named(new QLabel(QStringLiteral("Related Sensor:")), "lblSiblingSensor"), cboSiblingSensor);
    connect(cboSiblingSensor, &QComboBox::activated, this, [this] { MergeWindPair(); });
    connect(cboSensorProcessMode, &QComboBox::currentIndexChanged, this, [this] {
        UpdateSiblingControls();
        if (FSourceLoading || FInitialising || !FSession)
            return;
        FProcessModeEdited = true;
        Changed();
    });
    form->addRow(QStringLiteral("Sample Rate:"), WithUnits(Spin("spnSampleRate", 0, 3600), "lblSampleRateSecs",
                                                           QStringLiteral("secs")));
    form->addRow(QStringLiteral("Normal Log Rate:"), WithUnits(Spin("spnNormalLogRate", 0, 1440), "lblNormalLogRateMins",
                                                               QStringLiteral("mins")));
    form->addRow(QStringLiteral("Alarm Log Rate:"), WithUnits(Spin("spnAlarmLogRate", 0, 1440), "lblAlarmLogRateMins",
                                                              QStringLiteral("mins")));
    form->addRow(Named(new QLabel(QStringLiteral("Duration:")), "lblDuration"),
                 WithUnits(Spin("spnDuration", 0, 1440), "lblDurationMins", QStringLiteral("mins")));
    form->addRow(QStringLiteral("Delta Threshold:"), WithUnits(Edit("edtLogHysteresis"), "lblDeltaUnits"));
    form->addRow(QStringLiteral("First Delta Log (hour):"), Spin("spnFirstDeltaLogHour", 0, 23));
    form->addRow(QStringLiteral("Delta Log Rate (minutes):"), Spin("spnDeltaLogRate", 0, 1440));
    {
        auto* group = Named(new QGroupBox(QStringLiteral("Auxiliary Logging Control")), "gbxAuxLogging");
        auto* column = new QVBoxLayout(group);
        column->addWidget(check("cbxLogMin", " Log Minimum",
                                "Enable/disable logging of min value measured in period as separate array.  (+50 to "
                                "sensor id)"));
        column->addWidget(check("cbxLogMax", " Log Maximum",
                                "Enable/disable logging of max value measured in period appended to array.  (+100 "
                                "to sensor id)"));
        column->addWidget(check("cbxLogFlow", " Log Calculated Flow/Total",
                                "Enable/disable logging of calculated flow or volume in period appended to array.  "
                                "(+150 to sensor id)"));
        column->addWidget(check("cbxLogDev", " Log Standard Deviation",
                                "Enable/disable logging of std dev appended to array.  (+200 to sensor id)"));
        column->addWidget(check("cbxLogMinMaxTimes", "Log Min/Max at actual times",
                                "If checked, min and max are logged with the time min or max occurred. Otherwise, "
                                "the same time as the average is used."));
        form->addRow(group);
    }
    add(tbsSensorLog, QStringLiteral("Logging"));

    // Alarms
    add(Note("tbsAlarmHelp", RecordHelp("Alarm", "Add Alarm", {"Ctrl+A", "Ctrl+C", "Del"})), QStringLiteral("Alarms"));
    QWidget* alarm = Sheet(form, "tbsAlarmConfig");
    auto* alarmEnabled = Named(new QCheckBox(QStringLiteral("Enabled:")), "cbxEnabled");
    form->addRow(alarmEnabled);
    auto* alarmName = Edit("edtAlarmName", 19);
    form->addRow(QStringLiteral("&Name:"), alarmName);
    connect(alarmName, &QLineEdit::textEdited, this, [this] { UpdateAlarmCaption(); });
    connect(alarmEnabled, &QCheckBox::clicked, this, [this] { UpdateAlarmCaption(); });
    cboAlarmSensor = Combo("cboAlarmSensor");
    form->addRow(QStringLiteral("Sensor:"), cboAlarmSensor);
    // An alarm on no sensor cannot be enabled.
    connect(cboAlarmSensor, &QComboBox::currentIndexChanged, this, [this] {
        auto* enabled = findChild<QCheckBox*>(QStringLiteral("cbxEnabled"));
        const bool none = cboAlarmSensor->currentData().toInt() == 0;
        if (none)
            enabled->setChecked(false);
        enabled->setEnabled(!none);
        ShowAlarmUnits();
    });
    auto* settings = Named(new QGroupBox(QStringLiteral("Settings")), "gbxAlarmSettings");
    auto* settingsRows = new QFormLayout(settings);
    settingsRows->addRow(QStringLiteral("Trigger:"), WithUnits(Edit("edtTrigger"), "lblTriggerUnits"));
    settingsRows->addRow(QStringLiteral("Reset:"), WithUnits(Edit("edtReset"), "lblResetUnits"));
    settingsRows->addRow(QStringLiteral("Duration:"), WithUnits(Spin("spnAlarmDuration", 0, 65535),
                                                                "lblAlarmDurationMins", QStringLiteral("mins")));
    form->addRow(settings);
    auto* response = Named(new QGroupBox(QStringLiteral("Response")), "gbxAlarmResponse");
    auto* responseRows = new QFormLayout(response);
    auto* call = Named(new QCheckBox(QStringLiteral("Call")), "cbxCall");
    responseRows->addRow(call);
    auto* interval = Spin("spnComms", 0, 65535);
    responseRows->addRow(QStringLiteral("Communication Interval:"),
                         WithUnits(interval, "lblCommsMins", QStringLiteral("mins")));
    form->addRow(response);
    // The interval between calls matters only to an alarm that calls.
    interval->setEnabled(false);
    connect(call, &QCheckBox::toggled, interval, &QWidget::setEnabled);
    add(alarm, QStringLiteral("Alarm"));

    // SDI-12 devices
    {
        QWidget* help = Note(
            "tbsSDI12Help",
            QStringLiteral("HOW TO\n\nConfigure SDI-12 Devices\n\n1) Manually\nClick \"+ Add SDI-12 Device\", then set the "
                           "SDI-12 address, number of variables and measurement timing.\n\n2) Scan for devices (Vantelo "
                           "only)\nClick the Start Address Scan button, follow the prompts to add the discovered devices, "
                           "then set the measurement timing of each newly added device."));
        btnSDI12Scan = Named(new QPushButton(QStringLiteral("Start Address Scan")), "btnSDI12Scan");
        btnSDI12Scan->setEnabled(false);
        if (auto* layout = qobject_cast<QBoxLayout*>(help->layout()))
            layout->insertWidget(1, btnSDI12Scan, 0, Qt::AlignLeft);
        else
            btnSDI12Scan->setParent(help);
        connect(btnSDI12Scan, &QPushButton::clicked, this, &TfrCfgTamrixK8::btnSDI12ScanClick);
        add(help, QStringLiteral("SDI-12 Devices"));
    }
    QWidget* sdi12 = Sheet(form, "tbsSDI12Config");
    auto* sdi12Name = Edit("edtSDI12DeviceName", 15);
    form->addRow(QStringLiteral("&Device Name:"), sdi12Name);
    // The device's node follows its name as it is typed.
    connect(sdi12Name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FSdi12Device >= 0)
            SetSelectedCaption(K8Node::FirstSdi12Device + FSdi12Device,
                               text.isEmpty() ? QStringLiteral("<no name>") : text);
    });
    cbxSDI12Address = Combo("cbxSDI12Address");
    cbxSDI12Address->setMaxVisibleItems(20);
    form->addRow(QStringLiteral("&SDI-12 Address:"), cbxSDI12Address);
    spnSDI12NumVariables = Spin("spnSDI12NumVariables", 0, 75);
    form->addRow(QStringLiteral("Variables:"), spnSDI12NumVariables);
    form->addRow(QStringLiteral("Measure Command:"), Combo("cbxSDI12MeasureCmd"));
    const auto timeEdit = [](const char* name) {
        auto* edit = Named(new QTimeEdit, name);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    };
    FSdi12Times = {timeEdit("dtpMeasureStartTime"), timeEdit("dtpMeasureInterval"), timeEdit("dtpCustomStartTime"),
                   timeEdit("dtpCustomInterval")};
    form->addRow(QStringLiteral("First Measurement at:"),
                 WithUnits(FSdi12Times[0], "lblMeasureStartPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(QStringLiteral("Measurement Interval:"),
                 WithUnits(FSdi12Times[1], "lblMeasureIntervalPrompt", QStringLiteral("HH:mm:ss")));
    auto* custom = Edit("edtCustomCommand", 7);
    form->addRow(QStringLiteral("Custom Command:"), WithUnits(custom, "lblCustomCommandEmpty",
                                                              QStringLiteral("(empty to disable)")));
    form->addRow(Named(new QLabel(QStringLiteral("First Command at:")), "lblFirstCommand"),
                 WithUnits(FSdi12Times[2], "lblFirstCommandPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(Named(new QLabel(QStringLiteral("Command Interval:")), "lblCommandInterval"),
                 WithUnits(FSdi12Times[3], "lblCommandIntervalPrompt", QStringLiteral("HH:mm:ss (00:00:00 for once only)")));
    // The timing of a custom command matters only while there is one.
    connect(custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QWidget* control : {static_cast<QWidget*>(FSdi12Times[2]), static_cast<QWidget*>(FSdi12Times[3]),
                                 findChild<QWidget*>(QStringLiteral("lblFirstCommand")),
                                 findChild<QWidget*>(QStringLiteral("lblCommandInterval")),
                                 findChild<QWidget*>(QStringLiteral("lblFirstCommandPrompt")),
                                 findChild<QWidget*>(QStringLiteral("lblCommandIntervalPrompt"))})
            if (control)
                control->setEnabled(!text.isEmpty());
    });
    auto* notice = Named(new QLabel, "lblSDI12UpgradeNotification");
    notice->setWordWrap(true);
    notice->setVisible(false);
    form->addRow(notice);
    connect(cbxSDI12Address, &QComboBox::currentIndexChanged, this, [this] { Sdi12Edited(); });
    connect(spnSDI12NumVariables, &QSpinBox::valueChanged, this, [this] { Sdi12Edited(); });
    for (QTimeEdit* time : FSdi12Times)
        connect(time, &QTimeEdit::timeChanged, this, [this] { Sdi12Edited(); });
    add(sdi12, QStringLiteral("SDI-12 Device"));

    // Modbus devices
    add(Note("tbsSSIHelp", RecordHelp("Modbus Device", "Add Modbus Device", {"CTRL+A", "CTRL+C", "DEL"})),
        QStringLiteral("Modbus Devices"));
    QWidget* modbus = Sheet(form, "tbsSSIDevice");
    auto* modbusName = Edit("edtSSIName", 13);
    modbusName->setToolTip(QStringLiteral("SSI Device name. Maximum length 13 chars."));
    form->addRow(QStringLiteral("&Name:"), modbusName);
    connect(modbusName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FModbusDevice >= 0)
            SetSelectedCaption(K8Node::FirstModbusDevice + FModbusDevice, text);
    });
    cboSerialChanSrc = Combo("cboSerialChanSrc");
    form->addRow(QStringLiteral("&Serial Channel Source:"), cboSerialChanSrc);
    form->addRow(QStringLiteral("S&lave Address:"), Spin("spnSSIAddress", 1, 247));
    auto* functionCode = Combo("cboSSIFunctionCode");
    functionCode->setMaxVisibleItems(20);
    form->addRow(Named(new QLabel(QStringLiteral("&Function Code:")), "lblFuncCode"), functionCode);
    form->addRow(Named(new QLabel(QStringLiteral("Start Register Number:")), "lblStartReg"),
                 Spin("spnSSIStartRegister", 1, 9999));
    form->addRow(Named(new QLabel(QStringLiteral("&Poll Interval:")), "lblPollInt"),
                 WithUnits(Spin("spnSSIPollInt", 0, 86400), "lblPollIntSeconds", QStringLiteral("seconds")));
    form->addRow(QStringLiteral("Start Offset:"),
                 WithUnits(Spin("spnSSIStartOffset", 0, 86400), "lblStartOffsetSeconds", QStringLiteral("seconds")));
    form->addRow(QStringLiteral("&Endianness:"), Combo("cboSSIEndianness"));
    cboAuthorityRole = Combo("cboAuthorityRole");
    form->addRow(Named(new QLabel(QStringLiteral("&Authority Role:")), "lblAuthRole"), cboAuthorityRole);
    for (QComboBox* box : {cboSerialChanSrc, cboAuthorityRole})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { EnableByAuthorityRole(); });
    cboEnums = Combo("cboEnums");
    for (int code = 0; code < int(std::size(kDataTypeNames)); ++code)
        cboEnums->addItem(QString::fromLatin1(kDataTypeNames[code]), code);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cboEnums);
    for (const auto& [name, caption] : {std::pair{"btnAdd", "Add"}, std::pair{"btnChange", "Change"},
                                        std::pair{"btnDelete", "Delete"}, std::pair{"btnClear", "Clear"}}) {
        auto* button = Named(new QPushButton(QString::fromLatin1(caption)), name);
        if (QLatin1String(name) == QLatin1String("btnDelete"))
            button->setToolTip(QStringLiteral("Delete checked rows"));
        else if (QLatin1String(name) == QLatin1String("btnClear"))
            button->setToolTip(QStringLiteral("Clear List"));
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] { RegisterListButton(n); });
    }
    // The register list is a one-column report: its header names the column.
    auto* registers = Named(new QGroupBox(QStringLiteral("Registers")), "gbxRegisters");
    auto* registerRows = new QVBoxLayout(registers);
    auto* header = Named(new QHeaderView(Qt::Horizontal), "hdrRegisters");
    auto* columns = new QStandardItemModel(0, 1, header);
    columns->setHorizontalHeaderLabels({QStringLiteral("Register List")});
    header->setModel(columns);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvRegisters = Named(new QListWidget, "lvRegisters");
    lvRegisters->viewport()->installEventFilter(this);
    registerRows->setSpacing(0);
    registerRows->addWidget(header);
    registerRows->addWidget(lvRegisters);
    registerRows->addSpacing(6);
    auto* dataTypeRow = new QFormLayout;
    dataTypeRow->addRow(QStringLiteral("Data Type:"), buttons);
    registerRows->addLayout(dataTypeRow);
    form->addRow(registers);
    lblSSIRegisters = Named(new QLabel(QStringLiteral("0")), "lblSSIRegisters");
    // The mnemonic takes the user to the list whose registers the total counts.
    auto* registersCaption = Named(new QLabel(QStringLiteral("Number of &Registers:")), "lblSSIRegistersCaption");
    registersCaption->setBuddy(lvRegisters);
    form->addRow(registersCaption, lblSSIRegisters);
    edtSSIWriteRegVal = Edit("edtSSIWriteRegVal", 19);
    form->addRow(QStringLiteral("&Write Register Value:"), edtSSIWriteRegVal);
    edtSSIHexDisp = Named(new QLineEdit, "edtSSIHexDisp");
    edtSSIHexDisp->setReadOnly(true);
    edtSSIHexDisp->setEnabled(false);
    form->addRow(QString(), edtSSIHexDisp);
    connect(edtSSIWriteRegVal, &QLineEdit::textChanged, this,
            [this](const QString& text) { edtSSIHexDisp->setText(ModbusWriteValueHex(text)); });
    connect(edtSSIWriteRegVal, &QLineEdit::editingFinished, this, [this] {
        if (edtSSIWriteRegVal->isModified())
            StoreWriteValue();
    });
    form->addRow(new QLabel(QStringLiteral("Modbus Register 1 = Device Register 0\n(eg. Add one to the device register "
                                           "specified by the slave)")));
    add(modbus, QStringLiteral("Modbus Device"));

    BuildCommsModulePages(add);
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

void TfrCfgTamrixK8::BuildCommsModulePages(const std::function<void(QWidget*, const QString&)>& add)
{
    QFormLayout* form = nullptr;
    QWidget* modem = Sheet(form, "tbsCommsModem");
    cbxSaveUnsafeValues1 = Named(new QCheckBox(QStringLiteral("Allow changes to unsafe values")), "cbxSaveUnsafeValues1");
    form->addRow(cbxSaveUnsafeValues1);
    auto* apn = Edit("edtAPN1", 31);
    auto* user = Edit("edtUsername1", 31);
    auto* password = Edit("edtPassword1", 31);
    password->setEchoMode(QLineEdit::Password);
    AddRevealButton(password);
    auto* pin = Spin("spnSIMPIN1", 0, 9999);
    form->addRow(QStringLiteral("APN*:"), apn);
    form->addRow(QStringLiteral("User Name*:"), user);
    form->addRow(QStringLiteral("Password*:"), password);
    form->addRow(QStringLiteral("SIM PIN*:"), pin);
    form->addRow(Named(new QCheckBox(QStringLiteral("Enable SMS")), "chkModemEnableSMS"));
    form->addRow(Named(new QCheckBox(QStringLiteral("Connect on Start-up")), "chkConnectOnStart1"));
    auto* unsafeNote = new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will cause "
                                                 "loss of comms if incorrectly set remotely."));
    unsafeNote->setWordWrap(true);
    form->addRow(unsafeNote);
    FUnsafeControls = {apn, user, password, pin};
    connect(cbxSaveUnsafeValues1, &QCheckBox::toggled, this, [this](bool allowed) {
        if (!allowed && FBinder && !FInitialising && !FCommsLoading) {
            FUnsafeClosing = true;
            (void)FBinder->Read();
            FUnsafeClosing = false;
        }
        for (QWidget* control : FUnsafeControls)
            control->setEnabled(allowed);
    });
    for (QWidget* control : FUnsafeControls)
        control->setEnabled(false);
    add(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form, "tbsCommsSchedule");
    for (const char* name : {"dtpCommsStart", "dtpCommsEnd"}) {
        auto* edit = Named(new QTimeEdit, name);
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        connect(edit, &QTimeEdit::timeChanged, this, [this, edit] {
            if (FInitialising || FCommsLoading || !FSession)
                return;
            FCommsTimesEdited = true;
            CommsControlEdited(edit);
            Changed();
        });
        form->addRow(QString::fromLatin1(name) == QLatin1String("dtpCommsStart") ? QStringLiteral("Start Time:")
                                                                                 : QStringLiteral("End Time:"),
                     edit);
    }
    form->addRow(QStringLiteral("Duration (seconds):"), Spin("spnCommsDuration", 0, 32767));
    form->addRow(QStringLiteral("On Interval (minutes):"), Spin("spnCommsOnInterval", 0, 1440));
    form->addRow(QStringLiteral("Off Interval (minutes):"), Spin("spnCommsOffInterval", 0, 1440));
    form->addRow(QStringLiteral("Alarm Interval (minutes):"), Spin("spnCommsAlarmInterval", 0, 1440));
    add(schedule, QStringLiteral("Schedule"));

    for (const bool primary : {true, false}) {
        const QString which = primary ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        const auto name = [&which](const char* pattern) { return QString::fromLatin1(pattern).arg(which); };
        auto* page = new QWidget;
        page->setObjectName(primary ? QStringLiteral("tbsCommsFTP1") : QStringLiteral("tbsCommsFTP2"));
        auto* ftp = new QFormLayout(page);
        const auto edit = [&](const char* pattern, int maxLength) {
            auto* e = new QLineEdit;
            e->setObjectName(name(pattern));
            e->setMaxLength(maxLength);
            return e;
        };
        const auto check = [&](const char* pattern, const QString& caption) {
            auto* c = new QCheckBox(caption);
            c->setObjectName(name(pattern));
            return c;
        };
        ftp->addRow(check("cbx%1FTPEnable", which + QStringLiteral(" FTP Enabled")));
        auto* fileType = new QComboBox;
        fileType->setObjectName(name("cboFTP%1FileType"));
        ftp->addRow(QStringLiteral("File Type:"), fileType);
        ftp->addRow(QStringLiteral("File Name:"), edit("edtFTP%1FileName", 39));
        ftp->addRow(check("cbxFTP%1UseSerialNumber", QStringLiteral("Include Serial Number")));
        ftp->addRow(check("cbxFTP%1UseSiteName", QStringLiteral("Include Site Name")));
        ftp->addRow(check("cbxFTP%1IncludeDateTime", QStringLiteral("Include Date/Time")));
        ftp->addRow(check("cbxFTP%1IncludeHeader", QStringLiteral("Include Header")));
        ftp->addRow(check("cbxFTP%1UTCOffset", QStringLiteral("Time Stamps in UTC")));
        auto* mode = new QComboBox;
        mode->setObjectName(primary ? QStringLiteral("rgpFTP1Mode") : QStringLiteral("rgpFTP2Mode"));
        ftp->addRow(QStringLiteral("Mode:"), mode);
        ftp->addRow(QStringLiteral("Host Name:"), edit("edtFTP%1HostName", 39));
        ftp->addRow(QStringLiteral("User Name:"), edit("edtFTP%1UserName", 29));
        auto* ftpPassword = edit("edtFTP%1Password", 29);
        ftpPassword->setEchoMode(QLineEdit::Password);
        ftp->addRow(QStringLiteral("Password:"), ftpPassword);
        auto* path = edit("edtFTP%1Path", 39);
        // Stored the way the logger takes it, cut to fit its field.
        connect(path, &QLineEdit::editingFinished, this, [path] {
            const QString normal = NormaliseFtpPath(path->text());
            if (normal != path->text()) {
                path->setText(normal);
                emit path->textEdited(normal);
            }
        });
        ftp->addRow(QStringLiteral("Path:"), path);
        auto* codes = new QPushButton(QStringLiteral("Catalog Codes"));
        codes->setObjectName(primary ? QStringLiteral("btnMISCatalogCodes1") : QStringLiteral("btnMISCatalogCodes2"));
        connect(codes, &QPushButton::clicked, this, [this] { RunCatalogCodes(); });
        ftp->addRow(codes);
        add(page, primary ? QStringLiteral("FTP1") : QStringLiteral("FTP2"));
    }

    QWidget* tcp = Sheet(form, "tbsCommsTCP");
    form->addRow(Named(new QCheckBox(QStringLiteral("TCP Enabled")), "cbxTCPEnable"));
    auto* primaryHost = Edit("edtPrimaryHostName", 31);
    auto* primaryPort = Spin("spnPrimaryPort", 0, 65535);
    auto* secondaryHost = Edit("edtSecondaryHostName", 31);
    auto* secondaryPort = Spin("spnSecondaryPort", 0, 65535);
    form->addRow(QStringLiteral("Primary Base Host:"), primaryHost);
    form->addRow(QStringLiteral("Primary Base Port:"), primaryPort);
    form->addRow(QStringLiteral("Secondary Base Host:"), secondaryHost);
    form->addRow(QStringLiteral("Secondary Base Port:"), secondaryPort);
    form->addRow(QStringLiteral("SNTP Server:"), Edit("edtSNTPServerAddr", 31));
    add(tcp, QStringLiteral("TCP"));

    add(Note("tbsCommsIridium", QString()), QStringLiteral("Iridium"));

    QWidget* ethernet = Sheet(form, "tbsCommsEthernet");
    form->addRow(QStringLiteral("IP Configuration:"), Combo("cboEthIPConfig"));
    form->addRow(QStringLiteral("Static IP:"), Edit("edtEthStaticIP", 39));
    form->addRow(QStringLiteral("Netmask:"), Edit("edtEthStaticNetmask", 39));
    form->addRow(QStringLiteral("Gateway:"), Edit("edtEthStaticGateway", 39));
    for (const int channel : {1, 2}) {
        const auto named = [channel](const char* pattern) { return QString::fromLatin1(pattern).arg(channel); };
        auto* modeBox = new QComboBox;
        modeBox->setObjectName(named("cboEthCh%1Mode"));
        auto* role = new QComboBox;
        role->setObjectName(named("cboEthCh%1Role"));
        auto* ip = new QLineEdit;
        ip->setObjectName(named("edtEthCh%1IP"));
        ip->setMaxLength(39);
        auto* port = new QSpinBox;
        port->setObjectName(named("spnEthCh%1Port"));
        port->setRange(0, 65535);
        auto* protocol = new QComboBox;
        protocol->setObjectName(named("cboEthCh%1Protocol"));
        form->addRow(named("Channel %1 Mode:"), modeBox);
        form->addRow(named("Channel %1 Role:"), role);
        form->addRow(named("Channel %1 Remote IP:"), ip);
        form->addRow(named("Channel %1 Port:"), port);
        form->addRow(named("Channel %1 Protocol:"), protocol);
    }
    form->addRow(new QLabel(QStringLiteral("Note: The Modbus TCP protocol option can only be used by one Channel at a time.")));
    add(ethernet, QStringLiteral("Ethernet"));
    for (const int channel : {1, 2}) {
        auto* port = findChild<QSpinBox*>(QStringLiteral("spnEthCh%1Port").arg(channel));
        auto* role = findChild<QComboBox*>(QStringLiteral("cboEthCh%1Role").arg(channel));
        auto* modeBox = findChild<QComboBox*>(QStringLiteral("cboEthCh%1Mode").arg(channel));
        connect(port, &QSpinBox::valueChanged, this, [this, port] {
            if (EthernetPortConflict())
                port->setValue(0);
        });
        connect(role, &QComboBox::currentIndexChanged, this, [this, role] {
            if (EthernetPortConflict())
                role->setCurrentIndex(role->findText(QStringLiteral("Client")));
        });
        connect(modeBox, &QComboBox::currentIndexChanged, this, [this, modeBox] {
            if (!EthernetPortConflict())
                return;
            const bool wasDisabled = modeBox->currentText() == QLatin1String("Disabled");
            modeBox->setCurrentIndex(modeBox->findText(wasDisabled ? QStringLiteral("TCP") : QStringLiteral("Disabled")));
        });
    }

    QWidget* serial = Sheet(form, "tbsCommsSerial");
    form->addRow(QStringLiteral("Mode:"), Combo("cboSerialMode"));
    form->addRow(QStringLiteral("Baud Rate:"), Combo("cboSerialBaudRate"));
    form->addRow(QStringLiteral("Data Bits:"), Combo("cboSerialDataBits"));
    form->addRow(QStringLiteral("Parity:"), Combo("cboSerialParity"));
    form->addRow(QStringLiteral("Stop Bits:"), Combo("cboSerialStopBits"));
    form->addRow(QStringLiteral("Flow Control:"), Combo("cboSerialFlowControl"));
    form->addRow(QStringLiteral("Protocol:"), Combo("cboSerialProtocol"));
    form->addRow(QStringLiteral("Leading Characters:"), Spin("spnLeadingChars", 0, 255));
    form->addRow(QStringLiteral("Trailing Characters:"), Spin("spnTrailingChars", 0, 255));
    form->addRow(QStringLiteral("GOES Alarm Buffer Size (logs):"), Spin("spnGOESAlarmBufSize", 0, 255));
    form->addRow(QStringLiteral("GOES Alarm Timeout (seconds):"), Spin("spnGOESAlarmTimeout", 0, 3600));
    add(serial, QStringLiteral("Serial"));

    // Choosing GOES, or a protocol while no baud rate is chosen, sets the
    // line up the way GOES transmitters talk.
    auto* protocol = findChild<QComboBox*>(QStringLiteral("cboSerialProtocol"));
    connect(protocol, &QComboBox::currentIndexChanged, this, [this, protocol] {
        if (FInitialising || FCommsLoading)
            return;
        auto* baud = findChild<QComboBox*>(QStringLiteral("cboSerialBaudRate"));
        if (protocol->currentText() != QLatin1String("GOES") && baud->currentIndex() >= 0)
            return;
        for (const auto& [name, text] : kGoesSerialLine)
            SelectText(findChild<QComboBox*>(QLatin1String(name)), QLatin1String(text));
    });
    auto* sms = findChild<QCheckBox*>(QStringLiteral("chkModemEnableSMS"));
    connect(sms, &QCheckBox::toggled, this, [this, sms](bool on) {
        if (!on || FInitialising || FCommsLoading)
            return;
        if (Prompter().ShowMessageBox(Tr(Cfgstr::SMSDisclaimer), TDialogType::Confirmation, TButton::YesNo) !=
            TModalResult::Yes)
            sms->setChecked(false);
    });
    // Every change on these pages may show, hide, enable or reset others.
    for (const char* name : {"tbsCommsModem", "tbsCommsFTP1", "tbsCommsFTP2", "tbsCommsTCP", "tbsCommsEthernet",
                             "tbsCommsSerial"}) {
        QWidget* page = FPageByName.value(QLatin1String(name));
        for (auto* box : page->findChildren<QComboBox*>())
            connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateCommsControls(); });
        for (auto* check : page->findChildren<QCheckBox*>())
            connect(check, &QCheckBox::toggled, this, [this] { UpdateCommsControls(); });
        for (auto* spin : page->findChildren<QSpinBox*>())
            connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateCommsControls(); });
        for (auto* edit : page->findChildren<QLineEdit*>())
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateCommsControls(); });
    }
}

// The comms-module pages' dependent controls, from what the pages show.
void TfrCfgTamrixK8::UpdateCommsControls()
{
    if (FUpdatingComms)
        return;
    FUpdatingComms = true;
    const auto combo = [this](const QString& name) { return findChild<QComboBox*>(name); };
    const auto check = [this](const QString& name) { return findChild<QCheckBox*>(name); };
    const auto text = [&combo](const QString& name) { return combo(name)->currentText(); };

    // FTP servers: a disabled server greys its settings; MIS files carry no
    // header and take their catalogue codes from the button.
    for (int server = 1; server <= 2; ++server) {
        const QString which = server == 1 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        const QString enableName = QStringLiteral("cbx%1FTPEnable").arg(which);
        const bool on = check(enableName)->isChecked();
        const bool mis = text(QStringLiteral("cboFTP%1FileType").arg(which)) == QLatin1String("MIS");
        QWidget* page = FPageByName.value(QStringLiteral("tbsCommsFTP%1").arg(server));
        for (auto* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->objectName() != enableName && !qobject_cast<QLabel*>(control))
                SetRowEnabled(control, on);
        check(QStringLiteral("cbxFTP%1IncludeHeader").arg(which))->setEnabled(on && !mis);
        findChild<QPushButton*>(QStringLiteral("btnMISCatalogCodes%1").arg(server))->setVisible(mis);
    }

    // Base servers: none while TCP is off; a secondary only behind a primary,
    // else it reads "0.0.0.0" and port 0.
    const bool tcp = check(QStringLiteral("cbxTCPEnable"))->isChecked();
    auto* primaryHost = findChild<QLineEdit*>(QStringLiteral("edtPrimaryHostName"));
    auto* primaryPort = findChild<QSpinBox*>(QStringLiteral("spnPrimaryPort"));
    auto* secondaryHost = findChild<QLineEdit*>(QStringLiteral("edtSecondaryHostName"));
    auto* secondaryPort = findChild<QSpinBox*>(QStringLiteral("spnSecondaryPort"));
    const QString host = primaryHost->text();
    const bool primary = !host.isEmpty() && host != QLatin1String("0.0.0.0") && primaryPort->value() != 0;
    if (!primary) {
        if (secondaryHost->text() != QLatin1String("0.0.0.0"))
            secondaryHost->setText(QStringLiteral("0.0.0.0"));
        secondaryPort->setValue(0);
    }
    SetRowEnabled(primaryHost, tcp);
    SetRowEnabled(primaryPort, tcp);
    SetRowEnabled(secondaryHost, tcp && primary);
    SetRowEnabled(secondaryPort, tcp && primary);

    // Ethernet: UDP channels have no role, only clients name a remote IP,
    // and one channel at most speaks Modbus TCP.
    const bool isStatic = text(QStringLiteral("cboEthIPConfig")) == QLatin1String("Static");
    for (const char* name : {"edtEthStaticIP", "edtEthStaticNetmask", "edtEthStaticGateway"})
        SetRowVisible(findChild<QWidget*>(QLatin1String(name)), isStatic);
    for (int channel = 1; channel <= 2; ++channel) {
        const bool udp = text(QStringLiteral("cboEthCh%1Mode").arg(channel)) == QLatin1String("UDP");
        const bool client = text(QStringLiteral("cboEthCh%1Role").arg(channel)) == QLatin1String("Client");
        SetRowVisible(combo(QStringLiteral("cboEthCh%1Role").arg(channel)), !udp);
        SetRowVisible(findChild<QWidget*>(QStringLiteral("edtEthCh%1IP").arg(channel)), client && !udp);
    }
    const bool modbus1 = text(QStringLiteral("cboEthCh1Protocol")) == QLatin1String("Modbus TCP");
    const bool modbus2 = text(QStringLiteral("cboEthCh2Protocol")) == QLatin1String("Modbus TCP");
    if (!(modbus1 && modbus2)) {
        SetRowEnabled(combo(QStringLiteral("cboEthCh2Protocol")), !modbus1);
        SetRowEnabled(combo(QStringLiteral("cboEthCh1Protocol")), !modbus2);
    }

    // Serial: the GOES alarm values for GOES, the framing characters for the rest.
    const bool goes = text(QStringLiteral("cboSerialProtocol")) == QLatin1String("GOES");
    for (const char* name : {"spnGOESAlarmTimeout", "spnGOESAlarmBufSize"})
        SetRowEnabled(findChild<QWidget*>(QLatin1String(name)), goes);
    for (const char* name : {"spnLeadingChars", "spnTrailingChars"})
        SetRowEnabled(findChild<QWidget*>(QLatin1String(name)), !goes);
    FUpdatingComms = false;
}

// What the comms-module pages show beyond the stored values, for the slot
// just filled: hosts without blanks ("0.0.0.0" for none) and, for a serial
// port never set, the usual line. None of it is a change of the user's.
void TfrCfgTamrixK8::LoadCommsDisplay(int slot)
{
    for (const char* name : {"edtPrimaryHostName", "edtSecondaryHostName"}) {
        auto* edit = findChild<QLineEdit*>(QLatin1String(name));
        edit->setText(edit->text().isEmpty() ? QStringLiteral("0.0.0.0") : StripSpaces(edit->text()));
    }
    FSerialDefaultsShown = K8ReadU32(FSession->WorkingCopy(), 664 + 32 * slot + 8) == 0;
    if (FSerialDefaultsShown)
        for (const auto& [name, text] : kUnsetSerialLine)
            SelectText(findChild<QComboBox*>(QLatin1String(name)), QLatin1String(text));
    UpdateCommsControls();
    for (const char* name : kCommsShownNames)
        FBinder->SetUntouched(QLatin1String(name));
}

// A user's change on the slot's pages. The slot's Ethernet record has its
// first word 4 whenever the slot is written, whatever the module; a serial port shown with the usual line
// takes the whole line with any change of it.
void TfrCfgTamrixK8::CommsControlEdited(QWidget* control)
{
    if (FInitialising || FCommsLoading)
        return;
    if (FSsiDefaultsShown && FPageByName.value(QStringLiteral("tbsSSIGeneral"))->isAncestorOf(control)) {
        FSsiDefaultsShown = false;
        for (const auto& [name, text] : kUnsetSsiLine)
            FBinder->SetUntouched(QLatin1String(name), false);
    }
    if (FCommsSlot < 0 || !FSession)
        return;
    const bool onSlotPages = std::any_of(std::begin(kCommsModulePages), std::end(kCommsModulePages), [&](const char* page) {
        return FPageByName.value(QLatin1String(page))->isAncestorOf(control);
    });
    if (!onSlotPages)
        return;
    K8WriteU32(FSession->WorkingCopy(), 3248 + 360 * FCommsSlot, 4);
    if (FSerialDefaultsShown && FPageByName.value(QStringLiteral("tbsCommsSerial"))->isAncestorOf(control)) {
        FSerialDefaultsShown = false;
        for (const auto& [name, text] : kUnsetSerialLine)
            FBinder->SetUntouched(QLatin1String(name), false);
    }
}

QTimeEdit* TfrCfgTamrixK8::ScheduleTime(const QString& name)
{
    auto* edit = new QTimeEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    connect(edit, &QTimeEdit::timeChanged, this, [this, edit] {
        if (FInitialising || !FSession)
            return;
        FScheduleEdited.insert(edit);
        Changed();
    });
    return edit;
}

void TfrCfgTamrixK8::LoadScheduleTimes()
{
    const QByteArray& image = FSession->WorkingCopy();
    const QDate today = Clock().NowUtc().date();
    for (const TScheduleTime& t : kScheduleTimes) {
        QTime utc(quint8(image[t.Hour]), quint8(image[t.Minute]), quint8(image[t.Second]));
        if (!utc.isValid())
            utc = QTime(0, 0);
        const QDateTime shown = UtcToLocal(QDateTime(today, utc, QTimeZone::utc()), FServices.TimeOption, Zone());
        findChild<QTimeEdit*>(QLatin1String(t.Name))->setTime(shown.time());
    }
    FScheduleEdited.clear();
}

// The comms schedule is kept in UTC hours and minutes (+258 start, +260 end
// of the slot's record) and shown in the logger's own time: shifted by the
// time option, less the logger's UTC offset.
void TfrCfgTamrixK8::LoadCommsTimes(int slot)
{
    FCommsSlot = slot;
    FCommsTimesEdited = false;
    const QByteArray& image = FSession->WorkingCopy();
    const int utcOffset = qint16(K8ReadU16(image, 6));
    const QDate today = Clock().NowUtc().date();
    const int base = 76 + 262 * slot;
    const int fields[] = {258, 260};
    const char* names[] = {"dtpCommsStart", "dtpCommsEnd"};
    for (int t = 0; t < 2; ++t) {
        QTime utc(quint8(image[base + fields[t]]), quint8(image[base + fields[t] + 1]));
        if (!utc.isValid())
            utc = QTime(0, 0);
        const QDateTime local = UtcToLocal(QDateTime(today, utc, QTimeZone::utc()), FServices.TimeOption, Zone());
        findChild<QTimeEdit*>(QLatin1String(names[t]))->setTime(local.time().addSecs(-60 * utcOffset));
    }
}

void TfrCfgTamrixK8::WriteCommsTimes()
{
    if (!FCommsTimesEdited || FCommsSlot < 0)
        return;
    FCommsTimesEdited = false;
    QByteArray& image = FSession->WorkingCopy();
    const int utcOffset = qint16(K8ReadU16(image, 6));
    const QDate today = Clock().NowUtc().date();
    const int base = 76 + 262 * FCommsSlot;
    const int fields[] = {258, 260};
    const char* names[] = {"dtpCommsStart", "dtpCommsEnd"};
    for (int t = 0; t < 2; ++t) {
        const QTime shown = findChild<QTimeEdit*>(QLatin1String(names[t]))->time().addSecs(60 * utcOffset);
        const QTime utc = LocalToUtc(QDateTime(today, shown, QTimeZone::utc()), FServices.TimeOption, Zone()).time();
        image[base + fields[t]] = char(utc.hour());
        image[base + fields[t] + 1] = char(utc.minute());
    }
}

void TfrCfgTamrixK8::WriteScheduleTimes()
{
    QByteArray& image = FSession->WorkingCopy();
    const QDate today = Clock().NowUtc().date();
    for (const TScheduleTime& t : kScheduleTimes) {
        auto* edit = findChild<QTimeEdit*>(QLatin1String(t.Name));
        if (!FScheduleEdited.contains(edit))
            continue;
        const QTime utc =
            LocalToUtc(QDateTime(today, edit->time(), QTimeZone::utc()), FServices.TimeOption, Zone()).time();
        image[t.Hour] = char(utc.hour());
        image[t.Minute] = char(utc.minute());
        image[t.Second] = char(utc.second());
    }
    FScheduleEdited.clear();
}

bool TfrCfgTamrixK8::EthernetPortConflict()
{
    if (FInitialising || FCommsLoading)
        return false;
    const auto text = [this](const char* name) { return findChild<QComboBox*>(QLatin1String(name))->currentText(); };
    const int port1 = findChild<QSpinBox*>(QStringLiteral("spnEthCh1Port"))->value();
    const int port2 = findChild<QSpinBox*>(QStringLiteral("spnEthCh2Port"))->value();
    const bool servers = text("cboEthCh1Role") == QLatin1String("Server") && text("cboEthCh2Role") == QLatin1String("Server");
    if (!servers || text("cboEthCh1Mode") != text("cboEthCh2Mode") || port1 <= 0 || port1 != port2)
        return false;
    Prompter().ShowError(Tr(Cfgstr::InvalidEthernetServerConfiguration));
    return true;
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
    // One binder for the frame's life: its controls keep their connections to it.
    if (!FBinder) {
        FBinder = std::make_unique<TImageBinder>(kK8EditorLayout, this, FSession->WorkingCopy(), QLocale(), &Prompter());
        // APN, user name and password are stored only while unsafe changes are allowed.
        for (const char* name : {"edtAPN1", "edtUsername1", "edtPassword1"})
            FBinder->SetWriteGate(QLatin1String(name),
                                  [this] { return FUnsafeClosing || cbxSaveUnsafeValues1->isChecked(); });
        FBinder->OnChanged = [this](const QString& name) {
            if (FCommsLoading)
                return; // what a comms-module load shows is no change
            Changed();
            auto* control = findChild<QWidget*>(name);
            if (control && (tbsSensorGen->isAncestorOf(control) || tbsSensorLog->isAncestorOf(control)))
                SensorEdited();
            if (control)
                CommsControlEdited(control);
            // An alarm whose sensor has no source lists none; once the alarm
            // is edited it is stored on no sensor.
            if (control && control != cboAlarmSensor && cboAlarmSensor->currentIndex() < 0 &&
                FPageByName.value(QStringLiteral("tbsAlarmConfig")) &&
                FPageByName.value(QStringLiteral("tbsAlarmConfig"))->isAncestorOf(control))
                cboAlarmSensor->setCurrentIndex(cboAlarmSensor->findData(QVariant::fromValue(qint64(0))));
        };
    }

    // The Pindrel has no PIN code and no user time-out; their fields are kept.
    const bool pindrel = LoggerProfile->Type == kPindrelLoggerType;
    for (const char* name : {"Label7", "spnPINCode", "Label3", "spnUserTimeout", "Label165"})
        if (auto* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setVisible(!pindrel);
    FFirmwareVersion = K8FirmwareVersion(LoggerProfile->CalibrationBlock);
    FSdi12Supported = IsSdi12ConfigSupported(FFirmwareVersion);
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
    const bool initialising = FInitialising;
    FInitialising = true;
    FRecords->Reset();
    FCurrentSensor = -1;
    FSourceEdited = false;
    FSensorEdited = false;
    FSdi12Device = -1;
    FSdi12Edited = false;
    FCommsSlot = -1;
    FCommsTimesEdited = false;
    BuildTree();
    FillAlarmSensorList();
    // Filling first drops whatever the controls held, so nothing typed for
    // the image before reaches this one.
    FCommsLoading = true;
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"), false);
    FBinder->Fill();
    for (const char* record : {"Sensor", "Alarm", "Sdi12Device", "ModbusDevice", "CommsModule", "SerialPort",
                               "GoesAlarm", "FtpServers", "Ethernet"})
        (void)FBinder->SetRecordInstance(QLatin1String(record), 0);
    // A sensor's multiplier of 0 would log 0 for every reading: it counts as
    // 1 once the sensor is shown.
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    FCommsLoading = false;
    const QByteArray& image = FSession->WorkingCopy();
    // A placeholder some tools write for "nothing" shows as nothing.
    QList<QLineEdit*> texts{findChild<QLineEdit*>(QStringLiteral("edtSiteName"))};
    for (int n = 1; n <= 10; ++n)
        texts << findChild<QLineEdit*>(QStringLiteral("edtSMS%1").arg(n));
    for (QLineEdit* text : texts)
        text->setText(EmptyIfPlaceholder(text->text()));
    cboDateFormat->setCurrentIndex(cboDateFormat->findData(K8DateFormatId(quint8(image[10]))));
    cboDateFormat->setProperty("edited", false);
    // Any output mode but 0 drives 4-20 mA; a code other than the list's own
    // shows so and stays as stored until the user picks an entry.
    if (const quint8 mode = quint8(image[4045]); mode != 0 && mode != 2) {
        SelectText(findChild<QComboBox*>(QStringLiteral("cboAOutMode")), QStringLiteral("4 - 20mA"));
        FBinder->SetUntouched(QStringLiteral("cboAOutMode"));
    }
    // A Modbus port never set (no data bits) shows the usual line; it is
    // written once the user changes any of it.
    FSsiDefaultsShown = qint32(K8ReadU32(image, 736)) <= 0;
    if (FSsiDefaultsShown)
        for (const auto& [name, text] : kUnsetSsiLine) {
            SelectText(findChild<QComboBox*>(QLatin1String(name)), QLatin1String(text));
            FBinder->SetUntouched(QLatin1String(name));
        }
    LoadScheduleTimes();
    UpdateVersionLabel();
    pgcConfig->setCurrentWidget(FPageByName.value(QStringLiteral("tbsSystem")));
    pnlConfig->setVisible(true);
    FInitialising = initialising;
}

void TfrCfgTamrixK8::UpdateVersionLabel()
{
    if (FSession)
        lblConfigurationVersion->setText(FSession->VersionText(QLocale().dateTimeFormat(QLocale::ShortFormat)));
}

void TfrCfgTamrixK8::FillAlarmSensorList()
{
    // The list's names follow the sensors; the choice shown stays.
    const QSignalBlocker block(cboAlarmSensor);
    const QVariant chosen = cboAlarmSensor->currentData();
    cboAlarmSensor->clear();
    cboAlarmSensor->addItem(QStringLiteral("None"), QVariant::fromValue(qint64(0)));
    // An alarm watches a sensor that measures something.
    const QByteArray& image = FSession->WorkingCopy();
    for (int i = 0; i < FRecords->Capacity(TK8Family::Sensor); ++i) {
        const int base = TK8Records::RecordOffset(TK8Family::Sensor, i);
        if (K8ReadU16(image, base + kK8SensorSourceField) != 0)
            cboAlarmSensor->addItem(ReadK8Text(image, base + kK8SensorNameField, kK8SensorNameWidth),
                                    QVariant::fromValue(qint64(i + 1)));
    }
    cboAlarmSensor->setCurrentIndex(chosen.isValid() ? cboAlarmSensor->findData(chosen) : -1);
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
    // The page on show keeps its values only when they are valid.
    if (!ReadPages())
        return;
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
    QWidget* keptSensorPage = pgcConfig->currentWidget() == tbsSensorLog ? tbsSensorLog : tbsSensorGen;
    HidePages();
    switch (data) {
    case K8Node::System: ShowSingle(page("tbsSystem")); return;
    case K8Node::Power: ShowSingle(page("tbsPower")); return;
    case K8Node::Addressing: ShowSingle(page("tbsCommsAddressing")); return;
    case K8Node::Analogue: ShowSingle(page("tbsAnalog")); return;
    case K8Node::WiFi: ShowSingle(page("tbsWiFi")); return;
    case K8Node::SSI: ShowSingle(page("tbsSSIGeneral")); return;
    case K8Node::SMSNumbers: ShowSingle(page("tbsSMSNumbers")); return;
    case K8Node::DigitalIO: ShowPages({page("tbsDIO"), page("tbsDO"), page("tbsDI")}, page("tbsDIO")); return;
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
        FCommsLoading = true;
        for (const char* record : {"CommsModule", "SerialPort", "GoesAlarm", "FtpServers", "Ethernet"})
            (void)FBinder->SetRecordInstance(QLatin1String(record), slot);
        LoadCommsTimes(slot);
        LoadCommsDisplay(slot);
        FCommsLoading = false;
        cbxSaveUnsafeValues1->setChecked(false);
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
    case K8Node::AddSensor: AddRecord(TK8Family::Sensor, false); return;
    case K8Node::AddAlarm: AddRecord(TK8Family::Alarm, false); return;
    case K8Node::AddModbusDevice: AddRecord(TK8Family::ModbusDevice, false); return;
    case K8Node::AddSdi12Device:
        if (FSdi12Supported) {
            AddRecord(TK8Family::Sdi12Device, false);
        } else {
            ShowFirmwareNotice();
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
        LoadSensorSource(slot);
        tbsSensorGen->setProperty("caption", QStringLiteral("General (ID %1)").arg(slot + 1));
        ShowPages({tbsSensorGen, tbsSensorLog}, keptSensorPage);
        break;
    case TK8Family::Alarm:
        FillAlarmSensorList();
        (void)FBinder->SetRecordInstance(QStringLiteral("Alarm"), slot);
        ShowAlarmUnits();
        ShowSingle(page("tbsAlarmConfig"));
        break;
    case TK8Family::Sdi12Device:
        (void)FBinder->SetRecordInstance(QStringLiteral("Sdi12Device"), slot);
        LoadSdi12Device(slot);
        ShowPages({page("tbsSDI12Config")}, page("tbsSDI12Config"));
        break;
    case TK8Family::ModbusDevice:
        (void)FBinder->SetRecordInstance(QStringLiteral("ModbusDevice"), slot);
        FModbusDevice = slot;
        // No device answers at slave address 0 and no register is numbered
        // 0: a block holding either takes 1, as the page shows.
        for (const auto& [field, name] : {std::pair{kModbusSlaveAddressField, "spnSSIAddress"},
                                          std::pair{kModbusStartRegisterField, "spnSSIStartRegister"}}) {
            const int at = TK8Records::RecordOffset(TK8Family::ModbusDevice, slot) + field;
            if (K8ReadU16(FSession->WorkingCopy(), at) == 0) {
                K8WriteU16(FSession->WorkingCopy(), at, 1);
                FBinder->Refill(QLatin1String(name));
            }
        }
        LoadRegisterList();
        LoadWriteValue();
        EnableByAuthorityRole();
        ShowPages({page("tbsSSIDevice")}, page("tbsSSIDevice"));
        break;
    }
}

void TfrCfgTamrixK8::LoadSensorSource(int sensor)
{
    FSourceLoading = true;
    FCurrentSensor = sensor;
    FSourceEdited = false;
    FSensorEdited = false;
    const QByteArray& image = FSession->WorkingCopy();
    const int code = K8ReadU16(image, TK8Records::RecordOffset(TK8Family::Sensor, sensor) + kK8SensorSourceField);
    const TK8SourceSelection selection = K8SourceSelection(image, code);
    // A code the list does not know shows no entry and is kept as stored.
    cboSensorSource->setCurrentIndex(cboSensorSource->findData(code < kK8MeasurementSource ? code : selection.ListId));
    cboSDI12Device->clear();
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
        if (FRecords->InUse(TK8Family::Sdi12Device, d))
            cboSDI12Device->addItem(FRecords->Name(TK8Family::Sdi12Device, d), d);
    FillModbusDeviceCombo();
    if (selection.ListId == kK8SourceSdi12 && selection.Device < 0)
        cboSDI12Device->addItem(QStringLiteral("Device not found"), 99);
    QComboBox* device = selection.ListId == kK8SourceModbus ? cboSSIDevice : cboSDI12Device;
    device->setCurrentIndex(device->findData(selection.Device < 0 ? 99 : selection.Device));
    FillSourceVariables();
    QComboBox* variable = selection.ListId == kK8SourceModbus ? cboSSIVariable : cboSDI12Variable;
    variable->setCurrentIndex(variable->findData(selection.Variable));
    UpdateSourceControls();
    const int base = TK8Records::RecordOffset(TK8Family::Sensor, sensor);
    const int stored = qint32(K8ReadU32(image, base + kProcessModeField));
    int item = stored >= 0 && stored < 3 ? stored : stored >= 3 && stored <= 5 ? stored + 1 : -1;
    if (item == kPeriodAverage && K8ReadU16(image, base + kDurationField) != K8ReadU16(image, base + kNormalLogRateField))
        item = kPartialPeriodAverage;
    // A mode the list does not know shows no entry and is kept.
    cboSensorProcessMode->setCurrentIndex(item);
    FProcessModeEdited = false;
    LoadSiblingSensors(sensor);
    // A format byte the list has no entry for (0 in a new record) shows
    // "0.000", which the sensor's next write-back stores with the rest.
    auto* format = findChild<QComboBox*>(QStringLiteral("cboDisplayFormat"));
    FFormatShownByDefault = format->currentIndex() < 0;
    if (FFormatShownByDefault) {
        const QSignalBlocker block(format);
        format->setCurrentIndex(format->findText(QStringLiteral("0.000")));
        FBinder->SetUntouched(QStringLiteral("cboDisplayFormat"));
    }
    // A measurement whose map entry names no device shows "Disabled", and
    // so the next write-back stores it.
    FSourceShownDisabled = code >= kK8MeasurementSource && selection.ListId == 0;
    FSourceLoading = false;
}

void TfrCfgTamrixK8::LoadSiblingSensors(int sensor)
{
    const QSignalBlocker block(cboSiblingSensor);
    cboSiblingSensor->clear();
    const QByteArray& image = FSession->WorkingCopy();
    for (int c = 0; c < FRecords->Capacity(TK8Family::Sensor); ++c) {
        const int base = TK8Records::RecordOffset(TK8Family::Sensor, c);
        if (c != sensor && (K8ReadU16(image, base + kK8SensorSourceField) != 0 || K8ReadU16(image, base + 14) != 0))
            cboSiblingSensor->addItem(FRecords->Name(TK8Family::Sensor, c), c + 1);
    }
    const std::optional<int> related = FRecords->RelatedSensor(sensor);
    cboSiblingSensor->setCurrentIndex(related ? cboSiblingSensor->findData(*related + 1) : -1);
    UpdateSiblingControls();
}

void TfrCfgTamrixK8::UpdateSiblingControls()
{
    const int item = cboSensorProcessMode->currentIndex();
    const bool wind = item >= 0 && kProcessModes[item].Stored >= 4;
    // The averaging duration is typed only for a partial period average.
    for (const char* name : {"spnDuration", "lblDuration", "lblDurationMins"})
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->setVisible(item == kPartialPeriodAverage);
    cboSiblingSensor->setVisible(wind);
    if (auto* label = findChild<QWidget*>(QStringLiteral("lblSiblingSensor")))
        label->setVisible(wind);
}

void TfrCfgTamrixK8::MergeWindPair()
{
    if (FCurrentSensor < 0 || !cboSiblingSensor->currentData().isValid())
        return;
    const int other = cboSiblingSensor->currentData().toInt();
    const QString question =
        QStringLiteral("This will merge sensors %1 (%2) and %3 (%4) into a single Wind Device.\n\nAre you sure you want "
                       "to do this?")
            .arg(FCurrentSensor + 1)
            .arg(FRecords->Name(TK8Family::Sensor, FCurrentSensor))
            .arg(other)
            .arg(FRecords->Name(TK8Family::Sensor, other - 1));
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::YesNo) != TModalResult::Yes) {
        LoadSiblingSensors(FCurrentSensor);
        return;
    }
    QByteArray& image = FSession->WorkingCopy();
    K8WriteU16(image, TK8Records::RecordOffset(TK8Family::Sensor, FCurrentSensor) + 14, quint16(other));
    K8WriteU16(image, TK8Records::RecordOffset(TK8Family::Sensor, other - 1) + 14, quint16(FCurrentSensor + 1));
    // The merge is a change like any other.
    Changed();
}

void TfrCfgTamrixK8::FillSourceVariables()
{
    const QByteArray& image = FSession->WorkingCopy();
    const auto fill = [](QComboBox* box, int count) {
        const QSignalBlocker block(box);
        box->clear();
        for (int v = 0; v < count; ++v)
            box->addItem(QString::number(v + 1), v);
    };
    const int sdi12 = cboSDI12Device->currentData().isValid() ? cboSDI12Device->currentData().toInt() : -1;
    fill(cboSDI12Variable, sdi12 >= 0 && sdi12 < kK8Sdi12DeviceCount ? K8Sdi12Variables(image, sdi12) : 0);
    const int modbus = cboSSIDevice->currentData().isValid() ? cboSSIDevice->currentData().toInt() : -1;
    fill(cboSSIVariable, modbus >= 0 ? K8ModbusVariables(image, FSession->RegisterLists()[size_t(modbus)], modbus) : 0);
}

void TfrCfgTamrixK8::UpdateSourceControls()
{
    const int id = cboSensorSource->currentData().isValid() ? cboSensorSource->currentData().toInt() : -1;
    for (const char* name : {"lblSDI12Device", "cboSDI12Device", "lblSDI12Variable", "cboSDI12Variable"})
        findChild<QWidget*>(QLatin1String(name))->setVisible(id == kK8SourceSdi12);
    for (const char* name : {"lblSSIDevice", "cboSSIDevice", "lblSSIVariable", "cboSSIVariable"})
        findChild<QWidget*>(QLatin1String(name))->setVisible(id == kK8SourceModbus);
    // The calculator is for the two analogue inputs.
    findChild<QWidget*>(QStringLiteral("btnScalingWizard"))
        ->setVisible(id == kK8SourceAnalogIn1 || id == kK8SourceAnalogIn2);
}

void TfrCfgTamrixK8::SourceControlChanged(QComboBox* box)
{
    if (FSourceLoading || FInitialising || !FSession)
        return;
    if (box == cboSDI12Device || box == cboSSIDevice)
        FillSourceVariables();
    if (box == cboSensorSource)
        OneForZeroMultiplier(findChild<QLineEdit*>(QStringLiteral("edtMultiplier")),
                             cboSensorSource->currentData().toInt(), QLocale());
    UpdateSourceControls();
    FSourceEdited = true;
    Changed();
    SensorEdited();
    if (box == cboSensorSource)
        UpdateSensorCaption();
}

void TfrCfgTamrixK8::SetSelectedCaption(int data, const QString& caption)
{
    QTreeWidgetItem* item = tvConfig->currentItem();
    if (item && item->data(0, Qt::UserRole).toInt() == data)
        item->setText(0, caption);
}

void TfrCfgTamrixK8::UpdateSensorCaption()
{
    if (FSourceLoading || FInitialising || FCurrentSensor < 0)
        return;
    const QString name = findChild<QLineEdit*>(QStringLiteral("edtSensorName"))->text();
    const bool disabled = cboSensorSource->currentData().isValid() && cboSensorSource->currentData().toInt() == 0;
    SetSelectedCaption(K8Node::FirstSensor + FCurrentSensor,
                       (name.isEmpty() ? QStringLiteral("<no name>") : name) +
                           (disabled ? QStringLiteral(" (Disabled)") : QString()));
}

void TfrCfgTamrixK8::UpdateAlarmCaption()
{
    const int data = SelectedData();
    if (FInitialising || data < K8Node::FirstAlarm || data >= K8Node::FirstAlarm + kK8AlarmCount)
        return;
    const QString name = findChild<QLineEdit*>(QStringLiteral("edtAlarmName"))->text();
    const bool enabled = findChild<QCheckBox*>(QStringLiteral("cbxEnabled"))->isChecked();
    SetSelectedCaption(data, (name.isEmpty() ? QStringLiteral("<no name>") : name) +
                                 (enabled ? QString() : QStringLiteral(" (Disabled)")));
}

void TfrCfgTamrixK8::ShowAlarmUnits()
{
    // The trigger and reset levels are in the chosen sensor's units.
    const int sensor = cboAlarmSensor->currentData().isValid() ? cboAlarmSensor->currentData().toInt() : 0;
    const QString units = FSession && sensor >= 1 && sensor <= kK8SensorCount
                              ? ReadK8Text(FSession->WorkingCopy(),
                                           TK8Records::RecordOffset(TK8Family::Sensor, sensor - 1) + 37, 11)
                              : QString();
    for (const char* name : {"lblTriggerUnits", "lblResetUnits"})
        if (auto* label = findChild<QLabel*>(QLatin1String(name)))
            label->setText(units);
}

void TfrCfgTamrixK8::SensorEdited()
{
    if (!FSession || FInitialising || FCurrentSensor < 0)
        return;
    FSensorEdited = true;
    if (FFormatShownByDefault) {
        FFormatShownByDefault = false;
        FBinder->SetUntouched(QStringLiteral("cboDisplayFormat"), false);
    }
    if (FSourceShownDisabled) {
        FSourceShownDisabled = false;
        FSourceEdited = true;
    }
}

void TfrCfgTamrixK8::WriteProcessMode()
{
    if (!FProcessModeEdited || FCurrentSensor < 0)
        return;
    FProcessModeEdited = false;
    const int item = cboSensorProcessMode->currentIndex();
    if (item < 0)
        return;
    QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sensor, FCurrentSensor);
    K8WriteU32(image, base + kProcessModeField, quint32(kProcessModes[item].Stored));
    if (item == kPeriodAverage)
        K8WriteU16(image, base + kDurationField, K8ReadU16(image, base + kNormalLogRateField));
}

bool TfrCfgTamrixK8::WriteSensorSource()
{
    WriteProcessMode();
    if (FSensorEdited && FCurrentSensor >= 0) {
        // Every series the sensor logs needs a catalogue code for MIS uploads.
        ApplyDefaultCatalogueCodes(FSession->WorkingCopy(), FCurrentSensor);
        FSensorEdited = false;
    }
    if (!FSourceEdited || FCurrentSensor < 0)
        return true;
    FSourceEdited = false;
    TK8SourceSelection selection;
    selection.ListId = cboSensorSource->currentData().isValid() ? cboSensorSource->currentData().toInt() : -1;
    QComboBox* device = selection.ListId == kK8SourceModbus ? cboSSIDevice : cboSDI12Device;
    QComboBox* variable = selection.ListId == kK8SourceModbus ? cboSSIVariable : cboSDI12Variable;
    selection.Device = device->currentData().isValid() ? device->currentData().toInt() : -1;
    selection.Variable = variable->currentData().isValid() ? variable->currentData().toInt() : -1;
    QByteArray& image = FSession->WorkingCopy();
    const int code = K8SourceCode(image, selection);
    if (code >= 0) {
        K8WriteU16(image, TK8Records::RecordOffset(TK8Family::Sensor, FCurrentSensor) + kK8SensorSourceField,
                   quint16(code));
        FRecords->SetTaken(TK8Family::Sensor, FCurrentSensor, true);
    }
    return true;
}

int TfrCfgTamrixK8::StandardOffsetSeconds() const
{
    // The device keeps these times in UTC; the page shows them in standard
    // time, never shifted for daylight saving.
    return Zone().standardTimeOffset(Clock().NowUtc());
}

void TfrCfgTamrixK8::LoadSdi12Device(int device)
{
    FSdi12Loading = true;
    FSdi12Device = device;
    FSdi12Edited = false;
    const QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sdi12Device, device);
    cbxSDI12Address->clear();
    const auto taken = [&](int character) {
        for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
            if (d != device && quint8(image[TK8Records::RecordOffset(TK8Family::Sdi12Device, d)]) == character)
                return true;
        return false;
    };
    for (const auto& [first, last] : {std::pair{'0', '9'}, std::pair{'A', 'Z'}, std::pair{'a', 'z'}})
        for (char c = first; c <= last; ++c)
            if (!taken(c))
                cbxSDI12Address->addItem(QString(QLatin1Char(c)), int(c));
    const int address = quint8(image[base]);
    cbxSDI12Address->setCurrentIndex(address != 0 ? cbxSDI12Address->findData(address) : -1);
    spnSDI12NumVariables->setValue(qBound(0, int(qint32(K8ReadU32(image, base + kK8Sdi12VariablesField))), 75));
    const int shift = StandardOffsetSeconds();
    const int fields[] = {28, 31, 42, 45};
    for (int t = 0; t < 4; ++t) {
        const int at = base + fields[t];
        const QTime stored(quint8(image[at]), quint8(image[at + 1]), quint8(image[at + 2]));
        // A time that is no time of day shows as midnight. Start times are
        // shown in local standard time, intervals as they are.
        const int seconds = stored.isValid() ? QTime(0, 0).secsTo(stored) : 0;
        const int shown = t % 2 == 0 && stored.isValid() ? ((seconds + shift) % 86400 + 86400) % 86400 : seconds;
        FSdi12Times[t]->setTime(QTime(0, 0).addSecs(shown));
    }
    // A command stored as the "<empty>" placeholder is no command; it is
    // kept as stored until the user types one.
    auto* command = findChild<QLineEdit*>(QStringLiteral("edtCustomCommand"));
    if (const QString text = EmptyIfPlaceholder(command->text()); text != command->text()) {
        command->setText(text);
        FBinder->SetUntouched(QStringLiteral("edtCustomCommand"));
    }
    const bool custom = !command->text().isEmpty();
    for (QWidget* control : {static_cast<QWidget*>(FSdi12Times[2]), static_cast<QWidget*>(FSdi12Times[3]),
                             findChild<QWidget*>(QStringLiteral("lblFirstCommand")),
                             findChild<QWidget*>(QStringLiteral("lblCommandInterval")),
                             findChild<QWidget*>(QStringLiteral("lblFirstCommandPrompt")),
                             findChild<QWidget*>(QStringLiteral("lblCommandIntervalPrompt"))})
        control->setEnabled(custom);
    // Firmware without manual SDI-12 settings keeps what its scan found;
    // only the timing stays the user's.
    auto* notice = findChild<QLabel*>(QStringLiteral("lblSDI12UpgradeNotification"));
    notice->setText(FormatText(Tr(Cfgstr::FWOutdated_K8), {FFirmwareVersion}));
    notice->setVisible(!FSdi12Supported);
    for (const char* name : {"edtSDI12DeviceName", "cbxSDI12Address", "spnSDI12NumVariables", "cbxSDI12MeasureCmd"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(FSdi12Supported);
    FSdi12Loading = false;
}

void TfrCfgTamrixK8::Sdi12Edited()
{
    if (FSdi12Loading || FInitialising || !FSession)
        return;
    FSdi12Edited = true;
    Changed();
}

bool TfrCfgTamrixK8::WriteSdi12Device()
{
    if (!FSdi12Edited || FSdi12Device < 0)
        return true;
    FSdi12Edited = false;
    QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sdi12Device, FSdi12Device);
    const quint8 previous = quint8(image[base]);
    const QVariant address = cbxSDI12Address->currentData();
    image[base] = char(address.isValid() ? address.toInt() : 0);
    K8WriteU32(image, base + kK8Sdi12VariablesField, quint32(spnSDI12NumVariables->value()));
    const int shift = StandardOffsetSeconds();
    const int fields[] = {28, 31, 42, 45};
    for (int t = 0; t < 4; ++t) {
        const int shown = QTime(0, 0).secsTo(FSdi12Times[t]->time());
        const int stored = t % 2 == 0 ? ((shown - shift) % 86400 + 86400) % 86400 : shown;
        image[base + fields[t]] = char(stored / 3600);
        image[base + fields[t] + 1] = char(stored / 60 % 60);
        image[base + fields[t] + 2] = char(stored % 60);
    }
    if (address.isValid()) {
        const QString logs = FServices.LogsFolder;
        const QDateTime now = Clock().NowUtc().toTimeZone(Zone());
        const QDateTime local(now.date(), now.time());
        (void)RemapSdi12Sensors(image, FSdi12Device, previous, [logs, local](const QString& line) {
            (void)AppendDatedLog(line, QStringLiteral("TempLogging"), logs, local);
        });
    }
    FRecords->SetTaken(TK8Family::Sdi12Device, FSdi12Device, true);
    return true;
}

void TfrCfgTamrixK8::LoadRegisterList()
{
    lvRegisters->clear();
    const TK8RegisterList& list = FSession->RegisterLists()[size_t(FModbusDevice)];
    int registers = 0;
    for (const char code : list) {
        const int type = quint8(code) & 7;
        auto* item = new QListWidgetItem(QString::fromLatin1(kDataTypeNames[type]), lvRegisters);
        item->setData(Qt::UserRole, type);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        registers += RegistersOfType(type);
    }
    lblSSIRegisters->setText(QString::number(registers));
}

int TfrCfgTamrixK8::FirstVariableType() const
{
    const TK8RegisterList& list = FSession->RegisterLists()[size_t(FModbusDevice)];
    return list.isEmpty() ? 0 : quint8(list[0]);
}

void TfrCfgTamrixK8::LoadWriteValue()
{
    const QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::ModbusDevice, FModbusDevice);
    const bool registers = K8ReadU16(image, base + 26) != 0;
    edtSSIWriteRegVal->setText(registers ? ModbusWriteValueText(image.mid(base, 4), FirstVariableType(), QLocale())
                                         : QStringLiteral("0"));
    edtSSIWriteRegVal->setModified(false);
}

void TfrCfgTamrixK8::StoreWriteValue()
{
    edtSSIWriteRegVal->setModified(false);
    if (!FSession || FModbusDevice < 0)
        return;
    QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::ModbusDevice, FModbusDevice);
    if (K8ReadU16(image, base + 26) == 0) {
        edtSSIWriteRegVal->setText(QStringLiteral("0"));
        Prompter().ShowError(Tr(Cfgstr::SSIWriteValNoRegister));
        return;
    }
    const std::optional<QByteArray> value = ParseModbusWriteValue(edtSSIWriteRegVal->text(), FirstVariableType(), QLocale());
    if (!value) {
        edtSSIWriteRegVal->setText(QStringLiteral("0"));
        Prompter().ShowError(Tr(Cfgstr::SSIInvalidWriteVal));
        return;
    }
    image.replace(base, 4, *value);
    Changed();
}

void TfrCfgTamrixK8::RegisterListButton(const QString& name)
{
    if (!FSession || FModbusDevice < 0)
        return;
    TK8RegisterLists& lists = FSession->RegisterLists();
    TK8RegisterList list = lists[size_t(FModbusDevice)];
    const char type = char(cboEnums->currentIndex() < 0 ? 0 : cboEnums->currentIndex());
    if (name == QLatin1String("btnAdd")) {
        int total = 0;
        for (const TK8RegisterList& other : lists)
            total += int(other.size());
        // The map has room for 192 variables of all devices together.
        if (total >= kK8RegisterMapEntries) {
            Prompter().ShowError(QStringLiteral("The Modbus devices can have at most %1 variables in all.")
                                     .arg(kK8RegisterMapEntries));
            return;
        }
        list.append(type);
    } else if (name == QLatin1String("btnClear")) {
        list.clear();
    } else {
        for (int row = lvRegisters->count() - 1; row >= 0; --row) {
            if (lvRegisters->item(row)->checkState() != Qt::Checked || row >= list.size())
                continue;
            if (name == QLatin1String("btnChange"))
                list[row] = type;
            else
                list.remove(row, 1);
        }
    }
    int registers = 0;
    for (const char code : list)
        registers += RegistersOfType(quint8(code));
    lists[size_t(FModbusDevice)] = list;
    K8WriteU16(FSession->WorkingCopy(), TK8Records::RecordOffset(TK8Family::ModbusDevice, FModbusDevice) + 26,
               quint16(registers));
    LoadRegisterList();
    RemapModbusDevice();
    Changed();
}

void TfrCfgTamrixK8::RemapModbusDevice()
{
    if (!FSession || FModbusDevice < 0)
        return;
    const QString logs = FServices.LogsFolder;
    const QDateTime now = Clock().NowUtc().toTimeZone(Zone());
    const QDateTime local(now.date(), now.time());
    (void)RemapModbusSensors(FSession->WorkingCopy(), FModbusDevice,
                             int(FSession->RegisterLists()[size_t(FModbusDevice)].size()),
                             [logs, local](const QString& line) {
                                 (void)AppendDatedLog(line, QStringLiteral("TempLogging"), logs, local);
                             });
}

void TfrCfgTamrixK8::FillModbusDeviceCombo()
{
    // The sensor page offers the devices that have variables.
    const QSignalBlocker block(cboSSIDevice);
    cboSSIDevice->clear();
    const QByteArray& image = FSession->WorkingCopy();
    for (int m = 0; m < kK8ModbusDeviceCount; ++m)
        if (K8ReadU16(image, TK8Records::RecordOffset(TK8Family::ModbusDevice, m) + 26) != 0)
            cboSSIDevice->addItem(FRecords->Name(TK8Family::ModbusDevice, m), m);
}

void TfrCfgTamrixK8::EnableByAuthorityRole()
{
    if (!FSession || FModbusDevice < 0)
        return;
    // A Slave is polled by its master: it has no polling or register settings.
    const bool master = cboAuthorityRole->currentIndex() <= 0;
    for (const char* name : {"spnSSIPollInt", "spnSSIStartOffset", "cboSSIFunctionCode", "spnSSIStartRegister",
                             "lblPollInt", "lblFuncCode", "lblStartReg"})
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->setEnabled(master);
    const QVariant channel = cboSerialChanSrc->currentData();
    // A channel has one Slave: a Master cannot become one while another device is.
    const bool roleFree = !master || !OtherSlaveOnChannel(FSession->WorkingCopy(), FModbusDevice,
                                                         channel.isValid() ? channel.toInt() : 0);
    cboAuthorityRole->setEnabled(roleFree);
    if (auto* label = findChild<QWidget*>(QStringLiteral("lblAuthRole")))
        label->setEnabled(roleFree);
}

void TfrCfgTamrixK8::RunWindWizard()
{
    if (!FRecords || !ReadPages())
        return;
    const auto pair = FRecords->AddWindPair(Tr(Cfgstr::WindSpeed), Tr(Cfgstr::WindDirection));
    if (!pair)
        return;
    // The new pair is a change like any other.
    Changed();
    QTreeWidgetItem* sensors = NodeOf(K8Node::Sensors);
    auto* windNode = new QTreeWidgetItem(sensors, QStringList{Tr(Cfgstr::WindDevice)});
    windNode->setData(0, kNodeDataRole, K8Node::WindDevice);
    QTreeWidgetItem* speed = nullptr;
    for (const int slot : {pair->first, pair->second}) {
        auto* item = new QTreeWidgetItem(
            windNode, QStringList{FRecords->Name(TK8Family::Sensor, slot) + QStringLiteral(" (Disabled)")});
        item->setData(0, kNodeDataRole, K8Node::FirstSensor + slot);
        if (!speed)
            speed = item;
    }
    FillAlarmSensorList();
    sensors->setExpanded(true);
    windNode->setExpanded(true);
    Select(speed);
    ShowPageOf(K8Node::FirstSensor + pair->first);
}

void TfrCfgTamrixK8::RunScalingWizard()
{
    // The page's edits go in first, so the calculator starts from what the
    // user sees and a refused value stops it.
    if (!FSession || FCurrentSensor < 0 || !ReadPages())
        return;
    QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sensor, FCurrentSensor);
    const auto single = [&image](int offset) { return double(std::bit_cast<float>(K8ReadU32(image, offset))); };
    TfrmScaleWizard wizard(Prompter(), this);
    wizard.LoggerType = kK8ScaleLoggerType;
    wizard.Multiplier = single(base + kMultiplierField);
    wizard.Offset = single(base + kOffsetField);
    // The converter range follows the mode of the analogue input the sensor reads.
    const bool first = cboSensorSource->currentData().toInt() == kK8SourceAnalogIn1;
    const auto* mode = findChild<QComboBox*>(first ? QStringLiteral("cboAIN1") : QStringLiteral("cboAIN2"));
    const TScaleCallerInputs inputs = ScaleCallerInputs(kK8ScaleLoggerType, mode ? mode->currentIndex() : -1,
                                                        findChild<QLineEdit*>(QStringLiteral("edtUnits"))->text());
    wizard.TakeCallerInputs(inputs);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // Stored as the calculator gave them (to single precision), not as the
    // edits' rounded text would read back.
    K8WriteU32(image, base + kMultiplierField, std::bit_cast<quint32>(float(wizard.Multiplier)));
    K8WriteU32(image, base + kOffsetField, std::bit_cast<quint32>(float(wizard.Offset)));
    FBinder->Refill(QStringLiteral("edtMultiplier"));
    FBinder->Refill(QStringLiteral("edtOffset"));
    Changed();
}

void TfrCfgTamrixK8::ShowSensorIds()
{
    if (!FSession || !ReadPages())
        return;
    TSensorDlgK8 dialog(this);
    dialog.SetRows(K8SensorIdRows(FSession->WorkingCopy(), FRecords->Capacity(TK8Family::Sensor), &K8SourceText));
    dialog.exec();
}

void TfrCfgTamrixK8::RunCatalogCodes()
{
    if (!FSession || !ReadPages())
        return;
    const QByteArray before = FSession->WorkingCopy();
    TfrmRIRCatalogCodes dialog(FSession->WorkingCopy(), Prompter(), this);
    dialog.exec();
    if (FSession->WorkingCopy() != before)
        Changed();
}

void TfrCfgTamrixK8::ShowFirmwareNotice()
{
    Prompter().ShowInformation(FormatText(Tr(Cfgstr::FWOutdated_K8), {FFirmwareVersion}));
}

void TfrCfgTamrixK8::AddRecord(TK8Family family, bool copy)
{
    if (!FRecords)
        return;
    const int selected = SelectedData();
    std::optional<int> source;
    if (copy) {
        if (FamilyOf(selected) != family)
            return;
        source = selected - TK8Records::FirstNodeData(family);
    }
    QTreeWidgetItem* group = GroupOf(family);
    QTreeWidgetItem* parent = group;
    // A new sensor goes into a selected Wind Device node while it holds one.
    if (family == TK8Family::Sensor && !copy && selected == K8Node::WindDevice) {
        parent = tvConfig->currentItem();
        if (parent->childCount() >= 2)
            return;
    }
    const std::optional<int> slot = FRecords->Add(family, source);
    if (!slot)
        return;
    // A Modbus device's variables live beside its block: a copy takes its
    // own copy of them, a new device starts with none.
    if (family == TK8Family::ModbusDevice) {
        TK8RegisterLists& lists = FSession->RegisterLists();
        lists[size_t(*slot)] = source ? lists[size_t(*source)] : TK8RegisterList();
    }
    // An added or copied record is a change, so Send and Discard follow it.
    Changed();
    auto* item = new QTreeWidgetItem(parent, QStringList{FRecords->AddedCaption(family, *slot, copy)});
    item->setData(0, kNodeDataRole, TK8Records::FirstNodeData(family) + *slot);
    if (family == TK8Family::Alarm || family == TK8Family::Sensor)
        FillAlarmSensorList();
    if (copy)
        return;
    group->setExpanded(true);
    parent->setExpanded(true);
    Select(item);
    ShowPageOf(item->data(0, kNodeDataRole).toInt());
}

void TfrCfgTamrixK8::DeleteRecord(TK8Family family, int slot)
{
    FRecords->Delete(family, slot);
    // The variables go with the device, so a device added in its slot later
    // does not show them.
    if (family == TK8Family::ModbusDevice)
        FSession->RegisterLists()[size_t(slot)].clear();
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
    if (Prompter().ShowMessageBox(Tr(question), TDialogType::Confirmation, TButton::Yes | TButton::Cancel) !=
        TModalResult::Yes)
        return;
    if (data == K8Node::WindDevice) {
        for (int i = 0; i < item->childCount(); ++i)
            FRecords->Delete(TK8Family::Sensor, item->child(i)->data(0, kNodeDataRole).toInt() - K8Node::FirstSensor,
                             false);
    } else {
        DeleteRecord(*family, data - TK8Records::FirstNodeData(*family));
    }
    // The pages no longer stand for any record, and the record pages show
    // what their records now hold, so no control differs from a deleted one.
    FCurrentSensor = -1;
    FSdi12Device = -1;
    FModbusDevice = -1;
    // No sensor is on show while they are refilled: a deleted sensor's zero
    // multiplier stays zero.
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"), false);
    for (const char* record : {"Sensor", "Alarm", "Sdi12Device", "ModbusDevice"})
        (void)FBinder->SetRecordInstance(QLatin1String(record), FBinder->RecordInstance(QLatin1String(record)));
    FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    Changed();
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
        menu.addAction(QStringLiteral("Dravelin IDs..."), this, [this] { ShowSensorIds(); })
            ->setObjectName(QStringLiteral("mitDravelinIds"));
    menu.exec(tvConfig->viewport()->mapToGlobal(position));
}

// A variable dragged onto another row goes in front of that row: the
// device's list takes the new order at once (its registers stay the same).
bool TfrCfgTamrixK8::RegisterMouseEvent(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QListWidgetItem* item = lvRegisters->itemAt(at);
        FRegisterDragRow = mouse->button() == Qt::LeftButton && item ? lvRegisters->row(item) : -1;
        FRegisterDragStart = at;
        FRegisterDragging = false;
        return false;
    }
    case QEvent::MouseMove:
        if (FRegisterDragRow >= 0 && !FRegisterDragging &&
            (at - FRegisterDragStart).manhattanLength() >= QApplication::startDragDistance())
            FRegisterDragging = true;
        return FRegisterDragging;
    case QEvent::MouseButtonRelease: {
        const int from = FRegisterDragRow;
        const bool dropped = FRegisterDragging;
        FRegisterDragRow = -1;
        FRegisterDragging = false;
        if (!dropped)
            return false;
        const QListWidgetItem* target = lvRegisters->itemAt(at);
        if (!target || !FSession || FModbusDevice < 0)
            return true;
        TK8RegisterList& list = FSession->RegisterLists()[size_t(FModbusDevice)];
        const int to = lvRegisters->row(target);
        if (from == to || from >= list.size() || to >= list.size())
            return true;
        const char code = list[from];
        list.insert(to, code);
        list.remove(from < to ? from : from + 1, 1);
        LoadRegisterList();
        lvRegisters->setCurrentRow(from < to ? to - 1 : to);
        Changed();
        return true;
    }
    default: return false;
    }
}

bool TfrCfgTamrixK8::eventFilter(QObject* watched, QEvent* event)
{
    if (lvRegisters && watched == lvRegisters->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease))
        return RegisterMouseEvent(event) || TfrContentFrame::eventFilter(watched, event);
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

bool TfrCfgTamrixK8::ReadPages()
{
    const QList<TBindError> errors = FBinder->Read();
    if (!errors.isEmpty()) {
        const QString name = errors.first().Name;
        const QString text = FieldErrorText(name);
        ShowErrorAt(FBinder->Control(name), text);
        // A refused number shows the stored value again; the delta threshold
        // keeps the text as typed so it can be corrected.
        static const QSet<QString> kShownAgain{
            QStringLiteral("edtMultiplier"), QStringLiteral("edtOffset"),  QStringLiteral("edtCalibOffset"),
            QStringLiteral("edtRejectLow"),  QStringLiteral("edtRejectHigh"), QStringLiteral("edtTrigger"),
            QStringLiteral("edtReset")};
        if (kShownAgain.contains(name) && !FQuietStore)
            FBinder->Refill(name);
        return false;
    }
    WriteScheduleTimes();
    WriteCommsTimes();
    return WriteSensorSource() && WriteSdi12Device() && WriteDateFormat() && UpdateEditorCommsAddress();
}

bool TfrCfgTamrixK8::WriteDateFormat()
{
    if (!cboDateFormat->property("edited").toBool() || cboDateFormat->currentIndex() < 0)
        return true;
    QByteArray& image = FSession->WorkingCopy();
    image[10] = char(K8DateByte(quint8(image[10]) & 3, cboDateFormat->currentData().toInt()));
    return true;
}

bool TfrCfgTamrixK8::UpdateEditorCommsAddress()
{
    if (!chkAddressFromSerNum->isChecked() || !LoggerProfile)
        return true;
    const std::optional<int> address = CommsAddressFromSerial(LoggerProfile->SerialNo, spnAddressOffset->value());
    if (!address) {
        ShowErrorAt(spnAddressOffset, QStringLiteral("The comms address from the serial number and the offset must "
                                                     "lie between 1 and %1.")
                                          .arg(kK8MaxCommsAddress));
        return false;
    }
    if (spnCommsAddress->value() != *address) {
        spnCommsAddress->setValue(*address);
        K8WriteU16(FSession->WorkingCopy(), kK8CommsAddressOffset, quint16(*address));
    }
    return true;
}

bool TfrCfgTamrixK8::ValidateGeneral(bool forTransfer)
{
    if (!FSession || !FBinder || !ReadPages())
        return false;
    if (forTransfer) {
        // A short Wi-Fi password the user typed would open the logger to
        // anyone in range; one the logger already holds (empty on a new
        // logger) is no change of the user's and stops nothing.
        const QString password = ReadK8Text(FSession->WorkingCopy(), kWiFiPasswordOffset, kWiFiPasswordSize);
        const QByteArray* held = LoggerProfile ? LoggerProfile->K8Image.get() : nullptr;
        const bool typed = !held || held->size() < kWiFiPasswordOffset + kWiFiPasswordSize ||
                           ReadK8Text(*held, kWiFiPasswordOffset, kWiFiPasswordSize) != password;
        if (typed && password.size() < kWiFiPasswordMin) {
            Select(NodeOf(K8Node::WiFi));
            ShowPageOf(K8Node::WiFi);
            ShowErrorAt(edtWiFiPassword, Tr(Cfgstr::WiFiPasswordTooShort));
            return false;
        }
    }
    return true;
}

void TfrCfgTamrixK8::KeepAlive()
{
    if (!LoggerComms || !LoggerComms->Connected() || LoggerComms->Busy)
        return;
    Busy = true;
    QDateTime time;
    (void)LoggerComms->ReadClock(time);
    Busy = false;
}

void TfrCfgTamrixK8::UpdateScanButton()
{
    btnSDI12Scan->setEnabled(!FScanning && FSession && FSdi12Supported && K8Sdi12ScanRunner() && LoggerComms &&
                             LoggerComms->Connected());
}

void TfrCfgTamrixK8::btnSDI12ScanClick()
{
    UpdateScanButton();
    if (!btnSDI12Scan->isEnabled() || !FRecords || (FBinder && !ReadPages()))
        return;
    FScanning = true;
    btnSDI12Scan->setEnabled(false);
    TClock* clock = WindowClock;
    const TSdi12ScanOutcome outcome =
        K8Sdi12ScanRunner()(this, LoggerComms, FSession->WorkingCopy(), &Prompter(), clock);
    FScanning = false;
    if (outcome.Finished) {
        bool added = false;
        for (const TScannedSdi12Device& device : outcome.Picked) {
            if (!FRecords->AddScannedSdi12Device(device.Address, device.Model, device.Variables, device.Command))
                break;
            added = true;
        }
        if (added) {
            Changed();
            BuildTree();
        }
    } else if (outcome.CommsLost && LoggerComms) {
        // The button stays off until the logger answers again.
        LoggerComms->Disconnect();
        btnSDI12Scan->setEnabled(false);
        return;
    }
    UpdateScanButton();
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
    HidePages();
    if (tag == kActionLogSdi12Info) {
        const QDateTime now = Clock().NowUtc().toTimeZone(FSession ? Zone() : QTimeZone::systemTimeZone());
        const QDateTime local(now.date(), now.time());
        for (const QString& line : K8Sdi12DumpLines(FSession->WorkingCopy()))
            (void)AppendDatedLog(line, QStringLiteral("TempLogging"), FServices.LogsFolder, local);
        ShowSelectedPage();
        return;
    }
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
    ShowPageOf(data);
}

bool TfrCfgTamrixK8::CanLeave()
{
    HidePages();
    return !FSession || FSession->CanLeave();
}
