#pragma once

// The column layout of an editor's alarm grid as it goes from one editor to
// the next: the Brellow FX editor keeps its layout on leaving, and the other
// editors' alarm grids of the same name take it when they open.

#include "BrellowFXTestImage.h"
#include "FixedEditorRig.h"
#include "Registry.h"
#include "TfrCfgBrellowFX.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

// Checks the alarm grid (page 7) of TFrame: fitted to its contents while no
// layout is kept, resized by the user without keeping it, and showing the
// column widths the user left in the Brellow FX alarm grid.
template <typename TFrame>
void ExpectAlarmGridTakesTheKeptLayout(int loggerType, const QByteArray& image, const char* serialNo)
{
    constexpr int kAlarmsPage = 7;
    constexpr int kTrigger = 3; // the Trigger column of all these grids
    const QString kept = QStringLiteral("AlarmConfigT/HeaderState");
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
        EXPECT_FALSE(OpenAppKey("Grids")->contains(kept)) << "this editor keeps no layout of its own";
    }

    TFixedRig<TfrCfgBrellowFX> brellow(14, BrellowFXTest::FixtureImage(), "BF001234");
    ASSERT_TRUE(brellow.Frame->Pages()->ShowPage(kAlarmsPage));
    brellow.template Control<QTableView>("sgdAlarmConfigTableView")->horizontalHeader()->resizeSection(kTrigger, 211);
    brellow.Frame->Clear();
    ASSERT_TRUE(OpenAppKey("Grids")->contains(kept));

    TFixedRig<TFrame> next(loggerType, image, serialNo, brellow.Settings.Path());
    ASSERT_TRUE(next.Frame->Pages()->ShowPage(kAlarmsPage));
    auto* view = next.template Control<QTableView>("sgdAlarmConfigTableView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->columnWidth(kTrigger), 211);
    EXPECT_FALSE(view->horizontalHeader()->stretchLastSection());
}
