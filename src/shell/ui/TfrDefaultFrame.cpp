/*
 * Builds a text browser that fills the frame and gives it its content in a separate step. The
 * constructor creates the widgets and takes the executable's folder as the page folder, but loads
 * nothing. Initialise reads the setting and that folder, so a folder given through SetPageFolder
 * counts only if it is set before the call.
 */
#include "TfrDefaultFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "Globals.h"

TfrDefaultFrame::TfrDefaultFrame(QWidget* owner)
    : TfrContentFrame(owner), FPageFolder(QCoreApplication::applicationDirPath())
{
    HelpContext = 100;
    pnlBackground = new QWidget(this);
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->setAutoFillBackground(true);
    EdgeBrowser = new QTextBrowser(pnlBackground);
    EdgeBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
    EdgeBrowser->setFrameShape(QFrame::NoFrame);
    // Web links leave the program for the system browser; links inside the
    // local page stay in the page.
    EdgeBrowser->setOpenExternalLinks(true);
    auto* inner = new QVBoxLayout(pnlBackground);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(EdgeBrowser);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlBackground);
}

void TfrDefaultFrame::Initialise()
{
    if (!Globals().ShowWebsite)
        return;
    const QString local = QDir(FPageFolder).filePath(QLatin1String(kLocalPageName));
    // A directory of this name does not pass as a page, and the built-in text is shown instead.
    if (QFileInfo(local).isFile()) {
        EdgeBrowser->setSearchPaths({FPageFolder});
        // The canonical path has symbolic links resolved, so relative links in the page start from
        // the real file's folder, while the search path set above still covers FPageFolder.
        EdgeBrowser->setSource(QUrl::fromLocalFile(QFileInfo(local).canonicalFilePath()));
        return;
    }
    EdgeBrowser->setHtml(QStringLiteral(
        "<html><body style='font-family:sans-serif'>"
        "<h2>Welcome to Vantelo 3</h2>"
        "<p>Open a logger profile or connect to a device from the <b>Home</b> tab to begin.</p>"
        "<p>Products, manuals and support: <a href='%1'>Torvesk Solutions products</a></p>"
        "</body></html>")
                              .arg(QLatin1String(kProductsUrl)));
}
