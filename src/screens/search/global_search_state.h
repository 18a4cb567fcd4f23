#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "list_load.h"
#include "list_rows.h"
#include "load_state.h"
#include "page_record.h"

// One line of the search's result list: a section header, a customer hit or
// a contract hit, with its texts made once when the answers arrive.
struct SearchHitRow
{
    enum Kind { Header, Customer, Contract };
    Kind kind = Header;
    QString title;
    QString subtitle;
    QString avatar;
    QString count;      // a header's number of hits
    QString status;     // a contract's status key (its chip's colour)
    QString statusText; // status_label, else status
    // A customer hit's record, handed on to the card: where it lies in the
    // text of its answer.
    ListLoad::ReceivedRecords::Span record;
    // A customer made offline, not in any answer: his record's place among
    // those kept beside the rows (-1 for a hit of the server's).
    int madeOffline = -1;
    std::optional<qint64> contractId;

    // "?" when neither last_name nor full_name holds a text to start with.
    static SearchHitRow customer(const json::value &record);
    static SearchHitRow contract(const json::value &record);
};

// The hits of one answer, read when it arrives (see ListLoad). Customer hits
// keep the answer's text, from which a hit's record is read when it opens.
class CustomerHits
{
public:
    void keepText(const QByteArray &utf8) { records.keep(utf8); }
    void append(const json::value &record, QByteArrayView text);
    [[noreturn]] static void notAList();
    void finish() { records.squeeze(); }

    QList<SearchHitRow> rows;
    ListLoad::ReceivedRecords records;
};

struct ContractHits
{
    QList<SearchHitRow> rows;
    void append(const json::value &record) { rows.append(SearchHitRow::contract(record)); }
    [[noreturn]] static void notAList() { CustomerHits::notAList(); }
    void finish() { }
};

class SearchHitRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        AvatarRole,
        CountRole,
        StatusRole,
        StatusTextRole,
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    // The rows, the text of the customer answer their records lie in, and
    // the records of the customers made offline among them.
    void setRows(QList<SearchHitRow> rows, ListLoad::ReceivedRecords customerRecords, json::array madeOffline = {});
    const SearchHitRow *at(int row) const;
    // A customer hit's record as the server listed it (or as it was made offline).
    json::value record(const SearchHitRow &hit) const;

protected:
    QVariant value(int position, int role) const override;

private:
    QList<SearchHitRow> m_rows;
    ListLoad::ReceivedRecords m_customerRecords;
    json::array m_madeOffline;
};

// Customers and contracts found with one text, in two requests that run side
// by side; the result waits for both, and a newer search wins over an older
// one whatever order the answers come in.
class GlobalSearchState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Set once by the page; runs the search at once when it is not blank.
    Q_PROPERTY(QString initialQuery READ initialQuery WRITE setInitialQuery NOTIFY queryChanged)
    Q_PROPERTY(bool focusField READ focusField NOTIFY queryChanged)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(SearchHitRows *rows READ rows CONSTANT)
    Q_PROPERTY(int customerCount READ customerCount NOTIFY resultChanged)
    Q_PROPERTY(int contractCount READ contractCount NOTIFY resultChanged)

public:
    explicit GlobalSearchState(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString initialQuery() const { return m_initial; }
    void setInitialQuery(const QString &text);
    // The field takes the focus when the page opens with a blank query.
    bool focusField() const { return m_initial.trimmed().isEmpty(); }
    QString hintText() const { return m_hint; }
    bool started() const { return m_started; }
    SearchHitRows *rows() { return &m_rows; }
    int customerCount() const { return m_customers; }
    int contractCount() const { return m_contracts; }

    // The two requests for a text (trimmed by the caller) and a field list
    // (comma-joined service keys, sent as it is).
    static QString customersPath(const QString &text, const QString &fields);
    static QString contractsPath(const QString &text, const QString &fields);
    // Whether a customer made offline is found by the text: his name, FİN
    // or phone holds it, folded as the searches the program makes itself.
    static bool finds(const json::value &customer, const QString &text);

    // The arrow or Enter: searches the trimmed text; a blank one sends
    // nothing and leaves the result as it is.
    Q_INVOKABLE void run();
    // A tap on the row at this position.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void queryChanged();
    void startedChanged();
    void resultChanged();
    // The view pushes the card with this record, as the server listed it
    // (or as it was made offline).
    void openCustomer(const PageRecord &customer);
    void openContract(qint64 contractId);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    bool canLoad() const override;

private:
    QString m_query;
    QString m_initial;
    QString m_hint;
    bool m_initialSet = false;
    bool m_started = false;
    SearchHitRows m_rows;
    int m_customers = 0;
    int m_contracts = 0;
};
