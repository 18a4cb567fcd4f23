#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// The keys of a text field that offers suggestions under it
// (CustomerOptionsPopup): while the list is shown, Down and Up mark the next
// and the previous suggestion, Return and the keypad's Enter take the marked
// one, and Escape closes the list and nothing else. Down shows a list that
// Escape closed again; typing shows it too. The field keeps the focus after
// a choice, so that Tab goes on from it. A field left with a text but no
// choice says so (`note`) until it is entered again or something is chosen.
class SuggestionKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The text field (a TextField or TextInput).
    Q_PROPERTY(QQuickItem *input READ input WRITE setInput NOTIFY inputChanged)
    // How many suggestions the field offers now.
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    // Something has been chosen for the field.
    Q_PROPERTY(bool chosen READ chosen WRITE setChosen NOTIFY changed)
    // The list is shown: the field has the focus, offers something, and
    // Escape has not closed it.
    Q_PROPERTY(bool open READ open NOTIFY changed)
    // The marked suggestion's row, or -1.
    Q_PROPERTY(int current READ current NOTIFY changed)
    // Under a field left with a text but no choice: "Siyahıdan seçin".
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // In place of the list while the field has the focus and a text that
    // matches none of the suggestions: "Nəticə tapılmadı", as the lists say
    // when their search leaves nothing. Escape closes it as it closes the list.
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)

public:
    explicit SuggestionKeys(QObject *parent = nullptr);

    QQuickItem *input() const { return m_input; }
    void setInput(QQuickItem *input);
    int count() const { return m_count; }
    void setCount(int count);
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen);
    bool open() const;
    int current() const { return m_current; }
    QString note() const;
    QString emptyNote() const;

    static QString unchosenNote(); // "Siyahıdan seçin"
    static QString noMatchNote();  // "Nəticə tapılmadı"

    // A suggestion taken by the pointer: as Enter on it.
    Q_INVOKABLE void pick(int row);

Q_SIGNALS:
    void inputChanged();
    void changed();
    // The suggestion at this row was taken.
    void picked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void focusChanged();
    void edited();

private:
    bool key(const QKeyEvent &key);
    void setCurrent(int row);

    QPointer<QQuickItem> m_input;
    int m_count = 0;
    bool m_chosen = false;
    int m_current = -1;
    bool m_closed = false; // by Escape or a choice, until the next typing or Down
    bool m_left = false;   // the field had the focus and lost it
};
