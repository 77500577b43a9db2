// ctest-label: regional
#include "AudioMessages.h"
#include "SoundFile.h"
#include "TAudioScript.h"

#include "DeviceRig.h"
#include "TestSupport.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <optional>

#include <gtest/gtest.h>

namespace audio_script_test {

namespace {

// Function numbers of the packet protocol: 8 starts the programs, 9 stops
// them, 28 carries an audio block.
constexpr int kStartFunction = 8;
constexpr int kStopFunction = 9;
constexpr int kAudioFunction = 28;

// A list holds the names of both languages, the second language in its upper half. Partition 0 has
// 20 names per language, so position 20 is "Zero" again in Language 2, while partition 3 has 10
// per language and changes over at position 10.
TEST(AudioMessages, IndexListsPerPartition)
{
    struct TCase {
        int Partition;
        int Position; // 0-based list position; the message index is one more
        const char* Text;
    };
    const TCase cases[] = {
        {0, 0, "Zero  (Language 1)"},       {0, 3, "Three (Language 1)"},  {0, 10, "Point (Language 1)"},
        {0, 11, "Minus (Language 1)"},      {0, 12, "Res 13 (Language 1)"}, {0, 20, "Zero  (Language 2)"},
        {0, 39, "Res 20 (Language 2)"},     {1, 0, "Sensor 1 Units (Language 1)"},
        {1, 39, "Sensor 20 Units (Language 2)"}, {2, 20, "Sensor 1 Name (Language 2)"},
        {3, 10, "Misc 1 (Language 2)"},     {3, 19, "Misc 10 (Language 2)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const QStringList names = MessageIndexNames(c.Partition);
        // The size check has to be fatal, because the next line indexes the list and a short list
        // would be read past its end.
        ASSERT_GT(names.size(), c.Position);
        EXPECT_EQ(names[c.Position], QLatin1String(c.Text));
    }
    // The number of names is not the limit for scripts: partition 0 has 40 names here, yet
    // validation takes message indexes up to 48 for it.
    EXPECT_EQ(MessageIndexNames(0).size(), 40);
    EXPECT_EQ(MessageIndexNames(1).size(), 40);
    EXPECT_EQ(MessageIndexNames(2).size(), 40);
    EXPECT_EQ(MessageIndexNames(3).size(), 20);
    // Partition 4 is the first number past the valid range 0 to 3, and it gives an empty list.
    EXPECT_TRUE(MessageIndexNames(4).isEmpty());
}

TEST(AudioMessages, SplitsLinesAsCommaText)
{
    struct TCase {
        const char* Name;
        QString Line;
        QStringList Fields;
    };
    // Outside quotes a blank ends a field just as a comma does, so "2,3,wind speed" gives four
    // fields. A comma at the end still opens one more, empty field, but an empty line gives no
    // fields at all, not one empty field.
    const TCase cases[] = {
        {"plain", "0,1,zero", {"0", "1", "zero"}},
        {"blanks around fields", "  1 ,\t2 ,  three  ", {"1", "2", "three"}},
        {"a blank splits an unquoted field", "2,3,wind speed", {"2", "3", "wind", "speed"}},
        {"quoted field keeps blanks and commas", "2,3,\"wind, speed\"", {"2", "3", "wind, speed"}},
        {"doubled quote", "1,1,\"say \"\"hi\"\"\"", {"1", "1", "say \"hi\""}},
        {"empty middle field", "1,,x", {"1", "", "x"}},
        {"trailing comma", "1,2,", {"1", "2", ""}},
        {"unterminated quote runs to the end", "1,2,\"open end", {"1", "2", "open end"}},
        {"empty line", "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SplitCommaText(c.Line), c.Fields);
    }
}

TEST(AudioMessages, LinesThatAreNoEntries)
{
    struct TCase {
        const char* Name;
        const char* Line;
        bool Entry;
    };
    // The third field becomes part of a file path, so a name with a slash, a back slash or a
    // colon, or made of dots alone, is no entry. A blank inside the name is allowed when the name
    // is quoted.
    const TCase cases[] = {
        {"good", "3,11,misc", true},
        {"too few fields", "3,11", false},
        {"partition not a number", "x,1,misc", false},
        {"index not a number", "1,1.5,misc", false},
        {"parent folder", "0,1,../../outside", false},
        {"dots alone", "0,1,..", false},
        {"separator", "0,1,sub/name", false},
        {"back slash", "0,1,sub\\name", false},
        {"drive", "0,1,c:name", false},
        {"quoted name with a blank", "0,1,\"two words\"", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The 4 is the entry number the parser is to quote in its error text. It does not affect
        // whether the line is accepted.
        const TAudioScriptLine parsed = ParseAudioScriptLine(QString::fromUtf8(c.Line), 4);
        EXPECT_EQ(parsed.Entry.has_value(), c.Entry);
        if (!c.Entry)
            EXPECT_TRUE(parsed.Error.contains(QLatin1String("entry 4"))) << parsed.Error.toStdString();
    }
}

TEST(AudioMessages, ReadsScriptsInTheirEncodingAndLineEnds)
{
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QStringList Lines;
    };
    // The encoder puts the byte order mark in front of the text, and the reader has to recognise
    // UTF-16 by it.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16(QStringLiteral("0,1,caf\u00e9\r\n1,2,b"));
    // The blank line between two CR LF pairs is kept as an empty string, which keeps entry numbers
    // in step with the lines of the file, while the line end after the last line adds nothing. In
    // the last case a lone E9 byte is not valid UTF-8, so it must be read as an 8-bit character.
    // The UTF-8 mark is a literal of its own because a hex escape would otherwise take in the
    // digit 0 that follows.
    const TCase cases[] = {
        {"CR LF", "0,1,a\r\n\r\n1,2,b\r\n", {"0,1,a", "", "1,2,b"}},
        {"CR alone and LF alone", "0,1,a\r1,2,b\n2,3,c", {"0,1,a", "1,2,b", "2,3,c"}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "0,1,caf\xC3\xA9", {QStringLiteral("0,1,caf\u00e9")}},
        {"UTF-16 mark", wide, {QStringLiteral("0,1,caf\u00e9"), "1,2,b"}},
        {"8-bit text", "0,1,caf\xE9", {QStringLiteral("0,1,caf\u00e9")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QStringLiteral("script.txt"));
        ASSERT_TRUE(WriteAll(path, c.Bytes));
        const std::optional<QStringList> lines = ReadAudioScriptLines(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.Lines);
    }
    // A file that cannot be read gives no value, which callers can tell apart from an empty list
    // of lines.
    EXPECT_FALSE(ReadAudioScriptLines(dir.filePath(QStringLiteral("missing.txt"))).has_value());
    EXPECT_FALSE(ReadAudioScriptLines(QString()).has_value());
}

// A Sounds folder with WAV files and a script, and a validation over it
// whose converter is the real one.
class TAudioScriptFixture : public ::testing::Test {
protected:
    // The order of these members matters: Sounds is built from Base, and Script is built from
    // Sounds and Prompter and has a converter that writes to Converted. Script therefore has to
    // come last.
    QTemporaryDir Base;
    QString Sounds = Base.filePath(QStringLiteral("Sounds"));
    TScriptedPrompter Prompter;
    QStringList Converted;
    TAudioScript Script{Sounds, Prompter, [this](const QString& wav, int partition) -> std::optional<QByteArray> {
                            // The name is noted before the conversion is tried, so a file that is
                            // refused still shows up in Converted.
                            Converted << QFileInfo(wav).fileName();
                            const TSoundFileResult result = WaveToSoundFile(wav, partition);
                            // No value tells the script that the file cannot go into this
                            // partition. The same WAV file may fit another one.
                            if (!result.Fits)
                                return std::nullopt;
                            return result.Bytes;
                        }};

    // The fatal check leaves just this helper when the write fails. The calling test is marked
    // failed but runs on.
    void AddWav(const QString& name, const TWav& wav = {})
    {
        ASSERT_TRUE(WriteAll(QDir(Sounds).filePath(name + QStringLiteral(".wav")), MakeWav(wav)));
    }
    // Each call overwrites the same script.txt, so a test can have one script at a time. The check
    // is not fatal because a fatal one cannot be used in a function that returns a value.
    QString WriteScript(const QByteArray& text)
    {
        const QString path = QDir(Sounds).filePath(QStringLiteral("script.txt"));
        EXPECT_TRUE(WriteAll(path, text));
        return path;
    }
};

// The highest index depends on the partition: 48 for partition 0, 40 for 1 and 2, and 20 for 3.
// Indexes start at 1, so 0 is refused.
TEST_F(TAudioScriptFixture, RefusesEntriesOutsideThePartitionsAndSlots)
{
    AddWav(QStringLiteral("one"));
    struct TCase {
        const char* Name;
        QByteArray Script;
        bool Valid;
        QString Message;
    };
    // Entry numbers in the messages count every line of the script, blank ones too: in "0,1,one",
    // blank line, "5,1,one" the bad partition is reported for entry 3, not 2. A script without
    // entries is valid.
    const TCase cases[] = {
        {"index 48 of partition 0", "0,48,one", true, {}},
        {"index 49 of partition 0", "0,49,one", false,
         "Msg index (49) is invalid for script entry 1.\r\n\r\nMust be 1-48 for Partition 0"},
        {"index 41 of partition 1", "1,41,one", false,
         "Msg index (41) is invalid for script entry 1.\r\n\r\nMust be 1-40 for Partition 1"},
        {"index 21 of partition 3", "3,21,one", false,
         "Msg index (21) is invalid for script entry 1.\r\n\r\nMust be 1-20 for Partition 3"},
        {"index 0", "2,0,one", false,
         "Msg index (0) is invalid for script entry 1.\r\n\r\nMust be 1-40 for Partition 2"},
        {"partition 4", "4,1,one", false, "Partition is invalid for script entry 1.\r\n\r\nMust be 0-3"},
        {"partition -1", "-1,1,one", false, "Partition is invalid for script entry 1.\r\n\r\nMust be 0-3"},
        {"empty lines count", "0,1,one\n\n5,1,one", false,
         "Partition is invalid for script entry 3.\r\n\r\nMust be 0-3"},
        {"missing WAV file", "0,1,two", false,
         "Audio file " + QDir::toNativeSeparators(QDir(Sounds).filePath("two.wav")) + " not found."},
        {"empty script", "", true, {}},
        {"blank lines only", "\r\n  \r\n", true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The prompter gathers messages across calls, so it is emptied for each case. Otherwise an
        // earlier refusal would count against a valid script.
        Prompter.Clear();
        EXPECT_EQ(Script.Validate(WriteScript(c.Script)), c.Valid);
        const QStringList shown = Prompter.Messages();
        // A refused script shows exactly one message, and a valid one shows none.
        EXPECT_EQ(shown, c.Valid ? QStringList() : QStringList{c.Message});
    }
    Prompter.Clear();
    // A script file that does not exist is refused with a message of its own, unlike an empty
    // script, which passes.
    EXPECT_FALSE(Script.Validate(QDir(Sounds).filePath(QStringLiteral("none.txt"))));
    EXPECT_EQ(Prompter.Messages(), QStringList{"Audio script not found."});
}

TEST_F(TAudioScriptFixture, ANameLeavingTheSoundsFolderIsRefusedBeforeAnythingIsRead)
{
    // A valid WAV file beside the Sounds folder, which the script tries to reach.
    ASSERT_TRUE(WriteAll(Base.filePath(QStringLiteral("outside.wav")), MakeWav({})));
    AddWav(QStringLiteral("inside"));
    EXPECT_FALSE(Script.Validate(WriteScript("0,1,inside\n0,2,../outside\n")));
    // Entry 1 is converted although entry 2 is bad, since the entries are handled in order. What
    // must not happen is that the file named by entry 2 reaches the converter.
    EXPECT_EQ(Converted, QStringList{"inside.wav"});
    // A conversion leaves its .lsf file beside the WAV file, so this file would give away that the
    // outside WAV had been read.
    EXPECT_FALSE(QFile::exists(Base.filePath(QStringLiteral("outside.lsf"))));
    ASSERT_EQ(Prompter.Messages().size(), 1);
    EXPECT_TRUE(Prompter.Messages()[0].contains(QLatin1String("entry 2")));
}

TEST_F(TAudioScriptFixture, ValidationConvertsEachFileAndStopsAtTheFirstThatFails)
{
    AddWav(QStringLiteral("short"));
    TWav stereo;
    stereo.Channels = 2;
    AddWav(QStringLiteral("stereo"), stereo);
    TWav long22;
    // 22 pages of 528 bytes are 11616 data bytes, a length that is too much for partition 0 but
    // fits partition 1.
    long22.DataBytes = 22 * 528;
    AddWav(QStringLiteral("long"), long22);
    AddWav(QStringLiteral("after"));
    struct TCase {
        const char* Name;
        QByteArray Script;
        QStringList Converted;
        bool Valid;
    };
    // The same long file is used with both partitions, so the second and third cases differ just
    // in the limit. After a failure the later entries are not converted, which is why "after.wav"
    // is missing from the first two lists.
    const TCase cases[] = {
        {"stereo stops it", "0,1,short\n0,2,stereo\n0,3,after", {"short.wav", "stereo.wav"}, false},
        {"22 pages do not fit partition 0", "0,1,long\n0,3,after", {"long.wav"}, false},
        {"22 pages fit partition 1", "1,1,long\n0,3,after", {"long.wav", "after.wav"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Converted.clear();
        EXPECT_EQ(Script.Validate(WriteScript(c.Script)), c.Valid);
        EXPECT_EQ(Converted, c.Converted);
    }
    // The converter wrote the sound file beside the WAV file, long one included.
    EXPECT_EQ(ReadAll(QDir(Sounds).filePath(QStringLiteral("long.lsf"))).size(), 2 + 22 * 528);
}

// Runs against the simulated logger: the programs stopped, every message
// uploaded into its slot, the programs started again.
class TAudioScriptRun : public TAudioScriptFixture {
protected:
    // Type 17 is the K8, the logger these runs are made against over a simulated TCP link.
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    QList<bool> Bars;
    // Run calls this with true when the uploads begin and with false when they are over. It clears
    // the abort flag both times, so an Abort does not last beyond the bar. The held-Abort test
    // passes a callback of its own that leaves the flag set.
    TAudioScript::TAbortBar AbortBar = [this](bool show) {
        Bars << show;
        Rig.AbortFlag = false;
    };

    void SetUp() override
    {
        ASSERT_TRUE(Rig.ConnectAs(17));
        for (const char* name : {"m1", "m2", "m3", "m4"}) {
            TWav wav;
            // The digit in the name sets the length, so m1 has 700 data bytes and m4 has 1000.
            // With different lengths, a message that lands in the wrong slot cannot match the file
            // it is compared with.
            wav.DataBytes = 600 + 100 * (name[1] - '0');
            AddWav(QLatin1String(name), wav);
        }
    }
    // An empty result means that nothing was stored in the slot, and the tests below use it to
    // show that an upload never began.
    [[nodiscard]] QByteArray Uploaded(int partition, int index) const
    {
        const auto& files = Rig.Sim.Device.AudioFiles;
        const auto it = files.find({partition, index});
        return it == files.end() ? QByteArray() : it->second;
    }
    // A function that was never requested has no counter, which is read here as 0.
    [[nodiscard]] int Requests(int function) const
    {
        const auto& by = Rig.Sim.Logger.Counters.ByFunction;
        const auto it = by.find(function);
        return it == by.end() ? 0 : it->second;
    }
};

TEST_F(TAudioScriptRun, UploadsEachMessageIntoItsSlotBetweenStopAndStart)
{
    const QString script = WriteScript("0,1,m1\n\n3,11,m2\n2,40,\"m3\"\n");
    // The answer has to be queued before Run, which asks for it before it sends anything.
    Prompter.QueueResult(TModalResult::Yes);
    EXPECT_EQ(Script.Run(script, Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Succeeded);
    EXPECT_EQ(Uploaded(0, 1), ReadAll(QDir(Sounds).filePath(QStringLiteral("m1.lsf"))));
    EXPECT_EQ(Uploaded(3, 11), ReadAll(QDir(Sounds).filePath(QStringLiteral("m2.lsf"))));
    EXPECT_EQ(Uploaded(2, 40), ReadAll(QDir(Sounds).filePath(QStringLiteral("m3.lsf"))));
    // The 700 data bytes of m1 are one full page of 528 and a rest of 172. The file adds 2 bytes,
    // and another 257 because the last page is not full; a sound that ends on a page boundary,
    // such as the 22-page one above, has just the 2.
    EXPECT_EQ(Uploaded(0, 1).size(), 2 + 528 + 172 + 257);
    EXPECT_EQ(Rig.Sim.Device.AudioFiles.size(), 3u);
    EXPECT_TRUE(Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(Requests(kStopFunction), 1);
    EXPECT_EQ(Requests(kStartFunction), 1);
    // The stop came before the first block and the start after the last.
    const auto& log = Rig.Sim.Logger.RequestLog;
    // Repeats in a row are folded into one, so the number of audio blocks does not matter: 9, 28,
    // 28, 28, 8 becomes 9, 28, 8. A start between two blocks would remain visible as an extra
    // element.
    std::vector<int> order;
    for (const TPmFrame& f : log)
        if (f.Function == kStopFunction || f.Function == kStartFunction || f.Function == kAudioFunction)
            if (order.empty() || order.back() != f.Function)
                order.push_back(f.Function);
    EXPECT_EQ(order, (std::vector<int>{kStopFunction, kAudioFunction, kStartFunction}));
    EXPECT_EQ(Bars, (QList<bool>{true, false}));
    EXPECT_EQ(Prompter.Messages().last(), "Audio script completed.");
}

TEST_F(TAudioScriptRun, DeclinedOrInvalidRunsLeaveTheDeviceAlone)
{
    Prompter.QueueResult(TModalResult::No);
    EXPECT_EQ(Script.Run(WriteScript("0,1,m1"), Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Declined);
    Prompter.QueueResult(TModalResult::Yes);
    // The first entry is good and could have been sent. The whole script is checked before the
    // first request, so one bad entry keeps the entire run away from the logger.
    EXPECT_EQ(Script.Run(WriteScript("0,1,m1\n0,49,m2"), Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Invalid);
    EXPECT_EQ(Prompter.Messages().last(), "Script contains errors. Edit and try again");
    // This total covers both runs above, the declined one and the invalid one.
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, 0);
    EXPECT_TRUE(Bars.isEmpty());
}

TEST_F(TAudioScriptRun, AbortAtTheThirdUploadKeepsTheFirstTwoAndStartsThePrograms)
{
    const QString script = WriteScript("0,1,m1\n0,2,m2\n0,3,m3\n0,4,m4\n");
    // The status text names the file being sent, so matching on it places the Abort at the start
    // of the third upload.
    Rig.AbortOnText = QStringLiteral("m3.lsf");
    Prompter.QueueResult(TModalResult::Yes);
    EXPECT_EQ(Script.Run(script, Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Aborted);
    EXPECT_FALSE(Uploaded(0, 1).isEmpty());
    EXPECT_FALSE(Uploaded(0, 2).isEmpty());
    // Slot 4 shows that the run went no further. Slot 3 is left unchecked, being the one in
    // progress when the Abort came.
    EXPECT_EQ(Uploaded(0, 4), QByteArray());
    EXPECT_TRUE(Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(Requests(kStartFunction), 1);
    EXPECT_EQ(Prompter.Messages().last(), "Script was aborted.");
    EXPECT_EQ(Bars.last(), false);
}

// An Abort once blocks of a message went leaves part of that message in the
// logger's slot: the run says so, naming the slot, as a Send does.
TEST_F(TAudioScriptRun, AnAbortAfterPartOfAMessageWentNamesItsSlot)
{
    // The second message goes to a slot whose partition and index differ from those of its
    // neighbours, so a message that named the wrong entry would be noticed.
    const QString script = WriteScript("0,1,m1\n3,11,m2\n0,3,m3\n");
    // Matching on the second block lets the first one through. That is the difference from the
    // test above, where the Abort comes as the file begins and the closing message is the short
    // one.
    Rig.AbortOnText = QStringLiteral("m2.lsf (Block 2");
    Prompter.QueueResult(TModalResult::Yes);
    EXPECT_EQ(Script.Run(script, Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Aborted);
    EXPECT_FALSE(Uploaded(3, 11).isEmpty()) << "blocks of the second message went in";
    EXPECT_EQ(Uploaded(0, 3), QByteArray());
    EXPECT_TRUE(Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(Prompter.Messages().last(),
              "Script was aborted.\r\n\r\nPart of the sound file went to the logger before the send ended: the "
              "logger may hold part of it in message 11 of partition 3. Send the file again to replace it.");
}

// Another window converts a WAV file of the same name while the run
// uploads (its sound file lies beside the WAV file, where this run's does):
// each slot gets what this run converted and checked for its partition,
// never the other window's file, which is too long for it.
TEST_F(TAudioScriptRun, EachSlotGetsWhatTheRunConvertedWhateverAnotherWindowWritesBeside)
{
    const QString script = WriteScript("0,1,m1\n0,2,m2\n");
    const QString m2 = QDir(Sounds).filePath(QStringLiteral("m2.lsf"));
    // The expected bytes are worked out from the WAV file and not read from m2.lsf, since that
    // file is overwritten during the run.
    const QByteArray converted = SoundFileBytes(CheckWaveFile(QDir(Sounds).filePath(QStringLiteral("m2.wav"))).Samples);
    // At 30 pages the sound is well over the 22 that are already refused for partition 0.
    const QByteArray others = SoundFileBytes(QByteArray(30 * kSoundPageBytes, char(0x90)));
    bool written = false;
    Rig.Sim.Logger.OnRequest = [&](const TPmFrame& request) {
        // The overwrite happens once, at the first audio request. By then validation has converted
        // m2 but the run is still sending m1, so a run that read m2.lsf again would pick up the
        // wrong file.
        if (written || request.Function != kAudioFunction)
            return;
        written = WriteAll(m2, others);
    };
    Prompter.QueueResult(TModalResult::Yes);
    EXPECT_EQ(Script.Run(script, Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Succeeded);
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    Rig.Sim.Logger.OnRequest = nullptr;
    // Had the other file not been written, the comparison below would pass without proving
    // anything.
    ASSERT_TRUE(written);
    EXPECT_EQ(Uploaded(0, 2), converted);
}

// The window holds an Abort until the command it cut has ended, so the
// flag stays set through the way back: the restart is still sent, the
// programs run again, and the run tells it was aborted. A logger that then
// refuses the start is told as not logging.
TEST_F(TAudioScriptRun, AHeldAbortStillStartsTheProgramsAgain)
{
    const struct {
        const char* Name;
        bool RefuseStart;
        bool Running;
        // Null means that the last message is not fixed for the case. The test then looks for the
        // restart error anywhere among the messages.
        const char* Last;
    } cases[] = {
        {"the logger takes the start", false, true, "Script was aborted."},
        {"the logger refuses the start", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The flag is still set from the case before, because nothing in this test clears it
        // during a run.
        Rig.AbortFlag = false;
        Rig.Sim.Device.ProgramsRunning = true;
        // No function has the number -1, so the first case refuses nothing.
        Rig.Sim.Logger.Faults.NakFunction = c.RefuseStart ? kStartFunction : -1;
        Prompter.Clear();
        // The request counters run on from case to case, so the starts of this run are counted as
        // a difference.
        const int startsBefore = Requests(kStartFunction);
        Rig.AbortOnText = QStringLiteral("m2.lsf");
        // The bar shown again does not clear a held Abort.
        const TAudioScript::TAbortBar heldBar = [this](bool show) { Bars << show; };
        Prompter.QueueResult(TModalResult::Yes);
        // A refused restart outweighs the Abort in the outcome: the run is reported as failed,
        // although the message about the Abort is still shown.
        EXPECT_EQ(Script.Run(WriteScript("0,1,m1\n0,2,m2\n0,3,m3\n"), Rig.Comms, heldBar),
                  c.RefuseStart ? TAudioScript::TRunOutcome::Failed : TAudioScript::TRunOutcome::Aborted);
        EXPECT_TRUE(Rig.AbortFlag) << "the Abort was held through the run";
        EXPECT_EQ(Uploaded(0, 3), QByteArray());
        EXPECT_EQ(Requests(kStartFunction) - startsBefore >= 1, true) << "the start request was sent";
        EXPECT_EQ(Rig.Sim.Device.ProgramsRunning, c.Running);
        const QStringList shown = Prompter.Messages();
        EXPECT_TRUE(shown.contains(QStringLiteral("Script was aborted."))) << qPrintable(shown.join(QLatin1Char('|')));
        if (c.Last)
            EXPECT_EQ(shown.last(), QString::fromLatin1(c.Last));
        else
            EXPECT_TRUE(shown.contains(QStringLiteral("Error restarting device software."))) << qPrintable(shown.join(QLatin1Char('|')));
        EXPECT_EQ(Bars.last(), false);
    }
}

TEST_F(TAudioScriptRun, AFailedStopUploadsNothingButStillStartsThePrograms)
{
    Rig.Sim.Logger.Faults.NakFunction = kStopFunction;
    Prompter.QueueResult(TModalResult::Yes);
    EXPECT_EQ(Script.Run(WriteScript("0,1,m1"), Rig.Comms, AbortBar), TAudioScript::TRunOutcome::Failed);
    EXPECT_TRUE(Rig.Sim.Device.AudioFiles.empty());
    // The programs may have stopped even though the stop was refused, so the start is sent
    // regardless.
    EXPECT_EQ(Requests(kStartFunction), 1);
    const QStringList shown = Prompter.Messages();
    // The line after this one indexes the message before the last, so at least two are needed.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], "Error stopping device software. Audio script will not be sent.");
    EXPECT_EQ(shown.last(), "Audio script failed.");
}

TEST_F(TAudioScriptRun, AnErrorDuringTheUploadsStillStartsThePrograms)
{
    // The status callback throws when the second file begins.
    auto previous = Rig.Comms.OnStatus;
    // The wrapper hands every other text on to the rig's own callback, so the first file goes
    // through as usual. It refers to the local copy of that callback and has to be taken out again
    // before the test ends.
    Rig.Comms.OnStatus = [&](TLoggerCommunication& sender, const QString& text, bool tx, bool rx, bool refresh) {
        if (text.contains(QLatin1String("m2.lsf")))
            throw std::runtime_error("status window gone");
        previous(sender, text, tx, rx, refresh);
    };
    Prompter.QueueResult(TModalResult::Yes);
    // The exception reaches the caller, but not before the run has sent the start and hidden the
    // bar, as the checks below show.
    EXPECT_THROW((void)Script.Run(WriteScript("0,1,m1\n0,2,m2"), Rig.Comms, AbortBar), std::runtime_error);
    Rig.Comms.OnStatus = previous;
    EXPECT_FALSE(Uploaded(0, 1).isEmpty());
    EXPECT_TRUE(Rig.Sim.Device.ProgramsRunning);
    EXPECT_EQ(Requests(kStartFunction), 1);
    EXPECT_EQ(Bars.last(), false);
}

} // namespace

} // namespace audio_script_test
