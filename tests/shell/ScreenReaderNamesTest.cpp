// Every value field of every window has a name a screen reader reads: its
// own accessible name, or a label (or the box it sits in) it is labelled by.
// A field without one is spoken only as "text" or "combo box". The windows
// are those the program shows: the main window, every content frame of its
// content table with every page of its tree, and every dialog that the
// window's actions or a frame's buttons open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <iostream>
#include <memory>
#include <set>

#include "ActionTable.h"
#include "ContentTable.h"
#include "Globals.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "OfflineWindowTest.h"
#include "TfrmMain.h"

namespace screen_reader_names_test {

namespace {

// What a user types, picks or ticks.
bool IsValueField(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    // The edit inside a spin box or an editable list is spoken as that box.
    const QObject* parent = w->parent();
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
        return false;
    if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return true;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    return false;
}

// The name a screen reader gives the field: its accessible name, else the
// text of a label or box it is labelled by, else a button's own text.
QString SpokenName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face)
        return {};
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        const QString text = other->text(QAccessible::Name).trimmed();
        if (!text.isEmpty())
            return text;
    }
    if (qobject_cast<QAbstractButton*>(w))
        return face->text(QAccessible::Name).trimmed();
    return {};
}

QString Where(const QWidget* w)
{
    QStringList path;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    if (path.isEmpty() || path.last() != w->objectName())
        path << QString::fromLatin1(w->metaObject()->className());
    return path.join(u'/');
}

// The fields under root without a name, as paths of object names.
QStringList Unnamed(QWidget* root, int& fields)
{
    QStringList unnamed;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!IsValueField(w))
            continue;
        ++fields;
        if (SpokenName(w).isEmpty())
            unnamed << Where(w);
    }
    return unnamed;
}

// Catches every dialog as it is shown: walks it and closes it again.
class TDialogCatcher final : public QObject {
public:
    TDialogCatcher() { qApp->installEventFilter(this); }
    ~TDialogCatcher() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(TDialogCatcher)

    std::map<QString, QStringList> Unnamed; // by dialog class
    int Fields = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            // Walked once its own show handling has filled it in; Qt's own
            // dialogs (the print dialog) are not the program's to name.
            QMetaObject::invokeMethod(
                dialog,
                [this, dialog] {
                    const QString name = QString::fromLatin1(dialog->metaObject()->className());
                    if (!name.startsWith(u'Q')) {
                        QStringList& list = Unnamed[name];
                        for (const QString& field : screen_reader_names_test::Unnamed(dialog, Fields))
                            if (!list.contains(field))
                                list << field;
                    }
                    dialog->reject();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The logger type that suits a content id: the model of an editor, a K8 for
// its consoles and calibration views, a Quendal FX for its calibration.
int TypeFor(int contentId)
{
    for (int type = 0; type < 64; ++type)
        if (const auto editor = EditorForLoggerType(type); editor && editor->ContentId == contentId)
            return type;
    if (contentId == 25)
        return 15;
    if (contentId >= 28)
        return 17;
    return 13;
}

class ScreenReaderNamesTest : public OfflineWindowTest {};

} // namespace

TEST_F(ScreenReaderNamesTest, EveryValueFieldOfEveryWindowHasAName)
{
    TDialogCatcher dialogs;
    std::map<QString, QStringList> unnamed;
    int fields = 0;
    int frames = 0;
    int pages = 0;
    int buttons = 0;

    for (int id = 0; id < 64; ++id) {
        const std::optional<TContentInfo> content = ContentInfo(id);
        if (!content)
            continue;
        OpenProfile(TypeFor(id));
        FPrompter.Clear();
        if (!FWindow->ShowContent(id) || !FWindow->ContentFrame)
            continue;
        ++frames;
        QPointer<TfrContentFrame> frame = FWindow->ContentFrame;
        // Every page of the tree, and the dialogs the frame's buttons open.
        if (auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("tvConfig"))) {
            QList<QTreeWidgetItem*> nodes;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                nodes << *it;
            for (QTreeWidgetItem* node : nodes) {
                tree->setCurrentItem(node);
                ++pages;
            }
        }
        QStringList& list = unnamed[QString::fromLatin1(content->FrameClass)];
        list << Unnamed(frame, fields);
        QList<QPointer<QAbstractButton>> pressable;
        for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
            pressable << button;
        for (const QPointer<QAbstractButton>& button : pressable) {
            if (!frame || !button || !button->isEnabled() || button->isCheckable() ||
                (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)))
                continue;
            FPrompter.Clear();
            button->click();
            ++buttons;
        }
        if (frame)
            list << Unnamed(frame, fields);
        list.removeDuplicates();
        FPrompter.QueueResult(TModalResult::Yes);
        FWindow->ShowContent(0);
    }

    // The window itself and the dialogs its actions open.
    OpenProfile(13);
    FWindow->ShowContent(0);
    unnamed[QStringLiteral("TfrmMain")] << Unnamed(FWindow.get(), fields);
    int actions = 0;
    for (const TActionInfo& action : kActions) {
        if (action.Tag == 109 || action.Tag == 110)
            continue; // Exit and Abort
        FPrompter.Clear();
        if (FWindow->ExecuteAction(action.Tag))
            ++actions;
        if (!FWindow->LoggerProfile)
            OpenProfile(13);
    }
    for (const auto& [dialog, list] : dialogs.Unnamed)
        unnamed[dialog] << list;
    fields += dialogs.Fields;

    QStringList caught;
    for (const auto& [dialog, list] : dialogs.Unnamed)
        caught << dialog;
    std::cout << "[ dialogs  ] " << caught.join(QStringLiteral(", ")).toStdString() << std::endl;
    for (const auto& [window, list] : unnamed)
        EXPECT_TRUE(list.isEmpty()) << window.toStdString() << ": " << list.join(QStringLiteral(", ")).toStdString();
    std::cout << "[ figures  ] " << frames << " frames, " << pages << " pages, " << dialogs.Unnamed.size()
              << " dialogs (" << buttons << " buttons, " << actions << " actions), " << fields << " value fields"
              << std::endl;
}

} // namespace screen_reader_names_test
