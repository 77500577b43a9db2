#include "TfrCfgBrellowGT.h"
#include "FormBuddies.h"

#include "BrellowGTImage.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
#include "ImageCodec.h"
#include "Prompter.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

#include <algorithm>

namespace {
// The binder's keys for what the address rule keeps: the address the
// serial number's stands in for, and the one it gave.
const QString kBeforeSerial = QStringLiteral("beforeSerial");
const QString kSerialGiven = QStringLiteral("serialGiven");
} // namespace

using namespace FixedKit;

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPageComms = 3;
constexpr int kPageAddressing = 4;
constexpr int kPageSchedule = 5;
constexpr int kCommsAddressOffset = 242;
// The comms address in the profile's copy of the calibration block.
constexpr int kCalibrationCommsAddress = 46;

} // namespace

TfrCfgBrellowGT::TfrCfgBrellowGT(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kBrellowGTEditorModel, kBrellowGTLayout, 0, kActionSaveAsDefault, true})
{
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgBrellowGT::~TfrCfgBrellowGT() = default;

void TfrCfgBrellowGT::BuildPages()
{
    QFormLayout* form = nullptr;
    QWidget* general = Sheet(form, "tbsGeneral");
    form->addRow(QStringLiteral("&Site Name:"), Edit("edtSiteName", QStringLiteral("The current site's name"), 19));
    auto* utc = new QHBoxLayout;
    utc->addWidget(Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"), 5));
    utc->addWidget(new QLabel(Tr(Genstr::Hours)));
    form->addRow(QStringLiteral("&UTC Offset:"), utc);
    form->addRow(QStringLiteral("&RS232 Port Speed (bps):"), Named(new QComboBox, "cbxRS232Speed"));
    // The terminal security string is no part of this model.
    edtSecurityString->setParent(general);
    edtSecurityString->hide();
    edtSecurityString->setAccessibleName(QStringLiteral("Security String"));

    QWidget* addressing = Sheet(form, "tbsCommsAddressing");
    chkAddressFromSerNum = Named(new QCheckBox(QStringLiteral("&Serial Number as Address")), "chkAddressFromSerNum");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", kMaxCommsAddress);
    form->addRow(QStringLiteral("Address &Offset:"), spnAddressOffset);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);

    QWidget* modem = Sheet(form, "tbsCommsModem");
    edtAPN = Edit("edtAPN", QString(), 39);
    edtUsername = Edit("edtUsername", QString(), 39);
    edtPassword = Edit("edtPassword", QString(), 39);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtSIMPIN = Edit("edtSIMPIN", QString(), 4);
    edtSIMPIN->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("*&APN:"), edtAPN);
    form->addRow(QStringLiteral("*&User Name:"), edtUsername);
    form->addRow(QStringLiteral("*&Password:"), edtPassword);
    form->addRow(QStringLiteral("*&SIM PIN:"), edtSIMPIN);
    form->addRow(Named(new QCheckBox(QStringLiteral("Co&nnect on Startup")), "chkConnectOnStart"));
    const auto base = [&](const char* title, const char* dnsName, const char* labelName, const char* hostName,
                          const char* portName, QCheckBox*& dns, QLabel*& label, QLineEdit*& host) {
        auto* group = new QGroupBox(QLatin1String(title));
        auto* groupForm = new QFormLayout(group);
        dns = Named(new QCheckBox(QStringLiteral("Use DNS for IP address")), dnsName);
        groupForm->addRow(dns);
        label = Named(new QLabel(QStringLiteral("IP Address:")), labelName);
        host = Edit(hostName, QString(), 39);
        groupForm->addRow(label, host);
        groupForm->addRow(QStringLiteral("&Port:"), Spin(portName, 65535));
        form->addRow(group);
    };
    base("Primary Base", "chkPrimaryUseDNS", "lblPrimaryAddress", "edtPrimaryHostName", "spnPrimaryPort",
         chkPrimaryUseDNS, lblPrimaryAddress, edtPrimaryHostName);
    base("Secondary Base", "chkSecondaryUseDNS", "lblSecondaryAddress", "edtSecondaryHostName", "spnSecondaryPort",
         chkSecondaryUseDNS, lblSecondaryAddress, edtSecondaryHostName);
    form->addRow(UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "edtSIMPIN"}));
    auto* unsafe = Named(new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will "
                                                   "cause loss of comms if incorrectly set remotely.")),
                         "lblUnsafeValues");
    unsafe->setWordWrap(true);
    form->addRow(unsafe);

    QWidget* schedule = Sheet(form, "tbsCommsSchedule");
    dtpCommsStart = Time("dtpCommsStart");
    dtpCommsEnd = Time("dtpCommsEnd");
    spnCommsDuration = Spin("spnCommsDuration", 32767);
    spnCommsOnInterval = Spin("spnCommsOnInterval", 1440);
    spnCommsOffInterval = Spin("spnCommsOffInterval", 1440);
    form->addRow(QStringLiteral("&Start Time:"), dtpCommsStart);
    form->addRow(QStringLiteral("&End Time:"), dtpCommsEnd);
    form->addRow(QStringLiteral("&Duration:"), WithUnit(spnCommsDuration, QStringLiteral("seconds")));
    form->addRow(QStringLiteral("&On Interval:"), WithUnit(spnCommsOnInterval, QStringLiteral("minutes")));
    form->addRow(QStringLiteral("&Off Interval:"), WithUnit(spnCommsOffInterval, QStringLiteral("minutes")));

    for (QWidget* page : {general, addressing, modem, schedule})
        pgcConfig->addWidget(page);
    // Pages are chosen by their ids, whatever language the captions are in.
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPageAddressing, Tr(Cfgstr::AddressingPre), addressing);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), modem);
    FPages->AddPage(kPageSchedule, Tr(Cfgstr::SchedulePre), schedule);

    connect(chkPrimaryUseDNS, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(chkSecondaryUseDNS, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(chkAddressFromSerNum, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    for (QSpinBox* spin : {spnCommsDuration, spnCommsOnInterval, spnCommsOffInterval})
        connect(spin, &QSpinBox::editingFinished, this, [this] {
            if (!FLoading)
                WarnOfLongDurations();
        });
}

TEditorDevice TfrCfgBrellowGT::EditorDevice()
{
    TEditorDevice device = TfrFixedEditor::EditorDevice();
    // The address is line 16 of the module's text and goes with the image:
    // there is no separate write, and the profile takes the address only
    // once the module has taken the text (see Initialise).
    device.UpdateCommsAddress = nullptr;
    device.UpdateSecurityString = nullptr;
    return device;
}

void TfrCfgBrellowGT::Initialise()
{
    TfrFixedEditor::Initialise();
    if (!FSession)
        return;
    FSession->DiscardQuestionType = TDialogType::Confirmation;
    // A sent configuration goes to the archive only.
    FSession->SendWritesCurrentCopy = false;
    FSession->CheckSendable = [this] { return CheckTextsTravel(false); };
    // Load keeps the logger's address (field 242 as the profile's image
    // holds it, which the Addressing page showed before), never the file's.
    FSession->KeepFromProfile = [this](QByteArray& loaded) {
        const QByteArray* image = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
        if (const std::optional<quint64> address = image ? ReadUnsigned(*image, kCommsAddressOffset, 2) : std::nullopt)
            (void)WriteUnsigned(loaded, kCommsAddressOffset, 2, *address);
    };
    // The module reads line 16 as a signed word: a word beyond 32767 is no
    // address it answers at, and the profile could not follow it there.
    // Defaults or a file carrying one are refused whole, unless the logger
    // holds that word already (nothing of the address changes then).
    FSession->RefusedFromOutside = [this](const QByteArray& image) {
        const std::optional<quint64> word = ReadUnsigned(image, kCommsAddressOffset, 2);
        if (!word)
            return QString();
        const int address = qint16(quint16(*word));
        if (address >= 0 && address <= kMaxCommsAddress)
            return QString();
        const QByteArray* held = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
        if (held && ReadUnsigned(*held, kCommsAddressOffset, 2) == word)
            return QString();
        return FormatText(Tr(Cfgstr::AddressBeyondDevice),
                          {FieldTitle(spnCommsAddress->objectName()), QString::number(*word),
                           QString::number(kMaxCommsAddress)});
    };
    // The GT path ignores the section mask. After the module took the text
    // the next connection must use the address inside it: the one the
    // Addressing page shows, or after Reset Device the defaults' own.
    FSession->SendStep = [this, send = EditorDevice().SendConfig](const QByteArray&) {
        const int result = send ? send(FShape.Model.SendMask) : 1;
        const QByteArray* image = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
        if (result == 0 && image)
            AdoptCommsAddress(*image);
        return result;
    };
    // A text whose answer was lost and that could not be asked after may be
    // on the module: its address is noted as where it may answer, and the
    // user is told so.
    FSession->NotSentNote = [this] {
        if (!LoggerProfile || !LoggerProfile->CommsAddrUnconfirmed || LoggerProfile->CommsAddr < 0)
            return QString();
        return FormatText(Tr(Cfgstr::CommsAddressMayHaveMoved), {QString::number(*LoggerProfile->CommsAddrUnconfirmed),
                                                                  QString::number(LoggerProfile->CommsAddr)});
    };
}

void TfrCfgBrellowGT::AdoptCommsAddress(const QByteArray& sent)
{
    // The module answers at the address its text carried from now on: the
    // profile goes there in memory, in its copy of the calibration block
    // and in its file, as after a separate address write, or every later
    // connection (and a restart) would ask where nothing answers. A profile
    // without an address of its own (negative) keeps having none. The word
    // is signed, as the module reads its line 16 and as the profile takes
    // it from the module's text when it is read.
    if (!LoggerProfile || LoggerProfile->CommsAddr < 0)
        return;
    const std::optional<quint64> word = ReadUnsigned(sent, kCommsAddressOffset, 2);
    if (!word)
        return;
    const int address = qint16(quint16(*word));
    if (address == LoggerProfile->CommsAddr)
        return;
    LoggerProfile->CommsAddr = address;
    QByteArray& calibration = LoggerProfile->CalibrationBlock;
    if (calibration.size() >= kCalibrationCommsAddress + 2) {
        calibration[kCalibrationCommsAddress] = char(address & 0xFF);
        calibration[kCalibrationCommsAddress + 1] = char(address >> 8);
    }
    if (!LoggerProfile->SaveIdentity())
        Prompter().ShowError(LoggerProfile->LastError());
}

void TfrCfgBrellowGT::LoggerTook(const QByteArray& held)
{
    // The module's text, read again after a Send whose end nobody saw,
    // carries the address the module answers at, and the profile went
    // there: the editor does too, as after a Send the module confirmed,
    // where the address it would send is the one the module holds.
    if (FBinder && FSession && LoggerProfile && LoggerProfile->CommsAddr >= 0) {
        const TFieldValue address = FBinder->StoredIn(held, spnCommsAddress->objectName());
        if (address == FBinder->StoredIn(FSession->WorkingCopy(), spnCommsAddress->objectName()) &&
            std::holds_alternative<qint64>(address) && std::get<qint64>(address) == LoggerProfile->CommsAddr)
            FSession->TargetCommsAddress = quint16(LoggerProfile->CommsAddr);
    }
    TfrFixedEditor::LoggerTook(held);
    FTakenIn = held;
    // The addressing went out: the address the serial number's stood in
    // for is no longer one to come back to. Cleared from here on, the box
    // leaves the address the module holds, as on an editor newly opened on
    // it. An addressing edit made while the send waited keeps its own.
    if (!FBinder || !FSession)
        return;
    const QByteArray& working = FSession->WorkingCopy();
    const auto same = [&](const char* name) {
        return FBinder->StoredIn(working, QLatin1String(name)) == FBinder->StoredIn(held, QLatin1String(name));
    };
    if (same("spnCommsAddress") && same("chkAddressFromSerNum") && same("spnAddressOffset")) {
        FBinder->DropState(spnCommsAddress->objectName(), kBeforeSerial);
        FBinder->DropState(spnCommsAddress->objectName(), kSerialGiven);
    }
}

void TfrCfgBrellowGT::PrepareBinder(TImageBinder& binder)
{
    // With the serial number as address, ticking the box or changing the
    // offset works the address out; otherwise the address box is the one
    // the user types in. A sum beyond 32767 is refused on the offset's page.
    // The box and the offset are read from the image the rule is given
    // (the user's changes in, a held offset as stored), never from the
    // controls, so a held offset's marker is never added. The address
    // follows the box and the offset both ways: back as the logger holds
    // them (or with the box cleared and no address typed), the address is
    // the one the logger holds again, so that taking a change back leaves
    // nothing to send.
    binder.SetDependentRule(QStringLiteral("spnCommsAddress"), [this](const QByteArray& image) {
        std::optional<TFieldValue> address;
        const auto number = [&](const QByteArray& in, const char* name) {
            const TFieldValue value = FBinder->StoredIn(in, QLatin1String(name));
            const auto* n = std::get_if<qint64>(&value);
            return n ? *n : 0;
        };
        const QByteArray* held = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
        const bool serialBox = number(image, "chkAddressFromSerNum") != 0;
        const bool asHeld = held && held->size() == image.size() &&
                            number(*held, "chkAddressFromSerNum") == number(image, "chkAddressFromSerNum") &&
                            number(*held, "spnAddressOffset") == number(image, "spnAddressOffset");
        // An address the user typed (the box clear) stands, also once
        // stored: with the box clear, the offset changes nothing. The
        // serial number's address the box put in the box is none of the
        // user's.
        // (The binder keeps both with the address field, until the next image.)
        const QString field = spnCommsAddress->objectName();
        const auto kept = [this, &field](const QString& key) {
            const QVariant value = FBinder->State(field, key);
            return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        };
        // The box clear in the working copy, the address stored there is
        // the one the box stands in for: what a run kept while the box was
        // ticked on the page and cleared again before anything was stored
        // is none to come back to, nor one the user has typed since.
        if (FSession && number(FSession->WorkingCopy(), "chkAddressFromSerNum") == 0) {
            FBinder->DropState(field, kBeforeSerial);
            FBinder->DropState(field, kSerialGiven);
        }
        const std::optional<qint64> given = kept(kSerialGiven);
        const bool typed = FBinder->Edited(field) && !(given && spnCommsAddress->value() == *given);
        if (!serialBox && typed) {
            FBinder->DropState(field, kBeforeSerial);
            FBinder->DropState(field, kSerialGiven);
            return address;
        }
        if (serialBox && !asHeld && LoggerProfile) {
            // The address it stands in for (typed, or as stored) comes back
            // when the box is cleared again. One typed since the box was
            // last ticked is that address now, also when the box was
            // cleared and ticked again on the same page (no rule ran for
            // the address typed in between).
            if (typed || !kept(kBeforeSerial))
                FBinder->SetState(field, kBeforeSerial, number(image, "spnCommsAddress"));
            bool digits = false;
            const int fromSerial = LoggerProfile->SerialNo.mid(4, 4).toInt(&digits);
            const qint64 serialAddress = qint64(digits ? fromSerial : 0) + number(image, "spnAddressOffset");
            FBinder->SetState(field, kSerialGiven, serialAddress);
            address = TFieldValue(serialAddress);
        } else if (const std::optional<qint64> before = kept(kBeforeSerial); !serialBox && before) {
            address = TFieldValue(*before);
        } else if (serialBox && held && held->size() == image.size()) {
            FBinder->DropState(field, kBeforeSerial);
            address = FBinder->StoredIn(*held, spnCommsAddress->objectName());
        }
        return address;
    });
}

bool TfrCfgBrellowGT::TakenBackHolds(const QByteArray& image, const QByteArray& taken) const
{
    // The address under the one the box or the offset gave may be one the
    // user typed while the box was clear and never stored: with the box
    // ticked again and the offset back as the logger holds them (or as the
    // image taken in has them), the address is that image's, not the typed
    // one.
    if (!FBinder)
        return true;
    const auto value = [this](const QByteArray& in, const char* name) {
        return FBinder->StoredIn(in, QLatin1String(name));
    };
    const TFieldValue address = value(taken, "spnCommsAddress");
    const TFieldValue box = value(taken, "chkAddressFromSerNum");
    if (address == value(image, "spnCommsAddress") || !std::holds_alternative<qint64>(box) ||
        std::get<qint64>(box) == 0)
        return true;
    const QByteArray* held = LoggerProfile ? LoggerProfile->ModelImage() : nullptr;
    bool asAnImage = false;
    for (const QByteArray* was : {held, &FTakenIn}) {
        if (!was || was->size() != taken.size() || value(*was, "chkAddressFromSerNum") != box ||
            value(*was, "spnAddressOffset") != value(taken, "spnAddressOffset"))
            continue;
        if (value(*was, "spnCommsAddress") == address)
            return true;
        asAnImage = true;
    }
    return !asAnImage;
}

QString TfrCfgBrellowGT::FieldMessage(const QString& name) const
{
    if (name == QLatin1String("chkAddressFromSerNum") || name == QLatin1String("spnAddressOffset"))
        return QStringLiteral("Invalid address offset. The serial number and the offset "
                              "must give a comms address from 0 to %1.")
            .arg(kMaxCommsAddress);
    return TfrFixedEditor::FieldMessage(name);
}

QString TfrCfgBrellowGT::EmptyShownAs(const QString& name) const
{
    // No base address shows as "0.0.0.0".
    return name == QLatin1String("edtPrimaryHostName") || name == QLatin1String("edtSecondaryHostName")
               ? QStringLiteral("0.0.0.0")
               : QString();
}

void TfrCfgBrellowGT::AfterFill()
{
    if (FSession)
        FTakenIn = FSession->WorkingCopy();
    for (QLineEdit* edit : {edtAPN, edtUsername, edtPassword, edtSIMPIN})
        edit->setText(EmptyIfPlaceholder(edit->text()));
    for (QLineEdit* host : {edtPrimaryHostName, edtSecondaryHostName}) {
        const QString text = StripSpaces(host->text());
        host->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }
}

void TfrCfgBrellowGT::FieldChanged(const QString& name)
{
    // The box and the offset show the address they give at once, as the
    // other models' address boxes do: the serial number's when ticked, the
    // address it stood in for (typed, or the logger's) when cleared. Shown
    // only: the rule writes it with the box or the offset, so the address
    // control stays untouched and the user's own typing stays the user's.
    if (!FBinder || (name != chkAddressFromSerNum->objectName() && name != spnAddressOffset->objectName()))
        return;
    const auto showStored = [this] {
        const bool loading = FLoading;
        FLoading = true;
        FBinder->Refill(spnCommsAddress->objectName());
        FLoading = loading;
    };
    // An address typed while the box was clear, the box ticked again: the
    // box gives the address. With the box ticked as stored no rule runs
    // while the offset is as stored too, so the typed address goes (the box
    // shows the stored one), or it would be stored under the ticked box.
    const QString field = spnCommsAddress->objectName();
    if (FieldOn(chkAddressFromSerNum) && FBinder->Edited(field) && FSession) {
        const TFieldValue stored = FBinder->StoredIn(FSession->WorkingCopy(), chkAddressFromSerNum->objectName());
        if (const auto* ticked = std::get_if<qint64>(&stored); ticked && *ticked != 0)
            showStored();
    }
    if (FBinder->Edited(field))
        return;
    QByteArray composed;
    if (!FBinder->Check(composed).isEmpty()) {
        // An offset the write-back refuses (one too large to add to the
        // serial number's address) gives no address: the box shows the
        // one stored again (held where it cannot), not the one the offset
        // gave a keystroke earlier, which the refusal never stores.
        showStored();
        return;
    }
    const TFieldValue value = FBinder->StoredIn(composed, spnCommsAddress->objectName());
    const auto* address = std::get_if<qint64>(&value);
    if (!address || *address == spnCommsAddress->value())
        return;
    if (*address < spnCommsAddress->minimum() || *address > spnCommsAddress->maximum()) {
        // Back to an address the logger holds that the box cannot show:
        // shown held as at load, not the serial number's it showed.
        if (FSession && FBinder->StoredIn(FSession->WorkingCopy(), spnCommsAddress->objectName()) == value)
            showStored();
        return;
    }
    const bool loading = FLoading;
    FLoading = true;
    spnCommsAddress->setValue(int(*address));
    FLoading = loading;
    FBinder->SetUntouched(spnCommsAddress->objectName());
}

void TfrCfgBrellowGT::UpdateVisibility()
{
    lblPrimaryAddress->setText(FieldOn(chkPrimaryUseDNS) ? QStringLiteral("DNS Address:")
                                                             : QStringLiteral("IP Address:"));
    lblSecondaryAddress->setText(FieldOn(chkSecondaryUseDNS) ? QStringLiteral("DNS Address:")
                                                                 : QStringLiteral("IP Address:"));
    spnCommsAddress->setReadOnly(FieldOn(chkAddressFromSerNum));
}

bool TfrCfgBrellowGT::ShowsRefusedEntry() const
{
    return BaseAddressRefused(chkPrimaryUseDNS, edtPrimaryHostName) ||
           BaseAddressRefused(chkSecondaryUseDNS, edtSecondaryHostName);
}

bool TfrCfgBrellowGT::CheckAcross()
{
    // A text the user typed that the module cannot take is refused on its
    // page; one the logger already holds stays shown as it is, so that the
    // pages, leaving and Save go on, and only Send refuses it.
    if (!CheckTextsTravel(true) || !CheckHostNamesTyped({{chkPrimaryUseDNS, edtPrimaryHostName},
                                                         {chkSecondaryUseDNS, edtSecondaryHostName}}))
        return false;
    return CheckEndAfterStart(dtpCommsStart, dtpCommsEnd, Cfgstr::InvalidCommsEndTime) &&
           CheckBaseAddress(chkPrimaryUseDNS, edtPrimaryHostName, Cfgstr::InvalidPrimaryIP) &&
           CheckBaseAddress(chkSecondaryUseDNS, edtSecondaryHostName, Cfgstr::InvalidSecondaryIP);
}

bool TfrCfgBrellowGT::CheckTextsTravel(bool typedOnly)
{
    // Every text is one line of the module's configuration: a line break or
    // another control character in one would move or cut every later line,
    // so the device refuses to send it. Checked on the pages for what the
    // user typed (before it is written), and before Send for all it holds.
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    for (const TFieldAt& at : FlattenFields(kBrellowGTLayout)) {
        if (at.Field->Kind != TFieldKind::Text && at.Field->Kind != TFieldKind::TextFull)
            continue;
        QWidget* shown = FBinder ? FBinder->Control(at.Name) : nullptr;
        QString text;
        if (typedOnly) {
            const auto* edit = qobject_cast<const QLineEdit*>(shown);
            if (!edit || !FBinder->Edited(at.Name))
                continue;
            text = edit->text();
        } else {
            const TFieldValue value = ReadField(FSession->WorkingCopy(), *at.Field, at.Offset);
            const auto* stored = std::get_if<QString>(&value);
            if (!stored)
                continue;
            text = *stored;
        }
        if (std::any_of(text.cbegin(), text.cend(), control)) {
            ShowErrorAt(shown, FormatText(Tr(Cfgstr::TextHoldsLineBreak), {FieldTitle(at.Name)}));
            return false;
        }
    }
    return true;
}

void TfrCfgBrellowGT::WarnOfLongDurations()
{
    // A schedule whose duration covers a whole interval keeps the module
    // online for good: a warning, the values stay.
    const qint64 duration = FieldInt(spnCommsDuration);
    if (duration < 1)
        return;
    for (const auto& [interval, word, lower] : {std::tuple{spnCommsOnInterval, "On", "on"},
                                                std::tuple{spnCommsOffInterval, "Off", "off"}}) {
        const qint64 minutes = FieldInt(interval);
        if (minutes >= 1 && minutes * 60 <= duration)
            Prompter().ShowMessageBox(FormatText(Tr(Cfgstr::GTDurationTooLong),
                                                 {QString::number(duration), QLatin1String(word),
                                                  QString::number(minutes), QLatin1String(lower)}),
                                      TDialogType::Warning, TButton::Ok);
    }
}

bool TfrCfgBrellowGT::ComputeCommsAddress(const QByteArray& /*image*/, bool /*apply*/)
{
    // The address is field 242, written by the binder: typed, or worked out
    // when the serial-number addressing changes. Nothing else writes it, so
    // an untouched image keeps the address it has, and a profile without an
    // address of its own changes nothing.
    return true;
}
