#include "TfrFixedEditor.h"

#include <QSet>

#include <algorithm>

#include "ScrollingPages.h"

#include "FieldMessages.h"
#include "FormatText.h"
#include "BrellowRules.h"
#include "Clock.h"
#include "ConfigHelpers.h"
#include "ConfigTree.h"
#include "ImageCodec.h"
#include "ModelPlans.h"
#include "Prompter.h"
#include "TCommandOutcome.h"
#include "TConfigFileStore.h"
#include "TGuiPrompter.h"
#include "HeldValues.h"
#include "TImageBinder.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "ScaleCalculator.h"
#include "SensorPageCaptions.h"
#include "TPageTree.h"
#include "TfrmScaleWizard.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Loggercommunicationstrings.h"
#include "Windows1252.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace FixedKit;

namespace {
// The binder's keys for what it keeps of the boxes outside the image.
const QString kKeptTyped = QStringLiteral("typed");
// A scaling calculator's result, by the field's path.
const QString kCalculated = QStringLiteral("calculated");
const QString kKeptSerialShown = QStringLiteral("serial");
} // namespace


TfrFixedEditor::TfrFixedEditor(QWidget* owner, TFixedEditorServices services, TShape shape)
    : TfrContentFrame(owner), FShape(shape), FServices(std::move(services))
{
    FrameName = QString::fromLatin1(FShape.Model.FrameName);
    auto* outer = new QVBoxLayout(this);
    if (FShape.VersionLabel) {
        lblConfigurationVersion =
            Named(new QLabel(QStringLiteral("Configuration Version: N/A")), "lblConfigurationVersion");
        lblConfigurationVersion->setAlignment(Qt::AlignRight);
        outer->addWidget(lblConfigurationVersion);
    }
    auto* splitter = new QSplitter(this);
    tvConfig = Named(new QTreeWidget, "tvConfig");
    tvConfig->setHeaderHidden(true);
    pgcConfig = Named(new QStackedWidget, "pgcConfig");
    splitter->addWidget(tvConfig);
    // A page taller than the window's room scrolls.
    splitter->addWidget(ScrollingPages(pgcConfig));
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);
    FPages = new TPageTree(tvConfig, pgcConfig, this);

    edtSecurityString = Edit("edtSecurityString",
                             QStringLiteral("The terminal security string.  Leave blank for now password required."), 10);
    edtSecurityString->setEchoMode(QLineEdit::Password);
    spnCommsAddress = Spin("spnCommsAddress", kMaxCommsAddress);
    connect(spnCommsAddress, &QSpinBox::valueChanged, this, [this] {
        if (FLoading)
            return;
        // The held address put back is no address of the user's (a change
        // away from it comes here before the box lets go of it).
        if (FBinder && HeldTakenBack(spnCommsAddress) && spnCommsAddress->value() == spnCommsAddress->minimum())
            FBinder->DropState(spnCommsAddress->objectName(), kKeptTyped);
        else if (FBinder)
            FBinder->SetState(spnCommsAddress->objectName(), kKeptTyped, spnCommsAddress->value());
        Changed();
    });
    connect(edtSecurityString, &QLineEdit::textEdited, this, [this] {
        if (FLoading)
            return;
        if (FBinder)
            FBinder->SetState(edtSecurityString->objectName(), kKeptTyped, true);
        Changed();
    });
}

TfrFixedEditor::~TfrFixedEditor()
{
    // The control that holds the focus loses it while the widget goes, and
    // its handlers would check and store through parts of the editor that
    // are gone by then: none of them reaches the editor any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

TPrompter& TfrFixedEditor::Prompter()
{
    if (FServices.Prompter)
        return *FServices.Prompter;
    if (WindowPrompter)
        return *WindowPrompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(this);
    return *FOwnPrompter;
}

void TfrFixedEditor::Changed()
{
    if (!FSession || FLoading)
        return;
    FSession->SetModified();
    // A control that takes what was typed into it while the pages are
    // composed (a spin box's text becoming its value) changed meanwhile:
    // the composing that runs judges it as a change.
    if (FJudgingChange) {
        FChangedWhileJudging = true;
        return;
    }
    // A held control's first change stays a change: composed now, it would
    // still read as the bytes it holds.
    if (HeldNotYetLetGo(sender(), this))
        return;
    FSession->SettleModifiedTo(ShowsChange());
}

bool TfrFixedEditor::ShowsChange()
{
    // A value the image cannot take yet (a number half typed) or an edit
    // kept beside the image counts as a change until it is written. What a
    // rule wrote that its causes set back would take back, or a refused
    // value, shows as a change until the page is stored. So does an entry
    // the checks across fields refuse: the page keeps the editor until it is
    // mended, and Discard is the way back.
    if (!FBinder || HoldsUnwrittenMore() || ShowsRefusedEntry())
        return true;
    FJudgingChange = true;
    FChangedWhileJudging = false;
    QByteArray composed;
    const bool composes = FBinder->Check(composed).isEmpty() && !ShowsChangeMore();
    FJudgingChange = false;
    if (!composes || FChangedWhileJudging)
        return true;
    KeepHeldTextBytes(composed);
    const qint64 address = CommsAddressValue(-1);
    FJudgingShown = true;
    const bool changed = FSession->ChangedWith(
        composed, address < 0 ? FSession->TargetCommsAddress : quint16(address), SecurityStringValue());
    FJudgingShown = false;
    return changed;
}

void TfrFixedEditor::Initialise()
{
    if (!LoggerProfile)
        return;
    FLoading = true;
    // The window's clock and zone unless the editor was given its own.
    const TClock& clock = FServices.Clock ? *FServices.Clock : WindowClock ? *WindowClock : SystemClock();
    FStore = std::make_unique<TConfigFileStore>(
        TConfigFileStore::TSettings{FServices.EncryptionEnabled, FServices.EncryptionKey}, Prompter(), clock);
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone
                           : WindowZone.isValid()   ? WindowZone
                                                    : QTimeZone::systemTimeZone();
    FSession = std::make_unique<TEditorSession>(
        FShape.Model,
        TEditorSession::TServices{*LoggerProfile, Prompter(), *FStore, clock, zone, FServices.BaseFolder,
                                  FServices.EncryptionEnabled, FServices.EncryptionKey},
        EditorDevice());
    FSession->Initialise();
    FSession->ValidateGeneral = [this] { return ValidateGeneral(); };
    FSession->StorePending = [this](bool quiet) { return StorePending(quiet); };
    FSession->ShowStatus = [this](const QString& text) { Status(text); };
    // What the model keeps beside the image counts for leaving, and
    // Discard puts it back too.
    FSession->SideBlocksChanged = [this] { return FJudgingShown ? SideBlocksShownChanged() : SideBlocksChanged(); };
    FSession->DiscardSideBlocks = [this] { DiscardSideBlocks(); };
    FSession->StoreSideBlocks = [this] { return StoreSideBlocks(); };
    FSession->OnReload = [this] {
        if (FBinder)
            FBinder->ForgetReportedTimes();
        LoadControls();
    };
    FSession->LoggerHolds = [this](const QByteArray& held) { LoggerTook(held); };

    FBinder = std::make_unique<TImageBinder>(FShape.Layout, this, FSession->WorkingCopy(), Locale(), &Prompter());
    FBinder->OnChanged = [this](const QString& name) {
        // A sensor switched off takes the sensors derived from it along, or
        // stays as it is.
        if (!FLoading && name == QLatin1String("cboSensorSource") &&
            !SwitchOffSensorReaders(findChild<QComboBox*>(name), FBinder->RecordInstance(QStringLiteral("Sensor"))))
            return;
        if (!FLoading)
            FieldChanged(name);
        Changed();
    };
    FBinder->FieldTitle = [this](const QString& name) { return FieldTitle(name); };
    for (const QString& name : FUnsafeNames)
        FBinder->SetWriteGate(name, [this] { return FUnsafeClosing || FUnsafeBox->isChecked(); });
    if (FShape.MultiplierZeroReadsOne)
        FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    // A multiplier of 0 takes the 1.0 when the user chooses a source,
    // whichever page the source is set on: one that counts as 1 (shown as
    // 1.0, held) always, else one that reads exactly "0.0"; the source
    // taken back takes it back (FollowBack).
    if (DependentsOf(FShape.Layout, QStringLiteral("cboSensorSource")).contains(QStringLiteral("edtMultiplier")))
        FBinder->OneWhenSourceChosen(QStringLiteral("edtMultiplier"), QStringLiteral("cboSensorSource"),
                                     !FShape.MultiplierZeroReadsOne);
    PrepareBinder(*FBinder);
    // "Serial Number as Address" cleared: the box, open to typing again,
    // shows the address the serial number's stood in for at once, not the
    // serial number's until the page is left.
    for (const char* name : {"chkAddressFromSerNum", "chkSerialNumAsAddress"})
        if (auto* box = findChild<QCheckBox*>(QLatin1String(name)))
            connect(box, &QCheckBox::clicked, this, &TfrFixedEditor::SerialAddressBoxClicked, Qt::UniqueConnection);
    FPages->CanLeavePage = [this] { return !FSession || FLeadingToField || ValidateGeneral(); };
    FPages->OnPageShown = [this](int id) {
        if (!FBinder)
            return;
        // Times shown as 00:00 are told once the page is complete.
        FBinder->HoldTimeReports(true);
        const int sensor = id == kPageSensors ? 0 : id - kPageFirstSensor;
        if (sensor >= 0 && sensor < FShape.Sensors) {
            const bool loading = FLoading;
            FLoading = true;
            (void)FBinder->SetRecordInstance(QStringLiteral("Sensor"), sensor);
            FLoading = loading;
            UpdateVisibility();
            ShowSensorUsers();
        }
    };
    // The sensor page names what uses the sensor, and what a source of
    // "Disabled" leaves them.
    disconnect(FSourceShown);
    if (auto* source = findChild<QComboBox*>(QStringLiteral("cboSensorSource")); source && FShape.Sensors > 0)
        FSourceShown = connect(source, &QComboBox::currentIndexChanged, this, [this] { ShowSensorUsers(); });

    // The shown sensor's node follows its name while it is typed; the
    // record itself takes the name when the page is stored.
    disconnect(FTypedName);
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("edtSensorName")); name && FShape.Sensors > 0)
        FTypedName = connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!FSession || !FBinder || FLoading)
                return;
            const int sensor = FBinder->RecordInstance(QStringLiteral("Sensor"));
            if (sensor >= 0 && sensor < FShape.Sensors)
                ShowTypedSensorName(*FPages, FShape.Layout, FSession->WorkingCopy(), sensor, kPageFirstSensor, text);
        });

    FPages->AfterPageShown = [this](int) {
        if (FBinder)
            FBinder->HoldTimeReports(false);
    };

    // The Sensors node shows the first sensor's pages.
    if (FShape.Sensors > 0 && FPages->Node(kPageSensors) && FPages->Node(kPageFirstSensor) &&
        FPages->FirstChildOf(kPageSensors) < 0)
        FPages->SetGroup(kPageSensors, kPageFirstSensor);

    LoadControls();
    FPages->ShowPage(1);
    FLoading = false;
}

void TfrFixedEditor::Clear()
{
    FPages->CanLeavePage = nullptr;
    FPages->OnPageShown = nullptr;
    FPages->AfterPageShown = nullptr;
    FBinder.reset();
    if (FSession)
        FSession->Clear();
    FSession.reset();
    FStore.reset();
}

void TfrFixedEditor::LinkReopened()
{
    // A block a cut send wrote and nobody could ask about after: the logger
    // holds it as sent or as before. With the link back the logger is
    // asked, and the profile, its files and what the rules and Send
    // measure against become what it holds rather than a guess. A read
    // that fails leaves it unconfirmed, read at the next connection.
    // An address update cut so leaves no block unknown, but the logger may
    // answer elsewhere now: the connection asked, and the editor goes where
    // the profile does.
    FollowProfileAddress();
    if (!FSession || !LoggerProfile || FSession->Running() ||
        !(FSession->Unconfirmed() || LoggerProfile->ConfigUnconfirmed) || !LoggerComms || !LoggerComms->Connected())
        return;
    const QByteArray* image = LoggerProfile->ModelImage();
    const QByteArray before = image ? *image : QByteArray();
    if (LoggerComms->GetConfig() != TResultCode::Done || !(image = LoggerProfile->ModelImage()))
        return;
    QByteArray held = *image;
    // Bytes the read never carries (kept by the program alone) stay what
    // the profile held: the logger has nothing to say of them.
    if (const TImagePlan* plan = PlanForLoggerType(LoggerProfile->Type); plan && before.size() == held.size()) {
        std::vector<bool> read(size_t(held.size()), false);
        for (const TPlanStep& step : plan->Read)
            if (step.Source == TPlanSource::Image)
                for (quint32 at = step.First; at < step.First + step.Length && at < quint32(read.size()); ++at)
                    read[at] = true;
        for (qsizetype at = 0; at < held.size(); ++at)
            if (!read[size_t(at)])
                held[at] = before[at];
        *LoggerProfile->ModelImage() = held;
    }
    // The time stamp is no edit of the user's: where the logger took the
    // block that carried it, the working copy has the logger's.
    const qsizetype stamp = FShape.Model.StampOffset;
    QByteArray& working = FSession->WorkingCopy();
    if (stamp >= 0 && stamp + 4 <= qMin(working.size(), held.size()))
        working.replace(stamp, 4, held.mid(stamp, 4));
    FSession->ConfigurationRead(held);
    if (lblConfigurationVersion)
        lblConfigurationVersion->setText(FSession->VersionText(Locale()));
    Status(QString(), true);
}

void TfrFixedEditor::LoggerTook(const QByteArray& held)
{
    if (!FBinder)
        return;
    FBinder->TakeLoggerImage(held);
    ShowStoredTextForms(held);
    // The serial number's address went out and the logger answers at it:
    // the address it stood in for is no longer one to come back to, and the
    // box cleared leaves the address the logger holds, as on an editor newly
    // opened on it. An address changed while the send waited keeps its own.
    if (FSession && LoggerProfile && SerialAddressShown() && LoggerProfile->CommsAddr >= 0 &&
        spnCommsAddress->value() == LoggerProfile->CommsAddr &&
        FSession->TargetCommsAddress == quint16(LoggerProfile->CommsAddr)) {
        FBinder->DropState(spnCommsAddress->objectName(), kKeptTyped);
        SetSerialAddressShown(false);
    }
}

void TfrFixedEditor::ShowStoredTextForms(const QByteArray& held)
{
    // The binder shows a text the logger took as it is stored, where the
    // page gives it a form of its own: a base address (whose empty form is
    // "0.0.0.0") without its blanks, an empty text as its default. An
    // editor newly opened on the logger shows those forms, which store
    // nothing until the user changes them: so does this one from now on,
    // wherever it shows a text the logger holds and nothing the user typed
    // is pending.
    if (!FSession)
        return;
    const QByteArray& working = FSession->WorkingCopy();
    if (working.size() != held.size())
        return;
    const QString noAddress = QStringLiteral("0.0.0.0");
    const bool loading = FLoading;
    FLoading = true;
    for (const QString& name : FBinder->BoundNames()) {
        const QString empty = EmptyShownAs(name);
        auto* edit = qobject_cast<QLineEdit*>(FBinder->Control(name));
        const std::optional<TFieldAt> at = FindField(FShape.Layout, name);
        if (empty.isEmpty() || !edit || !at || IsHeld(edit) || FBinder->Edited(name))
            continue;
        const qsizetype offset = qsizetype(at->Offset);
        const qsizetype width = qsizetype(FieldWidth(*at->Field));
        if (offset + width > held.size() ||
            QByteArrayView(working).sliced(offset, width) != QByteArrayView(held).sliced(offset, width))
            continue;
        const TFieldValue stored = ReadField(working, *at->Field, at->Offset);
        const auto* text = std::get_if<QString>(&stored);
        if (!text || edit->text() != *text)
            continue;
        QString form = empty == noAddress ? StripSpaces(*text) : *text;
        if (form.isEmpty())
            form = empty;
        if (form == edit->text())
            continue;
        edit->setText(form);
        FBinder->SetUntouched(name);
    }
    FLoading = loading;
}

void TfrFixedEditor::LoadControls()
{
    if (!FSession || !FBinder)
        return;
    const bool loading = FLoading;
    FLoading = true;
    // A stored multiplier of 0 counts as 1 only on the sensor page on show:
    // a sensor nobody looks at keeps its record as it is.
    const int page = FPages->CurrentPageId();
    const bool sensorShown = FShape.Sensors > 0 && (page == kPageSensors || (page >= kPageFirstSensor &&
                                                                            page < kPageFirstSensor + FShape.Sensors));
    if (FShape.MultiplierZeroReadsOne)
        FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"), sensorShown);
    // The version of the copy being shown, also while a warning of the fill
    // is up.
    if (lblConfigurationVersion)
        lblConfigurationVersion->setText(FSession->VersionText(Locale()));
    // Times shown as 00:00 are told once the pages are complete.
    FBinder->HoldTimeReports(true);
    // Filling drops what the controls held and the binder's reset what it
    // kept of them (an address typed, a text kept empty): after Discard and
    // Load nothing typed before may reach the new working copy. The
    // profile's address stands until the user sets one; a profile without
    // one (negative) has none to stand.
    FBinder->Reset();
    auto* site = findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    site->setText(EmptyIfPlaceholder(site->text()));
    // The address the logger answers at, unless the image carries it (the
    // binder shows that); a profile without one holds the box.
    if (!FBinder->Control(spnCommsAddress->objectName()))
        ShowCommsAddress(LoggerProfile->CommsAddr < 0 && !TypedCommsAddress() ? qint64(LoggerProfile->CommsAddr)
                                                                            : qint64(FSession->TargetCommsAddress));
    // The whole string the logger holds, however long: cut, it would be
    // written back as a change nobody made.
    if (FSecurityMaxLength < 0)
        FSecurityMaxLength = edtSecurityString->maxLength();
    edtSecurityString->setMaxLength(std::max(FSecurityMaxLength, int(FSession->SecurityString.size())));
    edtSecurityString->setText(FSession->SecurityString);
    if (FUnsafeBox) {
        FUnsafeBox->setChecked(false);
        UpdateUnsafeValues();
    }
    AfterFill();
    // After every fill of the model's own (a fill shows the stamp's field as
    // its number): the label says what the stamp means.
    if (lblConfigurationVersion)
        lblConfigurationVersion->setText(FSession->VersionText(Locale()));
    UpdateVisibility();
    RefreshSensorCaptions();
    // The forms the pages gave stored values (an empty text for a
    // placeholder, "0.0.0.0" for no address, a default GDSP number) are
    // what the image holds until the user changes them.
    FBinder->TakeShownAsStored();
    if (FShape.MultiplierZeroReadsOne)
        FBinder->ZeroReadsOne(QStringLiteral("edtMultiplier"));
    FLoading = loading;
    FBinder->HoldTimeReports(false);
}

void TfrFixedEditor::TakeTypedSecurityString()
{
    if (FSession && SecurityEdited())
        FSession->SecurityString = edtSecurityString->text();
}

QCheckBox* TfrFixedEditor::UnsafeValuesGate(const QStringList& names)
{
    FUnsafeNames = names;
    FUnsafeBox = Named(new QCheckBox(QStringLiteral("Allow changes to unsafe values")), "cbxSaveUnsafeValues");
    connect(FUnsafeBox, &QCheckBox::toggled, this, [this](bool allowed) {
        // What was typed while allowed is stored, with the page's checks as
        // a change of page makes them. A page the working copy cannot take
        // (a letter the logger cannot hold, an address half typed) is
        // refused naming its field, and the box stays ticked: cleared, it
        // would drop the typed values without a word.
        if (!allowed && FBinder && !FLoading) {
            FUnsafeClosing = true;
            const bool stored = ValidateGeneral();
            FUnsafeClosing = false;
            if (!stored) {
                const QSignalBlocker quiet(FUnsafeBox);
                FUnsafeBox->setChecked(true);
            }
        }
        UpdateUnsafeValues();
    });
    return FUnsafeBox;
}

void TfrFixedEditor::UpdateUnsafeValues()
{
    const bool allowed = FUnsafeBox && FUnsafeBox->isChecked();
    for (const QString& name : FUnsafeNames) {
        auto* control = findChild<QWidget*>(name);
        // Texts stay readable; a PIN (even in a masked edit) is disabled.
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && name.startsWith(QLatin1String("edt")))
            edit->setReadOnly(!allowed);
        else if (control)
            control->setEnabled(allowed);
    }
}

void TfrFixedEditor::CheckWhenLeft(QWidget& root)
{
    const auto left = [this](QWidget* control) {
        if (!FSession || !FBinder || FLoading || FCheckingLeft)
            return;
        // From a refused end to its own start, while the schedule still
        // ends before it starts: the same refusal again would only lead
        // back to the end, and the start could never be mended. (It stores
        // nothing either way: the checks across the pages come first.)
        if (control && control == FRefusedEnd && FRefusedStart && QApplication::focusWidget() == FRefusedStart &&
            EndBeforeStart(FRefusedStart, FRefusedEnd))
            return;
        // The message box of a refusal takes the focus: no second check then.
        FCheckingLeft = true;
        (void)ValidateGeneral();
        FCheckingLeft = false;
    };
    for (QWidget* control : root.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const auto leftThis = [left, control] { left(control); };
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::editingFinished, this, leftThis);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            connect(spin, &QAbstractSpinBox::editingFinished, this, leftThis);
        else if (auto* box = qobject_cast<QComboBox*>(control))
            connect(box, &QComboBox::activated, this, leftThis);
        else if (auto* check = qobject_cast<QCheckBox*>(control); check && check != FUnsafeBox)
            // (The unsafe values' box stores the page itself when it is
            // cleared, and tells its refusal once.)
            connect(check, &QCheckBox::clicked, this, leftThis);
    }
}

void TfrFixedEditor::OpenFirstChildOnClick(const QList<std::pair<int, int>>& groups)
{
    for (const auto& [group, child] : groups)
        FPages->SetGroup(group, child, true);
}

void TfrFixedEditor::RefreshSensorCaptions()
{
    if (FSession)
        ::RefreshSensorCaptions(*FPages, FShape.Layout, FSession->WorkingCopy(), FShape.Sensors,
                                        kPageFirstSensor);
}

void TfrFixedEditor::RunScalingWizard(int loggerType, QLineEdit* multiplier, QLineEdit* offset)
{
    if (!FSession || !FBinder || !ValidateGeneral())
        return;
    TfrmScaleWizard wizard(Prompter(), this);
    // The calculator shows and reads its numbers in the user's regional form.
    wizard.setLocale(Locale());
    wizard.LoggerType = loggerType;
    // It starts from what the sensor's record holds, the user's changes in
    // (the page check above has stored them): a multiplier held as 0 while
    // the page shows 1.0 gives 0, a range code the list has no entry for
    // gives no converter range, whatever the controls show for them.
    wizard.Multiplier = FBinder->NumberValue(multiplier->objectName());
    wizard.Offset = FBinder->NumberValue(offset->objectName());
    // (-1 where the model has no input range)
    const int rangeCode = int(FBinder->IntValue(QStringLiteral("cboAnalogueInputRange"), -1));
    const TScaleCallerInputs inputs = ScaleCallerInputs(loggerType, rangeCode, FieldText(QStringLiteral("edtUnits")));
    wizard.TakeCallerInputs(inputs);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // The calculator's result is a change like any other, set as the user
    // sets it: a held value gives way to it, and a result the page showed
    // already (1.0 for a multiplier stored 0) is written all the same. A
    // number the calculator gave back as the sensor holds it stays as it is.
    const auto take = [this](QLineEdit* edit, double value) {
        const double before = FBinder->NumberValue(edit->objectName());
        if (value == before || (std::isnan(value) && std::isnan(before)))
            return false;
        const QString text = PlainNumbers(Locale()).toString(value, 'g', QLocale::FloatingPointShortest);
        edit->setText(text);
        emit edit->textEdited(text);
        FBinder->SetUntouched(edit->objectName(), false);
        // The calculator's result is the user's, even where it is what the
        // page showed at load (below): FollowBack leaves it. It is this
        // sensor's, by the field's path, until the user types over it.
        if (const QString path = FBinder->ShownPath(edit->objectName()); !path.isEmpty())
            FBinder->SetState(path, kCalculated, value);
        return true;
    };
    const bool multiplierTaken = take(multiplier, wizard.Multiplier);
    const bool offsetTaken = take(offset, wizard.Offset);
    if (!multiplierTaken && !offsetTaken)
        return;
    // Once stored, the edits show what the field holds ("#0.0###" for a
    // single), not the calculator's double.
    FSession->SetModified();
    if (ValidateGeneral()) {
        FBinder->Refill(multiplier->objectName());
        FBinder->Refill(offset->objectName());
    }
}

void TfrFixedEditor::ShowErrorAt(QWidget* control, const QString& text)
{
    if (control) {
        // The refusal leads to the field that mends it, also when Send, Save
        // or leaving the editor found it off the page on show.
        FLeadingToField = true;
        (void)FPages->ShowPageOf(control);
        FLeadingToField = false;
        pgcConfig->show();
        control->setFocus();
    }
    Prompter().ShowError(text);
}

QString TfrFixedEditor::FieldMessage(const QString& name) const
{
    return FieldErrorText(name);
}

QString TfrFixedEditor::FieldTitle(const QString& name) const
{
    QWidget* control = FBinder ? FBinder->Control(name) : nullptr;
    return FPages->FieldTitle(control ? control : findChild<QWidget*>(name));
}

qint64 TfrFixedEditor::FieldInt(const QWidget* control, qint64 fallback) const
{
    if (!control)
        return fallback;
    if (FBinder && FBinder->Control(control->objectName()) == control)
        return FBinder->IntValue(control->objectName(), fallback);
    // Not in the image: the address the session takes, and the page's own
    // switch over the unsafe values.
    if (control == spnCommsAddress)
        return CommsAddressValue(fallback);
    if (control == FUnsafeBox)
        return FUnsafeBox->isChecked() ? 1 : 0;
    // Before the first fill there is no model: the pages show their design
    // values, which the fill replaces.
    if (FBinder)
        return fallback;
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return IsHeld(spin) ? fallback : spin->value();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentIndex() >= 0 ? box->currentData().toLongLong() : fallback;
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->checkState() == Qt::Checked ? 1 : 0;
    return fallback;
}

QString TfrFixedEditor::FieldText(const QString& name) const
{
    const TFieldValue value = FBinder ? FBinder->Value(name) : TFieldValue();
    const auto* text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

QTime TfrFixedEditor::FieldTime(const QTimeEdit* control) const
{
    if (!control)
        return {};
    if (FBinder && FBinder->Control(control->objectName()) == control) {
        const TFieldValue value = FBinder->Value(control->objectName());
        const auto* time = std::get_if<QTime>(&value);
        return time ? *time : QTime();
    }
    return FBinder || IsHeld(control) ? QTime() : control->time();
}

qint64 TfrFixedEditor::CommsAddressValue(qint64 none) const
{
    if (!FSession)
        return none;
    // A profile without an address holds the box until an address is set.
    if (IsHeld(spnCommsAddress))
        return none;
    // What the user set in the box; else the address the session has (the
    // profile's, or one worked out from the serial number).
    if (TypedCommsAddress())
        return spnCommsAddress->value();
    return FSession->TargetCommsAddress;
}

QString TfrFixedEditor::SecurityStringValue() const
{
    if (SecurityEdited())
        return edtSecurityString->text();
    return FSession ? FSession->SecurityString : QString();
}

bool TfrFixedEditor::ComputeCommsAddress(const QByteArray& /*image*/, bool apply)
{
    // The address the user set; a box still holding a profile's missing
    // address sets none.
    if (apply && TypedCommsAddress() && !IsHeld(spnCommsAddress))
        FSession->TargetCommsAddress = quint16(spnCommsAddress->value());
    return true;
}

bool TfrFixedEditor::ComputeSerialCommsAddress(const QCheckBox* fromSerial, QSpinBox* offset,
                                               const QByteArray& image, bool apply)
{
    if (!FieldOn(fromSerial)) {
        if (apply)
            TakeBackSerialCommsAddress();
        return TfrFixedEditor::ComputeCommsAddress(image, apply);
    }
    // Addressing the logger already holds (the box and the offset as the
    // profile's copy has them) is no edit of the user's: the address the
    // editor has stands, whatever the serial number would give.
    const bool asHeld = [&] {
        const QByteArray* held = LoggerProfile->ModelImage();
        if (!held)
            return false;
        for (const QObject* control : {static_cast<const QObject*>(fromSerial), static_cast<const QObject*>(offset)}) {
            const TFieldValue was = ReadField(*held, FShape.Layout, control->objectName());
            if (std::holds_alternative<std::monostate>(was) ||
                was != ReadField(image, FShape.Layout, control->objectName()))
                return false;
        }
        return true;
    }();
    if (asHeld) {
        if (apply) {
            TakeBackSerialCommsAddress();
            // The box ticked gives the address: one typed while it was
            // clear is no address to send under it, also where the profile
            // has none (the editor's own stands then).
            if (TypedCommsAddress()) {
                FBinder->DropState(spnCommsAddress->objectName(), kKeptTyped);
                FSession->TargetCommsAddress = FSession->OpenedCommsAddress();
                const bool loading = FLoading;
                FLoading = true;
                ShowCommsAddress(LoggerProfile->CommsAddr < 0 ? qint64(LoggerProfile->CommsAddr)
                                                              : qint64(FSession->TargetCommsAddress));
                FLoading = loading;
            }
        }
        return TfrFixedEditor::ComputeCommsAddress(image, apply);
    }
    // The offset the binder holds: a held offset's marker is no offset.
    const std::optional<int> address = SerialCommsAddress(LoggerProfile->SerialNo, int(FieldInt(offset)));
    if (!address || *address < 0 || *address > kMaxCommsAddress) {
        // An edit that gives no address is refused on the page of the
        // offset, or when the editor is left or sent from, never on the way
        // to that page.
        const QWidget* page = pgcConfig->currentWidget();
        const bool elsewhere = !pgcConfig->isHidden() && (!page || !page->isAncestorOf(offset));
        if (elsewhere)
            return true;
        ShowErrorAt(offset, QStringLiteral("Invalid address offset. The serial number and the offset "
                                           "must give a comms address from 0 to %1.")
                                .arg(kMaxCommsAddress));
        return false;
    }
    if (!apply)
        return true;
    FSession->TargetCommsAddress = quint16(*address);
    const bool loading = FLoading;
    FLoading = true;
    spnCommsAddress->setValue(*address);
    FLoading = loading;
    SetSerialAddressShown(true);
    return true;
}

void TfrFixedEditor::KeepHeldTextBytes(QByteArray& working)
{
    // A text written with the value the logger holds keeps the logger's
    // bytes: a text typed and set back leaves nothing of the typed one
    // behind its end, which would count as a change and go to the logger.
    // The image the editor loaded: a file's after Load, the logger's else.
    const QByteArray* held = FBinder && !FBinder->Loaded().isEmpty() ? &FBinder->Loaded()
                             : LoggerProfile                         ? LoggerProfile->ModelImage()
                                                                     : nullptr;
    if (!FSession || !held)
        return;
    if (held->size() != working.size())
        return;
    if (!FTextFieldsListed) {
        for (const TFieldAt& at : FlattenFields(FShape.Layout))
            if (at.Field->Kind == TFieldKind::Text || at.Field->Kind == TFieldKind::TextFull)
                FTextFields.push_back(at);
        FTextFieldsListed = true;
    }
    for (const TFieldAt& at : FTextFields) {
        const qsizetype width = qsizetype(FieldWidth(*at.Field));
        const qsizetype offset = qsizetype(at.Offset);
        if (offset + width > working.size() ||
            QByteArrayView(working).sliced(offset, width) == QByteArrayView(*held).sliced(offset, width))
            continue;
        const TFieldValue now = ReadField(working, *at.Field, at.Offset);
        const TFieldValue was = ReadField(*held, *at.Field, at.Offset);
        // The default typed back into the field's own control; one a rule
        // wrote with another field of its record (a device's "M" stored
        // with a name typed) is the rule's value and stands.
        const bool typedBack = FBinder && FBinder->LastWriter(at.Path) == TImageBinder::TWriter::Control &&
                               ShowsHeldEmpty(at, was, now);
        if (now == was || typedBack)
            working.replace(offset, width, held->mid(offset, width));
    }
}

bool TfrFixedEditor::ShowsHeldEmpty(const TFieldAt& at, const TFieldValue& held, const TFieldValue& now) const
{
    // An empty text the page shows as its default ("0.0.0.0", "M"), set back
    // to that default: the user changed nothing of it, so it stays empty as
    // the logger holds it.
    const auto* heldText = std::get_if<QString>(&held);
    const auto* nowText = std::get_if<QString>(&now);
    if (!heldText || !nowText || !heldText->isEmpty())
        return false;
    // The model's own default, else what the page showed for it when the
    // image was loaded (the binder noted it).
    QString shown = EmptyShownAs(at.Name);
    if (shown.isEmpty() && at.Field->ObjectName)
        shown = EmptyShownAs(QLatin1String(at.Field->ObjectName));
    if (shown.isEmpty() && FBinder)
        shown = FBinder->EmptyShownAs(at.Name);
    return !shown.isEmpty() && *nowText == shown;
}

bool TfrFixedEditor::ShownAlike(const TFieldAt& at, const QByteArray& before, const QByteArray& after)
{
    // What a rule wrote that the page showed for the stored value already:
    // a multiplier of 0 shown as 1, an empty name and measure command
    // shown as "[Undefined]" and "M", an SDI-12 address 0 that reads as
    // "Disabled". Put back, nothing the user saw changes. (What a rule of
    // the binder wrote follows its fields back whatever it is; this names
    // what the page wrote in its own way.)
    const TFieldValue was = ReadField(before, *at.Field, at.Offset);
    const TFieldValue now = ReadField(after, *at.Field, at.Offset);
    const auto text = [](const TFieldValue& v) {
        const auto* t = std::get_if<QString>(&v);
        return t ? EmptyIfPlaceholder(*t) : QStringLiteral("?");
    };
    const auto number = [](const TFieldValue& v) -> std::optional<double> {
        if (const auto* d = std::get_if<double>(&v))
            return *d;
        if (const auto* i = std::get_if<qint64>(&v))
            return double(*i);
        return std::nullopt;
    };
    if (at.Name == QLatin1String("edtMultiplier"))
        return number(was) == 0.0 && number(now) == 1.0;
    if (at.Name == QLatin1String("edtSDI12SensorName"))
        return text(was).isEmpty() && text(now) == QLatin1String("[Undefined]");
    if (at.Name == QLatin1String("edtMeasureCommand"))
        return text(was).isEmpty() && text(now) == QLatin1String("M");
    if (at.Name == QLatin1String("cboSDI12Address"))
        return number(was) == 0.0 && number(now) == -1.0;
    return false;
}

void TfrFixedEditor::FollowBack(const QByteArray& before)
{
    // A value a rule wrote with the field it depends on (a chosen source's
    // multiplier of 1 for a stored 0, a pulse source's offsets, warm-up and
    // linearisation of 0, an SDI-12 device's "[Undefined]" and "M") goes
    // back to what it was once every field it depends on is back as it
    // was: a change taken back leaves nothing of it. A value the user set
    // in the field's own control stands, unless it is the rule's value
    // typed back, or the value the page showed at load typed back.
    if (!FSession || !FBinder || before.size() != FSession->WorkingCopy().size())
        return;
    QByteArray& image = FSession->WorkingCopy();
    if (!FDependentsListed) {
        const std::vector<TFieldAt>& fields = FlattenFields(FShape.Layout);
        // The record of each field, read once a field: read for every pair,
        // it cost the first write-back of a K9 FX editor tens of milliseconds.
        std::vector<QString> records;
        records.reserve(fields.size());
        for (const TFieldAt& at : fields)
            records.push_back(at.Path.contains(u'/') ? at.Path.section(u'/', 0, 0) : QString());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const TFieldAt& at = fields[i];
            if (at.Field->DependsOn.empty())
                continue;
            const QString& record = records[i];
            TDependent dependent{at, {}};
            for (std::size_t j = 0; j < fields.size(); ++j) {
                const TFieldAt& other = fields[j];
                if (records[j] != record || j == i)
                    continue;
                for (const char* name : at.Field->DependsOn)
                    if (other.Name == QLatin1String(name) || QLatin1String(other.Field->ObjectName) == QLatin1String(name))
                        dependent.Causes.push_back(other);
            }
            if (!dependent.Causes.empty())
                FDependents.push_back(std::move(dependent));
        }
        FDependentsListed = true;
    }
    const auto bytesOf = [](const QByteArray& in, const TFieldAt& at) {
        return in.mid(qsizetype(at.Offset), qsizetype(FieldWidth(*at.Field)));
    };
    // A field's bytes as its value has them, to compare: a text up to its
    // end (a shorter text typed over a longer one keeps the longer one's
    // tail behind it; set back, it is the same text).
    const auto valueOf = [](const QByteArray& bytes, const TFieldAt& at) {
        const TFieldValue value = ReadField(bytes, *at.Field, 0);
        if (!std::holds_alternative<QString>(value))
            return bytes;
        QByteArray plain(bytes.size(), '\0');
        return WriteField(plain, *at.Field, 0, value) == TFieldResult::Ok ? plain : bytes;
    };
    const auto valueAt = [&bytesOf, &valueOf](const QByteArray& in, const TFieldAt& at) {
        return valueOf(bytesOf(in, at), at);
    };
    const auto causesOf = [&valueAt](const QByteArray& in, const TDependent& d) {
        QByteArray bytes;
        for (const TFieldAt& cause : d.Causes)
            bytes += valueAt(in, cause);
        return bytes;
    };
    bool restored = false;
    // Every field a rule depends on brought back, in this write-back, to
    // what the logger holds (a source switched off, or to another source,
    // and set back): what the rule wrote goes back to what the field held
    // before it ran, so nothing of the change taken back is left (a
    // multiplier's 1.0 for a stored 0, a pulse source's offsets of 0). A
    // value the user typed into the field itself is what it held then, and
    // stays. A rule whose fields stood as the logger holds them before the
    // write-back (a source chosen again as what it is, a mode picked again)
    // was chosen, not taken back: what it put in order stands. Fields whose
    // rules follow one another (an SDI-12 device's name and measure
    // command, each written when the other is empty) go back together.
    // A list picked to another entry and back while a refused value kept
    // the working copy from taking the picks was taken back all the same.
    const QByteArray* logger = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
    const auto pickedAway = [this](const TDependent& d) {
        return std::any_of(d.Causes.begin(), d.Causes.end(),
                           [this](const TFieldAt& cause) { return FBinder->PickedAway(cause.Path); });
    };
    QHash<QString, QByteArray> unders;
    for (const TDependent& d : FDependents) {
        if (!logger || logger->size() != image.size() ||
            qsizetype(d.At.Offset + FieldWidth(*d.At.Field)) > image.size() ||
            FBinder->LastWriter(d.At.Path) != TImageBinder::TWriter::Rule)
            continue;
        const QByteArray under = FBinder->UnderRule(d.At.Path);
        if (under.size() != qsizetype(FieldWidth(*d.At.Field)) || valueOf(under, d.At) != valueAt(*logger, d.At) ||
            (causesOf(before, d) == causesOf(*logger, d) && !pickedAway(d)) ||
            valueAt(image, d.At) == valueOf(under, d.At))
            continue;
        unders.insert(d.At.Path, under);
    }
    for (bool settled = false; !settled && !unders.isEmpty();) {
        QByteArray taken = image;
        for (const TDependent& d : FDependents)
            if (const auto it = unders.constFind(d.At.Path); it != unders.constEnd())
                taken.replace(qsizetype(d.At.Offset), it->size(), *it);
        settled = true;
        for (const TDependent& d : FDependents)
            if (const auto it = unders.constFind(d.At.Path);
                it != unders.constEnd() && causesOf(taken, d) != causesOf(*logger, d)) {
                unders.erase(it);
                settled = false;
            }
    }
    for (const TDependent& d : FDependents) {
        const auto it = unders.constFind(d.At.Path);
        if (it == unders.constEnd())
            continue;
        QByteArray taken = image;
        taken.replace(qsizetype(d.At.Offset), it->size(), *it);
        if (!TakenBackHolds(image, taken))
            continue;
        image.replace(qsizetype(d.At.Offset), it->size(), *it);
        FBinder->DropFollowing(d.At.Path);
        restored = true;
        if (FBinder->Control(d.At.Name))
            FBinder->Refill(d.At.Name);
    }
    for (const TDependent& d : FDependents) {
        if (qsizetype(d.At.Offset + FieldWidth(*d.At.Field)) > image.size())
            continue;
        const QByteArray was = valueAt(before, d.At);
        const QByteArray now = valueAt(image, d.At);
        const QByteArray causesNow = causesOf(image, d);
        // What the user set in the field's own control is the user's value,
        // whatever it is (a multiplier of 1.0 typed over a 0.0 shown): it
        // stands once the fields it depends on are back, unless it is what
        // the rule wrote. What a rule wrote follows them back. The note of
        // a rule's write outlives a value the user types over it: typed
        // back to what the rule wrote, the field follows the fields it
        // depends on back again (a source chosen, the 1.0 it brought typed
        // over with 1.5 and typed back, and the source set back: the
        // multiplier is the 0 it was).
        const TImageBinder::TWriter writer = FBinder->LastWriter(d.At.Path);
        std::optional<TImageBinder::TFollowing> following = FBinder->Following(d.At.Path);
        if (now != was && writer == TImageBinder::TWriter::Control && following && !following->Typed) {
            following->Typed = true;
            FBinder->SetFollowing(d.At.Path, *following);
        }
        if (now == was || writer == TImageBinder::TWriter::Control)
            continue;
        const QByteArray causesWas = causesOf(before, d);
        if (causesNow == causesWas) {
            FBinder->DropFollowing(d.At.Path);
        } else if (!following) {
            if (writer == TImageBinder::TWriter::Rule) {
                // Back to what the field held before the rule ran: a value
                // typed into it in the same write-back stays.
                const QByteArray under = FBinder->UnderRule(d.At.Path);
                FBinder->SetFollowing(d.At.Path, {causesWas, under.size() == was.size() ? under : bytesOf(before, d.At),
                                                  bytesOf(image, d.At), false});
            } else if (ShownAlike(d.At, before, image)) {
                FBinder->SetFollowing(d.At.Path, {causesWas, bytesOf(before, d.At), bytesOf(image, d.At), false});
            }
        } else if (const QByteArray under = FBinder->UnderRule(d.At.Path);
                   following->Typed && writer == TImageBinder::TWriter::Rule && was != valueOf(following->After, d.At) &&
                   (under.size() != was.size() || valueOf(under, d.At) != valueOf(following->After, d.At))) {
            // The rule wrote over a value the user set since its note (not
            // the rule's value typed back, before or in this write-back:
            // a pulse source's offset typed over, typed back to its 0 with
            // the source set back, follows the source back): back is that
            // value now.
            FBinder->SetFollowing(d.At.Path, {causesWas, under.size() == was.size() ? under : bytesOf(before, d.At),
                                              bytesOf(image, d.At), false});
        } else {
            following->After = bytesOf(image, d.At);
            FBinder->SetFollowing(d.At.Path, *following);
        }
    }
    // Back once what each depends on is back, with the values that follow
    // one another (an SDI-12 device's address, name and measure command)
    // taken as back together. Back is as they were when the rule wrote, or
    // as loaded for a value that was the loaded one before the rule wrote
    // and that nothing but rules wrote since: a rule that wrote after
    // another field of the record had changed (a device's "[Undefined]"
    // written once its start time was changed, its name set back to empty)
    // goes back with the others when all of them are as loaded. "Loaded" is
    // the binder's image of the last reset, which Save as Default leaves.
    const QByteArray& loaded = FBinder->Loaded();
    const auto backFrom = [&](const TDependent& d, const TImageBinder::TFollowing& following, const QByteArray& in) {
        const QByteArray causes = causesOf(in, d);
        if (causes == following.CausesBefore)
            return true;
        return !following.Typed && loaded.size() == in.size() && causes == causesOf(loaded, d) &&
               valueOf(following.Before, d.At) == valueAt(loaded, d.At);
    };
    QHash<QString, TImageBinder::TFollowing> back;
    for (const TDependent& d : FDependents)
        if (const std::optional<TImageBinder::TFollowing> following = FBinder->Following(d.At.Path);
            following && valueAt(image, d.At) == valueOf(following->After, d.At))
            back.insert(d.At.Path, *following);
    for (bool settled = false; !settled && !back.isEmpty();) {
        QByteArray taken = image;
        for (const TDependent& d : FDependents)
            if (const auto it = back.constFind(d.At.Path); it != back.constEnd())
                taken.replace(qsizetype(d.At.Offset), it->Before.size(), it->Before);
        settled = true;
        for (const TDependent& d : FDependents)
            if (const auto it = back.constFind(d.At.Path);
                it != back.constEnd() && !backFrom(d, *it, taken)) {
                back.erase(it);
                settled = false;
            }
    }
    for (const TDependent& d : FDependents) {
        const auto it = back.constFind(d.At.Path);
        if (it == back.constEnd())
            continue;
        QByteArray taken = image;
        taken.replace(qsizetype(d.At.Offset), it->Before.size(), it->Before);
        if (!TakenBackHolds(image, taken))
            continue;
        image.replace(qsizetype(d.At.Offset), it->Before.size(), it->Before);
        FBinder->DropFollowing(d.At.Path);
        restored = true;
        if (FBinder->Control(d.At.Name))
            FBinder->Refill(d.At.Name);
    }
    // A result the scaling calculator gave stays the user's, on its own
    // sensor, while the field holds it: once the stored value differs, the
    // mark goes.
    const auto calculatedStands = [&](const TFieldAt& at) {
        const QVariant calculated = FBinder->State(at.Path, kCalculated);
        QByteArray as(qsizetype(FieldWidth(*at.Field)), '\0');
        return calculated.isValid() && WriteField(as, *at.Field, 0, TFieldValue(calculated.toDouble())) == TFieldResult::Ok &&
               valueOf(as, at) == valueAt(image, at);
    };
    for (const TDependent& d : FDependents)
        if (!calculatedStands(d.At))
            FBinder->DropState(d.At.Path, kCalculated);
    // (A value the page showed for what the field held at load, typed
    // back with every field it depends on as loaded, the binder writes with
    // the loaded bytes.)
    // A text put back with the value the image held at load takes its bytes
    // too.
    if (restored)
        KeepHeldTextBytes();
}

void TfrFixedEditor::TakeBackSerialCommsAddress()
{
    // The serial number no longer gives the address (the box was cleared,
    // or the box and the offset are back as the logger holds them): the
    // address worked out from it goes, and the one it stood in for comes
    // back, the user's typed address or else the one the editor opened
    // with (the profile's, where it has one). Taken back, the
    // addressing is no change and Send moves the logger nowhere.
    if (!SerialAddressShown())
        return;
    SetSerialAddressShown(false);
    const bool loading = FLoading;
    FLoading = true;
    if (const std::optional<int> typed = TypedCommsAddress()) {
        spnCommsAddress->setValue(*typed);
    } else {
        FSession->TargetCommsAddress = FSession->OpenedCommsAddress();
        ShowCommsAddress(LoggerProfile->CommsAddr < 0 ? qint64(LoggerProfile->CommsAddr)
                                                      : qint64(FSession->TargetCommsAddress));
    }
    FLoading = loading;
}

void TfrFixedEditor::FollowProfileAddress()
{
    // An address the user typed, or the serial number's, is his change and
    // stays one; a model whose image carries the address has it there.
    if (!FSession || !FBinder || !LoggerProfile || FSession->Running() || LoggerProfile->CommsAddr < 0 ||
        FBinder->Control(spnCommsAddress->objectName()) || TypedCommsAddress() || SerialAddressShown() ||
        FSession->TargetCommsAddress == quint16(LoggerProfile->CommsAddr))
        return;
    FSession->TargetCommsAddress = quint16(LoggerProfile->CommsAddr);
    const bool loading = FLoading;
    FLoading = true;
    ShowCommsAddress(LoggerProfile->CommsAddr);
    FLoading = loading;
}

void TfrFixedEditor::SerialAddressBoxClicked(bool checked)
{
    if (!checked && FSession && FBinder && !FLoading)
        TakeBackSerialCommsAddress();
}

void TfrFixedEditor::ShowCommsAddress(qint64 address)
{
    // An address the box cannot show (none, or one beyond its range) is
    // held, and stays on offer one step below 0 once the user sets another:
    // put back, nothing typed stands and the address the session has does.
    FBinder->KeepHeld(spnCommsAddress);
    ShowInSpin(spnCommsAddress, 0, kMaxCommsAddress, address, QString(), address);
}

std::optional<int> TfrFixedEditor::TypedCommsAddress() const
{
    const QVariant typed = FBinder ? FBinder->State(spnCommsAddress->objectName(), kKeptTyped) : QVariant();
    return typed.isValid() ? std::optional<int>(typed.toInt()) : std::nullopt;
}

bool TfrFixedEditor::SerialAddressShown() const
{
    return FBinder && FBinder->State(spnCommsAddress->objectName(), kKeptSerialShown).toBool();
}

void TfrFixedEditor::SetSerialAddressShown(bool shown)
{
    if (FBinder)
        FBinder->SetState(spnCommsAddress->objectName(), kKeptSerialShown, shown);
}

bool TfrFixedEditor::SecurityEdited() const
{
    return FBinder && FBinder->State(edtSecurityString->objectName(), kKeptTyped).toBool();
}

TEditorDevice TfrFixedEditor::EditorDevice()
{
    return DeviceOf(*this);
}

bool TfrFixedEditor::EndTimeToCheck(const QTimeEdit* start, const QTimeEdit* end) const
{
    // A schedule with a time the page cannot show (held), or as the logger
    // holds it, is the logger's: only a change is checked (the user's, or
    // a file's or the defaults' that would go to the logger).
    if (IsHeld(start) || IsHeld(end))
        return false;
    if (!FBinder || FBinder->Edited(start->objectName()) || FBinder->Edited(end->objectName()))
        return true;
    const QByteArray* held = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
    return !held || !FBinder->SameIn(start->objectName(), *held) || !FBinder->SameIn(end->objectName(), *held);
}

bool TfrFixedEditor::EndBeforeStart(const QTimeEdit* start, const QTimeEdit* end) const
{
    if (!EndTimeToCheck(start, end))
        return false;
    const QTime from = FieldTime(start);
    const QTime to = FieldTime(end);
    return from.isValid() && to.isValid() && to < from;
}

bool TfrFixedEditor::CheckEndAfterStart(QTimeEdit* start, QTimeEdit* end, const TText& message)
{
    if (!EndBeforeStart(start, end))
        return true;
    ShowStoredEnd(end);
    FRefusedStart = start;
    FRefusedEnd = end;
    ShowErrorAt(end, Tr(message));
    return false;
}

void TfrFixedEditor::ShowStoredEnd(QTimeEdit* end)
{
    // The refused end is no edit: it shows what is stored again (never a
    // time nobody typed, which the next page change would store). A start
    // typed stays as typed, for the end the message leads to: a later
    // schedule is typed start first, and a start put back without a word
    // would go to the logger with the new end. Nothing of the pair is
    // stored until its end is after its start.
    if (!FBinder || FBinder->Control(end->objectName()) != end)
        return;
    const bool loading = FLoading;
    FLoading = true;
    FBinder->Refill(end->objectName());
    FLoading = loading;
}

bool TfrFixedEditor::BaseAddressRefused(const QCheckBox* dns, const QLineEdit* host) const
{
    return !(dns && FieldOn(dns)) && StripSpaces(host->text()).isEmpty();
}

bool TfrFixedEditor::CheckBaseAddress(const QCheckBox* dns, QLineEdit* host, const TText& message)
{
    if (BaseAddressRefused(dns, host)) {
        ShowErrorAt(host, Tr(message));
        return false;
    }
    if (dns && FieldOn(dns))
        return true;
    const QString stripped = StripSpaces(host->text());
    if (stripped != host->text())
        host->setText(stripped);
    return true;
}

bool TfrFixedEditor::CheckHostNamesTyped(std::initializer_list<std::pair<const QCheckBox*, QLineEdit*>> bases)
{
    // Without DNS the address check takes the blanks out before the
    // address is written; only a host name keeps what was typed.
    for (const auto& [dns, host] : bases) {
        if (!FBinder || !dns || !host || !FBinder->Edited(host->objectName()) || !FieldOn(dns))
            continue;
        if (host->text().contains(QLatin1Char(' ')) && EncodeWindows1252(host->text()).Whole()) {
            ShowErrorAt(host, FormatText(Tr(Cfgstr::HostNameHoldsBlank), {FieldTitle(host->objectName())}));
            return false;
        }
    }
    return true;
}

void TfrFixedEditor::ClearDataPointers()
{
    constexpr int kDataPointerRegister = 100; // four registers: the device's data pointers
    constexpr int kDataPointerCount = 4;
    if (!LoggerComms)
        return;
    const quint16 zeros[kDataPointerCount] = {};
    // The defaults are on the device by now: a clearing it did not take is
    // told, so that the reset is not taken for complete.
    const TResultCode r = LoggerComms->WriteRegisters(zeros, kDataPointerRegister, kDataPointerCount);
    if (r == TResultCode::Done || r == TResultCode::Cancelled)
        return;
    const TCommandEnd end = CommandEndOf(r, LoggerComms.get(), QString());
    if (end.Outcome != TCommandOutcome::ClosedByProgram)
        Prompter().ShowMessageBox(WithOutcomeCause(Tr(Cfgstr::PointersNotCleared), end, r), TDialogType::Error,
                                  TButton::Ok);
}

bool TfrFixedEditor::ValidateGeneral()
{
    if (!FSession || !FBinder || !CheckAcross())
        return false;
    // A security string the logger cannot hold is refused before anything
    // is written; the box keeps what the user typed, to be mended.
    if (SecurityEdited()) {
        const TWindows1252Text security = EncodeWindows1252(edtSecurityString->text());
        if (!security.Whole()) {
            ShowErrorAt(edtSecurityString,
                        NotInCodePageText(FPages->FieldTitle(edtSecurityString), security.Missing));
            return false;
        }
        // The logger keeps the string in 12 bytes with its end: the box may
        // show a longer one the logger holds, but a new one that long could
        // only be refused once the send had begun to change the logger.
        constexpr int kSecurityStringMax = 11;
        if (security.Bytes.size() > kSecurityStringMax) {
            ShowErrorAt(edtSecurityString,
                        FormatText(Tr(Loggercommunicationstrings::SecurityStringTooLong), {QString::number(kSecurityStringMax)}));
            return false;
        }
    }
    // Every step is checked before anything is written: the bound
    // controls, composed into a copy of the working copy, then what the
    // model keeps beside them and the comms address, both checked against
    // that copy. A refusal leaves the working copy, the side blocks and the
    // address as they were.
    QByteArray composed;
    if (!AcceptBindErrors(FBinder->Check(composed)) || !CheckMore(composed) ||
        !ComputeCommsAddress(composed, false))
        return false;
    // Everything accepted: written as checked.
    const QByteArray before = FSession->WorkingCopy();
    if (!AcceptBindErrors(FBinder->Read()))
        return false;
    KeepHeldTextBytes();
    WriteBackMore();
    FollowBack(before);
    AfterFollowBack();
    (void)ComputeCommsAddress(FSession->WorkingCopy(), true);
    TakeTypedSecurityString();
    UpdateVisibility();
    RefreshSensorCaptions();
    if (!HoldsUnwrittenMore())
        FSession->SettleModified();
    return true;
}

bool TfrFixedEditor::AcceptBindErrors(const QList<TBindError>& errors)
{
    if (!errors.isEmpty()) {
        const QString name = errors.first().Name;
        QString text = SharedBindErrorText(name);
        const bool notInCodePage = errors.first().Result == TFieldResult::NotInCodePage;
        if (notInCodePage) {
            const auto* edit = qobject_cast<const QLineEdit*>(FBinder->Control(name));
            text = NotInCodePageText(FieldTitle(name), EncodeWindows1252(edit ? edit->text() : QString()).Missing);
        }
        if (text.isEmpty())
            text = FieldMessage(name);
        if (!notInCodePage)
            text = FieldRefusalText(name, text, errors.first().Range);
        ShowErrorAt(FBinder->Control(name), text);
        // A text keeps what was typed, so that the letters named can be
        // mended (nothing of it is written); a refused value shows what is
        // stored again.
        if (notInCodePage)
            return false;
        const bool loading = FLoading;
        FLoading = true;
        FBinder->Refill(name);
        FLoading = loading;
        return false;
    }
    return true;
}

void TfrFixedEditor::ActionUpdate(QAction& action)
{
    const int tag = action.data().toInt();
    if (tag < kActionSendConfig || tag > qMax(int(kActionRetrieveConfig), FShape.LastAction) || !FSession)
        return;
    action.setEnabled(FSession->ActionEnabled(tag));
}

void TfrFixedEditor::ActionExecute(QAction& action)
{
    const int tag = action.data().toInt();
    if (!FSession || tag < kActionSendConfig || tag > FShape.LastAction)
        return;
    HideAllPages();
    const bool done = FSession->ActionExecute(tag);
    AfterAction(tag, done);
    pgcConfig->show();
    if (lblConfigurationVersion)
        lblConfigurationVersion->setText(FSession->VersionText(Locale()));
}

bool TfrFixedEditor::StorePending(bool quiet)
{
    if (!quiet)
        return ValidateGeneral();
    // The address and the security string count as edits too.
    if (FSession) {
        (void)TfrFixedEditor::ComputeCommsAddress(FSession->WorkingCopy(), true);
        TakeTypedSecurityString();
    }
    // A grid cell typed but not yet written counts as an edit too.
    if (!FBinder || !FSession)
        return false;
    if (!WriteBackQuietly())
        return false;
    return StorePendingMore();
}

bool TfrFixedEditor::WriteBackQuietly()
{
    if (!FBinder || !FSession)
        return false;
    const QByteArray before = FSession->WorkingCopy();
    if (!FBinder->Read().isEmpty())
        return false;
    KeepHeldTextBytes();
    FollowBack(before);
    return true;
}

bool TfrFixedEditor::CanLeave()
{
    if (!FSession)
        return true;
    HideAllPages();
    const bool leave = FSession->CanLeave();
    pgcConfig->show();
    return leave;
}

void TfrFixedEditor::HideAllPages()
{
    // The field being typed in loses the focus, so its own rules on leaving
    // run before the action reads the pages; the check of every page is left
    // to the action, which shows its message once.
    const bool checking = FCheckingLeft;
    FCheckingLeft = true;
    pgcConfig->hide();
    FCheckingLeft = checking;
}
