#include "TRibbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionTable.h"
#include "TRibbonButton.h"

TRibbon::TRibbon(const std::map<int, QAction*>& actions, QWidget* parent) : QWidget(parent)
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
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(2);
        for (const TRibbonGroupInfo& groupInfo : tab.Groups) {
            TGroup group;
            group.Small = groupInfo.SmallButtons;
            group.Compact = !group.Small && groupInfo.Buttons.size() > size_t(kLargeButtonsPerGroup);
            group.Frame = new QFrame(page);
            group.Frame->setObjectName(QString::fromLatin1(groupInfo.Name));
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
            group.Caption = new QLabel(Tr(*groupInfo.Text), group.Frame);
            group.Caption->setAlignment(Qt::AlignHCenter);
            group.Caption->setObjectName(QString::fromLatin1(groupInfo.Name) + QStringLiteral("Caption"));
            groupColumn->addWidget(group.Caption);
            row->addWidget(group.Frame);
            const QString groupName = QString::fromLatin1(groupInfo.Name);
            FGroups[groupName] = group;
            for (const TRibbonButtonInfo& buttonInfo : groupInfo.Buttons) {
                const auto it = actions.find(buttonInfo.Tag);
                if (it == actions.end())
                    continue;
                AddButton(groupName, it->second);
                if (buttonInfo.ObjectName) {
                    TRibbonButton* button = Buttons(groupName).constLast();
                    button->setObjectName(QString::fromLatin1(buttonInfo.ObjectName));
                    button->SetOwnText(Tr(*buttonInfo.Text));
                }
            }
            UpdateGroupShown(FGroups[groupName]);
        }
        row->addStretch(1);
        FPages->addWidget(page);
    }
    connect(FTabs, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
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
    if (it != FGroups.end())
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
    // reason, so the wanted state is kept apart from the widget's.
    group.Frame->setVisible(group.WantedVisible);
}

void TRibbon::AddButton(const QString& groupName, QAction* action)
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end() || !action)
        return;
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
    for (TRibbonButton* button : Buttons(groupName))
        delete button;
}

int TRibbon::ButtonCount(const QString& groupName) const
{
    return static_cast<int>(Buttons(groupName).size());
}

QList<TRibbonButton*> TRibbon::Buttons(const QString& groupName) const
{
    const auto it = FGroups.find(groupName);
    if (it == FGroups.end())
        return {};
    return it->second.Frame->findChildren<TRibbonButton*>(QString(), Qt::FindDirectChildrenOnly);
}

TRibbonButton* TRibbon::NamedButton(const QString& objectName) const
{
    return findChild<TRibbonButton*>(objectName);
}
