#include "app_main.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>
#include <QSslSocket>
#include <QThreadPool>
#include <QTranslator>
#include <memory>

#include "app_startup.h"
#include "installation.h"
#include "background.h"
#include "first_frame.h"
#include "theme.h"
#include "home_state.h"
#include "render_choice.h"
#include "screen_registry.h"
#include "software_look.h"
#include "window_fit.h"
#include "session.h"

namespace {

Q_LOGGING_CATEGORY(lcStart, "varnel.start", QtWarningMsg)

// Says in the log when the window has shown its first frame, and which page
// it showed: how a start is watched from outside (the package's test starts
// the installed program to its sign-in screen).
void logFirstFrame(QQuickWindow *window)
{
    if (!lcStart().isDebugEnabled())
        return;
    auto *first = new FirstFrame(window);
    QObject::connect(first, &FirstFrame::shown, window, [window, first] {
        const QObject *stack = window->findChild<QObject *>(QStringLiteral("pageStack"));
        const QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        qCDebug(lcStart, "first frame shown: %s", page ? qPrintable(page->objectName()) : "no page");
        first->deleteLater();
    });
    first->setItem(window->contentItem());
}

} // namespace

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
    // the window finds them ready; with a session, so do those of the home
    // frame's chosen page, which the frame makes at once.
    QQmlComponent firstPage(&engine);
    QQmlComponent chosenPage(&engine);
    std::unique_ptr<QQuickWindow> window; // goes before the engine does
    QFuture<Outcome<QStringList>> fonts;
    const auto prepare = [&engine, &root, &firstPage, &chosenPage, &fonts] {
        // How the window is drawn is settled before any window is made and
        // before the types load (the controls' look depends on it); asking
        // OpenGL which renderer it has runs here, beside the database.
        RenderChoice::apply();
        SoftwareLook::install(&engine);
        root.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Varnel/app/VarnelApp.qml")), QQmlComponent::Asynchronous);
        firstPage.loadUrl(
            ScreenRegistry::sourceOf(Session::token() ? QStringLiteral("HomeScreen") : QStringLiteral("LoginScreen")),
            QQmlComponent::Asynchronous);
        if (Session::token())
            chosenPage.loadUrl(HomeState::firstPageSource(), QQmlComponent::Asynchronous);
        fonts = runInBackground([] { return Theme::installFonts(); });
        // A stored session is refreshed over TLS right away: its library is
        // set up on the pool rather than on this thread, which the window's
        // types need.
        if (Session::token())
            QThreadPool::globalInstance()->start([] { QSslSocket::supportsSsl(); });
        // The graphics stack is set up once for the process, by the first
        // window made: a window made and dropped here does it while this
        // thread would otherwise wait for the database and the types, rather
        // than when the root window is made. Nothing is shown.
        {
            QQuickWindow graphics;
        }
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
        logFirstFrame(window.get());
        // On a screen smaller than the window's default size it takes the
        // screen's free part, as a maximised window (the window system then
        // leaves room for its frame).
        const std::optional<QRect> fit = window->screen()
            ? WindowFit::fitted(window->screen()->availableGeometry(), window->size())
            : std::nullopt;
        if (fit) {
            window->setGeometry(*fit);
            window->showMaximized();
        } else {
            window->show();
        }
        RenderChoice::refreshAfterStart();
    };
    // Once all have finished loading; a failure of a page shows where the
    // window makes it.
    const auto show = [&root, &firstPage, &chosenPage, create] {
        const auto whenLoaded = [&root, &firstPage, &chosenPage, create](auto &self) -> void {
            QQmlComponent *loading = root.isLoading() ? &root
                : firstPage.isLoading()               ? &firstPage
                : chosenPage.isLoading()              ? &chosenPage
                                                      : nullptr;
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
