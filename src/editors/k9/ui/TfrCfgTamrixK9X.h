#pragma once

#include "TfrFixedEditor.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPushButton;
class TLookupTableGrid;

inline constexpr TEditorModel kTamrixK9XEditorModel{
    11, "CONFIG_TAMRIXK9X", 10000, 616, ".tamrixK9Xcfg", 2, "", 0, "TamrixK9X", true, true};

// The Tamrix K9 X configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 I/O (52 Digital Ins/Outs, 50 Analogue Out), 6 Sensors
// (100-119), 8 Camera, 9 SMS Numbers, 10 User Configuration, 11 User
// Messages and 17 Lookup Table.
//
// The lookup table lives in a block of its own beside the image: Send
// takes it to the device with the image, a configuration file leaves it as
// it is, and leaving or discarding looks at it as at the image.
class TfrCfgTamrixK9X final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgTamrixK9X(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK9X() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK9X)

    void Initialise() override;
    void Clear() override;

    [[nodiscard]] const QByteArray& LookupCopy() const { return FLookup; }
    [[nodiscard]] TLookupTableGrid* LookupGrid() const { return FTable; }

private:
    void BuildPages();
    // The profile's lookup block at its size (zeros for a profile without one).
    [[nodiscard]] QByteArray ProfileLookup() const;
    [[nodiscard]] bool SideBlocksChanged() const override;
    void DiscardSideBlocks() override;
    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    [[nodiscard]] bool CheckMore(const QByteArray& image) override;
    void WriteBackMore() override;
    [[nodiscard]] bool HoldsUnwrittenMore() const override;
    [[nodiscard]] TEditorDevice EditorDevice() override;
    void LoggerTook(const QByteArray& held) override;
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    void UpdateVisibility() override;
    void AfterFollowBack() override;
    // Shows the word at 312 again in its control of the IP mode not chosen
    // (or, with mode, of the mode just chosen when untouched), as a fill
    // shows it.
    void ShowSharedWord(bool chosen);
    [[nodiscard]] QStringList SensorUsers(const QByteArray& image, int sensor) const override;
    // A control whose row UpdateVisibility shows or hides, found by name
    // once (it runs at every page change and every pick of a list it
    // follows) and again only once it is gone.
    [[nodiscard]] QWidget* RowControl(const char* name);

    QByteArray FLookup;
    TLookupTableGrid* FTable = nullptr;
    QCheckBox* chkSerialNumAsAddress = nullptr;
    QComboBox* cboConnectionMode = nullptr;
    QComboBox* cboIPMode = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    QHash<QByteArray, QPointer<QWidget>> FRowControls;
};
