/*
 * Keeps the DDL shown in the database document equal to what SchemaStatements returns for SQLite
 * and PostgreSQL. The comparison is on exact text, so changing either side alone fails the test.
 */
#include "ManufacturingSchema.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace manufacturing_schema_test {

namespace {
// The DDL blocks of the database document, by engine ("sql sqlite" and
// "sql postgresql" fences).
QString DocumentBlock(const QString& doc, const QString& fence)
{
    // The lazy match stops at the first closing fence; a greedy one would run on into later
    // blocks.
    const QRegularExpression re(QStringLiteral("```") + fence + QStringLiteral("\\n(.*?)```"),
                                QRegularExpression::DotMatchesEverythingOption);
    // A missing block gives an empty string.
    return re.match(doc).captured(1).trimmed();
}

TEST(ManufacturingSchema, TheDocumentShowsTheSchemaTheProgramCreates)
{
    QFile file(QStringLiteral(VANTELO_DOCS_DIR "/manufacturing-db.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(file.readAll());
    EXPECT_EQ(DocumentBlock(doc, QStringLiteral("sql sqlite")), SchemaStatements(TDbEngine::SQLite).join(QStringLiteral("\n\n")));
    EXPECT_EQ(DocumentBlock(doc, QStringLiteral("sql postgresql")),
              SchemaStatements(TDbEngine::PostgreSQL).join(QStringLiteral("\n\n")));
}
} // namespace

} // namespace manufacturing_schema_test
