#include "K8SystemPages.h"
#include "TfrCfgTamrixK8.h"

#include "FieldNames.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
#include "ImageCodec.h"
#include "K8EditorLayout.h"
#include "K8EditorRules.h"
#include "K8Image.h"
#include "K8RegisterMap.h"
#include "K8ModbusRemap.h"
#include "K8SensorSource.h"
#include "K8SensorIds.h"
#include "RirCatalogCodes.h"
#include "K8TextFields.h"
#include "Sdi12Remap.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TGuiPrompter.h"
#include "HeldValues.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSensorDlgK8.h"
#include "TfrmRIRCatalogCodes.h"
#include "TfrmScaleWizard.h"
#include "ScaleCalculator.h"
#include "ConfigImages.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QStackedWidget>
#include <QWidget>

using namespace K8Kit;

void TK8SystemPages::Build(const TPageAdder& add)
{
    QFormLayout* form = nullptr;

    // System
    QWidget* system = Sheet(form, "tbsSystem");
    form->addRow(Tr(Cfgstr::lblSiteName), Edit("edtSiteName", 20));
    auto* pin = Spin("spnPINCode", 0, 9999);
    form->addRow(Named(new QLabel(QStringLiteral("&PIN Code:")), "Label7"), pin);
    auto* utc = Edit("edtUTCOffset", 5);
    form->addRow(Tr(Cfgstr::lblUTCOffset), WithUnits(utc, "lblUTCOffsetHours", QStringLiteral("hours")));
    auto* separator = Combo("cboDateSep");
    cboDateFormat = Combo("cboDateFormat");
    form->addRow(QStringLiteral("Date Separator:"), separator);
    form->addRow(Tr(Cfgstr::lblDateFormat), cboDateFormat);
    form->addRow(QStringLiteral("Decimal Separator:"), Combo("cboDecimalSep"));
    form->addRow(QStringLiteral("Day Total Start (hour in day):"), Spin("spnDayTotalStartHour", 0, 23));
    form->addRow(QStringLiteral("Year Total Start:"), Combo("cboYearTotalStartMonth"));
    form->addRow(Named(new QLabel(QStringLiteral("User Timeout:")), "Label3"),
                 WithUnits(Spin("spnUserTimeout", 60, 32767), "Label165", QStringLiteral("seconds")));
    add(system, QStringLiteral("System"));
    // The formats' texts follow the separator the binder holds; the entry
    // on show stays (a held one too).
    connect(separator, &QComboBox::currentIndexChanged, this, [this] {
        const int id = Binder() ? int(Binder()->IntValue(QStringLiteral("cboDateSep"), 3)) : 3;
        for (int i = 0; i < cboDateFormat->count(); ++i)
            if (!IsHeldEntry(cboDateFormat, i))
                cboDateFormat->setItemText(i, K8DateFormatText(cboDateFormat->itemData(i).toInt(), id));
    });

    // Power
    QWidget* power = Sheet(form, "tbsPower");
    form->addRow(QStringLiteral("Backlight && LEDs:"), Combo("cbxPowerMode"));
    form->addRow(QStringLiteral("Charge Source:"), Combo("cbxChargeSource"));
    form->addRow(QStringLiteral("Battery Type:"), Combo("cbxBatteryType"));
    add(power, QStringLiteral("Power"));

    // Analogue
    QWidget* analog = Sheet(form, "tbsAnalog");
    form->addRow(QStringLiteral("Analogue Input 1:"), Combo("cboAIN1"));
    form->addRow(QStringLiteral("Analogue Input 2:"), Combo("cboAIN2"));
    form->addRow(QStringLiteral("Output Mode:"), Combo("cboAOutMode"));
    form->addRow(QStringLiteral("Output Span:"), Edit("edtAOutSpan", 5));
    auto* analogNote = new QLabel(QStringLiteral(
        "The analogue output only supports a constant output voltage or current.  To transfer current or last logged "
        "sensor values available to external equipment, the Modbus interface is recommended."));
    analogNote->setWordWrap(true);
    form->addRow(analogNote);
    add(analog, QStringLiteral("Analog IO"));

    // Digital ins/outs: the input/output and the output share their schedule rows.
    const auto schedule = [this](const QString& kind, QFormLayout* rows) {
        const auto named = [&kind](QWidget* control, const char* pattern) {
            control->setObjectName(QString::fromLatin1(pattern).arg(kind));
            return control;
        };
        rows->addRow(QStringLiteral("Mode:"), named(new QComboBox, "cbx%1Mode"));
        rows->addRow(QStringLiteral("Polarity:"), named(new QComboBox, "cbx%1Polarity"));
        rows->addRow(QStringLiteral("Start Time:"), ScheduleTime(QStringLiteral("dtp%1Start").arg(kind)));
        rows->addRow(QStringLiteral("End Time:"), ScheduleTime(QStringLiteral("dtp%1End").arg(kind)));
        for (const auto& [pattern, caption] :
             {std::pair{"spn%1Duration", "Duration (seconds):"}, std::pair{"spn%1OnInterval", "On Interval (minutes):"},
              std::pair{"spn%1OffInterval", "Off Interval (minutes):"},
              std::pair{"spn%1AlarmInterval", "Alarm Interval (minutes):"}}) {
            auto* spin = new QSpinBox;
            spin->setRange(0, 1440);
            rows->addRow(QString::fromLatin1(caption), named(spin, pattern));
        }
    };
    QWidget* dio = Sheet(form, "tbsDIO");
    schedule(QStringLiteral("DIO"), form);
    form->addRow(QStringLiteral("Debounce (seconds):"), Spin("spnDIODebounce", 0, 31));
    add(dio, QStringLiteral("DIO"));
    // The schedule controls serve an output; the debounce time an input.
    connect(Child<QComboBox*>(QStringLiteral("cbxDIOMode")), &QComboBox::currentIndexChanged, this,
            [this] {
                // The mode the binder holds (a held code is the stored one).
                const qint64 mode = Binder() ? Binder()->IntValue(QStringLiteral("cbxDIOMode")) : 0;
                for (const char* name : {"cbxDIOPolarity", "dtpDIOStart", "dtpDIOEnd", "spnDIODuration",
                                         "spnDIOOnInterval", "spnDIOOffInterval", "spnDIOAlarmInterval"})
                    Child<QWidget*>(QLatin1String(name))->setEnabled(mode > 0);
                Child<QWidget*>(QStringLiteral("spnDIODebounce"))->setEnabled(mode <= 0);
            });
    QWidget* doPage = Sheet(form, "tbsDO");
    schedule(QStringLiteral("DO"), form);
    add(doPage, QStringLiteral("DO"));
    QWidget* di = Sheet(form, "tbsDI");
    form->addRow(QStringLiteral("DI1 Debounce (seconds):"), Spin("spnDI1Debounce", 0, 31));
    form->addRow(QStringLiteral("DI2 Debounce (seconds):"), Spin("spnDI2Debounce", 0, 31));
    add(di, QStringLiteral("DI"));

    // Wi-Fi, addressing, SSI
    QWidget* wifi = Sheet(form, "tbsWiFi");
    edtWiFiPassword = Edit("edtWiFiPassword", 31);
    edtWiFiPassword->setEchoMode(QLineEdit::Password);
    AddRevealButton(edtWiFiPassword);
    form->addRow(QStringLiteral("Wi-Fi Password:"), edtWiFiPassword);
    connect(edtWiFiPassword, &QLineEdit::editingFinished, this, [this] {
        if (Initialising() || !Binder() || !edtWiFiPassword->isModified())
            return;
        // The password the binder holds: what the user typed.
        const TFieldValue password = Binder()->Value(QStringLiteral("edtWiFiPassword"));
        const auto* text = std::get_if<QString>(&password);
        if (text && text->size() < kWiFiPasswordMin) {
            edtWiFiPassword->setModified(false);
            ShowErrorAt(edtWiFiPassword, Tr(Cfgstr::WiFiPasswordTooShort));
        }
    });
    form->addRow(QStringLiteral("Wi-Fi Activity Timeout (seconds):"), Spin("spnWiFiTimeout", 60, 32767));
    add(wifi, QStringLiteral("Wi-Fi"));
    QWidget* addressing = Sheet(form, "tbsCommsAddressing");
    chkAddressFromSerNum = Named(new QCheckBox(QStringLiteral("Serial Number as Address")), "chkAddressFromSerNum");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", 0, kK8MaxCommsAddress);
    form->addRow(QStringLiteral("Address Offset:"), spnAddressOffset);
    spnCommsAddress = Spin("spnCommsAddress", 1, kK8MaxCommsAddress);
    form->addRow(QStringLiteral("Comms Address:"), spnCommsAddress);
    add(addressing, QStringLiteral("Addressing"));
    QWidget* ssi = Sheet(form, "tbsSSIGeneral");
    AddSerialLineRows(form, "SSI", false);
    add(ssi, QStringLiteral("General"));

    // SMS numbers
    QWidget* sms = Sheet(form, "tbsSMSNumbers");
    for (int n = 1; n <= 10; ++n) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edtSMS%1").arg(n));
        edit->setMaxLength(15);
        form->addRow(QStringLiteral("SMS Number %1:").arg(n), edit);
    }
    auto* unlisted = Named(new QCheckBox(QStringLiteral("   Ignore SMS from unlisted numbers")), "cbxDisableUnlistedSMS");
    form->addRow(unlisted);
    connect(unlisted, &QCheckBox::clicked, this, [this, unlisted](bool checked) {
        if (checked || Initialising())
            return;
        if (Prompter().ShowMessageBox(Tr(Cfgstr::SMSSecurityWarning), TDialogType::Warning, TButton::YesNo) !=
            TModalResult::Yes)
            unlisted->setChecked(true);
    });
    add(sms, QStringLiteral("SMS Numbers"));
}

QTimeEdit* TK8SystemPages::ScheduleTime(const QString& name)
{
    return TimeEdit(name, QStringLiteral("HH:mm:ss"));
}

namespace {

// The date byte at 10 holds the separator in bits 0-1 (a field of the
// table) and the format in bits 2-7.
constexpr int kDateByte = 10;

quint8 FormatBits(int formatId)
{
    return quint8(K8DateByte(0, formatId) & 0xFC);
}

} // namespace

void TK8SystemPages::RegisterFields()
{
    // The date format: the bits the list's entries write, written only once
    // the user picks a format or a separator (a new separator rewrites the
    // whole byte, bit 6 included). A byte whose order and two-digit bits no
    // entry writes (order bits 00, bits 4-5 set) is held, and a new
    // separator then changes the separator's bits only.
    TCompositeField format;
    format.Controls = {cboDateFormat, Child<QComboBox*>(QStringLiteral("cboDateSep"))};
    format.Show = [this](const QByteArray& image, int) {
        const quint8 byte = quint8(image[kDateByte]);
        cboDateFormat->clear();
        for (int id = 1; id <= 6; ++id)
            cboDateFormat->addItem(K8DateFormatText(id, byte & 3), id);
        const int id = K8DateFormatId(byte);
        if ((FormatBits(id) & 0xBC) == (byte & 0xBC))
            cboDateFormat->setCurrentIndex(cboDateFormat->findData(id));
        else
            HoldInList(cboDateFormat, byte, HeldText(QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'))));
    };
    format.Stored = [](const QByteArray& image, int) { return TFieldValue(qint64(quint8(image[kDateByte]) >> 2)); };
    format.Shown = [this]() -> std::optional<TFieldValue> {
        const int index = cboDateFormat->currentIndex();
        if (index < 0)
            return std::nullopt;
        // The held entry: held while the working copy holds its format
        // bits, else (picked again once another format was stored) those bits.
        if (IsHeldEntry(cboDateFormat, index)) {
            const quint8 held = quint8(cboDateFormat->currentData().toInt());
            if ((held & 0xFC) == (quint8(Session()->WorkingCopy()[kDateByte]) & 0xFC))
                return std::nullopt;
            return TFieldValue(qint64(held >> 2));
        }
        return TFieldValue(qint64(FormatBits(cboDateFormat->currentData().toInt()) >> 2));
    };
    format.Write = [this](QByteArray& image, int) {
        const int index = cboDateFormat->currentIndex();
        const quint8 bits = index >= 0 && IsHeldEntry(cboDateFormat, index)
                                ? quint8(cboDateFormat->currentData().toInt() & 0xFC)
                                : FormatBits(cboDateFormat->currentData().toInt());
        image[kDateByte] = char((quint8(image[kDateByte]) & 3) | bits);
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(QStringLiteral("cboDateFormat"), std::move(format));

    // The schedule times, kept in UTC and shown by the time option; a stored
    // time that is no time of day is held until the user sets one.
    for (const TScheduleTime& t : kScheduleTimes) {
        auto* edit = Child<QTimeEdit*>(QLatin1String(t.Name));
        TCompositeField time;
        time.Controls = {edit};
        time.Show = [this, edit, t](const QByteArray& image, int) {
            const QTime utc = StoredTimeOfDay(image, t.Hour, t.Minute, t.Second);
            Binder()->DropState(edit->objectName(), kShownTime);
            // A time the image loaded held as none stays on offer.
            const QByteArray& loaded = Binder()->Loaded();
            const bool offer =
                loaded.size() == image.size() && !StoredTimeOfDay(loaded, t.Hour, t.Minute, t.Second).isValid();
            if (utc.isValid()) {
                ShowInTime(edit, ShownFromUtc(utc),
                           offer ? HeldText(StoredTimeText(loaded, t.Hour, t.Minute, t.Second)) : QString(),
                           StoredTimeBytes(loaded, t.Hour, t.Minute, t.Second));
                Binder()->SetState(edit->objectName(), kShownTime, edit->time());
            } else {
                HoldInTime(edit, HeldText(StoredTimeText(image, t.Hour, t.Minute, t.Second)),
                           StoredTimeBytes(image, t.Hour, t.Minute, t.Second));
            }
        };
        time.Stored = [t](const QByteArray& image, int) {
            return TFieldValue(qint64(quint8(image[t.Hour])) * 3600 + quint8(image[t.Minute]) * 60 +
                               quint8(image[t.Second]));
        };
        time.Shown = [this, edit, t]() -> std::optional<TFieldValue> {
            if (IsHeld(edit)) {
                // Held, or the held value the user put back.
                if (!HeldTimeTakenBack(edit))
                    return std::nullopt;
                const QByteArray b = HeldTimeValue(edit).toByteArray();
                if (b.size() != 3)
                    return std::nullopt;
                return TFieldValue(qint64(quint8(b[0])) * 3600 + quint8(b[1]) * 60 + quint8(b[2]));
            }
            const QTime stored = StoredTimeOfDay(Session()->WorkingCopy(), t.Hour, t.Minute, t.Second);
            return TFieldValue(qint64(QTime(0, 0).secsTo(UtcOfTime(edit, stored))));
        };
        time.Write = [this, edit, t](QByteArray& image, int) {
            if (IsHeld(edit)) {
                PutTimeBytes(image, HeldTimeValue(edit).toByteArray(), t.Hour, t.Minute, t.Second);
                return TFieldResult::Ok;
            }
            const QTime utc = UtcOfTime(edit, StoredTimeOfDay(image, t.Hour, t.Minute, t.Second));
            image[t.Hour] = char(utc.hour());
            image[t.Minute] = char(utc.minute());
            image[t.Second] = char(utc.second());
            return TFieldResult::Ok;
        };
        // Stored, the time typed is what the page shows for the stored one.
        time.Accepted = [this, edit](int) { Binder()->SetState(edit->objectName(), kShownTime, edit->time()); };
        Binder()->AddComposite(QLatin1String(t.Name), std::move(time));
    }
}

void TK8SystemPages::LoadShown()
{
    const QByteArray& image = Session()->WorkingCopy();
    // A placeholder some tools write for "nothing" shows as nothing.
    QList<QLineEdit*> texts{Child<QLineEdit*>(QStringLiteral("edtSiteName"))};
    for (int n = 1; n <= 10; ++n)
        texts << Child<QLineEdit*>(QStringLiteral("edtSMS%1").arg(n));
    for (QLineEdit* text : texts)
        text->setText(EmptyIfPlaceholder(text->text()));
    // Any output mode but 0 drives 4-20 mA; a code other than the list's own
    // shows so and stays as stored until the user picks an entry.
    if (const quint8 mode = quint8(image[4045]); mode != 0 && mode != 2) {
        SelectText(Child<QComboBox*>(QStringLiteral("cboAOutMode")), QStringLiteral("4 - 20mA"));
        Binder()->SetUntouched(QStringLiteral("cboAOutMode"));
    }
    // A Modbus port never set (no data bits) shows the usual line; it is
    // written once the user changes any of it. What the rules kept of the
    // image before went with the binder's Reset.
    SetUsualLineShown(Binder(), kUnsetSsiLine[0].first, qint32(K8ReadU32(image, 736)) <= 0);
    if (UsualLineShown(Binder(), kUnsetSsiLine[0].first))
        ShowUsualSsiLine();
    LoadScheduleTimes();
    TakeAddressingIn(image);
}

void TK8SystemPages::ShowUsualSsiLine()
{
    for (const auto& [name, text] : kUnsetSsiLine) {
        SelectText(Child<QComboBox*>(QLatin1String(name)), QLatin1String(text));
        Binder()->SetUntouched(QLatin1String(name));
    }
}

void TK8SystemPages::TakeSsiLineIn(const QByteArray& held)
{
    // A line written with the data bits held as none went out so: the
    // logger holds a port never set, which the page shows as the usual
    // line, whatever else of the line was written.
    static constexpr int kSsiFields[] = {728, 732, 736, 740, 744, 752};
    const QByteArray& working = Session()->WorkingCopy();
    if (UsualLineShown(Binder(), kUnsetSsiLine[0].first)) {
        // The protocol's held entry picked on the usual line changed
        // nothing: the logger holds the port never set, shown as the usual
        // line, as an editor opened on it shows it.
        auto* protocol = Child<QComboBox*>(QLatin1String(std::end(kUnsetSsiLine)[-1].first));
        if (!IsHeldEntry(protocol, protocol->currentIndex()))
            return;
        const QSignalBlocker quiet(protocol);
        SelectText(protocol, QLatin1String(std::end(kUnsetSsiLine)[-1].second));
        Binder()->SetUntouched(QLatin1String(std::end(kUnsetSsiLine)[-1].first));
        return;
    }
    if (held.size() != working.size() ||
        held.size() < kSsiFields[std::size(kSsiFields) - 1] + 4 || qint32(K8ReadU32(held, 736)) > 0)
        return;
    for (const int at : kSsiFields)
        if (QByteArrayView(working).sliced(at, 4) != QByteArrayView(held).sliced(at, 4))
            return;
    for (const auto& [name, text] : kUnsetSsiLine)
        if (Binder()->Edited(QLatin1String(name)))
            return;
    // No change of the user's: the boxes say nothing of it.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const auto& [name, text] : kUnsetSsiLine)
        quiet.push_back(std::make_unique<QSignalBlocker>(Child<QComboBox*>(QLatin1String(name))));
    SetUsualLineShown(Binder(), kUnsetSsiLine[0].first, true);
    ShowUsualSsiLine();
}

void TK8SystemPages::ShowScheduleTimes()
{
    // The page on show before was stored on leaving it; a time the user
    // set and not yet stored keeps what was typed.
    for (const TScheduleTime& t : kScheduleTimes)
        if (!Binder()->Edited(QLatin1String(t.Name)))
            Binder()->Refill(QLatin1String(t.Name));
    LoadScheduleTimes();
}

void TK8SystemPages::LoadScheduleTimes()
{
    // The binder has shown them; a held one is told of once.
    const QByteArray& image = Session()->WorkingCopy();
    QList<const QWidget*> defaults;
    for (const TScheduleTime& t : kScheduleTimes) {
        auto* edit = Child<QTimeEdit*>(QLatin1String(t.Name));
        if (IsHeld(edit) && FHost.FirstReport(t.Hour, StoredTimeText(image, t.Hour, t.Minute, t.Second)))
            defaults << edit;
    }
    FHost.WarnTimesSetToDefault(defaults);
}

std::optional<int> TK8SystemPages::SerialCommsAddress(bool& none) const
{
    // Addressing the logger already holds, or the one the image taken in
    // brought (a file loaded keeps the logger's address with its box
    // ticked; the defaults of a reset bring the serial number's), is no edit
    // of the user's: the editor keeps the address it has, whatever the
    // serial number would give, and nothing is refused.
    // The box and the offset as the binder holds them (what the write-back
    // stores): a held offset's marker is never added.
    none = false;
    if (Binder()->IntValue(QStringLiteral("chkAddressFromSerNum")) == 0 || !Profile() || AddressingAsTakenIn())
        return std::nullopt;
    const std::optional<int> address =
        CommsAddressFromSerial(Profile()->SerialNo, int(Binder()->IntValue(QStringLiteral("spnAddressOffset"))));
    none = !address;
    return address;
}

bool TK8SystemPages::CommsAddressRefused()
{
    bool none = false;
    (void)SerialCommsAddress(none);
    if (!none)
        return false;
    // An edit that gives no address is refused where it can be mended: on
    // the Addressing page, or when the editor is left or sent from. It is
    // refused before anything of the write-back is written.
    const QWidget* page = FHost.ShownPage();
    const bool pagesShown = page != nullptr;
    if (pagesShown && !page->isAncestorOf(spnAddressOffset))
        return false;
    if (!FHost.QuietStore() && !pagesShown) {
        FHost.Select(FHost.NodeOf(K8Node::Addressing));
        FHost.ShowPageOf(K8Node::Addressing);
    }
    ShowErrorAt(spnAddressOffset, QStringLiteral("The comms address from the serial number and the offset must "
                                                 "lie between 1 and %1.")
                                      .arg(kK8MaxCommsAddress));
    return true;
}

void TK8SystemPages::UpdateEditorCommsAddress(bool addressingWritten)
{
    // After an accepted write-back: the address the serial number gives.
    bool none = false;
    const std::optional<int> address = SerialCommsAddress(none);
    const int shown = int(Binder()->IntValue(QStringLiteral("spnCommsAddress")));
    const QString field = spnCommsAddress->objectName();
    if (address) {
        if (shown == *address)
            return;
        // The address it stands in for comes back when the serial number
        // no longer gives one.
        if (!Binder()->State(field, kBeforeSerial).isValid())
            Binder()->SetState(field, kBeforeSerial, int(K8ReadU16(Session()->WorkingCopy(), kK8CommsAddressOffset)));
        Binder()->SetState(field, kSerialGiven, *address);
        spnCommsAddress->setValue(*address);
        K8WriteU16(Session()->WorkingCopy(), kK8CommsAddressOffset, quint16(*address));
        return;
    }
    const QVariant before = Binder()->State(field, kBeforeSerial);
    if (none || !before.isValid() || !addressingWritten)
        return;
    // The box cleared, or the box and the offset back as the logger holds
    // them or as the image taken in has them: the address the serial number
    // gave goes, and the one it stood in for is back (unless the user has
    // typed another meanwhile), so addressing taken back is no change and
    // Send moves the logger nowhere.
    const QVariant given = Binder()->State(field, kSerialGiven);
    Binder()->DropState(field, kBeforeSerial);
    Binder()->DropState(field, kSerialGiven);
    if (!given.isValid() || shown != given.toInt() ||
        int(K8ReadU16(Session()->WorkingCopy(), kK8CommsAddressOffset)) != shown)
        return;
    K8WriteU16(Session()->WorkingCopy(), kK8CommsAddressOffset, quint16(before.toInt()));
    Binder()->Refill(field);
}

namespace {
constexpr std::array<const char*, 2> kAddressingFields{"chkAddressFromSerNum", "spnAddressOffset"};
}

TK8SystemPages::TAddressing TK8SystemPages::AddressingOf(const QByteArray& image)
{
    TAddressing addressing;
    for (size_t i = 0; i < kAddressingFields.size(); ++i)
        addressing[i] = ReadField(image, kK8EditorLayout, QLatin1String(kAddressingFields[i]));
    return addressing;
}

void TK8SystemPages::TakeAddressingIn(const QByteArray& image)
{
    FTakenIn = AddressingOf(image);
}

bool TK8SystemPages::AddressingAsTakenIn() const
{
    if (!Session() || !Binder())
        return false;
    // Compared with what the binder holds: the working copy's value, or the
    // user's change the write-back is about to store.
    const auto same = [this](const TAddressing& was) {
        for (size_t i = 0; i < kAddressingFields.size(); ++i)
            if (std::holds_alternative<std::monostate>(was[i]) ||
                was[i] != Binder()->Value(QLatin1String(kAddressingFields[i])))
                return false;
        return true;
    };
    const QByteArray* held = Profile() ? Profile()->K8Image.get() : nullptr;
    return (held && same(AddressingOf(*held))) || same(FTakenIn);
}

bool TK8SystemPages::WiFiPasswordAccepted(const QByteArray& composed)
{
    // A short Wi-Fi password the user typed would open the logger to anyone
    // in range; one the logger already holds (empty on a new logger) is no
    // change of the user's and stops nothing.
    const QString password = ReadK8Text(composed, kWiFiPasswordOffset, kWiFiPasswordSize);
    const QByteArray* held = Profile() ? Profile()->K8Image.get() : nullptr;
    const bool typed = !held || held->size() < kWiFiPasswordOffset + kWiFiPasswordSize ||
                       ReadK8Text(*held, kWiFiPasswordOffset, kWiFiPasswordSize) != password;
    if (typed && password.size() < kWiFiPasswordMin) {
        FHost.Select(FHost.NodeOf(K8Node::WiFi));
        FHost.ShowPageOf(K8Node::WiFi);
        ShowErrorAt(edtWiFiPassword, Tr(Cfgstr::WiFiPasswordTooShort));
        return false;
    }
    return true;
}
