/*
 * Lays out a fixed-size form with one masked field, OK and Cancel. Both buttons end in done(),
 * which saves the window position that showEvent() restores at the next show. Text() reads the
 * field itself, so it still returns the typed text after Cancel: a caller must look at the
 * dialog's result first.
 */
#include "TPasswordDlg.h"
#include "FormBuddies.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "FormPosition.h"

namespace {
const QString kFormName = QStringLiteral("PasswordDlg");
}

TPasswordDlg::TPasswordDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Password Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Label1 = new QLabel(QStringLiteral("Enter password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setMinimumWidth(217);
    // The reveal button shows the text while it is held down.
    QAction* reveal = Password->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("actReveal"));
    // Each click flips the echo mode, and the text stays shown or masked until the next click.
    connect(reveal, &QAction::triggered, this, [this] {
        Password->setEchoMode(Password->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(Password);
    column->addLayout(buttons);
    // Needs the filled layout, since the size hint comes from it. The larger of hint and minimum
    // wins in each direction: a hint of 240 x 80 gives 240 x 91.
    setFixedSize(sizeHint().expandedTo(QSize(225, 91)));
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

QString TPasswordDlg::Text() const
{
    return Password->text();
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    RestoreFormPosition(this);
    QDialog::showEvent(event);
}

// Accepting and rejecting both pass through here, so one override saves the position for either,
// before the base class hides the dialog.
void TPasswordDlg::done(int result)
{
    SaveFormPosition(this);
    QDialog::done(result);
}
