#include "ConfigHelpers.h"
#include "RegionalText.h"

#include "FormatText.h"
#include "ImageCodec.h"
#include "Prompter.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
constexpr int kDefaultPasteLength = 40;

QDateTime WallClock(const QDateTime& time)
{
    return QDateTime(time.date(), time.time(), Qt::UTC);
}

// Seconds the zone is ahead of UTC under the mode, at the instant given by
// the zone's own wall clock or by UTC.
int ZoneOffset(int mode, const QTimeZone& zone, const QDateTime& at)
{
    if (mode == int(TTimeOption::LocalStandard))
        return zone.standardTimeOffset(at);
    return zone.offsetFromUtc(at);
}

} // namespace

QLocale PlainNumbers(const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return plain;
}

TNumericKeyResult NumericKeyFilter(const TNumericEditState& edit, QChar key, bool allowPoint,
                                   const TClipboardText& clipboard, const QLocale& locale)
{
    const char16_t unit = key.unicode();
    if ((unit >= u'0' && unit <= u'9') || unit == kCtrlC || unit == kBackspace || unit == kCtrlX)
        return {key, std::nullopt};
    // A typed character replaces the selection: a sign or a point that is
    // selected goes, and one that stays outside it counts.
    QString kept = edit.Text;
    const int selectionStart = std::clamp(edit.SelectionStart, 0, int(kept.size()));
    kept.remove(selectionStart, std::clamp(edit.SelectionLength, 0, int(kept.size()) - selectionStart));
    if (unit == u'-') {
        const bool first = !kept.contains(u'-') && selectionStart == 0;
        return {first ? key : QChar(), std::nullopt};
    }
    // The decimal point is the user's regional one; a typed "." (the keypad's
    // point) stands for it, so "5.5" under a comma locale reads 5,5.
    const QString regional = locale.decimalPoint();
    const QChar point = regional.size() == 1 ? regional.at(0) : QChar(u'.');
    if (unit == u'.' || key == point)
        return {allowPoint && !kept.contains(point) ? point : QChar(), std::nullopt};
    if (unit != kCtrlV)
        return {};

    // The paste is done here; an unreadable clipboard changes nothing.
    const std::optional<QString> pasted = clipboard ? clipboard() : std::nullopt;
    if (!pasted)
        return {};
    const int length = edit.MaxLength < 1 ? kDefaultPasteLength : edit.MaxLength;
    const int start = std::clamp(edit.SelectionStart, 0, int(edit.Text.size()));
    const int selected = std::clamp(edit.SelectionLength, 0, int(edit.Text.size()) - start);
    QString text = edit.Text;
    text.replace(start, selected, pasted->left(length));
    const std::optional<double> value = ParseNumber(text, locale);
    if (!value)
        return {QChar(), edit.Text};
    if (*value > kMaxPastedNumber)
        text = PlainNumbers(locale).toString(kMaxPastedNumber, 'f', 2);
    return {QChar(), text};
}

QTime TimeFromHHMM(qint16 hhmm, const QString& fieldName, TPrompter& prompter)
{
    if (const std::optional<QTime> time = TimeFromHhmm(hhmm))
        return *time;
    prompter.ShowMessageBox(FormatText(Tr(Cfgstr::InvalidTimeFormat), {fieldName}), TDialogType::Warning,
                            TButton::Ok);
    return QTime(0, 0);
}

int SecondsOfDay(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

QString StripSpaces(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

std::optional<double> ParseNumber(const QString& text, const QLocale& locale)
{
    return NumberFromUserText(text, locale);
}

std::optional<int> ParseInteger(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const int value = PlainNumbers(locale).toInt(text, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool IsNumber(const QString& text, const QLocale& locale)
{
    return ParseNumber(StripSpaces(text), locale).has_value();
}

bool IsNonNegativeNumber(const QString& text, const QLocale& locale)
{
    return ParseNumber(StripSpaces(text), locale).value_or(-1) >= 0;
}

bool IsInteger(const QString& text, const QLocale& locale)
{
    return ParseInteger(StripSpaces(text), locale).has_value();
}

QString EmptyIfPlaceholder(const QString& text)
{
    if (text.contains(QLatin1String("&lt;empty&gt;")) || text.contains(QLatin1String("<empty>")))
        return QString();
    return text;
}

QDateTime UtcToLocal(const QDateTime& time, int mode, const QTimeZone& zone)
{
    if (!time.isValid() || !zone.isValid() || (mode != 1 && mode != 2))
        return time;
    const QDateTime utc = WallClock(time);
    return WallClock(utc.addSecs(ZoneOffset(mode, zone, utc)));
}

QDateTime LocalToUtc(const QDateTime& time, int mode, const QTimeZone& zone)
{
    if (!time.isValid() || !zone.isValid() || (mode != 1 && mode != 2))
        return time;
    const QDateTime local(time.date(), time.time(), zone);
    return WallClock(WallClock(time).addSecs(-ZoneOffset(mode, zone, local)));
}

namespace {

// Seconds the shown time is ahead of UTC at the instant utc, under the mode.
int ShownOffset(int mode, const QTimeZone& zone, const QDateTime& utc)
{
    return mode == 1 || mode == 2 ? ZoneOffset(mode, zone, utc) : 0;
}

// The day now falls on as the time option shows it.
QDate ShownDay(int mode, const QTimeZone& zone, const QDateTime& now)
{
    const QDateTime utc = now.toUTC();
    return WallClock(utc).addSecs(ShownOffset(mode, zone, utc)).date();
}

bool Shifts(int mode, const QTimeZone& zone)
{
    return (mode == 1 || mode == 2) && zone.isValid();
}

} // namespace

QTime TimeOfDayShown(const QTime& utc, int mode, const QTimeZone& zone, const QDateTime& now)
{
    if (!utc.isValid() || !Shifts(mode, zone))
        return utc;
    // The next time the logger acts on it: at or after now.
    const QDateTime from = now.toUTC();
    QDateTime next(from.date(), utc, QTimeZone::utc());
    if (next < from)
        next = next.addDays(1);
    return WallClock(next).addSecs(ShownOffset(mode, zone, next)).time();
}

QTime TimeOfDayUtc(const QTime& shown, int mode, const QTimeZone& zone, const QDateTime& now)
{
    if (!shown.isValid() || !Shifts(mode, zone))
        return shown;
    const QDateTime from = now.toUTC();
    const QDate day = ShownDay(mode, zone, now);
    // The offsets in force around now; each that gives back the wall time
    // at its own instant names an instant with that wall-clock time.
    QList<int> offsets;
    for (int k = 0; k <= 20; ++k) {
        const int offset = ShownOffset(mode, zone, QDateTime(day.addDays(-2), QTime(0, 0), QTimeZone::utc()).addSecs(k * 6 * 3600));
        if (!offsets.contains(offset))
            offsets.append(offset);
    }
    // The first such instant at or after now: the next time the logger
    // acts on it. A wall time the next change skips falls on the day
    // after, under the offset after the change; one it repeats is read as
    // its first occurrence from now (a stored time that shows as the
    // other keeps it while the control still shows it).
    std::optional<QDateTime> next;
    for (int d = -1; d <= 2; ++d) {
        const QDateTime wall(day.addDays(d), shown, QTimeZone::utc());
        for (const int offset : std::as_const(offsets)) {
            const QDateTime instant = wall.addSecs(-offset);
            if (instant >= from && ShownOffset(mode, zone, instant) == offset && (!next || instant < *next))
                next = instant;
        }
    }
    if (!next)
        return QDateTime(day, shown, QTimeZone::utc()).addSecs(-ShownOffset(mode, zone, from)).time();
    return next->time();
}

QDateTime LocalToUtcBound(const QDateTime& time, int mode, const QTimeZone& zone, bool latest)
{
    const QDateTime plain = LocalToUtc(time, mode, zone);
    if (mode != int(TTimeOption::LocalDaylight) || !plain.isValid() || !zone.isValid())
        return plain;
    // The offsets in force a day and a half before and after: a wall-clock
    // time that both give back is one of the repeated hour.
    const QDateTime wall = WallClock(time);
    QDateTime best = plain;
    for (const int days : {-1, 0, 1}) {
        const QDateTime around = wall.addSecs(qint64(days) * 36 * 3600);
        const QDateTime candidate = wall.addSecs(-zone.offsetFromUtc(around));
        if (UtcToLocal(candidate, mode, zone) != wall)
            continue;
        if (UtcToLocal(best, mode, zone) != wall || (latest ? candidate > best : candidate < best))
            best = candidate;
    }
    return best;
}

int DateFormatCodeToIndex(quint16 code)
{
    switch (code) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 6:
        return 4;
    default:
        return 0;
    }
}

quint16 DateFormatIndexToCode(int index)
{
    switch (index) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 6;
    default:
        return 0;
    }
}

int UnpackChannelCode(qint16 code)
{
    const int index = code % 16 + (code / 16) * 4 - 4;
    return index < 0 ? 0 : index;
}

qint16 PackChannelCode(int index)
{
    return qint16((index / 4 + 1) * 16 + index % 4);
}

QString DeviceListCaption(int index, quint16 addressCode, QByteArrayView name)
{
    const QString prefix = QString::number(index + 1) + QStringLiteral(": ");
    if (addressCode == 0xFFFF)
        return prefix + Tr(Cfgstr::DefaultDisabled);
    const QString text = ReadText(name, 0, quint32(name.size()));
    return prefix + (text.isEmpty() ? Tr(Cfgstr::DefaultEmpty) : text);
}

QString DuplicateSDI12AddressText(int code, int holder, const QString& name)
{
    const QString device = name.trimmed().isEmpty()
                               ? QStringLiteral("SDI-12 device %1, which has no name").arg(holder + 1)
                               : name;
    return QString::number(code) + Tr(Cfgstr::DuplicateSDI12Address) + device;
}

QString SensorsReadingDeviceText(const QStringList& sensors, bool off)
{
    if (sensors.isEmpty())
        return QString();
    const QString list = sensors.join(QStringLiteral(", "));
    if (!off)
        return QStringLiteral("Read by: %1").arg(list);
    return QStringLiteral("Disabled, yet read by: %1. They keep this device and read nothing until it has an "
                          "address again.")
        .arg(list);
}

QString SensorsSwitchedOffText(const QString& sensors)
{
    return QStringLiteral("These sensors read it and will be switched off (source \"Disabled\"): %1.").arg(sensors);
}

QString SensorUsedByText(const QStringList& users, bool off)
{
    if (users.isEmpty())
        return QString();
    const QString list = users.join(QStringLiteral(", "));
    if (!off)
        return QStringLiteral("Used by: %1").arg(list);
    return QStringLiteral("Disabled, yet used by: %1. They keep this sensor and see no value until it has a source "
                          "again.")
        .arg(list);
}

QString SensorListCaption(int index, quint16 sourceCode, QByteArrayView name)
{
    return SensorNameCaption(index, sourceCode, ReadText(name, 0, quint32(name.size())));
}

QString SensorNameCaption(int index, quint16 sourceCode, const QString& name)
{
    const QString prefix = QString::number(index + 1) + QStringLiteral(": ");
    if (sourceCode == 0)
        return prefix + Tr(Cfgstr::DefaultDisabled);
    return prefix + (name.isEmpty() ? QStringLiteral("<empty>") : name);
}

int TreeIconIndex(int dataValue)
{
    return dataValue <= 19 ? dataValue : 0;
}

QString FormatFloatBits(quint32 bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    QString text = QString::number(double(value), 'f', 4);
    while (text.endsWith(u'0') && text.at(text.size() - 2) != u'.')
        text.chop(1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QString SecurityStringOf(QByteArrayView calibrationBlock)
{
    constexpr qsizetype kSecurityOffset = 212;
    constexpr qsizetype kSecurityBytes = 12;
    if (calibrationBlock.size() <= kSecurityOffset)
        return {};
    QByteArrayView bytes = calibrationBlock.sliced(kSecurityOffset, std::min(kSecurityBytes, calibrationBlock.size() - kSecurityOffset));
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The logger keeps the field in the code page the update writes it in.
    return FromWindows1252(bytes);
}
