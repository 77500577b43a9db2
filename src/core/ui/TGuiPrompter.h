#pragma once

#include "Prompter.h"

class QWidget;

// The prompter of the interactive program: modal message boxes, input
// dialogs and file choosers over the given parent window.
class TGuiPrompter final : public TPrompter {
public:
    explicit TGuiPrompter(QWidget* parent = nullptr) : FParent(parent) {}

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override;
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString ExistingDirectory(const QString& caption, const QString& directory) override;
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override;
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override;
    // Shown as any other question: the user decides.
    int AskDestructive(const QString& text, TDialogType type, int buttons,
                       const QList<TButtonCaption>& captions = {}) override;
    // One dialog with a labelled line edit per field ("edtField0", ...).
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override;

private:
    int Show(const QString& text, TDialogType type, int buttons, const QList<TButtonCaption>& captions,
             int defaultButton = 0);

    QWidget* FParent;
};
