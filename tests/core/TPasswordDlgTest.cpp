/*
 * Types into the password dialog with simulated keys and checks that Enter accepts, Escape rejects
 * and the typed text comes back unchanged either way.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "TPasswordDlg.h"

namespace t_password_dlg_test {

TEST(TPasswordDlg, EnterAcceptsAndEscapeRejects)
{
    struct TCase {
        const char* Name;
        const char* Typed;
        Qt::Key Key;
        int Result;
    };
    // Enter must accept even an empty edit, and the blanks around the word must survive in Text.
    const TCase cases[] = {
        {"enter with empty edit", "", Qt::Key_Return, QDialog::Accepted},
        {"enter with text", " vexmor ", Qt::Key_Return, QDialog::Accepted},
        {"escape", "vexmor", Qt::Key_Escape, QDialog::Rejected},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPasswordDlg dialog(nullptr);
        dialog.show();
        // The edit is looked up by object name, so renaming it in the dialog stops this test here.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromUtf8(c.Typed));
        QTest::keyClick(edit, c.Key);
        EXPECT_EQ(dialog.result(), c.Result);
        EXPECT_EQ(dialog.Text(), QString::fromUtf8(c.Typed)) << "the caller trims, not the dialog";
    }
}

} // namespace t_password_dlg_test
