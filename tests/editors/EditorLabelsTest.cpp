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

#include <QLabel>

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

TEST(EditorLabels, MnemonicLabelsHaveABuddy)
{
    const std::pair<const char*, std::function<QWidget*()>> editors[] = {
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
    for (const auto& [name, make] : editors) {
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

} // namespace

} // namespace editor_labels_test
