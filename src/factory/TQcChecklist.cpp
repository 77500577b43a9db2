#include "TQcChecklist.h"

#include "RegionalText.h"
#include "SingleFloat.h"

#include "CalibrationCompare.h"
#include "Clock.h"
#include "FactorySecurity.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"

#include <cstdlib>

namespace {
// A clock this far from the PC's UTC time has not been synchronised; exactly
// one hour still passes.
constexpr qint64 kClockToleranceMs = 3600 * 1000;
// The Brellow FX reports whether its clock crystal was found here.
constexpr int kClockCrystalRegister = 29;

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

TCalibrationBlock TQcChecklist::ShownBlock() const
{
    // As the frame shows the block and the database check reads it: a
    // serial number or PCB revision never written (0xFF) is none and "1.0".
    TCalibrationBlock block = ProfileBlock();
    block.RepairUnsetIdentity();
    return block;
}

bool TQcChecklist::Ask(TQcForm form, const QString& text)
{
    // The default button is OK where the dialog has one, else Yes.
    const auto show = [this, &text](TDialogType type, int buttons) {
        return FContext.Prompter->ShowMessageBoxWithDefault(text, type, buttons,
                                                            buttons & TButton::Ok ? TButton::Ok : TButton::Yes);
    };
    switch (form) {
    case TQcForm::Stop:
        show(TDialogType::Error, TButton::Ok);
        return false;
    case TQcForm::Overridable:
        return show(TDialogType::Error, TButton::Ok | TButton::Ignore) != TModalResult::Ok;
    case TQcForm::ValueToAccept:
        return show(TDialogType::Information, TButton::Ok | TButton::Cancel) == TModalResult::Ok;
    case TQcForm::Question:
        return show(TDialogType::Confirmation, TButton::YesNo) == TModalResult::Yes;
    case TQcForm::SkippableQuestion:
        return show(TDialogType::Confirmation, TButton::YesNo | TButton::Ignore) != TModalResult::No;
    }
    return false;
}

bool TQcChecklist::ClockTest()
{
    TLoggerCommunication* comms = FContext.Comms;
    if (!comms || !comms->Connected())
        return true;
    QDateTime device;
    if (const TResultCode r = comms->ReadClock(device); r != TResultCode::Done)
        return Ask(TQcForm::Stop,
                   WithOutcomeCause(QStringLiteral("Unable to read clock on device."), comms->CommandEnd(), r));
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
    const QString serial = ShownBlock().Text(CalField::SerialNo);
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
    const QString imei = ShownBlock().Text(CalField::IMEI);
    if (imei.isEmpty()) {
        if (!Ask(TQcForm::Overridable, QStringLiteral("Cannot perform online check as IMEI is empty.")))
            return false;
    } else if (!OnlineCheck(imei)) {
        return false;
    }
    return Questions(kK9FXQuestions, int(std::size(kK9FXQuestions)), 10);
}

bool TQcChecklist::OnlineCheck(const QString& imei)
{
    const auto callIn = FContext.Db->LatestCallIn(imei);
    if (!callIn.Ok())
        return Ask(TQcForm::Stop, callIn.Error());
    if (callIn.Value()) {
        // Shown in PC time in the regional date and time forms.
        const QString when = RegionalDateTimeText(callIn.Value()->DT.toLocalTime(), FContext.Locale);
        return Ask(TQcForm::ValueToAccept, QStringLiteral("Unit last online at ") + when);
    }
    return Ask(TQcForm::Overridable, QStringLiteral("No record of this unit going online."));
}

bool TQcChecklist::VersionChecks(const TCalibrationBlock& device)
{
    const QLocale& locale = FContext.Locale;
    const auto expected = FContext.Db->ExpectedVersions(device.Text(CalField::SerialNo), 14);
    if (!expected.Ok())
        return Ask(TQcForm::Stop, expected.Error());
    if (!expected.Value())
        return true;
    const TExpectedVersionsRow& row = *expected.Value();
    // The general number text of a single-precision value (1.2 shows as
    // 1.20000004768372). Revisions and versions are names, not quantities:
    // they read with a point in every region. A row's number no single
    // holds shows as the row holds it.
    const auto general = [](double v) {
        const std::optional<float> single = SingleFromDouble(v);
        return QString::number(single ? double(*single) : v, 'g', 15);
    };
    const auto matches = [](const std::optional<float>& read, double expected) {
        const std::optional<float> single = SingleFromDouble(expected);
        return read && single && *read == *single;
    };
    // A revision or firmware text that is no number, or a number no single
    // holds, fails like a wrong one, and the operator may still go on; the
    // latter is told with the range.
    // The device writes its texts with a point whatever the PC's locale;
    // the locale's own form is read too.
    const auto told = [&locale](const QString& text, const TTypedSingle& read) {
        return read.Value || !NumberFromUserText(text, locale) ? QString() : QStringLiteral(". ") + read.Refusal;
    };
    const QString pcbText = device.Text(CalField::PCBRev);
    const TTypedSingle pcb = SingleFromUserText(pcbText, locale, QStringLiteral("the PCB revision"));
    if (!matches(pcb.Value, row.PCBRev)) {
        const QString actual = pcb.Value ? QString::number(double(*pcb.Value), 'f', 1) : pcbText;
        if (!Ask(TQcForm::Overridable, QStringLiteral("PCB Revision is ") + actual + QStringLiteral(" when it should be ")
                                           + general(row.PCBRev) + told(pcbText, pcb)))
            return false;
    }
    // Dates compare as dates: a stored time of day is no difference.
    const std::optional<QDate> made = DecodePackedDate(static_cast<qint16>(device.Number(CalField::ManufactureDate)),
                                                       FContext.Clock->NowUtc().toLocalTime().date());
    // A version date is a day kept as a UTC date-time: its UTC day is the
    // day, in whatever zone the PC is (at UTC+14 a date stored at 10:15 UTC
    // would otherwise be the next day).
    const QDate madeExpected = row.ManufactureDT.toUTC().date();
    if (!made || *made != madeExpected) {
        const QString actual = made ? locale.toString(*made, QLocale::ShortFormat) : QString();
        if (!Ask(TQcForm::Overridable, QStringLiteral("Manufacturing date is ") + actual
                                           + QStringLiteral(" when it should be ")
                                           + locale.toString(madeExpected, QLocale::ShortFormat)))
            return false;
    }
    const QString firmwareText = device.Text(CalField::FirmwareVer).mid(3, 4);
    const TTypedSingle firmware = SingleFromUserText(firmwareText, locale, QStringLiteral("the firmware version"));
    if (!matches(firmware.Value, row.FirmwareVersion)) {
        const QString actual = firmware.Value ? QString::number(double(*firmware.Value), 'f', 2) : firmwareText;
        if (!Ask(TQcForm::Overridable, QStringLiteral("Firmware version is ") + actual
                                           + QStringLiteral(" when it should be ") + general(row.FirmwareVersion)
                                           + told(firmwareText, firmware)))
            return false;
    }
    const float software = float(device.Number(CalField::SoftwareVer)) / 100.0f;
    if (!matches(software, row.SoftwareVersion)) {
        if (!Ask(TQcForm::Overridable, QStringLiteral("Software version is ") + QString::number(double(software), 'f', 2)
                                           + QStringLiteral(" when it should be ") + general(row.SoftwareVersion)))
            return false;
    }
    return true;
}

bool TQcChecklist::ChecklistBrellowFX()
{
    if (!ConsistencyTest())
        return false;
    const TCalibrationBlock device = ShownBlock();
    if (!VersionChecks(device) || !OnlineCheck(device.Text(CalField::IMEI)))
        return false;
    const QString security = device.Text(CalField::SecurityString);
    const QString factory = FactorySecurityString();
    if (security != factory
        && !Ask(TQcForm::Overridable, QStringLiteral("Security string should be \"") + factory
                                          + QStringLiteral("\" but it is \"") + security + QLatin1Char('"')))
        return false;
    const TLoggerProfile& profile = *FContext.Profile;
    bool numeric = false;
    int expectedAddress = profile.SerialNo.mid(4, 4).toInt(&numeric);
    if (!numeric)
        expectedAddress = 0;
    if (profile.CommsAddr != expectedAddress
        && !Ask(TQcForm::Overridable, QStringLiteral("Comms address is %1 but it should be %2")
                                          .arg(profile.CommsAddr)
                                          .arg(expectedAddress)))
        return false;
    // The read's result decides, not a sentinel value in the word.
    quint16 crystal = 0;
    const bool read = FContext.Comms && FContext.Comms->ReadRegisters(&crystal, kClockCrystalRegister, 1) == TResultCode::Done;
    if (!read && !Ask(TQcForm::Overridable, QStringLiteral("Error reading clock crystal status from logger")))
        return false;
    if (read && crystal == 0 && !Ask(TQcForm::Overridable, QStringLiteral("Clock crystal not detected")))
        return false;
    const char* const questions[] = {nullptr, "All 8 Enclosure screws are tightened correctly.", "Aerial gasket is fitted."};
    const QString serial = device.Text(CalField::SerialNo);
    for (const char* q : questions)
        if (!Ask(TQcForm::Question, q ? QString::fromLatin1(q) : SerialQuestion(serial, "front")))
            return false;
    return true;
}

bool TQcChecklist::ChecklistK8()
{
    return ClockTest() && ConsistencyTest() && Questions(kK8Questions, int(std::size(kK8Questions)), -1);
}

bool TQcChecklist::CheckBrellowGT()
{
    TLoggerCommunication* comms = FContext.Comms;
    const QString unread = QStringLiteral("Unable to retrieve Serial Number from device");
    if (!comms)
        return Ask(TQcForm::Stop, unread);
    // A module that refused the read is told as refusing it.
    if (const TResultCode read = comms->ReadSerialNumber(); read != TResultCode::Done)
        return Ask(TQcForm::Stop, WithOutcomeCause(unread, comms->CommandEnd(), read));
    if (!Ask(TQcForm::Question, SerialQuestion(ShownBlock().Text(CalField::SerialNo), "front")))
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
    case 14:
        return ChecklistBrellowFX();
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
