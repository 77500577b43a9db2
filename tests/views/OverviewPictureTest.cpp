// The logger overview shows the open model's picture from the shared list.
#include "TfrLoggerOverview.h"

#include "DeviceRig.h"
#include "TdmImages.h"

#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace overview_picture_test {

namespace {

TEST(OverviewPicture, TheModelsPictureOrNoneForTheFormerK9)
{
    // One list serves as the reference for all cases; the Picture indices in the table count into
    // it.
    TdmImages images(nullptr);
    struct TCase {
        const char* Name;
        int Type;
        int Picture; // index in the shared list; -1: none shown
    };
    const TCase cases[] = {
        {"Tamrix K6", 5, 0},   {"Brellow FX", 14, 1}, {"Brellow GT 4G", 19, 2}, {"Quendal FX", 15, 3},
        {"Tamrix K4", 8, 4},   {"Tamrix K9 FX", 13, 5}, {"Tamrix Pindrel", 18, 6}, {"Tamrix K8", 17, 7},
        {"former model 9", 9, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // For type 9 the rig is built as type 10. The next line still puts the tested type into
        // the profile, and the profile is what the view is given.
        TDeviceRig rig(c.Type == 9 ? 10 : c.Type, TSimTransport::TcpClient);
        rig.Profile.SetLoggerType(c.Type);
        rig.Profile.Connection.SlowConnection = true; // no live refresh: no device needed
        TfrLoggerOverview view(nullptr);
        // The view's collaborators are set before Initialise, and the label is looked up only
        // after it.
        view.LoggerProfile = &rig.Profile;
        view.Prompter = &rig.Prompter;
        view.Clock = &rig.Clock;
        view.Initialise();
        const auto* picture = view.findChild<QLabel*>(QStringLiteral("imgDevice"));
        // The label is dereferenced below, so a view without it has to end the test here.
        ASSERT_NE(picture, nullptr);
        // Pixmaps have no equality operator, so the pictures are compared as images.
        if (c.Picture < 0)
            EXPECT_TRUE(picture->pixmap().isNull());
        else
            EXPECT_EQ(picture->pixmap().toImage(), images.Bitmap(c.Picture, false).toImage()) << "no device connected";
    }
}

} // namespace

} // namespace overview_picture_test
