#pragma once

#include "ManufacturingDbSettings.h"
#include "ManufacturingTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

// A text with a NUL character: no engine stores it alike, so none is sent.
inline constexpr const char* kNulInText =
    "A text holds a NUL character, which the manufacturing database cannot store. Remove it and try again.";

// The outcome of taking a serial number for a logger type.
struct TSerialTake {
    enum class TOutcome { Taken, NoSerials, Unreadable };
    TOutcome Outcome = TOutcome::NoSerials;
    QString Serial;   // the number now reserved (Taken)
    QString Previous; // the serial number it follows
    // The highest number of the logger type whose device's block is stored
    // (a reservation or a gap holds none); empty when there is none.
    QString NewestStored;
};

// Whether a manufacture record was stored as a new row.
struct TManufactureSave {
    int Id = 0;
    bool IsNew = false;
};

// One connection to the manufacturing database and every statement the
// factory views run on it. The connection opens at the first statement (the
// tables are created then when missing) and closes with the object. Every
// value is bound, never pasted into statement text. Use the object on the
// thread that made it; each object has a connection of its own.
class TManufacturingDb {
public:
    explicit TManufacturingDb(TManufacturingDbSettings settings);
    ~TManufacturingDb();
    TManufacturingDb(const TManufacturingDb&) = delete;
    TManufacturingDb& operator=(const TManufacturingDb&) = delete;

    // Connects and creates the tables that are missing; does nothing when
    // already open.
    [[nodiscard]] TDbStatus Open();
    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] TDbEngine Engine() const { return FSettings.Engine; }
    // The Qt SQL connection name, for tools that fill the tables the views
    // only read (LoggerCallIns, LoggerVersionHistory).
    [[nodiscard]] QString ConnectionName() const { return FName; }

    // A transaction on this connection, rolled back unless committed. One
    // started while another is open joins it: the outermost commits or rolls
    // back the whole. A commit after a commit failure on PostgreSQL fails.
    class TTransaction {
    public:
        explicit TTransaction(TManufacturingDb& db);
        ~TTransaction();
        TTransaction(const TTransaction&) = delete;
        TTransaction& operator=(const TTransaction&) = delete;
        [[nodiscard]] const TDbStatus& Started() const { return FStarted; }
        [[nodiscard]] TDbStatus Commit();

    private:
        TManufacturingDb& FDb;
        TDbStatus FStarted;
        bool FOpen = false;
    };

    // The QC list, highest serial number first.
    [[nodiscard]] TDbResult<std::vector<TQcAuditRow>> QcAuditRows();
    // Every look-up, update and QC mark of a device's record goes by its
    // serial number as NameKey compares numbers: "k8w-0042" finds the record
    // made under K8W-0042, which keeps the spelling it was made under (an
    // older database may hold both spellings: the one spelt as asked wins).
    // The LoggerDetails row of a serial number.
    [[nodiscard]] TDbResult<std::optional<TLoggerDetailsRow>> FindLoggerDetails(const QString& serial);
    // Stores a device's calibration block: an existing row gets only the
    // block and UpdateDT, a missing one is inserted with serial and type.
    // With ReplacesOtherDevice (the row was another device's, and the user
    // agreed to give its number to this one) the row's QC pass goes too: it
    // was the other device's. A serial number TSerialNumber refuses for the
    // logger type is refused, naming it; nothing is stored.
    enum class TDetailsSave { SameDevice, ReplacesOtherDevice };
    [[nodiscard]] TDbStatus SaveLoggerDetails(const QString& serial, int loggerType, const QByteArray& block,
                                              const QDateTime& now, TDetailsSave save = TDetailsSave::SameDevice);
    // Records a QC pass on the row of a serial number that holds a
    // calibration block; false when there is none. A serial number
    // TSerialNumber refuses is refused, naming it.
    [[nodiscard]] TDbResult<bool> SetQcComplete(const QString& serial, const QString& staff, const QDateTime& now);
    // Clears the QC pass; false when the serial number has no row.
    [[nodiscard]] TDbResult<bool> ClearQcComplete(const QString& serial);

    // The highest serial number of a logger type in text order.
    [[nodiscard]] TDbResult<std::optional<QString>> HighestSerialNumber(int loggerType);
    // Reserves the next serial number of a logger type (a LoggerDetails row
    // without a block), counted from the highest running number, inside a
    // transaction: two stations never get the same number. A number once
    // handed out is never handed out again, nor one that differs only in
    // letter case from a number on record: one whose station went away
    // before storing its block stays a reservation without a device (a gap).
    // An error (the database busy past the time-out, or away) ends the take
    // at once; a race lost to another writer is tried again after a short
    // pause.
    [[nodiscard]] TDbResult<TSerialTake> TakeNextSerialNumber(int loggerType);
    // Gives back a number this object reserved and whose block was never
    // stored, after a send that did not reach the device; any other number
    // is refused and stays taken.
    [[nodiscard]] TDbStatus ReleaseSerialNumber(const QString& serial);

    // The device's latest call-in.
    [[nodiscard]] TDbResult<std::optional<TCallInRow>> LatestCallIn(const QString& imei);
    // The versions expected of a device: the row of its type whose serial
    // number is the greatest not above the device's.
    [[nodiscard]] TDbResult<std::optional<TExpectedVersionsRow>> ExpectedVersions(const QString& serial,
                                                                                 int loggerType);

    [[nodiscard]] TDbResult<std::optional<TManufactureDetailsRow>> FindManufactureDetails(const QString& serial);
    // Updates the record of row.SerialNum (FirmwareVer, MemoryKB, Storage,
    // ManufactureDate, PCBRev; SerialNum and Model stay) or inserts it with
    // an empty sale record.
    [[nodiscard]] TDbResult<TManufactureSave> SaveManufactureDetails(const TManufactureDetailsRow& row);

    [[nodiscard]] TDbResult<std::optional<TMiscDataRow>> FindMiscData(int manuDetailsId);
    [[nodiscard]] TDbStatus AddEmptyMiscData(int manuDetailsId);
    [[nodiscard]] TDbResult<QStringList> KnownCustomers();
    // Stores the given columns; the number of rows changed (0, and no
    // statement, when no column is given).
    [[nodiscard]] TDbResult<int> UpdateMiscData(const TMiscDataUpdate& update);

    // Appends a send to the device's history; returns its number (1 for the
    // first, otherwise one more than the device's highest).
    [[nodiscard]] TDbResult<int> AddCalibrationHistory(int manuDetailsId, const QDateTime& now);
    [[nodiscard]] TDbStatus AddCalibrationValue(const TCalibrationValueRow& row);
    // The values of the device's latest send, by code.
    [[nodiscard]] TDbResult<std::vector<TCalibrationValueRow>> LatestCalibrationValues(int manuDetailsId);

    // Removes a device's service-log entries and their validation pairs.
    [[nodiscard]] TDbStatus DeleteServiceLogs(int manuDetailsId);
    // Inside an open transaction: another station storing this device's
    // service log waits until the transaction has ended (PostgreSQL: a lock
    // of the transaction keyed on the device; SQLite: the transaction holds
    // the database's write lock from its start). Refused outside one.
    [[nodiscard]] TDbStatus LockDeviceServiceLog(int manuDetailsId);
    [[nodiscard]] TDbResult<std::vector<TServiceLogRow>> ServiceLogs(int manuDetailsId);
    // Returns the new entry's ID.
    [[nodiscard]] TDbResult<int> AddServiceLog(int code, const QDateTime& date, int manuDetailsId);
    [[nodiscard]] TDbStatus UpdateServiceLog(int id, const QString& data, bool flag);
    [[nodiscard]] TDbResult<std::vector<TValidationPairRow>> ValidationPairs(int serviceLogId);
    [[nodiscard]] TDbStatus AddValidationPair(const TValidationPairRow& row);

private:
    struct TBind {
        const char* Name;
        QVariant Value;
    };
    [[nodiscard]] TDbResult<QSqlQuery> Run(const QString& sql, std::initializer_list<TBind> binds);
    [[nodiscard]] TDbStatus Exec(const QString& sql, std::initializer_list<TBind> binds);
    [[nodiscard]] QVariant DateValue(const QDateTime& time) const;
    [[nodiscard]] QVariant BoolValue(bool value) const;
    [[nodiscard]] TDbStatus Begin();
    [[nodiscard]] TDbStatus EndTransaction(bool commit);
    [[nodiscard]] TDbStatus BeginOutermost();
    [[nodiscard]] TDbStatus EndOutermost(bool commit);
    [[nodiscard]] TDbResult<std::optional<TSerialTake>> TryTakeSerial(int loggerType);
    // The spelling the table's record of serial is made under (the one spelt
    // so, else one in other letters' case), or serial when none is: the
    // engines fold letter case differently (SQLite only A-Z), so NameKey
    // decides.
    enum class TRecordTable { LoggerDetails, ManufactureDetails };
    [[nodiscard]] TDbResult<QString> RecordedSpelling(TRecordTable table, const QString& serial);
    // The number's block is stored (or the number given back): this station
    // may no longer give it back.
    void EndReservation(const QString& serial);
    // The error for the user: says when the database is busy or away.
    [[nodiscard]] TDbError Failure(const QSqlError& e) const;
    // PostgreSQL: the server no longer answers on this connection.
    [[nodiscard]] bool ConnectionLost();
    // Closes the connection; the next statement opens it again.
    void Reconnect();

    TManufacturingDbSettings FSettings;
    QString FName;
    bool FSchemaReady = false;
    int FDepth = 0;       // open transactions; inner ones join the outermost
    bool FDoomed = false; // an inner transaction was abandoned
    QStringList FReserved;           // numbers this station took and has not stored yet
    QStringList FStoredReservations; // of those, stored in the open transaction
};
