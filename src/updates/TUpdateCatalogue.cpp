/*
 * Turns catalogue XML into a tree of elements held by value, and looks up and compares parts of
 * it. Load passes a file's bytes to Parse, which builds the tree in a local root and moves it into
 * FRoot only once the whole document is accepted. Pointers and references from the lookups point
 * into that tree, so another Parse or Load invalidates them. ModelIsNewer flattens one element of
 * each catalogue with CanonicalTokens and compares the lists.
 */
#include "TUpdateCatalogue.h"

#include <QFile>
#include <QXmlStreamReader>

const TCatalogueElement* TCatalogueElement::Find(const QString& childName) const
{
    for (const TCatalogueElement& child : Children) {
        if (child.Name == childName)
            return &child;
    }
    return nullptr;
}

const TCatalogueElement& TCatalogueElement::Child(const QString& childName) const
{
    // One shared constant, so the reference outlives any catalogue. It has no children, so Child
    // on it returns it again and a chain of lookups needs no null checks.
    static const TCatalogueElement kMissing;
    const TCatalogueElement* child = Find(childName);
    return child ? *child : kMissing;
}

// An attribute that is present but empty gives an empty string, which differs from nothing.
std::optional<QString> TCatalogueElement::Attribute(const QString& attributeName) const
{
    for (const auto& [name, value] : Attributes) {
        if (name == attributeName)
            return value;
    }
    return std::nullopt;
}

QStringList TCatalogueElement::ChildNames() const
{
    QStringList names;
    for (const TCatalogueElement& child : Children)
        names << child.Name;
    return names;
}

// For <a x="1">t<b/></a> the list is "<a", "@x=1", "#t", "<b", ">", ">". Attribute order counts,
// but where the text stood among the children does not.
QStringList TCatalogueElement::CanonicalTokens() const
{
    QStringList tokens;
    // Iterative walk: catalogues are bounded in depth, but a walk of our own
    // keeps the stack flat whatever the caller built.
    struct Frame {
        const TCatalogueElement* Element;
        // Index of the child to visit next; equal to the child count when the element is done.
        size_t Next;
    };
    std::vector<Frame> stack{{this, 0}};
    tokens << QStringLiteral("<") + Name;
    for (const auto& [name, value] : Attributes)
        tokens << QStringLiteral("@") + name + QLatin1Char('=') + value;
    if (!Text.isEmpty())
        tokens << QStringLiteral("#") + Text;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.Next == top.Element->Children.size()) {
            // The end token records nesting: without it, b and c as siblings would give the same
            // list as c inside b.
            tokens << QStringLiteral(">");
            stack.pop_back();
            continue;
        }
        // Next is advanced before the push below, which may reallocate the stack and leave top
        // dangling. child refers into the tree, so it stays valid.
        const TCatalogueElement& child = top.Element->Children[top.Next++];
        tokens << QStringLiteral("<") + child.Name;
        for (const auto& [name, value] : child.Attributes)
            tokens << QStringLiteral("@") + name + QLatin1Char('=') + value;
        if (!child.Text.isEmpty())
            tokens << QStringLiteral("#") + child.Text;
        stack.push_back({&child, 0});
    }
    return tokens;
}

TUpdateCatalogue::TReadResult TUpdateCatalogue::Parse(const QByteArray& xml)
{
    FRoot = TCatalogueElement{};
    FLoaded = false;
    if (xml.size() > kMaxCatalogueBytes)
        return {TCatalogueError::TooLarge, QStringLiteral("catalogue larger than %1 bytes").arg(kMaxCatalogueBytes)};

    QXmlStreamReader reader(xml);
    TCatalogueElement root;
    // The path from the root to the current element. The pointers stay valid because a Children
    // vector grows only while its owner is the innermost open element, when none of its children
    // is on the path.
    std::vector<TCatalogueElement*> open;
    int elements = 0;
    bool rootClosed = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        // A document type comes before the root element, so stopping here means that no entity
        // declared in it is expanded.
        case QXmlStreamReader::DTD:
            return {TCatalogueError::Malformed, QStringLiteral("a document type is not allowed in a catalogue")};
        case QXmlStreamReader::StartElement: {
            if (rootClosed)
                return {TCatalogueError::Malformed, QStringLiteral("content after the root element")};
            // open holds the ancestors only, so 32 levels are accepted and an element at level 33
            // is refused.
            if (int(open.size()) >= kMaxDepth || ++elements > kMaxElements)
                return {TCatalogueError::TooLarge, QStringLiteral("catalogue nested too deeply or too large")};
            TCatalogueElement* element = nullptr;
            if (open.empty()) {
                element = &root;
            } else {
                open.back()->Children.push_back({});
                element = &open.back()->Children.back();
            }
            element->Name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->Attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            if (open.empty())
                rootClosed = true;
            break;
        case QXmlStreamReader::Characters:
            // Blank runs are dropped, which keeps indentation out of comparisons. Runs on both
            // sides of a child are joined: "ab", a child, then "cd" gives "abcd".
            if (!reader.isWhitespace() && !open.empty())
                open.back()->Text += reader.text();
            break;
        default:
            break;
        }
    }
    // Input that stops midway also ends the loop and is reported here as an error.
    if (reader.hasError())
        return {TCatalogueError::Malformed,
                QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString())};
    if (!rootClosed)
        return {TCatalogueError::Malformed, QStringLiteral("the catalogue has no root element")};
    FRoot = std::move(root);
    FLoaded = true;
    return {};
}

TUpdateCatalogue::TReadResult TUpdateCatalogue::Load(const QString& path)
{
    FRoot = TCatalogueElement{};
    FLoaded = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {TCatalogueError::CannotRead, file.errorString()};
    if (file.size() > kMaxCatalogueBytes)
        return {TCatalogueError::TooLarge, QStringLiteral("catalogue larger than %1 bytes").arg(kMaxCatalogueBytes)};
    // Asks for one byte above the limit, 4,194,305, so a file that grew after the size check is
    // still refused by Parse instead of being cut short.
    return Parse(file.read(kMaxCatalogueBytes + 1));
}

const TCatalogueElement& TUpdateCatalogue::Entry(const QString& model, const QString& variant,
                                                 const QString& commsType) const
{
    return FRoot.Child(model).Child(variant).Child(commsType);
}

bool ModelIsNewer(const TUpdateCatalogue* local, const TUpdateCatalogue& reference, const QString& model)
{
    if (!local || !local->IsLoaded())
        return true;
    const TCatalogueElement* mine = local->Root().Find(model);
    const TCatalogueElement* theirs = reference.Root().Find(model);
    if (!mine || !theirs) {
        // A model element missing on one side stands for an empty element of
        // that name: it differs unless the other side's is empty too.
        const TCatalogueElement* present = mine ? mine : theirs;
        // With the model missing on both sides, present is null and the result is false.
        return present && (!present->Attributes.empty() || !present->Children.empty() || !present->Text.isEmpty());
    }
    return mine->CanonicalTokens() != theirs->CanonicalTokens();
}
