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

// A figure tile of the pawn reports.
struct PawnFigure
{
    Q_GADGET
    QML_VALUE_TYPE(pawnFigure)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool bold MEMBER bold)
    Q_PROPERTY(bool fit MEMBER fit)
    Q_PROPERTY(QString tone MEMBER tone)

public:
    QString caption;
    QString value;
    // The value in the black weight (a total).
    bool bold = false;
    // The value scaled down to fit its tile rather than cut.
    bool fit = false;
    // "" (the text colour), "danger" or "received".
    QString tone;

    bool operator==(const PawnFigure &other) const = default;
};

// One tab of the pawn reports: one GET of /reports/rorozuv with its report
// type, its figures and its rows. It loads the first time it is shown, again
// on a pull-down, and again when it is shown or pulled down after a failure.
class PawnReportState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    // overdue_interest, overdue_schedule, closed or pledges; set once by the view.
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    // The tiles.
    Q_PROPERTY(QList<PawnFigure> figures READ figures NOTIFY shownChanged)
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
    QList<PawnFigure> figures() const { return m_figures; }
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

    static PawnFigure figure(
        const QString &caption, const QString &value, bool bold = false, bool fit = false, const QString &tone = {});
    void show(QList<PawnFigure> figures, QList<QVariantList> rows, QString emptyText, QString heading = {});

private:
    QString m_type;
    bool m_wanted = false;  // the tab was shown
    bool m_started = false; // its first load started
    QList<PawnFigure> m_figures;
    ReportRows m_rows;
    QString m_emptyText, m_heading;
};
