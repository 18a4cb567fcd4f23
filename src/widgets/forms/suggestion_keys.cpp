/*
 * Watches a text field from outside, through an event filter and its signals, and derives from
 * that whether a suggestion list or a note is shown under it. What is shown is computed on demand
 * from the focus, the text, the count and a few flags, so whatever alters one of these emits
 * changed() to have it all read again. Keys that the list has no use for go on to the field.
 */
#include "suggestion_keys.h"

#include <QKeyEvent>

#include "dialog_keys.h"

SuggestionKeys::SuggestionKeys(QObject *parent)
    : QObject(parent)
{
}

QString SuggestionKeys::unchosenNote() { return QStringLiteral("Siyahıdan seçin"); }
QString SuggestionKeys::noMatchNote() { return QStringLiteral("Nəticə tapılmadı"); }

void SuggestionKeys::setInput(QQuickItem *input)
{
    if (input == m_input)
        return;
    // Without this the former field's keys and focus changes would go on driving the list.
    if (m_input) {
        m_input->removeEventFilter(this);
        disconnect(m_input, nullptr, this, nullptr);
    }
    m_input = input;
    m_left = false;
    if (m_input) {
        m_input->installEventFilter(this);
        connect(m_input, &QQuickItem::activeFocusChanged, this, &SuggestionKeys::focusChanged);
        // A keystroke, not a text the form puts in (such as the choice's).
        if (m_input->metaObject()->indexOfSignal("textEdited()") >= 0)
            connect(m_input, SIGNAL(textEdited()), this, SLOT(edited()));
        // The notes depend on the text, so each change of it has them read again. The signal is
        // named as a string because QQuickItem itself doesn't declare it.
        connect(m_input, SIGNAL(textChanged()), this, SIGNAL(changed()));
    }
    Q_EMIT inputChanged();
    Q_EMIT changed();
}

void SuggestionKeys::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    m_current = -1; // the list is another one
    Q_EMIT changed();
}

void SuggestionKeys::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    Q_EMIT changed();
}

bool SuggestionKeys::open() const { return m_input && m_input->hasActiveFocus() && m_count > 0 && !m_closed; }

QString SuggestionKeys::note() const
{
    // m_left stays set once the field has been left, so the focus test is what hides the note when
    // the field is entered again.
    if (!m_left || m_chosen || !m_input || m_input->hasActiveFocus())
        return QString();
    return m_input->property("text").toString().trimmed().isEmpty() ? QString() : unchosenNote();
}

QString SuggestionKeys::emptyNote() const
{
    if (!m_input || !m_input->hasActiveFocus() || m_count > 0 || m_chosen || m_closed)
        return QString();
    return m_input->property("text").toString().trimmed().isEmpty() ? QString() : noMatchNote();
}

void SuggestionKeys::pick(int row)
{
    if (row < 0 || row >= m_count)
        return;
    // Closed before picked() goes out: a handler that puts the choice into the field changes its
    // text without a keystroke, and the list stays closed.
    m_closed = true;
    m_current = -1;
    Q_EMIT changed();
    Q_EMIT picked(row);
}

void SuggestionKeys::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT changed();
}

void SuggestionKeys::focusChanged()
{
    if (!m_input)
        return;
    if (m_input->hasActiveFocus())
        m_closed = false;
    else
        m_left = true;
    m_current = -1;
    Q_EMIT changed();
}

void SuggestionKeys::edited()
{
    m_closed = false;
    m_current = -1;
    Q_EMIT changed();
}

bool SuggestionKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return false;
    return key(*static_cast<QKeyEvent *>(event));
}

bool SuggestionKeys::key(const QKeyEvent &key)
{
    // The keypad's Enter carries this modifier and must still count as a plain key. Any other
    // modifier, as in Shift+Down, leaves the key to the field.
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Down:
        if (m_count == 0)
            return false;
        // A closed list opens with its first row marked: -1 becomes 0. With 3 suggestions, further
        // presses mark 1 and 2, then stay at 2.
        if (!open()) {
            m_closed = false;
            m_current = -1;
        }
        setCurrent(std::min(m_current + 1, m_count - 1));
        Q_EMIT changed();
        return true;
    case Qt::Key_Up:
        if (!open())
            return false;
        // Stops at the first row instead of wrapping; with nothing marked (-1) it marks row 0.
        setCurrent(m_current <= 0 ? 0 : m_current - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no row marked, Return is not consumed and keeps its usual meaning in the field.
        if (!open() || m_current < 0 || !DialogKeys::accepts(key))
            return false;
        pick(m_current);
        return true;
    case Qt::Key_Escape:
        // Consumed only while there is a list or an empty note to close, so the next Escape goes
        // on past this filter.
        if (!open() && emptyNote().isEmpty())
            return false;
        m_closed = true;
        m_current = -1;
        Q_EMIT changed();
        return true;
    default:
        return false;
    }
}
