#include "app_main.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSslSocket>
#include <QThreadPool>
#include <QTranslator>
#include <memory>

#include "api.h"
#include "app_startup.h"
#include "installation.h"
#include "async/background.h"
#include "theme.h"

namespace AppMain {

int exec(std::function<void(QQuickWindow *)> windowShown)
{
    AppStartup::registerQmlTypes();
    for (const QString &problem : Installation::load(Installation::defaultFile()))
        qWarning("%s", qPrintable(problem));

    // Azerbaijani first, English second, for the toolkit's own texts too.
    QLocale::setDefault(QLocale(QLocale::Azerbaijani, QLocale::Azerbaijan));
    QTranslator toolkit;
    if (toolkit.load(
            QLocale(), QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // While the worker opens the database, the root window's types load on
    // the QML loader's thread and the fonts are installed on the thread pool.
    QQmlComponent root(&engine);
    // The first page's types load beside the root window's, so that making
    // the window finds them ready.
    QQmlComponent firstPage(&engine);
    std::unique_ptr<QQuickWindow> window; // goes before the engine does
    QFuture<Outcome<QStringList>> fonts;
    const auto prepare = [&root, &firstPage, &fonts] {
        root.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Varnel/app/VarnelApp.qml")), QQmlComponent::Asynchronous);
        firstPage.loadUrl(QUrl(Api::token() ? QStringLiteral("qrc:/qt/qml/Varnel/screens/home/HomeScreen.qml")
                                            : QStringLiteral("qrc:/qt/qml/Varnel/screens/login/LoginScreen.qml")),
            QQmlComponent::Asynchronous);
        fonts = runInBackground([] { return Theme::installFonts(); });
        // A stored session is refreshed over TLS right away: its library is
        // set up on the pool rather than on this thread, which the window's
        // types need.
        if (Api::token())
            QThreadPool::globalInstance()->start([] { QSslSocket::supportsSsl(); });
    };
    const auto create = [&root, &window, &fonts, windowShown] {
        fonts.waitForFinished(); // the window's text needs them
        if (root.isReady())
            window.reset(qobject_cast<QQuickWindow *>(root.create()));
        if (!window) {
            for (const QQmlError &e : root.errors())
                qWarning("%s", qPrintable(e.toString()));
            QCoreApplication::exit(1);
            return;
        }
        if (windowShown)
            windowShown(window.get());
        window->show();
    };
    // Once both have finished loading; a failure of the first page shows
    // where the window makes it.
    const auto show = [&root, &firstPage, create] {
        const auto whenLoaded = [&root, &firstPage, create](auto &self) -> void {
            QQmlComponent *loading = root.isLoading() ? &root : firstPage.isLoading() ? &firstPage : nullptr;
            if (!loading) {
                create();
                return;
            }
            QObject::connect(
                loading, &QQmlComponent::statusChanged, loading, [self] { self(self); }, Qt::SingleShotConnection);
        };
        whenLoaded(whenLoaded);
    };
    Startup::run(show, prepare);
    return QCoreApplication::exec();
}

} // namespace AppMain
