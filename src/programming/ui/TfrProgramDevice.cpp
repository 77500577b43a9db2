/*
 * Builds and drives the screen that shows which programs a logger holds and sends it new ones. The
 * constructor makes the pages of one stacked widget, and Initialise fits them to the model in
 * LoggerProfile. A status read fills FStatus, whose texts go to labels found by object name and
 * whose flags decide which commands are on. A command takes a TCommand on LoggerComms first and
 * gives up when it gets none, then works with UpgradeInProgress or Busy raised. Afterwards the
 * logger is read back, or the figures are cleared where its state is not known. LoggerComms can
 * turn null while a command runs, so it is tested again before each later use.
 */
#include "TfrProgramDevice.h"

#include "AutoUpgradeChoices.h"
#include "CommandFiles.h"
#include "FolderPath.h"
#include "CatalogueRules.h"
#include "Clock.h"
#include "DevicePackage.h"
#include "DeviceImages.h"
#include "DeviceReplies.h"
#include "FormatText.h"
#include "Globals.h"
#include "ProgramActions.h"
#include "ProgramDetection.h"
#include "ProgramFileFilters.h"
#include "ProgrammingStrings.h"
#include "Prompter.h"
#include "Registry.h"
#include "TGuiPrompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TdmImages.h"
#include "TUpdateCatalogue.h"
#include "TUpdateSource.h"
#include "UpdatePaths.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Programstrings.h"
#include "Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Length of one tick of tmrFiveSec in milliseconds, so 4.5 seconds. The timer is single shot and
// its own handler starts the next tick.
constexpr int kTickMs = 4500;

// Returns the widget it was given, so a new widget can be named inside the expression that creates
// it. The names are more than labels for debugging: SetSet, ShowTexts and ClearFigures find or
// sort widgets by them, so renaming one here without its users silently drops it from those
// updates.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text = {})
{
    return Named(new QLabel(text, parent), name);
}

// The K8 types have their own status and manual pages, their own firmware field and fixed package
// choices, so most methods branch on this test before they touch a page.
bool IsK8(int type) { return type == 17 || type == 18; }

// A group box of caption and value label pairs named prefix + part
// (+ "Caption" for the caption), one pair a row.
QGroupBox* PairBox(QWidget* parent, const QString& title, const char* name, const QString& prefix,
                   const QStringList& parts, const QStringList& captions)
{
    // The two lists run in parallel, so captions needs an entry for each part. With prefix
    // "lblActiveFW" and part "DT", the row gets a value label "lblActiveFWDT" and a caption
    // "lblActiveFWDTCaption". The ending matters: ClearFigures spares captions by it.
    auto* box = Named(new QGroupBox(title, parent), name);
    auto* g = new QGridLayout(box);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        auto* c = new QLabel(captions.at(k), box);
        c->setObjectName(prefix + parts.at(k) + QStringLiteral("Caption"));
        auto* v = new QLabel(box);
        v->setObjectName(prefix + parts.at(k));
        g->addWidget(c, int(k), 0);
        g->addWidget(v, int(k), 1);
    }
    return box;
}


// Sets a flag for the lifetime of the guard, so that every way out clears it.
class TFlagGuard {
public:
    // The destructor writes false and does not restore an earlier value, so two guards on the same
    // flag must not be nested: the inner one would clear it while the outer work still runs.
    explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    // A copy would clear the flag at its own end, while the first guard is still meant to hold it.
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

// Where a model's configuration image keeps the site name, and the width of
// its field: a name that fills its field without a NUL ends there. The K9 X
// field is 22 bytes of which the editor writes 20 (19 characters and the NUL).
struct TSiteName {
    // Borrowed from the profile, not owned. It is null when the profile holds no image for its
    // model, so a caller tests it before reading.
    QByteArray* Image;
    int Offset;
    int Width;
};
// Picks the image, offset and width by model. Type 17, for example, gives offset 14 and width 21,
// so the name lies in bytes 14 to 34 of K8Image; type 8 gives bytes 664 to 683 of K4Image. A type
// that is not listed gives no field at all, and Initialise then leaves the device name empty.
std::optional<TSiteName> SiteNameField(TLoggerProfile& p)
{
    switch (p.Type) {
    case 8: return TSiteName{p.K4Image.get(), 664, 20};
    case 9: case 10: return TSiteName{p.K9XImage.get(), 0, 20};
    case 12: return TSiteName{p.K4FXImage.get(), 0, 20};
    case 13: return TSiteName{p.K9FXImage.get(), 0, 20};
    case 14: return TSiteName{p.BrellowFXImage.get(), 0, 20};
    case 15: return TSiteName{p.QuendalFXImage.get(), 0, 20};
    case 16: case 19: return TSiteName{p.BrellowGTImage.get(), 0, 20};
    case 17: case 18: return TSiteName{p.K8Image.get(), 14, 21};
    default: return std::nullopt;
    }
}

} // namespace

// Creates the widgets once; nothing here asks the logger or looks at the profile. The order of the
// build calls matters, because later ones use members and object names that earlier ones set up.
TfrProgramDevice::TfrProgramDevice(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frProgramDevice"));
    HelpContext = 4250;
    auto* pnlMain = Named(new QWidget(this), "pnlMain");
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pnlMain);
    auto* layout = new QVBoxLayout(pnlMain);
    // Has to run before the next line, which finds the panel by its object name. Adding it to the
    // layout then moves it from this frame into pnlMain.
    BuildTop();
    layout->addWidget(findChild<QWidget*>(QStringLiteral("pnlTop")));
    pgcProgram = Named(new QStackedWidget(pnlMain), "pgcProgram");
    layout->addWidget(pgcProgram, 1);
    // The three page builders need pgcProgram as parent. This one also creates tbsBlank and
    // tbsK8Status, which BuildManualPages puts on the stack at its end, so it has to come before
    // that.
    BuildStatusPage();
    BuildAutomaticPage();
    BuildManualPages();
    // A stacked widget makes the first page added to it current, which is tbsStatus here. The
    // blank page is chosen last, once it is on the stack, so that no empty status page shows
    // before a read.
    pgcProgram->setCurrentWidget(tbsBlank);

    // Only set up here. The first tick starts in Initialise, and not at all for a slow connection.
    tmrFiveSec = Named(new QTimer(this), "tmrFiveSec");
    tmrFiveSec->setInterval(kTickMs);
    tmrFiveSec->setSingleShot(true);
    connect(tmrFiveSec, &QTimer::timeout, this, &TfrProgramDevice::tmrFiveSecTimer);
}

TfrProgramDevice::~TfrProgramDevice() = default;

// Builds the header above the pages: the picture across four rows on the left, the device name on
// top, and caption and value pairs in three rows beneath it.
void TfrProgramDevice::BuildTop()
{
    auto* pnlTop = Named(new QWidget(this), "pnlTop");
    pnlTop->setFixedHeight(160);
    auto* grid = new QGridLayout(pnlTop);
    imgDevice = Label(pnlTop, "imgDevice");
    imgDevice->setFixedSize(150, 150);
    grid->addWidget(imgDevice, 0, 0, 4, 1);
    lblDeviceName = Label(pnlTop, "lblDeviceName", QStringLiteral("Device Name"));
    QFont big = lblDeviceName->font();
    big.setPixelSize(29);
    big.setBold(true);
    lblDeviceName->setFont(big);
    grid->addWidget(lblDeviceName, 0, 1, 1, 6);
    // Puts the caption in the given column and a bold value in the next one, so column 3 fills
    // columns 3 and 4. The value label goes out through the reference into a member. The caption
    // is returned for those callers that later hide it or change its text.
    const auto pair = [&](const char* captionName, const QString& caption, QLabel*& value, const char* valueName,
                          int row, int column) {
        auto* c = Label(pnlTop, captionName, caption);
        value = Label(pnlTop, valueName);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        grid->addWidget(c, row, column);
        grid->addWidget(value, row, column + 1);
        return c;
    };
    pair("Label1", QStringLiteral("Model:"), lblModel, "lblModel", 1, 1);
    pair("Label2", QStringLiteral("Serial Number:"), lblSerialNumber, "lblSerialNumber", 1, 3);
    pair("Label3", QStringLiteral("Address:"), lblAddress, "lblAddress", 1, 5);
    pair("Label4", QStringLiteral("Firmware:"), lblFirmware, "lblFirmware", 2, 1);
    Label6 = pair("Label6", QStringLiteral("Software:"), lblSoftware, "lblSoftware", 2, 3);
    lblSoftware->setText(QStringLiteral("0.00"));
    Label24 = pair("Label24", QStringLiteral("Boot Loader:"), lblBootLoader, "lblBootLoader", 2, 5);
    lblBootLoader->setText(QStringLiteral("0.00"));
    lblVariantCaption = pair("lblVariantCaption", QStringLiteral("Software Variant:"), lblVariant, "lblVariant", 3, 1);
    lblCommsTypeCaption = pair("lblCommsTypeCaption", QStringLiteral("Comms Type:"), lblCommsType, "lblCommsType", 3, 3);
}

// Builds the status page for most models and the one for the K8 types. Their value labels start
// empty and are filled later by ShowTexts, which matches the names given here.
void TfrProgramDevice::BuildStatusPage()
{
    // Of these three pages only tbsStatus joins the stack in this method. The other two wait for
    // BuildManualPages, so they cannot be switched to before it has run.
    tbsBlank = Named(new QWidget(pgcProgram), "tbsBlank");
    tbsStatus = Named(new QWidget(pgcProgram), "tbsStatus");
    tbsK8Status = Named(new QWidget(pgcProgram), "tbsK8Status");
    auto* grid = new QGridLayout(tbsStatus);

    auto* banks = new QGridLayout;
    banks->addWidget(Label(tbsStatus, "Label12", QStringLiteral("Current Software Status")), 0, 0, 1, 2);
    banks->addWidget(Label(tbsStatus, "Label7", QStringLiteral("Bank")), 1, 0);
    banks->addWidget(Label(tbsStatus, "Label15", QStringLiteral("Status")), 1, 1);
    // Rows 0 and 1 hold the headings, so bank n goes to row n + 1 and bank 3 ends up in row 4.
    // Only bank 1 starts visible; ApplyModelLayout shows further banks for the models that have
    // them.
    for (int n = 1; n <= 3; ++n) {
        auto* number = Label(tbsStatus, "", QString::number(n));
        number->setObjectName(QStringLiteral("lblBank%1Number").arg(n));
        auto* status = Label(tbsStatus, "");
        status->setObjectName(QStringLiteral("lblBank%1Status").arg(n));
        banks->addWidget(number, n + 1, 0);
        banks->addWidget(status, n + 1, 1);
        number->setVisible(n == 1);
        status->setVisible(n == 1);
    }
    grid->addLayout(banks, 0, 0, 2, 1);

    // Fills one software box with a heading row, three bank rows and the detail lines below them.
    // The same code serves the pending and the active box, and the prefix keeps their object names
    // apart.
    const auto table = [&](QGroupBox* box, const char* bankHead, const QStringList& rowNames, const QString& prefix,
                           bool pending) {
        auto* g = new QGridLayout(box);
        g->addWidget(Label(box, bankHead, QStringLiteral("Bank")), 0, 0);
        g->addWidget(Label(box, "", QStringLiteral("Version")), 0, 1);
        g->itemAtPosition(0, 1)->widget()->setObjectName(prefix + QStringLiteral("VersionCaption"));
        g->addWidget(Label(box, "", QStringLiteral("Size")), 0, 2);
        g->itemAtPosition(0, 2)->widget()->setObjectName(prefix + QStringLiteral("SizeCaption"));
        g->addWidget(Label(box, "", QStringLiteral("Checksum")), 0, 3);
        g->itemAtPosition(0, 3)->widget()->setObjectName(prefix + QStringLiteral("CheckCaption"));
        for (int n = 1; n <= 3; ++n) {
            auto* row = Label(box, "", QString::number(n));
            row->setObjectName(rowNames.at(n - 1));
            g->addWidget(row, n, 0);
            // For prefix "lblPendingSW" and bank 2 the names are lblPendingSWVersionBank2,
            // lblPendingSWSizeBank2 and lblPendingSWCheck2. ApplyModelLayout puts the same names
            // together again to hide banks, so a change to the pattern has to be made in both
            // places.
            const QStringList names{prefix + QStringLiteral("VersionBank%1").arg(n),
                                    prefix + QStringLiteral("SizeBank%1").arg(n),
                                    prefix + QStringLiteral("Check%1").arg(n)};
            for (int k = 0; k < 3; ++k) {
                auto* v = new QLabel(box);
                v->setObjectName(names.at(k));
                g->addWidget(v, n, k + 1);
            }
        }
        // The table is four columns wide: the caption takes the first two and the value the last
        // two. Rows 4 and 5 follow straight after the three bank rows.
        const auto line = [&](int row, const char* captionName, const QString& caption, const char* valueName) {
            g->addWidget(Label(box, captionName, caption), row, 0, 1, 2);
            g->addWidget(Label(box, valueName), row, 2, 1, 2);
        };
        if (pending) {
            line(4, "lblPendingSWDTCaption", QStringLiteral("Downloaded at:"), "lblPendingSWDT");
            line(5, "lblPendingSWMinFWCaption", QStringLiteral("Minimum Firmware version required:"),
                 "lblPendingSWMinFW");
        } else {
            line(4, "lblActiveSWDTCaption", QStringLiteral("Live since:"), "lblActiveSWDT");
        }
    };
    gbxPendingSW = Named(new QGroupBox(QStringLiteral(" Pending Software "), tbsStatus), "gbxPendingSW");
    table(gbxPendingSW, "Label13", {QStringLiteral("Label20"), QStringLiteral("Label18"), QStringLiteral("Label19")},
          QStringLiteral("lblPendingSW"), true);
    gbxActiveSW = Named(new QGroupBox(QStringLiteral(" Active Software "), tbsStatus), "gbxActiveSW");
    table(gbxActiveSW, "Label14", {QStringLiteral("Label16"), QStringLiteral("Label17"), QStringLiteral("Label21")},
          QStringLiteral("lblActiveSW"), false);
    // The check labels of the software tables carry no "Bank" in their names.
    grid->addWidget(gbxPendingSW, 0, 1);
    grid->addWidget(gbxActiveSW, 0, 2);
    auto* upgrader = new QHBoxLayout;
    upgrader->addWidget(Label(tbsStatus, "lblUpgraderVersionCaption", QStringLiteral("Upgrader Version:")));
    upgrader->addWidget(Label(tbsStatus, "lblUpgraderVersion"));
    grid->addLayout(upgrader, 1, 2);

    // Makes the firmware boxes with names such as lblPendingFWVersion, lblPendingFWCheck and
    // lblPendingFWDT. Only the caption of the date differs between pending and active.
    const auto firmware = [&](const QString& title, const char* name, const QString& prefix, const QString& dtCaption) {
        return PairBox(tbsStatus, title, name, prefix,
                       {QStringLiteral("Version"), QStringLiteral("Check"), QStringLiteral("DT")},
                       {QStringLiteral("Version:"), QStringLiteral("Checksum:"), dtCaption});
    };
    gbxPendingFW = firmware(QStringLiteral(" Pending Firmware "), "gbxPendingFW", QStringLiteral("lblPendingFW"),
                            QStringLiteral("Downloaded:"));
    gbxActiveFW = firmware(QStringLiteral(" Active Firmware "), "gbxActiveFW", QStringLiteral("lblActiveFW"),
                           QStringLiteral("Live since:"));
    grid->addWidget(gbxPendingFW, 0, 3);
    grid->addWidget(gbxActiveFW, 1, 3);
    btnActivatePendingSW = Named(new QPushButton(QStringLiteral("Activate"), tbsStatus), "btnActivatePendingSW");
    grid->addWidget(btnActivatePendingSW, 2, 3, Qt::AlignRight);
    connect(btnActivatePendingSW, &QPushButton::clicked, this, &TfrProgramDevice::btnActivatePendingSWClick);

    auto* k8 = new QVBoxLayout(tbsK8Status);
    const auto k8box = [&](const QString& title, const char* name, const char* prefix, const QString& dtCaption) {
        k8->addWidget(PairBox(tbsK8Status, title, name, QString::fromLatin1(prefix),
                              {QStringLiteral("Version"), QStringLiteral("DT")}, {QStringLiteral("Version:"), dtCaption}));
    };
    k8box(QStringLiteral("Pending Firmware"), "gbxK8PendingFirmware", "lblK8PendingFW", QStringLiteral("Downloaded:"));
    k8box(QStringLiteral("Active Firmware"), "gbxK8ActiveFirmware", "lblK8ActiveFW", QStringLiteral("Live since:"));
    btnK8ActivatePendingSW = Named(new QPushButton(QStringLiteral("Activate"), tbsK8Status), "btnK8ActivatePendingSW");
    k8->addWidget(btnK8ActivatePendingSW, 0, Qt::AlignRight);
    k8->addStretch();
    // Both Activate buttons lead to the same handler, which tells the models apart by the logger
    // type and not by the button pressed.
    connect(btnK8ActivatePendingSW, &QPushButton::clicked, this, &TfrProgramDevice::btnActivatePendingSWClick);

    pgcProgram->addWidget(tbsStatus);
}

// Builds the page on which the user confirms or changes the detected variant and type. Its lists
// stay empty until PrepareAutoUpgrade fills them.
void TfrProgramDevice::BuildAutomaticPage()
{
    tbsAutomatic = Named(new QWidget(pgcProgram), "tbsAutomatic");
    auto* v = new QVBoxLayout(tbsAutomatic);
    lblAutoTypePrompt = Label(tbsAutomatic, "lblAutoTypePrompt",
                              QStringLiteral("Vantelo 3 has detected the following program configuration:"));
    lblAutoTypePrompt->setWordWrap(true);
    v->addWidget(lblAutoTypePrompt);
    auto* g = new QGridLayout;
    g->addWidget(Label(tbsAutomatic, "lblAutoVariant", QStringLiteral("Variant:")), 0, 0);
    cboAutoVariant = Named(new QComboBox(tbsAutomatic), "cboAutoVariant");
    g->addWidget(cboAutoVariant, 0, 1);
    g->addWidget(Label(tbsAutomatic, "lblAutoType", QStringLiteral("Type:")), 1, 0);
    cboAutoType = Named(new QComboBox(tbsAutomatic), "cboAutoType");
    g->addWidget(cboAutoType, 1, 1);
    v->addLayout(g);
    v->addWidget(Label(tbsAutomatic, "lblAutoTypeSelectPrompt", QStringLiteral("Select a different configuration if required.")));
    lblAutoUpgradeStartPrompt = Label(tbsAutomatic, "lblAutoUpgradeStartPrompt",
                                      QStringLiteral("To load the selected programs to the device, click OK."));
    v->addWidget(lblAutoUpgradeStartPrompt);
    auto* buttons = new QHBoxLayout;
    btnAutoOK = Named(new QPushButton(QStringLiteral("OK"), tbsAutomatic), "btnAutoOK");
    btnAutoCancel = Named(new QPushButton(QStringLiteral("Cancel"), tbsAutomatic), "btnAutoCancel");
    buttons->addWidget(btnAutoOK);
    buttons->addWidget(btnAutoCancel);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    // Any change of either list, by the user or by code, rechecks OK. PrepareAutoUpgrade blocks
    // these signals while it refills both lists and makes the check itself at the end.
    connect(cboAutoVariant, &QComboBox::currentIndexChanged, this, &TfrProgramDevice::CheckAutoOKEnabled);
    connect(cboAutoType, &QComboBox::currentIndexChanged, this, &TfrProgramDevice::CheckAutoOKEnabled);
    // The activated signal comes only from a choice the user makes, not from setCurrentIndex.
    // Filling the lists in code therefore does not rebuild the types and lose the one just
    // detected.
    connect(cboAutoVariant, &QComboBox::activated, this, &TfrProgramDevice::cboAutoVariantClick);
    connect(btnAutoOK, &QPushButton::clicked, this, &TfrProgramDevice::btnAutoOKClick);
    // Cancel returns to the status page by reading the logger again, so without a connection it
    // ends on the blank page. While an upgrade runs it does nothing.
    connect(btnAutoCancel, &QPushButton::clicked, this, [this] {
        if (!UpgradeInProgress)
            RefreshProgramStatus();
    });
    pgcProgram->addWidget(tbsAutomatic);
}

void TfrProgramDevice::BuildManualPages()
{
    tbsManual = Named(new QWidget(pgcProgram), "tbsManual");
    auto* grid = new QGridLayout(tbsManual);
    grid->addWidget(Label(tbsManual, "Label5", QStringLiteral("Select the files to send to the device:")), 0, 0, 1, 2);
    // Adds one file field with its browse button. The kind is 0 for a software bank, 1 for
    // firmware and 2 for OpenAT, and PickFile works from the same numbers. The bank counts only
    // for kind 0; the others pass 0.
    const auto row = [this](QGroupBox* box, QGridLayout* g, int r, const char* label, const QString& caption,
                            QLineEdit*& edit, const char* editName, const char* buttonName, int kind, int bank) {
        if (label)
            g->addWidget(Label(box, label, caption), r, 0);
        edit = Named(new QLineEdit(box), editName);
        // A file field without a label of its own (its box's include check
        // box says what it is) is named for a screen reader.
        if (!label)
            edit->setAccessibleName(caption);
        auto* button = Named(new QPushButton(QStringLiteral("..."), box), buttonName);
        g->addWidget(edit, r, 1);
        g->addWidget(button, r, 2);
        connect(edit, &QLineEdit::textChanged, this, &TfrProgramDevice::CheckManualOKEnabled);
        // The kind and bank are captured by value because the handler outlives this call. The
        // field itself is not passed: PickFile finds it again from these numbers and the model.
        connect(button, &QPushButton::clicked, this, [this, kind, bank] { PickFile(kind, bank); });
    };
    cbxIncludeSoftware = Named(new QCheckBox(QStringLiteral("Upgrade Software"), tbsManual), "cbxIncludeSoftware");
    cbxIncludeSoftware->setChecked(true);
    gbxManualSoftware = Named(new QGroupBox(tbsManual), "gbxManualSoftware");
    auto* sg = new QGridLayout(gbxManualSoftware);
    row(gbxManualSoftware, sg, 0, "lblBank1", QStringLiteral("Bank 1:"), edtBank1, "edtBank1", "btnBank1", 0, 1);
    row(gbxManualSoftware, sg, 1, "lblBank2", QStringLiteral("Bank 2:"), edtBank2, "edtBank2", "btnBank2", 0, 2);
    row(gbxManualSoftware, sg, 2, "lblBank3", QStringLiteral("Bank 3:"), edtBank3, "edtBank3", "btnBank3", 0, 3);
    // Banks 2 and 3 start hidden, label, field and button together. ShowManualUpgrade shows them
    // when ManualBankCount says the model has that many.
    SetSet({QStringLiteral("lblBank2"), QStringLiteral("edtBank2"), QStringLiteral("btnBank2"),
            QStringLiteral("lblBank3"), QStringLiteral("edtBank3"), QStringLiteral("btnBank3")},
           false);
    cbxIncludeFirmware = Named(new QCheckBox(QStringLiteral("Upgrade Firmware"), tbsManual), "cbxIncludeFirmware");
    gbxManualFirmware = Named(new QGroupBox(tbsManual), "gbxManualFirmware");
    row(gbxManualFirmware, new QGridLayout(gbxManualFirmware), 0, nullptr, QStringLiteral("Firmware File"), edtFirmware,
        "edtFirmware", "btnFirmware", 1, 0);
    cbxIncludeOpenAT = Named(new QCheckBox(QStringLiteral("Upgrade OpenAT"), tbsManual), "cbxIncludeOpenAT");
    gbxManualOpenAT = Named(new QGroupBox(tbsManual), "gbxManualOpenAT");
    row(gbxManualOpenAT, new QGridLayout(gbxManualOpenAT), 0, nullptr, QStringLiteral("OpenAT File"), edtOpenAT,
        "edtOpenAT", "btnOpenAT", 2, 0);
    lblOpenATNote = Label(tbsManual, "lblOpenATNote");
    lblOpenATNote->setWordWrap(true);
    lblOpenATNote->setVisible(false);
    // A section that is switched off keeps its room, and both columns keep
    // their share, so no include box moves under the pointer when another
    // is clicked.
    for (QWidget* w : {static_cast<QWidget*>(gbxManualSoftware), static_cast<QWidget*>(gbxManualFirmware),
                       static_cast<QWidget*>(gbxManualOpenAT), static_cast<QWidget*>(lblOpenATNote)}) {
        // sizePolicy returns a copy, so the changed policy has to be set back on the widget to
        // take effect.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Matches the include boxes, of which only the software one starts ticked. A group and its box
    // must agree, since the handler below changes the group only on a click.
    gbxManualFirmware->setVisible(false);
    gbxManualOpenAT->setVisible(false);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(cbxIncludeSoftware, 1, 0);
    // Spans rows 2 to 5, so the three bank fields stand beside the firmware group, the OpenAT box,
    // its group and its note without stretching the rows of the right column.
    grid->addWidget(gbxManualSoftware, 2, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(cbxIncludeFirmware, 1, 1);
    grid->addWidget(gbxManualFirmware, 2, 1);
    grid->addWidget(cbxIncludeOpenAT, 3, 1);
    grid->addWidget(gbxManualOpenAT, 4, 1);
    grid->addWidget(lblOpenATNote, 5, 1);
    grid->addWidget(Label(tbsManual, "Label8", QStringLiteral("To load the selected programs to the device, click OK.")),
                    6, 0, 1, 2);
    btnManualOK = Named(new QPushButton(QStringLiteral("OK"), tbsManual), "btnManualOK");
    btnManualCancel = Named(new QPushButton(QStringLiteral("Cancel"), tbsManual), "btnManualCancel");
    // OK and Cancel sit at the left at their own width.
    auto* manualButtons = new QHBoxLayout;
    manualButtons->addWidget(btnManualOK);
    manualButtons->addWidget(btnManualCancel);
    manualButtons->addStretch();
    grid->addLayout(manualButtons, 7, 0, 1, 2);
    // Why OK is off: the file it waits for.
    lblManualMissing = Label(tbsManual, "lblManualMissing");
    lblManualMissing->setWordWrap(true);
    lblManualMissing->setVisible(false);
    grid->addWidget(lblManualMissing, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    for (auto [box, group] : {std::pair{cbxIncludeSoftware, gbxManualSoftware}, std::pair{cbxIncludeFirmware, gbxManualFirmware},
                              std::pair{cbxIncludeOpenAT, gbxManualOpenAT}}) {
        // The clicked signal is not sent by setChecked. Code that changes a tick therefore has to
        // show or hide the group itself, as ShowManualUpgrade and OfferOpenATWhereItWorks do. The
        // pointers are copied into the handler because the loop variables are gone when it runs.
        connect(box, &QCheckBox::clicked, this, [this, box = box, group = group] {
            group->setVisible(box->isChecked());
            CheckManualOKEnabled();
        });
    }

    tbsK8Manual = Named(new QWidget(pgcProgram), "tbsK8Manual");
    auto* k8 = new QVBoxLayout(tbsK8Manual);
    k8->addWidget(Label(tbsK8Manual, "Label22", QStringLiteral("Select firmware to send to device:")));
    // The K8 page has a firmware field of its own, yet passes the same kind 1 as the other page;
    // PickFile and RequestOf choose between the two fields by model.
    auto* k8box = Named(new QGroupBox(tbsK8Manual), "gbxK8ManualFirmware");
    row(k8box, new QGridLayout(k8box), 0, nullptr, QStringLiteral("Firmware File"), edtK8Firmware, "edtK8Firmware",
        "btnK8Firmware", 1, 0);
    k8->addWidget(k8box);
    btnK8ManualOK = Named(new QPushButton(QStringLiteral("OK"), tbsK8Manual), "btnK8ManualOK");
    btnK8ManualCancel = Named(new QPushButton(QStringLiteral("Cancel"), tbsK8Manual), "btnK8ManualCancel");
    k8->addWidget(btnK8ManualOK);
    k8->addWidget(btnK8ManualCancel);
    lblK8ManualMissing = Label(tbsK8Manual, "lblK8ManualMissing");
    lblK8ManualMissing->setWordWrap(true);
    lblK8ManualMissing->setVisible(false);
    k8->addWidget(lblK8ManualMissing);
    k8->addStretch();
    // Both pages share one handler for OK and one for Cancel. The OK handler works out from the
    // logger type which pair of buttons it has to switch.
    for (QPushButton* ok : {btnManualOK, btnK8ManualOK})
        connect(ok, &QPushButton::clicked, this, &TfrProgramDevice::btnManualOKClick);
    for (QPushButton* cancel : {btnManualCancel, btnK8ManualCancel})
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (!UpgradeInProgress)
                RefreshProgramStatus();
        });

    // The remaining pages join the stack here, including the two that BuildStatusPage created.
    // Only from now on can setCurrentWidget reach each of them.
    pgcProgram->addWidget(tbsManual);
    pgcProgram->addWidget(tbsBlank);
    pgcProgram->addWidget(tbsK8Status);
    pgcProgram->addWidget(tbsK8Manual);
}

// Shows or hides widgets by object name, searching the whole frame. A name without a widget is
// skipped without a word, so a misspelt one shows up only as a widget that does not follow its
// group.
void TfrProgramDevice::SetSet(const QStringList& names, bool visible)
{
    for (const QString& name : names)
        if (auto* w = findChild<QWidget*>(name))
            w->setVisible(visible);
}

// Without a device object the answer is no. ConnectionClosed and the closer from
// RestartingLinkCloser rely on that: setting the pointer to null is enough to make the screen
// count as disconnected.
bool TfrProgramDevice::IsConnected() const
{
    return LoggerComms && LoggerComms->Connected();
}

// Gives 0 when there is no profile. No model branch in this code uses 0, so callers need no extra
// test before they compare.
int TfrProgramDevice::LoggerType() const
{
    return LoggerProfile ? LoggerProfile->Type : 0;
}

// The window's prompter wins whenever there is one, and it is looked up anew at each call.
// Otherwise a prompter of the frame's own is made at the first question and kept for the next
// ones, so the reference returned stays good after the call.
TPrompter& TfrProgramDevice::Prompts()
{
    if (WindowPrompter)
        return *WindowPrompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(this);
    return *FOwnPrompter;
}

// Put together anew for each status shown, so a changed locale or time option counts from the next
// read on. A window zone that is not valid falls back to the zone of the system.
TStatusFormat TfrProgramDevice::Format() const
{
    TStatusFormat f;
    f.Locale = QLocale();
    f.Zone = WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
    f.TimeOption = Globals().TimeOption;
    return f;
}

// Makes a source that the caller owns. The abort test is a function and not a value, so an Abort
// pressed during a transfer is seen by a later check. Callers use this only when no UpdateSource
// has been set.
std::unique_ptr<TUpdateSource> TfrProgramDevice::ServerSource()
{
    TClock& clock = WindowClock ? *WindowClock : SystemClock();
    return std::make_unique<THttpSource>(UpdateServerUrl(), QString::fromLatin1(kServerFolder), clock,
                                         [] { return Globals().AbortOperation; });
}

// Passes on no text, just the request in the last argument. It is called right after
// UpgradeInProgress is raised and again once it has dropped, because ActionUpdate bases its answer
// on that flag.
void TfrProgramDevice::StatusRefreshActions()
{
    if (OnStatus)
        OnStatus(this, QString(), false, false, true);
}

// Shows and hides groups of widgets by model. A case touches only the groups it names; the others
// keep the state they had, beginning with the one the build methods gave them. A new widget that
// some models lack needs an entry both where it is hidden and where it is shown.
void TfrProgramDevice::ApplyModelLayout(int type)
{
    const QStringList row1{QStringLiteral("lblBank1Number"), QStringLiteral("lblBank1Status")};
    const QStringList row2{QStringLiteral("lblBank2Number"), QStringLiteral("lblBank2Status")};
    const QStringList row3{QStringLiteral("lblBank3Number"), QStringLiteral("lblBank3Status")};
    const QStringList headings{QStringLiteral("Label12"), QStringLiteral("Label7"), QStringLiteral("Label15")};
    const QStringList software{QStringLiteral("gbxPendingSW"), QStringLiteral("gbxActiveSW")};
    const QStringList firmware{QStringLiteral("gbxPendingFW"), QStringLiteral("gbxActiveFW")};
    const QStringList activate{QStringLiteral("btnActivatePendingSW")};
    const QStringList upgrader{QStringLiteral("lblUpgraderVersionCaption"), QStringLiteral("lblUpgraderVersion")};
    const QStringList openAT{QStringLiteral("cbxIncludeOpenAT")};
    // Collects what belongs to banks 2 and 3 in both software boxes: two prefixes, two banks and
    // three columns give 12 value labels, and the four row numbers added below make 16 names.
    QStringList banks23;
    for (const QString& p : {QStringLiteral("lblPendingSW"), QStringLiteral("lblActiveSW")})
        for (int n = 2; n <= 3; ++n)
            banks23 << p + QStringLiteral("VersionBank%1").arg(n) << p + QStringLiteral("SizeBank%1").arg(n)
                    << p + QStringLiteral("Check%1").arg(n);
    banks23 << QStringLiteral("Label18") << QStringLiteral("Label19") << QStringLiteral("Label17")
            << QStringLiteral("Label21");
    const QStringList checks1{QStringLiteral("lblPendingSWCheckCaption"), QStringLiteral("lblPendingSWCheck1"),
                              QStringLiteral("lblActiveSWCheckCaption"), QStringLiteral("lblActiveSWCheck1")};
    const QStringList details{QStringLiteral("lblPendingSWMinFWCaption"), QStringLiteral("lblPendingSWMinFW"),
                              QStringLiteral("lblPendingSWDTCaption"),    QStringLiteral("lblPendingSWDT"),
                              QStringLiteral("lblActiveSWDTCaption"),     QStringLiteral("lblActiveSWDT")};
    const QStringList fwChecks{QStringLiteral("lblPendingFWCheckCaption"), QStringLiteral("lblPendingFWCheck"),
                               QStringLiteral("lblActiveFWCheckCaption"), QStringLiteral("lblActiveFWCheck")};
    const QStringList fwDates{QStringLiteral("lblPendingFWDT"), QStringLiteral("lblActiveFWDT")};
    const QStringList headerSoftware{QStringLiteral("Label6"), QStringLiteral("lblSoftware")};
    const QStringList headerBoot{QStringLiteral("Label24"), QStringLiteral("lblBootLoader")};

    switch (type) {
    // These models show bank states but no pending or active boxes and no Activate. Type 11 has
    // two banks, so its third row stays off.
    case 5: case 9: case 10: case 11:
        SetSet(row2, true);
        SetSet(row3, type != 11);
        SetSet(software + firmware + activate + upgrader, false);
        break;
    case 8:
        SetSet(software + firmware + activate + upgrader + openAT, false);
        break;
    // Single bank models with the full set of boxes: the tables are shown, and their rows for
    // banks 2 and 3 are then taken out.
    case 12: case 15:
        SetSet(software + firmware + activate + upgrader, true);
        SetSet(openAT + banks23, false);
        break;
    case 13: case 14:
        SetSet(row2 + row3 + software + firmware + activate + upgrader, true);
        break;
    // What remains of the software boxes is one row with version and size. The bank states,
    // checksums, dates and firmware boxes do not apply to these types.
    case 16: case 19:
        SetSet(row1 + row2 + row3 + headings + firmware + upgrader + banks23 + checks1 + details, false);
        SetSet(software + activate, true);
        break;
    // The header lends its software and boot loader labels to these types, the first under another
    // caption. Their versions appear on tbsK8Status, which RefreshProgramStatus picks by type.
    case 17: case 18:
        SetSet(row1 + row2 + row3 + headings + software + upgrader + fwChecks, false);
        SetSet(firmware + activate + fwDates + headerSoftware + headerBoot, true);
        Label6->setText(QStringLiteral("Solar Reg FW:"));
        lblAutoUpgradeStartPrompt->setText(QStringLiteral("To load the latest firmware, click OK."));
        break;
    default:
        break;
    }
}

// Puts the screen back to its unread state and fits it to the profile. It does not read the
// logger's programs: the page stays blank until RefreshProgramStatus runs. It also serves after a
// command whose outcome calls for a fresh start, and is then called once the guard on
// UpgradeInProgress has ended.
void TfrProgramDevice::Initialise()
{
    lblDeviceName->clear();
    FrameName = QStringLiteral("PROGRAMDEVICE");
    UpgradeInProgress = false;
    pgcProgram->setCurrentWidget(tbsBlank);
    // Hidden before ApplyModelLayout runs, which shows the boot loader again for types 17 and 18.
    // In the other order those types would lose it.
    Label24->setVisible(false);
    lblBootLoader->setVisible(false);
    // The kept version block goes; the bank flags stay as the last status
    // read left them, so Start and Stop keep their state until a refresh.
    TProgramStatus fresh;
    fresh.AnyBankIdle = FStatus.AnyBankIdle;
    fresh.AnyBankRunning = FStatus.AnyBankRunning;
    FStatus = fresh;
    if (LoggerProfile) {
        ShowDevicePicture();
        // An unlisted model or a missing image leaves the name as cleared at the top, so the name
        // of an earlier device does not linger.
        if (const std::optional<TSiteName> site = SiteNameField(*LoggerProfile); site && site->Image)
            lblDeviceName->setText(FieldText(*site->Image, site->Offset, site->Width));
        ApplyModelLayout(LoggerProfile->Type);
    }
    // None without a data folder: the commands that need it stay off.
    ProgramsFolder = SubFolder(Globals().BaseFolder, QStringLiteral("Programs"));
    // Over a slow connection the live refresh is switched off and the first tick is not started.
    // Otherwise calling the handler directly starts the rhythm.
    const bool slow = LoggerProfile && LoggerProfile->Connection.SlowConnection;
    LiveRefresh = !slow;
    if (!slow)
        tmrFiveSecTimer();
}

void TfrProgramDevice::tmrFiveSecTimer()
{
    // The tick let go of a busy mark left on the device; the device's gate
    // is let go by the command that holds it, so the tick has nothing to do
    // but keep its rhythm.
    tmrFiveSec->stop();
    tmrFiveSec->start();
}

// The keys are object names. A key without a label is ignored, and a label the map does not
// mention keeps its text, so the map has to carry an entry for a value even when that value is
// blank.
void TfrProgramDevice::ShowTexts(const std::map<QString, QString>& texts)
{
    for (const auto& [name, text] : texts)
        if (auto* label = findChild<QLabel*>(name))
            label->setText(text);
}

void TfrProgramDevice::ShowDevicePicture()
{
    // A model without a picture leaves the one shown before; the device's
    // lamp is lit only while it is connected.
    const int picture = LoggerProfile ? DeviceImageIndex(LoggerProfile->Type, TImageUser::ProgrammingView) : -1;
    if (picture >= 0 && dmImages())
        imgDevice->setPixmap(dmImages()->Bitmap(picture, IsConnected()));
}

void TfrProgramDevice::ClearFigures()
{
    // Only what the device reported goes; captions, bank numbers and the
    // profile's site name stay.
    for (QWidget* area : {findChild<QWidget*>(QStringLiteral("pnlTop")), tbsStatus, tbsK8Status}) {
        for (QLabel* l : area->findChildren<QLabel*>()) {
            // The choice goes by name alone: lblActiveFWDT is emptied, while lblActiveFWDTCaption,
            // lblBank2Number and Label24 keep their texts. A new label for a reported value has to
            // follow this pattern to be emptied here.
            const QString name = l->objectName();
            if (name.startsWith(QLatin1String("lbl")) && !name.endsWith(QLatin1String("Caption"))
                && !name.endsWith(QLatin1String("Number")) && name != QLatin1String("lblDeviceName"))
                l->clear();
        }
    }
    // Unlike Initialise, this does not carry the bank flags over, so ActionUpdate no longer bases
    // Start and Stop on what an earlier read found. The logger type is kept because it comes from
    // the profile.
    TProgramStatus none;
    none.LoggerType = LoggerType();
    FStatus = none;
    btnActivatePendingSW->setEnabled(false);
    btnK8ActivatePendingSW->setEnabled(false);
    ShowDevicePicture();
}

// The pointer goes first, even in the middle of a command. That is why the command handlers test
// LoggerComms again after a run. The early return leaves the page to the running command, whose
// own refresh or restart then finds no connection.
void TfrProgramDevice::ConnectionClosed()
{
    LoggerComms = nullptr;
    if (UpgradeInProgress || Busy)
        return; // the running command ends on its own and then finds no device
    ClearFigures();
    pgcProgram->setCurrentWidget(tbsBlank);
}

// Reads the logger's programs and shows them. It is the common end of most commands and of Cancel.
// Without a profile nothing changes; without a connection the figures are cleared and the page
// goes blank.
void TfrProgramDevice::RefreshProgramStatus()
{
    if (!LoggerProfile)
        return;
    if (!IsConnected()) {
        // A device that is gone is not asked: the screen shows no figures.
        ClearFigures();
        pgcProgram->setCurrentWidget(tbsBlank);
        return;
    }
    // The status is read in one command.
    const TLoggerCommunication::TCommand command(LoggerComms);
    // Handlers such as ActionExecute and btnAutoOKClick call this with their own TCommand still
    // held. Their read-back depends on this second one being granted too; when it is refused, the
    // screen stays as it is.
    if (!command)
        return;
    const TCommandHold hold(*this);
    // The page is blank for the length of the read, so old figures are not taken for new ones. The
    // variant and comms labels are hidden as well, until the new status tells whether they apply.
    pgcProgram->setCurrentWidget(tbsBlank);
    for (QLabel* l : {lblVariantCaption, lblVariant, lblCommsTypeCaption, lblCommsType})
        l->setVisible(false);
    {
        // Busy covers the read alone. While it is up, ActionExecute refuses new commands and
        // ConnectionClosed leaves the page alone; it has dropped again before the results are
        // shown.
        TFlagGuard busy(Busy);
        FStatus = ReadProgramStatus(*LoggerComms, *LoggerProfile);
    }
    ShowTexts(ProgramStatusTexts(FStatus, Format()));
    ShowDevicePicture();
    const int type = LoggerProfile->Type;
    const bool variant = FStatus.Variant.has_value();
    lblVariantCaption->setVisible(variant);
    lblVariant->setVisible(variant);
    // Type 19 shows its comms type even when no variant was read. For the other types both pairs
    // depend on the variant.
    lblCommsTypeCaption->setVisible(variant || type == 19);
    lblCommsType->setVisible(variant || type == 19);
    if ((type >= 12 && type <= 16) || type == 19)
        btnActivatePendingSW->setEnabled(FStatus.ActivateEnabled());
    // A K8 restarts on Activate: only worth it with firmware pending.
    btnK8ActivatePendingSW->setEnabled(IsConnected() && FStatus.K8 && FStatus.K8->PendingFirmwareVersion != 0);
    // Chosen last, when texts and buttons are already in place, so the page appears complete.
    pgcProgram->setCurrentWidget(IsK8(type) ? tbsK8Status : tbsStatus);
    // Why a GT's stored generation is not offered for activation.
    if (FStatus.GT && FStatus.GT->PendingLeftBySwitch)
        Status(FormatText(Tr(Programmingstrings::GTLeftBySwitch), {GTFileName(type, FStatus.GT->PendingNumber),
                                                                   GTFileName(type, FStatus.GT->ActiveNumber)}));
}

// Copies what the rules need into a plain state and lets ProgramActionEnabled decide. An empty
// answer means the rules do not cover this action, and its state is then left alone. The tag
// tested is the same number that ActionExecute switches on.
void TfrProgramDevice::ActionUpdate(QAction& action)
{
    TProgramActionState s;
    s.Connected = IsConnected();
    s.ProgramsFolderSet = !ProgramsFolder.isEmpty();
    s.OperationRunning = UpgradeInProgress || Busy;
    s.LoggerType = LoggerType();
    s.AnyBankIdle = FStatus.AnyBankIdle;
    s.AnyBankRunning = FStatus.AnyBankRunning;
    if (const std::optional<bool> enabled = ProgramActionEnabled(action.data().toInt(), s))
        action.setEnabled(*enabled);
}

// Entry point for the screen's actions. A second command is turned away while one runs, whether
// that one raised UpgradeInProgress or Busy. An action without a number gives tag 0 and falls
// through to the default.
void TfrProgramDevice::ActionExecute(QAction& action)
{
    const int tag = action.data().toInt();
    if (UpgradeInProgress || Busy)
        return;
    const TCommandHold hold(*this);
    // Each of the screen's commands is one command on the device, its
    // questions and re-reads included.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    switch (tag) {
    case 202: RefreshProgramStatus(); break;
    case 221: PrepareAutoUpgrade(); break;
    case 222: CheckForNewVersions(); break;
    case 223: ShowManualUpgrade(); break;
    case 224: case 225: case 226: case 227:
        if (!LoggerComms)
            break;
        // What the device did is read back and shown, so the page and Start
        // and Stop follow the device; a command that failed leaves its
        // state unknown, and the screen starts afresh.
        switch (RunProgramCommand(tag, *LoggerComms, Prompts())) {
        // Nothing happened on the logger, so the page and the figures read before still hold.
        case TAfterProgramCommand::Unchanged: break;
        case TAfterProgramCommand::Rebuild: Initialise(); break;
        case TAfterProgramCommand::NotKnown:
            // The logger may have acted on it: neither the figures read
            // before nor Start and Stop that follow them stand until a
            // refresh reads the logger again.
            Initialise();
            ClearFigures();
            break;
        // The text is made after the refresh, so it tells the state the logger reported and not
        // the one that was asked for.
        case TAfterProgramCommand::ReadBack:
            RefreshProgramStatus();
            if (tag == 225 || tag == 226)
                Status(ProgramsStateText(FStatus));
            break;
        }
        break;
    case 301: case 305: {
        if (!LoggerComms)
            break;
        // Declared outside the block because it is needed after the guard has ended. It is worked
        // out inside, straight after the run, while the result can still be matched with the
        // device object.
        bool partSent = false;
        {
            TFlagGuard running(UpgradeInProgress);
            StatusRefreshActions();
            const TResultCode r = RunConversion(tag, *LoggerComms, ProgramsFolder, Prompts());
            partSent = LoggerComms && AbortedAfterPartWent(*LoggerComms, r);
        }
        // Runs whatever the outcome was, so that the layout follows the type the profile has now.
        // The flag has dropped by then, and the later StatusRefreshActions sees the command as
        // ended.
        Initialise();
        // Part of it went: nothing read before stands until Refresh.
        if (partSent)
            ClearFigures();
        StatusRefreshActions();
        break;
    }
    default: break;
    }
}

// Looks for a newer package on request and offers it. It changes what is held on this computer and
// does not touch the upgrade pages, which read the catalogue again when they need it.
void TfrProgramDevice::CheckForNewVersions()
{
    if (!LoggerProfile)
        return;
    const TCommandHold hold(*this);
    // The package it may bring is what an upgrade sends: no upgrade starts
    // while it comes.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // Declared before the context because c.Server is only a plain pointer. The source has to live
    // until OfferDevicePackage has returned.
    std::unique_ptr<TUpdateSource> own;
    TPackageOfferContext c;
    // An explicit check asks the update server unless the installer folder is chosen.
    c.InstallerLoc = ReadRegInt(QStringLiteral("InstallerLoc"), 0) == 2 ? 2 : 0;
    c.InstallerFolder = ReadRegString(QStringLiteral("InstallerLocPath"), QString());
    if (c.InstallerLoc == 0) {
        if (!UpdateSource)
            own = ServerSource();
        c.Server = UpdateSource ? UpdateSource : own.get();
    }
    c.BaseFolder = Globals().BaseFolder;
    c.ProgramsFolder = ProgramsFolder;
    c.Model = CatalogueModelName(LoggerProfile->Type);
    c.ModelText = FieldText(LoggerProfile->CalibrationBlock, 0, 16);
    // A device that has not told its model text yet is named as the
    // catalogue names it, never with a gap in the sentence.
    if (c.ModelText.trimmed().isEmpty())
        c.ModelText = c.Model;
    // Called back while OfferDevicePackage works. When DownloadProgressText has nothing to say,
    // the last text stays in place.
    c.PackageProgress = [this](qint64 done, qint64 total) {
        if (const std::optional<QString> text = DownloadProgressText(done, total))
            Status(*text);
        // repaint draws at once, while update would wait for an event loop that may not get its
        // turn during the transfer.
        repaint();
    };
    c.OnlineCheck = OnlineCheckShown();
    // The screen's own check says nothing when the package went in.
    c.SayInstalled = false;
    // A check that failed says so and nothing more: it found no answer.
    (void)OfferDevicePackage(c, Prompts());
    Status(QString());
}

// Returns a handler to be called with true before the request and with false after it. The page to
// return to is kept inside the handler, which is why it is mutable and why each check asks for a
// new one. A false without a true before it only clears the status text.
std::function<void(bool)> TfrProgramDevice::OnlineCheckShown()
{
    return [this, shown = static_cast<QWidget*>(nullptr)](bool running) mutable {
        if (running) {
            // Has to be read before the switch to the blank page; otherwise the blank page itself
            // would be restored afterwards.
            shown = pgcProgram->currentWidget();
            pgcProgram->setCurrentWidget(tbsBlank);
            Status(Tr(Programstrings::OnlineCheck));
            // Drawn before the request holds the screen.
            ProcessPendingEvents();
            return;
        }
        if (shown)
            pgcProgram->setCurrentWidget(shown);
        Status(QString());
    };
}

// Fills the Auto Upgrade page in steps: detect the variant and comms type, look for a newer
// package where the settings call for it, then build the choices from the catalogue held. No
// program is sent here; that waits for OK.
void TfrProgramDevice::PrepareAutoUpgrade()
{
    if (!LoggerProfile)
        return;
    const TCommandHold hold(*this);
    // The device's variant, the package download and the choices made from
    // it are one command: OK cannot start an upgrade from the catalogue
    // being replaced.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // Made current before the check on purpose: the handler from OnlineCheckShown remembers the
    // page it finds and returns to it when the request is over.
    pgcProgram->setCurrentWidget(tbsAutomatic);
    const int type = LoggerProfile->Type;
    const QString model = CatalogueModelName(type);
    // The K9 FX's variant is in its version block: read it when no refresh
    // has brought it since the screen was initialised.
    if (type == 13 && !FStatus.Fx && LoggerComms) {
        TFlagGuard busy(Busy);
        FStatus = ReadProgramStatus(*LoggerComms, *LoggerProfile);
    }
    const QString variant = DetectSoftwareVariant(model, *LoggerProfile, FStatus.Fx);
    // Needs the variant found just before. It is also given the text of lblCommsType, which comes
    // from the last status read and is empty after ClearFigures.
    const QString comms = DetectCommsType(variant, *LoggerProfile, FStatus.Fx, lblCommsType->text(), &Prompts());

    // A load that fails is not reported here. If no variants come of it, the heading set further
    // down tells the user.
    TUpdateCatalogue local;
    (void)local.Load(JoinPath(ProgramsFolder, QString::fromLatin1(kCatalogueFileName)));
    const int loc = ReadRegInt(QStringLiteral("InstallerLoc"), 0);
    bool checkFailed = false;
    // With any other setting there is no check: checkFailed stays false and the choices come from
    // the programs already held. CheckForNewVersions differs here, as it treats such a setting as
    // 0 and asks the server.
    if (loc == 0 || loc == 2) {
        std::unique_ptr<TUpdateSource> own;
        TPackageOfferContext c;
        c.InstallerLoc = loc;
        c.InstallerFolder = ReadRegString(QStringLiteral("InstallerLocPath"), QString());
        if (loc == 0) {
            if (!UpdateSource)
                own = ServerSource();
            c.Server = UpdateSource ? UpdateSource : own.get();
        }
        c.BaseFolder = Globals().BaseFolder;
        c.ProgramsFolder = ProgramsFolder;
        c.Model = model;
        // The question names the model as the catalogue does ("TamrixK9FX").
        c.ModelText = model;
        c.OnlineCheck = OnlineCheckShown();
        c.SayNothingNew = false;
        c.SayInstalled = false;
        // A package that went in brings its own catalogue: the choices come
        // from it, so a first download leaves no empty lists behind.
        const TPackageOffer offer = OfferDevicePackage(c, Prompts());
        // A failed check changes only the heading. The choices are still made from the local
        // catalogue, so programs held on this computer can be loaded without the server.
        checkFailed = offer == TPackageOffer::CheckFailed;
        if (offer == TPackageOffer::Installed)
            (void)local.Load(JoinPath(ProgramsFolder, QString::fromLatin1(kCatalogueFileName)));
        Status(QString());
    }
    const TAutoUpgradeChoices choices = AutoUpgradeChoices(local, model, variant, comms);
    // The page says what it stands on: a check that failed is never shown
    // as a detected configuration over empty lists.
    const bool nothingHeld = choices.Variants.isEmpty() && !IsK8(type);
    // The case that needs both conditions is tested first, since either of the single tests below
    // would also match it and hide half of the reason.
    lblAutoTypePrompt->setText(nothingHeld && checkFailed ? Tr(Programmingstrings::AutoCheckFailedNothingHeld)
                               : nothingHeld              ? Tr(Programmingstrings::AutoNothingHeld)
                               : checkFailed              ? Tr(Programmingstrings::AutoCheckFailedLocalChoices)
                                                          : QStringLiteral("Vantelo 3 has detected the following program configuration:"));
    // With nothing held the lists and their prompts go, leaving the heading alone. The same loop
    // brings them back at the next visit once there are programs.
    for (QWidget* w : {static_cast<QWidget*>(cboAutoVariant), static_cast<QWidget*>(cboAutoType),
                       findChild<QWidget*>(QStringLiteral("lblAutoVariant")),
                       findChild<QWidget*>(QStringLiteral("lblAutoType")),
                       findChild<QWidget*>(QStringLiteral("lblAutoTypeSelectPrompt")),
                       static_cast<QWidget*>(lblAutoUpgradeStartPrompt)})
        w->setVisible(!nothingHeld);
    // Blocked so that OK is not judged on half filled lists; clear, addItems and setCurrentIndex
    // would each set off a check. The call at the end makes up for it with one check.
    const QSignalBlocker b1(cboAutoVariant);
    const QSignalBlocker b2(cboAutoType);
    cboAutoVariant->clear();
    cboAutoVariant->addItems(choices.Variants);
    cboAutoVariant->setCurrentIndex(choices.VariantIndex);
    cboAutoType->clear();
    cboAutoType->addItems(choices.CommsTypes);
    cboAutoType->setCurrentIndex(choices.CommsTypeIndex);
    CheckAutoOKEnabled();
}

void TfrProgramDevice::CheckAutoOKEnabled()
{
    // The K8 types have nothing to choose, so OK does not depend on the lists. A click during an
    // upgrade is still turned away by btnAutoOKClick.
    if (IsK8(LoggerType())) {
        btnAutoOK->setEnabled(true);
        return;
    }
    btnAutoOK->setEnabled(!cboAutoVariant->currentText().isEmpty() && !cboAutoType->currentText().isEmpty()
                          && !UpgradeInProgress);
}

// Offers the types that belong to the variant just picked. The catalogue is loaded again from
// disk, so the list follows the package as it stands now, and its children are looked up by model
// and then by variant.
void TfrProgramDevice::cboAutoVariantClick()
{
    if (cboAutoVariant->currentIndex() < 0 || !LoggerProfile)
        return;
    const QString model = CatalogueModelName(LoggerProfile->Type);
    const QString variant = cboAutoVariant->currentText();
    TUpdateCatalogue local;
    (void)local.Load(JoinPath(ProgramsFolder, QString::fromLatin1(kCatalogueFileName)));
    QStringList types = local.Root().Child(model).Child(variant).ChildNames();
    // Shortens the list in place to suit the profile and the modem found, so it has to run before
    // the list goes into the box.
    TrimModemChoices(types, model, variant, *LoggerProfile, K9FXCellularModem(*LoggerProfile, FStatus.Fx));
    cboAutoType->clear();
    cboAutoType->addItems(types);
    // Adding items to an empty box selects the first one. Setting -1 undoes that: after a change
    // of variant the user has to pick a type, and OK stays off until then.
    cboAutoType->setCurrentIndex(-1);
    CheckAutoOKEnabled();
}

// Runs the automatic upgrade: copy the package, learn the versions on the device, settle which
// files to send, send them and read the result back. Each step before the sending can end the
// method with the device unchanged.
void TfrProgramDevice::btnAutoOKClick()
{
    if (UpgradeInProgress)
        return;
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    if (!IsConnected()) {
        Prompts().ShowMessageBox(Tr(Programstrings::ProgramOKNoDevice), TDialogType::Confirmation, TButton::Ok);
        return;
    }
    const int type = LoggerType();
    const bool k8 = IsK8(type);
    if (!k8 && (cboAutoVariant->currentIndex() < 0 || cboAutoType->currentIndex() < 0))
        return;
    const QString model = CatalogueModelName(type);
    // For the K8 types these fixed names stand in for the two lists and lead to their one place in
    // the package.
    const QString variant = k8 ? QStringLiteral("Standard") : cboAutoVariant->currentText();
    const QString commsType = k8 ? QStringLiteral("Cellular") : cboAutoType->currentText();
    // The upgrade works from its own copy of the package, taken whole now:
    // the versions asked about and every file sent come from it, whatever
    // another window or program installs meanwhile.
    TCommandFiles copy(ProgramsFolder);
    if (!copy.TakePackage(model, variant, commsType, false)) {
        Prompts().ShowMessageBox(Tr(Programmingstrings::ProgramFilesNotTaken).replace(QLatin1String("%s"), copy.Problem()),
                                 TDialogType::Error, TButton::Ok);
        return;
    }
    // A Brellow GT's running generation is what its module says now.
    std::optional<TDeviceVersions> device = DeviceVersionsOf(*LoggerProfile);
    // The versions from the profile are replaced for these two types by what the device answers
    // now. If no answer comes, device is empty and the upgrade ends before any file is chosen.
    if (type == 16 || type == 19)
        device = GTDeviceVersions(*LoggerComms, *LoggerProfile, Prompts());
    if (!device)
        return;
    // The files are picked from the folder of the copy, so copy has to stay alive until
    // RunAutoUpgrade has returned. If neither software nor firmware is picked there is nothing to
    // send, and no flag has been raised yet.
    const TProgramFiles files =
        SelectProgramFiles(copy.PackageFolder(), model, variant, commsType, *device, false, Prompts());
    if (files.SoftwareFiles.isEmpty() && files.FirmwareFile.isEmpty())
        return;
    const TCommandHold hold(*this);
    TResultCode r = TResultCode::Cancelled;
    {
        // The block ends the flag before StatusRefreshActions is called again; inside it, the
        // actions would still be judged as if an upgrade were running.
        TFlagGuard running(UpgradeInProgress);
        StatusRefreshActions();
        // The closer may run during this call and set LoggerComms to null, so the pointer is
        // tested again below before it is used.
        r = RunAutoUpgrade(*LoggerComms, type, files, Prompts(), RestartingLinkCloser(), &copy);
    }
    StatusRefreshActions();
    // Stopped by Abort once part of it went: the logger is not asked under
    // that Abort; the screen claims nothing until Refresh reads it.
    if (LoggerComms && AbortedAfterPartWent(*LoggerComms, r)) {
        Initialise();
        ClearFigures();
        return;
    }
    RefreshProgramStatus();
    // Only a K8 that took and activated its firmware restarts; a failure
    // has been told, naming its cause.
    if (IsK8(type) && r == TResultCode::Done && !IsConnected())
        Status(Tr(Programmingstrings::K8Restarting));
    else if (r == TResultCode::Done)
        TellFxActivated(type);
}

void TfrProgramDevice::TellFxActivated(int type)
{
    // What an FX model runs after an activation it took, as its status was
    // read back.
    if (type < 12 || type > 15 || !FStatus.Fx)
        return;
    // The versions come from FStatus, so a caller has to refresh it first, as both do. Other
    // types, and a status without a version block, return above without a text.
    Status(FormatText(Tr(Programmingstrings::FxActivated),
                      {VersionText(FStatus.Fx->ActiveFirmwareVersion), VersionText(FStatus.Fx->ActiveSoftwareVersion)}));
}

// Opens the manual page that suits the model and brings ticks, groups and bank fields into line
// before OK is judged. Files entered earlier stay in their fields.
void TfrProgramDevice::ShowManualUpgrade()
{
    const int type = LoggerType();
    if (IsK8(type)) {
        pgcProgram->setCurrentWidget(tbsK8Manual);
    } else {
        pgcProgram->setCurrentWidget(tbsManual);
        // The groups follow their boxes on a click only, so they are matched again here in case
        // code has changed a tick since.
        gbxManualFirmware->setVisible(cbxIncludeFirmware->isChecked());
        gbxManualOpenAT->setVisible(cbxIncludeOpenAT->isChecked());
    }
    const int banks = ManualBankCount(type);
    // The tests build on each other: three banks pass both and show fields 2 and 3, two banks pass
    // the first alone, and one bank passes neither.
    if (banks >= 2)
        SetSet({QStringLiteral("lblBank2"), QStringLiteral("edtBank2"), QStringLiteral("btnBank2")}, true);
    if (banks >= 3)
        SetSet({QStringLiteral("lblBank3"), QStringLiteral("edtBank3"), QStringLiteral("btnBank3")}, true);
    if (type == 16 || type == 19) {
        for (QCheckBox* box : {cbxIncludeFirmware, cbxIncludeOpenAT}) {
            box->setVisible(false);
            // Hiding a box does not clear it, and RequestOf reads the tick whether the box shows
            // or not. Without this, a hidden tick would ask for firmware or OpenAT on a model that
            // takes neither here.
            box->setChecked(false);
        }
        gbxManualFirmware->setVisible(false);
        gbxManualOpenAT->setVisible(false);
    }
    // Comes after the block above because it tests whether the OpenAT box is hidden. The check of
    // OK comes last because it reads the ticks that both steps may have cleared.
    OfferOpenATWhereItWorks(type);
    CheckManualOKEnabled();
}

void TfrProgramDevice::OfferOpenATWhereItWorks(int type)
{
    // OpenAT reaches the cellular module only through the logger's serial
    // line, and a Maxon module takes none: the box is offered only where it
    // can work, and otherwise the page says why.
    QString why;
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // page is not on screen, and the reason would then be missed. A hidden box gets no note.
    if (!cbxIncludeOpenAT->isHidden() && !IsK8(type) && LoggerProfile) {
        // The connection is tested first, so a type 13 with a Maxon module on another connection
        // is told about the serial line; the module is named only once that condition is met.
        if (LoggerProfile->Connection.Type != 3)
            why = Tr(Programmingstrings::OpenATNeedsSerial);
        else if (type == 13 && K9FXCellularModem(*LoggerProfile, FStatus.Fx) == QLatin1String("CellMaxon"))
            why = Tr(Programmingstrings::OpenATNotForMaxon);
    }
    if (!why.isEmpty()) {
        // The tick is cleared along with the group, since a box that is merely disabled would
        // still count in RequestOf. When the reason goes away the box can be used again but stays
        // clear.
        cbxIncludeOpenAT->setChecked(false);
        gbxManualOpenAT->setVisible(false);
    }
    cbxIncludeOpenAT->setEnabled(why.isEmpty());
    lblOpenATNote->setText(why);
    lblOpenATNote->setVisible(!why.isEmpty());
}

namespace {
// Takes a snapshot of the page as plain values. The upgrade works from it, so edits made while the
// upgrade runs do not change what is sent. The same snapshot serves the check of OK, which keeps
// both on the same rules.
TManualUpgradeRequest RequestOf(const TfrProgramDevice& f, int type)
{
    TManualUpgradeRequest r;
    r.LoggerType = type;
    r.Software = f.cbxIncludeSoftware->isChecked();
    r.Firmware = f.cbxIncludeFirmware->isChecked();
    r.OpenAT = f.cbxIncludeOpenAT->isChecked();
    // Includes the fields of banks the model does not show. LoggerType goes with them, so the
    // receiver can tell how many count.
    r.BankFiles = {f.edtBank1->text(), f.edtBank2->text(), f.edtBank3->text()};
    r.FirmwareFile = IsK8(type) ? f.edtK8Firmware->text() : f.edtFirmware->text();
    r.OpenATFile = f.edtOpenAT->text();
    if (type == 13 && f.LoggerProfile)
        r.CellularModem = K9FXCellularModem(*f.LoggerProfile, f.ProgramStatus().Fx);
    r.ProgramsFolder = f.ProgramsFolder;
    return r;
}
} // namespace

// Judges OK from the page as it stands and tells the user what is still missing. It runs on each
// change of a file field, on clicks of the include boxes and after an upgrade; the K8 types use
// their own button and note.
void TfrProgramDevice::CheckManualOKEnabled()
{
    const int type = LoggerType();
    const TManualUpgradeRequest request = RequestOf(*this, type);
    const bool enabled = ManualOKEnabled(request, UpgradeInProgress);
    (IsK8(type) ? btnK8ManualOK : btnManualOK)->setEnabled(enabled);
    QLabel* why = IsK8(type) ? lblK8ManualMissing : lblManualMissing;
    if (!why)
        return;
    // Left empty when OK is on, which also hides the note. Only a refused request is asked for its
    // reason.
    const QString missing = enabled ? QString() : ManualOKMissing(request);
    why->setText(missing);
    why->setVisible(!missing.isEmpty());
}

// Sends the files chosen by hand. Nothing is asked of the page after the start: the request is
// complete before RunManualUpgrade gets control.
void TfrProgramDevice::btnManualOKClick()
{
    if (UpgradeInProgress || !LoggerComms)
        return;
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    const int type = LoggerType();
    QPushButton* ok = IsK8(type) ? btnK8ManualOK : btnManualOK;
    QPushButton* cancel = IsK8(type) ? btnK8ManualCancel : btnManualCancel;
    const TCommandHold hold(*this);
    TResultCode r = TResultCode::Cancelled;
    {
        TFlagGuard running(UpgradeInProgress);
        StatusRefreshActions();
        // Both buttons are switched off because the window stays live during the run. The flag
        // alone would stop a second start, but the buttons would still look usable.
        ok->setEnabled(false);
        cancel->setEnabled(false);
        r = RunManualUpgrade(*LoggerComms, RequestOf(*this, type), Prompts());
    }
    // Cancel comes back whatever the result was. OK goes through its check instead, and that has
    // to wait until the block has ended, because a raised UpgradeInProgress would keep it off.
    cancel->setEnabled(true);
    // OK follows the files as they stand now: the window stayed live while
    // the upgrade ran, and a file may have been cleared meanwhile.
    CheckManualOKEnabled();
    StatusRefreshActions();
    if (LoggerComms && AbortedAfterPartWent(*LoggerComms, r)) {
        Initialise();
        ClearFigures();
    }
    // Only a completed upgrade is read back here. After most other results the page stays open
    // with its files, ready for another try.
    if (r == TResultCode::Done) {
        RefreshProgramStatus();
        // The device's own result text is soon covered by the version read
        // that follows it; the result stays on show once the status is in,
        // and names an OpenAT part that loaded nothing.
        const bool openATMissing = LoggerComms && LoggerComms->OpenATNotLoaded();
        Status(Tr(openATMissing ? Loggercommunicationstrings::UpgradeOpenATNotLoaded
                                : Loggercommunicationstrings::UpgradeSuccess));
    }
}

// Lets the user choose a file for one field. Kind 1 goes to the field of the page in use, so type
// 17 fills edtK8Firmware and type 13 fills edtFirmware. The bank is looked at for kind 0 alone,
// where anything but 1 or 2 means the third field.
void TfrProgramDevice::PickFile(int kind, int bank)
{
    const int type = LoggerType();
    QLineEdit* target = kind == 0 ? (bank == 1 ? edtBank1 : bank == 2 ? edtBank2 : edtBank3)
        : kind == 1                ? (IsK8(type) ? edtK8Firmware : edtFirmware)
                                   : edtOpenAT;
    // The number becomes the enumeration by a plain cast, so the 0, 1 and 2 passed by
    // BuildManualPages have to stay in step with the order of TProgramFileKind.
    const QString filter = QtNameFilters(ProgramFileFilter(static_cast<TProgramFileKind>(kind), bank, type));
    const QString chosen = Prompts().OpenFileName(QString(), target->text(), filter);
    if (chosen.isEmpty())
        return;
    // An empty answer has returned above and left the old file in place. Setting the text sends
    // textChanged, which rechecks OK, so no call is needed here. The cursor then goes to the end,
    // where a long path shows its file name.
    target->setText(chosen);
    target->setCursorPosition(int(chosen.size()));
}

// Activates what is pending on the device, for both Activate buttons. RunActivation works from
// FStatus, so what it activates is what the last status read found.
void TfrProgramDevice::btnActivatePendingSWClick()
{
    if (!LoggerComms || Busy)
        return;
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    const TCommandHold hold(*this);
    btnActivatePendingSW->setEnabled(false);
    std::optional<TResultCode> activated;
    const int type = LoggerType();
    {
        // Raises Busy and not UpgradeInProgress, which is enough to hold off the screen's actions,
        // a second Activate and the clearing in ConnectionClosed.
        TFlagGuard busy(Busy);
        activated = RunActivation(*LoggerComms, FStatus, Prompts(), RestartingLinkCloser());
    }
    if (!activated)
        return;
    // Reads back after a failure as well as a success, so the page shows what the logger really
    // runs. The texts below are set afterwards and draw on this new status.
    RefreshProgramStatus();
    // Only a K8 that activated restarts; a failed activation has been told.
    if (IsK8(type) && *activated == TResultCode::Done && !IsConnected())
        Status(Tr(Programmingstrings::K8Restarting));
    else if (*activated == TResultCode::Done && (type == 16 || type == 19))
        TellGTSwitched(type);
    else if (*activated == TResultCode::Done)
        TellFxActivated(type);
}

// Names the generation the module runs according to the read-back. Nothing is said when number and
// size are both 0, which means none is running; a number of 0 with a size above 0 is still named.
void TfrProgramDevice::TellGTSwitched(int type)
{
    if (!FStatus.GT || (FStatus.GT->ActiveNumber == 0 && FStatus.GT->ActiveSize == 0))
        return;
    Status(FormatText(Tr(Programmingstrings::GTSwitched), {GTFileName(type, FStatus.GT->ActiveNumber)}));
}

// Builds the function that a run calls when a restart is about to end the link. Without a
// disconnect handler it returns an empty function, so the receiver has to test it before calling.
std::function<void()> TfrProgramDevice::RestartingLinkCloser()
{
    if (!OnDisconnect)
        return {};
    // The window closes its link as its Disconnect does, so that the
    // restart is no lost connection; the device object goes with it.
    return [this] {
        // The window's disconnect comes first, then the pointer is dropped. From then on
        // IsConnected answers no, which is what the callers test before they say that a K8 is
        // restarting.
        OnDisconnect();
        LoggerComms = nullptr;
    };
}
