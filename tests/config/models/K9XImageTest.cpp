#include "ImageCodec.h"
#include "K9XImage.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace k9_x_image_test {

namespace {

// The spin edits of the K9 X general pages take 0 up to the maximum their
// form gives them; a value beyond it is refused and leaves the image as it
// was. Offsets and maxima as the K9 X layout and its write-back state them.
TEST(K9XImage, GeneralPageSpinEditsStopAtTheirMaximum)
{
    struct TCase {
        const char* Path;
        quint32 Offset;
        qint64 Max;
    };
    const TCase cases[] = {
        {"spnPINCode", 22, 9999},
        {"spnSIMPIN", 514, 9999},
        {"spnMaxVoiceCycles", 284, 10},
        {"spnDataBlockFormat", 572, 15},
        {"spnTCPServerUpTime", 312, 1440},
        {"spnCommsInterval", 290, 1440},
        {"spnCommsAlarmInterval", 300, 1440},
        {"spnCommsDuration", 288, 32767},
        {"spnPowerInterval", 578, 1440},
        {"spnPowerDuration", 576, 32767},
        {"DigOut1/spnDIO1Interval", 108, 1440},
        {"DigOut4/spnDIO4Interval", 150, 1440},
        {"DigOut2/spnDIO2Duration", 120, 32767},
        {"spnCameraInterval", 604, 1440},
        {"spnCameraDuration", 602, 1440},
        {"spnNumSamplesToReport", 568, 32767},
        {"spnAddressOffset", 306, 32767},
        {"spnGatewayOffset", 302, 32767},
        {"spnBaseAddress", 264, 32767},
        {"spnUserCfg1", 620, 32767},
        {"spnUserCfg10", 638, 32767},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const QString path = QString::fromLatin1(c.Path);
        const std::optional<TFieldAt> at = FindField(kK9XLayout, path);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->Offset, c.Offset);

        QByteArray image(kK9XLayout.Size, '\0');
        ASSERT_EQ(WriteField(image, kK9XLayout, path, TFieldValue(c.Max)), TFieldResult::Ok);
        const QByteArray written = image;
        EXPECT_EQ(quint8(written[c.Offset]) | (quint8(written[c.Offset + 1]) << 8), c.Max);
        EXPECT_EQ(WriteField(image, kK9XLayout, path, TFieldValue(c.Max + 1)), TFieldResult::OutOfRange);
        EXPECT_EQ(WriteField(image, kK9XLayout, path, TFieldValue(qint64{-1})), TFieldResult::OutOfRange);
        EXPECT_EQ(image, written);
        ASSERT_EQ(WriteField(image, kK9XLayout, path, TFieldValue(qint64{0})), TFieldResult::Ok);
    }
}

} // namespace

} // namespace k9_x_image_test
