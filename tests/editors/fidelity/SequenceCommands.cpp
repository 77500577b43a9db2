// ctest-label: regional
// The commands the random sequences draw, each a TStep (EditorSequences.h)
// and a case of TSequences::Step here, drawn with the weight StepsOf gives it.
// To add a command: a TStep (and its name in StepName), its case in Step,
// its weight in StepsOf, and the invariants that judge it
// (SequenceInvariants.cpp) called from its case.
//
// Random sequences of what users do in an editor, drawn by RapidCheck over
// every model, from the reference image and from odd ones (all zeros, all
// 0xFF, values the pages must hold, pointers at freed records), under the C,
// German and US settings, in Berlin and on Lord Howe on the days their
// clocks change. A sequence shows pages, sets controls to values of their
// kind (a held entry and a refused value among them), sets them back to what
// they showed at load, discards, loads the logger's own file, saves as
// default, deletes, adds and copies records, sends to the simulated logger
// (and edits and sends again), resets it to the defaults file and, on the
// K8, opens the editor again under another time option.
#include "EditorSequences.h"
#include "TfrContentFrame.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <ostream>

namespace editor_fidelity {

const char* StepName(TStep step)
{
    static const char* const names[] = {"Show",   "Set",     "SetHeld",     "SetRefused", "SetBack",
                                        "SetAllBack", "Discard", "LoadOwn", "SaveDefault", "Delete",
                                        "Add",    "Copy",    "TimeOption", "Send",       "Retrieve",
                                        "SaveFile", "LoadFile", "Report", "TypeText",  "Clock", "SendFault", "Cell",
                                        "ResetDevice", "ResetFault"};
    return names[int(step)];
}

// As a row of its own is written.
void showValue(const TCommand& c, std::ostream& os)
{
    os << "{TStep::" << StepName(c.Step) << ", " << c.A << ", " << c.B << "}";
}

// Whether the model's editor saves a report of its configuration (a Save
// to a file named .rtf or .pdf).
bool HasReport(int type)
{
    return type == 12 || type == 13 || type == 14;
}

// A text of any letters and length, chosen by b: letters of Windows-1252
// (its upper half among them) and letters it cannot hold (Polish, Greek,
// Cyrillic, Chinese, one beyond the basic plane), repeated to a length of
// up to 71 letters (longer than any text field), or none.
QString TypedText(int b)
{
    static const char32_t* const letters[] = {
        U"Pegel S\u00FCd",          U"\u00C6r\u00F8 \u00D8lstykke", U"\u0141\u00F3d\u017A",
        U"\u03A9mega",              U"\u041F\u0440\u043E\u0431\u0430", U"\u6C34\u4F4D",
        U"Gauge \U0001F600",        U"\u20AC\u0152\u0160\u017D\u2030\u201Cok\u201D", U"a",
    };
    constexpr int kinds = int(std::size(letters));
    const std::u32string base = letters[b % kinds];
    const int length = (b / kinds) % 72;
    std::u32string text;
    while (int(text.size()) < length)
        text += base + U" ";
    text.resize(std::size_t(length));
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// Types text into edit as the user does: the keys of the letters of the
// basic plane, the others as an input method commits them.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const char32_t letter : text.toUcs4()) {
        const QString one = QString::fromUcs4(&letter, 1);
        // The keys of the control characters a keyboard has (backspace,
        // tab, return, escape) and of the printable ASCII letters; another
        // control character has no key of its own and comes as a letter.
        const bool keyed = (letter >= 0x20 && letter < 0x7F) || letter == 0x08 || letter == 0x09 || letter == 0x0A ||
                           letter == 0x0D || letter == 0x1B;
        if (keyed) {
            QTest::keyClicks(edit, one);
        } else if (letter <= 0xFFFF) {
            // A key that types a letter of its own (a keyboard's other
            // layout): no key code, the letter as its text.
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, one, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, one, Qt::NoModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(one);
            QApplication::sendEvent(edit, &commit);
        }
    }
}

const TEditorModel& EditorModelOf(int type)
{
    switch (type) {
    case 11: return kBrellowEditorModel;
    case 14: return kBrellowFXEditorModel;
    case 16: return kBrellowGTEditorModel;
    case 8: return kTamrixK4EditorModel;
    case 12: return kTamrixK4FXEditorModel;
    case 5: return kTamrixK6EditorModel;
    case 17: return kTamrixK8EditorModel;
    case 13: return kTamrixK9FXEditorModel;
    case 10: return kTamrixK9XEditorModel;
    case 15: return kQuendalFXEditorModel;
    default: break;
    }
    static const TEditorModel none;
    return none;
}

QString TSequences::DefaultsFile() const
{
    return Logger.Rig.Base.filePath(QString::fromUtf8(EditorModelOf(M.Type).DefaultsFile));
}

std::optional<QByteArray> TSequences::PlaceDefaults(int b, int index)
{
    const QString path = DefaultsFile();
    const auto current = [&]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    const auto put = [&](const std::optional<QByteArray>& image) {
        QFile::remove(path);
        if (image)
            (void)WriteDefaultsFile(Logger.Rig, QString::fromUtf8(EditorModelOf(M.Type).DefaultsFile), *image);
    };
    // A replay finds the file as the first run found it here (a Save as
    // Default later in the sequence may have written another since).
    if (const auto it = FDefaultsAt.find(index); it != FDefaultsAt.end()) {
        put(it->second);
        return it->second;
    }
    // 0: the file as it is (a Save as Default's, or none); 1: none; else
    // the one there, or one of another image than the sequence's.
    if (b == 1)
        put(std::nullopt);
    else if (b >= 2 && !current())
        put(ImageOf((FImageKind + b - 1) % int(kImageKinds), 0));
    return FDefaultsAt[index] = current();
}

namespace {

// Whether a module's defaults carry an address word it cannot answer at
// (its line 16 is read signed: beyond 0 to 32767) that it does not hold
// already: the editor refuses such defaults whole, before anything goes.
bool AddressBeyondTheModule(const QByteArray& defaults, const QByteArray& held)
{
    constexpr int kAt = 242;
    if (defaults.size() < kAt + 2)
        return false;
    const auto word = [](const QByteArray& image) {
        return quint16(quint8(image[kAt]) | (quint8(image[kAt + 1]) << 8));
    };
    const int address = qint16(word(defaults));
    if (address >= 0 && address <= 32767)
        return false;
    return held.size() < kAt + 2 || word(held) != word(defaults);
}

} // namespace

std::string TSequences::JudgeAddressRefused(TDriven& e, const TUntouched& before, bool reached,
                                            const std::string& told)
{
    if (reached)
        return "(v) Reset Device sent defaults whose comms address the module cannot answer at; told: " + told;
    if (told.find("Comms Address") == std::string::npos)
        return "(v) Reset Device refused defaults whose comms address the module cannot answer at without naming "
               "the field; told: " + told;
    return JudgeUntouched(e, before, "Reset Device of defaults with an address beyond the module's", false, true);
}

// The steps a model draws, weighted.
std::vector<TStep> StepsOf(const TModelRow& model)
{
    const std::pair<TStep, int> weights[] = {
        {TStep::Show, 6},    {TStep::Set, 8},        {TStep::SetHeld, 2},     {TStep::SetRefused, 2},
        {TStep::SetBack, 3}, {TStep::SetAllBack, 3}, {TStep::Discard, 1},     {TStep::LoadOwn, 1},
        {TStep::SaveDefault, 1}, {TStep::Delete, 1}, {TStep::Add, 1},         {TStep::Copy, 1},
        {TStep::TimeOption, 1},
        {TStep::Send, 1},    {TStep::Retrieve, 1},   {TStep::SaveFile, 1},    {TStep::LoadFile, 1},
        {TStep::Report, 1},  {TStep::TypeText, 2},   {TStep::Clock, 1},   {TStep::SendFault, 2},
        {TStep::Cell, 6},    {TStep::ResetDevice, 1}, {TStep::ResetFault, 1},
    };
    std::vector<TStep> steps;
    for (const auto& [step, weight] : weights) {
        if (step == TStep::TimeOption && model.Type != 17)
            continue;
        if ((step == TStep::Delete || step == TStep::Add) && model.Type != 17 && !PointerRows(model.Type))
            continue;
        if (step == TStep::Copy && model.Type != 17)
            continue;
        if (step == TStep::Report && !HasReport(model.Type))
            continue;
        // The editors with grids or item lists edited in place.
        if (step == TStep::Cell && !(model.Type == 10 || model.Type == 12 || model.Type == 13 || model.Type == 14 ||
                                     model.Type == 15 || model.Type == 17))
            continue;
        if ((step == TStep::ResetDevice || step == TStep::ResetFault) && *EditorModelOf(model.Type).DefaultsFile == '\0')
            continue;
        steps.insert(steps.end(), std::size_t(weight), step);
    }
    return steps;
}

// Sets control to a value of its kind chosen by b; what it did, or "".
std::string TSequences::SetTo(TDriven& editor, const TInput& input, int b)
{
    QWidget* control = input.Control;
    QVariant target;
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (box->count() < 2)
            return {};
        int index = b % box->count();
        if (index == box->currentIndex())
            index = (index + 1) % box->count();
        target = index;
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const qint64 lo = spin->minimum(), hi = spin->maximum(), now = spin->value();
        const qint64 picks[] = {lo, hi, now + 1, now - 1, lo + qint64(b) % (hi - lo + 1)};
        qint64 value = std::clamp(picks[b % 5], lo, hi);
        if (value == now)
            value = now < hi ? now + 1 : now - 1;
        if (value < lo || value > hi)
            return {};
        target = int(value);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        const double picks[] = {spin->minimum(), spin->maximum(), spin->value() + 1, spin->value() - 1};
        double value = std::clamp(picks[b % 4], spin->minimum(), spin->maximum());
        if (value == spin->value())
            value = spin->value() + 1 <= spin->maximum() ? spin->value() + 1 : spin->value() - 1;
        target = value;
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        target = int(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        QTime value(b % 24, (b / 24 * 15) % 60);
        if (value == time->time())
            value = value.addSecs(3600);
        target = value;
    } else if (qobject_cast<QLineEdit*>(control)) {
        if (!input.At || !input.Layout)
            return {};
        const QString before = Shown(control);
        if (!ChangeControl(control, *input.Layout, *input.At, FSetting->Locale, editor.Tree()))
            return {};
        return "typed " + Shown(control).toStdString() + " (was " + before.toStdString() + ")";
    }
    if (!target.isValid())
        return {};
    const QString before = Shown(control);
    (void)SetShown(control, target, editor.Tree());
    return "set to " + Shown(control).toStdString() + " (was " + before.toStdString() + ")";
}

std::string TSequences::Step(std::unique_ptr<TDriven>& editor, const TCommand& c, int index)
{
    FDefaultsReadIn = false;
    TDriven& e = *editor;
    QTreeWidget& tree = e.Tree();
    const std::string at = "step " + std::to_string(index + 1) + " " + StepName(c.Step);
    const auto log = [&](const std::string& what) {
        FLog.push_back("    " + std::to_string(index + 1) + ". " + StepName(c.Step) + " (" + std::to_string(c.A) +
                       ", " + std::to_string(c.B) + "): " + what);
        if (what.rfind("nothing", 0) != 0)
            ++Done[StepName(c.Step)];
    };
    ++Commands;
    TPhase phase(StepName(c.Step));
    Prompter.AnswerYes = true;
    if (c.Step == TStep::SaveDefault && HeldOffWhy("SaveDefault"))
        FSavedDefault = HeldOffWhy("SaveDefault");
    NoteFirstShown(e);
    switch (c.Step) {
    case TStep::Show: {
        const QList<QTreeWidgetItem*> nodes = Nodes(tree);
        if (nodes.isEmpty()) {
            log("nothing: no node");
            return {};
        }
        QTreeWidgetItem* node = nodes[c.A % nodes.size()];
        const int data = NodeData(node);
        const int before = Current(e);
        Prompter.Calls.clear();
        ClickNode(tree, node);
        const bool moved = Current(e) == data && before != data;
        std::string tab;
        if (Current(e) == data) {
            const QList<QPair<QTabBar*, int>> tabs = TabsOnShow(e);
            if (!tabs.isEmpty() && c.B % (tabs.size() + 1) > 0) {
                const auto& [bar, i] = tabs[(c.B % (tabs.size() + 1)) - 1];
                Click(bar, bar->tabRect(i).center());
                tab = ", tab " + bar->tabText(i).toStdString();
            }
        }
        log("node " + std::to_string(data) + " (" + node->text(0).toStdString() + ")" + tab +
            (Current(e) == data ? std::string() : ", refused: " + Prompter.Texts().join(u'|').left(120).toStdString()));
        if (!moved)
            return {};
        FPending = false;
        return JudgePageShown(e, at);
    }
    case TStep::Set:
    case TStep::SetRefused: {
        std::vector<TInput> inputs = Inputs(e);
        if (c.Step == TStep::SetRefused)
            std::erase_if(inputs, [](const TInput& in) {
                if (qobject_cast<const QSpinBox*>(in.Control))
                    return false;
                if (!qobject_cast<const QLineEdit*>(in.Control) || !in.At)
                    return true;
                const TFieldKind kind = in.At->Field->Kind;
                return !(IsIntegerKind(kind) || kind == TFieldKind::IPv4);
            });
        if (inputs.empty()) {
            log("nothing: no control on show");
            return {};
        }
        const TInput& input = inputs[std::size_t(c.A) % inputs.size()];
        Touch(e, input);
        std::string did;
        if (c.Step == TStep::Set) {
            const std::size_t asked = Prompter.Calls.size();
            did = SetTo(e, input, c.B);
            NotePickOnShow(e, input.Control);
            // An SDI-12 device set to "Disabled" under its sensors
            // switches them off (answered Yes): a record step, which
            // setting the list back does not undo.
            for (std::size_t i = asked; i < Prompter.Calls.size(); ++i)
                if (Prompter.Calls[i].Text.contains(QLatin1String("will be switched off"))) {
                    FStructural = true;
                    did += "; the sensors reading it switched off";
                    break;
                }
        } else {
            // A value beyond what the control's field takes, typed.
            QString text;
            if (auto* spin = qobject_cast<QSpinBox*>(input.Control)) {
                text = spin->locale().toString(c.B % 2 ? qint64(spin->maximum()) + 1 : qint64(spin->minimum()) - 1);
            } else if (input.At->Field->Kind == TFieldKind::IPv4) {
                text = QStringLiteral("300.1.2.3");
            } else {
                const TImageField& f = *input.At->Field;
                text = NumberText(f, double(c.B % 2 ? FieldMax(f) + 1 : FieldMin(f) - 1) / f.Scale, FSetting->Locale);
            }
            input.Control->setFocus();
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(input.Control))
                spin->selectAll();
            else
                qobject_cast<QLineEdit*>(input.Control)->selectAll();
            QTest::keyClick(input.Control, Qt::Key_Delete);
            QTest::keyClicks(input.Control, text);
            tree.setFocus();
            did = "typed " + text.toStdString() + ", shows " + Shown(input.Control).toStdString();
        }
        FPending = true;
        log(did.empty() ? "nothing: " + input.Control->objectName().toStdString() + " takes no other value"
                        : input.Control->objectName().toStdString() + " " + did);
        return {};
    }
    case TStep::SetHeld: {
        std::vector<std::pair<TInput, int>> held;
        for (const TInput& input : Inputs(e))
            if (auto* box = qobject_cast<QComboBox*>(input.Control))
                for (int i = 0; i < box->count(); ++i)
                    if (i != box->currentIndex() && IsHeldEntry(box, i))
                        held.push_back({input, i});
        if (held.empty()) {
            log("nothing: no held entry on show");
            return {};
        }
        const auto& [input, i] = held[std::size_t(c.A) % held.size()];
        auto* box = qobject_cast<QComboBox*>(input.Control);
        Touch(e, input);
        (void)SetShown(box, i, tree);
        NotePickOnShow(e, box);
        FPending = true;
        log(box->objectName().toStdString() + " set to its held entry " + box->currentText().toStdString());
        return {};
    }
    case TStep::SetBack: {
        if (FTouched.empty()) {
            log("nothing: no control set");
            return {};
        }
        const TTouched& t = FTouched[std::size_t(c.A) % FTouched.size()];
        const bool reached = Reach(e, t);
        const bool back = reached && PutBack(t, tree);
        NotePutBack(t, back);
        if (t.Held && HeldOffWhy("HeldSetBack"))
            FHeldBack.insert(t.Name);
        FPending = FPending || reached;
        log(t.Name.toStdString() + (back ? " back to " + t.State.toString().toStdString()
                                         : reached ? " cannot show what it showed at load"
                                                   : " not reached"));
        return {};
    }
    case TStep::SetAllBack: {
        if (FTouched.empty() && FCells.empty()) {
            log("nothing: no control set");
            return {};
        }
        bool all = true;
        QString heldTimeStuck; // a held time the user has no way back to
        std::vector<const TTouched*> setBack;
        std::vector<std::pair<std::string, bool>> stuck; // why, and whether the user has a way
        std::vector<const TTouched*> retry;
        for (auto it = FTouched.rbegin(); it != FTouched.rend(); ++it) {
            const bool reached = Reach(e, *it);
            if (!reached || !PutBack(*it, tree))
                retry.push_back(&*it);
            else
                setBack.push_back(&*it);
            if (reached && !FStructural && it->Held && qobject_cast<QTimeEdit*>(it->Control.data()) &&
                ShownState(it->Control) != it->State)
                heldTimeStuck = it->Name;
            if (it->Held && HeldOffWhy("HeldSetBack"))
                FHeldBack.insert(it->Name);
        }
        // A control out of reach (its page not offered, or greyed, until
        // another is set back) is reached once the others are back: the
        // user comes back to it.
        for (const TTouched* t : retry) {
            bool reached = Reach(e, *t);
            const TTouched* flipped = reached ? nullptr : ReachThroughBox(e, *t);
            bool back = (reached || flipped) && PutBack(*t, tree);
            if (flipped) {
                reached = true;
                if (!Reach(e, *flipped) || !PutBack(*flipped, tree))
                    t = flipped, back = false;
            }
            if (back) {
                setBack.push_back(t);
            } else {
                all = false;
                stuck.push_back(WhyNotBack(*t, reached));
            }
        }
        // The cells changed, put back as they showed.
        for (auto it = FCells.rbegin(); it != FCells.rend(); ++it) {
            QAbstractItemView* view = ReachCell(e, *it);
            if (!view || !PutCell(*view, it->Row, it->Column, it->Text)) {
                all = false;
                stuck.emplace_back("cell " + it->View.toStdString() + (view ? ": not put back" : ": not reached"), true);
            }
        }
        // One set back can move another that was set back before it (a
        // source set back through the list brings back a value its rule
        // wrote over): the user sets that one again, until every control
        // shows what it showed at load.
        for (int pass = 0; all && pass < 2; ++pass) {
            bool again = false;
            for (const TTouched* t : setBack)
                if (Reach(e, *t) && !ShowsAsLoaded(*t)) {
                    again = true;
                    if (!PutBack(*t, tree)) {
                        all = false;
                        auto [why, way] = WhyNotBack(*t, true);
                        stuck.emplace_back(why + ", moved again by another set back", way);
                    }
                }
            if (!again)
                break;
        }
        for (const TTouched* t : setBack)
            NotePutBack(*t, true);
        Prompter.Calls.clear();
        const QByteArray beforeCheck = e.Working();
        const bool checked = e.CheckPages();
        FPending = false;
        const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
        std::string notBack;
        if (!all && !FStructural) {
            ++NotSetBack;
            // A control out of reach behind one the user cannot set back
            // (its page refuses to be left, or keeps the control's page
            // away) has no way back either.
            const bool blocked = std::any_of(stuck.begin(), stuck.end(), [](const auto& s) { return !s.second; });
            for (auto [why, way] : stuck) {
                if (blocked && way && (why.ends_with(": not on show") || why.ends_with(": not enabled"))) {
                    why += " (behind a control with no way back)";
                    way = false;
                }
                ++NotSetBackWhy[why];
                if (way)
                    ++Missed[why];
                notBack += "; " + why;
            }
        }
        log(std::to_string(FTouched.size()) + " control(s) set back" +
            (all ? std::string() : ", not all of them could be") + (FStructural ? ", after a record step" : "") +
            notBack);
        return JudgeAllSetBack(e, all, checked, told, beforeCheck, heldTimeStuck, log);
    }
    case TStep::Discard: {
        Prompter.Calls.clear();
        // With nothing changed the editor does not offer Discard: the
        // user pressed nothing, and what they did since the last reset
        // (the unsafe values allowed) stands, as it would on screen.
        const bool offered = e.Run(kActionDiscardChanges);
        log(!offered ? std::string("nothing: Discard not offered")
                     : "discarded" + (Prompter.Calls.empty() ? std::string(" (nothing to discard)") : std::string()));
        if (offered) {
            Reset(index);
            FResetBy = TStep::Discard;
            FResetStand = Stand(e);
            BackToLogger();
            return JudgeDiscarded(e, offered);
        }
        // Not offered, it says that nothing differs from what the logger
        // holds, and is judged so; it did nothing, so a file loaded stays
        // what the controls set back are judged against, as they showed it.
        const QByteArray loaded = FLoaded;
        const QByteArray loadedSide = FLoadedSide;
        const std::optional<int> loadedTarget = FLoadedTarget;
        const bool fromFile = FFromFile;
        BackToLogger();
        std::string fault = JudgeDiscarded(e, offered);
        FLoaded = loaded;
        FLoadedSide = loadedSide;
        FLoadedTarget = loadedTarget;
        FFromFile = fromFile;
        return fault;
    }
    case TStep::Send: {
        const QByteArray heldBefore = Logger.Held();
        const std::size_t writesFrom = Logger.Rig.Sim.Device.Writes.size();
        Prompter.Calls.clear();
        const bool offered = e.Run(kActionSendConfig);
        if (offered && M.Type == 17)
            WaitFor(Logger.Rig.Clock, 100, 10);
        const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
        if (!offered) {
            log("nothing: Send not offered");
            return {};
        }
        // A page the check refuses sends nothing and leaves the change.
        if (e.Modified()) {
            log("not sent; told: " + told);
            if (std::string fault = JudgeAnswersAt(e, heldBefore, false); !fault.empty())
                return fault;
            return JudgeNotSent();
        }
        log("sent; told: " + told);
        if (std::string fault = JudgeTakenWhole(e, heldBefore, told, writesFrom); !fault.empty())
            return fault;
        const QByteArray held = Logger.Held();
        RebaseOnLogger(e, index, TStep::Send, held);
        // A record added in the tree that the image cannot hold yet (a
        // K8 sensor without a source) stays on show after the Send, and
        // Discard is offered for it: no editor newly opened on the sent
        // image shows it, nor leaves its slot taken, so (ii) is judged
        // again only from the next Discard or Load.
        if (auto* k8 = qobject_cast<TfrCfgTamrixK8*>(&e.Frame());
            k8 && k8->Session()->ActionEnabled(kActionDiscardChanges)) {
            log("  (ii) not judged from here: a record added stays on show beyond the sent image");
            FReset = -1;
        }
        return {};
    }
    case TStep::Cell:
        return CellStep(e, c, log);
    case TStep::SendFault:
    case TStep::ResetFault:
        return FaultyStep(editor, c, index, log);
    case TStep::ResetDevice: {
        if (!ResetCanStart(e, log))
            return {};
        const std::optional<QByteArray> defaults = PlaceDefaults(c.B % 8, index);
        const bool yes = (c.B / 8) % 5 != 4;
        const TUntouched before = Untouched(e);
        const QByteArray heldBefore = Logger.Held();
        const std::size_t writesFrom = Logger.Rig.Sim.Device.Writes.size();
        const int requestsBefore = Logger.Rig.Sim.Logger.Counters.Requests;
        const std::size_t commandsFrom = Logger.Rig.Modem.Commands.size();
        Prompter.Calls.clear();
        Prompter.AnswerYes = yes;
        const bool offered = e.Run(kActionResetDevice);
        Prompter.AnswerYes = true;
        if (offered && M.Type == 17) {
            WaitFor(Logger.Rig.Clock, 100, 10);
            for (int wait = 0; wait < 100 && Logger.Rig.Comms.CommandActive(); ++wait)
                WaitFor(Logger.Rig.Clock, 100, 10);
        }
        const std::string told = Prompter.Texts().join(u'|').left(240).toStdString();
        if (!offered) {
            log("nothing: Reset Device not offered");
            return {};
        }
        const bool reached = Logger.Rig.Sim.Logger.Counters.Requests > requestsBefore ||
                             Logger.Rig.Modem.Commands.size() > commandsFrom;
        // The logger's whole configuration goes: the user is asked first.
        const bool asked = std::any_of(Prompter.Calls.begin(), Prompter.Calls.end(), [](const auto& call) {
            return (call.Buttons & TButton::Yes) && (call.Buttons & TButton::No);
        });
        log(std::string(!defaults ? "no defaults file" : "the defaults file of " + std::to_string(defaults->size()) +
                                                             " bytes") +
            (yes ? ", the question answered Yes" : ", the question answered No") +
            (e.Modified() ? ", changes left to send" : "") + "; told: " + told);
        if (defaults && !asked)
            return "(v) Reset Device went on without asking; told: " + told;
        if (!defaults || !yes) {
            // Nothing is read, sent or shown otherwise; the user is told
            // why where there was no file.
            if (!defaults && told.find("No default configuration file found") == std::string::npos)
                return "(v) Reset Device without a defaults file did not say so; told: " + told;
            if (reached)
                return "(v) Reset Device " + std::string(defaults ? "answered No" : "without a defaults file") +
                       " asked the logger something";
            return JudgeUntouched(e, before, defaults ? "Reset Device answered No" : "Reset Device without defaults",
                                  false, true);
        }
        if (M.Logger == TLoggerKind::Module && AddressBeyondTheModule(*defaults, heldBefore))
            return JudgeAddressRefused(e, before, reached, told);
        // The defaults are the image only: a reset the logger took leaves the
        // block beside it as the logger holds it, and an edit of that block
        // the logger does not hold stays a change.
        const bool sideLeft = ResetLeftTheSideBlock(e, writesFrom);
        if (sideLeft)
            log("  the reset taken, the block beside the image left a change");
        if (e.Modified() && !sideLeft) {
            // The editor's own check refused the defaults: they stay in it
            // as changes, nothing of them reached the profile, and Discard
            // goes back to what the logger holds.
            if (reached)
                if (std::string fault = JudgeAnswersAt(e, heldBefore, false); !fault.empty())
                    return fault;
            if (std::string fault = JudgeNotSent(); !fault.empty())
                return fault;
            if (std::string fault = JudgeLoggerHolds(e, heldBefore, told, false); !fault.empty())
                return fault;
            log("  (i), (ii) not judged from here: the defaults the logger did not take stay in the editor");
            std::set<QString> typed = FTypedForms;
            Reset(index);
            FTypedForms = std::move(typed);
            FReset = -1;
            FStructural = true;
            FResetBy = TStep::ResetDevice;
            BackToLogger();
            // The defaults stay in the editor as a file loaded does, held
            // values and all: as the file has them.
            FFileUnsent = *defaults;
            FDefaultsReadIn = true;
            return {};
        }
        return JudgeReset(e, *defaults, heldBefore, writesFrom, told, at, true, index, TStep::ResetDevice);
    }
    case TStep::LoadOwn: {
        if (FOwnFile.isEmpty()) {
            log("nothing: the logger's image could not be saved to a file");
            return {};
        }
        Prompter.Calls.clear();
        Prompter.OpenPath = FOwnFile;
        (void)e.Run(kActionLoadConfig);
        Prompter.OpenPath.clear();
        log("loaded the logger's own file");
        BackToLogger();
        if (std::string fault = JudgeOwnFileOfNoModule(e); !fault.empty())
            return fault;
        Reset(index);
        FResetBy = TStep::LoadOwn;
        FResetStand = Stand(e);
        return JudgeLoadedOwn(e);
    }
    case TStep::SaveDefault: {
        Prompter.Calls.clear();
        (void)e.Run(kActionSaveAsDefault);
        log("saved as default; told: " + Prompter.Texts().join(u'|').left(120).toStdString());
        return {};
    }
    case TStep::Delete:
    case TStep::Add:
    case TStep::Copy:
        return RecordStep(e, c, log);
    case TStep::TimeOption: {
        if (M.Type != 17) {
            log("nothing: no time option");
            return {};
        }
        editor.reset();
        Logger.TimeOption = c.B % 3;
        // The logger keeps what the set-back judge's Send gave it.
        if (FJudgeSent)
            FImage = *std::exchange(FJudgeSent, std::nullopt);
        std::string fault;
        editor = Open(&fault);
        log("the editor opened again under time option " + std::to_string(Logger.TimeOption));
        Reset(index);
        FResetBy = TStep::TimeOption;
        return fault;
    }
    case TStep::Retrieve: {
        // As the window's Retrieve does: the editor is left (a change asks,
        // answered Yes), the logger's configuration is read into the profile
        // and the editor opened on it.
        Prompter.Calls.clear();
        if (!e.CanLeave()) {
            log("nothing: the editor is not left; told: " + Prompter.Texts().join(u'|').left(120).toStdString());
            return {};
        }
        editor.reset();
        const TResultCode read = Logger.Rig.Comms.GetConfig();
        std::string fault;
        editor = OpenEditor(&fault);
        if (!editor)
            return fault;
        log(read == TResultCode::Done ? std::string("the logger's configuration read again")
                                      : "the read failed (" + std::to_string(int(read)) + ")");
        if (read != TResultCode::Done)
            return "(viii) Retrieve could not read the logger's configuration (" + std::to_string(int(read)) + ")";
        if (fault = JudgeRetrieved(*editor); !fault.empty())
            return fault;
        RebaseOnLogger(*editor, index, TStep::Retrieve, Logger.Held());
        return {};
    }
    case TStep::SaveFile:
    case TStep::Report: {
        const bool report = c.Step == TStep::Report;
        if (report && !HasReport(M.Type)) {
            log("nothing: no report");
            return {};
        }
        // The page check a Save runs first, as a page change: what it
        // stores is the user's, not the Save's.
        Prompter.Calls.clear();
        if (!e.CheckPages()) {
            log("nothing: the page check refuses: " + Prompter.Texts().join(u'|').left(120).toStdString());
            return {};
        }
        FPending = false;
        const TUntouched before = Untouched(e);
        const QString path =
            report ? Logger.Rig.Base.filePath(
                         QStringLiteral("report-%1-%2.%3").arg(Sequences).arg(index).arg(c.B % 2 ? "pdf" : "rtf"))
                   : Logger.Rig.Base.filePath(QStringLiteral("saved-%1-%2%3")
                                                  .arg(Sequences)
                                                  .arg(index)
                                                  .arg(M.Type == 17 ? ".tamrixk8cfg" : ""));
        QFile::remove(path);
        Prompter.Calls.clear();
        Prompter.SavePath = path;
        (void)e.Run(kActionSaveConfig);
        Prompter.SavePath.clear();
        const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
        const bool written = QFileInfo(path).size() > 0;
        log(std::string(report ? "a report" : "saved to disk") + (written ? "" : ", not written") +
            (told.empty() ? std::string() : "; told: " + told));
        // A report not written is told, or was the user's choice (a
        // question answered by cancelling it).
        if (!written && report && Prompter.Calls.empty())
            return "(vii) the report was not written, and nothing was told";
        if (written && !report) {
            FSavedToDisk = true;
            std::erase_if(FSavedFiles, [&](const TSavedFile& f) { return f.Path == path; });
            FSavedFiles.push_back({path, e.Working(), index});
        }
        return JudgeUntouched(e, before, report ? "a report" : "a Save to Disk", !report, true);
    }
    case TStep::LoadFile: {
        std::vector<std::pair<QString, QByteArray>> files;
        for (const TSavedFile& saved : FSavedFiles)
            files.emplace_back(saved.Path, saved.Image);
        if (const QString other = OtherImageFile(c.B); !other.isEmpty()) {
            QFile file(other);
            if (file.open(QIODevice::ReadOnly))
                files.emplace_back(other, file.readAll());
        }
        if (files.empty()) {
            log("nothing: no file saved");
            return {};
        }
        const auto& [path, image] = files[std::size_t(c.A) % files.size()];
        const QByteArray before = e.Working();
        Prompter.Calls.clear();
        Prompter.OpenPath = path;
        (void)e.Run(kActionLoadConfig);
        Prompter.OpenPath.clear();
        const std::string told = Prompter.Texts().join(u'|').left(160).toStdString();
        const bool refused = std::any_of(Prompter.Calls.begin(), Prompter.Calls.end(),
                                         [](const TRecordingPrompter::TCall& call) { return call.Type == TDialogType::Error; });
        log("loaded " + QFileInfo(path).fileName().toStdString() + (refused ? ", refused" : "") +
            (told.empty() ? std::string() : "; told: " + told));
        if (std::string fault = JudgeLoadedFile(e, refused ? QByteArray() : image, before, told); !fault.empty())
            return fault;
        if (refused)
            return {};
        Reset(index);
        FResetBy = TStep::LoadFile;
        FResetStand = Stand(e);
        AfterFileLoaded(e, path);
        return {};
    }
    case TStep::TypeText: {
        std::vector<TInput> texts;
        for (const TInput& input : Inputs(e))
            if (const auto* edit = qobject_cast<const QLineEdit*>(input.Control);
                edit && !edit->isReadOnly() && input.At &&
                (input.At->Field->Kind == TFieldKind::Text || input.At->Field->Kind == TFieldKind::TextFull))
                texts.push_back(input);
        if (texts.empty()) {
            log("nothing: no text field on show");
            return {};
        }
        // What the page holds goes in first, as a page change takes it: a
        // refusal after the typing is then the text's.
        Prompter.Calls.clear();
        if (!e.CheckPages()) {
            log("nothing: the page check refuses: " + Prompter.Texts().join(u'|').left(120).toStdString());
            return {};
        }
        const TInput& input = texts[std::size_t(c.A) % texts.size()];
        auto* edit = qobject_cast<QLineEdit*>(input.Control);
        const QString typed = TypedText(c.B);
        Touch(e, input);
        const QByteArray before = e.Working();
        Prompter.Calls.clear();
        TypeInto(edit, typed);
        tree.setFocus();
        const bool checked = e.CheckPages();
        // What the field shows once the check has run (it may tidy a text,
        // as a host name's spaces): what the user sees is what must be held.
        const QString shown = edit->text();
        FPending = !checked;
        const std::string told = Prompter.Texts().join(u'|').left(240).toStdString();
        log(edit->objectName().toStdString() + ": typed \"" + typed.toStdString() + "\", shows \"" +
            shown.toStdString() + "\"" + (checked ? std::string() : "; refused: " + told));
        return JudgeTypedText(e, input, shown, before, checked, told);
    }
    case TStep::Clock: {
        // What the page holds goes in first, as a page change takes it.
        Prompter.Calls.clear();
        if (!e.CheckPages()) {
            log("nothing: the page check refuses: " + Prompter.Texts().join(u'|').left(120).toStdString());
            return {};
        }
        FPending = false;
        const TUntouched before = Untouched(e);
        const QTimeZone zone(QByteArray(FSetting->Zone));
        const QDateTime now = Logger.Rig.Clock.NowUtc();
        const QTimeZone::OffsetData next = zone.nextTransition(now);
        const QDateTime to = (next.atUtc.isValid() ? next.atUtc : now.addSecs(3600)).addSecs(60 * (1 + c.B % 120));
        Logger.Rig.Clock.Advance(now.msecsTo(to));
        // The user looks at the page again: another node, and back.
        const TStand stand = Stand(e);
        const QList<QTreeWidgetItem*> nodes = Nodes(tree);
        for (QTreeWidgetItem* node : nodes)
            if (NodeData(node) != stand.Node) {
                ClickNode(tree, node);
                break;
            }
        StandAt(e, stand);
        log("the clock moved to " + to.toString(Qt::ISODate).toStdString() + " (UTC offset " +
            std::to_string(zone.offsetFromUtc(now) / 60) + " min before, " + std::to_string(zone.offsetFromUtc(to) / 60) +
            " min after), the page shown again");
        if (std::string fault = JudgeUntouched(e, before, "the clock moved across a clock change", false, false);
            !fault.empty())
            return fault;
        if (Current(e) != stand.Node)
            return {};
        return JudgePageShown(e, at);
    }
    }
    return {};
}

std::string TSequences::FaultyStep(std::unique_ptr<TDriven>& editor, const TCommand& c, int index,
                                   const std::function<void(const std::string&)>& log)
{
    TDriven& e = *editor;
    const bool reset = c.Step == TStep::ResetFault;
    const int tag = reset ? kActionResetDevice : kActionSendConfig;
    std::optional<QByteArray> defaults;
    if (reset) {
        if (!ResetCanStart(e, log))
            return {};
        // A defaults file there is, so that the fault meets what it sends.
        defaults = PlaceDefaults(2 + (c.B / 30) % 6, index);
    }
    std::optional<TUntouched> before;
    if (reset)
        before = Untouched(e);
    // The logger refuses a request of the Send, the link is cut at
    // one, or the logger takes a change and its reply (and the replies
    // to the host's retries of it) is lost: the n-th request from now.
    TSimLogger& sim = Logger.Rig.Sim.Logger;
    static const TSimFaults::TFrom ways[] = {TSimFaults::TFrom::Refused, TSimFaults::TFrom::Cut,
                                             TSimFaults::TFrom::ReplyLost};
    static const char* const wayNames[] = {"refused at request", "cut at request", "reply lost to change"};
    // A module takes the configuration as one store of its text over
    // the modem's line; the fault meets that store, and the read of
    // the text the program asks for when the store's answer is lost.
    TSimModem& modem = Logger.Rig.Modem;
    const bool module = M.Logger == TLoggerKind::Module;
    enum class TModuleWay { Refused, CutBefore, CutAfter, AnswerLost, AnswerAndReadLost };
    static const TModuleWay moduleWays[] = {TModuleWay::Refused, TModuleWay::CutBefore, TModuleWay::CutAfter,
                                            TModuleWay::AnswerLost, TModuleWay::AnswerAndReadLost};
    static const char* const moduleWayNames[] = {
        "the store refused", "the line cut as the store was asked", "the line cut once the module stored the text",
        "the store's answer lost", "the store's answer and the read of the text lost"};
    const QList<QByteArray> stores = {"at#wscript=", "at#m2mwrite="};
    const QList<QByteArray> reads = {"at#rscript=", "at#m2mread="};
    const TModuleWay moduleWay = moduleWays[c.B % int(std::size(moduleWays))];
    const int way = c.B % 3;
    const int n = 1 + (c.B / 3) % 6;
    sim.Faults = TSimFaults{};
    if (module) {
        switch (moduleWay) {
        case TModuleWay::Refused: modem.ErrorToPrefixes = stores; break;
        case TModuleWay::CutBefore: modem.CutBefore = stores; break;
        case TModuleWay::CutAfter: modem.CutAfter = stores; break;
        case TModuleWay::AnswerLost: modem.LoseAnswerTo = stores; break;
        case TModuleWay::AnswerAndReadLost: modem.LoseAnswerTo = stores + reads; break;
        }
    } else {
        sim.Faults.FailRequest(ways[way], sim.Counters.Requests, n);
        sim.Faults.LoseItsRetriesToo = ways[way] == TSimFaults::TFrom::ReplyLost;
    }
    const auto modemAsked = [&modem](std::size_t from, const QList<QByteArray>& prefixes) {
        return std::any_of(modem.Commands.begin() + std::ptrdiff_t(from), modem.Commands.end(),
                           [&prefixes](const QByteArray& line) {
                               return std::any_of(prefixes.begin(), prefixes.end(), [&line](const QByteArray& p) {
                                   return line.toLower().startsWith(p);
                               });
                           });
    };
    const std::size_t commandsFrom = modem.Commands.size();
    const int requestsBefore = sim.Counters.Requests;
    const std::size_t logFrom = sim.RequestLog.size();
    const std::size_t writesFrom = Logger.Rig.Sim.Device.Writes.size();
    const QByteArray heldBefore = Logger.Held();
    Prompter.Calls.clear();
    const bool offered = e.Run(tag);
    if (offered && M.Type == 17) {
        WaitFor(Logger.Rig.Clock, 100, 10);
        for (int wait = 0; wait < 100 && Logger.Rig.Comms.CommandActive(); ++wait)
            WaitFor(Logger.Rig.Clock, 100, 10);
    }
    const bool stored = module && modemAsked(commandsFrom, stores);
    const bool met = module ? stored
                            : sim.Counters.Refused > 0 || sim.Counters.RepliesLost > 0 || !Logger.Rig.Comms.Connected();
    // The editor's own check may stop the Send before it asks anything.
    const bool reached = module ? modem.Commands.size() > commandsFrom : sim.Counters.Requests > requestsBefore;
    // The request the link was cut at went out and no answer came: a
    // write of the image there leaves the editor not knowing whether
    // the logger took it. A module that stored the text and could not
    // be asked for it after holds every byte the text changed so.
    std::set<int> cutBytes;
    if (!module && ways[way] == TSimFaults::TFrom::Cut && sim.RequestLog.size() >= logFrom + std::size_t(n))
        cutBytes = ImageBytesOf(sim.RequestLog[logFrom + std::size_t(n) - 1]);
    if (module && stored &&
        (moduleWay == TModuleWay::CutAfter || moduleWay == TModuleWay::AnswerAndReadLost))
        for (const int at : Unlike(Logger.Held(), heldBefore))
            cutBytes.insert(at);
    const bool flagged = Logger.Rig.Profile.ConfigUnconfirmed;
    sim.Faults = TSimFaults{};
    modem.ErrorToPrefixes.clear();
    modem.CutBefore.clear();
    modem.CutAfter.clear();
    modem.LoseAnswerTo.clear();
    modem.LineCut = false;
    const std::string told = Prompter.Texts().join(u'|').left(240).toStdString();
    if (!offered) {
        log("nothing: Send not offered");
        return {};
    }
    if (reset && module && defaults && AddressBeyondTheModule(*defaults, heldBefore)) {
        log("  the defaults carry a comms address beyond the module's; told: " + told);
        return JudgeAddressRefused(e, *before, reached, told);
    }
    log(std::string(reset ? "reset, " : "sent, ") +
        (module ? std::string(moduleWayNames[int(moduleWay)]) + " (" +
                      std::to_string(modem.Commands.size() - commandsFrom) + " command(s))"
                : std::string(wayNames[way]) + " " + std::to_string(n) + " (" +
                      std::to_string(sim.Counters.Requests - requestsBefore) + " request(s))") +
        (met ? "" : ", the fault not met") +
        (cutBytes.empty() ? "" : ", a write of the image cut") + (e.Modified() ? ", changes left to send" : "") +
        "; told: " + told);
    // (A module's configuration is read again at every connection,
    // marked or not.)
    if (!cutBytes.empty() && !flagged && !module)
        return "(v) a Send cut at a write of the image left the profile's configuration not marked to be "
               "read again at the next connection: " +
               FieldsAt(QList<int>(cutBytes.begin(), cutBytes.end())).toStdString();
    sim.Counters.Refused = 0;
    sim.Counters.RepliesLost = 0;
    // The user connects again as the window offers.
    if (!Logger.Rig.Comms.Connected()) {
        // A module's line the fault cut comes back first, as the user
        // plugs it in again.
        QString reason;
        if (!Logger.Rig.RestoreLine() || !Logger.Rig.ConnectAs(M.Type, &reason))
            return "(v) the logger could not be reached again after the fault: " + reason.toStdString();
        // The window tells the editor it kept that the link is back: one
        // that does not know what the logger holds (a cut after the
        // logger may have applied the Send) asks it. From there the
        // editor measures against what the logger holds, as judged below.
        const std::size_t readFrom = sim.RequestLog.size();
        const std::size_t modemReadFrom = modem.Commands.size();
        if (auto* frame = qobject_cast<TfrContentFrame*>(&e.Frame()))
            frame->LinkReopened();
        // What the editor read of the logger there it knows again; a
        // module's text is read whole.
        const std::size_t unknown = cutBytes.size();
        for (std::size_t i = readFrom; i < sim.RequestLog.size(); ++i)
            for (const int at : ImageBytesReadBy(sim.RequestLog[i]))
                cutBytes.erase(at);
        if (module && modemAsked(modemReadFrom, reads))
            cutBytes.clear();
        if (cutBytes.size() < unknown) {
            ++ReadBackAfterACut;
            log("  the editor read the logger again once the link was back");
        }
    }
    if (!cutBytes.empty() && !e.Modified())
        return "(v) a Send cut at a write of the image left nothing to send, yet the logger may hold other "
               "bytes there than the editor: " +
               FieldsAt(QList<int>(cutBytes.begin(), cutBytes.end())).toStdString();
    if (std::string fault = JudgeLoggerHolds(e, heldBefore, told, reached); !fault.empty())
        return fault;
    if (e.Modified())
        if (std::string fault = JudgeAnswersAt(e, heldBefore, false); !fault.empty())
            return fault;
    ++FaultySendsJudged;
    const QByteArray held = Logger.Held();
    const bool sideLeft = reset && cutBytes.empty() && ResetLeftTheSideBlock(e, writesFrom);
    if (sideLeft)
        log("  the reset taken, the block beside the image left a change");
    if ((!e.Modified() || sideLeft) && reset && defaults)
        return JudgeReset(e, *defaults, heldBefore, writesFrom, told,
                          "step " + std::to_string(index + 1) + " " + StepName(c.Step), false, index, c.Step);
    if (!e.Modified()) {
        if (std::string fault = JudgeUnknownSentAgain(writesFrom); !fault.empty())
            return fault;
        if (std::string fault = JudgeAnswersAt(e, heldBefore); !fault.empty())
            return fault;
        RebaseOnLogger(e, index, TStep::SendFault, held);
        if (auto* k8 = qobject_cast<TfrCfgTamrixK8*>(&e.Frame());
            k8 && k8->Session()->ActionEnabled(kActionDiscardChanges)) {
            log("  (ii) not judged from here: a record added stays on show beyond the sent image");
            FReset = -1;
        }
        return {};
    }
    // Changes the logger did not take stay in the editor: what the
    // logger holds is what Discard goes back to, and a second Send
    // must bring the rest. A set-back of a change made before the
    // fault now measures against an image part of it went into, so (i)
    // is not judged, nor (ii) by a replay, until the next reset.
    log("  (i), (ii) not judged from here: changes the logger did not take stay in the editor");
    const QByteArray loadedBefore = FLoaded;
    const QByteArray fileUnsent = FFileUnsent;
    // What the user typed stays on show as typed: its form is his
    // (it reads back as the stored value all the same).
    std::set<QString> typed = FTypedForms;
    for (const TTouched& t : FTouched)
        typed.insert(t.Name);
    Reset(index);
    FTypedForms = std::move(typed);
    FReset = -1;
    FStructural = true;
    FResetBy = c.Step;
    FUnknown.insert(cutBytes.begin(), cutBytes.end());
    // What the logger holds, and the profile's own bytes beside it. A
    // module holds what its text carries: a byte the text of the
    // profile's image gives back as the module holds it is the
    // profile's (the text has no place for some, such as what follows
    // a text's end), and only one the module holds otherwise is new.
    FImage = Logger.ProfileImage();
    QByteArray asText;
    if (module) {
        const TGTParseResult text = ParseGTConfigText(BuildGTConfigText(FImage, TGTLineEnd::CrLf));
        if (text.Status == TGTParseStatus::Parsed)
            asText = text.Image;
    }
    for (int i = 0; i < FImage.size() && i < held.size(); ++i)
        if (Logger.Carried(i) && !(i < asText.size() && asText[i] == held[i]))
            FImage[i] = held[i];
    FLoggerLoaded = FImage;
    // The block beside the image is the logger's too, not the editor's
    // copy: that keeps the edits the logger did not take.
    const QByteArray heldSide = Logger.HeldSide();
    FLoggerSide = heldSide.isEmpty() ? e.SideCopies() : heldSide;
    // The address the editor would send stays the user's change; the
    // logger is where it answers, at the old address or at the one the
    // Send gave it, and the profile with it.
    FLoggerTarget = LoggerAnswersAt(e);
    FAddress = Logger.Rig.Profile.CommsAddr;
    FHeld = held;
    // A file loaded before stays what the editor measures against
    // until the logger takes all of it: what the file held that the
    // logger did not take (a sensor on a device that is off, shown
    // held) is still held in the editor, and a set-back brings it back
    // as before the Send ((vi)).
    const bool fromFile = FFromFile;
    const QByteArray file = !fromFile ? QByteArray() : !fileUnsent.isEmpty() ? fileUnsent : loadedBefore;
    BackToLogger();
    FFromFile = fromFile;
    // The defaults a Reset Device read stay in the editor as a file
    // loaded does, what the logger did not take of them held too: as the
    // file has them, not as the editor made them.
    FFileUnsent = reset && defaults ? *defaults : file;
    FDefaultsReadIn = reset && defaults;
    // The logger's own file is no longer what it holds.
    FOwnFile.clear();
    return {};
}

template <typename TLog>
std::string TSequences::RecordStep(TDriven& e, const TCommand& c, const TLog& log)
{
    QTreeWidget& tree = e.Tree();
    const QByteArray before = e.Working();
    if (M.Type == 17) {
        QList<int> records;
        for (QTreeWidgetItem* node : Nodes(tree)) {
            const int data = NodeData(node);
            if (data >= K8Node::FirstSensor && data < K8Node::FirstModbusDevice + 100)
                records << data;
        }
        // A Wind Device node is deleted whole (its pair); it has no copy.
        if (c.Step == TStep::Delete && FindNode(tree, K8Node::WindDevice))
            records << K8Node::WindDevice;
        if (c.Step == TStep::Add) {
            static const int adds[] = {K8Node::AddSensor, K8Node::AddAlarm, K8Node::AddSdi12Device,
                                       K8Node::AddModbusDevice};
            const int add = adds[c.A % 4];
            QTreeWidgetItem* node = FindNode(tree, add);
            if (!node) {
                log("nothing: no node " + std::to_string(add));
                return {};
            }
            Prompter.Calls.clear();
            ClickNode(tree, node);
            log("add node " + std::to_string(add) + ": now on node " + std::to_string(Current(e)) +
                (Prompter.Calls.empty() ? std::string() : "; told: " + Prompter.Texts().join(u'|').left(120).toStdString()));
        } else {
            if (records.isEmpty()) {
                log("nothing: no record");
                return {};
            }
            const int data = records[c.A % records.size()];
            ClickNode(tree, FindNode(tree, data));
            if (Current(e) != data) {
                log("nothing: node " + std::to_string(data) + " not reached");
                return {};
            }
            Prompter.Calls.clear();
            tree.setFocus();
            if (c.Step == TStep::Delete && data == K8Node::WindDevice) {
                // The Delete key leaves a Wind Device node alone: the
                // user deletes it from the node's menu.
                QTimer::singleShot(0, [] {
                    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                        for (QAction* action : menu->actions())
                            if (action->text() == QLatin1String("Delete") && action->isEnabled())
                                action->trigger();
                        menu->close();
                    }
                });
                QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                       tree.viewport()->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(tree.viewport(), &menu);
            } else if (c.Step == TStep::Delete) {
                QTest::keyClick(&tree, Qt::Key_Delete);
            } else {
                QTest::keyPress(&tree, Qt::Key_Control);
                QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
                QTest::keyRelease(&tree, Qt::Key_Control);
            }
            AsTheEventLoopDoes();
            log(std::string(c.Step == TStep::Delete ? "deleted" : "copied") + " node " + std::to_string(data) +
                ": now on node " + std::to_string(Current(e)) +
                (Prompter.Calls.empty() ? std::string() : "; told: " + Prompter.Texts().join(u'|').left(120).toStdString()));
        }
        FStructural = true;
        FPending = false;
        return JudgeK8Pointers(before, e.Working());
    }
    const std::optional<TPointerRows> rows = PointerRows(M.Type);
    if (!rows || c.Step == TStep::Copy) {
        log("nothing: no records to " + std::string(c.Step == TStep::Copy ? "copy" : "switch"));
        return {};
    }
    // A sensor (page 100 + k) or SDI-12 device (page 300 + d) switched
    // off through its list (Delete) or on (Add).
    struct TRecord {
        int Page;
        const char* List;
        qint64 Off;
    };
    std::vector<TRecord> records;
    const bool on = c.Step == TStep::Add;
    for (int k = 0; k < rows->Source.Count; ++k)
        if ((ReadWord(before, rows->Source, k) != 0) != on)
            records.push_back({100 + k, "cboSensorSource", 0});
    // A delete picks "Disabled" on a device with an address, one of a
    // never set up logger too (where it is the entry on show); an add
    // picks an address for a device that is off.
    for (int d = 0; d < rows->Address.Count; ++d)
        if (on ? !DeviceOn(*rows, before, d) : ReadWord(before, rows->Address, d) >= 0)
            records.push_back({300 + d, "cboSDI12Address", -1});
    if (records.empty()) {
        log("nothing: no record to switch");
        return {};
    }
    const TRecord& r = records[std::size_t(c.A) % records.size()];
    QTreeWidgetItem* node = FindNode(tree, r.Page);
    if (!node) {
        log("nothing: no node " + std::to_string(r.Page));
        return {};
    }
    Prompter.Calls.clear();
    ClickNode(tree, node);
    auto* list = e.Frame().findChild<QComboBox*>(QString::fromLatin1(r.List));
    if (Current(e) != r.Page || !list || !list->isVisible() || !list->isEnabled()) {
        log("nothing: node " + std::to_string(r.Page) + " not reached");
        return {};
    }
    int index = list->findData(r.Off);
    if (on) {
        std::vector<int> entries;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toLongLong() != r.Off && !IsHeldEntry(list, i))
                entries.push_back(i);
        index = entries.empty() ? -1 : entries[std::size_t(c.B) % entries.size()];
    }
    if (index < 0) {
        log("nothing: " + std::string(r.List) + " offers no entry to switch it");
        return {};
    }
    FPending = false;
    (void)SetShown(list, index, tree);
    const bool stored = e.CheckPages();
    log(std::string(r.List) + " of node " + std::to_string(r.Page) + " set to " + list->currentText().toStdString() +
        (stored ? std::string() : "; refused: " + Prompter.Texts().join(u'|').left(120).toStdString()));
    FStructural = true;
    return JudgeFixedPointers(*rows, before, e.Working());
}

bool TSequences::ResetCanStart(TDriven& e, const std::function<void(const std::string&)>& log)
{
    if (*EditorModelOf(M.Type).DefaultsFile == '\0') {
        log("nothing: no Reset Device");
        return false;
    }
    Prompter.Calls.clear();
    if (!e.CheckPages()) {
        log("nothing: the page check refuses: " + Prompter.Texts().join(u'|').left(120).toStdString());
        return false;
    }
    FPending = false;
    return true;
}

} // namespace editor_fidelity
