/*
 * Helpers the factory views call: messages and the CSV export go through the prompter and do
 * nothing without one, while the PCB date helpers let a single date edit show a real date, no date
 * or a value that decodes to none.
 */
#include "FactoryViewActions.h"

#include "CalibrationBlock.h"
#include "FormatText.h"
#include "Prompter.h"
#include "TableCsv.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QDateEdit>

void ShowFactoryMessage(TPrompter* prompter, const QString& text, bool error)
{
    if (!prompter)
        return;
    if (error)
        prompter->ShowError(text);
    else
        prompter->ShowInformation(text);
}

void ExportListCsv(TPrompter* prompter, const QString& caption, const QAbstractItemModel& model)
{
    if (!prompter)
        return;
    const QString path = prompter->SaveFileName(caption, QString(), QStringLiteral("CSV files (*.csv)"));
    // Without a file name the export ends before the model is read.
    if (path.isEmpty())
        return;
    const TExportResult written = ExportTableCsv(model, path);
    if (!written.Ok)
        prompter->ShowError(written.Message);
}

void PreparePcbDateEdit(QDateEdit* edit)
{
    edit->setMinimumDate(kUnsetPcbDate);
    edit->setSpecialValueText(QStringLiteral("Not set"));
}

void ShowPcbDate(QDateEdit* edit, quint16 packed, const QDate& today)
{
    const std::optional<QDate> date = DecodePackedDate(static_cast<qint16>(packed), today);
    const bool held = !date && packed != 0;
    const QString heldText = FormatText(
        Tr(Cfgstr::HeldValue), {QStringLiteral("0x") + QString::number(packed, 16).toUpper().rightJustified(4, u'0')});
    edit->setSpecialValueText(held ? heldText : QStringLiteral("Not set"));
    edit->setToolTip(held ? heldText : QString());
    // Qt shows the special text only while the edit is at its minimum date, so a held value has to
    // land on kUnsetPcbDate too.
    edit->setDate(date ? *date : kUnsetPcbDate);
}
