#include "FormPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "FormGeometry.h"
#include "Registry.h"

namespace {

constexpr int kStateNormal = 0;
constexpr int kStateMinimized = 1;
constexpr int kStateMaximized = 2;

QString FormKey(const QWidget* form)
{
    return QStringLiteral("Forms/") + form->objectName().mid(3);
}

// The whole virtual desktop, measured from the origin.
QSize DesktopSize(const QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {form->width(), form->height()};
    const QRect all = screen->virtualGeometry();
    return {all.x() + all.width(), all.y() + all.height()};
}

} // namespace

void RestoreFormPosition(QWidget* form)
{
    // A fixed-size window keeps its designed size whatever is stored.
    const bool sizeable = form->minimumSize() != form->maximumSize();
    form->setMinimumSize(form->size());

    // The place is the client area's, as SaveFormPosition stores it: the
    // frame of a window not yet on screen is not known, and a frame
    // position taken for the client's would move the window by the title
    // bar's height at every opening.
    QRect geometry = form->geometry();
    bool placed = false;
    int state = kStateNormal;
    {
        auto key = OpenAppKey(FormKey(form));
        const auto read = [&](const char* name) { return TryReadKeyInt(*key, QString::fromLatin1(name)); };
        if (const auto left = read("Left")) {
            placed = true;
            geometry.moveLeft(*left);
            if (const auto top = read("Top")) {
                geometry.moveTop(*top);
                if (sizeable) {
                    if (const auto width = read("Width")) {
                        geometry.setWidth(std::max(*width, form->minimumWidth()));
                        if (const auto height = read("Height"))
                            geometry.setHeight(std::max(*height, form->minimumHeight()));
                    }
                }
            }
        }
        // A window maximized since its first start has no normal place
        // stored (only the normal state stores one) and still comes back
        // maximized, at its designed place when it is restored.
        state = read("WindowState").value_or(kStateNormal);
    }

    // Without a stored place the window keeps the one it was given (a
    // dialog opens over its owner).
    if (placed)
        form->setGeometry(FitToDesktop(geometry, DesktopSize(form), form->minimumSize()));
    form->setWindowState(state == kStateMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void SaveFormPosition(const QWidget* form)
{
    auto key = OpenAppKey(FormKey(form));
    const int state = form->isMinimized() ? kStateMinimized : form->isMaximized() ? kStateMaximized : kStateNormal;
    WriteKeyInt(*key, QStringLiteral("WindowState"), state);
    if (state != kStateNormal)
        return;
    WriteKeyInt(*key, QStringLiteral("Left"), form->geometry().x());
    WriteKeyInt(*key, QStringLiteral("Top"), form->geometry().y());
    WriteKeyInt(*key, QStringLiteral("Width"), form->width());
    WriteKeyInt(*key, QStringLiteral("Height"), form->height());
}
