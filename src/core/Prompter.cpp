/*
 * Answers the program's questions without a person at the screen, in two ways, and holds the
 * button rules they share. TCommandLinePrompter passes the text to its sink, if it has one, and
 * answers at once: the default for a message, a refusal for a destructive question, nothing for
 * inputs and choosers. TScriptedPrompter records each question in FCalls and answers from two
 * queues, FResults for buttons and FTexts for typed text and file names. When a queue is empty,
 * buttons fall back to the default result and texts count as cancelled.
 */
#include "Prompter.h"

#include <utility>

// The order of the tests decides when several buttons are offered: Yes with No gives Yes, Cancel
// with No gives Cancel. A set of just Abort, Retry and Ignore gives None.
int DefaultModalResult(int buttons)
{
    if (buttons & TButton::Ok)
        return TModalResult::Ok;
    if (buttons & TButton::Yes)
        return TModalResult::Yes;
    if (buttons & TButton::Close)
        return TModalResult::Close;
    if (buttons & TButton::Cancel)
        return TModalResult::Cancel;
    if (buttons & TButton::No)
        return TModalResult::No;
    return TModalResult::None;
}

// Looks for a refusing button first, so Yes with No gives No. Ok and Yes are never returned: a box
// with Ok alone gives None.
int DeclinedModalResult(int buttons)
{
    if (buttons & TButton::No)
        return TModalResult::No;
    if (buttons & TButton::Cancel)
        return TModalResult::Cancel;
    if (buttons & TButton::Abort)
        return TModalResult::Abort;
    if (buttons & TButton::Close)
        return TModalResult::Close;
    return TModalResult::None;
}

int ModalResultOfButton(int button)
{
    constexpr std::pair<int, int> kResults[] = {
        {TButton::Yes, TModalResult::Yes},       {TButton::No, TModalResult::No},
        {TButton::Ok, TModalResult::Ok},         {TButton::Cancel, TModalResult::Cancel},
        {TButton::Abort, TModalResult::Abort},   {TButton::Retry, TModalResult::Retry},
        {TButton::Ignore, TModalResult::Ignore}, {TButton::All, TModalResult::All},
        {TButton::NoToAll, TModalResult::NoToAll}, {TButton::YesToAll, TModalResult::YesToAll},
        {TButton::Help, TModalResult::Help},     {TButton::Close, TModalResult::Close},
    };
    // The match is exact, so a value with two button bits set gives None.
    for (const auto& [bit, result] : kResults)
        if (bit == button)
            return result;
    return TModalResult::None;
}

int DefaultModalResult(int buttons, int defaultButton)
{
    // The default counts only if it is among the offered buttons: No is taken for Yes with No, but
    // for Ok with Cancel the general order applies and gives Ok.
    if (defaultButton != 0 && (buttons & defaultButton) == defaultButton) {
        const int result = ModalResultOfButton(defaultButton);
        if (result != TModalResult::None)
            return result;
    }
    return DefaultModalResult(buttons);
}

// Asks for the fields one after another through InputBox. The first one cancelled ends it: later
// fields are not asked and the values so far are dropped. An empty list gives an empty result, not
// a cancel.
std::optional<QStringList> TPrompter::InputFields(const QString& caption, const QList<TInputField>& fields)
{
    QStringList values;
    for (const TInputField& field : fields) {
        const std::optional<QString> value = InputBox(caption, field.Prompt, field.DefaultValue);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    return values;
}

int TCommandLinePrompter::ShowMessageBox(const QString& text, TDialogType, int buttons, int)
{
    if (FSink)
        FSink(text);
    return DefaultModalResult(buttons);
}

int TCommandLinePrompter::ShowMessageBoxWithDefault(const QString& text, TDialogType, int buttons, int defaultButton)
{
    if (FSink)
        FSink(text);
    return DefaultModalResult(buttons, defaultButton);
}

// Answers by the declining order, so Yes with No gives No here where ShowMessageBox would give
// Yes.
int TCommandLinePrompter::AskDestructive(const QString& text, TDialogType, int buttons, const QList<TButtonCaption>&)
{
    if (FSink) {
        FSink(text);
        FSink(QStringLiteral("Answered No: an unattended run erases nothing on the device or this computer."));
    }
    return DeclinedModalResult(buttons);
}

// Reports a cancel and does not take the default value as an answer, so callers must handle
// nullopt in unattended runs.
std::optional<QString> TCommandLinePrompter::InputBox(const QString& caption, const QString& prompt, const QString&,
                                                      bool)
{
    if (FSink)
        FSink(caption.isEmpty() ? prompt : caption + QStringLiteral(": ") + prompt);
    return std::nullopt;
}

QString TCommandLinePrompter::OpenFileName(const QString& caption, const QString&, const QString&)
{
    // A chooser without a caption has nothing to say: the messages around it
    // tell what was asked for.
    if (FSink && !caption.isEmpty())
        FSink(caption);
    return {};
}

QString TCommandLinePrompter::SaveFileName(const QString& caption, const QString&, const QString&)
{
    // A chooser without a caption has nothing to say: the messages around it
    // tell what was asked for.
    if (FSink && !caption.isEmpty())
        FSink(caption);
    return {};
}

QString TCommandLinePrompter::ExistingDirectory(const QString& caption, const QString&)
{
    // A chooser without a caption has nothing to say: the messages around it
    // tell what was asked for.
    if (FSink && !caption.isEmpty())
        FSink(caption);
    return {};
}

namespace {

// Fills the part of a record that all kinds share; callers add the rest before or after storing
// it. Type and buttons keep their defaults for questions that are not message boxes.
TScriptedPrompter::TCall Call(const QString& kind, const QString& text, TDialogType type = TDialogType::Information,
                              int buttons = 0)
{
    TScriptedPrompter::TCall call;
    call.Kind = kind;
    call.Text = text;
    call.Type = type;
    call.Buttons = buttons;
    return call;
}

} // namespace

// The message box variants record through ShowMessageBox, so their texts are included; inputs and
// choosers are left out.
QStringList TScriptedPrompter::Messages() const
{
    QStringList out;
    for (const TCall& c : FCalls)
        if (c.Kind == QLatin1String("message"))
            out << c.Text;
    return out;
}

// The question is recorded before it is answered, so it shows up even when nothing was queued. A
// queued result is returned as it is, without a check that buttons offers it.
int TScriptedPrompter::ShowMessageBox(const QString& text, TDialogType type, int buttons, int)
{
    FCalls.push_back(Call(QStringLiteral("message"), text, type, buttons));
    if (FResults.empty())
        return DefaultModalResult(buttons);
    const int r = FResults.front();
    FResults.pop_front();
    return r;
}

// A null string in the queue is used up and means cancel at that point; an empty but non-null
// string is an answer.
std::optional<QString> TScriptedPrompter::NextText()
{
    if (FTexts.empty())
        return std::nullopt;
    const QString t = FTexts.front();
    FTexts.pop_front();
    if (t.isNull())
        return std::nullopt;
    return t;
}

std::optional<QString> TScriptedPrompter::InputBox(const QString& caption, const QString& prompt, const QString&,
                                                   bool)
{
    TCall call = Call(QStringLiteral("input"), prompt);
    call.Caption = caption;
    FCalls.push_back(call);
    return NextText();
}

int TScriptedPrompter::ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons,
                                                 int defaultButton)
{
    // Must be read before ShowMessageBox, which removes the result: with one result queued, the
    // queue is empty afterwards and the scripted answer would be replaced by the default.
    const bool queued = !FResults.empty();
    const int result = ShowMessageBox(text, type, buttons);
    // Completes the record ShowMessageBox has just appended, so one question stays one record.
    FCalls.back().DefaultButton = defaultButton;
    if (queued)
        return result;
    return DefaultModalResult(buttons, defaultButton);
}

int TScriptedPrompter::ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                                  const QList<TButtonCaption>& captions)
{
    const int result = ShowMessageBox(text, type, buttons);
    for (const TButtonCaption& c : captions)
        FCalls.back().Captions << c.Caption;
    return result;
}

// Adds its mark to the record made further down the chain. With nothing queued, Yes with No
// answers Yes, unlike in TCommandLinePrompter, so a script that wants a refusal must queue it.
int TScriptedPrompter::AskDestructive(const QString& text, TDialogType type, int buttons,
                                      const QList<TButtonCaption>& captions)
{
    const int result = ShowMessageBoxWithCaptions(text, type, buttons, captions);
    FCalls.back().Destructive = true;
    return result;
}

std::optional<QStringList> TScriptedPrompter::InputFields(const QString& caption, const QList<TInputField>& fields)
{
    TCall call = Call(QStringLiteral("inputs"), QString());
    call.Caption = caption;
    for (const TInputField& field : fields) {
        call.Captions << field.Prompt;
        call.Defaults << field.DefaultValue;
    }
    FCalls.push_back(call);
    QStringList values;
    bool cancelled = false;
    // Goes on after a cancelled field so that one text per field is used up and later questions
    // get their own: "a", null, "c" for three fields takes all three and returns nullopt.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const std::optional<QString> value = NextText();
        cancelled = cancelled || !value;
        values << value.value_or(QString());
    }
    if (cancelled)
        return std::nullopt;
    return values;
}

QString TScriptedPrompter::OpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    // For the choosers the caption is stored as Text, whereas the input kinds store it as Caption.
    TCall call = Call(QStringLiteral("open"), caption);
    call.Directory = directory;
    call.Filter = filter;
    FCalls.push_back(call);
    return NextText().value_or(QString());
}

QString TScriptedPrompter::SaveFileName(const QString& caption, const QString& directory, const QString& filter)
{
    TCall call = Call(QStringLiteral("save"), caption);
    call.Directory = directory;
    call.Filter = filter;
    FCalls.push_back(call);
    // A cancel and an empty queue both come back as an empty name, the same answer
    // TCommandLinePrompter gives.
    return NextText().value_or(QString());
}

QString TScriptedPrompter::ExistingDirectory(const QString& caption, const QString& directory)
{
    TCall call = Call(QStringLiteral("dir"), caption);
    call.Directory = directory;
    FCalls.push_back(call);
    return NextText().value_or(QString());
}
