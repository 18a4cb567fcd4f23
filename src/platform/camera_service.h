#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>

class QObject;

// The computer's cameras as the webcam dialog uses them: list them, open one
// at a medium resolution without audio, show its live picture, take a JPEG
// picture and let it go. Cameras are named by the ids this service hands out.
// The system's implementation runs on Qt Multimedia; tests install their own.
class CameraService
{
public:
    virtual ~CameraService() = default;

    // The cameras the system lists, the default one first (device ids).
    virtual QList<QByteArray> cameras() = 0;
    // Creates a camera for a listed device at the "medium" resolution preset
    // (about 640 by 480), without audio; answers its id.
    virtual QCoro::Task<int> create(QByteArray device) = 0;
    // Starts the camera; completes once it delivers pictures, fails otherwise.
    virtual QCoro::Task<> initialize(int id) = 0;
    // Shows the camera's live picture in a QML VideoOutput (nullptr: nowhere).
    virtual void setPreview(int id, QObject *videoOutput) = 0;
    // Takes one picture; answers the JPEG file's bytes.
    virtual QCoro::Task<QByteArray> takePicture(int id) = 0;
    // Stops the camera and forgets the id; an unknown id does nothing.
    virtual QCoro::Task<> release(int id) = 0;

    // The service in use: the system's, unless a test installed another.
    static CameraService &instance();
    // Installs a service (not owned); nullptr restores the system's.
    static void setForTesting(CameraService *service);
};
