#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Small rules of the K8 editor that depend on the profile rather than on a
// page: how many sensors and alarms a model offers, the comms-module types
// the logger reports in its log flags, whether its firmware takes manual
// SDI-12 settings, and the comms address made from a serial number.

inline constexpr int kK8LoggerType = 17;
inline constexpr int kPindrelLoggerType = 18;

struct TK8Capacities {
    int Sensors = 50;
    int Alarms = 100;
};

// 50 sensors and 100 alarms for the K8 (17), 20 and 40 for the Pindrel (18).
[[nodiscard]] TK8Capacities K8Capacities(int loggerType);

// The comms-module type words (ids 60000, 60001) from the profile's log
// flags: with bit 10 set, a nibble n of bits 0-3 gives word 1 = 16 - n for n
// of 12 to 15 and 0 otherwise; bit 11 does the same for word 2 with bits
// 4-7. A word whose bit is clear keeps the image's value.
void SetModuleWordsFromLogFlags(QByteArray& image, qint16 logFlags);

// Whether a firmware version ("1.6.5") is newer than 1.6.4, the first that
// takes manual SDI-12 settings. Parts are compared as numbers, so 1.10.0 is
// newer than 1.6.4; a missing part counts as 0 and a part that is not a
// number makes the version unsupported.
[[nodiscard]] bool IsSdi12ConfigSupported(const QString& version);

// The highest comms address the image's signed 16-bit field can hold.
inline constexpr int kK8MaxCommsAddress = 32767;

// The comms address taken from a serial number: characters 5 to 8 as a
// number (0 when they are not one) plus offset. Nothing when the sum lies
// outside 1..32767, since the image stores the address as a signed 16-bit
// value.
[[nodiscard]] std::optional<int> CommsAddressFromSerial(const QString& serialNumber, int offset);

// The firmware version text of a profile's calibration block (8-bit text at 38).
[[nodiscard]] QString K8FirmwareVersion(const QByteArray& calibrationBlock);

// The date byte at 10: bits 0-1 the separator (1 "-", 2 ".", 3 "/"), bits
// 2-3 the order and bit 7 two-digit day and month. Format ids 1-6 are
// dd/mm/yyyy, d/m/yyyy, mm/dd/yyyy, m/d/yyyy, yyyy/mm/dd, yyyy/m/d.
[[nodiscard]] int K8DateFormatId(quint8 dateByte);
// The byte for a separator id and a format id; bit 6 is always set.
[[nodiscard]] quint8 K8DateByte(int separatorId, int formatId);
// The list text of a format id with the separator of separatorId ("/" for
// an unknown one).
[[nodiscard]] QString K8DateFormatText(int formatId, int separatorId);

// The lines of the "Log SDI12 info" diagnostics dump: the SDI-12 device
// entries, the Modbus devices (SIDs 64-73), the first ten measurement-map
// entries and the sensors in use, each part after a line of 68 hyphens and
// its heading.
[[nodiscard]] QStringList K8Sdi12DumpLines(const QByteArray& image);

// An FTP path as the logger takes it: backslashes become slashes, runs of
// slashes one slash, and a slash leads ("" gives "/"). The result is cut to
// maxLength characters so that it fits its field with the NUL.
[[nodiscard]] QString NormaliseFtpPath(const QString& path, int maxLength = 39);

// The four bytes a Modbus device's write value takes (+0 of its block),
// read by the type of its first variable: for FLOAT (6) a number stored as
// an IEEE single (none past the largest single); otherwise "0x" and
// hexadecimal digits as far as they go (0 is refused), or a decimal
// integer, either within the range of the variable (ModbusWriteValueRange):
// a 16-bit one takes a 16-bit value, a U_INT32 one up to 4294967295; a
// negative value is stored as its two's complement. Nothing for a text
// refused. A FLOAT is read in the regional form.
[[nodiscard]] std::optional<QByteArray> ParseModbusWriteValue(const QString& text, int firstType,
                                                              const QLocale& locale = QLocale::c());
// The range a write value takes by the type of its first variable, as the
// refusal tells it: "0 to 65535" for U_INT16, "-32768 to 32767" for
// S_INT16, the single's for FLOAT, in the regional form.
[[nodiscard]] QString ModbusWriteValueRange(int firstType, const QLocale& locale = QLocale::c());
// The refusal of a write value the variable cannot take, naming the field
// and that range: "Write Value must be numeric. It takes a number from 0 to
// 65535."
[[nodiscard]] QString ModbusWriteValueRefusal(int firstType, const QLocale& locale = QLocale::c());
// The text of a stored write value for the type of the first variable; a
// FLOAT as the shortest text of the single, in the regional form.
[[nodiscard]] QString ModbusWriteValueText(const QByteArray& value, int firstType,
                                           const QLocale& locale = QLocale::c());
