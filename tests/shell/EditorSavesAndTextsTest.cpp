// Every configuration editor the window opens, driven through its widgets:
// a text field given a letter the logger's code page cannot hold is refused
// by name and nothing is written; a report the user cancels writes nothing
// and says nothing; and an offline configuration saved to a file counts as
// saved when the window moves on (Connect shows the overview first).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ContentTable.h"
#include "FieldNames.h"
#include "ImageCodec.h"
#include "K8EditorLayout.h"
#include "OfflineWindowTest.h"
#include "ShellWindowTest.h"
#include "TEditorSession.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TMainStatusBar.h"
#include "TfrCfgTamrixK8.h"
#include "TfrContentFrame.h"
#include "TfrFixedEditor.h"
#include "TfrmMain.h"

namespace editor_saves_and_texts_test {

namespace {

constexpr int kActionSave = 214;
constexpr int kActionOfflineConfiguration = 219;
constexpr int kOverview = 4;

// The frame on show as its binder, field table and working copy.
struct TEditorView {
    TImageBinder* Binder = nullptr;
    const TImageLayout* Layout = nullptr;
    const QByteArray* Working = nullptr;
};

TEditorView ViewOf(TfrContentFrame* frame)
{
    if (auto* fixed = dynamic_cast<TfrFixedEditor*>(frame))
        return {fixed->Binder(), &fixed->Layout(), &fixed->Session()->WorkingCopy()};
    if (auto* k8 = dynamic_cast<TfrCfgTamrixK8*>(frame))
        return {k8->Binder(), &kK8EditorLayout, &k8->Session()->WorkingCopy()};
    return {};
}

// The text fields a user can type in: every Text and TextFull row of the
// field table whose control is an enabled, writable line edit (one per
// control: the rows of record instances share it).
QList<QLineEdit*> TypedTextFields(const TEditorView& view)
{
    QList<QLineEdit*> edits;
    QSet<QLineEdit*> seen;
    constexpr quint32 kNotTyped = kFieldStamp | kFieldDisplayOnly | kFieldDerived | kFieldWrittenZero;
    for (const TFieldAt& at : FlattenFields(*view.Layout)) {
        if (at.Field->Kind != TFieldKind::Text && at.Field->Kind != TFieldKind::TextFull)
            continue;
        if ((at.Field->Flags & kNotTyped) != 0)
            continue;
        auto* edit = qobject_cast<QLineEdit*>(view.Binder->Control(at.Name));
        if (!edit || seen.contains(edit) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        seen.insert(edit);
        edits << edit;
    }
    return edits;
}

// Types as the user does, a key per letter, also letters no key of the
// test library's table names ("Ł").
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// The text of the label that names a field, as the user reads it (and as
// messages name the field).
QString LabelOf(const QWidget* frame, const QLineEdit* edit)
{
    for (const QLabel* label : frame->findChildren<QLabel*>())
        if (label->buddy() == edit)
            return CaptionText(label->text());
    return {};
}

class EditorSavesAndTextsTest : public OfflineWindowTest {
protected:
    QString StatusLine() const { return FWindow->Status()->Message(); }
};

class OfflineSaveTest : public ShellWindowTest {};

} // namespace

// "Łódź" as any text of any editor: Save refuses it with a message that
// names the field and the letters, the working copy stays as it was, no
// file is written, and the field keeps the letters to be mended.
TEST_F(EditorSavesAndTextsTest, EveryTextFieldRefusesALetterTheLoggerCannotHold)
{
    int editors = 0;
    int fields = 0;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> editor = EditorForLoggerType(type);
        if (!editor)
            continue;
        SCOPED_TRACE(editor->FrameName.toStdString());
        OpenProfile(type);
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        const TEditorView view = ViewOf(FWindow->ContentFrame);
        ASSERT_NE(view.Binder, nullptr);
        ++editors;
        const QByteArray before = *view.Working;
        const QList<QLineEdit*> edits = TypedTextFields(view);
        EXPECT_FALSE(edits.isEmpty());
        for (QLineEdit* edit : edits) {
            SCOPED_TRACE(edit->objectName().toStdString());
            const QString stored = edit->text();
            const int room = edit->maxLength();
            const QString typed = QString::fromUtf8(room >= 4 ? "Łódź" : room >= 2 ? "Łź" : "Ł");
            Type(edit, typed);
            ASSERT_EQ(edit->text(), typed);
            FPrompter.Clear();
            EXPECT_TRUE(FWindow->ExecuteAction(kActionSave));
            ++fields;
            const QStringList messages = FPrompter.Messages();
            ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
            const QString& said = messages.first();
            EXPECT_TRUE(said.contains(QString::fromUtf8("\"Ł\""))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("cannot hold"))) << said.toStdString();
            if (const QString label = LabelOf(FWindow->ContentFrame, edit); !label.isEmpty()) {
                EXPECT_TRUE(said.contains(label)) << said.toStdString() << " / " << label.toStdString();
            }
            // No file name was asked: nothing was saved.
            for (const auto& call : FPrompter.Calls())
                EXPECT_NE(call.Kind, QStringLiteral("save"));
            EXPECT_EQ(*view.Working, before);
            // The field keeps the letters, to be mended; the user puts back
            // what it held.
            EXPECT_EQ(edit->text(), typed);
            Type(edit, stored);
        }
        ASSERT_TRUE(FWindow->ShowContent(0));
        FPrompter.Clear();
    }
    EXPECT_GT(editors, 8);
    EXPECT_GT(fields, 40);
}

// A configuration file saved from another logger (another comms address,
// in the image where the model keeps it there) and loaded: what Send would
// give the logger is this logger's address, never the file's.
TEST_F(EditorSavesAndTextsTest, LoadKeepsTheLoggersCommsAddress)
{
    // Where a model's image holds the comms address (16-bit word).
    const auto addressAt = [](int type) {
        return type == 16 || type == 19 ? 242 : type == 17 || type == 18 ? 58 : -1;
    };
    int editors = 0;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> editor = EditorForLoggerType(type);
        if (!editor)
            continue;
        SCOPED_TRACE(editor->FrameName.toStdString());
        ++editors;
        const int at = addressAt(type);
        // The other logger, at address 9, saves its configuration.
        OpenProfile(type, 9);
        if (at >= 0) {
            (*FWindow->LoggerProfile->ModelImage())[at] = 9;
        }
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        const QString file = FDir.filePath(QStringLiteral("other%1.cfg").arg(type));
        FPrompter.QueueText(file);
        ASSERT_TRUE(FWindow->ExecuteAction(kActionSave));
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_TRUE(FWindow->ShowContent(0));

        // This logger, at address 7, loads it.
        OpenProfile(type, 7);
        if (at >= 0) {
            (*FWindow->LoggerProfile->ModelImage())[at] = 7;
        }
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        FPrompter.Clear();
        FPrompter.QueueText(file);
        ASSERT_TRUE(FWindow->ExecuteAction(213));
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << FPrompter.Messages().join('\n').toStdString();
        const TEditorView view = ViewOf(FWindow->ContentFrame);
        ASSERT_NE(view.Working, nullptr);
        if (at >= 0) {
            EXPECT_EQ(quint8(view.Working->at(at)), 7);
            EXPECT_EQ(quint8(view.Working->at(at + 1)), 0);
        }
        if (auto* fixed = dynamic_cast<TfrFixedEditor*>(FWindow->ContentFrame)) {
            EXPECT_EQ(fixed->Session()->TargetCommsAddress, 7);
        }
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(FWindow->ShowContent(0));
        FPrompter.Clear();
    }
    EXPECT_GT(editors, 8);
}

// Save asked for a report, or for any file, and then cancelled by the
// user: nothing is written, nothing is said, and the status line still
// tells of the Save before.
TEST_F(EditorSavesAndTextsTest, ACancelledSaveOrReportWritesNothingAndSaysNothing)
{
    int editors = 0;
    int optionsCancelled = 0;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> editor = EditorForLoggerType(type);
        if (!editor)
            continue;
        SCOPED_TRACE(editor->FrameName.toStdString());
        ++editors;
        OpenProfile(type);
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        const QString first = FDir.filePath(QStringLiteral("first%1.cfg").arg(type));
        FPrompter.QueueText(first);
        ASSERT_TRUE(FWindow->ExecuteAction(kActionSave));
        ASSERT_TRUE(QFile::exists(first));
        const QString told = StatusLine();
        ASSERT_TRUE(told.endsWith(QDir::toNativeSeparators(first))) << told.toStdString();

        // The file dialog cancelled.
        FPrompter.Clear();
        EXPECT_TRUE(FWindow->ExecuteAction(kActionSave));
        EXPECT_TRUE(FPrompter.Messages().isEmpty());
        EXPECT_EQ(StatusLine(), told);

        // A report whose options are cancelled (the models that ask them).
        const QString report = FDir.filePath(QStringLiteral("report%1.pdf").arg(type));
        FPrompter.Clear();
        FPrompter.QueueText(report);
        EXPECT_TRUE(FWindow->ExecuteAction(kActionSave));
        const bool asked = std::any_of(FPrompter.Calls().begin(), FPrompter.Calls().end(),
                                       [](const auto& call) { return call.Kind == QLatin1String("inputs"); });
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << FPrompter.Messages().join('\n').toStdString();
        if (asked) {
            ++optionsCancelled;
            EXPECT_FALSE(QFile::exists(report));
            EXPECT_EQ(StatusLine(), told);
        } else {
            EXPECT_TRUE(QFile::exists(report));
        }
        // This logger's configuration is still unsent: leaving may ask.
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(FWindow->ShowContent(0));
        FPrompter.Clear();
    }
    EXPECT_GT(editors, 8);
    EXPECT_GE(optionsCancelled, 1);
}

// Offline Configuration, an edit, Save to Disk: the file is the offline
// configuration's save, so Connect (which shows the overview first) asks
// nothing. An edit after the save is unsaved again and is asked about.
TEST_F(OfflineSaveTest, AnOfflineConfigurationSavedToDiskIsSaved)
{
    FWindow = std::make_unique<TfrmMain>(Services());
    int models = 1;
    int edited = 0;
    for (int index = 0; index < models; ++index) {
        QString model;
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            auto* type = wizard->findChild<QComboBox*>(QStringLiteral("cbxLoggerType"));
            ASSERT_NE(type, nullptr);
            models = type->count();
            type->setCurrentIndex(index);
            model = type->currentText();
            auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
            for (int page = 0; page < 3 && wizard->isVisible(); ++page)
                finish->click();
        });
        ASSERT_TRUE(FWindow->ExecuteAction(kActionOfflineConfiguration));
        SCOPED_TRACE(qPrintable(model));
        ASSERT_NE(FWindow->ContentFrame, nullptr) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        const TEditorView view = ViewOf(FWindow->ContentFrame);
        ASSERT_NE(view.Binder, nullptr);
        const QList<QLineEdit*> edits = TypedTextFields(view);
        ASSERT_FALSE(edits.isEmpty());
        QLineEdit* edit = edits.first();
        ++edited;

        Type(edit, QStringLiteral("Weir"));
        FPrompter.Clear();
        FPrompter.QueueText(FDir.filePath(QStringLiteral("offline%1.cfg").arg(index)));
        ASSERT_TRUE(FWindow->ExecuteAction(kActionSave));
        ASSERT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("offline%1.cfg").arg(index))));
        // Connect: the overview first, which leaves the editor without a question.
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ShowContent(kOverview));
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << FPrompter.Messages().join('\n').toStdString();
        FPrompter.Clear();
    }
    EXPECT_GT(models, 1);
    EXPECT_EQ(edited, models);
}

// An offline configuration edited again after its save is unsaved again.
TEST_F(OfflineSaveTest, AnEditAfterTheSaveIsAskedAbout)
{
    FWindow = std::make_unique<TfrmMain>(Services());
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
        for (int page = 0; page < 3 && wizard->isVisible(); ++page)
            finish->click();
    });
    ASSERT_TRUE(FWindow->ExecuteAction(kActionOfflineConfiguration));
    ASSERT_NE(FWindow->ContentFrame, nullptr);
    const TEditorView view = ViewOf(FWindow->ContentFrame);
    ASSERT_NE(view.Binder, nullptr);
    const QList<QLineEdit*> edits = TypedTextFields(view);
    ASSERT_FALSE(edits.isEmpty());
    Type(edits.first(), QStringLiteral("Weir"));
    FPrompter.QueueText(FDir.filePath(QStringLiteral("offline.cfg")));
    ASSERT_TRUE(FWindow->ExecuteAction(kActionSave));
    Type(edits.first(), QStringLiteral("Weir 2"));
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(FWindow->ShowContent(kOverview));
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_TRUE(FPrompter.Messages().first().startsWith(QStringLiteral("The configuration has changed and has not been saved")));
    // Saved again, it leaves without a question.
    FPrompter.Clear();
    FPrompter.QueueText(FDir.filePath(QStringLiteral("offline2.cfg")));
    ASSERT_TRUE(FWindow->ExecuteAction(kActionSave));
    FPrompter.Clear();
    EXPECT_TRUE(FWindow->ShowContent(kOverview));
    EXPECT_TRUE(FPrompter.Messages().isEmpty());
}

} // namespace editor_saves_and_texts_test
