#include "TfrmPreferences.h"
#include "FieldNames.h"

#include <algorithm>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QDir>
#include <QFileInfo>

#include "DataFolderMove.h"
#include "FolderPath.h"
#include "FormPosition.h"
#include "FormatText.h"
#include "Globals.h"
#include "Prompter.h"
#include "TLocalizer.h"
#include "SettingRange.h"
#include "ShellStartup.h"
#include "TSettingsTurn.h"
#include "TVanteloConfig.h"
#include "TfrmMain.h"
#include "texts/Langs.h"
#include "texts/Mainstrings.h"
#include "texts/Preferencestrings.h"

namespace {

const QString kFormName = QStringLiteral("frmPreferences");

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox* RadioGroup(const char* name, QButtonGroup*& group, QWidget* parent)
{
    auto* box = Named(new QGroupBox(parent), name);
    group = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(box);
        radio->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Item%1").arg(i + 1));
        group->addButton(radio, i);
        column->addWidget(radio);
    }
    return box;
}

void SetRadio(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

void SetRadioTexts(QGroupBox* box, QButtonGroup* group, const TText& title, const TText& item1, const TText& item2,
                   const TText& item3)
{
    box->setTitle(Tr(title));
    group->button(0)->setText(Tr(item1));
    group->button(1)->setText(Tr(item2));
    group->button(2)->setText(Tr(item3));
}

// A long path shows from its start, and whole in the tool tip.
void ShowPathStart(QLineEdit* edit)
{
    edit->setCursorPosition(0);
    edit->setToolTip(edit->text());
}

QWidget* FolderRow(QLineEdit* edit, QPushButton* button, QWidget* parent)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setToolTip(edit->text()); });
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    button->setFixedWidth(30);
    layout->addWidget(button);
    return row;
}

} // namespace

TfrmPreferences::TfrmPreferences(QWidget* owner, TLocalizer* localizer, TPrompter& prompter,
                                 std::function<int(QWidget*)> encryptionManager)
    : QDialog(owner), Localizer(localizer), FPrompter(prompter), FEncryptionManager(std::move(encryptionManager))
{
    setObjectName(kFormName);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Menu on the left: one pressed button names the page on show.
    auto* menu = Named(new QWidget(this), "sbxMenu");
    menu->setAutoFillBackground(true);
    QPalette white = menu->palette();
    white.setColor(QPalette::Window, Qt::white);
    menu->setPalette(white);
    menu->setFixedWidth(140);
    auto* menuColumn = new QVBoxLayout(menu);
    auto* menuGroup = new QButtonGroup(this);
    int page = 0;
    for (QToolButton** button : {&btnStartup, &btnExporting, &btnAdvanced}) {
        *button = new QToolButton(menu);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        (*button)->setFixedSize(130, 24);
        menuGroup->addButton(*button, page++);
        menuColumn->addWidget(*button);
    }
    btnStartup->setObjectName(QStringLiteral("btnStartup"));
    btnExporting->setObjectName(QStringLiteral("btnExporting"));
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    menuColumn->addStretch(1);
    connect(menuGroup, &QButtonGroup::idClicked, this, &TfrmPreferences::btnMenuClick);

    pgcContent = Named(new QStackedWidget(this), "pgcContent");

    // Startup page.
    tbsStartup = Named(new QWidget(pgcContent), "tbsStartup");
    auto* startup = new QVBoxLayout(tbsStartup);
    cbxAutoLoadProfile = Named(new QCheckBox(tbsStartup), "cbxAutoLoadProfile");
    cbxAutoConnect = Named(new QCheckBox(tbsStartup), "cbxAutoConnect");
    cbxAutoUnload = Named(new QCheckBox(tbsStartup), "cbxAutoUnload");
    cbxShowWebsite = Named(new QCheckBox(tbsStartup), "cbxShowWebsite");
    lblLanguages = Named(new QLabel(tbsStartup), "lblLanguages");
    cboLanguages = Named(new QComboBox(tbsStartup), "cboLanguages");
    lblLanguages->setBuddy(cboLanguages);
    for (QWidget* w : std::initializer_list<QWidget*>{cbxAutoLoadProfile, cbxAutoConnect, cbxAutoUnload,
                                                     cbxShowWebsite, lblLanguages, cboLanguages})
        startup->addWidget(w);
    startup->addStretch(1);

    // Exporting page.
    tbsExporting = Named(new QWidget(pgcContent), "tbsExporting");
    auto* exporting = new QVBoxLayout(tbsExporting);
    cbxAutoExport = Named(new QCheckBox(tbsExporting), "cbxAutoExport");
    exporting->addWidget(cbxAutoExport);
    gbxExportDefaults = Named(new QGroupBox(tbsExporting), "gbxExportDefaults");
    auto* defaults = new QFormLayout(gbxExportDefaults);
    Label3 = Named(new QLabel(gbxExportDefaults), "Label3");
    cboExportFormat = Named(new QComboBox(gbxExportDefaults), "cboExportFormat");
    for (const char* format : kExportFormats)
        cboExportFormat->addItem(QString::fromLatin1(format));
    defaults->addRow(Label3, cboExportFormat);
    Label4 = Named(new QLabel(gbxExportDefaults), "Label4");
    edtDataFolder = Named(new QLineEdit(gbxExportDefaults), "edtDataFolder");
    btnDataFolder = Named(new QPushButton(gbxExportDefaults), "btnDataFolder");
    defaults->addRow(Label4, FolderRow(edtDataFolder, btnDataFolder, gbxExportDefaults));
    Label5 = Named(new QLabel(gbxExportDefaults), "Label5");
    edtImagesFolder = Named(new QLineEdit(gbxExportDefaults), "edtImagesFolder");
    btnImagesFolder = Named(new QPushButton(gbxExportDefaults), "btnImagesFolder");
    defaults->addRow(Label5, FolderRow(edtImagesFolder, btnImagesFolder, gbxExportDefaults));
    exporting->addWidget(gbxExportDefaults);
    cbxWriteCSV = Named(new QCheckBox(tbsExporting), "cbxWriteCSV");
    exporting->addWidget(cbxWriteCSV);
    auto* csv = new QFormLayout;
    Label7 = Named(new QLabel(tbsExporting), "Label7");
    edtCSVFolder = Named(new QLineEdit(tbsExporting), "edtCSVFolder");
    btnCSVFolder = Named(new QPushButton(tbsExporting), "btnCSVFolder");
    csv->addRow(Label7, FolderRow(edtCSVFolder, btnCSVFolder, tbsExporting));
    exporting->addLayout(csv);
    rgpDefaultFileName = RadioGroup("rgpDefaultFileName", FDefaultFileName, tbsExporting);
    exporting->addWidget(rgpDefaultFileName);
    gbxZRXPOptions = Named(new QGroupBox(tbsExporting), "gbxZRXPOptions");
    auto* zrxp = new QGridLayout(gbxZRXPOptions);
    cbxZRXPUseSiteName = Named(new QCheckBox(gbxZRXPOptions), "cbxZRXPUseSiteName");
    cbxZRXPParameterSuffixAppend = Named(new QCheckBox(gbxZRXPOptions), "cbxZRXPParameterSuffixAppend");
    cbxZRXPParameterSuffixAppend->setText(QStringLiteral("Append \".O\" to parameter in Export ID:"));
    Label8 = Named(new QLabel(gbxZRXPOptions), "Label8");
    edtZRXPNaNVal = Named(new QLineEdit(gbxZRXPOptions), "edtZRXPNaNVal");
    chkZRXPIncludeQuality = Named(new QCheckBox(gbxZRXPOptions), "chkZRXPIncludeQuality");
    Label9 = Named(new QLabel(gbxZRXPOptions), "Label9");
    edtZRXPDefaultQuality = Named(new QLineEdit(gbxZRXPOptions), "edtZRXPDefaultQuality");
    edtZRXPNaNVal->setMaximumWidth(80);
    edtZRXPDefaultQuality->setMaximumWidth(80);
    zrxp->addWidget(cbxZRXPUseSiteName, 0, 0, 1, 2);
    zrxp->addWidget(cbxZRXPParameterSuffixAppend, 1, 0, 1, 2);
    zrxp->addWidget(Label8, 2, 0);
    zrxp->addWidget(edtZRXPNaNVal, 2, 1);
    zrxp->addWidget(chkZRXPIncludeQuality, 3, 0, 1, 2);
    zrxp->addWidget(Label9, 4, 0);
    zrxp->addWidget(edtZRXPDefaultQuality, 4, 1);
    exporting->addWidget(gbxZRXPOptions);
    exporting->addStretch(1);

    // Advanced page.
    tbsAdvanced = Named(new QWidget(pgcContent), "tbsAdvanced");
    auto* advanced = new QVBoxLayout(tbsAdvanced);
    Label6 = Named(new QLabel(tbsAdvanced), "Label6");
    edtDataStorageLocation = Named(new QLineEdit(tbsAdvanced), "edtDataStorageLocation");
    btnDataLocation = Named(new QPushButton(tbsAdvanced), "btnDataLocation");
    advanced->addWidget(Label6);
    advanced->addWidget(FolderRow(edtDataStorageLocation, btnDataLocation, tbsAdvanced));
    rgpTimeOption = RadioGroup("rgpTimeOption", FTimeOption, tbsAdvanced);
    advanced->addWidget(rgpTimeOption);
    rgpAutomaticUpdates = RadioGroup("rgpAutomaticUpdates", FAutomaticUpdates, tbsAdvanced);
    edtInstallerLoc = Named(new QLineEdit(rgpAutomaticUpdates), "edtInstallerLoc");
    btnInstallerLoc = Named(new QPushButton(rgpAutomaticUpdates), "btnInstallerLoc");
    static_cast<QVBoxLayout*>(rgpAutomaticUpdates->layout())
        ->addWidget(FolderRow(edtInstallerLoc, btnInstallerLoc, rgpAutomaticUpdates));
    advanced->addWidget(rgpAutomaticUpdates);
    cbxLoggerSOD = Named(new QCheckBox(tbsAdvanced), "cbxLoggerSOD");
    advanced->addWidget(cbxLoggerSOD);
    btnEncryption = Named(new QPushButton(tbsAdvanced), "btnEncryption");
    btnEncryption->setFixedWidth(185);
    btnEncryption->setEnabled(static_cast<bool>(FEncryptionManager));
    advanced->addWidget(btnEncryption);
    advanced->addStretch(1);

    pgcContent->addWidget(tbsStartup);
    pgcContent->addWidget(tbsExporting);
    pgcContent->addWidget(tbsAdvanced);

    btnOK = Named(new QPushButton(this), "btnOK");
    btnCancel = Named(new QPushButton(this), "btnCancel");
    btnOK->setFixedSize(75, 25);
    btnCancel->setFixedSize(75, 25);
    btnOK->setDefault(true);

    auto* body = new QHBoxLayout;
    body->addWidget(menu);
    body->addWidget(pgcContent, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(body, 1);
    column->addLayout(buttons);
    resize(588, 594);

    connect(btnOK, &QPushButton::clicked, this, &TfrmPreferences::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FAutomaticUpdates, &QButtonGroup::idClicked, this, &TfrmPreferences::rgpAutomaticUpdatesClick);
    connect(chkZRXPIncludeQuality, &QCheckBox::clicked, this, &TfrmPreferences::chkZRXPIncludeQualityClick);
    connect(btnDataFolder, &QPushButton::clicked, this, [this] { PickFolder(edtDataFolder); });
    connect(btnDataLocation, &QPushButton::clicked, this, [this] { PickFolder(edtDataStorageLocation); });
    connect(btnImagesFolder, &QPushButton::clicked, this, [this] { PickFolder(edtImagesFolder); });
    connect(btnCSVFolder, &QPushButton::clicked, this, [this] { PickFolder(edtCSVFolder); });
    connect(btnInstallerLoc, &QPushButton::clicked, this, [this] { PickFolder(edtInstallerLoc); });
    connect(btnEncryption, &QPushButton::clicked, this, &TfrmPreferences::btnEncryptionClick);
}

TfrmPreferences::~TfrmPreferences() = default;

void TfrmPreferences::showEvent(QShowEvent* event)
{
    if (!FShownOnce)
        FormShow();
    QDialog::showEvent(event);
}

void TfrmPreferences::done(int result)
{
    SaveFormPosition(this);
    QDialog::done(result);
}

void TfrmPreferences::ApplyPreferencesTexts()
{
    setWindowTitle(Tr(Langs::Preferences_Title));
    btnStartup->setText(Tr(Langs::Preferences_btnStartup));
    btnExporting->setText(Tr(Langs::Preferences_btnExporting));
    btnAdvanced->setText(Tr(Langs::Preferences_btnAdvanced));
    btnOK->setText(Tr(Langs::Preferences_btnOK));
    btnCancel->setText(Tr(Langs::Preferences_btnCancel));
    cbxAutoLoadProfile->setText(Tr(Langs::Preferences_cbxAutoLoadProfile));
    cbxAutoConnect->setText(Tr(Langs::Preferences_cbxAutoConnect));
    cbxAutoUnload->setText(Tr(Langs::Preferences_cbxAutoUnload));
    cbxShowWebsite->setText(Tr(Langs::Preferences_cbxShowWebsite));
    lblLanguages->setText(Tr(Langs::Preferences_lblLanguages));
    cbxAutoExport->setText(Tr(Langs::Preferences_cbxAutoExport));
    gbxExportDefaults->setTitle(Tr(Langs::Preferences_gbxExportDefaults));
    Label3->setText(Tr(Langs::Preferences_Label3));
    Label4->setText(Tr(Langs::Preferences_Label4));
    Label5->setText(Tr(Langs::Preferences_Label5));
    btnDataFolder->setText(Tr(Langs::Preferences_btnDataFolder));
    btnImagesFolder->setText(Tr(Langs::Preferences_btnImagesFolder));
    cbxWriteCSV->setText(Tr(Langs::Preferences_cbxWriteCSV));
    Label7->setText(Tr(Langs::Preferences_Label7));
    btnCSVFolder->setText(Tr(Langs::Preferences_btnCSVFolder));
    SetRadioTexts(rgpDefaultFileName, FDefaultFileName, Langs::Preferences_rgpDefaultFileName,
                  Langs::Preferences_rgpDefaultFileName_Item1, Langs::Preferences_rgpDefaultFileName_Item2,
                  Langs::Preferences_rgpDefaultFileName_Item3);
    gbxZRXPOptions->setTitle(Tr(Langs::Preferences_gbxZRXPOptions));
    cbxZRXPUseSiteName->setText(Tr(Langs::Preferences_cbxZRXPUseSiteName));
    Label8->setText(Tr(Langs::Preferences_Label8));
    chkZRXPIncludeQuality->setText(Tr(Langs::Preferences_chkZRXPIncludeQuality));
    Label9->setText(Tr(Langs::Preferences_Label9));
    Label6->setText(Tr(Langs::Preferences_Label6));
    btnDataLocation->setText(Tr(Langs::Preferences_btnDataLocation));
    SetRadioTexts(rgpTimeOption, FTimeOption, Langs::Preferences_rgpTimeOption, Langs::Preferences_rgpTimeOption_Item1,
                  Langs::Preferences_rgpTimeOption_Item2, Langs::Preferences_rgpTimeOption_Item3);
    SetRadioTexts(rgpAutomaticUpdates, FAutomaticUpdates, Langs::Preferences_rgpAutomaticUpdates,
                  Langs::Preferences_rgpAutomaticUpdates_Item1, Langs::Preferences_rgpAutomaticUpdates_Item2,
                  Langs::Preferences_rgpAutomaticUpdates_Item3);
    btnInstallerLoc->setText(Tr(Langs::Preferences_btnInstallerLoc));
    cbxLoggerSOD->setText(Tr(Langs::Preferences_cbxLoggerSOD));
    btnEncryption->setText(Tr(Langs::Preferences_btnEncryption));
    tbsStartup->setWindowTitle(Tr(Langs::Preferences_tbsStartup));
    tbsExporting->setWindowTitle(Tr(Langs::Preferences_tbsExporting));
    tbsAdvanced->setWindowTitle(Tr(Langs::Preferences_tbsAdvanced));
    // A folder field sits in a row with its button, apart from its label: a
    // screen reader is given the label's words as the field's name.
    for (const auto& [edit, label] : {std::pair{edtDataFolder, Label4}, std::pair{edtImagesFolder, Label5},
                                      std::pair{edtCSVFolder, Label7}, std::pair{edtDataStorageLocation, Label6}})
        edit->setAccessibleName(CaptionText(label->text()));
    edtInstallerLoc->setAccessibleName(Tr(Langs::Preferences_rgpAutomaticUpdates_Item3));
}

void TfrmPreferences::FormShow()
{
    FShownOnce = true;
    RestoreFormPosition(this);
    ApplyPreferencesTexts();
    Config = std::make_unique<TVanteloConfig>();
    (void)Config->Load(FPrompter);

    cboLanguages->clear();
    int selected = -1;
    QList<TLanguage> languages = Localizer ? Localizer->Languages() : QList<TLanguage>();
    // English is built in: it is offered with or without a language file.
    const bool hasEnglish = std::any_of(languages.cbegin(), languages.cend(),
                                        [](const TLanguage& l) { return l.Locale == kEnglishLocale; });
    if (!hasEnglish)
        languages.prepend({kEnglishLocale, QStringLiteral("English")});
    for (const TLanguage& language : languages) {
        cboLanguages->addItem(language.Name + QStringLiteral(" [") + QString::number(language.Locale) +
                                  QStringLiteral("]"),
                              language.Locale);
        if (language.Locale == Config->Locale)
            selected = cboLanguages->count() - 1; // the last match wins
    }
    cboLanguages->setCurrentIndex(selected);

    cbxAutoLoadProfile->setChecked(Config->AutoLoadProfile);
    cbxAutoConnect->setChecked(Config->AutoConnect);
    cbxAutoUnload->setChecked(Config->AutoUnload);
    cbxShowWebsite->setChecked(Config->ShowWebsite);
    cbxAutoExport->setChecked(Config->AutoExport);
    cboExportFormat->setCurrentIndex(Config->ExportType);
    edtDataFolder->setText(Config->ExportFolder);
    edtImagesFolder->setText(Config->ImageFolder);
    cbxWriteCSV->setChecked(Config->WriteCSV);
    edtCSVFolder->setText(Config->CSVFolder);
    SetRadio(FDefaultFileName, Config->ExportFileName);
    cbxZRXPUseSiteName->setChecked(Config->ExportZRXPUseSiteName);
    cbxZRXPParameterSuffixAppend->setChecked(Config->ExportZRXPAppendSuffix);
    edtZRXPNaNVal->setText(Config->ExportZRXPNaNVal);
    chkZRXPIncludeQuality->setChecked(Config->ExportZRXPInclQuality);
    edtZRXPDefaultQuality->setText(Config->ExportZRXPQuality);
    edtDataStorageLocation->setText(Config->BaseFolder);
    for (QLineEdit* path : {edtDataFolder, edtImagesFolder, edtCSVFolder, edtDataStorageLocation})
        ShowPathStart(path);
    SetRadio(FTimeOption, Config->TimeOption);
    SetRadio(FAutomaticUpdates, Config->InstallerLoc);
    edtInstallerLoc->setText(Config->InstallerLocPath);
    ShowPathStart(edtInstallerLoc);
    cbxLoggerSOD->setChecked(Config->LoggerSOD);

    rgpAutomaticUpdatesClick();
    chkZRXPIncludeQualityClick();
    btnMenuClick(0);
}

void TfrmPreferences::btnMenuClick(int page)
{
    if (page < 0 || page >= pgcContent->count())
        return;
    pgcContent->setCurrentIndex(page);
    QToolButton* buttons[] = {btnStartup, btnExporting, btnAdvanced};
    buttons[page]->setChecked(true);
}

void TfrmPreferences::rgpAutomaticUpdatesClick()
{
    const bool custom = FAutomaticUpdates->checkedId() == 2;
    if (!custom)
        edtInstallerLoc->clear();
    edtInstallerLoc->setVisible(custom);
    btnInstallerLoc->setVisible(custom);
}

void TfrmPreferences::chkZRXPIncludeQualityClick()
{
    edtZRXPDefaultQuality->setEnabled(chkZRXPIncludeQuality->isChecked());
}

void TfrmPreferences::PickFolder(QLineEdit* edit)
{
    const QString folder = FPrompter.ExistingDirectory(Tr(Langs::Preferences_Title), edit->text());
    if (folder.isEmpty())
        return;
    edit->setText(WithSeparator(folder));
    ShowPathStart(edit);
}

void TfrmPreferences::btnEncryptionClick()
{
    if (!FEncryptionManager)
        return;
    // The manager stores its change itself; reading its two settings again
    // keeps OK from writing the old switch and key back. Only those: a
    // whole reload would take another window's change of a setting shown
    // here as loaded, and OK would write the field's older value over it.
    if (FEncryptionManager(this) == 1 && Config)
        Config->ReloadEncryption();
}

bool TfrmPreferences::MoveDataStorage(const QString& target)
{
    TDataMoveHooks hooks;
    hooks.AskOverwrite = [this](const QString& name, const QString& newLocation, const QString& current) {
        const QString text = FormatText(Tr(Preferencestrings::DuplicateProfiles), {name, newLocation, current});
        return FPrompter.ShowMessageBox(text, TDialogType::Error, TButton::YesNo) == TModalResult::Yes;
    };
    hooks.CopyFile = FCopyFile;
    hooks.RenameBack = FRenameBack;
    // A window of this program whose command waits on its logger stores
    // what the command read below the folder the command began in, once it
    // ends: the data cannot leave from under it (its samples would be
    // refused, or land in a folder made anew at the old place). The move is
    // refused, as one from under another program's open profile is, until
    // the command has ended.
    if (CheckDataStorageTarget(Globals().BaseFolder, target) == TDataTargetCheck::Ok) {
        if (const QString busy = TfrmMain::CommandRunningInAWindow(); !busy.isEmpty()) {
            FPrompter.ShowMessageBox(Tr(Preferencestrings::MoveNotBegun) + QStringLiteral("\r\n\r\n") + busy
                                         + QLatin1Char('.'),
                                     TDialogType::Warning, TButton::Ok);
            return false;
        }
    }
    const TDataMoveOutcome outcome = ::MoveDataStorage(Globals().BaseFolder, target, hooks);
    // Which stayed, and of those another has open, who has them.
    if (outcome.Result == TDataMoveResult::Merged && (!outcome.LeftBehind.isEmpty() || !outcome.OpenElsewhere.isEmpty()))
        FPrompter.ShowMessageBox(FormatText(Tr(Preferencestrings::ProfilesLeftBehind),
                                            {QDir::toNativeSeparators(Globals().BaseFolder),
                                             outcome.LeftBehind.join(QStringLiteral("\r\n"))})
                                     + (outcome.OpenElsewhere.isEmpty()
                                            ? QString()
                                            : QStringLiteral("\r\n\r\n") + outcome.OpenElsewhere.join(QStringLiteral(".\r\n"))
                                                  + QLatin1Char('.')),
                                 TDialogType::Information, TButton::Ok);
    if (outcome.Result == TDataMoveResult::Moved || outcome.Result == TDataMoveResult::Merged)
        return true;
    // A merge that failed and could not put back all it had placed at the
    // new location says what it left there, and where; why it failed
    // follows.
    if (!outcome.CopiesLeft.isEmpty() || !outcome.SetAsideLeft.isEmpty()) {
        QStringList left;
        for (const QString& copy : outcome.CopiesLeft)
            left << FormatText(Tr(Preferencestrings::CopyLeftAt), {QDir::toNativeSeparators(copy)});
        for (const auto& [aside, name] : outcome.SetAsideLeft)
            left << FormatText(Tr(Preferencestrings::SetAsideLeftAt),
                               {name, QDir::toNativeSeparators(aside),
                                QDir::toNativeSeparators(QFileInfo(aside).absolutePath() + QLatin1Char('/') + name)});
        FPrompter.ShowMessageBox(Tr(Preferencestrings::MoveUndoneInPart) + QStringLiteral("\r\n\r\n")
                                     + left.join(QStringLiteral("\r\n"))
                                     + (outcome.Error.isEmpty() ? QString()
                                                                : QStringLiteral("\r\n\r\n") + outcome.Error + QLatin1Char('.')),
                                 TDialogType::Error, TButton::Ok);
        return false;
    }
    // A move that did not begin (the user stopped its wait for another save,
    // or the wait ran out) is no error of the move: it says nothing moved,
    // and names the folder another save held, so that the move can be tried
    // again once that save has ended.
    FPrompter.ShowMessageBox(outcome.Error.isEmpty() ? Tr(Preferencestrings::MoveDirectoryError)
                                                     : Tr(Preferencestrings::MoveNotBegun)
                                                           + QStringLiteral("\r\n\r\n") + outcome.Error + QLatin1Char('.'),
                             outcome.Error.isEmpty() ? TDialogType::Error : TDialogType::Warning, TButton::Ok);
    return false;
}

void TfrmPreferences::btnOKClick()
{
    if (!Config)
        FormShow();
    // The invalid-value and quality texts each stand as one field in every
    // ZRXP sample line, which readers split at blanks: a text that would
    // not is refused, naming its field, and nothing is saved.
    for (const auto& [edit, label] : {std::pair{edtZRXPNaNVal, Label8}, std::pair{edtZRXPDefaultQuality, Label9}}) {
        if (IsOneFieldText(edit->text()))
            continue;
        btnMenuClick(1);
        FPrompter.ShowMessageBox(FormatText(Tr(Preferencestrings::NotOneField), {CaptionText(label->text())}),
                                 TDialogType::Error, TButton::Ok);
        edit->setFocus();
        return;
    }
    for (QLineEdit* edit : {edtDataFolder, edtImagesFolder, edtCSVFolder, edtInstallerLoc})
        edit->setText(WithSeparator(edit->text()));
    // The data folder is kept as a whole path: a relative one would name
    // another folder at every start from another working directory.
    if (const QString typed = edtDataStorageLocation->text().trimmed(); !typed.isEmpty() && QDir::isRelativePath(typed))
        edtDataStorageLocation->setText(WithSeparator(QDir::cleanPath(QDir::current().absoluteFilePath(typed))));

    TVanteloConfig& c = *Config;
    c.AutoLoadProfile = cbxAutoLoadProfile->isChecked();
    c.AutoConnect = cbxAutoConnect->isChecked();
    c.AutoUnload = cbxAutoUnload->isChecked();
    c.AutoExport = cbxAutoExport->isChecked();
    c.ShowWebsite = cbxShowWebsite->isChecked();
    c.WriteCSV = cbxWriteCSV->isChecked();
    c.LoggerSOD = cbxLoggerSOD->isChecked();
    c.ExportFolder = edtDataFolder->text();
    c.InstallerLoc = FAutomaticUpdates->checkedId() < 0 ? 0 : FAutomaticUpdates->checkedId();
    c.InstallerLocPath = edtInstallerLoc->text();
    c.ImageFolder = edtImagesFolder->text();
    c.ExportType = cboExportFormat->currentIndex();
    c.TimeOption = FTimeOption->checkedId() < 0 ? c.TimeOption : FTimeOption->checkedId();
    c.ExportFileName = FDefaultFileName->checkedId() < 0 ? c.ExportFileName : FDefaultFileName->checkedId();
    c.CSVFolder = edtCSVFolder->text();
    c.ExportZRXPUseSiteName = cbxZRXPUseSiteName->isChecked();
    c.ExportZRXPAppendSuffix = cbxZRXPParameterSuffixAppend->isChecked();
    c.ExportZRXPNaNVal = edtZRXPNaNVal->text();
    c.ExportZRXPInclQuality = chkZRXPIncludeQuality->isChecked();
    c.ExportZRXPQuality = edtZRXPDefaultQuality->text();

    TGlobalSettings& g = Globals();
    g.BaseFolder = c.BaseFolder;
    g.AutoLoadProfile = c.AutoLoadProfile;
    g.AutoConnect = c.AutoConnect;
    g.AutoUnload = c.AutoUnload;
    g.AutoExport = c.AutoExport;
    g.TimeOption = c.TimeOption;
    g.WriteCSV = c.WriteCSV;
    g.LoggerSOD = c.LoggerSOD;
    g.ExportZRXPUseSiteName = c.ExportZRXPUseSiteName;
    g.ExportZRXPAppendSuffix = c.ExportZRXPAppendSuffix;
    g.ExportZRXPNaNVal = c.ExportZRXPNaNVal;
    g.ExportZRXPInclQuality = c.ExportZRXPInclQuality;
    g.ExportZRXPQuality = c.ExportZRXPQuality;
    g.ShowWebsite = c.ShowWebsite;
    // The encryption in force is left as it is: the dialog has no control
    // for it, and the encryption manager applies its own change at once.
    // Copying the stored switch here would turn encryption on, without a
    // key, for a run the user chose to start without it.

    // The folder typed is copied before the move, which waits for other
    // saves and lets events run meanwhile: the data folder becomes the one
    // the data went to.
    QString target = edtDataStorageLocation->text();
    if (target != g.BaseFolder && !target.isEmpty() && !target.endsWith(QLatin1Char('/'))) {
        target += QLatin1Char('/');
        edtDataStorageLocation->setText(target);
    }
    // A move is made in the settings store's turn, held through the save
    // below (the turn nests within this thread): a new place the store
    // could not take after the data went there would leave the data where
    // no setting leads, and every other process and the next start looking
    // in the old place. Without the turn nothing moves and nothing is saved
    // (the save would only wait for the same turn again). The turn is taken
    // before the move's own list and folder locks, as every holder of both
    // takes them.
    std::optional<TSettingsTurn> turn;
    if (target != g.BaseFolder) {
        turn.emplace();
        if (!turn->Held()) {
            FPrompter.ShowMessageBox(Tr(Mainstrings::SettingsNotSaved) + QLatin1Char(' ') + Tr(Preferencestrings::MoveNotBegun)
                                         + QStringLiteral("\r\n\r\n") + turn->Error() + QLatin1Char('.'),
                                     TDialogType::Error, TButton::Ok);
            accept();
            return;
        }
    }
    if (target != g.BaseFolder && MoveDataStorage(target)) {
        c.BaseFolder = WithSeparator(target);
        g.BaseFolder = c.BaseFolder;
        // The logs and the temporary files follow the data.
        g.LogsFolder = SubFolder(g.BaseFolder, QLatin1String(kLogsSubFolder));
        QDir().mkpath(g.LogsFolder);
        g.TempFolder = SubFolder(g.BaseFolder, QLatin1String(kTempSubFolder));
        QDir().mkpath(g.TempFolder);
    }

    if (cboLanguages->currentIndex() >= 0) {
        c.Locale = cboLanguages->currentData().toInt();
        g.Locale = c.Locale;
    }
    // Only what this dialog changed is written: a setting another window or
    // process stored while it was open (a data-folder move, an export
    // folder) stays. Where both changed one, the user's choice here wins,
    // and the user is told.
    QStringList changedElsewhere;
    if (!c.Save(&changedElsewhere)) {
        FPrompter.ShowError(Tr(Mainstrings::SettingsNotSaved));
    } else {
        NoteStoredBaseFolder(g, c.BaseFolder);
        if (!changedElsewhere.isEmpty())
            FPrompter.ShowMessageBox(FormatText(Tr(Preferencestrings::ChangedElsewhereKept),
                                                {changedElsewhere.join(QStringLiteral("\r\n"))}),
                                     TDialogType::Warning, TButton::Ok);
    }
    accept();
}
