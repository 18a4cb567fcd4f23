// The system's file dialogs as the program opens them: a Qt Quick FileDialog
// over the asking item's window, whose answer (or cancellation) the awaiting
// coroutine receives, and which goes with its item.
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "app_facade.h"
#include "file_dialogs.h"
#include "qml_harness.h"
#include "test_env.h"
#include "user_input.h"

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
    void startFolderFallsBackToDownloads();
    void savePathFromTheTypedName_data();
    void savePathFromTheTypedName();
    void saveDialogAsAUserWould();
    void openDialogChoosesSeveral();
    void openDialogOpensWhereTheLastCameFrom();
    void saveNameTakesTheFirstKeys();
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
    // On the program's rounded dialog ground, its buttons too: no band of
    // the style's own across its foot.
    auto *ground = d->property("background").value<QQuickItem *>();
    QVERIFY(ground);
    QCOMPARE(ground->property("radius").toReal(), 24.0);
    auto *footer = d->property("footer").value<QQuickItem *>();
    QVERIFY(footer);
    auto *band = footer->property("background").value<QQuickItem *>();
    QVERIFY(!band || !band->property("color").isValid() || band->property("color").value<QColor>().alpha() == 0);
    // Nor across its head: the title stands on the dialog's ground, as drawn.
    auto *head = d->property("header").value<QQuickItem *>();
    QVERIFY(head);
    QCOMPARE(head->property("text").toString(), QStringLiteral("PDF-i yadda saxla"));
    QTRY_VERIFY(d->property("opened").toBool());
    const QPoint besideTitle = head->mapToScene(QPointF(8, head->height() / 2)).toPoint();
    const QColor groundColor = ground->property("color").value<QColor>();
    // Near the ground's colour, not to the letter: a frame drawn while the
    // dialog settles may blend a unit in (the style's band was #f1ece3).
    const auto nearGround = [&] {
        const QColor c = QColor(h->window()->grabWindow().pixel(besideTitle));
        return std::abs(c.red() - groundColor.red()) <= 4 && std::abs(c.green() - groundColor.green()) <= 4
            && std::abs(c.blue() - groundColor.blue()) <= 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(nearGround(), 10000);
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

// Without a documents folder the dialogs start in the downloads folder
// before the home folder.
void FileDialogsTest::startFolderFallsBackToDownloads()
{
    OwnHome home;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(downloads.startsWith(home.path()) && downloads != home.path());
    QVERIFY(QDir().mkpath(downloads));
    QCOMPARE(FileDialogs::startFolder(), downloads);
}

void FileDialogsTest::savePathFromTheTypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path"); // "~" for the home folder; empty for none
    const QString folder = QStringLiteral("/srv/senedler");
    QTest::newRow("a name") << "qebz-5.pdf" << folder + "/qebz-5.pdf";
    QTest::newRow("a name with blanks around") << "  qebz 5.pdf " << folder + "/qebz 5.pdf";
    QTest::newRow("a path inside the folder") << "arxiv/qebz-5.pdf" << folder + "/arxiv/qebz-5.pdf";
    QTest::newRow("one folder up") << "../qebz-5.pdf" << "/srv/qebz-5.pdf";
    QTest::newRow("a full path") << "/tmp/qebz-5.pdf" << "/tmp/qebz-5.pdf";
    QTest::newRow("a full path, untidy") << "/tmp//a/./../qebz-5.pdf" << "/tmp/qebz-5.pdf";
    QTest::newRow("from the home folder") << "~/qebz-5.pdf" << "~/qebz-5.pdf";
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("a character no path holds") << QStringLiteral("a%1b.pdf").arg(QChar(0)) << "";
}

// The typed name is joined to the folder shown only when it is not a full
// path itself, and the path comes back clean.
void FileDialogsTest::savePathFromTheTypedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    if (path.startsWith(QLatin1Char('~')))
        path = QDir::homePath() + path.mid(1);
    const std::optional<QString> got = FileDialogs::savePath(QStringLiteral("/srv/senedler"), typed);
    QCOMPARE(got.value_or(QString()), path);
}

// Where the system has no native dialog: the proposed name stays while the
// user moves between folders, "Yadda saxla" can be pressed as soon as a name
// is typed, a full path typed as the name is saved as it stands, and the
// list shows many rows.
void FileDialogsTest::saveDialogAsAUserWould()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the system's own dialog");
#endif
    OwnHome home;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents + QStringLiteral("/Arxiv")));
    QVERIFY(QDir().mkpath(documents + QStringLiteral("/Hesabatlar")));
    for (const char *name : {"a.pdf", "b.pdf", "qeyd.txt"}) {
        QFile f(documents + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    std::optional<std::optional<QString>> saved;
    keep(FileDialogs::saveFile(screen, QStringLiteral("PDF-i yadda saxla"), QStringLiteral("qebz-5.pdf"),
             QStringList {QStringLiteral("PDF (*.pdf)")}),
        &saved);
    QObject *d = dialog();
    QVERIFY(d);
    QTRY_VERIFY(d->property("visible").toBool() && d->property("opened").toBool());
    QQuickWindow *w = h->window();
    const auto find = [w](const char *name) { return Ui::item(w, QLatin1String(name)); };
    QQuickItem *name = find("fileNameField");
    QQuickItem *save = find("saveAccept");
    QQuickItem *list = find("folderEntries");
    QVERIFY(name && save && list);
    QCOMPARE(Ui::text(name), QStringLiteral("qebz-5.pdf"));
    QCOMPARE(Ui::text(find("folderPath")), documents);
    // Folders first, then the files the filter lets through.
    QTRY_COMPARE(list->property("count").toInt(), 4);
    QVERIFY(find("entry_Arxiv") && find("entry_a.pdf") && !find("entry_qeyd.txt"));
    // More than four rows fit.
    QVERIFY2(list->height() >= 8 * 40, qPrintable(QString::number(list->height())));

    // Into a folder and back up: the name stays.
    Ui::click(find("entry_Arxiv"));
    QTRY_COMPARE(Ui::text(find("folderPath")), documents + QStringLiteral("/Arxiv"));
    QCOMPARE(Ui::text(name), QStringLiteral("qebz-5.pdf"));
    Ui::click(find("folderUp"));
    QTRY_COMPARE(Ui::text(find("folderPath")), documents);
    QCOMPARE(Ui::text(name), QStringLiteral("qebz-5.pdf"));

    // Emptied, the name cannot be saved; typed, it can at once, before Enter.
    name->setProperty("text", QString());
    QTRY_VERIFY(!save->isEnabled());
    Ui::type(name, QStringLiteral("x"));
    QTRY_VERIFY(save->isEnabled());

    // A full path typed as the name is where the file goes.
    const QString elsewhere = home.path() + QStringLiteral("/başqa/hesabat.pdf");
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/başqa")));
    name->setProperty("text", QString());
    Ui::type(name, elsewhere);
    Ui::click(save);
    QTRY_VERIFY(saved.has_value());
    QCOMPARE(saved->value_or(QString()), elsewhere);
}

namespace {

void writeFiles(const QString &folder, const QStringList &names)
{
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : names) {
        QFile f(folder + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

QPoint middle(const QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }

} // namespace

// Where the system has no native dialog, the program's own opens several
// files: a press chooses one, Ctrl+press adds one or takes it out again,
// Shift+press takes the files from the last one pressed, Ctrl+A all of them,
// Ctrl+Space on a focused entry as Ctrl+press; folders are opened, never
// chosen. It dims the page behind it and has its border in the dark theme.
void FileDialogsTest::openDialogChoosesSeveral()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the system's own dialog");
#endif
    OwnHome home;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    writeFiles(documents,
        {QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.PNG"), QStringLiteral("d.gif"),
            QStringLiteral("qeyd.txt")});
    QVERIFY(QDir().mkpath(documents + QStringLiteral("/Girov")));
    QQuickWindow *w = h->window();
    const QColor before = QColor(w->grabWindow().pixel(4, 4));

    std::optional<QStringList> chosen;
    keep(FileDialogs::openFiles(
             screen, QString(), QStringList {QStringLiteral("Şəkillər (*.png *.jpg *.jpeg *.gif *.bmp)")}),
        &chosen);
    QObject *d = dialog();
    QVERIFY(d);
    QTRY_VERIFY(d->property("opened").toBool());
    const auto find = [w](const QString &name) { return Ui::item(w, name); };
    const auto entry = [&](const char *name) { return find(QStringLiteral("openEntry_") + QLatin1String(name)); };
    QQuickItem *list = find(QStringLiteral("openEntries"));
    QQuickItem *open = find(QStringLiteral("openAccept"));
    QVERIFY(list && open);
    QTRY_COMPARE(list->property("count").toInt(), 5); // the folder, then the four pictures
    QVERIFY(entry("Girov") && entry("a.png") && entry("c.PNG") && !entry("qeyd.txt"));
    QCOMPARE(Ui::text(find(QStringLiteral("openFilter"))), QStringLiteral("Şəkillər (*.png *.jpg *.jpeg *.gif *.bmp)"));
    QVERIFY(!open->isEnabled());

    // The page behind is dimmed.
    QTRY_VERIFY(QColor(w->grabWindow().pixel(4, 4)).lightness() < before.lightness() * 0.7);

    QObject *state = h->find(QStringLiteral("openDialogState"));
    QVERIFY(state);
    const auto chosenNames = [&] {
        QStringList names;
        for (const QUrl &u : qvariant_cast<QList<QUrl>>(state->property("chosenUrls")))
            names << u.fileName();
        return names;
    };
    QTest::mouseClick(w, Qt::LeftButton, {}, middle(entry("a.png")));
    QCOMPARE(chosenNames(), QStringList {"a.png"});
    QVERIFY(open->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, middle(entry("c.PNG")));
    QCOMPARE(chosenNames(), (QStringList {"a.png", "b.jpg", "c.PNG"}));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, middle(entry("b.jpg")));
    QCOMPARE(chosenNames(), (QStringList {"a.png", "c.PNG"}));
    QVERIFY(entry("a.png")->property("highlighted").toBool());
    QVERIFY(!entry("b.jpg")->property("highlighted").toBool());
    // A folder pressed with Ctrl is not chosen, nor opened.
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, middle(entry("Girov")));
    QCOMPARE(chosenNames(), (QStringList {"a.png", "c.PNG"}));
    QCOMPARE(Ui::text(find(QStringLiteral("openFolderPath"))), documents);
    // By the keyboard: Ctrl+Space on a focused entry adds it.
    entry("d.gif")->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(chosenNames(), (QStringList {"a.png", "c.PNG", "d.gif"}));
    // A press alone chooses that one only; Ctrl+A every picture.
    QTest::mouseClick(w, Qt::LeftButton, {}, middle(entry("b.jpg")));
    QCOMPARE(chosenNames(), QStringList {"b.jpg"});
    Ui::key(w, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(chosenNames(), (QStringList {"a.png", "b.jpg", "c.PNG", "d.gif"}));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, middle(entry("a.png")));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, middle(entry("d.gif")));

    // The dark theme draws its border.
    AppFacade::instance()->toggleTheme();
    auto *ground = d->property("background").value<QQuickItem *>();
    QVERIFY(ground);
    QCOMPARE(QQmlProperty::read(ground, QStringLiteral("border.width")).toReal(), 1.0);
    AppFacade::instance()->toggleTheme();
    QCOMPARE(QQmlProperty::read(ground, QStringLiteral("border.width")).toReal(), 0.0);

    Ui::click(open);
    QTRY_VERIFY(chosen.has_value());
    QCOMPARE(*chosen, (QStringList {documents + QStringLiteral("/b.jpg"), documents + QStringLiteral("/c.PNG")}));
}

// The open dialog opens in the folder the files it gave last came from
// (not in one that has gone since), also when another folder was opened
// on the way; a cancelled dialog moves nothing.
void FileDialogsTest::openDialogOpensWhereTheLastCameFrom()
{
    OwnHome home;
    const QString pictures = home.path() + QStringLiteral("/Şəkillər/girov");
    writeFiles(pictures, {QStringLiteral("üzük.png")});
    QStringList folders;
    std::optional<QStringList> answer;
    FileDialogs::setForTesting([&](const FileDialogs::Request &r) -> std::optional<QStringList> {
        folders << r.folder;
        return answer;
    });
    const auto ask = [&] {
        std::optional<QStringList> chosen;
        keep(FileDialogs::openFiles(screen, QString(), QStringList {QStringLiteral("*.png")}), &chosen);
        QTRY_VERIFY(chosen.has_value());
    };
    answer = QStringList {pictures + QStringLiteral("/üzük.png")};
    ask();
    answer = std::nullopt; // cancelled
    ask();
    ask();
    QVERIFY(QDir(pictures).removeRecursively());
    ask();
    FileDialogs::setForTesting({});
    QCOMPARE(folders, (QStringList {FileDialogs::startFolder(), pictures, pictures, FileDialogs::startFolder()}));
}

// The save dialog's name field has the focus from the dialog's first frame:
// what is typed the moment it shows replaces the proposed name before its
// extension.
void FileDialogsTest::saveNameTakesTheFirstKeys()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the system's own dialog");
#endif
    QQuickWindow *w = h->window();
    std::optional<std::optional<QString>> saved;
    QString typedAt;
    // Typed as soon as a frame shows the dialog, before it has finished opening.
    QMetaObject::Connection typing = connect(
        w, &QQuickWindow::frameSwapped, this,
        [&] {
            QObject *d = screen->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly);
            if (!d || !d->property("visible").toBool() || !typedAt.isNull())
                return;
            typedAt = d->property("opened").toBool() ? QStringLiteral("opened") : QStringLiteral("opening");
            for (const char c : QByteArray("hesabat"))
                QTest::keyClick(w, c);
        },
        Qt::QueuedConnection);
    keep(FileDialogs::saveFile(screen, QStringLiteral("PDF-i yadda saxla"), QStringLiteral("qebz-5.pdf"),
             QStringList {QStringLiteral("PDF (*.pdf)")}),
        &saved);
    QTRY_VERIFY(!typedAt.isNull());
    disconnect(typing);
    QQuickItem *name = Ui::item(w, QStringLiteral("fileNameField"));
    QVERIFY(name);
    QVERIFY2(Ui::text(name) == QStringLiteral("hesabat.pdf"), qPrintable(Ui::text(name) + " typed while " + typedAt));
    QVERIFY(name->hasActiveFocus());
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(saved.has_value());
    QCOMPARE(saved->value_or(QString()), QDir(FileDialogs::startFolder()).filePath(QStringLiteral("hesabat.pdf")));
}

VARNEL_TEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
