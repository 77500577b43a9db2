// ctest-label: regional
// ctest-regional-skip: EditorTimesOfDay.EveryTimeTypedOnAClockChangeDayIsStoredAsTyped/Tamrix
// The zones are set within the test; the suite's German and US reruns take
// the Brellow and Quendal models, whose times the same code shows, and leave
// the long Tamrix enumerations to the C run.
// Every time of day a fixed-model editor lets the user type (a schedule's
// start and end, an SDI-12 device's first measurement and first command,
// the hour a day's totals or the routine logs start, and the SDI-12
// intervals typed in the same kind of control) is the logger's own
// wall-clock time: the editors have no time option and never pass a time
// through the PC's zone. Typed through the widgets with the PC in Berlin and
// on Lord Howe on both days their clocks change in 2026, and on Kiritimati,
// with the PC's clock on that day, at times across the day (those the change
// skips or repeats among them; the test command types on each day the times
// its change puts in question, scripts/deep.sh every time on every day);
// then a page change, Save and Send to the
// simulated logger. The image, the saved file and the logger hold exactly
// the time typed, read at the bytes the second reading gives, and every
// page shows it back as typed in the form the reading says.
//
// The controls come from each model's own field table (its time rows, and
// the rows the second reading calls an hour of the day), so a control added
// to a table is typed too; every time row of the second reading must be
// among them.
#include "FixedEditorDevice.h"

#include "EditorReferenceImages.h"
#include "FieldOnShow.h"
#include "FixedFrames.h"
#include "SecondReading.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowGTText.h"
#include "BrellowImage.h"
#include "ConfigTree.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "ModelPlans.h"
#include "QuendalFXImage.h"
#include "TImageBinder.h"
#include "TestDepth.h"
#include "TestSupport.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace editor_times_of_day_test {

namespace {

enum class TLoggerKind { Registers, Module };

struct TModelRow {
    const char* Name;
    const char* Reading; // the model's name in the second reading
    int Type;
    const TImageLayout& Layout;
    TLoggerKind Logger;
    quint16 FirstRegister; // the register of image byte 0
    int RegisterBytes;     // image bytes held in registers
    // Image bytes held in device memory: (image offset, memory address, bytes).
    std::vector<std::tuple<int, quint16, int>> Memory;
    std::function<QByteArray()> Reference;
};

QByteArray GTReference()
{
    return EditorReference::BrellowGT(TDeviceRig::kAddress);
}

const std::vector<TModelRow>& Models()
{
    static const std::vector<TModelRow> models = {
        {"Brellow", "Brellow", 11, kBrellowLayout, TLoggerKind::Registers, 1920, 1280, {}, &BrellowTest::FixtureImage},
        {"Brellow FX", "BrellowFX", 14, kBrellowFXLayout, TLoggerKind::Registers, 1960, 1616, {},
         &BrellowFXTest::FixtureImage},
        {"Brellow GT", "BrellowGT", 16, kBrellowGTLayout, TLoggerKind::Module, 0, 0, {}, &GTReference},
        {"Tamrix K4", "K4", 8, kK4Layout, TLoggerKind::Registers, 768, 768, {}, &K4Test::FixtureImage},
        {"Tamrix K4 FX", "K4FX", 12, kK4FXLayout, TLoggerKind::Registers, 850, 812, {}, &K4FXTest::FixtureImage},
        {"Tamrix K6", "K6", 5, kK6Layout, TLoggerKind::Registers, 1920, 1280, {}, &K6Test::FixtureImage},
        {"Tamrix K9 FX", "K9FX", 13, kK9FXLayout, TLoggerKind::Registers, 3000, 7400,
         {{7400, 0x7000, 2000}, {9400, 0x77D0, 2000}}, &K9FXTest::FixtureImage},
        {"Tamrix K9 X", "K9X", 10, kK9XLayout, TLoggerKind::Registers, 3000, 10000, {}, &EditorReference::K9X},
        {"Quendal FX", "QuendalFX", 15, kQuendalFXLayout, TLoggerKind::Registers, 850, 600, {},
         &EditorReference::QuendalFX},
    };
    return models;
}

// ---------------------------------------------------------------------------
// The time controls, from the model's table, judged by the second reading.

enum class TTimeKind { Hhmm, Seconds, Hour };

struct TTimeRow {
    TFieldAt At;
    const SecondReading::TReadField* Reading;
    TTimeKind Kind;
};

// A row the second reading gives as an hour of the day ("First Routine Log
// (hour)", "Daily Log Event Hour"), not hours of an offset.
bool IsHourOfDay(const SecondReading::TReadField& r)
{
    static const QRegularExpression hour(QStringLiteral("\\bhour\\b"), QRegularExpression::CaseInsensitiveOption);
    return std::string(r.Kind) == "int16" && hour.match(QString::fromUtf8(r.Label)).hasMatch();
}

bool IsTimeReading(const SecondReading::TReadField& r)
{
    return std::string(r.Kind) == "hhmm" || std::string(r.Kind) == "seconds" || IsHourOfDay(r);
}

// The second reading's row of a table field: the same control, at one of
// the row's instances.
const SecondReading::TReadField* ReadingOf(const char* model, const TFieldAt& at)
{
    for (const SecondReading::TReadField& r : SecondReading::kFields) {
        if (std::string(r.Model) != model || at.Name != QLatin1String(r.Control))
            continue;
        for (int k = 0; k < std::max(1, r.Count); ++k)
            if (r.Offset + qint64(k) * r.Stride == qint64(at.Offset))
                return &r;
    }
    return nullptr;
}

bool NeverWritten(const TImageField& f)
{
    return f.Has(kFieldDisplayOnly) || f.Has(kFieldStamp) || f.Has(kFieldDerived) || f.Has(kFieldWrittenZero);
}

// Every instance of every time row of the model's table that a control
// writes: the rows of time kinds, and those the reading calls an hour.
std::vector<TTimeRow> TimeRows(const TModelRow& model)
{
    std::vector<TTimeRow> rows;
    for (const TFieldAt& at : FlattenFields(model.Layout)) {
        const bool timeKind = at.Field->Kind == TFieldKind::Hhmm || at.Field->Kind == TFieldKind::Seconds;
        const SecondReading::TReadField* r = ReadingOf(model.Reading, at);
        if (!timeKind && !(r && IsHourOfDay(*r)))
            continue;
        if (NeverWritten(*at.Field))
            continue;
        const TTimeKind kind = !r                                      ? TTimeKind::Hhmm
                               : std::string(r->Kind) == "hhmm"        ? TTimeKind::Hhmm
                               : std::string(r->Kind) == "seconds"     ? TTimeKind::Seconds
                                                                       : TTimeKind::Hour;
        rows.push_back({at, r, kind});
    }
    return rows;
}

// What the bytes of a time row hold, read as the second reading says:
// hhmm as hours x 100 + minutes, seconds since midnight, an hour.
std::optional<QTime> StoredTime(const QByteArray& image, const TTimeRow& row)
{
    const qint64 at = row.At.Offset;
    if (!row.Reading || at + row.Reading->Width > image.size())
        return std::nullopt;
    qint64 word = 0;
    for (int k = row.Reading->Width - 1; k >= 0; --k)
        word = (word << 8) | quint8(image[int(at + k)]);
    switch (row.Kind) {
    case TTimeKind::Hhmm: {
        const qint16 hhmm = qint16(word);
        if (hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59)
            return std::nullopt;
        return QTime(hhmm / 100, hhmm % 100);
    }
    case TTimeKind::Seconds:
        if (word > 86399)
            return std::nullopt;
        return QTime(0, 0).addSecs(int(word));
    case TTimeKind::Hour: {
        const qint16 hour = qint16(word);
        if (hour < 0 || hour > 23)
            return std::nullopt;
        return QTime(hour, 0);
    }
    }
    return std::nullopt;
}

// The time a control of the kind takes when time is typed: an hhmm control
// shows hours and minutes, an hour spin the hour.
QTime AsTyped(const QTime& time, TTimeKind kind)
{
    switch (kind) {
    case TTimeKind::Hhmm:
        return QTime(time.hour(), time.minute());
    case TTimeKind::Seconds:
        return time;
    case TTimeKind::Hour:
        return QTime(time.hour(), 0);
    }
    return time;
}

// The reference with every time control open to the user, as a user opens
// them: a custom command where an SDI-12 device has none (its times show
// only with one), each digital channel in the mode "Schedule", and a sensor
// on a pulse or frequency source (no routine log hour) on the first
// sensor's source.
QByteArray WithEveryTimeOpen(const TModelRow& model)
{
    QByteArray image = model.Reference();
    static const QRegularExpression dioMode(QStringLiteral("^cbxDIO\\d*Mode$"));
    std::optional<TFieldValue> firstSource;
    for (const TFieldAt& at : FlattenFields(model.Layout)) {
        const TImageField& f = *at.Field;
        const TFieldValue value = ReadField(image, model.Layout, at.Path);
        if (at.Name == QLatin1String("edtCustomCommand")) {
            if (const auto* text = std::get_if<QString>(&value); text && text->isEmpty())
                (void)WriteField(image, model.Layout, at.Path, QStringLiteral("M1!"));
        } else if (dioMode.match(at.Name).hasMatch()) {
            for (const TImageChoice& c : f.Choices)
                if (QLatin1String(c.English) == QLatin1String("Schedule"))
                    (void)WriteField(image, model.Layout, at.Path, qint64(c.Value));
        } else if (at.Name == QLatin1String("cboSensorSource")) {
            if (!firstSource) {
                firstSource = value;
                continue;
            }
            const auto* code = std::get_if<qint64>(&value);
            for (const TImageChoice& c : f.Choices) {
                const QString text = QString::fromLatin1(c.English);
                if (code && c.Value == *code &&
                    (text.contains(QLatin1String("Pulse"), Qt::CaseInsensitive) ||
                     text.contains(QLatin1String("Frequency"), Qt::CaseInsensitive)))
                    (void)WriteField(image, model.Layout, at.Path, *firstSource);
            }
        }
    }
    return image;
}

// ---------------------------------------------------------------------------
// The simulated logger of a model, and its editor.

class TLogger {
public:
    explicit TLogger(const TModelRow& model)
        : M(model),
          Rig(model.Type, model.Logger == TLoggerKind::Module ? TSimTransport::Serial : TSimTransport::TcpClient)
    {
    }

    bool Hold(const QByteArray& image)
    {
        Image = image;
        QByteArray side;
        if (M.Type == 13)
            side = K9FXTest::FixtureSampler();
        if (M.Type == 10)
            side = QByteArray(int(kK9XLookupBlockSize), '\0');
        if (M.Logger == TLoggerKind::Registers) {
            Rig.Sim.Device.LoadRegisterImage(M.FirstRegister, image.left(M.RegisterBytes));
            for (const auto& [at, address, bytes] : M.Memory)
                Rig.Sim.Device.LoadMemory(address, image.mid(at, bytes));
            if (M.Type == 13)
                Rig.Sim.Device.LoadRegisterImage(kSamplerRegister, side);
            if (M.Type == 10)
                Rig.Sim.Device.LoadMemory(kK9XLookupMemory, side);
        } else {
            Rig.Modem.Scripts.insert("config", BuildGTConfigText(image, TGTLineEnd::CrLf));
        }
        if (!Rig.ConnectAs(M.Type))
            return false;
        Rig.Profile.SetLoggerType(M.Type);
        Rig.Profile.CommsAddr = TDeviceRig::kAddress;
        Rig.Profile.SerialNo = QStringLiteral("TX123456");
        *Rig.Profile.ModelImage() = image;
        if (M.Type == 13) {
            Rig.Profile.LogFlags = qint16(Rig.Profile.LogFlags | kSamplerFlag);
            Rig.Profile.SamplerBlock = std::make_unique<QByteArray>(side);
        }
        if (M.Type == 10)
            Rig.Profile.LookupTable = std::make_unique<QByteArray>(side);
        Rig.Sim.Device.Writes.clear();
        return true;
    }

    // What the logger holds now, as an image.
    [[nodiscard]] QByteArray Held()
    {
        if (M.Logger == TLoggerKind::Module) {
            const TGTParseResult parsed = ParseGTConfigText(Rig.Modem.Scripts.value("config"));
            return parsed.Status == TGTParseStatus::Parsed ? parsed.Image : QByteArray();
        }
        QByteArray image = Rig.Sim.Device.RegisterImage(M.FirstRegister, M.RegisterBytes / 2);
        image.append(Image.mid(image.size()));
        for (const auto& [at, address, bytes] : M.Memory)
            image.replace(at, bytes, Rig.Sim.Device.Memory(address, bytes));
        return image;
    }

    // Whether the logger holds image byte offset (the rest of an image is
    // the program's own).
    [[nodiscard]] bool Carried(int offset) const
    {
        if (M.Logger != TLoggerKind::Registers || offset < M.RegisterBytes)
            return true;
        return std::any_of(M.Memory.begin(), M.Memory.end(), [&](const auto& block) {
            return offset >= std::get<0>(block) && offset < std::get<0>(block) + std::get<2>(block);
        });
    }

    std::unique_ptr<TfrFixedEditor> Open(const QTimeZone& zone)
    {
        TFixedEditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = zone;
        services.BaseFolder = Rig.Base.path();
        services.Locale = QLocale::c();
        std::unique_ptr<TfrFixedEditor> frame = MakeFixedFrame(M.Type, services);
        if (!frame)
            return nullptr;
        frame->LoggerComms = &Rig.Comms;
        frame->LoggerProfile = &Rig.Profile;
        frame->resize(1280, 900);
        frame->show();
        frame->Initialise();
        return frame;
    }

    static constexpr quint16 kSamplerRegister = 9900;
    static constexpr quint16 kK9XLookupMemory = 0x7400;
    static constexpr int kSamplerFlag = 0x0008;

    const TModelRow& M;
    TDeviceRig Rig;
    QByteArray Image;
};

// ---------------------------------------------------------------------------
// The user's steps.

void Click(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

QTreeWidgetItem* FindNode(QTreeWidget& tree, int data)
{
    tree.expandAll();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (NodeData(*it) == data)
            return *it;
    return nullptr;
}

bool ClickNode(QTreeWidget& tree, int data)
{
    QTreeWidgetItem* node = FindNode(tree, data);
    if (!node)
        return false;
    if (!tree.viewport()->rect().contains(tree.visualItemRect(node))) {
        QCoreApplication::processEvents();
        tree.scrollToItem(node, QAbstractItemView::PositionAtCenter);
    }
    Click(tree.viewport(), tree.visualItemRect(node).center());
    return tree.currentItem() == node;
}

// Brings control on show: the tabs of every page of tabs around it.
void BringOnShow(QWidget* control)
{
    QList<QPair<QTabWidget*, QWidget*>> path;
    for (QWidget* child = control; child && child->parentWidget(); child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (stack && stack->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                path.prepend({tabs, child});
    }
    for (const auto& [tabs, page] : path) {
        const int index = tabs->indexOf(page);
        if (index >= 0 && tabs->currentIndex() != index && tabs->isTabVisible(index))
            Click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    }
}

// Types time into a time control as the user does, section by section from
// the hours; or its hour into an hour spin. Leaving the control ends the
// edit.
void TypeTime(QWidget* control, const QTime& time, QWidget& away)
{
    if (auto* edit = qobject_cast<QTimeEdit*>(control)) {
        Click(edit, QPoint(6, edit->height() / 2));
        edit->setCurrentSectionIndex(0);
        edit->setSelectedSection(edit->sectionAt(0));
        QTest::keyClicks(edit, time.toString(edit->displayFormat()).remove(u':'));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        Click(spin, QPoint(6, spin->height() / 2));
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QString::number(time.hour()));
    }
    away.setFocus();
}

// How far the time a control shows lies from time, in seconds.
int Distance(const QWidget* control, const QTime& time)
{
    QTime shown;
    if (const auto* edit = qobject_cast<const QTimeEdit*>(control))
        shown = edit->time();
    else if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        shown = QTime(std::clamp(spin->value(), 0, 23), 0);
    return shown.isValid() ? std::abs(shown.secsTo(time)) : 0;
}

// Whether time is later than what a control shows.
bool Later(const QWidget* control, const QTime& time)
{
    const auto* edit = qobject_cast<const QTimeEdit*>(control);
    return edit && edit->time() < time;
}

// What a time control shows, in the form it shows it.
QString ShownText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QTimeEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->text();
    return QString();
}

// The form the second reading gives a time of the kind.
QString ExpectedText(const QTime& time, TTimeKind kind)
{
    switch (kind) {
    case TTimeKind::Hhmm:
        return time.toString(QStringLiteral("HH:mm"));
    case TTimeKind::Seconds:
        return time.toString(QStringLiteral("HH:mm:ss"));
    case TTimeKind::Hour:
        return QString::number(time.hour());
    }
    return QString();
}

// ---------------------------------------------------------------------------
// The days.

struct TDay {
    const char* Zone;
    QDate Day; // the local date of the change (of a plain day where none)
    // The logger holds no time of day in any time field (24:00, 86400 s,
    // hour 24): each control shows it held until the first time typed
    // (00:00 among them, the time a held control sits on).
    bool NoTimes = false;
};

const TDay kDays[] = {
    {"Europe/Berlin", QDate(2026, 3, 29)},
    {"Europe/Berlin", QDate(2026, 10, 25)},
    {"Australia/Lord_Howe", QDate(2026, 4, 5)},
    {"Australia/Lord_Howe", QDate(2026, 10, 4)},
    {"Pacific/Kiritimati", QDate(2026, 3, 29)},
    {"Europe/Berlin", QDate(2026, 10, 25), true},
};

// image with every time row holding a value that is no time of the day.
QByteArray WithNoTimes(QByteArray image, const std::vector<TTimeRow>& rows)
{
    for (const TTimeRow& row : rows) {
        const quint32 word = row.Kind == TTimeKind::Hhmm ? 2400 : row.Kind == TTimeKind::Seconds ? 86400 : 24;
        for (int k = 0; row.Reading && k < row.Reading->Width; ++k)
            image[int(row.At.Offset) + k] = char((word >> (8 * k)) & 0xFF);
    }
    return image;
}

// Times across the day: midnight, the hours a change skips or repeats in
// Berlin (02:00-03:00) and on Lord Howe (01:30-02:00 and 02:00-02:30) and
// their edges, midday and the last second.
const QTime kTyped[] = {QTime(0, 0),      QTime(0, 20, 5),   QTime(1, 30),    QTime(1, 45, 15), QTime(1, 59, 59),
                        QTime(2, 0),      QTime(2, 10, 30),  QTime(2, 29, 59), QTime(2, 30),    QTime(2, 50),
                        QTime(3, 0),      QTime(12, 0),      QTime(23, 59, 59)};

// The zone's changes on the day (none on a plain day).
QTimeZone::OffsetDataList ChangesOf(const TDay& day)
{
    const QTimeZone zone{QByteArray(day.Zone)};
    const QDateTime from = QDateTime(day.Day, QTime(0, 0), zone).addSecs(-6 * 3600);
    return zone.transitions(from, from.addDays(1));
}

// The UTC instant of the zone's change on the day (its local midnight where
// it has none).
QDateTime ChangeOf(const TDay& day)
{
    const QTimeZone::OffsetDataList changes = ChangesOf(day);
    return changes.isEmpty() ? QDateTime(day.Day, QTime(0, 0), QTimeZone{QByteArray(day.Zone)}).toUTC()
                             : changes.front().atUtc;
}

// Whether time is typed on day. The deep run (scripts/deep.sh) types every
// time on every day; the test command types on each day midnight, the last
// second and, where the clocks change, every time the change skips or
// repeats on the wall clock with its edges (the second before it and its
// end), on the plain day also the minutes after midnight and midday: each
// time is typed on a day where its hour is in question, and the PC's clock
// moves on by the times left out as by those typed.
bool TypedOn(const TDay& day, const QTime& time)
{
    if (DeepRun() || time == QTime(0, 0) || time == QTime(23, 59, 59))
        return true;
    const QTimeZone::OffsetDataList changes = ChangesOf(day);
    if (changes.isEmpty())
        return time == QTime(0, 20, 5) || time == QTime(12, 0);
    const QTimeZone zone{QByteArray(day.Zone)};
    const QDateTime at = changes.front().atUtc;
    const QTime before = at.toOffsetFromUtc(zone.offsetFromUtc(at.addSecs(-1))).time();
    const QTime after = at.toOffsetFromUtc(changes.front().offsetFromUtc).time();
    return time >= std::min(before, after).addSecs(-1) && time <= std::max(before, after);
}

} // namespace

class EditorTimesOfDay : public testing::TestWithParam<int> {};

// Each time typed into every time control of every page (each record's
// instance on its own node) with the PC in the day's zone and its clock
// passing through the change; after each, a page change, Save and Send:
// the image, the file and the logger hold the time typed, and the pages
// show it back as typed.
TEST_P(EditorTimesOfDay, EveryTimeTypedOnAClockChangeDayIsStoredAsTyped)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    SCOPED_TRACE(model.Name);
    const std::vector<TTimeRow> rows = TimeRows(model);
    // Every time row of the second reading that a control edits is one of
    // the table's.
    for (const SecondReading::TReadField& r : SecondReading::kFields) {
        if (std::string(r.Model) != model.Reading || !IsTimeReading(r))
            continue;
        const bool found =
            std::any_of(rows.begin(), rows.end(), [&](const TTimeRow& row) { return row.Reading == &r; });
        if (*r.Control)
            EXPECT_TRUE(found) << r.Control << " at " << r.Offset << ": no time row of the table";
        else
            EXPECT_FALSE(found) << r.Label << " has no control";
    }
    for (const TTimeRow& row : rows)
        EXPECT_NE(row.Reading, nullptr) << row.At.Path.toStdString() << " at " << row.At.Offset
                                        << ": the second reading has no row there";
    std::set<QString> names;
    for (const TTimeRow& row : rows)
        names.insert(row.At.Name);

    int typed = 0;
    int judged = 0;
    int timesTyped = 0; // (day, time) pairs typed
    std::set<quint32> reached;
    for (const TDay& day : kDays) {
        SCOPED_TRACE(std::string(day.Zone) + " " + day.Day.toString(Qt::ISODate).toStdString() +
                     (day.NoTimes ? ", no times held" : ""));
        TScopedTimeZone scope(day.Zone);
        ASSERT_TRUE(scope.Ok());
        const QTimeZone zone{QByteArray(day.Zone)};
        TLogger logger(model);
        // The PC's clock from three hours before the change on.
        const QDateTime start = ChangeOf(day).addSecs(-3 * 3600);
        logger.Rig.Clock.Advance(logger.Rig.Clock.NowUtc().msecsTo(start));
        const QByteArray opened = WithEveryTimeOpen(model);
        ASSERT_TRUE(logger.Hold(day.NoTimes ? WithNoTimes(opened, rows) : opened));
        const std::unique_ptr<TfrFixedEditor> frame = logger.Open(zone);
        ASSERT_NE(frame, nullptr);
        auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
        auto* stack = frame->findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(stack, nullptr);
        // Every time control of the frame is one of the table's time rows:
        // none lies outside what the walk types.
        for (const QTimeEdit* edit : frame->findChildren<QTimeEdit*>())
            if (!edit->objectName().startsWith(QLatin1String("qt_")))
                EXPECT_TRUE(names.contains(edit->objectName())) << edit->objectName().toStdString();
        tree->expandAll();
        QList<int> nodes;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->flags() & Qt::ItemIsSelectable)
                nodes << NodeData(*it);
        logger.Rig.Prompter.Clear();

        // The nodes whose page binds a time control: the first time typed
        // visits every node, the later ones only these (a page without a
        // time control has nothing to type).
        std::set<int> timeNodes;
        for (const QTime& time : kTyped) {
            if (!TypedOn(day, time)) {
                logger.Rig.Clock.Advance(30 * 60 * 1000);
                continue;
            }
            ++timesTyped;
            SCOPED_TRACE("typed " + time.toString().toStdString() + " at " +
                         logger.Rig.Clock.NowUtc().toTimeZone(zone).toString(Qt::ISODateWithMs).toStdString());
            // Every node, every time control it shows.
            std::map<quint32, std::pair<TTimeRow, int>> typedRows; // by offset: the row and its node
            for (const int node : nodes) {
                if (time != kTyped[0] && !timeNodes.contains(node))
                    continue;
                // A heading that shows no page of its own stays unselected.
                if (!ClickNode(*tree, node))
                    continue;
                TImageBinder* binder = frame->Binder();
                // The controls of the page in the order a user moves a
                // schedule: the edge nearest the new time first (a later
                // window's end before its start, an earlier one's start
                // before its end), as a page that checks each control when
                // it is left refuses an end before its start on the way.
                std::vector<std::pair<QString, QWidget*>> onPage;
                for (const QString& name : binder->BoundNames()) {
                    QWidget* control = binder->Control(name);
                    if (names.contains(name) && control && stack->currentWidget()->isAncestorOf(control))
                        onPage.push_back({name, control});
                }
                // (Of two edges showing the same time, the end first when the
                // new time is later.)
                const auto order = [&](const std::pair<QString, QWidget*>& c) {
                    const int distance = Distance(c.second, time);
                    const bool later = Later(c.second, time);
                    return std::pair(distance, c.first.endsWith(QLatin1String("End")) == later ? 0 : 1);
                };
                std::stable_sort(onPage.begin(), onPage.end(),
                                 [&](const auto& a, const auto& b) { return order(a) < order(b); });
                if (!onPage.empty())
                    timeNodes.insert(node);
                for (const auto& [name, control] : onPage) {
                    BringOnShow(control);
                    if (!control->isVisible() || !control->isEnabled())
                        continue;
                    if (day.NoTimes && time == kTyped[0]) {
                        EXPECT_TRUE(IsHeld(control)) << name.toStdString() << " shows no held time";
                    }
                    const std::optional<TFieldAt> at = FieldOnShow(model.Layout, *binder, name);
                    ASSERT_TRUE(at) << name.toStdString();
                    const auto row = std::find_if(rows.begin(), rows.end(),
                                                  [&](const TTimeRow& r) { return r.At.Offset == at->Offset; });
                    ASSERT_NE(row, rows.end()) << at->Path.toStdString();
                    TypeTime(control, time, *tree);
                    EXPECT_EQ(ShownText(control).toStdString(),
                              ExpectedText(AsTyped(time, row->Kind), row->Kind).toStdString())
                        << at->Path.toStdString() << ": the keys typed show otherwise";
                    typedRows[at->Offset] = {*row, node};
                    reached.insert(at->Offset);
                    ++typed;
                }
            }
            // The page change that stores the last page.
            ASSERT_TRUE(ClickNode(*tree, nodes.front()));
            // Only the pages first shown with times held tell of them.
            QStringList told = logger.Rig.Prompter.Messages();
            if (day.NoTimes && time == kTyped[0])
                told.removeIf(
                    [](const QString& m) { return m.startsWith(QLatin1String("Detected invalid value for ")); });
            EXPECT_EQ(told.join(u'|').toStdString(), "");
            logger.Rig.Prompter.Clear();
            // The fields of image that hold another time than the one
            // typed, one failure for all of them.
            const auto judge = [&](const QByteArray& image, const char* where, bool carriedOnly) {
                QStringList wrong;
                for (const auto& [offset, typedRow] : typedRows) {
                    const TTimeRow& row = typedRow.first;
                    if (carriedOnly && !logger.Carried(int(offset)))
                        continue;
                    const std::optional<QTime> stored = StoredTime(image, row);
                    if (stored != AsTyped(time, row.Kind))
                        wrong << QStringLiteral("%1 at %2 holds %3").arg(row.At.Path).arg(offset)
                                     .arg(stored ? stored->toString() : QStringLiteral("no time"));
                    ++judged;
                }
                EXPECT_EQ(wrong.join(u'|').toStdString(), "") << where;
            };
            judge(frame->Session()->WorkingCopy(), "the image", false);

            // Save, then Send.
            const QString path = logger.Rig.Base.filePath(QStringLiteral("times.cfg"));
            QFile::remove(path);
            logger.Rig.Prompter.QueueText(path);
            ASSERT_TRUE(RunEditorAction(*frame, kActionSaveConfig));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << logger.Rig.Prompter.Messages().join(u'|').toStdString();
            judge(file.readAll(), "the saved file", false);
            logger.Rig.Prompter.Clear();
            logger.Rig.Texts.clear();
            ASSERT_TRUE(RunEditorAction(*frame, kActionSendConfig));
            EXPECT_FALSE(frame->Session()->Modified());
            EXPECT_TRUE(logger.Rig.Texts.contains(QStringLiteral("Configuration sent successfully")))
                << (logger.Rig.Texts + logger.Rig.Prompter.Messages()).join(u'|').toStdString();
            judge(logger.Held(), "the logger", true);
            judge(*logger.Rig.Profile.ModelImage(), "the profile", false);
            logger.Rig.Prompter.Clear();

            // Shown back as typed on every page.
            for (const auto& [offset, typedRow] : typedRows) {
                const TTimeRow& row = typedRow.first;
                ASSERT_TRUE(ClickNode(*tree, typedRow.second));
                QWidget* control = frame->Binder()->Control(row.At.Name);
                ASSERT_NE(control, nullptr);
                const std::optional<TFieldAt> at = FieldOnShow(model.Layout, *frame->Binder(), row.At.Name);
                ASSERT_TRUE(at && at->Offset == offset) << row.At.Path.toStdString();
                EXPECT_FALSE(IsHeld(control)) << row.At.Path.toStdString();
                EXPECT_EQ(ShownText(control).toStdString(),
                          ExpectedText(AsTyped(time, row.Kind), row.Kind).toStdString())
                    << row.At.Path.toStdString() << " shown back";
            }
            EXPECT_EQ(logger.Rig.Prompter.Messages().join(u'|').toStdString(), "");
            logger.Rig.Prompter.Clear();
            // The PC's clock moves on through the change.
            logger.Rig.Clock.Advance(30 * 60 * 1000);
        }
        frame->Clear();
    }
    int rowsReached = 0;
    QStringList unreached;
    for (const TTimeRow& row : rows) {
        if (reached.contains(row.At.Offset))
            ++rowsReached;
        else
            unreached << row.At.Path;
    }
    EXPECT_EQ(unreached.join(u' ').toStdString(), "") << "time controls the walk never reached";
    int hhmm = 0, seconds = 0, intervals = 0, hours = 0;
    for (const TTimeRow& row : rows) {
        hhmm += row.Kind == TTimeKind::Hhmm;
        seconds += row.Kind == TTimeKind::Seconds;
        intervals += row.Kind == TTimeKind::Seconds && row.Reading &&
                     QString::fromUtf8(row.Reading->Label).contains(QLatin1String("Interval"));
        hours += row.Kind == TTimeKind::Hour;
    }
    std::printf("%s times typed on clock-change days: %d of %d time controls reached (%d hh:mm, %d hh:mm:ss of "
                "which %d intervals, %d hour spins); %d typed, %d judged in image, file, logger and profile "
                "(%d days, %d of their %d times typed%s)\n",
                model.Name, rowsReached, int(rows.size()), hhmm, seconds, intervals, hours, typed, judged,
                int(std::size(kDays)), timesTyped, int(std::size(kDays) * std::size(kTyped)),
                DeepRun() ? "" : "; VANTELO_DEEP=1 types every time on every day");
}

INSTANTIATE_TEST_SUITE_P(AllFixedModels, EditorTimesOfDay, testing::Range(0, int(Models().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             QString name = QString::fromLatin1(Models()[std::size_t(info.param)].Name);
                             return name.remove(u' ').toStdString();
                         });

} // namespace editor_times_of_day_test
