/*
 * Turns the form's figures into a live loan preview: a grid of summary tiles, a payment schedule
 * and the card's own title and totals. Each update() recomputes the loan, settles the due dates,
 * then passes fresh lists to the two models, which compare them with what they hold and signal the
 * differences. The card's own signal is separate and fires last, so a view bound to the title or
 * totals is not disturbed by a change in the tiles alone.
 */
#include "live_preview.h"

#include "contract_create_state.h"
#include "theme.h"

#include <cmath>

int PreviewScheduleRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant PreviewScheduleRows::data(const QModelIndex &index, int role) const
{
    if (index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case HeadingRole:
        return r.heading;
    case PaymentRole:
        return r.payment;
    case PrincipalRole:
        return r.principal;
    case InterestRole:
        return r.interest;
    case BalanceRole:
        return r.balance;
    default:
        return {};
    }
}

QHash<int, QByteArray> PreviewScheduleRows::roleNames() const
{
    return {{HeadingRole, "heading"}, {PaymentRole, "payment"}, {PrincipalRole, "principal"},
        {InterestRole, "interest"}, {BalanceRole, "balance"}};
}

// Updates in place instead of resetting, so a view can keep its delegates and scroll position. If
// rows 1 and 4 differ, one signal covers 1 to 4, unchanged rows between them included.
void PreviewScheduleRows::setRows(QList<Row> rows)
{
    const qsizetype common = std::min(rows.size(), m_rows.size());
    // The rows both lists hold: one change signal over the span that differs.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < common; ++i)
        if (!(rows[i] == m_rows[i])) {
            if (first < 0)
                first = i;
            last = i;
            m_rows[i] = std::move(rows[i]);
        }
    if (first >= 0)
        Q_EMIT dataChanged(index(int(first)), index(int(last)));
    if (rows.size() > m_rows.size()) {
        // The bounds are inclusive and must be announced before the list changes: growing from 3
        // rows to 5 inserts 3 to 4.
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        for (qsizetype i = m_rows.size(); i < rows.size(); ++i)
            m_rows.append(std::move(rows[i]));
        endInsertRows();
        Q_EMIT countChanged();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
        Q_EMIT countChanged();
    }
}

int PreviewTiles::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_tiles.size()); }

QVariant PreviewTiles::data(const QModelIndex &index, int role) const
{
    if (index.parent().isValid() || index.row() < 0 || index.row() >= m_tiles.size())
        return {};
    const Tile &t = m_tiles[index.row()];
    switch (role) {
    case LabelRole:
        return t.label;
    case ValueRole:
        return t.value;
    case ToneRole:
        return QString::fromLatin1(t.tone == Tone::Red ? "red" : t.tone == Tone::Amber ? "amber" : "text");
    default:
        return {};
    }
}

QHash<int, QByteArray> PreviewTiles::roleNames() const
{
    return {{LabelRole, "label"}, {ValueRole, "value"}, {ToneRole, "tone"}};
}

void PreviewTiles::setTiles(QList<Tile> tiles)
{
    // A different number of tiles resets the model; with the same number, tiles are matched by
    // position and signalled singly.
    if (tiles.size() != m_tiles.size()) {
        beginResetModel();
        m_tiles = std::move(tiles);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < tiles.size(); ++i)
        if (!(tiles[i] == m_tiles[i])) {
            m_tiles[i] = std::move(tiles[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
}

int LivePreview::columnsFor(double width)
{
    if (!std::isfinite(width))
        return 2;
    // Fits tiles at least 132 wide with gaps of 16: 428 gives 444 / 148 = 3 columns, 427 gives 2.
    // Clamping before the cast keeps a huge width within int.
    return int(std::clamp(std::floor((width + 16) / 148), 2.0, 4.0));
}

double LivePreview::tileWidthFor(double width)
{
    const int k = columnsFor(width);
    // Shares out what the gaps leave: 428 in 3 columns gives (428 - 32) / 3 = 132. A width below
    // 16 would go negative, hence the floor of 0.
    return std::max(0.0, (width - (k - 1) * 16) / k);
}

QString LivePreview::scheduleTitle() const
{
    return QStringLiteral("Ödəniş cədvəli — %1 ay").arg(m_result.schedule.size());
}

PreviewTotals LivePreview::totals() const
{
    return {money(m_result.totalPayment), money(m_result.totalPrincipal), money(m_result.totalInterest)};
}

void LivePreview::update(const Inputs &in)
{
    // Must come first, as everything below reads m_result. Without a valid first due date, the
    // rows keep the dates set here.
    m_result = LoanMath::compute(in.termMonths, in.credit, in.annualRate, in.start);
    // The contract the form will make: its instalments from the first payment
    // date on, each month counted from that date (the day clamped to the
    // month's length), never from the one before.
    if (in.firstDue && in.firstDue->isValid())
        for (ScheduleRow &r : m_result.schedule)
            r.dueDate = LoanMath::addMonths(QDateTime(*in.firstDue, QTime(0, 0)), r.instalmentNo - 1);
    const double p = in.pledgeValue;
    // With no pledge value there is no ratio: the tile shows a dash and the limit is not applied.
    const double ltv = p > 0 ? in.credit / p * 100 : 0;
    // Compared without the division, so that 850 against 1000 is exactly at the limit.
    const bool overLimit = p > 0 && in.credit * 100 > ltvLimit * p;
    // A pledge value alone is enough to show the card, even before the loan gives a schedule.
    m_shown = !(m_result.isEmpty() && p == 0);

    // Read after the due dates are rewritten, so the tile agrees with the first schedule row.
    const QString firstDue = m_result.isEmpty()
        ? QStringLiteral("—")
        : ContractCreateState::dateText(m_result.schedule.first().dueDate.date());
    // The same nine tiles in the same order each time, which lets setTiles() update them in place.
    // An unknown amount handed out is a plain dash; a known one of 0 or less is red.
    m_tiles.setTiles({
        {QStringLiteral("Aylıq ödəniş"), money(m_result.monthlyPayment)},
        {QStringLiteral("Ümumi ödəniləcək"), money(m_result.totalPayment)},
        {QStringLiteral("Ümumi faiz"), money(m_result.totalInterest), Tone::Amber},
        {QStringLiteral("Komissiya"), in.commission ? money(*in.commission) : QStringLiteral("—")},
        {QStringLiteral("Real verilən"), in.handedOut ? money(*in.handedOut) : QStringLiteral("—"),
            !in.handedOut || *in.handedOut > 0 ? Tone::Text : Tone::Red},
        {QStringLiteral("Effektiv illik faiz"), QString::number(m_result.effectiveRate, 'f', 2) + QLatin1Char('%'),
            Tone::Amber},
        {QStringLiteral("Girov dəyəri"), money(p)},
        {QStringLiteral("LTV (kredit/girov)"),
            p > 0 ? QString::number(ltv, 'f', 1) + QLatin1Char('%') : QStringLiteral("—"),
            overLimit ? Tone::Red : Tone::Text},
        {QStringLiteral("İlk ödəniş"), firstDue},
    });

    QList<PreviewScheduleRows::Row> rows;
    rows.reserve(m_result.schedule.size());
    for (const ScheduleRow &r : m_result.schedule)
        rows.append(
            {QString::number(r.instalmentNo) + QStringLiteral(".  ") + ContractCreateState::dateText(r.dueDate.date()),
                money(r.payment), money(r.principalPart), money(r.interestPart), money(r.balanceAfter)});
    m_rows.setRows(std::move(rows));
    // The card's own texts: told only when they change.
    const QStringList seen {m_shown ? QStringLiteral("1") : QStringLiteral("0"), scheduleTitle(),
        money(m_result.totalPayment), money(m_result.totalPrincipal), money(m_result.totalInterest)};
    // Compares the texts as shown, so a change lost in the formatting sends no signal. Doubling
    // the pledge value beside an unchanged schedule alters tiles only and stays silent here.
    if (seen != m_seen) {
        m_seen = seen;
        Q_EMIT changed();
    }
}
