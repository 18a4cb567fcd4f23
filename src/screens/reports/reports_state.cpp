/*
 * Loads the financial report of a period, turns its JSON into ready texts, colours and rows, and
 * exports the same report as a PDF. A load runs through fetch, which reads the whole answer into a
 * View before apply moves it into the members and signals, so an answer that throws midway leaves
 * the held report untouched. Donut works out the shares of both rings. The period of the report
 * held is kept apart from the period chosen, and the export asks for the former.
 */
#include "reports_state.h"

#include <QUrl>
#include <cmath>

#include "api.h"
#include "async.h"
#include "contract_status.h"
#include "errors.h"
#include "print_helper.h"
#include "theme.h"

namespace {

// The cast drops any fraction, so callers cut or round the share first.
QString percent(double share) { return QString::number(qint64(share)) + QLatin1Char('%'); }

// A status count: a JSON number cut to a whole number toward zero, 0 when absent.
double count(const json::value &summary, std::string_view key) { return std::trunc(ReportText::amount(summary, key)); }

// Only the local days go into the query; a time of day, such as the week preset keeps, is left
// out.
QString query(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("?from=") + QString::fromLatin1(QUrl::toPercentEncoding(ReportsState::dateForm(from)))
        + QStringLiteral("&to=") + QString::fromLatin1(QUrl::toPercentEncoding(ReportsState::dateForm(to)));
}

} // namespace

// ------------------------------------------------------------------ Donut

Donut Donut::of(const QList<Item> &items, const QList<QRgb> &palette)
{
    Donut d;
    double total = 0;
    for (const Item &i : items)
        total += i.value;
    // Colours are filled for an empty donut too. The palette must hold at least one colour, as its
    // size is the divisor here.
    for (qsizetype i = 0; i < items.size(); ++i)
        d.colors << QColor::fromRgba(palette[i % palette.size()]);
    // A total that is not above 0 has no shares to show.
    d.empty = items.isEmpty() || !(total > 0);
    // Returning here keeps the divisions by total below away from a zero, negative or NaN total,
    // and leaves the centre and legend texts empty.
    if (d.empty)
        return d;
    qsizetype largest = 0;
    // Negating "greater" instead of asking for "less" lets an equal value take over: 5, 5, 3 ends
    // at index 1.
    for (qsizetype i = 1; i < items.size(); ++i)
        if (!(items[largest].value > items[i].value))
            largest = i;
    // The centre cuts and the legend rounds, so one item can show two figures: with values 2 and 1
    // the centre says 66% (200 / 3 = 66.67) and the legend 67% and 33%. Legend shares are rounded
    // one by one and need not add up to 100: three equal values give 33% each.
    d.centerShare = percent(std::trunc(items[largest].value * 100 / total));
    d.centerLabel = items[largest].label;
    for (const Item &i : items)
        d.legendShares << percent(std::round(i.value / total * 100));
    return d;
}

// Needs the same list that of() was given: colours and legend shares are matched to the items by
// position.
ReportDonut Donut::card(const QString &title, const QList<Item> &items) const
{
    ReportDonut d;
    d.title = title;
    d.empty = empty;
    d.center = centerShare;
    d.centerLabel = centerLabel;
    // An empty donut skips the loop, so its values, colours and legend stay empty and the title
    // remains.
    for (qsizetype i = 0; i < items.size() && !empty; ++i) {
        // A negative value has no room on the ring; its legend line stays.
        d.values << std::max(0.0, items[i].value);
        d.colors << colors[i];
        d.legend << DonutLegendLine {items[i].label, legendShares.value(i), colors[i]};
    }
    return d;
}

// ------------------------------------------------------------ ReportsState

struct ReportsState::View
{
    QList<ReportCard> kpis;
    ReportDonut statusDonut, typeDonut;
    std::optional<ReportFinance> finance;
    QString heading;
    QList<QVariantList> operations;
};

ReportsState::ReportsState(QObject *parent)
    : LoadState(parent),
      m_period(QStringLiteral("month"), [this] { periodSet(); }),
      m_operations({"incoming", "customer", "detail", "amount"})
{
    // canExport depends on the phase, so a phase change has to signal exportChanged as well.
    // Connected before reload() so that the first load is covered too.
    connect(this, &LoadState::phaseChanged, this, &ReportsState::exportChanged);
    reload();
}

QList<ReportPreset> ReportsState::presets()
{
    static const std::pair<const char *, const char *> table[]
        = {{"today", "Bu gün"}, {"week", "Həftə"}, {"month", "Bu ay"}, {"year", "İl"}};
    QList<ReportPreset> out;
    for (const auto &[key, label] : table)
        out << ReportPreset {QString::fromUtf8(key), QString::fromUtf8(label)};
    return out;
}

QColor ReportsState::outgoingColor() { return QColor::fromRgba(Palette::reportBlue); }

// Off during a load even if an older report is held, and during an export, so that a second one
// cannot start beside it.
bool ReportsState::canExport() const { return phase() != Loading && !m_exporting && m_hasReport; }

QString ReportsState::dateForm(const QDateTime &moment)
{
    // The change to local time comes before the day is taken: 22:00 UTC on 4 March is 2024-03-05
    // in a zone four hours ahead.
    const QDate d = moment.toLocalTime().date();
    return QString::number(d.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> ReportsState::presetFrom(const QString &key, const QDateTime &now)
{
    // For a local now of 2024-03-05 15:30, today starts on 03-05 at 00:00, week on 02-27 at 15:30,
    // month on 03-01 and year on 01-01. Only week keeps the time of day, being a fixed count of
    // seconds back.
    const QDate today = now.toLocalTime().date();
    if (key == QLatin1String("today"))
        return QDateTime(today, QTime(0, 0));
    if (key == QLatin1String("week"))
        return now.addSecs(-7 * 24 * 3600);
    if (key == QLatin1String("month"))
        return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    if (key == QLatin1String("year"))
        return QDateTime(QDate(today.year(), 1, 1), QTime(0, 0));
    return std::nullopt;
}

QString ReportsState::reportPath(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("/reports") + query(from, to);
}

QString ReportsState::pdfPath(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("/reports/pdf") + query(from, to);
}

void ReportsState::periodSet()
{
    Q_EMIT periodChanged();
    reload();
}

QCoro::Task<LoadState::Phase> ReportsState::fetch(LoadTicket &ticket)
{
    // Copied before the wait, since the period may change while the request is under way; the
    // dates stored below must be those this answer was asked for.
    const QDateTime from = m_period.from(), to = m_period.to();
    // The report comes whole, without the envelope.
    const Payload answer = co_await ticket(Api::get(reportPath(from, to)));
    if (!answer.isMap())
        throw AppError(QStringLiteral("Hesabatın cavabı obyekt deyil"));
    View view = read(answer.whole());
    // What is shown is kept; the answer itself (a year of operations) is not.
    m_hasReport = true;
    // Set, like m_hasReport, before apply() signals, so that a handler finds the flag and the
    // period already matching the report.
    m_reportFrom = from;
    m_reportTo = to;
    apply(std::move(view));
    co_return Shown;
}

void ReportsState::failed(const QString &text)
{
    toast(text, true);
    // With a report held the phase returns to Shown, which also makes its export possible again.
    setPhase(m_hasReport ? Shown : Empty);
}

ReportsState::View ReportsState::read(const json::value &report)
{
    View s;
    // Without a summary the amounts read as 0 and the contract count as "0"; a figure of the wrong
    // type throws and ends the whole read.
    const json::object &summary = ReportText::object(report, "summary");
    const json::value sum(summary);

    const auto kpi = [](const char *caption, const QString &value, QRgb color) {
        return ReportCard {QString::fromUtf8(caption), QColor::fromRgba(color), {}, value};
    };
    s.kpis << kpi("Verilmiş kredit", money(ReportText::amount(sum, "credit_issued")), Palette::reportBlue)
           << kpi("Yığılmış ödəniş", money(ReportText::amount(sum, "payments_total")), Palette::successGreen)
           << kpi("Girov dəyəri", money(ReportText::amount(sum, "pledge_value")), Palette::brandAmber)
           << kpi("Müqavilə sayı", ReportText::at(sum, "contracts_count", QStringLiteral("0")), Palette::reportTeal);

    // The status donut: the three counts above 0, coloured by their place among those shown.
    QList<Donut::Item> statuses;
    using Kind = ContractStatus::Kind;
    for (const Kind kind : {Kind::Active, Kind::Overdue, Kind::Closed}) {
        const double n = count(sum, ContractStatus::keyOf(kind).toStdString());
        // The count is already cut to a whole number, so 0.9 has become 0 and is left out.
        if (n > 0)
            statuses << Donut::Item {ContractStatus::labelOf(kind), n};
    }
    const QList<QRgb> statusPalette {Palette::successGreen, Palette::errorRed, Palette::brandAmber, Palette::greyText};
    s.statusDonut = Donut::of(statuses, statusPalette).card(QStringLiteral("Müqavilə statusu"), statuses);

    QList<Donut::Item> types;
    for (const json::value &t : ReportText::objects(sum, "by_type"))
        types << Donut::Item {ReportText::at(t, "label"), ReportText::amount(t, "sum")};
    // Payment types are not filtered, so their number is open: with five colours, a sixth type
    // takes the first again (5 % 5 = 0).
    const QList<QRgb> typePalette {
        Palette::chartIndigo, Palette::chartBlue, Palette::chartViolet, Palette::chartCyan, Palette::chartMint};
    s.typeDonut = Donut::of(types, typePalette).card(QStringLiteral("Ödəniş növü"), types);

    const json::object &financeObject = ReportText::object(report, "finance");
    // An absent or empty finance part leaves the optional unset, which is how showsFinance() turns
    // false.
    if (!financeObject.empty()) {
        const json::value f(financeObject);
        const double net = ReportText::amount(f, "net_profit");
        const double flow = ReportText::amount(f, "cash_flow");
        const auto row = [](const QString &label, double amount, const char *tone) {
            return ReportAmount {label, money(amount), QString::fromLatin1(tone)};
        };
        QList<ReportAmount> rows {
            row(QStringLiteral("Xidmət gəliri (faiz/komissiya/uzatma)"), ReportText::amount(f, "income"), "good"),
            row(QStringLiteral("Xərclər"), ReportText::amount(f, "expenses"), "bad"),
            row(QStringLiteral("Yığılan (bütün ödənişlər)"), ReportText::amount(f, "collected"), "muted"),
            row(QStringLiteral("Verilmiş kredit"), ReportText::amount(f, "credit_issued"), "muted"),
            row(QStringLiteral("Nağd axını (yığılan ") + minusSign() + QStringLiteral(" kredit ") + minusSign()
                    + QStringLiteral(" xərc)"),
                flow, flow >= 0 ? "good" : "bad")};
        QList<ReportAmount> categories;
        for (const json::value &c : ReportText::objects(f, "expenses_by_category"))
            categories << ReportAmount {ReportText::at(c, "label") + QStringLiteral(" · ") + ReportText::at(c, "count"),
                money(ReportText::amount(c, "sum"))};
        s.finance = ReportFinance {net >= 0, money(net),
            QStringLiteral("Xidmət gəliri ") + minusSign() + QStringLiteral(" xərclər"), std::move(rows),
            std::move(categories)};
    }

    const json::array &operations = ReportText::objects(report, "operations");
    for (const json::value &op : operations) {
        const bool incoming = Json::isTrue(op, "in");
        QStringList parts;
        const QString received = ReportText::at(op, "received_by");
        // Blank parts are dropped so that no separator stands alone: without contract and receiver
        // the line is type · date. The receiver's prefix is added only to a name that is not
        // blank, as the prefix by itself would pass the check below.
        for (const QString &part : {ReportText::at(op, "type"), ReportText::at(op, "contract"),
                 received.trimmed().isEmpty() ? QString() : QStringLiteral("Qəbul: ") + received,
                 ReportText::at(op, "date")})
            if (!part.trimmed().isEmpty())
                parts << part;
        // The values must keep the order of the roles given to m_operations in the constructor:
        // incoming, customer, detail, amount.
        s.operations << QVariantList {incoming, ReportText::at(op, "customer", QStringLiteral("—")),
            parts.join(QStringLiteral(" · ")),
            (incoming ? QStringLiteral("+") : minusSign()) + money(ReportText::amount(op, "amount"))};
    }
    s.heading = QStringLiteral("Əməliyyatlar jurnalı (%1)").arg(operations.size());
    return s;
}

void ReportsState::apply(View shown)
{
    // All members are replaced before reportChanged goes out, so its handlers never see figures of
    // two reports mixed.
    m_kpis = std::move(shown.kpis);
    m_statusDonut = std::move(shown.statusDonut);
    m_typeDonut = std::move(shown.typeDonut);
    m_finance = std::move(shown.finance);
    m_operationsHeading = std::move(shown.heading);
    m_operations.setRows(std::move(shown.operations));
    Q_EMIT reportChanged();
    Q_EMIT exportChanged();
}

void ReportsState::exportPdf()
{
    // Passing this check means a report is held, so m_reportFrom and m_reportTo are set.
    if (!canExport())
        return;
    // The period of the report shown, as it is now: a period chosen while the
    // choice sheet is open does not change what this export asks for.
    fireAndForget(exportFlow(m_reportFrom, m_reportTo));
}

// The dates are taken by value: the coroutine outlives the call to exportPdf, and a later load may
// replace the members meanwhile.
QCoro::Task<> ReportsState::exportFlow(QDateTime from, QDateTime to)
{
    setExporting(true);
    Alive alive(this);
    const QString fileName
        = QStringLiteral("hesabat-") + dateForm(from) + QLatin1Char('_') + dateForm(to) + QStringLiteral(".pdf");
    // printOrDownloadPdf reports every outcome itself and never fails.
    const PdfLoader loader = serverPdf(pdfPath(from, to));
    // The page may be destroyed during this wait, so alive is created before it and checked after
    // it, before this is touched again.
    co_await printOrDownloadPdf(this, fileName, QStringLiteral("Hesabat"), loader);
    if (!alive)
        co_return;
    setExporting(false);
}

void ReportsState::setExporting(bool on)
{
    if (on == m_exporting)
        return;
    m_exporting = on;
    Q_EMIT exportChanged();
}
