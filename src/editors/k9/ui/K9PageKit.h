#pragma once

#include "ImageCodec.h"
#include "K9Captions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QTimeEdit;
class QFormLayout;
class QLabel;
class QTabWidget;
class QWidget;

// Builds the K9 editors' pages from their field tables: each field gets the
// control its kind calls for, named after the field, so the binder finds it.
struct TText;

namespace K9Kit {

// Page ids both K9 editors give their tree nodes; the sensors are 100-119.
enum TK9Page : int {
    kPageGeneral = 1,
    kPagePower = 2,
    kPageComms = 3,
    kPageIO = 4,
    kPageCamera = 8,
    kPageSMS = 9,
    kPageUserConfig = 10,
    kPageUserMessages = 11,
    kPageAOut = 50,
    kPageDIO = 52,
};
inline constexpr int kK9Sensors = 20;

// The control for one field: a combo box for lists (and, left empty for the
// editor to fill, for a number field named as a list, "cbo..."), a check box for flags
// and single bits, a time edit for times, a spin box for bounded 16-bit
// numbers, a line edit for everything else.
[[nodiscard]] QWidget* FieldControl(const TImageField& field, const QString& name);

// "spnPowerOnInterval" -> "Power On Interval:", for a control the form gives no caption.
[[nodiscard]] QString CaptionOf(const QString& name);

// Adds a row for each named field (the first field of that name), in the
// order given; names the layout lacks are skipped. A row is captioned as the
// model's form captions it (a check box by its own text), with the unit
// after the field.
void AddFieldRows(TK9Model model, QFormLayout& form, const std::vector<TFieldAt>& fields, const QStringList& names);

// The names of the fields whose path starts with prefix ("DIO2/"), in table order.
[[nodiscard]] QStringList NamesUnder(const std::vector<TFieldAt>& fields, const QString& prefix);

// A page of captioned rows for the named fields; form, when given, receives its layout.
[[nodiscard]] QWidget* FieldPage(TK9Model model, const char* objectName, const std::vector<TFieldAt>& fields,
                                 const QStringList& names, QFormLayout** form = nullptr);
// A tab control of the sheets, with their captions.
[[nodiscard]] QTabWidget* Tabs(const char* objectName, const QList<std::pair<QWidget*, QString>>& sheets);
// The four digital channels' sheets in a tab control "pgcDIO": sheet n
// "tbsDIO<n>" holds the fields below record "<recordStem><n>/".
[[nodiscard]] QTabWidget* DigitalChannelTabs(TK9Model model, const std::vector<TFieldAt>& fields,
                                             const QString& recordStem, const QString& captionPattern);
// pattern's "%1" for first..last: Numbered("edtSMS%1", 1, 10).
[[nodiscard]] QStringList Numbered(const char* pattern, int first, int last);

// The schedules of both models (power, comms, camera, the four digital
// outputs), each given to check with the message of an end before its
// start, in order until check refuses one. Whether all were accepted.
[[nodiscard]] bool CheckEndTimes(
    const QWidget& root, const std::function<bool(QTimeEdit* start, QTimeEdit* end, const TText& message)>& check);

// The caption of a control's form row, given objectName; null for a control outside a form.
QLabel* RowLabel(QWidget* control, const char* objectName);
// Puts unit (named, e.g. "lblUTCOffsetHours") after the control in its form row.
void AddUnitLabel(QWidget* control, QLabel* unit);

// Shows or hides a control together with the caption of its form row.
void ShowRow(QWidget* control, bool visible);

// The message for a refused field both models have (an IP acceptance entry
// "edtIPAccept3", the analogue output's zero and span); empty for others.
[[nodiscard]] QString FieldMessage(const QString& name);

} // namespace K9Kit
