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
    QStringList names;
    for (int k = 0; k < FShape.Sensors; ++k) {
        if (!reads(image, k) || (offAtLoad && reads(loaded, k)))
            continue;
        readers << k;
        const TFieldValue name = ReadField(image, FShape.Layout, QStringLiteral("Sensor%1/edtSensorName").arg(k + 1));
        const auto* text = std::get_if<QString>(&name);
        names << SensorNameCaption(k, quint16(sdi12Source), text ? *text : QString());
    }
    if (readers.isEmpty())
        return true;
    const QString question = QStringLiteral("Disable SDI-12 device %1?\n\n").arg(device + 1) +
                             SensorsSwitchedOffText(names.join(QStringLiteral(", ")));
    const bool loading = FLoading;
    FLoading = true;
    if (Prompter().ShowMessageBox(question, TDialogType::Confirmation, TButton::Yes | TButton::Cancel) !=
        TModalResult::Yes) {
        // The device stays as it is: the list shows what it stores, no pick.
        FBinder->Refill(address->objectName());
        FLoading = loading;
        return false;
    }
    for (const int k : std::as_const(readers))
        (void)WriteField(image, FShape.Layout, QStringLiteral("Sensor%1/cboSensorSource").arg(k + 1),
                         TFieldValue(qint64(0)));
    // The sensor page shows what its record now holds.
    FBinder->Refill(QStringLiteral("cboSensorSource"));
    FLoading = loading;
    RefreshSensorCaptions();
    UpdateVisibility();
    Changed();
    return true;
}
