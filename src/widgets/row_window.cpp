#include "row_window.h"

#include <QtMath>
#include <tuple>

RowWindow::RowWindow(QObject *parent)
    : QAbstractListModel(parent)
{
    m_tallBefore = {0};
}

int RowWindow::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_end - m_first; }

QVariant RowWindow::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_end - m_first)
        return {};
    const int row = m_first + index.row();
    switch (role) {
    case ModelDataRole:
        return m_rows.at(row);
    case RowRole:
        return row;
    case RowYRole:
        return rowY(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> RowWindow::roleNames() const
{
    return {{ModelDataRole, "modelData"}, {RowRole, "row"}, {RowYRole, "rowY"}};
}

bool RowWindow::tall(int row) const
{
    const QVariantMap map = m_rows.at(row).toMap();
    for (const QString &key : m_tallWhen)
        if (!map.value(key).toString().isEmpty())
            return true;
    return false;
}

void RowWindow::recount()
{
    m_tallBefore.resize(m_rows.size() + 1);
    m_tallBefore[0] = 0;
    for (int i = 0; i < m_rows.size(); ++i)
        m_tallBefore[i + 1] = m_tallBefore[i] + (tall(i) ? 1 : 0);
}

qreal RowWindow::rowY(int row) const
{
    return row * (m_short + m_spacing) + m_tallBefore.at(row) * (m_tall - m_short);
}

qreal RowWindow::rowHeight(int row) const
{
    return m_tallBefore.at(row + 1) > m_tallBefore.at(row) ? m_tall : m_short;
}

qreal RowWindow::contentHeight() const { return m_rows.isEmpty() ? 0 : rowY(int(m_rows.size())) - m_spacing; }

std::pair<int, int> RowWindow::rangeFor(qreal top, qreal bottom) const
{
    const int n = int(m_rows.size());
    // The places only grow with the row, so both ends are found by halving.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowY(mid) + rowHeight(mid) > top)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int first = lo;
    lo = first;
    hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowY(mid) < bottom)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {first, std::max(first, lo)};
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
    // The view's place is bound to the page, whose content grows with the
    // rows made: following at once from inside those bindings would loop.
    if (m_following)
        return;
    m_following = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_following = false;
            follow();
        },
        Qt::QueuedConnection);
}

void RowWindow::setRows(const QVariantList &rows)
{
    beginResetModel();
    m_rows = rows;
    recount();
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
    recount();
    if (m_end > m_first)
        Q_EMIT dataChanged(index(0), index(m_end - m_first - 1), {RowYRole});
    Q_EMIT rowsChanged();
    Q_EMIT layoutChanged();
    followLater();
}

void RowWindow::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    if (m_end > m_first)
        Q_EMIT dataChanged(index(0), index(m_end - m_first - 1), {RowYRole});
    Q_EMIT layoutChanged();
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
    if (row < 0 || row >= m_rows.size() || height <= 0)
        return;
    const bool isTall = m_tallBefore.at(row + 1) > m_tallBefore.at(row);
    qreal &kind = isTall ? m_tall : m_short;
    if (qAbs(kind - height) < 0.5)
        return;
    kind = height;
    if (m_end > m_first)
        Q_EMIT dataChanged(index(0), index(m_end - m_first - 1), {RowYRole});
    Q_EMIT layoutChanged();
    followLater();
}
