#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "attachments.h"
#include "choice.h"
#include "contract_choices.h"
#include "contract_fields.h"
#include "contract_terms.h"
#include "json_util.h"
#include "live_preview.h"
#include "load_state.h"
#include "pledge_forms.h"
#include "send_state.h"

// The new-contract form: loads the customers (and, for a user who works
// across branches, the branches), the gold prices and the appraisers; holds
// the customer, branch and appraiser choice, the terms, the act number, the
// two dates, the pledges and the collected photographs; keeps the live
// calculation up to date; checks the form and saves the contract with one
// POST /contracts, then uploads the photographs of the pledges and of the
// contract.
class ContractCreateState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ContractTerms *terms READ terms CONSTANT)
    Q_PROPERTY(AppraiserChoice *appraisers READ appraisers CONSTANT)
    Q_PROPERTY(AttachmentsController *contractPhotos READ contractPhotos CONSTANT)
    Q_PROPERTY(PledgeForms *pledges READ pledges CONSTANT)
    Q_PROPERTY(LivePreview *preview READ preview CONSTANT)
    // The customer field: its text filters the options.
    Q_PROPERTY(CustomerOptions *customerOptions READ customerOptions CONSTANT)
    Q_PROPERTY(QString customerText READ customerText WRITE setCustomerText NOTIFY customerChanged)
    Q_PROPERTY(QVariant customerId READ customerIdValue NOTIFY customerChanged)
    Q_PROPERTY(bool customerChosen READ customerChosen NOTIFY customerChanged)
    // The warning about the chosen customer's open contracts.
    Q_PROPERTY(bool hasOpenContracts READ hasOpenContracts NOTIFY openContractsChanged)
    Q_PROPERTY(QString openContractsTitle READ openContractsTitle NOTIFY openContractsChanged)
    Q_PROPERTY(QStringList openContractLines READ openContractLines NOTIFY openContractsChanged)
    // The branch drop-down, only for a user who works across branches.
    Q_PROPERTY(bool branchChoice READ branchChoice CONSTANT)
    // Its entries: the branch's id (null when it has none) and name.
    Q_PROPERTY(QList<Choice> branchOptions READ branchOptions NOTIFY branchChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY branchChanged)
    Q_PROPERTY(QString act READ act WRITE setAct NOTIFY actChanged)
    // Dates as year-month-day.
    Q_PROPERTY(QString startDate READ startDateText NOTIFY datesChanged)
    Q_PROPERTY(QString firstPaymentDate READ firstPaymentDateText NOTIFY datesChanged)
    Q_PROPERTY(QString firstSelectableDate READ firstSelectableDate CONSTANT)
    Q_PROPERTY(QString lastSelectableDate READ lastSelectableDate CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // What the last check refused, by the field's objectName (SendState's).
    Q_PROPERTY(QVariant refusals READ refusals NOTIFY refusalsChanged)

public:
    explicit ContractCreateState(QObject *parent = nullptr);

    ContractTerms *terms() { return &m_terms; }
    AppraiserChoice *appraisers() { return &m_appraisers; }
    AttachmentsController *contractPhotos() { return &m_contractPhotos; }
    CustomerOptions *customerOptions() { return &m_customerOptions; }
    PledgeForms *pledges() { return &m_pledges; }
    LivePreview *preview() { return &m_preview; }

    QString customerText() const { return m_customerText; }
    // Typing in the customer field filters; it keeps the chosen customer.
    void setCustomerText(const QString &text);
    // The chosen customer's server id; none for one made offline.
    std::optional<qint64> customerId() const { return m_customerId; }
    // The temporary id of a customer made offline that was chosen, or empty.
    QString customerTmpId() const { return m_customerTmpId; }
    QVariant customerIdValue() const;
    bool customerChosen() const { return m_customerId.has_value() || !m_customerTmpId.isEmpty(); }
    // An option of the customer field, by its row among the options shown.
    Q_INVOKABLE void chooseCustomer(int row);
    void chooseCustomerId(qint64 id, const QString &display);

    bool hasOpenContracts() const { return !m_openContracts.empty(); }
    QString openContractsTitle() const;
    QStringList openContractLines() const;
    const json::array &openContracts() const { return m_openContracts; }

    bool branchChoice() const { return m_allBranches; }
    QList<Choice> branchOptions() const;
    int branchIndex() const;
    std::optional<qint64> branchId() const { return m_branchId; }
    Q_INVOKABLE void chooseBranch(int index);

    QString act() const { return m_fields.act; }
    void setAct(const QString &text);

    QDate startDate() const { return m_fields.start; }
    QDate firstPaymentDate() const { return m_fields.firstPayment; }
    QString startDateText() const { return dateText(m_fields.start); }
    QString firstPaymentDateText() const { return dateText(m_fields.firstPayment); }
    static QString firstSelectableDate() { return ContractFields::firstSelectableDate(); }
    static QString lastSelectableDate() { return ContractFields::lastSelectableDate(); }
    // A date picked in one of the two boxes (year-month-day). A contract date
    // past the first payment date moves the first payment date to the first
    // day of the following month.
    Q_INVOKABLE void pickStartDate(const QString &date);
    Q_INVOKABLE void pickFirstPaymentDate(const QString &date);

    bool saving() const { return m_send->busy(); }
    QVariant refusals() const { return m_send->refusals(); }
    const QMap<QString, double> &goldPrices() const { return m_goldPrices; }

    // "Yarat": the checks, the request and the uploads.
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveTask();
    // The first failed check, or none.
    std::optional<FieldRefusal> check() const;
    // The body of POST /contracts.
    json::object body() const;

    static QString dateText(const QDate &d) { return ContractFields::dateText(d); }
    static QDate firstOfNextMonth(const QDate &d) { return ContractFields::firstOfNextMonth(d); }
    // The gold prices of a /gold-prices answer: price per gram by the karat
    // written as text, rows without a price above 0 skipped, a later row
    // replacing an earlier one. Reading stops at a price that is no number;
    // `complete` then says false.
    static QMap<QString, double> readGoldPrices(const json::value &answer, bool *complete = nullptr);

    static void setTodayForTesting(std::optional<QDate> today) { ContractFields::setTodayForTesting(today); }
    static QDate today() { return ContractFields::today(); }

Q_SIGNALS:
    void customerChanged();
    void openContractsChanged();
    void branchChanged();
    void actChanged();
    void datesChanged();
    void savingChanged();
    void refusalsChanged();
    // The contract was saved: the page closes with true.
    void saved();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // A form being filled: a change taken does not load its choices again.
    bool reloadsAfterChange() const override { return false; }

private:
    // Computes the live calculation afresh from the terms and the pledges.
    void recalc();
    QCoro::Task<> checkOpenContracts(qint64 customerId, LoadTicket ticket);
    // The request of "Yarat": the contract, then its photographs.
    QCoro::Task<WriteResult> create(json::object body);
    QCoro::Task<> uploadPhotos(json::value created);

    SendState *m_send;
    ContractTerms m_terms;
    AppraiserChoice m_appraisers {this}; // a child: its quick-add dialog opens over the form
    AttachmentsController m_contractPhotos;
    CustomerOptions m_customerOptions;
    PledgeForms m_pledges;
    LivePreview m_preview;

    QString m_customerText;
    std::optional<qint64> m_customerId;
    QString m_customerTmpId; // a customer made offline: sent by his temporary id
    QString m_customerName;  // the chosen customer's name, for the words of the change
    json::array m_openContracts;
    LoadSeries m_openContractLoads;

    const bool m_allBranches;
    json::array m_branches;
    std::optional<qint64> m_branchId;

    ContractFields m_fields;
    QMap<QString, double> m_goldPrices;
};
