#include "ScrollingPages.h"

#include <QEvent>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// Only the page on show counts for the stack's size: the others are
// ignored by its layout until they are shown.
void SizeToShownPage(QStackedWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i) {
        const QSizePolicy::Policy policy = i == pages->currentIndex() ? QSizePolicy::Preferred
                                                                       : QSizePolicy::Ignored;
        // Unchanged, this does nothing (and asks for no new layout).
        pages->widget(i)->setSizePolicy(policy, policy);
    }
}

// Keeps the pages' sizes up with pages added to the stack later.
class TPageSizes final : public QObject {
public:
    explicit TPageSizes(QStackedWidget* pages) : QObject(pages), FPages(pages) { pages->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FPages && event->type() == QEvent::LayoutRequest)
            SizeToShownPage(FPages);
        return false;
    }

private:
    QStackedWidget* FPages;
};

} // namespace

QScrollArea* ScrollingPages(QStackedWidget* pages)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(pages->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pages);
    QObject::connect(pages, &QStackedWidget::currentChanged, pages, [pages] { SizeToShownPage(pages); });
    new TPageSizes(pages);
    SizeToShownPage(pages);
    return scroll;
}
