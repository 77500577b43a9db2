#include "HeldValues.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QWheelEvent>

#include <limits>

#include "FormatText.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

constexpr char kHeld[] = "vanteloHeld";         // bool: the control shows a held value
constexpr char kHeldMinimum[] = "vanteloHeldMin"; // int: a held spin box's own minimum
constexpr char kFilling[] = "vanteloHeldFill";   // bool: a change made here, not by the user
constexpr char kHooked[] = "vanteloHeldHook";    // bool: the release on the user's change is connected
constexpr char kOwnTip[] = "vanteloHeldOwnTip";  // QString: a line edit's own tool tip, without a held note
constexpr int kHeldEntryRole = Qt::UserRole + 77; // a list entry that holds a stored code

// Runs a change of the control that is not the user's.
template <typename F>
void Filling(QWidget* control, F&& change)
{
    const bool was = control->property(kFilling).toBool();
    control->setProperty(kFilling, true);
    change();
    control->setProperty(kFilling, was);
}

bool ChangedByUser(const QWidget* control)
{
    return !control->property(kFilling).toBool() && control->property(kHeld).toBool();
}

// The user's first change of a held control shows what the user set.
template <typename TControl, typename TSignal, typename TRelease>
void HookRelease(TControl* control, TSignal signal, TRelease release)
{
    if (control->property(kHooked).toBool())
        return;
    control->setProperty(kHooked, true);
    QObject::connect(control, signal, control, [control, release] {
        if (ChangedByUser(control))
            release(control);
    });
}

} // namespace

QString HeldText(const QString& stored)
{
    return FormatText(Tr(Cfgstr::HeldValue), {stored});
}

QString HeldText(qint64 stored)
{
    return HeldText(QString::number(stored));
}

bool IsHeld(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentIndex() >= 0 && box->itemData(box->currentIndex(), kHeldEntryRole).toBool();
    return control && control->property(kHeld).toBool();
}

namespace {

constexpr char kOffer[] = "vanteloHeldTime";            // QString: the held value on offer, as held
constexpr char kOfferValue[] = "vanteloHeldTimeValue";  // QVariant: what the field holds then
constexpr char kTakenBack[] = "vanteloHeldTakenBack";      // bool: the user put the held value back
constexpr char kTimeKeys[] = "vanteloHeldTimeKeys";        // bool: the time edit's key filter is installed

// The edit's own tool tip, kept while a held value's note stands in for it.
QString OwnTip(QWidget* control)
{
    if (!control->property(kOwnTip).isValid())
        control->setProperty(kOwnTip, control->toolTip());
    return control->property(kOwnTip).toString();
}

void SetTip(QWidget* control, const QString& note)
{
    const QString own = OwnTip(control);
    control->setToolTip(note.isEmpty() ? own : own.isEmpty() ? note : own + u'\n' + note);
}

// A time shown with a held value on offer says how to put it back.
void TipOffer(QTimeEdit* edit)
{
    const QString held = edit->property(kOffer).toString();
    SetTip(edit, held.isEmpty() ? QString()
                                : FormatText(Tr(Cfgstr::HeldTimeBelow),
                                             {held, edit->minimumTime().toString(edit->displayFormat())}));
}

void ReleaseTime(QTimeEdit* edit)
{
    Filling(edit, [edit] {
        edit->setProperty(kHeld, false);
        edit->setProperty(kTakenBack, false);
        edit->setSpecialValueText(QString());
        TipOffer(edit);
    });
}

// The user's step down from 00:00 with a held value on offer: the edit
// shows it held again, as the user's change (pages that follow the signal
// take it; the release on a change does not).
void TakeBack(QTimeEdit* edit)
{
    Filling(edit, [edit] {
        edit->setProperty(kHeld, true);
        edit->setProperty(kTakenBack, true);
        edit->setSpecialValueText(edit->property(kOffer).toString());
        edit->setTime(edit->minimumTime());
        SetTip(edit, QString());
        emit edit->timeChanged(edit->time());
    });
}

bool OnDownButton(const QAbstractSpinBox* edit, const QPoint& at)
{
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame
                         | QStyle::SC_SpinBoxEditField;
    option.frame = edit->hasFrame();
    option.buttonSymbols = edit->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return edit->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, at, edit) == QStyle::SC_SpinBoxDown;
}

// Whether the event steps the edit down: the down key, the wheel or the
// down arrow.
bool StepsDown(const QAbstractSpinBox* edit, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Down || key == Qt::Key_PageDown;
    }
    if (event->type() == QEvent::Wheel)
        return static_cast<QWheelEvent*>(event)->angleDelta().y() < 0;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && OnDownButton(edit, mouse->position().toPoint());
    }
    return false;
}

// A held time shows its special text, which takes no typed digit: the first
// digit typed releases it, so that the time the user types is taken. One
// step down from 00:00 (key, wheel, arrow) puts a held value on offer back.
class TTimeKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QTimeEdit*>(watched);
        if (!edit || edit->isReadOnly() || !edit->isEnabled())
            return false;
        const bool held = edit->property(kHeld).toBool();
        if (event->type() == QEvent::KeyPress && held) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.front().isDigit()) {
                // Typed from the first section on, as into an empty time.
                ReleaseTime(edit);
                edit->setCurrentSectionIndex(0);
                edit->setSelectedSection(edit->sectionAt(0));
                // The user's change, also where the typed time is the one
                // the hold sat on: pages that follow the signal take it.
                emit edit->timeChanged(edit->time());
            }
            return false;
        }
        if (held || edit->property(kOffer).toString().isEmpty() || edit->time() != edit->minimumTime())
            return false;
        const bool down = StepsDown(edit, event);
        if (down)
            TakeBack(edit);
        return down;
    }
};

void WatchTimeKeys(QTimeEdit* edit)
{
    if (edit->property(kTimeKeys).toBool())
        return;
    edit->setProperty(kTimeKeys, true);
    edit->installEventFilter(new TTimeKeys(edit));
}

} // namespace

void ShowInTime(QTimeEdit* edit, const QTime& time, const QString& heldText, const QVariant& held)
{
    if (!heldText.isEmpty()) {
        WatchTimeKeys(edit);
        HookRelease(edit, &QTimeEdit::timeChanged, [](QTimeEdit* e) { ReleaseTime(e); });
    }
    Filling(edit, [&] {
        edit->setProperty(kHeld, false);
        edit->setProperty(kTakenBack, false);
        edit->setProperty(kOffer, heldText);
        edit->setProperty(kOfferValue, heldText.isEmpty() ? QVariant() : held);
        edit->setSpecialValueText(QString());
        edit->setTime(time);
        TipOffer(edit);
    });
}

void HoldInTime(QTimeEdit* edit, const QString& heldText, const QVariant& held)
{
    WatchTimeKeys(edit);
    HookRelease(edit, &QTimeEdit::timeChanged, [](QTimeEdit* e) { ReleaseTime(e); });
    Filling(edit, [&] {
        edit->setProperty(kHeld, true);
        edit->setProperty(kTakenBack, false);
        edit->setProperty(kOffer, heldText);
        edit->setProperty(kOfferValue, held);
        edit->setSpecialValueText(heldText);
        edit->setTime(edit->minimumTime());
        SetTip(edit, QString());
    });
}

QVariant HeldValueOf(const QAbstractSpinBox* edit)
{
    return edit && edit->property(kHeld).toBool() ? edit->property(kOfferValue) : QVariant();
}

bool HeldTakenBack(const QAbstractSpinBox* edit)
{
    return edit && edit->property(kHeld).toBool() && edit->property(kTakenBack).toBool();
}

QVariant HeldTimeValue(const QTimeEdit* edit)
{
    return HeldValueOf(edit);
}

bool HeldTimeTakenBack(const QTimeEdit* edit)
{
    return HeldTakenBack(edit);
}

namespace {

constexpr char kSpinKeys[] = "vanteloHeldSpinKeys"; // bool: the spin box's step filter is installed

// What a held spin box sits on: one below its own minimum.
int MarkerBelow(int min)
{
    return min > std::numeric_limits<int>::min() ? min - 1 : min;
}

// A spin box shown with a held value on offer says how to put it back.
void TipOffer(QSpinBox* spin)
{
    const QString held = spin->property(kOffer).toString();
    SetTip(spin, held.isEmpty() ? QString()
                                : FormatText(Tr(Cfgstr::HeldTimeBelow),
                                             {held, spin->prefix() + spin->locale().toString(spin->minimum())
                                                        + spin->suffix()}));
}

void ReleaseSpin(QSpinBox* spin)
{
    Filling(spin, [spin] {
        spin->setProperty(kHeld, false);
        spin->setProperty(kTakenBack, false);
        spin->setSpecialValueText(QString());
        spin->setMinimum(spin->property(kHeldMinimum).toInt());
        TipOffer(spin);
    });
}

// The user's step down from the minimum with a held value on offer: the
// spin box shows it held again, as the user's change (the new value is
// signalled; the release on a change does not take it).
void TakeBackSpin(QSpinBox* spin)
{
    Filling(spin, [spin] {
        const int min = spin->minimum();
        spin->setProperty(kHeldMinimum, min);
        spin->setProperty(kHeld, true);
        spin->setProperty(kTakenBack, true);
        spin->setSpecialValueText(spin->property(kOffer).toString());
        spin->setMinimum(MarkerBelow(min));
        spin->setValue(spin->minimum());
        SetTip(spin, QString());
    });
}

// One step down from the minimum (key, wheel, arrow) puts a held value on
// offer back.
class TSpinKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* spin = qobject_cast<QSpinBox*>(watched);
        if (!spin || spin->isReadOnly() || !spin->isEnabled() || spin->property(kHeld).toBool()
            || spin->property(kOffer).toString().isEmpty() || !spin->property(kOfferValue).isValid()
            || spin->value() != spin->minimum() || MarkerBelow(spin->minimum()) == spin->minimum()
            || !StepsDown(spin, event))
            return false;
        TakeBackSpin(spin);
        return true;
    }
};

void WatchSpin(QSpinBox* spin)
{
    HookRelease(spin, &QSpinBox::valueChanged, [](QSpinBox* s) { ReleaseSpin(s); });
    if (spin->property(kSpinKeys).toBool())
        return;
    spin->setProperty(kSpinKeys, true);
    spin->installEventFilter(new TSpinKeys(spin));
}

} // namespace

void HoldInSpin(QSpinBox* spin, int min, int max, const QString& heldText, const QVariant& held)
{
    WatchSpin(spin);
    Filling(spin, [&] {
        // The special text shows at the minimum: one below the field's own.
        const int marker = MarkerBelow(min);
        spin->setProperty(kHeldMinimum, min);
        spin->setProperty(kHeld, true);
        spin->setProperty(kTakenBack, false);
        spin->setProperty(kOffer, held.isValid() ? heldText : QString());
        spin->setProperty(kOfferValue, held);
        spin->setSpecialValueText(heldText);
        spin->setRange(marker, std::max(max, marker));
        spin->setValue(marker);
        SetTip(spin, QString());
    });
}

void ShowInSpin(QSpinBox* spin, int min, int max, qint64 value, const QString& heldText, const QVariant& held)
{
    if (value < min || value > max) {
        HoldInSpin(spin, min, max, heldText.isEmpty() ? HeldText(value) : heldText, held);
        return;
    }
    const bool offer = held.isValid() && !heldText.isEmpty();
    if (offer)
        WatchSpin(spin);
    Filling(spin, [&] {
        spin->setProperty(kHeld, false);
        spin->setProperty(kTakenBack, false);
        spin->setProperty(kOffer, offer ? heldText : QString());
        spin->setProperty(kOfferValue, offer ? held : QVariant());
        spin->setProperty(kHeldMinimum, min);
        spin->setSpecialValueText(QString());
        spin->setRange(min, max);
        spin->setValue(int(value));
        if (offer || spin->property(kOwnTip).isValid())
            TipOffer(spin);
    });
}

void SetSpinRange(QSpinBox* spin, int min, int max)
{
    if (IsHeld(spin)) {
        // Held again in the new range; a value the user put back stays his.
        const bool takenBack = spin->property(kTakenBack).toBool();
        const QString offer = spin->property(kOffer).toString();
        HoldInSpin(spin, min, max, spin->specialValueText(), spin->property(kOfferValue));
        spin->setProperty(kTakenBack, takenBack);
        spin->setProperty(kOffer, offer);
        return;
    }
    spin->setRange(min, max);
    spin->setProperty(kHeldMinimum, min);
}

bool IsHeldEntry(const QComboBox* box, int index)
{
    return box && index >= 0 && index < box->count() && box->itemData(index, kHeldEntryRole).toBool();
}

void DropHeldEntry(QComboBox* box)
{
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, kHeldEntryRole).toBool())
            box->removeItem(i);
}

void HoldInList(QComboBox* box, qint64 code, const QString& heldText)
{
    DropHeldEntry(box);
    box->addItem(heldText, QVariant::fromValue(code));
    box->setItemData(box->count() - 1, true, kHeldEntryRole);
    box->setCurrentIndex(box->count() - 1);
}

void ShowInList(QComboBox* box, qint64 code, const QString& heldText)
{
    DropHeldEntry(box);
    int index = box->findData(QVariant::fromValue(code));
    if (index < 0) {
        box->addItem(heldText.isEmpty() ? HeldText(code) : heldText, QVariant::fromValue(code));
        index = box->count() - 1;
        box->setItemData(index, true, kHeldEntryRole);
    }
    box->setCurrentIndex(index);
}

void ShowInCheck(QCheckBox* check, std::optional<bool> on)
{
    HookRelease(check, &QCheckBox::stateChanged, [](QCheckBox* c) {
        if (c->checkState() == Qt::PartiallyChecked)
            return;
        Filling(c, [c] {
            c->setProperty(kHeld, false);
            c->setTristate(false);
        });
    });
    Filling(check, [&] {
        check->setProperty(kHeld, !on.has_value());
        if (on) {
            check->setTristate(false);
            check->setChecked(*on);
        } else {
            check->setCheckState(Qt::PartiallyChecked);
        }
    });
}

void ShowInEdit(QLineEdit* edit, const QString& text, bool held, const QString& stored)
{
    // The edit's own hint, kept while a held value's note stands in for it.
    if (!edit->property(kOwnTip).isValid())
        edit->setProperty(kOwnTip, edit->toolTip());
    const QString ownTip = edit->property(kOwnTip).toString();
    HookRelease(edit, &QLineEdit::textEdited, [](QLineEdit* e) {
        e->setProperty(kHeld, false);
        e->setToolTip(e->property(kOwnTip).toString());
    });
    Filling(edit, [&] {
        edit->setProperty(kHeld, held);
        edit->setText(text);
        const QString note = held && !stored.isEmpty() ? HeldText(stored) : QString();
        edit->setToolTip(note.isEmpty() ? ownTip : ownTip.isEmpty() ? note : ownTip + u'\n' + note);
    });
}
