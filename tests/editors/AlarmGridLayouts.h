#pragma once

// The column layout of an editor's alarm grid as it goes from one editor to
// the next: the Brellow FX editor keeps its layout on leaving; the other
// editors' alarm grids of the same name hold other columns, so they keep
// their own fitted layout rather than show blank columns and cut captions.

#include "BrellowFXTestImage.h"
#include "FixedEditorRig.h"
#include "Registry.h"
#include "TfrCfgBrellowFX.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

// Checks the alarm grid (page 7) of TFrame: fitted to its contents while no
// layout is kept, resized by the user without keeping it, and still fitted,
// every column whole, after the user left other widths in the Brellow FX
// alarm grid.
template <typename TFrame>
void ExpectAlarmGridKeepsItsColumnsBesideTheBrellowFXLayout(int loggerType, const QByteArray& image, const char* serialNo)
{
    constexpr int kAlarmsPage = 7;
    constexpr int kTrigger = 3; // the Trigger column of all these grids
    const QString keptLayout = QStringLiteral("AlarmConfigT/HeaderState");
    {
        TFixedRig<TFrame> first(loggerType, image, serialNo);
        ASSERT_TRUE(first.Frame->Pages()->ShowPage(kAlarmsPage));
        auto* view = first.template Control<QTableView>("sgdAlarmConfigTableView");
        ASSERT_NE(view, nullptr);
        QHeaderView* header = view->horizontalHeader();
        EXPECT_TRUE(header->stretchLastSection());
        // Fitted: the alarm numbers take less room than the trigger boxes.
        EXPECT_LT(header->sectionSize(0), header->sectionSize(kTrigger));
        EXPECT_EQ(header->sectionResizeMode(kTrigger), QHeaderView::Interactive);
        header->resizeSection(kTrigger, 157);
        EXPECT_EQ(view->columnWidth(kTrigger), 157);
        // The boxes in the grid still take what the user types.
        first.Type("AlarmTrigger1", "12");
        EXPECT_EQ(first.template Control<QLineEdit>("AlarmTrigger1")->text(), "12");
        first.Frame->Clear();
        EXPECT_FALSE(OpenAppKey("Grids")->contains(keptLayout)) << "this editor keeps no layout of its own";
    }

    TFixedRig<TfrCfgBrellowFX> brellow(14, BrellowFXTest::FixtureImage(), "BF001234");
    ASSERT_TRUE(brellow.Frame->Pages()->ShowPage(kAlarmsPage));
    QHeaderView* kept = brellow.template Control<QTableView>("sgdAlarmConfigTableView")->horizontalHeader();
    for (int column = 0; column < kept->count(); ++column)
        kept->resizeSection(column, 30);
    kept->resizeSection(kTrigger, 211);
    brellow.Frame->Clear();
    ASSERT_TRUE(OpenAppKey("Grids")->contains(keptLayout));

    TFixedRig<TFrame> next(loggerType, image, serialNo, brellow.Settings.Path());
    ASSERT_TRUE(next.Frame->Pages()->ShowPage(kAlarmsPage));
    auto* view = next.template Control<QTableView>("sgdAlarmConfigTableView");
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->horizontalHeader();
    EXPECT_EQ(header->count(), view->model()->columnCount()) << "no blank columns";
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_NE(view->columnWidth(kTrigger), 211);
    for (int column = 0; column + 1 < header->count(); ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << view->model()->headerData(column, Qt::Horizontal).toString().toStdString() << " is cut";
}
