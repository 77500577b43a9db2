#pragma once

#include "ImageCodec.h"

#include <QByteArray>
#include <QLocale>
#include <QWidget>

#include <functional>

class QTableWidget;
class TGridCellDelegate;
class TImageBinder;
class TPrompter;

// The K9FX alarm grid: the forty 20-byte alarm records from image byte 6600,
// one row each, edited in place. Every accepted cell goes straight into the
// working copy; a cell that does not convert is refused with a message and
// the record keeps its value. Each cell is a field of the editor's binder,
// written through it: set back to what it showed for the record the logger
// holds it stores what the logger holds, as a bound control does (a source
// sensor past the sensors stays on offer and picked again stores its
// number, an enable word of 2 ticked again stores 2), and a level no number
// typed gives (NaN, infinity) or a count beyond its limits shows held and
// stays on offer in the cell's editor.
class TK9FXAlarmGrid final : public QWidget {
    Q_OBJECT
public:
    // image is the editor's working copy; it must outlive the grid's use.
    TK9FXAlarmGrid(std::function<TPrompter&()> prompter, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TK9FXAlarmGrid)

    // Shows the records of image, and the sensors' names in the source lists
    // as the image has them now; run on every showing of the page.
    void Fill(QByteArray* image);
    [[nodiscard]] QTableWidget* Grid() const { return FGrid; }

    // The user's regional settings, in which trigger and reset are typed and shown.
    QLocale Locale;

    // The editor's binder, whose working copy the grid shows (Fill's image)
    // and whose loaded image the cells are judged against; none leaves
    // every cell storing what it shows.
    std::function<TImageBinder*()> Binder;

    // Told after an edit was stored.
    std::function<void()> OnEdited;

    // Column indexes.
    enum TColumn : int { Alarm, Enable, SourceSensor, Trigger, Reset, Duration, CommsInterval, Call, SMS, MsgId, Log };

private:
    [[nodiscard]] QStringList SensorItems() const;
    void CellChanged(int row, int column);
    void SourceChosen(int row, int index);
    // Writes the cell of field: the loaded bytes when it shows now what it
    // showed for them (shownOf), else what write puts into the image.
    [[nodiscard]] TFieldResult WriteCell(int row, const char* field, const QString& shownNow,
                                         const std::function<QString(const QByteArray&)>& shownOf,
                                         const std::function<TFieldResult(QByteArray&)>& write);
    // Marks a level or count cell held when the working copy holds a value
    // the cell cannot take as typed (a NaN level, a count beyond its limits).
    void MarkHeld(int row, int column);
    [[nodiscard]] TImageBinder* BinderOf() const;
    [[nodiscard]] QString FloatText(const QByteArray& image, int row, const char* field) const;

    std::function<TPrompter&()> FPrompter; // the window lends its prompter after construction
    QTableWidget* FGrid = nullptr;
    TGridCellDelegate* FCells = nullptr;
    QByteArray* FImage = nullptr;
    bool FFilling = false;
};
