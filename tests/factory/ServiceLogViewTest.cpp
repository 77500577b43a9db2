// ctest-label: regional
#include "DbFixture.h"
#include "DeviceRig.h"
#include "ServiceLogFixtures.h"
#include "ServiceLogTransfer.h"
#include "TServiceLogModel.h"
#include "TServicePointModel.h"
#include "TfrServiceLog.h"
#include "TestSupport.h"
#include "RegionalText.h"

#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTableView>

#include <cmath>
#include <limits>

namespace service_log_view_test {

namespace {
// The logger's service log: database 0x8888.
constexpr quint16 kServiceLogDatabase = 0x8888;
// 2026-03-14 10:30:00 counted as UTC, as the logger stores it.
constexpr quint32 kTime = 1773484200;

// A K8 with a log of a manufacture date, an input validation (4-20 mA
// pairs: pair 0 in, pairs 1 and 2 out), an output validation (only the
// fifth reading out), a firmware download and a code-1019 entry, which are
// listed but not stored.
QByteArray SampleLog()
{
    return ServiceLogRecord(kTime, 1, "12/03/2024")
           + ServiceLogRecord(kTime + 60, 1010, Floats({4.1f, 4.15f, 8.15f, 8.4f, 12.3f, 12.0f}))
           + ServiceLogRecord(kTime + 120, 1015, Floats({0.0f, 1.0f, 2.03f, 3.0f, 4.06f, 5.0f}))
           + ServiceLogRecord(kTime + 180, 2, QByteArray("\x10\x27", 2))
           + ServiceLogRecord(kTime + 240, 1019, Floats({1, 2}));
}

class ServiceLogViewTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Rig.ConnectAs(17));
        Rig.Sim.Device.Databases[kServiceLogDatabase] = SampleLog();
        TManufactureDetailsRow row;
        row.SerialNum = QStringLiteral("K8-0001");
        const auto saved = Db->SaveManufactureDetails(row);
        ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        Id = saved.Value().Id;
        Rig.Profile.SerialNo = QStringLiteral("K8-0001");
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
        Frame.WindowZone = QTimeZone::utc();
        Frame.Database.UseSettings(Settings);
        Frame.Initialise();
        Rig.Prompter.Clear();
    }

    // What the database holds for the device (the connected one unless
    // named), without the generated IDs.
    QStringList StoredLog(std::optional<int> id = std::nullopt)
    {
        QStringList lines;
        const auto logs = Db->ServiceLogs(id.value_or(Id));
        EXPECT_TRUE(logs.Ok()) << logs.Error().toStdString();
        if (!logs.Ok())
            return lines;
        for (const TServiceLogRow& r : logs.Value()) {
            lines << QStringLiteral("%1 %2 %3 %4").arg(r.Code).arg(r.Date.toString(Qt::ISODate), r.Data).arg(r.Flag);
            const auto pairs = Db->ValidationPairs(r.Id);
            EXPECT_TRUE(pairs.Ok());
            for (const TValidationPairRow& p : pairs.Value())
                lines << QStringLiteral("  %1 %2 %3 %4 %5")
                             .arg(p.Nominal)
                             .arg(p.Measured ? QString::number(*p.Measured, 'g', 6) : QStringLiteral("-"))
                             .arg(p.Logger, 0, 'g', 6)
                             .arg(p.M_Flag ? QString::number(*p.M_Flag) : QStringLiteral("-"))
                             .arg(p.L_Flag);
        }
        return lines;
    }

    // A statement the drivers cannot prepare (table changes).
    void Ddl(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    QTableView* View(const char* name) { return Frame.findChild<QTableView*>(QString::fromLatin1(name)); }
    // Point values as the grid writes them: four decimals, the user's separator.
    static QStringList Points(std::initializer_list<const char*> values)
    {
        QStringList out;
        for (const char* v : values)
            out << QString::fromLatin1(v).replace(QLatin1Char('.'), QLocale().decimalPoint());
        return out;
    }
    QStringList Column(const char* view, int column)
    {
        QAbstractItemModel* m = View(view)->model();
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r)
            cells << m->data(m->index(r, column)).toString();
        return cells;
    }
    QList<bool> RedRows(const char* view)
    {
        QAbstractItemModel* m = View(view)->model();
        QList<bool> red;
        for (int r = 0; r < m->rowCount(); ++r)
            red << (m->data(m->index(r, 0), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red));
        return red;
    }

    TDeviceRig Rig{17, TSimTransport::TcpClient};
    TfrServiceLog Frame{nullptr};
    int Id = 0;
};

const QStringList kStored = {
    QStringLiteral("1 2026-03-14T10:30:00Z 12/03/2024 0"),
    QStringLiteral("1010 2026-03-14T10:31:00Z 3 Validation pairs 1"),
    QStringLiteral("  4 4.1 4.15 0 0"),
    QStringLiteral("  12 8.15 8.4 1 1"),
    QStringLiteral("  20 12.3 12 1 1"),
    QStringLiteral("1015 2026-03-14T10:32:00Z 6 Validation pairs 1"),
    QStringLiteral("  0 - 0 - 0"),
    QStringLiteral("  1 - 1 - 0"),
    QStringLiteral("  2 - 2.03 - 0"),
    QStringLiteral("  3 - 3 - 0"),
    QStringLiteral("  4 - 4.06 - 1"),
    QStringLiteral("  5 - 5 - 0"),
};

// The points' cells (and the service-log graph's) show four decimals with
// no group separator under C, German and US settings: a nominal, reference
// or logger value of a thousand and more reads back as the value shown.
TEST(ServicePointCells, ReadBackAsShownInEveryRegion)
{
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        TServicePointModel model;
        model.SetRows({{1234.5, 4011.25f, -1500.125f, false}, {0.0005, 1.5e-3f, std::nullopt, true}});
        const double expected[2][3] = {{1234.5, 4011.25, -1500.125}, {0.0005, 0.0015, 0}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < (row == 0 ? 3 : 2); ++column) {
                const QString shown = model.data(model.index(row, column)).toString();
                SCOPED_TRACE(shown.toStdString());
                const std::optional<double> read = NumberFromUserText(shown, locale);
                ASSERT_TRUE(read.has_value());
                EXPECT_NEAR(*read, expected[row][column], 5e-5);
                EXPECT_EQ(shown, ServicePointText(expected[row][column]));
            }
    }
}

TEST_P(ServiceLogViewTest, LoggerTwiceStoresTheSameRows)
{
    Frame.btnLoggerClick();
    EXPECT_TRUE(Rig.Prompter.Messages().isEmpty()) << Rig.Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(StoredLog(), kStored);
    Frame.btnLoggerClick();
    EXPECT_EQ(StoredLog(), kStored);
}

TEST_P(ServiceLogViewTest, ViewListsTheLoggersEntriesWithRedFlagsAndTheirPoints)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    Frame.btnLoggerClick();
    EXPECT_EQ(Column("strgServiceLog", TServiceLogModel::Code),
              (QStringList{"Manufacture Date", "AIN1 420mA", "AOUT 5V", "FW Downloaded", "UNKNOWN"}));
    EXPECT_EQ(Column("strgServiceLog", TServiceLogModel::Data),
              (QStringList{"12/03/2024", "3 Validation pairs", "6 Validation pairs", "1.0.0", "1 Validation pairs"}));
    EXPECT_EQ(RedRows("strgServiceLog"), (QList<bool>{false, true, true, false, false}));

    Frame.strgServiceLogTableViewCellDblClick(1);
    EXPECT_EQ(Column("strgCalibValues", TServicePointModel::Measured), Points({"4.1000", "8.1500", "12.3000"}));
    EXPECT_EQ(Column("strgCalibValues", TServicePointModel::Logger), Points({"4.1500", "8.4000", "12.0000"}));
    EXPECT_EQ(RedRows("strgCalibValues"), (QList<bool>{false, true, true}));
    EXPECT_FALSE(View("strgCalibValues")->isColumnHidden(TServicePointModel::Logger));

    Frame.strgServiceLogTableViewCellDblClick(2);
    EXPECT_TRUE(View("strgCalibValues")->isColumnHidden(TServicePointModel::Logger));
    EXPECT_EQ(RedRows("strgCalibValues"), (QList<bool>{false, false, false, false, true, false}));

    // The stored copy lists the same, without the entries it does not keep.
    Frame.btnDatabaseClick();
    EXPECT_EQ(Column("strgServiceLog", TServiceLogModel::Code),
              (QStringList{"Manufacture Date", "AIN1 420mA", "AOUT 5V"}));
    EXPECT_EQ(RedRows("strgServiceLog"), (QList<bool>{false, true, true}));
    Frame.strgServiceLogTableViewCellDblClick(1);
    EXPECT_EQ(Column("strgCalibValues", TServicePointModel::Nominal), Points({"4.0000", "12.0000", "20.0000"}));
    EXPECT_EQ(RedRows("strgCalibValues"), (QList<bool>{false, true, true}));
    Frame.strgServiceLogTableViewCellDblClick(0);
    EXPECT_EQ(View("strgCalibValues")->model()->rowCount(), 0);
}

// A reading that is not a number fails its point: listed in red, stored
// with its entry's Flag and its pair's flags set (the reading itself as no
// value), and shown red again from the stored copy.
TEST_P(ServiceLogViewTest, AReadingThatIsNotANumberFailsItsPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Rig.Sim.Device.Databases[kServiceLogDatabase] =
        ServiceLogRecord(kTime, 1010, Floats({4.1f, nan, 12.0f, 12.05f, 20.1f, 20.0f}))
        + ServiceLogRecord(kTime + 60, 1015, Floats({nan, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    QTest::mouseClick(Frame.findChild<QPushButton*>(QStringLiteral("btnLogger")), Qt::LeftButton);
    EXPECT_TRUE(Rig.Prompter.Messages().isEmpty()) << Rig.Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(RedRows("strgServiceLog"), (QList<bool>{true, true}));

    // The database's own rows.
    QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Code, Flag FROM ServiceLogs ORDER BY Code")));
    QStringList flags;
    while (q.next())
        flags << QStringLiteral("%1 %2").arg(q.record().value(0).toInt()).arg(q.record().value(1).toBool());
    EXPECT_EQ(flags, (QStringList{"1010 1", "1015 1"}));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Nominal, Logger, L_Flag FROM ValidationPairs WHERE Logger IS NULL")));
    QStringList failed;
    while (q.next())
        failed << QStringLiteral("%1 %2").arg(q.record().value(0).toDouble()).arg(q.record().value(2).toBool());
    failed.sort();
    EXPECT_EQ(failed, (QStringList{"0 1", "4 1"})) << "the 1015 point at 0 and the 1010 pair at 4";

    Frame.btnDatabaseClick();
    EXPECT_EQ(RedRows("strgServiceLog"), (QList<bool>{true, true}));
    Frame.strgServiceLogTableViewCellDblClick(0);
    EXPECT_EQ(RedRows("strgCalibValues"), (QList<bool>{true, false, false}));
    Frame.strgServiceLogTableViewCellDblClick(1);
    EXPECT_EQ(RedRows("strgCalibValues"), (QList<bool>{true, false, false, false, false, false}));
}

// Readings a logger or meter gives when something is wrong (infinite,
// erased memory read as all 0xFF, all zeros), and a first reference reading
// the logger's tolerance cannot be made from: every point that cannot be
// shown to be within its tolerance is red in the logger's list and in the
// stored copy, its flags are stored set, and a reading that is not a finite
// number is stored as no value.
TEST_P(ServiceLogViewTest, ReadingsThatAreNoFiniteNumberFailTheirPoints)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* Name;
        QByteArray Payload; // code 1010: nominals 4, 12 and 20, tolerance 0.2
        QList<bool> Red;    // per pair
        int NoValue;        // readings stored as no value
    } cases[] = {
        {"an infinite logger reading", Floats({4.1f, inf, 12.0f, 12.05f, 20.1f, 20.0f}), {true, false, false}, 1},
        {"a meter reading of minus infinity", Floats({4.1f, 4.15f, -inf, 12.0f, 20.1f, 20.0f}),
         {false, true, false}, 1},
        {"an infinite first reference", Floats({inf, 4.1f, 12.0f, 99.0f, 20.1f, 20.0f}), {true, true, true}, 1},
        {"erased memory: all 0xFF", QByteArray(24, '\xFF'), {true, true, true}, 6},
        {"all zeros", QByteArray(24, '\0'), {true, true, true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Ddl(QStringLiteral("DELETE FROM ValidationPairs"));
        Ddl(QStringLiteral("DELETE FROM ServiceLogs"));
        Rig.Sim.Device.Databases[kServiceLogDatabase] = ServiceLogRecord(kTime, 1010, c.Payload);
        Rig.Prompter.Clear();
        QTest::mouseClick(Frame.findChild<QPushButton*>(QStringLiteral("btnLogger")), Qt::LeftButton);
        EXPECT_TRUE(Rig.Prompter.Messages().isEmpty()) << Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(RedRows("strgServiceLog"), QList<bool>{true});
        Frame.strgServiceLogTableViewCellDblClick(0);
        EXPECT_EQ(RedRows("strgCalibValues"), c.Red) << "the logger's list";

        // The database's own rows: every pair shown red has a flag set.
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Flag FROM ServiceLogs")));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(0).toBool());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Nominal, Measured, Logger, M_Flag, L_Flag FROM ValidationPairs "
                                          "ORDER BY Nominal")));
        QList<bool> storedRed;
        int noValue = 0;
        while (q.next()) {
            storedRed << (q.value(3).toBool() || q.value(4).toBool());
            for (const int column : {1, 2}) {
                if (q.isNull(column))
                    ++noValue;
                else
                    EXPECT_TRUE(std::isfinite(q.value(column).toDouble())) << q.value(column).toString().toStdString();
            }
        }
        EXPECT_EQ(storedRed, c.Red);
        EXPECT_EQ(noValue, c.NoValue);

        Frame.btnDatabaseClick();
        Frame.strgServiceLogTableViewCellDblClick(0);
        EXPECT_EQ(RedRows("strgCalibValues"), c.Red) << "the stored copy";
    }
}

// A stored reading no single holds (another program's row, or a damaged
// one) is no reading in the stored copy's points: it fails its point like
// one that is no finite number, never converted to a single (undefined).
TEST_P(ServiceLogViewTest, AStoredReadingPastASingleFailsItsPoint)
{
    Ddl(QStringLiteral("DELETE FROM ValidationPairs"));
    Ddl(QStringLiteral("DELETE FROM ServiceLogs"));
    Rig.Sim.Device.Databases[kServiceLogDatabase] =
        ServiceLogRecord(kTime, 1010, Floats({4.1f, 4.15f, 12.0f, 12.05f, 20.1f, 20.0f}));
    QTest::mouseClick(Frame.findChild<QPushButton*>(QStringLiteral("btnLogger")), Qt::LeftButton);
    Frame.strgServiceLogTableViewCellDblClick(0);
    ASSERT_EQ(RedRows("strgCalibValues"), (QList<bool>{false, false, false})) << "all within the tolerance";
    for (const char* column : {"Logger", "Measured"}) {
        SCOPED_TRACE(column);
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE ValidationPairs SET Logger = 12.05, Measured = 12.0")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE ValidationPairs SET %1 = 1e39 WHERE Nominal = 12")
                               .arg(QLatin1String(column))));
        Frame.btnDatabaseClick();
        Frame.strgServiceLogTableViewCellDblClick(0);
        // Red at the nominal 12 alone, in whatever order the engine gives the rows.
        const QStringList nominals = Column("strgCalibValues", TServicePointModel::Nominal);
        const QList<bool> red = RedRows("strgCalibValues");
        ASSERT_EQ(nominals.size(), 3);
        ASSERT_EQ(red.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(red[i], nominals[i] == Points({"12.0000"}).first()) << nominals[i].toStdString();
    }
}

// The lists show the log of the device the box names, or nothing: typing
// another number leaves nothing of the device shown before.
TEST_P(ServiceLogViewTest, TypingAnotherSerialNumberEmptiesTheLists)
{
    Frame.btnLoggerClick();
    Frame.btnDatabaseClick();
    Frame.strgServiceLogTableViewCellDblClick(1);
    ASSERT_EQ(View("strgServiceLog")->model()->rowCount(), 3);
    ASSERT_EQ(View("strgCalibValues")->model()->rowCount(), 3);
    auto* serial = Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    serial->setFocus();
    serial->end(false);
    QTest::keyClick(serial, Qt::Key_Backspace);
    QTest::keyClicks(serial, QStringLiteral("2"));
    EXPECT_EQ(serial->text(), QStringLiteral("K8-0002"));
    EXPECT_EQ(View("strgServiceLog")->model()->rowCount(), 0);
    EXPECT_EQ(View("strgCalibValues")->model()->rowCount(), 0);
}

TEST_P(ServiceLogViewTest, AFailureMidTransferLeavesTheStoredLogIntact)
{
    Frame.btnLoggerClick();
    ASSERT_EQ(StoredLog(), kStored);

    // The logger's log grows past one chunk and the logger falls silent
    // after the first.
    Rig.Sim.Device.Databases[kServiceLogDatabase] = ServiceLogRecord(kTime, 1, "01/01/2025") +
                                                     ServiceLogRecord(kTime, 7, QByteArray(500, 'x')) + SampleLog();
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 2;
    Frame.btnLoggerClick();
    EXPECT_EQ(StoredLog(), kStored);
    EXPECT_FALSE(Rig.Comms.Connected());

    // A statement that fails part way through storing rolls the whole back.
    Rig.Sim.Logger.Faults.AnswerLimit = -1;
    ASSERT_TRUE(Rig.Connect(false));
    Ddl(QStringLiteral("ALTER TABLE ValidationPairs RENAME TO ValidationPairsAway"));
    Rig.Prompter.Clear();
    Frame.btnLoggerClick();
    Ddl(QStringLiteral("ALTER TABLE ValidationPairsAway RENAME TO ValidationPairs"));
    EXPECT_EQ(Rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(StoredLog(), kStored);
}

// A logger that refuses one chunk of its log part way through: the log read
// so far is not taken for the whole, the stored copy stays as it was, and
// the user is told.
TEST_P(ServiceLogViewTest, ARefusedChunkLeavesTheStoredLogIntact)
{
    Frame.btnLoggerClick();
    ASSERT_EQ(StoredLog(), kStored);
    Rig.Sim.Device.Databases[kServiceLogDatabase] = ServiceLogRecord(kTime, 1, "01/01/2025") +
                                                     ServiceLogRecord(kTime, 7, QByteArray(500, 'x')) + SampleLog();
    Rig.Sim.Logger.Faults.LoseCountFrom = Rig.Sim.Logger.Counters.Requests;
    Rig.Sim.Logger.Faults.NakRequest = 3; // size, first chunk, second chunk
    Rig.Prompter.Clear();
    QTest::mouseClick(Frame.findChild<QPushButton*>(QStringLiteral("btnLogger")), Qt::LeftButton);
    EXPECT_EQ(Rig.Sim.Logger.Counters.Refused, 1);
    EXPECT_EQ(StoredLog(), kStored);
    EXPECT_FALSE(Rig.Prompter.Messages().isEmpty()) << "the refusal is told";
}

TEST_P(ServiceLogViewTest, TheLoggerReadShowsTheHourGlassUntilItEnds)
{
    const auto cursor = [] {
        return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    };
    QList<std::pair<QString, Qt::CursorShape>> statuses;
    Frame.OnStatus = [&](QObject*, const QString& text, bool, bool, bool) { statuses << std::pair{text, cursor()}; };
    Frame.btnLoggerClick();
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[0], (std::pair{QStringLiteral("Fetching Calibration from Logger"), Qt::WaitCursor}));
    EXPECT_EQ(statuses[1].first, QString());
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the default cursor again";
    EXPECT_EQ(StoredLog(), kStored);

    // A refused read ends the same way: a logger the database does not know.
    statuses.clear();
    Rig.Profile.SerialNo = QStringLiteral("K8-9999");
    Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->setText(QStringLiteral("K8-9999"));
    Frame.btnLoggerClick();
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{QStringLiteral("Device does not exist in the database")});
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.last().first, QString());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_P(ServiceLogViewTest, AnUnknownSerialNumberIsRefused)
{
    Rig.Profile.SerialNo = QStringLiteral("K8-9999");
    Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->setText(QStringLiteral("K8-9999"));
    Frame.btnLoggerClick();
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{QStringLiteral("Device does not exist in the database")});
    const auto stored = Db->ServiceLogs(0);
    ASSERT_TRUE(stored.Ok());
    EXPECT_TRUE(stored.Value().empty());
}

// With K8-0001 connected and another device's number typed (to list that
// device's stored log first), "Logger" asks, naming both; the answer that
// is safe (the default) stores nothing, and Yes stores the connected
// logger's log under its own number only.
TEST_P(ServiceLogViewTest, TheLoggerIsStoredOnlyUnderTheConnectedLoggersOwnNumber)
{
    TManufactureDetailsRow other;
    other.SerialNum = QStringLiteral("K8-0002");
    const auto saved = Db->SaveManufactureDetails(other);
    ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
    const int otherId = saved.Value().Id;
    const auto entry = Db->AddServiceLog(1, QDateTime(QDate(2025, 5, 6), QTime(7, 8), Qt::UTC), otherId);
    ASSERT_TRUE(entry.Ok()) << entry.Error().toStdString();
    ASSERT_TRUE(Db->UpdateServiceLog(entry.Value(), QStringLiteral("06/05/2025"), false).Ok());
    const QStringList otherLog = StoredLog(otherId);
    ASSERT_EQ(otherLog.size(), 1);

    auto* box = Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    auto* logger = Frame.findChild<QPushButton*>(QStringLiteral("btnLogger"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("K8-0002"));
    Frame.findChild<QPushButton*>(QStringLiteral("btnDatabase"))->click();
    ASSERT_EQ(View("strgServiceLog")->model()->rowCount(), 1) << "K8-0002's stored log is listed";

    const QString question = QStringLiteral(
        "The connected logger is K8-0001, but the serial number box names K8-0002.\n\nRead the service log of the "
        "connected logger K8-0001 and store it under K8-0001? The stored log of K8-0002 is left as it is.");
    const auto before = Rig.Sim.Logger.Counters.Requests;
    logger->click(); // nothing queued: the dialog's default answer
    ASSERT_EQ(Rig.Prompter.Messages(), QStringList{question});
    EXPECT_EQ(Rig.Prompter.Calls().back().DefaultButton, TButton::No);
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, before) << "the logger is not read";
    EXPECT_EQ(StoredLog(otherId), otherLog);
    EXPECT_TRUE(StoredLog().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("K8-0002"));

    // The program's own unattended prompter, with nobody to press a button,
    // takes the same default: No.
    QStringList unattendedLog;
    TCommandLinePrompter unattended([&unattendedLog](const QString& line) { unattendedLog << line; });
    Frame.WindowPrompter = &unattended;
    logger->click();
    Frame.WindowPrompter = &Rig.Prompter;
    EXPECT_EQ(unattendedLog, QStringList{question});
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, before) << "the logger is not read";
    EXPECT_EQ(StoredLog(otherId), otherLog);
    EXPECT_TRUE(StoredLog().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("K8-0002"));

    Rig.Prompter.Clear();
    Rig.Prompter.QueueResult(TModalResult::Yes);
    logger->click();
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{question});
    EXPECT_EQ(StoredLog(), kStored);
    EXPECT_EQ(StoredLog(otherId), otherLog) << "the typed device keeps its log";
    EXPECT_EQ(box->text(), QStringLiteral("K8-0001"));

    // The link closed (Disconnect) while the question was open: Yes reads
    // nothing and says the logger is not connected.
    class TDisconnectingPrompter final : public TPrompter {
    public:
        explicit TDisconnectingPrompter(TLoggerCommunication& comms) : FComms(comms) {}
        int ShowMessageBox(const QString& text, TDialogType, int, int) override
        {
            Texts << text;
            if (Texts.size() == 1)
                FComms.CloseLink();
            return TModalResult::Yes;
        }
        std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
        QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString ExistingDirectory(const QString&, const QString&) override { return {}; }
        QStringList Texts;

    private:
        TLoggerCommunication& FComms;
    } disconnecting(Rig.Comms);
    ASSERT_TRUE(Db->DeleteServiceLogs(Id).Ok());
    box->setText(QStringLiteral("K8-0002"));
    Frame.WindowPrompter = &disconnecting;
    const auto beforeClose = Rig.Sim.Logger.Counters.Requests;
    logger->click();
    Frame.WindowPrompter = &Rig.Prompter;
    EXPECT_EQ(disconnecting.Texts, (QStringList{question, QStringLiteral("Not connected to an Tamrix K8 device")}));
    EXPECT_EQ(Rig.Sim.Logger.Counters.Requests, beforeClose) << "the logger is not read";
    EXPECT_TRUE(StoredLog().isEmpty());
    EXPECT_EQ(StoredLog(otherId), otherLog);
    ASSERT_TRUE(Rig.ConnectAs(17));

    // A logger that reports no number is never stored under the typed one.
    Rig.Profile.SerialNo.clear();
    Rig.Prompter.Clear();
    box->setText(QStringLiteral("K8-0002"));
    logger->click();
    EXPECT_EQ(Rig.Prompter.Messages(),
              QStringList{QStringLiteral("The connected logger reports no serial number, so its service log cannot be "
                                         "stored. Nothing was stored.")});
    EXPECT_EQ(StoredLog(otherId), otherLog);
}

// The box naming the connected K8-0001 in other letters' case names that
// logger: "Logger" asks nothing and stores its log under its own record.
TEST_P(ServiceLogViewTest, TheConnectedLoggersNumberInOtherLettersCaseIsThatLogger)
{
    auto* box = Frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("k8-0001"));
    Frame.findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
    EXPECT_TRUE(Rig.Prompter.Messages().isEmpty()) << Rig.Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(StoredLog(), kStored);
}

TEST_P(ServiceLogViewTest, SendLogAppendsOneEntryOrRefusesWhatItCannotWrite)
{
    auto* code = Frame.findChild<QComboBox*>(QStringLiteral("cboCode"));
    auto* comment = Frame.findChild<QLineEdit*>(QStringLiteral("edtComment"));
    const struct {
        const char* Name;
        int CodeIndex; // -1: none chosen
        QString Comment;
        QString Message;
    } cases[] = {
        {"no code", -1, QStringLiteral("x"), QStringLiteral("Choose the kind of entry to write.")},
        {"empty comment: one 7-byte record", 17, QString(), QString()},
        {"255 characters: two records", 0, QString(255, u'a'), QString()},
        {"256 characters are refused", 0, QString(256, u'a'), QStringLiteral("A comment has at most 255 characters.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Rig.Prompter.Clear();
        const QByteArray before = Rig.Sim.Device.Databases[kServiceLogDatabase];
        code->setCurrentIndex(c.CodeIndex);
        comment->setText(c.Comment);
        Frame.btnSendLogsClick();
        const QByteArray added = Rig.Sim.Device.Databases[kServiceLogDatabase].mid(before.size());
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(Rig.Prompter.Messages(), QStringList{c.Message});
            EXPECT_TRUE(added.isEmpty());
            continue;
        }
        EXPECT_TRUE(Rig.Prompter.Messages().isEmpty());
        if (c.Comment.isEmpty()) {
            ASSERT_EQ(added.size(), 7);
            EXPECT_EQ(added.mid(4, 3), QByteArray("\x01\x00\x00", 3)) << "code 1, length 0";
        } else {
            // 0xFF record of 254 bytes, then one of 1; both code 1000 (E8 03).
            ASSERT_EQ(added.size(), 7 + 254 + 7 + 1);
            EXPECT_EQ(added.mid(4, 3), QByteArray("\xE8\x03\xFF", 3));
            EXPECT_EQ(added.mid(7 + 254 + 4, 3), QByteArray("\xE8\x03\x01", 3));
        }
    }
}

VANTELO_BOTH_ENGINES(ServiceLogViewTest);
} // namespace

} // namespace service_log_view_test
