/*
 * Collects images for a form and shows them in a field, either as a pending list or as attachments
 * stored on a server. The pending list keeps its entries under serials shared with the picture
 * provider, and flush() uploads them once the record has an id. The field chooses its mode by
 * whether its entity id is a saved one, so reading, adding and removing all branch on bound().
 * Work that waits for a dialog or the server runs as coroutines, which check that their object is
 * still alive before touching it again, and m_busy keeps picks, captures and removals out during
 * an upload or a deletion.
 */
#include "attachments.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <cmath>
#include <tuple>

#include "qml_popup.h"
#include "api.h"
#include "async.h"
#include "json_util.h"
#include "errors.h"
#include "installation.h"
#include "file_dialogs.h"
#include "theme.h"
#include "camera_capture.h"
#include "picked_image_provider.h"
#include "thumbnails.h"

namespace AttachmentLimits {

// Sizes are filtered first and places counted after, so a file that is too large takes no place.
// With sizes of 5, 12, 3 and 1 MB and two free places, position 1 is dropped, kept becomes 0, 2, 3
// and is then cut to 0, 2, and both messages are given.
PickPlan planPick(const QList<qint64> &sizes, int freePlaces)
{
    PickPlan plan;
    int tooLarge = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (sizes[i] > maxBytes)
            ++tooLarge;
        else
            plan.kept << i;
    }
    if (tooLarge > 0)
        plan.messages << tooLargeMessage(tooLarge);
    if (plan.kept.size() > freePlaces) {
        plan.messages << onlyFreeMessage(freePlaces);
        // A negative length would make mid() return the whole list, hence the clamp to zero.
        plan.kept = plan.kept.mid(0, std::max(freePlaces, 0));
    }
    return plan;
}

QString noPlaceMessage(int maxCount) { return QStringLiteral("Maksimum %1 şəkil").arg(maxCount); }
QString tooLargeMessage(int count) { return QStringLiteral("%1 fayl 10MB-dan böyük — atıldı").arg(count); }
QString onlyFreeMessage(int freePlaces) { return QStringLiteral("Yalnız %1 şəkil əlavə oluna bilər").arg(freePlaces); }
QString cameraTooLargeMessage() { return QStringLiteral("Şəkil 10MB-dan böyükdür"); }

QStringList imageNameFilters() { return {QStringLiteral("Şəkillər (*.png *.jpg *.jpeg *.gif *.bmp)")}; }

} // namespace AttachmentLimits

AttachmentsController::AttachmentsController(QObject *parent) : QObject(parent) { }

// The bytes were registered with the provider by append(), so entries that were not removed or
// uploaded must be taken out of it here.
AttachmentsController::~AttachmentsController()
{
    for (const Entry &e : std::as_const(m_entries))
        PickedImageProvider::remove(e.serial);
}

QList<PickedImage> AttachmentsController::pending() const
{
    QList<PickedImage> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out << e.image;
    return out;
}

void AttachmentsController::append(PickedImage image)
{
    // The bytes are registered before the move below empties the image.
    const quint64 serial = PickedImageProvider::add(image.bytes);
    m_entries.append(Entry {serial, std::move(image)});
    Q_EMIT changed();
}

void AttachmentsController::removeAt(int position)
{
    if (position < 0 || position >= m_entries.size())
        return;
    // The serial has to be read while the entry still exists.
    PickedImageProvider::remove(m_entries[position].serial);
    m_entries.removeAt(position);
    Q_EMIT changed();
}

QString AttachmentsController::imageSource(int position) const
{
    if (position < 0 || position >= m_entries.size())
        return {};
    return PickedImageProvider::source(m_entries[position].serial);
}

// Positions shift when an entry is removed, serials do not; flush() uses this to find an image
// again after waiting. Answers -1 when it has gone.
qsizetype AttachmentsController::indexOf(quint64 serial) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].serial == serial)
            return i;
    return -1;
}

QCoro::Task<> AttachmentsController::flush(QString entityType, qint64 entityId)
{
    Alive alive(this);
    // The loop runs over a copy because m_entries may change during every wait. The copy also
    // keeps the bytes when the controller is destroyed.
    const QList<Entry> snapshot = m_entries;
    // The uploads go on when the form lets go of the controller meanwhile:
    // the images were meant for the saved record.
    for (const Entry &e : snapshot) {
        // The alive test must come first, since indexOf() reads members. Once the controller is
        // gone, nothing can have been removed by the user and the rest is sent.
        if (alive && indexOf(e.serial) < 0)
            continue; // removed while an earlier one was uploading
        // A failed upload throws out of the coroutine here, before the entry is taken from the
        // list.
        co_await Api::uploadAttachment(entityType, entityId, e.image.bytes, e.image.fileName);
        if (!alive)
            continue;
        // Looked up again, as the position may have changed, or the image been removed, during the
        // upload.
        const qsizetype at = indexOf(e.serial);
        if (at >= 0) {
            PickedImageProvider::remove(e.serial);
            m_entries.removeAt(at);
            Q_EMIT changed();
        }
    }
}

// ---------------------------------------------------------------- the field

AttachmentsFieldState::AttachmentsFieldState(QObject *parent) : QObject(parent)
{
    connect(&m_own, &AttachmentsController::changed, this, &AttachmentsFieldState::changed);
}

void AttachmentsFieldState::setEntityType(const QString &type)
{
    if (m_entityType == type)
        return;
    m_entityType = type;
    Q_EMIT paramsChanged();
}

void AttachmentsFieldState::setEntityId(const QVariant &id)
{
    if (m_entityId == id)
        return;
    m_entityId = id;
    Q_EMIT paramsChanged();
    // The id decides between stored and collecting mode, so the count, thumbnails and tiles change
    // with it.
    Q_EMIT changed();
}

void AttachmentsFieldState::setController(AttachmentsController *controller)
{
    if (m_controller == controller)
        return;
    // Without this the field would go on signalling changes of a list it no longer shows.
    if (m_controller)
        m_controller->disconnect(this);
    m_controller = controller;
    if (controller) {
        connect(controller, &AttachmentsController::changed, this, &AttachmentsFieldState::changed);
        // The QPointer already reads null when destroyed is emitted, so whoever reads the field
        // again then gets its own list.
        connect(controller, &QObject::destroyed, this, &AttachmentsFieldState::changed);
    }
    Q_EMIT paramsChanged();
    Q_EMIT changed();
}

void AttachmentsFieldState::setMaxCount(int max)
{
    if (m_maxCount == max)
        return;
    m_maxCount = max;
    Q_EMIT paramsChanged();
    Q_EMIT changed();
}

std::optional<qint64> AttachmentsFieldState::boundId() const { return Json::savedId(m_entityId); }

AttachmentsController *AttachmentsFieldState::pendingList() { return m_controller ? m_controller.data() : &m_own; }

int AttachmentsFieldState::count() const
{
    if (bound())
        return int(m_stored.size());
    return m_controller ? m_controller->count() : m_own.count();
}

QString AttachmentsFieldState::countText() const { return QStringLiteral("%1/%2").arg(count()).arg(m_maxCount); }

// Strict parsing makes a malformed address an invalid QUrl instead of repairing it before the
// check.
bool AttachmentsFieldState::imageAddressAllowed(const QString &url)
{
    return Installation::acceptableServerUrl(QUrl(url, QUrl::StrictMode));
}

void AttachmentsFieldState::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT paramsChanged();
    Q_EMIT changed();
}

QList<AttachmentThumb> AttachmentsFieldState::items() const
{
    QList<AttachmentThumb> out;
    const auto entry = [&](const QString &source, const QString &thumbnail, bool broken) {
        // The list built so far gives the number: with one thumbnail in it, the next is "Şəkil 2".
        const QString picture = QStringLiteral("Şəkil %1").arg(out.size() + 1);
        const QString name = m_title.isEmpty() ? picture : picture + QStringLiteral(" — ") + m_title;
        const QString which = m_title.isEmpty() ? picture : picture + QStringLiteral(", ") + m_title;
        out << AttachmentThumb {source, thumbnail, broken, name, QStringLiteral("Sil — ") + which};
    };
    if (bound()) {
        for (const json::value &a : m_stored) {
            const QString url = Json::text(a, "url");
            const bool allowed = imageAddressAllowed(url);
            // A refused address still gets a thumbnail, without sources, so that positions here
            // match those in m_stored, which remove() relies on.
            entry(allowed ? url : QString(), allowed ? ServerThumbnailProvider::source(url) : QString(), !allowed);
        }
        return out;
    }
    const AttachmentsController *list = m_controller ? m_controller.data() : &m_own;
    for (int i = 0; i < list->count(); ++i) {
        const QString source = list->imageSource(i);
        entry(source, source, false);
    }
    return out;
}

QList<AttachmentTile> AttachmentsFieldState::tiles() const
{
    if (!canAdd())
        return {};
    QList<AttachmentTile> out;
    for (const auto &[key, icon, label] : {std::tuple {"add", "add_photo_alternate", QStringLiteral("Əlavə et")},
             std::tuple {"camera", "photo_camera", QStringLiteral("Kamera")}})
        out << AttachmentTile {QString::fromLatin1(key), QString::fromLatin1(icon), label,
            m_title.isEmpty() ? label : label + QStringLiteral(" — ") + m_title};
    return out;
}


void AttachmentsFieldState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

// Only called while the field is there: every await before it is guarded.
void AttachmentsFieldState::report(const QString &text) { toast(text, true); }

// Before the thumbnails ask for their images.
void AttachmentsFieldState::classBegin()
{
    PickedImageProvider::installIn(qmlEngine(this));
    ServerThumbnailProvider::installIn(qmlEngine(this));
}

void AttachmentsFieldState::componentComplete() { start(); }

void AttachmentsFieldState::start()
{
    if (m_started)
        return;
    // Set even when there is nothing to load, so a second call does nothing, whether it comes from
    // QML's completion or from code.
    m_started = true;
    if (bound())
        fireAndForget(load());
}

void AttachmentsFieldState::pick() { fireAndForget(pickTask()); }
void AttachmentsFieldState::capture() { fireAndForget(captureTask()); }

void AttachmentsFieldState::remove(int position)
{
    if (bound())
        fireAndForget(removeRemote(position));
    else
        removePending(position);
}

QCoro::Task<> AttachmentsFieldState::load()
{
    const std::optional<qint64> id = boundId();
    if (!id)
        co_return;
    Alive alive(this);
    // A counter and not a flag, because the load after an upload can overlap an earlier one;
    // loading() stays true until the last of them ends.
    ++m_loads;
    Q_EMIT changed();
    std::optional<json::array> list;
    try {
        list = co_await Api::listAttachments(m_entityType, *id);
    } catch (...) {
        // Nothing is said: the field keeps what it showed.
    }
    if (!alive)
        co_return;
    // After a failure the optional is empty and the old list stays, while the count below still
    // goes down.
    if (list)
        m_stored = std::move(*list);
    --m_loads;
    Q_EMIT changed();
}

namespace {

// The files' bytes, each read only up to the limit: a file that has grown
// past it since its size was looked at answers nothing.
std::optional<PickedImage> readImageFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QFileInfo(path).fileName() + QStringLiteral(": ") + f.errorString());
    // One byte more than the limit is asked for, to tell a full file from a larger one: 10485760
    // bytes are kept, while 10485761 bytes come back as too large.
    QByteArray bytes = f.read(AttachmentLimits::maxBytes + 1);
    if (bytes.size() > AttachmentLimits::maxBytes)
        return std::nullopt;
    return PickedImage {std::move(bytes), QFileInfo(path).fileName()};
}

} // namespace

QCoro::Task<> AttachmentsFieldState::pickTask()
{
    if (m_busy)
        co_return;
    const int freePlaces = m_maxCount - count();
    if (freePlaces <= 0) {
        report(AttachmentLimits::noPlaceMessage(m_maxCount));
        co_return;
    }
    Alive alive(this);
    QStringList paths;
    std::optional<QString> failure;
    try {
        paths = co_await FileDialogs::openFiles(popupHost(this), QString(), AttachmentLimits::imageNameFilters());
    } catch (...) {
        // Kept for later, because the field may have gone while the dialog was open and report()
        // needs it.
        failure = currentErrorText();
    }
    if (!alive)
        co_return;
    if (failure) {
        report(*failure);
        co_return;
    }
    if (paths.isEmpty())
        co_return;

    // Sizes first: a file over the limit is never read.
    QList<qint64> sizes;
    for (const QString &p : paths)
        sizes << QFileInfo(p).size();
    const AttachmentLimits::PickPlan plan = AttachmentLimits::planPick(sizes, freePlaces);
    for (const QString &m : plan.messages)
        report(m);

    // All files are read before one is added, so an error in reading any of them drops the whole
    // pick.
    QList<PickedImage> images;
    int grown = 0;
    try {
        // The plan's positions fit paths because sizes was filled in the same order.
        for (int i : plan.kept) {
            if (std::optional<PickedImage> img = readImageFile(paths[i]))
                images << std::move(*img);
            else
                ++grown;
        }
    } catch (...) {
        report(currentErrorText());
        co_return;
    }
    if (grown > 0)
        report(AttachmentLimits::tooLargeMessage(grown));
    if (images.isEmpty())
        co_return;
    // The mode is asked after the dialog, so an id set meanwhile sends the images to the server.
    if (!bound()) {
        for (PickedImage &img : images)
            pendingList()->append(std::move(img));
        co_return;
    }
    co_await upload(std::move(images));
}

QCoro::Task<> AttachmentsFieldState::captureTask()
{
    if (m_busy)
        co_return;
    if (count() >= m_maxCount) {
        report(AttachmentLimits::noPlaceMessage(m_maxCount));
        co_return;
    }
    Alive alive(this);
    std::optional<PickedImage> image = co_await showCameraCaptureDialog(this);
    // Closing the camera dialog without a picture ends here with no message.
    if (!alive || !image)
        co_return;
    if (image->bytes.size() > AttachmentLimits::maxBytes) {
        report(AttachmentLimits::cameraTooLargeMessage());
        co_return;
    }
    if (!bound()) {
        pendingList()->append(std::move(*image));
        co_return;
    }
    QList<PickedImage> one;
    one << std::move(*image);
    co_await upload(std::move(one));
}

QCoro::Task<> AttachmentsFieldState::upload(QList<PickedImage> images)
{
    Alive alive(this);
    // Type and id are copied so that all images go to the same record, even if the properties
    // change or the field goes away. Both callers have just checked bound(), so the id is there.
    const QString type = m_entityType;
    const qint64 id = boundId().value_or(0);
    setBusy(true);
    std::optional<QString> failure;
    // The uploads go on when the field goes away meanwhile; only what is
    // shown depends on it.
    for (const PickedImage &img : images) {
        try {
            co_await Api::uploadAttachment(type, id, img.bytes, img.fileName);
        } catch (...) {
            failure = currentErrorText();
        }
        // The first failure ends the series; images after it are not sent.
        if (failure)
            break;
    }
    if (!alive)
        co_return;
    // Loading again brings the new attachments with the ids that removing them needs.
    if (failure)
        report(*failure);
    else
        co_await load();
    // Checked once more, because load() waited too.
    if (alive)
        setBusy(false);
}

QCoro::Task<> AttachmentsFieldState::removeRemote(int position)
{
    if (m_busy || position < 0 || position >= int(m_stored.size()))
        co_return;
    const json::value &entry = m_stored[size_t(position)];
    // The id may be a number or text: "17" is parsed to 17. An entry with neither cannot be
    // deleted and is left alone.
    std::optional<qint64> id = Json::integer(entry, "id");
    if (!id) {
        bool ok = false;
        const qint64 parsed = Json::text(entry, "id").toLongLong(&ok);
        if (ok)
            id = parsed;
    }
    if (!id)
        co_return;
    Alive alive(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await Api::deleteAttachment(*id);
    } catch (...) {
        failure = currentErrorText();
    }
    if (!alive)
        co_return;
    if (failure) {
        report(*failure);
    } else {
        // Filtered by id and not by position, since a load that ended during the wait may have
        // replaced m_stored. Both forms of the id are compared, as above.
        json::array kept;
        for (const json::value &a : m_stored)
            if (Json::integer(a, "id") != id && Json::text(a, "id") != QString::number(*id))
                kept.push_back(a);
        m_stored = std::move(kept);
    }
    m_busy = false;
    // Sent after a failure as well, so that the busy state is seen to end.
    Q_EMIT changed();
}

void AttachmentsFieldState::removePending(int position)
{
    if (m_busy)
        return;
    pendingList()->removeAt(position);
}
