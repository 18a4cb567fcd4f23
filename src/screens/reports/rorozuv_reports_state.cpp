/*
 * Holds the movement tab's period, builds the request path from it and turns the answer into
 * figures, payment lines and a range text; the list of report tabs follows. Loads go through
 * PawnReportState::pullDown(): a newly picked range calls it directly, while the tab's own
 * pullDown lets it through only after a failure. Day texts and the opening period come from
 * ReportsState, so both pages write dates alike.
 */
#include "rorozuv_reports_state.h"

#include <QUrl>

#include "reports_state.h"
#include "theme.h"

// -------------------------------------------------------- MovementTabState

MovementTabState::MovementTabState(QObject *parent) : PawnReportState(parent)
{
    setType(QStringLiteral("movement"));
    m_to = QDateTime::currentDateTime();
    // m_to has to be set first, as the month is counted from it. The result can be dereferenced
    // because "month" is a key presetFrom knows.
    m_from = *ReportsState::presetFrom(QStringLiteral("month"), m_to);
}

QString MovementTabState::fromDate() const { return ReportsState::dateForm(m_from); }
QString MovementTabState::toDate() const { return ReportsState::dateForm(m_to); }
QString MovementTabState::lastDate() const
{
    // Worked out anew on each call: on 2024-03-05 at noon it gives 2024-03-06.
    return ReportsState::dateForm(QDateTime::currentDateTime().addSecs(24 * 3600));
}

void MovementTabState::pickRange(const QString &start, const QString &end)
{
    const QDate first = QDate::fromString(start, Qt::ISODate), last = QDate::fromString(end, Qt::ISODate);
    // One unreadable date rejects the pair: the period stays, and nothing is signalled or loaded.
    if (!first.isValid() || !last.isValid())
        return;
    m_from = QDateTime(first, QTime(0, 0));
    m_to = QDateTime(last, QTime(0, 0));
    Q_EMIT periodChanged();
    // The base class's version is named outright, since this class's own would do nothing unless
    // the phase is Failed.
    PawnReportState::pullDown();
}

void MovementTabState::pullDown()
{
    if (phase() == Failed)
        PawnReportState::pullDown();
}

QString MovementTabState::path() const
{
    return QStringLiteral("/reports/rorozuv?type=movement&from=")
        + QString::fromLatin1(QUrl::toPercentEncoding(fromDate())) + QStringLiteral("&to=")
        + QString::fromLatin1(QUrl::toPercentEncoding(toDate()));
}

void MovementTabState::read(const json::value &answer)
{
    // Without data the counts fall back to "0" and the sums to 0.
    const json::value data(ReportText::object(answer, "data"));
    const QString zero = QStringLiteral("0");
    QList<PawnFigure> figures {figure(QStringLiteral("Verilən kredit"),
                              ReportText::at(data, "issued_count", zero) + QStringLiteral(" əd · ")
                                  + money(ReportText::amount(data, "issued_sum")),
                              false, true),
        figure(QStringLiteral("Qəbul olunan ödəniş"),
            ReportText::at(data, "payments_count", zero) + QStringLiteral(" əd · ")
                + money(ReportText::amount(data, "payments_sum")),
            false, true, QStringLiteral("received")),
        figure(QStringLiteral("Bağlanan müqavilə"), ReportText::at(data, "closed_count", zero))};
    QList<ReportAmount> byType;
    for (const json::value &t : ReportText::objects(data, "by_type"))
        byType << ReportAmount {
            ReportText::at(t, "label") + QStringLiteral(" (") + ReportText::at(t, "count") + QStringLiteral(")"),
            money(ReportText::amount(t, "sum"))};
    // The range comes from the answer, not from m_from and m_to. It and m_byType are set before
    // show(), so whatever that sets off already finds them.
    m_rangeText = ReportText::at(data, "from") + QStringLiteral(" → ") + ReportText::at(data, "to");
    m_byType = std::move(byType);
    show(std::move(figures), {}, QString());
}

// ----------------------------------------------------- RorozuvReportsState

QList<PawnReportTab> RorozuvReportsState::tabs()
{
    // The first text of a row is the tab's key; "movement" is the type MovementTabState sets for
    // itself.
    static const char *const table[][3] = {{"overdue_interest", "Faiz üzrə", "percent"},
        {"overdue_schedule", "Cədvəl üzrə", "calendar_month"}, {"movement", "Hərəkət", "swap_vert"},
        {"closed", "Bağlı kreditlər", "check_circle_outline"}, {"pledges", "Girov qalıqları", "diamond"}};
    QList<PawnReportTab> out;
    for (const auto &t : table)
        out << PawnReportTab {QString::fromUtf8(t[0]), QString::fromUtf8(t[1]), QString::fromUtf8(t[2])};
    return out;
}
