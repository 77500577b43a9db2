#include "FactoryViewActions.h"

#include "Prompter.h"
#include "TableCsv.h"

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
    if (path.isEmpty())
        return;
    const TExportResult written = ExportTableCsv(model, path);
    if (!written.Ok)
        prompter->ShowError(written.Message);
}
