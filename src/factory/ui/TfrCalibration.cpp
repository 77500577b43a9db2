#include "TfrCalibration.h"

#include "BenchTexts.h"
#include "CalibrationCompare.h"
#include "CalibrationFields.h"
#include "CalibrationLayout.h"
#include "FactoryViewActions.h"
#include "Clock.h"
#include "GTModuleLock.h"
#include "Globals.h"
#include "K8BenchCalibration.h"
#include "K8CalibrationFetch.h"
#include "K8CalibrationTable.h"
#include "ManufacturingDbSettings.h"
#include "NameKey.h"
#include "Prompter.h"
#include "QcStaffName.h"
#include "FormatText.h"
#include "SerialNumberTexts.h"
#include "TQcChecklist.h"
#include "Registry.h"
#include "TCalibrationWriter.h"
#include "TCommandOutcome.h"
#include "TDeviceKeepAlive.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TSerialNumber.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* Edit(QWidget* parent, const QString& name, const QString& hint = QString())
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    return e;
}

const char* const kRestoreQuestion =
    "Update the Device's Calibration Table with the one from the Manufacturing Database?";
const char* const kTakingSerial = "Reserving the next serial number in the manufacturing database...";
const char* const kNoCalibrationRecord = "Can not find record of calibration in the Database.";
const char* const kQcStateUnknown =
    "The quality-control state of this device could not be read from the manufacturing database. The calibration "
    "stays locked until it can be read: try Unlock Calibration when the database is back.\n\n";
const int kCheckSwvWaitMs = 3000;
// What Check SWV tells when one of its steps failed.
const char* const kCheckSwvNotStopped =
    "Check SWV failed: the logger's programs could not be stopped, so the software check was not asked for.";
const char* const kCheckSwvNotAsked =
    "Check SWV failed: the software check could not be asked for. The logger's programs were started again.";
const char* const kCheckSwvNotAskedStopped =
    "Check SWV failed: the software check could not be asked for, and the logger's programs could not be started "
    "again: the logger may hold them stopped. Start them with Start Programs once the logger answers.";
const char* const kCheckSwvAborted = "Check SWV was aborted. The logger's programs were started again.";
const char* const kCheckSwvAbortedStopped =
    "Check SWV was aborted, and the logger's programs could not be started again: the logger is not logging. Start "
    "them with Start Programs once the logger answers.";
const char* const kCheckSwvNotStarted =
    "Check SWV failed: the logger's programs could not be started again after the software check: the logger may "
    "hold them stopped. Start them with Start Programs once the logger answers.";

// The K8 tab's result labels: the group they sit in, the row caption and
// the byte of the slope word in the K8 calibration table (the offset word
// follows it).
struct TK8Label {
    int Group; // 0 AIN volts, 1 AIN current, 2 dedicated inputs, 3 outputs
    const char* Caption;
    const char* M;
    const char* C;
    int Offset;
};
constexpr TK8Label kK8Labels[] = {
    {0, "AIN 1 100mV", "lblK8CalibAIN11m", "lblK8CalibAIN11c", 28},
    {0, "AIN 1 1.25V", "lblK8CalibAIN12m", "lblK8CalibAIN12c", 36},
    {0, "AIN 1 2.5V", "lblK8CalibAIN13m", "lblK8CalibAIN13c", 44},
    {0, "AIN 1 5V", "lblK8CalibAIN14m", "lblK8CalibAIN14c", 52},
    {0, "AIN 1 30V", "lblK8CalibAIN15m", "lblK8CalibAIN15c", 60},
    {0, "AIN 2 100mV", "lblK8CalibAIN21m", "lblK8CalibAIN21c", 32},
    {0, "AIN 2 1.25V", "lblK8CalibAIN22m", "lblK8CalibAIN22c", 40},
    {0, "AIN 2 2.5V", "lblK8CalibAIN23m", "lblK8CalibAIN23c", 48},
    {0, "AIN 2 5V", "lblK8CalibAIN24m", "lblK8CalibAIN24c", 56},
    {0, "AIN 2 30V", "lblK8CalibAIN25m", "lblK8CalibAIN25c", 64},
    {1, "4 - 20 mA 1", "lblK8Calib420mAm1", "lblK8Calib420mAc1", 68},
    {1, "4 - 20 mA 2", "lblK8Calib420mAm2", "lblK8Calib420mAc2", 72},
    {2, "V In", "lblK8CalibVInm", "lblK8CalibVInc", 8},
    {2, "V Ext Bat", "lblK8CalibVExtBatm", "lblK8CalibVExtBatc", 12},
    {2, "V Int Bat", "lblK8CalibVIntBatm", "lblK8CalibVIntBatc", 16},
    {2, "Supply Current", "lblK8CalibSupplyCurrm", "lblK8CalibSupplyCurrc", 20},
    {2, "Load Current", "lblK8CalibLoadCurrm", "lblK8CalibLoadCurrc", 24},
    {3, "4 - 20 mA", "lblK8CalibAOUT2m", "lblK8CalibAOUT2c", 88},
    {3, "0 - 5 V", "lblK8CalibAOUT1m", "lblK8CalibAOUT1c", 76},
    // The output's two further voltage segments; every row says what it is.
    {3, "AOUT 3", "lblK8CalibAOUT3m", "lblK8CalibAOUT3c", 80},
    {3, "AOUT 4", "lblK8CalibAOUT4m", "lblK8CalibAOUT4c", 84},
};

bool IsK8Family(int type)
{
    return type == 17 || type == 18;
}

bool IsBrellowGT(int type)
{
    return type == 16 || type == 19;
}

} // namespace

TfrCalibration::TfrCalibration(QWidget* owner) : TfrContentFrame(owner)
{
    BuildControls();
    FKeepAlive = std::make_unique<TDeviceKeepAlive>(FBusy, [this] { return LoggerComms; });
}

TfrCalibration::~TfrCalibration() = default;

void TfrCalibration::BuildControls()
{
    // On a small screen the frame scrolls rather than squeezing its rows.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = Named(new QScrollArea(this), "sbxCalibration");
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroller);
    auto* content = Named(new QWidget(scroller), "pnlCalibrationContent");
    scroller->setWidget(content);
    auto* main = new QVBoxLayout(content);
    auto* gbx = Named(new QGroupBox(QStringLiteral(" Manufacturing Details "), content), "gbxManufacturingDetails");
    auto* grid = new QGridLayout(gbx);
    const auto caption = [gbx](const char* text) { return new QLabel(QString::fromUtf8(text), gbx); };
    lblModel = Named(new QLabel(gbx), "lblModel");
    edtSerialNo = Edit(gbx, QStringLiteral("edtSerialNo"));
    btnIncSerialNumber = Named(new QPushButton(QStringLiteral("Make Next"), gbx), "btnIncSerialNumber");
    dtpPCBManufacture = Named(new QDateEdit(gbx), "dtpPCBManufacture");
    dtpPCBManufacture->setDisplayFormat(QStringLiteral("ddd, dd MMM yyyy"));
    // A board whose date was never written shows so, not a made-up date.
    PreparePcbDateEdit(dtpPCBManufacture);
    lblFirmware = Named(new QLabel(gbx), "lblFirmware");
    lblMemory = Named(new QLabel(gbx), "lblMemory");
    lblStorage = Named(new QLabel(gbx), "lblStorage");
    edtPCBRev = Edit(gbx, QStringLiteral("edtPCBRev"));
    lblIMEI = Named(caption("IMEI:"), "lblIMEI");
    edtIMEI = Edit(gbx, QStringLiteral("edtIMEI"));
    edtIMEI->setReadOnly(true);
    lblIMSI = Named(caption("IMSI:"), "lblIMSI");
    edtIMSI = Edit(gbx, QStringLiteral("edtIMSI"));
    edtIMSI->setReadOnly(true);
    lblModuleAVal = Named(new QLabel(gbx), "lblModuleAVal");
    lblModuleBVal = Named(new QLabel(gbx), "lblModuleBVal");
    int row = 0;
    grid->addWidget(caption("Model:"), row, 0);
    grid->addWidget(lblModel, row++, 1);
    grid->addWidget(caption("Serial Number:"), row, 0);
    grid->addWidget(edtSerialNo, row, 1);
    grid->addWidget(btnIncSerialNumber, row++, 2);
    grid->addWidget(caption("Manufactured:"), row, 0);
    grid->addWidget(dtpPCBManufacture, row++, 1);
    grid->addWidget(caption("Firmware Version:"), row, 0);
    grid->addWidget(lblFirmware, row++, 1);
    grid->addWidget(caption("Memory (RAM):"), row, 0);
    grid->addWidget(lblMemory, row++, 1);
    grid->addWidget(caption("Storage (Flash):"), row, 0);
    grid->addWidget(lblStorage, row++, 1);
    grid->addWidget(caption("PCB Rev:"), row, 0);
    grid->addWidget(edtPCBRev, row++, 1);
    grid->addWidget(lblIMEI, 0, 3);
    grid->addWidget(edtIMEI, 0, 4);
    grid->addWidget(lblIMSI, 1, 3);
    grid->addWidget(edtIMSI, 1, 4);
    grid->addWidget(Named(caption("Module A:"), "lblModuleA"), 2, 3);
    grid->addWidget(lblModuleAVal, 2, 4);
    grid->addWidget(Named(caption("Module B:"), "lblModuleB"), 3, 3);
    grid->addWidget(lblModuleBVal, 3, 4);
    main->addWidget(gbx);

    auto* pnl = Named(new QGroupBox(content), "pnlCalibration");
    auto* pnlLayout = new QVBoxLayout(pnl);
    pgcCalibration = Named(new QTabWidget(pnl), "pgcCalibration");
    pnlLayout->addWidget(pgcCalibration);
    main->addWidget(pnl, 1);

    tbsSecurity = Named(new QWidget, "tbsSecurity");
    {
        auto* g = new QGridLayout(tbsSecurity);
        g->addWidget(new QLabel(QStringLiteral("Security String (max 10 chars):"), tbsSecurity), 0, 0);
        edtSecurity = Edit(tbsSecurity, QStringLiteral("edtSecurity"),
                           QStringLiteral("Text string for access control. Maximum 10 characters, case sensitive. "
                                          "Leave empty for no security."));
        edtSecurity->setMaxLength(TCalibrationBlock::kSecurityStringMax);
        // An access credential: typed and checked, never on show.
        edtSecurity->setEchoMode(QLineEdit::Password);
        g->addWidget(edtSecurity, 0, 1);
        g->setRowStretch(1, 1);
    }
    tbsStandard = Named(new QWidget, "tbsStandard");
    {
        auto* g = new QGridLayout(tbsStandard);
        g->addWidget(new QLabel(QStringLiteral("Raw"), tbsStandard), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Adjusted"), tbsStandard), 0, 4);
        struct TRow {
            const char* Caption;
            const char* CaptionName;
            const char* Raw;
            const char* OffsetLabel;
            const char* Edit;
            const char* Hint;
            const char* Adjusted;
        };
        const TRow rows[] = {
            {"Battery Volts:", "lblBattVolts", "BattVoltsRaw", "lblBattCal", "edtBattCal",
             "Allows trimming of internal battery voltage measurement. ", "BattVolts"},
            {"Supply Volts:", "lblSupplyVolts", "SupplyVoltsRaw", "lblSupplyCal", "edtSupplyCal",
             "Allows trimming of internal supply voltage measurement. ", "SupplyVolts"},
            {"Charge Current:", "lblChargeCurrent", "ChargeCurrentRaw", "lblChargeCal", "edtChargeCal",
             "Allows trimming of internal charger current measurement. ", "ChargeCurrent"},
            {"Temperature:", "lblTemp", "TemperatureRaw", "lblTempCal", "edtTempCal",
             "Allows trimming of internal temperature measurement. ", "Temperature"},
        };
        int r = 1;
        for (const TRow& row : rows) {
            QWidget* cells[] = {
                Named(new QLabel(QString::fromLatin1(row.Caption), tbsStandard), row.CaptionName),
                Named(new QLabel(QStringLiteral("N/A"), tbsStandard), row.Raw),
                Named(new QLabel(QStringLiteral("Offset:"), tbsStandard), row.OffsetLabel),
                Edit(tbsStandard, QString::fromLatin1(row.Edit), QString::fromLatin1(row.Hint)),
                Named(new QLabel(QStringLiteral("N/A"), tbsStandard), row.Adjusted),
            };
            for (int c = 0; c < 5; ++c)
                g->addWidget(cells[c], r, c);
            auto* edit = static_cast<QLineEdit*>(cells[3]);
            edit->setText(QStringLiteral("0"));
            if (r == 1) {
                edtBattCal = edit;
                std::copy(std::begin(cells), std::end(cells), FBatteryRow.begin());
            } else if (r == 2) {
                edtSupplyCal = edit;
            } else if (r == 3) {
                edtChargeCal = edit;
                std::copy(std::begin(cells), std::end(cells), FChargeRow.begin());
            } else {
                edtTempCal = edit;
            }
            ++r;
        }
        g->addWidget(Named(new QLabel(QStringLiteral("Temperature Zero Reference (mV):"), tbsStandard),
                           "lblTamrixTempZero"), r, 0);
        edtTamrixTempZero = Edit(tbsStandard, QStringLiteral("edtTamrixTempZero"));
        g->addWidget(edtTamrixTempZero, r++, 1);
        auto* rtc = Named(new QLabel(QStringLiteral("RTC Calibration:"), tbsStandard), "lblRTCCal");
        g->addWidget(rtc, r, 0);
        FChargeRow[5] = rtc;
        // RTC drift trimming: no field of the block holds it, so it is shown
        // for no model and never collected.
        auto* spnRTCCal = Named(new QSpinBox(tbsStandard), "spnRTCCal");
        spnRTCCal->setToolTip(QStringLiteral("Allows trimming of RTC drift.  Default = 0."));
        spnRTCCal->setRange(-32768, 32767);
        g->addWidget(spnRTCCal, r, 1);
        FChargeRow[6] = spnRTCCal;
        g->setRowStretch(r + 1, 1);
    }
    tbsAnalogueInputs = Named(new QWidget, "tbsAnalogueInputs");
    {
        auto* g = new QGridLayout(tbsAnalogueInputs);
        g->addWidget(new QLabel(QStringLiteral("Low (-20°C)"), tbsAnalogueInputs), 0, 2);
        FHighHeadings[0] = new QLabel(QStringLiteral("High (25°C)"), tbsAnalogueInputs);
        FHighHeadings[1] = new QLabel(QStringLiteral("Zero"), tbsAnalogueInputs);
        FHighHeadings[2] = new QLabel(QStringLiteral("Span"), tbsAnalogueInputs);
        g->addWidget(FHighHeadings[0], 0, 4);
        g->addWidget(new QLabel(QStringLiteral("Raw"), tbsAnalogueInputs), 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Zero"), tbsAnalogueInputs), 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Span"), tbsAnalogueInputs), 1, 3);
        g->addWidget(FHighHeadings[1], 1, 4);
        g->addWidget(FHighHeadings[2], 1, 5);
        for (int n = 1; n <= 4; ++n) {
            const QString s = QString::number(n);
            FAinCaptions[n - 1] = new QLabel(QStringLiteral("AIN %1:").arg(n), tbsAnalogueInputs);
            edtAIRaw[n - 1] = Edit(tbsAnalogueInputs, QStringLiteral("edtAIRaw") + s, QStringLiteral("Zero value."));
            edtAIRaw[n - 1]->setEnabled(false);
            edtAIZero[n - 1] = Edit(tbsAnalogueInputs, QStringLiteral("edtAIZero") + s, QStringLiteral("Zero value."));
            edtAISpan[n - 1] = Edit(tbsAnalogueInputs, QStringLiteral("edtAISpan") + s, QStringLiteral("Span value."));
            edtAIZeroHigh[n - 1] =
                Edit(tbsAnalogueInputs, QStringLiteral("edtAIZero%1High").arg(n), QStringLiteral("Zero value."));
            edtAISpanHigh[n - 1] =
                Edit(tbsAnalogueInputs, QStringLiteral("edtAISpan%1High").arg(n), QStringLiteral("Span value."));
            QWidget* cells[] = {FAinCaptions[n - 1], edtAIRaw[n - 1], edtAIZero[n - 1], edtAISpan[n - 1],
                                edtAIZeroHigh[n - 1], edtAISpanHigh[n - 1]};
            for (int c = 0; c < 6; ++c)
                g->addWidget(cells[c], n + 1, c);
        }
        z = Named(new QPushButton(QStringLiteral("Copy  to  Low Zero"), tbsAnalogueInputs), "z");
        btnCopyToSpan = Named(new QPushButton(QStringLiteral("Copy  to  Low Span"), tbsAnalogueInputs), "btnCopyToSpan");
        btnCopyToZeroHigh =
            Named(new QPushButton(QStringLiteral("Copy to High Zero"), tbsAnalogueInputs), "btnCopyToZeroHigh");
        btnCopyToSpanHigh =
            Named(new QPushButton(QStringLiteral("Copy to High Span"), tbsAnalogueInputs), "btnCopyToSpanHigh");
        g->addWidget(z, 6, 2);
        g->addWidget(btnCopyToSpan, 6, 3);
        g->addWidget(btnCopyToZeroHigh, 6, 4);
        g->addWidget(btnCopyToSpanHigh, 6, 5);
        g->setRowStretch(7, 1);
    }
    tbsAnalogueOutputs = Named(new QWidget, "tbsAnalogueOutputs");
    {
        auto* g = new QGridLayout(tbsAnalogueOutputs);
        g->addWidget(new QLabel(QStringLiteral("Zero"), tbsAnalogueOutputs), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Span"), tbsAnalogueOutputs), 0, 2);
        for (int n = 1; n <= 8; ++n) {
            const QString caption =
                QStringLiteral("AO%1 (%2):").arg((n + 1) / 2).arg(n % 2 ? QStringLiteral("V") : QStringLiteral("mA"));
            FAORowCaptions[n - 1] = new QLabel(caption, tbsAnalogueOutputs);
            edtAOZero[n - 1] = Edit(tbsAnalogueOutputs, QStringLiteral("edtAOZero%1").arg(n), QStringLiteral("Zero value."));
            edtAOSpan[n - 1] = Edit(tbsAnalogueOutputs, QStringLiteral("edtAOSpan%1").arg(n), QStringLiteral("Span value."));
            g->addWidget(FAORowCaptions[n - 1], n, 0);
            g->addWidget(edtAOZero[n - 1], n, 1);
            g->addWidget(edtAOSpan[n - 1], n, 2);
            // Only AO1 is calibrated here.
            const bool shown = n <= kShownOutputPairs;
            FAORowCaptions[n - 1]->setVisible(shown);
            edtAOZero[n - 1]->setVisible(shown);
            edtAOSpan[n - 1]->setVisible(shown);
        }
        g->setRowStretch(9, 1);
    }
    tbsBrellowGT = Named(new QWidget, "tbsBrellowGT");
    {
        auto* l = new QVBoxLayout(tbsBrellowGT);
        btnBrellowGTLock = Named(new QPushButton(QStringLiteral("Lock File System"), tbsBrellowGT), "btnBrellowGTLock");
        btnBrellowGTLock->setEnabled(false); // until a Brellow GT is shown
        l->addWidget(btnBrellowGTLock);
        l->addStretch();
    }
    tbsTamrixK8 = Named(new QWidget, "tbsTamrixK8");
    {
        auto* l = new QGridLayout(tbsTamrixK8);
        const char* groups[][2] = {{"gbxAInVolts", "chkDoAin1"}, {"gbxAInCurrent", "chkDoAin2"},
                                   {"gbxDedIn", "chkDoDedIn"}, {"gbxAOut", "chkDoAOut"}};
        // Each group says which inputs it holds, and its check box says what
        // it chooses, so that no two read alike.
        const char* titles[] = {"Analog In (Voltage)", "Analog In (4-20 mA)", "Dedicated Inputs", "Analog Out"};
        for (int i = 0; i < 4; ++i) {
            auto* box = Named(new QGroupBox(QString::fromLatin1(titles[i]), tbsTamrixK8), groups[i][0]);
            auto* bl = new QVBoxLayout(box);
            FK8Steps[i] = Named(new QCheckBox(QStringLiteral("Calibrate ") + QString::fromLatin1(titles[i]), box),
                                groups[i][1]);
            FK8Steps[i]->setChecked(true);
            bl->addWidget(FK8Steps[i]);
            auto* rows = new QGridLayout;
            int r = 0;
            for (const TK8Label& k : kK8Labels) {
                if (k.Group != i)
                    continue;
                rows->addWidget(new QLabel(QString::fromLatin1(k.Caption), box), r, 0);
                rows->addWidget(new QLabel(QStringLiteral("m"), box), r, 1);
                rows->addWidget(Named(new QLabel(box), k.M), r, 2);
                rows->addWidget(new QLabel(QStringLiteral("c"), box), r, 3);
                rows->addWidget(Named(new QLabel(box), k.C), r, 4);
                ++r;
            }
            bl->addLayout(rows);
            l->addWidget(box, i / 2, i % 2);
        }
    }
    pgcCalibration->addTab(tbsSecurity, QStringLiteral("Security"));
    pgcCalibration->addTab(tbsStandard, QStringLiteral("Standard"));
    pgcCalibration->addTab(tbsAnalogueInputs, QStringLiteral("Analogue Inputs"));
    pgcCalibration->addTab(tbsAnalogueOutputs, QStringLiteral("Analogue Outputs"));
    pgcCalibration->addTab(tbsBrellowGT, QStringLiteral("Brellow GT"));
    pgcCalibration->addTab(tbsTamrixK8, QStringLiteral("Tamrix K8"));

    connect(btnIncSerialNumber, &QPushButton::clicked, this, [this] { btnIncSerialNumberClick(); });
    connect(btnBrellowGTLock, &QPushButton::clicked, this, [this] { btnBrellowGTLockClick(); });
    const auto copy = [this](std::array<QLineEdit*, 4>& target) {
        const TCalibrationBlock block(LoggerProfile ? LoggerProfile->CalibrationBlock : QByteArray());
        ShowEntries(CalibrationTableToFields(block, Locale(), QDate::currentDate()));
        for (int n = 1; n <= 4; ++n)
            target[n - 1]->setText(QString::number(block.AIRaw(n)));
    };
    connect(z, &QPushButton::clicked, this, [this, copy] { copy(edtAIZero); });
    connect(btnCopyToSpan, &QPushButton::clicked, this, [this, copy] { copy(edtAISpan); });
    connect(btnCopyToZeroHigh, &QPushButton::clicked, this, [this, copy] { copy(edtAIZeroHigh); });
    connect(btnCopyToSpanHigh, &QPushButton::clicked, this, [this, copy] { copy(edtAISpanHigh); });
}

QLocale TfrCalibration::Locale() const
{
    return QLocale();
}

void TfrCalibration::ApplyLayout()
{
    const int type = LoggerProfile ? LoggerProfile->Type : 0;
    const TCalibrationLayout l = CalibrationLayoutFor(type);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsSecurity), l.Security);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsStandard), l.Standard);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsAnalogueInputs), l.Inputs);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsAnalogueOutputs), l.Outputs);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsBrellowGT), l.BrellowGT);
    pgcCalibration->setTabVisible(pgcCalibration->indexOf(tbsTamrixK8), l.TamrixK8);
    btnBrellowGTLock->setEnabled(IsBrellowGT(type));
    for (QWidget* w : FBatteryRow)
        w->setVisible(l.BatteryRow);
    for (QWidget* w : FChargeRow)
        if (w)
            w->setVisible(false);
    for (int n = 1; n <= 4; ++n) {
        const bool shown = n <= l.InputCount;
        for (QWidget* w : {static_cast<QWidget*>(FAinCaptions[n - 1]), static_cast<QWidget*>(edtAIRaw[n - 1]),
                           static_cast<QWidget*>(edtAIZero[n - 1]), static_cast<QWidget*>(edtAISpan[n - 1])})
            w->setVisible(shown);
        const bool high = l.HighColumn && n == 1;
        edtAIZeroHigh[n - 1]->setVisible(high);
        edtAISpanHigh[n - 1]->setVisible(high);
    }
    for (QLabel* h : FHighHeadings)
        h->setVisible(l.HighColumn);
    for (QWidget* w : {static_cast<QWidget*>(lblIMEI), static_cast<QWidget*>(edtIMEI),
                       static_cast<QWidget*>(lblIMSI), static_cast<QWidget*>(edtIMSI)})
        w->setVisible(l.ImeiImsi);
}

void TfrCalibration::ShowEntries(const TCalibrationEntries& e)
{
    for (int n = 1; n <= 4; ++n) {
        edtAIZero[n - 1]->setText(e.AIZero[n - 1]);
        edtAISpan[n - 1]->setText(e.AISpan[n - 1]);
        edtAIZeroHigh[n - 1]->setText(e.AIZeroHigh[n - 1]);
        edtAISpanHigh[n - 1]->setText(e.AISpanHigh[n - 1]);
    }
    for (int n = 1; n <= 8; ++n) {
        edtAOZero[n - 1]->setText(e.AOZero[n - 1]);
        edtAOSpan[n - 1]->setText(e.AOSpan[n - 1]);
    }
}

void TfrCalibration::Initialise()
{
    FrameName = QStringLiteral("CALIBRATION");
    if (!LoggerProfile)
        return;
    ApplyLayout();
    const int type = LoggerProfile->Type;
    TCalibrationBlock block(LoggerProfile->CalibrationBlock);
    // A board never written shows no serial number and PCB revision "1.0".
    block.RepairUnsetIdentity();
    const QDate today = (WindowClock ? WindowClock->NowUtc() : QDateTime::currentDateTimeUtc()).toLocalTime().date();
    TCalibrationEntries e = CalibrationTableToFields(block, Locale(), today);
    if (e.SerialNo.isEmpty()) {
        e.PCBRev = ReadRegString(QStringLiteral("LastPCBRevision"), QString());
        const qint64 zeroRef = (type == 8 || type == 12) ? 940000 : 776000;
        block.SetNumber(CalField::TempZeroRef, zeroRef);
        e.TempZeroRef = Locale().toString(zeroRef / 1000.0, 'f', 1);
    }
    // A revision never written is shown as "1.0" but stays as the logger
    // holds it until the user changes it: a send writes back its bytes.
    FOpened = block;
    if (TCalibrationBlock(LoggerProfile->CalibrationBlock).IsUnset(CalField::PCBRev))
        FOpened.CopyField(CalField::PCBRev, TCalibrationBlock(LoggerProfile->CalibrationBlock));
    // Another device than the one shown before (a board swapped on the
    // bench cable and retrieved): nothing of the one before stays, its
    // QC lock included.
    const bool anotherDevice = !SameNameKey(e.SerialNo, FShownSerial) || e.SerialNo.isEmpty();
    lblModel->setText(e.Model);
    edtSerialNo->setText(e.SerialNo);
    edtPCBRev->setText(e.PCBRev);
    lblFirmware->setText(e.Firmware);
    lblMemory->setText(e.Memory);
    lblStorage->setText(StorageText(static_cast<int>(block.Number(CalField::ConfigFlags)), type));
    // A date no calendar holds (month 33, erased 0xFFFF) is held: shown as
    // the bytes it is, and sent back so until the user sets a date. 0 is no
    // date, and stays 0.
    ShowPcbDate(dtpPCBManufacture, quint16(block.Number(CalField::ManufactureDate)), today);
    edtIMEI->setText(e.IMEI);
    edtIMSI->setText(e.IMSI);
    // The whole string the logger holds, however long: cut, it would be
    // sent back as a change nobody made.
    edtSecurity->setMaxLength(std::max(TCalibrationBlock::kSecurityStringMax, int(e.Security.size())));
    edtSecurity->setText(e.Security);
    edtBattCal->setText(e.BattCal);
    edtSupplyCal->setText(e.SupplyCal);
    edtChargeCal->setText(e.ChargeCal);
    edtTempCal->setText(e.TempCal);
    edtTamrixTempZero->setText(e.TempZeroRef);
    for (int n = 1; n <= 4; ++n)
        edtAIRaw[n - 1]->setText(QString::number(block.AIRaw(n)));
    ShowEntries(e);
    ShowReadings(block);
    if (IsK8Family(type)) {
        const auto fitted = [this](int bits) {
            return (quint16(LoggerProfile->LogFlags) & bits) == bits ? QStringLiteral("Cellular") : QStringLiteral("None");
        };
        lblModuleAVal->setText(fitted(0x040F));
        lblModuleBVal->setText(fitted(0x08F0));
        // A pair the device has not calibrated leaves its labels as they
        // were: empty for another device than the one shown before.
        if (anotherDevice)
            for (const TK8Label& k : kK8Labels) {
                findChild<QLabel*>(QString::fromLatin1(k.M))->clear();
                findChild<QLabel*>(QString::fromLatin1(k.C))->clear();
            }
        ShowK8Table();
    }
    const QString shownBefore = FShownSerial;
    FShownSerial = e.SerialNo;
    if (FFirstOpen) {
        FFirstOpen = false;
        const TCalibrationLayout l = CalibrationLayoutFor(type);
        QWidget* page = l.FirstPage == TCalibrationLayout::TPage::TamrixK8   ? tbsTamrixK8
                        : l.FirstPage == TCalibrationLayout::TPage::BrellowGT ? tbsBrellowGT
                                                                              : tbsSecurity;
        pgcCalibration->setCurrentWidget(page);
        btnIncSerialNumber->setFocus();
        // A device whose QC has passed opens locked.
        (void)LookUpQcState(e.SerialNo);
    } else if (!SameNameKey(e.SerialNo, shownBefore)) {
        // The lock is the device's own: one that passed QC is locked, one
        // that did not is not. The same device keeps the lock as it was
        // (Unlock Calibration, a send).
        (void)LookUpQcState(e.SerialNo);
    }
    SetEditLock();
}

bool TfrCalibration::LookUpQcState(const QString& serial)
{
    // A board without a number has no record: nothing under an empty
    // number can lock it.
    if (serial.isEmpty()) {
        FQcStateUnknown = false;
        FLocked = false;
        return true;
    }
    const auto row = Database().FindLoggerDetails(serial);
    if (!row.Ok()) {
        // Whether the device passed QC is not known: it stays locked until
        // the database answers (Unlock Calibration asks again).
        FLocked = true;
        FQcStateUnknown = true;
        if (WindowPrompter)
            WindowPrompter->ShowMessageBox(QString::fromLatin1(kQcStateUnknown) + row.Error(), TDialogType::Error,
                                           TButton::Ok);
        return false;
    }
    FQcStateUnknown = false;
    FLocked = row.Value() && row.Value()->QC_Complete;
    return true;
}

void TfrCalibration::ShowReadings(const TCalibrationBlock& b)
{
    const QLocale locale = Locale();
    const auto number = [&b](const TCalFieldDef& f) { return double(b.Number(f)); };
    const auto set = [this](const char* name, const QString& text) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(text);
    };
    const QString volts = QStringLiteral(" V");
    set("BattVoltsRaw", OneOrTwoDecimals((number(CalField::BattVolts) - number(CalField::BattCal)) / 100, locale) + volts);
    set("BattVolts", OneOrTwoDecimals(number(CalField::BattVolts) / 100, locale) + volts);
    set("SupplyVoltsRaw",
        OneOrTwoDecimals((number(CalField::SupplyVolts) - number(CalField::SupplyCal)) / 100, locale) + volts);
    set("SupplyVolts", OneOrTwoDecimals(number(CalField::SupplyVolts) / 100, locale) + volts);
    set("ChargeCurrentRaw",
        QString::number(b.Number(CalField::ChargeCurrent) - b.Number(CalField::ChargeCal)) + QStringLiteral(" mA"));
    set("ChargeCurrent", QString::number(b.Number(CalField::ChargeCurrent)) + QStringLiteral(" mA"));
    const QString degrees = QStringLiteral(" °C");
    set("TemperatureRaw",
        locale.toString((number(CalField::Temperature) - number(CalField::TempCal)) / 10, 'f', 1) + degrees);
    set("Temperature", locale.toString(number(CalField::Temperature) / 10, 'f', 1) + degrees);
}

void TfrCalibration::ShowK8Table()
{
    if (!LoggerProfile->K8CalibrationTable || LoggerProfile->K8CalibrationTable->size() < K8Table::kSize)
        return;
    const QByteArray& table = *LoggerProfile->K8CalibrationTable;
    const auto word = [&table](int offset) {
        return quint16(quint8(table[offset]) | (quint8(table[offset + 1]) << 8));
    };
    const QLocale locale = Locale();
    for (const TK8Label& k : kK8Labels) {
        // 0xFFFF: not calibrated; the label keeps what it showed.
        const quint16 m = word(k.Offset);
        if (m != 0xFFFF) {
            QString text = locale.toString(m / 16384.0, 'f', 4);
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(locale.decimalPoint()))
                text.chop(locale.decimalPoint().size());
            findChild<QLabel*>(QString::fromLatin1(k.M))->setText(text);
        }
        const quint16 c = word(k.Offset + 2);
        if (c != 0xFFFF)
            findChild<QLabel*>(QString::fromLatin1(k.C))->setText(QString::number(c));
    }
}

QDate TfrCalibration::PcbDate() const
{
    return dtpPCBManufacture->date() == kUnsetPcbDate ? QDate() : dtpPCBManufacture->date();
}

TCalibrationEntries TfrCalibration::Entries() const
{
    TCalibrationEntries e;
    e.Model = lblModel->text();
    e.SerialNo = edtSerialNo->text();
    e.PCBRev = edtPCBRev->text();
    e.PCBManufacture = PcbDate();
    e.Firmware = lblFirmware->text();
    e.Memory = lblMemory->text();
    e.Security = edtSecurity->text();
    e.IMEI = edtIMEI->text();
    e.IMSI = edtIMSI->text();
    e.BattCal = edtBattCal->text();
    e.SupplyCal = edtSupplyCal->text();
    e.ChargeCal = edtChargeCal->text();
    e.TempCal = edtTempCal->text();
    e.TempZeroRef = edtTamrixTempZero->text();
    for (int n = 1; n <= 4; ++n) {
        e.AIZero[n - 1] = edtAIZero[n - 1]->text();
        e.AISpan[n - 1] = edtAISpan[n - 1]->text();
        e.AIZeroHigh[n - 1] = edtAIZeroHigh[n - 1]->text();
        e.AISpanHigh[n - 1] = edtAISpanHigh[n - 1]->text();
    }
    for (int n = 1; n <= 8; ++n) {
        e.AOZero[n - 1] = edtAOZero[n - 1]->text();
        e.AOSpan[n - 1] = edtAOSpan[n - 1]->text();
    }
    return e;
}

void TfrCalibration::SetLocked(bool locked)
{
    FLocked = locked;
    SetEditLock();
}

void TfrCalibration::SetEditLock()
{
    const bool unlocked = !FLocked;
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e->objectName().startsWith(QStringLiteral("edtAIRaw")) || e->parent() == dtpPCBManufacture
            || qobject_cast<QDateEdit*>(e->parentWidget()))
            continue;
        e->setEnabled(unlocked);
    }
    for (QCheckBox* c : findChildren<QCheckBox*>())
        c->setEnabled(unlocked);
    dtpPCBManufacture->setEnabled(unlocked);
    const int type = LoggerProfile ? LoggerProfile->Type : 0;
    const TCalibrationLayout l = CalibrationLayoutFor(type);
    z->setVisible(unlocked);
    btnCopyToSpan->setVisible(unlocked);
    btnCopyToZeroHigh->setVisible(unlocked && l.HighColumn);
    btnCopyToSpanHigh->setVisible(unlocked && l.HighColumn);
    btnIncSerialNumber->setVisible(unlocked);
    btnBrellowGTLock->setVisible(unlocked && l.BrellowGT);
}

TManufacturingDb& TfrCalibration::Database()
{
    if (!FDb)
        FDb = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(Globals().BaseFolder));
    return *FDb;
}

void TfrCalibration::tmrKeepAliveTimer()
{
    FKeepAlive->Tick();
}

std::optional<TCalibrationScreen> TfrCalibration::ScreenFromControls(bool outputDefaults)
{
    const std::optional<TCalibrationBlock> block = BlockFromEntries(Entries(), FOpened, outputDefaults);
    if (!block)
        return std::nullopt;
    TCalibrationScreen screen;
    screen.Block = *block;
    screen.SerialNo = edtSerialNo->text();
    screen.SecurityString = edtSecurity->text();
    screen.PCBRev = edtPCBRev->text();
    screen.PCBManufacture = PcbDate();
    return screen;
}

std::optional<TCalibrationBlock> TfrCalibration::BlockFromEntries(const TCalibrationEntries& entries,
                                                                   const TCalibrationBlock& opened,
                                                                   bool outputDefaults)
{
    const QDate today = (WindowClock ? WindowClock->NowUtc() : QDateTime::currentDateTimeUtc()).toLocalTime().date();
    const TCollectedBlock collected = FieldsToCalibrationTable(entries, opened, LoggerProfile->CommsAddr,
                                                               LoggerProfile->Type, Locale(), today, outputDefaults);
    // Every refused entry is named; then nothing goes on.
    for (const QString& m : collected.Messages)
        WindowPrompter->ShowMessageBox(m, TDialogType::Error, TButton::Ok);
    if (!collected.Block) {
        if (!collected.Error.isEmpty())
            WindowPrompter->ShowMessageBox(collected.Error, TDialogType::Error, TButton::Ok);
        return std::nullopt;
    }
    return collected.Block;
}

bool TfrCalibration::CanWorkWithDevice() const
{
    return LoggerComms && LoggerProfile && WindowPrompter && WindowClock;
}

bool TfrCalibration::SendFromScreen(bool quiet, std::optional<TManufacturingDb::TDetailsSave> agreed)
{
    if (!CanWorkWithDevice())
        return false;
    const std::optional<TCalibrationScreen> screen = ScreenFromControls();
    if (!screen)
        return false;
    return SendScreen(*screen, quiet, agreed);
}

bool TfrCalibration::SendScreen(const TCalibrationScreen& screen, bool quiet,
                                std::optional<TManufacturingDb::TDetailsSave> agreed)
{
    if (!CanWorkWithDevice())
        return false;
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return false;
    const TBusyMark busy(FBusy);
    FKeepAlive->Restart();
    TCalibrationWriter writer(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
    const bool ok = writer.WriteCalibrationTable(screen, quiet, agreed);
    if (ok)
        Initialise();
    return ok;
}

void TfrCalibration::btnK8CalibClick()
{
    if (!CanWorkWithDevice() || FBenchRun)
        return;
    TK8BenchChoice choice;
    choice.Ain1 = FK8Steps[0]->isChecked();
    choice.Ain2 = FK8Steps[1]->isChecked();
    choice.DedicatedIn = FK8Steps[2]->isChecked();
    choice.AOut = FK8Steps[3]->isChecked();
    const QString serial = edtSerialNo->text();
    // The run's sends and records go under this number: one the logger
    // cannot go by is refused before any instrument is touched.
    if (const TSerialNumber::TParsed number =
            TSerialNumber::Parse(serial, LoggerProfile->Type, Tr(Serialstr::FieldSerialNumber));
        !number.Ok()) {
        WindowPrompter->ShowMessageBox(number.Message + Tr(Serialstr::NothingSent), TDialogType::Error,
                                       TButton::Ok);
        return;
    }
    // What the run sends after each step and records at its end is the
    // screen as it was at the press: the number confirmed below, and no
    // other, goes to the logger and the database.
    std::optional<TCalibrationScreen> screen = ScreenFromControls();
    if (!screen)
        return;
    screen->SerialNo = serial;
    // The run is one command: its steps, sends and records.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // The run puts the number into every table it sends and records it: a
    // number on record for another device is asked about once, naming both
    // numbers, before the logger or an instrument is touched.
    std::optional<TManufacturingDb::TDetailsSave> save;
    {
        const TBusyMark busy(FBusy);
        TCalibrationWriter writer(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
        save = writer.ConfirmSerialNumber(serial);
    }
    if (!save)
        return;
    TK8BenchCalibration run(*LoggerComms, *LoggerProfile, *WindowPrompter, *WindowClock, TBenchSettings::Load());
    run.OnStatus = [this](const QString& text, bool refresh) { Status(text, refresh); };
    run.OnLabel = [this](const QString& name, const QString& text) {
        if (auto* label = findChild<QLabel*>(name))
            label->setText(text);
    };
    run.WriteCalibrationTable = [this, pressed = *screen, agreed = *save] {
        (void)SendScreen(pressed, true, agreed);
    };
    run.OnCompleted = [this, pressed = *screen, agreed = *save] { RecordBenchRun(pressed, agreed); };
    // The frame is refused to the window until the run has returned, an
    // exception included.
    struct TRunMark {
        TK8BenchCalibration*& Mark;
        ~TRunMark() { Mark = nullptr; }
    } mark{FBenchRun};
    FBenchRun = &run;
    (void)run.Run(choice, serial);
}

void TfrCalibration::RecordBenchRun(const TCalibrationScreen& screen, TManufacturingDb::TDetailsSave save)
{
    TCalibrationWriter writer(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
    (void)writer.RecordSentK8Table(screen, save);
    Initialise();
}

void TfrCalibration::btnBrellowGTLockClick()
{
    if (!WindowPrompter)
        return;
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    const TBusyMark busy(FBusy);
    FKeepAlive->Restart();
    (void)::btnBrellowGTLockClick(LoggerComms, *WindowPrompter);
}

bool TfrCalibration::OperationRunning() const
{
    // A conversation with the device or the database (a send, Make Next, a
    // restore, the keep-alive) holds the window as the bench run does.
    return FBusy || (FBenchRun && FBenchRun->Running());
}

bool TfrCalibration::CanLeave()
{
    if (!FBenchRun)
        return true;
    if (WindowPrompter)
        WindowPrompter->ShowMessageBox(Tr(Benchstr::RunInProgress), TDialogType::Warning, TButton::Ok);
    return false;
}

void TfrCalibration::btnIncSerialNumberClick()
{
    if (!CanWorkWithDevice())
        return;
    std::optional<TCalibrationScreen> screen = ScreenFromControls();
    if (!screen)
        return;
    // The number taken from the database and its send are one command.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    const TBusyMark busy(FBusy);
    FKeepAlive->Restart();
    TCalibrationWriter writer(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
    writer.OnBusy = [this](bool busy) {
        if (busy) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            Status(QString::fromLatin1(kTakingSerial), true);
        } else {
            QGuiApplication::restoreOverrideCursor();
            Status(QString(), false);
        }
    };
    const TMakeNextResult r = writer.MakeNextSerial(*screen);
    // After a failed send the number went back to the database, where
    // another station may take it: the screen keeps what the device holds.
    if (r == TMakeNextResult::Cancelled || r == TMakeNextResult::NoSerials || r == TMakeNextResult::Unreadable
        || r == TMakeNextResult::DbError || r == TMakeNextResult::SendFailed || r == TMakeNextResult::Refused)
        return;
    edtSerialNo->setText(screen->SerialNo);
    edtSecurity->setText(screen->SecurityString);
    edtPCBRev->setText(screen->PCBRev);
    if (screen->PCBManufacture.isValid())
        dtpPCBManufacture->setDate(screen->PCBManufacture);
    if (r == TMakeNextResult::Sent)
        Initialise();
}

void TfrCalibration::ActionUpdate(QAction& action)
{
    const bool connected = LoggerComms && LoggerComms->Connected();
    switch (action.data().toInt()) {
    case kSendCalibrationTag:
    case kRetrieveCalibrationTag:
    case kRestoreCalibrationTag:
    case kQcChecksTag:
    case kCheckSwvTag:
        action.setEnabled(!FLocked && connected);
        break;
    case kK8CalibTag:
        action.setEnabled(!FLocked && connected && LoggerProfile && IsK8Family(LoggerProfile->Type));
        break;
    case kUnlockCalibrationTag:
        action.setEnabled(FLocked && connected);
        break;
    default:
        break;
    }
}

void TfrCalibration::ActionExecute(QAction& action)
{
    // Another of the frame's conversations with the device (the keep-alive,
    // an action whose wait let this one in) gets 2.5 s to end.
    if (FBusy && WindowClock)
        (void)WaitUntil(*WindowClock, 2500, 50, [this] { return !FBusy; });
    // The bench run holds the window by its own running flag, and its end
    // refreshes the window's actions with the run over: not under the mark.
    if (action.data().toInt() == kK8CalibTag) {
        if (!FLocked && !FBusy && LoggerProfile && IsK8Family(LoggerProfile->Type))
            btnK8CalibClick();
        return;
    }
    // Each command of the screen holds the device from its first request to
    // its last database write.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    const TBusyMark busy(FBusy);
    switch (action.data().toInt()) {
    case kSendCalibrationTag:
        if (!FLocked)
            SendFromScreen(false);
        break;
    case kRetrieveCalibrationTag:
        if (!FLocked)
            RetrieveCalibration();
        break;
    case kRestoreCalibrationTag:
        if (!FLocked && WindowPrompter
            && WindowPrompter->ShowMessageBox(QString::fromLatin1(kRestoreQuestion), TDialogType::Confirmation,
                                              TButton::Ok | TButton::Cancel)
                   == TModalResult::Ok)
            RestoreCalibrationFromDatabase();
        break;
    case kUnlockCalibrationTag:
        UnlockCalibration();
        break;
    case kCheckSwvTag:
        if (!FLocked)
            CheckSwv();
        break;
    case kQcChecksTag:
        if (!FLocked)
            PerformQcChecks();
        break;
    default:
        break;
    }
}

void TfrCalibration::RetrieveCalibration()
{
    if (!LoggerComms || !LoggerComms->Connected())
        return;
    FKeepAlive->Restart();
    // The device's block, LogFlags and K8 table into the profile; a failed
    // read is reported by the device object and leaves the screen as it is.
    if (LoggerComms->RefreshDeviceInfo() == TResultCode::Done)
        Initialise();
}

void TfrCalibration::RestoreCalibrationFromDatabase()
{
    if (!CanWorkWithDevice())
        return;
    const QString serial = edtSerialNo->text();
    TCalibrationWriter check(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
    if (!check.CheckedSerial(serial, Tr(Serialstr::FieldSerialNumber)))
        return;
    // The stored calibration gives the logger the number it is stored
    // under: another logger's only when the user agrees, asked with both
    // numbers. A board without a number yet (a new or repaired board)
    // takes it.
    const QString held =
        TSerialNumber::ToldText(TCalibrationBlock(LoggerProfile->CalibrationBlock).Text(CalField::SerialNo));
    if (!held.isEmpty() && !SameNameKey(held, serial)
        && WindowPrompter->ShowMessageBoxWithDefault(
               FormatText(Tr(Serialstr::RestoreOther), {held, serial, serial, held, serial}),
               TDialogType::Confirmation, TButton::YesNo, TButton::No)
               != TModalResult::Yes)
        return;
    const auto row = Database().FindLoggerDetails(serial);
    if (!row.Ok()) {
        WindowPrompter->ShowMessageBox(row.Error(), TDialogType::Error, TButton::Ok);
        return;
    }
    if (!row.Value() || row.Value()->CalibrationBlock.isEmpty()) {
        WindowPrompter->ShowMessageBox(QString::fromLatin1(kNoCalibrationInDatabase), TDialogType::Information,
                                       TButton::Ok);
        return;
    }
    const std::optional<TCalibrationBlock> stored = TCalibrationBlock::FromStored(row.Value()->CalibrationBlock);
    if (!stored) {
        WindowPrompter->ShowMessageBox(QString::fromLatin1(kIncompleteCalibrationInDatabase), TDialogType::Error,
                                       TButton::Ok);
        return;
    }
    // The stored calibration goes to the device as it is; the profile and
    // the screen take it once the device has it. The K8 family keeps its
    // calibration in the table: the latest stored value set, with the
    // stored identity, over what the profile's table holds besides.
    QByteArray table;
    if (IsK8Family(LoggerProfile->Type)) {
        const QByteArray base = LoggerProfile->K8CalibrationTable ? *LoggerProfile->K8CalibrationTable : QByteArray();
        const TStoredK8Table k8 = StoredK8Table(Database(), serial, base);
        switch (k8.Fetch.Outcome) {
        case TK8CalibrationFetch::TOutcome::Fetched:
            break;
        case TK8CalibrationFetch::TOutcome::NoDevice:
        case TK8CalibrationFetch::TOutcome::NoValues:
            WindowPrompter->ShowMessageBox(QString::fromLatin1(kNoCalibrationInDatabase), TDialogType::Information,
                                           TButton::Ok);
            return;
        case TK8CalibrationFetch::TOutcome::Failed:
            WindowPrompter->ShowMessageBox(k8.Fetch.Message, TDialogType::Error, TButton::Ok);
            return;
        }
        table = k8.Table;
        K8CalibrationTable::PutSerial(table, stored->Text(CalField::SerialNo));
        const QByteArray rev = stored->Bytes().mid(CalField::PCBRev.Offset, K8Table::kPCBRevWidth);
        table.replace(K8Table::kPCBRevOffset, K8Table::kPCBRevWidth, rev);
        const quint16 date = static_cast<quint16>(stored->Number(CalField::ManufactureDate));
        table[K8Table::kDateOffset] = char(date & 0xFF);
        table[K8Table::kDateOffset + 1] = char(date >> 8);
    }
    FKeepAlive->Restart();
    TCalibrationWriter writer(*LoggerComms, Database(), *WindowPrompter, *WindowClock);
    if (writer.RestoreCalibration(*stored, table))
        Initialise();
}

void TfrCalibration::UnlockCalibration()
{
    if (!WindowPrompter)
        return;
    if (FQcStateUnknown) {
        if (!LookUpQcState(edtSerialNo->text()))
            return;
        if (!FLocked) { // the database holds no QC pass: nothing to clear
            SetEditLock();
            return;
        }
    }
    // The lock follows the database: it opens only when the stored QC pass
    // was cleared.
    const auto cleared = Database().ClearQcComplete(edtSerialNo->text());
    if (!cleared.Ok()) {
        WindowPrompter->ShowMessageBox(cleared.Error(), TDialogType::Error, TButton::Ok);
        return;
    }
    if (!cleared.Value()) {
        WindowPrompter->ShowMessageBox(QString::fromLatin1(kNoCalibrationRecord), TDialogType::Error, TButton::Cancel);
        return;
    }
    SetLocked(false);
}

void TfrCalibration::PerformQcChecks()
{
    if (!LoggerProfile || !WindowPrompter || !WindowClock)
        return;
    // The checks go by the screen as it was at the press: the checklist
    // waits on the logger and on the operator, and what reaches the fields
    // meanwhile (typed, or put there by a refresh) is not what was checked.
    const QString serialAtPress = edtSerialNo->text();
    const TCalibrationEntries entriesAtPress = Entries();
    const TCalibrationBlock openedAtPress = FOpened;
    // A pass is recorded under the number on screen: one no device can go
    // by is refused before the checklist runs.
    if (const TSerialNumber::TParsed number =
            TSerialNumber::Parse(serialAtPress, LoggerProfile->Type, Tr(Serialstr::FieldSerialNumber));
        !number.Ok()) {
        WindowPrompter->ShowMessageBox(number.Message + Tr(Serialstr::NoQcRun),
                                       TDialogType::Error, TButton::Ok);
        return;
    }
    TQcContext context;
    context.Comms = LoggerComms;
    context.Profile = LoggerProfile;
    context.Db = &Database();
    context.Prompter = WindowPrompter;
    context.Clock = WindowClock;
    context.SerialOnScreen = serialAtPress;
    context.Locale = Locale();
    // The block the screen showed at the press: an output value shown as 0
    // is 0 here (a send gives it its default; the logger holds what it
    // shows). A refused entry is named when the checklist comes to it.
    context.ScreenBlock = [this, entriesAtPress, openedAtPress]() {
        return BlockFromEntries(entriesAtPress, openedAtPress, false);
    };
    TQcChecklist checklist(std::move(context));
    if (!checklist.Run())
        return; // the failing step's dialog was the report; nothing recorded
    // The pass is the checked device's: it is recorded only under the
    // number the device holds (the one its checklist showed), never under
    // another device's typed on screen and not sent.
    const QString held =
        TSerialNumber::ToldText(TCalibrationBlock(LoggerProfile->CalibrationBlock).Text(CalField::SerialNo));
    if (!SameNameKey(serialAtPress, held)) {
        WindowPrompter->ShowMessageBox(FormatText(Tr(Serialstr::QcNotHeld), {serialAtPress, held}),
                                       TDialogType::Error, TButton::Ok);
        SetLocked(false);
        return;
    }
    const auto recorded = Database().SetQcComplete(serialAtPress, QcStaffName(), WindowClock->NowUtc());
    if (!recorded.Ok()) {
        WindowPrompter->ShowMessageBox(recorded.Error(), TDialogType::Error, TButton::Ok);
        return;
    }
    if (!recorded.Value()) {
        WindowPrompter->ShowMessageBox(QString::fromLatin1(kQcNoCalibrationRecord), TDialogType::Error,
                                       TButton::Cancel);
        SetLocked(false);
        return;
    }
    SetLocked(true);
}

void TfrCalibration::CheckSwv()
{
    if (!LoggerComms || !WindowClock)
        return;
    // Each step's result is checked: a step that failed ends the check and is
    // told, naming it, so the check never reads as done when it was not. The
    // programs once stopped are started again whatever the check did, unless
    // the logger is gone.
    const auto fail = [this](const char* text, TResultCode r) {
        const TCommandEnd end = LoggerComms ? CommandEndWithNoted(r, *LoggerComms, QString())
                                            : CommandEndOf(r, nullptr, QString());
        if (WindowPrompter && end.Outcome != TCommandOutcome::Cancelled
            && end.Outcome != TCommandOutcome::ClosedByProgram)
            WindowPrompter->ShowMessageBox(WithOutcomeCause(QString::fromLatin1(text), end, r), TDialogType::Error,
                                           TButton::Ok);
    };
    // An Abort ends what the check has still to do, never the way back: once
    // the stop was taken the programs are started again, and one box tells the
    // Abort and whether the logger logs again.
    const auto abortPressed = [this] { return LoggerComms && LoggerComms->AbortCheck && LoggerComms->AbortCheck(); };
    const auto backAfterAbort = [this] {
        const TResultCode r = LoggerComms && LoggerComms->Connected() ? LoggerComms->RestartPrograms()
                                                                      : TResultCode::NoReply;
        if (!WindowPrompter)
            return;
        if (r == TResultCode::Done) {
            WindowPrompter->ShowMessageBox(QString::fromLatin1(kCheckSwvAborted), TDialogType::Information,
                                           TButton::Ok);
            return;
        }
        const TCommandEnd end = LoggerComms ? CommandEndWithNoted(r, *LoggerComms, QString())
                                            : CommandEndOf(r, nullptr, QString());
        WindowPrompter->ShowMessageBox(WithOutcomeCause(QString::fromLatin1(kCheckSwvAbortedStopped), end, r),
                                       TDialogType::Error, TButton::Ok);
    };
    const TResultCode stopped = LoggerComms->StopProgram();
    if (stopped != TResultCode::Done) {
        fail(kCheckSwvNotStopped, stopped);
        return;
    }
    const TResultCode asked = LoggerComms->SendCheckSWV();
    if (asked == TResultCode::Cancelled || (asked == TResultCode::Done && abortPressed())) {
        backAfterAbort();
        return;
    }
    if (asked != TResultCode::Done) {
        const bool restarted =
            LoggerComms && LoggerComms->Connected() && LoggerComms->RestartPrograms() == TResultCode::Done;
        fail(restarted ? kCheckSwvNotAsked : kCheckSwvNotAskedStopped, asked);
        return;
    }
    (void)WaitFor(*WindowClock, kCheckSwvWaitMs, 50, abortPressed);
    if (!LoggerComms) {
        fail(kCheckSwvNotStarted, TResultCode::NoReply);
        return;
    }
    if (abortPressed()) {
        backAfterAbort();
        return;
    }
    const TResultCode started = LoggerComms->RestartPrograms();
    if (started != TResultCode::Done)
        fail(kCheckSwvNotStarted, started);
}
