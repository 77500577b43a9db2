#pragma once

class QWidget;

// Gives every form-layout label under root that has a mnemonic ("&Name:")
// and no buddy the field of its row as buddy, so the ampersand is a
// shortcut to the field rather than text on the screen.
void GiveFormLabelsBuddies(QWidget* root);
