#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <optional>

class QAbstractItemModel;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;

// A control that cannot show the value the logger stores exactly shows it
// as held, and its field is written only once the user changes the control:
//   spin box   its special text ("(stored: 80)") one below its range, which
//              stays the field's; the user's first change gives it its own
//              minimum again, and the held value stays on offer one step
//              down from it
//   time edit  its special text at 00:00, until the user sets a time; the
//              held value stays on offer one step down from 00:00 (the
//              down key, wheel or arrow there), as a list keeps its held
//              entry, and its tool tip says so
//   list       an extra entry carrying the stored code, picked again at will
//   check box  partly checked, until the user ticks or clears it; the held
//              value stays on offer as a third state: a click from off
//              brings the box partly checked again
//   line edit  the nearest text it can show, until the user types
// The binder holds its controls through these; pages that fill their
// controls themselves (the K8's devices) use the same, so every editor marks
// a held value alike and a test reads it alike (IsHeld).

// What a time edit, spin box or check box keeps of its field's held value:
// the text it shows held, what the field holds then (its bytes, or a bit
// field's value) and whether the user put it back since the last fill. A
// time edit's or spin box's text that is empty: nothing on offer.
struct THeldOffer {
    QString Text;
    QVariant Value;
    bool TakenBack = false;
};

// Where a control's held state is kept: the binder's record of the field it
// shows, so that its reset takes it with the image. Each control's mark
// (it shows a held value now), and a time edit's, spin box's or check box's
// held value on offer; the controls' key filters read them at each step.
class THeldStates {
public:
    virtual ~THeldStates() = default;
    [[nodiscard]] virtual std::optional<THeldOffer> Offer(const QWidget* control) const = 0;
    virtual void SetOffer(const QWidget* control, const std::optional<THeldOffer>& offer) = 0;
    [[nodiscard]] virtual bool Held(const QWidget* control) const = 0;
    virtual void SetHeld(const QWidget* control, bool held) = 0;
};

// The control's held state is kept in states from now on (the latest call
// wins). A control whose keeper is gone shows nothing held and has nothing
// on offer; one kept nowhere keeps its mark itself and has nothing on offer.
void KeepHeldIn(QWidget* control, const std::weak_ptr<THeldStates>& states);

// "(stored: 80)": what a held control says of the stored value.
[[nodiscard]] QString HeldText(const QString& stored);
[[nodiscard]] QString HeldText(qint64 stored);

// Whether the control shows a held value now.
[[nodiscard]] bool IsHeld(const QWidget* control);
// Whether a change being signalled may be the user's first change of a held
// control (the sender, or the control with the focus) that its own handler
// has not yet let go of: handlers run in the order they were connected, so
// a page composed now still takes the stored bytes for it, not the value
// the user set. With a page, any held box or time edit on it whose value
// has left its held offer counts too.
[[nodiscard]] bool HeldNotYetLetGo(const QObject* sender, const QWidget* page = nullptr);

// The spin box takes the range min..max and shows value in it, or holds it
// (heldText, or HeldText(value)) when it lies outside. held is what the field
// holds while the spin box shows heldText (its bytes), for HeldValueOf: given,
// a value shown keeps heldText on offer one step below the minimum (the down
// key, wheel or arrow there), as a time edit does below 00:00.
void ShowInSpin(QSpinBox* spin, int min, int max, qint64 value, const QString& heldText = {},
                const QVariant& held = {});
// The spin box takes the range min..max and holds a value it cannot show;
// with held given, it stays on offer once the user sets another.
void HoldInSpin(QSpinBox* spin, int min, int max, const QString& heldText, const QVariant& held = {});
// A new range for what the spin box shows: a held value stays held, a shown
// one the range cuts is put to the nearest limit (as a change of the user's).
void SetSpinRange(QSpinBox* spin, int min, int max);

// The time edit shows time, or holds a stored value that is no time of day.
// held is what the field holds while the edit shows heldText (a code, its
// bytes), for HeldValueOf. A time shown may keep a held value on offer
// (heldText not empty): the value the image loaded held, which the user
// puts back one step down from 00:00.
void ShowInTime(QTimeEdit* edit, const QTime& time, const QString& heldText = {}, const QVariant& held = {});
void HoldInTime(QTimeEdit* edit, const QString& heldText, const QVariant& held = {});
// What the field holds while a time edit, spin box or check box shows its
// held value (the held given to HoldIn.../ShowIn...); invalid while it shows
// its own.
[[nodiscard]] QVariant HeldValueOf(const QWidget* control);
// Whether the user put the held value back since the control was last
// filled: then it is the user's pick, written even where the image holds
// another.
[[nodiscard]] bool HeldTakenBack(const QWidget* control);
// The same for a time edit (its pages read it by these names).
[[nodiscard]] QVariant HeldTimeValue(const QTimeEdit* edit);
[[nodiscard]] bool HeldTimeTakenBack(const QTimeEdit* edit);

// The list selects the entry whose item data is code, or holds it in an
// entry of its own (heldText, or HeldText(code)). A held entry from an
// earlier fill goes first.
void ShowInList(QComboBox* box, qint64 code, const QString& heldText = {});
// The list holds code in an entry of its own even where an entry carries
// it (a stored 0 that a model reads as "Disabled").
void HoldInList(QComboBox* box, qint64 code, const QString& heldText);
// The list offers code in an entry of its own after its others, without
// selecting it.
void OfferInList(QComboBox* box, qint64 code, const QString& heldText);
// Whether entry index of the list is a held entry (one holding a stored code).
[[nodiscard]] bool IsHeldEntry(const QComboBox* box, int index);
// Removes the held entry, if any, without selecting another.
void DropHeldEntry(QComboBox* box);

// The check box shows on (ticked) or off, or holds any other stored value
// partly checked (nullopt). held is what the field holds while the box is
// partly checked (see THeldOffer), for HeldValueOf: given, the box keeps the
// partly checked state on offer, so that the user, who ticks and clears it,
// comes back to it with one more click (off, partly checked, on); the box
// set back so is held again and taken back (HeldTakenBack). Not given, the
// box holds a value only until the user ticks or clears it.
void ShowInCheck(QCheckBox* check, std::optional<bool> on, const QVariant& held = {});
// Connects the check box's own handling of its held state (the release on
// the user's tick, the take-back on partly checked) now, so that it runs
// before the handlers connected after it: they see the box as the user left
// it. ShowInCheck connects it where it is not yet.
void WatchCheck(QCheckBox* check);

// The line edit shows text, marked held when it is not the stored value
// exactly (a text cut to the edit's length, a number it cannot write back);
// a held one's tool tip then says what is stored ("(stored: -10.25)"),
// when stored is given, until the user types.
void ShowInEdit(QLineEdit* edit, const QString& text, bool held, const QString& stored = {});

// A grid cell shows a held value as a line edit does: one no typing gives
// (a level the logger holds as NaN or infinity) is marked held (its tool tip
// says what is stored), and its editor keeps the text it showed for the
// image loaded on offer, so that typed back it gives the logger's bytes.
inline constexpr int kHeldCellRole = Qt::UserRole + 72;
// Marks the cell held (with its tool tip) or not.
void MarkHeldCell(QAbstractItemModel* model, const QModelIndex& index, bool held);
// Whether the cell shows a held value now.
[[nodiscard]] bool IsHeldCell(const QModelIndex& index);
