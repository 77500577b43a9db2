#include "K8CommsPages.h"
#include "TfrCfgTamrixK8.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"

#include "K8Sdi12Scan.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "FormatText.h"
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
#include "Windows1252.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace K8Kit;

namespace {

// The binder's name of the word a write of a comms slot sets in its
// Ethernet record (a field of the editor's own, no control shows it).
const QString kEthernetTypeWord = QStringLiteral("EthernetTypeOfSlot");

} // namespace

void TK8CommsPages::Build(const TPageAdder& add)
{
    QFormLayout* form = nullptr;
    QWidget* modem = Sheet(form, "tbsCommsModem");
    cbxSaveUnsafeValues1 = Named(new QCheckBox(QStringLiteral("Allow changes to unsafe values")), "cbxSaveUnsafeValues1");
    form->addRow(cbxSaveUnsafeValues1);
    auto* apn = Edit("edtAPN1", 31);
    auto* user = Edit("edtUsername1", 31);
    auto* password = Edit("edtPassword1", 31);
    password->setEchoMode(QLineEdit::Password);
    AddRevealButton(password);
    auto* pin = Spin("spnSIMPIN1", 0, 9999);
    form->addRow(QStringLiteral("APN*:"), apn);
    form->addRow(QStringLiteral("User Name*:"), user);
    form->addRow(QStringLiteral("Password*:"), password);
    form->addRow(QStringLiteral("SIM PIN*:"), pin);
    form->addRow(Named(new QCheckBox(QStringLiteral("Enable SMS")), "chkModemEnableSMS"));
    form->addRow(Named(new QCheckBox(QStringLiteral("Connect on Start-up")), "chkConnectOnStart1"));
    auto* unsafeNote = new QLabel(QStringLiteral("* Values marked with asterisks are unsafe values, which will cause "
                                                 "loss of comms if incorrectly set remotely."));
    unsafeNote->setWordWrap(true);
    form->addRow(unsafeNote);
    FUnsafeControls = {apn, user, password, pin};
    connect(cbxSaveUnsafeValues1, &QCheckBox::toggled, this, [this](bool allowed) {
        // What was typed while allowed is stored as the page's own store
        // does it; a page the working copy cannot take is refused naming its
        // field, and the box stays ticked so that nothing typed is dropped
        // without a word.
        if (!allowed && Binder() && !Initialising() && !FLoading) {
            FUnsafeClosing = true;
            const bool stored = FHost.ValidateGeneral(false);
            FUnsafeClosing = false;
            if (!stored) {
                const QSignalBlocker quiet(cbxSaveUnsafeValues1);
                cbxSaveUnsafeValues1->setChecked(true);
                allowed = true;
            }
        }
        for (QWidget* control : FUnsafeControls)
            control->setEnabled(allowed);
    });
    for (QWidget* control : FUnsafeControls)
        control->setEnabled(false);
    add(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form, "tbsCommsSchedule");
    for (const char* name : {"dtpCommsStart", "dtpCommsEnd"}) {
        QTimeEdit* edit = TimeEdit(QLatin1String(name), QStringLiteral("HH:mm"));
        form->addRow(QString::fromLatin1(name) == QLatin1String("dtpCommsStart") ? QStringLiteral("Start Time:")
                                                                                 : QStringLiteral("End Time:"),
                     edit);
    }
    form->addRow(QStringLiteral("Duration (seconds):"), Spin("spnCommsDuration", 0, 32767));
    form->addRow(QStringLiteral("On Interval (minutes):"), Spin("spnCommsOnInterval", 0, 1440));
    form->addRow(QStringLiteral("Off Interval (minutes):"), Spin("spnCommsOffInterval", 0, 1440));
    form->addRow(QStringLiteral("Alarm Interval (minutes):"), Spin("spnCommsAlarmInterval", 0, 1440));
    add(schedule, QStringLiteral("Schedule"));

    for (const bool primary : {true, false}) {
        const QString which = primary ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        const auto name = [&which](const char* pattern) { return QString::fromLatin1(pattern).arg(which); };
        auto* page = new QWidget;
        page->setObjectName(primary ? QStringLiteral("tbsCommsFTP1") : QStringLiteral("tbsCommsFTP2"));
        auto* ftp = new QFormLayout(page);
        const auto edit = [&](const char* pattern, int maxLength) {
            auto* e = new QLineEdit;
            e->setObjectName(name(pattern));
            e->setMaxLength(maxLength);
            return e;
        };
        const auto check = [&](const char* pattern, const QString& caption) {
            auto* c = new QCheckBox(caption);
            c->setObjectName(name(pattern));
            return c;
        };
        ftp->addRow(check("cbx%1FTPEnable", which + QStringLiteral(" FTP Enabled")));
        auto* fileType = new QComboBox;
        fileType->setObjectName(name("cboFTP%1FileType"));
        ftp->addRow(QStringLiteral("File Type:"), fileType);
        ftp->addRow(QStringLiteral("File Name:"), edit("edtFTP%1FileName", 39));
        ftp->addRow(check("cbxFTP%1UseSerialNumber", QStringLiteral("Include Serial Number")));
        ftp->addRow(check("cbxFTP%1UseSiteName", QStringLiteral("Include Site Name")));
        ftp->addRow(check("cbxFTP%1IncludeDateTime", QStringLiteral("Include Date/Time")));
        ftp->addRow(check("cbxFTP%1IncludeHeader", QStringLiteral("Include Header")));
        ftp->addRow(check("cbxFTP%1UTCOffset", QStringLiteral("Time Stamps in UTC")));
        auto* mode = new QComboBox;
        mode->setObjectName(primary ? QStringLiteral("rgpFTP1Mode") : QStringLiteral("rgpFTP2Mode"));
        ftp->addRow(QStringLiteral("Mode:"), mode);
        ftp->addRow(QStringLiteral("Host Name:"), edit("edtFTP%1HostName", 39));
        ftp->addRow(QStringLiteral("User Name:"), edit("edtFTP%1UserName", 29));
        auto* ftpPassword = edit("edtFTP%1Password", 29);
        ftpPassword->setEchoMode(QLineEdit::Password);
        ftp->addRow(QStringLiteral("Password:"), ftpPassword);
        auto* path = edit("edtFTP%1Path", 39);
        // Stored the way the logger takes it, cut to fit its field, once the
        // user typed it: a path the logger holds stays as it is.
        connect(path, &QLineEdit::editingFinished, this, [path] {
            if (!path->isModified())
                return;
            const QString normal = NormaliseFtpPath(path->text());
            if (normal != path->text()) {
                path->setText(normal);
                emit path->textEdited(normal);
            }
        });
        ftp->addRow(QStringLiteral("Path:"), path);
        auto* codes = new QPushButton(QStringLiteral("Catalog Codes"));
        codes->setObjectName(primary ? QStringLiteral("btnMISCatalogCodes1") : QStringLiteral("btnMISCatalogCodes2"));
        connect(codes, &QPushButton::clicked, this, [this] { RunCatalogCodes(); });
        ftp->addRow(codes);
        add(page, primary ? QStringLiteral("FTP1") : QStringLiteral("FTP2"));
    }

    QWidget* tcp = Sheet(form, "tbsCommsTCP");
    form->addRow(Named(new QCheckBox(QStringLiteral("TCP Enabled")), "cbxTCPEnable"));
    auto* primaryHost = Edit("edtPrimaryHostName", 31);
    auto* primaryPort = Spin("spnPrimaryPort", 0, 65535);
    auto* secondaryHost = Edit("edtSecondaryHostName", 31);
    auto* secondaryPort = Spin("spnSecondaryPort", 0, 65535);
    form->addRow(QStringLiteral("Primary Base Host:"), primaryHost);
    form->addRow(QStringLiteral("Primary Base Port:"), primaryPort);
    form->addRow(QStringLiteral("Secondary Base Host:"), secondaryHost);
    form->addRow(QStringLiteral("Secondary Base Port:"), secondaryPort);
    form->addRow(QStringLiteral("SNTP Server:"), Edit("edtSNTPServerAddr", 31));
    add(tcp, QStringLiteral("TCP"));

    add(Note("tbsCommsIridium", QString()), QStringLiteral("Iridium"));

    QWidget* ethernet = Sheet(form, "tbsCommsEthernet");
    form->addRow(QStringLiteral("IP Configuration:"), Combo("cboEthIPConfig"));
    form->addRow(QStringLiteral("Static IP:"), Edit("edtEthStaticIP", 39));
    form->addRow(QStringLiteral("Netmask:"), Edit("edtEthStaticNetmask", 39));
    form->addRow(QStringLiteral("Gateway:"), Edit("edtEthStaticGateway", 39));
    for (const int channel : {1, 2}) {
        const auto named = [channel](const char* pattern) { return QString::fromLatin1(pattern).arg(channel); };
        auto* modeBox = new QComboBox;
        modeBox->setObjectName(named("cboEthCh%1Mode"));
        auto* role = new QComboBox;
        role->setObjectName(named("cboEthCh%1Role"));
        auto* ip = new QLineEdit;
        ip->setObjectName(named("edtEthCh%1IP"));
        ip->setMaxLength(39);
        auto* port = new QSpinBox;
        port->setObjectName(named("spnEthCh%1Port"));
        port->setRange(0, 65535);
        auto* protocol = new QComboBox;
        protocol->setObjectName(named("cboEthCh%1Protocol"));
        form->addRow(named("Channel %1 Mode:"), modeBox);
        form->addRow(named("Channel %1 Role:"), role);
        form->addRow(named("Channel %1 Remote IP:"), ip);
        form->addRow(named("Channel %1 Port:"), port);
        form->addRow(named("Channel %1 Protocol:"), protocol);
    }
    form->addRow(new QLabel(QStringLiteral("Note: The Modbus TCP protocol option can only be used by one Channel at a time.")));
    add(ethernet, QStringLiteral("Ethernet"));
    for (const int channel : {1, 2}) {
        auto* port = Child<QSpinBox*>(QStringLiteral("spnEthCh%1Port").arg(channel));
        auto* role = Child<QComboBox*>(QStringLiteral("cboEthCh%1Role").arg(channel));
        auto* modeBox = Child<QComboBox*>(QStringLiteral("cboEthCh%1Mode").arg(channel));
        connect(port, &QSpinBox::valueChanged, this, [this, port] {
            if (EthernetPortConflict())
                port->setValue(0);
        });
        connect(role, &QComboBox::currentIndexChanged, this, [this, role] {
            if (EthernetPortConflict())
                role->setCurrentIndex(role->findText(QStringLiteral("Client")));
        });
        connect(modeBox, &QComboBox::currentIndexChanged, this, [this, modeBox] {
            if (!EthernetPortConflict())
                return;
            // The mode as the binder holds it: the user's pick that made the conflict.
            const bool wasDisabled = Binder()->ListText(modeBox->objectName()) == QLatin1String("Disabled");
            modeBox->setCurrentIndex(modeBox->findText(wasDisabled ? QStringLiteral("TCP") : QStringLiteral("Disabled")));
        });
    }

    QWidget* serial = Sheet(form, "tbsCommsSerial");
    AddSerialLineRows(form, "Serial", true);
    form->addRow(QStringLiteral("Leading Characters:"), Spin("spnLeadingChars", 0, 255));
    form->addRow(QStringLiteral("Trailing Characters:"), Spin("spnTrailingChars", 0, 255));
    form->addRow(QStringLiteral("GOES Alarm Buffer Size (logs):"), Spin("spnGOESAlarmBufSize", 0, 255));
    form->addRow(QStringLiteral("GOES Alarm Timeout (seconds):"), Spin("spnGOESAlarmTimeout", 0, 3600));
    add(serial, QStringLiteral("Serial"));

    // Choosing GOES, or a protocol while no baud rate is chosen, sets the
    // line up the way GOES transmitters talk. What the line showed before
    // is kept (for the slot) until the user edits the line: the protocol
    // set back to the one the logger holds shows that line again. A fill of
    // the binder's (the stored values marked anew once the logger took
    // them) is no choice.
    auto* protocol = Child<QComboBox*>(QStringLiteral("cboSerialProtocol"));
    connect(protocol, &QComboBox::currentIndexChanged, this, [this, protocol] {
        if (Initialising() || FLoading || !Binder() || Binder()->Filling())
            return;
        const bool picked = FSlot >= 0;
        const QString first = QLatin1String(kGoesSerialLine[0].first);
        const QString key = kProtocolLine + QString::number(FSlot);
        auto* baud = Child<QComboBox*>(QStringLiteral("cboSerialBaudRate"));
        const bool goes = Binder()->ListText(protocol->objectName()) == QLatin1String("GOES");
        // GOES picked back on a port the logger holds on GOES is no choice
        // of a new line: the line stays as it shows (the logger's, or the
        // user's own edit).
        if (goes && baud->currentIndex() >= 0 && SerialProtocolAsHeld())
            return;
        if (goes || baud->currentIndex() < 0) {
            const QStringList before = SerialLineShown();
            FWritingLine = true;
            for (const auto& [name, text] : kGoesSerialLine)
                SelectText(Child<QComboBox*>(QLatin1String(name)), QLatin1String(text));
            FWritingLine = false;
            if (picked && !Binder()->State(first, key).isValid() && SerialLineShown() != before)
                Binder()->SetState(first, key, before);
            return;
        }
        const QStringList before = picked ? Binder()->State(first, key).toStringList() : QStringList();
        if (before.size() != qsizetype(std::size(kGoesSerialLine)) || !SerialProtocolAsHeld())
            return;
        Binder()->DropState(first, key);
        // A list that no longer offers what it showed keeps the line.
        for (qsizetype i = 0; i < before.size(); ++i)
            if (Child<QComboBox*>(QLatin1String(kGoesSerialLine[i].first))->findText(before[i]) < 0)
                return;
        FWritingLine = true;
        for (qsizetype i = 0; i < before.size(); ++i)
            SelectText(Child<QComboBox*>(QLatin1String(kGoesSerialLine[i].first)), before[i]);
        FWritingLine = false;
    });
    // A line the user edits is his: nothing of it goes back with the protocol.
    for (const auto& [name, text] : kGoesSerialLine)
        connect(Child<QComboBox*>(QLatin1String(name)), &QComboBox::currentIndexChanged, this, [this] {
            if (FWritingLine || Initialising() || FLoading || !Binder() || Binder()->Filling() || FSlot < 0)
                return;
            Binder()->DropState(QLatin1String(kGoesSerialLine[0].first), kProtocolLine + QString::number(FSlot));
        });
    auto* sms = Child<QCheckBox*>(QStringLiteral("chkModemEnableSMS"));
    // Asked on the user's tick only: a fill of the binder's shows what the
    // logger holds, which no answer takes away.
    connect(sms, &QCheckBox::toggled, this, [this, sms](bool on) {
        if (!on || Initialising() || FLoading || !Binder() || Binder()->Filling())
            return;
        if (Prompter().ShowMessageBox(Tr(Cfgstr::SMSDisclaimer), TDialogType::Confirmation, TButton::YesNo) !=
            TModalResult::Yes)
            sms->setChecked(false);
    });
    // Every change on these pages may show, hide, enable or reset others.
    for (const char* name : {"tbsCommsModem", "tbsCommsFTP1", "tbsCommsFTP2", "tbsCommsTCP", "tbsCommsEthernet",
                             "tbsCommsSerial"}) {
        QWidget* page = FHost.Page(QLatin1String(name));
        for (auto* box : page->findChildren<QComboBox*>())
            connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
        for (auto* check : page->findChildren<QCheckBox*>())
            connect(check, &QCheckBox::toggled, this, [this] { UpdateControls(); });
        for (auto* spin : page->findChildren<QSpinBox*>())
            connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
        for (auto* edit : page->findChildren<QLineEdit*>())
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    }
}

bool TK8CommsPages::HasPrimaryBase(const QByteArray* image) const
{
    // The binder's values (what the user set, else what the module holds),
    // or those of the image a rule is given; none while the frame is built.
    if (!Binder())
        return false;
    const auto value = [this, image](const char* name) {
        return image ? Binder()->StoredIn(*image, QLatin1String(name)) : Binder()->Value(QLatin1String(name));
    };
    const TFieldValue host = value("edtPrimaryHostName");
    const TFieldValue port = value("spnPrimaryPort");
    const auto* text = std::get_if<QString>(&host);
    const auto* number = std::get_if<qint64>(&port);
    return text && !text->isEmpty() && *text != QLatin1String("0.0.0.0") && number && *number != 0;
}

QStringList TK8CommsPages::SerialLineShown() const
{
    QStringList shown;
    for (const auto& [name, text] : kGoesSerialLine)
        shown << Child<QComboBox*>(QLatin1String(name))->currentText();
    return shown;
}

bool TK8CommsPages::SerialProtocolAsHeld() const
{
    // The code the logger holds, or for a port it holds never set (no data
    // bits) the protocol of the usual line the page shows for it.
    const QByteArray& held = Binder()->Loaded();
    const int port = 664 + 32 * FSlot;
    if (held.size() < port + 32)
        return false;
    const QString name = QStringLiteral("cboSerialProtocol");
    if (Binder()->IntValue(name, -1) == qint64(qint32(K8ReadU32(held, port + 24))))
        return true;
    const auto& usual = kUnsetSerialLine[std::size(kUnsetSerialLine) - 1];
    return K8ReadU32(held, port + 8) == 0 && Child<QComboBox*>(name)->currentText() == QLatin1String(usual.second);
}

// The comms-module pages' dependent controls, from what the pages show.
void TK8CommsPages::UpdateControls()
{
    if (FUpdating)
        return;
    FUpdating = true;
    const auto combo = [this](const QString& name) { return Child<QComboBox*>(name); };
    const auto check = [this](const QString& name) { return Child<QCheckBox*>(name); };
    // What the binder holds (what the user set, else what the image holds).
    const auto text = [this](const QString& name) { return Binder() ? Binder()->ListText(name) : QString(); };
    const auto on = [this](const QString& name) { return Binder() && Binder()->IntValue(name) != 0; };

    // FTP servers: a disabled server greys its settings; MIS files carry no
    // header and take their catalogue codes from the button.
    for (int server = 1; server <= 2; ++server) {
        const QString which = server == 1 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        const QString enableName = QStringLiteral("cbx%1FTPEnable").arg(which);
        const bool enabled = on(enableName);
        const bool mis = text(QStringLiteral("cboFTP%1FileType").arg(which)) == QLatin1String("MIS");
        QWidget* page = FHost.Page(QStringLiteral("tbsCommsFTP%1").arg(server));
        for (auto* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->objectName() != enableName && !qobject_cast<QLabel*>(control))
                SetRowEnabled(control, enabled);
        check(QStringLiteral("cbxFTP%1IncludeHeader").arg(which))->setEnabled(enabled && !mis);
        Child<QPushButton*>(QStringLiteral("btnMISCatalogCodes%1").arg(server))->setVisible(mis);
    }

    // Base servers: none while TCP is off; a secondary only behind a
    // primary. Without one the secondary shows what the logger holds,
    // greyed; a primary the user takes away sets it to "0.0.0.0" and port
    // 0 (the binder's rule of the dependent fields).
    const bool tcp = on(QStringLiteral("cbxTCPEnable"));
    auto* primaryHost = Child<QLineEdit*>(QStringLiteral("edtPrimaryHostName"));
    auto* primaryPort = Child<QSpinBox*>(QStringLiteral("spnPrimaryPort"));
    auto* secondaryHost = Child<QLineEdit*>(QStringLiteral("edtSecondaryHostName"));
    auto* secondaryPort = Child<QSpinBox*>(QStringLiteral("spnSecondaryPort"));
    const bool primary = HasPrimaryBase();
    SetRowEnabled(primaryHost, tcp);
    SetRowEnabled(primaryPort, tcp);
    SetRowEnabled(secondaryHost, tcp && primary);
    SetRowEnabled(secondaryPort, tcp && primary);

    // Ethernet: UDP channels have no role, only clients name a remote IP,
    // and one channel at most speaks Modbus TCP.
    const bool isStatic = text(QStringLiteral("cboEthIPConfig")) == QLatin1String("Static");
    for (const char* name : {"edtEthStaticIP", "edtEthStaticNetmask", "edtEthStaticGateway"})
        SetRowVisible(Child<QWidget*>(QLatin1String(name)), isStatic);
    for (int channel = 1; channel <= 2; ++channel) {
        const bool udp = text(QStringLiteral("cboEthCh%1Mode").arg(channel)) == QLatin1String("UDP");
        const bool client = text(QStringLiteral("cboEthCh%1Role").arg(channel)) == QLatin1String("Client");
        SetRowVisible(combo(QStringLiteral("cboEthCh%1Role").arg(channel)), !udp);
        SetRowVisible(Child<QWidget*>(QStringLiteral("edtEthCh%1IP").arg(channel)), client && !udp);
    }
    const bool modbus1 = text(QStringLiteral("cboEthCh1Protocol")) == QLatin1String("Modbus TCP");
    const bool modbus2 = text(QStringLiteral("cboEthCh2Protocol")) == QLatin1String("Modbus TCP");
    if (!(modbus1 && modbus2)) {
        SetRowEnabled(combo(QStringLiteral("cboEthCh2Protocol")), !modbus1);
        SetRowEnabled(combo(QStringLiteral("cboEthCh1Protocol")), !modbus2);
    }

    // Serial: the GOES alarm values for GOES, the framing characters for the rest.
    const bool goes = text(QStringLiteral("cboSerialProtocol")) == QLatin1String("GOES");
    for (const char* name : {"spnGOESAlarmTimeout", "spnGOESAlarmBufSize"})
        SetRowEnabled(Child<QWidget*>(QLatin1String(name)), goes);
    for (const char* name : {"spnLeadingChars", "spnTrailingChars"})
        SetRowEnabled(Child<QWidget*>(QLatin1String(name)), !goes);
    FUpdating = false;
}

// What the comms-module pages show beyond the stored values, for the slot
// just filled: hosts without blanks ("0.0.0.0" for none) and, for a serial
// port never set, the usual line. None of it is a change of the user's.
void TK8CommsPages::LoadDisplay(int slot)
{
    for (const char* name : {"edtPrimaryHostName", "edtSecondaryHostName"}) {
        auto* edit = Child<QLineEdit*>(QLatin1String(name));
        edit->setText(edit->text().isEmpty() ? QStringLiteral("0.0.0.0") : StripSpaces(edit->text()));
    }
    // A line the user wrote with the data bits held as none is his until
    // the logger takes it: shown again, it shows what he wrote.
    const bool written =
        Binder()->State(QLatin1String(kUnsetSerialLine[0].first), kUnsetLine + QString::number(slot)).isValid();
    SetUsualLineShown(Binder(), kUnsetSerialLine[0].first,
                      !written && K8ReadU32(Session()->WorkingCopy(), 664 + 32 * slot + 8) == 0);
    if (UsualLineShown(Binder(), kUnsetSerialLine[0].first))
        for (const auto& [name, text] : kUnsetSerialLine)
            SelectText(Child<QComboBox*>(QLatin1String(name)), QLatin1String(text));
    UpdateControls();
    for (const char* name : kCommsShownNames)
        Binder()->SetUntouched(QLatin1String(name));
}

// A base host is carried whole to the module but shown without blanks
// (LoadDisplay): one typed with a blank would be sent as one name and shown
// as another. A host with a letter the logger cannot hold is left to the
// write, whose refusal names the letter. The pages show a host without
// blanks, so a blank in one was typed; greyed afterwards (TCP switched
// off), it is written all the same and so refused all the same.
bool TK8CommsPages::HostNameRefused()
{
    if (!Binder() || FSlot < 0)
        return false;
    for (const char* name : {"edtPrimaryHostName", "edtSecondaryHostName"}) {
        auto* edit = Child<QLineEdit*>(QLatin1String(name));
        if (!edit)
            continue;
        if (edit->text().contains(QLatin1Char(' ')) && EncodeWindows1252(edit->text()).Whole()) {
            ShowErrorAt(edit, FormatText(Tr(Cfgstr::HostNameHoldsBlank), {FHost.FieldTitle(edit)}));
            return true;
        }
    }
    return false;
}

// A user's change on the slot's pages. The slot's Ethernet record has its
// first word 4 whenever the slot is written, whatever the module; a serial port shown with the usual line
// takes the whole line with any change of it.
void TK8CommsPages::ControlEdited(QWidget* control)
{
    if (Initialising() || FLoading)
        return;
    // The protocol the logger holds, picked back on a port never set, is
    // no change: writing the usual line with it would set the port up.
    // (Its data bits held as none leave the port never set: that writes.)
    const auto heldProtocolPicked = [control](const char* name) {
        const auto* box = qobject_cast<QComboBox*>(control);
        return box && box->objectName() == QLatin1String(name) && IsHeldEntry(box, box->currentIndex());
    };
    if (UsualLineShown(Binder(), kUnsetSsiLine[0].first) && heldProtocolPicked("cboSSIProtocol"))
        return;
    if (UsualLineShown(Binder(), kUnsetSsiLine[0].first) &&
        FHost.Page(QStringLiteral("tbsSSIGeneral"))->isAncestorOf(control)) {
        SetUsualLineShown(Binder(), kUnsetSsiLine[0].first, false);
        for (const auto& [name, text] : kUnsetSsiLine)
            Binder()->SetUntouched(QLatin1String(name), false);
    }
    if (FSlot < 0 || !Session())
        return;
    const bool onSlotPages = std::any_of(std::begin(kCommsModulePages), std::end(kCommsModulePages), [&](const char* page) {
        return FHost.Page(QLatin1String(page))->isAncestorOf(control);
    });
    if (!onSlotPages)
        return;
    if (UsualLineShown(Binder(), kUnsetSerialLine[0].first) && heldProtocolPicked("cboSerialProtocol"))
        return;
    Binder()->SetUntouched(kEthernetTypeWord, false);
    if (UsualLineShown(Binder(), kUnsetSerialLine[0].first) &&
        FHost.Page(QStringLiteral("tbsCommsSerial"))->isAncestorOf(control)) {
        SetUsualLineShown(Binder(), kUnsetSerialLine[0].first, false);
        for (const auto& [name, text] : kUnsetSerialLine)
            Binder()->SetUntouched(QLatin1String(name), false);
    }
}

namespace {

// The comms schedule's start (+258) and end (+260) in a comms-module record
// (262 bytes from 76): UTC hour and minute bytes.
constexpr int kCommsTimeFields[] = {258, 260};
constexpr const char* kCommsTimeNames[] = {"dtpCommsStart", "dtpCommsEnd"};

int CommsModuleBase(int slot)
{
    return 76 + 262 * slot;
}

// The Ethernet records (360 bytes from 3248) and the word the editor
// writes first in one whenever it writes its slot.
constexpr int kEthernetRecord = 3248;
constexpr int kEthernetRecordSize = 360;
constexpr quint32 kEthernetTypeWritten = 4;

} // namespace

// The comms schedule is kept in UTC hours and minutes and shown in the
// logger's own time: shifted by the time option, less the logger's UTC
// offset (the one the binder holds, minutes at 6). Only a time the user set
// is stored: shown and read back on a day the clocks change, the other
// would not always give the bytes it came from.
void TK8CommsPages::RegisterFields()
{
    // The secondary base goes with a primary the user takes away.
    Binder()->SetDependentRule(QStringLiteral("edtSecondaryHostName"), [this](const QByteArray& image) {
        std::optional<TFieldValue> none;
        if (!HasPrimaryBase(&image))
            none = TFieldValue(QStringLiteral("0.0.0.0"));
        return none;
    });
    Binder()->SetDependentRule(QStringLiteral("spnSecondaryPort"), [this](const QByteArray& image) {
        std::optional<TFieldValue> none;
        if (!HasPrimaryBase(&image))
            none = TFieldValue(qint64(0));
        return none;
    });
    // APN, user name and password are stored only while unsafe changes are allowed.
    for (const char* name : {"edtAPN1", "edtUsername1", "edtPassword1"})
        Binder()->SetWriteGate(QLatin1String(name),
                               [this] { return FUnsafeClosing || cbxSaveUnsafeValues1->isChecked(); });

    // The first word of the slot's Ethernet record is 4 whenever the slot's
    // pages are written, whatever its module: written with the write-back
    // that writes them (a change alone writes nothing), into the image that
    // write-back composes.
    TCompositeField typeWord;
    typeWord.Record = QStringLiteral("Ethernet");
    typeWord.Stored = [](const QByteArray& image, int slot) {
        return TFieldValue(qint64(K8ReadU32(image, kEthernetRecord + kEthernetRecordSize * slot)));
    };
    typeWord.Shown = [] { return std::optional<TFieldValue>(TFieldValue(qint64(kEthernetTypeWritten))); };
    typeWord.Write = [](QByteArray& image, int slot) {
        K8WriteU32(image, kEthernetRecord + kEthernetRecordSize * slot, kEthernetTypeWritten);
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(kEthernetTypeWord, std::move(typeWord));

    for (int t = 0; t < 2; ++t) {
        auto* edit = Child<QTimeEdit*>(QLatin1String(kCommsTimeNames[t]));
        const int field = kCommsTimeFields[t];
        TCompositeField time;
        time.Controls = {edit};
        time.Record = QStringLiteral("CommsModule");
        time.Show = [this, edit, field](const QByteArray& image, int slot) {
            const int at = CommsModuleBase(slot) + field;
            const QTime utc = StoredTimeOfDay(image, at, at + 1);
            Binder()->DropState(edit->objectName(), kShownTime);
            // A time the image loaded held as none stays on offer.
            const QByteArray& loaded = Binder()->Loaded();
            const bool offer = loaded.size() == image.size() && !StoredTimeOfDay(loaded, at, at + 1).isValid();
            if (utc.isValid()) {
                ShowInTime(edit, ShownFromUtc(utc).addSecs(-60 * qint16(K8ReadU16(image, 6))),
                           offer ? HeldText(StoredTimeText(loaded, at, at + 1, -1)) : QString(),
                           StoredTimeBytes(loaded, at, at + 1));
                Binder()->SetState(edit->objectName(), kShownTime, edit->time());
            } else {
                HoldInTime(edit, HeldText(StoredTimeText(image, at, at + 1, -1)), StoredTimeBytes(image, at, at + 1));
            }
        };
        time.Stored = [field](const QByteArray& image, int slot) {
            const int at = CommsModuleBase(slot) + field;
            return TFieldValue(qint64(quint8(image[at])) * 60 + quint8(image[at + 1]));
        };
        time.Shown = [this, edit, field]() -> std::optional<TFieldValue> {
            if (IsHeld(edit)) {
                // Held, or the held value the user put back.
                const QByteArray b = HeldTimeValue(edit).toByteArray();
                if (!HeldTimeTakenBack(edit) || b.size() != 2)
                    return std::nullopt;
                return TFieldValue(qint64(quint8(b[0])) * 60 + quint8(b[1]));
            }
            const qint64 offset = Binder()->IntValue(QStringLiteral("edtUTCOffset"));
            const int at = FSlot < 0 ? -1 : CommsModuleBase(FSlot) + field;
            const QTime stored = at < 0 ? QTime() : StoredTimeOfDay(Session()->WorkingCopy(), at, at + 1);
            const QTime utc = UtcOfTime(edit, stored, int(60 * offset));
            return TFieldValue(qint64(utc.hour()) * 60 + utc.minute());
        };
        time.Write = [this, edit, field](QByteArray& image, int slot) {
            const int at = CommsModuleBase(slot) + field;
            if (IsHeld(edit)) {
                PutTimeBytes(image, HeldTimeValue(edit).toByteArray(), at, at + 1);
                return TFieldResult::Ok;
            }
            const QTime utc = UtcOfTime(edit, StoredTimeOfDay(image, at, at + 1), 60 * qint16(K8ReadU16(image, 6)));
            image[at] = char(utc.hour());
            image[at + 1] = char(utc.minute());
            return TFieldResult::Ok;
        };
        time.Accepted = [this, edit](int) { Binder()->SetState(edit->objectName(), kShownTime, edit->time()); };
        Binder()->AddComposite(QLatin1String(kCommsTimeNames[t]), std::move(time));
    }
}

void TK8CommsPages::ShowSlot(int slot, bool again)
{
    // The module's pages shown again as they stood (after a Save, a Send or
    // a report) keep the unsafe values allowed; another module, or pages
    // filled anew, start with them locked.
    const bool keepAllowed = again && slot == FSlot;
    FLoading = true;
    for (const char* record : {"CommsModule", "SerialPort", "GoesAlarm", "FtpServers", "Ethernet"})
        (void)Binder()->SetRecordInstance(QLatin1String(record), slot);
    LoadTimes(slot);
    LoadDisplay(slot);
    FLoading = false;
    if (!keepAllowed)
        cbxSaveUnsafeValues1->setChecked(false);
}

void TK8CommsPages::LoadTimes(int slot)
{
    // The binder has shown them; a held one is told of once.
    FSlot = slot;
    const QByteArray& image = Session()->WorkingCopy();
    QList<const QWidget*> defaults;
    for (int t = 0; t < 2; ++t) {
        auto* edit = Child<QTimeEdit*>(QLatin1String(kCommsTimeNames[t]));
        const int at = CommsModuleBase(slot) + kCommsTimeFields[t];
        if (IsHeld(edit) && FHost.FirstReport(at, StoredTimeText(image, at, at + 1, -1)))
            defaults << edit;
    }
    FHost.WarnTimesSetToDefault(defaults);
}

bool TK8CommsPages::EthernetPortConflict()
{
    // Only a pick of the user's conflicts: a fill of the binder's (the
    // stored values marked anew once the logger took them) shows what the
    // logger holds, and neither tells of it nor sets anything back.
    if (Initialising() || FLoading || !Binder() || Binder()->Filling())
        return false;
    // The channels as the binder holds them: a held role or mode is the
    // stored one, never the text its list shows for it.
    const auto text = [this](const char* name) { return Binder()->ListText(QLatin1String(name)); };
    const auto code = [this](const char* name) { return Binder()->IntValue(QLatin1String(name), -1); };
    const qint64 port1 = Binder()->IntValue(QStringLiteral("spnEthCh1Port"));
    const qint64 port2 = Binder()->IntValue(QStringLiteral("spnEthCh2Port"));
    const bool servers = text("cboEthCh1Role") == QLatin1String("Server") && text("cboEthCh2Role") == QLatin1String("Server");
    if (!servers || code("cboEthCh1Mode") != code("cboEthCh2Mode") || port1 <= 0 || port1 != port2)
        return false;
    Prompter().ShowError(Tr(Cfgstr::InvalidEthernetServerConfiguration));
    return true;
}

void TK8CommsPages::RunCatalogCodes()
{
    if (!Session() || !ReadPages())
        return;
    const QByteArray before = Session()->WorkingCopy();
    TfrmRIRCatalogCodes dialog(Session()->WorkingCopy(), Prompter(), &Frame());
    dialog.exec();
    if (Session()->WorkingCopy() != before)
        Changed();
}
