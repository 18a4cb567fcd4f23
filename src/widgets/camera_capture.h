#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "attachments.h"

class QObject;

// The webcam dialog's body (CameraCaptureDialog.qml): opens the first camera
// the system lists, shows its live picture and takes one JPEG picture.
class CameraCaptureState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool shooting READ shooting NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canShoot READ canShoot NOTIFY changed)
    // The QML VideoOutput that shows the live picture.
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)

public:
    explicit CameraCaptureState(QObject *parent = nullptr);
    ~CameraCaptureState() override;

    bool ready() const { return m_ready; }
    bool shooting() const { return m_shooting; }
    QString errorText() const { return m_error; }
    // "Çək" is pressable: not while shooting, never after an error.
    // Only once a camera is listed (also while it is still opening), and
    // neither while shooting nor after a failure.
    bool canShoot() const { return m_listed && !m_shooting && m_error.isEmpty(); }
    QObject *videoOutput() const { return m_videoOutput; }
    void setVideoOutput(QObject *output);
    std::optional<int> cameraId() const { return m_cameraId; }

    // The dialog opened: open the camera.
    Q_INVOKABLE void open();
    // "Çək".
    Q_INVOKABLE void shoot();
    // The dialog went away: the camera is let go (not awaited).
    Q_INVOKABLE void close();

    QCoro::Task<> initWindows();
    QCoro::Task<> shootTask();

    // "kamera_" + yyyyMMdd + "_" + HHmmss + ".jpg" of the local time.
    static QString fileNameFor(const QDateTime &localTime);

Q_SIGNALS:
    void changed();
    void videoOutputChanged();
    // A picture was taken: the dialog closes with it.
    void captured(const QByteArray &bytes, const QString &fileName);

private:
    void setError(const QString &text);

    std::optional<int> m_cameraId;
    bool m_ready = false;
    bool m_listed = false; // the system listed a camera
    bool m_shooting = false;
    bool m_closed = false;
    QString m_error;
    QPointer<QObject> m_videoOutput;
};

// Opens the webcam dialog for its owner (see runPopup) and completes with the
// picture, or with nothing when it was closed without one (or the owner went away).
QCoro::Task<std::optional<PickedImage>> showCameraCaptureDialog(QObject *owner);
