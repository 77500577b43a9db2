// ctest-label: regional
#include "TLoggerProfile.h"

#include <gtest/gtest.h>

#include <functional>

namespace t_logger_profile_test {

namespace {

// Pins the starting state: the numbers checked are zero except CommsAddr, which is -3, and the
// calibration block exists from the start as 256 zero bytes, while the model images checked are
// not yet allocated.
TEST(TLoggerProfileTest, NewProfileIsEmpty)
{
    const TLoggerProfile p;
    EXPECT_EQ(p.CommsAddr, -3);
    EXPECT_EQ(p.Type, 0);
    EXPECT_EQ(p.SOD, 0);
    EXPECT_EQ(p.EOD, 0);
    EXPECT_EQ(p.LogFlags, 0);
    EXPECT_EQ(p.ChannelCount, 0);
    EXPECT_EQ(p.CalibrationBlock, QByteArray(256, '\0'));
    for (const TLiveValue& v : p.LiveValues) {
        EXPECT_EQ(v.Value1, 0.0f);
        EXPECT_EQ(v.Flag, 0);
    }
    EXPECT_TRUE(p.Connection.IPAddress.isEmpty());
    EXPECT_EQ(p.Connection.Type, 0);
    EXPECT_EQ(p.ModelImage(), nullptr);
    EXPECT_FALSE(p.K8Image || p.K9XImage || p.LookupTable || p.SamplerBlock || p.K8CalibrationTable);
}

TEST(TLoggerProfileTest, SetLoggerTypeAllocatesTheModelImage)
{
    struct TCase {
        int Type;
        std::unique_ptr<QByteArray> TLoggerProfile::*Image;
        int Size;
        int Channels;
    };
    // Each row names its image by member pointer, so one loop can check differently named fields.
    // Types 17 and 18 share K8Image, and 16 and 19 share BrellowGTImage.
    const TCase cases[] = {
        {5, &TLoggerProfile::K6Image, 1280, 6},
        {8, &TLoggerProfile::K4Image, 768, 4},
        {10, &TLoggerProfile::K9XImage, 10000, 20},
        {11, &TLoggerProfile::BrellowImage, 1280, 4},
        {12, &TLoggerProfile::K4FXImage, 812, 6},
        {13, &TLoggerProfile::K9FXImage, 11400, 20},
        {14, &TLoggerProfile::BrellowFXImage, 1616, 6},
        {15, &TLoggerProfile::QuendalFXImage, 812, 10},
        {16, &TLoggerProfile::BrellowGTImage, 260, 0},
        {17, &TLoggerProfile::K8Image, 15636, 50},
        {18, &TLoggerProfile::K8Image, 15636, 50},
        {19, &TLoggerProfile::BrellowGTImage, 260, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TLoggerProfile p;
        // A value no row expects, so that the 0 channels of types 16 and 19 must come from
        // SetLoggerType and not from the default.
        p.ChannelCount = 99;
        p.SetLoggerType(c.Type);
        EXPECT_EQ(p.Type, c.Type);
        ASSERT_TRUE(p.*c.Image);
        EXPECT_EQ(*(p.*c.Image), QByteArray(c.Size, '\0'));
        // Compares addresses: ModelImage has to hand out the profile's own buffer, not a copy of
        // it.
        EXPECT_EQ(p.ModelImage(), (p.*c.Image).get());
        EXPECT_EQ(p.ChannelCount, c.Channels);
        EXPECT_EQ(bool(p.LookupTable), c.Type == 10);
        if (p.LookupTable) {
            EXPECT_EQ(p.LookupTable->size(), 2560);
        }
        // Sampler block and K8 calibration table belong to their users.
        EXPECT_FALSE(p.SamplerBlock || p.K8CalibrationTable);
    }
}

// An image is allocated only when it is absent: bytes written under one type survive a change to
// another type and back, and also setting the same type twice.
TEST(TLoggerProfileTest, TypeChangesKeepEarlierImagesAndUnknownTypesKeepChannels)
{
    TLoggerProfile p;
    p.SetLoggerType(12);
    (*p.K4FXImage)[100] = 'x';
    p.SetLoggerType(14);
    EXPECT_EQ(p.ChannelCount, 6);
    p.SetLoggerType(12);
    EXPECT_EQ(p.K4FXImage->at(100), 'x');
    ASSERT_TRUE(p.BrellowFXImage);

    p.SetLoggerType(13);
    (*p.K9FXImage)[5] = 'y';
    p.SetLoggerType(13);
    EXPECT_EQ(p.K9FXImage->at(5), 'y');

    // The 20 channels are left over from type 13. These types set Type but keep the channel count,
    // and ModelImage gives null although images from earlier types were allocated.
    for (const int other : {9, 6, 7, 0}) {
        SCOPED_TRACE(other);
        p.SetLoggerType(other);
        EXPECT_EQ(p.Type, other);
        EXPECT_EQ(p.ChannelCount, 20);
        EXPECT_EQ(p.ModelImage(), nullptr);
    }
}

// Stores the low byte first: 0x1255 becomes 55 12, and -0x30, which is 0xFFD0, becomes D0 FF. The
// image must reach at least to at + 1.
void PutWord(QByteArray& image, int at, int16_t v)
{
    image[at] = char(v & 0xFF);
    image[at + 1] = char((uint16_t(v) >> 8) & 0xFF);
}

// The format value's high four bits count the zeros before the point and the low four those after
// it: 0x13 gives "0.000" and 0x21 gives "00.0". A value of zero or below gives an empty text.
TEST(TLoggerProfileTest, SensorFormatFollowsTheModelImage)
{
    struct TCase {
        const char* Label;
        int Type;
        int Index;
        std::function<void(TLoggerProfile&)> Fill;
        const char* Expected;
    };
    const auto none = [](TLoggerProfile&) {};
    // Channel values sit at a start plus index times a row size, such as 4576 + 108 * 3 for K8
    // channel 3. The same byte 0xF0 reads as 15 digits for K8 but as negative for Quendal FX,
    // which takes the high byte of its word: 0x1255 counts as 0x12, "0.00". An index below zero
    // gives "00.00" with or without a model, and one past the rows "00.000".
    const TCase cases[] = {
        {"negative index", 17, -1, none, "00.00"},
        {"negative index, no model", 0, -1, none, "00.00"},
        {"K8 0x22", 17, 3, [](TLoggerProfile& p) { (*p.K8Image)[4576 + 108 * 3] = char(0x22); }, "00.00"},
        {"Pindrel 0x13", 18, 49, [](TLoggerProfile& p) { (*p.K8Image)[4576 + 108 * 49] = char(0x13); }, "0.000"},
        {"K8 0xF0 is unsigned", 17, 0, [](TLoggerProfile& p) { (*p.K8Image)[4576] = char(0xF0); }, "000000000000000."},
        {"K8 index past the channels", 17, 50, none, "00.000"},
        {"K4 FX value 2", 12, 5, [](TLoggerProfile& p) { PutWord(*p.K4FXImage, 122 + 72 * 5, 2); }, ".00"},
        {"K4 FX fixed row 6", 12, 6, none, "00.00"},
        {"K4 FX fixed row 8", 12, 8, none, "00.0"},
        {"K4 FX past the rows", 12, 9, none, "00.000"},
        {"K9 FX 0x20", 13, 19, [](TLoggerProfile& p) { PutWord(*p.K9FXImage, 2686 + 200 * 19, 0x20); }, "00."},
        {"K9 FX negative word", 13, 0, [](TLoggerProfile& p) { PutWord(*p.K9FXImage, 2686, -0x30); }, ""},
        {"Brellow FX fixed row 7", 14, 7, none, "00."},
        {"Brellow FX channel", 14, 1, [](TLoggerProfile& p) { PutWord(*p.BrellowFXImage, 368 + 80, 0x21); }, "00.0"},
        {"Quendal FX high byte", 15, 2, [](TLoggerProfile& p) { PutWord(*p.QuendalFXImage, 72 + 80, 0x1255); }, "0.00"},
        {"Quendal FX 0xF0 is negative", 15, 0, [](TLoggerProfile& p) { (*p.QuendalFXImage)[73] = char(0xF0); }, ""},
        {"zero format value", 13, 4, none, ""},
        {"K6 any index", 5, 2, none, "00.000"},
        {"no model", 0, 0, none, "00.000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile p;
        // Has to come before Fill, which writes through the image pointer that this call
        // allocates.
        p.SetLoggerType(c.Type);
        c.Fill(p);
        EXPECT_EQ(p.GetSensorFormat(c.Index), QString::fromLatin1(c.Expected));
    }
}

} // namespace

} // namespace t_logger_profile_test
