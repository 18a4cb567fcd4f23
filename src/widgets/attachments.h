#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"

// One image chosen for an attachment: the whole file and the name sent with
// its upload (may be empty).
struct PickedImage
{
    QByteArray bytes;
    QString fileName;
};

namespace AttachmentLimits {

// The largest image accepted, in bytes (10 MB); a file of exactly this size stays.
constexpr qint64 maxBytes = 10485760;

// What becomes of the files chosen in one go, decided on their sizes alone,
// before any of them is read.
struct PickPlan
{
    QList<int> kept;      // positions in the dialog's order
    QStringList messages; // red toasts, in the order they are shown
};
PickPlan planPick(const QList<qint64> &sizes, int freePlaces);

QString noPlaceMessage(int maxCount);    // "Maksimum 6 şəkil"
QString tooLargeMessage(int count);      // "2 fayl 10MB-dan böyük — atıldı"
QString onlyFreeMessage(int freePlaces); // "Yalnız 2 şəkil əlavə oluna bilər"
QString cameraTooLargeMessage();         // "Şəkil 10MB-dan böyükdür"

// The open-files dialog's filter of image files.
QStringList imageNameFilters();

} // namespace AttachmentLimits

// The images a form collects for a record that is not saved yet. The form
// owns it (as a QML object or a child of its state), hands it to its
// AttachmentsField, and calls flush() once the record has its integer id.
class AttachmentsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY changed)

public:
    explicit AttachmentsController(QObject *parent = nullptr);
    ~AttachmentsController() override;

    QList<PickedImage> pending() const;
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void append(PickedImage image);
    void removeAt(int position);
    // The address from which QML draws the image at a position (see PickedImageProvider).
    QString imageSource(int position) const;

    // Uploads every collected image, in order, as an attachment of the
    // entity, one after the other. Each image leaves the list as soon as its
    // upload has succeeded, so a flush started again after a failure sends
    // only what is left. Fails with the first failed upload. An image removed
    // meanwhile is not sent; one added meanwhile waits for the next flush.
    QCoro::Task<> flush(QString entityType, qint64 entityId);

Q_SIGNALS:
    void changed();

private:
    struct Entry
    {
        quint64 serial = 0;
        PickedImage image;
    };
    qsizetype indexOf(quint64 serial) const;

    QList<Entry> m_entries;
};

// A thumbnail of an AttachmentsField.
struct AttachmentThumb
{
    Q_GADGET
    QML_VALUE_TYPE(attachmentThumb)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString thumbnail MEMBER thumbnail)
    Q_PROPERTY(bool broken MEMBER broken)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString removeName MEMBER removeName)

public:
    // The addresses to draw the whole image and its thumbnail from; both
    // empty when it may not be loaded (broken).
    QString source;
    QString thumbnail;
    bool broken = false;
    // What its button is read as: "Şəkil 2 — <title>".
    QString name;
    // What its remove button is read as: "Sil — Şəkil 2, <title>".
    QString removeName;

    bool operator==(const AttachmentThumb &other) const = default;
};
Q_DECLARE_METATYPE(AttachmentThumb)

// The add or the camera tile of an AttachmentsField.
struct AttachmentTile
{
    Q_GADGET
    QML_VALUE_TYPE(attachmentTile)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString key; // "add" or "camera"
    QString icon;
    QString label;
    QString name; // the label with the field's title, as a screen reader reads it

    bool operator==(const AttachmentTile &other) const = default;
};
Q_DECLARE_METATYPE(AttachmentTile)

class QQuickItem;

// The state of one AttachmentsField (AttachmentsField.qml). Stored mode when
// an integer entityId is given: the entity's attachments are listed from the
// server once, added images are uploaded and removed ones deleted at once.
// Collecting mode otherwise: added images go to the controller's pending
// list (or a list of the field's own when it has no controller).
class AttachmentsFieldState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString entityType READ entityType WRITE setEntityType NOTIFY paramsChanged)
    Q_PROPERTY(QVariant entityId READ entityId WRITE setEntityId NOTIFY paramsChanged)
    Q_PROPERTY(AttachmentsController *controller READ controller WRITE setController NOTIFY paramsChanged)
    Q_PROPERTY(int maxCount READ maxCount WRITE setMaxCount NOTIFY paramsChanged)
    // The field's title: a screen reader reads each of its buttons with it,
    // so that two fields' buttons are told apart.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY paramsChanged)
    Q_PROPERTY(bool bound READ bound NOTIFY paramsChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The thumbnails in order.
    Q_PROPERTY(QList<AttachmentThumb> items READ items NOTIFY changed)
    // The add and camera tiles while more may be added.
    Q_PROPERTY(QList<AttachmentTile> tiles READ tiles NOTIFY changed)

public:
    explicit AttachmentsFieldState(QObject *parent = nullptr);

    QString entityType() const { return m_entityType; }
    void setEntityType(const QString &type);
    QVariant entityId() const { return m_entityId; }
    void setEntityId(const QVariant &id);
    AttachmentsController *controller() const { return m_controller; }
    void setController(AttachmentsController *controller);
    int maxCount() const { return m_maxCount; }
    void setMaxCount(int max);
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    bool bound() const { return boundId().has_value(); }
    std::optional<qint64> boundId() const;
    int count() const;
    QString countText() const;
    bool canAdd() const { return count() < m_maxCount; }
    bool loading() const { return m_loads > 0; }
    bool busy() const { return m_busy; }
    QList<AttachmentThumb> items() const;
    QList<AttachmentTile> tiles() const;
    const json::array &stored() const { return m_stored; }
    // Where collecting mode keeps its images.
    AttachmentsController *pendingList();

    // Loads the stored list once, in stored mode (QML does it on creation).
    void start();
    void classBegin() override;
    void componentComplete() override;

    // The add tile, the camera tile and a thumbnail's remove button.
    Q_INVOKABLE void pick();
    Q_INVOKABLE void capture();
    Q_INVOKABLE void remove(int position);

    QCoro::Task<> load();
    QCoro::Task<> pickTask();
    QCoro::Task<> captureTask();
    QCoro::Task<> removeRemote(int position);
    void removePending(int position);

    // Only https addresses, or http to this computer, are loaded.
    static bool imageAddressAllowed(const QString &url);

Q_SIGNALS:
    void paramsChanged();
    void changed();

private:
    void setBusy(bool busy);
    void report(const QString &text);
    QCoro::Task<> upload(QList<PickedImage> images);

    QString m_entityType;
    QVariant m_entityId;
    QPointer<AttachmentsController> m_controller;
    AttachmentsController m_own;
    int m_maxCount = 6;
    QString m_title;
    json::array m_stored;
    int m_loads = 0;
    bool m_busy = false;
    bool m_started = false;
};
