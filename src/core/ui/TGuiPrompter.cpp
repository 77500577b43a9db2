/*
 * Puts questions to the user through modal Qt dialogs, each with FParent as its parent, and blocks
 * until the answer is in. The message calls all end in Show, which builds the box from a button
 * mask and turns the clicked button into a modal result. The input calls report a cancelled dialog
 * as nullopt, while the file and directory calls report it as an empty string.
 */
#include "TGuiPrompter.h"

#include "FileFilters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// Our button bits, the dialog's buttons and the modal result each gives.
struct TButtonMap {
    int Bit;
    QMessageBox::StandardButton Button;
    int Result;
};

// Show walks this table from top to bottom, so its order decides the order in which buttons are
// added and compared. A new button bit needs a row here, or Show passes over it.
constexpr TButtonMap kButtons[] = {
    {TButton::Yes, QMessageBox::Yes, TModalResult::Yes},
    {TButton::No, QMessageBox::No, TModalResult::No},
    {TButton::Ok, QMessageBox::Ok, TModalResult::Ok},
    {TButton::Cancel, QMessageBox::Cancel, TModalResult::Cancel},
    {TButton::Abort, QMessageBox::Abort, TModalResult::Abort},
    {TButton::Retry, QMessageBox::Retry, TModalResult::Retry},
    {TButton::Ignore, QMessageBox::Ignore, TModalResult::Ignore},
    {TButton::All, QMessageBox::YesToAll, TModalResult::All},
    {TButton::NoToAll, QMessageBox::NoToAll, TModalResult::NoToAll},
    {TButton::YesToAll, QMessageBox::YesToAll, TModalResult::YesToAll},
    {TButton::Help, QMessageBox::Help, TModalResult::Help},
    {TButton::Close, QMessageBox::Close, TModalResult::Close},
};

QMessageBox::Icon IconOf(TDialogType type)
{
    switch (type) {
    case TDialogType::Warning:
        return QMessageBox::Warning;
    case TDialogType::Error:
        return QMessageBox::Critical;
    case TDialogType::Information:
        return QMessageBox::Information;
    case TDialogType::Confirmation:
        return QMessageBox::Question;
    case TDialogType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int TGuiPrompter::ShowMessageBox(const QString& text, TDialogType type, int buttons, int)
{
    return Show(text, type, buttons, {});
}

int TGuiPrompter::ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                             const QList<TButtonCaption>& captions)
{
    return Show(text, type, buttons, captions);
}

int TGuiPrompter::ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton)
{
    return Show(text, type, buttons, {}, defaultButton);
}

int TGuiPrompter::AskDestructive(const QString& text, TDialogType type, int buttons,
                                 const QList<TButtonCaption>& captions)
{
    return Show(text, type, buttons, captions);
}

int TGuiPrompter::Show(const QString& text, TDialogType type, int buttons, const QList<TButtonCaption>& captions,
                       int defaultButton)
{
    QMessageBox box(IconOf(type), QApplication::applicationDisplayName(), text, QMessageBox::NoButton, FParent);
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const auto& map : kButtons) {
        // The mask may hold several bits: Yes | Cancel passes this test twice and gives two
        // buttons.
        if (!(buttons & map.Bit))
            continue;
        QAbstractButton* button = nullptr;
        // All is added with its own text, since the standard button of its row would read as "Yes
        // to All".
        if (map.Bit == TButton::All)
            button = box.addButton(QMessageBox::tr("All"), QMessageBox::AcceptRole);
        else
            button = box.addButton(map.Button);
        // A caption changes only the text on the button; the result stays that of its bit. With
        // two captions for one bit the later one wins.
        for (const TButtonCaption& caption : captions)
            if (caption.Button == map.Bit)
                button->setText(caption.Caption);
        // When no added button matches defaultButton, the choice of default is left to Qt.
        if (map.Bit == defaultButton)
            if (auto* push = qobject_cast<QPushButton*>(button))
                box.setDefaultButton(push);
        results.emplace_back(button, map.Result);
    }
    // A mask without a known bit still gets an Ok button, so the box can be answered and returns
    // Ok.
    if (results.empty())
        results.emplace_back(box.addButton(QMessageBox::Ok), TModalResult::Ok);
    box.exec();
    // Compares button pointers rather than the value of exec(), because the All button is a custom
    // one without a standard button code.
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    // Closed without a button (Escape or the window's close box).
    return buttons & TButton::Cancel ? TModalResult::Cancel : TModalResult::None;
}

std::optional<QString> TGuiPrompter::InputBox(const QString& caption, const QString& prompt,
                                              const QString& defaultValue, bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(FParent, caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, defaultValue, &ok);
    // Only ok tells a cancel from an empty answer: an accepted empty text comes back as an empty
    // string, not as nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QStringList> TGuiPrompter::InputFields(const QString& caption, const QList<TInputField>& fields)
{
    QDialog dialog(FParent);
    dialog.setObjectName(QStringLiteral("dlgInputFields"));
    dialog.setWindowTitle(caption);
    auto* form = new QFormLayout(&dialog);
    // Holds the edits in the order of fields, so the value at index i answers the prompt at index
    // i. The dialog owns the edits, so their texts must be read before it goes out of scope.
    QList<QLineEdit*> edits;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        auto* edit = new QLineEdit(fields.at(i).DefaultValue, &dialog);
        edit->setObjectName(QStringLiteral("edtField%1").arg(i));
        auto* label = new QLabel(fields.at(i).Prompt, &dialog);
        // The buddy lets a mnemonic in the prompt move the focus to its edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
        edits << edit;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button box only emits signals; without these two connections Ok and Cancel would not
    // close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList values;
    for (const QLineEdit* edit : edits)
        values << edit->text();
    return values;
}

QString TGuiPrompter::OpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    // DialogFilter turns the caller's filter into the form the dialog takes.
    return QFileDialog::getOpenFileName(FParent, caption, directory, DialogFilter(filter));
}

QString TGuiPrompter::SaveFileName(const QString& caption, const QString& directory, const QString& filter)
{
    // Built by hand instead of through the static call, because the default suffix must follow the
    // chosen filter and that filter is needed again after the dialog closes.
    QFileDialog dialog(FParent, caption, directory);
    dialog.setObjectName(QStringLiteral("dlgSaveFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList entries = DialogFilterEntries(filter);
    if (!entries.isEmpty()) {
        dialog.setNameFilters(entries);
        // Set once for the first entry, which is the one on show at the start; filterSelected
        // comes only when the user picks a filter.
        dialog.setDefaultSuffix(FilterEntryExtension(entries.first()));
        // A name typed without an extension gets the type on show.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& entry) { dialog.setDefaultSuffix(FilterEntryExtension(entry)); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().first();
    // The name may change here to suit the selected filter, so the result can differ from what the
    // dialog returned.
    const QString fileName = FileNameForFilter(chosen, filter, dialog.selectedNameFilter());
    // The dialog asked before replacing the name it saw, not the one given here.
    if (fileName != chosen && QFileInfo::exists(fileName) &&
        QMessageBox::question(FParent, caption,
                              QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                  .arg(QFileInfo(fileName).fileName())) != QMessageBox::Yes)
        return QString();
    // Answering anything but Yes to the question above gives an empty string, just as a cancelled
    // dialog does; the file dialog is not opened again.
    return fileName;
}

QString TGuiPrompter::ExistingDirectory(const QString& caption, const QString& directory)
{
    return QFileDialog::getExistingDirectory(FParent, caption, directory);
}
