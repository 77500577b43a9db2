#pragma once

#include <QByteArray>
#include <QDateTime>

#include <functional>

class QDateTimeEdit;
class QLabel;
class QStandardItemModel;
class QTableView;
class QWidget;

// Widgets the stored-data views share: the Start and End pickers, which
// hold PC clock times as the store keeps them, and the camera page with a
// grid of picture times beside the picture on show.

// A date-and-time picker with the regional short date and a 24-hour time.
[[nodiscard]] QDateTimeEdit* MakePeriodEdit(QWidget* parent, const char* objectName);
[[nodiscard]] qint64 EditTime(const QDateTimeEdit* edit);
void SetEditTime(QDateTimeEdit* edit, qint64 time);
// Periods travel as stored instants; the pickers show them in PC time. A
// picker set to a stored instant (shown as shown) gives back that instant
// for as long as it shows that time, so an instant of the hour repeated as
// daylight-saving time ends never turns into the other occurrence. A time
// typed or set otherwise is turned into an instant by toStored.
void SetEditInstant(QDateTimeEdit* edit, qint64 shown, qint64 stored);
[[nodiscard]] qint64 EditInstant(const QDateTimeEdit* edit, const std::function<qint64(qint64)>& toStored);
// End := now (PC clock fields), Start := exactly 7 days earlier.
void SetLastWeek(QDateTimeEdit* start, QDateTimeEdit* end, const QDateTime& now);

// The week up to the newest stored sample (not before the oldest), for a
// view whose data is older than the last week up to now; times as stored.
void SetWeekUpTo(QDateTimeEdit* start, QDateTimeEdit* end, qint64 newest, qint64 oldest);
// Show All / Export All: while locked the pickers hold the stored span and
// cannot be edited.
void LockPeriod(QDateTimeEdit* start, QDateTimeEdit* end, bool locked);

struct TCameraPage {
    QTableView* Grid = nullptr;          // "dbgImages": an untitled column and the picture time
    QStandardItemModel* Model = nullptr; // "cdsCameraSamples", owned by modelOwner
    QLabel* Picture = nullptr;           // "imgCamImage"
};
// Lays the camera grid and the picture out on page.
[[nodiscard]] TCameraPage BuildCameraPage(QWidget* page, QObject* modelOwner);
// Shows the JPEG bytes of the current row. Bytes that are empty or cannot
// be read as a JPEG picture take the picture on show away and say so, and
// why, in its place, so that no other row's picture stands under this
// row's time. True when the picture is on show.
bool ShowJpeg(QLabel* picture, const QByteArray& jpeg);
// Takes the picture on show away: no row is current.
void ClearPicture(QLabel* picture);
