/*
 * Shows settlement figures in one of two shapes, a summary with a line per customer or a single
 * customer's ledger, through the same cards, columns and rows. Selecting or clearing a customer
 * changes the selection at once and then reloads; path puts the selection into the request, and
 * show reads the shape back from that request. Until the matching answer arrives, view returns an
 * empty string, so old figures are not taken for the new selection. The summary also records a
 * customer for each line, which selectCustomer looks up by row number.
 */
#include "customer_settlement_state.h"

#include "report_rows.h"

#include "theme.h"

using namespace ReportCell;

namespace {

// A net movement of an account: in minus out, "—" when both are 0.
QString net(const json::value &row, std::string_view in, std::string_view out)
{
    // The dash stands for no movement at all: 50 in and 50 out still shows a formatted 0, while
    // 120 in and 50 out shows 70.
    const double a = amount(row, in), b = amount(row, out);
    return a == 0 && b == 0 ? QStringLiteral("—") : money(a - b);
}

// The match is exact and case-sensitive; an empty or unknown type gets the grey dot.
QRgb dotOf(const QString &type)
{
    if (type == QLatin1String("credit"))
        return Palette::errorRed;
    if (type == QLatin1String("payment"))
        return Palette::successGreen;
    if (type == QLatin1String("deposit"))
        return Palette::reportViolet;
    if (type == QLatin1String("personal"))
        return Palette::reportSky;
    return Palette::grey;
}

} // namespace

CustomerSettlementState::CustomerSettlementState(QObject *parent)
    : PeriodReportState(
        {{QStringLiteral("month"), QStringLiteral("Ay")}, {QStringLiteral("year"), QStringLiteral("İl")},
            {QStringLiteral("week"), QStringLiteral("Həftə")}},
        QStringLiteral("year"), parent)
{
    // Started here because path is overridden in this class and could not be reached from the base
    // constructor.
    reload();
}

QString CustomerSettlementState::subtitle() const
{
    // The id decides and not the label, so a selected customer with an empty name gives an empty
    // subtitle rather than the text for all customers.
    return m_customerId ? m_customerLabel : QStringLiteral("Bütün müştərilər");
}

QString CustomerSettlementState::view() const
{
    // Compares two optionals, which are also equal when both are empty. With a summary held,
    // tapping customer 7 makes m_customerId 7 while m_heldCustomer is still empty, so the view is
    // "" until the ledger is in.
    if (!hasReport() || m_heldCustomer != m_customerId)
        return {};
    return m_ledger ? QStringLiteral("ledger") : QStringLiteral("summary");
}

QColor CustomerSettlementState::violet() { return QColor::fromRgba(Palette::reportViolet); }
QColor CustomerSettlementState::sky() { return QColor::fromRgba(Palette::reportSky); }

QString CustomerSettlementState::path() const
{
    QString p = QStringLiteral("/reports/settlement") + periodQuery(from(), to());
    // show searches the request for this same parameter text to tell a ledger from a summary, so
    // the two literals must change together.
    if (m_customerId)
        p += QStringLiteral("&customer_id=") + QString::number(*m_customerId);
    return p;
}

void CustomerSettlementState::selectCustomer(int row)
{
    // The row number means something only while the summary held is the one on screen. The check
    // for a negative row must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (view() != QLatin1String("summary") || row < 0 || row >= int(m_lineCustomers.size()))
        return;
    // A copy, so nothing here depends on the vector, which the next report clears and refills.
    const LineCustomer customer = m_lineCustomers[size_t(row)];
    if (customer.name == LineCustomer::None)
        return;
    m_customerId = customer.id;
    // The name is taken from the first cell of the table still held, so it must be read before the
    // reload replaces those lines. A line that shows the dash for an empty name yields an empty
    // label instead.
    m_customerLabel = customer.name == LineCustomer::Shown ? m_rows.lines().text(row, 0).toString() : QString();
    Q_EMIT selectionChanged();
    // The report itself has not changed, but view depends on the selection and is announced by
    // this signal.
    Q_EMIT reportChanged();
    reload();
}

void CustomerSettlementState::clearCustomer()
{
    // Without a selection there is nothing to undo, so no signal is sent and no second load is
    // started.
    if (!m_customerId)
        return;
    m_customerId.reset();
    m_customerLabel.clear();
    Q_EMIT selectionChanged();
    Q_EMIT reportChanged();
    reload();
}

void CustomerSettlementState::show(const json::value &report, const QString &request)
{
    // Which view the answer belongs to is told by the request it answers.
    const bool ledger = request.contains(QStringLiteral("&customer_id="));
    if (ledger)
        showLedger(report);
    else
        showSummary(report);
    // Set together once the fields are filled, as view needs both. A summary is held for no
    // customer, which matches an empty selection.
    m_ledger = ledger;
    m_heldCustomer = ledger ? m_customerId : std::nullopt;
}

void CustomerSettlementState::showSummary(const json::value &report)
{
    const json::value totals(object(report, "totals"));
    m_cards = {card("Verilən kredit", Palette::errorRed, "arrow_upward", money(amount(totals, "credit_issued"))),
        card("Alınan ödəniş", Palette::successGreen, "arrow_downward", money(amount(totals, "payments_received"))),
        card("Qalıq borc", Palette::dangerRed, "warning", money(amount(totals, "remaining_debt"))),
        card("Cərimə", Palette::reportViolet, "gavel", money(amount(totals, "penalty")))};
    m_columns = {column("Müştəri", 3), column("Verilən kredit", 2), column("Alınan ödəniş", 2), column("Depozit", 2),
        column("Şəxsi hesab", 2), column("Qalıq borc", 2), column("Cərimə", 2)};
    // Only amounts above 0 get the colour; 0 and below stay uncoloured, but keep the bold face
    // when it is asked for. A debt of 0 is thus bold and plain in tone.
    const auto above = [](double v, QRgb c, bool isBold = false) {
        return v > 0 ? colored(money(v), c, isBold) : isBold ? ReportCell::bold(money(v)) : plain(money(v));
    };
    PackedLines table;
    // Filled in step with the table, one entry per line in the same order, so a table row is also
    // an index into this vector.
    m_lineCustomers.clear();
    const QList<const json::value *> lines = objects(report, "rows");
    for (const json::value *r : lines) {
        const double debt = amount(*r, "remaining_debt");
        table.add({ReportCell::bold(text(*r, "customer", QStringLiteral("—"))),
                           above(amount(*r, "credit_issued"), Palette::errorRed),
                           above(amount(*r, "payments_received"), Palette::successGreen),
                           plain(net(*r, "deposit_in", "deposit_out")), plain(net(*r, "personal_in", "personal_out")),
                           above(debt, Palette::dangerRed, true), above(amount(*r, "penalty"), Palette::reportViolet)},
            debt > 0 ? std::optional(faded(Palette::errorRed, 0.03)) : std::nullopt);
        const json::value *id = Json::get(*r, "customer_id");
        const json::value *name = Json::get(*r, "customer");
        // Starts as None, which makes the line ignore taps. An id of 7 with the name "" becomes
        // Empty and can be selected; an id sent as 7.0 or as text, or a name that is not a string,
        // leaves None.
        LineCustomer customer;
        if (id && id->is_int64() && name && name->is_string())
            customer = {id->get_int64(), name->get_string().empty() ? LineCustomer::Empty : LineCustomer::Shown};
        m_lineCustomers.push_back(customer);
    }
    m_rows.setLines(std::move(table));
    // clear keeps the old capacity, so after a long report this asks for the spare memory back.
    m_lineCustomers.shrink_to_fit();
    // With 12 lines the first cell reads "CƏMİ (12)". The two empty cells stand under the deposit
    // and personal account columns, so that the debt and the penalty land under their own.
    m_totals = line({ReportCell::bold(QStringLiteral("CƏMİ (%1)").arg(lines.size())),
        colored(money(amount(totals, "credit_issued")), Palette::errorRed, true),
        colored(money(amount(totals, "payments_received")), Palette::successGreen, true), plain({}), plain({}),
        colored(money(amount(totals, "remaining_debt")), Palette::dangerRed, true),
        colored(money(amount(totals, "penalty")), Palette::reportViolet, true)});
    m_emptyText = QStringLiteral("Bu dövrdə hesablaşma yoxdur");
    m_emptyIcon = QStringLiteral("groups");
    // Ledger texts from an earlier answer would otherwise remain beside the summary, since both
    // shapes share this object.
    m_name.clear();
    m_phone.clear();
    m_penalty.clear();
}

void CustomerSettlementState::showLedger(const json::value &report)
{
    const json::value totals(object(report, "totals"));
    const json::value customer(object(report, "customer"));
    m_name = ReportText::at(customer, "name");
    m_phone = ReportText::at(customer, "phone");
    const double netTotal = amount(totals, "net");
    m_cards = {card("Debet", Palette::errorRed, "arrow_upward", money(amount(totals, "debit"))),
        card("Kredit", Palette::successGreen, "arrow_downward", money(amount(totals, "credit"))),
        card("Saldo", Palette::reportSky, "balance", money(netTotal)),
        card("Qalıq borc", Palette::dangerRed, "warning", money(amount(totals, "remaining_debt")))};
    m_columns
        = {column("Tarix", 2), column("Əməliyyat", 4), column("Debet", 2), column("Kredit", 2), column("Saldo", 2)};
    PackedLines table;
    // The recorded customers belong to summary lines, and ledger rows must not be looked up in
    // them.
    m_lineCustomers.clear();
    const QList<const json::value *> lines = objects(report, "rows");
    for (const json::value *r : lines) {
        const double debit = amount(*r, "debit"), credit = amount(*r, "credit"), balance = amount(*r, "balance");
        // A debit or credit of 0 or less becomes a muted dash. The running balance is red above 0
        // and green at 0 or below, the same rule as the net total in the last line.
        table.add(
            {plain(ReportText::at(*r, "date")), dotted(ReportText::at(*r, "label"), dotOf(ReportText::at(*r, "type"))),
                debit > 0 ? colored(money(debit), Palette::errorRed) : muted(QStringLiteral("—")),
                credit > 0 ? colored(money(credit), Palette::successGreen) : muted(QStringLiteral("—")),
                colored(money(balance), balance > 0 ? Palette::errorRed : Palette::successGreen, true)});
    }
    m_rows.setLines(std::move(table));
    // The operation count is that of the lines drawn, while the sums come from the server's
    // totals.
    m_totals = line({ReportCell::bold(QStringLiteral("CƏMİ")), plain(QStringLiteral("%1 əməliyyat").arg(lines.size())),
        colored(money(amount(totals, "debit")), Palette::errorRed, true),
        colored(money(amount(totals, "credit")), Palette::successGreen, true),
        colored(money(netTotal), netTotal > 0 ? Palette::errorRed : Palette::successGreen, true)});
    m_emptyText = QStringLiteral("Bu dövrdə əməliyyat yoxdur");
    m_emptyIcon = QStringLiteral("inbox");
    const double penalty = amount(totals, "penalty");
    m_penalty = penalty > 0 ? QStringLiteral("Gecikmə cəriməsi: ") + money(penalty) : QString();
}
