#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"

// One of the four alert tiles.
struct DashboardTile
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardTile)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor tint MEMBER tint)

public:
    QString label;
    QString count; // the summary's count as text
    QString icon;
    QColor color; // of the count and the icon
    QColor tint;  // the square behind the icon

    bool operator==(const DashboardTile &) const = default;
};

// An overdue or upcoming payment of the reminders.
struct DashboardDueRow
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardDueRow)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString debt MEMBER debt)
    Q_PROPERTY(QString penalty MEMBER penalty)
    Q_PROPERTY(bool overdue MEMBER overdue)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor tint MEMBER tint)

public:
    QString avatar;   // the disc's letters, from the contract number
    QString title;    // the customer, "—" without one
    QString subtitle; // the number, and the days overdue
    QString debt;     // the current debt as money
    QString penalty;  // "cərimə: …" of an overdue row with a penalty, else empty
    bool overdue = false;
    QColor color;
    QColor tint; // the avatar disc

    bool operator==(const DashboardDueRow &) const = default;
};

// One of the three key metric cards.
struct DashboardMetric
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardMetric)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool hasBadge MEMBER hasBadge)
    Q_PROPERTY(QString badgeText MEMBER badgeText)
    Q_PROPERTY(bool badgeUp MEMBER badgeUp)

public:
    QString label;
    QString value;
    QString icon;
    bool hasBadge = false; // the change against the month before is known
    QString badgeText;     // the change, empty without a badge
    bool badgeUp = true;   // the change is not a fall

    bool operator==(const DashboardMetric &) const = default;
};

// The line chart of the monthly payments.
struct DashboardMonthly
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardMonthly)
    Q_PROPERTY(QString totalText MEMBER totalText)
    Q_PROPERTY(QList<qreal> values MEMBER values)
    Q_PROPERTY(QStringList labels MEMBER labels)

public:
    QString totalText; // the months' sum as money
    QList<qreal> values;
    QStringList labels; // one caption per value

    bool operator==(const DashboardMonthly &) const = default;
};

// A line of a donut's legend.
struct DashboardLegendEntry
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardLegendEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString share MEMBER share)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString label;
    QString share; // the section's share as a percent text
    QColor color;  // the section's colour

    bool operator==(const DashboardLegendEntry &) const = default;
};

// A donut card: its ring, the largest section in the hole and the legend.
struct DashboardDonut
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardDonut)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool empty MEMBER empty)
    Q_PROPERTY(QList<qreal> values MEMBER values)
    Q_PROPERTY(QList<QColor> colors MEMBER colors)
    Q_PROPERTY(QString centreText MEMBER centreText)
    Q_PROPERTY(QString centreLabel MEMBER centreLabel)
    Q_PROPERTY(QList<DashboardLegendEntry> legend MEMBER legend)

public:
    QString title;
    bool empty = true; // nothing to draw: the card says so instead
    QList<qreal> values;
    QList<QColor> colors; // one per value
    QString centreText;
    QString centreLabel;
    QList<DashboardLegendEntry> legend; // none when empty

    bool operator==(const DashboardDonut &) const = default;
};

// One of the recent contracts, with its paid share.
struct DashboardRecent
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardRecent)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString percent MEMBER percent)
    Q_PROPERTY(qreal share MEMBER share)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString avatar;
    QString title;    // the customer's name, else the number
    QString subtitle; // the number and the credit
    QString percent;  // the paid share as text
    qreal share = 0;  // the paid share, 0 to 1: the bar's length
    QColor color;     // of the contract's status

    bool operator==(const DashboardRecent &) const = default;
};

// A gold price: the fineness and its price.
struct DashboardGold
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardGold)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString price MEMBER price)

public:
    QString label;
    QString price;

    bool operator==(const DashboardGold &) const = default;
};

// An entry of the audit log: its action as a chip, what and who.
struct DashboardAction
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardAction)
    Q_PROPERTY(QString chip MEMBER chip)
    Q_PROPERTY(QColor chipText MEMBER chipText)
    Q_PROPERTY(QColor chipFill MEMBER chipFill)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString chip; // the action's name
    QColor chipText;
    QColor chipFill;
    QString title;    // the entity and its name
    QString subtitle; // the user and the moment

    bool operator==(const DashboardAction &) const = default;
};

// The fixed colours of the page's look, by role.
struct DashboardLook
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardLook)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart)
    Q_PROPERTY(QColor gradientMiddle MEMBER gradientMiddle)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd)
    Q_PROPERTY(QColor gradientShadow MEMBER gradientShadow)
    Q_PROPERTY(QColor white MEMBER white)
    Q_PROPERTY(QColor whiteFill MEMBER whiteFill)
    Q_PROPERTY(QColor upText MEMBER upText)
    Q_PROPERTY(QColor upFill MEMBER upFill)
    Q_PROPERTY(QColor downText MEMBER downText)
    Q_PROPERTY(QColor downFill MEMBER downFill)
    Q_PROPERTY(QColor alert MEMBER alert)
    Q_PROPERTY(QColor alertTint MEMBER alertTint)
    Q_PROPERTY(QColor upcoming MEMBER upcoming)
    Q_PROPERTY(QColor penalty MEMBER penalty)
    Q_PROPERTY(QColor brand MEMBER brand)
    Q_PROPERTY(QColor brandTint MEMBER brandTint)
    Q_PROPERTY(QColor goldTint MEMBER goldTint)
    Q_PROPERTY(QColor total MEMBER total)

public:
    // The coloured metric card's gradient and its shadow.
    QColor gradientStart, gradientMiddle, gradientEnd, gradientShadow;
    // The coloured card's ink and its badge.
    QColor white, whiteFill;
    // A change badge up and down.
    QColor upText, upFill, downText, downFill;
    // The due payments' header, upcoming caption and penalties.
    QColor alert, alertTint, upcoming, penalty;
    QColor brand, brandTint, goldTint;
    QColor total; // the chart's total

    bool operator==(const DashboardLook &) const = default;
};

// The home page: five reads one after another (the summary and the contracts
// must arrive; the gold prices, the audit entries and the reminders may fail
// silently), then every block of the page as rows the view lays out. The
// links are signals: the view pushes the global search and the filtered
// contract lists, and hands the frame the label of the entry to show.
class DashboardState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY searchHintChanged)
    Q_PROPERTY(QList<DashboardTile> tiles READ tiles NOTIFY contentChanged)
    // Due payments: the first few overdue, then the first few upcoming.
    Q_PROPERTY(bool hasReminders READ hasReminders NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardDueRow> overdueRows READ overdueRows NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardDueRow> upcomingRows READ upcomingRows NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardMetric> metrics READ metrics NOTIFY contentChanged)
    Q_PROPERTY(DashboardMonthly monthly READ monthly NOTIFY contentChanged)
    Q_PROPERTY(DashboardDonut statusDonut READ statusDonut NOTIFY contentChanged)
    Q_PROPERTY(DashboardDonut typeDonut READ typeDonut NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardRecent> recent READ recent NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardGold> gold READ gold NOTIFY contentChanged)
    Q_PROPERTY(QList<DashboardAction> actions READ actions NOTIFY contentChanged)
    // Colours of the current brightness that the page's look fixes.
    Q_PROPERTY(QColor trackColor READ trackColor NOTIFY themeChanged)
    Q_PROPERTY(QColor chipColor READ chipColor NOTIFY themeChanged)
    // The fixed colours of the page's look, by role.
    Q_PROPERTY(DashboardLook look READ look CONSTANT)

public:
    // Starts the first load and reads the search switches.
    explicit DashboardState(QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString searchHint() const { return m_searchHint; }
    QList<DashboardTile> tiles() const { return m_tiles; }
    bool hasReminders() const { return !m_overdue.isEmpty() || !m_upcoming.isEmpty(); }
    QList<DashboardDueRow> overdueRows() const { return m_overdue; }
    QList<DashboardDueRow> upcomingRows() const { return m_upcoming; }
    QList<DashboardMetric> metrics() const { return m_metrics; }
    DashboardMonthly monthly() const { return m_monthly; }
    DashboardDonut statusDonut() const { return m_statusDonut; }
    DashboardDonut typeDonut() const { return m_typeDonut; }
    QList<DashboardRecent> recent() const { return m_recent; }
    QList<DashboardGold> gold() const { return m_gold; }
    QList<DashboardAction> actions() const { return m_actions; }
    QColor trackColor() const;
    QColor chipColor() const;
    static DashboardLook look();

    // The search field's Enter and arrow: the trimmed text, when not empty.
    Q_INVOKABLE void search();
    // A tile, by its position.
    Q_INVOKABLE void openTile(int index);
    // A metric card, by its position.
    Q_INVOKABLE void openMetric(int index);
    // "Hamısı" of the due payments.
    Q_INVOKABLE void openOverdue();
    // A link to another entry of the frame: "contracts", "actions", "gold",
    // "chart", "statusDonut", "typeDonut".
    Q_INVOKABLE void follow(const QString &link);

    // Builds every block from the five results (tests call it directly).
    void apply(const json::value &summary, const json::array &contracts, const json::array &gold,
        const json::array &audit, const json::array &reminders);

Q_SIGNALS:
    void searchTextChanged();
    void searchHintChanged();
    void contentChanged();
    void themeChanged();
    void openSearch(const QString &text);
    // `count`: how many such contracts the dashboard counted (-1: none).
    void openFilter(const QString &filterKey, const QString &title, int count);
    void navigate(const QString &label);

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;

private:
    QCoro::Task<> readSearchPrefs();

    QString m_searchText;
    QString m_searchHint;
    QList<DashboardTile> m_tiles;
    int m_tileCounts[4] = {-1, -1, -1, -1};
    int m_activeCount = -1;
    QList<DashboardDueRow> m_overdue;
    QList<DashboardDueRow> m_upcoming;
    QList<DashboardMetric> m_metrics;
    DashboardMonthly m_monthly;
    DashboardDonut m_statusDonut;
    DashboardDonut m_typeDonut;
    QList<DashboardRecent> m_recent;
    QList<DashboardGold> m_gold;
    QList<DashboardAction> m_actions;
};
