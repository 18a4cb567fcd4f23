#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// Enter accepts a dialog, a sheet or a form on a page of its own: set on its
// main button,
//   Button { DialogKeys.primary: true; onClicked: form.save() }
// a press of Return or of the keypad's Enter anywhere in the popup that holds
// the button presses it, as long as it is shown and enabled; outside every
// popup, anywhere in the Page that holds it (a full-page form such as a
// receipt). A key that the focused control takes itself stays with it: a
// field of several lines takes Enter as a new line, an open list its choice.
// With another button focused (such as the cancel button), Enter presses
// that button, as on any desktop program. SendingButton is a main button of
// its own. A button in neither a popup nor a Page changes nothing.
class DialogKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DialogKeys is set on a button: DialogKeys.primary: true")
    QML_ATTACHED(DialogKeys)
    Q_PROPERTY(bool primary READ primary WRITE setPrimary NOTIFY primaryChanged)

public:
    explicit DialogKeys(QObject *parent = nullptr);
    static DialogKeys *qmlAttachedProperties(QObject *object);

    bool primary() const { return m_primary; }
    void setPrimary(bool primary);

    // Whether the key is one that accepts: Return or Enter without a modifier
    // (the keypad's own aside), not repeated by a held key.
    static bool accepts(const QKeyEvent &key);

Q_SIGNALS:
    void primaryChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchScope();

    QPointer<QQuickItem> m_button;
    QPointer<QQuickItem> m_scope; // the popup's item in the window's overlay, or the page
    bool m_primary = false;
};
