#pragma once

#include "CalibrationBlock.h"
#include "CalibrationRecords.h"
#include "ResultCode.h"
#include "TManufacturingDb.h"
#include "TSerialNumber.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TClock;
class TLoggerCommunication;
class TPrompter;

// Writes a calibration to memory 1024 of the connected device: the K8
// table for the K8 family (types 17, 18), the 256-byte block otherwise.
// The Brellow GT models (16, 19) keep no block in memory: the block's serial
// number goes as the calibration file to their cellular module (NoReply
// when the module did not store it). A failure notifies through the device
// object as every failed device request does.
[[nodiscard]] TResultCode SendCalibration(TLoggerCommunication& comms, const QByteArray& bytes);

// What the calibration frame shows and sends: the block built from its
// fields (a scratch copy, never the profile's own) and the identity the
// frame keeps in edits beside it. The K8 family's manufacture record is
// built from the block and identity as sent, when it is stored.
struct TCalibrationScreen {
    TCalibrationBlock Block;
    QString SerialNo;
    QString SecurityString;
    QString PCBRev;
    QDate PCBManufacture;
};

// Refused: the next number does not fit the model's serial-number field
// (it is given back; nothing is sent).
enum class TMakeNextResult { Sent, Cancelled, NoSerials, Unreadable, DbError, SendFailed, StoreFailed, Refused };

// Sends a calibration and records it, and gives devices their next serial
// number. The profile's block (and K8 table) change, and the database
// records the calibration, only after the device acknowledged it.
class TCalibrationWriter {
public:
    TCalibrationWriter(TLoggerCommunication& comms, TManufacturingDb& db, TPrompter& prompter, TClock& clock);

    // Sends the screen's calibration; on success updates the profile,
    // reports "Calibration Table update successful" (unless quiet) and stores
    // the record. A failed send shows "Calibration Table update failed" and
    // changes neither the profile nor the database. A serial number that
    // TSerialNumber refuses for the model is refused before anything is
    // sent, naming the field. A number on record for another device (the
    // logger holds another number, or none) is sent and stored only when the
    // user agrees, asked with both numbers; its record then loses the other
    // device's QC pass.
    // agreed: the user was already asked about this number (a bench run
    // asks once, before it starts) and answered so; no second question.
    bool WriteCalibrationTable(const TCalibrationScreen& screen, bool quiet,
                               std::optional<TManufacturingDb::TDetailsSave> agreed = std::nullopt);

    // Before work that sends serial to the logger and stores it: asks,
    // naming both numbers, when serial is on record for another device.
    // How the record is to be stored, or nullopt when the user said no or
    // the database could not tell (after its message).
    [[nodiscard]] std::optional<TManufacturingDb::TDetailsSave> ConfirmSerialNumber(const QString& serial);

    // "Make Next": after a confirmation when the screen has a serial number,
    // reserves the next one of the profile's type, takes the previous
    // device's PCB revision and date, sets the factory security string on a
    // Brellow FX, and sends. A failed send gives the reservation back.
    TMakeNextResult MakeNextSerial(TCalibrationScreen& screen);

    // Records a K8 table the device has just received from another sender
    // (the bench calibration's closing send): the profile's table exactly as
    // sent, the block with the screen's identity. Shows the database error
    // and returns false when it could not be stored.
    bool RecordSentK8Table(const TCalibrationScreen& screen,
                           TManufacturingDb::TDetailsSave save = TManufacturingDb::TDetailsSave::SameDevice);

    // Restore From DB: sends a stored calibration as it is (the K8 table
    // for the K8 family, k8Table; the block otherwise) and, once the device
    // acknowledged it, puts it into the profile and reports success. The
    // database already holds it: nothing is recorded. A failed send shows
    // "Calibration Table update failed" and changes nothing.
    bool RestoreCalibration(const TCalibrationBlock& block, const QByteArray& k8Table);

    // Told true before "Make Next" asks the database for a number and false
    // once it has answered (before any message): the window shows it is busy.
    std::function<void(bool busy)> OnBusy;

    // The last database error (shown to the user by the caller).
    [[nodiscard]] QString LastError() const { return FLastError; }

    // The serial number on screen, or on a stored block, as the model's
    // logger can hold it; nullopt after the message that names the field.
    [[nodiscard]] std::optional<TSerialNumber> CheckedSerial(const QString& text, const QString& field);

private:
    enum class TWriteOutcome { Stored, SendFailed, StoreFailed, Refused, Declined };
    // ownNumber: the number was just taken for this device (Make Next): no
    // other device's record can hold it.
    TWriteOutcome Write(const TCalibrationScreen& screen, bool quiet, bool ownNumber,
                        std::optional<TManufacturingDb::TDetailsSave> agreed = std::nullopt);
    // Asks, naming both numbers, before a calibration goes out under a
    // number on record for another device; Declined when the user says no
    // or the database cannot tell.
    TWriteOutcome ConfirmOtherDevice(const QString& serial, TManufacturingDb::TDetailsSave& save);
    // The database record of a calibration the device received; a failure
    // is shown.
    // keepDate, keepPCBRev: the record keeps the date or revision it has
    // (the logger holds one the record cannot, and it was not changed).
    bool Store(const TCalibrationScreen& screen, const TCalibrationBlock& block, const QByteArray& k8Table,
               TManufacturingDb::TDetailsSave save = TManufacturingDb::TDetailsSave::SameDevice,
               bool keepDate = false, bool keepPCBRev = false);
    // After a send that gave the logger serial: the open profile takes the
    // number once the logger confirms holding it, and its folder and entry
    // follow (so the next connection's identity check and the service log
    // compare against it).
    void FollowDeviceNumber(const QString& serial);
    // The block and K8 table that go to the device, from the screen.
    void ApplyIdentity(const TCalibrationScreen& screen, TCalibrationBlock& block, QByteArray& k8Table) const;

    TLoggerCommunication& FComms;
    TManufacturingDb& FDb;
    TPrompter& FPrompter;
    TClock& FClock;
    QString FLastError;
};

inline constexpr const char* kCalibrationUpdateFailed = "Calibration Table update failed";
// After kCalibrationUpdateFailed when the link was closed (Disconnect) or the
// command aborted while the send waited: the logger may have taken it.
inline constexpr const char* kSendEndedUnconfirmed =
    "\n\nThe send ended before the logger confirmed it, so the logger may hold the new calibration or its "
    "previous one. Nothing was stored. Connect again and use Retrieve Calibration to read what it holds.";
inline constexpr const char* kCalibrationUpdateSuccessful = "Calibration Table update successful";
inline constexpr const char* kConfirmSerialChange = "Are you sure you want to change the device's Serial No?";
inline constexpr const char* kUnreadableSerial =
    "The highest serial number of this logger type does not end in a number.\n\nPlease set this manually.";
inline constexpr const char* kCalibrationNotStored =
    "The calibration was sent to the logger but could not be stored in the manufacturing database:\n\n";
inline constexpr const char* kNoExistingSerial = "Can not determine existing serial number.\n\nPlease set this manually.";
