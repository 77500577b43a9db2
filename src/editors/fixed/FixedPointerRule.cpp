#include "FixedPointerRule.h"

#include "BrellowFXImage.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"

#include <optional>
#include <span>
#include <variant>

namespace {

// A pointer field of a model: repeated in each instance of Record (or a
// plain field when Record is null), naming an instance of Target.
struct TPointer {
    const char* Record = nullptr;
    const char* Field = "";
    // The source code of the sensor holding the pointer that makes it
    // count; -1 when it always counts.
    int LiveSource = -1;
    const char* Target = "Sensor";
    // Stored value v names instance v - Base (0-based).
    int Base = 0;
    // Values below Base name nothing ("None"); without it they are foreign.
    bool HasNone = false;
    // The list the value is picked from offers only records in use.
    bool InUseOnly = false;
};

// How a model's records are known to be in use.
struct TModel {
    const char* Name = "";
    const TImageLayout& Layout;
    const char* SourceField = "cboSensorSource";
    const char* AddressField = "cboSDI12Address";
    std::span<const TPointer> Pointers;
};

QString InstancePath(const char* record, int instance, const char* field)
{
    QString name = QString::fromLatin1(field);
    if (!record)
        return name;
    const QString number = QString::number(instance + 1);
    name.replace(QLatin1Char('#'), number);
    return QString::fromLatin1(record) + number + QLatin1Char('/') + name;
}

std::optional<qint64> Value(const QByteArray& image, const TImageLayout& layout, const QString& path)
{
    const TFieldValue value = ReadField(image, layout, path);
    if (const qint64* number = std::get_if<qint64>(&value))
        return *number;
    return std::nullopt;
}

// The instances of a record of the model's table (1 for a plain field, 0
// for a record the model has not).
int RecordCount(const TModel& model, const char* record)
{
    if (!record)
        return 1;
    const QLatin1StringView name(record);
    for (const TImageField& field : model.Layout.Fields)
        if (field.Kind == TFieldKind::Record && name == QLatin1StringView(field.ObjectName))
            return field.Count;
    return 0;
}

// What a pointer names in one image.
enum class TAim { NotLive, None, Foreign, Off, InUse };

struct TPointerState {
    TAim Aim = TAim::NotLive;
    qint64 Value = 0;
};

class TImageReading {
public:
    TImageReading(const TModel& model, const QByteArray& image)
        : FModel(model), FImage(image), FSensors(RecordCount(model, "Sensor")),
          FDevices(RecordCount(model, "SDI12Device"))
    {
    }

    [[nodiscard]] bool SensorInUse(int k) const
    {
        return Value(FImage, FModel.Layout, InstancePath("Sensor", k, FModel.SourceField)).value_or(0) != 0;
    }

    // A device counts while it has an address and SDI-12 was ever set up
    // (a logger whose addresses are all 0 reads every device off).
    [[nodiscard]] bool DeviceInUse(int d) const
    {
        bool everSetUp = false;
        for (int k = 0; k < FDevices; ++k)
            everSetUp = everSetUp ||
                        Value(FImage, FModel.Layout, InstancePath("SDI12Device", k, FModel.AddressField)).value_or(0) != 0;
        return everSetUp &&
               Value(FImage, FModel.Layout, InstancePath("SDI12Device", d, FModel.AddressField)).value_or(-1) >= 0;
    }

    [[nodiscard]] TPointerState State(const TPointer& pointer, int instance) const
    {
        if (pointer.LiveSource >= 0 && pointer.Record &&
            Value(FImage, FModel.Layout, InstancePath(pointer.Record, instance, FModel.SourceField)).value_or(-1) !=
                pointer.LiveSource)
            return {};
        const qint64 value = Value(FImage, FModel.Layout, InstancePath(pointer.Record, instance, pointer.Field)).value_or(0);
        const qint64 slot = value - pointer.Base;
        const bool device = QLatin1StringView(pointer.Target) == QLatin1StringView("SDI12Device");
        const int count = device ? FDevices : FSensors;
        if (slot < 0)
            return {pointer.HasNone ? TAim::None : TAim::Foreign, value};
        if (slot >= count)
            return {TAim::Foreign, value};
        const bool inUse = device ? DeviceInUse(int(slot)) : SensorInUse(int(slot));
        return {inUse ? TAim::InUse : TAim::Off, value};
    }

private:
    const TModel& FModel;
    const QByteArray& FImage;
    int FSensors;
    int FDevices;
};

QString Describe(const TPointer& pointer, int instance)
{
    const QString field = QString::fromLatin1(pointer.Field).remove(QLatin1Char('#'));
    return pointer.Record ? QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(pointer.Record)).arg(instance + 1).arg(field)
                          : field;
}

QString TargetName(const TPointer& pointer, qint64 value)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(pointer.Target)).arg(value - pointer.Base + 1);
}

QStringList Faults(const TModel& model, const QByteArray& before, const QByteArray& after)
{
    const qsizetype size = qsizetype(model.Layout.Size);
    if (before.size() != size || after.size() != size)
        return {QStringLiteral("the %1 image is not %2 bytes").arg(QString::fromLatin1(model.Name)).arg(size)};
    QStringList faults;
    const TImageReading was(model, before);
    const TImageReading now(model, after);
    for (const TPointer& pointer : model.Pointers) {
        // A pointer the table does not name would pass unseen.
        const QString first = InstancePath(pointer.Record, 0, pointer.Field);
        if (!FindField(model.Layout, first)) {
            faults << QStringLiteral("the %1 table has no field %2").arg(QString::fromLatin1(model.Name), first);
            continue;
        }
        for (int i = 0; i < RecordCount(model, pointer.Record); ++i) {
            const TPointerState state = now.State(pointer, i);
            const bool bad = state.Aim == TAim::Foreign || (state.Aim == TAim::Off && pointer.InUseOnly);
            if (!bad)
                continue;
            // Held: the step found the same pointer at the same slot in the same state.
            const TPointerState earlier = was.State(pointer, i);
            if (earlier.Aim == state.Aim && earlier.Value == state.Value)
                continue;
            faults << (state.Aim == TAim::Foreign
                           ? QStringLiteral("%1 names %2, which is outside the table (%3)")
                                 .arg(Describe(pointer, i), TargetName(pointer, state.Value))
                                 .arg(state.Value)
                           : QStringLiteral("%1 names %2, which is not in use")
                                 .arg(Describe(pointer, i), TargetName(pointer, state.Value)));
        }
    }
    return faults;
}

// Source codes that make a sensor's device or source sensor count.
constexpr int kK4FXSourceSdi12 = 12;
constexpr int kK9FXSourceSdi12 = 19;
constexpr int kK9FXSourceDerived = 26;

constexpr TPointer kK4FXPointers[] = {
    {"Sensor", "cboSDI12Device", kK4FXSourceSdi12, "SDI12Device", 0, false, true},
    {"Alarm", "AlarmSensor#", -1, "Sensor", 1, true, false},
};
constexpr TPointer kK9FXPointers[] = {
    {"Sensor", "cboSDI12Device", kK9FXSourceSdi12, "SDI12Device", 0, false, true},
    {"Sensor", "cboDerivationSourceSensor", kK9FXSourceDerived, "Sensor", 0, false, true},
    {"Alarm", "SourceSensor", -1, "Sensor", 1, true, false},
    {nullptr, "cboAOutSource", -1, "Sensor", 1, true, false},
};
constexpr TPointer kK9XPointers[] = {
    {nullptr, "cboAOutSource", -1, "Sensor", 1, true, false},
};
constexpr TPointer kBrellowFXPointers[] = {
    {"Alarm", "Sensor", -1, "Sensor", 1, true, false},
};
constexpr TPointer kQuendalFXPointers[] = {
    {"Alarm", "AlarmSensor#", -1, "Sensor", 1, true, false},
};

} // namespace

QStringList K4FXPointerFaults(const QByteArray& before, const QByteArray& after)
{
    static const TModel model{"K4 FX", kK4FXLayout, "cboSensorSource", "cboSDI12Address", kK4FXPointers};
    return Faults(model, before, after);
}

QStringList K9FXPointerFaults(const QByteArray& before, const QByteArray& after)
{
    static const TModel model{"K9 FX", kK9FXLayout, "cboSensorSource", "cboSDI12Address", kK9FXPointers};
    return Faults(model, before, after);
}

QStringList K9XPointerFaults(const QByteArray& before, const QByteArray& after)
{
    static const TModel model{"K9 X", kK9XLayout, "cboSensorSource", "", kK9XPointers};
    return Faults(model, before, after);
}

QStringList BrellowFXPointerFaults(const QByteArray& before, const QByteArray& after)
{
    static const TModel model{"Brellow FX", kBrellowFXLayout, "cboSensorSource", "", kBrellowFXPointers};
    return Faults(model, before, after);
}

QStringList QuendalFXPointerFaults(const QByteArray& before, const QByteArray& after)
{
    static const TModel model{"Quendal FX", kQuendalFXLayout, "cboSensorSource", "", kQuendalFXPointers};
    return Faults(model, before, after);
}
