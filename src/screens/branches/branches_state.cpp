/*
 * Turns the server's branch records into card texts and sends one edited or new branch back. The
 * list's fetch() builds rows through fromRecord(), and each row keeps its raw record beside the
 * texts. editRow() hands that record to edit(), which fills the inputs and the id. save() checks
 * the name and sends body(), and the presence of the id decides between changing a branch and
 * adding one. A record that cannot be read fails the load before the shown rows are touched.
 */
#include "branches_state.h"

#include <cmath>
#include <limits>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "theme.h"

namespace {

// Shared by the count reader, fromRecord() and fetch(), so a broken answer gives the same message
// wherever it is found.
const QString unreadList = QStringLiteral("Filialların siyahısı oxunmadı");

// A count of the server: absent gives 0; anything but a whole number fails.
qint64 countAt(const json::value &record, std::string_view key)
{
    const json::value *v = Json::get(record, key);
    if (!v || v->is_null())
        return 0;
    if (v->is_int64())
        return v->get_int64();
    // An unsigned count above the qint64 maximum would turn negative in the cast, so it falls
    // through to the throw.
    if (v->is_uint64() && v->get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(v->get_uint64());
    // A count written as 12.0 is taken as 12, while 12.5 fails. The bound 9e15 lies just under
    // 2^53, so below it a double holds each whole number exactly and the cast stays in range.
    if (v->is_double() && std::isfinite(v->get_double()) && std::trunc(v->get_double()) == v->get_double()
        && std::abs(v->get_double()) < 9e15)
        return qint64(v->get_double());
    throw AppError(unreadList);
}

// One extra phone as an input: a text trimmed, another value in its text
// form; an empty one is left out.
QStringList phonesAt(const json::value &record, std::string_view key)
{
    QStringList out;
    const json::value *v = Json::get(record, key);
    // A missing or malformed list gives no extra phones instead of failing, unlike a bad count.
    if (!v || !v->is_array())
        return out;
    for (const json::value &item : v->get_array()) {
        if (item.is_null())
            continue;
        // Trimming comes after the conversion, so a text of spaces alone ends up empty and is
        // dropped below.
        const QString text = (item.is_string() ? Json::str(item.get_string()) : Json::write(item)).trimmed();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

// Trims and drops blanks again because these texts come back from the inputs. With nothing left
// the result is an empty array, so body() still sends the key.
json::array phonesBody(const QStringList &phones)
{
    json::array out;
    for (const QString &p : phones)
        if (const QString t = p.trimmed(); !t.isEmpty())
            out.emplace_back(t.toStdString());
    return out;
}

json::string trimmed(const QString &text) { return json::string(text.trimmed().toStdString()); }

} // namespace

BranchRows::Row BranchRows::fromRecord(const json::value &record)
{
    if (!record.is_object())
        throw AppError(unreadList);
    Row r;
    // The whole record is kept because the sheet needs fields that no card text holds, such as the
    // city and the manager's data.
    r.record = record.get_object();
    // A missing id does not fail the load: the branch is still listed, but not editable.
    r.id = Json::integer(record, "id");
    r.name = Json::text(record, "name");
    const QString code = Json::text(record, "code");
    r.code = code.isEmpty() ? QStringLiteral("—") : code;
    QStringList parts;
    // The order here is the order on the card. A value of spaces alone is skipped, so the
    // separator appears only between two real parts.
    for (const char *key : {"address", "phone"})
        if (const QString t = Json::text(record, key); !t.trimmed().isEmpty())
            parts.append(t);
    r.line = parts.join(QStringLiteral(" · "));
    r.staff = QString::number(countAt(record, "staff_count")) + QStringLiteral(" işçi");
    r.contracts = QString::number(countAt(record, "contracts_count")) + QStringLiteral(" müqavilə");
    r.active = Json::isTrue(record, "is_active");
    return r;
}

// The position must lie inside m_rows, since QList::at() does no recovery. An unknown role gives
// an invalid QVariant.
QVariant BranchRows::value(int position, int role) const
{
    const Row *r = &m_rows.at(position);
    switch (role) {
    case NameRole:
        return r->name;
    case CodeRole:
        return r->code;
    case LineRole:
        return r->line;
    case StaffRole:
        return r->staff;
    case ContractsRole:
        return r->contracts;
    case ActiveRole:
        return r->active;
    // The same condition as in editRow(), so a card offers editing exactly when editRow() would
    // accept it.
    case EditableRole:
        return r->id.has_value();
    }
    return {};
}

QHash<int, QByteArray> BranchRows::roleNames() const
{
    return {{NameRole, "name"}, {CodeRole, "code"}, {LineRole, "line"}, {StaffRole, "staff"},
        {ContractsRole, "contracts"}, {ActiveRole, "active"}, {EditableRole, "editable"}};
}

void BranchRows::setRows(QList<Row> rows)
{
    // The size is an argument, so it is read before replaceAll() can run the callback that moves
    // the rows away.
    replaceAll(rows.size(), [&] { m_rows = std::move(rows); });
}

// Null when the row has no position. The pointer goes into m_rows, so it must not be kept across a
// setRows().
const BranchRows::Row *BranchRows::at(int row) const
{
    const int position = positionAt(row);
    return position < 0 ? nullptr : &m_rows.at(position);
}

// ---- the list

BranchesState::BranchesState(QObject *parent) : LoadState(parent) { reload(); }

QCoro::Task<LoadState::Phase> BranchesState::fetch(LoadTicket &ticket)
{
    const json::value answer = co_await ticket(Api::get(QStringLiteral("/branches")));
    const json::value *data = Json::get(answer, "data");
    if (!data || !data->is_array())
        throw AppError(unreadList);
    QList<BranchRows::Row> rows;
    // Rows gather in a local list first: if any record throws, m_rows still holds the previous
    // load.
    for (const json::value &record : data->get_array())
        rows.append(BranchRows::fromRecord(record));
    // Taken before the move, after which the local list can no longer tell.
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

// ---- the sheet

BranchEditor::BranchEditor(QObject *parent) : SendState(parent)
{
    connect(this, &SendState::closeRequested, this, &BranchEditor::saved);
}

void BranchEditor::setList(BranchesState *list)
{
    if (m_list == list)
        return;
    // A QPointer, so it turns null by itself if the list is destroyed first; editRow() tests for
    // that.
    m_list = list;
    // The list outlives a sheet closed meanwhile: it still says so and loads again.
    setOpener(list);
    Q_EMIT changed();
}

QString BranchEditor::title() const
{
    return isNew() ? QStringLiteral("Yeni filial") : QStringLiteral("Filialı redaktə et");
}

QString BranchEditor::passwordLabel() const
{
    return isNew() ? QStringLiteral("Parol") : QStringLiteral("Yeni parol (boş = dəyişmir)");
}

QString BranchEditor::saveLabel() const { return isNew() ? QStringLiteral("Əlavə et") : QStringLiteral("Yadda saxla"); }

// Without a list, a row or an id nothing is filled in, and the editor keeps its present state.
void BranchEditor::editRow(int row)
{
    if (!m_list)
        return;
    if (const BranchRows::Row *r = m_list->rows()->at(row); r && r->id)
        edit(r->record);
}

void BranchEditor::edit(const json::object &branch)
{
    // Setting the id is what turns the sheet from adding to editing: the titles, the labels and
    // the request follow it.
    m_id = Json::integer(branch, "id");
    m_name = Json::text(branch, "name");
    m_code = Json::text(branch, "code");
    m_address = Json::text(branch, "address");
    m_city = Json::text(branch, "city");
    m_phone = Json::text(branch, "phone");
    m_voen = Json::text(branch, "voen");
    m_managerName = Json::text(branch, "manager_name");
    m_managerVoen = Json::text(branch, "manager_voen");
    m_managerAddress = Json::text(branch, "manager_address");
    m_managerPhone = Json::text(branch, "manager_phone");
    m_managerEmail = Json::text(branch, "manager_email");
    // No password is taken from the record; an empty one means no change.
    m_password.clear();
    m_phones.setTexts(phonesAt(branch, "phones"));
    m_managerPhones.setTexts(phonesAt(branch, "manager_phones"));
    // The sheet takes a missing is_active as active.
    const json::value *active = Json::get(branch, "is_active");
    // Only a boolean false switches it off; null or 0 still gives true.
    m_active = !active || !active->is_bool() || active->get_bool();
    Q_EMIT changed();
}

json::object BranchEditor::body() const
{
    json::object b;
    b["name"] = trimmed(m_name);
    b["code"] = trimmed(m_code);
    b["address"] = trimmed(m_address);
    b["city"] = trimmed(m_city);
    b["phone"] = trimmed(m_phone);
    b["phones"] = phonesBody(m_phones.texts());
    b["voen"] = trimmed(m_voen);
    b["manager_name"] = trimmed(m_managerName);
    b["manager_voen"] = trimmed(m_managerVoen);
    b["manager_address"] = trimmed(m_managerAddress);
    b["manager_phone"] = trimmed(m_managerPhone);
    b["manager_phones"] = phonesBody(m_managerPhones.texts());
    b["manager_email"] = trimmed(m_managerEmail);
    // The password is neither trimmed nor sent as an empty text: spaces typed in it count, and
    // without one the key is left out altogether.
    if (!m_password.isEmpty())
        b["manager_password"] = json::string(m_password.toStdString());
    b["is_active"] = m_active;
    return b;
}

void BranchEditor::save()
{
    if (busy())
        return;
    // An empty name becomes a refusal tied to its field; otherwise the check receives the finished
    // body. A true answer ends the save before any request.
    if (refuses(m_name.trimmed().isEmpty()
                ? Checked::refuse(QStringLiteral("nameField"), QStringLiteral("Filial adı lazımdır"))
                : Checked(body())))
        return;
    fireAndForget(send(body()));
}

QCoro::Task<bool> BranchEditor::send(json::object body)
{
    // The sheet can be destroyed while the request is under way, so members may be touched after
    // the await only when this guard still holds.
    Alive alive(this);
    const std::optional<qint64> id = m_id;
    Options options;
    options.success = id ? QStringLiteral("Filial yeniləndi") : QStringLiteral("Filial əlavə edildi");
    // With id 7 this is a PATCH to /branches/7, without an id a POST to /branches.
    QCoro::Task<bool> sending = SendState::send(id
            ? Change {QStringLiteral("PATCH"), QStringLiteral("/branches/") + QString::number(*id), body}
            : Change {QStringLiteral("POST"), QStringLiteral("/branches"), body},
        std::move(options));
    const bool sent = co_await std::move(sending);
    // After a failure the password stays, so a second press sends the same input again.
    if (sent && alive)
        m_password.clear();
    co_return sent;
}
