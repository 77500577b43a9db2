#pragma once

#include <QString>
#include <QWidget>

#include <map>
#include <span>
#include <vector>

#include "ActionTable.h"

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QTabBar;
class QToolButton;
class TRibbonButton;

// The tabbed command bar of the main window: tabs hold groups, groups hold
// buttons bound to the window's actions. Tabs, groups and buttons are made
// from the ribbon table; the Advanced group is filled at run time. Only the
// first tab is made with the ribbon, so that the window shows sooner: the
// groups and buttons of the others are made right after the ribbon's first
// paint, or before when one is opened or something of it is asked for (its
// buttons, or a button by name), with every caption and visibility set on
// its groups before, and their buttons follow their actions as always.
class TRibbon final : public QWidget {
    Q_OBJECT
public:
    // actions: the window's actions by tag.
    TRibbon(const std::map<int, QAction*>& actions, QWidget* parent);

    void SetActiveTab(const QString& tabName);
    [[nodiscard]] QString ActiveTab() const;
    void SetTabCaption(const QString& tabName, const QString& caption);
    [[nodiscard]] QString TabCaption(const QString& tabName) const;

    void SetGroupCaption(const QString& groupName, const QString& caption);
    void SetGroupVisible(const QString& groupName, bool visible);
    [[nodiscard]] bool GroupVisible(const QString& groupName) const;

    // Adds a button for the action unless the group already has one for it,
    // so a reconnection never doubles a button.
    void AddButton(const QString& groupName, QAction* action);
    void ClearGroup(const QString& groupName);
    [[nodiscard]] int ButtonCount(const QString& groupName) const;
    [[nodiscard]] QList<TRibbonButton*> Buttons(const QString& groupName);
    // The button with an own text, by its object name (made with its tab if
    // that was not opened yet).
    [[nodiscard]] TRibbonButton* NamedButton(const QString& objectName);

    // Groups of more buttons than this show the rest small.
    static constexpr int kLargeButtonsPerGroup = 3;
    static constexpr int kSmallButtonsPerColumn = 3;

    // The application menu button at the start of the tab row.
    [[nodiscard]] QToolButton* AppMenuButton() const { return FAppMenuButton; }

protected:
    bool event(QEvent* event) override;

private:
    struct TGroup {
        int Tab = 0;
        // The buttons of the table, made with the tab.
        std::span<const TRibbonButtonInfo> TableButtons;
        QString CaptionText;
        QFrame* Frame = nullptr; // none until the tab is made
        QHBoxLayout* Row = nullptr;
        QLabel* Caption = nullptr;
        bool Small = false;
        bool WantedVisible = true;
        // A group of many commands shows its first one large and the rest
        // small, three to a column, so every caption fits at the window's
        // designed width.
        bool Compact = false;
        QVBoxLayout* Column = nullptr; // the column small buttons go to now
        int InColumn = 0;
    };
    struct TTab {
        const TRibbonTabInfo* Info = nullptr;
        QWidget* Page = nullptr;
        bool Made = false;
    };
    void MakeTab(TTab& tab);
    void UpdateGroupShown(TGroup& group);

    std::map<int, QAction*> FActions;
    std::vector<TTab> FTabPages;
    QTabBar* FTabs = nullptr;
    QStackedWidget* FPages = nullptr;
    QToolButton* FAppMenuButton = nullptr;
    QStringList FTabNames;
    std::map<QString, TGroup> FGroups;
    bool FRestQueued = false;
};
