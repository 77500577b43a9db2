#include "Prompter.h"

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

int TCommandLinePrompter::ShowMessageBox(const QString& text, TDialogType, int buttons, int)
{
    if (FSink)
        FSink(text);
    return DefaultModalResult(buttons);
}

std::optional<QString> TCommandLinePrompter::InputBox(const QString& caption, const QString& prompt, const QString&,
                                                      bool)
{
    if (FSink)
        FSink(caption.isEmpty() ? prompt : caption + QStringLiteral(": ") + prompt);
    return std::nullopt;
}

QString TCommandLinePrompter::OpenFileName(const QString& caption, const QString&, const QString&)
{
    if (FSink)
        FSink(caption);
    return {};
}

QString TCommandLinePrompter::SaveFileName(const QString& caption, const QString&, const QString&)
{
    if (FSink)
        FSink(caption);
    return {};
}

QString TCommandLinePrompter::ExistingDirectory(const QString& caption, const QString&)
{
    if (FSink)
        FSink(caption);
    return {};
}

QStringList TScriptedPrompter::Messages() const
{
    QStringList out;
    for (const TCall& c : FCalls)
        if (c.Kind == QLatin1String("message"))
            out << c.Text;
    return out;
}

int TScriptedPrompter::ShowMessageBox(const QString& text, TDialogType type, int buttons, int)
{
    FCalls.push_back({QStringLiteral("message"), text, type, buttons});
    if (FResults.empty())
        return DefaultModalResult(buttons);
    const int r = FResults.front();
    FResults.pop_front();
    return r;
}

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

std::optional<QString> TScriptedPrompter::InputBox(const QString&, const QString& prompt, const QString&, bool)
{
    FCalls.push_back({QStringLiteral("input"), prompt});
    return NextText();
}

QString TScriptedPrompter::OpenFileName(const QString& caption, const QString&, const QString&)
{
    FCalls.push_back({QStringLiteral("open"), caption});
    return NextText().value_or(QString());
}

QString TScriptedPrompter::SaveFileName(const QString& caption, const QString&, const QString&)
{
    FCalls.push_back({QStringLiteral("save"), caption});
    return NextText().value_or(QString());
}

QString TScriptedPrompter::ExistingDirectory(const QString& caption, const QString&)
{
    FCalls.push_back({QStringLiteral("dir"), caption});
    return NextText().value_or(QString());
}
