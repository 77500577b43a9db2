#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one password and hands the typed text back; it knows no password
// and checks nothing. OK (Enter) accepts, Cancel (Esc) or closing rejects.
class TPasswordDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* owner);

    [[nodiscard]] QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QLabel* Label1 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
