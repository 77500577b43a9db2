/*
 * Checks which page the default frame shows for each mix of the website setting and a local
 * DefaultPage.html, by reading the browser's plain text. Each case builds its own folder and
 * frame, so only the global flag outlives a case.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBrowser>

#include "Globals.h"
#include "TestSupport.h"
#include "TfrDefaultFrame.h"

namespace tfr_default_frame_test {

TEST(TfrDefaultFrame, ShowsLocalPageOrBuiltInPageOnlyWhenWebsiteIsOn)
{
    struct TCase {
        const char* Name;
        bool ShowWebsite;
        bool LocalPage;
        const char* Expected; // text the page must contain; empty: nothing loaded
    };
    const TCase cases[] = {
        {"website off loads nothing, not even the local page", false, true, ""},
        {"local page beside the program", true, true, "Local welcome"},
        {"no local page: built-in page with the products link", true, false, "Torvesk Solutions products"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        if (c.LocalPage)
            WriteAll(dir.filePath(QStringLiteral("DefaultPage.html")),
                     "<html><body><p>Local welcome</p><script>document.write('x')</script></body></html>");
        Globals().ShowWebsite = c.ShowWebsite;
        TfrDefaultFrame frame(nullptr);
        // The folder must be given before Initialise, since the page text is read right after it
        // with no event loop in between.
        frame.SetPageFolder(dir.path());
        frame.Initialise();
        const QString text = frame.Browser()->toPlainText();
        // Every string contains the empty one, so contains() would prove nothing here; the page
        // must be blank.
        if (*c.Expected == '\0')
            EXPECT_TRUE(text.trimmed().isEmpty()) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.Expected))) << text.toStdString();
        EXPECT_TRUE(frame.FrameName.isEmpty());
        EXPECT_EQ(frame.HelpContext, 100);
    }
    // The settings are shared by the whole process.
    Globals() = TGlobalSettings{};
}

} // namespace tfr_default_frame_test
