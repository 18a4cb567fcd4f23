#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "contract_figures.h"
#include "contract_page_rows.h"
#include "contract_status.h"
#include "load_state.h"
#include "page_record.h"
#include "send_state.h"
#include <optional>

#include "json_util.h"

// The contract detail page: loads one contract by its integer id and hands
// the view every text it shows, section by section.
class ContractDetailState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY contractIdChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The title bar's actions (the edit action waits for the edit screen).
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY permissionsChanged)
    // The loaded record, as the pages and forms it opens receive it.
    Q_PROPERTY(PageRecord record READ pageRecord NOTIFY contractChanged)
    Q_PROPERTY(QString number READ number NOTIFY contractChanged)
    Q_PROPERTY(QString status READ status NOTIFY contractChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contractChanged)
    Q_PROPERTY(bool paymentsOffered READ paymentsOffered NOTIFY contractChanged)
    // The customer card's lines and the figures card's.
    Q_PROPERTY(QList<ContractInfoRow> customerRows READ customerRows NOTIFY contractChanged)
    Q_PROPERTY(QList<ContractInfoRow> figureRows READ figureRows NOTIFY contractChanged)
    Q_PROPERTY(QList<ContractPledgeRow> pledges READ pledges NOTIFY contractChanged)
    Q_PROPERTY(bool hasSchedule READ hasSchedule NOTIFY contractChanged)
    // The instalments, then the summary lines.
    Q_PROPERTY(QList<ContractScheduleRow> scheduleRows READ scheduleRows NOTIFY contractChanged)
    Q_PROPERTY(bool hasBreakdown READ hasBreakdown NOTIFY contractChanged)
    Q_PROPERTY(QString breakdownRateText READ breakdownRateText NOTIFY contractChanged)
    Q_PROPERTY(QList<ContractBreakdownRow> breakdownRows READ breakdownRows NOTIFY contractChanged)
    Q_PROPERTY(QString breakdownTotal READ breakdownTotal NOTIFY contractChanged)
    // The pay button's line under its title.
    Q_PROPERTY(QString payButtonText READ payButtonText NOTIFY contractChanged)
    // In the server's order.
    Q_PROPERTY(QList<ContractPaymentRow> payments READ payments NOTIFY contractChanged)
    Q_PROPERTY(bool canEditPayments READ canEditPayments NOTIFY permissionsChanged)
    // The action card's buttons in order; empty when none applies (the card
    // is then not shown).
    Q_PROPERTY(QList<ContractAction> actions READ actions NOTIFY actionsChanged)

public:
    explicit ContractDetailState(QObject *parent = nullptr);

    QVariant contractId() const { return m_contractId; }
    // Set once by the page; an integer id starts the load, a text id (a
    // contract made offline) loads nothing.
    void setContractId(const QVariant &id);
    std::optional<qint64> id() const;

    bool busy() const { return m_busy; }
    bool canEdit() const;
    bool canDelete() const;
    bool canPrint() const;

    PageRecord pageRecord() const { return PageRecord(m_contract); }
    QString number() const;
    QString status() const;
    QString statusText() const;
    bool paymentsOffered() const;
    QList<ContractInfoRow> customerRows() const { return customerRowsOf(m_contract); }
    QList<ContractInfoRow> figureRows() const { return figureRowsOf(m_contract); }
    QList<ContractPledgeRow> pledges() const;
    bool hasSchedule() const;
    QList<ContractScheduleRow> scheduleRows() const;
    bool hasBreakdown() const { return m_breakdown.has_value(); }
    QString breakdownRateText() const;
    QList<ContractBreakdownRow> breakdownRows() const;
    QString breakdownTotal() const;
    QList<ContractPaymentRow> payments() const;
    QString payButtonText() const;
    bool canEditPayments() const;
    QList<ContractAction> actions() const;

    // The loaded record.
    const json::value &record() const { return m_contract; }

    // The action card's keys for a record under the session's permissions:
    // "quickPay", "fullClose", "extend", "auction", "approval", "remind".
    static QStringList actionKeys(const json::value &contract);
    // The customer's phone, trimmed; blanks only are no phone.
    static QString customerPhone(const json::value &contract);
    // The WhatsApp reminder's message and its click-to-chat link.
    static QString reminderText(const json::value &contract);
    static QString reminderLink(const json::value &contract);
    // "WhatsApp xatırlat": hands the link to the system; says so when nothing took it.
    Q_INVOKABLE void remind();

    // One payment of the loaded record (nullptr past the end), and its path
    // on the server when its id is a JSON integer.
    const json::value *paymentAt(int index) const;
    std::optional<QString> paymentPath(int index) const;
    // The same payment as its correction sheet is given it (none past the end).
    Q_INVOKABLE PageRecord paymentRecord(int index) const;
    // "/contracts/<contract id>/payments/<payment id>" of a contract's saved id
    // and a payment's id that is a JSON integer; none otherwise.
    static std::optional<QString> paymentPathOf(std::optional<qint64> contractId, const json::value &payment);
    static ContractPaymentRow paymentRow(const json::value &payment);
    static QString paymentTypeLabel(const json::value &payment);
    // Every amount, count and rate of the record that the contract screens
    // read must be a JSON number (or absent); otherwise throws AppError
    // naming the figure.
    static void checkFigures(const json::value &contract);

    // The texts of the page, on their own for tests.
    static QList<ContractInfoRow> customerRowsOf(const json::value &contract);
    static QList<ContractInfoRow> figureRowsOf(const json::value &contract);
    static ContractPledgeRow pledgeCard(const json::value &pledge);
    // A number as the server sent it: an integer without decimals, a real
    // with at least one ("45.0", "0.5").
    static QString asSent(const json::value *v);
    // What a change of a contract is, in words: its title and the money it
    // moves, with the contract's number and its customer's name.
    static ChangeAbout changeAbout(const json::value &contract, QString title,
        std::optional<double> amount = std::nullopt, ChangeAbout::Kind kind = ChangeAbout::Kind::Other);
    static QString realText(double v);

    struct Document
    {
        QString fileName, title, path;
    };
    static Document receiptDocument(qint64 id);
    static Document contractDocument(qint64 id);
    static Document paymentReceiptDocument(const QString &number, qint64 contractId, qint64 paymentId);

    // "Sil" in the delete dialog: deletes the contract; on success the page closes.
    Q_INVOKABLE void remove();
    // The title bar's receipt and contract document actions (their sheets
    // open over the page).
    Q_INVOKABLE void printReceipt();
    Q_INVOKABLE void printContract();

    // The pay button: true once, until the payment page it opens has closed,
    // so that one press opens one page.
    Q_INVOKABLE bool beginPayment();
    Q_INVOKABLE void paymentPageClosed();
    // A payment row's receipt, and its cancellation after the confirmation.
    Q_INVOKABLE void printPaymentReceipt(int index);
    Q_INVOKABLE void cancelPayment(int index);

    QCoro::Task<> deleteContract();
    QCoro::Task<> deletePayment(int index);
    QCoro::Task<> documentFlow(Document doc);

Q_SIGNALS:
    void contractIdChanged();
    void busyChanged();
    void permissionsChanged();
    void contractChanged();
    void actionsChanged();
    // The contract was deleted: the view closes the page.
    void deleted();
    // The contract as fetched again for the edit form: the view opens it.
    void editReady(const PageRecord &contract);

public:
    // "Düzəliş": fetches the contract again and hands it to the edit form.
    Q_INVOKABLE void edit();
    QCoro::Task<> editTask();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    bool canLoad() const override { return id().has_value(); }

private:
    void setBusy(bool busy);

    QVariant m_contractId;
    bool m_busy = false;
    LoadSeries m_editLoads;
    // Deletions (their confirmation closed before sending): one at a time.
    SendState *m_send;
    bool m_paymentOpening = false;
    json::value m_contract;
    ContractStatus m_status; // of m_contract
    std::optional<PenaltyBreakdown> m_breakdown;
};
