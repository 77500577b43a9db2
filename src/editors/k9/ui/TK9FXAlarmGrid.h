#pragma once

#include <QByteArray>
#include <QLocale>
#include <QWidget>

#include <functional>

class QTableWidget;
class TGridCellDelegate;
class TPrompter;

// The K9FX alarm grid: the forty 20-byte alarm records from image byte 6600,
// one row each, edited in place. Every accepted cell goes straight into the
// working copy; a cell that does not convert is refused with a message and
// the record keeps its value. A cell set back to what it showed for the
// record the logger holds (Loaded) stores what the logger holds, as a bound
// control does: a source sensor past the sensors stays on offer and picked
// again stores its number, an enable word of 2 ticked again stores 2.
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

    // The image the logger holds (the binder's loaded image); none leaves
    // every cell storing what it shows.
    std::function<const QByteArray*()> Loaded;

    // Told after an edit was stored.
    std::function<void()> OnEdited;

    // Column indexes.
    enum TColumn : int { Alarm, Enable, SourceSensor, Trigger, Reset, Duration, CommsInterval, Call, SMS, MsgId, Log };

private:
    [[nodiscard]] QStringList SensorItems() const;
    void CellChanged(int row, int column);
    void SourceChosen(int row, int index);
    void Store(int row, const char* field, qint64 value);
    // Puts the loaded value of the field back when the cell shows now what
    // it showed for it; true when it did.
    bool LoadedShownAgain(int row, const char* field, const QString& shownNow,
                          const std::function<QString(const QByteArray&)>& shownOf);
    [[nodiscard]] const QByteArray* LoadedImage() const;
    [[nodiscard]] QString FloatText(const QByteArray& image, int row, const char* field) const;

    std::function<TPrompter&()> FPrompter; // the window lends its prompter after construction
    QTableWidget* FGrid = nullptr;
    TGridCellDelegate* FCells = nullptr;
    QByteArray* FImage = nullptr;
    bool FFilling = false;
};
