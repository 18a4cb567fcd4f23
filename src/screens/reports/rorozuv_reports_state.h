#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "pawn_report_state.h"
#include "report_shapes.h"

// A tab of the pawn reports page: its report type, its label and its icon.
struct PawnReportTab
{
    Q_GADGET
    QML_VALUE_TYPE(pawnReportTab)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)

public:
    // The report type the tab's state is given.
    QString key;
    QString label;
    QString icon;

    bool operator==(const PawnReportTab &other) const = default;
};

// The movement tab: the figures of a period that the user picks as a range;
// no pull-down while it shows its figures, a new range is its reload.
class MovementTabState : public PawnReportState
{
    Q_OBJECT
    QML_ELEMENT
    // The answer's own period: from " → " to.
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY shownChanged)
    // The payments by type: "Faiz (3)" and its sum.
    Q_PROPERTY(QList<ReportAmount> byType READ byType NOTIFY shownChanged)
    // The picker: the range chosen (2024-03-05) and its bounds.
    Q_PROPERTY(QString fromDate READ fromDate NOTIFY periodChanged)
    Q_PROPERTY(QString toDate READ toDate NOTIFY periodChanged)
    Q_PROPERTY(QString firstDate READ firstDate CONSTANT)
    Q_PROPERTY(QString lastDate READ lastDate NOTIFY periodChanged)

public:
    // The period from the first day of this month to now.
    explicit MovementTabState(QObject *parent = nullptr);

    QString rangeText() const { return m_rangeText; }
    QList<ReportAmount> byType() const { return m_byType; }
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
    QList<ReportAmount> m_byType;
};

// The pawn reports page: its five tabs, each an icon above its label.
class RorozuvReportsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // In tab order.
    Q_PROPERTY(QList<PawnReportTab> tabs READ tabs CONSTANT)

public:
    using QObject::QObject;
    static QList<PawnReportTab> tabs();
};
