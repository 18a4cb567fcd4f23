#pragma once

#include <QString>
#include <QtGlobal>

// The money text: two decimals after a comma, the exact binary value rounded
// to the nearest hundredth with ties away from zero, a blank before each
// complete group of three digits, then " ₼". 1234.5 gives "1 234,50 ₼"; a
// value that is not finite gives "—". QML writes it as App.money(x).
QString money(double amount);
QString money(qint64 amount);
inline QString money(int amount) { return money(qint64(amount)); }

// The minus sign (U+2212) of the texts that give money a direction or a
// sign of its own ("−1 300,00 ₼" paid out, a count short of the balance),
// as against the hyphen-minus that money() writes before a negative amount.
QString minusSign();
// An amount with its sign: "+" and the money text for one above zero, the
// minus sign and the money text of its size for one below, the money text
// alone for zero. 12.5 gives "+12,50 ₼", -7.25 "−7,25 ₼", 0 "0,00 ₼".
QString signedMoney(double amount);
