/*
 * Holds the pledges being typed on the new-contract form and turns them into drop-down positions,
 * a running value and the JSON that is sent. The list creates its forms as children and passes
 * their changed signal on as its own, so one connection to the list hears an edit in any form. A
 * form asks the list back, through a guarded pointer, for the price per gram of its karat, and new
 * prices from the list fill the forms whose price is still blank. Amounts stay as typed text and
 * are parsed when the value or the payload is asked for.
 */
#include "pledge_forms.h"

#include "amount_sync.h"
#include "contract_terms.h"
#include "fineness.h"
#include "pledge_vocabulary.h"
#include "theme.h"

#include <cmath>

using namespace PledgeVocabulary;
using AmountSync::readAmount;

namespace {

// Keeps the table's order, so an option's position is the same index that indexIn returns and
// keyAt accepts.
QList<Choice> optionsOf(const QList<Entry> &table)
{
    QList<Choice> out;
    out.reserve(table.size());
    for (const Entry &e : table)
        out.append({e.key, e.label});
    return out;
}

// Gives -1 for a key the table lacks. conditionIndex relies on it: -1 + 1 is 0, the "—" entry.
int indexIn(const QList<Entry> &table, const QString &key)
{
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i].key == key)
            return int(i);
    return -1;
}

// An index outside the table, such as -1 for nothing chosen, gives an empty key. chooseType and
// chooseKarat ignore that, while chooseCategory passes it on and so falls back to gold.
QString keyAt(const QList<Entry> &table, int index)
{
    return index >= 0 && index < table.size() ? table[index].key : QString();
}

// A typed whole number; 1 when it is not one.
qint64 quantityOf(const QString &text) { return AmountSync::readWhole(text).value_or(1); }

} // namespace

// ---- PledgeForm

PledgeForm::PledgeForm(PledgeForms *list) : QObject(list), m_list(list)
{
    // The first form is made inside the list's own constructor, when no prices are known yet; its
    // blank price is filled later by setGoldPrices. A form added after that gets the k585 price
    // here.
    if (m_list)
        if (const std::optional<double> p = m_list->priceFor(m_karat))
            m_ppg = PledgeForms::formatPrice(*p);
}

void PledgeForm::set(QString &field, const QString &text)
{
    // Writing back the text already held emits nothing, so a field bound in both directions does
    // not loop.
    if (field == text)
        return;
    field = text;
    Q_EMIT changed();
}

void PledgeForm::setCategory(const QString &category)
{
    const QString c = category.isEmpty() ? QStringLiteral("gold") : category;
    if (c == m_category)
        return;
    m_category = c;
    // attributeFields notifies on categoryChanged, so the detail fields are rebuilt for a new
    // category but not while a detail is being typed, which emits changed alone.
    Q_EMIT categoryChanged();
    Q_EMIT changed();
}

void PledgeForm::setType(const QString &type) { set(m_type, type); }
void PledgeForm::setPricePerGram(const QString &text) { set(m_ppg, text); }
void PledgeForm::setTotalWeight(const QString &text) { set(m_tw, text); }
void PledgeForm::setStoneWeight(const QString &text) { set(m_sw, text); }
void PledgeForm::setQuantity(const QString &text) { set(m_qty, text); }
void PledgeForm::setMarketValue(const QString &text) { set(m_mv, text); }
void PledgeForm::setBrilliantQuality(const QString &text) { set(m_bq, text); }
void PledgeForm::setCondition(const QString &condition) { set(m_condition, condition); }
void PledgeForm::setCurrency(const QString &currency)
{
    set(m_currency, currency.isEmpty() ? QStringLiteral("AZN") : currency);
}

void PledgeForm::setHasBrilliant(bool on)
{
    if (on == m_hasBrilliant)
        return;
    m_hasBrilliant = on;
    Q_EMIT changed();
}

void PledgeForm::applyGoldPrice(const QString &karat)
{
    // Compared before m_karat is overwritten. The branches below emit changed at most once: for a
    // rewritten price, or else for a new karat whose price is unknown or already in the field.
    const bool karatChanged = karat != m_karat;
    m_karat = karat;
    const std::optional<double> price = m_list ? m_list->priceFor(karat) : std::nullopt;
    // The comparison is between texts: a price of 98.5 is written "98.50", so a typed "98.5" is
    // replaced although the amount is equal.
    if (price && PledgeForms::formatPrice(*price) != m_ppg) {
        m_ppg = PledgeForms::formatPrice(*price);
        Q_EMIT changed();
    } else if (karatChanged) {
        Q_EMIT changed();
    }
}

void PledgeForm::fillBlankPrice()
{
    // A price already typed is kept; a field holding just spaces counts as blank.
    if (!m_ppg.trimmed().isEmpty() || !m_list)
        return;
    if (const std::optional<double> price = m_list->priceFor(m_karat))
        set(m_ppg, PledgeForms::formatPrice(*price));
}

void PledgeForm::chooseCategory(int index) { setCategory(keyAt(categories(), index)); }
void PledgeForm::chooseType(int index)
{
    if (const QString key = keyAt(goldItemTypes(), index); !key.isEmpty())
        setType(key);
}
void PledgeForm::chooseKarat(int index)
{
    if (const QString key = keyAt(karats(), index); !key.isEmpty())
        applyGoldPrice(key);
}
// The drop-down has "—" in front of the table, so its index 1 is table entry 0; conditionIndex
// adds the same 1 back.
void PledgeForm::chooseCondition(int index) { setCondition(index <= 0 ? QString() : keyAt(conditions(), index - 1)); }
void PledgeForm::chooseCurrency(int index)
{
    const QStringList all = ContractTerms::currencies();
    // An index outside the list becomes an empty text, which setCurrency turns into AZN.
    setCurrency(index >= 0 && index < all.size() ? all.at(index) : QString());
}

QString PledgeForm::attribute(const QString &key) const
{
    for (const auto &kv : m_attrs)
        if (kv.first == key)
            return kv.second;
    return {};
}

void PledgeForm::setAttribute(const QString &key, const QString &text)
{
    // A known key is updated where it stands, which keeps the order of first typing. A cleared
    // text stays as an empty entry, and payload leaves it out.
    for (auto &kv : m_attrs)
        if (kv.first == key) {
            if (kv.second != text) {
                kv.second = text;
                Q_EMIT changed();
            }
            return;
        }
    m_attrs.append({key, text});
    Q_EMIT changed();
}

int PledgeForm::categoryIndex() const { return indexIn(categories(), m_category); }
int PledgeForm::typeIndex() const { return indexIn(goldItemTypes(), m_type); }
int PledgeForm::karatIndex() const { return indexIn(karats(), m_karat); }
int PledgeForm::conditionIndex() const { return m_condition.isEmpty() ? 0 : indexIn(conditions(), m_condition) + 1; }
int PledgeForm::currencyIndex() const { return int(ContractTerms::currencies().indexOf(m_currency)); }

QList<PledgeDetailField> PledgeForm::attributeFields() const
{
    QList<PledgeDetailField> out;
    for (const AttributeField &f : PledgeVocabulary::attributeFields(m_category))
        out.append({f.key, f.label, f.numeric, attribute(f.key)});
    return out;
}

double PledgeForm::value() const
{
    if (!isGold())
        return readAmount(m_mv);
    // Total 12, stones 2 and a price of 100 give (12 - 2) * 100 = 1000. Stones heavier than the
    // total give 0, not a negative value that would lower totalValue.
    const double net = std::max(0.0, readAmount(m_tw) - readAmount(m_sw));
    return net * readAmount(m_ppg);
}

QString PledgeForm::valueText() const { return money(value()); }

bool PledgeForm::autoPrice() const { return m_list && m_list->priceFor(m_karat).has_value(); }

json::object PledgeForm::payload() const
{
    json::object o;
    // The gold branch returns early, so market value and details typed under another category are
    // kept in the form but not sent.
    if (isGold()) {
        o["category"] = "gold";
        o["type"] = m_type.toStdString();
        o["karat"] = m_karat.toStdString();
        o["price_per_gram"] = readAmount(m_ppg);
        o["quantity"] = quantityOf(m_qty);
        o["total_weight"] = readAmount(m_tw);
        o["stone_weight"] = readAmount(m_sw);
        o["currency"] = m_currency.toStdString();
        o["has_brilliant"] = m_hasBrilliant;
        if (m_hasBrilliant && !m_bq.trimmed().isEmpty())
            o["brilliant_quality"] = m_bq.trimmed().toStdString();
        if (!m_condition.isEmpty())
            o["condition"] = m_condition.toStdString();
        return o;
    }
    // Only the details of the current category, blank ones left out, in the
    // order they were first typed.
    QStringList keys;
    for (const AttributeField &f : PledgeVocabulary::attributeFields(m_category))
        keys << f.key;
    json::object attributes;
    for (const auto &[key, text] : m_attrs)
        if (keys.contains(key) && !text.trimmed().isEmpty())
            attributes[key.toStdString()] = text.toStdString();
    QString description = categoryLabel(m_category);
    // The first filled detail in this order becomes the description: with a name but no brand, the
    // name is used. With none of the three, the category's label stays.
    for (const char *key : {"brand", "name", "ptype"})
        if (const json::value *v = attributes.if_contains(key)) {
            description = Json::str(v->as_string());
            break;
        }
    o["category"] = m_category.toStdString();
    o["type"] = "other";
    o["quantity"] = quantityOf(m_qty);
    o["market_value"] = readAmount(m_mv);
    o["attributes"] = std::move(attributes);
    if (!m_condition.isEmpty())
        o["condition"] = m_condition.toStdString();
    o["description"] = description.toStdString();
    return o;
}

// ---- PledgeForms

PledgeForms::PledgeForms(QObject *parent) : QAbstractListModel(parent) { append(); }

int PledgeForms::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant PledgeForms::data(const QModelIndex &index, int role) const
{
    // at() checks the row's range, so an invalid index, whose row is -1, gives an empty value.
    PledgeForm *f = at(index.row());
    if (!f || index.parent().isValid() || role != FormRole)
        return {};
    return QVariant::fromValue<QObject *>(f);
}

QHash<int, QByteArray> PledgeForms::roleNames() const { return {{FormRole, "pledge"}}; }

PledgeForm *PledgeForms::at(int row) const { return row >= 0 && row < m_forms.size() ? m_forms[row] : nullptr; }

void PledgeForms::adopt(PledgeForm *form) { connect(form, &PledgeForm::changed, this, &PledgeForms::changed); }

PledgeForm *PledgeForms::append()
{
    auto *form = new PledgeForm(this);
    adopt(form);
    // The row is announced before m_forms grows, as the Qt model contract requires; count() is
    // still the old size here and therefore the new row's number.
    beginInsertRows({}, count(), count());
    m_forms.append(form);
    endInsertRows();
    Q_EMIT countChanged();
    Q_EMIT changed();
    return form;
}

void PledgeForms::remove(int row)
{
    // Refusing to remove the last form keeps the list at one form or more, together with the
    // append in the constructor.
    if (count() <= 1 || !at(row))
        return;
    beginRemoveRows({}, row, row);
    PledgeForm *form = m_forms.takeAt(row);
    endRemoveRows();
    // The form lives on until the event loop deletes it. Disconnecting it first stops a late edit
    // from being reported as a change of the list.
    form->disconnect(this);
    // Its photographs go with it.
    form->deleteLater();
    Q_EMIT countChanged();
    Q_EMIT changed();
}

std::optional<QString> PledgeForms::pricedFineness(const QString &karat)
{
    static const QMap<QString, QString> finenesses {{QStringLiteral("k375"), QStringLiteral("375")},
        {QStringLiteral("k585"), QStringLiteral("585")}, {QStringLiteral("k750"), QStringLiteral("750")},
        {QStringLiteral("k999"), QStringLiteral("999")}};
    const auto it = finenesses.constFind(karat);
    if (it == finenesses.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<double> PledgeForms::priceFor(const QString &karat) const
{
    // A karat outside the priced four has no price here, even when m_prices holds a row for it.
    const std::optional<QString> fineness = pricedFineness(karat);
    if (!fineness)
        return std::nullopt;
    // A row keyed by the number first, then one keyed otherwise ("k585").
    if (const auto it = m_prices.constFind(*fineness); it != m_prices.constEnd())
        return *it;
    const qint64 wanted = Fineness::of(karat);
    for (auto it = m_prices.constBegin(); it != m_prices.constEnd(); ++it)
        if (Fineness::of(it.key()) == wanted)
            return *it;
    return std::nullopt;
}

void PledgeForms::setGoldPrices(const QMap<QString, double> &prices)
{
    m_prices = prices;
    for (PledgeForm *f : m_forms) {
        // Filled after m_prices is replaced, because the form reads its price back through
        // priceFor.
        f->fillBlankPrice();
        Q_EMIT f->changed(); // the "avto qiymət" mark follows the prices
    }
}

double PledgeForms::totalValue() const
{
    double sum = 0;
    for (const PledgeForm *f : m_forms)
        sum += f->value();
    return sum;
}

json::array PledgeForms::payload() const
{
    json::array out;
    for (const PledgeForm *f : m_forms)
        out.push_back(f->payload());
    return out;
}

QList<Choice> PledgeForms::categoryOptions() { return optionsOf(categories()); }
QList<Choice> PledgeForms::typeOptions() { return optionsOf(goldItemTypes()); }
QList<Choice> PledgeForms::karatOptions() { return optionsOf(karats()); }
QList<Choice> PledgeForms::conditionOptions()
{
    QList<Choice> out {{QString(), noConditionLabel()}};
    out.append(optionsOf(conditions()));
    return out;
}
QList<Choice> PledgeForms::currencyOptions() { return ContractTerms::currencyOptions(); }

QString PledgeForms::formatPrice(double price)
{
    // 120 gives "120" and 98.5 gives "98.50".
    return QString::number(price, 'f', price == std::trunc(price) ? 0 : 2);
}
