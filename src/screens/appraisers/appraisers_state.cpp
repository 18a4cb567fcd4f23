/*
 * Turns the server's list of appraisers into card rows and sends additions, edits and deletions
 * back. A load builds the whole list before the model is touched, so a single unreadable record
 * leaves the old rows in place. The editor copies a row's values instead of pointing at it, so a
 * reload behind the open dialog cannot change what is being typed. Whether a save creates or
 * changes depends only on whether the editor holds an id.
 */
#include "appraisers_state.h"

#include <QUrl>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "theme.h"
#include "session.h"
#include "permissions.h"

namespace {

// A text at a key; empty when absent or not a text.
QString textAt(const json::value &record, std::string_view key) { return Json::text(record, key); }

} // namespace

AppraiserRow AppraiserRow::fromRecord(const json::value &record)
{
    if (!record.is_object())
        throw AppError(QStringLiteral("Zərgərlərin siyahısı oxunmadı"));
    AppraiserRow r;
    r.id = Json::integer(record, "id");
    r.name = textAt(record, "name");
    r.phone = textAt(record, "phone");
    r.notes = textAt(record, "notes");
    const json::value *active = Json::get(record, "is_active");
    // Null counts as absent here; with another value present Json::isTrue() decides, so false
    // gives an inactive row.
    r.active = !active || active->is_null() || Json::isTrue(record, "is_active");
    if (!r.phone.isEmpty())
        r.phoneLine = QStringLiteral("☎  ") + r.phone;
    r.confirmTitle = QLatin1Char('"') + r.name + QStringLiteral("\" silinsin?");
    r.menuName = QStringLiteral("Əməliyyatlar: ") + r.name;
    return r;
}

QVariant AppraiserRows::value(int position, int role) const
{
    const AppraiserRow *r = &m_rows.at(position);
    switch (role) {
    case IdRole:
        // A row without an id gives an invalid QVariant, which QML sees as undefined; EditableRole
        // says the same as a plain bool.
        return r->id ? QVariant(*r->id) : QVariant();
    case EditableRole:
        return r->id.has_value();
    case NameRole:
        return r->name;
    case PhoneLineRole:
        return r->phoneLine;
    case NotesRole:
        return r->notes;
    case ActiveRole:
        return r->active;
    case ConfirmRole:
        return r->confirmTitle;
    case MenuNameRole:
        return r->menuName;
    }
    return {};
}

QHash<int, QByteArray> AppraiserRows::roleNames() const
{
    return {{IdRole, "appraiserId"}, {EditableRole, "editable"}, {NameRole, "name"}, {PhoneLineRole, "phoneLine"},
        {NotesRole, "notes"}, {ActiveRole, "active"}, {ConfirmRole, "confirmTitle"}, {MenuNameRole, "menuName"}};
}

void AppraiserRows::setRows(QList<AppraiserRow> rows)
{
    // The count is read before the lambda moves the rows out; replaceAll() decides when that
    // happens.
    replaceAll(rows.size(), [&] { m_rows = std::move(rows); });
}

// Takes the view's row, which positionAt() turns into an index of m_rows, negative when there is
// none. The pointer goes stale at the next setRows(), so use it at once or copy from it.
const AppraiserRow *AppraiserRows::at(int row) const
{
    const int position = positionAt(row);
    return position < 0 ? nullptr : &m_rows.at(position);
}

// ---- the screen

AppraisersState::AppraisersState(QObject *parent) : LoadState(parent), m_send(new SendState(this))
{
    m_send->setOpener(this);
    // canManage() is worked out at each read, so bindings learn of a changed session only through
    // this signal.
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &AppraisersState::canManageChanged);
    reload();
}

bool AppraisersState::canManage() const { return Permissions::can(QStringLiteral("contracts.create")); }

QString AppraisersState::pathFor(const QString &search)
{
    QString path = QStringLiteral("/appraisers?active_only=0");
    // Encoding keeps the text inside its parameter: "a&b" is sent as a%26b. The encoded bytes are
    // plain ASCII, so fromLatin1() loses nothing.
    if (!search.isEmpty())
        path += QStringLiteral("&q=") + QString::fromLatin1(QUrl::toPercentEncoding(search));
    return path;
}

void AppraisersState::submitSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed != m_search) {
        m_search = trimmed;
        Q_EMIT searchChanged();
    }
    // Runs for an unchanged text too, so Enter also refreshes the list.
    reload();
}

QCoro::Task<LoadState::Phase> AppraisersState::fetch(LoadTicket &ticket)
{
    const json::value answer = co_await ticket(Api::get(pathFor(m_search)));
    QList<AppraiserRow> rows;
    // Absent or null data is an empty list; data of another kind is an error.
    if (const json::value *data = Json::get(answer, "data"); data && !data->is_null()) {
        if (!data->is_array())
            throw AppError(QStringLiteral("Zərgərlərin siyahısı oxunmadı"));
        for (const json::value &record : data->get_array())
            rows.append(AppraiserRow::fromRecord(record));
    }
    // Asked before the move, after which rows no longer tells whether the answer was empty.
    const bool none = rows.isEmpty();
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}

void AppraisersState::failed(const QString &text)
{
    toast(text, true);
    // The phase follows from the rows still held, so a failed first load ends as Empty.
    setPhase(m_rows.count() == 0 ? Empty : Shown);
}

void AppraisersState::remove(int row)
{
    const AppraiserRow *r = m_rows.at(row);
    if (!r || !r->id)
        return;
    // The path holds its own copy of the id, so the pending request does not depend on a row that
    // a reload may replace.
    const QString path = QStringLiteral("/appraisers/") + QString::number(*r->id);
    fireAndForget(
        m_send->sendDeletion(path, {.success = QStringLiteral("Silindi")}));
}

// ---- the dialog

AppraiserEditor::AppraiserEditor(QObject *parent) : SendState(parent)
{
    connect(this, &SendState::closeRequested, this, &AppraiserEditor::saved);
}

QString AppraiserEditor::title() const
{
    return isNew() ? QStringLiteral("Yeni zərgər") : QStringLiteral("Zərgər düzəlişi");
}

void AppraiserEditor::editRow(AppraisersState *list, int row)
{
    if (!list)
        return;
    if (const AppraiserRow *r = list->rows()->at(row))
        edit(*r);
}

void AppraiserEditor::edit(const AppraiserRow &row)
{
    m_id = row.id;
    m_name = row.name;
    m_phone = row.phone;
    m_notes = row.notes;
    m_active = row.active;
    // Sent once, after all the fields are set, so that no binding reads a half-filled form.
    Q_EMIT changed();
}

SendState::Checked AppraiserEditor::check() const
{
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        return Checked::refuse(QStringLiteral("nameField"), QStringLiteral("Ad soyad ata adı boş ola bilməz"));
    json::object body;
    body["name"] = name.toStdString();
    body["phone"] = m_phone.trimmed().toStdString();
    body["notes"] = m_notes.trimmed().toStdString();
    body["is_active"] = m_active;
    return body;
}

void AppraiserEditor::save()
{
    // A second press while a request is under way is dropped, so it cannot store the appraiser
    // twice.
    if (busy())
        return;
    Checked checked = check();
    if (refuses(checked))
        return;
    fireAndForget(send(std::move(*checked.body)));
}

// Not a coroutine itself: it hands on the task of the base. With id 7 the body goes as PATCH to
// /appraisers/7, without an id as POST to /appraisers.
QCoro::Task<bool> AppraiserEditor::send(json::object body)
{
    const std::optional<qint64> id = m_id;
    Options options;
    // No message: the dialog closes; the list follows the change by itself.
    options.readyAgain = true;
    return SendState::send(id
            ? Change {QStringLiteral("PATCH"), QStringLiteral("/appraisers/") + QString::number(*id), body}
            : Change {QStringLiteral("POST"), QStringLiteral("/appraisers"), body},
        std::move(options));
}
