#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"

// One listed customer: the record as the server sent it (handed on whole to
// the card) and the texts of its row, made once when the list arrives.
struct CustomerRow
{
    json::value record;
    QString title;    // full_name; "—" when absent
    QString subtitle; // "FİN: <fin>" and the phone, joined by " · ", each when held
    QString avatar;   // the first character of last_name, upper-cased; "?" without one
    QString count;    // contracts_count as text; empty when not held
    bool blacklisted = false;

    static CustomerRow fromRecord(json::value record);
    // The rows of a /customers answer: its `data` list in the server's
    // order; none when the answer has no `data`. Throws AppError when `data`
    // is not a list of records.
    static QList<CustomerRow> fromAnswer(json::value answer);

    // The first user-perceived character of a text (a letter with its
    // combining marks, an emoji sequence), upper-cased; "?" for an empty text.
    static QString initial(const QString &text);
};

// The rows of the customer list. Each load replaces them all (the server does
// the searching), so the model resets; the view creates only the delegates
// it shows and reuses them while scrolling.
class CustomerRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        AvatarRole,
        CountRole,
        BlacklistedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(QList<CustomerRow> rows);
    // The row at a view position; nullptr outside the list.
    const CustomerRow *at(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<CustomerRow> m_rows;
};
