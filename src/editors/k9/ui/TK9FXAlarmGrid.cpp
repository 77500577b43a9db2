/*
 * Turns image fields into table cells and table edits back into image bytes. Fill reads the image
 * and builds the cells, the source lists and the held marks; after that, CellChanged and
 * SourceChosen carry user edits the other way through WriteCell. WriteCell passes an edit to the
 * binder when the binder works on the same image, and writes straight into the image otherwise.
 * FFilling is shared by these paths: while it is set, changes made by the code itself are not
 * taken for edits. Fill has to run with an image before an edit can be stored.
 */
#include "TK9FXAlarmGrid.h"

#include <algorithm>
#include <cmath>

#include "ConfigHelpers.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "K9FXImage.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "TGridCellDelegate.h"
#include "TImageBinder.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAlarms = 40;
constexpr int kSensors = 20;
// Sensor records lie one after another from this byte. The name of the third sensor (s = 2) is
// read at 2600 + 8 + 200 * 2 = 3008.
constexpr int kSensorFirst = 2600;
constexpr int kSensorNameAt = 8;
constexpr int kSensorSize = 200;
constexpr int kSensorNameSize = 20;
constexpr int kLimitMinutes = 1440;
constexpr int kLimitMessage = 20;

// Rows count from 0 and records from 1: row 0 with "Trigger" gives "Alarm1/Trigger". A row index
// must therefore remain the record's index.
QString Path(int row, const char* field)
{
    return QStringLiteral("Alarm%1/%2").arg(row + 1).arg(QLatin1String(field));
}

// A value of another type counts as 0, so a field that yields no integer shows as unticked, as
// "None" or as a count of 0.
qint64 Integer(const TFieldValue& value)
{
    const qint64* n = std::get_if<qint64>(&value);
    return n ? *n : 0;
}

// The field of a column whose cell may show a held value: the levels and
// the counts; nullptr for another column.
const char* HeldField(int column)
{
    switch (column) {
    case TK9FXAlarmGrid::Trigger:
        return "Trigger";
    case TK9FXAlarmGrid::Reset:
        return "Reset";
    case TK9FXAlarmGrid::Duration:
        return "DurMins";
    case TK9FXAlarmGrid::CommsInterval:
        return "CommsIntMins";
    case TK9FXAlarmGrid::MsgId:
        return "MsgId";
    default:
        return nullptr;
    }
}

// The entry of a source list that shows value: "None" for no sensor (0 or
// below), a sensor's own entry, else the entry holding the number.
int SourceEntry(const QComboBox& box, qint64 value)
{
    // Numbers below 0 have no entry of their own, so they are mapped here rather than looked up,
    // which would give -1.
    if (value <= 0)
        return 0;
    return box.findData(value);
}

} // namespace

TK9FXAlarmGrid::TK9FXAlarmGrid(std::function<TPrompter&()> prompter, QWidget* parent) : QWidget(parent), FPrompter(std::move(prompter))
{
    setObjectName(QStringLiteral("sgdAlarmConfig"));
    // The column count and the order of the captions below must follow TColumn, whose values are
    // used as column indexes throughout.
    FGrid = new QTableWidget(kAlarms, 11, this);
    FGrid->setObjectName(QStringLiteral("sgdAlarmConfigTableView"));
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Alarm"), QStringLiteral("Enable"), QStringLiteral("Source Sensor"),
                                      QStringLiteral("Trigger"), QStringLiteral("Reset"), QStringLiteral("Dur (mins)"),
                                      QStringLiteral("Comms Int (mins)"), QStringLiteral("Call"), QStringLiteral("SMS"),
                                      QStringLiteral("MsgId"), QStringLiteral("Log")});
    FGrid->verticalHeader()->hide();
    // Sorting would move rows away from their records, since the paths are built from the row
    // index.
    FGrid->setSortingEnabled(false);
    // Counts are edited in spin boxes within their limits, levels as regional numbers.
    FCells = new TGridCellDelegate(Locale, FGrid);
    FCells->SetNumberColumn(Trigger);
    FCells->SetNumberColumn(Reset);
    FCells->SetSpinColumn(Duration, 0, kLimitMinutes);
    FCells->SetSpinColumn(CommsInterval, 0, kLimitMinutes);
    FCells->SetSpinColumn(MsgId, 0, kLimitMessage);
    // A level or count the logger holds that the cell cannot take as typed
    // (NaN, a count beyond its limits) stays on offer.
    FCells->CellOffer = [this](const QModelIndex& index) {
        // Looked up each time an editor asks, because Binder is a public member that is set only
        // after construction.
        TImageBinder* binder = BinderOf();
        const char* field = HeldField(index.column());
        if (!binder || !field)
            return QString();
        const int row = index.row();
        // The offer has to be the same text that CellChanged compares with, so levels and counts
        // are formatted here as they are there.
        const bool level = index.column() == Trigger || index.column() == Reset;
        return binder->CellOffer(Path(row, field), [&](const QByteArray& image) {
            return level ? FloatText(image, row, field)
                         : QString::number(Integer(ReadField(image, kK9FXLayout, Path(row, field))));
        });
    };
    FGrid->setItemDelegate(FCells);
    (new QVBoxLayout(this))->addWidget(FGrid);
    // The signal also fires when code sets an item or a mark. Without the flag, Fill would write
    // every cell it builds back into the image.
    connect(FGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!FFilling)
            CellChanged(row, column);
    });
}

void TK9FXAlarmGrid::Fill(QByteArray* image)
{
    // With a null image the cells keep what they showed, and later edits are ignored because the
    // handlers test FImage.
    FImage = image;
    if (!FImage)
        return;
    FFilling = true;
    // Locale may have been assigned since the constructor ran, so the delegate gets it again
    // before the levels are formatted with it.
    FCells->SetLocale(Locale);
    const QStringList sensors = SensorItems();
    const TImageBinder* binder = BinderOf();
    // A loaded image of another size is not consulted; the stored source then stands in for the
    // held one below.
    const QByteArray* loaded = binder && binder->Loaded().size() == FImage->size() ? &binder->Loaded() : nullptr;
    for (int r = 0; r < kAlarms; ++r) {
        const auto number = [&](const char* field) { return Integer(ReadField(*FImage, kK9FXLayout, Path(r, field))); };
        const auto text = [&](const QString& value) {
            auto* item = new QTableWidgetItem(value);
            return item;
        };
        const auto check = [&](bool on) {
            auto* item = new QTableWidgetItem;
            // Without the editable flag the cell can be ticked but opens no text editor.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return item;
        };
        auto* alarm = text(QString::number(r + 1));
        alarm->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FGrid->setItem(r, Alarm, alarm);
        FGrid->setItem(r, Enable, check(number("Enable") != 0));
        FGrid->setItem(r, Trigger, text(FloatText(*FImage, r, "Trigger")));
        FGrid->setItem(r, Reset, text(FloatText(*FImage, r, "Reset")));
        FGrid->setItem(r, Duration, text(QString::number(number("DurMins"))));
        FGrid->setItem(r, CommsInterval, text(QString::number(number("CommsIntMins"))));
        FGrid->setItem(r, Call, check(number("Call") != 0));
        FGrid->setItem(r, SMS, check(number("SMS") != 0));
        FGrid->setItem(r, MsgId, text(QString::number(number("MsgId"))));
        FGrid->setItem(r, Log, check(number("Log") != 0));
        // The marks go on last, because they belong to the items just placed and setItem replaces
        // an item together with its data.
        for (const int column : {int(Trigger), int(Reset), int(Duration), int(CommsInterval), int(MsgId)})
            MarkHeld(r, column);

        // No sensor (0 or below) shows "None"; a number above the sensors (a
        // damaged image) shows as itself. Either stays as stored until changed,
        // and what the logger holds stays on offer once another is picked.
        auto* source = new QComboBox;
        // The entry's index equals the sensor number it carries, with 0 for "None". Numbers past
        // the sensors can only be appended after these.
        for (int k = 0; k < sensors.size(); ++k)
            source->addItem(sensors.at(k), qint64(k));
        const qint64 stored = number("SourceSensor");
        const qint64 held = loaded ? Integer(ReadField(*loaded, kK9FXLayout, Path(r, "SourceSensor"))) : stored;
        // The logger's number comes first and the working copy's second. With 25 held and 30
        // stored, 25 becomes entry 21 and 30 entry 22; with 25 in both, findData keeps it from
        // being added twice.
        for (const qint64 value : {held, stored})
            if (value > kSensors && source->findData(value) < 0)
                source->addItem(QString::number(value), value);
        source->setCurrentIndex(SourceEntry(*source, stored));
        source->setMaxVisibleItems(kAlarms);
        // No label stands beside a list in a cell: named by its alarm and column.
        source->setAccessibleName(QStringLiteral("Alarm %1 - %2")
                                      .arg(r + 1)
                                      .arg(FGrid->model()->headerData(SourceSensor, Qt::Horizontal).toString()));
        // The activated signal comes only from a user's choice, so setting the current index above
        // needs no guard. It also comes when the same entry is picked again.
        connect(source, &QComboBox::activated, this, [this, r](int index) { SourceChosen(r, index); });
        // The table takes ownership of the box and drops the one from the previous Fill, so
        // pointers to a box must not be kept across fills.
        FGrid->setCellWidget(r, SourceSensor, source);
    }
    FFilling = false;
}

QStringList TK9FXAlarmGrid::SensorItems() const
{
    // "None", then each sensor's number and name; a sensor that is off
    // (source 0) as the tree names it ("3: Disabled").
    QStringList sensors{QStringLiteral("None")};
    for (int s = 0; FImage && s < kSensors; ++s) {
        // A source that cannot be read counts as 0, so the sensor is listed as one that is off.
        const auto source = ReadUnsigned(*FImage, quint32(kSensorFirst + kSensorSize * s), 2).value_or(0);
        sensors << (source == 0 ? SensorNameCaption(s, 0, QString())
                                : QStringLiteral("%1: %2").arg(s + 1).arg(ReadText(
                                      *FImage, quint32(kSensorFirst + kSensorNameAt + kSensorSize * s), kSensorNameSize)));
    }
    return sensors;
}

// Gives the binder only if its working copy is the very object the grid shows. An equal copy is
// not enough: a write through the binder would then miss the image on screen.
TImageBinder* TK9FXAlarmGrid::BinderOf() const
{
    TImageBinder* binder = Binder ? Binder() : nullptr;
    return binder && FImage && &binder->Working() == FImage ? binder : nullptr;
}

TFieldResult TK9FXAlarmGrid::WriteCell(int row, const char* field, const QString& shownNow,
                                       const std::function<QString(const QByteArray&)>& shownOf,
                                       const std::function<TFieldResult(QByteArray&)>& write)
{
    // Without a binder the two shown texts play no part and write alone decides the result. FImage
    // must not be null here; both callers test it first.
    if (TImageBinder* binder = BinderOf())
        return binder->WriteCell(Path(row, field), {shownNow, shownOf, write});
    return write(*FImage);
}

void TK9FXAlarmGrid::MarkHeld(int row, int column)
{
    const char* field = HeldField(column);
    const TImageBinder* binder = BinderOf();
    // Fill calls this with the flag already set, and CellChanged with it clear. Clearing it
    // outright at the end would make the rest of Fill's items count as edits.
    const bool wasFilling = FFilling;
    FFilling = true;
    // For a column without a held field, or without a binder, the condition is false and a mark is
    // taken off.
    MarkHeldCell(FGrid->model(), FGrid->model()->index(row, column),
                 field && binder && binder->CellHeld(Path(row, field), *FImage));
    FFilling = wasFilling;
}

// The field is read as a double and narrowed to float before formatting; a field that gives no
// double shows as 0. Display, offer and comparison all use this one text, so they agree.
QString TK9FXAlarmGrid::FloatText(const QByteArray& image, int row, const char* field) const
{
    const TFieldValue v = ReadField(image, kK9FXLayout, Path(row, field));
    const double* d = std::get_if<double>(&v);
    return ExactFloatText(d ? float(*d) : 0.0f, Locale);
}

void TK9FXAlarmGrid::SourceChosen(int row, int index)
{
    // Fetched from the cell at the time of the choice, since each Fill puts a new box there.
    auto* box = qobject_cast<QComboBox*>(FGrid->cellWidget(row, SourceSensor));
    if (!FImage || !box || index < 0)
        return;
    const qint64 value = box->itemData(index).toLongLong();
    // What the logger holds, a number past the sensors or below 0 too, is
    // the entry it showed for it picked again.
    const auto entryOf = [&](const QByteArray& image) {
        // Entries are compared by index. If the logger holds -3, its entry is 0, so picking "None"
        // counts as going back to the logger's value and not as storing 0.
        return QString::number(SourceEntry(*box, Integer(ReadField(image, kK9FXLayout, Path(row, "SourceSensor")))));
    };
    const TFieldResult result = WriteCell(row, "SourceSensor", QString::number(index), entryOf, [&](QByteArray& image) {
        // Sensor numbers 0 to 20 take the normal field route; larger ones are written below as a
        // plain 2-byte number at the field's offset.
        if (value <= kSensors)
            return WriteField(image, kK9FXLayout, Path(row, "SourceSensor"), TFieldValue(value));
        // A number the working copy held past the sensors, picked again.
        const std::optional<TFieldAt> field = FindField(kK9FXLayout, Path(row, "SourceSensor"));
        return field && WriteUnsigned(image, field->Offset, 2, quint64(value)) ? TFieldResult::Ok
                                                                                : TFieldResult::OutOfBounds;
    });
    if (result == TFieldResult::Ok && OnEdited)
        OnEdited();
}

void TK9FXAlarmGrid::CellChanged(int row, int column)
{
    if (!FImage || column == Alarm)
        return;
    QTableWidgetItem* item = FGrid->item(row, column);
    const auto number = [row](const QByteArray& image, const char* field) {
        return Integer(ReadField(image, kK9FXLayout, Path(row, field)));
    };
    // The maxima are those given to the spin columns in the constructor and have to change
    // together with them.
    const struct {
        int Column;
        const char* Field;
        int Max;
    } numbers[] = {{Duration, "DurMins", kLimitMinutes}, {CommsInterval, "CommsIntMins", kLimitMinutes},
                   {MsgId, "MsgId", kLimitMessage}};
    const auto storeCheck = [&](const char* field) {
        // Ticked again over a word the logger holds as another "on" (2): the
        // logger's word. The record keeps "no call" in bit 0: the table
        // stores Call inverted.
        const qint64 on = item->checkState() == Qt::Checked ? 1 : 0;
        (void)WriteCell(
            row, field, QString::number(on),
            [&](const QByteArray& image) { return QString::number(number(image, field) != 0 ? 1 : 0); },
            [&](QByteArray& image) { return WriteField(image, kK9FXLayout, Path(row, field), TFieldValue(on)); });
    };
    switch (column) {
    case Enable:
        storeCheck("Enable");
        break;
    case Call:
        storeCheck("Call");
        break;
    case SMS:
        storeCheck("SMS");
        break;
    case Log:
        storeCheck("Log");
        break;
    case Trigger:
    case Reset: {
        const char* field = column == Trigger ? "Trigger" : "Reset";
        // Typed back as it showed for the logger's level: the logger's
        // bytes, a NaN's too. Otherwise the regional or the C decimal sign,
        // never a group separator.
        const TFieldResult result = WriteCell(
            row, field, item->text(), [&](const QByteArray& image) { return FloatText(image, row, field); },
            [&](QByteArray& image) {
                // Text that is no number becomes a refusal here, which leads to the message below
                // and leaves the record as it was.
                const std::optional<double> typed = NumberFromUserText(item->text(), Locale);
                return typed ? WriteField(image, kK9FXLayout, Path(row, field), TFieldValue(*typed))
                             : TFieldResult::Unrepresentable;
            });
        if (result != TFieldResult::Ok) {
            FPrompter().ShowMessageBox(Tr(column == Trigger ? Cfgstr::InvalidTrigger : Cfgstr::InvalidReset),
                                       TDialogType::Error, TButton::Ok);
            // Rebuilds the cells from the image, which brings the old value back. It also deletes
            // the item being handled, so item must not be touched afterwards.
            Fill(FImage);
            return;
        }
        // Judged anew after the write: a number typed over a NaN takes the mark off, and the
        // offered text chosen again puts it back.
        MarkHeld(row, column);
        break;
    }
    default:
        for (const auto& n : numbers) {
            if (n.Column != column)
                continue;
            // A count of 2000 minutes held by the logger can be entered again despite the limit of
            // 1440: its text matches what the loaded image shows, so the binder need not call the
            // write function.
            const TFieldResult result = WriteCell(
                row, n.Field, item->text(),
                [&](const QByteArray& image) { return QString::number(number(image, n.Field)); },
                [&](QByteArray& image) {
                    bool ok = false;
                    const int value = item->text().toInt(&ok);
                    // Both ends are allowed: message 20 is stored, while 21, -1 and an empty cell
                    // are refused.
                    return ok && value >= 0 && value <= n.Max
                               ? WriteField(image, kK9FXLayout, Path(row, n.Field), TFieldValue(qint64(value)))
                               : TFieldResult::OutOfRange;
                });
            if (result != TFieldResult::Ok) {
                FPrompter().ShowMessageBox(Tr(Cfgstr::ValidNumber).mid(2), TDialogType::Error, TButton::Ok);
                Fill(FImage);
                return;
            }
            MarkHeld(row, column);
        }
        break;
    }
    // Refused levels and counts have returned before this point, so they do not reach the
    // listener.
    if (OnEdited)
        OnEdited();
}
