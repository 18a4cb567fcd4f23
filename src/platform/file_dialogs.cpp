#include "file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include "errors.h"
#include "pending_result.h"

namespace {

FileDialogs::Handler &replacement()
{
    static FileDialogs::Handler h;
    return h;
}

// The folder of the files the open dialog gave last.
QString &lastOpenFolder()
{
    static QString folder;
    return folder;
}

void rememberOpened(const QStringList &paths)
{
    if (!paths.isEmpty() && !paths.first().isEmpty())
        lastOpenFolder() = QFileInfo(paths.first()).absolutePath();
}

// The few texts of the toolkit's own file dialog (the Qt Quick one, used
// where the system has no native dialog) that the program does not set
// through the dialog's properties.
class DialogTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "FileDialog") != 0)
            return QString();
        if (qstrcmp(sourceText, "File name") == 0)
            return FileDialogs::fileNameLabel();
        if (qstrcmp(sourceText, "Filter") == 0)
            return FileDialogs::filterLabel();
        return QString();
    }
};

void installDialogTexts()
{
    static DialogTexts *texts = nullptr;
    if (texts || !QCoreApplication::instance())
        return;
    texts = new DialogTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);
}

// The toolkit's own file dialog comes in one variant per style, chosen by a
// file selector of the engine; without one (an engine that never loaded a
// file by URL has none) it is the unstyled variant, which ignores the theme.
void selectStyledDialogs(QQmlEngine *engine)
{
    if (!engine->findChild<QQmlFileSelector *>(QString(), Qt::FindDirectChildrenOnly))
        new QQmlFileSelector(engine, engine);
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

// The program's own open dialog, for a system without a native one: the
// toolkit's own chooses one file only.
constexpr const char *openDialogSource = R"(import QtQuick
import Varnel
OpenFilesDialog {
    property QtObject answer
    onAccepted: answer.finish(selectedFiles.map(function(u) { return u.toString() }))
    onRejected: answer.finish(null)
}
)";

// The program's own save dialog, for a system without a native one: the
// toolkit's own loses the typed name in another folder, joins a full path
// to the folder shown and takes a typed name only after Enter.
constexpr const char *saveDialogSource = R"(import QtQuick
import Varnel
SaveFileDialog {
    property QtObject answer
    onAccepted: answer.finish([selectedFile.toString()])
    onRejected: answer.finish(null)
}
)";

bool hasNativeDialogs()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

// Shows one file dialog over the item's window and answers the chosen local
// paths, or nothing when it was cancelled or its item went away.
QCoro::Task<std::optional<QStringList>> runDialog(
    QQuickItem *context, QVariantMap properties, const char *source = dialogSource)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        throw AppError(QStringLiteral("Dialoq açılmadı"));
    installDialogTexts();
    selectStyledDialogs(engine);
    PendingResult answer;
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/varnel/platform/FileDialog.qml")));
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

QString startFolder()
{
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // A location the system falls back to when the user has none is the
        // home folder itself: no better than the home folder.
        if (!folder.isEmpty() && QDir(folder).exists() && QDir(folder) != QDir::home())
            return folder;
    }
    return QDir::homePath();
}

QString openFolder()
{
    const QString last = lastOpenFolder();
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    return startFolder();
}

QStringList filterPatterns(const QStringList &nameFilters)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (const QString &filter : nameFilters) {
        const QRegularExpressionMatch m = inParentheses.match(filter);
        patterns << (m.hasMatch() ? m.captured(1) : filter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return patterns;
}

std::optional<QString> savePath(const QString &folder, const QString &typed)
{
    QString name = typed.trimmed();
    if (name.isEmpty() || name.contains(QChar(0)))
        return std::nullopt;
    name = QDir::fromNativeSeparators(name);
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name = QDir::homePath() + name.mid(1);
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

QString openTitle() { return QStringLiteral("Faylları seçin"); }
QString openLabel() { return QStringLiteral("Aç"); }
QString saveLabel() { return QStringLiteral("Yadda saxla"); }
QString cancelLabel() { return QStringLiteral("İmtina"); }
QString fileNameLabel() { return QStringLiteral("Fayl adı"); }
QString filterLabel() { return QStringLiteral("Filtr"); }

QCoro::Task<QStringList> openFiles(QQuickItem *context, QString title, QStringList nameFilters)
{
    const QString folder = openFolder();
    std::optional<QStringList> paths;
    if (replacement()) {
        paths = replacement()(Request {Request::Kind::OpenFiles, title, nameFilters, {}, folder});
    } else {
        QVariantMap props;
        props.insert(QStringLiteral("fileMode"), openFilesMode);
        props.insert(QStringLiteral("title"), title.isEmpty() ? openTitle() : title);
        props.insert(QStringLiteral("nameFilters"), nameFilters);
        props.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder));
        props.insert(QStringLiteral("acceptLabel"), openLabel());
        props.insert(QStringLiteral("rejectLabel"), cancelLabel());
        paths = co_await runDialog(context, props, hasNativeDialogs() ? dialogSource : openDialogSource);
    }
    const QStringList chosen = paths.value_or(QStringList());
    rememberOpened(chosen);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> saveFile(
    QQuickItem *context, QString title, QString proposedName, QStringList nameFilters)
{
    std::optional<QStringList> paths;
    if (replacement()) {
        paths = replacement()(Request {Request::Kind::SaveFile, title, nameFilters, proposedName, startFolder()});
    } else {
        const QString folder = startFolder();
        QVariantMap props;
        props.insert(QStringLiteral("fileMode"), saveFileMode);
        props.insert(QStringLiteral("title"), title);
        props.insert(QStringLiteral("nameFilters"), nameFilters);
        props.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder));
        props.insert(QStringLiteral("selectedFile"), QUrl::fromLocalFile(QDir(folder).filePath(proposedName)));
        props.insert(QStringLiteral("acceptLabel"), saveLabel());
        props.insert(QStringLiteral("rejectLabel"), cancelLabel());
        paths = co_await runDialog(context, props, hasNativeDialogs() ? dialogSource : saveDialogSource);
    }
    if (!paths || paths->isEmpty() || paths->first().isEmpty())
        co_return std::nullopt;
    co_return paths->first();
}

void setForTesting(Handler handler) { replacement() = std::move(handler); }

} // namespace FileDialogs
