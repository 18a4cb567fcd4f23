#include "list_rows.h"
#include "search_fold.h"

#include <QStringDecoder>
#include <algorithm>
#include <numeric>

namespace {

// Ends each key in the index; a key never holds it (see addKey).
constexpr char16_t separator = 0xFFFF;

} // namespace

// ---------------------------------------------------------------- TextPool

void TextPool::reserveFor(qsizetype more)
{
    const qsizetype need = m_text.size() + more;
    if (need > m_text.capacity())
        m_text.reserve(std::max(need, m_text.capacity() * 2));
}

TextPool::Span TextPool::add(QStringView text)
{
    reserveFor(text.size());
    const Span s {quint32(m_text.size()), quint32(text.size())};
    m_text.append(text);
    return s;
}

TextPool::Span TextPool::addUtf8(std::string_view utf8)
{
    // UTF-16 never takes more code units than UTF-8 takes bytes.
    const qsizetype at = m_text.size();
    reserveFor(qsizetype(utf8.size()));
    m_text.resize(at + qsizetype(utf8.size()));
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar *end = decoder.appendToBuffer(m_text.data() + at, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    const qsizetype size = end - (m_text.constData() + at);
    m_text.resize(at + size);
    return {quint32(at), quint32(size)};
}

// ---------------------------------------------------------------- Vocabulary

Vocabulary::Vocabulary()
{
    m_index.emplace(std::string(), 0);
    m_texts.append(QString());
}

quint32 Vocabulary::addUtf8(std::string_view utf8)
{
    if (auto it = m_index.find(utf8); it != m_index.end())
        return it->second;
    const auto index = quint32(m_texts.size());
    m_index.emplace(std::string(utf8), index);
    m_texts.append(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return index;
}

qint64 Vocabulary::find(const QString &text) const
{
    const auto it = std::find(m_texts.cbegin(), m_texts.cend(), text);
    return it == m_texts.cend() ? -1 : qint64(it - m_texts.cbegin());
}

// ---------------------------------------------------------------- SearchIndex

QString SearchIndex::key(QStringView text) { return searchFold(text); }

void SearchIndex::addKey(QStringView text)
{
    QString k = key(text);
    // A separator inside a key (only a server could send one) would split
    // it; it becomes the replacement character.
    k.replace(QChar(separator), QChar(QChar::ReplacementCharacter));
    const qsizetype need = m_text.size() + k.size() + 1;
    if (need > m_text.capacity())
        m_text.reserve(std::max(need, m_text.capacity() * 2));
    m_text.append(k);
    m_text.append(QChar(separator));
}

void SearchIndex::squeeze()
{
    m_text.squeeze();
    m_starts.squeeze();
}

QList<int> SearchIndex::find(QStringView needle) const
{
    QList<int> rows;
    const qsizetype n = m_starts.size();
    if (needle.isEmpty()) {
        rows.resize(n);
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    if (needle.contains(QChar(separator)))
        return rows; // no key holds it
    // One scan over all keys, in order: find the needle's first character,
    // compare the rest; after a hit the rest of its row is skipped. A match
    // never runs over a separator, so it lies within one key.
    const auto *text = reinterpret_cast<const char16_t *>(m_text.constData());
    const char16_t *const end = text + m_text.size();
    const char16_t first = needle.front().unicode();
    const qsizetype rest = needle.size() - 1;
    const char16_t *p = text;
    qsizetype row = 0;
    rows.reserve(n);
    while ((p = std::find(p, end, first)) != end) {
        if (end - p > rest && std::equal(p + 1, p + 1 + rest, reinterpret_cast<const char16_t *>(needle.data()) + 1)) {
            const auto at = quint32(p - text);
            while (row + 1 < n && m_starts.at(row + 1) <= at)
                ++row;
            rows.append(int(row));
            if (++row >= n)
                break;
            p = text + m_starts.at(row);
        } else {
            ++p;
        }
    }
    return rows;
}

// ---------------------------------------------------------------- ListRows

namespace {

// The number of runs of rows that going from one ascending list of positions
// to another removes or inserts.
qsizetype runsBetween(const QList<int> &old, const QList<int> &next)
{
    qsizetype runs = 0;
    qsizetype i = 0, j = 0;
    int last = 0; // 0 none, 1 removing, 2 inserting
    while (i < old.size() || j < next.size()) {
        int step;
        if (i < old.size() && j < next.size() && old[i] == next[j]) {
            ++i, ++j;
            step = 0;
        } else if (j >= next.size() || (i < old.size() && old[i] < next[j])) {
            ++i;
            step = 1;
        } else {
            ++j;
            step = 2;
        }
        if (step && step != last)
            ++runs;
        last = step;
    }
    return runs;
}

} // namespace

int ListRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

int ListRows::count() const { return int(m_visible.size() + (m_tail.size() - m_tailFrom)); }

int ListRows::positionAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    const int head = int(m_visible.size());
    return row < head ? m_visible.at(row) : m_tail.at(m_tailFrom + (row - head));
}

QVariant ListRows::data(const QModelIndex &index, int role) const
{
    const int position = index.isValid() ? positionAt(index.row()) : -1;
    return position < 0 ? QVariant() : value(position, role);
}

void ListRows::replaceAll(qsizetype total, const std::function<void()> &swap)
{
    const int before = count();
    beginResetModel();
    swap();
    m_visible.resize(total);
    std::iota(m_visible.begin(), m_visible.end(), 0);
    m_tail.clear();
    m_tailFrom = 0;
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

void ListRows::show(const QList<int> &next)
{
    // QList's == hands memcmp the data of an empty list, which may be null.
    if (next.size() == m_visible.size() && (next.isEmpty() || next == m_visible))
        return;
    const int before = count();
    if (runsBetween(m_visible, next) > maxRuns) {
        // All rows go, then the new ones come: two signals, and the view
        // keeps its delegates for reuse (a reset would destroy them).
        if (!m_visible.isEmpty()) {
            beginRemoveRows({}, 0, int(m_visible.size()) - 1);
            m_visible.clear();
            endRemoveRows();
            if (!next.isEmpty())
                Q_EMIT allRowsRemoved();
        }
        if (!next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            m_visible = next;
            endInsertRows();
        }
        if (count() != before)
            Q_EMIT countChanged();
        return;
    }

    // Both lists ascend through the same rows, so one walk finds the runs of
    // rows to remove (shown, no longer kept) and to insert (kept, not shown).
    // Meanwhile the view is the part of the new list built so far followed by
    // what is left of the old one, so each run costs only its own length.
    m_tail = std::move(m_visible);
    m_tailFrom = 0;
    m_visible = QList<int>();
    m_visible.reserve(next.size());
    const QList<int> &old = m_tail;
    qsizetype j = 0;
    while (m_tailFrom < old.size() || j < next.size()) {
        const qsizetype i = m_tailFrom;
        if (i < old.size() && j < next.size() && old[i] == next[j]) {
            m_visible.append(old[i]); // stays where it is
            ++m_tailFrom, ++j;
            continue;
        }
        const int at = int(m_visible.size());
        if (j >= next.size() || (i < old.size() && old[i] < next[j])) {
            qsizetype k = i;
            while (k < old.size() && (j >= next.size() || old[k] < next[j]))
                ++k;
            beginRemoveRows({}, at, at + int(k - i) - 1);
            m_tailFrom = k;
            endRemoveRows();
        } else {
            qsizetype k = j;
            while (k < next.size() && (i >= old.size() || next[k] < old[i]))
                ++k;
            beginInsertRows({}, at, at + int(k - j) - 1);
            m_visible.append(next.mid(j, k - j));
            endInsertRows();
            j = k;
        }
    }
    m_tail.clear();
    m_tailFrom = 0;
    if (count() != before)
        Q_EMIT countChanged();
}
