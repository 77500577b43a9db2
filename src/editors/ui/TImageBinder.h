#pragma once

#include "ImageCodec.h"
#include "ImageField.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractSpinBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class THeldStates;
class QWidget;
class TPrompter;

// The names of the fields of the layout that depend on the field of name
// (their rows list it), in table order.
[[nodiscard]] QStringList DependentsOf(const TImageLayout& layout, const QString& name);

// A 32-bit float as the editors show it, "#0.0###" in the locale's form
// without group separators: 0.1f shows "0.1", 1 shows "1.0".
[[nodiscard]] QString FloatText(double value, const QLocale& locale);
// A stored single as FloatText shows it when that text reads back as the
// same single, else with the digits it takes to do so (0.123456 stays
// "0.123456", never "0.1235"): a level shown is the level the logger holds.
[[nodiscard]] QString ExactFloatText(float value, const QLocale& locale);
// A number's text in the locale's form ("1.5e-07", "3E+20") written out
// without its exponent ("0.00000015", "300000000000000000000"): the same
// number in the digits, sign and decimal point the number fields' keys
// take, so a number shown can be typed back as shown. Any other text as
// it is.
[[nodiscard]] QString WithoutExponent(const QString& text, const QLocale& locale);

// A field whose control holds a value the image cannot take.
struct TBindError {
    QString Name;       // the control's objectName
    QString Path;       // the field, e.g. "Sensor2/spnLogRate"
    TFieldResult Result = TFieldResult::Ok;
    // What the user is told, when the field says it itself (a composite
    // field's refusal); empty: the field's usual message.
    QString Text;
    // The range a number typed into the field takes, in the user's number
    // form, told with the usual message (RefusalWithRange); empty for a
    // field that holds no typed number.
    QString Range = {};
};

// A field the table cannot describe by itself (a sensor's source, which a
// list and a device's and a variable's lists choose together; a byte two
// lists share): the editor says how its controls show it, what the image
// holds and how the controls' choice is written, and the binder keeps it as
// one of its fields. Fill shows it; a user's change of any of its controls
// marks it changed; Value gives what the user set, else what the image
// holds; Read writes it after the table's fields (only once changed, and
// only while its controls show a value) and runs the dependent rules that
// name it.
struct TCompositeField {
    // The controls that show it; a change of any of them the binder does not
    // make (Fill, Show) is the user's change of the field.
    QList<QWidget*> Controls;
    // The top-level record ("Sensor") whose instance on show it belongs to;
    // empty for a field outside records.
    QString Record;
    // Shows what the image holds for the record instance in the controls.
    std::function<void(const QByteArray& image, int instance)> Show;
    // The value the image holds for the record instance.
    std::function<TFieldValue(const QByteArray& image, int instance)> Stored;
    // The value the controls show; nothing while they show none the field
    // can take (the image's value then stands).
    std::function<std::optional<TFieldValue>()> Shown;
    // Writes what the controls show into image (a copy of the working
    // copy: everything written comes in together, or nothing). Anything but
    // Ok refuses the write-back, naming the field.
    std::function<TFieldResult(QByteArray& image, int instance)> Write;
    // What the user is told when Write refuses (naming the field and why);
    // unset or empty: the field's usual message.
    std::function<QString()> Refusal;
    // What the field does beyond the image (log lines, the editor's own
    // state kept beside the image), run once the write-back that wrote it
    // was accepted and the working copy holds it. Never run for a refused
    // write-back, nor for ShowRuleResults' copy: Write itself touches
    // nothing but the image it is given.
    std::function<void(int instance)> Accepted;
    // The image's bytes the field takes for a record instance (offset,
    // length). Given, controls set back to what they showed for the loaded
    // image give its bytes back, whatever the controls can say of them (a
    // value shown that no typing reads back as stored, 0xFF bytes).
    std::function<QList<std::pair<int, int>>(int instance)> Bytes;
};

// Fills an editor's controls from a configuration image and writes them
// back, driven by the model's field table: each field is shown by the child
// of the root whose objectName is the field's name. Fields without such a
// control are left alone. Controls by kind:
//   QLineEdit       texts (limited to the field's characters, which are its
//                   bytes), numbers in the given locale (scaled integers,
//                   floats, decimal floats; typed under the numeric key
//                   rules), IPv4 addresses; secrets masked
//   QSpinBox        integers, limited to the field's range
//   QDoubleSpinBox  scaled integers and floats
//   QComboBox       lists: entries carry their stored codes as item data
//                   (filled from the table when the box is empty)
//   QCheckBox       flags and single bits
//   QTimeEdit       hhmm and seconds-of-day times
//   QLabel          shown only, never written
// Records shown one instance at a time (a sensor's pages) follow the
// instance chosen with SetRecordInstance.
//
// Only controls whose value the user changed are written back, so an
// unedited image comes back byte for byte. Fields that are shown only,
// stamps and derived fields are never written; written-zero fields take 0
// whenever a control of their record instance is written, and their loaded
// bits again once the rest of the record is as loaded; of two fields
// that share their bytes, only an enabled control writes.
class TImageBinder final {
public:
    // workingCopy is the editor's image; it must outlive the binder.
    TImageBinder(const TImageLayout& layout, QWidget* root, QByteArray& workingCopy,
                 const QLocale& locale = QLocale(), TPrompter* prompter = nullptr);
    // Cuts its connections to the controls, which outlive it when an editor
    // makes a new binder (Discard, a reopened profile).
    ~TImageBinder();
    TImageBinder(const TImageBinder&) = delete;
    TImageBinder& operator=(const TImageBinder&) = delete;

    // Fills every bound control from the working copy. A value a control
    // cannot show exactly is shown as held (HeldValues.h) and written only
    // once the user changes that control. An hhmm value that is no time (or
    // a seconds-of-day value beyond the day) is held too and, with a
    // prompter, one warning names all such fields of the fill.
    void Fill();
    // While held, the warning of times shown as 00:00 waits until released;
    // an editor holds it while it shows a page, so that the warning names
    // the fields as the finished page presents them (its node's caption).
    void HoldTimeReports(bool hold);
    // A new image is in the working copy (a file loaded, changes discarded):
    // its impossible times are reported again at the next Fill, once.
    void ForgetReportedTimes()
    {
        FReportedTimes.clear();
        FReportedTimeTexts.clear();
    }
    // A time an editor's page fills itself that the image holds as none
    // (its place and the stored form it names): true the first time since
    // the last Reset, so that a page shown again says nothing of it, and
    // the same image loaded again tells of it once more.
    [[nodiscard]] bool FirstTimeReport(int offset, const QString& stored);
    // Fills the shown controls of one field again from the working copy:
    // after a tool of the editor wrote the field itself, or to show the
    // stored value again in place of one Read refused. It counts as unedited.
    void Refill(const QString& name);
    // The one reset of a new image in the working copy (the editor opened,
    // changes discarded, a file loaded, the logger's configuration
    // retrieved): what the binder keeps of each field beside the image
    // (State, Following, EmptyShownAs) goes, the working copy becomes the
    // image loaded (Loaded), its impossible times are reported again (the
    // binder's and FirstTimeReport's), and
    // every control is filled from it.
    void Reset();
    // The image the logger holds as far as the editor knows it (that of the
    // last Reset, or what the logger last took): what "changed" and "set
    // back" are measured against.
    [[nodiscard]] const QByteArray& Loaded() const { return FLoaded; }
    // The logger has taken held (a Send it confirmed): held is what every
    // rule, take-back and difference now reads as loaded. What a dependent
    // rule wrote that went out with it is the logger's now, so taking its
    // causes back no longer takes it back (its Following goes); a rule's
    // write made after the image went out (an edit while the send waited)
    // stays the user's. A control of a field the logger took shows it as
    // on an editor newly opened (a held entry of the old value no longer
    // on offer); what the user typed meanwhile is still to be written. An
    // image of another size is ignored.
    void TakeLoggerImage(const QByteArray& held);
    // A record the editor itself wrote whole (added, copied over, deleted):
    // its bytes in the working copy now are what its page is measured
    // against, as if loaded so, and what the binder kept of its fields
    // (a calculated value, a held value on offer) goes. A value of the
    // slot's earlier record is no longer the loaded one its page stands for.
    void TakeAsLoaded(int offset, int size);
    // Keeps the control's held state (HeldValues.h: whether it shows a held
    // value, a time edit's or spin box's held value on offer) in the record
    // of the field it shows (a control of a page that fills it itself: of
    // its name), so that Reset takes it with the image. The binder does so
    // for its own and its composites' controls.
    void KeepHeld(QWidget* control);
    // The working copy the controls are filled from and written into.
    [[nodiscard]] const QByteArray& Working() const { return FImage; }

    // A cell of a grid that shows the field of path (an alarm's level,
    // count, flag or sensor, "Alarm3/Trigger"): the grid shows the working
    // copy in it on every showing and writes what the user enters at once,
    // through WriteCell, so that the cell is judged as a bound control is,
    // against the image the logger holds (Loaded).
    struct TCellEntry {
        // What the cell shows now, and what it shows for the field in an
        // image.
        QString Shown;
        std::function<QString(const QByteArray& image)> ShownFor;
        // Writes what the user entered into image (a copy of the working
        // copy); anything but Ok refuses it, and nothing is written.
        std::function<TFieldResult(QByteArray& image)> Write;
    };
    // Writes the user's entry of the cell of path into the working copy. A
    // cell that shows what it showed before its first entry since the
    // working copy was taken gives the bytes it showed back; else one that
    // shows what it showed for the image loaded gives the loaded bytes back
    // (a bit field only its own bits), whatever it can say of them (a NaN
    // level, an enable word of 2, a sensor past the sensors); otherwise
    // Write's result stands. WrongValueType for a path the table does not
    // have.
    [[nodiscard]] TFieldResult WriteCell(const QString& path, const TCellEntry& entry);
    // Whether the cell of path shows a held value for image: a level no
    // number typed gives (NaN, infinity), which it shows in words, or a
    // count beyond the row's limits, which its spin box cannot show.
    [[nodiscard]] bool CellHeld(const QString& path, const QByteArray& image) const;
    // The text the cell of path keeps on offer in its editor: what it showed
    // for the image loaded (shownFor) where that is held; empty otherwise.
    // The user types a level back, or steps a count's spin box down to it,
    // to put the logger's value back.
    [[nodiscard]] QString CellOffer(const QString& path,
                                    const std::function<QString(const QByteArray& image)>& shownFor) const;

    // What a rule or a page keeps about the field of name beside its value
    // (the address the user typed and whether he set one, the time a page
    // showed for the stored one, a device picked, whether the image as
    // loaded had a device set up), under a key of its own. Part of the
    // field's record here, so that Reset takes it with the image; an
    // invalid QVariant for nothing kept.
    [[nodiscard]] QVariant State(const QString& name, const QString& key) const;
    // Whether anything is kept about the field of name (under any key).
    [[nodiscard]] bool KeepsState(const QString& name) const;
    void SetState(const QString& name, const QString& key, const QVariant& value);
    void DropState(const QString& name, const QString& key);
    // Drops every field's state under a key which names (what an editor's
    // rules kept against an image the logger no longer holds).
    void DropStates(const std::function<bool(const QString& key)>& which);
    // What a dependent rule wrote into a field (by its path: a record's
    // field in each instance), for the value to follow the fields it
    // depends on back: their bytes before the rule ran, the field's bytes
    // before it, the bytes it wrote, and whether the user has written the
    // field in its own control since. Kept with the field's state, so Reset
    // drops it with the image.
    struct TFollowing {
        QByteArray CausesBefore;
        QByteArray Before;
        QByteArray After;
        bool Typed = false;
    };
    [[nodiscard]] std::optional<TFollowing> Following(const QString& path) const;
    void SetFollowing(const QString& path, const TFollowing& following);
    void DropFollowing(const QString& path);

    // The text a page showed for an empty stored text (a base host's
    // "0.0.0.0", a default GDSP number, a device's "M"), noted when the page
    // takes what it shows as stored (TakeShownAsStored, SetUntouched) since
    // the last Reset; empty: none. The same text typed back stores nothing.
    [[nodiscard]] QString EmptyShownAs(const QString& name) const { return FEmptyShownAs.value(name); }

    // Checks every changed control and, when all hold values the image can
    // take, writes them into the working copy, then runs the Accepted of the
    // composite fields it wrote. With any error nothing is written and the
    // errors are returned, in table order. Refused while ShowRuleResults
    // runs (one error without a name, Result WrongValueType).
    [[nodiscard]] QList<TBindError> Read();
    // The check of Read without its write: image takes the working copy
    // with everything Read would write in (the working copy as it is when
    // something is refused), and the errors Read would return come back.
    // Nothing of the binder changes: the working copy, what counts as
    // changed and the shown controls stay, and no field's Accepted runs. An
    // editor whose write-back has further steps checks them on image before
    // Read writes anything; Read then writes what image holds.
    [[nodiscard]] QList<TBindError> Check(QByteArray& image);
    // Shows in the controls of the dependent fields what their rules give
    // for the changes not yet written (a zero multiplier's 1.0 as soon as
    // the user picks a source), as the user's changes, which the next Read
    // writes. Nothing while a change cannot be written. Safe from any
    // caller: it composes a copy and shows from it, the working copy is
    // the same afterwards whatever the fields' writes and rules or the
    // controls' handlers did meanwhile, no field's Accepted runs, and a call
    // while it runs (from a control it fills) or while Read runs does
    // nothing.
    void ShowRuleResults();
    // Whether ShowRuleResults is running: a Read called meanwhile (by a
    // handler of a control it fills) is refused and writes nothing.
    [[nodiscard]] bool Previewing() const { return FPreviewing; }
    // Whether the binder is filling controls (a record instance shown, a
    // reset, a refill, a preview): a page's handler of a control's change
    // that runs meanwhile sees the stored value of the instance now shown
    // arrive while the controls filled after it still show the one before,
    // and is no user's change, so it writes nor notes anything of its own.
    [[nodiscard]] bool Filling() const { return FFilling; }
    // The instances (0-based, ascending) of the top-level record recordName
    // that the last Read wrote into (none after a refusal or a Fill): for
    // what an editor does to a record the user changed beyond its fields
    // (codes it fills in) right after its write-back.
    [[nodiscard]] QList<int> WrittenInstances(const QString& recordName) const;
    // Who wrote the field (its path, "Sensor2/edtCalibOffset") in the last
    // Read: its control (the user's value), the rule of a dependent field
    // (what a field it depends on brought), or nothing (none after a
    // refusal or before any Read).
    enum class TWriter { None, Control, Rule };
    [[nodiscard]] TWriter LastWriter(const QString& path) const;
    // The bytes a field a rule wrote in the last Read held just before the
    // rule ran (the working copy's, or what its own control wrote then);
    // empty for a field no rule wrote.
    [[nodiscard]] QByteArray UnderRule(const QString& path) const;
    // Whether the list of the field at path was picked to another code than
    // the working copy held between the last two write-backs that took the
    // controls (a pick a refused write-back kept from the working copy).
    [[nodiscard]] bool PickedAway(const QString& path) const;
    // The path of the field the control of name shows now (a record's
    // field in the instance on show, "Sensor2/edtMultiplier"); empty for a
    // control that shows none.
    [[nodiscard]] QString ShownPath(const QString& name) const;

    // The instance of a top-level record ("Sensor") that its controls show,
    // 0-based. Writes back the instance shown so far first; when that fails
    // the instance stays and the errors are returned.
    [[nodiscard]] QList<TBindError> SetRecordInstance(const QString& recordName, int instance);
    [[nodiscard]] int RecordInstance(const QString& recordName) const;

    // A float field whose stored zero counts as one (a multiplier that
    // never scales to 0): it shows 1.0, held, and is written only once the
    // user changes it. Off again (on false) while a frame fills records it
    // does not show.
    void ZeroReadsOne(const QString& name, bool on = true);

    // A field written back only while open() answers true (the unsafe
    // values while the user allows changes to them).
    void SetWriteGate(const QString& name, std::function<bool()> open);

    // Whether the control of name counts as untouched: on true, what it now
    // shows (a default an editor put there for a field that holds none) is
    // not written back unless the user changes it; on false it is written at
    // the next write-back, as a user's change.
    void SetUntouched(const QString& name, bool untouched = true);

    // What the controls show now counts as what the image holds: the forms
    // an editor gives stored values after a fill (placeholders as empty
    // texts, "0.0.0.0" for no address) are written only when the user
    // changes them; they count as held. Controls marked changed
    // (SetUntouched false) stay to be written.
    void TakeShownAsStored();

    // How the shown control of name shows the stored value: exactly (what
    // it shows writes the stored bytes back), held (it writes nothing until
    // the user changes it), differing (a change not yet written, or a fault),
    // or not at all (no shown control).
    enum class TShown { Exact, Held, Differs, NoControl };
    [[nodiscard]] TShown ShownAs(const QString& name) const;
    [[nodiscard]] bool Held(const QString& name) const { return ShownAs(name) == TShown::Held; }
    // Whether the user changed the shown control of name since it was
    // filled (or last written), and it holds no held value.
    [[nodiscard]] bool Edited(const QString& name) const;
    // Whether the field of name's shown control holds the same bytes in the
    // working copy as in other (the image the logger holds).
    [[nodiscard]] bool SameIn(const QString& name, const QByteArray& other) const;

    // The value of the field of name as the editor's rules, checks, reports
    // and sends take it: what the user set in its shown control (a change
    // not yet written, when it reads as a value the field can take), else
    // what the working copy holds, in the record instance on show. A held
    // control and a shown default (a zero multiplier shown as 1.0) give the
    // stored value, never their marker or default. Nothing (monostate) for a
    // name the table does not have.
    [[nodiscard]] TFieldValue Value(const QString& name) const;
    // The same as a number: an integer field's stored integer (a scaled one
    // in its stored units), a float's value, a time's minutes of the day;
    // fallback for anything else.
    [[nodiscard]] qint64 IntValue(const QString& name, qint64 fallback = 0) const;
    [[nodiscard]] double NumberValue(const QString& name, double fallback = 0) const;
    // The text of a list field's value (Value) as a report gives it: the
    // list's entry for that code (an editor may name entries anew, sensors
    // by their names), else the table's entry; a stored code the list holds
    // (no entry of its own) as the list shows it held.
    [[nodiscard]] QString ListText(const QString& name) const;
    // The field of name in the record instance on show, read from image (a
    // dependent rule's image, with the changed controls in).
    [[nodiscard]] TFieldValue StoredIn(const QByteArray& image, const QString& name) const;

    // The rule a newly chosen source brings to a float field (a multiplier
    // that never scales to 0): when the source is written with a value above
    // 0 other than the one the working copy holds and the field holds 0,
    // the field takes 1.0. Declared for a field
    // whose row depends on the source. zeroText: only while its edit reads
    // exactly "0.0" (in the locale's form), a 0 typed as "0" or "0.00"
    // staying as typed.
    void OneWhenSourceChosen(const QString& name, const QString& source, bool zeroText = false);
    // A flag that follows another (an announcement that follows the
    // "permanent" connection): each time the user changes the control of
    // flag, the check box of name takes flag's value (checked for any set
    // value), as the user's change of it. A later change of name's box by
    // the user stands; the write-back writes what the box shows, and a fill
    // moves nothing. Declared for a field whose row depends on flag.
    void FlagFollows(const QString& name, const QString& flag);

    // The rule of a dependent field (its row names what it depends on): the
    // value it takes, worked out from the working copy once the changed
    // controls are in, or nothing to keep what it holds. Run by Read only
    // when a field it depends on was written; its control then shows the
    // result. A result the field cannot take is refused under the name of
    // the field the user changed.
    using TDependentRule = std::function<std::optional<TFieldValue>(const QByteArray& image)>;
    void SetDependentRule(const QString& name, TDependentRule rule);

    // A spin box's range (in shown units) that depends on other controls
    // (an alarm log rate's minimum on the source): set before the value is
    // filled in, after the controls it reads. ApplyRanges sets it again when
    // those change: an untouched control shows the stored value in the new
    // range (or holds it), a changed one is cut to it.
    void SetSpinRange(const QString& name, std::function<std::pair<int, int>()> range);
    void ApplyRanges();

    // The text a list shows for a stored code it has no entry for (the
    // model's, "4: Disabled"); unset or empty: HeldText of the code.
    std::function<QString(const QString& name, qint64 code)> HeldListText;
    // The entry a list shows for a stored code the model reads as another
    // (a never set up SDI-12 device's address 0 as "Disabled"): the list
    // holds the stored code under that entry's text. Unset or nothing: the
    // code's own entry.
    std::function<std::optional<qint64>(const QString& name, qint64 code)> ShownCode;

    // A 32-bit float field shown as general text with up to 15 significant
    // digits (0.1 stored shows 0.100000001490116), so what is shown reads
    // back as the stored number.
    void ShowAllDigits(const QString& name);

    // A field of the editor's own description (see TCompositeField), known
    // to Value, Edited, ShownAs, StoredIn, SetUntouched and Refill by name.
    void AddComposite(const QString& name, TCompositeField field);
    [[nodiscard]] QStringList CompositeNames() const;

    // Names of the fields that found a control (for tests and the editors' checks).
    [[nodiscard]] QStringList BoundNames() const;
    [[nodiscard]] QWidget* Control(const QString& name) const;

    // The field's name in messages (an hhmm value that is no time names
    // it), as the user finds it on the screen; the label of its control
    // (FieldLabel) unless the editor adds where the control is.
    std::function<QString(const QString& name)> FieldTitle;

    // Called when the user changes a bound control (not while filling).
    std::function<void(const QString& name)> OnChanged;

private:
    struct TBinding {
        TFieldAt Field;
        QString Record;      // top-level record name, empty for plain fields
        int Instance = -1;   // its instance
        QPointer<QWidget> Control;
        // The record's place in FRecordNames (-1 for plain fields): whether a
        // binding is on show is asked for every binding at every fill and
        // write-back, so it reads the instance on show without a look-up
        // by name.
        int RecordSlot = -1;
    };

    // What a write-back wrote, by name (as the table names it and as its
    // row is named) and record instance.
    struct TWritten {
        QString Name;
        QString RowName;
        QString Record;
        // A composite written with the value the working copy holds (a
        // source chosen and set back before any write-back): what follows
        // it is not brought again.
        bool Same = false;
    };

    struct TComposite {
        QString Name;
        TCompositeField Field;
        bool Changed = false; // by the user since it was shown or written
    };

    // The range a refused number of the binding's control takes (TBindError::Range).
    [[nodiscard]] QString TypedRange(const TBinding& binding) const;
    void Prepare(TBinding& binding);
    // Writes the changed controls, then the rules of their dependents, into
    // image; what it wrote and the dependents that took a value are
    // returned through the lists. The errors of the first step that refused.
    [[nodiscard]] QList<TBindError> Compose(QByteArray& image, QList<const TBinding*>& written,
                                            QList<TComposite*>& composed, QList<TWritten>& writtenNames,
                                            std::vector<const TFieldAt*>& worked);
    // Compose, then the written-zero fields of every record instance that
    // took a value (touched: their keys).
    [[nodiscard]] QList<TBindError> ComposeWriteBack(QByteArray& image, QList<const TBinding*>& written,
                                                     QList<TComposite*>& composed,
                                                     std::vector<const TFieldAt*>& worked, QSet<QString>& touched);
    // Calls changed when the user changes control (not while filling).
    void ConnectChange(QWidget* control, const std::function<void()>& changed);
    [[nodiscard]] const TComposite* FindComposite(const QString& name) const;
    [[nodiscard]] TComposite* FindComposite(const QString& name);
    [[nodiscard]] int InstanceOf(const TComposite& composite) const;
    // The record instance key ("Sensor3") a composite's instance on show lies in.
    [[nodiscard]] QString RecordKeyOf(const TComposite& composite) const;
    // Shows the composites on show that pass filter (of record, or all).
    void ShowComposites(const std::function<bool(const TComposite&)>& filter);
    [[nodiscard]] bool Shown(const TBinding& binding) const;
    // Fills the shown bindings that pass filter from image (the working copy
    // when none), those with a range of their own last, so that the controls
    // the range reads show this image.
    void FillShown(const std::function<bool(const TBinding&)>& filter, const QByteArray* image = nullptr);
    void FillOne(TBinding& binding, const QByteArray& image);
    [[nodiscard]] std::pair<int, int> SpinRange(const QWidget* spin) const;
    // Shows one warning naming every time filled as 00:00 since the last.
    void ReportTimes();
    [[nodiscard]] QVariant ControlValue(const QWidget* control) const;
    [[nodiscard]] TFieldResult ValueFromControl(const TBinding& binding, TFieldValue& value) const;
    // What a number or text typed into a line edit stores.
    [[nodiscard]] TFieldResult ValueFromText(const TImageField& f, const QString& text, TFieldValue& value) const;
    void Connect(QWidget* control, const QString& name);
    // The binding of name in the record instance on show (its control, or
    // the first instance's when the name has none), or nullptr.
    [[nodiscard]] const TBinding* ShownBinding(const QString& name) const;

    const TImageLayout& FLayout;
    QByteArray& FImage;
    QLocale FLocale;
    TPrompter* FPrompter;
    // The impossible schedule times already reported (field offset and the
    // stored value): a refill of the same image does not report them again.
    QSet<QPair<int, quint64>> FReportedTimes;
    QSet<QPair<int, QString>> FReportedTimeTexts; // the same of the times pages fill themselves
    QStringList FPendingTimes; // names of the fields to name in the next warning
    bool FHoldTimeReports = false;
    std::vector<TBinding> FBindings;
    // The bindings of each field name, in their order: the look-ups by name
    // run for every binding at each write-back, and a large layout has
    // thousands of them.
    QHash<QString, std::vector<std::size_t>> FBindingsByName;
    std::vector<TComposite> FComposites;
    // The records shown one instance at a time, and the instance on show of
    // each (0 until one is chosen), by the slot a binding keeps.
    std::vector<QString> FRecordNames;
    std::vector<int> FRecordInstances;
    [[nodiscard]] int RecordSlot(const QString& recordName) const;
    int AddRecordSlot(const QString& recordName);
    QHash<const QWidget*, QVariant> FFilled; // what Fill put into each control
    QHash<const QWidget*, QVariant> FExact;  // what Fill showed of the stored value, when exact
    QHash<const QWidget*, QPair<int, int>> FSpinRanges; // the field's own range of each spin box
    QHash<QString, std::function<std::pair<int, int>()>> FRangeRules;
    QHash<QString, TDependentRule> FDependentRules;
    std::vector<TFieldAt> FDependents; // fields of the table that depend on others
    QSet<QString> FAllDigits;
    QSet<QString> FZeroReadsOne;
    QHash<QString, std::function<bool()>> FGates;
    std::vector<TFieldAt> FZeroFields; // written-zero fields, which no control shows
    bool FFilling = false;
    bool FPreviewing = false;
    bool FReading = false;
    QSet<QString> FWrittenRecords; // record instances ("Sensor3") the last Read wrote into
    QHash<QString, TWriter> FLastWriters; // who wrote each field the last Read wrote, by path
    QHash<QString, QByteArray> FLastRuleUnder; // UnderRule's bytes, by path
    QSet<QString> FPickedAway;     // lists picked away from the working copy since the last Read, by path
    QSet<QString> FLastPickedAway; // the same, as the last Read took them (PickedAway)
    QHash<QString, QByteArray> FComposedUnder; // the same, of the latest Compose
    // The lists the last Read wrote that nobody changed or filled since: a
    // pick of one of them that its handler already wrote back is taken.
    QSet<const QWidget*> FStoredPicks;
    // The controls ShowRuleResults filled with a rule's value and nobody
    // changed since: the next preview shows what is stored in them again
    // before it works the rules out anew.
    QSet<const QWidget*> FRuleShown;
    QList<QMetaObject::Connection> FConnections;
    // The image of the last Reset, and what the binder keeps of each field
    // beside it, by name and key.
    QByteArray FLoaded;
    QHash<QString, QHash<QString, QVariant>> FStates;
    // By path, the bytes a grid's cell showed when it was first entered
    // since the working copy was taken (WriteCell).
    QHash<QString, QByteArray> FCellsShown;
    QHash<QString, QString> FEmptyShownAs;
    // The held states of the controls, kept in the states of their fields;
    // the controls hold it weakly, as they outlive the binder.
    std::shared_ptr<THeldStates> FHeldStates;
    // Notes what a control the page takes as stored shows for the bytes
    // loaded: the text of an empty stored text, the entry of a list that
    // shows the loaded code as another. On asStored false (the page has the
    // list's entry written as a change of its own) the list's note goes.
    void NoteShownAsStored(const TBinding& binding, bool asStored = true);
    // A list's held entry picked again once the working copy holds another
    // code: the user's pick of the stored value, to be written.
    [[nodiscard]] bool HeldPickedAgain(const TBinding& binding, const QByteArray& image) const;
    // The text of a list's entry of its own for code, or none where the list
    // has an entry for it; standsIn tells an entry named for the one the
    // code stands for.
    [[nodiscard]] std::optional<QString> HeldEntryText(const TBinding& binding, const QComboBox* box, qint64 code,
                                                       bool* standsIn = nullptr) const;
    // The held entry of the code loaded, offered again once the image holds
    // another, so the user can pick it back.
    void OfferLoadedEntry(QComboBox* box, const TBinding& binding, const QByteArray& image) const;
    // Writes the code of the held entry picked again as the image held it
    // (a code the list has no entry of its own for).
    [[nodiscard]] TFieldResult WriteHeldCode(QByteArray& image, const TBinding& binding) const;
    // Writes the value read from the binding's control into image: a text
    // typed as the field showed it at load (Loaded) gives the bytes loaded,
    // whatever the edit could not show of them (0xFF bytes, a byte no letter
    // stands for, no end, bytes beyond its end); a list picked back to the
    // entry it showed for the code loaded gives that code.
    [[nodiscard]] TFieldResult WriteShown(QByteArray& image, const TBinding& binding, const TFieldValue& value) const;
    // Fills the text edits of written again whose text gave the bytes loaded
    // (WriteShown): they show them as a fill does, held where they cannot.
    // So too an edit held at its fill that the user typed back as it showed
    // (nothing written): it is held again.
    void RefillLoadedTexts(const QList<const TBinding*>& written);
    // Whether the binding's number edit shows the text a fill gives it for
    // the image as loaded, so that it stands for the loaded bytes:
    //   Held   a value held at load (one no typing gives back: a number
    //          beyond the field's form, 0xFF bytes) typed back as it showed
    //   Again  any such text while image holds other bytes there, every
    //          field it depends on being as loaded (a held value typed back,
    //          or left so while the fields it depends on came back; a stored
    //          0 shown as 1.0), unless a tool of the editor gave the value
    enum class TAsLoaded { Held, Again };
    [[nodiscard]] bool ShowsAsLoaded(const TBinding& binding, const QByteArray& image, TAsLoaded how) const;
    // Shows stored in the spin box, held where it is outside the range or
    // between two steps, with a held value of the image as loaded on offer.
    void FillSpin(QSpinBox* spin, const TBinding& binding, const QByteArray& image, qint64 stored);
    // The value loaded, for a number edit typed back to the text it was held
    // at load (which may read as a value the field refuses); false otherwise.
    [[nodiscard]] bool LoadedShownValue(const TBinding& binding, TFieldValue& value) const;
    // Puts the loaded bytes of a number edit typed back to the text it was
    // held at load into image; false otherwise.
    [[nodiscard]] bool WriteHeldNumberShown(QByteArray& image, const TBinding& binding) const;
    // A number as the binder shows it (no group separators, in the user's
    // settings).
    [[nodiscard]] QString NumberShown(const TImageField& f, const TFieldValue& value) const;
    // The text a fill shows in the binding's line edit for image (empty for
    // another control), whether it is held, and what a held number's tool
    // tip names.
    [[nodiscard]] QString EditText(const TBinding& binding, const QByteArray& image, bool* held = nullptr,
                                   QString* stored = nullptr) const;
    // The text a number edit keeps on offer besides numbers: what a fill
    // showed for the image as loaded where that is a value no number typed
    // gives (NaN, infinity), so that the user can type it back; else empty.
    [[nodiscard]] QString EditOffer(const TBinding& binding) const;
    // The edits the latest Compose wrote with the loaded bytes.
    QSet<const QWidget*> FLoadedBack;
    // Writes a dependent rule's value into image; the value the image held
    // at load beyond what the field takes (the rule gives back what the
    // logger holds) gives the bytes loaded.
    [[nodiscard]] TFieldResult WriteRuleValue(QByteArray& image, const TFieldAt& at, const TFieldValue& value) const;
    // Notes what a composite's controls show for its record instance while
    // the working copy holds the loaded bytes there (its Bytes).
    void NoteLoadedShown(const TComposite& composite);
    // Puts the loaded bytes of a composite back into image when its
    // controls show what they showed for them; false otherwise.
    [[nodiscard]] bool WriteLoadedShown(QByteArray& image, const TComposite& composite) const;
    // Puts the loaded bits back into the written-zero fields of each record
    // instance whose other bytes image holds as loaded: a record set back
    // field by field is the logger's record again, bits no control shows too.
    void ZeroFieldsBackWhereAsLoaded(QByteArray& image) const;
    [[nodiscard]] bool DependsOnAsLoaded(const TFieldAt& field, const QByteArray& image) const;
};
