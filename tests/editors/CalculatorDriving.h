#pragma once

// Driving the scaling calculator as the user does: the editor's button opens
// it modally; what it shows is read, the given texts are typed over its
// edits, then Calculate and OK (or Cancel) are pressed.

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

struct TCalculatorSeen {
    bool WasOpened = false;
    // lblMinADC, lblMaxADC, edtMinRaw, edtMaxRaw, edtMinEU, edtMaxEU as it opened.
    QStringList Opened;
    QString OutputTitle; // gbxOutputRange
    // lblMultiplier and lblOffset as it opened: what the editor gave it.
    QStringList Given;
    QString Offset;      // lblOffset after Calculate
};

// The texts typed over the calculator's edits, chosen from what it showed
// as it opened.
using TCalculatorTyping = std::function<std::vector<std::pair<const char*, QString>>(const TCalculatorSeen&)>;

// What the user does in the calculator: type, press Calculate (or not),
// then OK (or Cancel).
struct TCalculatorSteps {
    TCalculatorTyping Typed;
    bool Calculate = true;
    bool Accept = true;
};

inline TCalculatorSeen DriveCalculator(QPushButton& button, const TCalculatorSteps& steps)
{
    TCalculatorSeen seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.WasOpened = true;
        for (const char* name : {"lblMinADC", "lblMaxADC"})
            seen.Opened << dialog->findChild<QLabel*>(QLatin1String(name))->text();
        for (const char* name : {"edtMinRaw", "edtMaxRaw", "edtMinEU", "edtMaxEU"})
            seen.Opened << dialog->findChild<QLineEdit*>(QLatin1String(name))->text();
        seen.OutputTitle = dialog->findChild<QGroupBox*>(QStringLiteral("gbxOutputRange"))->title();
        for (const char* name : {"lblMultiplier", "lblOffset"})
            seen.Given << dialog->findChild<QLabel*>(QLatin1String(name))->text();
        if (steps.Typed) {
            for (const auto& [name, text] : steps.Typed(seen)) {
                auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, text);
            }
        }
        if (steps.Calculate)
            dialog->findChild<QPushButton*>(QStringLiteral("butCalc"))->click();
        seen.Offset = dialog->findChild<QLabel*>(QStringLiteral("lblOffset"))->text();
        dialog->findChild<QPushButton*>(steps.Accept ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
        // A calculator that stays open would hold the test forever.
        if (QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
    button.click();
    EXPECT_TRUE(seen.WasOpened) << "the button opened no calculator";
    return seen;
}

inline TCalculatorSeen RunCalculator(QPushButton& button,
                                     const std::vector<std::pair<const char*, QString>>& typed = {},
                                     bool accept = true)
{
    return DriveCalculator(button, TCalculatorSteps{[typed](const TCalculatorSeen&) { return typed; }, true, accept});
}

// The calculator's edits as it opened (after the two labels in Opened).
inline QString OpenedMinRaw(const TCalculatorSeen& seen)
{
    return seen.Opened.value(2);
}
inline QString OpenedMaxRaw(const TCalculatorSeen& seen)
{
    return seen.Opened.value(3);
}
