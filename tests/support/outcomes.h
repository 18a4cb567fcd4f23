#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "send_state.h"

// What forms said of their presses (SendState::outcome), in order, as
// "taken: <text>", "queued: <text>", "refused: <text>" or "failed: <text>".
// A test of a form's outcome reads this, not the window's toasts.
class Outcomes
{
public:
    Outcomes() = default;
    explicit Outcomes(SendState *form) { follow(form); }
    Outcomes(const Outcomes &) = delete;
    Outcomes &operator=(const Outcomes &) = delete;
    ~Outcomes();

    // Records this form's outcomes too, from now on.
    void follow(SendState *form);

    QStringList lines() const { return m_lines; }
    // The last line, or an empty text.
    QString last() const { return m_lines.isEmpty() ? QString() : m_lines.last(); }
    qsizetype size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear() { m_lines.clear(); }

    static QString line(SendState::Outcome kind, const QString &text);

private:
    QStringList m_lines;
    QList<QMetaObject::Connection> m_connections;
};
