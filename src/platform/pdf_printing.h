#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPrinter;
class QQuickItem;

// Printing a PDF document through the system's print dialog. The dialog is
// opened without a nested event loop (QPrintDialog::open) over the item's
// window; on acceptance every page of the document is drawn onto the chosen
// printer. Tests replace the dialog with a handler.
namespace PdfPrinting {

// A4 (595.28 by 841.89 points) with margins of 2 cm on every side.
QPageLayout a4Layout();

// Answers true when the document was printed, false when the dialog was
// cancelled or no printer exists. Fails when the document cannot be read or
// the printer cannot be drawn on.
QCoro::Task<bool> print(QQuickItem *context, QByteArray pdf, QString jobName);

// Draws every page of the PDF onto the printer, each fitted into the
// printable area whatever page format the printer reports. Throws AppError
// when the document cannot be read or the printer cannot be opened.
void render(const QByteArray &pdf, QPrinter &printer);

// Stands in for the dialog and the printer: answers whether it printed, or throws.
using Handler = std::function<bool(const QByteArray &pdf, const QString &jobName)>;
// Replaces the system's print dialog; an empty handler restores it.
void setForTesting(Handler handler);

} // namespace PdfPrinting
