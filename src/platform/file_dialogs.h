#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QQuickItem;

// The system's open-files and save-file dialogs, shown over the window of a
// QML item without blocking the event loop (Qt Quick Dialogs: the native
// dialog where the system has one). Both start in the user's documents
// folder, else the downloads folder, else the home folder, and their buttons
// and fields are labelled in Azerbaijani. Where the system has no native
// save dialog, the program's own (widgets/SaveFileDialog.qml) is shown.
// Tests replace them with a handler.
namespace FileDialogs {

// The folder both dialogs start in: one that exists.
QString startFolder();

// The file a save dialog's typed name stands for, shown in `folder`: a bare
// name (or a relative path) lies in that folder; a full path, or one that
// begins with "~" for the home folder, stands for itself. The path comes
// back clean (no "//", no "." or ".."); nothing for an empty name or one
// with a character no path can hold.
std::optional<QString> savePath(const QString &folder, const QString &typed);
// The dialogs' texts: the open dialog's title when the caller gives none,
// its accept button, the save dialog's accept button, the cancel button and
// the file name and filter fields of the toolkit's own dialog.
QString openTitle();     // "Faylları seçin"
QString openLabel();     // "Aç"
QString saveLabel();     // "Yadda saxla"
QString cancelLabel();   // "İmtina"
QString fileNameLabel(); // "Fayl adı"
QString filterLabel();   // "Filtr"

// The local paths of the chosen files, in the dialog's order; empty when the
// dialog was cancelled. Name filters in Qt's form: "Images (*.png *.jpg)".
QCoro::Task<QStringList> openFiles(QQuickItem *context, QString title, QStringList nameFilters);

// The chosen local path, or nothing when the dialog was cancelled. The
// dialog proposes proposedName in startFolder().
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
