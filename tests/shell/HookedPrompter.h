#pragma once

// A prompter for window tests that records and answers as the scripted one
// does, lets a test act while a message is up (OnMessage), and with InABox
// shows every message as a real modal message box whose button of the
// scripted answer is pressed once it is up: the window then handles its
// events in the box's own loop, as in the program.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>

#include "Prompter.h"
#include "TGuiPrompter.h"

class THookedPrompter final : public TPrompter {
public:
    explicit THookedPrompter(TScriptedPrompter& inner) : FInner(inner) {}
    std::function<void(const QString&)> OnMessage;
    bool InABox = false;

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override
    {
        if (OnMessage)
            OnMessage(text);
        return Boxed(text, type, buttons, FInner.ShowMessageBox(text, type, buttons, helpContext));
    }
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override
    {
        if (OnMessage)
            OnMessage(text);
        return Boxed(text, type, buttons, FInner.ShowMessageBoxWithCaptions(text, type, buttons, captions));
    }
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        if (OnMessage)
            OnMessage(text);
        return Boxed(text, type, buttons, FInner.ShowMessageBoxWithDefault(text, type, buttons, defaultButton));
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override
    {
        return FInner.InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FInner.OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FInner.SaveFileName(caption, directory, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        return FInner.ExistingDirectory(caption, directory);
    }

private:
    int Boxed(const QString& text, TDialogType type, int buttons, int answer)
    {
        if (!InABox)
            return answer;
        const QMessageBox::StandardButton press = answer == TModalResult::Yes  ? QMessageBox::Yes
                                                  : answer == TModalResult::No ? QMessageBox::No
                                                  : answer == TModalResult::Cancel ? QMessageBox::Cancel
                                                                                   : QMessageBox::Ok;
        QTimer presser;
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (QAbstractButton* button = box ? box->button(press) : nullptr)
                button->click();
        });
        presser.start();
        return TGuiPrompter().ShowMessageBox(text, type, buttons);
    }

    TScriptedPrompter& FInner;
};
