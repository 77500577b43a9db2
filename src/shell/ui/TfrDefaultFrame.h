#pragma once

#include "TfrContentFrame.h"

class QTextBrowser;

// The welcome page (content id 0). It shows the local page "DefaultPage.html"
// from the program's folder, or a short built-in page when that file is
// missing, with a link that opens the maker's products page in the system
// browser. Nothing remote is fetched or run inside the program. With the
// ShowWebsite setting off the page stays empty.
class TfrDefaultFrame final : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrDefaultFrame(QWidget* owner);

    void Initialise() override;

    // The folder that holds DefaultPage.html; the program's folder by default.
    void SetPageFolder(const QString& folder) { FPageFolder = folder; }
    [[nodiscard]] QTextBrowser* Browser() const { return EdgeBrowser; }

    static constexpr const char* kProductsUrl = "https://www.torvesk-solutions.com/products";
    static constexpr const char* kLocalPageName = "DefaultPage.html";

private:
    QWidget* pnlBackground = nullptr;
    QTextBrowser* EdgeBrowser = nullptr;
    QString FPageFolder;
};
