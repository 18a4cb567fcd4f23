#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <limits>
#include <map>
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
    // The branch a request covers: a user tied to one branch gets that
    // branch whatever the header says; one who works across branches the
    // chosen branch, or every branch (none).
    std::optional<qint64> branchScope(const RecordedRequest &req, const json::object &staff);
    static bool inScope(const std::optional<qint64> &scope, const json::value &record);
    bool acrossBranches(const json::object &staff);
    // Whether the user may read and change a record of that branch.
    bool reaches(const json::object &staff, qint64 branch);
    // The day the demo data is written around: the computer's date.
    static QDate today();
    static QString nowText(); // local "yyyy-MM-dd HH:mm:ss"
    // The moment a change was made, as its `occurred_at` says (ISO 8601 with
    // its offset), in local time; now when it is absent, unreadable or ahead
    // of now. A change kept offline and sent later is booked then.
    static QDateTime occurredAt(const json::value &body);
    static QString localText(const QDateTime &moment); // local "yyyy-MM-dd HH:mm:ss"
    static QString moneyText(double amount); // 1 234,50 ₼
    static bool isOpenStatus(const QString &status);

    // ---- the model (demo_model.cpp)
    // Brings a contract's derived figures in line with its schedule, its
    // payments and today: each instalment's paid flag, late days and fee, the
    // remaining principal (`remaining_debt`), the late fee, the current debt,
    // the overdue days, the total paid and the status of a running contract.
    void settle(json::object &contract);
    void settleAll();
    // The day up to which late fees accrue: today, or the auction or close.
    QDate feesUntil(const json::object &contract);
    static double feeAccrued(const json::value &row, double dailyRate, const QDate &until);
    // Everything still owed on the schedule: interest, principal and fees.
    double payableNow(const json::object &contract);
    // Spends a payment on the contract in the order the payment page
    // previews it: the next instalment's interest, the late fees (written off
    // with `waive`), then the principal of the instalments in order (a full
    // close settles every instalment and closes it); answers what it went
    // to, to be kept with the payment.
    // `when` stamps what the payment pays (now when invalid).
    json::object applyPayment(
        json::object &contract, const QString &type, double amount, bool waive, const QDateTime &when = {});
    void takeBack(json::object &contract, const json::object &payment);
    // The extension: the instalments still open are folded into a new
    // schedule of that many more months; what was paid on them and their
    // late fees stay on them, closed as paid.
    void extendContract(json::object &contract, int months);
    // The schedule as the client is shown it: an instalment paid in part is
    // two lines, its paid part and what it still owes.
    json::array shownSchedule(const json::object &contract);
    // A contract in full: the listed fields with its pledges, the shown
    // schedule and its payments.
    json::object shownContract(const json::object &contract);
    // A pledge's value: its market value, or its net weight at the gold price.
    double pledgeValue(const json::value &pledge);
    // The cash movements of the branches in scope over the model's whole
    // history, oldest first: the desk's own entries and every loan, payment,
    // auction sale, operating expense, deposit and advance-account entry.
    // Kept until the next change request.
    const json::array &cashMovements(const std::optional<qint64> &scope);
    double drawerAt(const std::optional<qint64> &scope, const QDateTime &moment);
    // The most a payout from the branch's drawer at `moment` may take: the
    // lowest the drawer holds from that moment on (the drawer now for a payout
    // made now), so that no figure of that day or later goes below 0.
    double drawerSpare(qint64 branch, const QDateTime &moment);
    // Refuses (422) a payout of `amount` from the branch's drawer at `moment`
    // (now when not given) that would leave the drawer below 0.
    std::optional<Reply> refuseBeyondDrawer(qint64 branch, double amount, const QDateTime &moment = {});
    // The day a contract's loan left the drawer.
    static QDate issuedOn(const json::object &contract);
    // Refuses (422) a new record of a branch that is paused on "Filiallar":
    // a paused branch takes no new customer, contract, deposit or advance
    // receipt, expense or cash movement (a deposit or an advance is still
    // paid back).
    std::optional<Reply> refusePausedBranch(qint64 branch);
    // Books what a shift's count found beyond or short of the expected cash
    // (`difference`, counted less expected) as a correction of the drawer at
    // `moment`, so that the drawer then holds what was counted; nothing for
    // no difference.
    void bookCountDifference(qint64 branch, double difference, const std::string &user, const QDateTime &moment);

    // The global search's answer when a /customers or /contracts list
    // request carries `fields`; nothing for a plain list request.
    std::optional<Reply> searchReply(const RecordedRequest &req, json::object &staff, bool contracts);

    using Authed = std::function<Reply(const RecordedRequest &, json::object &staff)>;
    // A route that needs a valid bearer token (401 otherwise).
    void route(const QString &method, const QString &pattern, Authed handler);

    QString issueToken(qint64 staffId);
    // The interest the business owes a customer on their deposit: for every
    // day from the first receipt up to yesterday, the balance held at the end
    // of that day times the customer's yearly rate / 365, summed and then
    // rounded to cents. Money received today earns nothing yet; a pay-out
    // lowers only the days after it. The deposits screen (and with it the
    // account page and the finance panel) and the balance report all read it.
    double depositInterest(qint64 customer);
    static const std::map<qint64, double> &depositRates();
    // Text as a search compares it: lower case, with İ, I, ı and i one letter.
    static QString searchFolded(QString text);
    // Whether a stored phone holds the digits typed, the local form (a leading
    // 0 for the country code 994) included: "050 311 45 61", "0503114561" and
    // "+994 50 311 45 61" all find "+994 50 311 45 61". Only a text of digits,
    // blanks and + - ( ) counts as a phone.
    static bool phoneMatches(const QString &phone, const QString &typed);
    // Signs the tokens it issues with this key, so that a server started
    // again with the same key still knows them (a real server keeps its
    // sessions across a restart). Without a key, tokens live as long as the
    // process.
    void setSessionKey(QByteArray key) { m_sessionKey = std::move(key); }
    // The key kept in `path`: read when the file exists, else made at random
    // and written readable by the user only. Empty when neither works.
    static QByteArray sessionKeyFile(const QString &path);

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
    std::optional<Reply> refuseAmount(
        const json::object &contract, const QString &type, const std::optional<double> &amount, bool waive);
    std::optional<Reply> refuseChange(const json::object &contract, const json::object &payment);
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
    // A logged value as people know it (a customer or a branch by name).
    json::value auditValue(const QString &key, const json::value &v);
    // The fields the log keeps of a record of that kind, in the keys the log names.
    // Empty values are left out unless `withBlanks`.
    json::object auditView(const QString &entity, const json::object &record, bool withBlanks = false);
    void installDepositRoutes();
    void installReportRoutes();
    void installDashboardRoutes();
    void installContractEditRoutes();
    void installMoreReportRoutes();
    void installProfileRoutes();
    void installAdminBranchRoutes();
    void openDrawers();
    void seedDesk();
    // Refuses a request for one contract or customer of a branch the user may not reach.
    std::optional<Reply> outOfReach(const RecordedRequest &req, const json::object &staff);

    FakeServer m_http;
    json::object m_data;
    QHash<QString, qint64> m_tokens;
    QSet<QString> m_revoked;
    QByteArray m_sessionKey;
    QByteArray tokenSignature(const QByteArray &body) const;
    struct StoredFile
    {
        QString type;
        qint64 owner = 0;
        QByteArray bytes;
        QString name;
    };
    QHash<qint64, StoredFile> m_files;
    qint64 m_nextFile = 1;
    QHash<qint64, double> m_drawerOpening; // each branch's drawer when the records begin
    json::array ledgerOf(const std::optional<qint64> &scope);
    qint64 m_revision = 0; // grows with every change request
    std::map<qint64, std::pair<qint64, json::array>> m_ledgerCache; // by scope: the revision read and the movements
    bool m_audited = false; // the running handler recorded its own audit entry
};
