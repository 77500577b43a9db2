#include "K8ModbusPages.h"
#include "TfrCfgTamrixK8.h"
#include "K8PageKit.h"
#include "FieldMessages.h"
#include "FormBuddies.h"
#include "HeldValues.h"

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

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QSpinBox>

#include <algorithm>
#include <memory>
#include <utility>

using namespace K8Kit;

void TK8ModbusPages::Build(const TPageAdder& add)
{
    QFormLayout* form = nullptr;

    // Modbus devices
    add(Note("tbsSSIHelp", RecordHelp("Modbus Device", "Add Modbus Device", {"CTRL+A", "CTRL+C", "DEL"})),
        QStringLiteral("Modbus Devices"));
    QWidget* modbus = Sheet(form, "tbsSSIDevice");
    auto* modbusName = Edit("edtSSIName", 13);
    modbusName->setToolTip(QStringLiteral("SSI Device name. Maximum length 13 chars."));
    form->addRow(QStringLiteral("&Name:"), modbusName);
    connect(modbusName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FDevice >= 0)
            FHost.ShowTypedCaption(K8Node::FirstModbusDevice + FDevice, text);
    });
    cboSerialChanSrc = Combo("cboSerialChanSrc");
    form->addRow(QStringLiteral("&Serial Channel Source:"), cboSerialChanSrc);
    form->addRow(QStringLiteral("S&lave Address:"), Spin("spnSSIAddress", 1, 247));
    auto* functionCode = Combo("cboSSIFunctionCode");
    functionCode->setMaxVisibleItems(20);
    form->addRow(Named(new QLabel(QStringLiteral("&Function Code:")), "lblFuncCode"), functionCode);
    form->addRow(Named(new QLabel(QStringLiteral("Start Register Number:")), "lblStartReg"),
                 Spin("spnSSIStartRegister", 1, 9999));
    form->addRow(Named(new QLabel(QStringLiteral("&Poll Interval:")), "lblPollInt"),
                 WithUnits(Spin("spnSSIPollInt", 0, 86400), "lblPollIntSeconds", QStringLiteral("seconds")));
    form->addRow(QStringLiteral("Start Offset:"),
                 WithUnits(Spin("spnSSIStartOffset", 0, 86400), "lblStartOffsetSeconds", QStringLiteral("seconds")));
    form->addRow(QStringLiteral("&Endianness:"), Combo("cboSSIEndianness"));
    cboAuthorityRole = Combo("cboAuthorityRole");
    form->addRow(Named(new QLabel(QStringLiteral("&Authority Role:")), "lblAuthRole"), cboAuthorityRole);
    for (QComboBox* box : {cboSerialChanSrc, cboAuthorityRole})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { EnableByAuthorityRole(); });
    connect(cboSerialChanSrc, &QComboBox::currentIndexChanged, this, [this] { ConfirmChannelOff(); });
    cboEnums = Combo("cboEnums");
    for (int code = 0; code < int(std::size(kDataTypeNames)); ++code)
        cboEnums->addItem(QString::fromLatin1(kDataTypeNames[code]), code);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cboEnums);
    for (const auto& [name, caption] : {std::pair{"btnAdd", "Add"}, std::pair{"btnChange", "Change"},
                                        std::pair{"btnDelete", "Delete"}, std::pair{"btnClear", "Clear"}}) {
        auto* button = Named(new QPushButton(QString::fromLatin1(caption)), name);
        if (QLatin1String(name) == QLatin1String("btnDelete"))
            button->setToolTip(QStringLiteral("Delete checked rows"));
        else if (QLatin1String(name) == QLatin1String("btnClear"))
            button->setToolTip(QStringLiteral("Clear List"));
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] { RegisterListButton(n); });
    }
    // The register list is a one-column report: its header names the column.
    auto* registers = Named(new QGroupBox(QStringLiteral("Registers")), "gbxRegisters");
    auto* registerRows = new QVBoxLayout(registers);
    auto* header = Named(new QHeaderView(Qt::Horizontal), "hdrRegisters");
    auto* columns = new QStandardItemModel(0, 1, header);
    columns->setHorizontalHeaderLabels({QStringLiteral("Register List")});
    header->setModel(columns);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvRegisters = Named(new QListWidget, "lvRegisters");
    lvRegisters->viewport()->installEventFilter(this);
    registerRows->setSpacing(0);
    registerRows->addWidget(header);
    registerRows->addWidget(lvRegisters);
    registerRows->addSpacing(6);
    auto* dataTypeRow = new QFormLayout;
    dataTypeRow->addRow(QStringLiteral("Data Type:"), buttons);
    registerRows->addLayout(dataTypeRow);
    form->addRow(registers);
    lblSSIRegisters = Named(new QLabel(QStringLiteral("0")), "lblSSIRegisters");
    // The mnemonic takes the user to the list whose registers the total counts.
    auto* registersCaption = Named(new QLabel(QStringLiteral("Number of &Registers:")), "lblSSIRegistersCaption");
    registersCaption->setBuddy(lvRegisters);
    form->addRow(registersCaption, lblSSIRegisters);
    edtSSIWriteRegVal = Edit("edtSSIWriteRegVal", 19);
    form->addRow(QStringLiteral("&Write Register Value:"), edtSSIWriteRegVal);
    edtSSIHexDisp = Named(new QLineEdit, "edtSSIHexDisp");
    edtSSIHexDisp->setReadOnly(true);
    edtSSIHexDisp->setEnabled(false);
    // The written value in hex, under the value: no label of its own.
    edtSSIHexDisp->setAccessibleName(QStringLiteral("Write Register Value (hex)"));
    form->addRow(QString(), edtSSIHexDisp);
    connect(edtSSIWriteRegVal, &QLineEdit::textChanged, this,
            [this](const QString& text) { edtSSIHexDisp->setText(ModbusWriteValueHex(text)); });
    form->addRow(new QLabel(QStringLiteral("Modbus Register 1 = Device Register 0\n(eg. Add one to the device register "
                                           "specified by the slave)")));
    add(modbus, QStringLiteral("Modbus Device"));
}

void TK8ModbusPages::LoadRegisterList()
{
    lvRegisters->clear();
    const TK8RegisterList& list = Variables(FDevice);
    int registers = 0;
    for (const char code : list) {
        const int type = quint8(code) & 7;
        auto* item = new QListWidgetItem(QString::fromLatin1(kDataTypeNames[type]), lvRegisters);
        item->setData(Qt::UserRole, type);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        registers += RegistersOfType(type);
    }
    lblSSIRegisters->setText(QString::number(registers));
}

int TK8ModbusPages::FirstVariableType(int device) const
{
    if (device < 0)
        device = FDevice;
    if (!Session() || device < 0 || device >= kK8ModbusDeviceCount)
        return 0;
    const TK8RegisterList& list = Variables(device);
    return list.isEmpty() ? 0 : quint8(list[0]);
}

namespace {

// The binder's keys of the register list a page holds, under its field.
const QString kRegistersField = QStringLiteral("lvRegisters");
const QString kPendingDeviceKey = QStringLiteral("pendingDevice");
const QString kPendingListKey = QStringLiteral("pendingList");
const QString kPendingRowsKey = QStringLiteral("pendingRows");

} // namespace

int TK8ModbusPages::PendingDevice() const
{
    const QVariant device = Binder() ? Binder()->State(kRegistersField, kPendingDeviceKey) : QVariant();
    return device.isValid() ? device.toInt() : -1;
}

QList<int> TK8ModbusPages::PendingRows() const
{
    return Binder() ? Binder()->State(kRegistersField, kPendingRowsKey).value<QList<int>>() : QList<int>();
}

void TK8ModbusPages::SetPending(int device, const QByteArray& list, const QList<int>& rows)
{
    if (!Binder())
        return;
    Binder()->SetState(kRegistersField, kPendingDeviceKey, device);
    Binder()->SetState(kRegistersField, kPendingListKey, list);
    Binder()->SetState(kRegistersField, kPendingRowsKey, QVariant::fromValue(rows));
}

void TK8ModbusPages::DropPending()
{
    if (!Binder())
        return;
    for (const QString& key : {kPendingDeviceKey, kPendingListKey, kPendingRowsKey})
        Binder()->DropState(kRegistersField, key);
}

QByteArray TK8ModbusPages::Variables(int device) const
{
    if (device >= 0 && device == PendingDevice())
        return Binder()->State(kRegistersField, kPendingListKey).toByteArray();
    if (!Session() || device < 0 || device >= kK8ModbusDeviceCount)
        return {};
    return Session()->RegisterLists()[size_t(device)];
}

namespace {

constexpr int kRegisterCountField = 26;
constexpr int kModbusChannelField = 4;

int ModbusBase(int device)
{
    return TK8Records::RecordOffset(TK8Family::ModbusDevice, device);
}

// The words of a device's new list: each variable kept (rows, when not
// empty, gives each stored variable's row in the new list, -1 for one
// deleted) brings its word; a new one has none.
QList<quint16> MovedWords(const QList<quint16>& stored, const TK8RegisterList& list, const QList<int>& rows)
{
    QList<quint16> words(list.size(), 0);
    for (int i = 0; i < list.size(); ++i)
        words[i] = quint8(list[i]);
    for (int k = 0; k < stored.size(); ++k) {
        const int row = rows.isEmpty() ? k : k < rows.size() ? rows[k] : -1;
        if (row >= 0 && row < list.size() && (stored[k] & 0xFF) == quint8(list[row]))
            words[row] = stored[k];
    }
    return words;
}

int RegisterTotal(const TK8RegisterList& list)
{
    int registers = 0;
    for (const char code : list)
        registers += RegistersOfType(quint8(code));
    return registers;
}

} // namespace

void TK8ModbusPages::RegisterFields()
{
    // The device's variables: the register list the page holds, its
    // register total (+26) and the device's block of measurement slots,
    // which follows them. Every write-back of the page but one of the name
    // alone keeps the block in step; the block moves in the image the
    // write-back composes, never in the working copy behind it, and the
    // editor's register list and the log lines of the sensors moved follow
    // only once the write-back is accepted. Registered before the write
    // value, which reads the total written here.
    auto moved = std::make_shared<QStringList>();
    auto noRoom = std::make_shared<QString>();
    // The sensors a device set to "Disabled" took off its measurements.
    auto off = std::make_shared<QList<int>>();
    TCompositeField variables;
    variables.Controls = {lvRegisters};
    variables.Record = QStringLiteral("ModbusDevice");
    variables.Show = [this](const QByteArray&, int device) {
        // Shown from the image: the page holds the editor's list again.
        DropPending();
        if (device == FDevice)
            LoadRegisterList();
    };
    variables.Stored = [](const QByteArray& image, int device) {
        return TFieldValue(qint64(K8ReadU16(image, ModbusBase(device) + kRegisterCountField)));
    };
    // The register total of the list the page holds; while it is the
    // editor's list, the count the block holds (a count the list does not
    // add up to shows as stored).
    variables.Shown = [this]() -> std::optional<TFieldValue> {
        const int device = Binder()->RecordInstance(QStringLiteral("ModbusDevice"));
        if (!Session() || device < 0 || device >= kK8ModbusDeviceCount)
            return std::nullopt;
        const TK8RegisterList& list = Variables(device);
        if (list == Session()->RegisterLists()[size_t(device)])
            return TFieldValue(qint64(K8ReadU16(Session()->WorkingCopy(), ModbusBase(device) + kRegisterCountField)));
        return TFieldValue(qint64(RegisterTotal(list)));
    };
    variables.Write = [this, moved, noRoom, off](QByteArray& image, int device) {
        moved->clear();
        off->clear();
        if (!Session() || device < 0 || device >= kK8ModbusDeviceCount)
            return TFieldResult::OutOfRange;
        const TK8RegisterList& list = Variables(device);
        // A list the page changed brings its register total; an unchanged
        // one leaves the count the block holds.
        const bool changed = list != Session()->RegisterLists()[size_t(device)];
        if (changed)
            K8WriteU16(image, ModbusBase(device) + kRegisterCountField, quint16(RegisterTotal(list)));
        // The register map follows the list in the same write-back: each
        // variable keeps its word (the high byte no list shows too), those
        // of the devices after it as well, wherever they now stand.
        const auto keepMap = [this, &image, &list, device] {
            TK8RegisterLists lists = Session()->RegisterLists();
            lists[size_t(device)] = list;
            TK8RegisterWords words = K8RegisterWords(Session()->WorkingCopy());
            words[size_t(device)] = MovedWords(words[size_t(device)], list,
                                               device == PendingDevice() ? PendingRows() : QList<int>());
            // The list the logger holds, set back: its words as the logger holds them.
            const QByteArray& loaded = Binder()->Loaded();
            if (loaded.size() == image.size() && list == K8RegisterLists(loaded)[size_t(device)])
                words[size_t(device)] = K8RegisterWords(loaded)[size_t(device)];
            QByteArray rebuilt = image;
            (void)RebuildK8RegisterMap(rebuilt, lists, words);
            if (K8RegisterWords(rebuilt) != K8RegisterWords(image))
                image.replace(kK8RegisterMapOffset, 2 * kK8RegisterMapEntries,
                              rebuilt.mid(kK8RegisterMapOffset, 2 * kK8RegisterMapEntries));
        };
        // A device on "Disabled" is not in use and owns no measurements: one
        // set so (its sensors were asked for at the pick), or one whose
        // variables change while so, gives its block up, and a sensor on it
        // reads nothing. One the logger holds so, looked at, stays as held.
        const bool wasOn = Session()->WorkingCopy()[ModbusBase(device) + kModbusChannelField] != 0;
        if (Binder()->IntValue(QStringLiteral("cboSerialChanSrc")) == 0) {
            if (wasOn || changed)
                for (const TSensorSourceChange& change : ReleaseModbusBlock(
                         image, device, [moved](const QString& line) { moved->append(line); }))
                    off->append(change.Sensor - 1);
            keepMap();
            return TFieldResult::Ok;
        }
        // A device put on a channel again after it gave its block up, with
        // the variables the logger holds for it, is the logger's device
        // again: it takes back the measurements the logger holds for it as
        // held (none where it holds none, however many variables it has),
        // so setting it back asks for no room the logger did not give it.
        // Where another block took them meanwhile it is switched on anew.
        const QByteArray& loaded = Binder()->Loaded();
        const int registerCount = ModbusBase(device) + kRegisterCountField;
        if (!wasOn && loaded.size() == image.size() && loaded[ModbusBase(device) + kModbusChannelField] != 0 &&
            list == K8RegisterLists(loaded)[size_t(device)] && RestoreLoadedModbusBlocks(image, loaded, device)) {
            if (changed)
                K8WriteU16(image, registerCount, K8ReadU16(loaded, registerCount));
            keepMap();
            return TFieldResult::Ok;
        }
        // The sensors on the device's measurements follow their variables to
        // the rows the page's list gave them (a row deleted, a row dragged):
        // taken off before the block is fitted to the list, and set on it
        // again after; a sensor whose variable went is left on none.
        QList<QPair<int, int>> followers; // sensor (0-based), its variable's row in the new list
        const int key = kK8ModbusKeyBase + device;
        const auto block = [&image, key]() -> std::pair<int, int> {
            for (int e = 0; e < kK8MapEntryCount; ++e)
                if (qint32(K8ReadU32(image, kK8MapBase + kK8MapEntrySize * e)) == key)
                    return {quint8(image[kK8MapBase + kK8MapEntrySize * e + kK8MapFirstSlotField]),
                            quint8(image[kK8MapBase + kK8MapEntrySize * e + kK8MapSlotCountField])};
            return {0, 0};
        };
        const QList<int> pendingRows = device == PendingDevice() ? PendingRows() : QList<int>();
        const bool rowsMoved = !pendingRows.isEmpty();
        if (changed) {
            const auto [first, count] = block();
            for (int n = 0; n < kK8SensorCount; ++n) {
                const int at = kK8SensorBase + kK8SensorSize * n + kK8SensorSourceField;
                const int k = K8ReadU16(image, at) - kK8MeasurementSource - first;
                if (k < 0 || k >= count)
                    continue;
                followers.append({n, rowsMoved ? (k < pendingRows.size() ? pendingRows[k] : -1) : k});
                K8WriteU16(image, at, 0);
            }
        }
        (void)RemapModbusSensors(image, device, int(list.size()),
                                 [moved](const QString& line) { moved->append(line); });
        const int first = block().first;
        for (const auto& [n, row] : std::as_const(followers)) {
            const int at = kK8SensorBase + kK8SensorSize * n + kK8SensorSourceField;
            const int old = K8ReadU16(Session()->WorkingCopy(), at);
            if (row < 0 || row >= list.size()) {
                moved->append(QStringLiteral("Cleared Sensor %1 from %2: measurement released").arg(n + 1).arg(old));
                continue;
            }
            const int source = kK8MeasurementSource + first + row;
            K8WriteU16(image, at, quint16(source));
            if (source != old)
                moved->append(QStringLiteral("Updated Sensor %1 from %2 to %3").arg(n + 1).arg(old).arg(source));
        }
        // Variables the measurement map has no room for would be sent
        // without measurements a sensor can read: the whole write-back is
        // refused, so nothing of it is stored, and the list shows what the
        // device keeps.
        if ((changed || !wasOn) && !ModbusDeviceOwnsItsMeasurements(image, device, int(list.size()))) {
            *noRoom = QStringLiteral("The logger has no room left for the %1 variables of Modbus device \"%2\": "
                                     "nothing was changed; the device keeps its Registers as stored.")
                          .arg(list.size())
                          .arg(Records() ? Records()->AddedCaption(TK8Family::ModbusDevice, device, false) : QString());
            return TFieldResult::OutOfRange;
        }
        keepMap();
        return TFieldResult::Ok;
    };
    variables.Refusal = [noRoom] { return *noRoom; };
    variables.Accepted = [this, moved, off](int device) {
        if (Session() && device >= 0 && device == PendingDevice()) {
            Session()->RegisterLists()[size_t(device)] = Variables(device);
            DropPending();
        }
        const QStringList lines = std::exchange(*moved, {});
        FHost.AppendRemapLog(lines);
        FHost.ShowSensorsOff(std::exchange(*off, {}));
    };
    Binder()->AddComposite(QStringLiteral("lvRegisters"), std::move(variables));

    // The write value: the device block's first four bytes, read by the
    // type of the first variable (a FLOAT an IEEE single, else an integer).
    // Shown "0" while the device has no registers; written only once typed,
    // and refused, naming it, when it reads as no value or has no register.
    TCompositeField value;
    value.Controls = {edtSSIWriteRegVal};
    value.Record = QStringLiteral("ModbusDevice");
    // A stored value the text shown does not read back as (a FLOAT that is
    // no number, an unsigned one above the integers typed) is held, its
    // bytes in the tool tip; typed back as shown it stays as stored.
    value.Show = [this](const QByteArray& image, int device) {
        const int base = ModbusBase(device);
        const bool registers = K8ReadU16(image, base + kRegisterCountField) != 0;
        const QByteArray stored = image.mid(base, 4);
        const QString text =
            registers ? ModbusWriteValueText(stored, FirstVariableType(device), Services().Locale) : QStringLiteral("0");
        const bool held =
            registers && ParseModbusWriteValue(text, FirstVariableType(device), Services().Locale) != stored;
        ShowInEdit(edtSSIWriteRegVal, text, held, held ? QString::fromLatin1(stored.toHex(' ').toUpper()) : QString());
        edtSSIWriteRegVal->setModified(false);
    };
    value.Bytes = [](int device) { return QList<std::pair<int, int>>{{ModbusBase(device), 4}}; };
    value.Stored = [](const QByteArray& image, int device) {
        return TFieldValue(qint64(K8ReadU32(image, ModbusBase(device))));
    };
    value.Shown = [this]() -> std::optional<TFieldValue> {
        const int device = Binder()->RecordInstance(QStringLiteral("ModbusDevice"));
        const std::optional<QByteArray> bytes =
            ParseModbusWriteValue(edtSSIWriteRegVal->text(), FirstVariableType(device), Services().Locale);
        // A text that reads as no value is still what the user set: the
        // write-back refuses it.
        if (!bytes)
            return TFieldValue(edtSSIWriteRegVal->text());
        return TFieldValue(qint64(K8ReadU32(*bytes, 0)));
    };
    value.Write = [this](QByteArray& image, int device) {
        const int base = ModbusBase(device);
        if (K8ReadU16(image, base + kRegisterCountField) == 0)
            return TFieldResult::OutOfRange;
        const std::optional<QByteArray> bytes =
            ParseModbusWriteValue(edtSSIWriteRegVal->text(), FirstVariableType(device), Services().Locale);
        if (!bytes)
            return TFieldResult::Unrepresentable;
        image.replace(base, 4, *bytes);
        return TFieldResult::Ok;
    };
    Binder()->AddComposite(QStringLiteral("edtSSIWriteRegVal"), std::move(value));
}

QString TK8ModbusPages::WriteValueRefusal(TFieldResult result)
{
    // No register to write: the value shows "0" again, as the page shows it
    // for a device without registers.
    if (result == TFieldResult::OutOfRange) {
        if (!FHost.QuietStore())
            Binder()->Refill(QStringLiteral("edtSSIWriteRegVal"));
        return Tr(Cfgstr::SSIWriteValNoRegister);
    }
    const int device = Binder()->RecordInstance(QStringLiteral("ModbusDevice"));
    return ModbusWriteValueRefusal(FirstVariableType(device), Services().Locale);
}

void TK8ModbusPages::RegisterListButton(const QString& name)
{
    if (!Session() || FDevice < 0)
        return;
    TK8RegisterList list = Variables(FDevice);
    // Where each row goes (-1: gone); none given, every row stays in place.
    QList<int> rows;
    const char type = char(cboEnums->currentIndex() < 0 ? 0 : cboEnums->currentIndex());
    if (name == QLatin1String("btnAdd")) {
        int total = 0;
        for (int device = 0; device < kK8ModbusDeviceCount; ++device)
            total += int(Variables(device).size());
        // The map has room for 192 variables of all devices together.
        if (total >= kK8RegisterMapEntries) {
            Prompter().ShowError(QStringLiteral("The Modbus devices can have at most %1 variables in all.")
                                     .arg(kK8RegisterMapEntries));
            return;
        }
        list.append(type);
    } else if (name == QLatin1String("btnClear")) {
        rows = QList<int>(list.size(), -1);
        list.clear();
    } else {
        const bool deleting = name != QLatin1String("btnChange");
        if (deleting)
            for (int row = 0; row < list.size(); ++row)
                rows.append(row);
        for (int row = lvRegisters->count() - 1; row >= 0; --row) {
            if (lvRegisters->item(row)->checkState() != Qt::Checked || row >= list.size())
                continue;
            if (!deleting) {
                list[row] = type;
                continue;
            }
            list.remove(row, 1);
            rows[row] = -1;
            for (int later = row + 1; later < rows.size(); ++later)
                if (rows[later] >= 0)
                    --rows[later];
        }
    }
    // A variable a sensor reads switches that sensor off when it goes: the
    // question names them first.
    QList<int> readers;
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row] < 0)
            readers << SensorsReadingVariable(FDevice, row);
    std::sort(readers.begin(), readers.end());
    if (!readers.isEmpty() &&
        Prompter().ShowMessageBox(QStringLiteral("Delete the variables?\n\nThese sensors read them and will be "
                                                 "switched off (source \"Disabled\"): %1.")
                                      .arg(FHost.SensorList(readers)),
                                  TDialogType::Confirmation, TButton::Yes | TButton::Cancel) != TModalResult::Yes)
        return;
    RegisterListChanged(list, rows);
    QList<int> off;
    for (const int sensor : std::as_const(readers))
        if (K8ReadU16(Session()->WorkingCopy(), kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField) == 0)
            off << sensor;
    FHost.ShowSensorsOff(off);
}

QList<int> TK8ModbusPages::SensorsReadingVariable(int device, int row) const
{
    // The working copy holds the page's list after every change of it, so
    // row r of the page is measurement first + r of the device's block.
    QList<int> sensors;
    const QByteArray& image = Session()->WorkingCopy();
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const int entry = kK8MapBase + kK8MapEntrySize * e;
        if (qint32(K8ReadU32(image, entry)) != kK8ModbusKeyBase + device)
            continue;
        if (row >= quint8(image[entry + kK8MapSlotCountField]))
            return sensors;
        const int source = kK8MeasurementSource + quint8(image[entry + kK8MapFirstSlotField]) + row;
        for (int n = 0; n < Records()->Capacity(TK8Family::Sensor); ++n)
            if (K8ReadU16(image, kK8SensorBase + kK8SensorSize * n + kK8SensorSourceField) == source)
                sensors << n;
        return sensors;
    }
    return sensors;
}

void TK8ModbusPages::RegisterListChanged(const QByteArray& list, const QList<int>& rows)
{
    // The page holds the new list; the write-back that follows takes it,
    // with the register total and the device's block of measurements. The
    // rows of the device's stored list follow each change to their rows in
    // the page's list.
    QList<int> pendingRows = PendingDevice() == FDevice ? PendingRows() : QList<int>();
    if (!rows.isEmpty()) {
        if (pendingRows.isEmpty())
            for (int row = 0; row < Variables(FDevice).size(); ++row)
                pendingRows.append(row);
        for (int& row : pendingRows)
            row = row < 0 || row >= rows.size() ? -1 : rows[row];
    }
    SetPending(FDevice, list, pendingRows);
    LoadRegisterList();
    Binder()->SetUntouched(QStringLiteral("lvRegisters"), false);
    Changed();
    (void)ReadPages();
    // The write value reads by the first variable's type: shown anew unless typed.
    if (!Binder()->Edited(QStringLiteral("edtSSIWriteRegVal")))
        Binder()->Refill(QStringLiteral("edtSSIWriteRegVal"));
}

void TK8ModbusPages::RemapDevice(int device)
{
    if (!Session() || device < 0 || device >= kK8ModbusDeviceCount)
        return;
    // A device on "Disabled" owns no measurements.
    if (Session()->WorkingCopy()[ModbusBase(device) + kModbusChannelField] == 0)
        return;
    QStringList lines;
    (void)RemapModbusSensors(Session()->WorkingCopy(), device, int(Variables(device).size()),
                             [&lines](const QString& line) { lines.append(line); });
    FHost.AppendRemapLog(lines);
}

void TK8ModbusPages::ConfirmChannelOff()
{
    // A channel the page fills in shows what the image holds: only a pick
    // of "Disabled" for a device the working copy has on a channel asks.
    if (!Session() || !Binder() || !Records() || Initialising())
        return;
    const int device = Binder()->RecordInstance(QStringLiteral("ModbusDevice"));
    if (device < 0 || device >= kK8ModbusDeviceCount || device != FDevice ||
        Binder()->IntValue(QStringLiteral("cboSerialChanSrc"), -1) != 0 ||
        Session()->WorkingCopy()[ModbusBase(device) + kModbusChannelField] == 0)
        return;
    // Sensors on its measurements would read a device that is not in use:
    // they are switched off with it (the write-back takes them off), or the
    // device keeps its channel.
    const QList<int> readers = Records()->SensorsReading(TK8Family::ModbusDevice, device);
    if (readers.isEmpty())
        return;
    const QString name = Records()->AddedCaption(TK8Family::ModbusDevice, device, false);
    const QString question = QStringLiteral("Set the serial channel of Modbus device \"%1\" to \"Disabled\"?\n\n").arg(name) +
                             SensorsSwitchedOffText(FHost.SensorList(readers));
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::Yes | TButton::Cancel) ==
        TModalResult::Yes)
        return;
    Binder()->Refill(QStringLiteral("cboSerialChanSrc"));
}

void TK8ModbusPages::EnableByAuthorityRole()
{
    if (!Session() || FDevice < 0)
        return;
    // A Slave is polled by its master: it has no polling or register
    // settings. The role and the channel as the binder holds them (a held
    // code is the stored one).
    const bool master = Binder()->IntValue(QStringLiteral("cboAuthorityRole")) != 1;
    for (const char* name : {"spnSSIPollInt", "spnSSIStartOffset", "cboSSIFunctionCode", "spnSSIStartRegister",
                             "lblPollInt", "lblFuncCode", "lblStartReg"})
        if (auto* control = Child<QWidget*>(QLatin1String(name)))
            control->setEnabled(master);
    const int channel = int(Binder()->IntValue(QStringLiteral("cboSerialChanSrc")));
    // A channel has one Slave: a Master cannot become one while another device is.
    const bool roleFree = !master || !OtherSlaveOnChannel(Session()->WorkingCopy(), FDevice, channel);
    cboAuthorityRole->setEnabled(roleFree);
    if (auto* label = Child<QWidget*>(QStringLiteral("lblAuthRole")))
        label->setEnabled(roleFree);
}

// A variable dragged onto another row goes in front of that row: the
// device's list takes the new order with a write-back at once (its
// registers stay the same).
bool TK8ModbusPages::RegisterMouseEvent(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QListWidgetItem* item = lvRegisters->itemAt(at);
        FDragRow = mouse->button() == Qt::LeftButton && item ? lvRegisters->row(item) : -1;
        FDragStart = at;
        FDragging = false;
        return false;
    }
    case QEvent::MouseMove:
        if (FDragRow >= 0 && !FDragging &&
            (at - FDragStart).manhattanLength() >= QApplication::startDragDistance())
            FDragging = true;
        return FDragging;
    case QEvent::MouseButtonRelease: {
        const int from = FDragRow;
        const bool dropped = FDragging;
        FDragRow = -1;
        FDragging = false;
        if (!dropped)
            return false;
        const QListWidgetItem* target = lvRegisters->itemAt(at);
        if (!target || !Session() || FDevice < 0)
            return true;
        TK8RegisterList list = Variables(FDevice);
        const int to = lvRegisters->row(target);
        if (from == to || from >= list.size() || to >= list.size())
            return true;
        const char code = list[from];
        list.insert(to, code);
        list.remove(from < to ? from : from + 1, 1);
        // Row from goes in front of row to; the rows between close up.
        QList<int> order;
        for (int row = 0; row < list.size(); ++row)
            order.append(row);
        order.insert(to, from);
        order.remove(from < to ? from : from + 1);
        QList<int> rows(list.size(), -1);
        for (int row = 0; row < order.size(); ++row)
            rows[order[row]] = row;
        RegisterListChanged(list, rows);
        lvRegisters->setCurrentRow(from < to ? to - 1 : to);
        return true;
    }
    default: return false;
    }
}

void TK8ModbusPages::Load(int device)
{
    FDevice = device;
    // A slave address or start register of 0 (no device answers there,
    // no register has that number) is held, "(stored: 0)", until the
    // user sets one: looking at the page changes nothing.
    LoadRegisterList();
    EnableByAuthorityRole();
}

bool TK8ModbusPages::eventFilter(QObject* watched, QEvent* event)
{
    if (lvRegisters && watched == lvRegisters->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease))
        return RegisterMouseEvent(event) || QObject::eventFilter(watched, event);
    return QObject::eventFilter(watched, event);
}
