#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QQuickItem;

// The system's open-files and save-file dialogs, shown over the window of a
// QML item without blocking the event loop (Qt Quick Dialogs: the native
// dialog where the system has one). The save dialog starts in the user's
// documents folder, else the downloads folder, else the home folder; the
// open dialog in the folder the files it opened last came from, for as long
// as the program runs, and in that same folder before. Their buttons and
// fields are labelled in Azerbaijani. Where the system has no native
// dialogs, the program's own are shown (widgets/OpenFilesDialog.qml and
// widgets/SaveFileDialog.qml). Tests replace them with a handler.
namespace FileDialogs {

// The folder the save dialog starts in: one that exists.
QString startFolder();
// The folder the open dialog starts in: where the files opened last lay,
// while it exists, else startFolder().
QString openFolder();
// The patterns a list of name filters lets through: "PDF (*.pdf)" gives
// *.pdf; a filter without parentheses is its own patterns.
QStringList filterPatterns(const QStringList &nameFilters);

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
// dialog was cancelled. Name filters in Qt's form: "Şəkillər (*.png *.jpg)".
// The dialog opens in openFolder(), which the chosen files then move.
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
    QString folder;       // where the dialog opens
};
// Answers the paths chosen (one for SaveFile), or nothing for a cancelled
// dialog; may throw to stand for a dialog that fails.
using Handler = std::function<std::optional<QStringList>(const Request &)>;
// Replaces the dialogs; an empty handler restores the system's.
void setForTesting(Handler handler);

} // namespace FileDialogs
