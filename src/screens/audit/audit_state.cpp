#include "audit_state.h"

#include <QHash>
#include <cmath>

#include "errors.h"
#include "list_load.h"
#include "readers.h"
#include "secret_keys.h"
#include "theme.h"

namespace {

const QString unreadable = QStringLiteral("Hərəkət jurnalı oxunmadı");

std::string_view utf8(json::string_view s) { return {s.data(), s.size()}; }

const QHash<QString, QString> &fieldLabels()
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("credit_amount"), QStringLiteral("Kredit")},
        {QStringLiteral("real_amount"), QStringLiteral("Real verilən")},
        {QStringLiteral("annual_rate"), QStringLiteral("Faiz")},
        {QStringLiteral("term_months"), QStringLiteral("Müddət (ay)")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya")},
        {QStringLiteral("appraiser_fee"), QStringLiteral("Zərgər xidməti")},
        {QStringLiteral("daily_penalty_rate"), QStringLiteral("Gecikmə %/gün")},
        {QStringLiteral("grace_months"), QStringLiteral("Güzəşt (ay)")},
        {QStringLiteral("act_number"), QStringLiteral("Akt nömrəsi")},
        {QStringLiteral("notes"), QStringLiteral("Qeyd")},
        {QStringLiteral("status"), QStringLiteral("Status")},
        {QStringLiteral("currency"), QStringLiteral("Valyuta")},
        {QStringLiteral("appraiser_name"), QStringLiteral("Zərgər")},
        {QStringLiteral("phone"), QStringLiteral("Telefon")},
        {QStringLiteral("callmebot_phone"), QStringLiteral("CallMeBot nömrə")},
        {QStringLiteral("callmebot_apikey"), QStringLiteral("CallMeBot key")},
        {QStringLiteral("notify_enabled"), QStringLiteral("Bildiriş")},
        {QStringLiteral("address"), QStringLiteral("Ünvan")},
        {QStringLiteral("fin"), QStringLiteral("FİN")},
        {QStringLiteral("email"), QStringLiteral("E-poçt")},
        {QStringLiteral("is_blacklisted"), QStringLiteral("Qara siyahı")},
        {QStringLiteral("first_name"), QStringLiteral("Ad")},
        {QStringLiteral("last_name"), QStringLiteral("Soyad")},
        {QStringLiteral("father_name"), QStringLiteral("Ata adı")},
        {QStringLiteral("passport_series"), QStringLiteral("Ş/V seriyası")},
        {QStringLiteral("passport_number"), QStringLiteral("Ş/V nömrəsi")},
        {QStringLiteral("passport_issue_date"), QStringLiteral("Ş/V verilmə tarixi")},
        {QStringLiteral("passport_issued_by"), QStringLiteral("Ş/V verən orqan")},
        {QStringLiteral("passport_expiry_date"), QStringLiteral("Ş/V bitmə tarixi")},
        {QStringLiteral("birth_date"), QStringLiteral("Doğum tarixi")},
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("amount"), QStringLiteral("Məbləğ")},
        {QStringLiteral("type"), QStringLiteral("Növ")},
        {QStringLiteral("payment_date"), QStringLiteral("Ödəniş tarixi")},
        {QStringLiteral("start_date"), QStringLiteral("Başlanğıc tarix")},
        {QStringLiteral("end_date"), QStringLiteral("Bitmə tarixi")},
        {QStringLiteral("description"), QStringLiteral("Təsvir")},
        {QStringLiteral("weight"), QStringLiteral("Çəki")},
        {QStringLiteral("karat"), QStringLiteral("Əyar")},
        {QStringLiteral("pledge_type"), QStringLiteral("Girov növü")},
        {QStringLiteral("condition"), QStringLiteral("Vəziyyət")},
        {QStringLiteral("branch_id"), QStringLiteral("Filial")},
        {QStringLiteral("customer_id"), QStringLiteral("Müştəri")},
        {QStringLiteral("is_active"), QStringLiteral("Aktiv")},
        {QStringLiteral("role"), QStringLiteral("Rol")},
        {QStringLiteral("password"), QStringLiteral("Şifrə")},
        {QStringLiteral("contract"), QStringLiteral("Müqavilə")},
        {QStringLiteral("customer"), QStringLiteral("Müştəri")},
        {QStringLiteral("number"), QStringLiteral("Nömrə")},
        {QStringLiteral("direction"), QStringLiteral("İstiqamət")},
        {QStringLiteral("source"), QStringLiteral("Mənbə")},
        {QStringLiteral("category"), QStringLiteral("Kateqoriya")},
        {QStringLiteral("opening"), QStringLiteral("Açılış balansı")},
        {QStringLiteral("expected"), QStringLiteral("Gözlənilən")},
        {QStringLiteral("actual"), QStringLiteral("Faktiki")},
        {QStringLiteral("difference"), QStringLiteral("Fərq")},
        {QStringLiteral("months"), QStringLiteral("Müddət (ay)")},
        {QStringLiteral("fee"), QStringLiteral("Haqq")},
        {QStringLiteral("sale_amount"), QStringLiteral("Satış məbləği")},
        {QStringLiteral("penalty_amount"), QStringLiteral("Dəbbə")},
        {QStringLiteral("interest_amount"), QStringLiteral("Faiz məbləği")},
        {QStringLiteral("principal_amount"), QStringLiteral("Əsas məbləğ")},
        {QStringLiteral("remaining_debt"), QStringLiteral("Qalıq borc")},
        {QStringLiteral("approval_id"), QStringLiteral("Təsdiq №")},
        {QStringLiteral("reason"), QStringLiteral("Səbəb")},
        {QStringLiteral("note"), QStringLiteral("Qeyd")},
        {QStringLiteral("decision_note"), QStringLiteral("Qərar qeydi")},
    };
    return labels;
}

// A number as a person reads it: whole numbers as digits, others in their
// shortest exact decimal form (never the exponent form of the JSON writer
// for everyday figures).
QString numberText(const json::value &v)
{
    if (v.is_int64())
        return QString::number(v.get_int64());
    if (v.is_uint64())
        return QString::number(v.get_uint64());
    const double d = v.get_double();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The value with every secret key's value masked, at any depth.
json::value redacted(const json::value &v)
{
    if (v.is_object()) {
        json::object out;
        for (const auto &kv : v.get_object()) {
            if (AuditText::isSecretKey(Json::str(kv.key())) && !kv.value().is_null()
                && !AuditText::isEmptyText(kv.value()))
                out[kv.key()] = AuditText::mask().toStdString();
            else
                out[kv.key()] = redacted(kv.value());
        }
        return out;
    }
    if (v.is_array()) {
        json::array out;
        for (const auto &e : v.get_array())
            out.push_back(redacted(e));
        return out;
    }
    return v;
}

} // namespace

// ---------------------------------------------------------------- texts

QString AuditText::actionLabel(const QString &action)
{
    if (action == QLatin1String("create"))
        return QStringLiteral("Yaratma");
    if (action == QLatin1String("update"))
        return QStringLiteral("Düzəliş");
    if (action == QLatin1String("extend"))
        return QStringLiteral("Uzatma");
    if (action == QLatin1String("auction"))
        return QStringLiteral("Hərrac");
    if (action == QLatin1String("delete"))
        return QStringLiteral("Silinmə");
    return action;
}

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

QString AuditText::entityLabel(const QString &entity)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Contract"), QStringLiteral("Müqavilə")},
        {QStringLiteral("Payment"), QStringLiteral("Ödəniş")},
        {QStringLiteral("Customer"), QStringLiteral("Müştəri")},
        {QStringLiteral("CashShift"), QStringLiteral("Kassa növbəsi")},
        {QStringLiteral("CashMovement"), QStringLiteral("Kassa hərəkəti")},
        {QStringLiteral("DepositTransaction"), QStringLiteral("Depozit")},
        {QStringLiteral("Expense"), QStringLiteral("Xərc")},
        {QStringLiteral("PersonalAccount"), QStringLiteral("Şəxsi hesab")},
    };
    return labels.value(entity, entity);
}

QString AuditText::fieldLabel(const QString &key) { return fieldLabels().value(key, key); }

bool AuditText::isMoneyKey(const QString &key)
{
    static const QStringList keys = {QStringLiteral("fee"), QStringLiteral("opening"), QStringLiteral("expected"),
        QStringLiteral("actual"), QStringLiteral("difference")};
    return key.contains(QLatin1String("amount")) || keys.contains(key) || key == QLatin1String("remaining_debt");
}

bool AuditText::isSecretKey(const QString &key) { return SecretKeys::isSecret(key); }

QString AuditText::mask() { return QStringLiteral("••••••"); }

bool AuditText::isEmptyText(const json::value &v) { return v.is_string() && v.get_string().empty(); }

QString AuditText::plainText(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::string:
        return Json::str(v.get_string());
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        return numberText(v);
    case json::kind::bool_:
        return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::kind::null:
        return QStringLiteral("null");
    case json::kind::object:
    case json::kind::array:
        break;
    }
    return Json::write(redacted(v));
}

QString AuditText::formatValue(const QString &key, const json::value &v)
{
    if (isMoneyKey(key)) {
        std::optional<double> n = Json::asNumber(v);
        if (!n && v.is_string()) {
            bool ok = false;
            const double d = Json::str(v.get_string()).trimmed().toDouble(&ok);
            if (ok && std::isfinite(d))
                n = d;
        }
        if (n && std::isfinite(*n))
            return money(*n);
    }
    const QString text = plainText(v);
    if (key == QLatin1String("type")) {
        static const QHash<QString, QString> types = {{QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
            {QStringLiteral("partial"), QStringLiteral("Qismən")},
            {QStringLiteral("full"), QStringLiteral("Tam bağlama")},
            {QStringLiteral("prolongation"), QStringLiteral("Uzatma")},
            {QStringLiteral("commission"), QStringLiteral("Komissiya")}};
        if (const auto it = types.constFind(text); v.is_string() && it != types.constEnd())
            return it.value();
    }
    if (key == QLatin1String("direction") && v.is_string()) {
        if (text == QLatin1String("in"))
            return QStringLiteral("Daxil");
        if (text == QLatin1String("out"))
            return QStringLiteral("Xaric");
    }
    return text;
}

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

    static const json::object none;
    const json::value *dataValue = record.if_contains("data");
    const json::object &data = dataValue && dataValue->is_object() ? dataValue->get_object() : none;

    // The heading: entity label, " #" and the id, " · " and the record's name.
    const json::value *entity = record.if_contains("entity");
    QString heading = AuditText::entityLabel(entity && !entity->is_null() ? AuditText::plainText(*entity) : QString());
    if (const json::value *id = record.if_contains("entity_id"); id && !id->is_null())
        heading += QStringLiteral(" #") + AuditText::plainText(*id);
    QString nameText;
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
            auto side = [&](std::string_view which) {
                const json::value *v = Json::get(kv.value(), which);
                // An empty secret has nothing to hide: it shows as missing.
                if (!v || v->is_null() || (secret && AuditText::isEmptyText(*v)))
                    return m_texts.add(missing);
                return m_texts.add(secret ? AuditText::mask() : AuditText::plainText(*v));
            };
            line.first = side("old");
            line.second = side("new");
            m_lines.append(line);
            ++r.changes;
        }
    }
    for (const auto &kv : data) {
        const std::string_view key = utf8(kv.key());
        if (key == "changes" || key == "number" || key == "name")
            continue;
        const json::value &v = kv.value();
        if (v.is_null() || v.is_object() || v.is_array())
            continue;
        const QString keyText = Json::str(kv.key());
        Line line;
        line.key = m_words.addUtf8(key);
        const bool secret = AuditText::isSecretKey(keyText);
        line.first = m_texts.add(secret ? (AuditText::isEmptyText(v) ? missing : AuditText::mask())
                                        : AuditText::formatValue(keyText, v));
        m_lines.append(line);
        ++r.details;
    }
    m_rows.append(r);
}

void AuditRowData::notAList() { throw AppError(unreadable); }

void AuditRowData::finish()
{
    m_rows.squeeze();
    m_lines.squeeze();
    m_texts.squeeze();
}

QString AuditRowData::time(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    if (!r.createdAt.size)
        return {};
    return formatDateTime(json::value(json::string(m_texts.text(r.createdAt).toStdString())));
}

QString AuditRowData::user(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    return r.user.size ? m_texts.text(r.user) : QStringLiteral("—");
}

QVariantList AuditRowData::changes(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    QVariantList out;
    for (quint32 n = 0; n < r.changes; ++n) {
        const Line &line = m_lines.at(r.firstLine + n);
        out.append(QVariantMap {{QStringLiteral("label"), AuditText::fieldLabel(m_words.at(line.key))},
            {QStringLiteral("old"), m_texts.text(line.first)}, {QStringLiteral("new"), m_texts.text(line.second)}});
    }
    return out;
}

QVariantList AuditRowData::details(qsizetype i) const
{
    const Row &r = m_rows.at(i);
    QVariantList out;
    for (quint32 n = 0; n < r.details; ++n) {
        const Line &line = m_lines.at(r.firstLine + r.changes + n);
        out.append(QVariantMap {{QStringLiteral("label"), AuditText::fieldLabel(m_words.at(line.key))},
            {QStringLiteral("value"), m_texts.text(line.first)}});
    }
    return out;
}

// ---------------------------------------------------------------- the model

QHash<int, QByteArray> AuditRows::roleNames() const
{
    return {{ActionLabelRole, "actionLabel"}, {ActionColorRole, "actionColor"}, {ActionTintRole, "actionTint"},
        {HeadingRole, "heading"}, {TimeRole, "time"}, {UserRole, "user"}, {IpRole, "ip"}, {ChangesRole, "changes"},
        {DetailsRole, "details"}};
}

void AuditRows::setRows(AuditRowData rows)
{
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
        return m_all.changes(position);
    case DetailsRole:
        return m_all.details(position);
    default:
        return {};
    }
}

// ---------------------------------------------------------------- the screen

AuditState::AuditState(QObject *parent) : LoadState(parent) { reload(); }

QCoro::Task<LoadState::Phase> AuditState::fetch(LoadTicket &ticket)
{
    AuditRowData rows = co_await ticket(ListLoad::load<AuditRowData>(QStringLiteral("/audit")));
    const bool none = rows.size() == 0;
    m_rows.setRows(std::move(rows));
    co_return none ? Empty : Shown;
}
