/*
 * Builds the pages of one fixed-layout editor and supplies what the shared base editor asks of a
 * model. The constructor creates all controls once; ten sensors share a single page, while six
 * alarms have a grid row each. When a sensor's name or source changes, the page is first stored in
 * the working image, and the tree captions and alarm lists are then made anew from that image.
 * Which rows show depends on the device mode and the sensor source, and the serial number box
 * decides whether the comms address can be typed.
 */
#include "TfrCfgQuendalFX.h"
#include "FieldMessages.h"
#include "FormBuddies.h"
#include "GridLayouts.h"

#include "BrellowRules.h"
#include "Clock.h"
#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "Prompter.h"
#include "ImageCodec.h"
#include "KeptFormRows.h"
#include "QuendalFXImage.h"
#include "TConfigFileStore.h"
#include "TGuiPrompter.h"
#include "TImageBinder.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "Windows1252.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

using namespace FixedKit;

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPageComms = 3;
constexpr int kPageAlarms = 7;
constexpr int kPageMeasuring = 15;
// Serves as the number of sensor records looked up by name (Sensor1 to Sensor10), of tree entries
// and of alarm list entries after "None", so it has to agree with the layout.
constexpr int kSensorCount = 10;
// Handed to the scaling calculator as the model's type. It equals kPageMeasuring, but the two
// numbers are unrelated.
constexpr int kQuendalFXType = 15;
// Counts both the grid rows and the alarm records SensorUsers reads from the image.
constexpr int kAlarmCount = 6;
constexpr int kDeviceModeSDI12 = 0;

QTimeEdit* SecondsTime(const char* name)
{
    // Time sets a format without seconds, which is replaced here because the start and interval of
    // measurements are entered to the second.
    QTimeEdit* time = Time(name);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return time;
}

// The messages of the fields only this editor has.
QString OwnBindErrorText(const QString& name)
{
    if (name == QLatin1String("edtUserFactor"))
        return QStringLiteral("Invalid user factor. Please enter a valid number.");
    if (name == QLatin1String("edtUserOffset"))
        return QStringLiteral("Invalid user offset. Please enter a valid number.");
    if (name == QLatin1String("edtAirTempOffset"))
        return QStringLiteral("Invalid air temperature offset. Please enter a valid number.");
    // "Invalid trigger for alarm 2. Please enter a valid number."
    if (name.startsWith(QLatin1String("AlarmTrigger")))
        return Tr(Cfgstr::InvalidAlarmTrigger) + name.mid(12) + Tr(Cfgstr::ValidNumber);
    // The number is whatever follows the prefix, 12 characters for "AlarmTrigger" and 10 for
    // "AlarmReset", so "AlarmReset6" yields "6". The counts have to change along with the control
    // names.
    if (name.startsWith(QLatin1String("AlarmReset")))
        return Tr(Cfgstr::InvalidAlarmReset) + name.mid(10) + Tr(Cfgstr::ValidNumber);
    return FieldErrorText(name);
}

// The signed 16-bit number at offset of image (0 outside it).
int Int16At(const QByteArray& image, int offset)
{
    // The two bytes are read unsigned and then taken as signed, so 65535 becomes -1. The 0 for an
    // offset outside the image reads as "no sensor" where an alarm's source is asked for.
    return int(qint16(quint16(ReadUnsigned(image, quint32(offset), 2).value_or(0))));
}

} // namespace

TfrCfgQuendalFX::TfrCfgQuendalFX(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kQuendalFXEditorModel, kQuendalFXLayout, kSensorCount, kActionSaveAsDefault, true, true})
{
    // The base must be complete by now, since the pages take in its widgets such as
    // edtSecurityString and spnCommsAddress. Labels get their buddies last, once every form row
    // exists.
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgQuendalFX::~TfrCfgQuendalFX() = default;

// Each Sheet call points form at a new layout, so a row belongs to the sheet opened last before
// it. Moving an addRow across a Sheet call moves the field to another page.
void TfrCfgQuendalFX::BuildPages()
{
    QFormLayout* form = nullptr;

    QWidget* general = Sheet(form, "tbsGeneral");
    cboDeviceMode = Named(new QComboBox, "cboDeviceMode");
    form->addRow(QStringLiteral("Device Mode:"), cboDeviceMode);
    lblSDI12Address = Named(new QLabel(QStringLiteral("SDI-12 Address:")), "lblSDI12Address");
    cboUserSDI12Address = Named(new QComboBox, "cboUserSDI12Address");
    form->addRow(lblSDI12Address, cboUserSDI12Address);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSiteName)), "lblSiteName"),
                 Edit("edtSiteName", QStringLiteral("The current site's name"), 19));
    auto* utc = new QHBoxLayout;
    utc->addWidget(Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"), 5));
    utc->addWidget(Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblUTCOffset)), "lblUTCOffset"), utc);
    auto* dateFormat = Named(new QComboBox, "cbxDateFormat");
    dateFormat->setToolTip(QStringLiteral("Used to format dates to the desired type"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblDateFormat)), "lblDateFormat"), dateFormat);
    auto* day = new QHBoxLayout;
    auto* dayHour = Spin("spnDayTotalStartHour", 23);
    dayHour->setToolTip(QStringLiteral("The hour in the day that daily totals reset."));
    day->addWidget(dayHour);
    day->addWidget(new QLabel(QStringLiteral("hour in day")));
    form->addRow(QStringLiteral("&Day Totals Start:"), day);
    auto* month = Named(new QComboBox, "cboYearTotalStartMonth");
    month->setToolTip(QStringLiteral("Defines the start month of the year for Year to Date totalisers."));
    form->addRow(QStringLiteral("YTD Totals Start:"), month);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSecurityString)), "lblSecurityString"), edtSecurityString);

    auto* pgcComms = Named(new QTabWidget, "pgcComms");
    QWidget* comms = Sheet(form, "tbsComms");
    chkAddressFromSerNum = Named(new QCheckBox(QStringLiteral("&Serial Number as Address")), "chkAddressFromSerNum");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", kMaxCommsAddress);
    form->addRow(QStringLiteral("Address &Offset:"), spnAddressOffset);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));
    form->addRow(QStringLiteral("&RS232 Port Speed (bps):"), Named(new QComboBox, "cbxRS232Speed"));
    auto* leadIn = Spin("spnRS232LeadInDelay", 255);
    leadIn->setToolTip(QStringLiteral("Sets the lead-in delay (in bytes) for RS232 devices such as radios."));
    form->addRow(QStringLiteral("RS232 Lead-In:"), leadIn);
    pgcComms->addTab(comms, QStringLiteral("Comms"));
    QWidget* modbus = Sheet(form, "tbsModbus");
    form->addRow(QStringLiteral("Mode:"), Named(new QComboBox, "cboModbusMode"));
    // Modbus gives single devices the addresses 1 to 247; 0 is the broadcast address and cannot be
    // chosen.
    form->addRow(QStringLiteral("Address:"), Spin("spnModbusAddress", 247, 1));
    form->addRow(QStringLiteral("Parity:"), Named(new QComboBox, "cboModbusParity"));
    form->addRow(QStringLiteral("Write Timeout:"), Spin("spnModbusWriteTimeout", 1440));
    // The limits are those of a signed 16-bit number, which is what two bytes can carry.
    form->addRow(QStringLiteral("Invalid Value (for 2 Byte):"), Spin("spnModbusInvalidValue", 32767, -32768));
    form->addRow(new QLabel(QStringLiteral("(Port speed is set in the Comms tab.)")));
    pgcComms->addTab(modbus, QStringLiteral("Modbus"));

    QWidget* measurement = Sheet(form, "tbsMeasurement");
    form->addRow(QStringLiteral("Absolute Level Probe &Type:"), Named(new QComboBox, "cboLevelProbeType"));
    form->addRow(QStringLiteral("Probe Pressure &Units:"), Named(new QComboBox, "cboPressureUnits"));
    form->addRow(QStringLiteral("Probe Modbus &Address:"), Spin("spnLevelProbeAddress", 255, 1));
    form->addRow(QStringLiteral("&First Measurement at:"), SecondsTime("dtpMeasureStartTime"));
    form->addRow(QStringLiteral("Measurement &Interval:"), SecondsTime("dtpMeasureInterval"));
    form->addRow(QStringLiteral("User &Density Factor:"), Edit("edtUserFactor"));
    form->addRow(QStringLiteral("User &Offset:"), Edit("edtUserOffset"));
    // The image keeps no altitude: the box is shown for reference only.
    auto* altitude = Edit("edtAltitude", QStringLiteral("Not stored in the configuration"));
    altitude->setEnabled(false);
    form->addRow(QStringLiteral("Altitude (metres):"), altitude);
    form->addRow(QStringLiteral("Air &Temperature Offset:"), Edit("edtAirTempOffset"));

    QWidget* sensors = Sheet(form, "tbsSensors");
    form->addRow(QStringLiteral("&Name:"),
                 Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger. Maximum length 10 chars."), 15));
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    cboSensorSource->setToolTip(QStringLiteral("The sensor source to use"));
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    form->addRow(QStringLiteral("Units:"), Edit("edtUnits", QString(), 5));
    form->addRow(QStringLiteral("&Format:"), Named(new QComboBox, "cboDisplayFormat"));
    cbxInputDebounce = Named(new QCheckBox(QStringLiteral("Input Debounce")), "cbxInputDebounce");
    form->addRow(cbxInputDebounce);
    // Shown for some sources only, these rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({btnScalingWizard, cbxInputDebounce});
    form->addRow(QStringLiteral("&Process Mode:"), Named(new QComboBox, "cboSensorProcessMode"));
    form->addRow(QStringLiteral("&Log Rate:"), Spin("spnNormalLogRate", 1440));
    auto* edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    auto* edtOffset = Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    form->addRow(QStringLiteral("Offset:"), edtOffset);
    form->addRow(QStringLiteral("Calibration (User) Offset:"), Edit("edtCalibOffset"));
    auto* auxiliary = new QGroupBox(QStringLiteral(" Auxiliary Logging Control "));
    auto* auxRow = new QVBoxLayout(auxiliary);
    for (const auto& [name, caption] : {std::pair{"cbxLogMin", "Log Minimum"}, std::pair{"cbxLogMax", "Log Maximum"},
                                        std::pair{"cbxLogFlow", "Log Calculated Flow/Total"},
                                        std::pair{"cbxLogCheckCount", "Log Check Count"}})
        auxRow->addWidget(Named(new QCheckBox(QLatin1String(caption)), name));
    form->addRow(auxiliary);
    // What uses the sensor (the base names it when the page is shown).
    auto* lblSensorUsedBy = Named(new QLabel, "lblSensorUsedBy");
    lblSensorUsedBy->setWordWrap(true);
    form->addRow(lblSensorUsedBy);

    // The alarm grid: six rows, row n showing alarm record n.
    auto* alarms = Named(new QWidget, "tbsAlarms");
    auto* alarmOuter = new QVBoxLayout(alarms);
    auto* sgdAlarmConfig = Named(new QWidget, "sgdAlarmConfig");
    auto* gridLayout = new QVBoxLayout(sgdAlarmConfig);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The headings must stay in the order PlaceAlarmRow fills the columns: Enable in 1, Sensor in
    // 2, up to the duration in 5.
    sgdAlarmConfigTableView =
        ControlGrid(QStringLiteral("sgdAlarmConfigTableView"),
                    {QStringLiteral("Alarm"), QStringLiteral("Enable"), QStringLiteral("Sensor"),
                     QStringLiteral("Trigger"), QStringLiteral("Reset"), QStringLiteral("Dur (mins)")},
                    kAlarmCount);
    // The sensor lists are collected in alarm order. Their entries have codes but no text until
    // RefreshAlarmSensorNames runs.
    for (int n = 1; n <= kAlarmCount; ++n)
        FAlarmSensors << PlaceAlarmRow(sgdAlarmConfigTableView, n, kSensorCount);
    gridLayout->addWidget(sgdAlarmConfigTableView);
    alarmOuter->addWidget(sgdAlarmConfig);
    alarmOuter->addStretch(1);

    // A braced list in a range-for needs elements of one type, hence the cast of the tab widget to
    // QWidget.
    for (QWidget* page : {general, static_cast<QWidget*>(pgcComms), measurement, sensors, alarms})
        pgcConfig->addWidget(page);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), pgcComms);
    FPages->AddPage(kPageMeasuring, QStringLiteral("Measuring"), measurement);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), sensors);
    // All ten entries open the same widget, which is why it went into pgcConfig once. Its controls
    // belong to whichever sensor is on show, so no control here may be taken as tied to a fixed
    // sensor.
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), sensors, kPageSensors);
    FPages->AddPage(kPageAlarms, QStringLiteral("Alarms"), alarms);

    // The two edits are local variables, so the lambda copies the pointers; the edits themselves
    // live on as children of the sensor page.
    connect(btnScalingWizard, &QPushButton::clicked, this, [this, edtMultiplier, edtOffset] {
        RunScalingWizard(kQuendalFXType, edtMultiplier, edtOffset);
    });
    // currentIndexChanged also comes when code changes the index, so the visible rows follow a
    // list that is filled from the image as well as one the user changes.
    connect(cboDeviceMode, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(cboSensorSource, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    // editingFinished comes on Enter or when the focus leaves. The captions are read from the
    // working image, so the write-back has to succeed first; if it fails, the names last stored
    // stay on show.
    connect(findChild<QLineEdit*>(QStringLiteral("edtSensorName")), &QLineEdit::editingFinished, this, [this] {
        if (FSession && FBinder && WriteBackQuietly()) {
            RefreshSensorCaptions();
            RefreshAlarmSensorNames();
        }
    });
    // activated comes only from a choice by the user, so filling the page starts no validation
    // here. Both refreshes are needed because a source of 0 turns the sensor's caption into the
    // disabled form in the alarm lists, and any other source brings its name back.
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        if (FSession && ValidateGeneral()) {
            RefreshSensorCaptions();
            RefreshAlarmSensorNames();
        }
    });
    // clicked comes from the user's action and not from setChecked, so filling the box from the
    // image does not pass through here.
    connect(chkAddressFromSerNum, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
}

void TfrCfgQuendalFX::Initialise()
{
    // The base goes first and the session is tested after it; without a session the grid keeps the
    // layout it was built with.
    TfrFixedEditor::Initialise();
    if (!FSession)
        return;
    // Only restored: the layout kept is the last one another editor's alarm grid of this name stored.
    StoreRestoreGridLayout(sgdAlarmConfigTableView, false);
}

void TfrCfgQuendalFX::PrepareBinder(TImageBinder& binder)
{
    // The measurement factors show every digit the single holds.
    for (const char* name : {"edtUserFactor", "edtUserOffset", "edtAirTempOffset"})
        binder.ShowAllDigits(QLatin1String(name));
}

void TfrCfgQuendalFX::AfterFill()
{
    // Sensor names arrive with the image, so the alarm lists can be captioned only after a fill;
    // until then their entries are blank.
    RefreshAlarmSensorNames();
}

// Needs a session, as the names come from its working copy and not from the edit box; a name being
// typed appears only after a write-back. Only captions change: codes and the selected entry stay,
// so no alarm is given another sensor by this.
void TfrCfgQuendalFX::RefreshAlarmSensorNames()
{
    // "None", then each sensor's number and name as stored.
    const QByteArray& working = FSession->WorkingCopy();
    for (QComboBox* box : FAlarmSensors) {
        box->setItemText(0, QStringLiteral("None"));
        for (int k = 0; k < kSensorCount; ++k) {
            const std::optional<TFieldAt> name =
                FindField(kQuendalFXLayout, QStringLiteral("Sensor%1/edtSensorName").arg(k + 1));
            // The field is cut at its first zero byte before it is decoded from Windows-1252:
            // "Tank" followed by a zero and old bytes gives "Tank". A name that fills the field
            // has no zero and is used whole.
            QByteArray bytes = name ? working.mid(qsizetype(name->Offset), name->Field->Width) : QByteArray();
            if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
                bytes.truncate(nul);
            // A sensor that is off is named as the tree names it ("3: Disabled").
            const TFieldValue source =
                ReadField(working, kQuendalFXLayout, QStringLiteral("Sensor%1/cboSensorSource").arg(k + 1));
            // Entry 0 is "None", so sensor k sits at k + 1: the third sensor (k = 2) named "Level"
            // becomes "3: Level" in entry 3. The name is inserted by the last arg call, so a
            // percent sign and digit within it are not taken for a place marker.
            box->setItemText(k + 1, std::holds_alternative<qint64>(source) && std::get<qint64>(source) == 0
                                        ? SensorNameCaption(k, 0, QString())
                                        : QStringLiteral("%1: %2").arg(k + 1).arg(FromWindows1252(bytes)));
        }
    }
}

// Finds the alarms that watch the 0-based sensor. The enable flag is not looked at, so an alarm
// that is switched off is listed too.
QStringList TfrCfgQuendalFX::SensorUsers(const QByteArray& image, int sensor) const
{
    // Alarm j's sensor (from 1; 0 none) at 456 + 16 j + 12.
    QStringList users;
    // For alarm 3, j is 2 and its source lies at 456 + 32 + 12 = 500. Sensor 4 on the 0-based
    // count matches a stored 5, and a stored 0 matches no sensor. These offsets are written out,
    // so a change of the layout must be repeated here.
    for (int j = 0; j < kAlarmCount; ++j)
        if (Int16At(image, 456 + 16 * j + 12) == sensor + 1)
            users << QStringLiteral("alarm %1").arg(j + 1);
    return users;
}

void TfrCfgQuendalFX::UpdateVisibility()
{
    // The fallback of -1 is none of the codes tested in this method, so a list without a value
    // hides the rows that depend on it.
    const bool sdi12 = int(FieldInt(cboDeviceMode, -1)) == kDeviceModeSDI12;
    lblSDI12Address->setVisible(sdi12);
    cboUserSDI12Address->setVisible(sdi12);
    const int source = int(FieldInt(cboSensorSource, -1));
    // Source 1 brings up the scaling calculator and source 2 the debounce box. For any other
    // source both are hidden, and their rows stay as empty space.
    btnScalingWizard->setVisible(source == 1);
    cbxInputDebounce->setVisible(source == 2);
    // Hidden for every source, yet the control must remain on the page: the result of findChild is
    // used without a test for null.
    findChild<QCheckBox*>(QStringLiteral("cbxLogCheckCount"))->setVisible(false);
    // An address derived from the serial number is not for typing. Read-only, unlike disabled,
    // still lets the user select and copy the number.
    spnCommsAddress->setReadOnly(FieldOn(chkAddressFromSerNum));
}

bool TfrCfgQuendalFX::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    // The shared calculation gets this editor's own check box and offset; image and apply pass
    // through unchanged.
    return ComputeSerialCommsAddress(chkAddressFromSerNum, spnAddressOffset, image, apply);
}

QString TfrCfgQuendalFX::FieldMessage(const QString& name) const
{
    return OwnBindErrorText(name);
}

// Is told of actions of any kind; apart from a completed device reset they need nothing more here.
void TfrCfgQuendalFX::AfterAction(int tag, bool done)
{
    // The device's data pointers are cleared only once the defaults reached it.
    if (done && tag == kActionResetDevice)
        ClearDataPointers();
}
