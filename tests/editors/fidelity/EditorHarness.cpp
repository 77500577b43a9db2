// ctest-label: regional
// The harness of the editor tests of this folder (EditorHarness.h): the
// run's seed, the prompter, the regional settings and zones, the models and
// their images (the reference, all zeros, all 0xFF, random ones and one per
// field just outside what it holds), the loggers and the editors opened on
// them, and the user's steps through trees, pages and grids.
#include "EditorHarness.h"

#include <QInputMethodEvent>

namespace editor_fidelity {

// ---------------------------------------------------------------------------
// The run's seed and sample.

// The seed of the run: VANTELO_FIDELITY_SEED, or one from the clock, so
// each run of the suite drives another sample.
quint32 RunSeed()
{
    static const quint32 seed = [] {
        bool ok = false;
        const quint32 given = qEnvironmentVariable("VANTELO_FIDELITY_SEED").toUInt(&ok);
        return ok ? given : quint32(QDateTime::currentMSecsSinceEpoch() % 1000000007);
    }();
    return seed;
}

bool Trace()
{
    return qEnvironmentVariable("VANTELO_FIDELITY_TRACE") == QLatin1String("1");
}

const std::vector<TSetting>& Settings()
{
    static const std::vector<TSetting> settings = {
        {"UTC, C", "UTC", QLocale::c()},
        {"Europe/Berlin, C", "Europe/Berlin", QLocale::c()},
        {"UTC, German", "UTC", QLocale(QLocale::German, QLocale::Germany)},
        {"Europe/Berlin, German", "Europe/Berlin", QLocale(QLocale::German, QLocale::Germany)},
    };
    return settings;
}

// Milliseconds spent per step, for the trace.
std::map<std::string, qint64>& PhaseTimes()
{
    static std::map<std::string, qint64> times;
    return times;
}

// How often each was timed.
std::map<std::string, qint64>& PhaseCounts()
{
    static std::map<std::string, qint64> counts;
    return counts;
}

// What a control shows, as a report line would print it: a check box as
// YES or NO; nothing for a box partly checked or a password.
std::optional<QString> PageValue(const QWidget* control)
{
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        if (check->checkState() == Qt::PartiallyChecked)
            return std::nullopt;
        return check->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO");
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->echoMode() == QLineEdit::Normal ? std::optional(edit->text()) : std::nullopt;
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return IsHeld(spin) ? spin->specialValueText() : QString::number(spin->value());
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return IsHeld(time) ? time->specialValueText() : time->time().toString(QStringLiteral("HH:mm"));
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    return std::nullopt;
}

// The Brellow GT reference with a port speed chosen (0, none, is the
// all-zero image's) and an address of its own.
QByteArray GTReference()
{
    QByteArray image = EditorReference::BrellowGT(12);
    Put32(image, 252, 9600);
    return image;
}

// A K8 as one is set up: a site, the logger's address, a Wi-Fi password,
// a modem in slot 1, two sensors and an alarm on the first.
QByteArray K8Reference()
{
    constexpr int kSensor = 4528; // 108 bytes each: source +8 multiplier, +12 source, +16 name
    constexpr int kAlarm = 9928;  // 36 bytes each: +12 sensor, +15 name
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    image.replace(618, 13, "river-gauge-7");
    K8WriteU16(image, kK8CommsAddressOffset, TDeviceRig::kAddress);
    for (const int i : {0, 3}) {
        K8WriteU16(image, kSensor + 108 * i + 12, 1);
        K8WriteU32(image, kSensor + 108 * i + 8, 0x3F800000u);
        image.replace(kSensor + 108 * i + 16, 6, i == 0 ? "Level1" : "Level4");
    }
    image[kAlarm + 12] = 1;
    image.replace(kAlarm + 15, 4, "High");
    K8WriteU32(image, kK8ModuleWord1Offset, 1);
    K8WriteU32(image, kK8StampOffset, 1'700'000'000u);
    return image;
}

const std::vector<TModelRow>& Models()
{
    static const std::vector<TModelRow> models = {
        {"Brellow", 11, kBrellowLayout, 1276, TLoggerKind::Registers, 1920, 1280, {}, &BrellowTest::FixtureImage},
        {"Brellow FX", 14, kBrellowFXLayout, 1612, TLoggerKind::Registers, 1960, 1616, {},
         &BrellowFXTest::FixtureImage},
        {"Brellow GT", 16, kBrellowGTLayout, 256, TLoggerKind::Module, 0, 0, {}, &GTReference},
        {"Tamrix K4", 8, kK4Layout, 760, TLoggerKind::Registers, 768, 768, {}, &K4Test::FixtureImage},
        {"Tamrix K4 FX", 12, kK4FXLayout, 808, TLoggerKind::Registers, 850, 812, {}, &K4FXTest::FixtureImage},
        {"Tamrix K6", 5, kK6Layout, -1, TLoggerKind::Registers, 1920, 1280, {}, &K6Test::FixtureImage},
        {"Tamrix K8", 17, kK8EditorLayout, 0, TLoggerKind::Delta, 0, 0, {}, &K8Reference},
        {"Tamrix K9 FX", 13, kK9FXLayout, 596, TLoggerKind::Registers, 3000, 7400,
         {{7400, 0x7000, 2000}, {9400, 0x77D0, 2000}}, &K9FXTest::FixtureImage},
        {"Tamrix K9 X", 10, kK9XLayout, 616, TLoggerKind::Registers, 3000, 10000, {}, &EditorReference::K9X},
        {"Quendal FX", 15, kQuendalFXLayout, 596, TLoggerKind::Registers, 850, 600, {}, &EditorReference::QuendalFX},
    };
    return models;
}

bool IsSignedKind(TFieldKind kind)
{
    return kind == TFieldKind::Int8 || kind == TFieldKind::Int16 || kind == TFieldKind::Int32 ||
           kind == TFieldKind::Flag || kind == TFieldKind::FlagPositive || kind == TFieldKind::Hhmm;
}

bool IsIntegerKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::UInt8:
    case TFieldKind::Int16:
    case TFieldKind::UInt16:
    case TFieldKind::Int32:
    case TFieldKind::UInt32:
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
    case TFieldKind::Bits:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// What a field should hold comes from the second reading (SecondReading.h),
// written from the model descriptions, not from the table under test.

const char* ReadingModel(const TImageLayout& layout)
{
    static const std::map<const TImageLayout*, const char*> names = {
        {&kBrellowLayout, "Brellow"}, {&kBrellowFXLayout, "BrellowFX"}, {&kBrellowGTLayout, "BrellowGT"},
        {&kK4Layout, "K4"},           {&kK4FXLayout, "K4FX"},           {&kK6Layout, "K6"},
        {&kK8EditorLayout, "K8"},     {&kK9FXLayout, "K9FX"},           {&kK9XLayout, "K9X"},
        {&kQuendalFXLayout, "QuendalFX"},
    };
    const auto it = names.find(&layout);
    return it == names.end() ? nullptr : it->second;
}

// The list a reading row gives, kept for the run.
std::span<const TImageChoice> ReadingChoices(const SecondReading::TReadField& r)
{
    struct TList {
        std::vector<QByteArray> Texts;
        std::vector<TImageChoice> Choices;
    };
    static std::map<const SecondReading::TReadField*, TList> lists;
    auto [it, fresh] = lists.try_emplace(&r);
    if (fresh) {
        const QStringList pairs = QString::fromUtf8(r.Codes).split(QLatin1Char(';'));
        it->second.Texts.reserve(std::size_t(pairs.size()));
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            it->second.Texts.push_back(pair.mid(eq + 1).toUtf8());
            it->second.Choices.push_back({pair.left(eq).toInt(), it->second.Texts.back().constData()});
        }
    }
    return it->second.Choices;
}

// The row with the range and list the second reading gives for its bytes,
// where the reading has a row there and its difference from the table is not
// one of the settled ones; otherwise the table's row. Flags keep their two
// states.
TImageField Expected(const TImageLayout& layout, const TFieldAt& at)
{
    using SecondReading::kNoMax;
    using SecondReading::kNoMin;
    TImageField f = *at.Field;
    static std::map<const TImageLayout*, std::set<const TImageField*>> ownRows;
    auto [own, fresh] = ownRows.try_emplace(&layout);
    if (fresh)
        for (const TFieldAt& row : FlattenFields(layout))
            own->second.insert(row.Field);
    const char* model = ReadingModel(layout);
    if (!model || !own->second.count(at.Field) || !(IsIntegerKind(f.Kind) || f.Kind == TFieldKind::Text))
        return f;
    const bool bitRow = f.Kind == TFieldKind::Bits && !(f.BitCount == 8 && f.BitShift % 8 == 0);
    const auto* r = SecondReadingLookup::RowAtBit(model, qint64(at.Offset) * 8 + (bitRow ? f.BitShift : 0),
                                                  bitRow ? f.BitCount : 0);
    if (!r || std::string(r->Kind) == "flag" || f.Kind == TFieldKind::Flag || f.Kind == TFieldKind::FlagPositive
        || (f.Kind == TFieldKind::Bits && f.Choices.empty() && r->Max <= 1))
        return f;
    if (*r->Codes && !f.Choices.empty() && !SecondReadingLookup::IsSettled(*r, "codes"))
        f.Choices = ReadingChoices(*r);
    if (SecondReadingLookup::IsSettled(*r, "range"))
        return f;
    TImageField kind = f;
    kind.Min = kind.Max = 0;
    qint64 lo = r->Min == kNoMin ? FieldMin(kind) : r->Min;
    qint64 hi = r->Max == kNoMax ? FieldMax(kind) : r->Max;
    if (r->Min == kNoMin && r->Max == kNoMax && !f.Choices.empty()) {
        // A list the reading gives no limit for is limited by its codes.
        lo = hi = f.Choices.front().Value;
        for (const TImageChoice& c : f.Choices) {
            lo = std::min<qint64>(lo, c.Value);
            hi = std::max<qint64>(hi, c.Value);
        }
    }
    if (lo != 0 || hi != 0) {
        f.Min = lo;
        f.Max = hi;
    }
    return f;
}

// The stored words that lie outside a row: its minimum - 1 and maximum + 1
// where the word can hold them, every code between a list's first and last
// that the list does not hold, a flag's words other than 0 and 1, a time of
// day's first impossible values, and a text one character longer than the
// editor writes.
std::vector<std::pair<QString, QByteArray>> OutsideValues(const TImageField& f, quint32 offset,
                                                          const QByteArray& reference)
{
    std::vector<std::pair<QString, QByteArray>> images;
    const quint32 width = FieldWidth(f);
    const auto put = [&](const QString& what, qint64 value) {
        QByteArray image = reference;
        if (f.Kind == TFieldKind::Bits) {
            const quint64 word = ReadUnsigned(image, offset, width).value_or(0);
            const quint64 mask = ((quint64{1} << f.BitCount) - 1) << f.BitShift;
            (void)WriteUnsigned(image, offset, width, (word & ~mask) | ((quint64(value) << f.BitShift) & mask));
        } else {
            (void)WriteUnsigned(image, offset, width, quint64(value));
        }
        images.emplace_back(what, image);
    };
    // What the field's word can hold. A text is no number: its width is wider
    // than any word, and the range is not used for it.
    const quint32 bits = std::clamp<quint32>(width, 1, 8) * 8;
    const bool signedKind = IsSignedKind(f.Kind);
    const qint64 kindLo = !signedKind ? 0
        : bits == 64                  ? std::numeric_limits<qint64>::min()
                                      : -(qint64{1} << (bits - 1));
    const qint64 kindHi = bits == 64 ? std::numeric_limits<qint64>::max()
        : signedKind                 ? (qint64{1} << (bits - 1)) - 1
                                     : (qint64{1} << bits) - 1;
    switch (f.Kind) {
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
        for (const qint64 v : {qint64(2), qint64(-1), qint64(0x100), qint64(-32768)})
            put(QStringLiteral("flag word %1").arg(v), v);
        return images;
    case TFieldKind::Hhmm:
        for (const qint64 v : {qint64(-1), qint64(2360), qint64(2400), qint64(1260)})
            put(QStringLiteral("time %1").arg(v), v);
        return images;
    case TFieldKind::Seconds:
        for (const qint64 v : {qint64(0xFFFFFFFF), qint64(86400)})
            put(QStringLiteral("seconds %1").arg(v), v);
        return images;
    case TFieldKind::Text:
        if (FieldMax(f) + 1 <= qint64(width)) {
            QByteArray image = reference;
            image.replace(int(offset), int(FieldMax(f) + 1), QByteArray(int(FieldMax(f) + 1), 'W'));
            images.emplace_back(QStringLiteral("text of %1 characters").arg(FieldMax(f) + 1), image);
        }
        return images;
    default:
        break;
    }
    if (!IsIntegerKind(f.Kind))
        return images;
    const qint64 lo = FieldMin(f);
    const qint64 hi = FieldMax(f);
    const qint64 fieldLo = f.Kind == TFieldKind::Bits ? 0 : kindLo;
    const qint64 fieldHi = f.Kind == TFieldKind::Bits ? (qint64{1} << f.BitCount) - 1 : kindHi;
    if (lo - 1 >= fieldLo)
        put(QStringLiteral("minimum - 1 (%1)").arg(lo - 1), lo - 1);
    if (hi + 1 <= fieldHi)
        put(QStringLiteral("maximum + 1 (%1)").arg(hi + 1), hi + 1);
    if (!f.Choices.empty()) {
        // Every code the list skips, up to a handful spread over the gaps.
        std::vector<qint64> gaps;
        for (qint64 code = lo + 1; code < hi && gaps.size() < 4096; ++code)
            if (ChoiceIndex(f, code) < 0)
                gaps.push_back(code);
        const std::size_t step = std::max<std::size_t>(1, gaps.size() / 3);
        for (std::size_t i = 0; i < gaps.size(); i += step)
            put(QStringLiteral("code %1 outside the list").arg(gaps[i]), gaps[i]);
    }
    return images;
}

// One image per outside value of every row of the field table, at one
// instance of the row (chosen by the seed) in the reference image.
std::vector<TImageRow> FieldImages(const TModelRow& model, quint32 seed)
{
    std::vector<TImageRow> rows;
    const QByteArray reference = model.Reference();
    std::map<const TImageField*, std::vector<TFieldAt>> instances;
    std::vector<const TImageField*> order;
    for (const TFieldAt& at : FlattenFields(model.Layout)) {
        if (at.Field->Has(kFieldStamp))
            continue;
        if (!instances.count(at.Field))
            order.push_back(at.Field);
        instances[at.Field].push_back(at);
    }
    QRandomGenerator random(seed);
    for (const TImageField* field : order) {
        const std::vector<TFieldAt>& all = instances[field];
        const TFieldAt& at = all[random.bounded(int(all.size()))];
        for (auto& [what, image] : OutsideValues(Expected(model.Layout, at), at.Offset, reference))
            rows.push_back({QStringLiteral("%1 at %2: %3").arg(at.Path).arg(at.Offset).arg(what), image, false});
    }
    return rows;
}

// What the window's event loop does between two presses: the widgets given
// up with deleteLater (a grid's replaced cell widgets) go.
void AsTheEventLoopDoes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the editor offers the action of tag now.
bool Offered(TDriven& editor, int tag)
{
    auto* frame = qobject_cast<TfrContentFrame*>(&editor.Frame());
    if (!frame)
        return false;
    QAction action;
    action.setData(tag);
    frame->ActionUpdate(action);
    return action.isEnabled();
}

// Discard's and Send's enabling, as "DS", "D-", "-S" or "--".
std::string OfferedNow(TDriven& editor)
{
    return std::string(Offered(editor, kActionDiscardChanges) ? "D" : "-") +
           (Offered(editor, kActionSendConfig) ? "S" : "-");
}

// ---------------------------------------------------------------------------
// Driving the widgets.

void Click(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks a node of the tree as the user does.
void ClickNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    TPhase phase("click node");
    // The tree lays its rows out when events are next handled: after a
    // rebuild the scroll range is that of the old rows until then.
    if (!tree.viewport()->rect().contains(tree.visualItemRect(node))) {
        QCoreApplication::processEvents();
        tree.scrollToItem(node, QAbstractItemView::PositionAtCenter);
    }
    const QRect rect = tree.visualItemRect(node);
    if (Trace() && (!tree.viewport()->rect().contains(rect) || tree.itemAt(rect.center()) != node))
        std::printf("trace: node %d at %d,%d %dx%d of a viewport %dx%d, item there: %d\n", NodeData(node), rect.x(),
                    rect.y(), rect.width(), rect.height(), tree.viewport()->width(), tree.viewport()->height(),
                    tree.itemAt(rect.center()) ? NodeData(tree.itemAt(rect.center())) : -1);
    Click(tree.viewport(), rect.center());
}

// The node of the tree that carries data; null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget& tree, int data)
{
    tree.expandAll();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (NodeData(*it) == data)
            return *it;
    return nullptr;
}

QList<QTabWidget*> TabWidgetsOf(QWidget* page)
{
    QList<QTabWidget*> widgets = page->findChildren<QTabWidget*>();
    if (auto* own = qobject_cast<QTabWidget*>(page))
        widgets.prepend(own);
    return widgets;
}

// The tab bars of the pages on show and the tabs they hold, visible only.
QList<QPair<QTabBar*, int>> TabsOf(const QList<QWidget*>& pages)
{
    QList<QPair<QTabBar*, int>> tabs;
    for (QWidget* page : pages) {
        for (QTabWidget* widget : TabWidgetsOf(page))
            if (widget->isVisible())
                for (int i = 0; i < widget->count(); ++i)
                    if (widget->isTabVisible(i) && widget->isTabEnabled(i))
                        tabs.append({widget->tabBar(), i});
    }
    return tabs;
}

QList<QPair<QTabBar*, int>> TabsOnShow(TDriven& editor)
{
    QList<QPair<QTabBar*, int>> tabs;
    if (QTabBar* bar = editor.PageTabs(); bar && bar->isVisible())
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) && bar->isTabEnabled(i))
                tabs.append({bar, i});
    tabs.append(TabsOf(editor.PagesOnShow()));
    return tabs;
}

// Brings control on show: the K8's page tab and the tabs of every page of
// tabs around it.
void BringOnShow(TDriven& editor, QWidget* control)
{
    if (QTabBar* bar = editor.PageTabs(); bar && bar->isVisible()) {
        const QList<QWidget*> pages = editor.PagesOnShow();
        for (int i = 0; i < pages.size() && i < bar->count(); ++i)
            if (pages[i]->isAncestorOf(control) && bar->currentIndex() != i)
                Click(bar, bar->tabRect(i).center());
    }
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

bool NeverWritten(const TImageField& f)
{
    return f.Has(kFieldDisplayOnly) || f.Has(kFieldStamp) || f.Has(kFieldDerived) || f.Has(kFieldWrittenZero);
}

// The bytes a field covers (a Bits row: its word).
QSet<int> FieldBytes(const TFieldAt& at)
{
    QSet<int> bytes;
    for (quint32 k = 0; k < FieldWidth(*at.Field); ++k)
        bytes.insert(int(at.Offset + k));
    return bytes;
}

// The record instance a field lies in ("Sensor3" of "Sensor3/Alarm1/x"),
// empty for a plain field.
QString RecordOf(const TFieldAt& at)
{
    return at.Path.contains(u'/') ? at.Path.section(u'/', 0, 0) : QString();
}

// Whether a write of record (an instance: "CommsModule1") writes the rows
// the table marks kFieldWithRecord in other. The K8's comms slot is one
// record to the editor: its module, serial port, GOES alarm, FTP servers and
// Ethernet records of one number are written by the slot's pages together.
bool WritesWith(const QString& record, const QString& other)
{
    if (record == other)
        return true;
    static const QRegularExpression slot(
        QStringLiteral("^(CommsModule|SerialPort|GoesAlarm|FtpServers|Ethernet)(\\d+)$"));
    const QRegularExpressionMatch a = slot.match(record);
    const QRegularExpressionMatch b = slot.match(other);
    return a.hasMatch() && b.hasMatch() && a.captured(2) == b.captured(2);
}

// A number in the form the binder shows for the field.
QString NumberText(const TImageField& f, double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (IsIntegerKind(f.Kind) && f.Scale == 1)
        return plain.toString(qint64(value));
    return plain.toString(value, 'f', f.Scale > 1 && f.Scale <= 10 ? 1 : 2);
}

// Changes control, as the user does, to another value its field can take.
// False when it cannot be changed there (hidden, disabled, read-only, a list
// of one entry).
bool ChangeControl(QWidget* control, const TImageLayout& layout, const TFieldAt& at, const QLocale& locale,
                   QTreeWidget& away)
{
    const TImageField f = Expected(layout, at);
    if (!control->isVisible() || !control->isEnabled())
        return false;
    TPhase phase("change");
    control->setFocus();
    bool changed = false;
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const qint64 lo = std::max<qint64>(FieldMin(f) / f.Scale, spin->minimum());
        const qint64 hi = std::min<qint64>(FieldMax(f) / f.Scale, spin->maximum());
        const qint64 now = spin->value();
        const qint64 target = now + 1 >= lo && now + 1 <= hi ? now + 1 : now - 1 >= lo && now - 1 <= hi ? now - 1 : lo;
        if (target == now || lo > hi || spin->isReadOnly())
            return false;
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(target).remove(spin->locale().groupSeparator()));
        changed = spin->value() == target;
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        if (spin->isReadOnly())
            return false;
        const double now = spin->value();
        const double target = now + 1 <= spin->maximum() ? now + 1 : now - 1;
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(target, 'f', spin->decimals()));
        changed = spin->value() != now;
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // The next entry that carries a code of the field's list.
        const int now = box->currentIndex();
        int target = -1;
        for (int step = 1; step < box->count() && target < 0; ++step)
            for (const int candidate : {now + step, now - step})
                if (target < 0 && candidate >= 0 && candidate < box->count() && candidate != now &&
                    (f.Choices.empty() || ChoiceIndex(f, box->itemData(candidate).toLongLong()) >= 0) &&
                    (box->itemData(candidate).isValid() || !*f.ObjectName))
                    target = candidate;
        if (target < 0)
            return false;
        const Qt::Key key = target > std::max(now, 0) || now < 0 ? Qt::Key_Down : Qt::Key_Up;
        for (int guard = 0; box->currentIndex() != target && guard < box->count() + 1; ++guard)
            QTest::keyClick(box, key);
        changed = box->currentIndex() == target;
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        const Qt::CheckState now = check->checkState();
        Click(check, QPoint(8, check->height() / 2));
        changed = check->checkState() != now;
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        if (time->isReadOnly())
            return false;
        const QTime now = time->time();
        QTest::keyClick(time, now.hour() < 23 ? Qt::Key_Up : Qt::Key_Down);
        changed = time->time() != now;
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->isReadOnly())
            return false;
        const QString now = edit->text();
        QString target;
        if (f.Kind == TFieldKind::IPv4) {
            target = now == QLatin1String("10.20.30.40") ? QStringLiteral("10.20.30.41") : QStringLiteral("10.20.30.40");
        } else if (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull) {
            target = QStringLiteral("1357").left(std::max(1, edit->maxLength()));
            if (target == now)
                target = QStringLiteral("2468").left(std::max(1, edit->maxLength()));
        } else if (IsIntegerKind(f.Kind)) {
            const qint64 lo = FieldMin(f);
            const qint64 hi = FieldMax(f);
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            bool ok = false;
            const double shown = plain.toDouble(now, &ok);
            const qint64 stored = ok ? qint64(std::llround(shown * f.Scale)) : lo;
            qint64 next = stored + f.Scale <= hi && stored + f.Scale >= lo ? stored + f.Scale
                          : stored - f.Scale >= lo && stored - f.Scale <= hi ? stored - f.Scale
                                                                              : lo;
            if (next == stored && ok)
                return false;
            target = NumberText(f, double(next) / f.Scale, locale);
        } else {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            bool ok = false;
            const double shown = plain.toDouble(now, &ok);
            target = plain.toString(ok && shown == 1.5 ? 2.5 : 1.5, 'f', 1);
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, target);
        changed = edit->text() != now;
    } else {
        return false;
    }
    // Leaving the control ends the edit, as the user moves on.
    away.setFocus();
    return changed;
}

// A control the user changes a value with (not the parts of another, as a
// spin box's edit).
bool IsInput(const QWidget* control)
{
    if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up))
            return false;
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QComboBox*>(control) || qobject_cast<const QCheckBox*>(control);
}

// What a control shows, as the user sets it back.
QVariant ShownState(const QWidget* control)
{
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return spin->value();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentIndex();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return int(check->checkState());
    // A held time shows its held text, which the user puts back as such.
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return IsHeld(time) ? QVariant(time->specialValueText()) : QVariant(time->time());
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

QVariant SeenState(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        const int at = box->currentIndex();
        return at < 0 ? QStringLiteral("(no entry)")
                      : box->currentText() + (IsHeldEntry(box, at) ? QStringLiteral(", held") : QString());
    }
    return ShownState(control);
}

// Sets control to what it showed (state), as the user does; whether it
// shows that again.
bool SetShown(QWidget* control, const QVariant& state, QTreeWidget& away)
{
    control->setFocus();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // A held value below the minimum: one step down from the minimum.
        const bool below = state.toInt() < spin->minimum();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(below ? spin->minimum() : state.toInt())
                                   .remove(spin->locale().groupSeparator()));
        if (below)
            QTest::keyClick(spin, Qt::Key_Down);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, spin->locale().toString(state.toDouble(), 'f', spin->decimals()));
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int target = state.toInt();
        for (int guard = 0; box->currentIndex() != target && target >= 0 && guard < box->count() + 1; ++guard)
            QTest::keyClick(box, target > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        for (int guard = 0; int(check->checkState()) != state.toInt() && guard < 2; ++guard)
            Click(check, QPoint(8, check->height() / 2));
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        if (state.typeId() == QMetaType::QString) {
            // The held value: one step down from 00:00.
            time->setTime(time->minimumTime());
            QTest::keyClick(time, Qt::Key_Down);
        } else {
            time->setTime(state.toTime());
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // A text it showed may hold letters QTest's table of keys has none
        // for (its typing of them stops the run): those come as a keyboard
        // of another layout types them, a key with the letter as its text,
        // or as an input method commits them.
        for (const char32_t letter : state.toString().toUcs4()) {
            const QString one = QString::fromUcs4(&letter, 1);
            if (letter < 0x80) {
                QTest::keyClicks(edit, one);
            } else if (letter <= 0xFFFF) {
                QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, one, Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, one, Qt::NoModifier);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(one);
                QApplication::sendEvent(edit, &commit);
            }
        }
    }
    away.setFocus();
    return ShownState(control) == state;
}

} // namespace editor_fidelity
