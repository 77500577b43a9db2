#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "Prompter.h"

// Hands every question to whichever prompter its owner uses at that moment
// (so that the unattended run's log also receives the questions of a device
// object made before it started), and tells of every box it shows: a box
// tells what a command came to.
class TForwardingPrompter final : public TPrompter {
public:
    explicit TForwardingPrompter(std::function<TPrompter&()> target, std::function<void()> shown = {})
        : FTarget(std::move(target)), FShown(std::move(shown))
    {
    }
    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext) override
    {
        Shown();
        return FTarget().ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password) override
    {
        return FTarget().InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FTarget().OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FTarget().SaveFileName(caption, directory, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        return FTarget().ExistingDirectory(caption, directory);
    }
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override
    {
        Shown();
        return FTarget().ShowMessageBoxWithCaptions(text, type, buttons, captions);
    }
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        Shown();
        return FTarget().ShowMessageBoxWithDefault(text, type, buttons, defaultButton);
    }
    int AskDestructive(const QString& text, TDialogType type, int buttons,
                       const QList<TButtonCaption>& captions) override
    {
        Shown();
        return FTarget().AskDestructive(text, type, buttons, captions);
    }
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override
    {
        return FTarget().InputFields(caption, fields);
    }

private:
    // A box the user is shown: it tells what the command came to.
    void Shown()
    {
        if (FShown)
            FShown();
    }
    std::function<TPrompter&()> FTarget;
    std::function<void()> FShown;
};

