/*
 * Builds the pages of the Brellow FX configuration editor and puts the model's own rules on top of
 * the shared engine in TfrFixedEditor. The ordinary controls reach the image through the binder,
 * which knows them by object name. The alarm grid goes its own way: FillAlarmGrid copies the
 * working copy into the item model and AlarmCellChanged writes a changed cell back, with
 * FFillingAlarms telling the two apart. The pages must be built before the binder's rules, the
 * fill or the report use them, since these rely on the member pointers and names set there.
 */
#include "TfrCfgBrellowFX.h"
#include "FormBuddies.h"

#include "BrellowFXImage.h"
#include "BrellowFXReport.h"
#include "ConfigHelpers.h"
#include "ConfigImages.h"
#include "GridLayouts.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "RegionalText.h"
#include "KeptFormRows.h"
#include "ModelPlans.h"
#include "PdfWriter.h"
#include "Prompter.h"
#include "RtfWriter.h"
#include "TReport.h"
#include "TGridCellDelegate.h"
#include "TImageBinder.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Genstr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace FixedKit;

namespace {

// Ids under which BuildPages enters the pages in the tree. They are neither contiguous nor in page
// order, so a new page needs an id that no other page has. The sensors have their own ids besides
// these: sensor k, counted from 0, is kPageFirstSensor + k.
constexpr int kPageGeneral = 1;
constexpr int kPagePower = 2;
constexpr int kPageComms = 3;
constexpr int kPageAlarms = 7;
constexpr int kPageSMS = 9;
constexpr int kPageUserConfig = 10;
constexpr int kPageGPS = 16;
constexpr int kPageSensorMisc = 33;
constexpr int kSensorCount = 6;
// The grid has one row for each alarm, and SensorUsers steps through this many records of 20
// bytes, so the number belongs to the image's layout and is not free to change.
constexpr int kAlarmCount = 6;
constexpr int kLoggerTypeBrellowFXCode = 14;

// Codes the rules compare with what FieldInt returns. The callers pass -1 as its second argument,
// a number that none of these codes uses, so that a missing value is not mistaken for TCP, which
// is 0.
constexpr int kConnectionModeSMS = 1;
constexpr int kIPModeTCP = 0;
constexpr int kSourceAnalog = 1;
constexpr int kSourcePulse = 2;
constexpr int kSourceAutoPulse = 3;
constexpr int kSourceFrequency = 4;
constexpr int kProcessEvent = 2;
constexpr int kFileTypeCSV = 1;
constexpr int kFileTypeTXT = 2;

// Used by FastLink alone, against the connection type and baud rate of the logger's profile.
constexpr int kLinkRS232 = 3;
constexpr int kLinkTcpServer = 10;
constexpr int kFastBaudRate = 9600;

// AfterFill puts this text into an empty GDSP field and EmptyShownAs names it as the text an empty
// field shows. Both must give the same text, or the default on the page would no longer stand for
// an empty number.
const QString kGDSPDefault = QStringLiteral("310000202");

// An alarm's duration and comms interval, in minutes.
constexpr int kMaxAlarmMinutes = 1440;

// Rows count from 0 and the layout's alarm records from 1: row 0 with "Trigger" gives
// "Alarm1/Trigger". The row passed in must therefore be the alarm's own row in the grid.
QString AlarmPath(int row, const char* field)
{
    return QStringLiteral("Alarm%1/%2").arg(row + 1).arg(QLatin1String(field));
}

QLabel* Caption(const QString& text, const char* name)
{
    return Named(new QLabel(text), name);
}

QCheckBox* Check(const char* name, const char* caption)
{
    return Named(new QCheckBox(QString::fromUtf8(caption)), name);
}

QComboBox* List(const char* name, const QString& tip = QString())
{
    auto* box = Named(new QComboBox, name);
    box->setToolTip(tip);
    return box;
}

// The field of an alarm grid's column whose cell may show a held value: the
// levels and the counts; nullptr for another column.
const char* AlarmHeldField(int column)
{
    // The names are the last part of an AlarmPath and must match the layout. CellOffer and
    // MarkAlarmHeld take nullptr as "nothing can be held here", which is how the sensor and check
    // box columns drop out.
    switch (column) {
    case TfrCfgBrellowFX::kColTrigger:
        return "Trigger";
    case TfrCfgBrellowFX::kColReset:
        return "Reset";
    case TfrCfgBrellowFX::kColDuration:
        return "DurMins";
    case TfrCfgBrellowFX::kColCommsInterval:
        return "CommsIntMins";
    default:
        return nullptr;
    }
}

// Editors of the alarm grid's cells: the sensor list, the two levels typed
// as regional numbers and the two minute counts in spin boxes of 0 to 1440.
class TAlarmDelegate final : public TGridCellDelegate {
public:
    // sensors gives a row's list: each entry's text and the sensor number it stores.
    TAlarmDelegate(std::function<QList<std::pair<QString, int>>(int)> sensors, const QLocale& locale, QObject* parent)
        : TGridCellDelegate(locale, parent), FSensors(std::move(sensors))
    {
        SetNumberColumn(TfrCfgBrellowFX::kColTrigger);
        SetNumberColumn(TfrCfgBrellowFX::kColReset);
        // The same 0 to 1440 that AlarmCellChanged tests before it writes a count; the two limits
        // have to change together.
        SetSpinColumn(TfrCfgBrellowFX::kColDuration, 0, kMaxAlarmMinutes);
        SetSpinColumn(TfrCfgBrellowFX::kColCommsInterval, 0, kMaxAlarmMinutes);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != TfrCfgBrellowFX::kColSensor)
            return TGridCellDelegate::createEditor(parent, option, index);
        // The list is asked for anew whenever a cell is opened, so it has the names and held
        // numbers of that moment. The sensor number travels as the entry's data because position
        // and number can differ: a held 9 stands at index 7, after "None" and the six sensors.
        auto* box = new QComboBox(parent);
        for (const auto& [text, sensor] : FSensors(index.row()))
            box->addItem(text, sensor);
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // No sensor (0 or below) opens at "None"; a stored sensor the
            // list lacks at no entry.
            const int stored = index.data(Qt::UserRole).toInt();
            // findData gives -1 for a number not in the list, which leaves the box without a
            // current entry, and setModelData then writes nothing. The index is set before
            // WatchEdits starts, so that filling the box does not count as the user's pick.
            box->setCurrentIndex(stored <= 0 ? 0 : box->findData(stored));
            WatchEdits(box);
        } else {
            TGridCellDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Only the number goes into the model, under the user role. The change signal this causes
        // makes AlarmCellChanged store the number and then give the cell the matching text.
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Opened and left without a pick: the cell keeps its sensor.
            if (EditedInCell(box) && box->currentIndex() >= 0)
                model->setData(index, box->currentData(), Qt::UserRole);
        } else
            TGridCellDelegate::setModelData(editor, model, index);
    }

private:
    std::function<QList<std::pair<QString, int>>(int)> FSensors;
};

// The signed 16-bit number at offset of image (0 outside it).
int Int16At(const QByteArray& image, int offset)
{
    // The cast by way of quint16 to qint16 restores the sign: the bytes FF FF read as 65535 and
    // come out as -1.
    return int(qint16(quint16(ReadUnsigned(image, quint32(offset), 2).value_or(0))));
}

} // namespace

TfrCfgBrellowFX::TfrCfgBrellowFX(QWidget* owner, TFixedEditorServices services)
    : TfrFixedEditor(owner, std::move(services),
                     TShape{kBrellowFXEditorModel, kBrellowFXLayout, kSensorCount, kActionSaveAsDefault, true, true})
{
    // The pages come first, since they create the labels and controls that GiveFormLabelsBuddies
    // then pairs up.
    BuildPages();
    GiveFormLabelsBuddies(this);
}

TfrCfgBrellowFX::~TfrCfgBrellowFX() = default;

// The object names given here and in the other builders are also the names by which the binder,
// its rules and the report look the fields up. Renaming one still compiles, but those lookups then
// miss it.
QWidget* TfrCfgBrellowFX::BuildGeneral()
{
    QFormLayout* form = nullptr;
    QWidget* general = Sheet(form, "tbsGeneral");
    form->addRow(Caption(Tr(Cfgstr::lblSiteName), "lblSiteName"),
                 Edit("edtSiteName", QStringLiteral("The current site's name"), 19));
    auto* utc = new QHBoxLayout;
    utc->addWidget(Edit("edtUTCOffset", QStringLiteral("UTC Offset from GMT"), 5));
    utc->addWidget(Caption(Tr(Genstr::Hours), "lblUTCOffsetHours"));
    form->addRow(Caption(Tr(Cfgstr::lblUTCOffset), "lblUTCOffset"), utc);
    form->addRow(Caption(Tr(Cfgstr::lblDateFormat), "lblDateFormat"),
                 List("cboDateFormat", QStringLiteral("Used to format dates to the desired type")));
    form->addRow(QStringLiteral("&Day Totals Start:"),
                 WithUnit(Spin("spnDayTotalStartHour", 23), QStringLiteral("hour in day")));
    form->addRow(QStringLiteral("YTD Totals Start:"), List("cboYearTotalStartMonth"));
    // Not created here: the base class supplies edtSecurityString, as it does spnCommsAddress on
    // the Addressing tab, and the page only gives it a row.
    form->addRow(Caption(Tr(Cfgstr::lblSecurityString), "lblSecurityString"), edtSecurityString);
    form->addRow(QStringLiteral("Language:"), List("cboLanguage"));
    form->addRow(Check("chkNetworkClockSync", "Sync clock from network"));
    return general;
}

QWidget* TfrCfgBrellowFX::BuildPower()
{
    QFormLayout* form = nullptr;
    QWidget* power = Sheet(form, "tbsPower");
    form->addRow(QStringLiteral("Power &Mode:"), List("cbxPowerMode"));
    // The start and end times are kept as members because CheckAcross compares each pair before
    // anything is stored. The comms and GPS schedules do the same.
    dtpPowerStart = Time("dtpPowerStart");
    dtpPowerEnd = Time("dtpPowerEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpPowerStart);
    form->addRow(QStringLiteral("&End Time:"), dtpPowerEnd);
    // The duration counts seconds and the three intervals count minutes, though all four boxes
    // stop at 1440: that is 24 minutes for the duration but a whole day for an interval.
    form->addRow(QStringLiteral("&Duration:"), WithUnit(Spin("spnPowerDuration", 1440), QStringLiteral("secs")));
    form->addRow(QStringLiteral("&On Interval:"), WithUnit(Spin("spnPowerOnInterval", 1440), QStringLiteral("mins")));
    form->addRow(QStringLiteral("&Off Interval:"), WithUnit(Spin("spnPowerOffInterval", 1440), QStringLiteral("mins")));
    form->addRow(QStringLiteral("&Alarm Interval:"),
                 WithUnit(Spin("spnPowerAlarmInterval", 1440), QStringLiteral("mins")));
    auto* note = new QLabel(QStringLiteral(
        "NOTE: The actual power mode is 'Full' while the schedule output is inactive. When the schedule generates a "
        "timed event, the Power Mode above applies for the duration, after which 'Full' mode resumes. Scheduling "
        "with the mode 'Full' therefore changes nothing."));
    note->setWordWrap(true);
    form->addRow(note);
    return power;
}

QWidget* TfrCfgBrellowFX::BuildComms()
{
    // The tab widget is itself the page that the tree shows. form is pointed at a new sheet for
    // each tab built with Sheet, so a row lands on the tab whose Sheet call came last before it.
    pgcComms = Named(new QTabWidget, "pgcComms");
    QFormLayout* form = nullptr;

    QWidget* addressing = Sheet(form, "tbsCommsAddressing");
    form->addRow(QStringLiteral("&Base Address:"), Spin("spnBaseAddress", 32767));
    form->addRow(QStringLiteral("&Gateway Offset:"), Spin("spnGatewayOffset", 32767));
    // Spin takes the maximum first and then the minimum, so this range runs from 1 to 10000.
    form->addRow(QStringLiteral("Gateway &Range:"), Spin("spnGatewayRange", 10000, 1));
    form->addRow(Check("cbxInterPortGateway", "&Inter-Port Gateway:"));
    form->addRow(Check("cbxRS232OnlyGateway", "&RS232 Only Gateway:"));
    // While this is ticked the comms address is worked out and cannot be typed. BuildPages
    // connects the read-only state to the tick, and ComputeCommsAddress passes this box and the
    // offset on to the calculation.
    chkAddressFromSerNum = Check("chkAddressFromSerNum", "&Serial Number as Address");
    form->addRow(chkAddressFromSerNum);
    spnAddressOffset = Spin("spnAddressOffset", kMaxCommsAddress);
    form->addRow(QStringLiteral("Address &Offset:"), spnAddressOffset);
    form->addRow(QStringLiteral("&Comms Address:"), spnCommsAddress);
    pgcComms->addTab(addressing, QStringLiteral("Addressing"));

    QWidget* modem = Sheet(form, "tbsCommsModem");
    cbxConnectionMode = List("cbxConnectionMode");
    form->addRow(QStringLiteral("&Connection Mode:"), cbxConnectionMode);
    cbxIPMode = List("cbxIPMode");
    lblIPMode = Caption(QStringLiteral("&IP Mode:"), "lblIPMode");
    form->addRow(lblIPMode, cbxIPMode);
    edtAPN = Edit("edtAPN", QString(), 39);
    edtUsername = Edit("edtUsername", QString(), 39);
    edtPassword = Edit("edtPassword", QString(), 39);
    edtPassword->setEchoMode(QLineEdit::Password);
    spnSIMPIN = Spin("spnSIMPIN", 9999);
    form->addRow(QStringLiteral("*&APN:"), edtAPN);
    form->addRow(QStringLiteral("*&Username:"), edtUsername);
    form->addRow(QStringLiteral("*&Password:"), edtPassword);
    form->addRow(QStringLiteral("*&SIM PIN:"), spnSIMPIN);
    // Builds the group of one base and hands its check box, caption and host field back through
    // the reference parameters, because UpdateModemControls, AfterFill and CheckAcross need them
    // as members. The port is reached by name only. form is captured by reference and still points
    // to the Modem sheet at both calls.
    const auto base = [&](const char* title, QCheckBox*& dns, QLabel*& label, const char* labelName,
                          QLineEdit*& host, const char* dnsName, const char* hostName, const char* portName) {
        auto* group = new QGroupBox(QLatin1String(title));
        auto* groupForm = new QFormLayout(group);
        dns = Check(dnsName, "Use DNS for IP address");
        groupForm->addRow(dns);
        // Only a starting text: UpdateModemControls changes it to "DNS Address:" while the DNS box
        // of this base is ticked.
        label = Caption(QStringLiteral("IP Address:"), labelName);
        host = Edit(hostName, QString(), 39);
        groupForm->addRow(label, host);
        groupForm->addRow(QStringLiteral("&Port:"), Spin(portName, 65535));
        form->addRow(group);
    };
    base(" Primary Base ", chkPrimaryUseDNS, lblPrimaryAddress, "lblPrimaryAddress", edtPrimaryHostName,
         "chkPrimaryUseDNS", "edtPrimaryHostName", "spnPrimaryPort");
    base(" Secondary Base ", chkSecondaryUseDNS, lblSecondaryAddress, "lblSecondaryAddress", edtSecondaryHostName,
         "chkSecondaryUseDNS", "edtSecondaryHostName", "spnSecondaryPort");
    chkDualBaseMode = Check("chkDualBaseMode", "&Dual Base Mode");
    form->addRow(chkDualBaseMode);
    form->addRow(Check("chkConnectOnStart", "Co&nnect on Startup"));
    chkTCPServerModeOnly = Check("chkTCPServerModeOnly", "&TCP Server Mode Only");
    form->addRow(chkTCPServerModeOnly);
    spnTCPServerUpTime = Spin("spnTCPServerUpTime", 1440);
    lblTCPServerUpTime = Caption(Tr(Cfgstr::CommsModemTCPServerUpTimePre), "lblTCPServerUpTime");
    form->addRow(lblTCPServerUpTime, spnTCPServerUpTime);
    chkInhibitAnnouncement = Check("chkInhibitAnnouncement", "&Inhibit Announcement on Connect");
    form->addRow(chkInhibitAnnouncement);
    chkForceConnect = Check("chkForceConnect", "&'Permanent' Connection (UDP only)");
    form->addRow(chkForceConnect);
    // Kept in the image, never shown.
    auto* diags = Check("chkLogCommsDiags", "&Log Modem Comms Diagnostics");
    // The gate is told its fields by object name. They are the four rows whose captions start with
    // an asterisk, so a further unsafe value needs both the asterisk and its name in this list.
    cbxSaveUnsafeValues = UnsafeValuesGate({"edtAPN", "edtUsername", "edtPassword", "spnSIMPIN"});
    form->addRow(cbxSaveUnsafeValues);
    auto* unsafe = Caption(QStringLiteral("* Values marked with asterisks are unsafe values, which will cause loss of "
                                          "comms if incorrectly set remotely."),
                           "lblUnsafeValues");
    unsafe->setWordWrap(true);
    form->addRow(unsafe);
    // The box gets no layout row, so nothing else would give it a parent. As a child of the Modem
    // sheet it is deleted with the page and can be found by name like the other controls.
    diags->setParent(modem);
    // Needed although the box has no row: showing the sheet also shows any child that was not
    // hidden explicitly, and this one would then lie over the rows at the top left corner.
    diags->hide();
    pgcComms->addTab(modem, QStringLiteral("Modem"));

    QWidget* schedule = Sheet(form, "tbsCommsSchedule");
    dtpCommsStart = Time("dtpCommsStart");
    dtpCommsEnd = Time("dtpCommsEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpCommsStart);
    form->addRow(QStringLiteral("&End Time:"), dtpCommsEnd);
    form->addRow(QStringLiteral("&Duration:"), WithUnit(Spin("spnCommsDuration", 32767), QStringLiteral("seconds")));
    form->addRow(QStringLiteral("&On Interval:"),
                 WithUnit(Spin("spnCommsOnInterval", 1440), QStringLiteral("minutes")));
    form->addRow(QStringLiteral("&Off Interval:"),
                 WithUnit(Spin("spnCommsOffInterval", 1440), QStringLiteral("minutes")));
    // Unlike the other intervals of this schedule, this one starts at 5 minutes, not at 0.
    form->addRow(QStringLiteral("&Alarm Interval:"),
                 WithUnit(Spin("spnCommsAlarmInterval", 1440, 5), QStringLiteral("minutes")));
    pgcComms->addTab(schedule, QStringLiteral("Schedule"));

    QWidget* misc = Sheet(form, "tbsCommsMisc");
    form->addRow(QStringLiteral("&Modem Band:"), List("cbxModemBand"));
    form->addRow(Check("chkDINConnectReq", "Connect on &DIN Request"));
    auto* accept = new QGroupBox(QStringLiteral("IP Acceptance"));
    auto* acceptForm = new QFormLayout(accept);
    // Fifteen characters hold the longest dotted address, such as 255.255.255.255. CheckAcross
    // goes through the same names 1 to 5, and FieldMessage takes the number from the last
    // character of the name, which works as long as it has one digit.
    for (int k = 1; k <= 5; ++k)
        acceptForm->addRow(QStringLiteral("IP Address %1:").arg(k),
                           Edit(("edtIPAccept" + QByteArray::number(k)).constData(), QString(), 15));
    form->addRow(accept);
    pgcComms->addTab(misc, QStringLiteral("Miscellaneous"));

    auto* ftp = Named(new QWidget, "tbsCommsFTP");
    auto* ftpRow = new QHBoxLayout(ftp);
    for (const char* which : {"Primary", "Secondary"}) {
        auto* group = new QGroupBox(QStringLiteral(" %1 FTP ").arg(QLatin1String(which)));
        auto* f = new QFormLayout(group);
        // Puts the name together from its parts: "cbx" and "PassiveMode" give
        // "cbxFTPPrimaryPassiveMode" in the first round. UpdateModemControls and
        // BuildConfigurationReport build the same names again, so the pattern has to stay the same
        // in all three places.
        const auto name = [which](const char* prefix, const char* suffix) {
            return QByteArray(prefix) + "FTP" + which + suffix;
        };
        f->addRow(QStringLiteral("File &Type:"), List(name("cbo", "FileType").constData()));
        f->addRow(QStringLiteral("Base &File Name:"), Edit(name("edt", "FileName").constData(), QString(), 39));
        for (const auto& [suffix, caption] :
             {std::pair{"UseSerialNumber", "Include Serial Number in File Name:"},
              std::pair{"UseSiteName", "Include Site Name in File Name:"},
              std::pair{"IncludeDateTime", "Include Date/Time in File Name:"},
              std::pair{"IncludeHeader", "Include Header Line in CSV/TXT Files:"},
              std::pair{"UTCOffset", "Apply UTC Offset to Sample Timestamps:"},
              std::pair{"PassiveMode", "Use Passive FTP Mode:"}})
            f->addRow(Check(name("cbx", suffix).constData(), caption));
        f->addRow(QStringLiteral("&Host Name:"), Edit(name("edt", "HostName").constData(), QString(), 39));
        f->addRow(QStringLiteral("&User Name:"), Edit(name("edt", "UserName").constData(), QString(), 29));
        auto* password = Edit(name("edt", "Password").constData(), QString(), 29);
        password->setEchoMode(QLineEdit::Password);
        f->addRow(QStringLiteral("Pass&word:"), password);
        f->addRow(QStringLiteral("&Path:"), Edit(name("edt", "Path").constData(), QString(), 39));
        ftpRow->addWidget(group);
    }
    pgcComms->addTab(ftp, QStringLiteral("FTP"));

    QWidget* rs232 = Sheet(form, "tbsCommsRS232");
    form->addRow(QStringLiteral("&RS232 Port Speed (bps):"), List("cbxRS232Speed"));
    form->addRow(QStringLiteral("&Host Type:"), List("cbxHostType"));
    form->addRow(QStringLiteral("Data Forward Character:"), Spin("spnDataForwardChar", 32767));
    form->addRow(QStringLiteral("Data Forward Time:"), Spin("spnDataForwardTime", 32767));
    form->addRow(Check("chkTerminalEcho", "Terminal Echo:"));
    form->addRow(Check("chkInhibitUserPrompts", "Inhibit User Prompts:"));
    form->addRow(Check("chkForwardSMS", "Forward SMS Message:"));
    form->addRow(QStringLiteral("Slave Log Data Check Rate:"), Spin("spnSlaveLogDataCheckRate", 1440));
    pgcComms->addTab(rs232, QStringLiteral("RS232"));
    return pgcComms;
}

QWidget* TfrCfgBrellowFX::BuildSensor()
{
    // One set of controls serves all six sensors. What depends on the sensor shown must therefore
    // be worked out again whenever another one is filled in, which UpdateSensorControls does from
    // the source, the process mode and the normal log rate.
    pgcSensor = Named(new QTabWidget, "pgcSensor");
    QFormLayout* form = nullptr;
    QWidget* general = Sheet(form, "tbsSensorGeneral");
    form->addRow(QStringLiteral("&Name:"), Edit("edtSensorName", QStringLiteral("Sensor name as displayed on the logger"), 19));
    cboSensorSource = List("cboSensorSource", QStringLiteral("The sensor source to use"));
    form->addRow(QStringLiteral("Sour&ce:"), cboSensorSource);
    btnScalingWizard = Named(new QPushButton(QStringLiteral("&Scaling Calculator")), "btnScalingWizard");
    btnScalingWizard->setIcon(ScalingButtonIcon());
    form->addRow(btnScalingWizard);
    lblAnalogueInputRange = Caption(QStringLiteral("&Range:"), "lblAnalogueInputRange");
    cboAnalogueInputRange = List("cboAnalogueInputRange");
    form->addRow(lblAnalogueInputRange, cboAnalogueInputRange);
    // Shown for the analogue inputs only, their rows keep their room so that
    // choosing a source moves no field below them.
    KeepRowRoom({btnScalingWizard, cboAnalogueInputRange});
    edtUnits = Edit("edtUnits", QString(), 7);
    form->addRow(QStringLiteral("Units:"), edtUnits);
    form->addRow(QStringLiteral("&Format:"), List("cboDisplayFormat"));
    edtOffset = Edit("edtOffset", QStringLiteral("Scale offset to apply to calculate actual engineering units"));
    lblOffset = Caption(QStringLiteral("Offset:"), "lblOffset");
    form->addRow(lblOffset, edtOffset);
    edtMultiplier = Edit("edtMultiplier", QStringLiteral("Scale factor to apply to calculate actual engineering units"));
    form->addRow(QStringLiteral("Multiplier:"), edtMultiplier);
    edtCalibOffset = Edit("edtCalibOffset");
    lblCalibOffset = Caption(QStringLiteral("Calibration (User) Offset:"), "lblCalibOffset");
    form->addRow(lblCalibOffset, edtCalibOffset);
    edtCounterLimit = Edit("edtCounterLimit");
    lblCounterLimit = Caption(QStringLiteral("Counter Limit:"), "lblCounterLimit");
    form->addRow(lblCounterLimit, edtCounterLimit);
    form->addRow(Check("cbxSMSEnable", "Include in SMS responses"));
    // What uses the sensor (the base names it when the page is shown).
    auto* lblSensorUsedBy = Named(new QLabel, "lblSensorUsedBy");
    lblSensorUsedBy->setWordWrap(true);
    form->addRow(lblSensorUsedBy);
    pgcSensor->addTab(general, QStringLiteral("General"));

    QWidget* logging = Sheet(form, "tbsSensorLogging");
    // The sample rate is in seconds and the two log rates are in minutes; CheckSampleRate converts
    // before it compares them.
    spnSampleRate = Spin("spnSampleRate", 1440);
    spnNormalLogRate = Spin("spnNormalLogRate", 1440);
    // The minimum of 1 is only the starting range. The rule set in PrepareBinder lowers it to 0
    // for some pulse sensors and raises it again for the others.
    spnAlarmLogRate = Spin("spnAlarmLogRate", 32767, 1);
    form->addRow(QStringLiteral("&Sample Rate:"), WithUnit(spnSampleRate, QStringLiteral("secs")));
    form->addRow(QStringLiteral("&Normal Log Rate:"), WithUnit(spnNormalLogRate, QStringLiteral("mins")));
    form->addRow(QStringLiteral("&Alarm Log Rate:"), WithUnit(spnAlarmLogRate, QStringLiteral("mins")));
    cboSensorProcessMode = List("cboSensorProcessMode");
    form->addRow(QStringLiteral("&Process Mode:"), cboSensorProcessMode);
    form->addRow(QStringLiteral("Reject &Below (Low):"),
                 WithUnit(Edit("edtRejectLow"), QString(), "lblRejectLowUnits"));
    form->addRow(QStringLiteral("Reject &Above (High):"),
                 WithUnit(Edit("edtRejectHigh"), QString(), "lblRejectHighUnits"));
    gbxDeltaLogging = Named(new QGroupBox(QStringLiteral(" Delta Logging (Non pulse sources) ")), "gbxDeltaLogging");
    auto* delta = new QFormLayout(gbxDeltaLogging);
    delta->addRow(QStringLiteral("First &Routine Log (hour):"), Spin("spnFirstDeltaLogHour", 23));
    delta->addRow(QStringLiteral("Routine Log &Rate:"), WithUnit(Spin("spnDeltaLogRate", 1440), QStringLiteral("mins")));
    delta->addRow(QStringLiteral("Log if delta exceeds +/-"),
                  WithUnit(Edit("edtLogHysteresis"), QString(), "lblDeltaUnits"));
    form->addRow(gbxDeltaLogging);
    KeepRowRoom({gbxDeltaLogging});
    auto* auxiliary = new QGroupBox(QStringLiteral(" Auxiliary Logging Control "));
    auto* auxRows = new QVBoxLayout(auxiliary);
    for (const auto& [name, caption] : {std::pair{"cbxLogMin", "Log Minimum"}, std::pair{"cbxLogMax", "Log Maximum"},
                                        std::pair{"cbxLogFlow", "Log Calculated Flow/Total"},
                                        std::pair{"cbxLogCheckCount", "Log Check Count"}})
        auxRows->addWidget(Check(name, caption));
    form->addRow(auxiliary);
    pgcSensor->addTab(logging, QStringLiteral("Logging"));
    // WithUnit makes these labels itself, under the names passed to it above. They can be found
    // from pgcSensor only now, after addTab has made the logging sheet part of it.
    lblRejectLowUnits = pgcSensor->findChild<QLabel*>(QStringLiteral("lblRejectLowUnits"));
    lblRejectHighUnits = pgcSensor->findChild<QLabel*>(QStringLiteral("lblRejectHighUnits"));
    lblDeltaUnits = pgcSensor->findChild<QLabel*>(QStringLiteral("lblDeltaUnits"));
    return pgcSensor;
}

QWidget* TfrCfgBrellowFX::BuildSensorMisc()
{
    QFormLayout* form = nullptr;
    QWidget* misc = Sheet(form, "tbsSensorMisc");
    form->addRow(QStringLiteral("&Supply Log Rate:"),
                 WithUnit(Spin("spnSupplyLogRate", 1440), QStringLiteral("(Array Id is 7)")));
    form->addRow(QStringLiteral("&RSSI Log Rate:"),
                 WithUnit(Spin("spnRSSILogRate", 1440), QStringLiteral("(Array Id is 8)")));
    form->addRow(QStringLiteral("&Temp Log Rate:"),
                 WithUnit(Spin("spnTempLogRate", 1440), QStringLiteral("(Array Id is 9)")));
    return misc;
}

// The page's cells are not bound controls. The image reaches them through FillAlarmGrid, and each
// change by the user goes back through AlarmCellChanged. The delegate only decides which editor a
// cell opens and what that editor puts into the model.
QWidget* TfrCfgBrellowFX::BuildAlarms()
{
    auto* page = Named(new QWidget, "tbsAlarmConfig");
    auto* layout = new QVBoxLayout(page);
    auto* grid = Named(new QWidget, "sgdAlarmConfig");
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    sgdAlarmConfigTableView = Named(new QTableView, "sgdAlarmConfigTableView");
    FAlarmModel = new QStandardItemModel(kAlarmCount, kAlarmColumns, this);
    // The labels must stand in the order of the kCol column numbers, since the cells are filled
    // and read by those numbers and never by the header text.
    FAlarmModel->setHorizontalHeaderLabels({QStringLiteral("Alarm"), QStringLiteral("Enable"), QStringLiteral("Sensor"),
                                            QStringLiteral("Trigger"), QStringLiteral("Reset"),
                                            QStringLiteral("Dur (mins)"), QStringLiteral("Comms Int (mins)"),
                                            QStringLiteral("Call"), QStringLiteral("SMS")});
    sgdAlarmConfigTableView->setModel(FAlarmModel);
    // A view does not take ownership of its delegate, so the view is also given as the parent and
    // deletes it. The sensor list is passed as a function, because names and sources can change
    // after the grid has been built.
    auto* cells = new TAlarmDelegate([this](int row) { return AlarmSensorEntries(row); }, Locale(), sgdAlarmConfigTableView);
    // A level or count the logger holds that the cell cannot take as typed
    // (NaN, a count beyond its limits) stays on offer.
    cells->CellOffer = [this](const QModelIndex& index) {
        const char* field = AlarmHeldField(index.column());
        if (!FBinder || !field)
            return QString();
        const int row = index.row();
        // The function gives the text this cell would show for whatever image it is handed, in the
        // same form as FillAlarmGrid, so that the offer and the cell read alike. 4 and 8 are the
        // places of the trigger and reset levels within an alarm's record.
        return FBinder->CellOffer(AlarmPath(row, field), [&](const QByteArray& image) {
            if (index.column() == kColTrigger || index.column() == kColReset)
                return LevelText(image, row, index.column() == kColTrigger ? 4 : 8);
            const TFieldValue v = ReadField(image, kBrellowFXLayout, AlarmPath(row, field));
            return QString::number(std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0);
        });
    };
    sgdAlarmConfigTableView->setItemDelegate(cells);
    sgdAlarmConfigTableView->verticalHeader()->hide();
    sgdAlarmConfigTableView->horizontalHeader()->setSectionsMovable(false);
    // Sorting has to stay off: a row's position is the alarm's number less one, and a moved row
    // would have its changes written into another alarm's record.
    sgdAlarmConfigTableView->setSortingEnabled(false);
    gridLayout->addWidget(sgdAlarmConfigTableView);
    layout->addWidget(grid);
    // The signal also comes for changes made by the program, so code that sets cells has to raise
    // FFillingAlarms first.
    connect(FAlarmModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { AlarmCellChanged(item); });
    return page;
}

QWidget* TfrCfgBrellowFX::BuildSMS()
{
    QFormLayout* form = nullptr;
    QWidget* sms = Sheet(form, "tbsSMSNumbers");
    for (int k = 1; k <= 10; ++k)
        form->addRow(QStringLiteral("%1:").arg(k), Edit(("edtSMS" + QByteArray::number(k)).constData(), QString(), 15));
    // Edited like the other numbers, but an empty one is shown as kGDSPDefault, which the tip
    // repeats in its own text.
    edtGDSPSMSNo = Edit("edtGDSPSMSNo", QStringLiteral("GDSP Destination SMS Number (default 310000202)"), 15);
    form->addRow(QStringLiteral("GDSP:"), edtGDSPSMSNo);
    return sms;
}

QWidget* TfrCfgBrellowFX::BuildUserConfig()
{
    auto* user = Named(new QWidget, "tbsUserConfig");
    auto* row = new QHBoxLayout(user);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    // Values 1 to 10 go into the left column and 11 to 20 into the right one.
    for (int k = 1; k <= 20; ++k)
        (k <= 10 ? left : right)
            ->addRow(QStringLiteral("%1:").arg(k), Spin(("spnUserCfg" + QByteArray::number(k)).constData(), 32767));
    return user;
}

QWidget* TfrCfgBrellowFX::BuildGPS()
{
    QFormLayout* form = nullptr;
    QWidget* gps = Sheet(form, "tbsGPSConfig");
    form->addRow(QStringLiteral("GPS Log Rate:"), Spin("spnGPSLogRate", 1440));
    dtpGPSStart = Time("dtpGPSStart");
    dtpGPSEnd = Time("dtpGPSEnd");
    form->addRow(QStringLiteral("&Start Time:"), dtpGPSStart);
    form->addRow(QStringLiteral("&End Time:"), dtpGPSEnd);
    form->addRow(QStringLiteral("&Duration:"), WithUnit(Spin("spnGPSDuration", 1440), QStringLiteral("secs")));
    form->addRow(QStringLiteral("&On Interval:"), WithUnit(Spin("spnGPSOnInterval", 1440), QStringLiteral("mins")));
    form->addRow(QStringLiteral("&Alarm Interval:"),
                 WithUnit(Spin("spnGPSAlarmInterval", 1440), QStringLiteral("mins")));
    auto* note = new QLabel(QStringLiteral(
        "NOTE: The GPS is powered only while the GPS schedule is active; the position is sampled for the duration. "
        "Valid positions are included in every call-in packet and logged at the GPS log rate when that is not 0."));
    note->setWordWrap(true);
    form->addRow(note);
    return gps;
}

void TfrCfgBrellowFX::BuildPages()
{
    QWidget* general = BuildGeneral();
    QWidget* power = BuildPower();
    QWidget* comms = BuildComms();
    QWidget* sensor = BuildSensor();
    QWidget* sensorMisc = BuildSensorMisc();
    QWidget* alarms = BuildAlarms();
    QWidget* sms = BuildSMS();
    QWidget* user = BuildUserConfig();
    QWidget* gps = BuildGPS();
    for (QWidget* page : {general, power, comms, sensor, sensorMisc, alarms, sms, user, gps})
        pgcConfig->addWidget(page);

    FPages->AddPage(kPageGeneral, Tr(Cfgstr::GeneralPre), general);
    FPages->AddPage(kPagePower, Tr(Cfgstr::PowerPre), power);
    FPages->AddPage(kPageComms, Tr(Cfgstr::CommsPre), comms);
    FPages->AddPage(kPageSensors, Tr(Cfgstr::SensorsPre), sensor);
    // Six more ids lead to the same sensor widget, which is in the stack only once. Their captions
    // are left empty here because they depend on each sensor's name and source, which
    // RefreshSensorCaptions brings up to date.
    for (int k = 0; k < kSensorCount; ++k)
        FPages->AddPage(kPageFirstSensor + k, QString(), sensor, kPageSensors);
    FPages->AddPage(kPageSensorMisc, QStringLiteral("Sensor Misc"), sensorMisc, kPageSensors);
    FPages->AddPage(kPageAlarms, Tr(Cfgstr::AlarmsPre), alarms);
    FPages->AddPage(kPageSMS, Tr(Cfgstr::SMSPre), sms);
    FPages->AddPage(kPageUserConfig, Tr(Cfgstr::UserConfigPre), user);
    FPages->AddPage(kPageGPS, Tr(Cfgstr::GPSConfigPre), gps);

    // The model's rules on top of the binder.
    connect(cbxConnectionMode, &QComboBox::currentIndexChanged, this, [this] { UpdateModemControls(); });
    // currentIndexChanged and toggled also come when the program fills the controls, so the rows
    // shown follow a newly loaded image as well as the user's choice.
    connect(cbxIPMode, &QComboBox::currentIndexChanged, this, [this] { UpdateModemControls(); });
    connect(chkPrimaryUseDNS, &QCheckBox::toggled, this, [this] { UpdateModemControls(); });
    connect(chkSecondaryUseDNS, &QCheckBox::toggled, this, [this] { UpdateModemControls(); });
    for (const char* fileType : {"cboFTPPrimaryFileType", "cboFTPSecondaryFileType"})
        connect(findChild<QComboBox*>(QLatin1String(fileType)), &QComboBox::currentIndexChanged, this,
                [this] { UpdateModemControls(); });
    connect(chkAddressFromSerNum, &QCheckBox::toggled, this,
            [this](bool checked) { spnCommsAddress->setReadOnly(checked); });
    // activated comes only from the user, while currentIndexChanged in the next connection also
    // comes from a fill. Storing a source with what it brings is therefore left to SourceChosen;
    // looking at a sensor only updates which controls can be used.
    connect(cboSensorSource, &QComboBox::activated, this, [this] { SourceChosen(); });
    connect(cboSensorSource, &QComboBox::currentIndexChanged, this, [this] { UpdateSensorControls(); });
    connect(cboSensorProcessMode, &QComboBox::currentIndexChanged, this, [this] { UpdateSensorControls(); });
    // Copies the units into the three labels beside the delta and reject limits at every change of
    // the text, typed or filled. It stores nothing.
    connect(edtUnits, &QLineEdit::textChanged, this, [this](const QString& units) {
        for (QLabel* label : {lblDeltaUnits, lblRejectLowUnits, lblRejectHighUnits})
            label->setText(units);
    });
    // editingFinished waits until the box is left or Enter is pressed, so that a half-typed rate
    // does not bring up the warning.
    for (QSpinBox* rate : {spnSampleRate, spnNormalLogRate, spnAlarmLogRate})
        connect(rate, &QSpinBox::editingFinished, this, [this] { CheckSampleRate(); });
    // The normal log rate takes part in the rule for the alarm log rate's minimum, so a change to
    // or from 0 has to apply the ranges again.
    connect(spnNormalLogRate, &QSpinBox::valueChanged, this, [this] { UpdateSensorControls(); });
    connect(findChild<QLineEdit*>(QStringLiteral("edtSensorName")), &QLineEdit::editingFinished, this, [this] {
        // The name must be stored first, because the tree captions and the grid's sensor texts are
        // read from the working copy. If it cannot be stored, both keep showing the old name.
        if (FSession && FBinder && WriteBackQuietly()) {
            RefreshSensorCaptions();
            FillAlarmGrid();
        }
    });
    connect(btnScalingWizard, &QPushButton::clicked, this,
            [this] { RunScalingWizard(kLoggerTypeBrellowFXCode, edtMultiplier, edtOffset); });
}

void TfrCfgBrellowFX::Initialise()
{
    // Runs first because the hooks below are set on FSession, and the check after it covers the
    // case that there is none.
    TfrFixedEditor::Initialise();
    if (!FSession)
        return;
    // Lets the session ask this model which sections to transfer. sent is the image to compare
    // with, working the one about to go out.
    FSession->SendMaskFor = [this](const QByteArray& sent, const QByteArray& working) {
        return SectionsToSend(sent, working);
    };
    FSession->SaveReport = [this](const QString& fileName) { return WriteConfigurationReport(fileName); };
    FSession->DiscardQuestionType = TDialogType::Confirmation;
    StoreRestoreGridLayout(sgdAlarmConfigTableView, false);
    // The alarm grid shows what the working copy holds now, on every showing.
    const auto shown = FPages->OnPageShown;
    // The handler that was there before is copied and called first; assigning a new one without it
    // would lose what it does when a page is shown.
    FPages->OnPageShown = [this, shown](int id) {
        if (shown)
            shown(id);
        if (id == kPageAlarms)
            FillAlarmGrid();
    };
}

void TfrCfgBrellowFX::Clear()
{
    // Done before the base class clears the editor, with true where Initialise passes false for
    // the same grid.
    StoreRestoreGridLayout(sgdAlarmConfigTableView, true);
    TfrFixedEditor::Clear();
}

// A TCP server link counts as fast whatever its baud rate, an RS232 link from 9600 up: 4800 is
// slow, 9600 is fast. Other link types, and an editor without a logger profile, count as slow.
bool TfrCfgBrellowFX::FastLink() const
{
    if (!LoggerProfile)
        return false;
    const TConnectionSettings& link = LoggerProfile->Connection;
    return link.Type == kLinkTcpServer || (link.Type == kLinkRS232 && link.BaudRate >= kFastBaudRate);
}

// A fast link gets the whole image, a slow one only the sections in which sent and working differ.
// Without a plan the differences cannot be assigned to sections, so everything goes out and no
// change is left behind.
quint32 TfrCfgBrellowFX::SectionsToSend(const QByteArray& sent, const QByteArray& working) const
{
    constexpr quint32 kEverySection = 0xFF;
    const TImagePlan* plan = PlanForLoggerType(kLoggerTypeBrellowFX);
    if (FastLink() || !plan)
        return kEverySection;
    return ChangedSectionMask(*plan, sent, working);
}

// The counterpart of AfterFill: it names the text that stands for an empty field. The texts in
// both must stay the same. Other fields return an empty text, meaning that empty is shown as
// empty.
QString TfrCfgBrellowFX::EmptyShownAs(const QString& name) const
{
    // No base address shows as "0.0.0.0", no GDSP number as its default.
    if (name == QLatin1String("edtPrimaryHostName") || name == QLatin1String("edtSecondaryHostName"))
        return QStringLiteral("0.0.0.0");
    return name == QLatin1String("edtGDSPSMSNo") ? kGDSPDefault : QString();
}

void TfrCfgBrellowFX::AfterFill()
{
    // Shown forms of what the image holds: placeholders as empty texts, base
    // addresses without blanks, and the defaults of empty bases and GDSP number.
    for (const char* name : {"edtAPN", "edtUsername", "edtPassword", "edtGDSPSMSNo"})
        if (auto* edit = findChild<QLineEdit*>(QLatin1String(name)))
            edit->setText(EmptyIfPlaceholder(edit->text()));
    // The ten numbers have the same placeholder rule as the fields above, but no default: an
    // unused one stays empty.
    for (int k = 1; k <= 10; ++k)
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("edtSMS%1").arg(k)))
            edit->setText(EmptyIfPlaceholder(edit->text()));
    for (QLineEdit* host : {edtPrimaryHostName, edtSecondaryHostName}) {
        const QString text = StripSpaces(host->text());
        host->setText(text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }
    // This has to follow the placeholder loop: a placeholder number is emptied there first and
    // gets its default here.
    if (edtGDSPSMSNo->text().isEmpty())
        edtGDSPSMSNo->setText(kGDSPDefault);
    // Called here because the grid's cells are not among the controls the binder fills.
    FillAlarmGrid();
}

QStringList TfrCfgBrellowFX::SensorUsers(const QByteArray& image, int sensor) const
{
    // Alarm j's sensor (from 1; 0 none) at 852 + 20 j + 12.
    QStringList users;
    // sensor counts from 0 and the stored number from 1, so sensor index 2 is used by alarms that
    // hold 3. For the third alarm, j is 2 and the number is read at 852 + 40 + 12 = 904. Beyond
    // the end of the image Int16At gives 0, which is "no sensor" and matches none.
    for (int j = 0; j < kAlarmCount; ++j)
        if (Int16At(image, 852 + 20 * j + 12) == sensor + 1)
            users << QStringLiteral("alarm %1").arg(j + 1);
    return users;
}

void TfrCfgBrellowFX::UpdateVisibility()
{
    UpdateModemControls();
    UpdateSensorControls();
    // The toggled connection acts only when the tick changes. A fill that leaves the box as it was
    // sends no signal, so the state is set again here.
    spnCommsAddress->setReadOnly(FieldOn(chkAddressFromSerNum));
}

void TfrCfgBrellowFX::UpdateModemControls()
{
    lblPrimaryAddress->setText(FieldOn(chkPrimaryUseDNS) ? QStringLiteral("DNS Address:")
                                                             : QStringLiteral("IP Address:"));
    lblSecondaryAddress->setText(FieldOn(chkSecondaryUseDNS) ? QStringLiteral("DNS Address:")
                                                                 : QStringLiteral("IP Address:"));

    // Anything but SMS counts as IP, including a mode without a value (-1). With SMS the controls
    // below all disappear. With IP, mode 0 shows the TCP server rows, and another mode shows the
    // "permanent" connection box in their place.
    const bool ip = int(FieldInt(cbxConnectionMode, -1)) != kConnectionModeSMS;
    const int mode = int(FieldInt(cbxIPMode, -1));
    const bool tcp = mode == kIPModeTCP;
    lblIPMode->setVisible(ip);
    cbxIPMode->setVisible(ip);
    lblTCPServerUpTime->setText(Tr(tcp ? Cfgstr::CommsModemTCPServerUpTimePre : Cfgstr::CommsModemInhibitUDPPre));
    for (QWidget* w : std::initializer_list<QWidget*>{chkTCPServerModeOnly, lblTCPServerUpTime, spnTCPServerUpTime})
        w->setVisible(ip && tcp);
    chkInhibitAnnouncement->setVisible(ip);
    chkForceConnect->setVisible(ip && !tcp);
    chkDualBaseMode->setVisible(ip);

    for (const char* which : {"Primary", "Secondary"}) {
        auto* type = NamedControl<QComboBox*>(QStringLiteral("cboFTP%1FileType").arg(QLatin1String(which)));
        auto* header = NamedControl<QCheckBox*>(QStringLiteral("cbxFTP%1IncludeHeader").arg(QLatin1String(which)));
        const int code = int(FieldInt(type, -1));
        // A header line is offered for file types 1 and 2 only. Hiding the box does not change its
        // tick.
        header->setVisible(code == kFileTypeCSV || code == kFileTypeTXT);
    }
}

void TfrCfgBrellowFX::PrepareBinder(TImageBinder& binder)
{
    // The announcement follows the "permanent" connection (declared in the
    // table): each user change of the connection gives the announcement the
    // same state, and the user may set the announcement again afterwards.
    binder.FlagFollows(QStringLiteral("chkInhibitAnnouncement"), QStringLiteral("chkForceConnect"));
    // The rules read the binder: what the user set, else what the sensor
    // holds (never a held marker).
    const auto isPulse = [](qint64 source) { return source == kSourcePulse || source == kSourceAutoPulse; };
    // An event-logged pulse sensor without routine logging may log alarms
    // at any rate; every other sensor at least once a minute.
    binder.SetSpinRange(QStringLiteral("spnAlarmLogRate"), [this, isPulse] {
        // Example: source 2 (pulse) with process mode 2 (event) and a normal log rate of 0 gives 0
        // to 32767; with a normal log rate of 15 the range is 1 to 32767. The -1 passed for the
        // rate keeps a missing value from counting as 0, which would lower the minimum.
        const bool eventOnly = isPulse(FieldInt(cboSensorSource, -1))
                               && FieldInt(cboSensorProcessMode, -1) == kProcessEvent && FieldInt(spnNormalLogRate, -1) == 0;
        return std::pair{eventOnly ? 0 : 1, 32767};
    });
    // The rules are kept and run after this method has returned, so they hold isPulse by value.
    // They read the source from the image they are given and not from the list on the page, so the
    // result fits the record being written.
    for (const char* name : {"edtOffset", "edtCalibOffset"})
        binder.SetDependentRule(QLatin1String(name), [this, isPulse](const QByteArray& image) -> std::optional<TFieldValue> {
            const TFieldValue source = FBinder->StoredIn(image, QStringLiteral("cboSensorSource"));
            // A pulse source (2 or 3) makes the offset 0. Returning nullopt means that this rule
            // has nothing to set, which is also the case for a frequency source, although its
            // offset boxes are disabled too.
            if (const auto* code = std::get_if<qint64>(&source); code && isPulse(*code))
                return TFieldValue(0.0);
            return std::nullopt;
        });
}

void TfrCfgBrellowFX::UpdateSensorControls()
{
    // The source decides nearly everything here. Analogue (1) has offsets, delta logging, the
    // input range and the scaling button; pulse (2 and 3) has only the counter limit; frequency
    // (4) has none of these. Another source keeps the offsets and delta logging without the range
    // and button.
    const int source = int(FieldInt(cboSensorSource, -1));
    const bool pulse = source == kSourcePulse || source == kSourceAutoPulse;
    const bool frequency = source == kSourceFrequency;
    for (QWidget* w : std::initializer_list<QWidget*>{lblOffset, edtOffset, lblCalibOffset, edtCalibOffset})
        w->setEnabled(!pulse && !frequency);
    // Pulse sources count from zero: no offset applies. Choosing one sets
    // both to 0 (the binder's rule of the dependent fields); a pulse sensor
    // that is only looked at keeps what its record holds.
    for (QWidget* w : std::initializer_list<QWidget*>{lblCounterLimit, edtCounterLimit})
        w->setEnabled(pulse);
    gbxDeltaLogging->setVisible(!pulse && !frequency);
    // The alarm log rate's minimum follows the source, the process mode and
    // the normal log rate: the binder sets it, before it fills the value.
    if (FBinder)
        FBinder->ApplyRanges();
    // The button and the range are hidden for other sources, but KeepRowRoom in BuildSensor leaves
    // their place free.
    const bool analog = source == kSourceAnalog;
    btnScalingWizard->setVisible(analog);
    lblAnalogueInputRange->setVisible(analog);
    cboAnalogueInputRange->setVisible(analog);
}

void TfrCfgBrellowFX::SourceChosen()
{
    // Stored at once with what the source brings (the binder's rules of the
    // dependent fields: a multiplier of 0 becomes 1.0, a pulse source's
    // offsets 0), which the source taken back takes back too.
    UpdateSensorControls();
    // A fill must not store anything, hence the test of FLoading. The captions and the grid are
    // redrawn only after ValidateGeneral succeeds, because both read the source from the working
    // copy: a sensor set to 0 turns up there as disabled.
    if (FSession && !FLoading && ValidateGeneral()) {
        RefreshSensorCaptions();
        FillAlarmGrid();
    }
}

void TfrCfgBrellowFX::CheckSampleRate()
{
    if (FLoading || !FSession)
        return;
    // The rates as the binder holds them: a held rate is the stored one.
    const qint64 sample = FieldInt(spnSampleRate);
    // Minutes times 60 against seconds: a sample rate of 90 s with an alarm log rate of 1 min
    // gives 60 < 90 and warns, while 2 min gives 120 and does not. It is a warning only; the rates
    // stay as entered.
    if (FieldInt(spnNormalLogRate) * 60 < sample || FieldInt(spnAlarmLogRate) * 60 < sample)
        Prompter().ShowMessageBox(Tr(Cfgstr::SampleRateTooHigh), TDialogType::Warning, TButton::Ok);
}

// The DNS box goes along with each host field, because it decides whether the text is meant as a
// name or as an IP address.
bool TfrCfgBrellowFX::ShowsRefusedEntry() const
{
    return BaseAddressRefused(chkPrimaryUseDNS, edtPrimaryHostName) ||
           BaseAddressRefused(chkSecondaryUseDNS, edtSecondaryHostName);
}

// The checks are joined with ||, so the first refusal ends the method and the user gets one
// message at a time. The order is the three schedules, then the host names and then the base
// addresses.
bool TfrCfgBrellowFX::CheckAcross()
{
    // Checks across fields first, so that a refusal writes nothing.
    if (!CheckEndAfterStart(dtpPowerStart, dtpPowerEnd, Cfgstr::InvalidPowerEndTime) ||
        !CheckEndAfterStart(dtpCommsStart, dtpCommsEnd, Cfgstr::InvalidCommsEndTime) ||
        !CheckEndAfterStart(dtpGPSStart, dtpGPSEnd, Cfgstr::InvalidGPSEndTime) ||
        !CheckHostNamesTyped({{chkPrimaryUseDNS, edtPrimaryHostName}, {chkSecondaryUseDNS, edtSecondaryHostName}}) ||
        !CheckBaseAddress(chkPrimaryUseDNS, edtPrimaryHostName, Cfgstr::InvalidPrimaryIP) ||
        !CheckBaseAddress(chkSecondaryUseDNS, edtSecondaryHostName, Cfgstr::InvalidSecondaryIP))
        return false;
    // Blanks are removed only after the checks have passed. A text without blanks is not set
    // again, since setText would move the cursor to the end and clear the undo history.
    for (int k = 1; k <= 5; ++k) {
        auto* edit = NamedControl<QLineEdit*>(QStringLiteral("edtIPAccept%1").arg(k));
        if (edit && StripSpaces(edit->text()) != edit->text())
            edit->setText(StripSpaces(edit->text()));
    }
    return true;
}

QString TfrCfgBrellowFX::FieldMessage(const QString& name) const
{
    // The last character of the name is the address's number: "edtIPAccept3" gives a message about
    // address 3.
    if (name.startsWith(QLatin1String("edtIPAccept")))
        return Tr(Cfgstr::InvalidIPAcceptance) + name.right(1) + Tr(Cfgstr::ValidAddress);
    return TfrFixedEditor::FieldMessage(name);
}

// The calculation is in the base class; this model only says which tick switches it on and which
// box holds the offset.
bool TfrCfgBrellowFX::ComputeCommsAddress(const QByteArray& image, bool apply)
{
    return ComputeSerialCommsAddress(chkAddressFromSerNum, spnAddressOffset, image, apply);
}

void TfrCfgBrellowFX::AfterAction(int tag, bool done)
{
    // The device's data pointers are cleared only once the defaults reached it.
    if (done && tag == kActionResetDevice)
        ClearDataPointers();
    // Once the user said Yes, Save as Default ends on the General page,
    // whether or not the file was written; after No nothing changes.
    if (tag == kActionSaveAsDefault && FSession->DefaultsConfirmed())
        (void)FPages->ShowPage(kPageGeneral);
}

QStringList TfrCfgBrellowFX::AlarmSensorNames() const
{
    // "None" takes index 0, so that a sensor's index in this list equals the number an alarm
    // stores for it. AlarmSensorEntries and FillAlarmGrid index the list by that number, so no
    // entry may be left out, not even that of a disabled sensor.
    QStringList names{QStringLiteral("None")};
    if (!FSession)
        return names;
    for (int k = 1; k <= kSensorCount; ++k) {
        const TFieldValue name =
            ReadField(FSession->WorkingCopy(), kBrellowFXLayout, QStringLiteral("Sensor%1/edtSensorName").arg(k));
        // A sensor that is off is named as the tree names it ("3: Disabled"):
        // an alarm on it reads as watching a switched-off sensor.
        const TFieldValue source =
            ReadField(FSession->WorkingCopy(), kBrellowFXLayout, QStringLiteral("Sensor%1/cboSensorSource").arg(k));
        // Only a source stored as 0 counts as off. SensorNameCaption counts sensors from 0, hence
        // k - 1, while the layout's paths use k from 1.
        if (std::holds_alternative<qint64>(source) && std::get<qint64>(source) == 0)
            names << SensorNameCaption(k - 1, 0, QString());
        else
            names << QStringLiteral("%1: %2").arg(k).arg(std::holds_alternative<QString>(name) ? std::get<QString>(name)
                                                                                              : QString());
    }
    return names;
}

QString TfrCfgBrellowFX::LevelText(const QByteArray& image, int row, quint32 at) const
{
    // row counts from 0 and at is the place within the record. The trigger of the second alarm is
    // at 852 + 20 + 4 = 876 and its reset at 880. Bytes outside the image read as 0, which shows
    // as the level 0.
    const auto bits = quint32(ReadUnsigned(image, quint32(852 + 20 * row) + at, 4).value_or(0));
    // The four bytes are taken as a float without conversion. NaN and infinity have no regional
    // number form, so their text is made from the bits themselves.
    const float value = std::bit_cast<float>(bits);
    // Shown in the regional form, so that a shown level can be typed again.
    return std::isfinite(value) ? ExactFloatText(value, Locale()) : FormatFloatBits(bits);
}

QList<std::pair<QString, int>> TfrCfgBrellowFX::AlarmSensorEntries(int row) const
{
    // The sensors, then a number past them that the logger holds for the
    // alarm or the working copy has (a damaged image): each stays on offer
    // and picked again stores its number.
    QList<std::pair<QString, int>> entries;
    const QStringList sensors = AlarmSensorNames();
    // The number stored is the index, so the ordinary entries are 0 for "None" and 1 to 6 for the
    // sensors.
    for (int k = 0; k < sensors.size(); ++k)
        entries.append({sensors.at(k), k});
    if (!FSession)
        return entries;
    const auto sensorOf = [row](const QByteArray& image) {
        const TFieldValue v = ReadField(image, kBrellowFXLayout, AlarmPath(row, "Sensor"));
        return std::holds_alternative<qint64>(v) ? int(std::get<qint64>(v)) : 0;
    };
    QList<int> held;
    // The logger's own number is listed first, then that of the working copy. Either can be
    // missing from the sensors, and after the user has picked another sensor only the loaded image
    // still has the old number.
    if (const QByteArray* loaded = LoadedAlarms())
        held << sensorOf(*loaded);
    held << sensorOf(FSession->WorkingCopy());
    // The list has seven names, so numbers from 7 up get an entry of their own. If both images
    // hold 9, the search through the entries keeps it from being added twice. Negative numbers add
    // nothing, as the cell shows them as "None".
    for (const int sensor : std::as_const(held))
        if (sensor >= sensors.size() && std::none_of(entries.cbegin(), entries.cend(),
                                                     [sensor](const auto& e) { return e.second == sensor; }))
            entries.append({QString::number(sensor), sensor});
    return entries;
}

const QByteArray* TfrCfgBrellowFX::LoadedAlarms() const
{
    // Gives the whole loaded image, but only if it is as long as the working copy, so that the
    // same offsets apply to both. The pointer leads into the binder's own image: the caller does
    // not own it and should use it at once.
    return FBinder && FSession && FBinder->Loaded().size() == FSession->WorkingCopy().size() ? &FBinder->Loaded()
                                                                                              : nullptr;
}

void TfrCfgBrellowFX::FillAlarmGrid()
{
    if (!FSession)
        return;
    // The grid shows the working copy, so changes not yet sent are in it.
    const QByteArray& image = FSession->WorkingCopy();
    const QStringList sensors = AlarmSensorNames();
    const auto number = [&](int row, const char* field) {
        const TFieldValue v = ReadField(image, kBrellowFXLayout, AlarmPath(row, field));
        return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
    };
    const auto level = [&](int row, quint32 at) { return LevelText(image, row, at); };
    // Not editable means that no text editor opens over the cell; the box can still be ticked,
    // since checkable is a separate flag.
    const auto check = [](bool on) {
        auto* item = new QStandardItem;
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return item;
    };
    // The earlier state is put back at the end and not simply set to false, because fills can
    // nest. MarkAlarmHeld does the same inside this loop; if it cleared the flag, the cells after
    // it would be taken for the user's changes and written to the image.
    const bool filling = FFillingAlarms;
    FFillingAlarms = true;
    for (int row = 0; row < kAlarmCount; ++row) {
        auto* alarm = new QStandardItem(QString::number(row + 1));
        alarm->setEditable(false);
        // setItem deletes the item that was in the cell, so pointers to the grid's items do not
        // survive a fill.
        FAlarmModel->setItem(row, kColAlarm, alarm);
        // Any word other than 0 shows as ticked, so a stored 2 looks the same as a 1.
        FAlarmModel->setItem(row, kColEnable, check(number(row, "Enable") != 0));
        const qint64 sensor = number(row, "Sensor");
        // A sensor number the list does not hold shows as stored and stays so.
        auto* sensorItem = new QStandardItem(sensor <= 0                ? sensors.first()
                                             : sensor < sensors.size() ? sensors.at(int(sensor))
                                                                       : QString::number(sensor));
        // The number behind the text, from which the delegate opens its list. A negative number is
        // kept here as 0, in line with the "None" that the cell shows.
        sensorItem->setData(int(qMax<qint64>(0, sensor)), Qt::UserRole);
        FAlarmModel->setItem(row, kColSensor, sensorItem);
        FAlarmModel->setItem(row, kColTrigger, new QStandardItem(level(row, 4)));
        FAlarmModel->setItem(row, kColReset, new QStandardItem(level(row, 8)));
        FAlarmModel->setItem(row, kColDuration, new QStandardItem(QString::number(number(row, "DurMins"))));
        FAlarmModel->setItem(row, kColCommsInterval, new QStandardItem(QString::number(number(row, "CommsIntMins"))));
        FAlarmModel->setItem(row, kColCall, check(number(row, "Call") != 0));
        FAlarmModel->setItem(row, kColSMS, check(number(row, "SMS") != 0));
        for (const int column : {kColTrigger, kColReset, kColDuration, kColCommsInterval})
            MarkAlarmHeld(row, column);
    }
    sgdAlarmConfigTableView->resizeColumnsToContents();
    FFillingAlarms = filling;
}

// Stores a single cell the user has changed. Each column supplies the text shown now, a function
// giving the text for another image, and a function that writes the value; writeCell passes the
// three to the binder. A refusal redraws the grid from the unchanged record, and a success reports
// the change to the editor.
void TfrCfgBrellowFX::AlarmCellChanged(QStandardItem* item)
{
    if (FFillingAlarms || FLoading || !FSession)
        return;
    // Taken now because the refusal path calls FillAlarmGrid, which replaces the items. After that
    // call item must no longer be used, only this number.
    const int row = item->row();
    TFieldResult result = TFieldResult::Ok;
    QString message;
    const auto number = [row](const QByteArray& from, const char* field) {
        const TFieldValue v = ReadField(from, kBrellowFXLayout, AlarmPath(row, field));
        return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
    };
    // Each cell is a field of the binder: set back to what it showed for the
    // record the logger holds it stores what the logger holds (an enable
    // word of 2, a sensor past the sensors, a level's own bytes), as a
    // bound control does.
    const auto writeCell = [&](const char* field, const QString& shownNow,
                               const std::function<QString(const QByteArray&)>& shownFor,
                               const std::function<TFieldResult(QByteArray&)>& write) {
        // The binder is used only when it works on the very image of the session, compared by
        // address. Otherwise the value is written straight into the working copy, without the way
        // back to the logger's own bytes.
        if (FBinder && &FBinder->Working() == &FSession->WorkingCopy())
            return FBinder->WriteCell(AlarmPath(row, field), {shownNow, shownFor, write});
        return write(FSession->WorkingCopy());
    };
    const auto storeCheck = [&](const char* field) {
        // Both sides are compared as "0" or "1". With an enable word of 2, clearing the box writes
        // 0; ticking it again shows "1", as the logger's record did, and so brings back the 2.
        const qint64 on = item->checkState() == Qt::Checked ? 1 : 0;
        result = writeCell(
            field, QString::number(on), [&](const QByteArray& from) { return QString::number(number(from, field) != 0); },
            [&](QByteArray& image) { return WriteField(image, kBrellowFXLayout, AlarmPath(row, field), on); });
    };
    switch (item->column()) {
    case kColEnable:
        storeCheck("Enable");
        break;
    case kColCall:
        storeCheck("Call");
        break;
    case kColSMS:
        storeCheck("SMS");
        break;
    case kColSensor: {
        const int sensor = item->data(Qt::UserRole).toInt();
        // Numbers of 0 and below are one entry, "None", so picking "None" over a stored negative
        // number counts as no difference.
        const auto entryOf = [](qint64 value) { return value <= 0 ? qint64(0) : value; };
        result = writeCell(
            "Sensor", QString::number(entryOf(sensor)),
            [&](const QByteArray& from) { return QString::number(entryOf(number(from, "Sensor"))); },
            [&](QByteArray& image) {
                const QString path = AlarmPath(row, "Sensor");
                // 0 to 6 go through the field's own checks. A larger number, such as a held 9, is
                // written directly as two bytes at the field's offset, and a path or place that
                // does not exist is reported as OutOfBounds.
                if (sensor <= kSensorCount)
                    return WriteField(image, kBrellowFXLayout, path, qint64(sensor));
                // A number past the sensors the working copy held, picked again.
                const std::optional<TFieldAt> field = FindField(kBrellowFXLayout, path);
                return field && WriteUnsigned(image, field->Offset, 2, quint64(sensor)) ? TFieldResult::Ok
                                                                                         : TFieldResult::OutOfBounds;
            });
        // Asked for after the write, so that a number past the sensors that has just been stored
        // is among the entries.
        const QList<std::pair<QString, int>> entries = AlarmSensorEntries(row);
        const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const auto& e) { return e.second == entryOf(sensor); });
        if (result == TFieldResult::Ok && entry != entries.cend() && item->text() != entry->first) {
            // setText sends itemChanged again and would run this method a second time. Setting the
            // flag to false afterwards is right here, because the method leaves at the top when it
            // is already set.
            FFillingAlarms = true;
            item->setText(entry->first);
            FFillingAlarms = false;
        }
        break;
    }
    case kColTrigger:
    case kColReset: {
        const bool trigger = item->column() == kColTrigger;
        const char* field = trigger ? "Trigger" : "Reset";
        const quint32 at = trigger ? 4 : 8;
        // Typed back as it showed for the logger's level (a NaN's "NAN"
        // too): the logger's bytes.
        result = writeCell(
            field, item->text(), [&](const QByteArray& from) { return LevelText(from, row, at); },
            [&](QByteArray& image) {
                // The text is read by the user's regional settings with its blanks removed. A text
                // that is no number is refused and not stored as 0.
                const std::optional<double> value = ParseNumber(StripSpaces(item->text()), Locale());
                return value ? WriteField(image, kBrellowFXLayout, AlarmPath(row, field), *value)
                             : TFieldResult::Unrepresentable;
            });
        if (result != TFieldResult::Ok) {
            // Named with the range its field takes, in the user's form.
            const std::optional<TFieldAt> fieldAt = FindField(kBrellowFXLayout, AlarmPath(row, field));
            // The message is put together here, before the grid is filled again, since only this
            // branch knows which level was refused.
            message = RefusalWithRange(Tr(trigger ? Cfgstr::InvalidAlarmTrigger : Cfgstr::InvalidAlarmReset) +
                                           QString::number(row + 1) + Tr(Cfgstr::ValidNumber),
                                       fieldAt ? FieldRangeText(*fieldAt->Field, Locale()) : QString());
        } else {
            // After a successful write the value may have become a held one or stopped being one,
            // so the mark is set anew.
            MarkAlarmHeld(row, item->column());
        }
        break;
    }
    case kColDuration:
    case kColCommsInterval: {
        const char* field = item->column() == kColDuration ? "DurMins" : "CommsIntMins";
        // The cell's spin box gives a count within its limits; anything else
        // leaves the record as it was.
        result = writeCell(
            field, item->text().trimmed(),
            [&](const QByteArray& from) { return QString::number(number(from, field)); },
            [&](QByteArray& image) {
                bool ok = false;
                const int value = item->text().trimmed().toInt(&ok);
                // A count typed in has to lie within 0 to 1440. A held count of 2000 would fail
                // this test, but set back to the text shown for the logger's record it is restored
                // by the binder.
                return ok && value >= 0 && value <= kMaxAlarmMinutes
                           ? WriteField(image, kBrellowFXLayout, AlarmPath(row, field), qint64(value))
                           : TFieldResult::Unrepresentable;
            });
        if (result == TFieldResult::Ok)
            MarkAlarmHeld(row, item->column());
        break;
    }
    default:
        // The column with the alarm's number stores nothing, so there is no change to report
        // either.
        return;
    }
    if (result != TFieldResult::Ok) {
        // The record keeps its value; the cell shows it again.
        FillAlarmGrid();
        // The grid has been restored before the message appears, so the user sees the value still
        // in force. Without a text of its own from the levels, the message names the alarm by its
        // number.
        ShowErrorAt(sgdAlarmConfigTableView,
                    message.isEmpty() ? TfrFixedEditor::FieldMessage(QStringLiteral("alarm %1").arg(row + 1)) : message);
        return;
    }
    // A change is a difference: a cell set back leaves nothing to send.
    Changed();
}

void TfrCfgBrellowFX::MarkAlarmHeld(int row, int column)
{
    if (!FSession)
        return;
    const char* field = AlarmHeldField(column);
    // The order of the tests matters: a column without a held field has field null, and AlarmPath
    // must not be reached with it.
    const bool held = FBinder && field && FBinder->CellHeld(AlarmPath(row, field), FSession->WorkingCopy());
    // Marking changes the item and so sends itemChanged. The earlier state is restored because
    // FillAlarmGrid calls this method with the flag already set.
    const bool filling = FFillingAlarms;
    FFillingAlarms = true;
    MarkHeldCell(FAlarmModel, FAlarmModel->index(row, column), held);
    FFillingAlarms = filling;
}

// Collects what the report prints as the pages show it and passes the rest on as the image.
// Without a session report is left as it came in.
void TfrCfgBrellowFX::BuildConfigurationReport(TReport& report)
{
    if (!FSession)
        return;
    // A list's text is that of the value the binder holds.
    const auto text = [this](const QString& name) { return FBinder ? FBinder->ListText(name) : QString(); };
    // Goes through FieldOn like the other ticks, with the box looked up by name.
    const auto ticked = [this](const QString& name) { return FieldOn(findChild<QCheckBox*>(name)); };
    TBrellowFXReportControls controls;
    controls.DateFormat = text(QStringLiteral("cboDateFormat"));
    controls.YearTotalStart = text(QStringLiteral("cboYearTotalStartMonth"));
    controls.SecurityString = SecurityStringValue();
    controls.Language = text(QStringLiteral("cboLanguage"));
    controls.PowerMode = text(QStringLiteral("cbxPowerMode"));
    controls.ConnectionMode = text(QStringLiteral("cbxConnectionMode"));
    controls.ConnectionModeIndex = int(FieldInt(cbxConnectionMode, -1));
    controls.IPMode = text(QStringLiteral("cbxIPMode"));
    controls.IPModeIndex = int(FieldInt(cbxIPMode, -1));
    controls.ModemBand = text(QStringLiteral("cbxModemBand"));
    controls.CommsAddress = int(FieldInt(spnCommsAddress, -1));
    controls.SaveUnsafeValues = FieldOn(cbxSaveUnsafeValues);
    controls.RS232Speed = text(QStringLiteral("cbxRS232Speed"));
    controls.HostType = text(QStringLiteral("cbxHostType"));
    // The report receives the flags by position, so this order must match that of FTPFlags: serial
    // number, site name, date and time, header, UTC offset, passive. FTPFlags[1][3] is thus the
    // header line of the secondary block.
    const char* const flags[] = {"UseSerialNumber", "UseSiteName", "IncludeDateTime",
                                 "IncludeHeader",   "UTCOffset",   "PassiveMode"};
    for (std::size_t b = 0; b < 2; ++b) {
        const QString which = b == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        controls.FTPFileType[b] = text(QStringLiteral("cboFTP%1FileType").arg(which));
        for (std::size_t f = 0; f < std::size(flags); ++f)
            controls.FTPFlags[b][f] = ticked(QStringLiteral("cbxFTP%1%2").arg(which, QLatin1String(flags[f])));
    }
    TBrellowFXReportFormat format;
    format.Locale = Locale();
    format.DateFormat = Locale().dateFormat(QLocale::ShortFormat);
    // The stamp is a wall-clock time with no zone: the long format without its zone name.
    format.TimeFormat = Locale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    // The editor told of impossible times when it showed them: a report
    // prints them as 00:00 without asking again.
    format.Prompter = nullptr;
    // The working copy is printed, so the report includes changes that have not been sent to the
    // logger.
    BuildBrellowFXReport(report, FSession->WorkingCopy(), controls, format);
}

TReportSave TfrCfgBrellowFX::WriteConfigurationReport(const QString& fileName)
{
    TReport report;
    BuildConfigurationReport(report);
    TPdfOptions pdf;
    // 12.7 mm is half an inch.
    pdf.MarginMm = 12.7;
    pdf.Title = kBrellowFXReportTitle;
    pdf.Creator = QStringLiteral("Dravelin");
    // The last three characters of the name choose the format, in either case: "site.PDF" becomes
    // a PDF, and a name with another ending is written as RTF.
    const TReportWriteResult result = fileName.right(3).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                                          ? WritePdf(report, fileName, pdf)
                                          : WriteRtf(report, fileName);
    // The user is told here, where the file name and the cause are known. The result still goes
    // back to the session, which learns from it how the saving ended.
    if (result.Failed())
        ShowErrorAt(nullptr, QStringLiteral("Unable to write the configuration report to %1. %2")
                                 .arg(fileName, result.Detail));
    return ReportSaveOf(result);
}
