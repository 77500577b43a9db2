#include "CalibrationFields.h"

#include "RegionalText.h"
#include "TSerialNumber.h"
#include "Windows1252.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <limits>

namespace {
// A decimal entry times its scale, truncated toward zero in extended
// precision (so 0.129 V is 12 hundredths, not 13). The text is read straight
// into extended precision, and a product a rounding step short of a whole
// number counts as that number: a value shown as "-0.12" is collected as
// -12 again, not -11, so showing and sending never moves a calibration.
std::optional<qint64> Scaled(const QString& text, long double scale, const QLocale& locale)
{
    // The decimal sign is the regional form's or the C form's, whichever
    // reads the whole text; a group separator is never taken ("1.500"
    // under German settings is 1.5, not 1500).
    const std::optional<double> check = NumberFromUserText(text, locale);
    if (!check)
        return std::nullopt;
    QString c = text.trimmed();
    QLocale regional = locale;
    regional.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool regionalForm = false;
    (void)regional.toDouble(c, &regionalForm);
    if (regionalForm) {
        // The regional digits as C text ('.' as the point).
        c.replace(locale.decimalPoint(), QStringLiteral("."));
        c.replace(locale.negativeSign(), QStringLiteral("-"));
        c.replace(locale.positiveSign(), QStringLiteral("+"));
    }
    std::istringstream in(c.toStdString());
    in.imbue(std::locale::classic());
    long double value = 0;
    if (!(in >> value))
        value = *check;
    const long double product = value * scale;
    if (product > static_cast<long double>(std::numeric_limits<qint32>::max())
        || product < static_cast<long double>(std::numeric_limits<qint32>::min()))
        return std::nullopt;
    constexpr long double kNudge = 1e-7L;
    return static_cast<qint64>(std::truncl(product + (product < 0 ? -kNudge : kNudge)));
}

bool InRange(qint64 v, qint64 lo, qint64 hi)
{
    return v >= lo && v <= hi;
}

QString NotANumber(const QString& text, const char* what)
{
    return QStringLiteral("'%1' is not a valid value for %2.").arg(text, QLatin1String(what));
}

// A count of an analogue pair: 0..65535, or the text of why not.
std::optional<quint16> Count(const QString& text, QString& why)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        why = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return std::nullopt;
    }
    if (!InRange(v, 0, 65535)) {
        why = QStringLiteral("'%1' is outside 0 to 65535").arg(text);
        return std::nullopt;
    }
    return static_cast<quint16>(v);
}

QString Hundredths(qint64 v, const QLocale& locale)
{
    return OneOrTwoDecimals(v / 100.0, locale);
}
} // namespace

QString OneOrTwoDecimals(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = plain.toString(value, 'f', 2);
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

TCollectedBlock FieldsToCalibrationTable(const TCalibrationEntries& e, const TCalibrationBlock& opened, int commsAddr,
                                         int loggerType, const QLocale& locale, const QDate& today,
                                         bool outputDefaults)
{
    TCollectedBlock out;
    // What each text entry showed of opened: an entry that still shows it
    // goes back as opened holds it, byte for byte.
    // A field never written (all 0xFF) showed as a board never written
    // shows it.
    TCalibrationBlock showing = opened;
    showing.RepairUnsetIdentity();
    const TCalibrationEntries shown = CalibrationTableToFields(showing, locale, today);
    // A letter the logger cannot hold is refused, naming the field; nothing
    // is built, so nothing is written as "?".
    const struct {
        const QString& Text;
        const QString& Shown;
        const TCalFieldDef* Field;
        const char* What;
    } texts[] = {{e.Model, shown.Model, &CalField::Model, "the model"},
                 {e.PCBRev, shown.PCBRev, &CalField::PCBRev, "the PCB revision"},
                 {e.SerialNo, shown.SerialNo, &CalField::SerialNo, "the serial number"},
                 {e.IMEI, shown.IMEI, &CalField::IMEI, "the IMEI"},
                 {e.IMSI, shown.IMSI, &CalField::IMSI, "the IMSI"},
                 {e.Firmware, shown.Firmware, &CalField::FirmwareVer, "the firmware version"},
                 {e.Security, shown.Security, nullptr, "the security string"}};
    for (const auto& t : texts) {
        if (t.Field && t.Text == t.Shown)
            continue;
        const TWindows1252Text encoded = EncodeWindows1252(t.Text);
        if (!encoded.Whole()) {
            out.Error = QStringLiteral("The logger cannot hold %1 in %2; please use other letters.")
                            .arg(QuotedLetters(encoded.Missing), QLatin1String(t.What));
            return out;
        }
    }
    QByteArray raw(TCalibrationBlock::kSize, '\0');
    raw.replace(206, 4, opened.Bytes().mid(206, 4));
    TCalibrationBlock b(raw);
    // A send clears bit 2 of the flags; the block the screen shows holds
    // them as the logger does (no flag is shown).
    b.SetNumber(CalField::ConfigFlags, opened.Number(CalField::ConfigFlags) & (outputDefaults ? ~0x04 : ~0));
    b.SetNumber(CalField::SoftwareVer, opened.Number(CalField::SoftwareVer));
    b.SetNumber(CalField::CommsModule, opened.Number(CalField::CommsModule));
    b.SetNumber(CalField::CommsAddr, commsAddr);
    for (const auto& t : texts) {
        if (!t.Field)
            continue;
        if (t.Text == t.Shown)
            b.CopyField(*t.Field, opened);
        else
            b.SetText(*t.Field, t.Text);
    }
    if (DateShowsPacked(e.PCBManufacture, quint16(opened.Number(CalField::ManufactureDate)), today))
        b.CopyField(CalField::ManufactureDate, opened);
    else
        b.SetNumber(CalField::ManufactureDate, e.PCBManufacture.isValid() ? PackPcbDate(e.PCBManufacture) : 0);
    bool memoryOk = false;
    const int memory = e.Memory.left(e.Memory.size() - 3).trimmed().toInt(&memoryOk);
    if (!memoryOk || !InRange(memory, -32768, 32767)) {
        out.Error = NotANumber(e.Memory, "the memory size");
        return out;
    }
    b.SetNumber(CalField::MemoryKB, memory);
    // The security string the logger holds goes back byte for byte, however
    // long (a configuration editor lets 11 characters through, a logger may
    // hold 12): a calibration send never changes the logger's password
    // unless the operator edited it. An edited one is held to what an
    // operator may enter, and refused, naming the field, when longer.
    const QString held = opened.Text(CalField::SecurityString);
    if (e.Security == held) {
        b.CopyField(CalField::SecurityString, opened);
    } else if (EncodeWindows1252(e.Security).Bytes.size() > TCalibrationBlock::kSecurityStringMax) {
        out.Error = QStringLiteral("The security string holds at most %1 characters; please enter a shorter one.")
                        .arg(TCalibrationBlock::kSecurityStringMax);
        return out;
    } else {
        b.SetText(CalField::SecurityString, e.Security);
    }

    const struct {
        const QString& Text;
        long double Scale;
        const TCalFieldDef& Field;
        qint64 Lo, Hi;
        const char* What;
    } decimals[] = {
        {e.BattCal, 100, CalField::BattCal, -32768, 32767, "the battery offset"},
        {e.SupplyCal, 100, CalField::SupplyCal, -32768, 32767, "the supply offset"},
        {e.ChargeCal, 1, CalField::ChargeCal, -32768, 32767, "the charge offset"},
        {e.TempCal, 10, CalField::TempCal, -32768, 32767, "the temperature offset"},
        {e.TempZeroRef, 1000, CalField::TempZeroRef, std::numeric_limits<qint32>::min(),
         std::numeric_limits<qint32>::max(), "the temperature zero reference"},
    };
    for (const auto& d : decimals) {
        const std::optional<qint64> v = d.Field.Kind == TCalKind::I16 && d.Scale == 1
            ? [&]() -> std::optional<qint64> {
                  bool ok = false;
                  const qlonglong n = d.Text.trimmed().toLongLong(&ok);
                  return ok ? std::optional<qint64>(n) : std::nullopt;
              }()
            : Scaled(d.Text, d.Scale, locale);
        if (!v || !InRange(*v, d.Lo, d.Hi)) {
            // A number past the field is told so, with the range it holds,
            // in the form the user types.
            const bool integral = d.Field.Kind == TCalKind::I16 && d.Scale == 1;
            if (!v && (integral || !NumberFromUserText(d.Text, locale))) {
                out.Error = NotANumber(d.Text, d.What);
                return out;
            }
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            const int places = int(std::lround(std::log10(double(d.Scale))));
            out.Error = QStringLiteral("'%1' is outside what %2 holds, %3 to %4.")
                            .arg(d.Text, QLatin1String(d.What),
                                 plain.toString(double(d.Lo) / double(d.Scale), 'f', places),
                                 plain.toString(double(d.Hi) / double(d.Scale), 'f', places));
            return out;
        }
        b.SetNumber(d.Field, *v);
    }

    const auto collect = [&out](const QString& text, const QString& message) -> quint16 {
        QString why;
        const std::optional<quint16> v = Count(text, why);
        if (!v) {
            out.Messages << message + QStringLiteral("\n\n") + why;
            return 0;
        }
        return *v;
    };
    for (int n = 1; n <= 4; ++n) {
        const QString ain = QString::number(n);
        const quint16 zero = collect(e.AIZero[n - 1], QStringLiteral("Invalid entry in zero for AIN ") + ain + QLatin1Char('.'));
        const quint16 span = collect(e.AISpan[n - 1], QStringLiteral("Invalid entry in span for AIN ") + ain + QLatin1Char('.'));
        b.SetPair(TCalPairSet::InputLow, n, zero, span);
        const quint16 zeroHigh =
            collect(e.AIZeroHigh[n - 1], QStringLiteral("Invalid entry in zero for AIN ") + ain + QStringLiteral("High."));
        const quint16 spanHigh =
            collect(e.AISpanHigh[n - 1], QStringLiteral("Invalid entry in span for AIN ") + ain + QStringLiteral("High."));
        b.SetPair(TCalPairSet::InputHigh, n, zeroHigh, spanHigh);
    }
    if (loggerType != 17 && loggerType != 18) {
        for (int n = 1; n <= 8; ++n) {
            const QString pair = QString::number(n);
            quint16 zero = collect(e.AOZero[n - 1], QStringLiteral("Invalid entry in zero for AOUT ") + pair + QLatin1Char('.'));
            quint16 span = collect(e.AOSpan[n - 1], QStringLiteral("Invalid entry in span for AOUT ") + pair + QLatin1Char('.'));
            if (outputDefaults && n == 2 && zero == 0)
                zero = 742;
            if (outputDefaults && n == 1 && span == 0)
                span = 3800;
            if (outputDefaults && n == 2 && span == 0)
                span = 3730;
            b.SetPair(TCalPairSet::Output, n, zero, span);
        }
    }
    // A refused entry would go out as 0: nothing is built until every
    // entry reads.
    if (out.Messages.isEmpty())
        out.Block = b;
    return out;
}

TCalibrationEntries CalibrationTableToFields(const TCalibrationBlock& b, const QLocale& locale, const QDate& today)
{
    TCalibrationEntries e;
    e.Model = b.Text(CalField::Model);
    e.SerialNo = TSerialNumber::ToldText(b.Text(CalField::SerialNo));
    e.PCBRev = b.Text(CalField::PCBRev);
    e.PCBManufacture =
        DecodePackedDate(static_cast<qint16>(b.Number(CalField::ManufactureDate)), today).value_or(QDate());
    e.Firmware = b.Text(CalField::FirmwareVer);
    e.Memory = QString::number(b.Number(CalField::MemoryKB)) + QStringLiteral(" KB");
    e.Security = b.Text(CalField::SecurityString);
    e.IMEI = b.Text(CalField::IMEI);
    e.IMSI = b.Text(CalField::IMSI);
    e.BattCal = Hundredths(b.Number(CalField::BattCal), locale);
    e.SupplyCal = Hundredths(b.Number(CalField::SupplyCal), locale);
    e.ChargeCal = QString::number(b.Number(CalField::ChargeCal));
    // Shown without group separators, so that what is shown reads back.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    e.TempCal = plain.toString(b.Number(CalField::TempCal) / 10.0, 'f', 1);
    QString zeroRef = plain.toString(b.Number(CalField::TempZeroRef) / 1000.0, 'f', 3);
    while (zeroRef.endsWith(QLatin1Char('0')) && zeroRef.size() > 2
           && zeroRef[zeroRef.size() - 2] != locale.decimalPoint().front())
        zeroRef.chop(1);
    e.TempZeroRef = zeroRef;
    for (int n = 1; n <= 4; ++n) {
        e.AIZero[n - 1] = QString::number(b.PairZero(TCalPairSet::InputLow, n));
        e.AISpan[n - 1] = QString::number(b.PairSpan(TCalPairSet::InputLow, n));
        e.AIZeroHigh[n - 1] = QString::number(b.PairZero(TCalPairSet::InputHigh, n));
        e.AISpanHigh[n - 1] = QString::number(b.PairSpan(TCalPairSet::InputHigh, n));
    }
    for (int n = 1; n <= 8; ++n) {
        e.AOZero[n - 1] = QString::number(b.PairZero(TCalPairSet::Output, n));
        e.AOSpan[n - 1] = QString::number(b.PairSpan(TCalPairSet::Output, n));
    }
    return e;
}

QString StorageText(int configFlags, int type)
{
    const bool eight = configFlags & 0x08;
    if (eight)
        return (type == 8 || type == 12 || type == 14) ? QStringLiteral("1 x 8MB") : QStringLiteral("2 x 8MB");
    return (type == 8 || type == 12) ? QStringLiteral("1 x 2MB") : QStringLiteral("2 x 2MB");
}
