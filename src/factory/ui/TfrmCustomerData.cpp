#include "TfrmCustomerData.h"

#include "CalibrationBlock.h"
#include "DaughterBoards.h"
#include "FactoryViewActions.h"
#include "NameKey.h"
#include "Prompter.h"
#include "SerialNumberTexts.h"
#include "TDeviceKeepAlive.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TSerialNumber.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {
const QString kNoDevice = QStringLiteral("Device does not exist in the database");
// The date box's lowest date stands for a sale record without a date.
const QDate kNoDate(1899, 12, 30);

// A date sold is a calendar date, the same at every station whatever its
// zone: it is stored as 00:00 UTC of that date. A record stored as another
// instant (an earlier version stored the station's local midnight) shows
// the date that instant has in the station's zone.
QDateTime SoldInstant(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}
QDate SoldDate(const QDateTime& stored, const QTimeZone& zone)
{
    const QDateTime utc = stored.toUTC();
    return utc.time() == QTime(0, 0) ? utc.date() : stored.toTimeZone(zone).date();
}

QGroupBox* BoardBox(const QString& name, const QString& caption, QLineEdit*& imei, QLineEdit*& modemType,
                    QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* form = new QFormLayout(box);
    imei = new QLineEdit(box);
    modemType = new QLineEdit(box);
    form->addRow(QStringLiteral("IMEI:"), imei);
    form->addRow(QStringLiteral("Modem Type:"), modemType);
    return box;
}
} // namespace

TfrmCustomerData::TfrmCustomerData(QWidget* owner)
    : TfrContentFrame(owner)
{
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblSerialNum = new QLabel(QStringLiteral("Serial Number: "), this);
    edtSerialNo = new QLineEdit(QStringLiteral("XXX-XXXX"), this);
    edtSerialNo->setObjectName(QStringLiteral("edtSerialNo"));
    btnDatabase = new QPushButton(QStringLiteral("Get Customer Data"), this);
    btnDatabase->setObjectName(QStringLiteral("btnDatabase"));
    top->addWidget(lblSerialNum);
    top->addWidget(edtSerialNo);
    top->addWidget(btnDatabase);
    top->addStretch(1);
    outer->addLayout(top);

    gbxCustomerDetails = new QGroupBox(QStringLiteral("Customer Details"), this);
    gbxCustomerDetails->setObjectName(QStringLiteral("gbxCustomerDetails"));
    auto* form = new QFormLayout(gbxCustomerDetails);
    cboCustomer = new QComboBox(gbxCustomerDetails);
    cboCustomer->setObjectName(QStringLiteral("cboCustomer"));
    cboCustomer->setEditable(true);
    cboCustomer->setInsertPolicy(QComboBox::NoInsert);
    dtpSold = new QDateEdit(gbxCustomerDetails);
    dtpSold->setObjectName(QStringLiteral("dtpSold"));
    dtpSold->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpSold->setMinimumDate(kNoDate);
    dtpSold->setSpecialValueText(QStringLiteral("Not recorded"));
    memComment = new QPlainTextEdit(gbxCustomerDetails);
    memComment->setObjectName(QStringLiteral("memComment"));
    form->addRow(QStringLiteral("Customer:"), cboCustomer);
    form->addRow(QStringLiteral("Date Sold:"), dtpSold);
    form->addRow(QStringLiteral("Comment:"), memComment);
    gbxDaughterA = BoardBox(QStringLiteral("gbxDaughterA"), QStringLiteral("Daughter Board A"), edtIMEI_A, edtModTypeA,
                            gbxCustomerDetails);
    gbxDaughterB = BoardBox(QStringLiteral("gbxDaughterB"), QStringLiteral("Daughter Board B"), edtIMEI_B, edtModTypeB,
                            gbxCustomerDetails);
    edtIMEI_A->setObjectName(QStringLiteral("edtIMEI_A"));
    edtModTypeA->setObjectName(QStringLiteral("edtModTypeA"));
    edtIMEI_B->setObjectName(QStringLiteral("edtIMEI_B"));
    edtModTypeB->setObjectName(QStringLiteral("edtModTypeB"));
    form->addRow(gbxDaughterA);
    form->addRow(gbxDaughterB);
    lblQC = new QLabel(gbxCustomerDetails);
    lblQC->setObjectName(QStringLiteral("lblQC"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setBold(true);
    lblQC->setFont(bold);
    form->addRow(QStringLiteral("QC Checked:"), lblQC);
    outer->addWidget(gbxCustomerDetails, 1);

    btnUpdate = new QPushButton(QStringLiteral("Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    outer->addWidget(btnUpdate, 0, Qt::AlignLeft);

    connect(btnDatabase, &QPushButton::clicked, this, [this] { btnDatabaseClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    FKeepAlive = std::make_unique<TDeviceKeepAlive>(Busy, [this] { return LoggerComms; });
}

TfrmCustomerData::~TfrmCustomerData() = default;

void TfrmCustomerData::Initialise()
{
    FDBaType = 0;
    FDBbType = 0;
    FProfileSerial.clear();
    if (LoggerProfile) {
        const TLoggerProfile& p = *LoggerProfile;
        FProfileSerial = p.SerialNo;
        if (!p.SerialNo.isEmpty())
            edtSerialNo->setText(p.SerialNo);
        const TDaughterBoardTypes types = DaughterBoardTypes(static_cast<quint16>(p.LogFlags));
        FDBaType = types.A;
        FDBbType = types.B;
    }
    // The known customers before the fields are emptied: the first item
    // added to an empty box would become its text, another device's
    // customer on this device's record.
    LoadCustomerList();
    ClearRecord(FProfileSerial);
    ShowProfileRecord();
}

void TfrmCustomerData::ShowProfileRecord()
{
    if (FProfileSerial.isEmpty() || FProfileSerial.size() > kSerialMax)
        return;
    // A device the database does not hold opens on empty fields, without a
    // message; a failing database is still told.
    FQuiet = true;
    const auto id = FindManufactureRecord(FProfileSerial);
    if (id && LoadQcStatus(FProfileSerial))
        (void)LoadMiscData(FProfileSerial, *id);
    FQuiet = false;
}

bool TfrmCustomerData::IsProfileDevice(const QString& serial) const
{
    return !FProfileSerial.isEmpty() && SameNameKey(serial, FProfileSerial);
}

TfrmCustomerData::TFields TfrmCustomerData::FieldsNow() const
{
    return {cboCustomer->currentText(), dtpSold->date(),      memComment->toPlainText(), edtIMEI_A->text(),
            edtModTypeA->text(),        edtIMEI_B->text(),    edtModTypeB->text()};
}

void TfrmCustomerData::ClearRecord(const QString& serial)
{
    cboCustomer->setCurrentIndex(-1);
    cboCustomer->setEditText(QString());
    dtpSold->setDate(kNoDate);
    memComment->clear();
    edtIMEI_A->clear();
    edtModTypeA->clear();
    edtIMEI_B->clear();
    edtModTypeB->clear();
    lblQC->clear();
    const bool own = IsProfileDevice(serial);
    // The open profile's device tells its modem's IMEI on the boards its
    // log flags enable; no other device's boxes get it.
    if (own && LoggerProfile) {
        const TLoggerProfile& p = *LoggerProfile;
        const QString imei = TCalibrationBlock(p.CalibrationBlock).Text(CalField::IMEI);
        if (p.LogFlags & 0x0400)
            edtIMEI_A->setText(imei);
        if (p.LogFlags & 0x0800)
            edtIMEI_B->setText(imei);
    }
    gbxDaughterA->setVisible(own && FDBaType != 0);
    gbxDaughterB->setVisible(own && FDBbType != 0);
    FShownSerial = serial;
    // Nobody's fields are shown as they are: empty.
    FRecordLoaded = serial.isEmpty();
    FStoredRecord.reset();
    FShownFields = FieldsNow();
}

void TfrmCustomerData::Say(const QString& text, bool error)
{
    ShowFactoryMessage(WindowPrompter, text, error);
}

std::optional<QString> TfrmCustomerData::SerialFromBox()
{
    const QString serial = edtSerialNo->text();
    if (serial.size() > kSerialMax) {
        Say(QStringLiteral("A serial number has at most %1 characters.").arg(kSerialMax), true);
        return std::nullopt;
    }
    // A sale record is a Tamrix K8's: a number such a logger cannot go by
    // names none.
    if (const TSerialNumber::TParsed number = TSerialNumber::Parse(serial, 17, Tr(Serialstr::FieldSerialNumber));
        !number.Ok()) {
        Say(number.Message + Tr(Serialstr::NothingReadOrStored), true);
        return std::nullopt;
    }
    return serial;
}

void TfrmCustomerData::LoadCustomerList()
{
    FKeepAlive->Restart();
    const auto customers = Database.Get().KnownCustomers();
    if (!customers.Ok()) {
        Say(customers.Error(), true);
        return;
    }
    cboCustomer->addItems(customers.Value());
}

std::optional<int> TfrmCustomerData::FindManufactureRecord(const QString& serial)
{
    FKeepAlive->Restart();
    const auto found = Database.Get().FindManufactureDetails(serial);
    if (!found.Ok()) {
        Say(found.Error(), true);
        return std::nullopt;
    }
    if (!found.Value()) {
        if (!FQuiet)
            Say(kNoDevice, true);
        return std::nullopt;
    }
    return found.Value()->Id;
}

bool TfrmCustomerData::LoadQcStatus(const QString& serial)
{
    FKeepAlive->Restart();
    const auto details = Database.Get().FindLoggerDetails(serial);
    if (!details.Ok()) {
        Say(details.Error(), true);
        return false;
    }
    if (!details.Value()) {
        if (!FQuiet)
            Say(kNoDevice, true);
        return false;
    }
    const bool passed = details.Value()->QC_Complete;
    lblQC->setText(passed ? QStringLiteral("YES") : QStringLiteral("NO"));
    QPalette palette = lblQC->palette();
    palette.setColor(QPalette::WindowText, passed ? QColor(0, 128, 0) : QColor(255, 0, 0));
    lblQC->setPalette(palette);
    return true;
}

bool TfrmCustomerData::LoadMiscData(const QString& serial, int manuDetailsId)
{
    FKeepAlive->Restart();
    const auto misc = Database.Get().FindMiscData(manuDetailsId);
    if (!misc.Ok()) {
        Say(misc.Error(), true);
        return false;
    }
    FRecordLoaded = true;
    FStoredRecord = misc.Value();
    if (!misc.Value()) {
        FShownFields = FieldsNow();
        return true;
    }
    const TMiscDataRow& row = *misc.Value();
    cboCustomer->setEditText(row.Customer);
    const QTimeZone zone = WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
    dtpSold->setDate(row.DateSold.isValid() ? SoldDate(row.DateSold, zone) : kNoDate);
    memComment->setPlainText(row.Comment);
    // The fields were cleared for this device: what the record does not
    // hold stays empty. A board is shown when the record names its modem or
    // the open profile's device (this one) has it fitted.
    const bool ownDevice = IsProfileDevice(serial);
    const auto board = [](const QString& imei, const QString& modemType, bool fitted, QGroupBox* box,
                          QLineEdit* imeiBox, QLineEdit* modemBox) {
        if (!imei.isEmpty())
            imeiBox->setText(imei);
        box->setVisible(!imei.isEmpty() || fitted);
        if (!modemType.isEmpty())
            modemBox->setText(modemType);
    };
    board(row.IMEI_A, row.DBaModemType, ownDevice && FDBaType != 0, gbxDaughterA, edtIMEI_A, edtModTypeA);
    board(row.IMEI_B, row.DBbModemType, ownDevice && FDBbType != 0, gbxDaughterB, edtIMEI_B, edtModTypeB);
    FShownFields = FieldsNow();
    return true;
}

bool TfrmCustomerData::UpdateMiscData(const QString& serial, int manuDetailsId)
{
    // The fields are written only to the device whose record they show.
    if (!FShownSerial.isEmpty() && !SameNameKey(FShownSerial, serial)) {
        Say(QStringLiteral("The fields show the record of %1, not of %2. Press \"Get Customer Data\" to show the "
                           "record of %2 first; nothing was updated.")
                .arg(FShownSerial, serial),
            true);
        return false;
    }
    if (!FRecordLoaded) {
        Say(QStringLiteral("The record of %1 was not loaded; nothing was updated.").arg(serial), true);
        return false;
    }
    // Only what the user changed is stored: a field as it was shown keeps
    // the stored value, whatever the box holds. Customer and comment are
    // stored also when emptied; an empty IMEI or modem type, and a box of a
    // board the view does not show, leave their column.
    const TFields now = FieldsNow();
    const TFields& shown = FShownFields;
    TMiscDataUpdate u;
    u.ManuDetailsID = manuDetailsId;
    if (now.Customer != shown.Customer)
        u.Customer = now.Customer;
    if (now.Comment != shown.Comment)
        u.Comment = now.Comment;
    if (now.Sold != shown.Sold)
        u.DateSold = now.Sold == kNoDate ? QDateTime() : SoldInstant(now.Sold);
    const auto boardText = [](const QGroupBox* box, const QString& text, const QString& before) {
        return !box->isHidden() && !text.isEmpty() && text != before ? std::optional<QString>(text) : std::nullopt;
    };
    u.IMEI_A = boardText(gbxDaughterA, now.IMEI_A, shown.IMEI_A);
    u.DBaModemType = boardText(gbxDaughterA, now.ModemTypeA, shown.ModemTypeA);
    u.IMEI_B = boardText(gbxDaughterB, now.IMEI_B, shown.IMEI_B);
    u.DBbModemType = boardText(gbxDaughterB, now.ModemTypeB, shown.ModemTypeB);
    const bool changed = u.Customer || u.Comment || u.DateSold || u.IMEI_A || u.DBaModemType || u.IMEI_B
                         || u.DBbModemType;
    if (!changed) {
        Say(QStringLiteral("Nothing was changed; nothing was updated."), false);
        return false;
    }
    // A record the user changed on the open profile's device also takes
    // what the device itself tells where the record holds none: a board's
    // type and the IMEI of a board it shows. What the record holds stays
    // (a profile opened without its logger may know no boards), and
    // another device keeps its own.
    if (IsProfileDevice(serial)) {
        const int storedTypeA = FStoredRecord ? FStoredRecord->DBaType : 0;
        const int storedTypeB = FStoredRecord ? FStoredRecord->DBbType : 0;
        if (storedTypeA == 0 && FDBaType != 0)
            u.DBaType = FDBaType;
        if (storedTypeB == 0 && FDBbType != 0)
            u.DBbType = FDBbType;
        const QString storedA = FStoredRecord ? FStoredRecord->IMEI_A : QString();
        const QString storedB = FStoredRecord ? FStoredRecord->IMEI_B : QString();
        if (!u.IMEI_A)
            u.IMEI_A = boardText(gbxDaughterA, now.IMEI_A, storedA);
        if (!u.IMEI_B)
            u.IMEI_B = boardText(gbxDaughterB, now.IMEI_B, storedB);
    }
    FKeepAlive->Restart();
    const auto stored = Database.Get().UpdateMiscData(u);
    if (!stored.Ok()) {
        Say(stored.Error(), true);
        return false;
    }
    if (stored.Value() == 0) {
        Say(QStringLiteral("The device has no customer record; nothing was updated."), true);
        return false;
    }
    // The fields now show what the record holds.
    FShownSerial = serial;
    FShownFields = now;
    if (FStoredRecord) {
        if (u.DBaType)
            FStoredRecord->DBaType = *u.DBaType;
        if (u.DBbType)
            FStoredRecord->DBbType = *u.DBbType;
        if (u.IMEI_A)
            FStoredRecord->IMEI_A = *u.IMEI_A;
        if (u.IMEI_B)
            FStoredRecord->IMEI_B = *u.IMEI_B;
    }
    return true;
}

void TfrmCustomerData::btnDatabaseClick()
{
    const auto serial = SerialFromBox();
    if (!serial)
        return;
    // Nothing of the device shown before stays on screen.
    ClearRecord(*serial);
    const auto id = FindManufactureRecord(*serial);
    if (id && LoadQcStatus(*serial))
        (void)LoadMiscData(*serial, *id);
}

void TfrmCustomerData::btnUpdateClick()
{
    const auto serial = SerialFromBox();
    if (!serial)
        return;
    const auto id = FindManufactureRecord(*serial);
    if (id && UpdateMiscData(*serial, *id))
        Say(QStringLiteral("Successfully Updated Customer: ") + cboCustomer->currentText(), false);
}

void TfrmCustomerData::tmrKeepAliveTimer()
{
    FKeepAlive->Tick();
}
