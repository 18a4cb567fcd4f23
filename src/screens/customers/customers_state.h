#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "customer_rows.h"
#include "load_state.h"
#include "page_record.h"

// The customer list: one load of /customers at a time, with the search text
// as the server's `q`. Typing changes only the text; a reload sends it.
class CustomersState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CustomerRows *rows READ rows CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)

public:
    // Starts the first load (no query).
    explicit CustomersState(QObject *parent = nullptr);

    CustomerRows *rows() { return &m_rows; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    bool canCreate() const;

    // The request for a search text: /customers, with `q` (trimmed, encoded
    // as a query component) only when the trimmed text is not empty.
    static QString pathFor(const QString &search);

    // A tap on the row at this view position: asks for its card.
    Q_INVOKABLE void open(int row);
    // "Yeni müştəri": asks for the form of a new customer.
    Q_INVOKABLE void newCustomer();

Q_SIGNALS:
    void searchChanged();
    void canCreateChanged();
    // The view pushes the card with this record, as the server listed it.
    void openCustomer(const PageRecord &customer);
    // The view pushes the form in create mode.
    void openCreate();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    CustomerRows m_rows;
    QString m_search;
};
