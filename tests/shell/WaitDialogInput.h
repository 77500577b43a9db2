#pragma once

// Input as the window system gives it, for the tests of a wait for another
// process: a click, a key or a close box goes through Qt's own handling of
// window-system events, where its modality applies (QTest's widget
// overloads hand the event to the widget directly and would pass it).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWindow>

class QWindow;

// Qt's door for window-system events, of which only the close box is used
// here (QTest has no close box of its own).
class QWindowSystemInterface {
public:
    struct SynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

namespace wait_dialog_input {

// A click at the middle of widget, through its window.
inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* top = widget->window();
    if (!top->windowHandle())
        return;
    QTest::mouseClick(top->windowHandle(), button, {}, widget->mapTo(top, widget->rect().center()));
}

// A key into the window (to its focus widget).
inline void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (window->windowHandle())
        QTest::keyClick(window->windowHandle(), key, modifiers);
}

// The window's close box.
inline void CloseBox(QWidget* window)
{
    if (window->windowHandle())
        (void)QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window->windowHandle());
    QCoreApplication::processEvents();
}

// The dialog of a wait for another process, when one is on show.
inline QDialog* WaitDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("dlgWait") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// The Abort the user sees while a wait goes on: the wait dialog's, else any
// Abort button on show.
inline QAbstractButton* ShownAbort()
{
    if (QDialog* dialog = WaitDialog())
        return dialog->findChild<QAbstractButton*>(QStringLiteral("btnAbort"));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            for (QAbstractButton* button : widget->findChildren<QAbstractButton*>(QStringLiteral("btnAbort")))
                if (button->isVisible())
                    return button;
    return nullptr;
}

} // namespace wait_dialog_input
