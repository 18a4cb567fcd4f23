#pragma once

#include <QString>
#include <QtTest>

#include "json_util.h"

// Compares JSON as data: the values parsed (an integer is not a real, a
// text is not a number), the keys of an object in any order, unless the
// order is what a test shows (keysInOrder).
namespace JsonCompare {

// Why `actual` is not `expected` (JSON text), or an empty text when it is.
QString mismatch(const json::value &actual, const QString &expected, bool keysInOrder = false);

} // namespace JsonCompare

#define COMPARE_JSON(actual, expected)                                                                                 \
    do {                                                                                                               \
        const QString jsonMismatch = JsonCompare::mismatch((actual), (expected));                                      \
        QVERIFY2(jsonMismatch.isEmpty(), qPrintable(jsonMismatch));                                                    \
    } while (false)

// The same, and an object's keys (at every depth) in the expected order.
#define COMPARE_JSON_IN_ORDER(actual, expected)                                                                        \
    do {                                                                                                               \
        const QString jsonMismatch = JsonCompare::mismatch((actual), (expected), true);                                \
        QVERIFY2(jsonMismatch.isEmpty(), qPrintable(jsonMismatch));                                                    \
    } while (false)
