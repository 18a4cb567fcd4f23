#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"

// One figure of a filtered contract's card: "Borc: 1 250,00 ₼".
struct ContractFigure
{
    Q_GADGET
    QML_VALUE_TYPE(contractFigure)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label; // "Borc", "Kredit"
    QString value; // the amount as money writes it

    bool operator==(const ContractFigure &other) const = default;
};

// One card of the filtered contracts, as texts.
struct ContractFilterRow
{
    Q_GADGET
    QML_VALUE_TYPE(contractFilterRow)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QList<ContractFigure> pairs MEMBER pairs)
    Q_PROPERTY(QString chip MEMBER chip)
    Q_PROPERTY(QString nextDue MEMBER nextDue)

public:
    QVariant id;                 // the contract's id as the record gives it
    QString avatar;              // the contract number without its "L"
    QString title;               // the customer's name; without one the number (a reminder: "—")
    QString subtitle;            // the number, and the phone when there is one
    QList<ContractFigure> pairs; // the amounts, in the order shown
    QString chip;                // the red "N gün" of an overdue contract, or empty
    QString nextDue;             // the next due date of one not overdue, or empty

    bool operator==(const ContractFilterRow &other) const = default;
};

// The contracts of one filter, as the dashboard opens them: `overdue` and
// `due_soon` split the reminders of the next 30 days by their overdue days;
// any other key asks the contract list for that filter, at most 100 of them
// in one request; a list cut there says so in its header.
class ContractFilterState : public LoadState, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString filterKey READ filterKey WRITE setFilterKey NOTIFY filterChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY filterChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY filterChanged)
    // How many such contracts the opener counted (the dashboard tile's
    // figure), or -1; with the answer's own `total` it tells a cut list.
    Q_PROPERTY(int openerCount READ openerCount WRITE setOpenerCount NOTIFY filterChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    Q_PROPERTY(QList<ContractFilterRow> rows READ rows NOTIFY rowsChanged)

public:
    explicit ContractFilterState(QObject *parent = nullptr);

    QString filterKey() const { return m_filterKey; }
    void setFilterKey(const QString &key);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int openerCount() const { return m_openerCount; }
    void setOpenerCount(int count);
    QString emptyText() const;
    QString countText() const;
    QList<ContractFilterRow> rows() const { return m_view; }
    bool isReminder() const;
    // The most contracts one request asks for.
    static constexpr int pageSize = 100;

    // A tap on the row at this position: asks for its contract's page when
    // the row has an integer id.
    Q_INVOKABLE void open(int index);

    // The first load starts once the page has set its filter key.
    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void filterChanged();
    void rowsChanged();
    void openContract(qint64 contractId);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    void setRows(json::array rows);

    QString m_filterKey;
    QString m_title;
    int m_openerCount = -1;
    std::optional<qint64> m_answerTotal; // the answer's `total`, when it gave one
    bool m_complete = false;
    json::array m_rows;
    QList<ContractFilterRow> m_view;
};
