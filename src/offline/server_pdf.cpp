/*
 * Makes a loader that requests the bytes only when it is called.
 */
#include "server_pdf.h"

#include "api.h"

PdfLoader serverPdf(const QString &path)
{
    // The path is copied, since the loader may outlive the caller's string.
    return [path] { return Api::getBytes(path); };
}
