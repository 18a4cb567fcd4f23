/*
 * Keeps the settings form of one scope (a branch, or the general settings under id 0), the gold
 * price form, and the switches for search services and modules. The constructor starts separate
 * loads for the search switches, the settings and, where permitted, the gold prices. fetch() fills
 * texts and flags by their position in fixed key tables, and body() reads them back by the same
 * positions to build the request. Choosing another scope loads the form again, and saving is held
 * back until that load has succeeded. The two forms send through separate SendState objects, so
 * one can be busy without the other.
 */
#include "settings_state.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "api.h"
#include "async.h"
#include "errors.h"
#include "readers.h"
#include "search_prefs.h"
#include "theme.h"
#include "session.h"
#include "permission_keys.h"
#include "permissions.h"
#include "preference_store.h"

namespace {

// A value of the server as the text of a field: a text as it is, a number as
// written (45 gives "45"), null or absent as nothing.
QString textForm(const json::value *v) { return v ? Json::asText(*v) : QString(); }

// A price typed into a gold field: blanks around it skipped, a point as the
// decimal separator (a comma does not read), finite.
std::optional<double> decimalWithPoint(const QString &typed)
{
    static const QRegularExpression literal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString text = typed.trimmed();
    if (!literal.match(text).hasMatch())
        return std::nullopt;
    // A text can fit the pattern and still be too large for a double, such as "1e999"; that gives
    // no value either.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The fineness of a price row: a number with its fraction dropped, a text
// that reads as one; none when absent. Anything else makes the list unreadable.
std::optional<qint64> karatOf(const json::value &row)
{
    const json::value *v = Json::get(row, "karat");
    // No fineness and an unreadable one differ for loadGold(): the first skips the row, the second
    // throws and ends the reading.
    if (!v || v->is_null())
        return std::nullopt;
    std::optional<double> n = Json::asNumber(*v);
    if (!n && v->is_string())
        n = decimalWithPoint(Json::str(v->get_string()));
    // The bound also keeps the conversion to qint64 in range. Below it the fraction is cut off,
    // not rounded: 585.9 gives 585.
    if (!n || !std::isfinite(*n) || std::abs(*n) > 1e15)
        throw AppError(QStringLiteral("karat"));
    return qint64(std::trunc(*n));
}

struct Module
{
    QLatin1String key;
    const char *label;
    const char *icon;
};

const Module moduleTable[] = {
    {ModuleKey::cashDesk, "Kassa", "point_of_sale"},
    {ModuleKey::deposits, "Depozit", "savings"},
    {ModuleKey::personalAccounts, "Şəxsi hesab", "account_balance_wallet"},
    {ModuleKey::treasury, "Maliyyə paneli", "insights"},
};

// The order is that of the picker: goldCurrencyIndex() and chooseGoldCurrency() both use positions
// in this list.
const QStringList currencyChoices
    = {QStringLiteral("USD"), QStringLiteral("AZN"), QStringLiteral("EUR"), QStringLiteral("TRY")};

} // namespace

// The position of a key here is the position of its text in m_texts, and the key itself is the
// name read from the answer and sent back. A key added here is therefore loaded, shown and saved
// without further code.
const QList<const char *> &SettingsState::textKeys()
{
    static const QList<const char *> keys {"rorozuv_name", "rorozuv_voen", "rorozuv_phone", "rorozuv_address",
        "annual_rate", "daily_penalty_rate", "callmebot_phone_1", "callmebot_apikey_1", "callmebot_phone_2",
        "callmebot_apikey_2"};
    return keys;
}

// Each flag has a start value, used before the first load and whenever an answer lacks the flag.
// Positions match those of m_flags.
const QList<SettingsState::Flag> &SettingsState::flagTable()
{
    static const QList<Flag> flags {{"callmebot_enabled", false}, {"notify_new_contract", true},
        {"notify_payment", true}, {"notify_new_customer", true}, {"notify_daily_report", true},
        {"notify_overdue", true}, {"notify_due_soon", true}};
    return flags;
}

// The positions here are those of the fields in m_gold, and the index given to setGoldInput()
// counts in the same order.
const QList<int> &SettingsState::karats()
{
    static const QList<int> k {999, 750, 585, 375};
    return k;
}

SettingsState::SettingsState(QObject *parent)
    : LoadState(parent), m_send(new SendState(this)), m_goldSend(new SendState(this))
{
    m_send->setOpener(this);
    m_goldSend->setOpener(this);
    connect(m_send, &SendState::busyChanged, this, &SettingsState::savingChanged);
    connect(m_goldSend, &SendState::busyChanged, this, &SettingsState::goldSavingChanged);
    // The lists get their full length before any load starts, because the getters, fetch() and
    // loadGold() access them by position without checking their size.
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        m_texts.append(QString());
    for (const Flag &f : flagTable())
        m_flags.append(f.start);
    for (qsizetype i = 0; i < karats().size(); ++i)
        m_gold.append(QString());
    m_scope = Session::branchId();

    // The scope entries depend on whether the user is the owner, so a session change has to
    // refresh the values as well as the access.
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, [this] {
        Q_EMIT accessChanged();
        Q_EMIT valuesChanged();
    });
    connect(Permissions::notifier(), &PermissionSignals::modulesChanged, this, &SettingsState::modulesChanged);

    fireAndForget(loadSearch());
    reload();
    if (Permissions::can(PermissionKey::goldPricesView))
        fireAndForget(loadGold());
}

QCoro::Task<> SettingsState::loadSearch()
{
    // The page can be closed while the load waits, so the guard is made before the wait and asked
    // before this object is used again.
    Alive alive(this);
    co_await SearchPrefs::load();
    if (alive)
        Q_EMIT searchChanged();
}

// ---- the settings of a scope

QString SettingsState::query() const
{
    // The test is for a scope being set, not for its being nonzero: scope 0 gives "?branch_id=0",
    // and only an unset scope sends no parameter.
    return m_scope ? QStringLiteral("?branch_id=") + QString::number(*m_scope) : QString();
}

QCoro::Task<LoadState::Phase> SettingsState::fetch(LoadTicket &ticket)
{
    const Payload answer = co_await ticket(Api::get(QStringLiteral("/settings") + query()));
    if (!answer.isMap())
        throw AppError(QStringLiteral("settings"));

    const json::value *branches = answer.beside("branches");
    // Absent or null means no branches, while any other type that is not an array fails the load
    // instead of passing for an empty list.
    if (branches && !branches->is_null() && !branches->is_array())
        throw AppError(QStringLiteral("branches"));
    m_branches = branches && branches->is_array() ? branches->as_array() : json::array();

    // Only an unset scope is taken from the answer; one that is already set stays, so that the
    // form and the next save keep to it.
    if (!m_scope)
        m_scope = Json::integer(answer.figures(), "branch_id");

    const json::value *dataAt = answer.data();
    if (dataAt && !dataAt->is_null() && !dataAt->is_object())
        throw AppError(QStringLiteral("data"));
    const json::value data = dataAt && dataAt->is_object() ? *dataAt : json::value(json::object());

    // A key missing from the answer empties its field, so no text of the previous scope remains.
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        m_texts[i] = textForm(Json::get(data, textKeys()[i]));
    // A flag the answer lacks takes its start value: a scope never shows (and
    // then saves) the switches of the scope shown before it.
    for (qsizetype i = 0; i < flagTable().size(); ++i) {
        const Flag &f = flagTable()[i];
        const json::value *v = Json::get(data, f.key);
        // Only the text "1" is on. The number 1 or a true would read as off.
        m_flags[i] = v ? v->is_string() && v->get_string() == "1" : f.start;
    }

    const json::value *listed = Json::get(data, "callmebot_branches");
    const QString branchText = listed ? textForm(listed) : QStringLiteral("all");
    // An absent, empty or "all" value means every branch. Otherwise the ids are read one by one,
    // and parts that are not positive numbers, as well as repeats, are dropped: "3, 7,7,x,0" gives
    // 3 and 7.
    m_allBranches = branchText.isEmpty() || branchText == QLatin1String("all");
    m_notifying.clear();
    if (!m_allBranches) {
        for (const QString &part : branchText.split(QLatin1Char(','))) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (ok && id > 0 && !m_notifying.contains(id))
                m_notifying.append(id);
        }
    }
    // Cleared only after the whole answer has been read, so a load that throws on the way can't
    // clear the mark of an earlier failure.
    m_loadFailed = false;
    Q_EMIT valuesChanged();
    co_return Shown;
}

void SettingsState::failed(const QString &)
{
    // The form stays on view after a failed load. Since the phase is then no longer Loading, this
    // flag is what keeps saveSettings() from sending.
    m_loadFailed = true;
    Q_EMIT valuesChanged();
    setPhase(Shown);
}

bool SettingsState::scopeCardShown() const { return Permissions::isOwner() || m_branches.size() > 1; }

QList<Choice> SettingsState::scopeEntries() const
{
    QList<Choice> out;
    // The general settings take the value 0, which is why a branch with id 0 is left out below.
    // For an owner with branches 3 and 7 the values are 0, 3 and 7; for others the list starts at
    // 3.
    if (Permissions::isOwner())
        out.append(Choice {qint64(0), generalEntry});
    for (const auto &b : m_branches) {
        const std::optional<qint64> id = Json::integer(b, "id");
        if (!id || *id == 0)
            continue;
        out.append(Choice {*id, Json::text(b, "name")});
    }
    return out;
}

int SettingsState::scopeIndex() const
{
    // The result is -1 while no scope is known, and also when the scope is not among the entries
    // this user gets.
    if (!m_scope)
        return -1;
    const QList<Choice> entries = scopeEntries();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].value.toLongLong() == *m_scope)
            return int(i);
    return -1;
}

void SettingsState::chooseScope(int index)
{
    const QList<Choice> entries = scopeEntries();
    // A choice made during a load is ignored, so the scope cannot change under the request in
    // progress.
    if (index < 0 || index >= entries.size() || phase() == Loading)
        return;
    // The scope has to be set before reload(), because fetch() builds its request from it.
    m_scope = entries[index].value.toLongLong();
    Q_EMIT valuesChanged();
    reload();
}

QVariantMap SettingsState::fields() const
{
    QVariantMap out;
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        out.insert(QString::fromLatin1(textKeys()[i]), m_texts[i]);
    return out;
}

QVariantMap SettingsState::flags() const
{
    QVariantMap out;
    for (qsizetype i = 0; i < flagTable().size(); ++i)
        out.insert(QString::fromLatin1(flagTable()[i].key), bool(m_flags[i]));
    return out;
}

QString SettingsState::field(const QString &key) const
{
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        if (key == QLatin1String(textKeys()[i]))
            return m_texts[i];
    return {};
}

bool SettingsState::flag(const QString &key) const
{
    for (qsizetype i = 0; i < flagTable().size(); ++i)
        if (key == QLatin1String(flagTable()[i].key))
            return m_flags[i];
    return false;
}

void SettingsState::setField(const QString &key, const QString &text)
{
    // The field already shows what was typed: nothing to tell the view.
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        if (key == QLatin1String(textKeys()[i]))
            m_texts[i] = text;
}

void SettingsState::setFlag(const QString &key, bool on)
{
    for (qsizetype i = 0; i < flagTable().size(); ++i) {
        // Only a real change is announced; an unknown key changes nothing and sends no signal.
        if (key == QLatin1String(flagTable()[i].key) && m_flags[i] != on) {
            m_flags[i] = on;
            Q_EMIT valuesChanged();
        }
    }
}

void SettingsState::setAllBranchesNotify(bool on)
{
    if (on == m_allBranches)
        return;
    // The ticked branches are left alone, so they are back as they were when "all" is switched off
    // again.
    m_allBranches = on;
    Q_EMIT valuesChanged();
}

QList<NotifyBranch> SettingsState::notifyBranches() const
{
    QList<NotifyBranch> out;
    for (const auto &b : m_branches) {
        const std::optional<qint64> id = Json::integer(b, "id");
        if (!id || *id == 0)
            continue;
        // An id in m_notifying with no listed branch gets no entry here, but it stays in the list
        // and body() still sends it.
        out.append(NotifyBranch {*id, Json::text(b, "name"), m_notifying.contains(*id)});
    }
    return out;
}

void SettingsState::setBranchTicked(qint64 id, bool ticked)
{
    // This check also keeps an id from entering the list twice.
    if (ticked == m_notifying.contains(id))
        return;
    if (ticked)
        m_notifying.append(id);
    else
        m_notifying.removeAll(id);
    Q_EMIT valuesChanged();
}

json::object SettingsState::body() const
{
    json::object b;
    // The whole form is sent, not just what was changed, with rates as the texts in their fields
    // and flags as "1" or "0", the form in which fetch() reads them.
    for (qsizetype i = 0; i < textKeys().size(); ++i)
        b[textKeys()[i]] = m_texts[i].toStdString();
    for (qsizetype i = 0; i < flagTable().size(); ++i)
        b[flagTable()[i].key] = m_flags[i] ? "1" : "0";
    // Only the general scope sends the branches to notify. An unset scope does not equal 0, so it
    // leaves them out too. Ticks on 3 and 7 are sent as "3,7".
    if (m_scope == 0) {
        QStringList ids;
        for (const qint64 id : m_notifying)
            ids << QString::number(id);
        b["callmebot_branches"] = m_allBranches ? std::string("all") : ids.join(QLatin1Char(',')).toStdString();
    }
    return b;
}

void SettingsState::save()
{
    if (saving())
        return;
    fireAndForget(saveSettings());
}

QCoro::Task<> SettingsState::saveSettings()
{
    // Until a load of the scope has answered, the fields hold no value of
    // it: a save would overwrite what the server keeps with empty texts.
    if (saving() || phase() == Loading)
        co_return;
    // After a failed change of scope the fields still hold the texts of the scope before it, while
    // query() already names the new one. Sending them would write one scope's settings into
    // another.
    if (m_loadFailed) {
        toast(notLoadedText, true);
        co_return;
    }
    // Path and body are both taken before the wait, so they belong to the same scope whatever is
    // edited while the request runs.
    const QString path = QStringLiteral("/settings") + query();
    const json::object sent = body();
    // Kept for later while the server cannot be reached: the form takes it as
    // saved, and its toast says that it waits.
    QCoro::Task<bool> sending = m_send->sendAndReady(
        SendState::Change {QStringLiteral("PUT"), path, sent, false,
            ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Tənzimləmələrin dəyişdirilməsi")}},
        {.success = savedText, .about = QStringLiteral("settingsPage")});
    co_await std::move(sending);
}

// ---- the switches kept on this computer

QList<SettingSwitch> SettingsState::searchServices() const
{
    QList<SettingSwitch> out;
    for (const auto &s : SearchPrefs::services()) {
        // A service without an entry among the stored switches counts as on.
        bool on = true;
        for (const auto &e : SearchPrefs::enabled())
            if (e.first == s.key)
                on = e.second;
        out.append(SettingSwitch {s.key, s.label, QString(), on});
    }
    return out;
}

void SettingsState::setSearchService(const QString &key, bool on)
{
    // The new state is set and announced first, so the switch does not wait for the saving.
    SearchPrefs::setEnabled(key, on);
    Q_EMIT searchChanged();
    fireAndForget(SearchPrefs::save(), lcPrefs());
}

bool SettingsState::modulesShown() const { return Permissions::isOwner(); }

QList<SettingSwitch> SettingsState::modules() const
{
    QList<SettingSwitch> out;
    for (const Module &m : moduleTable) {
        const QString key = m.key;
        out.append(SettingSwitch {key, QString::fromUtf8(m.label), QString::fromLatin1(m.icon), Permissions::moduleOn(key)});
    }
    return out;
}

void SettingsState::setModule(const QString &key, bool on)
{
    if (!Permissions::isOwner())
        return;
    // A key outside the table is ignored. No signal is sent from here; the constructor passes on
    // modulesChanged from Permissions.
    for (const Module &m : moduleTable)
        if (key == m.key)
            Permissions::setModule(key, on);
}

// ---- the gold prices

bool SettingsState::goldShown() const { return Permissions::can(PermissionKey::goldPricesView); }

QStringList SettingsState::goldKarats() const
{
    QStringList out;
    for (const int k : karats())
        out << QString::number(k);
    return out;
}

QList<Choice> SettingsState::goldCurrencies() const
{
    QList<Choice> out;
    for (const QString &c : currencyChoices)
        out.append(Choice {c, c});
    return out;
}

// A currency from the server that is not among the choices gives -1, yet it stays in
// m_goldCurrency and is sent with the prices until another is chosen.
int SettingsState::goldCurrencyIndex() const { return int(currencyChoices.indexOf(m_goldCurrency)); }

QCoro::Task<> SettingsState::loadGold()
{
    Alive alive(this);
    Payload answer;
    try {
        auto reading = Api::get(QStringLiteral("/gold-prices"));
        answer = co_await std::move(reading);
    } catch (...) {
        // Leaving here touches no member, so this path needs no check that the object still
        // exists.
        co_return; // a failed load shows nothing
    }
    if (!alive)
        co_return;
    const json::value *rows = answer.data();
    if (rows && rows->is_array()) {
        try {
            for (const auto &row : rows->as_array()) {
                // A row that is not an object ends the reading, as an unreadable fineness does;
                // the rows before it keep their effect.
                if (!row.is_object())
                    break;
                const std::optional<qint64> karat = karatOf(row);
                if (!karat)
                    continue;
                // The comparison catches values that do not fit an int. Without it 4294967881,
                // which is 2^32 + 585, would be cut down to 585 and fill the wrong field.
                const qsizetype at = *karat == int(*karat) ? karats().indexOf(int(*karat)) : -1;
                if (at < 0)
                    continue;
                m_gold[at] = textForm(Json::get(row, "price_per_gram"));
                const json::value *currency = Json::get(row, "currency");
                // The form has a single currency, so the last row with a known fineness decides
                // it; a row without one sets USD.
                m_goldCurrency = currency ? textForm(currency) : QStringLiteral("USD");
            }
        } catch (const AppError &) {
            // an unreadable fineness ends the reading; what was read stays
        }
    }
    Q_EMIT goldChanged();
}

void SettingsState::setGoldInput(int index, const QString &text)
{
    // The index is a position in karats(), so 0 is the field for 999; an index outside the list is
    // ignored.
    if (index >= 0 && index < m_gold.size())
        m_gold[index] = text; // the field already shows it
}

void SettingsState::chooseGoldCurrency(int index)
{
    if (index < 0 || index >= currencyChoices.size() || m_goldCurrency == currencyChoices[index])
        return;
    m_goldCurrency = currencyChoices[index];
    Q_EMIT goldChanged();
}

void SettingsState::saveGold()
{
    if (goldSaving())
        return;
    fireAndForget(sendGold());
}

QCoro::Task<> SettingsState::sendGold()
{
    if (goldSaving())
        co_return;
    json::array prices;
    for (qsizetype i = 0; i < karats().size(); ++i) {
        // An empty field is left out; one that does not read as a price above
        // 0 stops the save, so that no price is believed changed that was not.
        if (m_gold[i].trimmed().isEmpty())
            continue;
        const std::optional<double> price = Readers::typed(m_gold[i]);
        // The first bad field ends the save before anything is sent, so the prices go out together
        // or not at all.
        if (!price || *price <= 0) {
            toastAbout(QStringLiteral("goldCard"), goldRefusedText(karats()[i]));
            co_return;
        }
        json::object row;
        row["karat"] = karats()[i];
        row["price_per_gram"] = *price;
        // Every row carries the one currency of the form. With only the second and fourth fields
        // filled, two rows are sent, for 750 and 375.
        row["currency"] = m_goldCurrency.toStdString();
        prices.push_back(std::move(row));
    }
    // This is reached with no prices only when every field is blank, since a bad one has already
    // returned above.
    if (prices.empty()) {
        m_goldSend->refuses(SendState::Checked::refuse(QStringLiteral("goldCard"), goldEmptyText));
        co_return;
    }
    json::object sent;
    sent["prices"] = std::move(prices);
    QCoro::Task<bool> sending = m_goldSend->sendAndReady(
        SendState::Change {QStringLiteral("POST"), QStringLiteral("/gold-prices"), sent, false,
            ChangeAbout {ChangeAbout::Kind::Other, QStringLiteral("Qızıl qiymətləri")}},
        {.success = goldSavedText, .about = QStringLiteral("goldCard")});
    co_await std::move(sending);
}
