/*
 * Holds the values of the customer form, builds a JSON body from them and sends it as a new
 * customer or as an edit. The texts sit in one hash under their record keys; textKeys() seeds it,
 * and setRecord() refills it and turns edit mode on. The record has to be given before start(),
 * which asks for the branch list in create mode only. A save runs from saveTask() through check(),
 * which returns body() or the refusals, to store(), which writes the customer and then uploads a
 * new customer's images. Coroutines here test that the form is still alive before they touch its
 * members after a wait.
 */
#include "customer_create_state.h"
#include "customer_rules.h"
#include "api.h"
#include "branch_choice.h"
#include "async.h"
#include "record_fields.h"
#include "errors.h"
#include "readers.h"
#include "theme.h"
#include "session.h"
#include "permissions.h"

#include <QMetaProperty>
#include <QUrl>

using RecordFields::textAt;
using RecordFields::textOf;

// ---------------------------------------------------------------- the form

namespace {

const QString seriesKey = QStringLiteral("passport_series");
const QString finKey = QStringLiteral("fin");

// The fields read in capitals.
bool inCapitals(const QString &key) { return key == seriesKey || key == finKey; }

} // namespace

CustomerCreateState::CustomerCreateState(QObject *parent) : SendState(parent), m_images(new AttachmentsController(this))
{
    connect(this, &SendState::busyChanged, this, &CustomerCreateState::savingChanged);
    connect(this, &SendState::closeRequested, this, &CustomerCreateState::saved);
    // Seeds the hash with every key, because setField() ignores a key that it does not find there.
    for (const char *key : textKeys())
        m_fields.insert(QString::fromLatin1(key), QString());
    // An extra phone edited: its refusal goes; one added or removed
    // numbers the fields anew, so that none of their refusals still holds.
    connect(&m_phones, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from) { clearRefusal(QStringLiteral("extraPhone_%1").arg(from.row())); });
    // With extraPhone_2 refused and row 0 removed, that phone becomes row 1, so the old key would
    // mark another field. keys() returns a copy, so clearing inside the loop does not disturb the
    // walk.
    const auto renumbered = [this] {
        const QStringList fields = refusals().keys();
        for (const QString &f : fields)
            if (f.startsWith(QLatin1String("extraPhone_")))
                clearRefusal(f);
    };
    connect(&m_phones, &QAbstractItemModel::rowsInserted, this, renumbered);
    connect(&m_phones, &QAbstractItemModel::rowsRemoved, this, renumbered);
}

// These keys must match the Q_PROPERTY names of CustomerFormFields, since fields() hands them to
// set(). They also name the members read from the record in setRecord().
const QList<const char *> &CustomerCreateState::textKeys()
{
    static const QList<const char *> keys {"first_name", "last_name", "middle_name", "fin", "passport_series",
        "passport_number", "phone", "address", "factual_address", "passport_issued_by", "callmebot_phone",
        "callmebot_apikey"};
    return keys;
}

// Finds the field through the meta-object by its property name, not its C++ member name:
// "first_name" works, "firstName" gives -1 and so false.
bool CustomerFormFields::set(const char *key, const QString &text)
{
    const QMetaObject &meta = staticMetaObject;
    const int at = meta.indexOfProperty(key);
    return at >= 0 && meta.property(at).writeOnGadget(this, text);
}

// A record that is not valid is only stored: the fields and the mode stay as they were.
void CustomerCreateState::setCustomer(const PageRecord &customer)
{
    m_customer = customer;
    if (customer.valid())
        setRecord(customer.value());
}

// Texts are taken as the record has them, without raising them to capitals; body() does that for
// the FİN and the series when it builds the save.
void CustomerCreateState::setRecord(const json::value &record)
{
    m_editRecord = true;
    m_editId = textAt(record, "id");
    for (const char *key : textKeys())
        m_fields.insert(QString::fromLatin1(key), textAt(record, key));

    QStringList phones;
    // Anything but an array counts as no phones, and blank entries are skipped. setTexts() runs
    // even for an empty list, so phones entered earlier do not stay.
    if (const json::value *list = Json::get(record, "phones"); list && list->is_array())
        for (const json::value &p : list->get_array()) {
            const QString text = textOf(p).trimmed();
            if (!text.isEmpty())
                phones << text;
        }
    m_phones.setTexts(phones);

    // Cleared first, so that a record with a missing or unreadable date does not keep the date set
    // before it.
    m_issueDate = QDate();
    const QString issued = textAt(record, "passport_issue_date").trimmed();
    if (!issued.isEmpty())
        if (const std::optional<QDateTime> moment = Readers::isoDateTime(issued))
            m_issueDate = moment->date(); // a moment with a zone is taken in UTC

    // Only an explicit false turns the switch off; a missing key, a null or a value of another
    // type leaves it on.
    const json::value *notify = Json::get(record, "notify_enabled");
    m_notify = !(notify && notify->is_bool() && !notify->get_bool());

    // Emitted after all members are set, so a handler sees the whole record. The branches are
    // announced too, because branchChoice() depends on the mode.
    Q_EMIT modeChanged();
    Q_EMIT fieldsChanged();
    Q_EMIT issueDateChanged();
    Q_EMIT notifyEnabledChanged();
    Q_EMIT branchesChanged();
}

QString CustomerCreateState::title() const
{
    return editMode() ? QStringLiteral("Müştəri düzəlişi") : QStringLiteral("Yeni müştəri");
}

QString CustomerCreateState::buttonText() const
{
    return editMode() ? QStringLiteral("Yadda saxla") : QStringLiteral("Əlavə et");
}

// Built anew from the hash on each read, so changing the returned copy does not change the form;
// edits go through setField().
CustomerFormFields CustomerCreateState::fields() const
{
    CustomerFormFields out;
    for (const char *key : textKeys())
        out.set(key, m_fields.value(QString::fromLatin1(key)));
    return out;
}

void CustomerCreateState::setField(const QString &key, const QString &text)
{
    auto it = m_fields.find(key);
    if (it == m_fields.end())
        return;
    // Capitals come before the comparison: typing "a" over a held "A" is no change and emits
    // nothing.
    const QString value = inCapitals(key) ? text.toUpper() : text;
    if (*it == value)
        return;
    *it = value;
    // The key must be spelled as check() spells it, "field_" and the record key, or the mark would
    // stay on an edited field.
    clearRefusal(QStringLiteral("field_") + key);
    Q_EMIT fieldsChanged();
}

QString CustomerCreateState::issueDate() const
{
    return m_issueDate.isValid() ? m_issueDate.toString(Qt::ISODate) : QString();
}

QString CustomerCreateState::issueDateText() const
{
    return m_issueDate.isValid() ? m_issueDate.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

// An empty text is invalid as well, so this can replace a date but not clear it.
void CustomerCreateState::setIssueDate(const QString &isoDate)
{
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    if (!d.isValid() || d == m_issueDate)
        return;
    m_issueDate = d;
    Q_EMIT issueDateChanged();
}

// For a day in 2030 without an issue date, last is 1 January 2031 and initial is 1 January 2010.
CustomerCreateState::PickerDates CustomerCreateState::pickerDates(const QDate &today, const QDate &issueDate)
{
    return {QDate(1950, 1, 1), QDate(today.year() + 1, 1, 1),
        issueDate.isValid() ? issueDate : QDate(today.year() - 20, 1, 1)};
}

QString CustomerCreateState::pickerFirstDate() const
{
    return pickerDates(QDate::currentDate(), m_issueDate).first.toString(Qt::ISODate);
}

QString CustomerCreateState::pickerLastDate() const
{
    return pickerDates(QDate::currentDate(), m_issueDate).last.toString(Qt::ISODate);
}

QString CustomerCreateState::pickerInitialDate() const
{
    return pickerDates(QDate::currentDate(), m_issueDate).initial.toString(Qt::ISODate);
}

void CustomerCreateState::setNotifyEnabled(bool on)
{
    if (on == m_notify)
        return;
    m_notify = on;
    Q_EMIT notifyEnabledChanged();
}

bool CustomerCreateState::branchChoice() const { return !editMode() && !m_branches.isEmpty(); }

QList<Choice> CustomerCreateState::branches() const
{
    QList<Choice> out;
    for (const Branch &b : m_branches)
        out.append(Choice {b.id, b.name});
    return out;
}

// The loop condition tests m_branch first, so with no choice the loop never runs and the result is
// -1.
int CustomerCreateState::branchIndex() const
{
    for (qsizetype i = 0; m_branch && i < m_branches.size(); ++i)
        if (m_branches.at(i).id == *m_branch)
            return int(i);
    return -1;
}

// The position counts in the order of branches(), which lists m_branches unfiltered; a position
// outside it, such as -1, is ignored.
void CustomerCreateState::chooseBranch(int position)
{
    if (position < 0 || position >= m_branches.size())
        return;
    m_branch = m_branches.at(position).id;
    Q_EMIT branchesChanged();
}

QString CustomerCreateState::callMeBotNumber() { return QStringLiteral("+34 644 87 21 57"); }

// Text keys are sent even when empty, as is the phones array, while passport_issue_date and
// branch_id are left out when there is no value. Keys go out in the order they are inserted, so
// moving a put() changes the order of the body.
json::object CustomerCreateState::body() const
{
    // Trims the text and raises capitals again, since setRecord() stores texts that never passed
    // through setField().
    auto put = [&](json::object &o, const char *key) {
        const QString k = QString::fromLatin1(key);
        const QString text = m_fields.value(k).trimmed();
        o[key] = (inCapitals(k) ? text.toUpper() : text).toStdString();
    };
    json::object o;
    for (const char *key :
        {"first_name", "last_name", "middle_name", "fin", "passport_series", "passport_number", "phone"})
        put(o, key);
    json::array phones;
    for (const QString &p : m_phones.texts())
        if (const QString t = p.trimmed(); !t.isEmpty())
            phones.push_back(json::string(t.toStdString()));
    o["phones"] = std::move(phones);
    for (const char *key : {"address", "factual_address", "passport_issued_by"})
        put(o, key);
    if (m_issueDate.isValid())
        o["passport_issue_date"] = m_issueDate.toString(Qt::ISODate).toStdString();
    put(o, "callmebot_phone");
    put(o, "callmebot_apikey");
    o["notify_enabled"] = m_notify;
    // The branch is sent only in create mode, so an edit never moves a customer to another branch.
    if (!editMode() && m_branch)
        o["branch_id"] = *m_branch;
    return o;
}

// Runs once at most. In edit mode it is marked as started too, so a further call does not load the
// branches either.
void CustomerCreateState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!editMode() && Permissions::allBranches())
        fireAndForget(loadBranches()); // a failure leaves the form without the dropdown
}

QCoro::Task<> CustomerCreateState::loadBranches()
{
    Alive alive(this);
    const Payload answer = co_await Api::get(QStringLiteral("/branches"));
    // The page may have closed or received a record during the wait. The alive test must come
    // first, because editMode() reads a member.
    if (!alive || editMode())
        co_return;
    QList<Branch> list;
    if (const json::array *branches = answer.list())
        for (const json::value &b : *branches)
            if (BranchChoice::offered(b)) // a paused branch takes no new customer
                list.append(Branch {*Json::integer(b, "id"), textAt(b, "name")});
    m_branches = std::move(list);
    // The branch of the frame, when the dropdown can show it: a branch is
    // sent only as the dropdown shows it.
    m_branch = Session::branchId();
    // branchIndex() looks in the new m_branches, so the list must be stored before this test. A
    // session branch that is not listed is dropped, and check() then asks for a choice.
    if (branchIndex() < 0)
        m_branch.reset();
    Q_EMIT branchesChanged();
}

void CustomerCreateState::save() { fireAndForget(saveTask()); }

SendState::Checked CustomerCreateState::check() const
{
    // A missing name ends the check at once, before the other rules run. With both names empty,
    // the refusal goes to last_name.
    const bool noLast = field(QStringLiteral("last_name")).trimmed().isEmpty();
    if (noLast || field(QStringLiteral("first_name")).trimmed().isEmpty())
        return Checked::refuse(
            QStringLiteral("field_") + (noLast ? QStringLiteral("last_name") : QStringLiteral("first_name")),
            QStringLiteral("Ad və soyad mütləqdir"));
    // What a customer cannot have, each on its field, in the form's order:
    // the first one's words in the toast.
    QList<Refusal> refused;
    const auto take = [&](const QString &field, const std::optional<QString> &refusal) {
        if (refusal)
            refused.append(Refusal {field, *refusal});
    };
    take(QStringLiteral("field_fin"), CustomerRules::finRefusal(field(finKey)));
    take(QStringLiteral("field_passport_series"), CustomerRules::seriesRefusal(field(seriesKey)));
    take(QStringLiteral("field_passport_number"),
        CustomerRules::documentNumberRefusal(field(QStringLiteral("passport_number"))));
    take(QStringLiteral("field_phone"), CustomerRules::phoneRefusal(field(QStringLiteral("phone"))));
    // Numbered by position in texts(), as the constructor's handlers clear these refusals by row
    // number.
    const QStringList extra = m_phones.texts();
    for (qsizetype i = 0; i < extra.size(); ++i)
        take(QStringLiteral("extraPhone_%1").arg(i), CustomerRules::phoneRefusal(extra.at(i)));
    take(
        QStringLiteral("field_callmebot_phone"), CustomerRules::phoneRefusal(field(QStringLiteral("callmebot_phone"))));
    // The dropdown is shown with nothing in it (all branches in the frame):
    // the customer is not left to a branch the form does not show.
    if (branchChoice() && !m_branch)
        refused.append(Refusal {QStringLiteral("branchBox"), QStringLiteral("Filial seçin")});
    // takeFirst() also removes the refusal from the list, so it has to run before the rest is
    // moved into more. With the FİN and the phone refused, checked holds field_fin and more holds
    // field_phone.
    if (!refused.isEmpty()) {
        Checked checked(refused.takeFirst());
        checked.more = std::move(refused);
        return checked;
    }
    return body();
}

QCoro::Task<bool> CustomerCreateState::saveTask()
{
    // A second press while a save is under way ends here, so one form does not send two customers.
    if (busy())
        co_return false;
    Checked checked = check();
    if (refuses(checked))
        co_return false;
    // The body is dereferenced without a test, which holds only after refuses() has let the check
    // through.
    const json::object sent = std::move(*checked.body);
    const bool editing = editMode();
    // The body and the mode are fixed at the press, so typing during the save does not alter what
    // is sent. store() takes both by value, so its coroutine keeps its own copies.
    Request request = [this, sent, editing]() { return store(sent, editing); };
    // A customer kept in the offline queue closes the form as a saved one
    // does; its toast says that it waits.
    QCoro::Task<bool> sending = send(std::move(request),
        {.success = editing ? QStringLiteral("Müştəri yeniləndi") : QStringLiteral("Müştəri əlavə edildi")});
    co_return co_await std::move(sending);
}

QCoro::Task<WriteResult> CustomerCreateState::store(json::object body, bool editing)
{
    Alive alive(this);
    WriteResult result;
    // Named by the name typed.
    ChangeAbout about;
    // Must come before the writes below, which move the body away.
    about.customer = ChangeAbout::nameOf(json::value(body));
    // After customer 42 was created and its images failed, the next press takes this branch and
    // sends a PUT to /customers/42, not a second POST.
    if (editing || m_createdId) {
        const QString id = editing ? m_editId : QString::number(*m_createdId);
        // The id is a text from the record, so it is encoded to stay one path segment: "a/b"
        // becomes "a%2Fb".
        const QString path = QStringLiteral("/customers/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
        about.kind = ChangeAbout::Kind::CustomerEdit;
        about.title = QStringLiteral("Müştəri məlumatlarının dəyişdirilməsi");
        QCoro::Task<WriteResult> writing = write({QStringLiteral("PUT"), path, std::move(body), false, about});
        result = co_await std::move(writing);
    } else {
        about.kind = ChangeAbout::Kind::NewCustomer;
        about.title = QStringLiteral("Yeni müştəri");
        QCoro::Task<WriteResult> writing
            = write({QStringLiteral("POST"), QStringLiteral("/customers"), std::move(body), false, about});
        result = co_await std::move(writing);
        // m_createdId belongs to the form, so it may be written only while the form lives; the
        // result is a local and can still be returned.
        if (!alive)
            co_return result;
        const json::value *id = Envelope::createdId(result.answer);
        // A text id was given offline: its images cannot go yet and are dropped.
        if (id && id->is_int64())
            m_createdId = id->get_int64();
    }
    if (!alive)
        co_return result;
    // Follows the PUT of a repeated press too, since editing is false there, so images still held
    // get another try. m_createdId is already set by now, so a failure here does not lose the new
    // customer's id.
    if (!editing && m_createdId && !m_images->isEmpty())
        co_await m_images->flush(QStringLiteral("customer"), *m_createdId);
    co_return result;
}
