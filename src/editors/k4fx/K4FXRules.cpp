/*
 * Reads and writes the record fields of the K4 FX image that need their own arithmetic, and holds
 * the rules for sample rates and for the sections to send. A field's position is computed from a
 * record start, a record size and an index; an index out of range gives an empty, zero or absent
 * result, or false from the setter. Nothing is kept between calls: the image passed in is the only
 * state.
 */
#include "K4FXRules.h"

#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "ModelPlans.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "Windows1252.h"

namespace K4FX {

namespace {

constexpr quint32 kSensorFirst = 56;
constexpr quint32 kSensorBytes = 72;
constexpr quint32 kSensorDeviceAt = 2;
constexpr quint32 kSensorNameAt = 8;
constexpr quint32 kSensorNameBytes = 16;
constexpr quint32 kAlarmFirst = 496;
constexpr quint32 kAlarmBytes = 16;
constexpr quint32 kAlarmSensorAt = 12;
constexpr quint32 kDeviceFirst = kSDI12DeviceRecords;
constexpr quint32 kDeviceBytes = kSDI12DeviceRecordSize;
constexpr quint32 kAddressAt = 16;
constexpr quint32 kDeviceNameAt = 30;
constexpr quint32 kDeviceNameBytes = 18;
// Twelve bits, one for each section.
constexpr quint32 kAllSections = 0xFFF;
constexpr int kConnectionRS232 = 3;
constexpr int kConnectionTCPServer = 10;
// Compared with >, so 9600 baud is the first rate at which everything is sent.
constexpr int kFastestChangedOnlyBaud = 9599;

// A text that fills its whole width without a NUL is kept in full. The result is a copy and may
// outlive the image.
QByteArray TextBytes(QByteArrayView image, quint32 offset, quint32 width)
{
    if (offset + width > quint32(image.size()))
        return {};
    QByteArray bytes = image.sliced(offset, width).toByteArray();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// Does no range check, so callers reject a bad index first. Device 3 starts at 592 + 3 * 48 = 736.
quint32 DeviceAt(int device)
{
    return kDeviceFirst + kDeviceBytes * quint32(device);
}

} // namespace

std::optional<int> SDI12Address(QByteArrayView image, int device)
{
    if (device < 0 || device >= kSDI12DeviceCount)
        return std::nullopt;
    const auto raw = ReadUnsigned(image, DeviceAt(device) + kAddressAt, 2);
    if (!raw)
        return std::nullopt;
    // Taken as a signed 16-bit value, so a stored 0xFFFF reads as -1, off.
    return int(qint16(quint16(*raw)));
}

QByteArray SDI12DeviceName(QByteArrayView image, int device)
{
    if (device < 0 || device >= kSDI12DeviceCount)
        return {};
    return TextBytes(image, DeviceAt(device) + kDeviceNameAt, kDeviceNameBytes);
}

QByteArray SensorName(QByteArrayView image, int sensor)
{
    if (sensor < 0 || sensor >= kSensorCount)
        return {};
    return TextBytes(image, kSensorFirst + kSensorBytes * quint32(sensor) + kSensorNameAt, kSensorNameBytes);
}

int SensorSource(QByteArrayView image, int sensor)
{
    if (sensor < 0 || sensor >= kSensorCount)
        return 0;
    return int(qint16(quint16(ReadUnsigned(image, kSensorFirst + kSensorBytes * quint32(sensor), 2).value_or(0))));
}

// 0 is also the first device's number, so the result counts only while SensorSource gives SDI-12.
int SensorDevice(QByteArrayView image, int sensor)
{
    if (sensor < 0 || sensor >= kSensorCount)
        return 0;
    return int(qint16(
        quint16(ReadUnsigned(image, kSensorFirst + kSensorBytes * quint32(sensor) + kSensorDeviceAt, 2).value_or(0))));
}

std::optional<int> AlarmSource(QByteArrayView image, int alarm)
{
    if (alarm < 0 || alarm >= kAlarmCount)
        return std::nullopt;
    const auto raw = ReadUnsigned(image, kAlarmFirst + kAlarmBytes * quint32(alarm) + kAlarmSensorAt, 2);
    if (!raw)
        return std::nullopt;
    return int(qint16(quint16(*raw)));
}

bool SDI12NeverSetUp(QByteArrayView image)
{
    // An address that cannot be read compares unequal to 0 as well, so an image too short is not
    // taken for one never set up.
    for (int k = 0; k < kSDI12DeviceCount; ++k)
        if (SDI12Address(image, k) != 0)
            return false;
    return true;
}

bool SetSDI12Address(QByteArray& image, int device, int code)
{
    if (device < 0 || device >= kSDI12DeviceCount)
        return false;
    return WriteUnsigned(image, DeviceAt(device) + kAddressAt, 2, quint16(qint16(code)));
}

QString DuplicateAddressText(QByteArrayView image, int code, int holder)
{
    return DuplicateSDI12AddressText(code, holder, FromWindows1252(SDI12DeviceName(image, holder)));
}

QString NoSDI12DeviceText()
{
    return QStringLiteral("No SDI-12 device is set up: set one up under SDI-12 Devices before a sensor reads "
                          "SDI-12, or choose another source.");
}

TSampleRateCheck CheckSampleRate(int sampleSeconds, int normalMinutes, int alarmMinutes, int processMode)
{
    if (processMode == kProcessModeEvent)
        return TSampleRateCheck::Ok;
    const qint64 normal = qint64(normalMinutes) * 60;
    const qint64 alarm = qint64(alarmMinutes) * 60;
    // A log rate of 0 ends here too once the sample rate is above 0.
    if (normal < sampleSeconds || alarm < sampleSeconds)
        return TSampleRateCheck::TooHigh;
    // The test for 0 keeps the remainder from dividing by zero. With 45 seconds and log rates of 3
    // and 1 minutes, 180 divides evenly but 60 leaves 15: NotFactor.
    if (sampleSeconds > 0 && (normal % sampleSeconds != 0 || alarm % sampleSeconds != 0))
        return TSampleRateCheck::NotFactor;
    return TSampleRateCheck::Ok;
}

quint32 SendSections(int connectionType, int baudRate, QByteArrayView profileImage, QByteArrayView working)
{
    if (connectionType == kConnectionTCPServer ||
        (connectionType == kConnectionRS232 && baudRate > kFastestChangedOnlyBaud))
        return kAllSections;
    // Without a plan the changed sections cannot be told, so all are sent.
    const TImagePlan* plan = PlanForLoggerType(kLoggerTypeK4FX);
    return plan ? ChangedSectionMask(*plan, profileImage, working) : kAllSections;
}

} // namespace K4FX
