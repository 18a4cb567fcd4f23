#include "refused_changes.h"

#include "async.h"
#include "json_util.h"
#include "offline.h"
#include "qml_popup.h"
#include "theme.h"

#include <QDateTime>
#include <QQuickItem>
#include <QRegularExpression>

namespace {

// A path of a record: "/contracts/12" and what follows it.
bool underRecord(const QString &path, const char *collection, const QString &tail = {})
{
    static QHash<QString, QRegularExpression> patterns;
    const QString key = QLatin1String(collection) + QLatin1Char('|') + tail;
    auto it = patterns.find(key);
    if (it == patterns.end())
        it = patterns.insert(key,
            QRegularExpression(QStringLiteral("^/%1/[^/?]+%2(\\?.*)?$")
                                   .arg(QRegularExpression::escape(QLatin1String(collection)),
                                       QRegularExpression::escape(tail))));
    return it->match(path).hasMatch();
}

// The path without its query.
QString bare(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q);
}

QString paymentTitle(const json::value &body)
{
    const QString type = Json::text(body, "type");
    if (type == QLatin1String("interest"))
        return QStringLiteral("Aylıq ödəniş");
    if (type == QLatin1String("partial"))
        return QStringLiteral("Qismən ödəniş");
    if (type == QLatin1String("full"))
        return QStringLiteral("Tam bağlama");
    if (type == QLatin1String("prolongation"))
        return QStringLiteral("Uzatma ödənişi");
    if (type == QLatin1String("commission"))
        return QStringLiteral("Komissiya ödənişi");
    return QStringLiteral("Ödəniş");
}

bool incoming(const json::value &body) { return Json::text(body, "direction") != QLatin1String("out"); }

// The amount that the change moves, when it names one.
std::optional<double> amountOf(const json::value &body)
{
    for (const char *key : {"amount", "sale_amount", "fee", "credit_amount", "opening_balance", "actual_closing"})
        if (const std::optional<double> v = Json::number(body, key))
            return v;
    return std::nullopt;
}

} // namespace

RefusedChangesState::RefusedChangesState(QObject *parent) : QObject(parent)
{
    // A replay that refuses another change while the list is open adds it.
    connect(Offline::instance(), &Offline::refusedChanged, this, &RefusedChangesState::reload);
    reload();
}

QString RefusedChangesState::title(const QString &method, const QString &fullPath, const json::value &body)
{
    const QString path = bare(fullPath);
    const bool post = method == QLatin1String("POST");
    const bool del = method == QLatin1String("DELETE");
    const bool edit = method == QLatin1String("PUT") || method == QLatin1String("PATCH");

    if (underRecord(path, "contracts", QStringLiteral("/payments")) && post)
        return paymentTitle(body);
    if (path.contains(QRegularExpression(QStringLiteral("^/contracts/[^/]+/payments/[^/]+$")))) {
        if (del)
            return QStringLiteral("Ödənişin ləğvi");
        if (edit)
            return QStringLiteral("Ödənişin düzəlişi");
    }
    if (underRecord(path, "contracts", QStringLiteral("/extend")) && post)
        return QStringLiteral("Müqavilənin uzadılması");
    if (underRecord(path, "contracts", QStringLiteral("/auction")) && post)
        return QStringLiteral("Hərraca çıxarılma");
    if (path == QLatin1String("/contracts") && post)
        return QStringLiteral("Yeni müqavilə");
    if (underRecord(path, "contracts")) {
        if (del)
            return QStringLiteral("Müqavilənin silinməsi");
        if (edit)
            return QStringLiteral("Müqavilənin dəyişdirilməsi");
    }
    if (path == QLatin1String("/customers") && post)
        return QStringLiteral("Yeni müştəri");
    if (underRecord(path, "customers")) {
        if (del)
            return QStringLiteral("Müştərinin silinməsi");
        if (edit)
            return QStringLiteral("Müştəri məlumatlarının dəyişdirilməsi");
    }
    if (path == QLatin1String("/deposits") && post)
        return incoming(body) ? QStringLiteral("Depozitə qəbul") : QStringLiteral("Depozitdən qaytarma");
    if (path == QLatin1String("/personal") && post)
        return incoming(body) ? QStringLiteral("Şəxsi hesaba qəbul") : QStringLiteral("Şəxsi hesabdan qaytarma");
    if (path == QLatin1String("/cash/movements") && post)
        return incoming(body) ? QStringLiteral("Kassaya mədaxil") : QStringLiteral("Kassadan məxaric");
    if (path == QLatin1String("/cash/shifts/open"))
        return QStringLiteral("Kassa növbəsinin açılması");
    if (path == QLatin1String("/cash/shifts/close"))
        return QStringLiteral("Kassa növbəsinin bağlanması");
    if (path == QLatin1String("/expenses") && post)
        return QStringLiteral("Xərc");
    if (underRecord(path, "expenses") && del)
        return QStringLiteral("Xərcin silinməsi");
    if (path == QLatin1String("/approvals"))
        return QStringLiteral("Təsdiq sorğusu");
    if (path == QLatin1String("/appraisers") && post)
        return QStringLiteral("Yeni zərgər");
    if (underRecord(path, "appraisers"))
        return del ? QStringLiteral("Zərgərin silinməsi") : QStringLiteral("Zərgərin məlumatlarının dəyişdirilməsi");
    if (path == QLatin1String("/staff") && post)
        return QStringLiteral("Yeni işçi");
    if (underRecord(path, "staff"))
        return del ? QStringLiteral("İşçinin silinməsi") : QStringLiteral("İşçinin məlumatlarının dəyişdirilməsi");
    if (path == QLatin1String("/branches") && post)
        return QStringLiteral("Yeni filial");
    if (underRecord(path, "branches"))
        return QStringLiteral("Filialın dəyişdirilməsi");
    if (path == QLatin1String("/roles") && post)
        return QStringLiteral("Yeni səlahiyyət növü");
    if (path == QLatin1String("/permissions"))
        return QStringLiteral("İcazələrin dəyişdirilməsi");
    if (path == QLatin1String("/settings"))
        return QStringLiteral("Tənzimləmələrin dəyişdirilməsi");
    if (path == QLatin1String("/gold-prices"))
        return QStringLiteral("Qızıl qiymətləri");
    if (path == QLatin1String("/profile"))
        return QStringLiteral("Profilin dəyişdirilməsi");
    if (del)
        return QStringLiteral("Silinmə");
    return QStringLiteral("Dəyişiklik");
}

QVariantMap RefusedChangesState::describe(const json::value &change)
{
    const json::value *bodyAt = Json::get(change, "body");
    const json::value body = bodyAt ? *bodyAt : json::value();
    QVariantMap row;
    row.insert(QStringLiteral("id"), QVariant::fromValue(Json::integer(change, "id").value_or(0)));
    row.insert(QStringLiteral("title"), title(Json::text(change, "method"), Json::text(change, "path"), body));
    row.insert(QStringLiteral("amount"), amountText(body));

    QStringList subject;
    const json::value *about = Json::get(change, "about");
    if (about) {
        if (const QString contract = Json::text(*about, "contract"); !contract.isEmpty())
            subject.append(contract);
        if (const QString customer = Json::text(*about, "customer"); !customer.isEmpty())
            subject.append(customer);
    }
    row.insert(QStringLiteral("subject"), subject.join(QStringLiteral(" · ")));

    const QDateTime made = QDateTime::fromString(Json::text(change, "queued_at"), Qt::ISODateWithMs);
    row.insert(QStringLiteral("madeAt"),
        made.isValid() ? made.toString(QStringLiteral("dd.MM.yyyy  HH:mm")) : QString());

    QString reason = Json::text(change, "reason");
    if (reason.isEmpty())
        reason = QStringLiteral("Xəta (%1)").arg(Json::integer(change, "status").value_or(0));
    row.insert(QStringLiteral("reason"), reason);
    return row;
}

QString RefusedChangesState::amountText(const json::value &body)
{
    const std::optional<double> amount = amountOf(body);
    return amount ? money(*amount) : QString();
}

QString RefusedChangesState::countText(int refused)
{
    if (refused <= 0)
        return {};
    return QString::number(refused) + QStringLiteral(" əməliyyat qəbul edilmədi");
}

void RefusedChangesState::reload() { fireAndForget(load()); }

QCoro::Task<> RefusedChangesState::load()
{
    Alive alive(this);
    const quint64 generation = ++m_generation;
    const json::array changes = co_await Offline::refusedChanges();
    if (!alive || generation != m_generation)
        co_return;
    QVariantList rows;
    for (const json::value &c : changes)
        rows.append(describe(c));
    m_rows = std::move(rows);
    m_loading = false;
    Q_EMIT rowsChanged();
}

QString RefusedChangesState::removeTitle(qint64 id) const
{
    return id < 0 ? QStringLiteral("Hamısı siyahıdan çıxarılsın?") : QStringLiteral("Siyahıdan çıxarılsın?");
}

QString RefusedChangesState::removeQuestion(qint64 id) const
{
    if (id < 0)
        return QStringLiteral("Qəbul edilməyən %1 əməliyyatın hamısı siyahıdan çıxarılacaq və onların heç bir qeydi "
                              "qalmayacaq. Server onları qəbul etməyib: lazım olanları yenidən edin.")
            .arg(m_rows.size());
    QString what = QStringLiteral("Bu əməliyyat");
    for (const QVariant &r : m_rows) {
        const QVariantMap row = r.toMap();
        if (row.value(QStringLiteral("id")).toLongLong() != id)
            continue;
        QStringList parts {row.value(QStringLiteral("title")).toString()};
        if (const QString amount = row.value(QStringLiteral("amount")).toString(); !amount.isEmpty())
            parts << amount;
        what = parts.join(QLatin1Char(' '));
        if (const QString subject = row.value(QStringLiteral("subject")).toString(); !subject.isEmpty())
            what += QStringLiteral(" (") + subject + QLatin1Char(')');
        break;
    }
    return what
        + QStringLiteral(" siyahıdan çıxarılacaq və onun heç bir qeydi qalmayacaq. Server onu qəbul etməyib: "
                         "lazımdırsa, əməliyyatı yenidən edin.");
}

void RefusedChangesState::dismiss(qint64 id) { fireAndForget(forget(id)); }

void RefusedChangesState::dismissAll() { fireAndForget(forget(std::nullopt)); }

QCoro::Task<> RefusedChangesState::forget(std::optional<qint64> id)
{
    Alive alive(this);
    // Taken off the list at once; the count follows the database.
    QVariantList rows;
    if (id)
        for (const QVariant &r : std::as_const(m_rows))
            if (r.toMap().value(QStringLiteral("id")).toLongLong() != *id)
                rows.append(r);
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
    co_await Offline::dismissRefused(id);
    if (alive)
        reload();
}

void RefusedChangesState::show(QQuickItem *context)
{
    fireAndForget([](QPointer<QQuickItem> where) -> QCoro::Task<> {
        if (!where)
            co_return;
        QCoro::Task<QVariant> shown = runPopup(where, QStringLiteral("RefusedChangesDialog"), QVariantMap());
        co_await std::move(shown);
    }(context));
}
