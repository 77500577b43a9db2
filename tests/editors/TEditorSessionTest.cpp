// ctest-label: regional
#include "TEditorSession.h"

#include "Clock.h"
#include "Prompter.h"
#include "Registry.h"
#include "TConfigFileStore.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace t_editor_session_test {

namespace {

constexpr int kImageSize = 1280; // the Brellow image
// The stamp fills the last four bytes of the image, 1276 to 1279, since 1276 + 4 = 1280. Tests
// compare the bytes before it with left(kStampOffset), or copy the stamp across before comparing
// whole images.
constexpr int kStampOffset = 1276;

// A Brellow model that also has a defaults file, for Reset Device and Save as Default.
constexpr TEditorModel kWithDefaults{14,  "CONFIG_BRELLOW", 1280, 1276, ".brellowcfg", 6, "Defaults/default.brellowcfg",
                                     0x3, "Brellow",        true, true};

// Because 7 is odd, the bytes run through all 256 values before repeating, and two seeds between 0
// and 255 give images that differ at every position. A partly copied image therefore shows up in a
// comparison.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// Reads the stamp with its lowest byte first, by starting at the highest offset and shifting. The
// bytes 28 75 F8 69 (hex) give 0x69F87528, which is 1777890600. The cast to quint8 keeps a byte
// above 0x7F from being sign-extended into the higher bits.
quint32 StampOf(const QByteArray& image)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(image[kStampOffset + i]);
    return value;
}

// A Brellow profile in a temporary base folder, its file store, a scripted
// prompter and a device whose answers the test sets.
struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    // Base must be declared before Profile, because members are built in declaration order and
    // this initialiser already reads the folder's path.
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    // The time is fixed, so the stamp in a sent or saved image and the name of an archive copy can
    // be worked out exactly.
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    TConfigFileStore Store{{false, QString()}, Prompter, Clock};
    // What the device answers to a configuration: 0 is success, 1 leads to a disconnect, and 3 is
    // a refusal that leaves the link up.
    int SendResult = 0;
    QList<quint32> SentMasks;
    QList<QByteArray> SentImages;
    int Disconnects = 0;
    QList<bool> Busy;
    // Read by the device callback at each call, so a test can change it after the session has been
    // built.
    bool Connected = true;
    int AddressResult = 0;
    QList<int> AddressUpdates;
    QStringList SecurityUpdates;
    // Declared last, so it is destroyed first, while the profile, prompter, store and clock it was
    // built with still exist.
    std::unique_ptr<TEditorSession> Session;

    // Fills the profile first, then builds the session and initialises it. The device callbacks
    // capture this, so a rig has to stay where it was constructed.
    explicit TRig(const TEditorModel& model = kBrellowEditorModel)
    {
        Profile.Name = "River";
        Profile.SetLoggerType(11);
        *Profile.ModelImage() = Pattern(kImageSize, 1);
        QDir(Base.path()).mkpath("River");
        TEditorDevice device;
        device.Connected = [this] { return Connected; };
        // Records the profile's image as it is at the moment of the call, not the working copy.
        // That lets a test see that the session puts the edited image into the profile before the
        // device is asked to send it.
        device.SendConfig = [this](quint32 mask) {
            SentMasks.append(mask);
            SentImages.append(*Profile.ModelImage());
            return SendResult;
        };
        device.Disconnect = [this] { ++Disconnects; };
        device.SetBusy = [this](bool busy) { Busy.append(busy); };
        // The address is recorded before the result is returned, so a refused attempt is listed as
        // well.
        device.UpdateCommsAddress = [this](quint16 address) {
            AddressUpdates.append(address);
            return AddressResult;
        };
        // Security strings are accepted in every test; only their delivery is recorded.
        device.UpdateSecurityString = [this](const QString& text) {
            SecurityUpdates.append(text);
            return 0;
        };
        Session = std::make_unique<TEditorSession>(
            model, TEditorSession::TServices{Profile, Prompter, Store, Clock, QTimeZone::utc(), Base.path()}, device);
        // Runs after the profile's image has been filled, so the session starts from the seed 1
        // pattern.
        Session->Initialise();
    }

    // Makes a real difference as well as setting the flag: byte 0 of the seed 1 pattern is 1, not
    // 'X'. Writing to the working copy and marking it modified are separate steps, and the Discard
    // test uses the second alone.
    void Edit()
    {
        Session->WorkingCopy()[0] = 'X';
        Session->SetModified();
    }

    // Lists the files of the profile's folder and its subfolders, relative to that folder. The
    // directory iterator promises no order, so the list is sorted to allow comparison with a
    // literal list.
    QStringList Files() const
    {
        QStringList files;
        QDirIterator it(Base.filePath("River"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(Base.filePath("River")).relativeFilePath(it.next()));
        files.sort();
        return files;
    }
};

} // namespace

// Follows one edit through the whole send: the device gets the edited and stamped image, the files
// on disk match it, and the session then has no unsaved change to ask about.
TEST(TEditorSession, ASuccessfulSendWritesTheArchiveAndCurrentCopiesAndLeavesNothingToAsk)
{
    TRig rig;
    rig.Edit();
    ASSERT_TRUE(rig.Session->SendConfig());
    ASSERT_EQ(rig.SentImages.size(), 1);
    EXPECT_EQ(rig.SentImages[0], rig.Session->WorkingCopy());
    EXPECT_EQ(rig.SentImages[0][0], 'X');
    // An ordinary send passes the mask 0, while ResetDevice passes 0xFFFFFF.
    EXPECT_EQ(rig.SentMasks[0], 0u);
    // The stamp: 2026-05-04 10:30 as seconds since 1970.
    EXPECT_EQ(StampOf(rig.SentImages[0]), 1777890600u);
    // The archive copy is named by the PC's local time of the send.
    const QString archive = "Archive/" + rig.Clock.NowUtc().toLocalTime().toString("yyyy MM dd-HH mm ss") +
                            "_Config.Brellowcfg";
    // The whole list is compared, so a missing file and an unexpected extra one both fail. The
    // names are in sorted order, as Files returns them.
    EXPECT_EQ(rig.Files(), (QStringList{archive, "Config.Brellowcfg", "Info.tamrixInfo"}));
    EXPECT_EQ(ReadAll(rig.Base.filePath("River/Config.Brellowcfg")), rig.Session->WorkingCopy());
    EXPECT_EQ(ReadAll(rig.Base.filePath("River/" + archive)), rig.Session->WorkingCopy());
    EXPECT_FALSE(rig.Session->Modified());
    EXPECT_TRUE(rig.Session->CanLeave());
    // CanLeave returning true is not enough, since a confirmation answered with Yes also gives
    // true. The empty call list shows that nothing was asked.
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

// The profile's image holds the edited bytes while the device is being called, so a failure has to
// put the earlier image back. The edit survives only in the working copy, which stays modified.
TEST(TEditorSession, AFailedSendDisconnectsWritesNothingAndKeepsTheImage)
{
    TRig rig;
    rig.SendResult = 1;
    rig.Edit();
    const QByteArray before = *rig.Profile.ModelImage();
    EXPECT_FALSE(rig.Session->SendConfig());
    EXPECT_EQ(rig.Disconnects, 1);
    EXPECT_TRUE(rig.Files().isEmpty());
    EXPECT_EQ(*rig.Profile.ModelImage(), before);
    EXPECT_TRUE(rig.Session->Modified());
    EXPECT_EQ(rig.Session->WorkingCopy()[0], 'X');
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_TRUE(rig.Prompter.Calls()[0].Text.startsWith("The configuration was not sent: the device did not confirm it."));
    // Queued only after the send has shown its own message, so that this answer goes to the
    // question CanLeave asks. Cancel there means staying in the editor.
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Session->CanLeave());
    ASSERT_EQ(rig.Prompter.Calls().size(), 2u);
    EXPECT_TRUE(rig.Prompter.Calls()[1].Text.startsWith("The configuration has changed and has not been saved."));
}

// A configuration the device refuses before anything of it went out (a value
// it cannot take) is no failure of the link: nothing is disconnected and no
// resend is offered, which would be refused the same way. An address the
// logger took before that stays taken: partly sent.
TEST(TEditorSession, AConfigurationRefusedBeforeSendingKeepsTheLinkAndOffersNoResend)
{
    struct TCase {
        const char* Name;
        int Target; // the address Send gives the device first; the profile's is 5
        const char* Told;
    };
    const TCase cases[] = {
        {"nothing went", 5, "The configuration was not sent: it holds a value the device cannot take"},
        {"the address went", 9, "The configuration was partly sent: the logger may hold some of the changes."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.CommsAddr = 5;
        // With target 5 the address equals the profile's and no address update is made. With
        // target 9 the device takes the new address first and only then refuses the configuration,
        // hence the different message.
        rig.Session->TargetCommsAddress = quint16(c.Target);
        rig.SendResult = 3;
        rig.Edit();
        const QByteArray before = *rig.Profile.ModelImage();
        EXPECT_FALSE(rig.Session->SendConfig());
        EXPECT_EQ(rig.Disconnects, 0);
        // The device was asked exactly once, so the refusal did not start a second attempt.
        EXPECT_EQ(rig.SentImages.size(), 1);
        EXPECT_EQ(*rig.Profile.ModelImage(), before);
        EXPECT_TRUE(rig.Session->Modified());
        EXPECT_TRUE(rig.Files().isEmpty());
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_TRUE(rig.Prompter.Calls()[0].Text.startsWith(QLatin1String(c.Told))) << rig.Prompter.Calls()[0].Text.toStdString();
        EXPECT_EQ(rig.Prompter.Calls()[0].Buttons, int(TButton::Ok)) << "no resend is offered";
    }
}

// The address goes out first, and a refusal stops both the security string and the configuration.
// The profile takes the new address only when the device accepted it: with 5 in the profile and 7
// as target, it ends at 7 on result 0 and stays 5 on result 1.
TEST(TEditorSession, SendGivesTheDeviceANewAddressOnlyWhenThereIsOne)
{
    struct TCase {
        const char* Name;
        int ProfileAddress;
        int Target;
        int Result;
        QList<int> Updates;
        int AddressAfter;
        bool Sent = true;
    };
    const TCase cases[] = {
        {"no address in the profile", -3, 7, 0, {}, -3},
        {"same address", 5, 5, 0, {}, 5},
        {"new address taken", 5, 7, 0, {7}, 7},
        {"new address refused: nothing else is sent", 5, 7, 1, {7}, 5, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.CommsAddr = c.ProfileAddress;
        rig.AddressResult = c.Result;
        rig.Session->TargetCommsAddress = quint16(c.Target);
        rig.Session->SecurityString = "1234";
        rig.Edit();
        EXPECT_EQ(rig.Session->SendConfig(), c.Sent);
        EXPECT_EQ(rig.AddressUpdates, c.Updates);
        EXPECT_EQ(rig.Profile.CommsAddr, c.AddressAfter);
        // The security string does not depend on an address change: it is sent in the first three
        // cases, also when no address update was made.
        EXPECT_EQ(rig.SecurityUpdates, c.Sent ? QStringList{"1234"} : QStringList{});
        EXPECT_EQ(rig.SentMasks.size(), c.Sent ? 1 : 0);
        EXPECT_EQ(rig.Session->Modified(), !c.Sent);
    }
}

// A check that returns false ends the send before the device is called and before a file is
// written.
TEST(TEditorSession, AFailedCheckStopsTheSendBeforeTheDevice)
{
    TRig rig;
    rig.Edit();
    rig.Session->ValidateGeneral = [] { return false; };
    EXPECT_FALSE(rig.Session->SendConfig());
    EXPECT_TRUE(rig.SentMasks.isEmpty());
    EXPECT_TRUE(rig.Files().isEmpty());
}

// A file is the image whole: a short one, or a longer one (another model's),
// is refused naming it, and nothing is taken from it.
TEST(TEditorSession, LoadTakesOnlyAFileOfTheImagesLength)
{
    struct TCase {
        const char* Name;
        int FileSize;
        bool Loaded;
    };
    const TCase cases[] = {{"exact", kImageSize, true}, {"one byte short", kImageSize - 1, false},
                           {"one byte long", kImageSize + 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        int reloads = 0;
        rig.Session->OnReload = [&] { ++reloads; };
        const QString path = rig.Base.filePath("in.brellowcfg");
        // Seed 9 differs from the rig's seed 1 at every byte, so even one byte taken from a
        // refused file would change the working copy.
        const QByteArray file = Pattern(c.FileSize, 9);
        ASSERT_TRUE(WriteAll(path, file));
        const QByteArray before = rig.Session->WorkingCopy();
        rig.Prompter.QueueText(path);
        EXPECT_EQ(rig.Session->LoadConfig(), c.Loaded);
        EXPECT_EQ(rig.Session->WorkingCopy(), c.Loaded ? file : before);
        // A loaded file counts as an unsaved change, because the working copy then differs from
        // what the profile holds.
        EXPECT_EQ(rig.Session->Modified(), c.Loaded);
        // The reload callback runs once per successful load and not at all after a refusal, when
        // there is nothing new to show.
        EXPECT_EQ(reloads, c.Loaded ? 1 : 0);
        EXPECT_EQ(rig.Prompter.Messages(),
                  c.Loaded ? QStringList()
                           : QStringList{QStringLiteral("The file \"%1\" holds no whole configuration of this model: "
                                                        "it is empty, cut short, damaged or another model's file. "
                                                        "Nothing was loaded; the editor keeps what it showed.")
                                             .arg(QDir::toNativeSeparators(path))});
        // The chosen folder is remembered even when the file in it was refused.
        EXPECT_EQ(ReadRegString("ConfigManualDirectory", ""), rig.Base.path());
    }
}

// Before any file has been chosen, Load and Save open in the profile's
// folder; afterwards in the folder of the last file any editor chose, for
// every profile.
TEST(TEditorSession, FileDialogsStartInTheProfilesFolderUntilAFileIsChosen)
{
    TRig rig;
    rig.Prompter.QueueText(QString()); // cancelled
    EXPECT_FALSE(rig.Session->LoadConfig());
    rig.Prompter.QueueText(QString());
    EXPECT_FALSE(rig.Session->SaveConfig());
    ASSERT_EQ(rig.Prompter.Calls().size(), 2u);
    // Both paths are wrapped in QDir, so directories are compared and not the spelling of the
    // strings.
    EXPECT_EQ(QDir(rig.Prompter.Calls()[0].Directory), QDir(rig.Base.filePath("River")));
    EXPECT_EQ(QDir(rig.Prompter.Calls()[1].Directory), QDir(rig.Base.filePath("River")));

    QDir().mkpath(rig.Base.filePath("elsewhere"));
    rig.Prompter.QueueText(rig.Base.filePath("elsewhere/out.brellowcfg"));
    ASSERT_TRUE(rig.Session->SaveConfig());
    rig.Prompter.QueueText(QString());
    EXPECT_FALSE(rig.Session->LoadConfig());
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(rig.Base.filePath("elsewhere")));
    // Renaming the profile would move its own folder to Lake, so the dialog still opening in
    // elsewhere shows that the remembered folder takes precedence.
    rig.Profile.Name = "Lake";
    rig.Prompter.QueueText(QString());
    EXPECT_FALSE(rig.Session->LoadConfig());
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(rig.Base.filePath("elsewhere")));
}

// Save writes the new stamp into the working copy as well as the file and clears the modified
// flag. The profile's image keeps its old last four bytes, E5 EC F3 FA in the seed 1 pattern, so
// the two still differ and CanLeave asks.
TEST(TEditorSession, SaveThenLeavingAsksBecauseTheStampChanged)
{
    TRig rig;
    const QString path = rig.Base.filePath("out.brellowcfg");
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(rig.Session->SaveConfig());
    EXPECT_EQ(ReadAll(path), rig.Session->WorkingCopy());
    EXPECT_EQ(StampOf(ReadAll(path)), 1777890600u);
    EXPECT_FALSE(rig.Session->Modified());
    rig.Prompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(rig.Session->CanLeave());
    EXPECT_EQ(rig.Prompter.Calls().back().Type, TDialogType::Confirmation);
}

TEST(TEditorSession, ResetDeviceAsksAndSendsTheDefaults)
{
    struct TCase {
        const char* Name;
        bool DefaultsExist;
        int Answer;
        bool Sent;
        const char* Message;
    };
    const TCase cases[] = {
        {"no defaults file", false, TModalResult::Yes, false, "No default configuration file found."},
        {"answered no", true, TModalResult::No, false, "Are you sure you want to clear the device configuration?"},
        {"answered yes", true, TModalResult::Yes, true, "Are you sure you want to clear the device configuration?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(kWithDefaults);
        const QByteArray defaults = Pattern(kImageSize, 42);
        if (c.DefaultsExist)
            ASSERT_TRUE(WriteAll(rig.Base.filePath("Defaults/default.brellowcfg"), defaults));
        // Queued in every case, also where the defaults file is absent, so that case fails for
        // want of the file and not for want of an answer.
        rig.Prompter.QueueResult(c.Answer);
        EXPECT_EQ(rig.Session->ResetDevice(), c.Sent);
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Prompter.Messages()[0].startsWith(c.Message));
        // A reset sends with all 24 low mask bits set, in contrast to the 0 of an ordinary send.
        EXPECT_EQ(rig.SentMasks, c.Sent ? QList<quint32>{0xFFFFFF} : QList<quint32>{});
        if (c.Sent) {
            // Compared only up to the stamp, because the reset replaces the stamp that the
            // defaults file carried.
            EXPECT_EQ(rig.SentImages[0].left(kStampOffset), defaults.left(kStampOffset));
            EXPECT_FALSE(rig.Session->Modified());
            // The Brellow's bytes no write carries (20-21, between the site
            // name and the power mode, and 916-933: no field shows them)
            // stay what the logger holds, as after any Send: the editor
            // holds what the logger holds, not what the file said of bytes
            // that never reached it. The stamp is the reset's.
            const QByteArray held = Pattern(kImageSize, 1);
            QByteArray expected = defaults;
            // Starting from the defaults, puts back the ranges that keep the logger's bytes: 2
            // bytes from 20, and 18 bytes from 916, which end at 933. Seeds 1 and 42 differ
            // everywhere, so a wrongly kept or wrongly replaced byte is noticed.
            expected.replace(20, 2, held.mid(20, 2));
            expected.replace(916, 18, held.mid(916, 18));
            expected.replace(kStampOffset, 4, rig.SentImages[0].mid(kStampOffset, 4));
            EXPECT_EQ(rig.Session->WorkingCopy(), expected);
            EXPECT_EQ(*rig.Profile.ModelImage(), rig.Session->WorkingCopy());
        }
        EXPECT_EQ(rig.Busy, (QList<bool>{true, false})); // marked busy for the action, on every path
        if (c.Sent) {
            // The logger holds the defaults now: the profile's files say so,
            // as after a Send (an archive copy, the current copy).
            const QString archive = "Archive/" + rig.Clock.NowUtc().toLocalTime().toString("yyyy MM dd-HH mm ss") +
                                    "_Config.Brellowcfg";
            EXPECT_EQ(rig.Files(), (QStringList{archive, "Config.Brellowcfg", "Info.tamrixInfo"}));
            EXPECT_EQ(ReadAll(rig.Base.filePath("River/Config.Brellowcfg")), rig.Session->WorkingCopy());
        } else {
            EXPECT_TRUE(rig.Files().isEmpty()); // nothing went: no file is written
        }
    }
}

TEST(TEditorSession, ResetDeviceRefusesADefaultsFileThatIsNotWhollyAnImageNamingIt)
{
    // Reset Device sends the defaults file as the device's whole
    // configuration: a file of another size is cut short or another
    // model's, and its first bytes would go to the device as this model's.
    const QByteArray image = Pattern(kImageSize, 42);
    // The sizes lie on both sides of the 1280 bytes required: 0, 1279, 1281 and 2560. The two
    // nearest ones catch a check that only asks for at least, or at most, the right length.
    const struct {
        const char* Name;
        QByteArray Content;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short by a byte", image.left(kImageSize - 1)},
        {"a byte too long", image + QByteArray(1, '\x01')},
        {"a longer model's image", Pattern(2 * kImageSize, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(kWithDefaults);
        const QString path = rig.Base.filePath("Defaults/default.brellowcfg");
        ASSERT_TRUE(WriteAll(path, c.Content));
        const QByteArray shown = rig.Session->WorkingCopy();
        // The answer is Yes, so a false result comes from the file and not from the user
        // declining.
        rig.Prompter.QueueResult(TModalResult::Yes);
        EXPECT_FALSE(rig.Session->ResetDevice());
        EXPECT_TRUE(rig.SentMasks.isEmpty());
        EXPECT_EQ(rig.Session->WorkingCopy(), shown);
        EXPECT_FALSE(rig.Session->Modified());
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        // Only the last message is examined, as a confirmation question may come before the
        // refusal.
        EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(path))) << messages.last().toStdString();
    }
}

// Goes through the question three times: declined, accepted with no file there yet, and accepted
// with the file from the second round in place, which changes the wording to an overwrite.
TEST(TEditorSession, SaveAsDefaultAsksFirstAndWritesAPlainFile)
{
    TRig rig(kWithDefaults);
    const QString path = rig.Base.filePath("Defaults/default.brellowcfg");
    rig.Prompter.QueueResult(TModalResult::No);
    EXPECT_FALSE(rig.Session->SaveAsDefault());
    EXPECT_FALSE(QFileInfo::exists(path));
    const QByteArray working = rig.Session->WorkingCopy();
    rig.Prompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(rig.Session->SaveAsDefault());
    // The file carries the time it was made; the working copy is as it was,
    // and nothing counts as changed.
    QByteArray written = ReadAll(path);
    ASSERT_EQ(written.size(), working.size());
    // The stamp is the one permitted difference, so it is copied from the working copy before the
    // rest is compared. The size is asserted first, so that this replaces four bytes and cannot
    // lengthen a short file.
    written.replace(kStampOffset, 4, working.mid(kStampOffset, 4));
    EXPECT_EQ(written, working);
    EXPECT_EQ(rig.Session->WorkingCopy(), working);
    EXPECT_FALSE(rig.Session->Changed());
    rig.Prompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(rig.Session->SaveAsDefault());
    const QStringList messages = rig.Prompter.Messages();
    // One message for each of the three calls, so a successful save adds none of its own.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains("save the current configuration as the default"));
    EXPECT_TRUE(messages[2].contains("overwrite the default configuration"));
}

// Tells the modified flag apart from a real difference in bytes. With neither, Discard returns
// false; with the flag alone it clears the flag and returns true without asking; with changed
// bytes it asks first.
TEST(TEditorSession, DiscardAsksOnlyWhenSomethingChanged)
{
    TRig rig;
    EXPECT_FALSE(rig.Session->DiscardChanges()); // nothing changed: nothing done
    rig.Session->SetModified();
    // Changed and changed back: nothing to ask, and the editor goes back as
    // newly opened.
    EXPECT_TRUE(rig.Session->DiscardChanges());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    EXPECT_FALSE(rig.Session->Modified());

    rig.Edit();
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Session->DiscardChanges());
    EXPECT_EQ(rig.Session->WorkingCopy()[0], 'X');
    rig.Prompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(rig.Session->DiscardChanges());
    // Discard goes back to the profile's image, which is what the logger holds, and not to a file
    // on disk.
    EXPECT_EQ(rig.Session->WorkingCopy(), *rig.Profile.ModelImage());
    EXPECT_FALSE(rig.Session->Modified());
}

// Read by column, 211 needs both an edit and a connection, 212 an edit, 215 a connection, 217 a
// defaults file and a connection, and 218 a defaults file alone. 213 and 214 are enabled in each
// row.
TEST(TEditorSession, ActionsAreEnabledByStateAndConnection)
{
    struct TCase {
        const char* Name;
        const TEditorModel* Model;
        bool Modified;
        bool Connected;
        std::array<bool, 7> Enabled; // 211, 212, 213, 214, 215, 217, 218
    };
    const TCase cases[] = {
        {"fresh, connected", &kBrellowEditorModel, false, true, {false, false, true, true, true, false, false}},
        {"edited, connected", &kBrellowEditorModel, true, true, {true, true, true, true, true, false, false}},
        {"edited, offline", &kBrellowEditorModel, true, false, {false, true, true, true, false, false, false}},
        {"with defaults, connected", &kWithDefaults, false, true, {false, false, true, true, true, true, true}},
        {"with defaults, offline", &kWithDefaults, false, false, {false, false, true, true, false, false, true}},
    };
    // The order must match the columns of Enabled, since one index runs through both arrays.
    const int tags[] = {211, 212, 213, 214, 215, 217, 218};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(*c.Model);
        rig.Connected = c.Connected;
        // Only the flag is set and no byte changes, so the enabled state is seen to follow the
        // flag.
        if (c.Modified)
            rig.Session->SetModified();
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(tags[i]);
            EXPECT_EQ(rig.Session->ActionEnabled(tags[i]), c.Enabled[i]);
        }
    }
}

// The configuration version shows the whole year and the seconds whatever
// the regional settings.
TEST(TEditorSession, TheVersionDateHasTheWholeYearAndTheSecondsInEveryRegion)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(18, 54, 7), QTimeZone::utc());
    const struct {
        const char* Name;
        QLocale Locale;
        // The US text is not compared whole; its row checks only the two fragments below.
        const char* Exactly; // "" when only the year and seconds are checked
    } cases[] = {
        {"C", QLocale::c(), "13 Dec 2026 18:54:07"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "13.12.2026 18:54:07"},
        {"US", QLocale(QLocale::English, QLocale::UnitedStates), ""},
        {"British", QLocale(QLocale::English, QLocale::UnitedKingdom), "13/12/2026 18:54:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString text = c.Locale.toString(at, VersionDateTimeFormat(c.Locale));
        EXPECT_TRUE(text.contains(QLatin1String("2026"))) << text.toStdString();
        // Minutes and seconds are checked without the hour, so the fragment matches 18:54:07 as
        // well as a 12-hour 6:54:07. The second 7 also shows that the leading zero is kept.
        EXPECT_TRUE(text.contains(QLatin1String("54:07"))) << text.toStdString();
        if (*c.Exactly != '\0') {
            EXPECT_EQ(text, QString::fromUtf8(c.Exactly));
        }
    }
}

} // namespace t_editor_session_test
