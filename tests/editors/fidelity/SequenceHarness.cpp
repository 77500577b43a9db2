// ctest-label: regional
// ctest-regional-skip: EditorProperty.
// The property test draws C, German and US settings itself: the suite's
// German and US reruns would only repeat it.
// A sequence run on an editor and its logger (TSequences::Run and Drive):
// the settings and images a sequence starts from, the logger's own file,
// the controls on show, how a touched control is reached and set back, and
// the property test EveryEditor/EditorProperty that draws the sequences. The
// commands are in SequenceCommands.cpp, the invariants in
// SequenceInvariants.cpp.
#include "EditorSequences.h"

#include "K8ModbusRemap.h"
#include "K8RegisterMap.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "Property.h"
#include "Sdi12Remap.h"
#include "TSimLogger.h"
#include "TestDepth.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QTimeEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtEndian>

#include <rapidcheck.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

namespace editor_fidelity {

const std::vector<TSequenceSetting>& SequenceSettings()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto utc = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); };
    static const std::vector<TSequenceSetting> settings = {
        {{"UTC, C", "UTC", QLocale::c()}, utc(2026, 1, 15, 12, 0)},
        {{"Europe/Berlin, German, the spring change", "Europe/Berlin", german}, utc(2026, 3, 29, 0, 30)},
        {{"Europe/Berlin, US, the autumn change", "Europe/Berlin", us}, utc(2026, 10, 25, 0, 30)},
        {{"Australia/Lord_Howe, US, the April change", "Australia/Lord_Howe", us}, utc(2026, 4, 4, 14, 45)},
        {{"Australia/Lord_Howe, German, the October change", "Australia/Lord_Howe", german}, utc(2026, 10, 3, 15, 15)},
    };
    return settings;
}

const char* ImageKindName(int kind)
{
    static const char* const names[] = {"reference",   "all 0x00",    "all 0xFF", "values held",
                                        "pointers at freed records", "a wind pair",
                                        "full records, held grid values",
                                        "devices and register lists, held lookup counts and cells",
                                        "full device slots, full lookup tables"};
    static_assert(std::size(names) == kImageKinds);
    if (kind == kSerialModuleImage)
        return "reference, a serial module in slot 1";
    return names[kind];
}

TReadAt ReadAt(const char* model, const char* control, const char* label)
{
    for (const SecondReading::TReadField& f : SecondReading::kFields)
        if (std::strcmp(f.Model, model) == 0 && std::strcmp(f.Control, control) == 0 &&
            (!label || std::strcmp(f.Label, label) == 0))
            return {int(f.Offset), f.Width, f.Count, f.Stride};
    return {};
}

qint64 ReadWord(const QByteArray& image, const TReadAt& at, int n)
{
    const int offset = at.At(n);
    if (at.Width == 1)
        return quint8(image[offset]);
    return qint16(quint16(quint8(image[offset]) | quint8(image[offset + 1]) << 8));
}

void WriteWord(QByteArray& image, const TReadAt& at, int n, qint64 value)
{
    image[at.At(n)] = char(value & 0xFF);
    if (at.Width > 1)
        image[at.At(n) + 1] = char((value >> 8) & 0xFF);
}

std::optional<TPointerRows> PointerRows(int type)
{
    TPointerRows p;
    switch (type) {
    case 12:
        p.Source = ReadAt("K4FX", "cboSensorSource");
        p.Sdi12Source = 12;
        p.Device = ReadAt("K4FX", "cboSDI12Device");
        p.Address = ReadAt("K4FX", "cboSDI12Address");
        p.Alarm = ReadAt("K4FX", "", "Alarm Source Sensor");
        return p;
    case 13:
        p.Source = ReadAt("K9FX", "cboSensorSource");
        p.Sdi12Source = 19;
        p.Device = ReadAt("K9FX", "cboSDI12Device");
        p.Address = ReadAt("K9FX", "cboSDI12Address");
        p.DerivedSource = 26;
        p.Derived = ReadAt("K9FX", "cboDerivationSourceSensor");
        p.Alarm = ReadAt("K9FX", "", "Alarm Source Sensor");
        p.Output = ReadAt("K9FX", "cboAOutSource");
        return p;
    case 10:
        p.Source = ReadAt("K9X", "cboSensorSource");
        p.Output = ReadAt("K9X", "cboAOutSource");
        return p;
    case 15:
        p.Source = ReadAt("QuendalFX", "cboSensorSource");
        p.Alarm = ReadAt("QuendalFX", "", "Alarm Sensor");
        return p;
    case 14:
        p.Source = ReadAt("BrellowFX", "cboSensorSource");
        p.Alarm = ReadAt("BrellowFX", "", "Alarm Sensor");
        return p;
    default:
        return std::nullopt;
    }
}

// An SDI-12 device is on at an address of 0 to 9 and off at -1; but a
// logger whose every device address is 0 never had SDI-12 set up, and every
// device of it is off (the editor shows each "Disabled").
bool DeviceOn(const TPointerRows& p, const QByteArray& image, int device)
{
    bool setUp = false;
    for (int d = 0; d < p.Address.Count; ++d)
        setUp = setUp || ReadWord(image, p.Address, d) != 0;
    return setUp && ReadWord(image, p.Address, device) >= 0;
}

namespace k8 {
int SensorAt(int slot)
{
    return kSensor + kSensorSize * slot;
}

// The reference with what loggers in the field hold: a sensor on a
// measurement no device owns, an SDI-12 device whose block another sensor
// reads, an alarm watching a deleted sensor.
QByteArray PointerImage()
{
    QByteArray image = K8Reference();
    image[kSdi12] = '3';
    image.replace(kSdi12 + 1, 6, "ProbeA");
    K8WriteU32(image, kSdi12 + 24, 2);
    K8WriteU32(image, kMap, 5);
    image[kMap + 4] = 0;
    image[kMap + 5] = 2;
    const auto sensor = [&](int slot, const char* name, int source) {
        K8WriteU16(image, SensorAt(slot) + 12, quint16(source));
        K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u);
        image.replace(SensorAt(slot) + 16, int(qstrlen(name)), name);
    };
    sensor(1, "Stage", kMeasurementSource + 0);
    sensor(4, "Stray", kMeasurementSource + 2);
    image[kAlarm + kAlarmSize * 1 + 12] = 9;
    image[kAlarm + kAlarmSize * 1 + 14] = 1;
    image.replace(kAlarm + kAlarmSize * 1 + 15, 4, "Gone");
    return image;
}

// The pointers at freed records and a wind pair under its Wind Device node
// (vector wind speed and direction, each naming the other, as the wind
// wizard makes them), with an alarm watching the speed.
QByteArray WindPairImage()
{
    QByteArray image = PointerImage();
    const struct {
        int Slot;
        const char* Name;
        int Mode;
        int Partner; // 1-based
    } pair[] = {{6, "Speed", 4, 8}, {7, "Heading", 5, 7}};
    for (const auto& p : pair) {
        K8WriteU16(image, SensorAt(p.Slot) + 12, 1);
        K8WriteU32(image, SensorAt(p.Slot) + 8, 0x3F800000u);
        image.replace(SensorAt(p.Slot) + 16, int(qstrlen(p.Name)), p.Name);
        K8WriteU32(image, SensorAt(p.Slot) + 104, quint32(p.Mode));
        K8WriteU16(image, SensorAt(p.Slot) + 14, quint16(p.Partner));
    }
    image[kAlarm + kAlarmSize * 2 + 12] = 7;
    image[kAlarm + kAlarmSize * 2 + 14] = 1;
    image.replace(kAlarm + kAlarmSize * 2 + 15, 4, "Gust");
    return image;
}

QByteArray FullImage()
{
    QByteArray image = K8Reference();
    for (int slot = 0; slot < kSensors; ++slot) {
        const QByteArray name = QStringLiteral("S%1").arg(slot + 1, 2, 10, QLatin1Char('0')).toLatin1();
        K8WriteU16(image, SensorAt(slot) + 12, 1);
        K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u);
        image.replace(SensorAt(slot) + 16, name.size() + 1, QByteArray(name).append('\0'));
    }
    for (int alarm = 0; alarm < kAlarms; ++alarm) {
        const QByteArray name = QStringLiteral("A%1").arg(alarm + 1, 3, 10, QLatin1Char('0')).toLatin1();
        const int at = kAlarm + kAlarmSize * alarm;
        image[at + 12] = char(1 + alarm % kSensors);
        image[at + 14] = 1;
        image.replace(at + 15, name.size() + 1, QByteArray(name).append('\0'));
    }
    return image;
}
namespace {
// An SDI-12 device in use at address character at, named, with its
// measurements on a block of the map (map entry entry, from slot first).
void PutSdi12Device(QByteArray& image, int device, char address, const char* name, int measurements, int entry,
                    int first)
{
    const int at = kSdi12 + kK8Sdi12DeviceSize * device;
    image[at] = address;
    image.replace(at + 1, int(qstrlen(name)) + 1, QByteArray(name).append('\0'));
    K8WriteU32(image, at + kK8Sdi12VariablesField, quint32(measurements));
    K8WriteU32(image, kMap + kK8MapEntrySize * entry, quint32(Sdi12CharToCode(quint8(address))));
    image[kMap + kK8MapEntrySize * entry + kK8MapFirstSlotField] = char(first);
    image[kMap + kK8MapEntrySize * entry + kK8MapSlotCountField] = char(measurements);
}

// A Modbus device in use on a serial channel with its register list (the
// map's words from position), its register total and a block of the map.
// Returns the position after its words.
int PutModbusDevice(QByteArray& image, int device, int channel, const std::vector<quint16>& words, int position,
                    int entry, int first)
{
    const int at = kK8ModbusDeviceBase + kK8ModbusDeviceSize * device;
    image[at + kK8ModbusChannelField] = char(channel);
    K8WriteU16(image, at + 24, quint16(10 + device)); // slave address
    K8WriteU16(image, at + 28, quint16(100 + device)); // start register
    const QByteArray name = QStringLiteral("Meter%1").arg(device + 1).toLatin1();
    image.replace(at + 8, name.size() + 1, QByteArray(name).append('\0'));
    int registers = 0;
    for (const quint16 word : words) {
        K8WriteU16(image, kK8RegisterMapOffset + 2 * position++, word);
        registers += RegistersOfType(word & 0xFF);
    }
    K8WriteU16(image, at + 26, quint16(registers));
    K8WriteU32(image, kMap + kK8MapEntrySize * entry, quint32(kK8ModbusKeyBase + device));
    image[kMap + kK8MapEntrySize * entry + kK8MapFirstSlotField] = char(first);
    image[kMap + kK8MapEntrySize * entry + kK8MapSlotCountField] = char(words.size());
    return position;
}

void ReadMeasurement(QByteArray& image, int slot, const char* name, int measurement)
{
    K8WriteU16(image, SensorAt(slot) + 12, quint16(kMeasurementSource + measurement));
    K8WriteU32(image, SensorAt(slot) + 8, 0x3F800000u);
    image.replace(SensorAt(slot) + 16, int(qstrlen(name)) + 1, QByteArray(name).append('\0'));
}
} // namespace

QByteArray DeviceImage()
{
    QByteArray image = K8Reference();
    PutSdi12Device(image, 0, '1', "Soil", 3, 0, 0);
    PutSdi12Device(image, 1, '2', "Stage", 2, 1, 3);
    // A FLOAT, an S_INT16 whose word's high byte the list does not show,
    // and a U_INT32; then two U_INT16.
    int position = PutModbusDevice(image, 0, 1, {6, 0x0101, 4}, 0, 2, 5);
    (void)PutModbusDevice(image, 1, 1, {0, 0}, position, 3, 8);
    ReadMeasurement(image, 1, "Moisture", 1);
    ReadMeasurement(image, 2, "Depth", 3);
    ReadMeasurement(image, 4, "Flow", 7);
    ReadMeasurement(image, 5, "Volume", 8);
    return image;
}

QByteArray FullDeviceImage()
{
    QByteArray image = FullImage();
    // Ten SDI-12 devices of nine measurements (slots 0-89), ten Modbus
    // devices of ten or eleven variables (slots 90-191).
    int first = 0;
    for (int device = 0; device < kK8Sdi12DeviceCount; ++device) {
        const QByteArray name = QStringLiteral("Probe%1").arg(device + 1).toLatin1();
        PutSdi12Device(image, device, char('0' + device), name.constData(), 9, device, first);
        first += 9;
    }
    int position = 0;
    for (int device = 0; device < kK8ModbusDevices; ++device) {
        const int variables = device < 2 ? 11 : 10;
        std::vector<quint16> words;
        for (int v = 0; v < variables; ++v)
            words.push_back(quint16((device + v) % 8));
        position = PutModbusDevice(image, device, 1 + device % 2, words, position, kK8Sdi12DeviceCount + device, first);
        first += variables;
    }
    // Sensors 11 to 20 on the SDI-12 devices' first measurements, 21 to 30
    // on the Modbus devices' last variables.
    for (int n = 0; n < 10; ++n) {
        const QByteArray name = QStringLiteral("D%1").arg(n + 11).toLatin1();
        ReadMeasurement(image, 10 + n, name.constData(), 9 * n);
    }
    int last = 90;
    for (int device = 0; device < kK8ModbusDevices; ++device) {
        last += device < 2 ? 11 : 10;
        const QByteArray name = QStringLiteral("M%1").arg(device + 21).toLatin1();
        ReadMeasurement(image, 20 + device, name.constData(), last - 1);
    }
    return image;
}
} // namespace k8

QByteArray LookupHeldImage(const TModelRow& model, int kind)
{
    QByteArray image = model.Reference();
    if (model.Type != 13)
        return image;
    constexpr int kTable1 = kK9FXLookupTable1Offset;
    constexpr int kTable2 = kK9FXLookupTable2Offset;
    constexpr int kMaxRows = kK9FXLookupMaxRows;
    if (kind == kDeviceImage) {
        // Table 1: its rows as the reference holds them under a count of 300,
        // row 2's output a NaN with a payload and row 3's input infinity,
        // which no number typed gives; table 2: two rows behind a count of -1.
        Put16(image, kTable1, 300);
        qToLittleEndian<quint32>(0x7FC00123u, image.data() + kTable1 + 8 + 8 * 1 + 4);
        qToLittleEndian<quint32>(0x7F800000u, image.data() + kTable1 + 8 + 8 * 2);
        for (int r = 0; r < 2; ++r) {
            PutFloat(image, kTable2 + 8 + 8 * r, float(r * 10));
            PutFloat(image, kTable2 + 12 + 8 * r, float(r) * 2.5f);
        }
        Put16(image, kTable2, 0xFFFF);
    } else {
        // Table 1 full; table 2 five rows under a count of 1,000.
        for (int r = 0; r < kMaxRows; ++r) {
            PutFloat(image, kTable1 + 8 + 8 * r, float(r));
            PutFloat(image, kTable1 + 12 + 8 * r, float(r) * 0.5f);
        }
        Put16(image, kTable1, kMaxRows);
        for (int r = 0; r < 5; ++r) {
            PutFloat(image, kTable2 + 8 + 8 * r, float(r * 4));
            PutFloat(image, kTable2 + 12 + 8 * r, float(r * 3));
        }
        Put16(image, kTable2, 1000);
    }
    return image;
}

QByteArray K9XLookupBlock(int kind)
{
    QByteArray side(int(kK9XLookupBlockSize), '\0');
    const auto put = [&](int offset, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            side[offset + i] = char((value >> (8 * i)) & 0xFF);
    };
    const auto rows = [&](int count) {
        for (int row = 0; row < count; ++row) {
            put(8 * row, quint32(row * 100), 4);
            put(8 * row + 4, quint32(row * 25 - 40), 4);
        }
    };
    switch (kind) {
    case kFullImage:
        // Rows to edit in its grid.
        rows(6);
        put(2558, 6, 2);
        break;
    case kDeviceImage:
        // Eight rows under a count of 400: the grid shows 319.
        rows(8);
        put(2558, 400, 2);
        break;
    case kFullDeviceImage:
        // Every row the grid shows, under a count of -3, which it cannot show.
        rows(319);
        put(2558, 0xFFFD, 2);
        break;
    default:
        break;
    }
    return side;
}

QByteArray GridHeldImage(const TModelRow& model)
{
    QByteArray image = model.Reference();
    if (model.Type == 17)
        return image;
    static const quint32 levels[] = {0x7FC00123u, 0x7F800000u, 0xFF800000u};
    const auto put = [&](quint32 offset, quint32 value, int bytes) {
        for (int i = 0; i < bytes && int(offset) + i < image.size(); ++i)
            image[int(offset) + i] = char((value >> (8 * i)) & 0xFF);
    };
    int n = 0;
    for (const TFieldAt& f : FlattenFields(model.Layout)) {
        if (!f.Path.contains(QLatin1String("Alarm"), Qt::CaseInsensitive))
            continue;
        const QString name = QString::fromLatin1(f.Field->ObjectName);
        if (f.Field->Kind == TFieldKind::Float32 &&
            (name.contains(QLatin1String("Trigger")) || name.contains(QLatin1String("Reset"))))
            put(f.Offset, levels[n++ % 3], 4);
        else if ((f.Field->Kind == TFieldKind::Int16 || f.Field->Kind == TFieldKind::UInt16) &&
                 (name.contains(QLatin1String("Dur")) || name.contains(QLatin1String("CommsInt"))))
            put(f.Offset, quint32(2000 + n++), 2);
    }
    return image;
}

// The fixed models' reference with pointers at freed records: an alarm and
// the analogue output on a sensor that is off, a sensor on an SDI-12
// device that is off, a derived sensor on a sensor that is off.
QByteArray FixedPointerImage(const TModelRow& model)
{
    QByteArray image = model.Reference();
    const std::optional<TPointerRows> rows = PointerRows(model.Type);
    if (!rows)
        return image;
    const TPointerRows& p = *rows;
    std::vector<int> off;
    for (int k = 0; k < p.Source.Count; ++k)
        if (ReadWord(image, p.Source, k) == 0)
            off.push_back(k);
    if (off.size() < 3)
        return image;
    if (p.Alarm.Count > 0)
        WriteWord(image, p.Alarm, 0, off[0] + 1);
    if (p.Output.Count > 0)
        WriteWord(image, p.Output, 0, off[0] + 1);
    if (p.Sdi12Source >= 0 && p.Address.Count > 0)
        for (int d = 0; d < p.Address.Count; ++d)
            if (ReadWord(image, p.Address, d) < 0) {
                WriteWord(image, p.Source, off[1], p.Sdi12Source);
                WriteWord(image, p.Device, off[1], d);
                break;
            }
    if (p.DerivedSource >= 0 && p.Derived.Count > 0) {
        WriteWord(image, p.Source, off[2], p.DerivedSource);
        WriteWord(image, p.Derived, off[2], off[0]);
    }
    return image;
}

// Runs one sequence; "" or the invariant it broke, with what each step did.
std::string TSequences::Run(int image, int rows, int setting, int timeOption, const std::vector<TCommand>& commands)
{
    return RunUnder(SequenceSettings()[std::size_t(setting)], image, rows, timeOption, commands);
}

std::string TSequences::RunUnder(const TSequenceSetting& s, int image, int rows, int timeOption,
                                 const std::vector<TCommand>& commands)
{
    TSettingScope scope(s.Setting);
    Judge.Setting = &s.Setting;
    FSetting = &s.Setting;
    Logger.Rig.Clock.Advance(Logger.Rig.Clock.NowUtc().msecsTo(s.Now));
    FImage = ImageOf(image, rows);
    FImageKind = image;
    FSavedFiles.clear();
    FOtherFiles.clear();
    FSentSide.reset();
    FJudgeSent.reset();
    FAnswersAt.reset();
    FNoModule = false;
    FSavedDefault = nullptr;
    // Each sequence starts with no defaults file: one a sequence before
    // wrote would make a Reset Device replay as it was not drawn.
    FDefaultsAt.clear();
    QFile::remove(DefaultsFile());
    Logger.TimeOption = timeOption;
    FLog.clear();
    FLog.push_back("  " + std::string(M.Name) + ", " + ImageKindName(image) + " image (rows " +
                   std::to_string(rows) + "), " + s.Setting.Name +
                   (M.Type == 17 ? ", time option " + std::to_string(timeOption) : std::string()));
    QElapsedTimer spent;
    spent.start();
    FDialogs.start();
    const int notSetBack = NotSetBack;
    std::string fault = Drive(commands);
    FDialogs.stop();
    // Traced, a round with a set-back that could not be made tells its steps.
    if (Trace() && NotSetBack != notSetBack)
        for (const std::string& line : FLog)
            std::printf("not set back:%s\n", line.c_str());
    ++Sequences;
    // The sequences RapidCheck draws until one breaks an invariant, and
    // then the shorter forms of that one it tries.
    TCount& count = Shrinking ? Shrunk : Drawn;
    ++count.Sequences;
    count.Commands += qint64(commands.size());
    count.Ms += spent.elapsed();
    if (!fault.empty())
        Shrinking = true;
    if (!fault.empty()) {
        std::string out = fault + "\n  the steps:\n";
        for (const std::string& line : FLog)
            out += line + "\n";
        return out;
    }
    return {};
}

std::vector<TSequences::THeldNumber> TSequences::HeldNumbers(int image)
{
    return HeldControls(
        image, [](const TInput& input) { return qobject_cast<QLineEdit*>(input.Control) != nullptr; },
        [](const TInput& input) {
            const auto* edit = qobject_cast<QLineEdit*>(input.Control);
            // A number the keys type (not a float's "nan", say).
            static const QRegularExpression typed(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
            const TFieldKind kind = input.At->Field->Kind;
            if (kind != TFieldKind::Text && kind != TFieldKind::TextFull && kind != TFieldKind::IPv4 &&
                typed.match(edit->text()).hasMatch())
                return input.Control->objectName() + QStringLiteral(" showing ") + edit->text();
            return QString();
        });
}

// The check boxes held at load on the pages of an image (partly checked
// for a value neither on nor off): the node and the input that reach
// each, as Show and Set pick them (under the C settings).
std::vector<TSequences::THeldNumber> TSequences::HeldChecks(int image)
{
    return HeldControls(
        image,
        [](const TInput& input) {
            const auto* check = qobject_cast<QCheckBox*>(input.Control);
            return check && check->checkState() == Qt::PartiallyChecked;
        },
        [](const TInput& input) { return input.Control->objectName(); });
}

std::vector<TSequences::THeldNumber> TSequences::HeldSpinsAndTimes(int image)
{
    return HeldControls(
        image,
        [](const TInput& input) {
            return (qobject_cast<QSpinBox*>(input.Control) || qobject_cast<QTimeEdit*>(input.Control)) &&
                   IsHeld(input.Control);
        },
        [](const TInput& input) { return input.Control->objectName(); });
}

std::vector<TSequences::TSourceOffset> TSequences::SourceOffsets(int image)
{
    const TSequenceSetting& s = SequenceSettings()[0];
    TSettingScope scope(s.Setting);
    Judge.Setting = &s.Setting;
    FSetting = &s.Setting;
    FImage = ImageOf(image, 0);
    std::vector<TSourceOffset> found;
    std::string fault;
    const std::unique_ptr<TDriven> editor = Open(&fault);
    if (!editor)
        return found;
    QTreeWidget& tree = editor->Tree();
    const auto isOffset = [](const QWidget* control) {
        return qobject_cast<const QLineEdit*>(control) &&
               (control->objectName() == QLatin1String("edtCalibOffset") ||
                control->objectName() == QLatin1String("edtOffset"));
    };
    const QList<QTreeWidgetItem*> nodes = Nodes(tree);
    for (int n = 0; n < int(nodes.size()); ++n) {
        ClickNode(tree, nodes[n]);
        const std::vector<TInput> inputs = Inputs(*editor);
        int source = -1;
        for (int i = 0; i < int(inputs.size()); ++i) {
            const QWidget* control = inputs[std::size_t(i)].Control;
            if (qobject_cast<const QComboBox*>(control) && control->objectName().endsWith(QLatin1String("SensorSource")))
                source = i;
        }
        if (source < 0)
            continue;
        const auto* box = qobject_cast<const QComboBox*>(inputs[std::size_t(source)].Control);
        const int count = box->count();
        const int loaded = box->currentIndex();
        for (int b = count - 1; b >= 0; --b) {
            if (b == loaded)
                continue;
            ClickNode(tree, nodes[n]);
            const std::vector<TInput> before = Inputs(*editor);
            if (source >= int(before.size()))
                break;
            (void)SetTo(*editor, before[std::size_t(source)], b);
            const std::vector<TInput> after = Inputs(*editor);
            const std::size_t had = found.size();
            for (int j = 0; j < int(after.size()); ++j)
                if (isOffset(after[std::size_t(j)].Control))
                    found.push_back({n, source, b, j,
                                     after[std::size_t(j)].Control->objectName() + QStringLiteral(" after entry ") +
                                         QString::number(b)});
            if (found.size() != had)
                break;
        }
        // Back to the loaded source for the next sensor's look.
        ClickNode(tree, nodes[n]);
        const std::vector<TInput> now = Inputs(*editor);
        if (source < int(now.size()))
            (void)SetTo(*editor, now[std::size_t(source)], loaded);
    }
    return found;
}

// Why a path is held off for this model; null when it is not.
const char* TSequences::HeldOffWhy(const char* path) const
{
    if (!HoldOff)
        return nullptr;
    for (const THeldOff& h : HeldOffUntilMended())
        if ((h.Type < 0 || h.Type == M.Type) && std::strcmp(h.Path, path) == 0)
            return h.Why;
    return nullptr;
}

// The controls held at load on the pages of an image that `kind` takes,
// each met once: the node and the input that reach it, named as `name`
// names it (an empty name passes it by), under the C settings.
std::vector<TSequences::THeldNumber> TSequences::HeldControls(int image, const std::function<bool(const TInput&)>& kind,
                                      const std::function<QString(const TInput&)>& name)
{
    const TSequenceSetting& s = SequenceSettings()[0];
    TSettingScope scope(s.Setting);
    Judge.Setting = &s.Setting;
    FSetting = &s.Setting;
    FImage = ImageOf(image, 0);
    std::vector<THeldNumber> held;
    std::string fault;
    const std::unique_ptr<TDriven> editor = Open(&fault);
    if (!editor)
        return held;
    QTreeWidget& tree = editor->Tree();
    std::set<QWidget*> seen;
    const QList<QTreeWidgetItem*> nodes = Nodes(tree);
    for (int n = 0; n < int(nodes.size()); ++n) {
        ClickNode(tree, nodes[n]);
        const std::vector<TInput> inputs = Inputs(*editor);
        for (int i = 0; i < int(inputs.size()); ++i) {
            const TInput& input = inputs[std::size_t(i)];
            if (!input.At || !kind(input) || !IsHeld(input.Control) || !seen.insert(input.Control).second)
                continue;
            if (const QString named = name(input); !named.isEmpty())
                held.push_back({n, i, named});
        }
    }
    return held;
}

std::optional<TSequences::TNamedInputs> TSequences::NamedInputs(int image, const QStringList& names)
{
    const TSequenceSetting& s = SequenceSettings()[0];
    TSettingScope scope(s.Setting);
    Judge.Setting = &s.Setting;
    FSetting = &s.Setting;
    FImage = ImageOf(image, 0);
    std::string fault;
    const std::unique_ptr<TDriven> editor = Open(&fault);
    if (!editor)
        return std::nullopt;
    QTreeWidget& tree = editor->Tree();
    const QList<QTreeWidgetItem*> nodes = Nodes(tree);
    for (int n = 0; n < int(nodes.size()); ++n) {
        ClickNode(tree, nodes[n]);
        const std::vector<TInput> inputs = Inputs(*editor);
        TNamedInputs found{n, {}};
        for (const QString& name : names)
            for (int i = 0; i < int(inputs.size()); ++i)
                if (inputs[std::size_t(i)].Control->objectName() == name) {
                    found.Inputs.push_back(i);
                    break;
                }
        if (found.Inputs.size() == std::size_t(names.size()))
            return found;
    }
    return std::nullopt;
}

QByteArray TSequences::ImageOf(int kind, int rows)
{
    const int size = int(M.Layout.Size);
    switch (kind) {
    case kZeroImage:
        return QByteArray(size, '\0');
    case kFFImage:
        return QByteArray(size, '\xFF');
    case kHeldImage: {
        // Three of the field table's rows just outside what they hold,
        // together in the reference.
        if (FFieldImages.empty())
            FFieldImages = FieldImages(M, 1);
        const QByteArray reference = M.Reference();
        QByteArray image = reference;
        if (FFieldImages.empty())
            return image;
        for (int k = 0; k < 3; ++k) {
            const QByteArray& held = FFieldImages[std::size_t((rows * 7 + k * 131) % int(FFieldImages.size()))].Image;
            for (int i = 0; i < size && i < held.size() && i < reference.size(); ++i)
                if (held[i] != reference[i])
                    image[i] = held[i];
        }
        return image;
    }
    case kPointerImage:
        return M.Type == 17 ? k8::PointerImage() : FixedPointerImage(M);
    case kWindPairImage:
        // The fixed models keep no wind pairs: their pointers at freed records.
        return M.Type == 17 ? k8::WindPairImage() : FixedPointerImage(M);
    case kFullImage:
        return M.Type == 17 ? k8::FullImage() : GridHeldImage(M);
    case kDeviceImage:
        return M.Type == 17 ? k8::DeviceImage() : LookupHeldImage(M, kind);
    case kFullDeviceImage:
        return M.Type == 17 ? k8::FullDeviceImage() : LookupHeldImage(M, kind);
    case kSerialModuleImage: {
        QByteArray image = M.Reference();
        if (M.Type == 17)
            K8WriteU32(image, kK8ModuleWord1Offset, 4);
        return image;
    }
    default:
        return M.Reference();
    }
}

QByteArray TSequences::Side() const
{
    if (M.Type == 13)
        return K9FXTest::FixtureSampler();
    if (M.Type == 10)
        return K9XLookupBlock(FImageKind);
    return QByteArray();
}

std::optional<int> TSequences::Target(TDriven& editor) const
{
    if (auto* fixed = qobject_cast<TfrFixedEditor*>(&editor.Frame()); fixed && fixed->Session())
        return int(fixed->Session()->TargetCommsAddress);
    return std::nullopt;
}

std::optional<int> TSequences::LoggerAnswersAt(TDriven& editor) const
{
    // A module's address travels in its image, which judges it; a logger
    // on the line answers where the simulated logger says, whatever the
    // editor believes.
    const std::optional<int> target = Target(editor);
    if (!target || M.Logger != TLoggerKind::Registers)
        return target;
    return int(Logger.Rig.Sim.Device.Address);
}

std::unique_ptr<TDriven> TSequences::Open(std::string* fault)
{
    TPhase phase("open");
    const int address = M.Type == 16 ? Get16(FImage, 242) : FAnswersAt.value_or(TDeviceRig::kAddress);
    {
        TPhase held("open: the logger takes the image");
        if (!Logger.Hold(FImage, FSentSide ? *FSentSide : Side(), address,
                         M.Type == 16 ? TDeviceRig::kAddress : address)) {
            *fault = "the simulated logger did not take the image";
            return nullptr;
        }
    }
    return OpenEditor(fault);
}

std::unique_ptr<TDriven> TSequences::OpenEditor(std::string* fault)
{
    Prompter.Calls.clear();
    Prompter.AnswerYes = true;
    std::unique_ptr<TDriven> editor = Logger.Open(Prompter, *FSetting);
    if (!editor) {
        *fault = "no editor opened";
        return nullptr;
    }
    TPhase active("open: made the active window");
    // Every editor a sequence opens is the active window, as the one a
    // user works in is: a control given the focus loses it when the
    // next is set, and the page check that runs then runs on each (an
    // editor opened again, behind none, is not made active by itself).
    // The offscreen platform makes a window active as its events are
    // handled: handled here until it is (a wait of QTest's sleeps 10 ms
    // between its looks), then QTest's wait if it never is.
    QWidget* window = editor->Frame().window();
    window->activateWindow();
    for (int look = 0; look < 100 && !window->isActiveWindow(); ++look)
        QCoreApplication::processEvents();
    if (!window->isActiveWindow()) {
        TPhase waited("open: waited for the window to be active");
        (void)QTest::qWaitForWindowActive(window);
    }
    FLoaded = editor->Working();
    FLoadedSide = editor->SideCopies();
    FLoadedTarget = LoggerAnswersAt(*editor);
    FHeld = Logger.Held();
    FAddress = Logger.Rig.Profile.CommsAddr;
    FLoggerLoaded = FLoaded;
    FLoggerSide = FLoadedSide;
    FLoggerTarget = FLoadedTarget;
    FFromFile = false;
    FUnknown.clear();
    return editor;
}

void TSequences::BackToLogger()
{
    FFileUnsent.clear();
    FLoaded = FLoggerLoaded;
    FLoadedSide = FLoggerSide;
    FLoadedTarget = FLoggerTarget;
    FFromFile = false;
}

void TSequences::AfterFileLoaded(TDriven& e, const QString& path)
{
    FLoaded = e.Working();
    FLoadedSide = e.SideCopies();
    FLoadedTarget = Target(e);
    FFromFile = true;
    FResetFile = path;
}

void TSequences::RebaseOnLogger(TDriven& e, int index, TStep by, const QByteArray& held)
{
    // What the logger now holds is what set-backs and Discard judge
    // against: the controls' values as they show now are the loaded
    // ones, its own file is this image, and an editor newly opened
    // on it must go on as this one does ((ii) from here).
    FImage = Logger.ProfileImage();
    if (!Logger.ProfileSide().isEmpty())
        FSentSide = Logger.ProfileSide();
    FAnswersAt = Logger.Rig.Sim.Device.Address;
    // A Send the logger took whole carried every block a cut left unknown
    // (JudgeUnknownSentAgain); a Retrieve read them.
    FUnknown.clear();
    FJudgeSent.reset();
    std::set<QString> typed;
    if (by == TStep::Send) {
        typed = FTypedSent;
        typed.insert(FTypedForms.begin(), FTypedForms.end());
        for (const TTouched& t : FTouched)
            if (qobject_cast<QLineEdit*>(t.Control.data()))
                typed.insert(t.Name);
    }
    Reset(index);
    FTypedSent = std::move(typed);
    FResetBy = by;
    FResetStand = Stand(e);
    // A Send leaves the controls as they stand, the unsafe values
    // allowed among them (only opening, Discard and Load clear the
    // box): an editor newly opened goes on as this one once the user
    // has allowed them there too.
    FResetGates = GatesTicked(e);
    FLoaded = Logger.ProfileImage();
    // The block beside the image as the logger holds it: a Reset Device
    // leaves an edit of it in the editor, a change still to send.
    const QByteArray heldSide = Logger.HeldSide();
    FLoadedSide = heldSide.isEmpty() || e.SideCopies().isEmpty() ? e.SideCopies() : heldSide;
    FLoadedTarget = LoggerAnswersAt(e);
    FLoggerLoaded = FLoaded;
    FLoggerSide = FLoadedSide;
    FLoggerTarget = FLoadedTarget;
    FFromFile = false;
    FHeld = held;
    FAddress = Logger.Rig.Profile.CommsAddr;
    if (M.Type != 17 && !FOwnFile.isEmpty()) {
        QFile file(FOwnFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
            FOwnFile.clear();
    } else if (!FOwnFile.isEmpty()) {
        // The K8's own file is saved by the editor, whose working
        // copy is now what the logger holds.
        Prompter.SavePath = FOwnFile;
        (void)e.Run(kActionSaveConfig);
        Prompter.SavePath.clear();
        if (!QFileInfo::exists(FOwnFile))
            FOwnFile.clear();
    }
}

QString TSequences::OtherImageFile(int b)
{
    // A fixed model's file is its image's bytes; the K8's files are the
    // editor's own (its Saves to Disk).
    if (M.Type == 17)
        return {};
    const int kind = (FImageKind + 1 + b % (int(kImageKinds) - 1)) % int(kImageKinds);
    if (const auto it = FOtherFiles.find(kind); it != FOtherFiles.end())
        return it->second;
    const QString path = Logger.Rig.Base.filePath(QStringLiteral("other-%1-%2").arg(Sequences).arg(kind));
    const QByteArray image = ImageOf(kind, 0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return {};
    FOtherFiles[kind] = path;
    return path;
}

std::set<int> TSequences::ImageBytesAt(bool registers, int address, int length) const
{
    std::set<int> bytes;
    if (M.Logger != TLoggerKind::Registers)
        return bytes;
    if (registers) {
        const int from = (address - int(M.FirstRegister)) * 2;
        for (int at = std::max(from, 0); at < std::min(from + length, M.RegisterBytes); ++at)
            bytes.insert(at);
        return bytes;
    }
    for (const auto& [offset, first, size] : M.Memory)
        for (int at = std::max(address, int(first)); at < std::min(address + length, int(first) + size); ++at)
            bytes.insert(offset + at - int(first));
    return bytes;
}

std::set<int> TSequences::ImageBytesOf(const TPmFrame& request) const
{
    if (!TSimLogger::IsAnsweredChange(request))
        return {};
    // As the logger reads them: a register write's first register is the
    // frame's and its words the body; a memory write's body starts with
    // the address and two bytes more before its data.
    if (request.Function == PmWire::kFuncRegisters)
        return ImageBytesAt(true, request.DestIntDB, int(request.Body.size()));
    if (request.Function == PmWire::kFuncMemoryWrite && request.Body.size() > 4)
        return ImageBytesAt(false, GetU16(request.Body, 0), int(request.Body.size()) - 4);
    return {};
}

std::set<int> TSequences::ImageBytesReadBy(const TPmFrame& request) const
{
    // A register read's body is its count of words; a memory read's the
    // address and the count of bytes.
    if (request.Function == PmWire::kFuncRegisters && request.Class == PmWire::kClassRead)
        return ImageBytesAt(true, request.DestIntDB, 2 * int(GetU16(request.Body, 0)));
    if (request.Function == PmWire::kFuncMemoryRead)
        return ImageBytesAt(false, GetU16(request.Body, 0), int(GetU16(request.Body, 2)));
    return {};
}

QSet<int> TSequences::LoggerAddressBytes() const
{
    if (M.Type == 16)
        return {242, 243};
    if (M.Type == 17)
        return {kK8CommsAddressOffset, kK8CommsAddressOffset + 1};
    return {};
}

TSequences::TUntouched TSequences::Untouched(TDriven& e)
{
    TUntouched u;
    u.Working = e.Working();
    u.Side = e.SideCopies();
    u.Offered = OfferedNow(e);
    u.Modified = e.Modified();
    u.Profile = Logger.ProfileImage();
    u.ProfileSide = Logger.ProfileSide();
    u.Held = Logger.Held();
    u.Node = Current(e);
    for (const TInput& input : Inputs(e))
        u.Shown.emplace_back(input.Control->objectName(), SeenState(input.Control));
    return u;
}

void TSequences::Reset(int step)
{
    FFileUnsent.clear();
    FPutBack.clear();
    FTouched.clear();
    FCells.clear();
    FFirstShown.clear();
    FStructural = false;
    FPending = false;
    FReset = step;
    FResetClock = Logger.Rig.Clock.NowUtc();
    // The logger as the set-back judge's Send left it is where an editor
    // newly opened at this reset starts.
    if (step >= 0) {
        if (FJudgeSent)
            FImage = *FJudgeSent;
        FJudgeSent.reset();
    }
    FHeldBack.clear();
    FKeptOnDeleted.clear();
    FPickedBack.clear();
    FTypedForms.clear();
    FTypedSent.clear();
    FResetGates.clear();
    FSavedToDisk = false;
}

// The "Allow changes to unsafe values" boxes ticked in the editor: the
// user's own leave in this editor, kept beside the image, not in it.
QStringList TSequences::GatesTicked(TDriven& editor)
{
    QStringList ticked;
    for (QCheckBox* gate : editor.Frame().findChildren<QCheckBox*>())
        if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isChecked())
            ticked << gate->objectName();
    return ticked;
}

TSequences::TStand TSequences::Stand(TDriven& editor) const
{
    TStand stand{Current(editor), -1, {}};
    if (QTabBar* bar = editor.PageTabs(); bar && bar->isVisible())
        stand.PageTab = bar->currentIndex();
    for (QWidget* page : editor.PagesOnShow())
        for (QTabWidget* tabs : TabWidgetsOf(page))
            if (tabs->isVisible())
                stand.Tabs.push_back({tabs->objectName(), tabs->currentIndex()});
    return stand;
}

void TSequences::StandAt(TDriven& editor, const TStand& stand)
{
    if (QTreeWidgetItem* node = FindNode(editor.Tree(), stand.Node); node && Current(editor) != stand.Node) {
        // A K8's "+ Add" node is where a click on its group leaves the user,
        // with the group's help on show; a click on the add node adds a
        // record, so the user comes back through the group, as he came.
        const bool addNode = M.Type == 17 && (stand.Node == K8Node::AddSensor || stand.Node == K8Node::AddAlarm ||
                                              stand.Node == K8Node::AddSdi12Device ||
                                              stand.Node == K8Node::AddModbusDevice);
        ClickNode(editor.Tree(), addNode && node->parent() ? node->parent() : node);
    }
    if (QTabBar* bar = editor.PageTabs(); bar && bar->isVisible() && stand.PageTab >= 0 &&
                                          stand.PageTab < bar->count() && bar->currentIndex() != stand.PageTab)
        Click(bar, bar->tabRect(stand.PageTab).center());
    for (const auto& [name, index] : stand.Tabs)
        for (QWidget* page : editor.PagesOnShow())
            for (QTabWidget* tabs : TabWidgetsOf(page))
                if (tabs->objectName() == name && tabs->isVisible() && tabs->currentIndex() != index &&
                    index >= 0 && index < tabs->count())
                    Click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
}

// The bytes (a K8's by parameter) where two images differ, the stamp aside.
QList<int> TSequences::Unlike(const QByteArray& a, const QByteArray& b) const
{
    QList<int> offsets;
    const QSet<int> stamp = StampBytes();
    for (const int offset : Judge.Differences(a, b))
        if (!stamp.contains(offset) && !(FNoModule && offset >= kK8ModuleWord1Offset && offset < kK8ModuleWord1Offset + 8))
            offsets << offset;
    return offsets;
}

QString TSequences::FieldsAt(const QList<int>& offsets) const
{
    QStringList names;
    for (const int offset : offsets.mid(0, 4)) {
        QString name = QStringLiteral("@%1").arg(offset);
        for (const TFieldAt& f : FlattenFields(M.Layout))
            if (FieldBytes(f).contains(offset)) {
                name = f.Path + name;
                break;
            }
        names << name;
    }
    return QStringLiteral("%1 byte(s) differ: %2").arg(offsets.size()).arg(names.join(QStringLiteral(", ")));
}

QList<QTreeWidgetItem*> TSequences::Nodes(QTreeWidget& tree) const
{
    tree.expandAll();
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const int data = NodeData(*it);
        if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                             data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
            continue;
        nodes << *it;
    }
    return nodes;
}

int TSequences::Current(TDriven& editor) const
{
    return editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
}

// The controls on show a user changes a value with, bound or the page's own.
std::vector<TSequences::TInput> TSequences::Inputs(TDriven& editor)
{
    // The controls on show first: every step asks for them (and NoteFirstShown
    // before it), and the binders bind hundreds of fields, most of them on
    // pages not on show.
    std::vector<QWidget*> onShow;
    for (QWidget* page : editor.PagesOnShow())
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!IsInput(control) || !control->isVisible() || !control->isEnabled())
                continue;
            bool inGrid = false;
            for (const QWidget* up = control->parentWidget(); up && !inGrid; up = up->parentWidget())
                inGrid = qobject_cast<const QAbstractItemView*>(up) != nullptr;
            if (inGrid)
                continue;
            if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control); spin && spin->isReadOnly())
                continue;
            if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && edit->isReadOnly())
                continue;
            onShow.push_back(control);
        }
    // Which of them a binder binds, and to which field. A binder finds a
    // field's control by the field's name (the control's object name); only
    // a field of the editor's own description (a composite) names a control
    // of another name. So the names of no control on show and no composite
    // are passed by without looking their control up, and where two names
    // bind one control the last one stands, as a lookup of every name gives.
    const QSet<QWidget*> shown(onShow.begin(), onShow.end());
    QSet<QString> shownNames;
    for (const QWidget* control : onShow)
        shownNames.insert(control->objectName());
    std::map<QWidget*, std::tuple<const TImageLayout*, const TImageBinder*, QString>> bound;
    for (const TBound& b : editor.Bound()) {
        const QStringList composites = b.Binder->CompositeNames();
        const QSet<QString> composite(composites.begin(), composites.end());
        for (const QString& name : b.Binder->BoundNames()) {
            if (!shownNames.contains(name) && !composite.contains(name))
                continue;
            if (QWidget* control = b.Binder->Control(name); control && shown.contains(control))
                bound[control] = {b.Layout, b.Binder, name};
        }
    }
    std::vector<TInput> inputs;
    for (QWidget* control : onShow) {
        const auto it = bound.find(control);
        if (it == bound.end()) {
            inputs.push_back({control, nullptr, std::nullopt});
            continue;
        }
        const auto& [layout, binder, name] = it->second;
        const std::optional<TFieldAt> at = FieldOnShow(*layout, *binder, name);
        if (at && NeverWritten(*at->Field))
            continue;
        inputs.push_back({control, layout, at});
    }
    return inputs;
}

void TSequences::Touch(TDriven& editor, const TInput& input)
{
    // One widget serves every record of a kind (the SDI-12 device
    // pages): a control is touched once per node.
    QWidget* control = input.Control;
    for (const TTouched& t : FTouched)
        if (t.Control == control && t.Node == Current(editor))
            return;
    bool emptyShown = false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && input.At && !edit->text().isEmpty()) {
        const TFieldKind kind = input.At->Field->Kind;
        const QByteArray stored = editor.Working().mid(int(input.At->Offset), 4);
        if (kind == TFieldKind::Text || kind == TFieldKind::TextFull)
            emptyShown = !stored.isEmpty() && stored[0] == '\0';
        else if (kind == TFieldKind::IPv4)
            emptyShown = stored == QByteArray(4, '\0');
    }
    // What it showed when its page was first on show: a rule may have
    // changed it since (a source picked on the same page).
    QVariant state = ShownState(control);
    bool held = IsHeld(control);
    QString text = ListText(control);
    if (const auto first = FFirstShown.find({Current(editor), control}); first != FFirstShown.end())
        std::tie(state, held, text) = first->second;
    FTouched.push_back({Current(editor), control, control->objectName(), state, held, emptyShown, text, input.At});
}

void TSequences::NotePutBack(const TTouched& t, bool back)
{
    if (!t.At)
        return;
    if (back)
        FPutBack[t.At->Offset] = FieldWidth(*t.At->Field);
    else
        FPutBack.erase(t.At->Offset);
}

// A pick of the control on show: a put-back when it shows again what it
// showed at load, none otherwise (a later pick of another entry ends one).
void TSequences::NotePickOnShow(TDriven& e, const QWidget* control)
{
    for (const TTouched& t : FTouched)
        if (t.Control == control && t.Node == Current(e))
            NotePutBack(t, ShowsAsLoaded(t));
}

// Notes what each control on show shows, once a node since the last
// reset: what it showed at load, before any change of this page.
void TSequences::NoteFirstShown(TDriven& editor)
{
    const int node = Current(editor);
    // Read only where not noted yet: every step comes here, and whether a
    // control is held asks its binder.
    for (const TInput& input : Inputs(editor))
        if (input.Control && !FFirstShown.contains({node, input.Control}))
            FFirstShown.try_emplace({node, input.Control}, ShownState(input.Control), IsHeld(input.Control),
                                    ListText(input.Control));
}

// A control a box of its page hides or greys, the box back as loaded:
// the user ticks (or clears) the box, which brings the control, and the
// box goes back once the control is set back. Whether the control is
// on show: the box flipped, or null.
const TSequences::TTouched* TSequences::ReachThroughBox(TDriven& editor, const TTouched& t)
{
    for (const TTouched& box : FTouched) {
        auto* check = qobject_cast<QCheckBox*>(box.Control.data());
        if (!check || box.Held || box.Node != t.Node || !Reach(editor, box) || !ShowsAsLoaded(box))
            continue;
        Click(check, QPoint(8, check->height() / 2));
        if (Reach(editor, t))
            return &box;
        if (Reach(editor, box) && !ShowsAsLoaded(box))
            (void)PutBack(box, editor.Tree());
    }
    return nullptr;
}

QString TSequences::ListText(const QWidget* control)
{
    const auto* box = qobject_cast<const QComboBox*>(control);
    return box ? box->currentText() : QString();
}

// Whether the touched control shows again what it showed at load: a
// list, the entry that reads as its entry at load did.
bool TSequences::ShowsAsLoaded(const TTouched& t)
{
    if (const auto* box = qobject_cast<const QComboBox*>(t.Control.data()); box && !t.Text.isEmpty())
        return box->currentText() == t.Text;
    return ShownState(t.Control) == t.State;
}

// Sets the touched control back as the user does; whether it shows what
// it showed at load. A list's entry at load is picked again where it
// stands now. A held entry goes once the list is filled from a value
// the user picked; an entry the list offers that reads the same (the
// "Disabled" of a device never set up, whose stored 0 the list held) is
// then the user's way back. A held code no entry reads as ("(stored:
// 9)") has none: the set-back is not made, and (i) not judged.
bool TSequences::PutBack(const TTouched& t, QTreeWidget& tree)
{
    // An unsafe value's edit reads only while changes to unsafe values
    // are not allowed: the user allows them, sets it back and clears
    // the box again (which stores the page).
    if (auto* edit = qobject_cast<QLineEdit*>(t.Control.data()); edit && edit->isReadOnly())
        for (QCheckBox* gate : edit->window()->findChildren<QCheckBox*>())
            if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isVisible() &&
                gate->isEnabled() && !gate->isChecked()) {
                (void)SetShown(gate, int(Qt::Checked), tree);
                const bool back = SetShown(edit, t.State, tree);
                (void)SetShown(gate, int(Qt::Unchecked), tree);
                return back && ShowsAsLoaded(t);
            }
    auto* box = qobject_cast<QComboBox*>(t.Control.data());
    if (!box || t.Text.isEmpty())
        return SetShown(t.Control, t.State, tree);
    int target = t.State.toInt();
    if (box->itemText(target) != t.Text) {
        target = -1;
        for (int i = 0; i < box->count() && target < 0; ++i)
            if (IsHeldEntry(box, i) && box->itemText(i) == t.Text)
                target = i;
        if (target < 0)
            target = box->findText(t.Text, Qt::MatchExactly);
    }
    if (target < 0)
        return false;
    // Picked from the open list, as with the mouse: the keys would walk
    // through the entries between, each a pick of its own (an address
    // picked on the way drops the held entry).
    if (box->currentIndex() != target) {
        box->setFocus();
        // The window's event loop runs between the presses: the open list's
        // window is made active while it is open and gives way as it closes
        // (handled only later, the list's window, gone, would stay active
        // and no field would lose the focus).
        box->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* view = box->view();
        view->setCurrentIndex(box->model()->index(target, box->modelColumn()));
        QTest::keyClick(view, Qt::Key_Return);
        if (box->view()->isVisible())
            box->hidePopup();
        QCoreApplication::processEvents();
        tree.setFocus();
    }
    return ShowsAsLoaded(t);
}

bool TSequences::Reach(TDriven& editor, const TTouched& t)
{
    if (!t.Control)
        return false;
    QTreeWidgetItem* node = FindNode(editor.Tree(), t.Node);
    if (!node)
        return false;
    if (Current(editor) != t.Node) {
        ClickNode(editor.Tree(), node);
        FPending = false;
    }
    if (Current(editor) != t.Node || !t.Control)
        return false;
    BringOnShow(editor, t.Control);
    return t.Control->isVisible() && t.Control->isEnabled();
}

// Why a touched control could not be set back: its kind, name and
// what stood in the way (gathered by kind of reason, not by value).
// Where the user has no way back to what a control showed at load, so
// that (i) cannot be judged: a line edit held at load (it showed the
// nearest text it could, and typed back that text is a value of the
// user's); a list's held entry once a fill from the user's pick dropped
// it, where no entry the list offers reads the same. A check box partly
// checked at load has one: the click after off (PutBack's second).
bool TSequences::NoWayBack(const TTouched& t)
{
    if (!t.Control)
        return false;
    if (t.Held && qobject_cast<const QLineEdit*>(t.Control.data()))
        return true;
    const auto* box = qobject_cast<const QComboBox*>(t.Control.data());
    return box && !t.Text.isEmpty() && box->findText(t.Text, Qt::MatchExactly) < 0;
}

std::pair<std::string, bool> TSequences::WhyNotBack(const TTouched& t, bool reached) const
{
    const bool noWay = NoWayBack(t);
    return {Why(t, reached) + (noWay ? " (no way back for the user)" : ""), !noWay};
}

std::string TSequences::Why(const TTouched& t, bool reached) const
{
    QWidget* control = t.Control;
    if (!control)
        return t.Name.toStdString() + ": deleted";
    const std::string what = std::string(control->metaObject()->className()) + " " + t.Name.toStdString();
    if (!reached)
        return what + (control->isVisible() ? ": not enabled" : ": not on show");
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int want = t.State.toInt();
        if (box->findText(t.Text, Qt::MatchExactly) < 0)
            return what + (t.Held ? ": its held entry at load" : ": its entry at load") + " is gone from the list";
        return what + (t.Held ? ": held entry at load" : "") + (IsHeldEntry(box, want) ? ", entry held" : "") +
               ", stops on " + (IsHeldEntry(box, box->currentIndex()) ? "a held entry" : "another entry");
    }
    return what + (t.Held ? ": held at load" : "") + ", shows another value";
}

QString TSequences::Shown(const QWidget* control)
{
    const std::optional<QString> value = PageValue(control);
    return value ? *value : ShownState(control).toString();
}

std::string TSequences::Drive(const std::vector<TCommand>& commands)
{
    std::string fault;
    std::unique_ptr<TDriven> editor = Open(&fault);
    if (!editor)
        return fault;
    // The logger's own file, for Load: a fixed model's is its image; the
    // K8's is saved by the editor (its records, without the stamp).
    {
    TPhase ownFile("own file");
    FOwnFile = Logger.Rig.Base.filePath(QStringLiteral("own-%1%2").arg(Sequences).arg(M.Type == 17 ? ".tamrixk8cfg" : ""));
    if (M.Type == 17) {
        Prompter.SavePath = FOwnFile;
        (void)editor->Run(kActionSaveConfig);
        Prompter.SavePath.clear();
    } else {
        QFile file(FOwnFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
            FOwnFile.clear();
    }
    if (!FOwnFile.isEmpty() && !QFileInfo::exists(FOwnFile))
        FOwnFile.clear();
    if (editor->Working() != FLoaded)
        (void)editor->Run(kActionDiscardChanges);
    if (const QList<int> unlike = Unlike(editor->Working(), FLoaded); !unlike.isEmpty())
        return "Discard after the Save of the logger's own file did not give the loaded image back: " +
               FieldsAt(unlike).toStdString();
    }
    Prompter.Calls.clear();
    Reset(-1);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const QByteArray before = editor->Working();
        if (fault = Step(editor, commands[i], int(i)); !fault.empty())
            return fault;
        if (fault = EveryPointerInUse(*editor, before, editor->Working(), commands[i].Step); !fault.empty())
            return fault;
    }
    return ReplayFromReset(editor, commands);
}

int ModelIndex(int type)
{
    for (std::size_t i = 0; i < Models().size(); ++i)
        if (Models()[i].Type == type)
            return int(i);
    return -1;
}

std::string RowText(const TSequenceRow& row)
{
    std::ostringstream text;
    text << "RunRow({" << row.Type << ", " << row.Image << ", " << row.Rows << ", " << row.Setting << ", "
         << row.Option << ", {";
    for (std::size_t i = 0; i < row.Steps.size(); ++i) {
        text << (i > 0 ? ", " : "");
        showValue(row.Steps[i], text);
    }
    text << "}});";
    return text.str();
}

// The kind of a failure: its first line, the numbers in it left out (the
// sensor, the byte), so that one fault met on many records counts once.
std::string FaultKind(const std::string& fault)
{
    std::string kind;
    for (const char c : fault.substr(0, fault.find('\n')))
        if (!std::isdigit(static_cast<unsigned char>(c)))
            kind += c;
        else if (kind.empty() || kind.back() != '#')
            kind += '#';
    return kind;
}

class EditorProperty : public testing::TestWithParam<int> {};

TEST_P(EditorProperty, RandomSequencesKeepTheInvariants)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TSequences run(model);
    vantelo_property::PropertyRun config;
    // About ten seconds a model in the test command (the K9 FX's pages are
    // the slowest to fill).
    config.Cases = model.Type == 13 ? 18 : model.Type == 17 ? 24 : model.Type == 14 ? 36 : model.Type == 10 ? 36 : 50;
    // The deep run draws 100,000 commands a model (VANTELO_PROPERTY_STEPS
    // sets another figure, so that scripts/deep.sh can split a model over
    // several processes), in sequences of up to a hundred: about 28 a
    // sequence.
    config.DeepSteps = 100000;
    config.MaxSize = DeepRun() ? 100 : 30;
    config.Seed = 97 + std::uint64_t(GetParam());
    // The test command runs one setting a model (each model another); the
    // deep run draws every one.
    const int settings = int(SequenceSettings().size());
    const int fixedSetting = GetParam() % settings;
    const std::vector<TStep> steps = StepsOf(model);
    const auto command = rc::gen::construct<TCommand>(rc::gen::elementOf(steps), rc::gen::inRange(0, 1000),
                                                      rc::gen::inRange(0, 1000));
    PhaseTimes().clear();
    PhaseCounts().clear();
    QElapsedTimer timer;
    timer.start();
    int broken = 0;                   // sequences that broke an invariant
    std::map<std::string, int> told; // those told as drawn, by the kind of failure
    const vantelo_property::TRounds rounds{[&] { return run.Drawn.Commands; }, [&] { run.Shrinking = false; }};
    vantelo_property::CheckProperty(config, rounds, [&] {
        // The K8 also starts a tenth of its sequences from its serial module
        // image, at every size (the kinds' draw favours the first ones at
        // small sizes); shrunk, a sequence leaves it only for another image.
        int image = *rc::gen::inRange(0, int(kImageKinds));
        if (model.Type == 17 && *rc::gen::resize(100, rc::gen::inRange(0, 10)) == 9)
            image = kSerialModuleImage;
        const int rows = *rc::gen::inRange(0, 1000);
        const int setting = DeepRun() ? *rc::gen::inRange(0, settings) : fixedSetting;
        const int option = model.Type == 17 ? *rc::gen::inRange(0, 3) : 0;
        const std::vector<TCommand> commands = *rc::gen::container<std::vector<TCommand>>(command);
        const bool drawn = !run.Shrinking;
        const std::string fault = run.Run(image, rows, setting, option, commands);
        if (fault.empty())
            return;
        // Past the rounds shrunk, a deep run that goes on tells a failure as
        // drawn and goes on within the round, so that every length is drawn.
        if (drawn && vantelo_property::PropertyGoOn() && ++broken > vantelo_property::kShrunkRounds) {
            run.Shrinking = false;
            const std::string row = RowText({model.Type, image, rows, setting, option, commands});
            const std::string kind = FaultKind(fault);
            auto [it, first] = told.try_emplace(kind, 0);
            if (++it->second == 1)
                ADD_FAILURE() << "a sequence as drawn (not shrunk) breaks an invariant:\n" << fault
                              << "  as a row: " << row;
            else
                std::printf("EditorProperty %s: again (%d): %s\n  as a row: %s\n", model.Name, it->second,
                            kind.c_str(), row.c_str());
            return;
        }
        RC_FAIL(fault);
    });
    const qint64 ms = std::max<qint64>(1, timer.elapsed());
    std::string done;
    for (const auto& [step, count] : run.Done)
        done += " " + step + " " + std::to_string(count);
    // The figures of what was drawn (up to the first failure of each
    // round), and of the shrinking apart.
    const auto& drawn = run.Drawn;
    std::printf("EditorProperty %s: %lld sequences, %lld commands drawn (%.0f a second, %lld ms)", model.Name,
                drawn.Sequences, drawn.Commands, double(drawn.Commands) * 1000.0 / double(std::max<qint64>(1, drawn.Ms)),
                drawn.Ms);
    if (run.Shrunk.Sequences > 0)
        std::printf("; shrinking: %lld sequences, %lld commands, %lld ms", run.Shrunk.Sequences,
                    run.Shrunk.Commands, run.Shrunk.Ms);
    std::printf("; %d steps run with the replays, %lld ms in all; done:%s; judged: (i) %d (%d after a cut write), (ii) %d, (iii) %d, "
                "(iv) %d, (v) %d (%d a fault met, %d where the logger answers, %d Reset Devices taken whole), (vi) %d, (vii) %d, (viii) %d, (ix) %d; left unjudged on a path held off: %d; "
                "not set back: %d\n",
                run.Commands, ms, done.c_str(), run.JudgedSetBack, run.JudgedUnknown, run.Replayed, run.PagesJudged, run.PointersJudged,
                run.SendsJudged, run.FaultySendsJudged, run.AddressesJudged, run.ResetsJudged, run.EveryPointerJudged, run.UntouchedJudged, run.ReloadsJudged, run.TextsJudged,
                run.Unjudged, run.NotSetBack);
    for (const auto& [why, count] : run.NotSetBackWhy)
        std::printf("EditorProperty %s: could not set back (%d): %s\n", model.Name, count, why.c_str());
    for (const auto& [kind, count] : told)
        std::printf("EditorProperty %s: %d sequence(s) as drawn broke: %s\n", model.Name, count, kind.c_str());
    if (Trace()) {
        for (const auto& [phase, spent] : PhaseTimes())
            std::printf("trace: %s: %lld ms in %lld\n", phase.c_str(), spent, PhaseCounts()[phase]);
        std::printf("trace: the logger's clock pumped %lld times\n", run.Pumps());
    }
}

void RunRow(const TSequenceRow& row)
{
    const int index = ModelIndex(row.Type);
    ASSERT_GE(index, 0);
    TSequences run(Models()[std::size_t(index)]);
    run.HoldOff = false;
    EXPECT_EQ(run.Run(row.Image, row.Rows, row.Setting, row.Option, row.Steps), "");
    // A row's set-backs are judged wherever the user can make them: one the
    // harness could not make would leave the row passing on what it never
    // looked at.
    for (const auto& [why, count] : run.Missed)
        ADD_FAILURE() << "the harness could not make a set-back the user makes (" << count << "): " << why;
    if (Trace())
        std::printf("row: %d set-back(s) judged, %d held off\n", run.JudgedSetBack, run.Unjudged);
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorProperty, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});

} // namespace editor_fidelity
