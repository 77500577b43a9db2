// ctest-label: regional
#include "TImageBinder.h"
#include "TPageTree.h"

#include "BrellowImage.h"
#include "ConfigImages.h"
#include "DecimalFloat.h"
#include "HeldValues.h"
#include "ImageBytes.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

namespace t_image_binder_test {

namespace {

// Places in the Brellow image (1,280 bytes), as the image's layout gives them.
constexpr int kImageSize = 1280;
constexpr int kSiteName = 0;       // 20-byte text
constexpr int kPowerMode = 22;     // list index
constexpr int kPrimaryPort = 70;   // uint16
constexpr int kSharedWord = 92;    // TCP server up time or inhibit-announcement flag
constexpr int kCommsStart = 100;   // hhmm
constexpr int kConnectOnStart = 104;
constexpr int kPassword = 140;     // 30-byte text
constexpr int kRs232Speed = 172;   // list index + 1
constexpr int kUtcOffset = 238;    // minutes
int SensorRecord(int sensor) { return 260 + 164 * (sensor - 1); } // sensor 1 to 4
constexpr int kSensorSource = 0;
constexpr int kSensorName = 2;     // 12-byte text
constexpr int kSensorMultiplier = 18; // decimal float
constexpr int kSensorLogRate = 82;

void PutText(QByteArray& image, int offset, const QByteArray& text)
{
    image.replace(offset, text.size() + 1, text + '\0');
}

// A form's root and its named controls, as an editor's pages name them.
struct TNamedControls {
    QWidget Root;
    template <typename T>
    T* Add(const char* name)
    {
        auto* control = new T(&Root);
        control->setObjectName(name);
        return control;
    }
};

// The editor's controls, named as its pages name them; a few of them only.
struct TForm : TNamedControls {
    QLineEdit* SiteName = Add<QLineEdit>("edtSiteName");
    QComboBox* PowerMode = Add<QComboBox>("cbxPowerMode");
    QSpinBox* PrimaryPort = Add<QSpinBox>("spnPrimaryPort");
    QSpinBox* ServerUpTime = Add<QSpinBox>("spnTCPServerUpTime");
    QCheckBox* InhibitUdp = Add<QCheckBox>("chkInhibitUDPAnnouncement");
    QTimeEdit* CommsStart = Add<QTimeEdit>("dtpCommsStart");
    QCheckBox* ConnectOnStart = Add<QCheckBox>("chkConnectOnStart");
    QLineEdit* Password = Add<QLineEdit>("edtPassword");
    QComboBox* Rs232Speed = Add<QComboBox>("cbxRS232Speed");
    QLineEdit* IpAccept1 = Add<QLineEdit>("edtIPAccept1");
    QLineEdit* UtcOffset = Add<QLineEdit>("edtUTCOffset");
    QLabel* Version = Add<QLabel>("lblConfigurationVersion");
    QComboBox* SensorSource = Add<QComboBox>("cboSensorSource");
    QLineEdit* SensorName = Add<QLineEdit>("edtSensorName");
    QLineEdit* Multiplier = Add<QLineEdit>("edtMultiplier");
    QSpinBox* LogRate = Add<QSpinBox>("spnLogRate");
    QCheckBox* LogMin = Add<QCheckBox>("cbxLogMin");
};

QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "River Gauge");
    Put16(image, kPowerMode, 2);
    Put16(image, kPrimaryPort, 8080);
    Put16(image, kCommsStart, 1330);
    Put16(image, kConnectOnStart, 1);
    PutText(image, kPassword, "secret");
    Put16(image, kRs232Speed, 4);
    Put16(image, kUtcOffset, -210);
    for (int sensor = 1; sensor <= 4; ++sensor) {
        Put16(image, SensorRecord(sensor) + kSensorSource, sensor == 2 ? 0 : 1);
        PutText(image, SensorRecord(sensor) + kSensorName, "Sensor " + QByteArray::number(sensor));
        Put16(image, SensorRecord(sensor) + kSensorLogRate, 15 * sensor);
    }
    return image;
}

} // namespace

TEST(TImageBinder, FillsControlsFromTheImage)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();

    EXPECT_EQ(form.SiteName->text(), "River Gauge");
    EXPECT_EQ(form.SiteName->maxLength(), 19);
    EXPECT_EQ(form.Password->maxLength(), 29);
    EXPECT_EQ(form.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.PowerMode->currentIndex(), 2);
    EXPECT_EQ(form.PrimaryPort->value(), 8080);
    EXPECT_EQ(form.PrimaryPort->maximum(), 65535);
    EXPECT_EQ(form.CommsStart->time(), QTime(13, 30));
    EXPECT_TRUE(form.ConnectOnStart->isChecked());
    EXPECT_EQ(form.Rs232Speed->currentText(), "9600");
    EXPECT_EQ(form.UtcOffset->text(), "-3.5");
    EXPECT_EQ(form.SensorName->text(), "Sensor 1");
    EXPECT_EQ(form.LogRate->value(), 15);
    EXPECT_EQ(form.SensorSource->count(), 7);
    EXPECT_EQ(form.SensorSource->currentIndex(), 1);
}

// A list's text, as a report gives it, is that of the field's value in the
// model: the stored code's entry until the user picks another, the entry
// picked then (before anything is written back), the entry as the editor
// names it, and a code the list has no entry for as the page shows it held.
TEST(TImageBinder, AListsTextIsThatOfTheModelsValue)
{
    TForm form;
    QByteArray image = FixtureImage();
    Put16(image, kPowerMode, 9);
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    EXPECT_EQ(binder.ListText("cbxRS232Speed"), "9600");
    ASSERT_TRUE(IsHeld(form.PowerMode));
    EXPECT_EQ(binder.ListText("cbxPowerMode"), form.PowerMode->currentText());
    EXPECT_TRUE(binder.ListText("cbxPowerMode").contains("9"));

    form.Rs232Speed->setCurrentIndex(form.Rs232Speed->findText("19200"));
    EXPECT_EQ(binder.ListText("cbxRS232Speed"), "19200");
    EXPECT_EQ(Get16(image, kRs232Speed), 4) << "nothing is written by asking";
    form.Rs232Speed->setItemText(form.Rs232Speed->findText("19200"), "19200 baud");
    EXPECT_EQ(binder.ListText("cbxRS232Speed"), "19200 baud");
    // An entry picked in place of the held code: that entry.
    form.PowerMode->setCurrentIndex(form.PowerMode->findText("Full"));
    EXPECT_EQ(binder.ListText("cbxPowerMode"), "Full");
    EXPECT_EQ(binder.ListText("edtSiteName"), QString()) << "a text is no list";
}

TEST(TImageBinder, UneditedImagesComeBackByteForByte)
{
    std::mt19937 random(7);
    QByteArray noise(kImageSize, '\0');
    for (char& byte : noise)
        byte = char(random());
    struct TCase {
        const char* Name;
        QByteArray Image;
    };
    const TCase cases[] = {{"fixture", FixtureImage()}, {"random bytes", noise}, {"zeros", QByteArray(kImageSize, 0)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form;
        QByteArray image = c.Image;
        TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
        binder.Fill();
        EXPECT_TRUE(binder.Read().isEmpty());
        for (int sensor = 0; sensor < 4; ++sensor)
            EXPECT_TRUE(binder.SetRecordInstance("Sensor", sensor).isEmpty());
        // Only a time the image holds as none takes the 00:00 it shows.
        for (const int at : ImageDifferences(image, c.Image)) {
            const int word = at - at % 2;
            EXPECT_EQ(Get16(image, word), 0) << at;
            const int stored = qint16(Get16(c.Image, word));
            EXPECT_TRUE(stored < 0 || stored / 100 > 23 || stored % 100 > 59) << at;
        }
    }
}

TEST(TImageBinder, EditsLandInTheirFieldsAndNowhereElse)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    QStringList changed;
    binder.OnChanged = [&](const QString& name) { changed.append(name); };
    binder.Fill();
    EXPECT_TRUE(changed.isEmpty()); // filling is no edit

    form.SiteName->setText("Weir");
    form.UtcOffset->setText("5.75");
    form.PrimaryPort->setValue(65535);
    form.CommsStart->setTime(QTime(6, 45));
    form.ConnectOnStart->setChecked(false);
    form.Rs232Speed->setCurrentIndex(5);
    form.Multiplier->clear();
    QTest::keyClicks(form.Multiplier, "2.5"); // typed, so the edit tells of it
    ASSERT_TRUE(binder.Read().isEmpty());

    QByteArray expected = FixtureImage();
    expected.replace(kSiteName, 5, QByteArray("Weir\0", 5)); // the old text after the NUL stays
    Put16(expected, kUtcOffset, 345);
    Put16(expected, kPrimaryPort, 65535);
    Put16(expected, kCommsStart, 645);
    Put16(expected, kConnectOnStart, 0);
    Put16(expected, kRs232Speed, 6);
    const auto multiplier = EncodeDecimalFloat(2.5);
    ASSERT_TRUE(multiplier.has_value());
    expected.replace(SensorRecord(1) + kSensorMultiplier, 6,
                     QByteArray(reinterpret_cast<const char*>(multiplier->data()), 6));
    EXPECT_EQ(image, expected);
    EXPECT_TRUE(changed.contains("edtMultiplier"));
    EXPECT_TRUE(changed.contains("cbxRS232Speed"));
}

TEST(TImageBinder, RefusedValuesWriteNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TForm&)> Edit;
        const char* Control;
        TFieldResult Result;
    };
    const TCase cases[] = {
        {"offset not a number", [](TForm& f) { f.UtcOffset->setText("abc"); }, "edtUTCOffset",
         TFieldResult::Unrepresentable},
        {"offset beyond 14 hours", [](TForm& f) { f.UtcOffset->setText("14.1"); }, "edtUTCOffset",
         TFieldResult::OutOfRange},
        {"short IP address", [](TForm& f) { f.IpAccept1->setText("10.0.0"); }, "edtIPAccept1",
         TFieldResult::Unrepresentable},
        {"multiplier not a number", [](TForm& f) { f.Multiplier->setText("1.2.3"); }, "edtMultiplier",
         TFieldResult::Unrepresentable},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form;
        QByteArray image = FixtureImage();
        TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
        binder.Fill();
        form.SiteName->setText("Changed too"); // a good edit beside the bad one
        c.Edit(form);
        const QList<TBindError> errors = binder.Read();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].Name, c.Control);
        EXPECT_EQ(errors[0].Result, c.Result);
        EXPECT_EQ(image, FixtureImage());
    }
}

// The check before a write-back of several steps: it gives the image the
// write-back would leave and its refusals, and writes nothing; the changes
// stay to be written by the write-back itself.
TEST(TImageBinder, ACheckComposesTheWriteBackAndWritesNothing)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    form.SiteName->setText("Weir");
    form.PrimaryPort->setValue(65535);
    QByteArray expected = FixtureImage();
    expected.replace(kSiteName, 5, QByteArray("Weir\0", 5));
    Put16(expected, kPrimaryPort, 65535);

    QByteArray composed;
    ASSERT_TRUE(binder.Check(composed).isEmpty());
    EXPECT_EQ(composed, expected);
    EXPECT_EQ(image, FixtureImage());
    EXPECT_TRUE(binder.Edited("edtSiteName"));
    EXPECT_TRUE(binder.Edited("spnPrimaryPort"));

    // A refusal names the field and gives the working copy as it is.
    form.UtcOffset->setText("abc");
    const QList<TBindError> errors = binder.Check(composed);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Name, "edtUTCOffset");
    EXPECT_EQ(errors[0].Result, TFieldResult::Unrepresentable);
    EXPECT_EQ(composed, FixtureImage());
    EXPECT_EQ(image, FixtureImage());

    form.UtcOffset->setText("-3.5");
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, expected) << "the write-back writes what the check composed";
    EXPECT_FALSE(binder.Edited("edtSiteName"));
}

TEST(TImageBinder, SensorPagesShowOneRecordAtATime)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    ASSERT_TRUE(binder.SetRecordInstance("Sensor", 2).isEmpty());
    EXPECT_EQ(form.SensorName->text(), "Sensor 3");
    EXPECT_EQ(form.LogRate->value(), 45);

    form.SensorName->setText("Stage");
    form.LogRate->setValue(60);
    ASSERT_TRUE(binder.SetRecordInstance("Sensor", 1).isEmpty()); // leaving writes sensor 3 back
    EXPECT_EQ(form.SensorName->text(), "Sensor 2");
    EXPECT_EQ(form.SensorSource->currentIndex(), 0);
    EXPECT_EQ(image.mid(SensorRecord(3) + kSensorName, 6), QByteArray("Stage\0", 6));
    EXPECT_EQ(Get16(image, SensorRecord(3) + kSensorLogRate), 60);
    EXPECT_EQ(image.mid(SensorRecord(2), 164), FixtureImage().mid(SensorRecord(2), 164));

    // A bad value keeps the sensor on show.
    form.Multiplier->setText("x");
    EXPECT_EQ(binder.SetRecordInstance("Sensor", 0).size(), 1);
    EXPECT_EQ(binder.RecordInstance("Sensor"), 1);
    EXPECT_EQ(form.SensorName->text(), "Sensor 2");
}

TEST(TImageBinder, OfTwoFieldsSharingAWordOnlyTheEnabledControlWrites)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    form.InhibitUdp->setEnabled(false); // IP mode TCP: the word is the up time
    form.ServerUpTime->setValue(90);
    form.InhibitUdp->setChecked(true);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, kSharedWord), 90);
}

TEST(TImageBinder, AnImpossibleHhmmIsHeldToldOfOnceAndWrittenOnlyOnceSet)
{
    TForm form;
    QLabel label(QStringLiteral("Comms &Start:"), &form.Root);
    label.setBuddy(form.CommsStart);
    QByteArray image = FixtureImage();
    Put16(image, kCommsStart, 2460);
    const QByteArray stored = image;
    TScriptedPrompter prompter;
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c(), &prompter);
    binder.Fill();
    EXPECT_TRUE(binder.Held("dtpCommsStart"));
    EXPECT_EQ(form.CommsStart->text(), "(stored: 2460)");
    ASSERT_EQ(prompter.Messages().size(), 1);
    // The field by the label the user sees, never the control's name.
    EXPECT_TRUE(prompter.Messages()[0].startsWith("Detected invalid value for Comms Start.\r\n"))
        << prompter.Messages()[0].toStdString();
    EXPECT_FALSE(prompter.Messages()[0].contains("dtpCommsStart"));
    // Looked at and written back, the logger's word stays; shown again, it
    // is not told of again.
    EXPECT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, stored);
    binder.Fill();
    EXPECT_EQ(prompter.Messages().size(), 1);
    // The time the user sets is stored.
    form.CommsStart->stepBy(1);
    EXPECT_FALSE(binder.Held("dtpCommsStart"));
    EXPECT_EQ(form.CommsStart->text(), "01:00");
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, kCommsStart), 100);
    EXPECT_EQ(ImageDifferences(image, stored), (QList<int>{kCommsStart, kCommsStart + 1}));
}

TEST(TPageTree, NodesShowTheirPagesAndARefusalKeepsThePage)
{
    QTreeWidget tree;
    QStackedWidget stack;
    QWidget general;
    QWidget power;
    QWidget sensor;
    TPageTree pages(&tree, &stack);
    QList<int> shown;
    pages.OnPageShown = [&](int id) { shown.append(id); };
    pages.AddPage(1, "General", &general);
    pages.AddPage(2, "Power", &power);
    pages.AddPage(6, "Sensors");
    for (int i = 0; i < 4; ++i)
        pages.AddPage(100 + i, QString("%1: Sensor").arg(i + 1), &sensor, 6);
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(pages.Node(101)->parent(), pages.Node(6));
    EXPECT_EQ(pages.Node(2)->icon(0).pixmap(16).toImage(), ConfigTreeIcon(2).pixmap(16).toImage());

    EXPECT_TRUE(pages.ShowPage(2));
    EXPECT_EQ(stack.currentWidget(), &power);
    EXPECT_TRUE(pages.ShowPage(102));
    EXPECT_EQ(stack.currentWidget(), &sensor);
    EXPECT_EQ(pages.CurrentPageId(), 102);

    bool valid = false;
    pages.CanLeavePage = [&] { return valid; };
    EXPECT_FALSE(pages.ShowPage(1));
    EXPECT_EQ(pages.CurrentPageId(), 102);
    EXPECT_EQ(tree.currentItem(), pages.Node(102));
    EXPECT_EQ(stack.currentWidget(), &sensor);
    valid = true;
    EXPECT_TRUE(pages.ShowPage(1));
    EXPECT_EQ(stack.currentWidget(), &general);
    EXPECT_EQ(shown, (QList<int>{2, 102, 1}));
    EXPECT_FALSE(pages.ShowPage(55));
}

TEST(TImageBinder, NumericFieldsTakeOnlyNumericKeys)
{
    TForm form;
    QByteArray image = FixtureImage();
    TImageBinder binder(kBrellowLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    QStringList changed;
    binder.OnChanged = [&](const QString& name) { changed.append(name); };

    struct TCase {
        const char* Name;
        QLineEdit* Edit;
        const char* Typed;
        const char* Text;
    };
    const TCase cases[] = {
        {"scaled offset takes a sign first and one point", form.UtcOffset, "a-1.2.3-", "-1.23"},
        {"decimal float", form.Multiplier, "x1.5e", "1.5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Edit->clear();
        QTest::keyClicks(c.Edit, c.Typed);
        EXPECT_EQ(c.Edit->text(), c.Text);
    }
    // Texts are free.
    QTest::keyClicks(form.SiteName, "-a.");
    EXPECT_TRUE(form.SiteName->text().endsWith("-a."));

    // A paste goes through the same rules: a number too large is capped.
    QGuiApplication::clipboard()->setText("12345678");
    form.Multiplier->clear();
    changed.clear();
    QTest::keySequence(form.Multiplier, QKeySequence::Paste);
    EXPECT_EQ(form.Multiplier->text(), "9999999.99");
    EXPECT_EQ(changed, QStringList{"edtMultiplier"});
    QGuiApplication::clipboard()->setText("abc");
    QTest::keySequence(form.Multiplier, QKeySequence::Paste);
    EXPECT_EQ(form.Multiplier->text(), "9999999.99");
}

namespace {

// A small layout built here: a seconds-of-day time, a mode list and a flag
// sharing one word with other bits, and a short text.
constexpr TImageChoice kModes[] = {{0, "Off"}, {2, "Fast"}, {5, "Slow"}};
constexpr TImageField kSmallFields[] = {
    ImageRow::Seconds("dtpStart", 0),
    ImageRow::WithChoices(ImageRow::Bits("cboMode", 4, 0, 3), kModes),
    ImageRow::Bit("cbxFlag", 4, 3),
    ImageRow::Text("edtName", 6, 6),
};
constexpr TImageLayout kSmallLayout{"Small", "TfrSmall", 12, kSmallFields};

struct TSmallForm {
    QWidget Root;
    QTimeEdit* Start = new QTimeEdit(&Root);
    QComboBox* Mode = new QComboBox(&Root);
    QCheckBox* Flag = new QCheckBox(&Root);
    QLineEdit* Name = new QLineEdit(&Root);
    TSmallForm()
    {
        Start->setObjectName("dtpStart");
        Mode->setObjectName("cboMode");
        Flag->setObjectName("cbxFlag");
        Name->setObjectName("edtName");
    }
};

} // namespace

TEST(TImageBinder, SecondsBitsAndListCodesInOneWord)
{
    QByteArray image(12, '\0');
    Put32(image, 0, 49530);  // 13:45:30
    Put16(image, 4, 0xFFF5); // mode 5, flag clear, the other bits set
    TSmallForm form;
    TImageBinder binder(kSmallLayout, &form.Root, image, QLocale::c());
    binder.Fill();
    EXPECT_EQ(form.Start->time(), QTime(13, 45, 30));
    EXPECT_EQ(form.Mode->currentText(), "Slow");
    EXPECT_EQ(form.Mode->count(), 3);
    EXPECT_FALSE(form.Flag->isChecked());
    EXPECT_EQ(form.Name->maxLength(), 5);

    form.Start->setTime(QTime(0, 0, 59));
    form.Mode->setCurrentIndex(1);
    form.Flag->setChecked(true);
    form.Name->setText(QString::fromUtf8("Wéir"));
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image.left(4), QByteArray("\x3b\0\0\0", 4));
    EXPECT_EQ(Get16(image, 4), qint16(0xFFFA)); // mode 2 and the flag; bits 4-15 kept
    EXPECT_EQ(image.mid(6, 5), QByteArray("W\xe9ir\0", 5));
}

TEST(TImageBinder, ValuesOutsideTheTableAreHeldAndStayAsStored)
{
    QByteArray image(12, '\0');
    Put32(image, 0, 90000); // no time of day
    Put16(image, 4, 0xFFF3); // a mode the list does not have, the flag clear
    const QByteArray stored = image;
    TSmallForm form;
    TScriptedPrompter prompter;
    TImageBinder binder(kSmallLayout, &form.Root, image, QLocale::c(), &prompter);
    binder.Fill();
    EXPECT_EQ(form.Start->text(), "(stored: 90000)");
    EXPECT_EQ(form.Mode->currentText(), "(stored: 3)");
    EXPECT_EQ(form.Mode->count(), 4);
    EXPECT_EQ(binder.ShownAs("dtpStart"), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.ShownAs("cboMode"), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.ShownAs("cbxFlag"), TImageBinder::TShown::Exact);
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, stored);
    // Picking the held entry again is no change; another entry is.
    form.Mode->setCurrentIndex(form.Mode->count() - 1);
    EXPECT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, stored);
    form.Mode->setCurrentIndex(1);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 4), qint16(0xFFF2));
    EXPECT_EQ(image.left(4), stored.left(4));
}

TEST(TImageBinder, ABinderMadeAgainForTheSameControlsIsTheOnlyOneTold)
{
    // An editor that is cleared and initialised again makes a new binder on
    // the same controls; the old one must hear nothing after it is gone.
    TForm form;
    QByteArray image = FixtureImage();
    int oldCalls = 0;
    auto first = std::make_unique<TImageBinder>(kBrellowLayout, &form.Root, image, QLocale::c());
    first->OnChanged = [&oldCalls](const QString&) { ++oldCalls; };
    first.reset();
    TImageBinder second(kBrellowLayout, &form.Root, image, QLocale::c());
    QStringList changed;
    second.OnChanged = [&changed](const QString& name) { changed << name; };
    second.Fill();
    QTest::keyClicks(form.SiteName, "x");
    form.PowerMode->setCurrentIndex(form.PowerMode->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(changed, (QStringList{"edtSiteName", "cbxPowerMode"}));
}

namespace {

// Every kind of control the binder holds a value in, on a layout built
// here, with the bytes each field lives in.
constexpr TImageChoice kKinds[] = {{0, "None"}, {1, "One"}, {2, "Two"}};
constexpr const char* kFromAuto[] = {"chkAuto", "spnBase"};
constexpr TImageField kHeldFields[] = {
    ImageRow::I16("spnRate", 0, 0, 100),
    ImageRow::Flag("chkOn", 2),
    ImageRow::FlagPositive("chkPositive", 4),
    ImageRow::List("cboKind", 6, kKinds),
    ImageRow::F32("edtFactor", 8),
    ImageRow::Text("edtLabel", 12, 6),
    ImageRow::WithScale(ImageRow::I16("spnHours", 18, -720, 840), 60),
    ImageRow::Flag("chkAuto", 20),
    ImageRow::I16("spnBase", 22, 0, 32767),
    ImageRow::Dependent(ImageRow::I16("spnAddress", 24, 0, 32767), kFromAuto),
};
constexpr TImageLayout kHeldLayout{"Held", "TfrHeld", 26, kHeldFields};

struct THeldForm : TNamedControls {
    QSpinBox* Rate = Add<QSpinBox>("spnRate");
    QCheckBox* On = Add<QCheckBox>("chkOn");
    QCheckBox* Positive = Add<QCheckBox>("chkPositive");
    QComboBox* Kind = Add<QComboBox>("cboKind");
    QLineEdit* Factor = Add<QLineEdit>("edtFactor");
    QLineEdit* Label = Add<QLineEdit>("edtLabel");
    QSpinBox* Hours = Add<QSpinBox>("spnHours");
    QCheckBox* Auto = Add<QCheckBox>("chkAuto");
    QSpinBox* Base = Add<QSpinBox>("spnBase");
    QSpinBox* Address = Add<QSpinBox>("spnAddress");
};

} // namespace

TEST(TImageBinder, AValueAControlCannotShowIsHeldAndWrittenOnlyOnceTheUserChangesIt)
{
    using TShown = TImageBinder::TShown;
    const struct {
        const char* Name;
        std::function<void(QByteArray&)> Store;
        const char* Field;
        TShown Shown;
        std::function<QString(THeldForm&)> Text; // what the user reads
        const char* Reads;
        std::function<void(THeldForm&)> Change; // the user's change
        int At;
        QByteArray Written; // the field's bytes after it
    } cases[] = {
        {"rate below its range", [](QByteArray& i) { Put16(i, 0, -1); }, "spnRate", TShown::Held,
         [](THeldForm& f) { return f.Rate->text(); }, "(stored: -1)", [](THeldForm& f) { f.Rate->stepBy(1); }, 0,
         QByteArray("\0\0", 2)},
        {"rate above its range", [](QByteArray& i) { Put16(i, 0, 101); }, "spnRate", TShown::Held,
         [](THeldForm& f) { return f.Rate->text(); }, "(stored: 101)",
         [](THeldForm& f) { f.Rate->setValue(100); }, 0, QByteArray("\x64\0", 2)},
        {"rate in its range", [](QByteArray& i) { Put16(i, 0, 100); }, "spnRate", TShown::Exact,
         [](THeldForm& f) { return f.Rate->text(); }, "100", [](THeldForm& f) { f.Rate->stepBy(-1); }, 0,
         QByteArray("\x63\0", 2)},
        {"flag 2", [](QByteArray& i) { Put16(i, 2, 2); }, "chkOn", TShown::Held,
         [](THeldForm& f) { return QString::number(f.On->checkState()); }, "1",
         [](THeldForm& f) { f.On->click(); }, 2, QByteArray("\1\0", 2)},
        {"flag 1", [](QByteArray& i) { Put16(i, 2, 1); }, "chkOn", TShown::Exact,
         [](THeldForm& f) { return QString::number(f.On->checkState()); }, "2",
         [](THeldForm& f) { f.On->click(); }, 2, QByteArray("\0\0", 2)},
        {"positive flag -1", [](QByteArray& i) { Put16(i, 4, -1); }, "chkPositive", TShown::Held,
         [](THeldForm& f) { return QString::number(f.Positive->checkState()); }, "1",
         [](THeldForm& f) { f.Positive->click(); }, 4, QByteArray("\1\0", 2)},
        {"code outside the list", [](QByteArray& i) { Put16(i, 6, 80); }, "cboKind", TShown::Held,
         [](THeldForm& f) { return f.Kind->currentText(); }, "(stored: 80)",
         [](THeldForm& f) { f.Kind->setCurrentIndex(2); }, 6, QByteArray("\2\0", 2)},
        {"a single of more digits", [](QByteArray& i) { PutFloat(i, 8, 0.123456f); }, "edtFactor", TShown::Exact,
         [](THeldForm& f) { return f.Factor->text(); }, "0.123456",
         [](THeldForm& f) { QTest::keyClicks(f.Factor, "7"); }, 8, [] {
             QByteArray b(4, '\0');
             PutFloat(b, 0, 0.1234567f);
             return b;
         }()},
        {"no number", [](QByteArray& i) { Put32(i, 8, 0x7FC00000); }, "edtFactor", TShown::Held,
         [](THeldForm& f) { return f.Factor->text(); }, "nan",
         [](THeldForm& f) {
             f.Factor->selectAll();
             QTest::keyClicks(f.Factor, "2");
         },
         8, QByteArray("\0\0\0\x40", 4)},
        {"a text longer than its edit takes", [](QByteArray& i) { i.replace(12, 6, "ABCDEF"); }, "edtLabel",
         TShown::Held, [](THeldForm& f) { return f.Label->text(); }, "ABCDE",
         [](THeldForm& f) { QTest::keyClick(f.Label, Qt::Key_Backspace); }, 12, QByteArray("ABCD\0F", 6)},
        {"minutes between two hours", [](QByteArray& i) { Put16(i, 18, 90); }, "spnHours", TShown::Held,
         [](THeldForm& f) { return f.Hours->text(); }, "(stored: 1.5)",
         [](THeldForm& f) { f.Hours->setValue(2); }, 18, QByteArray("\x78\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THeldForm form;
        QByteArray image(kHeldLayout.Size, '\0');
        c.Store(image);
        const QByteArray stored = image;
        TImageBinder binder(kHeldLayout, &form.Root, image, QLocale::c());
        binder.Fill();
        EXPECT_EQ(binder.ShownAs(QLatin1String(c.Field)), c.Shown);
        EXPECT_EQ(c.Text(form), QLatin1String(c.Reads));
        // Shown, left and shown again: the logger's bytes stay.
        EXPECT_TRUE(binder.Read().isEmpty());
        binder.Fill();
        EXPECT_TRUE(binder.Read().isEmpty());
        EXPECT_EQ(image, stored);
        // The user's change is written, and only in the field's bytes.
        c.Change(form);
        EXPECT_FALSE(binder.Held(QLatin1String(c.Field)));
        ASSERT_TRUE(binder.Read().isEmpty());
        EXPECT_EQ(image.mid(c.At, c.Written.size()).toHex(), c.Written.toHex());
        for (const int at : ImageDifferences(image, stored))
            EXPECT_TRUE(at >= c.At && at < c.At + c.Written.size()) << at;
        EXPECT_EQ(binder.ShownAs(QLatin1String(c.Field)), TShown::Exact);
    }
}

TEST(TImageBinder, ADependentIsWrittenOnlyWithWhatItDependsOn)
{
    THeldForm form;
    QByteArray image(kHeldLayout.Size, '\0');
    Put16(image, 22, 5);   // base
    Put16(image, 24, 900); // the address, not base + 100
    const QByteArray stored = image;
    TImageBinder binder(kHeldLayout, &form.Root, image, QLocale::c());
    binder.SetDependentRule("spnAddress", [&form](const QByteArray&) {
        std::optional<TFieldValue> address;
        if (form.Auto->isChecked())
            address = TFieldValue(qint64(form.Base->value()) + 100);
        return address;
    });
    EXPECT_EQ(DependentsOf(kHeldLayout, "chkAuto"), QStringList{"spnAddress"});
    EXPECT_EQ(DependentsOf(kHeldLayout, "spnRate"), QStringList{});
    binder.Fill();
    // Another field's change leaves the dependent as it is.
    form.Rate->setValue(7);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(ImageDifferences(image, stored), (QList<int>{0}));
    // What it depends on: the rule's value, shown.
    form.Auto->click();
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 24), 105);
    EXPECT_EQ(form.Address->value(), 105);
    form.Base->setValue(6);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 24), 106);
    // A value the field cannot take refuses the change that made it, and
    // writes nothing.
    const QByteArray before = image;
    form.Base->setValue(32700);
    const QList<TBindError> errors = binder.Read();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Name, "spnBase");
    EXPECT_EQ(errors[0].Path, "spnAddress");
    EXPECT_EQ(image, before);
}

namespace {

// A flag and a second flag that follows it (an announcement that follows a
// permanent connection).
constexpr const char* kFromFlag[] = {"chkFlag"};
constexpr TImageField kFollowFields[] = {
    ImageRow::Flag("chkFlag", 0),
    ImageRow::Dependent(ImageRow::Flag("chkFollower", 2), kFromFlag),
    ImageRow::I16("spnOther", 4, 0, 100),
};
constexpr TImageLayout kFollowLayout{"Follow", "TfrFollow", 6, kFollowFields};

struct TFollowForm : TNamedControls {
    QCheckBox* Flag = Add<QCheckBox>("chkFlag");
    QCheckBox* Follower = Add<QCheckBox>("chkFollower");
    QSpinBox* Other = Add<QSpinBox>("spnOther");
};

} // namespace

TEST(TImageBinder, AFlagFollowsEveryChangeOfAnotherAndALaterClickOfItsOwnStands)
{
    // Steps: F clicks the flag, f the follower, R writes back in between.
    const struct {
        const char* Name;
        int Flag, Follower; // stored
        const char* Steps;
        int FlagAfter, FollowerAfter; // written
    } cases[] = {
        {"set: the follower is set too", 0, 0, "F", 1, 1},
        {"cleared: the follower is cleared too", 1, 1, "F", 0, 0},
        {"set after the user cleared the follower: it follows", 0, 1, "fF", 1, 1},
        {"cleared after the user set the follower: it follows", 1, 0, "fF", 0, 0},
        {"the follower cleared after the flag was set: it stays cleared", 0, 0, "Ff", 1, 0},
        {"the follower set after the flag was cleared: it stays set", 1, 1, "Ff", 0, 1},
        {"the same, written back in between", 0, 0, "FRf", 1, 0},
        {"set after a written follower: it follows", 0, 1, "fRF", 1, 1},
        {"set and cleared again: the follower follows back", 0, 1, "FF", 0, 0},
        {"the follower alone: the user's value", 1, 1, "f", 1, 0},
        {"another field: the follower as stored", 1, 0, "", 1, 0},
        // A value the box holds (partly checked) is written once the flag
        // gives it a state; untouched it stays.
        {"a held follower takes the flag's state", 0, 5, "F", 1, 1},
        {"a held follower untouched: kept", 0, 5, "", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFollowForm form;
        QByteArray image(kFollowLayout.Size, '\0');
        Put16(image, 0, qint16(c.Flag));
        Put16(image, 2, qint16(c.Follower));
        TImageBinder binder(kFollowLayout, &form.Root, image, QLocale::c());
        binder.FlagFollows("chkFollower", "chkFlag");
        binder.Fill();
        EXPECT_EQ(Get16(image, 2), c.Follower) << "a fill moves nothing";
        form.Other->setValue(7);
        for (const char step : std::string_view(c.Steps)) {
            if (step == 'F')
                form.Flag->click();
            else if (step == 'f')
                form.Follower->click();
            else
                ASSERT_TRUE(binder.Read().isEmpty());
        }
        ASSERT_TRUE(binder.Read().isEmpty());
        EXPECT_EQ(Get16(image, 0), c.FlagAfter);
        EXPECT_EQ(Get16(image, 2), c.FollowerAfter);
        EXPECT_EQ(Get16(image, 4), 7);
        EXPECT_EQ(form.Follower->checkState(), c.FollowerAfter == 0   ? Qt::Unchecked
                                               : c.FollowerAfter == 1 ? Qt::Checked
                                                                      : Qt::PartiallyChecked);
    }
}

// Filling another image moves no follower: it shows what that image holds.
TEST(TImageBinder, AFillOfAnotherImageMovesNoFollower)
{
    TFollowForm form;
    QByteArray image(kFollowLayout.Size, '\0');
    TImageBinder binder(kFollowLayout, &form.Root, image, QLocale::c());
    binder.FlagFollows("chkFollower", "chkFlag");
    binder.Fill();
    Put16(image, 0, 1); // the flag set, the follower clear
    const QByteArray loaded = image;
    binder.Fill();
    EXPECT_TRUE(form.Flag->isChecked());
    EXPECT_FALSE(form.Follower->isChecked());
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, loaded);
}

TEST(TImageBinder, ARangeThatFollowsAnotherControlIsSetBeforeTheValue)
{
    THeldForm form;
    QByteArray image(kHeldLayout.Size, '\0'); // rate 0, the box clear
    const QByteArray stored = image;
    TImageBinder binder(kHeldLayout, &form.Root, image, QLocale::c());
    // At least 1, unless the box is ticked.
    binder.SetSpinRange("spnRate", [&form] { return std::pair{form.On->isChecked() ? 0 : 1, 100}; });
    binder.Fill();
    EXPECT_EQ(form.Rate->text(), "(stored: 0)");
    EXPECT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, stored);
    // The user's 1 is a change: it is stored.
    form.Rate->stepBy(1);
    EXPECT_EQ(form.Rate->text(), "1");
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 0), 1);
    // A stored 0 in a range that has it shows as 0, and again held once the
    // range leaves it out.
    Put16(image, 0, 0);
    Put16(image, 2, 1);
    binder.Fill();
    EXPECT_EQ(form.Rate->text(), "0");
    form.On->click();
    binder.ApplyRanges();
    EXPECT_EQ(form.Rate->text(), "(stored: 0)");
    EXPECT_EQ(form.Rate->minimum(), 0);
}

} // namespace t_image_binder_test

namespace t_image_binder_test {

namespace {

// Two records of a note, a pair code that two lists choose together (tens
// and units, a field the table cannot describe) and an echo of the pair.
constexpr const char* kFromPair[] = {"Pair"};
constexpr TImageField kRowFields[] = {
    ImageRow::I16("spnNote", 0, 0, 1000),
    ImageRow::Dependent(ImageRow::I16("spnEcho", 4, 0, 1000), kFromPair),
};
constexpr TImageField kRowsFields[] = {ImageRow::Records("Row", 0, 2, 6, kRowFields)};
constexpr TImageLayout kRowsLayout{"Rows", "TfrRows", 12, kRowsFields};

struct TRowsForm : TNamedControls {
    QSpinBox* Note = Add<QSpinBox>("spnNote");
    QSpinBox* Echo = Add<QSpinBox>("spnEcho");
    QComboBox* Tens = Add<QComboBox>("cboTens");
    QComboBox* Units = Add<QComboBox>("cboUnits");
    TRowsForm()
    {
        for (int digit = 0; digit < 10; ++digit) {
            Tens->addItem(QString::number(digit * 10), digit);
            Units->addItem(QString::number(digit), digit);
        }
    }
};

// The pair at byte 2 of a row: tens * 10 + units; a code above 99 shows no
// entry and stands as stored.
TCompositeField PairField(TRowsForm& form)
{
    TCompositeField pair;
    pair.Controls = {form.Tens, form.Units};
    pair.Record = QStringLiteral("Row");
    pair.Show = [&form](const QByteArray& image, int row) {
        const int code = Get16(image, row * 6 + 2);
        form.Tens->setCurrentIndex(code <= 99 ? code / 10 : -1);
        form.Units->setCurrentIndex(code <= 99 ? code % 10 : -1);
    };
    pair.Stored = [](const QByteArray& image, int row) { return TFieldValue(qint64(Get16(image, row * 6 + 2))); };
    pair.Shown = [&form]() -> std::optional<TFieldValue> {
        if (form.Tens->currentIndex() < 0 || form.Units->currentIndex() < 0)
            return std::nullopt;
        return TFieldValue(qint64(form.Tens->currentIndex() * 10 + form.Units->currentIndex()));
    };
    pair.Write = [&form](QByteArray& image, int row) {
        const int code = form.Tens->currentIndex() * 10 + form.Units->currentIndex();
        if (code == 99)
            return TFieldResult::OutOfRange; // the logger's "none"
        Put16(image, row * 6 + 2, quint16(code));
        return TFieldResult::Ok;
    };
    return pair;
}

// The echo follows the pair as the working copy would store it; `ruled`,
// if given, counts the times the rule ran.
void EchoThePair(TImageBinder& binder, int* ruled = nullptr)
{
    binder.SetDependentRule("spnEcho", [&binder, ruled](const QByteArray& now) {
        if (ruled)
            ++*ruled;
        return std::optional<TFieldValue>(binder.StoredIn(now, "Pair"));
    });
}

// Two records whose first holds the pair 42 and its echo.
QByteArray RowsWithAnEchoedPair()
{
    QByteArray image(kRowsLayout.Size, '\0');
    Put16(image, 2, 42);
    Put16(image, 4, 42);
    return image;
}

} // namespace

TEST(TImageBinder, AFieldOfTheEditorsOwnIsShownReadAndWrittenAsATablesField)
{
    TRowsForm form;
    QByteArray image(kRowsLayout.Size, '\0');
    Put16(image, 2, 42);
    Put16(image, 6 + 2, 250); // no pair the lists can show
    const QByteArray stored = image;
    TImageBinder binder(kRowsLayout, &form.Root, image, QLocale::c());
    binder.AddComposite("Pair", PairField(form));
    EchoThePair(binder);
    QStringList changed;
    binder.OnChanged = [&changed](const QString& name) { changed << name; };
    binder.Fill();
    EXPECT_EQ(form.Tens->currentText(), "40");
    EXPECT_EQ(form.Units->currentText(), "2");
    EXPECT_TRUE(changed.isEmpty()) << "showing is no change";
    EXPECT_EQ(binder.ShownAs("Pair"), TImageBinder::TShown::Exact);
    EXPECT_EQ(binder.IntValue("Pair"), 42);
    EXPECT_FALSE(binder.Edited("Pair"));
    // Unchanged: nothing written.
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(image, stored);

    // The user's choice is the value before it is written; the write-back
    // takes it and the rule that names it.
    form.Units->setCurrentIndex(7);
    EXPECT_EQ(changed, QStringList{"Pair"});
    EXPECT_TRUE(binder.Edited("Pair"));
    EXPECT_EQ(binder.ShownAs("Pair"), TImageBinder::TShown::Differs);
    EXPECT_EQ(binder.IntValue("Pair"), 47);
    EXPECT_EQ(Get16(image, 2), 42);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 2), 47);
    EXPECT_EQ(Get16(image, 4), 47);
    EXPECT_EQ(form.Echo->value(), 47);
    EXPECT_FALSE(binder.Edited("Pair"));

    // A refusal names the field and writes nothing, also of the table's
    // fields changed with it.
    QByteArray before = image;
    form.Note->setValue(5);
    form.Tens->setCurrentIndex(9);
    form.Units->setCurrentIndex(9);
    const QList<TBindError> errors = binder.Read();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Name, "Pair");
    EXPECT_EQ(errors[0].Result, TFieldResult::OutOfRange);
    EXPECT_EQ(image, before);

    // The next record: the shown one is written first; a stored code the
    // lists cannot show is held, stays as stored and is its value.
    form.Units->setCurrentIndex(8);
    ASSERT_TRUE(binder.SetRecordInstance("Row", 1).isEmpty());
    EXPECT_EQ(Get16(image, 0), 5);
    EXPECT_EQ(Get16(image, 2), 98);
    EXPECT_EQ(form.Tens->currentIndex(), -1);
    EXPECT_EQ(binder.ShownAs("Pair"), TImageBinder::TShown::Held);
    EXPECT_EQ(binder.IntValue("Pair"), 250);
    before = image;
    form.Note->setValue(9);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(ImageDifferences(image, before), (QList<int>{6}));
    // Changed, it is written once its controls show a value.
    form.Tens->setCurrentIndex(1);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 8), 250) << "no units chosen: nothing to write";
    form.Units->setCurrentIndex(3);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 8), 13);
    EXPECT_EQ(Get16(image, 10), 13);
    EXPECT_EQ(Get16(image, 2), 98) << "the first record keeps its pair";
}

// A Send the logger took: a field the editor shows itself is shown again
// where the logger now holds another value than it held, as on an editor
// newly opened (a held entry of the old value goes); where it holds what it
// held, or the user changed the field after the write-back, it stays as it
// shows, the user's pick with it.
TEST(TImageBinder, AFieldOfTheEditorsOwnIsShownAgainWhereASendGaveUpWhatTheLoggerHeld)
{
    const struct {
        const char* Name;
        bool Sent;         // the pair changed and written back before the Send
        bool ChangedAfter; // the pair changed again after the write-back
        int Shows;
        qint64 Value;
    } cases[] = {
        {"the pair sent", true, false, 1, 47},
        {"nothing of the pair sent", false, false, 0, 42},
        {"the pair changed again once written", true, true, 0, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRowsForm form;
        QByteArray image = RowsWithAnEchoedPair();
        TImageBinder binder(kRowsLayout, &form.Root, image, QLocale::c());
        int shows = 0;
        TCompositeField pair = PairField(form);
        pair.Show = [&shows, show = pair.Show](const QByteArray& shown, int instance) {
            ++shows;
            show(shown, instance);
        };
        binder.AddComposite("Pair", std::move(pair));
        binder.Reset();
        if (c.Sent) {
            form.Units->setCurrentIndex(7);
            ASSERT_TRUE(binder.Read().isEmpty());
        }
        if (c.ChangedAfter)
            form.Units->setCurrentIndex(8);
        shows = 0;
        const QByteArray held = image;
        binder.TakeLoggerImage(held);
        EXPECT_EQ(shows, c.Shows);
        EXPECT_EQ(binder.IntValue("Pair"), c.Value);
        EXPECT_EQ(binder.Edited("Pair"), c.ChangedAfter);
    }
}

// What a rule gives shows as soon as the user changes what it follows, and
// the next write-back writes it; a refusal carries the field's own words;
// the binder tells which record instances its last write-back wrote.
TEST(TImageBinder, ARulesResultShowsAtOnceAndTheWriteBackSaysWhatItWrote)
{
    TRowsForm form;
    QByteArray image = RowsWithAnEchoedPair();
    TImageBinder binder(kRowsLayout, &form.Root, image, QLocale::c());
    TCompositeField pair = PairField(form);
    pair.Refusal = [&form] { return QStringLiteral("Pair %1 is the logger's none.").arg(form.Tens->currentText()); };
    binder.AddComposite("Pair", std::move(pair));
    EchoThePair(binder);
    binder.Fill();
    const QByteArray stored = image;

    form.Units->setCurrentIndex(7);
    binder.ShowRuleResults();
    EXPECT_EQ(form.Echo->value(), 47) << "the rule's result shows";
    EXPECT_EQ(image, stored) << "and nothing is written yet";
    EXPECT_TRUE(binder.Edited("spnEcho"));
    EXPECT_EQ(binder.IntValue("spnEcho"), 47);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 2), 47);
    EXPECT_EQ(Get16(image, 4), 47);
    EXPECT_EQ(binder.WrittenInstances("Row"), QList<int>{0});
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_TRUE(binder.WrittenInstances("Row").isEmpty()) << "the last write-back wrote nothing";

    // A change that cannot be written shows no rule's result, and its
    // refusal says what the field says.
    form.Tens->setCurrentIndex(9);
    form.Units->setCurrentIndex(9);
    binder.ShowRuleResults();
    EXPECT_EQ(form.Echo->value(), 47);
    const QList<TBindError> errors = binder.Read();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Text, QStringLiteral("Pair 90 is the logger's none."));
    EXPECT_TRUE(binder.WrittenInstances("Row").isEmpty());
    EXPECT_EQ(Get16(image, 2), 47);

    // The second record.
    form.Units->setCurrentIndex(1);
    ASSERT_TRUE(binder.SetRecordInstance("Row", 1).isEmpty());
    EXPECT_EQ(Get16(image, 2), 91);
    form.Note->setValue(3);
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(binder.WrittenInstances("Row"), QList<int>{1});
    EXPECT_TRUE(binder.WrittenInstances("Other").isEmpty());
}


// Showing what a rule gives is safe whoever asks: the working copy is the
// same afterwards, whatever a field's write or a control's handler did to
// it meanwhile; a write-back or a second showing asked for while it runs
// does nothing; and what follows a write-back (Accepted) runs only once
// one is accepted.
TEST(TImageBinder, ShowingARulesResultWritesNothingAndRunsNothingThatFollowsAWriteBack)
{
    TRowsForm form;
    QByteArray image = RowsWithAnEchoedPair();
    TImageBinder binder(kRowsLayout, &form.Root, image, QLocale::c());
    TCompositeField pair = PairField(form);
    // A careless field that writes the working copy itself as well.
    pair.Write = [write = pair.Write, &image](QByteArray& into, int row) {
        Put16(image, 10, 0x5A5A);
        return write(into, row);
    };
    int accepted = 0;
    pair.Accepted = [&accepted](int) { ++accepted; };
    binder.AddComposite("Pair", std::move(pair));
    int rules = 0;
    EchoThePair(binder, &rules);
    binder.Fill();
    const QByteArray stored = image;

    // An editor's own handler of the echo asks for a write-back and for the
    // results again, and writes the working copy, while the echo is filled.
    QList<QList<TBindError>> nested;
    const QMetaObject::Connection handler = QObject::connect(form.Echo, &QSpinBox::valueChanged, [&] {
        nested.append(binder.Read());
        binder.ShowRuleResults();
        Put16(image, 0, 777);
    });
    form.Units->setCurrentIndex(7);
    binder.ShowRuleResults();
    EXPECT_EQ(form.Echo->value(), 47) << "the rule's result shows";
    EXPECT_EQ(image, stored) << "the working copy is as it was";
    EXPECT_EQ(rules, 1) << "the second showing asked for meanwhile did nothing";
    ASSERT_EQ(nested.size(), 1);
    ASSERT_EQ(nested[0].size(), 1) << "the write-back asked for meanwhile is refused";
    EXPECT_EQ(nested[0][0].Result, TFieldResult::WrongValueType);
    EXPECT_EQ(accepted, 0);
    EXPECT_FALSE(binder.Previewing());
    QObject::disconnect(handler);

    // The write-back writes the choice and its rule's result, then runs
    // what follows it once.
    ASSERT_TRUE(binder.Read().isEmpty());
    EXPECT_EQ(Get16(image, 0), 0);
    EXPECT_EQ(Get16(image, 2), 47);
    EXPECT_EQ(Get16(image, 4), 47);
    EXPECT_EQ(accepted, 1);

    // A refused write-back runs nothing.
    form.Tens->setCurrentIndex(9);
    form.Units->setCurrentIndex(9);
    EXPECT_FALSE(binder.Read().isEmpty());
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(Get16(image, 2), 47);
    EXPECT_EQ(Get16(image, 10), 0) << "nor does what the careless field wrote stay";
}

} // namespace t_image_binder_test
