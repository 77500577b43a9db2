// ctest-label: regional
// ctest-regional-skip: PostgreSQL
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
#include "FactoryViewsOnTheRig.h"
#include "ManufacturingDbSettings.h"
#include "QcStaffName.h"
#include "ServiceLogFixtures.h"
#include "TManufacturingDb.h"
#include "TestSupport.h"
#include "TfrCalibration.h"
#include "TfrCalibrationDBK8.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"
#include "ProfileNames.h"
#include "TProfileCatalogue.h"
#include "TSampleStore.h"
#include "TSerialNumber.h"
#include "Windows1252.h"

#include <QAction>
#include <QComboBox>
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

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
    ASSERT_EQ(prompter.Messages(), QStringList{QStringLiteral("Nothing was changed; nothing was updated.")});

    // Nothing the user left as shown is written: K8-0002's record stays as
    // it was.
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
    InitialiseOnTheRig(frame, rig);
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


// The serial numbers a bench meets, through every action that takes one.
// Each number enters where that action takes its number from: typed into
// the serial-number box (Send, Make Next, Restore From DB, QC, customer
// data), held by the logger (the service log's and a first connection's:
// the number it reports is the one stored under), or, for the number past
// the field, made by "Make Next" from the database's highest. What is right
// is read outside the deciding code: every row of the database before and
// after, the simulated logger's memory and the profile's folders.
enum class TSerialAction { Send, MakeNext, Restore, ServiceLog, QcPass, CustomerData, FirstConnect };
constexpr TSerialAction kSerialActions[] = {TSerialAction::Send,         TSerialAction::MakeNext,
                                            TSerialAction::Restore,      TSerialAction::ServiceLog,
                                            TSerialAction::QcPass,       TSerialAction::CustomerData,
                                            TSerialAction::FirstConnect};
const char* ActionName(TSerialAction a)
{
    switch (a) {
    case TSerialAction::Send: return "SendCalibration";
    case TSerialAction::MakeNext: return "MakeNext";
    case TSerialAction::Restore: return "RestoreFromDB";
    case TSerialAction::ServiceLog: return "ServiceLogStore";
    case TSerialAction::QcPass: return "QcPass";
    case TSerialAction::CustomerData: return "CustomerDataUpdate";
    case TSerialAction::FirstConnect: return "FirstConnect";
    }
    return "";
}

// Another device's number in other letters' case is that device's number:
// asked about as such, and never a record of its own beside it.
enum class TNumberKind { Refused, Fresh, OtherDevice, PastWidth };
struct TBenchNumber {
    const char* Name;
    int Type;           // the logger's model: 17 Tamrix K8 (8 characters), 13 Tamrix K9 FX (16)
    const char* Number; // UTF-8
    TNumberKind Kind;
    bool OtherPassedQc = false;
};
const TBenchNumber kBenchNumbers[] = {
    {"Empty", 17, "", TNumberKind::Refused},
    {"OneLongerThanK8Field", 17, "K8W-04211", TNumberKind::Refused},
    {"ExactlyK8Field", 17, "K8W-0421", TNumberKind::Fresh},
    {"OneLongerThanK9FXField", 13, "K9F-00000000-0421", TNumberKind::Refused},
    {"ExactlyK9FXField", 13, "K9F-0000000-0421", TNumberKind::Fresh},
    {"WorkingProfileName", 17, "temp4711", TNumberKind::Refused},
    {"OtherDevice", 17, "K8W-0042", TNumberKind::OtherDevice},
    {"OtherDeviceQcPassed", 17, "K8W-0042", TNumberKind::OtherDevice, true},
    {"OtherDeviceInOtherCase", 17, "k8w-0042", TNumberKind::OtherDevice, true},
    {"LetterOutsideCodePage", 17, "K8W-\xC5\x81" "042", TNumberKind::Refused},
    {"MakeNextPastWidth", 17, "K8W-10000", TNumberKind::PastWidth},
};

QString OwnOf(int type)
{
    return type == 17 ? QStringLiteral("K8W-0007") : QStringLiteral("K9F-0007");
}
QString OtherOf(int type)
{
    return type == 17 ? QStringLiteral("K8W-0042") : QStringLiteral("K9F-0042");
}

// A logger's identity block with serial as its 16-byte field holds it: the
// code page's bytes ("?" for a letter it has no byte for), cut to 16.
QByteArray BlockOf(int type, const QString& serial, const char* firmware, const char* pcbRev)
{
    TCalibrationBlock block;
    block.SetText(CalField::Model, type == 17 ? QStringLiteral("Tamrix K8") : QStringLiteral("Tamrix K9 FX"));
    block.SetText(CalField::FirmwareVer, QString::fromLatin1(firmware));
    block.SetText(CalField::PCBRev, QString::fromLatin1(pcbRev));
    block.SetNumber(CalField::ManufactureDate, 14035);
    block.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
    block.SetNumber(CalField::MemoryKB, 256);
    block.SetNumber(CalField::TempZeroRef, 776000);
    QByteArray bytes = block.Bytes();
    const QByteArray raw = ToWindows1252(serial).left(16);
    bytes.replace(22, 16, raw + QByteArray(16 - raw.size(), '\0'));
    return bytes;
}

QByteArray TableOf(int seed, const QString& serial)
{
    QByteArray table = K8Table(seed);
    const QByteArray raw = ToWindows1252(serial).left(8);
    table.replace(0, 8, raw + QByteArray(8 - raw.size(), '\0'));
    return table;
}

class FactorySerialNumbersTest
    : public ::testing::TestWithParam<std::tuple<TDbEngine, TBenchNumber, TSerialAction>> {
protected:
    void SetUp() override
    {
        const auto& [engine, row, action] = GetParam();
        Row = row;
        Action = action;
        // The service log and the sale record are the Tamrix K8's.
        Type = Action == TSerialAction::ServiceLog || Action == TSerialAction::CustomerData ? 17 : Row.Type;
        Number = QString::fromUtf8(Row.Number);
        Own = OwnOf(Type);
        Other = OtherOf(Type);
        const QString problem = UseManufacturingDb(engine, Dir.filePath(QStringLiteral("Manufacturing.sqlite")));
        if (!problem.isEmpty())
            GTEST_SKIP() << problem.toStdString();
        Db = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(Db->Open().Ok());
        // This logger's records and another device's, with a sale record
        // and a stored service log.
        const auto record = [&](const QString& serial, const QByteArray& block, int seed) {
            TManufactureInfo info{type17(Type) ? QStringLiteral("Tamrix K8") : QStringLiteral("Tamrix K9 FX"),
                                  QStringLiteral("1.7.0"), QStringLiteral("2 x 2MB"), QStringLiteral("1.1"),
                                  QDate(2025, 3, 14)};
            const TDbStatus saved = SaveCalibrationRecord(*Db, serial, Type, TCalibrationBlock(block),
                                                          TableOf(seed, serial), info, Now);
            ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        };
        record(Own, BlockOf(Type, Own, "1.7.0", "1.1"), 1000);
        record(Other, BlockOf(Type, Other, "1.6.5", "2.2"), 2000);
        if (Row.OtherPassedQc)
            ASSERT_TRUE(Db->SetQcComplete(Other, QStringLiteral("Inspector (BENCH\\insp)"), Now).Value());
        if (Row.Kind == TNumberKind::PastWidth)
            ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8W-9999"), 17, BlockOf(17, QStringLiteral("K8W-9999"),
                                                                                      "1.7.0", "1.1"),
                                              Now)
                            .Ok());
        if (type17(Type)) {
            const auto other = Db->FindManufactureDetails(Other);
            ASSERT_TRUE(other.Ok() && other.Value());
            OtherId = other.Value()->Id;
            OwnId = Db->FindManufactureDetails(Own).Value()->Id;
            QSqlQuery q(Connection());
            ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE MiscData SET Customer = 'Other Co', Comment = 'sold', "
                                                 "DBaType = 0, DBbType = 0 WHERE ManuDetailsID = ?")));
            q.bindValue(0, OtherId);
            ASSERT_TRUE(q.exec());
            const auto log = Db->AddServiceLog(1, Now.addDays(-3), OtherId);
            ASSERT_TRUE(log.Ok() && Db->UpdateServiceLog(log.Value(), QStringLiteral("12/03/2024"), false).Ok());
        }
    }
    static bool type17(int type) { return type == 17 || type == 18; }

    QSqlDatabase Connection() const { return QSqlDatabase::database(Db->ConnectionName(), false); }

    // Every row of the tables a factory action writes, as text.
    QStringList Snapshot() const
    {
        QStringList all;
        for (const char* table : {"LoggerDetails", "ManufactureDetails", "MiscData", "CalibrationHistory",
                                  "CalibrationValues", "ServiceLogs", "ValidationPairs"}) {
            QSqlQuery q(Connection());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table))))
                << q.lastError().text().toStdString();
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    cells << r.fieldName(i).toLower() + QLatin1Char('=') + Norm(r.value(i));
                rows << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(u',');
            }
            rows.sort();
            all << rows;
        }
        return all;
    }
    // The rows that went (-) and came (+) since before, one per line.
    std::string Changes(const QStringList& before) const
    {
        return RowChanges(before, Snapshot());
    }
    // The LoggerDetails row of a serial number, read with plain SQL.
    std::optional<QSqlRecord> DetailsRow(const QString& serial) const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT * FROM LoggerDetails WHERE upper(SerialNum) = upper(?)")));
        q.bindValue(0, serial);
        EXPECT_TRUE(q.exec());
        if (!q.next())
            return std::nullopt;
        return q.record();
    }
    int ServiceLogCount(int id) const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID = ?")));
        q.bindValue(0, id);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }

    TTempSettings Store;
    QTemporaryDir Dir;
    std::unique_ptr<TManufacturingDb> Db;
    TBenchNumber Row{};
    TSerialAction Action{};
    int Type = 17;
    QString Number, Own, Other;
    int OwnId = 0, OtherId = 0;
    const QDateTime Now{QDate(2026, 3, 14), QTime(10, 30), Qt::UTC};
};

// What the logger keeps of its serial number: the K8's table field, or the
// 16-byte field of the calibration block.
QByteArray HeldBytes(TDeviceRig& rig, int type)
{
    return type == 17 ? rig.Sim.Device.K8CalibrationTable().left(8) : rig.Sim.Device.Memory(1046, 16);
}
QByteArray FieldOf(const QString& serial, int type)
{
    const int width = type == 17 ? 8 : 16;
    QByteArray raw = ToWindows1252(serial).left(width);
    return raw + QByteArray(width - raw.size(), '\0');
}

// Types text into a box as the user does; a letter no key of the test's
// keyboard gives is pasted.
void TypeInto(QLineEdit* box, const QString& text)
{
    box->clear();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

bool MentionsSerialField(const QStringList& messages)
{
    for (const QString& m : messages)
        if (m.contains(QLatin1String("serial number"), Qt::CaseInsensitive))
            return true;
    return false;
}

TEST_P(FactorySerialNumbersTest, TheNumberPassesOneDoor)
{
    TDeviceRig rig(Type, TSimTransport::TcpClient);
    // The number the logger holds: its own, or the row's where the action
    // takes the logger's.
    const bool heldByLogger = (Action == TSerialAction::ServiceLog && Row.Kind != TNumberKind::OtherDevice)
                              || Action == TSerialAction::FirstConnect;
    const QString held = heldByLogger ? Number : Own;
    rig.Sim.Device.LoadMemory(1024, BlockOf(Type, held, "1.7.0", "1.1"));
    if (Type == 17)
        rig.Sim.Device.LoadRegisterImage(1025, TableOf(1000, held));
    if (Action == TSerialAction::FirstConnect) {
        // A named profile's first connection: filed under the number its
        // logger reports, as the repair pass would.
        rig.Profile.Name = QStringLiteral("Weir 3");
        rig.Profile.SerialNo.clear();
        QDir(rig.Base.path()).mkpath(QStringLiteral("Weir 3/Data"));
        ASSERT_TRUE(rig.Profile.SaveProfile());
    }
    ASSERT_TRUE(rig.ConnectAs(Type));
    const QStringList before = Snapshot();
    rig.Prompter.Clear();
    const QByteArray memoryBefore = rig.Sim.Device.Memory(1024, 256);
    const QByteArray tableBefore = Type == 17 ? rig.Sim.Device.K8CalibrationTable() : QByteArray();
    const auto loggerUnchanged = [&] {
        EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), memoryBefore) << "the logger's block";
        if (Type == 17)
            EXPECT_EQ(rig.Sim.Device.K8CalibrationTable(), tableBefore) << "the logger's table";
    };
    const auto messages = [&] { return rig.Prompter.Messages().join(u'|').toStdString(); };
    const bool refused = Row.Kind == TNumberKind::Refused || Row.Kind == TNumberKind::PastWidth;

    if (Action == TSerialAction::FirstConnect) {
        ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
        const QString told = rig.Profile.SerialNo;
        TProfileCatalogue catalogue(rig.Profile.BaseFolder());
        const bool filed = catalogue.FileUnderSerialNumber(rig.Profile);
        const QString refusal = TSampleStore(rig.Profile).StoreRefusal();
        const bool cannotGoBy = Row.Kind == TNumberKind::Refused && !told.isEmpty()
                                && told.size() <= 16 && (told.startsWith(QLatin1String("temp")) || told.contains(u'?'));
        if (told.isEmpty() || cannotGoBy) {
            EXPECT_EQ(filed, told.isEmpty()) << catalogue.LastError().toStdString();
            if (cannotGoBy) {
                EXPECT_TRUE(catalogue.LastError().contains(QLatin1String("serial number"))) << catalogue.LastError().toStdString();
                EXPECT_TRUE(refusal.contains(QLatin1String("serial number"))) << refusal.toStdString();
            }
            EXPECT_TRUE(ProfileFolderExists(rig.Profile.BaseFolder(), QStringLiteral("Weir 3")))
                << "the profile stays where the clean-up leaves it";
        } else {
            EXPECT_TRUE(filed) << catalogue.LastError().toStdString();
            EXPECT_TRUE(ProfileFolderExists(rig.Profile.BaseFolder(), told)) << told.toStdString();
            EXPECT_FALSE(ProfileFolderExists(rig.Profile.BaseFolder(), QStringLiteral("Weir 3")));
            EXPECT_EQ(refusal, QString());
        }
        EXPECT_EQ(Changes(before), "") << "a connection stores nothing in the manufacturing database";
        loggerUnchanged();
        return;
    }

    // What the logger holds, into the profile, as a connection reads it.
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    rig.Prompter.Clear();

    if (Action == TSerialAction::ServiceLog) {
        rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = ServiceLogRecord(1773484200, 1, "12/03/2024");
        TfrServiceLog frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        TypeInto(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo")),
                 Row.Kind == TNumberKind::OtherDevice ? Number : rig.Profile.SerialNo);
        rig.Prompter.QueueResult(TModalResult::Yes);
        frame.findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
        if (Row.Kind == TNumberKind::OtherDevice) {
            // Asked with both numbers; stored under the connected logger's.
            EXPECT_TRUE(rig.Prompter.Messages().first().contains(Own)
                        && rig.Prompter.Messages().first().contains(Other, Qt::CaseInsensitive))
                << messages();
            EXPECT_EQ(ServiceLogCount(OwnId), 1) << messages();
            EXPECT_EQ(ServiceLogCount(OtherId), 1) << "the other device's log stays";
            return;
        }
        EXPECT_EQ(Changes(before), "") << messages();
        // A K8 holding a number longer than its table's 8 characters in its
        // identity block goes by the table's 8 ("K8W-0421" of "K8W-04211"),
        // under which nothing is on record here.
        if (Number.size() > TSerialNumber::kK8TableWidth) {
            EXPECT_TRUE(rig.Prompter.Messages().contains(QStringLiteral("Device does not exist in the database")))
                << messages();
        } else if (refused) {
            EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
        }
        return;
    }

    if (Action == TSerialAction::CustomerData) {
        TfrmCustomerData frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        TypeInto(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo")), Number);
        frame.findChild<QPushButton*>(QStringLiteral("btnDatabase"))->click();
        frame.findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
        // The record shown is written back as it is: no device's record
        // changes, and none is made under a number no device can go by.
        EXPECT_EQ(Changes(before), "") << messages();
        if (refused)
            EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
        return;
    }

    // The calibration frame.
    ASSERT_EQ(rig.Profile.SerialNo, Own);
    TfrCalibration frame(nullptr);
    InitialiseOnTheRig(frame, rig);
    ASSERT_FALSE(frame.Locked());
    rig.Prompter.Clear();
    TypeInto(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo")), Number);
    const auto execute = [&frame](int tag) {
        QAction action;
        action.setData(tag);
        frame.ActionExecute(action);
    };
    const std::optional<QSqlRecord> ownBefore = DetailsRow(Own);
    const std::optional<QSqlRecord> otherBefore = DetailsRow(Other);
    const auto sameRow = [](const std::optional<QSqlRecord>& a, const std::optional<QSqlRecord>& b) {
        if (!a || !b)
            return a.has_value() == b.has_value();
        for (int i = 0; i < a->count(); ++i)
            if (Norm(a->value(i)) != Norm(b->value(a->fieldName(i))))
                return false;
        return true;
    };
    // A calibration sent under serial: the logger holds it, the profile
    // follows it, and its record holds the block the logger was given,
    // without a QC pass.
    const auto sentUnder = [&](const QString& serial) {
        EXPECT_EQ(HeldBytes(rig, Type), FieldOf(serial, Type)) << messages();
        EXPECT_EQ(rig.Profile.SerialNo, serial) << "the profile follows the number the logger holds";
        const std::optional<QSqlRecord> stored = DetailsRow(serial);
        ASSERT_TRUE(stored.has_value()) << messages();
        EXPECT_EQ(stored->value(QStringLiteral("calibrationblock")).toByteArray(), rig.Profile.CalibrationBlock);
        EXPECT_EQ(Norm(stored->value(QStringLiteral("qc_complete"))), QString());
        EXPECT_EQ(Norm(stored->value(QStringLiteral("qc_staffid"))), QString());
        EXPECT_EQ(Norm(stored->value(QStringLiteral("qc_completedt"))), QString());
        EXPECT_FALSE(frame.Locked()) << "a board sent under a number is not shown as QC-passed";
        EXPECT_TRUE(sameRow(DetailsRow(Own), ownBefore)) << "the number the logger held keeps its record";
    };

    switch (Action) {
    case TSerialAction::Send:
        if (Row.Kind == TNumberKind::OtherDevice) {
            // No to the question: nothing is sent or stored.
            rig.Prompter.QueueResult(TModalResult::No);
            execute(402);
            EXPECT_EQ(Changes(before), "") << messages();
            loggerUnchanged();
            rig.Prompter.Clear();
        }
        rig.Prompter.QueueResult(TModalResult::Yes);
        execute(402);
        if (refused) {
            EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
            EXPECT_EQ(Changes(before), "");
            loggerUnchanged();
            EXPECT_EQ(rig.Profile.SerialNo, Own);
        } else {
            if (Row.Kind == TNumberKind::OtherDevice) {
                const QString asked = rig.Prompter.Messages().value(0);
                EXPECT_TRUE(asked.contains(Own) && asked.contains(Other, Qt::CaseInsensitive)) << messages();
                // One record holds the number, in any letter case.
                QSqlQuery holding(Connection());
                ASSERT_TRUE(holding.prepare(
                    QStringLiteral("SELECT COUNT(*) FROM LoggerDetails WHERE upper(SerialNum) = upper(?)")));
                holding.bindValue(0, Number);
                ASSERT_TRUE(holding.exec() && holding.next());
                EXPECT_EQ(holding.value(0).toInt(), 1) << messages();
            }
            sentUnder(Number);
        }
        break;
    case TSerialAction::MakeNext:
        frame.findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
        if (Row.Kind == TNumberKind::PastWidth) {
            // K8W-9999 is the highest: K8W-10000 does not fit the K8's field.
            EXPECT_TRUE(rig.Prompter.Messages().join(u'|').contains(QLatin1String("K8W-10000"))) << messages();
            EXPECT_EQ(Changes(before), "") << "the number went back";
            loggerUnchanged();
        } else if (QString::fromUtf8(Row.Name) == QLatin1String("LetterOutsideCodePage")) {
            // The screen cannot be collected: nothing is taken or sent.
            EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
            EXPECT_EQ(Changes(before), "");
            loggerUnchanged();
        } else {
            // Whatever the box showed, the board gets the next free number.
            sentUnder(Type == 17 ? QStringLiteral("K8W-0043") : QStringLiteral("K9F-0043"));
            EXPECT_TRUE(sameRow(DetailsRow(Other), otherBefore)) << "the other device's record stays";
        }
        break;
    case TSerialAction::Restore:
        if (Row.Kind == TNumberKind::OtherDevice) {
            rig.Prompter.QueueResult(TModalResult::Ok);
            rig.Prompter.QueueResult(TModalResult::No);
            execute(404);
            loggerUnchanged();
            EXPECT_EQ(rig.Profile.SerialNo, Own);
            rig.Prompter.Clear();
        }
        rig.Prompter.QueueResult(TModalResult::Ok);
        rig.Prompter.QueueResult(TModalResult::Yes);
        execute(404);
        EXPECT_EQ(Changes(before), "") << "a restore records nothing";
        if (Row.Kind == TNumberKind::OtherDevice) {
            const QString asked = rig.Prompter.Messages().value(1);
            EXPECT_TRUE(asked.contains(Own) && asked.contains(Other, Qt::CaseInsensitive)) << messages();
            EXPECT_EQ(HeldBytes(rig, Type), FieldOf(Other, Type)) << messages();
            EXPECT_EQ(rig.Profile.SerialNo, Other) << "the profile follows the number the logger holds";
        } else {
            loggerUnchanged();
            EXPECT_EQ(rig.Profile.SerialNo, Own);
            if (refused)
                EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
            else // a fresh number: asked with both, then nothing on record
                EXPECT_TRUE(rig.Prompter.Messages().contains(
                    QStringLiteral("There is no existing calibration data in the database for this logger.")))
                    << messages();
        }
        break;
    case TSerialAction::QcPass:
        execute(411);
        // A pass is recorded only under the number the logger holds: a
        // number typed over it records nothing, another device's QC state
        // included.
        EXPECT_EQ(Changes(before), "") << messages();
        EXPECT_FALSE(frame.Locked());
        loggerUnchanged();
        if (refused)
            EXPECT_TRUE(MentionsSerialField(rig.Prompter.Messages())) << messages();
        break;
    default:
        break;
    }
}

void PrintTo(const TBenchNumber& row, std::ostream* os)
{
    *os << row.Name;
}

std::string SerialCaseName(const ::testing::TestParamInfo<std::tuple<TDbEngine, TBenchNumber, TSerialAction>>& info)
{
    const auto& [engine, row, action] = info.param;
    return std::string(engine == TDbEngine::SQLite ? "SQLite_" : "PostgreSQL_") + row.Name + "_" + ActionName(action);
}
INSTANTIATE_TEST_SUITE_P(BenchNumbers, FactorySerialNumbersTest,
                         ::testing::Combine(::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                                            ::testing::ValuesIn(kBenchNumbers), ::testing::ValuesIn(kSerialActions)),
                         SerialCaseName);

// A K8 goes by its table's number, the 8 characters the bench wrote, also
// when its identity block holds a longer number that begins with them: that
// is the number it connects under, and every factory action takes it. The
// bench made its records under K8W-0421.
enum class TK8Action { ServiceLog, CustomerData, SendCalibration, QcPass };
struct TK8Number {
    const char* Name;
    const char* Identity; // the identity block's number
};
const TK8Number kK8Numbers[] = {{"EightCharacters", "K8W-0421"}, {"NineCharacters", "K8W-04211"}};

class FactoryK8NumberTest : public ::testing::TestWithParam<std::tuple<TDbEngine, TK8Number, TK8Action>> {
protected:
    void SetUp() override
    {
        const QString problem = UseManufacturingDb(std::get<0>(GetParam()),
                                                   Dir.filePath(QStringLiteral("Manufacturing.sqlite")));
        if (!problem.isEmpty())
            GTEST_SKIP() << problem.toStdString();
        Db = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(Db->Open().Ok());
        // The table as the bench left it: number, date and PCB revision.
        Table = TableOf(1000, kSerial);
        qToLittleEndian<quint16>(14035, reinterpret_cast<uchar*>(Table.data()) + 92);
        Table.replace(96, 4, Padded("1.1", 4));
        const TManufactureInfo info{QStringLiteral("Tamrix K8"), QStringLiteral("1.7.0"), QStringLiteral("2 x 2MB"),
                                    QStringLiteral("1.1"), QDate(2025, 3, 14)};
        const TDbStatus saved = SaveCalibrationRecord(*Db, kSerial, 17,
                                                      TCalibrationBlock(BlockOf(17, kSerial, "1.7.0", "1.1")), Table,
                                                      info, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        Id = Db->FindManufactureDetails(kSerial).Value()->Id;
    }
    QSqlDatabase Connection() const { return QSqlDatabase::database(Db->ConnectionName(), false); }
    int Count(const QString& sql, const QVariant& value) const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        q.bindValue(0, value);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        return q.value(0).toInt();
    }

    const QString kSerial = QStringLiteral("K8W-0421");
    TTempSettings Store;
    QTemporaryDir Dir;
    std::unique_ptr<TManufacturingDb> Db;
    QByteArray Table;
    int Id = 0;
};

TEST_P(FactoryK8NumberTest, EveryFactoryActionTakesTheNumberTheK8GoesBy)
{
    const auto& [engine, number, action] = GetParam();
    TDeviceRig rig(17, TSimTransport::TcpClient);
    rig.Sim.Device.LoadMemory(1024, BlockOf(17, QString::fromLatin1(number.Identity), "1.7.0", "1.1"));
    rig.Sim.Device.LoadRegisterImage(1025, Table);
    ASSERT_TRUE(rig.ConnectAs(17));
    ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.SerialNo, kSerial) << "the number it connects under";
    rig.Prompter.Clear();
    const auto messages = [&] { return rig.Prompter.Messages().join(u'|').toStdString(); };
    const QVariant longer = QStringLiteral("K8W-04211");

    switch (action) {
    case TK8Action::ServiceLog: {
        rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = ServiceLogRecord(1773484200, 1, "12/03/2024");
        TfrServiceLog frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        TypeInto(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo")), kSerial);
        frame.findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID = ?"), Id), 1)
            << messages();
        break;
    }
    case TK8Action::CustomerData: {
        TfrmCustomerData frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        EXPECT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->text(), kSerial);
        frame.findChild<QPushButton*>(QStringLiteral("btnDatabase"))->click();
        auto* customer = frame.findChild<QComboBox*>(QStringLiteral("cboCustomer"));
        customer->lineEdit()->clear();
        QTest::keyClicks(customer->lineEdit(), QStringLiteral("Weir Co"));
        frame.findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MiscData WHERE ManuDetailsID = ? AND Customer = 'Weir Co'"),
                        Id),
                  1)
            << messages();
        break;
    }
    case TK8Action::SendCalibration:
    case TK8Action::QcPass: {
        TfrCalibration frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        EXPECT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->text(), kSerial);
        QAction act;
        act.setData(action == TK8Action::SendCalibration ? 402 : 411);
        frame.ActionExecute(act);
        if (action == TK8Action::SendCalibration) {
            EXPECT_TRUE(rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
                << messages();
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CalibrationHistory WHERE ManuDetailsID = ?"), Id), 2)
                << messages();
        } else {
            EXPECT_TRUE(frame.Locked()) << messages();
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoggerDetails WHERE SerialNum = ? AND QC_Complete "
                                           "IS NOT NULL AND QC_StaffID IS NOT NULL"),
                            kSerial),
                      1)
                << messages();
        }
        EXPECT_EQ(rig.Sim.Device.K8CalibrationTable(), Table) << "the table as the bench left it";
        break;
    }
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LoggerDetails WHERE SerialNum = ?"), longer), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ManufactureDetails WHERE SerialNum = ?"), longer), 0);
}

void PrintTo(const TK8Number& row, std::ostream* os)
{
    *os << row.Name;
}

std::string K8NumberCaseName(const ::testing::TestParamInfo<std::tuple<TDbEngine, TK8Number, TK8Action>>& info)
{
    const auto& [engine, number, action] = info.param;
    static const char* const actions[] = {"ServiceLog", "CustomerData", "SendCalibration", "QcPass"};
    return std::string(engine == TDbEngine::SQLite ? "SQLite_" : "PostgreSQL_") + number.Name + "_"
           + actions[int(action)];
}
INSTANTIATE_TEST_SUITE_P(K8Numbers, FactoryK8NumberTest,
                         ::testing::Combine(::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                                            ::testing::ValuesIn(kK8Numbers),
                                            ::testing::Values(TK8Action::ServiceLog, TK8Action::CustomerData,
                                                              TK8Action::SendCalibration, TK8Action::QcPass)),
                         K8NumberCaseName);

// A device renumbered at the bench: its profile, filed under the number the
// logger held, follows the number the logger now confirms, so the next
// connection takes the logger as the profile's own.
TEST_P(FactoryRecordsTest, ARenumberedDeviceKeepsItsProfile)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0041"), 13, BlockOf(13, QStringLiteral("K9F-0041"), "1.7.0", "3.3"),
                                      Now)
                    .Ok());
    // A profile with a name of its own keeps it; one that went by the old
    // number (in any letters' case) goes by the new one. Make Next takes
    // the number after the last one the database holds.
    struct TCase {
        const char* Before;
        const char* Number;
        const char* After;
    };
    const TCase cases[] = {{"Weir 3", "K9F-0042", "Weir 3"}, {"k9f-0007", "K9F-0043", "K9F-0043"}};
    for (const auto& [before, number, after] : cases) {
        SCOPED_TRACE(before);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        rig.Sim.Device.LoadMemory(1024, BlockOf(13, QStringLiteral("K9F-0007"), "1.7.0", "1.1"));
        rig.Profile.Name = QString::fromLatin1(before);
        rig.Profile.SerialNo = QStringLiteral("K9F-0007");
        QDir(rig.Base.path()).mkpath(QStringLiteral("K9F-0007/Data"));
        ASSERT_TRUE(rig.Profile.SaveProfile());
        ASSERT_TRUE(rig.ConnectAs(13));
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        TfrCalibration frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        frame.findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
        ASSERT_EQ(rig.Sim.Device.Memory(1046, 16), Padded(number, 16)) << rig.Prompter.Messages().join(u'|').toStdString();

        EXPECT_EQ(rig.Profile.SerialNo, QString::fromLatin1(number));
        EXPECT_EQ(rig.Profile.Name, QString::fromLatin1(after));
        const QString base = rig.Profile.BaseFolder();
        EXPECT_TRUE(ProfileFolderExists(base, QString::fromLatin1(number)));
        EXPECT_FALSE(ProfileFolderExists(base, QStringLiteral("K9F-0007")));
        EXPECT_TRUE(QFileInfo::exists(QDir(base).filePath(QString::fromLatin1(number) + QStringLiteral("/Data")))) << "its files went with it";
        // The next start opens the profile by its name, under the new number,
        // and the connection's identity check takes the logger as its own.
        TProfileCatalogue catalogue(base);
        TLoggerProfile next(base);
        ASSERT_EQ(catalogue.OpenProfileByName(QString::fromLatin1(after), next), TProfileCatalogue::TOpenResult::Found);
        ASSERT_TRUE(next.LoadProfile()) << next.LastError().toStdString();
        EXPECT_EQ(next.Name, QString::fromLatin1(after));
        EXPECT_EQ(next.SerialNo, QString::fromLatin1(number));
        const QString known = next.SerialNo;
        next.SerialNo = TCalibrationBlock(rig.Sim.Device.Memory(1024, 256)).Text(CalField::SerialNo); // what the logger tells
        EXPECT_EQ(catalogue.CheckLogger(next, known).Verdict, TProfileCatalogue::TLoggerCheck::TVerdict::Own);
    }
}

// The profile list as a plain reader of its own reads it: each section
// under its name exactly as written, with its keys.
std::map<QString, std::map<QString, QString>> ListSections(const QString& base)
{
    QFile file(QDir(base).filePath(QStringLiteral("ProfileList.ini")));
    std::map<QString, std::map<QString, QString>> sections;
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            sections[section];
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            sections[section][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return sections;
}

// Make Next on the Tamrix K9 FX "Weir 3" while a Brellow FX's profile,
// "Brellow 5", is filed under the number typed for it in small letters,
// "k9f-0043", one past the K9 FX's highest. The database may hold that
// number too. Make Next never gives the number in other letters' case (the
// profile list and the folders take it for Brellow 5's), and what Weir 3
// follows never lands in Brellow 5's section or folder.
struct TTwinCase {
    bool Recorded;         // the database holds "k9f-0043" (the Brellow FX's record)
    const char* Given;     // the number Weir 3's logger is given
    const char* FiledUnder;
};
class FactoryCaseTwinTest : public FactoryRecordsTest {
protected:
    void MakeNextBesideATwin(const TTwinCase& c)
    {
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0042"), 13,
                                          BlockOf(13, QStringLiteral("K9F-0042"), "1.7.0", "3.3"), Now)
                        .Ok());
        if (c.Recorded)
            ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("k9f-0043"), 14,
                                              BlockOf(14, QStringLiteral("k9f-0043"), "1.7.0", "1.1"), Now)
                            .Ok());
        TDeviceRig rig(13, TSimTransport::TcpClient);
        const QString base = rig.Profile.BaseFolder();
        {
            TLoggerProfile brellow(base);
            brellow.Name = QStringLiteral("Brellow 5");
            brellow.SerialNo = QStringLiteral("k9f-0043");
            QDir(base).mkpath(QStringLiteral("k9f-0043/Data"));
            ASSERT_TRUE(brellow.SaveProfile());
        }
        rig.Sim.Device.LoadMemory(1024, BlockOf(13, QStringLiteral("K9F-0007"), "1.7.0", "1.1"));
        rig.Profile.Name = QStringLiteral("Weir 3");
        rig.Profile.SerialNo = QStringLiteral("K9F-0007");
        QDir(base).mkpath(QStringLiteral("K9F-0007/Data"));
        ASSERT_TRUE(rig.Profile.SaveProfile());
        const auto brellowSection = ListSections(base)[QStringLiteral("k9f-0043")];
        ASSERT_EQ(brellowSection.at(QStringLiteral("Name")), QStringLiteral("Brellow 5"));
        ASSERT_TRUE(rig.ConnectAs(13));
        ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        TfrCalibration frame(nullptr);
        InitialiseOnTheRig(frame, rig);
        frame.findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
        const std::string messages = rig.Prompter.Messages().join(u'|').toStdString();

        EXPECT_EQ(rig.Sim.Device.Memory(1046, 16), Padded(c.Given, 16)) << messages;
        const std::vector<TRow> twin = Rows(QStringLiteral("LoggerDetails"), QStringLiteral("SerialNum = ?"),
                                            {QStringLiteral("k9f-0043")}, QStringLiteral("SerialNum"));
        EXPECT_EQ(twin.size(), c.Recorded ? 1u : 0u);
        if (c.Recorded) {
            EXPECT_EQ(twin[0].at(QStringLiteral("loggertype")).toInt(), 14) << "the Brellow FX's record stays";
            EXPECT_TRUE(Rows(QStringLiteral("LoggerDetails"), QStringLiteral("SerialNum = ?"),
                             {QStringLiteral("K9F-0043")}, QStringLiteral("SerialNum"))
                            .empty())
                << "no record beside it in other letters' case";
        }
        // Brellow 5 keeps its section, folder and file as they were.
        const auto sections = ListSections(base);
        EXPECT_EQ(sections.at(QStringLiteral("k9f-0043")), brellowSection);
        EXPECT_EQ(sections.count(QStringLiteral("K9F-0043")), 0u);
        EXPECT_TRUE(QFileInfo::exists(QDir(base).filePath(QStringLiteral("k9f-0043/Data"))));
        TProfileCatalogue catalogue(base);
        TLoggerProfile brellow(base);
        ASSERT_EQ(catalogue.OpenProfileByName(QStringLiteral("Brellow 5"), brellow),
                  TProfileCatalogue::TOpenResult::Found);
        ASSERT_TRUE(brellow.LoadProfile()) << brellow.LastError().toStdString();
        EXPECT_EQ(brellow.SerialNo, QStringLiteral("k9f-0043"));
        // Weir 3 is filed under one number, its own folder listed.
        const QString filed = QString::fromLatin1(c.FiledUnder);
        EXPECT_EQ(rig.Profile.SerialNo, filed) << messages;
        EXPECT_TRUE(QFileInfo::exists(QDir(base).filePath(filed + QStringLiteral("/Data")))) << messages;
        EXPECT_EQ(sections.count(filed), 1u);
        TLoggerProfile weir(base);
        ASSERT_EQ(catalogue.OpenProfileByName(QStringLiteral("Weir 3"), weir), TProfileCatalogue::TOpenResult::Found);
        ASSERT_TRUE(weir.LoadProfile()) << weir.LastError().toStdString();
        EXPECT_EQ(weir.SerialNo, filed);
        if (!c.Recorded)
            EXPECT_TRUE(rig.Prompter.Messages().join(u'|').contains(QLatin1String("stays filed under K9F-0007")))
                << messages;
    }
};
INSTANTIATE_TEST_SUITE_P(Engines, FactoryCaseTwinTest, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineName);

TEST_P(FactoryCaseTwinTest, MakeNextPassesOverANumberOnRecordInOtherLettersCase)
{
    MakeNextBesideATwin({true, "K9F-0044", "K9F-0044"});
}

// Unknown to the database, the number is given; the profile cannot follow
// it and stays filed under its number, saying so.
TEST_P(FactoryCaseTwinTest, AProfileNeverFollowsANumberIntoAnotherProfilesSection)
{
    MakeNextBesideATwin({false, "K9F-0043", "K9F-0007"});
}


VANTELO_BOTH_ENGINES(FactoryRecordsTest);
} // namespace

} // namespace factory_records_test
