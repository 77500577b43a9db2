#pragma once

// The user's steps around an editor's Send in the window tests: the site
// name typed over, Send pressed from the window's event loop with every
// question in a real modal box, and the wait for the window's look at a
// link the send lost.
#include <QEventLoop>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>

#include "HookedPrompter.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

// Types text over the site name of the editor on show, as the user does
// (select all, Delete, type); null when the editor has no site name.
inline QLineEdit* RetypeSiteName(TfrmMain& window, const QString& text)
{
    auto* siteName = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    if (!siteName)
        return nullptr;
    siteName->selectAll();
    QTest::keyClick(siteName, Qt::Key_Delete);
    QTest::keyClicks(siteName, text);
    return siteName;
}

// Presses Send Config from the window's event loop, as in the program, with
// the prompter showing its questions in real modal boxes until it returns.
inline void PressSendWithBoxes(TfrmMain& window, THookedPrompter& hooked)
{
    hooked.InABox = true;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        window.Action(211)->trigger();
        loop.quit();
    });
    loop.exec();
    hooked.InABox = false;
}

// Waits (at most ten seconds) until the window's look at a lost link, put
// off while a command held the device, has run; false when it did not.
[[nodiscard]] inline bool LostLinkLookDone(TfrmMain& window)
{
    return QTest::qWaitFor(
        [&] {
            const auto* look = window.findChild<QTimer*>(QStringLiteral("tmrLostLinkLook"));
            return !look || !look->isActive();
        },
        10000);
}
