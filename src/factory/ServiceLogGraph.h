#pragma once

#include "ServiceLog.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// What the service-log graph view lists and plots: one row per entry of the
// log, and for each validation entry (codes 1000 to 1018) its readings
// with their nominals and tolerance flags, ready to list and to plot. At
// most 1,000 validation entries are kept for plotting; later ones are
// listed only.
class TServiceLogGraph {
public:
    static constexpr int kMaxValidations = 1000;

    struct TRow {
        QDateTime Time;
        quint16 Code = 0;
        QString CodeName;
        QString Data;
    };
    struct TPoint {
        double X = 0;
        double Y = 0;
        bool Flagged = false;
    };
    // The steps of one validation entry.
    struct TEntryView {
        bool Output = false; // reference readings only
        // Nominal, reference and (input entries) logger reading per step.
        std::vector<std::vector<double>> Samples;
        std::vector<TPoint> Measured;
        std::vector<TPoint> Logger;
        // Axes: x from 0 to XMax; y from YMin to YMax in steps of YStep.
        double XMax = 0;
        double YMin = 0;
        double YMax = 0;
        double YStep = 0;
    };

    void Clear();
    void AddEntry(const TServiceLogEntry& entry, const QString& text);

    // Listed rows; grid row r (from 1) is Rows()[r - 1].
    [[nodiscard]] const std::vector<TRow>& Rows() const { return FRows; }
    // Validation entries listed but not kept because the table was full.
    [[nodiscard]] int NotKept() const { return FNotKept; }
    // The entry of grid row r: nothing for the title row 0 or a row of an
    // entry without readings kept.
    [[nodiscard]] std::optional<TEntryView> Show(int row) const;
    // Whether grid row r shows an output entry (by its code name).
    [[nodiscard]] bool IsOutputRow(int row) const;

private:
    struct TSlot {
        int Row = 0;
        TValidationResult Result;
    };
    std::vector<TRow> FRows;
    std::vector<TSlot> FSlots;
    int FNotKept = 0;
};
