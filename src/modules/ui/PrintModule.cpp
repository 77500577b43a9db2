/*
 * Asks for a printer with landscape preset and, once the dialog is accepted, paints the widget
 * onto the page through RenderFitted.
 */
#include "PrintModule.h"

#include "FittedRender.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) bool VanteloPrintWidget(QWidget* content, QWidget* dialogParent)
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog printDlg(&printer, dialogParent);
    if (printDlg.exec() != QDialog::Accepted)
        return false;
    // The painter starts only now, because the dialog writes its choices into printer. Being
    // declared later, it is destroyed before the printer, which ends the print job.
    QPainter painter(&printer);
    RenderFitted(painter, *content, QRectF(painter.viewport()));
    return true;
}

static_assert(std::is_same_v<decltype(&VanteloPrintWidget), TPrintWidget>);
