/*
 * Lets the user remove a profile's locally stored data, either all of it or what falls in a
 * date-time range. Each showing by the program refills the range, and the check box switches the
 * range fields on or off. OK then works in a fixed order: test that the store can be cleared, ask
 * for confirmation, shift a range to device time where the model needs it, clear, and report.
 * Profile must be set before OK is pressed, because without it the button does nothing. OK closes
 * the dialog only after a clearing that succeeded; a refusal or failure leaves it open.
 */
#include "TfrmClearLocalData.h"
#include "FormBuddies.h"

#include "RegionalText.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "FormPosition.h"
#include "Globals.h"
#include "LocalDataClear.h"
#include "Prompter.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "texts/Miscellaneousstrings.h"

namespace {

constexpr int kDefaultRangeDays = 7;

// Fills the text's "%s" placeholders in order.
QString FillText(QString text, const QStringList& values)
{
    // Each pass replaces the first placeholder still left. Values beyond the last placeholder are
    // dropped, and placeholders beyond the last value stay in the text.
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace

TfrmClearLocalData::TfrmClearLocalData(QWidget* owner, TPrompter& prompter)
    : QDialog(owner), TimeOption(Globals().TimeOption), Zone(QTimeZone::systemTimeZone()), FPrompter(prompter)
{
    setObjectName(QStringLiteral("frmClearLocalData"));
    setWindowTitle(QStringLiteral("Clear Local Data"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label2 = new QLabel(QStringLiteral("Select options for clearing local data:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cbxClearAllData = new QCheckBox(QStringLiteral("Clear ALL local data"), this);
    cbxClearAllData->setObjectName(QStringLiteral("cbxClearAllData"));
    lblStartDT = new QLabel(QStringLiteral("Start:"), this);
    lblStartDT->setObjectName(QStringLiteral("lblStartDT"));
    lblEndDT = new QLabel(QStringLiteral("End:"), this);
    lblEndDT->setObjectName(QStringLiteral("lblEndDT"));
    const QString format = ShortDateFormatFullYear(QLocale()) + QStringLiteral(" HH:mm:ss");
    const auto makeEdit = [this, &format](const char* name) {
        auto* edit = new QDateTimeEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(format);
        edit->setCalendarPopup(true);
        return edit;
    };
    dtpStart = makeEdit("dtpStart");
    dtpEnd = makeEdit("dtpEnd");
    lblStartDT->setBuddy(dtpStart);
    lblEndDT->setBuddy(dtpEnd);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The clicked signal fires for the user's clicks and not for setChecked, so code that changes
    // the box must call the handler itself. FormShow calls it to bring the range fields in line
    // with the box.
    connect(cbxClearAllData, &QCheckBox::clicked, this, &TfrmClearLocalData::cbxClearAllDataClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmClearLocalData::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* range = new QGridLayout;
    range->addWidget(lblStartDT, 0, 0);
    range->addWidget(dtpStart, 0, 1);
    range->addWidget(lblEndDT, 1, 0);
    range->addWidget(dtpEnd, 1, 1);
    range->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label2);
    column->addWidget(cbxClearAllData);
    column->addLayout(range);
    column->addStretch(1);
    column->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 170)));
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

void TfrmClearLocalData::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Refilling on those would overwrite a range the user had already typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmClearLocalData::done(int result)
{
    // OK, Cancel and the window's close button all end here through accept or reject, so the
    // position is saved on each way out.
    SaveFormPosition(this);
    QDialog::done(result);
}

void TfrmClearLocalData::FormShow()
{
    RestoreFormPosition(this);
    // One reading of the clock serves both ends, so the range is exactly seven days: 15 March
    // 10:00 gives a start of 8 March 10:00.
    const QDateTime now = QDateTime::currentDateTime();
    dtpEnd->setDateTime(now);
    dtpStart->setDateTime(now.addDays(-kDefaultRangeDays));
    cbxClearAllDataClick();
}

void TfrmClearLocalData::cbxClearAllDataClick()
{
    const bool range = !cbxClearAllData->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblStartDT), static_cast<QWidget*>(dtpStart),
                       static_cast<QWidget*>(lblEndDT), static_cast<QWidget*>(dtpEnd)})
        w->setEnabled(range);
}

void TfrmClearLocalData::btnOkClick()
{
    if (!Profile)
        return;
    // Say at once when this profile's store cannot be cleared, before asking.
    TClearCode usable = TClearCode::Done;
    // An empty folder name means refusal, with the reason left in usable.
    if (ClearableDataFolder(*Profile, &usable).isEmpty()) {
        ShowRefusal(usable);
        return;
    }

    TClearResult result;
    if (cbxClearAllData->isChecked()) {
        if (!FPrompter.ConfirmDestructive(Tr(Miscellaneousstrings::ClearAllData)))
            return;
        result = ClearAllLocalData(*Profile);
    } else {
        // The prompt shows the times as typed, in local time. The shift to device time comes after
        // it, so that the user confirms the same values that stand in the fields.
        QDateTime start = dtpStart->dateTime();
        QDateTime end = dtpEnd->dateTime();
        const QLocale locale;
        if (!FPrompter.ConfirmDestructive(FillText(Tr(Miscellaneousstrings::ClearSomeData),
                                                   {DefaultDateTimeText(start, locale), DefaultDateTimeText(end, locale)})))
            return;
        if (StoresDeviceUtcTimes(Profile->Type)) {
            start = LocalToDeviceTime(TimeOption, start, Zone);
            end = LocalToDeviceTime(TimeOption, end, Zone);
        }
        result = ClearLocalDataRange(*Profile, StoreTime::FromDateTime(start), StoreTime::FromDateTime(end));
    }

    // Only Done closes the dialog. The clearing reports its own refusals, so those codes are
    // handled here even though the test above passed.
    switch (result.Code) {
    case TClearCode::Done:
        FPrompter.ShowInformation(Tr(Miscellaneousstrings::ClearedData));
        accept();
        return;
    case TClearCode::NoSerialNumber:
    case TClearCode::NoStoreFolder:
    case TClearCode::OutsideBase:
        ShowRefusal(result.Code);
        return;
    case TClearCode::Failed:
        FPrompter.ShowError(FillText(Tr(Miscellaneousstrings::ClearDataFailed),
                                     {result.Failed.join(QStringLiteral("\r\n"))}));
        return;
    }
}

void TfrmClearLocalData::ShowRefusal(TClearCode code)
{
    switch (code) {
    case TClearCode::NoSerialNumber: FPrompter.ShowError(Tr(Miscellaneousstrings::NoSerialNumberToClear)); return;
    case TClearCode::NoStoreFolder: FPrompter.ShowError(Tr(Miscellaneousstrings::NoLocalDataFolder)); return;
    case TClearCode::OutsideBase: FPrompter.ShowError(Tr(Miscellaneousstrings::LocalDataOutsideRoot)); return;
    // Neither code is a refusal, so they return without a message; btnOkClick reports both itself.
    case TClearCode::Done:
    case TClearCode::Failed: return;
    }
}
