/*
 * Holds the parts the fixed-layout editors share: builders for common sheets and alarm rows, the
 * link from a frame's logger connection to the editor session, and the handling of SDI-12 device
 * records that were never set up. The builders give each input an object name, and messages and
 * refills later find the field by that name. The device link and the side-block merge both read
 * the block lists that the latest send left in the communication object, so they describe that
 * send and no other. The SDI-12 functions weigh the working image against the loaded one and keep
 * the binder's per-device notes of the user's picks in step with it.
 */
#include "FixedEditorKit.h"

#include "ConfigHelpers.h"
#include "GridLayouts.h"
#include "Globals.h"
#include "ImageCodec.h"
#include "TImageBinder.h"
#include "HeldValues.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TfrContentFrame.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

#include <memory>

namespace FixedKit {

// The pages go to the tab widget through addTab and the controls to their pages through the
// layouts, so Qt's parent ownership deletes them. The mode list gets no entries here.
// rejectCaption is read as Latin-1, so it should be plain ASCII text.
void AddLoggingAndAlarmTabs(QTabWidget& sensor, const char* rejectCaption)
{
    QFormLayout* form = nullptr;
    QWidget* logging = Sheet(form, "tbsSensorLogging");
    auto* mode = Named(new QComboBox, "cboSensorMode");
    mode->setToolTip(QStringLiteral("Averaging or other processing to apply to measurements"));
    form->addRow(QStringLiteral("&Mode:"), mode);
    form->addRow(QStringLiteral("Log Rate (mins):"), Spin("spnLogRate", 1440));
    // The lower bound is 1, and a QSpinBox clamps whatever is set outside its range, so this box
    // can neither take nor show a multiplier of 0.
    form->addRow(QStringLiteral("Log Multiplier:"), Spin("spnLogMult", 32767, 1));
    form->addRow(QLatin1String(rejectCaption),
                 Edit("edtReject", QStringLiteral("Measurement value to reject if outside of")));
    auto* flags = new QGroupBox(QStringLiteral("Logging Flags"));
    auto* flagRow = new QHBoxLayout(flags);
    for (const auto& [name, caption] : {std::pair{"cbxLogMin", "Log Min"}, std::pair{"cbxLogMax", "Log Max"},
                                        std::pair{"cbxLogDev", "Log Deviation"}, std::pair{"cbxLogFlow", "Log Flow/Total"}})
        flagRow->addWidget(Named(new QCheckBox(QLatin1String(caption)), name));
    form->addRow(flags);
    sensor.addTab(logging, QStringLiteral("Logging"));

    auto* alarms = Named(new QWidget, "tbsSensorAlarms");
    auto* grid = new QGridLayout(alarms);
    grid->addWidget(new QLabel(QStringLiteral("Trigger")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reset")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Duration")), 0, 3);
    for (int n = 1; n <= 2; ++n) {
        const QByteArray number = QByteArray::number(n);
        // The joined name is a temporary that lives only to the end of the statement, which is
        // long enough because Named copies it into the object name.
        auto* enable = Named(new QCheckBox(QStringLiteral("Alarm %1").arg(n)), ("cbxEnable" + number).constData());
        enable->setToolTip(QStringLiteral("Enable/disable this alarm "));
        grid->addWidget(enable, n, 0);
        grid->addWidget(Edit(("edtTrigger" + number).constData(),
                             QStringLiteral("Value at which alarm triggers.  Tested in conjunction with Reset value "
                                            "to determine high/low acting alarm")),
                        n, 1);
        grid->addWidget(Edit(("edtReset" + number).constData(), QStringLiteral("Value at which alarm resets")), n, 2);
        grid->addWidget(Spin(("spnDuration" + number).constData(), 1440), n, 3);
    }
    // Headings fill row 0 and the alarms rows 1 and 2; the empty row 3 takes the spare height and
    // keeps the others together at the top.
    grid->setRowStretch(3, 1);
    sensor.addTab(alarms, QStringLiteral("Alarms"));
}

// Alarms count from 1 and grid rows from 0: alarm 3 lands in row 2 with names such as
// "AlarmTrigger3". Column 0 is left as the grid made it.
QComboBox* PlaceAlarmRow(QTableView* grid, int n, int sensors)
{
    const QByteArray number = QByteArray::number(n);
    const auto name = [&](const char* field) { return QByteArray(field) + number; };
    const auto place = [&](int column, QWidget* control) { PlaceInControlGrid(grid, n - 1, column, control); };
    place(1, Named(new QCheckBox, name("AlarmEnable").constData()));
    auto* sensor = Named(new QComboBox, name("AlarmSensor").constData());
    // Entries get their codes now and their captions later. Entry k carries the code k, so with 10
    // sensors there are 11 entries, and an editor can rename entry k by index. Sorting the list or
    // inserting an entry would break that match.
    for (int k = 0; k <= sensors; ++k)
        sensor->addItem(QString(), QVariant::fromValue(qint64(k)));
    place(2, sensor);
    place(3, Edit(name("AlarmTrigger").constData()));
    place(4, Edit(name("AlarmReset").constData()));
    place(5, Spin(name("AlarmDuration").constData(), 1440));
    return sensor;
}

QWidget* WithUnit(QWidget* control, const QString& unit, const char* unitName)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    auto* label = new QLabel(unit);
    if (unitName)
        label->setObjectName(QLatin1String(unitName));
    // The stretch goes to the label, so spare width falls after the unit and the unit stays next
    // to its control.
    layout->addWidget(label, 1);
    return row;
}

// The settings are copied at the time of the call, so services already handed out do not follow a
// later change. The prompter, clock, zone and locale keep the defaults of the struct.
TFixedEditorServices GlobalEditorServices()
{
    const TGlobalSettings& globals = Globals();
    TFixedEditorServices services;
    services.BaseFolder = globals.BaseFolder;
    services.EncryptionEnabled = globals.EncryptionEnabled;
    services.EncryptionKey = globals.EncryptionKey;
    return services;
}

// Each function keeps the frame's address and looks up LoggerComms again when called, so a
// connection set or removed later is noticed. The frame must therefore outlive the returned
// object. Without a connection Connected is false, the send and the two updates return 1, and the
// counts are 0.
TEditorDevice DeviceOf(TfrContentFrame& frame)
{
    TfrContentFrame* f = &frame;
    TEditorDevice device;
    device.Connected = [f] { return f->LoggerComms && f->LoggerComms->Connected(); };
    device.Disconnect = [f] {
        if (f->LoggerComms)
            (void)f->LoggerComms->Disconnect();
    };
    // The editor's send holds the device's gate across its requests and
    // their retries.
    device.SetBusy = TLoggerCommunication::CommandSwitch([f] { return f->LoggerComms.get(); });
    device.Reconnect = [f] { return f->OnReconnect && f->OnReconnect(); };
    device.SendConfig = [f](quint32 mask) { return f->LoggerComms ? int(f->LoggerComms->SendConfig(mask)) : 1; };
    device.BlocksTaken = [f] { return f->LoggerComms ? f->LoggerComms->SendBlocksTaken : 0; };
    // Sorts the blocks of the latest send by where their bytes came from. Image blocks become
    // pairs of offset and length; an unknown side block is kept by its source number; an unknown
    // constant shows up in the count alone.
    device.SendHeld = [f] {
        TSendHeld held;
        if (!f->LoggerComms)
            return held;
        for (const TLoggerCommunication::TBlockHeld& block : f->LoggerComms->SendBlocksHeld)
            if (block.Source == TPlanSource::Image)
                held.ImageRanges.emplace_back(qsizetype(block.First), qsizetype(block.Length));
        for (const TLoggerCommunication::TBlockHeld& block : f->LoggerComms->SendBlocksUnknown) {
            if (block.Source == TPlanSource::Image)
                held.UnknownRanges.emplace_back(qsizetype(block.First), qsizetype(block.Length));
            else if (block.Source != TPlanSource::Constant)
                held.UnknownSideBlocks.push_back(int(block.Source));
        }
        // The counts cover blocks of every source, so they can exceed the ranges listed: two image
        // blocks and one side block held give two ImageRanges but Blocks = 3.
        held.Blocks = int(f->LoggerComms->SendBlocksHeld.size());
        held.Unknown = int(f->LoggerComms->SendBlocksUnknown.size());
        held.Planned = f->LoggerComms->SendBlocksPlanned;
        return held;
    };
    device.CommandEnd = [f] { return f->LoggerComms ? f->LoggerComms->CommandEnd() : TCommandEnd(); };
    device.UpdateCommsAddress = [f](quint16 address) {
        // The address travels as a signed 16-bit number with the same bits, so 40000 is passed on
        // as -25536.
        return f->LoggerComms ? int(f->LoggerComms->UpdateCommsAddress(qint16(address))) : 1;
    };
    device.UpdateSecurityString = [f](const QString& text) {
        return f->LoggerComms ? int(f->LoggerComms->UpdateSecurityString(text)) : 1;
    };
    return device;
}

// Starts from the previous block and lays over it each piece the logger is known to hold. With 4
// bytes before, 16 sent and one held piece at offset 8 of length 4, the result has 12 bytes: the
// old 4, then 4 zeros, then bytes 8 to 11 of sent.
QByteArray SideBlockHeld(const TfrContentFrame& frame, TPlanSource source, const QByteArray& previous,
                         const QByteArray& sent, int result)
{
    QByteArray block = previous;
    // Without this exit a refused send would combine the ranges of an earlier send with new bytes
    // that never left the editor.
    if (!frame.LoggerComms || result == int(TResultCode::Busy))
        return block;
    for (const TLoggerCommunication::TBlockHeld& held : frame.LoggerComms->SendBlocksHeld) {
        const qsizetype first = qsizetype(held.First);
        const qsizetype length = qsizetype(held.Length);
        // A piece that ends past sent is passed over: mid would return fewer bytes than are
        // replaced, and the block would shrink.
        if (held.Source != source || first + length > sent.size())
            continue;
        // A block stored shorter than the editor's reads as zeros past its
        // end (the editor took it so): a piece the logger took there is
        // held all the same.
        if (block.size() < first + length)
            block.append(QByteArray(first + length - block.size(), '\0'));
        block.replace(first, length, sent.mid(first, length));
    }
    return block;
}

// The alarm number is the last character of the name, so "edtTrigger2" yields "2"; this holds for
// single-digit alarms only. It is read up front, but only the two prefix tests at the end use it.
QString SharedBindErrorText(const QString& name)
{
    const QString number = name.right(1);
    if (name == QLatin1String("edtUTCOffset"))
        return Tr(Cfgstr::InvalidUTCOffset);
    if (name == QLatin1String("edtMultiplier"))
        return Tr(Cfgstr::InvalidMultiplier);
    if (name == QLatin1String("edtOffset"))
        return Tr(Cfgstr::InvalidOffset);
    if (name == QLatin1String("edtReject"))
        return Tr(Cfgstr::InvalidReject);
    if (name == QLatin1String("edtCalibOffset"))
        return Tr(Cfgstr::InvalidCalibOffset);
    if (name == QLatin1String("edtRejectLow"))
        return Tr(Cfgstr::InvalidRejectLow);
    if (name == QLatin1String("edtRejectHigh"))
        return Tr(Cfgstr::InvalidRejectHigh);
    if (name == QLatin1String("edtLogHysteresis"))
        return Tr(Cfgstr::InvalidLogHysteresis);
    if (name == QLatin1String("edtCounterLimit"))
        return QStringLiteral("Invalid counter limit. Please enter a valid number.");
    if (name.startsWith(QLatin1String("edtTrigger")))
        return Tr(Cfgstr::InvalidAlarmTrigger) + number + Tr(Cfgstr::ValidNumber);
    if (name.startsWith(QLatin1String("edtReset")))
        return Tr(Cfgstr::InvalidAlarmReset) + number + Tr(Cfgstr::ValidNumber);
    return QString();
}

// The note is kept under the 0-based device number as text, the same key TakeBackSDI12Devices
// drops. An address of 0 or more that is not the held entry sets it; any other choice removes it.
void NoteSDI12AddressPick(TImageBinder& binder, const QComboBox& list, int device)
{
    const QString key = QString::number(device);
    const QString name = list.objectName();
    // "Disabled" (no address) is no address of the device's own either: a
    // 0 the device holds after it (a rule's write taken back) is still the
    // loaded 0 shown as disabled.
    if (!IsHeld(&list) && list.currentData().toLongLong() >= 0) {
        binder.SetState(name, key, true);
        return;
    }
    binder.DropState(name, key);
    // The entry the stored address shows as ("Disabled" for a never set up
    // device's 0) picked over the held one is what the page showed: the
    // list holds the stored address again, and the pick writes nothing
    // (no address, name or command of the device).
    const qint64 picked = list.currentData().toLongLong();
    // With "Disabled" carrying -1: a stored 0 that is shown as -1 differs from the pick yet looks
    // the same, so the list is refilled. A stored -1 equals the pick and needs nothing. Without a
    // ShownCode function no refill takes place.
    const TFieldValue stored = binder.StoredIn(binder.Working(), name);
    const auto* code = std::get_if<qint64>(&stored);
    if (!IsHeld(&list) && code && *code != picked && binder.ShownCode && binder.ShownCode(name, *code) == picked)
        binder.Refill(name);
}

// Goes through the whole flattened layout and picks out the device fields by byte range and name,
// so it needs no device count.
void LoadedShownSDI12Defaults(const TImageLayout& layout, QByteArray& image, const QByteArray& loaded, qsizetype from,
                              qsizetype width, const TShownDefaultAlike& alike)
{
    // Images of unequal size have no matching offsets, so nothing is taken back, for example when
    // no image was loaded.
    if (loaded.size() != image.size())
        return;
    for (const TFieldAt& at : FlattenFields(layout)) {
        const qsizetype offset = qsizetype(at.Offset);
        const qsizetype size = qsizetype(FieldWidth(*at.Field));
        // Only fields lying wholly inside the range count: with from 100 and width 40, a 4-byte
        // field at 136 is taken and one at 138 is not.
        if (offset < from || offset + size > from + width)
            continue;
        const QString name = *at.Field->ObjectName ? QString::fromLatin1(at.Field->ObjectName) : at.Name;
        const QLatin1String shown = name == QLatin1String("edtSDI12SensorName") ? QLatin1String("[Undefined]")
                                    : name == QLatin1String("edtMeasureCommand") ? QLatin1String("M")
                                                                                  : QLatin1String();
        if (shown.isEmpty())
            continue;
        const TFieldValue held = ReadField(loaded, *at.Field, at.Offset);
        const TFieldValue now = ReadField(image, *at.Field, at.Offset);
        const auto* heldText = std::get_if<QString>(&held);
        const auto* nowText = std::get_if<QString>(&now);
        // By default a loaded empty command that now reads "M" goes back, while one that now reads
        // "M1" stays as the user's own. The raw bytes are copied instead of an empty text being
        // written, so any bytes behind the terminator match the loaded image too.
        if (heldText && nowText &&
            (alike ? alike(name, *heldText, *nowText, shown)
                   : EmptyIfPlaceholder(*heldText).isEmpty() && *nowText == shown))
            image.replace(offset, size, loaded.mid(offset, size));
    }
}

// The bytes go back first because the refill at the end shows what the record stores. The loaded
// image must cover the whole range, since a shorter slice would shorten image.
void TakeBackSDI12Devices(TImageBinder& binder, QComboBox& list, QByteArray& image, qsizetype from, qsizetype width,
                          int devices)
{
    image.replace(from, width, binder.Loaded().mid(from, width));
    for (int d = 0; d < devices; ++d)
        binder.DropState(list.objectName(), QString::number(d));
    // The list left on the entry picked would write it again at each
    // write-back, and would be all that tells this editor from one newly
    // opened (a Discard finds nothing to discard).
    if (!IsHeld(&list))
        binder.Refill(list.objectName());
}

} // namespace FixedKit
