#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"

// One customer's card: shows the record it was given at once, loads the full
// record (with its contracts) by the given id and shows that once it has
// answered. A failed load is not reported: the given record stays.
class CustomerDetailState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    // The record as the list or the search listed it (set once by the page).
    Q_PROPERTY(QVariant customer READ customer WRITE setCustomer NOTIFY customerChanged)
    Q_PROPERTY(QString title READ title NOTIFY customerChanged)
    // The given integer id for the image field; undefined for a customer
    // created offline (text id), which gets no images until it is saved.
    Q_PROPERTY(QVariant entityId READ entityId NOTIFY customerChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
    Q_PROPERTY(bool editBusy READ editBusy NOTIFY editBusyChanged)
    // What the shown record gives.
    // [{ label, value }]: "Ad Soyad" always, then "FİN", "Telefon", "Ünvan" when held.
    Q_PROPERTY(QVariantList identityRows READ identityRows NOTIFY shownChanged)
    Q_PROPERTY(bool blacklisted READ blacklisted NOTIFY shownChanged)
    Q_PROPERTY(QString blacklistText READ blacklistText NOTIFY shownChanged)
    Q_PROPERTY(QString debtText READ debtText NOTIFY shownChanged)
    Q_PROPERTY(QString contractCountText READ contractCountText NOTIFY shownChanged)
    // [{ id, opens, avatar, title, subtitle, late, status, statusText }]
    Q_PROPERTY(QVariantList contracts READ contracts NOTIFY shownChanged)

public:
    explicit CustomerDetailState(QObject *parent = nullptr);

    QVariant customer() const { return m_customerVariant; }
    // Takes the record and starts the first load (when its id is an integer).
    void setCustomer(const QVariant &customer);
    void setGiven(json::value record);
    std::optional<qint64> id() const;

    QString title() const;
    QVariant entityId() const;
    bool canEdit() const;
    bool editBusy() const { return m_editBusy; }

    const json::value &shown() const { return m_loaded ? *m_loaded : m_given; }
    QVariantList identityRows() const { return identityRowsOf(shown()); }
    bool blacklisted() const { return Json::isTrue(shown(), "is_blacklisted"); }
    QString blacklistText() const { return blacklistTextOf(shown()); }
    QString debtText() const { return debtTextOf(shown()); }
    QString contractCountText() const { return contractCountTextOf(shown()); }
    QVariantList contracts() const;

    // The texts of the card, on their own for tests.
    static QVariantList identityRowsOf(const json::value &customer);
    static QString blacklistTextOf(const json::value &customer);
    static QString debtTextOf(const json::value &customer);
    static QString contractCountTextOf(const json::value &customer);
    static QVariantMap contractRow(const json::value &contract);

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
    void openEdit(const QVariant &customer);
    // The view pushes the contract page.
    void openContract(qint64 contractId);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;
    bool canLoad() const override { return id().has_value(); }

private:
    void setLoaded(std::optional<json::value> loaded);
    const json::array *contractList() const;

    QVariant m_customerVariant;
    json::value m_given;
    std::optional<json::value> m_loaded; // data of the current load, once it answered with an object
    bool m_editBusy = false;
    LoadSeries m_editLoads;
};
