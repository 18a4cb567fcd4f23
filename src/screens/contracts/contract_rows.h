#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"

// What a contract list shows of one listed contract, read once when the list
// arrives. The search keys are kept in lower case so that a keystroke only
// compares texts.
struct ContractRow
{
    QVariant id;         // qint64 for a saved contract, the text of a temporary id, or null
    QString number;      // empty when absent
    QString name;        // the customer's full name, empty when absent
    QString status;      // the raw status, empty when absent
    QString statusLabel; // the server's label, empty when absent
    double creditAmount = 0;
    QString term;      // term_months as written for a person, empty when absent
    QString nameKey;   // name in lower case
    QString numberKey; // number in lower case

    // A text in lower case, regardless of locale, one character for one:
    // the dotted capital İ becomes a plain i (not i with a combining dot), so
    // that "kərimov" finds "KƏRİMOV".
    static QString searchKey(const QString &text);

    // Throws AppError when an amount or the term is sent as anything but a number.
    static ContractRow fromRecord(const json::value &record);
    // The rows of a /contracts answer: its `data` list in the server's order;
    // none when the answer has no `data`. Throws AppError when `data` is not a
    // list of records or a figure is not a number.
    static QList<ContractRow> fromAnswer(const json::value &answer);

    // The card's texts.
    QString title() const;    // the name, or the number when there is no name
    QString subtitle() const; // number · amount · term ay
    QString avatar() const;   // the number without its capital letters L
    QString chipText() const; // the label, or the raw status when there is no label
    bool opens() const;       // only a saved contract (integer id) has a detail page
};

// The rows a contract list shows: all loaded rows, of which a filter keeps some
// in their loaded order. Changing the filter removes and inserts the runs of
// rows that differ, so the view keeps the delegates (and the place) of the rows
// that stay; only a new load resets the model.
class ContractRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ContractIdRole = Qt::UserRole + 1,
        NumberRole,
        TitleRole,
        SubtitleRole,
        AvatarRole,
        StatusRole,
        StatusTextRole,
        OpensRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const;

    // Replaces every row (a reset); all of them are shown until show() is called.
    void setRows(QList<ContractRow> rows);
    const QList<ContractRow> &all() const { return m_all; }
    // Shows the rows at these positions of all(), ascending.
    void show(const QList<int> &positions);
    const QList<int> &shown() const { return m_visible; } // between changes
    // The shown row at a view position; nullptr outside the view.
    const ContractRow *at(int row) const;
    // The view position of the shown row of this contract (its id as the
    // contractId role gives it), or -1: the view finds its place again after
    // a reload with it.
    Q_INVOKABLE int rowOf(const QVariant &contractId) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<ContractRow> m_all;
    QList<int> m_visible; // positions in m_all of the shown rows
    // While show() works: the rows of the old view not yet walked past.
    QList<int> m_tail;
    qsizetype m_tailFrom = 0;
};
