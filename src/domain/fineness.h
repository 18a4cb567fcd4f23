#pragma once

#include <QString>
#include <QtGlobal>

#include "json_util.h"

// The fineness of gold as the price list and the pledges name it: the price
// list by its number (585, "585") or by a karat key ("k585"), a pledge by its
// karat key. Both sides are read by the one rule here, so that a price row
// and a pledge of the same fineness always meet.
namespace Fineness {

// A whole number: a JSON number cut toward zero; any other value read from
// its text as an optionally signed decimal integer or hexadecimal after
// "0x", blanks around it skipped; 0 when that fails.
qint64 wholeNumber(const json::value &v);

// A fineness: a karat key ("k585") or a price row's karat (585, "585",
// "k585") as its number; 0 when it reads as no fineness.
qint64 of(const json::value &v);
// The same for a karat written as text.
qint64 of(const QString &karat);

} // namespace Fineness
