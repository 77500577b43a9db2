#include "TQcChecklist.h"

#include "CalibrationCompare.h"
#include "Clock.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"

#include <cstdlib>

namespace {
// A clock this far from the PC's UTC time has not been synchronised; exactly
// one hour still passes.
constexpr qint64 kClockToleranceMs = 3600 * 1000;

constexpr const char* kK9FXQuestions[] = {
    "LCD plastic has been removed.",
    "Aerial resistance (at SMA connector) is approximately 1.2 ohms.",
    "All jumpers have been placed and are in their correct positions.",
    "Yellow Snap-Hat is in place at both ends.",
    "All PCB mounting screws are tightened correctly.",
    "18-way Connector is in place and labelled.",
    "Check to see if any of the required modifications have been done.",
    "Rubber RS232 Cap is installed.",
    "Hot glue applied to aerial connector(s).",
    "Glands are tight and have bungs.",
    "Battery is screwed in place correctly & voltage is >12.7V",
    nullptr, // the serial-number question
    "Check AOUT measures 5.00V with respect to GND.",
    "Check keypad is functioning.",
};
constexpr const char* kK8Questions[] = {
    "LCD plastic has been removed.",
    "Aerial resistance (at each SMA connector) is approximately 1 ohm and 105 ohms respectively.",
    "All jumpers have been placed and are in their correct positions.",
    "Is coin cell in place and orientated correctly?",
    "All PCB mounting screws are tightened correctly.",
    "Both IO connectors are in place and labelled.",
    "Has seal been inserted into enclosure lid?",
    "Have hinges been inserted correctly?",
    "Check to see if any of the required modifications have been done.",
    "Is the wing nut installed and earth wiring correct?",
    "Hot glue applied to aerial connector(s).",
    "Glands are tight and have bungs.",
    nullptr, // the serial-number question
    "Check AOUT measures 5.00V with respect to GND.",
    "Check keypad is functioning.",
};

QString SerialQuestion(const QString& serial, const char* where)
{
    return QStringLiteral("Check the serial number [") + serial + QStringLiteral("] matches the one on the ")
           + QLatin1String(where) + QStringLiteral(" of the unit.");
}
} // namespace

TQcChecklist::TQcChecklist(TQcContext context) : FContext(std::move(context)) {}

TCalibrationBlock TQcChecklist::ProfileBlock() const
{
    return TCalibrationBlock(FContext.Profile->CalibrationBlock);
}

bool TQcChecklist::Ask(TQcForm form, const QString& text)
{
    TPrompter& p = *FContext.Prompter;
    switch (form) {
    case TQcForm::Stop:
        p.ShowMessageBox(text, TDialogType::Error, TButton::Ok);
        return false;
    case TQcForm::Overridable:
        return p.ShowMessageBox(text, TDialogType::Error, TButton::Ok | TButton::Ignore) != TModalResult::Ok;
    case TQcForm::ValueToAccept:
        return p.ShowMessageBox(text, TDialogType::Information, TButton::Ok | TButton::Cancel) == TModalResult::Ok;
    case TQcForm::Question:
        return p.ShowMessageBox(text, TDialogType::Confirmation, TButton::YesNo) == TModalResult::Yes;
    case TQcForm::SkippableQuestion:
        return p.ShowMessageBox(text, TDialogType::Confirmation, TButton::YesNo | TButton::Ignore) != TModalResult::No;
    }
    return false;
}

bool TQcChecklist::ClockTest()
{
    TLoggerCommunication* comms = FContext.Comms;
    if (!comms || !comms->Connected())
        return true;
    QDateTime device;
    if (comms->ReadClock(device) != TResultCode::Done)
        return Ask(TQcForm::Stop, QStringLiteral("Unable to read clock on device."));
    // The loggers that run this test keep UTC: their fields are compared as read.
    const QDateTime asUtc(device.date(), device.time(), Qt::UTC);
    if (std::llabs(asUtc.msecsTo(FContext.Clock->NowUtc())) > kClockToleranceMs)
        return Ask(TQcForm::Stop, QStringLiteral("The clock has not been synchronised."));
    return true;
}

bool TQcChecklist::ConsistencyTest()
{
    const std::optional<TCalibrationBlock> screen = FContext.ScreenBlock ? FContext.ScreenBlock() : std::nullopt;
    if (!screen)
        return false; // the entry's own message was shown
    const TCalibrationBlock device = ProfileBlock();
    const int type = FContext.Profile->Type;
    if (const auto mismatch = FirstCalibrationMismatch(device, *screen, QString::fromLatin1(kLabelDatalogger),
                                                       QString::fromLatin1(kLabelScreen), type))
        return Ask(TQcForm::Stop, *mismatch);
    const TDatabaseCheck check = CheckCalibrationAgainstDatabase(*FContext.Db, FContext.SerialOnScreen, device, type);
    switch (check.Outcome) {
    case TDatabaseCheck::TOutcome::Match:
        return true;
    case TDatabaseCheck::TOutcome::NoRecord:
        FContext.Prompter->ShowMessageBox(check.Message, TDialogType::Information, TButton::Ok);
        return false;
    default:
        return Ask(TQcForm::Stop, check.Message);
    }
}

bool TQcChecklist::Questions(const char* const* texts, int count, int skippable)
{
    const QString serial = ProfileBlock().Text(CalField::SerialNo);
    for (int i = 0; i < count; ++i) {
        const QString text = texts[i] ? QString::fromLatin1(texts[i]) : SerialQuestion(serial, "base");
        if (!Ask(i == skippable ? TQcForm::SkippableQuestion : TQcForm::Question, text))
            return false;
    }
    return true;
}

bool TQcChecklist::ChecklistK9FX()
{
    if (!ClockTest() || !ConsistencyTest())
        return false;
    const QString imei = ProfileBlock().Text(CalField::IMEI);
    if (imei.isEmpty()) {
        if (!Ask(TQcForm::Overridable, QStringLiteral("Cannot perform online check as IMEI is empty.")))
            return false;
    } else {
        const auto callIn = FContext.Db->LatestCallIn(imei);
        if (!callIn.Ok())
            return Ask(TQcForm::Stop, callIn.Error());
        if (callIn.Value()) {
            const QString when = callIn.Value()->DT.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!Ask(TQcForm::ValueToAccept, QStringLiteral("Unit last online at ") + when))
                return false;
        } else if (!Ask(TQcForm::Overridable, QStringLiteral("No record of this unit going online."))) {
            return false;
        }
    }
    return Questions(kK9FXQuestions, int(std::size(kK9FXQuestions)), 10);
}

bool TQcChecklist::ChecklistK8()
{
    return ClockTest() && ConsistencyTest() && Questions(kK8Questions, int(std::size(kK8Questions)), -1);
}

bool TQcChecklist::CheckBrellowGT()
{
    TLoggerCommunication* comms = FContext.Comms;
    if (!comms || comms->ReadSerialNumber() != TResultCode::Done)
        return Ask(TQcForm::Stop, QStringLiteral("Unable to retrieve Serial Number from device"));
    if (!Ask(TQcForm::Question, SerialQuestion(ProfileBlock().Text(CalField::SerialNo), "front")))
        return false;
    if (FContext.Profile->Type == 19)
        return true;
    if (!comms->CheckModuleFileSystemLock())
        return Ask(TQcForm::Stop, QStringLiteral("FileSystem has not been locked."));
    return true;
}

bool TQcChecklist::Run()
{
    switch (FContext.Profile->Type) {
    case 13:
        return ChecklistK9FX();
    case 16:
    case 19:
        return CheckBrellowGT();
    case 17:
    case 18:
        return ChecklistK8();
    default:
        FContext.Prompter->ShowMessageBox(QString::fromLatin1(kQcNotSupported), TDialogType::Information, TButton::Ok);
        return false;
    }
}
