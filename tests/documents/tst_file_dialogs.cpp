// The system's file dialogs as the program opens them: a Qt Quick FileDialog
// over the asking item's window, whose answer (or cancellation) the awaiting
// coroutine receives, and which goes with its item.
#include <QQuickItem>
#include <QStandardPaths>
#include <QtTest>

#include "platform/file_dialogs.h"
#include "qml_harness.h"
#include "test_env.h"

namespace {

template<typename T> QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> *out) { *out = co_await task; }

} // namespace

class FileDialogsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QmlHarness> h;
    QQuickItem *screen = nullptr;

    QObject *dialog()
    {
        QObject *d = nullptr;
        [&] { QTRY_VERIFY((d = screen->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly)) != nullptr); }();
        return d;
    }

private Q_SLOTS:
    void init()
    {
        FileDialogs::setForTesting({});
        h = std::make_unique<QmlHarness>();
        QVERIFY(h->create(QStringLiteral("AppWindow { Item { objectName: \"screen\"; anchors.fill: parent } }")));
        screen = qobject_cast<QQuickItem *>(h->find(QStringLiteral("screen")));
        QVERIFY(screen);
    }
    void cleanup()
    {
        VERIFY_NO_QML_WARNINGS(*h);
        h.reset();
    }

    void openFilesIsAwaitedAndCancellable();
    void pageGoneWhileOpenAnswersNothing();
    void saveFileProposesTheNameInDownloads();
};

void FileDialogsTest::openFilesIsAwaitedAndCancellable()
{
    std::optional<QStringList> chosen;
    keep(FileDialogs::openFiles(screen, QStringLiteral("Şəkil seç"), QStringList {QStringLiteral("Images (*.png)")}),
        &chosen);
    QObject *d = dialog();
    QVERIFY(d);
    QCOMPARE(d->property("fileMode").toInt(), 1); // FileDialog.OpenFiles
    QCOMPARE(d->property("title").toString(), QStringLiteral("Şəkil seç"));
    QCOMPARE(d->property("nameFilters").toStringList(), QStringList {QStringLiteral("Images (*.png)")});
    QCOMPARE(d->property("parentWindow").value<QObject *>(), h->window());
    QTRY_VERIFY(d->property("visible").toBool());
    QVERIFY(!chosen); // awaited, not blocking
    QMetaObject::invokeMethod(d, "reject");
    QTRY_VERIFY(chosen.has_value());
    QVERIFY(chosen->isEmpty());
    QTRY_VERIFY(!screen->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly)); // the dialog is gone
}

void FileDialogsTest::pageGoneWhileOpenAnswersNothing()
{
    // The asking page closes while its dialog is open.
    std::optional<std::optional<QString>> saved;
    keep(FileDialogs::saveFile(screen, QStringLiteral("PDF-i yadda saxla"), QStringLiteral("a.pdf"), QStringList()),
        &saved);
    QVERIFY(dialog());
    delete screen;
    screen = nullptr;
    QTRY_VERIFY(saved.has_value());
    QVERIFY(!saved->has_value());
}

void FileDialogsTest::saveFileProposesTheNameInDownloads()
{
    std::optional<std::optional<QString>> saved;
    keep(FileDialogs::saveFile(screen, QStringLiteral("PDF-i yadda saxla"), QStringLiteral("qebz-5.pdf"),
             QStringList {QStringLiteral("PDF (*.pdf)")}),
        &saved);
    QObject *d = dialog();
    QVERIFY(d);
    QCOMPARE(d->property("fileMode").toInt(), 2); // FileDialog.SaveFile
    QCOMPARE(d->property("title").toString(), QStringLiteral("PDF-i yadda saxla"));
    QCOMPARE(d->property("selectedFile").toUrl().fileName(), QStringLiteral("qebz-5.pdf"));
    QTRY_VERIFY(d->property("visible").toBool());
    QMetaObject::invokeMethod(d, "accept"); // the proposal as it stands
    QTRY_VERIFY(saved.has_value());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QCOMPARE(saved->value_or(QString()), QDir(folder).filePath(QStringLiteral("qebz-5.pdf")));
}

VARNEL_TEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
