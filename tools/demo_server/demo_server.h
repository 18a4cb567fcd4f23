#pragma once

#include <QDate>
#include <QObject>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

#include "fake_server.h"
#include "json_util.h"

// The local demo server: the fake server with a small pawnshop in memory,
// seeded from demo_data.json. A stand-in for trying the program, not the
// product's server. State lives for the life of the process.
class DemoServer : public QObject
{
    Q_OBJECT
public:
    explicit DemoServer(QObject *parent = nullptr);

    bool start(quint16 port = 0);
    FakeServer &http() { return m_http; }
    json::object &data() { return m_data; }
    json::array &collection(std::string_view name);

    // The signed-in staff record of a request, or nullptr when the bearer
    // token is missing or unknown.
    json::object *staffFor(const RecordedRequest &req);
    // The session user the client keeps: id, name, email, phone, role, branch,
    // abilities, permissions.
    json::object sessionUser(const json::object &staff);
    json::object *find(std::string_view collection, qint64 id);
    qint64 nextId(std::string_view collection);

    // Answers in the server's envelope.
    static Reply ok(const json::value &data, const json::object &beside = {});
    static Reply message(int status, const QString &text);
    static Reply validation(const QString &field, const QString &text);

    // A contract as the contract list shows it: the record without its
    // schedule, pledges and payments, with its customer (id, full_name, fin,
    // phone), its branch and the next due date (null when nothing is due).
    json::object listedContract(const json::object &contract);
    // The branch a list request covers: a user tied to one branch gets that
    // branch whatever the header says; one who works across branches the
    // chosen branch, or every branch (none).
    std::optional<qint64> branchScope(const RecordedRequest &req, const json::object &staff);
    // The day the demo data is written around.
    static QDate today();

    // The global search's answer when a /customers or /contracts list
    // request carries `fields`; nothing for a plain list request.
    std::optional<Reply> searchReply(const RecordedRequest &req, json::object &staff, bool contracts);

    using Authed = std::function<Reply(const RecordedRequest &, json::object &staff)>;
    // A route that needs a valid bearer token (401 otherwise).
    void route(const QString &method, const QString &pattern, Authed handler);

    QString issueToken(qint64 staffId);

    // The audit log: an entry for a change the server accepted (newest
    // first). route() records every accepted change on its own unless its
    // handler recorded one itself.
    void recordAudit(const RecordedRequest &req, const json::object &staff, const QString &action,
        const QString &entity, const json::value &entityId, json::object data);

    // A one-page A4 PDF with a heading and lines of text (the demo documents).
    static QByteArray documentPdf(const QString &heading, const QStringList &lines);
    void revokeToken(const QByteArray &authorization);

private:
    void installSessionRoutes();
    void installBranchRoutes();
    void installAttachmentRoutes();
    void seedContracts();
    void installContractRoutes();
    void installDocumentRoutes();
    void installCreateRoutes();
    void installCashRoutes();
    void installPaymentRoutes();
    qint64 nextPaymentId();
    void installCustomerRoutes();
    void installAppraiserRoutes();
    void installLifecycleRoutes();
    void installReminderRoutes();
    void installSettingsRoutes();
    void installStaffRoutes();
    // What route() records for an accepted change whose handler recorded nothing.
    void recordChange(const RecordedRequest &req, const json::object &staff, const std::optional<json::object> &before,
        const Reply &answer);
    std::optional<json::object> recordBefore(const RecordedRequest &req);
    void installDepositRoutes();
    void installReportRoutes();
    void installDashboardRoutes();
    void installContractEditRoutes();
    void installMoreReportRoutes();
    void installProfileRoutes();
    void installAdminBranchRoutes();

    FakeServer m_http;
    json::object m_data;
    QHash<QString, qint64> m_tokens;
    struct StoredFile
    {
        QString type;
        qint64 owner = 0;
        QByteArray bytes;
        QString name;
    };
    QHash<qint64, StoredFile> m_files;
    qint64 m_nextFile = 1;
    bool m_audited = false; // the running handler recorded its own audit entry
};
