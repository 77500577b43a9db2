/*
 * Builds the K9 editors' form pages from field descriptions and offers helpers that work on the
 * finished forms. FieldPage makes a page and AddFieldRows fills it: FieldControl picks the widget,
 * ShownFor or else CaptionOf words it, and AddUnitLabel sets a unit behind it. The field's name
 * becomes the control's object name, by which the later helpers and the caption tables find it.
 * RowLabel, AddUnitLabel and ShowRow look for the form through the control's parent, so they need
 * a control already placed.
 */
#include "K9PageKit.h"

#include "KeptFormRows.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

namespace K9Kit {

// The order of the tests matters: choices come first, so a one-bit field that has them becomes a
// list and not a check box. A 16-bit field gets a spin box just when it is unscaled and not
// secret; otherwise it falls through to a line edit. The control has no parent until a layout
// takes it.
QWidget* FieldControl(const TImageField& field, const QString& name)
{
    QWidget* control = nullptr;
    const bool oneBit = field.Kind == TFieldKind::Bits && field.BitCount == 1;
    // A list whose entries come from the image (devices, sensors by name)
    // has no choices in the table: the editor fills it.
    if (!field.Choices.empty() || name.startsWith(QLatin1String("cbo")))
        control = new QComboBox;
    else if (field.Kind == TFieldKind::Flag || field.Kind == TFieldKind::FlagPositive || oneBit)
        control = new QCheckBox;
    else if (field.Kind == TFieldKind::Hhmm || field.Kind == TFieldKind::Seconds)
        control = new QTimeEdit;
    else if ((field.Kind == TFieldKind::Int16 || field.Kind == TFieldKind::UInt16) && field.Scale == 1
             && !field.Has(kFieldSecret))
        control = new QSpinBox;
    else
        control = new QLineEdit;
    control->setObjectName(name);
    return control;
}

QString CaptionOf(const QString& name)
{
    // The lower-case prefix goes, then the name is split where a small letter or digit meets a
    // capital, and before the last capital of a run that starts a word: "edtUTCOffset" gives "UTC
    // Offset:" and "cboSDI12Address" gives "SDI12 Address:". Both expressions are static so that
    // they are compiled once.
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+(?=[A-Z0-9])"));
    static const QRegularExpression words(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"));
    QString caption = name;
    caption.remove(prefix);
    return caption.split(words, Qt::SkipEmptyParts).join(QLatin1Char(' ')) + QLatin1Char(':');
}

void AddFieldRows(TK9Model model, QFormLayout& form, const std::vector<TFieldAt>& fields, const QStringList& names)
{
    // The rows follow the order of names, not of fields. A name without a field is skipped, so one
    // list can serve layouts that lack some of them; where several fields share a name the first
    // is used.
    for (const QString& name : names) {
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const TFieldAt& f) { return f.Name == name; });
        if (it == fields.end())
            continue;
        QWidget* control = FieldControl(*it->Field, name);
        const TK9Shown shown = ShownFor(model, name);
        auto* box = qobject_cast<QCheckBox*>(control);
        if (box && !shown.Caption.isEmpty()) {
            // A check box says itself what it switches.
            box->setText(shown.Caption);
            // The box spans both columns and its row has no label, so RowLabel returns null for
            // it.
            form.addRow(box);
        } else {
            form.addRow(shown.Caption.isEmpty() ? CaptionOf(name) : shown.Caption, control);
        }
        // This has to follow addRow, since AddUnitLabel finds the row through the form that holds
        // the control.
        if (!shown.Unit.isEmpty()) {
            auto* unit = new QLabel(shown.Unit);
            // Three letters of prefix are dropped: "spnWarmUpTime" gets the unit label
            // "lblWarmUpTimeUnit".
            unit->setObjectName(QStringLiteral("lbl%1Unit").arg(name.mid(3)));
            AddUnitLabel(control, unit);
        }
    }
}

// The names keep the order of the fields, and a name found at several paths is listed once, so
// that it does not get two controls.
QStringList NamesUnder(const std::vector<TFieldAt>& fields, const QString& prefix)
{
    QStringList names;
    for (const TFieldAt& f : fields)
        if (f.Path.startsWith(prefix) && !names.contains(f.Name))
            names.append(f.Name);
    return names;
}

QWidget* FieldPage(TK9Model model, const char* objectName, const std::vector<TFieldAt>& fields,
                   const QStringList& names, QFormLayout** form)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(objectName));
    auto* layout = new QFormLayout(page);
    AddFieldRows(model, *layout, fields, names);
    // The layout belongs to the page; the pointer lets the caller add rows but must not be deleted
    // or outlive the page.
    if (form)
        *form = layout;
    return page;
}

QTabWidget* Tabs(const char* objectName, const QList<std::pair<QWidget*, QString>>& sheets)
{
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QLatin1String(objectName));
    // addTab takes the sheet over, so the tab widget owns the pages from here on; it has no parent
    // itself until the caller places it.
    for (const auto& [sheet, caption] : sheets)
        tabs->addTab(sheet, caption);
    return tabs;
}

QTabWidget* DigitalChannelTabs(TK9Model model, const std::vector<TFieldAt>& fields, const QString& recordStem,
                               const QString& captionPattern)
{
    QList<std::pair<QWidget*, QString>> sheets;
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = QStringLiteral("tbsDIO%1").arg(n).toLatin1();
        // The closing slash keeps the match to one channel: without it the prefix for 1 would also
        // take paths that go on with 10.
        const QStringList names = NamesUnder(fields, recordStem + QString::number(n) + '/');
        sheets.append({FieldPage(model, name.constData(), fields, names), captionPattern.arg(n)});
    }
    return Tabs("pgcDIO", sheets);
}

// Both ends are included and the pattern marks the number with "%1": "edtSP%1" from 1 to 3 gives
// edtSP1, edtSP2 and edtSP3. The list is empty when last is below first.
QStringList Numbered(const char* pattern, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QString::fromLatin1(pattern).arg(i);
    return names;
}

// What makes an end time wrong is left to check, which also gets the message for the pair. The
// walk stops at the first pair it refuses, so later ones are not looked at until that is put
// right.
bool CheckEndTimes(const QWidget& root,
                   const std::function<bool(QTimeEdit* start, QTimeEdit* end, const TText& message)>& check)
{
    const struct {
        const char* Start;
        const char* End;
        const TText& Message;
    } schedules[] = {
        {"dtpPowerStart", "dtpPowerEnd", Cfgstr::InvalidPowerEndTime},
        {"dtpCommsStart", "dtpCommsEnd", Cfgstr::InvalidCommsEndTime},
        {"dtpCameraStart", "dtpCameraEnd", Cfgstr::InvalidCameraEndTime},
        {"dtpDIO1Start", "dtpDIO1End", Cfgstr::InvalidDIOEndTime},
        {"dtpDIO2Start", "dtpDIO2End", Cfgstr::InvalidDIOEndTime},
        {"dtpDIO3Start", "dtpDIO3End", Cfgstr::InvalidDIOEndTime},
        {"dtpDIO4Start", "dtpDIO4End", Cfgstr::InvalidDIOEndTime},
    };
    // Checked at every page change: the page's time edits are gathered in
    // one walk of its widgets, not one walk a name. A name two edits share
    // is left to findChild, which picks among them as it always did.
    const QList<QTimeEdit*> edits = root.findChildren<QTimeEdit*>();
    const auto named = [&](const char* name) -> QTimeEdit* {
        const QLatin1String wanted(name);
        QTimeEdit* found = nullptr;
        for (QTimeEdit* edit : edits)
            if (edit->objectName() == wanted) {
                if (found)
                    return root.findChild<QTimeEdit*>(wanted);
                found = edit;
            }
        return found;
    };
    for (const auto& s : schedules) {
        auto* start = named(s.Start);
        auto* end = named(s.End);
        // A pair with one or both edits missing is passed over, so a page without these schedules
        // gives true.
        if (start && end && !check(start, end, s.Message))
            return false;
    }
    return true;
}

// Gives the label a name so that it can be found later. The control must be a direct field of its
// parent's form layout; null comes back otherwise, and nothing is renamed.
QLabel* RowLabel(QWidget* control, const char* objectName)
{
    auto* form = control && control->parentWidget()
                     ? qobject_cast<QFormLayout*>(control->parentWidget()->layout())
                     : nullptr;
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(control)) : nullptr;
    if (label)
        label->setObjectName(QLatin1String(objectName));
    return label;
}

void AddUnitLabel(QWidget* control, QLabel* unit)
{
    auto* form = control && control->parentWidget()
                     ? qobject_cast<QFormLayout*>(control->parentWidget()->layout())
                     : nullptr;
    int row = -1;
    QFormLayout::ItemRole role{};
    if (form)
        form->getWidgetPosition(control, &row, &role);
    // A control that is not a direct item of the form is left where it is, and the unit label is
    // not placed.
    if (row < 0)
        return;
    // takeRow takes the row out without deleting its widgets, which removeRow would do; the two
    // layout items now belong to this function.
    const QFormLayout::TakeRowResult taken = form->takeRow(row);
    auto* line = new QHBoxLayout;
    line->addWidget(control);
    line->addWidget(unit);
    line->addStretch();
    // The line goes back in at the same index with the old label, so the order of the rows stays.
    // The control now sits inside a nested layout, and a search of the form for it as a direct
    // item no longer finds it.
    form->insertRow(row, taken.labelItem ? taken.labelItem->widget() : nullptr, line);
    // These are just the layout's wrappers; deleting them leaves the label and the control alive.
    delete taken.labelItem;
    delete taken.fieldItem;
}

void ShowRow(QWidget* control, bool visible)
{
    if (!control)
        return;
    auto* form = control->parentWidget() ? qobject_cast<QFormLayout*>(control->parentWidget()->layout()) : nullptr;
    // The form can hide a row, label included, just for a control it holds directly. Any other
    // control is shown or hidden by itself, and its label is handled through KeptRowLabel.
    if (form && form->indexOf(control) >= 0) {
        form->setRowVisible(control, visible);
        return;
    }
    control->setVisible(visible);
    if (QWidget* label = KeptRowLabel(control))
        label->setVisible(visible);
}

QString FieldMessage(const QString& name)
{
    const QLatin1String stem("edtIPAccept");
    // The number is taken from the name: for "edtIPAccept3" a "3" stands between the two texts.
    // Names with no message of their own give an empty string.
    if (name.startsWith(stem))
        return Tr(Cfgstr::InvalidIPAcceptance) + name.mid(stem.size()) + Tr(Cfgstr::ValidAddress);
    if (name == QLatin1String("edtAOutZero"))
        return Tr(Cfgstr::InvalidAOutZero);
    if (name == QLatin1String("edtAOutSpan"))
        return Tr(Cfgstr::InvalidAOutSpan);
    return QString();
}

} // namespace K9Kit
