#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "load_state.h"
#include "report_rows.h"

// One tab of the pawn reports: one GET of /reports/rorozuv with its report
// type, its figures and its rows. It loads the first time it is shown, again
// on a pull-down, and again when it is shown or pulled down after a failure.
class PawnReportState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    // overdue_interest, overdue_schedule, closed or pledges; set once by the view.
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    // The tiles: [{ caption, value, bold, fit, tone }]; a tone is "", "danger" or "received".
    Q_PROPERTY(QVariantList figures READ figures NOTIFY shownChanged)
    // Roles: contractId (none without one), title, detail, badge, amount, chip, chipColor.
    Q_PROPERTY(ReportRows *rows READ rows CONSTANT)
    // What shows under the figures when there are no rows; empty for none.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY shownChanged)
    // The closed tab's line above its rows.
    Q_PROPERTY(QString heading READ heading NOTIFY shownChanged)
    Q_PROPERTY(QColor badgeText READ badgeText NOTIFY typeChanged)
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY typeChanged)

public:
    explicit PawnReportState(QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type);
    QVariantList figures() const { return m_figures; }
    ReportRows *rows() { return &m_rows; }
    QString emptyText() const { return m_emptyText; }
    QString heading() const { return m_heading; }
    QColor badgeText() const;
    QColor badgeFill() const;

    // The name of a pledge row: the type's label, else the category's, else
    // the type as sent; then karat, weight and pieces where they say something.
    static QString pledgeTitle(const json::value &row);
    static QString pledgeDetail(const json::value &row);

    // The tab came into view: its first load, or a load again after a failure.
    Q_INVOKABLE void shown();
    // The pull-down gesture.
    Q_INVOKABLE virtual void pullDown();
    // A tap on a row: its contract's page when the row names one.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void typeChanged();
    void shownChanged();
    // The view pushes ContractDetailScreen for this contract.
    void openContract(qint64 contractId);

protected:
    // The request's path and query.
    virtual QString path() const;
    // Reads the answer into what the tab shows; throws on a wrong value kind.
    virtual void read(const json::value &answer);
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    bool canLoad() const override;

    static QVariantMap figure(
        const QString &caption, const QString &value, bool bold = false, bool fit = false, const QString &tone = {});
    void show(QVariantList figures, QList<QVariantList> rows, QString emptyText, QString heading = {});

private:
    QString m_type;
    bool m_wanted = false;  // the tab was shown
    bool m_started = false; // its first load started
    QVariantList m_figures;
    ReportRows m_rows;
    QString m_emptyText, m_heading;
};

// The movement tab: the figures of a period that the user picks as a range;
// no pull-down while it shows its figures, a new range is its reload.
class MovementTabState : public PawnReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The answer's own period: from " → " to.
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY shownChanged)
    // [{ label, amount }] of the payments by type.
    Q_PROPERTY(QVariantList byType READ byType NOTIFY shownChanged)
    // The picker: the range chosen (2024-03-05) and its bounds.
    Q_PROPERTY(QString fromDate READ fromDate NOTIFY periodChanged)
    Q_PROPERTY(QString toDate READ toDate NOTIFY periodChanged)
    Q_PROPERTY(QString firstDate READ firstDate CONSTANT)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY periodChanged)

public:
    // The period from the first day of this month to now.
    explicit MovementTabState(QObject *parent = nullptr);

    QString rangeText() const { return m_rangeText; }
    QVariantList byType() const { return m_byType; }
    QString fromDate() const;
    QString toDate() const;
    QString firstDate() const { return QStringLiteral("2024-01-01"); }
    // Tomorrow: the current moment plus one day.
    QString lastDate() const;

    // A range chosen in the picker: its first and last day, then a load.
    Q_INVOKABLE void pickRange(const QString &start, const QString &end);
    // Only after a failure: the figures themselves have no pull-down.
    void pullDown() override;

Q_SIGNALS:
    void periodChanged();

protected:
    QString path() const override;
    void read(const json::value &answer) override;

private:
    QDateTime m_from, m_to;
    QString m_rangeText;
    QVariantList m_byType;
};

// The pawn reports page: its five tabs, each an icon above its label.
class RorozuvReportsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{ key, label, icon }] in tab order.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)

public:
    using QObject::QObject;
    static QVariantList tabs();
};
