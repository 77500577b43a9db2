/*
 * Checks the About dialog's labels and size, then the pictures and the lifetime of the shared
 * image module, which is reachable through dmImages() while it exists.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "DeviceImages.h"
#include "TdmImages.h"
#include "TfrmAbout.h"

namespace tfrm_about_test {

TEST(TfrmAbout, ShowsVersionAndCopyrightWhenShown)
{
    TfrmAbout about(nullptr);
    auto* version = about.findChild<QLabel*>(QStringLiteral("lblClientVersion"));
    auto* copyright = about.findChild<QLabel*>(QStringLiteral("lblCopyright"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version"));
    about.show();
    EXPECT_EQ(version->text().count(QLatin1Char('.')), 3) << version->text().toStdString();
    EXPECT_TRUE(copyright->text().startsWith(QString::fromUtf8("Copyright\u00A9")));
    EXPECT_EQ(about.size(), QSize(277, 201));
}

TEST(TdmImages, OnePicturePerFamily)
{
    {
        TdmImages images(nullptr);
        ASSERT_EQ(dmImages(), &images);
        EXPECT_EQ(images.Count(), kDeviceImageCount);
        for (int i = 0; i < images.Count(); ++i)
            EXPECT_EQ(images.Bitmap(i).size(), QSize(150, 150)) << i;
        // A family without a picture gives a null bitmap.
        EXPECT_TRUE(images.Bitmap(DeviceImageIndex(6, TImageUser::LoggerOverview)).isNull());
    }
    // The block has destroyed the module, which must have withdrawn its pointer.
    EXPECT_EQ(dmImages(), nullptr);
}

} // namespace tfrm_about_test
