// ctest-label: regional
// The invariants that judge the random sequences: each a TSequences member
// called from the command it judges (SequenceCommands.cpp), or after every
// command (Drive). A new one: a member here, its count among the figures
// the property test prints, and a call where its command runs. The
// invariants, which need no second answer:
//   (i)   once every control is set back to what it showed at load, the
//         working copy is the loaded image byte for byte (its stamp aside),
//         leaving asks nothing and Send leaves the logger as it was; but
//         where a cut Send's write went out unanswered the logger may hold
//         other bytes, and leaving asks until a Send the logger takes whole
//         carries them again;
//   (ii)  after Discard, or a Load of the logger's own file, the editor is
//         one newly opened: the steps that follow give the image they give
//         on an editor newly opened (the bytes of such a write stay a
//         change in the editor that sent them);
//   (iii) after a page change every control of the page shows what the
//         working copy holds, or is marked held (as the enumeration reads
//         it back);
//   (iv)  after a delete, add or copy no pointer names a freed record
//         unless it named it before, or the loaded image holds it so
//         (held, and shown so by (iii)), and no new block takes a
//         measurement a sensor reads;
//   (v)   after a Send the logger took, the logger and the profile hold the
//         working copy byte for byte, and from then on set-backs ((i)) and
//         Discard ((ii)) judge against what the logger holds: the steps that
//         follow give the image they give on an editor newly opened on it;
//         and the logger answers at the comms address the editor sent and
//         shows, where the profile goes to it (a module's profile to the
//         address its text carries); after a Send it did not take whole,
//         the profile goes where the logger answers, or notes that address
//         as the one to ask at first;
//   (vi)  after every command every pointer of the image names a record
//         in use, unless it named it before the command or the logger
//         holds it so (the one pointer rule of the model: K8PointerFaults,
//         or the fixed model's, FixedPointerRule.h);
//   (vii) a report, a Save to Disk (its stamp aside) and the clock moved
//         across a clock change change nothing: the working copy, the
//         blocks beside it, what is offered, the profile, the logger and
//         (but for the clock, after which the page shows the times again,
//         judged by (iii)) what the controls on show show;
//   (viii) after a Retrieve the editor holds what the logger holds, and
//         after a Load of another file what that file holds (the stamp and
//         the logger's own address aside), or the Load is refused with a
//         message and changes nothing; each is a reset as Discard is, so
//         (i) and (ii) judge from it (a loaded file is no logger's image:
//         leaving rightly asks about it);
//   (ix)  a text of any letters and length typed into a text field is, at
//         the page check, refused with a message naming the field and the
//         letters the logger cannot hold (and nothing stored), or stored as
//         the field shows it (an empty text shown, held, in the form the
//         page gives it: a base address's "0.0.0.0").
// A failure names its seed and the shrunk sequence, with what each of its
// steps did; each is kept as a row (ShrunkSequencesTest.cpp).
#include "EditorSequences.h"
#include "FixedPointerRule.h"
#include "K8EditorRules.h"
#include "texts/Cfgstr.h"
#include "Texts.h"
#include "TfrFixedEditor.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "K4FXRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace editor_fidelity {

// While one is listed (EditorSequences.h: THeldOff), (i) or (ii) is not judged
// where the sequence took its path. None is held off now.
const std::vector<THeldOff>& HeldOffUntilMended()
{
    static const std::vector<THeldOff> held = {};
    return held;
}

std::vector<TPointer> FixedPointers(const TPointerRows& p, const QByteArray& image)
{
    std::vector<TPointer> pointers;
    const auto sensorLive = [&](qint64 sensor) {
        return sensor >= 1 && sensor <= p.Source.Count && ReadWord(image, p.Source, int(sensor - 1)) != 0;
    };
    for (int k = 0; k < p.Source.Count; ++k) {
        const qint64 source = ReadWord(image, p.Source, k);
        if (p.Sdi12Source >= 0 && source == p.Sdi12Source && p.Device.Count > 0) {
            const qint64 device = ReadWord(image, p.Device, k);
            const bool live = device >= 0 && device < p.Address.Count && DeviceOn(p, image, int(device));
            pointers.push_back({"sensor " + std::to_string(k + 1) + " device", device + 1, live});
        }
        if (p.DerivedSource >= 0 && source == p.DerivedSource && p.Derived.Count > 0) {
            const qint64 from = ReadWord(image, p.Derived, k) + 1;
            pointers.push_back({"sensor " + std::to_string(k + 1) + " derived from sensor", from, sensorLive(from)});
        }
    }
    for (int j = 0; j < p.Alarm.Count; ++j)
        if (const qint64 sensor = ReadWord(image, p.Alarm, j); sensor > 0)
            pointers.push_back({"alarm " + std::to_string(j + 1) + " sensor", sensor, sensorLive(sensor)});
    // The analogue output's list offers every sensor, on or off, each named
    // as it is ("3: Disabled"): only a sensor outside the table is lost.
    if (p.Output.Count > 0)
        if (const qint64 sensor = ReadWord(image, p.Output, 0); sensor > 0)
            pointers.push_back({"analogue output sensor", sensor, sensor <= p.Source.Count});
    return pointers;
}

namespace k8 {
std::set<int> HeldSlots(const QByteArray& image)
{
    std::set<int> held;
    for (int e = 0; e < 64; ++e) {
        if (K8ReadU32(image, kMap + 8 * e) == 0)
            continue;
        const int first = quint8(image[kMap + 8 * e + 4]);
        for (int i = first; i < first + quint8(image[kMap + 8 * e + 5]) && i < 192; ++i)
            held.insert(i);
    }
    return held;
}

// The pointers that break the rule: a sensor on a measurement no block
// holds, a sensor naming a partner that is gone or does not name it back.
std::set<std::string> Broken(const QByteArray& image)
{
    std::set<std::string> broken;
    const std::set<int> held = HeldSlots(image);
    for (int n = 0; n < kSensors; ++n) {
        const int source = K8ReadU16(image, SensorAt(n) + 12);
        if (source >= kMeasurementSource && source < kMeasurementSource + 192 &&
            !held.contains(source - kMeasurementSource))
            broken.insert("sensor " + std::to_string(n + 1) + " reads freed measurement " +
                          std::to_string(source - kMeasurementSource));
        // A partner that is gone; one that names another (the partner of a
        // copied wind sensor names the sensor copied) is no fault, and one
        // put into a slot a sensor still names is judged by (vi). A partner
        // without a source that names the sensor back is the other half of
        // its pair, switched off (or not yet given a source by the wind
        // wizard): its record is whole, and it is not gone.
        const int related = K8ReadU16(image, SensorAt(n) + 14);
        const auto namesBack = [&](int partner) {
            return qint32(K8ReadU32(image, SensorAt(partner) + 104)) >= 4 &&
                   K8ReadU16(image, SensorAt(partner) + 14) == n + 1;
        };
        if (related >= 1 && related <= kSensors && source != 0 &&
            K8ReadU16(image, SensorAt(related - 1) + 12) == 0 && !namesBack(related - 1))
            broken.insert("sensor " + std::to_string(n + 1) + " names partner " + std::to_string(related) +
                          ", which is gone");
    }
    return broken;
}
} // namespace k8

// Whether the page check refused, once everything was set back, only the
// K4 FX sample-rate rule on the rates of the sensor on show as the loaded
// image holds them: the rule refuses those rates, the refusal is the rule's,
// and Discard is offered. The refusal stores nothing of the pages: the
// working copy is as the check found it (a refusal that wrote is told in
// wrote). So the working copy is the loaded image, or differs from it only
// where a page check took other values before, which the refusal keeps: in
// the rates of the sensor on show (rates the rule takes, read from the
// working copy, while the controls show the loaded ones), or in fields
// whose controls, set back, would write the loaded bytes were the pages
// taken (what they show is the set-back; the refusal alone keeps it out).
bool TSequences::RefusesLoadedRates(TDriven& e, const std::string& told, const QByteArray& beforeCheck,
                                    std::string& wrote) const
{
    auto* fixed = M.Type == 12 ? qobject_cast<TfrFixedEditor*>(&e.Frame()) : nullptr;
    if (!fixed || !fixed->Binder() || !fixed->Session() || !fixed->Session()->ActionEnabled(kActionDiscardChanges))
        return false;
    const QString text = QString::fromStdString(told);
    const K4FX::TSampleRateCheck said = text.startsWith(Tr(Cfgstr::SampleRateTooHigh).left(40)) ? K4FX::TSampleRateCheck::TooHigh
                                        : text.startsWith(Tr(Cfgstr::SampleRateNotFactor).left(40))
                                            ? K4FX::TSampleRateCheck::NotFactor
                                            : K4FX::TSampleRateCheck::Ok;
    if (said == K4FX::TSampleRateCheck::Ok || text.contains(u'|'))
        return false;
    static const char* const kRates[] = {"spnSampleRate", "spnNormalLogRate", "spnAlarmLogRate",
                                         "cboSensorProcessMode"};
    TImageBinder& binder = *fixed->Binder();
    // The rates as the editor's rule reads them (the binder's: what the
    // controls set back show, a held one as the value it holds).
    const auto rule = [&](const std::function<qint64(const char*, qint64)>& rate) {
        return K4FX::CheckSampleRate(int(rate(kRates[0], 0)), int(rate(kRates[1], 0)), int(rate(kRates[2], 0)),
                                     int(rate(kRates[3], -1)));
    };
    const auto shown = [&](const char* name, qint64 fallback) { return binder.IntValue(QLatin1String(name), fallback); };
    if (rule(shown) != said)
        return false;
    if (const QList<int> written = Unlike(e.Working(), beforeCheck); !written.isEmpty()) {
        wrote = FieldsAt(written).toStdString();
        return false;
    }
    const QList<int> unlike = Unlike(e.Working(), FLoaded);
    if (unlike.isEmpty())
        return true;
    const int sensor = binder.RecordInstance(QStringLiteral("Sensor"));
    const auto inRates = [&](int offset) {
        for (const TFieldAt& f : FlattenFields(M.Layout))
            if (FieldBytes(f).contains(offset))
                return f.Index[0] == sensor &&
                       std::any_of(std::begin(kRates), std::end(kRates), [&](const char* n) { return f.Name == QLatin1String(n); });
        return false;
    };
    // What the controls would write were the pages taken.
    QByteArray composed;
    if (!binder.Check(composed).isEmpty() || composed.size() != FLoaded.size())
        return false;
    // Kept by the refusal: a rate of the sensor on show, or a byte the
    // controls set back would write as the loaded image holds it.
    bool ratesKept = false;
    for (const int offset : unlike) {
        if (inRates(offset))
            ratesKept = true;
        else if (composed[offset] != FLoaded[offset])
            return false;
    }
    const auto stored = [&](const QByteArray& image, const char* name, qint64 fallback) {
        const TFieldValue value = binder.StoredIn(image, QLatin1String(name));
        const auto* n = std::get_if<qint64>(&value);
        return n ? *n : fallback;
    };
    for (const char* name : kRates)
        if (shown(name, -1) != stored(FLoaded, name, -1))
            return false;
    return !ratesKept ||
           rule([&](const char* name, qint64 fallback) { return stored(e.Working(), name, fallback); }) ==
               K4FX::TSampleRateCheck::Ok;
}

namespace {
// Whether a form fault's shown text is the reading's number in another
// form ("11.00" where the reading shows "11.0"): the same number, typed.
bool ShowsTheStoredNumber(const QString& what)
{
    static const QRegularExpression form(QStringLiteral("^shows \"([^\"]*)\" for the stored [^;]*; the reading shows \"([^\"]*)\""));
    const QRegularExpressionMatch match = form.match(what);
    if (!match.hasMatch())
        return false;
    bool shownIsNumber = false;
    bool readingIsNumber = false;
    const double shown = QLocale().toDouble(match.captured(1).trimmed(), &shownIsNumber);
    const double reading = QLocale().toDouble(match.captured(2).trimmed(), &readingIsNumber);
    return shownIsNumber && readingIsNumber && shown == reading;
}
} // namespace

// (iii): after a page change every control of the page shows what the
// working copy holds, or is marked held (as the enumeration reads it back).
std::string TSequences::JudgePageShown(TDriven& e, const std::string& at)
{
    ++PagesJudged;
    TPhase judged("(iii)");
    Judge.Faults = TFaults();
    Judge.CheckShown(e, QString::fromStdString(at));
    // The form of a number the user typed is the user's (it reads
    // back as the stored value all the same).
    Judge.Faults.Drop([&](const TFault& f) {
        return (f.Check == 's' && (std::any_of(FTouched.begin(), FTouched.end(),
                                               [&](const TTouched& t) { return f.Field.contains(t.Name); }) ||
                                   std::any_of(FTypedForms.begin(), FTypedForms.end(),
                                               [&](const QString& name) { return f.Field.contains(name); }))) ||
               std::any_of(FHeldBack.begin(), FHeldBack.end(), [&](const QString& name) {
                   return f.Field.contains(name);
               }) ||
               (f.Check == 's' && ShowsTheStoredNumber(f.What) &&
                std::any_of(FTypedSent.begin(), FTypedSent.end(),
                            [&](const QString& name) { return f.Field.contains(name); }));
    });
    if (!Judge.Faults.Empty())
        return "(iii) after a page change: " + Judge.Faults.Report(M.Name);
    return {};
}

// (i): once every control is set back to what it showed at load, the
// working copy is the loaded image byte for byte (its stamp aside), leaving
// asks nothing and Send leaves the logger as it was. all: every control
// touched could be set back; checked: the page check took the pages.
std::string TSequences::JudgeAllSetBack(TDriven& e, bool all, bool checked, const std::string& told,
                                        const QByteArray& beforeCheck, const QString& heldTimeStuck,
                                        const std::function<void(const std::string&)>& log)
{
    if (!heldTimeStuck.isEmpty())
        return "(i) " + heldTimeStuck.toStdString() + " held a value at load that the user cannot put back";
    if (!all || FStructural)
        return {};
    const char* unjudged = FSavedDefault;
    // Settled: a K8 file cannot say that the logger has no module, so
    // its Load brings a modem in slot 1, a change the leave question
    // rightly counts.
    if (!unjudged && FNoModule)
        unjudged = "a K8 file without a module loads with a modem in slot 1 (settled)";
    for (const TTouched& t : FTouched) {
        if (!unjudged && t.Held)
            unjudged = HeldOffWhy("HeldSetBack");
        if (!unjudged && t.EmptyShown)
            unjudged = HeldOffWhy("EmptyShown");
        if (!unjudged && M.Type == 12 && t.Node >= 300 && t.Node < 304)
            unjudged = HeldOffWhy("NeverSetUp");
    }
    if (unjudged) {
        ++Unjudged;
        log(std::string("  (i) not judged, held off: ") + unjudged);
        FTouched.clear();
        FCells.clear();
        FFirstShown.clear();
        return {};
    }
    ++JudgedSetBack;
    std::string wrote;
    if (!checked && RefusesLoadedRates(e, told, beforeCheck, wrote)) {
        // Set back, a K4 FX sensor's rates are those the logger holds,
        // which its rule refuses: the page says so once one was changed,
        // and Discard is the way back (the editor's rule, not a change).
        log("  (i) the page refuses the sensor's rates the logger holds, which its rule refuses; Discard is offered");
        FTouched.clear();
        FCells.clear();
        FFirstShown.clear();
        return {};
    }
    if (!checked && !wrote.empty())
        return "(i) every control set back to what it showed at load, the page check refused (" + told +
               "), yet it wrote: " + wrote;
    if (!checked)
        return "(i) every control set back to what it showed at load, the page check refused: " + told;
    if (const QList<int> unlike = Unlike(e.Working(), FLoaded); !unlike.isEmpty())
        return "(i) every control set back to what it showed at load, the working copy is not the "
               "loaded image: " + FieldsAt(unlike).toStdString();
    if (e.SideCopies() != FLoadedSide)
        return "(i) every control set back, the blocks beside the image are not the loaded ones";
    // A file loaded since the reset is no logger's image: leaving rightly
    // asks about it, Send would send it, and to the address it gives.
    if (FFromFile) {
        FTouched.clear();
        FCells.clear();
        FFirstShown.clear();
        return {};
    }
    if (Target(e) != FLoadedTarget)
        return "(i) every control set back, the editor would send the logger to address " +
               std::to_string(Target(e).value_or(-1)) + " (it is at " +
               std::to_string(FLoadedTarget.value_or(-1)) + ")";
    Prompter.Calls.clear();
    Prompter.AnswerYes = false;
    const bool left = e.CanLeave();
    Prompter.AnswerYes = true;
    // Bytes whose write a cut link met are no set-back's: the logger may
    // hold the new ones there, so leaving asks until a Send settles them.
    if (!FUnknown.empty())
        ++JudgedUnknown;
    if (!FUnknown.empty() && left && Prompter.Calls.empty())
        return "(i) every control set back, leaving asked nothing, yet the logger may hold other bytes than the "
               "editor where a cut Send's write went out unanswered: " +
               FieldsAt(QList<int>(FUnknown.begin(), FUnknown.end())).toStdString();
    // A Save to Disk writes the configuration's version stamp into the
    // working copy, and the stamp counts in the test of unsaved changes:
    // leaving then asks, by design, when the stamp is all that differs.
    const bool savesStamp = FSavedToDisk && e.Working() != Logger.ProfileImage() &&
                            Unlike(e.Working(), Logger.ProfileImage()).isEmpty();
    if ((!left || !Prompter.Calls.empty()) && !savesStamp && FUnknown.empty()) {
        std::string why;
        if (auto* fixed = qobject_cast<TfrFixedEditor*>(&e.Frame()); fixed && fixed->Session()) {
            TEditorSession& session = *fixed->Session();
            why = "; the editor would send address " + std::to_string(session.TargetCommsAddress) +
                  " (the profile holds " + std::to_string(Logger.Rig.Profile.CommsAddr) + "), the security string \"" +
                  session.SecurityString.toStdString() + "\" (the profile's \"" +
                  SecurityStringOf(Logger.Rig.Profile.CalibrationBlock).toStdString() + "\"), the image " +
                  (e.Working() == Logger.ProfileImage() ? "is" : "is not") + " the profile's byte for byte";
        }
        return "(i) every control set back, leaving asked: " +
               Prompter.Texts().join(u'|').left(160).toStdString() + why;
    }
    Prompter.Calls.clear();
    if (e.Modified()) {
        const std::size_t writesFrom = Logger.Rig.Sim.Device.Writes.size();
        // Where the logger answers now: a Send before may have moved it.
        const int answeredAt = Logger.Rig.Sim.Device.Address;
        (void)e.Run(kActionSendConfig);
        if (M.Type == 17)
            WaitFor(Logger.Rig.Clock, 100, 10);
        FJudgeSent = Logger.ProfileImage();
        if (!e.Modified()) {
            if (std::string fault = JudgeUnknownSentAgain(writesFrom); !fault.empty())
                return fault;
            FUnknown.clear();
        }
        QList<int> moved;
        for (const int offset : Unlike(Logger.Held(), FHeld))
            if (Logger.Carried(offset))
                moved << offset;
        if (!moved.isEmpty())
            return "(i) every control set back, Send changed the logger: " + FieldsAt(moved).toStdString();
        if (Logger.Rig.Profile.CommsAddr != FAddress || Logger.Rig.Sim.Device.Address != answeredAt)
            return "(i) every control set back, Send moved the logger to " +
                   std::to_string(Logger.Rig.Sim.Device.Address);
        // The logger now holds the stamp of the Send: its own file
        // is the image with that stamp.
        if (M.Type != 17 && !FOwnFile.isEmpty()) {
            FLoaded = Logger.ProfileImage();
            FLoggerLoaded = FLoaded;
            QFile file(FOwnFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(FLoaded) != FLoaded.size())
                FOwnFile.clear();
        }
    }
    FTouched.clear();
    FFirstShown.clear();
    return {};
}

// (ii), at the Discard itself: the working copy and the blocks beside it
// are the logger's; not offered, the pages as they stand are the logger's
// image: what an edit stored before it was set back (a save meanwhile) is
// still in the working copy until the pages are written back, and then it
// must be the logger's again. The replay (ReplayFromReset) judges the rest.
std::string TSequences::JudgeDiscarded(TDriven& e, bool offered)
{
    if (!offered && !e.CheckPages())
        return "(ii) Discard not offered, yet the pages as they stand are refused: " +
               Prompter.Texts().join(u'|').left(160).toStdString();
    if (const QList<int> unlike = Unlike(e.Working(), Logger.ProfileImage()); !unlike.isEmpty())
        return "(ii) after Discard the working copy is not the logger's image: " + FieldsAt(unlike).toStdString();
    // A Send a fault met leaves the logger holding part of it: Discard goes
    // back to what the logger holds.
    if (const QList<int> unlike = Unlike(e.Working(), FLoggerLoaded); !FFromFile && !unlike.isEmpty())
        return "(ii) after Discard the working copy is not what the logger holds: " + FieldsAt(unlike).toStdString();
    if (!offered && e.Modified())
        return "(ii) Discard not offered, yet the pages written back are a change";
    // What a cut Send's unanswered write carried may be in the logger:
    // Discard shows the profile's bytes there, still to be sent.
    if (!FUnknown.empty() && !e.Modified())
        return std::string("(ii) ") + (offered ? "after Discard" : "Discard not offered, and") +
               " the editor has nothing to send, yet the logger may hold other bytes where a cut Send's write went "
               "out unanswered: " + FieldsAt(QList<int>(FUnknown.begin(), FUnknown.end())).toStdString();
    if (e.SideCopies() != FLoadedSide)
        return "(ii) after Discard the blocks beside the image are not the logger's";
    return {};
}

std::string TSequences::JudgeUnknownSentAgain(std::size_t writesFrom) const
{
    // A module takes the configuration as one text, every byte of it: the
    // Send it took whole carried all again, and what it holds is judged
    // against the working copy (JudgeSent).
    if (M.Logger == TLoggerKind::Module)
        return {};
    std::set<int> left = FUnknown;
    const std::vector<TSimWrite>& writes = Logger.Rig.Sim.Device.Writes;
    for (std::size_t i = writesFrom; i < writes.size(); ++i)
        for (const int at : ImageBytesAt(writes[i].Space == TSimWrite::TSpace::Registers, writes[i].Address,
                                         int(writes[i].Bytes.size())))
            left.erase(at);
    if (left.empty())
        return {};
    return "(v) a Send the logger took whole did not carry again what a cut Send's unanswered write carried: " +
           FieldsAt(QList<int>(left.begin(), left.end())).toStdString();
}

// (v), a Send the page check refused: nothing of it reached the profile.
std::string TSequences::JudgeNotSent()
{
    if (const QList<int> unlike = Unlike(Logger.ProfileImage(), FLoggerLoaded); !unlike.isEmpty())
        return "(v) a Send that did not go through changed the profile's image: " + FieldsAt(unlike).toStdString();
    return {};
}

std::string TSequences::JudgeSent(TDriven& e)
{
    ++SendsJudged;
    // (v): the logger holds the working copy byte for byte, and so
    // does the profile. A GT module holds what its configuration
    // text carries: a text as long as its field goes without the
    // byte after it (0xFF in an image of 0xFF bytes), which the
    // module's text has no place for.
    QList<int> unlike;
    const QByteArray held = Logger.Held();
    QByteArray carried = e.Working();
    if (M.Logger == TLoggerKind::Module) {
        const TGTParseResult text = ParseGTConfigText(BuildGTConfigText(carried, TGTLineEnd::CrLf));
        if (text.Status == TGTParseStatus::Parsed)
            carried = text.Image;
    }
    for (const int offset : Unlike(held, carried))
        if (Logger.Carried(offset))
            unlike << offset;
    if (!unlike.isEmpty())
        return "(v) after a Send the logger does not hold the working copy: " + FieldsAt(unlike).toStdString();
    if (const QList<int> profile = Unlike(Logger.ProfileImage(), e.Working()); !profile.isEmpty())
        return "(v) after a Send the profile does not hold the working copy: " + FieldsAt(profile).toStdString();
    return {};
}

std::string TSequences::JudgeReset(TDriven& e, const QByteArray& defaults, const QByteArray& heldBefore,
                                   std::size_t writesFrom, const std::string& told, const std::string& at,
                                   bool pointers, int index, TStep by)
{
    ++ResetsJudged;
    FDefaultsReadIn = true;
    // The editor holds the defaults as the file has them: its stamp is the
    // reset's, and the logger keeps its own address.
    const TEditorModel& model = EditorModelOf(M.Type);
    QSet<int> aside = LoggerAddressBytes();
    for (int i = 0; model.StampOffset >= 0 && i < 4; ++i)
        aside.insert(model.StampOffset + i);
    QList<int> unlike = Unlike(e.Working(), defaults);
    unlike.removeIf([&](int offset) { return aside.contains(offset); });
    if (!unlike.isEmpty())
        return "(v) after a Reset Device the working copy is not the defaults file's image: " +
               FieldsAt(unlike).toStdString();
    if (std::string fault = JudgeTakenWhole(e, heldBefore, told, writesFrom); !fault.empty())
        return fault;
    // The models that log through data pointers start logging afresh: the
    // four registers from 100 written with zeros once the logger holds the
    // defaults.
    if (pointers && (M.Type == 12 || M.Type == 13 || M.Type == 14 || M.Type == 15)) {
        const std::vector<TSimWrite>& writes = Logger.Rig.Sim.Device.Writes;
        const bool cleared = std::any_of(writes.begin() + std::ptrdiff_t(writesFrom), writes.end(), [](const TSimWrite& w) {
            return w.Space == TSimWrite::TSpace::Registers && w.Address == 100 && w.Bytes == QByteArray(8, '\0');
        });
        if (!cleared)
            return "(v) after a Reset Device the logger took whole, its data pointers (registers 100 to 103) were "
                   "not cleared";
    }
    RebaseOnLogger(e, index, by, Logger.Held());
    // The pages show the defaults as the logger now holds them.
    return JudgePageShown(e, at);
}

bool TSequences::ResetLeftTheSideBlock(TDriven& e, std::size_t writesFrom)
{
    const QByteArray side = e.SideCopies();
    if (!e.Modified() || side.isEmpty() || side == Logger.HeldSide() ||
        Logger.Rig.Sim.Device.Writes.size() <= writesFrom)
        return false;
    // A write whose fate is unknown is a change of its own.
    if (auto* fixed = qobject_cast<TfrFixedEditor*>(&e.Frame()); !fixed || !fixed->Session() ||
                                                                   fixed->Session()->Unconfirmed())
        return false;
    const QList<int> unlike = Unlike(Logger.Held(), e.Working());
    return std::none_of(unlike.begin(), unlike.end(), [this](int offset) { return Logger.Carried(offset); });
}

std::string TSequences::JudgeAnswersAt(TDriven& e, const QByteArray& heldBefore, bool whole)
{
    // A profile without an address has none to send.
    if (FAddress < 0)
        return {};
    ++AddressesJudged;
    if (M.Logger == TLoggerKind::Module) {
        // A module's address is line 16 of its text: once it took the text,
        // the next connection goes to the address the text carries. What a
        // module did not take leaves the address it had.
        constexpr int kModuleAddressAt = 242;
        const QByteArray held = Logger.Held();
        if (!whole || held.size() < kModuleAddressAt + 2)
            return {};
        const int carried = Get16(held, kModuleAddressAt) & 0xFFFF;
        if (Logger.Rig.Profile.CommsAddr != carried)
            return "(v) after a Send the module took whole, the profile goes to address " +
                   std::to_string(Logger.Rig.Profile.CommsAddr) + ", the module's text carries " +
                   std::to_string(carried);
        return {};
    }
    const int answers = int(Logger.Rig.Sim.Device.Address);
    if (whole) {
        std::optional<int> sent;
        if (M.Type == 17) {
            // The K8's address is a parameter of its image: a Send that
            // carried a new one in range moves the logger there.
            const int now = qint16(K8ReadU16(e.Working(), kK8CommsAddressOffset));
            const int was = heldBefore.size() >= kK8CommsAddressOffset + 2
                                ? qint16(K8ReadU16(heldBefore, kK8CommsAddressOffset))
                                : now;
            if (now != was && now >= 1 && now <= kK8MaxCommsAddress)
                sent = now;
        } else {
            sent = Target(e);
            if (auto* box = e.Frame().findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
                sent && box && !IsHeld(box) && box->value() != *sent)
                return "(v) after a Send the logger took whole, the editor shows comms address " +
                       std::to_string(box->value()) + " but sent " + std::to_string(*sent);
        }
        if (sent && answers != *sent)
            return "(v) after a Send the logger took whole, the logger answers at address " +
                   std::to_string(answers) + ", not at " + std::to_string(*sent) + ", the address the editor sent";
        if (Logger.Rig.Profile.CommsAddr != answers)
            return "(v) after a Send the logger took whole, the profile goes to address " +
                   std::to_string(Logger.Rig.Profile.CommsAddr) + ", the logger answers at " + std::to_string(answers);
        return {};
    }
    // A Send that moved the logger and then failed (or whose address write
    // went out unanswered) leaves the profile where the logger answers, or
    // that address noted as the one to ask at first: else every later
    // command asks where nothing answers.
    if (Logger.Rig.Profile.CommsAddr != answers && Logger.Rig.Profile.CommsAddrUnconfirmed != answers)
        return "(v) after a Send the logger did not take whole, the profile goes to address " +
               std::to_string(Logger.Rig.Profile.CommsAddr) + ", the logger answers at " + std::to_string(answers);
    return {};
}

std::string TSequences::JudgeLoggerHolds(TDriven& e, const QByteArray& heldBefore, const std::string& told,
                                         bool reached)
{
    const QByteArray held = Logger.Held();
    const auto carried = [&](const QList<int>& offsets) {
        QList<int> kept;
        for (const int offset : offsets)
            if (Logger.Carried(offset))
                kept << offset;
        return kept;
    };
    const std::vector<TBound> bound = e.Bound();
    if (reached && M.Logger != TLoggerKind::Module && !bound.empty() && bound.front().Binder) {
        const QByteArray& loaded = bound.front().Binder->Loaded();
        QList<int> unlike = carried(Unlike(held, loaded));
        // A file loaded is what the editor measures against until the
        // logger takes it: while changes are left to send, only what the
        // logger took of this Send must be the editor's loaded image.
        if (FFromFile && e.Modified()) {
            const QList<int> taken = Unlike(held, heldBefore);
            unlike.removeIf([&](int offset) { return !taken.contains(offset); });
        }
        if (!unlike.isEmpty())
            return "(v) after a Send the editor takes as the logger's image what the logger does not hold: " +
                   FieldsAt(unlike).toStdString();
    }
    // A module holds what its configuration text carries (as JudgeSent
    // reads it).
    QByteArray working = e.Working();
    if (M.Logger == TLoggerKind::Module) {
        const TGTParseResult text = ParseGTConfigText(BuildGTConfigText(working, TGTLineEnd::CrLf));
        if (text.Status == TGTParseStatus::Parsed)
            working = text.Image;
    }
    // The block beside the image (the K9 X lookup, the K9 FX sampler): the
    // profile holds what the logger holds of it, and an editor with
    // nothing left to send holds it too.
    if (const QByteArray side = Logger.HeldSide(); !side.isEmpty()) {
        if (reached && Logger.ProfileSide() != side)
            return "(v) after a Send the profile takes as the logger's block beside the image what the logger does "
                   "not hold";
        if (!e.Modified() && e.SideCopies() != side)
            return "(v) after a Send the editor has nothing left to send, yet the logger does not hold its block "
                   "beside the image";
    }
    const QList<int> unsent = carried(Unlike(held, working));
    if (unsent.isEmpty())
        return {};
    if (told.find("sent successfully") != std::string::npos)
        return "(v) the Send said it went through, yet the logger does not hold the working copy: " +
               FieldsAt(unsent).toStdString();
    if (!e.Modified())
        return "(v) after a Send the editor has nothing left to send, yet the logger does not hold the working copy: " +
               FieldsAt(unsent).toStdString();
    return {};
}

std::string TSequences::JudgeOwnFileOfNoModule(TDriven& e)
{
    // A settled difference: a K8 file always carries both module
    // words, and a file in which both are 0 loads with a modem in
    // slot 1. Such a file cannot be told from one of a configuration
    // whose module words were never set (0 too), which that rule
    // gives the modem, so the logger's own file of a K8 without a
    // module loads with one. The rest of the image is judged as
    // ever; the module words are judged to be what that rule gives.
    if (M.Type == 17 && K8ReadU32(FLoaded, kK8ModuleWord1Offset) == 0 &&
        K8ReadU32(FLoaded, kK8ModuleWord2Offset) == 0) {
        if (K8ReadU32(e.Working(), kK8ModuleWord1Offset) != 1 || K8ReadU32(e.Working(), kK8ModuleWord2Offset) != 0)
            return "(ii) the logger's own file of a K8 without a module loads with module words " +
                   std::to_string(K8ReadU32(e.Working(), kK8ModuleWord1Offset)) + " and " +
                   std::to_string(K8ReadU32(e.Working(), kK8ModuleWord2Offset)) + ", not a modem in slot 1";
        FNoModule = true;
    }
    return {};
}

// (ii), at a Load of the logger's own file: the working copy is its image.
std::string TSequences::JudgeLoadedOwn(TDriven& e)
{
    if (const QList<int> unlike = Unlike(e.Working(), FLoaded); !unlike.isEmpty())
        return "(ii) after a Load of the logger's own file the working copy is not its image: " +
               FieldsAt(unlike).toStdString() + "; told: " + Prompter.Texts().join(u'|').left(160).toStdString();
    return {};
}

// (iv) on the K8: after a delete, add or copy no sensor reads a measurement
// no block holds, nor names a partner that is gone, unless it did before or
// the loaded image holds it so (a set-back to it, stored by the page change
// the step makes); and no new block takes a measurement a sensor reads.
std::string TSequences::JudgeK8Pointers(const QByteArray& before, const QByteArray& after)
{
    ++PointersJudged;
    const std::set<std::string> was = k8::Broken(before);
    const std::set<std::string> asLoaded = k8::Broken(FLoaded);
    for (const std::string& broken : k8::Broken(after))
        if (!was.contains(broken) && !asLoaded.contains(broken)) {
            return "(iv) " + broken;
        }
    const std::set<int> heldBefore = k8::HeldSlots(before);
    const std::set<int> heldAfter = k8::HeldSlots(after);
    for (int n = 0; n < k8::kSensors; ++n) {
        const int source = K8ReadU16(before, k8::SensorAt(n) + 12);
        const int slot = source - k8::kMeasurementSource;
        if (slot >= 0 && slot < 192 && !heldBefore.contains(slot) && heldAfter.contains(slot) &&
            K8ReadU16(after, k8::SensorAt(n) + 12) == source)
            return "(iv) a new block takes measurement " + std::to_string(slot) + ", which sensor " +
                   std::to_string(n + 1) + " reads";
    }
    return {};
}

// (iv) on a fixed model: after a sensor or device switched off or on, no
// pointer names a record that is off unless it named it before, or the
// loaded image (the logger's, or a loaded file's) holds it so, off there
// too: a control set back to such a pointer shows it held, and the page
// change the step makes stores it.
std::string TSequences::JudgeFixedPointers(const TPointerRows& rows, const QByteArray& before, const QByteArray& after)
{
    ++PointersJudged;
    const std::vector<TPointer> was = FixedPointers(rows, before);
    const std::vector<TPointer> asLoaded = FixedPointers(rows, FLoaded);
    for (const TPointer& p : FixedPointers(rows, after)) {
        if (p.Live)
            continue;
        const bool named = std::any_of(was.begin(), was.end(), [&](const TPointer& w) {
            return w.What == p.What && w.Named == p.Named;
        });
        const bool heldAsLoaded = std::any_of(asLoaded.begin(), asLoaded.end(), [&](const TPointer& l) {
            return l.What == p.What && l.Named == p.Named && !l.Live;
        });
        if (!named && !heldAsLoaded)
            return "(iv) " + p.What + " names " + std::to_string(p.Named) + ", which is off";
    }
    return {};
}

std::string TSequences::JudgeUntouched(TDriven& e, const TUntouched& before, const std::string& what, bool stampAside,
                                       bool shownToo)
{
    ++UntouchedJudged;
    const QList<int> unlike = stampAside ? Unlike(e.Working(), before.Working) : Judge.Differences(e.Working(), before.Working);
    if (!unlike.isEmpty())
        return "(vii) " + what + " changed the working copy: " + FieldsAt(unlike).toStdString();
    if (e.SideCopies() != before.Side)
        return "(vii) " + what + " changed the blocks beside the image";
    if (const std::string offered = OfferedNow(e); offered != before.Offered || e.Modified() != before.Modified)
        return "(vii) " + what + " changed what the editor offers: Discard and Send " + before.Offered + " before, " +
               offered + " after" + (e.Modified() != before.Modified ? ", a change before: " + std::string(before.Modified ? "yes" : "no") : "");
    if (const QList<int> profile = Judge.Differences(Logger.ProfileImage(), before.Profile); !profile.isEmpty())
        return "(vii) " + what + " changed the profile's image: " + FieldsAt(profile).toStdString();
    if (Logger.ProfileSide() != before.ProfileSide)
        return "(vii) " + what + " changed the profile's blocks beside the image";
    if (const QList<int> held = Judge.Differences(Logger.Held(), before.Held); !held.isEmpty())
        return "(vii) " + what + " changed what the logger holds: " + FieldsAt(held).toStdString();
    if (!shownToo || Current(e) != before.Node)
        return {};
    const std::vector<TInput> inputs = Inputs(e);
    for (const auto& shownBefore : before.Shown) {
        const QString& name = shownBefore.first;
        const QVariant& state = shownBefore.second;
        const auto now = std::find_if(inputs.begin(), inputs.end(),
                                      [&](const TInput& input) { return input.Control->objectName() == name; });
        if (now == inputs.end())
            return "(vii) " + what + " took " + name.toStdString() + " off the page";
        if (const QVariant shown = SeenState(now->Control); shown != state)
            return "(vii) " + what + " changed what " + name.toStdString() + " shows: " + state.toString().toStdString() +
                   " before, " + shown.toString().toStdString() + " after";
    }
    return {};
}

std::string TSequences::JudgeRetrieved(TDriven& e)
{
    ++ReloadsJudged;
    QList<int> unlike;
    for (const int offset : Unlike(Logger.Held(), e.Working()))
        if (Logger.Carried(offset))
            unlike << offset;
    if (!unlike.isEmpty())
        return "(viii) after a Retrieve the working copy is not what the logger holds: " + FieldsAt(unlike).toStdString();
    if (const QList<int> profile = Unlike(Logger.ProfileImage(), e.Working()); !profile.isEmpty())
        return "(viii) after a Retrieve the profile does not hold the working copy: " + FieldsAt(profile).toStdString();
    if (const QByteArray side = Logger.HeldSide(); !side.isEmpty() && Logger.ProfileSide() != side)
        return "(viii) after a Retrieve the profile's block beside the image is not the logger's";
    if (!Logger.ProfileSide().isEmpty() && e.SideCopies() != Logger.ProfileSide())
        return "(viii) after a Retrieve the editor's block beside the image is not the profile's";
    if (e.Modified())
        return "(viii) after a Retrieve the editor holds a change";
    return {};
}

std::string TSequences::JudgeLoadedFile(TDriven& e, const QByteArray& fileImage, const QByteArray& before,
                                        const std::string& told)
{
    ++ReloadsJudged;
    if (fileImage.isEmpty()) {
        if (const QList<int> unlike = Judge.Differences(e.Working(), before); !unlike.isEmpty())
            return "(viii) a Load refused (told: " + told + ") changed the working copy: " + FieldsAt(unlike).toStdString();
        return {};
    }
    // The settled difference of the logger's own file holds for every K8
    // file: one whose module words are both 0 loads with a modem in slot 1.
    const bool noModule = M.Type == 17 && K8ReadU32(fileImage, kK8ModuleWord1Offset) == 0 &&
                          K8ReadU32(fileImage, kK8ModuleWord2Offset) == 0;
    if (noModule) {
        if (K8ReadU32(e.Working(), kK8ModuleWord1Offset) != 1 || K8ReadU32(e.Working(), kK8ModuleWord2Offset) != 0)
            return "(viii) a K8 file without a module loads with module words " +
                   std::to_string(K8ReadU32(e.Working(), kK8ModuleWord1Offset)) + " and " +
                   std::to_string(K8ReadU32(e.Working(), kK8ModuleWord2Offset)) + ", not a modem in slot 1";
        FNoModule = true;
    }
    // A Load keeps the logger's own address, never the file's.
    const QSet<int> address = LoggerAddressBytes();
    QList<int> unlike;
    for (const int offset : Unlike(e.Working(), fileImage))
        if (!address.contains(offset))
            unlike << offset;
    if (!unlike.isEmpty())
        return "(viii) after a Load of another file the working copy is not the file's image: " +
               FieldsAt(unlike).toStdString() + "; told: " + told;
    for (const int offset : address)
        if (e.Working().at(offset) != Logger.ProfileImage().at(offset))
            return "(viii) a Load of another file took the file's address, not the logger's";
    return {};
}

// The text the page shows beside a control as its label (a label whose
// buddy it is), as the user reads the field's name: without its
// accelerator ("&&" reads as an ampersand), its colon, and the asterisk
// that marks a value the unsafe-values box guards, before the name
// ("*&APN:") or after it ("APN*:"), both naming "APN"; empty when none.
QString LabelOf(const QWidget* control)
{
    for (const QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control) {
            const QString marked = label->text();
            QString text;
            for (qsizetype i = 0; i < marked.size(); ++i) {
                if (marked[i] == u'&' && i + 1 < marked.size())
                    ++i;
                text += marked[i];
            }
            text = text.trimmed();
            if (text.endsWith(u':'))
                text.chop(1);
            text = text.trimmed();
            if (text.startsWith(u'*'))
                text.remove(0, 1);
            else if (text.endsWith(u'*'))
                text.chop(1);
            return text.trimmed();
        }
    return {};
}

std::string TSequences::JudgeTypedText(TDriven& e, const TInput& input, const QString& shown, const QByteArray& before,
                                       bool checked, const std::string& told)
{
    ++TextsJudged;
    const TFieldAt& at = *input.At;
    const QString name = input.Control->objectName();
    const QSet<int> bytes = FieldBytes(at);
    const auto fieldOf = [&](const QByteArray& image) {
        QByteArray field;
        for (int offset = int(at.Offset); bytes.contains(offset) && offset < image.size(); ++offset)
            field += image[offset];
        return field;
    };
    const QString label = LabelOf(input.Control);
    const QString message = QString::fromStdString(told);
    const TWindows1252Text encoded = EncodeWindows1252(shown);
    if (!encoded.Whole() || !checked) {
        if (checked)
            return "(ix) " + name.toStdString() + " took \"" + shown.toStdString() + "\", whose letters " +
                   encoded.Missing.toStdString() + " the logger cannot hold";
        if (!label.isEmpty() && !message.contains(label, Qt::CaseInsensitive))
            return "(ix) the refusal of \"" + shown.toStdString() + "\" typed into " + name.toStdString() +
                   " does not name the field \"" + label.toStdString() + "\": " + told;
        for (const QChar letter : encoded.Missing)
            if (!letter.isSurrogate() && !message.contains(letter))
                return "(ix) the refusal of \"" + shown.toStdString() + "\" typed into " + name.toStdString() +
                       " does not name the letter " + QString(letter).toStdString() + ": " + told;
        // The record the field is on goes by what the working copy holds: a
        // text with a letter no stored name can hold is in the message only
        // where it quotes the letters, never as the name of a record (a
        // sensor's node that showed the name as it was typed).
        const QString typed = shown.trimmed();
        if (typed.size() > 1 && !EncodeWindows1252(typed).Whole()) {
            static const QRegularExpression kQuoted(QStringLiteral("\"[^\"]*\""));
            if (QString(message).remove(kQuoted).contains(typed))
                return "(ix) the refusal of \"" + shown.toStdString() + "\" typed into " + name.toStdString() +
                       " names a record by the refused text: " + told;
        }
        if (fieldOf(e.Working()) != fieldOf(before))
            return "(ix) \"" + shown.toStdString() + "\" typed into " + name.toStdString() +
                   " was refused, yet its field changed";
        return {};
    }
    const QByteArray field = fieldOf(e.Working());
    const qsizetype nul = field.indexOf('\0');
    const QString stored = FromWindows1252(nul < 0 ? field : field.first(nul));
    // An empty text the page shows in a form of its own (a base address's
    // "0.0.0.0"), as an editor newly opened on it shows it, once the typing
    // was left out or refused (the field kept its bytes): held, so long as
    // the form writes nothing (its binder took it as stored and counts it
    // unedited).
    if (stored.isEmpty() && !shown.isEmpty() && field == fieldOf(before))
        for (const TBound& bound : e.Bound())
            if (bound.Binder && bound.Layout == input.Layout && bound.Binder->EmptyShownAs(name) == shown &&
                !bound.Binder->Edited(name))
                return {};
    // A stored text longer than its edit, shown cut to the edit and marked
    // held, as an editor newly opened on it shows it, once the typing was
    // left out (the field kept its bytes and its binder counts it unedited).
    const auto* edit = qobject_cast<const QLineEdit*>(input.Control);
    if (edit && stored.size() > edit->maxLength() && shown == stored.left(edit->maxLength()) && IsHeld(edit) &&
        field == fieldOf(before))
        for (const TBound& bound : e.Bound())
            if (bound.Binder && bound.Layout == input.Layout && !bound.Binder->Edited(name))
                return {};
    if (stored != shown)
        return "(ix) " + name.toStdString() + " shows \"" + shown.toStdString() + "\" but holds \"" + stored.toStdString() +
               "\"";
    return {};
}

// (ii): the steps after the last Discard or Load (or Send, (v)) give, on
// an editor newly opened, the image they gave: run once the sequence ends,
// on an editor opened afresh where the first stood after the reset.
std::string TSequences::ReplayFromReset(std::unique_ptr<TDriven>& editor, const std::vector<TCommand>& commands)
{
    std::string fault;
    if (FReset < 0 || FResetBy == TStep::TimeOption)
        return {};
    // A K8 without a module loaded from its own file gains one, and the
    // tree its nodes: the steps that follow reach other pages.
    if (FNoModule && FResetBy == TStep::LoadOwn)
        return {};
    // Each image as the next page change, Save or Send takes it.
    const int from = FReset;
    const TStep by = FResetBy;
    // A K8 left on an "+ Add" node: a click there adds a record, so no
    // editor newly opened can be brought there as the user was.
    const int stand = FResetStand.Node;
    if (M.Type == 17 && (stand == K8Node::AddSensor || stand == K8Node::AddAlarm ||
                         stand == K8Node::AddSdi12Device || stand == K8Node::AddModbusDevice))
        return {};
    Prompter.Calls.clear();
    const bool endChecked = editor->CheckPages();
    const QByteArray end = editor->Working();
    const QStringList gates = FResetGates;
    editor.reset();
    // The editor newly opened is opened at the instant the reset left, so
    // the steps that follow meet the clock as they met it the first time
    // (a clock moved to the zone's next change moves to the same change).
    Logger.Rig.Clock.Advance(Logger.Rig.Clock.NowUtc().msecsTo(FResetClock));
    editor = Open(&fault);
    if (!editor)
        return fault;
    Reset(-1);
    // Where the first stood after the reset (Discard and Load keep the
    // page on show).
    TPhase replay("replay (ii)");
    StandAt(*editor, FResetStand);
    // A Load of another file: the editor newly opened is given it too,
    // and the Saves to Disk after it are made again.
    if (by == TStep::LoadFile) {
        Prompter.OpenPath = FResetFile;
        (void)editor->Run(kActionLoadConfig);
        Prompter.OpenPath.clear();
        AfterFileLoaded(*editor, FResetFile);
        StandAt(*editor, FResetStand);
    }
    std::erase_if(FSavedFiles, [&](const TSavedFile& f) { return f.Step > from; });
    for (QCheckBox* gate : editor->Frame().findChildren<QCheckBox*>())
        if (gates.contains(gate->objectName()) && !gate->isChecked())
            gate->setChecked(true);
    FLog.push_back("  replayed on an editor newly opened, on node " + std::to_string(FResetStand.Node) +
                   (gates.isEmpty() ? std::string() : ", " + gates.join(u',').toStdString() + " ticked") + ":");
    for (std::size_t i = std::size_t(from) + 1; i < commands.size(); ++i)
        if (fault = Step(editor, commands[i], int(i)); !fault.empty())
            return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
                   ", an editor newly opened breaks what the first kept: " + fault;
    ++Replayed;
    Prompter.Calls.clear();
    if (editor->CheckPages() != endChecked)
        return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
               ", the page check " + (endChecked ? "refuses" : "takes") +
               " on an editor newly opened what it " + (endChecked ? "took" : "refused") + ": " +
               Prompter.Texts().join(u'|').left(160).toStdString();
    if (const QList<int> unlike = Unlike(editor->Working(), end); !unlike.isEmpty())
        return "(ii) after " + std::string(StepName(by)) + " at step " + std::to_string(from + 1) +
               ", the steps that follow give another image than on an editor newly opened: " +
               FieldsAt(unlike).toStdString();
    return {};
}

// The pointer rule of a fixed model, null for one whose records point at
// none (the Brellow, the Brellow GT, the K4, the K6).
using TFixedPointerRule = QStringList (*)(const QByteArray&, const QByteArray&);
static TFixedPointerRule FixedPointerRuleOf(int type)
{
    switch (type) {
    case 12: return K4FXPointerFaults;
    case 13: return K9FXPointerFaults;
    case 10: return K9XPointerFaults;
    case 14: return BrellowFXPointerFaults;
    case 15: return QuendalFXPointerFaults;
    default: return nullptr;
    }
}

// The image before a step, with what the file held in the fields the
// user's own steps put back and no page change has written yet.
QByteArray TSequences::FilePutBack(const QByteArray& before) const
{
    QByteArray image = before;
    for (const auto& [at, width] : FPutBack)
        if (qsizetype(at + width) <= std::min(image.size(), FFileUnsent.size()))
            image.replace(qsizetype(at), qsizetype(width), FFileUnsent.mid(qsizetype(at), qsizetype(width)));
    return image;
}

// (vi): no pointer names a record not in use that it did not name
// before the command, nor the logger held so (a Discard or Load brings
// those back). While a Send of a file loaded, or of the defaults a Reset
// Device read, left changes in the editor (which holds what the logger did
// not take as the file had it), one the file held so passes too, where the
// user's own step put its control back (a set-back, or a pick of what it
// showed): the editor never names it again by itself.
std::string TSequences::EveryPointerInUse(TDriven& e, const QByteArray& before, const QByteArray& after, TStep step)
{
    if (M.Type != 17) {
        const TFixedPointerRule rule = FixedPointerRuleOf(M.Type);
        if (!rule)
            return {};
        ++EveryPointerJudged;
        const QStringList fromLoaded = rule(FLoaded, after);
        const bool file = !FFileUnsent.isEmpty();
        const QStringList fromFile = file ? rule(FFileUnsent, after) : fromLoaded;
        // A Reset Device's step that read the defaults in holds them whole.
        const bool readIn = (step == TStep::ResetDevice || step == TStep::ResetFault) && FDefaultsReadIn;
        const QStringList notPutBack = !file ? fromLoaded : readIn ? fromFile : rule(FilePutBack(before), after);
        for (const QString& fault : rule(before, after))
            if (fromLoaded.contains(fault) && (fromFile.contains(fault) || notPutBack.contains(fault)))
                return "(vi) " + fault.toStdString();
        // The page change wrote what was put back.
        if (!FPending)
            FPutBack.clear();
        return {};
    }
    if (after.size() != kK8ImageSize || before.size() != kK8ImageSize)
        return {};
    ++EveryPointerJudged;
    // The one exception the editor makes by design: an alarm keeps the
    // number of the sensor deleted under it, as the logger would hold
    // it, shown held under the deleted sensor's name. Its list offers that
    // entry, so the user who gave the alarm another sensor picks it again
    // (a set-back, or a pick of the held entry), and the alarm keeps the
    // number again once the pick is written (by this step, or the page
    // change after it).
    static const QRegularExpression alarmOnDeleted(
        QStringLiteral("^alarm (\\d+) watches sensor (\\d+), which is not in use$"));
    const bool picking = step == TStep::Set || step == TStep::SetHeld || step == TStep::SetBack ||
                         step == TStep::SetAllBack;
    const auto keptByDesign = [&](const QString& fault) {
        const QRegularExpressionMatch m = alarmOnDeleted.match(fault);
        if (!m.hasMatch())
            return false;
        const std::pair<int, int> kept{m.captured(1).toInt() - 1, m.captured(2).toInt()};
        if (quint8(before[k8::kAlarm + k8::kAlarmSize * kept.first + 12]) == kept.second) {
            FKeptOnDeleted.insert(kept);
            return true;
        }
        return FKeptOnDeleted.contains(kept) && (picking || FPickedBack.contains(kept));
    };
    const QStringList fromLoaded = K8PointerFaults(FLoaded, after, k8::kSensors, k8::kAlarms);
    const QStringList fromFile =
        FFileUnsent.size() != kK8ImageSize ? fromLoaded : K8PointerFaults(FFileUnsent, after, k8::kSensors, k8::kAlarms);
    const bool readIn = (step == TStep::ResetDevice || step == TStep::ResetFault) && FDefaultsReadIn;
    const QStringList notPutBack = FFileUnsent.size() != kK8ImageSize ? fromLoaded
                                   : readIn ? fromFile
                                            : K8PointerFaults(FilePutBack(before), after, k8::kSensors, k8::kAlarms);
    for (const QString& fault : K8PointerFaults(before, after, k8::kSensors, k8::kAlarms))
        if (fromLoaded.contains(fault) && (fromFile.contains(fault) || notPutBack.contains(fault)) && !keptByDesign(fault))
            return "(vi) " + fault.toStdString();
    if (!FPending)
        FPutBack.clear();
    // What the user picked in the list of the alarm on show, until the
    // alarm watches it (or another pick, or a reset, ends it).
    const int alarm = Current(e) - K8Node::FirstAlarm;
    const auto* list = e.Frame().findChild<QComboBox*>(QStringLiteral("cboAlarmSensor"));
    if (picking && alarm >= 0 && alarm < k8::kAlarms && list && list->isVisible()) {
        std::erase_if(FPickedBack, [&](const std::pair<int, int>& p) { return p.first == alarm; });
        const std::pair<int, int> pick{alarm, int(list->currentData().toLongLong())};
        if (FKeptOnDeleted.contains(pick))
            FPickedBack.insert(pick);
    }
    std::erase_if(FPickedBack, [&](const std::pair<int, int>& p) {
        return quint8(after[k8::kAlarm + k8::kAlarmSize * p.first + 12]) == p.second;
    });
    return {};
}

std::string TSequences::JudgeTakenWhole(TDriven& e, const QByteArray& heldBefore, const std::string& told,
                                        std::size_t writesFrom)
{
    if (std::string fault = JudgeSent(e); !fault.empty())
        return fault;
    if (std::string fault = JudgeLoggerHolds(e, heldBefore, told); !fault.empty())
        return fault;
    if (std::string fault = JudgeUnknownSentAgain(writesFrom); !fault.empty())
        return fault;
    return JudgeAnswersAt(e, heldBefore);
}

} // namespace editor_fidelity
