#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "errors.h"
#include "json_util.h"
#include "offline.h"

// Tells the loaded pages that the server took a change.
class ApiSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // A change of the request layer (POST, PUT, PATCH, DELETE) reached the
    // server and was taken (an answer of 200 to 299): what was read before
    // may no longer be so. A change kept for later, or refused, says nothing.
    void changeTaken(const QString &method, const QString &path);
};

// The one process-wide way to the server: the session, the chosen branch, the
// module switches, every request with its headers and time-out, the response
// cache and the offline queue (through Offline), sign-in and sign-out, and the
// gates that shape the interface. Only static members.
class Api
{
public:
    Api() = delete;

    // ---- requests through the offline layer
    static QCoro::Task<json::value> get(QString path);
    static QCoro::Task<json::value> post(QString path, json::object body);
    static QCoro::Task<json::value> put(QString path, json::object body);
    static QCoro::Task<json::value> patch(QString path, json::object body);
    static QCoro::Task<json::value> del(QString path);
    static QCoro::Task<json::value> requestApproval(qint64 contractId, std::optional<QString> note = std::nullopt);

    // A read like get() whose answer its caller decodes itself (the long
    // lists, see ListLoad): the reader gets the answer's text in UTF-8 (an
    // empty answer as "null"), from the server or, when it cannot be reached,
    // from the cache. The reader throws only when the text is not JSON; a
    // text from the server that it accepted is then stored in the cache as
    // it was received; the task ends without waiting for that write (the
    // database does it before any later read of the cache).
    using TextReader = std::function<QCoro::Task<>(QByteArray utf8)>;
    static QCoro::Task<> getText(QString path, TextReader read);

    // ---- requests straight to the server (no cache, no queue, no time-out)
    static QCoro::Task<QByteArray> getBytes(QString path);
    static QCoro::Task<json::array> listAttachments(QString type, qint64 id);
    static QCoro::Task<> uploadAttachment(QString type, qint64 id, QByteArray bytes, QString fileName);
    static QCoro::Task<> deleteAttachment(qint64 id);

    // ---- session
    static QCoro::Task<> login(QString email, QString password);
    static QCoro::Task<> logout();
    static QCoro::Task<> refreshMe();
    static QCoro::Task<> sync();

    static ApiSignals *notifier();

    // Forgets everything held in memory, the session's, the switches' and the
    // transport's limits included (tests start each case clean).
    static void resetForTesting();

    static constexpr const char *deviceName = "Varnel Rorozuv Desktop";
    static const QString noConnectionMessage;

private:
    static QCoro::Task<json::value> write(QString method, QString path, std::optional<json::object> body);
    static QCoro::Task<json::value> offlineWrite(
        QString method, QString path, std::optional<json::object> body, QString idempotencyKey, Offline::Scope scope);
    static QCoro::Task<> optimisticInsert(QString path, json::object record, Offline::Scope scope);
    // A customer's record edited offline (PUT of /customers/<id>): what was
    // typed is put into the cached record of that path and into its row of
    // the cached list above it, so that both show it until the server's
    // answer replaces them.
    static QCoro::Task<> optimisticUpdate(QString path, json::object changed, Offline::Scope scope);
    // A customer's name as the server makes it: last, first and middle name.
    static QString customerName(const json::object &record);
    static bool isCustomerPath(const QString &path);
    static QCoro::Task<QString> hashCredentials(QString email, QString password);
    static QCoro::Task<> offlineLogin(QString email, QString password);
};
