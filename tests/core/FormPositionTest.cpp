/*
 * Checks that windows come back where they were left, and that deleting a grid row shifts the rest
 * up. A form's object name selects a settings key; saving writes the place and window state there,
 * and restoring applies them within limits set by the designed size and the desktop. The position
 * tests create a TTempSettings before touching any key, because they count on starting with
 * nothing stored. The dialog test runs the same pair of calls from the show and close handlers.
 */
#include "FormPosition.h"
#include "GridRows.h"

#include "Registry.h"
#include "TestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <QShowEvent>

#include <optional>

namespace form_position_test {

namespace {

// A window of the designed size 400 x 300 at (20, 30).
std::unique_ptr<QWidget> MakeForm(const char* objectName, bool fixedSize)
{
    // The form is never shown here, so it has no frame and its position equals that of its client
    // area. Only the fixed variant starts with a minimum size; for the other, a minimum of 400 x
    // 300 after restoring must come from RestoreFormPosition.
    auto form = std::make_unique<QDialog>();
    form->setObjectName(QString::fromLatin1(objectName));
    form->move(20, 30);
    if (fixedSize)
        form->setFixedSize(400, 300);
    else
        form->resize(400, 300);
    return form;
}

// Writes only the values listed, so a name left out stands for a setting that was never stored.
void Store(const QString& key, std::initializer_list<std::pair<const char*, int>> values)
{
    auto settings = OpenAppKey(key);
    for (const auto& [name, value] : values)
        WriteKeyInt(*settings, QString::fromLatin1(name), value);
}

TEST(FormPositionTest, RestoresWhatIsStored)
{
    // WindowState 0 is normal, 1 minimized and 2 maximized. A missing Height leaves the designed
    // 300 while the other values still apply. A window stored at Left -30 with width 500 moves to
    // 0 and gives up the 30 hidden pixels, leaving 470.
    const struct {
        const char* Name;
        bool FixedSize;
        std::initializer_list<std::pair<const char*, int>> Stored;
        QRect Expected;
        bool Maximized;
    } rows[] = {
        {"first start: designed place", false, {}, {20, 30, 400, 300}, false},
        {"position and size", false, {{"Left", 50}, {"Top", 60}, {"Width", 500}, {"Height", 350}, {"WindowState", 0}},
         {50, 60, 500, 350}, false},
        {"maximized since the first start: designed place, maximized", false, {{"WindowState", 2}},
         {20, 30, 400, 300}, true},
        {"a broken place keeps the state", false, {{"Left", 50}, {"Top", 60}, {"Width", 500}, {"WindowState", 2}},
         {50, 60, 500, 300}, true},
        {"maximized with a normal place", false,
         {{"Left", 50}, {"Top", 60}, {"Width", 500}, {"Height", 350}, {"WindowState", 2}}, {50, 60, 500, 350}, true},
        {"minimized comes back normal", false,
         {{"Left", 50}, {"Top", 60}, {"Width", 500}, {"Height", 350}, {"WindowState", 1}}, {50, 60, 500, 350}, false},
        {"fixed size keeps its size", true, {{"Left", 50}, {"Top", 60}, {"Width", 500}, {"Height", 350}},
         {50, 60, 400, 300}, false},
        {"never below the designed size", false, {{"Left", 50}, {"Top", 60}, {"Width", 100}, {"Height", 100}},
         {50, 60, 400, 300}, false},
        {"left of the desktop", false, {{"Left", -30}, {"Top", 60}, {"Width", 500}, {"Height", 350}},
         {0, 60, 470, 350}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new store for each row keeps values of the previous row from filling in what this one
        // leaves out.
        TTempSettings store;
        Store(QStringLiteral("Forms/Preferences"), row.Stored);
        auto form = MakeForm("frmPreferences", row.FixedSize);
        RestoreFormPosition(form.get());
        EXPECT_EQ(form->geometry(), row.Expected) << "the place is the client area's";
        EXPECT_EQ(form->minimumSize(), QSize(400, 300));
        EXPECT_EQ(form->windowState().testFlag(Qt::WindowMaximized), row.Maximized);
    }
}

TEST(FormPositionTest, SavesUnderTheNameWithoutItsPrefix)
{
    TTempSettings store;
    auto form = MakeForm("PasswordDlg", false);
    form->move(70, 80);
    form->resize(420, 310);
    SaveFormPosition(form.get());

    // The prefix is the first three characters, whatever they are: "PasswordDlg" loses "Pas" just
    // as "frmMain" loses "frm". Dropping only a literal "frm" would look for places already stored
    // under another key.
    auto key = OpenAppKey(QStringLiteral("Forms/swordDlg"));
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Left"), -1), 70);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Top"), -1), 80);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Width"), -1), 420);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Height"), -1), 310);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("WindowState"), -1), 0);

    // The second form starts at the designed place, so the expected rectangle can only come from
    // the settings.
    auto again = MakeForm("PasswordDlg", false);
    RestoreFormPosition(again.get());
    EXPECT_EQ(QRect(again->pos(), again->size()), QRect(70, 80, 420, 310));
}

TEST(FormPositionTest, MaximizedFormKeepsItsLastNormalPlace)
{
    TTempSettings store;
    Store(QStringLiteral("Forms/Main"), {{"Left", 5}, {"Top", 6}, {"Width", 450}, {"Height", 320}});
    auto form = MakeForm("frmMain", false);
    // The form itself is still at (20, 30) with width 400. Reading back 5 and 450 therefore proves
    // that saving a maximized form updates the state and leaves the stored normal place alone.
    form->setWindowState(Qt::WindowMaximized);
    SaveFormPosition(form.get());
    auto key = OpenAppKey(QStringLiteral("Forms/Main"));
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("WindowState"), -1), 2);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Left"), -1), 5);
    EXPECT_EQ(ReadKeyInt(*key, QStringLiteral("Width"), -1), 450);
}

TEST(FormPositionTest, WindowMaximizedOnAFreshHomeOpensMaximized)
{
    TTempSettings store;
    auto first = MakeForm("frmMain", false);
    // With nothing stored, the later save has no normal place to keep, yet the state alone must be
    // enough to open the next form maximized.
    RestoreFormPosition(first.get());
    first->setWindowState(Qt::WindowMaximized);
    SaveFormPosition(first.get());

    auto next = MakeForm("frmMain", false);
    RestoreFormPosition(next.get());
    EXPECT_TRUE(next->windowState().testFlag(Qt::WindowMaximized));
}

// A dialog as the program's own are: its place restored when it is shown,
// stored when it closes.
class TPlacedDialog final : public QDialog {
public:
    explicit TPlacedDialog(QWidget* owner)
        : QDialog(owner)
    {
        // The name has to be set before the first show, since restoring looks up the settings by
        // it.
        setObjectName(QStringLiteral("frmConnection"));
        resize(300, 200);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Spontaneous show events come from the window system, for example when a minimized window
        // returns; restoring then would undo a move made since opening. The call precedes the base
        // handler because QDialog centres a dialog over its parent unless it has already been
        // moved.
        if (!event->spontaneous())
            RestoreFormPosition(this);
        QDialog::showEvent(event);
    }
    void done(int result) override
    {
        // accept() and reject() both end in done(), so either way of closing saves. Saving comes
        // first, while the dialog is still visible, as the base call hides it.
        SaveFormPosition(this);
        QDialog::done(result);
    }
};

TEST(FormPositionTest, DialogOpensOverItsOwnerThenWhereItWasLeft)
{
    TTempSettings store;
    QWidget owner;
    owner.setGeometry(100, 80, 900, 600);
    owner.show();

    std::optional<QRect> left;
    // The first opening finds nothing stored and moves the dialog; the second must reproduce that
    // place. The third reads what a restored dialog saved, so an offset between saving and
    // restoring, such as the frame's, would show again there.
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        TPlacedDialog dialog(&owner);
        dialog.show();
        if (!left) {
            EXPECT_EQ(dialog.geometry().center(), owner.geometry().center()) << "nothing stored: over its owner";
            dialog.move(dialog.pos() + QPoint(15, 25));
            left = dialog.geometry();
        } else {
            EXPECT_EQ(dialog.geometry(), *left) << "no drift from one opening to the next";
        }
        // Closing through accept() is what stores the place for the next pass.
        dialog.accept();
    }
}

TEST(DeleteGridRowTest, MovesTheRowsBelowUp)
{
    const struct {
        const char* Name;
        int Row;
        QStringList Expected;
    } rows[] = {
        {"middle row", 1, {"a", "c", "d"}},
        {"first row", 0, {"b", "c", "d"}},
        {"last row", 3, {"a", "b", "c"}},
        {"outside the grid", 4, {"a", "b", "c", "d"}},
        {"negative row", -1, {"a", "b", "c", "d"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Column 0 holds a letter and column 1 its original row number, so a row that moves only
        // in part can be noticed. The grid takes ownership of the items.
        QTableWidget grid(4, 2);
        for (int r = 0; r < 4; ++r) {
            grid.setItem(r, 0, new QTableWidgetItem(QString(QChar(u'a' + r))));
            grid.setItem(r, 1, new QTableWidgetItem(QString::number(r)));
        }
        DeleteGridRow(&grid, row.Row);
        QStringList left;
        for (int r = 0; r < grid.rowCount(); ++r)
            left << grid.item(r, 0)->text();
        EXPECT_EQ(left, row.Expected);
        // After row 1 is deleted, "c" stands in row 1 and must still have 'c' - 'a' = 2 beside it.
        for (int r = 0; r < grid.rowCount(); ++r)
            EXPECT_EQ(grid.item(r, 1)->text().toInt(), row.Expected[r].at(0).unicode() - u'a');
    }
}

} // namespace

} // namespace form_position_test

