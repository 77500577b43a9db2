/*
 * Runs a three-page wizard in which one button serves as both Next and Finish, with the page on
 * show deciding what a click does. Each forward step stores that page's choices in members, and
 * the last one passes them to BuildOfflineProfile and accepts the dialog only when the build
 * reports Done. Back relies on the stored DeviceIndex to retrace the same route, since the module
 * page is skipped for models outside the K8 family. FormShow has to run before the user acts: it
 * puts the controls in their starting state and prepares the file filter used by the file choice.
 */
#include "TfrmOfflineProfile.h"
#include "FormBuddies.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormPosition.h"
#include "Globals.h"
#include "OfflineProfileBuilder.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "config/common/ConfigFileVariants.h"
#include "texts/Loggerprofilestrings.h"

namespace {
// These are positions in pgcWizard, so they must match the order of the addWidget calls in the
// constructor.
constexpr int kPageDeviceType = 0;
constexpr int kPageK8Options = 1;
constexpr int kPageConfiguration = 2;
} // namespace

// Builds the controls and wires them up, but leaves the starting values to FormShow, so a dialog
// shown a second time begins afresh.
TfrmOfflineProfile::TfrmOfflineProfile(QWidget* owner, TPrompter& prompter) : QDialog(owner), FPrompter(prompter)
{
    setObjectName(QStringLiteral("frmOfflineProfile"));
    setWindowTitle(QStringLiteral("Offline Configuration Wizard"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    pgcWizard = new QStackedWidget(this);
    pgcWizard->setObjectName(QStringLiteral("pgcWizard"));

    tbsDeviceType = new QWidget(pgcWizard);
    tbsDeviceType->setObjectName(QStringLiteral("tbsDeviceType"));
    tbsDeviceType->setWindowTitle(QStringLiteral("Device Type"));
    lblDeviceType = new QLabel(QStringLiteral("Select the device type:"), tbsDeviceType);
    lblDeviceType->setObjectName(QStringLiteral("lblDeviceType"));
    cbxLoggerType = new QComboBox(tbsDeviceType);
    cbxLoggerType->setObjectName(QStringLiteral("cbxLoggerType"));
    // Items are added in table order, so the combo's row number is also the index into
    // kOfflineModels. DeviceIndex and the kOffline...Index comparisons depend on that; sorting the
    // list would break them.
    for (const TOfflineModel& model : kOfflineModels)
        cbxLoggerType->addItem(QString::fromLatin1(model.Text));
    lblDeviceType->setBuddy(cbxLoggerType);
    cbxSampler = new QCheckBox(QStringLiteral("Sampler"), tbsDeviceType);
    cbxSampler->setObjectName(QStringLiteral("cbxSampler"));
    auto* devicePage = new QVBoxLayout(tbsDeviceType);
    devicePage->addWidget(lblDeviceType);
    devicePage->addWidget(cbxLoggerType);
    devicePage->addWidget(cbxSampler);
    devicePage->addStretch(1);

    tbsK8Options = new QWidget(pgcWizard);
    tbsK8Options->setObjectName(QStringLiteral("tbsK8Options"));
    tbsK8Options->setWindowTitle(QStringLiteral("K8 Options"));
    // Both combos share this list, and it is the row number, not the text, that is passed on:
    // Ethernet in the first combo gives DBAIndex 2.
    const QStringList modules = {QStringLiteral("None"), QStringLiteral("Cellular"), QStringLiteral("Ethernet"),
                                 QStringLiteral("Serial")};
    lblDBA = new QLabel(QStringLiteral("DBA Type:"), tbsK8Options);
    lblDBA->setObjectName(QStringLiteral("lblDBA"));
    cbxDBAType = new QComboBox(tbsK8Options);
    cbxDBAType->setObjectName(QStringLiteral("cbxDBAType"));
    cbxDBAType->addItems(modules);
    lblDBB = new QLabel(QStringLiteral("DBB Type:"), tbsK8Options);
    lblDBB->setObjectName(QStringLiteral("lblDBB"));
    cbxDBBType = new QComboBox(tbsK8Options);
    cbxDBBType->setObjectName(QStringLiteral("cbxDBBType"));
    cbxDBBType->addItems(modules);
    auto* k8Page = new QGridLayout(tbsK8Options);
    k8Page->addWidget(lblDBA, 0, 0);
    k8Page->addWidget(cbxDBAType, 0, 1);
    k8Page->addWidget(lblDBB, 1, 0);
    k8Page->addWidget(cbxDBBType, 1, 1);
    k8Page->setColumnStretch(1, 1);
    k8Page->setRowStretch(2, 1);

    tbsConfiguration = new QWidget(pgcWizard);
    tbsConfiguration->setObjectName(QStringLiteral("tbsConfiguration"));
    tbsConfiguration->setWindowTitle(QStringLiteral("Configuration"));
    rgpConfig = new QGroupBox(QStringLiteral("Configuration"), tbsConfiguration);
    rgpConfig->setObjectName(QStringLiteral("rgpConfig"));
    rgpConfigNone = new QRadioButton(QStringLiteral("   None (Blank Configuration)"), rgpConfig);
    rgpConfigNone->setObjectName(QStringLiteral("rgpConfig_Item1"));
    rgpConfigFile = new QRadioButton(QStringLiteral("   Load a configuration from file:"), rgpConfig);
    rgpConfigFile->setObjectName(QStringLiteral("rgpConfig_Item2"));
    edtConfigName = new QLineEdit(rgpConfig);
    edtConfigName->setObjectName(QStringLiteral("edtConfigName"));
    edtConfigName->setReadOnly(true);
    // A QLineEdit has no clicked signal, so eventFilter watches for the mouse release instead.
    edtConfigName->installEventFilter(this);
    btnConfigFile = new QToolButton(rgpConfig);
    btnConfigFile->setObjectName(QStringLiteral("btnConfigFile"));
    btnConfigFile->setText(QStringLiteral("..."));
    auto* file = new QHBoxLayout;
    file->addSpacing(24);
    file->addWidget(edtConfigName, 1);
    file->addWidget(btnConfigFile);
    auto* group = new QVBoxLayout(rgpConfig);
    group->addWidget(rgpConfigNone);
    group->addWidget(rgpConfigFile);
    group->addLayout(file);
    auto* configPage = new QVBoxLayout(tbsConfiguration);
    configPage->addWidget(rgpConfig);
    configPage->addStretch(1);

    pgcWizard->addWidget(tbsDeviceType);
    pgcWizard->addWidget(tbsK8Options);
    pgcWizard->addWidget(tbsConfiguration);

    btnBack = new QPushButton(QStringLiteral("Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnFinish = new QPushButton(QStringLiteral("Next"), this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnFinish->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // Connected after the combo is filled: the first addItem moves the current index from -1 to 0
    // and would otherwise call the handler during construction.
    connect(cbxLoggerType, &QComboBox::currentIndexChanged, this,
            &TfrmOfflineProfile::cbxLoggerTypePropertiesChange);
    // The clicked signal comes from the user's action and not from setChecked, so code that checks
    // a button must call rgpConfigClick itself.
    connect(rgpConfigNone, &QRadioButton::clicked, this, &TfrmOfflineProfile::rgpConfigClick);
    connect(rgpConfigFile, &QRadioButton::clicked, this, &TfrmOfflineProfile::rgpConfigClick);
    connect(btnConfigFile, &QToolButton::clicked, this, &TfrmOfflineProfile::edtConfigNameClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmOfflineProfile::btnBackClick);
    connect(btnFinish, &QPushButton::clicked, this, &TfrmOfflineProfile::btnFinishClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOfflineProfile::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(pgcWizard, 1);
    column->addLayout(buttons);
    // Taken once the layouts are complete. The larger value wins in each direction, so a hint of
    // 360 by 250 gives a window of 400 by 250.
    setFixedSize(sizeHint().expandedTo(QSize(400, 230)));
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

// Defined here, where TLoggerProfile is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TfrmOfflineProfile::~TfrmOfflineProfile() = default;

int TfrmOfflineProfile::PageIndex() const
{
    return pgcWizard->currentIndex();
}

void TfrmOfflineProfile::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Resetting then would throw away the user's choices halfway through the wizard.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmOfflineProfile::FormShow()
{
    // A position saved for this form is taken; the wizard itself keeps none.
    RestoreFormPosition(this);
    cbxLoggerType->setCurrentIndex(kOfflineK8Index);
    // Called directly because setCurrentIndex sends no signal when the index is unchanged, as on a
    // second show with the same model. The filter also depends on EncryptionEnabled, which is read
    // again here.
    cbxLoggerTypePropertiesChange();
    cbxDBAType->setCurrentIndex(1);
    cbxDBBType->setCurrentIndex(0);
    ConfigFileName.clear();
    edtConfigName->clear();
    rgpConfigNone->setChecked(true);
    // Hides the file controls to match the button just checked, since setChecked does not emit
    // clicked.
    rgpConfigClick();
    ShowPage(kPageDeviceType);
    btnFinish->setText(QStringLiteral("Next"));
    btnBack->setVisible(false);
}

void TfrmOfflineProfile::ShowPage(int page)
{
    pgcWizard->setCurrentIndex(page);
}

// Keeps the Sampler box and the file filter in step with the model. The filter is stored because
// the file choice happens on a later page.
void TfrmOfflineProfile::cbxLoggerTypePropertiesChange()
{
    const int index = cbxLoggerType->currentIndex();
    cbxSampler->setVisible(index == kOfflineK9FXIndex);
    FOpenFilter = QtFileDialogFilter(GetConfigFileFilter(Globals().EncryptionEnabled, index, false));
}

void TfrmOfflineProfile::rgpConfigClick()
{
    const bool fromFile = rgpConfigFile->isChecked();
    edtConfigName->setVisible(fromFile);
    btnConfigFile->setVisible(fromFile);
}

// Reached from both the "..." button and a click in the name field. A cancelled choice or a file
// that cannot be opened leaves the earlier selection in place.
void TfrmOfflineProfile::edtConfigNameClick()
{
    const QString chosen = FPrompter.OpenFileName(QString(), QFileInfo(ConfigFileName).absolutePath(), FOpenFilter);
    if (chosen.isEmpty())
        return;
    // Opened only to find out whether it can be read; nothing is read here, and the QFile closes
    // it on leaving the function.
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        FPrompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
        return;
    }
    // The full path is kept for the build, while the field shows just the file name.
    ConfigFileName = chosen;
    edtConfigName->setText(QFileInfo(chosen).fileName());
}

void TfrmOfflineProfile::btnFinishClick()
{
    switch (pgcWizard->currentIndex()) {
    case kPageDeviceType:
        // Recorded on leaving the page, because both the branch below and btnBackClick decide by
        // it.
        DeviceIndex = cbxLoggerType->currentIndex();
        btnBack->setVisible(true);
        if (IsK8FamilyIndex(DeviceIndex)) {
            // The Pindrel has one comms-module bay.
            const bool dbb = DeviceIndex == kOfflineK8Index;
            // Set on every pass, since the user may have gone back and picked another model of the
            // family.
            lblDBB->setVisible(dbb);
            cbxDBBType->setVisible(dbb);
            ShowPage(kPageK8Options);
        } else {
            ShowPage(kPageConfiguration);
            btnFinish->setText(QStringLiteral("Finish"));
        }
        return;
    case kPageK8Options:
        DBAIndex = cbxDBAType->currentIndex();
        DBBIndex = cbxDBBType->currentIndex();
        ShowPage(kPageConfiguration);
        btnFinish->setText(QStringLiteral("Finish"));
        return;
    default: {
        TOfflineChoice choice;
        choice.DeviceIndex = DeviceIndex;
        choice.DBAIndex = DBAIndex;
        choice.DBBIndex = DBBIndex;
        choice.Sampler = cbxSampler->isChecked();
        // ConfigFileName survives a switch back to the blank configuration, so the radio button
        // decides whether it is used.
        const QString file = rgpConfigFile->isChecked() ? ConfigFileName : QString();
        TOfflineBuild build = BuildOfflineProfile(choice, file, FPrompter, Globals().EncryptionKey);
        // A configuration that could not be read whole (its message was
        // shown) builds no profile: a part of a file, or a blank image in
        // its place, would be taken for the configuration chosen. The
        // wizard stays on the file's choice.
        if (build.Load != TOfflineLoadResult::Done) {
            edtConfigName->setFocus();
            return;
        }
        // The results are stored before accept, so they are in place when the caller sees the
        // dialog end.
        Profile = std::move(build.Profile);
        ContentId = build.ContentId;
        accept();
        return;
    }
    }
}

void TfrmOfflineProfile::btnBackClick()
{
    // Only the last page reads Finish, and Back never leads to it, so the caption is Next
    // whichever page follows.
    btnFinish->setText(QStringLiteral("Next"));
    const int page = pgcWizard->currentIndex();
    // For a K8 family model the way back is page 2, 1, 0; for the others it is 2, 0.
    if (page == kPageConfiguration && IsK8FamilyIndex(DeviceIndex)) {
        ShowPage(kPageK8Options);
        return;
    }
    ShowPage(kPageDeviceType);
    btnBack->setVisible(false);
}

void TfrmOfflineProfile::btnCancelClick()
{
    reject();
}

bool TfrmOfflineProfile::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, as only a mouse event may be treated as a QMouseEvent.
    // Returning true keeps the release from the field; other events go on to QDialog.
    if (watched == edtConfigName && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        edtConfigNameClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
