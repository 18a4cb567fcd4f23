/*
 * Reads the audit log into compact rows and serves them to the list one role at a time. append()
 * masks and formats an entry's values before storing them, and puts the texts into shared pools
 * that rows and lines refer to by span or index. The lines of all entries sit in one list, where a
 * row finds its own by a start and two counts. Labels, colours and times are worked out later, at
 * each read, from the stored keys and raw text. AuditState::fetch() loads the rows whole and moves
 * them into the model.
 */
#include "audit_state.h"

#include <QHash>
#include <cmath>

#include "audit_words.h"
#include "errors.h"
#include "list_load.h"
#include "readers.h"
#include "secret_keys.h"
#include "theme.h"

namespace {

const QString unreadable = QStringLiteral("Hərəkət jurnalı oxunmadı");

// The view points into the JSON string's own bytes and must not outlive it.
std::string_view utf8(json::string_view s) { return {s.data(), s.size()}; }

} // namespace

// ---------------------------------------------------------------- texts

QString AuditText::actionLabel(const QString &action) { return AuditWords::actionName(action); }

// Compares the server's key, not the translated label, and case counts: "Create" would get the
// last colour.
QColor AuditText::actionColor(const QString &action)
{
    if (action == QLatin1String("create"))
        return QColor::fromRgba(Palette::moneyInGreen.light);
    if (action == QLatin1String("update"))
        return QColor::fromRgba(Palette::darkAmber);
    if (action == QLatin1String("auction"))
        return QColor::fromRgba(Palette::auditAuctionText);
    if (action == QLatin1String("delete"))
        return QColor::fromRgba(Palette::badgeRedText);
    return QColor::fromRgba(Palette::auditOtherText);
}

// Has the same cases as actionColor(), so that a badge's fill and text stay a pair; a new action
// needs a case in both.
QColor AuditText::actionTint(const QString &action)
{
    if (action == QLatin1String("create"))
        return QColor::fromRgba(Palette::auditCreateTint);
    if (action == QLatin1String("update"))
        return QColor::fromRgba(Palette::auditUpdateTint);
    if (action == QLatin1String("auction"))
        return QColor::fromRgba(Palette::auditAuctionTint);
    if (action == QLatin1String("delete"))
        return QColor::fromRgba(Palette::badgeRedFill);
    return QColor::fromRgba(Palette::auditOtherTint);
}

QString AuditText::entityLabel(const QString &entity) { return AuditWords::entityLabel(entity); }

QString AuditText::fieldLabel(const QString &key) { return AuditWords::fieldLabel(key); }

bool AuditText::isMoneyKey(const QString &key) { return AuditWords::isMoneyKey(key); }

bool AuditText::isSecretKey(const QString &key) { return SecretKeys::isSecret(key); }

QString AuditText::mask() { return AuditWords::mask(); }

bool AuditText::isEmptyText(const json::value &v) { return v.is_string() && v.get_string().empty(); }

QString AuditText::plainText(const json::value &v) { return AuditWords::plainText(v); }

QString AuditText::formatValue(const QString &key, const json::value &v) { return AuditWords::valueText(key, v); }

// ---------------------------------------------------------------- rows

void AuditRowData::append(const json::value &value)
{
    if (!value.is_object())
        throw AppError(unreadable);
    const json::object &record = value.get_object();
    Row r;
    const json::value *action = record.if_contains("action");
    if (action && action->is_string())
        r.action = m_words.addUtf8(utf8(action->get_string()));
    else if (action && !action->is_null())
        r.action = m_words.addUtf8(AuditText::plainText(*action).toStdString());

    // Stands in for data that is absent or not a map, so the code below needs no null checks and
    // such an entry simply has no lines.
    static const json::object none;
    const json::value *dataValue = record.if_contains("data");
    const json::object &data = dataValue && dataValue->is_object() ? dataValue->get_object() : none;

    // The heading: entity label, " #" and the id, " · " and the record's name.
    const json::value *entity = record.if_contains("entity");
    QString heading = AuditText::entityLabel(entity && !entity->is_null() ? AuditText::plainText(*entity) : QString());
    if (const json::value *id = record.if_contains("entity_id"); id && !id->is_null())
        heading += QStringLiteral(" #") + AuditText::plainText(*id);
    QString nameText;
    // The first of the two with a non-empty text wins: an empty number with the name "Anbar" gives
    // "Anbar". With the id 12 the heading then ends in " #12 · Anbar". Lists and maps are passed
    // over, as they would put raw JSON into the heading.
    for (const char *key : {"number", "name"}) {
        const json::value *v = data.if_contains(key);
        if (v && !v->is_null() && !v->is_object() && !v->is_array()) {
            nameText = AuditText::plainText(*v);
            if (!nameText.isEmpty())
                break;
        }
    }
    if (!nameText.isEmpty())
        heading += QStringLiteral(" · ") + nameText;
    r.heading = m_texts.add(heading);

    // A time that is not a text is not kept; its span stays empty, which time() takes as no time.
    if (const json::value *at = record.if_contains("created_at"); at && at->is_string())
        r.createdAt = m_texts.addUtf8(utf8(at->get_string()));
    if (const json::value *user = record.if_contains("user"); user && !user->is_null())
        r.user
            = user->is_string() ? m_texts.addUtf8(utf8(user->get_string())) : m_texts.add(AuditText::plainText(*user));
    if (const json::value *ip = record.if_contains("ip"); ip && !ip->is_null())
        r.ip = ip->is_string() ? m_texts.addUtf8(utf8(ip->get_string())) : m_texts.add(AuditText::plainText(*ip));

    r.firstLine = quint32(m_lines.size());
    static const QString missing = QStringLiteral("—");
    if (const json::value *changes = data.if_contains("changes"); changes && changes->is_object()) {
        for (const auto &kv : changes->get_object()) {
            Line line;
            line.key = m_words.addUtf8(utf8(kv.key()));
            const bool secret = AuditText::isSecretKey(Json::str(kv.key()));
            // Gives the stored text of one side of the change. For a secret that holds something
            // the mask is stored in place of the value, so the value never enters m_texts, and the
            // old and new sides look alike.
            auto side = [&](std::string_view which) {
                const json::value *v = Json::get(kv.value(), which);
                // An empty secret has nothing to hide: it shows as missing.
                if (!v || v->is_null() || (secret && AuditText::isEmptyText(*v)))
                    return m_texts.add(missing);
                return m_texts.add(secret ? AuditText::mask() : AuditText::formatValue(Json::str(kv.key()), *v));
            };
            line.first = side("old");
            line.second = side("new");
            m_lines.append(line);
            ++r.changes;
        }
    }
    for (const auto &kv : data) {
        const std::string_view key = utf8(kv.key());
        // The changes were read above, and number and name belong to the heading.
        if (key == "changes" || key == "number" || key == "name")
            continue;
        const json::value &v = kv.value();
        // Unlike a null side of a change, which shows as "—", a null here gets no line at all; nor
        // does a list or a map.
        if (v.is_null() || v.is_object() || v.is_array())
            continue;
        const QString keyText = Json::str(kv.key());
        Line line;
        line.key = m_words.addUtf8(key);
        const bool secret = AuditText::isSecretKey(keyText);
        // The same rule for secrets as in the changes: "—" for an empty text, otherwise the mask.
        // A detail has one value, so the line's second span stays empty.
        line.first = m_texts.add(secret ? (AuditText::isEmptyText(v) ? missing : AuditText::mask())
                                        : AuditText::formatValue(keyText, v));
        m_lines.append(line);
        ++r.details;
    }
    // Added last because the list takes a copy: counts raised after this would not reach it.
    m_rows.append(r);
}

void AuditRowData::notAList() { throw AppError(unreadable); }

void AuditRowData::finish()
{
    // Gives back the spare room the lists grew while appending, since the rows are only read from
    // here on.
    m_rows.squeeze();
    m_lines.squeeze();
    m_texts.squeeze();
}

QString AuditRowData::time(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    if (!r.createdAt.size)
        return {};
    // The stored text is wrapped in a JSON value again because formatDateTime() takes one.
    return formatDateTime(json::value(json::string(m_texts.text(r.createdAt).toStdString())));
}

QString AuditRowData::user(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    // An empty user name looks the same as an absent one here, and both show "—"; ip() has no such
    // substitute and gives an empty text.
    return r.user.size ? m_texts.text(r.user) : QStringLiteral("—");
}

QList<AuditChange> AuditRowData::changes(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    QList<AuditChange> out;
    out.reserve(r.changes);
    for (quint32 n = 0; n < r.changes; ++n) {
        const Line &line = m_lines.at(r.firstLine + n);
        // The line holds only the key's index among the words, so the label is looked up at each
        // read. The two values were formatted in append() and are taken as they are.
        out.append(AuditChange {
            AuditText::fieldLabel(m_words.at(line.key)), m_texts.text(line.first), m_texts.text(line.second)});
    }
    return out;
}

QList<AuditDetail> AuditRowData::details(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    QList<AuditDetail> out;
    out.reserve(r.details);
    for (quint32 n = 0; n < r.details; ++n) {
        const Line &line = m_lines.at(r.firstLine + r.changes + n);
        out.append(AuditDetail {AuditText::fieldLabel(m_words.at(line.key)), m_texts.text(line.first)});
    }
    return out;
}

// ---------------------------------------------------------------- the model

QHash<int, QByteArray> AuditRows::roleNames() const
{
    // Delegates bind to these names, so renaming one here breaks the view without a compile error.
    return {{ActionLabelRole, "actionLabel"}, {ActionColorRole, "actionColor"}, {ActionTintRole, "actionTint"},
        {HeadingRole, "heading"}, {TimeRole, "time"}, {UserRole, "user"}, {IpRole, "ip"}, {ChangesRole, "changes"},
        {DetailsRole, "details"}};
}

void AuditRows::setRows(AuditRowData rows)
{
    // The size is passed on before the lambda empties rows by moving them into m_all.
    replaceAll(rows.size(), [&] { m_all = std::move(rows); });
}

QVariant AuditRows::value(int position, int role) const
{
    switch (role) {
    case ActionLabelRole:
        return AuditText::actionLabel(m_all.action(position));
    case ActionColorRole:
        return AuditText::actionColor(m_all.action(position));
    case ActionTintRole:
        return AuditText::actionTint(m_all.action(position));
    // The standard display role gives the heading too, for views that ask for no role of ours.
    case Qt::DisplayRole:
    case HeadingRole:
        return m_all.heading(position);
    case TimeRole:
        return m_all.time(position);
    case UserRole:
        return m_all.user(position);
    case IpRole:
        return m_all.ip(position);
    case ChangesRole:
        // The list is built anew at each read, and fromValue() is what lets a QVariant carry a
        // list of our own type.
        return QVariant::fromValue(m_all.changes(position));
    case DetailsRole:
        return QVariant::fromValue(m_all.details(position));
    default:
        return {};
    }
}

// ---------------------------------------------------------------- the screen

AuditState::AuditState(QObject *parent) : LoadState(parent) { reload(); }

QCoro::Task<LoadState::Phase> AuditState::fetch(LoadTicket &ticket)
{
    // An error thrown while loading ends the coroutine here, before m_rows is touched, so the
    // cards already held stay.
    AuditRowData rows = co_await ticket(ListLoad::load<AuditRowData>(QStringLiteral("/audit")));
    // Read before the move, since rows may not be relied on afterwards.
    const bool none = rows.size() == 0;
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}
