#pragma once

#include <QList>
#include <QString>
#include <optional>

// The one vocabulary in which the contract screens name a pledge's category,
// gold item type, karat, condition and details. Every table keeps its order;
// drop-downs list the entries in that order.
namespace PledgeVocabulary {

struct Entry
{
    QString key;
    QString label;
};

// A detail field of a category other than gold. A numeric field only offers a
// numeric keyboard; its value stays the typed text.
struct AttributeField
{
    QString key;
    QString label;
    bool numeric = false;
};

// The category a pledge without one counts as: "gold".
QString defaultCategory();

const QList<Entry> &categories();    // gold, vehicle, property, other
const QList<Entry> &goldItemTypes(); // ring ... other (17)
const QList<Entry> &karats();        // k375 ... platinum (8)
const QList<Entry> &conditions();    // new, good, fair, damaged

// The entry that condition drop-downs put before the conditions: no condition.
QString noConditionLabel();

// The detail fields of a category, in order; none for gold or an unknown key.
const QList<AttributeField> &attributeFields(const QString &category);

// The label of a key in a table; a key the table lacks is shown as it is.
QString labelOf(const QList<Entry> &table, const QString &key);
QString categoryLabel(const QString &key);
QString goldItemTypeLabel(const QString &key);
QString karatLabel(const QString &key);
QString conditionLabel(const QString &key);
// The label of a category's detail field; an unknown key is shown as it is.
QString attributeLabel(const QString &category, const QString &key);

// The fineness of a gold karat key (k585 -> 585); none for silver, platinum
// and unknown keys.
std::optional<int> karatFineness(const QString &key);

} // namespace PledgeVocabulary
