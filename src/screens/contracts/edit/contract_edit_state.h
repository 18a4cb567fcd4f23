#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "contract_choices.h"
#include "choice.h"
#include "contract_fields.h"
#include "contract_page_rows.h"
#include "contract_status.h"
#include "contract_terms.h"
#include "edit_recalc.h"
#include "json_util.h"
#include "load_state.h"
#include "page_record.h"
#include "send_state.h"

// A pledge of the edit form's read-only card.
struct EditPledgeRow
{
    Q_GADGET
    QML_VALUE_TYPE(editPledgeRow)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString weights MEMBER weights)
    Q_PROPERTY(QString price MEMBER price)

public:
    // The type and the karat.
    QString title;
    // The total and net weights; empty when not shown.
    QString weights;
    // The liquid price as money.
    QString price;

    bool operator==(const EditPledgeRow &other) const = default;
};

// The correction of an existing contract: its terms (kept in step as on the
// new-contract form, the amount handed out driving at first), the appraiser,
// the act number, the two dates, the status and the notes, filled from the
// record as the server last answered it. The customer, branch and pledges are
// shown only. Saves with one PUT /contracts/<id>; the page then closes with
// true and the contract page loads again.
class ContractEditState : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    // The contract as its page fetched it again for the form.
    Q_PROPERTY(PageRecord contract READ contract WRITE setContract NOTIFY recordChanged)
    // The screen whose toast and reload follow a save (the contract page).
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY recordChanged)
    Q_PROPERTY(ContractTerms *terms READ terms CONSTANT)
    Q_PROPERTY(AppraiserChoice *appraisers READ appraisers CONSTANT)
    Q_PROPERTY(EditRecalc *recalc READ recalc CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY recordChanged)
    Q_PROPERTY(bool hasPayments READ hasPayments NOTIFY recordChanged)
    // The read-only cards.
    Q_PROPERTY(QList<ContractInfoRow> customerRows READ customerRows NOTIFY recordChanged)
    Q_PROPERTY(bool showBranch READ showBranch NOTIFY recordChanged)
    Q_PROPERTY(QList<ContractInfoRow> branchRows READ branchRows NOTIFY recordChanged)
    Q_PROPERTY(QList<EditPledgeRow> pledgeRows READ pledgeRows NOTIFY recordChanged)
    Q_PROPERTY(QString act READ act WRITE setAct NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    // The statuses offered, and the entry shown.
    Q_PROPERTY(QList<Choice> statusOptions READ statusOptions NOTIFY fieldsChanged)
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString startDate READ startDateText NOTIFY fieldsChanged)
    Q_PROPERTY(QString firstPaymentDate READ firstPaymentDateText NOTIFY fieldsChanged)
    Q_PROPERTY(QString firstSelectableDate READ firstSelectableDate CONSTANT)
    Q_PROPERTY(QString lastSelectableDate READ lastSelectableDate CONSTANT)

public:
    explicit ContractEditState(QObject *parent = nullptr);

    PageRecord contract() const { return PageRecord(m_record); }
    void setContract(const PageRecord &contract) { setRecord(contract.value()); }
    // Fills every field from the record and starts loading the appraisers.
    void setRecord(const json::value &record);
    const json::value &record() const { return m_record; }

    ContractTerms *terms() { return &m_terms; }
    AppraiserChoice *appraisers() { return &m_appraisers; }
    EditRecalc *recalc() { return &m_recalc; }

    QString title() const;
    bool hasPayments() const;
    int paidCount() const;
    QList<ContractInfoRow> customerRows() const;
    bool showBranch() const;
    QList<ContractInfoRow> branchRows() const;
    QList<EditPledgeRow> pledgeRows() const;

    QString act() const { return m_fields.act; }
    void setAct(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);

    QString status() const { return m_status; }
    QList<Choice> statusOptions() const;
    int statusIndex() const;
    Q_INVOKABLE void chooseStatus(int index);

    QDate startDate() const { return m_fields.start; }
    QDate firstPaymentDate() const { return m_fields.firstPayment; }
    QString startDateText() const { return ContractFields::dateText(m_fields.start); }
    QString firstPaymentDateText() const { return ContractFields::dateText(m_fields.firstPayment); }
    static QString firstSelectableDate() { return ContractFields::firstSelectableDate(); }
    static QString lastSelectableDate() { return ContractFields::lastSelectableDate(); }
    Q_INVOKABLE void pickStartDate(const QString &date);
    Q_INVOKABLE void pickFirstPaymentDate(const QString &date);

    // "Yadda saxla".
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveTask();
    // The first failed check (the shared fields' and terms'), or none.
    std::optional<FieldRefusal> check() const;
    json::object body() const;
    QString path() const;

    // A record's value written as text: a text as it stands, a number as the
    // number it is (1500, 0.2); empty for null or absent.
    static QString valueText(const json::value *v);
    // A stored date: an ISO date or date-time reduced to its day; none when
    // blank or unreadable.
    static std::optional<QDate> parseDate(const QString &text);

Q_SIGNALS:
    void recordChanged();
    void fieldsChanged();

private:
    QCoro::Task<> loadAppraisers(LoadTicket ticket);
    void recompute();

    ContractTerms m_terms;
    AppraiserChoice m_appraisers {this}; // a child: its quick-add dialog opens over the form
    EditRecalc m_recalc;
    json::value m_record;
    ContractFields m_fields;
    QString m_notes;
    QString m_status = ContractStatus::keyOf(ContractStatus::Kind::Active);
    LoadSeries m_appraiserLoads;
};
