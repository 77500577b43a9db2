/*
 * Checks how an update catalogue in XML is read, looked up and compared model by model. The cases
 * build their XML from one template, replacing the piece under test, and parse it into a catalogue
 * object. The rules they pin are that names are matched with their letter case, that a failed
 * parse leaves an empty catalogue even after a good one, and that a model counts as newer when its
 * element differs in anything but indentation. A last test damages bytes at random to see that the
 * result and the loaded state still agree.
 */
#include "TUpdateCatalogue.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace t_update_catalogue_test {

namespace {

// A catalogue with two models; pieces can be replaced per case.
QByteArray Catalogue(const QByteArray& k6, const QByteArray& k8 = R"(<TamrixK8><Standard><Cellular sw="100" swFiles="" fw="1.2.3" fwFiles="k8.bin"/></Standard></TamrixK8>)",
                     const QByteArray& extra = R"(<ZipFileSize filesize="12 MB"/><OpenAT files="a.dwl"/>)")
{
    // The pieces go in as raw text and are not checked, so a case can pass an empty string to
    // leave a model out, or an element of another shape.
    return "<?xml version=\"1.0\"?>\n<Versions>\n  <Vantelo3 sw=\"3.1.0\" filesize=\"40 MB\"/>\n  " + extra + "\n  " + k6
           + "\n  " + k8 + "\n</Versions>\n";
}

// Cases change this by text replacement on a copy, since replace works in place. The replaced
// texts, such as fw="105" and </Standard>, each occur once here, so one edit makes exactly one
// difference.
const QByteArray kK6 = R"(<TamrixK6><Standard><Cellular sw="123" swFiles="a.bnk,b.bnk" fw="105" fwFiles="k6a.bin,k6b.bin"/></Standard></TamrixK6>)";

TEST(TUpdateCatalogue, ReadsEntriesAndTreatsMissingElementsAsEmpty)
{
    TUpdateCatalogue catalogue;
    ASSERT_EQ(catalogue.Parse(Catalogue(kK6)).Error, TCatalogueError::None);
    const TCatalogueElement& entry = catalogue.Entry("TamrixK6", "Standard", "Cellular");
    EXPECT_EQ(entry.Attribute("swFiles"), QString("a.bnk,b.bnk"));
    EXPECT_EQ(entry.Attribute("fw"), QString("105"));
    EXPECT_FALSE(entry.Attribute("FW").has_value()) << "attribute names keep their letter case";
    EXPECT_EQ(catalogue.Root().Child("ZipFileSize").Attribute("filesize"), QString("12 MB"));
    EXPECT_EQ(catalogue.Root().Child("TamrixK6").ChildNames(), QStringList{"Standard"});

    // Entry gives back an element without attributes when a step of the path does not match, here
    // "standard" for "Standard", so callers can read from it without a null check. Find, below,
    // answers the same kind of miss with a null pointer.
    const TCatalogueElement& missing = catalogue.Entry("TamrixK6", "standard", "Cellular");
    EXPECT_TRUE(missing.Attributes.empty());
    EXPECT_FALSE(missing.Attribute("sw").has_value());
    EXPECT_EQ(catalogue.Root().Find("tamrixk6"), nullptr);
}

TEST(TUpdateCatalogue, BadInputGivesAClearErrorAndAnEmptyCatalogue)
{
    const QByteArray whole = Catalogue(kK6);
    QByteArray deep;
    // The tags are never closed, so this input is malformed as well. The expected TooLarge means
    // that the depth limit must stop the parser before it reaches the missing end tags.
    for (int i = 0; i < TUpdateCatalogue::kMaxDepth + 2; ++i)
        deep += "<a>";
    // The "too big" row is well-formed XML: its blanks alone fill the byte limit and the two tags
    // add 7 bytes, so only its size can be the reason for refusal.
    struct Case {
        const char* name;
        QByteArray xml;
        TCatalogueError error;
    } cases[] = {
        {"empty", "", TCatalogueError::Malformed},
        {"blank", "  \n ", TCatalogueError::Malformed},
        {"truncated in a tag", whole.left(whole.size() / 2), TCatalogueError::Malformed},
        {"truncated before the root's end", whole.left(whole.lastIndexOf("</Versions>")), TCatalogueError::Malformed},
        {"mismatched end", "<a><b></a></b>", TCatalogueError::Malformed},
        {"two roots", "<a/><b/>", TCatalogueError::Malformed},
        {"unquoted attribute", "<a x=1/>", TCatalogueError::Malformed},
        {"entity expansion", "<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a x=\"&e;\"/>", TCatalogueError::Malformed},
        {"nested too deeply", deep, TCatalogueError::TooLarge},
        {"too big", "<a>" + QByteArray(TUpdateCatalogue::kMaxCatalogueBytes, ' ') + "</a>", TCatalogueError::TooLarge},
        {"not XML", "PK\x03\x04 binary", TCatalogueError::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUpdateCatalogue catalogue;
        // A good catalogue is loaded first, so that the checks below show the failed parse
        // clearing it and not just an object that was empty from the start.
        ASSERT_EQ(catalogue.Parse(whole).Error, TCatalogueError::None);
        const TUpdateCatalogue::TReadResult result = catalogue.Parse(c.xml);
        EXPECT_EQ(result.Error, c.error);
        EXPECT_FALSE(result.Message.isEmpty());
        EXPECT_FALSE(catalogue.IsLoaded());
        EXPECT_TRUE(catalogue.Root().Children.empty()) << "nothing of the earlier catalogue is kept";
    }
}

TEST(TUpdateCatalogue, LoadReportsAMissingFile)
{
    QTemporaryDir dir;
    TUpdateCatalogue catalogue;
    EXPECT_EQ(catalogue.Load(dir.filePath("CurrentVersions.xml")).Error, TCatalogueError::CannotRead);
    // The same path is used before and after the file exists, so the file's presence is all that
    // changes between the two results.
    QFile file(dir.filePath("CurrentVersions.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Catalogue(kK6));
    // Closing writes out what QFile still buffers; without it Load could find an incomplete
    // document.
    file.close();
    EXPECT_EQ(catalogue.Load(file.fileName()).Error, TCatalogueError::None);
}

TEST(ModelIsNewer, ComparesOnlyTheModelsElement)
{
    const QByteArray local = Catalogue(kK6);
    QByteArray reindented = local;
    // Puts white space between tags that touch, which changes the bytes of the file but no element
    // or attribute.
    reindented.replace("><", ">\n\t\t<");
    // Newer here means different, not higher: firmware 104 against a local 105 gives true, and so
    // do the same attributes in another order. An empty model element equals a missing one, and
    // changes outside the asked model do not count.
    struct Case {
        const char* name;
        QByteArray localXml; // empty: no local catalogue
        QByteArray referenceXml;
        bool newer;
    } cases[] = {
        {"identical", local, local, false},
        {"indentation only", local, reindented, false},
        {"attributes in another order",
         local,
         Catalogue(R"(<TamrixK6><Standard><Cellular swFiles="a.bnk,b.bnk" sw="123" fw="105" fwFiles="k6a.bin,k6b.bin"/></Standard></TamrixK6>)"),
         true},
        {"older firmware", local, Catalogue(QByteArray(kK6).replace("fw=\"105\"", "fw=\"104\"")), true},
        {"comms type added", local,
         Catalogue(QByteArray(kK6).replace("</Standard>", "<NoModem sw=\"1\" swFiles=\"\" fw=\"1\" fwFiles=\"\"/></Standard>")),
         true},
        {"text inside the element", local, Catalogue(QByteArray(kK6).replace("</Standard>", "note</Standard>")), true},
        {"model only in the local copy", local, Catalogue(""), true},
        {"model only in the reference", Catalogue(""), local, true},
        {"model in neither", Catalogue(""), Catalogue(""), false},
        {"empty model element against none", Catalogue("<TamrixK6/>"), Catalogue(""), false},
        {"other model changed", local, Catalogue(kK6, "<TamrixK8/>"), false},
        {"package size and OpenAT changed", local,
         Catalogue(kK6, R"(<TamrixK8><Standard><Cellular sw="100" swFiles="" fw="1.2.3" fwFiles="k8.bin"/></Standard></TamrixK8>)",
                   R"(<ZipFileSize filesize="13 MB"/><OpenAT files="b.dwl"/>)"),
         false},
        {"no local catalogue", "", local, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUpdateCatalogue reference;
        ASSERT_EQ(reference.Parse(c.referenceXml).Error, TCatalogueError::None);
        // An empty text would not parse, so it stands for having no local catalogue, which is
        // passed as a null pointer.
        if (c.localXml.isEmpty()) {
            EXPECT_EQ(ModelIsNewer(nullptr, reference, "TamrixK6"), c.newer);
            continue;
        }
        TUpdateCatalogue mine;
        ASSERT_EQ(mine.Parse(c.localXml).Error, TCatalogueError::None);
        EXPECT_EQ(ModelIsNewer(&mine, reference, "TamrixK6"), c.newer);
    }
}

TEST(TUpdateCatalogue, SurvivesRandomDamage)
{
    const QByteArray whole = Catalogue(kK6);
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    QRandomGenerator random(24);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = whole;
        // bounded(6) gives 0 to 5, so each round overwrites 1 to 6 bytes, possibly the same one
        // twice.
        const int edits = 1 + int(random.bounded(6));
        for (int e = 0; e < edits; ++e)
            damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
        TUpdateCatalogue catalogue;
        const TUpdateCatalogue::TReadResult result = catalogue.Parse(damaged);
        // Some damage is harmless, for example a changed digit inside a version, so no particular
        // result can be expected. What must hold is that a catalogue is loaded exactly when no
        // error was reported; the lookup after it must work in both cases.
        EXPECT_EQ(result.Error == TCatalogueError::None, catalogue.IsLoaded());
        (void)catalogue.Entry("TamrixK6", "Standard", "Cellular").CanonicalTokens();
    }
}

} // namespace

} // namespace t_update_catalogue_test
