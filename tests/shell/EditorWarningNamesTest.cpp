// Warnings name fields as the user finds them: the page in the tree and the
// field's label, never a control's program name. Every configuration editor
// the window opens (its content table) gets an image whose every schedule
// time (every hhmm and seconds-of-day field of its field table) is no time
// of day; every page of its tree is shown, and each name a warning gives
// must lead to exactly one time field: a page's caption first, the field's
// spoken label last.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>

#include <iostream>
#include <memory>
#include <set>

#include "ConfigTree.h"
#include "ContentTable.h"
#include "Globals.h"
#include "ImageCodec.h"
#include "K8Image.h"
#include "Prompter.h"
#include "ShellFrames.h"
#include "TK8Records.h"
#include "TLoggerProfile.h"
#include "TEditorSession.h"
#include "TPageTree.h"
#include "TestSupport.h"
#include "TfrCfgTamrixK8.h"
#include "TfrFixedEditor.h"

namespace editor_warning_names_test {

namespace {

const QString kWarning = QStringLiteral("Detected invalid value for ");
const QString kWarningEnd = QStringLiteral(".\r\nThe time the logger holds is kept until you set another.");

// The field names the time warnings gave, in order.
QStringList NamedFields(const TScriptedPrompter& prompter)
{
    QStringList names;
    for (const TScriptedPrompter::TCall& call : prompter.Calls()) {
        if (!call.Text.startsWith(kWarning))
            continue;
        const qsizetype end = call.Text.indexOf(kWarningEnd);
        EXPECT_GT(end, 0) << call.Text.toStdString();
        names << call.Text.mid(kWarning.size(), end - kWarning.size()).split(QStringLiteral(", "));
    }
    return names;
}

// A name the user cannot find on the screen: a control's name ("dtpCommsStart")
// or a dotted program path ("PowerSchedule.StartTime").
bool LooksLikeProgramName(const QString& name)
{
    static const QRegularExpression kControl(
        QStringLiteral("(^|[ -])(dtp|edt|spn|cbx|cbo|chk|lbl|tbs|pgc|sgd)[A-Z]|[A-Za-z0-9]\\.[A-Za-z]"));
    return kControl.match(name).hasMatch();
}

// The field's name as a screen reader has it: its accessible name, else the
// label it is labelled by.
QString Spoken(QWidget* control)
{
    QString name = control->accessibleName().simplified();
    while (name.endsWith(u':'))
        name.chop(1);
    if (!name.isEmpty())
        return name;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return {};
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        QString text = other->text(QAccessible::Name).simplified();
        while (text.endsWith(u':'))
            text.chop(1);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

std::vector<QTreeWidgetItem*> Nodes(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    std::vector<QTreeWidgetItem*> open;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        open.push_back(tree->topLevelItem(i));
    while (!open.empty()) {
        QTreeWidgetItem* node = open.back();
        open.pop_back();
        nodes.push_back(node);
        for (int i = node->childCount() - 1; i >= 0; --i)
            open.push_back(node->child(i));
    }
    return nodes;
}

QString Plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=.)")));
    text = text.simplified();
    while (text.endsWith(u':'))
        text.chop(1);
    return text;
}

// The boxes and tabs a control sits in below its page, outermost first.
QStringList Boxes(const QWidget* control, const QWidget* page)
{
    QStringList boxes;
    for (const QWidget* w = control->parentWidget(); w && w != page; w = w->parentWidget()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(w); box && !Plain(box->title()).isEmpty())
            boxes.prepend(Plain(box->title()));
        const QWidget* stack = w->parentWidget();
        const auto* tabs = qobject_cast<const QTabWidget*>(stack ? stack->parentWidget() : nullptr);
        if (tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0)
            boxes.prepend(Plain(tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)))));
    }
    return boxes;
}

// How many of the time controls name leads to: a node's caption whose page
// holds the control, the boxes and tabs it sits in, and its spoken label.
int ControlsNamed(const QString& name, const std::vector<std::pair<QString, QWidget*>>& pageCaptions,
                  const QList<QTimeEdit*>& times)
{
    std::set<QTimeEdit*> matches;
    for (QTimeEdit* time : times) {
        const QString label = Spoken(time);
        if (label.isEmpty())
            continue;
        for (const auto& [caption, page] : pageCaptions) {
            if (!page || !page->isAncestorOf(time))
                continue;
            QStringList parts = QStringList{Plain(caption)} + Boxes(time, page);
            if (parts.last() != label)
                parts << label;
            if (parts.join(QStringLiteral(" - ")) == name)
                matches.insert(time);
        }
    }
    return int(matches.size());
}

// Answers as a scripted prompter and, as each message is up, reads what
// the window shows beside it.
class TWatchingPrompter final : public TPrompter {
public:
    std::function<void()> WhileUp;
    TScriptedPrompter Script;

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext = 0) override
    {
        if (WhileUp)
            WhileUp();
        return Script.ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password = false) override
    {
        return Script.InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return Script.OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return Script.SaveFileName(caption, directory, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        return Script.ExistingDirectory(caption, directory);
    }
};

// The version label while a message is up: the configuration's version in
// words, never the number the stamp is stored as.
void ExpectVersionInWords(const QWidget& frame, quint32 stamp)
{
    const auto* label = frame.findChild<QLabel*>(QStringLiteral("lblConfigurationVersion"));
    if (!label)
        return;
    EXPECT_TRUE(label->text().startsWith(QLatin1String("Configuration Version: "))) << label->text().toStdString();
    EXPECT_FALSE(label->text().contains(QString::number(stamp))) << label->text().toStdString();
}

class EditorWarningNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        Globals().BaseFolder = FDir.path() + QLatin1Char('/');
        FRegistry = DefaultFrameRegistry();
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    TFrameRegistry FRegistry;
};

} // namespace

TEST_F(EditorWarningNamesTest, EveryImpossibleScheduleTimeIsNamedByItsPageAndLabel)
{
    int editors = 0;
    int named = 0;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> choice = EditorForLoggerType(type);
        if (!choice || type == 17 || type == 18 || type == 19)
            continue; // the K8 family below; the GT 4G is the GT's editor
        SCOPED_TRACE(choice->FrameName.toStdString());
        TLoggerProfile profile(Globals().BaseFolder);
        profile.Name = QStringLiteral("Weir");
        profile.CommsAddr = 7;
        profile.SetLoggerType(type);
        TWatchingPrompter prompter;
        std::unique_ptr<TfrContentFrame> made(FRegistry.Make(choice->ContentId, nullptr));
        auto* frame = dynamic_cast<TfrFixedEditor*>(made.get());
        ASSERT_NE(frame, nullptr);
        // A stamp that reads as a number in no form but its own.
        constexpr quint32 kStamp = 1885954651;
        prompter.WhileUp = [&] { ExpectVersionInWords(*frame, kStamp); };
        int fields = 0;
        for (const TFieldAt& at : FlattenFields(frame->Layout())) {
            if (at.Field->Kind != TFieldKind::Hhmm && at.Field->Kind != TFieldKind::Seconds)
                continue;
            // 25:99, and a second of the day beyond the day.
            const quint64 impossible = at.Field->Kind == TFieldKind::Hhmm ? 2599 : 90000;
            ASSERT_TRUE(WriteUnsigned(*profile.ModelImage(), at.Offset, FieldWidth(*at.Field), impossible));
            ++fields;
        }
        frame->LoggerProfile = &profile;
        frame->WindowPrompter = &prompter;
        frame->Initialise();
        ASSERT_NE(frame->Session(), nullptr);
        if (const int stamp = frame->Session()->Model().StampOffset; stamp >= 0) {
            // Opened again on an image with the stamp, as after a Retrieve.
            frame->Clear();
            ASSERT_TRUE(WriteUnsigned(*profile.ModelImage(), quint32(stamp), 4, kStamp));
            prompter.Script.Clear();
            frame->Initialise();
        }
        auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
        ASSERT_NE(tree, nullptr);
        std::vector<std::pair<QString, QWidget*>> captions;
        auto* stack = frame->findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
        for (QTreeWidgetItem* node : Nodes(tree)) {
            // The caption the node had until its page was shown counts too: a
            // device node reads what the logger held until its page shows it.
            const QString before = node->text(0);
            (void)frame->Pages()->ShowPage(NodeData(node));
            if (frame->Pages()->CurrentPageId() != NodeData(node))
                continue;
            captions.emplace_back(node->text(0), stack->currentWidget());
            if (before != node->text(0))
                captions.emplace_back(before, stack->currentWidget());
        }

        QList<QTimeEdit*> times;
        for (QTimeEdit* time : frame->findChildren<QTimeEdit*>())
            if (!time->objectName().isEmpty() && !time->objectName().startsWith(QLatin1String("qt_")))
                times << time;
        const QStringList names = NamedFields(prompter.Script);
        if (fields > 0)
            EXPECT_FALSE(names.isEmpty()) << "no time was named";
        std::set<QWidget*> warned;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(LooksLikeProgramName(name));
            EXPECT_EQ(ControlsNamed(name, captions, times), 1) << "the name leads to one field";
            EXPECT_EQ(names.count(name), 1) << "two fields under one name";
        }
        // Every time control on a page was named at least once.
        for (QTimeEdit* time : times) {
            bool found = false;
            for (const QString& name : names)
                found = found || ControlsNamed(name, captions, {time}) == 1;
            EXPECT_TRUE(found) << time->objectName().toStdString() << " was shown as 00:00 without a name";
        }
        named += int(names.size());
        ++editors;
        frame->Clear();
    }
    EXPECT_GT(editors, 7);
    std::cout << "[ figures  ] " << editors << " editors, " << named << " time fields named" << std::endl;
}

// The K8 keeps its schedule times as hour, minute and second bytes: those of
// the digital output and input/output (told when the editor opens), of comms
// module 1's schedule (76 + 258 start, + 260 end; told when its page shows) and of an SDI-12 entry (4048, + 28, + 31, + 42,
// + 45; told when its page shows). Hour 25 is no time.
TEST_F(EditorWarningNamesTest, TheK8NamesEveryImpossibleScheduleTimeByItsPageAndLabel)
{
    TLoggerProfile profile(Globals().BaseFolder);
    profile.Name = QStringLiteral("Weir");
    profile.CommsAddr = 7;
    profile.SetLoggerType(17);
    profile.LogFlags = 0x040C;
    QByteArray& image = *profile.K8Image;
    for (const int hour : {3976, 3978, 3988, 3990})
        image[hour] = 25;
    for (const int field : {258, 260})
        image[76 + field] = 25;
    image[4048] = '3';
    image.replace(4048 + 1, 5, "Level");
    for (const int field : {28, 31, 42, 45})
        image[4048 + field] = 25;
    image.replace(4048 + 34, 4, "XYZ!");
    constexpr quint32 kStamp = 1885954651;
    K8WriteU32(image, kK8StampOffset, kStamp);
    TWatchingPrompter prompter;
    std::unique_ptr<TfrContentFrame> made(FRegistry.Make(EditorForLoggerType(17)->ContentId, nullptr));
    auto* frame = dynamic_cast<TfrCfgTamrixK8*>(made.get());
    ASSERT_NE(frame, nullptr);
    prompter.WhileUp = [&] { ExpectVersionInWords(*frame, kStamp); };
    frame->LoggerProfile = &profile;
    frame->WindowPrompter = &prompter;
    frame->Initialise();
    for (QTreeWidgetItem* node : Nodes(frame->Tree())) {
        const int data = NodeData(node);
        if (data == K8Node::AddSensor || data == K8Node::AddAlarm || data == K8Node::AddSdi12Device ||
            data == K8Node::AddModbusDevice)
            continue;
        (void)frame->ClickNode(data);
    }

    // Each name: a page's caption (after the record's node, where it has
    // one), then the field's spoken label.
    QList<QTimeEdit*> times;
    for (QTimeEdit* time : frame->findChildren<QTimeEdit*>())
        if (!time->objectName().isEmpty() && !time->objectName().startsWith(QLatin1String("qt_")))
            times << time;
    auto* pages = frame->findChild<QStackedWidget*>(QStringLiteral("pgcConfig"));
    ASSERT_NE(pages, nullptr);
    const QStringList names = NamedFields(prompter.Script);
    // The digital output and input/output, comms module 1 (the only one the
    // log flags give a node), the SDI-12 entry.
    EXPECT_EQ(names.size(), 4 + 2 + 4) << names.join(QStringLiteral(" | ")).toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(LooksLikeProgramName(name));
        EXPECT_EQ(names.count(name), 1) << "two fields under one name";
        int leads = 0;
        for (QTimeEdit* time : times) {
            QWidget* page = nullptr;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(time))
                    page = pages->widget(i);
            const QString caption = page ? Plain(page->property("caption").toString()) : QString();
            const QString label = Spoken(time);
            if (!label.isEmpty() && !caption.isEmpty() && name.endsWith(caption + QStringLiteral(" - ") + label))
                ++leads;
        }
        EXPECT_EQ(leads, 1) << "the name leads to one field";
    }
}

} // namespace editor_warning_names_test
