// ctest-label: regional
// ctest-regional-skip: PostgreSQL
#include "DbFixture.h"

#include "ManufacturingSchema.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <latch>
#include <thread>

namespace t_manufacturing_db_test {

namespace {
// Holds the cases that must pass on both engines. The bodies work on the fixture's Db, open
// further stations from the same Settings, and ask GetParam for the engine where the two need
// different numbers or SQL.
class ManufacturingDbTest : public TDbFixture {};
VANTELO_BOTH_ENGINES(ManufacturingDbTest);

// Carries 250 ms and is in UTC, so the equality checks on times read back fail if an engine drops
// the fraction of a second or shifts the time by a zone offset.
const QDateTime kT0(QDate(2026, 3, 2), QTime(9, 30, 15, 250), Qt::UTC);

// The first column of every row of sql, as text.
QStringList Column(const TManufacturingDb& db, const char* sql)
{
    // Borrows the connection Db already has, by its name. The false keeps Qt from opening it when
    // it is closed; the query then fails, the failure is recorded, and the caller gets an empty
    // list.
    QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
    EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Builds a 256-byte block with a fixed first and last byte. Block('\0') is 'K', then 254 zero
// bytes, then 0xFF: a path that treated it as text would cut it to one byte at the first zero, so
// comparing the whole block shows that raw bytes survive the round trip.
QByteArray Block(char fill)
{
    QByteArray b(256, fill);
    b[0] = 'K';
    b[255] = '\xFF';
    return b;
}

// The fixture has opened Db before the body starts, so the tables must be there before any row is
// written. A second object on the same Settings then opens the filled database and must find the
// row, which shows that opening an existing database neither fails nor makes its tables anew.
TEST_P(ManufacturingDbTest, CreatesTheNineTablesOnFirstUseAndOpensAnExistingDatabase)
{
    QStringList tables = QSqlDatabase::database(Db->ConnectionName(), false).tables();
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so the names
    // are compared in lower case.
    for (QString& t : tables)
        t = t.toLower();
    for (const char* name : {"loggerdetails", "manufacturedetails", "miscdata", "calibrationhistory",
                             "calibrationvalues", "loggercallins", "loggerversionhistory", "servicelogs",
                             "validationpairs"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(name))) << name;

    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0001"), 11, Block('a'), kT0).Ok());
    TManufacturingDb second(Settings);
    ASSERT_TRUE(second.Open().Ok());
    const auto row = second.FindLoggerDetails(QStringLiteral("K9F-0001"));
    // A lookup answers in two layers: Ok says the statement ran, and the optional inside says
    // whether there was a row. Both are checked before the arrow is used, because a missing row is
    // Ok with nothing to dereference.
    ASSERT_TRUE(row.Ok() && row.Value());
    EXPECT_EQ(row.Value()->CalibrationBlock, Block('a'));
}

// The first save makes the row with type 14. The second names the same serial number with type 13,
// a new block and a time one hour later: block and time must change, the type must stay 14, and no
// second row may appear.
TEST_P(ManufacturingDbTest, StoringABlockInsertsOnceThenChangesOnlyBlockAndTime)
{
    const QString serial = QStringLiteral("BFX-0007");
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 14, Block('\0'), kT0).Ok());
    auto first = Db->FindLoggerDetails(serial);
    ASSERT_TRUE(first.Ok() && first.Value());
    EXPECT_EQ(first.Value()->CalibrationBlock, Block('\0'));
    EXPECT_EQ(first.Value()->CalibrationBlock.size(), 256);
    EXPECT_EQ(first.Value()->LoggerType, 14);
    EXPECT_EQ(first.Value()->UpdateDT, kT0);
    // A row that has not been through QC reads back as a false flag, an empty staff text and an
    // invalid time, so callers need no separate test for missing values.
    EXPECT_FALSE(first.Value()->QC_Complete);
    EXPECT_TRUE(first.Value()->QC_StaffID.isEmpty());
    EXPECT_FALSE(first.Value()->QC_CompleteDT.isValid());

    const QDateTime later = kT0.addSecs(3600);
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 13, Block('b'), later).Ok());
    const auto again = Db->FindLoggerDetails(serial);
    ASSERT_TRUE(again.Ok() && again.Value());
    EXPECT_EQ(again.Value()->CalibrationBlock, Block('b'));
    EXPECT_EQ(again.Value()->UpdateDT, later);
    EXPECT_EQ(again.Value()->LoggerType, 14) << "the type of an existing row stays";
    // The list also holds rows that have not passed QC, so its size counts the stored rows here
    // and a size of 1 shows that the second save did not insert.
    const auto all = Db->QcAuditRows();
    ASSERT_TRUE(all.Ok());
    EXPECT_EQ(all.Value().size(), 1u);
}

TEST_P(ManufacturingDbTest, QcPassNeedsAStoredBlockAndShowsInTheQcList)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8-0002"), 17, Block('x'), kT0).Ok());
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8-0010"), 17, Block('y'), kT0).Ok());
    // Has no hyphen on purpose. By bytes '-' (0x2D) comes before '0' (0x30), so K80001 is above
    // K8-0010. A language collation that skips punctuation would compare K80001, K80002 and K80010
    // and put this one last in the descending list instead of first.
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K80001"), 17, Block('z'), kT0).Ok());

    // Marking a number without a record is no error: the call is Ok and its value is false.
    // Callers have to look at both, or a pass that was not written goes unnoticed.
    const auto missing = Db->SetQcComplete(QStringLiteral("K8-0003"), QStringLiteral("A (h\\a)"), kT0);
    ASSERT_TRUE(missing.Ok());
    EXPECT_FALSE(missing.Value());

    // The apostrophe and the backslash are characters that quoting or escaping could alter, so the
    // exact comparison below shows that the staff text is stored as given.
    const QString staff = QStringLiteral("Ann O'Neil (bench2\\aoneil)");
    const auto passed = Db->SetQcComplete(QStringLiteral("K8-0010"), staff, kT0.addDays(1));
    ASSERT_TRUE(passed.Ok());
    EXPECT_TRUE(passed.Value());

    const auto list = Db->QcAuditRows();
    ASSERT_TRUE(list.Ok());
    ASSERT_EQ(list.Value().size(), 3u);
    // Highest serial number first, compared byte by byte on both engines.
    EXPECT_EQ(list.Value()[0].SerialNum, QStringLiteral("K80001"));
    EXPECT_EQ(list.Value()[1].SerialNum, QStringLiteral("K8-0010"));
    EXPECT_EQ(list.Value()[2].SerialNum, QStringLiteral("K8-0002"));
    EXPECT_TRUE(list.Value()[1].QC_Complete);
    EXPECT_EQ(list.Value()[1].QC_StaffID, staff);
    EXPECT_EQ(list.Value()[1].QC_CompleteDT, kT0.addDays(1));
    EXPECT_FALSE(list.Value()[0].QC_Complete);

    // Clearing reports in the same way as setting: Ok when the statement ran, true when there was
    // a record to clear. The flag is then read back through a new lookup instead of trusting the
    // return value.
    const auto cleared = Db->ClearQcComplete(QStringLiteral("K8-0010"));
    ASSERT_TRUE(cleared.Ok());
    EXPECT_TRUE(cleared.Value());
    EXPECT_FALSE(Db->FindLoggerDetails(QStringLiteral("K8-0010")).Value()->QC_Complete);
}

TEST_P(ManufacturingDbTest, SerialNumberTextIsBoundNeverPasted)
{
    // Pasted into the text of a query, it would match every row (no "=":
    // the profile list cannot hold one in a serial number, so no device
    // goes by it).
    const QString hostile = QStringLiteral("x' OR 1 OR 'y");
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0001"), 11, Block('a'), kT0).Ok());
    const auto none = Db->FindLoggerDetails(hostile);
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none.Value());
    // The same text is then stored as an ordinary serial number. As a bound value it must come
    // back character for character, and the record of K9F-0001 must keep its own block.
    ASSERT_TRUE(Db->SaveLoggerDetails(hostile, 11, Block('h'), kT0).Ok());
    const auto stored = Db->FindLoggerDetails(hostile);
    ASSERT_TRUE(stored.Ok() && stored.Value());
    EXPECT_EQ(stored.Value()->SerialNum, hostile);
    EXPECT_EQ(Db->FindLoggerDetails(QStringLiteral("K9F-0001")).Value()->CalibrationBlock, Block('a'));
}

// BFX-0900 is the highest text in the table but belongs to type 13, and BFX-0009 is the row of
// type 14 that was added last. The answer BFX-0041 therefore depends on neither other types nor
// the order of insertion. A type without rows gives Ok with an empty optional.
TEST_P(ManufacturingDbTest, HighestSerialNumberIsTheTextOrderOfOneType)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("BFX-0041"), 14, Block('a'), kT0).Ok());
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("BFX-0009"), 14, Block('a'), kT0).Ok());
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("BFX-0900"), 13, Block('a'), kT0).Ok());
    const auto highest = Db->HighestSerialNumber(14);
    ASSERT_TRUE(highest.Ok() && highest.Value());
    EXPECT_EQ(*highest.Value(), QStringLiteral("BFX-0041"));
    const auto none = Db->HighestSerialNumber(16);
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none.Value());
}

// A take finds the highest number of the type, adds one and records the result at once, so the
// next take counts on from it. The run 9998, 9999, 10000, 10001 crosses the change in length: in
// plain text order BFX-9999 stays above BFX-10000, and a take that went by text would arrive at
// BFX-10000 a second time.
TEST_P(ManufacturingDbTest, TakingSerialNumbersCountsPastTheFourDigitsAndReservesEach)
{
    using O = TSerialTake::TOutcome;
    // With no number of this type on record there is nothing to count from. That is an outcome of
    // its own, not an error, and it makes no row.
    const auto empty = Db->TakeNextSerialNumber(14);
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(empty.Value().Outcome, O::NoSerials);

    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("BFX-9998"), 14, Block('a'), kT0).Ok());
    // Belongs to another type and must have no influence on the numbers given for type 14.
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0500"), 12, Block('a'), kT0).Ok());
    const char* const expected[] = {"BFX-9999", "BFX-10000", "BFX-10001"};
    for (const char* serial : expected) {
        const auto take = Db->TakeNextSerialNumber(14);
        ASSERT_TRUE(take.Ok()) << take.Error().toStdString();
        EXPECT_EQ(take.Value().Outcome, O::Taken);
        EXPECT_EQ(take.Value().Serial, QString::fromLatin1(serial));
    }
    // The reservation is a row without a block: it cannot pass QC and can be
    // given back by the station that took it; a stored block never.
    const auto reserved = Db->FindLoggerDetails(QStringLiteral("BFX-10001"));
    ASSERT_TRUE(reserved.Ok() && reserved.Value());
    EXPECT_TRUE(reserved.Value()->CalibrationBlock.isEmpty());
    EXPECT_EQ(reserved.Value()->LoggerType, 14);
    EXPECT_FALSE(Db->SetQcComplete(QStringLiteral("BFX-10001"), QStringLiteral("x"), kT0).Value());
    // Giving back removes the reservation row itself, so the number is free and the last take of
    // this group hands out BFX-10001 again. BFX-9998 holds a block, so its release is refused and
    // its row stays.
    ASSERT_TRUE(Db->ReleaseSerialNumber(QStringLiteral("BFX-10001")).Ok());
    EXPECT_FALSE(Db->ReleaseSerialNumber(QStringLiteral("BFX-9998")).Ok());
    EXPECT_FALSE(Db->FindLoggerDetails(QStringLiteral("BFX-10001")).Value());
    EXPECT_TRUE(Db->FindLoggerDetails(QStringLiteral("BFX-9998")).Value());
    EXPECT_EQ(Db->TakeNextSerialNumber(14).Value().Serial, QStringLiteral("BFX-10001"));

    // Ends in letters, so there are no digits to add one to. The take runs without an error and
    // reports Unreadable instead of making up a number.
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("GT-ABCD"), 16, Block('a'), kT0).Ok());
    const auto unreadable = Db->TakeNextSerialNumber(16);
    ASSERT_TRUE(unreadable.Ok());
    EXPECT_EQ(unreadable.Value().Outcome, O::Unreadable);
}

// A number typed in other letters' case, on another model, names the same
// device's profile and folder: it is never given out beside it. The engines
// fold case differently (SQLite only A-Z), so letters past A-Z are in the
// table too.
TEST_P(ManufacturingDbTest, TakingASerialNumberPassesOverOneOnRecordInOtherLettersCase)
{
    // One row of the table: the record that sets the count for type 13, the numbers already typed
    // under type 14 in other letter case, and the number the take has to give.
    struct TCase {
        const char* Highest; // UTF-8, of logger type 13
        const char* Twins;   // UTF-8, typed on a Brellow FX (14), separated by blanks
        const char* Given;
    };
    // In the second row 0043 and 0044 are both on record in other spellings, so the take goes on
    // to 0045. In the last row just 0044 is on record, so 0043 is free and is given: candidates
    // are tried one by one, not counted from the highest twin. The literals are split after the
    // UTF-8 bytes because a hex escape takes in all hex digits that follow it, and the 9 and F
    // would be joined to \x84.
    const TCase cases[] = {
        {"K9F-0042", "k9f-0043", "K9F-0044"},
        {"K9F-0042", "k9F-0043 K9f-0044", "K9F-0045"},
        {"\xC3\x84" "9F-0042", "\xC3\xA4" "9f-0043", "\xC3\x84" "9F-0044"}, // Ä and ä
        {"K9F-0042", "k9f-0044", "K9F-0043"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twins);
        // Each case needs an empty table: the number given in one case is itself a row of type 13
        // and would raise the starting point of the next.
        Sql(QStringLiteral("DELETE FROM LoggerDetails"));
        ASSERT_TRUE(Db->SaveLoggerDetails(QString::fromUtf8(c.Highest), 13, Block('a'), kT0).Ok());
        for (const QString& twin : QString::fromUtf8(c.Twins).split(u' '))
            ASSERT_TRUE(Db->SaveLoggerDetails(twin, 14, Block('b'), kT0).Ok());
        const auto take = Db->TakeNextSerialNumber(13);
        ASSERT_TRUE(take.Ok()) << take.Error().toStdString();
        EXPECT_EQ(take.Value().Serial, QString::fromUtf8(c.Given));
        // Looked up in other letters' case, the number finds its twin's record.
        const QString first = QString::fromUtf8(c.Twins).section(u' ', 0, 0);
        // Qt's toUpper also turns ä into Ä, so the third case passes only if the lookup folds
        // letters beyond A-Z. The record found must still show the spelling it was stored under.
        const auto other = Db->FindLoggerDetails(first.toUpper());
        ASSERT_TRUE(other.Ok());
        ASSERT_TRUE(other.Value().has_value());
        EXPECT_EQ(other.Value()->SerialNum, first);
    }
}

// A device's records are found, changed and marked under its number in any
// letter case, and keep the spelling they were made under: no second record
// is made beside them. Letters past A-Z too (SQLite folds only A-Z).
TEST_P(ManufacturingDbTest, ADevicesRecordsGoByItsNumberInAnyLetterCase)
{
    struct TCase {
        const char* Recorded; // UTF-8
        const char* Asked;
    };
    // The pairs go both ways, capitals on record and small letters asked for and the reverse, so
    // folding just one of the two sides would fail at least one row.
    const TCase cases[] = {
        {"K8W-0042", "k8w-0042"},
        {"k9f-0043", "K9F-0043"},
        {"\xC3\x84" "8W-0042", "\xC3\xA4" "8w-0042"}, // Ä and ä
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Asked);
        Sql(QStringLiteral("DELETE FROM LoggerDetails"));
        // Saving a new manufacture record also adds a sale record, so this table is emptied
        // together with the other two.
        Sql(QStringLiteral("DELETE FROM MiscData"));
        Sql(QStringLiteral("DELETE FROM ManufactureDetails"));
        const QString recorded = QString::fromUtf8(c.Recorded);
        const QString asked = QString::fromUtf8(c.Asked);
        ASSERT_TRUE(Db->SaveLoggerDetails(recorded, 17, Block('a'), kT0).Ok());
        TManufactureDetailsRow made;
        made.SerialNum = recorded;
        made.Model = QStringLiteral("Tamrix K8");
        made.PCBRev = QStringLiteral("3.3");
        const auto madeSave = Db->SaveManufactureDetails(made);
        ASSERT_TRUE(madeSave.Ok()) << madeSave.Error().toStdString();

        const auto found = Db->FindLoggerDetails(asked);
        ASSERT_TRUE(found.Ok() && found.Value().has_value());
        EXPECT_EQ(found.Value()->SerialNum, recorded);
        const auto manufacture = Db->FindManufactureDetails(asked);
        ASSERT_TRUE(manufacture.Ok() && manufacture.Value().has_value());
        // The Id ties the record found to the one made above, which a comparison of texts could
        // not do if there were two alike.
        EXPECT_EQ(manufacture.Value()->Id, madeSave.Value().Id);

        // From here on the writes use the other spelling. Each must land on the existing record:
        // the save replaces the block, the manufacture save keeps the Id and reports IsNew as
        // false, and the QC mark finds its row.
        ASSERT_TRUE(Db->SaveLoggerDetails(asked, 17, Block('b'), kT0.addSecs(60)).Ok());
        TManufactureDetailsRow again = made;
        again.SerialNum = asked;
        again.PCBRev = QStringLiteral("3.4");
        const auto againSave = Db->SaveManufactureDetails(again);
        ASSERT_TRUE(againSave.Ok());
        EXPECT_EQ(againSave.Value().Id, madeSave.Value().Id);
        EXPECT_FALSE(againSave.Value().IsNew);
        const auto passed = Db->SetQcComplete(asked, QStringLiteral("Inspector"), kT0);
        ASSERT_TRUE(passed.Ok());
        EXPECT_TRUE(passed.Value());

        // The database's own rows: one of each, spelt as made, changed.
        EXPECT_EQ(Column(*Db, "SELECT SerialNum FROM LoggerDetails"), QStringList{recorded});
        EXPECT_EQ(Column(*Db, "SELECT SerialNum FROM ManufactureDetails"), QStringList{recorded});
        EXPECT_EQ(Column(*Db, "SELECT PCBRev FROM ManufactureDetails"), QStringList{QStringLiteral("3.4")});
        const auto after = Db->FindLoggerDetails(recorded);
        ASSERT_TRUE(after.Ok() && after.Value().has_value());
        EXPECT_EQ(after.Value()->CalibrationBlock, Block('b'));
        EXPECT_TRUE(after.Value()->QC_Complete);
        // The mark is cleared under one spelling and looked up under the other, so both calls have
        // to reach the same row.
        const auto cleared = Db->ClearQcComplete(asked);
        ASSERT_TRUE(cleared.Ok());
        EXPECT_TRUE(cleared.Value());
        EXPECT_FALSE(Db->FindLoggerDetails(recorded).Value()->QC_Complete);
    }
}

// Two threads, each with a database object of its own, take 15 numbers of type 12 at the same
// time. Starting from K9F-0000 they must end up with K9F-0001 to K9F-0030 between them, in
// whatever split, with no number in both lists.
TEST_P(ManufacturingDbTest, TwoStationsTakingAtOnceNeverGetTheSameNumber)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0000"), 12, Block('a'), kT0).Ok());
    constexpr int kEach = 15;
    // Each thread writes just the slot of its own index, and the test reads the slots after both
    // joins, so no lock is needed.
    QStringList taken[2];
    QString errors[2];
    // Both stations stay at work until both have taken their numbers (a
    // station that goes away leaves its unstored numbers to be taken again).
    std::latch done(2);
    // The database object is made inside the thread because a Qt SQL connection may be used only
    // by the thread that created it. Failures are kept as text and checked after the joins.
    auto station = [this, &taken, &errors, &done](int n) {
        TManufacturingDb db(Settings);
        for (int i = 0; i < kEach; ++i) {
            const auto take = db.TakeNextSerialNumber(12);
            if (!take.Ok() || take.Value().Outcome != TSerialTake::TOutcome::Taken) {
                errors[n] = take.Ok() ? QStringLiteral("not taken") : take.Error();
                // Leaves the loop but not the function: the station must still arrive at the
                // latch, or the other one would wait there for ever and the joins would not
                // return.
                break;
            }
            taken[n] << take.Value().Serial;
        }
        done.arrive_and_wait();
    };
    std::thread a(station, 0);
    std::thread b(station, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    QSet<QString> all;
    for (const QStringList& list : taken)
        for (const QString& s : list)
            all.insert(s);
    EXPECT_EQ(all.size(), 2 * kEach) << "a number was given twice";
    // The size check rules out repeats and this loop rules out gaps. The number is padded with
    // zeros to four digits, so 7 is looked up as K9F-0007.
    for (int n = 1; n <= 2 * kEach; ++n)
        EXPECT_TRUE(all.contains(QStringLiteral("K9F-%1").arg(n, 4, 10, QLatin1Char('0')))) << n;
}

// Saves one device, then another, then the first again with changed fields. The first two saves
// must make new rows with different Ids and a sale record each; the third must update the first
// row and leave both its Id and the number of sale records alone.
TEST_P(ManufacturingDbTest, ManufactureRecordIsInsertedWithASaleRecordOnceThenUpdated)
{
    TManufactureDetailsRow row;
    row.SerialNum = QStringLiteral("K8-0100");
    row.Model = QStringLiteral("Tamrix K8");
    row.FirmwareVer = QStringLiteral("2.1.0");
    row.MemoryKB = 512;
    row.Storage = QStringLiteral("1 x 8MB");
    row.ManufactureDate = QDateTime(QDate(2025, 11, 3), QTime(0, 0), Qt::UTC);
    row.PCBRev = QStringLiteral("1.2");
    const auto first = Db->SaveManufactureDetails(row);
    ASSERT_TRUE(first.Ok()) << first.Error().toStdString();
    EXPECT_TRUE(first.Value().IsNew);
    EXPECT_GT(first.Value().Id, 0);

    TManufactureDetailsRow other = row;
    other.SerialNum = QStringLiteral("K8-0101");
    const auto second = Db->SaveManufactureDetails(other);
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(second.Value().Id, first.Value().Id);

    TManufactureDetailsRow changed = row;
    changed.Model = QStringLiteral("Pindrel");
    changed.FirmwareVer = QStringLiteral("2.2.0");
    // A negative size is stored as it stands: it has to replace the 512 and read back as -1, not
    // be skipped as a missing value.
    changed.MemoryKB = -1;
    changed.PCBRev = QStringLiteral("1.3");
    const auto again = Db->SaveManufactureDetails(changed);
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again.Value().IsNew);
    EXPECT_EQ(again.Value().Id, first.Value().Id);

    const auto stored = Db->FindManufactureDetails(row.SerialNum);
    ASSERT_TRUE(stored.Ok() && stored.Value());
    EXPECT_EQ(stored.Value()->Model, QStringLiteral("Tamrix K8")) << "Model is written only with a new row";
    EXPECT_EQ(stored.Value()->FirmwareVer, QStringLiteral("2.2.0"));
    EXPECT_EQ(stored.Value()->MemoryKB, -1);
    EXPECT_EQ(stored.Value()->Storage, QStringLiteral("1 x 8MB"));
    EXPECT_EQ(stored.Value()->ManufactureDate, row.ManufactureDate);
    EXPECT_EQ(stored.Value()->PCBRev, QStringLiteral("1.3"));

    // The sale record is found by the Id of the manufacture record, not by serial number. It
    // starts out blank, with an empty customer and an invalid date of sale.
    const auto misc = Db->FindMiscData(first.Value().Id);
    ASSERT_TRUE(misc.Ok() && misc.Value());
    EXPECT_EQ(misc.Value()->ManuDetailsID, first.Value().Id);
    EXPECT_TRUE(misc.Value()->Customer.isEmpty());
    EXPECT_FALSE(misc.Value()->DateSold.isValid());
    // Three saves were made but two were new, so there must be two rows. A count of 3 would mean
    // that the update had added a sale record as well.
    QSqlQuery count(QSqlDatabase::database(Db->ConnectionName(), false));
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM MiscData")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 2) << "one sale record per new manufacture record";
}

// Send numbers count up separately for each device: devices 1, 2 and 1 in turn get 1, 1 and 2. The
// values stored under those numbers are then reduced to the newest for each code.
TEST_P(ManufacturingDbTest, SendsAreNumberedPerDeviceAndTheLatestValuesComeByCode)
{
    const auto a1 = Db->AddCalibrationHistory(1, kT0);
    const auto b1 = Db->AddCalibrationHistory(2, kT0);
    const auto a2 = Db->AddCalibrationHistory(1, kT0.addSecs(60));
    ASSERT_TRUE(a1.Ok() && b1.Ok() && a2.Ok());
    EXPECT_EQ(a1.Value(), 1);
    EXPECT_EQ(b1.Value(), 1);
    EXPECT_EQ(a2.Value(), 2);

    // The word pair 0xFFFF/0xFFFF of an untouched table: M = 65535 / 16384.
    const double untouched = 3.99993896484375;
    // The fields are code, M, C, device and send number. Device 1 has code 1000 from sends 1 and
    // 2, so send 2 wins; code 1002 came with send 2. The last row belongs to device 2 and must
    // stay out, although it was added last and has the same code.
    const TCalibrationValueRow rows[] = {
        {1000, 1.0, 7, 1, 1}, {1002, 0.5, 3, 1, 2}, {1000, untouched, 65535, 1, 2}, {1000, 2.0, 9, 2, 1},
    };
    for (const TCalibrationValueRow& r : rows)
        ASSERT_TRUE(Db->AddCalibrationValue(r).Ok());
    const auto latest = Db->LatestCalibrationValues(1);
    ASSERT_TRUE(latest.Ok());
    ASSERT_EQ(latest.Value().size(), 2u);
    EXPECT_EQ(latest.Value()[0].Code, 1000);
    // Exact equality is right here: 16384 is a power of two, so 65535 / 16384 has no rounding in a
    // double and any difference comes from storage.
    EXPECT_EQ(latest.Value()[0].M, untouched);
    EXPECT_EQ(latest.Value()[0].C, 65535.0);
    EXPECT_EQ(latest.Value()[0].CalibSentID, 2);
    EXPECT_EQ(latest.Value()[1].Code, 1002);
    EXPECT_TRUE(Db->LatestCalibrationValues(3).Value().empty());
}

TEST_P(ManufacturingDbTest, LatestCallInIsTheNewestOfTheImei)
{
    const QString imei = QStringLiteral("356938035643809");
    const QString sql = QStringLiteral("INSERT INTO LoggerCallIns (CommsAddr, IMEI, DT) VALUES (?, ?, ?)");
    // The calls are added out of order, for day 0, day 2 and day 1, so the right answer is neither
    // the first nor the last row of this IMEI. The fourth row is newer than all of them but
    // differs in the last digits of its IMEI, so it must be ignored.
    Sql(sql, {41, imei, Time(kT0)});
    Sql(sql, {42, imei, Time(kT0.addDays(2))});
    Sql(sql, {43, imei, Time(kT0.addDays(1))});
    Sql(sql, {44, QStringLiteral("356938035643810"), Time(kT0.addDays(5))});
    const auto latest = Db->LatestCallIn(imei);
    ASSERT_TRUE(latest.Ok() && latest.Value());
    EXPECT_EQ(latest.Value()->CommsAddr, 42);
    EXPECT_EQ(latest.Value()->DT, kT0.addDays(2));
    const auto none = Db->LatestCallIn(QStringLiteral("1"));
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none.Value());
}

TEST_P(ManufacturingDbTest, ExpectedVersionsAreTheGreatestRangeNotAboveTheSerialOfTheSameType)
{
    const QString sql = QStringLiteral(
        "INSERT INTO LoggerVersionHistory (SerialNum, LoggerType, PCBRev, SoftwareVersion, FirmwareVersion, "
        "ManufactureDT) VALUES (?, ?, ?, ?, ?, ?)");
    // A row opens a range at its serial number, which runs up to the next row of the same type.
    // For type 14, BFX-0100 to BFX-0199 give 1.1 and everything from BFX-0200 upwards gives 1.2,
    // with no upper end.
    Sql(sql, {QStringLiteral("BFX-0100"), 14, 1.1, 151, 165, Time(kT0)});
    Sql(sql, {QStringLiteral("BFX-0200"), 14, 1.2, 152, 166, Time(kT0.addDays(30))});
    // Another type with the same first serial number must not be taken.
    Sql(sql, {QStringLiteral("BFX-0100"), 13, 9.9, 999, 999, Time(kT0)});
    Sql(sql, {QStringLiteral("BFX-0150"), 13, 8.8, 888, 888, Time(kT0)});
    // Ranges whose numbers were typed in other letters' case start where the
    // same number in capitals would.
    Sql(sql, {QStringLiteral("bfx-0300"), 15, 2.1, 251, 265, Time(kT0)});
    Sql(sql, {QStringLiteral("BFX-0400"), 15, 2.2, 252, 266, Time(kT0)});

    struct TCase {
        const char* Name;
        const char* Serial;
        int Type;
        double PCBRev; // 0: no row
    };
    // The rows of type 15 show why letter case must not count. By bytes small letters come after
    // capitals, so BFX-0350 would lie below bfx-0300 and find nothing instead of 2.1. In the same
    // way bfx-0250 would lie above BFX-0400 and get 2.2, although it is below the first range.
    const TCase cases[] = {
        {"inside the first range", "BFX-0160", 14, 1.1},
        {"at the start of a range", "BFX-0200", 14, 1.2},
        {"past the last range", "BFX-0999", 14, 1.2},
        {"below the first range", "BFX-0050", 14, 0},
        {"other type", "BFX-0120", 13, 9.9},
        {"no range of the type", "BFX-0160", 12, 0},
        {"a number in small letters inside the first range", "bfx-0160", 14, 1.1},
        {"a number in capitals inside a range recorded in small letters", "BFX-0350", 15, 2.1},
        {"a number in small letters past a range recorded in capitals", "bfx-0450", 15, 2.2},
        {"a number in small letters below the first range", "bfx-0250", 15, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto r = Db->ExpectedVersions(QString::fromLatin1(c.Serial), c.Type);
        ASSERT_TRUE(r.Ok()) << r.Error().toStdString();
        // The table marks a case without a range by 0. The continue keeps such a case away from
        // the dereference below, where the optional would be empty.
        if (c.PCBRev == 0) {
            EXPECT_FALSE(r.Value());
            continue;
        }
        ASSERT_TRUE(r.Value());
        EXPECT_DOUBLE_EQ(r.Value()->PCBRev, c.PCBRev);
    }
    // The cases above compare just the PCB revision. This lookup checks that the other columns
    // come from the same row, since type 13 has a range with the same first serial number but
    // different versions.
    const auto full = Db->ExpectedVersions(QStringLiteral("BFX-0100"), 14);
    ASSERT_TRUE(full.Ok() && full.Value());
    EXPECT_DOUBLE_EQ(full.Value()->SoftwareVersion, 151);
    EXPECT_DOUBLE_EQ(full.Value()->FirmwareVersion, 165);
    EXPECT_EQ(full.Value()->ManufactureDT, kT0);
}

TEST_P(ManufacturingDbTest, SaleRecordUpdateSetsOnlyTheGivenTextsAndCountsRows)
{
    // An update does not create a sale record, so the rows for 5 and 6 have to be added first.
    // Record 6 stays blank until the end of the test.
    ASSERT_TRUE(Db->AddEmptyMiscData(5).Ok());
    ASSERT_TRUE(Db->AddEmptyMiscData(6).Ok());
    TMiscDataUpdate u;
    u.ManuDetailsID = 5;
    u.IMEI_A = QStringLiteral("111");
    // A single blank is a value and must be stored as one. It is not the same as an absent text,
    // which leaves the column alone.
    u.DBbModemType = QStringLiteral(" ");
    u.DBaType = 2;
    u.DBbType = 4;
    u.DateSold = kT0;
    // Pasted into the statement, the semicolon would end it and the dashes would turn the rest
    // into a comment. Bound as a value it is a plain name and comes back unchanged.
    u.Customer = QStringLiteral("Water; DROP TABLE MiscData; --");
    u.Comment = QStringLiteral("first");
    const auto changed = Db->UpdateMiscData(u);
    ASSERT_TRUE(changed.Ok()) << changed.Error().toStdString();
    EXPECT_EQ(changed.Value(), 1);

    TMiscDataUpdate second = u;
    // An optional without a value means that the column is not to be touched, so the 111 of the
    // first update must survive. The comment is given again and must be replaced.
    second.IMEI_A.reset();
    second.IMEI_B = QStringLiteral("222");
    second.Comment = QStringLiteral("second");
    ASSERT_TRUE(Db->UpdateMiscData(second).Ok());

    const auto misc = Db->FindMiscData(5);
    ASSERT_TRUE(misc.Ok() && misc.Value());
    EXPECT_EQ(misc.Value()->IMEI_A, QStringLiteral("111")) << "an absent text leaves its column";
    EXPECT_EQ(misc.Value()->IMEI_B, QStringLiteral("222"));
    EXPECT_EQ(misc.Value()->DBbModemType, QStringLiteral(" "));
    EXPECT_TRUE(misc.Value()->DBaModemType.isEmpty());
    EXPECT_EQ(misc.Value()->DBaType, 2);
    EXPECT_EQ(misc.Value()->DBbType, 4);
    EXPECT_EQ(misc.Value()->DateSold, kT0);
    EXPECT_EQ(misc.Value()->Comment, QStringLiteral("second"));

    // A device without a sale record is no error: the call is Ok and the count of changed rows is
    // 0, so the count is what tells the caller that nothing was written.
    TMiscDataUpdate absent = u;
    absent.ManuDetailsID = 77;
    const auto none = Db->UpdateMiscData(absent);
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.Value(), 0) << "no sale record, nothing changed";

    // Gives record 6 the same customer as record 5. Two rows now hold the name, and the list of
    // known customers must show it once.
    u.ManuDetailsID = 6;
    u.Customer = QStringLiteral("Water; DROP TABLE MiscData; --");
    ASSERT_TRUE(Db->UpdateMiscData(u).Ok());
    const auto customers = Db->KnownCustomers();
    ASSERT_TRUE(customers.Ok());
    EXPECT_EQ(customers.Value(), QStringList{*u.Customer});
}

// Log entries belong to a device, and validation pairs belong to a log entry by its Id. Two
// entries of device 9 and one of device 10 show that reading, updating and deleting keep the
// devices apart.
TEST_P(ManufacturingDbTest, ServiceLogEntriesPairsAndTheirRemovalPerDevice)
{
    const auto e1 = Db->AddServiceLog(1000, kT0, 9);
    const auto e2 = Db->AddServiceLog(1015, kT0.addSecs(5), 9);
    const auto other = Db->AddServiceLog(1000, kT0, 10);
    ASSERT_TRUE(e1.Ok() && e2.Ok() && other.Ok()) << e1.Error().toStdString();
    EXPECT_NE(e1.Value(), e2.Value());
    EXPECT_NE(e2.Value(), other.Value());

    // After the first number come Measured, Logger, the Id of the log entry, M_Flag and L_Flag.
    // The second pair has no Measured and so no M_Flag, and both must come back as absent, not as
    // 0 or false.
    ASSERT_TRUE(Db->AddValidationPair({10.0, 10.02, 9.98, e1.Value(), false, true}).Ok());
    ASSERT_TRUE(Db->AddValidationPair({2.5, std::nullopt, 2.49, e2.Value(), std::nullopt, false}).Ok());
    ASSERT_TRUE(Db->AddValidationPair({1.0, 1.0, 1.0, other.Value(), true, false}).Ok());
    ASSERT_TRUE(Db->UpdateServiceLog(e1.Value(), QStringLiteral("AIN1 100mV: 10.02"), true).Ok());

    const auto logs = Db->ServiceLogs(9);
    ASSERT_TRUE(logs.Ok());
    ASSERT_EQ(logs.Value().size(), 2u);
    EXPECT_EQ(logs.Value()[0].Id, e1.Value());
    EXPECT_EQ(logs.Value()[0].Code, 1000);
    EXPECT_EQ(logs.Value()[0].Date, kT0);
    EXPECT_EQ(logs.Value()[0].Data, QStringLiteral("AIN1 100mV: 10.02"));
    EXPECT_TRUE(logs.Value()[0].Flag);
    // The update named the first entry alone, so the flag of the second must still be false.
    EXPECT_FALSE(logs.Value()[1].Flag);

    const auto withMeter = Db->ValidationPairs(e1.Value());
    ASSERT_TRUE(withMeter.Ok());
    ASSERT_EQ(withMeter.Value().size(), 1u);
    EXPECT_EQ(withMeter.Value()[0].Measured, std::optional<double>(10.02));
    EXPECT_EQ(withMeter.Value()[0].M_Flag, std::optional<bool>(false));
    EXPECT_TRUE(withMeter.Value()[0].L_Flag);
    const auto loggerOnly = Db->ValidationPairs(e2.Value());
    ASSERT_TRUE(loggerOnly.Ok());
    ASSERT_EQ(loggerOnly.Value().size(), 1u);
    EXPECT_FALSE(loggerOnly.Value()[0].Measured);
    EXPECT_FALSE(loggerOnly.Value()[0].M_Flag);
    EXPECT_DOUBLE_EQ(loggerOnly.Value()[0].Logger, 2.49);

    // A pair holds the Id of its entry and not a device number, so the pairs of device 9 have to
    // be found through their entries and removed with them. The entry and the pair of device 10
    // must be left.
    ASSERT_TRUE(Db->DeleteServiceLogs(9).Ok());
    EXPECT_TRUE(Db->ServiceLogs(9).Value().empty());
    EXPECT_TRUE(Db->ValidationPairs(e1.Value()).Value().empty());
    EXPECT_TRUE(Db->ValidationPairs(e2.Value()).Value().empty());
    EXPECT_EQ(Db->ServiceLogs(10).Value().size(), 1u);
    EXPECT_EQ(Db->ValidationPairs(other.Value()).Value().size(), 1u);
}

TEST_P(ManufacturingDbTest, AnAbandonedTransactionLeavesNoRows)
{
    {
        // The saves below go through Db itself and so take part in the transaction that this
        // object holds open on it. Leaving the block without Commit undoes them, which is why the
        // lookup stands after the closing brace.
        TManufacturingDb::TTransaction t(*Db);
        ASSERT_TRUE(t.Started().Ok());
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0001"), 11, Block('a'), kT0).Ok());
    }
    EXPECT_FALSE(Db->FindLoggerDetails(QStringLiteral("K9F-0001")).Value());
    {
        TManufacturingDb::TTransaction t(*Db);
        ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0002"), 11, Block('a'), kT0).Ok());
        // Commit has to come before the end of the block; the object's destruction must then leave
        // the committed row in place.
        ASSERT_TRUE(t.Commit().Ok());
    }
    EXPECT_TRUE(Db->FindLoggerDetails(QStringLiteral("K9F-0002")).Value());
}
} // namespace

namespace {
// A load test for the take: each station takes a number, stores its block at once and takes the
// next, so takes run against the saves of other stations as well as against other takes. A single
// time-out or lock error in a station fails the test.
TEST_P(ManufacturingDbTest, ManyStationsTakingBackToBackAllSucceedWithoutRepeatOrGap)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0000"), 12, Block('a'), kT0).Ok());
    // A factory's stations share the server; an SQLite file serves a few.
    const int kStations = GetParam() == TDbEngine::PostgreSQL ? 24 : 6;
    // That makes 24 x 40 = 960 numbers on PostgreSQL and 6 x 40 = 240 on SQLite. Both stay below
    // 10000, which the four-digit pattern in the last loop relies on.
    constexpr int kEach = 40;
    // Sized before a thread starts and not resized afterwards, so the references held by the
    // threads stay valid and each station writes to a slot of its own.
    std::vector<QStringList> taken(kStations);
    std::vector<QString> errors(kStations);
    auto station = [this, &taken, &errors](int n) {
        TManufacturingDb db(Settings);
        for (int i = 0; i < kEach; ++i) {
            const auto take = db.TakeNextSerialNumber(12);
            if (!take.Ok() || take.Value().Outcome != TSerialTake::TOutcome::Taken) {
                errors[n] = take.Ok() ? QStringLiteral("not taken") : take.Error();
                // A plain return is enough here, because no other station waits for this one at a
                // latch.
                return;
            }
            taken[n] << take.Value().Serial;
            // The device got its number: the block is stored.
            const TDbStatus stored = db.SaveLoggerDetails(take.Value().Serial, 12, Block('s'), kT0);
            if (!stored.Ok()) {
                errors[n] = stored.Error();
                return;
            }
        }
    };
    std::vector<std::thread> stations;
    for (int n = 0; n < kStations; ++n)
        stations.emplace_back(station, n);
    // All threads are joined before a result is read. A std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& t : stations)
        t.join();
    QSet<QString> all;
    for (int n = 0; n < kStations; ++n) {
        EXPECT_TRUE(errors[n].isEmpty()) << n << ": " << errors[n].toStdString();
        for (const QString& s : taken[n])
            all.insert(s);
    }
    EXPECT_EQ(all.size(), kStations * kEach) << "a number was given twice";
    for (int n = 1; n <= kStations * kEach; ++n)
        EXPECT_TRUE(all.contains(QStringLiteral("K9F-%1").arg(n, 4, 10, QLatin1Char('0')))) << n;
}

TEST_P(ManufacturingDbTest, ANumberLeftBehindByAStationIsNeverGivenOutAgain)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0010"), 12, Block('a'), kT0).Ok());
    // Held by pointer so that the test can make this station go away at a chosen moment, while the
    // other one and Db stay connected.
    auto left = std::make_unique<TManufacturingDb>(Settings);
    const auto first = left->TakeNextSerialNumber(12);
    ASSERT_TRUE(first.Ok()) << first.Error().toStdString();
    ASSERT_EQ(first.Value().Serial, QStringLiteral("K9F-0011"));
    TManufacturingDb other(Settings);
    const auto second = other.TakeNextSerialNumber(12);
    ASSERT_TRUE(second.Ok()) << second.Error().toStdString();
    EXPECT_EQ(second.Value().Serial, QStringLiteral("K9F-0012"));
    // Stores the later number first, so the unstored K9F-0011 now lies below a finished device and
    // is a gap, not the end of the count.
    ASSERT_TRUE(other.SaveLoggerDetails(QStringLiteral("K9F-0012"), 12, Block('b'), kT0).Ok());
    // Only the station that took a number may give it back.
    EXPECT_FALSE(other.ReleaseSerialNumber(QStringLiteral("K9F-0011")).Ok());

    // The first station goes away (closed or crashed) after its send, before
    // storing a block: its device may hold the number, so the number stays a
    // reservation without a device, however long ago it was taken.
    left.reset();
    // Makes the reservation 30 days old. If a take dropped reservations by age, the lookup of
    // K9F-0011 below would find no row.
    Sql(QStringLiteral("UPDATE LoggerDetails SET UpdateDT = ? WHERE SerialNum = 'K9F-0011'"),
        {Time(QDateTime::currentDateTimeUtc().addDays(-30))});
    const auto again = other.TakeNextSerialNumber(12);
    ASSERT_TRUE(again.Ok()) << again.Error().toStdString();
    EXPECT_EQ(again.Value().Serial, QStringLiteral("K9F-0013")) << "the gap stays";
    const auto gap = Db->FindLoggerDetails(QStringLiteral("K9F-0011"));
    ASSERT_TRUE(gap.Ok() && gap.Value());
    EXPECT_TRUE(gap.Value()->CalibrationBlock.isEmpty());
    const auto qc = Db->QcAuditRows();
    ASSERT_TRUE(qc.Ok());
    EXPECT_TRUE(std::any_of(qc.Value().begin(), qc.Value().end(),
                            [](const TQcAuditRow& r) { return r.SerialNum == QStringLiteral("K9F-0011"); }))
        << "the gap shows in the QC list";
}

// Another session holds the database (a station stalled in its own work):
// the statement ends at its time-out with a message that says the database
// is busy, once, and nothing is changed.
TEST_P(ManufacturingDbTest, AStatementHeldUpByAnotherSessionEndsAtItsTimeOutSayingTheDatabaseIsBusy)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0020"), 12, Block('a'), kT0).Ok());
    struct TRow {
        const char* Name;
        // Returns the error as text so that two calls with different result types fit into one
        // table and can run twice, once against the lock and once after it.
        std::function<QString(TManufacturingDb&)> Statement; // the error, empty when it ran
    };
    const TRow rows[] = {
        {"Make Next's take",
         [](TManufacturingDb& db) {
             const auto r = db.TakeNextSerialNumber(12);
             return r.Ok() ? QString() : r.Error();
         }},
        {"storing a block",
         [](TManufacturingDb& db) {
             const auto r = db.SaveLoggerDetails(QStringLiteral("K9F-0020"), 12, Block('z'), kT0);
             return r.Ok() ? QString() : r.Error();
         }},
    };
    TManufacturingDbSettings quick = Settings;
    // One second keeps each blocked case short. Just the waiting station uses this copy; the
    // holder and Db keep the fixture's settings.
    quick.StatementTimeoutS = 1;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TManufacturingDb holder(Settings);
        // Opened by hand because the test then works on the raw connection. The other stations
        // connect with their first statement, but this one is given none.
        ASSERT_TRUE(holder.Open().Ok());
        QSqlDatabase held = QSqlDatabase::database(holder.ConnectionName(), false);
        // Without an open transaction the lock would end with its own statement, and the station
        // below would not be held up.
        ASSERT_TRUE(held.transaction());
        QSqlQuery lock(held);
        // ACCESS EXCLUSIVE conflicts with every other lock mode, so on PostgreSQL even reads of
        // the table have to wait. SQLite has no such statement; there an update that leaves the
        // values as they are is enough to hold the file's write lock until the rollback.
        ASSERT_TRUE(lock.exec(GetParam() == TDbEngine::PostgreSQL
                                  ? QStringLiteral("LOCK TABLE LoggerDetails IN ACCESS EXCLUSIVE MODE")
                                  : QStringLiteral("UPDATE LoggerDetails SET LoggerType = LoggerType")))
            << lock.lastError().text().toStdString();
        TManufacturingDb station(quick);
        const QString error = row.Statement(station);
        EXPECT_TRUE(error.contains(QLatin1String("The manufacturing database is busy"))) << error.toStdString();
        ASSERT_TRUE(held.rollback());
        // Once the other session lets go, the same station goes on.
        EXPECT_EQ(row.Statement(station), QString());
    }
    // The 'z' was written by the second case after the lock was released, which shows that the
    // repeated statement really reached the table.
    EXPECT_EQ(Db->FindLoggerDetails(QStringLiteral("K9F-0020")).Value()->CalibrationBlock, Block('z'));
}

TEST_P(ManufacturingDbTest, ATextWithANulIsRefusedWithAMessage)
{
    // Five characters with the NUL in fourth place. Handled as a C string it would be cut to BFX
    // and stored under a number nobody typed, and PostgreSQL cannot hold a NUL in a text column at
    // all.
    const QString nul = QStringLiteral("BFX") + QChar(0) + QStringLiteral("1");
    const TDbStatus saved = Db->SaveLoggerDetails(nul, 14, Block('a'), kT0);
    ASSERT_FALSE(saved.Ok());
    EXPECT_EQ(saved.Error(), QString::fromLatin1(kNulInText));
    // Here the staff text holds the NUL and the serial number is ordinary but has no record. The
    // refusal must come before the row is looked for, since a missing row alone would give Ok with
    // false.
    const auto qc = Db->SetQcComplete(QStringLiteral("BFX-0001"), nul, kT0);
    ASSERT_FALSE(qc.Ok());
    EXPECT_EQ(qc.Error(), QString::fromLatin1(kNulInText));
    // In the same way there is no sale record 1: without the check on the text, this update would
    // be Ok with a count of 0.
    TMiscDataUpdate u;
    u.ManuDetailsID = 1;
    u.Comment = nul;
    const auto misc = Db->UpdateMiscData(u);
    ASSERT_FALSE(misc.Ok());
    EXPECT_EQ(misc.Error(), QString::fromLatin1(kNulInText));
    EXPECT_TRUE(Db->QcAuditRows().Value().empty()) << "nothing stored";
}

// PostgreSQL only: the server is stopped at once and started again, a server
// of this test's own (the shared one serves the run's other programs).
class ManufacturingServerTest : public TDbFixture {
protected:
    // Starts the server on the first call and hands out the same one from then on, so
    // CrashAndRestart strikes the server that the fixture's settings point to.
    TPgCluster& Cluster() override
    {
        if (!FOwn)
            FOwn = std::make_unique<TPgCluster>();
        return *FOwn;
    }
    // GoogleTest makes a new fixture object for each test, so each test has its own server, which
    // goes away with the object.
    std::unique_ptr<TPgCluster> FOwn;
};
// SQLite runs inside the program and has no server to stop or miss, so this suite has a single
// engine value.
INSTANTIATE_TEST_SUITE_P(Engines, ManufacturingServerTest, ::testing::Values(TDbEngine::PostgreSQL), EngineName);

TEST_P(ManufacturingServerTest, AfterAServerCrashTheNextStatementWorksAndTheUnstoredNumberStaysTaken)
{
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8B-0100"), 17, Block('a'), kT0).Ok());
    const auto taken = Db->TakeNextSerialNumber(17);
    ASSERT_TRUE(taken.Ok()) << taken.Error().toStdString();
    ASSERT_EQ(taken.Value().Serial, QStringLiteral("K8B-0101"));
    // The server goes down before the number's block is stored.
    ASSERT_TRUE(Cluster().CrashAndRestart());
    // The connection that Db holds was broken by the crash. This one call has to notice that,
    // connect again and run the statement, with no retry by the caller.
    const auto found = Db->FindLoggerDetails(QStringLiteral("K8B-0100"));
    ASSERT_TRUE(found.Ok()) << "the first statement after the restart: " << found.Error().toStdString();
    EXPECT_TRUE(found.Value());
    TManufacturingDb station(Settings);
    const auto next = station.TakeNextSerialNumber(17);
    ASSERT_TRUE(next.Ok()) << next.Error().toStdString();
    // The take had committed its reservation row before the crash, so K8B-0101 survives the
    // restart and a new station counts on from it.
    EXPECT_EQ(next.Value().Serial, QStringLiteral("K8B-0102")) << "the device may hold K8B-0101";
    // The station that took it still stores its block.
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8B-0101"), 17, Block('b'), kT0).Ok());
    // The new block fills the reservation, so the station that lost its connection in between
    // still ends with an ordinary record.
    EXPECT_EQ(Db->FindLoggerDetails(QStringLiteral("K8B-0101")).Value()->CalibrationBlock, Block('b'));
}

// A server that cannot be reached: the station hears that the database is
// away, not a bare driver text.
TEST_P(ManufacturingServerTest, AServerThatCannotBeReachedIsReportedAsAway)
{
    TManufacturingDbSettings away = Settings;
    away.Port = Settings.Port + 1; // nothing listens there
    TManufacturingDb station(away);
    // Open is not called first: the take has to connect by itself, so the failure to connect must
    // come back as the take's own error.
    const auto take = station.TakeNextSerialNumber(17);
    ASSERT_FALSE(take.Ok());
    // Just the beginning is compared, which leaves room for details after the sentence.
    EXPECT_TRUE(take.Error().startsWith(QLatin1String("The manufacturing database cannot be reached")))
        << take.Error().toStdString();
}
} // namespace

} // namespace t_manufacturing_db_test
