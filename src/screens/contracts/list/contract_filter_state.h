#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "load_state.h"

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
    // One map per row: id, avatar, title, subtitle, pairs [{ label, value }],
    // chip (the red "N gün", or empty) and nextDue.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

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
    QVariantList rows() const { return m_view; }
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
    QVariantList m_view;
};
