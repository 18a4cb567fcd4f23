#include "refused_changes.h"

#include "async.h"
#include "change_about.h"
#include "json_util.h"
#include "offline.h"
#include "qml_popup.h"
#include "theme.h"

#include <QDateTime>
#include <QQuickItem>

RefusedChangesState::RefusedChangesState(QObject *parent) : QObject(parent)
{
    // A replay that refuses another change while the list is open adds it.
    connect(Offline::instance(), &Offline::refusedChanged, this, &RefusedChangesState::reload);
    reload();
}

RefusedRow RefusedChangesState::describe(const json::value &change)
{
    const ChangeAbout about = ChangeAbout::of(change);
    RefusedRow row;
    row.id = Json::integer(change, "id").value_or(0);
    row.title = about.title;
    row.amount = amountText(about);

    QStringList subject;
    if (!about.contract.isEmpty())
        subject.append(about.contract);
    if (!about.customer.isEmpty())
        subject.append(about.customer);
    row.subject = subject.join(QStringLiteral(" · "));

    const QDateTime made = QDateTime::fromString(Json::text(change, "queued_at"), Qt::ISODateWithMs);
    row.madeAt = made.isValid() ? made.toString(QStringLiteral("dd.MM.yyyy  HH:mm")) : QString();

    QString reason = Json::text(change, "reason");
    if (reason.isEmpty())
        reason = QStringLiteral("Xəta (%1)").arg(Json::integer(change, "status").value_or(0));
    row.reason = reason;
    return row;
}

QString RefusedChangesState::amountText(const ChangeAbout &about)
{
    return about.amount ? money(*about.amount) : QString();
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
    QList<RefusedRow> rows;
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
    for (const RefusedRow &row : m_rows) {
        if (row.id != id)
            continue;
        QStringList parts {row.title};
        if (!row.amount.isEmpty())
            parts << row.amount;
        what = parts.join(QLatin1Char(' '));
        if (!row.subject.isEmpty())
            what += QStringLiteral(" (") + row.subject + QLatin1Char(')');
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
    QList<RefusedRow> rows;
    if (id)
        for (const RefusedRow &r : std::as_const(m_rows))
            if (r.id != *id)
                rows.append(r);
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
    co_await Offline::dismissRefused(id);
    if (alive)
        reload();
}

void RefusedChangesState::show(QObject *owner)
{
    fireAndForget([](QPointer<QObject> where) -> QCoro::Task<> {
        if (!where)
            co_return;
        QCoro::Task<QVariant> shown = runPopup(where, QStringLiteral("RefusedChangesDialog"), QVariantMap());
        co_await std::move(shown);
    }(owner));
}
