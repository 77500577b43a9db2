// Every editor's labels: a label with a mnemonic ("&Name:") must have the
// field it names as its buddy, otherwise the ampersand shows as text and the
// shortcut goes nowhere.
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK8.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace editor_labels_test {

namespace {

bool HasMnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return true;
        ++i; // "&&" is a literal ampersand
    }
    return false;
}

const std::pair<const char*, std::function<QWidget*()>> kEditors[] = {
    {"Brellow", [] { return new TfrCfgBrellow(nullptr, {}); }},
    {"Brellow FX", [] { return new TfrCfgBrellowFX(nullptr, {}); }},
    {"Brellow GT", [] { return new TfrCfgBrellowGT(nullptr, {}); }},
    {"Quendal FX", [] { return new TfrCfgQuendalFX(nullptr, {}); }},
    {"K4", [] { return new TfrCfgTamrixK4(nullptr, {}); }},
    {"K4 FX", [] { return new TfrCfgTamrixK4FX(nullptr, {}); }},
    {"K6", [] { return new TfrCfgTamrixK6(nullptr, {}); }},
    {"K8", [] { return new TfrCfgTamrixK8(nullptr, {}); }},
    {"K9 FX", [] { return new TfrCfgTamrixK9FX(nullptr, {}); }},
    {"K9 X", [] { return new TfrCfgTamrixK9X(nullptr, {}); }},
};

TEST(EditorLabels, MnemonicLabelsHaveABuddy)
{
    for (const auto& [name, make] : kEditors) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> editor(make());
        for (const QLabel* label : editor->findChildren<QLabel*>()) {
            if (HasMnemonic(label->text())) {
                EXPECT_NE(label->buddy(), nullptr) << label->objectName().toStdString() << " "
                                                   << label->text().toStdString();
                // The mnemonic reaches a control, not the box that holds it.
                if (label->buddy())
                    EXPECT_NE(label->buddy()->focusPolicy(), Qt::NoFocus) << label->text().toStdString();
            }
        }
    }
}

// The label's text as a screen reader speaks it: an ampersand only marks
// the mnemonic ("&&" is one ampersand).
QString Spoken(const QString& text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// A screen reader names a field after the label of its row, also where the
// field sits in a box with its unit or in a row that keeps its room while
// hidden (the SDI-12 device and variable, the analogue range): with no name
// the user hears only "combo box".
TEST(EditorLabels, ValueFieldsAreNamedAfterTheirLabelForAScreenReader)
{
    for (const auto& [name, make] : kEditors) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> editor(make());
        int named = 0;
        for (const QLabel* label : editor->findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            if (!qobject_cast<QComboBox*>(field) && !qobject_cast<QLineEdit*>(field)
                && !qobject_cast<QAbstractSpinBox*>(field))
                continue;
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(field);
            ASSERT_NE(spoken, nullptr);
            QAccessibleInterface* labelSpoken = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label));
            bool labelled = false;
            for (const auto& [other, relation] : spoken->relations(QAccessible::Label))
                labelled = labelled || other == labelSpoken;
            EXPECT_TRUE(labelled || spoken->text(QAccessible::Name) == Spoken(label->text()))
                << field->objectName().toStdString() << " is spoken as \""
                << spoken->text(QAccessible::Name).toStdString() << "\", not labelled \""
                << label->text().toStdString() << '"';
            ++named;
        }
        EXPECT_GT(named, 0);
    }
}

} // namespace

} // namespace editor_labels_test
