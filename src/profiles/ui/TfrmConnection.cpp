/*
 * Edits how a logger is reached: connection type, address or serial settings, retries and an
 * optional profile name. A showing fills the controls from the profile being edited or from the
 * quick-connect settings, in both cases by way of a TConnectionEntry, and Finish reads them back
 * into one, checks it and applies it. The chosen type decides which rows are visible, and WiFi
 * also starts a timer that pings the access point and keeps Finish disabled until it answers. The
 * quick-connect values in the global settings change only after the entry was accepted. Key
 * presses in three of the fields pass through a filter first.
 */
#include "TfrmConnection.h"
#include "FormBuddies.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "FormPosition.h"
#include "Globals.h"
#include "IPv4Address.h"
#include "NumericKeyFilter.h"
#include "ProfileTypes.h"
#include "Prompter.h"
#include "FormatText.h"
#include "SerialPortList.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TQuickConnectSettings.h"
#include "links/TPinger.h"
#include "texts/Connectionwizardstrings.h"
#include "texts/Mainstrings.h"

namespace {

constexpr int kPingIntervalMs = 500;
constexpr int kDefaultBaudRate = 115200;
constexpr int kBaudRates[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A 16 x 16 picture of the access point's state: a grey dot while it is
// silent, a green one once it answers.
QPixmap WiFiPicture(const QColor& colour)
{
    // A dot 11 wide placed at 2.5 ends at 13.5, which leaves the same 2.5 margin on both sides of
    // the 16 pixel picture.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return picture;
}

// Starts from a default object and copies field by field, so a setting added to
// TQuickConnectSettings must be added both here and in QuickToGlobals; otherwise Finish would
// carry its default on instead of the current value.
TQuickConnectSettings QuickFromGlobals(const TGlobalSettings& g)
{
    TQuickConnectSettings q;
    q.ConnectionType = g.QCConnectionType;
    q.IPAddress = g.QCIPAddress;
    q.TCPPort = g.QCTCPPort;
    q.TCPServerPort = g.QCTCPServerPort;
    q.COMPort = g.QCCOMPort;
    q.BaudRate = g.QCBaudRate;
    q.Retries = g.QCRetries;
    q.RetryTime = g.QCRetryTime;
    q.SlowConnection = g.QCSlowConnection;
    return q;
}

void QuickToGlobals(const TQuickConnectSettings& q, TGlobalSettings& g)
{
    g.QCConnectionType = q.ConnectionType;
    g.QCIPAddress = q.IPAddress;
    g.QCTCPPort = q.TCPPort;
    g.QCTCPServerPort = q.TCPServerPort;
    g.QCCOMPort = q.COMPort;
    g.QCBaudRate = q.BaudRate;
    g.QCRetries = q.Retries;
    g.QCRetryTime = q.RetryTime;
    g.QCSlowConnection = q.SlowConnection;
}

// Gives the number stored with the selected item, or 0 when nothing is selected, as with an empty
// port list.
int SelectedId(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

// Handed to the key filters as a function, so the clipboard is read only if a filter calls it. No
// clipboard gives nullopt, which differs from a clipboard without text, an empty string.
std::optional<QString> ReadClipboard()
{
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    return clipboard->text();
}

} // namespace

TfrmConnection::TfrmConnection(QWidget* owner, TPrompter& prompter, TPinger& pinger)
    : QDialog(owner), FPrompter(prompter), FPinger(pinger)
{
    setObjectName(QStringLiteral("frmConnection"));
    setWindowTitle(QStringLiteral("Configure Device Connection"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto spin = [this](const char* name, int min, int max) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        s->setValue(3);
        return s;
    };

    lblConnectionType = label("lblConnectionType", QStringLiteral("Co&nnection Type:"));
    cboConnectionType = combo("cboConnectionType");
    lblConnectionType->setBuddy(cboConnectionType);
    Label5 = label("Label5", QStringLiteral("&Comms Address:"));
    edtCommsAddr = edit("edtCommsAddr");
    edtCommsAddr->setToolTip(
        QStringLiteral("Enter the Comms Address configured in this logger (leave blank if unknown)"));
    Label5->setBuddy(edtCommsAddr);
    Label6 = label("Label6", QStringLiteral("(Leave blank if unknown)"));
    lblIPAddr = label("lblIPAddr", QStringLiteral("IP Address:"));
    edtIPAddress = edit("edtIPAddress");
    lblTCPPort = label("lblTCPPort", QStringLiteral("Port:"));
    edtTCPPort = edit("edtTCPPort");
    lblTCPServerPort = label("lblTCPServerPort", QStringLiteral("Port:"));
    edtTCPServerPort = edit("edtTCPServerPort");
    lblComPort = label("lblComPort", QStringLiteral("COM Port:"));
    cboRS232COMPort = combo("cboRS232COMPort");
    // The ports are filled in later, so the box must follow the width of its items; the default
    // policy would settle the width at the first show.
    cboRS232COMPort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblPortSpeed = label("lblPortSpeed", QStringLiteral("Port Speed (bps):"));
    cboRS232Baud = combo("cboRS232Baud");
    Label22 = label("Label22", QStringLiteral("Max Retries:"));
    spnRetries = spin("spnRetries", kMinRetries, kMaxRetries);
    Label23 = label("Label23", QStringLiteral("Retry Time (secs):"));
    spnRetryTime = spin("spnRetryTime", kMinRetryTime, kMaxRetryTime);
    cbxSlowConn = new QCheckBox(QStringLiteral("Minimise Traffic"), this);
    cbxSlowConn->setObjectName(QStringLiteral("cbxSlowConn"));
    cbxScanForDevice = new QCheckBox(QStringLiteral("Scan for Device"), this);
    cbxScanForDevice->setObjectName(QStringLiteral("cbxScanForDevice"));
    cbxScanForDevice->setToolTip(QStringLiteral("Scans all COM ports with all port speeds for an Pelmora device."));
    cbxScanForDevice->setVisible(false);
    Label1 = label("Label1", QStringLiteral("Add a name to save connection as a new Profile (optional):"));
    lblDeviceName = label("lblDeviceName", QStringLiteral("&Device Name:"));
    edtProfileName = edit("edtProfileName");
    edtProfileName->setToolTip(QStringLiteral("Enter a name that you will recognise this logger by"));
    lblDeviceName->setBuddy(edtProfileName);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    imgWiFiDisabled = new QLabel(pnlButtons);
    imgWiFiDisabled->setObjectName(QStringLiteral("imgWiFiDisabled"));
    imgWiFiDisabled->setPixmap(WiFiPicture(QColor(160, 160, 160)));
    imgWiFiEnabled = new QLabel(pnlButtons);
    imgWiFiEnabled->setObjectName(QStringLiteral("imgWiFiEnabled"));
    imgWiFiEnabled->setPixmap(WiFiPicture(QColor(40, 170, 60)));
    lblWiFiStatus = new QLabel(pnlButtons);
    lblWiFiStatus->setObjectName(QStringLiteral("lblWiFiStatus"));
    btnFinish = new QPushButton(QStringLiteral("Finish"), pnlButtons);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnFinish->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QWidget* w : {static_cast<QWidget*>(imgWiFiDisabled), static_cast<QWidget*>(imgWiFiEnabled),
                       static_cast<QWidget*>(lblWiFiStatus)})
        w->setVisible(false);

    tmrDevicePing = new QTimer(this);
    tmrDevicePing->setObjectName(QStringLiteral("tmrDevicePing"));
    tmrDevicePing->setInterval(kPingIntervalMs);

    // These key presses go to eventFilter before the fields see them. It compares the watched
    // object with these pointers, so a field added here needs its own branch there, or its keys
    // pass unfiltered.
    for (QLineEdit* filtered : {edtIPAddress, edtTCPPort, edtProfileName})
        filtered->installEventFilter(this);

    // Connected before the type list has items, so code that fills or sets the list blocks the
    // box's signals and leaves the handler to an explicit call.
    connect(cboConnectionType, &QComboBox::currentIndexChanged, this, &TfrmConnection::cboConnectionTypeChange);
    connect(btnFinish, &QPushButton::clicked, this, &TfrmConnection::btnFinishClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmConnection::btnCancelClick);
    connect(tmrDevicePing, &QTimer::timeout, this, &TfrmConnection::tmrDevicePingTimer);

    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(lblConnectionType, row, 0);
    form->addWidget(cboConnectionType, row++, 1, 1, 2);
    form->addWidget(Label5, row, 0);
    form->addWidget(edtCommsAddr, row, 1);
    form->addWidget(Label6, row++, 2);
    form->addWidget(lblIPAddr, row, 0);
    form->addWidget(edtIPAddress, row++, 1, 1, 2);
    form->addWidget(lblTCPPort, row, 0);
    form->addWidget(edtTCPPort, row++, 1);
    form->addWidget(lblTCPServerPort, row, 0);
    form->addWidget(edtTCPServerPort, row++, 1);
    form->addWidget(lblComPort, row, 0);
    // The port list names each port's device: it takes the row's full width.
    form->addWidget(cboRS232COMPort, row++, 1, 1, 2);
    form->addWidget(lblPortSpeed, row, 0);
    form->addWidget(cboRS232Baud, row++, 1);
    form->addWidget(Label22, row, 0);
    form->addWidget(spnRetries, row++, 1);
    form->addWidget(Label23, row, 0);
    form->addWidget(spnRetryTime, row++, 1);
    form->addWidget(cbxSlowConn, row++, 1, 1, 2);
    form->addWidget(cbxScanForDevice, row++, 1, 1, 2);
    form->setColumnStretch(2, 1);

    auto* name = new QGridLayout;
    name->addWidget(Label1, 0, 0, 1, 2);
    name->addWidget(lblDeviceName, 1, 0);
    name->addWidget(edtProfileName, 1, 1);

    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(imgWiFiDisabled);
    buttons->addWidget(imgWiFiEnabled);
    buttons->addWidget(lblWiFiStatus);
    buttons->addStretch(1);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addSpacing(8);
    column->addLayout(name);
    column->addStretch(1);
    column->addWidget(pnlButtons);
    // Sized for the two type rows any one connection type shows (RS232's
    // here) and the scan box of quick connect; FormShow shows the chosen type's rows.
    for (QWidget* w : {static_cast<QWidget*>(lblIPAddr), static_cast<QWidget*>(edtIPAddress),
                       static_cast<QWidget*>(lblTCPPort), static_cast<QWidget*>(edtTCPPort),
                       static_cast<QWidget*>(lblTCPServerPort), static_cast<QWidget*>(edtTCPServerPort)})
        w->setVisible(false);
    // The scan box is hidden at this point and a hidden widget adds nothing to the size hint, so
    // its height is added by hand. 420 is a least width; the 0 leaves the hint's own height
    // standing.
    resize(sizeHint().expandedTo(QSize(420, 0)) + QSize(0, cbxScanForDevice->sizeHint().height()));
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

bool TfrmConnection::ScanForDevice() const
{
    return cbxScanForDevice->isChecked();
}

void TfrmConnection::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmConnection::done(int result)
{
    // Accepting and rejecting both come through here, so the timer is stopped and no ping runs for
    // a dialog that is no longer shown.
    tmrDevicePing->stop();
    SaveFormPosition(this);
    QDialog::done(result);
}

void TfrmConnection::SelectById(QComboBox* box, int id)
{
    // An id that is not in the list leaves the selection alone. With 115200 selected by FormShow,
    // an entry asking for 14400 therefore still shows 115200.
    const int at = box->findData(id);
    if (at >= 0)
        box->setCurrentIndex(at);
}

void TfrmConnection::FormShow()
{
    RestoreFormPosition(this);
    namespace C = Connectionwizardstrings;
    {
        // Clearing the list and adding its first item both change the current index. Unblocked,
        // that would run cboConnectionTypeChange for types nobody chose, starting with TCP.
        const QSignalBlocker block(cboConnectionType);
        cboConnectionType->clear();
        const std::pair<const TText*, int> types[] = {{&C::ConnTypeTCP, TConnectionType::TCPClient},
                                                      {&C::ConnTypeTCPServer, TConnectionType::TCPServer},
                                                      {&C::ConnTypeUDP, TConnectionType::UDP},
                                                      {&C::ConnTypeRS232, TConnectionType::RS232},
                                                      {&C::ConnTypeWiFi, TConnectionType::WiFi}};
        for (const auto& [text, code] : types)
            cboConnectionType->addItem(Tr(*text), code);
        SelectById(cboConnectionType, TConnectionType::RS232);
    }
    cboRS232Baud->clear();
    for (const int rate : kBaudRates)
        cboRS232Baud->addItem(QString::number(rate), rate);
    SelectById(cboRS232Baud, kDefaultBaudRate);

    if (EditProfile && Profile) {
        ShowEntry(EntryFromProfile(*Profile));
    } else {
        ShowEntry(EntryFromQuickConnect(QuickFromGlobals(Globals())));
        cbxScanForDevice->setVisible(true);
    }
}

void TfrmConnection::ShowEntry(const TConnectionEntry& entry)
{
    edtProfileName->setText(entry.ProfileName);
    {
        // Blocked so that the handler runs once, by the call below, whether or not the index
        // changes. An RS232 entry matches what FormShow selected, so no signal would come for it.
        const QSignalBlocker block(cboConnectionType);
        SelectById(cboConnectionType, entry.Type);
    }
    // Must come before the fields are set: for RS232 it fills the port list in which entry.COMPort
    // is then looked up, and for WiFi it clears the comms address, which would wipe the entry's
    // value if done later.
    cboConnectionTypeChange();
    edtIPAddress->setText(entry.IPAddress);
    edtTCPPort->setText(entry.TCPPort);
    edtTCPServerPort->setText(entry.TCPServerPort);
    SelectById(cboRS232COMPort, entry.COMPort);
    SelectById(cboRS232Baud, entry.BaudRate);
    edtCommsAddr->setText(entry.CommsAddr);
    spnRetries->setValue(entry.Retries);
    spnRetryTime->setValue(entry.RetryTime);
    cbxSlowConn->setChecked(entry.SlowConnection);
}

// Reads hidden rows as well as visible ones, so values of other connection types travel along and
// Type tells which was chosen. Text fields are passed on as typed, without parsing.
TConnectionEntry TfrmConnection::Entry() const
{
    TConnectionEntry entry;
    entry.ProfileName = edtProfileName->text();
    entry.CommsAddr = edtCommsAddr->text();
    entry.Type = SelectedId(cboConnectionType);
    entry.IPAddress = edtIPAddress->text();
    entry.TCPPort = edtTCPPort->text();
    entry.TCPServerPort = edtTCPServerPort->text();
    entry.COMPort = SelectedId(cboRS232COMPort);
    entry.BaudRate = SelectedId(cboRS232Baud);
    entry.Retries = spnRetries->value();
    entry.RetryTime = spnRetryTime->value();
    entry.SlowConnection = cbxSlowConn->isChecked();
    return entry;
}

void TfrmConnection::cboConnectionTypeChange()
{
    ConnectionType = SelectedId(cboConnectionType);
    const bool tcp = ConnectionType == TConnectionType::TCPClient || ConnectionType == TConnectionType::UDP;
    const bool server = ConnectionType == TConnectionType::TCPServer;
    const bool serial = ConnectionType == TConnectionType::RS232;
    const bool wifi = ConnectionType == TConnectionType::WiFi;
    for (QWidget* w : {static_cast<QWidget*>(lblIPAddr), static_cast<QWidget*>(edtIPAddress),
                       static_cast<QWidget*>(lblTCPPort), static_cast<QWidget*>(edtTCPPort)})
        w->setVisible(tcp);
    lblTCPServerPort->setVisible(server);
    edtTCPServerPort->setVisible(server);
    for (QWidget* w : {static_cast<QWidget*>(lblComPort), static_cast<QWidget*>(cboRS232COMPort),
                       static_cast<QWidget*>(lblPortSpeed), static_cast<QWidget*>(cboRS232Baud)})
        w->setVisible(serial);
    // The ports are listed afresh each time RS232 is chosen, so a newly plugged adapter appears,
    // but a port the user had picked earlier gives way to the default one.
    if (serial)
        FillComPortList();
    // For WiFi, a reply to the ping is what opens Finish. Each new choice of WiFi begins again
    // with the grey picture and Finish disabled, even if the access point answered before; the
    // other types stop the timer and enable Finish at once.
    if (wifi) {
        edtCommsAddr->clear();
        tmrDevicePing->start();
    } else {
        tmrDevicePing->stop();
    }
    lblWiFiStatus->setVisible(wifi);
    imgWiFiDisabled->setVisible(wifi);
    imgWiFiEnabled->setVisible(false);
    btnFinish->setEnabled(!wifi);
}

void TfrmConnection::FillComPortList()
{
    cboRS232COMPort->clear();
    QStringList lines;
    quint16 first = 0;
    GetComDevicesList(lines, first, TComListMode::DataEqualsNumber, true);
    // Lines are split as name=number. A line such as COM3=3 gives the name COM3 and the number 3,
    // and a device path of /dev/ttyUSB0 would make the item COM3 (/dev/ttyUSB0). The number is the
    // item's data, which SelectById and SelectedId work with. Lines without an equals sign or
    // without a name before it are skipped.
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        // The port's device beside its number, so a USB adapter is found
        // by the name the system gave it.
        const int number = line.mid(eq + 1).toInt();
        const QString device = ComPortDevicePath(number);
        cboRS232COMPort->addItem(device.isEmpty() ? line.left(eq)
                                                  : line.left(eq) + QStringLiteral(" (") + device + QLatin1Char(')'),
                                 number);
    }
    if (cboRS232COMPort->count() > 0)
        SelectById(cboRS232COMPort, first);
    else
        FPrompter.ShowMessageBox(Tr(Connectionwizardstrings::NoComPorts), TDialogType::Custom, TButton::Ok);
}

void TfrmConnection::btnFinishClick()
{
    if (!Profile)
        return;
    const TConnectionEntry entry = Entry();
    // Another profile's name is refused here, before anything is taken: the
    // dialog stays open on the name, and neither the profile nor the
    // quick-connect values change.
    if (NameOfAnotherProfile(entry.ProfileName)) {
        FPrompter.ShowError(FormatText(Tr(Mainstrings::ProfileNameTaken), {entry.ProfileName}));
        edtProfileName->setFocus();
        edtProfileName->selectAll();
        return;
    }
    // A working copy: ApplyConnectionSettings gets this and not the globals, so an entry it
    // rejects leaves the global quick-connect values as they were.
    TQuickConnectSettings quick = QuickFromGlobals(Globals());
    const TConnectionEntryError error =
        ApplyConnectionSettings(entry, EditProfile, Globals().WiFiIPAddress, *Profile, quick);
    if (error != TConnectionEntryError::None) {
        FPrompter.ShowError(error == TConnectionEntryError::ProfileName ? ProfileNameErrorText(entry.ProfileName)
                                                                        : ConnectionEntryErrorText(error));
        // The control is found by its object name, so the names set in the constructor must match
        // those ConnectionEntryErrorControl returns. With no match the message is still shown and
        // only the focus stays put.
        if (auto* control = findChild<QWidget*>(ConnectionEntryErrorControl(error)))
            control->setFocus();
        return;
    }
    QuickToGlobals(quick, Globals());
    quick.Write();
    accept();
}

// An empty name, or no base folder to search, counts as not taken. While editing, the profile's
// unchanged name passes at once; for another name its key goes to the catalogue, where a new
// connection passes an empty one. Profile is dereferenced when EditProfile is set, so the caller
// must have tested it, as btnFinishClick does.
bool TfrmConnection::NameOfAnotherProfile(const QString& name) const
{
    const QString& base = Globals().BaseFolder;
    if (name.isEmpty() || base.isEmpty() || (EditProfile && name == Profile->Name))
        return false;
    return TProfileCatalogue(base).NameInUse(name, EditProfile ? Profile->ProfileKey() : QString());
}

void TfrmConnection::btnCancelClick()
{
    if (FPrompter.ShowMessageBox(Tr(Connectionwizardstrings::CancelConfirm), TDialogType::Warning, TButton::YesNo)
        == TModalResult::Yes)
        reject();
}

void TfrmConnection::tmrDevicePingTimer()
{
    // The address is parsed on each tick, so a changed setting is picked up. One that does not
    // parse counts as no reply: nothing is pinged, and the waiting text leaves out the line that
    // names the target.
    const std::optional<quint32> address = ParseIPv4(Globals().WiFiIPAddress);
    if (address && FPinger.Ping(*address, TPinger::kDefaultTimeoutMs)) {
        lblWiFiStatus->setText(Tr(Connectionwizardstrings::WiFiActive));
        // One reply is enough: with the timer stopped, Finish stays enabled until the connection
        // type changes.
        tmrDevicePing->stop();
        imgWiFiDisabled->setVisible(false);
        imgWiFiEnabled->setVisible(true);
        btnFinish->setEnabled(true);
    } else {
        imgWiFiDisabled->setVisible(true);
        imgWiFiEnabled->setVisible(false);
        QString text = NextWiFiWaitText();
        if (address)
            text += QLatin1Char('\n') + FormatText(Tr(Connectionwizardstrings::WiFiWaitingFor), {FPinger.Target(*address)});
        lblWiFiStatus->setText(text);
    }
}

// Decides key by key whether a filtered field may take the input. Each press is reduced to one
// character, which the field's filter accepts or refuses. Control characters other than 3, 8, 22
// and 24 (copy, Backspace, paste and cut) skip the filters, so Enter (13), Tab (9) and Escape (27)
// keep working.
bool TfrmConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QChar typed;
    // Paste is tested first and given the code of Ctrl+V, because another paste shortcut such as
    // Shift+Insert may carry no text and would otherwise pass as an editing key, with the pasted
    // text unchecked.
    if (key->matches(QKeySequence::Paste))
        typed = QChar(22);
    else if (!key->text().isEmpty())
        typed = key->text().front();
    else
        return false; // arrows, Delete, Home and the like edit, they type nothing
    // Editing keys other than the ones the filters know pass untouched.
    if (typed.unicode() < 0x20 && typed.unicode() != 3 && typed.unicode() != 8 && typed.unicode() != 22
        && typed.unicode() != 24)
        return false;
    bool accepted = true;
    if (watched == edtProfileName)
        accepted = FilterProfileNameKey(typed, ReadClipboard);
    else if (watched == edtIPAddress)
        accepted = FilterNumericKey(typed, true, true, ReadClipboard);
    else if (watched == edtTCPPort)
        accepted = FilterNumericKey(typed, false, true, ReadClipboard);
    // True tells Qt the event is dealt with, so a refused key never reaches the field.
    return !accepted;
}
