/*
 * Turns the raw parts of an audit record (action, entity, field key and JSON value) into
 * Azerbaijani text for people. Names come from fixed tables, and a key without an entry is shown
 * as it stands. valueText() is the main path for values: it tries the readings that a key
 * suggests, such as money, switch, date or status, and falls back on plainText(). Lists and maps
 * pass through redacted() before they are written as JSON, so values under secret keys inside them
 * appear as the mask. The tables are constant, and no call depends on an earlier one.
 */
#include "audit_words.h"

#include <QHash>
#include <cmath>

#include "contract_status.h"
#include "expense_categories.h"
#include "money_text.h"
#include "readers.h"
#include "secret_keys.h"

namespace AuditWords {

namespace {

// One row of the action table. The fields are plain pointers to string literals, which lets the
// whole table be constexpr.
struct Action
{
    const char *key;
    const char *name; // UTF-8, the log's badge
    const char *done; // UTF-8, the dashboard's chip
};

// A new action needs only a row here; both actionName() and actionDone() find it through
// actionOf().
constexpr Action actions[] = {
    {"create", "Yaratma", "Yaratdı"},
    {"update", "Düzəliş", "Düzəliş etdi"},
    {"extend", "Uzatma", "Uzatdı"},
    {"auction", "Hərrac", "Hərrac"},
    {"delete", "Silinmə", "Sildi"},
};

// Compares the exact letters, so "Create" is not "create". The answer points into the constant
// table and stays valid for the whole run; nullptr means the action is unknown.
const Action *actionOf(const QString &key)
{
    for (const Action &a : actions)
        if (key == QLatin1String(a.key))
            return &a;
    return nullptr;
}

const QHash<QString, QString> &entityLabels()
{
    // Built on the first call and then shared, so callers may keep the reference. Keys are matched
    // with their capitals, as in "CashShift".
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Contract"), QStringLiteral("Müqavilə")},
        {QStringLiteral("Payment"), QStringLiteral("Ödəniş")},
        {QStringLiteral("Customer"), QStringLiteral("Müştəri")},
        {QStringLiteral("CashShift"), QStringLiteral("Kassa növbəsi")},
        {QStringLiteral("CashMovement"), QStringLiteral("Kassa hərəkəti")},
        {QStringLiteral("DepositTransaction"), QStringLiteral("Depozit")},
        {QStringLiteral("Expense"), QStringLiteral("Xərc")},
        {QStringLiteral("PersonalAccount"), QStringLiteral("Şəxsi hesab")},
        {QStringLiteral("Appraiser"), QStringLiteral("Zərgər")},
        {QStringLiteral("Branch"), QStringLiteral("Filial")},
        {QStringLiteral("User"), QStringLiteral("İşçi")},
        {QStringLiteral("Attachment"), QStringLiteral("Şəkil")},
        {QStringLiteral("Gold-prices"), QStringLiteral("Qızıl qiymətləri")},
        {QStringLiteral("Settings"), QStringLiteral("Tənzimləmələr")},
        {QStringLiteral("Profile"), QStringLiteral("Profil")},
        {QStringLiteral("Roles"), QStringLiteral("Rol")},
        {QStringLiteral("Permissions"), QStringLiteral("İcazələr")},
        {QStringLiteral("Approvals"), QStringLiteral("Təsdiq sorğusu")},
    };
    return labels;
}

const QHash<QString, QString> &fieldLabels()
{
    // Several keys share one label, for example "notes" and "note", so a label cannot be turned
    // back into its key. A key missing here is shown raw by fieldLabel().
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
        // The keys of the program's other requests, named as their forms
        // name the fields.
        {QStringLiteral("middle_name"), QStringLiteral("Ata adı")},
        {QStringLiteral("factual_address"), QStringLiteral("Faktiki ünvan")},
        {QStringLiteral("blacklist_reason"), QStringLiteral("Qara siyahı səbəbi")},
        {QStringLiteral("first_payment_date"), QStringLiteral("İlk ödəniş tarixi")},
        {QStringLiteral("waive_penalty"), QStringLiteral("Dəbbə silinsin")},
        {QStringLiteral("occurred_at"), QStringLiteral("Tarix")},
        {QStringLiteral("spent_at"), QStringLiteral("Tarix")},
        {QStringLiteral("payee"), QStringLiteral("Kimə")},
        {QStringLiteral("code"), QStringLiteral("Kod")},
        {QStringLiteral("opening_balance"), QStringLiteral("Açılış balansı")},
        {QStringLiteral("actual_closing"), QStringLiteral("Faktiki")},
        {QStringLiteral("contract_id"), QStringLiteral("Müqavilə")},
        {QStringLiteral("current_password"), QStringLiteral("Cari şifrə")},
        {QStringLiteral("all_branches"), QStringLiteral("Bütün filiallar")},
        {QStringLiteral("city"), QStringLiteral("Şəhər")},
        {QStringLiteral("voen"), QStringLiteral("VÖEN")},
        {QStringLiteral("manager_name"), QStringLiteral("Müdir")},
        {QStringLiteral("manager_voen"), QStringLiteral("Müdirin VÖEN-i")},
        {QStringLiteral("manager_address"), QStringLiteral("Müdirin ünvanı")},
        {QStringLiteral("manager_phone"), QStringLiteral("Müdirin telefonu")},
        {QStringLiteral("manager_email"), QStringLiteral("Müdirin e-poçtu")},
        {QStringLiteral("manager_password"), QStringLiteral("Müdirin şifrəsi")},
        {QStringLiteral("rorozuv_name"), QStringLiteral("Filial / Rorozuv adı")},
        {QStringLiteral("rorozuv_voen"), QStringLiteral("VÖEN")},
        {QStringLiteral("rorozuv_phone"), QStringLiteral("Telefon")},
        {QStringLiteral("rorozuv_address"), QStringLiteral("Ünvan")},
        {QStringLiteral("callmebot_enabled"), QStringLiteral("WhatsApp bildirişləri")},
        {QStringLiteral("callmebot_phone_1"), QStringLiteral("Nömrə #1")},
        {QStringLiteral("callmebot_apikey_1"), QStringLiteral("APIKey #1")},
        {QStringLiteral("callmebot_phone_2"), QStringLiteral("Nömrə #2")},
        {QStringLiteral("callmebot_apikey_2"), QStringLiteral("APIKey #2")},
        {QStringLiteral("callmebot_branches"), QStringLiteral("Bildiriş gələn filiallar")},
        {QStringLiteral("notify_new_contract"), QStringLiteral("Yeni müqavilə bildirişi")},
        {QStringLiteral("notify_payment"), QStringLiteral("Ödəniş bildirişi")},
        {QStringLiteral("notify_new_customer"), QStringLiteral("Yeni müştəri bildirişi")},
        {QStringLiteral("notify_daily_report"), QStringLiteral("Gündəlik hesabat bildirişi")},
        {QStringLiteral("notify_overdue"), QStringLiteral("Gecikən müqavilələr bildirişi")},
        {QStringLiteral("notify_due_soon"), QStringLiteral("Ödəniş vaxtı çatanlar bildirişi")},
    };
    return labels;
}

const QHash<QString, QString> &paymentTypes()
{
    // Used by valueText() for the key "type" alone; the same words under another key are left as
    // they are.
    static const QHash<QString, QString> types = {{QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
        {QStringLiteral("partial"), QStringLiteral("Qismən")}, {QStringLiteral("full"), QStringLiteral("Tam bağlama")},
        {QStringLiteral("prolongation"), QStringLiteral("Uzatma")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya")}};
    return types;
}

// A number as a person reads it: whole numbers as digits, others in their
// shortest exact decimal form (never the exponent form of the JSON writer
// for everyday figures).
QString numberText(const json::value &v)
{
    // The value must hold a number: whatever is neither integer kind is read below as a double.
    // Integers are handled first because a double would round those beyond 2^53.
    if (v.is_int64())
        return QString::number(v.get_int64());
    if (v.is_uint64())
        return QString::number(v.get_uint64());
    const double d = v.get_double();
    // A whole real is written through an integer to keep it in plain digits: 250000.0 gives
    // "250000" and 12.5 goes on to the shortest form. The bound of 1e15 keeps the conversion
    // within qint64.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The kind is tested first because get_string() may be called only on a text.
bool isEmptyText(const json::value &v) { return v.is_string() && v.get_string().empty(); }

// The value with every secret key's value masked, at any depth.
json::value redacted(const json::value &v)
{
    if (v.is_object()) {
        json::object out;
        for (const auto &kv : v.get_object()) {
            // Null and empty text stay visible, so a reader can see that no secret was set.
            // Anything else under such a key, even a whole map, is replaced by one mask:
            // {"password":"x","phone":""} keeps the phone and masks the password.
            if (SecretKeys::isSecret(Json::str(kv.key())) && !kv.value().is_null() && !isEmptyText(kv.value()))
                out[kv.key()] = mask().toStdString();
            else
                out[kv.key()] = redacted(kv.value());
        }
        return out;
    }
    // A list has no keys of its own, but maps inside it may, so each element is visited.
    if (v.is_array()) {
        json::array out;
        for (const auto &e : v.get_array())
            out.push_back(redacted(e));
        return out;
    }
    return v;
}

// A switch of the settings, sent as "1" or "0".
bool isSwitchKey(const QString &key)
{
    // The prefix takes in every key that begins with "notify_", so a new notification switch needs
    // no change here.
    return key == QLatin1String("callmebot_enabled") || key.startsWith(QLatin1String("notify_"));
}

QString yesNo(bool yes) { return yes ? QStringLiteral("Bəli") : QStringLiteral("Xeyr"); }

// A day or a moment: a date key ("…_date") names the day; a time key
// ("…_at") the moment, or the day when only a day is written.
std::optional<QString> timeText(const QString &key, const QString &text)
{
    const bool dateKey = key.endsWith(QLatin1String("_date"));
    // The key decides before the text is read, so a date-like text under a key such as "notes" is
    // not reformatted.
    if (!dateKey && !key.endsWith(QLatin1String("_at")))
        return std::nullopt;
    // None makes valueText() go on to its later rules, and an unreadable date ends up shown as it
    // was written.
    const std::optional<QDateTime> moment = Readers::isoDateTime(text.trimmed());
    if (!moment)
        return std::nullopt;
    const bool dayOnly = !text.trimmed().contains(QLatin1Char(':'));
    // The date is taken without a change of time zone: a day written alone is read as local
    // midnight, so "2024-03-05" gives 05.03.2024 everywhere.
    if (dayOnly)
        return moment->date().toString(QStringLiteral("dd.MM.yyyy"));
    // A moment under a date key is moved to local time before its day is taken:
    // 2024-03-04T21:00:00Z is 05.03.2024 where the clock is four hours ahead of UTC.
    if (dateKey)
        return moment->toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    // formatDateTime() takes a JSON value, so the trimmed text is wrapped in one again. Its form
    // has no year, as in "05.03 14:07".
    return formatDateTime(json::value(json::string(text.trimmed().toStdString())));
}

} // namespace

QString actionName(const QString &action)
{
    const Action *a = actionOf(action);
    // The table holds UTF-8 bytes, hence fromUtf8(). An unknown action is returned unchanged
    // rather than as an empty badge.
    return a ? QString::fromUtf8(a->name) : action;
}

QString actionDone(const QString &action)
{
    const Action *a = actionOf(action);
    // Same lookup, other column: "extend" gives "Uzatdı" here and "Uzatma" in actionName().
    return a ? QString::fromUtf8(a->done) : action;
}

// The second argument of value() is the default, so an entity without a label shows its own name.
QString entityLabel(const QString &entity) { return entityLabels().value(entity, entity); }

QString fieldLabel(const QString &key) { return fieldLabels().value(key, key); }

bool isMoneyKey(const QString &key)
{
    // Only money keys without "amount" in their name need listing; "credit_amount" or
    // "sale_amount" is caught by the substring test below.
    static const QStringList keys = {QStringLiteral("fee"), QStringLiteral("opening"), QStringLiteral("expected"),
        QStringLiteral("actual"), QStringLiteral("difference"), QStringLiteral("remaining_debt"),
        QStringLiteral("commission"), QStringLiteral("appraiser_fee"), QStringLiteral("opening_balance"),
        QStringLiteral("actual_closing")};
    return key.contains(QLatin1String("amount")) || keys.contains(key);
}

// Gives the text of a value without regard to its key. Unlike Json::asText(), it writes null as
// the word "null", so an emptied field remains visible.
QString plainText(const json::value &v)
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
        // Leaves the switch for the shared ending below, where lists and maps are masked and
        // written.
        break;
    }
    // Masking has to come before writing, since the text that write() returns is no longer
    // searched for keys. An infinity or NaN inside the list or map makes write() throw.
    return Json::write(redacted(v));
}

// The order of the tests matters: money is tried first, then booleans, and the rules after those
// apply to texts only. Each rule that does not fit lets the value fall through to the next, and
// the last resort is the plain text.
QString valueText(const QString &key, const json::value &v)
{
    if (isMoneyKey(key)) {
        std::optional<double> n = Json::asNumber(v);
        if (!n && v.is_string()) {
            bool ok = false;
            const double d = Json::str(v.get_string()).trimmed().toDouble(&ok);
            if (ok && std::isfinite(d))
                n = d;
        }
        // Checked again because a JSON number reaches this point without the test made for texts.
        // Null and other values that gave no number continue below.
        if (n && std::isfinite(*n))
            return money(*n);
    }
    // Comes before plainText(), which would write "true" or "false" instead of the Azerbaijani
    // words.
    if (v.is_bool())
        return yesNo(v.get_bool());
    const QString text = plainText(v);
    // Numbers, null, lists and maps end here, so the rules below can rely on text being the
    // value's own string. A switch held as the number 1 is therefore shown as "1", not "Bəli".
    if (!v.is_string())
        return text;
    // Any other text under a switch key, an empty one for instance, is not forced into yes or no
    // and goes on to the later rules.
    if (isSwitchKey(key) && (text == QLatin1String("1") || text == QLatin1String("0")))
        return yesNo(text == QLatin1String("1"));
    // Depends only on how the key ends, so keys such as "birth_date" and "spent_at" need no list
    // of their own.
    if (const std::optional<QString> time = timeText(key, text))
        return *time;
    // An unknown type is returned as it stands, so this branch always ends the function.
    if (key == QLatin1String("type"))
        return paymentTypes().value(text, text);
    // A direction other than "in" or "out" falls through and is shown unchanged.
    if (key == QLatin1String("direction")) {
        if (text == QLatin1String("in"))
            return QStringLiteral("Daxil");
        if (text == QLatin1String("out"))
            return QStringLiteral("Xaric");
    }
    // An empty name means the category is not known; the code itself is then shown instead of a
    // blank.
    if (key == QLatin1String("category"))
        if (const QString name = ExpenseCategories::labelOf(text); !name.isEmpty())
            return name;
    // Handled like the category: a status without a name keeps its raw text.
    if (key == QLatin1String("status"))
        if (const QString name = ContractStatus::nameOf(text); !name.isEmpty())
            return name;
    return text;
}

// The length is fixed, so the mask does not reveal how long the hidden value is.
QString mask() { return QStringLiteral("••••••"); }

} // namespace AuditWords
