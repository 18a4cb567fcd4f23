#include "db_worker.h"
#include "db.h"

namespace DbInternal {

std::atomic<int> unanswered {0};
std::atomic<quint64> postedOps {0};

namespace {

QThread *workerThread = nullptr;
QObject *workerObject = nullptr;
std::once_flag workerOnce;

void stopWorker()
{
    if (!workerThread)
        return;
    workerThread->quit();
    workerThread->wait();
    delete workerObject;
    workerObject = nullptr;
    delete workerThread;
    workerThread = nullptr;
}

} // namespace

QObject *worker()
{
    std::call_once(workerOnce, [] {
        workerThread = new QThread;
        workerThread->setObjectName(QStringLiteral("varnel-db"));
        workerObject = new QObject;
        workerObject->moveToThread(workerThread);
        workerThread->start();
        // The main event loop stops when the window closes: the writes still
        // waiting then end before the program does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
            &Db::finishPending);
        qAddPostRoutine(stopWorker);
    });
    return workerObject;
}

} // namespace DbInternal
