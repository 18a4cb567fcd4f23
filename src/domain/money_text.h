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
