#pragma once

// The printing module (libvantelo_print): Qt PrintSupport, loaded at the first
// Print. Its one entry asks for a printer in the print dialog (landscape
// pages) and draws content onto the page, as large as it fits; it returns
// false when the user cancelled.
class QWidget;

inline constexpr char kPrintModule[] = "print";
inline constexpr char kPrintWidgetEntry[] = "VanteloPrintWidget";
using TPrintWidget = bool (*)(QWidget* content, QWidget* dialogParent);
