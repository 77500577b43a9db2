#pragma once

#include <QString>

#include <vector>

class TLoggerProfile;

// One stored series a profile offers: the text shown for it and the data id
// its monthly store files are named with.
struct TSeriesEntry {
    QString Text;
    int DataId = 0;
    bool UnitFlag = false; // export list only: the text ends with the channel's unit in parentheses
    friend bool operator==(const TSeriesEntry&, const TSeriesEntry&) = default;
};

// The stored series of the profile's model in display order, computed from
// its logger type, its configuration image and LogFlags; never fails (a type
// without channels gives "Logger Restarts" alone). Texts are read in the
// current language.
[[nodiscard]] std::vector<TSeriesEntry> BuildSeriesCatalogue(const TLoggerProfile& profile);

// The export view's sensor list: the same catalogue, but "Logger Restarts"
// always comes first (K8 family too), a channel's base entry carries its unit
// as " (<unit>)" where the model keeps one, "SMS Received" is left out and
// the Brellow FX also offers Deviation.
[[nodiscard]] std::vector<TSeriesEntry> BuildExportCatalogue(const TLoggerProfile& profile);

// Where a model keeps its channel records in its configuration image.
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
};

// The channel record layout of a logger type; nullptr for types without one.
[[nodiscard]] const TChannelLayout* ChannelLayout(int loggerType);

// A zero-terminated Windows-1252 text of at most width bytes at byte at of
// image; bytes beyond the image read as the end of the text.
[[nodiscard]] QString ImageText(const QByteArray& image, int at, int width);
// The signed 16-bit little-endian word at byte at; 0 beyond the image.
[[nodiscard]] int ImageWord(const QByteArray& image, int at);
