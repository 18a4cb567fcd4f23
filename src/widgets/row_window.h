#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rows of a long list laid out in a column inside a page that scrolls as
// a whole (a card among other cards), of which only those near the visible
// part are made. The column is as high as all its rows; the model holds the
// rows between `viewTop` and `viewBottom` (the visible part in the column's
// own coordinates) and a margin around them, each with its place in the
// column (`rowY`) and its position in the whole list (`row`).
//
// Each made row reports its height (measured()), which it keeps from then
// on. A row not made yet counts as high as most made rows of its kind: a
// row is tall when one of its fields named in `tallWhen` holds a text
// (a second line). Rows of one kind and one height are thus exactly in place
// as soon as one of each kind was made; a row that differs (a line that
// wraps, a name in another script) moves the rows below it once made.
//
// Rows whose heights differ by their texts (lines that wrap) are given their
// heights ahead (`heights`, one per row, as the texts' layout makes them): they
// lie in place from the start and nothing moves when they are made, above
// the view or below it; a made row then takes its height from `rowHeight`.
//
// The rows come from `rows`, the records a page's state hands its view (a
// list of the state's own row type, whichever it is; maps are read alike),
// or from a list `model` (each row a map of the model's roles, read when the
// row is made).
class RowWindow : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY rowsChanged)
    Q_PROPERTY(QList<qreal> heights READ heights WRITE setHeights NOTIFY layoutChanged)
    Q_PROPERTY(QStringList tallWhen READ tallWhen WRITE setTallWhen NOTIFY rowsChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewTopChanged)
    Q_PROPERTY(qreal viewBottom READ viewBottom WRITE setViewBottom NOTIFY viewBottomChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)

public:
    enum Role { ModelDataRole = Qt::UserRole + 1, RowRole, RowYRole, RowHeightRole };

    // Rows are made this far beyond the visible part, above and below.
    static constexpr qreal margin = 240;

    explicit RowWindow(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList &rows);
    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    QList<qreal> heights() const { return m_given; }
    // Heights of every row, known before the rows are made; an empty list (or
    // one of another length) lets the made rows measure themselves.
    void setHeights(const QList<qreal> &heights);
    QStringList tallWhen() const { return m_tallWhen; }
    void setTallWhen(const QStringList &keys);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal y);
    qreal viewBottom() const { return m_viewBottom; }
    void setViewBottom(qreal y);
    qreal contentHeight() const;
    int count() const { return m_count; }

    // A made row at this position of the whole list is this high. The model
    // follows the heights, the view's place and the spacing once the event
    // loop runs again (see followLater()); new rows at once.
    Q_INVOKABLE void measured(int row, qreal height);

    // Where a row of the whole list lies in the column, and how high it is.
    qreal rowY(int row) const;
    qreal rowHeight(int row) const { return m_height.at(row); }
    // The first and one past the last row of the whole list that the model holds.
    int first() const { return m_first; }
    int end() const { return m_end; }

Q_SIGNALS:
    void rowsChanged();
    void layoutChanged();
    void viewTopChanged();
    void viewBottomChanged();

private:
    // A row of the whole list as the delegate gets it.
    QVariant rowAt(int row) const;
    // A field of a row: a property of a row type, or a key of a map.
    static QVariant field(const QVariant &row, const QString &name);
    // Takes the rows anew (from `rows` or the model) and makes those in view.
    void reset();
    enum Kind : quint8 { Short, Tall };
    Kind kindOf(int row) const;
    // Every row's kind, and the height of those not measured.
    void classify();
    // The places from the first row whose height changed on.
    void place() const;
    // The rows from the first whose foot lies below `top` to the last whose
    // head lies above `bottom`.
    std::pair<int, int> rangeFor(qreal top, qreal bottom) const;
    // Moves the model onto the rows that the view needs now.
    void follow();
    // The same once the bindings that set the view's place have settled:
    // they depend on the column's height, which the rows made change.
    void followLater();
    void settle();

    QVariantList m_rows;
    QPointer<QAbstractItemModel> m_model;
    QList<qreal> m_given;
    int m_count = 0;
    QStringList m_tallWhen;
    QList<Kind> m_kind;
    QList<qreal> m_height;
    QList<bool> m_measured;
    QList<int> m_bucket;          // per made row, its height in half pixels
    QHash<int, int> m_heights[2]; // by kind, how many made rows have each height
    mutable QList<qreal> m_y;   // per row its place; one more entry at the end
    mutable int m_placedUpTo = 0; // m_y holds the places of the rows before this one
    qreal m_guess[2] = {48, 64};  // the height of a row not measured, by kind
    qreal m_spacing = 0;
    qreal m_viewTop = 0;
    qreal m_viewBottom = 0;
    int m_first = 0;
    int m_end = 0;
    bool m_following = false;
    bool m_moved = false; // places changed since the model last said so
};
