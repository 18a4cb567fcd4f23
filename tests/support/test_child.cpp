// A helper program for tests that must kill a process at a chosen moment, or
// see what it leaves behind when it quits. It shares the test's folders (it
// inherits the environment), says "ready" on its standard output at the
// moment named by its mode, then waits to be killed (or quits, "viewcopy").
#include <QCoro/QCoroTask>
#include <QCoroTimer>
#include <QTimer>
#include <cstdio>

#include "api.h"
#include "db.h"
#include "installation.h"
#include "offline.h"
#include "print_helper.h"
#include "test_env.h"
#include "session.h"

namespace {

void say(const char *what)
{
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QCoro::Task<> enqueueThenWait(QStringList args)
{
    co_await Db::init();
    json::object change;
    change["method"] = args.value(0).toStdString();
    change["path"] = args.value(1).toStdString();
    if (args.size() > 2)
        change["body"] = Json::parse(args.value(2));
    co_await Db::enqueue(QueuedChange::fromMap(change));
    say("ready");
}

// Replays the queue as the signed-in user against the given server.
QCoro::Task<> replay(QStringList args)
{
    Installation::Settings s = Installation::settings();
    s.apiBaseUrl = args.value(0);
    Installation::setForTesting(s);
    Session::load();
    co_await Offline::init();
    say("ready");
    co_await Api::sync();
    say("done");
}

// Writes a viewer's copy of a document, says where, and quits as the program
// does when its window closes.
void viewCopyThenQuit()
{
    const QString path = PdfFiles::writeViewerCopy("%PDF-1.4 child", QStringLiteral("qebz-7.pdf"));
    say(qPrintable(QStringLiteral("copy ") + path));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("enqueue")) {
        enqueueThenWait(args.mid(1));
    } else if (args.value(0) == QLatin1String("replay")) {
        replay(args.mid(1));
    } else if (args.value(0) == QLatin1String("viewcopy")) {
        viewCopyThenQuit();
    } else {
        say("unknown mode");
        return 2;
    }
    return app.exec();
}
