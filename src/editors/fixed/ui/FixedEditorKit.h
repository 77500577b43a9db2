#pragma once

#include "ImageField.h"
#include "ImagePlan.h"
#include "ReportOutput.h"
#include "TEditorSession.h"

#include <functional>
#include <QByteArray>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QString>
#include <QTimeEdit>
#include <QTimeZone>
#include <QWidget>

class TClock;
class TfrContentFrame;
class TLoggerProfile;
class TPageTree;
class TPrompter;
class QComboBox;
class QTabWidget;
class QTableView;

// What the editors of the fixed-layout models use from the program around them.
struct TFixedEditorServices {
    TPrompter* Prompter = nullptr; // not owned; nullptr: the window's, else message boxes over the frame
    const TClock* Clock = nullptr; // nullptr: the system clock
    QTimeZone Zone;                // of the time stamp; invalid: the system's zone
    QString BaseFolder;
    bool EncryptionEnabled = false;
    QString EncryptionKey;
    QLocale Locale;                // the user's regional settings: numbers typed and shown
};

// Small builders of the editors' pages: every control carries the
// objectName of the field it shows.
class TImageBinder;

namespace FixedKit {

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QLineEdit* Edit(const char* name, const QString& tip = QString(), int maxLength = -1)
{
    auto* edit = Named(new QLineEdit, name);
    edit->setToolTip(tip);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

inline QSpinBox* Spin(const char* name, int max, int min = 0)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(min, max);
    return spin;
}

inline QTimeEdit* Time(const char* name)
{
    auto* time = Named(new QTimeEdit, name);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    return time;
}

// A control with its unit after it, as one row; unitName names the unit's label.
QWidget* WithUnit(QWidget* control, const QString& unit, const char* unitName = nullptr);

inline QWidget* Sheet(QFormLayout*& form, const char* name)
{
    auto* page = Named(new QWidget, name);
    form = new QFormLayout(page);
    return page;
}

// The Logging and Alarms sheets of the 164-byte sensor record, added to
// the sensor's tabs.
void AddLoggingAndAlarmTabs(QTabWidget& sensor, const char* rejectCaption);

// The controls of alarm n (from 1) in row n - 1 of an alarm grid of
// controls: Enable, the source sensor list (0 for None, then 1..sensors),
// Trigger, Reset and Duration in columns 1 to 5, named "AlarmEnable<n>" and
// so on. Returns the sensor list, whose captions the editor fills.
QComboBox* PlaceAlarmRow(QTableView* grid, int n, int sensors);

// The services of the program's global settings (base folder, encryption).
[[nodiscard]] TFixedEditorServices GlobalEditorServices();

// The device object the window lends the frame, as the session sees it.
[[nodiscard]] TEditorDevice DeviceOf(TfrContentFrame& frame);
// A side block (the lookup or sampler block) of a send that failed with
// the device result `result`: what the logger held before, but for the
// pieces of it the logger holds as sent. A send refused because another
// command held the device sent nothing: the device's record of sent blocks
// is still the last send's then. A previous block shorter than the sent one
// grows, with zeros, only as far as a piece the logger holds reaches.
[[nodiscard]] QByteArray SideBlockHeld(const TfrContentFrame& frame, TPlanSource source, const QByteArray& previous,
                                       const QByteArray& sent, int result);

// The message for a sensor or UTC field the binder refused; empty for other fields.
[[nodiscard]] QString SharedBindErrorText(const QString& name);

// The user's pick in an SDI-12 device's address list (list) for the device
// on show (0-based): the address picked is the device's own, also a 0 on a
// logger with no device set up, and the binder keeps that under the
// device's number until its next reset. The list set back to the entry it
// showed at load (a never set up device's "Disabled", held), or "Disabled"
// picked, takes the pick back: the device is as loaded again; "Disabled"
// picked over the held "Disabled" puts the list back on the held entry, so
// nothing of the device is written.
void NoteSDI12AddressPick(TImageBinder& binder, const QComboBox& list, int device);

// A device record of a logger with no SDI-12 device set up shows an empty
// name as "[Undefined]" and an empty measure command as "M"; a change of
// the device stores the "M" (the name only as the user typed it, which may
// be the "[Undefined]" shown). Each such name or command in image (the device
// records from, width bytes) where loaded holds an empty one takes the
// loaded bytes: what the page shows is then what it showed at load, and
// with nothing else of the records changed, the change is taken back.
// alike, where given, decides instead which such texts take the loaded
// bytes (the field's name, its loaded and its present text, the label).
using TShownDefaultAlike =
    std::function<bool(const QString& name, const QString& held, const QString& now, QLatin1String shown)>;
void LoadedShownSDI12Defaults(const TImageLayout& layout, QByteArray& image, const QByteArray& loaded, qsizetype from,
                              qsizetype width, const TShownDefaultAlike& alike = {});

// A logger loaded with no SDI-12 device set up whose device records the
// user's picks left as loaded (a "Disabled" picked over the "Disabled" the
// page shows for a stored 0, or picks set back): the records in image
// (from, width bytes) are the loaded ones again, the binder forgets every
// device's pick, and the address list (list) shows the device on show as an
// editor newly opened shows it, the held "Disabled", not the entry picked.
void TakeBackSDI12Devices(TImageBinder& binder, QComboBox& list, QByteArray& image, qsizetype from, qsizetype width,
                          int devices);

} // namespace FixedKit

// What a report writer's result is to Save: written, cancelled by the
// user (nothing written, nothing said) or failed.
[[nodiscard]] inline TReportSave ReportSaveOf(const TReportWriteResult& result)
{
    return result.Ok() ? TReportSave::Written : result.Cancelled() ? TReportSave::Cancelled : TReportSave::Failed;
}
