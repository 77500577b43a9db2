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

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QBoxLayout>

using namespace K8Kit;

namespace {

// The most variables the page offers for an SDI-12 device.
constexpr int kSdi12MostVariables = 75;

} // namespace

void TfrCfgTamrixK8::BuildSdi12Pages(const TPageAdder& add)
{
    QFormLayout* form = nullptr;

    // SDI-12 devices
    {
        QWidget* help = Note(
            "tbsSDI12Help",
            QStringLiteral("HOW TO\n\nConfigure SDI-12 Devices\n\n1) Manually\nClick \"+ Add SDI-12 Device\", then set the "
                           "SDI-12 address, number of variables and measurement timing.\n\n2) Scan for devices (Vantelo "
                           "only)\nClick the Start Address Scan button, follow the prompts to add the discovered devices, "
                           "then set the measurement timing of each newly added device."));
        btnSDI12Scan = Named(new QPushButton(QStringLiteral("Start Address Scan")), "btnSDI12Scan");
        btnSDI12Scan->setEnabled(false);
        if (auto* layout = qobject_cast<QBoxLayout*>(help->layout()))
            layout->insertWidget(1, btnSDI12Scan, 0, Qt::AlignLeft);
        else
            btnSDI12Scan->setParent(help);
        connect(btnSDI12Scan, &QPushButton::clicked, this, &TfrCfgTamrixK8::btnSDI12ScanClick);
        add(help, QStringLiteral("SDI-12 Devices"));
    }
    QWidget* sdi12 = Sheet(form, "tbsSDI12Config");
    auto* sdi12Name = Edit("edtSDI12DeviceName", 15);
    form->addRow(QStringLiteral("&Device Name:"), sdi12Name);
    // The device's node follows its name as it is typed.
    connect(sdi12Name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FSdi12Device >= 0)
            SetSelectedCaption(K8Node::FirstSdi12Device + FSdi12Device,
                               text.isEmpty() ? QStringLiteral("<no name>") : text);
    });
    cbxSDI12Address = Combo("cbxSDI12Address");
    cbxSDI12Address->setMaxVisibleItems(20);
    form->addRow(QStringLiteral("&SDI-12 Address:"), cbxSDI12Address);
    spnSDI12NumVariables = Spin("spnSDI12NumVariables", 0, kSdi12MostVariables);
    form->addRow(QStringLiteral("Variables:"), spnSDI12NumVariables);
    form->addRow(QStringLiteral("Measure Command:"), Combo("cbxSDI12MeasureCmd"));
    const auto timeEdit = [](const char* name) { return TimeEdit(QLatin1String(name), QStringLiteral("HH:mm:ss")); };
    FSdi12Times = {timeEdit("dtpMeasureStartTime"), timeEdit("dtpMeasureInterval"), timeEdit("dtpCustomStartTime"),
                   timeEdit("dtpCustomInterval")};
    form->addRow(QStringLiteral("First Measurement at:"),
                 WithUnits(FSdi12Times[0], "lblMeasureStartPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(QStringLiteral("Measurement Interval:"),
                 WithUnits(FSdi12Times[1], "lblMeasureIntervalPrompt", QStringLiteral("HH:mm:ss")));
    auto* custom = Edit("edtCustomCommand", 7);
    form->addRow(QStringLiteral("Custom Command:"), WithUnits(custom, "lblCustomCommandEmpty",
                                                              QStringLiteral("(empty to disable)")));
    form->addRow(Named(new QLabel(QStringLiteral("First Command at:")), "lblFirstCommand"),
                 WithUnits(FSdi12Times[2], "lblFirstCommandPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(Named(new QLabel(QStringLiteral("Command Interval:")), "lblCommandInterval"),
                 WithUnits(FSdi12Times[3], "lblCommandIntervalPrompt", QStringLiteral("HH:mm:ss (00:00:00 for once only)")));
    // The timing of a custom command matters only while there is one.
    connect(custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QWidget* control : {static_cast<QWidget*>(FSdi12Times[2]), static_cast<QWidget*>(FSdi12Times[3]),
                                 findChild<QWidget*>(QStringLiteral("lblFirstCommand")),
                                 findChild<QWidget*>(QStringLiteral("lblCommandInterval")),
                                 findChild<QWidget*>(QStringLiteral("lblFirstCommandPrompt")),
                                 findChild<QWidget*>(QStringLiteral("lblCommandIntervalPrompt"))})
            if (control)
                control->setEnabled(!text.isEmpty());
    });
    auto* notice = Named(new QLabel, "lblSDI12UpgradeNotification");
    notice->setWordWrap(true);
    notice->setVisible(false);
    form->addRow(notice);
    connect(cbxSDI12Address, &QComboBox::currentIndexChanged, this, [this] { Sdi12Edited(cbxSDI12Address); });
    connect(spnSDI12NumVariables, &QSpinBox::valueChanged, this, [this] { Sdi12Edited(spnSDI12NumVariables); });
    for (QTimeEdit* time : FSdi12Times)
        connect(time, &QTimeEdit::timeChanged, this, [this, time] { Sdi12Edited(time); });
    add(sdi12, QStringLiteral("SDI-12 Device"));
}

void TfrCfgTamrixK8::LoadSdi12Device(int device)
{
    FSdi12Loading = true;
    FSdi12Device = device;
    FSdi12Edited.clear();
    const QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sdi12Device, device);
    cbxSDI12Address->clear();
    const auto taken = [&](int character) {
        for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
            if (d != device && quint8(image[TK8Records::RecordOffset(TK8Family::Sdi12Device, d)]) == character)
                return true;
        return false;
    };
    // The device on show always finds its own address, also one another
    // entry holds as well.
    const int address = quint8(image[base]);
    for (const auto& [first, last] : {std::pair{'0', '9'}, std::pair{'A', 'Z'}, std::pair{'a', 'z'}})
        for (char c = first; c <= last; ++c)
            if (!taken(c) || int(c) == address)
                cbxSDI12Address->addItem(QString(QLatin1Char(c)), int(c));
    // An address the list cannot offer (no SDI-12 address character) is held.
    if (address != 0)
        ShowInList(cbxSDI12Address, address,
                   HeldText(address > 0x20 && address < 0x7F ? QString(QChar(address)) : QString::number(address)));
    else
        cbxSDI12Address->setCurrentIndex(-1);
    // A count the spin box cannot show (above 75) is held: the device keeps
    // its variables, and its sensors their slots, until the user sets one.
    ShowInSpin(spnSDI12NumVariables, 0, kSdi12MostVariables, qint32(K8ReadU32(image, base + kK8Sdi12VariablesField)));
    const int shift = StandardOffsetSeconds();
    const int fields[] = {28, 31, 42, 45};
    QList<const QWidget*> defaults;
    for (int t = 0; t < 4; ++t) {
        const int at = base + fields[t];
        const QTime stored = StoredTimeOfDay(image, at, at + 1, at + 2);
        // A time that is no time of day is held, and told of: it stays as
        // stored until the user sets a time. Start times are shown in local
        // standard time, intervals as they are.
        if (!stored.isValid()) {
            const QString stored = StoredTimeText(image, at, at + 1, at + 2);
            HoldInTime(FSdi12Times[t], HeldText(stored));
            if (FirstReport(at, stored))
                defaults << FSdi12Times[t];
            continue;
        }
        const int seconds = QTime(0, 0).secsTo(stored);
        const int shown = t % 2 == 0 ? ((seconds + shift) % 86400 + 86400) % 86400 : seconds;
        ShowInTime(FSdi12Times[t], QTime(0, 0).addSecs(shown));
    }
    // A command stored as the "<empty>" placeholder is no command; it is
    // kept as stored until the user types one.
    auto* command = findChild<QLineEdit*>(QStringLiteral("edtCustomCommand"));
    if (const QString text = EmptyIfPlaceholder(command->text()); text != command->text()) {
        command->setText(text);
        FBinder->SetUntouched(QStringLiteral("edtCustomCommand"));
    }
    const bool custom = !command->text().isEmpty();
    for (QWidget* control : {static_cast<QWidget*>(FSdi12Times[2]), static_cast<QWidget*>(FSdi12Times[3]),
                             findChild<QWidget*>(QStringLiteral("lblFirstCommand")),
                             findChild<QWidget*>(QStringLiteral("lblCommandInterval")),
                             findChild<QWidget*>(QStringLiteral("lblFirstCommandPrompt")),
                             findChild<QWidget*>(QStringLiteral("lblCommandIntervalPrompt"))})
        control->setEnabled(custom);
    // Firmware without manual SDI-12 settings keeps what its scan found;
    // only the timing stays the user's.
    auto* notice = findChild<QLabel*>(QStringLiteral("lblSDI12UpgradeNotification"));
    notice->setText(FormatText(Tr(Cfgstr::FWOutdated_K8), {FFirmwareVersion}));
    notice->setVisible(!FSdi12Supported);
    for (const char* name : {"edtSDI12DeviceName", "cbxSDI12Address", "spnSDI12NumVariables", "cbxSDI12MeasureCmd"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(FSdi12Supported);
    FSdi12Loading = false;
    WarnTimesSetToDefault(defaults);
}

void TfrCfgTamrixK8::Sdi12Edited(QWidget* control)
{
    if (FSdi12Loading || FInitialising || !FSession)
        return;
    FSdi12Edited.insert(control);
    Changed();
}

void TfrCfgTamrixK8::WriteSdi12Time(int device, int index)
{
    static constexpr int kFields[] = {28, 31, 42, 45};
    QByteArray& image = FSession->WorkingCopy();
    const int at = TK8Records::RecordOffset(TK8Family::Sdi12Device, device) + kFields[index];
    const int shown = QTime(0, 0).secsTo(FSdi12Times[index]->time());
    const int stored = index % 2 == 0 ? ((shown - StandardOffsetSeconds()) % 86400 + 86400) % 86400 : shown;
    image[at] = char(stored / 3600);
    image[at + 1] = char(stored / 60 % 60);
    image[at + 2] = char(stored % 60);
}

bool TfrCfgTamrixK8::WriteSdi12Device()
{
    if (FSdi12Device < 0 || FSdi12Edited.isEmpty())
        return true;
    // Each control writes only what the user changed on it; a held value
    // (a count above 75, a time that is no time of day, an address the
    // list cannot offer) stays as the logger holds it.
    const QSet<QWidget*> edited = std::exchange(FSdi12Edited, {});
    const auto changed = [&edited](QWidget* control) { return edited.contains(control) && !IsHeld(control); };
    QByteArray& image = FSession->WorkingCopy();
    const int base = TK8Records::RecordOffset(TK8Family::Sdi12Device, FSdi12Device);
    const quint8 previous = quint8(image[base]);
    const bool addressChanged = changed(cbxSDI12Address) && cbxSDI12Address->currentData().isValid();
    if (addressChanged)
        image[base] = char(cbxSDI12Address->currentData().toInt());
    const bool variablesChanged = changed(spnSDI12NumVariables);
    if (variablesChanged)
        K8WriteU32(image, base + kK8Sdi12VariablesField, quint32(spnSDI12NumVariables->value()));
    for (int t = 0; t < 4; ++t)
        if (changed(FSdi12Times[t]))
            WriteSdi12Time(FSdi12Device, t);
    // The device's block of measurement slots follows its address and its
    // count of variables.
    if ((addressChanged || variablesChanged) && cbxSDI12Address->currentData().isValid()) {
        const QString logs = FServices.LogsFolder;
        const QDateTime now = Clock().NowUtc().toTimeZone(Zone());
        const QDateTime local(now.date(), now.time());
        (void)RemapSdi12Sensors(image, FSdi12Device, previous, [logs, local](const QString& line) {
            (void)AppendDatedLog(line, QStringLiteral("TempLogging"), logs, local);
        });
    }
    FRecords->SetTaken(TK8Family::Sdi12Device, FSdi12Device, true);
    return true;
}

void TfrCfgTamrixK8::UpdateScanButton()
{
    btnSDI12Scan->setEnabled(!FScanning && FSession && FSdi12Supported && K8Sdi12ScanRunner() && LoggerComms &&
                             LoggerComms->Connected());
}

void TfrCfgTamrixK8::btnSDI12ScanClick()
{
    UpdateScanButton();
    if (!btnSDI12Scan->isEnabled() || !FRecords || (FBinder && !ReadPages()))
        return;
    FScanning = true;
    btnSDI12Scan->setEnabled(false);
    TClock* clock = WindowClock;
    const TSdi12ScanOutcome outcome =
        K8Sdi12ScanRunner()(this, LoggerComms, FSession->WorkingCopy(), &Prompter(), clock);
    FScanning = false;
    if (outcome.Finished) {
        bool added = false;
        for (const TScannedSdi12Device& device : outcome.Picked) {
            if (!FRecords->AddScannedSdi12Device(device.Address, device.Model, device.Variables, device.Command))
                break;
            added = true;
        }
        if (added) {
            Changed();
            BuildTree();
        }
    } else if (outcome.CommsLost && LoggerComms) {
        // The button stays off until the logger answers again.
        LoggerComms->Disconnect();
        btnSDI12Scan->setEnabled(false);
        return;
    }
    UpdateScanButton();
}
