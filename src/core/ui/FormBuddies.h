#pragma once

class QWidget;

// Gives every form-layout label under root that has a mnemonic ("&Name:")
// and no buddy the field of its row as buddy, so the ampersand is a
// shortcut to the field rather than text on the screen. Where the field is a
// box that takes no focus (a field with its unit), the buddy is the first
// control in it, and that control is named after the label for a screen
// reader (which looks for a label only beside the field).
void GiveFormLabelsBuddies(QWidget* root);
