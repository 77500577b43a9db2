/*
 * Exercises TIniFile through its public calls: lookups in text parsed from memory, and writes to
 * real files whose bytes are then compared. The reading tests go through FromText and touch no
 * disk. Those that write each make their own QTemporaryDir, which is removed with the test, so no
 * test depends on another. Within a writing test the steps do build on each other, since each
 * expected file content is the sum of the writes before it.
 */
#include "TIniFile.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <gtest/gtest.h>

namespace t_ini_file_test {

namespace {

// One lookup. Expected tells a missing key (nullptr) from a key with an empty value (""), which
// the reader must not mix up.
struct TReadCase {
    const char* Label;
    QByteArray Text;
    const char* Section;
    const char* Key;
    const char* Expected; // nullptr: the default
};

TEST(TIniFileTest, ReadsValuesWhateverTheCaseAndLineEnds)
{
    // The lone byte FC is not valid UTF-8 and C3 BC is, yet both must read as the same letter, so
    // the reader has to decide by the bytes. When adding cases, mind that a \x escape swallows
    // each hex digit after it: "\xFCller" ends at the l, but "\xFCber" would not compile as meant.
    const TReadCase cases[] = {
        {"crlf", "[Logger]\r\nName=River\r\n", "Logger", "Name", "River"},
        {"lf only", "[Logger]\nName=River\n", "Logger", "Name", "River"},
        {"case of section and key", "[LOGGER]\r\nname=River\r\n", "logger", "NAME", "River"},
        {"blanks around key and value", "[Logger]\r\n  Name  =  River bank \r\n", "Logger", "Name", "River bank"},
        {"value holding =", "[C]\r\nK=a=b\r\n", "C", "K", "a=b"},
        {"empty value", "[Profiles]\r\nRiver=\r\n", "Profiles", "River", ""},
        {"first of a repeated key", "[C]\r\nK=1\r\nK=2\r\n", "C", "K", "1"},
        {"key in another section", "[A]\r\nK=1\r\n[B]\r\n", "B", "K", nullptr},
        {"key before any section", "K=1\r\n[A]\r\n", "A", "K", nullptr},
        {"comment line", "[A]\r\n;K=1\r\n", "A", ";K", nullptr},
        {"missing last line end", "[A]\r\nK=1", "A", "K", "1"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\nK=1\r\n", "A", "K", "1"},
        {"ansi text", "[A]\r\nK=M\xFCller\r\n", "A", "K", "M\u00fcller"},
        {"utf-8 text", "[A]\r\nK=M\xC3\xBCller\r\n", "A", "K", "M\u00fcller"},
        {"unclosed bracket is no section", "[A]\r\n[B\r\nK=1\r\n", "A", "K", "1"},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const TIniFile ini = TIniFile::FromText(c.Text);
        // The default is a text that no case stores, so a fallback cannot pass for a value that
        // was found.
        const QString expected = c.Expected ? QString::fromUtf8(c.Expected) : QStringLiteral("<default>");
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.Section), QString::fromUtf8(c.Key), QStringLiteral("<default>")),
                  expected);
    }
}

TEST(TIniFileTest, NumbersAndBooleansFallBackToTheDefault)
{
    // A number must parse as a whole: 12a gives the default 7, not 12, while 0x10 is read as
    // hexadecimal 16.
    const TIniFile ini = TIniFile::FromText("[A]\r\nI=-3\r\nH=0x10\r\nBad=12a\r\nEmpty=\r\nT=1\r\nF=0\r\nB=yes\r\n");
    EXPECT_EQ(ini.ReadInteger("A", "I", 7), -3);
    EXPECT_EQ(ini.ReadInteger("A", "H", 7), 16);
    EXPECT_EQ(ini.ReadInteger("A", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("A", "Empty", 7), 7);
    EXPECT_EQ(ini.ReadInteger("A", "Missing", 7), 7);
    // The defaults here are the opposite of the stored values, so falling back would fail the
    // check.
    EXPECT_TRUE(ini.ReadBool("A", "T", false));
    EXPECT_FALSE(ini.ReadBool("A", "F", true));
    EXPECT_TRUE(ini.ReadBool("A", "B", true));
}

TEST(TIniFileTest, WritesReachTheFileAtOnceInOrderWithCrlf)
{
    QTemporaryDir dir;
    // The file does not exist yet: the object starts without sections and the first write creates
    // it.
    const QString path = dir.filePath("p.ini");
    TIniFile ini(path);
    EXPECT_FALSE(ini.SectionExists("Logger"));
    ASSERT_TRUE(ini.WriteString("Logger", "Name", "River"));
    EXPECT_EQ(ReadAll(path), QByteArray("[Logger]\r\nName=River\r\n"));
    ASSERT_TRUE(ini.WriteInteger("Logger", "CommsAddr", -3));
    ASSERT_TRUE(ini.WriteString("Profiles", "River", ""));
    ASSERT_TRUE(ini.WriteBool("Logger", "Slow", true));
    ASSERT_TRUE(ini.WriteString("logger", "NAME", "Lake")); // replaces in place, keeps the stored spelling
    // Slow was written after Profiles was added but still stands under Logger, because a new key
    // goes to the end of its own section.
    EXPECT_EQ(ReadAll(path), QByteArray("[Logger]\r\nName=Lake\r\nCommsAddr=-3\r\nSlow=1\r\n[Profiles]\r\nRiver=\r\n"));

    // A second object on the same file sees the change and its writes are seen.
    TIniFile other(path);
    EXPECT_EQ(other.ReadString("Logger", "Name", ""), "Lake");
    ASSERT_TRUE(other.WriteString("Profiles", "1234", ""));
    // ini was created before other wrote 1234, so it must notice the changed file rather than
    // answer from what it read earlier.
    EXPECT_EQ(ini.ReadSection("Profiles"), QStringList({"River", "1234"}));
}

TEST(TIniFileTest, EraseAndDeleteKeepEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    ASSERT_TRUE(WriteAll(path, "; kept comment\r\n[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n[C]\r\nW=4\r\n"));
    TIniFile ini(path);
    ASSERT_TRUE(ini.DeleteKey("a", "x"));
    ASSERT_TRUE(ini.EraseSection("b"));
    // Removing what is not there counts as success, for sections and for keys.
    ASSERT_TRUE(ini.EraseSection("Missing"));
    ASSERT_TRUE(ini.DeleteKey("Missing", "X"));
    ASSERT_TRUE(ini.WriteString("A", "New", "5"));
    // New stands before the blank line that ends section A, so the spacing between sections
    // survives.
    EXPECT_EQ(ReadAll(path), QByteArray("; kept comment\r\n[A]\r\nY=2\r\nNew=5\r\n\r\n[C]\r\nW=4\r\n"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"A", "C"}));
    const auto values = ini.ReadSectionValues("A");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], std::make_pair(QString("New"), QString("5")));
}

TEST(TIniFileTest, RefusedWritesLeaveTheFileUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    const QByteArray before = "[A]\r\nK=1\r\n";
    ASSERT_TRUE(WriteAll(path, before));
    struct TCase {
        const char* Label;
        QString Section, Key, Value;
    };
    // Each of these would read back as something else if stored. The first value would open a
    // section Logger of its own, and key a=b with value 1 would come back as key a with value b=1.
    // The key of two blanks is empty once trimmed.
    const TCase cases[] = {
        {"line break in value", "A", "K", "1\r\n[Logger]"},
        {"line feed in value", "A", "K", "x\ny"},
        {"= in key", "A", "a=b", "1"},
        {"empty key", "A", "  ", "1"},
        {"bracket key", "A", "[B]", "1"},
        {"section with ]", "A]x", "K", "1"},
        {"line break in section", "A\nB", "K", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // A new object for each case, so that Failed() can only stem from this case's write.
        TIniFile ini(path);
        EXPECT_FALSE(ini.WriteString(c.Section, c.Key, c.Value));
        EXPECT_TRUE(ini.Failed());
        EXPECT_EQ(ReadAll(path), before);
    }
}

TEST(TIniFileTest, WriteIntoMissingFolderFailsAndIsReported)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("missing/p.ini"));
    EXPECT_FALSE(ini.WriteString("A", "K", "1"));
    EXPECT_TRUE(ini.Failed());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/p.ini")));
}

TEST(TIniFileTest, AGroupOfWritesReplacesTheFileOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    ASSERT_TRUE(WriteAll(path, "[Logger]\r\nName=River\r\n[Connection]\r\nType=5\r\nPort=7700\r\n"));
    std::vector<QByteArray> replaces;
    // Declared after replaces, which the callback holds by reference, so the watch is destroyed
    // first.
    const TIniFile::TReplaceWatch watch([&](const QString& file, const QByteArray& text) {
        EXPECT_EQ(file, path);
        replaces.push_back(text);
    });
    TIniFile ini(path);
    ini.BeginUpdate();
    // Connection is the last section, so erasing and rebuilding it puts it back in the same place.
    ini.EraseSection("Connection");
    EXPECT_TRUE(ini.WriteInteger("Connection", "Type", 5));
    EXPECT_TRUE(ini.WriteInteger("Connection", "Port", 7781));
    EXPECT_EQ(ini.ReadInteger("Connection", "Port", 0), 7781) << "the group reads its own writes";
    EXPECT_EQ(TIniFile(path).ReadInteger("Connection", "Port", 0), 7700) << "others see the file unchanged";
    EXPECT_TRUE(replaces.empty()) << "nothing is written before the group ends";
    EXPECT_TRUE(ini.EndUpdate());
    // One erase and two writes end in a single replace.
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(ReadAll(path), QByteArray("[Logger]\r\nName=River\r\n[Connection]\r\nType=5\r\nPort=7781\r\n"));

    // A group that changes nothing writes nothing; a refused write in a group
    // is reported while the others are stored.
    ini.BeginUpdate();
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(replaces.size(), 1u);
    ini.BeginUpdate();
    EXPECT_FALSE(ini.WriteString("Logger", "Description", "two\nlines"));
    EXPECT_TRUE(ini.WriteString("Logger", "SerialNo", "77"));
    // False means that some write of the group was refused, not that nothing was stored: SerialNo
    // is in the file.
    EXPECT_FALSE(ini.EndUpdate());
    EXPECT_EQ(replaces.size(), 2u);
    EXPECT_EQ(TIniFile(path).ReadString("Logger", "SerialNo", ""), "77");
}

TEST(TIniFileTest, AGroupOnAFileThatCannotBeWrittenFailsAtItsEnd)
{
    QTemporaryDir dir;
    TIniFile missing(dir.filePath("missing/p.ini"));
    missing.BeginUpdate();
    // Inside a group, true only means the write was accepted. Disk errors show in the result of
    // EndUpdate, so callers must check that too.
    EXPECT_TRUE(missing.WriteString("A", "K", "1")) << "the group holds the write";
    EXPECT_FALSE(missing.EndUpdate());
    EXPECT_TRUE(missing.Failed());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/p.ini")));
}

TEST(TIniFileTest, WritingRemovesWhatAnInterruptedReplaceLeftBehind)
{
    QTemporaryDir dir;
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    struct TCase {
        const char* Name;
        bool Old;
        bool Removed;
    };
    // A leftover is an .ini or .dat name followed by a dot and six characters, and it must be old.
    // AbC12 has five characters, bak three, and notes.txt has another extension, so those stay.
    const TCase cases[] = {
        {"River.ini.AbC123", true, true},
        {"202601_1.dat.xYz9Qa", true, true},
        {"ProfileList.ini.QWERTY", false, false}, // may be a replace in progress
        {"River.ini", true, false},
        {"River.ini.bak", true, false},
        {"notes.txt.AbC123", true, false},
        {"River.ini.AbC12", true, false},
    };
    for (const TCase& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        ASSERT_TRUE(WriteAll(path, "half"));
        if (c.Old) {
            // WriteAll leaves the current time on the file, so it is set back an hour afterwards.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    // The file written shares no name with the leftovers: the clearing covers the folder, not just
    // the target's own remains.
    TIniFile ini(dir.filePath("Other.ini"));
    ASSERT_TRUE(ini.WriteString("A", "K", "1"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.Name))), !c.Removed);
    }
}

TEST(TIniFileTest, RandomTextNeverBreaksTheReaderAndRoundTrips)
{
    // Whatever the reader accepts, writing it out and reading that again
    // gives the same sections, keys and values.
    std::mt19937 rng(7);
    // No byte here can continue a UTF-8 sequence, so a text holding C3 or FC is never valid UTF-8
    // and tests the other decoding.
    const char alphabet[] = "[]=;\r\n aZ09\xC3\xFC";
    for (int round = 0; round < 500; ++round) {
        QByteArray text;
        // Lengths run from 0 to 79, so empty text occurs too.
        const int n = int(rng() % 80);
        for (int i = 0; i < n; ++i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        const TIniFile first = TIniFile::FromText(text);
        const TIniFile second = TIniFile::FromText(first.ToText());
        // The parsed contents are compared, not the texts, as ToText need not repeat the input
        // byte for byte. The input is shown in hex because it may hold line ends and bytes that do
        // not print.
        ASSERT_EQ(first.ReadSections(), second.ReadSections()) << text.toHex().constData();
        for (const QString& s : first.ReadSections())
            ASSERT_EQ(first.ReadSectionValues(s), second.ReadSectionValues(s)) << text.toHex().constData();
    }
}

} // namespace

} // namespace t_ini_file_test
