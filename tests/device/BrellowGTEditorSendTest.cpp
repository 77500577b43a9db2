// The Brellow GT editor end to end against the module emulator on a pty:
// the configuration text read from the module, edited and written back
// with the line ends of each module type.
#include "FixedEditorDevice.h"

#include "../config/models/ImageBytes.h"
#include "BrellowGTText.h"
#include "TEditorSession.h"
#include "TConfigFileStore.h"
#include "TSimGTModule.h"
#include "TPageTree.h"
#include "TestSupport.h"
#include "TfrCfgBrellowGT.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace brellow_gt_editor_send_test {

namespace {

// The configuration as the module keeps it for a type.
QByteArray StoredText(const TDeviceRig& rig, int type)
{
    return type == 16 ? rig.Modem.Scripts.value("config") : rig.Modem.Files.value("/config");
}

// A type 16 module (GT000123) connected and its configuration read, as the
// editor opens on it.
bool ReadTheModule(TDeviceRig& rig)
{
    (void)LoadSimGTModule(rig.Modem, 16, "GT000123", 5);
    return rig.ConnectAs(16) && rig.Comms.GetConfig() == TResultCode::Done;
}

} // namespace

TEST(BrellowGTEditorSend, RetrieveFillsTheEditorAndSendWritesTheTextWithTheModulesLineEnds)
{
    struct TCase {
        int Type;
        QByteArray LineEnd;
    };
    const TCase cases[] = {{16, "\r\n"}, {19, "\r"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        const TSimGTConfig config = LoadSimGTModule(rig.Modem, c.Type, "GT000123", 5);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        TfrCfgBrellowGT& frame = *editor;
        EXPECT_EQ(frame.findChild<QLineEdit*>("edtSiteName")->text(),
                  QString::fromLatin1(config.Image.left(20).constData()));

        // A sent configuration goes to the archive; the current copy stays as it was.
        const QString current = QDir(rig.Profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(c.Type));
        const bool hadCurrent = QFile::exists(current);
        const QDateTime currentWritten = QFileInfo(current).lastModified();
        TypeInto(frame, "edtSiteName", QStringLiteral("North 2"));
        ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
        EXPECT_EQ(QFile::exists(current), hadCurrent);
        EXPECT_EQ(QFileInfo(current).lastModified(), currentWritten);
        EXPECT_FALSE(frame.Session()->Modified());
        EXPECT_FALSE(rig.Comms.CommandActive());

        const QByteArray stored = StoredText(rig, c.Type);
        ASSERT_TRUE(stored.endsWith(c.LineEnd));
        if (c.LineEnd == "\r") {
            EXPECT_FALSE(stored.contains('\n'));
        }
        const TGTParseResult parsed = ParseGTConfigText(stored);
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        EXPECT_EQ(parsed.Image.left(8), QByteArray("North 2\0", 8));
        // Besides the name only the time stamp (bytes 256-259) may change.
        for (const int at : ImageDifferences(parsed.Image, config.Image))
            EXPECT_TRUE(at < 20 || at >= 256) << at;
    }
}

TEST(BrellowGTEditorSend, AnAnswerOfTooFewLinesKeepsThePreviousConfiguration)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    const QByteArray before = *rig.Profile.ModelImage();
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    const QString site = editor->findChild<QLineEdit*>("edtSiteName")->text();

    // 21 lines of the text: no whole configuration.
    const QList<QByteArray> lines = rig.Modem.Scripts.value("config").split('\n');
    ASSERT_GE(lines.size(), 22);
    rig.Modem.Scripts["config"] = lines.mid(0, 21).join('\n') + '\n';
    EXPECT_EQ(rig.Comms.GetConfig(), TResultCode::BadArgument);
    EXPECT_TRUE(rig.Comms.CommandEnd().Told) << "the read says in its own box what it found";
    EXPECT_EQ(*rig.Profile.ModelImage(), before);
    EXPECT_EQ(editor->Session()->WorkingCopy(), before);
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSiteName")->text(), site);
}

TEST(BrellowGTEditorSend, TheCommsAddressTravelsInsideTheText)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 19));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    // The address is the word at byte 242 of the image.
    EXPECT_EQ(Get16(parsed.Image, 242), 55);
    EXPECT_EQ(rig.Profile.CommsAddr, 55);
}

TEST(BrellowGTEditorSend, AFailedSendLeavesTheProfilesAddressAndTheNextConnectionReachesTheLogger)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    const QByteArray stored = StoredText(rig, 16);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);

    // The module refuses to store the text: the send fails after the link was up.
    rig.Modem.Mode = TSimModem::TMode::Error;
    rig.Prompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_TRUE(editor->Session()->Modified());
    EXPECT_EQ(StoredText(rig, 16), stored);
    EXPECT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress);

    // The profile as its file keeps it.
    ASSERT_TRUE(rig.Profile.SaveProfile()) << rig.Profile.LastError().toStdString();
    TLoggerProfile reread;
    reread.SetBaseFolder(rig.Profile.BaseFolder());
    reread.Name = rig.Profile.Name;
    reread.SerialNo = rig.Profile.SerialNo;
    ASSERT_TRUE(reread.LoadProfile()) << reread.LastError().toStdString();
    EXPECT_EQ(reread.CommsAddr, TDeviceRig::kAddress);

    rig.Modem.Mode = TSimModem::TMode::Normal;
    rig.Comms.Disconnect();
    ASSERT_TRUE(rig.Connect(false));
    EXPECT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
}

// The module stores the text and its OK is lost on the line: what the
// module reads back decides. Its new text is the Send done and the profile
// goes to the new address; its old text is nothing sent; no answer leaves
// the new address noted as where the module may answer, and says so.
// Otherwise every later connection asks at an address the module's text no
// longer carries.
TEST(BrellowGTEditorSend, ATextTheModuleStoredWhoseOkWasLostLeavesTheProfileWhereTheTextSays)
{
    // The store's OK is lost; the module is then asked what it holds.
    enum class TReadBack { Sent, Old, Silent };
    struct TCase {
        int Type;
        TReadBack Read;
    };
    const TCase cases[] = {{16, TReadBack::Sent}, {19, TReadBack::Sent}, {16, TReadBack::Old},
                           {19, TReadBack::Old},  {16, TReadBack::Silent}, {19, TReadBack::Silent}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << " read back " << int(c.Read));
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        (void)LoadSimGTModule(rig.Modem, c.Type, "GT000123", 5);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const int before = rig.Profile.CommsAddr;
        ASSERT_NE(before, 55);
        const QByteArray old = StoredText(rig, c.Type);
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);

        rig.Modem.LoseStoreOk = true;
        const QByteArray read = c.Type == 16 ? QByteArray("at#rscript=\"config\"") : QByteArray("at#m2mread=\"/config\"");
        if (c.Read == TReadBack::Old)
            rig.Modem.Answers.insert(read, old);
        if (c.Read == TReadBack::Silent)
            rig.Modem.SilentTo.insert(read);
        if (c.Read != TReadBack::Sent)
            rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, c.Type));
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        ASSERT_EQ(Get16(parsed.Image, 242), 55) << "the module took the text";

        const QString messages = rig.Prompter.Messages().join('|');
        const QString mayHold = QStringLiteral("comms address 55 instead of %1").arg(before);
        switch (c.Read) {
        case TReadBack::Sent:
            EXPECT_EQ(rig.Profile.CommsAddr, 55);
            EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed.has_value());
            EXPECT_EQ(messages, QString());
            EXPECT_FALSE(editor->Session()->Modified());
            break;
        case TReadBack::Old:
            EXPECT_EQ(rig.Profile.CommsAddr, before);
            EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed.has_value());
            EXPECT_FALSE(messages.isEmpty());
            EXPECT_FALSE(messages.contains(mayHold)) << messages.toStdString();
            EXPECT_TRUE(editor->Session()->Modified());
            break;
        case TReadBack::Silent:
            EXPECT_EQ(rig.Profile.CommsAddr, before);
            EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(55));
            EXPECT_TRUE(messages.contains(mayHold)) << messages.toStdString();
            EXPECT_TRUE(editor->Session()->Modified());
            // The module's text, read at the next connection, settles it.
            rig.Modem.SilentTo.clear();
            rig.Comms.Disconnect();
            ASSERT_TRUE(rig.Connect(false));
            ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
            EXPECT_EQ(rig.Profile.CommsAddr, 55);
            EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed.has_value());
            break;
        }
    }
}

// The store's OK lost, the module then answers the read that asks what it
// holds: with its old text (the store not taken: its refusal, no resend
// offered) or with its refusal to tell (the store unconfirmed: said so, and
// a resend offered as after a lost answer). Neither is told as silence.
TEST(BrellowGTEditorSend, AModuleThatAnswersAfterALostStoreOkIsNotToldAsSilent)
{
    enum class TRead { Old, Refused };
    for (const int type : {16, 19})
    for (const TRead read : {TRead::Old, TRead::Refused}) {
        SCOPED_TRACE(testing::Message() << type << " read " << int(read));
        TDeviceRig rig(type, TSimTransport::Serial);
        (void)LoadSimGTModule(rig.Modem, type, "GT000123", 5);
        ASSERT_TRUE(rig.ConnectAs(type));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const int before = rig.Profile.CommsAddr;
        const QByteArray old = StoredText(rig, type);
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);
        rig.Modem.LoseStoreOk = true;
        const QByteArray readCommand = type == 16 ? QByteArray("at#rscript") : QByteArray("at#m2mread");
        if (read == TRead::Old)
            rig.Modem.Answers.insert(readCommand + (type == 16 ? "=\"config\"" : "=\"/config\""), old);
        else
            rig.Modem.ErrorToPrefixes.push_back(readCommand);
        rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        const QString messages = rig.Prompter.Messages().join('|');
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_FALSE(messages.contains(QStringLiteral("No reply"))) << messages.toStdString();
        // Its own text says it did not take the store; its refusal to tell
        // leaves that unknown.
        EXPECT_EQ(messages.contains(QStringLiteral("holds the configuration it had")), read == TRead::Old)
            << messages.toStdString();
        EXPECT_EQ(messages.contains(QStringLiteral("did not confirm the store and answered ERROR")), read == TRead::Refused)
            << messages.toStdString();
        EXPECT_EQ(messages.contains(QStringLiteral("refused")), read == TRead::Old) << messages.toStdString();
        EXPECT_EQ(messages.contains(QStringLiteral("Reconnect to the device")), read == TRead::Refused) << messages.toStdString();
        // Unknown, the module may answer at the address the text carried.
        const QString mayHold = QStringLiteral("comms address 55 instead of %1").arg(before);
        EXPECT_EQ(messages.contains(mayHold), read == TRead::Refused) << messages.toStdString();
        EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed, read == TRead::Refused ? std::optional<int>(55) : std::nullopt);
        EXPECT_EQ(rig.Profile.CommsAddr, before);
        EXPECT_TRUE(editor->Session()->Modified());
    }
}

// A first store's OK lost and the module silent after it leaves 55 noted
// as where the module may answer. A second Send's OK lost too, the module
// then reads back the text it held before both: its own text says where it
// answers, so the note goes and the failure does not say it may have moved.
TEST(BrellowGTEditorSend, AnOldTextReadBackAfterALostOkSettlesAnAddressAnEarlierLossLeftUnsure)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::Serial);
        (void)LoadSimGTModule(rig.Modem, type, "GT000123", 5);
        ASSERT_TRUE(rig.ConnectAs(type));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        const int before = rig.Profile.CommsAddr;
        const QByteArray old = StoredText(rig, type);
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);
        const QByteArray read = type == 16 ? QByteArray("at#rscript=\"config\"") : QByteArray("at#m2mread=\"/config\"");

        rig.Modem.LoseStoreOk = true;
        rig.Modem.SilentTo.insert(read);
        rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        ASSERT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(55));

        // The link back (the user connects again; nothing read yet).
        rig.Modem.SilentTo.clear();
        rig.Modem.Answers.insert(read, old);
        if (!rig.Comms.Connected()) {
            rig.Comms.Disconnect();
            ASSERT_TRUE(rig.Connect(false));
        }
        ASSERT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(55));
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        EXPECT_EQ(rig.Profile.CommsAddr, before);
        EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed.has_value());
        const QString messages = rig.Prompter.Messages().join('|');
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_FALSE(messages.contains(QStringLiteral("may now answer"))) << messages.toStdString();
    }
}

// A text pasted with a line break would move every later line of the
// module's configuration: Send refuses it before anything goes out and names
// the field where the user finds it, without blaming the device, dropping
// the link or offering a resend. Once mended, the same Send goes through.
TEST(BrellowGTEditorSend, ATextWithALineBreakIsNamedAndNothingIsSent)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    const QByteArray stored = StoredText(rig, 16);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->OnReconnect = [] {
        ADD_FAILURE() << "a resend was offered";
        return false;
    };
    auto* site = editor->findChild<QLineEdit*>("edtSiteName");
    ASSERT_NE(site, nullptr);
    site->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("North\r\n2"));
    site->paste();
    ASSERT_TRUE(site->text().contains(QLatin1Char('\n')));

    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    const QStringList messages = rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_EQ(messages.first(), QStringLiteral("General - Site Name holds a line break or another control character, "
                                               "which the device cannot store. Please remove it."));
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_EQ(StoredText(rig, 16), stored);
    EXPECT_TRUE(editor->Session()->Modified());
    EXPECT_EQ(editor->Pages()->CurrentPageId(), 1);

    site->selectAll();
    QTest::keyClicks(site, QStringLiteral("North 2"));
    rig.Prompter.Clear();
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 16));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(parsed.Image.left(8), QByteArray("North 2\0", 8));
    EXPECT_FALSE(editor->Session()->Modified());
}

// A line break the user types is refused when the page is left, named by
// page and label, and the page stays with the text as typed.
TEST(BrellowGTEditorSend, ATypedLineBreakIsRefusedWhenThePageIsLeft)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    const QByteArray image = *rig.Profile.ModelImage();
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    auto* site = editor->findChild<QLineEdit*>("edtSiteName");
    ASSERT_NE(site, nullptr);
    site->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("North\n2"));
    site->paste();

    EXPECT_FALSE(editor->Pages()->ShowPage(4));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList(QStringLiteral(
                                           "General - Site Name holds a line break or another control character, "
                                           "which the device cannot store. Please remove it.")));
    EXPECT_EQ(editor->Pages()->CurrentPageId(), 1);
    EXPECT_EQ(site->text(), QStringLiteral("North\n2"));
    EXPECT_EQ(editor->Session()->WorkingCopy(), image);
}

// A base address is shown without blanks. A host name (DNS ticked) typed
// with a blank is refused when the page is left, named, and nothing is
// written or sent: the module would have kept the blanks the page no
// longer shows. Without DNS the blanks are taken out before the address
// is written, so what is sent is what is shown.
TEST(BrellowGTEditorSend, AHostNameTypedWithABlankIsRefusedAndNeverSentAsAnotherName)
{
    struct TCase {
        const char* Host;
        const char* Dns;
        bool DnsOn;
        quint32 Offset;
        const char* Typed;
        const char* Refusal; // empty: taken
        const char* Written;
    };
    const TCase cases[] = {
        {"edtPrimaryHostName", "chkPrimaryUseDNS", true, 140, "a a a",
         "Comms - Primary Base - DNS Address holds a blank, which a host name cannot hold. Please remove it.", ""},
        {"edtSecondaryHostName", "chkSecondaryUseDNS", true, 184, "logs .example.net",
         "Comms - Secondary Base - DNS Address holds a blank, which a host name cannot hold. Please remove it.", ""},
        {"edtPrimaryHostName", "chkPrimaryUseDNS", false, 140, "10.1. 2.3", "", "10.1.2.3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(ReadTheModule(rig));
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        ASSERT_TRUE(editor->Pages()->ShowPage(3));
        auto* dns = editor->findChild<QCheckBox*>(QLatin1String(c.Dns));
        auto* host = editor->findChild<QLineEdit*>(QLatin1String(c.Host));
        ASSERT_NE(dns, nullptr);
        ASSERT_NE(host, nullptr);
        dns->setChecked(c.DnsOn);
        host->selectAll();
        QTest::keyClicks(host, QLatin1String(c.Typed));
        const QByteArray before = editor->Session()->WorkingCopy();
        const QByteArray stored = StoredText(rig, 16);

        if (*c.Refusal) {
            EXPECT_FALSE(editor->Pages()->ShowPage(1));
            EXPECT_EQ(rig.Prompter.Messages(), QStringList(QLatin1String(c.Refusal)));
            EXPECT_EQ(editor->Pages()->CurrentPageId(), 3);
            EXPECT_EQ(host->text(), QLatin1String(c.Typed));
            EXPECT_EQ(editor->Session()->WorkingCopy(), before);
            rig.Prompter.Clear();
            ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
            EXPECT_EQ(rig.Prompter.Messages(), QStringList(QLatin1String(c.Refusal)));
            EXPECT_EQ(StoredText(rig, 16), stored);
            continue;
        }
        EXPECT_TRUE(editor->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 16));
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        const QByteArray written(c.Written);
        EXPECT_EQ(parsed.Image.mid(c.Offset, written.size() + 1), written + '\0');
        EXPECT_EQ(host->text(), QLatin1String(c.Written));
        EXPECT_FALSE(editor->Session()->Modified());
    }
}

// A host name with both a blank and a letter the module cannot hold is
// refused for the letter, which the user must see named to mend it.
TEST(BrellowGTEditorSend, AHostNameWithALetterTheModuleCannotHoldIsRefusedForTheLetterFirst)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    ASSERT_TRUE(editor->Pages()->ShowPage(3));
    editor->findChild<QCheckBox*>("chkPrimaryUseDNS")->setChecked(true);
    auto* host = editor->findChild<QLineEdit*>("edtPrimaryHostName");
    host->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("\u0141odz x"));
    host->paste();
    const QByteArray before = editor->Session()->WorkingCopy();

    EXPECT_FALSE(editor->Pages()->ShowPage(1));
    const QStringList messages = rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().contains(QChar(0x141))) << messages.first().toStdString();
    EXPECT_FALSE(messages.first().contains(QLatin1String("blank"))) << messages.first().toStdString();
    EXPECT_EQ(editor->Session()->WorkingCopy(), before);
}

// A text the logger already holds with a control character in it (brought
// by a file or another program) is shown as it is and stops nothing the
// user does: every page shows, leaving asks nothing, an unrelated change is
// saved with the text kept byte for byte. Only Send refuses it, before
// anything goes out, naming the field; once mended, Send goes through.
TEST(BrellowGTEditorSend, AStoredControlCharacterStopsOnlySendWhichNamesTheField)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    QByteArray& held = *rig.Profile.ModelImage();
    held.replace(0, 20, QByteArray("North\r\n2\0\0\0\0\0\0\0\0\0\0\0\0", 20)); // site name
    const QByteArray image = held;
    const QByteArray stored = StoredText(rig, 16);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->OnReconnect = [] {
        ADD_FAILURE() << "a resend was offered";
        return false;
    };
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSiteName")->text(), QStringLiteral("North\r\n2"));
    for (const int page : {1, 4, 3, 5, 1}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(editor->Pages()->ShowPage(page));
        EXPECT_EQ(editor->Pages()->CurrentPageId(), page);
    }
    EXPECT_TRUE(editor->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(editor->Session()->WorkingCopy(), image);

    ASSERT_TRUE(editor->Pages()->ShowPage(3));
    TypeInto(*editor, "edtPrimaryHostName", QStringLiteral("10.1.1.2"));
    ASSERT_TRUE(editor->Pages()->ShowPage(1));
    const QString path = rig.Base.filePath(QStringLiteral("north.brellowgtcfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    const QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), 260);
    EXPECT_EQ(saved.left(20), image.left(20));
    EXPECT_TRUE(saved.contains("10.1.1.2"));

    ASSERT_TRUE(editor->Pages()->ShowPage(5));
    rig.Prompter.Clear();
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList(QStringLiteral(
                                           "General - Site Name holds a line break or another control character, "
                                           "which the device cannot store. Please remove it.")));
    EXPECT_EQ(editor->Pages()->CurrentPageId(), 1);
    EXPECT_EQ(StoredText(rig, 16), stored);
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_EQ(*rig.Profile.ModelImage(), image);
    EXPECT_TRUE(editor->Session()->Modified());

    TypeInto(*editor, "edtSiteName", QStringLiteral("North 2"));
    rig.Prompter.Clear();
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 16));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(parsed.Image.left(8), QByteArray("North 2\0", 8));
    EXPECT_FALSE(editor->Session()->Modified());
}

TEST(BrellowGTEditorSend, ResetDeviceSendsTheDefaultsAddressNotTheAddressingPages)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    QByteArray defaults = *rig.Profile.ModelImage();
    // The address is the word at byte 242 of the image.
    defaults[242] = 9;
    defaults[243] = 0;
    ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.BrellowGTcfg"), defaults));
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->findChild<QSpinBox*>("spnCommsAddress")->setValue(55);

    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 19));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(Get16(parsed.Image, 242), 9);
    // The logger answers at the address it took.
    EXPECT_EQ(rig.Profile.CommsAddr, 9);
    EXPECT_FALSE(editor->Session()->Modified());
}

// The module reads its line 16 as a signed word: defaults whose address
// word is beyond 32767 carry no address it can answer at, and the profile
// could not follow it there. Reset Device refuses them whole after its
// question, naming the field: nothing goes out, the editor and the profile
// stay as they were. A module that holds that word already takes them (its
// address does not change), and so does one at the top of the range.
TEST(BrellowGTEditorSend, ResetDeviceRefusesDefaultsWhoseAddressTheModuleCannotAnswerAt)
{
    struct TCase {
        quint16 Word;
        bool ModuleHoldsIt;
        bool Refused;
    };
    const TCase cases[] = {{0x8000, false, true}, {0xFFFF, false, true}, {0xFFFF, true, false}, {0x7FFF, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Word << (c.ModuleHoldsIt ? ", held" : ""));
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(ReadTheModule(rig));
        if (c.ModuleHoldsIt) {
            QByteArray held = *rig.Profile.ModelImage();
            Put16(held, 242, c.Word);
            rig.Modem.Scripts["config"] = BuildGTConfigText(held, TGTLineEnd::CrLf);
            ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        }
        const int address = rig.Profile.CommsAddr;
        QByteArray defaults = *rig.Profile.ModelImage();
        defaults.replace(0, 8, QByteArray("Default\0", 8));
        Put16(defaults, 242, c.Word);
        ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.BrellowGTcfg"), defaults));
        const QByteArray stored = StoredText(rig, 16);
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
        const QByteArray working = editor->Session()->WorkingCopy();

        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
        const QString told = QStringLiteral("Addressing - Comms Address holds %1, which is no comms address the "
                                            "device can answer at (0 to 32767). Nothing was taken.")
                                 .arg(c.Word);
        EXPECT_EQ(rig.Prompter.Messages().contains(told), c.Refused)
            << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
        EXPECT_TRUE(rig.Comms.Connected());
        if (c.Refused) {
            EXPECT_EQ(StoredText(rig, 16), stored);
            EXPECT_EQ(editor->Session()->WorkingCopy(), working);
            EXPECT_EQ(rig.Profile.CommsAddr, address);
            continue;
        }
        const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 16));
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        EXPECT_EQ(parsed.Image.left(8), QByteArray("Default\0", 8));
        // The profile is where a read of the module's text puts it.
        EXPECT_EQ(rig.Profile.CommsAddr, int(qint16(c.Word)));
    }
}

// Defaults with the serial number as address (the flag at 244 on) still
// send the word at 242 as the file has it, not the serial number's address
// plus the offset: a word the module cannot answer at is refused as
// without the flag, and one it can goes out as it is.
TEST(BrellowGTEditorSend, ResetDeviceJudgesTheDefaultsAddressWordAlsoWithTheSerialNumberAsAddress)
{
    for (const quint16 word : {quint16(0xFFFF), quint16(0x8000), quint16(9)}) {
        SCOPED_TRACE(word);
        const bool refused = word > 32767;
        TDeviceRig rig(19, TSimTransport::Serial);
        (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
        ASSERT_TRUE(rig.ConnectAs(19));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        ASSERT_EQ(Get16(*rig.Profile.ModelImage(), 244), 0);
        QByteArray defaults = *rig.Profile.ModelImage();
        Put16(defaults, 242, word);
        Put16(defaults, 244, 1);
        Put16(defaults, 246, 7);
        ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.BrellowGTcfg"), defaults));
        const QByteArray stored = StoredText(rig, 19);
        const int address = rig.Profile.CommsAddr;
        const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);

        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
        EXPECT_EQ(rig.Prompter.Messages().join('|').contains(QStringLiteral("no comms address")), refused)
            << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
        if (refused) {
            EXPECT_EQ(StoredText(rig, 19), stored);
            EXPECT_EQ(rig.Profile.CommsAddr, address);
            continue;
        }
        const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 19));
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        EXPECT_EQ(Get16(parsed.Image, 244), 1);
        EXPECT_EQ(Get16(parsed.Image, 242), word);
        EXPECT_EQ(rig.Profile.CommsAddr, int(word));
    }
}

// A defaults file whose site name holds a line break is refused by Reset
// Device as by Send: the field is named and nothing goes out.
TEST(BrellowGTEditorSend, ResetDeviceNamesADefaultsTextTheDeviceCannotTake)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    QByteArray defaults = *rig.Profile.ModelImage();
    defaults.replace(0, 20, QByteArray("North\r\n2\0\0\0\0\0\0\0\0\0\0\0\0", 20));
    ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.BrellowGTcfg"), defaults));
    const QByteArray stored = StoredText(rig, 19);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    editor->OnReconnect = [] {
        ADD_FAILURE() << "a resend was offered";
        return false;
    };
    rig.Prompter.QueueResult(TModalResult::Yes);
    (void)RunEditorAction(*editor, kActionResetDevice);
    EXPECT_TRUE(rig.Prompter.Messages().contains(QStringLiteral(
        "General - Site Name holds a line break or another control character, "
        "which the device cannot store. Please remove it.")))
        << rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(StoredText(rig, 19), stored);
    EXPECT_TRUE(rig.Comms.Connected());
}

// A profile without a comms address of its own (-3, the default when none
// is set) opens the editor on every page: the Addressing page shows the
// address the module's text holds (field 242, the word at byte 242), a
// change is stored, saved and sent, and leaving asks only about it.
TEST(BrellowGTEditorSend, AProfileWithoutACommsAddressStillEditsSavesAndSends)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(ReadTheModule(rig));
    rig.Profile.CommsAddr = -3;
    const QByteArray image = *rig.Profile.ModelImage();
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    for (const int page : {1, 4, 3, 5}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(editor->Pages()->ShowPage(page));
        EXPECT_EQ(editor->Pages()->CurrentPageId(), page);
    }
    EXPECT_EQ(editor->findChild<QSpinBox*>("spnCommsAddress")->value(), 7);
    EXPECT_TRUE(editor->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(editor->Session()->WorkingCopy(), image);

    ASSERT_TRUE(editor->Pages()->ShowPage(1));
    TypeInto(*editor, "edtSiteName", QStringLiteral("North 2"));
    ASSERT_TRUE(editor->ValidateGeneral());
    const QString path = rig.Base.filePath(QStringLiteral("north.brellowgtcfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));
    const QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), 260);
    EXPECT_EQ(saved.left(8), QByteArray("North 2\0", 8));
    EXPECT_EQ(Get16(saved, 242), 7);

    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_FALSE(editor->Session()->Modified());
    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 16));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(parsed.Image.left(8), QByteArray("North 2\0", 8));
    EXPECT_EQ(Get16(parsed.Image, 242), 7);
    rig.Prompter.Clear();
    EXPECT_TRUE(editor->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

// A new configuration (all zero) that nobody touched: every page shows,
// leaving asks nothing, Save writes it as it is (but for the time stamp,
// bytes 256-259), its address 0 included, whatever the profile's address,
// and a Send leaves the module holding what was saved.
TEST(BrellowGTEditorSend, AnUntouchedNewConfigurationAsksNothingAndSavesAndSendsAsItIs)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    const QByteArray fresh(260, '\0');
    *rig.Profile.ModelImage() = fresh;
    rig.Profile.CommsAddr = 1;
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    for (const int page : {1, 4, 3, 5})
        EXPECT_TRUE(editor->Pages()->ShowPage(page)) << page;
    EXPECT_EQ(editor->findChild<QSpinBox*>("spnCommsAddress")->value(), 0);
    EXPECT_TRUE(editor->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    EXPECT_EQ(editor->Session()->WorkingCopy(), fresh);

    const QString path = rig.Base.filePath(QStringLiteral("fresh.brellowgtcfg"));
    rig.Prompter.QueueText(path);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSaveConfig));
    const QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), 260);
    EXPECT_EQ(saved.left(256), fresh.left(256));

    // A change taken back enables Send; the module then holds what was saved.
    TypeInto(*editor, "edtSiteName", QStringLiteral("x"));
    TypeInto(*editor, "edtSiteName", QString());
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, 19));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(parsed.Image.left(256).toHex(), saved.left(256).toHex());
}

} // namespace brellow_gt_editor_send_test

namespace brellow_gt_editor_send_test {

namespace {

bool Offered(TfrCfgBrellowGT& editor, int tag)
{
    QAction action;
    action.setData(tag);
    editor.ActionUpdate(action);
    return action.isEnabled();
}

// A module of serial number GT003456 (its address from the serial number:
// 3456) read at the rig's address, the profile named so, and its editor open
// on the Comms page's controls.
struct TSerialNumberModule {
    explicit TSerialNumberModule(int type) : Rig(type, TSimTransport::Serial)
    {
        (void)LoadSimGTModule(Rig.Modem, type, "GT003456", 5);
        if (!Rig.ConnectAs(type) || Rig.Comms.GetConfig() != TResultCode::Done)
            return;
        Rig.Profile.SerialNo = QStringLiteral("GT003456");
        if (!Rig.Profile.SaveProfile())
            return;
        Editor = OpenFixedEditor<TfrCfgBrellowGT>(Rig);
        Box = Editor->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"));
        Address = Editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    }
    [[nodiscard]] bool Ready() const { return Editor && Box && Address; }
    // The box cleared on the Comms page: the address the module holds stays,
    // shown, stored and the one the editor sends to.
    void ExpectTheBoxClearedLeaves(int held)
    {
        ASSERT_TRUE(Editor->Pages()->ShowPage(4));
        Box->click();
        EXPECT_EQ(Address->value(), held) << "the address the module holds stays";
        ASSERT_TRUE(Editor->ValidateGeneral());
        EXPECT_EQ(Get16(Editor->Session()->WorkingCopy(), 242), held);
        EXPECT_EQ(Editor->Session()->TargetCommsAddress, held);
    }

    TDeviceRig Rig;
    std::unique_ptr<TfrCfgBrellowGT> Editor;
    QCheckBox* Box = nullptr;
    QSpinBox* Address = nullptr;
};

} // namespace

// The serial number (GT001234) gives 1234. The user ticks "Serial Number as
// Address", clears it, types an address, ticks it again, goes to another
// page and back, and clears the box: the address typed shows at once and is
// the pending change (Discard and Send are offered for it), the page stores
// it and the logger gets it.
TEST(BrellowGTEditorSend, AnAddressTypedBeforeTheBoxWasTickedAgainIsTheChangeOnceTheBoxIsClearedAfterAPageChange)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT001234", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    // The number the profile holds for the module, as Connect records it.
    rig.Profile.SerialNo = QStringLiteral("GT001234");
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    auto* box = editor->findChild<QCheckBox*>(QStringLiteral("chkAddressFromSerNum"));
    auto* address = editor->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    auto* offset = editor->findChild<QSpinBox*>(QStringLiteral("spnAddressOffset"));
    ASSERT_TRUE(box && address && offset);
    ASSERT_TRUE(editor->Pages()->ShowPage(4));
    ASSERT_FALSE(box->isChecked());
    const int held = address->value();
    const int fromSerial = 1234 + offset->value();
    const int typed = held == 5 ? 6 : 5;

    box->click();
    EXPECT_EQ(address->value(), fromSerial) << "the serial number's address, shown at once";
    box->click();
    EXPECT_EQ(address->value(), held) << "the logger's address back, shown at once";
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, QString::number(typed));
    ASSERT_EQ(address->value(), typed);
    box->click();
    ASSERT_TRUE(editor->Pages()->ShowPage(1));
    ASSERT_TRUE(editor->Pages()->ShowPage(4));
    ASSERT_EQ(address->value(), fromSerial);
    box->click();
    EXPECT_EQ(address->value(), typed) << "the address typed, shown at once";
    EXPECT_TRUE(Offered(*editor, kActionDiscardChanges));
    EXPECT_TRUE(Offered(*editor, kActionSendConfig));
    EXPECT_EQ(rig.Prompter.Messages().join(u'|').toStdString(), "");

    // Stored, the page shows the address typed, and Send carries it.
    ASSERT_TRUE(editor->ValidateGeneral());
    EXPECT_EQ(Get16(editor->Session()->WorkingCopy(), 242), typed);
    EXPECT_EQ(address->value(), typed);
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    const TGTParseResult parsed = ParseGTConfigText(rig.Modem.Files.value("/config"));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(Get16(parsed.Image, 242), typed);
}

// The serial number (GT003456) gives 3456. The logger answers at 7; the user
// ticks "Serial Number as Address" and sends: the module holds 3456 and
// answers there from now on, so the profile's address (in memory, in its
// calibration copy and in its file) and the editor's are 3456, as after a
// Send that moves any other logger. Cleared again after the Send, the box
// leaves the address the logger holds, as on an editor newly opened.
TEST(BrellowGTEditorSend, ASentSerialNumberAddressIsTheProfilesAddressFromThenOn)
{
    constexpr int kCalibrationCommsAddress = 46;
    constexpr int kFromSerial = 3456;
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TSerialNumberModule module(type);
        ASSERT_TRUE(module.Ready()) << module.Rig.Profile.LastError().toStdString();
        TDeviceRig& rig = module.Rig;
        ASSERT_EQ(rig.Profile.CommsAddr, TDeviceRig::kAddress);
        const std::unique_ptr<TfrCfgBrellowGT>& editor = module.Editor;
        QCheckBox* box = module.Box;
        QSpinBox* address = module.Address;
        ASSERT_TRUE(editor->Pages()->ShowPage(4));
        ASSERT_FALSE(box->isChecked());
        box->click();
        ASSERT_EQ(address->value(), kFromSerial);
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        ASSERT_FALSE(editor->Session()->Modified()) << rig.Prompter.Messages().join(u'|').toStdString();
        const TGTParseResult parsed = ParseGTConfigText(StoredText(rig, type));
        ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
        ASSERT_EQ(Get16(parsed.Image, 242), kFromSerial);

        EXPECT_EQ(rig.Profile.CommsAddr, kFromSerial);
        EXPECT_EQ(Get16(rig.Profile.CalibrationBlock, kCalibrationCommsAddress), kFromSerial);
        TLoggerProfile reread;
        reread.SetBaseFolder(rig.Profile.BaseFolder());
        reread.Name = rig.Profile.Name;
        reread.SerialNo = rig.Profile.SerialNo;
        ASSERT_TRUE(reread.LoadProfile()) << reread.LastError().toStdString();
        EXPECT_EQ(reread.CommsAddr, kFromSerial) << "the profile's file keeps the address the logger answers at";
        EXPECT_EQ(editor->Session()->TargetCommsAddress, kFromSerial);
        module.ExpectTheBoxClearedLeaves(kFromSerial);
        EXPECT_EQ(rig.Prompter.Messages().join(u'|').toStdString(), "");
    }
}

// The line goes during the store, so the editor cannot ask what the module
// holds: the module stored the text just before (the line cut after its
// data) or never got the command (cut as it was asked). Either way the
// edit stays to send until the module is asked; once the line is back the
// editor reads its text: the text it stored is the Send taken, nothing
// left to send and the profile holding it; the old one leaves the edit.
TEST(BrellowGTEditorSend, ASendCutAtTheStoreIsSettledByReadingTheModuleOnceTheLineIsBack)
{
    for (const int type : {16, 19}) {
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(testing::Message() << type << (stored ? " cut after the store" : " cut before the store"));
            TDeviceRig rig(type, TSimTransport::Serial);
            (void)LoadSimGTModule(rig.Modem, type, "GT000123", 5);
            ASSERT_TRUE(rig.ConnectAs(type));
            ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
            const QByteArray old = *rig.Profile.ModelImage();
            const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
            TypeInto(*editor, "edtSiteName", QStringLiteral("North 2"));

            const QList<QByteArray> store = {type == 16 ? QByteArray("at#wscript=") : QByteArray("at#m2mwrite=")};
            (stored ? rig.Modem.CutAfter : rig.Modem.CutBefore) = store;
            (void)RunEditorAction(*editor, kActionSendConfig);
            ASSERT_TRUE(rig.Modem.LineCut);
            ASSERT_EQ(ParseGTConfigText(StoredText(rig, type)).Image.left(7) == "North 2", stored);
            EXPECT_TRUE(editor->Session()->Modified()) << "nobody knows yet which text the module holds";
            EXPECT_EQ(*rig.Profile.ModelImage(), old);

            rig.Modem.CutAfter.clear();
            rig.Modem.CutBefore.clear();
            rig.Modem.LineCut = false;
            ASSERT_TRUE(rig.RestoreLine());
            ASSERT_TRUE(rig.ConnectAs(type));
            editor->LinkReopened();
            EXPECT_EQ(editor->Session()->Modified(), !stored);
            EXPECT_EQ(rig.Profile.ModelImage()->left(7) == "North 2", stored);
            EXPECT_FALSE(rig.Profile.ConfigUnconfirmed);
        }
    }
}

// The serial number's address sent, the line cut once the module stored
// the text: read again once the line is back, the module answers at the
// address its text carries, the profile goes there and so does the editor,
// as after a Send the module confirmed; the box cleared leaves that address.
TEST(BrellowGTEditorSend, ASerialNumberAddressACutSendLeftInTheModuleIsTheEditorsOnceItIsReadAgain)
{
    constexpr int kFromSerial = 3456;
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TSerialNumberModule module(type);
        ASSERT_TRUE(module.Ready()) << module.Rig.Profile.LastError().toStdString();
        TDeviceRig& rig = module.Rig;
        const std::unique_ptr<TfrCfgBrellowGT>& editor = module.Editor;
        QCheckBox* box = module.Box;
        QSpinBox* address = module.Address;
        ASSERT_TRUE(editor->Pages()->ShowPage(4));
        box->click();
        ASSERT_EQ(address->value(), kFromSerial);

        rig.Modem.CutAfter = {type == 16 ? QByteArray("at#wscript=") : QByteArray("at#m2mwrite=")};
        (void)RunEditorAction(*editor, kActionSendConfig);
        ASSERT_TRUE(rig.Modem.LineCut);
        rig.Modem.CutAfter.clear();
        rig.Modem.LineCut = false;
        ASSERT_TRUE(rig.RestoreLine());
        ASSERT_TRUE(rig.ConnectAs(type));
        editor->LinkReopened();
        ASSERT_FALSE(editor->Session()->Modified());
        EXPECT_EQ(rig.Profile.CommsAddr, kFromSerial);
        EXPECT_EQ(editor->Session()->TargetCommsAddress, kFromSerial);
        module.ExpectTheBoxClearedLeaves(kFromSerial);
    }
}

} // namespace brellow_gt_editor_send_test
