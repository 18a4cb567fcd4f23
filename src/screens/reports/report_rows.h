#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "json_util.h"

// The rows of a report list: each row a few ready values under fixed role
// names, made when the answer arrives. A delegate takes the roles it shows
// as required properties.
//
// The rows are kept by role, packed for lists of thousands of rows: a role
// that holds a text in every row keeps its texts one after the other in one
// UTF-8 buffer, a role that holds a bool in every row its bits, any other its
// values as they are. A text reads back as it was given (an empty one as a
// null one).
class ReportRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ReportRows(QList<QByteArray> roles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return m_count; }

    // Each row holds one value per role, in the order of the role names.
    void setRows(QList<QVariantList> rows);
    // A row's value by role name (tests and the state classes).
    QVariant value(int row, const QByteArray &role) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Column
    {
        enum Kind : quint8 { Texts, Flags, Values };
        Kind kind = Values;
        QByteArray text;            // Texts: the rows' texts one after the other, in UTF-8
        std::vector<quint32> ends;  // Texts: per row, where its text ends
        std::vector<bool> flags;    // Flags
        QVariantList values;        // Values
    };
    static Column pack(const QList<QVariantList> &rows, int role);
    QVariant at(int row, int column) const;

    QList<QByteArray> m_roles;
    int m_count = 0;
    std::vector<Column> m_columns; // one per role
};

// Texts and figures of the report pages.
namespace ReportText {

// A value as the reports show it "as its text": a text as it is, a number in
// its shortest form (a whole real in digits), true and false as words, a list
// or map as JSON; empty for null.
QString of(const json::value &v);
// The same at a key; the fallback when the key is absent or null.
QString at(const json::value &record, std::string_view key, const QString &fallback = {});

// An amount at a key: a JSON number, 0 when absent or null. Anything else
// throws AppError (these pages do not read figures leniently).
double amount(const json::value &record, std::string_view key);
// The object at a key; an empty one when absent or null; AppError otherwise.
const json::object &object(const json::value &record, std::string_view key);
// The list of objects at a key; an empty one when absent or null; AppError
// when it is no list or holds something else than objects.
const json::array &objects(const json::value &record, std::string_view key);

} // namespace ReportText
