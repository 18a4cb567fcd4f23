// printOrDownloadPdf as the user meets it: the sheet's three choices with a
// loader that succeeds and one that fails, the print fallback, the save
// dialog, and the App facade's way in from QML.
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include "api_fixture.h"
#include "errors.h"
#include "file_dialogs.h"
#include "pdf_printing.h"
#include "private_temp.h"
#include "url_launcher.h"
#include "print_helper.h"
#include "qml_harness.h"
#include "user_input.h"
#include "test_env.h"
#include "toast_queue.h"
#include "toasts.h"

namespace {

// The receipt body served for contract 5. The print hook and the tests that read a written file
// compare against it byte for byte.
const QByteArray pdfBytes = "%PDF-1.4 receipt";

// Lets tests that are not coroutines wait for one: it awaits the task and then raises the flag
// that they poll with QTRY_VERIFY. The flag must outlive the task, which is why start() passes a
// member and not a local. If the task throws, the flag stays down and the poll runs into its
// timeout.
QCoro::Task<> track(QCoro::Task<> task, bool *done)
{
    co_await task;
    *done = true;
}

} // namespace

// The platform hooks are installed once and read the members below whenever they are called. A
// test therefore steers the viewer, printer and save dialog by setting members, and init() puts
// these back before each data row.
class PdfSheetTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // One folder for the whole run, not emptied between tests or data rows, so a file written by
    // one row is still there for the next.
    QTemporaryDir dir;
    // Owns the QML window. Resetting it destroys the items in that window, so pointers such as
    // screen end with it.
    std::unique_ptr<QmlHarness> h;
    // The item handed to printOrDownloadPdf as the page that asks. It is looked up afresh in
    // init() for each new window and set to null by the test that deletes it.
    QQuickItem *screen = nullptr;
    // Raised by track() when the coroutine has ended, lowered by start().
    bool done = false;

    // What the platform layers were asked, and how they answer.
    QList<QUrl> opened;
    // What the UrlLauncher hook returns; false plays a computer without an application for PDF
    // files.
    bool viewerFound = true;
    QStringList printed;                    // job names
    std::optional<bool> printAnswer = true; // nothing: the print service fails
    QList<FileDialogs::Request> saveDialogs;
    // The path the save dialog hook answers with. Unset means that the user cancelled.
    std::optional<QString> savePath;

    // Starts the flow and returns without waiting for it; a test then drives the sheet and waits
    // for done. The task that track() returns is dropped, since QCoro coroutines start at once and
    // run on without their task object.
    void start(const QString &fileName, const QString &title, const QString &path)
    {
        // The path lacks the API prefix: "/contracts/5/receipt" reaches the test server as
        // "/api/v1/contracts/5/receipt", the form that downloads() counts.
        const PdfLoader loader = serverPdf(path);
        // Lowered before the coroutine starts. Done afterwards, it would wipe out the mark of a
        // task that ended at once, and the test would wait in vain.
        done = false;
        track(printOrDownloadPdf(screen, fileName, title, loader), &done);
    }

    // Waits until the named object exists and reports itself opened. On a timeout the failure is
    // already recorded, and the result is whatever was found last, null if nothing was; callers
    // check it before use.
    QObject *popup(const char *name)
    {
        QObject *p = nullptr;
        // QTRY_VERIFY leaves its function with a bare return, which a function returning a pointer
        // does not allow, hence the lambda. The lookup is part of the condition so that it is
        // repeated on each poll, as the popup may be created later.
        [&] { QTRY_VERIFY((p = h->find(QString::fromLatin1(name))) && p->property("opened").toBool()); }();
        return p;
    }

    // Clicks the middle of the named item, looked up first among the window's items and then
    // through the harness. A failed check here ends only this helper; the calling test goes on and
    // fails at its next wait.
    void click(const QString &name)
    {
        QQuickItem *i = Ui::item(h->window(), name);
        if (!i)
            i = qobject_cast<QQuickItem *>(h->find(name));
        QVERIFY2(i, qPrintable(name));
        // The click is sent to the window, so the item's centre is mapped from its own coordinates
        // to the scene's.
        QTest::mouseClick(
            h->window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }

    // Picks one row of the choice sheet by its key: "view", "print" or "download".
    void choose(const char *key)
    {
        QObject *sheet = popup("pdfChoiceSheet");
        QVERIFY(sheet);
        // The sheet is opened before it has finished sliding in. Clicking earlier would aim at a
        // row that is still moving.
        QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
        click(QStringLiteral("pdfChoice-") + QLatin1String(key));
    }

    // The save dialog answers what the test says, without showing itself.
    void answerSaveDialogs()
    {
        FileDialogs::setForTesting([this](const FileDialogs::Request &r) -> std::optional<QStringList> {
            // Recorded before the answer is chosen, so that a cancelled dialog is counted too.
            saveDialogs << r;
            if (!savePath)
                return std::nullopt;
            return QStringList {*savePath};
        });
    }
    // Counts the requests for the receipt of contract 5 alone. Requests for contract 6 are looked
    // up by the test that needs them.
    int downloads() const
    {
        return int(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/5/receipt")).size());
    }

private Q_SLOTS:
    // The hooks capture this and look at the members at call time, so installing them once is
    // enough for changing answers.
    void initTestCase()
    {
        UrlLauncher::setForTesting([this](const QUrl &u) {
            opened << u;
            return viewerFound;
        });
        PdfPrinting::setForTesting([this](const QByteArray &bytes, const QString &job) {
            // A wrong document is turned into a print failure, which brings up the fallback
            // question and so breaks a row that expects plain printing.
            if (bytes != pdfBytes)
                throw AppError(QStringLiteral("other bytes"));
            // Noted before the failure below is thrown: a print that fails still counts as asked
            // for, and printedOrOfferedToSave expects one job name in that case as well.
            printed << job;
            if (!printAnswer)
                throw AppError(QStringLiteral("printer dayandı"));
            return *printAnswer;
        });
        answerSaveDialogs();
    }
    // The hooks hold a pointer to this object, so they are taken out before it goes away.
    void cleanupTestCase()
    {
        UrlLauncher::setForTesting({});
        PdfPrinting::setForTesting({});
        FileDialogs::setForTesting({});
    }
    // Qt Test runs this before each data row, not just once per function, so each row starts with
    // a new window, fresh server replies and default hook answers.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/5/receipt"),
            Reply::raw(200, pdfBytes, "application/pdf"));
        // Contract 6 is the failing loader. Its message is what the red toast must end with.
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/6/receipt"),
            Reply::json(403, json::object {{"message", "Sənədə icazə yoxdur"}}));
        ToastQueue::instance()->resetForTesting();
        opened.clear();
        viewerFound = true;
        printed.clear();
        printAnswer = true;
        saveDialogs.clear();
        savePath.reset();
        h = std::make_unique<QmlHarness>();
        QVERIFY(h->create(QStringLiteral(
            "AppWindow { width: 900; height: 700; Item { objectName: \"screen\"; anchors.fill: parent; "
            "Button { objectName: \"exportButton\"; text: \"PDF ixrac\" } } }")));
        screen = qobject_cast<QQuickItem *>(h->find(QStringLiteral("screen")));
        QVERIFY(screen);
    }
    void cleanup()
    {
        // The warnings are read from the harness, so this has to come before the reset.
        if (h)
            VERIFY_NO_QML_WARNINGS(*h);
        h.reset();
    }

    void dismissedSheetLoadsNothing();
    void failingLoaderIsReported_data();
    void failingLoaderIsReported();
    void viewWritesThePrivateCopyAndOpensIt();
    void printedOrOfferedToSave_data();
    void printedOrOfferedToSave();
    void downloadWritesWhereTheUserChose_data();
    void downloadWritesWhereTheUserChose();
    void screenGoneMeanwhileShowsNothing();
    void reachableFromQml();
    void savedByTheKeysGivesTheFocusBack();
};

// Opens the sheet, checks its wording and closes it without a choice. The coroutine must still
// end, with no request sent and no toast shown.
void PdfSheetTest::dismissedSheetLoadsNothing()
{
    start(QStringLiteral("qebz-5.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    QObject *sheet = popup("pdfChoiceSheet");
    QVERIFY(sheet);
    QCOMPARE(
        Ui::item(h->window(), QStringLiteral("pdfChoiceTitle"))->property("text").toString(), QStringLiteral("Qəbz"));
    // Each row: its label and its grey explanation.
    const QList<QPair<QString, QStringList>> rows {{"view", {"Bax", "PDF sənədinə bax"}},
        {"print", {"Çap et", "Sistem çap dialoqunu aç"}},
        {"download", {"PDF olaraq yüklə", "Faylı kompüterə yadda saxla"}}};
    for (const auto &[key, texts] : rows) {
        QQuickItem *row = Ui::item(h->window(), QStringLiteral("pdfChoice-") + key);
        QVERIFY2(row, qPrintable(key));
        // Collects the row's wording in item order. The text class of Qt Quick is not public, so
        // it is recognised by name, and texts set in a font with "Material" in its family are left
        // out so that icon glyphs do not count as words.
        QStringList found;
        for (QQuickItem *i : row->findChildren<QQuickItem *>())
            if (i->inherits("QQuickText")
                && !i->property("font").value<QFont>().family().contains(QLatin1String("Material")))
                found << i->property("text").toString();
        QCOMPARE(found, texts);
    }
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(done);
    QCOMPARE(downloads(), 0);
    QVERIFY(Toasts::lines().isEmpty());
    QTRY_VERIFY(!h->find(QStringLiteral("pdfChoiceSheet"))); // the sheet is gone
}

void PdfSheetTest::failingLoaderIsReported_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("view") << "view";
    QTest::newRow("print") << "print";
    QTest::newRow("download") << "download";
}

// Whatever the choice, a 403 must end in the same single red toast, with the viewer, the printer
// and the save dialog never asked. For "download" this also fixes the order: the document is
// loaded before the user is asked for a place.
void PdfSheetTest::failingLoaderIsReported()
{
    QFETCH(QString, choice);
    start(QStringLiteral("qebz-6.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/6/receipt"));
    choose(qPrintable(choice));
    QTRY_VERIFY(done);
    QCOMPARE(Toasts::lines(), QStringList {"red: Qəbz xətası: Exception: Sənədə icazə yoxdur"});
    QVERIFY(opened.isEmpty());
    QVERIFY(printed.isEmpty());
    QVERIFY(saveDialogs.isEmpty());
}

// The document is written under its own name to the private temporary folder, and the viewer gets
// that file's URL. The second half repeats the view with no viewer found.
void PdfSheetTest::viewWritesThePrivateCopyAndOpensIt()
{
    start(QStringLiteral("qebz-5.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    QCOMPARE(downloads(), 0); // only after the choice
    choose("view");
    QTRY_VERIFY(done);
    QCOMPARE(downloads(), 1);
    const QString expected = QDir(PrivateTemp::folder()).filePath(QStringLiteral("qebz-5.pdf"));
    QCOMPARE(opened, QList<QUrl> {QUrl::fromLocalFile(expected)});
    QFile f(expected);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), pdfBytes);
    QVERIFY(Toasts::lines().isEmpty());

    // No application for PDF files on this computer.
    viewerFound = false;
    // The second run meets the copy that the first one left under the same name and must still get
    // as far as the viewer.
    start(QStringLiteral("qebz-5.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    choose("view");
    QTRY_VERIFY(done);
    QCOMPARE(Toasts::lines(), QStringList {"red: PDF viewer tapılmadı — faylı yükləyin"});
}

void PdfSheetTest::printedOrOfferedToSave_data()
{
    QTest::addColumn<int>("service");    // 1 printed, 0 not printed, -1 failed
    QTest::addColumn<QString>("answer"); // "", "no" or "yes"
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("shown");
    const QString cancelled = QStringLiteral(
        "Çap dialoqu bağlandı və ya heç bir printer mövcud deyil. PDF-i faylsistemə yükləmək istəyirsiniz?");
    // The rows share one target file, and those answered "" or "no" expect it to be absent. They
    // must stay ahead of the "yes" rows, which create it.
    QTest::newRow("printed") << 1 << ""
                             << "" << QStringList {};
    QTest::newRow("cancelled, no") << 0 << "no" << cancelled << QStringList {};
    QTest::newRow("cancelled, yes") << 0 << "yes" << cancelled << QStringList {"green: PDF yadda saxlandı: "};
    QTest::newRow("failed, yes") << -1 << "yes"
                                 << "Çap xətası: Exception: printer dayandı\n\nPDF-i faylsistemə yükləmək istəyirsiniz?"
                                 << QStringList {"green: PDF yadda saxlandı: "};
}

void PdfSheetTest::printedOrOfferedToSave()
{
    QFETCH(int, service);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, shown);
    // Maps 1 to true, 0 to false and -1 to no value, on which the print hook throws. The explicit
    // optional gives both branches a common type.
    printAnswer = service < 0 ? std::nullopt : std::optional<bool>(service == 1);
    // Set even where no save is expected, so that a save made by mistake would leave a file and
    // fail the last check.
    savePath = dir.filePath(QStringLiteral("printed-instead.pdf"));
    start(QStringLiteral("qebz-5.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    choose("print");
    // An empty answer means that no question may appear. If one did, the task would wait for it
    // and done would never be raised.
    if (!answer.isEmpty()) {
        QObject *ask = popup("printFallbackDialog");
        QVERIFY(ask);
        QCOMPARE(ask->property("title").toString(), QStringLiteral("Çap edilə bilmədi"));
        QCOMPARE(Ui::item(h->window(), QStringLiteral("printFallbackText"))->property("text").toString(), question);
        click(answer == QLatin1String("yes") ? QStringLiteral("printFallbackYes") : QStringLiteral("printFallbackNo"));
    }
    QTRY_VERIFY(done);
    QCOMPARE(printed, QStringList {"qebz-5.pdf"});
    // The rows hold just the start of the toast, since the path is known only at run time.
    if (!shown.isEmpty())
        shown[0] += QDir::toNativeSeparators(*savePath);
    QCOMPARE(Toasts::lines(), shown);
    QCOMPARE(QFile::exists(*savePath), answer == QLatin1String("yes"));
}

void PdfSheetTest::downloadWritesWhereTheUserChose_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the test folder; "" cancels
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    // A name without extension gets ".pdf" added, while "QEBZ.PDF" below stays as typed: the
    // extension is recognised in capitals too.
    QTest::newRow("without extension") << "qebz"
                                       << "qebz.pdf"
                                       << "green: PDF yadda saxlandı: ";
    QTest::newRow("capital extension") << "QEBZ.PDF"
                                       << "QEBZ.PDF"
                                       << "green: PDF yadda saxlandı: ";
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    // The folder does not exist, so writing fails. The reason after "Exception: " is not pinned,
    // and the row gives only the start of the toast.
    QTest::newRow("missing folder") << "nowhere/qebz.pdf"
                                    << ""
                                    << "red: Yükləmə xətası: Exception: ";
}

void PdfSheetTest::downloadWritesWhereTheUserChose()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    // Left unset for the cancelled row, which makes the hook answer as a closed dialog.
    if (!chosen.isEmpty())
        savePath = dir.filePath(chosen);
    // The slash belongs to the name, not to a folder the user has; the dialog must propose what
    // follows it.
    start(QStringLiteral("qebz-L/12-77.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    choose("download");
    QTRY_VERIFY(done);
    QCOMPARE(saveDialogs.size(), 1);
    QCOMPARE(saveDialogs[0].kind, FileDialogs::Request::Kind::SaveFile);
    QCOMPARE(saveDialogs[0].title, QStringLiteral("PDF-i yadda saxla"));
    QCOMPARE(saveDialogs[0].proposedName, QStringLiteral("12-77.pdf")); // only the file-name part
    QCOMPARE(saveDialogs[0].nameFilters, QStringList {"PDF (*.pdf)"});
    const QStringList t = Toasts::lines();
    if (shown.isEmpty()) {
        QVERIFY(t.isEmpty());
        return;
    }
    QCOMPARE(t.size(), 1);
    QVERIFY2(t[0].startsWith(shown), qPrintable(t[0]));
    // Only a successful row names a file, so only there are the full toast and the contents
    // compared.
    if (!written.isEmpty()) {
        const QString path = dir.filePath(written);
        QCOMPARE(t[0], shown + QDir::toNativeSeparators(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pdfBytes);
    }
}

// The failing reply is chosen on purpose: with the page alive it gives a red toast, as
// failingLoaderIsReported shows, so silence here proves that the lost page is noticed.
void PdfSheetTest::screenGoneMeanwhileShowsNothing()
{
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/6/receipt"),
        Reply::json(403, json::object {{"message", "Sənədə icazə yoxdur"}}).after(150));
    start(QStringLiteral("qebz-6.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/6/receipt"));
    choose("download");
    // Waits until the request has reached the server, so that the page is deleted during loading
    // and not before it.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/6/receipt")).size(), 1);
    delete screen; // the page closes while the document loads
    screen = nullptr;
    QTRY_VERIFY(done);
    QVERIFY(Toasts::lines().isEmpty());
    QVERIFY(saveDialogs.isEmpty());
}

// The facade takes the page, path, file name and title, an order that differs from the C++
// function's. Its task is not tracked, so the test waits for the viewer hook instead of done.
void PdfSheetTest::reachableFromQml()
{
    // The old window goes first; assigning the new harness directly would have both alive for a
    // moment. From here on screen points to a deleted item and must not be used.
    h.reset();
    h = std::make_unique<QmlHarness>();
    QVERIFY(h->create(QStringLiteral(R"(AppWindow {
        width: 900; height: 700
        Item { id: page; anchors.fill: parent
               Component.onCompleted: App.printOrDownloadPdf(page, "/contracts/5/receipt", "qebz-5.pdf", "Qəbz") }
    })")));
    choose("view");
    QTRY_COMPARE(opened.size(), 1);
    QVERIFY(opened[0].toLocalFile().endsWith(QLatin1String("/qebz-5.pdf")));
}

// "PDF olaraq yüklə" and the program's own save dialog, by the keys: once
// the file is written, the focus is back on the button that asked for the
// document, with its ring, so that the window's keys reach the page at once.
void PdfSheetTest::savedByTheKeysGivesTheFocusBack()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the system's own dialog");
#endif
    // The program's own dialog is run against an empty home folder, so that the result does not
    // depend on the files of whoever runs the test.
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    FileDialogs::setForTesting({});
    // Runs on each way out, a failed check included. Without it later tests would keep the
    // temporary home and meet the real dialog, since the hook is otherwise installed only once.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        answerSaveDialogs();
    });
    QQuickWindow *w = h->window();
    QQuickItem *opener = Ui::item(w, QStringLiteral("exportButton"));
    QVERIFY(opener);
    // The Tab reason makes the button show its focus ring, which the last check expects to find
    // again.
    opener->forceActiveFocus(Qt::TabFocusReason);
    start(QStringLiteral("qebz-5.pdf"), QStringLiteral("Qəbz"), QStringLiteral("/contracts/5/receipt"));
    QObject *sheet = popup("pdfChoiceSheet");
    QVERIFY(sheet);
    QTRY_COMPARE(sheet->property("slide").toReal(), 1.0);
    QQuickItem *download = Ui::item(w, QStringLiteral("pdfChoice-download"));
    QVERIFY(download);
    // Bounded, so that a row the Tab key cannot reach fails the comparison below and does not loop
    // forever.
    for (int tabs = 0; tabs < 5 && w->activeFocusItem() != download; ++tabs)
        Ui::key(w, Qt::Key_Tab);
    QCOMPARE(w->activeFocusItem(), download);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY2(downloads() == 1, qPrintable(Toasts::lines().join(QLatin1Char('\n'))));
    QVERIFY2(popup("saveFileDialog"), qPrintable(Toasts::lines().join(QLatin1Char('\n'))));
    QQuickItem *name = Ui::item(w, QStringLiteral("fileNameField"));
    QTRY_VERIFY(name && name->hasActiveFocus());
    const QString path = dir.path() + QStringLiteral("/qebz-klaviatura.pdf");
    // Selects the proposed name so that the typed full path replaces it instead of being added to
    // it.
    QMetaObject::invokeMethod(name, "selectAll");
    Ui::type(name, path);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(done);
    QVERIFY(QFile::exists(path));
    // Polled, because the focus may come back a little after the task has ended.
    QTRY_COMPARE(w->activeFocusItem(), opener);
    QVERIFY(opener->property("visualFocus").toBool());
}

VARNEL_TEST_MAIN(PdfSheetTest)
#include "tst_pdf_sheet.moc"
