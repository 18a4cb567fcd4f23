/*
 * Fetches PDF bytes from the API and puts them on disk. For a viewer copy, the proposed name is
 * reduced to a plain file name ending in .pdf, joined to the private temporary folder and handed
 * to write. Failures to create that folder or write the file surface as AppError.
 */
#include "print_helper.h"

#include <QDir>
#include <QSaveFile>

#include "api.h"
#include "errors.h"
#include "platform/private_temp.h"

// The path is captured by value; the request is made when the loader is called, not here.
PdfLoader serverPdf(const QString &path)
{
    return [path] { return Api::getBytes(path); };
}

namespace PdfFiles {

// Keeps what follows the last slash of either kind, so "../a/.x 1" becomes ".x 1", then ".x1",
// then "x1.pdf"; a name with nothing left becomes document.pdf.
QString safeFileName(const QString &proposed)
{
    const qsizetype cut = std::max(proposed.lastIndexOf(QLatin1Char('/')), proposed.lastIndexOf(QLatin1Char('\\')));
    QString name;
    for (const QChar ch : proposed.mid(cut + 1))
        if (ch.isLetter() || ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('_') || ch == QLatin1Char('-'))
            name += ch;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("document.pdf") : withPdfExtension(name);
}

QString withPdfExtension(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".pdf")) ? path : path + QStringLiteral(".pdf");
}

void write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The reason is read from the file before this runs, so cancelWriting cannot change the
    // message.
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        throw AppError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
}

QString writeViewerCopy(const QByteArray &bytes, const QString &fileName)
{
    const QString folder = PrivateTemp::folder();
    if (folder.isEmpty())
        throw AppError(QStringLiteral("müvəqqəti qovluq yaradılmadı"));
    const QString path = QDir(folder).filePath(safeFileName(fileName));
    write(path, bytes);
    return path;
}

// No value means the dialog closed without an error; a set value, even an empty one, is worded as
// a failure.
QString saveFallbackText(const std::optional<QString> &failure)
{
    if (!failure)
        return QStringLiteral("Çap dialoqu bağlandı və ya heç bir printer mövcud deyil. "
                              "PDF-i faylsistemə yükləmək istəyirsiniz?");
    return QStringLiteral("Çap xətası: ") + *failure + QStringLiteral("\n\nPDF-i faylsistemə yükləmək istəyirsiniz?");
}

} // namespace PdfFiles
