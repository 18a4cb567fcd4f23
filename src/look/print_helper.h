#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "server_pdf.h"

class QObject;

// The one way a document leaves the program. A bottom sheet for its owner
// (over the owner's window, see runPopup) offers to view ("Bax"), print ("Çap et") or save ("PDF olaraq
// yüklə") the document; its bytes are loaded only after that choice. Every
// outcome is reported to the user here; the task never fails. Nothing visible
// happens once the owner is gone.
//   fileName: the proposed name, such as "muqavile-5.pdf"
//   title:    the document's name in the sheet and the loading error ("Qəbz")
// The loader is serverPdf(path) for a document of the server (server_pdf.h).
// Bind the loader to a variable before awaiting (no lambda inside co_await).
QCoro::Task<> printOrDownloadPdf(QObject *owner, QString fileName, QString title, PdfLoader loader);

// The file handling of printOrDownloadPdf, on its own for tests.
namespace PdfFiles {

// The proposed name reduced to a plain file name: only the part after the
// last '/' or '\', only letters, digits, '.', '_' and '-', no leading dots,
// ending in ".pdf"; "document.pdf" when nothing is left. No server value can
// lead a write outside the folder it is meant for.
QString safeFileName(const QString &proposed);

// The path with ".pdf" appended unless it ends in ".pdf" in any case.
QString withPdfExtension(const QString &path);

// Writes the bytes through a temporary file that replaces the target only once
// complete: a failed write leaves an existing file as it was. Throws AppError.
void write(const QString &path, const QByteArray &bytes);

// Writes the viewer's copy into the user's private temporary folder under the
// safe form of the name, replacing an earlier copy; answers its path. The
// copies are removed when the program quits.
QString writeViewerCopy(const QByteArray &bytes, const QString &fileName);

// Removes the viewer's copies (at quit, and at start-up for those that a
// crash or a viewer holding them open left behind).
void removeViewerCopies();

// The question after a print that did not happen, with or without a failure.
QString saveFallbackText(const std::optional<QString> &failure);

} // namespace PdfFiles
