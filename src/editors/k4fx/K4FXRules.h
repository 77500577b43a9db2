#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The Tamrix K4 FX editor's rules that its field table cannot say: the
// SDI-12 device records, the sensors' sample-rate rule and the sections a
// send writes. Images are the 812-byte K4 FX configuration image.
namespace K4FX {

inline constexpr int kSensorCount = 6;
inline constexpr int kAlarmCount = 6;
inline constexpr int kSDI12DeviceCount = 4;
// The device records: where they start and each one's size.
inline constexpr int kSDI12DeviceRecords = 592;
inline constexpr int kSDI12DeviceRecordSize = 48;
inline constexpr int kSourceSDI12 = 12;
inline constexpr int kProcessModeEvent = 2;

// SDI-12 address of device k (0-3), -1 when it is off; nullopt outside the image.
[[nodiscard]] std::optional<int> SDI12Address(QByteArrayView image, int device);
// The 8-bit name of SDI-12 device k and of sensor k (0-5), up to its NUL.
[[nodiscard]] QByteArray SDI12DeviceName(QByteArrayView image, int device);
[[nodiscard]] QByteArray SensorName(QByteArrayView image, int sensor);
// The source code of sensor k (0-5), and the SDI-12 device number it
// names (read while its source is SDI-12); 0 outside the image.
[[nodiscard]] int SensorSource(QByteArrayView image, int sensor);
[[nodiscard]] int SensorDevice(QByteArrayView image, int sensor);
// The source sensor of alarm k (0-5) as stored: 0 or less is none, 1-6 a
// sensor; nullopt outside the image.
[[nodiscard]] std::optional<int> AlarmSource(QByteArrayView image, int alarm);

// All four SDI-12 addresses 0: the mark of an image in which SDI-12 was
// never set up. The editor then reads every device as off.
[[nodiscard]] bool SDI12NeverSetUp(QByteArrayView image);
// Stores address code (-1 off, 0-9) for device k (0-3); false outside the image.
bool SetSDI12Address(QByteArray& image, int device, int code);
// The message for an address that device holder already has.
[[nodiscard]] QString DuplicateAddressText(QByteArrayView image, int code, int holder);
// The message for a sensor given the SDI-12 source while no device is set up.
[[nodiscard]] QString NoSDI12DeviceText();

// The sample-rate rule of a sensor: the log rates (minutes) must not be
// shorter than the sample rate (seconds) and must be whole multiples of it.
// Event mode and a sample rate of 0 pass.
enum class TSampleRateCheck { Ok, TooHigh, NotFactor };
[[nodiscard]] TSampleRateCheck CheckSampleRate(int sampleSeconds, int normalMinutes, int alarmMinutes,
                                               int processMode);

// The sections Send Config writes: all twelve over a TCP server (connection
// type 10) or RS232 (3) at 9600 baud or more, else those whose bytes differ
// between the profile's image and the working copy.
[[nodiscard]] quint32 SendSections(int connectionType, int baudRate, QByteArrayView profileImage,
                                   QByteArrayView working);

} // namespace K4FX
