#pragma once

#include <QString>

class QAbstractItemModel;
class TPrompter;

// Steps the factory views share. A view without a prompter shows nothing.

// Shows text as an error or as information.
void ShowFactoryMessage(TPrompter* prompter, const QString& text, bool error);
// Asks for a CSV file and writes what the list shows into it; a failed
// write is a message. caption names the dialog.
void ExportListCsv(TPrompter* prompter, const QString& caption, const QAbstractItemModel& model);
