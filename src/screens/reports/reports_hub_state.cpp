/*
 * Supplies the fixed table of hub entries and keeps the index of the chosen one. The view reads
 * the entries and the tint as constants, while a choice goes through select, which checks it
 * against the same table.
 */
#include "reports_hub_state.h"

#include "period_report.h"
#include "theme.h"

QList<ReportsHubEntry> ReportsHubState::entries()
{
    struct Entry
    {
        const char *label, *sub, *icon, *active;
    };
    // Icons of the icon font: outlined when not chosen, filled when chosen.
    static const Entry table[] = {
        {"Maliyyə", "Ümumi hesabat + PDF", "insert_chart_outlined", "insert_chart"},
        {"Rorozuv", "Gecikmiş / hərəkət / girov", "summarize", "summarize"},
        {"Balans", "Depozit+Kredit+Borc+Kassa", "account_balance", "account_balance"},
        {"Dəbbə pulu", "Cərimə hərəkəti", "gavel", "gavel"},
        {"Hesablaşmalar", "Müştəri konsolidasiyası", "receipt_long", "receipt_long"},
        {"Sair gəlirlər", "Əlavə gəlir mənbələri", "trending_up", "trending_up"},
    };
    QList<ReportsHubEntry> out;
    for (const Entry &e : table)
        out << ReportsHubEntry {QString::fromUtf8(e.label), QString::fromUtf8(e.sub), QString::fromLatin1(e.icon),
            QString::fromLatin1(e.active)};
    return out;
}

QColor ReportsHubState::chosenTint() { return ReportCell::faded(Palette::brandAmber, 0.08); }

void ReportsHubState::select(int index)
{
    // entries() builds the list anew on each call; only its size matters here, so the valid range
    // follows the table: six entries accept 0 to 5.
    if (index < 0 || index >= entries().size() || index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectedChanged();
}
