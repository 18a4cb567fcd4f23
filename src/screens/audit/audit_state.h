#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"

// A field an entry changed: its label and its value before and after, as
// shown ("—" for a side the entry does not have).
struct AuditChange
{
    Q_GADGET
    QML_VALUE_TYPE(auditChange)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString before MEMBER before)
    Q_PROPERTY(QString after MEMBER after)

public:
    QString label;
    QString before;
    QString after;

    bool operator==(const AuditChange &) const = default;
};

// A value an entry logged beside its changes: its label and the value as shown.
struct AuditDetail
{
    Q_GADGET
    QML_VALUE_TYPE(auditDetail)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    bool operator==(const AuditDetail &) const = default;
};

// The words and formats of the audit log's cards: the words are those of
// AuditWords (the dashboard's too), the colours the log's own.
namespace AuditText {

// "Yaratma", "Düzəliş", "Uzatma", "Hərrac", "Silinmə"; any other action as it comes.
QString actionLabel(const QString &action);
// The badge's text and background colours.
QColor actionColor(const QString &action);
QColor actionTint(const QString &action);
// "Müqavilə", "Ödəniş", ...; any other kind as it comes.
QString entityLabel(const QString &entity);
// The label of a logged field; a key without one as it is.
QString fieldLabel(const QString &key);
// amount, fee, opening, ... and every key that contains "amount".
bool isMoneyKey(const QString &key);
// A key whose values are never shown: one that names a secret (the rule of
// SecretKeys::isSecret).
bool isSecretKey(const QString &key);
// What is shown in place of a secret value that holds something; an empty
// text holds nothing and shows as a missing value.
QString mask();
bool isEmptyText(const json::value &v);
// A value in its plain text form: a text as it is, a number as written for a
// person, true/false, a list or map as JSON (its secret keys masked).
QString plainText(const json::value &v);
// A value of a detail row or of either side of a change line, as people read
// it (AuditWords::valueText): money as money, yes or no in words, days and
// times as the program writes them, a payment type, direction, category or
// status by its name, the plain text otherwise.
QString formatValue(const QString &key, const json::value &v);

} // namespace AuditText

// The cards of the audit log, read once when the list arrives (see ListLoad):
// per entry its badge, heading, time, user and address, and its change lines
// and detail rows with their values already masked and formatted.
class AuditRowData
{
public:
    // Throws AppError when the entry is not a map.
    void append(const json::value &record);
    [[noreturn]] static void notAList();
    void finish();

    qsizetype size() const { return m_rows.size(); }

    QString action(qsizetype i) const { return m_words.at(m_rows.at(i).action); }
    QString heading(qsizetype i) const { return m_texts.text(m_rows.at(i).heading); }
    QString time(qsizetype i) const; // day.month hour:minute in local time; empty when unreadable
    QString user(qsizetype i) const; // "—" without one
    QString ip(qsizetype i) const { return m_texts.text(m_rows.at(i).ip); }
    QList<AuditChange> changes(qsizetype i) const;
    QList<AuditDetail> details(qsizetype i) const;
    int changeCount(qsizetype i) const { return int(m_rows.at(i).changes); }
    int detailCount(qsizetype i) const { return int(m_rows.at(i).details); }

private:
    struct Line
    {
        quint32 key = 0;              // in m_words
        TextPool::Span first, second; // old and new, or the value
    };
    struct Row
    {
        quint32 action = 0; // in m_words
        TextPool::Span heading, createdAt, user, ip;
        quint32 firstLine = 0; // changes first, then details
        quint32 changes = 0, details = 0;
    };

    QList<Row> m_rows;
    QList<Line> m_lines;
    TextPool m_texts;
    Vocabulary m_words;
};

class AuditRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        ActionLabelRole = Qt::UserRole + 1,
        ActionColorRole,
        ActionTintRole,
        HeadingRole,
        TimeRole,
        UserRole,
        IpRole,
        ChangesRole,
        DetailsRole,
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;
    void setRows(AuditRowData rows);
    const AuditRowData &all() const { return m_all; }

protected:
    QVariant value(int position, int role) const override;

private:
    AuditRowData m_all;
};

// The server's log of actions (GET /audit), in its order.
class AuditState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuditRows *rows READ rows CONSTANT)

public:
    // Starts the first load.
    explicit AuditState(QObject *parent = nullptr);

    AuditRows *rows() { return &m_rows; }

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;

private:
    AuditRows m_rows;
};
