// A task that nobody awaits: its failure is dropped, but never unseen.
#include <QCoro/QCoroTimer>
#include <QMutex>
#include <QTimer>
#include <QtTest>

#include "async.h"
#include "errors.h"
#include "offline_log.h"
#include "test_env.h"
#include "waits.h"

using namespace std::chrono_literals;

namespace {

struct Line
{
    QString category;
    QString text;
};

// Qt calls a message handler in whichever thread logs, so keep() appends to `lines` under this
// lock.
QMutex linesMutex;
QList<Line> lines;
QtMessageHandler previous = nullptr;

// Collects debug messages alone, but hands every message on to the handler installed before, so
// the test's usual output goes on as it did.
void keep(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtDebugMsg) {
        QMutexLocker lock(&linesMutex);
        // A context may carry a null category; it is stored as an empty string.
        lines.append({QString::fromLatin1(ctx.category ? ctx.category : ""), msg});
    }
    if (previous)
        previous(type, ctx, msg);
}

// With `after` at 0 it throws without having waited at all; otherwise the exception comes out of a
// resumed coroutine. `why` is taken by value so that it lives in the coroutine across the wait.
QCoro::Task<> failsAt(std::chrono::milliseconds after, QString why)
{
    if (after.count() > 0) {
        QTimer timer;
        timer.start(after);
        co_await timer;
    }
    throw LocalError(why);
}

QCoro::Task<int> answers() { co_return 7; }

} // namespace

class FireAndForgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Debug output of both categories has to be on, or the lines would be filtered out before
        // they reach keep().
        QLoggingCategory::setFilterRules(QStringLiteral("varnel.async.debug=true\nvarnel.offline.debug=true"));
        previous = qInstallMessageHandler(keep);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    void init()
    {
        // Rows share one list, so each starts from none and a size of 1 means one line of its own.
        QMutexLocker lock(&linesMutex);
        lines.clear();
    }

    void failureIsLoggedUnderItsCategory_data();
    void failureIsLoggedUnderItsCategory();
    void successLogsNothing();
};

void FireAndForgetTest::failureIsLoggedUnderItsCategory_data()
{
    QTest::addColumn<int>("afterMs"); // 0: fails before its first wait
    QTest::addColumn<bool>("named");  // started with a category of its own
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("after a wait") << 30 << false;
    QTest::newRow("its own category") << 30 << true;
}

void FireAndForgetTest::failureIsLoggedUnderItsCategory()
{
    QFETCH(int, afterMs);
    QFETCH(bool, named);
    const QString why = QStringLiteral("Diskdə yer yoxdur");
    if (named)
        fireAndForget(failsAt(std::chrono::milliseconds(afterMs), why), lcOffline());
    else
        fireAndForget(failsAt(std::chrono::milliseconds(afterMs), why));
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 2000);
    QCOMPARE(lines[0].category, named ? QStringLiteral("varnel.offline") : QStringLiteral("varnel.async"));
    QCOMPARE(lines[0].text, QStringLiteral("a task nobody awaits failed: ") + why);
    Waits::drained(); // a second line would be posted by now
    QCOMPARE(lines.size(), 1); // once
}

void FireAndForgetTest::successLogsNothing()
{
    // The success has nothing to wait for, so a failing task follows it as a marker: once that
    // line is there and is the only one, answers() has logged nothing.
    fireAndForget(answers());
    fireAndForget(failsAt(20ms, QStringLiteral("sonuncu")));
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 2000);
    QCOMPARE(lines[0].text, QStringLiteral("a task nobody awaits failed: sonuncu"));
}

VARNEL_TEST_MAIN(FireAndForgetTest)
#include "tst_fire_and_forget.moc"
