#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The finance panel's cards as the view lays them out: texts worked out and
// formatted by TreasuryState, colours by role.

// A figure card (a hero card, a metric, a tile): its caption, its value and
// the text of its info button.
struct FinanceCard
{
    Q_GADGET
    QML_VALUE_TYPE(financeCard)
    Q_PROPERTY(QString objectName MEMBER objectName)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString infoWide MEMBER infoWide)
    Q_PROPERTY(QString infoNarrow MEMBER infoNarrow)
    Q_PROPERTY(qreal fraction MEMBER fraction)

public:
    QString objectName; // the card's item's name
    QString caption;
    QString value;
    QColor color;       // of the value and the icon
    QString infoWide;   // the info text on a wide window
    QString infoNarrow; // the shorter one on a narrow window
    qreal fraction = 0; // the capital's use: the bar's share, 0 to 1

    bool operator==(const FinanceCard &) const = default;
};

// A line of a card: a label and its amount.
struct FinanceLine
{
    Q_GADGET
    QML_VALUE_TYPE(financeLine)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool plain MEMBER plain)
    Q_PROPERTY(bool bold MEMBER bold)

public:
    QString label;
    QString value;
    QColor color;       // of the dot and the amount
    bool plain = false; // the amount in the text colour
    bool bold = false;

    bool operator==(const FinanceLine &) const = default;
};

// The collateral card.
struct FinanceCollateral
{
    Q_GADGET
    QML_VALUE_TYPE(financeCollateral)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString coverage MEMBER coverage)
    Q_PROPERTY(QColor coverageColor MEMBER coverageColor)
    Q_PROPERTY(QString active MEMBER active)

public:
    QString value;        // the collateral's worth as money
    QString coverage;     // the coverage ratio as a percent text
    QColor coverageColor; // green from 100% up, else red
    QString active;       // the number of active contracts

    bool operator==(const FinanceCollateral &) const = default;
};

// A depositor among the capital's sources.
struct FinanceDepositor
{
    Q_GADGET
    QML_VALUE_TYPE(financeDepositor)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString rate MEMBER rate)
    Q_PROPERTY(QString balance MEMBER balance)
    Q_PROPERTY(QString interest MEMBER interest)
    Q_PROPERTY(bool interestDue MEMBER interestDue)
    Q_PROPERTY(QString share MEMBER share)

public:
    QString name;
    QString rate;     // "12.0% illik", empty without a rate
    QString balance;  // money
    QString interest; // the interest owed, money
    bool interestDue = false; // some interest is owed
    QString share;    // of every deposit, a percent text

    bool operator==(const FinanceDepositor &) const = default;
};

// The capital's sources: the deposits' totals and the largest depositors.
struct FinanceSources
{
    Q_GADGET
    QML_VALUE_TYPE(financeSources)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString total MEMBER total)
    Q_PROPERTY(QString interest MEMBER interest)
    Q_PROPERTY(QString obligation MEMBER obligation)
    Q_PROPERTY(QList<FinanceDepositor> rows MEMBER rows)

public:
    QString subtitle;   // "N depozitçi"
    QString total;      // every deposit, money
    QString interest;   // the interest owed, money
    QString obligation; // the two together
    QList<FinanceDepositor> rows; // by balance, the first TreasuryState::shownDepositors

    bool operator==(const FinanceSources &) const = default;
};

// "Kapital".
struct FinanceCapitalTab
{
    Q_GADGET
    QML_VALUE_TYPE(financeCapitalTab)
    Q_PROPERTY(QList<FinanceCard> heroes MEMBER heroes)
    Q_PROPERTY(FinanceCard utilization MEMBER utilization)
    Q_PROPERTY(QList<FinanceLine> forecast MEMBER forecast)
    Q_PROPERTY(FinanceLine overdue MEMBER overdue)
    Q_PROPERTY(FinanceCollateral collateral MEMBER collateral)
    Q_PROPERTY(QList<FinanceCard> profit MEMBER profit)
    Q_PROPERTY(FinanceSources sources MEMBER sources)

public:
    QList<FinanceCard> heroes;  // the cash, the money lent out, the portfolio
    FinanceCard utilization;    // the capital's use, with its bar
    QList<FinanceLine> forecast; // 30, 60 and 90 days
    FinanceLine overdue;
    FinanceCollateral collateral;
    QList<FinanceCard> profit; // ROI, the average yield, the period's net
    FinanceSources sources;

    bool operator==(const FinanceCapitalTab &) const = default;
};

// The net income banner of "Pul axını".
struct FinanceNet
{
    Q_GADGET
    QML_VALUE_TYPE(financeNet)
    Q_PROPERTY(bool gain MEMBER gain)
    Q_PROPERTY(QColor from MEMBER from)
    Q_PROPERTY(QColor to MEMBER to)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString in MEMBER in)
    Q_PROPERTY(QString out MEMBER out)
    Q_PROPERTY(QString info MEMBER info)

public:
    bool gain = false; // not below 0
    QColor from, to;   // the banner's gradient
    QString title;
    QString value; // the net, money
    QString in;    // "Daxil olan: …"
    QString out;   // "Xərclər: …"
    QString info;  // the info button's text

    bool operator==(const FinanceNet &) const = default;
};

// A row of the cash movements.
struct FinanceCashRow
{
    Q_GADGET
    QML_VALUE_TYPE(financeCashRow)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString date;
    QString text;   // the description, the note or the report line's label
    QString amount; // "+" or "−" and the money
    QColor color;   // green in, red out

    bool operator==(const FinanceCashRow &) const = default;
};

// The cash movements card.
struct FinanceCashCard
{
    Q_GADGET
    QML_VALUE_TYPE(financeCashCard)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString opening MEMBER opening)
    Q_PROPERTY(QString closing MEMBER closing)
    Q_PROPERTY(QColor closingColor MEMBER closingColor)
    Q_PROPERTY(QList<FinanceCashRow> rows MEMBER rows)

public:
    QString title;
    QString opening; // money
    QString closing; // money
    QColor closingColor; // green when not below the opening, else red
    QList<FinanceCashRow> rows; // the first TreasuryState::shownCashRows

    bool operator==(const FinanceCashCard &) const = default;
};

// "Pul axını".
struct FinanceFlowTab
{
    Q_GADGET
    QML_VALUE_TYPE(financeFlowTab)
    Q_PROPERTY(QList<FinanceCard> metrics MEMBER metrics)
    Q_PROPERTY(FinanceNet net MEMBER net)
    Q_PROPERTY(QList<FinanceLine> returns MEMBER returns)
    Q_PROPERTY(FinanceLine profit MEMBER profit)
    Q_PROPERTY(FinanceCashCard cash MEMBER cash)
    Q_PROPERTY(QStringList chartLabels MEMBER chartLabels)
    Q_PROPERTY(QList<qreal> chartValues MEMBER chartValues)

public:
    QList<FinanceCard> metrics; // payments, out, expenses, expected interest
    FinanceNet net;
    QList<FinanceLine> returns;
    FinanceLine profit; // the expected profit
    FinanceCashCard cash;
    QStringList chartLabels;  // the months of the chart
    QList<qreal> chartValues; // their payments

    bool operator==(const FinanceFlowTab &) const = default;
};

// A customer of the portfolio.
struct FinanceCustomer
{
    Q_GADGET
    QML_VALUE_TYPE(financeCustomer)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(QString credit MEMBER credit)
    Q_PROPERTY(QString remaining MEMBER remaining)
    Q_PROPERTY(QString income MEMBER income)
    Q_PROPERTY(bool overdue MEMBER overdue)
    Q_PROPERTY(qreal fraction MEMBER fraction)
    Q_PROPERTY(QString percent MEMBER percent)
    Q_PROPERTY(QColor ringColor MEMBER ringColor)

public:
    QString name;
    QString count;     // "N müqavilə"
    QString credit;    // money
    QString remaining; // money
    QString income;    // payable less credit, money
    bool overdue = false; // one of the contracts is overdue
    qreal fraction = 0;   // paid of payable, 0 to 1: the ring
    QString percent;      // the same in whole percent
    QColor ringColor;

    bool operator==(const FinanceCustomer &) const = default;
};

// "Portfel".
struct FinancePortfolioTab
{
    Q_GADGET
    QML_VALUE_TYPE(financePortfolioTab)
    Q_PROPERTY(QList<FinanceCard> tiles MEMBER tiles)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<FinanceCustomer> rows MEMBER rows)

public:
    QList<FinanceCard> tiles;
    QString title; // "Müştəri portfeli (N müştəri)"
    QList<FinanceCustomer> rows; // by debt, the first TreasuryState::shownCustomers

    bool operator==(const FinancePortfolioTab &) const = default;
};

// Every card of the three tabs.
struct FinanceView
{
    Q_GADGET
    QML_VALUE_TYPE(financeView)
    Q_PROPERTY(FinanceCapitalTab capital MEMBER capital)
    Q_PROPERTY(FinanceFlowTab flow MEMBER flow)
    Q_PROPERTY(FinancePortfolioTab portfolio MEMBER portfolio)

public:
    FinanceCapitalTab capital;
    FinanceFlowTab flow;
    FinancePortfolioTab portfolio;

    bool operator==(const FinanceView &) const = default;
};
