// ctest-label: regional
// Every factory screen that writes a record builds it from the device the
// record names: a screen shows device A, then device B, which lacks fields
// A has, then writes. Each column the database schema gives the record's
// tables is checked against what B's own rows and the simulated logger
// hold, on both engines.
#include "CalibrationBlock.h"
#include "Clock.h"
#include "CalibrationRecords.h"
#include "DbFixture.h"
#include "DeviceRig.h"
#include "EngineSettings.h"
#include "ManufacturingDbSettings.h"
#include "QcStaffName.h"
#include "ServiceLogFixtures.h"
#include "TManufacturingDb.h"
#include "TestSupport.h"
#include "TfrCalibration.h"
#include "TfrCalibrationDBK8.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace factory_records_test {

namespace {
using TRow = std::map<QString, QVariant>; // column (lower case) -> value

// A value as text, the same for both engines: no value and an empty text
// alike, truth as 1/0, times as UTC instants with milliseconds, bytes in hex.
QString Norm(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

QByteArray Padded(const char* text, int width)
{
    QByteArray b(text);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

class FactoryRecordsTest : public ::testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        Problem = UseManufacturingDb(GetParam(), Dir.filePath(QStringLiteral("Manufacturing.sqlite")));
        if (!Problem.isEmpty())
            GTEST_SKIP() << Problem.toStdString();
        Db = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        const TDbStatus opened = Db->Open();
        ASSERT_TRUE(opened.Ok()) << opened.Error().toStdString();
    }

    QSqlDatabase Connection() const { return QSqlDatabase::database(Db->ConnectionName(), false); }

    // The columns of a table as the database's schema gives them.
    QStringList Columns(const QString& table) const
    {
        const QSqlRecord record = Connection().record(table.toLower());
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        EXPECT_FALSE(names.isEmpty()) << "no schema for " << table.toStdString();
        return names;
    }

    // Every column of the rows of a table that match where, in key order.
    std::vector<TRow> Rows(const QString& table, const QString& where, const QVariantList& values,
                           const QString& order)
    {
        QSqlQuery q(Connection());
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, order);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        std::vector<TRow> rows;
        while (q.next()) {
            TRow row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row[r.fieldName(i).toLower()] = r.value(i);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // The rows hold, column for column of the schema, what is expected; a
    // column the test does not foresee fails.
    void ExpectRows(const QString& table, const std::vector<TRow>& actual, const std::vector<TRow>& expected)
    {
        SCOPED_TRACE(table.toStdString());
        ASSERT_EQ(actual.size(), expected.size());
        const QStringList columns = Columns(table);
        for (size_t i = 0; i < actual.size(); ++i) {
            for (const QString& c : columns) {
                const auto want = expected[i].find(c);
                if (want == expected[i].end()) {
                    ADD_FAILURE() << "column " << c.toStdString() << " is not foreseen";
                    continue;
                }
                const auto got = actual[i].find(c);
                EXPECT_EQ(got == actual[i].end() ? QString() : Norm(got->second), Norm(want->second))
                    << "row " << i << ", column " << c.toStdString();
            }
        }
    }

    // A time column's value when it lies between lo and hi (the clock of
    // the test moves while the device is waited for), else no value.
    static QVariant Within(const TRow& row, const char* column, const QDateTime& lo, const QDateTime& hi)
    {
        const auto it = row.find(QString::fromLatin1(column));
        if (it == row.end())
            return {};
        const QDateTime t = QDateTime::fromString(Norm(it->second), Qt::ISODateWithMs);
        EXPECT_TRUE(t.isValid() && t >= lo && t <= hi)
            << column << " " << Norm(it->second).toStdString() << " outside " << lo.toString(Qt::ISODateWithMs).toStdString()
            << " - " << hi.toString(Qt::ISODateWithMs).toStdString();
        return t.isValid() && t >= lo && t <= hi ? QVariant(t) : QVariant();
    }

    // The ID of a manufacture record.
    int ManufactureId(const QString& serial)
    {
        const auto found = Db->FindManufactureDetails(serial);
        EXPECT_TRUE(found.Ok() && found.Value()) << serial.toStdString();
        return found.Ok() && found.Value() ? found.Value()->Id : 0;
    }

    int AddDevice(const QString& serial)
    {
        TManufactureDetailsRow row;
        row.SerialNum = serial;
        row.Model = QStringLiteral("Tamrix K8");
        const auto saved = Db->SaveManufactureDetails(row);
        EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
        EXPECT_TRUE(Db->SaveLoggerDetails(serial, 17, QByteArray(256, '\1'), Now).Ok());
        return saved.Ok() ? saved.Value().Id : 0;
    }

    void Sql(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(Connection());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QVariant Time(const QDateTime& t) const
    {
        return GetParam() == TDbEngine::SQLite ? QVariant(t.toUTC().toString(Qt::ISODateWithMs)) : QVariant(t.toUTC());
    }

    TTempSettings Store;
    QTemporaryDir Dir;
    QString Problem;
    std::unique_ptr<TManufacturingDb> Db;
    const QDateTime Now{QDate(2026, 3, 14), QTime(10, 30), Qt::UTC};
};

// Customer data: K8-0001 (the open profile's device, with both boards and
// their modems on record) is shown, then K8-0002, whose sale record holds
// nothing but its board types; Update writes K8-0002's record.
TEST_P(FactoryRecordsTest, CustomerData)
{
    const int a = AddDevice(QStringLiteral("K8-0001"));
    const int b = AddDevice(QStringLiteral("K8-0002"));
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', DateSold = ?, Comment = 'A only', "
                       "IMEI_A = '111111111111111', IMEI_B = '222222222222222', DBaModemType = 'HL7800', "
                       "DBbModemType = 'EG91', DBaType = 3, DBbType = 1 WHERE ManuDetailsID = ?"),
        {Time(Now), a});
    Sql(QStringLiteral("UPDATE MiscData SET DBaType = 0, DBbType = 2 WHERE ManuDetailsID = ?"), {b});
    const std::vector<TRow> before = Rows(QStringLiteral("MiscData"), QStringLiteral("ManuDetailsID = ?"), {b},
                                          QStringLiteral("ManuDetailsID"));

    TLoggerProfile profile;
    profile.SerialNo = QStringLiteral("K8-0001");
    profile.LogFlags = 0x0C0D; // board A fitted (type 3), B enabled without a module
    profile.CalibrationBlock = QByteArray(256, '\0');
    profile.CalibrationBlock.replace(224, 15, "356938035643809");
    TScriptedPrompter prompter;
    TfrmCustomerData frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.WindowZone = QTimeZone::utc();
    frame.LoggerProfile = &profile;
    frame.Database.UseSettings(LoadManufacturingDbSettings(QString()));
    frame.Initialise();
    auto* serial = frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    auto* get = frame.findChild<QPushButton*>(QStringLiteral("btnDatabase"));
    get->click();
    ASSERT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edtModTypeA"))->text(), QStringLiteral("HL7800"));
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0002"));
    get->click();
    frame.findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
    ASSERT_EQ(prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: ")});

    // Customer and comment are written as shown (empty); everything else
    // stays as K8-0002's record had it.
    ExpectRows(QStringLiteral("MiscData"),
               Rows(QStringLiteral("MiscData"), QStringLiteral("ManuDetailsID = ?"), {b}, QStringLiteral("ManuDetailsID")),
               before);
}

// Service log: K8-0002's stored log (an input validation out of tolerance)
// is listed, then the connected K8-0001's log is read and stored.
TEST_P(FactoryRecordsTest, ServiceLog)
{
    const int a = AddDevice(QStringLiteral("K8-0002"));
    const int b = AddDevice(QStringLiteral("K8-0001"));
    const auto stored = Db->AddServiceLog(1010, Now.addDays(-9), a);
    ASSERT_TRUE(stored.Ok()) << stored.Error().toStdString();
    ASSERT_TRUE(Db->UpdateServiceLog(stored.Value(), QStringLiteral("A's pairs"), true).Ok());
    ASSERT_TRUE(Db->AddValidationPair({4.0, 4.5, 4.25, stored.Value(), true, true}).Ok());

    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    rig.Profile.SerialNo = QStringLiteral("K8-0001");
    // 2026-03-14 10:30:00 counted as UTC, as the logger stores it: a
    // manufacture date and an output validation in tolerance.
    constexpr quint32 kTime = 1773484200;
    const std::vector<float> readings{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] =
        ServiceLogRecord(kTime, 1, "12/03/2024") + ServiceLogRecord(kTime + 60, 1015, Floats(readings));

    TfrServiceLog frame(nullptr);
    frame.LoggerComms = &rig.Comms;
    frame.LoggerProfile = &rig.Profile;
    frame.WindowPrompter = &rig.Prompter;
    frame.WindowClock = &rig.Clock;
    frame.WindowZone = QTimeZone::utc();
    frame.Database.UseSettings(LoadManufacturingDbSettings(QString()));
    frame.Initialise();
    auto* serial = frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0002"));
    frame.findChild<QPushButton*>(QStringLiteral("btnDatabase"))->click();
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0001"));
    frame.findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
    ASSERT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(u'|').toStdString();

    const std::vector<TRow> logs =
        Rows(QStringLiteral("ServiceLogs"), QStringLiteral("ManuDetailsID = ?"), {b}, QStringLiteral("ID"));
    ASSERT_EQ(logs.size(), 2u);
    const QVariant first = logs[0].at(QStringLiteral("id"));
    const QVariant second = logs[1].at(QStringLiteral("id"));
    EXPECT_NE(first.toInt(), stored.Value());
    EXPECT_NE(second.toInt(), stored.Value());
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(kTime, QTimeZone::utc());
    ExpectRows(QStringLiteral("ServiceLogs"), logs,
               {{{"id", first}, {"code", 1}, {"date", t0}, {"manudetailsid", b}, {"data", "12/03/2024"},
                 {"flag", false}},
                {{"id", second}, {"code", 1015}, {"date", t0.addSecs(60)}, {"manudetailsid", b},
                 {"data", "6 Validation pairs"}, {"flag", false}}});
    // An output validation holds the logger's output as read at the bench
    // at the nominal levels 0 to 5 V; there is no reference reading.
    std::vector<TRow> points;
    for (size_t i = 0; i < readings.size(); ++i)
        points.push_back({{"nominal", double(i)}, {"measured", QVariant()}, {"logger", double(readings[i])},
                          {"servicelogid", second}, {"m_flag", QVariant()}, {"l_flag", false}});
    ExpectRows(QStringLiteral("ValidationPairs"),
               Rows(QStringLiteral("ValidationPairs"), QStringLiteral("ServiceLogID IN (?, ?)"), {first, second},
                    QStringLiteral("Nominal")),
               points);
}

// A K8's identity block as it keeps it in memory 1024.
struct TIdentity {
    const char* Serial;
    const char* Firmware;
    const char* PCBRev;
    quint16 PackedDate;
    const char* Imei; // nullptr: none
    const char* Imsi;
    const char* Security;
    quint16 MemoryKB;
    quint8 ConfigFlags;
};

QByteArray IdentityBlock(const TIdentity& id)
{
    TCalibrationBlock block;
    block.SetText(CalField::Model, QStringLiteral("Tamrix K8"));
    block.SetText(CalField::SerialNo, QString::fromLatin1(id.Serial));
    block.SetText(CalField::FirmwareVer, QString::fromLatin1(id.Firmware));
    block.SetText(CalField::PCBRev, QString::fromLatin1(id.PCBRev));
    block.SetNumber(CalField::ManufactureDate, id.PackedDate);
    block.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
    block.SetNumber(CalField::MemoryKB, id.MemoryKB);
    block.SetNumber(CalField::ConfigFlags, id.ConfigFlags);
    block.SetNumber(CalField::TempZeroRef, 776000);
    block.SetText(CalField::IMEI, QString::fromLatin1(id.Imei ? id.Imei : ""));
    block.SetText(CalField::IMSI, QString::fromLatin1(id.Imsi ? id.Imsi : ""));
    block.SetText(CalField::SecurityString, QString::fromLatin1(id.Security ? id.Security : ""));
    return block.Bytes();
}

// A table whose pair n holds slope word seed + n and offset word 2n.
QByteArray K8Table(int seed)
{
    QByteArray table(100, '\0');
    for (int n = 1; n <= 21; ++n) {
        qToLittleEndian<quint16>(quint16(seed + n), reinterpret_cast<uchar*>(table.data()) + 8 + 4 * (n - 1));
        qToLittleEndian<quint16>(quint16(2 * n), reinterpret_cast<uchar*>(table.data()) + 10 + 4 * (n - 1));
    }
    return table;
}

// The calibration frame on a connected K8 whose identity the test sets.
struct TK8Frame {
    TK8Frame()
    {
        frame.LoggerProfile = &rig.Profile;
        frame.LoggerComms = &rig.Comms;
        frame.WindowPrompter = &rig.Prompter;
        frame.WindowClock = &rig.Clock;
    }
    // The logger now is this device: Retrieve Calibration shows it.
    void Becomes(const TIdentity& id, const QByteArray& table)
    {
        rig.Sim.Device.LoadMemory(1024, IdentityBlock(id));
        rig.Sim.Device.LoadRegisterImage(1025, table);
        Execute(403);
    }
    void Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        frame.ActionExecute(action);
    }
    TDeviceRig rig{17, TSimTransport::TcpClient};
    TfrCalibration frame{nullptr};
};

const TIdentity kA{"K8-0001", "1.6.5", "2.2", 25031, "356938035643809", "234150999999999", "alpha", 512, 0x08};
const TIdentity kB{"K8-0002", "1.7.0", "1.1", 14035, nullptr, nullptr, nullptr, 256, 0x00};

// The checks of the K8 records, as members so that they reach the fixture.
class FactoryK8RecordsTest : public FactoryRecordsTest {
protected:
    TClock* Clock = nullptr; // the rig's
    // Times recorded lie between sent (before the send) and the clock now;
    // a QC pass's time lies after qcFrom.
    void ExpectK8Records(const TIdentity& id, const QByteArray& block, const QByteArray& table, const TRow& manufacture,
                         int sends, const QDateTime& sent, const TRow& qc = {}, const QDateTime& qcFrom = {})
    {
        const QString serial = QString::fromLatin1(id.Serial);
        const int m = ManufactureId(serial);
        const QDateTime now = Clock->NowUtc();
        const std::vector<TRow> stored = Rows(QStringLiteral("LoggerDetails"), QStringLiteral("SerialNum = ?"),
                                              {serial}, QStringLiteral("SerialNum"));
        ASSERT_EQ(stored.size(), 1u);
        TRow details{{"serialnum", serial},
                     {"calibrationblock", block},
                     {"loggertype", 17},
                     {"updatedt", Within(stored[0], "updatedt", sent, now)},
                     {"qc_complete", QVariant()},
                     {"qc_staffid", QVariant()},
                     {"qc_completedt", QVariant()}};
        for (const auto& [k, v] : qc)
            details[k] = v;
        if (!qc.empty())
            details["qc_completedt"] = Within(stored[0], "qc_completedt", qcFrom, now);
        ExpectRows(QStringLiteral("LoggerDetails"), stored, {details});
        TRow made = manufacture;
        made["id"] = m;
        made["serialnum"] = serial;
        ExpectRows(QStringLiteral("ManufactureDetails"),
                   Rows(QStringLiteral("ManufactureDetails"), QStringLiteral("SerialNum = ?"), {serial},
                        QStringLiteral("ID")),
                   {made});
        ExpectRows(QStringLiteral("MiscData"),
                   Rows(QStringLiteral("MiscData"), QStringLiteral("ManuDetailsID = ?"), {m},
                        QStringLiteral("ManuDetailsID")),
                   {{{"manudetailsid", m}, {"customer", QVariant()}, {"datesold", QVariant()},
                     {"comment", QVariant()}, {"imei_a", QVariant()}, {"imei_b", QVariant()},
                     {"dbamodemtype", QVariant()}, {"dbbmodemtype", QVariant()}, {"dbatype", QVariant()},
                     {"dbbtype", QVariant()}}});
        const std::vector<TRow> sendsStored = Rows(QStringLiteral("CalibrationHistory"),
                                                   QStringLiteral("ManuDetailsID = ?"), {m}, QStringLiteral("CalibSentID"));
        std::vector<TRow> history;
        for (int s = 1; s <= sends && size_t(s) <= sendsStored.size(); ++s)
            history.push_back(
                {{"calibsentid", s}, {"manudetailsid", m}, {"date", Within(sendsStored[size_t(s - 1)], "date", sent, now)}});
        ASSERT_EQ(sendsStored.size(), size_t(sends));
        ExpectRows(QStringLiteral("CalibrationHistory"), sendsStored, history);
        std::vector<TRow> values;
        for (const TK8CodePair& c : K8CalibrationCodes()) {
            const int offset = 8 + 4 * (c.Pair - 1);
            const quint16 slope = qFromLittleEndian<quint16>(table.constData() + offset);
            const quint16 word = qFromLittleEndian<quint16>(table.constData() + offset + 2);
            values.push_back({{"code", c.Code}, {"m", slope / 16384.0}, {"c", double(word)}, {"manudetailsid", m},
                              {"calibsentid", sends}});
        }
        std::sort(values.begin(), values.end(),
                  [](const TRow& x, const TRow& y) { return x.at("code").toInt() < y.at("code").toInt(); });
        ExpectRows(QStringLiteral("CalibrationValues"),
                   Rows(QStringLiteral("CalibrationValues"), QStringLiteral("ManuDetailsID = ? AND CalibSentID = ?"),
                        {m, sends}, QStringLiteral("Code")),
                   values);
    }
};
INSTANTIATE_TEST_SUITE_P(Engines, FactoryK8RecordsTest, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineName);

// Calibration and QC: K8-0001 (IMEI, IMSI, security string, 8 MB flash) is
// shown and sent, then K8-0002, which has none of them, is shown, sent and
// passes QC. K8-0002's records hold its own block and identity; K8-0001's
// stay as its send left them.
TEST_P(FactoryK8RecordsTest, CalibrationAndQc)
{
    TK8Frame f;
    Clock = &f.rig.Clock;
    f.rig.Sim.Device.LoadMemory(1024, IdentityBlock(kA));
    f.rig.Sim.Device.LoadRegisterImage(1025, K8Table(1000));
    ASSERT_TRUE(f.rig.ConnectAs(17));
    ASSERT_EQ(f.rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    f.frame.Initialise();
    f.Execute(402);
    ASSERT_TRUE(f.rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
        << f.rig.Prompter.Messages().join(u'|').toStdString();
    const std::vector<TRow> aDetails = Rows(QStringLiteral("LoggerDetails"), QStringLiteral("SerialNum = ?"),
                                            {QStringLiteral("K8-0001")}, QStringLiteral("SerialNum"));

    // K8-0002 has never had its supply current calibrated.
    QByteArray tableB = K8Table(3000);
    tableB.replace(20, 4, QByteArray(4, '\xFF'));
    ASSERT_EQ(f.frame.findChild<QLabel*>(QStringLiteral("lblK8CalibSupplyCurrc"))->text(), QStringLiteral("8"));
    f.Becomes(kB, tableB);
    ASSERT_EQ(f.rig.Profile.SerialNo, QStringLiteral("K8-0002"));
    EXPECT_EQ(f.frame.findChild<QLabel*>(QStringLiteral("lblK8CalibSupplyCurrm"))->text(), QString());
    EXPECT_EQ(f.frame.findChild<QLabel*>(QStringLiteral("lblK8CalibSupplyCurrc"))->text(), QString())
        << "nothing of K8-0001's pair";
    EXPECT_EQ(f.frame.findChild<QLabel*>(QStringLiteral("lblK8CalibVInc"))->text(), QStringLiteral("2"));
    f.rig.Prompter.Clear();
    const QDateTime sent = f.rig.Clock.NowUtc();
    f.Execute(402);
    ASSERT_TRUE(f.rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
        << f.rig.Prompter.Messages().join(u'|').toStdString();
    const QByteArray table = f.rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(table.left(8), QByteArray("K8-0002\0", 8));
    EXPECT_EQ(table.mid(96, 4), Padded("1.1", 4));
    EXPECT_EQ(table.mid(8, 84), tableB.mid(8, 84)) << "K8-0002's pairs as it holds them";
    // The block recorded is K8-0002's as the logger keeps it: none of
    // K8-0001's IMEI, IMSI or security string.
    const QByteArray block = IdentityBlock(kB);
    const TRow manufacture{{"model", "Tamrix K8"},       {"firmwarever", "1.7.0"}, {"memorykb", 256},
                           {"storage", "2 x 2MB"},        {"pcbrev", "1.1"},
                           {"manufacturedate", QDateTime(QDate(2025, 3, 14), QTime(0, 0), Qt::UTC)}};
    ExpectK8Records(kB, block, table, manufacture, 1, sent);

    // QC of K8-0002 (every question answered Yes).
    f.rig.Prompter.Clear();
    const QDateTime checked = f.rig.Clock.NowUtc();
    f.Execute(411);
    ASSERT_TRUE(f.frame.Locked()) << f.rig.Prompter.Messages().join(u'|').toStdString();
    ExpectK8Records(kB, block, table, manufacture, 1, sent, {{"qc_complete", true}, {"qc_staffid", QcStaffName()}},
                    checked);
    ExpectRows(QStringLiteral("LoggerDetails"),
               Rows(QStringLiteral("LoggerDetails"), QStringLiteral("SerialNum = ?"), {QStringLiteral("K8-0001")},
                    QStringLiteral("SerialNum")),
               aDetails);
}

// Make Next on a new K8 board: the manufacture record holds the PCB
// revision and date the board was given (those of the newest stored K8),
// not what the screen showed before the press.
TEST_P(FactoryK8RecordsTest, MakeNext)
{
    {
        TCalibrationBlock previous;
        previous.SetText(CalField::SerialNo, QStringLiteral("K8W-0041"));
        previous.SetText(CalField::PCBRev, QStringLiteral("3.3"));
        previous.SetNumber(CalField::ManufactureDate, 25031); // 25 March 2021
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8W-0041"), 17, previous.Bytes(), Now.addDays(-30)).Ok());
    }
    TK8Frame f;
    Clock = &f.rig.Clock;
    TIdentity board{"", "1.7.0", "", 0, nullptr, nullptr, nullptr, 256, 0x00};
    f.rig.Sim.Device.LoadMemory(1024, IdentityBlock(board));
    f.rig.Sim.Device.LoadRegisterImage(1025, K8Table(500));
    ASSERT_TRUE(f.rig.ConnectAs(17));
    ASSERT_EQ(f.rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    f.frame.Initialise();
    auto* rev = f.frame.findChild<QLineEdit*>(QStringLiteral("edtPCBRev"));
    rev->clear();
    QTest::keyClicks(rev, QStringLiteral("5.5"));
    f.frame.findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"))->setDate(QDate(2026, 1, 2));
    const QDateTime sent = f.rig.Clock.NowUtc();
    f.frame.findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
    ASSERT_TRUE(f.rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
        << f.rig.Prompter.Messages().join(u'|').toStdString();

    const QByteArray table = f.rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(table.left(8), QByteArray("K8W-0042"));
    EXPECT_EQ(table.mid(92, 2), QByteArray("\xC7\x61", 2)) << "25031, the board's date";
    EXPECT_EQ(table.mid(96, 4), Padded("3.3", 4));
    const auto row = Db->FindManufactureDetails(QStringLiteral("K8W-0042"));
    ASSERT_TRUE(row.Ok() && row.Value());
    EXPECT_EQ(row.Value()->PCBRev, QStringLiteral("3.3"));
    EXPECT_EQ(row.Value()->ManufactureDate.toUTC().date(), QDate(2021, 3, 25));
    const auto details = Db->FindLoggerDetails(QStringLiteral("K8W-0042"));
    ASSERT_TRUE(details.Ok() && details.Value());
    const TRow manufacture{{"model", "Tamrix K8"},       {"firmwarever", "1.7.0"}, {"memorykb", 256},
                           {"storage", "2 x 2MB"},        {"pcbrev", "3.3"},
                           {"manufacturedate", QDateTime(QDate(2021, 3, 25), QTime(0, 0), Qt::UTC)}};
    TIdentity given{"K8W-0042", "1.7.0", "3.3", 25031, nullptr, nullptr, nullptr, 256, 0x00};
    ExpectK8Records(given, details.Value()->CalibrationBlock, table, manufacture, 1, sent);
    TCalibrationBlock stored(details.Value()->CalibrationBlock);
    EXPECT_EQ(stored.Text(CalField::PCBRev), QStringLiteral("3.3"));
    EXPECT_EQ(stored.Number(CalField::ManufactureDate), 25031);

    // Restore K8 DB then gives the profile's block that revision and date.
    f.rig.Profile.CalibrationBlock = QByteArray(256, '\0');
    TfrCalibrationDBK8 view(nullptr);
    view.LoggerProfile = &f.rig.Profile;
    view.LoggerComms = &f.rig.Comms;
    view.WindowPrompter = &f.rig.Prompter;
    view.WindowClock = &f.rig.Clock;
    view.Initialise();
    auto* serial = view.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8W-0042"));
    view.findChild<QPushButton*>(QStringLiteral("btnGetCalibration"))->click();
    const TCalibrationBlock restored(f.rig.Profile.CalibrationBlock);
    EXPECT_EQ(restored.Text(CalField::PCBRev), QStringLiteral("3.3"));
    EXPECT_EQ(restored.Number(CalField::ManufactureDate), 25031);
}

VANTELO_BOTH_ENGINES(FactoryRecordsTest);
} // namespace

} // namespace factory_records_test
