#pragma once

#include <QToolButton>

class QAction;

// A ribbon button bound to an action: it follows the action's enabled,
// visible, checked and icon state and runs it when clicked. Its text is the
// action's caption unless the button carries a text of its own, which then
// survives every change of the action (QToolButton's default action would
// overwrite it at the next enabling change).
class TRibbonButton final : public QToolButton {
    Q_OBJECT
public:
    TRibbonButton(QAction* action, bool small, QWidget* parent);

    // Captions longer than this many characters are split over two lines.
    static constexpr int kLargeLineChars = 10;
    static constexpr int kSmallLineChars = 12;

    void SetOwnText(const QString& text);
    [[nodiscard]] QAction* BoundAction() const { return FAction; }
    // The caption on one line (a large button may show it on two).
    [[nodiscard]] QString Caption() const { return FCaption; }

private:
    void Sync();

    QAction* FAction;
    QString FOwnText;
    QString FCaption;
};
