/*
 * Shows the print dialog as a coroutine and, once accepted, draws the PDF on the chosen printer
 * page by page as images. A handler set for tests takes the place of dialog, printer and render()
 * alike.
 */
#include "pdf_printing.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "errors.h"

namespace {

PdfPrinting::Handler &replacement()
{
    static PdfPrinting::Handler h;
    return h;
}

// Pages are rasterised at this resolution at most: enough for print, and an
// A4 page stays near 35 MB in memory.
constexpr double maxRenderDpi = 300.0;

} // namespace

namespace PdfPrinting {

QPageLayout a4Layout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

void render(const QByteArray &pdf, QPrinter &printer)
{
    // Declared before the document, which reads from it and so must be destroyed first.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() < 1)
        throw AppError(QStringLiteral("PDF sənədi oxunmadı"));

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Printerə yazmaq olmadı"));
    const QSizeF area = printer.pageRect(QPrinter::DevicePixel).size();
    const double dpi = std::min<double>(printer.resolution(), maxRenderDpi);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // begin() has already opened the first page.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw AppError(QStringLiteral("Printerə yazmaq olmadı"));
        }
        const QSizeF points = doc.pagePointSize(i);
        // Avoids dividing by zero; the sheet already begun stays blank.
        if (points.isEmpty())
            continue;
        // Fitted into the printable area, keeping the page's proportions.
        const double scale = std::min(area.width() / points.width(), area.height() / points.height());
        const QSizeF target = points * scale;
        const QRectF rect(QPointF((area.width() - target.width()) / 2, 0), target);
        // An A4 page at 300 dpi gives 2480 by 3508 pixels. On a 1200 dpi printer the drawing
        // stretches them; at 300 dpi the 17 cm between the margins is only about 2008 pixels wide,
        // so the smaller target size is rendered instead.
        QSize pixels = (points * (dpi / 72.0)).toSize();
        if (pixels.width() > target.width())
            pixels = target.toSize();
        const QImage image = doc.render(i, pixels.expandedTo(QSize(1, 1)));
        if (image.isNull()) {
            painter.end();
            throw AppError(QStringLiteral("PDF səhifəsi çəkilmədi"));
        }
        painter.drawImage(rect, image);
    }
    painter.end();
}

QCoro::Task<bool> print(QQuickItem *context, QByteArray pdf, QString jobName)
{
    if (replacement())
        co_return replacement()(pdf, jobName);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        co_return false;

    // Declared before the dialog, which holds a pointer to it and is therefore destroyed first.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(a4Layout());
    auto dialog = std::make_unique<QPrintDialog>(printer.get());
    dialog->setWindowTitle(jobName);
    // Modal over the QML window that asked, without blocking the event loop.
    dialog->winId();
    // The item is used only before the wait, so it may go away while the dialog is open.
    if (context && context->window() && dialog->windowHandle())
        dialog->windowHandle()->setTransientParent(context->window());
    // Opened from the event loop, when the wait below is already listening; a dialog that finished
    // within open() would otherwise go unnoticed. The dialog as context drops the call if it is
    // destroyed first.
    QTimer::singleShot(0, dialog.get(), [d = dialog.get()] { d->open(); });
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return false;
    render(pdf, *printer);
    co_return true;
}

void setForTesting(Handler handler) { replacement() = std::move(handler); }

} // namespace PdfPrinting
