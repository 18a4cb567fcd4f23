#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "overlay_watch.h"

// A double-click on a control that opens a dialog or a sheet leaves it open.
// The first click opens the popup; the second press of the double-click then
// lands outside it, on the barrier, and a popup that closes on a press
// outside would close at once, as if the control did nothing. Given the
// overlay of a window, this takes from the window a press that the platform
// counts as the second of a double-click (within its double-click interval of
// the press before), when a popup opened in between and the press falls
// outside every popup on a modal popup's barrier (where nothing else would
// have had it), with what follows it up to its release, so it closes nothing.
// A later press outside closes as before; Escape and the popups' own buttons
// are untouched. Every popup of the window is covered, whatever its
// closePolicy.
//   AppWindow { DoubleClickGuard { overlay: window.Overlay.overlay } }
class DoubleClickGuard : public OverlayWatch
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DoubleClickGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void overlayItemsChanged() override;
    void overlayReset() override;
    void windowReset() override;
    // Whether a press at this point of the scene falls outside every popup,
    // on the barrier of a modal popup.
    bool outsideUnderBarrier(QPointF at) const;

    bool m_swallowing = false; // a press was taken; so is all up to its release
    QList<QQuickItem *> m_shown; // the popup items seen shown last; compared, never used
    bool m_hadPress = false;
    ulong m_lastPress = 0;            // the time of the last press, as the event gives it
    bool m_openedSincePress = false; // a popup opened after it
};
