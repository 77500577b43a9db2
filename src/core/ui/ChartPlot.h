#pragma once

#include "modules/ui/ChartModule.h"

class QWidget;

// Makes a chart in parent through the chart module, loading the module at
// the first chart. Where the module cannot be loaded the chart is a stand-in
// that says why in place of the plot and keeps what the view sets (titles,
// names, points), so the view works on without its picture. Never null; the
// plot belongs to parent.
[[nodiscard]] TChartPlot* MakeChartPlot(QWidget* parent, const TChartOptions& options);
