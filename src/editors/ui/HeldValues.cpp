#include "HeldValues.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QSpinBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "FormatText.h"
#include "ImageCodec.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

constexpr char kHeld[] = "vanteloHeld";         // bool: a control kept nowhere shows a held value
constexpr char kHeldMinimum[] = "vanteloHeldMin"; // int: a held spin box's own minimum
// A change made here, not by the user: a guard while this code changes the
// control, no state of the field, so it stays on the control.
constexpr char kFilling[] = "vanteloHeldFill";   // bool
constexpr char kHooked[] = "vanteloHeldHook";    // bool: the release on the user's change is connected
constexpr char kOwnTip[] = "vanteloHeldOwnTip";  // QString: a line edit's own tool tip, without a held note
constexpr int kHeldEntryRole = Qt::UserRole + 77; // a list entry that holds a stored code

// Where the control's held state is kept (KeepHeldIn).
class THeldLink final : public QObject {
public:
    explicit THeldLink(QWidget* control) : QObject(control) {}
    std::weak_ptr<THeldStates> States;
};

THeldLink* LinkOf(const QWidget* control)
{
    if (control)
        for (QObject* child : control->children())
            if (auto* link = dynamic_cast<THeldLink*>(child))
                return link;
    return nullptr;
}

std::shared_ptr<THeldStates> KeeperOf(const QWidget* control)
{
    const THeldLink* link = LinkOf(control);
    return link ? link->States.lock() : nullptr;
}

// Whether the control shows a held value: in its keeper's record, or on a
// control kept nowhere. (Asked of every bound control at every write-back:
// its link is looked for once.)
bool HeldMark(const QWidget* control)
{
    if (!control)
        return false;
    if (const THeldLink* link = LinkOf(control)) {
        const std::shared_ptr<THeldStates> states = link->States.lock();
        return states && states->Held(control);
    }
    return control->property(kHeld).toBool();
}

void SetHeldMark(QWidget* control, bool held)
{
    if (const THeldLink* link = LinkOf(control)) {
        if (const std::shared_ptr<THeldStates> states = link->States.lock())
            states->SetHeld(control, held);
        return;
    }
    control->setProperty(kHeld, held);
}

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
    return !control->property(kFilling).toBool() && HeldMark(control);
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
    return HeldMark(control);
}

bool HeldNotYetLetGo(const QObject* sender, const QWidget* page)
{
    // A list's held entry is an entry the user picks like any other: picked,
    // the list shows it at once. Only the controls that let go on a change.
    // So too a check box, spin box or time edit the user set back to its
    // held value: the held value is then his pick.
    const auto waits = [](const QObject* object) {
        const auto* control = qobject_cast<const QWidget*>(object);
        return control && !qobject_cast<const QComboBox*>(control) && !control->property(kFilling).toBool() &&
               HeldMark(control) && !HeldTakenBack(control);
    };
    // A held box or time edit whose value has left the held marker is being
    // let go (its release follows this change), also one the user had set
    // back to its held value: composed now, it would still read as held.
    const auto leaving = [](const QObject* object) {
        const auto* edit = qobject_cast<const QAbstractSpinBox*>(object);
        if (!edit || edit->property(kFilling).toBool() || !HeldMark(edit))
            return false;
        if (const auto* spin = qobject_cast<const QSpinBox*>(edit))
            return spin->value() != spin->minimum();
        if (const auto* time = qobject_cast<const QTimeEdit*>(edit))
            return time->time() != time->minimumTime();
        return false;
    };
    if (waits(sender) || waits(QApplication::focusWidget()) || leaving(sender))
        return true;
    // A value set without the focus (the wheel over a box, a value set from
    // outside): a held box or time edit whose value left its held offer has
    // not been let go of yet either.
    if (page)
        for (const QAbstractSpinBox* edit : page->findChildren<QAbstractSpinBox*>())
            if (leaving(edit))
                return true;
    return false;
}

namespace {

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

// What a held value sits on: one below the spin box's own minimum, 00:00
// for a time edit.
int MarkerBelow(int min)
{
    return min > std::numeric_limits<int>::min() ? min - 1 : min;
}

void TakeBack(QAbstractSpinBox* edit);
void ReleaseTime(QTimeEdit* edit);

// The key filter of a time edit or spin box, and where its held value is
// kept. A held time shows its special text, which takes no typed digit: the
// first digit typed releases it, so that the time the user types is taken.
// One step down from the lowest value shown (key, wheel, arrow) puts a held
// value on offer back.
class THeldKeys final : public QObject {
public:
    explicit THeldKeys(QAbstractSpinBox* edit) : QObject(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

THeldKeys* KeysOf(const QAbstractSpinBox* edit)
{
    if (edit)
        for (QObject* child : edit->children())
            if (auto* keys = dynamic_cast<THeldKeys*>(child))
                return keys;
    return nullptr;
}

THeldKeys* WatchKeys(QAbstractSpinBox* edit)
{
    if (THeldKeys* keys = KeysOf(edit))
        return keys;
    auto* keys = new THeldKeys(edit);
    edit->installEventFilter(keys);
    return keys;
}

std::optional<THeldOffer> OfferOf(const QWidget* control)
{
    const std::shared_ptr<THeldStates> states = KeeperOf(control);
    return states ? states->Offer(control) : std::nullopt;
}

QString OfferText(const QAbstractSpinBox* edit)
{
    const std::optional<THeldOffer> offer = OfferOf(edit);
    return offer ? offer->Text : QString();
}

void SetOffer(QWidget* control, const std::optional<THeldOffer>& offer)
{
    if (auto* edit = qobject_cast<QAbstractSpinBox*>(control))
        WatchKeys(edit);
    if (const std::shared_ptr<THeldStates> states = KeeperOf(control))
        states->SetOffer(control, offer);
}

void SetTakenBack(QWidget* control, bool takenBack)
{
    std::optional<THeldOffer> offer = OfferOf(control);
    if (offer && offer->TakenBack != takenBack) {
        offer->TakenBack = takenBack;
        SetOffer(control, offer);
    }
}

// A value shown with a held value on offer says how to put it back.
void TipOffer(QAbstractSpinBox* edit)
{
    const QString held = OfferText(edit);
    QString lowest;
    if (const auto* time = qobject_cast<const QTimeEdit*>(edit))
        lowest = time->minimumTime().toString(time->displayFormat());
    else if (const auto* spin = qobject_cast<const QSpinBox*>(edit))
        lowest = spin->prefix() + spin->locale().toString(spin->minimum()) + spin->suffix();
    SetTip(edit, held.isEmpty() ? QString() : FormatText(Tr(Cfgstr::HeldTimeBelow), {held, lowest}));
}

bool THeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QAbstractSpinBox*>(watched);
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return false;
    const bool held = HeldMark(edit);
    auto* time = qobject_cast<QTimeEdit*>(edit);
    if (time && held && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.front().isDigit()) {
            // Typed from the first section on, as into an empty time.
            ReleaseTime(time);
            time->setCurrentSectionIndex(0);
            time->setSelectedSection(time->sectionAt(0));
            // The user's change, also where the typed time is the one the
            // hold sat on: pages that follow the signal take it.
            emit time->timeChanged(time->time());
        }
        return false;
    }
    if (held)
        return false;
    const std::optional<THeldOffer> offer = OfferOf(edit);
    if (!offer || offer->Text.isEmpty())
        return false;
    auto* spin = qobject_cast<QSpinBox*>(edit);
    const bool atLowest = time ? time->time() == time->minimumTime()
                               : spin && offer->Value.isValid() && spin->value() == spin->minimum()
                                     && MarkerBelow(spin->minimum()) != spin->minimum();
    if (!atLowest || !StepsDown(edit, event))
        return false;
    TakeBack(edit);
    return true;
}

void ReleaseTime(QTimeEdit* edit)
{
    Filling(edit, [edit] {
        SetHeldMark(edit, false);
        SetTakenBack(edit, false);
        edit->setSpecialValueText(QString());
        TipOffer(edit);
    });
}

void ReleaseSpin(QSpinBox* spin)
{
    Filling(spin, [spin] {
        SetHeldMark(spin, false);
        SetTakenBack(spin, false);
        spin->setSpecialValueText(QString());
        spin->setMinimum(spin->property(kHeldMinimum).toInt());
        TipOffer(spin);
    });
}

// The user's step down from the lowest value with a held value on offer:
// the edit shows it held again, as the user's change (a time edit signals
// it for the pages that follow the signal, a spin box its new value; the
// release on a change does not take it).
void TakeBack(QAbstractSpinBox* edit)
{
    Filling(edit, [edit] {
        SetHeldMark(edit, true);
        SetTakenBack(edit, true);
        edit->setSpecialValueText(OfferText(edit));
        if (auto* time = qobject_cast<QTimeEdit*>(edit)) {
            time->setTime(time->minimumTime());
            SetTip(time, QString());
            emit time->timeChanged(time->time());
        } else if (auto* spin = qobject_cast<QSpinBox*>(edit)) {
            const int min = spin->minimum();
            spin->setProperty(kHeldMinimum, min);
            spin->setMinimum(MarkerBelow(min));
            spin->setValue(spin->minimum());
            SetTip(spin, QString());
        }
    });
}

void WatchTime(QTimeEdit* edit)
{
    WatchKeys(edit);
    HookRelease(edit, &QTimeEdit::timeChanged, [](QTimeEdit* e) { ReleaseTime(e); });
}

void WatchSpin(QSpinBox* spin)
{
    WatchKeys(spin);
    // Enter makes a spin box announce its value again: one still on the
    // held marker (its special text) is still held.
    HookRelease(spin, &QSpinBox::valueChanged, [](QSpinBox* s) {
        if (s->value() != s->minimum() || s->specialValueText().isEmpty())
            ReleaseSpin(s);
    });
}

} // namespace

void KeepHeldIn(QWidget* control, const std::weak_ptr<THeldStates>& states)
{
    THeldLink* link = LinkOf(control);
    if (!link)
        link = new THeldLink(control);
    link->States = states;
}

void ShowInTime(QTimeEdit* edit, const QTime& time, const QString& heldText, const QVariant& held)
{
    if (!heldText.isEmpty())
        WatchTime(edit);
    Filling(edit, [&] {
        SetHeldMark(edit, false);
        SetOffer(edit, heldText.isEmpty() ? std::nullopt : std::optional(THeldOffer{heldText, held}));
        edit->setSpecialValueText(QString());
        edit->setTime(time);
        TipOffer(edit);
    });
}

void HoldInTime(QTimeEdit* edit, const QString& heldText, const QVariant& held)
{
    WatchTime(edit);
    Filling(edit, [&] {
        SetHeldMark(edit, true);
        SetOffer(edit, THeldOffer{heldText, held});
        edit->setSpecialValueText(heldText);
        edit->setTime(edit->minimumTime());
        SetTip(edit, QString());
    });
}

QVariant HeldValueOf(const QWidget* control)
{
    const std::optional<THeldOffer> offer = HeldMark(control) ? OfferOf(control) : std::nullopt;
    return offer ? offer->Value : QVariant();
}

bool HeldTakenBack(const QWidget* control)
{
    const std::optional<THeldOffer> offer = HeldMark(control) ? OfferOf(control) : std::nullopt;
    return offer && offer->TakenBack;
}

QVariant HeldTimeValue(const QTimeEdit* edit)
{
    return HeldValueOf(edit);
}

bool HeldTimeTakenBack(const QTimeEdit* edit)
{
    return HeldTakenBack(edit);
}

void HoldInSpin(QSpinBox* spin, int min, int max, const QString& heldText, const QVariant& held)
{
    WatchSpin(spin);
    Filling(spin, [&] {
        // The special text shows at the minimum: one below the field's own.
        const int marker = MarkerBelow(min);
        spin->setProperty(kHeldMinimum, min);
        SetHeldMark(spin, true);
        SetOffer(spin, THeldOffer{held.isValid() ? heldText : QString(), held});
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
        SetHeldMark(spin, false);
        SetOffer(spin, offer ? std::optional(THeldOffer{heldText, held}) : std::nullopt);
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
        const std::optional<THeldOffer> was = OfferOf(spin);
        HoldInSpin(spin, min, max, spin->specialValueText(), was ? was->Value : QVariant());
        if (was)
            SetOffer(spin, was);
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

void OfferInList(QComboBox* box, qint64 code, const QString& heldText)
{
    const QSignalBlocker quiet(box);
    const int current = box->currentIndex();
    box->addItem(heldText, QVariant::fromValue(code));
    box->setItemData(box->count() - 1, true, kHeldEntryRole);
    box->setCurrentIndex(current);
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

void WatchCheck(QCheckBox* check)
{
    if (check->property(kHooked).toBool())
        return;
    check->setProperty(kHooked, true);
    // Ticked or cleared, the box shows the user's value; partly checked
    // again (a click from off while the held value is on offer), it is the
    // held value the user took back. A box with nothing on offer goes back
    // to two states once the user leaves its held value.
    QObject::connect(check, &QCheckBox::stateChanged, check, [check] {
        if (check->property(kFilling).toBool())
            return;
        const bool offered = OfferOf(check).has_value();
        Filling(check, [&] {
            if (check->checkState() == Qt::PartiallyChecked) {
                if (offered) {
                    SetHeldMark(check, true);
                    SetTakenBack(check, true);
                }
                return;
            }
            SetHeldMark(check, false);
            SetTakenBack(check, false);
            if (!offered)
                check->setTristate(false);
        });
    });
}

void ShowInCheck(QCheckBox* check, std::optional<bool> on, const QVariant& held)
{
    WatchCheck(check);
    Filling(check, [&] {
        SetHeldMark(check, !on.has_value());
        SetOffer(check, held.isValid() ? std::optional(THeldOffer{QString(), held}) : std::nullopt);
        check->setTristate(!on || held.isValid());
        if (on)
            check->setCheckState(*on ? Qt::Checked : Qt::Unchecked);
        else
            check->setCheckState(Qt::PartiallyChecked);
    });
}

void ShowInEdit(QLineEdit* edit, const QString& text, bool held, const QString& stored)
{
    // The edit's own hint, kept while a held value's note stands in for it.
    if (!edit->property(kOwnTip).isValid())
        edit->setProperty(kOwnTip, edit->toolTip());
    const QString ownTip = edit->property(kOwnTip).toString();
    HookRelease(edit, &QLineEdit::textEdited, [](QLineEdit* e) {
        SetHeldMark(e, false);
        e->setToolTip(e->property(kOwnTip).toString());
    });
    Filling(edit, [&] {
        SetHeldMark(edit, held);
        edit->setText(text);
        const QString note = held && !stored.isEmpty() ? HeldText(stored) : QString();
        edit->setToolTip(note.isEmpty() ? ownTip : ownTip.isEmpty() ? note : ownTip + u'\n' + note);
    });
}

void MarkHeldCell(QAbstractItemModel* model, const QModelIndex& index, bool held)
{
    if (!model || !index.isValid())
        return;
    model->setData(index, held ? QVariant(true) : QVariant(), kHeldCellRole);
    model->setData(index, held ? HeldText(index.data(Qt::DisplayRole).toString()) : QVariant(), Qt::ToolTipRole);
}

bool IsHeldCell(const QModelIndex& index)
{
    return index.data(kHeldCellRole).toBool();
}
