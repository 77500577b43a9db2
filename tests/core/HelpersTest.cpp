// ctest-label: regional
#include "DpiScaling.h"
#include "FormGeometry.h"
#include "NumericKeyFilter.h"


#include <gtest/gtest.h>

namespace helpers_test {

namespace {

TEST(FilterNumericKeyTest, AcceptsWhatANumberCanHold)
{
    // Outside a numeric edit the letter passes. In one, only ASCII digits, the point where
    // allowed, and the control codes 3, 8, 22 and 24 can pass, with 22 (Ctrl+V) depending on the
    // clipboard text. Enter, Tab and Escape are refused like other characters.
    const struct {
        const char* Name;
        QChar Key;
        bool PointAllowed;
        bool NumericEdit;
        const char* Clipboard; // nullptr: cannot be read
        bool Accepted;
    } rows[] = {
        {"digit", u'7', false, true, "", true},
        {"digit in any edit", u'0', false, false, "", true},
        {"letter in another kind of edit", u'a', false, false, "", true},
        {"letter", u'a', true, true, "", false},
        {"non-ASCII digit", QChar(0x0663), true, true, "", false},
        {"point allowed", u'.', true, true, "", true},
        {"point refused", u'.', false, true, "", false},
        {"comma", u',', true, true, "", false},
        {"minus", u'-', true, true, "", false},
        {"space", u' ', true, true, "", false},
        {"Ctrl+C", QChar(3), false, true, "", true},
        {"Backspace", QChar(8), false, true, "", true},
        {"Ctrl+X", QChar(24), false, true, "", true},
        {"Enter", QChar(13), true, true, "", false},
        {"Escape", QChar(27), true, true, "", false},
        {"Tab", QChar(9), true, true, "", false},
        {"Ctrl+A", QChar(1), true, true, "", false},
        {"Ctrl+Z", QChar(26), true, true, "", false},
        {"paste digits", QChar(22), false, true, "12345", true},
        {"paste decimal where the point is allowed", QChar(22), true, true, "12.5", true},
        {"paste decimal into a digits-only field", QChar(22), false, true, "12.5", false},
        {"paste negative", QChar(22), true, true, "-5", false},
        {"paste with blank", QChar(22), true, true, "1 2", false},
        {"paste nothing", QChar(22), false, true, "", true},
        {"paste holding Ctrl+V", QChar(22), true, true, "1\x16", false},
        {"unreadable clipboard", QChar(22), true, true, nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Counts the reads because a filter that applied itself to each pasted character would
        // meet the code 22 in "1\x16" and read the clipboard again. That row must be refused after
        // a single read.
        int reads = 0;
        const TClipboardReader clipboard = [&]() -> std::optional<QString> {
            ++reads;
            if (!row.Clipboard)
                return std::nullopt;
            return QString::fromLatin1(row.Clipboard);
        };
        EXPECT_EQ(FilterNumericKey(row.Key, row.PointAllowed, row.NumericEdit, clipboard), row.Accepted);
        EXPECT_LE(reads, 1) << "the clipboard is read at most once";
    }
    // A missing reader counts as an unreadable clipboard: the paste is refused, not let through
    // unchecked.
    EXPECT_FALSE(FilterNumericKey(QChar(22), true, true)) << "no clipboard reader";
}

TEST(ScaleForDpiTest, RoundsUp)
{
    // The result is value * dpi / 96 rounded towards plus infinity: 10 at 120 gives 12.5 and so
    // 13, while -10 gives -12.5 and so -12. Adding 95 before an integer division works only for
    // positive values; for -10 it would give -11.
    const struct {
        int Value;
        int PixelsPerInch;
        int Expected;
    } rows[] = {
        {20, 96, 20}, {20, 120, 25}, {10, 120, 13}, {0, 144, 0}, {1, 97, 2}, {-10, 120, -12}, {16, 192, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Value << " at " << row.PixelsPerInch);
        EXPECT_EQ(ScaleForDpi(row.Value, row.PixelsPerInch), row.Expected);
    }
}

TEST(FitToDesktopTest, KeepsTheWindowOnTheDesktop)
{
    // A negative origin moves to 0 and the size shrinks by the same amount, so the far edge stays
    // put: -30 + 800 = 770. Past the far edge the window moves instead: 1920 - 800 = 1120. The
    // minimum size outranks both the shrinking and the desktop, so a 2000 wide minimum ends at
    // 1920 - 2000 = -80, with its right edge on the desktop's.
    const QSize desktop(1920, 1080);
    const struct {
        const char* Name;
        QRect Window;
        QSize Minimum;
        QRect Expected;
    } rows[] = {
        {"inside", {100, 50, 800, 600}, {400, 300}, {100, 50, 800, 600}},
        {"left of the origin shrinks", {-30, 50, 800, 600}, {400, 300}, {0, 50, 770, 600}},
        {"left of the origin, never below the minimum", {-30, 50, 800, 600}, {800, 300}, {0, 50, 800, 600}},
        {"above the origin shrinks", {10, -40, 800, 600}, {400, 300}, {10, 0, 800, 560}},
        {"larger than the desktop", {0, 0, 2500, 1400}, {400, 300}, {0, 0, 1920, 1080}},
        {"past the right edge moves back", {1500, 100, 800, 600}, {400, 300}, {1120, 100, 800, 600}},
        {"past the bottom edge moves back", {100, 900, 800, 600}, {400, 300}, {100, 480, 800, 600}},
        {"minimum larger than the desktop", {0, 0, 2000, 600}, {2000, 300}, {-80, 0, 2000, 600}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FitToDesktop(row.Window, desktop, row.Minimum), row.Expected);
    }
}

} // namespace

} // namespace helpers_test
