/*
 * Builds the Tamrix K4 configuration form and adds the rules this model has beyond the shared
 * fixed editor. The constructor lays out the sheets once and registers them with the page stack
 * and the page tree; the four sensors share one set of tabs. After that, combo box signals decide
 * which rows are visible, and a new sensor name or source refreshes the sensor captions. A cross
 * check compares the digital output's two times, and a binder rule derives its enabled word from
 * its mode. Object names also serve as lookup keys, so a renamed control needs its name changed
 * wherever it is quoted.
 */
#include "TfrCfgTamrixK4.h"
#include "FormBuddies.h"

#include "Clock.h"
#include "FieldNames.h"
#include "FixedEditorKit.h"
#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "ImageCodec.h"
#include "K4Image.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TGuiPrompter.h"
#include "TImageBinder.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace FixedKit;

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPagePower = 2;
constexpr int kPageComms = 3;
constexpr int kPageDIO = 4;
// Sets how many sensor pages BuildPages adds. The constructor gives the shape its own literal 4,
// so the two must change together.
constexpr int kSensorCount = 4;
constexpr int kPageSensorMisc = 33;
constexpr int kLoggerTypeK4 = 8;
constexpr int kScanTimed = 2;
constexpr int kScanTelemetered = 3;
constexpr int kDIOSchedule = 1;
// Compared with the sensor source in UpdateVisibility. The code belongs to this model: the K6
// editor uses 15 for the same source.
constexpr int kSourceSDI12 = 12;

} // namespace

// The base is constructed first, so pgcConfig, FPages and the inherited fields edtSecurityString
// and spnCommsAddress are ready for BuildPages to use. `services` is moved into the base and must
// not be read in the body.
TfrCfgTamrixK4::TfrCfgTamrixK4(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services), TShape{kTamrixK4EditorModel, kK4Layout, 4, kActionSaveConfig, true})
{
    // The pages come first, because the buddy pass takes the whole form and needs its rows in
    // place.
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgTamrixK4::~TfrCfgTamrixK4() = default;

// Each Sheet call points `form` at the new sheet's layout, so a row lands on the sheet made last.
// Moving an addRow past the next Sheet call moves the field to another page.
void TfrCfgTamrixK4::BuildPages()
{
    QFormLayout* form = nullptr;

    QWidget* general = Sheet(form, "tbsGeneral");
    auto* edtSiteName = Edit("edtSiteName", QStringLiteral("The current site's name"));
    edtSiteName->setMaxLength(19);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSiteName)), "lblSiteName"), edtSiteName);
    auto* pin = Spin("spnPINCode", 9999);
    pin->setToolTip(QStringLiteral("The device PIN code"));
    form->addRow(QStringLiteral("&PIN Code:"), pin);
    auto* utc = new QHBoxLayout;
    auto* edtUTCOffset = Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"));
    edtUTCOffset->setMaxLength(5);
    utc->addWidget(edtUTCOffset);
    utc->addWidget(Named(new QLabel(Tr(Genstr::Hours)), "lblUTCOffsetHours"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblUTCOffset)), "lblUTCOffset"), utc);
    auto* dateFormat = Named(new QComboBox, "cboDateFormat");
    dateFormat->setToolTip(QStringLiteral("Used to format dates to the desired type"));
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblDateFormat)), "lblDateFormat"), dateFormat);
    form->addRow(Named(new QLabel(Tr(Cfgstr::lblSecurityString)), "lblSecurityString"), edtSecurityString);
    // A screen reader, and a search by name, find each field by its caption.
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        auto* label = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
        QWidget* control = field ? field->widget() : nullptr;
        // The UTC offset row holds a nested layout rather than a widget. Its first item is the
        // edit box, which takes the name; the "Hours" label after it does not.
        if (!control && field && field->layout() && field->layout()->count() > 0)
            control = field->layout()->itemAt(0)->widget();
        // A row that lacks either a caption label or a control has nothing to pair and is passed
        // over.
        if (!label || !control)
            continue;
        control->setAccessibleName(CaptionText(label->text()));
    }

    QWidget* power = Sheet(form, "tbsPower");
    cbxScanMode = Named(new QComboBox, "cbxScanMode");
    form->addRow(QStringLiteral("Scan &Mode:"), cbxScanMode);
    auto* lblScanRate = Named(new QLabel(QStringLiteral("Scan &Rate:")), "lblScanRate");
    auto* spnScanRate = Spin("spnScanRate", 1440);
    form->addRow(lblScanRate, spnScanRate);
    // The caption is listed beside its control so that both are hidden together; hiding the spin
    // box alone would leave its label behind.
    FScanRateControls = {lblScanRate, spnScanRate};
    auto* lblRS232Speed = Named(new QLabel(QStringLiteral("&Telemetry Port Speed:")), "lblRS232Speed");
    auto* cbxRS232Speed = Named(new QComboBox, "cbxRS232Speed");
    form->addRow(lblRS232Speed, cbxRS232Speed);
    FSpeedControls = {lblRS232Speed, cbxRS232Speed};

    QWidget* comms = Sheet(form, "tbsComms");
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));

    QWidget* dio = Sheet(form, "tbsDIO");
    cbxDIOMode = Named(new QComboBox, "cbxDIOMode");
    form->addRow(QStringLiteral("&Mode:"), cbxDIOMode);
    form->addRow(QStringLiteral("&Polarity:"), Named(new QComboBox, "cbxDIOPolarity"));
    dtpDIOStart = Time("dtpDIOStart");
    dtpDIOEnd = Time("dtpDIOEnd");
    auto* lblDIOStart = Named(new QLabel(QStringLiteral("&Start Time:")), "lblDIOStart");
    auto* lblDIOEnd = Named(new QLabel(QStringLiteral("&End Time:")), "lblDIOEnd");
    form->addRow(lblDIOStart, dtpDIOStart);
    form->addRow(lblDIOEnd, dtpDIOEnd);
    // This assignment has to come before the loop below, which appends three widgets for each of
    // its two rows: 4 + 2 * 3 = 10 widgets that follow the schedule mode.
    FScheduleControls = {lblDIOStart, dtpDIOStart, lblDIOEnd, dtpDIOEnd};
    // The string literals deduce to const char*, so both tuples have the same type, as a braced
    // list in a range for requires.
    for (const auto& [label, labelName, spin, unit, unitName] :
         {std::tuple{"&Duration:", "lblDIODuration", "spnDIODuration", "seconds", "lblDIOSeconds"},
          std::tuple{"&Interval:", "lblDIOInterval", "spnDIOInterval", "minutes", "lblDIOMinutes"}}) {
        auto* caption = Named(new QLabel(QLatin1String(label)), labelName);
        auto* box = Spin(spin, 1440);
        auto* units = Named(new QLabel(QLatin1String(unit)), unitName);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(units);
        form->addRow(caption, row);
        FScheduleControls << caption << box << units;
    }

    QWidget* sensorMisc = Sheet(form, "tbsSensorMisc");
    for (const auto& [label, spin, note] : {std::tuple{"&Supply Log Rate:", "spnSupplyLogRate", "(Array Id is 8)"},
                                            std::tuple{"&Temp Log Rate:", "spnTempLogRate", "(Array Id is 9)"}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(Spin(spin, 1440));
        row->addWidget(new QLabel(QLatin1String(note)));
        form->addRow(QLatin1String(label), row);
    }

    // One sensor's three sheets, shown for each sensor.
    auto* pgcSensor = Named(new QTabWidget, "pgcSensor");
    QWidget* sensorGeneral = Sheet(form, "tbsSensorGeneral");
    auto* edtSensorName =
        Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger. Maximum length 10 chars."));
    edtSensorName->setMaxLength(11);
    form->addRow(QStringLiteral("&Name:"), edtSensorName);
    cboSensorSource = Named(new QComboBox, "cboSensorSource");
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    edtOffset = Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Offset:"), edtOffset);
    auto* lblSDI12Address = Named(new QLabel(QStringLiteral("&Address:")), "lblSDI12Address");
    auto* cboSDI12Address = Named(new QComboBox, "cboSDI12Address");
    auto* lblSDI12Variable = Named(new QLabel(QStringLiteral("&Variable:")), "lblSDI12Variable");
    auto* cboSDI12Variable = Named(new QComboBox, "cboSDI12Variable");
    form->addRow(lblSDI12Address, cboSDI12Address);
    form->addRow(lblSDI12Variable, cboSDI12Variable);
    FSDI12Controls = {lblSDI12Address, cboSDI12Address, lblSDI12Variable, cboSDI12Variable};
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    pgcSensor->addTab(sensorGeneral, QStringLiteral("General"));

    AddLoggingAndAlarmTabs(*pgcSensor, "&Reject:");

    // The cast gives the list a single element type, since pgcSensor is a QTabWidget pointer and
    // the others are plain QWidget pointers.
    for (QWidget* page : {general, power, comms, dio, static_cast<QWidget*>(pgcSensor), sensorMisc})
        pgcConfig->addWidget(page);
    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), comms);
    FPages->AddPage(kPageDIO, Tr(Cfgstr::DigitalOutPre), dio);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), pgcSensor);
    // The sensor ids all lead to the same tab widget, so changing sensor changes what the controls
    // hold and not which controls are shown. With k from 0 to 3 the ids are 100 to 103. Captions
    // start empty here.
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), pgcSensor, kPageSensors);
    FPages->AddPage(kPageSensorMisc, QStringLiteral("Sensor Misc"), sensorMisc, kPageSensors);

    // The model's own rules on top of the binder.
    connect(cbxScanMode, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(cbxDIOMode, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    connect(cboSensorSource, &QComboBox::currentIndexChanged, this, [this] { UpdateVisibility(); });
    // `activated` is sent only when the user picks an entry, while `currentIndexChanged` above
    // also follows changes made by code. Filling the form therefore updates the visible rows
    // without validating or renaming anything.
    connect(cboSensorSource, &QComboBox::activated, this, [this] {
        if (FSession && ValidateGeneral())
            RefreshSensorCaptions();
    });
    // Runs when the user presses Return or leaves the field. The tests go from left to right, so
    // nothing is written back without a session and a binder, and the captions stay as they were
    // if the write fails.
    connect(edtSensorName, &QLineEdit::editingFinished, this, [this] {
        if (FSession && FBinder && WriteBackQuietly())
            RefreshSensorCaptions();
    });
    // The wizard gets the two edit boxes themselves, which is why they are kept as members.
    connect(btnScalingWizard, &QPushButton::clicked, this,
            [this] { RunScalingWizard(kLoggerTypeK4, edtMultiplier, edtOffset); });
}

// Works from the current control values alone and needs no session, so it can run at any time once
// BuildPages has created the controls.
void TfrCfgTamrixK4::UpdateVisibility()
{
    // The fallback -1 matches none of the mode codes, so without a usable choice both rows are
    // hidden. Mode 2 shows the scan rate and hides the port speed, mode 3 does the reverse, and
    // other modes hide both.
    const int scan = int(FieldInt(cbxScanMode, -1));
    for (QWidget* control : FScanRateControls)
        control->setVisible(scan == kScanTimed);
    for (QWidget* control : FSpeedControls)
        control->setVisible(scan == kScanTelemetered);
    for (QWidget* control : FScheduleControls)
        control->setVisible(int(FieldInt(cbxDIOMode, -1)) == kDIOSchedule);
    const int source = int(FieldInt(cboSensorSource, -1));
    for (QWidget* control : FSDI12Controls)
        control->setVisible(source == kSourceSDI12);
    // Only sources 1 and 2 offer the calculator. As the SDI-12 rows need source 12, the button and
    // those rows are never shown together.
    btnScalingWizard->setVisible(source == 1 || source == 2);
}

// This model has one digital output, so there is a single pair of times to compare. The shared
// helper receives the message along with the fields, and its answer is passed on unchanged.
bool TfrCfgTamrixK4::CheckAcross()
{
    return CheckEndAfterStart(dtpDIOStart, dtpDIOEnd, Cfgstr::InvalidDIOEndTime);
}

// The rule is stored and runs later, so it captures `this` and not the `binder` reference. FBinder
// must be set, and the form alive, whenever the rule is called.
void TfrCfgTamrixK4::PrepareBinder(TImageBinder& binder)
{
    // The enabled word follows the mode the user picks: 1 for any mode but
    // Disabled.
    binder.SetDependentRule(QStringLiteral("DIOEnabled"), [this](const QByteArray& image) {
        // The mode is read from the image handed to the rule, not from the combo box, so the
        // derived word agrees with the mode in that same image.
        const TFieldValue mode = FBinder->StoredIn(image, QStringLiteral("cbxDIOMode"));
        // get_if gives null when the value is not an integer, and that counts as Disabled. Mode 0
        // gives 0, while modes 1 and 3 both give 1.
        const auto* code = std::get_if<qint64>(&mode);
        return std::optional<TFieldValue>(qint64(code && *code != 0 ? 1 : 0));
    });
}
