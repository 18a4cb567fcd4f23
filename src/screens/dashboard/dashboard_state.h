#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"

// The home page: five reads one after another (the summary and the contracts
// must arrive; the gold prices, the audit entries and the reminders may fail
// silently), then every block of the page as maps the view lays out. The
// links are signals: the view pushes the global search and the filtered
// contract lists, and hands the frame the label of the entry to show.
class DashboardState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY searchHintChanged)
    // The four tiles: label, count, icon, color, tint.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY contentChanged)
    // Due payments: rows of avatar, title, subtitle, debt, penalty, overdue.
    Q_PROPERTY(bool hasReminders READ hasReminders NOTIFY contentChanged)
    Q_PROPERTY(QVariantList overdueRows READ overdueRows NOTIFY contentChanged)
    Q_PROPERTY(QVariantList upcomingRows READ upcomingRows NOTIFY contentChanged)
    // The three metric cards: label, value, icon, hasBadge, badgeText, badgeUp.
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY contentChanged)
    // The line chart: totalText, values (reals), labels.
    Q_PROPERTY(QVariant monthly READ monthlyView NOTIFY contentChanged)
    // The donuts: title, empty, values, colors, centreText, centreLabel,
    // legend (label, share, color).
    Q_PROPERTY(QVariant statusDonut READ statusDonutView NOTIFY contentChanged)
    Q_PROPERTY(QVariant typeDonut READ typeDonutView NOTIFY contentChanged)
    // Recent contracts: avatar, title, subtitle, percent, share, color.
    Q_PROPERTY(QVariantList recent READ recent NOTIFY contentChanged)
    // Gold prices: label, price.
    Q_PROPERTY(QVariantList gold READ gold NOTIFY contentChanged)
    // Recent actions: chip, chipText, chipFill, title, subtitle.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY contentChanged)
    // Colours of the current brightness that the page's look fixes.
    Q_PROPERTY(QColor trackColor READ trackColor NOTIFY themeChanged)
    Q_PROPERTY(QColor chipColor READ chipColor NOTIFY themeChanged)
    // The fixed colours of the page's look, by role.
    Q_PROPERTY(QVariant look READ lookView CONSTANT)

public:
    // Starts the first load and reads the search switches.
    explicit DashboardState(QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString searchHint() const { return m_searchHint; }
    QVariantList tiles() const { return m_tiles; }
    bool hasReminders() const { return !m_overdue.isEmpty() || !m_upcoming.isEmpty(); }
    QVariantList overdueRows() const { return m_overdue; }
    QVariantList upcomingRows() const { return m_upcoming; }
    QVariantList metrics() const { return m_metrics; }
    QVariantMap monthly() const { return m_monthly; }
    QVariant monthlyView() const { return m_monthly; }
    QVariantMap statusDonut() const { return m_statusDonut; }
    QVariant statusDonutView() const { return m_statusDonut; }
    QVariantMap typeDonut() const { return m_typeDonut; }
    QVariant typeDonutView() const { return m_typeDonut; }
    QVariantList recent() const { return m_recent; }
    QVariantList gold() const { return m_gold; }
    QVariantList actions() const { return m_actions; }
    QColor trackColor() const;
    QColor chipColor() const;
    static QVariantMap look();
    static QVariant lookView() { return look(); }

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
    QVariantList m_tiles;
    int m_tileCounts[4] = {-1, -1, -1, -1};
    int m_activeCount = -1;
    QVariantList m_overdue;
    QVariantList m_upcoming;
    QVariantList m_metrics;
    QVariantMap m_monthly;
    QVariantMap m_statusDonut;
    QVariantMap m_typeDonut;
    QVariantList m_recent;
    QVariantList m_gold;
    QVariantList m_actions;
};
