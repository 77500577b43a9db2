#pragma once

#include <optional>

#include "TfrFixedEditor.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTimeEdit;

// The frame name is the one the window looks for when it decides whether
// the model's editor is already on show.
inline constexpr TEditorModel kBrellowGTEditorModel{26, "CONFIG_BRELLOWGT", 260, 256, ".brellowgtcfg", 8,
                                                    "Defaults/default.BrellowGTcfg", 0, "BrellowGT", false, true,
                                                    false, nullptr, nullptr, nullptr, "Brellow GT"};

// The Brellow GT and GT 4G configuration editor: the image that lives as a
// text on the device's cellular module. Page ids: 1 General, 4 Addressing,
// 3 Comms (the modem), 5 Schedule. The comms address travels inside the
// image, so Send writes no address or security string of its own: the
// Addressing page shows and edits field 242, what the module gets.
class TfrCfgBrellowGT final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgBrellowGT(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgBrellowGT() override;
    Q_DISABLE_COPY_MOVE(TfrCfgBrellowGT)

    void Initialise() override;

private:
    void BuildPages();
    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    // False, with the field named where the user finds it, when a text
    // holds a character the module cannot take: of the texts the user
    // changed (typedOnly), or of all the working copy holds.
    [[nodiscard]] bool CheckTextsTravel(bool typedOnly);
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    [[nodiscard]] TEditorDevice EditorDevice() override;
    void PrepareBinder(TImageBinder& binder) override;
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    void UpdateVisibility() override;
    void FieldChanged(const QString& name) override;
    void WarnOfLongDurations();
    void LoggerTook(const QByteArray& held) override;
    // With the box ticked, an address taken back with the offset must be
    // the one the box gives where the addressing is as the logger holds it
    // or as the image taken in has it: that image's address.
    [[nodiscard]] bool TakenBackHolds(const QByteArray& image, const QByteArray& taken) const override;
    // The profile's comms address follows the address the module took
    // with its text (sent: the image that went out).
    void AdoptCommsAddress(const QByteArray& sent);

    QCheckBox* chkAddressFromSerNum = nullptr;
    QSpinBox* spnAddressOffset = nullptr;
    QLineEdit* edtAPN = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtSIMPIN = nullptr;
    QCheckBox* chkPrimaryUseDNS = nullptr;
    QCheckBox* chkSecondaryUseDNS = nullptr;
    QLabel* lblPrimaryAddress = nullptr;
    QLabel* lblSecondaryAddress = nullptr;
    QLineEdit* edtPrimaryHostName = nullptr;
    QLineEdit* edtSecondaryHostName = nullptr;
    QTimeEdit* dtpCommsStart = nullptr;
    QTimeEdit* dtpCommsEnd = nullptr;
    QSpinBox* spnCommsDuration = nullptr;
    QSpinBox* spnCommsOnInterval = nullptr;
    QSpinBox* spnCommsOffInterval = nullptr;
    // The image the editor took in (the logger's, a file's, the defaults of
    // a reset, what the module holds after a Send), for its addressing.
    QByteArray FTakenIn;
};
