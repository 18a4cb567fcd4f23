#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

#include "json_util.h"

// What the home page derives from the server's figures for display: the
// month-over-month changes and their badges, the donut shares, the paid share
// of a contract and the labels of gold prices and audit entries. The server
// computes every figure itself; these only read and format them.
namespace DashboardFigures {

// A figure of the summary: a JSON number, or 0 when absent or null. Throws an
// AppError when it is anything else (a figure sent as text fails the load).
double figure(const json::value &record, std::string_view key);
// The same, read as a whole number (the fraction dropped).
qint64 count(const json::value &record, std::string_view key);
// A list of the summary: its maps; empty when absent or null. Throws when it
// is no list of maps or a figure of its items at `valueKey` is sent as text.
json::array itemList(const json::value &summary, std::string_view key, std::string_view valueKey);

// The change against the previous month in percent; none (no badge) when the
// previous figure is not above 0.
std::optional<double> paymentsChange(double month, double previousMonth);
// For the customers: none unless the previous month counted at least one.
std::optional<double> customersChange(qint64 month, qint64 previousMonth);
// The badge's text: the size of the change with one decimal and "%"
// (-12.34 gives "12.3%"); up when the change is 0 or more.
QString badgeText(double change);
inline bool badgeUp(double change) { return change >= 0; }

// One donut's figures.
struct Donut
{
    std::vector<double> values; // each item's value, 0 when absent
    double total = 0;
    bool empty = true;      // no item, or a total of 0
    int largest = -1;       // among equal values the later item wins
    QString centreText;     // the largest share, cut toward zero, and "%"
    QString centreLabel;    // the largest item's label
    QStringList labels;     // the items' labels as text
    QStringList shareTexts; // each share to the nearest whole number and "%"
};
Donut donut(const json::array &items, std::string_view valueKey);

// A value as text: a text as it is, a number in its shortest form (a whole
// real without its fraction), true/false, anything else empty.
QString textForm(const json::value *v);
// The label under the line chart's point: the label cut at its fraction
// when it is a number.
QString chartLabel(const json::value &entry);

// The share paid of a contract, 0 to 1 (0 when nothing is payable), and its
// text: times 100 to the nearest whole number, halves away from zero, "%".
double paidShare(const json::value &contract);
QString percentText(double share);

// A contract number without its letters "L", as the avatars show it.
QString avatarText(const QString &number);

// A gold price's fineness label and price text ("120.50 AZN/q").
QString finenessLabel(const json::value &goldPrice);
QString priceText(const json::value &goldPrice);

// The recent actions: chip label and colours, entity label, name text. The
// words are the audit log's (AuditWords), the action said as done
// ("Yaratdı"); the colours are the dashboard's own.
QString actionLabel(const QString &action);
QColor actionTextColor(const QString &action);
QColor actionFillColor(const QString &action);
QString entityLabel(const QString &entity);
QString entryName(const json::value &entry);

} // namespace DashboardFigures
