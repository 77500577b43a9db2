/*
 * Builds the period pickers and the camera page, and moves times between the pickers and the
 * store's numbers. SetEditInstant leaves two dynamic properties on a picker, the stored instant
 * and the time shown for it, and EditInstant returns that instant only while the shown time still
 * matches. SetEditTime removes both properties, so the week setters, which go through it, leave
 * pickers whose instant is worked out afresh.
 */
#include "DataViewWidgets.h"

#include "RegionalText.h"
#include "StoreTime.h"
#include "Texts.h"
#include "texts/Samplesstrings.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr qint64 kWeekMs = 7LL * 24 * 60 * 60 * 1000;

} // namespace

QDateTimeEdit* MakePeriodEdit(QWidget* parent, const char* objectName)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setDisplayFormat(ShortDateFormatFullYear(QLocale()) + QStringLiteral(" HH:mm:ss"));
    edit->setCalendarPopup(true);
    edit->setTimeSpec(Qt::UTC); // wall-clock fields, shifted by nothing
    return edit;
}

qint64 EditTime(const QDateTimeEdit* edit)
{
    return StoreTime::FromDateTime(edit->dateTime());
}

namespace {

// The stored instant a picker was set to and the time it showed for it.
constexpr const char* kStoredProperty = "storedInstant";
constexpr const char* kShownProperty = "shownInstant";

} // namespace

void SetEditTime(QDateTimeEdit* edit, qint64 time)
{
    // An invalid QVariant removes a dynamic property. Both go before the new time is set, so the
    // picker cannot give back an instant kept for an earlier one.
    edit->setProperty(kStoredProperty, QVariant());
    edit->setProperty(kShownProperty, QVariant());
    edit->setDateTime(StoreTime::ToDateTime(time));
}

void SetEditInstant(QDateTimeEdit* edit, qint64 shown, qint64 stored)
{
    // This call clears the two properties, so it has to come before they are set.
    SetEditTime(edit, shown);
    edit->setProperty(kStoredProperty, stored);
    // What the picker holds now, as it reads it back.
    edit->setProperty(kShownProperty, EditTime(edit));
}

qint64 EditInstant(const QDateTimeEdit* edit, const std::function<qint64(qint64)>& toStored)
{
    const qint64 shown = EditTime(edit);
    const QVariant stored = edit->property(kStoredProperty);
    // Only the time now shown is compared: a user who changes the picker and then types the old
    // time again gets the stored instant back.
    if (stored.isValid() && edit->property(kShownProperty).toLongLong() == shown)
        return stored.toLongLong();
    return toStored(shown);
}

void SetLastWeek(QDateTimeEdit* start, QDateTimeEdit* end, const QDateTime& now)
{
    const qint64 last = StoreTime::FromDateTime(now);
    SetEditTime(end, last);
    SetEditTime(start, last - kWeekMs);
}

void SetWeekUpTo(QDateTimeEdit* start, QDateTimeEdit* end, qint64 newest, qint64 oldest)
{
    SetEditTime(end, newest);
    // When less than a week is stored, Start is the oldest sample instead of a time before it.
    SetEditTime(start, qMax(oldest, newest - kWeekMs));
}

void LockPeriod(QDateTimeEdit* start, QDateTimeEdit* end, bool locked)
{
    // Disabling stops the user's input only; SetEditTime and SetEditInstant still work on a locked
    // picker.
    end->setEnabled(!locked);
    start->setEnabled(!locked);
}

TCameraPage BuildCameraPage(QWidget* page, QObject* modelOwner)
{
    TCameraPage p;
    // A view does not own its model, so deleting the grid leaves this one to modelOwner.
    p.Model = new QStandardItemModel(0, 2, modelOwner);
    p.Model->setObjectName(QStringLiteral("cdsCameraSamples"));
    p.Model->setHorizontalHeaderLabels({QString(), Tr(Samplesstrings::DateTimeHeader)});
    p.Grid = new QTableView(page);
    p.Grid->setObjectName(QStringLiteral("dbgImages"));
    p.Grid->setModel(p.Model);
    p.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    p.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.Grid->verticalHeader()->setVisible(false);
    p.Grid->setColumnWidth(0, 20);
    p.Grid->setColumnWidth(1, 146);
    p.Grid->setFixedWidth(185);
    // Created without a parent: setWidget hands the label to the scroll area, and the layout hands
    // the scroll area to page.
    p.Picture = new QLabel;
    p.Picture->setObjectName(QStringLiteral("imgCamImage"));
    p.Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.Picture->setWordWrap(true); // the reason a picture cannot be shown
    auto* scroll = new QScrollArea;
    scroll->setWidget(p.Picture);
    scroll->setWidgetResizable(true);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(p.Grid);
    layout->addWidget(scroll, 1);
    return p;
}

bool ShowJpeg(QLabel* picture, const QByteArray& jpeg)
{
    QImage image;
    if (jpeg.isEmpty() || !image.loadFromData(jpeg, "JPEG")) {
        picture->clear();
        picture->setText(Tr(jpeg.isEmpty() ? Samplesstrings::PictureEmpty : Samplesstrings::PictureNotJpeg));
        return false;
    }
    // A label holds either text or a pixmap, so this also removes the reason shown for an earlier
    // row.
    picture->setPixmap(QPixmap::fromImage(image));
    return true;
}

void ClearPicture(QLabel* picture)
{
    picture->clear();
}
