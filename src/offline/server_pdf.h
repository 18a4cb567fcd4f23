#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// Loads a document's PDF bytes when the user has chosen what to do with it
// (printOrDownloadPdf, print_helper.h, takes one).
using PdfLoader = std::function<QCoro::Task<QByteArray>()>;

// The loader of a document the server makes (a contract, a receipt, a
// report): the bytes at path, as Api::getBytes answers them.
PdfLoader serverPdf(const QString &path);
