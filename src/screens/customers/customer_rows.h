#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "list_load.h"
#include "list_rows.h"

// What the customer list shows of the listed customers, read once when the
// list arrives (see ListLoad): per row its title, the FİN and phone of its
// subtitle, its avatar letter, its contract count and its blacklist mark.
// The card a row opens takes the record as it was listed, so each row also
// keeps where its record lies in the answer's text (kept as received) and
// reads it from there only when the row is opened.
class CustomerRowData
{
public:
    void keepText(const QByteArray &utf8) { m_records.keep(utf8); }
    // Throws AppError when the record is not a map.
    void append(const json::value &record, QByteArrayView text);
    // `data` is not a list.
    [[noreturn]] static void notAList();
    void finish();

    qsizetype size() const { return m_rows.size(); }

    QString title(qsizetype i) const;    // full_name; "—" when absent
    QString subtitle(qsizetype i) const; // "FİN: <fin>" and the phone, joined by " · ", each when held
    QString avatar(qsizetype i) const { return m_words.at(m_rows.at(i).avatar); }
    QString count(qsizetype i) const { return m_words.at(m_rows.at(i).count); } // empty when not held
    bool blacklisted(qsizetype i) const { return m_rows.at(i).flags & Row::Blacklisted; }
    // The record as the server listed it.
    json::value record(qsizetype i) const { return m_records.record(m_rows.at(i).record); }

    // The first user-perceived character of a text (a letter with its
    // combining marks, an emoji sequence), upper-cased; "?" for an empty text.
    static QString initial(const QString &text);

private:
    struct Row
    {
        enum : quint8 { HasName = 1, HasFin = 2, HasPhone = 4, Blacklisted = 8 };
        TextPool::Span name, fin, phone;
        quint32 avatar = 0; // in m_words
        quint32 count = 0;  // in m_words
        ListLoad::ReceivedRecords::Span record;
        quint8 flags = 0;
    };

    QList<Row> m_rows;
    TextPool m_texts;
    Vocabulary m_words;
    ListLoad::ReceivedRecords m_records;
};

// The rows of the customer list. Each load replaces them all (the server does
// the searching), so the model resets; the view creates only the delegates
// it shows and reuses them while scrolling.
class CustomerRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        AvatarRole,
        CountRole,
        BlacklistedRole,
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    void setRows(CustomerRowData rows);
    const CustomerRowData &all() const { return m_all; }

protected:
    QVariant value(int position, int role) const override;

private:
    CustomerRowData m_all;
};
