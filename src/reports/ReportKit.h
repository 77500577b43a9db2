#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>

#include <array>
#include <functional>
#include <span>

class TPrompter;
class TReport;

// The fields of a configuration image as the reports read them: numbers
// little-endian, texts up to their first zero byte in the images' character
// set. A field that does not lie wholly inside the image reads as 0 or as
// an empty text, so a short or damaged image never reads past its end.
class TReportImage {
public:
    explicit TReportImage(QByteArrayView image) : FImage(image) {}
    [[nodiscard]] quint8 U8(int at) const;
    [[nodiscard]] qint16 I16(int at) const;
    [[nodiscard]] quint16 U16(int at) const;
    [[nodiscard]] qint32 I32(int at) const;
    [[nodiscard]] quint32 U32(int at) const;
    // A single-precision field widened to double.
    [[nodiscard]] double F32(int at) const;
    [[nodiscard]] QString Text(int at, int width) const;

private:
    QByteArrayView FImage;
};

// How a report writes dates, times and numbers.
struct TReportSettings {
    QLocale Locale = QLocale::c();                       // decimal separator of numbers
    QString DateFormat = QStringLiteral("dd/MM/yyyy");   // date of the last-change line
    QString TimeFormat = QStringLiteral("HH:mm:ss");     // time of the last-change line
    QString TimeSeparator = QStringLiteral(":");         // of hh:nn and hh:nn:ss times
    int FixedFrom = -4;              // the number formatter's smallest fixed power of ten
    TPrompter* Prompter = nullptr;   // told about schedule times that are no time of day
    // Called with every plain line before it is added; a throw stands for a
    // line that could not be built. Tests use it to inject failures.
    std::function<void(const QString& line)> BeforeLine;
    // Whether the 16-bit word at an offset is kept unsigned by the model's
    // field table (a base port): Int prints it as its page shows it.
    std::function<bool(int at)> UnsignedWord;
};

// The settings of the user's regional settings: short date, long time
// without a zone name, the time separator and the decimal separator.
[[nodiscard]] TReportSettings ReportSettingsOf(const QLocale& locale, TPrompter* prompter);

// The separator between hours and minutes in a locale's short time format;
// ":" when the format has none.
[[nodiscard]] QString ReportTimeSeparator(const QLocale& locale);

// Where a sensor record keeps what every report prints of it (offsets in
// the record) and the report's tables for its codes.
struct TReportSensorLayout {
    int Base = 0, Size = 0, Count = 0;  // the sensor table in the image
    int Source = 0, ProcessMode = 0, Format = 0;
    int Name = 0, NameWidth = 0, Units = 0, UnitsWidth = 0;
    int SampleRate = 0, NormalLogRate = 0, AlarmLogRate = 0;
    int Multiplier = 0, Offset = 0, CalibOffset = 0, RejectLow = 0, RejectHigh = 0, Delta = 0;
    int FirstDeltaHour = 0, DeltaLogRate = 0, AuxFlags = 0;
    std::span<const char* const> Sources;
    std::span<const char* const> ProcessModes;
    const char* FirstDeltaLabel = "First Routine Log (hour):";
    // The auxiliary logging lines: label and bit of the flag word.
    struct TAuxLine {
        const char* Label;
        int Bit;
    };
    std::span<const TAuxLine> AuxLines;
};

// Where an SDI-12 device record keeps its fields (offsets in the record).
struct TReportDeviceLayout {
    int Base = 0, Size = 0, Count = 0;
    int Address = 16;
    int CustomCommand = 20, CustomWidth = 0;
    int MeasureCommand = 0, MeasureWidth = 0;
    int Name = 0, NameWidth = 0;
};

// A configuration report's section kit: it writes the lines every report
// shares (value lines, schedules, IP acceptance, FTP destinations, SDI-12
// devices, sensor and alarm blocks, numbered entries) from one image into
// one report, in the report's line styles.
class TReportKit {
public:
    static constexpr int kLabelWidth = 40;

    TReportKit(TReport& report, QByteArrayView image, const TReportSettings& settings);

    [[nodiscard]] const TReportImage& Image() const { return FImage; }

    // Styled lines: each but the title and the body style adds a blank line first.
    void Title(const QString& text);
    void Heading(const QString& text);
    void Section(const QString& text);
    void Subsection(const QString& text);
    void Label(const QString& text);
    void Body();
    // A plain line in the current style.
    void Line(const QString& text);
    // The label padded to 40 characters, the value and its suffix.
    void Value(const QString& label, const QString& value, const QString& suffix = QString());
    // "Configuration Last Changed:" and the wall-clock stamp at the offset.
    void StampLine(int at);

    // Value texts.
    // A 16-bit word: signed, or unsigned where the settings' UnsignedWord says.
    [[nodiscard]] QString Int(int at) const;
    [[nodiscard]] QString Word(int at) const;    // unsigned 16-bit
    [[nodiscard]] QString Number(int at) const;  // single precision
    [[nodiscard]] QString Number(double value) const;
    [[nodiscard]] QString Text(int at, int width) const { return FImage.Text(at, width); }
    [[nodiscard]] QString YesNo(int at) const;
    [[nodiscard]] static QString YesNo(bool on);
    // An hhmm time as hh:nn; one that is no time of day is told to the
    // prompter under the field's name and prints as midnight.
    [[nodiscard]] QString Hhmm(int at, const QString& field) const;
    // Seconds since midnight as hh:nn:ss; anything else prints as midnight.
    [[nodiscard]] QString Seconds(qint64 seconds) const;
    // A UTC offset in minutes as hours with their fraction ("5.5").
    [[nodiscard]] QString UtcHours(int at) const;
    // The IPv4 address at the offset, most significant byte last in the image.
    [[nodiscard]] QString Dotted(int at) const;

    // The six schedule lines: start, end, duration, on, off and the last interval.
    struct TSchedule {
        int At = 0;              // start hhmm; end, duration and the intervals follow word by word
        QString Field;           // "PowerSchedule": the times are named Field.StartTime and Field.EndTime
        QString SecondsSuffix;
        QString MinutesSuffix;
        QString LastLabel;       // "Alarm Interval:" or "Alarm Level:"
    };
    void Schedule(const TSchedule& schedule);

    // Runs write(n) for each n from 1 to count that used(n) says is in
    // use, the body style selected before each; when none was, the notice.
    void Records(int count, const std::function<bool(int)>& used, const std::function<void(int)>& write,
                 const QString& none);
    // A heading, then one line per set entry labelled "01:" to "nn:"; an
    // entry whose value text is empty is not set.
    void Entries(const QString& heading, int count, const std::function<QString(int)>& value, const QString& none);

    // The five IP acceptance lines from the entry at the offset on; shown,
    // when given, puts each dotted address where the user sees it and
    // returns the text printed.
    void IPAcceptance(int at, const std::function<QString(int n, const QString& dotted)>& shown = {});

    // One FTP destination whose file type is set (block offsets: user 0,
    // password 30, host 60, path 100, base file name 140).
    struct TFTPDestination {
        QString Title;
        int At = 0;
        QString FileType;
        QString FileNameLabel;
        // Serial number, site name, date/time, header line, UTC offset, passive mode.
        std::array<bool, 6> Options = {};
    };
    void FTPDestination(const TFTPDestination& destination);

    // The SDI-12 Devices heading and a block per device in use.
    void Devices(const TReportDeviceLayout& layout);
    // A time line of a device: when it cannot be built or added, its
    // label and 00:00:00 take its place and the report goes on.
    void TimingLine(const QString& label, qint64 seconds);

    // A sensor block's parts: the section line, "General" and its first four
    // lines; the three scaling lines; "Logging" with the delta and
    // auxiliary parts.
    void SensorHead(int n, int at, const TReportSensorLayout& layout);
    void SensorScaling(int at, const TReportSensorLayout& layout);
    void SensorLogging(int at, const TReportSensorLayout& layout);
    // The name of sensor number (1 to Count), "None" below 1, the number above.
    [[nodiscard]] QString SensorName(qint64 number, const TReportSensorLayout& layout) const;

    // A whole sensor block: the head, then the model's own General lines
    // (general), the scaling lines, more of the model's lines (scaled) and
    // the Logging part. Both hooks are given the sensor number and the
    // record's offset in the image.
    struct TSensorLines {
        std::function<void(int n, int at)> General;
        std::function<void(int n, int at)> Scaled;
    };
    void Sensor(int n, const TReportSensorLayout& layout, const TSensorLines& lines);
    // The Sensors heading and a block per sensor whose source is set; when
    // none is, "[No Sensor information to display]".
    void Sensors(const TReportSensorLayout& layout, const TSensorLines& lines);
    // The offset of sensor record n (1 to Count).
    [[nodiscard]] static int SensorAt(int n, const TReportSensorLayout& layout)
    {
        return layout.Base + layout.Size * (n - 1);
    }

    // The Misc Settings section: one log-rate line a reading, with its array id.
    struct TLogRate {
        const char* Label;
        int At;
        int ArrayId;
    };
    void LogRates(std::span<const TLogRate> rates);

    // The five lines every alarm block begins with.
    struct TAlarmLayout {
        int Base = 0, Size = 0, Count = 0;  // the alarm table in the image
        int Duration = 2, Trigger = 4, Reset = 8, Sensor = 12;
        const char* None = "[No Alarms defined]";
    };
    void AlarmHead(int n, int at, const TAlarmLayout& alarm, const TReportSensorLayout& sensors);
    // The Alarms heading and a block per enabled alarm (enable word not 0):
    // the five head lines and the model's own (more, given n and the offset).
    void Alarms(const TAlarmLayout& alarm, const TReportSensorLayout& sensors,
                const std::function<void(int n, int at)>& more);

    // The addressing lines: serial number as address, its offset, the comms
    // address the editor computed, the base address and the gateway offset.
    struct TAddressing {
        const char* SerialLabel = "Serial No. as Address:";
        int Serial = 0, Offset = 0, Base = 0, Gateway = 0;
    };
    // commsAddress below 0: the profile has none ("None").
    void Addressing(const TAddressing& addressing, int commsAddress);

    // The modem's APN, user and (masked) password, then the primary and the
    // secondary base: DNS use, host and port.
    struct TModem {
        int Apn = 0, User = 0, Password = 0;  // texts of 40 characters
        struct TBase {
            int Dns = 0, Host = 0, Port = 0;
        };
        std::array<TBase, 2> Bases = {};
    };
    void Modem(const TModem& modem);

    // The FTP section: each destination whose file-type word (block offset
    // 180) is set, or "[No FTP information to display]".
    void FTPDestinations(std::span<const TFTPDestination> destinations);

    // A PIN word as a report shows it: "0" when unset, the mask otherwise.
    [[nodiscard]] QString Pin(int at) const;
    // The name of SDI-12 device index (0-based); an index outside the table prints as itself.
    [[nodiscard]] QString DeviceName(qint64 index, const TReportDeviceLayout& layout) const;

private:
    TReport& R;
    TReportImage FImage;
    const TReportSettings& F;
};
