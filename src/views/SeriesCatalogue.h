#pragma once

#include <QString>

#include <optional>
#include <set>
#include <vector>

class TLoggerProfile;

// One stored series a profile offers: the text shown for it and the data id
// its monthly store files are named with.
struct TSeriesEntry {
    QString Text;
    int DataId = 0;
    bool UnitFlag = false; // export list only: the text ends with the channel's unit in parentheses
    // The channel (1..N) the entry belongs to; 0 for the logger's own
    // series. A K9 FX driving a sampler lists some data ids twice, under a
    // sampler channel and under the channel whose Flow/Total or Check Count
    // they also are: the entry tells which one the user chose.
    int Channel = 0;
    // Lists are alike when they show the same texts for the same files.
    friend bool operator==(const TSeriesEntry& a, const TSeriesEntry& b)
    {
        return a.Text == b.Text && a.DataId == b.DataId && a.UnitFlag == b.UnitFlag;
    }
};

// The stored series of the profile's model in display order, computed from
// its logger type, its configuration image and LogFlags; never fails (a type
// without channels gives "Logger Restarts" alone). Texts are read in the
// current language. A series whose data id is in storedIds (those with
// month files, StoredSeriesIds) is offered even when the configuration now
// marks its channel or option unused, so stored data can always be shown;
// a profile that holds no configuration yet offers its stored series alone.
[[nodiscard]] std::vector<TSeriesEntry> BuildSeriesCatalogue(const TLoggerProfile& profile,
                                                             const std::set<int>& storedIds = {});

// The series of the text messages a logger received ("SMS Received"),
// which no export writes.
inline constexpr int kSmsSeriesDataId = 121;

// The export view's sensor list: the same catalogue, but "Logger Restarts"
// always comes first (K8 family too), a channel's base entry carries its unit
// as " (<unit>)" where the model keeps one, "SMS Received" is left out and
// the Brellow FX also offers Deviation.
[[nodiscard]] std::vector<TSeriesEntry> BuildExportCatalogue(const TLoggerProfile& profile,
                                                             const std::set<int>& storedIds = {});

// Where a model keeps its channel records and texts in its configuration
// image: the one table the catalogue, the chart titles and the overview rows
// read. Every text width ends where the next field of the record begins.
struct TChannelLayout {
    int Channels = 0;
    int Start = 0;    // byte of channel 1's record
    int Stride = 0;   // bytes per record
    int InUseAt = 0;  // record offset of the in-use word
    bool InUsePositive = false; // true: in use when > 0 (signed); false: when not 0
    int NameAt = 0;   // record offset of the name
    int NameWidth = 0;
    int OptionsAt = 0; // record offset of the logging options word
    int UnitAt = -1;   // record offset of the unit text; -1: the model keeps none
    int UnitWidth = 0;
    bool TitleWithUnit = false; // a chart's series title carries the unit
};

// The channel record layout of a logger type; nullptr for types without one.
[[nodiscard]] const TChannelLayout* ChannelLayout(int loggerType);

// A text field of a configuration image: its first byte and its width.
struct TTextField {
    int At = 0;
    int Width = 0;
};
// Where a model keeps the site (logger) name its overview shows; nothing for
// types without a configuration image of their own.
[[nodiscard]] std::optional<TTextField> SiteNameField(int loggerType);

// The channel (1..N) a stored series belongs to: the channel's own series or
// one of its derived series. 0 for the logger's own series (restarts,
// internal sensors, events, positions, pictures) and for ids the model does
// not use. A K9 FX driving a sampler gives the sampler series of channels 1,
// 3 and 6 to those channels, although the same ids are the Flow/Total and
// Check Count ids of channels 11, 13 and 16.
[[nodiscard]] int SeriesChannel(const TLoggerProfile& profile, int dataId);

// The name a channel (1..N) is shown and exported by: its configured name,
// or "ID <n>" when the configuration holds none.
[[nodiscard]] QString ChannelName(const TChannelLayout& layout, const QByteArray& image, int channel);

// The text of one of the logger's own series ("Battery Voltage", "SMS
// Received", "Camera", ...) of a model; empty when the model has none under
// dataId. Read in the current language.
[[nodiscard]] QString LoggerSeriesText(int loggerType, int dataId);

// A zero-terminated Windows-1252 text of at most width bytes at byte at of
// image; bytes beyond the image read as the end of the text.
[[nodiscard]] QString ImageText(const QByteArray& image, int at, int width);
// The signed 16-bit little-endian word at byte at; 0 beyond the image.
[[nodiscard]] int ImageWord(const QByteArray& image, int at);
