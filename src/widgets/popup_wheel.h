#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "overlay_watch.h"

// The wheel and the touchpad scroll what lies under the pointer in the popup
// on top, also when it lies over another modal popup (a file dialog opened
// from a sheet): the toolkit on its own hands such a wheel to the popup
// underneath, which drops it, so the dialog's list would not move. Given the
// overlay of a window, a wheel event over the popup drawn on top of all (its
// own item, not a barrier) goes straight to the items under the pointer;
// every other wheel event (over a barrier, over the page with no popup open)
// is left to the toolkit as before, a barrier keeping the page behind still.
//   AppWindow { PopupWheel { overlay: window.Overlay.overlay } }
class PopupWheel : public OverlayWatch
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PopupWheel(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the overlay's item drawn on top at this point of the scene is
    // a popup's own item.
    bool onTopPopup(QPointF at) const;
};
