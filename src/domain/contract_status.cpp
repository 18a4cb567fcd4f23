/*
 * Maps status keys to kinds and names through two constant tables: one for keys that have a kind,
 * one for keys that have only a name. An object works out its kind once, when it is built, and its
 * later answers rest on that kind and the two stored texts. Lookups are linear and case-sensitive,
 * and a miss gives Other or an empty text, not an error.
 */
#include "contract_status.h"

#include <array>

namespace {

struct Known
{
    ContractStatus::Kind kind;
    // The lengths of the arrays below are written by hand and must match their rows. One too large
    // would leave a blank row here whose kind is Active (value 0) and whose empty key matches an
    // absent status.
    std::string_view key;
    const char *label; // UTF-8
};

// Every status the server sends, with the program's own name of it.
constexpr std::array<Known, 5> known {{
    {ContractStatus::Kind::Active, "active", "Aktiv"},
    {ContractStatus::Kind::Overdue, "overdue", "Gecikmiş"},
    {ContractStatus::Kind::Extended, "extended", "Uzadılmış"},
    {ContractStatus::Kind::Closed, "closed", "Bağlı"},
    {ContractStatus::Kind::Auctioned, "auctioned", "Hərrac"},
}};

// A status the server may send that has no kind of its own, with its name:
// the list filters on it and the pages that name statuses themselves name it
// so, as the server labels it.
struct Named
{
    std::string_view key;
    const char *label; // UTF-8
};
constexpr std::array<Named, 1> named {{
    {"pending", "Gözləyən"},
}};

// Null for Other, which has no row; keyOf() and labelOf() turn that into an empty text.
const Known *find(ContractStatus::Kind kind)
{
    for (const Known &k : known)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

// Members are initialised in the order the class declares them, so m_kind must stay declared after
// m_key: it reads the member, since the parameter has already been moved from.
ContractStatus::ContractStatus(QString key, QString serverLabel)
    : m_key(std::move(key)), m_label(std::move(serverLabel)), m_kind(kindOf(QStringView(m_key)))
{ }

ContractStatus ContractStatus::of(const json::value &contract)
{
    return ContractStatus(Json::text(contract, "status"), Json::text(contract, "status_label"));
}

ContractStatus::Kind ContractStatus::kindOf(QStringView key)
{
    for (const Known &k : known)
        if (key == QLatin1String(k.key.data(), qsizetype(k.key.size())))
            return k.kind;
    return Kind::Other;
}

ContractStatus::Kind ContractStatus::kindOf(std::string_view utf8Key)
{
    for (const Known &k : known)
        if (utf8Key == k.key)
            return k.kind;
    return Kind::Other;
}

QString ContractStatus::keyOf(Kind kind)
{
    const Known *k = find(kind);
    return k ? QString::fromLatin1(k->key.data(), qsizetype(k->key.size())) : QString();
}

QString ContractStatus::labelOf(Kind kind)
{
    const Known *k = find(kind);
    // Labels need UTF-8 for letters such as ş, while the keys are plain ASCII and can be read as
    // Latin-1.
    return k ? QString::fromUtf8(k->label) : QString();
}

QString ContractStatus::chipText() const { return m_label.isEmpty() ? m_key : m_label; }

QString ContractStatus::nameOf(QStringView key)
{
    // Keys with a kind are tried first, so a key placed in both tables would take its name from
    // the first.
    if (const Kind kind = kindOf(key); kind != Kind::Other)
        return labelOf(kind);
    for (const Named &n : named)
        if (key == QLatin1String(n.key.data(), qsizetype(n.key.size())))
            return QString::fromUtf8(n.label);
    return QString();
}

QString ContractStatus::ownLabel() const
{
    const QString name = nameOf(m_key);
    return name.isEmpty() ? m_key : name;
}

QString ContractStatus::closedLabel() const
{
    // Does not check that the contract is closed: an active one would read "Bağlı" too.
    return labelOf(m_kind == Kind::Auctioned ? Kind::Auctioned : Kind::Closed);
}

bool ContractStatus::isOpen(Kind kind)
{
    return kind == Kind::Active || kind == Kind::Overdue || kind == Kind::Extended;
}

bool ContractStatus::warnsOnNewContract() const { return m_kind == Kind::Active || m_kind == Kind::Overdue; }

QList<ContractStatus::Choice> ContractStatus::formChoices()
{
    QList<Choice> out;
    // Follows the table's row order, so moving a row there also moves it in the form.
    for (const Known &k : known)
        out.append({keyOf(k.kind), labelOf(k.kind)});
    return out;
}

QList<ContractStatus::Choice> ContractStatus::listFilters()
{
    // Picked by hand, unlike formChoices(): a row added to the table does not appear here by
    // itself.
    return {{keyOf(Kind::Active), labelOf(Kind::Active)}, {keyOf(Kind::Overdue), labelOf(Kind::Overdue)},
        {QStringLiteral("pending"), nameOf(u"pending")}, {keyOf(Kind::Closed), labelOf(Kind::Closed)}};
}
