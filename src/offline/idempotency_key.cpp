/*
 * Makes random keys as 36-character text, hyphens kept, braces dropped.
 */
#include "idempotency_key.h"

#include <QUuid>

QString IdempotencyKey::fresh() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
