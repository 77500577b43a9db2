#include "TCalibrationWriter.h"

#include "NameKey.h"

#include "ATCommands.h"
#include "CalibrationFields.h"
#include "Clock.h"
#include "FactorySecurity.h"
#include "FormatText.h"
#include "GTCalibrationFile.h"
#include "PmWire.h"
#include "Prompter.h"
#include "SerialNumberTexts.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TPmPelmoraProtocol.h"
#include "TProfileCatalogue.h"
#include "Windows1252.h"

#include <QtEndian>

#include <optional>

namespace {
bool IsK8Family(int type)
{
    return type == 17 || type == 18;
}

// The failure of a send as the user reads it.
QString SendFailedText(TResultCode sent)
{
    QString text = QString::fromLatin1(kCalibrationUpdateFailed);
    if (sent == TResultCode::Cancelled)
        text += QString::fromLatin1(kSendEndedUnconfirmed);
    return text;
}

// What a question says the logger holds: "holds K8W-0007", or that it has
// no number.
QString HeldText(const QString& held)
{
    return held.isEmpty() ? Tr(Serialstr::HoldsNoNumber) : FormatText(Tr(Serialstr::Holds), {held});
}

// A text with a letter the code page cannot hold leaves the field as it
// was (the screen refuses such a text before anything is sent).
void PutText(QByteArray& bytes, int offset, int width, const QString& text)
{
    const TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return;
    QByteArray raw = encoded.Bytes.left(width);
    raw.append(QByteArray(width - raw.size(), '\0'));
    bytes.replace(offset, width, raw);
}

// What of the identity the record keeps as it has it: the date, when the
// screen showed none and the send carried the bytes the logger held (no
// date, or bytes that are none, which a record cannot hold); the PCB
// revision, when the send carried the logger's bytes and they are not a
// text alone (bytes after its end, or never written). before and sent are
// the K8 table (k8) or the block.
struct THeldIdentity {
    bool Date = false;
    bool PCBRev = false;
};
THeldIdentity HeldIdentity(bool k8, const QByteArray& before, const QByteArray& sent, const QDate& shownDate)
{
    const int dateAt = k8 ? K8Table::kDateOffset : CalField::ManufactureDate.Offset;
    const int revAt = k8 ? K8Table::kPCBRevOffset : CalField::PCBRev.Offset;
    const int revWidth = CalField::PCBRev.Width;
    THeldIdentity held;
    held.Date = !shownDate.isValid() && before.size() >= dateAt + 2 && before.mid(dateAt, 2) == sent.mid(dateAt, 2);
    const QByteArray rev = sent.mid(revAt, revWidth);
    const qsizetype end = rev.indexOf('\0');
    // Bytes never written (all 0xFF) are no text either.
    const bool text = rev.count('\xFF') != rev.size() && (end < 0 || rev.mid(end).count('\0') == rev.size() - end);
    held.PCBRev = !text && before.size() >= revAt + revWidth && before.mid(revAt, revWidth) == rev;
    return held;
}

// A K8 is sent its table only: its block stays as it holds it, carrying the
// number, PCB revision and date the table was given, as a connection reads
// them (PutK8Identity). held is the profile's block before the send.
TCalibrationBlock K8BlockAfterSend(const QByteArray& held, const TCalibrationBlock& sent)
{
    TCalibrationBlock block(held);
    for (const TCalFieldDef* f : {&CalField::SerialNo, &CalField::PCBRev, &CalField::ManufactureDate})
        block.CopyField(*f, sent);
    return block;
}

// A Brellow GT keeps its calibration as a file on its cellular module: the
// serial number of the block, scrambled (the script "calib" on a Brellow GT,
// the file "/calib" on a GT 4G).
TResultCode SendGTCalibration(TLoggerCommunication& comms, const QByteArray& bytes)
{
    TPmInterfaceVantelo* link = comms.Link();
    const std::optional<TCalibrationBlock> block = TCalibrationBlock::FromStored(bytes);
    if (!link || !block)
        return TResultCode::BadArgument;
    // An empty number would wipe the one the module holds.
    const QByteArray serial = ToWindows1252(block->Text(CalField::SerialNo));
    if (serial.isEmpty())
        return TResultCode::BadArgument;
    // The module's refusal ends the command as one, so the failure tells it.
    return comms.StoreGTCalibrationFile(ScrambleGTCalibration(serial));
}
// The serial number the device holds now, as far as it tells: read back
// after a send that failed, when the write may still have reached it (only
// its acknowledgement lost). Empty when the device did not answer.
std::optional<QString> HeldSerialNumber(TLoggerCommunication& comms)
{
    const TLoggerCommunication::TCommand command(comms);
    if (!command)
        return std::nullopt;
    TLoggerProfile* profile = comms.Profile();
    if (!profile)
        return std::nullopt;
    // The number a connection reads (a K8's from its calibration table, see
    // K8SerialNumber); the profile keeps the one it had: this read only
    // looks.
    const QString kept = profile->SerialNo;
    const TResultCode read = comms.ReadSerialNumber();
    const QString held = profile->SerialNo;
    profile->SerialNo = kept;
    if (read != TResultCode::Done)
        return std::nullopt;
    return held;
}
} // namespace

TResultCode SendCalibration(TLoggerCommunication& comms, const QByteArray& bytes)
{
    // The protocol is used here directly: the device's gate is entered as
    // its own operations do.
    const TLoggerCommunication::TCommand command(comms);
    if (!command)
        return TResultCode::Busy;
    TLoggerProfile* profile = comms.Profile();
    TPmPelmoraProtocol* protocol = comms.Protocol();
    if (profile && (profile->Type == 16 || profile->Type == 19))
        return bytes.size() == TCalibrationBlock::kSize ? SendGTCalibration(comms, bytes) : TResultCode::BadArgument;
    if (!profile || !protocol)
        return TResultCode::BadArgument;
    const int expected = IsK8Family(profile->Type) ? K8Table::kSize : TCalibrationBlock::kSize;
    if (bytes.size() != expected)
        return TResultCode::BadArgument;
    const int address = profile->CommsAddr < 0 ? PmWire::kBroadcastAddress : profile->CommsAddr;
    const TResultCode r = protocol->WriteMemory(reinterpret_cast<const quint8*>(bytes.constData()), PmWire::kCalibrationAddress,
                                                false, address, static_cast<int>(bytes.size()));
    if (r != TResultCode::Done && r != TResultCode::Cancelled && comms.OnNotify)
        comms.OnNotify(comms);
    return r;
}

TCalibrationWriter::TCalibrationWriter(TLoggerCommunication& comms, TManufacturingDb& db, TPrompter& prompter,
                                       TClock& clock)
    : FComms(comms), FDb(db), FPrompter(prompter), FClock(clock)
{
}

void TCalibrationWriter::ApplyIdentity(const TCalibrationScreen& screen, TCalibrationBlock& block,
                                       QByteArray& k8Table) const
{
    // Each store keeps a field that already says what the screen says, as
    // it holds it (a number padded with blanks, bytes after a revision's
    // NUL, a date no calendar holds or none): only a value the screen
    // changed (the user, or Make Next) is written.
    const QDate today = FClock.NowUtc().toLocalTime().date();
    const quint16 packed = screen.PCBManufacture.isValid() ? PackPcbDate(screen.PCBManufacture) : 0;
    // A field never written (all 0xFF) is compared as the screen showed it.
    TCalibrationBlock showing = block;
    showing.RepairUnsetIdentity();
    if (TSerialNumber::ToldText(showing.Text(CalField::SerialNo)) != screen.SerialNo)
        block.SetText(CalField::SerialNo, screen.SerialNo);
    if (showing.Text(CalField::PCBRev) != screen.PCBRev)
        block.SetText(CalField::PCBRev, screen.PCBRev);
    if (!DateShowsPacked(screen.PCBManufacture, quint16(block.Number(CalField::ManufactureDate)), today))
        block.SetNumber(CalField::ManufactureDate, packed);
    // The block holds the security string as the screen collected it (the
    // logger's own, byte for byte, when nobody edited it); only a new one
    // (the factory's, given by Make Next) is written here.
    if (screen.SecurityString != block.Text(CalField::SecurityString))
        block.SetText(CalField::SecurityString, screen.SecurityString.left(TCalibrationBlock::kSecurityStringMax));
    const TLoggerProfile* profile = FComms.Profile();
    if (!profile || !IsK8Family(profile->Type))
        return;
    k8Table = profile->K8CalibrationTable ? *profile->K8CalibrationTable : QByteArray();
    if (k8Table.size() < K8Table::kSize)
        k8Table.append(QByteArray(K8Table::kSize - k8Table.size(), '\0'));
    const auto tableText = [&k8Table](int offset, int width) {
        const QByteArray raw = k8Table.mid(offset, width);
        const qsizetype end = raw.indexOf('\0');
        return FromWindows1252(end < 0 ? raw : raw.left(end));
    };
    if (TSerialNumber::ToldText(tableText(K8Table::kSerialOffset, K8Table::kSerialWidth)) != screen.SerialNo)
        PutText(k8Table, K8Table::kSerialOffset, K8Table::kSerialWidth, screen.SerialNo);
    // A revision never written (0xFF) showed as "1.0" and stays as it is
    // until the user changes it.
    const QByteArray rev = k8Table.mid(K8Table::kPCBRevOffset, K8Table::kPCBRevWidth);
    const QString revShown = rev.count('\xFF') == rev.size() ? QStringLiteral("1.0")
                                                             : tableText(K8Table::kPCBRevOffset, K8Table::kPCBRevWidth);
    if (revShown != screen.PCBRev)
        PutText(k8Table, K8Table::kPCBRevOffset, K8Table::kPCBRevWidth, screen.PCBRev);
    // The table takes the date the screen showed: a date set, or the bytes
    // the block held when it showed none (the table's own when the block
    // carries the table's identity, which a connection gives it once the
    // table holds a number).
    qToLittleEndian<quint16>(screen.PCBManufacture.isValid() ? packed : quint16(block.Number(CalField::ManufactureDate)),
                             reinterpret_cast<uchar*>(k8Table.data()) + K8Table::kDateOffset);
}

std::optional<TSerialNumber> TCalibrationWriter::CheckedSerial(const QString& text, const QString& field)
{
    const TLoggerProfile* profile = FComms.Profile();
    const TSerialNumber::TParsed parsed = TSerialNumber::Parse(text, profile ? profile->Type : 0, field);
    if (!parsed.Ok())
        FPrompter.ShowMessageBox(parsed.Message + Tr(Serialstr::NothingSent), TDialogType::Error, TButton::Ok);
    return parsed.Number;
}

TCalibrationWriter::TWriteOutcome TCalibrationWriter::ConfirmOtherDevice(const QString& serial,
                                                                         TManufacturingDb::TDetailsSave& save)
{
    const TLoggerProfile* profile = FComms.Profile();
    const QString held = TSerialNumber::ToldText(TCalibrationBlock(profile->CalibrationBlock).Text(CalField::SerialNo));
    if (SameNameKey(held, serial))
        return TWriteOutcome::Stored;
    const auto row = FDb.FindLoggerDetails(serial);
    if (!row.Ok()) {
        FLastError = row.Error();
        FPrompter.ShowMessageBox(row.Error() + Tr(Serialstr::NothingSent), TDialogType::Error, TButton::Ok);
        return TWriteOutcome::Declined;
    }
    // The record found may spell the number in other letters' case: it is
    // the same number, the logger's own when it holds it so.
    if (!row.Value() || SameNameKey(row.Value()->SerialNum, held))
        return TWriteOutcome::Stored;
    const bool passed = row.Value()->QC_Complete;
    const QString question =
        FormatText(Tr(Serialstr::OtherDevice),
                   {serial, passed ? Tr(Serialstr::OtherDevicePassedQc) : QString(), HeldText(held), serial,
                    passed ? Tr(Serialstr::OtherDeviceQcRemoved) : QString()});
    if (FPrompter.ShowMessageBoxWithDefault(question, TDialogType::Confirmation, TButton::YesNo, TButton::No)
        != TModalResult::Yes)
        return TWriteOutcome::Declined;
    save = TManufacturingDb::TDetailsSave::ReplacesOtherDevice;
    return TWriteOutcome::Stored;
}

std::optional<TManufacturingDb::TDetailsSave> TCalibrationWriter::ConfirmSerialNumber(const QString& serial)
{
    TManufacturingDb::TDetailsSave save = TManufacturingDb::TDetailsSave::SameDevice;
    if (!FComms.Profile() || ConfirmOtherDevice(serial, save) != TWriteOutcome::Stored)
        return std::nullopt;
    return save;
}

TCalibrationWriter::TWriteOutcome TCalibrationWriter::Write(const TCalibrationScreen& screen, bool quiet,
                                                            bool ownNumber,
                                                            std::optional<TManufacturingDb::TDetailsSave> agreed)
{
    TLoggerProfile* profile = FComms.Profile();
    if (!profile)
        return TWriteOutcome::SendFailed;
    // Nothing goes to the logger or the database under a number it cannot
    // go by.
    if (!CheckedSerial(screen.SerialNo, Tr(Serialstr::FieldSerialNumber)))
        return TWriteOutcome::Refused;
    TManufacturingDb::TDetailsSave save = agreed.value_or(TManufacturingDb::TDetailsSave::SameDevice);
    // An agreement made at a run's press ("nobody else's number") holds for
    // the record as it was then: a record another station made for its own
    // unit since is asked about again, before anything is sent. Once the
    // logger holds the number, nothing is asked.
    const bool askAgain = !agreed || *agreed == TManufacturingDb::TDetailsSave::SameDevice;
    if (!ownNumber && askAgain && ConfirmOtherDevice(screen.SerialNo, save) != TWriteOutcome::Stored)
        return TWriteOutcome::Declined;
    TCalibrationBlock block = screen.Block;
    QByteArray k8Table;
    ApplyIdentity(screen, block, k8Table);
    const bool k8 = IsK8Family(profile->Type);
    const QByteArray before = k8 ? (profile->K8CalibrationTable ? *profile->K8CalibrationTable : QByteArray())
                                 : profile->CalibrationBlock;
    const TResultCode sent = SendCalibration(FComms, k8 ? k8Table : block.Bytes());
    if (sent != TResultCode::Done) {
        FPrompter.ShowMessageBox(WithOutcomeCause(SendFailedText(sent), FComms.CommandEnd(), sent),
                                 TDialogType::Error, TButton::Ok);
        return TWriteOutcome::SendFailed;
    }
    // Only what the device acknowledged reaches the profile and the database.
    if (k8)
        block = K8BlockAfterSend(profile->CalibrationBlock, block);
    profile->CalibrationBlock = block.Bytes();
    if (k8)
        profile->K8CalibrationTable = std::make_unique<QByteArray>(k8Table);
    if (!quiet)
        FPrompter.ShowMessageBox(QString::fromLatin1(kCalibrationUpdateSuccessful), TDialogType::Information,
                                 TButton::Ok);
    FollowDeviceNumber(screen.SerialNo);
    const THeldIdentity held = HeldIdentity(k8, before, k8 ? k8Table : block.Bytes(), screen.PCBManufacture);
    return Store(screen, block, k8Table, save, held.Date, held.PCBRev) ? TWriteOutcome::Stored
                                                                       : TWriteOutcome::StoreFailed;
}

void TCalibrationWriter::FollowDeviceNumber(const QString& serial)
{
    TLoggerProfile* profile = FComms.Profile();
    // The number in other letters' case is the number the profile is filed
    // under: it keeps its key.
    if (!profile || SameNameKey(profile->SerialNo, serial))
        return;
    const QString previous = profile->SerialNo;
    const QString shownPrevious = previous.isEmpty() ? Tr(Serialstr::NoSerialNumber) : previous;
    const std::optional<QString> held = HeldSerialNumber(FComms);
    if (!held || *held != serial) {
        FPrompter.ShowMessageBox(FormatText(Tr(Serialstr::NotConfirmed), {serial, shownPrevious}),
                                 TDialogType::Warning, TButton::Ok);
        return;
    }
    profile->SerialNo = serial;
    const QString previousName = profile->Name;
    const bool byNumber = !previous.isEmpty() && SameNameKey(profile->Name, previous);
    if (byNumber)
        profile->Name = serial;
    if (profile->BaseFolder().isEmpty())
        return;
    TProfileCatalogue catalogue(profile->BaseFolder());
    if (!catalogue.FollowSerialNumber(*profile, previous)) {
        // The profile's files stay where they are and it keeps the number
        // they are filed under: nothing is stored in another's folder.
        profile->SerialNo = previous;
        profile->Name = previousName;
        FPrompter.ShowMessageBox(catalogue.LastError(), TDialogType::Warning, TButton::Ok);
        return;
    }
    (void)profile->SaveIdentity();
}

bool TCalibrationWriter::Store(const TCalibrationScreen& screen, const TCalibrationBlock& block,
                               const QByteArray& k8Table, TManufacturingDb::TDetailsSave save, bool keepDate,
                               bool keepPCBRev)
{
    // The manufacture record is built now, from what the device was just
    // given: its identity in the block, the PCB revision and date the send
    // carried (Make Next may have chosen them a moment ago), never from
    // what a screen showed before.
    const int type = FComms.Profile()->Type;
    TManufactureInfo info;
    info.Model = block.Text(CalField::Model);
    info.FirmwareVer = block.Text(CalField::FirmwareVer);
    info.Storage = StorageText(static_cast<int>(block.Number(CalField::ConfigFlags)), type);
    // A revision the record keeps (bytes the logger holds that are no text
    // alone) is, on a first record, the one the window showed: the record
    // has none of its own to keep, and the bytes read as text are none.
    info.PCBRev = keepPCBRev ? screen.PCBRev : block.Text(CalField::PCBRev);
    info.ManufactureDate = screen.PCBManufacture;
    info.KeepManufactureDate = keepDate;
    info.KeepPCBRev = keepPCBRev;
    const TDbStatus stored =
        SaveCalibrationRecord(FDb, screen.SerialNo, type, block, k8Table, info, FClock.NowUtc(), save);
    if (stored.Ok())
        return true;
    FLastError = stored.Error();
    FPrompter.ShowMessageBox(QString::fromLatin1(kCalibrationNotStored) + stored.Error(), TDialogType::Error,
                             TButton::Ok);
    return false;
}

bool TCalibrationWriter::RecordSentK8Table(const TCalibrationScreen& screen, TManufacturingDb::TDetailsSave save)
{
    TLoggerProfile* profile = FComms.Profile();
    if (!profile || !IsK8Family(profile->Type) || !profile->K8CalibrationTable)
        return false;
    if (!CheckedSerial(screen.SerialNo, Tr(Serialstr::FieldSerialNumber)))
        return false;
    // As at each send: a record another station made under the number since
    // the press is not replaced without the question (none is asked when the
    // logger already holds the number).
    if (save == TManufacturingDb::TDetailsSave::SameDevice
        && ConfirmOtherDevice(screen.SerialNo, save) != TWriteOutcome::Stored)
        return false;
    TCalibrationBlock block = screen.Block;
    QByteArray identityTable; // the table keeps the identity it was sent with
    ApplyIdentity(screen, block, identityTable);
    block = K8BlockAfterSend(profile->CalibrationBlock, block);
    profile->CalibrationBlock = block.Bytes();
    const QByteArray& table = *profile->K8CalibrationTable;
    const THeldIdentity held = HeldIdentity(true, table, table, screen.PCBManufacture);
    return Store(screen, block, table, save, held.Date, held.PCBRev);
}

bool TCalibrationWriter::RestoreCalibration(const TCalibrationBlock& block, const QByteArray& k8Table)
{
    TLoggerProfile* profile = FComms.Profile();
    const bool k8 = profile && IsK8Family(profile->Type);
    // The stored number goes to the logger: it must be one the logger can
    // hold and go by. The field may pad it with blanks, as the logger's own
    // did: the number is the one it tells.
    const QString serial = TSerialNumber::ToldText(block.Text(CalField::SerialNo));
    if (!CheckedSerial(serial, Tr(Serialstr::FieldStoredCalibration)))
        return false;
    const TResultCode sent = profile ? SendCalibration(FComms, k8 ? k8Table : block.Bytes()) : TResultCode::BadArgument;
    if (sent != TResultCode::Done) {
        FPrompter.ShowMessageBox(WithOutcomeCause(SendFailedText(sent), FComms.CommandEnd(), sent),
                                 TDialogType::Error, TButton::Ok);
        return false;
    }
    profile->CalibrationBlock = block.Bytes();
    if (k8)
        profile->K8CalibrationTable = std::make_unique<QByteArray>(k8Table);
    FPrompter.ShowMessageBox(QString::fromLatin1(kCalibrationUpdateSuccessful), TDialogType::Information, TButton::Ok);
    FollowDeviceNumber(serial);
    return true;
}

bool TCalibrationWriter::WriteCalibrationTable(const TCalibrationScreen& screen, bool quiet,
                                               std::optional<TManufacturingDb::TDetailsSave> agreed)
{
    return Write(screen, quiet, false, agreed) == TWriteOutcome::Stored;
}

TMakeNextResult TCalibrationWriter::MakeNextSerial(TCalibrationScreen& screen)
{
    const TLoggerProfile* profile = FComms.Profile();
    if (!profile)
        return TMakeNextResult::SendFailed;
    if (!screen.SerialNo.isEmpty()
        && FPrompter.ShowMessageBox(QString::fromLatin1(kConfirmSerialChange), TDialogType::Confirmation,
                                    TButton::Ok | TButton::Cancel)
               != TModalResult::Ok)
        return TMakeNextResult::Cancelled;
    // The database may take a while (a server slow to answer): the window
    // shows it is busy until the take has ended, before any message.
    if (OnBusy)
        OnBusy(true);
    const TDbResult<TSerialTake> take = FDb.TakeNextSerialNumber(profile->Type);
    // The board takes the PCB revision and date of the newest device of its
    // model on record: the number just before the new one is often another
    // station's reservation, or a gap, which holds no block.
    const auto previous =
        take.Ok() && take.Value().Outcome == TSerialTake::TOutcome::Taken && !take.Value().NewestStored.isEmpty()
            ? FDb.FindLoggerDetails(take.Value().NewestStored)
            : TDbResult<std::optional<TLoggerDetailsRow>>(std::optional<TLoggerDetailsRow>());
    if (OnBusy)
        OnBusy(false);
    if (!take.Ok()) {
        FLastError = take.Error();
        FPrompter.ShowMessageBox(take.Error(), TDialogType::Error, TButton::Ok);
        return TMakeNextResult::DbError;
    }
    if (take.Value().Outcome == TSerialTake::TOutcome::NoSerials) {
        FPrompter.ShowMessageBox(QString::fromLatin1(kNoExistingSerial), TDialogType::Warning, TButton::Ok);
        return TMakeNextResult::NoSerials;
    }
    if (take.Value().Outcome == TSerialTake::TOutcome::Unreadable) {
        FPrompter.ShowMessageBox(QString::fromLatin1(kUnreadableSerial), TDialogType::Error, TButton::Ok);
        return TMakeNextResult::Unreadable;
    }
    const QString serial = take.Value().Serial;
    // A number past the model's field (the running number grown a digit)
    // would be cut on the logger and name another device: it goes back.
    if (const TSerialNumber::TParsed fits =
            TSerialNumber::Parse(serial, profile->Type, Tr(Serialstr::FieldSerialNumber));
        !fits.Ok()) {
        (void)FDb.ReleaseSerialNumber(serial);
        FPrompter.ShowMessageBox(FormatText(Tr(Serialstr::NextCannotBeGiven), {serial, fits.Message})
                                     + Tr(Serialstr::NothingSent),
                                 TDialogType::Error, TButton::Ok);
        return TMakeNextResult::Refused;
    }
    screen.SerialNo = serial;
    if (profile->Type == 14)
        screen.SecurityString = FactorySecurityString();
    if (previous.Ok() && previous.Value()) {
        if (auto block = TCalibrationBlock::FromStored(previous.Value()->CalibrationBlock)) {
            // The previous board's revision as a window shows it: one never
            // written (0xFF) is "1.0", not four 0xFF bytes read as text.
            block->RepairUnsetIdentity();
            screen.PCBRev = block->Text(CalField::PCBRev);
            const auto date = DecodePackedDate(static_cast<qint16>(block->Number(CalField::ManufactureDate)),
                                               FClock.NowUtc().toLocalTime().date());
            if (date)
                screen.PCBManufacture = *date;
        }
    }
    switch (Write(screen, false, true)) {
    case TWriteOutcome::Stored:
        return TMakeNextResult::Sent;
    case TWriteOutcome::Refused:
    case TWriteOutcome::Declined:
        (void)FDb.ReleaseSerialNumber(serial);
        return TMakeNextResult::Refused;
    case TWriteOutcome::SendFailed:
        // Only a number the device is known not to hold goes back; when it
        // cannot tell, the number stays a reservation without a device.
        if (const std::optional<QString> held = HeldSerialNumber(FComms); held && !SameNameKey(*held, serial))
            (void)FDb.ReleaseSerialNumber(serial);
        return TMakeNextResult::SendFailed;
    case TWriteOutcome::StoreFailed:
        break;
    }
    return TMakeNextResult::StoreFailed;
}
