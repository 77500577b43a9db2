#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

#include "ActionTable.h"
#include "TRibbon.h"
#include "TRibbonButton.h"

namespace ribbon_test {

namespace {

// A window holding a ribbon whose commands are all named by their tags.
struct TRibbonWindow {
    QWidget Window;
    std::map<int, QAction*> Actions;
    TRibbon* Ribbon = nullptr;
    QAction* Extra = nullptr; // a command no table group holds

    TRibbonWindow()
    {
        for (const TRibbonTabInfo& tab : RibbonTabs())
            for (const TRibbonGroupInfo& group : tab.Groups)
                for (const TRibbonButtonInfo& button : group.Buttons)
                    if (Actions.count(button.Tag) == 0)
                        Actions[button.Tag] = new QAction(QString::number(button.Tag), &Window);
        Extra = new QAction(QStringLiteral("205"), &Window);
        auto* column = new QVBoxLayout(&Window);
        Ribbon = new TRibbon(Actions, &Window);
        column->addWidget(Ribbon);
        Window.resize(1200, 300);
    }

    // Opens a tab as the user does, by clicking it.
    void Open(int tab)
    {
        auto* tabs = Window.findChild<QTabBar*>(QStringLiteral("ribbonTabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QApplication::processEvents();
    }

    QFrame* Group(const char* name) const { return Window.findChild<QFrame*>(QLatin1String(name)); }

    TRibbonButton* Button(const char* group, const QAction* action) const
    {
        for (TRibbonButton* button : Group(group)->findChildren<TRibbonButton*>())
            if (button->BoundAction() == action)
                return button;
        return nullptr;
    }
};

} // namespace

// The tabs behind the first one are made when they are first opened: what
// was set on their commands and groups before shows once the user opens
// them, and a command added to one of their groups before is there too.
TEST(RibbonTest, ATabOpenedLaterShowsWhatWasSetBeforeIt)
{
    TRibbonWindow w;
    w.Window.show();
    std::map<QString, int> countsBefore;
    for (const TRibbonTabInfo& tab : RibbonTabs())
        for (const TRibbonGroupInfo& group : tab.Groups)
            countsBefore[QString::fromLatin1(group.Name)] = w.Ribbon->ButtonCount(QString::fromLatin1(group.Name));
    ASSERT_EQ(w.Group("ribGrpConfigLogger"), nullptr) << "the Configuration tab was made before it was opened";

    w.Actions[211]->setText(QStringLiteral("Read Setup"));
    w.Actions[212]->setVisible(false);
    w.Actions[213]->setEnabled(false);
    w.Actions[214]->setCheckable(true);
    w.Actions[214]->setChecked(true);
    w.Ribbon->SetGroupCaption(QStringLiteral("ribGrpProgramLogger"), QStringLiteral("Firmware"));
    w.Ribbon->SetGroupVisible(QStringLiteral("ribGrpK8Diagnostics"), false);
    w.Ribbon->SetGroupVisible(QStringLiteral("ribGrpAdvanced"), true);
    w.Ribbon->AddButton(QStringLiteral("ribGrpAdvanced"), w.Extra);
    w.Ribbon->SetTabCaption(QStringLiteral("ribPgManufacture"), QStringLiteral("Factory"));
    EXPECT_FALSE(w.Ribbon->GroupVisible(QStringLiteral("ribGrpK8Diagnostics")));

    w.Open(1);
    struct TCase {
        const char* Group;
        int Tag;
        const char* Text;
        bool Visible;
        bool Enabled;
        bool Checked;
    };
    const TCase cases[] = {
        {"ribGrpConfigLogger", 211, "Read Setup", true, true, false},
        {"ribGrpConfigLogger", 212, "212", false, false, false}, // hidden, so disabled too
        {"ribGrpConfigLogger", 213, "213", true, false, false},
        {"ribGrpConfigLogger", 214, "214", true, true, true},
        {"ribGrpProgramLogger", 221, "221", true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tag);
        TRibbonButton* button = w.Button(c.Group, w.Actions[c.Tag]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QLatin1String(c.Text));
        EXPECT_EQ(button->isVisible(), c.Visible);
        EXPECT_EQ(button->isEnabled(), c.Enabled);
        EXPECT_EQ(button->isChecked(), c.Checked);
    }
    auto* caption = w.Window.findChild<QLabel*>(QStringLiteral("ribGrpProgramLoggerCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Firmware"));
    EXPECT_TRUE(caption->isVisible());
    // A change after the tab was made is followed as before.
    w.Actions[212]->setVisible(true);
    EXPECT_TRUE(w.Button("ribGrpConfigLogger", w.Actions[212])->isVisible());

    w.Open(2);
    EXPECT_FALSE(w.Group("ribGrpK8Diagnostics")->isVisible());
    EXPECT_TRUE(w.Group("ribGrpDiagnostics")->isVisible());
    EXPECT_TRUE(w.Group("ribGrpAdvanced")->isVisible());
    ASSERT_NE(w.Button("ribGrpAdvanced", w.Extra), nullptr);
    EXPECT_TRUE(w.Button("ribGrpAdvanced", w.Extra)->isVisible());
    EXPECT_EQ(w.Button("ribGrpAdvanced", w.Extra)->text(), QStringLiteral("205"));

    w.Open(3);
    EXPECT_EQ(w.Window.findChild<QTabBar*>(QStringLiteral("ribbonTabs"))->tabText(3), QStringLiteral("Factory"));
    EXPECT_TRUE(w.Group("ribGrpCalibration")->isVisible());

    // What was counted before a tab was made is what it holds once made.
    for (const auto& [group, count] : countsBefore) {
        SCOPED_TRACE(group.toStdString());
        const int added = group == QLatin1String("ribGrpAdvanced") ? 1 : 0;
        EXPECT_EQ(w.Ribbon->ButtonCount(group), count + added);
        EXPECT_EQ(w.Ribbon->Buttons(group).size(), count + added);
    }
}

// The window shows with its front tab made, and the others are made right
// after its first paint: from then on the window has the whole ribbon's
// minimum width, and opening a tab does not widen it.
TEST(RibbonTest, EveryTabIsMadeRightAfterTheFirstPaint)
{
    TRibbonWindow w;
    EXPECT_EQ(w.Group("ribGrpCalibration"), nullptr);
    w.Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Window));
    QApplication::processEvents();
    for (const TRibbonTabInfo& tab : RibbonTabs())
        for (const TRibbonGroupInfo& group : tab.Groups)
            EXPECT_NE(w.Group(group.Name), nullptr) << group.Name;
    const int width = w.Window.minimumSizeHint().width();
    for (const int tab : {1, 2, 3}) {
        w.Open(tab);
        EXPECT_EQ(w.Window.minimumSizeHint().width(), width) << tab;
    }
}

// Asking for a tab's buttons, by group or by name, makes them even when the
// tab was never opened, and emptying a group of a tab not made yet leaves it
// empty once made.
TEST(RibbonTest, AskingForButtonsMakesTheirTab)
{
    TRibbonWindow w;
    w.Ribbon->ClearGroup(QStringLiteral("ribGrpAdvanced"));
    EXPECT_EQ(w.Ribbon->ButtonCount(QStringLiteral("ribGrpAdvanced")), 0);

    const QList<TRibbonButton*> calibration = w.Ribbon->Buttons(QStringLiteral("ribGrpCalibration"));
    ASSERT_EQ(calibration.size(), 7);
    EXPECT_EQ(calibration.front()->BoundAction(), w.Actions[401]);
    EXPECT_EQ(w.Ribbon->ActiveTab(), QStringLiteral("ribPgHome")) << "asking opens no tab";

    TRibbonButton* named = w.Ribbon->NamedButton(QStringLiteral("btnMenuUnloadAllData"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->BoundAction(), w.Actions[134]);
    EXPECT_EQ(w.Ribbon->NamedButton(QStringLiteral("noSuchButton")), nullptr);

    w.Ribbon->ClearGroup(QStringLiteral("ribGrpK8Diagnostics"));
    EXPECT_EQ(w.Ribbon->ButtonCount(QStringLiteral("ribGrpK8Diagnostics")), 0);
    EXPECT_TRUE(w.Ribbon->Buttons(QStringLiteral("ribGrpK8Diagnostics")).isEmpty());
    EXPECT_EQ(w.Ribbon->ButtonCount(QStringLiteral("ribGrpDiagnostics")), 2);
}

// The keyboard reaches a tab's buttons right after the tabs, before the
// widgets below the ribbon, also when the tab is made after them.
TEST(RibbonTest, TabGoesFromTheTabsToTheButtonsOfATabMadeLater)
{
    TRibbonWindow w;
    auto* below = new QLineEdit(&w.Window); // a view opened under the ribbon
    w.Window.layout()->addWidget(below);
    w.Window.show();
    QApplication::setActiveWindow(&w.Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Window));
    auto* tabs = w.Window.findChild<QTabBar*>(QStringLiteral("ribbonTabs"));
    for (const int tab : {1, 3}) {
        SCOPED_TRACE(tab);
        w.Open(tab);
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Tab);
        auto* button = qobject_cast<TRibbonButton*>(QApplication::focusWidget());
        ASSERT_NE(button, nullptr) << "the focus went to the view below";
        EXPECT_EQ(button->parentWidget()->parentWidget()->objectName(), QString::fromLatin1(RibbonTabs()[size_t(tab)].Name));
    }
}

} // namespace ribbon_test
