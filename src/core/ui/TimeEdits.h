#pragma once

class QTimeEdit;

// Shows a time edit in 24-hour form: format 0 hours, minutes and seconds;
// 1 hours and minutes; 2 hours only.
void Use24HourTime(QTimeEdit* edit, int format);
