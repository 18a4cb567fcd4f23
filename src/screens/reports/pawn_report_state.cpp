/*
 * Loads one tab of the pawn reports and turns its JSON answer into figure tiles, rows and a
 * heading or empty text. setType() and shown() may come in either order: the first load starts
 * once the tab was shown and its type is a known one. A load goes from fetch(), which asks path()
 * for the request, to read(), which picks the layout by type, and ends in show(), which stores the
 * result and signals the view. The flags m_wanted and m_started keep a tab from loading twice when
 * it comes into view again.
 */
#include "pawn_report_state.h"

#include <QUrl>

#include "api.h"
#include "contract_status.h"
#include "errors.h"
#include "pledge_vocabulary.h"
#include "reports_state.h"
#include "theme.h"

namespace {

// The label of a key that the table holds; none otherwise.
std::optional<QString> listed(const QList<PledgeVocabulary::Entry> &table, const QString &key)
{
    for (const auto &e : table)
        if (e.key == key)
            return e.label;
    return std::nullopt;
}

// An invalid QVariant stands for a row without a contract; open() tests isValid() and sends no
// signal for it.
QVariant contractIdOf(const json::value &row)
{
    const std::optional<qint64> id = Json::integer(row, "contract_id");
    return id ? QVariant(*id) : QVariant();
}

// The types canLoad() accepts. With a type outside this list, the empty one before setType()
// included, shown() and pullDown() start nothing.
const QStringList reportTypes {QStringLiteral("overdue_interest"), QStringLiteral("overdue_schedule"),
    QStringLiteral("movement"), QStringLiteral("closed"), QStringLiteral("pledges")};

} // namespace

// --------------------------------------------------------- PawnReportState

PawnReportState::PawnReportState(QObject *parent)
    : LoadState(parent), m_rows({"contractId", "title", "detail", "badge", "amount", "chip", "chipColor"})
{ }

void PawnReportState::setType(const QString &type)
{
    // The same type again sends no signal. A different type after the first load changes the badge
    // colours and later requests, but starts no load here, since m_started is already set.
    if (type == m_type)
        return;
    m_type = type;
    Q_EMIT typeChanged();
    // Shown before the view named the type: the first load starts now.
    if (m_wanted && !m_started)
        shown();
}

QColor PawnReportState::badgeText() const
{
    // Orange belongs to overdue_schedule alone; each other type gets red. badgeFill() tests the
    // same type, so change both together to keep text and fill a pair.
    return QColor::fromRgba(
        m_type == QLatin1String("overdue_schedule") ? Palette::badgeOrangeText : Palette::badgeRedText);
}

QColor PawnReportState::badgeFill() const
{
    return QColor::fromRgba(
        m_type == QLatin1String("overdue_schedule") ? Palette::badgeOrangeFill : Palette::badgeRedFill);
}

bool PawnReportState::canLoad() const { return reportTypes.contains(m_type); }

void PawnReportState::shown()
{
    // Remembered even when the type is not known yet, so that setType() can make up for the load
    // skipped below.
    m_wanted = true;
    // Once started, coming into view loads again only after a failure; a tab that is loading or
    // already filled is left as it is.
    if (!canLoad() || (m_started && phase() != Failed))
        return;
    m_started = true;
    reload();
}

void PawnReportState::pullDown()
{
    if (!canLoad())
        return;
    // Counts as the first load too, so a later shown() does not repeat it unless it failed.
    m_started = true;
    reload();
}

void PawnReportState::open(int row)
{
    const QVariant id = m_rows.value(row, "contractId");
    if (id.isValid())
        Q_EMIT openContract(id.toLongLong());
}

QString PawnReportState::path() const
{
    // Percent-encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing.
    return QStringLiteral("/reports/rorozuv?type=") + QString::fromLatin1(QUrl::toPercentEncoding(m_type));
}

QCoro::Task<LoadState::Phase> PawnReportState::fetch(LoadTicket &ticket)
{
    // Read whole: its rows under `data`, the totals beside them.
    const Payload answer = co_await ticket(Api::get(path()));
    // A null answer goes on to read(); anything else that is no map throws here, before the
    // figures and rows held are touched.
    if (!answer.whole().is_null() && !answer.isMap())
        throw AppError(QStringLiteral("Hesabatın cavabı obyekt deyil"));
    read(answer.whole());
    co_return Shown;
}

PawnFigure PawnReportState::figure(
    const QString &caption, const QString &value, bool bold, bool fit, const QString &tone)
{
    return {caption, value, bold, fit, tone};
}

void PawnReportState::show(QList<PawnFigure> figures, QList<QVariantList> rows, QString emptyText, QString heading)
{
    // The three members and the rows are all replaced before the one signal, so the view does not
    // read new figures beside an old heading or empty text.
    m_figures = std::move(figures);
    m_emptyText = std::move(emptyText);
    m_heading = std::move(heading);
    m_rows.setRows(std::move(rows));
    Q_EMIT shownChanged();
}

QString PawnReportState::pledgeTitle(const json::value &row)
{
    const QString type = ReportText::at(row, "type");
    QString title
        = listed(PledgeVocabulary::goldItemTypes(), type)
              .value_or(listed(PledgeVocabulary::categories(), ReportText::at(row, "category")).value_or(type));
    // A karat that the table does not list is shown as sent; an absent or null one adds nothing.
    if (const json::value *karat = Json::get(row, "karat"); karat && !karat->is_null()) {
        const QString key = ReportText::of(*karat);
        title += QStringLiteral(" · ") + listed(PledgeVocabulary::karats(), key).value_or(key);
    }
    // The number only decides whether the weight appears; what is printed is the text of the
    // field.
    if (ReportText::amount(row, "net_weight") > 0)
        title += QStringLiteral(" · ") + ReportText::at(row, "net_weight") + QStringLiteral(" q");
    const json::value *quantity = Json::get(row, "quantity");
    // One piece goes without saying: a quantity of 3 adds " · 3 əd", a quantity of 1 adds nothing.
    if (quantity && !quantity->is_null() && ReportText::amount(row, "quantity") != 1)
        title += QStringLiteral(" · ") + ReportText::of(*quantity) + QStringLiteral(" əd");
    return title;
}

QString PawnReportState::pledgeDetail(const json::value &row)
{
    QString detail = ReportText::at(row, "contract") + QStringLiteral(" · ") + ReportText::at(row, "customer");
    // An unlisted condition is left out, unlike an unlisted karat, which falls back to its key.
    if (const std::optional<QString> condition = listed(PledgeVocabulary::conditions(), Json::text(row, "condition")))
        detail += QStringLiteral(" · ") + *condition;
    return detail;
}

void PawnReportState::read(const json::value &answer)
{
    const json::array &data = ReportText::objects(answer, "data");
    const json::value totals(ReportText::object(answer, "totals"));
    const QString dash = QStringLiteral("—");
    // Counts the rows received, for the overdue and closed tabs; the pledges tab takes its count
    // from the totals instead.
    const QString count = QString::number(data.size());
    QList<PawnFigure> figures;
    // Each row holds seven values in the order of the roles named in the constructor: contractId,
    // title, detail, badge, amount, chip, chipColor. A value that does not apply is filled with an
    // empty one, as leaving it out would shift those after it.
    QList<QVariantList> rows;
    QString emptyText, heading;
    const auto title = [](const json::value &r) {
        return ReportText::at(r, "customer") + QStringLiteral(" · ") + ReportText::at(r, "number");
    };
    const auto days = [](const json::value &r) { return ReportText::at(r, "overdue_days") + QStringLiteral(" gün"); };

    if (m_type == QLatin1String("overdue_interest")) {
        figures << figure(QStringLiteral("Gecikmiş müqavilə"), count)
                << figure(QStringLiteral("Qalıq borc"), money(ReportText::amount(totals, "debt")))
                << figure(QStringLiteral("Cərimə"), money(ReportText::amount(totals, "penalty")), false, false,
                       QStringLiteral("danger"))
                << figure(QStringLiteral("Cəmi tələb"), money(ReportText::amount(totals, "total")), true);
        emptyText = QStringLiteral("Faiz üzrə gecikmiş müqavilə yoxdur");
        // A row without an end date and daily rate still reads in full: "Bitmə: — · Günlük: 0% ·
        // Cərimə: …".
        for (const json::value &r : data)
            rows << QVariantList {contractIdOf(r), title(r),
                QStringLiteral("Bitmə: ") + ReportText::at(r, "end_date", dash) + QStringLiteral(" · Günlük: ")
                    + ReportText::at(r, "daily_rate", QStringLiteral("0")) + QStringLiteral("% · Cərimə: ")
                    + money(ReportText::amount(r, "penalty")) + QStringLiteral(" · Cəmi: ")
                    + money(ReportText::amount(r, "total_debt")),
                days(r), QString(), QString(), QVariant::fromValue(QColor())};
    } else if (m_type == QLatin1String("overdue_schedule")) {
        figures << figure(QStringLiteral("Gecikmiş müqavilə"), count)
                << figure(QStringLiteral("Əsas borc"), money(ReportText::amount(totals, "principal")))
                << figure(QStringLiteral("Faiz borcu"), money(ReportText::amount(totals, "interest")))
                << figure(QStringLiteral("Cəmi tələb"), money(ReportText::amount(totals, "total")), true);
        emptyText = QStringLiteral("Cədvəl üzrə gecikmiş ödəniş yoxdur");
        for (const json::value &r : data)
            rows << QVariantList {contractIdOf(r), title(r),
                ReportText::at(r, "overdue_count") + QStringLiteral(" gecikmiş ödəniş · İlk vaxtı: ")
                    + ReportText::at(r, "earliest_due", dash) + QStringLiteral(" · Əsas: ")
                    + money(ReportText::amount(r, "principal")) + QStringLiteral(" · Faiz: ")
                    + money(ReportText::amount(r, "interest")),
                days(r), QString(), QString(), QVariant::fromValue(QColor())};
    } else if (m_type == QLatin1String("closed")) {
        // This tab has no tiles and no empty text. With no rows the heading remains and starts
        // with 0.
        heading = count + QStringLiteral(" bağlı müqavilə — yenidən müraciət üçün əlaqə siyahısı");
        for (const json::value &r : data) {
            QString detail
                = ReportText::at(r, "number") + QStringLiteral(" · ") + money(ReportText::amount(r, "credit_amount"));
            // A phone of spaces alone counts as none, so the detail does not end in a bare
            // separator.
            if (const QString phone = ReportText::at(r, "phone"); !phone.trimmed().isEmpty())
                detail += QStringLiteral(" · ") + phone;
            if (const json::value *closedAt = Json::get(r, "closed_at"); closedAt && !closedAt->is_null())
                detail += QStringLiteral(" · ") + ReportText::of(*closedAt);
            // The chip's label and colour both come from this one status, which keeps them in
            // step.
            const ContractStatus status(ReportText::at(r, "status"));
            rows << QVariantList {contractIdOf(r), ReportText::at(r, "customer"), detail, QString(), QString(),
                status.closedLabel(), QVariant::fromValue(statusColor(status.kind()))};
        }
    } else {
        // Reached by each type not named above, so a new type with its own layout needs a branch
        // before this one.
        figures << figure(QStringLiteral("Girov sayı"), ReportText::at(totals, "count", QStringLiteral("0")))
                << figure(QStringLiteral("Xalis çəki"),
                       ReportText::at(totals, "net_weight", QStringLiteral("0")) + QStringLiteral(" q"))
                << figure(QStringLiteral("Cəmi dəyər"), money(ReportText::amount(totals, "value")), true);
        emptyText = QStringLiteral("Aktiv girov yoxdur");
        // Pledge rows open nothing.
        for (const json::value &r : data)
            rows << QVariantList {QVariant(), pledgeTitle(r), pledgeDetail(r), QString(),
                money(ReportText::amount(r, "value")), QString(), QVariant::fromValue(QColor())};
    }
    // Nothing is stored until the whole answer has been read; an exception on the way leaves the
    // earlier figures and rows in place.
    show(std::move(figures), std::move(rows), std::move(emptyText), std::move(heading));
}
