#pragma once

#include "FramePrompter.h"
#include "DiagnosticsMonitor.h"
#include "TfrContentFrame.h"

#include <array>
#include <memory>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;
class TPrompter;

// The diagnostic message monitor of a connected K8-family logger: the
// message buffer read every 500 ms, each entry on the tab of its message
// type, the logger's type and level selection, and capture to CSV files.
class TfrDiagnostics : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrDiagnostics(QWidget* owner);
    ~TfrDiagnostics() override;

    void Initialise() override;
    void Clear() override;

    [[nodiscard]] bool Polling() const;
    // One poll now (the timer's handler).
    void tmrFiveSecTimer();
    [[nodiscard]] QStandardItemModel* GridModel(TDiagnosticsGrid grid) const
    {
        return FModels[size_t(grid)];
    }
    [[nodiscard]] TDiagnosticsMonitor* Monitor() const { return FMonitor.get(); }

    QCheckBox* chkDebug1; // "Trace", level code 4
    QCheckBox* chkDebug2; // "2 (Low)", level code 5, never shown
    QCheckBox* chkDebug3; // "Warning/Error", level code 6
    QCheckBox* chkDebug4; // "Information", level code 7
    QCheckBox* chkDebug5; // internal levels 0-3
    QCheckBox* chkDebug6;
    QCheckBox* chkDebug7;
    QCheckBox* chkDebug8;
    QCheckBox* chkGeneral;
    QCheckBox* chkDBA;
    QCheckBox* chkDBB;
    QCheckBox* chkSDI12;
    QCheckBox* chkSSI;
    QCheckBox* cbxCapture;
    QPushButton* btnToggle;
    QTabWidget* pgcMessageType;

private:
    void SetSelectionEnabled(bool enabled);
    void ShowTypeTabs();
    void AddDiagnosticMessage(const TMessageEntry& entry, TDiagnosticsGrid grid);
    void ScrollGridToBottom(TDiagnosticsGrid grid);
    void SetCapture(bool on);
    void SaveGrid();
    void ClearGrid();
    [[nodiscard]] TDiagnosticsGrid GridOnShow() const;
    [[nodiscard]] TPrompter& Prompts();
    [[nodiscard]] QCheckBox* TypeBox(TDiagnosticsGrid grid) const;

    std::array<QStandardItemModel*, kDiagnosticsGrids> FModels{};
    std::array<QTableView*, kDiagnosticsGrids> FViews{};
    std::array<QWidget*, kDiagnosticsGrids> FPages{};
    QTimer* tmrFiveSec;
    std::unique_ptr<TDiagnosticsMonitor> FMonitor;
    TFramePrompter FPrompter{this};
};
