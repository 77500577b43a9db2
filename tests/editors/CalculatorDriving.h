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

#include <utility>
#include <vector>

struct TCalculatorSeen {
    // lblMinADC, lblMaxADC, edtMinRaw, edtMaxRaw, edtMinEU, edtMaxEU as it opened.
    QStringList Opened;
    QString OutputTitle; // gbxOutputRange
    // lblMultiplier and lblOffset as it opened: what the editor gave it.
    QStringList Given;
    QString Offset;      // lblOffset after Calculate
};

inline TCalculatorSeen RunCalculator(QPushButton& button,
                                     const std::vector<std::pair<const char*, QString>>& typed = {},
                                     bool accept = true)
{
    TCalculatorSeen seen;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        for (const char* name : {"lblMinADC", "lblMaxADC"})
            seen.Opened << dialog->findChild<QLabel*>(QLatin1String(name))->text();
        for (const char* name : {"edtMinRaw", "edtMaxRaw", "edtMinEU", "edtMaxEU"})
            seen.Opened << dialog->findChild<QLineEdit*>(QLatin1String(name))->text();
        seen.OutputTitle = dialog->findChild<QGroupBox*>(QStringLiteral("gbxOutputRange"))->title();
        for (const char* name : {"lblMultiplier", "lblOffset"})
            seen.Given << dialog->findChild<QLabel*>(QLatin1String(name))->text();
        for (const auto& [name, text] : typed) {
            auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("butCalc"))->click();
        seen.Offset = dialog->findChild<QLabel*>(QStringLiteral("lblOffset"))->text();
        dialog->findChild<QPushButton*>(accept ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
    });
    button.click();
    EXPECT_TRUE(opened) << "the button opened no calculator";
    return seen;
}
