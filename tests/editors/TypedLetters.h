#pragma once

// Typing into an edit as the user does, letters beyond ASCII too: a
// keyboard that has them sends each as a key press carrying its text.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

inline void TypeLetters(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    for (const QChar letter : text) {
        if (letter.unicode() < 0x80) {
            QTest::keyClicks(&edit, QString(letter));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(&edit, &release);
    }
}
