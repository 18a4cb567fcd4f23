#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "phone_fields.h"
#include "json_util.h"
#include "list_rows.h"
#include "load_state.h"
#include "send_state.h"

// The branches in the server's order, each card's texts, and the record the
// edit sheet starts from.
class BranchRows : public ListRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { NameRole = Qt::UserRole + 1, CodeRole, LineRole, StaffRole, ContractsRole, ActiveRole, EditableRole };

    struct Row
    {
        json::object record;
        std::optional<qint64> id; // only a branch with an integer id can be edited
        QString name;
        QString code;        // `code`, or "—" without one
        QString line;        // address · phone, each only when not empty
        QString staff;       // "3 işçi"
        QString contracts;   // "12 müqavilə"
        bool active = false; // only is_active true counts here
    };

    using ListRows::ListRows;

    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    const Row *at(int row) const;

    // A card's texts; a record that is no object, or a count that is no
    // whole number, fails the load.
    static Row fromRecord(const json::value &record);

protected:
    QVariant value(int position, int role) const override;

private:
    QList<Row> m_rows;
};

// The branch list: loads on creation, after a save and on a pull-down.
class BranchesState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BranchRows *rows READ rows CONSTANT)

public:
    explicit BranchesState(QObject *parent = nullptr);

    BranchRows *rows() { return &m_rows; }

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;

private:
    BranchRows m_rows;
};

// The add and edit sheet's inputs while it is open, its one check and its one
// request, sent as SendState sends with the list as its opener. Made anew for
// each opening. The password is held only here, sent only when typed, and
// never handed back to the view.
class BranchEditor : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BranchesState *list READ list WRITE setList NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY changed)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY changed)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString voen MEMBER m_voen NOTIFY changed)
    Q_PROPERTY(QString managerName MEMBER m_managerName NOTIFY changed)
    Q_PROPERTY(QString managerVoen MEMBER m_managerVoen NOTIFY changed)
    Q_PROPERTY(QString managerAddress MEMBER m_managerAddress NOTIFY changed)
    Q_PROPERTY(QString managerPhone MEMBER m_managerPhone NOTIFY changed)
    Q_PROPERTY(QString managerEmail MEMBER m_managerEmail NOTIFY changed)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY changed)
    // The extra phone fields (the customer form's kind).
    Q_PROPERTY(PhoneFields *phones READ phones CONSTANT)
    Q_PROPERTY(PhoneFields *managerPhones READ managerPhones CONSTANT)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool saving READ busy NOTIFY busyChanged)

public:
    explicit BranchEditor(QObject *parent = nullptr);

    BranchesState *list() const { return m_list; }
    void setList(BranchesState *list);

    bool isNew() const { return !m_id; }
    QString title() const;
    QString passwordLabel() const;
    QString saveLabel() const;
    bool saving() const { return busy(); }
    PhoneFields *phones() { return &m_phones; }
    PhoneFields *managerPhones() { return &m_managerPhones; }

    // Starts from the listed branch at this row of the list.
    Q_INVOKABLE void editRow(int row);
    void edit(const json::object &branch);

    // The masked field's text; kept only for the body.
    Q_INVOKABLE void setPassword(const QString &text) { m_password = text; }

    // The body of POST and PATCH (the keys in the server's order).
    json::object body() const;

    // The main button: checks the name, sends, and on success says saved().
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    // Stored: the sheet closes.
    void saved();

private:
    QCoro::Task<bool> send(json::object body);

    QPointer<BranchesState> m_list;
    std::optional<qint64> m_id;
    QString m_name, m_code, m_address, m_city, m_phone, m_voen;
    QString m_managerName, m_managerVoen, m_managerAddress, m_managerPhone, m_managerEmail;
    QString m_password;
    PhoneFields m_phones, m_managerPhones;
    bool m_active = true;
};
