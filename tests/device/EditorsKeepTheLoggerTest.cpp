// ctest-label: regional
// ctest-regional-skip: EditorsKeepTheLogger.
// ctest-regional-skip: EditorsKeepTheLoggerSecurity.
// Each model runs under C and German settings within the test itself: the
// suite's German and US reruns would only repeat it.
// Every configuration editor opens, leaves, saves and sends a configuration
// without changing what the user did not change, whatever the image holds:
// each model's reference image, the all-zero image of a new configuration,
// an all-0xFF image and seeded random images (texts at the full width of
// their fields, codes outside every list, values outside every range), in
// the C and the German regional settings. The simulated logger holds the
// same image; one logger per model serves every row.
//
// What an editor may change on its own, and only there:
// - the time stamp, which Save and Send write;
// (a schedule time the image holds as no time is only told, "The time the
// logger holds is kept until you set another", and never written);
// - the SDI-12 addresses of a K4 FX or K9 FX image whose addresses are all
//   0: every device is disabled (-1).
//
// Discard, Load and Reset Device keep the user where he was: the tree's
// node and the tab on show stay, and a control changed there shows what the
// reference image stores again.
#include "FixedEditorDevice.h"

#include "EditorReferenceImages.h"
#include "FieldOnShow.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/ImageBytes.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "ConfigHelpers.h"
#include "ConfigTree.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TNumericEditFilter.h"
#include "TPageTree.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

namespace editors_keep_the_logger_test {

namespace {

const QString kSecurityString = QStringLiteral("Gatekeeper9"); // longer than the edit's limit of 10

// One model: where its image lies in the logger and what it may change.
struct TModelRow {
    const char* Name;
    int Type;
    int ImageSize;
    int Stamp;                 // image offset of the time stamp; -1: none
    quint16 FirstRegister;     // the register of image byte 0
    int RegisterBytes;         // image bytes held in registers; 0: no send against the simulated logger
    std::vector<std::pair<quint16, int>> Memory; // device memory a send may write: (address, bytes)
    std::vector<int> SDI12Addresses;             // read as disabled, and kept, when all are 0
    QByteArray Reference;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&, const QLocale&)> Open;
    std::vector<int> Derived = {}; // words every write-back derives from others
};

template <typename TFrame>
std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&, const QLocale&)> Opener()
{
    return [](TDeviceRig& rig, const QLocale& locale) {
        TFixedEditorServices services;
        services.Prompter = &rig.Prompter;
        services.Clock = &rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = rig.Base.path();
        services.Locale = locale;
        auto frame = std::make_unique<TFrame>(nullptr, services);
        frame->LoggerComms = &rig.Comms;
        frame->LoggerProfile = &rig.Profile;
        frame->Initialise();
        return std::unique_ptr<TfrFixedEditor>(std::move(frame));
    };
}

QByteArray QuendalFXReference()
{
    return EditorReference::QuendalFX();
}

QByteArray K9XReference()
{
    return EditorReference::K9X();
}

QByteArray GTReference()
{
    return EditorReference::BrellowGT(TDeviceRig::kAddress); // the comms address travels in the image
}

std::vector<int> EveryOther(int first, int step, int count)
{
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k)
        offsets.push_back(first + step * k);
    return offsets;
}

const std::vector<TModelRow>& Models()
{
    static const std::vector<TModelRow> models = {
        {"Brellow", 11, 1280, 1276, 1920, 1280, {}, {}, BrellowTest::FixtureImage(), Opener<TfrCfgBrellow>()},
        {"Brellow FX", 14, 1616, 1612, 1960, 1616, {}, {}, BrellowFXTest::FixtureImage(), Opener<TfrCfgBrellowFX>()},
        {"Brellow GT", 16, 260, 256, 0, 0, {}, {}, GTReference(), Opener<TfrCfgBrellowGT>()},
        {"Quendal FX", 15, 812, 596, 850, 600, {}, {}, QuendalFXReference(), Opener<TfrCfgQuendalFX>()},
        // The digital output's enabled word (722) follows its mode on every write-back.
        {"K4", 8, 768, 760, 768, 768, {}, {}, K4Test::FixtureImage(), Opener<TfrCfgTamrixK4>(), {722}},
        {"K6", 5, 1280, -1, 1920, 1280, {}, {}, K6Test::FixtureImage(), Opener<TfrCfgTamrixK6>()},
        // SDI-12 device k's address word at 592 + 48k + 16.
        {"K4 FX", 12, 812, 808, 850, 812, {}, EveryOther(608, 48, 4), K4FXTest::FixtureImage(),
         Opener<TfrCfgTamrixK4FX>()},
        // Lookup tables 1 and 2 (image 7400 and 9400) live in device memory;
        // SDI-12 device k's address word at 2000 + 60k + 16.
        {"K9 FX", 13, 11400, 596, 3000, 7400, {{0x7000, 2000}, {0x77D0, 2000}}, EveryOther(2016, 60, 10),
         K9FXTest::FixtureImage(), Opener<TfrCfgTamrixK9FX>()},
        // The lookup block lives in device memory 0x7400.
        {"K9 X", 10, 10000, 616, 3000, 10000, {{0x7400, 2560}}, {}, K9XReference(), Opener<TfrCfgTamrixK9X>()},
    };
    return models;
}

struct TImageRow {
    QString Name;
    QByteArray Image;
    bool TypedBack; // whether every shown number is typed back (the reference: values the editor can take)
};

std::vector<TImageRow> Images(const TModelRow& model)
{
    std::vector<TImageRow> rows = {
        {QStringLiteral("reference"), model.Reference, true},
        {QStringLiteral("all zero"), QByteArray(model.ImageSize, '\0'), false},
        {QStringLiteral("all 0xFF"), QByteArray(model.ImageSize, '\xFF'), false},
    };
    for (const quint32 seed : {1u, 2u, 3u}) {
        QRandomGenerator random(seed);
        QByteArray image(model.ImageSize, '\0');
        for (char& byte : image)
            byte = char(random.bounded(256));
        rows.push_back({QStringLiteral("random %1").arg(seed), image, false});
    }
    return rows;
}

quint32 Word32(const QByteArray& bytes, int at)
{
    return at >= 0 && at + 4 <= bytes.size() ? quint32(Get16(bytes, at) & 0xFFFF) | (quint32(Get16(bytes, at + 2) & 0xFFFF) << 16)
                                             : 0;
}

bool ImpossibleHhmm(int word)
{
    const auto hhmm = qint16(word);
    return hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59;
}

// Whether the 16-bit word at image offset at may differ between what was
// opened and what the editor wrote.
bool MayChange(const TModelRow& model, const QByteArray& opened, const QByteArray& written, int at, bool warned)
{
    if (model.Stamp >= 0 && at >= model.Stamp && at < model.Stamp + 4)
        return true;
    if (std::find(model.Derived.begin(), model.Derived.end(), at) != model.Derived.end())
        return true;
    if (!warned)
        return false;
    if ((Get16(written, at) & 0xFFFF) == 0 && ImpossibleHhmm(Get16(opened, at)))
        return true;
    for (const int start : {at, at - 2})
        if (start % 4 == 0 && Word32(opened, start) > 86399 && Word32(written, start) == 0)
            return true;
    return false;
}

// The offsets of the words of written that differ from opened and may not.
QList<int> Unasked(const TModelRow& model, const QByteArray& opened, const QByteArray& written, bool warned)
{
    QList<int> unasked;
    for (int at = 0; at + 1 < std::min(opened.size(), written.size()); at += 2)
        if ((opened[at] != written[at] || opened[at + 1] != written[at + 1]) &&
            !MayChange(model, opened, written, at, warned))
            unasked << at;
    if (opened.size() != written.size())
        unasked << -1;
    return unasked;
}

// What the logger holds of the configuration, as an image, and the memory beside it.
QByteArray LoggerImage(const TModelRow& model, TDeviceRig& rig)
{
    return rig.Sim.Device.RegisterImage(model.FirstRegister, model.RegisterBytes / 2);
}

QByteArray LoggerMemory(const TModelRow& model, TDeviceRig& rig)
{
    QByteArray memory;
    for (const auto& [address, bytes] : model.Memory)
        memory += rig.Sim.Device.Memory(address, bytes);
    return memory;
}

void PutIntoLogger(const TModelRow& model, TDeviceRig& rig, const QByteArray& image)
{
    rig.Sim.Device.LoadRegisterImage(model.FirstRegister, image.left(model.RegisterBytes));
    if (model.Type == 13) {
        rig.Sim.Device.LoadMemory(0x7000, image.mid(7400, 2000));
        rig.Sim.Device.LoadMemory(0x77D0, image.mid(9400, 2000));
    }
}

void GiveProfile(const TModelRow& model, TDeviceRig& rig, const QByteArray& image)
{
    rig.Profile.SetLoggerType(model.Type);
    rig.Profile.CommsAddr = TDeviceRig::kAddress;
    // The Brellow GT's address is the one in its image (offset 242).
    if (model.Type == 16)
        rig.Profile.CommsAddr = Get16(image, 242);
    *rig.Profile.ModelImage() = image;
    QByteArray security = kSecurityString.toLatin1();
    security.append(QByteArray(12 - security.size(), '\0'));
    rig.Profile.CalibrationBlock.replace(212, 12, security);
    if (model.Type == 10) {
        if (!rig.Profile.LookupTable)
            rig.Profile.LookupTable = std::make_unique<QByteArray>();
        QByteArray lookup(2560, '\0');
        lookup[0] = 2;
        lookup[4] = 10;
        *rig.Profile.LookupTable = lookup;
        rig.Sim.Device.LoadMemory(0x7400, lookup);
    }
}

// A change the user makes and takes back: the site name gets a letter and
// loses it again, so Send is enabled while the image is as it was.
void TouchSiteName(QWidget& frame)
{
    auto* site = frame.findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(site, nullptr);
    site->setFocus();
    QTest::keyClick(site, Qt::Key_End);
    if (site->text().size() < site->maxLength()) {
        QTest::keyClicks(site, QStringLiteral("x"));
        QTest::keyClick(site, Qt::Key_Backspace);
        return;
    }
    const QString last = site->text().right(1);
    QTest::keyClick(site, Qt::Key_Backspace);
    site->insert(last);
}

// Types every shown number of the editor over with another and then back
// with the text it showed: the image is then as it was.
void ExpectShownNumbersTypeBack(TfrFixedEditor& frame, TDeviceRig& rig)
{
    for (QLineEdit* edit : frame.findChildren<QLineEdit*>()) {
        if (edit->objectName().isEmpty() || !edit->findChild<TNumericEditFilter*>() || !edit->isEnabled() ||
            edit->isReadOnly())
            continue;
        SCOPED_TRACE(edit->objectName().toStdString());
        const QByteArray before = frame.Session()->WorkingCopy();
        const QString shown = edit->text();
        TypeInto(frame, edit->objectName().toLatin1().constData(), QStringLiteral("1"));
        const bool stored = frame.ValidateGeneral();
        TypeInto(frame, edit->objectName().toLatin1().constData(), shown);
        EXPECT_TRUE(frame.ValidateGeneral() || !stored);
        EXPECT_EQ(ImageDifferences(frame.Session()->WorkingCopy(), before), QList<int>()) << shown.toStdString();
        EXPECT_EQ(edit->text(), shown);
    }
    rig.Prompter.Clear();
}

void RunModel(const TModelRow& model, const QLocale& locale)
{
    const bool simulated = model.RegisterBytes > 0;
    TDeviceRig rig(model.Type, simulated ? TSimTransport::TcpClient : TSimTransport::Serial);
    if (simulated) {
        PutIntoLogger(model, rig, model.Reference);
        ASSERT_TRUE(rig.ConnectAs(model.Type));
    }
    const QString saved = rig.Base.filePath(QStringLiteral("saved") + QString::fromLatin1(model.Name).remove(u' '));
    for (const TImageRow& row : Images(model)) {
        SCOPED_TRACE(row.Name.toStdString());
        const QByteArray& opened = row.Image;
        if (simulated)
            PutIntoLogger(model, rig, opened);
        GiveProfile(model, rig, opened);
        const QByteArray loggerBefore = simulated ? LoggerImage(model, rig) : QByteArray();
        const QByteArray memoryBefore = LoggerMemory(model, rig);
        rig.Prompter.Clear();
        const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig, locale);
        TfrFixedEditor& frame = *editor;
        frame.show();
        // What opening said: only that a time the image holds as none is kept.
        const QStringList warnings = rig.Prompter.Messages();
        for (const QString& warning : warnings)
            EXPECT_TRUE(warning.contains(QLatin1String("The time the logger holds is kept until you set another"))) << warning.toStdString();
        const bool warned = !warnings.isEmpty();
        if (model.Type != 16) {
            EXPECT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edtSecurityString"))->text(), kSecurityString);
        }

        // Leaving asks nothing, unless opening said it set a default.
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Cancel);
        const bool left = frame.CanLeave();
        if (!warned) {
            EXPECT_TRUE(left);
            EXPECT_TRUE(rig.Prompter.Calls().empty());
        }
        EXPECT_EQ(*rig.Profile.ModelImage(), opened) << "the profile's copy changes only with a send or read";

        // Save writes the image as it was opened.
        rig.Prompter.Clear();
        QFile::remove(saved);
        rig.Prompter.QueueText(saved);
        ASSERT_TRUE(RunEditorAction(frame, kActionSaveConfig));
        QFile file(saved);
        // A value the editor cannot take back (all 0xFF) is refused with a
        // message, and nothing is written.
        const bool refused = !rig.Prompter.Messages().isEmpty();
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(Unasked(model, opened, file.readAll(), warned), QList<int>());
        } else {
            EXPECT_TRUE(refused);
        }
        EXPECT_EQ(*rig.Profile.ModelImage(), opened);

        if (simulated) {
            // Send writes nothing the logger does not hold already.
            rig.Prompter.Clear();
            rig.Sim.Device.Writes.clear();
            TouchSiteName(frame);
            // A site name typed back is no change: where nothing else
            // differs Send is not offered, and the session's Send runs all
            // the same.
            if (!RunEditorAction(frame, kActionSendConfig))
                ASSERT_TRUE(frame.Session()->SendConfig());
            EXPECT_TRUE(!frame.Session()->Modified() || refused);
            EXPECT_EQ(Unasked(model, loggerBefore, LoggerImage(model, rig), warned), QList<int>());
            EXPECT_EQ(LoggerMemory(model, rig), memoryBefore);
            // Neither the comms address nor the security string is written,
            // also where the image takes the address from the serial number.
            for (const TSimWrite& write : rig.Sim.Device.Writes) {
                if (write.Space != TSimWrite::TSpace::Memory)
                    continue;
                const bool inBlock = std::any_of(model.Memory.begin(), model.Memory.end(), [&](const auto& block) {
                    return write.Address >= block.first && write.Address < block.first + block.second;
                });
                EXPECT_TRUE(inBlock) << "memory " << write.Address;
            }
            // A logger with no SDI-12 device set up (all addresses 0) keeps
            // its zeros: the editor reads them as disabled, and writes -1
            // only for a device the user changes.
            bool allZero = !model.SDI12Addresses.empty();
            for (const int address : model.SDI12Addresses)
                allZero = allZero && Get16(opened, address) == 0;
            for (const int address : model.SDI12Addresses)
                if (allZero)
                    EXPECT_EQ(Get16(LoggerImage(model, rig), address), 0) << address;
            // Now the profile holds what was sent (or, refused, what it held).
            EXPECT_EQ(*rig.Profile.ModelImage(), refused ? opened : frame.Session()->WorkingCopy());
            EXPECT_EQ(SecurityStringOf(rig.Profile.CalibrationBlock), kSecurityString);
        }

        if (row.TypedBack)
            ExpectShownNumbersTypeBack(frame, rig);
        frame.Clear();
    }
}

class EditorsKeepTheLogger : public testing::TestWithParam<int> {};

TEST_P(EditorsKeepTheLogger, OpenLeaveSaveAndSendChangeNothingUnasked)
{
    const TModelRow& model = Models()[size_t(GetParam())];
    SCOPED_TRACE(model.Name);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        RunModel(model, locale);
    }
}

// Where the user is: the tree's node, the page the stack shows and the tab
// of every tab widget on that page.
struct TWhere {
    int Node = -1;
    QWidget* Page = nullptr;
    QList<int> Tabs;

    bool operator==(const TWhere&) const = default;
};

TWhere WhereShown(QTreeWidget& tree, QStackedWidget& pages)
{
    TWhere where{NodeData(tree.currentItem()), pages.currentWidget(), {}};
    if (where.Page) {
        if (auto* own = qobject_cast<QTabWidget*>(where.Page))
            where.Tabs << own->currentIndex();
        for (QTabWidget* tabs : where.Page->findChildren<QTabWidget*>())
            where.Tabs << tabs->currentIndex();
    }
    return where;
}

void ClickTreeNode(QTreeWidget& tree, QTreeWidgetItem* node)
{
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
}

// What a control shows now, as the field's stored value would read when
// the control shows it as it is: a spin box's number, a box's tick, an
// edit's text. Nothing for any other control.
std::optional<TFieldValue> Shown(const QWidget* control)
{
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return TFieldValue(qint64(spin->value()));
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return TFieldValue(qint64(box->isChecked() ? 1 : 0));
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return TFieldValue(edit->text());
    return std::nullopt;
}

// The stored value as the control would show it: a flag as 0 or 1.
TFieldValue AsShown(const TImageField& field, TFieldValue stored)
{
    if (const auto* n = std::get_if<qint64>(&stored)) {
        if (field.Kind == TFieldKind::Flag)
            return qint64(*n != 0 ? 1 : 0);
        if (field.Kind == TFieldKind::FlagPositive)
            return qint64(*n > 0 ? 1 : 0);
    }
    return stored;
}

// A control on show that the user can change and that shows the field's
// value as the fixture stores it (a spin box of whole units, a box ticked
// for a flag, an edit of text), with its field's path.
std::optional<std::pair<QWidget*, QString>> ChangeableOnShow(TfrFixedEditor& frame, QWidget& page,
                                                              const QByteArray& fixture)
{
    for (QWidget* control : page.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || frame.Binder()->Control(name) != control || !control->isVisible() ||
            !control->isEnabled() || IsHeld(control))
            continue;
        if (const auto* edit = qobject_cast<const QLineEdit*>(control);
            edit && (edit->isReadOnly() || edit->echoMode() != QLineEdit::Normal))
            continue;
        const std::optional<TFieldAt> at = FieldOnShow(frame.Layout(), *frame.Binder(), name);
        if (!at || at->Field->Scale != 1 || at->Field->Has(kFieldDerived) || at->Field->Has(kFieldDisplayOnly) ||
            at->Field->Has(kFieldStamp))
            continue;
        const TFieldKind kind = at->Field->Kind;
        const bool number = qobject_cast<QSpinBox*>(control) && kind != TFieldKind::Bits && at->Field->Choices.empty();
        const bool flag = qobject_cast<QCheckBox*>(control) &&
                          (kind == TFieldKind::Flag || kind == TFieldKind::FlagPositive);
        const bool text = qobject_cast<QLineEdit*>(control) && (kind == TFieldKind::Text || kind == TFieldKind::TextFull);
        if (!number && !flag && !text)
            continue;
        if (Shown(control) != AsShown(*at->Field, ReadField(fixture, frame.Layout(), at->Path)))
            continue;
        return std::pair{control, at->Path};
    }
    return std::nullopt;
}

// Changes control as the user does; false when it took no change.
bool ChangeByKeys(QWidget* control)
{
    const std::optional<TFieldValue> before = Shown(control);
    control->setFocus();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const int target = spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1;
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QString::number(target));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QTest::keyClick(edit, Qt::Key_End);
        if (edit->text().size() < edit->maxLength())
            QTest::keyClicks(edit, QStringLiteral("Q"));
        else
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    return Shown(control) != before;
}

// Discard asked and answered Yes on every node of the tree, at its last tab
// with a control to change: the editor stays where the user was, the changed
// control shows what the logger holds, and the working copy is the logger's
// again. Load of the file of what the logger holds does the same, and so
// does Reset Device (with defaults as the logger holds them, sent to the
// simulated logger) on the last of those places.
void ExpectActionsKeepThePageOnShow(const TModelRow& model)
{
    const bool simulated = model.RegisterBytes > 0;
    TDeviceRig rig(model.Type, simulated ? TSimTransport::TcpClient : TSimTransport::Serial);
    if (simulated) {
        PutIntoLogger(model, rig, model.Reference);
        ASSERT_TRUE(rig.ConnectAs(model.Type));
    }
    GiveProfile(model, rig, model.Reference);
    const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig, QLocale::c());
    TfrFixedEditor& frame = *editor;
    frame.resize(1200, 900);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* tree = frame.findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
    auto* pages = frame.findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
    ASSERT_TRUE(tree && pages);
    const QByteArray stored = frame.Session()->WorkingCopy();
    ASSERT_EQ(stored, model.Reference);
    // The file Load reads and the defaults Reset Device sends: the image as
    // the logger holds it.
    const QString file = rig.Base.filePath(QStringLiteral("held") + QString::fromLatin1(model.Name).remove(u' '));
    rig.Prompter.Clear();
    rig.Prompter.QueueText(file);
    ASSERT_TRUE(RunEditorAction(frame, kActionSaveConfig));
    ASSERT_TRUE(QFile::exists(file));
    const QByteArray inFile = frame.Session()->WorkingCopy(); // stamped by the Save
    const bool resets = simulated && *frame.Session()->Model().DefaultsFile;
    if (resets)
        ASSERT_TRUE(WriteDefaultsFile(rig, QString::fromUtf8(frame.Session()->Model().DefaultsFile), stored));

    // Changes control, runs action and checks where the editor stands and
    // what the control shows.
    const auto changeAndRun = [&](int action, QWidget* control, const QString& path, const QString& where) {
        const char* name = action == kActionDiscardChanges ? "Discard" : action == kActionLoadConfig ? "Load"
                                                                                                     : "Reset Device";
        SCOPED_TRACE(QStringLiteral("%1: %2, %3 (%4)")
                         .arg(QLatin1String(name), where, control->objectName(), path)
                         .toStdString());
        const TWhere before = WhereShown(*tree, *pages);
        ASSERT_TRUE(ChangeByKeys(control));
        rig.Prompter.Clear();
        if (action == kActionLoadConfig)
            rig.Prompter.QueueText(file);
        else
            rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(frame, action));
        if (action == kActionDiscardChanges)
            EXPECT_EQ(frame.Session()->WorkingCopy(), stored);
        else if (action == kActionLoadConfig)
            EXPECT_EQ(frame.Session()->WorkingCopy(), inFile);
        else // the defaults reached the logger, a new stamp beside
            EXPECT_EQ(Unasked(model, stored.left(model.RegisterBytes), LoggerImage(model, rig), false), QList<int>())
                << rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_TRUE(WhereShown(*tree, *pages) == before) << "now on node " << NodeData(tree->currentItem());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(Shown(control),
                  AsShown(*FindField(frame.Layout(), path)->Field, ReadField(stored, frame.Layout(), path)));
    };

    QList<int> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << NodeData(*it);
    int checked = 0;
    int otherTabs = 0;
    // The last place checked: its node, tab widget and tab.
    std::tuple<int, QTabWidget*, int> last{-1, nullptr, -1};
    const auto findNode = [tree](int id) {
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
            if (NodeData(*it) == id)
                node = *it;
        return node;
    };
    for (const int id : nodes) {
        QTreeWidgetItem* node = findNode(id);
        ASSERT_NE(node, nullptr) << "node " << id << " is gone";
        ClickTreeNode(*tree, node);
        // A group without a page of its own shows its first child.
        if (NodeData(tree->currentItem()) != id)
            continue;
        QWidget* page = pages->currentWidget();
        ASSERT_NE(page, nullptr);
        QList<QTabWidget*> tabWidgets = page->findChildren<QTabWidget*>();
        if (auto* own = qobject_cast<QTabWidget*>(page))
            tabWidgets.prepend(own);
        // The last tab with a control to change (a tab other than the one
        // the page opens on where there is one), else the page itself.
        QList<std::pair<QTabWidget*, int>> tabs{{nullptr, -1}};
        for (QTabWidget* widget : tabWidgets)
            for (int i = 0; i < widget->count(); ++i)
                tabs.append({widget, i});
        std::reverse(tabs.begin(), tabs.end());
        for (const auto& [widget, index] : tabs) {
            if (widget) {
                if (!widget->isVisible() || !widget->isTabVisible(index) || !widget->isTabEnabled(index))
                    continue;
                QTest::mouseClick(widget->tabBar(), Qt::LeftButton, {}, widget->tabBar()->tabRect(index).center());
                ASSERT_EQ(widget->currentIndex(), index);
            }
            const std::optional<std::pair<QWidget*, QString>> change =
                ChangeableOnShow(frame, widget ? *widget->widget(index) : *page, stored);
            if (!change)
                continue;
            if (widget && index > 0)
                ++otherTabs;
            const QString where = QStringLiteral("node %1 (%2), tab %3")
                                      .arg(id)
                                      .arg(node->text(0), widget ? widget->tabText(index) : QStringLiteral("-"));
            for (const int action : {kActionDiscardChanges, kActionLoadConfig})
                changeAndRun(action, change->first, change->second, where);
            ++checked;
            last = {id, widget, index};
            break;
        }
    }
    EXPECT_GT(checked, 1) << "too few pages with a control to change";
    if (!pages->findChildren<QTabWidget*>().isEmpty())
        EXPECT_GT(otherTabs, 0) << "no tab but the first had a control to change";

    if (resets && std::get<0>(last) >= 0) {
        const auto [id, widget, index] = last;
        ClickTreeNode(*tree, findNode(id));
        if (widget)
            QTest::mouseClick(widget->tabBar(), Qt::LeftButton, {}, widget->tabBar()->tabRect(index).center());
        const std::optional<std::pair<QWidget*, QString>> change =
            ChangeableOnShow(frame, widget ? *widget->widget(index) : *pages->currentWidget(), stored);
        ASSERT_TRUE(change.has_value());
        changeAndRun(kActionResetDevice, change->first, change->second, QStringLiteral("node %1").arg(id));
    }

    // Nothing shown on the way was written: after a last Discard the
    // editor is left unasked.
    rig.Prompter.QueueResult(TModalResult::Yes);
    (void)RunEditorAction(frame, kActionDiscardChanges);
    rig.Prompter.Clear();
    EXPECT_TRUE(frame.CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    frame.Clear();
}

TEST_P(EditorsKeepTheLogger, DiscardLoadAndResetStayOnThePageAndTabTheUserWasOn)
{
    const TModelRow& model = Models()[size_t(GetParam())];
    SCOPED_TRACE(model.Name);
    ExpectActionsKeepThePageOnShow(model);
}

// A file of another configuration loaded and sent: Send tells it done, and
// the logger, the profile and the working copy then hold the same bytes,
// also where the model's send writes nothing (the logger keeps its own
// there, and the editor holds what it keeps), but for a time stamp the
// logger never gets. The file's values reached the logger.
TEST_P(EditorsKeepTheLogger, AFileLoadedAndSentIsWhatTheLoggerHoldsByteForByte)
{
    const TModelRow& model = Models()[size_t(GetParam())];
    SCOPED_TRACE(model.Name);
    if (model.RegisterBytes == 0)
        GTEST_SKIP() << "no simulated register logger";
    const QByteArray held(model.ImageSize, '\xFF');
    TDeviceRig rig(model.Type, TSimTransport::TcpClient);
    PutIntoLogger(model, rig, held);
    ASSERT_TRUE(rig.ConnectAs(model.Type));
    GiveProfile(model, rig, held);
    const QString file = rig.Base.filePath(QStringLiteral("other"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(model.Reference), model.Reference.size());
    }
    const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig, QLocale::c());
    TfrFixedEditor& frame = *editor;
    rig.Prompter.QueueText(file);
    ASSERT_TRUE(RunEditorAction(frame, kActionLoadConfig));
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
    EXPECT_FALSE(frame.Session()->Modified()) << rig.Prompter.Messages().join(u'|').toStdString();

    const QByteArray logger = LoggerImage(model, rig);
    const QByteArray working = frame.Session()->WorkingCopy();
    EXPECT_EQ(*rig.Profile.ModelImage(), working);
    // The time stamp is the program's own: the K4's never reaches the logger.
    const bool stampInLogger = model.Type != 8;
    QList<int> unlike;
    for (int b = 0; b < model.RegisterBytes; ++b)
        if (logger[b] != working[b] && (stampInLogger || b < model.Stamp || b >= model.Stamp + 4))
            unlike << b;
    EXPECT_EQ(unlike, QList<int>()) << "the logger holds other bytes than the editor says it sent";
    int fromFile = 0;
    for (int b = 0; b < model.RegisterBytes; ++b)
        fromFile += logger[b] == model.Reference[b] ? 1 : 0;
    EXPECT_GT(fromFile, model.RegisterBytes * 3 / 4);
}

// A logger may hold a security string of all 12 bytes, which the box then
// shows whole. A new string that long (or longer than the logger can hold
// with its end) is refused on the page, naming the field, before anything
// is written: the logger keeps its address and string, and the link stays.
TEST(EditorsKeepTheLoggerSecurity, AStringTooLongForTheLoggerIsRefusedBeforeAnythingIsWritten)
{
    const QByteArray held = QByteArrayLiteral("Gatekeeper12"); // 12 bytes, no end
    for (const TModelRow& model : Models()) {
        if (model.Type == 16 || model.RegisterBytes == 0)
            continue; // the Brellow GT keeps no security string
        SCOPED_TRACE(model.Name);
        TDeviceRig rig(model.Type, TSimTransport::TcpClient);
        PutIntoLogger(model, rig, model.Reference);
        ASSERT_TRUE(rig.ConnectAs(model.Type));
        GiveProfile(model, rig, model.Reference);
        rig.Profile.CalibrationBlock.replace(212, 12, held);
        const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig, QLocale::c());
        TfrFixedEditor& frame = *editor;
        frame.show();
        ASSERT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edtSecurityString"))->text(), QString::fromLatin1(held));
        // A new address, and another string as long as the one held.
        auto* address = frame.findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
        ASSERT_NE(address, nullptr);
        address->setValue(TDeviceRig::kAddress + 1);
        TypeInto(frame, "edtSecurityString", QStringLiteral("Watchkeeper9"));
        rig.Prompter.Clear();
        rig.Sim.Device.Writes.clear();
        (void)RunEditorAction(frame, kActionSendConfig);
        EXPECT_TRUE(rig.Sim.Device.Writes.empty()) << "nothing is written: " << rig.Sim.Device.Writes.size();
        EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress);
        EXPECT_EQ(rig.Profile.CalibrationBlock.mid(212, 12), held);
        EXPECT_TRUE(rig.Comms.Connected()) << "the program's own refusal keeps the link";
        const QString told = rig.Prompter.Messages().join(QLatin1Char('|'));
        EXPECT_TRUE(told.contains(QLatin1String("Security String"), Qt::CaseInsensitive)) << qPrintable(told);
        frame.Clear();
    }
}

// The logger keeps its security string in Windows-1252: the euro sign and
// the other letters of 0x80-0x9F read from it show as those letters, and
// opening, leaving, typing the string again and Send leave the logger's
// bytes as they were.
TEST(EditorsKeepTheLoggerSecurity, AWindows1252StringShowsAsTheLoggerHoldsIt)
{
    const QByteArray held("\x80\x8A\x9C\x96\x9F" "ab\0\0\0\0\0", 12);
    const QString letters = QString::fromUtf8("\u20AC\u0160\u0153\u2013\u0178ab");
    constexpr int kSecurityMemory = 1024 + 212; // calibration block at 1024
    for (const TModelRow& model : Models()) {
        if (model.Type == 16 || model.RegisterBytes == 0)
            continue; // the Brellow GT keeps no security string
        SCOPED_TRACE(model.Name);
        TDeviceRig rig(model.Type, TSimTransport::TcpClient);
        PutIntoLogger(model, rig, model.Reference);
        rig.Sim.Device.LoadMemory(kSecurityMemory, held);
        ASSERT_TRUE(rig.ConnectAs(model.Type));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        // Identification reads the calibration block of the models that
        // keep one; the others' profiles hold the string as stored before.
        QByteArray calibration = rig.Profile.CalibrationBlock;
        if (calibration.mid(212, 12) != held) {
            calibration.resize(TLoggerProfile::kCalibrationBlockSize, '\0');
            calibration.replace(212, 12, held);
        }
        GiveProfile(model, rig, model.Reference);
        rig.Profile.CalibrationBlock = calibration;
        rig.Prompter.Clear();
        const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig, QLocale::c());
        TfrFixedEditor& frame = *editor;
        frame.show();
        auto* edit = frame.findChild<QLineEdit*>(QStringLiteral("edtSecurityString"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), letters);
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_TRUE(frame.CanLeave()) << "leaving asks nothing";
        // Typed again as the user would (pasted: keyboard events carry only
        // ASCII in tests).
        edit->setFocus();
        edit->selectAll();
        edit->insert(letters);
        ASSERT_EQ(edit->text(), letters);
        TouchSiteName(frame);
        rig.Prompter.Clear();
        // The same string and the same site name: nothing differs, so Send
        // is not offered; the session's Send, run all the same, keeps the
        // logger's bytes.
        EXPECT_FALSE(RunEditorAction(frame, kActionSendConfig));
        ASSERT_TRUE(frame.Session()->SendConfig());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << qPrintable(rig.Prompter.Messages().join(QLatin1Char('|')));
        EXPECT_FALSE(frame.Session()->Modified()) << "the send was taken";
        EXPECT_EQ(rig.Sim.Device.Memory(kSecurityMemory, 12), held) << "the logger keeps its bytes";
        EXPECT_EQ(rig.Profile.CalibrationBlock.mid(212, 12), held);
        frame.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorsKeepTheLogger, testing::Range(0, 9),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = Models()[size_t(info.param)].Name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace

} // namespace editors_keep_the_logger_test
