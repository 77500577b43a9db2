#pragma once

#include <QString>

class QWidget;

// How messages name a field: as the user finds it on the screen, never by
// the control's program name.

// A caption as it reads: without its mnemonic marks ("&&" is an
// ampersand), the colon after it and the asterisk that marks an unsafe
// value before or after the name ("*&APN:" and "APN*:" read "APN"). Every
// message that names a field takes its label through this.
[[nodiscard]] QString CaptionText(const QString& text);

// The label a field goes by on its page: its accessible name, else the
// label that leads to it, else its own text (a check box); a control in a
// grid's cell goes by its row and column ("Alarm 3 - Trigger"). Empty when
// it has none of these.
[[nodiscard]] QString FieldLabel(const QWidget* control);

// The field as a message names it: the caption of its page, the tabs and
// boxes it sits in below the page, and its label, joined by " - "
// ("Comms - Schedule - Start Time"). Nothing above page counts; a null
// page counts everything up to the window.
[[nodiscard]] QString FieldTitle(const QWidget* control, const QWidget* page, const QString& pageCaption);
