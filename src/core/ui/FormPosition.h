#pragma once

class QWidget;

// Window positions kept in the settings store under "Forms/<name>", where
// name is the window's objectName without its first three characters
// ("frmMain" -> "Forms/Main", "PasswordDlg" -> "Forms/swordDlg"). Values:
// Left, Top, Width, Height and WindowState (0 normal, 1 minimized,
// 2 maximized).

// Places are those of the client area, without the frame.

// Called when the window is first shown: its designed size becomes its
// minimum size; the stored position (and, for a resizable window, size) is
// applied, fitted to the desktop (without one the window keeps the place it
// was given: a dialog opens over its owner), and a stored maximized state restored,
// also when no normal place is stored. A missing or unreadable position
// value stops the reading of the place there; what was applied stays. A
// minimized or unknown state comes back normal.
void RestoreFormPosition(QWidget* form);

// Called when the window closes: stores the state and, only in the normal
// state, the position and size, so a maximized window keeps its last normal
// place.
void SaveFormPosition(const QWidget* form);
