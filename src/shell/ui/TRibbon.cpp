#include "TRibbon.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ActionTable.h"
#include "TRibbonButton.h"

TRibbon::TRibbon(const std::map<int, QAction*>& actions, QWidget* parent) : QWidget(parent), FActions(actions)
{
    setObjectName(QStringLiteral("ribbon"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    FAppMenuButton = new QToolButton(this);
    FAppMenuButton->setObjectName(QStringLiteral("ribAppMenu"));
    FAppMenuButton->setText(QStringLiteral("File"));
    FAppMenuButton->setPopupMode(QToolButton::InstantPopup);
    FAppMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("ribbonTabs"));
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    tabRow->addWidget(FAppMenuButton);
    tabRow->addWidget(FTabs);
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("ribbonPages"));
    FPages->setFrameShape(QFrame::StyledPanel);
    // Room for large buttons with two caption lines and for columns of three
    // small ones with two lines each.
    FPages->setFixedHeight(132);
    column->addWidget(FPages);

    for (const TRibbonTabInfo& tab : RibbonTabs()) {
        const QString tabName = QString::fromLatin1(tab.Name);
        FTabNames << tabName;
        FTabs->addTab(Tr(*tab.Text));
        auto* page = new QWidget(FPages);
        page->setObjectName(tabName);
        FPages->addWidget(page);
        for (const TRibbonGroupInfo& groupInfo : tab.Groups) {
            TGroup group;
            group.Tab = static_cast<int>(FTabPages.size());
            group.TableButtons = groupInfo.Buttons;
            group.CaptionText = Tr(*groupInfo.Text);
            group.Small = groupInfo.SmallButtons;
            group.Compact = !group.Small && groupInfo.Buttons.size() > size_t(kLargeButtonsPerGroup);
            FGroups[QString::fromLatin1(groupInfo.Name)] = group;
        }
        FTabPages.push_back({&tab, page, false});
    }
    // The tab in front is made now; any other before its page first shows.
    if (!FTabPages.empty())
        MakeTab(FTabPages[std::max(0, FTabs->currentIndex())]);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(FTabPages.size()))
            MakeTab(FTabPages[size_t(index)]);
        FPages->setCurrentIndex(index);
    });
}

bool TRibbon::event(QEvent* event)
{
    // Once the window is on the screen the other tabs are made, so that from
    // then on the window has the whole ribbon's width and a tab opens at once.
    if (event->type() == QEvent::Paint && !FRestQueued) {
        FRestQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (TTab& tab : FTabPages)
                    MakeTab(tab);
            },
            Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void TRibbon::MakeTab(TTab& tab)
{
    if (tab.Made)
        return;
    tab.Made = true; // the buttons below are added to a tab already made
    auto* row = new QHBoxLayout(tab.Page);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (const TRibbonGroupInfo& groupInfo : tab.Info->Groups) {
        const QString groupName = QString::fromLatin1(groupInfo.Name);
        TGroup& group = FGroups[groupName];
        group.Frame = new QFrame(tab.Page);
        group.Frame->setObjectName(groupName);
        group.Frame->setFrameShape(QFrame::StyledPanel);
        auto* groupColumn = new QVBoxLayout(group.Frame);
        groupColumn->setContentsMargins(2, 2, 2, 0);
        groupColumn->setSpacing(0);
        if (group.Small) {
            // Small buttons stack in a column, as on a ribbon.
            auto* stack = new QVBoxLayout;
            stack->setSpacing(0);
            stack->addStretch(1); // the buttons stay at the top, the caption at the bottom
            group.Row = new QHBoxLayout;
            group.Row->addLayout(stack);
        } else {
            group.Row = new QHBoxLayout;
        }
        group.Row->setSpacing(1);
        groupColumn->addLayout(group.Row, 1);
        group.Caption = new QLabel(group.CaptionText, group.Frame);
        group.Caption->setAlignment(Qt::AlignHCenter);
        group.Caption->setObjectName(groupName + QStringLiteral("Caption"));
        groupColumn->addWidget(group.Caption);
        row->addWidget(group.Frame);
        for (const TRibbonButtonInfo& buttonInfo : group.TableButtons) {
            const auto it = FActions.find(buttonInfo.Tag);
            if (it == FActions.end())
                continue;
            AddButton(groupName, it->second);
            if (buttonInfo.ObjectName) {
                TRibbonButton* button = Buttons(groupName).constLast();
                button->setObjectName(QString::fromLatin1(buttonInfo.ObjectName));
                button->SetOwnText(Tr(*buttonInfo.Text));
            }
        }
        UpdateGroupShown(group);
    }
    row->addStretch(1);
    // A widget made later joins the keyboard's order at its end, after the
    // views below the ribbon: the buttons go back right after the tabs.
    QWidget* previous = FTabs;
    for (TRibbonButton* button : tab.Page->findChildren<TRibbonButton*>()) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

void TRibbon::SetActiveTab(const QString& tabName)
{
    const int index = FTabNames.indexOf(tabName);
    if (index >= 0)
        FTabs->setCurrentIndex(index);
}

QString TRibbon::ActiveTab() const
{
    return FTabNames.value(FTabs->currentIndex());
}

void TRibbon::SetTabCaption(const QString& tabName, const QString& caption)
{
    const int index = FTabNames.indexOf(tabName);
    if (index >= 0)
        FTabs->setTabText(index, caption);
}

QString TRibbon::TabCaption(const QString& tabName) const
{
    const int index = FTabNames.indexOf(tabName);
    return index >= 0 ? FTabs->tabText(index) : QString();
}

void TRibbon::SetGroupCaption(const QString& groupName, const QString& caption)
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end())
        return;
    it->second.CaptionText = caption;
    if (it->second.Caption)
        it->second.Caption->setText(caption);
}

void TRibbon::SetGroupVisible(const QString& groupName, bool visible)
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end())
        return;
    it->second.WantedVisible = visible;
    UpdateGroupShown(it->second);
}

bool TRibbon::GroupVisible(const QString& groupName) const
{
    const auto it = FGroups.find(groupName);
    return it != FGroups.end() && it->second.WantedVisible;
}

void TRibbon::UpdateGroupShown(TGroup& group)
{
    // A hidden widget of an inactive page would report hidden for the wrong
    // reason, so the wanted state is kept apart from the widget's. Only a
    // change is passed on: showing a frame lays it out at once, which a
    // frame that shows with its page anyway does not need.
    if (group.Frame && group.Frame->isVisibleTo(group.Frame->parentWidget()) != group.WantedVisible)
        group.Frame->setVisible(group.WantedVisible);
}

void TRibbon::AddButton(const QString& groupName, QAction* action)
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end() || !action)
        return;
    MakeTab(FTabPages[size_t(it->second.Tab)]);
    for (TRibbonButton* existing : Buttons(groupName))
        if (existing->BoundAction() == action)
            return;
    TGroup& group = it->second;
    const bool overflow = group.Compact && ButtonCount(groupName) > 0;
    auto* button = new TRibbonButton(action, group.Small || overflow, group.Frame);
    if (group.Small) {
        auto* stack = static_cast<QVBoxLayout*>(group.Row->itemAt(0)->layout());
        stack->insertWidget(stack->count() - 1, button);
    } else if (overflow) {
        if (!group.Column || group.InColumn == kSmallButtonsPerColumn) {
            group.Column = new QVBoxLayout;
            group.Column->setSpacing(0);
            group.Column->addStretch(1);
            group.Row->addLayout(group.Column);
            group.InColumn = 0;
        }
        group.Column->insertWidget(group.InColumn, button);
        ++group.InColumn;
    } else {
        group.Row->addWidget(button);
    }
}

void TRibbon::ClearGroup(const QString& groupName)
{
    // A group not made yet holds just the buttons of its table.
    const auto it = FGroups.find(groupName);
    if (it != FGroups.end() && !it->second.Frame && it->second.TableButtons.empty())
        return;
    for (TRibbonButton* button : Buttons(groupName))
        delete button;
}

int TRibbon::ButtonCount(const QString& groupName) const
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end())
        return 0;
    if (const QFrame* frame = it->second.Frame)
        return static_cast<int>(frame->findChildren<TRibbonButton*>(QString(), Qt::FindDirectChildrenOnly).size());
    // Not made yet: the buttons it will have, one per command of its table.
    int count = 0;
    for (const TRibbonButtonInfo& button : it->second.TableButtons)
        if (FActions.count(button.Tag) != 0)
            ++count;
    return count;
}

QList<TRibbonButton*> TRibbon::Buttons(const QString& groupName)
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end())
        return {};
    MakeTab(FTabPages[size_t(it->second.Tab)]);
    return it->second.Frame->findChildren<TRibbonButton*>(QString(), Qt::FindDirectChildrenOnly);
}

TRibbonButton* TRibbon::NamedButton(const QString& objectName)
{
    // The tab whose table names the button, or every tab for a name no
    // table gives.
    bool inTable = false;
    for (TTab& tab : FTabPages)
        for (const TRibbonGroupInfo& group : tab.Info->Groups)
            for (const TRibbonButtonInfo& button : group.Buttons)
                if (button.ObjectName && objectName == QLatin1String(button.ObjectName)) {
                    MakeTab(tab);
                    inTable = true;
                }
    if (!inTable)
        for (TTab& tab : FTabPages)
            MakeTab(tab);
    return findChild<TRibbonButton*>(objectName);
}
