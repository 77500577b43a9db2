/*
 * Checks the text side of a terminal: what a key press sends and leaves in the memo, how received
 * bytes are cut and shown, and where and how a capture is written. Most tests compare returned
 * values alone; the last one also writes real files in a temporary folder.
 */
#include "TerminalText.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace terminal_text_test {

namespace {

// The byte sent is the low half of the UTF-16 code, 0x20AC giving 0xAC, while the memo gets the
// whole character. Backspace is sent in each case but never removes a line end: "OK\r\nab" loses
// its b, "OK\r\n" stays.
TEST(TerminalTextTest, KeySendsItsLowByteAndEchoes)
{
    struct TCase {
        const char* Name;
        QString Memo;
        char16_t Code;
        QByteArray Sent;
        QString Shown;
    } const cases[] = {
        {"letter echoed", "at", u'i', "i", "ati"},
        {"Enter sends CR and ends the line on screen", "at", 13, "\r", "at\n"},
        {"Backspace after Enter keeps the line end", "at\n", 8, "\b", "at\n"},
        {"euro sends AC and shows the whole character", "", 0x20AC, "\xAC", QString(QChar(0x20AC))},
        {"Backspace after a received line end", "OK\r\n", 8, "\b", "OK\r\n"},
        {"Backspace after two typed characters on a new line", "OK\r\nab", 8, "\b", "OK\r\na"},
        {"Backspace after one typed character", "OK\r\nq", 8, "\b", "OK\r\n"},
        {"Backspace in an empty memo", "", 8, "\b", ""},
        {"Tab is sent, not shown", "x", 9, "\t", "x"},
        {"escape is sent, not shown", "x", 27, "\x1B", "x"},
        {"blank is shown", "x", 32, " ", "x "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTerminalKey key = TerminalKeyPress(c.Memo, c.Code);
        EXPECT_EQ(key.Send, c.Sent);
        EXPECT_EQ(key.Text, c.Shown);
    }
}

// Enter has already put a line end in the memo, so one leading break of the answer is dropped; the
// closing one stays.
TEST(TerminalTextTest, AnswerAfterEnterShowsNoSecondLineBreak)
{
    struct TCase {
        const char* Name;
        QString Received;
        bool AfterEnter;
        QString Shown;
    } const cases[] = {
        {"answer after Enter", "\r\nOK\r\n", true, "OK\r\n"},
        {"bare line feed after Enter", "\nOK", true, "OK"},
        {"carriage return alone after Enter", "\r", true, ""},
        {"text after Enter", "RING", true, "RING"},
        {"answer without Enter before it", "\r\nOK\r\n", false, "\r\nOK\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShownReceivedText(c.Received, c.AfterEnter), c.Shown);
    }
}

TEST(TerminalTextTest, ReceivedBlockEndsAtItsFirstZeroByte)
{
    // The explicit length keeps the bytes after the zero; built from the literal alone, the array
    // would already end there.
    EXPECT_EQ(ReceivedPart(QByteArray("OK\r\n\0tail", 9)), QByteArray("OK\r\n"));
    EXPECT_EQ(ReceivedPart(QByteArray("\0x", 2)), QByteArray());
    EXPECT_EQ(ReceivedPart("no zero"), QByteArray("no zero"));
}

TEST(TerminalTextTest, CaptureFileStaysInTheChosenFolder)
{
    struct TCase {
        const char* Name;
        const char* Chosen;
        const char* Path;
    } const cases[] = {
        {"plain", "/data/logs/cap.txt", "/data/logs/cap.txt"},
        {"dots in the folder are resolved", "/data/logs/../other/cap.txt", "/data/other/cap.txt"},
        {"a folder alone is no file", "/data/logs/", ""},
        {"parent is no file", "/data/logs/..", ""},
        {"current is no file", "/data/logs/.", ""},
        {"backslashes are part of the name", "/data/logs/..\\x.txt", "/data/logs/..\\x.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Qt compares null and empty QStrings as equal, so a refused choice may come back in
        // either form.
        EXPECT_EQ(CaptureFilePath(c.Chosen), QString(c.Path));
    }
}

TEST(TerminalTextTest, CaptureAppendsAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cap.txt");
    ASSERT_TRUE(AppendCapture(path, "one\r\n").Ok);
    ASSERT_TRUE(AppendCapture(path, "two").Ok);
    EXPECT_EQ(ReadAll(path), QByteArray("one\r\ntwo"));
    // The folder does not exist, so the call has to fail with a message rather than create it.
    const TCaptureWrite missing = AppendCapture(dir.filePath("missing/cap.txt"), "x");
    EXPECT_FALSE(missing.Ok);
    EXPECT_FALSE(missing.Message.isEmpty());
    // On Linux this device can be opened, but a write to it fails for lack of space. Systems
    // without it skip the check.
    if (QFile::exists("/dev/full")) {
        EXPECT_FALSE(AppendCapture("/dev/full", QByteArray(1 << 16, 'x')).Ok);
    }
}

} // namespace

} // namespace terminal_text_test
