/*
 * Turns the keys a pledge carries into the texts shown for them, and gold karat keys into their
 * fineness. The tables are function-local statics, built on first use and handed out by const
 * reference, so a reference stays valid between calls and no caller can change a table. Labels of
 * the four flat tables are all found through labelOf, while detail fields depend on the category
 * and go through attributeFields. Keys are compared exactly, case included, so renaming one makes
 * a pledge with the old key show that key instead of a label.
 */
#include "pledge_vocabulary.h"

#include <QHash>

namespace PledgeVocabulary {

const QList<Entry> &categories()
{
    static const QList<Entry> table {
        {QStringLiteral("gold"), QStringLiteral("Qızıl / Zinət")},
        {QStringLiteral("vehicle"), QStringLiteral("Avtomobil")},
        {QStringLiteral("property"), QStringLiteral("Daşınmaz əmlak")},
        {QStringLiteral("other"), QStringLiteral("Digər")},
    };
    return table;
}

// Keys are unique only within their own table: "other" is a key here and in categories() too, so a
// key has to be looked up in the table it belongs to.
const QList<Entry> &goldItemTypes()
{
    static const QList<Entry> table {
        {QStringLiteral("ring"), QStringLiteral("Üzük")},
        {QStringLiteral("earring"), QStringLiteral("Sırğa")},
        {QStringLiteral("chain"), QStringLiteral("Zəncir")},
        {QStringLiteral("bracelet"), QStringLiteral("Bilərzik")},
        {QStringLiteral("necklace"), QStringLiteral("Boyunbağı")},
        {QStringLiteral("necklace_clone"), QStringLiteral("Boyunbağı klon")},
        {QStringLiteral("kalso"), QStringLiteral("Kalso")},
        {QStringLiteral("clone"), QStringLiteral("Klon")},
        {QStringLiteral("set"), QStringLiteral("Komplekt")},
        {QStringLiteral("garniture"), QStringLiteral("Qarnitur")},
        {QStringLiteral("coin_5"), QStringLiteral("Beşlik")},
        {QStringLiteral("coin_10"), QStringLiteral("Onluq")},
        {QStringLiteral("watch"), QStringLiteral("Saat")},
        {QStringLiteral("bangle"), QStringLiteral("Qolbaq")},
        {QStringLiteral("pin"), QStringLiteral("Sancaq")},
        {QStringLiteral("bar"), QStringLiteral("Külçə")},
        {QStringLiteral("other"), QStringLiteral("Digər")},
    };
    return table;
}

// Silver and platinum stand beside the gold karats here, but karatFineness keeps a table of its
// own. A gold karat added only here would have a label and no fineness.
const QList<Entry> &karats()
{
    static const QList<Entry> table {
        {QStringLiteral("k375"), QStringLiteral("375")},
        {QStringLiteral("k500"), QStringLiteral("500")},
        {QStringLiteral("k585"), QStringLiteral("585")},
        {QStringLiteral("k750"), QStringLiteral("750")},
        {QStringLiteral("k916"), QStringLiteral("916")},
        {QStringLiteral("k999"), QStringLiteral("999")},
        {QStringLiteral("silver_925"), QStringLiteral("Gümüş 925")},
        {QStringLiteral("platinum"), QStringLiteral("Platin")},
    };
    return table;
}

const QList<Entry> &conditions()
{
    static const QList<Entry> table {
        {QStringLiteral("new"), QStringLiteral("Yeni")},
        {QStringLiteral("good"), QStringLiteral("Yaxşı")},
        {QStringLiteral("fair"), QStringLiteral("Orta")},
        {QStringLiteral("damaged"), QStringLiteral("Zədəli")},
    };
    return table;
}

// Has to stay a key of categories(). As attributeFields has no row for it, a pledge counted under
// it gets no detail fields.
QString defaultCategory() { return QStringLiteral("gold"); }

// Not an entry of conditions(), so conditionLabel does not put it in for a missing condition; it
// hands an unknown key back as it came.
QString noConditionLabel() { return QStringLiteral("—"); }

const QList<AttributeField> &attributeFields(const QString &category)
{
    // The hash gives no order among the categories, but each category's fields are a list and keep
    // theirs.
    static const QHash<QString, QList<AttributeField>> fields {
        {QStringLiteral("vehicle"),
            {
                {QStringLiteral("brand"), QStringLiteral("Marka / Model"), false},
                {QStringLiteral("year"), QStringLiteral("Buraxılış ili"), true},
                {QStringLiteral("vin"), QStringLiteral("VIN kodu"), false},
                {QStringLiteral("plate"), QStringLiteral("Dövlət nömrəsi"), false},
                {QStringLiteral("doc_series"), QStringLiteral("Sənəd seriya və №"), false},
                {QStringLiteral("color"), QStringLiteral("Rəng"), false},
            }},
        {QStringLiteral("property"),
            {
                {QStringLiteral("ptype"), QStringLiteral("Tip (həyət evi / villa / bina)"), false},
                {QStringLiteral("area"), QStringLiteral("Sahə (m²)"), true},
                {QStringLiteral("rooms"), QStringLiteral("Otaq sayı"), true},
                {QStringLiteral("address"), QStringLiteral("Ünvan"), false},
                {QStringLiteral("renovation"), QStringLiteral("Təmir vəziyyəti"), false},
                {QStringLiteral("doc_number"), QStringLiteral("Çıxarış / Sənəd №"), false},
            }},
        {QStringLiteral("other"),
            {
                {QStringLiteral("name"), QStringLiteral("Ad / təsvir"), false},
                {QStringLiteral("note"), QStringLiteral("Əlavə qeyd"), false},
            }},
    };
    // Static because the function returns a reference: a local empty list would be gone by the
    // time the caller read it.
    static const QList<AttributeField> none;
    const auto it = fields.constFind(category);
    return it == fields.constEnd() ? none : *it;
}

// Walks the table from the start and takes the first match. In karats(), "k585" gives "585" and
// "silver_925" gives "Gümüş 925"; "585" matches no key and comes back unchanged.
QString labelOf(const QList<Entry> &table, const QString &key)
{
    for (const Entry &e : table) {
        if (e.key == key)
            return e.label;
    }
    return key;
}

QString categoryLabel(const QString &key) { return labelOf(categories(), key); }
QString goldItemTypeLabel(const QString &key) { return labelOf(goldItemTypes(), key); }
QString karatLabel(const QString &key) { return labelOf(karats(), key); }
QString conditionLabel(const QString &key) { return labelOf(conditions(), key); }

// The category decides which fields are searched: "year" gives "Buraxılış ili" under "vehicle" but
// stays "year" under "property". Under gold or an unknown category the list is empty and every key
// comes back as it is.
QString attributeLabel(const QString &category, const QString &key)
{
    for (const AttributeField &f : attributeFields(category)) {
        if (f.key == key)
            return f.label;
    }
    return key;
}

std::optional<int> karatFineness(const QString &key)
{
    static const QHash<QString, int> fineness {
        {QStringLiteral("k375"), 375},
        {QStringLiteral("k500"), 500},
        {QStringLiteral("k585"), 585},
        {QStringLiteral("k750"), 750},
        {QStringLiteral("k916"), 916},
        {QStringLiteral("k999"), 999},
    };
    const auto it = fineness.constFind(key);
    // An empty optional, not 0, tells "no gold fineness" apart from a number. "silver_925" ends
    // here although its label holds 925, and so does a bare "585".
    if (it == fineness.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace PledgeVocabulary
