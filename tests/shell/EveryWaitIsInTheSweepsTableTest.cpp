// The press sweep (enumerated/EveryPressWhileTheDeviceWaitsTest.cpp) finds
// the commands that wait by pressing everything; its table of waits
// (enumerated/WaitsTheSweepHolds.txt) names every function of the program
// in which a wait lets events through: a pump of the clock, a bench
// session's wait, events processed by hand, an event loop of its own. A
// wait that appears in a function the table does not hold fails here,
// naming the file and the function, so that a new kind of wait is looked
// at (and driven by the sweep) before it ships; a function the table holds
// that no longer waits fails too, so that the table stays true.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace every_wait_is_in_the_sweeps_table_test {

namespace {

// The text of a source with its comments, string and character literals
// blanked (line breaks kept), so that a wait named in a comment or a
// message is no wait.
QString CodeOnly(const QString& text)
{
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString delimiter = text.mid(i + 2, open - i - 2);
            const qsizetype end = text.indexOf(QLatin1Char(')') + delimiter + QLatin1Char('"'), open);
            const qsizetype stop = end < 0 ? n : end + delimiter.size() + 2;
            blank(i + 1, stop - 1);
            i = stop;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && (i == 0 || !text[i - 1].isLetterOrNumber()))) {
            qsizetype k = i + 1;
            while (k < n && text[k] != c && text[k] != QLatin1Char('\n'))
                k += text[k] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// What waits and lets events through, as the code calls it.
const QRegularExpression& WaitCall()
{
    static const QRegularExpression re(QStringLiteral(
        R"((?:\.|->)\s*Pump\s*\(|\bPump\s*\(|(?:\.|->)\s*Wait\s*\(|\bprocessEvents\s*\(|\bProcessPendingEvents\s*\(|)"
        R"(\bWaitUntil\s*\(|\bWaitFor\s*\(|\bQEventLoop\b)"));
    return re;
}

// A wait found: the function it lies in (qualified as written, a member
// defined in its class by the class's name) and its line.
struct TWait {
    QString Function;
    int Line = 0;
};

// The waits of one source, by the function each lies in; a wait outside
// any function (a declaration of one) is none.
std::vector<TWait> WaitsOf(const QString& text)
{
    const QString code = CodeOnly(text);
    std::set<qsizetype> calls;
    for (auto it = WaitCall().globalMatch(code); it.hasNext();)
        calls.insert(it.next().capturedStart());
    enum class TKind { Transparent, Class, Function, Block, Initialiser };
    struct TScope {
        TKind Kind;
        QString Name;
    };
    std::vector<TScope> scopes;
    const auto function = [&]() -> const TScope* {
        for (const TScope& s : scopes)
            if (s.Kind == TKind::Function)
                return &s;
        return nullptr;
    };
    static const QRegularExpression classHead(QStringLiteral(R"(\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+))"));
    static const QRegularExpression nameBeforeParen(QStringLiteral(R"(((?:~?\w+\s*::\s*)*~?\w+|operator\s*\S+)\s*$)"));
    std::vector<TWait> waits;
    qsizetype headStart = 0;
    int line = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (calls.count(i))
            if (const TScope* f = function())
                waits.push_back({f->Name, line});
        const QChar c = code[i];
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char(';')) {
            if (!function())
                headStart = i + 1;
        } else if (c == QLatin1Char('}')) {
            // A member's braced initialiser belongs to the constructor's
            // head that goes on after it.
            const bool initialiser = !scopes.empty() && scopes.back().Kind == TKind::Initialiser;
            if (!scopes.empty())
                scopes.pop_back();
            if (!function() && !initialiser)
                headStart = i + 1;
        } else if (c == QLatin1Char('{')) {
            // Inside a function every brace is the function's.
            if (function()) {
                scopes.push_back({TKind::Block, {}});
                continue;
            }
            const QString head = code.mid(headStart, i - headStart).simplified();
            static const QRegularExpression memberInitialiser(QStringLiteral(R"(\)\s*(?:const\s*)?(?:noexcept\s*)?:.*\w$)"));
            if (memberInitialiser.match(head).hasMatch()) {
                scopes.push_back({TKind::Initialiser, {}});
                continue;
            }
            headStart = i + 1;
            // The parameter list's parenthesis: not one inside a template's
            // arguments (a std::function<void(bool)> returned).
            qsizetype paren = -1;
            for (qsizetype k = 0, angles = 0; k < head.size() && paren < 0; ++k) {
                if (head[k] == QLatin1Char('<'))
                    ++angles;
                else if (head[k] == QLatin1Char('>') && angles > 0)
                    --angles;
                else if (head[k] == QLatin1Char('(') && angles == 0)
                    paren = k;
            }
            const QString beforeParen = paren < 0 ? head : head.left(paren);
            const QRegularExpressionMatch classMatch = classHead.match(beforeParen);
            if (head.startsWith(QLatin1String("namespace")) || head.startsWith(QLatin1String("inline namespace")) ||
                head.startsWith(QLatin1String("extern"))) {
                scopes.push_back({TKind::Transparent, {}});
            } else if (classMatch.hasMatch() && !head.contains(QLatin1Char('='))) {
                scopes.push_back({TKind::Class, classMatch.captured(2)});
            } else if (paren > 0 && !beforeParen.contains(QLatin1Char('='))) {
                const QRegularExpressionMatch m = nameBeforeParen.match(beforeParen);
                QString name = m.hasMatch() ? m.captured(1).remove(QLatin1Char(' ')) : QStringLiteral("(unnamed)");
                // A member defined in its class is named by the class.
                QStringList owners;
                for (const TScope& s : scopes)
                    if (s.Kind == TKind::Class)
                        owners << s.Name;
                if (!owners.isEmpty() && !name.contains(QLatin1String("::")))
                    name = owners.join(QStringLiteral("::")) + QStringLiteral("::") + name;
                scopes.push_back({TKind::Function, name});
            } else {
                scopes.push_back({TKind::Block, {}});
            }
        }
    }
    return waits;
}

// The waits of every source of the program (src/), as "file<TAB>function",
// with the lines of each.
std::map<QString, std::vector<int>> ProgramWaits(const QString& root)
{
    std::map<QString, std::vector<int>> found;
    QDirIterator files(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = QDir(root).relativeFilePath(path);
        for (const TWait& w : WaitsOf(QString::fromUtf8(file.readAll())))
            found[relative + QLatin1Char('\t') + w.Function].push_back(w.Line);
    }
    return found;
}

// The sweep's table: "file<TAB>function" lines; '#' begins a comment line.
std::set<QString> Table(const QString& path)
{
    std::set<QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = raw.split(QLatin1Char('\t'));
        if (parts.size() >= 2)
            table.insert(parts[0].trimmed() + QLatin1Char('\t') + parts[1].trimmed());
    }
    return table;
}

} // namespace

// The scanner itself, on small sources of its own: the function a wait
// lies in, whatever lies around it, and no wait where there is none.
TEST(EveryWaitIsInTheSweepsTable, TheScanNamesTheFunctionOfEachWaitAndNothingElse)
{
    struct TCase {
        const char* Name;
        const char* Source;
        std::vector<std::string> Functions; // of the waits found, in order
    };
    const TCase cases[] = {
        {"a member defined outside its class",
         "namespace a {\nvoid TThing::Run(int x)\n{\n    if (x) {\n        FClock.Pump(10);\n    }\n}\n}\n",
         {"TThing::Run"}},
        {"a lambda inside a function is the function's",
         "bool Look()\n{\n    auto f = [&] { QCoreApplication::processEvents(); };\n    f();\n    return true;\n}\n",
         {"Look"}},
        {"a member defined in its class, in an anonymous namespace",
         "namespace {\nclass TDialog : public QDialog {\npublic:\n    void Tell() { ProcessPendingEvents(); }\n};\n}\n",
         {"TDialog::Tell"}},
        {"a member that returns a function type",
         "std::function<void(bool)> TView::Shown()\n{\n    return [](bool) { ProcessPendingEvents(); };\n}\n",
         {"TView::Shown"}},
        {"a constructor with its initialisers",
         "TWindow::TWindow(int a) : FA(a), FB{a}\n{\n    (void)WaitFor(FClock, 5, 5);\n}\n", {"TWindow::TWindow"}},
        {"a bench session's wait and an event loop of its own",
         "void Settle(TBenchSessions& s)\n{\n    s.Wait(3, 10);\n}\nint Run()\n{\n    QEventLoop loop;\n    return loop.exec();\n}\n",
         {"Settle", "Run"}},
        {"named in a comment, a text or a declaration: no wait",
         "// FClock.Pump(10);\n/* processEvents() */\nconst char* k = \"WaitUntil(clock)\";\nvoid Pump(int stepMs);\n"
         "void Quiet()\n{\n    Say(\"processEvents(\");\n}\n",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> functions;
        for (const TWait& w : WaitsOf(QString::fromUtf8(c.Source)))
            functions.push_back(w.Function.toStdString());
        EXPECT_EQ(functions, c.Functions);
    }
}

TEST(EveryWaitIsInTheSweepsTable, EveryFunctionThatWaitsIsInTheTableAndEveryEntryStillWaits)
{
    const QString root = QStringLiteral(VANTELO_SOURCE_ROOT);
    const std::set<QString> table = Table(root + QStringLiteral("/tests/shell/enumerated/WaitsTheSweepHolds.txt"));
    ASSERT_FALSE(table.empty()) << "the sweep's table of waits is read";
    const std::map<QString, std::vector<int>> found = ProgramWaits(root);
    ASSERT_FALSE(found.empty()) << "the program's sources are read";
    for (const auto& [where, lines] : found) {
        if (table.count(where))
            continue;
        QStringList at;
        for (const int line : lines)
            at << QString::number(line);
        const QStringList parts = where.split(QLatin1Char('\t'));
        ADD_FAILURE() << "a wait the sweep's table does not hold: " << parts[0].toStdString() << ", function "
                      << parts[1].toStdString() << " (line " << at.join(QStringLiteral(", ")).toStdString()
                      << "): add it to tests/shell/enumerated/WaitsTheSweepHolds.txt once the press sweep drives it";
    }
    for (const QString& entry : table)
        if (!found.count(entry))
            ADD_FAILURE() << "the sweep's table holds a function that no longer waits: "
                          << QString(entry).replace(QLatin1Char('\t'), QStringLiteral(", function ")).toStdString();
}

} // namespace every_wait_is_in_the_sweeps_table_test
