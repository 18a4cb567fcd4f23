// Documents leaving the program: file names, the viewer's copy, saving, and
// printing each page onto the printer.
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "errors.h"
#include "pdf_printing.h"
#include "private_temp.h"
#include "print_helper.h"
#include "test_env.h"

namespace {

// A PDF of the given number of pages, drawn by Qt.
QByteArray pdfOf(int pages, QPageSize size = QPageSize(QPageSize::A4))
{
    QByteArray bytes;
    // The buffer writes straight into bytes through a pointer, so bytes is declared first and
    // outlives it.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setPageSize(size);
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts on its first page by itself, so a new one is asked for only between
        // pages: 3 pages take two calls. A count of 0 would still give a document of one blank
        // page.
        if (i > 0)
            writer.newPage();
        // The square is in device units, so its size on paper follows from the writer's
        // resolution: at 1200 dots per inch, 2000 units are 120 points. It covers only the upper
        // left part of the page, which leaves blank paper to check against.
        p.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
    }
    // Ending the painter finishes the document. Bytes returned before this would lack the PDF's
    // closing parts and could not be relied on to load.
    p.end();
    return bytes;
}

// A file that cannot be opened gives a marker text, so a failed comparison tells it apart from an
// empty file.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<unreadable>");
}

} // namespace

class PdfOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeFileNames_data();
    void safeFileNames();
    void pdfExtension_data();
    void pdfExtension();
    void savingReplacesOrFailsWholly();
    void viewerCopyStaysInThePrivateFolder();
    void fallbackQuestion();
    void printingDrawsEveryPageOnA4();
    void printingRefusesWhatIsNoPdf();
    void noPrinterMeansNotPrinted();
};

void PdfOutputTest::safeFileNames_data()
{
    // QFETCH and QTEST look the columns up by these names, so a renamed column must be renamed in
    // safeFileNames() too.
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("safe");
    QTest::newRow("contract") << "muqavile-5.pdf"
                              << "muqavile-5.pdf";
    QTest::newRow("report") << "hesabat-2024-01-01_2024-01-31.pdf"
                            << "hesabat-2024-01-01_2024-01-31.pdf";
    QTest::newRow("receipt with number") << "qebz-L-12-77.pdf"
                                         << "qebz-L-12-77.pdf";
    QTest::newRow("Azerbaijani letters") << "qəbz-Ə-ş.pdf"
                                         << "qəbz-Ə-ş.pdf";
    // Only the part after the last separator is kept, here "passwd", and having no PDF extension
    // it gets one.
    QTest::newRow("climbing up") << "qebz-../../../etc/passwd"
                                 << "passwd.pdf";
    // A backslash separates folders on every system, also where the file system takes it as an
    // ordinary character.
    QTest::newRow("backslashes") << "qebz-..\\..\\Startup\\run.pdf"
                                 << "run.pdf";
    QTest::newRow("absolute") << "/tmp/x.pdf"
                              << "x.pdf";
    // A colon is dropped, not taken as a separator. What is left, "Cevil.pdfstream", does not end
    // in .pdf, so the extension is added.
    QTest::newRow("drive and stream") << "C:evil.pdf:stream"
                                      << "Cevil.pdfstream.pdf";
    QTest::newRow("odd characters") << "qebz-A 1<>|?*\"%.pdf"
                                    << "qebz-A1.pdf";
    // Nothing usable remains of the name, so the stock name stands in, as it does for an empty
    // proposal.
    QTest::newRow("only dots") << ".."
                               << "document.pdf";
    QTest::newRow("hidden") << ".profile.pdf"
                            << "profile.pdf";
    QTest::newRow("nothing") << ""
                             << "document.pdf";
}

void PdfOutputTest::safeFileNames()
{
    QFETCH(QString, proposed);
    QTEST(PdfFiles::safeFileName(proposed), "safe");
}

void PdfOutputTest::pdfExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << "/home/u/qebz"
                          << "/home/u/qebz.pdf";
    // The extension is recognised whatever its case; otherwise this would become "QEBZ.PDF.pdf".
    QTest::newRow("capitals stay") << "/home/u/QEBZ.PDF"
                                   << "/home/u/QEBZ.PDF";
    // Only the end of the path counts, not a .pdf further in.
    QTest::newRow("another extension") << "/home/u/a.pdf.txt"
                                       << "/home/u/a.pdf.txt.pdf";
    QTest::newRow("already") << "/home/u/a.pdf"
                             << "/home/u/a.pdf";
}

void PdfOutputTest::pdfExtension()
{
    QFETCH(QString, path);
    QTEST(PdfFiles::withPdfExtension(path), "written");
}

void PdfOutputTest::savingReplacesOrFailsWholly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    PdfFiles::write(path, "first");
    PdfFiles::write(path, "second");
    QCOMPARE(readAll(path), QStringLiteral("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"a.pdf"}); // no temporary left behind

    // A folder where the file should be: the write fails and the folder stays.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b.pdf")));
    // Stays empty if nothing is thrown, and the check of its beginning then fails.
    QString failure;
    try {
        PdfFiles::write(dir.filePath(QStringLiteral("b.pdf")), "x");
    } catch (const AppError &e) {
        failure = e.text();
    }
    // Only the beginning is compared: the prefix and the path with the system's own separators.
    // The wording after it is left open.
    QVERIFY2(failure.startsWith(QStringLiteral("Exception: ") + QDir::toNativeSeparators(dir.filePath("b.pdf"))),
        qPrintable(failure));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).isDir());
    // A missing parent folder is an error; it is not created on the way.
    QVERIFY_THROWS_EXCEPTION(AppError, PdfFiles::write(dir.filePath(QStringLiteral("missing/c.pdf")), "x"));
}

void PdfOutputTest::viewerCopyStaysInThePrivateFolder()
{
    const QString folder = PrivateTemp::folder();
    QVERIFY(!folder.isEmpty());
    // The masked permissions must all be clear; the owner's own are not compared.
    QCOMPARE(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    const QString first = PdfFiles::writeViewerCopy("one", QStringLiteral("qebz-5.pdf"));
    QCOMPARE(first, QDir(folder).filePath(QStringLiteral("qebz-5.pdf")));
    // The same document again replaces the copy of that name.
    QCOMPARE(PdfFiles::writeViewerCopy("two", QStringLiteral("qebz-5.pdf")), first);
    QCOMPARE(readAll(first), QStringLiteral("two"));
    // A name from the server cannot lead outside the folder.
    const QString escaped = PdfFiles::writeViewerCopy("x", QStringLiteral("qebz-../../outside.pdf"));
    QCOMPARE(QFileInfo(escaped).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void PdfOutputTest::fallbackQuestion()
{
    // Without an error text the question speaks of a closed dialog or no printer; with one, the
    // error comes first and the question follows after a blank line.
    QCOMPARE(PdfFiles::saveFallbackText(std::nullopt),
        QStringLiteral(
            "Çap dialoqu bağlandı və ya heç bir printer mövcud deyil. PDF-i faylsistemə yükləmək istəyirsiniz?"));
    QCOMPARE(PdfFiles::saveFallbackText(QStringLiteral("Exception: kağız yoxdur")),
        QStringLiteral("Çap xətası: Exception: kağız yoxdur\n\nPDF-i faylsistemə yükləmək istəyirsiniz?"));
}

void PdfOutputTest::printingDrawsEveryPageOnA4()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    // The printer writes to a file, so the test needs no device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setPageLayout(PdfPrinting::a4Layout());
    // A letter-sized document still lands on the A4 pages, each page fitted.
    PdfPrinting::render(pdfOf(3, QPageSize(QPageSize::Letter)), printer);

    QPdfDocument printed;
    QCOMPARE(printed.load(out), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 3);
    // A4 is 210 by 297 mm, or 595.28 by 841.89 points. A page left at Letter size, 612 by 792,
    // would fail here.
    const QSizeF a4 = printed.pagePointSize(0);
    QVERIFY2(qAbs(a4.width() - 595.28) < 1 && qAbs(a4.height() - 841.89) < 1, qPrintable(QString::number(a4.width())));
    // 2 cm, 56.69 points, on every side.
    QCOMPARE(PdfPrinting::a4Layout().margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));

    // The black page is drawn inside the margins and nowhere else.
    const QImage page = printed.render(1, QSize(595, 842));
    // The image has about one pixel to a point, so coordinates read as points. Opacity is tested
    // as well because an unpainted, transparent pixel also has a grey value of 0 and would pass
    // for black.
    const auto inked = [&page](int x, int y) { return qAlpha(page.pixel(x, y)) > 200 && qGray(page.pixel(x, y)) < 60; };
    QVERIFY(!inked(20, 20));   // in the margin
    // The margin ends at 56.69 points, so 70 lies about 13 points inside it.
    QVERIFY(inked(70, 70));    // the top left of the printable area
    QVERIFY(!inked(297, 800)); // below the fitted page's square
}

void PdfOutputTest::printingRefusesWhatIsNoPdf()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
    QString failure;
    try {
        PdfPrinting::render("<html>not a pdf</html>", printer);
    } catch (const AppError &e) {
        failure = e.text();
    }
    QCOMPARE(failure, QStringLiteral("Exception: PDF sənədi oxunmadı"));
}

void PdfOutputTest::noPrinterMeansNotPrinted()
{
    // The expected answer holds only where no printer is installed, so other computers skip the
    // test.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this computer has a printer");
    // No dialog is opened; the caller offers to save instead.
    QCOMPARE(await(PdfPrinting::print(nullptr, pdfOf(1), QStringLiteral("qebz-5.pdf"))), false);
}

VARNEL_TEST_MAIN(PdfOutputTest)
#include "tst_pdf_output.moc"
