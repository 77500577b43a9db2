#pragma once

#include "K9FXRules.h"
#include "TfrFixedEditor.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTimeEdit;
class TK9FXAlarmGrid;
class TLookupTableGrid;
struct TLookupTableBytes;
struct TK9FXReportControls;

inline constexpr TEditorModel kTamrixK9FXEditorModel{
    16, "CONFIG_TAMRIXK9FX", 11400, 596, ".tamrixK9FXcfg", 3, "Defaults/default.tamrixK9FXcfg", 0, "Tamrix K9FX",
    false, true};

// The Tamrix K9 FX configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 I/O (52 Digital Ins/Outs, 50 Analogue Out), 5 SDI-12 Devices
// (300-309 the ten devices), 6 Sensors (100-119), 7 Alarms, 8 Camera,
// 9 SMS Numbers, 10 User Configuration, 11 User Messages, 12 Lookup Tables
// and 13 Sampler (only for a logger with the sampler option).
//
// Send writes only the sections that changed (every section on a fast
// link), the sampler block when it changed; Reset Device clears the data
// pointers once the device took the defaults, and sends no sampler block:
// a sampler edit stays a change.
class TfrCfgTamrixK9FX final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgTamrixK9FX(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK9FX() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK9FX)

    void Initialise() override;
    void Clear() override;

    // The sampler working copy; empty for a logger without sampler.
    [[nodiscard]] const QByteArray& SamplerCopy() const { return FSampler; }
    // The sampler page's binder on the sampler copy; null until that page was filled.
    [[nodiscard]] TImageBinder* SamplerBinder() const { return FSamplerBinder.get(); }
    [[nodiscard]] TLookupTableGrid* LookupGrid(int table) const { return table == 1 ? FTable1 : FTable2; }
    [[nodiscard]] TK9FXAlarmGrid* AlarmGrid() const { return FAlarms; }
    // "Sample Now" on the sampler page.
    void SampleNow();
    // The 20-second keep-alive: reads the clock when connected and the device is idle.
    void KeepAliveTick();
    // What the configuration report takes from the pages as they show it
    // (list texts, the security string, the comms address, a few boxes).
    [[nodiscard]] TK9FXReportControls ReportControls() const;

private:
    void BuildPages();
    [[nodiscard]] bool SamplerProfile() const;
    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    [[nodiscard]] bool CheckMore(const QByteArray& image) override;
    void WriteBackMore() override;
    // Where table 1 or 2 (at offset of the image) keeps its bytes.
    [[nodiscard]] TLookupTableBytes LookupTableBytes(int offset);
    void AfterFollowBack() override;
    [[nodiscard]] bool HoldsUnwrittenMore() const override;
    [[nodiscard]] bool ShowsChangeMore() override;
    [[nodiscard]] bool SideBlocksShownChanged() override { return SamplerShownChanged(); }
    [[nodiscard]] bool SamplerShownChanged();
    [[nodiscard]] bool StorePendingMore() override;
    [[nodiscard]] bool SideBlocksChanged() const override;
    void DiscardSideBlocks() override;
    [[nodiscard]] bool StoreSideBlocks() override;
    // Checks the sampler values shown, naming the first one refused.
    [[nodiscard]] bool CheckSampler();
    // The profile's sampler block at its size.
    [[nodiscard]] QByteArray ProfileSampler() const;
    [[nodiscard]] TEditorDevice EditorDevice() override;
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    void PrepareBinder(TImageBinder& binder) override;
    void UpdateVisibility() override;
    // A control of the pages by its name, looked up once: the pages are
    // built with the frame, and UpdateVisibility, which runs on every change
    // of a list, reads some sixty of them (each a search of every widget).
    template <typename T = QWidget>
    [[nodiscard]] T* PageControl(const QString& name)
    {
        QPointer<QObject>& known = FPageControls[std::pair(&T::staticMetaObject, name)];
        if (!known)
            known = findChild<T*>(name);
        return static_cast<T*>(known.data());
    }
    [[nodiscard]] QStringList SensorUsers(const QByteArray& image, int sensor) const override;
    [[nodiscard]] QList<int> DerivedReaders(const QByteArray& image, int sensor) const override;
    // The user messages' page names the alarms that send each by SMS, and
    // says so of an empty one.
    void ShowMessageUsers();
    void AfterAction(int tag, bool done) override;
    void LoggerTook(const QByteArray& held) override;
    // The configuration report of the working copy, as RTF or PDF by the name's ending.
    [[nodiscard]] TReportSave WriteConfigurationReport(const QString& fileName);
    // The sensor page's lists named from the image: the enabled SDI-12
    // devices by name and the enabled sensors as "n: name", each entry
    // carrying the number the record stores; then the shown sensor's
    // stored choices are selected, and a display format missing from its
    // list shows the mask its digits and decimals make.
    void FillIdLists();
    // The shown SDI-12 device as the page presents it: no name reads
    // "[Undefined]" (its address as stored), no measure command "M".
    // Shown only: the record keeps what it holds until the user changes them.
    void ShowDeviceDefaults();
    // Base addresses without blanks ("0.0.0.0" for none) and the GDSP
    // number's default for an empty one; shown only, as above.
    void ShowCommsDefaults();
    // The address a device's page and lists take it to have: a never set up
    // logger's 0 reads as disabled (-1) until the user picks one.
    [[nodiscard]] int ShownSDI12Address(int device) const;
    // The first SDI-12 device the pages show set up, if any.
    [[nodiscard]] std::optional<int> FirstSDI12DeviceOn() const
    {
        return FirstSDI12DeviceSetUp([this](int d) { return ShownSDI12Address(d); });
    }
    void StoreUnsetSDI12DevicesOff();
    // Whether the devices read as never set up: the image as loaded (the
    // binder's loaded image) held address 0 on every device, or the working
    // copy holds 0 on every device the user did not pick an address for
    // (zeros the logger holds on each of them, set up, being its own);
    // and whether the user picked an address for the device since (the
    // binder keeps it with the address field).
    [[nodiscard]] bool SDI12NeverSetUp() const;
    [[nodiscard]] bool SDI12NeverSetUpAsLoaded() const;
    [[nodiscard]] bool SDI12UnsetInWorkingCopy() const;
    [[nodiscard]] bool SDI12SetUpElsewhere() const;
    // Whether the logger holds SDI-12 device (0-based) on (its loaded
    // address set, on a logger with a device set up).
    [[nodiscard]] bool SDI12OnAsLoaded(int device) const;
    // Whether the logger holds both devices on at `code`: two devices it
    // holds at one address stay so until the user moves one of them.
    [[nodiscard]] bool SDI12SharedAsLoaded(int device, int other, int code) const;
    [[nodiscard]] bool TakenBackHolds(const QByteArray& image, const QByteArray& taken) const override;
    [[nodiscard]] bool SDI12Picked(int device) const;
    // Whether an address picked on a logger with no device set up stores
    // the devices left at 0 off with it (StoreUnsetSDI12DevicesOff): a
    // change, also where the address picked is the 0 the logger holds.
    [[nodiscard]] bool SDI12PickSetsUpDevices() const;
    // Fills the sampler page from the sampler working copy.
    void FillSampler();
    void LoadSamplerFile();
    void SaveSamplerFile();

    QByteArray FSampler;
    std::unique_ptr<TImageBinder> FSamplerBinder;
    TK9FXAlarmGrid* FAlarms = nullptr;
    TLookupTableGrid* FTable1 = nullptr;
    TLookupTableGrid* FTable2 = nullptr;
    QWidget* FSamplerPage = nullptr;
    QTimer* FKeepAlive = nullptr;
    QComboBox* cboSDI12Address = nullptr;
    QComboBox* cboSDI12Device = nullptr;
    QLabel* lblSDI12ReadBy = nullptr;
    QLabel* lblUserMsgUsedBy = nullptr;
    QComboBox* cboDerivationSourceSensor = nullptr;
    QHash<std::pair<const QMetaObject*, QString>, QPointer<QObject>> FPageControls;
};
