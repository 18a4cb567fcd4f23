#pragma once

#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"

// The one way a record goes from a page to the page it opens (a customer from
// the list to the card, a contract from its page to the payment page): QML
// carries it untouched, so the record keeps its keys' order and its integers,
// and the opened page's state reads it as it was loaded.
//   onOpenEdit: (record) => Pages.push(editPage, { customer: record })
//   property var customer            // on the page opened, handed on as it is
//   CustomerEditState { customer: page.customer }   // Q_PROPERTY(PageRecord …)
// (QML of this Qt does not resolve the program's value types by name in a
// property declaration, so the page holds it as `var`; the states'
// properties are typed.) Views read only whether it
// holds a record and its id; everything else of it is the states' business.
struct PageRecord
{
    Q_GADGET
    QML_VALUE_TYPE(pageRecord)
    // Whether a record is held (an object).
    Q_PROPERTY(bool valid READ valid)
    // The record's id: a number for a saved record, a text for one made
    // offline, undefined when it has none.
    Q_PROPERTY(QVariant id READ idValue)

public:
    // A record as loaded; PageRecord{} holds none.
    static PageRecord of(json::value record)
    {
        PageRecord r;
        r.m_value = std::move(record);
        return r;
    }

    bool valid() const { return m_value.is_object(); }
    QVariant idValue() const;
    const json::value &value() const { return m_value; }

    // The record's id when it is a saved one: a JSON integer, or a whole real
    // number. A text id (a record made offline) and anything else give none.
    std::optional<qint64> savedId() const;

    // The record a property was given: a pageRecord as it is; nothing for
    // anything else (an empty record).
    static PageRecord from(const QVariant &v);

    bool operator==(const PageRecord &other) const { return m_value == other.m_value; }

private:
    json::value m_value;
};
