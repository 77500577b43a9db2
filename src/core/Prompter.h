#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Every message box, question, input box and file chooser of the program goes
// through a prompter. The GUI shows dialogs, unattended (command-line) mode
// logs the text and takes the default answer, tests script the answers.
// Logic code receives a prompter by reference and never shows a dialog itself.

// Dialog types of ShowMessageBox.
enum class TDialogType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Button set bits of ShowMessageBox.
namespace TButton {
inline constexpr int Yes = 1 << 0;
inline constexpr int No = 1 << 1;
inline constexpr int Ok = 1 << 2;
inline constexpr int Cancel = 1 << 3;
inline constexpr int Abort = 1 << 4;
inline constexpr int Retry = 1 << 5;
inline constexpr int Ignore = 1 << 6;
inline constexpr int All = 1 << 7;
inline constexpr int NoToAll = 1 << 8;
inline constexpr int YesToAll = 1 << 9;
inline constexpr int Help = 1 << 10;
inline constexpr int Close = 1 << 11;
inline constexpr int YesNo = Yes | No;
} // namespace TButton

// Modal results, numbered as the stored callers compare them.
namespace TModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int Close = 8;
inline constexpr int Help = 9;
inline constexpr int All = 12;
inline constexpr int NoToAll = 13;
inline constexpr int YesToAll = 14;
} // namespace TModalResult

// The answer a dialog gives when nobody is there to press a button: the
// first of Ok, Yes, Close, Cancel, No that the set holds.
[[nodiscard]] int DefaultModalResult(int buttons);
// The answer to a destructive question when nobody is there to press a
// button: the first of No, Cancel, Abort, Close that the set holds, never Yes.
[[nodiscard]] int DeclinedModalResult(int buttons);
// The modal result one TButton bit gives; None for anything else.
[[nodiscard]] int ModalResultOfButton(int button);
// The answer a dialog whose default button is defaultButton gives when nobody
// is there to press a button: that button's result when the set holds it,
// else DefaultModalResult(buttons). A question asked with No as its default
// is so answered No, never Yes.
[[nodiscard]] int DefaultModalResult(int buttons, int defaultButton);

// A button whose caption says what it does ("Reconnect") in place of the
// standard word; Button is one TButton bit of the box.
struct TButtonCaption {
    int Button;
    QString Caption;
};

// One field of a multi-field input dialog.
struct TInputField {
    QString Prompt;
    QString DefaultValue;
};

class TPrompter {
public:
    virtual ~TPrompter() = default;

    // Shows text with the given type and buttons; returns a TModalResult.
    virtual int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) = 0;
    // Asks for one line of text; nullopt when the user cancelled.
    virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultValue, bool password = false) = 0;
    // File choosers; an empty result means cancelled. filter is Qt's
    // "Text (*.txt);;All (*.*)" form or the stored "Text (*.txt)|*.txt" form
    // (FileFilters.h); a saved name gets the chosen type's extension.
    virtual QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QString ExistingDirectory(const QString& caption, const QString& directory) = 0;

    // ShowMessageBox with some buttons captioned by the caller; the result is
    // that of the button's bit. A prompter without dialogs ignores captions.
    virtual int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                           const QList<TButtonCaption>& captions)
    {
        Q_UNUSED(captions)
        return ShowMessageBox(text, type, buttons);
    }
    // ShowMessageBox whose default button (the one Enter presses) is
    // defaultButton, one TButton bit of the set. A prompter without dialogs
    // takes it as the answer when nobody is there to press a button
    // (DefaultModalResult(buttons, defaultButton)): such a prompter overrides
    // this, as this form only passes the question on to ShowMessageBox.
    virtual int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton)
    {
        Q_UNUSED(defaultButton)
        return ShowMessageBox(text, type, buttons);
    }
    // A question whose Yes erases what the device or this computer holds
    // (logged data, the configuration, the programs), marked so where it is
    // asked. A prompter with nobody to press a button declines it
    // (DeclinedModalResult); that is also what a prompter does that does not
    // show it. captions as in ShowMessageBoxWithCaptions.
    virtual int AskDestructive(const QString& text, TDialogType type, int buttons,
                               const QList<TButtonCaption>& captions = {})
    {
        Q_UNUSED(text)
        Q_UNUSED(type)
        Q_UNUSED(captions)
        return DeclinedModalResult(buttons);
    }
    // Asks for several values in one dialog; nullopt when cancelled, else one
    // text per field in order. Without a dialog of its own a prompter asks
    // the fields one after the other under the same caption.
    virtual std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields);

    // Convenience forms the callers use most.
    void ShowError(const QString& text) { ShowMessageBox(text, TDialogType::Error, TButton::Ok); }
    void ShowInformation(const QString& text) { ShowMessageBox(text, TDialogType::Information, TButton::Ok); }
    [[nodiscard]] bool Confirm(const QString& text)
    {
        return ShowMessageBox(text, TDialogType::Confirmation, TButton::YesNo) == TModalResult::Yes;
    }
    // Confirm for a question whose Yes erases data (AskDestructive).
    [[nodiscard]] bool ConfirmDestructive(const QString& text)
    {
        return AskDestructive(text, TDialogType::Confirmation, TButton::YesNo) == TModalResult::Yes;
    }
};

// Unattended mode: every text goes to the sink (the profile's connection log)
// and the default answer is taken; a destructive question is declined, with
// a line that says so; input boxes and file choosers cancel.
class TCommandLinePrompter final : public TPrompter {
public:
    using TSink = std::function<void(const QString& line)>;
    explicit TCommandLinePrompter(TSink sink) : FSink(std::move(sink)) {}

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override;
    // Logged, and answered with the question's own default button.
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override;
    int AskDestructive(const QString& text, TDialogType type, int buttons,
                       const QList<TButtonCaption>& captions = {}) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override;
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString ExistingDirectory(const QString& caption, const QString& directory) override;

private:
    TSink FSink;
};

// Tests: answers are queued in order; every call is recorded. An empty queue
// gives the default answer (message boxes) or a cancel (everything else).
class TScriptedPrompter final : public TPrompter {
public:
    struct TCall {
        QString Kind; // "message", "input", "open", "save", "dir"
        QString Text;
        TDialogType Type = TDialogType::Information;
        int Buttons = 0;
        QStringList Captions; // button captions of a message, the field prompts of "inputs"
        QStringList Defaults; // the values the fields of "inputs" showed when opened
        QString Caption;      // the dialog caption of an input
        int DefaultButton = 0; // the TButton bit a message named its default, 0 when none
        QString Directory;     // what a file or folder chooser opened on (a folder or a proposed file)
        QString Filter;        // the filter of a file dialog
        bool Destructive = false; // asked as a question whose Yes erases data
    };

    void QueueResult(int modalResult) { FResults.push_back(modalResult); }
    // A null QString queues a cancel.
    void QueueText(const QString& text) { FTexts.push_back(text); }

    [[nodiscard]] const std::vector<TCall>& Calls() const { return FCalls; }
    [[nodiscard]] QStringList Messages() const;
    void Clear() { FCalls.clear(); }

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override;
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString ExistingDirectory(const QString& caption, const QString& directory) override;
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override;
    // Recorded with its default button, which answers when no result is queued.
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override;
    // Recorded as a message marked Destructive; answered as ShowMessageBox
    // answers (as a user pressing Enter would).
    int AskDestructive(const QString& text, TDialogType type, int buttons,
                       const QList<TButtonCaption>& captions = {}) override;
    // One recorded call of kind "inputs"; takes one queued text per field,
    // and cancels when any of them is a cancel or missing.
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override;

private:
    std::optional<QString> NextText();

    std::deque<int> FResults;
    std::deque<QString> FTexts;
    std::vector<TCall> FCalls;
};
