#pragma once

#include "ServiceLogGraph.h"
#include "TfrContentFrame.h"

class QGroupBox;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TChartPlot;

// The service log of a connected K8 with the results of its validations:
// one grid row per entry; a double-click on a validation row lists its
// steps on "Samples" and plots them on "Chart" (red: out of tolerance),
// which can be saved as a PDF file. The log is read once, when the frame is
// initialised.
class TfrCalibrationGraph final : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrCalibrationGraph(QWidget* owner);
    ~TfrCalibrationGraph() override;
    Q_DISABLE_COPY_MOVE(TfrCalibrationGraph)

    void Initialise() override;

    // Lists and plots the validation entry of a grid row (row 0: nothing).
    void strgServiceLogDblClick(int row);
    void btnPdfClick();
    // Writes the chart to a PDF file; false when it could not be written.
    bool SaveChartPdf(const QString& path);

    [[nodiscard]] const TServiceLogGraph& Graph() const { return FGraph; }

private:
    void AddLogRow(const TServiceLogGraph::TRow& row);

    QGroupBox* Panel1;
    QTableWidget* strgServiceLog;
    QTabWidget* pgcData;
    QWidget* tbsDataPlot;
    QPushButton* btnPdf;
    QWidget* tbsDataGrid;
    QTableWidget* strgCalibValues;
    // Made by the chart module (chrtCalib): line 0 measured, line 1 the logger's.
    TChartPlot* FPlot = nullptr;
    TServiceLogGraph FGraph;
};
