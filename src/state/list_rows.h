#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// Compact storage for the rows of long lists (contracts, customers, journals,
// audit entries): a list keeps what its rows show and search, not the records
// they came from. Texts live in one pool and rows hold spans into it;
// recurring texts (statuses, labels) are kept once; the search keys of all
// rows lie in one text that a search scans in one pass.
//
// A new long list takes three pieces (ContractRowData and ContractRows show
// them): a rows type that reads each record into a small struct of spans and
// numbers, a TextPool, a Vocabulary and a SearchIndex (the shape ListLoad
// asks for); a ListRows subclass holding it, whose value() makes a role's
// text on demand for the few rows on screen; and a LoadState whose fetch()
// awaits ListLoad::load and hands the rows over, and whose filters call
// show() with the positions they keep.

// Texts appended one after another into one block; a row keeps a span.
class TextPool
{
public:
    struct Span
    {
        quint32 at = 0;
        quint32 size = 0;
    };

    Span add(QStringView text);
    // Decodes UTF-8 straight into the pool (invalid sequences become U+FFFD,
    // as QString::fromUtf8 does).
    Span addUtf8(std::string_view utf8);

    QStringView view(Span s) const { return QStringView(m_text).mid(s.at, s.size); }
    QString text(Span s) const { return view(s).toString(); }
    void squeeze() { m_text.squeeze(); }

private:
    void reserveFor(qsizetype more);
    QString m_text;
};

// A few distinct texts that many rows share, each kept once and named by its
// index. Index 0 is the empty text.
class Vocabulary
{
public:
    Vocabulary();
    quint32 addUtf8(std::string_view utf8);
    const QString &at(quint32 index) const { return m_texts.at(index); }
    // The index of a text, or -1 when no row has it.
    qint64 find(const QString &text) const;

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    std::unordered_map<std::string, quint32, Hash, std::equal_to<>> m_index;
    QList<QString> m_texts;
};

// The search keys of every row in one text, each key in its search form and
// followed by a separator, with where each row's keys begin.
class SearchIndex
{
public:
    // The search form of a text: the shared searchFold(), so that
    // "kərimov" finds "KƏRİMOV" and "qizi" finds "QIZI".
    static QString key(QStringView text);

    // The next row's keys follow; rows are numbered from 0 in this order.
    void beginRow() { m_starts.append(quint32(m_text.size())); }
    void addKey(QStringView text);
    qsizetype rows() const { return m_starts.size(); }
    void squeeze();

    // The rows of which a key contains `needle` (already in search form), in
    // ascending order; every row for an empty needle.
    QList<int> find(QStringView needle) const;

private:
    QString m_text;
    QList<quint32> m_starts;
};

// The base of the models of long lists: all loaded rows live in the subclass,
// this keeps which of them are shown. Changing what is shown removes and
// inserts the runs of rows that differ, so the view keeps the delegates (and
// the place) of the rows that stay. A change of more than maxRuns runs resets
// the model instead: a view takes each run's signal at a cost that grows with
// the runs before it, so thousands of them would hold a keystroke for a
// second, while a reset only rebuilds the few delegates on screen.
class ListRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the long lists' models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr qsizetype maxRuns = 64;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int count() const;

    // The position among the loaded rows of the shown row at a view
    // position; -1 outside the view.
    int positionAt(int row) const;
    // Shows the loaded rows at these positions, ascending.
    void show(const QList<int> &positions);
    const QList<int> &shown() const { return m_visible; } // between changes

Q_SIGNALS:
    void countChanged();
    // A wide change has removed every shown row and is about to insert the
    // kept ones. A view that reuses its delegates lays itself out here
    // (ListView.forceLayout()), so that the rows going give their delegates
    // back before the rows coming ask for them; otherwise it makes new
    // delegates for the rows coming while the old ones wait to be released.
    void allRowsRemoved();

protected:
    // What the view reads of the loaded row at a position.
    virtual QVariant value(int position, int role) const = 0;
    // Replaces every loaded row inside a model reset: `swap` puts the new
    // rows in place; all `total` of them are shown.
    void replaceAll(qsizetype total, const std::function<void()> &swap);

private:
    QList<int> m_visible; // positions of the shown rows
    // While show() works: the rows of the old view not yet walked past.
    QList<int> m_tail;
    qsizetype m_tailFrom = 0;
};
