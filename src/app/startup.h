#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <functional>
#include <optional>

#include "json_util.h"
#include "secret_store.h"

class QQmlEngine;
class QJSEngine;

// The program's start-up, in its fixed order, and what went wrong in it.
// A step that fails (the local database cannot be opened) does not stop the
// program: it runs without what the step provides and the window says why.
class Startup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString problem READ problem CONSTANT)

public:
    static Startup *instance();
    static Startup *create(QQmlEngine *, QJSEngine *);

    // Runs the steps after the toolkit is up and calls showWindow last.
    // prepareWindow (fonts, building the hidden window) runs on the
    // user-interface thread while the worker opens the local database.
    static QCoro::Task<> run(std::function<void()> showWindow, std::function<void()> prepareWindow = nullptr);

    QString problem() const { return m_problem; }
    // The dialog that said the problem was closed: what waited for it may open.
    Q_INVOKABLE void problemClosed();
    // What the user is told when the key file could not be read.
    static QString keySetAsideText(const QString &keptAs);
    // What the user is told of the data key (see SecretStore::KeyProblem).
    static QString keyNoticeText(const SecretStore::KeyNotice &notice);
    // A change sent whose row could not be removed from the queue, and why.
    static QString sentNotRemovedText(const QString &why);
    // The local database could not be opened, and why, in words.
    static QString databaseNotOpenedText(const QString &why);
    // A damaged database file was set aside (its new name) and a new one
    // made; how many changes waited in it (none: not known) and those of them
    // that still read, in words (changeLine()).
    static QString damagedDatabaseText(
        const QString &keptAs, std::optional<int> waited = std::nullopt, const QStringList &named = {});
    // One change that waited, in words: "Aylıq ödəniş · 130,60 ₼ · L-20260371 · Süleymanov Cavid (17.12.2026 18:49)".
    static QString changeLine(const json::value &change);
    static void setProblemForTesting(const QString &p) { instance()->m_problem = p; }

private:
    // Private, so that QML takes the one instance through create().
    Startup() = default;
    QString m_problem;
    bool m_windowShown = false;
};
