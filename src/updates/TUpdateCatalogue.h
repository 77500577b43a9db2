#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// One element of an update catalogue: its name, its attributes in document
// order, its children and its non-blank text.
struct TCatalogueElement {
    QString Name;
    std::vector<std::pair<QString, QString>> Attributes;
    std::vector<TCatalogueElement> Children;
    QString Text; // text content that is not blank, joined

    // The first child of that exact name (letter case included), or null.
    [[nodiscard]] const TCatalogueElement* Find(const QString& childName) const;
    // The same, but a missing child reads as an empty element with no
    // attributes and no children.
    [[nodiscard]] const TCatalogueElement& Child(const QString& childName) const;
    // The attribute's value, or nothing when the element lacks it.
    [[nodiscard]] std::optional<QString> Attribute(const QString& attributeName) const;
    [[nodiscard]] QStringList ChildNames() const;
    // The element as a flat token list: start name, each attribute in
    // document order, non-blank text, every descendant, end. Two elements
    // with equal token lists have the same text whatever their indentation.
    [[nodiscard]] QStringList CanonicalTokens() const;
};

// Why a catalogue could not be read.
enum class TCatalogueError {
    None,
    CannotRead,  // the file is missing or unreadable
    TooLarge,    // larger than kMaxCatalogueBytes or nested too deeply
    Malformed,   // not well-formed XML, truncated, or with a document type
};

// The update catalogue CurrentVersions.xml: the program entry, the package
// size, the OpenAT list and per model, variant and comms type the firmware
// and software files. Read only; a failed read leaves an empty catalogue.
class TUpdateCatalogue {
public:
    static constexpr qint64 kMaxCatalogueBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxElements = 200000;

    struct TReadResult {
        TCatalogueError Error = TCatalogueError::None;
        QString Message; // for the log; empty when Error is None
    };

    [[nodiscard]] TReadResult Parse(const QByteArray& xml);
    [[nodiscard]] TReadResult Load(const QString& path);

    [[nodiscard]] bool IsLoaded() const { return FLoaded; }
    [[nodiscard]] const TCatalogueElement& Root() const { return FRoot; }
    // Root().Child(model).Child(variant).Child(commsType).
    [[nodiscard]] const TCatalogueElement& Entry(const QString& model, const QString& variant,
                                                 const QString& commsType) const;

private:
    TCatalogueElement FRoot;
    bool FLoaded = false;
};

// True when the model's element differs between the local catalogue and the
// reference copy (online or installer folder), indentation aside; a model
// element present in only one copy differs, one present in neither does not.
// Without a local catalogue (nullptr) every model is newer.
[[nodiscard]] bool ModelIsNewer(const TUpdateCatalogue* local, const TUpdateCatalogue& reference,
                                const QString& model);
