#pragma once

class QScrollArea;
class QStackedWidget;

// An editor's stack of pages in a frameless scroll area: a page taller or
// wider than the room the window gives it scrolls, so every control stays
// reachable on a small screen. The stack asks for the room of the page on
// show only, so a short page shows no scroll bar because another is tall.
// The pages stay the stack's own; the scroll area is the widget to lay out.
[[nodiscard]] QScrollArea* ScrollingPages(QStackedWidget* pages);
