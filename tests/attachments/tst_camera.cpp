// The webcam dialog's state over a scripted camera service, and the system's
// service on a computer without a camera.
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QtTest>

#include "errors.h"
#include "camera_service.h"
#include "test_env.h"
#include "camera_capture.h"

namespace {

// Suspends the caller without blocking the event loop, so the test can act in between. The timer
// lives in the coroutine's frame and so stays alive while it is waited for.
QCoro::Task<> pause(int ms)
{
    QTimer t;
    t.start(ms);
    co_await t;
}

// A camera service whose answers and delays the test sets.
class ScriptedCamera final : public CameraService
{
public:
    // One camera by default; clearing the list plays a computer without any.
    QList<QByteArray> listed {"cam0"};
    bool failCreate = false;
    bool failInit = false;
    int initDelayMs = 0;
    int shootDelayMs = 0;
    QByteArray picture = "\xFF\xD8 jpeg";
    // When not empty, takePicture() throws it as the error text.
    QString shootFailure;
    QList<int> open; // created and not released
    // Counts calls, including those that fail, since it is raised before the delay and the throw.
    int pictures = 0;

    QList<QByteArray> cameras() override { return listed; }
    // The failure comes before an id is recorded, so a failed create leaves nothing in open. Ids
    // start at 1.
    QCoro::Task<int> create(QByteArray) override
    {
        if (failCreate)
            throw AppError(QStringLiteral("sürücü yoxdur"));
        const int id = ++m_next;
        open << id;
        co_return id;
    }
    // The delay comes before the failure, and the camera's id is already in open by then: this is
    // the stretch in which closing has to release a camera that is not ready.
    QCoro::Task<> initialize(int) override
    {
        if (initDelayMs)
            co_await pause(initDelayMs);
        if (failInit)
            throw AppError(QStringLiteral("cihaz məşğuldur"));
    }
    void setPreview(int, QObject *) override { }
    QCoro::Task<QByteArray> takePicture(int) override
    {
        ++pictures;
        if (shootDelayMs)
            co_await pause(shootDelayMs);
        if (!shootFailure.isEmpty())
            throw AppError(shootFailure);
        co_return QByteArray(picture);
    }
    // Releasing an id that is not open changes nothing.
    QCoro::Task<> release(int id) override
    {
        open.removeAll(id);
        co_return;
    }

private:
    int m_next = 0;
};

} // namespace

class CameraTest : public QObject
{
    Q_OBJECT
    ScriptedCamera *cam = nullptr;

private Q_SLOTS:
    // A new service for each test and data row, so scripted failures, delays and counts do not
    // carry over.
    void init()
    {
        cam = new ScriptedCamera;
        CameraService::setForTesting(cam);
    }
    void cleanup()
    {
        // Taken out of use before it is deleted, so the service never points to a dead object.
        CameraService::setForTesting(nullptr);
        delete cam;
    }

    void fileNames_data();
    void fileNames();
    void noCameraOnThisComputer();
    void openingFailures_data();
    void openingFailures();
    void shootsOnceAndCloses();
    void shootingBeforeReadyOrEmptyPicture();
    void shootingFailure();
    void closingWhileOpeningLeavesNoCameraOpen();
    void shootOfferedOnlyWithACamera();
};

// The rows cover zero padding (9:07:03 becomes 090703) and both sides of the turn of the year.
void CameraTest::fileNames_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("name");
    QTest::newRow("morning") << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << "kamera_20240305_090703.jpg";
    QTest::newRow("year's last second") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
                                        << "kamera_20241231_235959.jpg";
    QTest::newRow("after midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 5)) << "kamera_20250101_000005.jpg";
}

void CameraTest::fileNames()
{
    QFETCH(QDateTime, at);
    QTEST(CameraCaptureState::fileNameFor(at), "name");
}

void CameraTest::noCameraOnThisComputer()
{
    // The system's own service: this computer lists no camera.
    CameraService::setForTesting(nullptr);
    if (!CameraService::instance().cameras().isEmpty())
        QSKIP("this computer has a camera");
    CameraCaptureState s;
    await(s.initWindows());
    QCOMPARE(s.errorText(), QStringLiteral("Kamera tapılmadı"));
    QVERIFY(!s.ready());
    QVERIFY(!s.canShoot());
}

// The message has a fixed lead, then "Exception: " and the text the service threw; both steps of
// opening share the lead.
void CameraTest::openingFailures_data()
{
    QTest::addColumn<bool>("failCreate");
    QTest::addColumn<QString>("text");
    QTest::newRow("create") << true << "Kamera açılmadı: Exception: sürücü yoxdur";
    QTest::newRow("initialise") << false << "Kamera açılmadı: Exception: cihaz məşğuldur";
}

void CameraTest::openingFailures()
{
    QFETCH(bool, failCreate);
    cam->failCreate = failCreate;
    // Exactly one of the two steps fails in each row.
    cam->failInit = !failCreate;
    CameraCaptureState s;
    await(s.initWindows());
    QTEST(s.errorText(), "text");
    QVERIFY(cam->open.isEmpty()); // a camera created before the failure is let go
    QVERIFY(!s.canShoot());
}

void CameraTest::shootsOnceAndCloses()
{
    // Keeps the first shot running while the second press arrives.
    cam->shootDelayMs = 50;
    CameraCaptureState s;
    await(s.initWindows());
    QVERIFY(s.ready());
    QVERIFY(s.errorText().isEmpty());
    QSignalSpy shot(&s, &CameraCaptureState::captured);
    s.shoot();
    // Set before shoot() returns, so there is no gap in which a second press could get through.
    QVERIFY(s.shooting());
    QVERIFY(!s.canShoot());
    s.shoot(); // a second press while the first is being taken
    QTRY_COMPARE(shot.size(), 1);
    QCOMPARE(cam->pictures, 1);
    QCOMPARE(shot[0][0].toByteArray(), cam->picture);
    // The name holds the current time, so only its shape is checked; fileNames() covers the
    // digits.
    QVERIFY(QRegularExpression(QStringLiteral("^kamera_\\d{8}_\\d{6}\\.jpg$")).match(shot[0][1].toString()).hasMatch());
    s.close();
    QVERIFY(cam->open.isEmpty());
}

// Shooting without a camera and getting no bytes end in the same message, and the first must not
// reach the service at all.
void CameraTest::shootingBeforeReadyOrEmptyPicture()
{
    {
        CameraCaptureState s; // never opened: no camera id yet
        QSignalSpy shot(&s, &CameraCaptureState::captured);
        await(s.shootTask());
        QCOMPARE(s.errorText(), QStringLiteral("Şəkil alınmadı — yenidən cəhd edin"));
        QVERIFY(!s.shooting());
        QVERIFY(!s.canShoot()); // stays off until the dialog is closed
        QCOMPARE(shot.size(), 0);
        QCOMPARE(cam->pictures, 0);
    }
    cam->picture.clear();
    CameraCaptureState s;
    await(s.initWindows());
    await(s.shootTask());
    QCOMPARE(s.errorText(), QStringLiteral("Şəkil alınmadı — yenidən cəhd edin"));
}

void CameraTest::shootingFailure()
{
    cam->shootFailure = QStringLiteral("yaddaş dolub");
    CameraCaptureState s;
    await(s.initWindows());
    await(s.shootTask());
    QCOMPARE(s.errorText(), QStringLiteral("Çəkiliş xətası: Exception: yaddaş dolub"));
    QVERIFY(!s.shooting());
    QCOMPARE(cam->open.size(), 1); // still open until the dialog goes
    s.close();
    QVERIFY(cam->open.isEmpty());
}

// "Çək" is off until a camera is listed, on while it opens, off without one.
void CameraTest::shootOfferedOnlyWithACamera()
{
    // Long enough to see the state between a camera being listed and being ready.
    cam->initDelayMs = 80;
    {
        CameraCaptureState s;
        QVERIFY(!s.canShoot()); // nothing listed yet
        s.open();
        // open() returns at the first wait: the camera is listed and created, and initialising
        // goes on in the event loop.
        QVERIFY(s.canShoot()); // listed, still opening
        QVERIFY(!s.ready());
        QTRY_VERIFY(s.ready());
        QVERIFY(s.canShoot());
        s.close();
    }
    cam->listed.clear();
    CameraCaptureState s;
    s.open();
    // Without a camera there is nothing to wait for, so the error is there as soon as open()
    // returns.
    QCOMPARE(s.errorText(), QStringLiteral("Kamera tapılmadı"));
    QVERIFY(!s.canShoot());
}

void CameraTest::closingWhileOpeningLeavesNoCameraOpen()
{
    cam->initDelayMs = 80;
    {
        CameraCaptureState s;
        s.open();
        // From here the camera exists while its initialising still has most of its 80 ms to run.
        QTRY_COMPARE(cam->open.size(), 1);
        s.close();
        QTRY_VERIFY(cam->open.isEmpty());
        // An opening that ends after the close must not make the state ready or show an error.
        QVERIFY(!s.ready());
        QVERIFY(s.errorText().isEmpty());
    }
    {
        auto *s = new CameraCaptureState;
        s->open();
        QTRY_COMPARE(cam->open.size(), 1);
        delete s; // the dialog destroyed outright
        // The release must happen even though the state that opened the camera no longer exists.
        QTRY_VERIFY(cam->open.isEmpty());
    }
}

VARNEL_TEST_MAIN(CameraTest)
#include "tst_camera.moc"
