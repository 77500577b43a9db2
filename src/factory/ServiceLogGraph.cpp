/*
 * Builds the list and the plots of a service log from entries handed in one at a time. AddEntry
 * appends a list row and, for codes with a validation range, a slot with the evaluated readings,
 * tied to that row by its grid number. Show later looks the slot up by that number and turns it
 * into points and axes.
 */
#include "ServiceLogGraph.h"

void TServiceLogGraph::Clear()
{
    FRows.clear();
    FSlots.clear();
    FNotKept = 0;
}

void TServiceLogGraph::AddEntry(const TServiceLogEntry& entry, const QString& text)
{
    FRows.push_back({entry.Time, entry.Code, ServiceLogCodeName(entry.Code), text});
    if (!ValidationRange(entry.Code))
        return;
    if (int(FSlots.size()) >= kMaxValidations) {
        ++FNotKept;
        return;
    }
    // FRows already holds the new entry, so its size is the grid row counted from 1: the first
    // entry gets row 1.
    FSlots.push_back({int(FRows.size()), EvaluateValidationEntry(entry.Code, entry.Payload)});
}

bool TServiceLogGraph::IsOutputRow(int row) const
{
    if (row < 1 || row > int(FRows.size()))
        return false;
    const QString& name = FRows[size_t(row - 1)].CodeName;
    return name == QLatin1String("AOUT 5V") || name == QLatin1String("AOUT 420mA");
}

std::optional<TServiceLogGraph::TEntryView> TServiceLogGraph::Show(int row) const
{
    if (row < 1)
        return std::nullopt;
    const TSlot* slot = nullptr;
    for (const TSlot& s : FSlots) {
        if (s.Row == row) {
            slot = &s;
            break;
        }
    }
    if (!slot)
        return std::nullopt;
    TEntryView v;
    v.Output = IsOutputRow(row);
    const std::vector<TValidationItem>& items = slot->Result.Items;
    const int m = int(items.size());
    // Input steps take two items, reference then logger: 6 items give 3 steps, and x runs 0, 1, 2
    // under an XMax of 3.
    const int n = v.Output ? m : m / 2;
    if (m > 0) {
        v.XMax = n;
        v.YMin = items.front().Nominal;
        v.YMax = items.back().Nominal;
        // An entry without steps has no increment to divide out.
        v.YStep = n > 0 ? items.back().Nominal / n : 0;
    }
    double x = 0;
    if (v.Output) {
        for (const TValidationItem& item : items) {
            v.Samples.push_back({item.Nominal, item.Reading});
            v.Measured.push_back({x, item.Reading, item.Flagged});
            x += 1;
        }
        return v;
    }
    // The bound drops a last item without a partner: 5 items give 2 points.
    for (int i = 0; i + 1 < m; i += 2) {
        const TValidationItem& reference = items[size_t(i)];
        const TValidationItem& logger = items[size_t(i + 1)];
        v.Samples.push_back({reference.Nominal, reference.Reading, logger.Reading});
        v.Measured.push_back({x, reference.Reading, reference.Flagged});
        v.Logger.push_back({x, logger.Reading, logger.Flagged});
        x += 1;
    }
    return v;
}
