#include "TRibbonButton.h"

#include <QAction>

TRibbonButton::TRibbonButton(QAction* action, bool small, QWidget* parent) : QToolButton(parent), FAction(action)
{
    setAutoRaise(true);
    setToolButtonStyle(small ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    setIconSize(small ? QSize(16, 16) : QSize(32, 32));
    // Never narrower than the caption: a squeezed tool button elides its text.
    setSizePolicy(QSizePolicy::Minimum, small ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    connect(action, &QAction::changed, this, &TRibbonButton::Sync);
    connect(this, &QToolButton::clicked, action, [this] { FAction->trigger(); });
    Sync();
}

void TRibbonButton::SetOwnText(const QString& text)
{
    FOwnText = text;
    Sync();
}

void TRibbonButton::Sync()
{
    QString caption = FOwnText.isEmpty() ? FAction->text() : FOwnText;
    caption.replace(QLatin1String("..."), QString()); // the ellipsis of a menu caption is no button text
    FCaption = caption;
    const int longer = toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? kLargeLineChars : kSmallLineChars;
    if (caption.size() > longer) {
        // A long caption takes two lines, as on a ribbon, so the button
        // stays narrow enough for its group at the window's designed size.
        const int middle = static_cast<int>(caption.size() / 2);
        const int before = static_cast<int>(caption.lastIndexOf(QLatin1Char(' '), middle));
        const int after = static_cast<int>(caption.indexOf(QLatin1Char(' '), middle));
        const int split = before < 0 ? after : (after < 0 || middle - before <= after - middle ? before : after);
        if (split > 0)
            caption[split] = QLatin1Char('\n');
    }
    setText(caption);
    setIcon(FAction->icon());
    setEnabled(FAction->isEnabled());
    setCheckable(FAction->isCheckable());
    setChecked(FAction->isChecked());
    setVisible(FAction->isVisible());
    setToolTip(FAction->toolTip());
}
