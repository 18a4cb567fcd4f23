/*
 * Keeps the chosen appraiser as an id plus a name over a list of JSON records, and runs the form
 * that creates a new one. The id decides which entry is shown, while the name is held separately
 * and can stand without an id. A quick add passes the choice to the dialog as its target; the
 * dialog posts the new record, and the answer comes back through the target, which lists and
 * selects it.
 */
#include "contract_choices.h"

#include "api.h"
#include "async.h"
#include "errors.h"
#include "qml_popup.h"
#include "theme.h"

#include <algorithm>

namespace {

// A record's value written as text: a text as it stands, a number as its digits.
QString textOf(const json::value *v) { return v ? Json::asText(*v) : QString(); }

} // namespace

// ---- AppraiserChoice

AppraiserChoice::AppraiserChoice(QObject *parent) : QObject(parent) { }

QList<Choice> AppraiserChoice::options() const
{
    QList<Choice> out {{QVariant(), placeholder()}};
    for (const json::value &r : m_records) {
        const std::optional<qint64> id = Json::integer(r, "id");
        // A record without an id is still listed, with a null value, so that entry i + 1 stays
        // record i for choose and currentIndex.
        out.append({id ? QVariant(*id) : QVariant(), textOf(Json::get(r, "name"))});
    }
    return out;
}

int AppraiserChoice::currentIndex() const
{
    // Without this check an empty id would equal that of a record lacking one, and that record
    // would show as chosen.
    if (!m_id)
        return -1;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (Json::integer(m_records[i], "id") == m_id)
            return int(i) + 1;
    return -1;
}

void AppraiserChoice::setRecords(const json::array &records)
{
    m_records = records;
    // The flag stays set once a stored name was given, so each later list is matched again by the
    // name held then. A stored " AB " becomes "ab" and finds a listed "Ab". With no match the id
    // stays empty but the name is kept.
    if (m_matchStoredName) {
        const QString wanted = m_name.trimmed().toLower();
        m_id.reset();
        for (const json::value &r : m_records)
            if (textOf(Json::get(r, "name")).toLower() == wanted) {
                m_id = Json::integer(r, "id");
                break;
            }
    }
    Q_EMIT changed();
}

// The id is looked up only by the next setRecords, so until then currentIndex gives -1.
void AppraiserChoice::setStoredName(const QString &name)
{
    m_matchStoredName = true;
    m_name = name;
    m_id.reset();
    Q_EMIT changed();
}

void AppraiserChoice::choose(int index)
{
    // Entry 3 is record 2, as the placeholder takes entry 0; an index outside the list clears the
    // choice like entry 0.
    if (index <= 0 || size_t(index) > m_records.size()) {
        m_id.reset();
        m_name.clear();
    } else {
        m_id = Json::integer(m_records[size_t(index) - 1], "id");
        m_name.clear();
        // The name of the first record with that id.
        for (const json::value &r : m_records)
            if (m_id && Json::integer(r, "id") == m_id) {
                m_name = Json::text(r, "name");
                break;
            }
    }
    Q_EMIT changed();
}

void AppraiserChoice::add(const json::value &record)
{
    m_records.push_back(record);
    // Sorting moves records, which the choice survives because it is held by id; a new record goes
    // after those of the same name.
    std::stable_sort(m_records.begin(), m_records.end(), [](const json::value &a, const json::value &b) {
        // By character codes, so that Ə comes after every Latin capital.
        return textOf(Json::get(a, "name")) < textOf(Json::get(b, "name"));
    });
    m_id = Json::integer(record, "id");
    m_name = textOf(Json::get(record, "name"));
    Q_EMIT changed();
}

void AppraiserChoice::quickAdd() { fireAndForget(quickAddTask()); }

QCoro::Task<> AppraiserChoice::quickAddTask()
{
    Alive alive(this);
    // The dialog hands a created appraiser straight to this choice.
    QVariantMap properties = m_dialogProperties;
    properties.insert(QStringLiteral("target"), QVariant::fromValue<QObject *>(this));
    // Owned by the form the choice belongs to, which the view made: the
    // dialog opens over its window and goes with it.
    co_await runPopup(parent() ? parent() : this, QStringLiteral("AppraiserDialog"), properties);
}

// ---- AppraiserDialogState

AppraiserDialogState::AppraiserDialogState(QObject *parent) : SendState(parent) { }

json::object AppraiserDialogState::body(const QString &name, const QString &phone)
{
    json::object o;
    o["name"] = name.trimmed().toStdString();
    o["phone"] = phone.trimmed().toStdString();
    o["is_active"] = true;
    return o;
}

void AppraiserDialogState::submit(const QString &name, const QString &phone)
{
    if (busy())
        return;
    // A name of blanks only is refused here, before anything is sent.
    if (refuses(name.trimmed().isEmpty() ? Checked::refuse(QStringLiteral("appraiserName"), m_emptyNameMessage)
                                         : Checked(body(name, phone))))
        return;
    fireAndForget(submitTask(name, phone));
}

QCoro::Task<bool> AppraiserDialogState::submitTask(QString name, QString phone)
{
    const json::object sent = body(name, phone);
    Options options;
    // No message: the dialog closes, with the record or queued.
    options.after = [this](WriteResult result) { return hand(std::move(result.answer)); };
    return send(Change {QStringLiteral("POST"), QStringLiteral("/appraisers"), sent, false,
                    ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Yeni zərgər")}},
        std::move(options));
}

QCoro::Task<> AppraiserDialogState::hand(json::value answer)
{
    // The record points into the answer, which this coroutine owns. The target takes its copy
    // before the signal, and is null when its form has gone.
    if (const json::object *record = Envelope::record(answer)) {
        if (m_target)
            m_target->add(json::value(*record));
        Q_EMIT created();
    } else
        Q_EMIT queued();
    co_return;
}
