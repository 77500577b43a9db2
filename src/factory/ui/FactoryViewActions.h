#pragma once

#include <QDate>
#include <QString>

class QAbstractItemModel;
class QDateEdit;
class TPrompter;

// Steps the factory views share. A view without a prompter shows nothing.

// Shows text as an error or as information.
void ShowFactoryMessage(TPrompter* prompter, const QString& text, bool error);
// Asks for a CSV file and writes what the list shows into it; a failed
// write is a message. caption names the dialog.
void ExportListCsv(TPrompter* prompter, const QString& caption, const QAbstractItemModel& model);

// The lowest date of a PCB date edit: it stands for no date.
inline const QDate kUnsetPcbDate(1970, 1, 1);
// Readies a date edit for a packed PCB date: its lowest date says "Not set".
void PreparePcbDateEdit(QDateEdit* edit);
// Shows a packed PCB date (day x 1000 + month x 10 + year digit) as the date
// it gives in the decade of today (the PC's local date); 0 as "Not set"; a
// value no calendar holds (month 33, erased 0xFFFF) as the bytes it is,
// "(stored: 0xFFFF)", never as a made-up date.
void ShowPcbDate(QDateEdit* edit, quint16 packed, const QDate& today);
