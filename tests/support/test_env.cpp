#include "test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "api.h"
#include "transport.h"
#include "password_verifier.h"
#include "theme.h"

namespace {
QTemporaryDir *root = nullptr;
}

namespace TestEnv {

void prepare()
{
    root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/varnel-test-XXXXXX"));
    // The folder goes with the process, once everything in it is closed (the
    // database's thread and the application object end before this runs).
    std::atexit([] {
        delete root;
        root = nullptr;
    });
    const QByteArray base = QFile::encodeName(root->path());
    // A child process started by the test inherits these, so it shares the folders.
    if (qEnvironmentVariableIsEmpty("VARNEL_TEST_CHILD_OF")) {
        qputenv("XDG_DATA_HOME", base + "/data");
        qputenv("XDG_CONFIG_HOME", base + "/config");
        qputenv("XDG_CACHE_HOME", base + "/cache");
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(root->path() + QStringLiteral("/runtime"));
        QFile::setPermissions(root->path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    }
    // No test reaches the desktop's keyring: the session bus is one that
    // does not exist, so the data key goes to the key file at once (a test
    // of the Secret Service starts a bus of its own and names it instead).
    if (qEnvironmentVariableIsEmpty("VARNEL_TEST_CHILD_OF"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + base + "/no-session-bus");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AppStartup::setApplicationNames();
    AppStartup::setStyle();
    PasswordVerifier::setCostForTesting(true);
    Transport::setTimeoutForTesting(requestTimeout);
}

void afterApp()
{
    AppStartup::registerQmlTypes();
    Theme::installFonts();
}

QString dataDir() { return root ? root->path() : QString(); }

QString childProgram() { return QStringLiteral(VARNEL_TEST_CHILD); }

void restartRequestLayer()
{
    Api::resetForTesting();
    Transport::setTimeoutForTesting(requestTimeout);
    Transport::setCheckTimesForTesting(std::nullopt, Transport::checkTimeout());
}

} // namespace TestEnv
