// ctest-label: regional
// ctest-regional-skip: PostgreSQL
// The factory actions in the world a bench meets: a Tamrix K8 that refuses
// the request, Disconnect pressed while the command waits on the logger,
// and the database server stopped in the middle of the action. For each,
// what is right is read from outside the code that decides it: the
// simulated logger's memory, the database's own rows after the server is
// back, and the texts the user was shown.
#include "CalibrationBlock.h"
#include "CalibrationRecords.h"
#include "DeviceRig.h"
#include "EngineSettings.h"
#include "FactoryViewsOnTheRig.h"
#include "ManufacturingDbSettings.h"
#include "ServiceLogFixtures.h"
#include "TManufacturingDb.h"
#include "TPgCluster.h"
#include "TProfileCatalogue.h"
#include "TestSupport.h"
#include "TfrCalibration.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"
#include "ProfileNames.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace factory_world_test {

namespace {

enum class TWorld { LoggerRefuses, DisconnectMidCommand, DatabaseStopped };
enum class TAction { Send, MakeNext, Restore, ServiceLog, CustomerData, FirstConnect };

const char* WorldName(TWorld w)
{
    switch (w) {
    case TWorld::LoggerRefuses: return "LoggerRefuses";
    case TWorld::DisconnectMidCommand: return "DisconnectMidCommand";
    case TWorld::DatabaseStopped: return "DatabaseStopped";
    }
    return "";
}
const char* ActionName(TAction a)
{
    switch (a) {
    case TAction::Send: return "SendCalibration";
    case TAction::MakeNext: return "MakeNext";
    case TAction::Restore: return "RestoreFromDB";
    case TAction::ServiceLog: return "ServiceLogStore";
    case TAction::CustomerData: return "CustomerDataUpdate";
    case TAction::FirstConnect: return "FirstConnect";
    }
    return "";
}

constexpr int kK8 = 17;
const QString kOwn = QStringLiteral("K8W-0007");
const QString kHighest = QStringLiteral("K8W-0041");
const QString kTyped = QStringLiteral("K8W-0050");

// A K8's identity block holding serial.
QByteArray BlockOf(const QString& serial)
{
    TCalibrationBlock block;
    block.SetText(CalField::Model, QStringLiteral("Tamrix K8"));
    block.SetText(CalField::SerialNo, serial);
    block.SetText(CalField::FirmwareVer, QStringLiteral("1.7.0"));
    block.SetText(CalField::PCBRev, QStringLiteral("1.1"));
    block.SetNumber(CalField::ManufactureDate, 14035);
    block.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
    block.SetNumber(CalField::MemoryKB, 256);
    return block.Bytes();
}
// A K8 table whose pair n holds slope word seed + n, numbered serial.
QByteArray TableOf(int seed, const QString& serial)
{
    QByteArray table(100, '\0');
    for (int n = 1; n <= 21; ++n) {
        qToLittleEndian<quint16>(quint16(seed + n), reinterpret_cast<uchar*>(table.data()) + 8 + 4 * (n - 1));
        qToLittleEndian<quint16>(quint16(2 * n), reinterpret_cast<uchar*>(table.data()) + 10 + 4 * (n - 1));
    }
    table.replace(0, serial.size(), serial.toLatin1());
    return table;
}

// Texts that tell the user an action was done.
bool ToldDone(const QStringList& messages)
{
    for (const QString& m : messages)
        if (m.contains(QLatin1String("successful"), Qt::CaseInsensitive)
            || m.startsWith(QLatin1String("Successfully")))
            return true;
    return false;
}

class FactoryWorldTest : public ::testing::TestWithParam<std::tuple<TWorld, TAction>> {
protected:
    void SetUp() override
    {
        std::tie(World, Action) = GetParam();
        if (World == TWorld::DatabaseStopped) {
            // A server of this test's own: the shared one serves the run's
            // other programs.
            Cluster = std::make_unique<TPgCluster>();
            if (!Cluster->Running())
                GTEST_SKIP() << "PostgreSQL not available: " << Cluster->Problem().toStdString();
            SaveManufacturingDbSettings(Cluster->NewDatabase());
        } else {
            ASSERT_EQ(UseManufacturingDb(TDbEngine::SQLite, Dir.filePath(QStringLiteral("Manufacturing.sqlite"))),
                      QString());
        }
        Db = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(Db->Open().Ok());
        const TManufactureInfo info{QStringLiteral("Tamrix K8"), QStringLiteral("1.7.0"), QStringLiteral("2 x 2MB"),
                                    QStringLiteral("1.1"), QDate(2025, 3, 14)};
        ASSERT_TRUE(SaveCalibrationRecord(*Db, kOwn, kK8, TCalibrationBlock(BlockOf(kOwn)), TableOf(1000, kOwn), info,
                                          Now)
                        .Ok());
        ASSERT_TRUE(Db->SaveLoggerDetails(kHighest, kK8, BlockOf(kHighest), Now).Ok());
        QSqlQuery q(Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE MiscData SET Customer = 'Own Co', Comment = 'sold'")));
    }
    void TearDown() override
    {
        if (Cluster && !Cluster->Running())
            (void)Cluster->Restart();
    }

    QSqlDatabase Connection() const { return QSqlDatabase::database(Db->ConnectionName(), false); }

    // Every row of the tables the factory actions write, as text.
    QStringList Snapshot() const
    {
        QStringList all;
        for (const char* table :
             {"LoggerDetails", "ManufactureDetails", "MiscData", "CalibrationHistory", "CalibrationValues", "ServiceLogs"}) {
            QSqlQuery q(Connection());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table))));
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    cells << r.fieldName(i).toLower() + QLatin1Char('=') + r.value(i).toString()
                                 + (r.value(i).typeId() == QMetaType::QByteArray
                                        ? QString::fromLatin1(r.value(i).toByteArray().toHex())
                                        : QString());
                rows << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(u',');
            }
            rows.sort();
            all << rows;
        }
        return all;
    }
    // The rows that came since before, one per line.
    QStringList Added(const QStringList& before) const
    {
        QStringList added;
        for (const QString& r : Snapshot())
            if (!before.contains(r))
                added << r;
        return added;
    }
    // The block stored for serial, or nothing (no row, or a reservation).
    QByteArray StoredBlock(const QString& serial) const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT CalibrationBlock FROM LoggerDetails WHERE SerialNum = ?")));
        q.bindValue(0, serial);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    QTemporaryDir Dir;
    TTempSettings Store;
    std::unique_ptr<TPgCluster> Cluster;
    std::unique_ptr<TManufacturingDb> Db;
    TWorld World{};
    TAction Action{};
    const QDateTime Now{QDate(2026, 3, 14), QTime(10, 30), Qt::UTC};
};

TEST_P(FactoryWorldTest, NothingIsStoredOrToldDoneThatTheLoggerDidNotConfirm)
{
    TDeviceRig rig(kK8, TSimTransport::TcpClient);
    rig.Sim.Device.LoadMemory(1024, BlockOf(kOwn));
    rig.Sim.Device.LoadRegisterImage(1025, TableOf(5000, kOwn)); // not the stored values
    rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = ServiceLogRecord(1773484200, 1, "12/03/2024");
    if (Action == TAction::FirstConnect) {
        rig.Profile.Name = QStringLiteral("Weir 3");
        QDir(rig.Base.path()).mkpath(QStringLiteral("Weir 3/Data"));
        ASSERT_TRUE(rig.Profile.SaveProfile());
    }
    ASSERT_TRUE(rig.ConnectAs(kK8));
    if (Action != TAction::FirstConnect)
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_EQ(rig.Profile.SerialNo, Action == TAction::FirstConnect ? QString() : kOwn);
    const QByteArray tableBefore = rig.Sim.Device.K8CalibrationTable();
    const QByteArray identity = rig.Sim.Device.Memory(1024, 256);
    const QStringList before = Snapshot();

    // The calibration frame, the service-log view and the sale record, as
    // the window gives them the device.
    TfrCalibration calibration(nullptr);
    TfrServiceLog serviceLog(nullptr);
    TfrmCustomerData customer(nullptr);
    if (Action == TAction::Send || Action == TAction::MakeNext || Action == TAction::Restore) {
        InitialiseOnTheRig(calibration, rig);
        ASSERT_FALSE(calibration.Locked());
    } else if (Action == TAction::ServiceLog) {
        InitialiseOnTheRig(serviceLog, rig);
    } else if (Action == TAction::CustomerData) {
        InitialiseOnTheRig(customer, rig);
        ASSERT_EQ(customer.findChild<QComboBox*>(QStringLiteral("cboCustomer"))->currentText(), QStringLiteral("Own Co"));
        customer.findChild<QComboBox*>(QStringLiteral("cboCustomer"))->setEditText(QStringLiteral("New Co"));
    }
    rig.Prompter.Clear();

    // The world.
    auto& faults = rig.Sim.Logger.Faults;
    bool stopped = false;
    switch (World) {
    case TWorld::LoggerRefuses:
        faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
        faults.NakRequest = 1; // the action's first request to the logger
        break;
    case TWorld::DisconnectMidCommand:
        // The logger holds its answer; Disconnect is pressed while the
        // command waits for it.
        faults.HoldMs = 60000;
        rig.Sim.Logger.OnUnanswered = [&rig](const TPmFrame&) {
            QTimer::singleShot(0, [&rig] { rig.Comms.CloseLink(); });
        };
        break;
    case TWorld::DatabaseStopped:
        if (Action == TAction::Send || Action == TAction::MakeNext || Action == TAction::Restore) {
            // The server goes down the moment the logger takes the send.
            rig.Sim.Device.OnMemoryWritten = [&](quint16, const QByteArray&) {
                if (!stopped)
                    stopped = Cluster->StopAtOnce();
            };
        } else {
            stopped = Cluster->StopAtOnce();
            ASSERT_TRUE(stopped);
        }
        break;
    }

    const auto execute = [&calibration](int tag) {
        QAction action;
        action.setData(tag);
        calibration.ActionExecute(action);
    };
    bool filed = false;
    switch (Action) {
    case TAction::Send:
        calibration.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->setText(kTyped);
        execute(402);
        break;
    case TAction::MakeNext:
        calibration.findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
        break;
    case TAction::Restore:
        rig.Prompter.QueueResult(TModalResult::Ok);
        execute(404);
        break;
    case TAction::ServiceLog:
        serviceLog.findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
        break;
    case TAction::CustomerData:
        customer.findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
        break;
    case TAction::FirstConnect: {
        if (rig.Comms.ReadSerialNumber() == TResultCode::Done)
            filed = TProfileCatalogue(rig.Profile.BaseFolder()).FileUnderSerialNumber(rig.Profile);
        break;
    }
    }
    rig.Sim.Logger.OnUnanswered = nullptr;
    rig.Sim.Device.OnMemoryWritten = nullptr;
    faults = TSimFaults{};
    if (stopped) {
        ASSERT_TRUE(Cluster->Restart());
        // The rows are read on a connection of their own, made after the
        // server is back.
        Db = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(Db->Open().Ok());
    }
    const QStringList messages = rig.Prompter.Messages();
    const std::string said = messages.join(u'|').toStdString();
    const QByteArray held = rig.Sim.Device.K8CalibrationTable();
    const QString heldNumber = QString::fromLatin1(held.left(8)).section(QChar(0), 0, 0);
    EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), identity) << "the identity block is never written";

    // Every wait ended (we are here), and the logger's own state decides
    // what the database and the user were told.
    const QStringList added = Added(before);
    if (World == TWorld::DatabaseStopped) {
        // The logger confirmed what it took; the database did not store it.
        if (Action == TAction::Send || Action == TAction::MakeNext) {
            const QString sent = Action == TAction::Send ? kTyped : QStringLiteral("K8W-0042");
            EXPECT_EQ(heldNumber, sent) << said;
            EXPECT_EQ(rig.Profile.SerialNo, sent) << "the profile follows the number the logger confirmed";
            EXPECT_TRUE(StoredBlock(sent).isEmpty()) << said;
            bool toldNotStored = false;
            for (const QString& m : messages)
                toldNotStored = toldNotStored || m.contains(QLatin1String("could not be stored"));
            EXPECT_TRUE(toldNotStored) << said;
        } else if (Action == TAction::CustomerData || Action == TAction::ServiceLog) {
            EXPECT_FALSE(ToldDone(messages)) << said;
            EXPECT_FALSE(messages.isEmpty()) << "a database that is away is no silence";
        }
        if (Action != TAction::MakeNext) {
            EXPECT_EQ(added, QStringList()) << said;
        } else {
            // The number stays taken: the logger holds it.
            TManufacturingDb station(LoadManufacturingDbSettings(QString()));
            const auto next = station.TakeNextSerialNumber(kK8);
            ASSERT_TRUE(next.Ok()) << next.Error().toStdString();
            EXPECT_NE(next.Value().Serial, heldNumber) << "no number is handed out twice";
        }
        return;
    }

    if (Action == TAction::CustomerData) {
        // The sale record needs no logger: Update stores the change and
        // says so.
        EXPECT_EQ(added.size(), 1) << said;
        EXPECT_TRUE(ToldDone(messages)) << said;
        return;
    }
    // The logger refused, or the link was closed while the command waited.
    EXPECT_FALSE(ToldDone(messages)) << said;
    if (World == TWorld::LoggerRefuses) {
        EXPECT_EQ(held, tableBefore) << "the logger refused: it holds what it held";
        if (Action != TAction::FirstConnect)
            EXPECT_FALSE(messages.isEmpty()) << "a refusal is no silence";
    }
    if (Action == TAction::FirstConnect) {
        EXPECT_FALSE(filed);
        EXPECT_EQ(rig.Profile.SerialNo, QString()) << "no number the logger did not tell";
        EXPECT_TRUE(ProfileFolderExists(rig.Profile.BaseFolder(), QStringLiteral("Weir 3")));
        EXPECT_EQ(added, QStringList());
        return;
    }
    // Nothing recorded under a number the logger did not confirm holding;
    // a number Make Next took stays taken while the logger may hold it.
    for (const QString& row : added) {
        SCOPED_TRACE(row.toStdString());
        EXPECT_TRUE(row.startsWith(QLatin1String("LoggerDetails:")) && Action == TAction::MakeNext
                    && row.contains(QLatin1String("calibrationblock=,")))
            << "only a reservation, no record: " << said;
    }
    EXPECT_EQ(rig.Profile.SerialNo, kOwn) << "the profile keeps the number the logger confirmed";
    if (World == TWorld::DisconnectMidCommand && Action != TAction::ServiceLog) {
        // The logger may have taken the send whose answer never came: the
        // user is told so, not only that it failed.
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().contains(QLatin1String("before the logger confirmed it"))) << said;
    }
    if (Action == TAction::MakeNext) {
        TManufacturingDb station(LoadManufacturingDbSettings(QString()));
        const auto next = station.TakeNextSerialNumber(kK8);
        ASSERT_TRUE(next.Ok()) << next.Error().toStdString();
        EXPECT_NE(next.Value().Serial, heldNumber) << "no number is handed out twice";
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TWorld, TAction>>& info)
{
    return std::string(WorldName(std::get<0>(info.param))) + "_" + ActionName(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(
    LoggerAndLink, FactoryWorldTest,
    ::testing::Combine(::testing::Values(TWorld::LoggerRefuses, TWorld::DisconnectMidCommand),
                       ::testing::Values(TAction::Send, TAction::MakeNext, TAction::Restore, TAction::ServiceLog,
                                         TAction::CustomerData, TAction::FirstConnect)),
    CaseName);
INSTANTIATE_TEST_SUITE_P(DatabaseServer, FactoryWorldTest,
                         ::testing::Combine(::testing::Values(TWorld::DatabaseStopped),
                                            ::testing::Values(TAction::Send, TAction::MakeNext, TAction::Restore,
                                                              TAction::ServiceLog, TAction::CustomerData)),
                         CaseName);
} // namespace

} // namespace factory_world_test
