#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TLocalizer;
class TPrompter;
class TVanteloConfig;

// The program's settings in one dialog: start-up switches and language,
// export defaults, ZRXP options, time option, update source, K4 FX start of
// data and configuration encryption. It edits a settings object of its own,
// loaded when shown; OK copies the controls into it, refreshes the global
// settings that the program reads while it runs, and saves it. Cancel stores
// nothing (only the encryption manager applies its own change).
class TfrmPreferences final : public QDialog {
    Q_OBJECT
public:
    // localizer: its languages fill the language box (may be nullptr: none).
    // prompter: the folder choosers. encryptionManager: shows the encryption
    // manager and returns its modal result; without it the button is off.
    TfrmPreferences(QWidget* owner, TLocalizer* localizer, TPrompter& prompter,
                    std::function<int(QWidget*)> encryptionManager = {});
    ~TfrmPreferences() override;
    Q_DISABLE_COPY_MOVE(TfrmPreferences)

    void FormShow();
    void btnOKClick();
    // Copies one file while the data folder moves; tests put a failing copy
    // here. Empty: the plain file copy.
    std::function<bool(const QString& source, const QString& destination)> FCopyFile;
    // Gives a profile of the new location that a failed merge had set aside
    // its name back; tests put a failing rename here. Empty: the plain rename.
    std::function<bool(const QString& from, const QString& to)> FRenameBack;

    // The workbook written is an .xlsx file, as the export view names it.
    static constexpr const char* kExportFormats[8] = {
        "Excel Workbook (*.xlsx)",           "Dravelin XML (*.xml)",
        "Comma Separated Values (*.csv)",   "Legacy Vantelo CSV Array (*.csv)",
        "Legacy Vantelo CSV Table (*.csv)", "Legacy Vantelo dat file (*.dat)",
        "KISTERS ZRXP (*.zrxp)",            "Semi-Colon Separated Values (*.txt)"};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyPreferencesTexts();
    void btnMenuClick(int page);
    void rgpAutomaticUpdatesClick();
    void chkZRXPIncludeQualityClick();
    void PickFolder(QLineEdit* edit);
    void btnEncryptionClick();
    // Moves the base data folder to target (the Data Storage Location as
    // typed, ending in a separator); true when the data are at the new place
    // (the message of a failure has been shown).
    bool MoveDataStorage(const QString& target);

    TLocalizer* Localizer;
    TPrompter& FPrompter;
    std::function<int(QWidget*)> FEncryptionManager;
    std::unique_ptr<TVanteloConfig> Config;
    bool FShownOnce = false;

    QToolButton* btnStartup = nullptr;
    QToolButton* btnExporting = nullptr;
    QToolButton* btnAdvanced = nullptr;
    QStackedWidget* pgcContent = nullptr;
    QWidget* tbsStartup = nullptr;
    QWidget* tbsExporting = nullptr;
    QWidget* tbsAdvanced = nullptr;

    QCheckBox* cbxAutoLoadProfile = nullptr;
    QCheckBox* cbxAutoConnect = nullptr;
    QCheckBox* cbxAutoUnload = nullptr;
    QCheckBox* cbxShowWebsite = nullptr;
    QLabel* lblLanguages = nullptr;
    QComboBox* cboLanguages = nullptr;

    QCheckBox* cbxAutoExport = nullptr;
    QGroupBox* gbxExportDefaults = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboExportFormat = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edtDataFolder = nullptr;
    QPushButton* btnDataFolder = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edtImagesFolder = nullptr;
    QPushButton* btnImagesFolder = nullptr;
    QCheckBox* cbxWriteCSV = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* edtCSVFolder = nullptr;
    QPushButton* btnCSVFolder = nullptr;
    QGroupBox* rgpDefaultFileName = nullptr;
    QButtonGroup* FDefaultFileName = nullptr;
    QGroupBox* gbxZRXPOptions = nullptr;
    QCheckBox* cbxZRXPUseSiteName = nullptr;
    QCheckBox* cbxZRXPParameterSuffixAppend = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* edtZRXPNaNVal = nullptr;
    QCheckBox* chkZRXPIncludeQuality = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* edtZRXPDefaultQuality = nullptr;

    QLabel* Label6 = nullptr;
    QLineEdit* edtDataStorageLocation = nullptr;
    QPushButton* btnDataLocation = nullptr;
    QGroupBox* rgpTimeOption = nullptr;
    QButtonGroup* FTimeOption = nullptr;
    QGroupBox* rgpAutomaticUpdates = nullptr;
    QButtonGroup* FAutomaticUpdates = nullptr;
    QLineEdit* edtInstallerLoc = nullptr;
    QPushButton* btnInstallerLoc = nullptr;
    QCheckBox* cbxLoggerSOD = nullptr;
    QPushButton* btnEncryption = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
