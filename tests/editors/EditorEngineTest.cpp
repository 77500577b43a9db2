// ctest-label: regional
// ctest-regional-skip: ATypedEditIsAChangeWhenLeaving
// The ten configuration editors driven as a user drives them: typing into
// their fields, leaving, discarding, picking a sensor source, under a
// German locale. One table gives each editor's places; every row runs the
// same steps, so a fault in the shared engine shows in all of them.

#include "BrellowFXTestImage.h"
#include "BrellowTestImage.h"
#include "CalculatorDriving.h"
#include "ConfigImages.h"
#include "DecimalFloat.h"
#include "FixedEditorRig.h"
#include "ImageBytes.h"
#include "K4FXTestImage.h"
#include "K4TestImage.h"
#include "K6TestImage.h"
#include "K8Image.h"
#include "K9FXTestImage.h"
#include "QuendalFXTestImage.h"
#include "TK8EditorSession.h"
#include "TNumericEditFilter.h"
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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace editor_engine_test {

namespace {

// The German regional settings for as long as it lives, for the editors
// the rigs open and for the user's default: "," is the decimal point and
// "." groups thousands.
class TGermanNumbers {
public:
    TGermanNumbers()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        RigLocale() = QLocale(QLocale::German, QLocale::Germany);
    }
    ~TGermanNumbers()
    {
        QLocale::setDefault(FPrevious);
        RigLocale() = QLocale::c();
    }
    TGermanNumbers(const TGermanNumbers&) = delete;
    TGermanNumbers& operator=(const TGermanNumbers&) = delete;

private:
    QLocale FPrevious;
};

// An open editor, whichever its frame.
class TOpenEditor {
public:
    virtual ~TOpenEditor() = default;
    [[nodiscard]] virtual TfrContentFrame& Frame() = 0;
    [[nodiscard]] virtual TScriptedPrompter& Prompter() = 0;
    [[nodiscard]] virtual QByteArray& Working() = 0;
    // Shows a page as a click in the tree does.
    virtual bool Show(int page) = 0;

    template <typename T>
    T* Control(const char* name)
    {
        T* control = Frame().findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Types text into a line edit as the user does, over what it held.
    void Type(const char* name, const QString& text)
    {
        auto* edit = Control<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Picks a list entry as the user does.
    void Choose(const char* name, int index)
    {
        auto* list = Control<QComboBox>(name);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    bool Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame().ActionUpdate(action);
        if (!action.isEnabled())
            return false;
        Frame().ActionExecute(action);
        return true;
    }
};

template <typename TFrame>
class TFixedEditor final : public TOpenEditor {
public:
    TFixedEditor(int loggerType, const QByteArray& image, std::function<void(TLoggerProfile&)> before = {})
        : FRig(loggerType, image, "AB121234")
    {
        if (before) {
            FRig.Frame->Clear();
            before(FRig.Profile);
            FRig.Frame->Initialise();
        }
    }
    TfrContentFrame& Frame() override { return *FRig.Frame; }
    TScriptedPrompter& Prompter() override { return FRig.Prompter; }
    QByteArray& Working() override { return FRig.Frame->Session()->WorkingCopy(); }
    bool Show(int page) override { return FRig.Frame->Pages()->ShowPage(page); }

private:
    TFixedRig<TFrame> FRig;
};

class TBrellowEditor final : public TOpenEditor {
public:
    explicit TBrellowEditor(const QByteArray& image)
    {
        Profile.Name = "River";
        Profile.SerialNo = "AB121234";
        Profile.CommsAddr = 7;
        Profile.SetLoggerType(11);
        *Profile.ModelImage() = image;
        QDir(Base.path()).mkpath("River");
        TBrellowEditorServices services;
        services.Prompter = &FPrompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.Locale = RigLocale();
        FFrame = std::make_unique<TfrCfgBrellow>(nullptr, services);
        FFrame->LoggerProfile = &Profile;
        FFrame->Initialise();
        FFrame->show();
    }
    TfrContentFrame& Frame() override { return *FFrame; }
    TScriptedPrompter& Prompter() override { return FPrompter; }
    QByteArray& Working() override { return FFrame->Session()->WorkingCopy(); }
    bool Show(int page) override { return FFrame->Pages()->ShowPage(page); }

private:
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    TScriptedPrompter FPrompter;
    std::unique_ptr<TfrCfgBrellow> FFrame;
};

class TK8Editor final : public TOpenEditor {
public:
    explicit TK8Editor(const QByteArray& image)
    {
        Profile.SetBaseFolder(Base.path() + QLatin1Char('/'));
        Profile.Name = QStringLiteral("rig");
        Profile.SetLoggerType(17);
        Profile.CommsAddr = 7;
        Profile.LogFlags = 0;
        Profile.K8Image = std::make_unique<QByteArray>(image);
        Profile.CalibrationBlock.replace(38, 5, "1.6.5");
        TK8EditorServices services;
        services.Prompter = &FPrompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.LogsFolder = Base.filePath(QStringLiteral("Logs"));
        FFrame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        FFrame->LoggerProfile = &Profile;
        FFrame->Initialise();
        FFrame->show();
    }
    TfrContentFrame& Frame() override { return *FFrame; }
    TScriptedPrompter& Prompter() override { return FPrompter; }
    QByteArray& Working() override { return FFrame->Session()->WorkingCopy(); }
    bool Show(int page) override { return FFrame->ClickNode(page); }

private:
    TTempSettings Settings;
    QTemporaryDir Base;
    TManualClock Clock;
    TScriptedPrompter FPrompter;
    TLoggerProfile Profile;
    std::unique_ptr<TfrCfgTamrixK8> FFrame;
};

enum class TNumberKind { Float32, Decimal, None };

void PutNumber(QByteArray& image, int offset, TNumberKind kind, double value)
{
    if (kind == TNumberKind::Float32) {
        PutFloat(image, offset, float(value));
    } else if (kind == TNumberKind::Decimal) {
        const TDecimalFloatBytes bytes = *EncodeDecimalFloat(value);
        std::memcpy(image.data() + offset, bytes.data(), bytes.size());
    }
}

// The range a refused number of the kind is told with.
QString RangeTold(TNumberKind kind)
{
    return kind == TNumberKind::Decimal ? kDecimalRangeTold : kSingleRangeTold;
}

double GetNumber(const QByteArray& image, int offset, TNumberKind kind)
{
    if (kind == TNumberKind::Float32) {
        float value = 0;
        std::memcpy(&value, image.constData() + offset, sizeof value);
        return value;
    }
    TDecimalFloatBytes bytes{};
    std::memcpy(bytes.data(), image.constData() + offset, bytes.size());
    return DecodeDecimalFloat(bytes);
}

// One editor and its places (offsets of its model's image). Sensor A is
// in use and holds an offset of 0.1; sensor B holds a multiplier of 0.
struct TEngineRow {
    const char* Name;
    std::function<std::unique_ptr<TOpenEditor>(const QByteArray&)> Open;
    QByteArray Image;
    int GeneralPage;
    int SiteName;
    int SensorAPage = -1; // -1: the model has no sensors
    int SensorA = 0;
    int SensorBPage = -1;
    int SensorB = 0;
    int Multiplier = 0; // within a sensor record
    int Offset = 0;
    TNumberKind Kind = TNumberKind::None;
    bool ZeroMultiplierShownAsOne = false;
    bool SourceTurnsZeroIntoOne = false;
};

template <typename TFrame>
std::function<std::unique_ptr<TOpenEditor>(const QByteArray&)> Fixed(int loggerType)
{
    return [loggerType](const QByteArray& image) { return std::make_unique<TFixedEditor<TFrame>>(loggerType, image); };
}

QByteArray K8Image()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 9, "Upper Dam");
    image.replace(618, 13, "river-gauge-7");
    for (int i : {0, 3}) {
        Put16(image, 4528 + 108 * i + 12, 1); // in use, analogue input
        PutFloat(image, 4528 + 108 * i + 8, 1.0f);
    }
    return image;
}

QByteArray GTImage()
{
    QByteArray image(260, '\0');
    PutText(image, 0, "Tower");
    PutText(image, 20, "apn.example");
    PutText(image, 140, "10.2.3.4");
    Put16(image, 180, 40000);
    PutText(image, 184, "gt.example");
    Put16(image, 224, 5000);
    Put16(image, 226, 1);
    Put16(image, 228, 1);
    Put16(image, 230, 600); // UTC offset, minutes
    Put16(image, 234, 2359);
    Put16(image, 236, 60);
    Put16(image, 238, 10);
    Put16(image, 242, 7);
    PutText(image, 248, "1234");
    Put32(image, 252, 9600);
    Put32(image, 256, 1700000000);
    return image;
}

QByteArray K9XImage()
{
    QByteArray image(10000, '\0');
    PutText(image, 0, "Creek Mouth");
    Put16(image, 580, 700);
    Put16(image, 582, 1900);
    Put16(image, 2000, 1);
    return image;
}

std::unique_ptr<TOpenEditor> OpenK9X(const QByteArray& image)
{
    return std::make_unique<TFixedEditor<TfrCfgTamrixK9X>>(
        10, image, [](TLoggerProfile& profile) { *profile.LookupTable = QByteArray(2560, '\0'); });
}

std::vector<TEngineRow> Rows()
{
    using K = TNumberKind;
    std::vector<TEngineRow> rows = {
        {"Brellow", [](const QByteArray& i) { return std::make_unique<TBrellowEditor>(i); }, BrellowTest::FixtureImage(),
         1, 0, 100, 260, 101, 260 + 164, 18, 24, K::Decimal, false, true},
        {"Brellow FX", Fixed<TfrCfgBrellowFX>(14), BrellowFXTest::FixtureImage(), 1, 0, 100, 364, 101, 364 + 80, 40, 44,
         K::Float32, true, true},
        {"Brellow GT", Fixed<TfrCfgBrellowGT>(16), GTImage(), 1, 0},
        {"Quendal FX", Fixed<TfrCfgQuendalFX>(15), QuendalFXTest::FixtureImage(), 1, 0, 100, 56, 101, 56 + 40, 20, 24,
         K::Float32, true, true},
        {"K4", Fixed<TfrCfgTamrixK4>(8), K4Test::FixtureImage(), 1, 664, 100, 8, 101, 8 + 164, 18, 24, K::Decimal,
         false, true},
        {"K6", Fixed<TfrCfgTamrixK6>(5), K6Test::FixtureImage(), 1, 1082, 100, 96, 101, 96 + 164, 18, 24, K::Decimal,
         false, true},
        {"K4 FX", Fixed<TfrCfgTamrixK4FX>(12), K4FXTest::FixtureImage(), 1, 0, 100, 56, 101, 56 + 72, 32, 36,
         K::Float32, true, true},
        {"K9 FX", Fixed<TfrCfgTamrixK9FX>(13), K9FXTest::FixtureImage(), 1, 0, 100, 2600, 101, 2600 + 200, 40, 44,
         K::Float32, true, true},
        {"K9 X", OpenK9X, K9XImage(), 1, 0, 100, 2000, 101, 2400, 24, 30, K::Decimal, false, true},
        // The K8 tree shows only sensors in use: sensors 1 and 4.
        {"K8", [](const QByteArray& i) { return std::make_unique<TK8Editor>(i); }, K8Image(), 1, 14, 100, 4528, 103,
         4528 + 3 * 108, 8, 4, K::Float32, true, true},
    };
    for (TEngineRow& row : rows) {
        if (row.SensorAPage < 0)
            continue;
        PutNumber(row.Image, row.SensorA + row.Offset, row.Kind, 0.1);
        PutNumber(row.Image, row.SensorA + row.Multiplier, row.Kind, 2.5);
        PutNumber(row.Image, row.SensorB + row.Multiplier, row.Kind, 0);
    }
    return rows;
}

// Where each model keeps its UTC offset in minutes (-1: it has none the
// user types).
int UtcOffsetAt(const std::string& name)
{
    static const std::map<std::string, int> kAt = {
        {"Brellow", 238}, {"Brellow FX", 38}, {"Brellow GT", 230}, {"Quendal FX", 20}, {"K4", 740},
        {"K6", 1226},     {"K4 FX", 26},      {"K9 FX", 38},       {"K9 X", 570},
    };
    const auto at = kAt.find(name);
    return at == kAt.end() ? -1 : at->second;
}

// The names of an editor's typed numbers (the edits under the numeric key rules).
QStringList NumericEditNames(const TEngineRow& row)
{
    QStringList names;
    const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
    for (const QLineEdit* edit : editor->Frame().findChildren<QLineEdit*>())
        if (edit->findChild<TNumericEditFilter*>() && !edit->objectName().isEmpty())
            names << edit->objectName();
    return names;
}

QString SiteText(const QByteArray& image, int offset)
{
    return QString::fromLatin1(image.mid(offset, 20).constData());
}

// Every model whose sensors have pages, each opened on its image, the
// model's name traced.
void OnEveryModelWithSensors(
    const std::function<void(const TEngineRow&, const std::unique_ptr<TOpenEditor>&)>& body)
{
    for (const TEngineRow& row : Rows()) {
        if (row.SensorAPage < 0)
            continue;
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        body(row, editor);
    }
}

} // namespace

TEST(EditorEngine, ATypedEditIsAChangeWhenLeaving)
{
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        EXPECT_TRUE(editor->Frame().CanLeave()) << "nothing typed yet";
        editor->Prompter().Clear();

        editor->Type("edtSiteName", "Gorge");
        editor->Prompter().QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(editor->Frame().CanLeave());
        ASSERT_EQ(editor->Prompter().Messages().size(), 1);
        EXPECT_TRUE(editor->Prompter().Messages().first().startsWith("The configuration has changed"));
        EXPECT_EQ(SiteText(editor->Working(), row.SiteName), "Gorge") << "the typed name went into the image";
    }
}

// Whatever the image holds (the all-zero image of a new configuration, all
// 0xFF, random bytes), opening and leaving at once asks nothing, unless
// opening said it set a schedule time that is none to 00:00.
TEST(EditorEngine, AnUntouchedImageIsLeftWithoutAQuestion)
{
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        QRandomGenerator random(7);
        QByteArray noise(row.Image.size(), '\0');
        for (char& byte : noise)
            byte = char(random.bounded(256));
        const std::pair<const char*, QByteArray> images[] = {
            {"reference", row.Image},
            {"all zero", QByteArray(row.Image.size(), '\0')},
            {"all 0xFF", QByteArray(row.Image.size(), '\xFF')},
            {"random", noise},
        };
        for (const auto& [name, image] : images) {
            SCOPED_TRACE(name);
            // The Brellow GT's comms address lives in its image: one other
            // than the profile's (7) is a change the editor sends.
            if (row.Name == std::string("Brellow GT") && image != row.Image)
                continue;
            const std::unique_ptr<TOpenEditor> editor = row.Open(image);
            const QStringList opening = editor->Prompter().Messages();
            for (const QString& message : opening)
                EXPECT_TRUE(message.contains(QLatin1String("The time the logger holds is kept until you set another"))) << message.toStdString();
            if (!opening.isEmpty())
                continue;
            editor->Prompter().Clear();
            editor->Prompter().QueueResult(TModalResult::Cancel);
            EXPECT_TRUE(editor->Frame().CanLeave());
            EXPECT_TRUE(editor->Prompter().Calls().empty()) << editor->Prompter().Messages().join('|').toStdString();
        }
    }
}

TEST(EditorEngine, DiscardPutsBackTheStoredValueOfATypedEdit)
{
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        const QByteArray opened = editor->Working();
        const QString before = editor->Control<QLineEdit>("edtSiteName")->text();
        editor->Prompter().Clear();

        editor->Type("edtSiteName", "Gorge");
        editor->Prompter().QueueResult(TModalResult::Yes);
        ASSERT_TRUE(editor->Execute(kActionDiscardChanges));
        ASSERT_EQ(editor->Prompter().Messages().size(), 1) << "the typed name is a change to confirm";
        EXPECT_TRUE(editor->Prompter().Messages().first().startsWith("Any configuration changes"));
        EXPECT_EQ(editor->Control<QLineEdit>("edtSiteName")->text(), before);
        EXPECT_EQ(SiteText(editor->Working(), row.SiteName), SiteText(opened, row.SiteName));
    }
}

TEST(EditorEngine, NumbersFollowTheRegionalDecimalPoint)
{
    const TGermanNumbers german;
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        editor->Prompter().Clear();
        if (row.SensorAPage < 0) {
            // The UTC offset in hours, kept in minutes at 230.
            ASSERT_TRUE(editor->Show(row.GeneralPage));
            editor->Type("edtUTCOffset", "5,5");
            EXPECT_EQ(editor->Control<QLineEdit>("edtUTCOffset")->text(), "5,5");
            ASSERT_TRUE(editor->Show(3)); // Comms
            EXPECT_EQ(Get16(editor->Working(), 230), 330);
            ASSERT_TRUE(editor->Show(row.GeneralPage));
            EXPECT_EQ(editor->Control<QLineEdit>("edtUTCOffset")->text(), "5,5");
            continue;
        }
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        auto* multiplier = editor->Control<QLineEdit>("edtMultiplier");
        EXPECT_EQ(multiplier->text(), "2,5");
        EXPECT_EQ(editor->Control<QLineEdit>("edtOffset")->text(), "0,1") << "a stored 0.1 shows as typed";

        editor->Type("edtMultiplier", "1,5");
        EXPECT_EQ(multiplier->text(), "1,5");
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind), 1.5);
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        EXPECT_EQ(multiplier->text(), "1,5");

        // The keypad's point stands for the regional one.
        editor->Type("edtMultiplier", "2.25");
        EXPECT_EQ(multiplier->text(), "2,25");
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind), 2.25);
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
    }
}

TEST(EditorEngine, AZeroMultiplierCountsAsOne)
{
    const TGermanNumbers german;
    OnEveryModelWithSensors([&](const TEngineRow& row, const std::unique_ptr<TOpenEditor>& editor) {
        ASSERT_TRUE(editor->Show(row.SensorBPage));
        auto* multiplier = editor->Control<QLineEdit>("edtMultiplier");
        const double held = GetNumber(editor->Working(), row.SensorB + row.Multiplier, row.Kind);
        if (row.ZeroMultiplierShownAsOne) {
            EXPECT_EQ(multiplier->text(), "1,0");
            EXPECT_TRUE(IsHeld(multiplier));
            EXPECT_EQ(held, 0.0) << "shown as 1.0, held: the working copy keeps the logger's 0";
        } else {
            EXPECT_EQ(multiplier->text(), "0,0");
            EXPECT_EQ(held, 0.0);
        }

        // Picking a source turns a multiplier reading zero into one.
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        editor->Type("edtMultiplier", "0,0");
        auto* source = editor->Control<QComboBox>("cboSensorSource");
        editor->Choose("cboSensorSource", source->currentIndex() == 1 ? 2 : 1);
        EXPECT_EQ(multiplier->text(), row.SourceTurnsZeroIntoOne ? "1,0" : "0,0");
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind),
                  row.SourceTurnsZeroIntoOne ? 1.0 : 0.0);
    });
}

TEST(EditorEngine, ABadNumberIsRefusedWithTheFieldsOwnMessage)
{
    OnEveryModelWithSensors([&](const TEngineRow& row, const std::unique_ptr<TOpenEditor>& editor) {
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        editor->Prompter().Clear();
        editor->Type("edtMultiplier", "-");
        EXPECT_FALSE(editor->Frame().CanLeave());
        ASSERT_EQ(editor->Prompter().Messages().size(), 1);
        EXPECT_EQ(editor->Prompter().Messages().first(),
                  "Invalid multiplier. Please enter a valid number." + RangeTold(row.Kind));
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind), 2.5);
    });
}

TEST(EditorEngine, EveryRefusedNumberIsNamedByItsOwnText)
{
    // Every numeric field of every editor, typed wrong and left: the message
    // is a sentence for the user, never the control's name.
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        const QStringList names = NumericEditNames(row);
        EXPECT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
            auto* edit = editor->Control<QLineEdit>(name.toLatin1().constData());
            if (edit->isReadOnly() || !edit->isEnabled())
                continue;
            editor->Prompter().Clear();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, "-");
            editor->Prompter().QueueResult(TModalResult::Cancel);
            (void)editor->Frame().CanLeave();
            for (const QString& message : editor->Prompter().Messages()) {
                EXPECT_FALSE(message.contains(name)) << message.toStdString();
                EXPECT_NE(message, "Invalid value. Please enter a valid number.");
            }
        }
    }
}

TEST(EditorEngine, EveryUtcOffsetTakesTheRegionalDecimalPoint)
{
    const TGermanNumbers german;
    for (const TEngineRow& row : Rows()) {
        const int at = UtcOffsetAt(row.Name);
        if (at < 0)
            continue;
        SCOPED_TRACE(row.Name);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        editor->Prompter().Clear();
        editor->Type("edtUTCOffset", "5,5");
        EXPECT_EQ(editor->Control<QLineEdit>("edtUTCOffset")->text(), "5,5");
        editor->Prompter().QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(editor->Frame().CanLeave());
        ASSERT_EQ(editor->Prompter().Messages().size(), 1) << editor->Prompter().Messages().join('|').toStdString();
        EXPECT_TRUE(editor->Prompter().Messages().first().startsWith("The configuration has changed"));
        EXPECT_EQ(Get16(editor->Working(), at), 330);
        EXPECT_EQ(editor->Control<QLineEdit>("edtUTCOffset")->text(), "5,5");
    }
}

TEST(EditorEngine, AnUntouchedOffsetOfOddMinutesSurvivesTheWriteBack)
{
    // 20 minutes shows as a third of an hour; a write-back of another page
    // must not turn it into 19.
    const TGermanNumbers german;
    for (const TEngineRow& row : Rows()) {
        const int at = UtcOffsetAt(row.Name);
        if (at < 0)
            continue;
        SCOPED_TRACE(row.Name);
        QByteArray image = row.Image;
        Put16(image, at, 20);
        const std::unique_ptr<TOpenEditor> editor = row.Open(image);
        editor->Prompter().Clear();
        editor->Type("edtSiteName", "Weir");
        editor->Prompter().QueueResult(TModalResult::Cancel);
        (void)editor->Frame().CanLeave();
        EXPECT_EQ(Get16(editor->Working(), at), 20) << editor->Control<QLineEdit>("edtUTCOffset")->text().toStdString();
    }
}

TEST(EditorEngine, ARefusedNumberShowsTheStoredValueAgain)
{
    // The K8 keeps its own pages; its rows are its editor's.
    for (const TEngineRow& row : Rows()) {
        if (std::string(row.Name) == "K8")
            continue;
        SCOPED_TRACE(row.Name);
        struct TField {
            const char* Name;
            int Page;
            const char* Typed;
            QString Message;
        };
        std::vector<TField> fields;
        if (UtcOffsetAt(row.Name) >= 0)
            fields.push_back({"edtUTCOffset", row.GeneralPage, "15", "Invalid offset. Must be between -12 and +14 hours."});
        if (row.SensorAPage >= 0)
            fields.push_back({"edtMultiplier", row.SensorAPage, "-",
                              "Invalid multiplier. Please enter a valid number." + RangeTold(row.Kind)});
        ASSERT_FALSE(fields.empty());
        for (const TField& field : fields) {
            SCOPED_TRACE(field.Name);
            const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
            ASSERT_TRUE(editor->Show(field.Page));
            const QByteArray opened = editor->Working();
            auto* edit = editor->Control<QLineEdit>(field.Name);
            const QString stored = edit->text();
            editor->Prompter().Clear();
            editor->Type(field.Name, field.Typed);
            EXPECT_FALSE(editor->Frame().CanLeave());
            EXPECT_EQ(editor->Prompter().Messages(), QStringList{field.Message});
            EXPECT_EQ(edit->text(), stored) << "shown again after the message";
            EXPECT_EQ(editor->Working(), opened);
        }
    }
}

TEST(EditorEngine, UnsafeValuesAreReadOnlyAndUnwrittenUntilAllowed)
{
    // Where each model keeps its APN; the image holds the placeholder text,
    // which the modem page shows as an empty field.
    const std::map<std::string, int> apnAt = {{"Brellow", 24}, {"Brellow FX", 64}, {"Brellow GT", 20},
                                              {"K6", 6},       {"K9 X", 156},      {"K9 FX", 44}};
    const QByteArray placeholder("<empty>\0", 8);
    for (TEngineRow& row : Rows()) {
        const auto at = apnAt.find(row.Name);
        if (at == apnAt.end())
            continue;
        SCOPED_TRACE(row.Name);
        const int apn = at->second;
        row.Image.replace(apn, placeholder.size(), placeholder);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        auto* box = editor->Control<QCheckBox>("cbxSaveUnsafeValues");
        auto* apnEdit = editor->Control<QLineEdit>("edtAPN");
        ASSERT_FALSE(box->isChecked());
        QWidget* pin = editor->Frame().findChild<QWidget*>(QStringLiteral("spnSIMPIN"));
        if (!pin)
            pin = editor->Control<QWidget>("edtSIMPIN");
        for (const char* name : {"edtAPN", "edtUsername", "edtPassword"}) {
            if (auto* edit = editor->Frame().findChild<QLineEdit*>(QLatin1String(name))) {
                EXPECT_TRUE(edit->isReadOnly()) << name;
            }
        }
        EXPECT_TRUE(!pin->isEnabled() || (qobject_cast<QLineEdit*>(pin) && qobject_cast<QLineEdit*>(pin)->isReadOnly()));

        // Clear: keys do nothing, and storing the pages leaves the APN alone.
        const QString shown = apnEdit->text();
        QTest::keyClicks(apnEdit, "telstra");
        EXPECT_EQ(apnEdit->text(), shown);
        editor->Prompter().Clear();
        editor->Type("edtSiteName", "Gorge");
        editor->Prompter().QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(editor->Frame().CanLeave());
        EXPECT_EQ(editor->Working().mid(apn, placeholder.size()), placeholder);

        // Ticked: the fields take keys; what was typed stays once it is cleared again.
        box->click();
        EXPECT_FALSE(apnEdit->isReadOnly());
        EXPECT_TRUE(pin->isEnabled() && !(qobject_cast<QLineEdit*>(pin) && qobject_cast<QLineEdit*>(pin)->isReadOnly()));
        editor->Type("edtAPN", "telstra");
        box->click();
        EXPECT_TRUE(apnEdit->isReadOnly());
        editor->Prompter().QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(editor->Frame().CanLeave());
        EXPECT_EQ(editor->Working().mid(apn, 8), QByteArray("telstra\0", 8));
        EXPECT_EQ(apnEdit->text(), "telstra");
    }
}

TEST(EditorEngine, TheScalingCalculatorShowsAndReadsTheRegionalForm)
{
    // What each model's calculator opens on for sensor A, under German
    // settings, and the multiplier that maps its raw range to 0..100. The
    // Brellow FX sensor reads the 2.5 V range (code 1 at +76), the K9 FX
    // sensor the 1.25 V range (code 2 at +84). Models not listed offer no
    // calculator on that page.
    struct TCalculator {
        QString MinAdc;
        QString MaxAdc;
        QString MinRaw;
        QString MaxRaw;
        double Multiplier;
        QString Shown; // edtMultiplier afterwards
    };
    const std::map<std::string, TCalculator> expected = {
        {"Brellow", {"0mV", "5000mV", "0", "5000", 0.02, "0,02"}},
        {"K4", {"0mV", "5000mV", "0", "5000", 0.02, "0,02"}},
        {"Quendal FX", {"0,00V", "5,00V", "0,00", "5,00", 20, "20,0"}},
        {"K4 FX", {"0,00V", "5,00V", "0,00", "5,00", 20, "20,0"}},
        {"Brellow FX", {"0,00 V", "2,50 V", "0,00", "2,50", 40, "40,0"}},
        {"K9 FX", {"0,00 V", "1,25 V", "0,00", "1,25", 80, "80,0"}},
        {"K9 X", {"0,00V", "5,00V", "0,00", "5,00", 20, "20,0"}},
    };
    const TGermanNumbers german;
    for (TEngineRow& row : Rows()) {
        if (row.SensorAPage < 0)
            continue;
        SCOPED_TRACE(row.Name);
        if (std::string(row.Name) == "Brellow FX")
            Put16(row.Image, row.SensorA + 76, 1);
        if (std::string(row.Name) == "K9 FX")
            Put16(row.Image, row.SensorA + 84, 2);
        const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        auto* button = editor->Frame().findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        if (button && button->isHidden()) {
            // The user picks the first analogue input (source code 1).
            auto* source = editor->Control<QComboBox>("cboSensorSource");
            if (const int analogue = source->findData(1); analogue >= 0)
                editor->Choose("cboSensorSource", analogue);
        }
        const auto want = expected.find(row.Name);
        if (want == expected.end()) {
            EXPECT_TRUE(!button || button->isHidden());
            continue;
        }
        ASSERT_TRUE(button && !button->isHidden());
        EXPECT_EQ(button->icon().cacheKey(), ScalingButtonIcon().cacheKey()) << "the shared calculator icon";
        editor->Prompter().Clear();

        // Nothing typed: Calculate reads back what the calculator shows.
        const TCalculatorSeen seen = RunCalculator(*button);
        const TCalculator& c = want->second;
        EXPECT_EQ(seen.Opened, QStringList({c.MinAdc, c.MaxAdc, c.MinRaw, c.MaxRaw, "0,00", "100,00"}));
        EXPECT_EQ(seen.Offset, "0,00000");
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
        EXPECT_EQ(editor->Control<QLineEdit>("edtMultiplier")->text(), c.Shown);
        EXPECT_EQ(editor->Control<QLineEdit>("edtOffset")->text(), "0,0");
        ASSERT_TRUE(editor->Show(row.GeneralPage));
        EXPECT_NEAR(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind), c.Multiplier, 1e-9);
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Offset, row.Kind), 0.0) << "the stored 0.1 is replaced";
    }
}

TEST(EditorEngine, ANumberOfThousandsIsShownAsTypedAndReadsBack)
{
    // German settings group thousands with "."; a typed number never shows
    // a group separator, which no numeric field reads back.
    const TGermanNumbers german;
    for (const TEngineRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        for (const QString& name : NumericEditNames(row)) {
            SCOPED_TRACE(name.toStdString());
            const QByteArray control = name.toLatin1();
            QByteArray stored;
            {
                const std::unique_ptr<TOpenEditor> editor = row.Open(row.Image);
                auto* edit = editor->Control<QLineEdit>(control.constData());
                if (edit->isReadOnly() || !edit->isEnabled())
                    continue;
                editor->Prompter().Clear();
                editor->Type(control.constData(), "1234");
                editor->Prompter().QueueResult(TModalResult::Cancel);
                (void)editor->Frame().CanLeave();
                if (editor->Prompter().Messages().size() != 1 ||
                    !editor->Prompter().Messages().first().startsWith("The configuration has changed"))
                    continue; // outside the field's range
                stored = editor->Working();
            }
            // The stored value as the editor shows it when opened again.
            const std::unique_ptr<TOpenEditor> again = row.Open(stored);
            const QString shown = again->Control<QLineEdit>(control.constData())->text();
            EXPECT_TRUE(shown == "1234" || shown == "1234,0") << shown.toStdString();
        }
    }
}

TEST(EditorEngine, TheCalculatorsResultIsStoredWhateverItsSize)
{
    // A result in the thousands (multiplier 1000, offset 5000) goes into the
    // sensor's fields and image as the user would type it.
    const TGermanNumbers german;
    OnEveryModelWithSensors([&](const TEngineRow& row, const std::unique_ptr<TOpenEditor>& editor) {
        ASSERT_TRUE(editor->Show(row.SensorAPage));
        auto* button = editor->Frame().findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        if (!button)
            return; // the model offers no calculator
        // The first source that offers the calculator (an analogue input).
        auto* source = editor->Control<QComboBox>("cboSensorSource");
        for (int i = 0; i < source->count() && button->isHidden(); ++i)
            editor->Choose("cboSensorSource", i);
        ASSERT_FALSE(button->isHidden());
        editor->Prompter().Clear();
        (void)RunCalculator(*button, {{"edtMinRaw", "0"}, {"edtMaxRaw", "1"}, {"edtMinEU", "5000"}, {"edtMaxEU", "6000"}});
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
        EXPECT_EQ(editor->Control<QLineEdit>("edtMultiplier")->text(), "1000,0");
        EXPECT_EQ(editor->Control<QLineEdit>("edtOffset")->text(), "5000,0");
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Multiplier, row.Kind), 1000);
        EXPECT_EQ(GetNumber(editor->Working(), row.SensorA + row.Offset, row.Kind), 5000);
    });
}

} // namespace editor_engine_test


namespace editor_engine_test {

// A sensor whose stored offset no number shows (all bits set): the
// calculator opened and closed with OK, nothing calculated, gives back what
// it was given, so the offset keeps every byte the logger holds and no
// refusal is shown.
TEST(EditorEngine, ACalculatorClosedUncalculatedLeavesAnUnshowableOffset)
{
    for (const TEngineRow& source : Rows()) {
        if (source.SensorAPage < 0 || std::string(source.Name) == "K8")
            continue;
        SCOPED_TRACE(source.Name);
        QByteArray image = source.Image;
        const int width = source.Kind == TNumberKind::Float32 ? 4 : 6;
        image.replace(source.SensorA + source.Offset, width, QByteArray(width, char(0xFF)));
        const std::unique_ptr<TOpenEditor> editor = source.Open(image);
        ASSERT_TRUE(editor->Show(source.SensorAPage));
        auto* button = editor->Frame().findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        if (!button)
            continue; // the model offers no calculator
        auto* sourceBox = editor->Control<QComboBox>("cboSensorSource");
        for (int i = 0; i < sourceBox->count() && button->isHidden(); ++i)
            editor->Choose("cboSensorSource", i);
        ASSERT_FALSE(button->isHidden());
        const QByteArray before = editor->Working();
        editor->Prompter().Clear();
        ASSERT_TRUE(DriveCalculator(*button, {.Calculate = false}).WasOpened);
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
        ASSERT_TRUE(editor->Show(source.GeneralPage));
        EXPECT_EQ(editor->Working().mid(source.SensorA + source.Offset, width), QByteArray(width, char(0xFF)));
        EXPECT_EQ(editor->Working().mid(source.SensorA, 16).toHex(), before.mid(source.SensorA, 16).toHex());
    }
}

} // namespace editor_engine_test

namespace editor_engine_test {

namespace {

// A model that shows a stored 0 multiplier as 1.0 and whose sensor B offers
// the calculator once it reads an analogue input (the K8 has its own tests).
bool OffersTheCalculatorOverAZeroShownAsOne(const TEngineRow& source)
{
    return source.ZeroMultiplierShownAsOne && std::string(source.Name) != "K8";
}

// The image with sensor B reading an analogue input, so that it offers the
// calculator.
QByteArray WithAnalogueSensorB(const TEngineRow& source)
{
    QByteArray image = source.Image;
    const int sourceAt = std::string(source.Name) == "Quendal FX" ? 16 : 0;
    if (sourceAt == 16)
        image[source.SensorB + sourceAt] = 1;
    else
        Put16(image, source.SensorB + sourceAt, 1);
    return image;
}

// The output range typed as the raw range the calculator opened on: a
// multiplier of 1.0.
std::vector<std::pair<const char*, QString>> TypeTheRawRangeAsTheOutput(const TCalculatorSeen& seen)
{
    return {{"edtMinEU", OpenedMinRaw(seen)}, {"edtMaxEU", OpenedMaxRaw(seen)}};
}

} // namespace

// An analogue sensor whose multiplier is stored 0 (shown 1.0, held): the
// calculator's result 1.0 (0 to full scale mapped onto the same numbers)
// is what OK stores, though the page showed 1.0 already.
TEST(EditorEngine, ACalculatedMultiplierOfOneReplacesAStoredZero)
{
    for (const TEngineRow& source : Rows()) {
        if (!OffersTheCalculatorOverAZeroShownAsOne(source))
            continue;
        SCOPED_TRACE(source.Name);
        QByteArray image = WithAnalogueSensorB(source);
        const std::unique_ptr<TOpenEditor> editor = source.Open(image);
        ASSERT_TRUE(editor->Show(source.SensorBPage));
        auto* multiplier = editor->Control<QLineEdit>("edtMultiplier");
        EXPECT_TRUE(IsHeld(multiplier));
        auto* button = editor->Frame().findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        ASSERT_TRUE(button && !button->isHidden());
        editor->Prompter().Clear();
        const TCalculatorSeen seen = DriveCalculator(*button, {.Typed = TypeTheRawRangeAsTheOutput});
        ASSERT_TRUE(seen.WasOpened);
        const QString maxRaw = OpenedMaxRaw(seen);
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
        ASSERT_TRUE(editor->Show(source.GeneralPage));
        EXPECT_EQ(GetNumber(editor->Working(), source.SensorB + source.Multiplier, source.Kind), 1.0) << maxRaw.toStdString();
    }
}

} // namespace editor_engine_test

namespace editor_engine_test {

// The calculator's 1.0 over sensor B's stored 0 is the user's on sensor B
// alone: sensor A's multiplier, also stored 0 and shown 1.0, typed over,
// a page change, and typed back to the 1.0 it showed, holds its 0 again.
// On sensor B too, once the user has typed over the calculator's result,
// the 1.0 typed back is what the page showed at load: the 0 comes back.
TEST(EditorEngine, ACalculatedMultiplierIsTheUsersOnItsOwnSensorOnly)
{
    for (const TEngineRow& source : Rows()) {
        if (!OffersTheCalculatorOverAZeroShownAsOne(source))
            continue;
        SCOPED_TRACE(source.Name);
        QByteArray image = WithAnalogueSensorB(source);
        PutNumber(image, source.SensorA + source.Multiplier, source.Kind, 0);
        const std::unique_ptr<TOpenEditor> editor = source.Open(image);
        ASSERT_TRUE(editor->Show(source.SensorAPage));
        const QString shownAtLoad = editor->Control<QLineEdit>("edtMultiplier")->text();
        ASSERT_TRUE(editor->Show(source.SensorBPage));
        auto* button = editor->Frame().findChild<QPushButton*>(QStringLiteral("btnScalingWizard"));
        ASSERT_TRUE(button && !button->isHidden());
        ASSERT_TRUE(DriveCalculator(*button, {.Typed = TypeTheRawRangeAsTheOutput}).WasOpened);
        ASSERT_TRUE(editor->Show(source.GeneralPage));
        ASSERT_EQ(GetNumber(editor->Working(), source.SensorB + source.Multiplier, source.Kind), 1.0);

        for (const auto& [page, at] : {std::pair{source.SensorAPage, source.SensorA},
                                       std::pair{source.SensorBPage, source.SensorB}}) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(editor->Show(page));
            editor->Type("edtMultiplier", QStringLiteral("2"));
            ASSERT_TRUE(editor->Show(source.GeneralPage));
            ASSERT_EQ(GetNumber(editor->Working(), at + source.Multiplier, source.Kind), 2.0);
            ASSERT_TRUE(editor->Show(page));
            editor->Type("edtMultiplier", shownAtLoad);
            ASSERT_TRUE(editor->Show(source.GeneralPage));
            EXPECT_EQ(GetNumber(editor->Working(), at + source.Multiplier, source.Kind), 0.0);
        }
        EXPECT_TRUE(editor->Prompter().Messages().isEmpty()) << editor->Prompter().Messages().join('|').toStdString();
    }
}

} // namespace editor_engine_test
