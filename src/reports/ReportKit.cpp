/*
 * Turns a configuration image, addressed by byte offsets, into the rows of a text report.
 * TReportImage reads the raw fields, and TReportKit formats them by the report settings and passes
 * them to the TReport. Layout structures supply offsets, widths and labels, so the same section
 * code serves differently arranged record tables. Label and value rows go through Value and then
 * Line, where the BeforeLine hook runs, while headings go straight to the report. Numbered tables
 * go through Records, which picks the records in use and prints a substitute text when there are
 * none.
 */
#include "ReportKit.h"

#include "RegionalText.h"

#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "ReportValues.h"
#include "TReport.h"

#include <QDateTime>
#include <QTime>

#include <bit>

namespace {

// Indexed by 0 and 1, so NO has to stay first. The bool form of YesNo indexes it directly, and the
// offset form looks the stored word up in it.
const char* const kYesNo[] = {"NO", "YES"};
// The display formats by the list position the format code unpacks to.
const char* const kFormats[] = {"0",       "0.0",      "0.00",  "0.000",   "00",       "00.0",     "00.00",
                                "00.000",  "000",      "000.0", "000.00",  "000.000",  "0000",     "0000.0",
                                "0000.00", "0000.000", "00000", "00000.0", "00000.00", "00000.000"};

} // namespace

// A negative offset, or a read that yields no value, gives 0, and so do the wider readers below. A
// field the image does not hold therefore cannot be told from a stored zero.
quint8 TReportImage::U8(int at) const
{
    return at < 0 ? 0 : quint8(ReadUnsigned(FImage, quint32(at), 1).value_or(0));
}

// Reads the same two bytes as U16 and takes them as two's complement: 0xFFFF becomes -1, the value
// Devices tests for to find an unused record.
qint16 TReportImage::I16(int at) const
{
    return qint16(U16(at));
}

quint16 TReportImage::U16(int at) const
{
    return at < 0 ? 0 : quint16(ReadUnsigned(FImage, quint32(at), 2).value_or(0));
}

qint32 TReportImage::I32(int at) const
{
    return qint32(U32(at));
}

quint32 TReportImage::U32(int at) const
{
    return at < 0 ? 0 : quint32(ReadUnsigned(FImage, quint32(at), 4).value_or(0));
}

// Reinterprets the four bytes as a single-precision number instead of converting the integer: the
// bits 0x3FC00000 give 1.5. A failed read has all bits clear and gives 0.0.
double TReportImage::F32(int at) const
{
    return double(std::bit_cast<float>(U32(at)));
}

// Negative arguments are caught before the casts, which would turn them into huge unsigned offsets
// or widths.
QString TReportImage::Text(int at, int width) const
{
    return at < 0 || width < 0 ? QString() : ReadText(FImage, quint32(at), quint32(width));
}

// Takes the character right after the first run of hour letters in the short time format: "HH.mm"
// gives a full stop, and "AP h:mm" skips the leading letters and gives a colon. A letter, digit,
// space or quote in that place is no separator, so "HH'h'mm" falls back to the colon.
QString ReportTimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format[i] != u'h' && format[i] != u'H')
        ++i;
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H'))
        ++i;
    if (i < format.size() && !format[i].isLetterOrNumber() && !format[i].isSpace() && format[i] != u'\'')
        return QString(format[i]);
    return QStringLiteral(":");
}

TReportSettings ReportSettingsOf(const QLocale& locale, TPrompter* prompter)
{
    TReportSettings settings;
    settings.Locale = locale;
    // Every shown date has a four-digit year, so that no reader takes 30
    // for 1930.
    settings.DateFormat = ShortDateFormatFullYear(locale);
    // The stamp is a wall-clock time with no zone: the long format without its zone name.
    settings.TimeFormat = LongTimeFormatWithoutZone(locale);
    settings.TimeSeparator = ReportTimeSeparator(locale);
    // May be null. Hhmm then prints midnight for a value that converts to no time.
    settings.Prompter = prompter;
    return settings;
}

TReportKit::TReportKit(TReport& report, QByteArrayView image, const TReportSettings& settings)
    : R(report), FImage(image), F(settings)
{
}

void TReportKit::Title(const QString& text)
{
    R.StartReport(text);
}

void TReportKit::Heading(const QString& text)
{
    R.AddReportHeading(text);
}

void TReportKit::Section(const QString& text)
{
    R.AddReportSection(text);
}

void TReportKit::Subsection(const QString& text)
{
    R.AddReportSubsection(text);
}

void TReportKit::Label(const QString& text)
{
    R.AddReportLabel(text);
}

void TReportKit::Body()
{
    R.AddReportLine();
}

void TReportKit::Line(const QString& text)
{
    // The hook runs before the append, so whatever it adds to the report comes ahead of this line.
    if (F.BeforeLine)
        F.BeforeLine(text);
    R.AppendLine(text);
}

// Padding does not cut: a label of kLabelWidth characters or more is kept whole and the value
// follows it without a gap.
void TReportKit::Value(const QString& label, const QString& value, const QString& suffix)
{
    Line(label.leftJustified(kLabelWidth, QLatin1Char(' ')) + value + suffix);
}

void TReportKit::StampLine(int at)
{
    // A configuration never sent, saved or reset has no stamp (0): it did not
    // change on 1 January 1970.
    const quint32 seconds = FImage.U32(at);
    const QDateTime stamp = WallClockFromStamp(seconds);
    QString when = seconds == 0 ? QStringLiteral("None") : F.Locale.toString(stamp.date(), F.DateFormat);
    // A stamp at exactly midnight prints its date alone.
    if (seconds != 0 && stamp.time() != QTime(0, 0))
        when += QLatin1Char(' ') + F.Locale.toString(stamp.time(), F.TimeFormat);
    // The label has 27 characters and is padded to 43 here, not to kLabelWidth. The row is added
    // as a subsection, so BeforeLine does not see it.
    R.AddReportSubsection(QStringLiteral("Configuration Last Changed:").leftJustified(43, QLatin1Char(' ')) + when);
}

// The UnsignedWord hook decides by offset how a word is read: 0xFFFF prints as 65535 where it
// returns true and as -1 otherwise. Word skips the hook and prints unsigned.
QString TReportKit::Int(int at) const
{
    if (F.UnsignedWord && F.UnsignedWord(at))
        return QString::number(FImage.U16(at));
    return QString::number(FImage.I16(at));
}

QString TReportKit::Word(int at) const
{
    return QString::number(FImage.U16(at));
}

QString TReportKit::Number(int at) const
{
    return Number(FImage.F32(at));
}

QString TReportKit::Number(double value) const
{
    return ReportNumber(value, F.Locale, F.FixedFrom);
}

QString TReportKit::YesNo(int at) const
{
    return ReportEntry(kYesNo, FImage.I16(at));
}

QString TReportKit::YesNo(bool on)
{
    return QLatin1String(kYesNo[on ? 1 : 0]);
}

// The field name serves just the conversion that has a prompter. Hours and minutes are formatted
// apart so that the separator comes from the settings.
QString TReportKit::Hhmm(int at, const QString& field) const
{
    const qint16 hhmm = FImage.I16(at);
    const QTime time = F.Prompter ? TimeFromHHMM(hhmm, field, *F.Prompter) : TimeFromHhmm(hhmm).value_or(QTime(0, 0));
    return time.toString(QStringLiteral("HH")) + F.TimeSeparator + time.toString(QStringLiteral("mm"));
}

// A count that converts to no time of day prints as midnight, not as an error.
QString TReportKit::Seconds(qint64 seconds) const
{
    const QTime time = TimeFromSeconds(seconds).value_or(QTime(0, 0));
    return time.toString(QStringLiteral("HH")) + F.TimeSeparator + time.toString(QStringLiteral("mm")) +
           F.TimeSeparator + time.toString(QStringLiteral("ss"));
}

QString TReportKit::UtcHours(int at) const
{
    return ReportUtcHours(FImage.I16(at), F.Locale);
}

// The parts are stored last one first: the bytes 10, 20, 30, 40 at rising offsets print as
// 40.30.20.10.
QString TReportKit::Dotted(int at) const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(FImage.U8(at + 3))
        .arg(FImage.U8(at + 2))
        .arg(FImage.U8(at + 1))
        .arg(FImage.U8(at));
}

// Reads six consecutive 16-bit words, the last at s.At + 10, so a schedule takes 12 bytes. The two
// times carry a field name built from s.Field for Hhmm, and the caller names the last row because
// its label varies.
void TReportKit::Schedule(const TSchedule& s)
{
    Value(QStringLiteral("Start Time:"), Hhmm(s.At, s.Field + QStringLiteral(".StartTime")));
    Value(QStringLiteral("End Time:"), Hhmm(s.At + 2, s.Field + QStringLiteral(".EndTime")));
    Value(QStringLiteral("Duration:"), Int(s.At + 4), s.SecondsSuffix);
    Value(QStringLiteral("On Interval:"), Int(s.At + 6), s.MinutesSuffix);
    Value(QStringLiteral("Off Interval:"), Int(s.At + 8), s.MinutesSuffix);
    Value(s.LastLabel, Int(s.At + 10), s.MinutesSuffix);
}

// Records are numbered from 1, and the callbacks get that number, not an index. Both run before
// this method returns, so lambdas that capture a caller's locals by reference are fine here.
void TReportKit::Records(int count, const std::function<bool(int)>& used, const std::function<void(int)>& write,
                         const QString& none)
{
    bool any = false;
    for (int n = 1; n <= count; ++n) {
        // Comes before the test, so an unused record adds its body too: with a count of 3 and just
        // record 2 in use, Body runs three times and write once.
        Body();
        if (!used(n))
            continue;
        write(n);
        any = true;
    }
    if (!any) {
        Body();
        Line(none);
    }
}

// The value callback runs twice for an entry that is printed, once to test it and once to print
// it, so it must return the same text both times. Numbers are padded to two digits: entry 3 is
// labelled "03:".
void TReportKit::Entries(const QString& heading, int count, const std::function<QString(int)>& value,
                         const QString& none)
{
    Heading(heading);
    Records(
        count, [&](int n) { return !value(n).isEmpty(); },
        [&](int n) { Value(QStringLiteral("%1:").arg(n, 2, 10, QLatin1Char('0')), value(n)); }, none);
}

// Five addresses of four bytes each: number 5 starts at at + 16. The optional callback gets the
// number and the dotted text and returns what is printed instead.
void TReportKit::IPAcceptance(int at, const std::function<QString(int, const QString&)>& shown)
{
    for (int n = 1; n <= 5; ++n) {
        const QString dotted = Dotted(at + 4 * (n - 1));
        Value(QStringLiteral("IP Address %1:").arg(n), shown ? shown(n, dotted) : dotted);
        Body();
    }
}

// The record has a fixed layout from d.At: username at 0, password at 30, host name at 60, path at
// 100 and file name at 140. The rows are printed in another order, so an offset cannot be worked
// out from a row's position.
void TReportKit::FTPDestination(const TFTPDestination& d)
{
    Subsection(d.Title);
    Body();
    Value(QStringLiteral("File Type:"), d.FileType);
    Value(d.FileNameLabel, Text(d.At + 140, 40));
    // The labels as the device's own documents spell them.
    const char* const options[] = {"Include Serial Number in File Name:",   "Inclue Site Name in File Name:",
                                   "Inclue Date/Time in File Name:",        "Include Header Line in CSV/TXT Files:",
                                   "Apply UTC Offset to Sample TImestamps:", "Use Passive FTP Mode:"};
    // Labels and options are paired by position, so d.Options must keep the order of the labels
    // and hold no more than six entries.
    for (std::size_t i = 0; i < d.Options.size(); ++i)
        Value(QLatin1String(options[i]), YesNo(d.Options[i]));
    Value(QStringLiteral("Host Name:"), Text(d.At + 60, 40));
    Value(QStringLiteral("Username:"), Text(d.At, 30));
    // A password never goes into a file in clear.
    Value(QStringLiteral("Password:"), ReportMasked(Text(d.At + 30, 30)));
    Value(QStringLiteral("Path:"), Text(d.At + 100, 40));
}

// Seconds already prints midnight for a count it cannot convert, so the catch is for exceptions
// thrown while the row is built or added. The fallback row carries no HH:mm:ss suffix.
void TReportKit::TimingLine(const QString& label, qint64 seconds)
{
    try {
        Value(label, Seconds(seconds), QStringLiteral(" HH:mm:ss"));
    } catch (...) {
        // The fallback keeps its colons whatever the regional settings.
        Line(label.leftJustified(kLabelWidth, QLatin1Char(' ')) + QStringLiteral("00:00:00"));
    }
}

void TReportKit::Devices(const TReportDeviceLayout& d)
{
    Heading(QStringLiteral("SDI-12 Devices"));
    // The address word marks a record as unused with -1. Address 0 counts as in use, so a zeroed
    // record is listed.
    Records(
        d.Count, [&](int n) { return FImage.I16(d.Base + d.Size * (n - 1) + d.Address) != -1; },
        [&](int n) {
            const int at = d.Base + d.Size * (n - 1);
            const QString name = Text(at + d.Name, d.NameWidth);
            Section(QStringLiteral("%1: %2").arg(n).arg(name));
            Body();
            Value(QStringLiteral("Device Name:"), name);
            Value(QStringLiteral("SDI-12 Enable/Address:"), Int(at + d.Address));
            Value(QStringLiteral("Measure Command:"), Text(at + d.MeasureCommand, d.MeasureWidth));
            // The four times are 32-bit values at fixed places at the start of the record,
            // whatever the layout says: the command pair at 0 and 4, the measurement pair at 8 and
            // 12.
            TimingLine(QStringLiteral("First Measurement at:"), FImage.I32(at + 8));
            TimingLine(QStringLiteral("Measurement Interval:"), FImage.I32(at + 12));
            Value(QStringLiteral("Custom Command:"), Text(at + d.CustomCommand, d.CustomWidth));
            TimingLine(QStringLiteral("First Command at:"), FImage.I32(at + 0));
            TimingLine(QStringLiteral("Command Interval:"), FImage.I32(at + 4));
        },
        QStringLiteral("[No Device information to display]"));
}

void TReportKit::SensorHead(int n, int at, const TReportSensorLayout& s)
{
    const QString name = Text(at + s.Name, s.NameWidth);
    Section(QStringLiteral("%1: %2").arg(n).arg(name));
    Subsection(QStringLiteral("General"));
    Body();
    Value(QStringLiteral("Name:"), name);
    Value(QStringLiteral("Units:"), Text(at + s.Units, s.UnitsWidth));
    const qint16 format = FImage.I16(at + s.Format);
    const int index = UnpackChannelCode(format);
    // A code the format list does not hold (a negative one, one whose list
    // position lies outside the formats, or one that packs no position
    // back) prints as itself, the code the page holds: decoding it would
    // print another format, "0" for every negative code.
    const bool listed = index < int(std::size(kFormats)) && PackChannelCode(index) == format;
    Value(QStringLiteral("Format:"), listed ? QLatin1String(kFormats[index]) : QString::number(format));
    Value(QStringLiteral("Source:"), ReportEntry(s.Sources, FImage.I16(at + s.Source)));
}

void TReportKit::SensorScaling(int at, const TReportSensorLayout& s)
{
    Value(QStringLiteral("Multiplier:"), Number(at + s.Multiplier));
    Value(QStringLiteral("Offset:"), Number(at + s.Offset));
    Value(QStringLiteral("Calibration (User) Offset:"), Number(at + s.CalibOffset));
}

void TReportKit::SensorLogging(int at, const TReportSensorLayout& s)
{
    // The leading space sets the units apart from the number, since Value joins the suffix on
    // directly.
    const QString units = QLatin1Char(' ') + Text(at + s.Units, s.UnitsWidth);
    Subsection(QStringLiteral("Logging"));
    Body();
    Value(QStringLiteral("Sample Rate:"), Int(at + s.SampleRate), QStringLiteral(" secs"));
    Value(QStringLiteral("Process Mode:"), ReportEntry(s.ProcessModes, FImage.I16(at + s.ProcessMode)));
    Value(QStringLiteral("Normal Log Rate:"), Int(at + s.NormalLogRate), QStringLiteral(" mins"));
    Value(QStringLiteral("Alarm Log Rate:"), Int(at + s.AlarmLogRate), QStringLiteral(" mins"));
    Value(QStringLiteral("Reject Below (Low):"), Number(at + s.RejectLow), units);
    Value(QStringLiteral("Reject Above (High):"), Number(at + s.RejectHigh), units);
    Label(QStringLiteral("Delta logging (Non Pulse Source)"));
    Body();
    Value(QStringLiteral("Log if delta exceeds +/-:"), Number(at + s.Delta), units);
    Value(QLatin1String(s.FirstDeltaLabel), Int(at + s.FirstDeltaHour));
    Value(QStringLiteral("Routine Log Rate:"), Int(at + s.DeltaLogRate), QStringLiteral(" mins"));
    Label(QStringLiteral("Auxiliary Logging Control"));
    Body();
    const quint16 flags = FImage.U16(at + s.AuxFlags);
    // Each line tests one bit, counted from 0: with flags of 5, bit 2 prints YES and bit 1 prints
    // NO.
    for (const TReportSensorLayout::TAuxLine& line : s.AuxLines)
        Value(QLatin1String(line.Label), YesNo(((flags >> line.Bit) & 1) != 0));
}

// Sensor numbers start at 1 and anything lower means no sensor. With a count of 20, number 20
// reads the record at s.Base + s.Size * 19, and 21 prints as the bare number.
QString TReportKit::SensorName(qint64 number, const TReportSensorLayout& s) const
{
    if (number < 1)
        return QStringLiteral("None");
    // Only the table's own records are read.
    if (number > s.Count)
        return QString::number(number);
    return Text(s.Base + s.Size * int(number - 1) + s.Name, s.NameWidth);
}

void TReportKit::AlarmHead(int n, int at, const TAlarmLayout& a, const TReportSensorLayout& sensors)
{
    Value(QStringLiteral("Alarm:"), QString::number(n));
    Value(QStringLiteral("Sensor:"), SensorName(FImage.I16(at + a.Sensor), sensors));
    Value(QStringLiteral("Trigger:"), Number(at + a.Trigger));
    Value(QStringLiteral("Reset:"), Number(at + a.Reset));
    Value(QStringLiteral("Duration:"), Int(at + a.Duration));
}

// The order places the caller's extra rows: General adds them between the source and the
// multiplier, Scaled after the offsets and before the Logging subsection. Either callback may be
// unset.
void TReportKit::Sensor(int n, const TReportSensorLayout& s, const TSensorLines& lines)
{
    const int at = SensorAt(n, s);
    SensorHead(n, at, s);
    if (lines.General)
        lines.General(n, at);
    SensorScaling(at, s);
    if (lines.Scaled)
        lines.Scaled(n, at);
    SensorLogging(at, s);
}

void TReportKit::Sensors(const TReportSensorLayout& s, const TSensorLines& lines)
{
    Heading(QStringLiteral("Sensors"));
    // A sensor is in use when its source word is not 0; its name and units play no part.
    Records(
        s.Count, [&](int n) { return FImage.I16(SensorAt(n, s) + s.Source) != 0; },
        [&](int n) { Sensor(n, s, lines); }, QStringLiteral("[No Sensor information to display]"));
}

void TReportKit::LogRates(std::span<const TLogRate> rates)
{
    Section(QStringLiteral("Misc Settings"));
    Body();
    for (const TLogRate& rate : rates)
        Value(QLatin1String(rate.Label), Int(rate.At), QStringLiteral(" (Array Id is %1)").arg(rate.ArrayId));
}

void TReportKit::Alarms(const TAlarmLayout& a, const TReportSensorLayout& sensors,
                        const std::function<void(int, int)>& more)
{
    const auto at = [&](int n) { return a.Base + a.Size * (n - 1); };
    Heading(QStringLiteral("Alarms"));
    // The first word of the record decides whether an alarm is in use, wherever the layout puts
    // the sensor, trigger and other fields.
    Records(
        a.Count, [&](int n) { return FImage.I16(at(n)) != 0; },
        [&](int n) {
            AlarmHead(n, at(n), a, sensors);
            if (more)
                more(n, at(n));
        },
        QLatin1String(a.None));
}

// The comms address comes in as a value because it belongs to the profile, whereas the offset,
// base and gateway rows are read from the image at the places given in a.
void TReportKit::Addressing(const TAddressing& a, int commsAddress)
{
    Value(QLatin1String(a.SerialLabel), YesNo(a.Serial));
    Value(QStringLiteral("Address Offset:"), Int(a.Offset));
    // A profile without an address (negative) has none to print.
    Value(QStringLiteral("Comms Address:"), commsAddress < 0 ? QStringLiteral("None") : QString::number(commsAddress));
    Value(QStringLiteral("Base Address:"), Int(a.Base));
    Value(QStringLiteral("Gateway Offset:"), Int(a.Gateway));
}

void TReportKit::Modem(const TModem& m)
{
    Value(QStringLiteral("APN:"), Text(m.Apn, 40));
    Value(QStringLiteral("Username:"), Text(m.User, 40));
    // A password never goes into a file in clear.
    Value(QStringLiteral("Password:"), ReportMasked(Text(m.Password, 40)));
    const char* const titles[] = {"Primary Base", "Secondary Base"};
    // Bases are paired with the two titles by position, the primary one first, so m.Bases may hold
    // no more than two.
    for (std::size_t b = 0; b < m.Bases.size(); ++b) {
        const TModem::TBase& base = m.Bases[b];
        Label(QLatin1String(titles[b]));
        Body();
        Value(QStringLiteral("Use DNS for IP address:"), YesNo(base.Dns));
        Value(QStringLiteral("IP Address:"), Text(base.Host, 40));
        Value(QStringLiteral("Port:"), Int(base.Port));
    }
}

void TReportKit::FTPDestinations(std::span<const TFTPDestination> destinations)
{
    Section(QStringLiteral("FTP"));
    bool any = false;
    for (const TFTPDestination& destination : destinations) {
        // The word at 180, just past the file name field, switches a destination on. A zero there
        // leaves out the whole destination, whatever its other fields hold.
        if (FImage.I16(destination.At + 180) == 0)
            continue;
        any = true;
        FTPDestination(destination);
    }
    if (!any) {
        Body();
        Line(QStringLiteral("[No FTP information to display]"));
    }
}

// Shows whether a value is set without giving it away: zero prints as 0, and anything else as the
// mask.
QString TReportKit::Pin(int at) const
{
    return FImage.I16(at) == 0 ? QStringLiteral("0") : kReportMask;
}

// The index starts at 0, unlike the numbers SensorName takes: index 2 names the record that
// Devices lists as 3. An index outside the table prints as the number itself.
QString TReportKit::DeviceName(qint64 index, const TReportDeviceLayout& d) const
{
    // Only the table's own records are read.
    if (index < 0 || index >= d.Count)
        return QString::number(index);
    return Text(d.Base + d.Size * int(index) + d.Name, d.NameWidth);
}
