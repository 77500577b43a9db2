/*
 * Keeps the records of manufactured devices in one SQL database, PostgreSQL or SQLite, over a Qt
 * connection that is opened when a statement first needs it. Run carries nearly all the
 * statements: it opens the connection, refuses text with a NUL, binds by name and turns a driver
 * error into a TDbError. Transactions nest through the counter FDepth; the outermost level talks
 * to the engine, and an inner failure sets FDoomed so that the whole is rolled back. Device
 * lookups first find the spelling a number was recorded under. Numbers taken by an object stay in
 * its FReserved until their block is stored for good or they are released, so take, store and
 * release must use the same object.
 */
#include "TManufacturingDb.h"

#include "ManufacturingSchema.h"
#include "NameKey.h"
#include "SerialNumberRule.h"
#include "SerialNumberTexts.h"
#include "TSerialNumber.h"

#include <QAtomicInt>
#include <QRandomGenerator>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace {
// Qt keeps connections in a registry shared by the whole process, under their names. A fresh
// number for each object keeps two objects from sharing one connection, and with it one
// transaction.
QAtomicInt GConnectionCounter;

// A reservation that another writer's insert beat is retried with the next
// number after a short, growing pause; this many tries bound the loop. Takes
// of one logger type wait for each other (a lock on PostgreSQL, the write
// lock on SQLite), so only writers that do not take numbers can win a race.
const int kSerialTakeAttempts = 20;
// Unit of the pause between tries in TakeNextSerialNumber, which multiplies it by the number of
// the try.
const int kSerialBackoffMs = 10;
// PostgreSQL: the takes of a logger type wait for each other under this
// transaction advisory lock class (with the logger type).
const int kSerialTakeLockClass = 0x5654;

// Reserved: a row without a block is a number taken by Make Next whose
// device never had its block stored.
const QString kSelectQcAudit = QStringLiteral(
    "SELECT SerialNum, LoggerType, QC_Complete, QC_StaffID, QC_CompleteDT,\n"
    "CASE WHEN CalibrationBlock IS NULL THEN 1 ELSE 0 END AS Reserved\n"
    "FROM LoggerDetails\n"
    "ORDER BY SerialNum DESC\n");
const QString kSelectLoggerDetails = QStringLiteral(
    "SELECT SerialNum, CalibrationBlock, LoggerType, QC_Complete, QC_StaffID, UpdateDT, QC_CompleteDT\n"
    "FROM LoggerDetails \n"
    "WHERE SerialNum = :SerialNum");
// The numbers that may be another's in other letters' case: the engines
// fold the case of letters differently (SQLite only A-Z), so the statement
// narrows by length and NameKey decides.
const QString kSelectOtherCaseSerial = QStringLiteral(
    "SELECT SerialNum FROM LoggerDetails WHERE length(SerialNum) = :Length AND SerialNum <> :SerialNum "
    "ORDER BY SerialNum");
// Of several records that match in other letters' case, the one with the lowest ID is taken, the
// same order in which kSelectManufacture picks its row.
const QString kSelectOtherCaseManufacture = QStringLiteral(
    "SELECT SerialNum FROM ManufactureDetails WHERE length(SerialNum) = :Length AND SerialNum <> :SerialNum "
    "ORDER BY ID");
const QString kCountDetailsSpelling =
    QStringLiteral("SELECT COUNT(*) FROM LoggerDetails WHERE SerialNum = :SerialNum");
const QString kCountManufactureSpelling =
    QStringLiteral("SELECT COUNT(*) FROM ManufactureDetails WHERE SerialNum = :SerialNum");
// Leaves the logger type and the QC columns as they are. Both engines count the rows matched, not
// the rows changed, so storing an identical block again still counts as one and SaveLoggerDetails
// does not go on to insert.
const QString kUpdateLoggerBlock = QStringLiteral(
    "UPDATE LoggerDetails SET CalibrationBlock = :CalibrationBlock, UpdateDT = :UpdateDT WHERE SerialNum = :SerialNum");
const QString kInsertLoggerDetails = QStringLiteral(
    "INSERT INTO LoggerDetails (SerialNum, CalibrationBlock, LoggerType, UpdateDT) "
    "VALUES (:SerialNum, :CalibrationBlock, :LoggerType, :UpdateDT)");
// The test of CalibrationBlock keeps a number that is merely reserved from passing QC: no row
// matches then, and SetQcComplete returns false.
const QString kSetQc = QStringLiteral(
    "UPDATE LoggerDetails SET QC_Complete = :QC_Complete, QC_StaffID = :QC_StaffID, QC_CompleteDT = :QC_CompleteDT "
    "WHERE SerialNum = :SerialNum AND CalibrationBlock IS NOT NULL");
// Used when another device takes over the number: staff and time go too, as they speak of the
// earlier device. kClearQc below resets the mark alone and keeps both.
const QString kDropQc = QStringLiteral(
    "UPDATE LoggerDetails SET QC_Complete = NULL, QC_StaffID = NULL, QC_CompleteDT = NULL WHERE SerialNum = :SerialNum");
const QString kClearQc =
    QStringLiteral("UPDATE LoggerDetails SET QC_Complete = :QC_Complete WHERE SerialNum = :SerialNum");
// Highest by the engine's own text order of the column, with reserved numbers included.
const QString kSelectHighestSerial = QStringLiteral(
    "SELECT SerialNum\n"
    "FROM LoggerDetails \n"
    "WHERE LoggerType = :LoggerType\n"
    "ORDER By SerialNum Desc\n"
    "LIMIT 1");
// A reserved number has no block and yields size 0, so one comparison with 0 tells stored numbers
// from the rest without fetching the blocks themselves.
const QString kSelectSerialsOfType = QStringLiteral(
    "SELECT SerialNum, CASE WHEN CalibrationBlock IS NULL THEN 0 ELSE length(CalibrationBlock) END AS BlockSize "
    "FROM LoggerDetails WHERE LoggerType = :LoggerType");
// Every number of any logger type: one that shares the first four
// characters, in any letter case (NameKey decides, as the engines fold case
// differently), holds its place as well, typed by hand on another model.
const QString kSelectAllSerials = QStringLiteral("SELECT SerialNum FROM LoggerDetails");
// A number another station reserved meanwhile inserts nothing (no error that
// would end the transaction on PostgreSQL).
const QString kReserveSerial = QStringLiteral(
    "INSERT INTO LoggerDetails (SerialNum, LoggerType, UpdateDT) VALUES (:SerialNum, :LoggerType, :UpdateDT) "
    "ON CONFLICT (SerialNum) DO NOTHING");
// A lock of this kind ends with its transaction, on commit and on rollback alike, so there is no
// statement to release it.
const QString kLockTakes = QStringLiteral("SELECT pg_advisory_xact_lock(:Class, :LoggerType)");
// PostgreSQL: the stores of one device's service log wait for each other
// under this transaction advisory lock class (with the device's ID).
const int kServiceLogLockClass = 0x534C;
const QString kLockServiceLog = QStringLiteral("SELECT pg_advisory_xact_lock(:Class, :ManuDetailsID)");
// The test for a missing block protects a device whose block has been stored: the statement then
// deletes nothing.
const QString kReleaseSerial =
    QStringLiteral("DELETE FROM LoggerDetails WHERE SerialNum = :SerialNum AND CalibrationBlock IS NULL");
const QString kSelectCallIn = QStringLiteral(
    "SELECT CommsAddr, IMEI, DT\n"
    "  FROM LoggerCallIns\n"
    "WHERE IMEI = :IMEI\n"
    "ORDER By DT Desc\n"
    "LIMIT 1");
// The version ranges of one logger type, each starting at a serial number:
// the engines order letters of other case differently (and neither as a
// device's number is compared elsewhere), so NameKey picks the range.
const QString kSelectVersionRanges = QStringLiteral(
    "select SerialNum, PCBRev, SoftwareVersion, FirmwareVersion, ManufactureDT\n"
    "from LoggerVersionHistory \n"
    "where LoggerType = :LoggerType\n"
    "order by SerialNum");
// FindManufactureDetails reads the first row alone, so the order by ID settles which record counts
// when several carry the same number.
const QString kSelectManufacture = QStringLiteral(
    "SELECT ID, SerialNum, Model, FirmwareVer, MemoryKB, Storage, ManufactureDate, PCBRev\n"
    "FROM ManufactureDetails \n"
    "WHERE SerialNum = :SerialNum\n"
    "ORDER BY ID");
// Serial number and model are not touched: the record keeps the spelling and the model it was made
// with.
const QString kUpdateManufacture = QStringLiteral(
    "UPDATE ManufactureDetails SET FirmwareVer = :FirmwareVer, MemoryKB = :MemoryKB, Storage = :Storage, "
    "ManufactureDate = :ManufactureDate, PCBRev = :PCBRev WHERE ID = :ID");
// RETURNING hands back the generated ID as a result row of the insert itself, so no second query
// has to find the new record.
const QString kInsertManufacture = QStringLiteral(
    "INSERT INTO ManufactureDetails (SerialNum, Model, FirmwareVer, MemoryKB, Storage, ManufactureDate, PCBRev) "
    "VALUES (:SerialNum, :Model, :FirmwareVer, :MemoryKB, :Storage, :ManufactureDate, :PCBRev) RETURNING ID");
const QString kSelectMisc = QStringLiteral("SELECT * FROM MiscData WHERE ManuDetailsID = :ManuId");
const QString kInsertMisc = QStringLiteral("INSERT INTO MiscData (ManuDetailsID) VALUES (:ManuDetailsID)");
const QString kSelectCustomers =
    QStringLiteral("SELECT DISTINCT Customer FROM MiscData where Customer is not null and Customer <> ''");
// A device without history yields 0 instead of NULL, so its first entry gets the number 1.
const QString kSelectLastSentId =
    QStringLiteral("SELECT COALESCE(MAX(CalibSentID), 0) FROM CalibrationHistory WHERE ManuDetailsID = :ManuId");
const QString kInsertHistory = QStringLiteral(
    "INSERT INTO CalibrationHistory (CalibSentID, ManuDetailsID, Date) VALUES (:CalibSentID, :ManuDetailsID, :Date)");
const QString kInsertCalibValue = QStringLiteral(
    "INSERT INTO CalibrationValues (Code,M,C,ManuDetailsID,CalibSentID)\n"
    "VALUES (:Code,:M,:C,:ManuDetailsID,:CalibSentID)");
// The latest set is found in the values table itself, not in CalibrationHistory, so a history
// entry without values does not hide the values stored before it. The device's ID is bound twice,
// under one name for the statement and another for its subquery.
const QString kSelectLatestValues = QStringLiteral(
    "SELECT * FROM CalibrationValues WHERE ManuDetailsID = :ManuDetailsID1 and CalibSentID = (select "
    "max(CalibSentID) FROM CalibrationValues where ManuDetailsID = :ManuDetailsID2) ORDER BY CODE ASC");
const QString kDeletePairs = QStringLiteral(
    "DELETE FROM ValidationPairs WHERE serviceLogID IN (SELECT ID FROM ServiceLogs WHERE ManuDetailsID = :ManuID1)");
const QString kDeleteLogs = QStringLiteral("DELETE FROM ServiceLogs WHERE ManuDetailsID = :ManuID2");
const QString kSelectLogs = QStringLiteral("SELECT * FROM ServiceLogs WHERE ManuDetailsID = :ManuID ORDER BY ID");
const QString kInsertLog = QStringLiteral(
    "INSERT INTO ServiceLogs (Code,Date,ManuDetailsID) \n"
    "VALUES (:Code,:Date,:ManuDetailsID)\n"
    "RETURNING ID");
const QString kSelectPairs = QStringLiteral("SELECT * FROM ValidationPairs WHERE ServiceLogID = :ID");
// Used for a point with a meter reading. It writes M_Flag even if the reading itself is stored as
// NULL, and ValidationPairs relies on that to tell a failed reading from a point without a meter.
const QString kInsertPairMeasured = QStringLiteral(
    "INSERT INTO ValidationPairs (Nominal,Measured,Logger,ServiceLogID,M_Flag,L_Flag) "
    "VALUES (:Nominal,:Measured,:Logger,:ServiceLogID,:M_Flag,:L_Flag)");
const QString kInsertPairLogger = QStringLiteral(
    "INSERT INTO ValidationPairs (Nominal,Logger,ServiceLogID,L_Flag) VALUES (:Nominal,:Logger,:ServiceLogID,:L_Flag)");
// Fills in the entry that kInsertLog made with its code, date and device alone.
const QString kUpdateLog = QStringLiteral("UPDATE ServiceLogs SET Data = :Data, Flag = :Flag  WHERE ID = :ID");

// Reads back what DateValue wrote on either engine: PostgreSQL's driver delivers a date-time,
// SQLite the ISO text. NULL and text that cannot be read both give an invalid time, so callers
// test isValid.
QDateTime ReadTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    // The result is brought to UTC whatever zone the driver gave it, so times from both engines
    // compare alike.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toUTC();
    // Text written by DateValue ends in Z and is read as UTC. Text without a zone would be taken
    // as local time and then converted.
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t.toUTC();
}

// Needs a query standing on a row. Qt matches the name regardless of letter case, which matters
// because PostgreSQL reports unquoted column names in lower case. A name that is not in the result
// gives an invalid value, which the helpers below turn into an empty text, 0 or false, so a
// misspelt column looks like a NULL one.
QVariant Field(const QSqlQuery& q, const char* name)
{
    return q.value(QString::fromLatin1(name));
}

QString TextOf(const QSqlQuery& q, const char* name)
{
    return Field(q, name).toString();
}

int IntOf(const QSqlQuery& q, const char* name)
{
    return Field(q, name).toInt();
}

// NULL comes out as 0. Where a missing value must be told from a real 0, ask Field for isNull
// first, as ValidationPairs does.
double FloatOf(const QSqlQuery& q, const char* name)
{
    return Field(q, name).toDouble();
}

// Takes both forms that BoolValue writes, SQLite's 0 or 1 and PostgreSQL's boolean; NULL counts as
// false.
bool BoolOf(const QSqlQuery& q, const char* name)
{
    return Field(q, name).toBool();
}

// Another session held what the statement needed past the time-out: the
// statement was cancelled and changed nothing.
bool IsBusy(const QSqlError& e)
{
    // The codes are compared whole, so that SQLite's short "5" and "6" do not match inside a
    // longer code. The message text is searched as well, which covers an error whose code is not
    // one of these.
    const QString code = e.nativeErrorCode();
    // PostgreSQL: statement time-out (57014), lock time-out (55P03);
    // SQLite: SQLITE_BUSY (5), SQLITE_LOCKED (6).
    return code == QLatin1String("57014") || code == QLatin1String("55P03") || code == QLatin1String("5")
           || code == QLatin1String("6") || e.text().contains(QLatin1String("database is locked"))
           || e.text().contains(QLatin1String("statement timeout")) || e.text().contains(QLatin1String("lock timeout"));
}

// The server cannot be reached, or it went away under the statement.
bool IsAway(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    // Class 08 holds PostgreSQL's connection errors, and codes that begin with 57P tell of a
    // server shutting down or starting up. A cancelled statement has 57014, which does not begin
    // with 57P, so it stays with IsBusy.
    return e.type() == QSqlError::ConnectionError || code.startsWith(QLatin1String("08"))
           || code.startsWith(QLatin1String("57P")) || e.text().contains(QLatin1String("server closed the connection"))
           || e.text().contains(QLatin1String("no connection to the server"));
}
} // namespace

// Turns a driver error into the message for the operator. Busy is tested first, then an
// unreachable server; other errors keep the driver's own text. The time-out named in the busy
// message is the setting that Open applied to the connection.
TDbError TManufacturingDb::Failure(const QSqlError& e) const
{
    QString text = e.text().trimmed();
    if (IsBusy(e))
        return TDbError{QStringLiteral("The manufacturing database is busy: another station held it for more than "
                                       "%1 s, so nothing was changed. Please try again.")
                            .arg(FSettings.StatementTimeoutS)};
    if (IsAway(e))
        return TDbError{QStringLiteral("The manufacturing database cannot be reached: %1").arg(text)};
    // The caller gets a readable message even when the driver gives no text.
    if (text.isEmpty())
        text = QStringLiteral("The manufacturing database did not accept the statement.");
    return TDbError{text};
}

// Picks the connection's name and does nothing else: no connection is registered and no file or
// server is touched until Open runs. The first object gets the number 0, as the counter returns
// its old value.
TManufacturingDb::TManufacturingDb(TManufacturingDbSettings settings)
    : FSettings(std::move(settings))
    , FName(QStringLiteral("vantelo-manufacturing-%1").arg(GConnectionCounter.fetchAndAddRelaxed(1)))
{
}

// Takes the connection out of Qt's registry, where it would otherwise stay for the rest of the
// process. An object that never got as far as registering one has nothing to remove.
TManufacturingDb::~TManufacturingDb()
{
    if (QSqlDatabase::contains(FName)) {
        {
            // The handle lives in a block of its own because removeDatabase expects no
            // QSqlDatabase object of that name to be in use. The argument false fetches the handle
            // without opening the connection.
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
}

// True when the connection is open and its tables have been seen to. It reports the state on this
// side and asks no server, so a dropped server can go unnoticed here; ConnectionLost is the test
// that asks.
bool TManufacturingDb::IsOpen() const
{
    return FSchemaReady && QSqlDatabase::contains(FName) && QSqlDatabase::database(FName, false).isOpen();
}

// Makes the connection ready: checks the settings, opens it, sets the session's time-outs and
// creates missing tables. When it is ready already, the call returns at once, so callers may put
// it before their work. A failure at some step leaves FSchemaReady false, and the next call goes
// through the steps again.
TDbStatus TManufacturingDb::Open()
{
    if (IsOpen())
        return TDbDone{};
    // Settings that name no known database reach none: no statement runs.
    if (!FSettings.Refusal.isEmpty())
        return TDbError{FSettings.Refusal};
    const bool pg = FSettings.Engine == TDbEngine::PostgreSQL;
    const QString driver = pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return TDbError{QStringLiteral("The Qt SQL driver %1 is not installed.").arg(driver)};
    // A connection registered by an earlier attempt is used again; adding one under the same name
    // would replace it while handles might still refer to it.
    QSqlDatabase db =
        QSqlDatabase::contains(FName) ? QSqlDatabase::database(FName, false) : QSqlDatabase::addDatabase(driver, FName);
    if (pg) {
        db.setHostName(FSettings.Host);
        db.setPort(FSettings.Port);
        db.setDatabaseName(FSettings.DatabaseName);
        db.setUserName(FSettings.UserName);
        db.setPassword(FSettings.Password);
        db.setConnectOptions(FSettings.ConnectOptions);
    } else {
        const QFileInfo file(FSettings.SQLiteFile);
        // A relative name would land wherever the program was started.
        if (FSettings.SQLiteFile.isEmpty() || file.isRelative())
            return TDbError{QStringLiteral("The manufacturing database file \"%1\" is not an absolute path: set "
                                           "the data folder or the setting ManufacturingDb/SQLiteFile.")
                                .arg(FSettings.SQLiteFile)};
        // SQLite creates a missing file but not a missing folder. mkpath also succeeds when the
        // folder is there already.
        if (!QDir().mkpath(file.absolutePath()))
            return TDbError{QStringLiteral("Cannot create the folder of the manufacturing database \"%1\".")
                                .arg(FSettings.SQLiteFile)};
        db.setDatabaseName(file.absoluteFilePath());
        // Another station holding the write lock is waited for up to the
        // statement time-out, then the statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FSettings.StatementTimeoutS * 1000));
    }
    // After an attempt that opened the connection but failed on a table, it is still open, and the
    // work goes on with the time-outs and tables.
    if (!db.isOpen() && !db.open())
        return Failure(db.lastError());
    if (pg) {
        // No statement waits longer than the time-out, for a lock held by
        // another session either: the window never hangs on another station.
        const QString ms = QString::number(FSettings.StatementTimeoutS * 1000);
        // Both settings belong to the session and are lost with the connection, which is why
        // Reconnect makes Open come through here again. PostgreSQL reads the plain number as
        // milliseconds: a setting of 5 s is sent as 5000. Set before the tables are created, they
        // bound those statements too.
        for (const QString& set : {QStringLiteral("SET statement_timeout = ") + ms,
                                   QStringLiteral("SET lock_timeout = ") + ms}) {
            QSqlQuery q(db);
            if (!q.exec(set))
                return Failure(q.lastError());
        }
    }
    // The names are compared in lower case, as PostgreSQL folds unquoted names and SQLite reports
    // them as they were written.
    QStringList existing = db.tables();
    for (QString& name : existing)
        name = name.toLower();
    const QStringList ddls = SchemaStatements(FSettings.Engine);
    const auto tables = ManufacturingTables();
    // Statement i must create table i: the two lists have to keep the same order, or a missing
    // table would be skipped because another one exists.
    for (qsizetype i = 0; i < ddls.size(); ++i) {
        // A table that exists is taken as it stands; its columns are not compared with the schema.
        if (existing.contains(QString::fromLatin1(tables[i].Name).toLower()))
            continue;
        const QString& ddl = ddls[i];
        QSqlQuery q(db);
        if (!q.exec(ddl)) {
            // Another station may have created the table at the same moment.
            QSqlQuery again(db);
            if (!again.exec(ddl))
                return Failure(again.lastError());
        }
    }
    // Set last, so that a connection with a table still missing does not count as open.
    FSchemaReady = true;
    return TDbDone{};
}

// Runs one statement and returns its query standing before the first row, so a caller must call
// next() before it reads a value. The binds are named without the colon, which is added here. A
// result that matches or changes no row is a success.
TDbResult<QSqlQuery> TManufacturingDb::Run(const QString& sql, std::initializer_list<TBind> binds)
{
    // The check covers values bound as text. A calibration block is bound as a byte array and may
    // hold zero bytes.
    for (const TBind& b : binds)
        if (b.Value.typeId() == QMetaType::QString && b.Value.toString().contains(QChar(0)))
            return TDbError{QString::fromLatin1(kNulInText)};
    // Two rounds at most: the first may go on to the second after a reconnect, and the second
    // returns whatever comes of it.
    for (int round = 0;; ++round) {
        if (const TDbStatus opened = Open(); !opened.Ok())
            return TDbError{opened.Error()};
        QSqlQuery q(QSqlDatabase::database(FName, false));
        // Rows are read once, from first to last, and need not be kept by the driver. With
        // PostgreSQL they may still be on their way when the next statement starts on the same
        // connection, which would lose them; hence the calls of finish() before a further
        // statement in the methods below.
        q.setForwardOnly(true);
        bool done = q.prepare(sql);
        if (done) {
            for (const TBind& b : binds)
                q.bindValue(QLatin1Char(':') + QLatin1String(b.Name), b.Value);
            done = q.exec();
        }
        if (done)
            return q;
        // Taken before the probe and the reconnect, so that the message speaks of the statement
        // that failed.
        const QSqlError error = q.lastError();
        // A connection the server dropped (it restarted) is made again once;
        // inside a transaction the transaction is lost with it.
        if (round == 0 && FDepth == 0 && ConnectionLost()) {
            // Closes the connection; the call of Open at the top of the next round makes it again.
            Reconnect();
            continue;
        }
        return Failure(error);
    }
}

// Finds out with a small statement of its own whether the server still answers, instead of judging
// by the error. Ask it outside a transaction: PostgreSQL refuses further statements in a
// transaction that had an error, so the probe would fail on a sound connection. Run therefore
// tests FDepth first, and Begin asks while no transaction is open. SQLite has no server to lose.
bool TManufacturingDb::ConnectionLost()
{
    if (FSettings.Engine != TDbEngine::PostgreSQL || !QSqlDatabase::contains(FName))
        return false;
    QSqlQuery probe(QSqlDatabase::database(FName, false));
    return !probe.exec(QStringLiteral("SELECT 1"));
}

// Closes the connection and leaves opening it to the next Open. Clearing FSchemaReady makes that
// call set the session's time-outs again and look at the tables anew. The registered name stays.
void TManufacturingDb::Reconnect()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    FSchemaReady = false;
}

// For statements whose rows nobody needs; the query is freed on return. A statement that matched
// no row is a success here, so callers that must know the count use Run and numRowsAffected.
TDbStatus TManufacturingDb::Exec(const QString& sql, std::initializer_list<TBind> binds)
{
    const TDbResult<QSqlQuery> r = Run(sql, binds);
    if (!r.Ok())
        return TDbError{r.Error()};
    return TDbDone{};
}

// Gives a time the form its engine stores, always in UTC; ReadTime is the way back. On SQLite,
// 10:05 on 1 March 2024 in a zone one hour ahead becomes 2024-03-01T09:05:00.000Z. An invalid time
// is stored as NULL.
QVariant TManufacturingDb::DateValue(const QDateTime& time) const
{
    if (!time.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    if (FSettings.Engine == TDbEngine::SQLite)
        return time.toUTC().toString(Qt::ISODateWithMs); // sorts as text in time order
    return time.toUTC();
}

// SQLite has no boolean type and gets 1 or 0; PostgreSQL does not accept a number for a boolean
// column and gets a true boolean.
QVariant TManufacturingDb::BoolValue(bool value) const
{
    if (FSettings.Engine == TDbEngine::SQLite)
        return value ? 1 : 0;
    return value;
}

// Opens a transaction or joins the one that is open. A success must be matched by one
// EndTransaction, which TTransaction sees to; after a failure there is nothing to end.
TDbStatus TManufacturingDb::Begin()
{
    if (FDepth > 0) {
        ++FDepth; // joins the transaction already open
        return TDbDone{};
    }
    if (const TDbStatus opened = Open(); !opened.Ok())
        return opened;
    TDbStatus begun = BeginOutermost();
    // No transaction is open yet, so a connection the server dropped can be made again without
    // losing work. This is tried once.
    if (!begun.Ok() && ConnectionLost()) {
        Reconnect();
        if (const TDbStatus opened = Open(); !opened.Ok())
            return opened;
        begun = BeginOutermost();
    }
    // The depth rises only after the engine has accepted the start, so a failed Begin leaves the
    // object as if no transaction had been asked for.
    if (begun.Ok()) {
        FDepth = 1;
        FDoomed = false;
    }
    return begun;
}

TDbStatus TManufacturingDb::BeginOutermost()
{
    QSqlDatabase db = QSqlDatabase::database(FName, false);
    if (FSettings.Engine == TDbEngine::SQLite) {
        // Takes the write lock at once, so that what the transaction reads
        // cannot change before it writes.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return Failure(q.lastError());
        return TDbDone{};
    }
    // A plain PostgreSQL transaction does not keep other sessions from writing. Serial-number
    // takes and service-log stores therefore add an advisory lock.
    if (!db.transaction())
        return Failure(db.lastError());
    return TDbDone{};
}

// Ends one level. Suppose an outer part begins (depth 1) and an inner one joins it (depth 2). If
// the inner part fails, the depth falls to 1 and FDoomed is set; the outer commit then rolls back
// and returns an error. An inner commit stores nothing yet, it just lowers the depth.
TDbStatus TManufacturingDb::EndTransaction(bool commit)
{
    if (FDepth > 1) {
        --FDepth;
        if (!commit)
            FDoomed = true; // an inner part failed: the whole is rolled back
        return TDbDone{};
    }
    FDepth = 0;
    // The list is emptied whatever the outcome. After a rollback its numbers remain in FReserved,
    // as their blocks were not stored after all, so they can be stored again or released.
    const QStringList stored = std::exchange(FStoredReservations, {});
    if (commit && FDoomed) {
        (void)EndOutermost(false);
        return TDbError{QStringLiteral("A part of the transaction failed; nothing was stored.")};
    }
    // Reservations end after the engine has confirmed the commit, not before: if it fails, this
    // station still holds the numbers.
    const TDbStatus ended = EndOutermost(commit);
    if (commit && ended.Ok())
        for (const QString& serial : stored)
            EndReservation(serial);
    return ended;
}

TDbStatus TManufacturingDb::EndOutermost(bool commit)
{
    QSqlDatabase db = QSqlDatabase::database(FName, false);
    // SQLite's transaction was begun by a statement of its own in BeginOutermost and is ended the
    // same way; PostgreSQL's goes through the driver's calls.
    if (FSettings.Engine == TDbEngine::SQLite) {
        QSqlQuery q(db);
        if (!q.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")))
            return Failure(q.lastError());
        return TDbDone{};
    }
    if (!(commit ? db.commit() : db.rollback()))
        return Failure(db.lastError());
    return TDbDone{};
}

// A constructor returns no status, so callers look at Started() before their first statement.
// Going on after a failed start would run the statements outside a transaction of this object.
TManufacturingDb::TTransaction::TTransaction(TManufacturingDb& db)
    : FDb(db), FStarted(db.Begin())
{
    FOpen = FStarted.Ok();
}

// Rolls back when the scope is left without Commit, as on an early return with an error. In a
// nested transaction this dooms the outer one too.
TManufacturingDb::TTransaction::~TTransaction()
{
    if (FOpen)
        (void)FDb.EndTransaction(false);
}

TDbStatus TManufacturingDb::TTransaction::Commit()
{
    // Reached when the start failed, whose error is passed on, or when Commit is called a second
    // time.
    if (!FOpen)
        return FStarted.Ok() ? TDbStatus(TDbError{QStringLiteral("The transaction has ended.")}) : FStarted;
    // Cleared before the end is tried, so the destructor does not end the transaction again, even
    // if the commit fails. A second end would lower the depth of an enclosing transaction.
    FOpen = false;
    return FDb.EndTransaction(true);
}

// Lists all logger records, highest number first in the engine's order, reserved ones included. A
// device without QC has false, an empty staff ID and an invalid time.
TDbResult<std::vector<TQcAuditRow>> TManufacturingDb::QcAuditRows()
{
    TDbResult<QSqlQuery> r = Run(kSelectQcAudit, {});
    if (!r.Ok())
        return TDbError{r.Error()};
    std::vector<TQcAuditRow> rows;
    QSqlQuery& q = r.Value();
    // The values are given by position and must stay in the order of TQcAuditRow's fields.
    while (q.next())
        rows.push_back({TextOf(q, "SerialNum"), IntOf(q, "LoggerType"), BoolOf(q, "QC_Complete"),
                        TextOf(q, "QC_StaffID"), ReadTime(Field(q, "QC_CompleteDT")), IntOf(q, "Reserved") != 0});
    return rows;
}

// Finds the spelling under which a number was recorded, so that the statements after it can
// compare exactly. The exact spelling is tried first and wins even if another record differs from
// it in letter case alone. Asked for ab12 where AB12 is recorded, the count is 0, the second query
// lists the other four-character numbers and SameNameKey picks AB12. Without a match the given
// spelling comes back; that is not an error.
TDbResult<QString> TManufacturingDb::RecordedSpelling(TRecordTable table, const QString& serial)
{
    const bool details = table == TRecordTable::LoggerDetails;
    TDbResult<QSqlQuery> exact = Run(details ? kCountDetailsSpelling : kCountManufactureSpelling, {{"SerialNum", serial}});
    if (!exact.Ok())
        return TDbError{exact.Error()};
    if (exact.Value().next() && exact.Value().value(0).toInt() > 0)
        return serial;
    // Ends the count's result before the next statement uses the connection.
    exact.Value().finish();
    TDbResult<QSqlQuery> r = Run(details ? kSelectOtherCaseSerial : kSelectOtherCaseManufacture,
                                 {{"Length", int(serial.size())}, {"SerialNum", serial}});
    if (!r.Ok())
        return TDbError{r.Error()};
    while (r.Value().next()) {
        const QString recorded = TextOf(r.Value(), "SerialNum");
        if (SameNameKey(recorded, serial))
            return recorded;
    }
    return serial;
}

// An empty optional means that no record exists, while an error means that the question was not
// answered. A reserved number is found as well, with an empty calibration block.
TDbResult<std::optional<TLoggerDetailsRow>> TManufacturingDb::FindLoggerDetails(const QString& serial)
{
    const TDbResult<QString> recorded = RecordedSpelling(TRecordTable::LoggerDetails, serial);
    if (!recorded.Ok())
        return TDbError{recorded.Error()};
    TDbResult<QSqlQuery> r = Run(kSelectLoggerDetails, {{"SerialNum", recorded.Value()}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QSqlQuery& q = r.Value();
    if (!q.next())
        return std::optional<TLoggerDetailsRow>();
    TLoggerDetailsRow row;
    row.SerialNum = TextOf(q, "SerialNum");
    row.CalibrationBlock = Field(q, "CalibrationBlock").toByteArray();
    row.LoggerType = IntOf(q, "LoggerType");
    row.QC_Complete = BoolOf(q, "QC_Complete");
    row.QC_StaffID = TextOf(q, "QC_StaffID");
    row.UpdateDT = ReadTime(Field(q, "UpdateDT"));
    row.QC_CompleteDT = ReadTime(Field(q, "QC_CompleteDT"));
    return std::optional<TLoggerDetailsRow>(std::move(row));
}

// Stores the block on the device's record or, if there is none, makes the record. The logger type
// is written by the insert alone; an existing record keeps its own. The steps are separate
// statements and no transaction is opened here, so a caller that needs all of them or none holds a
// TTransaction around the call.
TDbStatus TManufacturingDb::SaveLoggerDetails(const QString& serial, int loggerType, const QByteArray& block,
                                              const QDateTime& now, TDetailsSave save)
{
    // A NUL is refused as in every other text (below); any other number
    // the logger type cannot go by names no record.
    if (const TSerialNumber::TParsed number =
            TSerialNumber::Parse(serial, loggerType, Tr(Serialstr::FieldSerialNumber));
        !number.Ok() && !serial.contains(QChar(0)))
        return TDbError{number.Message};
    // The record of the number in any letter case is the device's: it keeps
    // the spelling it was made under.
    const TDbResult<QString> recorded = RecordedSpelling(TRecordTable::LoggerDetails, serial);
    if (!recorded.Ok())
        return TDbError{recorded.Error()};
    TDbStatus saved = TDbDone{};
    // The QC of the earlier device is dropped before the new block goes in, so that the new device
    // does not inherit a pass. For a number without a record this matches no row and does no harm.
    if (save == TDetailsSave::ReplacesOtherDevice)
        if (const TDbStatus dropped = Exec(kDropQc, {{"SerialNum", recorded.Value()}}); !dropped.Ok())
            return dropped;
    TDbResult<QSqlQuery> updated = Run(kUpdateLoggerBlock, {{"CalibrationBlock", block},
                                                            {"UpdateDT", DateValue(now)},
                                                            {"SerialNum", recorded.Value()}});
    if (!updated.Ok())
        return TDbError{updated.Error()};
    // No record took the block, so the number gets a new one, in the spelling given.
    if (updated.Value().numRowsAffected() < 1)
        saved = Exec(kInsertLoggerDetails, {{"SerialNum", serial},
                                            {"CalibrationBlock", block},
                                            {"LoggerType", loggerType},
                                            {"UpdateDT", DateValue(now)}});
    // A reserved number is ours until its block is stored for good.
    if (saved.Ok() && FReserved.contains(serial)) {
        // Inside a transaction the block may still be rolled back, so the number is put aside and
        // EndTransaction ends the reservation after the commit.
        if (FDepth > 0)
            FStoredReservations << serial;
        else
            EndReservation(serial);
    }
    return saved;
}

// Marks the device as passed, with staff and time. True means that a record with a stored block
// was marked; false means there is none, which includes a number that is just reserved. The logger
// type is not known here, so the number is parsed without fixing its width.
TDbResult<bool> TManufacturingDb::SetQcComplete(const QString& serial, const QString& staff, const QDateTime& now)
{
    if (const TSerialNumber::TParsed number =
            TSerialNumber::ParseAnyWidth(serial, Tr(Serialstr::FieldSerialNumber));
        !number.Ok() && !serial.contains(QChar(0)))
        return TDbError{number.Message};
    const TDbResult<QString> recorded = RecordedSpelling(TRecordTable::LoggerDetails, serial);
    if (!recorded.Ok())
        return TDbError{recorded.Error()};
    TDbResult<QSqlQuery> r = Run(kSetQc, {{"QC_Complete", BoolValue(true)},
                                          {"QC_StaffID", staff},
                                          {"QC_CompleteDT", DateValue(now)},
                                          {"SerialNum", recorded.Value()}});
    if (!r.Ok())
        return TDbError{r.Error()};
    // Both engines count matched rows, so marking a device a second time returns true again, with
    // the new staff and time.
    return r.Value().numRowsAffected() > 0;
}

// Sets the mark to false and keeps the staff ID and time of the earlier pass. Returns false when
// the number has no record.
TDbResult<bool> TManufacturingDb::ClearQcComplete(const QString& serial)
{
    const TDbResult<QString> recorded = RecordedSpelling(TRecordTable::LoggerDetails, serial);
    if (!recorded.Ok())
        return TDbError{recorded.Error()};
    TDbResult<QSqlQuery> r = Run(kClearQc, {{"QC_Complete", BoolValue(false)}, {"SerialNum", recorded.Value()}});
    if (!r.Ok())
        return TDbError{r.Error()};
    return r.Value().numRowsAffected() > 0;
}

// A plain look that reserves nothing: another station may take the following number at once, so a
// number to be used has to come from TakeNextSerialNumber. The result is empty when the type has
// no records.
TDbResult<std::optional<QString>> TManufacturingDb::HighestSerialNumber(int loggerType)
{
    TDbResult<QSqlQuery> r = Run(kSelectHighestSerial, {{"LoggerType", loggerType}});
    if (!r.Ok())
        return TDbError{r.Error()};
    if (!r.Value().next())
        return std::optional<QString>();
    return std::optional<QString>(TextOf(r.Value(), "SerialNum"));
}

// One try at reserving the next number. An error ends the take, an empty optional says that
// another writer was faster, and a value carries the outcome. Returns before the commit roll back
// through the transaction's destructor, which also gives up the lock.
TDbResult<std::optional<TSerialTake>> TManufacturingDb::TryTakeSerial(int loggerType)
{
    const bool pg = FSettings.Engine == TDbEngine::PostgreSQL;
    TTransaction transaction(*this);
    if (!transaction.Started().Ok())
        return TDbError{transaction.Started().Error()};
    if (pg) {
        TDbResult<QSqlQuery> locked = Run(kLockTakes, {{"Class", kSerialTakeLockClass}, {"LoggerType", loggerType}});
        if (!locked.Ok())
            return TDbError{locked.Error()};
        // The driver fetches rows one by one: the lock is ours once its row
        // has come.
        if (!locked.Value().next())
            return Failure(locked.Value().lastError());
        locked.Value().finish();
    }
    // Read after the lock is held, so that the list includes the number reserved by the take that
    // held it before.
    TDbResult<QSqlQuery> r = Run(kSelectSerialsOfType, {{"LoggerType", loggerType}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QStringList serials;
    QStringList stored;
    while (r.Value().next()) {
        serials << TextOf(r.Value(), "SerialNum");
        // Two lists are kept: serials, with reserved numbers, decides the next number; stored,
        // limited to numbers with a block, serves NewestStored.
        if (IntOf(r.Value(), "BlockSize") > 0)
            stored << serials.back();
    }
    r.Value().finish();
    QSet<QString> held;
    // The first count serves to learn the prefix, from the number it continues. If it makes no
    // number, the whole table is not read and held stays empty.
    if (const TNextSerial counted = NextSerialNumber(serials); counted.Outcome == TNextSerialOutcome::Made) {
        // If the previous number were AB120007, the prefix would be AB12, and numbers of other
        // logger types that begin with it, in either letter case, would go into held.
        const QString prefix = counted.Previous.left(4);
        TDbResult<QSqlQuery> all = Run(kSelectAllSerials, {});
        if (!all.Ok())
            return TDbError{all.Error()};
        while (all.Value().next()) {
            const QString serial = TextOf(all.Value(), "SerialNum");
            if (SameNameKey(serial.left(4), prefix))
                held << serial;
        }
        all.Value().finish();
    }
    // The count that matters: the same list, now with the numbers that are taken under the same
    // prefix.
    const TNextSerial next = NextSerialNumber(serials, held);
    TSerialTake take;
    take.Previous = next.Previous;
    take.NewestStored = NextSerialNumber(stored).Previous;
    // No numbers to count from, or one that cannot be read, is an outcome for the caller and not
    // an error. Nothing has been inserted, and as a value is returned the caller's loop does not
    // try again.
    if (next.Outcome == TNextSerialOutcome::NoSerials) {
        take.Outcome = TSerialTake::TOutcome::NoSerials;
        return std::optional<TSerialTake>(take);
    }
    if (next.Outcome == TNextSerialOutcome::Unreadable) {
        take.Outcome = TSerialTake::TOutcome::Unreadable;
        return std::optional<TSerialTake>(take);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TDbResult<QSqlQuery> reserved =
        Run(kReserveSerial, {{"SerialNum", next.Next}, {"LoggerType", loggerType}, {"UpdateDT", DateValue(now)}});
    if (!reserved.Ok())
        return TDbError{reserved.Error()};
    // The insert met a number that exists already and added no row.
    if (reserved.Value().numRowsAffected() < 1)
        return std::optional<TSerialTake>(); // taken meanwhile: count again
    reserved.Value().finish();
    if (const TDbStatus done = transaction.Commit(); !done.Ok())
        return TDbError{done.Error()};
    // Noted after the commit, so that a failed commit does not leave a number here that the
    // database does not hold.
    FReserved << next.Next;
    take.Outcome = TSerialTake::TOutcome::Taken;
    take.Serial = next.Next;
    return std::optional<TSerialTake>(take);
}

// Reserves the next number of a logger type for this station, trying again while other writers win
// the race. The caller then stores the device's block under it with SaveLoggerDetails or gives it
// back with ReleaseSerialNumber. Check the outcome first: without Taken, no number was reserved.
TDbResult<TSerialTake> TManufacturingDb::TakeNextSerialNumber(int loggerType)
{
    if (FDepth > 0) // a lost race must roll back its own transaction only
        return TDbError{QStringLiteral("A serial number cannot be taken inside another transaction.")};
    for (int attempt = 0; attempt < kSerialTakeAttempts; ++attempt) {
        // Any error (the server away, another station holding the database
        // past the time-out, a refused statement) ends the take at once with
        // its message; only a lost race is tried again.
        TDbResult<std::optional<TSerialTake>> r = TryTakeSerial(loggerType);
        if (!r.Ok())
            return TDbError{r.Error()};
        if (r.Ok() && r.Value())
            return *r.Value();
        // Half of the pause is fixed and half random, so that stations that collided do not meet
        // again in step. The first pause is 10, giving 5 to 10 ms; the twentieth is 200, giving
        // 100 to 200 ms. The thread sleeps meanwhile and handles no events.
        const int pause = kSerialBackoffMs * (attempt + 1);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(pause / 2 + QRandomGenerator::global()->bounded(pause / 2 + 1)));
    }
    return TDbError{QStringLiteral("No free serial number could be reserved: other stations kept taking them. "
                                   "Please try again.")};
}

// Gives back a number whose device never got it. FReserved is kept in memory, so a number taken
// before the program was restarted cannot be released here. The spelling must be the one the take
// returned.
TDbStatus TManufacturingDb::ReleaseSerialNumber(const QString& serial)
{
    // Only the station that took a number knows that its device never got
    // it; any other number stays handed out.
    if (!FReserved.contains(serial))
        return TDbError{QStringLiteral("The serial number %1 was not reserved by this station and stays taken.")
                            .arg(serial)};
    // If the statement fails, the number stays in FReserved and the release can be tried again.
    const TDbStatus released = Exec(kReleaseSerial, {{"SerialNum", serial}});
    if (released.Ok())
        EndReservation(serial);
    return released;
}

// Forgets the reservation on this side and leaves the database record alone. A number that is not
// in the list is ignored.
void TManufacturingDb::EndReservation(const QString& serial)
{
    FReserved.removeOne(serial);
}

// The newest call-in of one IMEI, or an empty optional when there is none.
TDbResult<std::optional<TCallInRow>> TManufacturingDb::LatestCallIn(const QString& imei)
{
    TDbResult<QSqlQuery> r = Run(kSelectCallIn, {{"IMEI", imei}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QSqlQuery& q = r.Value();
    if (!q.next())
        return std::optional<TCallInRow>();
    return std::optional<TCallInRow>(TCallInRow{IntOf(q, "CommsAddr"), TextOf(q, "IMEI"), ReadTime(Field(q, "DT"))});
}

// With ranges that start at A100, A200 and A300, the number A250 gets the row of A200: A100 is
// taken first, A200 replaces it and A300 lies above. A number below the lowest start gets an empty
// result. The keys are compared character by character, not as numbers.
TDbResult<std::optional<TExpectedVersionsRow>> TManufacturingDb::ExpectedVersions(const QString& serial,
                                                                                  int loggerType)
{
    // The greatest range start not above the serial number, in any letter
    // case; a row of another type with the same number is not the device's.
    TDbResult<QSqlQuery> r = Run(kSelectVersionRanges, {{"LoggerType", loggerType}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QSqlQuery& q = r.Value();
    const QString key = NameKey(serial);
    QString bestKey;
    std::optional<TExpectedVersionsRow> best;
    while (q.next()) {
        const QString start = NameKey(TextOf(q, "SerialNum"));
        // Skips a start above the number and one that does not exceed the best so far. Of two
        // starts with the same key, the first read therefore stays.
        if (start.compare(key) > 0 || (best && start.compare(bestKey) <= 0))
            continue;
        bestKey = start;
        best = TExpectedVersionsRow{FloatOf(q, "PCBRev"), FloatOf(q, "SoftwareVersion"), FloatOf(q, "FirmwareVersion"),
                                    ReadTime(Field(q, "ManufactureDT"))};
    }
    return best;
}

TDbResult<std::optional<TManufactureDetailsRow>> TManufacturingDb::FindManufactureDetails(const QString& serial)
{
    const TDbResult<QString> recorded = RecordedSpelling(TRecordTable::ManufactureDetails, serial);
    if (!recorded.Ok())
        return TDbError{recorded.Error()};
    TDbResult<QSqlQuery> r = Run(kSelectManufacture, {{"SerialNum", recorded.Value()}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QSqlQuery& q = r.Value();
    if (!q.next())
        return std::optional<TManufactureDetailsRow>();
    TManufactureDetailsRow row;
    row.Id = IntOf(q, "ID");
    row.SerialNum = TextOf(q, "SerialNum");
    row.Model = TextOf(q, "Model");
    row.FirmwareVer = TextOf(q, "FirmwareVer");
    row.MemoryKB = IntOf(q, "MemoryKB");
    row.Storage = TextOf(q, "Storage");
    row.ManufactureDate = ReadTime(Field(q, "ManufactureDate"));
    row.PCBRev = TextOf(q, "PCBRev");
    return std::optional<TManufactureDetailsRow>(std::move(row));
}

// Updates the device's record if its number is known in some letter case, else makes one together
// with its MiscData row. The flag in the result tells a new record (true) from an updated one
// (false). No transaction is opened here, so a caller that wants the record and its MiscData row
// to stand or fall together holds one.
TDbResult<TManufactureSave> TManufacturingDb::SaveManufactureDetails(const TManufactureDetailsRow& row)
{
    TDbResult<std::optional<TManufactureDetailsRow>> found = FindManufactureDetails(row.SerialNum);
    if (!found.Ok())
        return TDbError{found.Error()};
    if (found.Value()) {
        const int id = found.Value()->Id;
        // Updates by ID, so other records with the same number are not touched.
        const TDbStatus updated = Exec(kUpdateManufacture, {{"FirmwareVer", row.FirmwareVer},
                                                            {"MemoryKB", row.MemoryKB},
                                                            {"Storage", row.Storage},
                                                            {"ManufactureDate", DateValue(row.ManufactureDate)},
                                                            {"PCBRev", row.PCBRev},
                                                            {"ID", id}});
        if (!updated.Ok())
            return TDbError{updated.Error()};
        return TManufactureSave{id, false};
    }
    TDbResult<QSqlQuery> inserted = Run(kInsertManufacture, {{"SerialNum", row.SerialNum},
                                                             {"Model", row.Model},
                                                             {"FirmwareVer", row.FirmwareVer},
                                                             {"MemoryKB", row.MemoryKB},
                                                             {"Storage", row.Storage},
                                                             {"ManufactureDate", DateValue(row.ManufactureDate)},
                                                             {"PCBRev", row.PCBRev}});
    if (!inserted.Ok())
        return TDbError{inserted.Error()};
    if (!inserted.Value().next())
        return TDbError{QStringLiteral("The database did not return the new manufacture record's ID.")};
    const int id = inserted.Value().value(0).toInt();
    // The ID has been read; the result is ended before FindMiscData uses the connection.
    inserted.Value().finish();
    TDbResult<std::optional<TMiscDataRow>> misc = FindMiscData(id);
    if (!misc.Ok())
        return TDbError{misc.Error()};
    // UpdateMiscData changes existing rows and inserts none, so without this row later details of
    // the device would be stored nowhere.
    if (!misc.Value()) {
        if (const TDbStatus added = AddEmptyMiscData(id); !added.Ok())
            return TDbError{added.Error()};
    }
    return TManufactureSave{id, true};
}

// NULL columns come back as empty text, 0 or an invalid date, as in a row just made by
// AddEmptyMiscData.
TDbResult<std::optional<TMiscDataRow>> TManufacturingDb::FindMiscData(int manuDetailsId)
{
    TDbResult<QSqlQuery> r = Run(kSelectMisc, {{"ManuId", manuDetailsId}});
    if (!r.Ok())
        return TDbError{r.Error()};
    QSqlQuery& q = r.Value();
    if (!q.next())
        return std::optional<TMiscDataRow>();
    TMiscDataRow row;
    row.ManuDetailsID = IntOf(q, "ManuDetailsID");
    row.Customer = TextOf(q, "Customer");
    row.DateSold = ReadTime(Field(q, "DateSold"));
    row.Comment = TextOf(q, "Comment");
    row.IMEI_A = TextOf(q, "IMEI_A");
    row.IMEI_B = TextOf(q, "IMEI_B");
    row.DBaModemType = TextOf(q, "DBaModemType");
    row.DBbModemType = TextOf(q, "DBbModemType");
    row.DBaType = IntOf(q, "DBaType");
    row.DBbType = IntOf(q, "DBbType");
    return std::optional<TMiscDataRow>(std::move(row));
}

TDbStatus TManufacturingDb::AddEmptyMiscData(int manuDetailsId)
{
    return Exec(kInsertMisc, {{"ManuDetailsID", manuDetailsId}});
}

// Names differing in letter case or spaces count as different customers, and the list comes in no
// fixed order.
TDbResult<QStringList> TManufacturingDb::KnownCustomers()
{
    TDbResult<QSqlQuery> r = Run(kSelectCustomers, {});
    if (!r.Ok())
        return TDbError{r.Error()};
    QStringList out;
    while (r.Value().next())
        out << r.Value().value(0).toString();
    return out;
}

// Stores just the columns that were given. A value that is not set leaves its column alone, while
// an empty text that is set overwrites it. Returns the number of rows changed; 0 means that
// nothing was given or that the device has no MiscData row.
TDbResult<int> TManufacturingDb::UpdateMiscData(const TMiscDataUpdate& u)
{
    // The statement is joined from fixed parts only; which columns are
    // given decides which parts, never what they say.
    struct TPart {
        // Serves as the column name and as the placeholder's name in the statement, so it must
        // come from a literal in this method and not from input.
        const char* Column;
        QVariant Value;
    };
    std::vector<TPart> parts;
    const auto text = [&](const char* column, const std::optional<QString>& value) {
        if (value)
            parts.push_back({column, *value});
    };
    text("IMEI_B", u.IMEI_B);
    text("IMEI_A", u.IMEI_A);
    text("DBaModemType", u.DBaModemType);
    text("DBbModemType", u.DBbModemType);
    if (u.DBaType)
        parts.push_back({"DBaType", *u.DBaType});
    if (u.DBbType)
        parts.push_back({"DBbType", *u.DBbType});
    // A date that is given but invalid goes through DateValue and clears the column to NULL.
    if (u.DateSold)
        parts.push_back({"DateSold", DateValue(*u.DateSold)});
    text("Customer", u.Customer);
    text("Comment", u.Comment);
    // Nothing to store: no statement runs.
    if (parts.empty())
        return 0;
    // The statement is prepared here and not by Run, so Run's check for a NUL in text is made here
    // too.
    for (const TPart& part : parts)
        if (part.Value.typeId() == QMetaType::QString && part.Value.toString().contains(QChar(0)))
            return TDbError{QString::fromLatin1(kNulInText)};
    // With customer and comment given, the text becomes UPDATE MiscData SET Customer = :Customer,
    // Comment = :Comment WHERE ManuDetailsID = :ManuDetailsID.
    QString sql = QStringLiteral("UPDATE MiscData SET ");
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString column = QString::fromLatin1(parts[i].Column);
        sql += (i ? QStringLiteral(", ") : QString()) + column + QStringLiteral(" = :") + column;
    }
    sql += QStringLiteral(" WHERE ManuDetailsID = :ManuDetailsID");
    if (const TDbStatus opened = Open(); !opened.Ok())
        return TDbError{opened.Error()};
    QSqlQuery q(QSqlDatabase::database(FName, false));
    if (!q.prepare(sql))
        return Failure(q.lastError());
    for (const TPart& part : parts)
        q.bindValue(QStringLiteral(":") + QString::fromLatin1(part.Column), part.Value);
    q.bindValue(QStringLiteral(":ManuDetailsID"), u.ManuDetailsID);
    if (!q.exec())
        return Failure(q.lastError());
    return q.numRowsAffected();
}

// Adds a history entry under the device's next number and returns that number: 4 after 3, or 1 for
// a device without history. Reading and inserting share one transaction. Called inside another
// transaction, the entry becomes lasting with the outer commit.
TDbResult<int> TManufacturingDb::AddCalibrationHistory(int manuDetailsId, const QDateTime& now)
{
    TTransaction transaction(*this);
    if (!transaction.Started().Ok())
        return TDbError{transaction.Started().Error()};
    TDbResult<QSqlQuery> last = Run(kSelectLastSentId, {{"ManuId", manuDetailsId}});
    if (!last.Ok())
        return TDbError{last.Error()};
    const int sentId = (last.Value().next() ? last.Value().value(0).toInt() : 0) + 1;
    last.Value().finish();
    const TDbStatus added =
        Exec(kInsertHistory, {{"CalibSentID", sentId}, {"ManuDetailsID", manuDetailsId}, {"Date", DateValue(now)}});
    if (!added.Ok())
        return TDbError{added.Error()};
    if (const TDbStatus done = transaction.Commit(); !done.Ok())
        return TDbError{done.Error()};
    return sentId;
}

// CalibSentID ties together the values that belong to one set; LatestCalibrationValues returns the
// set with the highest one, so a set must be stored under a single number.
TDbStatus TManufacturingDb::AddCalibrationValue(const TCalibrationValueRow& row)
{
    return Exec(kInsertCalibValue, {{"Code", row.Code},
                                    {"M", row.M},
                                    {"C", row.C},
                                    {"ManuDetailsID", row.ManuDetailsID},
                                    {"CalibSentID", row.CalibSentID}});
}

// Returns the newest set in order of its codes, or an empty list for a device without values.
TDbResult<std::vector<TCalibrationValueRow>> TManufacturingDb::LatestCalibrationValues(int manuDetailsId)
{
    TDbResult<QSqlQuery> r =
        Run(kSelectLatestValues, {{"ManuDetailsID1", manuDetailsId}, {"ManuDetailsID2", manuDetailsId}});
    if (!r.Ok())
        return TDbError{r.Error()};
    std::vector<TCalibrationValueRow> rows;
    QSqlQuery& q = r.Value();
    while (q.next())
        rows.push_back({IntOf(q, "Code"), FloatOf(q, "M"), FloatOf(q, "C"), IntOf(q, "ManuDetailsID"),
                        IntOf(q, "CalibSentID")});
    return rows;
}

// Removes a device's service log with its validation pairs. Inside a caller's transaction the
// deletion joins that one, so old entries can be replaced by new ones in a single step.
TDbStatus TManufacturingDb::DeleteServiceLogs(int manuDetailsId)
{
    // Both deletes or neither: a batch of two statements runs only its
    // first on SQLite, so they are two statements in one transaction.
    TTransaction transaction(*this);
    if (!transaction.Started().Ok())
        return transaction.Started();
    // Pairs go first: they are found through the ServiceLogs rows that the next statement deletes.
    if (const TDbStatus pairs = Exec(kDeletePairs, {{"ManuID1", manuDetailsId}}); !pairs.Ok())
        return pairs;
    if (const TDbStatus logs = Exec(kDeleteLogs, {{"ManuID2", manuDetailsId}}); !logs.Ok())
        return logs;
    return transaction.Commit();
}

// Makes stores of the same device's service log wait for each other. It holds back just those who
// call it too, so a store has to call it before it reads or changes the log. The lock lasts until
// the outermost transaction ends, and a call without a transaction is refused because the lock
// would be gone at once.
TDbStatus TManufacturingDb::LockDeviceServiceLog(int manuDetailsId)
{
    if (FDepth == 0)
        return TDbError{QStringLiteral("A device's service log can be locked only inside a transaction.")};
    // SQLite began the transaction with the write lock (BEGIN IMMEDIATE).
    if (FSettings.Engine != TDbEngine::PostgreSQL)
        return TDbDone{};
    TDbResult<QSqlQuery> locked =
        Run(kLockServiceLog, {{"Class", kServiceLogLockClass}, {"ManuDetailsID", manuDetailsId}});
    if (!locked.Ok())
        return TDbError{locked.Error()};
    // The driver fetches rows one by one: the lock is ours once its row has come.
    if (!locked.Value().next())
        return Failure(locked.Value().lastError());
    // Ends the result and not the lock, which stays with the transaction.
    locked.Value().finish();
    return TDbDone{};
}

// Returns a device's entries by rising ID; the pairs of an entry are fetched with ValidationPairs
// and its ID.
TDbResult<std::vector<TServiceLogRow>> TManufacturingDb::ServiceLogs(int manuDetailsId)
{
    TDbResult<QSqlQuery> r = Run(kSelectLogs, {{"ManuID", manuDetailsId}});
    if (!r.Ok())
        return TDbError{r.Error()};
    std::vector<TServiceLogRow> rows;
    QSqlQuery& q = r.Value();
    while (q.next())
        rows.push_back({IntOf(q, "ID"), IntOf(q, "Code"), ReadTime(Field(q, "Date")), IntOf(q, "ManuDetailsID"),
                        TextOf(q, "Data"), BoolOf(q, "Flag")});
    return rows;
}

// Makes an entry with its code and date and returns its ID. The caller needs that ID to add pairs
// and to fill in data and flag with UpdateServiceLog.
TDbResult<int> TManufacturingDb::AddServiceLog(int code, const QDateTime& date, int manuDetailsId)
{
    TDbResult<QSqlQuery> r =
        Run(kInsertLog, {{"Code", code}, {"Date", DateValue(date)}, {"ManuDetailsID", manuDetailsId}});
    if (!r.Ok())
        return TDbError{r.Error()};
    if (!r.Value().next())
        return TDbError{QStringLiteral("The database did not return the new service-log entry's ID.")};
    const int id = r.Value().value(0).toInt();
    r.Value().finish();
    return id;
}

// An ID without an entry changes nothing and still returns success, as Exec does not look at the
// row count.
TDbStatus TManufacturingDb::UpdateServiceLog(int id, const QString& data, bool flag)
{
    return Exec(kUpdateLog, {{"Data", data}, {"Flag", BoolValue(flag)}, {"ID", id}});
}

// Rebuilds the pairs as AddValidationPair stored them. Measured and M_Flag both NULL mean a point
// without a meter, and both stay unset. M_Flag present with Measured NULL means a reading that was
// not a finite number, which comes back as NaN.
TDbResult<std::vector<TValidationPairRow>> TManufacturingDb::ValidationPairs(int serviceLogId)
{
    TDbResult<QSqlQuery> r = Run(kSelectPairs, {{"ID", serviceLogId}});
    if (!r.Ok())
        return TDbError{r.Error()};
    std::vector<TValidationPairRow> rows;
    QSqlQuery& q = r.Value();
    while (q.next()) {
        TValidationPairRow row;
        const double notANumber = std::numeric_limits<double>::quiet_NaN();
        row.Nominal = FloatOf(q, "Nominal");
        row.ServiceLogID = IntOf(q, "ServiceLogID");
        // A pair with a meter reading has its M_Flag: a missing reading
        // there is one that was not a number.
        if (!Field(q, "M_Flag").isNull())
            row.M_Flag = BoolOf(q, "M_Flag");
        // A stored reading is taken even if its M_Flag is NULL; the flag matters only when the
        // reading is missing.
        if (!Field(q, "Measured").isNull())
            row.Measured = FloatOf(q, "Measured");
        else if (row.M_Flag)
            row.Measured = notANumber;
        // The logger's reading belongs to each pair, so NULL can just mean that it was not a
        // finite number.
        row.Logger = Field(q, "Logger").isNull() ? notANumber : FloatOf(q, "Logger");
        row.L_Flag = BoolOf(q, "L_Flag");
        rows.push_back(row);
    }
    return rows;
}

// Picks the statement by whether the point has a meter reading. A reading of NaN still counts as
// having one: it is stored as NULL beside an M_Flag and comes back as NaN. An infinite reading
// comes back as NaN too.
TDbStatus TManufacturingDb::AddValidationPair(const TValidationPairRow& row)
{
    // A reading that is not a finite number (not a number, or infinite) is
    // stored as no value on both engines (SQLite would turn a NaN into one,
    // PostgreSQL keep it), and read back as not a number; its point's flag
    // says it failed.
    const auto reading = [](double value) {
        // The NULL carries the type double, so the driver binds it as a number without a value.
        return std::isfinite(value) ? QVariant(value) : QVariant(QMetaType::fromType<double>());
    };
    if (row.Measured)
        return Exec(kInsertPairMeasured, {{"Nominal", row.Nominal},
                                          {"Measured", reading(*row.Measured)},
                                          {"Logger", reading(row.Logger)},
                                          {"ServiceLogID", row.ServiceLogID},
                                          {"M_Flag", BoolValue(row.M_Flag.value_or(false))},
                                          {"L_Flag", BoolValue(row.L_Flag)}});
    // Without a meter reading, Measured and M_Flag are left out of the insert, so that the point
    // is not taken for one whose reading failed.
    return Exec(kInsertPairLogger, {{"Nominal", row.Nominal},
                                    {"Logger", reading(row.Logger)},
                                    {"ServiceLogID", row.ServiceLogID},
                                    {"L_Flag", BoolValue(row.L_Flag)}});
}
