#include "row_window.h"

#include <QMetaProperty>
#include <QtMath>
#include <algorithm>
#include <tuple>

RowWindow::RowWindow(QObject *parent)
    : QAbstractListModel(parent)
{
    m_y = {0};
}

int RowWindow::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_end - m_first; }

QVariant RowWindow::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_end - m_first)
        return {};
    const int row = m_first + index.row();
    switch (role) {
    case ModelDataRole:
        return rowAt(row);
    case RowRole:
        return row;
    case RowYRole:
        return rowY(row);
    case RowHeightRole:
        return m_height.at(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> RowWindow::roleNames() const
{
    return {{ModelDataRole, "modelData"}, {RowRole, "row"}, {RowYRole, "rowY"}, {RowHeightRole, "rowHeight"}};
}

QVariant RowWindow::rowAt(int row) const
{
    if (!m_model)
        return m_rows.at(row);
    QVariantMap map;
    const QModelIndex at = m_model->index(row, 0);
    const QHash<int, QByteArray> names = m_model->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), m_model->data(at, it.key()));
    return map;
}

QVariant RowWindow::field(const QVariant &row, const QString &name)
{
    const QMetaType type = row.metaType();
    if (type.flags().testFlag(QMetaType::IsGadget) && type.metaObject()) {
        const QMetaObject *meta = type.metaObject();
        const int at = meta->indexOfProperty(name.toUtf8().constData());
        return at < 0 ? QVariant() : meta->property(at).readOnGadget(row.constData());
    }
    return row.toMap().value(name);
}

RowWindow::Kind RowWindow::kindOf(int row) const
{
    if (m_tallWhen.isEmpty())
        return Short;
    const QVariant at = rowAt(row);
    for (const QString &key : m_tallWhen)
        if (!field(at, key).toString().isEmpty())
            return Tall;
    return Short;
}

void RowWindow::classify()
{
    const int n = m_count;
    m_kind.resize(n);
    m_height.resize(n);
    m_measured.fill(false, n);
    m_bucket.fill(-1, n);
    m_heights[Short].clear();
    m_heights[Tall].clear();
    for (int i = 0; i < n; ++i) {
        m_kind[i] = kindOf(i);
        m_height[i] = m_guess[m_kind[i]];
    }
    if (m_given.size() == n) {
        std::copy(m_given.cbegin(), m_given.cend(), m_height.begin());
        m_measured.fill(true, n);
    }
    m_y.resize(n + 1);
    m_y[0] = 0;
    m_placedUpTo = 0;
}

void RowWindow::place() const
{
    const int n = m_count;
    for (int i = m_placedUpTo; i < n; ++i)
        m_y[i + 1] = m_y[i] + m_height.at(i) + m_spacing;
    m_placedUpTo = n;
}

qreal RowWindow::rowY(int row) const
{
    place();
    return m_y.at(row);
}

qreal RowWindow::contentHeight() const
{
    if (m_count == 0)
        return 0;
    place();
    return m_y.last() - m_spacing;
}

std::pair<int, int> RowWindow::rangeFor(qreal top, qreal bottom) const
{
    place();
    const int n = m_count;
    // The places only grow with the row: the first row whose foot lies
    // below the top, then the first row from there whose head does not lie
    // above the bottom.
    const auto foot = [this](int i) { return m_y.at(i) + m_height.at(i); };
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (foot(mid) > top)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int first = lo;
    const auto end = std::lower_bound(m_y.cbegin() + first, m_y.cbegin() + n, bottom);
    return {first, int(end - m_y.cbegin())};
}

void RowWindow::follow()
{
    const auto [first, end] = rangeFor(m_viewTop - margin, m_viewBottom + margin);
    if (first == m_first && end == m_end)
        return;
    if (first >= end || m_first >= m_end || end <= m_first || first >= m_end) {
        // Nothing in common: every made row goes, the new ones come.
        if (m_end > m_first) {
            beginRemoveRows({}, 0, m_end - m_first - 1);
            m_end = m_first;
            endRemoveRows();
        }
        m_first = m_end = first;
        if (end > first) {
            beginInsertRows({}, 0, end - first - 1);
            m_end = end;
            endInsertRows();
        }
        return;
    }
    // Overlapping: the rows that stay keep their delegates.
    if (first > m_first) {
        beginRemoveRows({}, 0, first - m_first - 1);
        m_first = first;
        endRemoveRows();
    }
    if (end < m_end) {
        beginRemoveRows({}, end - m_first, m_end - m_first - 1);
        m_end = end;
        endRemoveRows();
    }
    if (first < m_first) {
        beginInsertRows({}, 0, m_first - first - 1);
        m_first = first;
        endInsertRows();
    }
    if (end > m_end) {
        beginInsertRows({}, m_end - m_first, end - m_first - 1);
        m_end = end;
        endInsertRows();
    }
}

void RowWindow::followLater()
{
    if (m_following)
        return;
    m_following = true;
    QMetaObject::invokeMethod(this, &RowWindow::settle, Qt::QueuedConnection);
}

void RowWindow::settle()
{
    m_following = false;
    if (m_moved) {
        m_moved = false;
        if (m_end > m_first)
            Q_EMIT dataChanged(index(0), index(m_end - m_first - 1), {RowYRole, RowHeightRole});
        Q_EMIT layoutChanged();
    }
    follow();
}

void RowWindow::setRows(const QVariantList &rows)
{
    m_rows = rows;
    if (!m_model)
        reset();
}

void RowWindow::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        // Any change of the model's rows takes them anew: a report's rows
        // change as a whole.
        connect(model, &QAbstractItemModel::modelReset, this, &RowWindow::reset);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowWindow::reset);
        connect(model, &QAbstractItemModel::rowsInserted, this, &RowWindow::reset);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RowWindow::reset);
        connect(model, &QAbstractItemModel::dataChanged, this, &RowWindow::reset);
        connect(model, &QObject::destroyed, this, &RowWindow::reset);
    }
    reset();
}

void RowWindow::setHeights(const QList<qreal> &heights)
{
    if (heights == m_given)
        return;
    const bool wereGiven = m_given.size() == m_count;
    m_given = heights;
    if (heights.size() != m_count && wereGiven) {
        reset(); // the made rows measure themselves again
        return;
    }
    if (heights.size() == m_count) {
        std::copy(heights.cbegin(), heights.cend(), m_height.begin());
        m_measured.fill(true, m_count);
        m_placedUpTo = 0;
        m_moved = true;
        followLater();
    }
    Q_EMIT layoutChanged();
}

void RowWindow::reset()
{
    beginResetModel();
    m_count = m_model ? m_model->rowCount() : int(m_rows.size());
    classify();
    std::tie(m_first, m_end) = rangeFor(m_viewTop - margin, m_viewBottom + margin);
    endResetModel();
    Q_EMIT rowsChanged();
    Q_EMIT layoutChanged();
}

void RowWindow::setTallWhen(const QStringList &keys)
{
    if (keys == m_tallWhen)
        return;
    m_tallWhen = keys;
    reset();
}

void RowWindow::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    m_placedUpTo = 0;
    m_moved = true;
    followLater();
}

void RowWindow::setViewTop(qreal y)
{
    if (y == m_viewTop)
        return;
    m_viewTop = y;
    Q_EMIT viewTopChanged();
    followLater();
}

void RowWindow::setViewBottom(qreal y)
{
    if (y == m_viewBottom)
        return;
    m_viewBottom = y;
    Q_EMIT viewBottomChanged();
    followLater();
}

void RowWindow::measured(int row, qreal height)
{
    if (row < 0 || row >= m_count || height <= 0 || m_given.size() == m_count)
        return;
    const Kind kind = m_kind.at(row);
    // The rows of a kind not made yet count as high as most made rows of
    // that kind are now: a row's first height may still be that of its
    // empty layout, and a row that differs does not move the others.
    const int bucket = qRound(height * 2);
    QHash<int, int> &counts = m_heights[kind];
    if (m_bucket.at(row) >= 0 && --counts[m_bucket.at(row)] == 0)
        counts.remove(m_bucket.at(row));
    m_bucket[row] = bucket;
    ++counts[bucket];
    int most = qRound(m_guess[kind] * 2);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    if (qAbs(m_guess[kind] - most / 2.0) >= 0.5) {
        m_guess[kind] = most / 2.0;
        for (int i = 0; i < m_count; ++i)
            if (m_kind.at(i) == kind && !m_measured.at(i))
                m_height[i] = m_guess[kind];
        m_placedUpTo = 0;
        m_moved = true;
    }
    m_measured[row] = true;
    if (qAbs(m_height.at(row) - height) >= 0.5) {
        m_height[row] = height;
        m_placedUpTo = std::min(m_placedUpTo, row);
        m_moved = true;
    }
    if (m_moved)
        followLater();
}
