// ctest-label: regional
#include "TfrCfgBrellowGT.h"

#include "BrellowFrames.h"
#include "FixedEditorRig.h"
#include "ImageBytes.h"
#include "TFrameRegistry.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace tfr_cfg_brellow_gt_test {

namespace {

constexpr int kImageSize = 260;
constexpr int kSiteName = 0;
constexpr int kPrimaryHost = 140;
constexpr int kUTCOffset = 230;
constexpr int kCommsEnd = 234;
constexpr int kDuration = 236;
constexpr int kCommsAddress = 242;
constexpr int kSIMPIN = 248;
constexpr int kSpeed = 252;

// A Brellow GT image as its module keeps it (offsets of the GT image).
QByteArray GTImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Tower");
    PutText(image, 20, "apn.example");
    PutText(image, kPrimaryHost, "10.2.3.4");
    Put16(image, 180, 40000);
    PutText(image, 184, "gt.example");
    Put16(image, 224, 5000);
    Put16(image, 226, 1);
    Put16(image, 228, 1);
    Put16(image, kUTCOffset, 600);
    Put16(image, kCommsEnd, 2359);
    Put16(image, kDuration, 60);
    Put16(image, 238, 10);
    Put16(image, kCommsAddress, 7);
    PutText(image, kSIMPIN, "1234");
    Put32(image, kSpeed, 9600);
    Put32(image, 256, 1700000000);
    return image;
}

struct TRig : TFixedRig<TfrCfgBrellowGT> {
    explicit TRig(const QByteArray& image = GTImage(), const char* serial = "GT000123")
        : TFixedRig(16, image, serial)
    {
    }
};

const int kPageIds[] = {1, 4, 3, 5};

} // namespace

TEST(TfrCfgBrellowGT, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_BRELLOWGT");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Tower");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QComboBox>("cbxRS232Speed")->currentText(), "9600");
        EXPECT_EQ(rig.Control<QSpinBox>("spnPrimaryPort")->value(), 40000);
        EXPECT_EQ(rig.Control<QLabel>("lblSecondaryAddress")->text(), "DNS Address:");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSIMPIN")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(rig.Control<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), GTImage());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgBrellowGT, AnEditOfOneControlChangesOnlyItsField)
{
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Towed"); }, {kSiteName + 4}},
        // 5.99 hours are 359 minutes, cut toward zero (0x0167 after 0x0258).
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "5.99"); }, {kUTCOffset, kUTCOffset + 1}},
        {"speed", 1, [](TRig& rig) { rig.Choose("cbxRS232Speed", 7); }, {kSpeed, kSpeed + 1, kSpeed + 2}},
        {"end time", 5, [](TRig& rig) { rig.Control<QTimeEdit>("dtpCommsEnd")->setTime(QTime(23, 58)); },
         {kCommsEnd}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, GTImage());
}

TEST(TfrCfgBrellowGT, AFullSIMPINFillsItsFieldAndLeavesTheSpeed)
{
    TRig rig;
    rig.Control<QCheckBox>("cbxSaveUnsafeValues")->click();
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    rig.Type("edtSIMPIN", "98765");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kSIMPIN, 4), QByteArray("9876"));
    EXPECT_EQ(rig.Working().mid(kSpeed, 4), GTImage().mid(kSpeed, 4));
}

TEST(TfrCfgBrellowGT, UnsafeValuesStayWhileNotAllowed)
{
    TRig rig;
    for (const char* name : {"edtAPN", "edtUsername", "edtPassword", "edtSIMPIN"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rig.Control<QLineEdit>(name)->isReadOnly());
    }
}

TEST(TfrCfgBrellowGT, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    const TUnsafeRefusalCase cases[] = {kApnOutsideTheCodePage};
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, 20);
}

TEST(TfrCfgBrellowGT, ASpeedOutsideTheListSurvivesTheWriteBack)
{
    QByteArray image = GTImage();
    Put32(image, kSpeed, 14400);
    TRig rig(image);
    EXPECT_EQ(rig.Control<QComboBox>("cbxRS232Speed")->currentText(), "(stored: 14400)");
    rig.Type("edtSiteName", "Towed");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{kSiteName + 4});
}

TEST(TfrCfgBrellowGT, ABrokenRuleStopsTheWriteBackAndSaysWhy)
{
    const TRefusalCase<TRig> cases[] = {
        {"UTC offset above 14 hours", 1, [](TRig& r) { r.Type("edtUTCOffset", "14.1"); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"empty UTC offset", 1, [](TRig& r) { r.Type("edtUTCOffset", ""); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"a lone minus", 1, [](TRig& r) { r.Type("edtUTCOffset", "-"); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"empty primary address", 3, [](TRig& r) { r.Type("edtPrimaryHostName", ""); },
         "Invalid primary IP address. Please re-enter."},
        {"end before start", 5,
         [](TRig& r) {
             r.Control<QTimeEdit>("dtpCommsStart")->setTime(QTime(10, 0));
             r.Control<QTimeEdit>("dtpCommsEnd")->setTime(QTime(9, 59));
         },
         "Invalid comms schedule end time. End time must be greater than start time."},
    };
    ExpectRefusals<TRig>(cases, GTImage());
}

TEST(TfrCfgBrellowGT, ADurationCoveringAnIntervalWarns)
{
    struct TCase {
        const char* Name;
        int Duration;
        int On;
        int Off;
        QStringList Words; // the interval named by each warning, in order
    };
    const TCase cases[] = {
        {"on interval covered", 600, 10, 0, {"On"}},
        {"off interval covered", 600, 11, 5, {"Off"}},
        {"both covered", 600, 10, 10, {"On", "Off"}},
        {"neither covered", 600, 11, 11, {}},
        {"no duration", 0, 10, 10, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(5));
        rig.Control<QSpinBox>("spnCommsOnInterval")->setValue(c.On);
        rig.Control<QSpinBox>("spnCommsOffInterval")->setValue(c.Off);
        auto* duration = rig.Control<QSpinBox>("spnCommsDuration");
        duration->setValue(c.Duration);
        emit duration->editingFinished();
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), c.Words.size());
        for (int i = 0; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].contains(QStringLiteral("a %1 Interval").arg(c.Words[i])))
                << messages[i].toStdString();
        // Warned or not, the values are kept.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kDuration), c.Duration);
    }
}

TEST(TfrCfgBrellowGT, TheSerialNumberGivesTheCommsAddress)
{
    // Serial GT000123: characters 5 to 8 read 0123.
    TRig rig;
    rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
    rig.Control<QSpinBox>("spnAddressOffset")->setValue(100);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 223);
    EXPECT_EQ(Get16(rig.Working(), kCommsAddress), 223);
}

// With the serial number as address, each keystroke of the offset shows
// the address it gives; the last one gives none the box can take (0123 +
// 32767), so the write-back refuses the offset. The box shows the address
// stored, as it can (held for the 0xFFFF it cannot show), not the one the
// keystroke before gave, which nothing stores; so too once the refused
// offset is put back and the page is shown again.
TEST(TfrCfgBrellowGT, AnOffsetTheSerialNumberCannotTakeLeavesTheStoredCommsAddressShown)
{
    struct TCase {
        const char* Name;
        quint16 Stored;
        bool Held;
    } const cases[] = {
        {"an address the box shows", 7, false},
        {"an address beyond the box", 0xFFFF, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = GTImage();
        Put16(image, 244, 1);
        Put16(image, kCommsAddress, c.Stored);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        auto* offset = rig.Control<QSpinBox>("spnAddressOffset");
        auto* address = rig.Control<QSpinBox>("spnCommsAddress");
        offset->setFocus();
        offset->selectAll();
        QTest::keyClick(offset, Qt::Key_Delete);
        QTest::keyClicks(offset, QStringLiteral("3276"));
        ASSERT_EQ(address->value(), 123 + 3276) << "the address a valid offset gives is shown at once";
        QTest::keyClicks(offset, QStringLiteral("7"));
        ASSERT_EQ(offset->value(), 32767);
        const auto expectStored = [&](const char* when) {
            EXPECT_EQ(IsHeld(address), c.Held) << when;
            if (!c.Held)
                EXPECT_EQ(address->value(), c.Stored) << when;
        };
        expectStored("as the offset is typed");

        EXPECT_FALSE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
        expectStored("after the refusal");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        expectStored("on the page shown again");
    }
}

// A file whose addressing takes the address from the serial number,
// loaded over a logger that holds the box clear, keeps the logger's address
// (not the file's, nor the serial number's). Its offset changed over a
// page change and set back over another leaves the addressing as the file
// brought it, and so the address it came with: nothing but the file is
// stored.
TEST(TfrCfgBrellowGT, AnOffsetSetBackToALoadedFilesKeepsTheAddressTheFileCameWith)
{
    constexpr int kFromSerial = 244;
    constexpr int kOffset = 246;
    TRig rig;
    QByteArray file = GTImage();
    Put16(file, kFromSerial, 1);
    Put16(file, kOffset, 5);
    Put16(file, kCommsAddress, 900);
    const QString path = rig.Base.filePath(QStringLiteral("ticked.brellowgtcfg"));
    ASSERT_TRUE(WriteAll(path, file));
    rig.Prompter.QueueText(path);
    rig.Execute(kActionLoadConfig);
    QByteArray loaded = file;
    Put16(loaded, kCommsAddress, 7);
    ASSERT_EQ(ImageDifferences(rig.Working(), loaded), QList<int>{});

    auto* offset = rig.Control<QSpinBox>("spnAddressOffset");
    const auto typeOffset = [&](int value) {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        offset->setFocus();
        offset->selectAll();
        QTest::keyClicks(offset, QString::number(value));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    };
    typeOffset(6);
    EXPECT_EQ(Get16(rig.Working(), kCommsAddress), 123 + 6) << "the offset changed gives the serial number's address";
    typeOffset(5);
    EXPECT_EQ(ImageDifferences(rig.Working(), loaded), QList<int>{});
    EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
}

// Types a number over what a spin box shows, as the user does.
void TypeOver(QSpinBox* spin, int value)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

// The logger holds "Serial Number as Address" ticked with an address of
// its own (7, not the serial number's 123). The box cleared, an address
// typed, the box ticked again (it shows the typed address, which nothing
// stored), then the offset changed over a page change and set back over
// another: the addressing is as the logger holds it, and so is the address,
// not the one typed while the box was clear.
TEST(TfrCfgBrellowGT, AnAddressTypedWhileTheBoxWasClearIsGoneOnceTheBoxAndTheOffsetAreBack)
{
    constexpr int kFromSerial = 244;
    QByteArray image = GTImage();
    Put16(image, kFromSerial, 1);
    TRig rig(image);
    auto* box = rig.Control<QCheckBox>("chkAddressFromSerNum");
    auto* offset = rig.Control<QSpinBox>("spnAddressOffset");
    auto* address = rig.Control<QSpinBox>("spnCommsAddress");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
    box->click();
    TypeOver(address, 1);
    box->click();
    TypeOver(offset, 1);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), kCommsAddress), 123 + 1);

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
    TypeOver(offset, 0);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
    EXPECT_EQ(address->value(), 7);
    EXPECT_FALSE(rig.Frame->Session()->Changed());
}

// The logger holds "Serial Number as Address" ticked with an address of
// its own (7). An address typed while the box was cleared on the page is
// gone once the box is ticked again with the offset as stored: after an
// offset stored before (the serial number's 123 + 4 stored), or with the
// offset changed and typed back before the page is left (the logger's 7).
TEST(TfrCfgBrellowGT, AnAddressTypedBetweenTheBoxClearedAndTickedAgainIsNotStored)
{
    constexpr int kFromSerial = 244;
    constexpr int kTyped = 55;
    enum class TOffset { StoredBefore, ChangedAndBack };
    struct TCase {
        const char* Name;
        TOffset Offset;
        int Address;
    } const cases[] = {
        {"an offset stored before", TOffset::StoredBefore, 123 + 4},
        {"the offset changed and typed back", TOffset::ChangedAndBack, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = GTImage();
        Put16(image, kFromSerial, 1);
        TRig rig(image);
        auto* box = rig.Control<QCheckBox>("chkAddressFromSerNum");
        auto* offset = rig.Control<QSpinBox>("spnAddressOffset");
        auto* address = rig.Control<QSpinBox>("spnCommsAddress");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        if (c.Offset == TOffset::StoredBefore) {
            TypeOver(offset, 4);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_EQ(Get16(rig.Working(), kCommsAddress), c.Address);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        }
        box->click();
        TypeOver(address, kTyped);
        box->click();
        if (c.Offset == TOffset::ChangedAndBack) {
            TypeOver(offset, 1);
            TypeOver(offset, 0);
        }
        EXPECT_EQ(address->value(), c.Address) << "shown before the page is left";
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(Get16(rig.Working(), kFromSerial), 1);
        EXPECT_EQ(Get16(rig.Working(), kCommsAddress), c.Address);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        EXPECT_EQ(address->value(), c.Address) << "the page shown again";
    }
}

// A base address (a DNS name) typed and stored, or brought with blanks by
// the image (a name typed with a blank is refused), then taken by the
// logger (as a Send leaves it): the page shows it as an editor newly
// opened on the logger does, "0.0.0.0" for none and without its blanks,
// and stores nothing more for it. One typed since, not yet stored, stays
// as typed.
TEST(TfrCfgBrellowGT, ABaseAddressTheLoggerTookShowsAsOnAnEditorNewlyOpened)
{
    struct TCase {
        const char* Typed;
        const char* Shown;
        bool Stored; // the page stored it before the logger took it
        bool InImage; // the image brings it; nothing is typed
    } const cases[] = {
        {"", "0.0.0.0", true, false},
        {"a a", "aa", true, true},
        {"b.example", "b.example", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        QByteArray image = GTImage();
        Put16(image, 182, 1);
        if (c.InImage) {
            const QByteArray text(c.Typed);
            image.replace(kPrimaryHost, 40, text + QByteArray(40 - text.size(), '\0'));
        }
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        if (!c.InImage)
            rig.Type("edtPrimaryHostName", QLatin1String(c.Typed));
        if (c.Stored)
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        const QByteArray held = rig.Working();
        rig.Frame->Session()->LoggerHolds(held);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        EXPECT_EQ(rig.Control<QLineEdit>("edtPrimaryHostName")->text(), QLatin1String(c.Shown));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        QByteArray host = rig.Working().mid(kPrimaryHost, 40);
        host.truncate(host.indexOf('\0'));
        EXPECT_EQ(host, QByteArray(c.Typed)) << "the shown form stores nothing of its own";
    }
}

TEST(TfrCfgBrellowGT, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterBrellowFrames(registry);
    ASSERT_TRUE(registry.Has(26));
    std::unique_ptr<TfrContentFrame> frame(registry.Make(26, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgBrellowGT*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_BRELLOWGT");
}

TEST(TfrCfgBrellowGT, DiscardAsksAsAConfirmation)
{
    ExpectDiscardAsksAsAConfirmation<TRig>(GTImage());
}

// A text the image holds with a control character (a file's site name, at
// 0) keeps every page and leaving open: only a text the user types with one
// is refused, and the text the user types in its place is stored.
TEST(TfrCfgBrellowGT, AStoredTextWithAControlCharacterLocksNoPage)
{
    QByteArray image = GTImage();
    image.replace(0, 7, QByteArray("Nor\x01th\0", 7));
    TRig rig(image);
    rig.WalkPages(kPageIds);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});

    rig.Type("edtSiteName", QStringLiteral("North"));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    EXPECT_EQ(rig.Working().left(6), QByteArray("North\0", 6));
}

} // namespace tfr_cfg_brellow_gt_test
