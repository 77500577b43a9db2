/*
 * Builds the named, parentless controls and form rows that pages are assembled from, and turns
 * bytes of the logger image into times of day, text and list entries. Callers place the widgets in
 * a layout and find them again by object name, so those names tie a page to the code that fills
 * it. The time functions share one convention: an hour, a minute and a second offset, where an
 * offset outside the image means that part is absent. The row helpers reach a label through the
 * form layout, so they need a field already added to its form. Nothing is kept here between calls;
 * the usual-line mark lives in the binder.
 */
#include "K8PageKit.h"

#include "K8Image.h"
#include "TImageBinder.h"
#include "FormatText.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidgetAction>

namespace K8Kit {

// A maxLength of zero or less leaves Qt's own default limit in place.
QLineEdit* Edit(const char* name, int maxLength)
{
    auto* edit = Named(new QLineEdit, name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// QSpinBox starts at 0, so a min above 0 moves the first value up to min.
QSpinBox* Spin(const char* name, int min, int max)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(min, max);
    return spin;
}

QComboBox* Combo(const char* name)
{
    return Named(new QComboBox, name);
}

// The form belongs to the returned page: the pointer handed back through form is good only while
// that page lives.
QWidget* Sheet(QFormLayout*& form, const char* name)
{
    auto* page = Named(new QWidget, name);
    form = new QFormLayout(page);
    return page;
}

// The combos come without items. Prefix "SSI" without flow control gives cboSSIMode to
// cboSSIProtocol, the names kUnsetSsiLine uses, so renaming an item here breaks the match with
// such tables.
void AddSerialLineRows(QFormLayout* form, const char* prefix, bool flowControl)
{
    const auto combo = [prefix](const char* item) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("cbo%1%2").arg(QLatin1String(prefix), QLatin1String(item)));
        return box;
    };
    form->addRow(QStringLiteral("Mode:"), combo("Mode"));
    form->addRow(QStringLiteral("Baud Rate:"), combo("BaudRate"));
    form->addRow(QStringLiteral("Data Bits:"), combo("DataBits"));
    form->addRow(QStringLiteral("Parity:"), combo("Parity"));
    form->addRow(QStringLiteral("Stop Bits:"), combo("StopBits"));
    if (flowControl)
        form->addRow(QStringLiteral("Flow Control:"), combo("FlowControl"));
    form->addRow(QStringLiteral("Protocol:"), combo("Protocol"));
}

QTimeEdit* TimeEdit(const QString& name, const QString& format)
{
    auto* edit = new QTimeEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(format);
    return edit;
}

// Name the edit before this call, since the button's name is built from it. The echo mode is first
// set here when the button is toggled, so the caller chooses the hidden state to start with.
void AddRevealButton(QLineEdit* edit)
{
    auto* reveal = new QToolButton(edit);
    reveal->setObjectName(edit->objectName() + QStringLiteral("Reveal"));
    // The field gives a button in it an icon's room: a caption would be
    // cut, so the button draws the icon the password dialog uses, and its
    // words are its tip and what a screen reader says.
    reveal->setText(QStringLiteral("Show"));
    reveal->setIcon(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    reveal->setToolButtonStyle(Qt::ToolButtonIconOnly);
    reveal->setAutoRaise(true);
    reveal->setToolTip(QStringLiteral("Show the password"));
    reveal->setAccessibleName(QStringLiteral("Show the password"));
    reveal->setCheckable(true);
    // Without its own cursor the button would take the text cursor of the edit it sits in.
    reveal->setCursor(Qt::ArrowCursor);
    auto* action = new QWidgetAction(edit);
    action->setDefaultWidget(reveal);
    edit->addAction(action, QLineEdit::TrailingPosition);
    QObject::connect(reveal, &QToolButton::toggled, edit, [edit](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
}

QWidget* WithUnits(QWidget* control, const char* labelName, const QString& units)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(control, 1);
    line->addWidget(Named(new QLabel(units), labelName));
    // Focus given to the row, for example through its form label, goes on to the control.
    row->setFocusProxy(control);
    return row;
}

QWidget* Note(const char* name, const QString& text)
{
    auto* page = Named(new QWidget, name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

QString RecordHelp(const char* kind, const char* addCaption, const std::array<const char*, 3>& keys,
                   const QString& more)
{
    const QString noun = QString::fromLatin1(kind);
    // All five texts are filled in by one arg call, so a percent sign inside one is not taken for
    // a place marker. The plural is kind plus "s".
    QString text = QStringLiteral("HOW TO\n\nAdd %1s\nClick \"+ %2\", or select any %1 in the tree and press %3.\n\n"
                                  "Copy %1s\nSelect the %1 to copy in the tree and press %4.\n\n"
                                  "Delete %1s\nSelect the %1 to delete in the tree and press %5.\n\n"
                                  "The same commands (\"%2\", \"Create Copy\", \"Delete\") are on the menu that "
                                  "opens with a right click on the %1.")
                       .arg(noun, QLatin1String(addCaption), QLatin1String(keys[0]), QLatin1String(keys[1]),
                            QLatin1String(keys[2]));
    // Appended after the filling in, so percent signs in more stay as they are.
    if (!more.isEmpty())
        text += QStringLiteral("\n\n") + more;
    return text;
}

// A text the box lacks gives index -1, which leaves the box with no choice rather than the
// previous one.
void SelectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

// An hour or minute outside the image gives an invalid time, while a second outside it counts as
// 0. Bytes 25 and 61 also give an invalid time; three zero bytes are a valid midnight.
QTime StoredTimeOfDay(const QByteArray& image, int hour, int minute, int second)
{
    const auto byte = [&image](int at) { return at >= 0 && at < image.size() ? int(quint8(image[at])) : 0; };
    if (hour < 0 || hour >= image.size() || minute < 0 || minute >= image.size())
        return {};
    return QTime(byte(hour), byte(minute), second >= 0 ? byte(second) : 0);
}

QByteArray StoredTimeBytes(const QByteArray& image, int hour, int minute, int second)
{
    QByteArray bytes;
    for (const int at : {hour, minute, second})
        if (at >= 0 && at < image.size())
            bytes.append(image[at]);
    return bytes;
}

// Must be given the same offsets as StoredTimeBytes. Both skip places outside the image, so with
// second at -1 two bytes were taken and the same two go back; bytes that run out leave the
// remaining places untouched.
void PutTimeBytes(QByteArray& image, const QByteArray& bytes, int hour, int minute, int second)
{
    qsizetype next = 0;
    for (const int at : {hour, minute, second})
        if (at >= 0 && at < image.size() && next < bytes.size())
            image[at] = bytes[next++];
}

// Null when the field's parent has no form layout. A control wrapped by WithUnits has the row as
// its parent, so pass the row to reach the label.
QLabel* RowLabel(QWidget* field)
{
    auto* form = field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
    return form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
}

void SetRowEnabled(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    if (QLabel* label = RowLabel(field))
        label->setEnabled(enabled);
}

void SetRowVisible(QWidget* field, bool visible)
{
    field->setVisible(visible);
    if (QLabel* label = RowLabel(field))
        label->setVisible(visible);
}

bool UsualLineShown(const TImageBinder* binder, const char* name)
{
    return binder && binder->State(QLatin1String(name), kUsualLineShown).toBool();
}

// Clearing drops the state instead of storing false, so the mark exists only while the usual line
// is shown.
void SetUsualLineShown(TImageBinder* binder, const char* name, bool shown)
{
    if (!binder)
        return;
    if (shown)
        binder->SetState(QLatin1String(name), kUsualLineShown, true);
    else
        binder->DropState(QLatin1String(name), kUsualLineShown);
}

QString StoredTimeText(const QByteArray& image, int hour, int minute, int second)
{
    QStringList parts;
    // The cast keeps bytes above 127 positive: 200 reads "200", not a negative number.
    for (const int at : {hour, minute, second})
        if (at >= 0 && at < image.size())
            parts << QStringLiteral("%1").arg(quint8(image[at]), 2, 10, QLatin1Char('0'));
    return parts.join(u':');
}

int ProcessItemAt(const QByteArray& image, int base)
{
    const int stored = qint32(K8ReadU32(image, base + kProcessModeField));
    // The list has Partial Period Average at 3, which has no stored value of its own, so stored 3
    // to 5 move up by one: stored 4 is entry 5, Vector Wind Speed Average.
    int item = stored >= 0 && stored < 3 ? stored : stored >= 3 && stored <= 5 ? stored + 1 : -1;
    // Stored 2 stands for both averages: a log rate of 60 with a duration of 60 stays entry 2,
    // with a duration of 10 it becomes entry 3.
    if (item == kPeriodAverage && K8ReadU16(image, base + kDurationField) != K8ReadU16(image, base + kNormalLogRateField))
        item = kPartialPeriodAverage;
    return item;
}

QString FirmwareNotice(const QString& version)
{
    const QString shown = version.trimmed();
    return FormatText(Tr(Cfgstr::FWOutdated_K8), {shown.isEmpty() ? Tr(Cfgstr::FWVersionNotKnown) : shown});
}

} // namespace K8Kit
