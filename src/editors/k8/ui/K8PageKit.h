#pragma once

#include "TK8Records.h"

#include <QByteArray>
#include <QString>
#include <QTime>

#include <array>
#include <utility>

class QComboBox;
class QFormLayout;
class TImageBinder;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;

// What the K8 editor's page families share: the controls their pages are
// built of and the image offsets and lists more than one of them uses.
namespace K8Kit {

inline constexpr int kNodeDataRole = Qt::UserRole;
// A record node's caption as the working copy holds the record, kept while
// the node shows a name still being typed (unset otherwise).
inline constexpr int kStoredCaptionRole = Qt::UserRole + 1;
inline constexpr int kKeepAliveMs = 20000;
inline constexpr int kActionLogSdi12Info = 220;
inline constexpr int kWiFiPasswordMin = 8;
inline constexpr int kWiFiPasswordOffset = 618;
inline constexpr int kWiFiPasswordSize = 32;
// Schedule times of the digital output and input/output: hour, minute and
// second bytes in UTC.
struct TScheduleTime {
    const char* Name;
    int Hour;
    int Minute;
    int Second;
};
inline constexpr TScheduleTime kScheduleTimes[] = {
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
inline constexpr TProcessMode kProcessModes[] = {
    {"Instant (latest sample only)", 0},  {"Event (pulse sources only)", 1},     {"Period Average", 2},
    {"Partial Period Average", 2},        {"Scalar Average", 3},                 {"Vector Wind Speed Average", 4},
    {"Vector Wind Direction Average", 5},
};
inline constexpr int kPeriodAverage = 2;
inline constexpr int kPartialPeriodAverage = 3;
// Offsets in a sensor record of the normal log rate, the averaging duration
// and the process mode.
inline constexpr int kNormalLogRateField = 90;
inline constexpr int kDurationField = 94;
inline constexpr int kProcessModeField = 104;
inline constexpr int kOffsetField = 4;
// The entry of kProcessModes a sensor record at base holds: its stored mode,
// a Period Average whose duration is not its normal log rate a Partial one;
// -1 for a mode the list lacks.
[[nodiscard]] int ProcessItemAt(const QByteArray& image, int base);
// Offsets in a Modbus device block of the slave address and the start register.
inline constexpr int kModbusSlaveAddressField = 24;
inline constexpr int kModbusStartRegisterField = 28;
inline constexpr int kMultiplierField = 8;
// The scaling calculator takes both models as the K8.
inline constexpr int kK8ScaleLoggerType = 17;
inline constexpr int kK8SourceAnalogIn1 = 6;
inline constexpr int kK8SourceAnalogIn2 = 7;

// Modbus data types by code: 0-3 take one register, 4-7 two.
inline constexpr const char* kDataTypeNames[] = {"U_INT16", "S_INT16", "ASCII_2CHAR", "ON_OFF",
                                          "U_INT32", "S_INT32", "FLOAT",       "ASCII_4CHAR"};


inline constexpr std::pair<const char*, const char*> kGoesSerialLine[] = {
    {"cboSerialMode", "RS-232"}, {"cboSerialBaudRate", "115200"}, {"cboSerialDataBits", "8"},
    {"cboSerialParity", "None"}, {"cboSerialStopBits", "1"},      {"cboSerialFlowControl", "None"}};
inline constexpr std::pair<const char*, const char*> kUnsetSerialLine[] = {
    {"cboSerialMode", "RS-232"},        {"cboSerialBaudRate", "9600"}, {"cboSerialDataBits", "8"},
    {"cboSerialParity", "None"},        {"cboSerialStopBits", "1"},    {"cboSerialFlowControl", "None"},
    {"cboSerialProtocol", "Torvesk"}};
inline constexpr int kCollapsibleGroups[] = {K8Node::IO,           K8Node::Sensors, K8Node::Sdi12Devices,
                                      K8Node::ModbusDevices, K8Node::Comms,   K8Node::Alarms};
inline constexpr const char* kCommsModulePages[] = {"tbsCommsModem", "tbsCommsSchedule", "tbsCommsFTP1", "tbsCommsFTP2",
                                             "tbsCommsTCP",   "tbsCommsEthernet", "tbsCommsSerial"};
// The Modbus devices' serial port as the SSI page shows it until set.
inline constexpr std::pair<const char*, const char*> kUnsetSsiLine[] = {
    {"cboSSIMode", "RS-232"}, {"cboSSIBaudRate", "115200"}, {"cboSSIDataBits", "8"},
    {"cboSSIParity", "None"}, {"cboSSIStopBits", "1"},      {"cboSSIProtocol", "Modbus RTU"}};
// The comms-module controls a load may set beyond the stored values.
inline constexpr const char* kCommsShownNames[] = {
    "edtPrimaryHostName", "edtSecondaryHostName", "spnSecondaryPort", "cboSerialMode", "cboSerialBaudRate",
    "cboSerialDataBits",  "cboSerialParity",      "cboSerialStopBits", "cboSerialFlowControl", "cboSerialProtocol"};

// What the editor's rules keep of a field, as the binder's state of it
// (TImageBinder::State), so that it goes with the image on Initialise,
// Discard, Load and Retrieve:
// - of a schedule time, what the page showed for the stored one (kShownTime);
// - of spnCommsAddress, the address the serial number's stands in for
//   (kBeforeSerial) and the one it gave (kSerialGiven), while the box
//   shows that one;
// - of the first control of the SSI and of the serial line, that its
//   page shows the usual line for a port never set (kUsualLineShown),
//   and of the SSI line, its bytes before that line was first written
//   (kUnsetLine), while it stays written;
// - of the first control of the serial line, what the line showed before
//   the protocol's rule set it (kProtocolLine plus the slot), until the
//   user edits the line or the protocol is back to the logger's;
// - of cboAlarmSensor, the name of each sensor deleted while alarms
//   watch it (kDeletedSensor plus its number);
// - of cbxEnabled, that the user's pick of no sensor switched the alarm
//   off (kOffForNone plus the alarm's slot), so that the sensor it held
//   at load picked again switches it back on;
// - of a record or a field a write-back wrote beyond the user's fields
//   (by the key TakeBackDerivedWrites gives it), what it wrote
//   (kDerivedWrite).
inline const QString kShownTime = QStringLiteral("shown");
inline const QString kBeforeSerial = QStringLiteral("beforeSerial");
inline const QString kSerialGiven = QStringLiteral("serialGiven");
inline const QString kUsualLineShown = QStringLiteral("usualLineShown");
inline const QString kUnsetLine = QStringLiteral("unsetLine");
inline const QString kProtocolLine = QStringLiteral("protocolLine");
inline const QString kDeletedSensor = QStringLiteral("deleted");
inline const QString kOffForNone = QStringLiteral("offForNone/");
inline const QString kDerivedWrite = QStringLiteral("derived");
// Whether the page of the line whose first control is name shows the
// usual line for a port never set; set or cleared.
[[nodiscard]] bool UsualLineShown(const TImageBinder* binder, const char* name);
void SetUsualLineShown(TImageBinder* binder, const char* name, bool shown);
// The stored bytes of a time that is no time of day, "25:61:00"; a
// negative place is left out.
[[nodiscard]] QString StoredTimeText(const QByteArray& image, int hour, int minute, int second);

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* Edit(const char* name, int maxLength = -1);
QSpinBox* Spin(const char* name, int min, int max);
QComboBox* Combo(const char* name);
QWidget* Sheet(QFormLayout*& form, const char* name);
// The rows of a serial line's settings, controls named "cbo<prefix>Mode"
// ... "cbo<prefix>Protocol"; the flow control row only where asked.
void AddSerialLineRows(QFormLayout* form, const char* prefix, bool flowControl);
// A time edit showing format ("HH:mm:ss").
QTimeEdit* TimeEdit(const QString& name, const QString& format);
// A password edit with a button that shows the text while it is held down
// in its checked state; the text is hidden again when unchecked.
void AddRevealButton(QLineEdit* edit);
// A control with its units label beside it.
QWidget* WithUnits(QWidget* control, const char* labelName, const QString& units = QString());
QWidget* Note(const char* name, const QString& text);
// The how-to of a record group's help page: adding, copying and deleting
// records in the tree, by key and by the right-click menu; keys holds the
// add, copy and delete keys as the page names them.
QString RecordHelp(const char* kind, const char* addCaption, const std::array<const char*, 3>& keys,
                   const QString& more = QString());
void SelectText(QComboBox* box, const QString& text);
// The time of day the image keeps as an hour, a minute and (second >= 0) a
// second byte; invalid when the bytes form no time of day.
[[nodiscard]] QTime StoredTimeOfDay(const QByteArray& image, int hour, int minute, int second = -1);
// The bytes of such a time in that order, as a held time edit keeps them
// (HoldInTime), and those bytes put back.
[[nodiscard]] QByteArray StoredTimeBytes(const QByteArray& image, int hour, int minute, int second = -1);
void PutTimeBytes(QByteArray& image, const QByteArray& bytes, int hour, int minute, int second = -1);
// A form row's field and its label, together.
QLabel* RowLabel(QWidget* field);
void SetRowEnabled(QWidget* field, bool enabled);
void SetRowVisible(QWidget* field, bool visible);

// The notice of firmware too old for manual SDI-12 settings, naming the
// version the logger's calibration block gives, or saying that none is
// known when the block gives none (a profile never read from a logger).
[[nodiscard]] QString FirmwareNotice(const QString& version);

} // namespace K8Kit
