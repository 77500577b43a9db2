/*
 * Works out which stored series a logger offers by reading its configuration bytes through
 * per-model tables. A logger type selects a channel layout, a set of derived series and a list of
 * trailing series, and BuildCatalogue walks these in display order for both the screen and the
 * export list. A data id is the channel number plus a fixed offset; the builder adds that offset
 * and SeriesChannel takes it off again, so both must use the same tables. Nothing is cached: each
 * call reads the profile afresh, and fields beyond the image read as zero or empty text.
 */
#include "SeriesCatalogue.h"

#include "FormatText.h"
#include "texts/Samplesstrings.h"
#include "TLoggerProfile.h"
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// Widths end where the record's next field starts: the Quendal FX keeps a
// flag byte at +16 right after its 16-byte name, the K9 X its options word
// at +22 after a 20-byte name.
constexpr TChannelLayout kK6{.Channels = 6, .Start = 96, .Stride = 164, .NameAt = 2, .NameWidth = 12,
                             .OptionsAt = 14};
constexpr TChannelLayout kK4{.Channels = 4, .Start = 8, .Stride = 164, .NameAt = 2, .NameWidth = 12,
                             .OptionsAt = 14};
constexpr TChannelLayout kBrellow{.Channels = 4, .Start = 260, .Stride = 164, .NameAt = 2, .NameWidth = 12,
                                  .OptionsAt = 14};
constexpr TChannelLayout kK9X{.Channels = 20, .Start = 2000, .Stride = 400, .NameAt = 2, .NameWidth = 20,
                              .OptionsAt = 22, .UnitAt = 66, .UnitWidth = 8, .TitleWithUnit = true};
constexpr TChannelLayout kK4FX{.Channels = 6, .Start = 56, .Stride = 72, .NameAt = 8, .NameWidth = 16,
                               .OptionsAt = 64, .UnitAt = 24, .UnitWidth = 6};
constexpr TChannelLayout kK9FX{.Channels = 20, .Start = 2600, .Stride = 200, .NameAt = 8, .NameWidth = 20,
                               .OptionsAt = 72, .UnitAt = 28, .UnitWidth = 8, .TitleWithUnit = true};
constexpr TChannelLayout kBrellowFX{.Channels = 6, .Start = 364, .Stride = 80, .NameAt = 8, .NameWidth = 20,
                                    .OptionsAt = 68, .UnitAt = 28, .UnitWidth = 8, .TitleWithUnit = true};
// The only layout with InUsePositive, so a negative in-use word such as -1 means unused here,
// while in the others it means in use.
constexpr TChannelLayout kQuendalFX{.Channels = 10, .Start = 56, .Stride = 40, .InUseAt = 18, .InUsePositive = true,
                                    .NameAt = 0, .NameWidth = 16, .OptionsAt = 38, .UnitAt = 32, .UnitWidth = 6};
constexpr TChannelLayout kK8{.Channels = 50, .Start = 4528, .Stride = 108, .InUseAt = 12, .NameAt = 16,
                             .NameWidth = 21, .OptionsAt = 100, .UnitAt = 37, .UnitWidth = 11,
                             .TitleWithUnit = true};

// One derived series: the options-word bit that offers it, its suffix and
// the data id offset from the channel number.
struct TDerived {
    // A bit index, tested as 1u << Bit against the 16-bit options word, so it must be 0 to 15
    // wherever the bits are tested.
    int Bit;
    const TText* Suffix;
    int Offset;
};

using TDerivedRow = std::array<TDerived, 4>;

// Steps of 10 suit the models with six or four channels: channel 3 has Min 13, Max 23, Deviation
// 33 and Flow/Total 43. Ids 7 to 9 stay free for the logger's own series.
constexpr TDerivedRow kDerivedK6{{{8, &Samplesstrings::Min, 10},
                                  {9, &Samplesstrings::Max, 20},
                                  {10, &Samplesstrings::Deviation, 30},
                                  {11, &Samplesstrings::FlowTotal, 40}}};
// The step of 20 equals the channel count, so the ranges touch without overlapping: Min of channel
// 20 is id 40 and Max of channel 1 is id 41.
constexpr TDerivedRow kDerivedK9X{{{8, &Samplesstrings::Min, 20},
                                   {9, &Samplesstrings::Max, 40},
                                   {10, &Samplesstrings::Deviation, 60},
                                   {11, &Samplesstrings::FlowTotal, 80}}};
// Bit 2 with offset 60 is left out here; later offsets keep their places, so the table cannot be
// numbered by position.
constexpr TDerivedRow kDerivedFX{{{0, &Samplesstrings::Min, 20},
                                  {1, &Samplesstrings::Max, 40},
                                  {3, &Samplesstrings::FlowTotal, 80},
                                  {4, &Samplesstrings::CheckCount, 100}}};
// The export list offers the Brellow FX's Deviation as well.
constexpr std::array<TDerived, 5> kDerivedBrellowFXExport{{{0, &Samplesstrings::Min, 20},
                                                          {1, &Samplesstrings::Max, 40},
                                                          {2, &Samplesstrings::Deviation, 60},
                                                          {3, &Samplesstrings::FlowTotal, 80},
                                                          {4, &Samplesstrings::CheckCount, 100}}};
constexpr TDerivedRow kDerivedQuendal{{{8, &Samplesstrings::Min, 20},
                                       {9, &Samplesstrings::Max, 40},
                                       {11, &Samplesstrings::FlowTotal, 80},
                                       {12, &Samplesstrings::CheckCount, 100}}};
// Offsets step by 50 for the 50 channels, up to id 250. Here bit 2 is Flow/Total and bit 3 is
// Deviation, the reverse of the K9 FX and Brellow FX export tables, so the rows are not
// interchangeable.
constexpr TDerivedRow kDerivedK8{{{0, &Samplesstrings::Min, 50},
                                  {1, &Samplesstrings::Max, 100},
                                  {2, &Samplesstrings::FlowTotal, 150},
                                  {3, &Samplesstrings::Deviation, 200}}};
// The K9 FX: Min, Max and Deviation, then Flow/Total and Check Count unless
// the channel carries the sampler series.
constexpr std::array<TDerived, 3> kDerivedK9FXHead{{{0, &Samplesstrings::Min, 20},
                                                    {1, &Samplesstrings::Max, 40},
                                                    {2, &Samplesstrings::Deviation, 60}}};
constexpr std::array<TDerived, 2> kDerivedK9FXTail{{{3, &Samplesstrings::FlowTotal, 80},
                                                    {4, &Samplesstrings::CheckCount, 100}}};
// Bit -1 stands for no option bit. These rows must go through AddDerived with testBits false,
// because shifting by -1 is undefined.
constexpr std::array<TDerived, 4> kSampler{{{-1, &Samplesstrings::SamplerOnSample, 80},
                                            {-1, &Samplesstrings::SamplerTrigSample, 90},
                                            {-1, &Samplesstrings::SamplerLastSample, 100},
                                            {-1, &Samplesstrings::SamplerFirstSample, 110}}};
// A mask applied directly to LogFlags, unlike TDerived::Bit, which is an index.
constexpr int kLogFlagSampler = 8;

// A trailing entry offered when the word at WordAt is > 0 (WordAt < 0:
// always offered).
struct TTrailing {
    const TText* Text;
    int DataId;
    int WordAt;
};

constexpr int kAlways = -1;
constexpr int kSmsDataId = kSmsSeriesDataId;

// The order within each list is the display order. The ids lie outside those of the same type's
// channels and derived series, so SeriesChannel gives 0 for them; a new entry must keep to that.
// Entries may share one word, as the three position series of type 14 do, and then appear or
// vanish together.
std::vector<TTrailing> Trailing(int type)
{
    using namespace Samplesstrings;
    switch (type) {
    case 5:
        return {{&Camera, 63, 1234}, {&Battery, 7, 1242}, {&Supply, 8, 1256}, {&IntTemp, 9, 1270}};
    case 8:
        return {{&Supply, 8, 752}, {&IntTemp, 9, 754}};
    case 11:
        return {{&Supply, 7, 252}, {&RSSI, 8, 254}, {&IntTemp, 9, 256}};
    case 10:
        return {{&Camera, 127, 574}};
    case 12:
        return {{&Battery, 7, 488}, {&Supply, 8, 490}, {&IntTemp, 9, 492}};
    case 13:
        return {{&SMS, 121, kAlways}, {&Voice, 122, kAlways}, {&ImageTaken, 123, 402}, {&Camera, 127, 402}};
    case 14:
        return {{&Supply, 7, 846},          {&RSSI, 8, 844},           {&IntTemp, 9, 848},
                {&SMS, 121, kAlways},       {&Latitude, 124, 1586},    {&Longitude, 125, 1586},
                {&Altitude, 126, 1586}};
    default:
        return {};
    }
}

// The data ids that have stored month files; a series with stored data is
// offered whatever its configuration flags say now.
using TStoredIds = std::set<int>;

// Appends the derived series of one channel in table order. With the K6 table, channel 3 and
// options 0x0300, bits 8 and 9 add Min as id 13 and Max as id 23; a stored id 43 would add
// Flow/Total although bit 11 is clear. The name passed in is the bare one, so derived entries
// carry no unit.
template <typename Rows>
void AddDerived(std::vector<TSeriesEntry>& out, const Rows& rows, const QString& name, int channel, unsigned options,
                const TStoredIds& stored, bool testBits = true)
{
    for (const TDerived& d : rows)
        if (!testBits || (options & (1u << d.Bit)) || stored.count(channel + d.Offset))
            out.push_back({name + Tr(*d.Suffix), channel + d.Offset, false, channel});
}

} // namespace

// The pointer refers to a constant with static lifetime, so callers may keep it and must not free
// it. Types 17 and 18 share one layout.
const TChannelLayout* ChannelLayout(int loggerType)
{
    switch (loggerType) {
    case 5: return &kK6;
    case 8: return &kK4;
    case 11: return &kBrellow;
    case 10: return &kK9X;
    case 12: return &kK4FX;
    case 13: return &kK9FX;
    case 14: return &kBrellowFX;
    case 15: return &kQuendalFX;
    case 17:
    case 18: return &kK8;
    default: return nullptr;
    }
}

// Site names end where the next field begins: 20 bytes (19 characters and
// the end) for most models, 22 for the K9 X (its PIN word follows at 22),
// 21 for the K8 family.
std::optional<TTextField> SiteNameField(int loggerType)
{
    switch (loggerType) {
    case 5: return TTextField{1082, 20};
    case 8: return TTextField{664, 20};
    case 10: return TTextField{0, 22};
    case 11:
    case 12:
    case 13:
    case 14:
    // Types 16 and 19 have a site name here but no channel layout, so a known site name does not
    // imply channels.
    case 15:
    case 16:
    case 19: return TTextField{0, 20};
    case 17:
    case 18: return TTextField{14, 21};
    default: return std::nullopt;
    }
}

QString ImageText(const QByteArray& image, int at, int width)
{
    if (at < 0 || width <= 0 || at >= image.size())
        return {};
    // The checks above keep sliced within its range, and the width is cut to what remains: 20
    // bytes asked for at byte 95 of a 100-byte image gives 5.
    const QByteArrayView field = QByteArrayView(image).sliced(at, qMin<qsizetype>(width, image.size() - at));
    const qsizetype nul = field.indexOf('\0');
    // A field filled to its last byte has no terminator and is taken at full width.
    return FromWindows1252(nul < 0 ? field : field.first(nul));
}

int ImageWord(const QByteArray& image, int at)
{
    // Both bytes must lie in the image; a word cut off after its first byte reads as 0.
    if (at < 0 || at + 1 >= image.size())
        return 0;
    // The uint8_t casts stop a char of 0x80 or above from spreading its sign into the other byte.
    // The final int16_t restores the sign of the whole word, so bytes FE FF give -2.
    return int16_t(uint16_t(uint8_t(image[at]) | (uint8_t(image[at + 1]) << 8)));
}

namespace {

// The offsets from the channel number of the derived series a model family
// can offer (for the Brellow FX including the export's Deviation).
std::vector<int> DerivedOffsets(int type)
{
    // Has to list every offset that BuildCatalogue can use for the type, except the sampler rows,
    // which SeriesChannel checks itself. An offset missing here would leave stored files of that
    // series without a channel.
    std::vector<int> offsets;
    const auto take = [&offsets](const auto& rows) {
        for (const TDerived& d : rows)
            offsets.push_back(d.Offset);
    };
    switch (type) {
    case 5:
    case 8:
    case 11: take(kDerivedK6); break;
    case 10: take(kDerivedK9X); break;
    case 12: take(kDerivedFX); break;
    case 13:
        take(kDerivedK9FXHead);
        take(kDerivedK9FXTail);
        break;
    case 14: take(kDerivedBrellowFXExport); break;
    case 15: take(kDerivedQuendal); break;
    case 17:
    case 18: take(kDerivedK8); break;
    default: break;
    }
    return offsets;
}

// BuildCatalogue repeats these three numbers in its own test, so the two must change together.
bool IsSamplerChannel(int channel)
{
    return channel == 1 || channel == 3 || channel == 6;
}

} // namespace

int SeriesChannel(const TLoggerProfile& profile, int dataId)
{
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    if (!layout || dataId < 1)
        return 0;
    // A channel's own series has the channel number as its id, so no offset is tried for it.
    if (dataId <= layout->Channels)
        return dataId;
    // Has to come before the general offsets, which would claim the same ids. With the flag set,
    // id 91 fails offset 80 (91 - 80 = 11) and matches offset 90 as channel 1; without it, the
    // loop below gives channel 11. Id 92 matches no sampler channel and goes on to channel 12
    // either way.
    if (profile.Type == 13 && (profile.LogFlags & kLogFlagSampler))
        for (const TDerived& d : kSampler)
            if (const int n = dataId - d.Offset; IsSamplerChannel(n))
                return n;
    // Each family's offsets are far enough apart that at most one matches.
    for (const int offset : DerivedOffsets(profile.Type))
        if (const int n = dataId - offset; n >= 1 && n <= layout->Channels)
            return n;
    return 0;
}

QString ChannelName(const TChannelLayout& layout, const QByteArray& image, int channel)
{
    // Channels count from 1, so 0 would point before the first record. For the K9 X, channel 3
    // starts at 2000 + 400 * 2 = 2800 and its name at 2802.
    const int record = layout.Start + layout.Stride * (channel - 1);
    const QString name = ImageText(image, record + layout.NameAt, layout.NameWidth);
    // A channel whose name is blank (a K8 whose sensors are not configured
    // yet, a channel unused now) is named by its id, never by nothing.
    if (!name.trimmed().isEmpty())
        return name;
    return FormatText(Tr(Samplesstrings::UnnamedChannel), {QString::number(channel)});
}

QString LoggerSeriesText(int loggerType, int dataId)
{
    // Id 0 is answered before the type is looked at, so it has a text even for an unknown type.
    if (dataId == 0)
        return Tr(Samplesstrings::Restarts);
    // WordAt is ignored, so a series keeps its text even when the configuration no longer offers
    // it.
    for (const TTrailing& t : Trailing(loggerType))
        if (t.DataId == dataId)
            return Tr(*t.Text);
    return {};
}

namespace {

// Builds the list in one pass: restarts, then each channel followed by its derived series, then
// the trailing entries. forExport changes the restarts rule, the units, the Brellow FX table and
// the SMS entry; the rest is common to both lists.
std::vector<TSeriesEntry> BuildCatalogue(const TLoggerProfile& profile, bool forExport, const TStoredIds& stored)
{
    std::vector<TSeriesEntry> out;
    const int type = profile.Type;
    if (forExport || (type != 17 && type != 18))
        out.push_back({Tr(Samplesstrings::Restarts), 0});
    const TChannelLayout* layout = ChannelLayout(type);
    if (!layout)
        return out;
    // A profile whose configuration is not held yet (an unload before any
    // read) still offers its stored series: every field reads as empty.
    static const QByteArray kNoImage;
    // The held pointer is kept apart from image because the trailing entries must tell a missing
    // configuration from one full of zeros.
    const QByteArray* held = profile.ModelImage();
    const QByteArray* image = held ? held : &kNoImage;

    const bool sampler = type == 13 && (profile.LogFlags & kLogFlagSampler);
    for (int n = 1; n <= layout->Channels; ++n) {
        const int record = layout->Start + layout->Stride * (n - 1);
        const int inUse = ImageWord(*image, record + layout->InUseAt);
        // Any stored id of the channel counts, derived ones included. On type 5, files for id 43
        // alone bring back unused channel 3, with its base entry as well as Flow/Total.
        const bool hasStored = std::any_of(stored.begin(), stored.end(),
                                           [&](int id) { return SeriesChannel(profile, id) == n; });
        if ((layout->InUsePositive ? inUse <= 0 : inUse == 0) && !hasStored)
            continue;
        const QString name = ChannelName(*layout, *image, n);
        // The cast removes the sign extension, so a word with bit 15 set does not also set the
        // bits above it.
        const unsigned options = uint16_t(ImageWord(*image, record + layout->OptionsAt));
        const QString unit = forExport && layout->UnitAt >= 0
                                 ? ImageText(*image, record + layout->UnitAt, layout->UnitWidth)
                                 : QString();
        // An empty unit gives neither parentheses nor UnitFlag, so a set flag means that the text
        // really ends with a unit.
        if (unit.isEmpty())
            out.push_back({name, n, false, n});
        else
            out.push_back({name + QStringLiteral(" (") + unit + QLatin1Char(')'), n, true, n});
        switch (type) {
        case 5:
        case 8:
        case 11: AddDerived(out, kDerivedK6, name, n, options, stored); break;
        case 10: AddDerived(out, kDerivedK9X, name, n, options, stored); break;
        case 12: AddDerived(out, kDerivedFX, name, n, options, stored); break;
        case 14:
            if (forExport)
                AddDerived(out, kDerivedBrellowFXExport, name, n, options, stored);
            else
                AddDerived(out, kDerivedFX, name, n, options, stored);
            break;
        case 15: AddDerived(out, kDerivedQuendal, name, n, options, stored); break;
        case 17:
        case 18: AddDerived(out, kDerivedK8, name, n, options, stored); break;
        case 13:
            AddDerived(out, kDerivedK9FXHead, name, n, options, stored);
            // The sampler rows replace Flow/Total and Check Count, whose ids 81 and 101 for
            // channel 1 they reuse. The same id can also appear under another channel: 91 is
            // listed for channel 1 here and as Flow/Total of channel 11, and only the entry's
            // Channel tells them apart.
            if (sampler && (n == 1 || n == 3 || n == 6))
                AddDerived(out, kSampler, name, n, options, stored, false);
            else
                AddDerived(out, kDerivedK9FXTail, name, n, options, stored);
            break;
        default: break;
        }
    }
    for (const TTrailing& t : Trailing(type)) {
        // Skipped before the stored check, so even existing SMS files do not bring the entry into
        // the export list.
        if (forExport && t.DataId == kSmsDataId)
            continue;
        // Without a held configuration even the kAlways entries need stored files. kAlways is
        // tested before the word is read, since ImageWord gives 0 for offset -1 and would hide
        // them.
        if ((held && (t.WordAt == kAlways || ImageWord(*image, t.WordAt) > 0)) || stored.count(t.DataId))
            out.push_back({Tr(*t.Text), t.DataId});
    }
    return out;
}

} // namespace

std::vector<TSeriesEntry> BuildSeriesCatalogue(const TLoggerProfile& profile, const std::set<int>& storedIds)
{
    return BuildCatalogue(profile, false, storedIds);
}

std::vector<TSeriesEntry> BuildExportCatalogue(const TLoggerProfile& profile, const std::set<int>& storedIds)
{
    return BuildCatalogue(profile, true, storedIds);
}
