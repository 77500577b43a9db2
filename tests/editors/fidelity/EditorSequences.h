#pragma once

// The random sequences of what users do in an editor (EveryEditor/EditorProperty),
// drawn by RapidCheck over every model, and the shrunk sequences kept as rows
// (EditorPropertyRows). Where each part lives:
//   SequenceHarness.cpp     a sequence run on an editor and its logger: the
//                           images and settings it starts from, the controls
//                           it reaches and sets back, and the property test;
//   SequenceCommands.cpp    the commands a sequence draws (TStep): a new one
//                           is a TStep, a case of TSequences::Step and a weight
//                           in StepsOf;
//   SequenceInvariants.cpp  the invariants that judge them, (i) to (vi): a
//                           new one is a TSequences::Judge... member called
//                           from the command it judges;
//   ShrunkSequencesTest.cpp the shrunk failures, a row each.
#include "EditorHarness.h"
#include "PmFrame.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace editor_fidelity {

// A step of a sequence. Its numbers choose among what the editor offers
// when the step runs (the nodes of the tree, the controls on show, the
// entries of a list), so a shrunk sequence replays as printed.
enum class TStep : int {
    Show,        // A: the node, B: the tab
    Set,         // A: the control on show, B: the value
    SetHeld,     // A: the list on show that has a held entry: picked
    SetRefused,  // A: the control on show, B: which side of its range
    SetBack,     // A: a control set before, back to what it showed at load
    SetAllBack,  // every control set, back; then (i)
    Discard,
    LoadOwn,     // the logger's own file
    SaveDefault,
    Delete,      // A: the record
    Add,         // A: the kind (K8) or record, B: the entry
    Copy,        // A: the record (K8)
    TimeOption,  // B: the K8's time option; the editor opened again
    Send,        // the working copy to the logger; then (v)
    Retrieve,    // the logger's configuration read again into the editor; then (viii)
    SaveFile,    // Save to Disk, to a file of this sequence; then (vii)
    LoadFile,    // A: a file saved before (by SaveFile, or of another image, B); then (viii)
    Report,      // B: the configuration's report saved as RTF or PDF; then (vii)
    TypeText,    // A: the text field on show, B: the letters and the length; then (ix)
    Clock,       // B: minutes past the zone's next clock change; the page shown again; then (vii), (iii)
    SendFault,   // B: the fault (refused, cut, reply lost) and the request it meets; a Send; then (v)
    Cell,        // A: a cell of a grid or list on show, B: set, set and set back, or its held text typed back; then (i)
    ResetDevice, // B: the defaults file (kept, another image, none) and the answer to the question; then (v)
    ResetFault,  // B: the defaults file and the fault (as SendFault's); a Reset Device; then (v)
};

const char* StepName(TStep step);

struct TCommand {
    TCommand() = default;
    TCommand(TStep step, int a, int b) : Step(step), A(a), B(b) {}
    TStep Step = TStep::Show;
    int A = 0;
    int B = 0;
};

// As a row of its own is written.
void showValue(const TCommand& c, std::ostream& os);

// The paths held off until they are mended, each with the fault it meets:
// while one is listed, (i) or (ii) is not judged where the sequence took
// that path (the output counts them). The rows below keep each fault
// failing until its mend lands; then its entry goes. None is held off now.
// A held entry set back is also not judged by (iii) until the next reset.
struct THeldOff {
    int Type; // -1: every model
    const char* Path;
    const char* Why;
};
const std::vector<THeldOff>& HeldOffUntilMended();

// The settings a sequence runs under, and the instant the logger's clock
// (and the editor's) shows: the day the clocks change.
struct TSequenceSetting {
    TSetting Setting;
    QDateTime Now;
};

const std::vector<TSequenceSetting>& SequenceSettings();

// The images a sequence starts from.
enum TImageKind : int {
    kReferenceImage,
    kZeroImage,
    kFFImage,
    kHeldImage,
    kPointerImage,
    kWindPairImage,
    kFullImage, // the K8: every sensor and alarm slot used; the others: held levels and counts in their alarm grids
    // The K8: SDI-12 and Modbus devices with their measurements and register
    // lists, sensors reading them, a register word with a high byte of its
    // own; the K9 X and K9 FX: lookup tables holding a row count beyond
    // their limits and one their grids cannot show.
    kDeviceImage,
    // The K8: every SDI-12 and Modbus device slot used, every measurement
    // slot taken, every sensor and alarm slot used; the K9 X and K9 FX:
    // lookup tables full of rows, or holding a count their grids cannot show.
    kFullDeviceImage,
    kImageKinds,
    // Images past the kinds every model draws: the K8 reference with a
    // serial module in slot 1 in place of the modem, which only the K8's
    // sequences draw (the other models: the reference).
    kSerialModuleImage = kImageKinds,
};
const char* ImageKindName(int kind);

// Who points at what on a fixed model, where the second reading places it.
struct TReadAt {
    int Offset = 0;
    int Width = 0;
    int Count = 0;
    int Stride = 0;
    [[nodiscard]] int At(int n) const { return Offset + Stride * n; }
};

TReadAt ReadAt(const char* model, const char* control, const char* label = nullptr);

qint64 ReadWord(const QByteArray& image, const TReadAt& at, int n);
void WriteWord(QByteArray& image, const TReadAt& at, int n, qint64 value);

struct TPointerRows {
    TReadAt Source;         // a sensor's source, 0 off
    int Sdi12Source = -1;   // the source that reads an SDI-12 device
    TReadAt Device;         // an SDI-12 sensor's device (0-based)
    TReadAt Address;        // a device's address code, -1 off
    int DerivedSource = -1; // the source that derives from a sensor
    TReadAt Derived;        // a derived sensor's sensor (0-based)
    TReadAt Alarm;          // an alarm's sensor (1-based, 0 none)
    TReadAt Output;         // the analogue output's sensor (1-based, 0 none)
};

std::optional<TPointerRows> PointerRows(int type);

// A pointer an image holds: what points, the record it names, and whether
// that record is in use.
struct TPointer {
    std::string What;
    qint64 Named;
    bool Live;
};

// An SDI-12 device is on at an address of 0 to 9 and off at -1; but a
// logger whose every device address is 0 never had SDI-12 set up, and every
// device of it is off (the editor shows each "Disabled").
bool DeviceOn(const TPointerRows& p, const QByteArray& image, int device);

// The pointers an image holds on a fixed model, each with whether the record
// it names is in use.
std::vector<TPointer> FixedPointers(const TPointerRows& p, const QByteArray& image);

// The K8's records: sensor 108 bytes at 4528 (multiplier +8, source u16
// +12, related u16 +14, name +16), alarm 36 bytes at 9928 (sensor +12,
// flags +14, name +15), SDI-12 device 48 bytes at 4048 (address +0, name +1,
// variables i32 +24), the measurement map's 8-byte entries at 14680 (key
// i32, first slot +4, count +5); a source from 65 reads measurement
// source - 65.
namespace k8 {
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kAlarmSize = 36;
constexpr int kSdi12 = 4048;
constexpr int kMap = 14680;
constexpr int kSensors = 50;
constexpr int kAlarms = 100;
constexpr int kMeasurementSource = 65;

int SensorAt(int slot);
// The measurement slots the map's blocks hold.
std::set<int> HeldSlots(const QByteArray& image);
// The pointers that break the rule: a sensor on a measurement no block
// holds, a sensor naming a partner that is gone or does not name it back.
std::set<std::string> Broken(const QByteArray& image);
// The reference with what loggers in the field hold: a sensor on a
// measurement no device owns, an SDI-12 device whose block another sensor
// reads, an alarm watching a deleted sensor.
QByteArray PointerImage();
// The pointers at freed records and a wind pair under its Wind Device node
// (vector wind speed and direction, each naming the other, as the wind
// wizard makes them), with an alarm watching the speed.
QByteArray WindPairImage();
// The reference with every sensor slot used (an internal source, a name of
// its own) and every alarm slot watching one of them.
QByteArray FullImage();
// The reference with devices as a logger in the field holds them: SDI-12
// devices 1 and 2 (addresses "1" and "2", three and two measurements) and
// Modbus devices 1 and 2 (three and two variables, one of them a word whose
// high byte no list shows), each on a block of the measurement map, and
// sensors reading a measurement of each.
QByteArray DeviceImage();
// Every record slot used: the full image's sensors and alarms, the ten
// SDI-12 devices and the ten Modbus devices, whose blocks take every one of
// the 192 measurement slots; some sensors read them.
QByteArray FullDeviceImage();
} // namespace k8

// The model's reference with what its alarm grid cannot take as typed:
// levels of NaN (with a payload), infinity and minus infinity, and counts
// (a duration, a comms interval) beyond the grid's limits.
QByteArray GridHeldImage(const TModelRow& model);

// The K9 FX's reference with lookup tables holding counts: table 1 a count
// beyond the 249 rows it holds, with a NaN and an infinity among its cells
// (kDeviceImage), or full, 249 rows
// (kFullDeviceImage); table 2 a negative count, which its grid cannot show,
// with rows behind it (kDeviceImage) or a count beyond its rows
// (kFullDeviceImage). Other models: their reference.
QByteArray LookupHeldImage(const TModelRow& model, int kind);
// The K9 X's lookup block for an image kind: six rows to edit for the full
// image; eight rows under a count of 400, beyond the 319 the grid shows
// (kDeviceImage); 319 rows under a negative count, which the grid shows as
// none (kFullDeviceImage): the logger's count stays until the user changes
// the table. No rows for the others.
QByteArray K9XLookupBlock(int kind);

// The fixed models' reference with pointers at freed records: an alarm and
// the analogue output on a sensor that is off, a sensor on an SDI-12
// device that is off, a derived sensor on a sensor that is off.
QByteArray FixedPointerImage(const TModelRow& model);

class TSequences {
public:
    explicit TSequences(const TModelRow& model) : M(model), Logger(model), Judge(model)
    {
        // A dialog a step opens is closed, and said: no step waits on one.
        FDialogs.setInterval(50);
        QObject::connect(&FDialogs, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                FLog.push_back("    a dialog opened: " + modal->windowTitle().toStdString());
                modal->close();
            }
        });
    }

    // Runs one sequence; "" or the invariant it broke, with what each step did.
    std::string Run(int image, int rows, int setting, int timeOption, const std::vector<TCommand>& commands);
    // As Run, under a setting of the caller's (not one the property draws),
    // which must outlive the run.
    std::string RunUnder(const TSequenceSetting& setting, int image, int rows, int timeOption,
                         const std::vector<TCommand>& commands);

    // The number edits held at load on the pages of an image (a value
    // outside their range, or one they cannot show exactly) that show a
    // number the keys type: the node and the input that reach each, as Show
    // and Set pick them (under the C settings).
    struct THeldNumber {
        int Node;
        int Input;
        QString Name;
    };
    std::vector<THeldNumber> HeldNumbers(int image);

    // The check boxes held at load on the pages of an image (partly checked
    // for a value neither on nor off): the node and the input that reach
    // each, as Show and Set pick them (under the C settings).
    std::vector<THeldNumber> HeldChecks(int image);
    // The spin boxes and time edits held at load on the pages of an image
    // (showing a held value's text), as HeldChecks finds its boxes.
    std::vector<THeldNumber> HeldSpinsAndTimes(int image);

    // The sensors with a source list and an offset edit, with the last
    // other entry of the list after which the offset is offered (a pulse or
    // counter source at load greys it out on some models; the keys that
    // reach the last entry pass the sources below it, pulse ones among
    // them): the node, the source's input, the entry and the offset's
    // inputs then.
    struct TSourceOffset {
        int Node = 0;
        int Source = 0;
        int Entry = 0;
        int Offset = 0;
        QString Name;
    };
    std::vector<TSourceOffset> SourceOffsets(int image);

    // The first node whose page offers every control named (on show,
    // enabled and open to typing) at load, and the input that reaches each
    // there, in the order named, as Show and Set pick them (under the C
    // settings); nothing when no page offers them all.
    struct TNamedInputs {
        int Node = 0;
        std::vector<int> Inputs;
    };
    std::optional<TNamedInputs> NamedInputs(int image, const QStringList& names);

    bool HoldOff = true; // the property leaves the paths held off; a row does not
    int Unjudged = 0;    // judgements left out on a path held off
    int NotSetBack = 0;  // (i) left out: a control the harness could not set back
    std::map<std::string, int> NotSetBackWhy; // which control, of what kind, and why
    std::map<std::string, int> Missed;        // of those, set-backs the user has a way to make
    int Sequences = 0;
    int Commands = 0;    // steps run, the replays of (ii) among them
    struct TCount {
        qint64 Sequences = 0;
        qint64 Commands = 0; // as drawn, without the replays
        qint64 Ms = 0;
    };
    TCount Drawn;           // the sequences drawn, up to the first that breaks an invariant
    TCount Shrunk;          // then the shorter forms of it RapidCheck tries
    bool Shrinking = false; // one broke an invariant: RapidCheck shrinks it
    std::map<std::string, int> Done; // steps that did something, by kind
    int JudgedSetBack = 0;           // (i) judged
    int JudgedUnknown = 0;           // of those, where a cut Send's write left bytes unknown
    int ReadBackAfterACut = 0;       // cut Sends whose editor read those bytes once the link was back
    int SendsJudged = 0;             // (v) judged: Sends the logger took
    int AddressesJudged = 0;         // (v) judged: where the logger answers after a Send it took whole
    int FaultySendsJudged = 0;       // (v) judged: Sends a fault met
    int ResetsJudged = 0;            // (v) judged: Reset Devices the logger took whole
    int Replayed = 0;                // (ii) judged by a replay
    int PagesJudged = 0;             // (iii) judged
    int PointersJudged = 0;          // (iv) judged
    int EveryPointerJudged = 0;      // (vi) judged
    int UntouchedJudged = 0;         // (vii) judged
    int ReloadsJudged = 0;           // (viii) judged
    int TextsJudged = 0;             // (ix) judged
    // The pumps of the logger's clock so far (the waits of the program and
    // of the harness), for the trace.
    [[nodiscard]] qint64 Pumps() const { return Logger.Rig.Clock.PumpCount(); }

private:
    struct TTouched {
        int Node;
        QPointer<QWidget> Control;
        QString Name;
        QVariant State;      // what it showed at load
        bool Held = false;   // marked held at load
        bool EmptyShown = false; // an empty stored text shown as a default
        QString Text;            // a list's entry at load, as it reads
        std::optional<TFieldAt> At; // the image field it shows, where the page binds one
    };
    // Why a path is held off for this model; null when it is not.
    const char* HeldOffWhy(const char* path) const;
    struct TInput {
        QWidget* Control;
        const TImageLayout* Layout; // null: a control the page fills itself
        std::optional<TFieldAt> At;
    };

    // The controls held at load on the pages of an image that `kind` takes,
    // each met once: the node and the input that reach it, named as `name`
    // names it (an empty name passes it by), under the C settings.
    std::vector<THeldNumber> HeldControls(int image, const std::function<bool(const TInput&)>& kind,
                                          const std::function<QString(const TInput&)>& name);

    QByteArray ImageOf(int kind, int rows);
    QByteArray Side() const;
    std::optional<int> Target(TDriven& editor) const;
    // The comms address the logger answers at, where the editor has one to
    // send (Target): what a set-back must leave the editor sending.
    std::optional<int> LoggerAnswersAt(TDriven& editor) const;
    std::unique_ptr<TDriven> Open(std::string* fault);
    void Reset(int step);
    // The "Allow changes to unsafe values" boxes ticked in the editor: the
    // user's own leave in this editor, kept beside the image, not in it.
    static QStringList GatesTicked(TDriven& editor);
    // Where the editor stands: its node, the K8's page tab and the tabs on
    // show.
    struct TStand {
        int Node = -1;
        int PageTab = -1;
        std::vector<std::pair<QString, int>> Tabs;
    };
    TStand Stand(TDriven& editor) const;
    void StandAt(TDriven& editor, const TStand& stand);
    QSet<int> StampBytes() const { return Judge.StampBytes(); }
    // The bytes (a K8's by parameter) where two images differ, the stamp aside.
    QList<int> Unlike(const QByteArray& a, const QByteArray& b) const;
    QString FieldsAt(const QList<int>& offsets) const;

    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree) const;
    int Current(TDriven& editor) const;
    // The controls on show a user changes a value with, bound or the page's own.
    std::vector<TInput> Inputs(TDriven& editor);
    void Touch(TDriven& editor, const TInput& input);
    // Notes what each control on show shows, once a node since the last
    // reset: what it showed at load, before any change of this page.
    void NoteFirstShown(TDriven& editor);
    // A control a box of its page hides or greys, the box back as loaded:
    // the user ticks (or clears) the box, which brings the control, and the
    // box goes back once the control is set back. Whether the control is
    // on show: the box flipped, or null.
    const TTouched* ReachThroughBox(TDriven& editor, const TTouched& t);
    static QString ListText(const QWidget* control);
    // Whether the touched control shows again what it showed at load: a
    // list, the entry that reads as its entry at load did.
    static bool ShowsAsLoaded(const TTouched& t);
    // Sets the touched control back as the user does; whether it shows what
    // it showed at load. A list's entry at load is picked again where it
    // stands now. A held entry goes once the list is filled from a value
    // the user picked; an entry the list offers that reads the same (the
    // "Disabled" of a device never set up, whose stored 0 the list held) is
    // then the user's way back. A held code no entry reads as ("(stored:
    // 9)") has none: the set-back is not made, and (i) not judged.
    static bool PutBack(const TTouched& t, QTreeWidget& tree);
    bool Reach(TDriven& editor, const TTouched& t);
    // Why a touched control could not be set back: its kind, name and
    // what stood in the way (gathered by kind of reason, not by value).
    // Where the user has no way back to what a control showed at load, so
    // that (i) cannot be judged: a line edit held at load (it showed the
    // nearest text it could, and typed back that text is a value of the
    // user's); a list's held entry once a fill from the user's pick dropped
    // it, where no entry the list offers reads the same. A check box partly
    // checked at load has one: the click after off (PutBack's second).
    static bool NoWayBack(const TTouched& t);
    std::pair<std::string, bool> WhyNotBack(const TTouched& t, bool reached) const;
    std::string Why(const TTouched& t, bool reached) const;
    static QString Shown(const QWidget* control);
    // Sets control to a value of its kind chosen by b; what it did, or "".
    std::string SetTo(TDriven& editor, const TInput& input, int b);

    std::string Step(std::unique_ptr<TDriven>& editor, const TCommand& c, int index);

    template <typename TLog>
    std::string RecordStep(TDriven& e, const TCommand& c, const TLog& log);

    // (vi): no pointer names a record not in use that it did not name
    // before the command, nor the logger held so (a Discard or Load brings
    // those back).
    // (iii), after a page change.
    std::string JudgePageShown(TDriven& e, const std::string& at);
    // (i), after every control was set back (SetAllBack).
    // beforeCheck: the working copy as the page check after the set-backs
    // found it.
    std::string JudgeAllSetBack(TDriven& e, bool all, bool checked, const std::string& told,
                                const QByteArray& beforeCheck, const QString& heldTimeStuck,
                                const std::function<void(const std::string&)>& log);
    // (ii), at a Discard (offered or not).
    std::string JudgeDiscarded(TDriven& e, bool offered);
    // (v): after a Send the logger took, the logger and the profile hold the
    // working copy; after one refused, the profile is as it was.
    std::string JudgeSent(TDriven& e);
    std::string JudgeNotSent();
    // (v), after a Send the logger took whole: the logger answers at the
    // address the editor sent and shows (a fixed model's target, a K8's
    // address parameter where the Send carried a new one; else where it
    // answered before), and the profile goes to it there; a module's
    // profile goes to the address the text it took carries. After a Send
    // the logger did not take whole (refused by the page check, failed, or
    // met by a fault): the profile goes where the logger answers, or holds
    // that address as the one to ask at first. heldBefore: what the logger
    // held before the Send.
    std::string JudgeAnswersAt(TDriven& e, const QByteArray& heldBefore, bool whole = true);
    // (v), after any Send: the image the editor takes as the logger's (its
    // binder's loaded image, what set-backs and Discard measure against) is
    // what the logger holds, byte for byte; and neither the message nor an
    // editor with nothing left to send says the Send went through unless
    // the logger holds the whole working copy. The block beside the image
    // is judged alike: the profile's is the logger's, and an editor with
    // nothing left to send holds it too. heldBefore: what the logger held
    // before the Send. A Send the editor's own check stopped before
    // any request went out (reached false) leaves the editor as it stood
    // before it was pressed: its loaded image is not judged then (a record
    // the tree wrote whole is, for its page, as the tree made it, until a
    // Send reaches the logger).
    std::string JudgeLoggerHolds(TDriven& e, const QByteArray& heldBefore, const std::string& told,
                                 bool reached = true);
    // (ii), at a Load of the logger's own file; a K8 without a module gains
    // one (settled).
    std::string JudgeOwnFileOfNoModule(TDriven& e);
    std::string JudgeLoadedOwn(TDriven& e);
    // (iv), after a record deleted, added or copied.
    std::string JudgeK8Pointers(const QByteArray& before, const QByteArray& after);
    std::string JudgeFixedPointers(const TPointerRows& rows, const QByteArray& before, const QByteArray& after);
    // What a report, a Save to Disk or the clock moved must leave as it was
    // ((vii)): the working copy and the blocks beside it, what is offered,
    // the profile, the logger, and what the controls on show show.
    struct TUntouched {
        QByteArray Working;
        QByteArray Side;
        std::string Offered;
        bool Modified = false;
        QByteArray Profile;
        QByteArray ProfileSide;
        QByteArray Held;
        int Node = -1;
        std::vector<std::pair<QString, QVariant>> Shown;
    };
    TUntouched Untouched(TDriven& e);
    // (vii): nothing of before changed by what (a report, a Save to Disk,
    // the clock moved); the stamp aside for a Save.
    std::string JudgeUntouched(TDriven& e, const TUntouched& before, const std::string& what, bool stampAside,
                               bool shownToo);
    // A Reset Device of a module's defaults whose comms address it cannot
    // answer at: refused before anything went, the field named, nothing
    // of the editor or the profile changed.
    std::string JudgeAddressRefused(TDriven& e, const TUntouched& before, bool reached, const std::string& told);
    // (viii), after a Retrieve: the working copy and the blocks beside it are
    // what the logger holds, and so is the profile.
    std::string JudgeRetrieved(TDriven& e);
    // (viii), after a Load of another file: the working copy is the image the
    // file holds, the stamp and the logger's own address aside.
    std::string JudgeLoadedFile(TDriven& e, const QByteArray& fileImage, const QByteArray& before, const std::string& told);
    // (ix), a text typed into a text field and the page check run: refused
    // naming the field and the letters, or stored as the field shows it.
    std::string JudgeTypedText(TDriven& e, const TInput& input, const QString& shown, const QByteArray& before,
                               bool checked, const std::string& told);
    // The bytes the logger's own address takes, which a Load keeps.
    QSet<int> LoggerAddressBytes() const;
    // The image bytes a write request carries (a register or memory write
    // of a fixed model's image); none for a read, a block beside the image
    // or an address kept apart from it.
    std::set<int> ImageBytesOf(const TPmFrame& request) const;
    // The image bytes a read request asks for.
    std::set<int> ImageBytesReadBy(const TPmFrame& request) const;
    // The image bytes a write of length bytes at address carries (registers:
    // the first register, words low byte first).
    std::set<int> ImageBytesAt(bool registers, int address, int length) const;
    // (v), after a Send the logger took whole: it carried again every byte
    // of FUnknown (writes the logger took from writesFrom on).
    std::string JudgeUnknownSentAgain(std::size_t writesFrom) const;
    // (v), after a Send or a Reset Device the logger took whole: the four
    // judgements above, the first fault.
    std::string JudgeTakenWhole(TDriven& e, const QByteArray& heldBefore, const std::string& told,
                                std::size_t writesFrom);
    // A Reset Device can go: the model has one and the page on show is
    // taken first (as a page change takes it, so that a refusal after the
    // question is the defaults'). What stops it is logged.
    [[nodiscard]] bool ResetCanStart(TDriven& e, const std::function<void(const std::string&)>& log);
    // What the logger holds becomes what set-backs and Discard judge
    // against (after a Send or a Retrieve).
    void RebaseOnLogger(TDriven& e, int index, TStep by, const QByteArray& held);
    // After a Discard or a Load of the logger's own file: the set-backs
    // judge against the logger's image again.
    void BackToLogger();
    // After a Load of another file: the set-backs judge against it.
    void AfterFileLoaded(TDriven& e, const QString& path);
    // The editor on the profile as it stands (Open puts FImage into the
    // logger and the profile first).
    std::unique_ptr<TDriven> OpenEditor(std::string* fault);
    // A file of another image than the sequence's, written as the model's
    // files are; empty where none can be written.
    QString OtherImageFile(int b);
    // (ii), once the sequence ends: its steps since the last reset replayed
    // on an editor newly opened.
    std::string ReplayFromReset(std::unique_ptr<TDriven>& editor, const std::vector<TCommand>& commands);
    std::string EveryPointerInUse(TDriven& e, const QByteArray& before, const QByteArray& after, TStep step);

    std::string Drive(const std::vector<TCommand>& commands);

    // A cell of a grid or an item list the user changed since the last
    // reset: where it stands, and what it showed before the first change.
    struct TCellTouched {
        TStand Stand;
        QString View;
        int Row = 0;
        int Column = 0;
        QString Text;
        bool Held = false;
    };
    // The cells of the grids and item lists on show that the user edits in
    // place: an editor F2 opens, or a check.
    struct TCellAt {
        QAbstractItemView* View;
        int Row;
        int Column;
    };
    std::vector<TCellAt> Cells(TDriven& editor);
    // The cell's text (a check: "checked" or "unchecked").
    static QString CellText(const QAbstractItemView& view, int row, int column);
    // Changes the cell as b picks, or puts text into it as the user does;
    // what it did, "" for nothing.
    std::string ChangeCell(QAbstractItemView& view, int row, int column, int b);
    bool PutCell(QAbstractItemView& view, int row, int column, const QString& text);
    // The touched cell's view, on show again; null where it cannot be reached.
    QAbstractItemView* ReachCell(TDriven& editor, const TCellTouched& t);
    std::string CellStep(TDriven& e, const TCommand& c, const std::function<void(const std::string&)>& log);
    // A Send (SendConfig) or a Reset Device (ResetDevice) that a fault
    // meets, as c.B chooses it; then (v).
    std::string FaultyStep(std::unique_ptr<TDriven>& editor, const TCommand& c, int index,
                           const std::function<void(const std::string&)>& log);
    // Reset Device taken whole: the logger, the profile, the editor's
    // loaded image and its pages hold the defaults (the stamp and the
    // logger's own address aside), and the data pointers are cleared where
    // the model has them; then what the logger holds is the new reset.
    // pointers: judge the pointers' write too (no fault met it).
    std::string JudgeReset(TDriven& e, const QByteArray& defaults, const QByteArray& heldBefore,
                           std::size_t writesFrom, const std::string& told, const std::string& at, bool pointers,
                           int index, TStep by);
    // Whether a Reset Device the logger took whole left the editor with a
    // change only in the block beside the image (which the defaults do not
    // carry): it wrote, the logger holds the working copy, and its block
    // beside the image is not the editor's.
    [[nodiscard]] bool ResetLeftTheSideBlock(TDriven& e, std::size_t writesFrom);
    // The defaults file a Reset Device reads, as c.B sets it up: the one
    // there (a Save as Default's), else one of another image, or none. A
    // replay finds it as the first run did at that step. Its image, or
    // nothing where there is none.
    std::optional<QByteArray> PlaceDefaults(int b, int index);
    QString DefaultsFile() const;
    std::map<int, std::optional<QByteArray>> FDefaultsAt; // the defaults file each Reset Device found
    std::vector<TCellTouched> FCells;

    const TModelRow& M;
    TLogger Logger;
    TEnumeration Judge; // reads a page back as the enumeration does
    TRecordingPrompter Prompter;
    const TSetting* FSetting = nullptr;
    QByteArray FImage; // what the logger held at the last reset: an editor newly opened opens on it
    // What the logger holds after the Send the set-back judge ran itself
    // (its stamp): the next reset takes it as FImage, so that an editor
    // newly opened there finds the logger as the first editor did; a
    // replay from a reset before that Send runs the Send again itself.
    std::optional<QByteArray> FJudgeSent;
    std::optional<QByteArray> FSentSide; // the block beside the image a Send left in the logger
    // Where the logger answers once a Send moved it (an editor newly opened
    // on what it holds finds it, and the profile, there); none: the rig's.
    std::optional<int> FAnswersAt;
    QByteArray FLoaded;
    QByteArray FLoadedSide;
    std::optional<int> FLoadedTarget;
    QByteArray FHeld;
    int FAddress = 0;
    QString FOwnFile;
    std::vector<TImageRow> FFieldImages;
    std::vector<TTouched> FTouched;
    std::map<std::pair<int, const QWidget*>, std::tuple<QVariant, bool, QString>> FFirstShown;
    bool FStructural = false; // a record deleted, added or copied since the last reset
    bool FPending = false;    // a control changed since the last page change
    int FReset = -1;          // the step of the last Discard, Load, Send or new editor
    TStep FResetBy = TStep::Discard;
    TStand FResetStand;
    QDateTime FResetClock;   // the logger's clock at the last reset: the replay of (ii) starts from it
    QStringList FResetGates; // the unsafe values' boxes ticked when the last Send reset
    // "SaveDefault" met in this sequence: its stamp outlives a Discard that
    // finds nothing to discard.
    const char* FSavedDefault = nullptr;
    bool FNoModule = false; // a K8 without a module loaded from its own file in this sequence
    std::set<QString> FHeldBack; // controls set back to a held entry ("HeldSetBack")
    // The K8 alarms (0-based) that kept the number of a sensor deleted under
    // them, with that number, since the last reset; and those whose list the
    // user set back to that number, not yet written ((vi)).
    std::set<std::pair<int, int>> FKeptOnDeleted;
    std::set<std::pair<int, int>> FPickedBack;
    std::set<QString> FTypedForms; // fields typed before a Send a fault met: the form shown is the user's
    // Numbers typed before a Send the logger took: where it held their
    // bytes already the editor has nothing to show again, and the form
    // stays the user's as long as it reads as the stored number.
    std::set<QString> FTypedSent;
    // beforeCheck: the working copy as the page check found it; a refusal
    // that wrote into it anyway is told in wrote.
    [[nodiscard]] bool RefusesLoadedRates(TDriven& e, const std::string& told, const QByteArray& beforeCheck,
                                          std::string& wrote) const;
    int FImageKind = 0;          // the image the sequence started from
    // What the logger holds (its image, the blocks beside it, the address a
    // Send goes to): FLoaded and the rest are these, or a loaded file's.
    QByteArray FLoggerLoaded;
    QByteArray FLoggerSide;
    std::optional<int> FLoggerTarget;
    // The image bytes of a write a Send's link was cut at (a fixed model's):
    // the request went out and no answer came, so the editor cannot know
    // whether the logger took them. They stay a change, also set back or
    // discarded, and go again with the next Send, until a Send the logger
    // takes whole; an editor newly opened (a Retrieve among them) knows
    // nothing of them. The K8 needs none: once the link is back it reads
    // what the logger holds.
    std::set<int> FUnknown;
    bool FFromFile = false; // the editor holds a file loaded since the last reset
    // The file's image while a Send after its Load left changes in the
    // editor (or the defaults' while the Send of a Reset Device did): what
    // the logger did not take the editor still holds as the file had it,
    // held values too.
    QByteArray FFileUnsent;
    // This step's Reset Device read its defaults into the editor: what it
    // holds of them then is the file's in whole. (A reset that stopped short,
    // with no file, answered No or refused, read nothing: the page check it
    // made first is a page change like any other.)
    bool FDefaultsReadIn = false;
    // The image fields (offset, width) of the controls the user's own step
    // put back as they showed at load (set back, or picked as they showed),
    // until the step or the page change after it writes them ((vi)).
    std::map<quint32, quint32> FPutBack;
    void NotePutBack(const TTouched& t, bool back);
    void NotePickOnShow(TDriven& e, const QWidget* control);
    [[nodiscard]] QByteArray FilePutBack(const QByteArray& before) const;
    bool FSavedToDisk = false; // a Save to Disk since the last reset: its stamp is a change
    QString FResetFile;     // the file the last reset loaded (LoadFile)
    struct TSavedFile {
        QString Path;
        QByteArray Image; // the working copy the Save wrote
        int Step = -1;    // the step that saved it
    };
    std::vector<TSavedFile> FSavedFiles; // this sequence's Saves to Disk
    std::map<int, QString> FOtherFiles;  // files of other images, by kind
    std::vector<std::string> FLog;
    QTimer FDialogs;
};

// The steps a model draws, weighted.
std::vector<TStep> StepsOf(const TModelRow& model);

// The editor's model of a type (its defaults file, its stamp).
const TEditorModel& EditorModelOf(int type);

// The place of a model (by its type) in Models().
int ModelIndex(int type);

// A sequence as a row below is written.
struct TSequenceRow {
    int Type;
    int Image;
    int Rows;
    int Setting;
    int Option;
    std::vector<TCommand> Steps;
};

std::string RowText(const TSequenceRow& row);

// The kind of a failure: its first line, the numbers in it left out (the
// sensor, the byte), so that one fault met on many records counts once.
std::string FaultKind(const std::string& fault);

// Runs a shrunk sequence with nothing held off: it must keep every invariant.
void RunRow(const TSequenceRow& row);

} // namespace editor_fidelity
