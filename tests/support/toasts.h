#pragma once

#include <QString>
#include <QStringList>

// The toasts the window showed in this test (ToastQueue::posted), for the
// tests of what the user sees; a test of a form's outcome reads Outcomes.
namespace Toasts {

// Oldest first, as "green: <text>", "red: <text>" or "notice: <text>".
QStringList lines();
// The last one's text, or an empty text.
QString last();
bool lastIsError();
int count();
// Whether a toast with this text was shown.
bool shown(const QString &text);
// Forgets what was shown (the queue afresh).
void clear();

} // namespace Toasts
