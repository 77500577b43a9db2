#pragma once

#include "TManufacturingDb.h"
#include "TPgCluster.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh manufacturing database of the engine under test: an SQLite file in
// a temporary folder, or a new database on the throw-away PostgreSQL server.
class TDbFixture : public ::testing::TestWithParam<TDbEngine> {
protected:
    // The server of the PostgreSQL cases: the run's shared one.
    virtual TPgCluster& Cluster() { return TPgCluster::Shared(); }

    void SetUp() override
    {
        if (GetParam() == TDbEngine::PostgreSQL) {
            TPgCluster& cluster = Cluster();
            if (!cluster.Running())
                GTEST_SKIP() << "PostgreSQL not available: " << cluster.Problem().toStdString();
            Settings = cluster.NewDatabase();
        } else {
            Settings.Engine = TDbEngine::SQLite;
            Settings.SQLiteFile = Dir.filePath(QStringLiteral("Manufacturing/Manufacturing%1.sqlite").arg(++FFiles));
        }
        Db = std::make_unique<TManufacturingDb>(Settings);
        const TDbStatus opened = Db->Open();
        ASSERT_TRUE(opened.Ok()) << opened.Error().toStdString();
    }

    // A time as the engine stores it, for rows a test writes directly.
    [[nodiscard]] QVariant Time(const QDateTime& t) const
    {
        return GetParam() == TDbEngine::SQLite ? QVariant(t.toUTC().toString(Qt::ISODateWithMs)) : QVariant(t.toUTC());
    }

    // Runs a statement on the fixture's connection (rows of the tables the
    // program only reads).
    void Sql(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QTemporaryDir Dir;
    TManufacturingDbSettings Settings;
    std::unique_ptr<TManufacturingDb> Db;

private:
    int FFiles = 0;
};

inline std::string EngineName(const ::testing::TestParamInfo<TDbEngine>& info)
{
    return info.param == TDbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

#define VANTELO_BOTH_ENGINES(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL), EngineName)
