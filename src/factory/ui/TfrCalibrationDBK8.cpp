/*
 * Builds a page that takes a typed serial number, fetches that device's stored calibration and
 * displays it. A click on the fetch button checks the number, asks before mixing two devices, and
 * lets FetchK8Calibration fill the open profile; ShowFromProfile then reads everything back from
 * that profile. K8CodeRows drives the slope and offset grid three times: the constructor creates
 * labels under its object names, ShowFromProfile finds and fills them by those names, and the CSV
 * export reads their text. A change to that table therefore reaches all three places at once.
 */
#include "TfrCalibrationDBK8.h"

#include "CalibrationBlock.h"
#include "Clock.h"
#include "K8CalibrationFetch.h"
#include "K8CalibrationTable.h"
#include "FactoryViewActions.h"
#include "NameKey.h"
#include "Prompter.h"
#include "FormatText.h"
#include "SerialNumberTexts.h"
#include "TDeviceKeepAlive.h"
#include "TLoggerProfile.h"
#include "TSerialNumber.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The view's records are the Tamrix K8 family's: numbers as its table keeps them.
constexpr int kK8Type = 17;

// Bit 0x08 of the flags chooses 8MB over 2MB parts, and the type decides between one part and two.
// Type 14 differs between the branches: with the bit set it gives "1 x 8MB", with it clear "2 x
// 2MB". Type 17 gives two parts either way.
QString StorageText(qint64 configFlags, int type)
{
    if (configFlags & 0x08)
        return (type == 8 || type == 12 || type == 14) ? QStringLiteral("1 x 8MB") : QStringLiteral("2 x 8MB");
    return (type == 8 || type == 12) ? QStringLiteral("1 x 2MB") : QStringLiteral("2 x 2MB");
}
} // namespace

TfrCalibrationDBK8::TfrCalibrationDBK8(QWidget* owner)
    : TfrContentFrame(owner)
{
    auto* outer = new QVBoxLayout(this);
    gbxManufacturingDetails = new QGroupBox(QStringLiteral(" Manufacturing Details "), this);
    gbxManufacturingDetails->setObjectName(QStringLiteral("gbxManufacturingDetails"));
    auto* form = new QFormLayout(gbxManufacturingDetails);
    auto* serialRow = new QHBoxLayout;
    // This is real text, not a placeholder hint, so it is what a click on Get Calibration parses
    // until the user or Initialise replaces it.
    edtSerialNo = new QLineEdit(QStringLiteral("XXX-XXXX"), gbxManufacturingDetails);
    edtSerialNo->setObjectName(QStringLiteral("edtSerialNo"));
    edtSerialNo->setToolTip(QStringLiteral("Enter Serial No."));
    btnGetCalibration = new QPushButton(QStringLiteral("Get Calibration"), gbxManufacturingDetails);
    btnGetCalibration->setObjectName(QStringLiteral("btnGetCalibration"));
    serialRow->addWidget(edtSerialNo);
    serialRow->addWidget(btnGetCalibration);
    form->addRow(QStringLiteral("Serial Number:"), serialRow);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(gbxManufacturingDetails);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblModel = label("lblModel");
    dtpPCBManufacture = new QDateEdit(gbxManufacturingDetails);
    dtpPCBManufacture->setObjectName(QStringLiteral("dtpPCBManufacture"));
    dtpPCBManufacture->setDisplayFormat(QStringLiteral("ddd, dd MMM yyyy"));
    PreparePcbDateEdit(dtpPCBManufacture);
    // The date and the PCB revision are disabled because they only display the profile; a user's
    // edit here would go nowhere.
    dtpPCBManufacture->setEnabled(false);
    lblFirmware = label("lblFirmware");
    lblMemory = label("lblMemory");
    lblStorage = label("lblStorage");
    edtPCBRev = new QLineEdit(gbxManufacturingDetails);
    edtPCBRev->setObjectName(QStringLiteral("edtPCBRev"));
    edtPCBRev->setEnabled(false);
    form->addRow(QStringLiteral("Model:"), lblModel);
    form->addRow(QStringLiteral("Manufactured:"), dtpPCBManufacture);
    form->addRow(QStringLiteral("Firmware Version:"), lblFirmware);
    form->addRow(QStringLiteral("Memory (RAM):"), lblMemory);
    form->addRow(QStringLiteral("Storage (Flash):"), lblStorage);
    form->addRow(QStringLiteral("PCB Rev:"), edtPCBRev);
    outer->addWidget(gbxManufacturingDetails);

    pgcCalibration = new QTabWidget(this);
    pgcCalibration->setObjectName(QStringLiteral("pgcCalibration"));
    tbsK8Voltage = new QWidget(pgcCalibration);
    tbsK8Voltage->setObjectName(QStringLiteral("tbsK8Voltage"));
    pgcCalibration->addTab(tbsK8Voltage, QStringLiteral("Voltage"));
    auto* groups = new QGridLayout(tbsK8Voltage);
    // TK8CodeRow::Group indexes the grids made from this list, so the order here must agree with
    // the group numbers in K8CodeRows. Two boxes share the caption "Analog In" and differ only by
    // object name.
    const struct {
        const char* Name;
        const char* Caption;
    } groupNames[] = {{"gbxDedIn", "Dedicated Inputs"},
                      {"gbxAIn", "Analog In"},
                      {"GroupBox1", "Analog In"},
                      {"gbxAOut", "Analog Out"}};
    QGridLayout* grids[4];
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(groupNames[g].Caption), tbsK8Voltage);
        box->setObjectName(QString::fromLatin1(groupNames[g].Name));
        grids[g] = new QGridLayout(box);
        // Row 0 of each grid holds the headings over columns 1 and 2; column 0 is left for the row
        // captions.
        grids[g]->addWidget(new QLabel(QStringLiteral("m"), box), 0, 1);
        grids[g]->addWidget(new QLabel(QStringLiteral("c"), box), 0, 2);
        // Places the boxes two to a line: index 2 goes to row 1, column 0.
        groups->addWidget(box, g / 2, g % 2);
    }
    for (const TK8CodeRow& r : K8CodeRows()) {
        QGridLayout* grid = grids[r.Group];
        // rowCount is the next free row: with only the headings in row 0 it is 1, so the first
        // code of a group lands in row 1.
        const int row = grid->rowCount();
        QWidget* box = grid->parentWidget();
        grid->addWidget(new QLabel(QString::fromLatin1(r.Caption), box), row, 0);
        for (const char* name : {r.SlopeLabel, r.OffsetLabel}) {
            auto* l = new QLabel(box);
            l->setObjectName(QString::fromLatin1(name));
            // Compares the pointers, not the characters: the loop variable is a copy of one of the
            // two pointers, which tells slope (column 1) from offset (column 2).
            grid->addWidget(l, row, name == r.SlopeLabel ? 1 : 2);
        }
    }
    outer->addWidget(pgcCalibration, 1);
    btnExportCsv = new QPushButton(QStringLiteral("Export CSV..."), this);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    outer->addWidget(btnExportCsv, 0, Qt::AlignLeft);

    connect(btnGetCalibration, &QPushButton::clicked, this, [this] { btnGetCalibrationClick(); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { btnExportCsvClick(); });
    // The link is handed over as a function, so the keep-alive reads LoggerComms at the time it
    // needs it instead of holding the value from construction.
    FKeepAlive = std::make_unique<TDeviceKeepAlive>(Busy, [this] { return LoggerComms; });
}

// Defined here because the header only forward-declares TDeviceKeepAlive, and unique_ptr needs the
// complete type to delete it.
TfrCalibrationDBK8::~TfrCalibrationDBK8() = default;

void TfrCalibrationDBK8::Initialise()
{
    // Without a profile or a number in it, the box keeps the text it has.
    if (LoggerProfile && !LoggerProfile->SerialNo.isEmpty())
        edtSerialNo->setText(LoggerProfile->SerialNo);
}

void TfrCalibrationDBK8::Say(const QString& text, bool error)
{
    ShowFactoryMessage(WindowPrompter, text, error);
}

void TfrCalibrationDBK8::btnGetCalibrationClick()
{
    // Must come first: ConfirmOtherDevice and the fetch below both dereference LoggerProfile.
    if (!LoggerProfile) {
        Say(QStringLiteral("Open a logger profile before fetching its calibration."), true);
        return;
    }
    // The fetched record goes into the profile and, with a later send, to
    // the logger: the number is one a K8 can go by, or nothing is fetched.
    const TSerialNumber::TParsed serial =
        TSerialNumber::Parse(edtSerialNo->text(), kK8Type, Tr(Serialstr::FieldSerialNumber));
    if (!serial.Ok()) {
        Say(serial.Message + Tr(Serialstr::NothingFetched), true);
        return;
    }
    if (!ConfirmOtherDevice())
        return;
    // Restarted on both sides of the database call, so the time the fetch takes does not count
    // towards the next keep-alive.
    FKeepAlive->Restart();
    const TK8CalibrationFetch fetched = FetchK8Calibration(Database.Get(), *serial.Number, *LoggerProfile);
    FKeepAlive->Restart();
    // Any outcome but Fetched leaves the page as it was. NoValues is told as plain information,
    // the others as errors.
    if (fetched.Outcome != TK8CalibrationFetch::TOutcome::Fetched) {
        Say(fetched.Message, fetched.Outcome != TK8CalibrationFetch::TOutcome::NoValues);
        return;
    }
    ShowFromProfile();
}

bool TfrCalibrationDBK8::ConfirmOtherDevice()
{
    // The fetched record and set go into the open profile's own records, and
    // a later send gives them to its logger: another device's are taken
    // only when the user agrees, asked with both numbers. A profile of a
    // board without a number yet (a new or repaired board) takes them.
    const QString own = LoggerProfile->SerialNo;
    const QString typed = edtSerialNo->text();
    if (own.isEmpty() || SameNameKey(typed, own))
        return true;
    // The five arguments fill the places of the FetchOther text in this order, so a change to that
    // text must keep to it.
    const QString question = FormatText(Tr(Serialstr::FetchOther), {own, typed, typed, own, own});
    // With no prompter the expression is false, which counts as a refusal.
    return WindowPrompter
           && WindowPrompter->ShowMessageBoxWithDefault(question, TDialogType::Confirmation, TButton::YesNo,
                                                        TButton::No)
                  == TModalResult::Yes;
}

// Needs an open profile, which btnGetCalibrationClick has checked. The serial number box is
// overwritten with the number from the block, replacing what the user typed.
void TfrCalibrationDBK8::ShowFromProfile()
{
    const TLoggerProfile& p = *LoggerProfile;
    const TCalibrationBlock block(p.CalibrationBlock);
    lblModel->setText(block.Text(CalField::Model));
    edtSerialNo->setText(block.Text(CalField::SerialNo));
    edtPCBRev->setText(block.Text(CalField::PCBRev));
    lblFirmware->setText(block.Text(CalField::FirmwareVer));
    lblMemory->setText(QString::number(block.Number(CalField::MemoryKB)) + QStringLiteral(" KB"));
    lblStorage->setText(StorageText(block.Number(CalField::ConfigFlags), p.Type));
    // The year digit is placed in the decade of the PC's own date, as the
    // calibration window places it; a date missing or unreadable says so.
    const QDate today = (WindowClock ? WindowClock->NowUtc() : QDateTime::currentDateTimeUtc()).toLocalTime().date();
    ShowPcbDate(dtpPCBManufacture, quint16(block.Number(CalField::ManufactureDate)), today);
    // A profile without a table gives an empty array, so every row below shows zeros.
    const QByteArray table = p.K8CalibrationTable ? *p.K8CalibrationTable : QByteArray();
    for (const TK8CodeRow& r : K8CodeRows()) {
        // A pair takes four bytes, the slope word at Offset and the offset word two bytes on. A
        // row at offset 8 needs 12 bytes; with 10, both values show as 0 rather than half a pair.
        const bool has = table.size() >= r.Offset + 4;
        const quint16 m = has ? K8CalibrationTable::Word(table, r.Offset) : 0;
        const quint16 c = has ? K8CalibrationTable::Word(table, r.Offset + 2) : 0;
        // The result is used unchecked because the constructor made a label for every name in
        // K8CodeRows.
        findChild<QLabel*>(QString::fromLatin1(r.SlopeLabel))->setText(K8SlopeText(m));
        findChild<QLabel*>(QString::fromLatin1(r.OffsetLabel))->setText(QString::number(c));
    }
}

void TfrCalibrationDBK8::btnExportCsvClick()
{
    // Exports what is on screen, so slopes appear as K8SlopeText wrote them and the cells are
    // blank before the first fetch. The model owns the items added to it and frees them on return.
    QStandardItemModel pairs(0, 4);
    pairs.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("m"),
                                     QStringLiteral("c")});
    for (const TK8CodeRow& r : K8CodeRows()) {
        pairs.appendRow({new QStandardItem(QString::number(r.Code)), new QStandardItem(QString::fromLatin1(r.Caption)),
                         new QStandardItem(findChild<QLabel*>(QString::fromLatin1(r.SlopeLabel))->text()),
                         new QStandardItem(findChild<QLabel*>(QString::fromLatin1(r.OffsetLabel))->text())});
    }
    ExportListCsv(WindowPrompter, QStringLiteral("Export K8 Calibration"), pairs);
}

void TfrCalibrationDBK8::tmrKeepAliveTimer()
{
    FKeepAlive->Tick();
}
