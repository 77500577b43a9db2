/*
 * Drives the prompter's real modal dialogs from within the test and checks the value each call
 * returns. A prompter call blocks until its dialog closes, so a test first queues an action with
 * OnNextDialog and then makes the call; the action runs inside the dialog's own event loop,
 * inspects the widgets and closes the dialog. What the action saw is carried out in local
 * variables and compared after the call. Other tests cover the prompters that show no dialog, and
 * the functions that turn a stored file filter into dialog entries and add extensions to typed
 * names.
 */
#include "TGuiPrompter.h"

#include "FileFilters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace t_gui_prompter_test {

namespace {

// Runs action on the modal dialog as soon as it is shown.
void OnNextDialog(std::function<void(QWidget*)> action)
{
    // A zero timer fires when an event loop next runs, which is the modal loop started by the
    // prompter call that follows. The action therefore has to be queued before that call, once per
    // dialog. It is moved into the lambda because the timer fires after this function has
    // returned. Locals that an action captures by reference stay alive, as the test is still
    // waiting in the prompter call.
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

TEST(TGuiPrompterTest, MessageBoxGivesTheModalResultOfTheButton)
{
    // Buttons is a set of TButton flags, while Expected is a modal result, a separate kind of
    // value. The last row presses no button: closing the box with Escape has to count as its
    // Cancel button.
    const struct {
        const char* Name;
        int Buttons;
        QMessageBox::StandardButton Press; // NoButton: closed with Escape
        int Expected;
    } rows[] = {
        {"Yes of Yes/No", TButton::YesNo, QMessageBox::Yes, TModalResult::Yes},
        {"No of Yes/No", TButton::YesNo, QMessageBox::No, TModalResult::No},
        {"OK", TButton::Ok, QMessageBox::Ok, TModalResult::Ok},
        {"Cancel of Yes/Cancel", TButton::Yes | TButton::Cancel, QMessageBox::Cancel, TModalResult::Cancel},
        {"Retry", TButton::Abort | TButton::Retry | TButton::Ignore, QMessageBox::Retry, TModalResult::Retry},
        {"Escape with Cancel", TButton::Yes | TButton::Cancel, QMessageBox::NoButton, TModalResult::Cancel},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        OnNextDialog([press = row.Press](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            // reject() is what the Escape key leads to in a dialog, so no key event has to be
            // sent.
            if (press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(press)->click();
        });
        TGuiPrompter prompter;
        EXPECT_EQ(prompter.ShowMessageBox(QStringLiteral("text"), TDialogType::Confirmation, row.Buttons),
                  row.Expected);
    }
}

TEST(TGuiPrompterTest, TheNamedDefaultButtonIsTheOneEnterPresses)
{
    // OK/Ignore and Yes/No/Ignore each appear with two different defaults, so a box that picked
    // its default from the button set alone would fail one row of the pair.
    const struct {
        const char* Name;
        int Buttons;
        int Default;
        QMessageBox::StandardButton Expected;
    } rows[] = {
        {"Ignore of OK/Ignore", TButton::Ok | TButton::Ignore, TButton::Ignore, QMessageBox::Ignore},
        {"OK of OK/Ignore", TButton::Ok | TButton::Ignore, TButton::Ok, QMessageBox::Ok},
        {"No of Yes/No/Ignore", TButton::YesNo | TButton::Ignore, TButton::No, QMessageBox::No},
        {"Yes of Yes/No/Ignore", TButton::YesNo | TButton::Ignore, TButton::Yes, QMessageBox::Yes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        OnNextDialog([expected = row.Expected](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            // The default is checked on the box itself first; clicking it then closes the dialog
            // and shows that the result belongs to the same button.
            EXPECT_EQ(box->defaultButton(), box->button(expected));
            box->defaultButton()->click();
        });
        TGuiPrompter prompter;
        EXPECT_EQ(prompter.ShowMessageBoxWithDefault(QStringLiteral("text"), TDialogType::Error, row.Buttons, row.Default),
                  ModalResultOfButton(row.Default));
    }
}

// With nobody to press a button, the prompters that show no dialog answer
// with the question's own default button, as Enter would: a question whose
// default is No is answered No.
TEST(TGuiPrompterTest, APrompterWithoutDialogsTakesTheNamedDefaultButton)
{
    // The last two rows cover a default that cannot be used. Cancel is not in the Yes/No set, so
    // the answer is Yes; with 0 no default is named, and OK/Cancel gives OK.
    const struct {
        const char* Name;
        int Buttons;
        int Default;
        int Expected;
    } rows[] = {
        {"No of Yes/No", TButton::YesNo, TButton::No, TModalResult::No},
        {"Yes of Yes/No", TButton::YesNo, TButton::Yes, TModalResult::Yes},
        {"Ignore of OK/Ignore", TButton::Ok | TButton::Ignore, TButton::Ignore, TModalResult::Ignore},
        {"Cancel of OK/Cancel", TButton::Ok | TButton::Cancel, TButton::Cancel, TModalResult::Cancel},
        {"a default the set lacks", TButton::YesNo, TButton::Cancel, TModalResult::Yes},
        {"no default named", TButton::Ok | TButton::Cancel, 0, TModalResult::Ok},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QStringList log;
        // The command-line prompter hands its lines to this function, so the test can see what
        // would have been printed.
        TCommandLinePrompter unattended([&log](const QString& line) { log << line; });
        EXPECT_EQ(unattended.ShowMessageBoxWithDefault(QStringLiteral("Store it?"), TDialogType::Confirmation,
                                                       row.Buttons, row.Default),
                  row.Expected);
        // The question must still be told, exactly once and unchanged, although nobody answers it.
        EXPECT_EQ(log, QStringList{QStringLiteral("Store it?")});
        // No answers are scripted, so this prompter too has to fall back on the default, with the
        // same results row by row.
        TScriptedPrompter scripted;
        EXPECT_EQ(scripted.ShowMessageBoxWithDefault(QStringLiteral("Store it?"), TDialogType::Confirmation,
                                                     row.Buttons, row.Default),
                  row.Expected);
    }
}

TEST(TGuiPrompterTest, InputBoxGivesTheTextOrCancel)
{
    TGuiPrompter prompter;
    OnNextDialog([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        // The last argument of the InputBox call below, true, asks for hidden input, which must
        // reach the edit field as password mode.
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue(QStringLiteral("secret"));
        input->accept();
    });
    EXPECT_EQ(prompter.InputBox(QStringLiteral("Password"), QStringLiteral("Enter:"), QString(), true),
              std::optional<QString>(QStringLiteral("secret")));

    // The earlier action was used up by the first dialog, so the second one needs its own.
    OnNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // Cancelling gives no value at all, not the initial text "x"; a caller can thus tell it from
    // an accepted, unchanged text.
    EXPECT_EQ(prompter.InputBox(QStringLiteral("Name"), QStringLiteral("Enter:"), QStringLiteral("x")), std::nullopt);
}

TEST(TGuiPrompterTest, CaptionedButtonSaysWhatItDoesAndGivesItsResult)
{
    TGuiPrompter prompter;
    QString shown;
    OnNextDialog([&shown](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        // The caption is copied out here, while the box is still open, and compared after the call
        // has returned.
        shown = box->button(QMessageBox::Yes)->text();
        // Only the button named in the caption list is renamed; Cancel keeps its own text.
        EXPECT_NE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Reconnect"));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(prompter.ShowMessageBoxWithCaptions(QStringLiteral("Link lost"), TDialogType::Information,
                                                  TButton::Yes | TButton::Cancel,
                                                  {{TButton::Yes, QStringLiteral("Reconnect")}}),
              TModalResult::Yes);
    // The new caption changes only the wording: the result above is still that of the Yes button.
    EXPECT_EQ(shown, QStringLiteral("Reconnect"));
}

TEST(TGuiPrompterTest, InputFieldsAsksEveryFieldInOneDialog)
{
    TGuiPrompter prompter;
    QString title;
    OnNextDialog([&title](QWidget* dialog) {
        title = dialog->windowTitle();
        // The edit fields are found by object name, "edtField" and the field's index counted from
        // 0, so renaming them in the dialog breaks this test.
        auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("edtField0"));
        auto* second = dialog->findChild<QLineEdit*>(QStringLiteral("edtField1"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text(), QStringLiteral("120"));
        // Only the first field is changed. The second keeps its preset "120", so the returned list
        // shows both an edited and an untouched value, in the order the fields were asked.
        first->setText(QStringLiteral("7"));
        qobject_cast<QDialog*>(dialog)->accept();
    });
    const auto values = prompter.InputFields(QStringLiteral("Range"), {{QStringLiteral("Start:"), QString()},
                                                                       {QStringLiteral("End:"), QStringLiteral("120")}});
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, QStringList({QStringLiteral("7"), QStringLiteral("120")}));
    EXPECT_EQ(title, QStringLiteral("Range"));

    OnNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // As with InputBox, a cancelled dialog gives no value rather than a list of the initial texts.
    EXPECT_EQ(prompter.InputFields(QStringLiteral("Range"), {{QStringLiteral("Start:"), QString()}}), std::nullopt);
}

} // namespace

namespace {

// The stored form of a model's configuration filter with its two reports.
const QString kConfigFilter = QStringLiteral(
    "TamrixK9FX Cfg (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared (*.tamrixk9fxcfgS)|*.tamrixk9fxcfgS"
    "|PDF File (*.pdf)|*.pdf|RTF File (*.rtf)|*.rtf");

// The stored form alternates caption and pattern, separated by "|"; the dialog wants one text per
// type with the pattern in brackets. "PDF File (*.pdf)|*.pdf" already has the pattern in its
// caption, so it becomes "PDF File (*.pdf)" without a second copy.
TEST(FileFiltersTest, StoredFiltersBecomeOneEntryPerType)
{
    EXPECT_EQ(DialogFilterEntries(kConfigFilter),
              QStringList({QStringLiteral("TamrixK9FX Cfg (*.tamrixK9FXcfg)"), QStringLiteral("Shared (*.tamrixk9fxcfgS)"),
                           QStringLiteral("PDF File (*.pdf)"), QStringLiteral("RTF File (*.rtf)")}));
    // The dialog's own form passes untouched.
    EXPECT_EQ(DialogFilter(QStringLiteral("CSV files (*.csv);;All (*.*)")), QStringLiteral("CSV files (*.csv);;All (*.*)"));
    // This caption lacks its pattern, so it is added: "All" and "*.*" become "All (*.*)".
    EXPECT_EQ(DialogFilterEntries(QStringLiteral("All|*.*")), QStringList({QStringLiteral("All (*.*)")}));
}

TEST(FileFiltersTest, SavedNameGetsTheChosenTypesExtension)
{
    // An ending is kept if it belongs to any listed type, ignoring case, even when another type is
    // chosen: "site.PDF" stays as typed. Otherwise the chosen type's extension is added: in "site
    // 1.2" the "2" is no listed type, so the name becomes "site 1.2.pdf". A trailing dot is not
    // doubled, "*.*" has no extension to add, and an empty name stays empty.
    const struct {
        const char* Typed;
        const char* Entry;
        const char* Expected;
    } rows[] = {
        {"/d/site", "PDF File (*.pdf)", "/d/site.pdf"},
        {"/d/site", "TamrixK9FX Cfg (*.tamrixK9FXcfg)", "/d/site.tamrixK9FXcfg"},
        {"/d/site.", "RTF File (*.rtf)", "/d/site.rtf"},
        {"/d/site 1.2", "PDF File (*.pdf)", "/d/site 1.2.pdf"},         // a dot that is no type
        {"/d/site.PDF", "TamrixK9FX Cfg (*.tamrixK9FXcfg)", "/d/site.PDF"}, // another of the listed types
        {"/d/site.tamrixK9FXcfgS", "PDF File (*.pdf)", "/d/site.tamrixK9FXcfgS"},
        {"/d/site", "All (*.*)", "/d/site"},
        {"", "PDF File (*.pdf)", ""},
    };
    // The extra type gives the "All (*.*)" row an entry that the filter really contains.
    const QString filter = kConfigFilter + QStringLiteral("|All|*.*");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Typed);
        EXPECT_EQ(FileNameForFilter(QString::fromUtf8(row.Typed), filter, QString::fromUtf8(row.Entry)),
                  QString::fromUtf8(row.Expected));
    }
}

QFileDialog* FileDialogOf(QWidget* dialog)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    // GoogleTest's ASSERT macros work only in functions returning void, so this one records the
    // failure and the callers check the pointer again before using it.
    EXPECT_NE(fileDialog, nullptr);
    return fileDialog;
}

TEST(TGuiPrompterTest, SaveChooserListsEveryTypeAndAddsTheChosenExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TGuiPrompter prompter;
    const struct {
        // The presses count from the first type: 0 stays on the configuration file, 2 reaches PDF
        // and 3 reaches RTF.
        int Downs; // presses of Down in "Files of type"
        const char* Expected;
    } rows[] = {{0, "site.tamrixK9FXcfg"}, {2, "site.pdf"}, {3, "site.rtf"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Expected);
        // A new list for each row; otherwise the entries of the earlier dialogs would pile up in
        // it.
        QStringList shown;
        OnNextDialog([&shown, downs = row.Downs](QWidget* dialog) {
            QFileDialog* fileDialog = FileDialogOf(dialog);
            ASSERT_NE(fileDialog, nullptr);
            // "fileTypeCombo" and "fileNameEdit" are the object names inside Qt's own widget file
            // dialog, so the test depends on that dialog being used.
            auto* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            // Key presses make the combo box report a choice by the user, which setCurrentIndex()
            // would not do, and the dialog changes its filter on that report.
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            // The name is typed without an extension, so the ending in the returned path comes
            // from the chosen type alone.
            QTest::keyClicks(name, QStringLiteral("site"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(prompter.SaveFileName(QString(), folder.path(), kConfigFilter), folder.filePath(QString::fromUtf8(row.Expected)));
        EXPECT_EQ(shown, QStringList({QStringLiteral("TamrixK9FX Cfg (*.tamrixK9FXcfg)"), QStringLiteral("Shared (*.tamrixk9fxcfgS)"),
                                      QStringLiteral("PDF File (*.pdf)"), QStringLiteral("RTF File (*.rtf)")}));
    }
}

TEST(TGuiPrompterTest, OpenChooserOffersTheConfigurationFilesOfTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is created first so that the name typed into the chooser is one the folder really
    // holds. The space in it checks that the name comes back whole.
    QFile file(folder.filePath(QStringLiteral("Dam 3.tamrixK9FXcfg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Logs")));
    TGuiPrompter prompter;
    QStringList filters;
    OnNextDialog([&filters](QWidget* dialog) {
        QFileDialog* fileDialog = FileDialogOf(dialog);
        ASSERT_NE(fileDialog, nullptr);
        // The list is copied out for the checks after the call, when the dialog has closed.
        filters = fileDialog->nameFilters();
        // What the folder list shows: only the chosen type's files.
        auto* model = fileDialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The model gets the bare pattern, without the caption, and only that of the first type,
        // which is the one selected at the start.
        EXPECT_EQ(model->nameFilters(), QStringList(QStringLiteral("*.tamrixK9FXcfg")));
        auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("Dam 3.tamrixK9FXcfg"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(prompter.OpenFileName(QString(), folder.path(),
                                    QStringLiteral("TamrixK9FX Cfg (*.tamrixK9FXcfg)|*.tamrixK9FXcfg|Shared "
                                                   "(*.tamrixk9fxcfgS)|*.tamrixk9fxcfgS")),
              folder.filePath(QStringLiteral("Dam 3.tamrixK9FXcfg")));
    // Two caption and pattern pairs make two entries. The size is asserted first because first()
    // must not be called on an empty list.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.first(), QStringLiteral("TamrixK9FX Cfg (*.tamrixK9FXcfg)"));
}

} // namespace

} // namespace t_gui_prompter_test
