#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "list_rows.h"

// What a contract list shows and searches of the listed contracts, read once
// when the list arrives (see ListLoad): per row its id, number, customer
// name, status, label, amount and term, and the search keys of the name and
// the number. Built off the interface thread for a long list, then moved into
// ContractRows.
class ContractRowData
{
public:
    // Throws AppError when the record is not a map, or an amount or the term
    // is sent as anything but a number.
    void append(const json::value &record);
    // `data` is not a list.
    [[noreturn]] static void notAList();
    void finish();

    qsizetype size() const { return m_rows.size(); }

    // The row at a position.
    QVariant id(qsizetype i) const; // qint64 for a saved contract, the text of a temporary id, or null
    bool opens(qsizetype i) const;  // only a saved contract (integer id) has a detail page
    qint64 savedId(qsizetype i) const { return m_rows.at(i).id; }
    QString number(qsizetype i) const { return m_texts.text(m_rows.at(i).number); }
    QString status(qsizetype i) const { return m_words.at(m_rows.at(i).status); }
    // The card's texts.
    QString title(qsizetype i) const;    // the name, or the number when there is no name
    QString subtitle(qsizetype i) const; // number · amount · term ay
    QString avatar(qsizetype i) const;   // the number without its capital letters L
    QString chipText(qsizetype i) const; // the label, or the raw status when there is no label

    // The positions of the rows whose customer name or number contains the
    // search text (blanks around it ignored, letter case not regarded) and,
    // unless `status` is empty, whose status is exactly `status`, in order.
    QList<int> matching(const QString &search, const QString &status) const;

private:
    struct Row
    {
        qint64 id = 0;
        TextPool::Span idText; // a temporary id
        TextPool::Span number;
        TextPool::Span name;
        TextPool::Span term; // term_months as written for a person, empty when absent
        quint32 status = 0;  // in m_words
        quint32 label = 0;   // in m_words
        double creditAmount = 0;
        enum : quint8 { NoId, SavedId, TemporaryId } idKind = NoId;
    };

    QList<Row> m_rows;
    TextPool m_texts;
    Vocabulary m_words;
    SearchIndex m_keys; // per row: the name, the number
};

// The rows a contract list shows: all loaded rows, of which the filters keep
// some in their loaded order (see ListRows).
class ContractRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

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

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row (a reset); all of them are shown until show() is called.
    void setRows(ContractRowData rows);
    const ContractRowData &all() const { return m_all; }
    // The view position of the shown row of this contract (its id as the
    // contractId role gives it), or -1: the view finds its place again after
    // a reload with it.
    Q_INVOKABLE int rowOf(const QVariant &contractId) const;

protected:
    QVariant value(int position, int role) const override;

private:
    ContractRowData m_all;
};
