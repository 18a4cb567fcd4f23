#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"
#include "page_record.h"

// One line of the card's identity: what it is and what the record holds.
struct CustomerIdentityRow
{
    Q_GADGET
    QML_VALUE_TYPE(customerIdentityRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label; // "Ad Soyad", "FİN", "Telefon", "Ünvan"
    QString value;

    bool operator==(const CustomerIdentityRow &) const = default;
};
Q_DECLARE_METATYPE(CustomerIdentityRow)

// One of the customer's contracts as the card lists it.
struct CustomerContractRow
{
    Q_GADGET
    QML_VALUE_TYPE(customerContractRow)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(bool opens MEMBER opens)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(bool late MEMBER late)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusText MEMBER statusText)

public:
    QVariant id;        // the contract's integer id; undefined without one
    bool opens = false; // it has an id, so its page can load
    QString avatar;     // the number without its "L"
    QString title;      // "<number> · <credit>"
    QString subtitle;   // "Cari borc: <debt>", then " · <n> gün gecikib" when late
    bool late = false;  // a day or more overdue: the subtitle in red
    QString status;     // the status key (the chip's colour)
    QString statusText; // the chip's text

    bool operator==(const CustomerContractRow &) const = default;
};
Q_DECLARE_METATYPE(CustomerContractRow)

// One customer's card: shows the record it was given at once, loads the full
// record (with its contracts) by the given id and shows that once it has
// answered. A failed load is not reported: the given record stays.
class CustomerDetailState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    // The record as the list or the search listed it (set once by the page).
    Q_PROPERTY(PageRecord customer READ customer WRITE setCustomer NOTIFY customerChanged)
    Q_PROPERTY(QString title READ title NOTIFY customerChanged)
    // The given integer id for the image field; undefined for a customer
    // created offline (text id), which gets no images until it is saved.
    Q_PROPERTY(QVariant entityId READ entityId NOTIFY customerChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
    Q_PROPERTY(bool editBusy READ editBusy NOTIFY editBusyChanged)
    // What the shown record gives: "Ad Soyad" always, then "FİN",
    // "Telefon", "Ünvan" when held.
    Q_PROPERTY(QList<CustomerIdentityRow> identityRows READ identityRows NOTIFY shownChanged)
    Q_PROPERTY(bool blacklisted READ blacklisted NOTIFY shownChanged)
    Q_PROPERTY(QString blacklistText READ blacklistText NOTIFY shownChanged)
    Q_PROPERTY(QString debtText READ debtText NOTIFY shownChanged)
    Q_PROPERTY(QString contractCountText READ contractCountText NOTIFY shownChanged)
    Q_PROPERTY(QList<CustomerContractRow> contracts READ contracts NOTIFY shownChanged)

public:
    explicit CustomerDetailState(QObject *parent = nullptr);

    PageRecord customer() const { return m_given; }
    // Takes the record and starts the first load (when its id is an integer).
    void setCustomer(const PageRecord &customer);
    void setGiven(json::value record) { setCustomer(PageRecord(std::move(record))); }
    std::optional<qint64> id() const;

    QString title() const;
    QVariant entityId() const;
    bool canEdit() const;
    bool editBusy() const { return m_editBusy; }

    const json::value &shown() const { return m_loaded ? *m_loaded : m_given.value(); }
    QList<CustomerIdentityRow> identityRows() const { return identityRowsOf(shown()); }
    bool blacklisted() const { return Json::isTrue(shown(), "is_blacklisted"); }
    QString blacklistText() const { return blacklistTextOf(shown()); }
    QString debtText() const { return debtTextOf(shown()); }
    QString contractCountText() const { return contractCountTextOf(shown()); }
    QList<CustomerContractRow> contracts() const;

    // The texts of the card, on their own for tests.
    static QList<CustomerIdentityRow> identityRowsOf(const json::value &customer);
    static QString blacklistTextOf(const json::value &customer);
    static QString debtTextOf(const json::value &customer);
    static QString contractCountTextOf(const json::value &customer);
    static CustomerContractRow contractRow(const json::value &contract);

    // The edit button: loads the record afresh and asks for the form with it.
    Q_INVOKABLE void edit();
    QCoro::Task<> editTask();
    // A tap on the contract at this position: asks for its page.
    Q_INVOKABLE void openContractAt(int position);

Q_SIGNALS:
    void customerChanged();
    void shownChanged();
    void permissionsChanged();
    void editBusyChanged();
    // The view pushes the form in edit mode with this record.
    void openEdit(const PageRecord &customer);
    // The view pushes the contract page.
    void openContract(qint64 contractId);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;
    bool canLoad() const override { return id().has_value(); }

private:
    void setLoaded(std::optional<json::value> loaded);
    const json::array *contractList() const;

    PageRecord m_given;
    std::optional<json::value> m_loaded; // data of the current load, once it answered with an object
    bool m_editBusy = false;
    LoadSeries m_editLoads;
};
