#pragma once

class QWidget;

// Gives every label under root the field of its row as buddy: the field
// beside it in a form layout, or in the next cell of a grid layout's row.
// With a mnemonic ("&Name:") the ampersand is then a shortcut to the field
// rather than text on the screen, and a screen reader names the field after
// the label. Where the field is a box that takes no focus (a field with its
// unit), the buddy is the first control in it, and that control is named
// after the label (a screen reader looks for a label only beside the
// field). A label that already has a buddy keeps it.
void GiveFormLabelsBuddies(QWidget* root);
