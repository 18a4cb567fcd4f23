#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"
#include "report_lines.h"

// The balance of the business: deposits and personal-account debts owed to
// customers, the credits customers owe, the cash at hand and the balance the
// server computes from them. Loads when created and on request; a failed
// load shows a red toast and keeps the figures and the open sections.
class BalanceState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    Q_PROPERTY(QString date READ date NOTIFY reportChanged)
    // The four summary cards: [{ caption, color, icon, value }].
    Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
    // The three sections: [{ title, subtitle, color, icon, total, chips: [{ label, value, color }],
    // columns, lines (its ReportLines), totals, emptyText }].
    Q_PROPERTY(QVariantList sections READ sections NOTIFY reportChanged)
    // Whether each section is open, in the order of `sections`.
    Q_PROPERTY(QVariantList open READ open NOTIFY openChanged)
    Q_PROPERTY(QString cash READ cash NOTIFY reportChanged)
    Q_PROPERTY(QString balance READ balance NOTIFY reportChanged)
    Q_PROPERTY(bool negative READ negative NOTIFY reportChanged)
    // The banner's gradient and shadow, by the balance's sign.
    Q_PROPERTY(QColor bannerFrom READ bannerFrom NOTIFY reportChanged)
    Q_PROPERTY(QColor bannerTo READ bannerTo NOTIFY reportChanged)
    Q_PROPERTY(QColor bannerShadow READ bannerShadow NOTIFY reportChanged)
    Q_PROPERTY(QColor sky READ sky CONSTANT)

public:
    // The first load starts at once.
    explicit BalanceState(QObject *parent = nullptr);

    bool hasReport() const { return m_held; }
    QString date() const { return m_date; }
    QVariantList cards() const { return m_cards; }
    QVariantList sections() const { return m_sections; }
    QVariantList open() const;
    QString cash() const { return m_cash; }
    QString balance() const { return m_balance; }
    bool negative() const { return m_negative; }
    QColor bannerFrom() const;
    QColor bannerTo() const;
    QColor bannerShadow() const;
    static QColor sky();

    // Tapping a section's header.
    Q_INVOKABLE void toggle(int section);

Q_SIGNALS:
    void reportChanged();
    void openChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    void show(const json::value &report);

    bool m_held = false;
    bool m_open[3] = {false, false, false};
    QString m_date, m_cash, m_balance;
    bool m_negative = false;
    QVariantList m_cards, m_sections;
    ReportLines m_lines[3]; // the lines of each section
};
