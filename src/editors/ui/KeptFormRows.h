#pragma once

#include <initializer_list>

class QWidget;

// Rows of a form page that come and go with a choice (the Scaling Calculator
// button, the analogue range, the SDI-12 or Modbus device) keep their room
// while hidden, so that choosing moves no other field under the pointer.
//
// KeepRowRoom puts each given row's label and field (or its one spanning
// widget) into cells of the form that keep their room; the controls stay
// children of their page (a screen reader finds a field's label beside it)
// and are hidden and shown as before (setVisible). A control that is not in
// a form row is left as it is. Call it once the rows are in the form.
void KeepRowRoom(std::initializer_list<QWidget*> fields);

// Moves the row of `other` into the kept room of `kept`'s row, label on
// label and field on field: two rows that are never shown together (the
// SDI-12 and the Modbus device) then take the room of one.
void ShareRowRoom(QWidget* kept, QWidget* other);

// The label of the row that KeepRowRoom kept for this field; null for a
// field without a label or not kept.
[[nodiscard]] QWidget* KeptRowLabel(QWidget* field);
