/*
 * Opens the first camera listed, ties it to a preview and turns one shot into a named picture,
 * which the dialog function hands to its caller. Opening and shooting are coroutines that can
 * outlast the dialog. While a camera is opening, initWindows() owns it and releases it on failure
 * or closing; once m_cameraId is set, close() or the destructor does.
 */
#include "camera_capture.h"

#include "async.h"
#include "errors.h"
#include "camera_service.h"
#include "qml_popup.h"

namespace {

// Lets a camera go, whatever happens.
QCoro::Task<> releaseCamera(int id)
{
    // Errors are swallowed because the callers are cleaning up and have nobody left to tell.
    try {
        co_await CameraService::instance().release(id);
    } catch (...) {
    }
}

} // namespace

CameraCaptureState::CameraCaptureState(QObject *parent) : QObject(parent) { }

CameraCaptureState::~CameraCaptureState()
{
    // The id is passed by value, so the release does not need this object.
    if (m_cameraId)
        fireAndForget(releaseCamera(*m_cameraId));
}

void CameraCaptureState::setVideoOutput(QObject *output)
{
    if (m_videoOutput == output)
        return;
    m_videoOutput = output;
    // Before a camera is open the output is just stored, and initWindows() passes it on.
    if (m_cameraId)
        CameraService::instance().setPreview(*m_cameraId, output);
    Q_EMIT videoOutputChanged();
}

void CameraCaptureState::open() { fireAndForget(initWindows()); }

void CameraCaptureState::shoot() { fireAndForget(shootTask()); }

void CameraCaptureState::close()
{
    if (m_closed)
        return;
    // Set even without a camera, so that one still opening is released when it is ready.
    m_closed = true;
    if (m_cameraId) {
        const int id = *m_cameraId;
        // Cleared before the release, so the destructor does not release the same camera again.
        m_cameraId.reset();
        m_ready = false;
        fireAndForget(releaseCamera(id));
        Q_EMIT changed();
    }
}

void CameraCaptureState::setError(const QString &text)
{
    m_error = text;
    Q_EMIT changed();
}

QCoro::Task<> CameraCaptureState::initWindows()
{
    Alive alive(this);
    CameraService &service = CameraService::instance();
    std::optional<int> created;
    std::optional<QString> failure;
    try {
        const QList<QByteArray> cameras = service.cameras();
        if (cameras.isEmpty()) {
            setError(QStringLiteral("Kamera tapılmadı"));
            co_return;
        }
        m_listed = true;
        Q_EMIT changed();
        // Stored before initializing, so a camera that was created but failed to initialize can
        // still be released.
        created = co_await service.create(cameras.first());
        co_await service.initialize(*created);
    } catch (...) {
        failure = currentErrorText();
    }
    // The release is here because co_await is not allowed inside a catch block.
    if (failure) {
        if (created)
            co_await releaseCamera(*created);
        if (alive && !m_closed)
            setError(QStringLiteral("Kamera açılmadı: ") + *failure);
        co_return;
    }
    if (!alive || m_closed) {
        co_await releaseCamera(*created);
        co_return;
    }
    m_cameraId = created;
    m_ready = true;
    service.setPreview(*created, m_videoOutput);
    Q_EMIT changed();
}

QCoro::Task<> CameraCaptureState::shootTask()
{
    if (m_shooting)
        co_return;
    m_shooting = true;
    Q_EMIT changed();
    Alive alive(this);
    QByteArray bytes;
    std::optional<QString> failure;
    try {
        // Without an open camera the bytes stay empty and the message for a missing picture below
        // is shown.
        if (m_cameraId)
            bytes = co_await CameraService::instance().takePicture(*m_cameraId);
    } catch (...) {
        failure = currentErrorText();
    }
    if (!alive || m_closed)
        co_return;
    if (failure) {
        // Reset first, so the signal from setError() covers both changes.
        m_shooting = false;
        setError(QStringLiteral("Çəkiliş xətası: ") + *failure);
        co_return;
    }
    if (bytes.isEmpty()) {
        m_shooting = false;
        setError(QStringLiteral("Şəkil alınmadı — yenidən cəhd edin"));
        co_return;
    }
    // m_shooting stays true after a success, so no second picture can be started.
    Q_EMIT captured(bytes, fileNameFor(QDateTime::currentDateTime()));
}

QString CameraCaptureState::fileNameFor(const QDateTime &localTime)
{
    // For example, 5 March 2024 at 14:07:09 gives kamera_20240305_140709.jpg.
    return QStringLiteral("kamera_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".jpg");
}

QCoro::Task<std::optional<PickedImage>> showCameraCaptureDialog(QObject *owner)
{
    const QVariant result = co_await runPopup(owner, QStringLiteral("CameraCaptureDialog"), QVariantMap());
    const QVariantMap picture = result.toMap();
    const QByteArray bytes = picture.value(QStringLiteral("bytes")).toByteArray();
    // A popup closed without a result gives an empty map, and so no bytes.
    if (bytes.isEmpty())
        co_return std::nullopt;
    co_return PickedImage {bytes, picture.value(QStringLiteral("fileName")).toString()};
}
