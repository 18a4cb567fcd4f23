// The attachments field as the user sees it, against the fake server: the
// header, the tiles, the thumbnails and their images, the viewer, removing,
// adding from files and from the webcam dialog.
#include <QBuffer>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "api_fixture.h"
#include "errors.h"
#include "camera_service.h"
#include "file_dialogs.h"
#include "qml_harness.h"
#include "user_input.h"
#include "test_env.h"
#include "toast_queue.h"
#include "attachments.h"
#include "palette_png.h"

namespace {

// The list request (GET) and the upload (POST) share this path; canned answers and recorded
// requests are both looked up by it.
const QString attachments = QStringLiteral("/api/v1/attachments");

// Encodes a one-colour picture in memory, so the tests have real, decodable bytes without image
// files beside them. The colour and size are enough to make pictures that differ.
QByteArray png(QColor colour, QSize size = QSize(64, 48))
{
    QImage img(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; the fill gives every pixel a defined value.
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Sends a press and release through the window, so the click reaches whatever lies on top at that
// point, as a user's would. A missing item fails here, but QVERIFY2 only leaves this helper: the
// calling test runs on to its next check.
void click(QmlHarness &h, const QString &name)
{
    QQuickItem *i = item(h, name);
    QVERIFY2(i, qPrintable(name));
    // The centre is in the item's own coordinates and the window needs scene coordinates: an item
    // 76 wide at scene x 20 is clicked at x 58.
    QTest::mouseClick(
        h.window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
}

// An absent item gives a marker text instead of a null access, so a comparison fails with a
// readable message and cannot be mistaken for an empty label.
QString text(QmlHarness &h, const QString &name)
{
    QQuickItem *i = item(h, name);
    return i ? i->property("text").toString() : QStringLiteral("<missing>");
}

// False both for an item that is absent and for one that is hidden, itself or through a parent.
// Tests that need to tell the two apart use item() directly.
bool shown(QmlHarness &h, const QString &name)
{
    QQuickItem *i = item(h, name);
    return i && i->isVisible();
}

// A camera that is there and takes the given picture.
class OneCamera final : public CameraService
{
public:
    // Set by the test before the shot, and compared afterwards with what the controller collected.
    QByteArray picture;
    QList<QByteArray> cameras() override { return {"cam"}; }
    // There is one camera, so one fixed id is enough. None of these coroutines waits for anything,
    // so opening and shooting finish without a delay.
    QCoro::Task<int> create(QByteArray) override { co_return 1; }
    QCoro::Task<> initialize(int) override { co_return; }
    void setPreview(int, QObject *) override { }
    // Hands out a copy, so the member still holds the bytes for the comparison at the end of the
    // test.
    QCoro::Task<QByteArray> takePicture(int) override { co_return QByteArray(picture); }
    QCoro::Task<> release(int) override { co_return; }
};

} // namespace

class AttachmentsFieldTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // Lives as long as the test object, not one test: the open dialog may start in the folder of
    // pictures opened earlier, and that folder must still exist then.
    QTemporaryDir dir;

    // Builds a window holding one field, with props pasted in as QML source. Names used in props,
    // such as photos, are resolved while the window is created, so the tests set them on the root
    // context first. Null means that the window was not created or the field was not found.
    QObject *field(QmlHarness &h, const QString &props)
    {
        QObject *w
            = h.create(QStringLiteral("AppWindow { width: 700; height: 500; AttachmentsField { objectName: \"field\"; "
                                      "x: 20; y: 20; width: 600; ")
                + props + QStringLiteral(" } }"));
        return w ? h.find(QStringLiteral("field")) : nullptr;
    }

private Q_SLOTS:
    // Runs before each test and each data row. The toast queue, the file chooser and the camera
    // service are shared by the whole process, so whatever one test left there is cleared before
    // the next begins.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
        FileDialogs::setForTesting({});
        CameraService::setForTesting(nullptr);
    }
    // Runs after a failed test too. The chooser and the camera set by a test may refer to its
    // local variables, which are gone by now, so both are dropped before the next test.
    void cleanup()
    {
        FileDialogs::setForTesting({});
        CameraService::setForTesting(nullptr);
    }

    void storedImagesComeFromTheirAddressWithoutTheSession();
    void collectingFieldShowsThePendingImages_data();
    void collectingFieldShowsThePendingImages();
    void fullFieldOffersNoTiles();
    void thumbnailOpensTheViewer();
    void paletteThumbnailIsDrawnLikeItsFullColourTwin_data();
    void paletteThumbnailIsDrawnLikeItsFullColourTwin();
    void addTileUploadsInStoredMode();
    void twoPicturesInOneChoice();
    void cameraTileWithoutCamera();
    void cameraPictureIsCollected_data();
    void cameraPictureIsCollected();
};

// The list comes from the API, but each picture is then fetched from the address in its entry.
// Those fetches must not carry the headers of the signed-in session.
void AttachmentsFieldTest::storedImagesComeFromTheirAddressWithoutTheSession()
{
    const QString origin = fx.server.origin();
    // The first address is on the fake server, so its request can be inspected; the second is
    // plain http on another host. Both count as attachments, whether or not their image can be
    // drawn.
    fx.server.reply(QStringLiteral("GET"), attachments, 200,
        json::array {json::object {{"id", 1}, {"url", (origin + QStringLiteral("/files/1")).toStdString()}},
            json::object {{"id", 2}, {"url", "http://photos.example.com/2.jpg"}}});
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/1"), Reply::raw(200, png(Qt::darkCyan), "image/png"));
    QmlHarness h;
    QVERIFY(field(h,
        QStringLiteral("entityType: \"customer\"; entityId: 8; title: \"Profil şəkli və sənədlər\"; "
                       "maxCount: 6; markFirstAsProfile: true")));
    // The list arrives through the event loop, so the count is waited for: two entries of at most
    // six.
    QTRY_COMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("2/6"));
    QCOMPARE(text(h, QStringLiteral("attachmentsTitle")), QStringLiteral("Profil şəkli və sənədlər"));
    QVERIFY(shown(h, QStringLiteral("attachmentsHint")));
    // Exactly one request: showing the thumbnail must not fetch the same picture twice.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/files/1")).size(), 1);
    const RecordedRequest image = fx.server.requests(QStringLiteral("GET"), QStringLiteral("/files/1")).first();
    QVERIFY(!image.hasHeader("Authorization"));
    QVERIFY(!image.hasHeader("X-Branch-Id"));
    // The plain http address elsewhere is never asked for: a broken image stands in.
    QQuickItem *second = item(h, QStringLiteral("attachmentThumb-1"));
    QVERIFY(second);
    // The first child of a thumbnail is the element with the source and status properties. The
    // other tests reach the image in the same way, so a change in child order breaks them
    // together.
    QCOMPARE(second->childItems().first()->property("source").toUrl(), QUrl());
    // Two of six leaves room, so both ways of adding are offered.
    QVERIFY(shown(h, QStringLiteral("attachmentsTile-add")));
    QVERIFY(shown(h, QStringLiteral("attachmentsTile-camera")));
    VERIFY_NO_QML_WARNINGS(h);
}

// Compact decides the tile width (52 or 76) and whether the hint is shown; the badge follows its
// own switch. The second row is compact without a badge, which shows that the two do not depend on
// each other.
void AttachmentsFieldTest::collectingFieldShowsThePendingImages_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<int>("tile");
    QTest::newRow("pledge, compact") << true << true << 52;
    QTest::newRow("contract photo") << true << false << 52;
    QTest::newRow("customer form") << false << true << 76;
}

// With a controller passed in and no entityId, the field only collects: the pictures stay in the
// controller and nothing goes to the server.
void AttachmentsFieldTest::collectingFieldShowsThePendingImages()
{
    QFETCH(bool, compact);
    QFETCH(bool, badge);
    QFETCH(int, tile);
    // Declared before the harness and therefore destroyed after it, so the QML never outlives the
    // controller it refers to.
    AttachmentsController photos;
    // Three different names, so that after a removal the test can tell which picture went.
    photos.append(PickedImage {png(Qt::red), QStringLiteral("a.png")});
    photos.append(PickedImage {png(Qt::green), QStringLiteral("b.png")});
    photos.append(PickedImage {png(Qt::blue), QStringLiteral("c.png")});
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h,
        QStringLiteral("entityType: \"pledge\"; controller: photos; title: \"Girov şəkilləri\"; maxCount: 20; "
                       "compact: %1; markFirstAsProfile: %2")
            .arg(compact ? "true" : "false", badge ? "true" : "false")));
    // No waiting is needed: the pictures were in the controller before the field was created.
    QCOMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("3/20"));
    QCOMPARE(shown(h, QStringLiteral("attachmentsHint")), !compact);
    QCOMPARE(item(h, QStringLiteral("attachmentThumb-0"))->width(), qreal(tile));
    QCOMPARE(shown(h, QStringLiteral("attachmentProfileBadge")), badge);
    QTRY_COMPARE(item(h, QStringLiteral("attachmentThumb-2"))->childItems().first()->property("status").toInt(),
        int(1) /* Image.Ready */);
    // Checked after the last image is ready, so drawing pending pictures has had its chance to
    // cause a request.
    QVERIFY(fx.server.requests().isEmpty());

    // The remove button takes out exactly its own image, without asking.
    click(h, QStringLiteral("attachmentRemove-1"));
    QCOMPARE(photos.count(), 2);
    // Of a, b and c the middle one goes, so c moves from index 2 to index 1. A button that removed
    // the first or the last picture would leave another name here.
    QCOMPARE(photos.pending()[1].fileName, QStringLiteral("c.png"));
    QCOMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("2/20"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The limit is inclusive: at six of six the tiles go, and at five of six the add tile is back.
void AttachmentsFieldTest::fullFieldOffersNoTiles()
{
    AttachmentsController photos;
    // The six pictures have the same bytes and the same name, yet each one counts: duplicates are
    // not merged.
    for (int i = 0; i < 6; ++i)
        photos.append(PickedImage {png(Qt::gray), QStringLiteral("x.png")});
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h,
        QStringLiteral(
            "entityType: \"customer\"; controller: photos; title: \"Profil şəkli və sənədlər\"; maxCount: 6")));
    QCOMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("6/6"));
    // The lookup itself must find nothing; a tile that exists but is hidden would fail here.
    QVERIFY(!item(h, QStringLiteral("attachmentsTile-add")));
    QVERIFY(!item(h, QStringLiteral("attachmentsTile-camera")));
    // Removed through the controller and not by a click: the field has to follow its controller's
    // changes, and does so without a wait.
    photos.removeAt(0);
    QVERIFY(shown(h, QStringLiteral("attachmentsTile-add")));
    VERIFY_NO_QML_WARNINGS(h);
}

void AttachmentsFieldTest::thumbnailOpensTheViewer()
{
    AttachmentsController photos;
    // Far larger than a tile, so that the size checked in the viewer tells the whole image from a
    // scaled-down one.
    photos.append(PickedImage {png(Qt::yellow, QSize(400, 300)), QStringLiteral("a.png")});
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h, QStringLiteral("entityType: \"pledge\"; controller: photos; maxCount: 20")));
    click(h, QStringLiteral("attachmentThumb-0"));
    QObject *viewer = h.find(QStringLiteral("attachmentViewer"));
    QVERIFY(viewer);
    // A popup reports opened only once its enter transition has ended, so its size and the close
    // button have settled before they are used.
    QTRY_VERIFY(viewer->property("opened").toBool());
    QCOMPARE(viewer->property("source").toString(), photos.imageSource(0));
    QQuickItem *image = item(h, QStringLiteral("attachmentViewerImage"));
    QTRY_COMPARE(image->property("status").toInt(), 1);
    QCOMPARE(image->property("sourceSize").toSize(), QSize(400, 300));        // the whole image, not the thumbnail
    // The window is 700 wide, so the viewer must be 660: 20 pixels off each side.
    QCOMPARE(viewer->property("width").toReal(), h.window()->width() - 40.0); // 20 pixels inside the window
    click(h, QStringLiteral("attachmentViewerClose"));
    // Visible turns false only after the exit transition. Waiting for it ensures that the second
    // opening below is a new one and not the first still closing.
    QTRY_VERIFY(!viewer->property("visible").toBool());
    // By the keyboard: Tab reaches the thumbnail, Return opens it.
    QQuickItem *thumb = item(h, QStringLiteral("attachmentOpen-0"));
    // Being a Tab stop is checked as a property, then focus is set directly; this keeps the test
    // independent of how many stops come before the thumbnail.
    QVERIFY(thumb && thumb->activeFocusOnTab());
    thumb->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_VERIFY(viewer->property("opened").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

// Each palette case runs twice, because a stored picture and a newly chosen one reach the
// thumbnail by different routes. The route is part of the row name, so a failure says which one
// broke.
void AttachmentsFieldTest::paletteThumbnailIsDrawnLikeItsFullColourTwin_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("stored");
    for (const PalettePng::Case &c : PalettePng::cases()) {
        for (const bool stored : {true, false})
            QTest::addRow("%s, %s", qPrintable(c.name), stored ? "stored" : "chosen") << c.png << stored;
    }
}

// A pledge's palette picture in the contract page's compact row: its
// thumbnail is drawn as the same picture in full colour is, not as speckles.
void AttachmentsFieldTest::paletteThumbnailIsDrawnLikeItsFullColourTwin()
{
    // This local hides the png() helper for the rest of the function: here png is the encoded
    // picture of the data row.
    QFETCH(QByteArray, png);
    QFETCH(bool, stored);
    // The reference is drawn in the same window at the same tile size, so scaling and rendering
    // affect both pictures alike and no saved screenshot is needed.
    const QByteArray twin = PalettePng::fullColourTwin(png);
    AttachmentsController photos;
    QmlHarness h;
    // Stored rows load both pictures over the network from the listed addresses; chosen rows take
    // them from the controller, which otherwise stays empty.
    if (stored) {
        const std::string origin = fx.server.origin().toStdString();
        fx.server.reply(QStringLiteral("GET"), attachments, 200,
            json::array {json::object {{"id", 1}, {"url", origin + "/files/1"}},
                json::object {{"id", 2}, {"url", origin + "/files/2"}}});
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/1"), Reply::raw(200, png, "image/png"));
        fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/2"), Reply::raw(200, twin, "image/png"));
        QVERIFY(field(h, QStringLiteral("entityType: \"pledge\"; entityId: 5; compact: true; maxCount: 20")));
    } else {
        photos.append(PickedImage {png, QStringLiteral("a.png")});
        photos.append(PickedImage {twin, QStringLiteral("b.png")});
        h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
        QVERIFY(field(h, QStringLiteral("entityType: \"pledge\"; controller: photos; compact: true; maxCount: 20")));
    }
    QTRY_VERIFY(item(h, QStringLiteral("attachmentThumb-1")));
    QQuickItem *tiles[] = {item(h, QStringLiteral("attachmentThumb-0")), item(h, QStringLiteral("attachmentThumb-1"))};
    // Both images must be ready before the window is grabbed, or a tile still loading would be
    // compared.
    for (QQuickItem *tile : tiles)
        QTRY_COMPARE(tile->childItems().first()->property("status").toInt(), 1);
    const QImage shot = h.window()->grabWindow();
    // Inside the rounded corners, the border and the remove button.
    const auto inside = [&shot](QQuickItem *tile) {
        // A compact tile is 52 wide, so cutting 12 from each side leaves 28 pixels of picture to
        // compare.
        return shot.copy(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))
                             .adjusted(12, 12, -12, -12)
                             .toRect());
    };
    const int difference = PalettePng::largestDifference(inside(tiles[0]), inside(tiles[1]));
    // A difference of 3 still passes and 4 fails; the message carries the measured value.
    QVERIFY2(difference <= 3, qPrintable(QString::number(difference)));
    VERIFY_NO_QML_WARNINGS(h);
}

// With an entity id the field uploads at once. The server's two handlers share one list, so an
// upload becomes visible to the field the next time it asks for the list.
void AttachmentsFieldTest::addTileUploadsInStoredMode()
{
    json::array stored;
    fx.server.handle(
        QStringLiteral("GET"), attachments, [&stored](const RecordedRequest &) { return Reply::json(200, stored); });
    fx.server.handle(QStringLiteral("POST"), attachments, [&stored, this](const RecordedRequest &) {
        // Ids count from 1: with the list empty, the first upload gets id 1 and the address
        // /files/1.
        const qint64 id = qint64(stored.size()) + 1;
        stored.push_back(json::object {
            {"id", id}, {"url", (fx.server.origin() + QStringLiteral("/files/%1").arg(id)).toStdString()}});
        // The answer holds neither id nor address, so the thumbnail's address can come only from
        // the list asked for again.
        return Reply::json(201, json::object {});
    });
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/*"), Reply::raw(200, png(Qt::magenta), "image/png"));
    const QString path = dir.filePath(QStringLiteral("pasport.png"));
    {
        // The inner scope closes the file, which flushes the bytes to disk before the field reads
        // it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png(Qt::magenta));
    }
    QStringList asked;
    // Stands in for the file dialog: it notes the filters it was asked for and answers at once
    // with the one file.
    FileDialogs::setForTesting([&](const FileDialogs::Request &r) -> std::optional<QStringList> {
        asked = r.nameFilters;
        return QStringList {path};
    });
    QmlHarness h;
    QVERIFY(field(h, QStringLiteral("entityType: \"user\"; entityId: 4; maxCount: 6")));
    // The first, empty list must have arrived before the click, so that the count of 1 below is
    // the result of the upload.
    QTRY_VERIFY(!item(h, QStringLiteral("attachmentsSpinner"))->isVisible());
    click(h, QStringLiteral("attachmentsTile-add"));
    QTRY_COMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("1/6"));
    QCOMPARE(asked, QStringList {"Şəkillər (*.png *.jpg *.jpeg *.gif *.bmp)"});
    // The upload carries the file's own name without its folder.
    QVERIFY(fx.server.requests(QStringLiteral("POST"), attachments).first().body.contains("filename=\"pasport.png\""));
    QQuickItem *thumb = item(h, QStringLiteral("attachmentThumb-0"));
    QVERIFY(thumb);
    QTRY_COMPARE(thumb->childItems().first()->property("status").toInt(), 1); // drawn from its address
    VERIFY_NO_QML_WARNINGS(h);
}

// Two pictures added to a pledge in one choice of the program's own open
// dialog (where the system has none): a press on one, Ctrl+press on the
// other, "Aç"; the focus is back on the add tile.
void AttachmentsFieldTest::twoPicturesInOneChoice()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the system's own dialog");
#endif
    // Declared before the guard, so HOME is put back before this folder is deleted.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The documents folder is derived from HOME here, so this keeps the test out of the user's own
    // files.
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    // Where the dialog opens: the folder of the last pictures opened (by an
    // earlier test), else the documents folder of the home folder above.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    const QString documents = FileDialogs::openFolder();
    // Stops the test before it writes anything outside the two temporary folders.
    QVERIFY(documents.startsWith(home.path()) || documents.startsWith(dir.path()));
    // The third file is never pressed; it shows that only the chosen pictures are added, not the
    // whole folder. Two names have letters outside ASCII, which must survive the way through the
    // dialog.
    for (const char *name : {"qolbaq.png", "sırğa.png", "üzük.png"}) {
        QFile f(documents + QLatin1Char('/') + QString::fromUtf8(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png(Qt::darkYellow));
    }
    AttachmentsController photos;
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h,
        QStringLiteral("entityType: \"pledge\"; controller: photos; title: \"Girov şəkilləri\"; "
                       "maxCount: 20; compact: true; markFirstAsProfile: true")));
    QQuickItem *add = item(h, QStringLiteral("attachmentsTile-add"));
    QVERIFY(add);
    // The dialog is opened from the keyboard, so the add tile holds the focus beforehand and its
    // return can be checked at the end.
    add->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(h.window(), Qt::Key_Return);
    QObject *dialog = nullptr;
    // The macro evaluates its expression again on every try, so the lookup and the assignment
    // repeat until the dialog exists and has opened.
    QTRY_VERIFY((dialog = h.find(QStringLiteral("openFilesDialog"))) && dialog->property("opened").toBool());
    QQuickItem *first = nullptr;
    QTRY_VERIFY((first = item(h, QStringLiteral("openEntry_qolbaq.png"))) != nullptr);
    const auto at = [](QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); };
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, at(first));
    QTest::mouseClick(
        h.window(), Qt::LeftButton, Qt::ControlModifier, at(item(h, QStringLiteral("openEntry_üzük.png"))));
    click(h, QStringLiteral("openAccept"));
    QTRY_COMPARE(photos.count(), 2);
    QCOMPARE(photos.pending()[0].fileName, QStringLiteral("qolbaq.png"));
    QCOMPARE(photos.pending()[1].fileName, QStringLiteral("üzük.png"));
    QCOMPARE(text(h, QStringLiteral("attachmentsCount")), QStringLiteral("2/20"));
    // The focus is checked only after the dialog object is gone, as it returns to the tile through
    // the closing.
    QTRY_VERIFY(!h.find(QStringLiteral("openFilesDialog")));
    QTRY_COMPARE(h.window()->activeFocusItem(), item(h, QStringLiteral("attachmentsTile-add")));
    VERIFY_NO_QML_WARNINGS(h);
}

void AttachmentsFieldTest::cameraTileWithoutCamera()
{
    // init() has taken out the test camera, so this asks the system's service. With a real camera
    // the dialog would open it and no error would appear.
    if (!CameraService::instance().cameras().isEmpty())
        QSKIP("this computer has a camera");
    AttachmentsController photos;
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h, QStringLiteral("entityType: \"contract\"; controller: photos; maxCount: 2; compact: true")));
    click(h, QStringLiteral("attachmentsTile-camera"));
    QTRY_VERIFY(h.find(QStringLiteral("cameraCaptureDialog")));
    QObject *dialog = h.find(QStringLiteral("cameraCaptureDialog"));
    // "Çək" is off from the first frame the dialog is seen in.
    QTRY_VERIFY(dialog->property("visible").toBool());
    QVERIFY(!item(h, QStringLiteral("cameraShoot"))->isEnabled());
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTRY_COMPARE(text(h, QStringLiteral("cameraError")), QStringLiteral("Kamera tapılmadı"));
    QVERIFY(shown(h, QStringLiteral("cameraError")));
    QVERIFY(!item(h, QStringLiteral("cameraShoot"))->isEnabled());
    click(h, QStringLiteral("cameraClose"));
    QTRY_VERIFY(!h.find(QStringLiteral("cameraCaptureDialog"))); // gone once closed
    QCOMPARE(photos.count(), 0);
    // The failure is told inside the dialog only; nothing is collected and no toast is left
    // behind.
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    VERIFY_NO_QML_WARNINGS(h);
}

// Size is the total number of bytes, and 0 leaves the picture as encoded. The limit is inclusive:
// maxBytes passes, and one byte more gives the single toast in the last column.
void AttachmentsFieldTest::cameraPictureIsCollected_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a picture") << qint64(0) << QStringList {};
    QTest::newRow("exactly 10 MB") << AttachmentLimits::maxBytes << QStringList {};
    QTest::newRow("over 10 MB") << AttachmentLimits::maxBytes + 1 << QStringList {"Şəkil 10MB-dan böyükdür"};
}

void AttachmentsFieldTest::cameraPictureIsCollected()
{
    QFETCH(qint64, size);
    // The expected toasts. This local hides the shown() helper, so the test uses item() for its
    // lookups.
    QFETCH(QStringList, shown);
    // Declared before the harness, so the camera outlives the dialog that uses it.
    OneCamera cam;
    cam.picture = png(Qt::darkGreen);
    // Zero bytes fill the gap up to the wanted total: a 200-byte picture and a size of 1000 would
    // get 800. PNG marks its own end, so the picture stays decodable.
    if (size)
        cam.picture.append(QByteArray(size - cam.picture.size(), '\0')); // a real image, padded to the size
    CameraService::setForTesting(&cam);
    AttachmentsController photos;
    QmlHarness h;
    h.engine().rootContext()->setContextProperty(QStringLiteral("photos"), &photos);
    QVERIFY(field(h, QStringLiteral("entityType: \"contract\"; controller: photos; maxCount: 2; compact: true")));
    click(h, QStringLiteral("attachmentsTile-camera"));
    QTRY_VERIFY(h.find(QStringLiteral("cameraCaptureDialog")));
    // The button may not exist on the first tries; the left side of the condition keeps the right
    // one from using a null item.
    QTRY_VERIFY(item(h, QStringLiteral("cameraShoot")) && item(h, QStringLiteral("cameraShoot"))->isEnabled());
    // Clicked only once the dialog has finished opening, when the button is at its final place.
    QTRY_VERIFY(h.find(QStringLiteral("cameraCaptureDialog"))->property("opened").toBool());
    click(h, QStringLiteral("cameraShoot"));
    // The dialog closes after the shot whether the picture is accepted or too large.
    QTRY_VERIFY(!h.find(QStringLiteral("cameraCaptureDialog")));
    QStringList toasts;
    for (const auto &m : ToastQueue::instance()->posted())
        toasts << m.text;
    QCOMPARE(toasts, shown);
    QCOMPARE(photos.count(), shown.isEmpty() ? 1 : 0);
    if (photos.count()) {
        // Byte for byte, padding included: the picture is collected without being encoded again.
        QCOMPARE(photos.pending()[0].bytes, cam.picture);
        // The rest of the name comes from the current time, so only the prefix can be fixed here.
        QVERIFY(photos.pending()[0].fileName.startsWith(QLatin1String("kamera_")));
    }
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(AttachmentsFieldTest)
#include "tst_attachments_field.moc"
