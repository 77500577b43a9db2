// Two stations store one K8's service log at the same moment: the device
// keeps one log, on both engines. Each station is a thread with its own
// connection; on PostgreSQL the test holds the service-log table until both
// stations are inside their store and waiting, so that the two stores truly
// overlap, then lets them go. What is right is the database's own rows.
#include "DbFixture.h"
#include "ServiceLogFixtures.h"
#include "ServiceLogTransfer.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

namespace service_log_stations_test {

namespace {

// 2026-03-14 10:30:00 counted as UTC, as the logger stores it.
constexpr quint32 kTime = 1773484200;

// A manufacture date, an input validation (three pairs) and an output
// validation (six readings): three stored entries, nine points.
std::vector<TServiceLogEntry> SampleEntries()
{
    const auto entry = [](quint32 seconds, quint16 code, const QByteArray& payload) {
        return TServiceLogEntry{QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), code, payload};
    };
    return {entry(kTime, 1, "12/03/2024"),
            entry(kTime + 60, 1010, Floats({4.1f, 4.15f, 8.15f, 8.4f, 12.3f, 12.0f})),
            entry(kTime + 120, 1015, Floats({0.0f, 1.0f, 2.03f, 3.0f, 4.06f, 5.0f}))};
}
constexpr int kEntries = 3;
constexpr int kPoints = 9;

class ServiceLogStationsTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TManufactureDetailsRow row;
        row.SerialNum = QStringLiteral("K8-0007");
        const auto saved = Db->SaveManufactureDetails(row);
        ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        Id = saved.Value().Id;
    }

    // One value of the fixture's connection (with the device's ID bound
    // when the statement asks for it).
    int Count(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        if (sql.contains(QLatin1Char('?')))
            q.bindValue(0, Id);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }
    int StoredEntries() { return Count(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID = ?")); }
    int StoredPoints()
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM ValidationPairs WHERE ServiceLogID IN "
                                    "(SELECT ID FROM ServiceLogs WHERE ManuDetailsID = ?)"));
    }

    // Starts `stations` threads that store the sample log at once; each
    // leaves its database's error, or nothing, in Errors.
    void StoreAtOnce(int stations)
    {
        Errors.assign(size_t(stations), QString());
        for (int s = 0; s < stations; ++s) {
            Threads.emplace_back([this, s] {
                TManufacturingDb station(Settings);
                if (const TDbStatus opened = station.Open(); !opened.Ok()) {
                    Errors[size_t(s)] = opened.Error();
                    return;
                }
                std::vector<TServiceLogListRow> rows = ServiceLogRows(SampleEntries(), QLatin1Char('.'));
                const TDbStatus stored = ReplaceStoredServiceLog(station, Id, rows);
                if (!stored.Ok())
                    Errors[size_t(s)] = stored.Error();
            });
        }
    }
    void JoinStations()
    {
        for (std::thread& t : Threads)
            t.join();
        Threads.clear();
    }

    // PostgreSQL: sessions of this database that wait for a lock of any
    // kind (the activity view is read afresh at every look).
    int WaitingSessions()
    {
        (void)Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_stat_clear_snapshot()) s"));
        return Count(QStringLiteral("SELECT COUNT(DISTINCT l.pid) FROM pg_locks l JOIN pg_stat_activity a "
                                    "ON a.pid = l.pid WHERE NOT l.granted AND a.datname = current_database()"));
    }

    int Id = 0;
    std::vector<std::thread> Threads;
    std::vector<QString> Errors;
};

// Before: a log stored once already (it is replaced), or none.
TEST_P(ServiceLogStationsTest, TwoStationsStoringOneDeviceAtOnceLeaveOneLog)
{
    for (const bool storedBefore : {false, true}) {
        SCOPED_TRACE(storedBefore ? "a log stored before" : "nothing stored before");
        if (storedBefore) {
            std::vector<TServiceLogListRow> rows = ServiceLogRows(SampleEntries(), QLatin1Char('.'));
            ASSERT_TRUE(ReplaceStoredServiceLog(*Db, Id, rows).Ok());
        } else {
            ASSERT_TRUE(Db->DeleteServiceLogs(Id).Ok());
        }
        const bool pg = GetParam() == TDbEngine::PostgreSQL;
        QSqlDatabase own = QSqlDatabase::database(Db->ConnectionName(), false);
        // PostgreSQL: the table is held (reads pass, writes wait) until both
        // stations wait inside their store.
        if (pg) {
            ASSERT_TRUE(own.transaction());
            QSqlQuery hold(own);
            ASSERT_TRUE(hold.exec(QStringLiteral("LOCK TABLE ServiceLogs IN SHARE MODE")))
                << hold.lastError().text().toStdString();
        }
        StoreAtOnce(2);
        if (pg) {
            // Bounded: each look is a query of the server's own lock table.
            int waiting = 0;
            for (int look = 0; look < 20000 && waiting < 2; ++look) {
                waiting = WaitingSessions();
                if (waiting < 2)
                    QThread::msleep(1);
            }
            EXPECT_EQ(waiting, 2) << "both stations are inside their store";
            ASSERT_TRUE(own.commit());
        }
        JoinStations();
        for (const QString& e : Errors)
            EXPECT_TRUE(e.isEmpty()) << e.toStdString();
        EXPECT_EQ(StoredEntries(), kEntries);
        EXPECT_EQ(StoredPoints(), kPoints);
    }
}

// Outside a transaction the lock would hold nothing: refused.
TEST_P(ServiceLogStationsTest, TheDeviceLockIsRefusedOutsideATransaction)
{
    EXPECT_FALSE(Db->LockDeviceServiceLog(Id).Ok());
}

VANTELO_BOTH_ENGINES(ServiceLogStationsTest);

} // namespace

} // namespace service_log_stations_test
