/*
 * Carries a PDF from the user's choice to a viewer, a printer or a file on disk.
 * printOrDownloadPdf asks first, loads the bytes second, then hands them to openInViewer,
 * PdfPrinting or saveToFile; a print that did not happen leads through askSaveFallback to the same
 * saving path. The viewer's copy and the saved file both go through PdfFiles::write. Errors travel
 * as exceptions up to the flow functions, which turn them into a toast or into the text of the
 * fallback question. The owner may be destroyed during an await, so printOrDownloadPdf and
 * saveToFile hold it as a QPointer.
 */
#include "print_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QSaveFile>
#include <QUrl>

#include "errors.h"
#include "file_dialogs.h"
#include "pdf_printing.h"
#include "private_temp.h"
#include "url_launcher.h"
#include "theme.h"
#include "qml_popup.h"

namespace PdfFiles {

QString safeFileName(const QString &proposed)
{
    // lastIndexOf gives -1 for an absent separator, so with neither present cut + 1 is 0 and the
    // whole name is kept. For "a/b\..Akt 5" the cut is 3, the space is dropped to leave "..Akt5",
    // and the result is "Akt5.pdf".
    const qsizetype cut = std::max(proposed.lastIndexOf(QLatin1Char('/')), proposed.lastIndexOf(QLatin1Char('\\')));
    QString name;
    for (const QChar ch : proposed.mid(cut + 1))
        if (ch.isLetter() || ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('_') || ch == QLatin1Char('-'))
            name += ch;
    // Runs after the filter, because a dropped character can bring a dot to the front: " .x"
    // becomes ".x" only then.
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
    // The reason comes in as an argument, so errorString() is read before cancelWriting() runs.
    // The throw leaves write() at once, so commit() is not reached after a failed step.
    const auto fail = [&](const QString &why) {
        file.cancelWriting();
        throw AppError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // A count smaller than the buffer is a failure too; otherwise a truncated document could be
    // committed over a complete one.
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    // The replacement of the target happens inside commit(), so an error in that last step shows
    // up only here.
    if (!file.commit())
        throw AppError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
}

void removeViewerCopies() { PrivateTemp::clear(); }

QString writeViewerCopy(const QByteArray &bytes, const QString &fileName)
{
    // The copies live no longer than the program: they go when it quits (and
    // at the next start, after a crash or a copy still held open by a viewer).
    static const bool removedAtQuit = [] {
        // The initialiser of a function-local static runs once, so the cleanup is registered a
        // single time however many copies are written.
        qAddPostRoutine(removeViewerCopies);
        return true;
    }();
    Q_UNUSED(removedAtQuit);
    const QString folder = PrivateTemp::folder();
    if (folder.isEmpty())
        throw AppError(QStringLiteral("müvəqqəti qovluq yaradılmadı"));
    // Cleaning a name that printOrDownloadPdf has already cleaned changes nothing: "Akt5.pdf"
    // comes out as it went in.
    const QString path = QDir(folder).filePath(safeFileName(fileName));
    write(path, bytes);
    return path;
}

QString saveFallbackText(const std::optional<QString> &failure)
{
    // No failure means that the print answered false without throwing, so there is no error text
    // to show.
    if (!failure)
        return QStringLiteral("Çap dialoqu bağlandı və ya heç bir printer mövcud deyil. "
                              "PDF-i faylsistemə yükləmək istəyirsiniz?");
    return QStringLiteral("Çap xətası: ") + *failure + QStringLiteral("\n\nPDF-i faylsistemə yükləmək istəyirsiniz?");
}

} // namespace PdfFiles

// ---------------------------------------------------------------- the flow

namespace {

const QString saveTitle = QStringLiteral("PDF-i yadda saxla");

// "view": the copy in the private temporary folder, opened with the system's
// application for PDF files.
void openInViewer(const QPointer<QObject> &owner, const QByteArray &bytes, const QString &fileName)
{
    try {
        const QString path = PdfFiles::writeViewerCopy(bytes, fileName);
        // The launcher answers whether an application took the file.
        if (!UrlLauncher::open(QUrl::fromLocalFile(path)) && owner)
            toast(QStringLiteral("PDF viewer tapılmadı — faylı yükləyin"), true);
    } catch (...) {
        if (owner)
            toast(QStringLiteral("Baxış xətası: ") + currentErrorText(), true);
    }
}

// "download": the save dialog, then the file written whole or not at all.
QCoro::Task<> saveToFile(QPointer<QObject> owner, QByteArray bytes, QString fileName)
{
    if (!owner)
        co_return;
    std::optional<QString> chosen;
    // The outcome is read from both optionals. A failed write leaves both set, so failure is
    // tested first; chosen alone means success; neither means that the dialog gave no path, which
    // ends without a toast.
    std::optional<QString> failure;
    QString path;
    QStringList filters;
    filters << QStringLiteral("PDF (*.pdf)");
    try {
        chosen = co_await FileDialogs::saveFile(popupHost(owner), saveTitle, PdfFiles::safeFileName(fileName), filters);
        if (chosen) {
            path = PdfFiles::withPdfExtension(*chosen);
            PdfFiles::write(path, bytes);
        }
    } catch (...) {
        failure = currentErrorText();
    }
    if (!owner)
        co_return;
    if (failure)
        toast(QStringLiteral("Yükləmə xətası: ") + *failure, true);
    else if (chosen)
        toast(QStringLiteral("PDF yadda saxlandı: ") + QDir::toNativeSeparators(path));
}

// After a print that did not happen: offers to save instead.
QCoro::Task<bool> askSaveFallback(QObject *owner, std::optional<QString> failure)
{
    QVariantMap props;
    props.insert(QStringLiteral("text"), PdfFiles::saveFallbackText(failure));
    const QVariant answer = co_await runPopup(owner, QStringLiteral("PrintFallbackDialog"), props);
    co_return answer.toBool();
}

} // namespace

QCoro::Task<> printOrDownloadPdf(QObject *owner, QString fileName, QString title, PdfLoader loader)
{
    // Taken before the first await, since the raw pointer cannot tell later whether its object
    // still exists.
    const QPointer<QObject> screen(owner);
    QVariantMap props;
    props.insert(QStringLiteral("title"), title);
    const QString choice = (co_await runPopup(owner, QStringLiteral("PdfChoiceSheet"), props)).toString();
    if (!screen || choice.isEmpty())
        co_return;

    QByteArray bytes;
    std::optional<QString> failure;
    try {
        if (!loader)
            throw AppError(QStringLiteral("sənəd yoxdur"));
        bytes = co_await loader();
    } catch (...) {
        failure = currentErrorText();
    }
    // With the title "Qəbz" and an empty loader the toast reads "Qəbz xətası: sənəd yoxdur".
    if (failure) {
        if (screen)
            toast(title + QStringLiteral(" xətası: ") + *failure, true);
        co_return;
    }

    const QString name = PdfFiles::safeFileName(fileName);
    if (choice == QLatin1String("view")) {
        openInViewer(screen, bytes, name);
    } else if (choice == QLatin1String("print")) {
        bool printed = false;
        std::optional<QString> printFailure;
        try {
            printed = co_await PdfPrinting::print(popupHost(screen.data()), bytes, name);
        } catch (...) {
            // Kept for later because C++ forbids co_await inside a catch handler, and the fallback
            // question has to be awaited.
            printFailure = currentErrorText();
        }
        if (printed || !screen)
            co_return;
        const bool save = co_await askSaveFallback(screen.data(), printFailure);
        if (save && screen)
            co_await saveToFile(screen, bytes, name);
    } else if (choice == QLatin1String("download")) {
        co_await saveToFile(screen, bytes, name);
    }
}
