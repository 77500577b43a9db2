/*
 * Checks which series the samples view and the export list offer for a logger, with their order,
 * texts and data ids. The cases set a logger type, write words and texts into the configuration
 * image at that model's byte offsets, and compare what the two builders return. SetLoggerType has
 * to come before the writes, because a profile with just its Type assigned holds no image. A
 * derived series has the channel number plus a step as its id, and the step differs by model.
 */
#include "SeriesCatalogue.h"

#include "TLoggerProfile.h"
#include "ViewsFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace series_catalogue_test {

namespace {

using TEntries = std::vector<TSeriesEntry>;

// Renders a list as "[Rain 2] [Rain (Min) 12] " for failure messages. The third member of an entry
// is left out, so lists that differ just there print alike.
std::string Describe(const TEntries& entries)
{
    std::string out;
    for (const TSeriesEntry& e : entries)
        out += "[" + e.Text.toStdString() + " " + std::to_string(e.DataId) + "] ";
    return out;
}

struct TCatalogueCase {
    const char* Name;
    int Type;
    int16_t LogFlags;
    std::function<void(TLoggerProfile&)> Fill;
    TEntries Expected;
};

TEST(SeriesCatalogueTest, EntriesPerModel)
{
    const TCatalogueCase cases[] = {
        {"K6 zeroed image", 5, 0, {}, {{"Logger Restarts", 0}}},
        {"K9 FX zeroed image", 13, 0, {}, {{"Logger Restarts", 0}, {"SMS Received", 121}, {"Voice Call", 122}}},
        {"Brellow FX zeroed image", 14, 0, {}, {{"Logger Restarts", 0}, {"SMS Received", 121}}},
        {"Brellow GT", 16, 0, {}, {{"Logger Restarts", 0}}},
        {"Brellow GT 4G", 19, 0, {}, {{"Logger Restarts", 0}}},
        {"type without a model", 7, 0, {}, {{"Logger Restarts", 0}}},
        {"K8 zeroed image has no restarts and no camera", 17, 0, {}, {}},
        {"K6 channel 2 Rain with Min and Flow/Total", 5, 0,
         [](TLoggerProfile& p) {
             // The flag word is at +14 (260 + 14 = 274). Bit 8 gives Min at 2 + 10 = 12 and bit 11
             // gives Flow/Total at 2 + 40 = 42.
             PutWord(p, 260, 3);        // channel 2 record at 96 + 164
             PutText(p, 262, "Rain");
             PutWord(p, 274, 0x0900);   // bits 8 and 11
         },
         {{"Logger Restarts", 0}, {"Rain", 2}, {"Rain (Min)", 12}, {"Rain (Flow/Total)", 42}}},
        {"K6 negative source word is in use; trailing words", 5, 0,
         [](TLoggerProfile& p) {
             // A negative source word still marks the channel as in use, while the temperature
             // word below must be above zero to add its entry.
             PutWord(p, 96, -1);
             PutText(p, 98, "Level");
             PutWord(p, 1234, 2);  // camera resolution
             PutWord(p, 1242, 0);  // battery off
             PutWord(p, 1256, 60); // supply
             PutWord(p, 1270, -5); // temperature: not > 0
         },
         {{"Logger Restarts", 0}, {"Level", 1}, {"Camera", 63}, {"Supply Voltage", 8}}},
        {"K4 all four derived series and trailing", 8, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 8 + 164 * 3, 1); // channel 4
             PutText(p, 10 + 164 * 3, "T");
             PutWord(p, 22 + 164 * 3, 0x0F00);
             PutWord(p, 752, 1);
             PutWord(p, 754, 1);
         },
         {{"Logger Restarts", 0}, {"T", 4}, {"T (Min)", 14}, {"T (Max)", 24}, {"T (Deviation)", 34},
          {"T (Flow/Total)", 44}, {"Supply Voltage", 8}, {"Internal Temperature", 9}}},
        {"Brellow keeps supply under 7 and RSSI under 8", 11, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 252, 1);
             PutWord(p, 254, 1);
             PutWord(p, 256, 1);
         },
         {{"Logger Restarts", 0}, {"Supply Voltage", 7}, {"RSSI", 8}, {"Internal Temperature", 9}}},
        {"K9 X offsets 20 to 80 and camera", 10, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 2000 + 400, 1); // channel 2
             PutText(p, 2002 + 400, "Flow");
             PutWord(p, 2022 + 400, 0x0F00);
             PutWord(p, 574, 1);
         },
         {{"Logger Restarts", 0}, {"Flow", 2}, {"Flow (Min)", 22}, {"Flow (Max)", 42}, {"Flow (Deviation)", 62},
          {"Flow (Flow/Total)", 82}, {"Camera", 127}}},
        {"K4 FX ignores bit 2", 12, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 56, 1);
             PutText(p, 64, "Q");
             // Here the flags are in the low bits. Bit 2 is set too but yields nothing, so id 61
             // stays absent; bit 4 gives Check Count at 1 + 100 = 101.
             PutWord(p, 120, 0x001F); // bits 0 to 4
             PutWord(p, 488, 1);
         },
         {{"Logger Restarts", 0}, {"Q", 1}, {"Q (Min)", 21}, {"Q (Max)", 41}, {"Q (Flow/Total)", 81},
          {"Q (Check Count)", 101}, {"Battery Voltage", 7}}},
        {"Brellow FX supply before RSSI, GPS entries", 14, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 846, 1);
             PutWord(p, 844, 1);
             PutWord(p, 1586, 10);
         },
         {{"Logger Restarts", 0}, {"Supply Voltage", 7}, {"RSSI", 8}, {"SMS Received", 121}, {"Latitude", 124},
          {"Longitude", 125}, {"Altitude", 126}}},
        {"Quendal FX negative log rate hides the channel", 15, 0,
         [](TLoggerProfile& p) {
             // A negative log rate takes the channel out of the list even though it has a name,
             // unlike the K6 source word, where -1 counts as in use.
             PutWord(p, 56 + 18, -1);
             PutText(p, 56, "Hidden");
             PutWord(p, 96 + 18, 30); // channel 2
             PutText(p, 96, "Stage");
             PutWord(p, 96 + 38, 0x1B00); // bits 8, 9, 11, 12
         },
         {{"Logger Restarts", 0}, {"Stage", 2}, {"Stage (Min)", 22}, {"Stage (Max)", 42},
          {"Stage (Flow/Total)", 82}, {"Stage (Check Count)", 102}}},
        {"K8 Flow/Total before Deviation", 18, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 4528 + 12, 1);
             PutText(p, 4544, "Depth");
             // Derived ids step by 50 here. Flow/Total takes 151 and Deviation 201, the reverse of
             // the other models, where Deviation has the lower id.
             PutWord(p, 4528 + 100, 0x000F);
         },
         {{"Depth", 1}, {"Depth (Min)", 51}, {"Depth (Max)", 101}, {"Depth (Flow/Total)", 151},
          {"Depth (Deviation)", 201}}},
        {"K9 FX camera word adds Image Taken and Camera", 13, 0, [](TLoggerProfile& p) { PutWord(p, 402, 1); },
         {{"Logger Restarts", 0}, {"SMS Received", 121}, {"Voice Call", 122}, {"Image Taken", 123},
          {"Camera", 127}}},
        {"a channel without a name is named by its id", 5, 0,
         [](TLoggerProfile& p) {
             // The name field stays zero, so "ID 1" stands in for the name, in the derived text as
             // well. 0x0200 is bit 9, which gives Max at 1 + 20 = 21.
             PutWord(p, 96, 1);
             PutWord(p, 110, 0x0200);
         },
         {{"Logger Restarts", 0}, {"ID 1", 1}, {"ID 1 (Max)", 21}}},
    };
    for (const TCatalogueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        profile.SetLoggerType(c.Type);
        profile.LogFlags = c.LogFlags;
        // Calling an empty std::function throws std::bad_function_call, and the zeroed-image cases
        // have one.
        if (c.Fill)
            c.Fill(profile);
        const TEntries got = BuildSeriesCatalogue(profile);
        EXPECT_EQ(got, c.Expected) << Describe(got);
    }
}

// Channels 2 and 3 get the same two flag bits, so a difference between them comes from the channel
// number. With LogFlags 8, channel 3 keeps ids 83 and 103 under new texts and gains 93 and 113,
// while channel 2 is unchanged. With LogFlags 0 both are treated alike, so what ids 83 and 103
// mean depends on LogFlags.
TEST(SeriesCatalogueTest, K9FXSamplerTakesFlowAndCheckIdsOfChannelsOneThreeSix)
{
    const auto build = [](int16_t logFlags) {
        TLoggerProfile p;
        p.SetLoggerType(13);
        p.LogFlags = logFlags;
        for (const int n : {2, 3}) {
            const int record = 2600 + 200 * (n - 1);
            PutWord(p, record, 1);
            PutText(p, record + 8, n == 2 ? "A" : "B");
            PutWord(p, record + 72, 0x0018); // bits 3 and 4
        }
        return BuildSeriesCatalogue(p);
    };
    const TEntries tail{{"SMS Received", 121}, {"Voice Call", 122}};
    TEntries withSampler{{"Logger Restarts", 0}, {"A", 2}, {"A (Flow/Total)", 82}, {"A (Check Count)", 102},
                         {"B", 3}, {"B (On Sample)", 83}, {"B (On Trigger)", 93}, {"B (Bottle Last Sample)", 103},
                         {"B (Bottle First Sample)", 113}};
    withSampler.insert(withSampler.end(), tail.begin(), tail.end());
    EXPECT_EQ(build(8), withSampler) << Describe(build(8));

    TEntries without{{"Logger Restarts", 0}, {"A", 2}, {"A (Flow/Total)", 82}, {"A (Check Count)", 102},
                     {"B", 3}, {"B (Flow/Total)", 83}, {"B (Check Count)", 103}};
    without.insert(without.end(), tail.begin(), tail.end());
    EXPECT_EQ(build(0), without) << Describe(build(0));
}

// Each field is filled to its last byte, with a printable byte behind it. A reader that looked for
// a zero byte instead of stopping at the field's width would carry the X, or the unit, into the
// text.
TEST(SeriesCatalogueTest, NamesAndUnitsFillingTheirFieldsStopAtTheNextField)
{
    // Record offsets of the in-use word (and its value), the name, the
    // unit (-1: none) and their widths; the byte after each field is the
    // record's next field and holds a printable byte here.
    struct TCase {
        const char* Name;
        int Type;
        int Record; // channel 1's record
        int InUseAt;
        int NameAt;
        int NameWidth;
        int UnitAt;
        int UnitWidth;
    };
    const TCase cases[] = {
        {"K6", 5, 96, 0, 2, 12, -1, 0},
        {"K4", 8, 8, 0, 2, 12, -1, 0},
        {"Brellow", 11, 260, 0, 2, 12, -1, 0},
        {"K9 X", 10, 2000, 0, 2, 20, 66, 8},
        {"K4 FX", 12, 56, 0, 8, 16, 24, 6},
        {"K9 FX", 13, 2600, 0, 8, 20, 28, 8},
        {"Brellow FX", 14, 364, 0, 8, 20, 28, 8},
        {"Quendal FX: the flag byte at +16 follows the name", 15, 56, 18, 0, 16, 32, 6},
        {"K8", 17, 4528, 12, 16, 21, 37, 11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        PutText(p, c.Record + c.NameAt, QByteArray(c.NameWidth, 'N') + 'X');
        QString expected(c.NameWidth, 'N');
        if (c.UnitAt >= 0) {
            // Where the unit directly follows the name, as on the K9 FX (8 + 20 = 28), this
            // replaces the name's X with a 'U', still a printable byte.
            PutText(p, c.Record + c.UnitAt, QByteArray(c.UnitWidth, 'U') + 'X');
            expected += " (" + QString(c.UnitWidth, 'U') + ")";
        }
        PutWord(p, c.Record + c.InUseAt, 1);
        // The export list shows units and, for a K8 too, starts with Logger Restarts, so index 1
        // is channel 1 in each row. Later entries are not compared, because an X can land in a
        // flag word.
        const TEntries got = BuildExportCatalogue(p);
        ASSERT_GE(got.size(), 2u) << Describe(got);
        EXPECT_EQ(got[1].Text, expected);
        EXPECT_EQ(got[1].DataId, 1);
    }
}

TEST(SeriesCatalogueTest, WindowsCodePageNames)
{
    TLoggerProfile p;
    p.SetLoggerType(12);
    PutWord(p, 56, 1);
    // The literal is split because a hex escape takes every hex digit after it, so the C would
    // become part of it. In Windows-1252, 0xB0 is the degree sign and 0x80 the euro sign; Latin-1
    // has a control character at 0x80.
    PutText(p, 64, QByteArray("Temp \xB0" "C\x80"));
    const TEntries got = BuildSeriesCatalogue(p);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1].Text, QString::fromUtf8("Temp °C€"));
}

// Unlike the samples view, the export list appends a unit to the channel's own entry, whose third
// member is then true, leaves out SMS Received, and gives a K8 its Logger Restarts. Derived
// entries keep the bare name: "Stage (Min)", not "Stage (m) (Min)".
TEST(SeriesCatalogueTest, ExportListPerModel)
{
    const TCatalogueCase cases[] = {
        {"K9 X Stage with unit and Min", 10, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 3200, 1); // channel 4 at 2000 + 3 * 400
             PutText(p, 3202, "Stage");
             PutText(p, 3266, "m");
             PutWord(p, 3222, 0x0100);
         },
         {{"Logger Restarts", 0}, {"Stage (m)", 4, true}, {"Stage (Min)", 24}}},
        {"K9 X Stage without unit", 10, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 3200, 1);
             PutText(p, 3202, "Stage");
         },
         {{"Logger Restarts", 0}, {"Stage", 4}}},
        {"K6 keeps no unit", 5, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 260, 3);
             PutText(p, 262, "Rain");
             PutText(p, 260 + 66, "mm"); // bytes where a K9 X keeps its unit
         },
         {{"Logger Restarts", 0}, {"Rain", 2}}},
        {"Brellow FX channel 2 with every derived series", 14, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 444, 1); // channel 2 at 364 + 80
             PutText(p, 452, "Q");
             PutWord(p, 512, 0x001F);
         },
         {{"Logger Restarts", 0}, {"Q", 2}, {"Q (Min)", 22}, {"Q (Max)", 42}, {"Q (Deviation)", 62},
          {"Q (Flow/Total)", 82}, {"Q (Check Count)", 102}}},
        {"K9 FX zeroed image has no SMS", 13, 0, {}, {{"Logger Restarts", 0}, {"Voice Call", 122}}},
        {"Brellow FX zeroed image", 14, 0, {}, {{"Logger Restarts", 0}}},
        {"K8 starts with restarts; unit at +37", 17, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 4528 + 12, 1);
             PutText(p, 4528 + 16, "Flow");
             PutText(p, 4528 + 37, "l/s");
         },
         {{"Logger Restarts", 0}, {"Flow (l/s)", 1, true}}},
        {"Quendal FX unit at +32", 15, 0,
         [](TLoggerProfile& p) {
             PutWord(p, 56 + 18, 1);
             PutText(p, 56, "Lvl");
             PutText(p, 56 + 32, "cm");
         },
         {{"Logger Restarts", 0}, {"Lvl (cm)", 1, true}}},
        {"Brellow GT", 16, 0, {}, {{"Logger Restarts", 0}}},
    };
    for (const TCatalogueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        profile.SetLoggerType(c.Type);
        if (c.Fill)
            c.Fill(profile);
        const TEntries got = BuildExportCatalogue(profile);
        EXPECT_EQ(got, c.Expected) << Describe(got);
    }
}

TEST(SeriesCatalogueTest, ExportListOfAFullK8Has251Entries)
{
    TLoggerProfile p;
    p.SetLoggerType(17);
    for (int n = 0; n < 50; ++n) {
        const int record = 4528 + 108 * n;
        PutWord(p, record + 12, 1);
        PutText(p, record + 16, "C" + QByteArray::number(n + 1));
        PutText(p, record + 37, "u");
        PutWord(p, record + 100, 0x000F);
    }
    const TEntries got = BuildExportCatalogue(p);
    ASSERT_EQ(got.size(), 251u);
    // Deviation adds 200 to the channel number: 50 + 200 = 250. Channel 50's own entry follows the
    // restarts and 49 groups of five, at index 1 + 49 * 5 = 246.
    EXPECT_EQ(got.back(), (TSeriesEntry{"C50 (Deviation)", 250}));
    EXPECT_EQ(got[246], (TSeriesEntry{"C50 (u)", 50, true}));
}

} // namespace

// An unload before any configuration was read: the stored series are offered
// by their ids, in the samples view and in the export list alike.
TEST(SeriesCatalogue, AProfileWithoutAConfigurationOffersItsStoredSeries)
{
    TLoggerProfile profile;
    // Assigned directly, not through SetLoggerType, so that ModelImage() stays null.
    profile.Type = 13; // a K9 FX, no configuration image held
    ASSERT_EQ(profile.ModelImage(), nullptr);
    // Id 21 is taken as channel 1 plus the K9 FX step of 20, so it is listed beside ID 1 although
    // it comes after 2 in the input.
    EXPECT_EQ(BuildSeriesCatalogue(profile, {1, 2, 21, 121}),
              (TEntries{{"Logger Restarts", 0}, {"ID 1", 1}, {"ID 1 (Min)", 21}, {"ID 2", 2}, {"SMS Received", 121}}));
    EXPECT_EQ(BuildExportCatalogue(profile, {1, 2, 121}), (TEntries{{"Logger Restarts", 0}, {"ID 1", 1}, {"ID 2", 2}}));
    // Without stored ids just the restarts remain; the SMS and call entries that a zeroed K9 FX
    // image brings are absent.
    EXPECT_EQ(BuildSeriesCatalogue(profile), (TEntries{{"Logger Restarts", 0}}));
}

} // namespace series_catalogue_test
