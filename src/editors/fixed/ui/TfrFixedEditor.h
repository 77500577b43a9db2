#pragma once

#include "FixedEditorKit.h"
#include "ImageCodec.h"
#include "ImageField.h"
#include "NamedControls.h"
#include "TEditorSession.h"
#include "TfrContentFrame.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTime>

#include <functional>
#include <optional>
#include <initializer_list>
#include <utility>
#include <vector>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;
class TConfigFileStore;
class TImageBinder;
class TPageTree;
class TPrompter;
struct TBindError;
struct TText;

// What the editors of the fixed-layout models share: the session and the
// binder on the model's field table, the tree of pages, the comms address
// and the security string, and the configuration actions. A model adds its
// pages, its visibility rules and its own checks and messages.
class TfrFixedEditor : public TfrContentFrame {
    Q_OBJECT
public:
    ~TfrFixedEditor() override;
    Q_DISABLE_COPY_MOVE(TfrFixedEditor)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;
    // After a send cut where the logger may or may not hold a block of it,
    // the logger's configuration is read again and the editor measures
    // against it.
    void LinkReopened() override;

    // For tests and the shell: the session once initialised.
    [[nodiscard]] TEditorSession* Session() const { return FSession.get(); }
    [[nodiscard]] TPageTree* Pages() const { return FPages; }
    [[nodiscard]] TImageBinder* Binder() const { return FBinder.get(); }
    [[nodiscard]] const TImageLayout& Layout() const { return FShape.Layout; }
    // Runs the checks of every page and writes them into the working copy,
    // all or nothing: every step (the bound controls, what the model keeps
    // beside them, the comms address) is checked before anything is
    // written, and a refusal names its field and leaves the working copy,
    // the side blocks and the address as they were.
    bool ValidateGeneral();

protected:
    // A control of the frame by its name, found once while it stays the only
    // one of that name (TNamedControls): the checks and captions run at every
    // page change, and each search walks every widget of every page.
    template <typename T>
    [[nodiscard]] T NamedControl(const QString& name) const
    {
        return FNamed.Find<T>(*this, name);
    }

    struct TShape {
        const TEditorModel& Model;
        const TImageLayout& Layout;
        int Sensors = 0;          // numbered sensor pages from 100
        int LastAction = 0;       // the highest action tag the editor answers
        bool VersionLabel = true; // whether the image has a time stamp to show
        // Whether a sensor's stored multiplier of 0 counts as 1 (the working
        // copy takes 1.0 when the sensor is shown).
        bool MultiplierZeroReadsOne = false;
    };
    TfrFixedEditor(QWidget* owner, TFixedEditorServices services, TShape shape);

    // The model's cross-field checks, made before anything is written.
    [[nodiscard]] virtual bool CheckAcross() { return true; }
    // The model's message for a field the binder refused; empty: the shared ones.
    [[nodiscard]] virtual QString FieldMessage(const QString& name) const;
    // The target comms address: with apply false only checked, against
    // image (the working copy with the page's changes in), false after
    // naming the field; with apply true (once every check accepted) set.
    [[nodiscard]] virtual bool ComputeCommsAddress(const QByteArray& image, bool apply);
    // The name a message gives the field of a control (a schedule time's):
    // its page and label, as the user finds it.
    [[nodiscard]] QString FieldTitle(const QString& name) const;
    // Writes the bound controls into the working copy without a message
    // (a sensor's name left): a value the working copy cannot take leaves
    // it as it was. It takes the same steps after the binder's write as a
    // checked write-back, so what a rule wrote with a field changed here
    // (a new source's multiplier) follows that field back later.
    [[nodiscard]] bool WriteBackQuietly();
    // What the model keeps outside the bound controls (grids, other blocks):
    // CheckMore checks it against image (the working copy with the page's
    // changes in) and writes nothing, false after showing its own message;
    // WriteBackMore writes it after the controls, once every check accepted.
    [[nodiscard]] virtual bool CheckMore(const QByteArray& /*image*/) { return true; }
    virtual void WriteBackMore() {}
    // Runs once the values the rules wrote with a field taken back are back
    // too (FollowBack): a rule that judges the records as loaded sees them
    // as they now stand.
    virtual void AfterFollowBack() {}
    // Whether a value FollowBack would take back with the fields it depends
    // on (taken: image with it back) points where the model lets it point:
    // a sensor's SDI-12 device taken back to one the user has switched off
    // since would read a device that is off, and stays as the rule wrote it.
    [[nodiscard]] virtual bool TakenBackHolds(const QByteArray& /*image*/, const QByteArray& /*taken*/) const
    {
        return true;
    }
    // Whether the model holds an edit outside the bound controls that
    // WriteBackMore has not yet written (a typed grid cell).
    [[nodiscard]] virtual bool HoldsUnwrittenMore() const { return false; }
    // Whether the model's controls outside the bound image (the K9 FX
    // sampler values), as they now show, differ from what the profile
    // holds beside the image; nothing is written (ShowsChange).
    [[nodiscard]] virtual bool ShowsChangeMore() { return false; }
    // Whether the pages show an entry the model's CheckAcross refuses,
    // judged without a message or a write. Such an entry may write just
    // what the logger holds (a base address emptied where the logger holds
    // none, rates set back to ones the logger holds that the rule refuses),
    // yet it keeps the editor open: it counts as a change (ShowsChange), so
    // Discard stays offered.
    [[nodiscard]] virtual bool ShowsRefusedEntry() const { return false; }
    // Writes what the model keeps outside the bound controls without a
    // message, before Discard compares; false when something could not be
    // written (it then counts as a change).
    [[nodiscard]] virtual bool StorePendingMore() { return !HoldsUnwrittenMore(); }
    // Blocks the model keeps beside the image (the K9 FX sampler block, the
    // K9 X lookup block): whether one differs from the profile's copy, and
    // putting them back from it (Discard; the pages are filled after).
    [[nodiscard]] virtual bool SideBlocksChanged() const { return false; }
    // The same of the blocks as the pages now show them (ShowsChange): a
    // value stored beside the image and set back on a later showing is no
    // change. By default as stored.
    [[nodiscard]] virtual bool SideBlocksShownChanged() { return SideBlocksChanged(); }
    virtual void DiscardSideBlocks() {}
    // Stores what the pages show of those blocks into their copies, with the
    // message of a value refused (false). By default nothing to store.
    [[nodiscard]] virtual bool StoreSideBlocks() { return true; }
    // The model's settings of the binder, made once it exists.
    virtual void PrepareBinder(TImageBinder& /*binder*/) {}
    virtual void AfterFill() {}
    // The text a page shows in place of an empty stored text (a base host's
    // "0.0.0.0"); empty: the page shows it empty.
    [[nodiscard]] virtual QString EmptyShownAs(const QString& /*name*/) const { return {}; }
    virtual void UpdateVisibility() {}
    // The records of image that point at sensor k (0-based): "alarm 2",
    // "the analogue output", ... A sensor page with a label
    // "lblSensorUsedBy" names them, and says what switching the sensor off
    // leaves them.
    [[nodiscard]] virtual QStringList SensorUsers(const QByteArray& /*image*/, int /*sensor*/) const { return {}; }
    void ShowSensorUsers();
    // "Disabled" picked in the address list of SDI-12 device (0-based)
    // while it is on and sensors read it (source sdi12Source, naming it):
    // the question names them first. Yes switches them off (source
    // "Disabled") in the working copy, and their pages and nodes show it;
    // Cancel shows the device's stored address again. Whether the pick
    // stands (also when no sensor reads the device).
    [[nodiscard]] bool SwitchOffDeviceReaders(QComboBox* address, int device, int sdi12Source);
    // The sensors derived from sensor k (0-based) in image: a sensor
    // switched off switches them off with it, as a device its readers.
    [[nodiscard]] virtual QList<int> DerivedReaders(const QByteArray& /*image*/, int /*sensor*/) const { return {}; }
    // "Disabled" picked as the source of sensor (0-based) while sensors are
    // derived from it: asked and done as for a device; whether the pick stands.
    [[nodiscard]] bool SwitchOffSensorReaders(QComboBox* source, int sensor);
    void AddDerivedReaders(QList<int>& off, int root) const;
    [[nodiscard]] bool ConfirmReadersOff(QComboBox* list, const QString& title, const QList<int>& readers);
    virtual void AfterAction(int /*tag*/, bool /*done*/) {}
    // The user changed the control of a bound field (name), before the
    // change is judged: a model that shows what a rule gives at once does so.
    virtual void FieldChanged(const QString& /*name*/) {}
    // The logger holds held (a Send or Reset Device is over): the binder and
    // what the model keeps beside the image measure against it from now on.
    virtual void LoggerTook(const QByteArray& held);
    // After the logger took held: the texts it holds show the page's form
    // of them (EmptyShownAs; a base address without blanks), as on an
    // editor newly opened.
    void ShowStoredTextForms(const QByteArray& held);

    void Changed();
    // Whether the editor, with the current page's controls composed into a
    // copy of the working copy, differs from the image it loaded (or holds
    // an edit beside the image not yet written): what Discard and Send
    // follow as the user edits. Writes nothing.
    [[nodiscard]] bool ShowsChange();
    // A field's value as the model's rules, checks and reports take it: the
    // binder's (what the user set, else what the working copy holds; never
    // a held marker or a shown default) for a bound control; the session's
    // address for the comms address box (CommsAddressValue); whether the
    // unsafe values are open for their box; fallback for any other control
    // once the pages are filled.
    [[nodiscard]] qint64 FieldInt(const QWidget* control, qint64 fallback = 0) const;
    [[nodiscard]] bool FieldOn(const QWidget* control) const { return FieldInt(control) != 0; }
    // A text field's value as the binder has it (empty for a name the table
    // does not have), and a time field's (invalid while it is held).
    [[nodiscard]] QString FieldText(const QString& name) const;
    [[nodiscard]] QTime FieldTime(const QTimeEdit* control) const;
    // The comms address the session takes (not an image field): what the
    // user set in spnCommsAddress, else the session's target address; none
    // for a profile without an address while the box holds that.
    [[nodiscard]] qint64 CommsAddressValue(qint64 none = -1) const;
    // The security string the session takes (not an image field): what the
    // user typed, else what the logger holds.
    [[nodiscard]] QString SecurityStringValue() const;
    // The target comms address from the serial number and offset when
    // fromSerial is checked, else from spnCommsAddress (image and apply as
    // ComputeCommsAddress's). A sum outside 0..32767 that the user made
    // (not one the logger holds) is refused on the offset's page and when
    // the editor is left or sent from.
    [[nodiscard]] bool ComputeSerialCommsAddress(const QCheckBox* fromSerial, QSpinBox* offset,
                                                 const QByteArray& image, bool apply);
    // The address the serial number gave, put back to the one it stood in
    // for once the serial number no longer gives it.
    void TakeBackSerialCommsAddress();
    // The link is back where the logger answers, which the connection may
    // have found at another address than the profile named (a cut send
    // moved it): an address the user did not set follows the profile there.
    void FollowProfileAddress();
    void SerialAddressBoxClicked(bool checked);
    // Shows the address in spnCommsAddress, held where it cannot.
    void ShowCommsAddress(qint64 address);
    // What the binder keeps of the comms address box (no image field): the
    // address the user last set there (none: he set none since the image
    // was loaded), and whether it shows the serial number's address.
    [[nodiscard]] std::optional<int> TypedCommsAddress() const;
    [[nodiscard]] bool SerialAddressShown() const;
    void SetSerialAddressShown(bool shown);
    // Whether the user typed in the security string box since the image was loaded.
    [[nodiscard]] bool SecurityEdited() const;
    // Texts of the working copy whose value is the one the logger holds
    // take the logger's bytes again (what followed a longer typed text).
    void KeepHeldTextBytes() { KeepHeldTextBytes(FSession->WorkingCopy()); }
    void KeepHeldTextBytes(QByteArray& working);
    [[nodiscard]] bool ShowsHeldEmpty(const TFieldAt& at, const TFieldValue& held, const TFieldValue& now) const;
    // Values rules wrote with the fields they depend on go back once those
    // are back as they were (before: the working copy before the write-back).
    void FollowBack(const QByteArray& before);
    [[nodiscard]] static bool ShownAlike(const TFieldAt& at, const QByteArray& before, const QByteArray& after);
    // Zeroes the device's data pointers (registers 100-103).
    void ClearDataPointers();
    // An end time before its start time is refused with message, when the
    // user changed either (EndTimeToCheck); the end then shows what is
    // stored again (ShowStoredEnd), a start typed stays as typed, and
    // nothing of them is written.
    [[nodiscard]] bool CheckEndAfterStart(QTimeEdit* start, QTimeEdit* end, const TText& message);
    void ShowStoredEnd(QTimeEdit* end);
    // Whether a schedule's start and end are to be checked: neither holds a
    // held value, and the user changed one of them or one differs from what
    // the logger holds (a loaded file, the defaults).
    [[nodiscard]] bool EndTimeToCheck(const QTimeEdit* start, const QTimeEdit* end) const;
    // Whether a schedule to be checked (EndTimeToCheck) ends before it
    // starts, by the times the binder has for both.
    [[nodiscard]] bool EndBeforeStart(const QTimeEdit* start, const QTimeEdit* end) const;
    // A base address typed without DNS (or with no DNS box at all) loses
    // its blanks and may not be empty (message); a DNS host name stands as
    // typed.
    [[nodiscard]] bool CheckBaseAddress(const QCheckBox* dns, QLineEdit* host, const TText& message);
    // Whether CheckBaseAddress refuses what host shows; nothing is shown or
    // changed.
    [[nodiscard]] bool BaseAddressRefused(const QCheckBox* dns, const QLineEdit* host) const;
    // A host name (its DNS box ticked) the user typed with a blank is
    // refused, named, before it is written: the module would carry it
    // whole while the page shows a base address without blanks, so it would
    // be sent as one name and shown as another. A name with a letter the
    // logger cannot hold is left to the write, whose refusal names the
    // letter. Each pair is a DNS box and its host name's edit.
    [[nodiscard]] bool CheckHostNamesTyped(std::initializer_list<std::pair<const QCheckBox*, QLineEdit*>> bases);
    // The device as the session uses it; a model whose address travels in
    // its image leaves out the separate address and security-string writes.
    [[nodiscard]] virtual TEditorDevice EditorDevice();
    void ShowErrorAt(QWidget* control, const QString& text);
    void RefreshSensorCaptions();
    // Group nodes with a page of their own (pairs of group id and first
    // child id): a click or Enter on one opens its first child, unless the
    // click only collapsed the group.
    void OpenFirstChildOnClick(const QList<std::pair<int, int>>& groups);
    // The scaling calculator on the shown sensor's multiplier and offset.
    void RunScalingWizard(int loggerType, QLineEdit* multiplier, QLineEdit* offset);
    [[nodiscard]] TPrompter& Prompter();
    // The "Allow changes to unsafe values" box (cbxSaveUnsafeValues) over
    // the named controls, for the page to place: while it is clear the
    // text edits ("edt...") are read-only, the other controls (the PINs)
    // disabled, and none of them is
    // written back. It is cleared whenever the pages are filled; what was
    // typed while it was ticked is stored when it is cleared.
    [[nodiscard]] QCheckBox* UnsafeValuesGate(const QStringList& names);
    void UpdateUnsafeValues();
    // Leaving any named edit, spin box or time edit under root, a new choice
    // in a list and a click on a check box run the page check, so a value
    // that cannot be stored is named at once, not only on a page change;
    // but not on the way from a refused schedule end back to its start.
    void CheckWhenLeft(QWidget& root);
    // The user's regional settings, in which every number is typed and shown.
    [[nodiscard]] const QLocale& Locale() const { return FServices.Locale; }
    // The session's step before CanLeave and Discard compare: what the page
    // on show holds goes into the working copy (quiet: the bound controls
    // only, without messages).
    [[nodiscard]] bool StorePending(bool quiet);
    // Hides the page area before an action or leaving (ActionExecute and
    // CanLeave show it again once done): an edit in progress ends first.
    void HideAllPages();

    static constexpr int kPageFirstSensor = 100;
    static constexpr int kPageSensors = 6;
    static constexpr int kMaxCommsAddress = 32767;

    TShape FShape;
    std::unique_ptr<TEditorSession> FSession;
    std::unique_ptr<TImageBinder> FBinder;
    bool FLoading = false;
    bool FJudgingChange = false;       // ShowsChange is composing the pages
    bool FChangedWhileJudging = false; // a control changed meanwhile
    bool FJudgingShown = false;        // ShowsChange compares what the pages show
    std::vector<TFieldAt> FTextFields; // the layout's texts (KeepHeldTextBytes)
    bool FTextFieldsListed = false;
    // The layout's dependent fields and the fields of their record they
    // depend on (FollowBack; what a rule wrote the binder keeps).
    struct TDependent {
        TFieldAt At;
        std::vector<TFieldAt> Causes;
    };
    std::vector<TDependent> FDependents;
    bool FDependentsListed = false;

    QLabel* lblConfigurationVersion = nullptr;
    QTreeWidget* tvConfig = nullptr;
    QStackedWidget* pgcConfig = nullptr;
    TPageTree* FPages = nullptr;
    QLineEdit* edtSecurityString = nullptr;
    QSpinBox* spnCommsAddress = nullptr;

private:
    TNamedControls FNamed;

    void LoadControls();
    // Shows the first of the binder's errors (naming its field) and puts a
    // refused value's stored one back; true when there are none.
    [[nodiscard]] bool AcceptBindErrors(const QList<TBindError>& errors);

    // The security string the logger holds is shown whole and written
    // only once the user edited it.
    void TakeTypedSecurityString();
    int FSecurityMaxLength = -1;
    QCheckBox* FUnsafeBox = nullptr;
    bool FUnsafeClosing = false;
    bool FCheckingLeft = false;
    // The schedule whose end was refused last (CheckEndAfterStart).
    QPointer<QTimeEdit> FRefusedStart;
    QPointer<QTimeEdit> FRefusedEnd;
    bool FLeadingToField = false; // a refusal is showing its field's page
    QStringList FUnsafeNames;
    TFixedEditorServices FServices;
    std::unique_ptr<TPrompter> FOwnPrompter;
    std::unique_ptr<TConfigFileStore> FStore;
    QMetaObject::Connection FTypedName;
    QMetaObject::Connection FSourceShown;
};
