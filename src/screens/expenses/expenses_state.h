#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"
#include "send_state.h"

// What the list shows of one expense, read when the list arrives.
struct ExpenseRow
{
    std::optional<qint64> id; // only an integer id can be deleted
    QString title;            // label (or code) → payee  [code]
    QString detail;           // spent_at · note · created_by, the ones not blank
    QString amountText;
    QString confirmText; // the delete dialog's question

    // Throws AppError when the amount is anything but a number.
    static ExpenseRow fromRecord(const json::value &record);
};

class ExpenseRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { ExpenseIdRole = Qt::UserRole + 1, CanDeleteRole, TitleRole, DetailRole, AmountRole, ConfirmRole };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;
    const QList<ExpenseRow> &rows() const { return m_rows; }
    void setRows(QList<ExpenseRow> rows);

protected:
    QVariant value(int position, int role) const override;

private:
    QList<ExpenseRow> m_rows;
};

// The operating expenses of a period: the total the server computes, one
// line per expense, the quick periods, deletion, and the branch list the add
// sheet offers.
class ExpensesState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY resultChanged)
    Q_PROPERTY(ExpenseRows *rows READ rows CONSTANT)
    Q_PROPERTY(QString rangeStart READ rangeStart NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeEnd READ rangeEnd NOTIFY rangeChanged)
    // The chips in order: the period's key for quick(), and its name.
    Q_PROPERTY(QList<Choice> quickPeriods READ quickPeriods CONSTANT)
    // The branches of /branches that take expenses (the id, and the name), for
    // a user who works across branches.
    Q_PROPERTY(QList<Choice> branches READ branches NOTIFY branchesChanged)

public:
    // Starts the first load (this month up to now) and, for a user who works
    // across branches, the branch list beside it.
    explicit ExpensesState(QObject *parent = nullptr);

    bool busy() const { return m_send->busy(); }
    QString totalText() const;
    ExpenseRows *rows() { return &m_rows; }
    QString rangeStart() const { return m_start.toString(Qt::ISODate); }
    QString rangeEnd() const { return m_end.toString(Qt::ISODate); }
    QList<Choice> quickPeriods() const;
    QList<Choice> branches() const { return m_branches; }

    // The first and last day of a quick period ("month", "week", "year") at
    // the moment `now`; nothing for another key.
    static std::optional<std::pair<QDate, QDate>> quickRange(const QString &key, const QDateTime &now);

    // A chip: the period up to now, then a load.
    Q_INVOKABLE void quick(const QString &key);
    // "Sil" in the confirmation: deletes the expense, then loads again.
    Q_INVOKABLE void remove(qint64 id);

Q_SIGNALS:
    void busyChanged();
    void resultChanged();
    void rangeChanged();
    void branchesChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // The red toast; the last result stays shown.
    void failed(const QString &text) override;

private:
    QCoro::Task<> loadBranches();

    // Deletions: the confirmation closed before sending, so the screen
    // reports them; one at a time.
    SendState *m_send;
    QDate m_start, m_end;
    double m_total = 0;
    ExpenseRows m_rows;
    QList<Choice> m_branches;
};

// The add sheet's fields while it is open, its checks and its one request,
// sent as SendState sends. Each opening makes a new one: rent, today, the
// frame's branch.
class ExpenseForm : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    // The categories in the dropdown's order: the code, and the name.
    Q_PROPERTY(QList<Choice> categories READ categories CONSTANT)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY changed)
    Q_PROPERTY(QString payee MEMBER m_payee NOTIFY changed)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    // The day of spending as year-month-day, and the button's text.
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QString lastDay READ lastDay CONSTANT)
    // The branch list of the screen; the dropdown shows when it may be used.
    Q_PROPERTY(QList<Choice> branches READ branches WRITE setBranches NOTIFY changed)
    Q_PROPERTY(bool showBranch READ showBranch NOTIFY changed)
    Q_PROPERTY(int branchIndex READ branchIndex WRITE setBranchIndex NOTIFY changed)
    Q_PROPERTY(bool sending READ busy NOTIFY busyChanged)
    // The expenses screen, whose toast follows an added expense.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY changed)

public:
    explicit ExpenseForm(QObject *parent = nullptr);

    static QList<Choice> categories();
    int categoryIndex() const { return m_category; }
    void setCategoryIndex(int index);
    QString category() const;
    QString date() const { return m_date.toString(Qt::ISODate); }
    void setDate(const QString &date);
    QString dateText() const { return QStringLiteral("Tarix: ") + date(); }
    QString firstDay() const { return QStringLiteral("2020-01-01"); }
    QString lastDay() const { return QStringLiteral("2100-01-01"); }
    QList<Choice> branches() const { return m_branches; }
    void setBranches(const QList<Choice> &branches);
    bool showBranch() const;
    int branchIndex() const;
    void setBranchIndex(int index);
    std::optional<qint64> branchId() const { return m_branch; }
    bool sending() const { return busy(); }

    // The body that "Əlavə et" sends, or the check's refusal when it fails.
    Checked check() const;

    // "Əlavə et": checks, sends, and on success says saved().
    Q_INVOKABLE void submit();
    // Answers whether the expense was taken.
    QCoro::Task<bool> send();

Q_SIGNALS:
    void changed();
    // The expense was added: the sheet closes (closeRequested).
    void saved();

private:
    int m_category = 0;
    QString m_amount, m_payee, m_code, m_note;
    QDate m_date;
    QList<Choice> m_branches;
    std::optional<qint64> m_branch;
};
