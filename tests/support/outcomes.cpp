/*
 * Turns the outcome signals of the followed forms into lines of text, kept in the order they
 * arrive.
 */
#include "outcomes.h"

Outcomes::~Outcomes()
{
    // The connected lambdas capture this, so a form that outlives the recorder would otherwise
    // call into a destroyed object.
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
}

void Outcomes::follow(SendState *form)
{
    m_connections << QObject::connect(form, &SendState::outcome,
        [this](SendState::Outcome kind, const QString &text) { m_lines << line(kind, text); });
}

QString Outcomes::line(SendState::Outcome kind, const QString &text)
{
    switch (kind) {
    case SendState::Outcome::Taken:
        return QStringLiteral("taken: ") + text;
    case SendState::Outcome::Queued:
        return QStringLiteral("queued: ") + text;
    case SendState::Outcome::Refused:
        return QStringLiteral("refused: ") + text;
    case SendState::Outcome::Failed:
        return QStringLiteral("failed: ") + text;
    }
    return text;
}
