#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <string_view>

#include "json_util.h"

// A contract's status as the server sends it: its key (`status`) and the
// server's own label (`status_label`), read once where a contract arrives.
// The one place that knows what a status means:
// - its texts: the chip's (the server's label, else the key), the program's
//   own name of it, and the closed-contract report's;
// - whether it is open: one rule for the contract's actions and the finance
//   panel, another for the warning of the new-contract form;
// - its kind, by which the look chooses its colour (statusColor in theme.h).
// A new status the server sends goes into Kind and the tables of
// contract_status.cpp; every screen then knows it.
class ContractStatus
{
public:
    // The statuses the server sends; any other key (such as "pending") and
    // an absent status are Other.
    enum class Kind : quint8 { Active, Overdue, Extended, Closed, Auctioned, Other };

    // A status that a form or a filter offers: its key and the label shown.
    struct Choice
    {
        QString key;
        QString label;
    };

    ContractStatus() = default;
    // A key and the server's label as read (either may be empty).
    explicit ContractStatus(QString key, QString serverLabel = {});
    // `status` and `status_label` of a contract record; a value that is no
    // text counts as absent.
    static ContractStatus of(const json::value &contract);

    static Kind kindOf(QStringView key);
    static Kind kindOf(std::string_view utf8Key);
    // The key the server sends for a kind; empty for Other.
    static QString keyOf(Kind kind);
    // The program's own name of a kind ("Aktiv", "Gecikmiş", "Uzadılmış",
    // "Bağlı", "Hərrac"); empty for Other.
    static QString labelOf(Kind kind);
    // The program's own name of a key: a kind's by labelOf(), "Gözləyən" for
    // `pending` (a key without a kind of its own); empty for any other.
    static QString nameOf(QStringView key);

    // The key as sent; empty when absent.
    const QString &key() const { return m_key; }
    // The server's label as sent; empty when absent.
    const QString &serverLabel() const { return m_label; }
    Kind kind() const { return m_kind; }

    // A status chip's text: the server's label, or the key itself when the
    // label is absent or empty.
    QString chipText() const;
    // The program's own name, for pages that do not show the server's label:
    // a named status by nameOf(), any other by its key as sent.
    QString ownLabel() const;
    // Its text in the report of closed contracts: "Hərrac" for a contract
    // sold at auction, "Bağlı" for any other.
    QString closedLabel() const;

    // Open: money still moves on the contract. Its page offers the payment
    // and the lifecycle's money actions and approval request only then, and
    // the finance panel counts only such contracts: active, overdue or
    // extended.
    bool isOpen() const { return isOpen(m_kind); }
    static bool isOpen(Kind kind);
    // Named in the new-contract form's warning about the customer's other
    // active contracts: active or overdue; an extended one is not.
    bool warnsOnNewContract() const;

    // The statuses the contract edit form offers, in its order: the five the
    // server sends, each by its own name.
    static QList<Choice> formChoices();
    // The statuses by which the contract list filters, in its order: active,
    // overdue, pending ("Gözləyən", a key the server may send that has no
    // kind of its own) and closed.
    static QList<Choice> listFilters();

private:
    QString m_key;
    QString m_label;
    Kind m_kind = Kind::Other;
};
