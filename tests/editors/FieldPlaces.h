#pragma once

// Checks that a choice on a page moves no control that stays on show: a
// click aimed at a field must land on it whatever was chosen before.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

// Where each named control the user sees on a shown page sits on it.
inline std::map<QString, QPoint> ShownControlPlaces(QWidget* page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::map<QString, QPoint> places;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                             || qobject_cast<QGroupBox*>(w);
        if (control && w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            places[w->objectName()] = w->mapTo(page, QPoint(0, 0));
    }
    return places;
}

// Tab from the source reaches only controls on show, down the page in the
// order they stand, until the focus leaves the page.
inline void ExpectTabWalksDownThePage(QWidget* source, const QString& chosen)
{
    QWidget* page = source->parentWidget();
    source->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(source->window()));
    source->setFocus();
    QPoint last = source->mapTo(page, QPoint(0, 0));
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !page->isAncestorOf(focus)) {
            EXPECT_GT(step, 0) << "Tab leaves the source for a field on its page";
            return;
        }
        const QPoint at = focus->mapTo(page, QPoint(0, 0));
        EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString() << " with \"" << chosen.toStdString() << '"';
        EXPECT_TRUE(at.y() > last.y() || (at.y() == last.y() && at.x() > last.x()))
            << focus->objectName().toStdString() << " at " << at.x() << ',' << at.y() << " after " << last.x() << ','
            << last.y() << " with \"" << chosen.toStdString() << '"';
        last = at;
    }
    ADD_FAILURE() << "Tab stays on the page with \"" << chosen.toStdString() << '"';
}

// Picks every entry of the frame's sensor source list in turn (as the user
// does: the entry is chosen and activated) and, on each tab of the sensor page (or on the
// page, where it has no tabs), checks that every control sits at one place
// whenever it is on show, and that Tab walks the source's page in order. The frame is shown at the size of a 1366 x 768
// screen less its bars.
inline void ExpectNoSourceMovesAField(QWidget* frame)
{
    frame->resize(1366, 700);
    frame->show();
    auto* source = frame->findChild<QComboBox*>(QStringLiteral("cboSensorSource"));
    ASSERT_TRUE(source);
    ASSERT_GT(source->count(), 2);
    QTabWidget* tabs = nullptr;
    for (QWidget* w = source->parentWidget(); w && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget*>(w);
    const int tabCount = tabs ? tabs->count() : 1;
    const auto showTab = [&](int t) {
        if (tabs)
            tabs->setCurrentIndex(t);
        return tabs ? tabs->widget(t) : source->parentWidget();
    };
    std::map<QString, QPoint> first;        // tab and control -> place
    std::map<QString, QString> firstSource; // where that place was seen
    int compared = 0;
    for (int s = 0; s < source->count(); ++s) {
        showTab(0);
        source->setCurrentIndex(s);
        emit source->activated(s);
        const QString chosen = source->itemText(s);
        ExpectTabWalksDownThePage(source, chosen);
        for (int t = 0; t < tabCount; ++t) {
            QWidget* page = showTab(t);
            for (const auto& [name, place] : ShownControlPlaces(page)) {
                const QString key = page->objectName() + QLatin1Char('/') + name;
                const auto [seen, isNew] = first.emplace(key, place);
                if (isNew) {
                    firstSource[key] = chosen;
                    continue;
                }
                ++compared;
                EXPECT_EQ(place, seen->second)
                    << key.toStdString() << " at " << place.x() << ',' << place.y() << " with source \""
                    << chosen.toStdString() << "\", at " << seen->second.x() << ',' << seen->second.y()
                    << " with \"" << firstSource[key].toStdString() << '"';
            }
        }
    }
    showTab(0);
    EXPECT_GT(compared, 0);
}
