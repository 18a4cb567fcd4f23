#include "platform/file_dialogs.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "errors.h"
#include "pending_result.h"

namespace {

FileDialogs::Handler &replacement()
{
    static FileDialogs::Handler h;
    return h;
}

// QtQuick.Dialogs FileDialog.fileMode values.
constexpr int openFilesMode = 1;
constexpr int saveFileMode = 2;

constexpr const char *dialogSource = R"(import QtQuick
import QtQuick.Dialogs
FileDialog {
    property QtObject answer
    onAccepted: {
        var files = selectedFiles.map(function(u) { return u.toString() })
        if (files.length === 0 && selectedFile.toString().length > 0)
            files = [selectedFile.toString()]
        answer.finish(files)
    }
    onRejected: answer.finish(null)
}
)";

// Shows one Qt Quick FileDialog over the item's window and answers the chosen
// local paths, or nothing when it was cancelled or its item went away.
QCoro::Task<std::optional<QStringList>> runDialog(QQuickItem *context, QVariantMap properties)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        throw AppError(QStringLiteral("Dialoq açılmadı"));
    PendingResult answer;
    QQmlComponent component(engine);
    component.setData(dialogSource, QUrl(QStringLiteral("qrc:/varnel/platform/FileDialog.qml")));
    properties.insert(QStringLiteral("parentWindow"), QVariant::fromValue<QObject *>(context->window()));
    properties.insert(QStringLiteral("answer"), QVariant::fromValue<QObject *>(&answer));
    QObject *dialog = component.createWithInitialProperties(properties, qmlContext(context));
    if (!dialog)
        throw AppError(QStringLiteral("Dialoq açılmadı: ") + component.errorString().trimmed());
    // The dialog goes with the item that opened it; its going ends the wait.
    dialog->setParent(context);
    QPointer<QObject> guard(dialog);
    QObject::connect(dialog, &QObject::destroyed, &answer, [&answer] { answer.finish(); });
    QTimer::singleShot(0, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "open"); });

    const QVariant chosen = co_await answer.wait();
    if (guard)
        guard->deleteLater();
    if (chosen.isNull() || !chosen.isValid())
        co_return std::nullopt;
    QStringList paths;
    for (const QVariant &v : chosen.toList()) {
        const QUrl url(v.toString());
        paths << (url.isLocalFile() ? url.toLocalFile() : v.toString());
    }
    co_return paths;
}

} // namespace

namespace FileDialogs {

QCoro::Task<QStringList> openFiles(QQuickItem *context, QString title, QStringList nameFilters)
{
    if (replacement()) {
        const std::optional<QStringList> r = replacement()(Request {Request::Kind::OpenFiles, title, nameFilters, {}});
        co_return r.value_or(QStringList());
    }
    QVariantMap props;
    props.insert(QStringLiteral("fileMode"), openFilesMode);
    if (!title.isEmpty())
        props.insert(QStringLiteral("title"), title);
    props.insert(QStringLiteral("nameFilters"), nameFilters);
    const std::optional<QStringList> paths = co_await runDialog(context, props);
    co_return paths.value_or(QStringList());
}

QCoro::Task<std::optional<QString>> saveFile(
    QQuickItem *context, QString title, QString proposedName, QStringList nameFilters)
{
    std::optional<QStringList> paths;
    if (replacement()) {
        paths = replacement()(Request {Request::Kind::SaveFile, title, nameFilters, proposedName});
    } else {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        QVariantMap props;
        props.insert(QStringLiteral("fileMode"), saveFileMode);
        props.insert(QStringLiteral("title"), title);
        props.insert(QStringLiteral("nameFilters"), nameFilters);
        props.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder));
        props.insert(QStringLiteral("selectedFile"), QUrl::fromLocalFile(QDir(folder).filePath(proposedName)));
        paths = co_await runDialog(context, props);
    }
    if (!paths || paths->isEmpty() || paths->first().isEmpty())
        co_return std::nullopt;
    co_return paths->first();
}

void setForTesting(Handler handler) { replacement() = std::move(handler); }

} // namespace FileDialogs
