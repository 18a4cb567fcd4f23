#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// What start-up went on without (refused settings of the installation, a
// database set aside) is said in one dialog as the window opens. While it is
// open nothing else of the program's own opens over it: the update check
// waits until it has been closed.
class StartupNotice : public QObject
{
    Q_OBJECT

public:
    static StartupNotice *instance();
    // The dialog will be shown / has been closed.
    static void hold();
    static void release();
    static bool held();
    // Completes once the dialog has been closed; at once when none is shown.
    static QCoro::Task<> cleared();

Q_SIGNALS:
    void released();

private:
    StartupNotice() = default;
    bool m_held = false;
};
