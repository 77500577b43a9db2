// The sensors that read a record of the fixed editors: who reads the
// sensor on show, and the sensors an SDI-12 device switched off leaves.
#include "TfrFixedEditor.h"

#include "ConfigHelpers.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "Prompter.h"
#include "SensorPageCaptions.h"
#include "TImageBinder.h"

#include <QComboBox>
#include <QLabel>

void TfrFixedEditor::ShowSensorUsers()
{
    auto* label = NamedControl<QLabel*>(QStringLiteral("lblSensorUsedBy"));
    if (!label)
        return;
    const int sensor = FBinder ? FBinder->RecordInstance(QStringLiteral("Sensor")) : -1;
    if (!FSession || sensor < 0 || sensor >= FShape.Sensors) {
        label->clear();
        return;
    }
    const bool off = FieldInt(NamedControl<QComboBox*>(QStringLiteral("cboSensorSource")), -1) == 0;
    label->setText(SensorUsedByText(SensorUsers(FSession->WorkingCopy(), sensor), off));
}

bool TfrFixedEditor::SwitchOffDeviceReaders(QComboBox* address, int device, int sdi12Source)
{
    if (!FSession || !FBinder || !address || IsHeld(address) || address->currentIndex() < 0 ||
        address->currentData().toLongLong() >= 0)
        return true;
    QByteArray& image = FSession->WorkingCopy();
    const QByteArray& loaded = FBinder->Loaded();
    const auto number = [&](const QByteArray& from, const QString& path) {
        const TFieldValue value = ReadField(from, FShape.Layout, path);
        const auto* n = std::get_if<qint64>(&value);
        return n ? std::optional<qint64>(*n) : std::nullopt;
    };
    const auto reads = [&](const QByteArray& from, int k) {
        const QString sensor = QStringLiteral("Sensor%1/").arg(k + 1);
        return number(from, sensor + QLatin1String("cboSensorSource")) == sdi12Source &&
               number(from, sensor + QLatin1String("cboSDI12Device")) == device;
    };
    // A device the logger holds off (its address -1, or every address 0:
    // none set up) picked off again: the sensors that read it then, held
    // so, read it on as loaded; only those that read it since are asked for.
    const auto loadedAddress = [&](int d) {
        return number(loaded, QStringLiteral("SDI12Device%1/cboSDI12Address").arg(d + 1));
    };
    const std::optional<qint64> was = loadedAddress(device);
    bool offAtLoad = was && *was < 0;
    if (was == 0) {
        offAtLoad = true;
        for (int d = 0; loadedAddress(d); ++d)
            offAtLoad = offAtLoad && loadedAddress(d) == 0;
    }
    QList<int> readers;
    for (int k = 0; k < FShape.Sensors; ++k)
        if (reads(image, k) && !(offAtLoad && reads(loaded, k)))
            readers << k;
    AddDerivedReaders(readers, -1);
    return ConfirmReadersOff(address, QStringLiteral("Disable SDI-12 device %1?").arg(device + 1), readers);
}

bool TfrFixedEditor::SwitchOffSensorReaders(QComboBox* source, int sensor)
{
    if (!FSession || !FBinder || !source || IsHeld(source) || source->currentIndex() < 0 ||
        source->currentData().toLongLong() != 0 || sensor < 0 || sensor >= FShape.Sensors)
        return true;
    QList<int> readers{sensor};
    AddDerivedReaders(readers, sensor);
    readers.removeAll(sensor);
    return ConfirmReadersOff(source, QStringLiteral("Disable sensor %1?").arg(sensor + 1), readers);
}

void TfrFixedEditor::AddDerivedReaders(QList<int>& off, int root) const
{
    // Every sensor derived from one switched off goes with it, and so on
    // down the chain. A sensor the logger holds off, read by one that read
    // it so as loaded, is held: that reader stays as the logger has it.
    const QByteArray& image = FSession->WorkingCopy();
    const QByteArray& loaded = FBinder->Loaded();
    const auto source = [&](const QByteArray& from, int k) {
        const TFieldValue value = ReadField(from, FShape.Layout, QStringLiteral("Sensor%1/cboSensorSource").arg(k + 1));
        const auto* n = std::get_if<qint64>(&value);
        return n ? *n : qint64(-1);
    };
    for (qsizetype i = 0; i < off.size(); ++i) {
        const int s = off[i];
        const bool heldOff = loaded.size() == image.size() && source(loaded, s) == 0;
        for (const int k : DerivedReaders(image, s))
            if (k != root && !off.contains(k) && !(heldOff && DerivedReaders(loaded, s).contains(k)))
                off << k;
    }
}

bool TfrFixedEditor::ConfirmReadersOff(QComboBox* list, const QString& title, const QList<int>& readers)
{
    if (readers.isEmpty())
        return true;
    QByteArray& image = FSession->WorkingCopy();
    QStringList names;
    for (const int k : readers) {
        const QString sensor = QStringLiteral("Sensor%1/").arg(k + 1);
        const TFieldValue code = ReadField(image, FShape.Layout, sensor + QLatin1String("cboSensorSource"));
        const auto* number = std::get_if<qint64>(&code);
        const TFieldValue name = ReadField(image, FShape.Layout, sensor + QLatin1String("edtSensorName"));
        const auto* text = std::get_if<QString>(&name);
        names << SensorNameCaption(k, quint16(number ? *number : 0), text ? *text : QString());
    }
    const QString question = title + QStringLiteral("\n\n") + SensorsSwitchedOffText(names.join(QStringLiteral(", ")));
    const bool loading = FLoading;
    FLoading = true;
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::Yes | TButton::Cancel) !=
        TModalResult::Yes) {
        // The record stays as it is: the list shows what it stores, no pick.
        FBinder->Refill(list->objectName());
        FLoading = loading;
        return false;
    }
    for (const int k : readers)
        (void)WriteField(image, FShape.Layout, QStringLiteral("Sensor%1/cboSensorSource").arg(k + 1),
                         TFieldValue(qint64(0)));
    // The sensor page shows what its record now holds (its own pick, when
    // the page's sensor is the one switched off, stays to be stored).
    if (list->objectName() != QLatin1String("cboSensorSource"))
        FBinder->Refill(QStringLiteral("cboSensorSource"));
    FLoading = loading;
    RefreshSensorCaptions();
    UpdateVisibility();
    Changed();
    return true;
}
