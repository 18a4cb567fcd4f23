#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "finance_figures.h"
#include "load_state.h"
#include "treasury_rows.h"

// The owner's finance panel: its eight answers read together, the period
// (a preset or a chosen range), the tab shown and, for the view, every card's
// texts and colours worked out from the figures of the last good load.
class TreasuryState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int preset READ preset NOTIFY periodChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY periodChanged)
    // The period as year-month-day, and the range picker's bounds.
    Q_PROPERTY(QString rangeFrom READ rangeFrom NOTIFY periodChanged)
    Q_PROPERTY(QString rangeTo READ rangeTo NOTIFY periodChanged)
    Q_PROPERTY(QString firstDate READ firstDate CONSTANT)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY periodChanged)
    // Every card's texts and colours.
    Q_PROPERTY(FinanceView view READ view NOTIFY viewChanged)
    // The cards of each tab, as parts of view.
    Q_PROPERTY(FinanceCapitalTab capital READ capital NOTIFY viewChanged)
    Q_PROPERTY(FinanceFlowTab flow READ flow NOTIFY viewChanged)
    Q_PROPERTY(FinancePortfolioTab portfolio READ portfolio NOTIFY viewChanged)

public:
    // Applies "Bu ay" and starts the first load.
    explicit TreasuryState(QObject *parent = nullptr);

    static constexpr int shownCustomers = 50;
    static constexpr int shownDepositors = 20;
    static constexpr int shownCashRows = 30;

    // The clock the presets read "today" from (tests fix it; null puts the
    // system's local date back).
    static void setTodayForTesting(std::function<QDate()> today);

    int tab() const { return m_tab; }
    void setTab(int tab);
    int preset() const { return m_preset; }
    QString periodLabel() const { return FinanceMath::periodLabel(m_preset, m_from, m_to); }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString rangeFrom() const { return m_from.toString(Qt::ISODate); }
    QString rangeTo() const { return m_to.toString(Qt::ISODate); }
    QString firstDate() const { return QStringLiteral("2020-01-01"); }
    QString lastDate() const;
    FinanceView view() const { return m_view; }
    FinanceCapitalTab capital() const { return m_view.capital; }
    FinanceFlowTab flow() const { return m_view.flow; }
    FinancePortfolioTab portfolio() const { return m_view.portfolio; }
    const FinanceFigures &figures() const { return m_figures; }
    const FinanceItems &items() const { return m_items; }

    // A preset button (0 to 3): its dates, then a load.
    Q_INVOKABLE void choosePreset(int preset);
    // A range chosen in the picker (year-month-day texts): preset 4, then a
    // load. A range that does not read, or runs backwards, changes nothing.
    Q_INVOKABLE void pickRange(const QString &start, const QString &end);

    // The view's cards for a set of figures and items (tests build them
    // directly from a table of figures).
    static FinanceView buildView(const FinanceFigures &f, const FinanceItems &items, const QString &periodLabel);

Q_SIGNALS:
    void tabChanged();
    void periodChanged();
    void viewChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // A failed request or an answer of the wrong shape: the red toast; the
    // figures of the last good load stay.
    void failed(const QString &text) override;

private:
    void applyPeriod(int preset);
    void rebuild();

    int m_tab = 0;
    int m_preset = 2;
    QDate m_from, m_to;
    FinanceItems m_items;
    FinanceFigures m_figures;
    FinanceView m_view;
};
