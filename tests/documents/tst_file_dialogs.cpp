// The system's file dialogs as the program opens them: a Qt Quick FileDialog
// over the asking item's window, whose answer (or cancellation) the awaiting
// coroutine receives, and which goes with its item.
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "file_dialogs.h"
#include "qml_harness.h"
#include "test_env.h"

namespace {

template<typename T> QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> *out) { *out = co_await task; }

// The texts of the visible items under an item (the window's content item
// holds its overlay too).
void collectTexts(QQuickItem *item, QStringList &out)
{
    if (!item->isVisible())
        return;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out << text.toString();
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// Points the home folder at a folder of its own for one test.
class OwnHome
{
public:
    OwnHome() : m_old(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(m_dir.path())); }
    ~OwnHome() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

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
    void saveFileProposesTheNameInTheStartFolder();
    void startFolderExists_data();
    void startFolderExists();
    void dialogsSpeakAzerbaijani_data();
    void dialogsSpeakAzerbaijani();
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

void FileDialogsTest::saveFileProposesTheNameInTheStartFolder()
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
    QCOMPARE(d->property("currentFolder").toUrl(), QUrl::fromLocalFile(FileDialogs::startFolder()));
    QMetaObject::invokeMethod(d, "accept"); // the proposal as it stands
    QTRY_VERIFY(saved.has_value());
    QCOMPARE(saved->value_or(QString()), QDir(FileDialogs::startFolder()).filePath(QStringLiteral("qebz-5.pdf")));
}

void FileDialogsTest::startFolderExists_data()
{
    QTest::addColumn<bool>("withDocuments");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

// The dialogs start in the documents folder, or in the home folder when the
// user has none (never in a folder that does not exist).
void FileDialogsTest::startFolderExists()
{
    QFETCH(bool, withDocuments);
    OwnHome home;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(documents.startsWith(home.path()));
    if (withDocuments)
        QVERIFY(QDir().mkpath(documents));
    QCOMPARE(FileDialogs::startFolder(), withDocuments ? documents : home.path());
    QVERIFY(QDir(FileDialogs::startFolder()).exists());

    std::optional<QStringList> chosen;
    keep(FileDialogs::openFiles(screen, QString(), QStringList {QStringLiteral("Images (*.png)")}), &chosen);
    QObject *d = dialog();
    QVERIFY(d);
    QCOMPARE(d->property("currentFolder").toUrl(), QUrl::fromLocalFile(FileDialogs::startFolder()));
    QTRY_VERIFY(d->property("visible").toBool());
    QMetaObject::invokeMethod(d, "reject");
    QTRY_VERIFY(chosen.has_value());
}

void FileDialogsTest::dialogsSpeakAzerbaijani_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QStringList>("shown"); // texts of the open dialog, in any order
    QTest::newRow("open files") << false << QStringLiteral("Faylları seçin") << QStringLiteral("Aç")
                                << QStringList {QStringLiteral("Faylları seçin"), QStringLiteral("Filtr"),
                                       QStringLiteral("Aç"), QStringLiteral("İmtina")};
    QTest::newRow("save file") << true << QStringLiteral("PDF-i yadda saxla") << QStringLiteral("Yadda saxla")
                               << QStringList {QStringLiteral("PDF-i yadda saxla"), QStringLiteral("Fayl adı"),
                                      QStringLiteral("Filtr"), QStringLiteral("Yadda saxla"), QStringLiteral("İmtina")};
}

// The buttons and fields are labelled by the program, also in the toolkit's
// own dialog (used where the system has no native one), and no English text
// of that dialog is left.
void FileDialogsTest::dialogsSpeakAzerbaijani()
{
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, accept);
    QFETCH(QStringList, shown);
    std::optional<QStringList> chosen;
    std::optional<std::optional<QString>> saved;
    if (save)
        keep(FileDialogs::saveFile(screen, title, QStringLiteral("a.pdf"), QStringList {QStringLiteral("PDF (*.pdf)")}),
            &saved);
    else
        keep(FileDialogs::openFiles(screen, QString(), QStringList {QStringLiteral("Images (*.png)")}), &chosen);
    QObject *d = dialog();
    QVERIFY(d);
    QCOMPARE(d->property("title").toString(), title);
    QCOMPARE(d->property("acceptLabel").toString(), accept);
    QCOMPARE(d->property("rejectLabel").toString(), QStringLiteral("İmtina"));
    QTRY_VERIFY(d->property("visible").toBool());

    QStringList texts;
    QTRY_VERIFY([&] {
        texts.clear();
        collectTexts(h->window()->contentItem(), texts);
        for (const QString &t : shown)
            if (!texts.contains(t))
                return false;
        return true;
    }());
    for (const char *english : {"File name", "Filter", "Open", "Save", "Cancel"})
        QVERIFY2(!texts.contains(QLatin1String(english)), english);

    QMetaObject::invokeMethod(d, "reject");
    QTRY_VERIFY(save ? saved.has_value() : chosen.has_value());
}

VARNEL_TEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
