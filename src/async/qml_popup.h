#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class QObject;
class QQuickItem;

// Opens a popup of the Varnel module (a Popup, Dialog or BottomSheet) for its
// owner and completes with its answer. The owner is the state (or item) that
// asks: the popup opens over the window the owner is shown in (the window of
// the nearest item among the owner and its parents, else the application's
// window) and goes with the owner; it is made in the context of the nearest
// object QML made among the owner and its parents. The popup gets a `request` property (a
// PendingResult) and calls request.finish(answer) once it has closed;
// runPopup then destroys it. The answer is an invalid QVariant when the popup
// could not be made or the owner went away meanwhile.
//   const QVariant choice = co_await runPopup(this, "PdfChoiceSheet", props);
QCoro::Task<QVariant> runPopup(QObject *owner, QString typeName, QVariantMap properties);

// The item whose window the owner's popups open over (see runPopup): the
// nearest item among the owner and its parents that is in a window, else the
// content of the application's window; null when there is none.
QQuickItem *popupHost(QObject *owner);
