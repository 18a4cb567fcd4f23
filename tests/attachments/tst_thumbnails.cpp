// How the attachments' thumbnails are decoded: an image chosen on this
// computer (PickedImageProvider) and one stored on the server
// (ServerThumbnailProvider) come out as the whole picture scaled smoothly,
// palette images of every depth included.
#include <QBuffer>
#include <QQuickTextureFactory>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

#include "api_fixture.h"
#include "palette_png.h"
#include "picked_image_provider.h"
#include "test_env.h"
#include "waits.h"
#include "attachments.h"
#include "thumbnails.h"

namespace {

// The compact row's tiles ask for twice their 52 pixels.
constexpr QSize requested(104, 104);

// Asks as Qt Quick's image loader does: from a thread of its own, whose
// network access manager goes with the thread.
QImage fromServer(const QString &url, QString *error = nullptr)
{
    QThread loader;
    loader.start();
    QObject onLoader;
    onLoader.moveToThread(&loader);
    const auto onLoaderThread = [&](auto &&work) {
        QMetaObject::invokeMethod(&onLoader, std::forward<decltype(work)>(work), Qt::BlockingQueuedConnection);
    };
    ServerThumbnailProvider provider;
    QQuickImageResponse *response = nullptr;
    std::atomic_bool finished = false;
    onLoaderThread([&] {
        response = provider.requestImageResponse(
            ServerThumbnailProvider::source(url).section(QLatin1Char('/'), 3), requested);
        QObject::connect(response, &QQuickImageResponse::finished, [&] { finished = true; });
    });
    QImage image;
    if (QTest::qWaitFor([&] { return finished.load(); }, Waits::limitMs)) {
        if (error)
            *error = response->errorString();
        const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        image = texture ? texture->image() : QImage();
    }
    onLoaderThread([&] { delete response; });
    loader.quit();
    loader.wait();
    return image;
}

} // namespace

class ThumbnailsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init() { fx.reset(); }

    void paletteImagesAreScaledInFullColour_data();
    void paletteImagesAreScaledInFullColour();
    void smallOrUnsizedImagesStayWhole();
    void serverThumbnailsLoadOnlyAllowedAddresses();
};

void ThumbnailsTest::paletteImagesAreScaledInFullColour_data()
{
    QTest::addColumn<QByteArray>("png");
    for (const PalettePng::Case &c : PalettePng::cases())
        QTest::newRow(qPrintable(c.name)) << c.png;
    QTest::newRow("full colour") << PalettePng::fullColourTwin(PalettePng::cases().first().png);
}

void ThumbnailsTest::paletteImagesAreScaledInFullColour()
{
    QFETCH(QByteArray, png);
    const QImage expected = PalettePng::smoothThumbnail(png, requested);
    QCOMPARE(expected.size(), QSize(138, 104));

    // Chosen on this computer.
    const QString picked = PickedImageProvider::source(PickedImageProvider::add(png));
    PickedImageProvider provider;
    QSize original;
    const QImage local = provider.requestImage(picked.section(QLatin1Char('/'), 3), &original, requested);
    PickedImageProvider::remove(picked.section(QLatin1Char('/'), 3).toULongLong());
    QCOMPARE(local.size(), expected.size());
    QVERIFY2(PalettePng::largestDifference(local, expected) <= 1,
        qPrintable(QString::number(PalettePng::largestDifference(local, expected))));

    // Stored on the server.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/1"), Reply::raw(200, png, "image/png"));
    const QImage stored = fromServer(fx.server.origin() + QStringLiteral("/files/1"));
    QCOMPARE(stored.size(), expected.size());
    QVERIFY2(PalettePng::largestDifference(stored, expected) <= 1,
        qPrintable(QString::number(PalettePng::largestDifference(stored, expected))));
}

// An image no larger than the thumbnail, or asked for without a size (the
// viewer), is the whole image as the file holds it.
void ThumbnailsTest::smallOrUnsizedImagesStayWhole()
{
    const QByteArray png = PalettePng::cases().first().png;
    const QImage whole = QImage::fromData(png, "PNG");
    for (const QSize size : {QSize(), QSize(800, 800), QSize(400, 0)}) {
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        const QImage decoded = Thumbnails::decode(&buffer, size);
        QCOMPARE(decoded.size(), whole.size());
        QCOMPARE(PalettePng::largestDifference(decoded, whole), 0);
    }
}

// The thumbnail of an address the attachments may not load is never asked
// for; one the server does not have is an error, as is a body that is no image.
void ThumbnailsTest::serverThumbnailsLoadOnlyAllowedAddresses()
{
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/2"), Reply::raw(200, "no image", "image/png"));
    QString error;
    QVERIFY(fromServer(QStringLiteral("http://photos.example.com/2.png"), &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(fromServer(fx.server.origin() + QStringLiteral("/files/missing"), &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(fromServer(fx.server.origin() + QStringLiteral("/files/2"), &error).isNull());
    QVERIFY(!error.isEmpty());
    QCOMPARE(fx.server.requests().size(), 2);
    for (const RecordedRequest &r : fx.server.requests())
        QVERIFY(!r.hasHeader("Authorization"));

    // An answer far larger than any attachment is not taken.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/files/3"),
        Reply::raw(200, QByteArray(2 * AttachmentLimits::maxBytes + 4096, 'x'), "image/png"));
    QVERIFY(fromServer(fx.server.origin() + QStringLiteral("/files/3"), &error).isNull());
    QVERIFY2(error.contains(QLatin1String("larger than an attachment")), qPrintable(error));
}

VARNEL_TEST_MAIN(ThumbnailsTest)
#include "tst_thumbnails.moc"
