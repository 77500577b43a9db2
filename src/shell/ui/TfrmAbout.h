#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the maker's logo, the product wordmark, the installed
// version, the copyright line and the maker's web address.
class TfrmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner);

    static constexpr const char* kCopyright = "Copyright\u00A9 2009-2026 Torvesk Solutions";
    static constexpr const char* kWebsite = "www.torvesk-solutions.com";

    // The program's version as four numbers joined by points.
    [[nodiscard]] static QString InstalledVersion();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* OKButton = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblClient = nullptr;
    QLabel* lblClientVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblWebsite = nullptr;
};
