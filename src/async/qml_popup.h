#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class QQuickItem;

// Opens a popup of the Varnel module (a Popup, Dialog or BottomSheet) over
// the item's window and completes with its answer. The popup gets a
// `request` property (a PendingResult) and calls request.finish(answer) once
// it has closed; runPopup then destroys it. The answer is an invalid QVariant
// when the popup could not be made or the item went away meanwhile.
//   const QVariant choice = co_await runPopup(item, "PdfChoiceSheet", props);
QCoro::Task<QVariant> runPopup(QQuickItem *context, QString typeName, QVariantMap properties);
