#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "attachments.h"
#include "choice.h"
#include "json_util.h"
#include "page_record.h"
#include "phone_fields.h"
#include "send_state.h"

// The form's twelve text fields, each under its record key.
struct CustomerFormFields
{
    Q_GADGET
    QML_VALUE_TYPE(customerFormFields)
    Q_PROPERTY(QString first_name MEMBER firstName)
    Q_PROPERTY(QString last_name MEMBER lastName)
    Q_PROPERTY(QString middle_name MEMBER middleName)
    Q_PROPERTY(QString fin MEMBER fin)
    Q_PROPERTY(QString passport_series MEMBER passportSeries)
    Q_PROPERTY(QString passport_number MEMBER passportNumber)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString factual_address MEMBER factualAddress)
    Q_PROPERTY(QString passport_issued_by MEMBER passportIssuedBy)
    Q_PROPERTY(QString callmebot_phone MEMBER callMeBotPhone)
    Q_PROPERTY(QString callmebot_apikey MEMBER callMeBotApiKey)

public:
    QString firstName, lastName, middleName;
    QString fin;            // in capitals
    QString passportSeries; // in capitals
    QString passportNumber;
    QString phone;
    QString address, factualAddress;
    QString passportIssuedBy;
    QString callMeBotPhone, callMeBotApiKey;

    // Sets the field under a record key; false for a key that names none.
    bool set(const char *key, const QString &text);

    bool operator==(const CustomerFormFields &) const = default;
};
Q_DECLARE_METATYPE(CustomerFormFields)

// The customer form (create and edit): its fields, the issue date and its
// picker, the notification switch, the branch choice of create mode, the
// images collected for a new customer, and the save, sent as SendState sends.
class CustomerCreateState : public SendState, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The record to edit (set once by the page); none means create mode.
    Q_PROPERTY(PageRecord customer READ customer WRITE setCustomer NOTIFY modeChanged)
    Q_PROPERTY(bool editMode READ editMode NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY modeChanged)
    // The twelve text fields; the view reads each by its record key.
    Q_PROPERTY(CustomerFormFields fields READ fields NOTIFY fieldsChanged)
    Q_PROPERTY(PhoneFields *phones READ phones CONSTANT)
    // The issue date as an ISO text, empty when none is set; its text for the box.
    Q_PROPERTY(QString issueDate READ issueDate NOTIFY issueDateChanged)
    Q_PROPERTY(QString issueDateText READ issueDateText NOTIFY issueDateChanged)
    Q_PROPERTY(QString pickerFirstDate READ pickerFirstDate CONSTANT)
    Q_PROPERTY(QString pickerLastDate READ pickerLastDate CONSTANT)
    Q_PROPERTY(QString pickerInitialDate READ pickerInitialDate NOTIFY issueDateChanged)
    Q_PROPERTY(bool notifyEnabled READ notifyEnabled WRITE setNotifyEnabled NOTIFY notifyEnabledChanged)
    // Create mode, for a user of every branch, once /branches listed some.
    Q_PROPERTY(bool branchChoice READ branchChoice NOTIFY branchesChanged)
    // The branches offered (value: the id, text: the name) in the listed
    // order, and the position of the chosen one (-1: none).
    Q_PROPERTY(QList<Choice> branches READ branches NOTIFY branchesChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY branchesChanged)
    Q_PROPERTY(AttachmentsController *images READ images CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString callMeBotNumber READ callMeBotNumber CONSTANT)

public:
    explicit CustomerCreateState(QObject *parent = nullptr);

    // The text fields' keys in the order the body carries them.
    static const QList<const char *> &textKeys();

    PageRecord customer() const { return m_customer; }
    // A record given (an object) fills the form: edit mode.
    void setCustomer(const PageRecord &customer);
    // Fills the fields from a record: edit mode.
    void setRecord(const json::value &record);
    bool editMode() const { return m_editRecord; }
    QString title() const;
    QString buttonText() const;

    CustomerFormFields fields() const;
    QString field(const QString &key) const { return m_fields.value(key); }
    // A keystroke in a field; the FİN and the document series are kept in capitals.
    Q_INVOKABLE void setField(const QString &key, const QString &text);
    PhoneFields *phones() { return &m_phones; }

    QString issueDate() const;
    QString issueDateText() const;
    // A date chosen in the picker (ISO text); an unreadable one changes nothing.
    Q_INVOKABLE void setIssueDate(const QString &isoDate);

    // The picker's dates for a day: from 1 January 1950 to 1 January of the
    // next year, starting at the issue date or at 1 January twenty years back.
    struct PickerDates
    {
        QDate first, last, initial;
    };
    static PickerDates pickerDates(const QDate &today, const QDate &issueDate);
    QString pickerFirstDate() const;
    QString pickerLastDate() const;
    QString pickerInitialDate() const;

    bool notifyEnabled() const { return m_notify; }
    void setNotifyEnabled(bool on);

    bool branchChoice() const;
    QList<Choice> branches() const;
    int branchIndex() const;
    std::optional<qint64> chosenBranch() const { return m_branch; }
    Q_INVOKABLE void chooseBranch(int position);

    AttachmentsController *images() { return m_images; }
    bool saving() const { return busy(); }
    static QString callMeBotNumber();

    // The body of the save, in the record's key order.
    json::object body() const;
    // The checks of the save: the body, or what is refused, on its field.
    Checked check() const;

    // Starts the branch list in create mode (QML does it once the page is built).
    void start();
    void classBegin() override { }
    void componentComplete() override { start(); }

    // The main button.
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveTask();

Q_SIGNALS:
    void modeChanged();
    void fieldsChanged();
    void issueDateChanged();
    void notifyEnabledChanged();
    void branchesChanged();
    void savingChanged();
    // The save went through: the view closes the page with true.
    void saved();

private:
    QCoro::Task<> loadBranches();
    // The request of the save: the customer, then a new customer's images.
    QCoro::Task<WriteResult> store(json::object body, bool editing);

    struct Branch
    {
        qint64 id;
        QString name;
    };

    PageRecord m_customer;
    bool m_editRecord = false;        // a record was given: edit mode
    QString m_editId;                 // its id as text, for the path
    QHash<QString, QString> m_fields; // by key
    PhoneFields m_phones;
    QDate m_issueDate;
    bool m_notify = true;
    QList<Branch> m_branches;
    std::optional<qint64> m_branch;
    AttachmentsController *m_images;
    bool m_started = false;
    // The customer this form created, when its images then failed to upload:
    // a further press saves the changes to it instead of creating it again.
    std::optional<qint64> m_createdId;
};
