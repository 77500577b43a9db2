/*
 * Lets the user choose between encrypted and plain configuration files and carries the choice out
 * when the dialog closes. The first show event loads the stored settings into FConfig and fills
 * the controls from them. OK, Cancel and a failed load all end in done, which applies a confirmed
 * choice, saves it and passes it on to the running program's settings. When saving fails, the
 * converted files are turned back, so that files and stored setting agree again where possible.
 */
#include "TfrmEncryptionManager.h"
#include "FormBuddies.h"

#include "ConfigFileConversion.h"

#include "FormPosition.h"
#include "Globals.h"
#include "Prompter.h"
#include "texts/Langs.h"
#include "texts/Mainstrings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the widget itself, so creation and naming fit into one expression.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmEncryptionManager::TfrmEncryptionManager(QWidget* owner, TPrompter& prompter, TGlobalSettings& globals,
                                             TStoredKeyCodec codec)
    : QDialog(owner), FPrompter(prompter), FGlobals(globals), FCodec(std::move(codec))
{
    setObjectName(QStringLiteral("frmEncryptionManager"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    pnlTop = Named(new QFrame(this), "pnlTop");
    pnlTop->setFrameShape(QFrame::HLine);
    pnlTop->setFixedHeight(4);

    rgpEncryptionAction = Named(new QGroupBox(this), "rgpEncryptionAction");
    rbtNoEncryption = Named(new QRadioButton(rgpEncryptionAction), "rbtNoEncryption");
    rbtEncryption = Named(new QRadioButton(rgpEncryptionAction), "rbtEncryption");
    FItems = new QButtonGroup(this);
    // The ids 0 and 1 are the values ItemIndex reports and ApplyEncryptionChoice receives.
    FItems->addButton(rbtNoEncryption, 0);
    FItems->addButton(rbtEncryption, 1);
    auto* items = new QVBoxLayout(rgpEncryptionAction);
    items->addWidget(rbtNoEncryption);
    items->addWidget(rbtEncryption);

    lblEncryptionKey = Named(new QLabel(this), "lblEncryptionKey");
    edtEncryptionKey = Named(new QLineEdit(this), "edtEncryptionKey");
    edtEncryptionKey->setEchoMode(QLineEdit::Password);
    lblEncryptionKey->setBuddy(edtEncryptionKey);
    chkNoPromptAgain = Named(new QCheckBox(this), "chkNoPromptAgain");

    btnOk = Named(new QPushButton(this), "btnOk");
    btnOk->setDefault(true);
    btnCancel = Named(new QPushButton(this), "btnCancel");
    // QDialog's accept and reject both call done with their result code, so the override below
    // handles both buttons.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A switch emits this signal twice, once for the button that loses the check and once for the
    // one that gains it; the test lets only the second update the fields.
    connect(FItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgpEncryptionActionPropertiesChange();
    });

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(lblEncryptionKey);
    keyRow->addWidget(edtEncryptionKey, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkNoPromptAgain);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addWidget(rgpEncryptionAction);
    layout->addLayout(keyRow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    ApplyTexts();
    // The options' texts set the size, so no language cuts them off.
    setMinimumSize(sizeHint().expandedTo(QSize(330, 240)));
    resize(minimumSize());
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

TfrmEncryptionManager::~TfrmEncryptionManager() = default;

int TfrmEncryptionManager::ItemIndex() const
{
    // checkedId gives -1 while neither button is checked, which counts as no encryption.
    return FItems->checkedId() == 1 ? 1 : 0;
}

// Any index other than 1 selects no encryption.
void TfrmEncryptionManager::SetItemIndex(int index)
{
    (index == 1 ? rbtEncryption : rbtNoEncryption)->setChecked(true);
}

void TfrmEncryptionManager::ApplyTexts()
{
    setWindowTitle(Tr(Langs::EncryptionManager_Title));
    rgpEncryptionAction->setTitle(Tr(Langs::EncryptionManager_rgpEncryptionAction));
    rbtNoEncryption->setText(Tr(Langs::EncryptionManager_rgpEncryptionAction_Item1));
    rbtEncryption->setText(Tr(Langs::EncryptionManager_rgpEncryptionAction_Item2));
    lblEncryptionKey->setText(Tr(Langs::EncryptionManager_lblEncryptionKey));
    chkNoPromptAgain->setText(Tr(Langs::EncryptionManager_chkNoPromptAgain));
    btnOk->setText(Tr(Langs::EncryptionManager_btnOk));
    btnCancel->setText(Tr(Langs::EncryptionManager_btnCancel));
}

void TfrmEncryptionManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance after minimising; reloading then would overwrite a
    // key being typed. The flag is never cleared, so each opening of the dialog needs a new
    // object.
    if (!FShown) {
        FShown = true;
        RestoreFormPosition(this);
        FormShow();
    }
}

void TfrmEncryptionManager::FormShow()
{
    ApplyTexts();
    FConfig = std::make_unique<TVanteloConfig>(FCodec);
    if (!FConfig->Load(FPrompter)) {
        FConfig.reset();
        // Queued, because the dialog is still in the middle of its show event; the reject runs
        // once control is back in the event loop, and done then finds no FConfig and applies
        // nothing.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const bool keyStored = !FConfig->EncryptionKey.isEmpty();
    // On a first start (switch on, no key) the dialog offers "no
    // encryption" so that OK as shown is a choice the user can read.
    SetItemIndex(FConfig->EncryptionEnabled && keyStored ? 1 : 0);
    edtEncryptionKey->setText(FConfig->EncryptionKey);
    // Called directly, since checking a button that is already checked emits no signal, and the
    // checkbox depends on the settings just loaded.
    rgpEncryptionActionPropertiesChange();
}

void TfrmEncryptionManager::rgpEncryptionActionPropertiesChange()
{
    // FConfig is null until FormShow has loaded it, and SetItemIndex may toggle the buttons before
    // that.
    chkNoPromptAgain->setVisible(!FConfig || FConfig->EncryptionKey.isEmpty());
    const bool keyWanted = ItemIndex() == 1;
    lblEncryptionKey->setVisible(keyWanted);
    edtEncryptionKey->setVisible(keyWanted);
}

TEncryptionChoiceResult TfrmEncryptionManager::SettingNotStored(const TEncryptionSetting& stored,
                                                                 const TEncryptionChoiceResult& choice)
{
    // The files are now under a setting the store does not hold: at the next
    // start they would not open. They go back under the stored setting, and
    // nothing changes; files that cannot go back keep the running program on
    // the new setting, so they stay readable until it is saved.
    TEncryptionChoiceResult result = choice;
    const TConversionSummary back = RevertEncryptionChoice(stored, choice.Setting, FConfig->BaseFolder);
    if (back.Failed.isEmpty()) {
        FPrompter.ShowError(Tr(Mainstrings::SettingsNotSaved)
                            + QStringLiteral(" The configuration files keep their previous encryption."));
        result.Setting = stored;
        result.ApplyToGlobals = false;
        result.Accepted = false;
        return result;
    }
    QStringList names;
    for (const QString& path : back.Failed)
        names << QDir::toNativeSeparators(path);
    FPrompter.ShowError(Tr(Mainstrings::SettingsNotSaved)
                        + QStringLiteral(" These configuration files use the new encryption setting, which this "
                                         "session keeps; choose it again once the settings can be saved:\n")
                        + names.join(QLatin1Char('\n')));
    // An unaltered copy of the choice: done acts on its flags as if the save had worked.
    return result;
}

void TfrmEncryptionManager::done(int result)
{
    int outcome = QDialog::Rejected;
    if (result == QDialog::Accepted && FConfig) {
        // Copied before the lines below overwrite FConfig, because the way back after a failed
        // save needs the old setting.
        const TEncryptionSetting stored{FConfig->EncryptionEnabled, FConfig->EncryptionKey};
        const TEncryptionChoiceResult choice =
            ApplyEncryptionChoice(FPrompter, stored, ItemIndex(), edtEncryptionKey->text(),
                                  chkNoPromptAgain->isChecked(), FConfig->BaseFolder);
        if (choice.KeyMissing) {
            // The dialog stays open for the key.
            edtEncryptionKey->setFocus();
            // Leaving without QDialog::done keeps the window open, and FConfig stays loaded for
            // the next OK.
            return;
        }
        TEncryptionChoiceResult applied = choice;
        if (choice.SaveSettings) {
            FConfig->EncryptionEnabled = choice.Setting.Enabled;
            FConfig->EncryptionKey = choice.Setting.Key;
            // Conversion comes before saving, so a failed save has to undo work on the files.
            if (!FConfig->Save())
                applied = SettingNotStored(stored, choice);
        }
        if (applied.ApplyToGlobals) {
            FGlobals.EncryptionEnabled = applied.Setting.Enabled;
            FGlobals.EncryptionKey = applied.Setting.Key;
        }
        if (applied.Accepted)
            outcome = QDialog::Accepted;
    }
    // Cancel and a failed load pass here too: the loaded settings are dropped, and the window
    // position is kept.
    FConfig.reset();
    SaveFormPosition(this);
    // Passes outcome and not result: an OK whose choice was not accepted closes the dialog as
    // Rejected.
    QDialog::done(outcome);
}
