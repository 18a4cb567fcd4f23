#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QQuickItem;

// The system's open-files and save-file dialogs, shown over the window of a
// QML item without blocking the event loop (Qt Quick Dialogs: the native
// dialog where the system has one). Tests replace them with a handler.
namespace FileDialogs {

// The local paths of the chosen files, in the dialog's order; empty when the
// dialog was cancelled. Name filters in Qt's form: "Images (*.png *.jpg)".
QCoro::Task<QStringList> openFiles(QQuickItem *context, QString title, QStringList nameFilters);

// The chosen local path, or nothing when the dialog was cancelled. The
// dialog proposes proposedName in the user's download folder.
QCoro::Task<std::optional<QString>> saveFile(
    QQuickItem *context, QString title, QString proposedName, QStringList nameFilters);

struct Request
{
    enum class Kind { OpenFiles, SaveFile };
    Kind kind = Kind::OpenFiles;
    QString title;
    QStringList nameFilters;
    QString proposedName; // SaveFile only
};
// Answers the paths chosen (one for SaveFile), or nothing for a cancelled
// dialog; may throw to stand for a dialog that fails.
using Handler = std::function<std::optional<QStringList>(const Request &)>;
// Replaces the dialogs; an empty handler restores the system's.
void setForTesting(Handler handler);

} // namespace FileDialogs
