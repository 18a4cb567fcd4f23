#pragma once

#include <QString>

#include "json_util.h"

// The words of the audit entries, one table for every place that shows them
// (the audit log's cards and the dashboard's recent actions): the kinds of
// action and of record, the labels of the logged fields, and their values as
// people read them. A kind or key no table knows is shown as it comes.
namespace AuditWords {

// An action as the log's badge names it ("Yaratma", "Düzəliş", "Uzatma",
// "Hərrac", "Silinmə") and as the dashboard's chip says it was done
// ("Yaratdı", "Düzəliş etdi", "Uzatdı", "Hərrac", "Sildi"); any other
// action as it comes.
QString actionName(const QString &action);
QString actionDone(const QString &action);
// The kind of record: "Müqavilə", "Ödəniş", "Kassa hərəkəti", "Şəkil", ...
QString entityLabel(const QString &entity);
// A logged field's label; a key without one as it is.
QString fieldLabel(const QString &key);
// Its values are money: amount, fee, opening, commission, ... and every key
// that holds "amount".
bool isMoneyKey(const QString &key);

// A value in its plain text form: a text as it is, a number as written for a
// person, true/false, a list or map as JSON with its secret keys masked.
QString plainText(const json::value &v);
// A value as people read it, the first rule that applies winning: money for
// a money key that reads as a number; "Bəli"/"Xeyr" for a yes or no (true
// or false, or "1"/"0" of a switch); the day ("05.03.2024") of a date key
// and the moment ("05.03 14:07", as the program writes times) of a time key
// when it reads as one; the payment type's, the direction's, the expense
// category's and the contract status's name; the plain text otherwise.
QString valueText(const QString &key, const json::value &v);
// What is shown in place of a secret that holds something.
QString mask();

} // namespace AuditWords
