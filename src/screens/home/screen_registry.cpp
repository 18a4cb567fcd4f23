/*
 * Finds screens by walking the compiled-in resources once, at the first lookup, and answers later
 * lookups from that map.
 */
#include "screen_registry.h"

#include <QDirIterator>
#include <QHash>
#include <QQmlEngine>

namespace {

QHash<QString, QUrl> screenFiles()
{
    QHash<QString, QUrl> files;
    QDirIterator it(QStringLiteral(":/qt/qml/Varnel/screens"), {QStringLiteral("*.qml")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files of one name in different folders share a key; the last found wins.
        files.insert(it.fileInfo().completeBaseName(), QUrl(QStringLiteral("qrc") + path));
    }
    return files;
}

} // namespace

ScreenRegistry *ScreenRegistry::instance()
{
    static ScreenRegistry *r = new ScreenRegistry;
    return r;
}

ScreenRegistry *ScreenRegistry::create(QQmlEngine *, QJSEngine *)
{
    ScreenRegistry *r = instance();
    // Otherwise the engine would own the shared instance and delete it with itself.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

QUrl ScreenRegistry::sourceOf(const QString &type)
{
    static const QHash<QString, QUrl> files = screenFiles();
    return files.value(type);
}
