/*
 * Turns the balance and journal records of a JSON answer into rows of ready-made text for the
 * account screens. BalanceRows and MovementRowsBase take the records one by one, check their keys
 * and then build the rows. A value of the wrong kind raises an AppError that names the key; during
 * a list it is held in m_failure, and no further rows are kept after it. A balance list raises the
 * held error in around(), before it reads the total, and a journal raises it in finish().
 */
#include "account_records.h"

#include <QLocale>
#include <QMetaProperty>

#include "errors.h"
#include "readers.h"
#include "theme.h"

namespace Accounts {

namespace {

const QString unreadable = QStringLiteral("Hesab məlumatları oxunmadı");

// Being noreturn, it lets amountAt() end on this call without a return value.
[[noreturn]] void fail(std::string_view key) { throw AppError(unreadable + QStringLiteral(": ") + Json::str(key)); }

bool absent(const json::value *v) { return !v || v->is_null(); }

// A figure of a record: absent or null counts as 0; anything but a number
// makes the answer unreadable.
double amountAt(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (absent(v))
        return 0;
    if (const std::optional<double> n = Json::asNumber(*v))
        return *n;
    fail(key);
}

void checkText(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!absent(v) && !v->is_string())
        fail(key);
}

QString textAt(const json::value &record, std::string_view key) { return Json::text(record, key); }

} // namespace

bool incoming(const json::value &movement) { return textAt(movement, "direction") == QLatin1String("in"); }

QString directionWord(bool in) { return in ? QStringLiteral("Qəbul") : QStringLiteral("Qaytarma"); }

QString directionSign(bool in) { return in ? QStringLiteral("+") : minusSign(); }

void checkBalance(const json::value &b)
{
    const json::value *id = Json::get(b, "customer_id");
    // An integer may be stored as signed or unsigned, so both kinds pass; a double such as 7.0
    // fails, and so does the text "7".
    if (!absent(id) && !id->is_int64() && !id->is_uint64())
        fail("customer_id");
    checkText(b, "customer");
    // The figures are read for the throw alone and the results dropped. total_due is checked here
    // even when the row will not show it.
    for (const std::string_view key : {"balance", "deposit_rate", "interest_due", "total_due"})
        amountAt(b, key);
}

void checkMovement(const json::value &m)
{
    for (const std::string_view key : {"direction", "customer", "label", "notes"})
        checkText(m, key);
    amountAt(m, "amount");
}

QString rateText(double rate, bool integer)
{
    if (integer)
        return QString::number(qint64(rate));
    // The shortest form writes 12.5 as "12.5" but 12.0 as "12", which then gets its ".0" below.
    QString text = QString::number(rate, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString rateText(const json::value &rate)
{
    if (rate.is_int64())
        return QString::number(rate.get_int64());
    if (rate.is_uint64())
        return QString::number(rate.get_uint64());
    return rateText(Json::asNumber(rate).value_or(0), false);
}

AccountBalance balanceRow(const json::value &b)
{
    const std::optional<qint64> id = Json::integer(b, "customer_id");
    const double balance = amountAt(b, "balance");
    const double rate = amountAt(b, "deposit_rate");
    const double interest = amountAt(b, "interest_due");
    QString rateLine;
    QStringList rateParts;
    if (rate > 0) {
        // The rate is above 0 only when the key is present and a number, so the pointer from
        // Json::get() cannot be null here.
        rateParts = {QStringLiteral("İllik faiz: ") + rateText(*Json::get(b, "deposit_rate")) + QStringLiteral("%"),
            QStringLiteral("Faiz borcu: ") + money(interest)};
        rateLine = rateParts.join(QStringLiteral(" · "));
        // Added after the join, which puts in its own separator. At 12.5 the line starts "İllik
        // faiz: 12.5% · Faiz borcu: ", while the first part alone becomes "İllik faiz: 12.5% ·".
        rateParts.first() += QStringLiteral(" ·");
    }
    AccountBalance row;
    // Without an id this is a null QVariant, which AccountsState::holdingOf() skips.
    row.customerId = id ? QVariant(*id) : QVariant::fromValue(nullptr);
    row.opens = id.has_value();
    row.customer = textAt(b, "customer");
    row.balance = balance;
    row.interest = interest;
    row.balanceText = money(balance);
    row.rateLine = rateLine;
    row.rateParts = rateParts;
    // The sum is the record's own total_due, not balance plus interest worked out here.
    row.totalLine = interest > 0 ? QStringLiteral("Cəmi: ") + money(amountAt(b, "total_due")) : QString();
    return row;
}

// The label and notes of a movement, and its date and time: a narrow row
// cuts the first and keeps the second whole.
QString movementWhat(const json::value &m)
{
    QStringList parts;
    for (const std::string_view key : {"label", "notes"}) {
        const QString part = textAt(m, key).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QString movementWhen(const json::value &m)
{
    const json::value *at = Json::get(m, "occurred_at");
    return at ? formatDateTime(*at) : QString();
}

QString movementLine(const json::value &m)
{
    const QString what = movementWhat(m);
    return what.isEmpty() ? movementWhen(m) : what + QStringLiteral(" · ") + movementWhen(m);
}

AccountMovement movementRow(const json::value &m)
{
    const bool in = incoming(m);
    AccountMovement row;
    row.incoming = in;
    row.title = directionWord(in);
    row.customer = textAt(m, "customer");
    row.line = movementLine(m);
    row.lineWhat = movementWhat(m);
    row.lineWhen = movementWhen(m);
    row.amountText = directionSign(in) + money(amountAt(m, "amount"));
    return row;
}

void BalanceRows::append(const json::value &balance)
{
    if (!balance.is_object())
        fail("data");
    m_failure.check([&] { checkBalance(balance); });
    if (!m_failure.failed())
        m_rows.append(balanceRow(balance));
}

void BalanceRows::notAList() { fail("data"); }

void BalanceRows::around(const json::value &answer)
{
    m_failure.rethrow();
    m_total = amountAt(answer, "total_balance");
}

void MovementRowsBase::notAList() { fail("data"); }

void MovementRowsBase::add(const json::value &movement, qsizetype limit)
{
    if (!movement.is_object())
        fail("data");
    m_failure.check([&] { checkMovement(movement); });
    // The limit cuts the rows, not the checks: with a limit of 60, entry 61 is still checked and
    // can fail the list, but adds no row.
    if (!m_failure.failed() && m_rows.size() < limit)
        m_rows.append(movementRow(movement));
}

} // namespace Accounts
