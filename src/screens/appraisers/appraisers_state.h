#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"
#include "send_state.h"

// What a card shows of one appraiser, and what the editor starts from.
struct AppraiserRow
{
    std::optional<qint64> id; // only an integer id can be edited or deleted
    QString name;
    QString phone;
    QString notes;
    bool active = true;   // an absent is_active counts as active
    QString phoneLine;    // "☎  " and the phone; empty without one
    QString confirmTitle; // the delete dialog's title
    QString menuName;     // what a screen reader reads its menu button as: "Əməliyyatlar: <name>"

    static AppraiserRow fromRecord(const json::value &record);
};

class AppraiserRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { IdRole = Qt::UserRole + 1, EditableRole, NameRole, PhoneLineRole, NotesRole, ActiveRole, ConfirmRole,
        MenuNameRole };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<AppraiserRow> rows);
    const AppraiserRow *at(int row) const;

protected:
    QVariant value(int position, int role) const override;

private:
    QList<AppraiserRow> m_rows;
};

// The appraisers, active and inactive, searched on the server by the text
// submitted last; deletion after the view's confirmation.
class AppraisersState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppraiserRows *rows READ rows CONSTANT)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY canManageChanged)

public:
    // Starts the first load, with no search text.
    explicit AppraisersState(QObject *parent = nullptr);

    AppraiserRows *rows() { return &m_rows; }
    QString search() const { return m_search; }
    bool canManage() const;

    // The list's request: active_only first, `q` (encoded) only for a text.
    static QString pathFor(const QString &search);

    // Enter in the search field: its trimmed text becomes the search text.
    Q_INVOKABLE void submitSearch(const QString &text);
    // "Sil" confirmed for the row at this position.
    Q_INVOKABLE void remove(int row);

Q_SIGNALS:
    void searchChanged();
    void canManageChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // A red toast; the rows stay as they were.
    void failed(const QString &text) override;

private:
    // Deletions (the confirmation closed before sending): one at a time.
    SendState *m_send;
    AppraiserRows m_rows;
    QString m_search;
};

// The add and edit dialog's fields while it is open, its check and its one
// request, sent as SendState sends. Made anew for each opening.
class AppraiserEditor : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY changed)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool saving READ busy NOTIFY busyChanged)

public:
    explicit AppraiserEditor(QObject *parent = nullptr);

    bool isNew() const { return !m_id; }
    QString title() const;
    bool saving() const { return busy(); }

    // Starts from the listed appraiser at this position (nothing outside the list).
    Q_INVOKABLE void editRow(AppraisersState *list, int row);
    void edit(const AppraiserRow &row);

    // The body "Yadda saxla" sends, or the refusal of a blank name.
    Checked check() const;

    // "Yadda saxla": checks, sends, and on success says saved().
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    // Stored: the dialog closes with true, without a message.
    void saved();

private:
    QCoro::Task<bool> send(json::object body);

    std::optional<qint64> m_id;
    QString m_name, m_phone, m_notes;
    bool m_active = true;
};
