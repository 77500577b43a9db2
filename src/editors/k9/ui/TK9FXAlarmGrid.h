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
// the record keeps its value.
class TK9FXAlarmGrid final : public QWidget {
    Q_OBJECT
public:
    // image is the editor's working copy; it must outlive the grid's use.
    TK9FXAlarmGrid(std::function<TPrompter&()> prompter, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TK9FXAlarmGrid)

    // Shows the records of image, and the sensors' names in the source lists.
    void Fill(QByteArray* image);
    // The source lists name the sensors as the image has them now.
    void RefreshSensorNames();
    [[nodiscard]] QTableWidget* Grid() const { return FGrid; }

    // The user's regional settings, in which trigger and reset are typed and shown.
    QLocale Locale;

    // Told after an edit was stored.
    std::function<void()> OnEdited;

    // Column indexes.
    enum TColumn : int { Alarm, Enable, SourceSensor, Trigger, Reset, Duration, CommsInterval, Call, SMS, MsgId, Log };

private:
    [[nodiscard]] QStringList SensorItems() const;
    void CellChanged(int row, int column);
    void SourceChosen(int row, int index);
    void Store(int row, const char* field, qint64 value);

    std::function<TPrompter&()> FPrompter; // the window lends its prompter after construction
    QTableWidget* FGrid = nullptr;
    TGridCellDelegate* FCells = nullptr;
    QByteArray* FImage = nullptr;
    bool FFilling = false;
};
