#include "K8Sdi12Pages.h"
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

#include <memory>
#include <utility>

using namespace K8Kit;

namespace {

// The most variables the page offers for an SDI-12 device.
constexpr int kSdi12MostVariables = 75;

} // namespace

void TK8Sdi12Pages::Build(const TPageAdder& add, const std::function<void()>& scan)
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
        connect(btnSDI12Scan, &QPushButton::clicked, this, [scan] { scan(); });
        add(help, QStringLiteral("SDI-12 Devices"));
    }
    QWidget* sdi12 = Sheet(form, "tbsSDI12Config");
    auto* sdi12Name = Edit("edtSDI12DeviceName", 15);
    form->addRow(QStringLiteral("&Device Name:"), sdi12Name);
    // The device's node follows its name as it is typed.
    connect(sdi12Name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FDevice >= 0)
            FHost.ShowTypedCaption(K8Node::FirstSdi12Device + FDevice,
                                   text.isEmpty() ? QStringLiteral("<no name>") : text);
    });
    cbxSDI12Address = Combo("cbxSDI12Address");
    cbxSDI12Address->setMaxVisibleItems(20);
    form->addRow(QStringLiteral("&SDI-12 Address:"), cbxSDI12Address);
    spnSDI12NumVariables = Spin("spnSDI12NumVariables", 0, kSdi12MostVariables);
    form->addRow(QStringLiteral("Variables:"), spnSDI12NumVariables);
    form->addRow(QStringLiteral("Measure Command:"), Combo("cbxSDI12MeasureCmd"));
    const auto timeEdit = [](const char* name) { return TimeEdit(QLatin1String(name), QStringLiteral("HH:mm:ss")); };
    FTimes = {timeEdit("dtpMeasureStartTime"), timeEdit("dtpMeasureInterval"), timeEdit("dtpCustomStartTime"),
                   timeEdit("dtpCustomInterval")};
    form->addRow(QStringLiteral("First Measurement at:"),
                 WithUnits(FTimes[0], "lblMeasureStartPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(QStringLiteral("Measurement Interval:"),
                 WithUnits(FTimes[1], "lblMeasureIntervalPrompt", QStringLiteral("HH:mm:ss")));
    auto* custom = Edit("edtCustomCommand", 7);
    form->addRow(QStringLiteral("Custom Command:"), WithUnits(custom, "lblCustomCommandEmpty",
                                                              QStringLiteral("(empty to disable)")));
    form->addRow(Named(new QLabel(QStringLiteral("First Command at:")), "lblFirstCommand"),
                 WithUnits(FTimes[2], "lblFirstCommandPrompt", QStringLiteral("HH:mm:ss")));
    form->addRow(Named(new QLabel(QStringLiteral("Command Interval:")), "lblCommandInterval"),
                 WithUnits(FTimes[3], "lblCommandIntervalPrompt", QStringLiteral("HH:mm:ss (00:00:00 for once only)")));
    // The timing of a custom command matters only while there is one: the
    // command the binder holds (a stored "<empty>" is none).
    connect(custom, &QLineEdit::textChanged, this, [this] { EnableCustomTiming(); });
    auto* notice = Named(new QLabel, "lblSDI12UpgradeNotification");
    notice->setWordWrap(true);
    notice->setVisible(false);
    form->addRow(notice);
    add(sdi12, QStringLiteral("SDI-12 Device"));
}

namespace {

// The places of the device's four times (hour, minute and second bytes):
// first measurement, measurement interval, first custom command, command
// interval. The firsts are kept in UTC, the intervals as they are.
constexpr int kSdi12TimeFields[] = {28, 31, 42, 45};
constexpr const char* kSdi12TimeNames[] = {"dtpMeasureStartTime", "dtpMeasureInterval", "dtpCustomStartTime",
                                           "dtpCustomInterval"};

int Sdi12Base(int device)
{
    return TK8Records::RecordOffset(TK8Family::Sdi12Device, device);
}

// The stored bytes of a time as seconds (an hour byte of 25 counts as 25
// hours): what the image holds, whether or not it is a time of day.
qint64 StoredSeconds(const QByteArray& image, int at)
{
    if (at < 0 || at + 2 >= image.size())
        return -1;
    return qint64(quint8(image[at])) * 3600 + quint8(image[at + 1]) * 60 + quint8(image[at + 2]);
}

} // namespace

void TK8Sdi12Pages::RegisterFields()
{
    const QString record = QStringLiteral("Sdi12Device");
    // The address: a character no other device holds (the device's own
    // always offered); one the list cannot offer is held, no address shows
    // nothing. An address the logger holds on this device and on others
    // stays on offer while those others still hold it as loaded: the
    // device can be set back to it.
    TCompositeField address;
    address.Controls = {cbxSDI12Address};
    address.Record = record;
    address.Show = [this](const QByteArray& image, int device) {
        cbxSDI12Address->clear();
        const int base = Sdi12Base(device);
        const QByteArray& loaded = Binder()->Loaded();
        const bool asLoaded = loaded.size() == image.size();
        const auto taken = [&](int character) {
            const bool loadedOwn = asLoaded && quint8(loaded[base]) == character;
            for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
                if (d != device && quint8(image[Sdi12Base(d)]) == character &&
                    !(loadedOwn && quint8(loaded[Sdi12Base(d)]) == character))
                    return true;
            return false;
        };
        const int stored = quint8(image[base]);
        for (const auto& [first, last] : {std::pair{'0', '9'}, std::pair{'A', 'Z'}, std::pair{'a', 'z'}})
            for (char c = first; c <= last; ++c)
                if (!taken(c) || int(c) == stored)
                    cbxSDI12Address->addItem(QString(QLatin1Char(c)), int(c));
        if (stored != 0)
            ShowInList(cbxSDI12Address, stored,
                       HeldText(stored > 0x20 && stored < 0x7F ? QString(QChar(stored)) : QString::number(stored)));
        else
            cbxSDI12Address->setCurrentIndex(-1);
    };
    address.Stored = [](const QByteArray& image, int device) {
        return TFieldValue(qint64(quint8(image[Sdi12Base(device)])));
    };
    address.Shown = [this]() -> std::optional<TFieldValue> {
        const int index = cbxSDI12Address->currentIndex();
        if (index < 0 || IsHeldEntry(cbxSDI12Address, index) || !cbxSDI12Address->currentData().isValid())
            return std::nullopt;
        return TFieldValue(qint64(cbxSDI12Address->currentData().toInt()));
    };
    // The writes below touch nothing but the image they are given: the
    // address the block moves from is the one the working copy still holds
    // (it takes the write-back only once everything is written). The lines
    // of the sensors moved are logged once the write-back is accepted.
    auto addressMoves = std::make_shared<QStringList>();
    // The sensors a shrinking block took off its measurements: their nodes
    // say so once the write-back is accepted.
    auto addressOff = std::make_shared<QList<int>>();
    // Why the last write of the address or the count was refused.
    auto noRoom = std::make_shared<QString>();
    address.Write = [this, addressMoves, addressOff, noRoom](QByteArray& image, int device) {
        addressMoves->clear();
        addressOff->clear();
        const int base = Sdi12Base(device);
        image[base] = char(cbxSDI12Address->currentData().toInt());
        // A count written with it moves the block once, with the count.
        if (!Binder()->Edited(QStringLiteral("spnSDI12NumVariables"))) {
            *addressOff = RemapDevice(image, device, quint8(Session()->WorkingCopy()[base]), *addressMoves);
            if (!RoomRefusal(image, device, *noRoom))
                return TFieldResult::OutOfRange;
        }
        return TFieldResult::Ok;
    };
    address.Refusal = [noRoom] { return *noRoom; };
    address.Accepted = [this, addressMoves, addressOff](int) {
        FHost.AppendRemapLog(std::exchange(*addressMoves, {}));
        FHost.ShowSensorsOff(std::exchange(*addressOff, {}));
    };
    Binder()->AddComposite(QStringLiteral("cbxSDI12Address"), std::move(address));

    // The number of variables; a count above the page's 75 is held, and
    // the device keeps its variables, its sensors their slots.
    TCompositeField variables;
    variables.Controls = {spnSDI12NumVariables};
    variables.Record = record;
    // A count the page cannot show is held, and one the image held as
    // loaded stays on offer one step below 0: put back, it is written as
    // the device's count again.
    const auto countIn = [](const QByteArray& image, int device) {
        return qint32(K8ReadU32(image, Sdi12Base(device) + kK8Sdi12VariablesField));
    };
    variables.Show = [this, countIn](const QByteArray& image, int device) {
        const qint32 count = countIn(image, device);
        const QByteArray& loaded = Binder()->Loaded();
        const qint32 was = loaded.size() == image.size() ? countIn(loaded, device) : 0;
        if (count < 0 || count > kSdi12MostVariables)
            HoldInSpin(spnSDI12NumVariables, 0, kSdi12MostVariables, HeldText(count), count);
        else if (was < 0 || was > kSdi12MostVariables)
            ShowInSpin(spnSDI12NumVariables, 0, kSdi12MostVariables, count, HeldText(was), was);
        else
            ShowInSpin(spnSDI12NumVariables, 0, kSdi12MostVariables, count);
    };
    variables.Stored = [](const QByteArray& image, int device) {
        return TFieldValue(qint64(qint32(K8ReadU32(image, Sdi12Base(device) + kK8Sdi12VariablesField))));
    };
    // The count the box stands for: its value, or the held count the user
    // put back; nothing while it holds the stored count.
    const auto shownCount = [this]() -> std::optional<qint32> {
        if (!IsHeld(spnSDI12NumVariables))
            return spnSDI12NumVariables->value();
        if (!HeldTakenBack(spnSDI12NumVariables) || !HeldValueOf(spnSDI12NumVariables).isValid())
            return std::nullopt;
        return HeldValueOf(spnSDI12NumVariables).toInt();
    };
    variables.Shown = [shownCount]() -> std::optional<TFieldValue> {
        const std::optional<qint32> count = shownCount();
        return count ? std::optional(TFieldValue(qint64(*count))) : std::nullopt;
    };
    auto countMoves = std::make_shared<QStringList>();
    auto countOff = std::make_shared<QList<int>>();
    variables.Write = [this, countMoves, countOff, noRoom, shownCount](QByteArray& image, int device) {
        countMoves->clear();
        countOff->clear();
        const std::optional<qint32> count = shownCount();
        if (!count)
            return TFieldResult::Ok;
        const int base = Sdi12Base(device);
        K8WriteU32(image, base + kK8Sdi12VariablesField, quint32(*count));
        *countOff = RemapDevice(image, device, quint8(Session()->WorkingCopy()[base]), *countMoves);
        // Without a block that holds them the device would keep a count
        // (and an address) no measurement answers to: the whole write-back
        // is refused, so nothing of it is stored.
        if (!RoomRefusal(image, device, *noRoom))
            return TFieldResult::OutOfRange;
        return TFieldResult::Ok;
    };
    variables.Refusal = [noRoom] { return *noRoom; };
    variables.Accepted = [this, countMoves, countOff](int) {
        FHost.AppendRemapLog(std::exchange(*countMoves, {}));
        FHost.ShowSensorsOff(std::exchange(*countOff, {}));
    };
    Binder()->AddComposite(QStringLiteral("spnSDI12NumVariables"), std::move(variables));

    // The four times: the firsts shown in local standard time, the
    // intervals as they are; a stored time that is no time of day is held.
    for (int t = 0; t < 4; ++t) {
        QTimeEdit* edit = FTimes[t];
        const bool utc = t % 2 == 0;
        const int field = kSdi12TimeFields[t];
        TCompositeField time;
        time.Controls = {edit};
        time.Record = record;
        time.Show = [this, edit, utc, field](const QByteArray& image, int device) {
            const int at = Sdi12Base(device) + field;
            const QTime stored = StoredTimeOfDay(image, at, at + 1, at + 2);
            if (!stored.isValid()) {
                HoldInTime(edit, HeldText(StoredTimeText(image, at, at + 1, at + 2)),
                           StoredTimeBytes(image, at, at + 1, at + 2));
                return;
            }
            const int seconds = QTime(0, 0).secsTo(stored);
            const int shift = utc ? StandardOffsetSeconds() : 0;
            // A time the image loaded held as none stays on offer.
            const QByteArray& loaded = Binder()->Loaded();
            const bool offer = loaded.size() == image.size() && !StoredTimeOfDay(loaded, at, at + 1, at + 2).isValid();
            ShowInTime(edit, QTime(0, 0).addSecs(((seconds + shift) % 86400 + 86400) % 86400),
                       offer ? HeldText(StoredTimeText(loaded, at, at + 1, at + 2)) : QString(),
                       StoredTimeBytes(loaded, at, at + 1, at + 2));
        };
        time.Stored = [field](const QByteArray& image, int device) {
            return TFieldValue(StoredSeconds(image, Sdi12Base(device) + field));
        };
        time.Shown = [this, edit, utc]() -> std::optional<TFieldValue> {
            if (IsHeld(edit)) {
                // Held, or the held value the user put back.
                const QByteArray b = HeldTimeValue(edit).toByteArray();
                if (!HeldTimeTakenBack(edit) || b.size() != 3)
                    return std::nullopt;
                return TFieldValue(qint64(quint8(b[0])) * 3600 + quint8(b[1]) * 60 + quint8(b[2]));
            }
            const int shown = QTime(0, 0).secsTo(edit->time());
            const int shift = utc ? StandardOffsetSeconds() : 0;
            return TFieldValue(qint64(((shown - shift) % 86400 + 86400) % 86400));
        };
        time.Write = [this, edit, utc, field](QByteArray& image, int device) {
            const int at = Sdi12Base(device) + field;
            if (IsHeld(edit)) {
                PutTimeBytes(image, HeldTimeValue(edit).toByteArray(), at, at + 1, at + 2);
                return TFieldResult::Ok;
            }
            const int shown = QTime(0, 0).secsTo(edit->time());
            const int stored = utc ? ((shown - StandardOffsetSeconds()) % 86400 + 86400) % 86400 : shown;
            image[at] = char(stored / 3600);
            image[at + 1] = char(stored / 60 % 60);
            image[at + 2] = char(stored % 60);
            return TFieldResult::Ok;
        };
        Binder()->AddComposite(QLatin1String(kSdi12TimeNames[t]), std::move(time));
    }
}

bool TK8Sdi12Pages::RoomRefusal(const QByteArray& image, int device, QString& refusal) const
{
    if (Sdi12DeviceOwnsItsMeasurements(image, device))
        return true;
    const QString name = Records()->Name(TK8Family::Sdi12Device, device);
    refusal = QStringLiteral("The logger has no room left for the %1 measurements of SDI-12 device \"%2\": nothing "
                             "was changed; the device keeps its SDI-12 Address and Variables as stored.")
                  .arg(qint32(K8ReadU32(image, Sdi12Base(device) + kK8Sdi12VariablesField)))
                  .arg(name);
    return false;
}

QList<int> TK8Sdi12Pages::RemapDevice(QByteArray& image, int device, quint8 previous, QStringList& lines)
{
    // The device's block of measurement slots follows its address and its
    // count of variables; a device without an address has none.
    QList<int> off;
    if (quint8(image[Sdi12Base(device)]) == 0)
        return off;
    for (const TSensorSourceChange& change :
         RemapSdi12Sensors(image, device, previous, [&lines](const QString& line) { lines.append(line); }))
        if (change.NewSource == 0)
            off << change.Sensor - 1;
    return off;
}

void TK8Sdi12Pages::EnableCustomTiming()
{
    if (!Binder())
        return;
    const TFieldValue command = Binder()->Value(QStringLiteral("edtCustomCommand"));
    const auto* text = std::get_if<QString>(&command);
    const bool custom = text && !EmptyIfPlaceholder(*text).isEmpty();
    for (QWidget* control : {static_cast<QWidget*>(FTimes[2]), static_cast<QWidget*>(FTimes[3]),
                             Child<QWidget*>(QStringLiteral("lblFirstCommand")),
                             Child<QWidget*>(QStringLiteral("lblCommandInterval")),
                             Child<QWidget*>(QStringLiteral("lblFirstCommandPrompt")),
                             Child<QWidget*>(QStringLiteral("lblCommandIntervalPrompt"))})
        if (control)
            control->setEnabled(custom);
}

void TK8Sdi12Pages::SetFirmware(const QString& version, bool supported)
{
    FFirmwareVersion = version;
    FSupported = supported;
}

void TK8Sdi12Pages::LoadDevice(int device)
{
    // The binder has shown the device's fields (SetRecordInstance); what is
    // left is what the page makes of them.
    FDevice = device;
    const QByteArray& image = Session()->WorkingCopy();
    const int base = Sdi12Base(device);
    // A held time is told of once since the image came in.
    QList<const QWidget*> defaults;
    for (int t = 0; t < 4; ++t) {
        const int at = base + kSdi12TimeFields[t];
        if (!IsHeld(FTimes[t]))
            continue;
        if (FHost.FirstReport(at, StoredTimeText(image, at, at + 1, at + 2)))
            defaults << FTimes[t];
    }
    // A command stored as the "<empty>" placeholder is no command; it is
    // kept as stored until the user types one.
    auto* command = Child<QLineEdit*>(QStringLiteral("edtCustomCommand"));
    if (const QString text = EmptyIfPlaceholder(command->text()); text != command->text()) {
        command->setText(text);
        Binder()->SetUntouched(QStringLiteral("edtCustomCommand"));
    }
    EnableCustomTiming();
    // Firmware without manual SDI-12 settings keeps what its scan found;
    // only the timing stays the user's.
    auto* notice = Child<QLabel*>(QStringLiteral("lblSDI12UpgradeNotification"));
    notice->setText(K8Kit::FirmwareNotice(FFirmwareVersion));
    notice->setVisible(!FSupported);
    for (const char* name : {"edtSDI12DeviceName", "cbxSDI12Address", "spnSDI12NumVariables", "cbxSDI12MeasureCmd"})
        Child<QWidget*>(QLatin1String(name))->setEnabled(FSupported);
    FHost.WarnTimesSetToDefault(defaults);
}
