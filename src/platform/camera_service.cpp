/*
 * Runs cameras on Qt Multimedia, each kept as a Session in a map under a number handed out by
 * create. A camera is created, initialized, optionally given a preview, asked for pictures and
 * released; initialize and takePicture fail for an unknown number, while setPreview and release
 * ignore it. Both waiting calls turn Qt's signals into one awaited PendingResult, where an empty
 * text means success and any other text is the failure. Releasing a camera destroys its objects,
 * which also ends a wait in progress.
 */
#include "camera_service.h"

#include <QBuffer>
#include <QCamera>
#include <QCameraDevice>
#include <QCoro/QCoroSignal>
#include <QHash>
#include <QImage>
#include <QImageCapture>
#include <QImageWriter>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <memory>

#include "errors.h"
#include "pending_result.h"

namespace {

// The frame size of the "medium" preset.
constexpr int mediumHeight = 480;
// On QImageWriter's scale of 0 to 100; applies where takePicture encodes the image itself.
constexpr int jpegQuality = 90;

class QtCameraService final : public CameraService
{
public:
    // The default device goes first and is skipped when the full list repeats it: with default B
    // and inputs A, B, C the answer is B, A, C.
    QList<QByteArray> cameras() override
    {
        QList<QByteArray> ids;
        const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (!preferred.isNull())
            ids << preferred.id();
        for (const QCameraDevice &d : inputs)
            if (!ids.contains(d.id()))
                ids << d.id();
        return ids;
    }

    // Looks the device up again, as it may have been unplugged since cameras() listed it. The
    // camera is only prepared here; initialize starts it.
    QCoro::Task<int> create(QByteArray device) override
    {
        QCameraDevice chosen;
        for (const QCameraDevice &d : QMediaDevices::videoInputs())
            if (d.id() == device)
                chosen = d;
        if (chosen.isNull())
            throw AppError(QStringLiteral("kamera siyahıda yoxdur"));
        auto s = std::make_unique<Session>();
        s->camera = std::make_unique<QCamera>(chosen);
        // A device that reports no formats keeps the format Qt picks.
        if (const std::optional<QCameraFormat> f = mediumFormat(chosen))
            s->camera->setCameraFormat(*f);
        s->capture = std::make_unique<QImageCapture>();
        s->capture->setFileFormat(QImageCapture::JPEG);
        s->session.setCamera(s->camera.get());
        s->session.setImageCapture(s->capture.get());
        // No audio input is set: the session records no sound.
        const int id = m_next++;
        // Numbers count up and are not reused: after 1 and 2 are handed out and 1 is released, the
        // next is 3, so an old number cannot reach a newer camera.
        m_sessions.emplace(id, std::move(s));
        co_return id;
    }

    QCoro::Task<> initialize(int id) override
    {
        Session *s = find(id);
        if (!s)
            throw AppError(QStringLiteral("kamera yoxdur"));
        // A running camera would not signal activeChanged again, and the wait below would have
        // nothing to end it.
        if (s->camera->isActive())
            co_return;
        // Receiver of the connections below, so they end with it when the coroutine does. They are
        // made before start(), which may signal at once.
        PendingResult outcome;
        QObject::connect(s->camera.get(), &QCamera::activeChanged, &outcome, [&outcome](bool active) {
            if (active)
                outcome.finish(QString());
        });
        QObject::connect(s->camera.get(), &QCamera::errorOccurred, &outcome,
            [&outcome](QCamera::Error, const QString &text) { outcome.finish(text); });
        QObject::connect(s->camera.get(), &QObject::destroyed, &outcome,
            [&outcome] { outcome.finish(QStringLiteral("kamera bağlandı")); });
        s->camera->start();
        // The camera may have been released during this wait, so s must not be used after it.
        const QString failure = (co_await outcome.wait()).toString();
        if (!failure.isEmpty())
            throw AppError(failure);
    }

    void setPreview(int id, QObject *videoOutput) override
    {
        if (Session *s = find(id))
            s->session.setVideoOutput(videoOutput);
    }

    // Takes one picture and encodes it in memory; no file is written. The camera should have been
    // initialized first.
    QCoro::Task<QByteArray> takePicture(int id) override
    {
        Session *s = find(id);
        if (!s)
            throw AppError(QStringLiteral("kamera yoxdur"));
        PendingResult outcome;
        int wanted = -1;
        QImage picture;
        QObject::connect(
            s->capture.get(), &QImageCapture::imageCaptured, &outcome, [&](int requestId, const QImage &image) {
                // Pictures of other requests are passed over: if capture() gave 3, a late picture
                // 2 does not end this wait.
                if (requestId == wanted) {
                    picture = image;
                    outcome.finish(QString());
                }
            });
        QObject::connect(s->capture.get(), &QImageCapture::errorOccurred, &outcome,
            [&](int requestId, QImageCapture::Error, const QString &text) {
                // An error numbered -1 belongs to no particular request and ends this wait too. An
                // empty text is replaced because it would count as success.
                if (requestId == wanted || requestId == -1)
                    outcome.finish(text.isEmpty() ? QStringLiteral("çəkiliş alınmadı") : text);
            });
        QObject::connect(s->capture.get(), &QObject::destroyed, &outcome,
            [&outcome] { outcome.finish(QStringLiteral("kamera bağlandı")); });
        wanted = s->capture->capture();
        // A negative number means no request was made, so no picture would arrive to end the wait.
        if (wanted < 0)
            throw AppError(
                s->capture->errorString().isEmpty() ? QStringLiteral("çəkiliş alınmadı") : s->capture->errorString());
        // From here on only the local picture is used, since s may be gone after the wait.
        const QString failure = (co_await outcome.wait()).toString();
        if (!failure.isEmpty())
            throw AppError(failure);
        // A null image answers empty bytes rather than a failure, so callers must be ready for an
        // empty result.
        if (picture.isNull())
            co_return QByteArray();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(jpegQuality);
        if (!writer.write(picture))
            throw AppError(writer.errorString());
        co_return jpeg;
    }

    QCoro::Task<> release(int id) override
    {
        auto it = m_sessions.find(id);
        if (it == m_sessions.end())
            co_return;
        // Taken out of the map first, so that find() no longer returns this session while it is
        // being shut down. It is destroyed when the coroutine ends, and a pending initialize or
        // takePicture then fails through its destroyed connection.
        std::unique_ptr<Session> s = std::move(it->second);
        m_sessions.erase(it);
        s->session.setVideoOutput(nullptr);
        s->camera->stop();
        co_return;
    }

private:
    // One open camera with the objects that serve it. The video output set on the session is not
    // owned.
    struct Session
    {
        // Declared first so that it goes last: it refers to the others.
        QMediaCaptureSession session;
        std::unique_ptr<QCamera> camera;
        std::unique_ptr<QImageCapture> capture;
        ~Session()
        {
            // Runs before the members are destroyed, so the session lets go of capture and camera
            // while both still exist.
            session.setImageCapture(nullptr);
            session.setCamera(nullptr);
        }
    };

    // The pointer is valid until release() of that id; null for an unknown one.
    Session *find(int id)
    {
        auto it = m_sessions.find(id);
        return it == m_sessions.end() ? nullptr : it->second.get();
    }

    // Picks the format whose height is nearest to mediumHeight, and on a tie the one with the
    // higher frame rate; width is not compared. From 720 at 30, 480 at 15 and 480 at 30 the
    // distances are 240, 0 and 0, so the last wins. None when the device lists no formats.
    static std::optional<QCameraFormat> mediumFormat(const QCameraDevice &device)
    {
        std::optional<QCameraFormat> best;
        for (const QCameraFormat &f : device.videoFormats()) {
            if (!best) {
                best = f;
                continue;
            }
            const int d = std::abs(f.resolution().height() - mediumHeight);
            const int bd = std::abs(best->resolution().height() - mediumHeight);
            if (d < bd || (d == bd && f.maxFrameRate() > best->maxFrameRate()))
                best = f;
        }
        return best;
    }

    std::map<int, std::unique_ptr<Session>> m_sessions;
    int m_next = 1;
};

// Returns a reference to the pointer, so that setForTesting can assign through it.
CameraService *&installed()
{
    static CameraService *s = nullptr;
    return s;
}

} // namespace

// The installed service is looked up on each call, so a reference kept from before setForTesting
// still names the earlier one. The system's service is made at the first call that finds none
// installed.
CameraService &CameraService::instance()
{
    if (installed())
        return *installed();
    // Never destroyed: cameras must not outlive the application object.
    static QtCameraService *system = new QtCameraService;
    return *system;
}

void CameraService::setForTesting(CameraService *service) { installed() = service; }
