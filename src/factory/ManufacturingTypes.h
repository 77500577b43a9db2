#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Rows and results of the manufacturing database (TManufacturingDb).

enum class TDbEngine { SQLite, PostgreSQL };

// A failed statement or connection: the driver's message, for display.
struct TDbError {
    QString Message;
};

// The value of a statement, or the error that stopped it.
template <class T>
class [[nodiscard]] TDbResult {
public:
    TDbResult(T value) : FData(std::move(value)) {}
    TDbResult(TDbError error) : FData(std::move(error)) {}
    [[nodiscard]] bool Ok() const { return std::holds_alternative<T>(FData); }
    [[nodiscard]] const T& Value() const { return std::get<T>(FData); }
    [[nodiscard]] T& Value() { return std::get<T>(FData); }
    // Empty when Ok().
    [[nodiscard]] QString Error() const { return Ok() ? QString() : std::get<TDbError>(FData).Message; }

private:
    std::variant<T, TDbError> FData;
};

// A statement without a value: Ok or the error.
struct TDbDone {};
using TDbStatus = TDbResult<TDbDone>;

// One device's calibration block and quality-control result (LoggerDetails).
struct TLoggerDetailsRow {
    QString SerialNum;
    QByteArray CalibrationBlock; // empty while only the serial number is reserved
    int LoggerType = 0;
    bool QC_Complete = false;
    QString QC_StaffID;
    QDateTime UpdateDT;      // invalid when empty
    QDateTime QC_CompleteDT; // invalid when empty
};

// A line of the QC list.
struct TQcAuditRow {
    QString SerialNum;
    int LoggerType = 0;
    bool QC_Complete = false;
    QString QC_StaffID;
    QDateTime QC_CompleteDT;
    // A serial number taken by Make Next whose calibration block was never
    // stored: a reservation without a device (a gap in the numbers).
    bool Reserved = false;
};

// The manufacture record of a device (ManufactureDetails); Id is 0 until stored.
struct TManufactureDetailsRow {
    int Id = 0;
    QString SerialNum;
    QString Model;
    QString FirmwareVer;
    int MemoryKB = 0;
    QString Storage;
    QDateTime ManufactureDate;
    QString PCBRev;
};

// The sale record of a device (MiscData).
struct TMiscDataRow {
    int ManuDetailsID = 0;
    QString Customer;
    QDateTime DateSold;
    QString Comment;
    QString IMEI_A;
    QString IMEI_B;
    QString DBaModemType;
    QString DBbModemType;
    int DBaType = 0;
    int DBbType = 0;
};

// The values the customer-data view stores; a column left absent keeps
// what it holds.
struct TMiscDataUpdate {
    int ManuDetailsID = 0;
    std::optional<QString> IMEI_A;
    std::optional<QString> IMEI_B;
    std::optional<QString> DBaModemType;
    std::optional<QString> DBbModemType;
    std::optional<int> DBaType;
    std::optional<int> DBbType;
    std::optional<QDateTime> DateSold; // an invalid time stores no date
    std::optional<QString> Customer;
    std::optional<QString> Comment;
};

// One calibration value of a send (CalibrationValues).
struct TCalibrationValueRow {
    int Code = 0;
    double M = 0;
    double C = 0;
    int ManuDetailsID = 0;
    int CalibSentID = 0;
};

// A device's latest call-in (LoggerCallIns).
struct TCallInRow {
    int CommsAddr = 0;
    QString IMEI;
    QDateTime DT;
};

// The versions expected of a device (LoggerVersionHistory).
struct TExpectedVersionsRow {
    double PCBRev = 0;
    double SoftwareVersion = 0;
    double FirmwareVersion = 0;
    QDateTime ManufactureDT;
};

// A stored service-log entry (ServiceLogs).
struct TServiceLogRow {
    int Id = 0;
    int Code = 0;
    QDateTime Date;
    int ManuDetailsID = 0;
    QString Data;
    bool Flag = false;
};

// A validation pair of a service-log entry; Measured and M_Flag are absent
// for entries without meter readings.
struct TValidationPairRow {
    double Nominal = 0;
    std::optional<double> Measured;
    double Logger = 0;
    int ServiceLogID = 0;
    std::optional<bool> M_Flag;
    bool L_Flag = false;
};
