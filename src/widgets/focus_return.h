#pragma once

#include <QHash>
#include <QList>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "overlay_watch.h"

// When a dialog, a sheet or a file dialog of the window closes, the focus
// goes back to the control that opened it, and the page around it stays
// where it is. The toolkit on its own gives it to the last field that had it
// outside the popup, or to nothing at all, and the window's keys (Escape,
// Ctrl+1, Alt+Left) then reach no page.
// The control that opened a popup is the one with the focus when it opened,
// or the control the pointer pressed just before (one that takes the focus
// by Tab only, such as a self-drawn tile). It gets the focus back as it had
// it: with its focus ring when that came by keyboard. Nothing is given back
// when the focus has moved on by itself (a popup that never took it) or the
// control has gone or is hidden or disabled meanwhile. Every popup of the
// window is covered: those the code awaits, the save dialog, a page's own.
// An opener that goes or hides after it got the focus back, before the user
// does anything else (what the popup sent made its page show another
// control in its place), hands the focus on: to the control that took its
// place (a shown Tab stop of its objectName around where it was), else to
// the page that held it (the nearest focus scope around it), so that the
// focus is never left nowhere.
//   AppWindow { FocusReturn { overlay: window.Overlay.overlay } }
class FocusReturn : public OverlayWatch
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FocusReturn(QObject *parent = nullptr);
    ~FocusReturn() override;

    // Whether the focus is being given back to this item by a popup that
    // closes (FocusInView then leaves the views around it as they are).
    static bool returning(const QQuickItem *item);
    // Gives the focus back to the item as a closing popup does: with its
    // ring when `visual`, and the views around it left where they are; the
    // item is then watched as a popup's opener is (the page stack gives the
    // focus back so too).
    static void giveBack(QQuickItem *item, bool visual);
    // Where the focus goes when a control that had it has gone or is
    // hidden: a shown Tab stop with its objectName inside the nearest of
    // `around` (its ancestors, innermost first) that is still shown, the one
    // nearest to where it stood (`at`, in the scene), else the nearest of
    // them that is a focus scope; null when none is left.
    static QQuickItem *inPlaceOf(
        const QString &objectName, QPointF at, const QList<QPointer<QQuickItem>> &around, bool *replacement = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void popupHiding();
    void checkGiven();

private:
    struct Opener
    {
        QPointer<QQuickItem> item;
        QPointer<QQuickItem> popupItem;
        bool visual = false; // its focus had come by keyboard
    };

    // The opener given the focus back, watched until the user's next input.
    struct Given
    {
        QPointer<QQuickItem> item;
        QString objectName;
        QPointF at;                         // its middle, in the scene
        QList<QPointer<QQuickItem>> around; // its ancestors, innermost first
        bool visual = false;
        QPointer<QQuickItem> holder; // holds the focus until a control shows in its place
    };

    void overlayItemsChanged() override;
    void overlayReset() override;
    void windowReset() override;
    QQuickItem *opener() const;
    void watchGiven(QQuickItem *item, bool visual);
    void stopGiven();

    QList<QQuickItem *> m_shown; // popup items seen shown last; compared, never used
    QHash<QObject *, Opener> m_openers; // by popup
    QPointer<QQuickItem> m_pressed; // the Tab stop under the last press, until a key
    std::optional<Given> m_given;
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_frameWatch;
};
