#pragma once

#include "TVanteloConfig.h"

#include <QDialog>

#include <memory>

struct TEncryptionSetting;
struct TEncryptionChoiceResult;

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPrompter;
struct TGlobalSettings;

// The dialog through which the user switches the encryption of
// configuration files on or off or changes the program-wide key; closing it
// with OK converts every configuration file below the data storage root to
// match (ApplyEncryptionChoice) and stores the new setting. Its result is
// Accepted when a change was taken, Rejected otherwise. The settings object
// lives from showing to closing; the running program's settings are updated
// through globals.
class TfrmEncryptionManager final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmEncryptionManager)

public:
    TfrmEncryptionManager(QWidget* owner, TPrompter& prompter, TGlobalSettings& globals,
                          TStoredKeyCodec codec = DefaultStoredKeyCodec());
    ~TfrmEncryptionManager() override;

    // The selected item of rgpEncryptionAction: 0 no encryption, 1 encryption.
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);

    QFrame* pnlTop = nullptr;
    QGroupBox* rgpEncryptionAction = nullptr;
    QRadioButton* rbtNoEncryption = nullptr;
    QRadioButton* rbtEncryption = nullptr;
    QLabel* lblEncryptionKey = nullptr;
    QLineEdit* edtEncryptionKey = nullptr;
    QCheckBox* chkNoPromptAgain = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void rgpEncryptionActionPropertiesChange();
    void ApplyTexts();
    // What a choice amounts to when its setting could not be stored.
    TEncryptionChoiceResult SettingNotStored(const TEncryptionSetting& stored, const TEncryptionChoiceResult& choice);

    TPrompter& FPrompter;
    TGlobalSettings& FGlobals;
    TStoredKeyCodec FCodec;
    QButtonGroup* FItems = nullptr;
    std::unique_ptr<TVanteloConfig> FConfig;
    bool FShown = false;
};
