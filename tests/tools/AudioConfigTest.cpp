// ctest-label: regional
#include "TfrAudioConfig.h"

#include "DeviceRig.h"
#include "Globals.h"
#include "PmWire.h"
#include "SoundFile.h"
#include "Registry.h"
#include "TSimLogger.h"
#include "TestSupport.h"
#include "WavFixture.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#if VANTELO_HAVE_MULTIMEDIA
#include <QMediaPlayer>
#include <QUrl>
#endif

#include <gtest/gtest.h>

#include <functional>

namespace audio_config_test {

namespace {

// The view on a connected simulated logger, with its Sounds folder in the
// rig's base folder.
class TAudioConfigFixture : public ::testing::Test {
protected:
    TTempSettings Settings;
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    TfrAudioConfig Frame{nullptr};
    QList<bool> Bars;
    QString Sounds;

    QString FPreviousBase = Globals().BaseFolder;

    void TearDown() override { Globals().BaseFolder = FPreviousBase; }
    void SetUp() override
    {
        Globals().BaseFolder = Rig.Base.path() + QLatin1Char('/');
        Sounds = TfrAudioConfig::SoundsFolder();
        ASSERT_TRUE(Rig.ConnectAs(17));
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
        Frame.OnAbortBar = [this](bool show) {
            Bars << show;
            Rig.AbortFlag = false;
        };
        Frame.Initialise();
    }
    QString AddWav(const QString& name, const TWav& wav = {})
    {
        const QString path = QDir(Sounds).filePath(name);
        EXPECT_TRUE(WriteAll(path, MakeWav(wav)));
        return path;
    }
    void Choose(const QString& path)
    {
        Rig.Prompter.QueueText(path);
        Frame.btnBrowseSourceClick();
    }
    void SelectPartition(int partition)
    {
        Frame.FPartitionButtons->button(partition)->setChecked(true);
        Frame.rgpPartitionClick();
    }
};

TEST_F(TAudioConfigFixture, SendUploadsTheSoundFileIntoTheChosenSlot)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // texts and typing with a decimal point
    const QString wav = AddWav(QStringLiteral("misc.wav"));
    Choose(wav);
    // The sound file is written as soon as the file is chosen.
    const QByteArray lsf = ReadAll(QDir(Sounds).filePath(QStringLiteral("misc.lsf")));
    EXPECT_EQ(lsf.size(), 11284);
    EXPECT_TRUE(Frame.btnSendFile->isEnabled());
#if VANTELO_HAVE_MULTIMEDIA
    EXPECT_TRUE(Frame.btnPlayFile->isEnabled());
#else
    EXPECT_FALSE(Frame.btnPlayFile->isEnabled());
#endif
    EXPECT_EQ(Frame.lblFormat1->text(), "PCM");
    EXPECT_EQ(Frame.lblChannels1->text(), "mono");
    EXPECT_EQ(Frame.lblSampleRate1->text(), QStringLiteral("11") + QLocale().decimalPoint() + QStringLiteral("025 kHz 8 bps"));
    EXPECT_EQ(Frame.lblLength1->text(), "1");

    // The eleventh entry of partition 3 is "Misc 1 (Language 2)", message index 11.
    SelectPartition(3);
    EXPECT_EQ(Frame.cbxMsgIndex->count(), 20);
    Frame.cbxMsgIndex->setCurrentIndex(10);
    Frame.btnSendFileClick();
    const auto it = Rig.Sim.Device.AudioFiles.find({3, 11});
    ASSERT_NE(it, Rig.Sim.Device.AudioFiles.end());
    EXPECT_EQ(it->second, lsf);
    EXPECT_EQ(Rig.Prompter.Messages().last(), "Audio file download successful.");
    EXPECT_EQ(Bars, (QList<bool>{true, false}));

    // The first entry of partition 0 goes to message index 1.
    SelectPartition(0);
    EXPECT_EQ(Frame.cbxMsgIndex->currentText(), "Zero  (Language 1)");
    Frame.btnSendFileClick();
    EXPECT_EQ((Rig.Sim.Device.AudioFiles[{0, 1}]), lsf);
}

// Another window writes a sound file of the same name while this Send's
// file converts (the conversion draws the window, so events run): the
// logger gets what this Send converted and checked, never the other file.
TEST_F(TAudioConfigFixture, SendUploadsWhatItConvertedWhateverAnotherWindowWritesBeside)
{
    const QString wav = AddWav(QStringLiteral("beside.wav"));
    Choose(wav);
    const QString lsfPath = QDir(Sounds).filePath(QStringLiteral("beside.lsf"));
    const QByteArray lsf = ReadAll(lsfPath);
    const QByteArray others = SoundFileBytes(QByteArray(30 * kSoundPageBytes, char(0x90)));
    bool written = false;
    QTimer::singleShot(0, &Frame, [&] { written = WriteAll(lsfPath, others); });
    Frame.btnSendFileClick();
    ASSERT_TRUE(written) << "the conversion let events run";
    ASSERT_EQ(Rig.Sim.Device.AudioFiles.size(), 1u);
    EXPECT_EQ(Rig.Sim.Device.AudioFiles.begin()->second, lsf);
}

// Send puts the file into the slot on show at the press, whatever is picked
// while the file converts (the conversion draws the window, so events run).
TEST_F(TAudioConfigFixture, SendPutsTheFileIntoTheSlotOnShowAtThePress)
{
    const struct {
        const char* Name;
        std::function<void(TfrAudioConfig&)> During;
    } rows[] = {
        {"another message picked", [](TfrAudioConfig& f) { f.cbxMsgIndex->setCurrentIndex(2); }},
        {"another partition clicked",
         [](TfrAudioConfig& f) { QTest::mouseClick(f.FPartitionButtons->button(0), Qt::LeftButton); }},
        {"another message keyed", [](TfrAudioConfig& f) { QTest::keyClick(f.cbxMsgIndex, Qt::Key_Home); }},
    };
    const QString wav = AddWav(QStringLiteral("slot.wav"));
    Choose(wav);
    const QByteArray lsf = ReadAll(QDir(Sounds).filePath(QStringLiteral("slot.lsf")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Rig.Sim.Device.AudioFiles.clear();
        SelectPartition(3);
        Frame.cbxMsgIndex->setCurrentIndex(10);
        bool ran = false;
        QTimer::singleShot(0, &Frame, [&] {
            ran = true;
            row.During(Frame);
        });
        Frame.btnSendFileClick();
        EXPECT_TRUE(ran) << "the conversion let events run";
        const auto it = Rig.Sim.Device.AudioFiles.find({3, 11});
        ASSERT_NE(it, Rig.Sim.Device.AudioFiles.end());
        EXPECT_EQ(it->second, lsf);
        EXPECT_EQ(Rig.Sim.Device.AudioFiles.size(), 1u) << "no other slot was written";
        EXPECT_EQ(Rig.Prompter.Messages().last(), "Audio file download successful.");
    }
}

TEST_F(TAudioConfigFixture, AbortEndsTheUploadWithItsOwnMessage)
{
    Choose(AddWav(QStringLiteral("abort.wav")));
    Rig.AbortOnText = QStringLiteral("Block 3");
    Frame.btnSendFileClick();
    const QByteArray partial = Rig.Sim.Device.AudioFiles[{0, 1}];
    ASSERT_GT(partial.size(), 0) << "blocks went in before the abort";
    EXPECT_LT(partial.size(), 11284);
    // The logger holds part of the file: the message says so.
    EXPECT_EQ(Rig.Prompter.Messages().last(),
              "Audio file download aborted.\r\n\r\nPart of the sound file went to the logger before the send "
              "ended: the logger may hold part of it in message 1 of partition 0. Send the file again to replace it.");
    EXPECT_EQ(Bars, (QList<bool>{true, false}));
}

// The logger refuses a block of the upload: the first, so nothing went in
// and nothing more is said; or a later one (its last), after the others went
// in, and the message says the logger may hold part of the file.
TEST_F(TAudioConfigFixture, ARefusedBlockSaysWhetherTheLoggerMayHoldPartOfTheFile)
{
    Choose(AddWav(QStringLiteral("refused.wav")));
    for (const int block : {1, 45}) {
        SCOPED_TRACE(block);
        Rig.Sim.Device.AudioFiles.clear();
        Rig.Sim.Logger.Faults = TSimFaults{};
        Rig.Sim.Logger.Faults.RefuseChange(PmWire::kFuncAudio, Rig.Sim.Logger.Counters.Requests, block);
        Frame.btnSendFileClick();
        const QString told = Rig.Prompter.Messages().last();
        const bool partly = !Rig.Sim.Device.AudioFiles[{0, 1}].isEmpty();
        EXPECT_EQ(partly, block > 1) << "the logger's message after the refusal";
        // One message says what happened: not sent, or sent in part (never
        // both).
        EXPECT_TRUE(told.startsWith(partly ? QStringLiteral("Error: the audio file was sent only in part: the logger "
                                                            "may hold part of it in message 1 of partition 0. Send the "
                                                            "file again to replace it.")
                                           : QStringLiteral("Error: Audio file not sent")))
            << told.toStdString();
        EXPECT_NE(told.contains(QStringLiteral("not sent")), partly) << told.toStdString();
        EXPECT_EQ(told.count(QStringLiteral("part of it")), partly ? 1 : 0) << told.toStdString();
        EXPECT_TRUE(Rig.Comms.Connected() || Rig.Connect(false));
    }
}

TEST_F(TAudioConfigFixture, AFileThatCannotBeConvertedNeverReachesTheDevice)
{
    TWav stereo;
    stereo.Channels = 2;
    const QString wav = AddWav(QStringLiteral("stereo.wav"), stereo);
    Frame.edtSourceFile->setText(wav);
    const int before = Rig.Sim.Logger.Counters.Requests;
    Rig.Prompter.Clear();
    Frame.btnSendFileClick();
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"Audio file is not compatible!"});
    EXPECT_EQ(Frame.lblChannels1->text(), "stereo");
    EXPECT_TRUE(Frame.lblChannels1->styleSheet().contains(QLatin1String("red")));
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, before);
    EXPECT_FALSE(QFile::exists(QDir(Sounds).filePath(QStringLiteral("stereo.lsf"))));
    // Abort is offered from the press (the conversion can be aborted) and
    // goes with the send.
    EXPECT_EQ(Bars, (QList<bool>{true, false}));
}

// A sound file Send cannot write, or one too long for the partition, is
// told once by its own message: no second box calls the file incompatible,
// and nothing reaches the logger.
TEST_F(TAudioConfigFixture, ASendThatCannotUseTheSoundFileIsToldOnceByWhatFailed)
{
    TWav long22;
    long22.DataBytes = 22 * 528;
    struct TCase {
        const char* Name;
        const char* Wav;
        TWav Content;
        const char* Told;
    };
    const TCase cases[] = {
        {"the sound file cannot be written", "blocked.wav", TWav{}, "blocked.lsf"},
        {"too long for partition 0", "long.wav", long22, "is too long to fit in Partition 0"},
    };
    ASSERT_TRUE(QDir(Sounds).mkpath(QStringLiteral("blocked.lsf"))); // a folder where the file would go
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Frame.edtSourceFile->setText(AddWav(QLatin1String(c.Wav), c.Content));
        SelectPartition(0);
        const int before = Rig.Sim.Logger.Counters.Requests;
        Rig.Prompter.Clear();
        Bars.clear();
        Frame.btnSendFileClick();
        ASSERT_EQ(Rig.Prompter.Messages().size(), 1) << Rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_TRUE(Rig.Prompter.Messages().first().contains(QLatin1String(c.Told)))
            << Rig.Prompter.Messages().first().toStdString();
        EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, before);
        EXPECT_EQ(Bars, (QList<bool>{true, false})) << "Abort goes with the send";
    }
}

TEST_F(TAudioConfigFixture, AMessageTooLongForThePartitionIsReportedWhenChosen)
{
    TWav long22;
    long22.DataBytes = 22 * 528;
    Rig.Prompter.Clear();
    Choose(AddWav(QStringLiteral("long.wav"), long22));
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"Audio file [long.wav] is too long to fit in Partition 0"});
    EXPECT_TRUE(QFile::exists(QDir(Sounds).filePath(QStringLiteral("long.lsf"))));
    // Partition 1 takes it.
    SelectPartition(1);
    Frame.btnSendFileClick();
    EXPECT_EQ(Rig.Prompter.Messages().last(), "Audio file download successful.");
    EXPECT_FALSE((Rig.Sim.Device.AudioFiles[{1, 1}]).isEmpty());
}

TEST_F(TAudioConfigFixture, ValidateReportsTheScriptAndEmptiesTheLabels)
{
    AddWav(QStringLiteral("good.wav"));
    TWav stereo;
    stereo.Channels = 2;
    AddWav(QStringLiteral("wide.wav"), stereo);
    struct TCase {
        const char* Name;
        QByteArray Script;
        QStringList Shown;
    };
    const TCase cases[] = {
        {"good", "0,1,good\r\n3,20,good\r\n", {"Script validated successfully"}},
        {"stereo file", "0,1,good\r\n0,2,wide\r\n", {"Script contains errors. Edit and try again"}},
        {"not a script", {}, {"Audio script not found.", "Script contains errors. Edit and try again"}},
    };
    const int before = Rig.Sim.Logger.Counters.Requests;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = QDir(Sounds).filePath(QStringLiteral("%1.txt").arg(QLatin1String(c.Name)));
        if (!c.Script.isNull())
            ASSERT_TRUE(WriteAll(path, c.Script));
        Frame.edtScriptFile->setText(path);
        Rig.Prompter.Clear();
        Frame.btnValidateClick();
        EXPECT_EQ(Rig.Prompter.Messages(), c.Shown);
        EXPECT_TRUE(Frame.lblChannels1->text().isEmpty());
        EXPECT_TRUE(Frame.lblFormat1->text().isEmpty());
    }
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, before);
}

TEST(TfrAudioConfig, ScriptButtonsFollowTheStoredPathAndTheConnection)
{
    TTempSettings settings;
    {
        TfrAudioConfig frame(nullptr);
        frame.Initialise();
        EXPECT_FALSE(frame.btnValidate->isEnabled());
        EXPECT_FALSE(frame.btnRunScript->isEnabled());
        EXPECT_FALSE(frame.btnSendFile->isEnabled());
        EXPECT_EQ(frame.cbxMsgIndex->count(), 40);
        frame.edtScriptFile->setText(QStringLiteral("/scripts/units.txt"));
        frame.Clear();
    }
    EXPECT_EQ(ReadRegString(QStringLiteral("AudioScript"), QString()), "/scripts/units.txt");
    TfrAudioConfig frame(nullptr);
    frame.Initialise();
    EXPECT_EQ(frame.edtScriptFile->text(), "/scripts/units.txt");
    EXPECT_TRUE(frame.btnValidate->isEnabled());
    EXPECT_FALSE(frame.btnRunScript->isEnabled()); // no device
}

#if VANTELO_HAVE_MULTIMEDIA
// Play hands the chosen WAV file to the media player, which plays it to its
// end on the default output (a machine without a sound card has a null
// output that still runs the file through).
TEST_F(TAudioConfigFixture, PlayRunsTheChosenWavFileThroughThePlayer)
{
    EXPECT_FALSE(Frame.btnPlayFile->isEnabled()) << "nothing chosen yet";
    const QString wav = AddWav(QStringLiteral("play.wav"));
    Choose(wav);
    ASSERT_TRUE(Frame.btnPlayFile->isEnabled());
    QTest::mouseClick(Frame.btnPlayFile, Qt::LeftButton);
    auto* player = qobject_cast<QMediaPlayer*>(Frame.Player());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(wav));
    // The player reports the file's end, or why it cannot play it.
    QList<QMediaPlayer::MediaStatus> statuses;
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged,
                     [&statuses](QMediaPlayer::MediaStatus s) { statuses << s; });
    for (int i = 0; i < 2000 && !statuses.contains(QMediaPlayer::EndOfMedia)
                    && !statuses.contains(QMediaPlayer::InvalidMedia) && Rig.Prompter.Messages().isEmpty();
         ++i)
        QTest::qWait(10);
    EXPECT_TRUE(Rig.Prompter.Messages().isEmpty()) << Rig.Prompter.Messages().join(u'|').toStdString();
    EXPECT_TRUE(statuses.contains(QMediaPlayer::EndOfMedia)) << "played to its end";
    EXPECT_EQ(player->duration() / 100, 10) << "a 1 s file";
}
#endif

} // namespace

} // namespace audio_config_test
