#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "list_load.h"

#include <limits>

// A customer's balance as an accounts screen lists it.
struct AccountBalance
{
    Q_GADGET
    QML_VALUE_TYPE(accountBalance)
    Q_PROPERTY(QVariant customerId MEMBER customerId)
    Q_PROPERTY(bool opens MEMBER opens)
    Q_PROPERTY(QString customer MEMBER customer)
    Q_PROPERTY(double balance MEMBER balance)
    Q_PROPERTY(double interest MEMBER interest)
    Q_PROPERTY(QString balanceText MEMBER balanceText)
    Q_PROPERTY(QString rateLine MEMBER rateLine)
    Q_PROPERTY(QStringList rateParts MEMBER rateParts)
    Q_PROPERTY(QString totalLine MEMBER totalLine)

public:
    QVariant customerId; // an integer, or null
    bool opens = false;  // there is an id, without which no account page can load
    QString customer;    // the name
    double balance = 0;  // for the pages the row opens
    double interest = 0; // the interest due, for them as well
    QString balanceText;
    QString rateLine;      // "İllik faiz: … · Faiz borcu: …"; empty without a rate above 0
    QStringList rateParts; // its two parts, each shown whole: the rate with the separator after it, the interest
    QString totalLine;     // "Cəmi: …"; empty unless interest is due

    bool operator==(const AccountBalance &) const = default;
};
Q_DECLARE_METATYPE(AccountBalance)

// One entry of an account's journal as a page shows it. The views colour it
// by `incoming` with the theme's money colours (App.moneyInGreen and
// App.moneyOutRed in the journals, App.accountInGreen and App.accountOutRed
// on the account page).
struct AccountMovement
{
    Q_GADGET
    QML_VALUE_TYPE(accountMovement)
    Q_PROPERTY(bool incoming MEMBER incoming)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString customer MEMBER customer)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString lineWhat MEMBER lineWhat)
    Q_PROPERTY(QString lineWhen MEMBER lineWhen)
    Q_PROPERTY(QString amountText MEMBER amountText)

public:
    bool incoming = false; // money received into the account
    QString title;         // the direction's word
    QString customer;
    QString line;       // the second line (movementLine)
    QString lineWhat;   // its label and notes
    QString lineWhen;   // its time
    QString amountText; // sign and money

    bool operator==(const AccountMovement &) const = default;
};
Q_DECLARE_METATYPE(AccountMovement)

// The records of the customers' money accounts (deposits and personal
// advance accounts) and how their rows read: a customer's balance, and one
// entry of an account's journal with the direction of its money.
namespace Accounts {

// How many journal entries the account screens draw.
constexpr int shownJournalEntries = 60;

// "in" is money received into the account; every other value is money paid
// out of it.
bool incoming(const json::value &movement);
// "Qəbul" / "Qaytarma".
QString directionWord(bool in);
// "+" / "−" (U+2212).
QString directionSign(bool in);

// A balance record's keys checked: customer_id an integer, customer a
// text, the figures numbers; fails with an AppError.
void checkBalance(const json::value &balance);
// A journal entry's keys checked: the texts texts, the amount a number;
// fails with an AppError.
void checkMovement(const json::value &movement);

// A rate as the server sent it: a JSON integer as written, a real in its
// shortest decimal form with at least one decimal (12.5, 12.0).
QString rateText(double rate, bool integer);
QString rateText(const json::value &rate);

// What a balance row shows.
AccountBalance balanceRow(const json::value &balance);

// A journal entry's second line: the trimmed label and notes when not
// empty and always the entry's time, joined by " · ".
QString movementLine(const json::value &movement);
// Its two parts: the label and notes (lineWhat), the time (lineWhen).
QString movementWhat(const json::value &movement);
QString movementWhen(const json::value &movement);
// What a journal row shows.
AccountMovement movementRow(const json::value &movement);

// The balances of an accounts answer as the screen shows them (balanceRow),
// with the answer's `total_balance` (absent or null counts as 0), read when
// the list arrives (see ListLoad). A balance that is not a map fails the
// list at once; the first one with a key of the wrong kind fails it next,
// and only then a total that is not a number.
class BalanceRows
{
public:
    void append(const json::value &balance);
    [[noreturn]] static void notAList();
    void around(const json::value &answer);
    void finish() { }

    const QList<AccountBalance> &rows() const { return m_rows; }
    double total() const { return m_total; }

private:
    QList<AccountBalance> m_rows;
    double m_total = 0;
    ListLoad::LaterFailure m_failure;
};

// The journal entries of an answer as a page shows them, read when the list
// arrives (see ListLoad): every entry is checked, the first `limit` are kept
// as their rows (movementRow). An entry that is not a map fails the list at
// once; the first entry with a key of the wrong kind fails it in finish(),
// unless a later entry is not a map.
class MovementRowsBase
{
public:
    [[noreturn]] static void notAList();
    void finish() { m_failure.rethrow(); }
    const QList<AccountMovement> &rows() const { return m_rows; }

protected:
    void add(const json::value &movement, qsizetype limit);

private:
    QList<AccountMovement> m_rows;
    ListLoad::LaterFailure m_failure;
};

template<qsizetype limit = std::numeric_limits<qsizetype>::max()>
class MovementRows : public MovementRowsBase
{
public:
    void append(const json::value &movement) { add(movement, limit); }
};

} // namespace Accounts
