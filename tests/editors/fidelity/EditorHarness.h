#pragma once

// The editors driven through their widgets, for the enumerations and the
// random sequences beside them: the loggers (simulated, over real sockets
// and ptys) and the profiles that reach them, the models and their images,
// the regional settings and zones, and the steps a user takes in a tree,
// a page and a grid. Each editor test of this folder includes it; what it
// declares is defined in EditorHarness.cpp, and the enumeration's judge
// (TEnumeration) in EditorEnumerationsTest.cpp.

#include "../../device/FixedEditorDevice.h"

#include "../../device/EditorReferenceImages.h"
#include "../../device/FieldOnShow.h"
#include "../../device/FixedFrames.h"

#include "../../config/models/BrellowFXTestImage.h"
#include "../../config/models/BrellowTestImage.h"
#include "../../config/models/ImageBytes.h"
#include "../GridCellEditing.h"
#include "../../config/models/K4FXTestImage.h"
#include "../../config/models/K4TestImage.h"
#include "../../config/models/K6TestImage.h"
#include "../../config/models/K8TestImages.h"
#include "../../config/models/K9FXTestImage.h"
#include "../../config/models/QuendalFXTestImage.h"
#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowGTText.h"
#include "BrellowImage.h"
#include "ConfigHelpers.h"
#include "ConfigTree.h"
#include "DeviceMap.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "ModelPlans.h"
#include "Clock.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8EditorLayout.h"
#include "K8Image.h"
#include "K8PointerRule.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "LookupTable.h"
#include "QuendalFXImage.h"
#include "../../device/SecondReadingLookup.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TNumericEditFilter.h"
#include "TPageTree.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "Property.h"
#include "TestSupport.h"
#include "Windows1252.h"
#include "TfrContentFrame.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK8.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"
#include "K4FXReport.h"
#include "K9FXReport.h"
#include "TReport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace editor_fidelity {

// The seed of the run: VANTELO_FIDELITY_SEED, or one from the clock, so
// each run of the suite drives another sample.
quint32 RunSeed();

bool Trace();

// ---------------------------------------------------------------------------
// A prompter that records every call and answers as a user would: Yes to
// the questions of Discard and Send, the file name of a Save.

class TRecordingPrompter final : public TPrompter {
public:
    struct TCall {
        QString Text;
        TDialogType Type;
        int Buttons;
    };

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int = 0) override
    {
        Calls.push_back({text, type, buttons});
        if (buttons & TButton::Yes)
            return AnswerYes ? TModalResult::Yes : (buttons & TButton::Cancel) ? TModalResult::Cancel : TModalResult::No;
        return DefaultModalResult(buttons);
    }
    std::optional<QString> InputBox(const QString& caption, const QString&, const QString&, bool) override
    {
        Calls.push_back({QStringLiteral("input: ") + caption, TDialogType::Custom, 0});
        return std::nullopt;
    }
    QString OpenFileName(const QString& caption, const QString&, const QString&) override
    {
        if (OpenPath.isEmpty())
            Calls.push_back({QStringLiteral("open: ") + caption, TDialogType::Custom, 0});
        return std::exchange(OpenPath, QString());
    }
    QString SaveFileName(const QString& caption, const QString&, const QString&) override
    {
        if (SavePath.isEmpty())
            Calls.push_back({QStringLiteral("save: ") + caption, TDialogType::Custom, 0});
        return std::exchange(SavePath, QString());
    }
    QString ExistingDirectory(const QString& caption, const QString&) override
    {
        Calls.push_back({QStringLiteral("folder: ") + caption, TDialogType::Custom, 0});
        return QString();
    }

    [[nodiscard]] QStringList Texts() const
    {
        QStringList texts;
        for (const TCall& call : Calls)
            texts << call.Text;
        return texts;
    }
    [[nodiscard]] bool Asked() const
    {
        return std::any_of(Calls.begin(), Calls.end(), [](const TCall& c) {
            return (c.Buttons & (TButton::Yes | TButton::No | TButton::Cancel | TButton::Retry)) != 0 ||
                   c.Type == TDialogType::Custom;
        });
    }

    std::vector<TCall> Calls;
    bool AnswerYes = true;
    QString SavePath; // the answer of the next Save; then cancelled
    QString OpenPath; // the answer of the next Load; then cancelled
};

// ---------------------------------------------------------------------------
// The regional settings and zones, for the editor and for the process.

struct TSetting {
    const char* Name;
    const char* Zone;
    QLocale Locale;
};

const std::vector<TSetting>& Settings();

class TSettingScope {
public:
    explicit TSettingScope(const TSetting& setting)
        : FZone(setting.Zone), FLocale(setting.Locale),
          FNumbers(setting.Locale.language() == QLocale::German ? "de_DE.UTF-8" : "C")
    {
    }
    [[nodiscard]] bool Ok() const { return FZone.Ok() && FNumbers.Ok(); }

private:
    TScopedTimeZone FZone;
    TDefaultLocale FLocale;
    TProcessNumberLocale FNumbers;
};

// ---------------------------------------------------------------------------
// One fault the enumeration found: reported once per kind and field, with
// how often it was seen and the first place.

struct TFault {
    char Check;      // 'a' to 'e', 'g' a grid cell, 'r' a refusal
    QString Field;   // the field's path, its offset, or a page
    QString What;    // what went wrong
    QString Where;   // the first image, setting and node
};

class TFaults {
public:
    void Add(char check, const QString& field, const QString& what, const QString& where)
    {
        // One entry per row of the table and kind of fault: the instances of
        // a repeated row and the values seen count into it.
        static const QRegularExpression kNumbers(QStringLiteral("[0-9a-f]{4,}|[0-9]+"));
        static const QRegularExpression kShown(QStringLiteral("shows \\S+ for the stored \\S+"));
        const QString key = QString(QChar::fromLatin1(check)) + u'|' + QString(field).replace(kNumbers, QStringLiteral("#")) +
                            u'|' + QString(what).replace(kShown, QStringLiteral("#")).replace(kNumbers, QStringLiteral("#")).left(50);
        auto it = FSeen.find(key);
        if (it != FSeen.end()) {
            ++FList[it->second].second;
            return;
        }
        FSeen.emplace(key, FList.size());
        FList.push_back({{check, field, what, where}, 1});
    }
    [[nodiscard]] bool Empty() const { return FList.empty(); }
    // Leaves out the faults pred names (no fault is added afterwards).
    template <typename TPred>
    void Drop(TPred pred)
    {
        std::erase_if(FList, [&](const auto& entry) { return pred(entry.first); });
        FSeen.clear();
    }
    [[nodiscard]] std::string Report(const char* editor) const
    {
        std::string out;
        for (const auto& [fault, count] : FList)
            out += QStringLiteral("  %1 (%2) %3: %4 [x%5; first: %6]\n")
                       .arg(QString::fromLatin1(editor), QString(QChar::fromLatin1(fault.Check)), fault.Field,
                            fault.What)
                       .arg(count)
                       .arg(fault.Where)
                       .toStdString();
        return out;
    }

private:
    std::map<QString, std::size_t> FSeen;
    std::vector<std::pair<TFault, int>> FList;
};

// Milliseconds spent per step, for the trace.
std::map<std::string, qint64>& PhaseTimes();

// How often each was timed.
std::map<std::string, qint64>& PhaseCounts();

class TPhase {
public:
    explicit TPhase(const char* name) : FName(name) { FTimer.start(); }
    ~TPhase()
    {
        PhaseTimes()[FName] += FTimer.elapsed();
        ++PhaseCounts()[FName];
    }
    TPhase(const TPhase&) = delete;
    TPhase& operator=(const TPhase&) = delete;

private:
    const char* FName;
    QElapsedTimer FTimer;
};

// What the run drove, for its output.
struct TFigures {
    int Images = 0;
    int Opened = 0;      // editors opened (image x setting)
    int Pages = 0;       // nodes and tabs shown
    int Widgets = 0;     // bound controls read back (b)
    int Held = 0;        // of those, shown as held
    int Unreadable = 0;  // bound controls the binder never writes (labels, shown-only fields)
    int Changed = 0;     // controls changed, saved, discarded and sent (c)-(e)
    int OwnChanged = 0;  // controls of the pages' own changed and discarded (d)
    int Refused = 0;     // changes a model rule refused (the message names why)
    int Unchangeable = 0;// bound controls the user cannot change there (hidden, disabled)
    int CutTexts = 0;    // texts sent that fill their field without a zero byte (the module's text)
    int GridCells = 0;   // grid cells opened and left without a change
    int GridCellsSaved = 0; // grid cells typed and saved
    int NotOnShowAfterDiscard = 0; // controls Discard took off the page (another node or tab shown)
    int NotAgainAfterDiscard = 0;  // controls on show but not changeable again after Discard: (c) and (e) left out
    int TypedAndSent = 0;         // texts typed while Send waited that the send carried
    int TypedAndStillChanged = 0; // such texts the send did not carry, still a change
    int ReadingRows = 0;          // controls judged by the second reading's range, list and format
    int ShowsDiffer = 0;          // of those, shown otherwise than the reading says (settled or not)
    int ReportLines = 0;          // report lines compared with what their page shows
    int HeldReportLines = 0;      // of those, lines of held controls compared with the stored value
    int Composites = 0;           // K8 fields the frame shows itself judged by the second reading
    int ShownAsLoaded = 0;        // number edits showing the stored value in the text the logger's shows in (b)
    std::set<QString> SettledSeen; // the settled differences met, as "Model@Offset/BitShift what"
};

// What a control shows, as a report line would print it: a check box as
// YES or NO; nothing for a box partly checked or a password.
std::optional<QString> PageValue(const QWidget* control);

// ---------------------------------------------------------------------------
// The models.

enum class TLoggerKind { Registers, Module, Delta };

struct TModelRow {
    const char* Name;
    int Type;
    const TImageLayout& Layout;
    int Stamp;                 // image offset of the 4-byte time stamp; -1: none
    TLoggerKind Logger;
    quint16 FirstRegister;     // the register of image byte 0
    int RegisterBytes;         // image bytes held in registers
    // Image bytes held in device memory: (image offset, memory address, bytes).
    std::vector<std::tuple<int, quint16, int>> Memory;
    std::function<QByteArray()> Reference;
};

// The Brellow GT reference with a port speed chosen (0, none, is the
// all-zero image's) and an address of its own.
QByteArray GTReference();

// A K8 as one is set up: a site, the logger's address, a Wi-Fi password,
// a modem in slot 1, two sensors and an alarm on the first.
QByteArray K8Reference();

const std::vector<TModelRow>& Models();

// ---------------------------------------------------------------------------
// The images.

struct TImageRow {
    QString Name;
    QByteArray Image;
    bool Fixed; // one of the six images every editor gets (not a field image)
};

bool IsSignedKind(TFieldKind kind);

bool IsIntegerKind(TFieldKind kind);

const char* ReadingModel(const TImageLayout& layout);

// The list a reading row gives, kept for the run.
std::span<const TImageChoice> ReadingChoices(const SecondReading::TReadField& r);

// The row with the range and list the second reading gives for its bytes,
// where the reading has a row there and its difference from the table is not
// one of the settled ones; otherwise the table's row. Flags keep their two
// states.
TImageField Expected(const TImageLayout& layout, const TFieldAt& at);

// The stored words that lie outside a row: its minimum - 1 and maximum + 1
// where the word can hold them, every code between a list's first and last
// that the list does not hold, a flag's words other than 0 and 1, a time of
// day's first impossible values, and a text one character longer than the
// editor writes.
std::vector<std::pair<QString, QByteArray>> OutsideValues(const TImageField& f, quint32 offset,
                                                          const QByteArray& reference);

// One image per outside value of every row of the field table, at one
// instance of the row (chosen by the seed) in the reference image.
std::vector<TImageRow> FieldImages(const TModelRow& model, quint32 seed);

// ---------------------------------------------------------------------------
// The logger of a model, and an editor opened on its profile.

// One binder of an editor: the layout it binds and the block it writes.
struct TBound {
    TImageBinder* Binder;
    const TImageLayout* Layout;
    QByteArray* Block;
    QString BlockName; // "" for the image
};

class TDriven {
public:
    virtual ~TDriven() = default;
    [[nodiscard]] virtual QWidget& Frame() = 0;
    [[nodiscard]] virtual QTreeWidget& Tree() = 0;
    [[nodiscard]] virtual QByteArray& Working() = 0;
    [[nodiscard]] virtual std::vector<TBound> Bound() = 0;
    // The blocks the editor keeps beside the image (sampler, lookup table).
    [[nodiscard]] virtual QByteArray SideCopies() = 0;
    // The pages on show (a page of tabs: the one on show; the K8: each tab).
    [[nodiscard]] virtual QList<QWidget*> PagesOnShow() = 0;
    // The page check every page change runs; false after its message.
    virtual bool CheckPages() = 0;
    virtual bool Run(int tag) = 0;
    virtual bool CanLeave() = 0;
    virtual bool Modified() = 0;
    // The K8's bar of the pages a node shows, one tab each; null for a
    // stack of pages.
    [[nodiscard]] virtual QTabBar* PageTabs() { return nullptr; }
    // The configuration report the editor writes of its working copy, for
    // the models that have one.
    [[nodiscard]] virtual std::optional<TReport> Report(const QLocale&) { return std::nullopt; }
};

// What the window's event loop does between two presses: the widgets given
// up with deleteLater (a grid's replaced cell widgets) go.
void AsTheEventLoopDoes();

// Whether the editor offers the action of tag now.
bool Offered(TDriven& editor, int tag);

// Discard's and Send's enabling, as "DS", "D-", "-S" or "--".
std::string OfferedNow(TDriven& editor);

template <typename TFrame>
bool RunAction(TFrame& frame, int tag)
{
    if (!RunEditorAction(frame, tag))
        return false;
    AsTheEventLoopDoes();
    return true;
}

class TFixedDriven final : public TDriven {
public:
    explicit TFixedDriven(std::unique_ptr<TfrFixedEditor> frame) : F(std::move(frame)) {}
    ~TFixedDriven() override { F->Clear(); }
    QWidget& Frame() override { return *F; }
    QTreeWidget& Tree() override { return *F->findChild<QTreeWidget*>(QStringLiteral("tvConfig")); }
    QByteArray& Working() override { return F->Session()->WorkingCopy(); }
    std::vector<TBound> Bound() override
    {
        std::vector<TBound> bound = {{F->Binder(), &LayoutOf(), &F->Session()->WorkingCopy(), QString()}};
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get()); k9 && k9->SamplerBinder())
            bound.push_back({k9->SamplerBinder(), &kK9FXSamplerLayout, const_cast<QByteArray*>(&k9->SamplerCopy()),
                             QStringLiteral("sampler")});
        return bound;
    }
    QByteArray SideCopies() override
    {
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get()))
            return k9->SamplerCopy();
        if (auto* k9x = qobject_cast<TfrCfgTamrixK9X*>(F.get()))
            return k9x->LookupCopy();
        return QByteArray();
    }
    QList<QWidget*> PagesOnShow() override
    {
        auto* stack = F->findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
        return {stack->currentWidget()};
    }
    bool CheckPages() override { return F->ValidateGeneral(); }
    bool Run(int tag) override { return RunAction(*F, tag); }
    bool CanLeave() override { return F->CanLeave(); }
    bool Modified() override { return F->Session()->Modified(); }
    std::optional<TReport> Report(const QLocale& locale) override
    {
        TReport report;
        if (auto* fx = qobject_cast<TfrCfgBrellowFX*>(F.get())) {
            fx->BuildConfigurationReport(report);
            return report;
        }
        if (qobject_cast<TfrCfgTamrixK4FX*>(F.get())) {
            // As the editor's Save As of a report builds it (the security
            // string and the comms address, which live beside the image,
            // are not compared).
            K4FX::TReportInputs inputs;
            inputs.Image = F->Session()->WorkingCopy();
            TImageBinder* binder = F->Binder();
            inputs.ListText = [binder](const QString& list) { return binder ? binder->ListText(list) : QString(); };
            inputs.Settings = ReportSettingsOf(locale, nullptr);
            return K4FX::BuildReport(inputs);
        }
        if (auto* k9 = qobject_cast<TfrCfgTamrixK9FX*>(F.get())) {
            // As the editor's Save As of a report builds it, except that the
            // IP acceptance boxes are not refilled (they are not compared).
            TK9FXReportControls controls = k9->ReportControls();
            controls.ShowIPAcceptance = nullptr;
            BuildK9FXReport(report, F->Session()->WorkingCopy(), controls, ReportSettingsOf(locale, nullptr));
            return report;
        }
        return std::nullopt;
    }
    const TImageLayout* Layout = nullptr;

private:
    const TImageLayout& LayoutOf() const { return *Layout; }
    std::unique_ptr<TfrFixedEditor> F;
};

class TK8Driven final : public TDriven {
public:
    explicit TK8Driven(std::unique_ptr<TfrCfgTamrixK8> frame) : F(std::move(frame)) {}
    ~TK8Driven() override { F->Clear(); }
    QWidget& Frame() override { return *F; }
    QTreeWidget& Tree() override { return *F->Tree(); }
    QByteArray& Working() override { return F->Session()->WorkingCopy(); }
    std::vector<TBound> Bound() override
    {
        return {{F->Binder(), &kK8EditorLayout, &F->Session()->WorkingCopy(), QString()}};
    }
    QByteArray SideCopies() override { return QByteArray(); }
    QList<QWidget*> PagesOnShow() override
    {
        QList<QWidget*> pages;
        for (const QString& name : F->VisibleTabs())
            if (auto* page = F->findChild<QWidget*>(name))
                pages << page;
        // A node of one page shows it without the bar of tabs.
        if (pages.isEmpty() && !F->ActivePage().isEmpty())
            if (auto* page = F->findChild<QWidget*>(F->ActivePage()))
                pages << page;
        return pages;
    }
    bool CheckPages() override { return F->ValidateGeneral(); }
    bool Run(int tag) override { return RunAction(*F, tag); }
    bool CanLeave() override { return F->CanLeave(); }
    bool Modified() override { return F->Session()->Modified(); }
    QTabBar* PageTabs() override { return F->findChild<QTabBar*>(QStringLiteral("tabPages")); }

private:
    std::unique_ptr<TfrCfgTamrixK8> F;
};

// The simulated logger of one model with the profile that reaches it.
class TLogger {
public:
    TLogger(const TModelRow& model)
        : M(model), Rig(model.Type, model.Logger == TLoggerKind::Module ? TSimTransport::Serial : TSimTransport::TcpClient)
    {
    }

    // Puts image (and, for the K9 FX, the sampler block; for the K9 X, the
    // lookup block) into the logger and the profile, as a read from the
    // logger leaves them.
    // The logger answers at answersAt: the rig's, or where a Send moved it.
    bool Hold(const QByteArray& image, const QByteArray& side, int profileAddress,
              int answersAt = TDeviceRig::kAddress)
    {
        Image = image;
        Rig.Sim.Device.Address = answersAt;
        switch (M.Logger) {
        case TLoggerKind::Registers:
            Rig.Sim.Device.LoadRegisterImage(M.FirstRegister, image.left(M.RegisterBytes));
            for (const auto& [at, address, bytes] : M.Memory)
                Rig.Sim.Device.LoadMemory(address, image.mid(at, bytes));
            if (M.Type == 13)
                Rig.Sim.Device.LoadRegisterImage(kSamplerRegister, side);
            if (M.Type == 10)
                Rig.Sim.Device.LoadMemory(kK9XLookupMemory, side);
            break;
        case TLoggerKind::Module:
            Rig.Modem.Scripts.insert("config", BuildGTConfigText(image, TGTLineEnd::CrLf));
            break;
        case TLoggerKind::Delta: {
            std::vector<TSimDeltaField> fields;
            for (int i = 0; i < kK8ParameterCount; ++i) {
                const TK8Field f = *K8FieldAt(i);
                fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
            }
            InstallDeltaWindow(Rig.Sim.Device, EncodeSimDeltaBlocks(image, fields, kK8TransferBlockSize),
                               quint32(K8Stamp(image)));
            Rig.Sim.Device.K8Parameters.clear();
            break;
        }
        }
        // A failed send closes the link (a module's line cut comes back):
        // the next image opens it again.
        if (!Rig.Comms.Connected() && !(Rig.RestoreLine() && Rig.ConnectAs(M.Type)))
            return false;
        Rig.Profile.SetLoggerType(M.Type);
        Rig.Profile.CommsAddr = profileAddress;
        Rig.Profile.SerialNo = QStringLiteral("TX123456");
        // The logger tells the number the profile names: where a send may
        // have moved it, that number is what says it is this logger.
        QByteArray serial("TX123456");
        serial.append(QByteArray(DeviceMap::kCalSerialSize - serial.size(), '\0'));
        Rig.Sim.Device.LoadMemory(quint16(DeviceMap::kSerialNumberMemory), serial);
        if (M.Type == 17) {
            if (Rig.Comms.GetConfig() != TResultCode::Done)
                return false;
            Image = *Rig.Profile.K8Image;
        } else {
            *Rig.Profile.ModelImage() = image;
        }
        if (M.Type == 13) {
            Rig.Profile.LogFlags = qint16(Rig.Profile.LogFlags | kSamplerFlag);
            Rig.Profile.SamplerBlock = std::make_unique<QByteArray>(side);
        }
        if (M.Type == 10)
            Rig.Profile.LookupTable = std::make_unique<QByteArray>(side);
        Rig.Sim.Device.Writes.clear();
        return true;
    }

    // What the logger holds now, as an image; and the blocks beside it.
    [[nodiscard]] QByteArray Held()
    {
        switch (M.Logger) {
        case TLoggerKind::Registers: {
            QByteArray image = Rig.Sim.Device.RegisterImage(M.FirstRegister, M.RegisterBytes / 2);
            image.append(Image.mid(image.size()));
            for (const auto& [at, address, bytes] : M.Memory)
                image.replace(at, bytes, Rig.Sim.Device.Memory(address, bytes));
            return image;
        }
        case TLoggerKind::Module: {
            const TGTParseResult parsed = ParseGTConfigText(Rig.Modem.Scripts.value("config"));
            return parsed.Status == TGTParseStatus::Parsed ? parsed.Image : QByteArray();
        }
        case TLoggerKind::Delta: {
            QByteArray image = Image;
            // A record's value fills its parameter from the start and the
            // logger clears the rest (a text travels without its NUL).
            for (const auto& [id, bytes] : Rig.Sim.Device.K8Parameters)
                if (const std::optional<TK8Field> field = K8FieldOf(id))
                    image.replace(field->Offset, field->Size,
                                  bytes.left(field->Size).leftJustified(field->Size, '\0'));
            return image;
        }
        }
        return QByteArray();
    }
    // Whether the logger holds image byte offset (the rest of an image is the
    // program's own).
    [[nodiscard]] bool Carried(int offset) const
    {
        if (M.Logger != TLoggerKind::Registers || offset < M.RegisterBytes)
            return true;
        return std::any_of(M.Memory.begin(), M.Memory.end(), [&](const auto& block) {
            return offset >= std::get<0>(block) && offset < std::get<0>(block) + std::get<2>(block);
        });
    }
    [[nodiscard]] QByteArray HeldSide()
    {
        if (M.Type == 13)
            return Rig.Sim.Device.RegisterImage(kSamplerRegister, int(kK9FXSamplerBlockSize) / 2);
        if (M.Type == 10)
            return Rig.Sim.Device.Memory(kK9XLookupMemory, int(kK9XLookupBlockSize));
        return QByteArray();
    }
    [[nodiscard]] QByteArray ProfileImage() const
    {
        return M.Type == 17 ? *Rig.Profile.K8Image : *Rig.Profile.ModelImage();
    }
    [[nodiscard]] QByteArray ProfileSide() const
    {
        if (M.Type == 13 && Rig.Profile.SamplerBlock)
            return *Rig.Profile.SamplerBlock;
        if (M.Type == 10 && Rig.Profile.LookupTable)
            return *Rig.Profile.LookupTable;
        return QByteArray();
    }

    // The editor's window is on show (its controls visible, it takes the
    // focus and becomes the active window) but never painted: no editor
    // paints a control of its own, and what a sequence judges is what the
    // controls hold, not their pixels, which cost a run as much as a good
    // part of its judging.
    static void NoPainting(QWidget& frame) { frame.setUpdatesEnabled(false); }

    std::unique_ptr<TDriven> Open(TRecordingPrompter& prompter, const TSetting& setting)
    {
        if (M.Type == 17) {
            TK8EditorServices services;
            services.Prompter = &prompter;
            services.Clock = &Rig.Clock;
            services.Zone = QTimeZone(QByteArray(setting.Zone));
            services.BaseFolder = Rig.Base.path();
            services.Locale = setting.Locale;
            services.TimeOption = TimeOption;
            std::unique_ptr<TfrCfgTamrixK8> frame;
            {
                TPhase made("open: frame made");
                frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
            }
            frame->LoggerComms = &Rig.Comms;
            frame->LoggerProfile = &Rig.Profile;
            frame->resize(1280, 900);
            {
                TPhase shown("open: frame shown");
                frame->show();
            }
            NoPainting(*frame);
            TPhase initialised("open: initialised");
            frame->Initialise();
            return std::make_unique<TK8Driven>(std::move(frame));
        }
        TFixedEditorServices services;
        services.Prompter = &prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone(QByteArray(setting.Zone));
        services.BaseFolder = Rig.Base.path();
        services.Locale = setting.Locale;
        std::unique_ptr<TfrFixedEditor> frame;
        {
            TPhase made("open: frame made");
            frame = MakeFixedFrame(M.Type, services);
        }
        if (!frame)
            return nullptr;
        frame->LoggerComms = &Rig.Comms;
        frame->LoggerProfile = &Rig.Profile;
        frame->resize(1280, 900);
        {
            TPhase shown("open: frame shown");
            frame->show();
        }
        NoPainting(*frame);
        TPhase initialised("open: initialised");
        frame->Initialise();
        auto driven = std::make_unique<TFixedDriven>(std::move(frame));
        driven->Layout = &M.Layout;
        return driven;
    }

    static constexpr quint16 kSamplerRegister = 9900;
    static constexpr quint16 kK9XLookupMemory = 0x7400;
    static constexpr int kSamplerFlag = 0x0008;

    const TModelRow& M;
    TDeviceRig Rig;
    QByteArray Image; // what the logger was given
    int TimeOption = 0; // the K8's: how its pages show the times of day
};

void Click(QWidget* widget, QPoint at);

// Clicks a node of the tree as the user does.
void ClickNode(QTreeWidget& tree, QTreeWidgetItem* node);

// The node of the tree that carries data; null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget& tree, int data);

// The tab bars of the pages on show and the tabs they hold, visible only.
// The sets of tabs of a page: the page itself where it is one (a model's
// comms page), then those it holds.
QList<QTabWidget*> TabWidgetsOf(QWidget* page);
QList<QPair<QTabBar*, int>> TabsOf(const QList<QWidget*>& pages);
// The tabs a user can click where the editor stands: the K8's page tabs,
// then the tabs of the pages of tabs on show.
QList<QPair<QTabBar*, int>> TabsOnShow(TDriven& editor);

// Brings control on show: the K8's page tab and the tabs of every page of
// tabs around it.
void BringOnShow(TDriven& editor, QWidget* control);

bool NeverWritten(const TImageField& f);

// The bytes a field covers (a Bits row: its word).
QSet<int> FieldBytes(const TFieldAt& at);

// The record instance a field lies in ("Sensor3" of "Sensor3/Alarm1/x"),
// empty for a plain field.
QString RecordOf(const TFieldAt& at);

// Whether a write of record (an instance: "CommsModule1") writes the rows
// the table marks kFieldWithRecord in other. The K8's comms slot is one
// record to the editor: its module, serial port, GOES alarm, FTP servers and
// Ethernet records of one number are written by the slot's pages together.
bool WritesWith(const QString& record, const QString& other);

// The bytes the field table says follow a change of field at: the fields it
// declares dependent on it (in the same record, or plain fields), the
// written-zero fields of its record, and what the editor writes with its
// record (kFieldWithRecord).
template <typename TLayout>
QSet<int> FollowingBytes(const TLayout& layout, const TFieldAt& at)
{
    QSet<int> bytes;
    QSet<QString> dependents;
    if constexpr (requires { DependentsOf(layout, at.Name); })
        for (const auto& name : DependentsOf(layout, at.Name))
            dependents.insert(QString(name));
    // The K8's addressing page: ticking "Serial Number as Address" (or a
    // new offset while it is ticked) puts the address from the serial
    // number into the comms address. Its SSI page: a port never set up
    // (data bits 0 or less) shows the page's defaults, and the first change
    // of one of its lists stores them all.
    if constexpr (std::is_same_v<TLayout, TImageLayout>)
        if (&layout == &kK8EditorLayout) {
            if (at.Name == QLatin1String("chkAddressFromSerNum") || at.Name == QLatin1String("spnAddressOffset"))
                bytes.unite({58, 59});
            if (at.Offset >= 728 && at.Offset < 756)
                for (int k = 728; k < 756; ++k)
                    bytes.insert(k);
        }
    // On a logger with no SDI-12 device set up (every address 0) the first
    // change of a device stores every other device off too.
    const bool sdi12Device = RecordOf(at).startsWith(QLatin1String("SDI12Device"));
    for (const TFieldAt& other : FlattenFields(layout)) {
        const bool sameRecord = RecordOf(other) == RecordOf(at) || RecordOf(other).isEmpty();
        if (sdi12Device && other.Name == QLatin1String("cboSDI12Address")
            && RecordOf(other).startsWith(QLatin1String("SDI12Device")))
            bytes.unite(FieldBytes(other));
        if (other.Field->Has(kFieldWrittenZero) && RecordOf(other) == RecordOf(at))
            bytes.unite(FieldBytes(other));
        if (other.Field->Has(kFieldWithRecord) && !RecordOf(at).isEmpty() && WritesWith(RecordOf(at), RecordOf(other)))
            bytes.unite(FieldBytes(other));
        if (sameRecord && dependents.contains(other.Name))
            bytes.unite(FieldBytes(other));
    }
    return bytes;
}

// A number in the form the binder shows for the field.
QString NumberText(const TImageField& f, double value, const QLocale& locale);

// Changes control, as the user does, to another value its field can take.
// False when it cannot be changed there (hidden, disabled, read-only, a list
// of one entry).
bool ChangeControl(QWidget* control, const TImageLayout& layout, const TFieldAt& at, const QLocale& locale,
                   QTreeWidget& away);

// A control the user changes a value with (not the parts of another, as a
// spin box's edit).
bool IsInput(const QWidget* control);

// What a control shows, as the user sets it back.
QVariant ShownState(const QWidget* control);

// What a control shows, as the user sees it: a list's entry by its text and
// whether it is held, wherever it sits in the list (a refill leaves out a
// held entry of a code neither stored nor set any more, and the entries
// after it move up).
QVariant SeenState(const QWidget* control);

// Sets control to what it showed (state), as the user does; whether it
// shows that again.
bool SetShown(QWidget* control, const QVariant& state, QTreeWidget& away);

// ---------------------------------------------------------------------------
// One editor over the corpus.

class TEnumeration {
public:
    TEnumeration(const TModelRow& model) : M(model), Logger(model), Random(RunSeed()) {}

    void Run();

    TFigures Figures;
    TFaults Faults;
    // The random sequences judge what a page shows as the enumeration does.
    friend class TSequences;
    std::vector<QString> Seen; // how the sample was chosen

private:
    // One image under one setting, with changes on as many bound controls
    // chosen by random (every one for -1).
    void Drive(const TImageRow& image, const TSetting& setting, int changes, QRandomGenerator& random);
    // The nodes of the tree in order (the "+ Add" nodes of the K8 excluded).
    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree);
    void CheckShown(TDriven& editor, const QString& where);
    // Every report line of a field on the pages on show against what its
    // control shows, for the same image.
    void CheckReport(TDriven& editor, const QString& where);
    // The K8's fields its frame shows itself (the source, the related
    // sensor, the process mode, the date format, the schedule and SDI-12
    // times, the SDI-12 address, the write value) against the second
    // reading.
    void CheckComposites(TDriven& editor, const QString& where);
    // The held verdict and the shown text of one control against the
    // second reading.
    // True when the control shows a form of the value that the reading
    // gives or a settled difference names: it is not read back.
    bool CheckReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                           const QWidget* control, bool marked, const QString& field, const QString& where);
    void ChangeOne(TDriven& editor, const TBound& bound, const QString& name, const QString& where);
    // (d) for a control of the page's own: changed, then Discard.
    void DiscardOne(TDriven& editor, QWidget* control, const QString& where);
    // (c) for a grid: the cell just typed, saved: the file differs from what
    // the logger holds only in the cell's field and what follows it.
    void SaveTypedCell(TDriven& editor, const QAbstractItemView& grid, const QString& here);
    // (e) once per model: the control changed again and sent, and a text on
    // the page typed while the send waits: what the page then shows is what
    // the logger holds, or still a change.
    void TypeWhileSending(TDriven& editor, QWidget* control, const TFieldAt& at, const QString& field,
                          const QString& here);
    bool FTypedWhileSending = false;

    [[nodiscard]] QSet<int> StampBytes() const
    {
        QSet<int> bytes;
        if (M.Stamp >= 0)
            for (int k = 0; k < 4; ++k)
                bytes.insert(M.Stamp + k);
        return bytes;
    }
    // The byte offsets where two images differ, a K8's counted by parameter.
    [[nodiscard]] QList<int> Differences(const QByteArray& a, const QByteArray& b) const;

    const TModelRow& M;
    TLogger Logger;
    TRecordingPrompter Prompter;
    QRandomGenerator Random; // the cells of grids
    const TSetting* Setting = nullptr;
    int SaveCount = 0;
};

} // namespace editor_fidelity
