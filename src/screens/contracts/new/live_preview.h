#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "loan_calc.h"

// The schedule rows of the live calculation, as texts.
class PreviewScheduleRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row
    {
        QString heading; // "1.  2024-02-29"
        QString payment, principal, interest, balance;
        bool operator==(const Row &) const = default;
    };
    enum Role { HeadingRole = Qt::UserRole + 1, PaymentRole, PrincipalRole, InterestRole, BalanceRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    // Replaces the rows in place: changed rows are updated, the tail is
    // inserted or removed, so a view keeps its delegates.
    void setRows(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// The nine figures of the live calculation; always nine rows, updated in place.
class PreviewTiles : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum class Tone { Text, Amber, Red };
    struct Tile
    {
        QString label, value;
        Tone tone = Tone::Text;
        bool operator==(const Tile &) const = default;
    };
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole, ToneRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<Tile> &tiles() const { return m_tiles; }
    void setTiles(QList<Tile> tiles);

private:
    QList<Tile> m_tiles;
};

// The total row of the live schedule, as texts.
struct PreviewTotals
{
    Q_GADGET
    QML_VALUE_TYPE(previewTotals)
    Q_PROPERTY(QString payment MEMBER payment)
    Q_PROPERTY(QString principal MEMBER principal)
    Q_PROPERTY(QString interest MEMBER interest)

public:
    QString payment;   // the sum of the instalments
    QString principal; // the sum of their principal parts
    QString interest;  // the sum of their interest

    bool operator==(const PreviewTotals &other) const = default;
};

// The card "Real-vaxt hesablama" of the new-contract form: the figures and
// the schedule of the loan as typed, computed afresh at every change. A
// preview only; the server builds the stored schedule.
class LivePreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the form's state")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // label, value, tone: "text" | "amber" | "red"; nine of them.
    Q_PROPERTY(PreviewTiles *tiles READ tiles CONSTANT)
    Q_PROPERTY(bool hasSchedule READ hasSchedule NOTIFY changed)
    Q_PROPERTY(QString scheduleTitle READ scheduleTitle NOTIFY changed)
    Q_PROPERTY(PreviewScheduleRows *rows READ rows CONSTANT)
    // The total row of the schedule.
    Q_PROPERTY(PreviewTotals totals READ totals NOTIFY changed)

public:
    struct Inputs
    {
        int termMonths = 0;
        double credit = 0;
        double annualRate = 45;
        // None while they cannot be worked out (a refused percent): "—".
        std::optional<double> commission = 0.0;
        std::optional<double> handedOut = 0.0;
        double pledgeValue = 0;
        std::optional<QDateTime> start; // now when absent
        // The first payment date of the form: the instalments fall due on it
        // and on the same day of the months after it, as the server builds
        // the saved schedule. Without it they count from `start`.
        std::optional<QDate> firstDue;
    };
    using Tone = PreviewTiles::Tone;
    using Tile = PreviewTiles::Tile;

    // Above this loan-to-value ratio, in percent, the figure is red.
    static constexpr double ltvLimit = 85;

    using QObject::QObject;

    bool shown() const { return m_shown; }
    PreviewTiles *tiles() { return &m_tiles; }
    const QList<Tile> &tileList() const { return m_tiles.tiles(); }
    bool hasSchedule() const { return !m_result.isEmpty(); }
    QString scheduleTitle() const;
    PreviewScheduleRows *rows() { return &m_rows; }
    PreviewTotals totals() const;
    const LoanResult &result() const { return m_result; }

    void update(const Inputs &in);

    // The tiles' columns and width for the width inside the card.
    Q_INVOKABLE static int columnsFor(double width);
    Q_INVOKABLE static double tileWidthFor(double width);
    // At 440 and more the table's columns share the width; below it they
    // keep fixed widths and the table scrolls sideways.
    Q_INVOKABLE static bool tableFills(double width) { return width >= 440; }

Q_SIGNALS:
    void changed();

private:
    bool m_shown = false;
    PreviewTiles m_tiles;
    LoanResult m_result;
    QStringList m_seen;
    PreviewScheduleRows m_rows;
};
