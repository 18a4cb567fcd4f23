#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An entry of the folder the save dialog shows.
struct SaveDialogEntry
{
    Q_GADGET
    QML_VALUE_TYPE(saveDialogEntry)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool folder MEMBER folder)

public:
    QString name; // the file's or the folder's name, without its path
    bool folder = false;

    bool operator==(const SaveDialogEntry &other) const = default;
};
Q_DECLARE_METATYPE(SaveDialogEntry)

// The program's own save-file dialog (SaveFileDialog.qml), where the system
// has no native one: the folder shown and its entries (folders first, then
// the files the name filters let through), and the file name, which stays
// as typed while the user moves between folders. What the name means is
// worked out here (FileDialogs::savePath): a bare name is in the folder
// shown, a full path (or one from "~") stands for itself, and a name that
// is an existing folder opens it rather than saving.
class SaveDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY folderChanged)
    Q_PROPERTY(QList<SaveDialogEntry> entries READ entries NOTIFY folderChanged)
    Q_PROPERTY(bool atRoot READ atRoot NOTIFY folderChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)
    Q_PROPERTY(QString path READ path NOTIFY nameChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY nameChanged)

public:
    explicit SaveDialogState(QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QStringList nameFilters() const { return m_filters; }
    void setNameFilters(const QStringList &filters);
    QList<SaveDialogEntry> entries() const { return m_entries; }
    bool atRoot() const;
    QString name() const { return m_name; }
    void setName(const QString &name);
    // A name is typed.
    bool canSave() const;
    // Where the typed name would be saved; empty while there is none.
    QString path() const;
    // Why the last attempt to save did not answer a path.
    QString problem() const { return m_problem; }

    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    QUrl fileUrl() const;

    // The dialog's proposal: the folder it starts in and the file it proposes
    // there, whose name it keeps.
    Q_INVOKABLE void propose(const QUrl &folder, const QUrl &file);
    Q_INVOKABLE void up();
    // An entry pressed: a folder is opened, a file's name taken as the name.
    Q_INVOKABLE void pick(int index);
    // The path to save to, or an empty text when there is none yet: the
    // name opened a folder, or its folder does not exist (see problem).
    Q_INVOKABLE QString accept();

Q_SIGNALS:
    void folderChanged();
    void nameChanged();
    void problemChanged();

private:
    void list();
    void setProblem(const QString &problem);

    QString m_folder;
    QStringList m_filters;
    QList<SaveDialogEntry> m_entries;
    QString m_name;
    QString m_problem;
};
